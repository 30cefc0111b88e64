// Printing in the program itself: signed in to calserver, Alt+P in the
// day window opens "Print Dialog" on the day with its daily page; OK
// runs "Print Status" and hands the PostScript to the stand-in lp first on
// PATH, which keeps a copy that Ghostscript reads back. Print Selection on
// a meeting prints that meeting the same way, also after another print.
#include "tests/platform/guisupport/gui_test.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/program/addrbook_program.h"
#include "tests/program/editres_support.h"
#include "tests/program/program_fixture.h"
#include "tests/program/program_support.h"
#include "tests/print/engine/ps_test_support.h"
#include "tests/support/folder_names.h"
#include "lib/api/api_event.h"
#include "lib/api/api_task.h"

namespace {

// A click in the middle of the button named `name` of the dialog `shell`,
// found in the program's widget tree: the dialog widens with the names of
// its lists, which moves its buttons.
bool ClickNamed(unsigned long shell, const std::string& name) {
  qveditres::WidgetEntry button;
  if (!qveditres::FindWidget(shell, name, &button) || button.window < 3) return false;
  XWindowAttributes a;
  if (!XGetWindowAttributes(qv::TestDisplay(), button.window, &a)) return false;
  return qvprog::ClickIn(button.window, a.width / 2, a.height / 2);
}

using qvprog::Child;
using qvprog::TempHome;

class PrintEndToEnd : public AddrBookProgram {
 protected:
  // The day window opens on the sample's Tuesday, whatever the date.
  qvprog::PinnedSampleClock pinned_;
  void SetUp() override {
    AddrBookProgram::SetUp();
    // The stand-in lp first on PATH, keeping what it gets in `received`.
    bin_ = home_.path + "/bin";
    received_ = home_.path + "/received";
    ASSERT_EQ(mkdir(bin_.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(received_.c_str(), 0700), 0);
    ASSERT_EQ(symlink(FAKE_LP_PATH, (bin_ + "/lp").c_str()), 0);
    const char* path = getenv("PATH");
    oldPath_ = path != nullptr ? path : "";
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    setenv("QV_FAKE_LP_DIR", received_.c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath_.c_str(), 1);
    unsetenv("QV_FAKE_LP_DIR");
    AddrBookProgram::TearDown();
  }
  std::vector<std::string> Received() {
    std::vector<std::string> names;
    if (DIR* d = opendir(received_.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(received_ + "/" + e->d_name);
      closedir(d);
    }
    return names;
  }

  // The print dialog the keys opened: pictured, OK; Print Status until the
  // stand-in lp holds `count` files: pictured, OK; then until no window
  // titled with `gone` is left (Print Status alone where the next print
  // dialog follows at once).
  void PrintThroughStatus(const Child& child, const std::string& picture, size_t count,
                          const char* gone = "Print") {
    unsigned long print = qvprog::WaitForWindowNamed("Print Dialog", child, 10000);
    ASSERT_NE(print, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, picture);
    ASSERT_TRUE(qvprog::TypeKeysIn(print, {"Return"}));
    unsigned long status = qvprog::WaitForWindowNamed("Print Status", child);
    ASSERT_NE(status, 0u) << qvprog::ReadText(child.output);
    bool printed = qv::WaitUntil([&] { return Received().size() == count; }, 20000);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, picture + "-status");
    ASSERT_TRUE(printed) << qvprog::ReadText(child.output);
    ASSERT_TRUE(qvprog::TypeKeysIn(status, {"Return"}));
    EXPECT_TRUE(qv::WaitUntil([&] { return qvprog::WindowsNamed(gone).empty(); }, 10000));
  }

  // From the print dialog: Preview..., pictured fitted and after one Zoom
  // In, Close; OK through Print Status; the program told to quit. `file`
  // gets the one file the stand-in lp received.
  void PreviewThenPrint(Child& child, unsigned long agenda, unsigned long print,
                        const std::string& preview, const std::string& printed,
                        std::string* file) {
    ASSERT_TRUE(ClickNamed(print, "btn_preview"));
    unsigned long window = qvprog::WaitForWindowNamed("Print Preview", child, 10000);
    ASSERT_NE(window, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, preview);
    ASSERT_TRUE(qvprog::ClickIn(window, 165, 25));  // Zoom In
    qvprog::SettleProgram();
    qv::SaveScreenshot(None, preview + "-zoom-in");
    ASSERT_TRUE(qvprog::ClickIn(window, 1205, 24));  // Close
    EXPECT_TRUE(
        qv::WaitUntil([] { return qvprog::WindowsNamed("Print Preview").empty(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, printed, 1));
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
    EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
    std::vector<std::string> got = Received();
    ASSERT_EQ(got.size(), 1u);
    *file = got[0];
  }

  // Signed in as Maren, the tool bar's Week: `*agenda` shows the week, at
  // rest.
  void SignInOnTheWeek(Child& child, unsigned long* agenda) {
    *agenda = SignInAsMaren(child);
    ASSERT_NE(*agenda, 0u);
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::ClickIn(*agenda, 252, 52));  // the tool bar's Week
    qvprog::SettleProgram();
  }

  // The Tasks tool button asks whose tasks to open; Return with no name
  // opens the signed-on user's task window, `*tasks`, at rest.
  void OpenOwnTasks(const Child& child, unsigned long agenda, unsigned long* tasks) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, 143, 52));  // the tool bar's Tasks
    unsigned long ask = qvprog::WaitForWindowNamed("Open Tasks", child, 10000);
    ASSERT_NE(ask, 0u) << qvprog::ReadText(child.output);
    ASSERT_TRUE(qvprog::TypeKeysIn(ask, {"Return"}));
    *tasks = qvprog::WaitForWindowNamed("Tasks for", child, 10000);
    ASSERT_NE(*tasks, 0u) << qvprog::ReadText(child.output);
    qvprog::SettleProgram();
  }

