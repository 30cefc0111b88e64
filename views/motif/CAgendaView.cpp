/*
 * Draws the agenda's time grid on a canvas in a scrolled window and turns clicks, drags and keys
 * into selection, scrolling, in-place titles and commands. Xt actions and event handlers find the
 * view through the canvas's user data or their client pointer and call its methods. Rebuild loads
 * the cache into m_grid and repaints; the input methods change the selection or free slot held
 * there, after which UpdateFlags and Redraw bring the command flags and the picture into line.
 * Press, drag and edit state is shared between the handlers, so an open edit is accepted or
 * cancelled before the selection moves. Larger changes go out through the agenda hooks.
 */
#include "views/motif/CAgendaView.h"

#include <Xm/DrawingA.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/TextF.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <Xm/VirtKeys.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CApplicationBase.h"
#include "ui/CClipboard.h"
#include "ui/CColorTable.h"
#include "ui/CIconTable.h"
#include "ui/KdrManager.h"
#include "ui/CPopupOwner.h"
#include "views/motif/CAgendaHooks.h"
#include "views/motif/CAgendaWindow.h"
#include "views/core/KDR_AgendaGeometry.h"
#include "views/agenda/KDR_AgendaFrame.h"

// Xt takes the first line that matches, so the catch-all key line stands last; higher up it would
// swallow Tab and the Ctrl keys. On button 3 the click action runs before the popup action, so the
// entry under the pointer is selected by the time the menu opens.
const char* const kAgendaViewTranslations =
    "~Shift ~Ctrl ~Alt<Key>osfHelp: Help()\n"
    "~Button3<Btn1Down>: CAgendaViewButtonClick()\n"
    "~Button3<Btn1Up>: CAgendaViewButtonRelease()\n"
    "~Ctrl <Btn3Down>,<Btn3Up>: CAgendaViewButtonRelease() CEventWindowPopdown(AgendaView)\n"
    "~Ctrl <Btn3Down>: CWindowDoBeforePopup(AgendaView) CAgendaViewButtonClick() "
    "CWindowDoPopup(AgendaView, Normal)\n"
    "Ctrl <Btn3Down>,<Btn3Up>: CAgendaViewButtonRelease() CEventWindowPopdown(AgendaView)\n"
    "Ctrl <Btn3Down>: CWindowDoBeforePopup(AgendaView) CAgendaViewButtonClick() "
    "CWindowDoPopup(AgendaView, Window)\n"
    "~Button3 ~Ctrl ~Alt ~Shift<Key>Tab: CAgendaViewTraverse(NEXT)\n"
    "~Button3 ~Ctrl ~Alt Shift<Key>Tab: CAgendaViewTraverse(PREVIOUS)\n"
    "~Button3 ~Ctrl ~Alt ~Shift<Key>osfPageUp: CAgendaViewTraverse(PAGEUP)\n"
    "~Button3 ~Ctrl ~Alt ~Shift<Key>osfPageDown: CAgendaViewTraverse(PAGEDOWN)\n"
    "~Button3 ~Ctrl ~Alt ~Shift<Key>osfBeginLine: CAgendaViewTraverse(HOME)\n"
    "~Button3 ~Ctrl ~Alt ~Shift<Key>osfEndLine: CAgendaViewTraverse(END)\n"
    "~Button3 Ctrl ~Alt ~Shift<Key>n: CAgendaViewCmd(EVENT_NEW)\n"
    "~Button3 Ctrl ~Alt Shift<Key>p: CAgendaViewCmd(EVENT_PRINT)\n"
    "~Button3<Key>: CAgendaViewKeyPress()";

// These override the text field's own bindings while a title is typed. Ctrl+Return goes through
// RunEntryCommand, which accepts the typed title before it opens the entry. Delete is bound as
// virtual key and as plain keysym, so it works whichever of the two the display's key bindings
// deliver.
const char* const kAgendaViewInlineEditingTranslations =
    "Ctrl ~Alt ~Shift<Key>Return: CAgendaViewCmd(EVENT_OPEN)\n"
    "~Ctrl ~Alt ~Shift<Key>Return: CAgendaViewAcceptEditChanges()\n"
    "<Key>osfCancel: CAgendaViewCancelEditChanges()\n"
    "Ctrl<Key>osfDelete: CAgendaViewDeleteEntry()\n"
    "Ctrl<Key>Delete: CAgendaViewDeleteEntry()";

