// KDR_TimeControl: the value of a time-of-day field: minutes after
// midnight (0 to 1439), written "HH:MM" on a 24-hour clock and through the
// program's 12-hour time format ("9:05 am", the one every other time is
// written with) on a 12-hour one, read back from typed text and stepped
// part by part (0 hours, 1 minutes, 2 am/pm).
//
// Every change of the value, by the user or by the program, calls
// OnTimeChanged once; setting the value already held calls nothing.
// Nothing throws.
#ifndef QV_CONTROLS_CORE_KDR_TIMECONTROL_H
#define QV_CONTROLS_CORE_KDR_TIMECONTROL_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_TimeControl {
 public:
  KDR_TimeControl();
  virtual ~KDR_TimeControl();

  void Set24Hour(bool use24);
  bool Is24Hour() const { return m_use24; }
  // The format of the 12-hour clock (the preferences' time format); an
  // empty one is the program's default 12-hour format.
  void SetTwelveHourFormat(const char* format);

  // The time of `minutes` modulo 1440 (1440 shows as 00:00).
  void SetTime(uint16_t minutes);
  void SetMinutes(uint32_t minutes);
  uint16_t GetTime() const { return m_minutes; }
  void GetTime(uint16_t& minutes) const { minutes = m_minutes; }
  // Spinning downwards stops at this time of day (modulo 1440).
  void SetMinimumTime(uint32_t minutes);
  uint16_t GetMinimumTime() const { return m_minimum; }
  // True: show no time; false: show it again. The value stays.
  void SetBlank(bool blank);
  bool IsBlank() const { return m_blank; }

  // The shown text ("" while blank).
  void GetText(KDR_String& text) const;
  void FormatTime(uint16_t minutes, KDR_String& text) const;
  // Reads "H:MM", "HMM", "H" or "H.MM", each optionally followed by an
  // am or pm mark ("a", "am", "p", "pm" or the program's own am and pm
  // names, any case); a mark makes the hour a 12-hour one (1 to 12). False
  // for anything else.
  bool ParseText(const KDR_String& text, uint16_t& minutes) const;
  // The user ended editing: a valid time becomes the value (true), else
  // the last valid time is shown again (false).
  bool CommitText(const KDR_String& text);
  // Positions [start, end) of part 0 (hours), 1 (minutes) or 2 (am/pm,
  // empty at the end of the text on a 24-hour clock) of the shown text:
  // its first and second run of digits and the word after them.
  void GetPartRange(int part, uint32_t& start, uint32_t& end) const;
  int PartAt(uint32_t position) const;
  // One step (+1 or -1) of a part: an hour, a minute or twelve hours. Up
  // stops at 23:59; down stops at the minimum time.
  void StepPart(int part, int delta);

 protected:
  virtual void OnTimeChanged() {}
  virtual void OnShowText(const KDR_String& /*text*/) {}

 private:
  void Apply(uint16_t minutes);
  void Show();

  KDR_String m_twelveHourFormat;
  uint16_t m_minutes = 0;
  uint16_t m_minimum = 0;
  bool m_use24 = true;
  bool m_blank = false;
};

#endif
