/*
 * Drives a search dialog whose pages for people, resources and groups share one result set. A page
 * builds its criteria and selects into that set, from which ShowResults and FillResults list one
 * batch of items at a time. In the multiple-choice form, rows are copied from the result list into
 * a chosen list, which is kept in step with the map given to InitMany. The pages' searches and the
 * actions on the lists run inside Guarded, so a service failure is reported there and ends just
 * that action.
 */
#include "data/KDR_ErrorCodes.h"
#include "people/KDR_SearchDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/CBusyCursor.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
constexpr uint16_t kChosenCount = 20012;
constexpr uint16_t kSelected = 20010;
constexpr uint16_t kAdministration = 20011;
constexpr uint32_t kGroupBatch = 100;

// A criterion as the pattern takes it: "/" becomes "\", "*" goes.
std::string Clean(const KDR_String& value) {
  std::string out;
  for (const char* p = value.GetBuffer(); *p != '\0'; ++p) {
    if (*p == '*') continue;
    // A typed "/" left in place would read as the start of the next part of the pattern, as in
    // "/G=".
    out += *p == '/' ? '\\' : *p;
  }
  return out;
}

std::string WithoutStars(const KDR_String& value) {
  std::string out;
  for (const char* p = value.GetBuffer(); *p != '\0'; ++p)
    if (*p != '*') out += *p;
  return out;
}

// A value shorter than its field matches as a prefix.
std::string Prefix(const std::string& value, size_t bound) {
  // With a bound of 3, "US" gives "US*" while a value of 3 characters is sent unchanged. An empty
  // value gives "*".
  return value.size() < bound ? value + "*" : value;
}

}  // namespace

// ---------------------------------------------------------------------------
// The dialog

KDR_SearchDialog::KDR_SearchDialog(KDR_Database* database, bool singleChoice)
    : m_set(database), m_single(singleChoice ? 1 : 0),
      m_batchSize(database != nullptr ? database->GetMaxSearchResult() : 100),
      m_database(database) {
  // A maximum of 0 would ask for batches without rows, so the same 100 is used as when there is no
  // database.
  if (m_batchSize == 0) m_batchSize = 100;
}

KDR_SearchDialog::~KDR_SearchDialog() {
  // An exception leaving a destructor would end the program, so an int failure from releasing the
  // set is dropped here.
  try {
    m_set.Clear();
  } catch (int) {
  }
}

// Only service failures stop here; other kinds go on to the caller. KDR_CODE_CANCELLED ends the
// action without a report, which lets code deep inside an action break it off quietly.
void KDR_SearchDialog::Guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) throw;
    if (KDR_Except::s_code != KDR_CODE_CANCELLED)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
  }
}

void KDR_SearchDialog::InitOne(uint32_t helpContext, uint16_t kinds, uint32_t ownNodeOnly,
                               uint32_t withForeignNodes) {
  m_helpContext = helpContext;
  m_kinds = kinds;
  m_ownNodeOnly = ownNodeOnly;
  // The own-node option wins: foreign nodes are switched off whatever the caller passed for them.
  m_withForeignNodes = ownNodeOnly != 0 ? 0 : withForeignNodes;
  xItemIdSetNull(&m_selectedItem);
  UpdateSelectedItem();
}

void KDR_SearchDialog::InitMany(uint32_t helpContext, uint16_t kinds, uint32_t ownNodeOnly,
                                uint32_t withForeignNodes, KDR_ItemMap* chosen) {
  m_helpContext = helpContext;
  m_kinds = kinds;
  m_ownNodeOnly = ownNodeOnly;
  m_withForeignNodes = ownNodeOnly != 0 ? 0 : withForeignNodes;
  // The map is emptied, so choices from an earlier use are not carried over. The pointer is kept
  // and used by the add and remove actions, so the map must stay alive as long as they can run.
  m_chosen = chosen;
  if (m_chosen != nullptr) m_chosen->DeleteAll();
  UpdateChosenCount();
}

void KDR_SearchDialog::Reset() {
  m_set.Clear();
  // With all counts at 0 the batch equals the total, so UpdateCountLabel picks the message for a
  // complete result.
  m_shown = m_total = m_batchCount = 0;
  if (KDR_TListBox<VELAPI_xItemId>* list = GetResultList()) list->DeleteAll();
  SetCountLabel(KDR_String());
  // The chosen list stays as it is, and so does its count.
  if (m_single != 0)
    SetSelectedLabel(KDR_String());
  else
    UpdateChosenCount();
}

