// End to end: failures of data-layer calls against a real calserver reach
// the user as alerts through the application's installed services.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_EventParts.h"
#include "data/KDR_LocalOrRemote.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_Except.h"
#include "tests/lib/api/calserver_admin.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/ui/ui_fixture.h"
#include "ui/KDR_ErrorMotif.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"

namespace {

// A handle of one event instance, as the agenda cache would hold it.
KDR_Event* NewHandle(const VELAPI_xInstanceId& id) {
  VELAPI_EventInstance instance = {};
  instance.xInstanceId = id;
  auto* attendance = new KDR_AttendancePart(VELAPI_EventAttendance{}, nullptr);
  auto* handle = new KDR_Event(new KDR_EventPart(VELAPI_Event{}),
                               new KDR_InstancePart(instance), attendance);
  // The attendance part is a constructor argument of the handle, so it is built with a null event
  // and linked back once the handle exists.
  attendance->m_event = handle;
  // This is the reference the tests give back with Release at their end, under the same holder.
  handle->AddRef(KDR_HOLDER_CACHE);
  return handle;
}

// Fixture with one server per test. StartAndSignOn builds server, profile and database in that
// order, since the profile is read from the server's path and the database is given the profile's
// pointer.
class ReportAgainstServer : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The record of a reported loss lives outside the fixture. Left set, it would carry over into
    // the next test, so it is cleared here and again in TearDown.
    ResetConnectionLossForTesting();
  }
  void TearDown() override {
    // The database is null when a test ends before signing on. Disconnect can throw when the test
    // has killed its server, and the rest of the teardown must still run.
    if (db_ != nullptr) {
      try {
        db_->Disconnect();
      } catch (int) {
      }
    }
    // Reverse order of creation: the database goes before the profile it points to, and the server
    // goes last.
    db_.reset();
    profile_.reset();
    server_.reset();
    // The wait is also kept outside the fixture; this undoes the 0 set by the busy test.
    LocalOrRemote_SetWait(2);
    ResetConnectionLossForTesting();
    UiTest::TearDown();
  }
  void StartAndSignOn(std::vector<std::string> extra) {
    server_.reset(new CalServer(extra));
    ASSERT_TRUE(server_->Start());
    profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
    db_.reset(new PlainDatabase(profile_.get()));
    db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
    VELAPI_xItemId maren = {300, 1};
    db_->SchedBaseOpenForItem(maren, KDR_String("maren-sample"));
  }
  // Marks node 2 reachable, as the administrator.
  void MarkNodeConnected(uint16_t node) {
    ::MarkNodeConnected(profile_->GetFileName(), node);
  }

  std::unique_ptr<CalServer> server_;
  std::unique_ptr<CMotifProfile> profile_;
  std::unique_ptr<PlainDatabase> db_;
};

TEST_F(ReportAgainstServer, ABusyRemoteNodeShowsTheBusyMessage) {
  StartAndSignOn({"--busy", "1000"});
  MarkNodeConnected(2);
  LocalOrRemote_SetWait(0);
  // Event 4 on node 2, the node just marked connected. The other tests use {1, 1}, on the node
  // they sign on to.
  KDR_Event* remote = NewHandle({{4, 2}, 1});
  AlertWatcher watcher(shell());
  // The answer is queued first because the alert comes up inside ReadAttendances, which returns
  // null here instead of throwing.
  watcher.Then({AlertAnswer::kActivate, 1, "", "ui_report_busy"});
  EXPECT_EQ(remote->ReadAttendances(nullptr), nullptr);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message, "The connection to this remote person is busy. Try again.");
  EXPECT_EQ(watcher.seen[0].title, "Unexpected Service Error");
  EXPECT_EQ(watcher.seen[0].buttons, (std::vector<std::string>{"OK", "Retry"}));
  remote->Release(KDR_HOLDER_CACHE);  // frees handle and parts
}

TEST_F(ReportAgainstServer, AConnectionLostToAKilledServerIsShownOnce) {
  StartAndSignOn({});
  // A pid of 0 would make kill signal the test's own process group, and a negative one other
  // processes.
  ASSERT_GT(server_->pid(), 0);
  kill(server_->pid(), SIGKILL);
  server_->Stop();
  KDR_Event* local = NewHandle({{1, 1}, 1});
  AlertWatcher watcher(shell());
  // Two answers for one expected alert: a wrongly repeated alert is then counted in seen instead
  // of waiting for a press.
  watcher.ThenPress(1).ThenPress(1);
  for (int i = 0; i < 2; ++i) {
    // Cleared on each pass, so the second call must fail by itself although its alert is not shown
    // again.
    uint32_t thrown = 0;
    try {
      local->ReadAttendances(nullptr);
    } catch (int kind) {
      EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
      thrown = KDR_Except::s_code;
    }
    EXPECT_NE(thrown, 0u) << "call " << i;
  }
  qv::ProcessPending();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message,
            "The connection to the server has been lost. \nThis session will be terminated!");
  EXPECT_EQ(application()->stops, 1);
  local->Release(KDR_HOLDER_CACHE);
}

// Maren works as Tobin's designate (he named her) in a scope; the server
// goes away, the work in the scope meets the lost connection, shown once.
// Switching back to her own agenda asks the server too and fails: the
// scope's destructor, run while the failure unwinds, must not throw again
// (that would end the process in std::terminate).
TEST_F(ReportAgainstServer, ADesignateScopeEndsQuietlyAfterTheConnectionIsLost) {
  const std::string sample = testing::TempDir() + "designate-sample.data";
  {
    std::ifstream in(QV_SOURCE_DIR "/server/sample/calendar.data");
    std::stringstream text;
    text << in.rdbuf();
    // The added line makes 300 (Maren) a designate of 301 (Tobin). The unnamed stream closes at
    // the end of the statement, so the file is complete before the server starts.
    std::ofstream(sample) << text.str() << "designate\titem=301:1\tdesignate=300:1\n";
  }
  StartAndSignOn({"--sample", sample});
  KDR_SharedData* cache = db_->GetSharedData();
  ASSERT_NE(cache, nullptr);
  const VELAPI_xItemId maren = {300, 1}, tobin = {301, 1};
  cache->SetCurrentAgenda(maren, 1, 0);
  KDR_Event* local = NewHandle({{1, 1}, 1});
  AlertWatcher watcher(shell());
  watcher.ThenPress(1);
  // Declared outside the try block because the scope is already destroyed when they are checked.
  bool switched = false;
  uint32_t thrown = 0;
  try {
    KDR_SharedDataScope scope(db_.get(), tobin, 2, 3);
    switched = scope.WillRestore();
    VELAPI_xItemId acting{};
    uint32_t mode = 0;
    cache->GetActingItemId(acting, &mode);
    EXPECT_EQ(mode, 2u);
    // Killed while the scope is open, so both the read below and the switch back in the destructor
    // meet a dead server.
    kill(server_->pid(), SIGKILL);
    server_->Stop();
    local->ReadAttendances(nullptr);
  } catch (int kind) {
    EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
    thrown = KDR_Except::s_code;
  }
  EXPECT_TRUE(switched);
  EXPECT_NE(thrown, 0u);
  qv::ProcessPending();
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0].message,
            "The connection to the server has been lost. \nThis session will be terminated!");
  EXPECT_TRUE(HasReportedConnectionLoss());
  local->Release(KDR_HOLDER_CACHE);
  std::remove(sample.c_str());
}

}  // namespace
