/*
 * Works a date record through the 1901-epoch library calls and turns failing codes into labelled
 * exceptions. Its overrides are reached through virtual calls, so inherited code such as AddMonths
 * and the comparison operators uses them too. Months count from 0, so (1, 1, 1901) is 1 February
 * 1901. The day-number setters go to a 1 February and move from there by an offset.
 */
#include "foundation/QB_Date1901.h"

#include "foundation/BK_Date1901.h"
#include "foundation/KDR_Except.h"

namespace {

const char kFile[] = "qbDate01";
const uint32_t kRange = 1;

void Throw(int32_t label, uint32_t code) {
  QB_Except::ThrowIfError(kFile, label, code);
}

}  // namespace

QB_Date1901::QB_Date1901() : QB_Date1991() {
  Throw(10, BK_Date1901Set(&m_date, 1, 1, 1901));
}

// Day 1 gives offset -31 and so 1 January 1901, a date Set itself refuses. The limit 32767 is 17
// September 1990; later dates have higher numbers, which are refused here.
QB_Date1901::QB_Date1901(uint16_t dayNumber1901) : QB_Date1991(NoInit()) {
  if (dayNumber1901 == 0 || dayNumber1901 > 32767) Throw(20, kRange);
  QB_Date1901::Set(1, 1, 1901);
  QB_Date1901::Offset(static_cast<int16_t>(dayNumber1901 - 32));
}

QB_Date1901::QB_Date1901(uint16_t day, uint16_t month, uint16_t year)
    : QB_Date1991(NoInit()) {
  if (year < 1901) Throw(30, kRange);
  Throw(35, BK_Date1901Set(&m_date, day, month, year));
}

QB_Date1901::~QB_Date1901() = default;

QB_Date1901& QB_Date1901::operator=(const BK_DATE& date) {
  Throw(40, BK_Date1901Copy(&m_date, &date));
  return *this;
}

bool QB_Date1901::IsValid(uint16_t day, uint16_t month, uint16_t year) const {
  return InRange(day, month, year, 1901);
}

void QB_Date1901::SetDayNumber(uint16_t dayNumber) {
  if (dayNumber == 0 || dayNumber > 32767) Throw(250, kRange);
  // The library's day 1 is 1 January 1991; go there from 1 February 1991.
  Set(1, 1, 1991);
  // Set has already replaced the old date, so a failing offset does not bring it back.
  Offset(static_cast<int16_t>(dayNumber - 32));
}

void QB_Date1901::SetDayNumber1901(uint16_t dayNumber1901) {
  if (dayNumber1901 == 0 || dayNumber1901 > 32767) Throw(230, kRange);
  Set(1, 1, 1901);
  Offset(static_cast<int16_t>(dayNumber1901 - 32));
}

void QB_Date1901::Set(uint16_t day, uint16_t month, uint16_t year) {
  if (!IsValid(day, month, year)) Throw(120, kRange);
  Throw(125, BK_Date1901Set(&m_date, day, month, year));
}

void QB_Date1901::SetToFirstDayOfMonth() {
  Throw(200, BK_Date1901SetToFirstDayOfMonth(&m_date));
}

void QB_Date1901::SetToLastDayOfMonth() {
  Throw(210, BK_Date1901SetToLastDayOfMonth(&m_date));
}

void QB_Date1901::NextDay() { Throw(170, BK_Date1901SetToNextDay(&m_date)); }

void QB_Date1901::PrevDay() { Throw(180, BK_Date1901SetToPrevDay(&m_date)); }

void QB_Date1901::Offset(int16_t days) {
  Throw(190, BK_Date1901Offset(&m_date, days));
}

// The year check comes first because the subtraction would wrap in uint16_t for an earlier date.
// out is written only when nothing was thrown.
uint16_t QB_Date1901::GetDayNumber(uint16_t& out) {
  if (m_date.year < 1991) Throw(240, kRange);
  uint16_t n = 0;
  Throw(245, BK_Date1901CalcDayId(&m_date, &n));
  out = static_cast<uint16_t>(n - BK_DATE1901_TO_1991);
  return out;
}

uint16_t QB_Date1901::GetDayNumber1901(uint16_t& out) {
  Throw(220, BK_Date1901CalcDayId(&m_date, &out));
  return out;
}

void QB_Date1901::Get(uint16_t* day, uint16_t* month, uint16_t* year) const {
  Throw(110, BK_Date1901Get(&m_date, day, month, year));
}

void QB_Date1901::GetDate(BK_DATE& out) const {
  Throw(110, BK_Date1901Set(&out, m_date.day, m_date.month, m_date.year));
}

uint16_t QB_Date1901::GetDayOfWeek() {
  uint16_t w = 0;
  // Clearing the flags on a copy leaves those of m_date as they were.
  BK_DATE copy = m_date;  // the 1991 family may have cached another numbering
  copy.flags = 0;
  Throw(130, BK_Date1901GetDayOfWeek(&copy, &w));
  return w;
}

uint16_t QB_Date1901::GetWeekOfMonth() {
  uint16_t row = 0;
  Throw(140, BK_Date1901GetWeekOfMonth(&m_date, &row));
  return row;
}

uint16_t QB_Date1901::GetDaysInMonth() {
  uint16_t n = 0;
  Throw(150, BK_Date1901DaysInMonth(m_date.month, m_date.year, &n));
  return n;
}

uint16_t QB_Date1901::GetDaysInYear() {
  uint16_t n = 0;
  Throw(160, BK_Date1901DaysInYear(m_date.year, &n));
  return n;
}

// The operators inherited from QB_Date1991 land here and use only the sign of d, or whether it is
// 0.
int16_t QB_Date1901::CompareWith(const BK_DATE& other, int32_t label) const {
  int16_t d = 0;
  Throw(label, BK_Date1901Compare(&m_date, &other, &d));
  return d;
}
