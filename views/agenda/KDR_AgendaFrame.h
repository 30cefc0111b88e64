// KDR_AgendaFrame: the frame of the day, week, month and group views. It
// keeps the current date, the day columns the views draw (one per shown
// day, from the corrected first weekday), moves through the dates within
// the range the data layer loads, and steps the agenda preferences' time
// slot along the ladder 5-10-15-20-30-60.
//
// Result codes: Step and GoToDate answer false, leaving the date as it
// was, when the target lies outside the loaded range (minutes 44940 to
// 24674700); no error is shown. CompressTimeScale and ExpandTimeScale pass
// out the failures of KDR_CalPrefsDlog::ApplyCalPrefs (a service failure
// of the item-record write), with the block unchanged.
#ifndef QV_VIEWS_AGENDA_KDR_AGENDAFRAME_H
#define QV_VIEWS_AGENDA_KDR_AGENDAFRAME_H

#include <cstdint>
#include <vector>

#include "lib/base/bk_date.h"
#include "views/core/KDR_Column.h"
#include "views/core/KDR_DataFrame.h"

class KDR_Database;

// The minutes of the agenda the data layer loads.
enum : uint32_t {
  KDR_AGENDA_FIRST_MINUTE = 44940,
  KDR_AGENDA_LAST_MINUTE = 24674700,
};

class KDR_AgendaFrame : public KDR_DataFrame {
 public:
  // viewKind 3 day, 4 week, 5 month, 6 group.
  KDR_AgendaFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
                  uint32_t viewKind, const BK_DATE& date);
  ~KDR_AgendaFrame() override;

  // The week rules, read from the agenda preferences on every call.
  uint16_t GetFirstWeekday() const;
  bool GetShowSaturday() const;
  bool GetShowSunday() const;

  // The current date; SetCurrentDate does not redisplay.
  void SetCurrentDate(const BK_DATE& date);
  const BK_DATE& GetCurrentDate() const { return m_date; }
  uint16_t GetCurrentDayId() const { return m_dayId; }
  // The first date the frame shows: the date (day view), the week's first
  // shown day (week view), the first day of the six weeks (month view).
  BK_DATE GetStartDate() const override;
  // The days Reload reads: the first to the last column date.
  void GetLoadDays(uint16_t& firstDay, uint16_t& lastDay) const override;
  // The dates of the day columns, left to right: one (day view), the
  // shown days of the week (week view), 42 days from the start (month).
  std::vector<BK_DATE> GetColumnDates() const;

  // The agenda of each column when the columns are people (the group
  // view's members), left to right; empty when the columns are days of
  // the frame's owner (the base).
  virtual std::vector<VELAPI_xItemId> GetColumnOwners() const { return {}; }

  // The column records, laid out by FitAllColumns.
  uint16_t GetColumnCount() const { return static_cast<uint16_t>(m_columns.size()); }
  const std::vector<KDR_Column>& GetColumns() const { return m_columns; }
  // Shares width pixels right of left among the columns; the first columns
  // take the pixels left over. For the group view, count gives the number
  // of members (0: the day columns).
  void FitAllColumns(uint32_t left, uint32_t width, uint32_t count = 0);

  // Whether the views of this frame ask for the owner's tasks: always in
  // the user's own agenda; in another's, as the server answers a selection
  // of them, asked once per frame in the frame's agenda. A refusal there is
  // the answer, not a failure: the agenda is shown without the task list
  // and nothing is reported. Any other failure leaves the tasks to be
  // asked for, so that the load itself reports it.
  bool MayShowOwnersTasks();

  bool HasNodeWideRight() const { return m_nodeWideRight; }
  void SetNodeWideRight(bool on) { m_nodeWideRight = on; }

  // Moves a small or a large step: a day or a week (day view), a week or
  // four weeks (week, group), a month or a year (month).
  bool Step(bool forward, bool large);
  bool GoToDate(const BK_DATE& date);
  // Whether the date's day overlaps the loaded range.
  static bool IsInRange(const BK_DATE& date);

  // The time-slot steps: the next shorter (compress) or longer (expand)
  // slot, applied only when the value changed.
  bool CanCompressTimeScale() const;
  bool CanExpandTimeScale() const;
  void CompressTimeScale();
  void ExpandTimeScale();

  // A new date became current; views redraw. The base does nothing.
  virtual void OnCurrentDateChanged() {}

 private:
  void StepTimeScale(bool longer);

  BK_DATE m_date;
  uint16_t m_dayId;
  bool m_nodeWideRight;
  // -1 not asked yet, 0 refused, 1 allowed.
  int m_ownersTasks = -1;
  std::vector<KDR_Column> m_columns;
};

#endif
