// Agenda records into flat item records: the parts that need nothing but
// the records themselves.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_entry.h"
#include "lib/vobject/vcal_text.h"

namespace {

// A record's text field, read only within the field.
std::string Field(const char* field, size_t size) {
  // A field filled to its last byte has no terminator, so the length is bounded by the field size.
  return std::string(field, strnlen(field, size));
}

// Replaces an owned string. The field must be null or point to malloc'd memory. The old text is
// freed only after the new copy exists, so on a failure the field keeps what it had. The limit
// does not count the terminator, and name serves only the log.
uint32_t Set(char** field, const std::string& text, const char* name) {
  if (text.size() > VCAL_TEXT_MAX) {
    WriteErrLog(2, VCAL_TOO_LONG, name);
    return VCAL_TOO_LONG;
  }
  char* out = static_cast<char*>(malloc(text.size() + 1));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, name);
    return VCAL_NO_MEMORY;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  free(*field);
  *field = out;
  return 0;
}

}  // namespace

uint32_t vCal_allocCopy2ndStrInFirst(char** field, const char* text) {
  if (field == nullptr || text == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_allocCopy2ndStrInFirst (args)");
    return VCAL_NULL_ARG;
  }
  return Set(field, text, "vCal_allocCopy2ndStrInFirst (malloc)");
}

// Each piece is followed by VCAL_PIECE_END, the last one too, so pieces can be told apart when the
// field is read back. A null field starts as an empty text. The whole text is rebuilt each time,
// so the length limit applies to the sum of the pieces.
uint32_t vCal_AppendString(char** field, const char* text) {
  if (field == nullptr || text == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_AppendString (args)");
    return VCAL_NULL_ARG;
  }
  std::string s = *field != nullptr ? *field : "";
  s += text;
  s += VCAL_PIECE_END;
  return Set(field, s, "vCal_AppendString (malloc)");
}

uint32_t vCal_AppendResourceString(char** field, const char* text) {
  if (field == nullptr || text == nullptr) {
    WriteErrLog(2, VCAL_NULL_ARG, "vCal_AppendResourceString (args)");
    return VCAL_NULL_ARG;
  }
  std::string s = *field != nullptr ? *field : "";
  // The separator goes only between names, unlike the end mark of vCal_AppendString: two calls
  // with A and B leave A;B.
  if (!s.empty()) s += ';';
  s += text;
  return Set(field, s, "vCal_AppendResourceString (malloc)");
}

uint32_t PutAttendeeData(char** attendees, const VELAPI_Item* item,
                         const char* role, const char* status) {
  // The name block holds the surname (41 bytes), then the given name (17).
  std::string surname = Field(item->x400_name, 41);
  std::string given = Field(item->x400_name + 41, 17);
  char piece[200];
  // The given name goes before the surname, as in ;ROLE=OWNER;STATUS=SENT:Given Surname. With the
  // roles and states that vCal_FillAttendee passes, the longest piece is 92 characters, well
  // within the buffer.
  snprintf(piece, sizeof(piece), ";ROLE=%s;STATUS=%s:%s %s", role, status,
           given.c_str(), surname.c_str());
  uint32_t code = vCal_AppendString(attendees, piece);
  if (code != 0) WriteErrLog(2, code, "PutAttendeeData (vCal_AppendString)");
  return code;
}

