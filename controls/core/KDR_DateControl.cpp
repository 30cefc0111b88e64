/*
 * Keeps one date as day, zero-based month and full year, and converts it to and from minutes,
 * records and short text. Setters, typed text and spin steps bring a new date into the range or
 * refuse it, then hand it to Apply, which stores it and, if it differs, shows and reports it. A
 * date that has to be moved is turned into a day count, clamped and turned back. The blank flag
 * hides the date without losing it; a valid typed date or a step clears it, while the date setters
 * leave it alone.
 */
#include "controls/core/KDR_DateControl.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "foundation/BK_Date1901.h"
#include "foundation/KDR_Except.h"

namespace {
enum : int { kDay = 0, kMonth = 1, kYear = 2 };
const char kSource[] = "KDR_DateControl";
enum : int32_t { kLocationBadDate = 602 };
enum : uint32_t { kOutOfRange = 1 };

int32_t Epoch1991() { return KDR_DaysFromCivil(1991, 0, 1); }

bool IsLeap(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

uint16_t DaysInMonth(uint16_t month, uint16_t year) {
  static const uint16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 1 && IsLeap(year)) return 29;
  return kDays[month % 12];
}
}  // namespace

int32_t KDR_DaysFromCivil(int32_t year, uint32_t month, uint32_t day) {
  // Counted in 400-year eras starting on 1 March, so the leap day ends a
  // year.
  int32_t m = static_cast<int32_t>(month) + 1;
  // January and February count as the last months of the year before: 29 February 2024 becomes
  // year 2023, so era 5, year 23 of the era, day 365 of that year, and in the end day 19782.
  year -= m <= 2 ? 1 : 0;
  const int32_t era = (year >= 0 ? year : year - 399) / 400;
  const int32_t yoe = year - era * 400;
  // (153 x months since March + 2) / 5 gives the days before a month: 0 for March, 31 for April,
  // 337 for February. The day is simply added, so one past the month's end runs on into the next
  // month; SetDate relies on this.
  const int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<int32_t>(day) - 1;
  const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void KDR_CivilFromDays(int32_t days, uint16_t& year, uint16_t& month, uint16_t& day) {
  days += 719468;
  const int32_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int32_t doe = days - era * 146097;
  // Leap days are taken out before dividing by 365. Day 8765 of an era (29 February 2024) gives
  // (8765 - 6) / 365 = 23; a plain division would give 24, a year too far.
  const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int32_t mp = (5 * doy + 2) / 153;
  const int32_t d = doy - (153 * mp + 2) / 5 + 1;
  const int32_t m = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<uint16_t>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  month = static_cast<uint16_t>(m - 1);
  day = static_cast<uint16_t>(d);
}

// Starts at 1 February 1991, the first date of the default range, and keeps it when the clock's
// date lies outside. The members are set directly: a virtual call from a constructor would not
// reach a derived class's OnShowText.
KDR_DateControl::KDR_DateControl() : m_day(1), m_month(1), m_year(1991) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  uint16_t day = static_cast<uint16_t>(local.tm_mday);
  uint16_t month = static_cast<uint16_t>(local.tm_mon);
  uint16_t year = static_cast<uint16_t>(local.tm_year + 1900);
  if (InRange(day, month, year)) {
    m_day = day;
    m_month = month;
    m_year = year;
  }
}

KDR_DateControl::~KDR_DateControl() = default;

void KDR_DateControl::SetDateFormat(uint32_t order, char separator, bool century) {
  // FieldOfPart uses the order as a table index, so it has to stay within 0 to 2.
  m_order = order <= 2 ? order : 0;
  m_separator = separator == '\0' ? '-' : separator;
  m_century = century;
  Show();
}

void KDR_DateControl::SetUse1991Epoch(bool use1991) {
  m_use1991 = use1991;
  // Has to follow the change of m_use1991, which InRange and Clamp both read. Narrowing the range
  // moves a date in 1950 to 1 February 1991.
  if (!InRange(m_day, m_month, m_year)) {
    int32_t days = KDR_DaysFromCivil(m_year, m_month, m_day);
    Clamp(days);
    uint16_t y, m, d;
    KDR_CivilFromDays(days, y, m, d);
    Apply(d, m, y);
  }
  Show();
}

bool KDR_DateControl::InRange(uint16_t day, uint16_t month, uint16_t year) const {
  const uint16_t first = m_use1991 ? 1991 : 1901;
  if (month > 11 || day < 1 || day > DaysInMonth(month, year)) return false;
  if (year < first || year > 2037) return false;
  // The first January and the last December are left out whole; Clamp's ends, 1 February and 30
  // November, have to match these tests.
  if (year == first && month == 0) return false;
  if (year == 2037 && month == 11) return false;
  return true;
}

