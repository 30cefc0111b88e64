// vCalendar export through the client API: occurrences and tasks into a
// parse tree, by owner and range or by id.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/api/api_attach.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_entry.h"
#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_writer.h"

namespace {

// Logs the code with its step name and hands the same code back, so a caller can write "return
// Fail(...)". Where a list or record still has to be released, it is called as a plain statement
// and the code travels on in the caller's variable.
uint32_t Fail(uint32_t code, const char* text) {
  WriteErrLog(2, code, text);
  return code;
}

// Two failures are kept apart: a null or empty text gives VCAL_BAD_VERSION_ARG with the caller's
// step name in the log, while a text that is present but not exactly "1.0", such as "1" or "2.0",
// gives VCAL_BAD_VERSION.
uint32_t Version(const char* version, const char* name) {
  if (version == nullptr || version[0] == '\0')
    return Fail(VCAL_BAD_VERSION_ARG, name);
  if (strcmp(version, "1.0") != 0) return Fail(VCAL_BAD_VERSION, "");
  return 0;
}

// A comment through its size and text calls; null when there is none.
template <typename SizeFn, typename GetFn>
uint32_t Comment(char** text, SizeFn size, GetFn get, const char* sizeStep,
                 const char* mallocStep, const char* getStep) {
  *text = nullptr;
  uint32_t length = 0;
  // Size first, then text: the size call tells how much to allocate and also whether there is a
  // comment at all.
  uint32_t code = size(&length);
  // An entry without a comment is no error. *text stays null and the result is 0, so callers must
  // test the pointer and not just the code. A length of 0 ends the same way.
  if (code == VCAL_NO_COMMENT) return 0;
  if (code != 0) return Fail(code, sizeStep);
  if (length == 0) return 0;
  // Five bytes more than the reported length, all zeroed. A length of 10 gives 15 bytes, the get
  // call is told 15, and index 14 is set to zero below, so the text ends inside the buffer even if
  // the call fills it whole.
  char* buffer = static_cast<char*>(calloc(length + 5, 1));
  if (buffer == nullptr) return Fail(VCAL_NO_MEMORY, mallocStep);
  uint32_t got = 0;
  code = get(buffer, length + 5, &got);
  if (code != 0) {
    // On failure the buffer is freed here and *text is still null, so a caller has nothing to free
    // after an error.
    free(buffer);
    return Fail(code, getStep);
  }
  buffer[length + 4] = '\0';
  *text = buffer;
  return 0;
}

}  // namespace

// Binds the two instance comment calls to the shared size-then-text routine. The lambdas capture
// by reference, which holds because Comment runs them before it returns. On success the text
// belongs to the caller, who releases it with free.
uint32_t vCal_GetEventComment(char** text, BA_PTR session,
                              const VELAPI_xInstanceId* instance) {
  return Comment(
      text,
      [&](uint32_t* n) { return EvInstCommentSizeGet(session, 0, instance, n); },
      [&](char* b, uint32_t size, uint32_t* got) {
        return EvInstCommentGet(session, 0, instance, b, size, got);
      },
      "vCal_GetEventComment: (EvInstCommentSizeGet)",
      "vCal_GetEventComment: (malloc)", "vCal_GetEventComment: (EvInstCommentGet)");
}

// The task counterpart of vCal_GetEventComment, with the same ownership: vCal_PutTaskIntoPTree has
// the text written straight into its record, which then owns it.
uint32_t vCal_GetTaskComment(char** text, BA_PTR session,
                             const VELAPI_xTaskId* task) {
  return Comment(
      text, [&](uint32_t* n) { return TaskCommentSizeGet(session, 0, task, n); },
      [&](char* b, uint32_t size, uint32_t* got) {
        return TaskCommentGet(session, 0, task, b, size, got);
      },
      "vCal_GetTaskComment: (TaskCommentSizeGet)",
      "vCal_GetTaskComment: (malloc)", "vCal_GetTaskComment: (TaskCommentGet)");
}

