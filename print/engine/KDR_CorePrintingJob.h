// KDR_CorePrintingJob: the root of all printing jobs: three flags and the
// operations through which the print loop prepares a job, asks it for one
// page at a time and copies it for the preview's saved sheets.
//
// Results: Prepare answers 0; the core PrintPage reports internal error
// 5000 of "KDR_PrintingJob" and answers 1 (a job that cannot print).
#ifndef QV_PRINT_ENGINE_KDR_COREPRINTINGJOB_H
#define QV_PRINT_ENGINE_KDR_COREPRINTINGJOB_H

#include <cstdint>

class KDR_PrintingContext;
class KDR_PrintArea;

class KDR_CorePrintingJob {
 public:
  KDR_CorePrintingJob() = default;
  KDR_CorePrintingJob(const KDR_CorePrintingJob&) = default;
  KDR_CorePrintingJob& operator=(const KDR_CorePrintingJob&) = default;
  virtual ~KDR_CorePrintingJob();

  // Marks the job prepared, not continued, not finished.
  virtual int Prepare(KDR_PrintingContext* context);
  virtual int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area);
  // A new job of the same class in the same state; the caller owns it.
  virtual KDR_CorePrintingJob* Clone() = 0;

  int IsPrepared() const { return m_prepared; }
  int IsFinished() const { return m_finished; }
  int IsContinued() const { return m_continued; }
  void SetFinished(int on) { m_finished = on; }
  void SetContinued(int on) { m_continued = on; }
  // The page number the print loop gives every page before it is printed.
  void SetPageNumber(uint16_t number) { m_pageNumber = number; }
  uint16_t GetPageNumber() const { return m_pageNumber; }

 private:
  int m_prepared = 0;
  int m_continued = 0;
  int m_finished = 1;
  uint16_t m_pageNumber = 0;
};

#endif
