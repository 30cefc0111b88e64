#include "exchange/CImportVCalendar.h"

CImportVCalendar::CImportVCalendar(Widget parent, KDR_InStream& in, KDR_ItemMap& owners,
                                   int preview, int withEntries, int withTasks,
                                   uint32_t firstMinute, uint32_t lastMinute)
    : KDR_ImportVCalendar(KDR_Database::GetDatabase(), in, owners, preview, withEntries,
                          withTasks, firstMinute, lastMinute),
      m_parent(parent) {}
