/*
 * Implements the nodes of a folder tree, each owning its children and keeping their rows in a list
 * box in step with the links. Expanding loads the children, sorts them if there is a compare
 * function and gives them rows; collapsing deletes them, so the next expansion loads afresh. With
 * a compare function set, children added while m_sorted is false are linked without rows, which
 * SortChildren then inserts in order. Rows are looked up by folder, so they must go before the
 * folder is freed. Failing text and cache calls become ServiceExceptions; inconsistent tree or row
 * states are reported as internal errors.
 */
#include "lists/KDR_Folder.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lists/KDR_FolderListBox.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "data/KDR_DragObject.h"
#include "views/core/KDR_DataView.h"

namespace {

const char kFile[] = "KDR_Folder";

// Numbers are unique within the process and start at 1; the atomic counter keeps two threads from
// drawing the same one.
uint64_t NextSerial() {
  static std::atomic<uint64_t> made{0};
  return ++made;
}

}  // namespace

// A null database leaves m_cache null, which turns NotifyCache into a no-op. A null compare keeps
// children in the order they are added and lets their rows appear at once.
KDR_Folder::KDR_Folder(bool leaf, KDR_Database* database, KDR_DataView* view,
                       KDR_FolderListBox* listBox, KDR_FolderCompare compare)
    : m_database(database),
      m_cache(database != nullptr ? database->GetSharedData() : nullptr),
      m_view(view),
      m_listBox(listBox),
      m_expandable(!leaf),
      m_compare(compare),
      m_serial(NextSerial()) {
  static const char* const kSamples[8] = {"HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH",
                                          "HHHHHHHH", "HHHHHHHH", "HHHHHHHH", "HHHHHHHH"};
  const uint32_t code = SetColumns(kSamples);
  if (code != 0) KDR_Except::ServiceException(kFile, 10, code);
}

KDR_Folder::~KDR_Folder() {
  // Children still attached go first, with their rows, so that no row or
  // link is left pointing at freed nodes.
  while (m_firstChild != nullptr) m_firstChild->Delete(true);
  Unlink();
}

void KDR_Folder::Unlink() {
  if (m_parent != nullptr) {
    KDR_Folder* parent = m_parent;
    --parent->m_childCount;
    if (parent->m_firstChild == this) parent->m_firstChild = m_next;
    if (parent->m_lastChild == this) parent->m_lastChild = m_prev;
    // Stepping the cursor back lets a walk survive deletion of its current child: with A, B, C and
    // the cursor on B, removing B puts it on A, and GetNextChild returns C. Removing A leaves it
    // null, from which GetNextChild starts at the new first child, B.
    if (parent->m_cursor == this) parent->m_cursor = m_prev;
  }
  if (m_prev != nullptr) m_prev->m_next = m_next;
  if (m_next != nullptr) m_next->m_prev = m_prev;
  m_parent = m_prev = m_next = nullptr;
}

// Descendants are deselected before the folder itself. The descent ends at stop, which is
// deselected while the folders below it keep their selection.
void KDR_Folder::DeselectTree(KDR_Folder* stop) {
  if (stop != this) {
    for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next)
      child->DeselectTree(stop);
  }
  if (m_listBox != nullptr) m_listBox->SelectFolder(false, this, true);
}

uint32_t KDR_Folder::DoActionIfAllowed(uint32_t action) {
  return CanDoAction(action) ? DoAction(action) : 0;
}

bool KDR_Folder::CanDoAction(uint32_t action) {
  (void)action;
  return false;
}

bool KDR_Folder::AllChildrenCanDo(uint32_t action) {
  // An empty folder answers false, where the loop alone would answer true.
  if (m_firstChild == nullptr) return false;
  for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next)
    if (!child->CanDoAction(action)) return false;
  return true;
}

bool KDR_Folder::AnyChildCanDo(uint32_t action) {
  for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next)
    if (child->CanDoAction(action)) return true;
  return false;
}

bool KDR_Folder::CanExpand() { return m_expandable; }

KDR_DragObject KDR_Folder::GetDragObject() {
  ReportInternalError(kFile, 700);
  return KDR_DragObject();
}

void KDR_Folder::SpareOperation() { ReportInternalError(kFile, 750); }

uint32_t KDR_Folder::DoAction(uint32_t action) {
  (void)action;
  return 0;
}

bool KDR_Folder::OnEventChange(void* object, uint32_t flags, bool& remove) {
  (void)object, (void)flags;
  remove = false;
  return false;
}

bool KDR_Folder::OnTaskChange(void* object, uint32_t flags, bool& remove) {
  (void)object, (void)flags;
  remove = false;
  return false;
}

