/*
 * Lays out consecutive days from the frame's start date, marks each one against the current month
 * and today, and finds a date's cell again by day id.
 */
#include "views/agenda/KDR_MonthModel.h"

#include "foundation/KDR_CDate.h"
#include "foundation/KDR_DateAndTime.h"
#include "views/agenda/KDR_AgendaFrame.h"

KDR_MonthModel::KDR_MonthModel(KDR_AgendaFrame* frame) : m_frame(frame) {}

void KDR_MonthModel::Clear() { m_cells.clear(); }

void KDR_MonthModel::Load() {
  Clear();
  const uint16_t month = m_frame->GetCurrentDate().month;
  BK_DATE now{};
  KDR_DateAndTime::GetToday(now);
  const uint16_t today = KDR_CDate(now).GetDayId();
  KDR_CDate d(m_frame->GetStartDate());
  for (int i = 0; i < KDR_MONTH_CELLS; ++i) {
    KDR_MonthCell cell;
    d.GetDate(cell.date);
    cell.dayId = d.GetDayId();
    // The month number alone is enough, since 42 days in a row cannot reach the same month of
    // another year.
    cell.inMonth = cell.date.month == month;
    cell.today = cell.dayId == today;
    m_cells.push_back(cell);
    d.AddDays(1);
  }
}

int KDR_MonthModel::CellOf(const BK_DATE& date) const {
  const uint16_t day = KDR_CDate(date).GetDayId();
  for (size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i].dayId == day) return static_cast<int>(i);
  return -1;
}
