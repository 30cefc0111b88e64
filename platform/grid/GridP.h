// Private records of the grid and tree widgets, and the internal calls the
// grid's source files share.
#pragma once

#include <Xm/XmP.h>
#include <Xm/ManagerP.h>

#include <string>
#include <vector>

#include "platform/grid/XmLGrid.h"
#include "platform/grid/XmLTree.h"

enum : int { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// One cell.  Colours and borders are kept per cell; defaults fill them when
// a row or column is made.
struct XmLGridCell {
  XmString string = nullptr;  // owned copy
  std::string text;           // plain text of `string`, for cheap reads
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
  Pixmap mask = XmUNSPECIFIED_PIXMAP;
  XtPointer userData = nullptr;
  XmFontList fontList = nullptr;  // owned by the grid's font store; null = grid's
  Pixel foreground = 0, background = 0;
  Pixel borderColor[4] = {0, 0, 0, 0};
  unsigned char borderType[4] = {0, 0, 0, 0};
  unsigned char type = xml::StringCell;
  unsigned char alignment = xml::AlignmentLeft;
  short columnSpan = 0;
};

struct XmLGridRowRec {
  std::vector<XmLGridCell> cells;
  XtPointer userData = nullptr;
  Dimension minHeight = 0;
  unsigned char type = xml::Content;
  short level = 0;         // tree rows
  bool expands = false;
  bool expanded = false;
  bool selected = false;
};

struct XmLGridColumnRec {
  int index = 0;
  Dimension width = 0;
  unsigned char sizePolicy = xml::ColumnConstant;
};

// Defaults for new cells, per row type (content, heading): one template for
// columns made later and one record per existing column.
struct GridDefaults {
  XmLGridCell newColumn;
  std::vector<XmLGridCell> perColumn;
  Dimension rowHeight = 0;
};

struct GridModel {
  std::vector<XmLGridRowRec *> rows[2];  // [xml::Content], [xml::Heading]
  std::vector<XmLGridColumnRec *> columns;
  GridDefaults defaults[2];
  std::vector<XmFontList> fonts;  // copies of every cell font list given
  int selectedCount = 0;
  // A tree's connecting lines during one paint: for the row last painted
  // (treeAfterRow, -1 for none), treeAfter[k] is the level of the first row
  // below it whose level is at most k (k = 1 to its own level), -1 when
  // there is none. DrawRegion forgets it before it paints.
  std::vector<int> treeAfter;
  int treeAfterRow = -1;
  ~GridModel();
};

typedef struct {
  XtPointer extension;
} XmLGridClassPart;

typedef struct {
  XtPointer extension;
} XmLTreeClassPart;

typedef struct _XmLGridClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  XmLGridClassPart grid_class;
} XmLGridClassRec;

typedef struct _XmLTreeClassRec {
  CoreClassPart core_class;
  CompositeClassPart composite_class;
  ConstraintClassPart constraint_class;
  XmManagerClassPart manager_class;
  XmLGridClassPart grid_class;
  XmLTreeClassPart tree_class;
} XmLTreeClassRec;

extern XmLGridClassRec xmlGridClassRec;
extern XmLTreeClassRec xmlTreeClassRec;

typedef struct {
  // resources
  XmFontList fontList;
  Pixel blankBackground;
  Pixel selectForeground, selectBackground;
  Pixel cellForeground, cellBackground;  // initial cell defaults
  XmFontList cellFontList;
  Boolean cellDefaults;
  int rows;  // content rows, read only
  int columns;
  Boolean autoSelect;
  unsigned char selectionPolicy;
  unsigned char vsbDisplayPolicy;
  unsigned char hsbDisplayPolicy;
  Boolean highlightRowMode;
  int shadowRegions;
  Dimension globalPixmapWidth, globalPixmapHeight;
  Boolean layoutFrozen;
  Dimension scrollBarMargin;
  Dimension highlightThickness;
  unsigned char horizontalSizePolicy;
  int visibleRows;
  int scrollRow;  // the top content row
  Boolean allowDrop, allowDragSelected;
  Widget hsb, vsb, text;
  XtCallbackList selectCallback, deselectCallback, activateCallback;
  XtCallbackList cellDrawCallback;

  // state
  GridModel *model;
  GC gc;           // cell drawing
  GC clipGC;       // masked pixmaps
  int xOffset;     // horizontal scroll in pixels
  int textHeight;  // tallest font of fontList
  int focusRow;    // keyboard focus row, -1 none
  int anchorRow;   // start of extended selections, -1 none
  bool inLayout;
  bool sweeping;   // button 1 went down on a content row
  bool sweepToggle;
  bool hasFocus;   // the text child holds the keyboard focus
  Time lastPressTime;
  int lastPressType, lastPressRow, lastPressColumn;
} XmLGridPart;

