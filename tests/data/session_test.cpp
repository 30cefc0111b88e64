// The data-access object's session against calserver: connect, node
// choice, sign-on, disconnect; the limits, versions, holds and the
// password age.
#include <fstream>

#include "data/KDR_ErrorCodes.h"
#include "tests/data/data_fixture.h"

namespace {

// Walks one session through its states in order, none, connected, base open and signed on, then
// back to none through a single Disconnect.
TEST_F(DataTest, SignsOnAndReachesEveryStateAndBack) {
  Start();
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  // With false as the last argument the connect stops at KDR_STATE_CONNECTED and BaseOpen has to
  // follow; the tests that pass true find the base already open.
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), false);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_CONNECTED);
  EXPECT_NE(db_->GetServerProfile(), nullptr);
  db_->BaseOpen(KDR_String("1"));
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
  db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  EXPECT_TRUE(db_->IsSignedOn());
  EXPECT_TRUE(db_->IsOnlineAsPerson());
  EXPECT_TRUE(db_->GetItemId() == kMarenId);
  EXPECT_TRUE(db_->IsServerVersionCurrent());
  // The signed-on record never carries the password.
  EXPECT_EQ(db_->GetItemRecord().texts[0], '\0');
  char password[32];
  // The password stays readable here although the item record leaves its text empty.
  db_->GetPassword(password, sizeof password);
  EXPECT_STREQ(password, "maren-sample");
  VELAPI_xItemId owner;
  uint32_t mode = 0, kind = 9;
  Cache()->GetCurrentAgenda(&owner, &mode, &kind);
  EXPECT_TRUE(owner == kMarenId);
  EXPECT_EQ(mode, 1u);
  // The profile and session pointers read null after this, so a pointer fetched earlier must not
  // be kept across a disconnect.
  db_->Disconnect();
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_EQ(db_->GetServerProfile(), nullptr);
  EXPECT_EQ(db_->GetSession(), nullptr);
}

TEST_F(DataTest, WrongPasswordRaisesAtItsLocationAndKeepsTheBaseOpen) {
  Start();
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  // ServiceCode returns the raised code, or 0 when nothing was raised, and stores here the
  // location number raised with it, which is not a line of this source.
  int line = 0;
  EXPECT_NE(ServiceCode([&] { db_->SchedBaseOpenForItem(kMarenId, KDR_String("wrong")); }, &line),
            0u);
  EXPECT_EQ(line, 300);
  // A refused sign-on neither signs on nor drops the session: connection and base stay as they
  // were before the attempt.
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
}

// An empty node text: the server chooses its default login node.
TEST_F(DataTest, EmptyNodeTextOpensTheServersChoice) {
  Start();
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(""), true);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
  EXPECT_EQ(db_->GetNodeId(), 1);
  EXPECT_TRUE(db_->dataErrors.empty());
  EXPECT_TRUE(db_->chooseTexts.empty());
}

// Node texts: an alias of the node list, an unknown alias (error box 3002
// unless it begins with '*'), an unknown number (0x13228 -> the choice as
// often as the user picks wrongly).
TEST_F(DataTest, NodeFlowWithNodeText) {
  struct Case {
    const char* text;
    // Answers handed out one by one as the node choice comes up; a 0 cancels it.
    std::deque<uint16_t> choices;
    std::vector<int> errors;
    size_t chooses;
    uint32_t code;
    int line;
    uint16_t node;
  };
  // Row "77" with {88, 2}: 77 is unknown, so the choice comes up; 88 is unknown too, so it comes
  // up again; 2 opens. That makes two choices, no error box and node 2. Cancelling raises the same
  // code on both paths but at different locations, 60 after an alias and 980903002 after a number.
  const Case cases[] = {
      {"harbour", {}, {}, 0, 0, 0, 2},
      {"nowhere", {1}, {1}, 1, 0, 0, 1},
      {"*", {2}, {}, 1, 0, 0, 2},
      {"nowhere", {0}, {1}, 1, KDR_CODE_CANCELLED, 60, 0},
      {"77", {88, 2}, {}, 2, 0, 0, 2},
      {"77", {0}, {}, 1, KDR_CODE_CANCELLED, 980903002, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each row starts afresh and ends with its own TearDown. The framework calls TearDown once
    // more after the last row, so it has to bear being run twice.
    Start();
    db_->nodeChoices = c.choices;
    int line = 0;
    uint32_t code = ServiceCode(
        [&] { db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String(c.text), true); }, &line);
    EXPECT_EQ(code, c.code);
    if (code != 0) {
      EXPECT_EQ(line, c.line);
    }
    EXPECT_EQ(db_->dataErrors, c.errors);
    EXPECT_EQ(db_->chooseTexts.size(), c.chooses);
    // A cancelled connect opens no node, so the node is compared only after a success.
    if (code == 0) {
      EXPECT_EQ(db_->GetNodeId(), c.node);
    }
    TearDown();
  }
}

