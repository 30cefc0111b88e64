/*
 * Prints day grids side by side, either the days of one agenda or one day of several agendas. In
 * both jobs Prepare reads an agenda list and builds one KDR_DayGridJob per column, and PrintPage
 * then draws from these grids without going back to the list. The continued and finished flags of
 * the base job carry the state between pages. The weekly job keeps its grids and moves on to
 * overflow text, while the group job removes each grid it has drawn, so what is left in m_grids is
 * what later pages print.
 */
#include "print/layouts/KDR_PrintingJobWeekly.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_AgendaList.h"

namespace {

// First name, blank, surname: 18 characters.
const char kSampleName[] = "Maximilian Hartman";

bool IsWeekend(uint16_t dayId) {
  uint16_t weekday = 0;
  BK_DateDayIdToWeekday(dayId, &weekday);
  return weekday == 0 || weekday == 6;
}

}  // namespace

// --- Weekly ------------------------------------------------------------------------------

KDR_PrintingJobWeekly::KDR_PrintingJobWeekly(KDR_SharedData* cache)
    : m_overflow(cache), m_cache(cache) {
  for (int i = 0; i < 7; ++i) m_grids.emplace_back(new KDR_DayGridJob(cache));
}

KDR_PrintingJobWeekly::KDR_PrintingJobWeekly(const KDR_PrintingJobWeekly& other)
    : KDR_PrintingJob(other), m_overflow(other.m_cache), m_cache(other.m_cache) {
  // The assignment below copies grid by grid into existing objects, so all seven must be there
  // first.
  for (int i = 0; i < 7; ++i) m_grids.emplace_back(new KDR_DayGridJob(m_cache));
  *this = other;
}

KDR_PrintingJobWeekly& KDR_PrintingJobWeekly::operator=(const KDR_PrintingJobWeekly& other) {
  if (this == &other) return *this;
  for (int i = 0; i < 7; ++i) *m_grids[i] = *other.m_grids[i];
  m_overflow = other.m_overflow;
  KDR_PrintingJob::operator=(other);
  return *this;
}

int KDR_PrintingJobWeekly::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  VELAPI_xItemId owner;
  GetOwner(&owner);
  uint16_t day = 0;
  GetDay(&day);
  KDR_AgendaList list(m_cache);
  uint32_t rc = list.Create();
  // The grids are filled by position: m_grids[i] is the day i days after the job's day, and
  // printing and overflow count on the same offset.
  if (rc == 0) rc = list.FillForAgenda(3, owner, day, static_cast<uint16_t>(day + 7));
  KDR_AgendaDays* agenda = nullptr;
  if (rc == 0) rc = list.GetFirstAgenda(&agenda);
  KDR_TextOptions options;
  options.ShowStartTime = o->weekStartTime;
  options.ShowEndTime = o->weekEndTime;
  options.ShowLocation = o->weekLocation;
  options.ShowDescription = o->weekDescription;
  options.DescriptionLimit = 65535;
  for (int i = 0; i < 7 && rc == 0; ++i) {
    KDR_EventDayList* timed = nullptr;
    KDR_EventDayList* entries = nullptr;
    rc = i == 0 ? agenda->GetFirstDay(&timed, &entries, nullptr)
                : agenda->GetNextDay(&timed, &entries, nullptr);
    if (rc != 0) break;
    rc = m_grids[i]->BuildDay(context, timed, o->weekDayEventsAndNotes != 0 ? entries : nullptr,
                              o->weekRangeStart, o->weekRangeEnd, options);
  }
  // Running out of days is no failure. The code is cleared before the overflow text is set up,
  // since Setup runs only while rc is 0.
  if (rc == KDR_AL_END_OF_LIST) rc = 0;
  KDR_TextOptions overflow;
  overflow.LeadColumn = 1;
  if (rc == 0) rc = m_overflow.Setup(context, &overflow);
  return static_cast<int>(rc);
}

