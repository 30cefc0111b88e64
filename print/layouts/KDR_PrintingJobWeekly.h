// The weekly and group daily layouts: day grids side by side under one
// column of hour labels. A weekly job prints one agenda's week (seven days
// or the five working days) with overflow pages for the day events and
// notes that did not fit; a group daily job prints one day of several
// agendas, as many columns to a page as a sample name fits, over as many
// pages as the agendas need.
//
// Results: Prepare answers 0 or the agenda list's code; PrintPage 0 or the
// first failing code of the grids or the device.
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBWEEKLY_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBWEEKLY_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/layouts/KDR_DayGridJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_SharedData;

class KDR_PrintingJobWeekly : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobWeekly(KDR_SharedData* cache);
  KDR_PrintingJobWeekly(const KDR_PrintingJobWeekly& other);
  KDR_PrintingJobWeekly& operator=(const KDR_PrintingJobWeekly& other);

  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobWeekly(*this); }

 private:
  int PrintWeekPage(KDR_PrintingContext* context, KDR_PrintArea* area);
  uint32_t CollectOverflow();

  std::vector<std::unique_ptr<KDR_DayGridJob>> m_grids;  // seven days
  KDR_TextJob m_overflow;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobCombinedDaily : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobCombinedDaily(KDR_SharedData* cache) : m_cache(cache) {}
  KDR_PrintingJobCombinedDaily(const KDR_PrintingJobCombinedDaily& other);
  KDR_PrintingJobCombinedDaily& operator=(const KDR_PrintingJobCombinedDaily& other);

  // The agendas printed (the group's members) and the day.
  int SetRequest(uint16_t titleId, uint16_t day, const std::vector<VELAPI_xItemId>& agendas);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobCombinedDaily(*this); }

  // The columns of the next page for `count` agendas left and room for
  // `perPage`: what is left is shared as evenly as the pages allow.
  static int ColumnsOnPage(int count, int perPage);
  std::size_t GetGridsLeft() const { return m_grids.size(); }

 private:
  std::vector<std::pair<VELAPI_xItemId, std::unique_ptr<KDR_DayGridJob>>> m_grids;
  std::vector<VELAPI_xItemId> m_agendas;
  KDR_SharedData* m_cache;
};

#endif