typedef struct {
  Dimension levelSpacing;
  Pixel connectingLineColor;
  Pixel plusMinusColor;
  XtCallbackList expandCallback, collapseCallback;
} XmLTreePart;

typedef struct _XmLGridRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmLGridPart grid;
} XmLGridRec, *XmLGridWidget;

typedef struct _XmLTreeRec {
  CorePart core;
  CompositePart composite;
  ConstraintPart constraint;
  XmManagerPart manager;
  XmLGridPart grid;
  XmLTreePart tree;
} XmLTreeRec, *XmLTreeWidget;

namespace gridimpl {

inline XmLGridPart &G(Widget w) { return reinterpret_cast<XmLGridWidget>(w)->grid; }
inline GridModel &M(Widget w) { return *G(w).model; }
inline bool IsGrid(Widget w) { return w && XtIsSubclass(w, xmlGridWidgetClass); }
inline bool IsTree(Widget w) { return w && XtIsSubclass(w, xmlTreeWidgetClass); }
inline int RowCount(Widget w, int type) {
  return static_cast<int>(M(w).rows[type].size());
}
inline XmLGridRowRec *RowAt(Widget w, int type, int row) {
  if (type != xml::Content && type != xml::Heading) return nullptr;
  if (row < 0 || row >= RowCount(w, type)) return nullptr;
  return M(w).rows[type][row];
}

// grid_model.cpp
void ModelInit(Widget w);
void SetCellString(XmLGridCell &cell, XmString s);
void InsertRows(Widget w, int type, int position, int count);
void ApplyArgs(Widget w, ArgList args, Cardinal n);
void ReadArgs(Widget w, ArgList args, Cardinal n);
void SetColumnCount(Widget w, int count);

// grid_layout.cpp
struct Area {
  int x, y, width, height;  // cell area in the window
  int headingHeight;        // heading band at the top of the area
};
Area CellArea(Widget w);
int RowHeight(Widget w, const XmLGridRowRec *row);
int ContentHeight(Widget w);
int ColumnX(Widget w, int column);  // window x of a column's left edge
int TotalColumnWidth(Widget w);
int MaxTopRow(Widget w);
int VisibleRowCount(Widget w);  // content rows fully visible from the top row
void Relayout(Widget w);        // scroll bars, children; honours layoutFrozen
void ScrollToRow(Widget w, int row);
void ScrollToX(Widget w, int x);
void MakeRowVisible(Widget w, int row);
void ComputeTextHeight(Widget w);
bool RowRect(Widget w, int type, int row, XRectangle *r);  // false: not shown
bool CellRect(Widget w, int type, int row, int column, XRectangle *r);
void PreferredSize(Widget w, Dimension *width, Dimension *height);

// grid_draw.cpp
void DrawAll(Widget w);
void DrawRow(Widget w, int type, int row);
void DrawRowsFrom(Widget w, int type, int row);
void DrawCell(Widget w, int type, int row, int column);
void DrawRegion(Widget w, const XRectangle &clip);
void CreateGCs(Widget w);
void FreeGCs(Widget w);

// grid_select.cpp
void SetRowSelected(Widget w, int row, bool on, bool notify, XEvent *event);
void Notify(Widget w, XtCallbackList list, int reason, XEvent *event,
            int rowType, int row, int column);
void ApplyAutoSelect(Widget w);
void SelectRange(Widget w, int from, int to, bool exclusive, XEvent *event);

// grid_actions.cpp
void RegisterAppActions(Widget w);
extern "C" void GridSelectAction(Widget w, XEvent *event, String *params,
                                 Cardinal *nparams);
extern "C" void GridTraverseAction(Widget w, XEvent *event, String *params,
                                   Cardinal *nparams);
extern const char kGridTranslations[];
void SetupTextChild(Widget w);

// tree.cpp
void TreeDrawColumn0(Widget w, const XmLGridRowRec *row, int rowIndex,
                     const XRectangle &cell, Pixel fg, Pixel bg);
int TreeTextOffset(Widget w, const XmLGridRowRec *row);
bool TreeHandlePress(Widget w, XEvent *event, int row, int x);

}  // namespace gridimpl