  std::string bin_, received_, oldPath_;
};

TEST_F(PrintEndToEnd, AltPPrintsTheShownAgendaThroughThePrinterCommand) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-dialog", 1));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "letter", got[0]);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", got[0]).output;
  EXPECT_NE(text.find("Printed for"), std::string::npos) << text;
  // The footer names the date and the time it was printed.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(\(Dec \d+, 2026 @ \d?\d:\d\d)")))
      << text;
  // The day window opens on today, 15 December 2026, with its review.
  EXPECT_NE(text.find("Daily page"), std::string::npos) << text;
  EXPECT_NE(text.find("Design review."), std::string::npos) << text;
  std::string profile = qvprog::ReadText(home_.path + "/.QuorvaneCalendar/profile");
  EXPECT_NE(profile.find("PR_CONFIG = 4170"), std::string::npos) << profile;
}

// The 11:00 review selected with the pointer, the day printed with Alt+P,
// then File, Print Selection in the same window: the print run's end must
// leave the shown meetings in place, and the common dialog prints the
// meeting alone.
TEST_F(PrintEndToEnd, PrintSelectionAfterAPrintPrintsTheSelectedMeeting) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();

  ASSERT_TRUE(qvprog::ClickIn(agenda, 300, 302));  // Design review, 11:00 on Maren's clock
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-before-selection", 1));
  ASSERT_TRUE(qvprog::ClickIn(agenda, 22, 16));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-file-menu");
  ASSERT_TRUE(qv::Xdotool({"key", "r"}));  // "Print Selection..." by its mnemonic
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection", 2));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 2u);
  int meetings = 0;
  for (const std::string& file : got) {
    std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", file).output;
    if (text.find("Daily page") != std::string::npos) continue;
    ++meetings;
    EXPECT_NE(text.find("Meeting"), std::string::npos) << text;
    EXPECT_NE(text.find("Design review"), std::string::npos) << text;
    EXPECT_EQ(text.find("Stand"), std::string::npos) << text;
  }
  EXPECT_EQ(meetings, 1);
}

// Alt+P, then Preview...: "Print Preview" shows the day's page fitted to
// the window; Zoom In by its tool button; Close; OK prints the same page.
TEST_F(PrintEndToEnd, PreviewFromThePrintDialogShowsThePageBeforeItPrints) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  unsigned long print = qvprog::WaitForWindowNamed("Print Dialog", child, 10000);
  ASSERT_NE(print, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  std::string file;
  ASSERT_NO_FATAL_FAILURE(PreviewThenPrint(child, agenda, print, "program-print-preview",
                                           "program-print-after-preview", &file));
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", file).output;
  EXPECT_NE(text.find("Daily page"), std::string::npos) << text;
  EXPECT_NE(text.find("Design review."), std::string::npos) << text;
}

// The tool bar's Week and Month buttons, then Alt+P and OK twice: the week
// window prints its weekly page of the week shown, the month window its
// monthly page.
TEST_F(PrintEndToEnd, WeekAndMonthWindowsPrintTheirPages) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  struct Case {
    int buttonX;  // of the tool bar's button
    const char* picture;
    const char* page;
  } cases[] = {{252, "program-print-week", "Weekly page"},
               {305, "program-print-month", "Monthly page"}};
  size_t printed = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(qvprog::ClickIn(agenda, c.buttonX, 52));
    qvprog::SettleProgram();
    ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
    ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, c.picture, ++printed));
  }
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::string all;
  for (const std::string& file : Received())
    all += qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", file).output;
  for (const Case& c : cases) EXPECT_NE(all.find(c.page), std::string::npos) << c.page;
  EXPECT_NE(all.find("December 2026"), std::string::npos) << all;
}

