// KDR_CalPrefs: the agenda preferences block: the hours and time slot of
// the time grids, the week layout, what entries show, the mail questions
// and the new-entries check. A plain value record, copied as a whole; one
// process-wide copy (KDR_CalPrefsDlog::GetCalPrefs). Flags hold 0 or 1.
#ifndef QV_PREFS_KDR_CALPREFS_H
#define QV_PREFS_KDR_CALPREFS_H

#include <cstdint>

struct KDR_CalPrefs {
  uint16_t DayStart;            // item record bytes 120-121
  uint16_t DayEnd;              // bytes 122-123
  uint32_t TimeSlot;            // byte 125
  uint32_t FirstDayOfWeek;      // byte 124, 0 Sunday
  uint32_t ShowSaturday;        // bit 0 of byte 126
  uint32_t ShowSunday;          // bit 6 of byte 126
  uint32_t ColorCode;           // 0 importance, 1 attendance, 2 ownership
  uint32_t ShowDeclined;
  uint32_t ShowUnconfirmed;
  uint32_t ShowLocation;
  uint32_t ShowTime;
  uint32_t ShowIcons;
  uint32_t ShowMultipleIcons;
  uint32_t ShowDetails;
  uint32_t ShowTitle;
  uint32_t ShowEntryTips;
  uint32_t ShowToolTips;
  uint32_t MailNotification;    // bytes 128-131 not 0
  uint32_t CheckNewEntries;     // bytes 20-21 not 0
  uint16_t CheckInterval;       // bytes 22-23, minutes
  uint32_t MailOnCreate;
  uint32_t MailOnModify;
  uint32_t MailOnDelete;
  uint32_t PopupWarn;
  uint16_t NewEntriesCount;     // kept and written back
  uint32_t NewEntriesRefTime;   // agenda minutes
};

#endif
