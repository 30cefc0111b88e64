// CRepeatingDateDialog: "Repeating Event" over KDR_RepeatingDateDialog:
// the frequency with its page, the start and the end (a date, or a "For"
// period), and whether holidays, Sundays and Saturdays may carry a date.
// OK expands the rule into the entry's dates; a refused expansion keeps
// the dialog open after its message.
//
// RunRepeatingDateDialog answers 1 on OK with the dates in *dates (the
// caller's list, which it owns before and after); 0 otherwise. No failure
// leaves it; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CREPEATINGDATEDIALOG_H
#define QV_SCHEDULING_CREPEATINGDATEDIALOG_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "scheduling/core/KDR_RepeatingDateDialog.h"
#include "ui/CDialog.h"

class CDateControl;
class CDatePeriod;
class CFreqDaily;
class CFreqMonthOnDate;
class CFreqMonthly;
class CFreqWeekly;
class CFreqYearly;
class CU32ComboBox;

class CRepeatingDateDialog : public BxUIComponent,
                             public CDialog,
                             public KDR_RepeatingDateDialog {
 public:
  CRepeatingDateDialog(const char* name, Widget parent);
  ~CRepeatingDateDialog() override;

  static void (*s_onShown)(CRepeatingDateDialog* dialog);

  const char* className() override { return "CRepeatingDateDialog"; }
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  Widget OkButton() const { return btn_ok; }
  Widget CancelButton() const { return btn_cancel; }
  Widget ForToggle() const { return btn_for; }
  Widget UntilToggle() const { return btn_until; }
  CU32ComboBox* Frequency() const { return combo_frequency; }
  CDateControl* EndDate() const { return end_date; }
  CDatePeriod* Period() const { return for_dateperiod; }
  CFreqDaily* Daily() const { return cFreqDaily; }
  CFreqWeekly* Weekly() const { return cFreqWeekly; }
  CFreqMonthly* Monthly() const { return cFreqMonthly; }
  CFreqMonthOnDate* MonthOnDate() const { return cFreqMonthOnDate; }

 protected:
  int ShowMessage(int code) override;
  void FocusDailyInterval() override;
  void FocusWeeklyInterval() override;
  void FocusDayOfMonth() override;
  void FocusDatesInterval() override;
  void FocusWeekdaysInterval() override;
  void FocusYearlyInterval() override;
  void FocusEndDate() override;
  void FocusPeriod() override;
  void ReadControls() override;
  void UpdateControls() override;
  void ShowPage(uint16_t frequency) override;
  void SetFirstDayOfWeek(uint16_t weekday) override;
  int GetFrequencyIndex() override;
  void SetWeekday(uint16_t weekday) override;
  bool GetWeekdayButton(uint16_t button, uint16_t& weekday) override;
  KDR_TListBox<unsigned int>& GetDatesList() override;
  KDR_TListBox<unsigned int>& GetWeekdaysList() override;

 protected:
  // Before the dialog shows: FitPages.
  void OnBeforePopup() override { FitPages(); }

 private:
  void create(Widget parent);
  // Lays the dialog out for its filled lists: each monthly list as wide as
  // its rows, the pages' room as large as the largest page, the dialog as
  // large as its frames and buttons ask, so that every frequency fits.
  void FitPages();
  void SetEnd(bool until);
  static void OkCB(Widget, XtPointer, XtPointer);
  static void CancelCB(Widget, XtPointer, XtPointer);
  static void HelpCB(Widget, XtPointer, XtPointer);
  static void IncludeCB(Widget, XtPointer, XtPointer);
  static void EndCB(Widget, XtPointer, XtPointer);

  Widget m_form = nullptr;
  Widget m_pages = nullptr;
  Widget m_frames[3] = {nullptr, nullptr, nullptr};
  Widget btn_ok = nullptr, btn_cancel = nullptr, btn_help = nullptr;
  Widget btn_holiday = nullptr, btn_sunday = nullptr, btn_Saturday = nullptr;
  Widget btn_for = nullptr, btn_until = nullptr;
  CDateControl* end_date = nullptr;
  CDateControl* start_date = nullptr;
  CDatePeriod* for_dateperiod = nullptr;
  CFreqDaily* cFreqDaily = nullptr;
  CFreqYearly* cFreqYearly = nullptr;
  CFreqWeekly* cFreqWeekly = nullptr;
  CFreqMonthly* cFreqMonthly = nullptr;
  CFreqMonthOnDate* cFreqMonthOnDate = nullptr;
  CU32ComboBox* combo_frequency = nullptr;
};

uint32_t RunRepeatingDateDialog(Widget parent, uint32_t start, BK_LIST* dates,
                                uint16_t previousCount);

#endif