bool KDR_Folder::OnEntryChange(void* object, uint32_t flags, bool& remove) {
  (void)object, (void)flags;
  remove = false;
  return false;
}

// The label goes into the exception to tell which caller failed: 1 for Delete, 600 for
// DeleteChildren.
void KDR_Folder::NotifyCache(int label) {
  if (m_cache == nullptr) return;
  const uint32_t code = m_cache->NotifyChanges(m_view, false);
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
}

// Expects a target without children, since m_firstChild and m_lastChild are not reset. m_sorted
// stays false until the clones are appended, so they keep the source's order, and with a compare
// function they get no rows here.
void KDR_Folder::CopyFrom(KDR_Folder& other) {
  m_next = m_prev = m_parent = nullptr;
  m_childCount = 0;
  m_sorted = false;
  m_compare = other.m_compare;
  m_expandable = other.m_expandable;
  m_expanded = other.m_expanded;
  KDR_FormatedText::operator=(other);
  for (KDR_Folder* child = other.m_firstChild; child != nullptr; child = child->m_next)
    AppendChild(child->Clone());
  m_sorted = other.m_sorted;
}

// Each child unlinks itself in its destructor, which moves m_firstChild on and ends the loop. Pass
// removeRow as false when the rows are already gone. The folder frees itself, so it must have been
// made with new and must not be touched afterwards.
void KDR_Folder::Delete(bool removeRow) {
  const bool hadChildren = m_firstChild != nullptr;
  while (m_firstChild != nullptr) m_firstChild->Delete(removeRow);
  if (IsRoot() && hadChildren) NotifyCache(1);
  uint32_t row;
  if (removeRow && m_listBox != nullptr && m_listBox->FindRow(this, row)) m_listBox->DeleteRow(row);
  delete this;
}

void KDR_Folder::InsertRowFor(KDR_Folder* node, uint32_t row) {
  if (m_listBox != nullptr) m_listBox->InsertRow(row, node);
}

void KDR_Folder::LinkFirst(KDR_Folder* child) {
  child->m_parent = this;
  child->m_prev = nullptr;
  child->m_next = m_firstChild;
  if (m_firstChild != nullptr) m_firstChild->m_prev = child;
  m_firstChild = child;
  if (m_lastChild == nullptr) m_lastChild = child;
  ++m_childCount;
}

// In a sorted folder the child goes before the first sibling that does not compare less, so ahead
// of its equals: adding 20 to 10, 20, 30 stops at the existing 20. Otherwise it becomes the first
// child. The compare function receives the addresses of the pointers, as with qsort.
void KDR_Folder::AddChild(KDR_Folder* child) {
  if (m_sorted && m_compare != nullptr && m_firstChild != nullptr) {
    KDR_Folder* follower = m_firstChild;
    while (follower != nullptr && m_compare(&follower, &child, sizeof(KDR_Folder*)) < 0)
      follower = follower->m_next;
    if (follower == nullptr) {
      // This cannot loop, because AppendChild calls back into AddChild only for an empty folder.
      AppendChild(child);
      return;
    }
    if (follower != m_firstChild) {
      child->m_parent = this;
      child->m_next = follower;
      child->m_prev = follower->m_prev;
      follower->m_prev->m_next = child;
      follower->m_prev = child;
      ++m_childCount;
      uint32_t row;
      if (m_listBox == nullptr || !m_listBox->FindRow(follower, row)) {
        ReportInternalError(kFile, 58);
        return;
      }
      InsertRowFor(child, row);
      return;
    }
  }
  KDR_Folder* follower = m_firstChild;
  LinkFirst(child);
  // The order is not settled yet, so the row is left to SortChildren.
  if (m_compare != nullptr && !m_sorted) return;
  if (m_listBox == nullptr) return;
  uint32_t row;
  // The new row takes the place of the old first child's row, or comes right below this folder if
  // there was none: a folder at row 4 gets its first child at row 5.
  if (m_listBox->GetRowCount() == 0)
    InsertRowFor(child, 0);
  else if (follower != nullptr && m_listBox->FindRow(follower, row))
    InsertRowFor(child, row);
  else if (m_listBox->FindRow(this, row))
    InsertRowFor(child, row + 1);
  else
    ReportInternalError(kFile, 60);
}

void KDR_Folder::AppendChild(KDR_Folder* child) {
  if (m_firstChild == nullptr) {
    AddChild(child);
    return;
  }
  // This must be read before linking, or it would find the new child itself. The row belongs after
  // the whole subtree of the last sibling: if that sibling is at row 5 with descendants at 6 and
  // 7, the child goes to row 8.
  KDR_Folder* last = GetLastDescendant();
  child->m_parent = this;
  child->m_prev = m_lastChild;
  child->m_next = nullptr;
  m_lastChild->m_next = child;
  m_lastChild = child;
  ++m_childCount;
  if (m_compare != nullptr && !m_sorted) return;
  if (m_listBox == nullptr) return;
  uint32_t row;
  if (m_listBox->GetRowCount() == 0)
    InsertRowFor(child, 0);
  else if (m_listBox->FindRow(last, row))
    InsertRowFor(child, row + 1);
  else
    ReportInternalError(kFile, 70);
}