namespace {
// The size field is in tenths of a point, so 100 asks for 10 point type; the stars accept whatever
// the server has for the other fields.
const char* const kEntryFont = "-*-helvetica-medium-r-*-*-*-100-*-*-*-*-iso8859-*";

void ActButtonClick(Widget w, XEvent* event, String*, Cardinal*) {
  CAgendaView* view = CAgendaView::FromWidget(w);
  if (view == nullptr || event == nullptr) return;
  // A release passes time 0, with which ButtonClick selects but neither arms a drag nor counts
  // towards a double click.
  if (event->type == ButtonPress || event->type == ButtonRelease)
    view->ButtonClick(event->xbutton.x, event->xbutton.y,
                      event->type == ButtonPress ? event->xbutton.time : 0);
  // The grid takes the keyboard focus after a click, so the next typed character reaches
  // ActKeyPress.
  XmProcessTraversal(view->GetCanvas(), XmTRAVERSE_CURRENT);
}

void ActButtonRelease(Widget w, XEvent* event, String*, Cardinal*) {
  CAgendaView* view = CAgendaView::FromWidget(w);
  if (view == nullptr || event == nullptr || event->type != ButtonRelease) return;
  // The popup translations run this action for button 3 too; a drag belongs to button 1, so just
  // that button's release may end it.
  if (event->xbutton.button == Button1) view->ButtonUp(event->xbutton.x, event->xbutton.y);
}

void ActTraverse(Widget w, XEvent*, String* params, Cardinal* count) {
  CAgendaView* view = CAgendaView::FromWidget(w);
  if (view != nullptr && count != nullptr && *count >= 1) view->Traverse(params[0]);
}

void ActAccept(Widget w, XEvent*, String*, Cardinal*) {
  if (CAgendaView* view = CAgendaView::FromWidget(w)) view->AcceptEdit();
}

void ActCancel(Widget w, XEvent*, String*, Cardinal*) {
  if (CAgendaView* view = CAgendaView::FromWidget(w)) view->CancelEdit();
}

void ActDeleteEntry(Widget w, XEvent*, String*, Cardinal*) {
  if (CAgendaView* view = CAgendaView::FromWidget(w)) view->DeleteSelection();
}

// Takes the keys that no earlier translation matched. Return passes an empty text to BeginEdit,
// which keeps the entry's present title for editing, while a printable character such as M
// replaces the title with itself. Control codes, 0x7F and keys that give no character or several
// start no edit.
void ActKeyPress(Widget w, XEvent* event, String*, Cardinal*) {
  CAgendaView* view = CAgendaView::FromWidget(w);
  if (view == nullptr || event == nullptr || event->type != KeyPress) return;
  char text[8] = {};
  KeySym sym = NoSymbol;
  int n = XLookupString(&event->xkey, text, sizeof text - 1, &sym, nullptr);
  const bool ctrl = (event->xkey.state & ControlMask) != 0;
  // A key during a drag could change the selection or open the editor under the entry being moved,
  // so keys wait until the button is up.
  if (view->IsDragging()) return;
  // Shift+Tab comes as ISO_Left_Tab on keyboards that map it so: the
  // table's Shift+Tab all the same.
  if (sym == XK_ISO_Left_Tab && !ctrl) {
    view->Traverse("PREVIOUS");
    return;
  }
  // Ctrl+Return opens and Ctrl+Delete deletes the selected entry, as in
  // the in-place editor.
  if (ctrl && (sym == XK_Return || sym == XK_KP_Enter))
    view->RunEntryCommand("EVENT_OPEN");
  else if (ctrl && (sym == XK_Delete || sym == osfXK_Delete))
    view->DeleteSelection();
  else if (sym == XK_Return || sym == XK_KP_Enter)
    view->BeginEdit("");
  else if (n == 1 && static_cast<unsigned char>(text[0]) >= 0x20 && text[0] != 0x7F)
    view->BeginEdit(std::string(1, text[0]));
}

// The page and line keys reach the grid ahead of the scrolled window's own
// bindings for them (which move the window's scroll bars their own way and
// leave End to the horizontal bar): a handler at the head of the lists of
// the canvas, the scrolled window and its clip runs the grid's traversal
// and ends the key's dispatch there.
void PageKeysEH(Widget, XtPointer client, XEvent* event, Boolean* more) {
  if (event->type != KeyPress) return;
  // The keypad keys have symbols of their own and need their own rows here.
  static const struct {
    KeySym sym;
    const char* how;
  } kKeys[] = {{XK_Prior, "PAGEUP"}, {XK_Next, "PAGEDOWN"}, {XK_Home, "HOME"},
               {XK_End, "END"}, {XK_KP_Prior, "PAGEUP"}, {XK_KP_Next, "PAGEDOWN"},
               {XK_KP_Home, "HOME"}, {XK_KP_End, "END"}};
  auto* view = static_cast<CAgendaView*>(client);
  // While a title is edited, Home and End move the text cursor, so the key is left to the text
  // field. With Shift, Ctrl, Mod1 or button 3 held it is left to the other bindings.
  if (view->IsDragging() || view->IsEditing() ||
      (event->xkey.state & (ShiftMask | ControlMask | Mod1Mask | Button3Mask)) != 0)
    return;
  // Index 0 gives the key's first symbol whatever modifiers are on, so the state of Num Lock does
  // not alter the match.
  const KeySym sym = XLookupKeysym(&event->xkey, 0);
  for (const auto& key : kKeys)
    if (sym == key.sym) {
      // Clearing the continue flag stops the handlers that come after this one, among them the
      // translations; otherwise one press could move the grid twice.
      view->Traverse(key.how);
      *more = False;
      return;
    }
}

// The commands of the entry editors and printing run the agenda hooks.
void ActCmd(Widget w, XEvent*, String* params, Cardinal* count) {
  CAgendaView* view = CAgendaView::FromWidget(w);
  if (view != nullptr && count != nullptr && *count == 1) view->RunEntryCommand(params[0]);
}

// The names must match the translation tables letter for letter: Xt looks actions up by string at
// run time, and a misspelt one leaves its keys dead with no more than a warning.
XtActionsRec kActions[] = {
    {const_cast<String>("CAgendaViewButtonClick"), ActButtonClick},
    {const_cast<String>("CAgendaViewButtonRelease"), ActButtonRelease},
    {const_cast<String>("CAgendaViewTraverse"), ActTraverse},
    {const_cast<String>("CAgendaViewAcceptEditChanges"), ActAccept},
    {const_cast<String>("CAgendaViewCancelEditChanges"), ActCancel},
    {const_cast<String>("CAgendaViewDeleteEntry"), ActDeleteEntry},
    {const_cast<String>("CAgendaViewKeyPress"), ActKeyPress},
    {const_cast<String>("CAgendaViewCmd"), ActCmd},
};

// Without an application object there is no table, and Redraw then leaves the icons out and draws
// the text alone.
CIconTable* IconTable() {
  CApplicationBase* app = CApplicationBase::GetApplication();
  return app != nullptr ? app->GetIconTable() : nullptr;
}

// A nonzero result from the allocation counts as failure and gives the caller's fallback, so
// drawing goes on with a usable pixel when the colormap is full.
unsigned long NamedPixel(Widget w, const char* spec, unsigned long fallback) {
  Display* d = XtDisplay(w);
  int screen = DefaultScreen(d);
  Pixel p = fallback;
  if (AllocNamedOrClosest(d, DefaultColormap(d, screen), DefaultVisual(d, screen), spec, &p) != 0)
    return fallback;
  return p;
}
}  // namespace

// Xt binds action names when a widget is realized, so this has to run for the application context
// before a view's widgets are.
void CAgendaView::RegisterActions(XtAppContext app) {
  XtAppAddActions(app, kActions, XtNumber(kActions));
}

// Looks at the widget and at most two of its ancestors. An action of the inline editor starts at
// the text field, so the climb to its parent is what finds the view. The class is tested before
// the user data is read, because the data of another kind of widget need not be a view. Callers
// must expect null.
CAgendaView* CAgendaView::FromWidget(Widget w) {
  for (int depth = 0; w != nullptr && depth < 3; ++depth, w = XtParent(w)) {
    if (!XmIsDrawingArea(w)) continue;
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    if (data != nullptr) return static_cast<CAgendaView*>(data);
  }
  return nullptr;
}

