/*
 * Shows folder objects as rows of an Xt grid widget, as an indented tree or a flat list, each
 * inserted row keeping its folder's pointer as row user data. InitGrid needs m_grid to be set and
 * hooks up the callbacks, which turn a row into its folder and pass the gesture on to it. The
 * texts and icons of a row come from the folder's words, whose level names the column; column 0 is
 * painted in OnCellDraw, while the other columns store a string in the grid. Selection changes end
 * in UpdateSelectionState, which renews the cached folders and the data words before it
 * broadcasts.
 */
#include "lists/CFolderListBox.h"

#include <X11/IntrinsicP.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/KDR_Except.h"
#include "platform/grid/XmLGrid.h"
#include "platform/grid/XmLTree.h"
#include "ui/CApplicationBase.h"
#include "ui/CColorTable.h"
#include "ui/CIconTable.h"

namespace {

const char kFile[] = "CFolderListBox";
// Stands in at column 0 when the folder's words give no icon and NeedsDefaultIcon agrees; the same
// id as CFolderIconId gives for kind 24.
const uint16_t kDefaultIcon = 1153;

// The remembered press of the blank-area double click, shared by all
// folder list boxes.
struct Press {
  // Zero means that no press is remembered, so the next one on the blank area can only be a first
  // click.
  Time time = 0;
  int x = 0;
  int y = 0;
} s_press;

// Answers pixel 0 when there is no application or no colour table yet.
Pixel Color(int number) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CColorTable* table = app != nullptr ? app->GetColorTable() : nullptr;
  return table != nullptr ? table->GetColorByNumber(number) : 0;
}

// Callers that set a property of the row itself, such as its user data or expanded flag, leave the
// column at the default.
xml::CellSelector ContentRow(int row, int column = -2) {
  xml::CellSelector s;
  s.rowType = xml::Content;
  s.row = row;
  s.column = column;
  return s;
}

// Event positions count from the widget's outer edge, so the hit tests subtract this frame to
// reach the cells. The variables must be of type Dimension, because Xt writes a value of exactly
// that size through the pointers.
int Frame(Widget w) {
  Dimension shadow = 0, highlight = 0;
  XtVaGetValues(w, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, nullptr);
  return shadow + highlight;
}

}  // namespace

// Maps the value of an icon word to an icon id by position: kind 4 gives 1061, kind 13 gives 1047.
// Zero means no icon, both for kinds outside 4 to 24 and for the gaps at 15 and 16.
uint16_t CFolderIconId(uint32_t kind) {
  static const uint16_t kIds[] = {1061, 1062, 1063, 1060, 1042, 1094, 1095, 1045, 1046, 1047,
                                  1055, 0,    0,    1059, 1070, 1068, 1044, 1043, 1048, 2136,
                                  1153};
  // The lower bound has to be tested before the subtraction, which would wrap for an unsigned kind
  // below 4.
  if (kind < 4 || kind > 24) return 0;
  return kIds[kind - 4];
}

// Mode 1 makes a flat list: with a level spacing of 0 each depth has the same text offset. Either
// heading flag suppresses the heading row, but only the first one clears m_headingAllowed.
CFolderListBox::CFolderListBox(int mode, bool noHeadingA, bool noHeadingB, bool bordered)
    : m_heading(!noHeadingA && !noHeadingB), m_headingAllowed(!noHeadingA), m_bordered(bordered) {
  m_treeMode = mode != 1;
  m_levelSpacing = mode == 1 ? 0 : 11;
  CApplicationBase* app = CApplicationBase::GetApplication();
  m_iconTable = app != nullptr ? app->GetIconTable() : nullptr;
}

CFolderListBox::~CFolderListBox() {
  StopBroadcasting();
  // A tree already destroyed with its window is not touched again; one
  // that lives on a little (its destruction waits for the event being
  // handled) no longer calls into this list box.
  if (m_grid != nullptr) {
    // Has to come before XtDestroyWidget, or the destroy callback could later run with a pointer
    // to a list box that is gone.
    RemoveGridCallbacks();
    if (!m_grid->core.being_destroyed) XtDestroyWidget(m_grid);
    m_grid = nullptr;
  }
  // The GC is made only when a bordered list first draws column 0, so it may be null. It is freed
  // through the saved display because the grid may have gone already.
  if (m_lineGC != nullptr) XFreeGC(m_display, m_lineGC);
  // Only the array belongs to the list box; the folders in it are not deleted.
  delete[] m_selected;
}

// Mirrors the registrations at the end of InitGrid. Xt removes an entry only when function and
// client data both match, so a callback added there needs its counterpart here.
void CFolderListBox::RemoveGridCallbacks() {
  XtRemoveCallback(m_grid, XmNdestroyCallback, OnGridDestroyed, this);
  XtRemoveCallback(m_grid, xml::res::expandCallback, OnExpand, this);
  XtRemoveCallback(m_grid, xml::res::collapseCallback, OnCollapse, this);
  XtRemoveCallback(m_grid, xml::res::selectCallback, OnSelect, this);
  XtRemoveCallback(m_grid, xml::res::deselectCallback, OnSelect, this);
  XtRemoveCallback(m_grid, xml::res::activateCallback, OnActivateCallback, this);
  XtRemoveCallback(m_grid, xml::res::cellDrawCallback, OnCellDraw, this);
  XtRemoveEventHandler(m_grid, StructureNotifyMask, False, OnStructure, this);
  XtRemoveEventHandler(m_grid, ButtonPressMask | ButtonReleaseMask, False, OnButton, this);
  // This also runs while the grid is being destroyed, when its scroll bar may be on the way out
  // too.
  if (m_scrollBar != nullptr && !m_scrollBar->core.being_destroyed)
    XtRemoveEventHandler(m_scrollBar, StructureNotifyMask, False, OnStructure, this);
}

