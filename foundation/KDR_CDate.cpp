/*
 * Moves a stored date by days, weeks and months while honouring hidden weekend days. Day and week
 * moves go through StepOver, which passes over hidden days; month moves and the jumps to a month's
 * ends call the date library directly and can land on one. SetWeekRules checks the rules before
 * storing them. Library error codes go through one of two helpers, both of which end in an
 * exception.
 */
#include "foundation/KDR_CDate.h"

#include <cstring>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

namespace {

const char kFile[] = "KDR_DateAndTime";

void ShowAndThrow(uint32_t code, int label) {
  if (code == 0) return;
  // The answer is not used: whichever button is chosen, the exception follows.
  ReportError(kFile, label, code);
  KDR_Except::ServiceException(kFile, label, code);
}

void Throw(uint32_t code, int label) {
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
}

}  // namespace

KDR_CDate::KDR_CDate(const BK_DATE& date)
    : m_firstDay(0), m_showSaturday(1), m_showSunday(1) {
  memset(&m_date, 0, sizeof m_date);
  ShowAndThrow(BK_DateCopy(&m_date, &date), 800);
}

KDR_CDate::KDR_CDate(const KDR_CDate& other)
    : m_firstDay(other.m_firstDay),
      m_showSaturday(other.m_showSaturday),
      m_showSunday(other.m_showSunday) {
  memset(&m_date, 0, sizeof m_date);
  ShowAndThrow(BK_DateCopy(&m_date, &other.m_date), 805);
}

void KDR_CDate::SetWeekRules(uint16_t firstDay, bool showSaturday,
                             bool showSunday) {
  // All three checks come before the assignments, so refused rules leave the earlier ones in
  // force.
  if (firstDay == 0 && !showSunday) {
    ReportInternalError(kFile, 930);
    KDR_Except::MemoryException();
  }
  if (firstDay == 6 && !showSaturday) {
    ReportInternalError(kFile, 940);
    KDR_Except::MemoryException();
  }
  if (firstDay > 6) {
    ReportInternalError(kFile, 950);
    KDR_Except::ValidationException();
  }
  m_firstDay = firstDay;
  m_showSaturday = showSaturday ? 1 : 0;
  m_showSunday = showSunday ? 1 : 0;
}

void KDR_CDate::GetDate(BK_DATE& out) const {
  ShowAndThrow(BK_DateCopy(&out, &m_date), 1000);
}

uint16_t KDR_CDate::GetDayId() const {
  BK_DATE copy = m_date;
  uint16_t id = 0;
  ShowAndThrow(BK_DateGetDayId(&copy, &id), 1020);
  return id;
}

uint16_t KDR_CDate::GetWeekDay() const {
  BK_DATE copy = m_date;
  uint16_t w = 0;
  ShowAndThrow(BK_DateGetDayOfWeek(&copy, &w), 1050);
  return w;
}

uint32_t KDR_CDate::GetMinutes() const {
  return (static_cast<uint32_t>(GetDayId()) - 1) * 1440;
}

uint16_t KDR_CDate::GetDaysPerWeek() const {
  uint16_t n = 7;
  if (!m_showSaturday) --n;
  if (!m_showSunday) --n;
  return n;
}

bool KDR_CDate::IsHidden(uint16_t weekday) const {
  return (weekday == 6 && !m_showSaturday) || (weekday == 0 && !m_showSunday);
}

void KDR_CDate::StepOver(int direction) {
  // A copy is moved, so a failure on the way leaves m_date unchanged. With both weekend days
  // hidden, one step forward from Friday passes Saturday and Sunday and stops on Monday.
  BK_DATE d = m_date;
  do {
    Throw(direction > 0 ? BK_DateSetToNextDay(&d) : BK_DateSetToPrevDay(&d),
          820);
    uint16_t w = 0;
    Throw(BK_DateGetDayOfWeek(&d, &w), 820);
    if (!IsHidden(w)) break;
  } while (true);
  m_date = d;
}

void KDR_CDate::NextDay() { StepOver(1); }

void KDR_CDate::PreviousDay() { StepOver(-1); }

void KDR_CDate::AddDays(int32_t n) {
  for (int32_t i = 0; i < (n < 0 ? -n : n); ++i) {
    if (n > 0)
      NextDay();
    else
      PreviousDay();
  }
}

void KDR_CDate::SubtractDays(int32_t n) { AddDays(-n); }

void KDR_CDate::AddWeeks(int16_t n) {
  // In a five-day week, 2 weeks are 10 shown days, which from a shown day is 14 calendar days.
  AddDays(static_cast<int32_t>(n) * GetDaysPerWeek());
}

void KDR_CDate::AddMonths(int16_t n) {
  int32_t count = n < 0 ? -static_cast<int32_t>(n) : n;
  for (int32_t i = 0; i < count; ++i) {
    if (n > 0)
      ShowAndThrow(BK_DateSetToNextMonth(&m_date), 1410);
    else
      ShowAndThrow(BK_DateSetToPrevMonth(&m_date), 1420);
  }
}

void KDR_CDate::GoToFirstDayOfWeek() {
  uint16_t w = 0;
  ShowAndThrow(BK_DateGetDayOfWeek(&m_date, &w), 1110);
  // Adding 7 keeps the remainder from going negative: a Sunday in a week starting on Monday gives
  // (0 - 1 + 7) % 7 = 6 days back.
  int16_t k = static_cast<int16_t>((w - m_firstDay + 7) % 7);
  ShowAndThrow(BK_DateOffset(&m_date, static_cast<int16_t>(-k)), 1120);
}

void KDR_CDate::GoToLastDayOfWeek() {
  GoToFirstDayOfWeek();
  for (uint16_t i = 1; i < GetDaysPerWeek(); ++i) NextDay();
}

void KDR_CDate::GoToFirstDayOfMonth() {
  ShowAndThrow(BK_DateSetToFirstDayOfMonth(&m_date), 1210);
}

void KDR_CDate::GoToLastDayOfMonth() {
  ShowAndThrow(BK_DateSetToLastDayOfMonth(&m_date), 1310);
}

// Weeks begin on Monday. The days of a year that begins on a Friday to
// Sunday before its first Monday count as week 1; a week 53 that ends
// within the first days of the next year is week 1.
uint16_t KDR_CDate::GetWeekOfYear() const {
  BK_DATE jan1;
  memset(&jan1, 0, sizeof jan1);
  ShowAndThrow(BK_DateSet(&jan1, 1, 0, m_date.year), 1020);
  uint16_t j = 0, w = 0;
  ShowAndThrow(BK_DateGetDayId(&jan1, &j), 1020);
  ShowAndThrow(BK_DateGetDayOfWeek(&jan1, &w), 1050);
  // base is the day id of the Monday that opens week 1: a 1 January on Wednesday gives j - 2, one
  // on Friday j + 3.
  int32_t base = 0;
  if (w >= 1 && w <= 4)
    base = j + 1 - w;
  else if (w == 0)
    base = j + 1;
  else
    base = j + 8 - w;
  // Days before base give a difference of -3 to -1, which the division truncates to 0, hence week
  // 1.
  int32_t week = (static_cast<int32_t>(GetDayId()) - base) / 7 + 1;
  if (week > 53) week -= 53;
  // Wednesday 31 December gives 0 + 3 and becomes week 1; a Thursday gives 4 and stays in week 53.
  if (week == 53 && (31 - m_date.day) + GetWeekDay() < 4) week = 1;
  return static_cast<uint16_t>(week);
}
