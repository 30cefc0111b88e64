// QB_Date1901: a checked date from 1 February 1901 to 30 November 2037,
// worked on by the 1901-epoch date functions (BK_Date1901.h). Failures are
// thrown as for QB_Date1991 with the file name "qbDate01"; AddMonths and
// AddYears are inherited and report as "qbDate91".
//
// Day numbers: GetDayNumber and SetDayNumber use the library's numbering
// (1 = 1 January 1991; a date before 1991 has none), GetDayNumber1901,
// SetDayNumber1901 and the day-number constructor the 1901 numbering
// (1 = 1 January 1901).
#ifndef QV_FOUNDATION_QB_DATE1901_H
#define QV_FOUNDATION_QB_DATE1901_H

#include "foundation/QB_Date1991.h"

class QB_Date1901 : public QB_Date1991 {
 public:
  QB_Date1901();  // 1 February 1901
  explicit QB_Date1901(uint16_t dayNumber1901);
  QB_Date1901(uint16_t day, uint16_t month, uint16_t year);
  QB_Date1901(const QB_Date1901& other) = default;
  ~QB_Date1901() override;

  QB_Date1901& operator=(const QB_Date1901& other) = default;
  QB_Date1901& operator=(const BK_DATE& date);

  void SetDayNumber(uint16_t dayNumber) override;
  void Set(uint16_t day, uint16_t month, uint16_t year) override;
  void SetToFirstDayOfMonth() override;
  void SetToLastDayOfMonth() override;
  void NextDay() override;
  void PrevDay() override;
  void Offset(int16_t days) override;
  uint16_t GetDayNumber(uint16_t& out) override;
  void Get(uint16_t* day, uint16_t* month, uint16_t* year) const override;
  void GetDate(BK_DATE& out) const override;
  uint16_t GetDayOfWeek() override;
  uint16_t GetWeekOfMonth() override;
  uint16_t GetDaysInMonth() override;
  uint16_t GetDaysInYear() override;
  bool IsValid(uint16_t day, uint16_t month, uint16_t year) const override;

  uint16_t GetDayNumber1901(uint16_t& out);
  void SetDayNumber1901(uint16_t dayNumber1901);

 protected:
  int16_t CompareWith(const BK_DATE& other, int32_t label) const override;
};

#endif
