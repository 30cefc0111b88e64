// CPeltoReminder: the event window's reminder panel: the three-state
// button "btn_display" (reminder on, off or mixed), the count field
// "edit_num" (3 columns), the unit list "combo_period" and the kind list
// "combo_type". It broadcasts 53 when "btn_display" is pressed, 54 when
// the kind changes (after the unit list has followed it: kinds 1 and 3
// offer minutes to years, kind 8 days to years, minutes and hours
// becoming days; no kind selected counts as kind 8), 55 when the unit
// changes and 56 when the count changes.
#ifndef QV_CONTROLS_CPELTOREMINDER_H
#define QV_CONTROLS_CPELTOREMINDER_H

#include <cstdint>

#include "controls/C3stageToggleButton.h"
#include "controls/CNumberField.h"
#include "controls/CU32ComboBox.h"
#include "controls/core/KDR_ReminderCtrl.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"
#include "ui/CListener.h"

class CPeltoReminder : public BxUIComponent,
                       public KDR_ReminderCtrl,
                       public CListener,
                       public CBroadcaster {
 public:
  explicit CPeltoReminder(const char* name);
  ~CPeltoReminder() override;
  const char* className() override;
  virtual void create(Widget parent);

  // on -1 shows the mixed look; a count above 999 shows 1; unit -1 takes
  // the count as minutes and shows it in a unit that fits.
  void SetValues(int on, int32_t kind, uint32_t count, int32_t unit);
  void GetValues(int& on, int32_t& kind, uint16_t& count, int32_t& unit);
  void FocusLeadTime() { m_count.SetFocus(); }

  C3stageToggleButton& DisplayButton() { return m_display; }
  CNumberField& CountField() { return m_count; }
  CU32ComboBox& UnitList() { return m_unit; }
  CU32ComboBox& KindList() { return m_kind; }

  void ListenToMessage(uint32_t message, uintptr_t param) override;

 private:
  int32_t ShownKind();
  void FillUnits(int32_t kind, int32_t unit);

  C3stageToggleButton m_display;
  CNumberField m_count;
  CU32ComboBox m_unit;
  CU32ComboBox m_kind;
  int32_t m_unitsKind = -1;
};

#endif