void KDR_DateControl::Clamp(int32_t& days) const {
  const int32_t low = KDR_DaysFromCivil(m_use1991 ? 1991 : 1901, 1, 1);
  const int32_t high = KDR_DaysFromCivil(2037, 10, 30);
  if (days < low) days = low;
  if (days > high) days = high;
}

void KDR_DateControl::Apply(uint16_t day, uint16_t month, uint16_t year) {
  bool changed = day != m_day || month != m_month || year != m_year;
  m_day = day;
  m_month = month;
  m_year = year;
  // The new date is already stored here, so an override that reads the control back gets the new
  // value.
  if (changed) {
    Show();
    OnDateChanged();
  }
}

void KDR_DateControl::Show() {
  KDR_String text;
  GetText(text);
  OnShowText(text);
}

void KDR_DateControl::SetMinutes(uint32_t minutes) {
  // 44640 minutes are 31 days and give 1 February 1991; with the 1991 epoch, smaller values are
  // clamped up to that day.
  int32_t days = Epoch1991() + static_cast<int32_t>(minutes / 1440);
  Clamp(days);
  uint16_t y, m, d;
  KDR_CivilFromDays(days, y, m, d);
  Apply(d, m, y);
}

uint32_t KDR_DateControl::GetMinutes() const {
  int32_t days = KDR_DaysFromCivil(m_year, m_month, m_day) - Epoch1991();
  return days < 0 ? 0 : static_cast<uint32_t>(days) * 1440u;
}

void KDR_DateControl::SetDate(const BK_DATE& date) {
  if (!InRange(date.day, date.month, date.year)) {
    // The day count also straightens a day the month lacks: 31 April becomes 1 May before
    // clamping.
    int32_t days = KDR_DaysFromCivil(date.year, date.month % 12, date.day);
    Clamp(days);
    uint16_t y, m, d;
    KDR_CivilFromDays(days, y, m, d);
    Apply(d, m, y);
    return;
  }
  Apply(date.day, date.month, date.year);
}

void KDR_DateControl::GetDate(BK_DATE& date) const {
  if (m_use1991) BK_DateSet(&date, m_day, m_month, m_year);
  else BK_Date1901Set(&date, m_day, m_month, m_year);
}

void KDR_DateControl::SetDateField(const VELAPI_Date& date) {
  BK_DATE record;
  uint32_t code = m_use1991 ? BK_DateSet(&record, date.day, date.month, date.year)
                            : BK_Date1901Set(&record, date.day, date.month, date.year);
  // Both checks come before Apply, so a refused date leaves the held one unchanged.
  if (code != 0) KDR_Except::ServiceException(kSource, kLocationBadDate, code);
  if (!InRange(date.day, date.month, date.year))
    KDR_Except::ServiceException(kSource, kLocationBadDate, kOutOfRange);
  Apply(date.day, date.month, date.year);
}

void KDR_DateControl::GetDateField(VELAPI_Date& date) const {
  date.day = static_cast<uint8_t>(m_day);
  date.month = static_cast<uint8_t>(m_month);
  date.year = m_year;
}

void KDR_DateControl::ShowToday() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  int32_t days = KDR_DaysFromCivil(local.tm_year + 1900, local.tm_mon, local.tm_mday);
  Clamp(days);
  uint16_t y, m, d;
  KDR_CivilFromDays(days, y, m, d);
  Apply(d, m, y);
}

void KDR_DateControl::SetBlank(bool blank) {
  if (blank == m_blank) return;
  m_blank = blank;
  Show();
}

void KDR_DateControl::FormatDate(uint16_t day, uint16_t month, uint16_t year,
                                 KDR_String& text) const {
  char fields[3][8];
  std::snprintf(fields[kDay], sizeof fields[kDay], "%02u", static_cast<unsigned>(day));
  std::snprintf(fields[kMonth], sizeof fields[kMonth], "%02u", static_cast<unsigned>(month + 1));
  if (m_century || !m_use1991)
    std::snprintf(fields[kYear], sizeof fields[kYear], "%04u", static_cast<unsigned>(year));
  else
    std::snprintf(fields[kYear], sizeof fields[kYear], "%02u", static_cast<unsigned>(year % 100));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%c%s%c%s", fields[FieldOfPart(0)], m_separator,
                fields[FieldOfPart(1)], m_separator, fields[FieldOfPart(2)]);
  text = buffer;
}

void KDR_DateControl::GetText(KDR_String& text) const {
  if (m_blank) {
    text = "";
    return;
  }
  FormatDate(m_day, m_month, m_year, text);
}

