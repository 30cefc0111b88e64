/*
 * Prints a calendar grid for a month or for several weeks, followed by the days whose text did not
 * fit their cells. Prepare loads the owner's agenda and spreads it over one text job per day.
 * PrintPage first draws the grid, which uses up the text that fits, then has CollectOverflow
 * gather the unfinished days into m_overflow, and prints that on the following pages. The
 * continued flag carries this state from page to page, while m_multiWeek selects the options and
 * the way days map to text jobs.
 */
#include "print/layouts/KDR_PrintingJobMonthly.h"

#include <algorithm>
#include <cstdio>

#include "data/CBusyCursor.h"
#include "data/KDR_Event.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_AgendaList.h"

namespace {

// Room for both numberings: a month uses 1 to 31, five weeks use 0 to 34.
constexpr int kTextJobs = 36;

uint16_t Weekday(uint16_t dayId) {
  uint16_t w = 0;
  BK_DateDayIdToWeekday(dayId, &w);
  return w;
}
// Weekday 0 is Sunday and 6 is Saturday; the steps of one and two days in the page code rely on
// this.
bool IsWeekend(uint16_t dayId) {
  uint16_t w = Weekday(dayId);
  return w == 0 || w == 6;
}

// Month, year and day of the month of a day id.
void DateOf(uint16_t dayId, BK_DATE& date) {
  // Day ids count from 1, so day 1 begins at minute 0 and day 3 at minute 2880.
  KDR_DateAndTime::MinutesToDate(static_cast<uint32_t>(dayId - 1) * 1440u, date);
}

}  // namespace

KDR_PrintingJobMonthly::KDR_PrintingJobMonthly(KDR_SharedData* cache, bool multiWeek)
    : m_multiWeek(multiWeek), m_overflow(cache), m_cache(cache) {
  for (int i = 0; i < kTextJobs; ++i) m_days.emplace_back(new KDR_TextJob(cache));
}

// Gives the copy text jobs of its own first, since operator= copies into existing elements of
// m_days. m_multiWeek and m_cache come from the initializer list because operator= leaves them
// alone.
KDR_PrintingJobMonthly::KDR_PrintingJobMonthly(const KDR_PrintingJobMonthly& other)
    : KDR_PrintingJob(other), m_multiWeek(other.m_multiWeek), m_overflow(other.m_cache),
      m_cache(other.m_cache) {
  for (int i = 0; i < kTextJobs; ++i) m_days.emplace_back(new KDR_TextJob(m_cache));
  *this = other;
}

KDR_PrintingJobMonthly& KDR_PrintingJobMonthly::operator=(const KDR_PrintingJobMonthly& other) {
  if (this == &other) return *this;
  for (int i = 0; i < kTextJobs; ++i) *m_days[i] = *other.m_days[i];
  m_overflow = other.m_overflow;
  KDR_PrintingJob::operator=(other);
  return *this;
}

uint16_t KDR_PrintingJobMonthly::GetStartDay(KDR_PrintingContext* context) const {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  uint16_t day = 0;
  GetDay(&day);
  // With weeks starting on Monday, a Saturday moves on to the Monday after it and stays there.
  // Without this step it would fall back to the Monday before, and the first row would show
  // workdays already past.
  if (o->multiWeekWorkDaysOnly != 0)
    while (IsWeekend(day)) ++day;
  // The remainder turns a week start of 7 into 0. Weekday does not reach 7, so the search below
  // would not end on it.
  const uint16_t weekStart = context->GetWeekStartDay() % 7;
  while (Weekday(day) != weekStart) --day;
  return day;
}

