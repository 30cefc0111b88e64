/*
 * Runs outside programs while this process keeps serving X events, and builds the calendar session
 * the tests work on. SetUp goes from server to profile to database to a filled cache, then sets up
 * exchange, clipboard and dragging. TearDown drops the database before the profile and server it
 * uses.
 */
#include "tests/ui/transfer_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "exchange/CExchangeServices.h"
#include "foundation/KDR_Except.h"
#include "ui/CClipboard.h"
#include "ui/CDrag.h"

namespace transfer {

std::string RunProgram(const std::vector<std::string>& args, const std::string& input,
                       bool* ok) {
  if (ok != nullptr) *ok = false;
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "";
  XFlush(qv::TestDisplay());
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    if (input.empty()) {
      dup2(out[1], 1);
    } else {
      // A program that stays behind to serve what it read keeps no pipe.
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
    }
    close(in[1]);
    close(out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffers copied from the
    // parent, and 127 leaves ok false.
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (!input.empty()) {
    ssize_t ignored = write(in[1], input.data(), input.size());
    (void)ignored;
  }
  close(in[1]);
  // The program may ask this process for a selection: serve X events
  // while it runs. Motif's clipboard, serving another client's request,
  // leaves the converted value behind: not counted as a leak of ours.
  [[maybe_unused]] ToolkitLeaksIgnored ignored;
  std::string text;
  bool open = true;
  int status = 0;
  bool reaped = false;
  // An idle round takes about 10 ms, in poll or usleep, so a program gets roughly ten seconds to
  // finish.
  for (int rounds = 0; rounds < 1000 && (open || !reaped); ++rounds) {
    qv::ProcessPending();
    struct pollfd p = {out[0], POLLIN, 0};
    if (open && poll(&p, 1, 10) > 0) {
      char buffer[4096];
      ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0)
        text.append(buffer, n);
      else
        open = false;
    } else if (!open) {
      usleep(10000);
    }
    if (!reaped && waitpid(pid, &status, WNOHANG) == pid) reaped = true;
    // With input, the child still inherits out[1], and a process it leaves behind can hold that
    // open, so the exit ends the wait instead of the end of output.
    if (reaped && !input.empty()) open = false;
  }
  close(out[0]);
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // A program killed above has reaped false and so counts as failed; the text read so far is still
  // returned.
  if (ok != nullptr) *ok = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return text;
}

}  // namespace transfer

using namespace transfer;

void TransferTest::SetUp() {
  ASSERT_NO_FATAL_FAILURE(UiTest::SetUp());
  server_.reset(new CalServer({"--clock", std::to_string(kClock)}));
  ASSERT_TRUE(server_->Start());
  profile_.reset(new CMotifProfile(KDR_String(server_->Profile().c_str())));
  db_.reset(new PlainDatabase(profile_.get()));
  db_->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
  db_->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
  db_->TimeZonesLoad();
  BK_LIST out = nullptr;
  // kMonday is 18908640 / 1440 + 1 = 13132 and kSunday 13138. The lists are thrown away: the calls
  // are made to fill the cache.
  ASSERT_EQ(Cache()->GetEventsOfItem(kMaren, kMonday, kSunday, &out, 0), 0u);
  BK_ListDestroy(&out);
  ASSERT_EQ(Cache()->GetAllTasks(kMaren, &out), 0u);
  BK_ListDestroy(&out);
  InstallExchangeServices();
  ClipboardInit(shell());
  RegisterClipboardActions(app());
  SetupDragAndDrop(app(), display());
}

void TransferTest::TearDown() {
  ClipboardCleanup();
  UninstallExchangeServices();
  // TearDown also runs when SetUp stopped early, so there may be no database. An int thrown by
  // Disconnect must not keep the rest from being released.
  if (db_ != nullptr) {
    try {
      db_->Disconnect();
    } catch (int) {
    }
  }
  db_.reset();
  profile_.reset();
  server_.reset();
  UiTest::TearDown();
}

KDR_Event* TransferTest::Entry(uint32_t eventNumber) {
  KDR_Event* handle = nullptr;
  VELAPI_xEvInstAttId id = {{{eventNumber, 1}, 1}, kMaren};
  EXPECT_EQ(Cache()->FindEventByAttId(id, handle), 0u);
  return handle;
}

std::vector<KDR_Task*> TransferTest::Tasks() {
  std::vector<KDR_Task*> tasks;
  BK_LIST out = nullptr;
  EXPECT_EQ(Cache()->GetAllTasks(kMaren, &out), 0u);
  KDR_Task* task = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &task); c == 0;
       c = BK_ListGetNext(out, nullptr, &task))
    tasks.push_back(task);
  BK_ListDestroy(&out);
  return tasks;
}

std::vector<std::string> TransferTest::ServerTitles() {
  std::vector<std::string> titles;
  // Without this the titles could come from what the cache already held.
  Cache()->ReloadAll();
  BK_LIST out = nullptr;
  EXPECT_EQ(Cache()->GetEventsOfItem(kMaren, kMonday, kSunday, &out, 0), 0u);
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, nullptr, &handle); c == 0;
       c = BK_ListGetNext(out, nullptr, &handle))
    titles.push_back(handle->GetEvent().title);
  BK_ListDestroy(&out);
  return titles;
}