// Removes rows only; the folders stay linked. The caller must have checked that there is a list
// box.
void KDR_Folder::DeleteDescendantRows() {
  for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next) {
    uint32_t row;
    if (m_listBox->FindRow(child, row)) m_listBox->DeleteRow(row);
    child->DeleteDescendantRows();
  }
}

// Takes the old rows out, relinks the children in order and inserts new rows. Without a compare
// function the order stays, but the rows are still rebuilt.
void KDR_Folder::SortChildren() {
  m_sorted = false;
  uint32_t row;
  if (m_listBox != nullptr && m_firstChild != nullptr && m_listBox->FindRow(m_firstChild, row))
    DeleteDescendantRows();
  std::vector<KDR_Folder*> children;
  children.reserve(m_childCount);
  for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next)
    children.push_back(child);
  if (m_compare != nullptr) {
    const KDR_FolderCompare compare = m_compare;
    // A stable sort keeps children that compare equal in their present order.
    std::stable_sort(children.begin(), children.end(), [compare](KDR_Folder* a, KDR_Folder* b) {
      return compare(&a, &b, sizeof(KDR_Folder*)) < 0;
    });
  }
  KDR_Folder* prev = nullptr;
  for (KDR_Folder* child : children) {
    child->m_prev = prev;
    child->m_next = nullptr;
    if (prev != nullptr) prev->m_next = child;
    prev = child;
  }
  m_firstChild = children.empty() ? nullptr : children.front();
  m_lastChild = prev;
  m_cursor = nullptr;
  if (m_listBox != nullptr) {
    // A folder without a row of its own starts its children at row 0.
    uint32_t next = 0;
    if (m_listBox->FindRow(this, row)) next = row + 1;
    for (KDR_Folder* child : children) InsertRowFor(child, next++);
  }
  // Grandchildren get their rows back here, once their parents have theirs. With this folder at
  // row 3 and children at 4 and 5, two grandchildren under the first take 5 and 6 and push the
  // second child to 7.
  for (KDR_Folder* child : children)
    if (child->HasChildren()) child->SortChildren();
  m_sorted = true;
}

void KDR_Folder::Expand() {
  if (!m_expandable || m_expanded) {
    ReportInternalError(kFile, 100);
    return;
  }
  if (!CanExpand()) {
    OnExpandRefused();
    return;
  }
  if (m_listBox != nullptr) m_listBox->BeginExpand(this);
  // If loading throws, m_expanded is still false and EndExpand is not reached.
  LoadChildren();
  if (m_compare != nullptr) SortChildren();
  m_expanded = true;
  if (m_listBox != nullptr) m_listBox->EndExpand(this);
}

void KDR_Folder::Collapse() {
  if (!m_expandable || !m_expanded) {
    ReportInternalError(kFile, 200);
    return;
  }
  if (m_listBox != nullptr) m_listBox->BeginCollapse(this);
  DeleteChildren();
  // Cleared so that the next load links children without rows until they are sorted.
  m_sorted = false;
  m_expanded = false;
  if (m_listBox != nullptr) m_listBox->EndCollapse(this);
}

// The folder's own selection does not count. The array from GetSelectedFolders belongs to the
// caller and may hold null entries.
bool KDR_Folder::HasSelectedDescendant() {
  uint32_t count = 0;
  KDR_Folder** selected = m_listBox != nullptr ? m_listBox->GetSelectedFolders(count) : nullptr;
  bool found = false;
  for (uint32_t i = 0; selected != nullptr && i < count && !found; ++i)
    found = selected[i] != nullptr && selected[i]->IsDescendantOf(this);
  delete[] selected;
  return found;
}

void KDR_Folder::DeleteChildren() {
  RemoveChildren();
  NotifyCache(600);
}

void KDR_Folder::RemoveChildren() {
  // The rows under this folder are one block, from the first child's to
  // the last descendant's: taken out at once rather than each looked up
  // and removed in turn. Children without rows, or a selected row among
  // them (whose removal tells the list's listeners), go one by one.
  uint32_t first = 0, last = 0;
  if (m_listBox != nullptr && m_firstChild != nullptr && !HasSelectedDescendant() &&
      m_listBox->FindRow(m_firstChild, first) && m_listBox->FindRow(GetLastDescendant(), last) &&
      last >= first) {
    // Both ends are included, so a first child at row 4 and a last descendant at row 9 remove six
    // rows. The folders are then deleted without row lookups.
    m_listBox->DeleteRows(first, last);
    while (m_firstChild != nullptr) m_firstChild->Delete(false);
  } else {
    while (m_firstChild != nullptr) m_firstChild->Delete(true);
  }
}

