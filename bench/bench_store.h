// What the benchmarks that use the local store share: a session whose
// database keeps the store in its entries' folder, the download engine
// without a window, and one whole download.
#ifndef QV_BENCH_BENCH_STORE_H
#define QV_BENCH_BENCH_STORE_H

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "bench/bench_session.h"

#include "offline/core/KDR_Download.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"

using BenchClock = std::chrono::steady_clock;
inline double Seconds(BenchClock::time_point t0) {
  return std::chrono::duration<double>(BenchClock::now() - t0).count();
}

// The engine with its files in the entries' folder and no window.
class BenchDownload : public KDR_Download {
 public:
  explicit BenchDownload(KDR_Database* db) : KDR_Download(db) {}
  KDR_ProfileBase* OpenParametersProfile(const KDR_String& path) override {
    return m_database->OpenProfile(path);
  }
  void InitProgressDisplay(uint32_t, uint32_t, const KDR_String&, uint32_t, uint32_t,
                           const KDR_String&, uint32_t, uint32_t) override {}
  void UpdateProgressDisplay(uint32_t, uint32_t, uint32_t, uint32_t, const KDR_String*, uint32_t,
                             uint32_t, const KDR_String*) override {}
  void RemoveFile(const KDR_String&) override {}
  void UploadChanges(const KDR_UploadFlags&) override {}
  void InstallOfflineFiles() override { InstallTemporaryFiles(); }
  void BackupOfflineFiles(bool removeSource) override { CopyOfflineToTemporary(removeSource); }
  void RemoveTemporaryFiles() override { RemoveTemporaryStoreFiles(); }
  void CreateOfflineDirectory() override {}
  void SetStepCount() override {}
  bool AskQuestion(uint16_t) override { return true; }
  bool AskQuestion(const KDR_String&) override { return true; }
};

// The session's database with the store in "offline/" and the temporary
// files in "cache/" of the entries' folder.
class StoreDatabase : public BenchDatabase {
 public:
  using BenchDatabase::BenchDatabase;
  KDR_String GetDefaultStoreDirectory() override { return cache; }
  bool DataFileExists() override { return Exists(GetDataFilePath(false)); }
  bool IndexFileExists() override { return Exists(GetIndexFilePath(false)); }
  static bool Exists(const KDR_String& path) {
    struct stat s;
    return stat(path.GetBuffer(), &s) == 0;
  }
  KDR_String cache;
};

// One whole download; its time (-1 when it failed), and the longest
// work-procedure calls after the retrieval. When perStep is given, its
// element 0 gains the time of Start (the copy of the off-line files that
// an update starts from) and element n the time of step n's calls.
inline double RunDownload(StoreDatabase* db, double& longest, double& longestBeforeInstall,
                          double* perStep = nullptr) {
  BenchDownload d(db);
  auto t0 = BenchClock::now();
  d.Start(KDR_DownloadFlags());
  if (perStep != nullptr) perStep[0] += Seconds(t0);
  bool retrieved = false;
  longest = longestBeforeInstall = 0;
  int result = 0;
  while (result == 0) {
    uint32_t stepBefore = d.GetStep();
    auto c0 = BenchClock::now();
    result = d.WorkProc();
    double call = Seconds(c0);
    // A call that ends a step begins the next one: its time is the next's.
    if (perStep != nullptr) perStep[std::min<uint32_t>(d.GetStep(), 10)] += call;
    if (retrieved) {
      longest = std::max(longest, call);
      if (d.GetStep() < 10) longestBeforeInstall = std::max(longestBeforeInstall, call);
    }
    if (stepBefore < 6 && d.GetStep() >= 6) retrieved = true;
  }
  return result == 2 ? Seconds(t0) : -1;
}

// Where a download's time went: Start and each step, as counters in ms
// per download ("start_ms", "step1_ms" to "step10_ms").
inline void StepCounters(benchmark::State& state, const double* perStep) {
  double n = state.iterations() != 0 ? static_cast<double>(state.iterations()) : 1;
  state.counters["start_ms"] = perStep[0] * 1000 / n;
  for (int i = 1; i <= 10; ++i)
    state.counters["step" + std::to_string(i) + "_ms"] = perStep[i] * 1000 / n;
}

// Maren's session over a calserver of `count` entries (as
// BenchSession::OpenEntries), its database a StoreDatabase signed on again
// and its off-line preferences naming the store's folder.
struct EntryStore {
  BenchSession session;
  StoreDatabase* db = nullptr;
  std::string offline;

  bool OpenMonth() { return Open(kMonthEntries, 31, kMonthStart); }
  bool Open(int count, int days, uint32_t first,
            const BenchSession::AfterSignOn& after = nullptr) {
    if (!session.OpenEntries("/tmp/qvboXXXXXX", count, days, first)) return false;
    db = new StoreDatabase(session.profile.get());
    session.db.reset(db);
    offline = session.dataDir + "/offline/";
    db->cache = (session.dataDir + "/cache/").c_str();
    mkdir(offline.c_str(), 0700);
    mkdir(db->cache.GetBuffer(), 0700);
    try {
      db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
      db->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
      db->TimeZonesLoad();
      if (after) after(db);
    } catch (int) {
      return false;
    }
    KDR_OFFLINE_PREFS prefs = {};
    snprintf(prefs.OfflinePath, sizeof prefs.OfflinePath, "%s", offline.c_str());
    prefs.NeverDownload = 1;
    KDR_OfflinePrefsDlog::StoreOfflinePrefs(db, prefs);
    return true;
  }
  void RemoveStore() {
    for (const char* f : {"OfflineData", "OfflineIndex", "OfflineParameters", "OfflineTimeZones"})
      std::remove((offline + f).c_str());
  }
};

#endif  // QV_BENCH_BENCH_STORE_H