// Clearing m_grid makes FindRow, GetRowFolder, GetRowCount and the selection queries that test it
// give their empty answers from now on.
void CFolderListBox::OnGridDestroyed(Widget, XtPointer client, XtPointer) {
  CFolderListBox* self = static_cast<CFolderListBox*>(client);
  self->RemoveGridCallbacks();
  self->m_grid = nullptr;
  self->m_scrollBar = nullptr;
}

// Run once for a new grid: it reads the grid's parts, sets colours and default cell looks, and
// registers the callbacks last.
void CFolderListBox::InitGrid() {
  Widget text = nullptr;
  XtVaGetValues(m_grid, xml::res::textWidget, &text, xml::res::verticalScrollBar, &m_scrollBar,
                nullptr);
  // Read into a Dimension first, since that is the size Xt stores; m_scrollBarWidth then takes the
  // value, or 0 without a scroll bar.
  Dimension width = 0;
  if (m_scrollBar != nullptr) XtVaGetValues(m_scrollBar, XmNwidth, &width, nullptr);
  m_scrollBarWidth = width;
  m_display = XtDisplay(text != nullptr ? text : m_grid);
  if (m_heading) XmLGridAddRows(m_grid, xml::Heading, 0, 1);
  xml::CellSelector column0;
  column0.defaults = true;
  column0.column = 0;
  xml::CellValues align;
  align.set = xml::CellValues::kAlignment;
  align.alignment = xml::AlignmentLeft;
  xml::GridSetCells(m_grid, column0, align);
  XtVaSetValues(m_grid, xml::res::selectBackground, Color(4), xml::res::selectForeground,
                Color(14), xml::res::blankBackground, Color(14), xml::res::horizontalSizePolicy, 0,
                xml::res::highlightRowMode, True, XmNuserData, this, xml::res::levelSpacing,
                static_cast<int>(m_levelSpacing), nullptr);
  xml::CellSelector defaults;
  defaults.defaults = true;
  xml::CellValues look;
  look.set = xml::CellValues::kBackground | xml::CellValues::kForeground |
             xml::CellValues::kLeftBorderType | xml::CellValues::kRightBorderType |
             xml::CellValues::kTopBorderType | xml::CellValues::kBottomBorderType;
  look.background = Color(14);
  look.foreground = Color(4);
  // Bordered lists draw lines at the left and bottom of the cells in columns 0 to 2; OnCellDraw
  // adds the bottom line of column 0 itself.
  if (m_bordered) {
    defaults.rangeStart = 0;
    defaults.rangeEnd = 2;
    look.set |= xml::CellValues::kLeftBorderColor | xml::CellValues::kBottomBorderColor;
    look.borderType[0] = xml::BorderLine;  // left
    look.borderType[3] = xml::BorderLine;  // bottom
    look.borderColor[0] = look.borderColor[3] = Color(1);
  }
  xml::GridSetCells(m_grid, defaults, look);
  XtAddCallback(m_grid, XmNdestroyCallback, OnGridDestroyed, this);
  XtAddCallback(m_grid, xml::res::expandCallback, OnExpand, this);
  XtAddCallback(m_grid, xml::res::collapseCallback, OnCollapse, this);
  XtAddCallback(m_grid, xml::res::selectCallback, OnSelect, this);
  XtAddCallback(m_grid, xml::res::deselectCallback, OnSelect, this);
  XtAddCallback(m_grid, xml::res::activateCallback, OnActivateCallback, this);
  XtAddCallback(m_grid, xml::res::cellDrawCallback, OnCellDraw, this);
  XtAddEventHandler(m_grid, StructureNotifyMask, False, OnStructure, this);
  // The scroll bar is watched as well, because its appearing or vanishing changes the width left
  // for the columns.
  if (m_scrollBar != nullptr)
    XtAddEventHandler(m_scrollBar, StructureNotifyMask, False, OnStructure, this);
  XtAddEventHandler(m_grid, ButtonPressMask | ButtonReleaseMask, False, OnButton, this);
}

// Finds the row by the folder pointer in its user data. On failure both row and the remembered
// starting point stay unchanged, so callers must test the answer before using row.
bool CFolderListBox::FindRow(KDR_Folder* folder, uint32_t& row) {
  if (m_grid == nullptr || folder == nullptr) return false;
  // Look-ups mostly follow one another down the rows (a folder's children
  // placed or taken out in turn): the search starts at the last row found.
  const int found = xml::GridFindRowUserData(m_grid, xml::Content, folder,
                                             static_cast<int>(m_lastFoundRow));
  if (found < 0) return false;
  row = m_lastFoundRow = static_cast<uint32_t>(found);
  return true;
}

KDR_Folder* CFolderListBox::GetRowFolder(uint32_t row) {
  if (m_grid == nullptr) return nullptr;
  return static_cast<KDR_Folder*>(xml::GridRowUserData(m_grid, xml::Content, static_cast<int>(row)));
}

// Counts content rows; the heading row is not among them. Without a grid the answer is 0, which
// also makes range checks against it fail.
uint32_t CFolderListBox::GetRowCount() {
  if (m_grid == nullptr) return 0;
  int rows = 0;
  XtVaGetValues(m_grid, xml::res::rows, &rows, nullptr);
  return rows < 0 ? 0 : static_cast<uint32_t>(rows);
}

// The row is deselected with notification while it still exists, so OnSelect can still find its
// folder, tell it and renew the selection state. Message 26 goes out when the list has become
// empty.
void CFolderListBox::DeleteRow(uint32_t row) {
  XmLGridDeselectRow(m_grid, row, True);
  XmLGridDeleteRows(m_grid, xml::Content, row, 1);
  if (GetRowCount() == 0) Broadcast(26);
}

// Deletes an inclusive range and cuts it to the rows present: with 10 rows, 7 to 99 becomes 7 to
// 9, three rows. Unlike DeleteRow it does not deselect the rows first.
void CFolderListBox::DeleteRows(uint32_t first, uint32_t last) {
  const uint32_t count = GetRowCount();
  // An empty list must leave here, as count - 1 below would wrap to the largest value.
  if (count == 0) return;
  last = std::min<uint32_t>(last, count - 1);
  if (first > last) return;
  XmLGridDeleteRows(m_grid, xml::Content, first, last - first + 1);
  if (GetRowCount() == 0) Broadcast(26);
}

// A row number at or past the end appends: with 5 rows, row 12 is passed to the grid as position
// -1 and the new row is number 5. The count is therefore taken before the row is added. Column 0
// needs no update, since its icon goes in with the row and its text is painted on demand.
void CFolderListBox::InsertRow(uint32_t row, KDR_Folder* folder) {
  Pixmap pixmap, mask;
  GetLevelIcon(folder, 0, pixmap, mask);
  const uint32_t count = GetRowCount();
  const int position = row < count ? static_cast<int>(row) : -1;
  XmLTreeAddRow(m_grid, static_cast<int>(folder->GetDepth()), folder->IsExpandable(),
                folder->IsExpanded(), position, pixmap, mask, nullptr);
  const int at = static_cast<int>(row < count ? row : count);
  xml::CellValues data;
  data.set = xml::CellValues::kRowUserData;
  data.rowUserData = folder;
  xml::GridSetCells(m_grid, ContentRow(at), data);
  // The row's folder is known: no read of the row back for each column.
  for (uint16_t c = 1; c < kColumns; ++c) UpdateCellOf(static_cast<uint32_t>(at), c, folder);
}

// Starts at column 0, unlike InsertRow, because the icon of an existing row may have changed.
void CFolderListBox::RefreshRow(uint32_t row) {
  for (uint16_t c = 0; c < kColumns; ++c) UpdateCell(row, c);
}

// Holds back the grid's layout while rows change. It is a plain switch, so whoever sets it must
// make sure that it is cleared again.
void CFolderListBox::SetFrozen(bool frozen) {
  XtVaSetValues(m_grid, xml::res::layoutFrozen, frozen ? True : False, nullptr);
}

// The freeze set here lasts until EndCollapse, which clears it through SetRowExpanded; BeginExpand
// and EndExpand pair up in the same way.
void CFolderListBox::BeginCollapse(KDR_Folder*) { SetFrozen(true); }

void CFolderListBox::BeginExpand(KDR_Folder*) { SetFrozen(true); }

// Writes the grid's own expanded flag to match the folder. The freeze is lifted even when the
// folder has no row, so that a Begin call does not leave the grid frozen.
void CFolderListBox::SetRowExpanded(KDR_Folder* folder, bool expanded) {
  uint32_t row;
  if (FindRow(folder, row)) {
    xml::CellValues values;
    values.set = xml::CellValues::kRowIsExpanded;
    values.rowIsExpanded = expanded ? True : False;
    xml::GridSetCells(m_grid, ContentRow(row), values);
  }
  // Inside a Freeze the rows are laid out and drawn once, at the Thaw.
  if (!m_held) SetFrozen(false);
}

void CFolderListBox::EndCollapse(KDR_Folder* folder) { SetRowExpanded(folder, false); }

void CFolderListBox::EndExpand(KDR_Folder* folder) { SetRowExpanded(folder, true); }

// Changes the grid's selection without its callbacks, so OnSelect does not run and m_selected is
// not renewed here.
void CFolderListBox::SelectFolder(bool select, KDR_Folder* folder, bool notify) {
  uint32_t row;
  if (!FindRow(folder, row)) return;
  const bool wasOn = IsBroadcasting();
  if (!notify) StopBroadcasting();
  if (select)
    XmLGridSelectRow(m_grid, row, False);
  else
    XmLGridDeselectRow(m_grid, row, False);
  // Only a broadcaster that was on is switched on again; a caller that had stopped it earlier
  // finds it still stopped.
  if (!notify && wasOn) StartBroadcasting();
}

bool CFolderListBox::IsFolderSelected(KDR_Folder* folder) {
  uint32_t row;
  if (!FindRow(folder, row)) return false;
  int count = 0;
  int* rows = GetSelectedRows(count);
  const bool found = std::find(rows, rows + count, static_cast<int>(row)) != rows + count;
  delete[] rows;
  return found;
}

// The caller frees the array with delete[], but not the folders. Nothing selected gives null and a
// count of 0.
KDR_Folder** CFolderListBox::GetSelectedFolders(uint32_t& count) {
  count = 0;
  if (m_grid == nullptr) return nullptr;
  int n = 0;
  int* rows = GetSelectedRows(n);
  if (n == 0) {
    delete[] rows;
    return nullptr;
  }
  auto** folders = new KDR_Folder*[n];
  for (int i = 0; i < n; ++i) folders[i] = GetRowFolder(static_cast<uint32_t>(rows[i]));
  delete[] rows;
  count = static_cast<uint32_t>(n);
  return folders;
}

