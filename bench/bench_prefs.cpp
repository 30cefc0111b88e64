// Name, date and time formatting as the agenda views call it for every
// entry they draw: the per-call cost of FormatTimeRange and FormatShortDate,
// and of GetItemDisplayName answered from the display-name cache and on a
// miss (the record read through the agenda cache and the name expanded),
// against calserver's sample data.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_session.h"

#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};

// One signed-on session for all the benchmarks, with the general block
// loaded from an empty profile (the default formats).
struct Session : BenchSession {
  bool ok = false;

  Session() {
    ok = SignOn({}, [](BenchDatabase* db) { KDR_GenPrefsDlog::LoadGenPrefs(db); });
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
