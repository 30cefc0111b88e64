// KDR_WorkingHours: the user's working hours, a copy of the 23 words (92
// bytes) of the item record from byte 24: a word and four bytes this client
// carries unchanged, then one record per weekday, Sunday first. Times are
// minutes after midnight; an end of 1440 is the end of the day.
#ifndef QV_PREFS_KDR_WORKINGHOURS_H
#define QV_PREFS_KDR_WORKINGHOURS_H

#include <cstdint>

struct KDR_WorkingDay {
  uint32_t DayField;       // carried unchanged
  uint16_t NormalStart;
  uint16_t NormalEnd;
  uint16_t ExtendedStart;
  uint16_t ExtendedEnd;
};

struct KDR_WorkingHours {
  uint32_t FirstField;     // carried unchanged
  uint8_t SecondField[4];  // carried unchanged
  KDR_WorkingDay Days[7];
};
static_assert(sizeof(KDR_WorkingHours) == 92, "23 words");

#endif
