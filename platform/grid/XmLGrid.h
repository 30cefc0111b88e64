// XmLGrid: a Motif manager that draws a table of cells into its own window.
//
// Rows come in two kinds that matter here: heading rows, which stay at the
// top, and content rows, which scroll by whole rows.  Columns have pixel
// widths set by the owner.  Every cell keeps a copy of its compound string
// (plus a cached plain text), a pixmap and mask, user data, type, column
// span, colours, border types and colours and an alignment.  No widget is
// made per row, so tens of thousands of rows are cheap.
//
// Cells, rows and columns are addressed through resources given together in
// one XtSetValues/XtGetValues call ("rowType", "row", "column", "rowPtr",
// "columnPtr", "cellDefaults", "columnRangeStart", "columnRangeEnd"); see
// platform/grid/README for the whole behaviour contract.
#pragma once

#include <Xm/Xm.h>

#ifdef __cplusplus
extern "C" {
#endif

extern WidgetClass xmlGridWidgetClass;

// Opaque handles for get-values through "rowPtr" and "columnPtr".
typedef struct XmLGridRowRec *XmLGridRow;
typedef struct XmLGridColumnRec *XmLGridColumn;

// What a "cellDrawCallback" handler gets to overlay its own drawing.
typedef struct {
  GC gc;                      // foreground set to the cell's text colour
  XRectangle *cellRect;       // the whole cell, in window coordinates
  Pixel foreground, background;
  Pixel selectForeground, selectBackground;
  XmFontList fontList;        // the cell's render table
  unsigned char alignment;    // xml::AlignmentLeft, ...
  XmStringDirection stringDirection;
  Boolean isSelected;         // the cell's row is selected
} XmLGridDrawInfo;

// Call data of every grid and tree callback.
typedef struct {
  int reason;                 // xml::CrSelectCell, xml::CrSelectRow, ...
  XEvent *event;              // null for programmatic changes
  unsigned char rowType;      // xml::Content or xml::Heading
  int row;                    // index within the row type
  unsigned char columnType;   // always xml::Content
  int column;
  XRectangle *clipRect;       // cell drawing only
  XmLGridDrawInfo *drawInfo;  // cell drawing only
} XmLGridCallbackStruct;

Widget XmLCreateGrid(Widget parent, const char *name, ArgList args,
                     Cardinal numArgs);

// position -1 appends; count rows are made with the current cell defaults.
void XmLGridAddRows(Widget w, unsigned char rowType, int position, int count);
// Deletes count rows from position on; no callbacks are called.
void XmLGridDeleteRows(Widget w, unsigned char rowType, int position,
                       int count);
void XmLGridDeleteAllRows(Widget w, unsigned char rowType);

// Handles for "rowPtr"/"columnPtr"; null when out of range.  A row handle
// stays valid until its row is deleted.
XmLGridRow XmLGridGetRow(Widget w, unsigned char rowType, int row);
XmLGridColumn XmLGridGetColumn(Widget w, unsigned char columnType,
                               int column);

void XmLGridRedrawAll(Widget w);
void XmLGridRedrawCell(Widget w, unsigned char rowType, int row,
                       unsigned char columnType, int column);

// True when any part of content row `row` is inside the visible area.
Boolean XmLGridRowIsVisible(Widget w, int row);

// Maps a point in the grid window to a cell.  Returns 0 on a cell, -1 when
// the point lies on no cell (below the last row, right of the last column,
// on the border or a scroll bar).  A point inside a spanning cell gives the
// spanning cell's column.
int XmLGridXYToRowColumn(Widget w, int x, int y, unsigned char *rowType,
                         int *row, unsigned char *columnType, int *column);

// Content-row selection.  With notify, "selectCallback" (reason
// CrSelectRow) or "deselectCallback" (CrDeselectRow) is called during the
// call.  Selecting notifies even when the row was selected already;
// deselecting notifies only rows that were selected.  Under the single and
// browse policies selecting a row first deselects the others.
void XmLGridSelectRow(Widget w, int row, Boolean notify);
void XmLGridDeselectRow(Widget w, int row, Boolean notify);
void XmLGridSelectAllRows(Widget w, Boolean notify);
void XmLGridDeselectAllRows(Widget w, Boolean notify);
int XmLGridGetSelectedRowCount(Widget w);
// Writes up to count selected content rows, ascending, into rows; returns
// how many were written.
int XmLGridGetSelectedRows(Widget w, int *rows, int count);

#ifdef __cplusplus
}  // extern "C"

