/*
 * Builds the line step by step in the caller's string, with fixed texts from string resources and
 * date and time formats from the preferences, and keeps no state between calls.
 */
#include "editors/core/KDR_Event_Book.h"

#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_date.h"
#include "prefs/KDR_GenPrefsDlog.h"

KDR_String KDR_Event_Book::GetInstanceLine(const VELAPI_Event& event,
                                           const VELAPI_EventInstance& instance,
                                           KDR_String& line) {
  line = instance.title[0] != '\0' ? instance.title : event.title;
  if ((instance.status_flags & EVINST_TENTATIVE) != 0) {
    KDR_String tentative;
    tentative.LoadString(21215);
    line += " ";
    line += tentative;
  }
  uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
  BK_DATE date;
  KDR_DateAndTime::MinutesToDate(local, date);
  KDR_String text;
  KDR_GenPrefsDlog::FormatLongDate(date, text);
  line += " ";
  line += text;
  if (event.event_class == 0) {
    KDR_String at, time;
    at.LoadString(21214);
    // Times count minutes, so the remainder is the minute of the day: 2000 % 1440 = 560, which is
    // 9:20.
    KDR_GenPrefsDlog::FormatTime(local % 1440, time);
    line += at;
    line += time;
  }
  return line;
}
