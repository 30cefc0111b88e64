/*
 * Turns a repeat rule into a list of dates: the controls are read into m_rule, the rule is
 * translated into a BK_RECUR request, and the library generates the dates into the list behind the
 * caller's handle. Init must come first, because it stores that handle and the start the rest
 * works from; InitDialog then fills the two lists whose row numbers serve as rule codes. Expand
 * checks the range, excludes weekdays and holidays and judges the resulting count, while
 * ExpandRepeatingDates wraps it to deal with data layer failures.
 */
#include "scheduling/core/KDR_RepeatingDateDialog.h"

#include "data/KDR_AutoSet.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_recur.h"
#include "prefs/KDR_CalPrefsDlog.h"

namespace {
const char kFile[] = "KDR_RepeatingDateDialog";
constexpr uint32_t kMaxYear = 2037;
constexpr uint32_t kHolidayBatch = 300;

// Reports a failed library step; true when it succeeded.
bool Ok(int label, uint32_t code) {
  if (code == 0) return true;
  ReportError(kFile, label, code);
  return false;
}

uint32_t CreateCodeList(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(uint16_t), 0, BK_LIST_PLAIN, BK_CmpI16, nullptr);
}
}  // namespace

KDR_RepeatingDateDialog::KDR_RepeatingDateDialog(KDR_Database* database) : m_database(database) {}

KDR_RepeatingDateDialog::~KDR_RepeatingDateDialog() {}

void KDR_RepeatingDateDialog::Init(uint32_t start, BK_LIST* dates, uint16_t previousCount) {
  m_rule = Rule();
  m_rule.start = start;
  // With the default until flag, an untouched rule therefore spans just the start day.
  m_rule.untilDate = start;
  BK_DATE date{};
  KDR_DateAndTime::MinutesToDate(start, date);
  m_rule.dayOfMonth = date.day;
  m_dates = dates;
  m_previousCount = previousCount;
}

// Hands out the handle itself, not a copy of the list, so a later Expand that destroys the old
// list also invalidates what was handed out.
void KDR_RepeatingDateDialog::GetDates(BK_LIST* out) {
  if (out != nullptr && m_dates != nullptr) *out = *m_dates;
}

// Days 1 to 7 are the first occurrence of their weekday, 8 to 14 the second, and so on. A Tuesday
// (2, with Sunday as 0) on the 15th gives occurrence 14 / 7 + 1 = 3 and code 2 + 14 = 16.
uint16_t KDR_RepeatingDateDialog::PositionCode(const BK_DATE& date) {
  BK_DATE d = date;
  uint16_t weekday = 0;
  BK_DateGetDayOfWeek(&d, &weekday);
  const uint16_t occurrence = static_cast<uint16_t>((date.day - 1) / 7 + 1);
  return static_cast<uint16_t>(weekday + 7 * (occurrence - 1));
}

int KDR_RepeatingDateDialog::InitDialog() {
  KDR_TListBox<unsigned int>& days = GetDatesList();
  KDR_TListBox<unsigned int>& positions = GetWeekdaysList();
  KDR_String text;
  // Adds 31 rows, one per day. The row number is the day minus one and doubles as the rule code,
  // so the items themselves just carry 0.
  for (uint16_t id = 21145; id <= 21175; ++id) days.AddItem(text.LoadString(id), 0);
  days.SelectRow(0);
  // Adds 35 rows, seven weekdays for each of five occurrences, in the order of PositionCode, whose
  // results run from 0 to 34.
  for (uint16_t id = 21176; id <= 21210; ++id) positions.AddItem(text.LoadString(id), 0);
  positions.SelectRow(0);
  BK_DATE date{};
  KDR_DateAndTime::MinutesToDate(m_rule.start, date);
  uint16_t weekday = 0;
  BK_DateGetDayOfWeek(&date, &weekday);
  m_rule.startWeekday = weekday;
  m_rule.dayOfMonth = date.day;
  m_rule.startDayCode = static_cast<uint16_t>(date.day - 1);
  m_rule.startPositionCode = PositionCode(date);
  const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  SetFirstDayOfWeek(prefs != nullptr ? static_cast<uint16_t>(prefs->FirstDayOfWeek) : 0);
  SetWeekday(weekday);
  // Row 0 was selected after filling and has to be cleared, or BuildRuleList could pick it up
  // beside the start's own row.
  days.DeselectAll();
  days.SetRowSelected(true, m_rule.startDayCode);
  positions.DeselectAll();
  positions.SetRowSelected(true, m_rule.startPositionCode);
  UpdateControls();
  ShowPage(0);
  return 1;
}

