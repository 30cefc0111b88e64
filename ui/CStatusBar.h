// CStatusBar: the status bar along the bottom of every main window with a
// menu bar. From left to right: the status text (the documentation string
// of the armed menu item), the time of the selected entry, the date, the
// time of day, and three indicators: new entries in the in-tray, reminders
// switched on, on-line or off-line work.
//
// It is a command-state listener (CBaseMenu) whose seven fields are the
// widgets of seven commands:
//   CURRENTDATE 23 "data_date", CURRENTTIME 24 "data_time", EVENTTIME 35
//   "data_eventTime", INTRAYSTATUS 53 "statusIntray", ONLINESTATUS 69
//   "statusNetwork", REMINDERSTATUS 86 "statusReminder", 103 "statusText".
// Message 70 for an indicator switches it on (sensitive set) or off; every
// other message goes to CBaseMenu (71 relabels, 73 shows or hides, 75
// answers the field's sensitivity). A record naming another window is
// ignored.
//
// Indicator pictures (icon table ids): in-tray on 201 on the label's
// background, off none; reminder on 204 on colour number 7, off none;
// network on-line 202, off-line 203, both on the form's background.
//
// One clock for the process relabels CURRENTDATE and CURRENTTIME in every
// window (long date and time formats of the data-access object, which
// follow the user's preferences) and ticks again just after the next
// minute of the program's clock begins, so every window and every client
// shows the wall clock's minute.
// RestartClock ticks at once; a date that cannot be made leaves the labels
// and stops the clock until the next restart.
#ifndef QV_UI_CSTATUSBAR_H
#define QV_UI_CSTATUSBAR_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "ui/CBaseMenu.h"

// What the status bar asks of the entry lists above it; installed by them.
// Without one there is no new-entries check. (Whether reminders are on is
// asked of the popup services, CPopupServices::RemindersOn: off without
// them.)
class CStatusBarServices {
 public:
  virtual ~CStatusBarServices();
  // When the new-entries view exists: its check for entries newer than its
  // reference time, which announces the in-tray state (INTRAYSTATUS).
  virtual void RunNewEntriesCheck() = 0;
};

class CStatusBar : public BxUIComponent, public CBaseMenu {
 public:
  // Registers on the command broadcaster; no widgets and no pictures yet.
  explicit CStatusBar(const char* name);
  // Frees the indicator pictures it made.
  ~CStatusBar() override;

  const char* className() override { return "CStatusBar"; }
  // Builds the widget tree in `parent` (attached to all four sides of it),
  // then Refresh.
  virtual void create(Widget parent);

  void ListenToMessage(uint32_t message, uintptr_t param) override;
  Widget GetWidgetForCommand(uint32_t command) override;
  void RefreshHook() override {}
  // Empties the entry time and status text, sets the reminder and network
  // indicators, runs the new-entries check and restarts the clock.
  void Refresh();

  void SetNetworkIcon(bool on);
  void SetIntrayIcon(bool on);
  void SetReminderIcon(bool on);

  static void RestartClock();
  static void StopClock();
  // The pending clock time-out, 0 when none.
  static XtIntervalId GetClockTimer();

  static void SetServices(CStatusBarServices* services);
  static CStatusBarServices* GetServices();

  Widget GetStatusTextLabel() const { return m_statusText; }
  Widget GetEventTimeLabel() const { return m_eventTime; }
  Widget GetTimeLabel() const { return m_time; }
  Widget GetDateLabel() const { return m_date; }
  Widget GetIntrayLabel() const { return m_intray; }
  Widget GetReminderLabel() const { return m_reminder; }
  Widget GetNetworkLabel() const { return m_network; }
  Pixmap GetNetworkPixmap() const { return m_networkPixmap; }
  Pixmap GetIntrayPixmap() const { return m_intrayPixmap; }
  Pixmap GetReminderPixmap() const { return m_reminderPixmap; }

 private:
  // The form went (with its fields): the fields are forgotten, so that
  // later messages find no widget here.
  void widgetDestroyed() override;
  static void ClockTick(XtPointer, XtIntervalId*);
  void SetIndicator(Widget label, Pixmap* current, Pixmap picture);
  Pixmap Icon(int id, Pixel background);

  Widget m_reminder = nullptr;
  Widget m_network = nullptr;
  Widget m_intray = nullptr;
  Widget m_statusText = nullptr;
  Widget m_eventTime = nullptr;
  Widget m_time = nullptr;
  Widget m_date = nullptr;
  // Kept for freeing the pictures after the widgets are gone.
  Display* m_display = nullptr;
  Pixmap m_networkPixmap = 0;
  Pixmap m_intrayPixmap = 0;
  Pixmap m_reminderPixmap = 0;
};

#endif
