// The off-line settings block read from and written to a real profile
// file, and the choices it hands to the data layer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/CMotifProfile.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"
#include "tests/data/data_fixture.h"

namespace {

// Checks how profile lines become the settings block and how the block becomes profile lines
// again. Each test that needs a profile writes app.ini into its own temporary directory, opens a
// profile and a database over it, and calls the load or store function. Results are read from the
// block, the data layer or the file's text. The block is reached through static calls and does not
// belong to the fixture, so a test loads it before relying on its values.
class PrefsBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-offprefs-XXXXXX";
    // mkdtemp writes the final name into the array, which is why the pattern is not a pointer to a
    // literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The default store path is built from HOME, so this must be set before the preferences are
    // loaded.
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    // The database was given a bare pointer to the profile, so it is destroyed first.
    db_.reset();
    profile_.reset();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  void Open(const std::string& lines) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // profile opens the file.
    std::ofstream(dir_ + "/app.ini") << "[GENPREFS]\n" << lines;
    profile_.reset(new CMotifProfile(KDR_String((dir_ + "/app.ini").c_str())));
    db_.reset(new TestDatabase(profile_.get()));
  }
  std::string File() {
    std::ifstream in(dir_ + "/app.ini");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::string dir_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<TestDatabase> db_;
};

TEST_F(PrefsBlockTest, AnEmptyProfileGivesTheDefaults) {
  Open("");
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
  const KDR_OFFLINE_PREFS& p = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  EXPECT_EQ(std::string(p.OfflinePath), dir_ + "/.QuorvaneCalendar/");
  EXPECT_EQ(p.MaxAttach, 0u);
  EXPECT_EQ(p.CreateDir, 1u);
  EXPECT_EQ(p.DownloadCustom, 1u);
  EXPECT_EQ(p.FromValue, 1u);
  EXPECT_EQ(p.ToValue, 1u);
  EXPECT_EQ(p.FromPeriod, 2u);
  EXPECT_EQ(p.ToPeriod, 2u);
  // One unit of period 2 is 28 days: 28 * 1440 = 40320 minutes.
  EXPECT_EQ(p.FromMinutes, 40320u);
  EXPECT_EQ(p.ToMinutes, 40320u);
  EXPECT_EQ(p.DownloadOnExit, 0u);
  EXPECT_EQ(p.PromptOnDownload, 0u);
  EXPECT_EQ(p.NeverDownload, 1u);
  EXPECT_EQ(p.LocalDelHostClean, 1u);
  EXPECT_EQ(p.LocalModHostMod, 1u);
  EXPECT_EQ(p.ConflictsIgnore, 1u);
  EXPECT_EQ(p.DownloadGroupsSel, 0u);
  EXPECT_EQ(p.DownloadPubGroups, 0u);
  EXPECT_EQ(p.DownloadPrivGroups, 1u);
  EXPECT_EQ(p.DownloadMembGroups, 0u);
  EXPECT_EQ(p.DownloadOnUpload, 1u);
  // The data layer holds the store's directory and the choices.
  EXPECT_STREQ(db_->GetOfflinePath().GetBuffer(), p.OfflinePath);
  EXPECT_TRUE(db_->GetDownloadOnUpload());
}

TEST_F(PrefsBlockTest, WindowsInvertedKeysAndUnits) {
  Open("DownloadCustom=FALSE\nConflictsIgnore=TRUE\nLocalModHostMod=true\n"
       "DownloadToPeriod=4\nSentFromValue=3\n");
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
  const KDR_OFFLINE_PREFS& p = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  // With DownloadCustom off both ends are unlimited, whatever values and units the profile holds.
  EXPECT_EQ(p.FromMinutes, 0xFFFFFFFFu);
  EXPECT_EQ(p.ToMinutes, 0xFFFFFFFFu);
  // This key and the two LocalXxx keys are stored inverted: TRUE in the file is 0 in the block.
  // The absent LocalDelHostClean keeps its default of 1.
  EXPECT_EQ(p.ConflictsIgnore, 0u);
  EXPECT_EQ(p.LocalModHostMod, 0u);
  EXPECT_EQ(p.LocalDelHostClean, 1u);
  EXPECT_EQ(p.FromValue, 3u);
  // A unit code of 4 gives an empty window once the window is used.
  KDR_OFFLINE_PREFS copy = p;
  // The copy still carries 0xFFFFFFFF in both minute fields, so the results below show that
  // storing computes them anew from value and unit.
  copy.DownloadCustom = 1;
  KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), copy);
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->ToMinutes, 0u);
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->FromMinutes, 3u * 40320u);
}

