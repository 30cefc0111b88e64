// The rows of the address-book tree list.
#include "addressbook/core/KDR_AddrBookFolder.h"

#include <cstring>
#include <vector>

#include "addressbook/core/KDR_ABFilterShare.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lists/KDR_FolderListBox.h"

namespace {

// Fills the tree list of an address book and carries out the commands given on its rows. The root
// holds either entry rows or letter-group folders. A group folder that opens selects its entries
// in CanExpand and turns them into rows in LoadChildren, with its filter's held results or its
// share of the window's selection carried between the two. Commands on rows end in the small
// helpers below, which write to the database and have the shared cache refresh the entry. Changes
// come back through OnEntryChange, which the root passes to its children before it considers a row
// of its own.
const char kModule[] = "KDR_AddrBookFolder";

// The cast is unchecked; it relies on the rows of this tree all deriving from KDR_AddrBookFolder.
KDR_AddrBookFolder* AsAB(KDR_Folder* folder) { return static_cast<KDR_AddrBookFolder*>(folder); }

// Asks the grouping for the label instead of keeping a literal, so the sort order follows whatever
// text the grouping uses.
bool IsOtherLabel(const KDR_String& label) {
  KDR_String other;
  KDR_AddrBookGrouping::SetOtherLabel(other);
  return label == other;
}

// Reads the entry, copies it with its notes and has the cache read the copy.
void CopyEntry(KDR_Database* db, const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry source, buffer;
  db->ABEntryGetById(id, source);
  VELAPI_xFHId made = {};
  db->ABEntryCreateFull(0, source, buffer, made);
  // The second argument tells the cache what happened: 0 here for a new entry, 1 in WriteBookmark
  // for a changed one, 2 in DeleteEntry for a deleted one. Without a cache only the database
  // changes.
  if (db->GetSharedData() != nullptr) db->GetSharedData()->RefreshABEntry(made, 0);
}

// Sets or clears the signed-on user's bookmark bit of the entry.
void WriteBookmark(KDR_Database* db, const VELAPI_xFHId& id, bool on) {
  VELAPI_AddressBookEntry record;
  db->ABEntryGetById(id, record);
  const uint16_t bit = xItemIdCompare(&db->GetItemId(), &record.xItemId) == 0 ? 1 : 2;
  // Only the user's own bit is touched. With bookmark 3, a user who is not the owner and clears
  // the mark gets 3 & ~2 = 1, so the owner's mark stays.
  record.bookmark = static_cast<uint16_t>(on ? (record.bookmark | bit) : (record.bookmark & ~bit));
  db->ABEntryUpdate(0, record);
  if (db->GetSharedData() != nullptr) db->GetSharedData()->RefreshABEntry(id, 1);
}

// The cache is told before the record is deleted, while the other two helpers write first and
// refresh afterwards.
void DeleteEntry(KDR_Database* db, const VELAPI_xFHId& id) {
  if (db->GetSharedData() != nullptr) db->GetSharedData()->RefreshABEntry(id, 2);
  db->ABEntryDeleteById(0, id);
}

}  // namespace

KDR_AddrBookFrame* KDR_AddrBookView::GetAddrBookFrame() const {
  return static_cast<KDR_AddrBookFrame*>(GetFrame());
}

// --- The root ---------------------------------------------------------------------------------

KDR_AddrBookFolder::KDR_AddrBookFolder(KDR_Database* database, KDR_AddrBookView* view,
                                       KDR_FolderListBox* listBox, bool leaf)
    : KDR_Folder(leaf, database, view, listBox, &KDR_AddrBookFolder::Compare), m_abView(view) {}

KDR_AddrBookFolder::~KDR_AddrBookFolder() = default;

KDR_AddrBookFrame* KDR_AddrBookFolder::GetABFrame() const {
  return m_abView != nullptr ? m_abView->GetAddrBookFrame() : nullptr;
}

bool KDR_AddrBookFolder::MatchesEntry(KDR_ABSubRec* entry) {
  KDR_AddrBookFrame* frame = GetABFrame();
  // With folders in use the root claims no entry, so FolderFor goes on to the groups and
  // OnEntryChange adds no bare entry row beside them.
  if (frame == nullptr || entry == nullptr || frame->GetUseFolders() != 0) return false;
  VELAPI_xAddressBookId book = frame->GetAddressBookId();
  if (xAddressBookIdCompare(&entry->GetRecordRef()->xAddressBookId, &book) != 0) return false;
  // Matches needs at least one satisfied set, so a filter without sets would turn every entry
  // away; an empty window filter has to be let through as no restriction.
  return frame->GetFilter().IsEmpty() || frame->GetFilter().Matches(entry);
}

