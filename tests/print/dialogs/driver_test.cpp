// One print run without its window: a week of the sample agenda from
// calserver through the driver sheet by sheet into PostScript that the
// stand-in lp receives; the sheet size handed to the device, runs without
// sheets, file destinations and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "print/dialogs/KDR_PrintDriver.h"
#include "print/dialogs/KDR_PrintFileCheck.h"
#include "print/options/KDR_PagesToPrint.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/data/data_fixture.h"
#include "tests/print/dialogs/fake_printers.h"
#include "tests/print/engine/ps_test_support.h"
#include "foundation/CFile.h"
#include "foundation/KDR_String.h"
#include "tests/support/bounded_child.h"
#include "tests/support/folder_names.h"

namespace {

constexpr VELAPI_xItemId kMaren = {300, 1};

CPrinterConfig Config(uint16_t id, const char* command = nullptr) {
  CPrinterConfig config;
  config.SetDefaults(id);
  if (command != nullptr) config.SetCommand(command);
  return config;
}

TEST(PrintDriver, SheetSizes) {
  ReportRecorder reports;
  struct Case {
    int32_t layout;
    uint16_t config;
    uint16_t paper;
    int32_t width, height;
    int landscape;
  } cases[] = {
      {21040, 4170, 4244, 8500, 11000, 0},   // portrait Letter
      {21043, 4171, 4233, 11690, 8270, 1},   // landscape A4
      {21040, 4171, 4300, 8500, 11000, 0},   // a paper outside the table: Letter
  };
  for (const Case& c : cases) {
    KDR_PrintingOptions options;
    options.SetDefaults(c.layout);
    KDR_PagesToPrint request;
    CPrinterConfig config = Config(c.config);
    config.paperId = c.paper;
    CFile file("/tmp/unused.ps");
    KDR_PrintDriver driver(options, request, config, &file);
    int32_t w = 0, h = 0;
    int landscape = -1;
    driver.GetSheet(&w, &h, &landscape);
    EXPECT_EQ(w, c.width) << c.layout;
    EXPECT_EQ(h, c.height) << c.layout;
    EXPECT_EQ(landscape, c.landscape) << c.layout;
  }
  EXPECT_TRUE(reports.HasInternal("CPrinterConfig", 400));
}

class Driver : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Start();
    SignOn();
    options.SetDefaults(21040);
    BK_DATE monday{};
    BK_DateSet(&monday, 14, 11, 2026);
    request.SetWeekly(&monday, 1, 1);
    request.use24HourClock = 1;
  }
  // Runs the driver to its end; the number of work-procedure calls.
  int Run(KDR_PrintDriver& driver) {
    int calls = 0;
    EXPECT_EQ(driver.Start(db_.get(), Cache()), 0);
    while (!driver.PrintNextSheet() && calls < 200) ++calls;
    return calls + 1;
  }
  KDR_PrintingOptions options;
  KDR_PagesToPrint request;
  qvprint::ScratchDir scratch;
};

TEST_F(Driver, AWeekPrintsSheetBySheetAndReachesThePrinter) {
  FakePrinters fakes;
  BK_LIST agendas = Items({kMaren});
  request.agendaList = agendas;
  request.printWeekly = 1;
  CFile file(scratch.Path("week.ps").c_str());
  KDR_PrintDriver driver(options, request, Config(4170), &file);
  int calls = Run(driver);
  EXPECT_EQ(driver.status, 0);
  EXPECT_EQ(driver.failLabel, 0);
  EXPECT_GE(driver.sheetsPrinted, 1);
  EXPECT_EQ(calls, driver.sheetsPrinted);
  EXPECT_EQ(driver.currentSheet, driver.sheetsPrinted);
  EXPECT_EQ(driver.statusText, "lp " + std::string(file.GetPath()) +
                                   "\nrequest id is fake-42 (1 file(s))\nOperation Completed.");
  std::string received = fakes.received + "/week.ps";
  qvprint::GsResult run = qvprint::RunGs("-sDEVICE=nullpage", "letter", received);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string text = qvprint::RunGs("-q -sDEVICE=txtwrite -sOutputFile=-", "letter", received).output;
  for (const char* title : {"Printed for", "Weekly planning.", "Design review.", "Harbour call."})
    EXPECT_NE(text.find(title), std::string::npos) << title;
  request.agendaList = nullptr;
  BK_ListDestroy(&agendas);
  for (const auto& r : recorder_.reports) ADD_FAILURE() << r.message;
}

