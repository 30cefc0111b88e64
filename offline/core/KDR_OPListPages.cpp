// The Participants and Groups pages of the off-line preferences dialog.
#include <cstring>
#include <vector>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "offline/core/KDR_OfflineSections.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

enum : uint16_t { kMsgSelectOneAgenda = 21038 };
// Freezes the list, takes the ids of its selected rows out of the map and
// answers those rows, ascending; the caller deletes them and thaws.
template <class T, class Map>
std::vector<uint16_t> ForgetSelectedRows(KDR_TListBox<T>* list, Map& map) {
  // The ids are read while the row numbers still hold: no row is deleted in here, so the numbers
  // answered refer to the list as it was. With no row selected the result is empty, but the list
  // is frozen all the same and needs the thaw.
  list->Freeze();
  std::vector<uint16_t> rows;
  const uint16_t count = list->GetRowCount();
  for (uint16_t row = 0; row < count; ++row) {
    if (!list->IsRowSelected(row)) continue;
    rows.push_back(row);
    T id{};
    list->GetItem(row, id);
    map.erase(id);
  }
  return rows;
}

}  // namespace

// --- Participants --------------------------------------------------------------------------

void KDR_OPPagePR::Init() {
  // Later calls leave at once, so entries added or deleted on the page are not overwritten by a
  // second read.
  if (m_initialised) return;
  m_initialised = true;
  ReadOfflineItems();
  FillList();
}

bool KDR_OPPagePR::Store(KDR_OFFLINE_PREFS&) {
  if (!m_items.empty()) return true;
  ShowError(kMsgSelectOneAgenda);
  return false;
}

// Rebuilds the whole list from m_items. Each row carries its item id as data, by which
// ForgetSelectedRows finds the map entry again, so the adding methods change m_items first and
// then call this.
void KDR_OPPagePR::FillList() {
  KDR_TListBox<VELAPI_xItemId>* list = GetList();
  list->DeleteAll();
  for (const auto& entry : m_items) {
    KDR_String text;
    KDR_GenPrefsDlog::FormatItemDisplayName(entry.second, m_database, text);
    list->AddItem(text, entry.first);
  }
  m_rows = list->GetRowCount();
  UpdateDeleteButton();
}

void KDR_OPPagePR::UpdateDeleteButton() {
  SetDeleteSensitive(GetList()->GetRowCount() != 0 && GetList()->HasSelection());
}

void KDR_OPPagePR::AddFromSearch() {
  KDR_ItemMap chosen;
  if (!SearchPeople(chosen)) return;
  VELAPI_xItemId id;
  VELAPI_Item record;
  // emplace leaves an entry alone when its id is present, so a person chosen twice keeps one row
  // and the first record.
  for (bool more = chosen.IterStart(id, record); more; more = chosen.IterContinue(id, record))
    m_items.emplace(id, record);
  FillList();
}

void KDR_OPPagePR::AddMembersOf(const VELAPI_xGroupId& group) {
  CBusyCursor busy;
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  m_database->ItemSelectByGroupId(group, set, count);
  // An empty selection starts with end at 1 and is not enumerated. Otherwise the loop runs until
  // ItemEnum sets end, with first true for the opening call alone; each batch is merged into
  // m_items before the next is asked for.
  uint32_t end = count == 0 ? 1 : 0;
  for (bool first = true; end == 0; first = false) {
    KDR_ItemMap batch(false);
    m_database->ItemEnum(set.Get(), first, batch, end, 20);
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record))
      m_items.emplace(id, record);
  }
}

void KDR_OPPagePR::AddGroupMembers() {
  VELAPI_xGroupId group = {0, 0};
  if (!SelectGroup(group)) return;
  AddMembersOf(group);
  FillList();
}

void KDR_OPPagePR::AddResolvedName() {
  if (!ResolveName()) return;
  if (m_resolvedIsGroup) {
    AddMembersOf(m_resolvedGroup);
  } else if (m_items.find(m_resolvedItem) == m_items.end()) {
    VELAPI_Item record;
    std::memset(&record, 0, sizeof record);
    m_database->ItemGetById(m_resolvedItem, record);
    m_items[m_resolvedItem] = record;
  }
  FillList();
  ClearName();
}