uint32_t PutEventDataIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                       const VELAPI_Event* event,
                                       const VELAPI_EventInstance* instance,
                                       const char* attachment) {
  if (param == nullptr)
    return Fail(VCAL_NO_PARAM, "PutEventDataIntoPropertyParam (property)");
  char* comment = nullptr;
  // The comment is read before param is touched, so a failing read leaves the record as it was.
  uint32_t code = vCal_GetEventComment(&comment, session, &instance->xInstanceId);
  if (code != 0)
    return Fail(code, "PutEventDataIntoPropertyParam: (vCal_GetEventComment)");
  // The signed-on item goes into the UID that vCal_FillEventData builds, which is why the session
  // is asked for it here.
  VELAPI_xItemId me{};
  SessionItemIdGet(session, &me);
  code = vCal_FillEventData(param, event, instance, attachment, comment, &me);
  // Freed whether or not the fill worked. The record must therefore never keep this pointer, only
  // text of its own.
  free(comment);
  return code;
}

uint32_t PutReminderIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                      const VELAPI_xInstanceId* instance) {
  BK_LIST list = nullptr;
  // The list is created here and handed to EventGetById to be filled. From this point each path
  // has to reach the BK_ListDestroy at the end, which is why the errors below are logged and
  // carried on instead of returned.
  uint32_t code = EventAttendListCreate(&list);
  if (code != 0)
    return Fail(code, "PutReminderIntoPropertyParam: (EventAttendListCreate)");
  code = EventGetById(session, &instance->xEventId, nullptr, nullptr, &list);
  if (code != 0) {
    Fail(code, "PutReminderIntoPropertyParam: (EventGetById)");
  } else {
    // The list holds every attendee's attendance of every instance, in no
    // order of its own: the reminder is the exporting user's.
    VELAPI_EventAttendance first;
    // The first attendance is read up front as the fallback. Any nonzero result counts as an error
    // here, the end of the list included, unlike in the loops further down.
    code = BK_ListGetFirst(list, nullptr, &first);
    if (code != 0) {
      Fail(code, "PutReminderIntoPropertyParam: (BK_ListGetFirst)");
    } else {
      // The key of one attendance is the instance together with the attending item, so the look-up
      // cannot hit the same person's attendance of another instance.
      VELAPI_xEvInstAttId own{};
      own.xInstanceId = *instance;
      VELAPI_EventAttendance mine;
      // Both calls must succeed before mine is read: without the item id the key is incomplete,
      // and without a hit mine is never filled. In either case the first attendance supplies the
      // alarms, and the result is still success.
      if (SessionItemIdGet(session, &own.xItemId) == 0 && BK_ListGet(list, &own, &mine) == 0)
        vCal_FillReminder(param, &mine);
      else
        vCal_FillReminder(param, &first);
    }
  }
  // The first error wins: a failing destroy is reported only when everything before it went well.
  // The other list owners below keep to the same rule.
  uint32_t destroyed = BK_ListDestroy(&list);
  if (code == 0 && destroyed != 0)
    code = Fail(destroyed, "PutReminderIntoPropertyParam: (BK_ListDestroy)");
  return code;
}

uint32_t PutAttendeeIntoPropertyParam(PropertyParam* param, BA_PTR session,
                                      const VELAPI_xInstanceId* instance,
                                      const ItemGetByIdCallback* lookup) {
  // The event record is read along with the attendances because vCal_FillAttendee compares its
  // creator and owner to choose the role.
  VELAPI_Event event;
  BK_LIST list = nullptr;
  uint32_t code = EvInstGetById(session, instance, &event, nullptr, &list);
  if (code != 0) {
    // A failed call may still have left a list behind. It is released here, and the result of that
    // is ignored because the read error is the one to report.
    if (list != nullptr) BK_ListDestroy(&list);
    return Fail(code, "PutAttendeeIntoPropertyParam: (EventGetById)");
  }
  VELAPI_EventAttendance a;
  // Two codes run side by side: step is the state of the list walk and code that of the work on an
  // attendance. The loop ends when either is nonzero, and after a work error the list is not moved
  // on.
  uint32_t step = BK_ListGetFirst(list, nullptr, &a);
  while (step == 0 && code == 0) {
    VELAPI_Item item;
    // The caller's look-up replaces the client call only when the callback record and its function
    // are both set; a record with a null function falls back to ItemGetById. An item that cannot
    // be found by either way ends the whole export of this occurrence.
    if (lookup != nullptr && lookup->function != nullptr) {
      code = lookup->function(lookup->context, &a.xEvInstAttId.xItemId, &item);
      if (code != 0) Fail(code, "PutAttendeeIntoPropertyParam: (ItemGetByIdCallback)");
    } else {
      code = ItemGetById(session, &a.xEvInstAttId.xItemId, &item);
      if (code != 0) Fail(code, "PutAttendeeIntoPropertyParam: (ItemGetById)");
    }
    if (code == 0) code = vCal_FillAttendee(param, &event, &a, &item);
    if (code == 0) step = BK_ListGetNext(list, nullptr, &a);
  }
  // With code still 0 the loop can only have ended through step. BK_LIST_EOL is the normal end,
  // also when it comes at once and no attendee was added; anything else is a real list error.
  if (code == 0 && step != BK_LIST_EOL)
    code = Fail(step, "PutAttendeeIntoPropertyParam: (BK_ListGetNext)");
  uint32_t destroyed = BK_ListDestroy(&list);
  if (code == 0 && destroyed != 0)
    code = Fail(destroyed, "PutAttendeeIntoPropertyParam: (BK_ListDestroy)");
  return code;
}