CAgendaView::CAgendaView(Widget parent, const char* name, KDR_AgendaFrame* frame,
                         KDR_SharedData* cache, CColorTable* colors)
    : KDR_DataView(frame),
      m_agendaFrame(frame),
      m_cache(cache),
      m_colors(colors),
      m_grid(frame),
      m_rowHeight(20),
      m_gc(nullptr),
      m_font(nullptr) {
  SetEventsInterest(true);
  // With automatic scrolling Motif makes the clip window and both scroll bars itself, which is why
  // they are read back below. Static display keeps the bars in place, so the width left for the
  // columns does not jump as the grid's height changes.
  m_scrolled = XtVaCreateManagedWidget(name, xmScrolledWindowWidgetClass, parent,
                                       XmNscrollingPolicy, XmAUTOMATIC,
                                       XmNscrollBarDisplayPolicy, XmSTATIC, nullptr);
  // The grid's container keeps the size the view gives it and leaves the
  // inline editor where the view puts it; the view draws on it itself.
  m_canvas = XtVaCreateManagedWidget("agendaCanvas", kdrManagerWidgetClass, m_scrolled,
                                     XmNwidth, 760, XmNheight,
                                     static_cast<Dimension>(m_grid.GetRowCount() * m_rowHeight),
                                     XmNresizePolicy, XmRESIZE_NONE, XmNtraversalOn, True,
                                     XmNnavigationType, XmEXCLUSIVE_TAB_GROUP,
                                     XmNuserData, static_cast<XtPointer>(this), nullptr);
  // Overriding adds these bindings to the canvas's existing ones and wins where the two collide.
  XtOverrideTranslations(m_canvas, XtParseTranslationTable(kAgendaViewTranslations));
  // The keys belong to the grid: its scroll bars take no keyboard focus.
  Widget bars[2] = {nullptr, nullptr};
  XtVaGetValues(m_scrolled, XmNverticalScrollBar, &bars[0], XmNhorizontalScrollBar, &bars[1],
                nullptr);
  for (Widget bar : bars)
    if (bar != nullptr) XtVaSetValues(bar, XmNtraversalOn, False, nullptr);
  // The day columns share the visible width.
  XtVaGetValues(m_scrolled, XmNclipWindow, &m_clip, nullptr);
  if (m_clip != nullptr) XtAddEventHandler(m_clip, StructureNotifyMask, False, ClipResized, this);
  XtAddEventHandler(m_canvas, ExposureMask, False, ExposeEH, this);
  // The server reports this motion while button 1 is held, so ButtonMotion need not test the
  // button.
  XtAddEventHandler(m_canvas, Button1MotionMask, False, MotionEH, this);
  for (Widget w : {m_canvas, m_scrolled, m_clip})
    if (w != nullptr) XtInsertEventHandler(w, KeyPressMask, False, PageKeysEH, this, XtListHead);
  // The editor is created but not managed, since IsEditing takes the managed state as the sign of
  // an open edit. The length limit stops typing at KDR_TITLE_MAX.
  m_editor = XtVaCreateWidget("inlineEditor", xmTextFieldWidgetClass, m_canvas, XmNmaxLength,
                              static_cast<int>(KDR_TITLE_MAX), XmNmarginHeight, 1,
                              XmNshadowThickness, 1, XmNtraversalOn, False, nullptr);
  XtOverrideTranslations(m_editor, XtParseTranslationTable(kAgendaViewInlineEditingTranslations));
  // Either load may fail, so m_font can end up null; the drawing and measuring code has fallbacks
  // for that.
  m_font = XLoadQueryFont(XtDisplay(m_canvas), kEntryFont);
  if (m_font == nullptr) m_font = XLoadQueryFont(XtDisplay(m_canvas), "fixed");
  // Rebuild needs the editor, which it may have to close, and the font, which it measures, so it
  // follows both. Scrolling comes after it because the scroll range depends on the canvas height
  // set there.
  Rebuild();
  KDR_DayHours hours = m_grid.GetOpeningHours();
  ScrollToMinute(static_cast<int>(hours.start));
}

CAgendaView::~CAgendaView() {
  // The widgets go with the frame's, which a command run from a menu may
  // destroy only when its event is done: nothing that comes to them until
  // then (an expose where the menu was, a press) may reach this view.
  XtRemoveEventHandler(m_canvas, ExposureMask, False, ExposeEH, this);
  // Xt drops a handler when procedure and client data match those of its registration, so these
  // calls mirror the constructor's. A handler added there needs its removal here.
  XtRemoveEventHandler(m_canvas, Button1MotionMask, False, MotionEH, this);
  for (Widget w : {m_canvas, m_scrolled, m_clip})
    if (w != nullptr) XtRemoveEventHandler(w, KeyPressMask, False, PageKeysEH, this);
  if (m_clip != nullptr) XtRemoveEventHandler(m_clip, StructureNotifyMask, False, ClipResized, this);
  // With the user data cleared FromWidget returns null, and the actions still bound to the canvas
  // do nothing.
  XtVaSetValues(m_canvas, XmNuserData, nullptr, nullptr);
  if (m_gc != nullptr) XFreeGC(XtDisplay(m_canvas), m_gc);
  if (m_font != nullptr) XFreeFont(XtDisplay(m_canvas), m_font);
  m_grid.Clear();
}

// Measures the 24 hour labels and keeps the result until the font or the 12/24 hour setting
// changes; 0 means not yet measured. The widest label gets 4 pixels on the left and 6 on the
// right, with 50 as the least: 30 pixels of text give 40 and so 50, while 48 give 58.
int CAgendaView::GetHoursWidth() const {
  constexpr int kNarrowest = 50, kLabelLeft = 4, kLabelRight = 6;
  const KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  const int clock = prefs != nullptr ? static_cast<int>(prefs->Use24Hour) : 1;
  if (m_hoursWidth != 0 && clock == m_hoursWidthClock && m_font == m_hoursWidthFont)
    return m_hoursWidth;
  int widest = 0;
  if (m_font != nullptr) {
    for (uint32_t hour = 0; hour < 24; ++hour) {
      const std::string label = KDR_AgendaGrid::TimeText(hour * 60);
      widest = std::max(widest, XTextWidth(m_font, label.c_str(), static_cast<int>(label.size())));
    }
  }
  m_hoursWidth = std::max(kNarrowest, kLabelLeft + widest + kLabelRight);
  m_hoursWidthClock = clock;
  m_hoursWidthFont = m_font;
  return m_hoursWidth;
}

void CAgendaView::FitColumns() {
  Dimension width = 0;
  XtVaGetValues(m_canvas, XmNwidth, &width, nullptr);
  // What the hour labels leave is shared by the columns: a canvas of 760 with labels of 50 leaves
  // 710. A canvas narrower than its labels still counts as 1, so the unsigned width below cannot
  // wrap.
  int w = std::max<int>(width - GetHoursWidth(), 1);
  m_agendaFrame->FitAllColumns(static_cast<uint32_t>(GetHoursWidth()), static_cast<uint32_t>(w));
}

// Brings the grid into step with the cache, the preferences and the row height. An open edit is
// dropped first, unsaved, because loading may change the entry indexes and boxes it was opened on.
void CAgendaView::Rebuild() {
  CancelEdit();
  // Three pixels are added to the height of the font as spacing; 0 tells the grid that there is no
  // font to measure.
  const int line = m_font != nullptr ? m_font->ascent + m_font->descent + 3 : 0;
  m_grid.SetMetrics(m_rowHeight, line);
  // Remembers the interval the canvas is laid out with, so that GetFirstVisibleMinute can still
  // read the scroll position after the preference has changed.
  m_laidOutRowMinutes = m_grid.GetRowMinutes();
  m_grid.Load(m_cache);
  // 48 rows of 20 pixels want 960. Dimension is an unsigned short, so rows times row height has to
  // stay below 65536.
  Dimension want = static_cast<Dimension>(m_grid.GetRowCount() * m_rowHeight);
  Dimension height = 0;
  XtVaGetValues(m_canvas, XmNheight, &height, nullptr);
  // The height is set just when it differs, which spares the scrolled window a new layout at each
  // reload.
  if (height != want) XtVaSetValues(m_canvas, XmNheight, want, nullptr);
  FitColumns();
  UpdateFlags();
  Redraw();
}

void CAgendaView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  Rebuild();
}

void CAgendaView::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  (void)changes;
  // The minute is taken before the rebuild because a pixel offset loses its meaning with the
  // interval: 320 pixels down in rows of 20 is minute 480 at 30 minutes a row, but minute 240 at
  // 15.
  int minute = GetFirstVisibleMinute();
  Rebuild();
  ScrollToMinute(minute);
}