namespace xml {

// Row and column types.
enum : unsigned char { Content = 0, Heading = 1, Footer = 2, AllTypes = 3 };

// "selectionPolicy".
enum : unsigned char {
  SelectNone = 1,
  SelectSingleRow = 2,
  SelectBrowseRow = 3,
  SelectMultipleRow = 4,
  SelectCell = 5,
};

// "cellType".
enum : unsigned char { IconCell = 0, PixmapCell = 1, StringCell = 2 };

// "columnSizePolicy".
enum : unsigned char { ColumnConstant = 1 };

// "cellAlignment".
enum : unsigned char {
  AlignmentLeft = 0,
  AlignmentCenter = 1,
  AlignmentRight = 2,
};

// "cell...BorderType".
enum : unsigned char { BorderNone = 0, BorderLine = 1 };

// "vsbDisplayPolicy" (the Motif values): 0 always shown, 1 as needed.
enum : unsigned char { DisplayStatic = 0, DisplayAsNeeded = 1 };

// "shadowRegions" bits: region = 3 * row band + column band, where the row
// bands are heading 0, content 1, footer 2 and so are the column bands.
// The heading-row band is 7, every region 511.
enum : int { ShadowHeadingRows = 7, ShadowAll = 511 };

// "cellPixmap"/"cellPixmapMask" value for no picture.
constexpr Pixmap NoPixmap = XmUNSPECIFIED_PIXMAP;

// The pixels a cell's text keeps free before the cell's right edge: a text
// longer than its cell is cut there, short of the next column's text.
// Owners that draw a cell's text themselves keep the same.
constexpr int CellTextRightMargin = 4;

// Callback reasons.
enum : int {
  CrActivate = XmCR_ACTIVATE,
  CrSelectCell = 923,
  CrSelectRow = 925,
  CrDeselectRow = 928,
  CrCellDraw = 940,
  CrExpandRow = 941,
  CrCollapseRow = 942,
};

// Resource names.  Typed as String so that XtSetArg takes them as they are.
namespace res {
#define XML_RES(id) inline const String id = const_cast<String>(#id)
XML_RES(allowDragSelected);
XML_RES(allowDrop);
XML_RES(autoSelect);
XML_RES(blankBackground);
XML_RES(cellAlignment);
XML_RES(cellBackground);
XML_RES(cellBottomBorderColor);
XML_RES(cellBottomBorderType);
XML_RES(cellColumnSpan);
XML_RES(cellDefaults);
XML_RES(cellFontList);
XML_RES(cellForeground);
XML_RES(cellLeftBorderColor);
XML_RES(cellLeftBorderType);
XML_RES(cellPixmap);
XML_RES(cellPixmapMask);
XML_RES(cellRightBorderColor);
XML_RES(cellRightBorderType);
XML_RES(cellString);
XML_RES(cellTopBorderColor);
XML_RES(cellTopBorderType);
XML_RES(cellType);
XML_RES(cellUserData);
XML_RES(column);
XML_RES(columnPtr);
XML_RES(columnRangeEnd);
XML_RES(columnRangeStart);
XML_RES(columns);
XML_RES(columnSizePolicy);
XML_RES(columnWidth);
XML_RES(connectingLineColor);
XML_RES(fontList);
XML_RES(globalPixmapHeight);
XML_RES(globalPixmapWidth);
XML_RES(highlightRowMode);
XML_RES(highlightThickness);
XML_RES(horizontalScrollBar);
XML_RES(horizontalSizePolicy);
XML_RES(layoutFrozen);
XML_RES(levelSpacing);
XML_RES(plusMinusColor);
XML_RES(row);
XML_RES(rowHeight);
XML_RES(rowIsExpanded);
XML_RES(rowLevel);
XML_RES(rowPtr);
XML_RES(rows);
XML_RES(rowType);
XML_RES(rowUserData);
XML_RES(scrollBarMargin);
XML_RES(scrollRow);
XML_RES(selectBackground);
XML_RES(selectForeground);
XML_RES(selectionPolicy);
XML_RES(shadowRegions);
XML_RES(textWidget);
XML_RES(verticalScrollBar);
XML_RES(visibleRows);
XML_RES(vsbDisplayPolicy);
XML_RES(selectCallback);
XML_RES(deselectCallback);
XML_RES(activateCallback);
XML_RES(cellDrawCallback);
XML_RES(expandCallback);
XML_RES(collapseCallback);
#undef XML_RES
}  // namespace res

// The typed form of an addressed set-values call: the widget's set_values
// turns its argument list into these two records and calls GridSetCells;
// owners in C++ may call it directly.

// Which cells, rows or columns a call addresses.  Unset fields are -2.
struct CellSelector {
  bool defaults = false;   // "cellDefaults": change the defaults for new cells
  int rowType = -2;        // Content, Heading or AllTypes
  int row = -2;            // -1 every row of the type
  int column = -2;         // -1 every column
  int rangeStart = -2;     // "columnRangeStart"/"columnRangeEnd"
  int rangeEnd = -2;
  XmLGridRow rowPtr = nullptr;
  XmLGridColumn columnPtr = nullptr;
};

// The values to store; a bit in `set` says the field is given.
struct CellValues {
  enum : unsigned {
    kString = 1u << 0, kPixmap = 1u << 1, kPixmapMask = 1u << 2,
    kUserData = 1u << 3, kType = 1u << 4, kAlignment = 1u << 5,
    kColumnSpan = 1u << 6, kForeground = 1u << 7, kBackground = 1u << 8,
    kFontList = 1u << 9,
    kLeftBorderType = 1u << 10, kRightBorderType = 1u << 11,
    kTopBorderType = 1u << 12, kBottomBorderType = 1u << 13,
    kLeftBorderColor = 1u << 14, kRightBorderColor = 1u << 15,
    kTopBorderColor = 1u << 16, kBottomBorderColor = 1u << 17,
    // row values
    kRowUserData = 1u << 20, kRowIsExpanded = 1u << 21, kRowHeight = 1u << 22,
    // column values
    kColumnWidth = 1u << 24, kColumnSizePolicy = 1u << 25,
  };
  static constexpr unsigned kCellMask = (1u << 18) - 1;
  static constexpr unsigned kRowMask = kRowUserData | kRowIsExpanded | kRowHeight;
  static constexpr unsigned kColumnMask = kColumnWidth | kColumnSizePolicy;