KDR_AddrBookFolder* KDR_AddrBookFolder::FolderFor(const VELAPI_AddressBookEntry& record) {
  VELAPI_ABEntryShort brief;
  ::ABEntryFullToShort(&record, &brief);
  // The probe lives only for this call. That is enough because the search returns a folder and
  // never the entry.
  KDR_ABSubRec probe(brief);
  return FolderFor(&probe);
}

KDR_AddrBookFolder* KDR_AddrBookFolder::FolderFor(KDR_ABSubRec* entry) {
  // The root is asked first, then the group folders in their order; the first match wins, and
  // children of other kinds are passed over.
  if (MatchesEntry(entry)) return this;
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    if (AsAB(child)->GetKind() == KDR_ABFOLDER_GROUP && AsAB(child)->MatchesEntry(entry))
      return AsAB(child);
  return nullptr;
}

void KDR_AddrBookFolder::LoadBookEntries(const KDR_AddrBookGrouping& grouping,
                                         KDR_ABFilterShare* share) {
  KDR_AddrBookFrame* frame = GetABFrame();
  if (frame == nullptr) return;
  KDR_AddrBookFilter& frameFilter = frame->GetFilter();
  std::vector<KDR_ABSubRec*> shared;
  for (uint32_t i = 0; i < grouping.GetGroupCount(); ++i) {
    KDR_ABGroupDef def;
    grouping.GetGroup(i, def);
    // Works on a copy, so the book can be set without touching the grouping's own definition.
    KDR_AddrBookFilter filter(def.GetFilter());
    filter.SetAddressBookId(frame->GetAddressBookId());
    // The share is tried only when the window has a filter. If it cannot serve this group, the
    // group selects for itself below.
    if (!frameFilter.IsEmpty() && share != nullptr && share->ShareOf(filter, shared)) {
      for (KDR_ABSubRec* entry : shared) AppendEntryFolder(entry);
      continue;
    }
    // The map belongs to the local filter and goes with it at the end of this pass. The rows
    // outlive it because each takes its own reference on its entry.
    KDR_ABEntryMap* entries = nullptr;
    if (frameFilter.IsEmpty())
      filter.GetEntries(&entries);
    else
      filter.GetEntries(frameFilter, &entries);
    if (entries == nullptr) continue;
    VELAPI_xFHId id;
    KDR_ABSubRec* entry = nullptr;
    for (bool more = entries->IterStart(id, entry); more; more = entries->IterContinue(id, entry))
      AppendEntryFolder(entry);
  }
}

// Entry rows and the blank row inherit this and are leaves, so only group folders react. A root
// that holds bare entry rows is not reloaded here.
void KDR_AddrBookFolder::ApplyFilter() {
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    AsAB(child)->ApplyFilter();
}

bool KDR_AddrBookFolder::CanDoAction(uint32_t) { return false; }

uint32_t KDR_AddrBookFolder::DoAction(uint32_t action) {
  if (action != KDR_ACTION_PRINT) ReportInternalError(kModule, 10);
  return 0;
}

bool KDR_AddrBookFolder::OnEntryChange(void* object, uint32_t flags, bool& remove) {
  auto* entry = static_cast<KDR_ABSubRec*>(object);
  bool handled = false;
  KDR_Folder* child = GetFirstChild();
  while (child != nullptr) {
    // Taken before the change is applied, because the child may be deleted below.
    KDR_Folder* next = child->GetNextSibling();
    bool drop = false;
    if (child->ApplyChange(object, flags, drop)) handled = true;
    if (drop) child->Delete(true);
    child = next;
  }
  // Bit 2 marks a deletion, so a deleted entry never gains a row. The result stays false when a
  // row is appended: it says whether a child took the change, not whether the list grew.
  if (!handled && (flags & 2) == 0 && MatchesEntry(entry)) {
    AppendEntryFolder(entry);
  }
  remove = false;
  return handled;
}

void KDR_AddrBookFolder::DeleteChildren() {
  RemoveChildren();
  if (m_notify) NotifyCache(600);
}

