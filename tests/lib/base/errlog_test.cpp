// The error log: record text, destinations, fallbacks and bounds, written
// into a private working directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "lib/base/errlog.h"
#include "tests/support/bounded_child.h"

namespace {

std::string ReadFile(const std::string& path) {
  // A file that is not there reads as an empty string, so searches in the result need no check of
  // their own that it exists.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a link counts even when its target is absent.
  return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  return lines;
}

// Each test works in a directory of its own because log names are relative to the working
// directory, "console.log" among them. The logging state is process-wide, so TearDown switches it
// off; tests may end with it on or off, and the return code is therefore not checked.
class ErrLog : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-errlog.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    DisableLogging();
    ASSERT_EQ(chdir(old_cwd_), 0);
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  void EnableWithMaster(const char* name = "velden.log") {
    ASSERT_EQ(EnableLogging(nullptr), 0u);
    ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, name), 0u);
  }
  std::string dir_;
  char old_cwd_[PATH_MAX];
};

TEST_F(ErrLog, NothingBeforeEnable) {
  WriteErrLog(ERRLOG_MASTER, 0x1320F, "x");
  WriteErrLogF(ERRLOG_MASTER, "x %u", 1u);
  EXPECT_FALSE(Exists("console.log"));
  EXPECT_FALSE(Exists("velden.log"));
  EXPECT_EQ(DisableLogging(), 0x10101u);
}

TEST_F(ErrLog, RecordLayout) {
  EnableWithMaster();
  // A non-zero errno would add a fifth line to the record, as ErrnoLineAndReset shows.
  errno = 0;
  WriteErrLog(ERRLOG_MASTER, 0x1320F, "TaskLinkToEvent: PutTrRequestVarg");
  std::vector<std::string> lines = Lines(ReadFile("velden.log"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string(79, '-'));
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex("DATE = \\w{3} \\w{3} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d "
                           "\\d{4}")))
      << lines[1];
  EXPECT_EQ(lines[2], "PID = " + std::to_string(getpid()));
  EXPECT_EQ(lines[3],
            "BRASKEL ERRCODE Ox1320F -> TaskLinkToEvent: PutTrRequestVarg");
  EXPECT_FALSE(Exists("console.log"));

  errno = 0;
  WriteErrLog(ERRLOG_MASTER, 0x15090, "second");
  EXPECT_EQ(Lines(ReadFile("velden.log")).size(), 8u) << "appended";
}

TEST_F(ErrLog, ErrnoLineAndReset) {
  EnableWithMaster();
  errno = 2;
  WriteErrLog(ERRLOG_MASTER, 0x11402, "SocketRead: read");
  // The write clears errno once it is logged; otherwise the next record would report the same
  // error again.
  EXPECT_EQ(errno, 0);
  std::vector<std::string> lines = Lines(ReadFile("velden.log"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], std::string("SYSTEM errno = 2 -> ") + SysErrText(2));
  EXPECT_EQ(lines[3], "SYSTEM errno = 2 -> No such file or directory");
}

TEST_F(ErrLog, Destinations) {
  // The callback captures nothing, so it can reach only static tables. Its outputs are parallel:
  // entry k of ids, flags and names describes one log.
  static const uint32_t ids[] = {300};
  static const uint32_t flags[] = {1};
  static const char* const names[] = {"module.log"};
  ASSERT_EQ(EnableLogging([](const uint32_t** i, const uint32_t** f,
                             const char* const** n, uint32_t* c) {
              *i = ids;
              *f = flags;
              *n = names;
              *c = 1;
            }),
            0u);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "velden.log"), 0u);

  // A registered module log goes to its file and to the master log.
  WriteErrLog(300, 0x11301, "module step");
  EXPECT_NE(ReadFile("module.log").find("Ox11301 -> module step"),
            std::string::npos);
  EXPECT_NE(ReadFile("velden.log").find("Ox11301 -> module step"),
            std::string::npos);

  // An unregistered module id goes to the master log only.
  WriteErrLog(400, 0x11302, "unregistered");
  EXPECT_NE(ReadFile("velden.log").find("unregistered"), std::string::npos);
  EXPECT_EQ(ReadFile("module.log").find("unregistered"), std::string::npos);
  EXPECT_FALSE(Exists("console.log"));

  // ... and to "console.log" once the master log is off.
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 0, nullptr), 0u);
  WriteErrLog(400, 0x11303, "master off");
  EXPECT_NE(ReadFile("console.log").find("master off"), std::string::npos);

  // An id that is never registered is a list error.
  WriteErrLog(7, 0x11304, "bad id");
  // Unlike 400, id 7 gets the extra LIST SYSTEM ERROR line: module ids start at 256, as the
  // refusal of 255 in EnableSetLogAndTheirCodes shows.
  std::string console = ReadFile("console.log");
  EXPECT_NE(console.find("LIST SYSTEM ERROR\nBRASKEL ERRCODE Ox11304 -> bad id"),
            std::string::npos)
      << console;
}