// Gathers one occurrence in a local record in the order own fields, reminder, attendees, and
// passes it to the tree only when all of them succeeded. A failure while gathering therefore
// leaves the tree without a half-filled entry.
uint32_t vCal_PutInstanceIntoPtreeCB(ParseTreeHandle** handle, BA_PTR session,
                                     uint32_t unused, const VELAPI_Event* event,
                                     VELAPI_EventInstance instance,
                                     const char* attachment,
                                     const char* version, uint32_t passOn,
                                     const ItemGetByIdCallback* lookup) {
  (void)unused;
  // A missing version is refused before any client call. Its value is checked only after the event
  // read, so with a null event and version "2.0" a failing read is reported rather than the
  // version.
  if (version == nullptr || version[0] == '\0')
    return Fail(VCAL_BAD_VERSION_ARG, "vCal_PutInstanceIntoPtreeCB (version)");
  VELAPI_Event read;
  if (event == nullptr) {
    uint32_t code = EventGetById(session, &instance.xInstanceId.xEventId, &read,
                                 nullptr, nullptr);
    if (code != 0) return Fail(code, "vCal_PutInstanceIntoPtreeCB: (EventGetById)");
    // From here event points at the local record, which lives until the function returns; the
    // steps below need not know where the event came from.
    event = &read;
  }
  uint32_t code = Version(version, "vCal_PutInstanceIntoPtreeCB (version)");
  if (code != 0) return code;
  // Starts zeroed so that vCal_ReleasePropertyParam can run after a failure at any step, when some
  // fields were never filled. Do not return between here and that release.
  PropertyParam param{};
  code = PutEventDataIntoPropertyParam(&param, session, event, &instance,
                                       attachment);
  if (code != 0)
    Fail(code, "vCal_PutInstanceIntoPtreeCB (PutEventDataIntoPropertyParam)");
  if (code == 0) {
    code = PutReminderIntoPropertyParam(&param, session, &instance.xInstanceId);
    if (code != 0)
      Fail(code, "vCal_PutInstanceIntoPtreeCB (PutReminderIntoPropertyParam)");
  }
  // Holidays are written without attendees, which also spares the item look-up for each person.
  // Their reminder has been taken already.
  if (code == 0 && event->event_class != EVENT_CLASS_HOLIDAY &&
      event->event_class != EVENT_CLASS_HOLIDAY_ALL) {
    code = PutAttendeeIntoPropertyParam(&param, session, &instance.xInstanceId,
                                        lookup);
    if (code != 0)
      Fail(code, "vCal_PutInstanceIntoPtreeCB (PutAttendeeIntoPropertyParam)");
  }
  if (code == 0) {
    code = vCal_AddxItemInfoToPTree(handle, &param, VCAL_ITEM_EVENT, passOn);
    if (code != 0) Fail(code, "vCal_PutInstanceIntoPtreeCB (vCal_AddxItemInfoToPTree)");
  }
  vCal_ReleasePropertyParam(&param);
  return code;
}

// With a null look-up the attendees' items are read through ItemGetById on the session.
uint32_t vCal_PutInstanceIntoPtree(ParseTreeHandle** handle, BA_PTR session,
                                   uint32_t unused, const VELAPI_Event* event,
                                   VELAPI_EventInstance instance,
                                   const char* attachment, const char* version,
                                   uint32_t passOn) {
  return vCal_PutInstanceIntoPtreeCB(handle, session, unused, event, instance,
                                     attachment, version, passOn, nullptr);
}

