// KDR_CDate: a date that steps through the days shown in a week (the base
// of the calendar picker): Saturdays and Sundays can be hidden, and the
// week starts on a chosen day.
//
// Library failures are shown with ReportError("KDR_DateAndTime", label,
// code) and thrown as KDR_Except::ServiceException with the same label;
// the day steps (label 820) are only thrown.
#ifndef QV_FOUNDATION_KDR_CDATE_H
#define QV_FOUNDATION_KDR_CDATE_H

#include <cstdint>

#include "lib/base/bk_date.h"

class KDR_CDate {
 public:
  // Week rules: first day Sunday, Saturday and Sunday shown.
  explicit KDR_CDate(const BK_DATE& date);
  KDR_CDate(const KDR_CDate& other);
  KDR_CDate& operator=(const KDR_CDate& other) = default;

  // firstDay 0 (Sunday) to 6. A week starting on a hidden day, or a first
  // day above 6, is refused with an internal-error report.
  void SetWeekRules(uint16_t firstDay, bool showSaturday, bool showSunday);
  void GetDate(BK_DATE& out) const;
  const BK_DATE& GetRecord() const { return m_date; }
  uint16_t GetDayId() const;
  uint16_t GetWeekDay() const;  // 0 = Sunday
  uint32_t GetMinutes() const;
  uint16_t GetDaysPerWeek() const;
  uint16_t GetFirstDayOfWeek() const { return m_firstDay; }

  // One shown day forward or back.
  void NextDay();
  void PreviousDay();
  void AddDays(int32_t n);
  void SubtractDays(int32_t n);
  // n weeks of shown days.
  void AddWeeks(int16_t n);
  // The same day n months on, clamped to the month's length.
  void AddMonths(int16_t n);
  // Plain days back to the week's first day (hidden days are not skipped).
  void GoToFirstDayOfWeek();
  void GoToLastDayOfWeek();
  void GoToFirstDayOfMonth();
  void GoToLastDayOfMonth();
  // Weeks begin on Monday; see the implementation for the year's ends.
  uint16_t GetWeekOfYear() const;

 private:
  bool IsHidden(uint16_t weekday) const;
  void StepOver(int direction);

  BK_DATE m_date;
  uint16_t m_firstDay;
  uint32_t m_showSaturday;
  uint32_t m_showSunday;
};

#endif
