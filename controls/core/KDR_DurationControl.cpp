/*
 * Keeps a duration as a count of minutes and converts it to and from text. The setter, typed text
 * and spin steps all go through Apply, which caps the value, ignores one already held, and
 * otherwise stores it, shows it and then reports the change. Typing a valid value or stepping also
 * ends the blank state, which SetDuration leaves as it is.
 */
#include "controls/core/KDR_DurationControl.h"

#include <cctype>
#include <cstdio>

KDR_DurationControl::KDR_DurationControl() = default;
KDR_DurationControl::~KDR_DurationControl() = default;

void KDR_DurationControl::Apply(uint32_t minutes) {
  if (minutes > kMaxDuration) minutes = kMaxDuration;
  if (minutes == m_minutes) return;
  m_minutes = minutes;
  Show();
  OnDurationChanged();
}

void KDR_DurationControl::Show() {
  KDR_String text;
  GetText(text);
  OnShowText(text);
}

void KDR_DurationControl::SetDuration(uint32_t minutes) { Apply(minutes); }

void KDR_DurationControl::SetBlank(bool blank) {
  if (blank == m_blank) return;
  m_blank = blank;
  Show();
}

void KDR_DurationControl::FormatDuration(uint32_t minutes, KDR_String& text) const {
  if (minutes > kMaxDuration) minutes = kMaxDuration;
  char buffer[32];
  // The cap keeps both numbers at two digits, so "01 h: 30" has eight characters, the fixed layout
  // that GetPartRange and PartAt count on.
  std::snprintf(buffer, sizeof buffer, "%02d h: %02d", static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  text = buffer;
}

void KDR_DurationControl::GetText(KDR_String& text) const {
  if (m_blank) {
    text = "";
    return;
  }
  FormatDuration(m_minutes, text);
}

bool KDR_DurationControl::ParseText(const KDR_String& text, uint32_t& minutes) const {
  uint32_t values[2] = {0, 0};
  int count = 0;
  bool inNumber = false;
  for (const char* p = text.GetBuffer(); *p != '\0'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      if (!inNumber) {
        if (count == 2) return false;
        ++count;
        inNumber = true;
      }
      uint32_t& v = values[count - 1];
      v = v * 10 + static_cast<uint32_t>(*p - '0');
      // Tested after each digit, so a long run of digits is refused before it can overflow.
      if (v > 9999) return false;
    } else {
      inNumber = false;
    }
  }
  if (count == 0) return false;
  if (count == 1) {
    if (values[0] > kMaxDuration) return false;
    minutes = values[0];
    return true;
  }
  if (values[0] > 23 || values[1] > 59) return false;
  minutes = values[0] * 60 + values[1];
  return true;
}

bool KDR_DurationControl::CommitText(const KDR_String& text) {
  uint32_t minutes = 0;
  bool valid = ParseText(text, minutes);
  if (valid) {
    m_blank = false;
    Apply(minutes);
  }
  Show();
  return valid;
}

void KDR_DurationControl::GetPartRange(int part, uint32_t& start, uint32_t& end) const {
  if (part <= 0) {
    start = 0;
    end = 2;
  } else {
    start = 6;
    end = 8;
  }
}

int KDR_DurationControl::PartAt(uint32_t position) const { return position <= 3 ? 0 : 1; }

void KDR_DurationControl::StepPart(int part, int delta) {
  int32_t value = static_cast<int32_t>(m_minutes);
  if (part <= 0) {
    value += delta >= 0 ? 60 : -60;
  } else if (delta >= 0) {
    // 92 and 90 both go up to 95; 1435 reaches 1440, which the limit below brings to 1439.
    value = value - value % kMinuteStep + kMinuteStep;
  } else {
    // 92 goes down to 90, but 90, already a multiple, goes to 85. From 0 the result is -5, hence
    // the signed type and the test below.
    value = value % kMinuteStep != 0 ? value - value % kMinuteStep : value - kMinuteStep;
  }
  if (value < 0) value = 0;
  if (value > static_cast<int32_t>(kMaxDuration)) value = kMaxDuration;
  m_blank = false;
  Apply(static_cast<uint32_t>(value));
  // Apply is silent when the value stays the same, yet a field that was blank has to show it.
  Show();
}