// Has to follow each change of selection. Opening, printing and duplicating need a selected entry;
// deleting and rescheduling need one that the user may change as well.
void CAgendaView::UpdateFlags() {
  int sel = m_grid.GetSelected();
  bool editable = sel >= 0 && m_grid.GetEntries()[static_cast<size_t>(sel)].editable;
  SetDataWord(kWordOpen, sel >= 0);
  SetDataWord(kWordPrint, sel >= 0);
  SetDataWord(kWordDelete, editable);
  SetDataWord(kWordDuplicate, sel >= 0);
  // What the user may change may be rescheduled, by the command or a drag.
  SetCanReschedule(editable);
}

// Redraw uses 0 for the fill of a box, 1 for its border and any other number for its text. Without
// a colour table the result is pixel 0.
unsigned long CAgendaView::Pixel3(uint16_t scheme, int which) {
  Pixel a = 0, b = 0, c = 0;
  if (m_colors != nullptr) m_colors->GetSchemePixels(scheme, a, b, c);
  return which == 0 ? a : which == 1 ? b : c;
}

int CAgendaView::GetFirstVisibleMinute() const {
  Widget vsb = nullptr;
  XtVaGetValues(m_scrolled, XmNverticalScrollBar, &vsb, nullptr);
  // Stays 0 when there is no scroll bar, which reads as midnight at the top.
  int value = 0;
  if (vsb != nullptr) XtVaGetValues(vsb, XmNvalue, &value, nullptr);
  // Read in the rows the grid stands in now: a changed interval takes
  // effect only with the next rebuild.
  const uint32_t rowMinutes =
      m_laidOutRowMinutes != 0 ? m_laidOutRowMinutes : m_grid.GetRowMinutes();
  return static_cast<int>(static_cast<uint32_t>(value) * rowMinutes /
                          static_cast<uint32_t>(m_rowHeight));
}

