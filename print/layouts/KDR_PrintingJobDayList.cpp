/*
 * Writes days one after another into a single flowing text, which PrintPage pours out page by
 * page. The day list asks one agenda for the whole range at once; the combined list asks for one
 * day at a time for its stored agendas, so its text runs by date and, within a date, by agenda.
 * Both take their text options from ListOptions, skip days through IsEmptyDay and write entries
 * through AddDay. Prepare has to run before the first page.
 */
#include "print/layouts/KDR_PrintingJobDayList.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "print/engine/KDR_PrintArea.h"
#include "print/engine/KDR_PrintingContext.h"
#include "print/layouts/KDR_AgendaList.h"

namespace {

KDR_TextOptions ListOptions(const KDR_PrintingOptions& o, bool group) {
  KDR_TextOptions t;
  t.TimeColumns = t.LeadColumn = t.ShowStartTime = t.ShowLocation = 1;
  // The combined list (group) shows end times whatever the option says, and below it goes without
  // frames, titles on their own line and kept description lines.
  t.ShowEndTime = group ? 1 : o.listEndTime;
  t.ShowOwner = o.listOwner;
  t.ShowPriority = o.listImportance;
  t.ShowAttendees = o.listAttendees;
  t.AttendeeLimit = o.listMaxAttendees;
  t.ShowDescription = o.listDescription;
  t.DescriptionLimit = o.listMaxDescriptionChars;
  t.LabelDescription = 1;
  t.ShowTaskHeading = 1;
  t.ShowTaskComment = o.listDescription;
  t.CommentLimit = o.listMaxDescriptionChars;
  t.FrameEntries = group ? 0 : o.listBoxes;
  t.TitleAboveFrame = group ? 0 : o.listTitleOnOwnLine;
  t.KeepDescriptionLines = group ? 0 : o.listKeepFormatting;
  return t;
}

// Counts just what the options would print: a day that holds nothing but tasks is empty while
// listTasks is 0. Meetings have no such option and are tested first.
bool IsEmptyDay(const KDR_PrintingOptions& o, KDR_EventDayList* timed, KDR_EventDayList* entries,
                KDR_TaskDayList* tasks) {
  bool none = true;
  timed->IsEmpty(none);
  if (!none) return false;
  if (o.listDayEvents != 0) {
    entries->IsEmpty(none);
    if (!none) return false;
  }
  if (o.listTasks != 0) {
    tasks->IsEmpty(none);
    if (!none) return false;
  }
  return true;
}

// The day's entries: meetings (with an empty line between two when asked),
// day entries and tasks as the options choose.
uint32_t AddDay(KDR_TextJob& text, const KDR_PrintingOptions& o, uint16_t day,
                KDR_EventDayList* timed, KDR_EventDayList* entries, KDR_TaskDayList* tasks,
                bool lineBetweenMeetings) {
  uint32_t rc = 0;
  KDR_Event* e = nullptr;
  bool first = true;
  // w carries the list's own code and merely ends the walk; rc carries the text's code and is what
  // the caller gets.
  for (uint32_t w = timed->GetFirst(&e); w == 0 && rc == 0; w = timed->GetNext(&e)) {
    // The break goes before a meeting, not after it, so three meetings get two empty lines and
    // none trails the last.
    if (!first && lineBetweenMeetings) rc = text.AddLineBreak();
    first = false;
    if (rc == 0) rc = text.AddMeeting(e);
  }
  if (o.listDayEvents != 0)
    for (uint32_t w = entries->GetFirst(&e); w == 0 && rc == 0; w = entries->GetNext(&e))
      rc = text.AddNote(e, day);
  if (o.listTasks != 0) {
    KDR_Task* t = nullptr;
    for (uint32_t w = tasks->GetFirst(&t); w == 0 && rc == 0; w = tasks->GetNext(&t))
      rc = text.AddTask(t, day);
  }
  return rc;
}

}  // namespace

int KDR_PrintingJobDayList::Prepare(KDR_PrintingContext* context) {
  CBusyCursor busy;
  busy.Begin();
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  KDR_TextOptions options = ListOptions(*o, false);
  uint32_t rc = m_text.Setup(context, &options);
  VELAPI_xItemId owner;
  GetOwner(&owner);
  KDR_AgendaList list(m_cache);
  if (rc == 0) rc = list.Create();
  if (rc == 0)
    rc = list.FillForAgenda(7, owner, static_cast<uint16_t>(context->GetFirstDay() + 1),
                            static_cast<uint16_t>(context->GetLastDay() + 1));
  KDR_AgendaDays* agenda = nullptr;
  if (rc == 0) rc = list.GetFirstAgenda(&agenda);
  KDR_EventDayList* timed = nullptr;
  KDR_EventDayList* entries = nullptr;
  KDR_TaskDayList* tasks = nullptr;
  bool firstHeading = true;
  // A failure so far becomes the first w, so the loop is skipped and the null agenda is not used.
  for (uint32_t w = rc == 0 ? agenda->GetFirstDay(&timed, &entries, &tasks) : rc;
       w == 0 && rc == 0; w = agenda->GetNextDay(&timed, &entries, &tasks)) {
    const uint16_t day = timed->GetDay();
    // Skipped before the heading is written, so firstHeading stays true until a day really prints
    // and the text does not open with an empty line.
    if (IsEmptyDay(*o, timed, entries, tasks) && o->listEmptyDays == 0) continue;
    char heading[128];
    KDR_DateAndTime::FormatDayId(day, 20100, heading, sizeof(heading));
    rc = m_text.ResetIndent();
    if (rc == 0 && !firstHeading) rc = m_text.AddStyledText(0, "\n", 0);
    firstHeading = false;
    if (rc == 0) rc = m_text.AddStyledText(2, heading, 0);
    if (rc == 0) rc = m_text.AddStyledText(0, "\n\n", 0);
    if (rc == 0) rc = AddDay(m_text, *o, day, timed, entries, tasks, true);
    busy.Poll();
  }
  // GetFirstAgenda may answer the end code when there is nothing to list; that leaves the text
  // empty and is not reported as an error.
  if (rc == KDR_AL_END_OF_LIST) rc = 0;
  if (rc != 0) ReportError("KDR_PrintingJobDayList", 100, rc);
  return static_cast<int>(rc);
}

