// Printer configurations over a real profile file: the built-in ones, the
// paper table, new, deleted and remembered configurations, and the logic
// of the printer setup dialog driven through a recording form.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "print/options/CPrinterConfig.h"
#include "print/options/KDR_PrinterSetupDialog.h"
#include "tests/data/report_recorder.h"
#include "tests/print/print_profile.h"

namespace {

// Keeps the menu's order, so a comparison checks position as well as text.
std::vector<std::string> Labels(KDR_TPopupMenu<unsigned int>& menu) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
    KDR_String text;
    menu.GetItemText(i, text);
    out.push_back(text.GetBuffer());
  }
  return out;
}

class Configs : public ::testing::Test {
 protected:
  // Built before the profile and destroyed after it, so the recorder is there for the profile's
  // whole life.
  ReportRecorder reports;
  PrintProfile profile;
};

TEST_F(Configs, WithoutUserSectionsTheFourBuiltInsAreOffered) {
  CPrinterConfigPopup popup;
  EXPECT_EQ(popup.configId, kConfigDefaultLetter);
  EXPECT_STREQ(popup.printerName, "Default(Letter)");
  EXPECT_STREQ(popup.command, "lp");
  KDR_TPopupMenu<unsigned int> menu;
  popup.configMenu = &menu;
  popup.FillMenu();
  EXPECT_EQ(Labels(menu), (std::vector<std::string>{"Default(Letter)", "Default(A4)",
                                                    "File(Letter)", "File(A4)"}));
  // Built-in ids map to sections by subtracting 4070 (4170 gives UPR100), while user numbers are
  // used as they are. Number 7 has no section here and loads with the same values as
  // Default(Letter).
  struct Case {
    uint16_t id;
    const char* command;
    uint16_t paper;
    uint32_t dest;
    const char* section;
  } cases[] = {{4170, "lp", 4244, 0, "UPR100"},
               {4171, "lp", 4233, 0, "UPR101"},
               {4172, "", 4244, 1, "UPR102"},
               {4173, "", 4233, 1, "UPR103"},
               {7, "lp", 4244, 0, "UPR7"}};
  for (const Case& c : cases) {
    CPrinterConfig config;
    config.Load(c.id);
    EXPECT_STREQ(config.command, c.command) << c.id;
    EXPECT_EQ(config.paperId, c.paper) << c.id;
    EXPECT_EQ(config.destination, c.dest) << c.id;
    char section[16];
    CPrinterConfig::GetSectionName(c.id, section);
    EXPECT_STREQ(section, c.section);
  }
  EXPECT_TRUE(reports.reports.empty());
  // Saving a built-in configuration writes its numbered section.
  CPrinterConfig a4;
  a4.Load(kConfigDefaultA4);
  a4.Save(kConfigDefaultA4);
  EXPECT_EQ(profile.Get("UPR101", "UPR_PAPER_ID"), "4233");
}