int KDR_DateControl::FieldOfPart(int part) const {
  static const int kOrders[3][3] = {
      {kMonth, kDay, kYear}, {kDay, kMonth, kYear}, {kYear, kMonth, kDay}};
  return kOrders[m_order][part < 0 ? 0 : part > 2 ? 2 : part];
}

bool KDR_DateControl::ParseText(const KDR_String& text, uint16_t& day, uint16_t& month,
                                uint16_t& year) const {
  uint32_t values[3] = {0, 0, 0};
  uint32_t digits[3] = {0, 0, 0};
  int part = 0;
  const char* p = text.GetBuffer();
  while (*p == ' ') ++p;
  for (; *p != '\0'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      if (part > 2 || digits[part] >= 4) return false;
      values[part] = values[part] * 10 + static_cast<uint32_t>(*p - '0');
      ++digits[part];
    } else if (*p == ' ' && p[1] == '\0') {
      break;
    } else {
      if (digits[part] == 0) return false;
      ++part;
    }
  }
  if (part != 2 || digits[2] == 0) return false;
  uint32_t fields[3];
  for (int i = 0; i < 3; ++i) fields[FieldOfPart(i)] = values[i];
  int yearPart = m_order == 2 ? 0 : 2;
  uint32_t y = fields[kYear];
  // The number of digits typed decides, not the value: "24" is 2024, while "0024" stays year 24
  // and is out of range. "69" becomes 2069, which InRange refuses as well.
  if (digits[yearPart] <= 2) y += y < 70 ? 2000 : 1900;
  else if (digits[yearPart] == 3) return false;
  if (fields[kMonth] < 1 || fields[kMonth] > 12 || fields[kDay] < 1 || y > 9999) return false;
  uint16_t d = static_cast<uint16_t>(fields[kDay]);
  uint16_t m = static_cast<uint16_t>(fields[kMonth] - 1);
  uint16_t yy = static_cast<uint16_t>(y);
  if (!InRange(d, m, yy)) return false;
  // Written after the last test, so on failure the caller's variables are untouched; CommitText
  // must not read its own then.
  day = d;
  month = m;
  year = yy;
  return true;
}

bool KDR_DateControl::CommitText(const KDR_String& text) {
  uint16_t d, m, y;
  bool valid = ParseText(text, d, m, y);
  if (valid) {
    m_blank = false;
    Apply(d, m, y);
  }
  // The field shows the canonical form of the value either way.
  Show();
  return valid;
}

void KDR_DateControl::GetPartRange(int part, uint32_t& start, uint32_t& end) const {
  KDR_String text;
  // Formats the date even while the field is blank. For "02-29-24" the parts are [0, 2), [3, 5)
  // and [6, 8).
  FormatDate(m_day, m_month, m_year, text);
  start = 0;
  end = text.GetLength();
  uint32_t first = 0, second = 0;
  if (!text.Find(m_separator, first) || !text.Find(m_separator, first + 1, second)) return;
  if (part <= 0) {
    end = first;
  } else if (part == 1) {
    start = first + 1;
    end = second;
  } else {
    start = second + 1;
  }
}

int KDR_DateControl::PartAt(uint32_t position) const {
  for (int part = 0; part < 2; ++part) {
    uint32_t start, end;
    GetPartRange(part, start, end);
    // A position right after a part still belongs to it: in "02-29-24" position 2 gives part 0 and
    // position 3 gives part 1.
    if (position <= end) return part;
  }
  return 2;
}

void KDR_DateControl::StepPart(int part, int delta) {
  int field = FieldOfPart(part);
  int32_t days = 0;
  // Just the sign of delta counts, and 0 steps forward.
  if (field == kDay) {
    days = KDR_DaysFromCivil(m_year, m_month, m_day) + (delta < 0 ? -1 : 1);
  } else {
    int32_t month = m_month, year = m_year;
    if (field == kMonth) month += delta < 0 ? -1 : 1;
    else year += delta < 0 ? -1 : 1;
    if (month < 0) {
      month = 11;
      --year;
    } else if (month > 11) {
      month = 0;
      ++year;
    }
    // 31 March 2024 one month back gives 29 February; 29 February 2024 one year on gives 28
    // February 2025.
    uint16_t last = DaysInMonth(static_cast<uint16_t>(month), static_cast<uint16_t>(year));
    days = KDR_DaysFromCivil(year, static_cast<uint32_t>(month), m_day < last ? m_day : last);
  }
  Clamp(days);
  uint16_t y, m, d;
  KDR_CivilFromDays(days, y, m, d);
  m_blank = false;
  Apply(d, m, y);
  // Apply shows nothing when the date is unchanged, as after a step clamped at the range's end,
  // but a field that was blank must still show its date.
  Show();
}
