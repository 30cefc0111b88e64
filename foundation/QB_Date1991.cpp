/*
 * Keeps one library date record and wraps the library's date calls, so that a failing code becomes
 * an exception whose label tells the place. Months count from 0: month 1 is February and 11 is
 * December. AddMonths and AddYears work out a new day, month and year and hand them to Set, while
 * the other moves change the record directly. Calls between the methods are mostly virtual, so a
 * derived class can put in its own range and library calls.
 */
#include "foundation/QB_Date1991.h"

#include <cstring>

#include "foundation/KDR_Except.h"

namespace {

const char kFile[] = "qbDate91";
const uint32_t kRange = 1;  // the class's own range check failed

// Code 0 returns, so library calls can be wrapped directly. The code after a range check relies on
// kRange not returning.
void Throw(int32_t label, uint32_t code) {
  QB_Except::ThrowIfError(kFile, label, code);
}

}  // namespace

// Leaves day 0, which is no date; the derived constructor must set one before the object is used.
QB_Date1991::QB_Date1991(NoInit) { memset(&m_date, 0, sizeof m_date); }

QB_Date1991::QB_Date1991() {
  memset(&m_date, 0, sizeof m_date);
  Throw(10, BK_DateSet(&m_date, 1, 1, 1991));
}

// The start is 1 February because Set refuses January 1991. Day 60 gives offset 28 and so 1 March
// 1991; day 1 gives -31 and so 1 January.
QB_Date1991::QB_Date1991(uint16_t dayNumber) {
  memset(&m_date, 0, sizeof m_date);
  if (dayNumber == 0 || dayNumber > 32767) Throw(20, kRange);
  QB_Date1991::Set(1, 1, 1991);
  QB_Date1991::Offset(static_cast<int16_t>(dayNumber - 32));
}

QB_Date1991::QB_Date1991(uint16_t day, uint16_t month, uint16_t year) {
  memset(&m_date, 0, sizeof m_date);
  if (year < 1991) Throw(30, kRange);
  Throw(35, BK_DateSet(&m_date, day, month, year));
}

QB_Date1991::~QB_Date1991() = default;

QB_Date1991& QB_Date1991::operator=(const BK_DATE& date) {
  Throw(40, BK_DateCopy(&m_date, &date));
  return *this;
}

// Month and year are checked before the library is asked for the length, and a failing lookup
// answers false instead of throwing. Day 29 of month 1 passes for 1992 but not for 1991.
bool QB_Date1991::InRange(uint16_t day, uint16_t month, uint16_t year,
                          uint16_t first) {
  if (month > 11) return false;
  if (year < first || year > 2037) return false;
  if (year == first && month == 0) return false;
  if (year == 2037 && month == 11) return false;
  uint16_t length = 0;
  if (BK_DateDaysInMonth(month, year, &length) != 0) return false;
  return day >= 1 && day <= length;
}

bool QB_Date1991::IsValid(uint16_t day, uint16_t month, uint16_t year) const {
  return InRange(day, month, year, 1991);
}

void QB_Date1991::SetDayNumber(uint16_t dayNumber) {
  if (dayNumber == 0 || dayNumber > 32767) Throw(230, kRange);
  // From 1 February (day 32) back to the asked day.
  Set(1, 1, 1991);
  Offset(static_cast<int16_t>(dayNumber - 32));
}

void QB_Date1991::Set(uint16_t day, uint16_t month, uint16_t year) {
  // Label 120 marks a refusal by the class's range, 125 one by the library. The range check runs
  // before the record is touched.
  if (!IsValid(day, month, year)) Throw(120, kRange);
  Throw(125, BK_DateSet(&m_date, day, month, year));
}

void QB_Date1991::SetToFirstDayOfMonth() {
  Throw(200, BK_DateSetToFirstDayOfMonth(&m_date));
}

void QB_Date1991::SetToLastDayOfMonth() {
  Throw(210, BK_DateSetToLastDayOfMonth(&m_date));
}

