/*
 * Draws the heading row above a time grid and turns presses on it into column clicks. Each repaint
 * asks the source for the texts, reads the column edges from the grid's frame and shifts them by
 * the canvas offset, so no positions are kept between calls. Repaints come from the row's own
 * expose and resize callbacks, from the canvas being configured and from the grid's redraw
 * listener. The destructor uses the view and its canvas to unhook itself, so this object must be
 * deleted before the view, as CDayFrame does.
 */
#include "views/motif/CColumnTitleView.h"

#include <Xm/DrawingA.h>

#include <algorithm>

#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_String.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/agenda/KDR_AgendaFrame.h"
#include "views/motif/CAgendaView.h"

namespace {
// The first of seven consecutive messages, picked by weekday % 7: weekday 3 loads 20040, and a
// weekday of 7 loads the same text as 0.
enum : uint16_t { kWeekdayMessage = 20037 };
const int kMargin = 3;

XtResource kFontResource[] = {
    {const_cast<String>(XmNfontList), const_cast<String>(XmCFontList),
     const_cast<String>(XmRFontList), sizeof(XmRenderTable), 0, const_cast<String>(XmRString),
     const_cast<String>("fixed=NORMAL, fixed=BOLD")},
};

// The two names must stay those used as font tags in the resource default above, or the strings
// find no matching font there.
const char* Tag(bool bold) { return bold ? "BOLD" : "NORMAL"; }
}  // namespace

CColumnTitleView::CColumnTitleView(Widget parent, CAgendaView* view)
    : m_view(view), m_canvas(view->GetCanvas()) {
  // The height of 20 is provisional; LoadFonts replaces it once the fonts are known.
  m_widget = XtVaCreateWidget("CColumnTitleView", xmDrawingAreaWidgetClass, parent, XmNheight, 20,
                              XmNresizePolicy, XmRESIZE_NONE, XmNtraversalOn, False,
                              XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  LoadFonts();
  XtAddCallback(m_widget, XmNexposeCallback, ExposeCB, this);
  XtAddCallback(m_widget, XmNresizeCallback, ExposeCB, this);
  XtAddCallback(m_widget, XmNinputCallback, InputCB, this);
  // The canvas moves when the grid scrolls sideways and is resized with it.
  XtAddEventHandler(m_canvas, StructureNotifyMask, False, CanvasMoved, this);
  // The listener holds a bare pointer to this object, which is why the destructor clears it first.
  m_view->SetRedrawListener([this] { Redraw(); });
}

CColumnTitleView::~CColumnTitleView() {
  m_view->SetRedrawListener(nullptr);
  // Xt finds the handler by mask, procedure and client data, so these must equal the values given
  // in the constructor.
  XtRemoveEventHandler(m_canvas, StructureNotifyMask, False, CanvasMoved, this);
  // Destroyed when the current event is done: its exposes and presses
  // until then do not reach this object.
  XtRemoveCallback(m_widget, XmNexposeCallback, ExposeCB, this);
  XtRemoveCallback(m_widget, XmNresizeCallback, ExposeCB, this);
  XtRemoveCallback(m_widget, XmNinputCallback, InputCB, this);
  // Redraw makes the GC on its first run, so it is still null for a row that was never realized.
  // The display is asked of the widget, hence before the widget is destroyed.
  if (m_gc != nullptr) XFreeGC(XtDisplay(m_widget), m_gc);
  XtDestroyWidget(m_widget);
}

void CColumnTitleView::LoadFonts() {
  // The resource offset is 0 because the base address passed is the field itself, not this object.
  XtGetApplicationResources(m_widget, &m_fonts, kFontResource, XtNumber(kFontResource), nullptr,
                            0);
  Dimension height = 0;
  // Both fonts are measured so that a heading can turn bold without the row changing its height.
  for (bool bold : {false, true}) {
    XmString sample = XmStringCreate(const_cast<char*>("Mg"), const_cast<char*>(Tag(bold)));
    if (m_fonts != nullptr) height = std::max(height, XmStringHeight(m_fonts, sample));
    XmStringFree(sample);
  }
  // Without a usable font the row becomes 14 + 2 * 3 = 20 high, the height it was created with.
  if (height == 0) height = 14;
  XtVaSetValues(m_widget, XmNheight, static_cast<Dimension>(height + 2 * kMargin), nullptr);
}

std::vector<KDR_ColumnHeading> CColumnTitleView::GetHeadings() const {
  return m_source ? m_source() : std::vector<KDR_ColumnHeading>();
}

// Asks the X server where the canvas origin lies in this row. Before both widgets have windows
// there is nothing to translate, and 0 is returned.
int CColumnTitleView::GetCanvasOffset() const {
  if (!XtIsRealized(m_widget) || !XtIsRealized(m_canvas)) return 0;
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(XtDisplay(m_widget), XtWindow(m_canvas), XtWindow(m_widget), 0, 0, &x,
                        &y, &child);
  return x;
}

// Works on canvas coordinates with half-open column ranges. With an offset of -120, an x of 30
// becomes 150, which falls in a column that starts at 100 and is 80 wide (100 to 179). A column of
// width 0 matches nothing.
int CColumnTitleView::ColumnAt(int x) const {
  const int at = x - GetCanvasOffset();
  const std::vector<KDR_Column>& columns = m_view->GetAgendaFrame()->GetColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    const int start = static_cast<int>(columns[i].GetStart());
    if (at >= start && at < start + static_cast<int>(columns[i].GetWidth()))
      return static_cast<int>(i);
  }
  return -1;
}

