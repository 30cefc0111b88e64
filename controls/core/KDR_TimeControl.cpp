/*
 * Keeps a time of day as minutes and converts it to shown text and back. Typed text enters through
 * CommitText and ParseText, steps through StepPart, and both hand the result to Apply, which
 * stores it, shows it and then notifies. Show sends the current text to OnShowText. GetPartRange
 * finds the parts in that same text, so positions depend on the clock format and on whether the
 * field is blank.
 */
#include "controls/core/KDR_TimeControl.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "foundation/KDR_DateAndTime.h"

namespace {
enum : uint16_t { kDay = 1440 };
// The program's default 12-hour format and its am and pm names.
enum : uint16_t { kTwelveHourFormatId = 20098, kAmId = 20094, kPmId = 20095 };

// True when text begins with the word (any case) followed by blanks only.
bool IsWordThenBlanks(const char* text, const char* word) {
  size_t n = std::strlen(word);
  // An empty name would otherwise match the end of "9:05" and make it a marked time.
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  const char* p = text + n;
  while (*p == ' ') ++p;
  return *p == '\0';
}
}  // namespace

KDR_TimeControl::KDR_TimeControl() = default;
KDR_TimeControl::~KDR_TimeControl() = default;

void KDR_TimeControl::Set24Hour(bool use24) {
  m_use24 = use24;
  Show();
}

void KDR_TimeControl::SetTwelveHourFormat(const char* format) {
  m_twelveHourFormat = format != nullptr ? format : "";
  Show();
}

void KDR_TimeControl::Apply(uint16_t minutes) {
  // An equal value returns before Show, which is why CommitText and StepPart also call Show
  // themselves.
  if (minutes == m_minutes) return;
  m_minutes = minutes;
  Show();
  // Called last, so an override that reads GetTime gets the new value.
  OnTimeChanged();
}

void KDR_TimeControl::Show() {
  KDR_String text;
  GetText(text);
  OnShowText(text);
}

void KDR_TimeControl::SetTime(uint16_t minutes) { Apply(static_cast<uint16_t>(minutes % kDay)); }

void KDR_TimeControl::SetMinutes(uint32_t minutes) {
  Apply(static_cast<uint16_t>(minutes % kDay));
}

void KDR_TimeControl::SetMinimumTime(uint32_t minutes) {
  m_minimum = static_cast<uint16_t>(minutes % kDay);
}

void KDR_TimeControl::SetBlank(bool blank) {
  if (blank == m_blank) return;
  m_blank = blank;
  Show();
}

void KDR_TimeControl::FormatTime(uint16_t minutes, KDR_String& text) const {
  unsigned hour = minutes / 60, minute = minutes % 60;
  char buffer[16];
  if (m_use24) {
    std::snprintf(buffer, sizeof buffer, "%02u:%02u", hour, minute);
    text = buffer;
    return;
  }
  KDR_String format = m_twelveHourFormat;
  if (format.IsEmpty()) format.LoadString(kTwelveHourFormatId);
  KDR_DateAndTime::FormatMinutes(minutes % kDay, format.GetBuffer(), text);
}

void KDR_TimeControl::GetText(KDR_String& text) const {
  if (m_blank) {
    text = "";
    return;
  }
  FormatTime(m_minutes, text);
}

