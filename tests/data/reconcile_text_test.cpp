// Texts of the reconciliation descriptions.
#include <gtest/gtest.h>

#include <string>

#include "data/KDR_ReconcileText.h"

namespace {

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
  EXPECT_STREQ(KDR_ReminderLine(22359, 5, 60).GetBuffer(),
               "Your reminder to start work on Task:\n\t(Unknown type) for 1 hour(s)");
}

TEST(ReconcileText, PrioritiesLevelsAndRepliesHaveTheirNames) {
  const struct {
    uint32_t priority;
    char shown;
  } chars[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'}, {36, '0'}, {200, '0'}};
  for (const auto& c : chars) EXPECT_EQ(KDR_TaskPriorityChar(c.priority), c.shown) << c.priority;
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

}  // namespace
