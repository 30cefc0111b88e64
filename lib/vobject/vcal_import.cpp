// vCalendar import through the client API.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_import.h"
#include "lib/vobject/vcal_import_fill.h"
#include "lib/vobject/vcal_recur.h"
#include "lib/vobject/vcal_text.h"

namespace {

// Turns parsed vCalendar items into agenda events and tasks through the client API. The import
// entry points fill a Driver and hand it to Import, which walks the calendars and settles their
// zone; Items then converts one item at a time and passes it to the event or to-do functions.
// Those build a time list where one is needed and end in CreateEvent or CreateTask, which also
// serve callers that bring a filled record and no tree. Codes are 0 for success, and tEntriesMade
// carries the news of a created entry back to Items. Finish hands over the count and the refusals.
uint32_t Fail(uint32_t code, const char* text) {
  WriteErrLog(2, code, text);
  return code;
}

// Entries made so far: lets the driver tell an item that made none (every
// date excluded) from one that did.
thread_local uint32_t tEntriesMade = 0;

// The attendee list of every event: the owner.
uint32_t Attendees(AgendaAddResult* result, VELAPI_xItemId owner) {
  // A list already in the result is reused as it stands, so the owner is entered once however many
  // events follow. The result must not be null here.
  if (result->attendees != nullptr) return 0;
  uint32_t code = ItemListCreate(&result->attendees);
  if (code == 0) code = BK_ListAddTo(result->attendees, &owner, nullptr);
  return code;
}

// The new event's instances into the result's list.
uint32_t CollectInstances(BA_PTR session, const VELAPI_xEvendId* id,
                          AgendaAddResult* result) {
  // Without a result nobody wants the instances, so the read is saved.
  if (result == nullptr) return 0;
  BK_LIST read = nullptr;
  uint32_t code = EventGetById(session, id, nullptr, &read, nullptr);
  if (code != 0) {
    if (read != nullptr) BK_ListDestroy(&read);
    return Fail(code, "GetVEventFromPTreeExt: (EventGetById)");
  }
  // The first event's list is adopted whole and now belongs to the result, so it must not be
  // destroyed here. Lists of later events are merged into it and then destroyed.
  if (result->instances == nullptr) {
    result->instances = read;
    return 0;
  }
  code = BK_ListMerge(result->instances, read);
  BK_ListDestroy(&read);
  return code;
}

// Creates the event over a time list made by the caller.
uint32_t CreateEvent(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner,
                     AgendaAddResult* result, BK_LIST times, bool recurring) {
  // Either borrowed from the result, which keeps it for the next event, or made for this one event
  // and destroyed at the end of this function.
  BK_LIST attendees = nullptr;
  uint32_t code = 0;
  if (result != nullptr) {
    code = Attendees(result, owner);
    attendees = result->attendees;
  } else {
    code = ItemListCreate(&attendees);
    if (code == 0) code = BK_ListAddTo(attendees, &owner, nullptr);
  }
  if (code != 0) return Fail(code, "GetVEventFromPTreeExt: (ItemListCreate)");
  VELAPI_Event event;
  // The record is reset before the fill, so fields that the item does not give hold the API's null
  // values and not stack contents.
  EventSetNull(session, &event);
  char location[VCAL_LOCATION_SIZE];
  vCal_FillImportEvent(param, &event, location);
  char* comment = nullptr;
  code = GetAllEventComment(param, &comment);
  VELAPI_xEvendId id{};
  if (code == 0) {
    // times is only borrowed: the caller made the list and destroys it after this function
    // returns, whether or not the event was created.
    code = EventCreate(session, 0, 0, &event, attendees, times, comment,
                       nullptr, &id, nullptr);
    // The counter goes up as soon as the event exists, even if a later step here fails. Items
    // looks at the code first, so such an event is still reported as not stored.
    if (code != 0) Fail(code, "GetVEventFromPTreeExt: (EventCreate)");
    else ++tEntriesMade;
  }
  // The instances are read back and rewritten only when the item has an alarm, a status or a
  // location. Other events are complete after EventCreate.
  const uint8_t* slot = param->Present.slot;
  if (code == 0 && (slot[VCAL_S_AALARM] || slot[VCAL_S_DALARM] ||
                    slot[VCAL_S_STATUS] || slot[VCAL_S_LOCATION]))
    code = AddLocationReminderStatus(session, &id, param,
                                     location[0] != '\0' ? location : nullptr,
                                     recurring);
  // This comes after the location, reminder and status were written, so the instances read for the
  // result already carry them.
  if (code == 0) code = CollectInstances(session, &id, result);
  // comment is still null when no text was made, and free accepts null, so one call covers all
  // paths that get this far.
  free(comment);
  if (result == nullptr) BK_ListDestroy(&attendees);
  return code;
}

}  // namespace

