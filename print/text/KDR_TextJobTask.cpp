// The printed texts of tasks: in day lists, as task-list lines, on the
// one-task page, and linked to a meeting.
#include <cstdio>
#include <memory>
#include <string>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_DateAndTime.h"
#include "print/text/KDR_TextJob.h"
#include "print/text/KDR_TextJobSupport.h"

using namespace qvtext;

namespace {

// Tasks' security levels 0-4.
const uint16_t kTaskSecurityIds[5] = {20127, 20128, 20125, 20126, 20129};

// Day ids count local days from 1, so local minutes 0 to 1439 give day 1 and minute 1440 gives day
// 2. AddTask turns a day id back into minutes with (dayId - 1) * 1440, so the two must change
// together.
uint16_t DayIdOf(uint32_t utc) {
  return static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(utc) / 1440u + 1u);
}

std::string DateText(uint32_t utc) {
  char text[40];
  KDR_DateAndTime::FormatDayId(DayIdOf(utc), 20103, text, sizeof(text));
  return text;
}

// The status is a percentage: AddTaskLine and AddTaskDetails print the same field with a "%" sign.
bool Completed(const VELAPI_Task& t) { return t.status == 100; }

// The callers print a task only at view level 3 and otherwise return this code. A task that may
// not be viewed thus gives 0 and is passed over silently, while a failed lookup gives its error
// code and level 0.
uint32_t TaskViewLevel(KDR_Task* task, KDR_SharedData* cache, uint32_t* level) {
  uint32_t view = 0, owner = 0;
  uint32_t rc = qvtext::Guard([&] { task->GetAccessLevel(cache, view, owner); });
  *level = rc == 0 ? view : 0;
  return rc;
}

}  // namespace

uint32_t KDR_TextJob::AddTaskCheckBox(uint32_t completed) {
  return AddIcon(completed != 0 ? kTickedBox : kEmptyBox);
}

uint32_t KDR_TextJob::AddTaskPriority(const VELAPI_Task& task) {
  char text[2] = {0, 0};
  // One character has room for 36 values: 0-9 print as digits and 10-35 as A-Z, so 12 becomes 'A'
  // + 2 = "C". Higher values are capped at 35 and print as "Z".
  uint8_t p = task.priority > 35 ? 35 : task.priority;
  text[0] = p < 10 ? static_cast<char>('0' + p) : static_cast<char>('A' + (p - 10));
  return AddStyledText(kRegular, text, 0);
}

// Adds a sentence that depends on how the due day lies to the printed day. Tasks without a due
// time and completed tasks get none.
uint32_t KDR_TextJob::AddTaskDueDate(uint16_t dayId, const VELAPI_Task& task) {
  if (task.due_time == 0 || Completed(task)) return 0;
  uint16_t dueDay = DayIdOf(task.due_time);
  // With dayId 100, a task due on day 98 takes 21100, one due on day 100 takes 21102 and one due
  // on day 103 takes 21101. A dayId of 0, as AddLinkedTasks passes, lies before the due day and so
  // leads to 21101 with the date.
  uint16_t label = dayId > dueDay ? 21100 : dayId == dueDay ? 21102 : 21101;
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = AddMessage(kItalic, label, 0);
  // A due day already past is stated by its message alone. On the day itself the time is enough,
  // and for a later day the date is given without a time.
  if (rc == 0 && label != 21100) {
    std::string value;
    if (label == 21102) {
      char time[40];
      FormatTime(KDR_DateAndTime::UtcToLocal(task.due_time), time, sizeof(time));
      value = time;
    } else {
      value = DateText(task.due_time);
    }
    rc = AddStyledText(kRegular, " ", 0);
    if (rc == 0) rc = AddStyledText(kRegular, value.c_str(), 0);
  }
  if (rc == 0) rc = AddStyledText(kRegular, ".", 0);
  return rc;
}

namespace {

// Builds " label: date @ time." and adds nothing for a time of 0, which stands for "not set". Both
// parts are taken from the local time, so date and clock time agree.
uint32_t AddDateLine(KDR_TextJob& job, uint16_t label, uint32_t utc) {
  if (utc == 0) return 0;
  uint32_t rc = job.AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = job.AddLabel(label);
  if (rc == 0) rc = job.AddStyledText(kRegular, DateText(utc).c_str(), 0);
  if (rc == 0) rc = job.AddStyledText(kRegular, " @ ", 0);
  char time[40];
  job.FormatTime(KDR_DateAndTime::UtcToLocal(utc), time, sizeof(time));
  if (rc == 0) rc = job.AddStyledText(kRegular, time, 0);
  if (rc == 0) rc = job.AddStyledText(kRegular, ".", 0);
  return rc;
}

}  // namespace

