// The re-sign-in: the server text's split, the logic headless through a
// scripted subclass against calserver and a real local store (refusals
// counted to the fifth, the kept server, the local store's password), and
// the Motif dialog with the real keyboard.
#include "tests/app/session/session_fixture.h"

#include <sys/stat.h>

#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/CReSignIn.h"
#include "platform/bx/bx.h"
#include "platform/epak/epak.h"
#include "app/KDR_ReSignInDialog.h"
#include "controls/CPasswordField.h"
#include "controls/core/KDR_EditField.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "ui/CCaption.h"
#include "ui/KDR_Caption.h"

namespace {

CReSignIn* s_shown = nullptr;

struct TextCaption : KDR_Caption {
  void Disable() override {}
  void Enable() override {}
  void GetText(KDR_String& t) override { t = text.c_str(); }
  void SetText(const KDR_String& t) override { text = t.GetBuffer(); }
  std::string text;
};

struct CountingField : KDR_EditField {
  void SetFocus() override { ++focus; }
  int focus = 0;
};

class ScriptedReSignIn : public KDR_ReSignInDialog {
 public:
  explicit ScriptedReSignIn(KDR_Database* db) : KDR_ReSignInDialog(db) {
    SetCaption(&caption);
    SetPasswordField(&field);
  }
  void EndSignedIn() override { ends.push_back(2); }
  void EndFailed() override { ends.push_back(3); }
  KDR_String GetPassword() override { return KDR_String(password.c_str()); }
  void ShowMessage(int kind) override { messages.push_back(kind); }
  bool RunDownload(const KDR_DownloadFlags& f) override {
    downloads.push_back(f);
    return true;
  }
  int AskOfflineChanges() override {
    ++questions;
    return answer;
  }
  void ShowStoreMessage(uint16_t id, bool error) override {
    storeMessages.push_back(error ? -int(id) : int(id));
  }
  std::vector<KDR_DownloadFlags> downloads;
  int questions = 0;
  int answer = 1;
  std::vector<int> storeMessages;
  TextCaption caption;
  CountingField field;
  std::string password;
  std::vector<int> ends;
  std::vector<int> messages;
};

TEST(SplitServer, HostAndNodeAreCutAtTheFirstCommaAndTrimmed) {
  struct Case {
    const char *text, *host, *node;
  } cases[] = {
      {"calhost, 2", "calhost", "2"},
      {"  calhost  ,  2 ", "calhost", "2"},
      {"calhost", "calhost", ""},
      {"calhost,2,3", "calhost", "2,3"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    KDR_String host, node;
    KDR_ReSignInDialog::SplitServer(KDR_String(c.text), host, node);
    EXPECT_STREQ(host.GetBuffer(), c.host) << c.text;
    EXPECT_STREQ(node.GetBuffer(), c.node) << c.text;
  }
}

class ReSignInTest : public SessionTest {
 protected:
  // Signed on as Maren with a local store of hers in HOME/store.
  void StartWithStore() {
    StartServer();
    SignOn();
    MakeLocalStore();
  }
};

// On a server: a missing password is told and not counted; four wrong
// passwords leave the dialog open, the fifth ends it with 22833; a new
// dialog signs on with the right one and remembers host and node.
TEST_F(ReSignInTest, ServerRefusalsCountToTheFifthThenTheServerIsRemembered) {
  StartWithStore();
  {
    ScriptedReSignIn dialog(db_);
    ASSERT_TRUE(dialog.Prepare(false, false));
    EXPECT_EQ(dialog.GetAttemptsLeft(), 5);
    EXPECT_FALSE(db_->IsSignedOn());  // shown with no session open
    dialog.caption.text = " 127.0.0.1 , 1 ";
    dialog.password = "";
    dialog.OnOK();
    EXPECT_EQ(dialog.messages, std::vector<int>{2});
    EXPECT_EQ(dialog.GetAttemptsLeft(), 5);
    dialog.password = "not-hers";
    for (int i = 0; i < 5; ++i) dialog.OnOK();
    EXPECT_EQ(dialog.messages, (std::vector<int>{2, 4, 4, 4, 4, 4, 6}));
    EXPECT_EQ(dialog.ends, std::vector<int>{3});
    EXPECT_FALSE(db_->IsSignedOn());
  }
  ScriptedReSignIn dialog(db_);
  ASSERT_TRUE(dialog.Prepare(false, false));
  dialog.caption.text = "127.0.0.1, 1";
  dialog.password = "maren-sample";
  dialog.OnOK();
  EXPECT_EQ(dialog.ends, std::vector<int>{2});
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(ProfileString("HostServer"), "127.0.0.1, 1");
}

// Going to the local store: the caption says "Off-line"; the store's
// password signs on there and "Off-line" is remembered; five wrong ones end
// with 22834.
TEST_F(ReSignInTest, LocalStoreSignOnAndItsFifthRefusal) {
  StartWithStore();
  {
    ScriptedReSignIn dialog(db_);
    ASSERT_TRUE(dialog.Prepare(true, false));
    EXPECT_EQ(dialog.caption.text, "Off-line");
    dialog.password = "wrong";
    for (int i = 0; i < 5; ++i) dialog.OnOK();
    EXPECT_EQ(dialog.messages, (std::vector<int>{4, 4, 4, 4, 4, 7}));
    EXPECT_EQ(dialog.ends, std::vector<int>{3});
  }
  ScriptedReSignIn dialog(db_);
  ASSERT_TRUE(dialog.Prepare(true, false));
  dialog.password = "maren-sample";
  dialog.OnOK();
  EXPECT_EQ(dialog.ends, std::vector<int>{2});
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_EQ(ProfileString("HostServer"), "Off-line");
}

// A store with changes made off-line meets a server: Reconcile uploads
// them first, Download only does not ask again, Cancel runs nothing. A
// store without changes asks for the download (22802) when signed on as a
// person.
TEST_F(ReSignInTest, OfflineChangesQuestionAndTheDownloadItLeadsTo) {
  StartWithStore();
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
  {
    ScriptedReSignIn dialog(db_);
    EXPECT_TRUE(dialog.CheckOfflineChanges());
    EXPECT_EQ(dialog.questions, 0);
    EXPECT_EQ(dialog.storeMessages, std::vector<int>{22802});
    ASSERT_EQ(dialog.downloads.size(), 1u);
    EXPECT_EQ(dialog.downloads[0].askAboutChanges, 1u);
    EXPECT_EQ(dialog.downloads[0].uploadFirst, 0u);
  }
  // An entry made off-line.
  VELAPI_Event event;
  db_->EventSetNull(event);
  event.priority = 2;
  std::snprintf(event.title, sizeof event.title, "%s", "Written off-line");
  BK_LIST items = nullptr;
  ItemListCreate(&items);
  VELAPI_Item me = {};
  me.ItemKey = kMaren;
  BK_ListAddLast(items, &kMaren, &me);
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc t = {kSampleClock + 1440, 60, 0, 0};
  BK_ListAddTo(times, &t, nullptr);
  db_->EventCreate(0, event, items, times, nullptr);
  BK_ListDestroy(&items);
  BK_ListDestroy(&times);
  ASSERT_TRUE(db_->HasPendingUpload());

  struct Case {
    int answer;
    bool result;
    int downloads;
    uint32_t askAboutChanges, uploadFirst;
  } cases[] = {
      {0, true, 1, 1, 1},   // Reconcile
      {1, false, 0, 0, 0},  // Cancel
      {2, true, 1, 0, 0},   // Download only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ScriptedReSignIn dialog(db_);
    dialog.answer = c.answer;
    EXPECT_EQ(dialog.CheckOfflineChanges(), c.result);
    EXPECT_EQ(dialog.questions, 1);
    ASSERT_EQ(dialog.downloads.size(), size_t(c.downloads));
    if (c.downloads == 1) {
      EXPECT_EQ(dialog.downloads[0].askAboutChanges, c.askAboutChanges);
      EXPECT_EQ(dialog.downloads[0].uploadFirst, c.uploadFirst);
      EXPECT_EQ(dialog.downloads[0].askOtherOwner, 0u);
    }
  }
}

// A local store written by a newer version of the program: error box 22842,
// no question, no download, and the check answers false.
TEST_F(ReSignInTest, StoreOfANewerVersionIsRefusedWith22842) {
  StartWithStore();
  std::string path = home_ + "/store/OfflineData";
  std::string data;
  {
    std::ifstream in(path, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  size_t version = data.find("A.03.51");
  ASSERT_NE(version, std::string::npos);
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(version));
    out.write("A.09.99", 7);
  }
  ScriptedReSignIn dialog(db_);
  dialog.answer = 0;
  EXPECT_FALSE(dialog.CheckOfflineChanges());
  EXPECT_EQ(dialog.storeMessages, std::vector<int>{-22842});
  EXPECT_EQ(dialog.questions, 0);
  EXPECT_TRUE(dialog.downloads.empty());
}

// Going on-line from a local store that was opened by itself, with no
// server left to go back to: the data layer's switch runs the re-sign-in,
// which opens the full sign-in dialog instead; the user types name, server
// and password and presses OK. Signed in as the same user on the same
// server, the personal address book's own store session then asks for its
// password in the re-sign-in dialog, typed and confirmed with Return.
TEST_F(ReSignInTest, WithoutAKeptServerTheFullSignInRunsThenTheAddressBooksOwn) {
  StartServer({}, "HostCount = 1\nHost1 = 127.0.0.1, 1\nUserName = Maren ML. Lindqvist\n"
                  "HostServer = 127.0.0.1, 1\n");
  SignOn();
  ASSERT_NO_FATAL_FAILURE(OpenOwnStore());
  CReSignIn::RegisterReSignIn();
  uidata::AlertAnswerer boxes({1, 1, 1});
  bool signInShown = false, addressBookShown = false;
  // A click puts the cursor where it lands: the field's text is selected
  // by the keys before it is typed over.
  auto typeInto = [](Widget w, const std::string& text) {
    return w != nullptr && uidata::ClickWidget(w) && PressKey("End") &&
           PressKey("shift+Home") && TypeText(text);
  };
  UiScript user({
      [&] { return Viewable(FindShownForm("CSignIn")); },
      [&] {
        signInShown = true;
        return typeInto(BxFindWidget(FindShownForm("CSignIn"), "nc_nocheck_edit_name"),
                        "Maren Lindqvist");
      },
      [&] {
        Widget server =
            XiCombinationBoxGetText(BxFindWidget(FindShownForm("CSignIn"), "combo_server"));
        if (server == nullptr) return false;
        XmTextFieldSetString(server, const_cast<char*>(""));
        return typeInto(server, "127.0.0.1, 1");
      },
      [&] {
        return typeInto(BxFindWidget(FindShownForm("CSignIn"), "edit_password"), "maren-sample");
      },
      [&] {
        Widget ok = BxFindWidget(FindShownForm("CSignIn"), "btn_ok");
        return ok != nullptr && XtIsSensitive(ok) && uidata::ClickWidget(ok);
      },
      [&] { return Viewable(FindShownForm("CReSignIn")); },
      [&] {
        addressBookShown = true;
        return qv::PointerTo(FindShownForm("CReSignIn"), 20, 20) && TypeText("maren-sample") &&
               PressKey("Return");
      },
  });
  db_->SwitchOnlineOffline(false);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(signInShown);
  EXPECT_TRUE(addressBookShown);
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(db_->GetItemId().number, kMaren.number);
  EXPECT_TRUE(db_->IsABOpen());
  for (const uidata::SeenAlert& seen : boxes.seen) ADD_FAILURE() << "box: " << seen.message;
  db_->ABDisconnect();
}

// The same switch, signed in as another user: the session counts as
// changed, the store holds no changes, so the download is announced
// (22802) and must follow. With no download run, the re-sign-in answers
// false and the switch closes the server session the sign-in opened before
// it opens the store again: the user is back on the store as its owner.
TEST_F(ReSignInTest, ASignInAsAnotherUserWithoutTheDownloadReturnsToTheStore) {
  StartServer({}, "HostCount = 1\nHost1 = 127.0.0.1, 1\nUserName = Maren ML. Lindqvist\n"
                  "HostServer = 127.0.0.1, 1\n");
  SignOn();
  ASSERT_NO_FATAL_FAILURE(OpenOwnStore());
  CReSignIn::RegisterReSignIn();
  uidata::AlertAnswerer boxes({1, 1, 1});
  // A click puts the cursor where it lands: the field's text is selected
  // by the keys before it is typed over.
  auto typeInto = [](Widget w, const std::string& text) {
    return w != nullptr && uidata::ClickWidget(w) && PressKey("End") &&
           PressKey("shift+Home") && TypeText(text);
  };
  UiScript user({
      [&] { return Viewable(FindShownForm("CSignIn")); },
      [&] {
        Widget name = BxFindWidget(FindShownForm("CSignIn"), "nc_nocheck_edit_name");
        if (name == nullptr) return false;
        XmTextFieldSetString(name, const_cast<char*>(""));
        return typeInto(name, "Tobin Okafor");
      },
      [&] {
        Widget server =
            XiCombinationBoxGetText(BxFindWidget(FindShownForm("CSignIn"), "combo_server"));
        if (server == nullptr) return false;
        XmTextFieldSetString(server, const_cast<char*>(""));
        return typeInto(server, "127.0.0.1, 1");
      },
      [&] {
        return typeInto(BxFindWidget(FindShownForm("CSignIn"), "edit_password"), "tobin-sample");
      },
      [&] {
        Widget ok = BxFindWidget(FindShownForm("CSignIn"), "btn_ok");
        return ok != nullptr && XtIsSensitive(ok) && uidata::ClickWidget(ok);
      },
  });
  int failures = 0;
  try {
    db_->SwitchOnlineOffline(false);
  } catch (int) {
    ++failures;
    ADD_FAILURE() << std::hex << "switch failed: " << KDR_Except::s_file << " "
                  << std::dec << KDR_Except::s_line << std::hex << " 0x" << KDR_Except::s_code;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_TRUE(user.Finished()) << user.Done();
  bool announced = false;
  for (const uidata::SeenAlert& seen : boxes.seen)
    announced = announced ||
                seen.message == "Before working on-line, you must download your on-line Agenda.";
  EXPECT_TRUE(announced);
  EXPECT_TRUE(db_->IsOffline());
  EXPECT_TRUE(db_->GetItemId() == kMaren);
  EXPECT_TRUE(db_->GetReSignInServerText().IsEmpty());
  // The store session answers: its owner is read through it.
  VELAPI_xItemId owner = {0, 0};
  KDR_String host, name;
  db_->LocalStoreOwnerGet(owner, host, name);
  EXPECT_TRUE(owner == kMaren);
}

// The off-line changes question as the user meets it: message 22799 with
// the buttons Reconcile, Cancel and Download only, each answered in turn.
TEST_F(ReSignInTest, OfflineChangesQuestionShowsItsThreeButtons) {
  struct Asking : ScriptedReSignIn {
    using ScriptedReSignIn::ScriptedReSignIn;
    int Ask() { return KDR_ReSignInDialog::AskOfflineChanges(); }
  } dialog(nullptr);
  uidata::AlertAnswerer answerer({1, 2, 3});
  std::vector<int> answers;
  for (int i = 0; i < 3; ++i) answers.push_back(dialog.Ask());
  EXPECT_EQ(answers, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(answerer.seen.size(), 3u);
  for (const uidata::SeenAlert& seen : answerer.seen) {
    EXPECT_EQ(seen.message, KDR_String().LoadString(22799).GetBuffer());
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Reconcile", "Cancel", "Download only"}));
  }
}

// The personal address book: on a calendar session that is itself the
// local store it shares that session without a dialog; otherwise its own
// store session is signed on with the store's password.
TEST_F(ReSignInTest, AddressBookSharesTheStoreSessionOrSignsOnItsOwn) {
  StartWithStore();
  {
    ScriptedReSignIn dialog(db_);
    ASSERT_TRUE(dialog.Prepare(true, true));
    EXPECT_TRUE(db_->IsOnline());  // the calendar session stays open
    // The address book's store is local: the caption says "Off-line", as
    // for every sign-on to the local store, also while on a server.
    EXPECT_EQ(dialog.caption.text, "Off-line");
    dialog.password = "maren-sample";
    dialog.OnOK();
    EXPECT_EQ(dialog.ends, std::vector<int>{2});
    EXPECT_TRUE(db_->IsABOpen());
    EXPECT_EQ(ProfileString("HostServer"), "");  // the address book remembers nothing
  }
  db_->ABDisconnect();
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
  ScriptedReSignIn dialog(db_);
  EXPECT_FALSE(dialog.Prepare(true, true));
  EXPECT_FALSE(dialog.IsStoreRefused());
  EXPECT_EQ(db_->GetABSession(), db_->GetSession());
}

// Going to the local store when it cannot be used (damaged, its repair
// declined): the re-sign-in answers false and shows no dialog.
TEST_F(ReSignInTest, UnusableLocalStoreFailsWithoutTheDialog) {
  StartWithStore();
  // The store's data file damaged beyond use.
  { std::ofstream(home_ + "/store/OfflineData", std::ios::trunc) << "damaged"; }
  bool dialogShown = false;
  CReSignIn::s_onShown = [](CReSignIn*) { s_shown = reinterpret_cast<CReSignIn*>(1); };
  s_shown = nullptr;
  uidata::AlertAnswerer no({2, 2, 2});
  bool ok = CReSignIn::Run(shell(), true, false);
  dialogShown = s_shown != nullptr;
  CReSignIn::s_onShown = nullptr;
  EXPECT_FALSE(ok);
  EXPECT_FALSE(dialogShown);
  EXPECT_FALSE(no.seen.empty());  // the store's own question, declined
}

// The dialog as the user meets it: the password typed into the Motif
// field, Return; the session is on the server again.
TEST_F(ReSignInTest, TypedPasswordSignsOnAgain) {
  StartWithStore();
  qv::AddResourceLines({"CReSignIn.s_serverDescriptor.labelString: Server:",
                        "CReSignIn.s_password.labelString: Password:"});
  // Off-line through the switch, which keeps the server it left.
  db_->SwitchOnlineOffline(true);
  ASSERT_TRUE(db_->IsOffline());
  ASSERT_STREQ(db_->GetReSignInServerText().GetBuffer(), "127.0.0.1, 1");
  db_->SetUserName(KDR_String("Maren Lindqvist"));
  std::string title, caption;
  CReSignIn::s_onShown = [](CReSignIn* d) { s_shown = d; };
  UiScript user({
      [&] { return Viewable(FindShownForm("CReSignIn")); },
      [&] {
        Widget form = FindShownForm("CReSignIn");
        char* t = nullptr;
        XtVaGetValues(XtParent(form), XmNtitle, &t, nullptr);
        title = t != nullptr ? t : "";
        KDR_String c;
        s_shown->GetServerCaption()->GetText(c);
        caption = c.GetBuffer();
        return qv::PointerTo(form, 20, 20) && TypeText("maren-sample");
      },
      [&] {
        qv::SaveScreenshot(None, "re-sign-in");
        return PressKey("Return");
      },
  });
  bool ok = CReSignIn::Run(shell(), false, false);
  CReSignIn::s_onShown = nullptr;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(title, "Maren Lindqvist");
  EXPECT_EQ(caption, "127.0.0.1, 1");
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(ProfileString("HostServer"), "127.0.0.1, 1");
}

}  // namespace
