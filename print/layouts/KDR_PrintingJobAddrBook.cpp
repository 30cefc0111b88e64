/*
 * Turns address-book rows into one flowing text and pours that text into the columns of successive
 * pages. SetRequest stores the list that Prepare walks; Prepare sets up m_text, tells headings,
 * groups and entries apart with RowKind, and appends to the text until a step returns a nonzero
 * code. PrintPage then goes on from where m_text stopped on the page before. Entry contents come
 * from the database through AddEntryText, or from the list's column texts when abColumnFieldsOnly
 * is set.
 */
#include "print/layouts/KDR_PrintingJobAddrBook.h"

#include <cstring>
#include <memory>

#include "data/CBusyCursor.h"
#include "data/KDR_ABEntry.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_PrintSources.h"
#include "print/layouts/KDR_PrintingJobItems.h"
#include "print/options/KDR_PrintingOptions.h"

namespace {
enum : uint32_t { kGroupRow = 2, kEntryRow = 3 };
constexpr uint8_t kRegular = 0;
constexpr uint16_t kSentence = 2;

// A row's kind: its folder type, or, for the rows of a tree whose folders
// all answer one type, what its print source holds: an entry, or the
// entries of a folder that opens.
uint32_t RowKind(KDR_Folder* row, KDR_PrintABRow* source) {
  const uint32_t type = row->GetFolderType();
  // Types 2 and 3 are taken as they are, and so is the type of a row that has no print source to
  // ask.
  if (type == kEntryRow || type == kGroupRow || source == nullptr) return type;
  // The entry is tested before IsExpandable, so a row that holds an entry counts as an entry even
  // if it can open.
  if (source->GetEntry() != nullptr) return kEntryRow;
  return row->IsExpandable() ? kGroupRow : type;
}

const KDR_PrintingOptions& Options(KDR_PrintingContext* context) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  return *o;
}
}  // namespace

uint32_t KDR_PrintingJobABBase::StartText(KDR_PrintingContext* context) {
  KDR_TextOptions options;
  options.TimeColumns = 1;
  options.LeadColumn = 1;
  return m_text.Setup(context, &options);
}

// Looks the record up by the id of the list's entry and lets m_text format it. A null database,
// entry or list adds nothing and answers 0, so the caller's loop goes on with the next row.
uint32_t KDR_PrintingJobABBase::AddEntryText(KDR_PrintingContext* context, KDR_PrintABList* list,
                                             KDR_ABSubRec* entry, bool line) {
  KDR_Database* db = context->GetDatabase();
  if (db == nullptr || entry == nullptr || list == nullptr) return 0;
  VELAPI_xFHId id;
  entry->GetEntryId(id);
  VELAPI_AddressBookEntry record;
  std::memset(&record, 0, sizeof record);
  try {
    // A failed read arrives as a thrown int; turning it into a return code lets the Prepare loops
    // stop through rc, as they do for a text failure.
    db->ABEntryGetById(id, record);
  } catch (int code) {
    return static_cast<uint32_t>(code);
  }
  const VELAPI_AddressBook* book = list->GetShownBook();
  KDR_ABEntry full(record.xAddressBookId, db, record);
  KDR_String name;
  list->GetDisplayName(entry, name);
  return line ? m_text.BuildAddressBookLine(full, book, name)
              : m_text.BuildAddressBookEntryText(full, book, name);
}

int KDR_PrintingJobABBase::PrintColumns(KDR_PrintingContext* context, KDR_PrintArea* area,
                                        int gap) {
  const int status = KDR_StartFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  if (status != 0) return status;
  uint32_t n = Options(context).abColumns;
  if (n < 1 || n > 3) n = 1;
  // Positions and widths are thousandths of the page area: three columns give w = 333 and start at
  // 0, 333 and 666; with the entries page's gap of 10 the width is 323.
  const int w = 1000 / static_cast<int>(n);
  // Taken before the first column prints, so that KDR_EndFlowingPage can tell whether the page
  // used up text.
  const auto before = GetRemaining(&m_text);
  for (uint32_t i = 0; i < n && m_text.IsFinished() == 0; ++i) {
    KDR_PrintArea column(*area, static_cast<int>(i) * w, 0, w - gap, 1000);
    const uint32_t rc = m_text.PrintText(context, &column, 1);
    if (rc != 0) return static_cast<int>(rc);
  }
  KDR_EndFlowingPage(*this, m_text, before);
  return 0;
}

// --- View page ------------------------------------------------------------------------------

int KDR_PrintingJobAddrBook::SetRequest(int32_t requestId, uintptr_t book,
                                        KDR_FolderListBox* list, uintptr_t view) {
  m_book = book;
  // The pointer is stored without taking ownership, so the list must still exist when Prepare
  // walks it.
  m_list = list;
  m_view = view;
  return SetSubject(static_cast<uint16_t>(requestId), nullptr, 0);
}

