// Group View from the program's menu: File, Open Agenda, Group View...; a
// name typed and a group typed by name, OK, and the group window opens
// beside the agenda window with one column per member, titled with the
// group's name. Manage Groups and
// Locate Person from the Options menu.
#include "tests/platform/guisupport/gui_test.h"

#include <signal.h>

#include <string>
#include <vector>

#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"

namespace {

using qvprog::Child;

class GroupsEndToEnd : public ProgramWithServer {};

TEST_F(GroupsEndToEnd, GroupViewFromTheMenuOpensTheGroupWindow) {
  Child child = qvprog::Start({}, home_.path, home_.path + "/out");
  unsigned long agenda = qvprog::SignInAsMaren(child);
  ASSERT_NE(agenda, 0u) << qvprog::ReadText(child.output);
  const size_t before = qvprog::WindowsNamed("Lindqvist").size();
  // File opens on New; Down to Open Agenda, its cascade opens on Agenda...,
  // Down to Group View...
  ASSERT_TRUE(qvprog::ClickIn(agenda, 25, 18));
  qv::Xdotool({"key", "Down"});
  qv::Xdotool({"key", "Right"});
  qv::Xdotool({"key", "Down"});
  qv::Xdotool({"key", "Return"});
  unsigned long dialog = qvprog::WaitForWindowNamed("Open Group View", child);
  ASSERT_NE(dialog, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::ChooseTobinAndPlanning(dialog));
  qv::SaveScreenshot(dialog, "program-group-view-dialog");
  // OK at the bottom left of the dialog.
  ASSERT_TRUE(qvprog::ClickIn(dialog, 70, 350));
  ASSERT_TRUE(qv::WaitUntil(
      [&] { return qvprog::WindowsNamed("Lindqvist").size() > before; }, 20000))
      << qvprog::ReadText(child.output);
  std::vector<unsigned long> windows = qvprog::WindowsNamed("Lindqvist");
  qvprog::SettleProgram();
  qv::SaveScreenshot(windows.back(), "program-group-window");
  // Its title is the agenda window's: no group's name before it.
  EXPECT_TRUE(qvprog::WindowsNamed("Planning - ").empty());
  EXPECT_TRUE(qvprog::WindowsNamed("Open Group View").empty());

  // Options, Manage Groups (mnemonic G): Maren's groups; OK closes it.
  ASSERT_TRUE(qvprog::ClickIn(agenda, 152, 18));
  qv::Xdotool({"key", "g"});
  unsigned long manage = qvprog::WaitForWindowNamed("Manage Groups", child);
  ASSERT_NE(manage, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(manage, "program-manage-groups");
  ASSERT_TRUE(qvprog::TypeKeysIn(manage, {"Return"}));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Manage Groups").empty(); }, 10000));
  // Options, Locate Person (mnemonic L); Escape closes it.
  ASSERT_TRUE(qvprog::ClickIn(agenda, 152, 18));
  qv::Xdotool({"key", "l"});
  unsigned long whereIs = qvprog::WaitForWindowNamed("Locate a Person", child);
  ASSERT_NE(whereIs, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(whereIs, "program-where-is");
  ASSERT_TRUE(qvprog::TypeKeysIn(whereIs, {"Escape"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Locate a Person").empty(); }, 10000));
  qvprog::Stop(child, 10000);
}

}  // namespace
