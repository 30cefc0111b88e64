// CFolderListBox: a folder tree shown in an XmLTree: one row per shown
// folder (its row user data), up to eight columns, an optional heading row
// marking the sort column, icons, indentation by depth, and "BOLD" / "NORMAL"
// text runs (the tree's font list defines both tags). It implements the row
// operations of KDR_FolderListBox, turns the widget's callbacks and the
// mouse into folder actions and expansions, and reports the selection
// through its broadcasts (parameter: its CAgendaObject part) and its
// CAgendaObject flags:
//   21 a selection update found selected rows, 22 it found none,
//   26 the last row was deleted, 38 button 1 or 3 pressed.
// Mode 0 is a tree (level spacing 11), mode 1 flat (0).
// Owners create the XmLTree, store it with SetGrid, call InitGrid, and set
// their columns in LayOutColumns, which runs at the first width report.
// A folder whose loading throws during an expansion by the user loses its
// row; failures reading a folder's words throw ServiceException
// ("CFolderListBox", 1000 / 1100).
#ifndef QV_LISTS_CFOLDERLISTBOX_H
#define QV_LISTS_CFOLDERLISTBOX_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdint>

#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "ui/CBroadcaster.h"
#include "views/core/CAgendaObject.h"

class CIconTable;

// The icon-table id of an icon kind of a row text; 0 for none.
uint16_t CFolderIconId(uint32_t kind);

class CFolderListBox : public KDR_FolderListBox, public CBroadcaster, public CAgendaObject {
 public:
  CFolderListBox(int mode, bool noHeadingA, bool noHeadingB, bool bordered);
  ~CFolderListBox() override;

  // KDR_FolderListBox.
  bool FindRow(KDR_Folder* folder, uint32_t& row) override;
  KDR_Folder* GetRowFolder(uint32_t row) override;
  uint32_t GetRowCount() override;
  void DeleteRow(uint32_t row) override;
  void DeleteRows(uint32_t first, uint32_t last) override;
  void InsertRow(uint32_t row, KDR_Folder* folder) override;
  void RefreshRow(uint32_t row) override;
  void BeginCollapse(KDR_Folder* folder) override;
  void BeginExpand(KDR_Folder* folder) override;
  void EndCollapse(KDR_Folder* folder) override;
  void EndExpand(KDR_Folder* folder) override;
  void SelectFolder(bool select, KDR_Folder* folder, bool notify) override;
  bool IsFolderSelected(KDR_Folder* folder) override;
  KDR_Folder** GetSelectedFolders(uint32_t& count) override;
  bool IsHeadingAllowed() override { return m_headingAllowed; }

  // Own operations.
  virtual bool NeedsDefaultIcon(KDR_Folder* folder) {
    (void)folder;
    return false;
  }
  virtual void SetColumnTitle(uint16_t column, const KDR_String& title);
  virtual bool AllSelectedCanDrag();
  virtual int* GetSelectedRows(int& count);
  virtual void SelectAll(bool select);
  virtual void Freeze();
  virtual void Thaw();
  virtual void RedrawAll();
  virtual void OnActivate(KDR_Folder* folder) { (void)folder; }
  virtual void OnEmptyDoubleClick() {}
  virtual void OnHeadingClick(uint16_t column) { (void)column; }
  virtual void OnIconClick(KDR_Folder* folder) { (void)folder; }

  // CAgendaObject.
  void DeleteSelection() override;
  void DuplicateSelection() override;
  void OpenSelection() override;
  void PrintSelection() override;
  void ClearSelection() override;
  bool IsMultipleSelection() override { return m_selectedCount > 1; }

  void SetGrid(Widget tree) { m_grid = tree; }
  void InitGrid();
  Widget GetGrid() const { return m_grid; }
  bool HasHeading() const { return m_heading; }
  bool GetSelectedRow(uint32_t& row);
  KDR_Folder* GetSelectedFolder();
  void SelectRow(uint32_t row);
  void SetSortColumn(int column);
  int GetSortColumn() const { return m_sortColumn; }
  void UpdateCell(uint32_t row, uint16_t column);
  // The same for the row's folder, known to the caller.
  void UpdateCellOf(uint32_t row, uint16_t column, KDR_Folder* folder);
  void UpdateSelectionState();
  uint16_t GetLevelSpacing() const { return m_levelSpacing; }
  // Where column 0 of a row starts its text, in cell coordinates.
  int TextOffset(KDR_Folder* folder);
  XmString BuildCellString(KDR_Folder* folder, uint16_t column);
  void GetLevelIcon(KDR_Folder* folder, uint16_t column, Pixmap& pixmap, Pixmap& mask);
  void LayOutNow();

 private:
  void Broadcast(uint32_t message) {
    BroadcastMessage(message, reinterpret_cast<uintptr_t>(static_cast<CAgendaObject*>(this)));
  }
  void SetRowExpanded(KDR_Folder* folder, bool expanded);
  void SetFrozen(bool frozen);
  uint16_t FirstLevelIcon(KDR_Folder* folder, uint16_t column);

  static void OnExpand(Widget, XtPointer, XtPointer);
  static void OnCollapse(Widget, XtPointer, XtPointer);
  static void OnSelect(Widget, XtPointer, XtPointer);
  static void OnActivateCallback(Widget, XtPointer, XtPointer);
  static void OnCellDraw(Widget, XtPointer, XtPointer);
  static void OnStructure(Widget, XtPointer, XEvent*, Boolean*);
  static void OnButton(Widget, XtPointer, XEvent*, Boolean*);
  // The tree went with its window: the list box forgets it.
  static void OnGridDestroyed(Widget, XtPointer, XtPointer);
  void RemoveGridCallbacks();
  bool OnExpandMark(XEvent* event, KDR_Folder* folder);

  Widget m_grid = nullptr;
  // Between Freeze and Thaw: folders opened or closed meanwhile leave the
  // grid frozen.
  bool m_held = false;
  KDR_Folder** m_selected = nullptr;
  uint32_t m_selectedCount = 0;
  Display* m_display = nullptr;
  CIconTable* m_iconTable = nullptr;
  int m_sortColumn = -1;
  Widget m_scrollBar = nullptr;
  uint16_t m_scrollBarWidth = 0;
  bool m_treeMode = true;
  bool m_heading;
  bool m_headingAllowed;
  bool m_bordered;
  bool m_firstLayout = true;
  uint16_t m_levelSpacing = 11;
  GC m_lineGC = nullptr;
  // Where the last FindRow found its folder (the next one looks there first).
  uint32_t m_lastFoundRow = 0;
  bool m_button1Down = false;
};

#endif
