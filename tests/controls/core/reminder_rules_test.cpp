// The reminder rules: unit lists per type, shown counts, and the server's
// lead-time limit read from a real calserver's LIMITS section.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/core/KDR_ReminderCtrl.h"
#include "tests/data/data_fixture.h"
#include "tests/data/sample_data.h"

namespace {

// The report recorder, with the error boxes of the foundation services
// recorded as well.
class BoxRecorder : public ReportRecorder {
 public:
  // Adds to both lists at once, so the same index gives a box's text and its title.
  void ShowError(const KDR_String& message, uint16_t titleId) override {
    boxes.push_back(message.GetBuffer());
    titles.push_back(titleId);
  }
  std::vector<std::string> boxes;
  std::vector<uint16_t> titles;
};

TEST(ReminderRules, UnitListsFollowTheType) {
  // The fit columns hold what FitUnit gives for units 0, 1, 3 and -1. Type 8 has a list that
  // starts two messages later, at 4011, so its first unit is 2 and minutes or hours are raised to
  // 2. Without a unit the answer is 2 for each type here.
  struct Case {
    int32_t type;
    uint16_t first, last;
    int32_t firstUnit;
    int32_t fitMinutes, fitHours, fitWeeks, fitNone;
  } cases[] = {
      {0, 4009, 4014, 0, 0, 1, 3, 2},  {1, 4009, 4014, 0, 0, 1, 3, 2},
      {3, 4009, 4014, 0, 0, 1, 3, 2},  {8, 4011, 4014, 2, 2, 2, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    uint16_t first = 0, last = 0;
    KDR_ReminderCtrl::GetUnitMessages(c.type, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(KDR_ReminderCtrl::FirstUnit(c.type), c.firstUnit);
    EXPECT_EQ(KDR_ReminderCtrl::FitUnit(c.type, 0), c.fitMinutes);
    EXPECT_EQ(KDR_ReminderCtrl::FitUnit(c.type, 1), c.fitHours);
    EXPECT_EQ(KDR_ReminderCtrl::FitUnit(c.type, 3), c.fitWeeks);
    EXPECT_EQ(KDR_ReminderCtrl::FitUnit(c.type, -1), c.fitNone);
  }
  EXPECT_EQ(KDR_ReminderCtrl::ShownCount(999), 999u);
  // Counts above 999 are not cut to 999: 1000 is shown as 1.
  EXPECT_EQ(KDR_ReminderCtrl::ShownCount(1000), 1u);
  EXPECT_EQ(KDR_ReminderCtrl::ShownCount(0), 0u);
}

TEST(ReminderRules, LeadTimeAgainstALimitWithoutAServer) {
  BoxRecorder boxes;
  // With no database the limit is 5 days, which is 5 * 1440 = 7200 minutes or 120 hours. A count
  // equal to the limit passes; one above it is refused and replaced by the largest that fits.
  struct Case {
    uint32_t count;
    int32_t unit;
    bool ok;
    uint32_t newCount;
    int32_t newUnit;
  } cases[] = {
      {5, 2, true, 5, 2},         // 5 days: the default limit exactly
      {7200, 0, true, 7200, 0},   // 5 days in minutes
      {7201, 0, false, 7200, 0},
      {121, 1, false, 120, 1},
      {6, 2, false, 5, 2},
      {1, 3, false, 5, 2},        // a week: no whole week fits, so days
      {2, 5, false, 5, 2},        // years step down to days
      {3, -1, true, 3, -1},       // no unit: nothing checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " x unit " + std::to_string(c.unit));
    // Copies, because CheckLeadTime rewrites both count and unit when it refuses them.
    uint32_t count = c.count;
    int32_t unit = c.unit;
    // The recorder collects boxes over all cases, so each case compares with the number before its
    // own call: one more for a refusal, none otherwise.
    size_t before = boxes.boxes.size();
    EXPECT_EQ(KDR_ReminderCtrl::CheckLeadTime(nullptr, count, unit), c.ok);
    EXPECT_EQ(count, c.newCount);
    EXPECT_EQ(unit, c.newUnit);
    EXPECT_EQ(boxes.boxes.size(), before + (c.ok ? 0 : 1));
  }
  ASSERT_FALSE(boxes.boxes.empty());
  EXPECT_EQ(boxes.boxes[0],
            "This reminder length exceeds the maximum reminder length time allowed by the "
            "server.");
}

class LeadTimeTest : public DataTest {
 protected:
  // Writes the sample data with the given line into a fresh folder, then starts the server on it
  // and signs on. An empty line leaves the limit key out.
  void StartWith(const std::string& line) {
    char dir[] = "/tmp/qvltXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    Start({"--sample", WriteSampleWith(dir_ + "/sample-limits.data", line)});
    SignOn();
  }
  void TearDown() override {
    DataTest::TearDown();
    if (!dir_.empty()) {
      // The sample file has to go first, since rmdir removes only an empty folder.
      std::remove((dir_ + "/sample-limits.data").c_str());
      rmdir(dir_.c_str());
    }
  }
  BoxRecorder boxes_;
  std::string dir_;
};

TEST_F(LeadTimeTest, TwentyOneDayLimitTurnsThirtyDaysIntoTwentyOne) {
  StartWith(
      "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\t"
      "value=21");
  ASSERT_NE(db_->GetServerProfile(), nullptr);
  EXPECT_EQ(KDR_ReminderCtrl::GetLeadTimeLimitDays(db_.get()), 21u);
  uint32_t count = 30;
  int32_t unit = 2;
  EXPECT_FALSE(KDR_ReminderCtrl::CheckLeadTime(db_.get(), count, unit));
  EXPECT_EQ(count, 21u);
  EXPECT_EQ(unit, 2);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.titles[0], 1131);
  count = 3;
  unit = 3;  // three weeks
  // Three weeks are 21 days, exactly the limit, so the values pass and the number of boxes stays
  // at one.
  EXPECT_TRUE(KDR_ReminderCtrl::CheckLeadTime(db_.get(), count, unit));
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(LeadTimeTest, MissingOrZeroKeyMeansFiveDays) {
  for (const char* line :
       {"", "profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxremleadtime\t"
            "value=0"}) {
    SCOPED_TRACE(line);
    StartWith(line);
    // A stored 0 is not taken as a limit of no days; it gives the same default as a missing key.
    EXPECT_EQ(KDR_ReminderCtrl::GetLeadTimeLimitDays(db_.get()), 5u);
    uint32_t count = 6;
    int32_t unit = 2;
    EXPECT_FALSE(KDR_ReminderCtrl::CheckLeadTime(db_.get(), count, unit));
    EXPECT_EQ(count, 5u);
    // Each round starts a server in a folder of its own, so the round has to end both itself.
    DataTest::TearDown();
    std::remove((dir_ + "/sample-limits.data").c_str());
    rmdir(dir_.c_str());
    // Keeps the fixture's TearDown, which still runs after the loop, from removing the same folder
    // again.
    dir_.clear();
  }
}

}  // namespace
