/*
 * Shows one month as a grid of day buttons in a popup shell and hands the chosen day to its date
 * control. Open builds the widgets if there are none, fills in the month, places the shell and
 * pops it up; pointer and keyboard are grabbed later, when the shell reports that it is mapped.
 * Months count from 0 to 11. ShowMonth sets m_firstCell, which ties cells to days for filling,
 * lookup and choice. The widgets lie under the control's widget and can be destroyed with it;
 * DestroyCB then clears the pointers, and the next ShowMonth builds anew.
 */
#include "controls/CDatePicker.h"

#include <X11/Shell.h>
#include <X11/keysym.h>
#include <Xm/ArrowB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <cstdio>

#include "controls/CDateControl.h"
#include "controls/core/KDR_PopupPlace.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "ui/CColorTable.h"
#include "ui/CUtils.h"

namespace {
enum : uint16_t { kWeekdayMessage = 20037, kMonthMessage = 20070 };
bool IsLeap(uint32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// Month 1 is February: 29 days in 2024, 28 in 2023. The remainder keeps the index inside the table
// for a month above 11.
uint16_t MonthLength(uint16_t month, uint16_t year) {
  static const uint16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && IsLeap(year) ? 29 : kDays[month % 12];
}
}  // namespace

CDatePicker::CDatePicker(CDateControl* owner) : m_owner(owner) {}

// Callback and handler are removed first because Xt may put off the destruction until the running
// event has been dispatched, when this object is gone. With m_dialog null the widgets went earlier
// and nothing is left to do.
CDatePicker::~CDatePicker() {
  if (m_dialog != nullptr) {
    ReleaseInput();
    XtRemoveCallback(m_dialog, XmNdestroyCallback, DestroyCB, this);
    XtRemoveEventHandler(m_shell, ButtonPressMask | KeyPressMask | StructureNotifyMask, False,
                         ShellEvent, this);
    XtDestroyWidget(m_shell);
  }
}

void CDatePicker::Build() {
  Widget parent = m_owner->baseWidget();
  Widget owner = parent;
  while (owner != nullptr && !XtIsShell(owner)) owner = XtParent(owner);
  // A popup of its control, not a window of its own: no frame, no title.
  m_shell = XtVaCreatePopupShell("datePicker_popup", transientShellWidgetClass, parent,
                                 XmNoverrideRedirect, True, XmNtransientFor, owner,
                                 XmNallowShellResize, True, nullptr);
  XtAddEventHandler(m_shell, ButtonPressMask | KeyPressMask | StructureNotifyMask, False,
                    ShellEvent, this);
  // Its shadow is the edge of the frameless popup.
  m_dialog = XtVaCreateWidget("datePicker", xmFormWidgetClass, m_shell, XmNshadowThickness, 2,
                              XmNshadowType, XmSHADOW_OUT, nullptr);
  XtAddCallback(m_dialog, XmNdestroyCallback, DestroyCB, this);
  m_prev = XtVaCreateManagedWidget("btn_prevMonth", xmArrowButtonWidgetClass, m_dialog,
                                   XmNarrowDirection, XmARROW_LEFT, XmNtopAttachment,
                                   XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
  m_next = XtVaCreateManagedWidget("btn_nextMonth", xmArrowButtonWidgetClass, m_dialog,
                                   XmNarrowDirection, XmARROW_RIGHT, XmNtopAttachment,
                                   XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  m_title = XtVaCreateManagedWidget("label_month", xmLabelWidgetClass, m_dialog,
                                    XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                    XmATTACH_WIDGET, XmNleftWidget, m_prev, XmNrightAttachment,
                                    XmATTACH_WIDGET, XmNrightWidget, m_next, nullptr);
  XtAddCallback(m_prev, XmNactivateCallback, MoveCB, this);
  XtAddCallback(m_next, XmNactivateCallback, MoveCB, this);
  // A horizontal row-column packs its children row by row and counts
  // rows in numColumns: the weekday names and six weeks.
  Widget grid = XtVaCreateManagedWidget(
      "grid_days", xmRowColumnWidgetClass, m_dialog, XmNpacking, XmPACK_COLUMN, XmNnumColumns, 6 + 1,
      XmNorientation, XmHORIZONTAL, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, m_title,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
      XmATTACH_FORM, XmNentryAlignment, XmALIGNMENT_CENTER, nullptr);
  const KDR_CalPrefs* cal = KDR_CalPrefsDlog::GetCalPrefs();
  // The weekday names and m_firstCell both use this copy, so columns and days still agree if the
  // preference changes while the widgets exist.
  m_firstWeekday = static_cast<uint16_t>(cal->FirstDayOfWeek % 7);
  for (int column = 0; column < 7; ++column) {
    KDR_String name;
    // With a first weekday of 1, column 0 loads 20038 and column 6 wraps round to 20037.
    name.LoadString(static_cast<uint16_t>(kWeekdayMessage + (m_firstWeekday + column) % 7));
    Widget label = XtVaCreateManagedWidget("label_weekday", xmLabelWidgetClass, grid, nullptr);
    SetLabelString(label, name);
  }
  // The grid places its children in the order of creation: 7 names and 42 buttons fill 7 rows of
  // 7. A month takes at most 6 blank cells and 31 days, 37 in all, so it fits.
  for (int cell = 0; cell < 42; ++cell) {
    m_days[cell] = XtVaCreateManagedWidget("btn_day", xmPushButtonWidgetClass, grid, nullptr);
    XtAddCallback(m_days[cell], XmNactivateCallback, DayCB, this);
  }
}

void CDatePicker::ShowMonth(uint16_t month, uint16_t year) {
  if (m_dialog == nullptr) Build();
  m_month = month;
  m_year = year;
  KDR_String title;
  title.LoadString(static_cast<uint16_t>(kMonthMessage + month));
  char yearText[16];
  std::snprintf(yearText, sizeof yearText, " %u", static_cast<unsigned>(year));
  title += yearText;
  SetLabelString(m_title, title);
  // The remainder is negative for days before 1970, hence the 7 added below: day -1 gives (-1 + 7
  // + 4) % 7 = 3, a Wednesday.
  int32_t first = KDR_DaysFromCivil(year, month, 1);
  // 1 January 1970 was a Thursday (4).
  int weekday = static_cast<int>(((first % 7) + 7 + 4) % 7);
  // This is also the number of blank cells before day 1. A month starting on a Thursday (4) in
  // weeks starting on Monday (1) gives (4 - 1 + 7) % 7 = 3; one starting on a Sunday (0) gives 6.
  m_firstCell = (weekday - m_firstWeekday + 7) % 7;
  uint16_t length = MonthLength(month, year);
  // Today's button is marked in the selection colour (today is the server's
  // clock: nothing is marked before the data layer is there).
  BK_DATE today{};
  if (KDR_GetDataServices() == nullptr || KDR_DateAndTime::GetToday(today) != 0)
    today = BK_DATE{};
  // With day 1 in cell 3 the 10th lies in cell 12. For another month the value is -1, which no
  // cell equals.
  const int todayCell = today.month == month && today.year == year
                            ? m_firstCell + static_cast<int>(today.day) - 1
                            : -1;
  // Done once, before the loop below first colours a button, so that the background read is the
  // unmarked one. m_mark starts from that colour in case no other is stored. m_marked tells that
  // the two colours are known, not that a day is marked.
  if (!m_marked) {
    XtVaGetValues(m_days[0], XmNbackground, &m_plainBackground, nullptr);
    m_mark = m_plainBackground;
    Display* d = XtDisplay(m_dialog);
    const int screen = DefaultScreen(d);
    AllocNamedOrClosest(d, DefaultColormap(d, screen), DefaultVisual(d, screen), "#b4cdee",
                        &m_mark);
    m_marked = true;
  }
  // Every cell is written again, which also clears the mark of the month shown before. With day 1
  // in cell 3 and 30 days, cells 0 to 2 and 33 to 41 are blank and cannot be pressed.
  for (int cell = 0; cell < 42; ++cell) {
    int day = cell - m_firstCell + 1;
    bool inMonth = day >= 1 && day <= length;
    char text[12] = " ";
    if (inMonth) std::snprintf(text, sizeof text, "%d", day);
    SetLabelString(m_days[cell], KDR_String(text));
    XtSetSensitive(m_days[cell], inMonth ? True : False);
    XtVaSetValues(m_days[cell], XmNbackground, cell == todayCell ? m_mark : m_plainBackground,
                  nullptr);
  }
}

void CDatePicker::Open() {
  VELAPI_Date date;
  m_owner->GetDateField(date);
  // This builds the widgets when needed, so it comes before m_dialog and m_shell are used. A
  // picker already open just turns to the month of the control's date.
  ShowMonth(date.month, date.year);
  if (m_open) return;
  XtManageChild(m_dialog);
  XtRealizeWidget(m_shell);
  PlaceBelowControl();
  // Set before the popup, since GrabInput does nothing for a closed picker when the map event
  // arrives.
  m_open = true;
  // Within the program only the picker takes presses and keys; those
  // meant for its other windows come to the shell (spring-loaded), which
  // closes the picker. The pointer and keyboard are grabbed once the
  // shell shows, for presses and keys outside the program.
  XtPopupSpringLoaded(m_shell);
}

// The shell is moved once the month is laid out and the picker's size is
// known (setting a place on the form before that fixes its size too early).
void CDatePicker::PlaceBelowControl() {
  Widget anchor = m_owner->baseWidget();
  Widget shell = XtParent(m_dialog);
  if (anchor == nullptr || !XtIsRealized(anchor)) return;
  Dimension width = 0, height = 0, border = 0;
  XtVaGetValues(shell, XmNwidth, &width, XmNheight, &height, XmNborderWidth, &border, nullptr);
  Dimension anchorWidth = 0, anchorHeight = 0;
  XtVaGetValues(anchor, XmNwidth, &anchorWidth, XmNheight, &anchorHeight, nullptr);
  Position rootX = 0, rootY = 0;
  XtTranslateCoords(anchor, 0, 0, &rootX, &rootY);
  Screen* screen = XtScreen(anchor);
  KDR_ScreenRect control = {rootX, rootY, anchorWidth, anchorHeight};
  // X sizes leave out the border, which lies on both sides: a width of 200 with a border of 1
  // takes 202 on the screen.
  KDR_ScreenPoint at = KDR_PlaceBelow(control, width + 2 * border, height + 2 * border,
                                      WidthOfScreen(screen), HeightOfScreen(screen));
  XtVaSetValues(shell, XmNx, static_cast<Position>(at.x), XmNy, static_cast<Position>(at.y),
                nullptr);
}

void CDatePicker::Close() {
  if (m_dialog == nullptr || !m_open) return;
  // Cleared first, so that a map event still on its way cannot grab the input again after the
  // release.
  m_open = false;
  ReleaseInput();
  XtPopdown(m_shell);
}

bool CDatePicker::IsOpen() const { return m_dialog != nullptr && m_open; }

void CDatePicker::GrabInput() {
  // X refuses a grab on a window that is not viewable, hence the call from MapNotify and not from
  // Open.
  if (m_grabbed || !m_open || !XtIsRealized(m_shell)) return;
  Display* display = XtDisplay(m_shell);
  Window window = XtWindow(m_shell);
  // Presses on the picker's own buttons go to them; any other press comes
  // to the shell.
  const int pointer =
      XGrabPointer(display, window, True, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                   GrabModeAsync, None, None, CurrentTime);
  // Without owner events the keys are reported to the shell whichever of the program's windows has
  // the focus, so that Escape is seen.
  const int keyboard =
      XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  // One grab is enough to need a release. ReleaseInput ends both, and ending a grab that is not
  // held does nothing in X.
  m_grabbed = pointer == GrabSuccess || keyboard == GrabSuccess;
}

void CDatePicker::ReleaseInput() {
  if (!m_grabbed || m_shell == nullptr) return;
  m_grabbed = false;
  Display* display = XtDisplay(m_shell);
  XUngrabPointer(display, CurrentTime);
  XUngrabKeyboard(display, CurrentTime);
  // Sent at once, so that the input is free again without waiting for the event loop to flush.
  XFlush(display);
}

void CDatePicker::ShellEvent(Widget, XtPointer client, XEvent* event, Boolean*) {
  CDatePicker* self = static_cast<CDatePicker*>(client);
  switch (event->type) {
    case MapNotify:
      self->GrabInput();
      break;
    case KeyPress:
      // Index 0 is the key without modifiers, so Shift with Escape closes the picker too.
      if (XLookupKeysym(&event->xkey, 0) == XK_Escape) self->Close();
      break;
    case ButtonPress: {
      // Inside the picker only its own window's blank border is left.
      Position x = 0, y = 0;
      Dimension width = 0, height = 0;
      XtTranslateCoords(self->m_shell, 0, 0, &x, &y);
      XtVaGetValues(self->m_shell, XmNwidth, &width, XmNheight, &height, nullptr);
      // A press may be reported relative to another window, so the test uses root coordinates. The
      // right and bottom limits are outside: with x 100 and width 200, 299 is inside and 300
      // closes.
      const int px = event->xbutton.x_root, py = event->xbutton.y_root;
      if (px < x || py < y || px >= x + width || py >= y + height) self->Close();
      break;
    }
    default:
      break;
  }
}

Widget CDatePicker::GetDayButton(uint16_t day) const {
  int cell = m_firstCell + day - 1;
  // The cell is used only once the day is known to be in the month: day 15 with day 1 in cell 3 is
  // cell 17.
  if (m_dialog == nullptr || day < 1 || day > MonthLength(m_month, m_year)) return nullptr;
  return m_days[cell];
}

void CDatePicker::Choose(uint16_t day) {
  BK_DATE date = {};
  date.day = day;
  date.month = m_month;
  date.year = m_year;
  // Closed first because SetDate can broadcast the change: listeners then run with pointer and
  // keyboard released.
  Close();
  m_owner->SetDate(date);
}

void CDatePicker::DayCB(Widget w, XtPointer client, XtPointer) {
  CDatePicker* self = static_cast<CDatePicker*>(client);
  // The reverse of GetDayButton: with day 1 in cell 3, cell 17 is day 17 - 3 + 1 = 15.
  for (int cell = 0; cell < 42; ++cell)
    if (self->m_days[cell] == w) self->Choose(static_cast<uint16_t>(cell - self->m_firstCell + 1));
}

void CDatePicker::MoveCB(Widget w, XtPointer client, XtPointer) {
  CDatePicker* self = static_cast<CDatePicker*>(client);
  // Signed, so that a step back from January (0) gives -1 and can become December of the year
  // before. Only the month shown changes; the control's date waits for a day to be chosen.
  int month = self->m_month + (w == self->m_next ? 1 : -1);
  int year = self->m_year;
  if (month < 0) {
    month = 11;
    --year;
  } else if (month > 11) {
    month = 0;
    ++year;
  }
  // At either end the month shown stays: nothing follows December 2037 or precedes January 1901.
  if (year < 1901 || year > 2037) return;
  self->ShowMonth(static_cast<uint16_t>(month), static_cast<uint16_t>(year));
}

void CDatePicker::DestroyCB(Widget, XtPointer client, XtPointer) {
  CDatePicker* self = static_cast<CDatePicker*>(client);
  // The release takes its display from m_shell, so it must come before the pointers are cleared.
  self->ReleaseInput();
  self->m_dialog = nullptr;
  self->m_shell = nullptr;
  self->m_open = false;
}