// Reminders sit on the attendance records of an instance, not on the instance itself. The function
// reads those records, sets the lead in them one by one and writes them back, stopping at the
// first write that fails.
uint32_t AddReminder(BA_PTR session, const VELAPI_xInstanceId* instance,
                     uint32_t lead) {
  BK_LIST list = nullptr;
  uint32_t code = EvInstGetById(session, instance, nullptr, nullptr, &list);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    return Fail(code, "AddReminder: (EvInstGetById)");
  }
  VELAPI_EventAttendance a;
  // The walk has its own code, c, so that reaching the end of the list is not returned as a
  // failure.
  uint32_t c = BK_ListGetFirst(list, nullptr, &a);
  for (; c == 0 && code == 0; c = BK_ListGetNext(list, nullptr, &a)) {
    a.reminder.flags = 3;
    a.reminder.value = lead;
    code = EvInstAttWrite(session, 0, &a);
    if (code != 0) Fail(code, "AddReminder: (EvInstAttWrite)");
  }
  BK_ListDestroy(&list);
  return code;
}

// Works on an event that already exists: it reads the instances back and makes two passes, one to
// find the earliest start and one to change and write the instances. A failure ends the second
// pass, and instances written before it keep their changes.
uint32_t AddLocationReminderStatus(BA_PTR session,
                                   const VELAPI_xEvendId* event,
                                   PropertyParam* param, const char* location,
                                   bool recurring) {
  bool alarm = false;
  uint32_t lead = vCal_EventReminderLead(param, &alarm);
  BK_LIST list = nullptr;
  uint32_t code = EventInstanceListCreate(&list);
  if (code == 0) code = EventGetById(session, event, nullptr, &list, nullptr);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    return Fail(code, "AddLocationReminderStatus: (EventGetById)");
  }
  // A cut event rings once, before its first piece, whatever the order in
  // which the instances come back.
  uint32_t first = 0xFFFFFFFFu;
  VELAPI_EventInstance instance;
  uint32_t c = BK_ListGetFirst(list, nullptr, &instance);
  // With pieces that come back starting at 2880 and then 1440, first ends as 1440. It begins at
  // the largest 32-bit value, so an ordinary start replaces it.
  for (; c == 0; c = BK_ListGetNext(list, nullptr, &instance))
    if (instance.start < first) first = instance.start;
  // The first pass ran to the end of the list, so the walk has to start again.
  c = BK_ListGetFirst(list, nullptr, &instance);
  for (; c == 0 && code == 0; c = BK_ListGetNext(list, nullptr, &instance)) {
    vCal_ApplyInstanceStatus(param, &instance);
    // snprintf cuts a location that is longer than the field and still ends it with a zero byte.
    if (param->Present.slot[VCAL_S_LOCATION] && location != nullptr)
      snprintf(instance.location, sizeof(instance.location), "%s", location);
    // Occurrences of a repeating event each get the reminder. For a cut event only the piece at
    // the earliest start does, and clearing alarm afterwards keeps a second piece with the same
    // start from ringing too.
    if (alarm && (recurring || instance.start == first)) {
      code = AddReminder(session, &instance.xInstanceId, lead);
      if (!recurring) alarm = false;
    }
    // The instance is written only if its reminder went in, so a failed reminder leaves this
    // instance's status and location unwritten.
    if (code == 0) code = EvInstWrite(session, 0, &instance);
    if (code != 0) Fail(code, "AddLocationReminderStatus: (EvInstWrite)");
  }
  BK_ListDestroy(&list);
  return code;
}

uint32_t GetSimpleEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                                    VELAPI_xItemId owner,
                                    AgendaAddResult* result) {
  BK_LIST times = nullptr;
  uint32_t code = TimeAndMiscListCreate(&times);
  // The time list gets the one-day pieces between start and end, so one long event is created as a
  // single event with several instances.
  if (code == 0) code = vCal_AddEventPieces(times, param->DtStart, param->DtEnd);
  if (code == 0) code = CreateEvent(param, session, owner, result, times, false);
  if (times != nullptr) BK_ListDestroy(&times);
  return code;
}