// The week of 21 December in the week window (its date typed over the
// date field), Alt+P and OK: the weekly page of the layout in use runs its
// hour grid over the layout's hours, 08 at the top to 17 on the bottom
// line; the node's Christmas Day, which the server files in Maren's agenda
// and the week view shows, is printed as her entry; a 100-dpi picture of
// the sheet is kept.
TEST_F(PrintEndToEnd, TheWeekOfChristmasPrintsItsHoursAndTheNodesHoliday) {
  Child child;
  unsigned long agenda = 0;
  ASSERT_NO_FATAL_FAILURE(SignInOnTheWeek(child, &agenda));
  ASSERT_TRUE(qvprog::ClickIn(agenda, 50, 89));  // the date field
  qv::Xdotool({"key", "End", "key", "shift+Home", "type", "--delay", "20", "12-21-26"});
  qv::Xdotool({"key", "Return"});
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-christmas-week-view");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-christmas-week", 1));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  // The words as the page draws them.
  const std::string ps = qvprint::ReadFile(got[0]);
  std::vector<std::string> words;
  static const std::regex drawn("\\n\\((.*)\\) S(?=\\n)");
  for (std::sregex_iterator it(ps.begin(), ps.end(), drawn), end; it != end; ++it)
    words.push_back((*it)[1].str());
  std::string all;
  for (const std::string& w : words) all += w + "|";
  for (const char* day : {"Mon 21|", "Fri 25|"})
    EXPECT_NE(all.find(day), std::string::npos) << day << "\n" << all;
  EXPECT_NE(all.find("Christmas"), std::string::npos) << all;
  // The hour column: from 08 down to 17, the layout's end.
  const size_t first = all.find("|08 |"), last = all.find("|17 |"), monday = all.find("Mon 21|");
  EXPECT_NE(first, std::string::npos) << all;
  EXPECT_NE(last, std::string::npos) << all;
  EXPECT_LT(first, last);
  EXPECT_LT(last, monday);
  EXPECT_EQ(all.find("|17 |15 |"), std::string::npos) << all;
  const std::string shot = qv::SaveScreenshot(None, "program-print-christmas-week-done");
  const std::string png =
      shot.substr(0, shot.rfind('/') + 1) + "program-print-christmas-week-sheet.png";
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter", got[0])
                .exitCode,
            0);
}

// A meeting of Maren's on Wednesday 16 December from 17:00 to 17:30, as the
// weekly layout's hours (08:00 to 17:00) end.
class PrintHoursEndEndToEnd : public PrintEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override {
    return {"event\tid=61:1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Late review",
            "instance\tevent=61:1\tnumber=1\tstart=18912480\tduration=30\tlocation=",
            "attendance\tevent=61:1\tinstance=1\tattendee=300:1\tstart=18912480\t"
            "duration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0"};
  }
};

// The week window, Alt+P and OK: the weekly page lists the meeting that
// starts as its hours end under Wednesday's grid, after its start time; a
// 100-dpi picture of the sheet is kept.
TEST_F(PrintHoursEndEndToEnd, TheWeeklyPageListsAMeetingThatStartsAsItsHoursEnd) {
  Child child;
  unsigned long agenda = 0;
  ASSERT_NO_FATAL_FAILURE(SignInOnTheWeek(child, &agenda));
  qv::SaveScreenshot(None, "program-print-hours-end-week-view");
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-hours-end-week", 1));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  // The texts as the page draws them, one after the other (a word, or a
  // time in pieces).
  const std::string ps = qvprint::ReadFile(got[0]);
  std::string all;
  static const std::regex drawn("\\n\\((.*)\\) S(?=\\n)");
  for (std::sregex_iterator it(ps.begin(), ps.end(), drawn), end; it != end; ++it)
    all += (*it)[1].str();
  EXPECT_NE(all.find("Weekly page"), std::string::npos) << all;
  // Wednesday's column: its banner, then the strip under the grid, which
  // lists the meeting after its start time as it lists what lies outside
  // the hours; then Thursday's.
  const size_t wednesday = all.find("Wed 16"), thursday = all.find("Thu 17");
  ASSERT_NE(wednesday, std::string::npos) << all;
  ASSERT_NE(thursday, std::string::npos) << all;
  const size_t listed = all.find("17:00 Late review.");
  EXPECT_NE(listed, std::string::npos) << all;
  EXPECT_GT(listed, wednesday);
  EXPECT_LT(listed, thursday);
  const std::string shot = qv::SaveScreenshot(None, "program-print-hours-end-done");
  const std::string png = shot.substr(0, shot.rfind('/') + 1) + "program-print-hours-end-sheet.png";
  EXPECT_EQ(qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter", got[0])
                .exitCode,
            0);
}

