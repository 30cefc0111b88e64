// Going off-line and on-line again from the File menu, under a window
// manager that keeps the places users give their windows and places every
// other window itself (twm as it comes, like most window managers). Maren
// has her agenda, her in-tray and her address book's windows where she
// put them; after Go Off-line (No to downloading first) and after Go
// On-line the same windows stand at the same places and sizes, the
// address book's among them, and while off-line each window's title says
// so.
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
  // of them an old one (30 s at most), at the same places and sizes, each
  // title marked off-line or not as `offline` says. The group with the
  // new windows.
  static Group CheckReopened(const Group& before, bool offline) {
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
      EXPECT_EQ(title.find(kOfflineMark) != std::string::npos, offline) << title;
    }
    return now;
  }
};

TEST_F(OfflineWindowsEndToEnd, WindowsKeepTheirPlacesAndTheAddressBookAndTheTitlesSayOffline) {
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
  std::vector<Group> on = {{"Lindqvist", {agenda}, {}},
                           {"^In-tray$", {intray}, {}},
                           {kBook, books, {}}};
  for (Group& g : on) g.at = PlacesOf(g.windows);
  EXPECT_EQ(on[0].at[0].width, 820);
  EXPECT_EQ(qvprog::WindowTitle(agenda).find(kOfflineMark), std::string::npos);
  qv::SaveScreenshot(None, "program-offline-windows-online");

  // Off-line: the offer to download first declined (No, the default).
  SwitchFrom(agenda);
  unsigned long offer = 0;
  qv::WaitUntil(
      [&] {
        for (unsigned long w : qvprog::ProgramWindows())
          if (w != agenda && std::find(books.begin(), books.end(), w) == books.end()) offer = w;
        return offer != 0;
      },
      20000);
  ASSERT_NE(offer, 0u) << qvprog::ReadText(child.output);
  Settle();
  ASSERT_TRUE(qvprog::TypeKeysIn(offer, {"Return"}));
  on[1].title = "^In-tray";  // off-line, the title goes on
  std::vector<Group> off;
  for (const Group& g : on) off.push_back(CheckReopened(g, true));
  Settle();
  qv::SaveScreenshot(None, "program-offline-windows-offline");
  ASSERT_EQ(off[0].windows.size(), 1u);

  // On-line again: nothing was changed off-line, so no question.
  SwitchFrom(off[0].windows[0]);
  std::vector<Group> back;
  for (const Group& g : off) back.push_back(CheckReopened(g, false));
  Settle();
  qv::SaveScreenshot(None, "program-offline-windows-online-again");
  ASSERT_EQ(back[0].windows.size(), 1u);

  ASSERT_TRUE(qvprog::TypeKeysIn(back[0].windows[0], {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace
