// The day list layouts: the agenda of a range of days as running text, a
// bold heading per day (per day and agenda for a group) and the day's
// meetings, day entries and tasks, flowing over as many pages as needed
// under the standard header and footer.
//
// Results: Prepare answers 0 or the first failing code (the day list
// reports it, "KDR_PrintingJobDayList" location 100); PrintPage 0 or the
// device's status. A page that cannot take a single word ends the job and
// reports internal error 5010 of "KDR_PrintingJob".
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBDAYLIST_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBDAYLIST_H

#include <cstdint>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_SharedData;

class KDR_PrintingJobDayList : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobDayList(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  KDR_PrintingJobDayList(const KDR_PrintingJobDayList& other) = default;

  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobDayList(*this); }
  KDR_TextJob& GetText() { return m_text; }

 protected:
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobCombinedDayList : public KDR_PrintingJobDayList {
 public:
  explicit KDR_PrintingJobCombinedDayList(KDR_SharedData* cache) : KDR_PrintingJobDayList(cache) {}
  KDR_PrintingJobCombinedDayList(const KDR_PrintingJobCombinedDayList& other) = default;

  int SetRequest(uint16_t titleId, uint16_t day, const std::vector<VELAPI_xItemId>& agendas);
  int Prepare(KDR_PrintingContext* context) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobCombinedDayList(*this); }

 private:
  std::vector<VELAPI_xItemId> m_agendas;
};

#endif