int KDR_PrintingJobDayList::PrintPage(KDR_PrintingContext* context, KDR_PrintArea* area) {
  int status = PrintHeader(context, area, kHeaderDay);
  if (status == 0) status = PrintPrintedFor(context, area);
  if (status == 0) status = area->SelectFont(0, 0, 1);
  if (status != 0) return status;
  area->ShrinkTop(1);
  area->ShrinkBottom(1);
  m_text.ClearFirstWordBreaks();
  // Read after the word breaks are cleared, so it describes the text as PrintText receives it. An
  // unchanged value afterwards means that the page took nothing.
  const auto before = GetRemaining(&m_text);
  status = static_cast<int>(m_text.PrintText(context, area, 1));
  if (status != 0) return status;
  SetFinished(m_text.IsFinished());
  SetContinued(m_text.IsContinued());
  if (m_text.IsFinished() == 0 && GetRemaining(&m_text) == before) {
    // Not one word fitted: a further page would take none either.
    ReportInternalError("KDR_PrintingJob", kStalledOverflow);
    SetFinished(1);
    SetContinued(0);
  }
  return 0;
}

int KDR_PrintingJobCombinedDayList::SetRequest(uint16_t titleId, uint16_t day,
                                               const std::vector<VELAPI_xItemId>& agendas) {
  // Kept for Prepare, which passes these ids to Fill for one day after another. The day goes to
  // SetSubject; the printed range comes from the context.
  m_agendas = agendas;
  return SetSubject(titleId, nullptr, day);
}

int KDR_PrintingJobCombinedDayList::Prepare(KDR_PrintingContext* context) {
  CBusyCursor busy;
  busy.Begin();
  int status = KDR_PrintingJob::Prepare(context);
  if (status != 0) return status;
  KDR_PrintingOptions* o = nullptr;
  context->GetOptions(&o);
  KDR_TextOptions options = ListOptions(*o, true);
  uint32_t rc = m_text.Setup(context, &options);
  bool firstHeading = true;
  const uint32_t last = static_cast<uint32_t>(context->GetLastDay()) + 1;
  // The counter is 32 bits wide on purpose of the end test: with last at 65535 a 16-bit counter
  // would wrap to 0 and the loop would not end.
  for (uint32_t d = static_cast<uint32_t>(context->GetFirstDay()) + 1; d <= last && rc == 0;
       ++d) {
    const uint16_t day = static_cast<uint16_t>(d);
    KDR_AgendaList list(m_cache);
    rc = list.Create();
    if (rc == 0) rc = list.Fill(7, m_agendas, day, day);
    KDR_AgendaDays* agenda = nullptr;
    for (uint32_t w = rc == 0 ? list.GetFirstAgenda(&agenda) : rc; w == 0 && rc == 0;
         w = list.GetNextAgenda(&agenda)) {
      KDR_EventDayList* timed = nullptr;
      KDR_EventDayList* entries = nullptr;
      KDR_TaskDayList* tasks = nullptr;
      // The list was filled for a single day, so the first day is the one wanted and GetNextDay is
      // not needed.
      rc = agenda->GetFirstDay(&timed, &entries, &tasks);
      if (rc != 0) break;
      if (!IsEmptyDay(*o, timed, entries, tasks) || o->listEmptyDays != 0) {
        char heading[128];
        KDR_DateAndTime::FormatDayId(day, 20102, heading, sizeof(heading));
        rc = m_text.ResetIndent();
        if (rc == 0 && !firstHeading) rc = m_text.AddStyledText(0, "\n", 0);
        firstHeading = false;
        if (rc == 0) rc = m_text.AddStyledText(2, heading, 0);
        if (rc == 0) rc = m_text.AddStyledText(0, ",  ", 0);
        // The heading reads as the date, a comma and the agenda's name, because several agendas
        // can follow under the same date.
        if (rc == 0) rc = m_text.AddItemName(agenda->GetItemId());
        if (rc == 0) rc = m_text.AddStyledText(0, "\n", 0);
        if (rc == 0) rc = AddDay(m_text, *o, day, timed, entries, tasks, false);
      }
      busy.Poll();
    }
    // Must be cleared inside the loop: an end code left in rc would stop the loop at that day and
    // drop the days after it.
    if (rc == KDR_AL_END_OF_LIST) rc = 0;
  }
  return static_cast<int>(rc);
}