// Expands the rules and date lists into one time list and creates a single event over it. All
// occurrences share one duration, taken from the item's own start and end.
uint32_t GetRecurEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                                   VELAPI_xItemId owner,
                                   AgendaAddResult* result) {
  uint32_t duration = param->DtEnd - param->DtStart;
  // The subtraction is unsigned, so an end before the start wraps to a huge number and also falls
  // back to 60 minutes. Start 1000 and end 1090 give 90; end 940 gives 4294967236 and so 60;
  // exactly 1440 is kept.
  if (duration > 1440) duration = 60;
  BK_LIST times = nullptr;
  uint32_t code = GetRecurTimeList(&times, &param->Present, param->RRuleDates,
                                   param->ExRuleDates, param->RDate.next,
                                   param->ExDate.next,
                                   vCal_RecurStartMinute(param), duration);
  if (code != 0) return Fail(code, "GetRecurEventFromPTreeExt: (GetRecurTimeList)");
  // With an empty list the function returns 0 and leaves tEntriesMade alone, which is how Items
  // recognises an item whose dates are all excluded.
  uint32_t n = 0;
  BK_ListGetElemNum(times, &n);
  // Every occurrence excluded: nothing to make, and no fault of the file.
  if (n != 0) code = CreateEvent(param, session, owner, result, times, true);
  BK_ListDestroy(&times);
  return code;
}

uint32_t GetVEventFromPTreeExt(PropertyParam* param, BA_PTR session,
                               uint32_t passOn, VELAPI_xItemId owner,
                               AgendaAddResult* result) {
  (void)passOn;
  // A list of dates without a rule is enough to make the event a repeating one.
  if (param->Present.slot[VCAL_S_RDATE] || param->Present.slot[VCAL_S_RRULE])
    return GetRecurEventFromPTreeExt(param, session, owner, result);
  return GetSimpleEventFromPTreeExt(param, session, owner, result);
}

namespace {

// Stores one task, then its comment, then its id in the result. The id goes in last, so a task
// whose comment could not be stored exists in the agenda but is not listed.
uint32_t CreateTask(BA_PTR session, VELAPI_Task* task, const char* comment,
                    AgendaAddResult* result) {
  VELAPI_xTaskId id{};
  uint32_t code = TaskCreate(session, 0, task, &id);
  if (code != 0) return Fail(code, "GetSimpleTodoFromPTreeExt: (TaskCreate)");
  // Counted before the comment is attempted, because the task exists from here on.
  ++tEntriesMade;
  if (comment != nullptr) {
    uint32_t word = 0;
    code = TaskCommentReplace(session, 0, &id, comment, &word);
    if (code != 0) return Fail(code, "GetSimpleTodoFromPTreeExt: (TaskCommentReplace)");
  }
  if (result == nullptr) return 0;
  // The id list is made with the first task that needs it, so an import without tasks leaves
  // taskIds null.
  if (result->taskIds == nullptr) {
    code = BK_ListCreate(&result->taskIds, sizeof(VELAPI_xTaskId), 0,
                         BK_LIST_PLAIN, nullptr, nullptr);
    if (code != 0) return code;
  }
  return BK_ListAddTo(result->taskIds, &id, nullptr);
}

// Builds the record shared by single and repeating to-dos. The order matters: the reset comes
// first because it would wipe anything set before it. The caller frees the comment, also after a
// failure, and so must start it as null.
uint32_t TaskRecord(PropertyParam* param, BA_PTR session, VELAPI_Task* task,
                    char** comment) {
  uint32_t code = TaskSetNull(session, 0, task);
  if (code != 0) return Fail(code, "GetSimpleTodoFromPTreeExt: (TaskSetNull)");
  // A new task belongs to the signed-on user.
  if (task->owner.number == 0 && task->owner.node == 0)
    SessionItemIdGet(session, &task->owner);
  vCal_FillImportTask(param, task);
  return GetAllTodoComment(param, comment);
}

}  // namespace

uint32_t GetSimpleTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                                   AgendaAddResult* result) {
  VELAPI_Task task;
  char* comment = nullptr;
  uint32_t code = TaskRecord(param, session, &task, &comment);
  if (code == 0) code = CreateTask(session, &task, comment, result);
  free(comment);
  return code;
}

