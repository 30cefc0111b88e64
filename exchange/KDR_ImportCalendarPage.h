// KDR_ImportCalendarPage: the logic of the import dialog's calendar page:
// the kinds of entries and the range (KDR_CalendarRangePage), with the
// options in "IMPORTCALOPTIONS". A period of 0 units before or after today
// is not complete.
#ifndef QV_EXCHANGE_KDR_IMPORTCALENDARPAGE_H
#define QV_EXCHANGE_KDR_IMPORTCALENDARPAGE_H

#include "exchange/KDR_CalendarRangePage.h"

class KDR_ImportCalendarPage : public KDR_CalendarRangePage<KDR_ImportPageBase> {
 public:
  explicit KDR_ImportCalendarPage(KDR_Database* database)
      : KDR_CalendarRangePage<KDR_ImportPageBase>(database, "IMPORTCALOPTIONS", "Import") {
    LoadOptions();
  }

  bool IsComplete() {
    if (!IsRangeComplete()) return false;
    if (m_settings.relativeToday && (m_settings.unitsBefore == 0 || m_settings.unitsAfter == 0))
      return false;
    return true;
  }
};

#endif
