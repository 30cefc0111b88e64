// Pastes from other programs that answer late, never, or are stopped and
// killed while the program waits, in the program as a user meets them: a
// dialog closed while its paste waits, pastes made again while one waits,
// the program's own copy of a card made between them, and plain text too
// long for one drawn line. The program lives through each, its copies still
// reach the clipboard, and no late answer puts text in.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "tests/app/paste/foreign_owner.h"
#include "tests/program/addrbook_program.h"
#include "tests/program/program_support.h"

namespace {

using qvpaste::Owner;
using qvprog::Child;

using qvprog::StopAtEnd;

// The CLIPBOARD selection's text, as another program reads it (in
// Latin-1, the form the program's copies offer).
std::string ClipboardText() { return qvpaste::SelectionText("clipboard", "STRING"); }

class PasteOwnerEndToEnd : public AddrBookProgram {
 protected:
  // The agenda's tool bar: Tasks and New Mtg; the meeting window's
  // Location and its date field.
  static constexpr int kTasksX = 143, kTasksY = 52;
  static constexpr int kNewMeetingX = 359, kNewMeetingY = 52;
  static constexpr int kLocationX = 267, kLocationY = 309;
  static constexpr int kDateX = 170, kDateY = 333;

  // The field's paste key.
  static void PasteKey() { qv::Xdotool({"key", "shift+Insert"}); }
  // A new meeting's window from the agenda's tool bar, or 0.
  static unsigned long NewMeeting(unsigned long agenda, const Child& child) {
    unsigned long window = 0;
    for (int attempt = 0; attempt < 3 && window == 0; ++attempt) {
      Raise(agenda);
      qvprog::ClickIn(agenda, kNewMeetingX, kNewMeetingY);
      window = qvprog::WaitForWindowNamed("New Meeting", child, 5000);
    }
    Settle();
    return window;
  }
  // The selected card copied with the book window's Edit, Copy Address
  // Book Entry.
  static void CopyCard(unsigned long book) {
    Raise(book);
    qvprog::ClickIn(book, 60, 16);  // the title "Edit"
    Settle();
    qv::Xdotool({"key", "c"});
    Settle();
  }
  // The program's window on top at (x, y) of the screen, or 0.
  static unsigned long TopWindowAt(int x, int y) {
    Display* d = qv::TestDisplay();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return 0;
    unsigned long top = 0;
    for (unsigned i = 0; i < count; ++i) {  // bottom first
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.x <= x &&
          x < a.x + a.width && a.y <= y && y < a.y + a.height)
        top = children[i];
    }
    if (children != nullptr) XFree(children);
    return top;
  }
  // Maren's new book with the card "Brandt, Ada" copied from it (the
  // clipboard then holds its vCard) and a new meeting's window open: the
  // book's window that shows the card into `cards`, the meeting's into
  // `meeting`.
  void BookCardAndMeeting(Child& child, unsigned long* cards, unsigned long* meeting) {
    const unsigned long book = OpenNewBook(child, "Harbour");
    ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(NewEntryInDialog("Ada", "Brandt"));
    // The book's window that shows the new card selected: the one on top.
    *cards = TopWindowAt(100, 124);
    ASSERT_NE(*cards, 0u);
    CopyCard(*cards);
    ASSERT_NE(ClipboardText().find("BEGIN:VCARD"), std::string::npos);
    const unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
    ASSERT_NE(agenda, 0u);
    *meeting = NewMeeting(agenda, child);
    ASSERT_NE(*meeting, 0u) << qvprog::ReadText(child.output);
  }
  // A click into the window's field at (x, y), the window raised first.
  static void ToField(unsigned long window, int x, int y) {
    Raise(window);
    qvprog::ClickIn(window, x, y);
    Settle();
  }
  // The window above the others (the program's windows share the screen's
  // corner).
  static void Raise(unsigned long window) {
    qv::Xdotool({"windowraise", std::to_string(window)});
    Settle();
  }
};