// Without a heading the title is still stored in the column record. With one, the string is also
// put in the heading cell at once; LayOutNow writes the stored titles again at the first layout.
void CFolderListBox::SetColumnTitle(uint16_t column, const KDR_String& title) {
  if (column >= kColumns) return;
  GetColumns()[column] = title;
  if (!m_heading) return;
  XmString string = XmStringCreateLtoR(const_cast<char*>(title.GetBuffer()),
                                       const_cast<char*>("BOLD"));
  xml::CellSelector s;
  s.rowType = xml::Heading;
  s.row = 0;
  s.column = column;
  xml::CellValues values;
  values.set = xml::CellValues::kType | xml::CellValues::kString;
  values.type = xml::StringCell;
  values.string = string;
  xml::GridSetCells(m_grid, s, values);
  XmStringFree(string);
}

// Stops at the first folder that refuses. An empty selection answers true, so callers that need a
// row must check for one.
bool CFolderListBox::AllSelectedCanDrag() {
  uint32_t count = 0;
  KDR_Folder** folders = GetSelectedFolders(count);
  bool all = true;
  for (uint32_t i = 0; i < count && all; ++i) all = folders[i]->CanDrag();
  delete[] folders;
  return all;
}

// Hands over an array of at least one element even when count is 0, so the caller has to delete[]
// it in that case too.
int* CFolderListBox::GetSelectedRows(int& count) {
  const int n = XmLGridGetSelectedRowCount(m_grid);
  int* rows = new int[n > 0 ? n : 1];
  count = n > 0 ? XmLGridGetSelectedRows(m_grid, rows, n) : 0;
  return rows;
}

// Selecting all rows asks the grid for no callbacks, while clearing them does, so only clearing
// leads through OnSelect.
void CFolderListBox::SelectAll(bool select) {
  if (select)
    XmLGridSelectAllRows(m_grid, False);
  else
    XmLGridDeselectAllRows(m_grid, True);
}

// While m_held is set, SetRowExpanded keeps the grid frozen, so many expansions cost one layout.
// Calls are not counted: the first Thaw ends the freeze however many Freeze calls came before.
void CFolderListBox::Freeze() {
  m_held = true;
  SetFrozen(true);
}

void CFolderListBox::Thaw() {
  m_held = false;
  SetFrozen(false);
}

void CFolderListBox::RedrawAll() { XmLGridRedrawAll(m_grid); }

// Leaves a row selected near the deleted ones. If rows 4 and 5 of 10 go, the count drops to 8 and
// row 3, the one above, is selected. If row 0 goes, the row that moved up into its place is.
void CFolderListBox::DeleteSelection() {
  uint32_t first = 0;
  GetSelectedRow(first);
  const uint32_t before = GetRowCount();
  DoActionOnSelected(KDR_ACTION_DELETE);
  uint32_t target = first;
  // If nothing was deleted, the count is unchanged and the former first row stays the target.
  if (first != 0 && GetRowCount() < before) --target;
  if (target < GetRowCount()) SelectRow(target);
}

void CFolderListBox::DuplicateSelection() { DoActionOnSelected(KDR_ACTION_COPY); }

// The selection opens as a whole: the first action must be allowed for all the rows, else the
// second is tried. If neither suits all of them, nothing happens.
void CFolderListBox::OpenSelection() {
  if (AllSelectedCanDo(KDR_ACTION_OPEN))
    DoActionOnSelected(KDR_ACTION_OPEN);
  else if (AllSelectedCanDo(KDR_ACTION_OPEN_ALT))
    DoActionOnSelected(KDR_ACTION_OPEN_ALT);
}

// Each print runs a dialog with a loop of its own, in which the rows may be
// made again: the selection is read anew before each row.
void CFolderListBox::PrintSelection() {
  // The index counts places in the selection, not rows of the grid: with three rows selected, 0, 1
  // and 2 print and the pass with 3 ends the loop. The array is freed before the action, as the
  // dialog may change what it described.
  for (uint32_t i = 0;; ++i) {
    uint32_t count = 0;
    KDR_Folder** selected = GetSelectedFolders(count);
    KDR_Folder* row = i < count ? selected[i] : nullptr;
    delete[] selected;
    if (row == nullptr) return;
    row->DoActionIfAllowed(KDR_ACTION_PRINT);
  }
}

void CFolderListBox::ClearSelection() { XmLGridDeselectAllRows(m_grid, True); }

// On failure row is set to 0, which DeleteSelection relies on, since it ignores the answer.
bool CFolderListBox::GetSelectedRow(uint32_t& row) {
  int selected = 0;
  if (m_grid == nullptr || XmLGridGetSelectedRows(m_grid, &selected, 1) != 1) {
    row = 0;
    return false;
  }
  row = static_cast<uint32_t>(selected);
  return true;
}

KDR_Folder* CFolderListBox::GetSelectedFolder() {
  uint32_t row;
  return GetSelectedRow(row) ? GetRowFolder(row) : nullptr;
}

// Rows out of range are ignored. The grid notifies here, so the selection state follows through
// OnSelect.
void CFolderListBox::SelectRow(uint32_t row) {
  if (row < GetRowCount()) XmLGridSelectRow(m_grid, row, True);
}

