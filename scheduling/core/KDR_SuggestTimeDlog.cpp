/*
 * Searches a range of days for times when a group of people is free and offers them as rows to
 * pick from. ListSuggestions drives it: it settles the hours of each weekday, SearchFreeTimeRange
 * walks the days, and FindFreeGaps sweeps the events of one day and appends the gaps to a shared
 * result list. Times are local minutes in the controls and list rows but UTC minutes in the sweep
 * and its results, so they are converted on the way in and out. Picking a row splits its value
 * back into date and time.
 */
#include "scheduling/core/KDR_SuggestTimeDlog.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"

namespace {
const char kFile[] = "KDR_SuggestTimeDlog";
constexpr uint32_t kBegin = 1;
constexpr uint32_t kEnd = 2;
}  // namespace

KDR_SuggestTimeDlog::KDR_SuggestTimeDlog(KDR_Database* database) : m_database(database) {}

KDR_SuggestTimeDlog::~KDR_SuggestTimeDlog() {}

void KDR_SuggestTimeDlog::Setup(BK_LIST people, uint32_t firstDate, uint32_t lastDate,
                                uint32_t duration) {
  // Only the handle is stored, so the list has to stay valid for later searches.
  m_people = people;
  m_firstDate = firstDate;
  m_lastDate = lastDate;
  m_duration = duration;
  // Minutes of a day: 480 is 08:00 and 1080 is 18:00.
  m_between = 480;
  m_and = 1080;
  m_selectedDate = firstDate;
  m_selectedTime = m_between;
  UpdateControls();
  if (m_custom != 0) FocusStartTime();
}

void KDR_SuggestTimeDlog::GetResult(uint32_t& date, uint32_t& time, uint32_t& duration) {
  ReadControls();
  date = m_selectedDate;
  time = m_selectedTime;
  duration = m_duration;
}

void KDR_SuggestTimeDlog::OnOK() { ReadUpdate(); }
void KDR_SuggestTimeDlog::OnNormalHoursChosen() { ReadUpdate(); }
void KDR_SuggestTimeDlog::OnExtendedHoursChosen() { ReadUpdate(); }
void KDR_SuggestTimeDlog::OnNumberChanged() { ReadUpdate(); }

void KDR_SuggestTimeDlog::OnBetweenChosen() {
  ReadUpdate();
  FocusStartTime();
}

void KDR_SuggestTimeDlog::OnDurationChanged() {
  ReadControls();
  if (m_duration < kMinimumDuration) {
    ShowNotice(0);
    m_duration = kMinimumDuration;
  }
  UpdateControls();
}

// A row's value is its start in local minutes. 3990 splits into the date 2880 and the time 1110,
// which is 18:30. Without a selected row the date and time stay as the controls gave them.
void KDR_SuggestTimeDlog::OnSuggestionSelected() {
  ReadControls();
  KDR_TListBox<unsigned int>& list = GetSuggestionList();
  uint16_t row = 0;
  if (list.GetSelectedRow(row)) {
    unsigned int value = 0;
    list.GetItem(row, value);
    m_selectedDate = value - value % 1440;
    m_selectedTime = value % 1440;
  }
  UpdateControls();
}

void KDR_SuggestTimeDlog::OnSuggestionActivated() {
  ReadControls();
  uint16_t row = 0;
  if (GetSuggestionList().GetSelectedRow(row)) {
    // The row's date and time must be in place before OnOK runs.
    OnSuggestionSelected();
    OnOK();
  }
  UpdateControls();
}

void KDR_SuggestTimeDlog::ShowNumberError() {
  KDR_String message;
  message.LoadString(22819);
  KDR_GetAppServices().ShowError(message, 1131);
}

// Writes 90 as "1 h: 30", while 45 and 120 become 45 and 2 followed by a loaded unit text. Zero
// takes the last branch and shows as 0 of the larger unit.
void KDR_SuggestTimeDlog::LengthText(uint32_t minutes, KDR_String& text) {
  char buffer[64];
  KDR_String unit;
  if (minutes % 60 != 0 && minutes >= 60) {
    std::snprintf(buffer, sizeof buffer, "%ld h: %ld", long(minutes / 60), long(minutes % 60));
  } else if (minutes % 60 != 0) {
    unit.LoadString(21217);
    std::snprintf(buffer, sizeof buffer, "%ld %s", long(minutes), unit.GetBuffer());
  } else {
    unit.LoadString(21218);
    std::snprintf(buffer, sizeof buffer, "%ld %s", long(minutes / 60), unit.GetBuffer());
  }
  text = buffer;
}

