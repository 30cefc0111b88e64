#include "views/agenda/KDR_GroupFrame.h"

#include <algorithm>
#include <utility>
#include <vector>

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
  KDR_ItemMap copy(members);
  VELAPI_xItemId id;
  VELAPI_Item record;
  std::vector<std::pair<KDR_String, VELAPI_xItemId>> named;
  for (bool more = copy.IterStart(id, record); more; more = copy.IterContinue(id, record)) {
    KDR_String name;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, GetDatabase(), name);
    named.emplace_back(name, id);
  }
  // The columns stand in the order the group's dialogs list the members:
  // by display name, upper and lower case alike.
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    return a.first.CompareNoCase(b.first) < 0;
  });
  for (const auto& member : named) {
    m_members.push_back(member.second);
    m_names.push_back(member.first.GetBuffer());
  }
  std::vector<KDR_DataView*> views = GetViews();
  for (KDR_DataView* view : views) view->Rebuild();
}
