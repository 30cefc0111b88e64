// The conflict check after an uploaded write, against calserver: an
// overlapping entry of an attendee is shown, a touching one is not, and
// with conflicts ignored only resources' entries would be.
#include <gtest/gtest.h>

#include <vector>

#include "tests/data/data_fixture.h"

namespace {

TEST_F(DataTest, UploadConflictsShowOverlappingEntriesOnly) {
  Start();
  SignOn();
  VELAPI_xEvendId meeting = CreateEntry({kMarenId}, kClock + 60, 60, "Budget review");
  CreateEntry({kMarenId}, kClock + 90, 60, "Ferry call");   // overlaps
  CreateEntry({kMarenId}, kClock + 120, 30, "Lunch");       // starts as the meeting ends
  CreateEntry({kMarenId}, kClock, 60, "Breakfast");         // ends as the meeting starts
  VELAPI_xEvendId note = CreateEntry({kMarenId}, kClock + 2 * 1440, 60, "Note", 3);
  CreateEntry({kMarenId}, kClock + 2 * 1440 + 30, 60, "Harbour tour");  // overlaps the note

  const struct {
    const char* name;
    VELAPI_xEvendId entry;
    bool ignore;
    std::vector<uint32_t> shown;
  } cases[] = {
      {"meeting", meeting, false, {1}},
      {"daily note: not checked", note, false, {}},
      {"conflicts ignored, no resource", meeting, true, {}},
  };
  for (const auto& c : cases) {
    db_->uploadConflicts.clear();
    db_->SetReconcileChoices(true, true, c.ignore);
    db_->CheckUploadConflicts({c.entry, 1});
    EXPECT_EQ(db_->uploadConflicts, c.shown) << c.name;
  }
}

}  // namespace