  unsigned set = 0;
  XmString string = nullptr;  // copied; null clears the string
  Pixmap pixmap = XmUNSPECIFIED_PIXMAP;
  Pixmap pixmapMask = XmUNSPECIFIED_PIXMAP;
  XtPointer userData = nullptr;
  unsigned char type = StringCell;
  unsigned char alignment = AlignmentLeft;
  int columnSpan = 0;
  Pixel foreground = 0, background = 0;
  XmFontList fontList = nullptr;  // copied
  unsigned char borderType[4] = {0, 0, 0, 0};  // left, right, top, bottom
  Pixel borderColor[4] = {0, 0, 0, 0};
  XtPointer rowUserData = nullptr;
  Boolean rowIsExpanded = False;
  Dimension rowHeight = 0;
  Dimension columnWidth = 0;
  unsigned char columnSizePolicy = ColumnConstant;
};

void GridSetCells(Widget w, const CellSelector &selector,
                  const CellValues &values);

// Cheap read of a cell's plain text (empty when the cell has no string or
// does not exist); used by sorted insertion.
const char *GridCellText(Widget w, unsigned char rowType, int row,
                         int column);

// Cheap read of a row's "rowUserData" (null when the row does not exist).
XtPointer GridRowUserData(Widget w, unsigned char rowType, int row);
// The first row of the type, looked for from row `from` on to the last
// and then from the first, whose "rowUserData" is `data`; -1 when none.
int GridFindRowUserData(Widget w, unsigned char rowType, XtPointer data,
                        int from);

}  // namespace xml
#endif
