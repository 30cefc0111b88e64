// The sign-in logic against calserver: what the profile offers, each kind
// of attempt on a server and on the local store, the refusal count, and
// what is remembered in the profile afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/KDR_Profile.h"
#include "tests/people/people_fixture.h"

namespace {

// Follows the sign-in dialog from what it reads in the profile, through attempts on the server, to
// what it writes back. Begin starts the server with the given profile lines, builds the name
// control and the dialog and runs Init; Attempt fills the fields and presses OK. The tests then
// compare the dialog's counters and reports, the session state and the profile keys. Tests with
// several cases call TearDown and Begin for each, so no count or profile entry passes from one
// case to the next.
class SignInTest : public PeopleTest {
 protected:
  void Begin(std::vector<std::string> extra = {}, const std::string& lines = "") {
    ASSERT_NO_FATAL_FAILURE(StartPeople(std::move(extra), lines));
    name_.reset(new TestNameCtrl(db_.get()));
    dialog_.reset(new TestSignIn(db_.get()));
    dialog_->Init(name_.get());
  }
  void TearDown() override {
    // The dialog was given the name control in Init, so it goes first, and both go before the
    // fixture takes down the database they were built on. Resetting an empty pointer does nothing,
    // which allows repeated calls.
    dialog_.reset();
    name_.reset();
    PeopleTest::TearDown();
  }
  // One OK with these fields.
  void Attempt(const char* user, const char* password, const char* server) {
    name_->SetText(KDR_String(user));
    dialog_->password = password;
    dialog_->server = server;
    dialog_->OnOK();
  }
  std::string Key(const char* key) {
    KDR_String value;
    profile_->SetSection("BKSCHED");
    static_cast<KDR_ProfileBase*>(profile_.get())->GetString(key, value, "<none>");
    return value.GetBuffer();
  }
  std::unique_ptr<TestNameCtrl> name_;
  std::unique_ptr<TestSignIn> dialog_;
};

TEST_F(SignInTest, AProfileWithoutEntriesOffersTheLocalStoreOnly) {
  Begin();
  EXPECT_EQ(dialog_->list, std::vector<std::string>({"Off-line"}));
  EXPECT_EQ(dialog_->server, "Off-line");
  EXPECT_EQ(name_->text, "");
  EXPECT_EQ(dialog_->focus, std::vector<int>({kSignInFieldUser}));
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 5);
  // The local store is recognised without regard to case.
  EXPECT_TRUE(dialog_->IsOffLineServer(KDR_String("off-LINE")));
}

TEST_F(SignInTest, TheRememberedListSkipsEmptyEntriesAndTheUserGetsThePasswordFocus) {
  // HostCount covers all three entries, the empty Host2 included, but the list offers just the two
  // that have a text.
  Begin({}, "UserName = Maren Lindqvist\nHostServer = 127.0.0.1, 1\nHostCount = 3\n"
            "Host1 = 127.0.0.1, 1\nHost2 =\nHost3 = Off-line\n");
  EXPECT_EQ(dialog_->list, std::vector<std::string>({"127.0.0.1, 1", "Off-line"}));
  EXPECT_EQ(dialog_->server, "127.0.0.1, 1");
  EXPECT_EQ(name_->text, "Maren Lindqvist");
  // The name is already filled in, so the focus goes to the next field the user has to type in.
  EXPECT_EQ(dialog_->focus, std::vector<int>({kSignInFieldPassword}));
}

TEST_F(SignInTest, ASignInRemembersTheUserAndTheNormalisedServerFirstInTheList) {
  Begin({}, "HostCount = 2\nHost1 = Off-line\nHost2 = OFF-LINE\n");
  // The blank before the comma is typed on purpose; the profile later holds the server without it.
  Attempt("Maren Lindqvist", "maren-sample", "127.0.0.1 , 1");
  ASSERT_EQ(dialog_->signedIn, 1);
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(db_->GetItemId().number, kMarenId.number);
  // The full name from the directory is remembered, not the shorter one that was typed.
  EXPECT_EQ(Key("UserName"), "Maren ML. Lindqvist");
  EXPECT_EQ(Key("HostServer"), "127.0.0.1, 1");
  // Entries that differ only in case stay two entries.
  EXPECT_EQ(Key("HostCount"), "3");
  EXPECT_EQ(Key("Host1"), "127.0.0.1, 1");
  EXPECT_EQ(Key("Host2"), "Off-line");
  EXPECT_EQ(Key("Host3"), "OFF-LINE");
  // Starts at a value that is neither 0 nor 1, so the result must have been written by GetChanged.
  uint32_t changed = 7;
  dialog_->GetChanged(changed);
  EXPECT_EQ(changed, 1u);
  KDR_String shown;
  db_->GetUserName(shown);
  EXPECT_STREQ(shown.GetBuffer(), "Maren ML. Lindqvist");
}

