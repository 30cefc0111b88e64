// vCalendar items into agenda records: titles, comments, pieces, reminders.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/velapi_ids.h"
#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_import_fill.h"
#include "lib/vobject/vcal_text.h"

// Moves the property values collected in a PropertyParam into event and task records, comment
// texts, reminder leads and instance keys. The Present.slot flags mostly decide which values
// count, and TitleSource supplies the title for events and tasks alike. The event and task fills
// also change the record they read: both cap Priority in it, and the event fill may free Location.
// vCal_FillImportEvent therefore has to run before GetAllEventComment if a short location is to
// stay out of the comment. The line-break converters stand apart: one pair rewrites malloc'd
// record texts, the other edits a raw property line in place.
void CopyLimitedText(char* target, const char* source, uint32_t size) {
  if (size == 0) return;
  size_t length = strlen(source);
  // With size 64, a source of 63 characters is taken whole, while one of 64 gives 59 characters
  // and the dots, 62 in all.
  size_t limit = length > size - 1 ? (size >= 5 ? size - 5 : 0) : size - 1;
  size_t n = 0;
  size_t i = 0;
  for (; i < limit && source[i] != '\0'; ++i)
    if (source[i] != '\r' && source[i] != '\n') target[n++] = source[i];
  // Length exceeds limit only when the source was cut. Below size 4 the dots and the NUL would not
  // fit, so the target stays empty.
  if (length > limit && size >= 4) {
    memcpy(target + n, "...", 3);
    n += 3;
  }
  target[n] = '\0';
}

void AddHolidayPrefix(char* title) {
  char out[VCAL_TITLE_SIZE];
  size_t length = strlen(title);
  // The prefix takes 10 characters: 10 + 53 + NUL fills the 64 bytes exactly, and the cut form
  // needs 10 + 49 + 3 + NUL = 63.
  if (length <= 53)
    snprintf(out, sizeof(out), "(Holiday) %s", title);
  else
    snprintf(out, sizeof(out), "(Holiday) %.49s...", title);
  // Built in a second buffer because snprintf must not read from the buffer it writes. The title
  // field must hold VCAL_TITLE_SIZE bytes.
  memcpy(title, out, strlen(out) + 1);
}

namespace {

struct Headings {
  const char* attendees;
  const char* location;
  const char* resources;
  const char* attachment;
  const char* related;
};

const Headings kEvent = {
    "The attendees of this event are:", "The event will held at location:",
    "The following resources are required for this event:",
    "The following is an attachment to this event:",
    "This event is related to:"};
const Headings kTask = {
    "The attendees of this task are:", "The task will held at location:",
    "The following resources are required for this task:",
    "The following is an attachment to this task:",
    "This task is related to:"};

uint32_t Comment(const PropertyParam* p, char** text, const Headings& h,
                 bool task) {
  const uint8_t* slot = p->Present.slot;
  // Without a summary the description already serves as the title, so it is repeated here only
  // when it exceeds the 63 characters an event title holds.
  bool describe = slot[VCAL_S_DESCRIPTION] && p->Description != nullptr &&
                  (slot[VCAL_S_SUMMARY] || strlen(p->Description) > 63);
  const char* blocks[5][2] = {{p->Attendee, h.attendees},
                              {p->Location, h.location},
                              {p->Resources, h.resources},
                              {p->Attach, h.attachment},
                              {p->RelatedTo, h.related}};
  std::string s;
  if (describe) {
    s += p->Description;
    s += '\n';
  }
  // Blocks depend on the pointers alone, not on the presence flags, so a Location set to null by
  // the event fill drops out here.
  for (auto& b : blocks) {
    if (b[0] == nullptr) continue;
    s += '\n';
    s += b[1];
    s += '\n';
    s += b[0];
    s += '\n';
  }
  if (s.empty()) return 0;
  // A text of 32,763 characters or more is cut to 32,763, and the dots bring it to the maximum of
  // 32,766.
  if (s.size() >= VCAL_COMMENT_MAX - 3) {
    s.resize(VCAL_COMMENT_MAX - 3);
    s += "...";
  }
  char* out = static_cast<char*>(malloc(s.size() + 1));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, task ? "GetAllTodoComment (malloc)"
                                        : "GetAllEventComment (malloc)");
    return VCAL_NO_MEMORY;
  }
  memcpy(out, s.c_str(), s.size() + 1);
  *text = out;
  return 0;
}

// Never returns null. The result is borrowed from the record or is the literal passed in, so it
// must not be freed.
const char* TitleSource(const PropertyParam* p, const char* untitled) {
  if (p->Present.slot[VCAL_S_SUMMARY] && p->Summary != nullptr) return p->Summary;
  if (p->Present.slot[VCAL_S_DESCRIPTION] && p->Description != nullptr)
    return p->Description;
  return untitled;
}

}  // namespace

