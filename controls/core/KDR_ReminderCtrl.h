// KDR_ReminderCtrl: the rules shared by the reminder panels: which units a
// reminder type offers, how a count is shown, and the server's limit on a
// reminder's lead time.
//
// Types: 0 off, 1 and 3 pop-up window, 8 daily note. Units: 0 minutes,
// 1 hours, 2 days, 3 weeks, 4 months, 5 years.
#ifndef QV_CONTROLS_CORE_KDR_REMINDERCTRL_H
#define QV_CONTROLS_CORE_KDR_REMINDERCTRL_H

#include <cstdint>

class KDR_Database;

class KDR_ReminderCtrl {
 public:
  enum : uint32_t {
    kMaxCount = 999,
    kDefaultLeadDays = 5,
    kLeadTimeMessage = 22825,
    kErrorTitle = 1131,
  };

  virtual ~KDR_ReminderCtrl();

  // The messages of the unit list of a type: 4011 "day(s)" to 4014
  // "year(s)" for type 8, 4009 "minute(s)" to 4014 for any other type.
  static void GetUnitMessages(int32_t type, uint16_t& first, uint16_t& last);
  // The first unit the type's list offers (2 for type 8, else 0).
  static int32_t FirstUnit(int32_t type);
  // The unit as the type's list can show it: minutes and hours become days
  // for type 8; a unit outside 0 to 5 becomes days.
  static int32_t FitUnit(int32_t type, int32_t unit);
  // A count above 999 is shown as 1.
  static uint32_t ShownCount(uint32_t count);
  // Minutes per unit for the lead-time check: 1, 60, 1440, 10080, 40320
  // and 483840 (twelve 4-week months); 0 for any other unit.
  static uint32_t MinutesPerUnit(int32_t unit);

  // True when count x the unit's minutes is within the server's limit
  // (LIMITS "maxremleadtime" of the server profile, in days; 5 when the
  // key is missing or 0, or there is no server profile). Otherwise shows
  // message 22825 in an error box through the installed services, lowers
  // the count to the most that fits in the unit and, while that is 0 and
  // the unit is above minutes, steps the unit down and counts again, and
  // returns false. A unit outside 0 to 5 is not checked (true).
  static bool CheckLeadTime(KDR_Database* database, uint32_t& count, int32_t& unit);
  // The limit in days as CheckLeadTime reads it.
  static uint32_t GetLeadTimeLimitDays(KDR_Database* database);
};

#endif
