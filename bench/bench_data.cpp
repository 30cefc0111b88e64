// The agenda cache loading a month with 5,000 entries from calserver: the
// time of one load (attendance select, growing batches, merge into the
// cache) and the memory the cached month takes.
#include <benchmark/benchmark.h>

#include <libgen.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {
// calserver lies beside the benchmarks in the build tree.
std::string BenchCalserverPath() {
  char exe[4096] = {0};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "calserver";
  std::string dir = dirname(exe);
  return dir + "/../server/calserver";
}
}  // namespace

#ifndef CALSERVER_PATH
#define CALSERVER_PATH BenchCalserverPath()
#endif

#include "tests/lib/api/calserver_launcher.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AutoList.h"

namespace {

constexpr int kEntries = 5000;
constexpr uint32_t kSampleWeek = 18908640;       // Monday 14 December 2026
constexpr uint32_t kMonthStart = kSampleWeek - 13 * 1440;  // 1 December
constexpr uint16_t kFirstDay = kMonthStart / 1440 + 1;
constexpr uint16_t kLastDay = kFirstDay + 30;
constexpr VELAPI_xItemId kMaren = {300, 1};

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

// The sample data with a month of 5,000 entries of Maren's added.
std::string WriteMonth(const std::string& dir) {
  std::string path = dir + "/month.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int i = 0; i < kEntries; ++i) {
    uint32_t number = 100000 + i;
    uint32_t start = kMonthStart + (i % 31) * 1440 + 360 + (i / 31) * 5;
    out << "event\tid=" << number << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2\ttitle=Entry "
        << i << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
        << "\tduration=5\tlocation=\n";
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=300:1\tstart=" << start
        << "\tduration=5\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return path;
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return 0;
}

struct Session {
  std::string dataDir;
  std::unique_ptr<CalServer> server;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<BenchDatabase> db;

  ~Session() {
    db.reset();
    profile.reset();
    server.reset();
    if (!dataDir.empty()) {
      std::string cmd = "rm -rf '" + dataDir + "'";
      int ignored = system(cmd.c_str());
      (void)ignored;
    }
  }

  bool Open() {
    char dir[] = "/tmp/qvbdXXXXXX";
    if (mkdtemp(dir) == nullptr) return false;
    dataDir = dir;
    std::string month = WriteMonth(dataDir);
    server.reset(new CalServer({"--sample", month, "--clock", std::to_string(kSampleWeek + 600)}));
    if (!server->Start()) return false;
    profile.reset(new CMotifProfile(KDR_String(server->Profile().c_str())));
    db.reset(new BenchDatabase(profile.get()));
    try {
      db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
      db->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
      db->TimeZonesLoad();
    } catch (int) {
      return false;
    }
    return true;
  }
};

void BM_LoadMonthOf5000Entries(benchmark::State& state) {
  Session s;
  if (!s.Open()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_SharedData* cache = s.db->GetSharedData();
  long before = ResidentKb();
  uint32_t loaded = 0;
  for (auto _ : state) {
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    if (cache->GetEventsOfItem(kMaren, kFirstDay, kLastDay, &out, 0) != 0) {
      state.SkipWithError("load failed");
      break;
    }
    BK_ListGetElemNum(out, &loaded);
    benchmark::DoNotOptimize(out);
    state.PauseTiming();
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  long after = ResidentKb();
  state.counters["entries"] = loaded;
  state.counters["cached"] = cache->GetEventCount();
  state.counters["rss_kb"] = after;
  state.counters["cache_kb"] = after - before;
  state.counters["last_batch"] = cache->GetLastBatchSize();
  state.SetItemsProcessed(state.iterations() * loaded);
}
BENCHMARK(BM_LoadMonthOf5000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
