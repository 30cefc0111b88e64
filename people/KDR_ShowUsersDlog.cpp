/*
 * Adds people to a list box, taking their ids from a set or from a map's keys and passing each one
 * through AddUser.
 */
#include "people/KDR_ShowUsersDlog.h"

#include <vector>

#include "prefs/KDR_GenPrefsDlog.h"

// The name is looked up before the row is added, so a failed look-up leaves no row for this id,
// while earlier rows stay.
void KDR_ShowUsersDlog::AddUser(const VELAPI_xItemId& id) {
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(id, m_database, name);
  GetListBox()->AddItem(name, id);
}

// The set's own cursor drives the fill, so nothing called from AddUser may iterate or change this
// set.
void KDR_ShowUsersDlog::ShowUserSet(KDR_ItemSet& users) {
  VELAPI_xItemId id;
  for (bool more = users.IterStart(id); more; more = users.IterContinue(id)) AddUser(id);
}

void KDR_ShowUsersDlog::ShowUserMap(const KDR_ItemMap& users) {
  // The map's own iteration moves its cursor: walk a copy of the keys.
  KDR_ItemMap& walk = const_cast<KDR_ItemMap&>(users);
  VELAPI_xItemId id;
  VELAPI_Item record;
  std::vector<VELAPI_xItemId> ids;
  for (bool more = walk.IterStart(id, record); more; more = walk.IterContinue(id, record))
    ids.push_back(id);
  for (const VELAPI_xItemId& each : ids) AddUser(each);
}
