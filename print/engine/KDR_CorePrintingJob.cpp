/*
 * Resets a job's flags before printing and makes page printing fail with a reported error unless a
 * derived job overrides it.
 */
#include "print/engine/KDR_CorePrintingJob.h"

#include "foundation/KDR_AppServices.h"

KDR_CorePrintingJob::~KDR_CorePrintingJob() = default;

int KDR_CorePrintingJob::Prepare(KDR_PrintingContext*) {
  m_prepared = 1;
  m_continued = 0;
  m_finished = 0;
  return 0;
}

int KDR_CorePrintingJob::PrintPage(KDR_PrintingContext*, KDR_PrintArea*) {
  ReportInternalError("KDR_PrintingJob", 5000);
  return 1;
}
