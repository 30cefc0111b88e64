// The agenda window's logic without the toolkit: the saved state values
// checked as the profile may hold anything, the spacing steps, and the
// caption and title texts against calserver in the user's formats.
#include <string>
#include <vector>

#include "tests/views/agenda/agenda_fixture.h"
#include "views/agenda/KDR_AgendaWindow.h"

namespace {

// Copies into a std::string, so that the expectations compare the characters and not two pointers.
std::string Str(const KDR_String& s) { return s.GetBuffer(); }

// Stands in for the toolkit side: the hook that would apply a new row height only logs it, so the
// log shows which steps took effect and in what order.
class SpacingRecorder : public KDR_AgendaWindow {
 public:
  SpacingRecorder(int16_t spacing, int16_t minute) : KDR_AgendaWindow(spacing, minute) {}
  std::vector<int> applied;

 protected:
  void ApplyRowSpacing(int spacing) override { applied.push_back(spacing); }
};

// Spacing is valid from 12 to 60 and otherwise becomes 20; the minute is valid from 0 to 1439 and
// otherwise becomes -1. Each is checked by itself: 0 with 480 gives 20 but keeps 480.
TEST(AgendaWindowState, SavedValuesOutOfRangeGiveTheDefaults) {
  const struct {
    int16_t spacing, minute;
    int wantSpacing, wantMinute;
  } cases[] = {
      {-1, -1, 20, -1},     {12, 0, 12, 0},        {60, 1439, 60, 1439}, {11, 1440, 20, -1},
      {61, -2, 20, -1},     {0, 480, 20, 480},     {32767, 720, 20, 720}, {-32768, 32767, 20, -1},
      {36, 1080, 36, 1080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.spacing) + "," + std::to_string(c.minute));
    KDR_AgendaWindow w(c.spacing, c.minute);
    EXPECT_EQ(w.GetRowSpacing(), c.wantSpacing);
    EXPECT_EQ(w.GetSavedFirstMinute(), c.wantMinute);
  }
}

TEST(AgendaWindowState, SpacingStepsStopAtTheEndsAndApplyOnlyChanges) {
  SpacingRecorder w(58, -1);
  EXPECT_TRUE(w.IncreaseSpacing());  // 58 -> 60, kept in range
  EXPECT_FALSE(w.CanIncreaseSpacing());
  EXPECT_FALSE(w.IncreaseSpacing());
  EXPECT_EQ(w.GetRowSpacing(), 60);
  EXPECT_TRUE(w.RestoreSpacing());
  EXPECT_FALSE(w.RestoreSpacing());
  EXPECT_TRUE(w.DecreaseSpacing());
  EXPECT_TRUE(w.DecreaseSpacing());   // 20 -> 16 -> 12
  EXPECT_FALSE(w.CanDecreaseSpacing());
  EXPECT_FALSE(w.DecreaseSpacing());
  // Seven calls leave four entries: the three that returned false applied nothing, and neither did
  // the constructor with its 58.
  EXPECT_EQ(w.applied, (std::vector<int>{60, 20, 16, 12}));
}

// A week caption names the first and last shown columns, not the calendar week, and gives the year
// once at the end. With weekends hidden, the 16th yields Monday the 14th to Friday the 18th.
TEST_F(AgendaFrameTest, CaptionsShowTheDatesOfEachViewKind) {
  StartSignedOn();
  KDR_CalPrefsDlog::LoadGenPrefs(db_.get());
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  // Wednesday 16 December 2026.
  const struct {
    uint32_t kind;
    uint32_t first, saturday, sunday;
    const char* caption;
  } cases[] = {
      {KDR_VIEW_DAY, 1, 1, 1, "Wednesday, Dec 16, 2026"},
      {KDR_VIEW_WEEK, 1, 1, 1, "Monday, Dec 14 to Sunday, Dec 20, 2026"},
      {KDR_VIEW_WEEK, 0, 1, 1, "Sunday, Dec 13 to Saturday, Dec 19, 2026"},
      {KDR_VIEW_WEEK, 1, 0, 0, "Monday, Dec 14 to Friday, Dec 18, 2026"},
      // A first weekday that is not shown moves to the next shown day.
      {KDR_VIEW_WEEK, 0, 1, 0, "Monday, Dec 14 to Saturday, Dec 19, 2026"},
      {KDR_VIEW_MONTH, 1, 1, 1, "Dec 2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.first) + std::to_string(c.saturday) +
                 std::to_string(c.sunday));
    p->FirstDayOfWeek = c.first;
    p->ShowSaturday = c.saturday;
    p->ShowSunday = c.sunday;
    // Opened after the preferences are set, since the caption is taken from this frame's dates.
    Open(c.kind, Date(2026, 12, 16));
    KDR_String text;
    // Called on the class with just a frame, so no window has to exist.
    KDR_AgendaWindow::FormatCaption(*frame_, text);
    EXPECT_EQ(Str(text), c.caption);
  }
}

TEST_F(AgendaFrameTest, TitleIsTheOwnersNameAndTheZoneSuffix) {
  StartSignedOn();
  KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  KDR_String title;
  KDR_AgendaWindow::FormatTitle(db_.get(), kMarenId, title);
  EXPECT_EQ(Str(title), "Lindqvist, Maren ML. - MET-1METDST");
  // The same string is passed again: the new title must replace the old text, not follow it.
  KDR_AgendaWindow::FormatTitle(db_.get(), kTobinId, title);
  EXPECT_EQ(Str(title), "Okafor, Tobin TO. - MET-1METDST");
}

}  // namespace
