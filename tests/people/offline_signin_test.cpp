// The sign-in to the local store: the store's owner, names the store
// refuses, the first off-line use with the configuration dialog, and the
// refusal count shared with the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "foundation/KDR_Profile.h"
#include "tests/people/people_fixture.h"

namespace {

// Each test drives the sign-in logic without a window: Begin starts the server and points the
// database at a fresh temporary directory, a helper may put a store there, OpenDialog builds the
// name control and the dialog over db_, and Attempt presses OK. What the dialog does lands in the
// recording members of TestSignIn, which the tests then compare. Begin has to come first, since
// the store helpers and OpenDialog use the database it sets up. The recordings add up over
// attempts until a test clears them.
class OfflineSignInTest : public PeopleTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvsiXXXXXX";
    // mkdtemp writes the chosen name over the X's, so pattern has to be a writable array. If it
    // fails, the assertion returns with dir_ still empty and TearDown skips the removal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    // The dialog was given name_ and both were built on db_, so they go in reverse order of
    // creation and ahead of the base teardown.
    dialog_.reset();
    name_.reset();
    PeopleTest::TearDown();
    if (!dir_.empty()) {
      ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
  }
  void Begin(const std::string& lines = "") {
    // A failed start leaves people_ null; the wrapper returns here, before the lines below use it.
    ASSERT_NO_FATAL_FAILURE(StartPeople({}, lines));
    people_->SetOfflinePath(KDR_String(dir_.c_str()));
    people_->storeDirectory = dir_.c_str();
  }
  void OpenDialog() {
    name_.reset(new TestNameCtrl(db_.get()));
    dialog_.reset(new TestSignIn(db_.get()));
    dialog_->Init(name_.get());
  }
  // A store made off-line by a user who has no server.
  void StoreMadeOffline(const char* surname, const char* given) {
    // Two fixed fields in a zeroed block: the surname from byte 0 and the given name from byte 41.
    // Copying at most 40 and 16 characters leaves bytes 40 and 57 zero, so even a name cut short
    // stays terminated.
    char block[68] = {};
    std::strncpy(block, surname, 40);
    std::strncpy(block + 41, given, 16);
    db_->CreateOfflineStore(block);
  }
  // Maren's copy of the server, as a download makes it.
  void StoreOfMaren() {
    // The copy is taken while signed on; disconnecting afterwards lets the dialog start without a
    // session.
    SignOnMaren();
    db_->CreateLocalStore(KDR_String(dir_.c_str()));
    db_->Disconnect();
  }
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
  std::string dir_;
  std::unique_ptr<TestNameCtrl> name_;
  std::unique_ptr<TestSignIn> dialog_;
};

TEST_F(OfflineSignInTest, TheOwnerOfAStoreMadeOfflineSignsIn) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  StoreMadeOffline("Lovelace", "Ada");
  OpenDialog();
  // The server is typed in lower case, yet the profile and the list below must both hold the
  // spelling "Off-line".
  Attempt("Ada Lovelace", "", "off-line");
  ASSERT_EQ(dialog_->signedIn, 1) << ::testing::PrintToString(dialog_->kinds);
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_EQ(Key("HostServer"), "Off-line");
  EXPECT_EQ(dialog_->list.front(), "Off-line");
}

TEST_F(OfflineSignInTest, ResourceNamesAreRefusedOfflineWithoutCountingAnAttempt) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  StoreMadeOffline("Lovelace", "Ada");
  OpenDialog();
  // The prefix counts in any of these forms: shortened to "r:", in mixed case, after leading
  // blanks, or with no name behind it.
  for (const char* typed : {"res:Room Birch", "  Re:Birch", "r:x", "RES:"}) {
    // Cleared on each pass so that the exact comparisons below see one attempt's messages.
    dialog_->kinds.clear();
    dialog_->ownerTexts.clear();
    Attempt(typed, "", "Off-line");
    EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNotForStore})) << typed;
    ASSERT_EQ(dialog_->ownerTexts.size(), 1u) << typed;
    EXPECT_NE(dialog_->ownerTexts[0].find("The current off-line Agenda belongs to\n"),
              std::string::npos);
    EXPECT_NE(dialog_->ownerTexts[0].find("Ada"), std::string::npos) << dialog_->ownerTexts[0];
    EXPECT_EQ(dialog_->focus.back(), kSignInFieldUser);
  }
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 5);
  // Neither ending was called, so the dialog is still waiting for another name.
  EXPECT_EQ(dialog_->signedIn + dialog_->failed, 0);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
}