// Makes one separate task per occurrence, unlike a repeating event, which is one entry with many
// instances. If a task fails, the ones made before it stay.
uint32_t GetRecurTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                                  AgendaAddResult* result) {
  VELAPI_Task task;
  char* comment = nullptr;
  uint32_t code = TaskRecord(param, session, &task, &comment);
  BK_LIST times = nullptr;
  if (code == 0) {
    // A to-do need not have a start; the expansion then counts from minute 0.
    int32_t start = param->Present.slot[VCAL_S_DTSTART]
                        ? vCal_RecurStartMinute(param) : 0;
    // The 60 is the duration the time list asks for. Only the start of an occurrence is used
    // below, so it has no effect on the tasks.
    code = GetRecurTimeList(&times, &param->Present, param->RRuleDates,
                            param->ExRuleDates, param->RDate.next,
                            param->ExDate.next, start, 60);
  }
  VELAPI_TimeAndMisc key;
  // A failed expansion sets c to 1, which skips both the adjustment and the loop, so times is not
  // read while it may be null.
  uint32_t c = code == 0 ? BK_ListGetFirst(times, &key, nullptr) : 1;
  if (c == 0) {
    task.must_start_time = key.start;
    // A due time at or before the first occurrence would leave no time for the task, so it is
    // dropped. With a first start of 5000, due 5000 becomes 0 and due 6000 stays.
    if (task.due_time != 0 && task.due_time <= key.start) task.due_time = 0;
  }
  for (bool first = true; c == 0 && code == 0;
       c = BK_ListGetNext(times, &key, nullptr), first = false) {
    // Due time, completion and status describe the first occurrence only. Later tasks reuse the
    // same record with a new start and begin as open tasks without a due time.
    if (!first) {
      task.must_start_time = key.start;
      task.completion_time = 0;
      task.status = 0;
      task.due_time = 0;
    }
    code = CreateTask(session, &task, comment, result);
  }
  if (times != nullptr) BK_ListDestroy(&times);
  free(comment);
  return code;
}

// The owner is not used for to-dos: the task's owner comes from the reset record or, if that is
// empty, from the session.
uint32_t GetVTodoFromPTreeExt(PropertyParam* param, BA_PTR session,
                              uint32_t passOn, VELAPI_xItemId owner,
                              AgendaAddResult* result) {
  (void)passOn;
  (void)owner;
  if (param->Present.slot[VCAL_S_RDATE] || param->Present.slot[VCAL_S_RRULE])
    return GetRecurTodoFromPTreeExt(param, session, result);
  return GetSimpleTodoFromPTreeExt(param, session, result);
}