uint32_t GetAllEventComment(const PropertyParam* param, char** text) {
  return Comment(param, text, kEvent, false);
}

uint32_t GetAllTodoComment(const PropertyParam* param, char** text) {
  return Comment(param, text, kTask, true);
}

void vCal_FillImportEvent(PropertyParam* param, VELAPI_Event* event,
                          char* location) {
  const uint8_t* slot = param->Present.slot;
  CopyLimitedText(event->title, TitleSource(param, "Untitled Imported Event"),
                  VCAL_TITLE_SIZE);
  // The title must already be filled, since the prefix is put before it in place. Without the
  // flag, Category is copied as it stands.
  if (slot[VCAL_S_CATEGORIES] && param->Category == EVENT_CLASS_HOLIDAY) {
    AddHolidayPrefix(event->title);
    event->event_class = EVENT_CLASS_DAY_EVENT;
  } else {
    event->event_class = param->Category;
  }
  if (slot[VCAL_S_CLASS]) event->security_level = param->Class;
  if (param->Priority > VCAL_EVENT_PRIORITY_MAX)
    param->Priority = VCAL_EVENT_PRIORITY_MAX;
  event->priority = static_cast<uint16_t>(param->Priority);
  location[0] = '\0';
  if (slot[VCAL_S_LOCATION] && param->Location != nullptr) {
    CopyLimitedText(location, param->Location, VCAL_LOCATION_SIZE);
    // A location of 32 or more characters was cut above, so it stays in the record and the comment
    // can give it in full.
    if (strlen(param->Location) < VCAL_LOCATION_SIZE) {
      free(param->Location);
      param->Location = nullptr;
    }
  }
}

void vCal_FillImportTask(PropertyParam* param, VELAPI_Task* task) {
  const uint8_t* slot = param->Present.slot;
  task->due_time = 0;
  task->start_reminder.value = 0;
  task->due_reminder.value = 0;
  if (slot[VCAL_S_AALARM] || slot[VCAL_S_DALARM]) {
    uint32_t alarm = param->AAlarm.runTime;
    // Picks the earlier alarm when both are present, otherwise the only one. An alarm at 970 with
    // a start at 1000 gives a lead of 30.
    if (!slot[VCAL_S_AALARM] ||
        (slot[VCAL_S_DALARM] && param->DAlarm.runTime <= alarm))
      alarm = param->DAlarm.runTime;
    task->start_reminder.flags = 3;
    // An alarm that is not before the start rings at the start.
    task->start_reminder.value =
        alarm < param->DtStart ? param->DtStart - alarm : 0;
  }
  if (slot[VCAL_S_CLASS]) task->security_level = param->Class;
  if (slot[VCAL_S_COMPLETED]) {
    task->completion_time = param->Completed;
    task->status = 100;
  }
  if (slot[VCAL_S_DUE])
    task->due_time = param->Due;
  else if (slot[VCAL_S_DTEND])
    task->due_time = param->DtEnd;
  if (slot[VCAL_S_DTSTART]) task->must_start_time = param->DtStart;
  if (slot[VCAL_S_PRIORITY]) {
    // Capped before the cast to 8 bits, where 300 would otherwise turn into 44.
    if (param->Priority > VCAL_TASK_PRIORITY_MAX)
      param->Priority = VCAL_TASK_PRIORITY_MAX;
    task->priority = static_cast<uint8_t>(param->Priority);
  }
  // Status must point to a string whenever its flag is set. This path marks the task complete
  // without giving it a completion time.
  if (slot[VCAL_S_STATUS] && strcmp(param->Status, "COMPLETED") == 0)
    task->status = 100;
  CopyLimitedText(task->title, TitleSource(param, "Untitled Imported Task"),
                  VCAL_TASK_TITLE_SIZE);
}

uint32_t vCal_EventReminderLead(const PropertyParam* param, bool* any) {
  const uint8_t* slot = param->Present.slot;
  uint32_t t = 0;
  *any = slot[VCAL_S_AALARM] || slot[VCAL_S_DALARM];
  if (slot[VCAL_S_AALARM]) t = param->AAlarm.runTime;
  // An audio alarm time of 0 counts as not set here and gives way to the display alarm.
  if (slot[VCAL_S_DALARM] && (t == 0 || param->DAlarm.runTime < t))
    t = param->DAlarm.runTime;
  // With no alarm t is still 0 and the result is DtStart itself, so callers must look at *any
  // first.
  return t < param->DtStart ? param->DtStart - t : 0;
}

void vCal_ApplyInstanceStatus(const PropertyParam* param,
                              VELAPI_EventInstance* instance) {
  if (!param->Present.slot[VCAL_S_STATUS]) return;
  if (strcmp(param->Status, "NEEDS ACTION") == 0) return;
  if (strcmp(param->Status, "TENTATIVE") == 0)
    instance->status_flags |= EVINST_TENTATIVE;
  else
    instance->status_flags = 0;
}