// The week window, Alt+P, "Four pages on one" picked from the layouts by
// pointer, Preview... at the fitted zoom and after one Zoom In, Close; OK
// prints the same sheets: the received file renders with Ghostscript,
// holds the week's entries, and a 100-dpi picture of it is kept.
TEST_F(PrintEndToEnd, AWeekOnFourPagesToOneSheetPreviewedThenPrinted) {
  Child child;
  unsigned long agenda = 0;
  ASSERT_NO_FATAL_FAILURE(SignInOnTheWeek(child, &agenda));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  unsigned long print = qvprog::WaitForWindowNamed("Print Dialog", child, 10000);
  ASSERT_NE(print, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(print, 286, 149));  // the layouts' arrow
  qvprog::SettleProgram();
  const std::string shot = qv::SaveScreenshot(None, "program-print-layouts");
  ASSERT_TRUE(qvprog::ClickIn(print, 79, 261));  // "Four pages on one"
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-four-on-one");
  std::string file;
  ASSERT_NO_FATAL_FAILURE(PreviewThenPrint(child, agenda, print,
                                           "program-print-four-on-one-preview",
                                           "program-print-four-on-one-ok", &file));
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "letter", file);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", file).output;
  for (const char* title : {"Weekly page", "Weekly planning", "Design review"})
    EXPECT_NE(text.find(title), std::string::npos) << title << "\n" << text;
  // The sheet as a person sees it, beside the screenshots.
  const std::string folder = shot.substr(0, shot.rfind('/') + 1);
  ASSERT_FALSE(folder.empty());
  const std::string png = folder + "program-print-four-on-one-sheet.png";
  qvprint::GsResult picture =
      qvprint::RunGs("-q -sDEVICE=png16m -r100 -sOutputFile=" + png, "letter", file);
  EXPECT_EQ(picture.exitCode, 0) << picture.output;
  struct stat st;
  EXPECT_EQ(stat(png.c_str(), &st), 0);
}

// The Tasks tool button asks whose tasks to open; Return with no name
// opens the signed-on user's task window; a task typed into "New:", then
// the window's Print button prints the list through the same dialog; and
// once more to a file, through a new printer set To File in Printer Setup:
// the file proposed is named after the list's owner without the zone.
TEST_F(PrintEndToEnd, TheTaskWindowPrintsItsList) {
  Child child;
  // The program runs in its home folder, where a print file lands.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(home_.path.c_str()), 0);
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  unsigned long tasks = 0;
  ASSERT_NO_FATAL_FAILURE(OpenOwnTasks(child, agenda, &tasks));
  ASSERT_TRUE(qvprog::ClickIn(tasks, 470, 94));  // "New:"
  qvprog::SettleProgram();
  ASSERT_TRUE(qv::Xdotool({"type", "Buy milk"}));
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-task-window");
  ASSERT_TRUE(qvprog::ClickIn(tasks, 414, 52));  // the tool bar's Print
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-task-window", 1));

  // Printed again, to a file: Setup... sets the printer to print to a
  // file; OK asks for the file with the name the window proposes. (The
  // pointer is sent to another point of the button: a move to where it
  // stands already would wait for a motion that never comes.)
  ASSERT_TRUE(qvprog::ClickIn(tasks, 410, 48));
  unsigned long print = qvprog::WaitForWindowNamed("Print Dialog", child, 10000);
  ASSERT_NE(print, 0u) << qvprog::ReadText(child.output);
  Settle();
  ASSERT_TRUE(ClickNamed(print, "btn_setup"));
  unsigned long setup = qvprog::WaitForWindowNamed("Printer Setup", child, 10000);
  ASSERT_NE(setup, 0u) << qvprog::ReadText(child.output);
  Settle();
  // The default printer prints to its command only: a new one, "Untitled",
  // is made with New... and set To File.
  ASSERT_TRUE(qvprog::ClickIn(setup, 381, 51));  // New...
  unsigned long name = qvprog::WaitForWindowNamed("New...", child, 10000);
  ASSERT_NE(name, 0u) << qvprog::ReadText(child.output);
  Settle();
  ASSERT_TRUE(qvprog::TypeKeysIn(name, {"Return"}));
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("New...").empty(); }, 10000));
  Settle();
  ASSERT_TRUE(qvprog::ClickIn(setup, 147, 141));  // To File
  Settle();
  qv::SaveScreenshot(None, "program-task-window-printer-setup");
  ASSERT_TRUE(qvprog::ClickIn(setup, 369, 292));  // OK
  ASSERT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Printer Setup").empty(); }, 10000));
  Settle();
  qv::SaveScreenshot(None, "program-task-window-print-to-file");
  ASSERT_TRUE(ClickNamed(print, "btn_ok"));
  unsigned long file = qvprog::WaitForWindowNamed("Select File", child, 10000);
  ASSERT_NE(file, 0u) << qvprog::ReadText(child.output);
  Settle();
  qv::SaveScreenshot(None, "program-task-window-print-file");
  // The file proposed is named after a copy of the window's title (the
  // zone suffix with it); it is written where the program runs.
  ASSERT_TRUE(qvprog::TypeKeysIn(file, {"Return"}));
  unsigned long status = qvprog::WaitForWindowNamed("Print Status", child);
  ASSERT_NE(status, 0u) << qvprog::ReadText(child.output);
  const std::string printed = home_.path + "/TasksforLindqvistMarenML-MET-1METDST.ps";
  struct stat st;
  EXPECT_TRUE(qv::WaitUntil([&] { return stat(printed.c_str(), &st) == 0 && st.st_size > 0; },
                            20000))
      << qvprog::ReadText(child.output);
  Settle();
  qv::SaveScreenshot(None, "program-task-window-printed-to-file");
  ASSERT_TRUE(qvprog::TypeKeysIn(status, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Print").empty(); }, 10000));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", got[0]).output;
  EXPECT_NE(text.find("Buy milk"), std::string::npos) << text;
  text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", printed).output;
  EXPECT_NE(text.find("Buy milk"), std::string::npos) << text;
}