// The old column gets its border lines back before the new one loses them; in the other order,
// choosing the same column twice would leave it with lines. A negative column only clears the
// mark. OnCellDraw uses m_sortColumn to place the arrow.
void CFolderListBox::SetSortColumn(int column) {
  xml::CellSelector s;
  s.rowType = xml::Heading;
  s.row = 0;
  xml::CellValues values;
  values.set = xml::CellValues::kLeftBorderType | xml::CellValues::kRightBorderType |
               xml::CellValues::kTopBorderType | xml::CellValues::kBottomBorderType;
  if (m_heading && m_sortColumn >= 0) {
    s.column = m_sortColumn;
    for (unsigned char& b : values.borderType) b = xml::BorderLine;
    xml::GridSetCells(m_grid, s, values);
  }
  m_sortColumn = column;
  if (m_heading && column >= 0) {
    s.column = column;
    for (unsigned char& b : values.borderType) b = xml::BorderNone;
    xml::GridSetCells(m_grid, s, values);
  }
}

// Returns the id for the first icon word of the column. A result of 0 may mean no icon word or a
// kind without an id.
uint16_t CFolderListBox::FirstLevelIcon(KDR_Folder* folder, uint16_t column) {
  KDR_FormatedWord word;
  for (uint32_t code = folder->GetFirstWord(&word); code == 0; code = folder->GetNextWord(&word)) {
    // Relies on the words coming in rising order of level: a higher level means that this column
    // has no more words.
    if (word.level > column) break;
    if (word.level == column && word.kind == KDR_FT_ICON) return CFolderIconId(word.value);
  }
  return 0;
}

// Both pixmaps stay XmUNSPECIFIED_PIXMAP when there is no icon or no icon table. The default icon
// applies to column 0 only.
void CFolderListBox::GetLevelIcon(KDR_Folder* folder, uint16_t column, Pixmap& pixmap,
                                  Pixmap& mask) {
  pixmap = mask = XmUNSPECIFIED_PIXMAP;
  uint16_t id = FirstLevelIcon(folder, column);
  if (id == 0 && column == 0 && NeedsDefaultIcon(folder)) id = kDefaultIcon;
  if (id != 0 && m_iconTable != nullptr) m_iconTable->GetIcon(id, &pixmap, &mask);
}

// The caller owns the string and must free it with XmStringFree. Normal words "A" and "B" followed
// by a bold "C" give two segments, "AB" and "C".
XmString CFolderListBox::BuildCellString(KDR_Folder* folder, uint16_t column) {
  // Words in a row of the same font go in as one segment of their texts
  // joined: the same text in the same fonts, made once rather than word
  // by word. No empty segment leads (it drew nothing and took no part in
  // the line's height or baseline, whatever its font), so a cell of one
  // font is a string of one segment, a single block; a cell without words
  // is an empty string.
  XmString result = nullptr;
  std::string run;
  bool runBold = false, inRun = false;
  auto flush = [&] {
    if (!inRun) return;
    XmString part = XmStringCreate(const_cast<char*>(run.c_str()),
                                   const_cast<char*>(runBold ? "BOLD" : "NORMAL"));
    // XmStringConcatAndFree consumes both of its arguments, so neither the old result nor the part
    // is freed separately.
    result = result == nullptr ? part : XmStringConcatAndFree(result, part);
    run.clear();
    inRun = false;
  };
  KDR_FormatedWord word;
  for (uint32_t code = folder->GetFirstWord(&word); code == 0; code = folder->GetNextWord(&word)) {
    if (word.level > column) break;
    if (word.level != column) continue;
    const bool bold = word.kind == 2;
    // The run must be closed before runBold changes, because flush picks the font from it.
    if (inRun && bold != runBold) flush();
    runBold = bold;
    inRun = true;
    // An icon word adds no text, yet it can open a run and sets its font like other words.
    if (word.kind != KDR_FT_ICON) run += word.text;
  }
  flush();
  return result != nullptr ? result : XmStringCreateLocalized(const_cast<char*>(""));
}

void CFolderListBox::UpdateCell(uint32_t row, uint16_t column) {
  KDR_Folder* folder = GetRowFolder(row);
  if (folder != nullptr) UpdateCellOf(row, column, folder);
}

// Column 0 gets only its pixmaps here; the other columns get a freshly built string.
void CFolderListBox::UpdateCellOf(uint32_t row, uint16_t column, KDR_Folder* folder) {
  if (column == 0) {
    Pixmap pixmap, mask;
    GetLevelIcon(folder, 0, pixmap, mask);
    xml::CellValues values;
    values.set = xml::CellValues::kPixmap | xml::CellValues::kPixmapMask;
    values.pixmap = pixmap;
    values.pixmapMask = mask;
    xml::GridSetCells(m_grid, ContentRow(row, 0), values);
    // The grid does not hold the text of column 0, so a changed text shows only when the cell is
    // drawn again.
    XmLGridRedrawCell(m_grid, xml::Content, row, xml::Content, 0);
    return;
  }
  XmString string = BuildCellString(folder, column);
  xml::CellValues values;
  values.set = xml::CellValues::kString;
  values.string = string;
  xml::GridSetCells(m_grid, ContentRow(row, column), values);
  XmStringFree(string);
}