uint32_t vCal_PutTaskIntoPTree(ParseTreeHandle** handle, BA_PTR session,
                               uint32_t unused, VELAPI_Task task,
                               const char* attachment, uint32_t unused2,
                               uint32_t unused3, const char* version,
                               uint32_t passOn) {
  (void)unused;
  (void)unused2;
  (void)unused3;
  uint32_t code = Version(version, "vCal_PutTaskIntoPTree (version)");
  if (code != 0) return code;
  PropertyParam param{};
  // The task's fields come first because this call replaces Present as a whole when it succeeds. A
  // description mark set earlier would be lost.
  code = vCal_PutTaskDataIntoPropertyParam(&param, &task, attachment);
  if (code != 0) Fail(code, "vCal_PutTaskIntoPTree(vCal_PutTaskDataIntoPropertyParam)");
  if (code == 0) {
    // The comment is written straight into the record, so the release at the end covers it and it
    // must not be freed separately. The description slot is marked only when there is a text,
    // since a missing comment also returns 0.
    code = vCal_GetTaskComment(&param.Description, session, &task.xTaskId);
    if (code != 0) Fail(code, "vCal_PutTaskIntoPTree(vCal_GetTaskComment)");
    else if (param.Description != nullptr)
      param.Present.slot[VCAL_S_DESCRIPTION] = 1;
  }
  if (code == 0) {
    code = vCal_AddxItemInfoToPTree(handle, &param, VCAL_ITEM_TODO, passOn);
    if (code != 0) Fail(code, "vCal_PutTaskIntoPTree(vCal_AddxItemInfoToPTree)");
  }
  vCal_ReleasePropertyParam(&param);
  return code;
}

// Both ends belong to the range, and one matching time is enough. For 100 to 200 a due time of 200
// counts, but a task with must-start 50, due 300 and completion 0 does not, although it spans the
// range.
bool vCal_IsTaskInRange(const VELAPI_Task* task, uint32_t start, uint32_t end) {
  auto in = [&](uint32_t t) { return start <= t && t <= end; };
  return in(task->must_start_time) || in(task->completion_time) ||
         in(task->due_time);
}

namespace {

uint32_t Step(vCalProgressNotify progress, float* position, float step) {
  // Without a callback or a position there is nothing to report, and the export goes on.
  if (progress == nullptr || position == nullptr) return 0;
  *position += step;
  // The position is kept as a float and cut to a whole number only for the report, so fractions
  // add up: two steps of 23.5 from 0 report 23 and then 47. A nonzero answer from the callback is
  // passed up and ends the export.
  uint32_t code = progress(0, 3, 3, static_cast<uint32_t>(*position));
  if (code != 0) WriteErrLog(2, code, "");
  return code;
}

// Shared argument checks of the owner-and-range exports. The name is the caller's, so the log line
// reads for example "vCal_ExportTodoInfoFromOmbrel (baptr)".
uint32_t Checks(ParseTreeHandle** handle, BA_PTR session,
                const VELAPI_xItemId* owner, uint32_t start, uint32_t end,
                const char* name) {
  char text[96];
  // The order of the rows decides which code is returned when several arguments are bad: the
  // handle comes first, the range last. A range with start equal to end is accepted, as both ends
  // count.
  const struct {
    bool bad;
    uint32_t code;
    const char* what;
  } checks[] = {{handle == nullptr, VCAL_NO_HANDLE, "pHandle"},
                {session == nullptr, VCAL_NO_SESSION, "baptr"},
                {owner == nullptr, VCAL_NO_OWNER, "xItemId"},
                {start > end, VCAL_BAD_RANGE, "time"}};
  for (const auto& c : checks) {
    if (c.bad) {
      snprintf(text, sizeof(text), "%s (%s)", name, c.what);
      return Fail(c.code, text);
    }
  }
  return 0;
}

// The instances of one batch into the tree.
uint32_t Batch(ParseTreeHandle** handle, BA_PTR session, BK_LIST instances,
               const char* attachment, vCalProgressNotify progress,
               float* position, float step, const char* version,
               const ItemGetByIdCallback* lookup) {
  VELAPI_EventInstance instance;
  uint32_t c = BK_ListGetFirst(instances, nullptr, &instance);
  for (; c == 0; c = BK_ListGetNext(instances, nullptr, &instance)) {
    // The event is passed as null because a batch may mix instances of different events; each
    // one's event is then read by its own id.
    uint32_t code = vCal_PutInstanceIntoPtreeCB(handle, session, 0, nullptr,
                                                instance, attachment, version,
                                                0, lookup);
    if (code != 0)
      return Fail(code, "vCal_ExportEventInfoFromOmbrelCB (vCal_PutInstanceIntoPtreeCB)");
    // Progress moves only after an entry has reached the tree. An error or a stop returns straight
    // from the loop, and the list is left to the caller, who owns it.
    code = Step(progress, position, step);
    if (code != 0) return code;
  }
  // The loop is left here only through a nonzero list code, and only BK_LIST_EOL means that every
  // instance was visited.
  if (c != BK_LIST_EOL)
    return Fail(c, "vCal_ExportEventInfoFromOmbrelCB (BK_ListGetFirst) 2");
  return 0;
}

}  // namespace

