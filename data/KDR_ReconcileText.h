// Texts of the reconciliation descriptions: reminder lines in the largest
// unit that divides the lead time, the task priority character and the
// names of priorities, access levels and replies.
#ifndef QV_DATA_KDR_RECONCILETEXT_H
#define QV_DATA_KDR_RECONCILETEXT_H

#include <cstdint>
#include <functional>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_task.h"

// The count and unit message of a lead time in minutes: years of 336
// days, months of 28 days, weeks, days, hours, else minutes.
void KDR_ReminderLead(uint32_t minutes, uint32_t& count, uint16_t& unitMessage);
// The heading, "\n\t", then "<type> for <count> <unit>".
KDR_String KDR_ReminderLine(uint16_t headingMessage, uint32_t type, uint32_t lead);
// The event reminder heading by event class.
uint16_t KDR_EventReminderHeading(uint16_t eventClass);
// One base-36 digit; 36 and above are shown as "0".
char KDR_TaskPriorityChar(uint32_t priority);
uint16_t KDR_EventPriorityName(uint32_t priority);
uint16_t KDR_EventSecurityName(uint32_t level);
uint16_t KDR_TaskSecurityName(uint32_t level);
uint16_t KDR_ReplyName(uint8_t replied, uint8_t accepted);

// The icon of an entry's description: events by class (normal and unknown
// classes 1080, day event 1081, holidays 1082, daily note 1083), tasks 1084.
uint16_t KDR_EventIcon(uint16_t eventClass);
constexpr uint16_t kKDR_TaskIcon = 1084;

// A UTC time in minutes as the user's local long date, ", " and local time.
using KDR_LocalTimeText = std::function<KDR_String(uint32_t utc)>;
// The completion part of a task: at 100 " - " without a completion time,
// else "Completed: <when>"; below 100 the percentage and "% Completed".
KDR_String KDR_TaskCompletionText(const VELAPI_Task& task, const KDR_LocalTimeText& when);
// The description of a task's copy: title, start, due, completion,
// priority and access lines, then the attachment, the start and due
// reminders and the comment, each only when present.
KDR_String KDR_TaskDescription(const VELAPI_Task& task, const KDR_String& comment,
                               const KDR_LocalTimeText& when);

#endif
