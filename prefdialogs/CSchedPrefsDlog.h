// CSchedPrefsDlog: the scheduling-preferences dialog (working hours) over
// KDR_SchedPrefsDlog. The weekday combo box chooses the day edited; a
// change of day first stores the day being left, and a refusal keeps the
// fields on it. OK stores the shown day, sets the hours and remembers the
// weekday; a failed write is reported and the dialog stays open.
//
// Widgets: combo_day; frame/s_normalHour/form1 with s_normalStart,
// tc_normalStart, s_normalEnd, tc_normalEnd; frame1/s_extendedHour/form2
// with the extended pair; btn_ok, btn_cancel, btn_applytoall, btn_help.
#ifndef QV_PREFDIALOGS_CSCHEDPREFSDLOG_H
#define QV_PREFDIALOGS_CSCHEDPREFSDLOG_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "ui/CDialog.h"

class CTimeControl;
class CU32ComboBox;

class CSchedPrefsDlog : public BxUIComponent, public CDialog, public KDR_SchedPrefsDlog {
 public:
  CSchedPrefsDlog(const char* name, Widget parent);
  ~CSchedPrefsDlog() override;
  static void Run(Widget parent);
  // A test may watch the dialog once it is built.
  static void (*s_onCreated)(CSchedPrefsDlog* dialog);

  const char* className() override { return "CSchedPrefsDlog"; }
  virtual void create(Widget parent);

  uint16_t GetSelectedDay() override;
  void ShowDay() override;
  bool ReadDay() override;
  void ShowError(uint32_t messageId) override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  void OnOkButton();
  void OnCancel();
  void OnApplyToAll();
  void OnHelp();

  CU32ComboBox* DayCombo() const { return combo_day; }
  CTimeControl* Time(int i) const;
  Widget GetForm() const { return m_form; }

 private:
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void ApplyCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  CU32ComboBox* combo_day = nullptr;
  CTimeControl* tc_normalStart = nullptr;
  CTimeControl* tc_normalEnd = nullptr;
  CTimeControl* tc_extendedStart = nullptr;
  CTimeControl* tc_extendedEnd = nullptr;
  Widget btn_ok = nullptr;
  Widget btn_cancel = nullptr;
  Widget btn_applytoall = nullptr;
  Widget btn_help = nullptr;
  uint16_t m_readDay = 0;
};

#endif
