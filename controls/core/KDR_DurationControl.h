// KDR_DurationControl: the value of a duration field, hours and minutes
// written "%02d h: %02d", at most 23 h 59. Typed minutes are kept as
// typed; the minute spin steps to the next or previous multiple of 5.
//
// Every change of the value, by the user or by the program, calls
// OnDurationChanged once; setting the value already held calls nothing.
// Nothing throws.
#ifndef QV_CONTROLS_CORE_KDR_DURATIONCONTROL_H
#define QV_CONTROLS_CORE_KDR_DURATIONCONTROL_H

#include <cstdint>

#include "foundation/KDR_String.h"

class KDR_DurationControl {
 public:
  enum : uint32_t { kMaxDuration = 1439, kMinuteStep = 5 };

  KDR_DurationControl();
  virtual ~KDR_DurationControl();

  // A value above 1439 shows 23 h 59.
  void SetDuration(uint32_t minutes);
  // Hours x 60 + minutes of the shown value.
  uint32_t GetDuration() const { return m_minutes; }
  void GetDuration(uint32_t& minutes) const { minutes = m_minutes; }
  void SetBlank(bool blank);
  bool IsBlank() const { return m_blank; }

  void GetText(KDR_String& text) const;
  void FormatDuration(uint32_t minutes, KDR_String& text) const;
  // Two numbers, hours (0-23) and minutes (0-59), separated by anything
  // that is not a digit ("1 h: 30", "1:30", "01 30"), or a single number
  // of minutes up to 1439 ("90" is 1 h 30). False for anything else.
  bool ParseText(const KDR_String& text, uint32_t& minutes) const;
  bool CommitText(const KDR_String& text);
  // Part 0 hours, 1 minutes.
  void GetPartRange(int part, uint32_t& start, uint32_t& end) const;
  int PartAt(uint32_t position) const;
  // Hours step by one, minutes to the next or previous multiple of 5;
  // the value stays within 0 and 23 h 59.
  void StepPart(int part, int delta);

 protected:
  virtual void OnDurationChanged() {}
  virtual void OnShowText(const KDR_String& /*text*/) {}

 private:
  void Apply(uint32_t minutes);
  void Show();

  uint32_t m_minutes = 0;
  bool m_blank = false;
};

#endif