// Sends 21 when something is selected and 22 when nothing is. The data words are cleared first and
// raised again only for actions that the new selection allows, so none survives from the former
// one.
void CFolderListBox::UpdateSelectionState() {
  uint32_t message = 22;
  SetDataWord(kWordDelete, 0);
  SetDataWord(kWordDuplicate, 0);
  SetDataWord(kWordOpen, 0);
  // With nothing selected the print flag goes with the others.
  SetDataWord(kWordPrint, 0);
  SetDataWord(7, 0);
  uint32_t count = 0;
  KDR_Folder** folders = GetSelectedFolders(count);
  delete[] m_selected;
  // Replaced before OnSelectionChanged and the broadcast, so that code they reach finds the new
  // selection in the cache.
  m_selected = folders;
  m_selectedCount = count;
  if (count > 0) {
    message = 21;
    // Opening has a rule of its own, while deleting, duplicating and printing must be allowed for
    // all the selected rows.
    SetDataWord(kWordOpen, AtMostOneSelectedCanDo(KDR_ACTION_OPEN_ALT) ? 1 : 0);
    SetDataWord(kWordDelete, AllSelectedCanDo(KDR_ACTION_DELETE) ? 1 : 0);
    SetDataWord(kWordDuplicate, AllSelectedCanDo(KDR_ACTION_COPY) ? 1 : 0);
    SetDataWord(kWordPrint, AllSelectedCanDo(KDR_ACTION_PRINT) ? 1 : 0);
  }
  if (folders != nullptr) OnSelectionChanged();
  Broadcast(message);
}

// Indentation is twice the level spacing per depth, plus 20 pixels for the icon: depth 2 at
// spacing 11 gives 64, and a flat list gives 20 throughout.
int CFolderListBox::TextOffset(KDR_Folder* folder) {
  return static_cast<int>(folder->GetDepth()) * 2 * m_levelSpacing + 20;
}

// The mark lies one level to the left of the row's icon: at depth 2 and spacing 11 it covers x
// from 29 to 42. Without a button press, as for a key, the answer is false.
bool CFolderListBox::OnExpandMark(XEvent* event, KDR_Folder* folder) {
  if (event == nullptr || event->type != ButtonPress) return false;
  const int x = event->xbutton.x - Frame(m_grid);
  const int d = static_cast<int>(folder->GetDepth()), s = m_levelSpacing;
  return x >= (d - 1) * 2 * s + 7 && x <= (d - 1) * 2 * s + 20;
}

void CFolderListBox::OnExpand(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<CFolderListBox*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  if (data->rowType != xml::Content) return;
  KDR_Folder* folder = self->GetRowFolder(static_cast<uint32_t>(data->row));
  if (folder == nullptr) return;
  // Only a press on the mark of a collapsed folder expands it; for other causes the row's flag is
  // set to collapsed and the grid unfrozen.
  if (folder->IsExpandable() && !folder->IsExpanded() && self->OnExpandMark(data->event, folder)) {
    try {
      folder->Expand();
    } catch (int) {
      // The throw may have skipped EndExpand, so the freeze is lifted here. The row is looked up
      // afresh, as rows may have moved meanwhile, and is then taken out of the list.
      self->SetFrozen(false);
      uint32_t row;
      if (self->FindRow(folder, row)) self->DeleteRow(row);
    }
  } else {
    self->EndCollapse(folder);
  }
}

void CFolderListBox::OnCollapse(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<CFolderListBox*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  if (data->rowType != xml::Content) return;
  KDR_Folder* folder = self->GetRowFolder(static_cast<uint32_t>(data->row));
  if (folder == nullptr) return;
  if (folder->IsExpandable() && folder->IsExpanded() && self->OnExpandMark(data->event, folder))
    folder->Collapse();
  else
    self->EndCollapse(folder);
}

// Serves both the select and the deselect callback, and also heading clicks, which arrive as a
// selected cell. The folder hears of its own change at once, even during a sweep; only the state
// of the whole list waits.
void CFolderListBox::OnSelect(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<CFolderListBox*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  if (data->reason == xml::CrSelectCell && data->rowType == xml::Heading) {
    self->OnHeadingClick(static_cast<uint16_t>(data->column));
    return;
  }
  if (data->rowType != xml::Content) return;
  KDR_Folder* folder = self->GetRowFolder(static_cast<uint32_t>(data->row));
  // Rows swept with button 1 are told of once, at its release. A row the
  // program or a key selects is told of at once: a dialog a double click
  // opened takes the release with its grab, so the list may still count
  // the button down.
  const int type = data->event != nullptr ? data->event->type : 0;
  const bool sweeping = self->m_button1Down &&
                        (type == ButtonPress || type == ButtonRelease || type == MotionNotify);
  if (data->reason == xml::CrSelectRow) {
    if (folder != nullptr) folder->DoActionIfAllowed(KDR_ACTION_SELECTED);
    if (!sweeping) self->UpdateSelectionState();
  } else if (data->reason == xml::CrDeselectRow) {
    if (folder != nullptr) folder->DoActionIfAllowed(KDR_ACTION_DESELECTED);
    // During a sweep a deselected row waits for the release as well, unless no selection is
    // cached.
    if (!(sweeping && self->m_selected != nullptr)) self->UpdateSelectionState();
  }
}

void CFolderListBox::OnActivateCallback(Widget, XtPointer client, XtPointer call) {
  auto* self = static_cast<CFolderListBox*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  if (data->rowType != xml::Content) return;
  KDR_Folder* folder = self->GetRowFolder(static_cast<uint32_t>(data->row));
  // A double click on the expand mark must not open the folder. An activation without a button
  // press passes this test and goes on.
  if (folder == nullptr || self->OnExpandMark(data->event, folder)) return;
  self->OnActivate(folder);
}

