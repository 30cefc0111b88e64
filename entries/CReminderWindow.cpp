/*
 * Runs a repeating timer for reminders and shows the alarms it finds due in a single window, one
 * at a time. Each tick registers the next one and then runs the base class's OnTimer; ShowWindow
 * hands the frame and its snooze countdown to the window, which is created on first use and reused
 * while it exists. The window's base class steps through the alarms and calls back for reading the
 * snooze fields, display, bell and timer restart. The snooze length travels through a file-level
 * cell: Show fills it, ReadSnooze rewrites it, and OnSnooze passes it back to the frame.
 */
#include "entries/CReminderWindow.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "app/CHelp.h"
#include "controls/CNumberField.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "entries/CShellIcon.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_AppServices.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/CTimeOut.h"
#include "ui/CUtils.h"

namespace {
// Set at the end of the window's constructor and cleared by its destructor; Show creates a window
// only while this is null.
CReminderWindow* g_window = nullptr;
// Snooze length in minutes. It lives outside the window because the window is given its address,
// and its value has to last from Show until OnSnooze reads it.
uint32_t g_snoozeCell = 0;
const uint32_t kMinute = 60000;
}  // namespace

// --- CReminderFrame ------------------------------------------------------------------

CReminderFrame::CReminderFrame(KDR_Database* database, const VELAPI_xItemId& owner)
    : KDR_ReminderFrame(database, owner) {}

// The timer goes first, because a pending time-out holds a pointer to this frame. The window goes
// too, since it keeps the frame in m_frame; its destructor resets g_window.
CReminderFrame::~CReminderFrame() {
  StopTimer();
  if (g_window != nullptr) delete g_window;
}

// Keeps the interval even when there is no application yet and the result is false. A time-out
// already pending is not removed here, so callers must have stopped it or, as OnTimeout does, be
// handling its expiry.
bool CReminderFrame::StartTimer(uint32_t ms) {
  m_interval = ms;
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app == nullptr) return false;
  m_timer = CTimeOut::Add(app->GetAppContext(), ms, TimerCallback, this);
  return m_timer != 0;
}

// May be called with no timer running. Zeroing the id keeps a second call from removing the same
// time-out twice.
bool CReminderFrame::StopTimer() {
  if (m_timer != 0) CTimeOut::Remove(m_timer);
  m_timer = 0;
  return true;
}

// Puts the next tick a full minute from now. StartTimer also stores that minute in m_interval, so
// a shorter first interval does not come back on later ticks.
bool CReminderFrame::RestartTimer() {
  StopTimer();
  return StartTimer(kMinute);
}

bool CReminderFrame::ShowWindow() {
  CReminderWindow::Show(this, GetSnoozeCountdown());
  return true;
}

void CReminderFrame::TimerCallback(XtPointer client, XtIntervalId*) {
  if (client != nullptr) static_cast<CReminderFrame*>(client)->OnTimeout();
}

void CReminderFrame::OnTimeout() {
  // The next tick is registered first: a long tick does not delay it.
  m_timer = 0;
  // Being registered before OnTimer also means that a StopTimer or RestartTimer made during the
  // tick acts on this new time-out and has the last word.
  StartTimer(m_interval);
  try {
    OnTimer();
  } catch (int) {
    // Reported where it happened; the ticks go on.
  }
}

// --- CReminderWindow -----------------------------------------------------------------

CReminderWindow::CReminderWindow(const char* name, CReminderFrame* frame)
    : CWindow(name), m_frame(frame) {
  // The window is 450 by 500 pixels, centred on the application's screen: on 1280 by 1024 it
  // stands at x = 415, y = 262. Without a top-level widget the position keeps whatever WindowRect
  // starts with.
  Screen* screen = nullptr;
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app != nullptr && app->GetTopLevel() != nullptr) screen = XtScreen(app->GetTopLevel());
  WindowRect rect;
  rect.width = 450;
  rect.height = 500;
  if (screen != nullptr) {
    rect.x = (WidthOfScreen(screen) - 450) / 2;
    rect.y = (HeightOfScreen(screen) - 500) / 2;
  }
  SetInitialGeometry(0, rect);
  SetWindowKind(8);
  // The owner stays 0, 0 when no database is open.
  VELAPI_xItemId self = {0, 0};
  if (KDR_Database* db = KDR_Database::GetDatabase()) db->SessionItemIdGet(self);
  SetOwnerId(self);
  SetAccessMode(1);
  create(m_parent);
  // Set last, so that an exception while the widgets are built leaves no pointer to a half-built
  // window.
  g_window = this;
}

