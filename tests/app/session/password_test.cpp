// The password change: its logic headless through a scripted subclass
// against calserver (requests 286 and 289), the expiry check over a server
// limit, and the Motif dialog and verify prompt typed into with the real
// keyboard.
#include "tests/app/session/session_fixture.h"

#include <sys/stat.h>

#include <Xm/Xm.h>

#include <string>
#include <vector>

#include "app/CChangePasswd.h"
#include "app/CVerifyPasswd.h"
#include "app/KDR_ChangePasswdDlog.h"
#include "controls/CPasswordField.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr uint32_t kDay = 1440;
CChangePassword* s_dialog = nullptr;

// The logic with what the user typed given by the test; errors and focus
// moves are recorded.
class ScriptedChange : public KDR_ChangePasswdDlog {
 public:
  explicit ScriptedChange(KDR_Database* db) : KDR_ChangePasswdDlog(db) {
    VELAPI_xItemId item = {0, 0};
    uint32_t required = 0;
    QueryPasswordRequired(db, item, required);
    Init(item, required, 0);
  }
  void Type(const char* oldText, const char* newText, const char* confirmText,
            bool confirmed = true) {
    old_ = oldText;
    new_ = newText;
    confirm_ = confirmText;
    confirmed_ = confirmed;
    errors.clear();
    focus.clear();
  }
  void GetOldPassword(KDR_String& t) override { t = old_.c_str(); }
  void GetNewPassword(KDR_String& t) override { t = new_.c_str(); }
  void SetFocusField(int f) override { focus.push_back(f); }
  bool GetConfirmation(KDR_String& t) override {
    t = confirm_.c_str();
    return confirmed_;
  }
  void ShowError(int kind) override { errors.push_back(kind); }
  std::vector<int> errors;
  std::vector<int> focus;

 private:
  std::string old_, new_, confirm_;
  bool confirmed_ = true;
};

class PasswordTest : public SessionTest {};

template <class F>
uint32_t ServiceCode(F f) {
  try {
    f();
  } catch (int) {
    return KDR_Except::s_code;
  }
  return 0;
}

// The checks made before anything is sent, in their order, and the
// server's refusal of a wrong old password: nothing changes on the server
// and the password's age is not restarted by a refusal.
TEST_F(PasswordTest, RefusalsShowTheirKindAndChangeNothing) {
  StartServer();
  SignOn();
  ScriptedChange dialog(db_);
  EXPECT_TRUE(dialog.IsPasswordRequired());
  struct Case {
    const char *old, *fresh, *confirm;
    int error, focus;
  } cases[] = {
      // Equal texts are refused before the confirmation is compared.
      {"maren-sample", "maren-sample", "something else", 3, 1},
      {"maren-sample", "fresh-one", "fresh-onf", 0, 1},
      {"", "", "", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old) + " -> " + c.fresh);
    dialog.Type(c.old, c.fresh, c.confirm);
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_EQ(dialog.errors, std::vector<int>{c.error});
    EXPECT_EQ(dialog.focus, std::vector<int>{c.focus});
  }
  // A cancelled verify prompt stops before any check.
  dialog.Type("maren-sample", "fresh-one", "fresh-one", false);
  dialog.OnOK();
  EXPECT_TRUE(dialog.errors.empty());
  EXPECT_FALSE(dialog.IsChanged());

  EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);
  EXPECT_TRUE(CanSignOn(kMaren, "maren-sample"));
  EXPECT_FALSE(CanSignOn(kMaren, "fresh-one"));
}

// The server refuses a wrong old password with 0x1320A. On the removal path
// that is kind 1 with the focus on the old password; on the change path it
// is a code like any other: reported with the module and label 500 and
// thrown on, no kind shown, the day not written.
TEST_F(PasswordTest, Code1320AIsKindOneOnlyOnTheRemovalPath) {
  StartServer();
  SignOn();
  ReportLog log;
  ScriptedChange dialog(db_);
  dialog.Type("wrong-old", "", "");
  dialog.OnOK();
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_EQ(dialog.errors, std::vector<int>{1});
  EXPECT_EQ(dialog.focus, std::vector<int>{0});
  EXPECT_TRUE(log.entries.empty());
  // A refusal shown to the user does not restart the password's age.
  EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);

  dialog.Type("wrong-old", "fresh-one", "fresh-one");
  EXPECT_EQ(ServiceCode([&] { dialog.OnOK(); }), 0x1320Au);
  EXPECT_STREQ(KDR_Except::s_file, "KDR_ChangePasswdDlog");
  EXPECT_EQ(KDR_Except::s_line, 500);
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_TRUE(dialog.errors.empty());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].module, "KDR_ChangePasswdDlog");
  EXPECT_EQ(log.entries[0].label, 500);
  EXPECT_EQ(log.entries[0].code, 0x1320Au);
  EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);
  EXPECT_TRUE(CanSignOn(kMaren, "maren-sample"));
}

