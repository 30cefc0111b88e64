// Error reports through the installed application services: the texts and
// buttons the user sees and what the reports answer or throw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdio>

#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_String.h"
#include "tests/ui/ui_fixture.h"
#include "ui/KDR_ErrorMotif.h"
#include "ui/KDR_ExceptMotif.h"

namespace {

// Each test queues button presses on an AlertWatcher, calls a report function, and then checks the
// recorded boxes and what the call returned or threw. The presses must be queued first, because
// the answer to the box decides the return value. A reported connection loss is remembered outside
// the test object and changes how later reports behave, so it is cleared on both sides of each
// test; otherwise one test's loss would silence the box another expects.
class Report : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ResetConnectionLossForTesting();
  }
  void TearDown() override {
    ResetConnectionLossForTesting();
    UiTest::TearDown();
  }
};

TEST_F(Report, ServiceErrorsShowTheirMessageWithOkAndRetry) {
  struct Case {
    uint32_t code;
    std::string message;
  };
  // Only 0x12345 has no text of its own, so it alone shows the generic line built from module,
  // label and code. For the other rows the module and label passed in do not appear.
  const Case cases[] = {
      {0x12345, "Module: <CEventEditor>, Label: 30, Service error #(0x12345)"},
      {0x11405, "Connection to Quorvane Calendar server timed out. Try again later."},
      {0x13225, "There are too many people currently logged on. Try again later."},
      {0x132A5, "The connection to this remote person is busy. Try again."},
      {0x132A6, "The connection to this remote person is down. Try again later."},
      {0x132B4, "The connection to this remote person is down. Try again later."},
      {0x132BF, "Someone may be in the process of modifying this data. Try again."},
      {0x132FD, "The QuorvaneCalendar Server has not been configured to support your "
                "platform's character set.  Please contact your system administrator."},
      {0x18111, "Your operation could not be completed because the server is temporarily in "
                "maintenance mode. Please try again later."},
  };
  for (const Case& c : cases) {
    // A fresh watcher for each row keeps seen down to that row's box, which is why index 0 is the
    // right one.
    AlertWatcher watcher(shell());
    // Buttons count from 1 in the order shown: 1 is OK and gives false, 2 would be Retry.
    watcher.ThenPress(1);
    // 0x11405 lies in a connection-lost family but is shown and returns.
    EXPECT_FALSE(ReportError("CEventEditor", 30, c.code)) << std::hex << c.code;
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].message, c.message);
    EXPECT_EQ(watcher.seen[0].title, "Unexpected Service Error");
    EXPECT_EQ(watcher.seen[0].buttons, (std::vector<std::string>{"OK", "Retry"}));
  }
  // Checked after the loop, so it covers all the rows: none of them may stop the session or mark
  // the connection as lost.
  EXPECT_EQ(application()->stops, 0);
  EXPECT_FALSE(HasReportedConnectionLoss());
}

TEST_F(Report, RetryOrAClosedBoxAnswersTrue) {
  AlertWatcher watcher(shell());
  // The second answer is a box closed through the window manager, with button number 0. It must
  // count as Retry, so a caller that loops on true asks again.
  watcher.ThenPress(2).Then({AlertAnswer::kWindowManagerClose, 0, "", ""});
  EXPECT_TRUE(ReportError("KDR_Database", 10, 0x12345));
  EXPECT_TRUE(ReportError("KDR_Database", 10, 0x12345));
}

// A file name with conversions in it is printed, not interpreted.
TEST_F(Report, TheFileNameIsAnArgument) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1).ThenPress(1);
  // Used as a format, this name would make printf read arguments that were not passed, and %n
  // would write through one.
  ReportError("%s%s%n", 5, 0x12345);
  ReportInternalError("%x%n", 6);
  EXPECT_EQ(watcher.seen[0].message, "Module: <%s%s%n>, Label: 5, Service error #(0x12345)");
  EXPECT_EQ(watcher.seen[1].message, "Module: <%x%n>, Label: 6");
}

TEST_F(Report, TheFirstLostConnectionStopsTheSessionAndIsShownOnce) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  // Turns the throw into a value: the code left in KDR_Except::s_code, or 0 if nothing was thrown,
  // so a missing throw fails the comparison with 0x11401.
  auto thrown = [](uint32_t code) {
    try {
      ReportError("KDR_SharedData.cpp", 5110, code);
    } catch (int kind) {
      EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
      EXPECT_STREQ(KDR_Except::s_file, "KDR_ExceptMotif");
      EXPECT_EQ(KDR_Except::s_line, 0);
      return KDR_Except::s_code;
    }
    return 0u;
  };
  EXPECT_EQ(thrown(0x11401), 0x11401u);
  EXPECT_EQ(application()->stops, 1);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message,
            "The connection to the server has been lost. \nThis session will be terminated!");
  EXPECT_EQ(watcher.seen[0].title, " ");
  // There is no Retry here, unlike the service errors that return to their caller.
  EXPECT_EQ(watcher.seen[0].buttons, (std::vector<std::string>{"OK"}));
  // Every later one only throws.
  EXPECT_EQ(thrown(0x11401), 0x11401u);
  EXPECT_EQ(application()->stops, 1);
  EXPECT_EQ(watcher.seen.size(), 1u);
}