// Unlike AddTaskDueDate, this gives date and time whatever the task's status and without comparing
// it to a printed day.
uint32_t KDR_TextJob::AddTaskDueLine(const VELAPI_Task& task) {
  return AddDateLine(*this, 21101, task.due_time);
}

uint32_t KDR_TextJob::AddTaskStartLine(const VELAPI_Task& task) {
  return AddDateLine(*this, 21122, task.must_start_time);
}

uint32_t KDR_TextJob::AddTaskDueColumn(const VELAPI_Task& task) {
  if (task.due_time == 0) return 0;
  return AddStyledText(kRegular, DateText(task.due_time).c_str(), 0);
}

uint32_t KDR_TextJob::AddTaskStartColumn(const VELAPI_Task& task) {
  if (task.must_start_time == 0) return 0;
  return AddStyledText(kRegular, DateText(task.must_start_time).c_str(), 0);
}

// Mode 1 gives a labelled sentence for the one-task page; other modes give the bare date, which
// AddTaskLine uses as a column.
uint32_t KDR_TextJob::AddTaskCompletion(const VELAPI_Task& task, uint16_t mode) {
  if (task.completion_time == 0) return 0;
  if (mode != 1) return AddStyledText(kRegular, DateText(task.completion_time).c_str(), 0);
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = AddLabel(21123);
  if (rc == 0) rc = AddStyled(kRegular, DateText(task.completion_time).c_str(), kSentence);
  return rc;
}

uint32_t KDR_TextJob::AddTaskComment(KDR_Task* task, uint16_t limit, uint16_t flags) {
  uint32_t size = 0;
  // The array returned by GetComment is owned here and freed on every return path.
  std::unique_ptr<char[]> text(task->GetComment(m_cache, limit, size));
  if (text == nullptr) return 0;  // reported by the data layer
  // Empty text has two meanings, told apart by the size. With a limit of 200, a size of 0 means
  // there is no comment, while a size of 500 means it was too long to deliver and leads to the
  // notice below.
  if (text[0] == '\0' && size <= limit) return 0;  // no comment
  uint32_t rc = AddStyledText(kRegular, " ", 0);
  if (rc != 0) return rc;
  if (text[0] != '\0') return AddCommentText(text.get(), 21103, flags, kJoinedSentence);
  return AddCommentTooLong(21124, size);
}

// Prints one task for a day list in one of two forms: a short one with title and due date for an
// upcoming task, or the full one with check box, priority and optional comment. Each form ends its
// own line.
uint32_t KDR_TextJob::AddTask(KDR_Task* task, uint16_t dayId) {
  uint32_t level = 0;
  uint32_t rc = TaskViewLevel(task, m_cache, &level);
  if (rc != 0 || level != 3) return rc;
  VELAPI_Task t;
  task->GetTask(t);
  const KDR_TextOptions& o = m_options;
  rc = ResetIndent();
  if (rc == 0) rc = Indent();
  bool upcoming = false;
  // Day 0 means "no day"; without this test dayId - 1 would be negative and wrap to a huge minute
  // count.
  if (dayId != 0) {
    // Due at the start of the printed day or at its end (a task listed on
    // this day for a later reminder).
    bool startDue = false, dueDue = false;
    // For day 3 the two moments are local minutes 2880 and 4320. A reminder at either one is
    // enough, and which kind it was is not used.
    for (uint32_t local : {static_cast<uint32_t>(dayId - 1) * 1440u,
                           static_cast<uint32_t>(dayId) * 1440u}) {
      if (task->GetDueReminders(KDR_DateAndTime::LocalToUtc(local), startDue, dueDue))
        upcoming = true;
    }
  }
  if (rc != 0) return rc;
  if (upcoming) {
    bool heading = o.ShowKindHeading != 0 || o.ShowTaskHeading != 0;
    if (heading) {
      rc = AddMessage(kItalic, 21092, 0);
      if (rc == 0) rc = AddStyledText(kItalic, ":", 0);
    }
    if (rc == 0) {
      if (o.TimeColumns != 0) {
        rc = Indent();
        if (rc == 0) rc = Indent();
      } else if (heading) {
        // The blank only parts the heading from the title, so it is left out when there is no
        // heading.
        rc = AddStyledText(kRegular, " ", 0);
      }
    }
    if (rc == 0) rc = AddStyled(kRegular, t.title, kSentence);
    if (rc == 0) rc = AddTaskDueDate(dayId, t);
    if (rc == 0) rc = AddLineBreak();
    return rc;
  }
  if (o.ShowTaskHeading != 0) {
    rc = AddMessage(kItalic, 21082, 0);
    if (rc == 0) rc = AddStyledText(kItalic, ":", 0);
  }
  if (rc == 0) {
    if (o.TimeColumns != 0) {
      rc = Indent();
      if (rc == 0 && o.ShowEndTime != 0) rc = Indent();
    } else if (o.ShowTaskHeading != 0) {
      rc = AddStyledText(kRegular, " ", 0);
    }
  }
  if (rc == 0) rc = AddTaskCheckBox(Completed(t) ? 1 : 0);
  if (rc == 0) rc = AddStyledText(kRegular, " ", KDR_FT_KEEP_SEPARATORS);
  if (rc == 0) rc = AddTaskPriority(t);
  if (rc == 0) rc = AddStyledText(kRegular, "-", 0);
  // AddStyled closes the title with a full stop unless it ends in ".", "!" or "?", so the due date
  // and comment can follow as sentences with their own leading blank. An empty title adds nothing.
  if (rc == 0) rc = AddStyled(kRegular, t.title, kSentence);
  if (rc == 0) rc = AddTaskDueDate(dayId, t);
  if (rc == 0 && o.ShowTaskComment != 0)
    rc = AddTaskComment(task, static_cast<uint16_t>(o.CommentLimit), 1);
  if (rc == 0) rc = AddLineBreak();
  return rc;
}

