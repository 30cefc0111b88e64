// The layout options logic over a real profile file, with recording pages
// and a scripted form: switching layouts with and without edits, saving,
// resetting, new, renamed and deleted layouts, and pages that refuse.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "print/options/KDR_PrintOptionsDialog.h"
#include "tests/data/report_recorder.h"
#include "tests/print/print_profile.h"

namespace {

// A page that edits the daily start time (the first page only; the others
// just count): its "widget" is a plain value.
class DailyStartPage : public KDR_POPageBase {
 public:
  void LoadPage() override {
    ++loads;
    value = options->dayRangeStart;
    UpdateControls();
  }
  int SavePage() override {
    ++saves;
    if (!ReadControls()) return 0;
    if (refuse) return 0;
    if (edits) options->dayRangeStart = value;
    return 1;
  }
  void UpdateControls() override { shown = value; }
  int ReadControls() override {
    value = shown;
    return 1;
  }
  uint32_t value = 0, shown = 0;
  int loads = 0, saves = 0;
  bool refuse = false;
  bool edits = false;
};

class FakeLayouts : public KDR_PrintOptionsDialog {
 public:
  FakeLayouts() {
    layoutMenu = &list;
    for (int i = 0; i < kPages; ++i) SetPage(static_cast<Page>(i), &pages[i]);
    pages[0].edits = true;
  }
  ~FakeLayouts() override { layoutMenu = nullptr; }
  void ShowTooManyLayouts() override { said.push_back("4357"); }
  void ShowLayoutExists(const KDR_String& name) override {
    said.push_back(std::string("4358 ") + name.GetBuffer());
  }
  bool ConfirmDelete(const KDR_String& name) override {
    said.push_back(std::string("21131 ") + name.GetBuffer());
    return true;
  }
  bool AskNewLayoutName(KDR_String& name) override { return Next(name); }
  bool AskRenameLayoutName(KDR_String& name) override { return Next(name); }
  int AskSaveChanges(const KDR_String& name) override {
    said.push_back(std::string("21078 ") + name.GetBuffer());
    return answer;
  }
  void EnableUserLayoutButtons(bool enable) override { userButtons = enable; }
  bool Next(KDR_String& name) {
    if (names.empty()) return false;
    name = KDR_String(names.front().c_str());
    names.pop_front();
    return true;
  }
  void Pick(unsigned int id) {
    list.SelectValue(id);
    ChangeLayout();
  }
  unsigned int Shown() {
    uint16_t index = 0;
    return list.GetSelectedIndex(index) ? list.GetValue(index) : 0;
  }
  int UserCount() { return list.GetItemCount() - 24; }