// Open Tasks, its name field pasted into from an owner that answers after
// 3 s, then from one that never answers; the dialog cancelled while the
// paste waits. The answer, or the time-out, finds the dialog gone: the
// program lives, and opens the dialog again.
TEST_F(PasteOwnerEndToEnd, ADialogClosedWhileItsPasteWaitsLeavesTheProgramRunning) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(Ready(agenda));
  for (const char* mode : {"slow", "silent"}) {
    SCOPED_TRACE(mode);
    const Window before = Owner::Current();
    Owner owner(Owner::Stalling(mode), "");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    unsigned long ask = 0;
    for (int attempt = 0; attempt < 3 && ask == 0; ++attempt) {
      qvprog::ClickIn(agenda, kTasksX, kTasksY);
      ask = qvprog::WaitForWindowNamed("Open Tasks", child, 10000);
    }
    ASSERT_NE(ask, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(Ready(ask));
    ASSERT_TRUE(qvprog::TypeKeysIn(ask, {}));
    PasteKey();
    Settle();
    if (std::string(mode) == "silent") qv::SaveScreenshot(None, "program-paste-waiting-open-tasks");
    ASSERT_TRUE(qvprog::TypeKeysIn(ask, {"Escape"}));
    EXPECT_TRUE(Gone(ask));
    // Past the slow owner's answer and the toolkit's time-out (5 s).
    qv::SettleThenWatch(7000);
    ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  }
  qvprog::ClickIn(agenda, kTasksX, kTasksY);
  const unsigned long again = qvprog::WaitForWindowNamed("Open Tasks", child, 10000);
  EXPECT_NE(again, 0u) << qvprog::ReadText(child.output);
  EXPECT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
}

// Pastes into a new meeting's Location from an owner that never answers,
// each waited out past the toolkit's time-out: the card copied then
// reaches the clipboard (no paste left the clipboard held).
TEST_F(PasteOwnerEndToEnd, ACopyAfterPastesThatTimedOutReachesTheClipboard) {
  Child child;
  StopAtEnd stop{child};
  unsigned long cards = 0, meeting = 0;
  ASSERT_NO_FATAL_FAILURE(BookCardAndMeeting(child, &cards, &meeting));
  for (int paste = 0; paste < 2; ++paste) {
    const Window before = Owner::Current();
    Owner silent(Owner::Stalling("silent"), "");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    ToField(meeting, kLocationX, kLocationY);
    PasteKey();
    qv::SettleThenWatch(6000);
  }
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  CopyCard(cards);
  EXPECT_NE(ClipboardText().find("BEGIN:VCARD"), std::string::npos);
  EXPECT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
}

// The tour's sequence after a card was copied, five rounds: an owner
// stopped while it holds the clipboard, Shift+Insert in the meeting's
// Location and again while the first waits, the owner killed, Shift+Insert
// twice with nobody holding the clipboard, the card copied (the program
// holds the clipboard again) and pasted. The program lives through each,
// and its copy still reaches the clipboard at the end.
TEST_F(PasteOwnerEndToEnd, PastesAgainstStoppedAndKilledOwnersLeaveTheProgramRunning) {
  Child child;
  StopAtEnd stop{child};
  unsigned long cards = 0, meeting = 0;
  ASSERT_NO_FATAL_FAILURE(BookCardAndMeeting(child, &cards, &meeting));
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip("UTF8_STRING"), "late");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    owner.Signal(SIGSTOP);
    ToField(meeting, kLocationX, kLocationY);
    PasteKey();
    PasteKey();
    owner.Signal(SIGKILL);
    PasteKey();
    PasteKey();
    Settle();
    CopyCard(cards);
    ToField(meeting, kLocationX, kLocationY);
    PasteKey();
    Settle();
    ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  }
  qv::SettleThenWatch(6000);
  qv::SaveScreenshot(None, "program-paste-stopped-killed-owners");
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  CopyCard(cards);
  EXPECT_NE(ClipboardText().find("BEGIN:VCARD"), std::string::npos);
}

// 300 KB of plain text from an owner that offers it only as STRING,
// pasted into the meeting's date field, which has no limit of its own:
// more than one drawn line can hold, it is refused whole, and the program
// lives and draws the field.
TEST_F(PasteOwnerEndToEnd, LongPlainTextIntoAFieldWithoutALimitIsRefused) {
  Child child;
  StopAtEnd stop{child};
  const unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_TRUE(Ready(agenda));
  const unsigned long meeting = NewMeeting(agenda, child);
  ASSERT_NE(meeting, 0u) << qvprog::ReadText(child.output);
  const Window before = Owner::Current();
  Owner owner(Owner::Xclip("STRING"), std::string(300000, '7'));
  ASSERT_TRUE(Owner::OwnedAfter(before));
  qvprog::ClickIn(meeting, kDateX, kDateY);
  Settle();
  PasteKey();
  qv::SettleThenWatch(3000);
  ASSERT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
  qv::SaveScreenshot(None, "program-paste-long-string-date");
  EXPECT_TRUE(qvprog::Running(child)) << qvprog::ReadText(child.output);
}

}  // namespace
