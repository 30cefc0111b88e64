// QB_Date1991: a checked date from 1 February 1991 to 30 November 2037 over
// the library's date record. Every failure is thrown through
// QB_Except::ThrowIfError as 1003 with the file name "qbDate91", a location
// label and the library's code, or the code 1 for the class's own range
// checks.
//
// Only Set (and so AddMonths and AddYears) and the constructors check the
// class's range; the moving operations rely on the library's checks alone
// and may carry the date outside it.
//
// Day numbers: GetDayNumber answers the library's day number (1 = 1 January
// 1991); SetDayNumber and the day-number constructor take the same number,
// so a number read back sets the same date.
#ifndef QV_FOUNDATION_QB_DATE1991_H
#define QV_FOUNDATION_QB_DATE1991_H

#include <cstdint>

#include "lib/base/bk_date.h"

class QB_Date1991 {
 public:
  QB_Date1991();                      // 1 February 1991
  explicit QB_Date1991(uint16_t dayNumber);
  // Refuses only a year before 1991 and what the library refuses.
  QB_Date1991(uint16_t day, uint16_t month, uint16_t year);
  QB_Date1991(const QB_Date1991& other) = default;
  virtual ~QB_Date1991();

  QB_Date1991& operator=(const QB_Date1991& other) = default;
  QB_Date1991& operator=(const BK_DATE& date);

  // The object is usable wherever a date record is expected.
  operator const BK_DATE&() const { return m_date; }
  operator const BK_DATE*() const { return &m_date; }
  const BK_DATE* GetRecord() const { return &m_date; }

  virtual void SetDayNumber(uint16_t dayNumber);
  virtual void Set(uint16_t day, uint16_t month, uint16_t year);
  virtual void SetToFirstDayOfMonth();
  virtual void SetToLastDayOfMonth();
  virtual void NextDay();
  virtual void PrevDay();
  virtual void Offset(int16_t days);
  virtual void AddMonths(int16_t n);
  virtual void AddYears(int16_t n);
  virtual uint16_t GetDayNumber(uint16_t& out);
  virtual void Get(uint16_t* day, uint16_t* month, uint16_t* year) const;
  virtual void GetDate(BK_DATE& out) const;
  virtual uint16_t GetDayOfWeek();
  virtual uint16_t GetWeekOfMonth();
  virtual uint16_t GetDaysInMonth();
  virtual uint16_t GetDaysInYear();
  virtual bool IsValid(uint16_t day, uint16_t month, uint16_t year) const;

  bool operator==(const BK_DATE& other) const;
  bool operator>(const BK_DATE& other) const;
  bool operator<(const BK_DATE& other) const;
  bool operator>=(const BK_DATE& other) const;
  bool operator<=(const BK_DATE& other) const;
  bool operator!=(const BK_DATE& other) const;

 protected:
  // For the derived class, which sets its own first date.
  struct NoInit {};
  explicit QB_Date1991(NoInit);
  // Shared range rule: years first..2037, not January of `first`, not
  // December 2037, month 0-11, day 1 to the month's length.
  static bool InRange(uint16_t day, uint16_t month, uint16_t year,
                      uint16_t first);
  virtual int16_t CompareWith(const BK_DATE& other, int32_t label) const;

  BK_DATE m_date;
};

#endif