// Counts how many events are open at each boundary; a gap runs from the moment the count falls to
// zero until the next begin. The sentinels make the time before and after the window count as
// busy. If the window's end is not after its start they overlap, and no gap is found. The duration
// must be above 0, or the very first boundary would pass as a gap of length 0.
uint32_t KDR_SuggestTimeDlog::FindFreeGaps(BK_LIST people, uint32_t windowStart,
                                           uint32_t windowEnd, uint32_t duration,
                                           uint32_t remaining, BK_LIST results,
                                           uint32_t& found) {
  found = 0;
  ++m_reads;
  BK_LIST busy = nullptr;
  KDR_AutoList busyHolder(busy);
  uint32_t code =
      m_database->GetSharedData()->GetEventsInRange(people, windowStart, windowEnd, &busy);
  if (code != 0) return code;
  // The boundaries in ascending time, at equal times every begin before
  // every end; two sentinel spans clip the sweep to the window.
  std::vector<std::pair<uint32_t, uint32_t>> boundaries = {
      {0, kBegin}, {windowStart, kEnd}, {windowEnd, kBegin}, {0xFFFFFFFFu, kEnd}};
  KDR_BusyScope cursor;
  if (busy != nullptr) {
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (uint32_t c = BK_ListGetFirst(busy, &key, &entry); c == 0;
         c = BK_ListGetNext(busy, &key, &entry)) {
      cursor.Poll();
      // Entries of other kinds do not block time.
      if (!entry->IsNormalEvent()) continue;
      boundaries.emplace_back(entry->GetStartTime(), kBegin);
      boundaries.emplace_back(entry->GetEndTime(), kEnd);
    }
  }
  // Pairs compare by time and then by kBegin before kEnd. Back-to-back events thus leave no gap
  // between them, and an event of zero length opens before it closes instead of hitting the
  // internal error below.
  std::sort(boundaries.begin(), boundaries.end());

  uint32_t depth = 0, freeFrom = 0;
  for (size_t i = 0; i < boundaries.size() && found < remaining; ++i) {
    const uint32_t time = boundaries[i].first;
    if (boundaries[i].second == kBegin) {
      // For a window of 540 to 1080, a duration of 60 and events at 600-660 and 630-720, the begin
      // at 600 yields the gap 540-600. The count returns to zero at 720, and the sentinel at 1080
      // yields 720-1080.
      if (depth == 0 && time - freeFrom >= duration) {
        const uint32_t length = time - freeFrom;
        code = BK_ListAddLast(results, &freeFrom, &length);
        if (code != 0) return code;
        ++found;
      }
      ++depth;
    } else if (depth == 0) {
      ReportInternalError(kFile, 2);
    } else if (--depth == 0) {
      freeFrom = time;
    }
  }
  return 0;
}

// Appends to results day by day until m_number gaps are found, stop is reached or a step fails.
// firstDay is a local midnight and stop is exclusive.
uint32_t KDR_SuggestTimeDlog::SearchFreeTimeRange(BK_LIST people, const uint32_t starts[7],
                                                  const uint32_t ends[7], uint32_t firstDay,
                                                  uint32_t stop, uint32_t duration,
                                                  BK_LIST results) {
  if (m_number == 0 || m_number > kMostSuggestions) {
    ShowNumberError();
    return 0;
  }
  KDR_BusyScope cursor;
  uint32_t total = 0, code = 0;
  for (uint32_t day = firstDay; total < m_number && day < stop && code == 0; day += 1440) {
    cursor.Poll();
    BK_DATE date{};
    code = KDR_DateAndTime::UtcToLocalDate(KDR_DateAndTime::LocalToUtc(day), date);
    uint16_t weekday = 0;
    if (code == 0) code = BK_DateGetDayOfWeek(&date, &weekday);
    if (code != 0 || weekday > 6) {
      // A weekday above 6 would index past the seven hours, so it is turned into a failure code
      // even though the call succeeded.
      if (code == 0) code = 1;
      ReportError(kFile, 134, code);
      break;
    }
    const uint32_t from = KDR_DateAndTime::LocalToUtc(day + starts[weekday]);
    const uint32_t to = KDR_DateAndTime::LocalToUtc(day + ends[weekday]);
    uint32_t found = 0;
    // Passes on only what is still wanted: with 10 asked for and 7 found, this day may add at most
    // 3.
    code = FindFreeGaps(people, from, to, duration, m_number - total, results, found);
    total += found;
  }
  return code;
}