// The end must not lie before the start, or the unsigned difference wraps. From 1000 to 4000 the
// keys are 1000/1440, 2440/1440 and 3880/120; equal times give one key of length 0.
uint32_t vCal_AddEventPieces(BK_LIST times, uint32_t start, uint32_t end) {
  uint32_t remaining = end - start;
  for (;;) {
    VELAPI_TimeAndMisc key{start, remaining <= 1440 ? remaining : 1440, 0, 0};
    uint32_t code = BK_ListAddTo(times, &key, nullptr);
    // Pieces added before a list failure stay in the list.
    if (code != 0) return code;
    if (remaining <= 1440) return 0;
    remaining -= 1440;
    start += 1440;
  }
}

uint32_t vCal_ConvertFormattedLineBreak(char** text) {
  if (text == nullptr || *text == nullptr) return 0;
  const char* s = *text;
  std::string out;
  while (*s != '\0') {
    // The tests stop at the first mismatch, so a text ending inside the sequence is not read past
    // its NUL.
    if (s[0] == '=' && s[1] == '0' && vCal_Upper(s[2]) == 'D' && s[3] == '=' &&
        s[4] == '0' && vCal_Upper(s[5]) == 'A') {
      out += '\n';
      s += 6;
    } else {
      out += *s++;
    }
  }
  // The result is already held in out, so the old block can go first; if malloc then fails, *text
  // is null rather than dangling.
  free(*text);
  *text = static_cast<char*>(malloc(out.size() + 1));
  if (*text == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_ConvertFormattedLineBreak (malloc)");
    return VCAL_NO_MEMORY;
  }
  memcpy(*text, out.c_str(), out.size() + 1);
  return 0;
}

uint32_t vCal_ConvertAllFormattedLineBreak(PropertyParam* param) {
  char** texts[] = {&param->Attach,    &param->Attendee,  &param->Description,
                    &param->Location,  &param->RelatedTo, &param->Resources,
                    &param->Summary};
  for (char** t : texts) {
    if (*t == nullptr) continue;
    bool found = false;
    // Searches first so that texts without the sequence keep their block and cost no allocation.
    for (const char* s = *t; *s != '\0' && !found; ++s)
      found = s[0] == '=' && s[1] == '0' && vCal_Upper(s[2]) == 'D' &&
              s[3] == '=' && s[4] == '0' && vCal_Upper(s[5]) == 'A';
    if (!found) continue;
    uint32_t code = vCal_ConvertFormattedLineBreak(t);
    // Texts earlier in the table stay converted, later ones are left untouched.
    if (code != 0) return code;
  }
  return 0;
}

void ReplaceQPLineBreaks(char* line, uint32_t position) {
  char value[20];
  uint32_t n = 0;
  uint32_t p = position;
  // The 19 characters leave room for the 16 of QUOTED-PRINTABLE, and a longer word still fails the
  // comparison.
  while (n < 19 && line[p] != '\0' && line[p] != ';' && line[p] != ':' &&
         line[p] != ' ' && line[p] != '\t')
    value[n++] = vCal_Upper(line[p++]);
  value[n] = '\0';
  if (strcmp(value, "QUOTED-PRINTABLE") != 0) return;
  size_t length = strlen(line);
  for (size_t i = p; i + 7 <= length; ++i) {
    if (memcmp(line + i, "=0D=0A=", 7) == 0) {
      // Seven bytes replace seven, so the line keeps its length and nothing after the match moves.
      memcpy(line + i, "     \r\n", 7);
      i += 6;
    }
  }
}

void FindEncodingParam(char* line) {
  if (line == nullptr) return;
  char* s = line;
  while (*s != '\0' && *s != ';' && *s != ':') ++s;
  // Walks the parameters one by one and ends at the ':' before the value, so an ENCODING inside
  // the value is not seen.
  while (*s == ';') {
    ++s;
    char name[20];
    uint32_t n = 0;
    while (n < 19 && *s != '\0' && *s != '=' && *s != ':' && *s != ' ' &&
           *s != '\t' && *s != ';')
      name[n++] = vCal_Upper(*s++);
    name[n] = '\0';
    if (strcmp(name, "ENCODING") == 0 && *s == '=') {
      // Passes the index just after '=': in "NOTE;ENCODING=QUOTED-PRINTABLE:" that is 14. Only the
      // first ENCODING parameter is used.
      ReplaceQPLineBreaks(line, static_cast<uint32_t>(s + 1 - line));
      return;
    }
    while (*s != '\0' && *s != ';' && *s != ':') ++s;
  }
}