uint32_t vCal_ExportEventInfoFromOmbrelCB(
    ParseTreeHandle** handle, BA_PTR session, const VELAPI_xItemId* owner,
    uint32_t start, uint32_t end, const char* attachment,
    vCalProgressNotify progress, float* position, float step,
    const char* version, const ItemGetByIdCallback* lookup) {
  // The version is not among these checks. It is looked at once per entry, so a selection without
  // entries returns 0 whatever the version text is.
  uint32_t code = Checks(handle, session, owner, start, end,
                         "vCal_ExportEventInfoFromOmbrelCB");
  if (code != 0) return code;
  // The selection takes its attendees as a list, so the single owner is wrapped in one. It lives
  // until the end of the function and is destroyed there on success and failure alike.
  BK_LIST items = nullptr;
  code = ItemListCreate(&items);
  if (code != 0) return Fail(code, "vCal_ExportEventInfoFromOmbrelCB (ItemListCreate)");
  code = BK_ListAddTo(items, owner, nullptr);
  if (code != 0) Fail(code, "vCal_ExportEventInfoFromOmbrelCB (BK_ListAddTo)");
  uint32_t set = 0, size = 0;
  if (code == 0) {
    code = AttendSelect(session, 0, 0, 0, 0, start, end, items, &set, &size);
    if (code != 0) Fail(code, "vCal_ExportEventInfoFromOmbrelCB (AttendSelect)");
  }
  uint32_t maximum = 100;
  // Mode 1 asks for the first batch of the set and mode 2 for the following ones. It changes only
  // at the end of a round, so a retry repeats the same kind of call.
  uint32_t mode = 1;
  // An empty selection skips the enumeration altogether and ends as success, with *handle
  // untouched.
  while (code == 0 && size != 0) {
    BK_LIST instances = nullptr;
    uint32_t done = 0;
    code = AttendEnum(session, mode, 0, set, maximum, nullptr, &instances,
                      nullptr, &done);
    // When the batch limit is too small the same call is repeated for as long as API_StepBatch
    // agrees to change maximum, with the size of the set as its bound. If it refuses, the code
    // stays nonzero and is reported below.
    while (code == VCAL_BATCH_TOO_SMALL && API_StepBatch(&maximum, 100, size))
      code = AttendEnum(session, mode, 0, set, maximum, nullptr, &instances,
                        nullptr, &done);
    // Later batches grow. Without retries the limits asked for are 100, 100, 200, 300 and so on,
    // because the second call still uses the starting value and the raise follows it.
    if (mode == 2) maximum += 100;
    if (code != 0) {
      Fail(code, mode == 1 ? "vCal_ExportEventInfoFromOmbrelCB (AttendEnum) 1"
                           : "vCal_ExportEventInfoFromOmbrelCB (AttendEnum) 2");
      break;
    }
    code = Batch(handle, session, instances, attachment, progress, position,
                 step, version, lookup);
    // The batch's list is released before its result decides anything, so a failing instance does
    // not leave it behind.
    if (instances != nullptr) {
      uint32_t destroyed = BK_ListDestroy(&instances);
      if (code == 0 && destroyed != 0)
        code = Fail(destroyed, "vCal_ExportEventInfoFromOmbrelCB (BK_ListDestroy)");
    }
    // Tested after the batch has been exported, since the call that reports the end can bring
    // instances too.
    if (done) break;
    mode = 2;
  }
  uint32_t destroyed = BK_ListDestroy(&items);
  if (code == 0 && destroyed != 0)
    code = Fail(destroyed, "vCal_ExportEventInfoFromOmbrelCB (BK_ListDestroy) 3");
  return code;
}

