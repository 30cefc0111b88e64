// The files calserver itself writes, against what a neighbour may plant and
// the limits it may be run under: a data file or a port file's temporary
// that is not a regular file (a FIFO that no one reads, a folder) is
// refused at start with a message, where it hung or served no data; under
// a file-size limit a save fails (EFBIG) and is reported, where the signal
// ended the server. Real calserver, real files; each start is waited for
// a bounded time, so that a hang fails the case.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/hostile_server.h"
#include "tests/server/raw_socket.h"

namespace {

using namespace hostile;

// A server of the sample data, its standard error in a file of its folder.
void LogToFile(CalServer& server) { server.SetLogFile(server.dir() + "/stderr.log"); }

TEST(CalServerOwnFiles, ADataOrPortFileThatIsNotARegularFileIsRefusedAtStart) {
  struct Case {
    const char* what;
    std::function<bool(const CalServer&)> plant;
    std::string (*at)(const CalServer&);
  } cases[] = {
      {"a FIFO at the data file",
       [](const CalServer& s) { return mkfifo(s.DataFile().c_str(), 0600) == 0; },
       [](const CalServer& s) { return s.DataFile(); }},
      {"a folder at the data file",
       [](const CalServer& s) { return mkdir(s.DataFile().c_str(), 0700) == 0; },
       [](const CalServer& s) { return s.DataFile(); }},
      {"a FIFO at the port file's temporary",
       [](const CalServer& s) { return mkfifo((s.dir() + "/port.tmp").c_str(), 0600) == 0; },
       [](const CalServer& s) { return s.dir() + "/port.tmp"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CalServer server;
    LogToFile(server);
    ASSERT_TRUE(c.plant(server));
    EXPECT_FALSE(server.Start()) << "started on " << c.what;
    // Start gives up after its wait: a server still running then hangs.
    EXPECT_EQ(server.pid(), -1) << "still running: it hangs on " << c.what;
    EXPECT_EQ(server.LastStatus(), 1);
    const std::string log = Log(server);
    EXPECT_NE(log.find("calserver: "), std::string::npos) << log;
    EXPECT_NE(log.find(c.at(server) + ": not a regular file"), std::string::npos) << log;
    struct stat st{};
    EXPECT_EQ(lstat(c.at(server).c_str(), &st), 0) << "what was planted stays";
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

// Under a file-size limit set before it runs: a first save that cannot be
// made fails the start with a message and leaves no data file; a change
// whose save would pass the limit is answered as by a full server and
// undone, and the server goes on.
TEST(CalServerOwnFiles, UnderAFileSizeLimitASaveFailsAndIsReported) {
  {
    SCOPED_TRACE("the sample's first save past the limit");
    CalServer server;
    LogToFile(server);
    server.SetFileSizeLimit(4096);
    EXPECT_FALSE(server.Start());
    EXPECT_EQ(server.pid(), -1);
    EXPECT_EQ(server.LastStatus(), 1) << "128 + 25: ended by the file-size signal";
    const std::string log = Log(server);
    EXPECT_NE(log.find("cannot write " + server.DataFile()), std::string::npos) << log;
    EXPECT_NE(log.find("File too large"), std::string::npos) << log;
    EXPECT_NE(access(server.DataFile().c_str(), F_OK), 0) << "no data file cut short";
  }
  SCOPED_TRACE("a change past the limit");
  CalServer server;
  LogToFile(server);
  ASSERT_TRUE(server.Start()) << Log(server);
  EXPECT_EQ(server.Stop(), 0);
  const std::string before = ReadWholeFile(server.DataFile());
  server.SetFileSizeLimit(before.size() + 4096);
  ASSERT_TRUE(server.Start()) << Log(server);
  RawSocket tobin;
  ASSERT_TRUE(SignOn(tobin, server.port(), 301, "tobin-sample"));
  EXPECT_EQ(Send(tobin, 398, Mail(64 * 1024)), kServerFull);
  EXPECT_EQ(ReadWholeFile(server.DataFile()), before) << "the data file as it was";
  EXPECT_NE(Log(server).find("File too large"), std::string::npos) << Log(server);
  EXPECT_EQ(Send(tobin, 398, Mail(5)), 0u) << "a change within the limit is kept";
  ExpectAliveAndServing(server);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