namespace {

// The state of one import, shared by the functions below. The entry points initialise it by
// position, so a change in the order of the fields must be repeated in all of their initialisers.
struct Driver {
  BA_PTR session;
  VELAPI_xItemId owner;
  // May be null. It is read only when neither the calendar nor localOffset gives an offset.
  const int16_t* zoneOffset;
  vCalLocalOffset localOffset;
  void* context;
  vCalProgressNotify progress;
  AgendaAddResult* result;
  // The share of the progress range that one item takes, in percent; current is the value reported
  // next.
  float step;
  float current;
  uint32_t skipped;  // the first code of an item that was skipped
  vCalNotTaken* notTaken;  // the import's own refusals
  // Counts items, not entries: a repeating to-do that makes ten tasks adds one.
  uint32_t created;
};

// Why an item whose conversion failed was not taken.
const char* ConversionReason(uint32_t code) {
  switch (code) {
    case VCAL_BAD_CLASS: return "its CLASS value is not understood";
    case VCAL_BAD_PROPERTY: return "a value of it is not valid";
    case VCAL_BAD_YEAR: return "a date of it lies outside 1991-2037";
    case VCAL_BAD_DATETIME: case VCAL_BAD_DAY: case VCAL_BAD_MONTH:
    case VCAL_BAD_HOUR: case VCAL_BAD_MINUTE:
      return "a date or time of it is not valid";
    default: return nullptr;
  }
}

uint32_t NotTaken(Driver* d, const VEventNode* item, bool todo,
                  const PropertyParam* param, const char* reason) {
  // The converted summary is preferred; the tree is asked when there is no record or the record
  // has no summary. The converted text is copied so that both branches leave a string that is
  // freed the same way.
  char* summary = nullptr;
  if (param != nullptr && param->Summary != nullptr) {
    summary = static_cast<char*>(malloc(strlen(param->Summary) + 1));
    if (summary != nullptr) strcpy(summary, param->Summary);
  } else {
    summary = vCal_ItemSummary(item);
  }
  if (summary == nullptr) return VCAL_NO_MEMORY;
  uint32_t code = vCal_AddNotTaken(&d->notTaken, item->line,
                                   todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT,
                                   summary, reason);
  free(summary);
  return code;
}

// The offset of one entry: the calendar's, else the one of its own date.
int32_t EntryOffset(const Driver& d, int32_t calendar, bool calendarUsable,
                    const VEventNode* item, uint16_t kind) {
  if (calendarUsable) return calendar;
  if (d.localOffset != nullptr) {
    char token[VCAL_TOKEN_SIZE];
    uint32_t found = 0;
    uint32_t local = 0;
    int32_t offset = 0;
    // The first date that is present, converts and gets an answer from the callback decides, with
    // the start tried before the due date and the end. The text of the tree is read because the
    // item has not been converted yet: conversion needs this offset.
    for (uint16_t id : {VCAL_P_DTSTART, VCAL_P_DUE, VCAL_P_DTEND}) {
      if (vCal_GetOriginalDateString(const_cast<VEventNode*>(item), kind, id,
                                     token, sizeof(token), &found) == 0 &&
          found && vCal_ConvertDateStrToMinute(token, &local, nullptr, nullptr) == 0 &&
          d.localOffset(d.context, local, &offset) == 0)
        return vCal_ChooseOffset(offset, nullptr);
    }
  }
  // Reached when there is no callback or none of the dates gave an answer. A null pointer tells
  // vCal_ChooseOffset that no zone was supplied, which differs from a supplied zone of 0.
  int32_t fallback = d.zoneOffset != nullptr ? *d.zoneOffset : 0;
  return vCal_ChooseOffset(0, d.zoneOffset != nullptr ? &fallback : nullptr);
}

// Handles the events or the to-dos of one calendar. A non-zero return ends the whole import; the
// code of an item that was merely skipped goes into the driver instead.
uint32_t Items(Driver* d, ParseTreeHandle* tree, VEventNode* item, bool todo,
               const char* daylight, int32_t calendar, bool calendarUsable) {
  uint16_t kind = todo ? VCAL_ITEM_TODO : VCAL_ITEM_EVENT;
  for (; item != nullptr; item = item->next) {
    if (!item->usable) continue;
    // Zeroed before the conversion because the record is released on each path below, including
    // those where the conversion failed.
    PropertyParam param{};
    int32_t offset = EntryOffset(*d, calendar, calendarUsable, item, kind);
    uint32_t code = ChangeFormatPTreeToOmbrel(item, kind, &param, daylight, offset);
    // The range check settles the matter for events only. A to-do that converted is created
    // whatever the check says.
    bool keep = code == 0 && vCal_IsItemInRange(
                                 &param, todo ? nullptr : &tree->eventsKept, kind);
    std::string reason;
    if (code != 0) {
      const char* why = ConversionReason(code);
      char text[64];
      snprintf(text, sizeof(text), "it could not be read (code 0x%X)", code);
      reason = why != nullptr ? why : text;
    } else if (!keep && !todo) {
      reason = "it ends before it starts";
    }
    if (keep || (code == 0 && todo)) {
      // Comparing the counter before and after shows whether a call that returned 0 made anything.
      uint32_t made = tEntriesMade;
      code = todo ? GetVTodoFromPTreeExt(&param, d->session, 0, d->owner, d->result)
                  : GetVEventFromPTreeExt(&param, d->session, 0, d->owner,
                                          d->result);
      if (code != 0) {
        char text[80];
        snprintf(text, sizeof(text), "the agenda could not store it (code 0x%X)",
                 code);
        reason = text;
      } else if (tEntriesMade == made) {
        reason = "every date of it is excluded";
      } else {
        ++d->created;
      }
      // Progress moves for items that went through without an error. With four such items the step
      // is 17.5 and the reports are 47, 65, 82 and 98, the last one capped.
      if (code == 0 && d->progress != nullptr) {
        code = d->progress(0, 3, 2, static_cast<uint32_t>(d->current));
        // A non-zero answer from the callback stops the import. This return leaves before the
        // common release below, so the record is released here.
        if (code != 0) {
          vCal_ReleasePropertyParam(&param);
          return Fail(code, "vCal_AgendaFromParseTreeForXItemIdAddExt (progress)");
        }
        d->current += d->step;
        if (d->current > 98.0f) d->current = 98.0f;
      }
    }
    // Must come before the release, because the summary is taken from the record.
    uint32_t listed = reason.empty() ? 0
                                     : NotTaken(d, item, todo, &param, reason.c_str());
    vCal_ReleasePropertyParam(&param);
    if (listed != 0) return listed;
    if (code == VCAL_NO_MEMORY) return code;
    if (code != 0) {
      // One entry that cannot be made does not stop the others.
      Fail(code, todo ? "vCal_AgendaFromParseTreeForXItemIdAddExt: VTODO skipped"
                      : "vCal_AgendaFromParseTreeForXItemIdAddExt: VEVENT skipped");
      // Only the first code is kept; Import returns it once all items have been tried.
      if (d->skipped == 0) d->skipped = code;
    }
  }
  return 0;
}

// Hands the list (the reader's and the import's, in the order of the text)
// and the count to the result; the import's code stays the answer unless
// the list cannot be made.
uint32_t Finish(ParseTreeHandle* tree, Driver* d, uint32_t code) {
  // Runs at the end of an import that got past its argument checks, also when an item stopped it
  // early.
  uint32_t listed = 0;
  if (d->result != nullptr) {
    d->result->created = d->created;
    listed = vCal_MergeNotTaken(&d->result->notTaken, tree->notTaken);
    if (listed == 0) listed = vCal_MergeNotTaken(&d->result->notTaken, d->notTaken);
  }
  // The import's own refusals are logged even without a result. The driver's list is walked after
  // the merge, so the merge must leave its nodes intact.
  for (const vCalNotTaken* n = d->notTaken; n != nullptr; n = n->next) {
    char text[300];
    snprintf(text, sizeof(text),
             "vCal_AgendaFromParseTreeForXItemIdAddExt: line %u not taken: %s",
             n->line, n->reason);
    WriteErrLog(2, 0, text);
  }
  vCal_FreeNotTaken(&d->notTaken);
  return code != 0 ? code : listed;
}

// Checks the arguments, prepares the result, then goes through the calendars in tree order. Zone
// data lives outside the loop so that one calendar can inherit it from the one before.
uint32_t Import(ParseTreeHandle* tree, Driver* d, const char* version) {
  if (tree == nullptr)
    return Fail(VCAL_NO_HANDLE, "vCal_AgendaFromParseTreeForXItemIdAddExt (tree)");
  if (d->session == nullptr)
    return Fail(VCAL_NO_SESSION, "vCal_AgendaFromParseTreeForXItemIdAddExt (session)");
  if (version == nullptr || version[0] == '\0')
    return Fail(VCAL_BAD_VERSION_ARG,
                "vCal_AgendaFromParseTreeForXItemIdAddExt (version)");
  uint32_t total = static_cast<uint32_t>(tree->eventsKept) + tree->todosKept;
  // The test for zero avoids a division by zero. Reports begin above 30 and share 70 percent among
  // the kept items.
  if (d->progress != nullptr && total != 0) {
    d->step = 70.0f / static_cast<float>(total);
    d->current = d->step + 30.0f;
  }
  if (d->result != nullptr) {
    // A list left from an earlier import into the same result goes first.
    vCal_FreeNotTaken(&d->result->notTaken);
    d->result->created = 0;
  }
  // The comparison is exact, so "1.00" or "2.0" is refused as well.
  if (strcmp(version, "1.0") != 0) {
    // Nothing is imported; every item is listed.
    for (VCalendarNode* c = tree->firstCalendar; c != nullptr; c = c->next) {
      for (bool todo : {false, true}) {
        for (VEventNode* i = todo ? c->firstTodo : c->firstEvent; i != nullptr;
             i = i->next) {
          if (!i->usable) continue;
          // These items are not converted, so there is no record and the summary is read from the
          // tree.
          uint32_t code = NotTaken(d, i, todo, nullptr, "not a vCalendar 1.0 item");
          if (code != 0) return code;
        }
      }
    }
    return Finish(tree, d, 0);
  }
  if (d->result != nullptr) {
    // Both pointers are overwritten, not freed, so the caller must have taken over the lists of an
    // earlier import. The attendee list is left in place and is reused by Attendees.
    d->result->taskIds = nullptr;
    d->result->instances = nullptr;
  }
  char* daylight = nullptr;
  int32_t offset = 0;
  bool usable = false;
  uint32_t code = 0;
  // A calendar without properties keeps the zone of the one before it.
  for (VCalendarNode* c = tree->firstCalendar; c != nullptr && code == 0;
       c = c->next) {
    if (c->properties != nullptr) {
      int32_t zone = 0;
      code = GetDayLightTZ(c->properties, &daylight, &zone);
      if (code != 0) {
        Fail(code, "vCal_AgendaFromParseTreeForXItemIdAddExt: GetDayLightTZ");
        // Leaves the loop without returning, so the daylight text is still freed and the refusals
        // still reach the result.
        break;
      }
      offset = zone;
      // A zone for which vCal_ChooseOffset answers 0 counts as not usable, and EntryOffset then
      // looks for an offset entry by entry.
      usable = vCal_ChooseOffset(zone, nullptr) != 0;
    }
    code = Items(d, tree, c->firstEvent, false, daylight, offset, usable);
    if (code == 0) code = Items(d, tree, c->firstTodo, true, daylight, offset, usable);
  }
  free(daylight);
  // A code that stopped the import goes before the code of a skipped item.
  return Finish(tree, d, code != 0 ? code : d->skipped);
}

}  // namespace