TEST_F(ErrLog, UnopenableFilesFallBackToConsoleLog) {
  EnableWithMaster("nodir/velden.log");
  WriteErrLog(ERRLOG_MASTER, 0x1, "lost");
  std::string console = ReadFile("console.log");
  EXPECT_NE(console.find("UNABLE TO OPEN LOG FILE -> \"nodir/velden.log\"\n"
                         "BRASKEL ERRCODE Ox1 -> lost\n"),
            std::string::npos)
      << console;

  std::string longname(200, 'n');
  // The record is kept even when the name cannot be quoted: a fixed text takes its place.
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, ("nodir/" + longname).c_str()), 0u);
  WriteErrLog(ERRLOG_MASTER, 0x2, "long");
  EXPECT_NE(ReadFile("console.log")
                .find("UNABLE TO OPEN LOG FILE -> name too long to print\n"),
            std::string::npos);
}

TEST_F(ErrLog, DevicePathsAreNeverCreated) {
  EnableWithMaster("/dev/qv-no-such-device");
  WriteErrLog(ERRLOG_MASTER, 0x3, "device");
  EXPECT_FALSE(Exists("/dev/qv-no-such-device"));
  EXPECT_NE(ReadFile("console.log").find("\"/dev/qv-no-such-device\""),
            std::string::npos);
}

// A new log file, and the fallback "console.log", has the mode of any new
// file: 0666 less the umask. A file that is there keeps its own.
TEST_F(ErrLog, NewFilesHaveTheModeOfTheUmaskAndLinksAreNotFollowed) {
  EnableWithMaster();
  // The umask belongs to the whole process, so it is kept here and put back below.
  const mode_t before = umask(022);
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}};
  for (const auto& c : cases) {
    umask(c.umask);
    // to_string prints decimal: 022 makes "mode18.log", and the last case makes "mode0.log", which
    // is used again below.
    const std::string name = "mode" + std::to_string(c.umask) + ".log";
    ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, name.c_str()), 0u);
    WriteErrLog(ERRLOG_MASTER, 0x4, "mode");
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << "umask " << std::oct << c.umask;
  }
  // console.log must not exist yet, or its old mode would be seen. Here 0666 without 027 is 0640.
  umask(027);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "/nonexistent-dir/velden.log"), 0u);
  WriteErrLog(ERRLOG_MASTER, 0x4, "fallback");
  struct stat st;
  ASSERT_EQ(stat("console.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // With a mask of 0 a new file would get 0666, so 0600 afterwards means the mode of the present
  // file was left alone.
  ASSERT_EQ(chmod("mode0.log", 0600), 0);
  umask(0);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "mode0.log"), 0u);
  WriteErrLog(ERRLOG_MASTER, 0x4, "again");
  ASSERT_EQ(stat("mode0.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(before);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "velden.log"), 0u);

  // The link points to nothing. Opening through it would create target.txt, so its absence and the
  // record in console.log together show the link was refused.
  ASSERT_EQ(symlink("target.txt", "linked.log"), 0);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "linked.log"), 0u);
  WriteErrLog(ERRLOG_MASTER, 0x5, "through a link");
  EXPECT_FALSE(Exists("target.txt"));
  EXPECT_NE(ReadFile("console.log").find("through a link"), std::string::npos);
}

// A FIFO planted where a log is written, one that nobody reads and one
// whose reader never reads: the record goes to "console.log" with the
// log's name, instead of the writer waiting with no end for the open or
// the reading.
TEST_F(ErrLog, AFifoInALogsPlaceIsNotWaitedOn) {
  EnableWithMaster("fifo.log");
  ASSERT_EQ(mkfifo("fifo.log", 0600), 0);
  for (bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "with a reader that never reads" : "without a reader");
    // The reader does not block at its open: it is there before the log.
    const int held = reader ? open("fifo.log", O_RDONLY | O_NONBLOCK) : -1;
    ASSERT_EQ(held >= 0, reader);
    qvchild::Outcome write = qvchild::Run(
        [] {
          // More than a FIFO holds, so that a writer waits on its reader.
          const std::string message(1000, 'm');
          // 200 messages of 1000 characters make 200,000 bytes, against 65,536 that a Linux pipe
          // holds by default.
          for (int i = 0; i < 200; ++i) WriteErrLog(ERRLOG_MASTER, 0x6, message.c_str());
          return 0;
        },
        0, 20000);
    if (held >= 0) close(held);
    EXPECT_EQ(write.code(), 0) << write.what();
    EXPECT_NE(ReadFile("console.log").find("UNABLE TO OPEN LOG FILE -> \"fifo.log\"\n"),
              std::string::npos);
    // The second round has to write its own console.log, not find the one left by the first.
    ASSERT_EQ(unlink("console.log"), 0);
  }
}