TEST_F(SignInTest, TheChangedFlagComparesUserHostAndNodeWithTheLastSignIn) {
  struct Case {
    const char* user;
    const char* password;
    const char* server;
    uint32_t changed;
  };
  const Case cases[] = {
      {"Maren Lindqvist", "maren-sample", "127.0.0.1, 1", 0},  // the same again
      {"Tobin Okafor", "tobin-sample", "127.0.0.1, 1", 1},     // another user
      {"Ruben Castell", "ruben-sample", "127.0.0.1, 2", 1},    // another node
  };
  for (const Case& c : cases) {
    // Runs before each Begin, so on the first pass it has to cope with nothing having been
    // started.
    TearDown();
    Begin({}, "UserName = Maren ML. Lindqvist\nHostServer = 127.0.0.1, 1\nHostCount = 1\n"
              "Host1 = 127.0.0.1, 1\n");
    Attempt(c.user, c.password, c.server);
    ASSERT_EQ(dialog_->signedIn, 1) << c.user;
    uint32_t changed = 7;
    dialog_->GetChanged(changed);
    EXPECT_EQ(changed, c.changed) << c.user;
  }
  // The person of node 2 signed on there.
  EXPECT_EQ(db_->GetItemId().node, 2);
  EXPECT_EQ(Key("HostServer"), "127.0.0.1, 2");
  EXPECT_EQ(Key("Host1"), "127.0.0.1, 2");
  EXPECT_EQ(Key("Host2"), "127.0.0.1, 1");
}

TEST_F(SignInTest, MissingFieldsConnectNothingAndCountNothing) {
  Begin();
  // Blanks alone count as an empty field. The user is checked here with a server given, and the
  // server in the next attempt with a user given.
  Attempt("   ", "x", "127.0.0.1");
  Attempt("Maren Lindqvist", "x", "   ");
  EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNoUser, kSignInNoServer}));
  EXPECT_EQ(dialog_->focus.back(), kSignInFieldServer);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 5);
  EXPECT_EQ(dialog_->signedIn + dialog_->failed, 0);
}

TEST_F(SignInTest, FiveRefusedPasswordsEndTheDialogAsFailed) {
  Begin();
  for (int i = 1; i <= 5; ++i) {
    Attempt("Maren Lindqvist", "wrong", "127.0.0.1, 1");
    EXPECT_EQ(dialog_->GetAttemptsLeft(), 5 - i);
    EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE) << "attempt " << i;
  }
  // The fifth refusal is reported twice, first as a wrong password like the others and then as too
  // many, so six kinds are expected from five attempts.
  std::vector<int> expected(5, kSignInWrongPassword);
  expected.push_back(kSignInTooManyServer);
  EXPECT_EQ(dialog_->kinds, expected);
  EXPECT_EQ(dialog_->failed, 1);
  EXPECT_EQ(dialog_->signedIn, 0);
  // Nothing remembered.
  EXPECT_EQ(ReadWholeFile(profile_->GetFileName()).find("UserName"), std::string::npos);
}

TEST_F(SignInTest, AnEmptyPasswordIsRefusedWithoutCountingAnAttempt) {
  Begin();
  Attempt("Maren Lindqvist", "", "127.0.0.1, 1");
  EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNeedPassword}));
  EXPECT_EQ(dialog_->focus.back(), kSignInFieldPassword);
  // Differs from a wrong password, which lowers the count: here the user is sent back to the field
  // and still has five attempts.
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 5);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_EQ(dialog_->failed, 0);
}

TEST_F(SignInTest, AnUnknownNameIsReportedAndTheDialogStaysOpen) {
  Begin();
  Attempt("Nobody Here", "x", "127.0.0.1, 1");
  // Arrives as a directory report and not among the message kinds, and it does not use up an
  // attempt.
  EXPECT_EQ(dialog_->directoryReports, std::vector<uint32_t>({KDR_NAME_NOT_FOUND}));
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_EQ(dialog_->failed, 0);
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 5);
}

