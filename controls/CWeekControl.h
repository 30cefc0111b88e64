// CWeekControl: seven toggle buttons "btn_day0" to "btn_day6" labelled
// with the day names (messages 20037 + weekday) in week order from a
// first weekday. Pressing a button flips it and broadcasts 58 with the
// control; setting by program sends nothing.
#ifndef QV_CONTROLS_CWEEKCONTROL_H
#define QV_CONTROLS_CWEEKCONTROL_H

#include <Xm/Xm.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CWeekControl : public BxUIComponent, public CBroadcaster {
 public:
  explicit CWeekControl(const char* name);
  ~CWeekControl() override;
  const char* className() override;
  virtual void create(Widget parent);

  // Values above 6 count as 0 (Sunday). Relabels the buttons; each
  // weekday keeps its state.
  void SetFirstWeekday(uint32_t weekday);
  uint32_t GetFirstWeekday() const { return m_first; }
  // Sets or clears the button of a weekday (0 Sunday to 6).
  void SetWeekday(uint32_t weekday, bool on = true);
  bool IsWeekdaySet(uint32_t weekday) const;
  // Button n (0 to 6, left to right): its state and the weekday it is.
  bool GetButton(uint32_t n, uint32_t& weekday) const;
  Widget GetButtonWidget(uint32_t n) const { return n < 7 ? m_buttons[n] : nullptr; }
  void SetSensitive(bool sensitive);

 private:
  void Show();
  static void ToggleCB(Widget, XtPointer, XtPointer);
  Widget m_buttons[7] = {};
  bool m_days[7] = {};
  uint32_t m_first = 0;
};

#endif
