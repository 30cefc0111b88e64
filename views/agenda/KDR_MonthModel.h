// KDR_MonthModel: the days the month view shows, without the toolkit: the
// 42 days of its six weeks, from the corrected first weekday before the
// 1st of the current month. The entries of those days are kept by the
// cells' lists, not here.
#ifndef QV_VIEWS_AGENDA_KDR_MONTHMODEL_H
#define QV_VIEWS_AGENDA_KDR_MONTHMODEL_H

#include <cstdint>
#include <vector>

#include "lib/base/bk_date.h"

class KDR_AgendaFrame;

enum : int { KDR_MONTH_CELLS = 42 };

struct KDR_MonthCell {
  BK_DATE date;
  uint16_t dayId;
  bool inMonth;          // of the current date's month
  bool today;            // the local date of today
};

class KDR_MonthModel {
 public:
  explicit KDR_MonthModel(KDR_AgendaFrame* frame);

  // Dates the six weeks from the frame's start and current dates.
  void Load();
  void Clear();
  const std::vector<KDR_MonthCell>& GetCells() const { return m_cells; }
  // The day ids of the first and last cells (0 and 0 before a load).
  uint16_t GetFirstDay() const { return m_cells.empty() ? 0 : m_cells.front().dayId; }
  uint16_t GetLastDay() const { return m_cells.empty() ? 0 : m_cells.back().dayId; }
  // The cell of a date among the six weeks, or -1.
  int CellOf(const BK_DATE& date) const;

 private:
  KDR_AgendaFrame* m_frame;
  std::vector<KDR_MonthCell> m_cells;
};

#endif