CReminderWindow::~CReminderWindow() {
  if (g_window == this) g_window = nullptr;
  delete m_unit;
  delete m_number;
  m_unit = nullptr;
  m_number = nullptr;
  ::Display* display = m_shell != nullptr ? XtDisplay(m_shell) : nullptr;
  // The display was read from the shell just above, because the shell cannot be asked for it once
  // the widgets are destroyed, and XFreePixmap still needs it.
  DestroyWidgets();
  // The pictures go after the widgets that showed them.
  for (Pixmap* p : {&m_kindPixmap, &m_snoozePixmap})
    if (display != nullptr && *p != 0 && *p != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, *p);
}

// `held` is the caller's record of the pixmap on this label. It is replaced by the new one here,
// and the last one is freed by the destructor.
void CReminderWindow::ShowIcon(Widget label, int id, Pixmap& held) {
  if (label == nullptr) return;
  Pixmap shown = XmUNSPECIFIED_PIXMAP;
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (id != 0 && app != nullptr && app->GetIconTable() != nullptr) {
    // The icon is drawn over the form's own background colour, so its transparent parts blend in.
    Pixel background = 0;
    XtVaGetValues(m_form, XmNbackground, &background, nullptr);
    shown = app->GetIconTable()->GetIconOnBackground(id, background);
  }
  // No icon asked for, no icon table and a table answer of 0 all end the same way: the label is
  // switched back to text.
  if (shown == 0) shown = XmUNSPECIFIED_PIXMAP;
  if (shown != XmUNSPECIFIED_PIXMAP) {
    XtVaSetValues(label, XmNlabelType, XmPIXMAP, XmNlabelPixmap, shown, nullptr);
  } else {
    XtVaSetValues(label, XmNlabelType, XmSTRING, XmNlabelPixmap, XmUNSPECIFIED_PIXMAP, nullptr);
    SetLabelString(label, KDR_String(""));
  }
  // Freed only after the label has been given its new content, so the label never refers to a
  // freed pixmap.
  if (held != 0 && held != XmUNSPECIFIED_PIXMAP) XFreePixmap(XtDisplay(label), held);
  held = shown;
}

CReminderWindow* CReminderWindow::Get() { return g_window; }

// Compares the heights the two labels ask for, not their current ones, so it also works before the
// window is laid out. With a mark of 32 pixels and a number of 17 the frame ends above the mark;
// equal heights choose the number. Must run again whenever the snooze mark changes.
void CReminderWindow::PlaceFrame() {
  // Both stand on the snooze length's row; the frame ends above the taller.
  XtWidgetGeometry number{}, mark{};
  XtQueryGeometry(lblAlarmNumber, nullptr, &number);
  XtQueryGeometry(snooze_icon, nullptr, &mark);
  Widget taller = mark.height > number.height ? snooze_icon : lblAlarmNumber;
  Widget now = nullptr;
  XtVaGetValues(m_dataFrame, XmNbottomWidget, &now, nullptr);
  // Left alone when the attachment is already right, which spares the form a new layout on every
  // Display.
  if (now != taller)
    XtVaSetValues(m_dataFrame, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, taller,
                  XmNbottomOffset, 10, nullptr);
}

Widget CReminderWindow::Label(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}

