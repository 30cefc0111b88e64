// Text that another program offers, pasted into the program's own fields:
// the sign-in's User Name (67 characters at most) and Password (15), with
// large texts, a stalled owner and Ctrl+V, the program a child process
// under its own X server.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/paste/foreign_owner.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"

namespace {

using qvpaste::Owner;
using qvprog::Child;

using qvprog::StopAtEnd;

// The primary selection's text, as another program reads it.
std::string PrimaryText() { return qvpaste::SelectionText("primary", ""); }

class PasteEndToEnd : public ProgramWithServer {
 protected:
  // A point of the User Name field in the Sign-In dialog.
  static constexpr int kUserNameX = 270, kUserNameY = 32;
  // The program started, its Sign-In dialog up with the focus in the User
  // Name (the remembered name, "Maren Lindqvist"), the cursor at its end
  // and nothing selected; 0 when the dialog did not come.
  unsigned long SignInAtUserName(Child& child) {
    child = qvprog::Start({}, home_.path, home_.path + "/out");
    const unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
    if (dialog == 0 || !qvprog::TypeKeysIn(dialog, {})) return 0;
    qvprog::SettleProgram();
    // A click in the User Name gives it the focus (and selects its text).
    if (!qvprog::ClickIn(dialog, kUserNameX, kUserNameY)) return 0;
    qvprog::SettleProgram();
    qv::Xdotool({"key", "End"});
    qvprog::SettleProgram();
    return dialog;
  }
  // The text of the field with the focus: selected whole (Alt+A), then
  // read as the primary selection; the cursor is put back at its end.
  static std::string FocusText() {
    qv::Xdotool({"key", "alt+a"});
    qvprog::SettleProgram();
    const std::string text = PrimaryText();
    qv::Xdotool({"key", "End"});
    qvprog::SettleProgram();
    return text;
  }
  // Pastes with the field's paste key and lets the program finish it.
  static void PasteKey() {
    qv::Xdotool({"key", "shift+Insert"});
    qvprog::SettleProgram();
  }
};

// 100 KB and 1 MB pasted over the whole User Name: they do not fit in its
// 67 characters, so the field keeps its text, and the program lives.
TEST_F(PasteEndToEnd, ALargePasteIntoTheUserNameKeepsItsLimit) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long dialog = SignInAtUserName(child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_EQ(FocusText(), "Maren Lindqvist");
  for (size_t bytes : {100000u, 1000000u}) {
    SCOPED_TRACE(bytes);
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip("UTF8_STRING"), std::string(bytes, 'x'));
    ASSERT_TRUE(Owner::OwnedAfter(before));
    qv::Xdotool({"key", "alt+a"});
    PasteKey();
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
    EXPECT_EQ(FocusText(), "Maren Lindqvist");
  }
  qv::SaveScreenshot(None, "program-paste-large-user-name");
  EXPECT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
}

// A paste after "Maren Lindqvist" (15 characters) in the User Name (67):
// 52 characters fit and go in whole; 53 do not, and the field stays as it
// was (no part of them goes in).
TEST_F(PasteEndToEnd, APasteGoesInWholeOrNotAtAll) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long dialog = SignInAtUserName(child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  const struct {
    size_t length;
    std::string expected;
  } cases[] = {{53, "Maren Lindqvist"}, {52, "Maren Lindqvist" + std::string(52, '0')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip("UTF8_STRING"), std::string(c.length, '0'));
    ASSERT_TRUE(Owner::OwnedAfter(before));
    PasteKey();
    EXPECT_EQ(FocusText(), c.expected);
  }
  qv::SaveScreenshot(None, "program-paste-whole-or-nothing");
}

// An owner stopped while it holds the clipboard, pasted from, and resumed
// after 6 s, past the toolkit's time-out (5 s): its answer puts nothing in.
TEST_F(PasteEndToEnd, AStoppedOwnerResumedAfterTheTimeOutPutsNothingIn) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long dialog = SignInAtUserName(child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  const Window before = Owner::Current();
  Owner owner(Owner::Xclip("UTF8_STRING"), " late");
  ASSERT_TRUE(Owner::OwnedAfter(before));
  owner.Signal(SIGSTOP);
  qv::Xdotool({"key", "shift+Insert"});
  qv::SettleThenWatch(6000);
  owner.Signal(SIGCONT);
  qv::SettleThenWatch(3000);
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  EXPECT_EQ(FocusText(), "Maren Lindqvist");
  // The paste made now, from the resumed owner, brings its text.
  PasteKey();
  EXPECT_EQ(FocusText(), "Maren Lindqvist late");
}

// The stalled-owner sequence: an owner that answers what it offers and
// never the text (paste, type, wait 1 s; again, waiting 8 s), then one that
// answers nothing (paste, type), then an owner with a text. Three rounds:
// the program lives, only the typed keys reach the field, and the paste
// made after them brings the text once.
TEST_F(PasteEndToEnd, StalledOwnersNeitherEndTheProgramNorPutTextIn) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long dialog = SignInAtUserName(child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  std::string expected = "Maren Lindqvist";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      const Window before = Owner::Current();
      Owner stalled(Owner::Stalling("targets"), "");
      ASSERT_TRUE(Owner::OwnedAfter(before));
      PasteKey();
      qv::Xdotool({"type", "a"});
      qv::SettleThenWatch(1000);
      PasteKey();
      qv::Xdotool({"type", "b"});
      qv::SettleThenWatch(8000);
    }
    {
      const Window before = Owner::Current();
      Owner silent(Owner::Stalling("silent"), "");
      ASSERT_TRUE(Owner::OwnedAfter(before));
      PasteKey();
      qv::Xdotool({"type", "c"});
      qv::SettleThenWatch(1000);
    }
    expected += "abc";
    const Window before = Owner::Current();
    Owner text(Owner::Xclip("UTF8_STRING"), "z");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    // Past the toolkit's time-out (5 s) of every request made so far.
    qv::SettleThenWatch(12000);
    ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
    EXPECT_EQ(FocusText(), expected);
    PasteKey();
    expected += "z";
    EXPECT_EQ(FocusText(), expected);
  }
  qv::SaveScreenshot(None, "program-paste-stalled-owner");
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
}

// Ctrl+V in the password field, where nothing binds it, puts nothing in:
// the password typed after it signs Maren in.
TEST_F(PasteEndToEnd, CtrlVInThePasswordPutsNoControlCharacterIn) {
  Child child;
  StopAtEnd stop{child};
  child = qvprog::Start({}, home_.path, home_.path + "/out");
  const unsigned long dialog = qvprog::WaitForWindowNamed("Sign-In", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(dialog, {"ctrl+v"}));
  qv::Xdotool({"type", "maren-sample"});
  qv::Xdotool({"key", "ctrl+v"});
  qv::Xdotool({"key", "Return"});
  EXPECT_NE(qvprog::WaitForWindowNamed("Lindqvist", child), 0u) << qvprog::ReadText(child.output);
}

// Lines pasted into the one-line User Name come in as one line.
TEST_F(PasteEndToEnd, LinesPastedIntoTheUserNameComeAsOneLine) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long dialog = SignInAtUserName(child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  const Window before = Owner::Current();
  Owner owner(Owner::Xclip("UTF8_STRING"), "Maren\r\nLindqvist\n");
  ASSERT_TRUE(Owner::OwnedAfter(before));
  qv::Xdotool({"key", "alt+a"});
  PasteKey();
  EXPECT_EQ(FocusText(), "Maren Lindqvist");
}

}  // namespace
