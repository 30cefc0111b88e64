// CAgendaPrint: the print dialog of the agenda and group windows: the
// common dialog with the dates to print and the eight agenda pages. It
// works on its own copy of the caller's request and checks the dates and
// the pages before printing or previewing.
//
// Widgets added: frame5/lblDates2/cAgendaPrint_form1 with lblDatesFrom2,
// startDate, lblDatesTo2, endDate; frame2/lblAgendaPages1/cAgendaPrint_form
// with tbDaily1, tbWeekly1, tbMonthly1, cAgendaPrint_btn_multiWeek,
// tbDayList1, tbGroupDayList1, tbGroupDaily1, tbCalendar1.
#ifndef QV_PRINT_DIALOGS_CAGENDAPRINT_H
#define QV_PRINT_DIALOGS_CAGENDAPRINT_H

#include "print/dialogs/CDefaultPrint.h"

class CDateControl;

class CAgendaPrint : public CDefaultPrint, public KDR_AgendaPrintDialog {
 public:
  static void Print(Widget parent, const KDR_PagesToPrint* request, KDR_String name);
  CAgendaPrint(const char* name, Widget parent);
  ~CAgendaPrint() override;

  const char* className() override { return "CAgendaPrint"; }
  void create(Widget parent) override;
  void CreateExtraControls(Widget form) override;
  void OnPreview() override;
  void OnHelp() override;
  void OnPrint() override;
  void ReadExtraControls() override;
  void Initialize(const KDR_PagesToPrint& request);

  // The toggle of a page flag (0 daily ... 7 calendar, the request's order).
  Widget GetToggle(int i) const { return m_toggles[i]; }
  CDateControl* GetStartDate() const { return m_startDate; }
  CDateControl* GetEndDate() const { return m_endDate; }

 protected:
  void ReportBadDateInterval() override;
  void ReportNoPageSelected() override;

 private:
  uint32_t* Flag(int i);

  CDateControl* m_startDate = nullptr;
  CDateControl* m_endDate = nullptr;
  Widget m_toggles[8] = {};
};

#endif