TEST_F(OfflineSignInTest, AnotherUsersStoreNamesItsOwner) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  StoreOfMaren();
  OpenDialog();
  Attempt("Tobin Okafor", "tobin-sample", "Off-line");
  EXPECT_EQ(dialog_->kinds, std::vector<int>({kSignInNotStoreOwner}));
  ASSERT_EQ(dialog_->ownerTexts.size(), 1u);
  EXPECT_NE(dialog_->ownerTexts[0].find("Lindqvist"), std::string::npos) << dialog_->ownerTexts[0];
  // This store was copied from a server, so the message gives that address as well as the owner's
  // name.
  EXPECT_NE(dialog_->ownerTexts[0].find("127.0.0.1"), std::string::npos) << dialog_->ownerTexts[0];
  EXPECT_EQ(dialog_->signedIn + dialog_->failed, 0);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
}

TEST_F(OfflineSignInTest, AFifthRefusalOfflineAfterFourOnTheServerEndsWith22834) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  StoreOfMaren();
  OpenDialog();
  // Four wrong passwords take the count from 5 to 1 without ending the dialog. The off-line
  // attempt below spends the last one, which ends it with failed at 1.
  for (int i = 0; i < 4; ++i) Attempt("Maren Lindqvist", "wrong", "127.0.0.1, 1");
  EXPECT_EQ(dialog_->GetAttemptsLeft(), 1);
  EXPECT_EQ(dialog_->failed, 0);
  Attempt("Maren Lindqvist", "wrong", "Off-line");
  EXPECT_EQ(dialog_->kinds.back(), kSignInTooManyOffline);
  EXPECT_EQ(dialog_->failed, 1);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
}

TEST_F(OfflineSignInTest, TheStoreHoldingTheLastServersCopyCountsAsNoChange) {
  ASSERT_NO_FATAL_FAILURE(
      Begin("UserName = Maren ML. Lindqvist\nHostServer = 127.0.0.1\nHostCount = 1\n"
            "Host1 = 127.0.0.1\n"));
  StoreOfMaren();
  OpenDialog();
  Attempt("Maren Lindqvist", "maren-sample", "Off-line");
  ASSERT_EQ(dialog_->signedIn, 1) << ::testing::PrintToString(dialog_->kinds);
  // Starts at a value other than the expected one, so the 0 below must have been written by
  // GetChanged.
  uint32_t changed = 7;
  dialog_->GetChanged(changed);
  EXPECT_EQ(changed, 0u);
  EXPECT_EQ(Key("HostServer"), "Off-line");
  EXPECT_EQ(dialog_->list, std::vector<std::string>({"Off-line", "127.0.0.1"}));
}

TEST_F(OfflineSignInTest, TheFirstOfflineUseTakesTheTypedNameIntoTheConfiguration) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  OpenDialog();
  // Cancelled: nothing is made, the dialog waits.
  Attempt("  Anna  K Berg ", "", "Off-line");
  // localConfigAnswer is still false, so the configuration was offered once and declined. The
  // typed text splits into given name, initial and surname, with the surplus blanks dropped.
  ASSERT_EQ(dialog_->configs.size(), 1u);
  EXPECT_STREQ(dialog_->configs[0].surname, "Berg");
  EXPECT_STREQ(dialog_->configs[0].givenName, "Anna");
  EXPECT_STREQ(dialog_->configs[0].initials, "K");
  EXPECT_STREQ(dialog_->configs[0].directory.GetBuffer(), dir_.c_str());
  EXPECT_FALSE(people_->LocalStoreFilesExist());
  EXPECT_EQ(dialog_->signedIn + dialog_->failed, 0);
  // After a cancel the field keeps the user's text, blanks included; the tidy form with "K."
  // appears after the confirmed attempt.
  EXPECT_EQ(name_->text, "  Anna  K Berg ");

  // Confirmed: the store is made for that name and the user signs in.
  // The configuration dialog leaves the store's parameter and time-zone
  // files behind, as the data layer's off-line configuration does.
  dialog_->localConfigAnswer = true;
  std::ofstream(db_->GetParametersFilePath(false).GetBuffer()) << "";
  std::ofstream(db_->GetTimeZonesFilePath(false).GetBuffer()) << "";
  Attempt("Anna K Berg", "", "Off-line");
  EXPECT_EQ(name_->text, "Anna K. Berg");
  EXPECT_TRUE(people_->LocalStoreFilesExist());
  EXPECT_EQ(dialog_->signedIn, 1) << ::testing::PrintToString(dialog_->kinds);
  EXPECT_TRUE(db_->IsOffline());
}

}  // namespace
