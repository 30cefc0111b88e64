// The monthly and multi-week layouts: a grid of day cells for one agenda,
// a row of weekday headings and a row per week, each cell with its day
// number in a grey bar and the day's meetings and day entries as text;
// Saturday and Sunday may be left out. Texts that do not fit a cell get a
// folded corner and go to overflow pages. The multi-week job prints the
// weeks per page of its layout from the week start on or before its day.
//
// Results: Prepare answers 0 or the first failing code (reported through
// the service-error report with the job's class name, location 100);
// PrintPage 0 or the first failing code of the text jobs or the device.
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBMONTHLY_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBMONTHLY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "print/engine/KDR_PrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_SharedData;

class KDR_PrintingJobMonthly : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobMonthly(KDR_SharedData* cache) : KDR_PrintingJobMonthly(cache, false) {}
  KDR_PrintingJobMonthly(const KDR_PrintingJobMonthly& other);
  KDR_PrintingJobMonthly& operator=(const KDR_PrintingJobMonthly& other);

  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobMonthly(*this); }

  // Text job of a cell: the day of the month (1-31), or for the
  // multi-week job the days since its start (0-35).
  KDR_TextJob& GetDayText(int index) { return *m_days[index]; }

 protected:
  KDR_PrintingJobMonthly(KDR_SharedData* cache, bool multiWeek);
  // The multi-week job's first day: its day, past a weekend with work days
  // only, then back to the week start.
  uint16_t GetStartDay(KDR_PrintingContext* context) const;

 private:
  int PrintCalendarPage(KDR_PrintingContext* context, KDR_PrintArea* area);
  uint32_t CollectOverflow(KDR_PrintingContext* context);
  const char* Module() const { return m_multiWeek ? "KDR_PrintingJobMultiWeek" : "KDR_PrintingJobMonthly"; }

  bool m_multiWeek;
  std::vector<std::unique_ptr<KDR_TextJob>> m_days;  // 36
  KDR_TextJob m_overflow;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobMultiWeek : public KDR_PrintingJobMonthly {
 public:
  explicit KDR_PrintingJobMultiWeek(KDR_SharedData* cache) : KDR_PrintingJobMonthly(cache, true) {}
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobMultiWeek(*this); }
};

#endif
