#include "groups/core/KDR_SelGrpAgendaDlog.h"

#include <cstring>

#include "foundation/KDR_Except.h"
#include "groups/core/KDR_GroupKinds.h"
#include "groups/core/KDR_GroupsReport.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr const char* kModule = "KDR_SelGrpAgendaDlog";
}  // namespace

KDR_SelGrpAgendaDlog::KDR_SelGrpAgendaDlog(KDR_Database* database) : m_database(database) {}

KDR_SelGrpAgendaDlog::~KDR_SelGrpAgendaDlog() = default;

void KDR_SelGrpAgendaDlog::Init(KDR_ItemMap* members, const VELAPI_xItemId& owner, bool clear,
                                int mode) {
  m_members = members;
  m_ownerId = owner;
  m_mode = mode;
  m_groups.clear();
  VELAPI_Item record;
  m_database->ItemGetById(owner, record);
  KDR_GenPrefsDlog::FormatFullOrgName(record, m_database, m_ownerName);
  if (clear) {
    m_members->DeleteAll();
    m_members->AddTail(owner, record);
  }
  RefreshList();
  if (mode == kDesignate) {
    m_groupView = 0;
    DisableNameCtrl();
    DisableRemove();
    DisableList();
  } else {
    m_groupView = 1;
    EnableList();
    EnableNameCtrl();
    FocusNameCtrl();
  }
}

void KDR_SelGrpAgendaDlog::AddByLimit(KDR_ItemMap& candidates) {
  const uint32_t limit = m_database->GetGroupViewMax();
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = candidates.IterStart(id, record); more;
       more = candidates.IterContinue(id, record)) {
    if (m_members->GetSize() >= limit) {
      ShowTooManyMembers();
      return;
    }
    if (!m_members->Contains(id)) m_members->AddTail(id, record);
  }
}

void KDR_SelGrpAgendaDlog::ExpandGroup(const VELAPI_xGroupId& group, KDR_ItemMap& candidates) {
  groupkinds::ReadMembers(m_database, group, candidates);
  VELAPI_Group record{};
  try {
    m_database->GroupGetById(group, record);
  } catch (int) {
    return;  // the members came; the window is not named after the group
  }
  std::vector<VELAPI_xItemId> ids;
  VELAPI_xItemId id{};
  VELAPI_Item item;
  for (bool more = candidates.IterStart(id, item); more; more = candidates.IterContinue(id, item))
    ids.push_back(id);
  const std::string name(record.name, strnlen(record.name, sizeof record.name));
  for (auto& g : m_groups)
    if (g.first == name) {
      g.second.insert(g.second.end(), ids.begin(), ids.end());
      return;
    }
  if (!name.empty()) m_groups.emplace_back(name, ids);
}

KDR_String KDR_SelGrpAgendaDlog::GetGroupNames() const {
  std::string out;
  for (const auto& g : m_groups) {
    bool kept = false;
    for (const VELAPI_xItemId& id : g.second)
      kept = kept || (m_members != nullptr && m_members->Contains(id));
    if (!kept) continue;
    if (!out.empty()) out += ", ";
    out += g.first;
  }
  return KDR_String(out.c_str());
}

void KDR_SelGrpAgendaDlog::AddTypedName() {
  try {
    bool resolved = ResolveName() != 0;
    if (!resolved) return;
    if (m_resolvedIsGroup != 0) {
      KDR_ItemMap candidates;
      ExpandGroup(m_resolvedGroup, candidates);
      AddByLimit(candidates);
    } else if (m_members->GetSize() < m_database->GetGroupViewMax()) {
      VELAPI_Item record;
      m_database->ItemGetById(m_resolvedId, record);
      if (!m_members->Contains(m_resolvedId)) m_members->AddTail(m_resolvedId, record);
    } else {
      ShowTooManyMembers();
    }
    RefreshList();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE || !groupsreport::IsDirectoryCode(KDR_Except::s_code)) throw;
    groupsreport::ReportDirectory(KDR_Except::s_code);
  }
}

void KDR_SelGrpAgendaDlog::AddFromSearch() {
  try {
    KDR_ItemMap candidates;
    if (!SearchMany(candidates)) return;
    AddByLimit(candidates);
    RefreshList();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    groupsreport::Report(kind, kModule, 0, true);
  }
}

void KDR_SelGrpAgendaDlog::AddGroupMembers() {
  try {
    VELAPI_xGroupId group{};
    if (!ChooseGroup(group)) return;
    KDR_ItemMap candidates;
    ExpandGroup(group, candidates);
    AddByLimit(candidates);
    RefreshList();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    groupsreport::Report(kind, kModule, 0, true);
  }
}

void KDR_SelGrpAgendaDlog::RefreshList() {
  KDR_TListBox<VELAPI_xItemId>* list = GetListBox();
  list->DeleteAll();
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = m_members->IterStart(id, record); more;
       more = m_members->IterContinue(id, record)) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, text);
    list->AddItem(text, id);
  }
  list->DeselectAll();
  if (list->GetRowCount() != 0) list->SelectRow(0);
  OnListFilled();
}

void KDR_SelGrpAgendaDlog::RemoveSelected() {
  KDR_TListBox<VELAPI_xItemId>* list = GetListBox();
  list->Freeze();
  uint16_t count = 0;
  uint16_t* rows = list->GetSelectedRows(count);
  for (uint16_t i = 0; i < count; ++i) {
    list->GetItem(rows[i], m_resolvedId);
    if (m_members->Contains(m_resolvedId)) m_members->Delete(m_resolvedId);
  }
  for (uint16_t i = 0; i < count; ++i) list->DeleteRow(static_cast<uint16_t>(rows[i] - i));
  delete[] rows;
  list->Thaw();
}

void KDR_SelGrpAgendaDlog::SelectSingleAgenda() {
  m_groupView = 0;
  DisableNameCtrl();
  DisableRemove();
  DisableList();
}

void KDR_SelGrpAgendaDlog::SelectGroupView() {
  m_groupView = 1;
  EnableNameCtrl();
  EnableRemove();
  EnableList();
}
