// CImportVCalendar: the vCalendar import as the windows run it, over a
// parent widget. The import preview is not part of this build: the import
// runs without one whatever the preview switch says.
#ifndef QV_EXCHANGE_CIMPORTVCALENDAR_H
#define QV_EXCHANGE_CIMPORTVCALENDAR_H

// The vCalendar headers come before X11's, whose Status macro they would meet.
#include "exchange/KDR_ImportVCalendar.h"

#include <X11/Intrinsic.h>

class CImportVCalendar : public KDR_ImportVCalendar {
 public:
  // Imports through the one data-access object.
  CImportVCalendar(Widget parent, KDR_InStream& in, KDR_ItemMap& owners, int preview,
                   int withEntries, int withTasks, uint32_t firstMinute, uint32_t lastMinute);
  Widget GetParent() const { return m_parent; }

 private:
  Widget m_parent;
};

#endif