// An index outside 0 to 4 is ignored. Only the page changes here; the rule's frequency is not
// written.
void KDR_RepeatingDateDialog::OnFrequencyChanged() {
  const int index = GetFrequencyIndex();
  if (index < 0 || index > 4) return;
  ShowPage(static_cast<uint16_t>(index));
  if (index == 3) FocusWeekdaysInterval();
}

void KDR_RepeatingDateDialog::OnChanged() {
  ReadControls();
  UpdateControls();
}

// The day is unsigned, so 0 is the only value below the range and becomes 1; 45, like anything
// else above 31, becomes 31. The correction has to precede UpdateControls.
void KDR_RepeatingDateDialog::OnDayOfMonthChanged() {
  ReadControls();
  if (m_rule.dayOfMonth < 1 || m_rule.dayOfMonth > 31) {
    ShowMessage(4);
    m_rule.dayOfMonth = m_rule.dayOfMonth == 0 ? 1 : 31;
  }
  UpdateControls();
}

void KDR_RepeatingDateDialog::OnUntilChosen() {
  OnChanged();
  FocusEndDate();
}

void KDR_RepeatingDateDialog::OnForChosen() {
  OnChanged();
  FocusPeriod();
}

// Weekly rules yield weekday numbers, a single day of the month yields the day minus one (15 gives
// 14), and the two list pages yield row numbers. Other frequencies would find no code and end in
// message 5, so Expand calls this for 1 to 3 only. A failed step returns 0 without that message,
// having been reported already.
int KDR_RepeatingDateDialog::BuildRuleList(BK_LIST* list) {
  if (!Ok(500, CreateCodeList(list))) return 0;
  bool any = false;
  auto add = [&](uint16_t code) {
    any = true;
    return Ok(11, BK_ListAddLast(*list, &code, nullptr));
  };
  if (m_rule.frequency == 1) {
    for (uint16_t button = 0; button < 7; ++button) {
      uint16_t weekday = 0;
      if (GetWeekdayButton(button, weekday) && !add(weekday)) return 0;
    }
  } else if (m_rule.frequency == 2 && m_rule.dayOfMonthFlag != 0) {
    if (!add(static_cast<uint16_t>(m_rule.dayOfMonth - 1))) return 0;
  } else if (m_rule.frequency == 2 || m_rule.frequency == 3) {
    KDR_TListBox<unsigned int>& rows = m_rule.frequency == 2 ? GetDatesList() : GetWeekdaysList();
    for (uint16_t row = 0; row < rows.GetRowCount(); ++row)
      if (rows.IsRowSelected(row) && !add(row)) return 0;
  }
  if (!any) {
    ShowMessage(5);
    return 0;
  }
  return 1;
}

void KDR_RepeatingDateDialog::FetchHolidayDates(BK_LIST list) {
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  KDR_BusyScope busy;
  if (!Ok(12, EventInstanceListCreate(&instances))) return;
  const VELAPI_xItemId owner = {6, m_database->SessionNodeIdGet()};
  KDR_AutoSet set(m_database);
  uint32_t count = 0, end = 0;
  m_database->EventSelectForOwner(0, 0, owner, set, count);
  if (count == 0) return;
  // The first call starts the enumeration with true; the later ones continue it with false until
  // end turns nonzero.
  m_database->EventEnum(set.Get(), true, kHolidayBatch, nullptr, &instances, nullptr, end);
  while (end == 0) {
    busy.Poll();
    m_database->EventEnum(set.Get(), false, kHolidayBatch, nullptr, &instances, nullptr, end);
  }
  VELAPI_xInstanceId id{};
  VELAPI_EventInstance instance;
  for (uint32_t c = BK_ListGetFirst(instances, &id, &instance); c == 0;
       c = BK_ListGetNext(instances, &id, &instance)) {
    busy.Poll();
    BK_DATE date{};
    if (!Ok(116, BK_DateSet(&date, 1, 0, 1991))) continue;
    // Converted to local time before the division, since the UTC day can differ near midnight. A
    // local start of 1500 minutes gives 1500 / 1440 = 1, the day after the base date.
    const uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
    if (!Ok(17, BK_DateOffsetLong(&date, static_cast<int32_t>(local / 1440)))) continue;
    Ok(18, BK_ListAddTo(list, &date, nullptr));
  }
}

int KDR_RepeatingDateDialog::ExpandRepeatingDates() {
  try {
    return Expand();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return 0;
    // Copied before reporting, so that the code raised again is the one caught, whatever happens
    // to the static s_code meanwhile.
    const uint32_t code = KDR_Except::s_code;
    ReportError(kFile, 1000, code);
    KDR_Except::ServiceException(kFile, 1000, code);
  }
}

