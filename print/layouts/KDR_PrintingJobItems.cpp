/*
 * Turns one meeting, one task, the in-tray's rows or a search list's rows into a running text, and
 * prints such a text page by page. SetRequest records what to print, Prepare fills the job's
 * m_text from the cache or the list box, and KDR_PrintFlowingPage then takes from that text what
 * fits on a page. The text keeps its position between pages, and the finished and continued flags
 * set after a page tell whether another is due. The page functions take job and text as
 * parameters, so other layouts can share them.
 */
#include "print/layouts/KDR_PrintingJobItems.h"

#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"
#include "lists/KDR_Folder.h"
#include "lists/KDR_FolderListBox.h"
#include "lists/KDR_ListBox.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"

namespace {

// Passes on the code f returns, or makes one from an int it throws. A service exception whose
// stored code is 0 becomes 1, so the caller still sees a failure.
template <class F>
uint32_t Guard(F f) {
  try {
    return f();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return static_cast<uint32_t>(kind);
    return KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
  }
}

}  // namespace

// Header and footer are printed before the area is shrunk, so the shrinking affects the text
// alone. On a device failure the function returns before the shrinking and leaves the text's word
// breaks as they were.
int KDR_StartFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text, KDR_PrintingContext* context,
                         KDR_PrintArea* area, uint16_t headerMode) {
  int status = job.PrintHeader(context, area, headerMode);
  if (status == 0) status = job.PrintPrintedFor(context, area);
  if (status == 0) status = area->SelectFont(0, 0, 1);
  if (status != 0) return status;
  area->ShrinkTop(1);
  area->ShrinkBottom(1);
  text.ClearFirstWordBreaks();
  return 0;
}

int KDR_PrintFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text, KDR_PrintingContext* context,
                         KDR_PrintArea* area, uint16_t headerMode) {
  int status = KDR_StartFlowingPage(job, text, context, area, headerMode);
  if (status != 0) return status;
  // Taken before printing, because PrintText uses up words and KDR_EndFlowingPage needs the old
  // value to tell whether the page took something.
  const auto before = KDR_PrintingJob::GetRemaining(&text);
  status = static_cast<int>(text.PrintText(context, area, 1));
  if (status != 0) return status;
  KDR_EndFlowingPage(job, text, before);
  return 0;
}

void KDR_EndFlowingPage(KDR_PrintingJob& job, KDR_TextJob& text,
                        std::pair<uint32_t, uint32_t> before) {
  job.SetFinished(text.IsFinished());
  job.SetContinued(text.IsContinued());
  // An unfinished text with the same remainder as before would ask for pages without end, so the
  // two flags just set are overruled. A text that ended on this page is finished and does not get
  // here.
  if (text.IsFinished() == 0 && KDR_PrintingJob::GetRemaining(&text) == before) {
    // Not one word fitted: a further page would take none either.
    ReportInternalError("KDR_PrintingJob", KDR_PrintingJob::kStalledOverflow);
    job.SetFinished(1);
    job.SetContinued(0);
  }
}

// --- Meeting --------------------------------------------------------------------------------

uint32_t KDR_PrintingJobEvent::FindEntry(KDR_Event** event) const {
  // Without a cache the answer is 1. *event is written on success alone, so callers must test the
  // result before using the pointer.
  if (m_cache == nullptr) return 1;
  return Guard([&]() -> uint32_t {
    VELAPI_xItemId acting = {};
    m_cache->GetActingItemId(acting, nullptr);
    VELAPI_xEvInstAttId att = {m_instance, acting};
    KDR_Event* found = nullptr;
    uint32_t rc = m_cache->FindEventByAttId(att, found);
    if (rc != 0) rc = m_cache->FindEventByInstId(m_instance, found);
    if (rc == 0) *event = found;
    return rc;
  });
}

// The lookup here serves the title. An entry that is not cached is no error at this point: the
// title stays the request id, and Prepare refreshes the instance and looks again.
int KDR_PrintingJobEvent::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                     const void* items) {
  // Only the instance id is read of the caller's record.
  if (items != nullptr) std::memcpy(&m_instance, items, sizeof(m_instance));
  uint16_t title = static_cast<uint16_t>(requestId);
  KDR_Event* event = nullptr;
  if (FindEntry(&event) == 0) {
    if (event->IsNormalEvent())
      title = 21081;
    else if (event->IsDayEvent())
      title = 21090;
    else if (event->IsNote())
      title = 21094;
    else if (event->IsHoliday())
      title = 21091;
  }
  return SetSubject(title, owner, 0);
}

int KDR_PrintingJobEvent::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  // The entry is read again, but for a date of another user's agenda
  // that the reader does not attend: the handle cached with that agenda
  // stands in, since reading the date again would take in attendances
  // the reader may not see.
  KDR_Event* event = nullptr;
  const KDR_Database* database = KDR_Database::GetDatabase();
  // An entry that was not found counts as not belonging to others, so it takes the refresh and
  // gets a second lookup. The same holds when there is no database object.
  const bool others = FindEntry(&event) == 0 && database != nullptr &&
                      !xItemIdIsEqual(&event->GetAttId().xItemId, &database->GetItemId());
  uint32_t rc =
      others ? 0 : Guard([&] { return m_cache->RefreshInstance(m_instance, 1); });
  // Looked up again because the refresh may have changed what the cache holds for this instance.
  if (rc == 0) rc = FindEntry(&event);
  KDR_TextOptions o;
  o.TimeColumns = o.LeadColumn = o.ShowStartTime = o.ShowEndTime = o.ShowLocation = 1;
  o.ShowOwner = o.ShowPriority = o.ShowAttendees = 1;
  o.AttendeeLimit = 65535;
  o.ShowDescription = 1;
  o.DescriptionLimit = 65535;
  o.LabelDescription = o.ShowTaskComment = 1;
  o.CommentLimit = 65535;
  if (rc == 0) rc = m_text.Setup(context, &o);
  if (rc == 0) rc = m_text.AddMeetingDetails(event);
  return static_cast<int>(rc);
}