TEST_F(SignInTest, AServerThatDoesNotAnswerIsReportedAndTheServerGetsTheFocus) {
  Begin();
  // Nothing listens on the profile's port any more.
  server_->Stop();
  Attempt("Maren Lindqvist", "maren-sample", "127.0.0.1");
  EXPECT_EQ(dialog_->connectionReports.size(), 1u);
  EXPECT_EQ(dialog_->focus.back(), kSignInFieldServer);
  EXPECT_EQ(dialog_->failed, 0);
  EXPECT_EQ(dialog_->signedIn, 0);
  // Once the server answers, the next OK of the same dialog signs in.
  ASSERT_TRUE(server_->Start());
  server_->Profile(false, "");
  Attempt("Maren Lindqvist", "maren-sample", "127.0.0.1");
  EXPECT_EQ(dialog_->signedIn, 1);
}

TEST_F(SignInTest, FromA0290TheUserIdGivesItemAndNode) {
  struct Case {
    const char* version;
    const char* typed;
    bool signsOn;
    const char* remembered;
  };
  const Case cases[] = {
      // Looked up as a user id: the node comes with the item.
      {"A.02.90", "mlindqvist", true, "127.0.0.1, 1"},
      // No lookup before A.02.90: searched as a name, which it is not.
      {"A.02.80", "mlindqvist", false, ""},
      // Not a user id: the data layer picks the node, none is remembered.
      {"A.02.90", "Maren Lindqvist", true, "127.0.0.1"},
  };
  for (const Case& c : cases) {
    TearDown();
    Begin({"--version", std::string("10=") + c.version});
    // The server is typed without a node, so a node in the remembered entry must come from the
    // user id look-up.
    Attempt(c.typed, "maren-sample", "127.0.0.1");
    EXPECT_EQ(dialog_->signedIn, c.signsOn ? 1 : 0) << c.version << " " << c.typed;
    if (c.signsOn) {
      EXPECT_EQ(db_->GetItemId().number, kMarenId.number);
      EXPECT_EQ(Key("HostServer"), c.remembered) << c.typed;
    } else {
      EXPECT_EQ(dialog_->directoryReports, std::vector<uint32_t>({KDR_NAME_NOT_FOUND}));
    }
  }
}

TEST_F(SignInTest, AUserIdThatIsNotUniqueShows22839AndTheNameIsSearched) {
  // The fault option makes the server answer request 259 with this code, which stands for a user
  // id that is not unique.
  Begin({"--version", "10=A.02.90", "--fault", "259=answer:0x1320C"});
  Attempt("Maren Lindqvist", "maren-sample", "127.0.0.1, 1");
  ASSERT_EQ(people_->boxes.size(), 1u);
  EXPECT_EQ(people_->boxes[0].id, 22839);
  EXPECT_EQ(people_->boxes[0].kind, 2);
  // The box does not end the attempt: the typed text is then searched as a name, and the sign-on
  // succeeds.
  EXPECT_EQ(dialog_->signedIn, 1);
}

TEST_F(SignInTest, TheServerSearchFillsTheNameAndLeavesTheSessionClosed) {
  Begin({}, "HostCount = 1\nHost1 = 127.0.0.1, 1\n");
  // Preset what the search hook will answer, so OnSearch runs through without a real search
  // dialog.
  dialog_->searchAnswer = true;
  dialog_->searchChoice = kTobinId;
  dialog_->OnSearch();
  EXPECT_EQ(dialog_->searches, 1);
  EXPECT_EQ(name_->text, "Tobin TO. Okafor");
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  KDR_String shown;
  db_->GetUserName(shown);
  EXPECT_STREQ(shown.GetBuffer(), "Tobin TO. Okafor");
  // Off-line there is no search.
  dialog_->server = "off-line";
  dialog_->OnSearch();
  EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNotOffline}));
  // Still 1 from the search before: off-line, the refusal comes before the hook is called.
  EXPECT_EQ(dialog_->searches, 1);
}

}  // namespace

namespace {

TEST_F(SignInTest, APasswordForAUserWhoNeedsNoneIsToldAndTheSignOnGoesOn) {
  Begin();
  SignOn(kTobinId, "tobin-sample", "1");
  db_->ItemPassWordSetNotRequired(kTobinId, KDR_String("tobin-sample"));
  // The session used to change Tobin's password setting is closed, so the attempt below starts
  // without one.
  db_->Disconnect();
  Attempt("Tobin Okafor", "typed-anyway", "127.0.0.1, 1");
  // The message just informs; the password typed is wrong for him, and he is signed on all the
  // same.
  EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNoPassword}));
  EXPECT_EQ(dialog_->signedIn, 1);
  EXPECT_EQ(db_->GetItemId().number, kTobinId.number);
}

}  // namespace