int KDR_PrintingJobMonthly::Prepare(KDR_PrintingContext* context) {
  CBusyCursor busy;
  busy.Begin();
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  VELAPI_xItemId owner;
  GetOwner(&owner);
  uint16_t first = 0;
  GetDay(&first);
  // The multi-week job's weeks: 1 to 5, as the context holds them.
  const int weeks = static_cast<int>(o->multiWeekWeeksPerPage);
  uint16_t last = static_cast<uint16_t>(first + 31);
  if (m_multiWeek) {
    first = GetStartDay(context);
    last = static_cast<uint16_t>(first + 7 * weeks);
  }
  KDR_TextOptions options;
  options.ShowStartTime = m_multiWeek ? o->multiWeekStartTime : o->monthStartTime;
  options.ShowEndTime = m_multiWeek ? o->multiWeekEndTime : o->monthEndTime;
  options.BoldTimes = 1;
  KDR_AgendaList list(m_cache);
  uint32_t rc = list.Create();
  if (rc == 0) rc = list.FillForAgenda(3, owner, first, last);
  KDR_AgendaDays* agenda = nullptr;
  if (rc == 0) rc = list.GetFirstAgenda(&agenda);
  for (int i = 0; i < kTextJobs && rc == 0; ++i) rc = m_days[i]->Setup(context, &options);
  // Monthly: text job 1 is the 1st; multi-week: text job 0 the start day.
  int index = m_multiWeek ? 0 : 1;
  // The monthly walk starts at the subject's day, while the cells look up their text by day of the
  // month. The two agree when the subject's day is the 1st.
  KDR_EventDayList* timed = nullptr;
  KDR_EventDayList* entries = nullptr;
  // w is the walk's code and rc that of the work: running out of days ends the loop quietly, a
  // failed add ends it with rc set. The index test keeps a long range inside m_days.
  for (uint32_t w = rc == 0 ? agenda->GetFirstDay(&timed, &entries, nullptr) : rc;
       w == 0 && rc == 0 && index < kTextJobs; w = agenda->GetNextDay(&timed, &entries, nullptr),
                ++index) {
    KDR_TextJob& text = *m_days[index];
    KDR_Event* e = nullptr;
    for (uint32_t r = timed->GetFirst(&e); r == 0 && rc == 0; r = timed->GetNext(&e))
      rc = text.AddMeeting(e);
    // Upcoming reminders of later meetings stay out of the cells.
    const uint32_t dayEnd =
        KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(entries->GetDay()) * 1440u);
    // dayEnd is the UTC minute at which the next day starts. Day 3 gives 3 * 1440 = 4320 in local
    // time, having begun at 2880.
    for (uint32_t r = entries->GetFirst(&e); r == 0 && rc == 0; r = entries->GetNext(&e))
      if (!e->IsReminderDue(dayEnd)) rc = text.AddNote(e, entries->GetDay());
  }
  // The end of the list is not a failure, so it is neither reported nor returned.
  if (rc == KDR_AL_END_OF_LIST) rc = 0;
  KDR_TextOptions overflow = m_multiWeek ? options : KDR_TextOptions();
  overflow.LeadColumn = 1;
  if (rc == 0) rc = m_overflow.Setup(context, &overflow);
  if (rc != 0) ReportError(Module(), 100, rc);
  return static_cast<int>(rc);
}

// A zero continued flag means the calendar page is due, a nonzero one an overflow page. A job with
// too much text thus prints the grid, sets the flag, and comes back here until m_overflow is
// empty.
int KDR_PrintingJobMonthly::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = 0;
  if (IsContinued() == 0) {
    SetContinued(0);
    status = PrintCalendarPage(context, area);
    // Has to wait until the cells have taken their share, as the text jobs' state after printing
    // tells which days are left over.
    if (status == 0 && IsContinued() != 0) status = static_cast<int>(CollectOverflow(context));
  } else {
    status = PrintOverflowPage(context, area, &m_overflow);
    if (IsFinished() != 0) return status;  // an overflow page that took no word
    bool empty = false;
    m_overflow.IsEmpty(empty);
    SetContinued(status == 0 && !empty ? 1 : 0);
  }
  const uint32_t overflowPages = m_multiWeek ? o->multiWeekOverflowPages : o->monthOverflowPages;
  // A failure, no remaining text or switched-off overflow pages end the job. In the last case the
  // folded corners are the one sign of the missing text.
  SetFinished(status == 0 && IsContinued() != 0 && overflowPages != 0 ? 0 : 1);
  return status;
}

