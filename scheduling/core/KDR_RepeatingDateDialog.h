// KDR_RepeatingDateDialog: the logic of "Repeating Event": a frequency
// (daily, weekly, monthly on dates, monthly on the n-th weekday, yearly),
// an interval, a start and an end (a date, or a number of days, weeks,
// months or years) and whether Sundays, Saturdays and holidays may carry
// a date; ExpandRepeatingDates turns the rule into the explicit list of
// dates handed back to the event window. Holidays are the public holidays
// of item 6 on the user's node.
//
// Failures of the client library are reported (module
// "KDR_RepeatingDateDialog") and the expansion goes on with its next
// step; a service failure of the data layer is reported (label 1000) and
// raised again.
#ifndef QV_SCHEDULING_CORE_KDR_REPEATINGDATEDIALOG_H
#define QV_SCHEDULING_CORE_KDR_REPEATINGDATEDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/base/bk_list.h"
#include "lists/KDR_TListBox.h"

class KDR_RepeatingDateDialog {
 public:
  // The rule as the controls show it.
  struct Rule {
    uint16_t frequency = 0;  // 0 daily, 1 weekly, 2 monthly on dates, 3 on weekdays, 4 yearly
    uint32_t dailyEvery = 1, dailyEveryN = 0, dailyInterval = 1;
    uint32_t weeklyEvery = 1, weeklyEveryN = 0, weeklyInterval = 1;
    uint16_t startWeekday = 1;
    uint32_t dayOfMonthFlag = 1, listedDaysFlag = 0, dayOfMonth = 1, datesInterval = 1;
    uint16_t startDayCode = 1;
    uint32_t weekdaysInterval = 1;
    uint16_t startPositionCode = 1;
    uint32_t yearlyEvery = 1, yearlyEveryN = 0, yearlyInterval = 1;
    uint32_t start = 0;  // local minutes
    uint32_t untilFlag = 1, untilDate = 0, forFlag = 0, forCount = 1;
    uint16_t forUnit = 0;  // 0 days, 1 weeks, 2 months, 3 years
    uint32_t includeSundays = 0, includeSaturdays = 0, includeHolidays = 0;
  };

  explicit KDR_RepeatingDateDialog(KDR_Database* database);
  virtual ~KDR_RepeatingDateDialog();
  KDR_RepeatingDateDialog(const KDR_RepeatingDateDialog&) = delete;
  KDR_RepeatingDateDialog& operator=(const KDR_RepeatingDateDialog&) = delete;

  // `dates` is the caller's handle the list is built into.
  virtual void Init(uint32_t start, BK_LIST* dates, uint16_t previousCount);
  virtual void GetDates(BK_LIST* out);
  // Fills the day and position lists and preselects from the start.
  virtual int InitDialog();
  // 1 when the dialog may close with OK: 1 to maxrecur dates, and not
  // fewer than the entry had unless the user agreed.
  virtual int ExpandRepeatingDates();

  virtual void OnFrequencyChanged();
  virtual void OnDayOfMonthChanged();
  virtual void OnUntilChosen();
  virtual void OnForChosen();
  virtual void OnChanged();

  // 16-bit codes of the chosen weekdays, days or positions; 0 (after a
  // message) when none is chosen.
  virtual int BuildRuleList(BK_LIST* list);
  // The dates of the holidays of the node into a list of BK_DATE ids.
  virtual void FetchHolidayDates(BK_LIST list);

  Rule& GetRule() { return m_rule; }
  // The position code of a date: 7 * (occurrence - 1) + weekday, 28 +
  // weekday for a fifth occurrence.
  static uint16_t PositionCode(const BK_DATE& date);

 protected:
  // 0 4407, 1 4408, 2 4406, 3 4536, 4 4530, 5 4409; 6 the question 22494
  // (1 for Yes).
  virtual int ShowMessage(int code) = 0;
  virtual void FocusDailyInterval() {}
  virtual void FocusWeeklyInterval() {}
  virtual void FocusDayOfMonth() {}
  virtual void FocusDatesInterval() {}
  virtual void FocusWeekdaysInterval() {}
  virtual void FocusYearlyInterval() {}
  virtual void FocusEndDate() {}
  virtual void FocusPeriod() {}
  virtual void ReadControls() = 0;
  virtual void UpdateControls() = 0;
  // Shows the page of the frequency (0-4) and hides the others.
  virtual void ShowPage(uint16_t frequency) = 0;
  virtual void SetFirstDayOfWeek(uint16_t weekday) = 0;
  virtual int GetFrequencyIndex() = 0;
  virtual void SetWeekday(uint16_t weekday) = 0;
  // State of the weekly page's n-th button and its weekday.
  virtual bool GetWeekdayButton(uint16_t button, uint16_t& weekday) = 0;
  virtual KDR_TListBox<unsigned int>& GetDatesList() = 0;
  virtual KDR_TListBox<unsigned int>& GetWeekdaysList() = 0;

  KDR_Database* m_database;
  Rule m_rule;
  BK_LIST* m_dates = nullptr;
  uint16_t m_previousCount = 0;

 private:
  int Expand();
};

#endif