// A file destination starts no command and leaves the status empty; a
// printer destination runs the command also on a run without sheets (the
// document of the prolog and the trailer alone).
TEST_F(Driver, FileDestinationsStartNoCommandAndRunsWithoutSheetsDo) {
  FakePrinters fakes;
  struct Case {
    uint16_t config;
    int32_t requestId;
    bool command;
  } cases[] = {{4172, 21002, false}, {4170, 0, true}};
  for (const Case& c : cases) {
    std::remove((fakes.dir + "/record").c_str());
    // The second request names nothing to print: it makes no job.
    KDR_PagesToPrint r;
    if (c.requestId == 21002) {
      r = request;
      r.agendaList = Items({kMaren});
    }
    CFile file(scratch.Path("out.ps").c_str());
    KDR_PrintDriver driver(options, r, Config(c.config, "lprecord"), &file);
    Run(driver);
    EXPECT_EQ(driver.status, 0);
    EXPECT_EQ(driver.statusText, c.command ? "lprecord " + std::string(file.GetPath()) +
                                                 "\nOperation Completed."
                                           : std::string());
    EXPECT_EQ(std::ifstream(fakes.dir + "/record").good(), c.command);
    EXPECT_EQ(driver.RemoveOutput(), 0);
    // A file already gone is no failure.
    EXPECT_EQ(driver.RemoveOutput(), 0);
  }
}

// A window's loaded entries through a print run: the run's end purges only
// what nobody holds, so the meeting of the window's selection prints next.
TEST_F(Driver, AfterADayPrintsTheWindowsMeetingStillPrints) {
  KDR_EventMap shown;
  ASSERT_EQ(Cache()->GetEvents(kMaren, kSampleWeek / 1440 + 1, kSampleWeek / 1440 + 1, shown, 0),
            0u);
  const VELAPI_xEvInstAttId planning = {{{1, 1}, 1}, kMaren};
  ASSERT_TRUE(shown.Contains(planning));
  BK_DATE monday{};
  BK_DateSet(&monday, 14, 11, 2026);
  KDR_PagesToPrint day;
  day.SetDaily(&monday);
  BK_LIST agendas = Items({kMaren});
  day.agendaList = agendas;
  {
    CFile file(scratch.Path("day.ps").c_str());
    KDR_PrintDriver driver(options, day, Config(4172), &file);
    Run(driver);
    EXPECT_EQ(driver.status, 0);
  }
  day.agendaList = nullptr;
  BK_ListDestroy(&agendas);
  KDR_Event* found = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId(planning, found), 0u);
  EXPECT_EQ(found, shown.GetValueAt(planning));
  VELAPI_xInstanceId instance = planning.xInstanceId;
  KDR_PagesToPrint meeting;
  meeting.SetMeeting(&instance);
  CFile file(scratch.Path("meeting.ps").c_str());
  KDR_PrintDriver driver(options, meeting, Config(4172), &file);
  Run(driver);
  EXPECT_EQ(driver.status, 0);
  EXPECT_EQ(driver.failLabel, 0);
  EXPECT_GE(driver.sheetsPrinted, 1);
  for (const auto& r : recorder_.reports) ADD_FAILURE() << r.message;
}

TEST_F(Driver, AnOutputThatCannotBeWrittenFailsBuildingTheJobs) {
  CFile file(scratch.Path("missing/folder/out.ps").c_str());
  KDR_PrintDriver driver(options, request, Config(4170), &file);
  EXPECT_NE(driver.Start(db_.get(), Cache()), 0);
  EXPECT_EQ(driver.failLabel, 100);
  EXPECT_EQ(driver.printing, 0);
}