uint32_t vCal_AgendaFromParseTreeForXItemIdAddExt(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    uint32_t ignored, const int16_t* zoneOffset, const char* version,
    vCalProgressNotify progress, uint32_t passOn, AgendaAddResult* result) {
  (void)ignored;
  (void)passOn;
  // This variant has one fixed zone offset for all entries and no callback for local time.
  Driver d{session, owner, zoneOffset, nullptr, nullptr, progress, result,
           0.0f, 0.0f, 0, nullptr, 0};
  return Import(tree, &d, version);
}

uint32_t vCal_AgendaFromParseTreeForXItemIdAddZone(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    vCalLocalOffset localOffset, void* context, const char* version,
    vCalProgressNotify progress, AgendaAddResult* result) {
  // The fixed offset stays null here; the callback and its context supply the offset per entry.
  Driver d{session, owner, nullptr, localOffset, context, progress, result,
           0.0f, 0.0f, 0, nullptr, 0};
  return Import(tree, &d, version);
}

uint32_t vCal_AgendaFromParseTreeForXItemIdAdd(
    ParseTreeHandle* tree, BA_PTR session, VELAPI_xItemId owner,
    uint32_t ignored, const int16_t* zoneOffset, const char* version,
    vCalProgressNotify progress, uint32_t passOn) {
  (void)ignored;
  (void)passOn;
  // Without a result the caller learns only the code; refused items show up in the error log
  // alone.
  Driver d{session, owner, zoneOffset, nullptr, nullptr, progress, nullptr,
           0.0f, 0.0f, 0, nullptr, 0};
  return Import(tree, &d, version);
}

