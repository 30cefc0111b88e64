// Texts of the reconciliation descriptions.
#include "data/KDR_ReconcileText.h"

#include <cstring>
#include <string>

#include "data/KDR_MessageText.h"

// The units must run from largest to smallest, because each one is a multiple of the next and the
// first that divides wins. 20160 minutes fail at 483840 and 40320 but give 2 with message 21220 at
// 10080; 90 fits no unit and stays 90 with 21217. A lead of 0 is divisible by the first unit and
// gives 0 with 21222.
void KDR_ReminderLead(uint32_t minutes, uint32_t& count, uint16_t& unitMessage) {
  static const struct {
    uint32_t minutes;
    uint16_t message;
  } kUnits[] = {{483840, 21222}, {40320, 21221}, {10080, 21220}, {1440, 21219}, {60, 21218}};
  for (const auto& unit : kUnits) {
    if (minutes % unit.minutes == 0) {
      count = minutes / unit.minutes;
      unitMessage = unit.message;
      return;
    }
  }
  count = minutes;
  unitMessage = 21217;
}

KDR_String KDR_ReminderLine(uint16_t headingMessage, uint32_t type, uint32_t lead) {
  KDR_String line;
  line.LoadString(headingMessage);
  line += "\n\t";
  // The type is compared as a whole value, not bit by bit: 1 and 3 share a message, 8 has its own,
  // and any other value takes 22824.
  uint16_t typeMessage = (type == 1 || type == 3) ? 22822 : type == 8 ? 22823 : 22824;
  uint32_t count = 0;
  uint16_t unitMessage = 0;
  KDR_ReminderLead(lead, count, unitMessage);
  KDR_String typeText, unitText, text;
  typeText.LoadString(typeMessage);
  unitText.LoadString(unitMessage);
  text.FormatMessage(22821, typeText.GetBuffer(), static_cast<int>(count), unitText.GetBuffer());
  line += text;
  return line;
}

uint16_t KDR_EventReminderHeading(uint16_t eventClass) {
  switch (eventClass) {
    case 1:
    case 2: return 22357;
    case 3: return 22358;
    case 4: return 22356;
    default: return 22355;
  }
}

char KDR_TaskPriorityChar(uint32_t priority) {
  // Values from 36 up become 0 before the conversion, so the result is always one character: 9
  // gives '9', 10 gives 'A', 35 gives 'Z'.
  uint32_t value = priority < 36 ? priority : 0;
  return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

uint16_t KDR_EventPriorityName(uint32_t priority) {
  // 0 to 4 map onto 20120 to 20124; anything higher shares 20122 with priority 2.
  return priority <= 4 ? static_cast<uint16_t>(20120 + priority) : 20122;
}

uint16_t KDR_EventSecurityName(uint32_t level) {
  static const uint16_t kNames[4] = {20127, 20126, 20125, 20128};
  return level < 4 ? kNames[level] : 20125;
}

uint16_t KDR_TaskSecurityName(uint32_t level) {
  // Levels 1 and 3 are swapped against the event table: level 1 is 20128 here but 20126 there. The
  // two functions are therefore not interchangeable.
  static const uint16_t kNames[4] = {20127, 20128, 20125, 20126};
  return level < 4 ? kNames[level] : 20125;
}

uint16_t KDR_ReplyName(uint8_t replied, uint8_t accepted) {
  // The accepted flag counts only once there is a reply.
  if (replied == 0) return 22350;
  return accepted == 0 ? 22351 : 22349;
}

uint16_t KDR_EventIcon(uint16_t eventClass) {
  switch (eventClass) {
    case 1:
    case 2: return 1082;
    case 3: return 1083;
    case 4: return 1081;
    default: return 1080;
  }
}

namespace {
// " - " for a time of 0, else the local date and time.
KDR_String TimeOrDash(uint32_t utc, const KDR_LocalTimeText& when) {
  return utc == 0 ? KDR_String(" - ") : when(utc);
}
}  // namespace

KDR_String KDR_TaskCompletionText(const VELAPI_Task& task, const KDR_LocalTimeText& when) {
  // Only exactly 100 takes the completion-time branch; every other status is printed as a number.
  if (task.status == 100) {
    if (task.completion_time == 0) return KDR_String(" - ");
    KDR_String text = KDR_MessageText(21123);
    text += ": ";
    text += when(task.completion_time);
    return text;
  }
  KDR_String text(std::to_string(static_cast<unsigned>(task.status)).c_str());
  text += KDR_MessageText(21407);
  return text;
}

KDR_String KDR_TaskDescription(const VELAPI_Task& task, const KDR_String& comment,
                               const KDR_LocalTimeText& when) {
  char title[TASK_TITLE_SIZE];
  // The fixed field is copied whole and its last byte forced to zero, so the text ends even if the
  // field has no terminator; a title that fills the field loses its last character.
  std::memcpy(title, task.title, sizeof(title));
  title[sizeof(title) - 1] = 0;
  KDR_String text(title);
  text += "\n";
  text += KDR_MessageText(22381);
  text += ", ";
  text += TimeOrDash(task.must_start_time, when);
  text += "\n";
  text += KDR_MessageText(22382);
  text += ", ";
  text += TimeOrDash(task.due_time, when);
  text += "\n";
  text += KDR_TaskCompletionText(task, when);
  text += "\n";
  text += KDR_MessageText(21097);
  text += ": ";
  const char priority[2] = {KDR_TaskPriorityChar(task.priority), 0};
  text += priority;
  text += ", ";
  text += KDR_MessageText(22338);
  text += ": ";
  text += KDR_MessageText(KDR_TaskSecurityName(task.security_level));
  text += "\n";
  char attachment[sizeof(task.attachment.name)];
  std::memcpy(attachment, task.attachment.name, sizeof(attachment));
  attachment[sizeof(attachment) - 1] = 0;
  // Without an attachment name the whole line is left out, heading included.
  if (attachment[0] != 0) {
    text += KDR_MessageText(22820);
    text += attachment;
    text += "\n";
  }
  // The flags do double duty: non-zero means the reminder exists, and the same value chooses the
  // type message in KDR_ReminderLine.
  if (task.start_reminder.flags != 0) {
    text += KDR_ReminderLine(22359, task.start_reminder.flags, task.start_reminder.value);
    text += "\n";
  }
  if (task.due_reminder.flags != 0) {
    text += KDR_ReminderLine(22360, task.due_reminder.flags, task.due_reminder.value);
    text += "\n";
  }
  if (!comment.IsEmpty()) {
    text += comment;
    text += "\n";
  }
  return text;
}