int KDR_PrintingJobAddrBook::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  uint32_t rc = StartText(context);
  if (rc != 0 || m_list == nullptr) return static_cast<int>(rc);
  // Null when the list box is not a KDR_PrintABList; entry rows then add no text, just their line
  // break.
  auto* list = dynamic_cast<KDR_PrintABList*>(m_list);
  const KDR_PrintingOptions& o = Options(context);
  const std::vector<uint32_t> shown =
      list != nullptr ? list->GetShownColumns() : std::vector<uint32_t>();
  CBusyCursor busy;
  busy.Begin();
  const uint32_t rows = m_list->GetRowCount();
  for (uint32_t r = 0; r < rows && rc == 0; ++r) {
    KDR_Folder* row = m_list->GetRowFolder(r);
    if (row == nullptr) continue;
    busy.Poll();
    // The indent carries over in m_text, so it is reset before the row's own depth is applied:
    // depth 1 gets no step, depth 3 gets two.
    rc = m_text.ResetIndent();
    const uint32_t depth = row->GetDepth();
    if (depth == 0) {
      if (rc == 0) rc = m_text.Append(*row);
      continue;
    }
    for (uint32_t i = 1; i < depth && rc == 0; ++i) rc = m_text.Indent();
    if (rc != 0) break;
    auto* source = dynamic_cast<KDR_PrintABRow*>(row);
    if (RowKind(row, source) != kEntryRow) {
      rc = m_text.Append(*row);
      if (rc == 0) rc = m_text.AddLineBreak();
      continue;
    }
    KDR_ABSubRec* entry = source != nullptr ? source->GetEntry() : nullptr;
    if (entry == nullptr) continue;
    // The mark filter covers entry rows alone; group headings were appended above, so a group
    // without marked entries still shows its heading.
    if (o.abMarkedEntriesOnly != 0 && !entry->IsBookmarked()) continue;
    if (o.abColumnFieldsOnly == 0) {
      rc = AddEntryText(context, list, entry, true);
    } else if (list != nullptr) {
      for (uint32_t column : shown) {
        // Column 0 is left out, and after a failure the remaining columns pass without adding
        // text.
        if (column == 0 || rc != 0) continue;
        KDR_String text;
        list->GetColumnText(entry, column, text);
        rc = m_text.AddStyled(kRegular, text.GetBuffer(), kSentence);
        if (rc == 0) rc = m_text.AddStyled(kRegular, " ", 0);
      }
    }
    if (rc == 0) rc = m_text.AddLineBreak();
  }
  return static_cast<int>(rc);
}

// --- Entries page ---------------------------------------------------------------------------

int KDR_PrintingJobABEntries::SetRequest(int32_t requestId, uintptr_t book,
                                         KDR_PrintABView* view) {
  m_book = book;
  m_view = view;
  m_list = view != nullptr ? view->GetPrintList() : nullptr;
  return SetSubject(static_cast<uint16_t>(requestId), nullptr, 0);
}

uint32_t KDR_PrintingJobABEntries::AddEntry(KDR_PrintingContext* context, KDR_PrintABList* list,
                                            KDR_ABSubRec* entry, bool columnFields) {
  if (!columnFields) return AddEntryText(context, list, entry, false);
  uint32_t rc = 0;
  for (uint32_t column : list->GetPrefsColumns()) {
    KDR_String value;
    list->GetColumnText(entry, column, value);
    // An empty value drops its column name too, so no bare label is printed.
    if (value.IsEmpty()) continue;
    KDR_String line;
    list->GetColumnName(column, line);
    line += ": ";
    line += value;
    rc = m_text.AddStyled(kRegular, line.GetBuffer(), 0);
    if (rc == 0) rc = m_text.AddLineBreak();
    if (rc != 0) break;
  }
  return rc;
}

int KDR_PrintingJobABEntries::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  uint32_t rc = StartText(context);
  KDR_FolderListBox* box = m_list != nullptr ? m_list->GetListBox() : nullptr;
  if (rc != 0 || box == nullptr) return static_cast<int>(rc);
  const bool columnFields = Options(context).abColumnFieldsOnly != 0;
  uint32_t count = 0;
  // The array is freed here, the folders it points to are not; a null array keeps the loop from
  // starting.
  std::unique_ptr<KDR_Folder*[]> selected(box->GetSelectedFolders(count));
  CBusyCursor busy;
  busy.Begin();
  for (uint32_t s = 0; s < count && selected && rc == 0; ++s) {
    KDR_Folder* row = selected[s];
    if (row == nullptr) continue;
    busy.Poll();
    rc = m_text.ResetIndent();
    auto* source = dynamic_cast<KDR_PrintABRow*>(row);
    const uint32_t kind = RowKind(row, source);
    if (rc != 0) break;
    if (row->GetDepth() == 0) {
      rc = m_text.Append(*row);
    } else if (kind == kEntryRow) {
      KDR_Folder* parent = row->GetParent();
      // An entry of a selected group is printed with the group.
      const bool withGroup = parent != nullptr && box->IsFolderSelected(parent);
      if (!withGroup && source != nullptr && source->GetEntry() != nullptr)
        rc = AddEntry(context, m_list, source->GetEntry(), columnFields);
    } else if (kind == kGroupRow && source != nullptr) {
      KDR_PrintABRow::Entries entries;
      source->GetGroupEntries(entries);
      // A break follows each printed entry, besides those AddEntry makes itself, and the group row
      // adds one more below: two entries give three.
      for (const auto& e : entries) {
        if (e.second == nullptr) continue;
        rc = AddEntry(context, m_list, e.second, columnFields);
        if (rc == 0) rc = m_text.AddLineBreak();
        if (rc != 0) break;
      }
    }
    if (rc == 0) rc = m_text.AddLineBreak();
  }
  return static_cast<int>(rc);
}