// --- Creation from an already filled record ---------------------------------

uint32_t vCal_PopulateEventRecord(PropertyParam* param, VELAPI_Event* event,
                                  BK_LIST* attendees, VELAPI_xItemId owner,
                                  char* location, char** comment,
                                  AgendaAddResult* result) {
  uint32_t code = 0;
  // With a result, *attendees is borrowed from it and must not be destroyed by the caller. Without
  // one, the new list belongs to the caller. The event is not reset here, so the caller does that
  // first.
  if (result != nullptr) {
    code = Attendees(result, owner);
    *attendees = result->attendees;
  } else {
    code = ItemListCreate(attendees);
    if (code == 0) code = BK_ListAddTo(*attendees, &owner, nullptr);
  }
  if (code != 0) return Fail(code, "vCal_PopulateEventRecord: (ItemListCreate)");
  vCal_FillImportEvent(param, event, location);
  return GetAllEventComment(param, comment);
}

uint32_t vCal_PopulateTaskRecord(PropertyParam* param, char** comment,
                                 VELAPI_Task* task) {
  // The start already in the record is put back after the fill, because the callers set the start
  // themselves from DtStart or from a date list.
  uint32_t start = task->must_start_time;
  vCal_FillImportTask(param, task);
  task->must_start_time = start;
  uint32_t code = GetAllTodoComment(param, comment);
  const VCalCreateExtra* extra =
      static_cast<const VCalCreateExtra*>(param->CreateExtra);
  // The extras come last so that an explicit percentage or due reminder overrides what the fill
  // took from the item. Both the slot and the pointer must be set.
  if (code == 0 && param->Present.slot[VCAL_S_EXTRA] && extra != nullptr) {
    if (extra->percentGiven) task->status = extra->percent;
    if (extra->dueReminderGiven) {
      task->due_reminder.flags = 3;
      task->due_reminder.value = extra->dueReminderLead;
    }
  }
  return code;
}

uint32_t vCal_CreateSimpleEventFromPParam(PropertyParam* param, BA_PTR session,
                                          VELAPI_xItemId owner,
                                          AgendaAddResult* result) {
  return GetSimpleEventFromPTreeExt(param, session, owner, result);
}

uint32_t vCal_CreateRecurEventFromPParam(PropertyParam* param, BA_PTR session,
                                         VELAPI_xItemId owner,
                                         AgendaAddResult* result) {
  const VCalCreateExtra* extra =
      static_cast<const VCalCreateExtra*>(param->CreateExtra);
  if (param->Present.slot[VCAL_S_EXTRA] && extra != nullptr &&
      extra->eventTimesGiven) {
    // Times announced but missing are an error; the function does not fall back to the rules.
    if (extra->eventTimes == nullptr)
      return Fail(VCAL_NO_EXTRAS, "vCal_CreateRecurEventFromPParam (extras)");
    // The list belongs to the extras. CreateEvent only reads it, and it is not destroyed here.
    return CreateEvent(param, session, owner, result, extra->eventTimes, true);
  }
  return GetRecurEventFromPTreeExt(param, session, owner, result);
}