int KDR_RepeatingDateDialog::Expand() {
  KDR_BusyScope busy;
  ReadControls();
  BK_DATE start{}, end{};
  BK_DateSet(&start, 1, 0, 1991);
  BK_DateSet(&end, 1, 0, 1991);
  Ok(100, BK_DateOffsetLong(&start, static_cast<int32_t>(m_rule.start / 1440)));
  if (m_rule.untilFlag != 0) {
    Ok(101, BK_DateOffsetLong(&end, static_cast<int32_t>(m_rule.untilDate / 1440)));
  } else if (m_rule.forFlag != 0) {
    // A month counts as 28 days and a year as 364, both whole weeks. The start day belongs to the
    // period, hence the minus one below: 2 weeks are 20160 minutes or 14 days, so the end is 13
    // days after the start. A count of 0 puts the end a day before the start, which is refused
    // later.
    static const uint32_t kUnit[] = {1440, 10080, 40320, 524160};
    end = start;
    const uint64_t minutes = uint64_t(m_rule.forCount) * kUnit[m_rule.forUnit < 4 ? m_rule.forUnit : 0];
    Ok(102, BK_DateOffsetLong(&end, static_cast<int32_t>(minutes / 1440) - 1));
  }

  BK_RECUR request{};
  static const uint16_t kKind[] = {1, 2, 3, 4, 5};
  // An unknown frequency is treated as daily, which also keeps the index inside both arrays.
  const uint16_t frequency = m_rule.frequency < 5 ? m_rule.frequency : 0;
  const uint32_t intervals[] = {m_rule.dailyInterval, m_rule.weeklyInterval, m_rule.datesInterval,
                                m_rule.weekdaysInterval, m_rule.yearlyInterval};
  request.kind = kKind[frequency];
  request.interval = static_cast<uint16_t>(intervals[frequency] & 0xFFFF);
  request.start = start;
  request.end = end;

  BK_LIST rules = nullptr, weekend = nullptr, holidays = nullptr;
  KDR_AutoList h1(rules), h2(weekend), h3(holidays);
  bool goOn = true;
  if (frequency >= 1 && frequency <= 3) goOn = BuildRuleList(&rules) != 0;
  request.selection = rules;

  if (Ok(500, CreateCodeList(&weekend))) {
    const uint16_t sunday = 0, saturday = 6;
    // A cleared include flag puts its weekday on the exclusion list.
    if (m_rule.includeSundays == 0) Ok(11, BK_ListAddLast(weekend, &sunday, nullptr));
    if (m_rule.includeSaturdays == 0) Ok(11, BK_ListAddLast(weekend, &saturday, nullptr));
  }
  request.excluded_weekdays = weekend;
  if (m_rule.includeHolidays == 0 && !m_database->IsServerOlderThanA0253()) {
    busy.Poll();
    if (Ok(13, BK_ListCreate(&holidays, sizeof(BK_DATE), 0, BK_LIST_PLAIN, BK_CmpDate, nullptr)))
      FetchHolidayDates(holidays);
  }
  request.excluded_dates = holidays;

  int16_t difference = 0;
  if (Ok(874, BK_DateCompare(&start, &end, &difference)) && goOn && difference > 0) {
    ShowMessage(0);
    goOn = false;
  }
  // Skipped once message 0 was shown, so the user gets one reason at a time.
  if (goOn && end.year > kMaxYear) {
    ShowMessage(1);
    goOn = false;
  }
  int result = 0;
  bool tooMany = false, asked = false, generated = false;
  if (goOn) {
    busy.Poll();
    // The old list goes only after the checks have passed, so a refused rule leaves the caller's
    // dates as they were.
    if (*m_dates != nullptr) BK_ListDestroy(m_dates);
    // One more than allowed is requested, so that reaching the limit proves an excess: with a
    // maximum of 100, 101 dates bring message 2 and 100 are accepted.
    const uint32_t limit = m_database->GetMaxRecur() + 1;
    generated = Ok(9, BK_DateGenRecur(BK_RECUR_CREATE | BK_RECUR_EXCLUDE_DATES, &request, m_dates,
                                      limit));
    uint32_t count = 0;
    if (generated && Ok(390, BK_ListGetElemNum(*m_dates, &count)) && count >= limit) {
      ShowMessage(2);
      tooMany = true;
    }
    if (generated && !tooMany && count > 0) {
      // An entry that had 10 dates asks before 7 replace them, and the user's answer becomes the
      // result.
      if (count < m_previousCount) {
        asked = true;
        result = ShowMessage(6);
      } else {
        result = 1;
      }
    }
  }
  UpdateControls();
  // Left for what no message has explained yet: no dates at all, or a failed generation. A
  // declined question needs no further message.
  if (goOn && result == 0 && !tooMany && !asked) ShowMessage(3);
  return result;
}