// Prints a task as a row of a task list. No day is involved, so the due date appears as a plain
// column and not as a sentence relative to a day.
uint32_t KDR_TextJob::AddTaskLine(KDR_Task* task) {
  uint32_t level = 0;
  uint32_t rc = TaskViewLevel(task, m_cache, &level);
  if (rc != 0 || level != 3) return rc;
  VELAPI_Task t;
  task->GetTask(t);
  const KDR_TextOptions& o = m_options;
  rc = ResetIndent();
  if (rc == 0) rc = Indent();
  // Each chosen date column keeps its place, set or not.
  if (rc == 0 && o.ShowTaskStart != 0) {
    rc = AddTaskStartColumn(t);
    // The indent comes after the date even if the column function added no text; otherwise the
    // later columns would shift left on rows without a date.
    if (rc == 0) rc = Indent();
  }
  if (rc == 0 && o.ShowTaskDue != 0) {
    rc = AddTaskDueColumn(t);
    if (rc == 0) rc = Indent();
  }
  if (rc == 0 && o.ShowTaskCompletion != 0) {
    rc = AddTaskCompletion(t, 0);
    if (rc == 0) rc = Indent();
  }
  if (rc == 0) rc = AddTaskCheckBox(Completed(t) ? 1 : 0);
  if (rc == 0) rc = AddStyledText(kRegular, " ", KDR_FT_KEEP_SEPARATORS);
  if (rc == 0) rc = AddTaskPriority(t);
  if (rc == 0) rc = AddStyledText(kRegular, "- ", 0);
  if (rc == 0) rc = AddStyled(kRegular, t.title, kSentence);
  // A percentage is added only for a task under way, such as " (45%) "; for 0 and 100 the check
  // box says enough.
  if (rc == 0 && t.status != 0 && t.status != 100) {
    char percent[16];
    std::snprintf(percent, sizeof(percent), " (%u%%) ", t.status);
    rc = AddStyledText(kRegular, percent, 0);
  }
  if (rc == 0 && o.ShowTaskComment != 0)
    rc = AddTaskComment(task, static_cast<uint16_t>(o.CommentLimit), 1);
  if (rc == 0) rc = AddLineBreak();
  return rc;
}