uint32_t vCal_CreateVEventFromPParam(PropertyParam* param, BA_PTR session,
                                     VELAPI_xItemId owner,
                                     AgendaAddResult* result) {
  if (param->Present.slot[VCAL_S_RDATE] || param->Present.slot[VCAL_S_RRULE])
    return vCal_CreateRecurEventFromPParam(param, session, owner, result);
  return vCal_CreateSimpleEventFromPParam(param, session, owner, result);
}

uint32_t vCal_CreateSimpleTodoFromPParam(PropertyParam* param, BA_PTR session,
                                         AgendaAddResult* result) {
  VELAPI_Task task;
  uint32_t code = TaskSetNull(session, 0, &task);
  if (code != 0) return Fail(code, "vCal_CreateSimpleTodoFromPParam: (TaskSetNull)");
  if (task.owner.number == 0 && task.owner.node == 0)
    SessionItemIdGet(session, &task.owner);
  char* comment = nullptr;
  code = vCal_PopulateTaskRecord(param, &comment, &task);
  if (code == 0) {
    // vCal_PopulateTaskRecord left the start of the reset record in place, so it is set here when
    // the item has one.
    if (param->Present.slot[VCAL_S_DTSTART]) task.must_start_time = param->DtStart;
    code = CreateTask(session, &task, comment, result);
  }
  free(comment);
  return code;
}

uint32_t vCal_CreateVTodoFromPParam(PropertyParam* param, BA_PTR session,
                                    AgendaAddResult* result) {
  if (param->Present.slot[VCAL_S_RDATE] || param->Present.slot[VCAL_S_RRULE]) {
    if (result == nullptr)
      return Fail(VCAL_NULL_ARG, "vCal_CreateVTodoFromPParam (result)");
    return GetRecurTodoFromPTreeExt(param, session, result);
  }
  return vCal_CreateSimpleTodoFromPParam(param, session, result);
}

// Makes one task per entry of a supplied date list instead of expanding rules. The list stays with
// the extras and is not destroyed.
uint32_t vCal_CreateRecurTodoFromPParam_OnEnddate(PropertyParam* param,
                                                  BA_PTR session,
                                                  AgendaAddResult* result) {
  const VCalCreateExtra* extra =
      static_cast<const VCalCreateExtra*>(param->CreateExtra);
  if (!param->Present.slot[VCAL_S_EXTRA] || extra == nullptr ||
      !extra->taskDatesGiven || extra->taskDates == nullptr)
    return Fail(VCAL_NO_EXTRAS, "vCal_CreateRecurTodoFromPParam_OnEnddate (extras)");
  VELAPI_Task task;
  uint32_t code = TaskSetNull(session, 0, &task);
  if (code != 0)
    return Fail(code, "vCal_CreateRecurTodoFromPParam_OnEnddate: (TaskSetNull)");
  if (task.owner.number == 0 && task.owner.node == 0)
    SessionItemIdGet(session, &task.owner);
  char* comment = nullptr;
  code = vCal_PopulateTaskRecord(param, &comment, &task);
  uint32_t size = 0;
  if (code == 0) code = BK_ListGetIdSize(extra->taskDates, &size);
  // The loop reads eight bytes of each key, so a shorter key is refused.
  if (code == 0 && size < 8) code = VCAL_NO_EXTRAS;
  uint8_t key[64];
  // A key larger than the buffer would not fit, so the list is not read and no task is made.
  uint32_t c = code == 0 && size <= sizeof(key)
                   ? BK_ListGetFirst(extra->taskDates, key, nullptr)
                   : 1;
  for (bool first = true; c == 0 && code == 0;
       c = BK_ListGetNext(extra->taskDates, key, nullptr), first = false) {
    uint32_t due = 0, lead = 0;
    // The key holds the due minute in its first four bytes and the lead in the next four. memcpy
    // is used because a byte array has no guaranteed alignment for a 32-bit read.
    memcpy(&due, key, 4);
    memcpy(&lead, key + 4, 4);
    task.due_time = due;
    // The start is counted back from the due time: due 10000 with lead 600 starts at 9400. A lead
    // of 0 means no start time.
    task.must_start_time = lead != 0 ? due - lead : 0;
    // Completion and status belong to the first task only, while due time and start are set anew
    // for each one.
    if (!first) {
      task.completion_time = 0;
      task.status = 0;
    }
    code = CreateTask(session, &task, comment, result);
  }
  free(comment);
  return code;
}