// A new address book's window prints its page through the address-book
// print dialog (Alt+P): the stand-in lp gets the view page with the
// book's letter folders.
TEST_F(PrintEndToEnd, TheAddressBookWindowPrintsItsPage) {
  Child child;
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(qvprog::TypeKeysIn(book, {"alt+p"}));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-address-book", 1));
  qvprog::Stop(child, 10000);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", got[0]).output;
  EXPECT_NE(text.find("Address Book View Page"), std::string::npos) << text;
  for (const char* folder : {"ABC", "MNO", "YZ", "Other"})
    EXPECT_NE(text.find(folder), std::string::npos) << folder << "\n" << text;
}

// Print Selection of the File menu on a new entry's row runs the
// address-book print dialog on that entry: the stand-in lp gets a page
// with its name.
TEST_F(PrintEndToEnd, TheAddressBookWindowPrintsTheSelectedEntry) {
  Child child;
  unsigned long book = OpenNewBook(child, "Harbour contacts");
  ASSERT_NE(book, 0u) << qvprog::ReadText(child.output);
  ASSERT_TRUE(NewEntryInDialog("Ada", "Quill")) << qvprog::ReadText(child.output);
  ClickAt(102, 214);  // its row in "PQR"
  ASSERT_TRUE(qvprog::ClickIn(book, 20, 16));  // File
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-address-entry-menu");
  ClickAt(55, 287);  // Print Selection...
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-address-entry", 1));
  ASSERT_TRUE(qvprog::TypeKeysIn(book, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  std::vector<std::string> got = Received();
  ASSERT_EQ(got.size(), 1u);
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", got[0]).output;
  EXPECT_NE(text.find("Quill"), std::string::npos) << text;
}

// A daily note on Tuesday beside the sample's meetings, for the day
// view's note list.
class PrintSelectionEndToEnd : public PrintEndToEnd {
 protected:
  std::vector<std::string> ExtraServerLines() override { return qvprog::TuesdayNoteLines(); }
  // File, Print Selection... of `window` by pointer.
  void FilePrintSelection(unsigned long window) {
    ASSERT_TRUE(qvprog::ClickIn(window, 22, 16));  // File
    qvprog::SettleProgram();
    ASSERT_TRUE(qv::Xdotool({"key", "r"}));  // "Print Selection..." by its mnemonic
  }
  static void Raise(unsigned long window) {
    XRaiseWindow(qv::TestDisplay(), window);
    XSync(qv::TestDisplay(), False);
    qvprog::SettleProgram();
  }
  // The text of each file the stand-in lp received.
  std::vector<std::string> ReceivedTexts() {
    std::vector<std::string> texts;
    for (const std::string& file : Received())
      texts.push_back(
          qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", file).output);
    return texts;
  }
};

// File, Print Selection... by pointer with a row selected in each list:
// the daily note in the day view's note list, a meeting in a month cell,
// a task of the task window, and two entries of the in-tray, each printed
// through the common dialog to the stand-in lp (the in-tray's one after
// the other); Ghostscript reads back what each page shows.
TEST_F(PrintSelectionEndToEnd, EachListPrintsItsSelectedRows) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  unsigned long intray = qvprog::WaitForWindowNamed("In-tray", child, 30000);
  ASSERT_NE(intray, 0u);
  qvprog::SettleProgram();
  Raise(agenda);

  ASSERT_TRUE(qvprog::ClickIn(agenda, 146, 379));  // "Water the plants" under the grid
  qvprog::SettleProgram();
  ASSERT_NO_FATAL_FAILURE(FilePrintSelection(agenda));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection-note", 1));

  ASSERT_TRUE(qvprog::ClickIn(agenda, 305, 52));  // the tool bar's Month
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(agenda, 319, 297));  // Wednesday's "15:00 Travel booking"
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-selection-month-cell");
  ASSERT_NO_FATAL_FAILURE(FilePrintSelection(agenda));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection-month", 2));

  unsigned long tasks = 0;
  ASSERT_NO_FATAL_FAILURE(OpenOwnTasks(child, agenda, &tasks));
  qv::SaveScreenshot(None, "program-print-selection-task-window");
  ASSERT_TRUE(qvprog::ClickIn(tasks, 120, 145));  // the sample's task
  qvprog::SettleProgram();
  ASSERT_NO_FATAL_FAILURE(FilePrintSelection(tasks));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection-task", 3));

  Raise(intray);
  ASSERT_TRUE(qvprog::ClickIn(intray, 43, 124));  // the accepted entries' folder opened
  qvprog::SettleProgram();
  // Below the node's three holidays, which she attends as every person of
  // the node does: "Travel booking".
  ASSERT_TRUE(qvprog::ClickIn(intray, 140, 196));
  qvprog::SettleProgram();
  ASSERT_TRUE(qv::Xdotool({"keydown", "ctrl"}));
  ASSERT_TRUE(qvprog::ClickIn(intray, 140, 214));  // and "Design review"
  ASSERT_TRUE(qv::Xdotool({"keyup", "ctrl"}));
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-selection-intray");
  ASSERT_NO_FATAL_FAILURE(FilePrintSelection(intray));
  ASSERT_NO_FATAL_FAILURE(
      PrintThroughStatus(child, "program-print-selection-intray-1", 4, "Print Status"));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection-intray-2", 5));

  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  // Each page shows one entry or task: the note, the month cell's and the
  // in-tray's Travel booking, the task, the in-tray's Design review.
  const std::vector<std::string> texts = ReceivedTexts();
  ASSERT_EQ(texts.size(), 5u);
  std::map<std::string, int> pages;
  for (const std::string& text : texts) {
    int titles = 0;
    for (const char* title : {"Water the plants", "Travel booking", "Prepare the planning notes",
                              "Design review"})
      if (text.find(title) != std::string::npos) {
        ++pages[title];
        ++titles;
      }
    EXPECT_EQ(titles, 1) << text;
    EXPECT_NE(text.find("Printed for Maren Lindqvist"), std::string::npos) << text;
  }
  EXPECT_EQ(pages, (std::map<std::string, int>{{"Water the plants", 1},
                                               {"Travel booking", 2},
                                               {"Prepare the planning notes", 1},
                                               {"Design review", 1}}));
  for (const std::string& text : texts) {
    if (text.find("Water the plants") != std::string::npos) {
      EXPECT_NE(text.find("Note"), std::string::npos) << text;
    }
    if (text.find("Prepare the planning notes") != std::string::npos) {
      EXPECT_NE(text.find("Task"), std::string::npos) << text;
    }
    if (text.find("Design review") != std::string::npos) {
      EXPECT_NE(text.find("Meeting"), std::string::npos) << text;
    }
  }
}

// The viewable override-redirect windows of the display (a posted popup
// menu is one).
std::vector<Window> PostedMenus() {
  Display* d = qv::TestDisplay();
  std::vector<Window> out;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return out;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        a.override_redirect && a.width > 20 && a.height > 20)
      out.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return out;
}

