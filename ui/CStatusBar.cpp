// The status bar: widget tree, indicators and the clock.
#include "ui/CStatusBar.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>

#include "data/KDR_Database.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "ui/CApplicationBase.h"
#include "ui/CColorTable.h"
#include "ui/CIconTable.h"
#include "ui/CPopupServices.h"
#include "ui/CUtils.h"
#include "ui/Commands.h"

namespace {

// The one clock time-out shared by all status bars, 0 when none is pending.
XtIntervalId g_clock = 0;
// The context of the bar created last, used when the application object cannot give one.
XtAppContext g_clockContext = nullptr;
// Not owned: the installer keeps the object alive for as long as it is set here, and may set null
// to end the checks.
CStatusBarServices* g_services = nullptr;

enum : int {
  kIconIntrayOn = 201,
  kIconNetworkOn = 202,
  kIconNetworkOff = 203,
  kIconReminderOn = 204,
};
const int kReminderColor = 7;
// The clock ticks just after each minute of the program's clock begins.
const unsigned long kClockMargin = 20;

XtAppContext ClockContext() {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    if (XtAppContext context = app->GetAppContext()) return context;
  return g_clockContext;
}

// XmUNSPECIFIED_PIXMAP only marks "no picture" and is no server resource, so it must not reach
// XFreePixmap. The variable is cleared in every case, which makes a second call harmless.
void FreePicture(Display* display, Pixmap* pixmap) {
  if (*pixmap != 0 && *pixmap != XmUNSPECIFIED_PIXMAP && display != nullptr)
    XFreePixmap(display, *pixmap);
  *pixmap = 0;
}

// Left and right attachments are missing here because a frame's right neighbour does not exist
// yet; create adds them once all frames are made. The frame is returned unmanaged.
Widget Frame(Widget form, const char* name) {
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNshadowType, XmSHADOW_IN); n++;
  XtSetArg(args[n], XmNshadowThickness, 1); n++;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
  return XmCreateFrame(form, const_cast<char*>(name), args, n);
}

}  // namespace

CStatusBarServices::~CStatusBarServices() = default;

void CStatusBar::SetServices(CStatusBarServices* services) {
  g_services = services;
}
CStatusBarServices* CStatusBar::GetServices() { return g_services; }

CStatusBar::CStatusBar(const char* name) : BxUIComponent(name) {}

// Destroying a label does not free its pixmap, so the three pictures are freed here through the
// kept display.
CStatusBar::~CStatusBar() {
  FreePicture(m_display, &m_networkPixmap);
  FreePicture(m_display, &m_intrayPixmap);
  FreePicture(m_display, &m_reminderPixmap);
}

void CStatusBar::create(Widget parent) {
  // Set before the Refresh at the end, whose clock tick may need this context for its time-out.
  g_clockContext = XtWidgetToApplicationContext(parent);
  m_display = XtDisplay(parent);
  Arg args[12];
  Cardinal n = 0;
  XtSetArg(args[n], XmNwidth, 452); n++;
  XtSetArg(args[n], XmNheight, 26); n++;
  XtSetArg(args[n], XmNshadowThickness, 1); n++;
  XtSetArg(args[n], XmNshadowType, XmSHADOW_OUT); n++;
  // This and the four attachments are constraints read by the parent, so the parent has to be a
  // form. Changes of text in the fields then do not resize the bar.
  XtSetArg(args[n], XmNresizable, False); n++;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNbottomAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); n++;
  XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); n++;
  _w = XmCreateForm(parent, _name, args, n);
  installDestroyHandler();

  // Frames in their order from left to right.
  static const char* const kFrames[] = {
      "statusText_frame",  "data_eventTime_frame", "data_date_frame",
      "data_time_frame",   "statusIntray_frame",   "statusReminder_frame",
      "statusNetwork_frame"};
  Widget frames[7];
  for (int i = 0; i < 7; ++i) frames[i] = Frame(_w, kFrames[i]);

  m_statusText = XmCreateLabel(frames[0], const_cast<char*>("statusText"),
                               nullptr, 0);
  XtVaSetValues(m_statusText, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  m_eventTime = XmCreateLabel(frames[1], const_cast<char*>("data_eventTime"),
                              nullptr, 0);
  m_date = XmCreateLabel(frames[2], const_cast<char*>("data_date"), nullptr, 0);
  m_time = XmCreateLabel(frames[3], const_cast<char*>("data_time"), nullptr, 0);

  Arg pic[6];
  n = 0;
  XtSetArg(pic[n], XmNlabelType, XmPIXMAP); n++;
  XtSetArg(pic[n], XmNwidth, 18); n++;
  XtSetArg(pic[n], XmNheight, 18); n++;
  // Keeps the label at its given size when its picture is taken away, so the neighbouring frames
  // do not move as indicators go on and off.
  XtSetArg(pic[n], XmNrecomputeSize, False); n++;
  m_intray = XmCreateLabel(frames[4], const_cast<char*>("statusIntray"), pic, n);
  // The count n is not raised: the in-tray label above was made without this shadow, and only the
  // reminder gets it through n + 1.
  XtSetArg(pic[n], XmNshadowThickness, 2);
  m_reminder = XmCreateLabel(frames[5], const_cast<char*>("statusReminder"),
                             pic, n + 1);
  n = 0;
  XtSetArg(pic[n], XmNlabelType, XmPIXMAP); n++;
  XtSetArg(pic[n], XmNwidth, 36); n++;
  XtSetArg(pic[n], XmNheight, 18); n++;
  XtSetArg(pic[n], XmNrecomputeSize, False); n++;
  // The two child alignments are constraints of the surrounding frame, which centres the label in
  // itself.
  XtSetArg(pic[n], XmNchildHorizontalAlignment, XmALIGNMENT_CENTER); n++;
  XtSetArg(pic[n], XmNchildVerticalAlignment, XmALIGNMENT_CENTER); n++;
  m_network = XmCreateLabel(frames[6], const_cast<char*>("statusNetwork"), pic, n);

  // Offsets 3 on every side; the network frame sits at the right end, each
  // other frame ends where the next begins, and only the status text's
  // frame is tied to the left, so it takes the width that is left.
  for (int i = 0; i < 7; ++i) {
    XtVaSetValues(frames[i], XmNtopOffset, 3, XmNbottomOffset, 3,
                  XmNleftOffset, 3, XmNrightOffset, 3, nullptr);
    if (i == 6)
      XtVaSetValues(frames[i], XmNrightAttachment, XmATTACH_FORM, nullptr);
    else
      XtVaSetValues(frames[i], XmNrightAttachment, XmATTACH_WIDGET,
                    XmNrightWidget, frames[i + 1], nullptr);
  }
  XtVaSetValues(frames[0], XmNleftAttachment, XmATTACH_FORM, nullptr);

  Widget labels[] = {m_statusText, m_eventTime, m_date, m_time,
                     m_intray,     m_reminder,  m_network};
  // Labels are managed first, so each frame knows its child's size when the form lays the frames
  // out.
  for (Widget label : labels) XtManageChild(label);
  for (Widget frame : frames) XtManageChild(frame);
  Refresh();
}