TEST_F(ErrLog, RecordsAreBounded) {
  EnableWithMaster();
  std::string huge(5000, 'm');
  WriteErrLog(ERRLOG_MASTER, 0x1320F, huge.c_str());
  std::string rec = ReadFile("velden.log");
  // 5000 characters of message are cut to fit, but the newline is kept so that the next record
  // starts on its own line.
  EXPECT_LE(rec.size(), 1407u);
  EXPECT_EQ(rec.back(), '\n');
  EXPECT_NE(rec.find("BRASKEL ERRCODE Ox1320F -> mmm"), std::string::npos);

  // Logs are appended to, so the file is removed to measure one record alone. The next write
  // creates it again by name.
  std::remove("velden.log");
  WriteErrLogF(ERRLOG_MASTER, "head %s tail %u", huge.c_str(), 5u);
  rec = ReadFile("velden.log");
  EXPECT_LE(rec.size(), 2431u);
  EXPECT_EQ(rec.back(), '\n');
  EXPECT_NE(rec.find("head mmm"), std::string::npos);

  std::remove("velden.log");
  // 4000 bytes would take 250 dump lines of 77 characters with the newline, 19,250 in all, so the
  // dump must stop early.
  std::vector<unsigned char> block(4000, 0x41);
  WriteErrLogF(ERRLOG_MASTER, "%m", block.data(), 4000u);
  rec = ReadFile("velden.log");
  EXPECT_LE(rec.size(), 2431u);
}

