// The reminder engine on the screen: CReminderFrame ticks through the
// window layer's time-out seam (first 1000 ms after it opens, then every
// 60000 ms) and shows CReminderWindow, a plain window (no menu, tool or
// status bar) that shows the alarms one at a time with the bell and offers
// Snooze, Next, Clear, Clear All and Help. At most one window exists.
#ifndef QV_ENTRIES_CREMINDERWINDOW_H
#define QV_ENTRIES_CREMINDERWINDOW_H

#include <X11/Intrinsic.h>

#include "entries/core/KDR_ReminderDlog.h"
#include "entries/core/KDR_ReminderFrame.h"
#include "ui/CWindow.h"

class CNumberField;
class CU32ComboBox;

class CReminderFrame : public KDR_ReminderFrame {
 public:
  CReminderFrame(KDR_Database* database, const VELAPI_xItemId& owner);
  ~CReminderFrame() override;
  bool StartTimer(uint32_t ms) override;
  bool RestartTimer() override;
  bool StopTimer() override;
  bool ShowWindow() override;
  uint32_t GetInterval() const { return m_interval; }
  bool IsTimerPending() const { return m_timer != 0; }

 private:
  static void TimerCallback(XtPointer client, XtIntervalId* id);
  void OnTimeout();

  XtIntervalId m_timer = 0;
  uint32_t m_interval = 0;
};

class CReminderWindow : public CWindow, public KDR_ReminderDlog {
 public:
  CReminderWindow(const char* name, CReminderFrame* frame);
  ~CReminderWindow() override;

  // Opens (or refreshes and raises) the window over the frame's alarms.
  static void Show(CReminderFrame* frame, uint32_t snoozeCountdown);
  static CReminderWindow* Get();

  const char* className() override { return "CReminderWindow"; }
  CWindow* GetReminderWindow() override { return this; }
  void create(Widget parent) override;
  void HelpOverview() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;
  void DeleteWindow() override;
  // The window manager's close: the window goes and nothing else; the
  // program goes on whatever other windows are open, and the alarms stay
  // as they were.
  void Close() override;

  // KDR_ReminderDlog.
  void ReadSnooze() override;
  void Display() override;
  void RestartFrameTimer() override;
  void Beep() override;

  void OnSnooze();
  void OnNext();
  void OnClear();
  void OnClearAll();

 private:
  static void ButtonCB(Widget w, XtPointer client, XtPointer);
  static void MapCB(Widget w, XtPointer client, XtPointer);
  // The help key and context help anywhere in the window: HelpOverview.
  static void HelpCB(Widget w, XtPointer client, XtPointer);
  static void TitleStructureEH(Widget w, XtPointer client, XEvent* event, Boolean*);
  Widget Label(const char* name, Widget parent);
  // Shows icon `id` of the icon table on the label (0: no picture); the
  // pixmap shown before is freed.
  void ShowIcon(Widget label, int id, Pixmap& held);
  // The title cut to its label's width less 120 pixels (whole while the
  // window is not on the screen), the location and the details to 324,
  // each set again only when its text or room changed.
  void FitLabels();
  // The data frame down to the alarm number's row, above the taller of the
  // number and the snooze mark.
  void PlaceFrame();

  struct FittedLabel {
    KDR_String text;
    int width = -1;
  };
  FittedLabel m_fitted[3];

  CReminderFrame* m_frame;
  CU32ComboBox* m_unit = nullptr;
  CNumberField* m_number = nullptr;
  Widget m_form = nullptr;
  Widget m_dataFrame = nullptr;
  Widget btn_snooze = nullptr, btn_next = nullptr, btn_clear = nullptr, btn_clearAll = nullptr,
         btn_help = nullptr;
  Widget lblDescription = nullptr, data_title = nullptr, lblStartDate = nullptr,
         txtStartDate = nullptr, lblStartTime = nullptr, txtStartTime = nullptr,
         lblEndDate = nullptr, txtEndDate = nullptr, lblEndTime = nullptr, txtEndTime = nullptr,
         lblLocation = nullptr, s_location = nullptr, lblDetails = nullptr, s_details = nullptr,
         lblAlarmNumber = nullptr, txtAlarmNumber = nullptr, snooze_icon = nullptr,
         rem_icon = nullptr;
  Pixmap m_kindPixmap = 0;
  Pixmap m_snoozePixmap = 0;
};

#endif