// Presence marks are gathered in a local block and stored in the record only at the end. When a
// copy fails midway the marks are not stored, while the strings already set still belong to the
// record and have to be released with it.
uint32_t vCal_PutTaskDataIntoPropertyParam(PropertyParam* param,
                                           const VELAPI_Task* task,
                                           const char* attachment) {
  if (param == nullptr || task == nullptr) {
    WriteErrLog(2, VCAL_NO_PARAM, "vCal_PutTaskDataIntoPropertyParam (property)");
    return VCAL_NO_PARAM;
  }
  vCal_ClearPropertyParam(param);
  param->ItemType = VCAL_ITEM_TODO;
  PresenceBlock present{};
  uint8_t* slot = present.slot;
  // The reminder value is a number of minutes before the start: a start of 10000 with a value of
  // 30 sets both alarms to 9970. A zero value means no alarm here.
  if (task->start_reminder.flags != 0 && task->start_reminder.value != 0) {
    param->AAlarm.runTime = task->must_start_time - task->start_reminder.value;
    param->DAlarm.runTime = param->AAlarm.runTime;
    slot[VCAL_S_AALARM] = slot[VCAL_S_DALARM] = 1;
  }
  if (task->must_start_time != 0) {
    param->DtStart = task->must_start_time;
    slot[VCAL_S_DTSTART] = 1;
  }
  if (task->due_time != 0) {
    param->Due = task->due_time;
    slot[VCAL_S_DUE] = 1;
  }
  uint32_t code = 0;
  if (attachment != nullptr) {
    code = vCal_allocCopy2ndStrInFirst(&param->Attach, attachment);
    if (code != 0) {
      WriteErrLog(2, code,
                  "vCal_PutTaskDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 1");
      return code;
    }
    slot[VCAL_S_ATTACH] = 1;
  }
  if (task->priority != 0) {
    param->Priority = task->priority;
    slot[VCAL_S_PRIORITY] = 1;
  }
  // The completion time is looked at only for a task with status 'd'; for others neither the
  // status nor the time is marked.
  if (task->status == 'd') {
    snprintf(param->Status, sizeof(param->Status), "COMPLETED");
    slot[VCAL_S_STATUS] = 1;
    if (task->completion_time != 0) {
      param->Completed = task->completion_time;
      slot[VCAL_S_COMPLETED] = 1;
    }
  }
  std::string title = Field(task->title, sizeof(task->title));
  if (!title.empty()) {
    code = Set(&param->Summary, title,
               "vCal_PutTaskDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 2");
    if (code != 0) return code;
    slot[VCAL_S_SUMMARY] = 1;
  }
  if (task->security_level != 0) {
    param->Class = task->security_level;
    slot[VCAL_S_CLASS] = 1;
  }
  char uid[80];
  // Owner number, owner node and task number together form the id, for example 12-3-45. Three
  // 32-bit numbers and two dashes need at most 32 characters.
  snprintf(uid, sizeof(uid), "%u-%u-%u", static_cast<unsigned>(task->owner.number),
           static_cast<unsigned>(task->owner.node),
           static_cast<unsigned>(task->xTaskId.number));
  code = Set(&param->Uid, uid, "vCal_PutTaskDataIntoPropertyParam (malloc)");
  if (code != 0) return code;
  slot[VCAL_S_UID] = 1;
  param->Present = present;
  return 0;
}

// Describes one occurrence, not the whole series: times and location come from the instance, while
// category, priority and security level come from the event. As with tasks, the presence marks are
// stored last, and strings set before a failure stay in the record.
uint32_t vCal_FillEventData(PropertyParam* param, const VELAPI_Event* event,
                            const VELAPI_EventInstance* instance,
                            const char* attachment, const char* comment,
                            const VELAPI_xItemId* signedOn) {
  if (param == nullptr || event == nullptr || instance == nullptr) {
    WriteErrLog(2, VCAL_NO_PARAM, "PutEventDataIntoPropertyParam (property)");
    return VCAL_NO_PARAM;
  }
  vCal_ClearPropertyParam(param);
  param->ItemType = VCAL_ITEM_EVENT;
  PresenceBlock present{};
  uint8_t* slot = present.slot;
  param->DtStart = instance->start;
  // The end is derived from the length: a start of 1440 with a duration of 60 gives 1500.
  param->DtEnd = instance->start + instance->duration;
  param->Category = event->event_class;
  slot[VCAL_S_DTSTART] = slot[VCAL_S_DTEND] = slot[VCAL_S_CATEGORIES] = 1;
  uint32_t code = 0;
  if (attachment != nullptr) {
    code = Set(&param->Attach, attachment,
               "PutEventDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 1");
    if (code != 0) return code;
    slot[VCAL_S_ATTACH] = 1;
  }
  // Moved up by one, so a stored 0 becomes 1 and the property is marked for every event. The
  // task's priority is copied unshifted, with 0 meaning none.
  param->Priority = static_cast<uint32_t>(event->priority) + 1;
  slot[VCAL_S_PRIORITY] = 1;
  if (instance->status_flags & EVINST_TENTATIVE) {
    snprintf(param->Status, sizeof(param->Status), "TENTATIVE");
    slot[VCAL_S_STATUS] = 1;
  }
  std::string location = Field(instance->location, sizeof(instance->location));
  if (!location.empty()) {
    code = Set(&param->Location, location,
               "PutEventDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 2");
    if (code != 0) return code;
    slot[VCAL_S_LOCATION] = 1;
  }
  std::string own = Field(instance->title, sizeof(instance->title));
  // A title set on the occurrence wins over the event's; when both are empty no summary is marked.
  std::string title = own.empty() ? Field(event->title, sizeof(event->title)) : own;
  if (!title.empty()) {
    code = Set(&param->Summary, title,
               own.empty()
                   ? "PutEventDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 4"
                   : "PutEventDataIntoPropertyParam: (vCal_allocCopy2ndStrInFirst) 3");
    if (code != 0) return code;
    slot[VCAL_S_SUMMARY] = 1;
  }
  if (event->security_level != 0) {
    param->Class = event->security_level;
    slot[VCAL_S_CLASS] = 1;
  }
  if (comment != nullptr) {
    code = Set(&param->Description, comment,
               "PutEventDataIntoPropertyParam: (vCal_GetEventComment)");
    if (code != 0) return code;
    slot[VCAL_S_DESCRIPTION] = 1;
  }
  char uid[80];
  // The instance number keeps occurrences of one event apart. Without a signed-on user the first
  // two numbers are 0, as in 0-0-45-2.
  snprintf(uid, sizeof(uid), "%u-%u-%u-%u",
           static_cast<unsigned>(signedOn != nullptr ? signedOn->number : 0),
           static_cast<unsigned>(signedOn != nullptr ? signedOn->node : 0),
           static_cast<unsigned>(instance->xInstanceId.xEventId.number),
           static_cast<unsigned>(instance->xInstanceId.instance));
  code = Set(&param->Uid, uid, "PutEventDataIntoPropertyParam: (malloc)");
  if (code != 0) return code;
  slot[VCAL_S_UID] = 1;
  param->Present = present;
  return 0;
}

