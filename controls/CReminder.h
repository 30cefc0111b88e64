// CReminder: the task dialog's reminder panel: an on/off toggle "btn_on",
// a type list "combo_type" ("in a pop-up window", "as a daily note"), a
// count field "edit_num" of 3 digits, a unit list "combo_period" and a
// label after it "label_message". The unit list follows the type (types
// 1 and 3: minutes to years; type 8: days to years, minutes and hours
// becoming days). Every change by the user is broadcast as 27 with the
// panel; setting values sends nothing.
#ifndef QV_CONTROLS_CREMINDER_H
#define QV_CONTROLS_CREMINDER_H

#include <cstdint>

#include "controls/CNumberField.h"
#include "controls/CU32ComboBox.h"
#include "controls/core/KDR_ReminderCtrl.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CReminder : public BxUIComponent,
                  public KDR_ReminderCtrl,
                  public CListener,
                  public CBroadcaster {
 public:
  explicit CReminder(const char* name);
  ~CReminder() override;
  const char* className() override;
  virtual void create(Widget parent);

  // on: the toggle (and the other parts' sensitivity); type 0, 1 or 3
  // shows the pop-up entry and 8 the daily note; unit -1 takes `value`
  // as minutes and shows it in a unit that fits; a count above 999 shows 1.
  void SetValue(bool on, int32_t type, uint32_t value, int32_t unit);
  // type: 1 pop-up, 8 daily note, 0 when off.
  void GetValue(bool& on, int32_t& type, uint16_t& count, int32_t& unit);
  void SetToggleLabel(const KDR_String& text);
  void SetMessage(uint16_t messageId);
  void FocusCount() { m_count.SetFocus(); }
  void SetEnabled(bool enabled);

  Widget GetToggle() const { return m_toggle; }
  CNumberField& CountField() { return m_count; }
  CU32ComboBox& TypeList() { return m_type; }
  CU32ComboBox& UnitList() { return m_unit; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  void FillUnits(int32_t type, int32_t unit);
  void UpdateSensitivity();
  static void ToggleCB(Widget, XtPointer, XtPointer);

  Widget m_toggle = nullptr;
  Widget m_message = nullptr;
  CU32ComboBox m_type;
  CNumberField m_count;
  CU32ComboBox m_unit;
  int32_t m_unitsType = -1;  // the type the unit list was filled for
  bool m_enabled = true;
};

#endif