// A failure of the call that carries no service code (memory, resource,
// validation) is swallowed on both paths: no message, nothing changed, and
// the day written as after a refusal the server gave.
TEST_F(PasswordTest, AFailureWithoutAServiceCodeIsSwallowedAndTheDayWritten) {
  StartServer();
  SignOn();
  struct Failing : ScriptedChange {
    using ScriptedChange::ScriptedChange;
    void SendRemoval(const KDR_String&) override { KDR_Except::MemoryException(); }
    void SendChange(const KDR_String&, const KDR_String&) override {
      KDR_Except::ValidationException();
    }
  };
  const struct {
    const char* fresh;
  } paths[] = {{""}, {"fresh-one"}};
  for (const auto& path : paths) {
    SCOPED_TRACE(path.fresh);
    profile_->SetSection("BKSCHED");
    profile_->SetULong("PasswordAge", 7);
    ReportLog log;
    Failing dialog(db_);
    dialog.Type("maren-sample", path.fresh, path.fresh);
    EXPECT_NO_THROW(dialog.OnOK());
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_TRUE(dialog.errors.empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(ProfileULong("PasswordAge", 0), KDR_DateAndTime::GetTodayStart());
  }
  EXPECT_TRUE(CanSignOn(kMaren, "maren-sample"));
}

// An accepted change records today and the new password signs on over a
// second connection; removing it (empty new password) leaves an item that
// signs on with none, and a later removal attempt finds no password.
TEST_F(PasswordTest, ChangeAndRemovalReachTheServerAndRecordTheDay) {
  StartServer();
  SignOn();
  {
    ScriptedChange dialog(db_);
    dialog.Type("maren-sample", "winter-2026", "winter-2026");
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsChanged());
    EXPECT_TRUE(dialog.errors.empty());
  }
  EXPECT_EQ(ProfileULong("PasswordAge", 0), KDR_DateAndTime::GetTodayStart());
  EXPECT_TRUE(CanSignOn(kMaren, "winter-2026"));
  EXPECT_FALSE(CanSignOn(kMaren, "maren-sample"));

  // Removal with a wrong old password is refused too.
  ScriptedChange dialog(db_);
  dialog.Type("maren-sample", "", "");
  dialog.OnOK();
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_EQ(dialog.errors, std::vector<int>{1});
  EXPECT_EQ(dialog.focus, std::vector<int>{0});

  dialog.Type("winter-2026", "", "");
  dialog.OnOK();
  EXPECT_TRUE(dialog.IsChanged());
  EXPECT_TRUE(CanSignOn(kMaren, ""));
  EXPECT_FALSE(db_->ItemPassWordReqired(kMaren));
  ScriptedChange after(db_);
  EXPECT_FALSE(after.IsPasswordRequired());
}

// On the local store the owner's password is changed in the store: a wrong
// old password is "incorrect" (0x13209) and clears nothing but is refused;
// the right one changes it and the store then signs on with the new one.
TEST_F(PasswordTest, LocalStoreChangeAndWrongOldPassword) {
  StartServer();
  SignOn();
  ASSERT_NO_FATAL_FAILURE(OpenOwnStore());
  {
    ScriptedChange dialog(db_);
    dialog.Type("not-hers", "island-7", "island-7");
    dialog.OnOK();
    EXPECT_FALSE(dialog.IsChanged());
    EXPECT_EQ(dialog.errors, std::vector<int>{2});
    EXPECT_EQ(dialog.focus, std::vector<int>{0});
    EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);
    dialog.Type("maren-sample", "island-7", "island-7");
    dialog.OnOK();
    EXPECT_TRUE(dialog.IsChanged());
  }
  db_->Disconnect();
  db_->ConnectToLST();
  EXPECT_NE(ServiceCode([&] { db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample")); }),
            0u);
  db_->Disconnect();
  db_->ConnectToLST();
  EXPECT_EQ(ServiceCode([&] { db_->SchedBaseOpenForItem(kMaren, KDR_String("island-7")); }), 0u);
}

// Any other server failure is reported with the logic's module and label
// and thrown on; the day is not written.
TEST_F(PasswordTest, OtherServerFailuresAreReportedAndThrownOn) {
  StartServer();
  server_->Stop();
  server_.reset(new CalServer({"--clock", std::to_string(kSampleClock), "--fault", "286=error"}));
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
  delete db_;
  db_ = CDatabase::Create("Quorvane Calendar test", "Linux x86_64", profile_.get());
  SignOn();
  ReportLog log;
  ScriptedChange dialog(db_);
  dialog.Type("maren-sample", "winter-2026", "winter-2026");
  int kind = 0;
  try {
    dialog.OnOK();
  } catch (int k) {
    kind = k;
  }
  EXPECT_EQ(kind, 1003);
  EXPECT_STREQ(KDR_Except::s_file, "KDR_ChangePasswdDlog");
  EXPECT_EQ(KDR_Except::s_line, 500);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].module, "KDR_ChangePasswdDlog");
  EXPECT_EQ(log.entries[0].label, 500);
  EXPECT_NE(log.entries[0].code, 0u);
  EXPECT_FALSE(dialog.IsChanged());
  EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);
}