uint32_t vCal_ExportTodoInfoFromOmbrel(ParseTreeHandle** handle,
                                       BA_PTR session,
                                       const VELAPI_xItemId* owner,
                                       uint32_t start, uint32_t end,
                                       const char* attachment,
                                       vCalProgressNotify progress,
                                       float* position, float step,
                                       const char* version) {
  uint32_t code = Checks(handle, session, owner, start, end,
                         "vCal_ExportTodoInfoFromOmbrel");
  if (code != 0) return code;
  uint32_t set = 0, size = 0;
  // Only the owner narrows this selection; the range is not part of it. Each task is therefore
  // fetched and tested against start and end in the loop below.
  code = TaskSelect(session, 0, 0, 0, owner, nullptr, nullptr, nullptr,
                    nullptr, &set, &size);
  if (code != 0) return Fail(code, "vCal_ExportTodoInfoFromOmbrel(TaskSelect)");
  if (size == 0) return 0;
  BK_LIST list = nullptr;
  uint8_t end_flag = 0;
  // Tasks are fetched one per call, so the list of each round holds at most the one record read by
  // BK_ListGetFirst.
  code = TaskEnum(session, 1, 0, set, 1, &list, &end_flag);
  if (code != 0) Fail(code, "vCal_ExportTodoInfoFromOmbrel(TaskEnum) 1");
  while (code == 0) {
    // The call that reaches the end of the set may still bring its last
    // task: it is looked at before the end flag is.
    VELAPI_Task task;
    // A null list is treated like an empty one: no task this round, but the end flag still decides
    // whether to go on.
    uint32_t got = list != nullptr ? BK_ListGetFirst(list, nullptr, &task)
                                   : BK_LIST_EOL;
    if (got != 0 && got != BK_LIST_EOL) {
      code = Fail(got, "vCal_ExportTodoInfoFromOmbrel(BK_ListGetFirst)");
      break;
    }
    // A task outside the range is passed over without an error and without a progress step.
    if (got == 0 && vCal_IsTaskInRange(&task, start, end)) {
      code = vCal_PutTaskIntoPTree(handle, session, 0, task, attachment, 0, 0,
                                   version, 0);
      if (code != 0) {
        Fail(code, "vCal_ExportTodoInfoFromOmbrel(vCal_PutTaskIntoPTree)");
        break;
      }
      code = Step(progress, position, step);
      if (code != 0) break;
    }
    // The list is released every round, before TaskEnum receives the variable again. The last
    // check of the function relies on list being null after this call, or the same list would be
    // destroyed twice.
    if (list != nullptr) {
      code = BK_ListDestroy(&list);
      if (code != 0) {
        Fail(code, "vCal_ExportTodoInfoFromOmbrel(BK_ListDestroy)");
        break;
      }
    }
    if (end_flag) break;
    code = TaskEnum(session, 2, 0, set, 1, &list, &end_flag);
    if (code != 0) Fail(code, "vCal_ExportTodoInfoFromOmbrel(TaskEnum) 2");
  }
  // Reached with a list still held when the loop was left by an error between fetching and
  // releasing it. The earlier error is kept, so this result is ignored.
  if (list != nullptr) BK_ListDestroy(&list);
  // An enumeration that answers BK_LIST_EOL has simply run out of tasks. It ended the loop like an
  // error but is returned as success.
  return code == BK_LIST_EOL ? 0 : code;
}

