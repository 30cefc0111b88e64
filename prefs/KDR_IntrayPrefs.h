// KDR_IntrayPrefs: the date windows of the in-tray's accepted, refused and
// sent-out folders. A plain value record; one process-wide copy
// (KDR_IntrayPrefsDlog::GetIntrayPrefs). The window fields are computed
// from the others and never stored; all bits set means "no end".
#ifndef QV_PREFS_KDR_INTRAYPREFS_H
#define QV_PREFS_KDR_INTRAYPREFS_H

#include <cstdint>

// Period codes.
enum : uint32_t { KDR_PERIOD_DAYS = 0, KDR_PERIOD_WEEKS = 1, KDR_PERIOD_MONTHS = 2, KDR_PERIOD_YEARS = 3 };
enum : uint32_t { KDR_WINDOW_NO_END = 0xFFFFFFFFu };

struct KDR_IntrayPrefs {
  uint32_t AcceptShowCustom;
  uint16_t AcceptValue;
  uint32_t AcceptPeriod;
  uint32_t AcceptWindow;      // computed
  uint32_t DeclineShowCustom;
  uint16_t DeclineValue;
  uint32_t DeclinePeriod;
  uint32_t DeclineWindow;     // computed
  uint32_t SentShowCustom;
  uint16_t SentFromValue;
  uint16_t SentToValue;
  uint32_t SentFromPeriod;
  uint32_t SentToPeriod;
  uint32_t SentFromMinutes;   // computed
  uint32_t SentToMinutes;     // computed
};

#endif