TEST_F(Report, ConnectionLostCodeWithoutABox) {
  AlertWatcher watcher(shell());
  // No press is queued because this code must stop the session and throw without asking anything.
  EXPECT_THROW(ReportError("X", 1, 0x13201), int);
  EXPECT_EQ(application()->stops, 1);
  EXPECT_TRUE(HasReportedConnectionLoss());
  // Pending events are handled first, so that a box raised late would still be recorded before the
  // check for none.
  qv::ProcessPending();
  EXPECT_TRUE(watcher.seen.empty());
}

TEST_F(Report, ConnectionErrors) {
  application()->CreateProfile();
  struct Case {
    uint32_t code;
    std::string message;
    std::string title;
  };
  // The 0x15201 text includes the profile's file name, so the expected text is built from the
  // running application's value.
  const std::string profile = application()->GetProfileFileName();
  const Case cases[] = {
      {0x11302, "The server name supplied is incorrect. Verify that you have typed the correct "
                "name.", " "},
      {0x1324D, "There are too many people currently logged on. Try again later.", " "},
      {0x132D5, "Unable to access the Directory Server.\nThis session will be terminated.", " "},
      {0x15201, "The initialization file " + profile + ", is missing or has been corrupted.",
       " "},
      {0x99999, "Module: <KDR_ErrorMotif>, Label: 10, Service error #(0x99999)",
       "Unexpected Service Error"},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    // Only the code is passed, so the generic fallback names KDR_ErrorMotif and label 10 itself;
    // directory errors fall back to label 20.
    ReportConnectionError(c.code);
    ASSERT_EQ(watcher.seen.size(), 1u) << std::hex << c.code;
    EXPECT_EQ(watcher.seen[0].message, c.message);
    EXPECT_EQ(watcher.seen[0].title, c.title);
  }
}

TEST_F(Report, DirectoryErrors) {
  struct Case {
    uint32_t code;
    std::string message;
  };
  std::string path = home() + "/server.ini";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("[LIMITS]\nmincharsearch = 3\n", f);
  // Closing flushes the buffered lines to disk before the profile reads them.
  fclose(f);
  CMotifProfile limits{KDR_String(path.c_str())};
  PlainDatabase database(&limits);
  // ReportDirectoryError receives just a code, so the 3 in the 0x30008 text comes from the limit
  // read here. Changing mincharsearch means changing that row too.
  database.ReadLimits(&limits);
  const Case cases[] = {
      {0x30004, "A user name must be specified."},
      {0x30008, "You must specify a surname of at least 3 character(s)."},
      {0x13671, "The specified resource name is not valid."},
      {0x30006, "Module: <KDR_ErrorMotif>, Label: 20, Service error #(0x30006)"},
  };
  for (const Case& c : cases) {
    AlertWatcher watcher(shell());
    watcher.ThenPress(1);
    ReportDirectoryError(c.code);
    ASSERT_EQ(watcher.seen.size(), 1u);
    EXPECT_EQ(watcher.seen[0].message, c.message);
  }
}

TEST_F(Report, InternalErrorsOfferIgnore) {
  AlertWatcher watcher(shell());
  // The two calls are identical and only the press differs: OK gives false, Ignore gives true.
  watcher.ThenPress(1).ThenPress(2);
  EXPECT_FALSE(ReportInternalError("KDR_SharedData.cpp", 4000));
  EXPECT_TRUE(ReportInternalError("KDR_SharedData.cpp", 4000));
  ASSERT_EQ(watcher.seen.size(), 2u);
  EXPECT_EQ(watcher.seen[0].message, "Module: <KDR_SharedData.cpp>, Label: 4000");
  EXPECT_EQ(watcher.seen[0].title, "Unexpected Error");
  EXPECT_EQ(watcher.seen[0].buttons, (std::vector<std::string>{"OK", "Ignore"}));
}

// The foundation's questions and errors are real alerts too.
TEST_F(Report, FoundationQuestionsAndErrorsAreAlerts) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(2).ThenPress(3).ThenPress(1);
  KDR_AppServices& services = KDR_GetAppServices();
  // Answers and the default count from 0, while the watcher counts buttons from 1: press 2 returns
  // 1, and default 1 is recorded as defaultButton 2.
  EXPECT_EQ(services.AskQuestion(KDR_String("Replace?"), 1131, 1, false), 1);
  // Passing true as the last argument gives the box a third button, Cancel; pressing it returns 2.
  EXPECT_EQ(services.AskQuestion(KDR_String("Replace?"), 1131, 0, true), 2);
  services.ShowError(KDR_String("No room."), 1129);
  ASSERT_EQ(watcher.seen.size(), 3u);
  EXPECT_EQ(watcher.seen[0].defaultButton, 2);
  EXPECT_EQ(watcher.seen[1].buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(watcher.seen[2].message, "No room.");
}

TEST_F(Report, CaughtKindsAreReportedWithTheirReportCode) {
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  ReportException(0, 0, 1000);
  ASSERT_EQ(watcher.seen.size(), 1u);
  // The number shown is neither the 0 nor the 1000 passed in. Hex letters print in lower case,
  // which matters to this exact comparison.
  EXPECT_EQ(watcher.seen[0].message, "Module: <>, Label: 0, Service error #(0x19a01)");
}

}  // namespace