// In the day view, by pointer: the note under the grid, then the sample's
// task in the task list beside the grid. File, Print Selection... prints
// the task (not the note); button 3 over the task opens its popup; Edit,
// Delete Selection answered Yes deletes the task on calserver and leaves
// the note there.
TEST_F(PrintSelectionEndToEnd, TheTaskBesideTheGridChosenAfterANoteIsWhatTheCommandsActOn) {
  Child child;
  unsigned long agenda = SignInAsMaren(child);
  ASSERT_NE(agenda, 0u);
  ASSERT_NE(qvprog::WaitForWindowNamed("In-tray", child, 30000), 0u);
  qvprog::SettleProgram();
  Raise(agenda);
  ASSERT_TRUE(qvprog::ClickIn(agenda, 146, 379));  // "Water the plants" under the grid
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::ClickIn(agenda, 825, 157));  // "Prepare the planning notes" beside it
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-task-pane-selected");
  ASSERT_NO_FATAL_FAILURE(FilePrintSelection(agenda));
  ASSERT_NO_FATAL_FAILURE(PrintThroughStatus(child, "program-print-selection-task-pane", 1));
  const std::vector<std::string> texts = ReceivedTexts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("Prepare the planning notes"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[0].find("Water the plants"), std::string::npos) << texts[0];

  // Button 3 pressed over the task: the popup menu comes; let go away from
  // it, it goes without choosing.
  Raise(agenda);
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(agenda), "825", "157"}));
  ASSERT_TRUE(qv::Xdotool({"mousedown", "3"}));
  EXPECT_TRUE(qv::WaitUntil([] { return !PostedMenus().empty(); }, 5000))
      << "no popup over the task";
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-task-pane-popup");
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(agenda), "300", "250"}));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "3"}));
  EXPECT_TRUE(qv::WaitUntil([] { return PostedMenus().empty(); }, 5000));
  qvprog::SettleProgram();

  // Edit, Delete Selection; Yes.
  const std::vector<unsigned long> known = qvprog::ProgramWindows();
  ASSERT_TRUE(qvprog::ClickIn(agenda, 60, 16));  // Edit
  qvprog::SettleProgram();
  ASSERT_TRUE(qv::Xdotool({"key", "d"}));  // Delete Selection
  unsigned long question = 0;
  ASSERT_TRUE(qv::WaitUntil([&] {
    for (unsigned long w : qvprog::ProgramWindows())
      if (std::find(known.begin(), known.end(), w) == known.end()) question = w;
    return question != 0;
  }, 10000)) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-task-pane-delete-question");
  ASSERT_TRUE(qvprog::TypeKeysIn(question, {"Return"}));  // Yes
  qvprog::SettleProgram();

  BA_PTR session = SessionOf(VELAPI_xItemId{300, 1}, "maren-sample");
  ASSERT_NE(session, nullptr);
  const VELAPI_xTaskId task = {1, 1};
  VELAPI_Task record{};
  EXPECT_TRUE(qv::WaitUntil([&] { return TaskGetById(session, 0, &task, &record) != 0; }, 10000))
      << "the task is still on the server";
  const VELAPI_xEvendId note = {60, 1};
  VELAPI_Event event{};
  EXPECT_EQ(EventGetById(session, &note, &event, nullptr, nullptr), 0u);
  EXPECT_STREQ(event.title, "Water the plants");
  SessionDisconnect(&session);
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
}

}  // namespace