// The pictures and m_display are kept on purpose, since the destructor still needs them.
void CStatusBar::widgetDestroyed() {
  BxUIComponent::widgetDestroyed();
  m_reminder = m_network = m_intray = nullptr;
  m_statusText = m_eventTime = m_time = m_date = nullptr;
}

// Null comes back for a command without a field here, and for every field once the form is
// destroyed, so callers must test the result.
Widget CStatusBar::GetWidgetForCommand(uint32_t command) {
  switch (command) {
    case CMD_CURRENTDATE: return m_date;
    case CMD_CURRENTTIME: return m_time;
    case CMD_EVENTTIME: return m_eventTime;
    case CMD_INTRAYSTATUS: return m_intray;
    case CMD_ONLINESTATUS: return m_network;
    case CMD_REMINDERSTATUS: return m_reminder;
    case CMD_STATUSTEXT: return m_statusText;
    default: return nullptr;
  }
}

// For the three indicators "sensitive" chooses the picture and does not grey the widget, so
// CBaseMenu must not see the message. That holds for a record meant for another window too: it is
// dropped here.
void CStatusBar::ListenToMessage(uint32_t message, uintptr_t param) {
  CommandState* state = reinterpret_cast<CommandState*>(param);
  if (state != nullptr && message == kCmdMsgSetSensitive &&
      (state->command == CMD_INTRAYSTATUS ||
       state->command == CMD_ONLINESTATUS ||
       state->command == CMD_REMINDERSTATUS)) {
    Widget widget = GetWidgetForCommand(state->command);
    if (widget == nullptr || IsForOtherWindow(*state, widget)) return;
    const bool on = state->sensitive != 0;
    if (state->command == CMD_INTRAYSTATUS) SetIntrayIcon(on);
    if (state->command == CMD_ONLINESTATUS) SetNetworkIcon(on);
    if (state->command == CMD_REMINDERSTATUS) SetReminderIcon(on);
    return;
  }
  CBaseMenu::ListenToMessage(message, param);
}

// Gives "no picture" when there is no application or icon table. The result goes to SetIndicator,
// which keeps it and frees it when it is replaced.
Pixmap CStatusBar::Icon(int id, Pixel background) {
  CApplicationBase* app = CApplicationBase::GetApplication();
  CIconTable* icons = app != nullptr ? app->GetIconTable() : nullptr;
  if (icons == nullptr) return XmUNSPECIFIED_PIXMAP;
  return icons->GetIconOnBackground(id, background);
}