void KDR_SearchDialog::ShowResults(uint32_t count) {
  m_total = count;
  FillResults(true);
}

// With first set, the enumeration and m_shown start again; otherwise the next batch replaces the
// rows in the list while m_shown runs on. Without a result set the list is left empty, but the
// buttons and the count are still updated.
void KDR_SearchDialog::FillResults(bool first) {
  if (first) m_shown = 0;
  KDR_TListBox<VELAPI_xItemId>* list = GetResultList();
  // The layout is thawed at the end only if it was active on entry, so a freeze made by the caller
  // stays in force.
  const bool live = list->IsLayoutActive();
  list->FreezeLayout();
  list->DeleteAll();
  m_batchCount = 0;
  try {
    if (m_set.Get() != 0) {
      KDR_ItemMap items;
      uint32_t end = 0;
      m_database->ItemEnum(m_set.Get(), first, items, end, m_batchSize);
      struct Row {
        KDR_String name;
        VELAPI_xItemId id;
      };
      std::vector<Row> rows;
      rows.reserve(items.GetSize());
      VELAPI_xItemId id;
      VELAPI_Item record;
      for (bool more = items.IterStart(id, record); more; more = items.IterContinue(id, record)) {
        rows.push_back(Row{KDR_String(), id});
        KDR_GenPrefsDlog::FormatItemDisplayName(record, m_database, rows.back().name);
      }
      // A sorted list places each row by halving over the rows it holds and
      // moves every row after it. Sorted here once (equal names kept in the
      // order of the enumeration), each row's place is the list's end.
      // The rows are sorted by reference: their names are not copied.
      std::vector<const Row*> order;
      order.reserve(rows.size());
      // The pointers stay valid because rows is complete by now and does not grow again.
      for (const Row& row : rows) order.push_back(&row);
      const bool sorted = IsResultListSorted();
      if (sorted)
        std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) {
          // This order must agree with the list's own, or rows put at its end would be out of
          // place.
          return KDR_String::CompareNoCase(a->name.GetBuffer(), b->name.GetBuffer()) < 0;
        });
      for (const Row* entry : order) {
        const Row& row = *entry;
        if (sorted)
          list->InsertItem(list->GetRowCount(), row.name, row.id);
        else
          list->AddItem(row.name, row.id);
        ++m_batchCount;
        ++m_shown;
      }
    }
  } catch (...) {
    // Without this a failed enumeration would leave the list frozen.
    if (live) list->ThawLayout();
    throw;
  }
  if (live) {
    list->ThawLayout();
    list->Redraw();
  }
  OnResultsFilled();
  UpdateButtons();
  UpdateCountLabel();
}

void KDR_SearchDialog::UpdateCountLabel() {
  KDR_String text;
  // The first message is for a result that fits in one batch. Otherwise, with 250 found in batches
  // of 100, the second batch has m_shown = 200 and gives 200 - 100 + 1 = 101 to 200 of 250; the
  // last one, of 50 rows, gives 201 to 250.
  if (m_batchCount == m_total)
    text.FormatMessage(m_allMessage, static_cast<unsigned long>(m_total));
  else
    text.FormatMessage(m_partMessage, static_cast<unsigned long>(m_shown - m_batchCount + 1),
                       static_cast<unsigned long>(m_shown), static_cast<unsigned long>(m_total));
  SetCountLabel(text);
}

// Returns 0 and leaves text and id untouched when there is no list or no selected row. In the
// multiple-choice form the first of the selected rows stands for the selection.
int KDR_SearchDialog::GetSingleSelection(KDR_TListBox<VELAPI_xItemId>* list, KDR_String& text,
                                         VELAPI_xItemId& id) {
  if (list == nullptr) return 0;
  uint16_t row = 0;
  bool found = false;
  if (m_single != 0) {
    found = list->GetSelectedRow(row);
  } else {
    uint16_t count = 0;
    uint16_t* rows = list->GetSelectedRows(count);
    if (rows != nullptr && count != 0) {
      row = rows[0];
      found = true;
    }
    // The array from GetSelectedRows is freed here by its receiver, even if it holds no rows;
    // deleting a null pointer does nothing.
    delete[] rows;
  }
  if (!found) return 0;
  list->GetRow(row, text, id);
  return 1;
}

