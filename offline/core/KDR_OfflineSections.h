// The profile sections that list what goes off-line, as the off-line
// preference pages read and rewrite them: the people and resources
// (OFFLINEITEMS, keys "User1".. and "grpCount"), the groups (OFFLINEGROUPS,
// "Grp1".. and "grpCount") and the personal address books
// (OFFLINEADDRESSBOOKS, "AddrBook0".. and "addrBookCount"). A value that
// does not read as two numbers is skipped.
#ifndef QV_OFFLINE_CORE_KDR_OFFLINESECTIONS_H
#define QV_OFFLINE_CORE_KDR_OFFLINESECTIONS_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

class KDR_Database;

struct KDR_OfflineIdLess {
  template <class Id>
  bool operator()(const Id& a, const Id& b) const {
    return a.node != b.node ? a.node < b.node : a.number < b.number;
  }
};

using KDR_OfflineItemMap = std::map<VELAPI_xItemId, VELAPI_Item, KDR_OfflineIdLess>;
using KDR_OfflineGroupMap = std::map<VELAPI_xGroupId, VELAPI_Group, KDR_OfflineIdLess>;
using KDR_OfflineBookSet = std::set<VELAPI_xAddressBookId, KDR_OfflineIdLess>;

// The people and resources page's collection.
class KDR_OPPagePR {
 public:
  explicit KDR_OPPagePR(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_OPPagePR() = default;
  // The listed items with their records, the signed-on user always among
  // them.
  void ReadOfflineItems();
  // The section replaced by the map, keys from 1.
  void WriteOfflineItems();
  KDR_OfflineItemMap& GetItems() { return m_items; }

 protected:
  KDR_Database* m_database;
  KDR_OfflineItemMap m_items;
};

// The groups page's collection.
class KDR_OPPageGroups {
 public:
  explicit KDR_OPPageGroups(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_OPPageGroups() = default;
  void ReadOfflineGroups();
  // The section replaced: the groups of other server nodes that the page
  // does not show are kept, ahead of the page's groups.
  void WriteOfflineGroups();
  KDR_OfflineGroupMap& GetGroups() { return m_groups; }

 protected:
  KDR_Database* m_database;
  KDR_OfflineGroupMap m_groups;
};

// The address books page's collection: the ids read, and the page's rows
// with their included mark, which the writer walks in order.
class KDR_OPPageADBook {
 public:
  explicit KDR_OPPageADBook(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_OPPageADBook() = default;
  // Reads only once the page has been initialised; the set is emptied
  // either way.
  void ReadOfflineAddressBooks();
  void WriteOfflineAddressBooks();
  void SetInitialised(bool initialised) { m_initialised = initialised; }
  KDR_OfflineBookSet& GetBooks() { return m_books; }
  std::vector<std::pair<VELAPI_xAddressBookId, bool>>& GetRows() { return m_rows; }

 protected:
  KDR_Database* m_database;
  bool m_initialised = false;
  KDR_OfflineBookSet m_books;
  std::vector<std::pair<VELAPI_xAddressBookId, bool>> m_rows;
};

#endif