// Paints the heading's shadow and sort arrow, and in column 0 the further icons and the text. The
// other content columns are left to the grid, which holds their strings.
void CFolderListBox::OnCellDraw(Widget w, XtPointer client, XtPointer call) {
  auto* self = static_cast<CFolderListBox*>(client);
  auto* data = static_cast<XmLGridCallbackStruct*>(call);
  XmLGridDrawInfo* info = data->drawInfo;
  if (info == nullptr || data->clipRect == nullptr) return;
  Display* display = XtDisplay(w);
  Window window = XtWindow(w);
  // A copy, because the heading branch shrinks it and the grid's own rectangle must stay as it is.
  XRectangle r = *info->cellRect;
  if (data->rowType == xml::Heading) {
    Pixel top = 0, bottom = 0, select = 0, fore = 0;
    Colormap colormap = 0;
    XtVaGetValues(w, XmNcolormap, &colormap, nullptr);
    XmGetColors(XtScreen(w), colormap, info->background, &fore, &top, &bottom, &select);
    // An outward shadow of thickness 1.
    const int x0 = r.x, y0 = r.y, x1 = r.x + r.width - 1, y1 = r.y + r.height - 1;
    XSetForeground(display, info->gc, top);
    XDrawLine(display, window, info->gc, x0, y0, x1, y0);
    XDrawLine(display, window, info->gc, x0, y0, x0, y1);
    XSetForeground(display, info->gc, bottom);
    XDrawLine(display, window, info->gc, x0, y1, x1, y1);
    XDrawLine(display, window, info->gc, x1, y0, x1, y1);
    r.x += 1, r.y += 1;
    // Width and height are unsigned, so a cell of 2 pixels or less becomes 0 instead of wrapping.
    r.width = r.width > 2 ? r.width - 2 : 0;
    r.height = r.height > 2 ? r.height - 2 : 0;
    // A heading 20 pixels high has 18 left inside the shadow and gets a downward arrow of 14,
    // placed 2 pixels from the inner right edge. The arrow is left out when the column is not
    // wider than it.
    const int size = static_cast<int>(r.height) - 4;
    if (data->column == self->m_sortColumn && size > 0 && r.width > size) {
      const int x = r.x + r.width - 2 - size, y = r.y + (r.height - size) / 2;
      XPoint arrow[3] = {{static_cast<short>(x), static_cast<short>(y)},
                         {static_cast<short>(x + size), static_cast<short>(y)},
                         {static_cast<short>(x + size / 2), static_cast<short>(y + size)}};
      XSetForeground(display, info->gc, bottom);
      XFillPolygon(display, window, info->gc, arrow, 3, Convex, CoordModeOrigin);
      XSetForeground(display, info->gc, top);
      XDrawLine(display, window, info->gc, arrow[0].x, arrow[0].y, arrow[1].x, arrow[1].y);
      XDrawLine(display, window, info->gc, arrow[0].x, arrow[0].y, arrow[2].x, arrow[2].y);
      XSetForeground(display, info->gc, info->foreground);
    }
    return;
  }
  if (data->column != 0) return;
  KDR_Folder* folder = self->GetRowFolder(static_cast<uint32_t>(data->row));
  if (folder == nullptr) return;
  const Pixel fg = info->isSelected ? info->selectForeground : info->foreground;
  int x = r.x + self->TextOffset(folder);
  if (self->m_bordered) {
    // Made at the first draw, when the window is sure to exist, and kept until the destructor.
    // Using a separate GC leaves the colour of the grid's GC alone.
    if (self->m_lineGC == nullptr) self->m_lineGC = XCreateGC(display, window, 0, nullptr);
    XSetForeground(display, self->m_lineGC, Color(1));
    XDrawLine(display, window, self->m_lineGC, r.x, r.y + r.height - 1, r.x + r.width - 1,
              r.y + r.height - 1);
  }
  if (self->GetShowIcons() && self->m_iconTable != nullptr) {
    KDR_FormatedWord word;
    bool first = true;
    for (uint32_t code = folder->GetFirstWord(&word); code == 0;
         code = folder->GetNextWord(&word)) {
      // Only icon words that lead the row count; the first text word or word of another column
      // ends the icons.
      if (word.level != 0 || word.kind != KDR_FT_ICON) break;
      // The first icon is the row's own pixmap, stored by InsertRow or UpdateCellOf, so it is
      // passed over here.
      if (first) {
        first = false;
        continue;
      }
      Pixmap pixmap = XmUNSPECIFIED_PIXMAP, mask = XmUNSPECIFIED_PIXMAP;
      const uint16_t id = CFolderIconId(word.value);
      // Each further icon takes 18 pixels: 1 before it, 16 for the picture and 1 after. One
      // without an id still takes its space.
      x += 1;
      if (id != 0) {
        self->m_iconTable->GetIcon(id, &pixmap, &mask);
        const int y = r.y + (static_cast<int>(r.height) - 16) / 2;
        if (mask != XmUNSPECIFIED_PIXMAP && mask != None) {
          XSetClipMask(display, info->gc, mask);
          // The mask must start where the picture is copied to, or it would cut out the wrong
          // pixels.
          XSetClipOrigin(display, info->gc, x, y);
        }
        XCopyArea(display, pixmap, window, info->gc, 0, 0, 16, 16, x, y);
        // The GC belongs to the grid's drawing, so the clip is removed before the text and later
        // cells use it.
        XSetClipMask(display, info->gc, None);
        XSetClipOrigin(display, info->gc, 0, 0);
      }
      x += 17;
    }
  }
  XmString string = self->BuildCellString(folder, 0);
  // Cut short of the column's right edge, as the grid cuts its own texts.
  const int right = r.x + r.width - xml::CellTextRightMargin;
  // When icons and indentation fill the column there is no room for text; a negative width would
  // turn into a huge unsigned one in the clip rectangle.
  if (x < right) {
    XSetForeground(display, info->gc, fg);
    XRectangle clip = {static_cast<short>(x), r.y, static_cast<unsigned short>(right - x),
                       r.height};
    XmStringDraw(display, window, info->fontList, string, info->gc, static_cast<Position>(x),
                 static_cast<Position>(r.y + 2), static_cast<Dimension>(right - x),
                 XmALIGNMENT_BEGINNING, info->stringDirection, &clip);
  }
  XmStringFree(string);
}