void CColumnTitleView::Redraw() {
  if (!XtIsRealized(m_widget)) return;
  Display* d = XtDisplay(m_widget);
  Window win = XtWindow(m_widget);
  if (m_gc == nullptr) m_gc = XCreateGC(d, win, 0, nullptr);
  const unsigned long black = BlackPixelOfScreen(XtScreen(m_widget));
  Dimension width = 0, height = 0;
  XtVaGetValues(m_widget, XmNwidth, &width, XmNheight, &height, nullptr);
  // XClearWindow raises no expose events, so clearing here does not call Redraw again.
  XClearWindow(d, win);
  XSetForeground(d, m_gc, black);
  XDrawLine(d, win, m_gc, 0, height - 1, width, height - 1);

  const int offset = GetCanvasOffset();
  const std::vector<KDR_Column>& columns = m_view->GetAgendaFrame()->GetColumns();
  const std::vector<KDR_ColumnHeading> headings = GetHeadings();
  for (size_t i = 0; i < columns.size(); ++i) {
    const int x = offset + static_cast<int>(columns[i].GetStart());
    const int w = static_cast<int>(columns[i].GetWidth());
    // Columns scrolled wholly out of the row, or without width, are skipped.
    if (x + w <= 0 || x >= static_cast<int>(width) || w <= 0) continue;
    XDrawLine(d, win, m_gc, x, 0, x, height);
    // Headings pair with columns by index. With fewer headings than columns, the rest get their
    // separator line but no text.
    if (i >= headings.size() || m_fonts == nullptr) continue;
    XmString text = XmStringCreate(const_cast<char*>(headings[i].text.c_str()),
                                   const_cast<char*>(Tag(headings[i].bold)));
    // The clip leaves out the separator lines: a column at x 50, 100 wide, gets text from 51 to
    // 148, between the lines at 50 and 150. The minimum of 1 keeps the unsigned width from
    // wrapping in very narrow columns.
    XRectangle clip = {static_cast<short>(x + 1), 0, static_cast<unsigned short>(std::max(w - 2, 1)),
                       height};
    const Dimension textHeight = XmStringHeight(m_fonts, text);
    const int y = std::max(0, (static_cast<int>(height) - static_cast<int>(textHeight)) / 2);
    XmStringDraw(d, win, m_fonts, text, m_gc, static_cast<Position>(x + 1),
                 static_cast<Position>(y), static_cast<Dimension>(std::max(w - 2, 1)),
                 XmALIGNMENT_CENTER, XmSTRING_DIRECTION_L_TO_R, &clip);
    XmStringFree(text);
  }
}

void CColumnTitleView::ExposeCB(Widget, XtPointer client, XtPointer) {
  static_cast<CColumnTitleView*>(client)->Redraw();
}

// The structure mask also delivers events such as map and unmap; only a configure event means a
// new position or size.
void CColumnTitleView::CanvasMoved(Widget, XtPointer client, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) static_cast<CColumnTitleView*>(client)->Redraw();
}

// The input callback also reports keys and button releases, so everything but a press of button 1
// is dropped. A press outside the columns gives -1 and calls no handler.
void CColumnTitleView::InputCB(Widget, XtPointer client, XtPointer call) {
  CColumnTitleView* self = static_cast<CColumnTitleView*>(client);
  XmDrawingAreaCallbackStruct* cbs = static_cast<XmDrawingAreaCallbackStruct*>(call);
  if (cbs == nullptr || cbs->event == nullptr || cbs->event->type != ButtonPress ||
      cbs->event->xbutton.button != Button1)
    return;
  int column = self->ColumnAt(cbs->event->xbutton.x);
  if (column >= 0 && self->m_click) self->m_click(column);
}

std::string CColumnTitleView::DayHeading(const BK_DATE& date) {
  BK_DATE copy = date;
  uint16_t weekday = 0;
  BK_DateGetDayOfWeek(&copy, &weekday);
  KDR_String name;
  name.LoadString(static_cast<uint16_t>(kWeekdayMessage + weekday % 7));
  KDR_String day;
  KDR_GenPrefsDlog::FormatShortDate(date, day);
  return std::string(name.GetBuffer()) + " " + day.GetBuffer();
}

// Today is read once per call, so all headings are compared with the same date even around
// midnight. The order is that of the frame's column dates, on which Redraw's pairing by index
// depends.
std::vector<KDR_ColumnHeading> CColumnTitleView::DayHeadings(const KDR_AgendaFrame& frame) {
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  std::vector<KDR_ColumnHeading> headings;
  for (const BK_DATE& date : frame.GetColumnDates())
    headings.push_back({DayHeading(date), KDR_DateAndTime::IsSameDay(date, today)});
  return headings;
}