// The text is rebuilt before the list box redraws from it. A folder without a row is reported as
// an error.
void KDR_Folder::UpdateRow() {
  BuildRow();
  uint32_t row;
  if (m_listBox == nullptr || !m_listBox->FindRow(this, row)) {
    ReportInternalError(kFile, 500);
    return;
  }
  m_listBox->RefreshRow(row);
}

void KDR_Folder::UpdateSubtreeRows() {
  if (!IsRoot()) UpdateRow();
  for (KDR_Folder* child = m_firstChild; child != nullptr; child = child->m_next)
    child->UpdateSubtreeRows();
}

KDR_Folder* KDR_Folder::GetFirstChild() {
  m_cursor = m_firstChild;
  return m_cursor;
}

// The cursor lives in the folder, so two walks over the same children disturb each other. After
// the null that ends a walk, another call starts again at the first child.
KDR_Folder* KDR_Folder::GetNextChild() {
  m_cursor = m_cursor != nullptr ? m_cursor->m_next : m_firstChild;
  return m_cursor;
}

// Returns the folder itself if it has no children.
KDR_Folder* KDR_Folder::GetLastDescendant() {
  KDR_Folder* node = this;
  while (node->m_lastChild != nullptr) node = node->m_lastChild;
  return node;
}

bool KDR_Folder::IsDescendantOf(const KDR_Folder* node) const {
  for (const KDR_Folder* p = m_parent; p != nullptr; p = p->m_parent)
    if (p == node) return true;
  return false;
}

// The root has depth 0, its children 1.
uint32_t KDR_Folder::GetDepth() const {
  uint32_t depth = 0;
  for (const KDR_Folder* p = m_parent; p != nullptr; p = p->m_parent) ++depth;
  return depth;
}

void KDR_Folder::ClearText() {
  const uint32_t code = Clear();
  if (code != 0) KDR_Except::ServiceException(kFile, 1800, code);
}

void KDR_Folder::AddText(const char* text, uint8_t style, uint16_t flags) {
  const uint32_t code = AddStyledText(style, text, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1600, code);
}

void KDR_Folder::AddMessage(uint16_t messageId, uint8_t style, uint16_t flags) {
  KDR_String text;
  text.LoadString(messageId);
  const uint32_t code = AddStyledString(style, text, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1500, code);
}

void KDR_Folder::AddItemName(const VELAPI_xItemId& id, uint8_t style, uint16_t flags) {
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(id, m_database, name);
  const uint32_t code = AddStyledString(style, name, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1000, code);
}

// Label 1200 marks a failed time conversion and 1300 a failure to add the text; AddShortDate uses
// the same two.
void KDR_Folder::AddLongDate(uint32_t time, uint8_t style, uint16_t flags) {
  BK_DATE date;
  uint32_t code = KDR_DateAndTime::UtcToLocalDate(time, date);
  if (code != 0) KDR_Except::ServiceException(kFile, 1200, code);
  KDR_String text;
  KDR_GenPrefsDlog::FormatLongDate(date, text);
  code = AddStyledString(style, text, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1300, code);
}

void KDR_Folder::AddShortDate(uint32_t time, uint8_t style, uint16_t flags) {
  BK_DATE date;
  uint32_t code = KDR_DateAndTime::UtcToLocalDate(time, date);
  if (code != 0) KDR_Except::ServiceException(kFile, 1200, code);
  KDR_String text;
  KDR_GenPrefsDlog::FormatShortDate(date, text);
  code = AddStyledString(style, text, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1300, code);
}

void KDR_Folder::AddTimeRange(uint32_t start, uint32_t end, uint8_t style, uint16_t flags) {
  KDR_String text;
  KDR_GenPrefsDlog::FormatTimeRange(KDR_DateAndTime::UtcToLocal(start),
                                    KDR_DateAndTime::UtcToLocal(end), text);
  const uint32_t code = AddStyledString(style, text, flags);
  if (code != 0) KDR_Except::ServiceException(kFile, 1400, code);
}

void KDR_Folder::AddIcon(uint32_t iconKind) {
  // The qualifier is needed, as the plain name would mean this method.
  const uint32_t code = KDR_FormatedText::AddIcon(iconKind);
  if (code != 0) KDR_Except::ServiceException(kFile, 1700, code);
}