  KDR_TPopupMenu<unsigned int> list;
  DailyStartPage pages[kPages];
  std::deque<std::string> names;
  std::vector<std::string> said;
  int answer = 2;
  bool userButtons = true;
};

class LayoutDialog : public ::testing::Test {
 protected:
  void PutLayout(int n, const std::string& name) { profile.Put("PR" + std::to_string(n), "PR_LAYOUTNAME", name); }
  ReportRecorder reports;
  PrintProfile profile;
};

TEST_F(LayoutDialog, EditsAskBeforeAnotherLayoutIsShown) {
  FakeLayouts d;
  d.Initialize();
  EXPECT_EQ(d.layoutId, 21040);
  EXPECT_FALSE(d.userButtons);
  EXPECT_EQ(d.pages[0].shown, 480u);
  d.pages[0].shown = 420;
  d.answer = 2;  // Cancel
  d.Pick(21070);
  EXPECT_EQ(d.said, std::vector<std::string>{"21078 Portrait"});
  EXPECT_EQ(d.layoutId, 21040);
  EXPECT_EQ(d.Shown(), 21040u);
  EXPECT_EQ(d.pages[0].shown, 420u);
  d.answer = 0;  // Yes: saved, then the other shown
  d.Pick(21070);
  EXPECT_EQ(d.layoutId, 21070);
  KDR_PrintingOptions portrait;
  portrait.Load(21040);
  EXPECT_EQ(portrait.dayRangeStart, 420u);
  // Without edits no question.
  d.said.clear();
  d.Pick(21041);
  EXPECT_TRUE(d.said.empty());
  // The keep-formatting switch alone is an edit too.
  d.listKeepFormatting = d.listKeepFormatting != 0 ? 0 : 1;
  d.answer = 1;  // No: dropped
  d.Pick(21042);
  EXPECT_EQ(d.said, std::vector<std::string>{"21078 Portrait, Narrow margins"});
  EXPECT_EQ(d.layoutId, 21042);
}

TEST_F(LayoutDialog, APageThatRefusesStopsTheOthersAndKeepsTheLayout) {
  FakeLayouts d;
  d.Initialize();
  d.pages[1].refuse = true;
  for (DailyStartPage& p : d.pages) p.saves = 0;
  d.Pick(21070);
  EXPECT_EQ(d.layoutId, 21040);
  EXPECT_EQ(d.Shown(), 21040u);
  EXPECT_EQ(d.pages[0].saves, 1);
  EXPECT_EQ(d.pages[1].saves, 1);
  EXPECT_EQ(d.pages[2].saves, 0);
  EXPECT_FALSE(d.Accept());
  EXPECT_NE(profile.Get("PRINTOUT", "PR_LAYOUT"), "21070");
}

TEST_F(LayoutDialog, BuiltInLayoutsSaveAndReset) {
  {
    FakeLayouts d;
    d.Initialize();
    d.Pick(21070);
    d.pages[0].shown = 360;
    ASSERT_TRUE(d.Accept());
    EXPECT_EQ(profile.Get("PRINTOUT", "PR_LAYOUT"), "21070");
    KDR_PrintingOptions stored;
    stored.Load(21070);
    EXPECT_EQ(stored.dayRangeStart, 360u);
    d.ResetLayout();
    EXPECT_EQ(d.pages[0].shown, 480u);
  }
  // Closing the dialog does not make its layout the one in use.
  EXPECT_EQ(KDR_PrintingOptions::Current().layoutId, 21040);
}

TEST_F(LayoutDialog, NewLayoutsAndTheirNames) {
  FakeLayouts d;
  d.Initialize();
  d.pages[0].shown = 540;
  d.names = {"Portrait", "portrait"};
  d.NewLayout();
  EXPECT_EQ(d.said, std::vector<std::string>{"4358 Portrait"});
  d.NewLayout();
  EXPECT_EQ(d.layoutId, 1);
  EXPECT_TRUE(d.userButtons);
  EXPECT_EQ(d.pages[0].shown, 540u);
  EXPECT_EQ(profile.Get("PR1", "PR_LAYOUTNAME"), "portrait");
  // The layout that was shown keeps what its section held.
  KDR_PrintingOptions portrait;
  portrait.Load(21040);
  EXPECT_EQ(portrait.dayRangeStart, 480u);
  // Renaming to its own name is refused; another name changes only the
  // stored name, and the shown edits stay.
  d.pages[0].shown = 600;
  d.names = {"portrait", "Early"};
  d.RenameLayout();
  EXPECT_EQ(d.said.back(), "4358 portrait");
  d.RenameLayout();
  EXPECT_EQ(profile.Get("PR1", "PR_LAYOUTNAME"), "Early");
  EXPECT_EQ(d.pages[0].shown, 600u);
  KDR_PrintingOptions stored;
  stored.Load(1);
  EXPECT_EQ(stored.dayRangeStart, 540u);
  EXPECT_EQ(d.UserCount(), 1);
}

TEST_F(LayoutDialog, TheHundredthLayoutIsRefusedAndNothingIsWritten) {
  for (int n = 1; n <= 99; ++n) PutLayout(n, "L" + std::to_string(n));
  FakeLayouts d;
  d.Initialize();
  std::string before = profile.File();
  d.names = {"One too many"};
  d.NewLayout();
  EXPECT_EQ(d.said, std::vector<std::string>{"4357"});
  EXPECT_EQ(profile.File(), before);
  EXPECT_EQ(d.layoutId, 21040);
}

TEST_F(LayoutDialog, DeleteMovesTheLastLayoutAndRemembersPortrait) {
  for (int n = 1; n <= 4; ++n) PutLayout(n, "L" + std::to_string(n));
  profile.Put("PR4", "PR_DAYOPTIONS", "21023,21022,21037,420,1020,0,0,0,1,1,1");
  profile.Put("PRINTOUT", "PR_LAYOUT", "2");
  FakeLayouts d;
  d.Initialize();
  EXPECT_EQ(d.layoutId, 2);
  d.RemoveLayout();
  EXPECT_EQ(d.said, std::vector<std::string>{"21131 L2"});
  EXPECT_EQ(profile.Get("PR2", "PR_LAYOUTNAME"), "L4");
  EXPECT_EQ(profile.Get("PR4", "PR_LAYOUTNAME"), "");
  KDR_PrintingOptions moved;
  moved.Load(2);
  EXPECT_EQ(moved.dayRangeStart, 420u);
  EXPECT_EQ(d.UserCount(), 3);
  EXPECT_EQ(d.layoutId, 21040);
  // The print dialog, reading back, selects Portrait, not the layout that
  // moved into the deleted number.
  EXPECT_EQ(profile.Get("PRINTOUT", "PR_LAYOUT"), "21040");
}

}  // namespace