TEST_F(PrefsBlockTest, PeriodToMinutes) {
  // Unit 0 is a day (2 * 1440 = 2880), 1 a week (3 * 10080 = 30240), 3 a year of 365 days, and 4
  // gives 0. 65535 years are 34445196000 minutes, more than 32 bits hold, so the result stops at
  // the maximum.
  struct Case {
    uint16_t count;
    uint32_t period;
    uint32_t minutes;
  } cases[] = {{3, 1, 30240}, {1, 3, 525600}, {7, 4, 0}, {65535, 3, 0xFFFFFFFFu}, {2, 0, 2880}};
  for (const Case& c : cases)
    EXPECT_EQ(KDR_OfflinePrefsDlog::PeriodToMinutes(c.count, c.period), c.minutes)
        << c.count << " of " << c.period;
}

TEST_F(PrefsBlockTest, StoreWritesEveryKeyInOrderAndHandsOverTheChoices) {
  Open("");
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
  KDR_OFFLINE_PREFS copy = *KDR_OfflinePrefsDlog::GetOfflinePrefs();
  // Above 65535, so a value cut to 16 bits would show up as 4464.
  copy.MaxAttach = 70000;
  copy.LocalModHostMod = 1;
  copy.LocalDelHostClean = 0;
  copy.DownloadOnUpload = 0;
  copy.DownloadOnExit = 1;
  snprintf(copy.OfflinePath, sizeof copy.OfflinePath, "%s/store/", dir_.c_str());
  KDR_OfflinePrefsDlog::StoreOfflinePrefs(db_.get(), copy);
  std::string text = File();
  const char* keys[] = {"OfflinePath", "MaxAttach", "CreateDir", "DownloadCustom",
                        "SentFromValue", "DownloadFromPeriod", "DownloadToValue",
                        "DownloadToPeriod", "DownloadOnExit", "PromptOnDownload",
                        "NeverDownload", "LocalDelHostClean", "LocalModHostMod",
                        "ConflictsIgnore", "DownloadGroupsSel", "DownloadPubGroups",
                        "DownloadPrivGroups", "DownloadMembGroups", "DownloadOnUpload"};
  // The profile puts each new key at the top of its section: the file
  // shows the writes last first.
  size_t last = std::string::npos;
  // The starting npos is the largest size_t, so the first key passes at any position; each later
  // key must then stand nearer the top than the one before.
  for (const char* key : keys) {
    size_t at = text.find(std::string(key) + " = ");
    ASSERT_NE(at, std::string::npos) << key << " in " << text;
    EXPECT_LT(at, last) << key;
    last = at;
  }
  EXPECT_NE(text.find("MaxAttach = 70000"), std::string::npos);
  // Inverted on writing too: 1 in the block becomes FALSE, 0 becomes TRUE.
  EXPECT_NE(text.find("LocalModHostMod = FALSE"), std::string::npos);
  EXPECT_NE(text.find("LocalDelHostClean = TRUE"), std::string::npos);
  EXPECT_EQ(std::string(db_->GetOfflinePath().GetBuffer()), dir_ + "/store/");
  EXPECT_FALSE(db_->GetDownloadOnUpload());
  // Read back from a new profile object: the same block.
  db_.reset();
  // The old database is released before this line because the reset destroys the profile it was
  // given.
  profile_.reset(new CMotifProfile(KDR_String((dir_ + "/app.ini").c_str())));
  db_.reset(new TestDatabase(profile_.get()));
  KDR_OfflinePrefsDlog::LoadOfflinePrefs(db_.get());
  EXPECT_EQ(KDR_OfflinePrefsDlog::GetOfflinePrefs()->MaxAttach, 70000u);
}

}  // namespace