// Runs the event export and then the task export into one new tree. If either fails, the tree
// built so far is not freed here but stays in *handle for the caller.
uint32_t vCal_ExportAllEventTodoCB(ParseTreeHandle** handle, BA_PTR session,
                                   const VELAPI_xItemId* owner, uint32_t start,
                                   uint32_t end, const char* attachment,
                                   uint32_t kind, vCalProgressNotify progress,
                                   uint32_t* count, const char* version,
                                   const ItemGetByIdCallback* lookup) {
  static const char kName[] = "vCal_ExportAllEventTodoCB";
  uint32_t code = Checks(handle, session, owner, start, end, kName);
  if (code != 0) return code;
  if (kind < VCAL_EXPORT_ALL || kind > VCAL_EXPORT_TASKS)
    return Fail(VCAL_BAD_EXPORT_KIND, "vCal_ExportAllEventTodoCB (type)");
  // The count is needed only to size the progress steps, so it may be null when there is no
  // callback.
  if (progress != nullptr && count == nullptr)
    return Fail(VCAL_NO_COUNT, "vCal_ExportAllEventTodoCB (progress)");
  *handle = nullptr;
  float step = 0.0f, position = 0.0f;
  if (progress != nullptr) {
    // Keeps the division below from dividing by zero. The 1 is written to the caller's variable
    // and also reaches eventsKept at the end.
    if (*count == 0) *count = 1;
    // The entries share 70 points. A count of 10 gives a step of 7 and a starting position of 7,
    // so the first entry reports 14 and the tenth 77.
    step = 70.0f / static_cast<float>(*count);
    position = step;  // and each entry adds a step before its report
  }
  if (kind != VCAL_EXPORT_TASKS) {
    code = vCal_ExportEventInfoFromOmbrelCB(handle, session, owner, start, end,
                                            attachment, progress, &position,
                                            step, version, lookup);
    if (code != 0)
      return Fail(code, "vCal_ExportAllEventTodoCB: (vCal_ExportEventInfoFromOmbrelCB)");
  }
  if (kind != VCAL_EXPORT_EVENTS) {
    // The same position variable is passed on, so the tasks continue the progress where the events
    // stopped.
    code = vCal_ExportTodoInfoFromOmbrel(handle, session, owner, start, end,
                                         attachment, progress, &position, step,
                                         version);
    if (code != 0)
      return Fail(code, "vCal_ExportAllEventTodoCB: (vCal_ExportTodoInfoFromOmbrel)");
  }
  // Both exports succeed when they find nothing, and then no entry has created a tree. That case
  // is told apart here by its own code instead of returning 0 with a null handle.
  if (*handle == nullptr) return VCAL_NOT_ENDED;
  // This is the count given by the caller, not a tally of the entries added above.
  if (count != nullptr) (*handle)->eventsKept = static_cast<uint16_t>(*count);
  return 0;
}

uint32_t vCal_ExportAllEventTodo(ParseTreeHandle** handle, BA_PTR session,
                                 const VELAPI_xItemId* owner, uint32_t start,
                                 uint32_t end, const char* attachment,
                                 uint32_t kind, vCalProgressNotify progress,
                                 uint32_t* count, const char* version) {
  return vCal_ExportAllEventTodoCB(handle, session, owner, start, end,
                                   attachment, kind, progress, count, version,
                                   nullptr);
}

uint32_t vCal_ExportThisEventFromOmbrel(ParseTreeHandle** handle,
                                        BA_PTR session,
                                        const VELAPI_xEvendId* event,
                                        uint32_t maximum,
                                        const char* attachment,
                                        const char* version,
                                        const ItemGetByIdCallback* lookup) {
  if (handle == nullptr)
    return Fail(VCAL_NO_HANDLE, "vCal_ExportThisEventFromOmbrel (pHandle)");
  if (session == nullptr)
    return Fail(VCAL_NO_SESSION, "vCal_ExportThisEventFromOmbrel (baptr)");
  VELAPI_Event record;
  BK_LIST instances = nullptr;
  // One call brings the event and its instances. The record is then passed along with every
  // instance, which saves reading the event again each time.
  uint32_t code = EventGetById(session, event, &record, &instances, nullptr);
  if (code != 0) {
    if (instances != nullptr) BK_ListDestroy(&instances);
    return Fail(code, "vCal_ExportThisEventFromOmbrel (EventGetById)");
  }
  VELAPI_EventInstance instance;
  uint32_t c = BK_ListGetFirst(instances, nullptr, &instance);
  // Stops at the maximum or at the end of the list. With a maximum of 2 and five instances, two
  // are added and c is still 0, so the check after the loop must accept 0 as well as BK_LIST_EOL.
  // A maximum of 0 adds nothing and succeeds.
  for (uint32_t n = 0; c == 0 && n < maximum; ++n) {
    code = vCal_PutInstanceIntoPtreeCB(handle, session, 0, &record, instance,
                                       attachment, version, 0, lookup);
    if (code != 0) {
      Fail(code, "vCal_ExportThisEventFromOmbrel (vCal_PutInstanceIntoPtreeCB)");
      break;
    }
    c = BK_ListGetNext(instances, nullptr, &instance);
  }
  if (code == 0 && c != 0 && c != BK_LIST_EOL)
    code = Fail(c, "vCal_ExportThisEventFromOmbrel (BK_ListGetNext)");
  uint32_t destroyed = BK_ListDestroy(&instances);
  if (code == 0 && destroyed != 0)
    code = Fail(destroyed, "vCal_ExportThisEventFromOmbrel (BK_ListDestroy)");
  return code;
}