TEST_F(Configs, PaperTableAndPapersOutsideIt) {
  // Within the table the index is the paper id less 4229, for example 4244 - 4229 = 15. Sizes are
  // in thousandths of an inch, width first.
  struct Case {
    uint16_t paper;
    int index;
    int32_t width, height;
  } cases[] = {{4241, 12, 8500, 12000}, {4258, 29, 6920, 9840}, {4244, 15, 8500, 11000},
               {4233, 4, 8270, 11690},  {4242, 13, 17000, 11000}};
  for (const Case& c : cases) {
    CPrinterConfig config;
    EXPECT_EQ(config.GetPaperIndex(c.paper), c.index);
    int32_t w = 0, h = 0;
    KDR_PrintingOptions::GetPaperSize(c.index, &w, &h);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
  EXPECT_TRUE(reports.reports.empty());
  CPrinterConfig odd;
  // Starts from A4 so that the change to Letter checked below can be seen.
  odd.Load(kConfigDefaultA4);
  // 4300 would give 71, past the table's 35 papers. The lookup then does more than answer 0: it
  // reports an internal error and sets the configuration's own paper to Letter.
  EXPECT_EQ(odd.GetPaperIndex(4300), 0);
  EXPECT_TRUE(reports.HasInternal("CPrinterConfig", 400));
  EXPECT_EQ(odd.paperId, kPaperLetter);
}

TEST_F(Configs, DeletedNumbersAreReusedAndTheMenuEndsAtAGap) {
  profile.PutConfig(1, "Floor 1");
  profile.PutConfig(2, "Floor 2");
  // The static Delete leaves the gap open, unlike the dialog's DeleteShown, which fills it. The
  // menu stops at the missing number 1, so Floor 2 is not listed and only the four built-ins
  // remain.
  CPrinterConfig::Delete(1);
  CPrinterConfigPopup popup;
  KDR_TPopupMenu<unsigned int> menu;
  popup.configMenu = &menu;
  popup.FillMenu();
  EXPECT_EQ(menu.GetItemCount(), 4);
  CPrinterConfig fresh;
  fresh.SetPrinterName("Floor 3");
  uint16_t number = 0;
  ASSERT_EQ(fresh.SaveAsNew(&number), 0);
  // The lowest free number is taken, not the one after the highest.
  EXPECT_EQ(number, 1);
  EXPECT_EQ(profile.Get("UPR1", "UPR_PRINTER_NAME"), "Floor 3");
}

TEST_F(Configs, WithAllUserNumbersTakenNothingIsWritten) {
  // User numbers end at 99, because number 100 would be section UPR100, which belongs to the
  // built-in Default(Letter).
  for (int n = 1; n <= 99; ++n) profile.PutConfig(n, "P" + std::to_string(n));
  std::string before = profile.File();
  CPrinterConfig fresh;
  fresh.SetPrinterName("One too many");
  uint16_t number = 0;
  EXPECT_EQ(fresh.SaveAsNew(&number), 1);
  EXPECT_EQ(profile.File(), before);
  EXPECT_EQ(profile.File().find("UPR100]"), std::string::npos);
}

TEST_F(Configs, RememberedConfigurations) {
  // A user number without a section (5) falls back to Default(Letter) silently. An id that is
  // neither a user number nor a built-in one (4300) falls back too, but is reported.
  struct Case {
    const char* remembered;
    uint16_t shown;
    bool reported;
  } cases[] = {{"4171", 4171, false}, {"2", 2, false}, {"5", 4170, false}, {"4300", 4170, true}};
  profile.PutConfig(1, "Floor 1");
  profile.PutConfig(2, "Floor 2", "lpr -P f2", 4233);
  for (const Case& c : cases) {
    // A recorder for each case keeps one case's report from counting for the next.
    ReportRecorder local;
    profile.Put("CONFIG", "PR_CONFIG", c.remembered);
    // The current configuration is static and outlives each popup, so it is reset for the value
    // just put in the profile to be read.
    CPrinterConfig::ResetCurrent();
    CPrinterConfigPopup popup;
    KDR_TPopupMenu<unsigned int> menu;
    popup.configMenu = &menu;
    popup.FillMenu();
    popup.SelectConfig(popup.configId);
    EXPECT_EQ(popup.configId, c.shown) << c.remembered;
    EXPECT_EQ(local.HasInternal("CPrinterConfigPopup", 100), c.reported) << c.remembered;
    uint16_t index = 0;
    ASSERT_TRUE(menu.GetSelectedIndex(index));
    EXPECT_EQ(menu.GetValue(index), c.shown);
  }
  CPrinterConfig two;
  two.Load(2);
  EXPECT_STREQ(two.command, "lpr -P f2");
  CPrinterConfig renamed = two;
  renamed.SetPrinterName("Another name");
  // The name is left out of the comparison; the paper counts.
  EXPECT_FALSE(renamed.IsDifferent(two));
  renamed.paperId = 4244;
  EXPECT_TRUE(renamed.IsDifferent(two));
}

TEST_F(Configs, DeletingTheConfigurationInUseFallsBackToDefaultLetter) {
  // Stored with A4, so that falling back to Letter shows in the paper as well as in the id.
  profile.PutConfig(1, "Floor 1", "lpr", 4233);
  profile.Put("CONFIG", "PR_CONFIG", "1");
  CPrinterConfig config;
  config.LoadCurrent();
  EXPECT_EQ(CPrinterConfig::Current().configId, 1);
  CPrinterConfig::Delete(1);
  EXPECT_EQ(CPrinterConfig::Current().configId, kConfigDefaultLetter);
  EXPECT_EQ(CPrinterConfig::Current().paperId, kPaperLetter);
}

// The setup dialog's form: controls as plain values, scripted answers.
class FakeSetup : public KDR_PrinterSetupDialog {
 public:
  // The menus are members of this class and do not exist yet while the base is constructed, so the
  // base's pointers are set here, before a test calls Initialize.
  FakeSetup() {
    configMenu = &printers;
    paperMenu = &papers;
  }
  void ReadControls() override {
    uint16_t index = 0;
    // With no paper selected, paperId keeps its value.
    if (papers.GetSelectedIndex(index)) paperId = static_cast<uint16_t>(papers.GetValue(index));
    SetCommand(commandText.c_str());
    destination = toFile ? 1 : 0;
  }
  void WriteControls() override {
    papers.SelectValue(paperId);
    commandText = command;
    toFile = destination != 0;
  }
  void EnableControls(bool user) override { editable = user; }
  int AskQuestion(const KDR_String& message, uint16_t titleId, bool withCancel) override {
    questions.push_back(std::string(message.GetBuffer()) + "|" + std::to_string(titleId) +
                        (withCancel ? "|cancel" : ""));
    // Answers are 0 for Yes, 1 for No and 2 for Cancel. An empty queue answers Yes, so a test that
    // expects a refusal must queue it.
    int a = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.pop_front();
    return a;
  }
  void ShowError(const KDR_String& message, uint16_t titleId) override {
    errors.push_back(std::string(message.GetBuffer()) + "|" + std::to_string(titleId));
  }
  bool AskForText(uint16_t promptId, uint16_t titleId, const KDR_String& initial,
                  KDR_String& result) override {
    asked.push_back(std::to_string(promptId) + "|" + std::to_string(titleId) + "|" +
                    initial.GetBuffer());
    // With no text queued the prompt counts as cancelled, and result is left untouched.
    if (texts.empty()) return false;
    result = KDR_String(texts.front().c_str());
    texts.pop_front();
    return true;
  }
  // Follows a user's pick: the menu's selection changes first, then the dialog is told, so the
  // dialog still holds the old configuration when it decides whether to ask.
  void Pick(unsigned int id) {
    printers.SelectValue(id);
    SelectionChanged();
  }

  KDR_TPopupMenu<unsigned int> printers, papers;
  std::string commandText;
  bool toFile = false;
  bool editable = false;
  std::deque<int> answers;
  std::deque<std::string> texts;
  std::vector<std::string> questions, errors, asked;
};

TEST_F(Configs, SetupShowsBuiltInsReadOnlyAndNewCopiesThem) {
  profile.Put("CONFIG", "PR_CONFIG", "4171");
  {
    // The inner scope matters: the dialog makes its configuration current and remembers it when it
    // is destroyed, so those checks come after the brace.
    FakeSetup setup;
    setup.Initialize();
    EXPECT_EQ(setup.papers.GetItemCount(), 35);
    EXPECT_EQ(setup.configId, kConfigDefaultA4);
    EXPECT_FALSE(setup.editable);
    setup.texts.push_back("Floor 2");
    setup.New();
    // No user configuration exists yet, so the copy gets number 1. It takes command, paper and
    // destination from the shown Default(A4).
    EXPECT_EQ(setup.configId, 1);
    EXPECT_TRUE(setup.editable);
    EXPECT_EQ(setup.asked, (std::vector<std::string>{"4275|4325|Untitled"}));
  }
  EXPECT_EQ(profile.Get("UPR1", "UPR_PRINTER_NAME"), "Floor 2");
  EXPECT_EQ(profile.Get("UPR1", "UPR_COMMAND"), "lp");
  EXPECT_EQ(profile.Get("UPR1", "UPR_PAPER_ID"), "4233");
  EXPECT_EQ(profile.Get("UPR1", "UPR_DEST"), "0");
  // The closed dialog's configuration is the one in use and remembered.
  EXPECT_EQ(profile.Get("CONFIG", "PR_CONFIG"), "1");
  EXPECT_EQ(CPrinterConfig::Current().configId, 1);
}

TEST_F(Configs, SetupAsksBeforeDroppingEdits) {
  profile.PutConfig(1, "Floor 1", "lp -d f1");
  profile.PutConfig(2, "Floor 2", "lp -d f2");
  profile.Put("CONFIG", "PR_CONFIG", "1");
  FakeSetup setup;
  setup.Initialize();
  setup.commandText = "lp -d edited";
  setup.answers.push_back(2);  // Cancel
  // Cancel must undo the pick completely: the edited command stays and the menu's selection goes
  // back from 2 to 1.
  setup.Pick(2);
  ASSERT_EQ(setup.questions.size(), 1u);
  EXPECT_EQ(setup.questions[0], "Save Printer \"Floor 1\"|21125|cancel");
  EXPECT_EQ(setup.configId, 1);
  EXPECT_EQ(setup.commandText, "lp -d edited");
  uint16_t index = 0;
  setup.printers.GetSelectedIndex(index);
  EXPECT_EQ(setup.printers.GetValue(index), 1u);
  // The same configuration picked again drops the edits without a question.
  setup.Pick(1);
  EXPECT_EQ(setup.questions.size(), 1u);
  EXPECT_EQ(setup.commandText, "lp -d f1");
  // Yes saves the edits before the other configuration is shown.
  setup.commandText = "lp -d saved";
  // The answer decides about configuration 1, the one being left; configuration 2 is shown
  // afterwards.
  setup.answers.push_back(0);
  setup.Pick(2);
  EXPECT_EQ(setup.configId, 2);
  EXPECT_EQ(profile.Get("UPR1", "UPR_COMMAND"), "lp -d saved");
}

TEST_F(Configs, SetupRefusesDuplicateNamesAndTheHundredthConfiguration) {
  profile.PutConfig(1, "Floor 1");
  FakeSetup setup;
  setup.Initialize();
  // Names are compared without regard to case, and built-in names count: this one clashes with
  // "File(A4)".
  setup.texts.push_back("file(a4)");
  setup.New();
  ASSERT_EQ(setup.errors.size(), 1u);
  EXPECT_EQ(setup.errors[0], "Cannot Create!\nThe printer \"file(a4)\" already exists|4271");
  // The refused New left a built-in configuration shown, so the user configuration is brought up
  // before renaming.
  setup.ShowConfig(1);
  // The shown configuration's own name counts as taken too, so a rename that changes only its case
  // is refused.
  setup.texts.push_back("FLOOR 1");
  setup.Rename();
  EXPECT_EQ(setup.errors.back(), "Cannot Rename!\nThe printer \"FLOOR 1\" already exists|4271");
  setup.texts.push_back("Ground floor");
  setup.Rename();
  EXPECT_EQ(profile.Get("UPR1", "UPR_PRINTER_NAME"), "Ground floor");
  EXPECT_EQ(Labels(setup.printers).back(), "Ground floor");

  // Takes up all the user numbers, 1 to 99. New must then fail without touching the file or the
  // configuration shown.
  for (int n = 2; n <= 99; ++n) profile.PutConfig(n, "P" + std::to_string(n));
  std::string before = profile.File();
  setup.texts.push_back("One too many");
  setup.New();
  EXPECT_EQ(setup.errors.back(),
            "Cannot Create!\nA maximum of 100 printer configurations can be created.|4271");
  EXPECT_EQ(profile.File(), before);
  EXPECT_EQ(setup.configId, 1);
}

TEST_F(Configs, SetupDeleteMovesTheLastIntoTheFreedNumber) {
  profile.PutConfig(1, "One", "lp -d 1");
  profile.PutConfig(2, "Two", "lp -d 2");
  profile.PutConfig(3, "Three", "lp -d 3");
  profile.Put("CONFIG", "PR_CONFIG", "1");
  FakeSetup setup;
  setup.Initialize();
  setup.answers.push_back(1);  // No
  setup.DeleteShown();
  EXPECT_EQ(profile.Get("UPR1", "UPR_PRINTER_NAME"), "One");
  // The queue is empty now, so the question is answered Yes. Number 3 moves into the freed 1 and
  // section 3 goes, while 2 stays put. That keeps the numbers free of gaps, which the menu needs
  // to list them all: four built-ins and two users make six.
  setup.DeleteShown();
  EXPECT_EQ(setup.questions.back(), "Permanently delete the printer \"One\"|21129");
  EXPECT_EQ(profile.Get("UPR1", "UPR_PRINTER_NAME"), "Three");
  EXPECT_EQ(profile.Get("UPR1", "UPR_COMMAND"), "lp -d 3");
  EXPECT_EQ(profile.Get("UPR2", "UPR_PRINTER_NAME"), "Two");
  EXPECT_EQ(profile.Get("UPR3", "UPR_PRINTER_NAME"), "");
  EXPECT_EQ(setup.configId, kConfigDefaultLetter);
  EXPECT_EQ(Labels(setup.printers).size(), 6u);
}

TEST_F(Configs, SetupCancelStillMakesThePickedConfigurationCurrent) {
  profile.PutConfig(1, "Floor 1");
  {
    FakeSetup setup;
    setup.Initialize();
    // Nothing was edited, so no question comes up. The pick takes effect when the dialog is
    // destroyed, with no confirming call needed.
    setup.Pick(4173);
  }
  EXPECT_EQ(profile.Get("CONFIG", "PR_CONFIG"), "4173");
  // The built-in 4173 prints to a file, which is destination 1.
  EXPECT_EQ(CPrinterConfig::Current().destination, 1u);
}

}  // namespace
