// Texts of the reconciliation descriptions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/KDR_ReconcileText.h"

namespace {

// A lead time is shown in the largest unit that divides it without remainder. 90 minutes is no
// whole number of hours and stays "90 min(s)". A month counts as 28 days (40320 / 1440) and a year
// as 12 such months (483840), so 43200 minutes, being 30 days, fits neither week nor month and
// stays in days. Zero divides by every unit and therefore lands on the largest, the year.
TEST(ReconcileText, ReminderLeadTimesTakeTheLargestExactUnit) {
  struct Case {
    uint32_t minutes;
    uint32_t count;
    const char* unit;
  } cases[] = {
      {1440, 1, "day(s)"},     {60, 1, "hour(s)"},     {90, 90, "min(s)"},
      {40320, 1, "month(s)"},  {43200, 30, "day(s)"},  {10080, 1, "week(s)"},
      {483840, 1, "year(s)"},  {0, 0, "year(s)"},      {120, 2, "hour(s)"},
      {80640, 2, "month(s)"},
  };
  for (const Case& c : cases) {
    // Both outputs start at values no row expects, so a call that left them alone would fail.
    uint32_t count = 99;
    uint16_t unit = 0;
    KDR_ReminderLead(c.minutes, count, unit);
    KDR_String text;
    text.LoadString(unit);
    EXPECT_EQ(count, c.count) << c.minutes;
    EXPECT_STREQ(text.GetBuffer(), c.unit) << c.minutes;
  }
  EXPECT_STREQ(KDR_ReminderLine(KDR_EventReminderHeading(0), 1, 1440).GetBuffer(),
               "Your reminder for Meeting:\n\tPop-up window for 1 day(s)");
  EXPECT_STREQ(KDR_ReminderLine(KDR_EventReminderHeading(4), 8, 90).GetBuffer(),
               "Your reminder for Day Event:\n\tDisplay upcoming for 90 min(s)");
  // Type 5 has no name of its own, unlike 1 and 8 above. The line is still built, with "(Unknown
  // type)" in place of the name and the lead time after it.
  EXPECT_STREQ(KDR_ReminderLine(22359, 5, 60).GetBuffer(),
               "Your reminder to start work on Task:\n\t(Unknown type) for 1 hour(s)");
}

TEST(ReconcileText, PrioritiesLevelsAndRepliesHaveTheirNames) {
  // Priorities 0 to 9 show as digits and 10 to 35 as letters, so 35 is 'A' + 25 = 'Z'. From 36 on
  // the character falls back to '0', which then looks the same as priority 0.
  const struct {
    uint32_t priority;
    char shown;
  } chars[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {36, '0'}, {200, '0'}};
  for (const auto& c : chars) EXPECT_EQ(KDR_TaskPriorityChar(c.priority), c.shown) << c.priority;
  // The name functions return string ids, so the text is loaded here and copied into a std::string
  // that outlives the local KDR_String.
  auto name = [](uint16_t id) {
    KDR_String s;
    s.LoadString(id);
    return std::string(s.GetBuffer());
  };
  EXPECT_EQ(name(KDR_EventPriorityName(0)), "Highest");
  EXPECT_EQ(name(KDR_EventPriorityName(9)), "Normal");
  // Events and tasks number their access levels differently.
  EXPECT_EQ(name(KDR_EventSecurityName(1)), "Confidential");
  EXPECT_EQ(name(KDR_TaskSecurityName(1)), "Public");
  EXPECT_EQ(name(KDR_EventSecurityName(7)), "Personal");
  EXPECT_EQ(KDR_ReplyName(0, 1), 22350);
  EXPECT_EQ(KDR_ReplyName(1, 0), 22351);
  EXPECT_EQ(KDR_ReplyName(1, 1), 22349);
  EXPECT_EQ(KDR_EventReminderHeading(2), 22357);
  EXPECT_EQ(KDR_EventReminderHeading(3), 22358);
  EXPECT_EQ(KDR_EventReminderHeading(9), 22355);
}

// A fixed local-time text, so that the order of the parts is what is checked.
KDR_String When(uint32_t utc) { return KDR_String(("<" + std::to_string(utc) + ">").c_str()); }

VELAPI_Task Task(const char* title) {
  VELAPI_Task task;
  // Zeroing makes the times, reminder flags and attachment name empty, so a test sets just the
  // parts it wants shown. It also leaves an end byte behind a title that strncpy cuts.
  std::memset(&task, 0, sizeof(task));
  std::strncpy(task.title, title, sizeof(task.title) - 1);
  return task;
}

TEST(ReconcileText, EventAndTaskIconsFollowTheClass) {
  // Classes 1 and 2 share an icon, and a class outside 0 to 4, here 9, gets the icon of class 0.
  const struct {
    uint16_t eventClass;
    uint16_t icon;
  } cases[] = {{0, 1080}, {1, 1082}, {2, 1082}, {3, 1083}, {4, 1081}, {9, 1080}};
  for (const auto& c : cases) EXPECT_EQ(KDR_EventIcon(c.eventClass), c.icon) << c.eventClass;
  EXPECT_EQ(kKDR_TaskIcon, 1084);
}

TEST(ReconcileText, TaskCompletionParts) {
  // The status decides first: the completion time counts only at 100, where a zero time shows as "
  // - ". Below 100 the percentage is shown even when a time is set, as in the row with 0 and 5000.
  const struct {
    uint8_t status;
    uint32_t completed;
    const char* shown;
  } cases[] = {
      {100, 0, " - "},
      {100, 5000, "Completed: <5000>"},
      {0, 5000, "0% Completed"},
      {45, 0, "45% Completed"},
  };
  for (const auto& c : cases) {
    VELAPI_Task task = Task("t");
    task.status = c.status;
    task.completion_time = c.completed;
    EXPECT_STREQ(KDR_TaskCompletionText(task, When).GetBuffer(), c.shown) << int(c.status);
  }
}

TEST(ReconcileText, TaskDescriptionsListTheirPartsInOrder) {
  VELAPI_Task bare = Task("Report");
  bare.due_time = 700;
  bare.status = 30;
  bare.priority = 10;
  bare.security_level = 1;
  // The unset start time shows as " - ", but the missing attachment, reminders and note leave no
  // line at all.
  EXPECT_STREQ(KDR_TaskDescription(bare, KDR_String(), When).GetBuffer(),
               "Report\nStart Work,  - \nDue By, <700>\n30% Completed\n"
               "Priority: A, Access: Public\n");

  VELAPI_Task full = Task("Budget");
  full.must_start_time = 100;
  full.due_time = 200;
  full.status = 100;
  full.completion_time = 300;
  // Priority and access level are both out of the named range here, so the text shows their
  // fallbacks, "0" and "Personal".
  full.priority = 36;
  full.security_level = 9;
  std::strcpy(full.attachment.name, "plan.txt");
  full.start_reminder.flags = 1;
  full.start_reminder.value = 1440;
  full.due_reminder.flags = 8;
  full.due_reminder.value = 90;
  EXPECT_STREQ(KDR_TaskDescription(full, KDR_String("Check the totals"), When).GetBuffer(),
               "Budget\nStart Work, <100>\nDue By, <200>\nCompleted: <300>\n"
               "Priority: 0, Access: Personal\nAttached file:plan.txt\n"
               "Your reminder to start work on Task:\n\tPop-up window for 1 day(s)\n"
               "Your reminder for work due on Task:\n\tDisplay upcoming for 90 min(s)\n"
               "Check the totals\n");

  // A title that fills its field without an end byte is cut at the field.
  VELAPI_Task longTitle = Task("");
  std::memset(longTitle.title, 'x', sizeof(longTitle.title));
  std::string shown = KDR_TaskDescription(longTitle, KDR_String(), When).GetBuffer();
  // The title is the first line, so the position of the first line break is the length shown: one
  // less than the field, as its last byte is given up.
  EXPECT_EQ(shown.find('\n'), sizeof(longTitle.title) - 1);
}

}  // namespace
