// CDatePicker: the month picker of a date control, a form ("datePicker")
// with the month's name and year between the buttons "btn_prevMonth" and
// "btn_nextMonth", the weekday names from the agenda preferences' first
// weekday, and 42 day buttons "btn_day" (days outside the month are blank
// and insensitive; today's is marked). Choosing a day sets the control's date and closes the
// picker; the control then announces the change as its own.
//
// The form lies in a popup shell "datePicker_popup" that the window
// manager does not frame (override-redirect), placed below the control.
// While it is open it holds the pointer and the keyboard: Escape, or a
// press anywhere outside it (in another window of the program or of
// another program), closes it without a change.
#ifndef QV_CONTROLS_CDATEPICKER_H
#define QV_CONTROLS_CDATEPICKER_H

#include <Xm/Xm.h>

#include <cstdint>

class CDateControl;

class CDatePicker {
 public:
  explicit CDatePicker(CDateControl* owner);
  ~CDatePicker();
  CDatePicker(const CDatePicker&) = delete;
  CDatePicker& operator=(const CDatePicker&) = delete;

  // Shows the month of the control's date, below the control (above it
  // when there is no room below; kept on the screen at its edges).
  void Open();
  void Close();
  bool IsOpen() const;
  // The form; its parent is the popup shell.
  Widget GetDialog() const { return m_dialog; }
  // The button of day `day` (1-31) of the month shown, or NULL.
  Widget GetDayButton(uint16_t day) const;
  // The weekday the first column stands for (0 Sunday).
  uint16_t GetFirstWeekday() const { return m_firstWeekday; }
  void ShowMonth(uint16_t month, uint16_t year);
  void GetShownMonth(uint16_t& month, uint16_t& year) const {
    month = m_month;
    year = m_year;
  }

 private:
  void Build();
  void PlaceBelowControl();
  void Choose(uint16_t day);
  static void DayCB(Widget, XtPointer, XtPointer);
  static void MoveCB(Widget, XtPointer, XtPointer);
  static void DestroyCB(Widget, XtPointer, XtPointer);
  static void ShellEvent(Widget, XtPointer client, XEvent* event, Boolean*);
  void GrabInput();
  void ReleaseInput();

  CDateControl* m_owner;
  Widget m_shell = nullptr;
  Widget m_dialog = nullptr;
  bool m_open = false;
  bool m_grabbed = false;
  Widget m_title = nullptr;
  Widget m_prev = nullptr;
  Widget m_next = nullptr;
  Widget m_days[42] = {};
  uint16_t m_month = 0, m_year = 2000;
  uint16_t m_firstWeekday = 0;
  int m_firstCell = 0;  // the cell of day 1
  Pixel m_plainBackground = 0;
  Pixel m_mark = 0;
  bool m_marked = false;
};

#endif