void KDR_SearchDialog::UpdateSelectedItem() {
  Guarded([this] {
    KDR_String name;
    uint32_t found = 0;
    KDR_String text;
    VELAPI_xItemId id{0, 0};
    if (GetSingleSelection(GetResultList(), text, id) != 0 && !xItemIdIsNull(&id)) {
      m_selectedText = text;
      m_selectedItem = id;
      KDR_GenPrefsDlog::GetItemDisplayName(id, m_database, name);
      found = 1;
    }
    // Once a name has been shown, losing the selection changes neither the label nor the
    // remembered item. The label with an empty name is written only while no selection has been
    // shown.
    if (found == 0 && m_selectionShown != 0) return;
    KDR_String label;
    label.FormatMessage(kSelected, name.GetBuffer());
    SetSelectedLabel(label);
    m_selectionShown = found;
  });
}

void KDR_SearchDialog::UpdateChosenCount() {
  KDR_TListBox<VELAPI_xItemId>* chosen = GetChosenList();
  KDR_String text;
  text.FormatMessage(kChosenCount,
                     static_cast<unsigned long>(chosen != nullptr ? chosen->GetRowCount() : 0));
  // The count uses the same label in which the single-choice form shows the selected name.
  SetSelectedLabel(text);
}

void KDR_SearchDialog::ShowInformation() {
  Guarded([this] {
    KDR_TListBox<VELAPI_xItemId>* list = GetInfoList();
    if (list == nullptr) return;
    KDR_String text;
    VELAPI_xItemId id{0, 0};
    if (GetSingleSelection(list, text, id) == 0 || xItemIdIsNull(&id)) return;
    VELAPI_Item record;
    // The rows hold only a name and an id, so the full record is read before its class can decide
    // which information to show.
    m_database->ItemGetById(id, record);
    if (record.item_class == 1)
      ShowResourceInfo(text, record);
    else
      ShowUserInfo(text, record);
  });
}

void KDR_SearchDialog::AddSelected() {
  Guarded([this] {
    KDR_TListBox<VELAPI_xItemId>* found = GetResultList();
    KDR_TListBox<VELAPI_xItemId>* chosen = GetChosenList();
    if (chosen == nullptr || m_chosen == nullptr) return;
    uint16_t count = 0;
    uint16_t* rows = found->GetSelectedRows(count);
    // Copied so that the array can be freed before the calls below, which may throw.
    std::vector<uint16_t> selected(rows, rows + (rows != nullptr ? count : 0));
    delete[] rows;
    // Cleared first, so that afterwards the highlighted rows are those this action added or found
    // already chosen.
    chosen->SelectAll(false);
    for (uint16_t row : selected) {
      KDR_String text;
      VELAPI_xItemId id{0, 0};
      found->GetRow(row, text, id);
      if (m_chosen->Contains(id)) {
        uint16_t at = 0;
        // An item that is already chosen is not added again; its row is looked up by its text and
        // highlighted.
        if (chosen->FindString(text, at)) chosen->SetRowSelected(true, at);
        continue;
      }
      VELAPI_Item record;
      // The record is read before the map and the list are changed, so a failed read leaves the
      // two in step.
      m_database->ItemGetById(id, record);
      m_chosen->AddTail(id, record);
      chosen->SetRowSelected(true, chosen->AddItem(text, id));
    }
    UpdateChosenCount();
  });
}

void KDR_SearchDialog::AddAll() {
  Guarded([this] {
    KDR_TListBox<VELAPI_xItemId>* found = GetResultList();
    KDR_TListBox<VELAPI_xItemId>* chosen = GetChosenList();
    if (chosen == nullptr || m_chosen == nullptr) return;
    // Only the rows now in the list are taken, not the whole result: with 250 found and batches of
    // 100, one call adds at most 100.
    const uint16_t rows = found->GetRowCount();
    for (uint16_t row = 0; row < rows; ++row) {
      KDR_String text;
      VELAPI_xItemId id{0, 0};
      found->GetRow(row, text, id);
      if (m_chosen->Contains(id)) continue;
      VELAPI_Item record;
      m_database->ItemGetById(id, record);
      m_chosen->AddTail(id, record);
      chosen->AddItem(text, id);
    }
    // Highlights the whole chosen list, including rows that were there before this call.
    chosen->SelectAll(true);
    UpdateChosenCount();
  });
}