TEST_F(DataTest, ServerVersionGatesAcceptanceAndTheFeatureFlag) {
  struct Case {
    const char* version;
    bool accepted;
    bool a0254;
    bool feature;
  };
  // The rows sit on the edges: 52 and 53 enclose the lowest accepted version, 53 and 54 the A0254
  // answer. The feature flag is still off at 54 and on at 90.
  const Case cases[] = {
      {"A.02.52", false, false, false},
      {"A.02.53", true, false, false},
      {"A.02.54", true, true, false},
      {"A.02.90", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Start({"--version", std::string("10=") + c.version});
    // Connecting raises nothing even for A.02.52; the version only shows in the answers asked for
    // afterwards.
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    EXPECT_EQ(db_->IsServerVersionCurrent(), c.accepted);
    EXPECT_EQ(db_->IsServerA0254OrLater(), c.a0254);
    EXPECT_EQ(db_->GetFeatureFlagA0290(), c.feature);
    // The server is compared with its own version, the equal case: it counts as "at least" and not
    // as "older".
    EXPECT_FALSE(db_->IsServerOlderThan(c.version));
    EXPECT_TRUE(db_->IsServerVersionAtLeast(c.version));
    TearDown();
  }
}

// Each kind of malformed text has its own code. The empty text gives the separator code 0x15404
// and not the letter code 0x15403, so the separators are looked at before the letter.
TEST(DataVersion, ParseVersionChecksInOrder) {
  struct Case {
    const char* text;
    uint32_t code;
    uint32_t letter, major, minor;
  };
  // 147 characters with a well-formed start, so only the length can be refused. The string is a
  // named variable because the table keeps a pointer into it.
  const std::string longText = "A.02.53" + std::string(140, 'x');
  // In "b.10.07 Local Storage" the letter counts from A as 0 and may be lower case, giving 1, 10
  // and 7; the text after the minor number is ignored.
  const Case cases[] = {
      {"A.02.53", 0, 0, 2, 53},
      {"b.10.07 Local Storage", 0, 1, 10, 7},
      {"A-02.53", 0x15404, 0, 0, 0},
      {"A.02-53", 0x15404, 0, 0, 0},
      {longText.c_str(), 0x15405, 0, 0, 0},
      {"1.02.53", 0x15403, 0, 0, 0},
      {"A.0x.53", 0x15402, 0, 0, 0},
      {"A.02.5", 0x15401, 0, 0, 0},
      {"", 0x15404, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting at 99 shows that a 0, as for the letter A, was really written.
    uint32_t letter = 99, major = 99, minor = 99;
    int line = 0;
    uint32_t code =
        ServiceCode([&] { KDR_Database::ParseVersion(c.text, letter, major, minor); }, &line);
    EXPECT_EQ(code, c.code);
    if (code != 0) {
      // The refusals share one location, so only the code tells them apart.
      EXPECT_EQ(line, 510);
      continue;
    }
    EXPECT_EQ(letter, c.letter);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
  }
}

// Limits and holds need no server, only profile files in a directory of the test's own.
class LimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char dir[] = "/tmp/qvlimXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // profile opens the path.
    std::ofstream(path) << text;
    return path;
  }
  ReportRecorder recorder_;
  std::string dir_;
};

