// CTaskPageGeneral: the General page of the task dialog on Motif, over
// KDR_TaskPageGeneral. Widgets (in the form `tab_general`):
//   due row    toggle `btn_dueDate` with `s_dueDate`, date `date_due`;
//              `s_dueTime`, time `time_due`; `s_completed` and the slider
//              `scale_completed` (0 to 100, snapped to multiples of 5)
//   start row  toggle `btn_startDate` with `s_startDate`, date
//              `date_start`; `s_startTime`, time `time_start`; toggle
//              `btn_completionDate` with `s_completionDate` and the date
//              `date_completed`, or in its place `s_isCompleted`
//              ("Not completed", view mode only)
//   last row   `s_priority`, `combo_priority` ("1" to "9", "A" to "Z");
//              `s_accessLevel`, `combo_accessLevel` ("Personal",
//              "Confidential", "Normal", "Public")
// In view mode nothing is editable and only the dates the task has are
// shown; otherwise a date and its time are sensitive only while ticked.
#ifndef QV_EDITORS_CTASKPAGEGENERAL_H
#define QV_EDITORS_CTASKPAGEGENERAL_H

#include <X11/Intrinsic.h>

#include "editors/core/KDR_TaskPageGeneral.h"
#include "platform/bx/bx.h"

class CDateControl;
class CTimeControl;
class CU32ComboBox;

class CTaskPageGeneral : public BxUIComponent, public KDR_TaskPageGeneral {
 public:
  explicit CTaskPageGeneral(const char* name);
  ~CTaskPageGeneral() override;
  const char* className() override { return "CTaskPageGeneral"; }
  virtual void create(Widget parent);

  void Init(KDR_TaskDialog* dialog) override;
  int ReadFields() override;
  void FillFields() override;
  void FocusDue() override {}
  void FocusStart() override {}
  void FocusCompletion() override {}
  // The slider moved: its value snapped to the nearest multiple of 5.
  void OnPercentSlider();
  static uint16_t SnapPercent(int value);

  Widget GetDueToggle() const { return btn_dueDate; }
  Widget GetStartToggle() const { return btn_startDate; }
  Widget GetCompletionToggle() const { return btn_completionDate; }
  Widget GetSlider() const { return scale_completed; }
  Widget GetNotCompletedLabel() const { return s_isCompleted; }
  CDateControl* GetDueDate() const { return date_due; }
  CDateControl* GetStartDate() const { return date_start; }
  CDateControl* GetCompletionDate() const { return date_completed; }
  CTimeControl* GetDueTime() const { return time_due; }
  CTimeControl* GetStartTime() const { return time_start; }
  CU32ComboBox* GetPriorityList() const { return combo_priority; }
  CU32ComboBox* GetAccessLevelList() const { return combo_accessLevel; }

 private:
  static void SliderCB(Widget, XtPointer, XtPointer);
  static void CompletionCB(Widget, XtPointer, XtPointer);
  static void DateToggleCB(Widget, XtPointer, XtPointer);

  Widget btn_dueDate = nullptr, s_dueDate = nullptr, s_dueTime = nullptr;
  Widget s_completed = nullptr, scale_completed = nullptr;
  Widget btn_startDate = nullptr, s_startDate = nullptr, s_startTime = nullptr;
  Widget btn_completionDate = nullptr, s_completionDate = nullptr, s_isCompleted = nullptr;
  Widget s_priority = nullptr, s_accessLevel = nullptr;
  CDateControl* date_due = nullptr;
  CDateControl* date_start = nullptr;
  CDateControl* date_completed = nullptr;
  CTimeControl* time_due = nullptr;
  CTimeControl* time_start = nullptr;
  CU32ComboBox* combo_priority = nullptr;
  CU32ComboBox* combo_accessLevel = nullptr;
};

#endif