uint32_t vCal_ExportThisTodoFromOmbrel(ParseTreeHandle** handle,
                                       BA_PTR session,
                                       const VELAPI_xItemId* owner,
                                       const VELAPI_xTaskId* task,
                                       const char* attachment,
                                       const char* version) {
  if (handle == nullptr)
    return Fail(VCAL_NO_HANDLE, "vCal_ExportThisTodoFromOmbrel(pHandle)");
  if (session == nullptr)
    return Fail(VCAL_NO_SESSION, "vCal_ExportThisTodoFromOmbrel(baptr)");
  // The owner must be given, but the task is read by its id alone; no range or owner test is
  // applied to it.
  if (owner == nullptr)
    return Fail(VCAL_NO_OWNER, "vCal_ExportThisTodoFromOmbrel(xIteamId)");
  VELAPI_Task record;
  uint32_t code = TaskGetById(session, 0, task, &record);
  if (code != 0) return Fail(code, "vCal_ExportThisTodoFromOmbrel (TaskGetById)");
  code = vCal_PutTaskIntoPTree(handle, session, 0, record, attachment, 0, 0,
                               version, 0);
  if (code != 0) Fail(code, "vCal_ExportThisTodoFromOmbrel(vCal_PutTaskIntoPTree)");
  return code;
}

// Unlike vCal_ExportAllEventTodoCB this does not reset *handle, so the caller has to set it before
// the call, to null or to an existing tree. The event goes first, and if it fails the task is not
// tried.
uint32_t vCal_ExportThisEventTodoCB(ParseTreeHandle** handle, BA_PTR session,
                                    const VELAPI_xItemId* owner,
                                    const VELAPI_xEvendId* event,
                                    const uint32_t* maximum,
                                    const VELAPI_xTaskId* task,
                                    const uint32_t* maximum2,
                                    const char* attachment,
                                    const char* version,
                                    const ItemGetByIdCallback* lookup) {
  (void)maximum2;
  if (handle == nullptr)
    return Fail(VCAL_NO_HANDLE, "vCal_ExportThisEventTodoCB (pHandle)");
  if (session == nullptr)
    return Fail(VCAL_NO_SESSION, "vCal_ExportThisEventTodoCB (baptr)");
  if (owner == nullptr)
    return Fail(VCAL_NO_OWNER, "vCal_ExportThisEventTodoCB (xItemId)");
  // One id is enough. The other entry is skipped, and with both given the two end up in the same
  // tree.
  if (event == nullptr && task == nullptr)
    return Fail(VCAL_NO_ID, "vCal_ExportThisEventTodoCB (id)");
  uint32_t code = 0;
  if (event != nullptr) {
    code = vCal_ExportThisEventFromOmbrel(
        handle, session, event,
        maximum != nullptr ? *maximum : VCAL_EXPORT_INSTANCE_MAX, attachment,
        version, lookup);
    if (code != 0)
      return Fail(code, "vCal_ExportThisEventTodoCB: (vCal_ExportThisEventFromOmbrel)");
  }
  // A task that fails here does not take back the instances already added; the caller gets the
  // error together with a tree that holds them.
  if (task != nullptr) {
    code = vCal_ExportThisTodoFromOmbrel(handle, session, owner, task,
                                         attachment, version);
    if (code != 0)
      Fail(code, "vCal_ExportThisEventTodoCB: (vCal_ExportThisTodoFromOmbrel)");
  }
  return code;
}

// The same export with attendee items read through the session, as no look-up is passed.
uint32_t vCal_ExportThisEventTodo(ParseTreeHandle** handle, BA_PTR session,
                                  const VELAPI_xItemId* owner,
                                  const VELAPI_xEvendId* event,
                                  const uint32_t* maximum,
                                  const VELAPI_xTaskId* task,
                                  const uint32_t* maximum2,
                                  const char* attachment, const char* version) {
  return vCal_ExportThisEventTodoCB(handle, session, owner, event, maximum,
                                    task, maximum2, attachment, version,
                                    nullptr);
}