bool KDR_TimeControl::ParseText(const KDR_String& text, uint16_t& minutes) const {
  const char* p = text.GetBuffer();
  while (*p == ' ') ++p;
  uint32_t hour = 0, minute = 0;
  int hourDigits = 0, minuteDigits = 0;
  // A fifth digit stays unread and fails the end-of-text test below, so "12345" is rejected.
  while (std::isdigit(static_cast<unsigned char>(*p)) && hourDigits < 4) {
    hour = hour * 10 + static_cast<uint32_t>(*p++ - '0');
    ++hourDigits;
  }
  if (hourDigits == 0) return false;
  if (*p == ':' || *p == '.') {
    ++p;
    while (std::isdigit(static_cast<unsigned char>(*p)) && minuteDigits < 2) {
      minute = minute * 10 + static_cast<uint32_t>(*p++ - '0');
      ++minuteDigits;
    }
    if (minuteDigits == 0) return false;
  } else if (hourDigits > 2) {
    // "930" or "1745": the last two digits are the minutes.
    minute = hour % 100;
    hour /= 100;
  }
  while (*p == ' ') ++p;
  int mark = 0;  // 1 am, 2 pm
  KDR_String am, pm;
  am.LoadString(kAmId);
  pm.LoadString(kPmId);
  char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  // The program's own names come before the plain letters, so a longer name starting with a or p
  // is taken whole.
  if (IsWordThenBlanks(p, am.GetBuffer()) || IsWordThenBlanks(p, pm.GetBuffer())) {
    mark = IsWordThenBlanks(p, am.GetBuffer()) ? 1 : 2;
    p += std::strlen(p);
  } else if (c == 'a' || c == 'p') {
    mark = c == 'a' ? 1 : 2;
    ++p;
    if (std::tolower(static_cast<unsigned char>(*p)) == 'm') ++p;
    while (*p == ' ') ++p;
  }
  if (*p != '\0' || minute > 59) return false;
  if (mark != 0) {
    if (hour < 1 || hour > 12) return false;
    // Twelve is hour 0 of its half day: "12:30 am" gives 30 and "12:30 pm" gives 750.
    hour %= 12;
    if (mark == 2) hour += 12;
  } else if (hour > 23) {
    return false;
  }
  minutes = static_cast<uint16_t>(hour * 60 + minute);
  return true;
}

bool KDR_TimeControl::CommitText(const KDR_String& text) {
  uint16_t minutes = 0;
  bool valid = ParseText(text, minutes);
  if (valid) {
    // Cleared before Apply, whose Show would otherwise still produce an empty text.
    m_blank = false;
    Apply(minutes);
  }
  // Needed when the text was rejected or gave the value already held: it replaces what the user
  // typed with the field's own text.
  Show();
  return valid;
}

void KDR_TimeControl::GetPartRange(int part, uint32_t& start, uint32_t& end) const {
  KDR_String shown;
  GetText(shown);
  const char* text = shown.GetBuffer();
  uint32_t length = static_cast<uint32_t>(std::strlen(text));
  // The runs: the hours' digits, the minutes' digits, then the word.
  uint32_t runStart[3] = {length, length, length}, runEnd[3] = {length, length, length};
  uint32_t i = 0;
  // In "9:05 am" the runs are [0, 1), [2, 4) and [5, 7). A run that is not found is empty at the
  // end of the text.
  for (int run = 0; run < 3; ++run) {
    bool digits = run < 2;
    auto inRun = [&](char c) {
      bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
      return digits ? digit : !digit && c != ' ' && c != ':' && c != '.';
    };
    while (i < length && !inRun(text[i])) ++i;
    runStart[run] = i;
    while (i < length && inRun(text[i])) ++i;
    runEnd[run] = i;
  }
  int index = part <= 0 ? 0 : part == 1 ? 1 : 2;
  if (index == 2 && m_use24) runStart[2] = runEnd[2] = runEnd[1];
  start = runStart[index];
  end = runEnd[index];
}

int KDR_TimeControl::PartAt(uint32_t position) const {
  uint32_t start = 0, end = 0;
  GetPartRange(1, start, end);
  // The separator before the minutes belongs to the hours.
  if (position < start) return 0;
  // The position just behind the last minute digit still counts as minutes.
  if (position <= end || m_use24) return 1;
  return 2;
}

void KDR_TimeControl::StepPart(int part, int delta) {
  int32_t step = part <= 0 ? 60 : part == 1 ? 1 : 720;
  // Signed, because a step down can pass below zero before it is limited.
  int32_t value = m_minutes;
  if (delta >= 0) {
    value += step;
    // An hour up from 23:30 stops at 23:59, but an am/pm step that would leave the day is undone,
    // so 13:00 stays 13:00.
    if (value > kDay - 1) value = part == 2 ? value - step : kDay - 1;
  } else {
    value -= step;
    if (value < m_minimum) value = part == 2 ? value + step : m_minimum;
    // With a minimum of 480 and a value of 300, the line above gives 480; this keeps 300, so a
    // step down never raises the time.
    if (value > m_minutes) value = m_minutes;  // already below the floor
  }
  m_blank = false;
  Apply(static_cast<uint16_t>(value));
  // Apply shows nothing for an unchanged value, yet the blank state may just have ended.
  Show();
}
