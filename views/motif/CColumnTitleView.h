// CColumnTitleView: the row of column headings above a time grid
// (CAgendaView): one heading per column of the grid's frame, centred over
// its column and clipped to it, drawn in the "NORMAL" or "BOLD" font of
// the resource "CColumnTitleView*fontList". The headings follow the grid:
// its hours column, a new layout of the columns (the grid redraws), a
// resize and a horizontal scroll (the grid's canvas moves), so a heading
// always sits over its column.
//
// The headings come from a source function asked on every redraw, so they
// follow new dates and preferences with the grid: DayHeadings gives a day
// or week frame's short weekday and short date per column, today's in
// bold; a group view gives its members' names. A click on a heading calls
// the click handler with the column's index.
//
// The widget is an XmDrawingArea named "CColumnTitleView"; its height is
// the taller font's height and a margin.
//
// No result codes.
#ifndef QV_VIEWS_MOTIF_CCOLUMNTITLEVIEW_H
#define QV_VIEWS_MOTIF_CCOLUMNTITLEVIEW_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/base/bk_date.h"

class CAgendaView;
class KDR_AgendaFrame;

struct KDR_ColumnHeading {
  std::string text;
  bool bold;
};

class CColumnTitleView {
 public:
  using Source = std::function<std::vector<KDR_ColumnHeading>()>;
  using ClickHandler = std::function<void(int column)>;

  // Builds the widget under `parent` (not managed; the caller attaches
  // and manages it) and follows `view`'s columns and canvas.
  CColumnTitleView(Widget parent, CAgendaView* view);
  ~CColumnTitleView();
  CColumnTitleView(const CColumnTitleView&) = delete;
  CColumnTitleView& operator=(const CColumnTitleView&) = delete;

  Widget GetWidget() const { return m_widget; }
  void SetSource(Source source) { m_source = std::move(source); }
  void SetClickHandler(ClickHandler handler) { m_click = std::move(handler); }

  // The headings as the source gives them now.
  std::vector<KDR_ColumnHeading> GetHeadings() const;
  // The x of the grid's canvas in the heading row (negative when the grid
  // is scrolled right).
  int GetCanvasOffset() const;
  // The column under x of the heading row, or -1.
  int ColumnAt(int x) const;
  void Redraw();

  // A heading of a day: the short weekday name, a space and the date in
  // the user's short date format ("Mon 14.12.2026").
  static std::string DayHeading(const BK_DATE& date);
  // The headings of a day or week frame's column dates; today in bold.
  static std::vector<KDR_ColumnHeading> DayHeadings(const KDR_AgendaFrame& frame);

 private:
  static void ExposeCB(Widget, XtPointer client, XtPointer);
  static void InputCB(Widget, XtPointer client, XtPointer call);
  static void CanvasMoved(Widget, XtPointer client, XEvent* event, Boolean*);
  void LoadFonts();

  CAgendaView* m_view;
  Widget m_widget;
  Widget m_canvas;
  XmRenderTable m_fonts = nullptr;
  GC m_gc = nullptr;
  Source m_source;
  ClickHandler m_click;
};

#endif