void CAgendaView::ScrollToMinute(int minute) {
  Widget vsb = nullptr;
  XtVaGetValues(m_scrolled, XmNverticalScrollBar, &vsb, nullptr);
  if (vsb == nullptr) return;
  int value = 0, slider = 1, inc = 1, page = 1, minimum = 0, maximum = 0;
  XtVaGetValues(vsb, XmNvalue, &value, XmNsliderSize, &slider, XmNincrement, &inc,
                XmNpageIncrement, &page, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
  // A negative minute counts as midnight; the cast to unsigned would otherwise make it huge.
  int y = m_grid.YOfMinute(static_cast<uint32_t>(std::max(minute, 0)), m_rowHeight);
  // Motif requires value plus slider size to stay within the maximum. With a grid of 960 pixels
  // and 400 visible, the top can be at most 560, so a late minute shows the end of the day.
  y = std::max(minimum, std::min(y, maximum - slider));
  // The final True runs the bar's callbacks, through which the scrolled window moves the canvas;
  // without it the bar alone would move.
  XmScrollBarSetValues(vsb, y, slider, inc, page, True);
}

// NEXT and PREVIOUS move the selection from entry to entry and scroll when the new one starts out
// of sight. The other words move the view alone and leave the selection as it is.
void CAgendaView::Traverse(const std::string& how) {
  Widget vsb = nullptr;
  XtVaGetValues(m_scrolled, XmNverticalScrollBar, &vsb, nullptr);
  if (how == "NEXT" || how == "PREVIOUS") {
    int sel = m_grid.Traverse(how == "NEXT");
    if (sel >= 0) {
      const KDR_GridEntry& e = m_grid.GetEntries()[static_cast<size_t>(sel)];
      int top = GetFirstVisibleMinute();
      Dimension clipHeight = 0;
      Widget clip = nullptr;
      XtVaGetValues(m_scrolled, XmNclipWindow, &clip, nullptr);
      if (clip != nullptr) XtVaGetValues(clip, XmNheight, &clipHeight, nullptr);
      // Converts the visible height to minutes: 400 pixels in rows of 20 pixels and 30 minutes
      // show 600.
      int visible = clipHeight * static_cast<int>(m_grid.GetRowMinutes()) / m_rowHeight;
      // Entry starts count minutes across days, so the remainder by 1440 gives the time of day,
      // which is what the vertical position stands for.
      int at = static_cast<int>(e.start % 1440);
      if (at < top || at >= top + visible) ScrollToMinute(at);
    }
    UpdateFlags();
    Redraw();
    if (sel >= 0) MakeCurrent();
    return;
  }
  if (vsb == nullptr) return;
  int value = 0, slider = 1, inc = 1, page = 1, minimum = 0, maximum = 0;
  XtVaGetValues(vsb, XmNvalue, &value, XmNsliderSize, &slider, XmNincrement, &inc,
                XmNpageIncrement, &page, XmNminimum, &minimum, XmNmaximum, &maximum, nullptr);
  // The slider size is the visible height, so one page moves by exactly that. An unknown word
  // leaves the value as it was, and the clamp below keeps paging within the grid.
  if (how == "PAGEDOWN")
    value += slider;
  else if (how == "PAGEUP")
    value -= slider;
  else if (how == "HOME")
    value = minimum;
  else if (how == "END")
    value = maximum - slider;
  value = std::max(minimum, std::min(value, maximum - slider));
  XmScrollBarSetValues(vsb, value, slider, inc, page, True);
}

void CAgendaView::ButtonClick(int x, int y) {
  // The typed title belongs to the entry or slot selected so far, so it is saved before the click
  // selects another.
  if (IsEditing()) AcceptEdit();
  EndDrag();
  // Tested after the edit is accepted, since a rebuild brought on by saving would make an earlier
  // index stale.
  const int hit = m_grid.HitTest(x, y, m_rowHeight);
  uint16_t column = 0;
  uint32_t minute = 0;
  // A click on free time selects the slot under it. A click on an entry drops the slot and selects
  // the entry, and one outside both clears the two, as the hit is then negative.
  if (hit < 0 && SlotAt(x, y, column, minute)) {
    m_grid.SelectSlot(column, minute);
    UpdateFlags();
    Redraw();
  } else {
    m_grid.ClearSlot();
    Select(hit);
  }
  MakeCurrent();
}

// Finds the column and the start of the row under a point, in minutes of the day. At 20 pixels and
// 30 minutes a row, y 330 lies in row 16 and gives 480. A false result leaves both outputs
// untouched.
bool CAgendaView::SlotAt(int x, int y, uint16_t& column, uint32_t& minuteOfDay) const {
  if (m_agendaFrame == nullptr || y < 0 || m_rowHeight <= 0) return false;
  const std::vector<KDR_Column>& cols = m_agendaFrame->GetColumns();
  for (size_t i = 0; i < cols.size(); ++i) {
    // The start of a column belongs to it and the end does not, so a point on a shared edge falls
    // into one column.
    if (x < static_cast<int>(cols[i].GetStart()) || x >= static_cast<int>(cols[i].GetEnd()))
      continue;
    const uint32_t slot = m_grid.GetRowMinutes();
    const uint32_t row = static_cast<uint32_t>(y / m_rowHeight);
    // A point below the last row of the day is no slot.
    if (row * slot >= 1440) return false;
    column = static_cast<uint16_t>(i);
    minuteOfDay = row * slot;
    return true;
  }
  return false;
}

bool CAgendaView::GetSelectedSlotStart(uint32_t& localStart) const {
  uint16_t column = 0;
  uint32_t minute = 0;
  if (m_agendaFrame == nullptr || !m_grid.GetSelectedSlot(column, minute)) return false;
  // A view of people has the frame's date in every column.
  BK_DATE date = m_agendaFrame->GetCurrentDate();
  if (m_agendaFrame->GetColumnOwners().empty()) {
    const std::vector<BK_DATE> dates = m_agendaFrame->GetColumnDates();
    if (column >= dates.size()) return false;
    date = dates[column];
  }
  uint32_t midnight = 0;
  KDR_DateAndTime::DateToMinutes(date, midnight);
  // The slot holds minutes of the day; the midnight of its column's date turns them into a local
  // agenda minute, so row 16 of 30 minutes becomes midnight plus 480.
  localStart = midnight + minute;
  return true;
}

void CAgendaView::ButtonClick(int x, int y, Time time) {
  ButtonClick(x, y);
  if (time == 0) return;
  // A press on an entry the user may change may become a drag.
  const int sel = m_grid.GetSelected();
  // A drag is armed just for an editable entry and with the move hook installed; -1 makes
  // ButtonMotion ignore the pointer.
  m_pressEntry = sel >= 0 && m_grid.GetEntries()[static_cast<size_t>(sel)].editable &&
                         GetAgendaHooks().moveSelection
                     ? sel
                     : -1;
  m_pressX = x;
  m_pressY = y;
  const unsigned long multi = XtGetMultiClickTime(XtDisplay(m_canvas));
  // The second press must come within the toolkit's multi-click time and at most 10 pixels away
  // each way. The test for a later time guards the unsigned subtraction, which would wrap when the
  // server's clock starts over.
  const bool twice = m_clickPending && time >= m_clickTime && time - m_clickTime <= multi &&
                     std::abs(x - m_clickX) <= 10 && std::abs(y - m_clickY) <= 10;
  // A completed double click clears the mark, so a third quick press starts a new count instead of
  // opening the entry again.
  m_clickPending = !twice;
  m_clickX = x;
  m_clickY = y;
  m_clickTime = time;
  if (!twice) return;
  // The second press disarms the drag, since the entry is about to open and a move of the hand
  // must not shift it.
  m_pressEntry = -1;
  if (m_grid.GetSelected() >= 0) {
    OpenSelection();
    return;
  }
  CAgendaWindow* window = dynamic_cast<CAgendaWindow*>(GetWindow());
  uint32_t start = 0;
  if (window == nullptr || !GetSelectedSlotStart(start)) return;
  // A double click on free time asks for a meeting that starts at the slot and lasts one row.
  window->NewEntryAt(kEntryMeeting, start, m_grid.GetRowMinutes());
}

// Turns the pointer's way since the press into whole columns and minutes. False means that there
// is no valid target, so nothing is outlined or dropped there.
bool CAgendaView::DragDelta(int x, int y, int& columns, int& minutes) const {
  Dimension width = 0, height = 0;
  XtVaGetValues(m_canvas, XmNwidth, &width, XmNheight, &height, nullptr);
  // The pointer stays grabbed while the button is down, so motion can report points beyond the
  // canvas.
  if (x < 0 || y < 0 || x >= width || y >= height) return false;
  // Outside the visible part of the grid (above or below its window).
  if (m_clip != nullptr) {
    Position rx = 0, ry = 0, cx = 0, cy = 0;
    Dimension cw = 0, ch = 0;
    // Canvas and clip are compared in screen coordinates, because the canvas is shifted under the
    // clip by scrolling.
    XtTranslateCoords(m_canvas, static_cast<Position>(x), static_cast<Position>(y), &rx, &ry);
    XtTranslateCoords(m_clip, 0, 0, &cx, &cy);
    XtVaGetValues(m_clip, XmNwidth, &cw, XmNheight, &ch, nullptr);
    if (rx < cx || ry < cy || rx >= cx + cw || ry >= cy + ch) return false;
  }
  uint16_t from = 0, to = 0;
  uint32_t fromMinute = 0, toMinute = 0;
  if (!SlotAt(m_pressX, m_pressY, from, fromMinute) || !SlotAt(x, y, to, toMinute)) return false;
  // The callers count a step of one column as a day. Columns of people share one date, so there an
  // entry can move in time within its own column but not across to another.
  if (to != from && !m_agendaFrame->GetColumnOwners().empty()) return false;
  columns = static_cast<int>(to) - static_cast<int>(from);
  // Both ends are row starts, so a drag moves in whole rows: pressed at y 330 (minute 480) and now
  // at 375 (row 18, minute 540) gives 60, at 20 pixels and 30 minutes a row.
  minutes = static_cast<int>(toMinute) - static_cast<int>(fromMinute);
  return true;
}

void CAgendaView::MotionEH(Widget, XtPointer client, XEvent* event, Boolean*) {
  if (event->type == MotionNotify)
    static_cast<CAgendaView*>(client)->ButtonMotion(event->xmotion.x, event->xmotion.y);
}

void CAgendaView::ButtonMotion(int x, int y) {
  if (m_pressEntry < 0) return;
  // Up to 3 pixels of movement still count as a click, so an unsteady hand does not move the
  // entry.
  if (!m_dragging && std::abs(x - m_pressX) <= 3 && std::abs(y - m_pressY) <= 3) return;
  if (!m_dragging) {
    m_dragging = true;
    // The press has become a drag and must not serve as the first half of a double click.
    m_clickPending = false;
    static Cursor move = None;
    if (move == None) move = XCreateFontCursor(XtDisplay(m_canvas), XC_fleur);
    XDefineCursor(XtDisplay(m_canvas), XtWindow(m_canvas), move);
  }
  // Repainting wipes the outline of the previous position. It also makes the graphics context on
  // the first drawing, which is why m_gc is tested after it.
  Redraw();
  int columns = 0, minutes = 0;
  KDR_GridBox b{};
  if (m_gc == nullptr || !DragDelta(x, y, columns, minutes) ||
      !m_grid.MovedBox(m_pressEntry, columns, minutes, m_rowHeight, b))
    return;
  // The entry's outline where it would go, with its new time.
  Display* d = XtDisplay(m_canvas);
  Window win = XtWindow(m_canvas);
  XSetForeground(d, m_gc, BlackPixel(d, DefaultScreen(d)));
  XSetLineAttributes(d, m_gc, 2, LineOnOffDash, CapButt, JoinMiter);
  XDrawRectangle(d, win, m_gc, b.x + 1, b.y + 1, static_cast<unsigned>(std::max(b.width - 2, 1)),
                 static_cast<unsigned>(std::max(b.height - 2, 1)));
  // Redraw and this method share the context, so the plain line style is put back.
  XSetLineAttributes(d, m_gc, 0, LineSolid, CapButt, JoinMiter);
  KDR_GridEntry moved = m_grid.GetEntries()[static_cast<size_t>(m_pressEntry)];
  // One column to the right and 60 minutes down is 1440 + 60 = 1500. The sum is signed so that an
  // entry can go back as well; the copy changed here serves the label alone.
  const int shift = columns * 1440 + minutes;
  moved.start = static_cast<uint32_t>(static_cast<int>(moved.start) + shift);
  moved.end = static_cast<uint32_t>(static_cast<int>(moved.end) + shift);
  const std::string text = m_grid.BoxText(moved);
  const int ascent = m_font != nullptr ? m_font->ascent : 10;
  XDrawString(d, win, m_gc, b.x + 4, b.y + ascent + 3, text.c_str(), static_cast<int>(text.size()));
}

void CAgendaView::EndDrag() {
  // An unrealized canvas has no window to take the cursor from.
  if (m_dragging && XtIsRealized(m_canvas)) XUndefineCursor(XtDisplay(m_canvas), XtWindow(m_canvas));
  m_dragging = false;
  m_pressEntry = -1;
}

void CAgendaView::ButtonUp(int x, int y) {
  // Both values are copied before EndDrag resets them.
  const bool dragged = m_dragging;
  const int entry = m_pressEntry;
  EndDrag();
  if (!dragged) return;
  Redraw();
  int columns = 0, minutes = 0;
  // A drop on the row and column of the press changes nothing, so no write is asked for.
  if (!DragDelta(x, y, columns, minutes) || (columns == 0 && minutes == 0)) return;
  // The index is from the time of the press. If a reload or a new selection came during the drag,
  // it may name another entry, and the drop is given up.
  if (entry != m_grid.GetSelected()) return;
  KDR_GridBox unused{};
  // A target for which the grid gives no box is refused, by the same test that hides the outline
  // during the drag.
  if (!m_grid.MovedBox(entry, columns, minutes, m_rowHeight, unused)) return;
  const KDR_GridEntry& e = m_grid.GetEntries()[static_cast<size_t>(entry)];
  // The move is added to the entry's own start, not to the slot pressed: an entry at 9:10 dragged
  // down by 60 minutes begins at 10:10.
  const uint32_t start = static_cast<uint32_t>(static_cast<int>(e.start) + columns * 1440 + minutes);
  const CAgendaHooks& hooks = GetAgendaHooks();
  if (hooks.moveSelection) hooks.moveSelection(GetWindow(), this, start);
}

// Returns false when the entry is not among those loaded, and the selection and scroll position
// then stay as they were.
bool CAgendaView::ShowEntry(KDR_Event* entry, uint32_t ownerKind) {
  (void)ownerKind;
  if (entry == nullptr) return false;
  const VELAPI_xEvInstAttId& id = entry->GetAttId();
  const auto& entries = m_grid.GetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (std::memcmp(&entries[i].id, &id, sizeof id) != 0) continue;
    Select(static_cast<int>(i));
    ScrollToMinute(static_cast<int>(entries[i].start % 1440));
    MakeCurrent();
    return true;
  }
  return false;
}