void KDR_SearchDialog::RemoveSelected() {
  Guarded([this] {
    KDR_TListBox<VELAPI_xItemId>* chosen = GetChosenList();
    if (chosen == nullptr || m_chosen == nullptr) return;
    chosen->Freeze();
    uint16_t count = 0;
    uint16_t* rows = chosen->GetSelectedRows(count);
    std::vector<uint16_t> selected(rows, rows + (rows != nullptr ? count : 0));
    delete[] rows;
    // Goes from the last selected row to the first, since a deletion moves up the rows after it:
    // removing row 2 first would turn row 5 into row 4. This relies on GetSelectedRows giving the
    // rows in ascending order.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      VELAPI_xItemId id{0, 0};
      chosen->GetItem(*it, id);
      if (m_chosen->Contains(id)) m_chosen->Delete(id);
      chosen->DeleteRow(*it);
    }
    UpdateChosenCount();
    chosen->Thaw();
  });
}

void KDR_SearchDialog::ActivatePage(KDR_SearchPageBase* page) {
  if (page == nullptr) return;
  // Each page has its own count messages, and their numbers must be in place before
  // UpdateCountLabel formats with them.
  page->GetCountMessages(m_allMessage, m_partMessage);
  page->Activate();
  UpdateCountLabel();
}

int KDR_SearchDialog::DeactivatePage(KDR_SearchPageBase* page) {
  // Without a page there is nothing to leave, which is answered with 1 like the base page's
  // Deactivate.
  return page != nullptr ? page->Deactivate() : 1;
}

// ---------------------------------------------------------------------------
// Pages

KDR_SearchPageBase::KDR_SearchPageBase(KDR_SearchDialog* dialog)
    : m_database(dialog->GetDatabase()), m_dialog(dialog), m_set(dialog->GetResultSet()),
      m_maximum(dialog->GetBatchSize()) {
  // The page asks for no more than one batch or the database's maximum, whichever is smaller. A
  // maximum of 0 is skipped, as it would win the comparison and allow no results.
  if (m_database != nullptr && m_database->GetMaxSearchResult() != 0)
    m_maximum = std::min(m_maximum, m_database->GetMaxSearchResult());
}

int KDR_SearchPageBase::Deactivate() {
  // If Reset fails with a service failure, Guarded reports it and the page still answers 1.
  KDR_SearchDialog::Guarded([this] { m_dialog->Reset(); });
  return 1;
}

KDR_SearchPeoplePage::KDR_SearchPeoplePage(KDR_SearchDialog* dialog)
    : KDR_SearchPageBase(dialog), m_ownNodeOnly(dialog->IsOwnNodeOnly()),
      m_withForeignNodes(dialog->WithForeignNodes()) {}

void KDR_SearchPeoplePage::GetCountMessages(uint16_t& all, uint16_t& part) {
  all = 20004;
  part = 20005;
}

uint32_t KDR_SearchPeoplePage::GetFlags() const {
  // 20 is 0x14, 52 adds 0x20 to it and 54 adds 0x02 as well: the same values that
  // KDR_NameCtrl::PeopleFlags combines.
  if (m_ownNodeOnly != 0) return 54;
  return m_withForeignNodes != 0 ? 20 : 52;
}

KDR_String KDR_SearchPeoplePage::BuildPattern() {
  const std::string surname = Clean(GetSurname());
  const uint32_t least = m_database->GetMinCharSearch();
  if (surname.size() < least) {
    ShowSearchMessage(0);
    // The message is already on the screen, so the cancelled code serves only to leave DoSearch
    // before anything is selected or cleared.
    KDR_Except::ServiceException("KDR_SearchPeoplePage", 100, KDR_CODE_CANCELLED);
  }
  std::string pattern = "S=" + Prefix(surname, 40);
  const struct {
    const char* prefix;
    KDR_String value;
    size_t bound;
  } parts[] = {
      {"/G=", GetGivenName(), 16},     {"/I=", GetInitials(), 5},
      {"/O=", GetOrganization(), 64},  {"/OU1=", GetOrgUnit1(), 32},
      {"/OU2=", GetOrgUnit2(), 32},    {"/OU3=", GetOrgUnit3(), 32},
      {"/OU4=", GetOrgUnit4(), 32},    {"/A=", GetAdminDomain(), 16},
      {"/P=", GetPrivateDomain(), 16}, {"/C=", GetCountry(), 3},
  };
  for (const auto& p : parts) pattern += p.prefix + Prefix(Clean(p.value), p.bound);
  return KDR_String(pattern.c_str());
}

