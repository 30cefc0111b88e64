/*
 * Turns a group's members into parallel lists of column owners and names, then has the frame's
 * views rebuild.
 */
#include "views/agenda/KDR_GroupFrame.h"

#include "prefs/KDR_GenPrefsDlog.h"
#include "views/core/KDR_DataView.h"

KDR_GroupFrame::KDR_GroupFrame(KDR_Database* database, const KDR_ItemMap& members,
                               const VELAPI_xItemId& owner, uint32_t accessMode,
                               const BK_DATE& date)
    : KDR_AgendaFrame(database, owner, accessMode, KDR_VIEW_GROUP, date) {
  SetMembers(members);
}

KDR_GroupFrame::~KDR_GroupFrame() = default;

void KDR_GroupFrame::SetMembers(const KDR_ItemMap& members) {
  m_members.clear();
  m_names.clear();
  // The walk uses a copy, as the map passed in is const.
  KDR_ItemMap copy(members);
  VELAPI_xItemId id;
  VELAPI_Item record;
  // One column per member, in the map's order.
  for (bool more = copy.IterStart(id, record); more; more = copy.IterContinue(id, record)) {
    // Id and name are added together, so one index serves both lists.
    m_members.push_back(id);
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, GetDatabase(), name);
    m_names.push_back(name.GetBuffer());
  }
  // The local vector keeps the loop valid even if a rebuild changes the frame's own list of views.
  std::vector<KDR_DataView*> views = GetViews();
  for (KDR_DataView* view : views) view->Rebuild();
}
