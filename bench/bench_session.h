// What the benchmarks that read from calserver share: the server found
// beside them in the build tree, a data-access object whose questions are
// answered plainly, the month of 5,000 entries of Maren's, and one session
// signed on to her agenda.
#ifndef QV_BENCH_BENCH_SESSION_H
#define QV_BENCH_BENCH_SESSION_H

#include <libgen.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// calserver lies beside the benchmarks in the build tree.
inline std::string BenchCalserverPath() {
  char exe[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "calserver";
  std::string dir = dirname(exe);
  return dir + "/../server/calserver";
}

#ifndef CALSERVER_PATH
#define CALSERVER_PATH BenchCalserverPath()
#endif

#include "tests/lib/api/calserver_launcher.h"

#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"

constexpr uint32_t kSampleWeek = 18908640;                 // Monday 14 December 2026
constexpr uint32_t kMonthStart = kSampleWeek - 13 * 1440;  // 1 December
constexpr int kMonthEntries = 5000;
constexpr VELAPI_xItemId kMaren = {300, 1};

// The data-access object with its questions answered plainly: conflicts
// are accepted, everything else declined.
class BenchDatabase : public KDR_Database {
 public:
  explicit BenchDatabase(KDR_Profile* profile) : KDR_Database("bench", "Linux", profile) {}
  bool GetDefaultPageForward() override { return false; }
  bool GetDefaultPageBackward() override { return false; }
  bool AskConflicts(const VELAPI_xInstanceId&, BK_LIST, uint32_t, uint32_t) override {
    return true;
  }
  bool RunChangePassword(uint32_t) override { return false; }
  bool ChooseNode(const KDR_String&, BK_LIST, uint16_t&) override { return false; }
  void ShowDataError(int) override {}
  bool AskYesNo(uint16_t) override { return false; }
  void ShowWarningText(const KDR_String&) override {}
  void ShowWarning(uint16_t) override {}
  void ShowUsers(KDR_ItemSet&, uint16_t, uint16_t) override {}
};

// The sample data with `count` entries of Maren's added, written as
// "month.data" into dir: spread over `days` days from `first` in turn, each
// from 06:00 on, five minutes each. The file's path.
inline std::string WriteEntries(const std::string& dir, int count, int days, uint32_t first) {
  std::string path = dir + "/month.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int i = 0; i < count; ++i) {
    uint32_t number = 100000 + i;
    uint32_t start = first + (i % days) * 1440 + 360 + (i / days) * 5;
    out << "event\tid=" << number << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Entry "
        << i << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
        << "\tduration=5\tlocation=\n";
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=300:1\tstart=" << start
        << "\tduration=5\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return path;
}

// The month of 5,000 entries: each day of December.
inline std::string WriteMonth(const std::string& dir) {
  return WriteEntries(dir, kMonthEntries, 31, kMonthStart);
}

// One session signed on to Maren's agenda on a calserver of its own, its
// clock ten minutes into the sample week.
struct BenchSession {
  std::string dataDir;  // the month's folder, empty without one
  std::unique_ptr<CalServer> server;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<BenchDatabase> db;

  // What runs after the time zones are loaded, inside the same guard (it
  // may throw the data layer's int codes too).
  using AfterSignOn = std::function<void(BenchDatabase*)>;

  BenchSession() = default;
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;
  ~BenchSession() { Close(); }

  // Signs off, ends the server and removes the month's folder.
  void Close() {
    db.reset();
    profile.reset();
    server.reset();
    if (!dataDir.empty()) {
      std::string cmd = "rm -rf '" + dataDir + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
      dataDir.clear();
    }
  }

  // Starts calserver with the arguments given (the clock added), signs on,
  // opens Maren's agenda and loads the time zones, then runs after. False
  // when the server does not start or a call fails.
  bool SignOn(std::vector<std::string> args, const AfterSignOn& after = nullptr) {
    args.push_back("--clock");
    args.push_back(std::to_string(kSampleWeek + 600));
    server.reset(new CalServer(std::move(args)));
    server->SetStartWait(60000);  // tens of thousands of entries load slowly
    if (!server->Start()) return false;
    profile.reset(new CMotifProfile(KDR_String(server->Profile().c_str())));
    db.reset(new BenchDatabase(profile.get()));
    try {
      db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
      db->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
      db->TimeZonesLoad();
      if (after) after(db.get());
    } catch (int) {
      return false;
    }
    return true;
  }

  // The same over the month: a new folder made from the mkdtemp pattern
  // given, the month written into it and served as the sample data.
  bool OpenMonth(const char* pattern, const AfterSignOn& after = nullptr) {
    return OpenEntries(pattern, kMonthEntries, 31, kMonthStart, after);
  }
  // The same over `count` entries spread over `days` days from `first`.
  bool OpenEntries(const char* pattern, int count, int days, uint32_t first,
                   const AfterSignOn& after = nullptr) {
    std::string dir = pattern;
    if (mkdtemp(&dir[0]) == nullptr) return false;
    dataDir = dir;
    std::string month = WriteEntries(dataDir, count, days, first);
    return SignOn({"--sample", month}, after);
  }
};

// The run's one T (a scene, a store), made and opened on first use and
// kept to the end; null when its Open failed.
template <class T>
T* OpenOnce() {
  static std::unique_ptr<T> made;
  static bool tried = false;
  if (!tried) {
    tried = true;
    made.reset(new T);
    if (!made->Open()) made.reset();
  }
  return made.get();
}

#endif  // QV_BENCH_BENCH_SESSION_H