void KDR_OPPagePR::DeleteSelected() {
  KDR_TListBox<VELAPI_xItemId>* list = GetList();
  const std::vector<uint16_t> rows = ForgetSelectedRows(list, m_items);
  // Each deletion moves the later rows up by one.
  for (size_t i = 0; i < rows.size(); ++i) list->DeleteRow(static_cast<uint16_t>(rows[i] - i));
  list->Thaw();
  m_rows = list->GetRowCount();
  UpdateDeleteButton();
}

// --- Groups --------------------------------------------------------------------------------

void KDR_OPPageGroups::ReportError(const char* file, int label, uint32_t code) {
  ::ReportError(file, label, code);
}

void KDR_OPPageGroups::Init() {
  if (m_initialised) return;
  m_initialised = true;
  ReadOfflineGroups();
  FillList();
}

void KDR_OPPageGroups::Load(KDR_OFFLINE_PREFS& prefs) {
  Public = prefs.DownloadPubGroups;
  Private = prefs.DownloadPrivGroups;
  MembersOnly = prefs.DownloadMembGroups;
  Selection = prefs.DownloadGroupsSel;
  // Kept apart because ShowControls sets the toggles all off or all on for choices 0 and 1, and
  // ReadFilters then copies that into the three fields. OnSelectionChanged takes the kinds back
  // from here.
  m_storedKinds[0] = Public;
  m_storedKinds[1] = Private;
  m_storedKinds[2] = MembersOnly;
  ShowControls();
  if (GetList()->GetRowCount() == 0) FillByFilter();
}

bool KDR_OPPageGroups::Store(KDR_OFFLINE_PREFS& prefs) {
  ReadControls();
  prefs.DownloadPubGroups = Public;
  prefs.DownloadPrivGroups = Private;
  prefs.DownloadMembGroups = MembersOnly;
  prefs.DownloadGroupsSel = Selection;
  return true;
}

void KDR_OPPageGroups::UpdateDeleteButton() {
  SetDeleteSensitive(GetChoice() == 2 && GetList()->GetRowCount() != 0 &&
                     GetList()->HasSelection());
}

void KDR_OPPageGroups::ShowControls() {
  SetChoice(Selection);
  if (Selection == 2) {
    SetFilterToggles(Public != 0, Private != 0, MembersOnly != 0);
  } else {
    const bool all = Selection == 1;
    SetFilterToggles(all, all, all);
  }
  ReadFilters();
  SetFiltersSensitive(Selection == 2);
  UpdateDeleteButton();
}

void KDR_OPPageGroups::ReadFilters() {
  bool isPublic = false, isPrivate = false, membersOnly = false;
  GetFilterToggles(isPublic, isPrivate, membersOnly);
  Public = isPublic ? 1 : 0;
  Private = isPrivate ? 1 : 0;
  MembersOnly = membersOnly ? 1 : 0;
}

bool KDR_OPPageGroups::ReadControls() {
  Selection = GetChoice();
  ReadFilters();
  return true;
}

void KDR_OPPageGroups::OnSelectionChanged() {
  // Saved before ReadControls overwrites it, since only a change to choice 2 from another one
  // restores the kinds. Stored kinds 1, 0, 0 become 1, 1, 1 under choice 1 and come back as 1, 0,
  // 0.
  const uint32_t previous = Selection;
  ReadControls();
  // "No Group" and "All Groups" show the kinds cleared or set; coming back
  // to "Select Groups" shows the kinds stored.
  if (Selection == 2 && previous != 2) {
    Public = m_storedKinds[0];
    Private = m_storedKinds[1];
    MembersOnly = m_storedKinds[2];
  }
  // The toggles must show the restored kinds first, because FillByFilter reads the kinds from the
  // toggles for choice 2.
  ShowControls();
  FillByFilter();
}