void QB_Date1991::NextDay() { Throw(170, BK_DateSetToNextDay(&m_date)); }

void QB_Date1991::PrevDay() { Throw(180, BK_DateSetToPrevDay(&m_date)); }

void QB_Date1991::Offset(int16_t days) {
  Throw(190, BK_DateOffset(&m_date, days));
}

// The day is cut to the length of the target month. 31 March 1992 with n = -13 gives t = -11, then
// m = 1 and years = -1, so 28 February 1991. A date outside the range is refused by Set and the
// old one stays.
void QB_Date1991::AddMonths(int16_t n) {
  uint16_t day = 0, month = 0, year = 0;
  Get(&day, &month, &year);
  int16_t t = static_cast<int16_t>(month + n);
  int16_t years = static_cast<int16_t>(t / 12);
  int16_t m = static_cast<int16_t>(t % 12);
  if (m < 0) {  // floor, not truncation
    m = static_cast<int16_t>(m + 12);
    --years;
  }
  year = static_cast<uint16_t>(year + years);
  month = static_cast<uint16_t>(m);
  uint16_t length = 0;
  Throw(195, BK_DateDaysInMonth(month, year, &length));
  if (day > length) day = length;
  Set(day, month, year);
}

// Only 29 February can need the cut: one year after 29 February 1992 is 28 February 1993.
void QB_Date1991::AddYears(int16_t n) {
  uint16_t day = 0, month = 0, year = 0;
  Get(&day, &month, &year);
  year = static_cast<uint16_t>(year + n);
  uint16_t length = 0;
  Throw(195, BK_DateDaysInMonth(month, year, &length));
  if (day > length) day = length;
  Set(day, month, year);
}

uint16_t QB_Date1991::GetDayNumber(uint16_t& out) {
  Throw(220, BK_DateGetDayId(&m_date, &out));
  return out;
}

void QB_Date1991::Get(uint16_t* day, uint16_t* month, uint16_t* year) const {
  Throw(110, BK_DateGet(&m_date, day, month, year));
}

// Builds out from day, month and year alone, so the flags of m_date are not handed over.
void QB_Date1991::GetDate(BK_DATE& out) const {
  Throw(110, BK_DateSet(&out, m_date.day, m_date.month, m_date.year));
}

uint16_t QB_Date1991::GetDayOfWeek() {
  uint16_t w = 0;
  Throw(130, BK_DateGetDayOfWeek(&m_date, &w));
  return w;
}

uint16_t QB_Date1991::GetWeekOfMonth() {
  uint16_t row = 0;
  Throw(140, BK_DateGetWeekOfMonth(&m_date, &row));
  return row;
}

uint16_t QB_Date1991::GetDaysInMonth() {
  uint16_t n = 0;
  Throw(150, BK_DateDaysInMonth(m_date.month, m_date.year, &n));
  return n;
}

uint16_t QB_Date1991::GetDaysInYear() {
  uint16_t n = 0;
  Throw(160, BK_DateDaysInYear(m_date.year, &n));
  return n;
}

// Virtual so that the operators below follow the derived class; the label tells which of them
// failed.
int16_t QB_Date1991::CompareWith(const BK_DATE& other, int32_t label) const {
  int16_t d = 0;
  Throw(label, BK_DateCompare(&m_date, &other, &d));
  return d;
}

bool QB_Date1991::operator==(const BK_DATE& o) const {
  return CompareWith(o, 50) == 0;
}
bool QB_Date1991::operator>(const BK_DATE& o) const {
  return CompareWith(o, 60) > 0;
}
bool QB_Date1991::operator<(const BK_DATE& o) const {
  return CompareWith(o, 70) < 0;
}
bool QB_Date1991::operator>=(const BK_DATE& o) const {
  return CompareWith(o, 80) >= 0;
}
bool QB_Date1991::operator<=(const BK_DATE& o) const {
  return CompareWith(o, 90) <= 0;
}
bool QB_Date1991::operator!=(const BK_DATE& o) const {
  return CompareWith(o, 100) != 0;
}