// Fits the columns to the grid's width less 2 pixels, and less the scroll bar while it is managed:
// 300 wide with a bar of 15 leaves 283. The first layout sets up the columns and titles; later
// ones only pass on the new total.
void CFolderListBox::LayOutNow() {
  Dimension width = 0;
  XtVaGetValues(m_grid, XmNwidth, &width, nullptr);
  int available = static_cast<int>(width) - 2;
  if (m_scrollBar != nullptr && XtIsManaged(m_scrollBar))
    available = static_cast<int>(width) - (m_scrollBarWidth + 2);
  // A very narrow grid must give 0 here, since a negative number would become a huge width in the
  // unsigned casts.
  if (available < 0) available = 0;
  if (m_firstLayout)
    LayOutColumns(static_cast<uint32_t>(available));
  else
    SetTotalWidth(static_cast<uint32_t>(available));
  int columns = 0;
  XtVaGetValues(m_grid, xml::res::columns, &columns, nullptr);
  const KDR_Column* c = GetColumns();
  for (int i = 0; i < columns && i < kColumns; ++i) {
    xml::CellSelector s;
    s.column = i;
    xml::CellValues values;
    values.set = xml::CellValues::kColumnWidth | xml::CellValues::kColumnSizePolicy;
    values.columnWidth = c[i].GetWidth();
    values.columnSizePolicy = xml::ColumnConstant;
    xml::GridSetCells(m_grid, s, values);
    if (m_firstLayout && m_heading) {
      XmString title = XmStringCreateLtoR(const_cast<char*>(c[i].GetTitle().GetBuffer()),
                                          const_cast<char*>("BOLD"));
      xml::CellSelector h;
      h.rowType = xml::Heading;
      h.row = 0;
      h.column = i;
      xml::CellValues look;
      look.set = xml::CellValues::kType | xml::CellValues::kString | xml::CellValues::kBackground;
      look.type = xml::StringCell;
      look.string = title;
      look.background = Color(15);
      xml::GridSetCells(m_grid, h, look);
      XmStringFree(title);
    }
  }
  // Cleared only after the loop, which still reads it to decide whether the headings are written.
  m_firstLayout = false;
}

// Called for the grid and for its scroll bar; other structure events are ignored.
void CFolderListBox::OnStructure(Widget, XtPointer client, XEvent* event, Boolean*) {
  auto* self = static_cast<CFolderListBox*>(client);
  if (event->type == ConfigureNotify || event->type == MapNotify || event->type == UnmapNotify)
    self->LayOutNow();
}

// Releasing a button ends a sweep and reports the selection once. A press moves the keyboard focus
// and broadcasts 38, then is sorted by where it fell: folder row, other cell or blank area.
void CFolderListBox::OnButton(Widget w, XtPointer client, XEvent* event, Boolean*) {
  auto* self = static_cast<CFolderListBox*>(client);
  if (event->type == ButtonRelease) {
    self->m_button1Down = false;
    self->UpdateSelectionState();
    return;
  }
  if (event->type != ButtonPress) return;
  const XButtonEvent& b = event->xbutton;
  if (b.button != Button1 && b.button != Button3) return;
  self->m_button1Down = b.button == Button1;
  XmProcessTraversal(w, XmTRAVERSE_CURRENT);
  self->Broadcast(38);
  unsigned char rowType = 0, columnType = 0;
  int row = 0, column = 0;
  // XmLGridXYToRowColumn answers 0 when the point lies on a cell; otherwise the press counts as
  // one on the blank area.
  const bool onCell = XmLGridXYToRowColumn(w, b.x, b.y, &rowType, &row, &columnType, &column) == 0;
  KDR_Folder* folder =
      onCell && rowType == xml::Content ? self->GetRowFolder(static_cast<uint32_t>(row)) : nullptr;
  if (b.button == Button3) {
    if (folder != nullptr) {
      // With button 3 the folder is told that it is selected, but this branch leaves the grid's
      // own selection as it was.
      folder->DoActionIfAllowed(KDR_ACTION_SELECTED);
      self->UpdateSelectionState();
    }
    return;
  }
  if (folder != nullptr) {
    const int x = b.x - Frame(w);
    const int d = static_cast<int>(folder->GetDepth()), s = self->m_levelSpacing;
    // The icon lies between the indentation and the text: at depth 1 and spacing 11 it answers to
    // x from 25 to 41, just short of the text at 42.
    if (column == 0 && x >= d * 2 * s + 3 && x <= d * 2 * s + 19) self->OnIconClick(folder);
    return;
  }
  if (onCell) return;
  const Time elapsed = b.time - s_press.time;
  // A double click needs both presses within the multi-click time and at most 10 pixels apart in
  // each direction.
  if (s_press.time != 0 && elapsed <= static_cast<Time>(XtGetMultiClickTime(XtDisplay(w))) &&
      std::abs(s_press.x - b.x) <= 10 && std::abs(s_press.y - b.y) <= 10) {
    // Forgetting the press makes a third quick click start a new pair instead of counting as
    // another double click.
    s_press.time = 0;
    self->OnEmptyDoubleClick();
  } else {
    s_press.time = b.time;
    s_press.x = b.x;
    s_press.y = b.y;
  }
}