void CAgendaView::MakeCurrent() {
  if (CPopupOwner* window = GetWindow()) window->SetCurrentObject(this);
}

void CAgendaView::SetRowHeight(int pixels) {
  // The height divides pixel positions in this class, so it must not reach 0.
  pixels = std::max(pixels, 1);
  if (pixels == m_rowHeight) return;
  // Read while m_rowHeight still has the old value, in which the scroll position counts; the same
  // time then returns to the top.
  int minute = GetFirstVisibleMinute();
  m_rowHeight = pixels;
  Rebuild();
  ScrollToMinute(minute);
}

namespace {
// The one gate to the selection hooks: an empty hook or no selected entry makes the command do
// nothing. The hook gets the view itself as the agenda object and may get a null window.
void RunSelectionHook(const CAgendaHooks::SelectionHook& hook, CAgendaView* view) {
  if (hook && view->GetGrid().GetSelected() >= 0) hook(view->GetWindow(), view);
}
}  // namespace

void CAgendaView::CopySelection() {
  if (KDR_Event* entry = GetSelectedEvent()) ClipboardCopyEntry(entry);
}

void CAgendaView::DeleteSelection() {
  if (CanDelete()) RunSelectionHook(GetAgendaHooks().deleteSelection, this);
}

void CAgendaView::DuplicateSelection() {
  if (CanDuplicate()) RunSelectionHook(GetAgendaHooks().duplicateSelection, this);
}

void CAgendaView::PrintSelection() {
  if (CanPrint()) RunSelectionHook(GetAgendaHooks().printSelection, this);
}

void CAgendaView::OpenSelection() {
  if (CanEdit()) RunSelectionHook(GetAgendaHooks().openSelection, this);
}

void CAgendaView::RescheduleSelection() {
  RunSelectionHook(GetAgendaHooks().rescheduleSelection, this);
}

// Open and new accept a pending title first, so what was typed is saved before another editor
// comes up. An unknown name is ignored, and a new entry needs an agenda window around the view.
void CAgendaView::RunEntryCommand(const std::string& name) {
  if (name == "EVENT_OPEN") {
    if (IsEditing()) AcceptEdit();
    OpenSelection();
  } else if (name == "EVENT_PRINT") {
    PrintSelection();
  } else if (name == "EVENT_NEW") {
    if (IsEditing()) AcceptEdit();
    CAgendaWindow* window = dynamic_cast<CAgendaWindow*>(GetWindow());
    if (window != nullptr) window->NewEntry(kEntryMeeting);
  }
}

void CAgendaView::Select(int index) {
  m_grid.Select(index);
  UpdateFlags();
  Redraw();
}

// An entry and a free slot are separate selections in the grid, so both are cleared.
void CAgendaView::ClearSelection() {
  m_grid.ClearSlot();
  Select(-1);
}

// Looks the entry up in the cache afresh by its id. The result is null without a selection or a
// cache, or when the cache no longer has the entry, so callers have to test it.
KDR_Event* CAgendaView::GetSelectedEvent() {
  const int sel = m_grid.GetSelected();
  if (sel < 0 || m_cache == nullptr) return nullptr;
  KDR_Event* entry = nullptr;
  const VELAPI_xEvInstAttId id = m_grid.GetEntries()[static_cast<size_t>(sel)].id;
  if (m_cache->FindEventByAttId(id, entry) != 0) return nullptr;
  return entry;
}

// Keeps one item in m_edited for each editor opened. Two editors on the same event add it twice,
// and the mark stays until both have closed. The comparison takes the event's number and node but
// not the instance, so all shown instances of that event carry the mark.
void CAgendaView::OnEditStateChanged(const VELAPI_xEvInstAttId& eventId, const VELAPI_xItemId&,
                                     const VELAPI_xItemId&, uint32_t flag) {
  const VELAPI_xEvendId& event = eventId.xInstanceId.xEventId;
  if (flag != 0) {
    m_edited.push_back(event);
  } else {
    auto found = std::find_if(m_edited.begin(), m_edited.end(), [&](const VELAPI_xEvendId& e) {
      return e.number == event.number && e.node == event.node;
    });
    if (found == m_edited.end()) return;
    m_edited.erase(found);
  }
  // One match is enough for a repaint, as Redraw draws all entries; an event not on the grid costs
  // none.
  for (const KDR_GridEntry& e : m_grid.GetEntries()) {
    const VELAPI_xEvendId& shown = e.id.xInstanceId.xEventId;
    if (shown.number == event.number && shown.node == event.node) {
      Redraw();
      return;
    }
  }
}