// With "maxpasswordage" 30 in the server's limits a change recorded on day
// D holds through D + 30 and has expired on D + 31: the warning, then the
// dialog opened by the check; cancelling it fails the check.
TEST_F(PasswordTest, ThirtyDayLimitExpiresOnTheThirtyFirstDay) {
  StartServer({"profile\tfile=/users/velden/misc/velden.ini\tsection=LIMITS\tkey=maxpasswordage"
               "\tvalue=30"});
  SignOn();
  uint32_t age = 0;
  ASSERT_NE(db_->GetPasswordAge(age), 0u);
  EXPECT_EQ(age, 30 * kDay);
  CChangePassword::RegisterChangePassword();
  uint32_t today = KDR_DateAndTime::GetTodayStart();

  profile_->SetSection("BKSCHED");
  profile_->SetULong("PasswordAge", today - 30 * kDay);
  EXPECT_EQ(db_->CheckPasswordAge(), 1u);  // no box, no dialog: nothing to answer

  profile_->SetULong("PasswordAge", today - 31 * kDay);
  uidata::AlertAnswerer warning({1});
  bool dialogShown = false;
  UiScript cancel({[&] {
    Widget form = FindShownForm("CChangePassword");
    if (form == nullptr) return false;
    dialogShown = true;
    XtCallCallbacks(XtNameToWidget(form, "btn_cancel"), XmNactivateCallback, nullptr);
    return true;
  }});
  EXPECT_EQ(db_->CheckPasswordAge(), 0u);
  EXPECT_TRUE(dialogShown);
  ASSERT_EQ(warning.seen.size(), 1u);
  EXPECT_EQ(warning.seen[0].message, "Your password has expired.\nPlease change it now.");
  EXPECT_EQ(ProfileULong("PasswordAge", 0), today - 31 * kDay);
}

// The dialog as the user meets it: old and new password typed, Return,
// the verify prompt typed into, Return; the server then takes the new
// password over a second connection.
TEST_F(PasswordTest, TypedChangeWithTheKeyboard) {
  StartServer();
  SignOn();
  bool verifySeen = false;
  std::string verifyTitle;
  UiScript user({
      [&] { return Viewable(FindShownForm("CChangePassword")); },
      [&] { return qv::PointerTo(FindShownForm("CChangePassword"), 20, 20); },
      [&] { return TypeText("maren-sample"); },
      [&] { return PressKey("Tab") && TypeText("winter-2026"); },
      [&] {
        qv::SaveScreenshot(None, "change-password");
        return PressKey("Return");
      },
      [&] {
        Widget form = FindShownForm("CPasswordVerify");
        if (!Viewable(form)) return false;
        verifySeen = true;
        char* title = nullptr;
        XtVaGetValues(XtParent(form), XmNtitle, &title, nullptr);
        verifyTitle = title != nullptr ? title : "";
        return qv::PointerTo(form, 20, 20);
      },
      [&] { return TypeText("winter-2026"); },
      [&] {
        qv::SaveScreenshot(None, "verify-password");
        return PressKey("Return");
      },
  });
  qv::AddResourceLines(
      {"CChangePassword.CChangePassword.dialogTitle: Change Password",
       "CChangePassword.s_new.labelString: New Password:",
       "CPasswordVerify.CPasswordVerify.dialogTitle: Verify change in password",
       "CPasswordVerify.s_verify_password.labelString: Please re-enter password to verify change"});
  EXPECT_TRUE(CChangePassword::Run(shell(), 0));
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_TRUE(verifySeen);
  EXPECT_EQ(verifyTitle, "Verify change in password");
  EXPECT_TRUE(CanSignOn(kMaren, "winter-2026"));
  EXPECT_EQ(ProfileULong("PasswordAge", 0), KDR_DateAndTime::GetTodayStart());
}