TEST_F(LimitsTest, ReadLimitsDefaultsZerosAndDerivedValues) {
  struct Case {
    const char* name;
    std::string ini;
    uint32_t maxRecur, maxSearch, maxWinOpen, maxAttach;
    uint16_t refreshDiv, refreshInterval;
    // ageFlag is the expected return of GetPasswordAge. It separates "no limit" (0, age
    // 0xFFFFFFFF) from a limit of zero days (1, age 0).
    uint32_t ageFlag, age;
    uint32_t mail;
    const char* foreign;
  };
  // The refresh interval follows 1200 / refreshdiv: 1200 / 60 = 20 by default, and a divisor of 0
  // is raised to 1, giving 1200. autocontrol replaces the result but leaves the divisor at 60. A
  // zero falls back to the default for maxrecur, maxwinopen and maxattachmentsize, but stays 0 for
  // maxsearchresult. Password ages are kept in minutes: 30 * 1440 = 43200.
  const Case cases[] = {
      {"no sections", "", 60, 100, 7, 0xFFFFFFFFu, 60, 20, 0, 0xFFFFFFFFu, 0, ""},
      {"zeros", "[LIMITS]\nmaxrecur = 0\nmaxsearchresult = 0\nmaxwinopen = 0\n"
                "maxattachmentsize = 0\nrefreshdiv = 0\nmail = TRUE\n",
       60, 0, 7, 0xFFFFFFFFu, 1, 1200, 0, 0xFFFFFFFFu, 0, ""},
      {"password age in days", "[LIMITS]\nmaxpasswordage = 30\n[LCK]\nforeign = outside\n", 60,
       100, 7, 0xFFFFFFFFu, 60, 20, 1, 30u * 1440u, 0, "outside"},
      {"password age zero", "[LIMITS]\nmaxpasswordage = 0\n", 60, 100, 7, 0xFFFFFFFFu, 60, 20, 1,
       0, 0, ""},
      {"autocontrol wins", "[LIMITS]\nautocontrol = 45\n[LCK]\nlck_users = 600\n", 60, 100, 7,
       0xFFFFFFFFu, 60, 45, 0, 0xFFFFFFFFu, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMotifProfile app(KDR_String(Write("app.ini", "").c_str()));
    TestDatabase db(&app);
    // The default interval is in place before any limits are read.
    EXPECT_EQ(db.GetRefreshInterval(), 20);
    CMotifProfile limits(KDR_String(Write("limits.ini", c.ini).c_str()));
    db.ReadLimits(&limits);
    EXPECT_EQ(db.GetMaxRecur(), c.maxRecur);
    EXPECT_EQ(db.GetMaxSearchResult(), c.maxSearch);
    EXPECT_EQ(db.GetMaxWinOpen(), c.maxWinOpen);
    EXPECT_EQ(db.GetMaxAttachmentSize(), c.maxAttach);
    EXPECT_EQ(db.GetRefreshDiv(), c.refreshDiv);
    EXPECT_EQ(db.GetRefreshInterval(), c.refreshInterval);
    uint32_t age = 0;
    EXPECT_EQ(db.GetPasswordAge(age), c.ageFlag);
    EXPECT_EQ(age, c.age);
    // Off-line there are no mail notices whatever the profile says.
    EXPECT_EQ(db.GetMailEnabled(), c.mail);
    KDR_String foreign;
    EXPECT_EQ(db.GetForeign(foreign), c.foreign[0] != '\0');
    EXPECT_STREQ(foreign.GetBuffer(), c.foreign);
  }
}

TEST_F(LimitsTest, HoldsNestAndAnUnmatchedReleaseDoesNotHold) {
  CMotifProfile app(KDR_String(Write("app.ini", "").c_str()));
  TestDatabase db(&app);
  struct Step {
    bool refresh;
    // 0 takes a hold, 1 gives one back.
    int release;
    bool allowed;
  };
  // The steps share one database, so their order matters. Two reminder holds need two releases.
  // For refresh, the second release in a row is unmatched; had it pushed the count below zero, the
  // next hold would only bring it back to zero and refresh would wrongly stay allowed.
  const Step steps[] = {
      {false, 0, false}, {false, 0, false}, {false, 1, false}, {false, 1, true},
      {true, 0, false},  {true, 1, true},   {true, 1, true},   {true, 0, false},
      {true, 1, true},
  };
  for (const Step& s : steps) {
    if (s.refresh) {
      db.HoldRefresh(s.release);
      EXPECT_EQ(db.IsRefreshAllowed(), s.allowed);
    } else {
      db.HoldReminders(s.release);
      EXPECT_EQ(db.AreRemindersAllowed(), s.allowed);
    }
  }
}

TEST_F(DataTest, PasswordAgeStoresTheFirstDayAndAsksOnceExpired) {
  Start();
  SignOn();
  // The sample server sets no age limit: nothing is read or asked.
  EXPECT_EQ(db_->CheckPasswordAge(), 1u);
  std::string limitsPath = server_->dir() + "/limits.ini";
  std::ofstream(limitsPath) << "[LIMITS]\nmaxpasswordage = 0\n";
  CMotifProfile limits(KDR_String(limitsPath.c_str()));
  db_->ReadLimits(&limits);
  EXPECT_EQ(db_->CheckPasswordAge(), 1u);  // first start: today is stored
  // Selects the section for the read below and for the later write of the same key.
  profile_->SetSection("BKSCHED");
  uint32_t stored = profile_->GetULong("PasswordAge", 0);
  EXPECT_NE(stored, 0u);
  EXPECT_TRUE(db_->warnings.empty());
  // A stored day before today with an age of 0 days: expired.
  profile_->SetULong("PasswordAge", stored - 1440);
  // The user leaves the password dialog without a change, which turns the check's answer to 0.
  db_->passwordDialogAnswer = false;
  EXPECT_EQ(db_->CheckPasswordAge(), 0u);
  // Fatal on a mismatch, because the next line indexes the first warning.
  ASSERT_EQ(db_->warnings.size(), 1u);
  EXPECT_EQ(db_->warnings[0], 22441);
  EXPECT_EQ(db_->passwordDialogs, 1);
}

}  // namespace
