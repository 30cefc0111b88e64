// Name, date and time formatting as the agenda views call it for every
// entry they draw: the per-call cost of FormatTimeRange and FormatShortDate,
// and of GetItemDisplayName answered from the display-name cache and on a
// miss (the record read through the agenda cache and the name expanded),
// against calserver's sample data.
#include <benchmark/benchmark.h>

#include <libgen.h>
#include <unistd.h>

#include <cstring>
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
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr uint32_t kSampleWeek = 18908640;  // Monday 14 December 2026
constexpr VELAPI_xItemId kMaren = {300, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};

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

// One signed-on session for all the benchmarks, with the general block
// loaded from an empty profile (the default formats).
struct Session {
  std::unique_ptr<CalServer> server;
  std::unique_ptr<CMotifProfile> profile;
  std::unique_ptr<BenchDatabase> db;
  bool ok = false;

  Session() {
    server.reset(new CalServer({"--clock", std::to_string(kSampleWeek + 600)}));
    if (!server->Start()) return;
    profile.reset(new CMotifProfile(KDR_String(server->Profile().c_str())));
    db.reset(new BenchDatabase(profile.get()));
    try {
      db->ConnectToService(KDR_String("127.0.0.1"), KDR_String("1"), true);
      db->SchedBaseOpenForItem(kMaren, KDR_String("maren-sample"));
      db->TimeZonesLoad();
      KDR_GenPrefsDlog::LoadGenPrefs(db.get());
      ok = true;
    } catch (int) {
    }
  }
  ~Session() {
    db.reset();
    profile.reset();
    server.reset();
  }
};

Session& Shared() {
  static Session session;
  return session;
}

void BM_FormatTimeRange(benchmark::State& state) {
  KDR_GenPrefs prefs = KDR_GenPrefs();
  prefs.Use24Hour = static_cast<uint32_t>(state.range(0));
  KDR_GenPrefsDlog::BuildTimeFormat(prefs);
  KDR_String text;
  uint32_t start = kSampleWeek + 540;
  for (auto _ : state) {
    KDR_GenPrefsDlog::FormatTimeRange(start, start + 90, text, prefs);
    benchmark::DoNotOptimize(text.GetBuffer());
    start = start + 5 < kSampleWeek + 1440 ? start + 5 : kSampleWeek;
  }
  state.SetLabel(text.GetBuffer());
}
BENCHMARK(BM_FormatTimeRange)->Arg(0)->Arg(1);

void BM_FormatShortDate(benchmark::State& state) {
  KDR_GenPrefs prefs = KDR_GenPrefs();
  prefs.NameFormat = 4;
  prefs.DateSeperator[0] = '-';
  prefs.LongDateWeekDay = 2;
  prefs.LongDateYear = 1;
  KDR_GenPrefsDlog::BuildShortDateFormat(prefs);
  BK_DATE date;
  std::memset(&date, 0, sizeof date);
  BK_DateSet(&date, 14, 11, 2026);
  KDR_String text;
  for (auto _ : state) {
    KDR_GenPrefsDlog::FormatShortDate(date, text, prefs);
    benchmark::DoNotOptimize(text.GetBuffer());
  }
  state.SetLabel(text.GetBuffer());
}
BENCHMARK(BM_FormatShortDate);

void BM_GetItemDisplayNameCached(benchmark::State& state) {
  Session& s = Shared();
  if (!s.ok) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(kTobin, s.db.get(), name);
  for (auto _ : state) {
    KDR_GenPrefsDlog::GetItemDisplayName(kTobin, s.db.get(), name);
    benchmark::DoNotOptimize(name.GetBuffer());
  }
  state.SetLabel(name.GetBuffer());
}
BENCHMARK(BM_GetItemDisplayNameCached);

// Each call misses: the id is forgotten first, so the record is read and
// the name built and cached again.
void BM_GetItemDisplayNameMiss(benchmark::State& state) {
  Session& s = Shared();
  if (!s.ok) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_String name;
  for (auto _ : state) {
    KDR_GenPrefsDlog::ForgetName(kTobin);
    KDR_GenPrefsDlog::GetItemDisplayName(kTobin, s.db.get(), name);
    benchmark::DoNotOptimize(name.GetBuffer());
  }
  state.SetLabel(name.GetBuffer());
}
BENCHMARK(BM_GetItemDisplayNameMiss)->Unit(benchmark::kMicrosecond);

}  // namespace