void KDR_SuggestTimeDlog::ListSuggestions() {
  KDR_TListBox<unsigned int>& list = GetSuggestionList();
  ReadControls();
  m_reads = 0;
  if (m_duration < kMinimumDuration) {
    ShowNotice(0);
    m_duration = kMinimumDuration;
  }
  KDR_WorkingHours hours{};
  // Without held hours the zeros remain, so unless custom hours are chosen no weekday fits and
  // notice 1 appears.
  if (const KDR_WorkingHours* held = KDR_SchedPrefsDlog::GetWorkingHours()) hours = *held;
  uint32_t starts[7], ends[7];
  bool fits = false;
  for (int w = 0; w < 7; ++w) {
    if (m_custom != 0) {
      // Custom hours entered in reverse are swapped, so 1080 to 480 is searched as 480 to 1080.
      starts[w] = m_between < m_and ? m_between : m_and;
      ends[w] = m_between < m_and ? m_and : m_between;
    } else if (m_normal != 0) {
      starts[w] = hours.Days[w].NormalStart;
      ends[w] = hours.Days[w].NormalEnd;
    } else {
      starts[w] = hours.Days[w].ExtendedStart;
      ends[w] = hours.Days[w].ExtendedEnd;
    }
    // The order is tested first because the unsigned difference would wrap to a huge value if the
    // end came before the start. One weekday that is long enough suffices, whether or not it falls
    // in the date range.
    fits = fits || (ends[w] > starts[w] && ends[w] - starts[w] >= m_duration);
  }
  list.DeleteAll();
  // Run as a lambda so that an early return skips only the search; the controls are still updated
  // afterwards.
  [&] {
    if (!fits) {
      ShowNotice(1);
      return;
    }
    const uint32_t from = m_lastDate > m_firstDate ? m_firstDate : m_lastDate;
    // The extra 1440 minutes include the last day, so equal dates search one whole day. Dates in
    // reverse order are swapped.
    const uint32_t stop = (m_lastDate > m_firstDate ? m_lastDate : m_firstDate) + 1440;
    BK_LIST results = nullptr;
    uint32_t code = BK_ListCreate(&results, sizeof(uint32_t), sizeof(uint32_t), BK_LIST_PLAIN,
                                  nullptr, nullptr);
    if (code != 0) {
      ReportError(kFile, 140, code);
      return;
    }
    KDR_AutoList holder(results);
    // On failure the gaps found so far are dropped and the list, emptied above, stays empty.
    code = SearchFreeTimeRange(m_people, starts, ends, from, stop, m_duration, results);
    if (code != 0) {
      ReportError(kFile, 141, code);
      return;
    }
    uint32_t count = 0;
    code = BK_ListGetElemNum(results, &count);
    if (code != 0) {
      ReportError(kFile, 142, code);
      return;
    }
    if (count == 0) {
      ShowNotice(1);
      return;
    }
    uint32_t start = 0, length = 0;
    for (uint32_t c = BK_ListGetFirst(results, &start, &length); c == 0;
         c = BK_ListGetNext(results, &start, &length)) {
      // The row keeps this local value because OnSuggestionSelected takes it apart with 1440.
      const uint32_t local = KDR_DateAndTime::UtcToLocal(start);
      BK_DATE date{};
      if (KDR_DateAndTime::MinutesToDate(local, date) != 0) break;
      KDR_String row, part;
      KDR_GenPrefsDlog::FormatLongDate(date, row);
      row += part.LoadString(21214);
      KDR_GenPrefsDlog::FormatTime(local % 1440, part);
      row += part;
      row += part.LoadString(21216);
      LengthText(length, part);
      row += part;
      list.AddItem(row, local);
    }
  }();
  UpdateControls();
  // Selecting the first row and calling the handler puts the earliest suggestion into the date and
  // time at once.
  if (list.GetRowCount() != 0) {
    list.SelectRow(0);
    OnSuggestionSelected();
  }
}
