// The sign-in dialog under a private X server against calserver: typed into
// with the real keyboard and pointer, checked by the session signed on and
// what the profile remembers.
#include "tests/people/gui_fixture.h"

#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <X11/keysym.h>

#include <functional>

#include "app/CSignIn.h"
#include "controls/CPasswordField.h"
#include "controls/CTextField.h"
#include "people/CNameVariants.h"
#include "platform/bx/bx.h"
#include "platform/epak/epak.h"

namespace {

// Every Find starts from here. It is null at first, so each test that looks up widgets sets it to
// the fixture's shell after StartServer and before the first lookup, those made later from script
// steps included.
Widget g_root = nullptr;

Widget Find(const char* name) { return BxFindWidget(g_root, name); }

// The shell is found before the form of the same name inside it.
Widget DialogShell() { return Find("CSignIn"); }

class SignInDialogTest : public PeopleGuiTest {};

TEST_F(SignInDialogTest, TypingUserPasswordAndServerThenReturnSignsOn) {
  ASSERT_NO_FATAL_FAILURE(StartServer("HostCount = 1\nHost1 = Off-line\n"));
  g_root = shell();
  bool centred = false, okStartsInsensitive = false, okAfterName = false;
  std::string title;
  // The steps need the dialog that Run puts up, so they are only listed here and carried out while
  // Run is busy with it. What they see goes into the locals above by reference and is checked once
  // Run has returned.
  Script script(app(), {
      [&] {
        Widget shell = DialogShell();
        ASSERT_NE(shell, nullptr);
        Widget ok = Find("btn_ok");
        okStartsInsensitive = ok != nullptr && !XtIsSensitive(ok);
        Position x = 0, y = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(shell, XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
        Screen* screen = XtScreen(shell);
        // The halves are whole-number divisions, so a few pixels of slack are allowed. A dialog
        // 301 wide on a screen 1024 wide gives x + 150 - 512, which passes for x from 360 to 364.
        centred = std::abs(x + w / 2 - WidthOfScreen(screen) / 2) <= 2 &&
                  std::abs(y + h / 2 - HeightOfScreen(screen) / 2) <= 2;
        char* t = nullptr;
        XtVaGetValues(shell, XmNtitle, &t, nullptr);
        title = t != nullptr ? t : "";
        Widget name = Find("nc_nocheck_edit_name");
        // The click puts the keyboard in the name field; xdotool types into whatever has the
        // focus.
        qv::ClickAt(name, 5, 5);
        qv::Xdotool({"type", "Maren Lindqvist"});
      },
      [&] {
        // This is read one step after the typing, so that the dialog has had its turn to handle
        // the keys. The server box still shows the off-line text, so a name alone must be enough
        // for OK.
        okAfterName = XtIsSensitive(Find("btn_ok"));
        Widget server = XiCombinationBoxGetText(Find("combo_server"));
        qv::ClickAt(server, 5, 5);
        qv::Xdotool({"key", "End"});
        // "Off-line" has 8 characters, so ten BackSpaces from the end empty the field, and the two
        // left over do nothing.
        for (int i = 0; i < 10; ++i) qv::Xdotool({"key", "BackSpace"});
        qv::Xdotool({"type", "127.0.0.1 , 1"});
      },
      [&] {
        qv::ClickAt(Find("edit_password"), 5, 5);
        qv::Xdotool({"type", "maren-sample"});
      },
      [&] { qv::SaveScreenshot(XtWindow(DialogShell()), "sign-in-dialog"); },
      [&] { qv::Xdotool({"key", "Return"}); },
  });
  script.Start();
  // Neither outcome writes 9, so a 1 afterwards must come from the sign-on, and in the cancel test
  // a 9 shows that the value was left alone.
  uint32_t changed = 9;
  int result = CSignIn::Run(shell(), &changed);
  // A smaller count would mean that Run returned before all the steps had been carried out.
  EXPECT_EQ(script.done(), 5u);
  EXPECT_TRUE(okStartsInsensitive);
  EXPECT_TRUE(okAfterName);
  EXPECT_TRUE(centred);
  EXPECT_EQ(title, "Quorvane Calendar Sign-In");
  ASSERT_EQ(result, 1);
  EXPECT_EQ(changed, 1u);
  EXPECT_TRUE(db_->IsOnline());
  EXPECT_EQ(db_->GetItemId().number, kMarenId.number);
  // The short name that was typed is remembered as the full name, middle initials included.
  EXPECT_EQ(Key("UserName"), "Maren ML. Lindqvist");
  EXPECT_EQ(Key("HostServer"), "127.0.0.1, 1");
  // The server just used goes to the head of the remembered list and pushes the former Host1 down
  // to Host2.
  EXPECT_EQ(Key("Host1"), "127.0.0.1, 1");
  EXPECT_EQ(Key("Host2"), "Off-line");
}

}  // namespace

namespace {

std::string FieldText(Widget w) {
  char* t = XmTextFieldGetString(w);
  std::string s = t != nullptr ? t : "";
  // XmTextFieldGetString hands out a copy that the caller owns. It is freed only after s has taken
  // its text, and XtFree accepts null.
  XtFree(t);
  return s;
}

short MaxLength(Widget w) {
  // XtVaGetValues writes through the pointer at the resource's own size, so this has to be an int;
  // it is narrowed only on return.
  int n = 0;
  XtVaGetValues(w, XmNmaxLength, &n, nullptr);
  return static_cast<short>(n);
}

// The dialog built but not run: its widgets are checked and written as a
// user's typing would (the text fields' own change callbacks run).
class SignInWidgetsTest : public PeopleGuiTest {
 protected:
  // The profile lines must be in place before the dialog is constructed, because its fields are
  // filled from them. The server text is the text field inside the combination box, since that is
  // what typing changes.
  void Build(const std::string& profileLines) {
    ASSERT_NO_FATAL_FAILURE(StartServer(profileLines));
    dialog_.reset(new CSignIn("CSignIn", shell()));
    g_root = shell();
    name_ = Find("nc_nocheck_edit_name");
    server_text_ = XiCombinationBoxGetText(Find("combo_server"));
    ok_ = Find("btn_ok");
    search_ = Find("btn_search");
    ASSERT_NE(name_, nullptr);
    ASSERT_NE(server_text_, nullptr);
  }
  void TearDown() override {
    // The dialog was built on the fixture's shell, so it goes first, while the fixture is still
    // up.
    dialog_.reset();
    PeopleGuiTest::TearDown();
  }
  std::unique_ptr<CSignIn> dialog_;
  Widget name_ = nullptr, server_text_ = nullptr, ok_ = nullptr, search_ = nullptr;
};

TEST_F(SignInWidgetsTest, OKAndSearchFollowTheTypedNameAndServer) {
  Build("HostCount = 1\nHost1 = Off-line\n");
  EXPECT_FALSE(XtIsSensitive(ok_));
  EXPECT_FALSE(XtIsSensitive(search_));  // the off-line text is shown
  struct Case {
    const char* user;
    const char* server;
    bool ok;
    bool search;
  };
  // OK wants a name that is not blank and some server text, off-line or not. Search ignores the
  // name and wants a server other than the off-line text, so the last row has OK off and Search
  // on.
  const Case cases[] = {
      {"Maren", "Off-line", true, false},
      {"   ", "Off-line", false, false},  // a blank name
      {"Maren", "oFF-LiNe", true, false},  // the off-line text in any case
      {"Maren", "127.0.0.1", true, true},
      {"Maren", "", false, false},
      {"", "127.0.0.1", false, true},
  };
  // All rows run on one dialog, so each also checks the change from the state the row before it
  // left.
  for (const Case& c : cases) {
    XmTextFieldSetString(name_, const_cast<char*>(c.user));
    // The box tells one change per user event: a key first, as typing has.
    qv::SendKey(server_text_, XK_End);
    XmTextFieldSetString(server_text_, const_cast<char*>(c.server));
    // The key and the changes it causes are worked off before the buttons are looked at.
    qv::ProcessPending();
    EXPECT_EQ(XtIsSensitive(ok_) != False, c.ok) << "'" << c.user << "' '" << c.server << "'";
    EXPECT_EQ(XtIsSensitive(search_) != False, c.search) << c.user << " " << c.server;
  }
}

TEST_F(SignInWidgetsTest, FieldsHaveTheirLimitsAndTheRememberedUserIsShown) {
  Build("UserName = Maren ML. Lindqvist\nHostServer = 127.0.0.1, 1\nHostCount = 2\n"
        "Host1 = 127.0.0.1, 1\nHost2 = Off-line\n");
  EXPECT_EQ(MaxLength(name_), 67);
  EXPECT_EQ(MaxLength(Find("edit_password")), 15);
  EXPECT_EQ(MaxLength(server_text_), 64);
  EXPECT_EQ(FieldText(name_), "Maren ML. Lindqvist");
  EXPECT_EQ(FieldText(server_text_), "127.0.0.1, 1");
  EXPECT_TRUE(XtIsSensitive(ok_));
  EXPECT_TRUE(XtIsSensitive(search_));
  std::vector<KDR_String> list;
  dialog_->GetServerList(list);
  // The size is asserted because the next line indexes the list; the entries keep the order of
  // their Host numbers.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[1].GetBuffer(), "Off-line");
}

TEST_F(SignInWidgetsTest, AListOfOnlyEmptyEntriesLeavesTheArrowInsensitive) {
  // HostCount promises two entries, but empty ones are dropped, so the list has none and the
  // server text stays empty.
  Build("HostCount = 2\nHost1 =\nHost2 =\n");
  std::vector<KDR_String> list;
  dialog_->GetServerList(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(FieldText(server_text_), "");
  EXPECT_FALSE(XtIsSensitive(ok_));
}

// Cancel, and the window manager's close, end a run with 0 and nothing
// signed on.
TEST_F(SignInDialogTest, CancelAndCloseAnswerZero) {
  ASSERT_NO_FATAL_FAILURE(StartServer("UserName = Maren ML. Lindqvist\nHostCount = 1\n"
                                      "Host1 = 127.0.0.1, 1\n"));
  g_root = shell();
  bool passwordHasFocus = false;
  Script cancel(app(), {
      [&] {
        // The focus is read before the click on Cancel, which could move it. With a remembered
        // user the password is the one thing left to type, so the dialog should start there.
        Widget focus = XmGetFocusWidget(Find("CSignIn"));
        passwordHasFocus = focus == Find("edit_password");
        qv::ClickAt(Find("btn_cancel"), 10, 10);
      },
  });
  cancel.Start();
  uint32_t changed = 9;
  EXPECT_EQ(CSignIn::Run(shell(), &changed), 0);
  EXPECT_EQ(cancel.done(), 1u);
  EXPECT_TRUE(passwordHasFocus);
  EXPECT_EQ(changed, 9u);

  Script close(app(), {[&] {
    // What the window manager's close does: the delete-window protocol.
    Widget dialogShell = DialogShell();
    XClientMessageEvent event{};
    event.type = ClientMessage;
    event.display = XtDisplay(dialogShell);
    event.window = XtWindow(dialogShell);
    event.message_type = XInternAtom(event.display, "WM_PROTOCOLS", False);
    event.format = 32;
    event.data.l[0] = static_cast<long>(XInternAtom(event.display, "WM_DELETE_WINDOW", False));
    event.data.l[1] = CurrentTime;
    // With an empty event mask the X server delivers the event to the client that created the
    // window, here the test's own process, so no window manager is needed.
    XSendEvent(event.display, event.window, False, NoEventMask, reinterpret_cast<XEvent*>(&event));
  }});
  close.Start();
  EXPECT_EQ(CSignIn::Run(shell(), &changed), 0);
  EXPECT_EQ(close.done(), 1u);
  // One check covers both runs, as neither may leave a session behind.
  EXPECT_FALSE(db_->IsOnline());
}

}  // namespace