// Each error kind on the Motif dialog: its message, and the fields it
// clears (a kind outside 0 to 3 is the internal-error box, and clears
// both). The OK path then empties the new field after any refusal.
TEST_F(PasswordTest, EachErrorKindShowsItsMessageAndClearsItsFields) {
  StartServer();
  SignOn();
  CChangePassword::s_onCreated = [](CChangePassword* d) { s_dialog = d; };
  s_dialog = nullptr;
  struct Case {
    int kind;
    const char* message;
    bool oldCleared, newCleared;
  } cases[] = {
      {0, "Please re-enter your new password.", false, true},
      {1, "Supplied password is unacceptable", false, false},
      {2, "Original password is incorrect.", true, false},
      {3, "Your new password must be different from your old password.", false, true},
      {7, "Module: <CChangePassword>, Label: 100", true, true},
  };
  struct Seen {
    std::string message, oldText, newText;
  };
  std::vector<Seen> seen;
  uidata::AlertAnswerer boxes({1, 1, 1, 1, 1});
  UiScript user({
      [&] { return s_dialog != nullptr && Viewable(FindShownForm("CChangePassword")); },
      [&] {
        for (const Case& c : cases) {
          s_dialog->GetOldField()->SetPassword(KDR_String("old-text"));
          s_dialog->GetNewField()->SetPassword(KDR_String("new-text"));
          size_t before = boxes.seen.size();
          s_dialog->ShowError(c.kind);
          Seen one;
          if (boxes.seen.size() > before) one.message = boxes.seen.back().message;
          KDR_String t;
          s_dialog->GetOldField()->GetPassword(t);
          one.oldText = t.GetBuffer();
          s_dialog->GetNewField()->GetPassword(t);
          one.newText = t.GetBuffer();
          seen.push_back(one);
        }
        XtCallCallbacks(XtNameToWidget(FindShownForm("CChangePassword"), "btn_cancel"),
                        XmNactivateCallback, nullptr);
        return true;
      },
  });
  EXPECT_FALSE(CChangePassword::Run(shell(), 0));
  CChangePassword::s_onCreated = nullptr;
  ASSERT_EQ(seen.size(), std::size(cases));
  for (size_t i = 0; i < seen.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(seen[i].message, c.message);
    EXPECT_EQ(seen[i].oldText, c.oldCleared ? "" : "old-text");
    EXPECT_EQ(seen[i].newText, c.newCleared ? "" : "new-text");
  }
}

// A wrong old password typed by the user on a change: the server's code
// reported in the error box with the logic's module, both fields left as
// they were, the dialog still open; a 16th character is never taken.
TEST_F(PasswordTest, WrongOldPasswordIsReportedAndLeavesTheFieldsSixteenthCharacterIsRefused) {
  StartServer();
  SignOn();
  CChangePassword* dialog = nullptr;
  CChangePassword::s_onCreated = [](CChangePassword* d) { s_dialog = d; };
  s_dialog = nullptr;
  uidata::AlertAnswerer errorBox({1});
  std::string oldAfter = "unset", newAfter = "unset";
  KDR_String long16;
  UiScript user({
      [&] { return Viewable(FindShownForm("CChangePassword")); },
      [&] {
        dialog = s_dialog;
        return qv::PointerTo(FindShownForm("CChangePassword"), 20, 20);
      },
      [&] { return TypeText("not-hers") && PressKey("Tab") && TypeText("winter-2026"); },
      [&] { return PressKey("Return"); },
      [&] {
        Widget form = FindShownForm("CPasswordVerify");
        return Viewable(form) && qv::PointerTo(form, 20, 20) && TypeText("winter-2026");
      },
      [&] { return PressKey("Return"); },
      [&] {
        if (errorBox.seen.empty() || uidata::FindShownAlert() != nullptr ||
            FindShownForm("CPasswordVerify") != nullptr)
          return false;
        KDR_String t;
        dialog->GetOldField()->GetPassword(t);
        oldAfter = t.GetBuffer();
        dialog->GetNewField()->GetPassword(t);
        newAfter = t.GetBuffer();
        return true;
      },
      [&] {
        dialog->GetNewField()->SetPassword(KDR_String(""));
        dialog->GetNewField()->SetFocus();
        return TypeText("abcdefghijklmnop");  // 16 characters
      },
      [&] {
        dialog->GetNewField()->GetPassword(long16);
        XtCallCallbacks(dialog->GetCancelButton(), XmNactivateCallback, nullptr);
        return true;
      },
  });
  EXPECT_FALSE(CChangePassword::Run(shell(), 0));
  CChangePassword::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  ASSERT_EQ(errorBox.seen.size(), 1u);
  EXPECT_NE(errorBox.seen[0].message.find("KDR_ChangePasswdDlog"), std::string::npos)
      << errorBox.seen[0].message;
  EXPECT_EQ(oldAfter, "not-hers");
  EXPECT_EQ(newAfter, "winter-2026");
  EXPECT_STREQ(long16.GetBuffer(), "abcdefghijklmno");
  EXPECT_TRUE(CanSignOn(kMaren, "maren-sample"));
  EXPECT_EQ(ProfileULong("PasswordAge", 0), 0u);  // a failure thrown on records nothing
}

}  // namespace

