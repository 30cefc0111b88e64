// The single-item and list layouts: one meeting's or one task's details,
// the in-tray's rows as shown, or a search list's rows, as one text that
// flows over as many pages as needed under the plain header and the
// standard footer.
//
// A meeting request carries the instance id of the entry: the job looks
// for the acting item's attendance of it in the agenda cache, then for any
// cached attendance of that instance.
//
// Results: Prepare answers 0 or the first failing code (a meeting or task
// that is not cached: the cache's lookup code); PrintPage 0 or the
// device's status. A page that takes no word ends the job (internal error
// 5010 of "KDR_PrintingJob").
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBITEMS_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBITEMS_H

#include <cstdint>
#include <utility>

#include "lib/api/velapi_ids.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_Event;
class KDR_FolderListBox;
class KDR_ListBox;
class KDR_SharedData;

// Prints the next page of a job's text: header (mode), footer and as much
// text as fits; the job is finished with its text.
int KDR_PrintFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text, KDR_PrintingContext* context,
                         KDR_PrintArea* area, uint16_t headerMode);
// The page before its text: header (mode), footer, the body font, half a
// line free at the top and the bottom. 0 or the device's status.
int KDR_StartFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text, KDR_PrintingContext* context,
                         KDR_PrintArea* area, uint16_t headerMode);
// After a page of a job's text: finished with the text, continued while
// words remain; a page that took none of what remained (`before`) ends
// the job.
void KDR_EndFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text,
                        std::pair<uint32_t, uint32_t> before);

class KDR_PrintingJobEvent : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobEvent(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // items: the entry's instance id (VELAPI_xInstanceId*).
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner, const void* items);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return KDR_PrintFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobEvent(*this); }
  KDR_TextJob& GetText() { return m_text; }

 private:
  // The acting item's attendance of the instance, else any cached one.
  uint32_t FindEntry(KDR_Event** event) const;

  VELAPI_xInstanceId m_instance = {};
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobTask : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobTask(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // items: the task id (VELAPI_xTaskId*).
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner, const void* items);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return KDR_PrintFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobTask(*this); }
  KDR_TextJob& GetText() { return m_text; }

 private:
  VELAPI_xTaskId m_task = {};
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobIntray : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobIntray(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // items: the in-tray window's folder list box (not owned).
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner, void* items);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return KDR_PrintFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobIntray(*this); }
  KDR_TextJob& GetText() { return m_text; }

 private:
  KDR_FolderListBox* m_list = nullptr;
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

class KDR_PrintingJobSearchResult : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobSearchResult(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // items: the search window's list box (not owned).
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner, void* items);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override {
    return KDR_PrintFlowingPage(*this, m_text, context, area, kHeaderTitleOnly);
  }
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobSearchResult(*this); }
  KDR_TextJob& GetText() { return m_text; }

 private:
  KDR_ListBox* m_list = nullptr;
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

#endif