KDR_Folder* KDR_AddrBookFolder::Clone() {
  // The constructor wants the leaf flag, which is the opposite of expandable.
  auto* copy = new KDR_AddrBookFolder(GetDatabase(), m_abView, GetListBox(), !IsExpandable());
  copy->CopyFrom(*this);
  return copy;
}

KDR_ABEntryFolder* KDR_AddrBookFolder::AppendEntryFolder(KDR_ABSubRec* entry) {
  auto* row = new KDR_ABEntryFolder(GetDatabase(), m_abView, GetListBox(), entry, true);
  AppendChild(row);
  return row;
}

KDR_ABEntryFolder* KDR_AddrBookFolder::AddEntryFolder(KDR_ABSubRec* entry) {
  auto* row = new KDR_ABEntryFolder(GetDatabase(), m_abView, GetListBox(), entry, true);
  const bool sorted = IsSorted();
  // Sorting is switched on for this one insertion, so that the row lands where Compare puts it
  // even in a folder filled unsorted. The folder's own setting is put back afterwards.
  SetSorted(true);
  AddChild(row);
  SetSorted(sorted);
  return row;
}

bool KDR_AddrBookFolder::IsWritableBook() const {
  KDR_AddrBookFrame* frame = GetABFrame();
  // Without a frame the book counts as read-only, so the changing commands are refused.
  return frame != nullptr && frame->IsWritable();
}

int KDR_AddrBookFolder::SharedAnswer(uint32_t action, bool writable) {
  switch (action) {
    case KDR_ACTION_PRINT:
    case KDR_ACTION_MARK:
    case KDR_ACTION_UNMARK:
      return 1;
    case KDR_ACTION_DELETE:
    case KDR_ACTION_COPY:
      return writable ? 1 : 0;
    // Callers take any answer of 0 or more as final. Delete in a read-only book gives 0 and is
    // refused at once, while open gives -1 and is decided by the row's own switch.
    default:
      return -1;
  }
}

void KDR_AddrBookFolder::NotifyIfSet(bool fromView) {
  // DeleteAll and BookmarkAll clear the flag on each row around its action, so that a bulk command
  // does not send one notice per row.
  if (!m_notify) return;
  KDR_SharedData* cache = GetDatabase() != nullptr ? GetDatabase()->GetSharedData() : nullptr;
  if (cache != nullptr) cache->NotifyChanges(fromView ? m_abView : nullptr, false);
}