int KDR_PrintingJobWeekly::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = 0;
  // The continued flag picks the kind of page: 0 means the week itself is still to print, anything
  // else that overflow text is waiting. The text is collected once, right after the week page;
  // collecting it again would print the entries twice.
  if (IsContinued() == 0) {
    status = PrintWeekPage(context, area);
    if (status == 0 && IsContinued() != 0) status = static_cast<int>(CollectOverflow());
  } else {
    status = PrintOverflowPage(context, area, &m_overflow);
    // Returning here keeps the finished flag. The code below could set it back to 0 while text
    // remains, and the same page would be tried without end.
    if (IsFinished() != 0) return status;  // an overflow page that took no word
    bool empty = false;
    m_overflow.IsEmpty(empty);
    SetContinued(status == 0 && !empty ? 1 : 0);
  }
  // Another page follows only if text is left and the layout wants overflow pages; a failure ends
  // the job.
  SetFinished(status == 0 && IsContinued() != 0 && o->weekOverflowPages != 0 ? 0 : 1);
  return status;
}

int KDR_PrintingJobWeekly::PrintWeekPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = PrintHeader(context, area, kHeaderDay);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status != 0) return status;
  area->ShrinkBottom(2);
  const int columns = o->weekWorkDaysOnly != 0 ? 5 : 7;
  // The first grid can draw the labels for all columns, because Prepare gave every day the same
  // hour range.
  status = m_grids[0]->PrintHourLabels(context, area, 1);
  SetFinished(1);
  SetContinued(0);
  // Five columns are 200 thousandths wide each; seven are 142, which leaves 6 unused at the right.
  const int w = 1000 / columns;
  uint16_t day = 0;
  GetDay(&day);
  // c counts printed columns and i days, so a skipped weekend leaves no gap. In a week starting on
  // Sunday with work days only, i = 1 to 5 go to columns 0 to 4.
  int c = 0;
  for (int i = 0; i < 7 && status == 0; ++i) {
    const uint16_t d = static_cast<uint16_t>(day + i);
    if (o->weekWorkDaysOnly != 0 && IsWeekend(d)) continue;
    if (c >= columns) break;
    KDR_PrintArea column(*area, c * w, 0, w, 1000);
    char title[30];
    KDR_DateAndTime::FormatDayId(d, 20105, title, sizeof(title));
    status = m_grids[i]->PrintGrid(context, &column, title, 1, 0, o->weekGrayShading);
    if (status == 0 && m_grids[i]->IsContinued() != 0) {
      SetContinued(1);
      SetFinished(0);
    }
    ++c;
  }
  return status;
}

uint32_t KDR_PrintingJobWeekly::CollectOverflow() {
  uint16_t day = 0;
  GetDay(&day);
  uint32_t rc = 0;
  bool first = true;
  for (int i = 0; i < 7 && rc == 0; ++i) {
    // Only days whose grid reported text that did not fit get a heading in the overflow.
    if (m_grids[i]->IsContinued() == 0) continue;
    char heading[80];
    KDR_DateAndTime::FormatDayId(static_cast<uint16_t>(day + i), 20101, heading, sizeof(heading));
    if (!first) rc = m_overflow.AddStyledText(0, "\n", 0);
    first = false;
    // The previous day's entries were indented; without the reset this heading would be indented
    // too.
    if (rc == 0) rc = m_overflow.ResetIndent();
    if (rc == 0) rc = m_overflow.AddStyledText(2, heading, 0);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
    if (rc == 0) rc = m_overflow.Indent();
    if (rc == 0) rc = m_grids[i]->AppendEntriesTo(&m_overflow);
    if (rc == 0) rc = m_overflow.AddStyledText(0, "\n", 0);
  }
  return rc;
}

// --- Group daily ---------------------------------------------------------------------------

KDR_PrintingJobCombinedDaily::KDR_PrintingJobCombinedDaily(
    const KDR_PrintingJobCombinedDaily& other)
    : KDR_PrintingJob(other), m_cache(other.m_cache) {
  *this = other;
}

KDR_PrintingJobCombinedDaily& KDR_PrintingJobCombinedDaily::operator=(
    const KDR_PrintingJobCombinedDaily& other) {
  // Needed for correctness, not speed: clearing m_grids would destroy the source of a
  // self-assignment.
  if (this == &other) return *this;
  m_grids.clear();
  for (const auto& g : other.m_grids) {
    // Each grid is copied as an object of its own, since PrintPage uses up the grids and a clone
    // must not take them from its original.
    std::unique_ptr<KDR_DayGridJob> copy(new KDR_DayGridJob(m_cache));
    *copy = *g.second;
    m_grids.emplace_back(g.first, std::move(copy));
  }
  m_agendas = other.m_agendas;
  KDR_PrintingJob::operator=(other);
  return *this;
}