// Must run after vCal_FillEventData, which clears the record and supplies the start time and its
// presence mark. Without that mark, or with reminder flags of 0, nothing changes. A value of 0
// puts the alarm at the start itself.
void vCal_FillReminder(PropertyParam* param,
                       const VELAPI_EventAttendance* attendance) {
  if (attendance->reminder.flags == 0 || !param->Present.slot[VCAL_S_DTSTART])
    return;
  param->AAlarm.runTime = param->DtStart - attendance->reminder.value;
  // The struct copy below overwrites this pointer, so the text it owns has to be freed first.
  free(param->DAlarm.text);
  param->DAlarm = param->AAlarm;
  // The copy also took over AAlarm's text pointer. Clearing it leaves that text with one owner;
  // otherwise both alarms would point to the same memory and it could be freed twice.
  param->DAlarm.text = nullptr;
  param->Present.slot[VCAL_S_AALARM] = param->Present.slot[VCAL_S_DALARM] = 1;
}

// Called once for each participant, it adds to what earlier calls left in the record. Resources go
// by name into their own list, without role or status; others become attendee pieces.
uint32_t vCal_FillAttendee(PropertyParam* param, const VELAPI_Event* event,
                           const VELAPI_EventAttendance* attendance,
                           const VELAPI_Item* item) {
  if (item->item_class == ITEM_CLASS_RESOURCE) {
    // At most 33 bytes are read, so a name that fills its field needs no terminator.
    std::string name(item->texts + 237, strnlen(item->texts + 237, 33));
    uint32_t code = vCal_AppendResourceString(&param->Resources, name.c_str());
    if (code != 0) {
      WriteErrLog(2, code, "PutAttendeeIntoPropertyParam: (vCal_AppendStringResource)");
      return code;
    }
    param->Present.slot[VCAL_S_RESOURCES] = 1;
    return 0;
  }
  const VELAPI_xItemId& who = attendance->xEvInstAttId.xItemId;
  auto same = [](const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
    // Both parts have to match, since the number alone does not identify an item across nodes.
    return a.number == b.number && a.node == b.node;
  };
  const char* role = "ATTENDEE";
  // The owner is tested first, so somebody who both owns and created the event is listed as OWNER;
  // a creator who is not the owner becomes ORGANIZER.
  if (same(who, event->owner))
    role = "OWNER";
  else if (!same(event->creator, event->owner) && same(who, event->creator))
    role = "ORGANIZER";
  const char* status = "SENT";
  // The attending reply counts only once the confirmed one is set: without it the status stays
  // SENT, with it the answer is CONFIRMED or DECLINED.
  if (attendance->reply[EVATT_REPLY_CONFIRMED] != 0)
    status = attendance->reply[EVATT_REPLY_ATTENDING] != 0 ? "CONFIRMED"
                                                           : "DECLINED";
  param->Present.slot[VCAL_S_ATTENDEE] = 1;
  uint32_t code = PutAttendeeData(&param->Attendee, item, role, status);
  if (code != 0) WriteErrLog(2, code, "PutAttendeeIntoPropertyParam: (PutAttendeeData)");
  return code;
}