// The new picture must not be the one already held, because the old one is freed at the end while
// the label would still show it.
void CStatusBar::SetIndicator(Widget label, Pixmap* current, Pixmap picture) {
  Pixmap old = *current;
  *current = picture;
  XtVaSetValues(label, XmNlabelPixmap, picture, nullptr);
  // Freed once the label no longer shows it.
  FreePicture(m_display, &old);
}

void CStatusBar::SetNetworkIcon(bool on) {
  // Both are tested because the background comes from the form and the picture goes to the label.
  if (m_network == nullptr || _w == nullptr) return;
  Pixel background = 0;
  XtVaGetValues(_w, XmNbackground, &background, nullptr);
  SetIndicator(m_network, &m_networkPixmap,
               Icon(on ? kIconNetworkOn : kIconNetworkOff, background));
}

void CStatusBar::SetIntrayIcon(bool on) {
  if (m_intray == nullptr) return;
  Pixmap picture = XmUNSPECIFIED_PIXMAP;
  if (on) {
    Pixel background = 0;
    XtVaGetValues(m_intray, XmNbackground, &background, nullptr);
    picture = Icon(kIconIntrayOn, background);
  }
  SetIndicator(m_intray, &m_intrayPixmap, picture);
}

void CStatusBar::SetReminderIcon(bool on) {
  if (m_reminder == nullptr) return;
  Pixmap picture = XmUNSPECIFIED_PIXMAP;
  if (on) {
    Pixel background = 0;
    // Without a colour table the background stays pixel 0.
    CApplicationBase* app = CApplicationBase::GetApplication();
    if (app != nullptr && app->GetColorTable() != nullptr)
      background = app->GetColorTable()->GetColorByNumber(kReminderColor);
    picture = Icon(kIconReminderOn, background);
  }
  SetIndicator(m_reminder, &m_reminderPixmap, picture);
}

// The in-tray picture is not set directly: the new-entries check announces its state, which comes
// back through ListenToMessage. Without services it stays as it was. Date and time are filled by
// the clock tick at the end.
void CStatusBar::Refresh() {
  CBaseMenu::Refresh();
  if (_w == nullptr) return;
  SetLabelString(m_eventTime, KDR_String(""));
  SetLabelString(m_statusText, KDR_String(""));
  CPopupServices* popups = GetPopupServices();
  SetReminderIcon(popups != nullptr && popups->RemindersOn());
  if (g_services != nullptr) g_services->RunNewEntriesCheck();
  KDR_Database* database = KDR_Database::GetDatabase();
  SetNetworkIcon(database != nullptr && database->IsOnline());
  RestartClock();
}

void CStatusBar::StopClock() {
  if (g_clock != 0) XtRemoveTimeOut(g_clock);
  g_clock = 0;
}

// Stopping first keeps a single time-out pending however many bars are created or refreshed. The
// null id tells ClockTick that it was called directly.
void CStatusBar::RestartClock() {
  StopClock();
  ClockTick(nullptr, nullptr);
}

XtIntervalId CStatusBar::GetClockTimer() { return g_clock; }

// Relabels date and time, then arms the next time-out. Each early return comes before the arming,
// so the clock then stands still until RestartClock.
void CStatusBar::ClockTick(XtPointer, XtIntervalId* id) {
  // A tick from the time-out itself: that time-out is over.
  if (id != nullptr && *id == g_clock) g_clock = 0;
  // Before the data layer is there (no server clock, no time zone) the
  // time cannot be told: as with a failed conversion, nothing is shown.
  KDR_DataServices* services = KDR_GetDataServices();
  if (services == nullptr || services->GetTimeZones() == nullptr) return;
  BK_DATE date;
  const uint32_t now = KDR_DateAndTime::GetLocalNow();
  // Zero means that the conversion worked.
  if (KDR_DateAndTime::MinutesToDate(now, date) != 0) return;
  KDR_String text;
  KDR_Database* database = KDR_Database::GetDatabase();
  if (database != nullptr)
    database->FormatLongDate(date, text);
  else
    KDR_DateAndTime::FormatDate(date, "%A, %h %1d, %Y", text);
  SetCommandLabel(CMD_CURRENTDATE, text);
  // The remainder is the minute of the day: if now is 1500, the 1440 minutes of a day leave 60,
  // which the plain format shows as 01:00 AM.
  const uint32_t minutes = now % KDR_MINUTES_PER_DAY;
  if (database != nullptr)
    database->FormatTime(minutes, text);
  else
    KDR_DateAndTime::FormatMinutes(minutes, "%I:%M %p", text);
  SetCommandLabel(CMD_CURRENTTIME, text);
  XtAppContext context = ClockContext();
  // The delay is worked out afresh at each tick, so lateness does not add up. With 12000 ms left
  // in the minute the time-out is 12020 ms; a tick before the turn would show the old minute
  // again. Without a context no time-out is made.
  if (context != nullptr)
    g_clock = XtAppAddTimeOut(
        context, KDR_DateAndTime::MillisecondsToNextMinute() + kClockMargin,
        ClockTick, nullptr);
}