class PrintToFile : public Driver {
 protected:
  // In a child with a session of its own (the test's stays untouched): a
  // week day by day to the typed path, as the print-to-file dialog hands
  // it to the run. 0 when the run failed writing a sheet (label 200), 2
  // when it failed at its start (label 100), 3 when it printed.
  int PrintWeekTo(const std::string& path) {
    db_.release();
    db_.reset(new TestDatabase(profile_.get()));
    SignOn();
    BK_LIST agendas = Items({kMaren});
    request.agendaList = agendas;
    request.printDaily = 1;
    request.printWeekly = 1;
    std::unique_ptr<CFile> file(KDR_NewPrintFile(KDR_String(path.c_str())));
    KDR_PrintDriver driver(options, request, Config(4172), file.get());
    if (driver.Start(db_.get(), Cache()) != 0) return driver.failLabel == 100 ? 2 : 4;
    for (int calls = 0; !driver.PrintNextSheet() && calls < 200; ++calls) {
    }
    if (driver.status == 0) return 3;
    return driver.failLabel == 200 ? 0 : 5;
  }
};

// Past the file-size limit the run fails while it writes a sheet, as on a
// full disk, and the program goes on to report it; the file that stood at
// the name keeps its text (a new one is not made), and nothing is left
// beside it.
TEST_F(PrintToFile, ARunPastTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  const std::string path = scratch.Path("week.ps");
  // The whole week, for the size of what the limit cuts.
  ASSERT_EQ(qvchild::Run([&] { return PrintWeekTo(path); }).code(), 3);
  struct stat whole;
  ASSERT_EQ(stat(path.c_str(), &whole), 0);
  ASSERT_GT(whole.st_size, 3 * 16384);
  const std::string before(800, 'o');
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing file" : "a new file");
    std::remove(path.c_str());
    if (existing) qvprint::WriteFile(path, before);
    qvchild::Outcome run = qvchild::Run([&] { return PrintWeekTo(path); }, 16384);
    EXPECT_EQ(run.code(), 0) << run.what();
    if (existing) {
      const std::string after = qvprint::ReadFile(path);
      EXPECT_TRUE(after == before) << after.size() << " bytes: " << after.substr(0, 40);
      EXPECT_EQ(qvtest::FolderNames(scratch.Dir()), std::vector<std::string>{"week.ps"});
    } else {
      EXPECT_TRUE(qvtest::FolderNames(scratch.Dir()).empty());
    }
  }
}

// A FIFO at the print file's name, which nobody reads: the run fails at its
// start instead of waiting with no end for a reader, and the FIFO stays.
TEST_F(PrintToFile, AFifoAtTheNameFailsTheRunAtItsStart) {
  const std::string path = scratch.Path("fifo.ps");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  qvchild::Outcome run = qvchild::Run([&] { return PrintWeekTo(path); }, 0, 20000);
  EXPECT_EQ(run.code(), 2) << run.what();
  struct stat st;
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Cancel drops the run's output: a file the run made goes, one it was to
// replace keeps its text; a finished run puts the printout in place.
// Cancel removes the output file, also one the user chose; only a run that
// fails leaves an earlier file as it was.
TEST_F(PrintToFile, ACancelledRunRemovesTheChosenFileAndAFinishedOneReplacesIt) {
  BK_LIST agendas = Items({kMaren});
  request.agendaList = agendas;
  request.printWeekly = 1;
  const std::string path = scratch.Path("chosen.ps");
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing file" : "a new file");
    std::remove(path.c_str());
    if (existing) qvprint::WriteFile(path, "earlier printout\n");
    std::unique_ptr<CFile> file(KDR_NewPrintFile(KDR_String(path.c_str())));
    KDR_PrintDriver driver(options, request, Config(4172), file.get());
    ASSERT_EQ(driver.Start(db_.get(), Cache()), 0);
    driver.PrintNextSheet();
    driver.printing = 0;  // Cancel between sheets
    EXPECT_EQ(driver.RemoveOutput(), 0);
    EXPECT_TRUE(qvtest::FolderNames(scratch.Dir()).empty());
  }
  std::unique_ptr<CFile> file(KDR_NewPrintFile(KDR_String(path.c_str())));
  KDR_PrintDriver driver(options, request, Config(4172), file.get());
  Run(driver);
  EXPECT_EQ(driver.status, 0);
  EXPECT_EQ(qvprint::ReadFile(path).compare(0, 14, "%!PS-Adobe-2.0"), 0);
  EXPECT_EQ(qvtest::FolderNames(scratch.Dir()), std::vector<std::string>{"chosen.ps"});
  request.agendaList = nullptr;
  BK_ListDestroy(&agendas);
}

}  // namespace