void KDR_SearchPeoplePage::Search() {
  KDR_SearchDialog::Guarded([this] { DoSearch(); });
}

void KDR_SearchPeoplePage::DoSearch() {
  CBusyCursor busy;
  KDR_String pattern = BuildPattern();
  // New criteria start again at the first page. An unchanged pattern keeps m_start, which is how
  // NextPage and PreviousPage move by calling Search.
  if (pattern.Compare(m_lastPattern) != 0) {
    ResetPaging();
    // Stored after ResetPaging, which empties m_lastPattern; the other way round, each search
    // would look like a new one and paging could not advance.
    m_lastPattern = pattern;
    ResetResults();
  }
  uint32_t count = 0;
  uint8_t more = 0;
  m_set.Clear();
  // m_start is the id at which this page begins, null for the first page, and m_next receives the
  // id from which NextPage goes on.
  m_database->ItemSelectByX400Ext(pattern.GetBuffer(), GetFlags(), m_maximum, m_start, m_set,
                                  count, more, m_next);
  if (m_database->GetPageForward() != 0) EnableNext(more != 0);
  if (count == 0) ShowSearchMessage(1);
  ShowResults(count);
}

void KDR_SearchPeoplePage::NextPage() {
  // m_starts is a stack of the pages left behind: on page 3 it holds the starts of pages 1 and 2,
  // the first being null. PreviousPage takes the top one back.
  m_starts.push_back(m_start);
  m_start = m_next;
  xItemIdSetNull(&m_next);
  if (m_database->GetPageBackward() != 0) EnablePrevious(true);
  Search();
}

void KDR_SearchPeoplePage::PreviousPage() {
  if (m_starts.empty()) return;
  m_start = m_starts.back();
  m_starts.pop_back();
  xItemIdSetNull(&m_next);
  Search();
  EnableNext(true);
  if (m_starts.empty()) EnablePrevious(false);
}

void KDR_SearchPeoplePage::ResetPaging() {
  xItemIdSetNull(&m_start);
  xItemIdSetNull(&m_next);
  m_starts.clear();
  // A built pattern begins with "S=", so it cannot equal the empty text and the next search counts
  // as new.
  m_lastPattern = "";
  EnableNext(false);
  EnablePrevious(false);
}

KDR_SearchResourcePage::KDR_SearchResourcePage(KDR_SearchDialog* dialog)
    : KDR_SearchPageBase(dialog), m_ownNodeOnly(dialog->IsOwnNodeOnly()) {
  // Replaces the smaller value chosen by the base constructor with the database's full maximum. If
  // that is 0, the base's value stays.
  if (m_database != nullptr && m_database->GetMaxSearchResult() != 0)
    m_maximum = m_database->GetMaxSearchResult();
}

void KDR_SearchResourcePage::GetCountMessages(uint16_t& all, uint16_t& part) {
  all = 20006;
  part = 20007;
}

void KDR_SearchResourcePage::BuildCriteria(KDR_String& name, KDR_String& number) {
  // Unlike in Clean, a "/" is kept, because name and number are passed as separate arguments and
  // not within one pattern. A name of 32 characters or a number of 10 gets no "*".
  name = Prefix(WithoutStars(GetName()), 32).c_str();
  number = Prefix(WithoutStars(GetNumber()), 10).c_str();
}

void KDR_SearchResourcePage::Search() {
  KDR_SearchDialog::Guarded([this] { DoSearch(); });
}

