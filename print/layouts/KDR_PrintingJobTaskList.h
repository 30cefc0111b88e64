// The task list layout: the tasks of a task window's list, in the order
// of its rows, one line each, as a table under the plain header: framed
// columns with grey heading bars for the start, due and completion dates
// the layout asks for, then "Description" to the right edge; without a
// date column the lines start at the top of the body. The text flows over
// as many pages as needed, each with the same headings and frames.
//
// Results: Prepare answers 0 or the first failing code of the text;
// PrintPage 0 or the device's status. A page that takes no word ends the
// job (internal error 5010 of "KDR_PrintingJob").
#ifndef QV_PRINT_LAYOUTS_KDR_PRINTINGJOBTASKLIST_H
#define QV_PRINT_LAYOUTS_KDR_PRINTINGJOBTASKLIST_H

#include <cstdint>

#include "lib/api/velapi_ids.h"
#include "print/engine/KDR_PrintingJob.h"
#include "print/text/KDR_TextJob.h"

class KDR_FolderListBox;
class KDR_SharedData;

class KDR_PrintingJobTaskList : public KDR_PrintingJob {
 public:
  explicit KDR_PrintingJobTaskList(KDR_SharedData* cache) : m_text(cache), m_cache(cache) {}
  // items: the task window's folder list box (not owned), whose rows are
  // KDR_PrintTaskRow.
  int SetRequest(int32_t requestId, const VELAPI_xItemId* owner, void* items);
  int Prepare(KDR_PrintingContext* context) override;
  int PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) override;
  KDR_CorePrintingJob* Clone() override { return new KDR_PrintingJobTaskList(*this); }
  KDR_TextJob& GetText() { return m_text; }

 private:
  KDR_FolderListBox* m_list = nullptr;
  KDR_TextJob m_text;
  KDR_SharedData* m_cache;
};

#endif