// Builds the one-task page in blocks: a bold heading at level 0, then one indent and a line break.
// AddLineBreak restores the level it found, so the text below the heading starts indented.
uint32_t KDR_TextJob::AddTaskDetails(KDR_Task* task) {
  uint32_t level = 0;
  uint32_t rc = TaskViewLevel(task, m_cache, &level);
  if (rc != 0 || level != 3) return rc;
  VELAPI_Task t;
  task->GetTask(t);
  rc = ResetIndent();
  if (rc == 0) rc = AddMessage(kBold, 21084, 0);
  if (rc == 0) rc = Indent();
  if (rc == 0) rc = AddLineBreak();
  if (rc == 0) rc = AddTaskCheckBox(Completed(t) ? 1 : 0);
  if (rc == 0) rc = AddStyledText(kRegular, " ", KDR_FT_KEEP_SEPARATORS);
  if (rc == 0) rc = AddTaskPriority(t);
  if (rc == 0) rc = AddStyledText(kRegular, "-", 0);
  if (rc == 0) rc = AddStyled(kRegular, t.title, kSentence);
  if (rc == 0) rc = AddLineBreak(2);
  // Without this test a task with no dates would get a heading with nothing under it.
  if (rc == 0 && (t.completion_time != 0 || t.must_start_time != 0 || t.due_time != 0)) {
    rc = ResetIndent();
    if (rc == 0) rc = AddMessage(kBold, 21121, 0);
    if (rc == 0) rc = Indent();
    if (rc == 0) rc = AddLineBreak();
    if (rc == 0 && t.must_start_time != 0) {
      rc = AddTaskStartLine(t);
      if (rc == 0) rc = AddLineBreak();
    }
    if (rc == 0 && t.due_time != 0) {
      rc = AddTaskDueLine(t);
      if (rc == 0) rc = AddLineBreak();
    }
    if (rc == 0 && t.completion_time != 0) {
      rc = AddTaskCompletion(t, 1);
      if (rc == 0) rc = AddLineBreak();
    }
    // The last date line has already been ended, so this second break leaves a blank line after
    // the block.
    if (rc == 0) rc = AddLineBreak();
  }
  if (rc == 0) rc = ResetIndent();
  // The limit is the largest a uint16_t can hold, so a comment is printed here even where
  // CommentLimit would have cut it off from the lists. ShowTaskComment is not consulted either.
  if (rc == 0) rc = AddTaskComment(task, 65535, 4);
  if (rc == 0) rc = ResetIndent();
  if (rc == 0) rc = AddMessage(kBold, 21119, 0);
  if (rc == 0) rc = Indent();
  if (rc == 0) rc = AddLineBreak();
  if (rc == 0) rc = AddLabel(21123);
  if (rc == 0) {
    char percent[16];
    std::snprintf(percent, sizeof(percent), "%u%%", t.status);
    // Here 0% and 100% are printed too, and AddStyled supplies the full stop, as in "45%.".
    rc = AddStyled(kRegular, percent, kSentence);
  }
  if (rc == 0) rc = AddStyledText(kRegular, " ", 0);
  if (rc == 0) rc = AddLabel(21097);
  if (rc == 0) rc = AddTaskPriority(t);
  if (rc == 0) rc = AddStyledText(kRegular, ".\n", 0);
  if (rc == 0) rc = AddLabel(21098);
  if (rc == 0) rc = AddItemName(t.owner);
  if (rc == 0) rc = AddStyledText(kRegular, ". ", 0);
  if (rc == 0) rc = AddLabel(21120);
  if (rc == 0) {
    // Levels above 4 are shown as level 4, which keeps the index inside the five-entry table.
    uint32_t s = t.security_level > 4 ? 4 : t.security_level;
    rc = AddMessage(kRegular, kTaskSecurityIds[s], kSentence);
  }
  return rc;
}

// Prints the tasks linked to a meeting, using AddTask for each. Flag 1 puts an inline label in
// front and flag 4 a bold heading on its own line; with no linked tasks neither appears.
uint32_t KDR_TextJob::AddLinkedTasks(KDR_Event* event, uint16_t flags) {
  if (m_cache == nullptr) return 0;
  VELAPI_xEvInstAttId att;
  event->GetAttIdTo(att);
  BK_LIST list = nullptr;
  uint32_t rc = qvtext::Guard([&] {
    uint32_t code = m_cache->TaskSelect(att.xItemId, nullptr, &att, nullptr, nullptr, &list);
    // TaskSelect reports failure by its return value; raising it as a service exception lets Guard
    // treat it like a failure thrown by the call itself.
    if (code != 0) KDR_Except::ServiceException("KDR_TextJob", 10, code);
  });
  uint32_t count = 0;
  if (list != nullptr) BK_ListGetElemNum(list, &count);
  if (rc == 0 && count > 0) {
    if ((flags & 1) != 0) rc = AddLabel(20131);
    if (rc == 0 && (flags & 4) != 0) {
      KDR_String heading;
      heading.LoadString(20131);
      std::string h = std::string(heading.GetBuffer()) + "\n";
      rc = AddStyledText(kBold, h.c_str(), 0);
      if (rc == 0) rc = Indent();
    }
    VELAPI_xTaskId id;
    KDR_Task* task = nullptr;
    // Linked tasks stand without time columns and without a day.
    const uint32_t columns = m_options.TimeColumns;
    for (uint32_t walk = BK_ListGetFirst(list, &id, &task); walk == 0 && rc == 0;
         walk = BK_ListGetNext(list, &id, &task)) {
      // AddTask reads this option from the shared member, so it is cleared just for the call and
      // put back whatever code comes back. Left at 0, it would change the layout of the entries
      // printed afterwards.
      m_options.TimeColumns = 0;
      rc = AddTask(task, 0);
      m_options.TimeColumns = columns;
    }
    if (rc == 0) rc = AddLineBreak();
  }
  // The list is released here on success and on error alike, which is why failures above are
  // carried in rc instead of returning early.
  if (list != nullptr) BK_ListDestroy(&list);
  return rc;
}
