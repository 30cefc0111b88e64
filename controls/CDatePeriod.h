// CDatePeriod: a label "label", a count field "edit_num" (3 digits, 3
// columns) and a unit list "combo_period" with "day(s)", "week(s)",
// "month(s)" and "year(s)" (messages 4011 to 4014, units 0 to 3). A
// change of either by the user is broadcast as 31 with the control.
#ifndef QV_CONTROLS_CDATEPERIOD_H
#define QV_CONTROLS_CDATEPERIOD_H

#include <cstdint>

#include "controls/CNumberField.h"
#include "controls/CU32ComboBox.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CDatePeriod : public BxUIComponent, public CListener, public CBroadcaster {
 public:
  explicit CDatePeriod(const char* name);
  ~CDatePeriod() override;
  const char* className() override;
  virtual void create(Widget parent);

  uint16_t GetNumber() { return m_number.GetValue(); }
  void SetNumber(uint16_t number) { m_number.SetValue(number); }
  // The unit as its list position 0 to 3 (the mode is accepted for the
  // callers that pass one); another value shows days.
  void GetUnit(int32_t& unit, int mode = 1);
  void SetUnit(int32_t unit, int mode = 1);
  // The label stays sensitive; count and unit follow the flag.
  void SetSensitive(bool sensitive);
  void Enable() { SetSensitive(true); }
  void Disable() { SetSensitive(false); }
  void FocusNumber() { m_number.SetFocus(); }
  void HideLabel();
  // The count field's width in characters.
  void SetColumns(int columns) { m_number.SetColumns(columns); }
  CNumberField& NumberField() { return m_number; }
  CU32ComboBox& UnitList() { return m_unit; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  Widget m_label = nullptr;
  CNumberField m_number;
  CU32ComboBox m_unit;
};

#endif
