// The print dialogs' toolkit-free halves: the layout menu and its fallback,
// the remembered layout, the agenda dialog's checks over real date
// controls, and the output file name a dialog proposes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "print/options/KDR_PrintSetupDialog.h"
#include "tests/data/report_recorder.h"
#include "tests/print/print_profile.h"

namespace {

// Drives the print setup and agenda dialogs without any windows: each test hands a dialog plain
// menus or date controls, calls its logic and reads back fields, menu entries or the profile. The
// fixture gives the layout tests a report recorder and a profile, which is also how one dialog
// passes its layout to the next. The agenda and file name tests need neither and stand outside the
// fixture.
class DialogLogic : public ::testing::Test {
 protected:
  ReportRecorder reports;
  PrintProfile profile;
};

TEST_F(DialogLogic, LayoutMenuListsBuiltInsThenUserLayoutsUpToAGap) {
  profile.Put("PR1", "PR_LAYOUTNAME", "Mine");
  profile.Put("PR3", "PR_LAYOUTNAME", "After the gap");
  KDR_PrintSetupDialog dialog;
  KDR_TPopupMenu<unsigned int> menu;
  dialog.layoutMenu = &menu;
  dialog.FillLayoutMenu();
  // 24 built-ins plus user layout 1. PR2 has no name, so the scan ends there and PR3 is not
  // listed.
  ASSERT_EQ(menu.GetItemCount(), 25);
  EXPECT_EQ(menu.GetValue(0), 21040u);
  EXPECT_EQ(menu.GetValue(4), 21068u);
  EXPECT_EQ(menu.GetValue(23), 21065u);
  EXPECT_EQ(menu.GetValue(24), 1u);
  // Closing a dialog writes its layout to the profile unless this is cleared.
  dialog.keepAsCurrent = 0;
}

TEST_F(DialogLogic, SelectLayoutFallsBackToPortrait) {
  // Layout 2 has no section and falls back without a report; 21047 falls back with one.
  struct Case {
    int32_t id;
    int32_t selected;
    bool reported;
  } cases[] = {{21070, 21070, false}, {1, 1, false}, {2, 21040, false}, {21047, 21040, true}};
  profile.Put("PR1", "PR_LAYOUTNAME", "Mine");
  for (const Case& c : cases) {
    // A recorder for each case keeps an earlier report from counting for a later one.
    ReportRecorder local;
    KDR_PrintSetupDialog dialog;
    dialog.keepAsCurrent = 0;
    KDR_TPopupMenu<unsigned int> menu;
    dialog.layoutMenu = &menu;
    dialog.FillLayoutMenu();
    dialog.SelectLayout(c.id);
    EXPECT_EQ(dialog.layoutId, c.selected) << c.id;
    EXPECT_EQ(local.HasInternal("KDR_PrintSetupDialog", 100), c.reported) << c.id;
    uint16_t index = 0;
    ASSERT_TRUE(menu.GetSelectedIndex(index));
    EXPECT_EQ(menu.GetValue(index), static_cast<unsigned int>(c.selected));
    // The fallback itself writes Portrait to the profile, although keepAsCurrent is 0.
    if (c.selected == 21040) {
      EXPECT_EQ(profile.Get("PRINTOUT", "PR_LAYOUT"), "21040");
    }
  }
}

TEST_F(DialogLogic, ClosedDialogKeepsItsLayoutAsCurrent) {
  {
    KDR_PrintSetupDialog dialog;
    KDR_TPopupMenu<unsigned int> menu;
    dialog.layoutMenu = &menu;
    dialog.FillLayoutMenu();
    dialog.SelectLayout(21070);
  }
  // The inner scope has ended, so the write comes from closing the dialog.
  EXPECT_EQ(profile.Get("PRINTOUT", "PR_LAYOUT"), "21070");
  KDR_PrintSetupDialog next;
  next.keepAsCurrent = 0;
  EXPECT_EQ(next.layoutId, 21070);
  EXPECT_EQ(next.columns, 2);
}

// Points the base dialog at its own date controls and collects message numbers instead of showing
// them.
class AgendaLogic : public KDR_AgendaPrintDialog {
 public:
  AgendaLogic() {
    fromDateControl = &from;
    toDateControl = &to;
  }
  void ReportBadDateInterval() override { said.push_back(21110); }
  void ReportNoPageSelected() override { said.push_back(21111); }
  KDR_DateControl from, to;
  std::vector<int> said;
};

TEST(AgendaPrintLogic, ValidateChecksTheIntervalThenThePages) {
  struct Case {
    int kind;
    uint16_t first, last;
    bool page;
    int result;
    int said;
  } cases[] = {
      {1, 100, 100, true, 1, 0},       // one day
      {1, 100, 99, true, 0, 21110},    // end before start
      {2, 100, 99, false, 0, 21110},   // the interval first
      {1, 100, 130, false, 0, 21111},  // no page
      {0, 100, 99, false, 1, 0},       // item requests pass
  };
  for (const Case& c : cases) {
    AgendaLogic d;
    d.requestKind = static_cast<uint16_t>(c.kind);
    d.firstDay = c.first;
    d.lastDay = c.last;
    d.ShowDates();
    // Cleared after ShowDates, so the dates checked below must have been read back from the
    // controls by Validate.
    d.firstDay = d.lastDay = 0;
    d.printWeekly = c.page ? 1 : 0;
    EXPECT_EQ(d.Validate(), c.result) << c.first << "-" << c.last;
    EXPECT_EQ(d.said, c.said == 0 ? std::vector<int>{} : std::vector<int>{c.said});
    if (c.kind != 0) {
      EXPECT_EQ(d.firstDay, c.first);
      EXPECT_EQ(d.lastDay, c.last);
    }
  }
}

TEST(PrintFileName, ProposedNames) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"file", "file.ps"},
      {"Task list, Room 4.B", "TasklistRoom4B.ps"},
      {"my_agenda.old", "myagendaold.ps"},
      {"   ", ".ps"},
      {"AgendaRoom 4.B", "AgendaRoom4B.ps"},
      {"\tMaren Holt \n", "MarenHolt.ps"},
      {"a\tb", "a\tb.ps"},
      {"../etc/passwd", "etcpasswd.ps"},
      {"/tmp/x", "tmpx.ps"},
  };
  for (const Case& c : cases) {
    char buffer[256];
    // Blanks, commas, dots, underscores and slashes are dropped. Tabs and line ends go at the ends
    // of the name but stay inside it, and a blank name leaves just the extension.
    KDR_MakePrintFileName(c.name, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.file) << c.name;
  }
}

}  // namespace
