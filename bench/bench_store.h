// What the benchmarks that use the local store share: a session whose
// database keeps the store in its entries' folder, the download engine
// without a window, and one whole download.
#ifndef QV_BENCH_BENCH_STORE_H
#define QV_BENCH_BENCH_STORE_H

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
// work-procedure calls after the retrieval.
inline double RunDownload(StoreDatabase* db, double& longest, double& longestBeforeInstall) {
  BenchDownload d(db);
  auto t0 = BenchClock::now();
  d.Start(KDR_DownloadFlags());
  bool retrieved = false;
  longest = longestBeforeInstall = 0;
  int result = 0;
  while (result == 0) {
    uint32_t stepBefore = d.GetStep();
    auto c0 = BenchClock::now();
    result = d.WorkProc();
    double call = Seconds(c0);
    if (retrieved) {
      longest = std::max(longest, call);
      if (d.GetStep() < 10) longestBeforeInstall = std::max(longestBeforeInstall, call);
    }
    if (stepBefore < 6 && d.GetStep() >= 6) retrieved = true;
  }
  return result == 2 ? Seconds(t0) : -1;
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