namespace {

// While it lives, the program starts under the file-size limit `bytes`
// (prlimit, before any wrapper the run has).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(int bytes) {
    const char* wrapper = getenv("QV_PROGRAM_WRAPPER");
    had_ = wrapper != nullptr;
    saved_ = had_ ? wrapper : "";
    setenv("QV_PROGRAM_WRAPPER", ("prlimit --fsize=" + std::to_string(bytes) + " " + saved_).c_str(),
           1);
  }
  ~FileSizeLimit() {
    if (had_)
      setenv("QV_PROGRAM_WRAPPER", saved_.c_str(), 1);
    else
      unsetenv("QV_PROGRAM_WRAPPER");
  }

 private:
  bool had_ = false;
  std::string saved_;
};

// The printer that prints to a file chosen in "Select File" (the default
// Letter file printer), and the program started under a file-size limit
// in its home folder, where the proposed print file lands.
class PrintToFileEndToEnd : public PrintEndToEnd {
 protected:
  std::string ExtraProfileLines() override { return "[CONFIG]\nPR_CONFIG = 4172\n"; }
  // Maren signed in to the program run under the file-size limit `bytes`.
  unsigned long SignInUnderLimit(Child& child, int bytes) {
    FileSizeLimit limit(bytes);
    char here[4096];
    unsigned long agenda = 0;
    if (getcwd(here, sizeof here) != nullptr && chdir(home_.path.c_str()) == 0) {
      agenda = SignInAsMaren(child);
      EXPECT_EQ(chdir(here), 0);
    }
    return agenda;
  }
  // The names in the home folder, a temporary file's among them.
  std::vector<std::string> HomeFiles() { return qvtest::FolderNames(home_.path); }
};

}  // namespace

