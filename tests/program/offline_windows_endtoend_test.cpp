// Going off-line and on-line again from the File menu, under a window
// manager that keeps the places users give their windows and places every
// other window itself (twm as it comes, like most window managers). Maren
// has her agenda, her in-tray and her address book's windows where she
// put them; Go Off-line asks nothing first, and after it and after Go
// On-line the agenda and the in-tray stand at the same places and sizes
// with their titles as they were. The address book's window closes with
// the switch and is not opened again.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/program/addrbook_program.h"
#include "tests/ui_wm/twm_support.h"

namespace {

using qvprog::Child;
using qvprog::FramePlacement;
using qvprog::PlacementOf;

constexpr char kBook[] = "Harbour contacts";
// A mark no title carries, on-line or off.
constexpr char kOfflineMark[] = "(Off-line)";

class OfflineWindowsEndToEnd : public AddrBookProgram {
 protected:
  // The windows of one title (the agenda's, the in-tray's, the book's; New
  // Address Book opens a window on the new book and Open Address Book
  // another) and their places, in the order found.
  struct Group {
    std::string title;
    std::vector<unsigned long> windows;
    std::vector<FramePlacement> at;
  };
  static std::vector<FramePlacement> PlacesOf(const std::vector<unsigned long>& windows) {
    std::vector<FramePlacement> at;
    for (unsigned long w : windows) at.push_back(PlacementOf(w));
    std::sort(at.begin(), at.end(), [](const FramePlacement& a, const FramePlacement& b) {
      return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
    });
    return at;
  }
  static std::string Describe(const std::vector<FramePlacement>& at) {
    std::string text;
    for (const FramePlacement& p : at)
      text += " " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
              std::to_string(p.width) + "x" + std::to_string(p.height);
    return text;
  }
  // File, then Go Off-line or Go On-line (its mnemonic) in `window`.
  static void SwitchFrom(unsigned long window) {
    Settle();
    qvprog::ClickIn(window, 18, 16);
    Settle();  // the menu posted
    qv::Xdotool({"key", "g"});
  }
  // After a switch: as many windows of the group's title as before, none
  // of them an old one (30 s at most), at the same places and sizes, no
  // title marked off-line. The group with the new windows.
  static Group CheckReopened(const Group& before) {
    Group now{before.title, {}, {}};
    qv::WaitUntil(
        [&] {
          now.windows.clear();
          for (unsigned long w : qvprog::WindowsNamed(before.title))
            if (std::find(before.windows.begin(), before.windows.end(), w) ==
                before.windows.end())
              now.windows.push_back(w);
          return now.windows.size() >= before.windows.size();
        },
        30000);
    EXPECT_EQ(now.windows.size(), before.windows.size()) << before.title << " not open again";
    now.at = PlacesOf(now.windows);
    EXPECT_TRUE(now.at == before.at) << before.title << " at" << Describe(now.at) << ", was at"
                                     << Describe(before.at);
    for (unsigned long w : now.windows) {
      const std::string title = qvprog::WindowTitle(w);
      EXPECT_EQ(title.find(kOfflineMark), std::string::npos) << title;
    }
    return now;
  }
  // No window of the book's title but the old ones, which are gone.
  static bool NoBookWindowOpen(const std::vector<unsigned long>& old) {
    for (unsigned long w : qvprog::WindowsNamed(kBook))
      if (std::find(old.begin(), old.end(), w) == old.end()) return false;
    return qv::WaitUntil(
        [&] {
          for (unsigned long w : qvprog::WindowsNamed(kBook))
            if (std::find(old.begin(), old.end(), w) != old.end()) return false;
          return true;
        },
        10000) &&
           qvprog::WindowsNamed(kBook).empty();
  }
};

TEST_F(OfflineWindowsEndToEnd, WindowsKeepTheirPlacesAndTitlesAndTheAddressBookClosesWithTheSwitch) {
  qvwm::Twm twm(qvwm::Placement::kUserPositionOnly);
  ASSERT_TRUE(twm.started());
  Child child;  // started by the sign-in
  struct EndsWithTheTest {
    Child& child;
    ~EndsWithTheTest() { qvprog::Stop(child, 10000); }
  } ends{child};

  ASSERT_NE(OpenNewBook(child, kBook), 0u) << qvprog::ReadText(child.output);
  const unsigned long agenda = qvprog::WaitForWindowNamed("Lindqvist", child);
  const unsigned long intray = qvprog::WaitForWindowNamed("^In-tray$", child);
  const std::vector<unsigned long> books = qvprog::WindowsNamed(kBook);
  ASSERT_NE(agenda, 0u);
  ASSERT_NE(intray, 0u);
  ASSERT_FALSE(books.empty());

  // The user's places, away from where the window manager put them.
  const FramePlacement placed = PlacementOf(books.front());
  qv::Xdotool({"windowsize", "--sync", std::to_string(agenda), "820", "560"});
  qv::Xdotool({"windowmove", "--sync", std::to_string(agenda), "40", "60"});
  qv::Xdotool({"windowmove", "--sync", std::to_string(intray), "700", "90"});
  qv::Xdotool({"windowmove", "--sync", std::to_string(books.front()), "260", "420"});
  EXPECT_TRUE(qv::WaitUntil([&] { return PlacementOf(books.front()) != placed; }, 5000));
  Settle();
  std::vector<Group> on = {{"Lindqvist", {agenda}, {}}, {"^In-tray", {intray}, {}}};
  for (Group& g : on) g.at = PlacesOf(g.windows);
  EXPECT_EQ(on[0].at[0].width, 820);
  const std::string agendaTitle = qvprog::WindowTitle(agenda);
  const std::string intrayTitle = qvprog::WindowTitle(intray);
  qv::SaveScreenshot(None, "program-offline-windows-online");

  // Off-line: no question first; the windows close and open again.
  SwitchFrom(agenda);
  std::vector<Group> off;
  for (const Group& g : on) off.push_back(CheckReopened(g));
  ASSERT_EQ(off[0].windows.size(), 1u);
  ASSERT_EQ(off[1].windows.size(), 1u);
  Settle();
  qv::SaveScreenshot(None, "program-offline-windows-offline");
  EXPECT_EQ(qvprog::WindowTitle(off[0].windows[0]), agendaTitle);
  EXPECT_TRUE(NoBookWindowOpen(books)) << "the address book's window opened again";
  // No box stands beside them.
  EXPECT_EQ(qvprog::ProgramWindows(), std::vector<unsigned long>{off[0].windows[0]});

  // On-line again: nothing was changed off-line, so no question.
  SwitchFrom(off[0].windows[0]);
  std::vector<Group> back;
  for (const Group& g : off) back.push_back(CheckReopened(g));
  Settle();
  qv::SaveScreenshot(None, "program-offline-windows-online-again");
  ASSERT_EQ(back[0].windows.size(), 1u);
  ASSERT_EQ(back[1].windows.size(), 1u);
  EXPECT_EQ(qvprog::WindowTitle(back[0].windows[0]), agendaTitle);
  EXPECT_EQ(qvprog::WindowTitle(back[1].windows[0]), intrayTitle);
  EXPECT_TRUE(qvprog::WindowsNamed(kBook).empty());

  ASSERT_TRUE(qvprog::TypeKeysIn(back[0].windows[0], {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