bool CAgendaView::IsBeingEdited(const VELAPI_xEvendId& event) const {
  return std::any_of(m_edited.begin(), m_edited.end(), [&](const VELAPI_xEvendId& e) {
    return e.number == event.number && e.node == event.node;
  });
}

bool CAgendaView::IsHolidaySelection() {
  KDR_Event* entry = GetSelectedEvent();
  return entry != nullptr && entry->IsHoliday();
}

bool CAgendaView::BeginEdit(const std::string& initial) {
  if (IsEditing()) return false;
  int sel = m_grid.GetSelected();
  KDR_GridBox b{};
  std::string text = initial;
  if (sel >= 0) {
    const KDR_GridEntry& e = m_grid.GetEntries()[static_cast<size_t>(sel)];
    if (!e.editable) return false;
    // Layout returns the boxes in the order of the entries, so the selected index serves for both.
    b = m_grid.Layout(m_rowHeight)[static_cast<size_t>(sel)];
    // An empty start text means editing the present title; a typed character takes its place.
    if (initial.empty()) text = e.title;
    m_editingNew = false;
  } else {
    // A free slot: a new entry's title, on the window's own agenda.
    if (!m_grid.SlotBox(m_rowHeight, b) || !GetAgendaHooks().newEntryInPlace ||
        dynamic_cast<CAgendaWindow*>(GetWindow()) == nullptr)
      return false;
    // Tells AcceptEdit to make an entry from the title instead of renaming one.
    m_editingNew = true;
  }
  // A narrow box, as with several entries side by side, still gets an editor 60 pixels wide.
  XtVaSetValues(m_editor, XmNx, b.x, XmNy, b.y, XmNwidth, std::max(b.width, 60), nullptr);
  XmTextFieldSetString(m_editor, const_cast<char*>(text.c_str()));
  XmTextFieldSetInsertionPosition(m_editor, static_cast<XmTextPosition>(text.size()));
  // The editor takes the focus only while it is shown, so the grid itself
  // can hold the focus in a window with other fields.
  XtVaSetValues(m_editor, XmNtraversalOn, True, nullptr);
  XtManageChild(m_editor);
  // Motif gives the focus just to managed widgets that allow traversal, so this comes after the
  // two calls above.
  XmProcessTraversal(m_editor, XmTRAVERSE_CURRENT);
  return true;
}

bool CAgendaView::IsEditing() const { return XtIsManaged(m_editor); }

void CAgendaView::AcceptEdit() {
  if (!IsEditing()) return;
  char* text = XmTextFieldGetString(m_editor);
  std::string title = text != nullptr ? text : "";
  // The text field hands out a copy that the caller has to free; the title was copied from it
  // before.
  XtFree(text);
  // The editor closes before anything is saved. Saving may lead to Rebuild, whose CancelEdit then
  // finds no edit open and leaves the state alone.
  XtUnmanageChild(m_editor);
  XtVaSetValues(m_editor, XmNtraversalOn, False, nullptr);
  XmProcessTraversal(m_canvas, XmTRAVERSE_CURRENT);
  // Copied and reset before the hook runs, so that an edit begun later does not inherit the mark.
  const bool isNew = m_editingNew;
  m_editingNew = false;
  // Blanks alone make no title.
  const bool blank = title.find_first_not_of(" \t") == std::string::npos;
  uint32_t start = 0;
  if (isNew) {
    CAgendaWindow* window = dynamic_cast<CAgendaWindow*>(GetWindow());
    const CAgendaHooks& hooks = GetAgendaHooks();
    // Without a proper title, a window, the hook or a slot, the typed text is dropped. The entry
    // lasts one row.
    if (!blank && window != nullptr && hooks.newEntryInPlace && GetSelectedSlotStart(start))
      hooks.newEntryInPlace(window, start, m_grid.GetRowMinutes(), title);
    Redraw();
    return;
  }
  int sel = m_grid.GetSelected();
  // An unchanged title causes no write, and a blank one keeps the old title.
  if (sel >= 0 && !blank && title != m_grid.GetEntries()[static_cast<size_t>(sel)].title)
    m_grid.RenameSelected(m_cache, title, this);
  Redraw();
}

void CAgendaView::CancelEdit() {
  if (!IsEditing()) return;
  m_editingNew = false;
  XtUnmanageChild(m_editor);
  XtVaSetValues(m_editor, XmNtraversalOn, False, nullptr);
  XmProcessTraversal(m_canvas, XmTRAVERSE_CURRENT);
  Redraw();
}

// The last of a run of exposures draws the whole grid once.
void CAgendaView::ExposeEH(Widget, XtPointer client, XEvent* event, Boolean*) {
  // A count above 0 says that more exposures of the same run follow.
  if (event->type != Expose || event->xexpose.count != 0) return;
  CAgendaView* self = static_cast<CAgendaView*>(client);
  // When the width has changed FollowClipWidth has already drawn the grid, so a second drawing is
  // spared.
  if (!self->FollowClipWidth()) self->Redraw();
}

void CAgendaView::ClipResized(Widget, XtPointer client, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) static_cast<CAgendaView*>(client)->FollowClipWidth();
}

// Widens or narrows the canvas to the visible width, and returns true when it did so and redrew.
bool CAgendaView::FollowClipWidth() {
  Widget clip = nullptr;
  XtVaGetValues(m_scrolled, XmNclipWindow, &clip, nullptr);
  if (clip == nullptr) return false;
  Dimension width = 0, current = 0;
  XtVaGetValues(clip, XmNwidth, &width, nullptr);
  XtVaGetValues(m_canvas, XmNwidth, &current, nullptr);
  // A clip of no more than twice the label width is ignored: with labels of 50, anything up to 100
  // leaves the canvas as it is. The test for an equal width keeps the resize and expose handlers
  // from repeating the layout.
  if (width <= 2 * GetHoursWidth() || width == current) return false;
  // The container has no resize procedure of its own: the view lays out
  // and draws the grid for its new width.
  XtVaSetValues(m_canvas, XmNwidth, width, nullptr);
  FitColumns();
  Redraw();
  return true;
}


