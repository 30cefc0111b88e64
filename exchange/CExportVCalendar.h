// CExportVCalendar: the vCalendar export as the program builds it, for the
// export book (a file per agenda) and for the clipboard copy (on the
// caller's stream: ExportEvent and ExportTask write one complete
// vCalendar text).
#ifndef QV_EXCHANGE_CEXPORTVCALENDAR_H
#define QV_EXCHANGE_CEXPORTVCALENDAR_H

#include "exchange/KDR_ExportVCalendar.h"

class CExportVCalendar : public KDR_ExportVCalendar {
 public:
  explicit CExportVCalendar(KDR_Database* database) : KDR_ExportVCalendar(database) {}
  CExportVCalendar(KDR_Database* database, KDR_OutStream& out)
      : KDR_ExportVCalendar(database, out) {}

 protected:
  const char* GetProductName() const override;
  uint32_t GetOpenMode() const override { return 0; }
};

#endif