int KDR_PrintingJobMonthly::PrintCalendarPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = PrintHeader(context, area, m_multiWeek ? kHeaderWeeks : kHeaderMonth);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status != 0) return status;
  area->ShrinkBottom(2);
  const bool workDays = (m_multiWeek ? o->multiWeekWorkDaysOnly : o->monthWorkDaysOnly) != 0;
  uint16_t fw = context->GetWeekStartDay() % 7;
  int columns = 7;
  if (workDays) {
    columns = 5;
    if (fw == 0 || fw == 6) fw = 1;
  }
  // Cells are placed in thousandths of the area: seven columns get 142 each, and five weeks get a
  // height of 200.
  const int w = 1000 / columns;
  uint16_t first = 0;
  GetDay(&first);
  BK_DATE date = {};
  DateOf(first, date);
  uint16_t d = 0;
  int weeks = 0;
  uint16_t monthFirst = 0, monthLast = 0;
  if (!m_multiWeek) {
    monthFirst = static_cast<uint16_t>(first - date.day + 1);
    int days = KDR_DateAndTime::GetDaysInMonth(date.month, date.year);
    monthLast = static_cast<uint16_t>(monthFirst + days - 1);
    d = monthLast;
    if (workDays)
      while (IsWeekend(d)) --d, --days;
    // days shrinks for skipped weekend days and grows for the lead-in to the week start. A month
    // of 31 days starting on a Wednesday, in Monday weeks, has 31 + 2 = 33 and (33 - 1) / 7 + 1 =
    // 5 rows. With workdays only and a Saturday start, 29 days from Monday the 3rd also give 5;
    // without the skip there would be an empty first row.
    d = monthFirst;
    if (workDays)
      while (IsWeekend(d)) ++d, --days;
    while (Weekday(d) != fw) --d, ++days;
    weeks = (days - 1) / 7 + 1;
  } else {
    d = GetStartDay(context);
    weeks = static_cast<int>(o->multiWeekWeeksPerPage);
  }
  // The max keeps a week count of 0 from dividing by zero.
  const int h = 1000 / std::max(weeks, 1);
  // Weekday headings.
  uint16_t id = d;
  for (int c = 0; c < columns && status == 0; ++c) {
    KDR_PrintArea cell(*area, c * w, 0, w, h);
    // Steps over the weekend as the cells do, so that each heading stands above its own weekday. A
    // multi-week grid may begin on a Sunday, which the next line moves to Monday.
    if (workDays && Weekday(id) == 6) id += 2;
    if (workDays && m_multiWeek && Weekday(id) == 0) id += 1;
    char name[50];
    KDR_DateAndTime::FormatDayId(id, "%a", name, sizeof(name));
    status = cell.PrintBanner(name, 0, 1, 0);
    ++id;
  }
  if (status == 0) status = area->PrintBanner("", 0, 1, 1);
  // Day cells.
  int k = 0;
  for (int r = 0; r < weeks && status == 0; ++r) {
    for (int c = 0; c < columns && status == 0; ++c) {
      KDR_PrintArea cell(*area, c * w, r * h, w, h);
      cell.SetLineWidth(0);
      status = cell.DrawRect(0, 0, 1000, 1000);
      // d and k move together, so k stays the distance from the start day and thereby the text
      // job's index. From a Sunday start the first cell is Monday with k = 1, and the second row's
      // Monday has k = 8.
      if (m_multiWeek && workDays) {
        if (Weekday(d) == 6) d += 2, k += 2;
        if (Weekday(d) == 0) d += 1, k += 1;
      }
      // Cells outside the month keep their frame but get neither number nor text.
      const bool inMonth = m_multiWeek || (d >= monthFirst && d <= monthLast);
      BK_DATE cellDate = {};
      DateOf(d, cellDate);
      char number[8] = "";
      if (inMonth) std::snprintf(number, sizeof(number), "%d", cellDate.day);
      if (status == 0) status = cell.PrintBanner(number, 1, 1, 0);
      if (status == 0) status = cell.SelectFont(0, 0, 0);
      if (status == 0 && inMonth) {
        // The multi-week job never reads past its text jobs.
        const int index = m_multiWeek ? k : cellDate.day;
        if (index >= 0 && index < (m_multiWeek ? kTextJobs - 1 : 32)) {
          KDR_TextJob& text = *m_days[index];
          status = static_cast<int>(text.PrintText(context, &cell, 0));
          // CollectOverflow repeats this test. Both must stay the same, or a folded corner would
          // have no text on the overflow pages.
          const bool over = m_multiWeek ? text.IsContinued() != 0 : text.IsFinished() == 0;
          if (status == 0 && over) {
            SetContinued(1);
            status = cell.DrawFoldedCorner();
          }
        }
      }
      ++d;
      ++k;
      // After Friday's cell this leads to Monday. k is left behind, since the monthly grid finds
      // its text by day of the month.
      if (!m_multiWeek && workDays && Weekday(d) == 6) d += 2;
    }
  }
  return status;
}

uint32_t KDR_PrintingJobMonthly::CollectOverflow(KDR_PrintingContext* context) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  const bool workDays = (m_multiWeek ? o->multiWeekWorkDaysOnly : o->monthWorkDaysOnly) != 0;
  uint16_t first = 0;
  GetDay(&first);
  BK_DATE date = {};
  DateOf(first, date);
  // For the month this is the day before the 1st, so that start + 1 is the 1st and i matches the
  // text job's number.
  uint16_t start = m_multiWeek ? GetStartDay(context) : static_cast<uint16_t>(first - date.day);
  const int from = m_multiWeek ? 0 : 1;
  // The bound is exclusive: a month of 30 days stops at 31, which keeps out text job 31, filled
  // from the following month.
  const int to = m_multiWeek ? 35 : KDR_DateAndTime::GetDaysInMonth(date.month, date.year) + 1;
  uint32_t rc = 0;
  bool firstHeading = true;
  for (int i = from; i < to && rc == 0; ++i) {
    KDR_TextJob& text = *m_days[i];
    const bool over = m_multiWeek ? text.IsContinued() != 0 : text.IsFinished() == 0;
    const uint16_t day = static_cast<uint16_t>(start + i);
    // Weekend days have no cell in a workdays grid, so their unprinted text must not count as
    // overflow.
    if (!over || (workDays && IsWeekend(day))) continue;
    char heading[80];
    KDR_DateAndTime::FormatDayId(day, 20101, heading, sizeof(heading));
    // Sets a day apart from the one above it; the first heading needs no gap.
    if (!firstHeading) rc = m_overflow.AddStyledText(0, "\n", 0);
    firstHeading = false;
    // The day before left its indent in force, and the heading must start at the margin again.
    if (rc == 0) rc = m_overflow.ResetIndent();
    if (rc == 0) rc = m_overflow.AddStyledText(2, heading, 0);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    if (rc == 0) rc = m_overflow.Indent();
    if (rc == 0) rc = m_overflow.Append(text);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
  }
  return rc;
}