void KDR_SearchResourcePage::DoSearch() {
  CBusyCursor busy;
  KDR_String name, number;
  BuildCriteria(name, number);
  ResetResults();
  uint32_t count = 0;
  uint8_t more = 0;
  const bool local = IsLocalOnly();
  // On the older servers the own node is asked for by its number, and only in a local search. On
  // newer ones the own-node option passes 34 instead, whether or not the search is local, and a
  // local search without that option goes through ResourceSelectExt.
  if (!m_database->IsServerA0253OrLater()) {
    const uint16_t node = local && m_ownNodeOnly != 0 ? m_database->SessionNodeIdGet() : 0;
    m_database->ResourceSelect(node, name.GetBuffer(), number.GetBuffer(), m_set, count, more, 0,
                               m_maximum);
  } else if (local && m_ownNodeOnly == 0) {
    m_database->ResourceSelectExt(m_set, name.GetBuffer(), number.GetBuffer(), 0, m_maximum,
                                  count, more);
  } else {
    m_database->ResourceSelect(0, name.GetBuffer(), number.GetBuffer(), m_set, count, more,
                               m_ownNodeOnly != 0 ? 34 : 0, m_maximum);
  }
  if (count == 0)
    ShowSearchMessage(0);
  else if (more != 0)
    ShowSearchMessage(1);
  ShowResults(count);
}

void KDR_SearchGroupPage::GetCountMessages(uint16_t& all, uint16_t& part) {
  all = 20008;
  part = 20009;
}

void KDR_SearchGroupPage::Search() {
  KDR_SearchDialog::Guarded([this] { DoSearch(); });
}

void KDR_SearchGroupPage::DoSearch() {
  CBusyCursor busy;
  SetSelectedGroupLabel(KDR_String());
  SetOwnerLabel(KDR_String());
  ResetResults();
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupList();
  list->DeleteAll();
  bool others = false, privateOnes = false;
  GetGroupKinds(others, privateOnes);
  // With neither kind asked for there is nothing to select; the labels and both lists have been
  // reset by then.
  if (!others && !privateOnes) return;
  const bool newer = m_database->IsServerA0253OrLater();
  uint32_t include = 0, exclude = 0;
  // Asking for both kinds leaves both masks at 0. For a single kind they depend on the server:
  // private groups alone exclude 6 on newer servers and 2 on older ones, while the others alone
  // exclude 32 on newer servers but include 2 on older ones.
  if (privateOnes && !others) {
    exclude = newer ? 6 : 2;
  } else if (others && !privateOnes) {
    if (newer)
      exclude = 32;
    else
      include = 2;
  }
  // The groups get a set of their own, as m_set is needed for the members of the group that
  // DoShowMembers lists.
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  m_database->GroupSelect(include, exclude, set, count);
  if (count == 0) return;
  uint32_t end = 0;
  for (bool first = true; end == 0; first = false) {
    KDR_GroupMap groups;
    m_database->GroupEnum(set.Get(), first, kGroupBatch, groups, end);
    VELAPI_xGroupId id;
    VELAPI_Group record;
    for (bool more = groups.IterStart(id, record); more; more = groups.IterContinue(id, record)) {
      // The name may fill its field without a terminator, so the last byte is given up to end the
      // text inside the field.
      record.name[sizeof record.name - 1] = '\0';
      list->AddItem(KDR_String(record.name), id);
    }
  }
}

void KDR_SearchGroupPage::ShowMembers() {
  KDR_SearchDialog::Guarded([this] { DoShowMembers(); });
}

void KDR_SearchGroupPage::DoShowMembers() {
  CBusyCursor busy;
  KDR_TListBox<VELAPI_xGroupId>* list = GetGroupList();
  uint16_t row = 0;
  if (!list->GetSelectedRow(row)) return;
  KDR_String text;
  VELAPI_xGroupId id{0, 0};
  list->GetRow(row, text, id);
  VELAPI_Group group;
  m_database->GroupGetById(id, group);
  VELAPI_Item owner;
  m_database->ItemGetById(group.item2, owner);
  KDR_String ownerText;
  // A reserved id as the owner is shown with a fixed text instead of a name formatted from its
  // record.
  if (xItemIdIsReserved(&group.item2))
    ownerText.LoadString(kAdministration);
  else
    KDR_GenPrefsDlog::FormatOrgName(owner, m_database, ownerText);
  // The labels change only after the group and its owner have been read, so a failed read leaves
  // the earlier display as it was.
  SetSelectedGroupLabel(text);
  SetOwnerLabel(ownerText);
  ResetResults();
  uint32_t count = 0;
  // The members go into the set shared with the dialog, so its result list and batches serve them
  // just like found people.
  m_database->ItemSelectByGroupId(id, m_set, count);
  ShowResults(count);
}