int KDR_AddrBookFolder::Compare(const void* a, const void* b, uint32_t) {
  // The arguments point at array slots that hold KDR_Folder pointers. Each must be read as that
  // type first and then cast down, because the row class has a second base and its address need
  // not be the same.
  auto* x = static_cast<KDR_AddrBookFolder*>(*static_cast<KDR_Folder* const*>(a));
  auto* y = static_cast<KDR_AddrBookFolder*>(*static_cast<KDR_Folder* const*>(b));
  const uint32_t kx = x->GetKind(), ky = y->GetKind();
  if (kx == KDR_ABFOLDER_ENTRY && ky == KDR_ABFOLDER_ENTRY) {
    const VELAPI_ABEntryShort& ea = *static_cast<KDR_ABEntryFolder*>(x)->GetEntry()->GetRecordRef();
    const VELAPI_ABEntryShort& eb = *static_cast<KDR_ABEntryFolder*>(y)->GetEntry()->GetRecordRef();
    KDR_AddrBookFrame* frame = x->GetABFrame();
    int r = frame != nullptr ? frame->CompareAddrBookEntries(ea, eb) : 0;
    // Entries with equal sort keys, or rows without a frame, fall back on the entry id, which
    // gives different entries a fixed order.
    return r != 0 ? r : xABEntryIdCompare(&ea.xABEntryId, &eb.xABEntryId);
  }
  if (kx == KDR_ABFOLDER_GROUP && ky == KDR_ABFOLDER_GROUP) {
    const KDR_String& la = static_cast<KDR_ABGroupFolder*>(x)->GetLabel();
    const KDR_String& lb = static_cast<KDR_ABGroupFolder*>(y)->GetLabel();
    const bool oa = IsOtherLabel(la), ob = IsOtherLabel(lb);
    // Decided before the texts are compared: "Other" against "Z" gives 1 although strcmp would put
    // it first.
    if (oa != ob) return oa ? 1 : -1;
    int c = std::strcmp(la.GetBuffer(), lb.GetBuffer());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (kx == KDR_ABFOLDER_BLANK && ky != KDR_ABFOLDER_BLANK) return 1;
  if (ky == KDR_ABFOLDER_BLANK && kx != KDR_ABFOLDER_BLANK) return -1;
  // Two blank rows, or an entry row against a group folder, have no order between them.
  return 0;
}

// --- The blank row ----------------------------------------------------------------------------

uint32_t KDR_ABBlankFolder::DoAction(uint32_t action) {
  if (action == KDR_ACTION_OPEN && m_abView != nullptr) m_abView->OpenEntry(nullptr);
  return 0;
}

KDR_Folder* KDR_ABBlankFolder::Clone() {
  auto* copy = new KDR_ABBlankFolder(GetDatabase(), m_abView, GetListBox());
  copy->CopyFrom(*this);
  return copy;
}

// --- Entry rows -------------------------------------------------------------------------------

KDR_ABEntryFolder::KDR_ABEntryFolder(KDR_Database* database, KDR_AddrBookView* view,
                                     KDR_FolderListBox* listBox, KDR_ABSubRec* entry, bool format)
    : KDR_AddrBookFolder(database, view, listBox, true), m_entry(entry) {
  if (m_entry != nullptr) m_entry->AddRef();
  if (format) BuildRow();
}

KDR_ABEntryFolder::~KDR_ABEntryFolder() {
  if (m_entry != nullptr) m_entry->Release();
}

bool KDR_ABEntryFolder::CanDoAction(uint32_t action) {
  // A gone row holds only a copy of a deleted entry, so it refuses everything, even print and
  // mark. The group's bulk commands ask CanDoAction for each row and thereby skip it.
  if (m_gone) return false;
  const bool writable = IsWritableBook();
  const int shared = SharedAnswer(action, writable);
  if (shared >= 0) return shared != 0;
  switch (action) {
    case KDR_ACTION_OPEN:
      return true;
    case KDR_ACTION_BOOKMARK:
      return writable && !m_entry->IsBookmarked();
    case KDR_ACTION_UNBOOKMARK:
      return writable && m_entry->IsBookmarked();
    default:
      return false;
  }
}

uint32_t KDR_ABEntryFolder::DoAction(uint32_t action) {
  switch (action) {
    case KDR_ACTION_OPEN:
      if (m_abView != nullptr) m_abView->OpenEntry(m_entry);
      break;
    case KDR_ACTION_DELETE: {
      KDR_BusyScope busy;
      // A refusal leaves before anything is changed; without a view there is no question and the
      // deletion goes ahead.
      if (m_abView != nullptr && !m_abView->ConfirmDelete()) break;
      // The row is not taken out of the tree here. OnEntryChange asks for its removal when it gets
      // the flags value 2.
      DeleteEntry(GetDatabase(), m_entry->GetRecordRef()->xABEntryId);
      NotifyIfSet(false);
      break;
    }
    case KDR_ACTION_COPY: {
      // A selected parent folder copies its entries itself.
      KDR_Folder* parent = GetParent();
      if (parent != nullptr && !parent->IsRoot() && AsAB(parent)->IsMarked()) break;
      Duplicate();
      break;
    }
    case KDR_ACTION_MARK:
      m_marked = true;
      break;
    case KDR_ACTION_UNMARK:
      m_marked = false;
      break;
    case KDR_ACTION_BOOKMARK:
    case KDR_ACTION_UNBOOKMARK:
      Bookmark(action == KDR_ACTION_BOOKMARK);
      break;
    default:
      break;
  }
  return 0;
}

void KDR_ABEntryFolder::Duplicate() {
  KDR_BusyScope busy;
  CopyEntry(GetDatabase(), m_entry->GetRecordRef()->xABEntryId);
  NotifyIfSet(false);
}

void KDR_ABEntryFolder::Bookmark(bool on) {
  // When the view answers true it has dealt with the bookmark, and nothing is written or redrawn
  // here.
  if (m_abView != nullptr && m_abView->SetBookmark(m_entry, on)) return;
  WriteBookmark(GetDatabase(), m_entry->GetRecordRef()->xABEntryId, on);
  NotifyIfSet(true);
  // Comes after the write, since the icon is chosen from the cached entry that WriteBookmark has
  // had refreshed.
  BuildRow();
}

void KDR_ABEntryFolder::BuildRow() {
  ClearText();
  if (ResetIndent() != 0) KDR_Except::ServiceException("KDR_ABEntryFolder", 500, 0);
  AddIcon(m_entry != nullptr && m_entry->IsBookmarked() ? 23 : 24);
  KDR_FormatedText::AddText(" ", 0);
  KDR_AddrBookFrame* frame = GetABFrame();
  // Without a frame there are no columns to ask for, so the row ends with its icon and a space.
  if (frame == nullptr || m_entry == nullptr) return;
  const uint16_t columns = frame->GetColumnCount();
  for (uint16_t c = 0; c < columns; ++c) {
    // The indent goes between columns, not before the first: three columns make two calls, ahead
    // of columns 1 and 2. A failure raises code 100, and a failed reset above raises 500.
    if (c > 0 && Indent() != 0) KDR_Except::ServiceException("KDR_ABEntryFolder", 100, 0);
    KDR_String text;
    KDR_AdBookPrefs::GetColumnText(text, frame->GetColumnId(c), *m_entry->GetRecordRef());
    KDR_FormatedText::AddText(text.GetBuffer(), 6);
    KDR_FormatedText::AddText(" ", 0);
  }
}

bool KDR_ABEntryFolder::OnEntryChange(void* object, uint32_t flags, bool& remove) {
  auto* entry = static_cast<KDR_ABSubRec*>(object);
  remove = false;
  // Rows are matched by entry id and not by pointer, so a change that arrives in another object
  // for the same entry still finds its row.
  if (entry == nullptr ||
      xABEntryIdCompare(&entry->GetRecordRef()->xABEntryId,
                        &m_entry->GetRecordRef()->xABEntryId) != 0)
    return false;
  // Only the exact value 2 removes the row; 4, for example, updates it. Both count as handled.
  remove = flags == 2;
  if (!remove) UpdateRow();
  return true;
}

void KDR_ABEntryFolder::LetGoOfCachedEntry() {
  if (m_entry == nullptr) return;
  // The copy is made before the old entry is released, since that release may free the record it
  // is read from. The new reference is the one the destructor gives back.
  auto* copy = new KDR_ABSubRec(*m_entry->GetRecordRef());
  copy->AddRef();
  m_entry->Release();
  m_entry = copy;
  m_gone = true;
}

KDR_Folder* KDR_ABEntryFolder::Clone() {
  // Passes false so that the constructor builds no row text; the contents are left to CopyFrom.
  auto* copy = new KDR_ABEntryFolder(GetDatabase(), m_abView, GetListBox(), m_entry, false);
  copy->SetNotify(m_notify);
  copy->CopyFrom(*this);
  return copy;
}

// --- Group folders ----------------------------------------------------------------------------

KDR_ABGroupFolder::KDR_ABGroupFolder(KDR_Database* database, KDR_AddrBookView* view,
                                     KDR_FolderListBox* listBox, const KDR_ABGroupDef& group)
    : KDR_AddrBookFolder(database, view, listBox, false),
      m_filter(group.GetFilter()),
      m_label(group.GetLabel()),
      m_book() {
  KDR_AddrBookFrame* frame = GetABFrame();
  // The book is read once, here, and also given to the filter, so that MatchesEntry and the
  // selections work on the same book for the life of the folder.
  if (frame != nullptr) m_book = frame->GetAddressBookId();
  m_filter.SetAddressBookId(m_book);
  BuildRow();
}

KDR_ABGroupFolder::~KDR_ABGroupFolder() = default;

bool KDR_ABGroupFolder::FrameFilterEmpty() {
  KDR_AddrBookFrame* frame = GetABFrame();
  // A missing frame counts as an empty filter. The callers depend on this: they use GetABFrame()
  // without a test only after this has answered false.
  return frame == nullptr || frame->GetFilter().IsEmpty();
}

void KDR_ABGroupFolder::GetEntries(KDR_ABEntryMap** out) {
  if (FrameFilterEmpty())
    m_filter.GetEntries(out);
  else
    m_filter.GetEntries(GetABFrame()->GetFilter(), out);
}

std::vector<VELAPI_xFHId> KDR_ABGroupFolder::FilteredIds() {
  // Stays null if nothing is handed out, which then gives an empty list.
  KDR_ABEntryMap* entries = nullptr;
  GetEntries(&entries);
  std::vector<VELAPI_xFHId> ids;
  VELAPI_xFHId id;
  KDR_ABSubRec* entry = nullptr;
  if (entries != nullptr)
    for (bool more = entries->IterStart(id, entry); more; more = entries->IterContinue(id, entry))
      ids.push_back(entry->GetRecordRef()->xABEntryId);
  return ids;
}

bool KDR_ABGroupFolder::MatchesEntry(KDR_ABSubRec* entry) {
  if (entry == nullptr ||
      xAddressBookIdCompare(&entry->GetRecordRef()->xAddressBookId, &m_book) != 0)
    return false;
  return FrameFilterEmpty() ? m_filter.Matches(entry)
                            : m_filter.Matches(entry, GetABFrame()->GetFilter());
}

void KDR_ABGroupFolder::ApplyFilter() {
  // A closed folder has no rows to renew. An open one is closed and opened again so that CanExpand
  // selects under the new filter; if that fails, the folder stays closed.
  if (!IsExpanded()) return;
  Collapse();
  Expand();
  UpdateRow();
}

bool KDR_ABGroupFolder::CanExpand() {
  // Opened with the others under the window's filter: its share of the
  // filter's entries, selected once for them all.
  m_shared = false;
  m_share.clear();
  KDR_ABFilterShare* share = m_abView != nullptr ? m_abView->GetFilterShare() : nullptr;
  if (share != nullptr && !FrameFilterEmpty() && share->ShareOf(m_filter, m_share)) {
    // The rows will come from the share, so result sets the filter still holds are freed.
    m_filter.Invalidate();
    m_shared = true;
    return true;
  }
  // A selection that fails is reported here; the folder stays closed and
  // keeps its row.
  try {
    // Called for its effect and not its number: counting selects and keeps the result sets that
    // LoadChildren fetches.
    if (FrameFilterEmpty())
      m_filter.CountEntries();
    else
      m_filter.CountEntries(GetABFrame()->GetFilter());
  } catch (int kind) {
    // A service failure leaves its file, line and code in the static fields, and these are
    // reported. Any other kind is reported as internal error 7.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file != nullptr ? KDR_Except::s_file : kModule,
                  KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportInternalError(kModule, 7);
    return false;
  }
  return true;
}

void KDR_ABGroupFolder::LoadChildren() {
  KDR_ABEntryMap* results = nullptr;
  // Relies on CanExpand having run just before, which either left result sets in the filter or
  // filled m_share.
  if (!m_shared) m_filter.FetchHeldResults(&results);
  const bool sorted = IsSorted();
  // Off while the rows are appended, so that they keep the order in which they are read; the
  // former setting is restored after the loop.
  SetSorted(false);
  {
    KDR_BusyScope busy;
    VELAPI_xFHId id;
    KDR_ABSubRec* entry = nullptr;
    if (m_shared) {
      for (KDR_ABSubRec* shared : m_share) {
        KDR_ABEntryFolder* row = AppendEntryFolder(shared);
        // OnEntryChange sets m_pendingEntry before it opens the folder for a new entry. The row
        // made for it is remembered here so that it can be selected afterwards.
        if (shared == m_pendingEntry) m_pendingFolder = row;
      }
      m_shared = false;
      // The share holds plain pointers without references, so it is dropped as soon as the rows
      // have taken their own.
      m_share.clear();
    } else if (results != nullptr) {
      for (bool more = results->IterStart(id, entry); more;
           more = results->IterContinue(id, entry)) {
        KDR_ABEntryFolder* row = AppendEntryFolder(entry);
        if (entry == m_pendingEntry) m_pendingFolder = row;
      }
    }
  }
  SetSorted(sorted);
  KDR_SharedData* cache = GetDatabase() != nullptr ? GetDatabase()->GetSharedData() : nullptr;
  // Sent whatever m_notify says, with this view named as the originator.
  if (cache != nullptr) cache->NotifyChanges(m_abView, false);
}

// Unlike the root's version this sends no cache notice. Invalidating frees the held result sets
// and makes the next opening select again.
void KDR_ABGroupFolder::DeleteChildren() {
  RemoveChildren();
  m_filter.Invalidate();
}

// A closed folder has no rows to ask, so in a writable book it offers both bookmark commands; an
// open one offers a command only if some row can carry it out.
bool KDR_ABGroupFolder::CanDoAction(uint32_t action) {
  const bool writable = IsWritableBook();
  const int shared = SharedAnswer(action, writable);
  if (shared >= 0) return shared != 0;
  // The bookmark commands, like the bulk ones, follow the write right.
  if (action == KDR_ACTION_BOOKMARK || action == KDR_ACTION_UNBOOKMARK)
    return writable && (!IsExpanded() || AnyChildCanDo(action));
  return false;
}

uint32_t KDR_ABGroupFolder::DoAction(uint32_t action) {
  switch (action) {
    case KDR_ACTION_DELETE:
      DeleteAll();
      break;
    case KDR_ACTION_COPY:
      DuplicateAll(0);
      break;
    case KDR_ACTION_MARK:
      m_marked = true;
      break;
    case KDR_ACTION_UNMARK:
      m_marked = false;
      break;
    case KDR_ACTION_BOOKMARK:
    case KDR_ACTION_UNBOOKMARK:
      BookmarkAll(action == KDR_ACTION_BOOKMARK);
      break;
    default:
      break;
  }
  return 0;
}

void KDR_ABGroupFolder::BuildRow() {
  ClearText();
  AddIcon(3);
  AddStyledText(0, " ", 0);
  AddStyledText(2, m_label.GetBuffer(), 0);
}

uint32_t KDR_ABGroupFolder::GetEntryCount() {
  if (IsExpanded()) return GetChildCount();
  // This can run a selection, and the result sets then stay held in the filter.
  return FrameFilterEmpty() ? m_filter.CountEntries()
                            : m_filter.CountEntries(GetABFrame()->GetFilter());
}

uint32_t KDR_ABGroupFolder::DuplicateAll(uint32_t limit) {
  if (!IsWritableBook()) return 0;
  KDR_BusyScope busy;
  uint32_t made = 0;
  if (IsExpanded()) {
    // The copies' rows arrive through the cache's notice; the children
    // walked are the ones there before.
    std::vector<VELAPI_xFHId> ids;
    for (KDR_Folder* c = GetFirstChild(); c != nullptr; c = c->GetNextSibling())
      if (c->CanDoAction(KDR_ACTION_COPY))
        ids.push_back(static_cast<KDR_ABEntryFolder*>(c)->GetEntry()->GetRecordRef()->xABEntryId);
    for (const VELAPI_xFHId& id : ids) {
      // With a limit of 2 and five ids, the passes with made 0 and 1 copy and the third stops; a
      // limit of 0 copies all five.
      if (limit != 0 && made >= limit) break;
      CopyEntry(GetDatabase(), id);
      ++made;
    }
    NotifyIfSet(false);
    return made;
  }
  for (const VELAPI_xFHId& e : FilteredIds()) {
    if (limit != 0 && made >= limit) break;
    CopyEntry(GetDatabase(), e);
    ++made;
  }
  // Result sets held from before the copies would leave them out, so the next count or opening
  // must select again.
  m_filter.Invalidate();
  return made;
}

void KDR_ABGroupFolder::DeleteAll() {
  if (!IsWritableBook()) return;
  KDR_BusyScope busy;
  if (IsExpanded()) {
    KDR_Folder* c = GetFirstChild();
    while (c != nullptr) {
      // Read before the action, since the deletion may take this row out of the list.
      KDR_Folder* next = c->GetNextSibling();
      if (c->CanDoAction(KDR_ACTION_DELETE)) {
        AsAB(c)->SetNotify(false);
        // Goes through the row's own action, so the view's ConfirmDelete is asked for each row and
        // a refused row is left alone.
        c->DoAction(KDR_ACTION_DELETE);
        AsAB(c)->SetNotify(true);
      }
      c = next;
    }
  } else {
    for (const VELAPI_xFHId& e : FilteredIds()) DeleteEntry(GetDatabase(), e);
  }
  m_filter.Invalidate();
}

void KDR_ABGroupFolder::BookmarkAll(bool on) {
  if (!IsWritableBook()) return;
  const uint32_t action = on ? KDR_ACTION_BOOKMARK : KDR_ACTION_UNBOOKMARK;
  if (IsExpanded()) {
    for (KDR_Folder* c = GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      // Passes over rows that already have the wanted state, so an open folder writes only the
      // entries that change.
      if (!c->CanDoAction(action)) continue;
      AsAB(c)->SetNotify(false);
      c->DoAction(action);
      AsAB(c)->SetNotify(true);
    }
  } else {
    // A closed folder writes every selected entry. Where the bit already has the wanted value the
    // record keeps it: 1 | 1 is still 1.
    for (const VELAPI_xFHId& e : FilteredIds()) WriteBookmark(GetDatabase(), e, on);
  }
  m_filter.Invalidate();
}

void KDR_ABGroupFolder::GetGroupEntries(Entries& entries) {
  KDR_ABEntryMap map;
  // Passes false so that collecting for print does not invalidate the filter of a closed folder.
  CollectEntries(map, false);
  VELAPI_xFHId id;
  KDR_ABSubRec* entry = nullptr;
  for (bool more = map.IterStart(id, entry); more; more = map.IterContinue(id, entry))
    entries[std::make_tuple(id.node, id.number, id.third)] = entry;
}

void KDR_ABGroupFolder::CollectEntries(KDR_ABEntryMap& map, bool invalidate) {
  map.DeleteAll();
  KDR_ABEntryMap* entries = nullptr;
  GetEntries(&entries);
  VELAPI_xFHId id;
  KDR_ABSubRec* entry = nullptr;
  if (entries != nullptr)
    for (bool more = entries->IterStart(id, entry); more; more = entries->IterContinue(id, entry))
      map.Add(id, entry);
  KDR_AddrBookFrame* frame = GetABFrame();
  if (frame != nullptr) frame->SortAddrBookEntries(map);
  if (invalidate && !IsExpanded()) m_filter.Invalidate();
}

bool KDR_ABGroupFolder::OnEntryChange(void* object, uint32_t flags, bool& remove) {
  auto* entry = static_cast<KDR_ABSubRec*>(object);
  remove = false;
  bool handled = false;
  // With bit 1 set the present rows are not searched, and the entry is only considered for a new
  // row below.
  if ((flags & 1) == 0) {
    for (KDR_Folder* c = GetFirstChild(); c != nullptr; c = c->GetNextSibling()) {
      bool drop = false;
      if (!c->ApplyChange(object, flags, drop)) continue;
      handled = true;
      // Asked against the entry as it is now, so a change that moves it to another letter is
      // noticed here.
      const bool belongs = MatchesEntry(entry);
      if (!drop) {
        // Has to be read before the row is deleted. The row is made anew, not updated, so that it
        // moves to the place its changed sort keys give it.
        const bool wasMarked = AsAB(c)->IsMarked();
        c->Delete(true);
        if (belongs) {
          KDR_ABEntryFolder* row = AddEntryFolder(entry);
          if (wasMarked && GetListBox() != nullptr) GetListBox()->SelectFolder(true, row, true);
        } else {
          m_filter.Invalidate();
        }
        // The row just handled has been deleted, so the loop must not step on from it.
        break;
      }
      c->Delete(true);
      m_filter.Invalidate();
      if (belongs) break;
      break;
    }
  }
  // Bit 4 lets a changed entry move between groups. If its name goes from A to B, folder A finds
  // its row, no longer matches and drops it, while an open folder B has no such row, matches and
  // adds one. A closed B does nothing for bit 4.
  if (!handled && ((flags & 1) != 0 || ((flags & 4) != 0 && IsExpanded())) &&
      MatchesEntry(entry)) {
    if (!IsExpanded()) {
      if ((flags & 1) != 0 && m_abView != nullptr && m_abView->IsCreatingEntry()) {
        // Must be set before Expand, which loads the rows and looks for this entry among them. If
        // the opening is refused, m_pendingFolder stays null and nothing is selected.
        m_pendingEntry = entry;
        Expand();
        m_pendingEntry = nullptr;
        if (m_pendingFolder != nullptr) {
          if (GetListBox() != nullptr) GetListBox()->SelectFolder(true, m_pendingFolder, true);
          m_abView->MarkNewEntryShown();
        }
        m_pendingFolder = nullptr;
      }
    } else {
      KDR_ABEntryFolder* row = AddEntryFolder(entry);
      if (m_abView != nullptr && m_abView->IsCreatingEntry()) {
        if (GetListBox() != nullptr) GetListBox()->SelectFolder(true, row, true);
        m_abView->MarkNewEntryShown();
      }
      // The result sets held by the filter were selected without this entry.
      m_filter.Invalidate();
    }
  }
  // A group folder never asks to be removed, even when its last row has gone.
  remove = false;
  return handled;
}

KDR_Folder* KDR_ABGroupFolder::Clone() {
  // The copied filter holds no result sets of its own, so the clone and this folder never free the
  // same ones.
  KDR_ABGroupDef def(m_filter, m_label);
  auto* copy = new KDR_ABGroupFolder(GetDatabase(), m_abView, GetListBox(), def);
  copy->CopyFrom(*this);
  return copy;
}