int KDR_PrintingJobCombinedDaily::SetRequest(uint16_t titleId, uint16_t day,
                                             const std::vector<VELAPI_xItemId>& agendas) {
  m_agendas = agendas;
  return SetSubject(titleId, nullptr, day);
}

int KDR_PrintingJobCombinedDaily::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  uint16_t day = 0;
  GetDay(&day);
  // Preparing again starts from no grids, so columns left from an earlier run are not printed
  // twice.
  m_grids.clear();
  KDR_AgendaList list(m_cache);
  uint32_t rc = list.Create();
  if (rc == 0) rc = list.Fill(3, m_agendas, day, day);
  KDR_AgendaDays* agenda = nullptr;
  // w is the code of the walk over the agendas, rc that of the work on each one. If creating or
  // filling the list failed, w starts with that code and the loop is not entered.
  for (uint32_t w = rc == 0 ? list.GetFirstAgenda(&agenda) : rc; w == 0 && rc == 0;
       w = list.GetNextAgenda(&agenda)) {
    KDR_EventDayList* timed = nullptr;
    rc = agenda->GetFirstDay(&timed, nullptr, nullptr);
    if (rc != 0) break;
    std::unique_ptr<KDR_DayGridJob> grid(new KDR_DayGridJob(m_cache));
    rc = grid->BuildDay(context, timed, nullptr, o->weekRangeStart, o->weekRangeEnd,
                        KDR_TextOptions());
    m_grids.emplace_back(agenda->GetItemId(), std::move(grid));
  }
  if (rc == KDR_AL_END_OF_LIST) rc = 0;
  return static_cast<int>(rc);
}

int KDR_PrintingJobCombinedDaily::ColumnsOnPage(int count, int per) {
  if (per < 1) per = 1;
  // Pages are rounded up, then the agendas are divided by them. Ten agendas with room for four
  // need three pages: 10 / 3 gives 3 columns, the 7 left give 7 / 2 = 3, and the last page takes
  // 4. The result never exceeds per, and is 0 for no agendas.
  int pages = count / per + (count % per != 0 ? 1 : 0);
  if (pages < 1) pages = 1;
  return count < per && pages == 1 ? count : count / pages;
}

int KDR_PrintingJobCombinedDaily::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  int status = PrintHeader(context, area, kHeaderDay);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status != 0) return status;
  area->ShrinkBottom(2);
  const int count = static_cast<int>(m_grids.size());
  SetFinished(1);
  SetContinued(0);
  if (count == 0) return 0;  // a group without agendas: header and footer
  status = m_grids.front().second->PrintHourLabels(context, area, 0);
  if (status == 0) status = area->SelectFont(1, 2, 0);
  if (status != 0) return status;
  // The sample name sets the narrowest column. At a width of 180, 1000 / 180 leaves room for 5;
  // twelve agendas then take three pages of 4 columns, each 250 wide. The lower limits of 1
  // prevent a division by zero and give a very wide name one column.
  const int w = std::max(area->GetTextWidth(kSampleName), 1);
  const int columns = ColumnsOnPage(count, std::max(1000 / w, 1));
  const int cw = 1000 / std::max(columns, 1);
  KDR_Database* db = context->GetDatabase();
  for (int i = 0; i < columns && !m_grids.empty() && status == 0; ++i) {
    KDR_PrintArea column(*area, i * cw, 0, cw, 1000);
    KDR_String name;
    // A name that cannot be found leaves the heading empty; the agenda's column is still printed.
    try {
      KDR_GenPrefsDlog::GetShortName(m_grids.front().first, db, name);
    } catch (int) {
      name = "";
    }
    std::string text = name.GetBuffer();
    if (text.size() > 149) text.resize(149);
    status = column.SelectFont(1, 2, 0);
    while (text.size() > 1 && column.GetTextWidth(text.c_str()) > 950) text.pop_back();
    status = m_grids.front().second->PrintGrid(context, &column, text.c_str(), 0, 0,
                                               o->weekGrayShading);
    // Removing the printed grid makes the next agenda the front one, for the next column as well
    // as the next page. ColumnsOnPage then works with the smaller count.
    m_grids.erase(m_grids.begin());
  }
  if (!m_grids.empty()) SetFinished(0);
  return status;
}
