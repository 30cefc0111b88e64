// The in-tray preferences: the windows and the apply.
#include <string>

#include "prefs/KDR_IntrayPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// A window is the count times the length of its period code: 1440 minutes for 0, 10080 for 1,
// 40320 for 2 and 525600 for 3. Another code, such as 7, gives 0. With code 3 a count of 8171
// gives 4294677600, which still fits 32 bits; 8172 would give 4295203200 and is held at
// 0xFFFFFFFF.
TEST(PeriodToMinutes, ProductsAndCodes) {
  const struct {
    uint16_t count;
    uint32_t period;
    uint32_t minutes;
  } cases[] = {
      {1, 0, 1440},       {1, 1, 10080},          {1, 2, 40320},        {1, 3, 525600},
      {0, 3, 0},          {3, 7, 0},              {999, 3, 525074400},  {999, 0, 1438560},
      // Only a hand-edited profile gets here: the product is capped at "no
      // end" rather than wrapped round.
      {65535, 3, 0xFFFFFFFFu}, {8172, 3, 0xFFFFFFFFu}, {8171, 3, 4294677600u},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KDR_IntrayPrefsDlog::PeriodToMinutes(c.count, c.period), c.minutes)
        << c.count << " x " << c.period;
}

class IntrayPrefs : public ProfileOnlyTest {};

TEST_F(IntrayPrefs, WindowsFromTheProfile) {
  Open("");
  KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_.get());
  // The reference is taken once and read again after the second load, so the test relies on
  // GetIntrayPrefs handing out the same object for both.
  const KDR_IntrayPrefs& p = *KDR_IntrayPrefsDlog::GetIntrayPrefs();
  EXPECT_EQ(p.AcceptShowCustom + p.DeclineShowCustom + p.SentShowCustom, 3u);
  EXPECT_EQ(p.AcceptWindow, 40320u);
  EXPECT_EQ(p.DeclineWindow, 40320u);
  EXPECT_EQ(p.SentFromMinutes, 40320u);
  EXPECT_EQ(p.SentToMinutes, 40320u);

  // A switched-off custom window overrides its stored numbers: the sent window runs from 0 to no
  // end in spite of 999 x code 3. A count of 0 in a custom window is different and gives a window
  // of 0.
  Open("[INTRAYPREFS]\nAcceptShowCustom=FALSE\nDeclineValue=0\nSentShowCustom=FALSE\n"
       "SentFromValue=999\nSentFromPeriod=3\n");
  KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_.get());
  EXPECT_EQ(p.AcceptWindow, KDR_WINDOW_NO_END);
  EXPECT_EQ(p.DeclineWindow, 0u);
  EXPECT_EQ(p.SentFromMinutes, 0u);
  EXPECT_EQ(p.SentToMinutes, KDR_WINDOW_NO_END);
}

// Every apply writes the eleven keys (a code of 7 written back as it is)
// and tells every view, whatever changed.
TEST_F(IntrayPrefs, ApplyWritesEveryKeyAndTellsTheViews) {
  Open("[INTRAYPREFS]\nAcceptPeriod=7\n");
  KDR_IntrayPrefsDlog::LoadIntrayPrefs(db_.get());
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->AcceptWindow, 0u);
  RecordingFrame frame;
  RecordingView view(&frame), other(nullptr);
  KDR_IntrayPrefs p = *KDR_IntrayPrefsDlog::GetIntrayPrefs();
  // The window is derived from value and period, so this number must not survive the apply: 1 x
  // code 7 gives 0 again.
  p.AcceptWindow = 12345;  // computed again
  KDR_IntrayPrefsDlog::ApplyIntrayPrefs(db_.get(), p);
  EXPECT_EQ(view.intrayNotices, 1);
  EXPECT_EQ(other.intrayNotices, 1);
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->AcceptWindow, 0u);
  const std::string text = ProfileText();
  const struct {
    const char* key;
    const char* value;
  } keys[] = {{"AcceptShowCustom", "TRUE"}, {"AcceptValue", "1"},  {"AcceptPeriod", "7"},
              {"DeclineShowCustom", "TRUE"}, {"DeclineValue", "1"}, {"DeclinePeriod", "2"},
              {"SentShowCustom", "TRUE"},   {"SentFromValue", "1"}, {"SentFromPeriod", "2"},
              {"SentToValue", "1"},         {"SentToPeriod", "2"}};
  for (const auto& k : keys) EXPECT_EQ(ProfileValue(text, "INTRAYPREFS", k.key), k.value) << k.key;

  class OkDialog : public KDR_IntrayPrefsDlog {
   public:
    using KDR_IntrayPrefsDlog::KDR_IntrayPrefsDlog;
    KDR_IntrayPrefs& Working() { return m_prefs; }
  } dialog(db_.get());
  // This changes the dialog's working copy; the shared preferences, the profile and the views
  // follow when OnOK applies it.
  dialog.Working().SentShowCustom = 0;
  dialog.OnOK();
  EXPECT_EQ(view.intrayNotices, 2);
  EXPECT_EQ(KDR_IntrayPrefsDlog::GetIntrayPrefs()->SentToMinutes, KDR_WINDOW_NO_END);
  EXPECT_EQ(ProfileValue(ProfileText(), "INTRAYPREFS", "SentShowCustom"), "FALSE");
}

}  // namespace