// The refill clears m_groups, so groups deleted by hand come back if they still match the filters.
void KDR_OPPageGroups::OnFilterChanged() {
  ReadFilters();
  UpdateDeleteButton();
  FillByFilter();
}

void KDR_OPPageGroups::OnRowSelection() { UpdateDeleteButton(); }

// Turns the filter mask (1 private, 2 members only, 4 public) into the two words that GroupSelect
// takes. Public with private is 5: a is 0, and b is 4 when newServer is set, else 0. All three
// kinds give 7, which falls to the default and leaves both words 0.
void KDR_OPPageGroups::SelectionWords(uint32_t mask, bool newServer, uint32_t& a, uint32_t& b) {
  a = 0;
  b = 0;
  switch (mask) {
    case 1: b = newServer ? 6 : 2; break;
    case 2: a = 4; b = 2; break;
    case 3: b = 2; break;
    case 4: a = newServer ? 0 : 2; b = newServer ? 36 : 0; break;
    case 5: b = newServer ? 4 : 0; break;
    case 6: a = newServer ? 22 : 2; b = newServer ? 32 : 0; break;
    default: break;
  }
}

void KDR_OPPageGroups::FillByFilter() {
  CBusyCursor busy;
  if (Selection == 0) {
    Public = Private = MembersOnly = 0;
  } else if (Selection == 1) {
    Public = Private = MembersOnly = 1;
  } else {
    ReadFilters();
  }
  m_groups.clear();
  const uint32_t mask = (Public != 0 ? 4 : 0) | (Private != 0 ? 1 : 0) | (MembersOnly != 0 ? 2 : 0);
  // With no kind chosen the list ends up empty without a query.
  if (mask != 0) {
    try {
      uint32_t a = 0, b = 0;
      SelectionWords(mask, m_database->IsServerA0253OrLater(), a, b);
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      m_database->GroupSelect(a, b, set, count);
      uint32_t end = count == 0 ? 1 : 0;
      for (bool first = true; end == 0; first = false) {
        KDR_GroupMap batch(false);
        m_database->GroupEnum(set.Get(), first, 100, batch, end);
        VELAPI_xGroupId id;
        VELAPI_Group record;
        for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record))
          m_groups.emplace(id, record);
      }
    } catch (int kind) {
      // Other kinds of exception go on to the caller, and the list is then not refilled. A
      // cancelled read is not reported, but like a failed one it still shows the groups read so
      // far.
      if (kind != KDR_EXCEPT_SERVICE) throw;
      if (KDR_Except::s_code != KDR_CODE_CANCELLED)
        ReportError(KDR_Except::s_file != nullptr ? KDR_Except::s_file : "KDR_OPPageGroups",
                    KDR_Except::s_line, KDR_Except::s_code);
      // The list shows what was read, which is what OK writes.
    }
  }
  FillList();
  // Runs after the refill because it also updates the delete button, which this page's FillList
  // does not.
  ShowControls();
}

void KDR_OPPageGroups::FillList() {
  KDR_TListBox<VELAPI_xGroupId>* list = GetList();
  list->DeleteAll();
  for (const auto& entry : m_groups) list->AddItem(KDR_String(entry.second.name), entry.first);
  m_rows = list->GetRowCount();
}

void KDR_OPPageGroups::DeleteSelected() {
  KDR_TListBox<VELAPI_xGroupId>* list = GetList();
  const std::vector<uint16_t> rows = ForgetSelectedRows(list, m_groups);
  // Deleting from the end keeps the lower numbers valid: 1, 3 and 4 go as 4, 3 and 1. Testing i
  // before the decrement ends the loop at 0 and skips it when no row was selected, although i is
  // unsigned.
  for (size_t i = rows.size(); i-- > 0;) list->DeleteRow(rows[i]);
  list->Thaw();
  m_rows = list->GetRowCount();
  if (!list->HasSelection()) ShowControls();
  UpdateDeleteButton();
}