TEST_F(ErrLog, FormattedMessages) {
  EnableWithMaster();
  auto last_line = [] {
    std::vector<std::string> lines = Lines(ReadFile("velden.log"));
    return lines.empty() ? std::string() : lines.back();
  };
  WriteErrLogF(ERRLOG_MASTER, "error %u", 7u);
  EXPECT_EQ(last_line(), "error 7");
  std::string rec = ReadFile("velden.log");
  EXPECT_EQ(rec.substr(rec.size() - 8), "error 7\n");
  EXPECT_EQ(rec.find("BRASKEL"), std::string::npos) << "no code line";

  struct Case {
    std::string got;
    const char* want;
  };
  std::vector<Case> cases;
  // Removing the log first makes last_line see this call's record alone. The results are collected
  // and compared after the last call.
  auto fmt = [&](const char* want, auto... args) {
    std::remove("velden.log");
    WriteErrLogF(ERRLOG_MASTER, args...);
    cases.push_back({last_line(), want});
  };
  static int answer = 42;
  fmt("FF", "%x", 255u);
  fmt("-12 34 17", "%d %u %o", -12, 34u, 15u);
  fmt("ABC 255", "%lx %lu", 0xABCUL, 255UL);
  fmt("a% b", "%c%% %s", 'a', "b");
  fmt("byte 200", "byte %b", 200);
  // An unknown conversion loses its percent sign, and an l before it, but its letter stays in the
  // text; a percent sign at the very end is kept.
  fmt("q kept", "%q kept");
  fmt("k", "%lk");
  fmt("ends in %", "ends in %");
  // %f takes a function and its argument, not a floating number: the function is called with the
  // pointer and its text inserted. The text comes from malloc and the test keeps no pointer to it,
  // so freeing it is left to the caller.
  fmt("func [42]", "func %f",
      static_cast<ERRLOG_TEXTFUNC>([](void* v) -> char* {
        char* s = static_cast<char*>(malloc(8));
        snprintf(s, 8, "[%d]", *static_cast<int*>(v));
        return s;
      }),
      static_cast<void*>(&answer));
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(ErrLog, MemoryDump) {
  EnableWithMaster();
  const char data[] = "ABCDEFGHIJKLMNOPQR\n";  // 20 bytes with the NUL
  WriteErrLogF(ERRLOG_MASTER, "%m", data, 20u);
  std::vector<std::string> lines = Lines(ReadFile("velden.log"));
  ASSERT_GE(lines.size(), 5u);
  std::string l1 = lines[lines.size() - 2], l2 = lines.back();
  // A dump line has 9 leading characters, then 16 bytes at 3 characters each (48), a gap of 3 and
  // 16 text characters, 76 in all.
  ASSERT_EQ(l1.size(), 8u + 1 + 48 + 3 + 16);
  EXPECT_EQ(l1.substr(9), " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50"
                          "   ABCDEFGHIJKLMNOP");
  // The second line holds 4 bytes. The 12 absent ones are filled with 36 blanks to keep the text
  // column in place, and the newline and NUL print as dots.
  EXPECT_EQ(l2.substr(9), " 51 52 0A 00" + std::string(12 * 3, ' ') +
                              "   QR..");
}

TEST_F(ErrLog, QuietFilterAndNullMessage) {
  EnableWithMaster();
  uint32_t on = 1, got = 0;
  // A first argument of 0 stores the flag and 1 reads it back.
  ErrLogQuietFlag(0, &on);
  ErrLogQuietFlag(1, &got);
  EXPECT_EQ(got, 1u);
  errno = 0;
  // Both records are dropped while the filter is on: the first with errno 0, the second with
  // EPIPE.
  WriteErrLog(ERRLOG_MASTER, 0x11401, "GetTrRequest: ReadTrHeader");
  errno = EPIPE;
  WriteErrLog(ERRLOG_MASTER, 0x11403, "SocketWrite: write");
  EXPECT_FALSE(Exists("velden.log"));
  uint32_t off = 0;
  ErrLogQuietFlag(0, &off);

  WriteErrLog(ERRLOG_MASTER, 0x9, nullptr);
  EXPECT_EQ(Lines(ReadFile("velden.log")).back(),
            "BRASKEL ERRCODE Ox9 -> WriteErrLog: errmesg is NULL");
}

TEST_F(ErrLog, EnableSetLogAndTheirCodes) {
  ASSERT_EQ(EnableLogging(nullptr), 0u);
  EXPECT_EQ(EnableLogging(nullptr), 0x10102u);
  ASSERT_EQ(SetLog(ERRLOG_MASTER, 1, "velden.log"), 0u);
  // A flag of 5 with no name is accepted and changes neither the switch nor the name, as the next
  // write shows.
  EXPECT_EQ(SetLog(ERRLOG_MASTER, 5, nullptr), 0u);
  WriteErrLog(ERRLOG_MASTER, 0x6, "still on");
  EXPECT_TRUE(Exists("velden.log"));
  EXPECT_EQ(SetLog(9, 1, "x"), 0x10103u);
  EXPECT_EQ(SetLogLevel(6), 0u);
  ASSERT_EQ(DisableLogging(), 0u);
  EXPECT_EQ(SetLog(ERRLOG_MASTER, 1, "x"), 0x10101u);
  EXPECT_EQ(SetLogLevel(1), 0x10101u);

  struct Case {
    uint32_t id, flag;
    const char* name;
    uint32_t code;
  } cases[] = {
      {255, 0, "a", 0x10103}, {300, 2, "a", 0x10107},
      {300, 0, nullptr, 0x10106}, {256, 0, "a", 0x10104},
  };
  static const Case* current;
  for (const Case& c : cases) {
    // The callback has no captures, so the case reaches it through this static pointer.
    current = &c;
    uint32_t rc = EnableLogging([](const uint32_t** i, const uint32_t** f,
                                   const char* const** n, uint32_t* count) {
      static uint32_t ids[2], flags[2];
      static const char* names[2];
      // The first entry is valid each time, so the code comes from the second. In the last case id
      // 256 appears twice, which is refused as 0x10104.
      ids[0] = 256, flags[0] = 0, names[0] = "first";
      ids[1] = current->id, flags[1] = current->flag, names[1] = current->name;
      *i = ids;
      *f = flags;
      *n = names;
      *count = 2;
    });
    EXPECT_EQ(rc, c.code) << c.id;
    EXPECT_EQ(DisableLogging(), 0x10101u) << "a failed enable leaves it off";
  }
}

TEST(ErrLogInfo, VersionAndSystemTexts) {
  char v[8];
  ErrLogVersionGet(v);
  EXPECT_STREQ(v, "A.01.02");
  ErrLogVersionGet(nullptr);
  // 0, negative numbers and numbers past the system's range give an empty string, not null.
  EXPECT_STREQ(SysErrText(0), "");
  EXPECT_STREQ(SysErrText(-3), "");
  EXPECT_STREQ(SysErrText(100000), "");
  EXPECT_STREQ(SysErrText(2), "No such file or directory");
  ErrnoSet(5);
  EXPECT_EQ(ErrnoGet(), 5);
  ErrnoSet(0);
}

}  // namespace