namespace {

// With no password required: the old field hidden, "No password currently
// required.", the focus in the new field; OK with an empty new password
// is refused as equal to the old one.
TEST_F(PasswordTest, NoPasswordRequiredHidesTheOldField) {
  StartServer();
  SignOn();
  db_->ItemPassWordSetNotRequired(kMaren, KDR_String("maren-sample"));
  CChangePassword::s_onCreated = [](CChangePassword* d) { s_dialog = d; };
  uidata::AlertAnswerer box({1});
  std::string oldLabel;
  bool oldShown = true, focusInNew = false;
  UiScript user({
      [&] { return Viewable(FindShownForm("CChangePassword")); },
      [&] {
        XmString s = nullptr;
        XtVaGetValues(s_dialog->GetOldLabel(), XmNlabelString, &s, nullptr);
        char* t = static_cast<char*>(
            XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
        oldLabel = t != nullptr ? t : "";
        XtFree(t);
        XmStringFree(s);
        oldShown = XtIsManaged(s_dialog->GetOldField()->GetTextWidget());
        focusInNew = XmGetFocusWidget(s_dialog->GetForm()) ==
                     s_dialog->GetNewField()->GetTextWidget();
        return qv::PointerTo(FindShownForm("CChangePassword"), 20, 20) && PressKey("Return");
      },
      [&] {
        Widget form = FindShownForm("CPasswordVerify");
        return Viewable(form) && qv::PointerTo(form, 20, 20) && PressKey("Return");
      },
      [&] { return !box.seen.empty() && uidata::FindShownAlert() == nullptr; },
      [&] {
        XtCallCallbacks(s_dialog->GetCancelButton(), XmNactivateCallback, nullptr);
        return true;
      },
  });
  EXPECT_FALSE(CChangePassword::Run(shell(), 0));
  CChangePassword::s_onCreated = nullptr;
  EXPECT_TRUE(user.Finished()) << user.Done();
  EXPECT_EQ(oldLabel, "No password currently required.");
  EXPECT_FALSE(oldShown);
  EXPECT_TRUE(focusInNew);
  ASSERT_EQ(box.seen.size(), 1u);
  EXPECT_EQ(box.seen[0].message, "Your new password must be different from your old password.");
}

// The verify prompt: Escape cancels and leaves the caller's text; OK with
// nothing typed answers 1 and an empty text.
TEST_F(PasswordTest, VerifyPromptCancelKeepsTheTextAndEmptyOkAnswersEmpty) {
  KDR_String text("kept");
  UiScript escape({
      [&] {
        Widget form = FindShownForm("CPasswordVerify");
        return Viewable(form) && qv::PointerTo(form, 20, 20) && TypeText("abc");
      },
      [&] { return PressKey("Escape"); },
  });
  EXPECT_EQ(CPasswordVerify::Run(shell(), text), 0);
  EXPECT_TRUE(escape.Finished());
  EXPECT_STREQ(text.GetBuffer(), "kept");
  UiScript ok({
      [&] {
        Widget form = FindShownForm("CPasswordVerify");
        return Viewable(form) && qv::PointerTo(form, 20, 20) && PressKey("Return");
      },
  });
  EXPECT_EQ(CPasswordVerify::Run(shell(), text), 1);
  EXPECT_STREQ(text.GetBuffer(), "");
}

}  // namespace
