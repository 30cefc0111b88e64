/*
 * Edits a member map owned by the caller and mirrors it in a list box. Typed names, searches and
 * groups each supply candidates, which are checked against the group-view limit before the list is
 * rebuilt from the map. Removal works on the map and the rows side by side instead of rebuilding.
 * Init has to come first, since m_members is null until then.
 */
#include "groups/core/KDR_SelGrpAgendaDlog.h"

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
  VELAPI_Item record;
  m_database->ItemGetById(owner, record);
  KDR_GenPrefsDlog::FormatFullOrgName(record, m_database, m_ownerName);
  if (clear) {
    m_members->DeleteAll();
    m_members->Add(owner, record);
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
    // The size is tested before membership, so at the limit even a candidate who is already in the
    // map brings up the message. With a limit of 5, 4 members and three new candidates, the first
    // is added, the second triggers the message and the third is not looked at.
    if (m_members->GetSize() >= limit) {
      ShowTooManyMembers();
      return;
    }
    if (!m_members->Contains(id)) m_members->Add(id, record);
  }
}

void KDR_SelGrpAgendaDlog::ExpandGroup(const VELAPI_xGroupId& group, KDR_ItemMap& candidates) {
  groupkinds::ReadMembers(m_database, group, candidates);
}

void KDR_SelGrpAgendaDlog::AddTypedName() {
  try {
    bool resolved = ResolveName() != 0;
    if (!resolved) return;
    // ResolveName has left its result in the m_resolved fields; the flag decides which of the two
    // ids is used.
    if (m_resolvedIsGroup != 0) {
      KDR_ItemMap candidates;
      ExpandGroup(m_resolvedGroup, candidates);
      AddByLimit(candidates);
    } else if (m_members->GetSize() < m_database->GetGroupViewMax()) {
      VELAPI_Item record;
      m_database->ItemGetById(m_resolvedId, record);
      if (!m_members->Contains(m_resolvedId)) m_members->Add(m_resolvedId, record);
    } else {
      ShowTooManyMembers();
    }
    RefreshList();
  } catch (int kind) {
    // Only service failures with a directory code end here; everything else goes on to the caller.
    // RefreshList has been skipped by then, so the rows stay as they were.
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
  // All ids are read in this first pass, while the row numbers still match the list; deleting rows
  // in the same loop would shift the ones yet to be read. m_resolvedId serves as scratch space
  // here.
  for (uint16_t i = 0; i < count; ++i) {
    list->GetItem(rows[i], m_resolvedId);
    if (m_members->Contains(m_resolvedId)) m_members->Delete(m_resolvedId);
  }
  // Each deletion moves the later rows up by one, hence the subtraction: selected rows 1, 3 and 4
  // are deleted as 1, 2 and 2. This relies on GetSelectedRows returning the rows in ascending
  // order.
  for (uint16_t i = 0; i < count; ++i) list->DeleteRow(static_cast<uint16_t>(rows[i] - i));
  delete[] rows;
  list->Thaw();
}

void KDR_SelGrpAgendaDlog::SelectSingleAgenda() {
  // Only the flag and the controls change. The map and the rows stay, so SelectGroupView brings
  // back the same members.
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