// Motif attachments name sibling widgets, so each widget is created after those it is attached to.
// CWindow::create comes first because the form is placed inside the frame it provides.
void CReminderWindow::create(Widget parent) {
  CWindow::create(parent);
  // XmRESIZE_NONE keeps the form from resizing itself when an alarm brings longer texts or its
  // children come and go.
  m_form = XtVaCreateManagedWidget("form", xmFormWidgetClass, CWindow::GetFrame(), XmNresizePolicy,
                                   XmRESIZE_NONE, XmNtopAttachment, XmATTACH_FORM,
                                   XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
                                   XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  XtAddCallback(m_form, XmNmapCallback, MapCB, this);
  lblDescription = Label("lblDescription", m_form);
  XtVaSetValues(lblDescription, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  // The frame has no bottom attachment yet: PlaceFrame adds it at the end of this method, when the
  // alarm number and the snooze mark exist.
  Widget frame = m_dataFrame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      lblDescription, XmNtopOffset, 5, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  Widget form1 = XtVaCreateManagedWidget("form1", xmFormWidgetClass, frame, nullptr);
  rem_icon = Label("rem_icon", form1);
  XtVaSetValues(rem_icon, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 5, nullptr);
  data_title = Label("data_title", form1);
  // The title is cut to its label's real width, so it has to be fitted again when the label is
  // mapped or resized.
  XtAddEventHandler(data_title, StructureNotifyMask, False, TitleStructureEH, this);
  XtVaSetValues(data_title, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, rem_icon, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, nullptr);
  // The dates on one row under the picture and the times on the next, the
  // start on the left and the end on the right; then the location and the
  // details, a row each.
  auto cell = [&](const char* name, Widget above, int left, int right) {
    // `left` and `right` are percentages of the form's width. The outer values attach to the
    // form's edges instead: txtStartDate with 24 and 50 spans 24% to 50%, while lblStartDate with
    // 0 and 24 starts 10 pixels from the left edge.
    Widget w = Label(name, form1);
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 6,
                  nullptr);
    if (left == 0)
      XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    else
      XtVaSetValues(w, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left, nullptr);
    if (right == 100)
      XtVaSetValues(w, XmNrightAttachment, XmATTACH_FORM, nullptr);
    else
      XtVaSetValues(w, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
    return w;
  };
  lblStartDate = cell("lblStartDate", rem_icon, 0, 24);
  txtStartDate = cell("txtStartDate", rem_icon, 24, 50);
  lblEndDate = cell("lblEndDate", rem_icon, 50, 74);
  txtEndDate = cell("txtEndDate", rem_icon, 74, 100);
  // All four cells of this row hang below lblStartDate, which keeps the start and end halves
  // level.
  lblStartTime = cell("lblStartTime", lblStartDate, 0, 24);
  txtStartTime = cell("txtStartTime", lblStartDate, 24, 50);
  lblEndTime = cell("lblEndTime", lblStartDate, 50, 74);
  txtEndTime = cell("txtEndTime", lblStartDate, 74, 100);
  lblLocation = cell("lblLocation", lblStartTime, 0, 24);
  s_location = cell("s_location", lblStartTime, 24, 100);
  lblDetails = cell("lblDetails", lblLocation, 0, 24);
  s_details = cell("s_details", lblLocation, 24, 100);

  // From the bottom up: the buttons on the window's bottom edge, the
  // snooze length above them, the alarm number above that; the frame takes
  // the height left between the description and the alarm number.
  Widget left = nullptr;
  // Each call attaches its button to the one made before it, through `left`, so the order of the
  // calls is the order on the screen.
  auto button = [&](const char* name, Widget* out) {
    *out = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, m_form, XmNbottomAttachment,
                                   XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
    if (left == nullptr)
      XtVaSetValues(*out, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    else
      XtVaSetValues(*out, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, left,
                    XmNleftOffset, 6, nullptr);
    XtAddCallback(*out, XmNactivateCallback, ButtonCB, this);
    left = *out;
  };
  button("btn_snooze", &btn_snooze);
  button("btn_next", &btn_next);
  button("btn_clear", &btn_clear);
  button("btn_clearAll", &btn_clearAll);
  button("btn_help", &btn_help);
  XtVaSetValues(m_form, XmNdefaultButton, btn_snooze, nullptr);

  m_number = new CNumberField("num_length");
  m_number->create(m_form);
  m_number->SetColumns(3);
  m_number->SetMaxLength(3);
  XtVaSetValues(m_number->baseWidget(), XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                btn_snooze, XmNbottomOffset, 12, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  m_number->manage();
  // The window listens to both snooze controls; ListenToMessage answers a changed value with
  // Refresh.
  m_number->AddListener(this);
  m_unit = new CU32ComboBox("combo_unit");
  m_unit->set_cu32combobox_visibleItemCount(5);
  m_unit->create(m_form);
  // ReadSnooze passes the selected position to UnitMinutes, so the order of these items must agree
  // with the units that function knows.
  m_unit->AppendMessages(4009, 4014);
  m_unit->SetColumns(8);
  XtVaSetValues(m_unit->baseWidget(), XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNbottomWidget, m_number->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, m_number->baseWidget(), XmNleftOffset, 5, nullptr);
  m_unit->manage();
  m_unit->AddListener(this);

  lblAlarmNumber = Label("lblAlarmNumber", m_form);
  XtVaSetValues(lblAlarmNumber, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                m_number->baseWidget(), XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  txtAlarmNumber = Label("txtAlarmNumber", m_form);
  XtVaSetValues(txtAlarmNumber, XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET, XmNbottomWidget,
                lblAlarmNumber, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                lblAlarmNumber, XmNleftOffset, 5, nullptr);
  snooze_icon = Label("snooze_icon", m_form);
  XtVaSetValues(snooze_icon, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                m_number->baseWidget(), XmNbottomOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, nullptr);
  PlaceFrame();

  KDR_String title;
  title.LoadString(4466);
  SetTitle(title);
  if (m_shell != nullptr) XtVaSetValues(m_shell, XmNiconName, title.GetBuffer(), nullptr);
  XtAddCallback(GetMainForm(), XmNhelpCallback, HelpCB, this);
  SetShellIconFromTable(m_shell, 193);
}

// The constructor stores the new window in g_window, so the result of `new` is not kept. The cell
// is filled before SetSources and Start, so that they find the current countdown. When Start
// answers false the window is neither shown nor raised.
void CReminderWindow::Show(CReminderFrame* frame, uint32_t snoozeCountdown) {
  if (g_window == nullptr) new CReminderWindow("CReminderWindow", frame);
  g_snoozeCell = snoozeCountdown;
  g_window->SetSources(frame, &g_snoozeCell);
  if (g_window->Start()) {
    // Qualified because the static Show of this class hides the inherited one.
    g_window->CWindow::Show();
    g_window->Raise();
  }
}

void CReminderWindow::HelpOverview() { ShowHelpForWidget(GetMainForm(), 10194); }

void CReminderWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged) {
    Refresh();
    return;
  }
  // Message 9 stops here and does not reach CWindow.
  if (message == 9) return;
  CWindow::ListenToMessage(message, param);
}

void CReminderWindow::DeleteWindow() { CWindow::DeleteWindow(); }

void CReminderWindow::Close() { DeleteWindow(); }

// Count times unit gives minutes: 3 with a 60-minute unit stores 180. The unit is -1 when nothing
// is selected, and whenever UnitMinutes answers 0 the cell keeps its former value.
void CReminderWindow::ReadSnooze() {
  if (m_number != nullptr) m_snoozeCount = m_number->GetValue();
  uint16_t index = 0;
  m_snoozeUnit = m_unit != nullptr && m_unit->GetSelectedIndex(index) ? index : -1;
  const uint32_t minutes = UnitMinutes(m_snoozeUnit);
  if (minutes != 0 && m_snoozeCell != nullptr) *m_snoozeCell = m_snoozeCount * minutes;
}

void CReminderWindow::Display() {
  const bool meeting = m_current.kind == KDR_ALARM_MEETING;
  // Location and details are shown for meetings only; for other kinds the widgets are unmanaged,
  // not just emptied.
  for (Widget w : {s_location, lblLocation, s_details, lblDetails}) {
    if (w == nullptr) continue;
    if (meeting) XtManageChild(w);
    else XtUnmanageChild(w);
  }
  const std::pair<Widget, const KDR_String*> texts[] = {
      {lblDescription, &description}, {lblStartTime, &startTimeLabel}, {txtStartTime, &startTime},
      {lblEndTime, &endTimeLabel},    {txtEndTime, &endTime},          {lblStartDate, &startDateLabel},
      {txtStartDate, &startDate},     {lblEndDate, &endDateLabel},     {txtEndDate, &endDate},
      {txtAlarmNumber, &alarmNumber}};
  for (const auto& t : texts)
    if (t.first != nullptr) SetLabelStringIfChanged(t.first, *t.second);
  // The title, location and details are missing from the table above because they have to be cut
  // to a width.
  FitLabels();
  // Indexed by alarm kind, so the order must follow the kind values up to KDR_ALARM_DAY_EVENT;
  // kinds 1 and 2 share icon 200. A new kind needs an entry here and a wider check below.
  static const int kKindIcons[] = {196, 200, 200, 198, 199, 197};
  if (m_current.kind <= KDR_ALARM_DAY_EVENT)
    ShowIcon(rem_icon, kKindIcons[m_current.kind], m_kindPixmap);
  else
    ReportInternalError("CReminderWindow", 100);
  ShowIcon(snooze_icon, m_current.snoozed != 0 ? 195 : 0, m_snoozePixmap);
  // After ShowIcon, since the mark's height depends on whether it has a picture.
  PlaceFrame();
  // A count of 0 is not written into the field, and Snooze stays disabled until there is a count
  // to snooze for.
  if (m_number != nullptr && m_snoozeCount != 0)
    m_number->SetValue(static_cast<uint16_t>(m_snoozeCount));
  if (btn_snooze != nullptr) XtSetSensitive(btn_snooze, m_snoozeCount != 0);
  if (m_unit != nullptr && m_snoozeUnit >= 0) m_unit->SelectIndex(m_snoozeUnit);
  if (btn_next != nullptr) XtSetSensitive(btn_next, GetAlarmCount() > 1);
}

void CReminderWindow::FitLabels() {
  // 1048576 pixels, wider than any title, so the text stays whole until the label has a real
  // width.
  const int kWhole = 1 << 20;
  int titleWidth = kWhole;
  if (data_title != nullptr && XtIsRealized(data_title)) {
    Dimension width = 0;
    XtVaGetValues(data_title, XmNwidth, &width, nullptr);
    // A label 430 pixels wide leaves 310 for the text.
    titleWidth = static_cast<int>(width) - 120;
  }
  const struct {
    Widget label;
    const KDR_String& text;
    int width;
  } fits[3] = {{data_title, title, titleWidth}, {s_location, location, 324}, {s_details, details, 324}};
  // The positions in `fits` and m_fitted correspond, and TitleStructureEH relies on entry 0 being
  // the title.
  for (int i = 0; i < 3; ++i) {
    FittedLabel& shown = m_fitted[i];
    if (fits[i].label == nullptr) continue;
    // Compares with the full text, not the cut one. The starting width of -1 makes the first pass
    // set every label. Skipping unchanged ones also ends the cycle in which setting the title
    // resizes it and the resize calls FitLabels again.
    if (shown.width == fits[i].width && shown.text.Compare(fits[i].text) == 0) continue;
    SetLabelStringFitted(fits[i].label, fits[i].text, fits[i].width);
    shown.text = fits[i].text;
    shown.width = fits[i].width;
  }
}

void CReminderWindow::RestartFrameTimer() {
  if (m_frame != nullptr) m_frame->RestartTimer();
}

void CReminderWindow::Beep() {
  // The percentage is relative to the user's bell volume: with a base of 50, a value of 20 rings
  // at 60.
  if (m_shell != nullptr) XBell(XtDisplay(m_shell), 20);
}

// The cell is read after Snooze, so the frame counts down whatever length that call leaves there.
// DeleteWindow comes last because no member may be used once the window is gone.
void CReminderWindow::OnSnooze() {
  Snooze();
  if (m_frame != nullptr) m_frame->SetSnoozeCountdown(g_snoozeCell);
  DeleteWindow();
}

void CReminderWindow::OnNext() { Next(); }

void CReminderWindow::OnClear() {
  // An error does not skip the count check below: the window closes when no alarm is left and
  // otherwise stays open.
  try {
    Clear();
  } catch (int) {
    // Reported by the write-back.
  }
  if (GetAlarmCount() == 0) DeleteWindow();
}

// Closes the window even when clearing failed with an int exception.
void CReminderWindow::OnClearAll() {
  try {
    ClearAll();
  } catch (int) {
  }
  DeleteWindow();
}

// One callback serves all the buttons and tells them apart by widget. The else-if chain matters: a
// handler may close the window, and no member is read after it returns.
void CReminderWindow::ButtonCB(Widget w, XtPointer client, XtPointer) {
  auto* self = static_cast<CReminderWindow*>(client);
  if (w == self->btn_snooze) self->OnSnooze();
  else if (w == self->btn_next) self->OnNext();
  else if (w == self->btn_clear) self->OnClear();
  else if (w == self->btn_clearAll) self->OnClearAll();
  else if (w == self->btn_help) self->HelpOverview();
}

void CReminderWindow::HelpCB(Widget, XtPointer client, XtPointer) {
  static_cast<CReminderWindow*>(client)->HelpOverview();
}

// Runs each time the form is mapped, so the frame's agenda becomes the current one when the window
// appears.
void CReminderWindow::MapCB(Widget, XtPointer client, XtPointer) {
  auto* self = static_cast<CReminderWindow*>(client);
  if (self->m_frame != nullptr) self->m_frame->MakeAgendaCurrent();
}

void CReminderWindow::TitleStructureEH(Widget, XtPointer client, XEvent* event, Boolean*) {
  // The title's room is known once the label is on the screen, and
  // changes with the window's width.
  // Only texts an alarm put there are fitted again.
  auto* self = static_cast<CReminderWindow*>(client);
  // StructureNotifyMask also delivers unmap and destroy events, which are ignored. The width is -1
  // until Display has fitted the title for the first time.
  if ((event->type == MapNotify || event->type == ConfigureNotify) && self->m_fitted[0].width >= 0)
    self->FitLabels();
}
