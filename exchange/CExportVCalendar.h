// CExportVCalendar: vCalendar export over a text stream. Each export
// operation writes one complete "BEGIN:VCALENDAR" ... "END:VCALENDAR" object
// for one entry (its occurrence) or one task. Failures are reported to the
// user (ReportError at the data layer's site, or "CExportVCalendar" 10 for
// a write that failed) and answer false; nothing is written then.
#ifndef QV_EXCHANGE_CEXPORTVCALENDAR_H
#define QV_EXCHANGE_CEXPORTVCALENDAR_H

#include "data/KDR_Database.h"

class KDR_Event;
class KDR_Task;
class KDR_OutStream;

class CExportVCalendar {
 public:
  // The stream stays the caller's.
  CExportVCalendar(KDR_Database* database, KDR_OutStream& out);
  ~CExportVCalendar();
  CExportVCalendar(const CExportVCalendar&) = delete;
  CExportVCalendar& operator=(const CExportVCalendar&) = delete;

  bool ExportEntry(KDR_Event* entry);
  bool ExportTask(KDR_Task* task);

 private:
  bool Write(ParseTreeHandle* tree);

  KDR_Database* m_database;
  KDR_OutStream& m_out;
};

#endif