// Paints from back to front: background, opening hours, row lines and hour labels, the selected
// slot, column lines, then the entries. Later layers cover earlier ones, so the order matters.
void CAgendaView::Redraw() {
  if (!XtIsRealized(m_canvas)) return;
  Display* d = XtDisplay(m_canvas);
  Window win = XtWindow(m_canvas);
  // A graphics context needs a window, so it is made at the first drawing and kept until the
  // destructor.
  if (m_gc == nullptr) m_gc = XCreateGC(d, win, 0, nullptr);
  if (m_font != nullptr) XSetFont(d, m_gc, m_font->fid);
  const int screen = DefaultScreen(d);
  const unsigned long black = BlackPixel(d, screen), white = WhitePixel(d, screen);
  static unsigned long grey = 0, lightGrey = 0, slotFill = 0;
  static Display* greysOf = nullptr;
  // The three pixels are shared by the views and looked up again when the display changes. The
  // slot colour falls back to grey, which therefore comes first.
  if (greysOf != d) {
    grey = NamedPixel(m_canvas, "grey60", black);
    lightGrey = NamedPixel(m_canvas, "grey90", white);
    slotFill = NamedPixel(m_canvas, "#b4cdee", grey);
    greysOf = d;
  }
  Dimension width = 0, height = 0;
  XtVaGetValues(m_canvas, XmNwidth, &width, XmNheight, &height, nullptr);
  const KDR_DayHours hours = m_grid.GetOpeningHours();
  const uint32_t rowMinutes = m_grid.GetRowMinutes();
  const int ascent = m_font != nullptr ? m_font->ascent : 10;

  XSetLineAttributes(d, m_gc, 0, LineSolid, CapButt, JoinMiter);
  XSetForeground(d, m_gc, lightGrey);
  XFillRectangle(d, win, m_gc, 0, 0, width, height);
  XSetForeground(d, m_gc, white);
  int y0 = m_grid.YOfMinute(hours.start, m_rowHeight), y1 = m_grid.YOfMinute(hours.end, m_rowHeight);
  // The rectangle runs past the right edge by the label width; the server cuts it off at the
  // window.
  XFillRectangle(d, win, m_gc, GetHoursWidth(), y0, width, static_cast<unsigned>(y1 - y0));
  for (uint32_t row = 0; row < m_grid.GetRowCount(); ++row) {
    uint32_t minute = row * rowMinutes;
    int y = m_grid.YOfMinute(minute, m_rowHeight);
    XSetForeground(d, m_gc, grey);
    // The line of a full hour crosses the labels as well; the lines between begin at the columns.
    XDrawLine(d, win, m_gc, minute % 60 == 0 ? 0 : GetHoursWidth(), y, width, y);
    if (minute % 60 == 0) {
      const std::string label = KDR_AgendaGrid::TimeText(minute);
      XSetForeground(d, m_gc, black);
      XDrawString(d, win, m_gc, 4, y + ascent + 2, label.c_str(), static_cast<int>(label.size()));
    }
  }
  // The selected free slot.
  KDR_GridBox slot{};
  if (m_grid.SlotBox(m_rowHeight, slot)) {
    XSetForeground(d, m_gc, slotFill);
    XFillRectangle(d, win, m_gc, slot.x + 1, slot.y + 1, static_cast<unsigned>(slot.width),
                   static_cast<unsigned>(std::max(slot.height - 1, 1)));
    XSetForeground(d, m_gc, black);
    XDrawRectangle(d, win, m_gc, slot.x + 1, slot.y + 1,
                   static_cast<unsigned>(std::max(slot.width - 1, 1)),
                   static_cast<unsigned>(std::max(slot.height - 2, 1)));
  }
  XSetForeground(d, m_gc, grey);
  for (const KDR_Column& c : m_agendaFrame->GetColumns())
    XDrawLine(d, win, m_gc, static_cast<int>(c.GetStart()), 0, static_cast<int>(c.GetStart()),
              height);

  std::vector<KDR_GridBox> boxes = m_grid.Layout(m_rowHeight);
  const auto& entries = m_grid.GetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    const KDR_GridEntry& e = entries[i];
    const KDR_GridBox& b = boxes[i];
    // Entries without a visible box are passed over; a size of 0 less 1 would become a huge
    // unsigned number below.
    if (b.width <= 0 || b.height <= 0) continue;
    XSetForeground(d, m_gc, Pixel3(e.scheme, 0));
    XFillRectangle(d, win, m_gc, b.x + 1, b.y + 1, static_cast<unsigned>(b.width - 1),
                   static_cast<unsigned>(b.height - 1));
    XSetForeground(d, m_gc, Pixel3(e.scheme, 1));
    if (e.unconfirmed) XSetLineAttributes(d, m_gc, 0, LineOnOffDash, CapButt, JoinMiter);
    XDrawRectangle(d, win, m_gc, b.x, b.y, static_cast<unsigned>(b.width),
                   static_cast<unsigned>(b.height));
    // Back to a solid line, or one unconfirmed entry would leave the following ones dashed.
    XSetLineAttributes(d, m_gc, 0, LineSolid, CapButt, JoinMiter);
    // An event open in an editor gets a black bar 4 pixels wide along its left edge.
    if (IsBeingEdited(e.id.xInstanceId.xEventId)) {
      XSetForeground(d, m_gc, black);
      XFillRectangle(d, win, m_gc, b.x + 1, b.y + 1, 4, static_cast<unsigned>(b.height - 1));
    }
    if (static_cast<int>(i) == m_grid.GetSelected()) {
      XSetForeground(d, m_gc, black);
      XSetLineAttributes(d, m_gc, 2, LineSolid, CapButt, JoinMiter);
      XDrawRectangle(d, win, m_gc, b.x + 1, b.y + 1, static_cast<unsigned>(b.width - 2),
                     static_cast<unsigned>(b.height - 2));
      XSetLineAttributes(d, m_gc, 0, LineSolid, CapButt, JoinMiter);
    }
    std::string text = m_grid.BoxText(e);
    XRectangle clip = {static_cast<short>(b.x + 1), static_cast<short>(b.y + 1),
                       static_cast<unsigned short>(std::max(b.width - 2, 1)),
                       static_cast<unsigned short>(std::max(b.height - 2, 1))};
    // Long titles and icons are cut at the inside of the box and do not run into the neighbouring
    // entry.
    XSetClipRectangles(d, m_gc, 0, 0, &clip, 1, Unsorted);
    // The icons, 16 pixels each, then the text.
    int textX = b.x + 3;
    CIconTable* icons = IconTable();
    for (int id : m_grid.BoxIcons(e)) {
      // Stops before an icon would cross the right edge. In a box at 100 and 40 wide the icons go
      // to 103 and 120; a third at 137 would end at 153, past 140.
      if (icons == nullptr || textX + 16 > b.x + b.width) break;
      Pixmap pixmap = None, mask = None;
      icons->GetIcon(id, &pixmap, &mask);
      if (pixmap == None) continue;
      // The mask takes the place of the clip rectangle, so the rectangle is set again after the
      // copy for the next icon and the text.
      XSetClipMask(d, m_gc, mask);
      XSetClipOrigin(d, m_gc, textX, b.y + 1);
      XCopyArea(d, pixmap, win, m_gc, 0, 0, 16, 16, textX, b.y + 1);
      XSetClipOrigin(d, m_gc, 0, 0);
      XSetClipRectangles(d, m_gc, 0, 0, &clip, 1, Unsorted);
      textX += 17;
    }
    XSetForeground(d, m_gc, Pixel3(e.scheme, 2));
    XDrawString(d, win, m_gc, textX, b.y + ascent + 2, text.c_str(),
                static_cast<int>(text.size()));
    if (e.declined) {
      int tw = m_font != nullptr ? XTextWidth(m_font, text.c_str(), static_cast<int>(text.size()))
                                 : b.width;
      // A declined entry has its text struck through at about half the height of the letters;
      // without a font the line takes the width of the box.
      XDrawLine(d, win, m_gc, textX, b.y + ascent / 2 + 2, textX + tw, b.y + ascent / 2 + 2);
    }
    // Removes the clip, which would otherwise cut off the next entry's box and the outline drawn
    // during a drag.
    XSetClipMask(d, m_gc, None);
  }
  // Called last, when the whole grid is drawn, and also for the repaints of a drag.
  if (m_redrawListener) m_redrawListener();
}