// --- Task --------------------------------------------------------------------------------------

int KDR_PrintingJobTask::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                    const void* items) {
  // With null items the id stays as it was, which is zero in a new job.
  if (items != nullptr) std::memcpy(&m_task, items, sizeof(m_task));
  return SetSubject(static_cast<uint16_t>(requestId), owner, 0);
}

int KDR_PrintingJobTask::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_TextOptions o;
  o.LeadColumn = 1;
  uint32_t rc = m_text.Setup(context, &o);
  KDR_Task* task = nullptr;
  // The refresh comes first, so that the lookup finds the task as the cache holds it afterwards. A
  // failure of either step keeps the null task from reaching AddTaskDetails.
  if (rc == 0) rc = Guard([&] { return m_cache->RefreshTask(m_task, 1); });
  if (rc == 0) rc = Guard([&] { return m_cache->FindTask(m_task, task); });
  if (rc == 0) rc = m_text.AddTaskDetails(task);
  return static_cast<int>(rc);
}

// --- In-tray -------------------------------------------------------------------------------------

int KDR_PrintingJobIntray::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                      void* items) {
  // The list box is read in Prepare and not here, so it must still exist then. Clones share the
  // pointer.
  m_list = static_cast<KDR_FolderListBox*>(items);
  return SetSubject(static_cast<uint16_t>(requestId), owner, 0);
}

int KDR_PrintingJobIntray::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  const char* const columns[8] = {"AAA", "AAA", "AAA", "AAA", "AAA", "AAA", "HHHHHHHH", "HHHHHHHH"};
  uint32_t rc = m_text.SetColumns(columns);
  const uint32_t rows = m_list != nullptr ? m_list->GetRowCount() : 0;
  for (uint32_t r = 0; r < rows && rc == 0; ++r) {
    KDR_Folder* row = m_list->GetRowFolder(r);
    if (row == nullptr) continue;
    // The indent is built afresh for each row, as the previous row's steps would otherwise add up.
    // Depth 1 gets no step and depth 3 gets two.
    rc = m_text.ResetIndent();
    const uint32_t depth = row->GetDepth();
    for (uint32_t i = 1; i < depth && rc == 0; ++i) rc = m_text.Indent();
    bool refused = false, unconfirmed = false;
    KDR_FormatedWord w;
    // g is the word walk's own code. Nonzero ends the row's words and is not taken over into rc as
    // a failure.
    for (uint32_t g = row->GetFirstWord(&w); g == 0 && rc == 0; g = row->GetNextWord(&w)) {
      // Kinds 0 to 2 carry text, and the kind doubles as its style. For other kinds the value
      // counts: 5, 6 and 7 give the ids that the meeting job uses as titles for notes, holidays
      // and day entries, while 12 and 13 are held back until the row's end. Values not listed
      // below print nothing.
      if (w.kind <= 2) {
        rc = m_text.AddStyledText(w.kind, w.text, 0);
        continue;
      }
      uint16_t label = 0;
      if (w.value == 5) label = 21094;
      if (w.value == 6) label = 21091;
      if (w.value == 7) label = 21090;
      if (w.value >= 8 && w.value <= 10) label = 21138;
      if (w.value == 12) refused = true;
      if (w.value == 13) unconfirmed = true;
      if (label != 0) rc = m_text.AddLabel(label);
    }
    // A closed row at depth 1 or 2 gets message 21139 in brackets; from depth 3 on it is left out.
    if (rc == 0 && !row->IsExpanded() && depth < 3) {
      rc = m_text.AddStyledText(0, " (", 0);
      if (rc == 0) rc = m_text.AddMessage(0, 21139, 0);
      if (rc == 0) rc = m_text.AddStyledText(0, ")", 0);
    }
    // Added after the words so that the mark closes the row. A row with both values shows 21088
    // alone.
    if (rc == 0 && (refused || unconfirmed)) {
      rc = m_text.AddStyledText(1, " (", 0);
      if (rc == 0) rc = m_text.AddMessage(0, refused ? 21088 : 21095, 0);
      if (rc == 0) rc = m_text.AddStyledText(0, ")", 0);
    }
    if (rc == 0) rc = m_text.AddLineBreak();
  }
  return static_cast<int>(rc);
}

// --- Search selection -------------------------------------------------------------------------------

int KDR_PrintingJobSearchResult::SetRequest(int32_t requestId, const VELAPI_xItemId* owner,
                                            void* items) {
  // Kept by pointer and read in Prepare, under the same lifetime rule as the in-tray's list.
  m_list = static_cast<KDR_ListBox*>(items);
  return SetSubject(static_cast<uint16_t>(requestId), owner, 0);
}

int KDR_PrintingJobSearchResult::Prepare(KDR_PrintingContext* context) {
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_TextOptions o;
  o.TimeColumns = o.DateInTemplate = 1;
  uint32_t rc = m_text.Setup(context, &o);
  const uint32_t rows = m_list != nullptr ? m_list->GetRowCount() : 0;
  // Takes the rows as strings from the list box, one line for each. Without a list there are no
  // rows, and the answer is Setup's code.
  for (uint32_t r = 0; r < rows && rc == 0; ++r) {
    KDR_String text;
    m_list->GetRowString(r, text);
    rc = m_text.AddString(text, 0);
    if (rc == 0) rc = m_text.AddLineBreak();
  }
  return static_cast<int>(rc);
}