// Alt+P with the file printer, OK, the proposed file, Yes to replace the
// one there: under a file-size limit below the printout's size the program
// lives on and reports the failed write; the file keeps its 800 bytes, and
// nothing is left beside it. OK, OK and Alt+Q end the program as usual.
TEST_F(PrintToFileEndToEnd, APrintPastTheFileSizeLimitIsReportedAndTheOldFileStays) {
  Child child;
  const std::string printed = home_.path + "/AgendaLindqvistMarenML.ps";
  const std::string before(800, 'o');
  qvprint::WriteFile(printed, before);
  unsigned long agenda = SignInUnderLimit(child, 6000);
  ASSERT_NE(agenda, 0u);
  qvprog::SettleProgram();
  const std::vector<std::string> files = HomeFiles();
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+p"}));
  unsigned long print = qvprog::WaitForWindowNamed("Print Dialog", child, 10000);
  ASSERT_NE(print, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(print, {"Return"}));
  unsigned long file = qvprog::WaitForWindowNamed("Select File", child, 10000);
  ASSERT_NE(file, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  ASSERT_TRUE(qvprog::TypeKeysIn(file, {"Return"}));
  unsigned long question = NewWindow({agenda, print, file});  // replace it?
  ASSERT_NE(question, 0u);
  ASSERT_TRUE(Ready(question));
  ASSERT_TRUE(ClickNamed(question, "btn1"));  // Yes
  unsigned long error = qvprog::WaitForWindowNamed("Unexpected Service Error", child);
  ASSERT_NE(error, 0u) << qvprog::ReadText(child.output);
  qvprog::SettleProgram();
  qv::SaveScreenshot(None, "program-print-to-file-past-the-limit");
  EXPECT_TRUE(qvprog::Running(child));
  const std::string after = qvprint::ReadFile(printed);
  EXPECT_TRUE(after == before) << after.size() << " bytes: " << after.substr(0, 40);
  EXPECT_EQ(HomeFiles(), files);
  ASSERT_TRUE(qvprog::TypeKeysIn(error, {"Return"}));
  unsigned long status = qvprog::WaitForWindowNamed("Print Status", child, 10000);
  ASSERT_NE(status, 0u);
  ASSERT_TRUE(Gone(error));
  ASSERT_TRUE(qvprog::TypeKeysIn(status, {"Return"}));
  EXPECT_TRUE(qv::WaitUntil([] { return qvprog::WindowsNamed("Print").empty(); }, 10000));
  ASSERT_TRUE(qvprog::TypeKeysIn(agenda, {"alt+q"}));
  EXPECT_EQ(qvprog::Wait(child, 30000), 1) << qvprog::ReadText(child.output);
  EXPECT_EQ(qvprint::ReadFile(printed), before);
}

namespace {

// A profile larger than the file-size limit the program runs under: what
// the program writes into it reaches past the limit.
class ProfilePastTheLimitEndToEnd : public PrintEndToEnd {
 protected:
  std::string ExtraProfileLines() override {
    std::string lines = "[NOTES]\n";
    for (int n = 0; n < 100; ++n)
      lines += "Note" + std::to_string(n) + " = " + std::string(80, 'n') + "\n";
    return lines;
  }
};

}  // namespace

// The program started under a file-size limit below its profile's size:
// the start-up's write into the profile fails and is reported in its box
// (instead of the limit's signal ending the program); OK ends the start
// as a start-up failure does, with the program's own exit status.
TEST_F(ProfilePastTheLimitEndToEnd, AProfileWritePastTheLimitIsReportedAndTheProgramLives) {
  const std::string profile = home_.path + "/.QuorvaneCalendar/profile";
  ASSERT_GT(qvprint::ReadFile(profile).size(), 8000u);
  Child child;
  {
    FileSizeLimit limit(6000);
    child = qvprog::Start({}, home_.path, home_.path + "/out");
  }
  unsigned long error = qvprog::WaitForWindowNamed("Unexpected Service Error", child);
  ASSERT_NE(error, 0u) << "the program " << (qvprog::Running(child) ? "runs" : "ended") << "\n"
                       << qvprog::ReadText(child.output);
  ASSERT_TRUE(Ready(error));
  qv::SaveScreenshot(None, "program-profile-past-the-limit");
  EXPECT_TRUE(qvprog::Running(child));
  ASSERT_TRUE(qvprog::TypeKeysIn(error, {"Return"}));
  // Ended by itself, not by a signal.
  EXPECT_GE(qvprog::Wait(child, 30000), 0) << qvprog::ReadText(child.output);
}
