// The agenda cache loading a month with 5,000 entries from calserver: the
// time of one load (attendance select, growing batches, merge into the
// cache) and the memory the cached month takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/bench_session.h"

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AutoList.h"

namespace {

// Minutes become a day number counted from 1: a month start of 2880 would give 2880 / 1440 + 1 =
// day 3.
constexpr uint16_t kFirstDay = kMonthStart / 1440 + 1;
constexpr uint16_t kLastDay = kFirstDay + 30;

// Picks the VmRSS line out of the process status; atol skips the padding and stops at the unit.
// Gives 0 if the line isn't found.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  return 0;
}

void BM_LoadMonthOf5000Entries(benchmark::State& state) {
  BenchSession s;
  if (!s.OpenMonth("/tmp/qvbdXXXXXX")) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_SharedData* cache = s.db->GetSharedData();
  // Read after sign-on, so the session's own memory stays out of cache_kb.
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
    // Runs with the clock stopped, so its cost is not counted as load time. It also follows the
    // last load, so the counters below are read after it.
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  long after = ResidentKb();
  state.counters["entries"] = loaded;
  state.counters["cached"] = cache->GetEventCount();
  state.counters["rss_kb"] = after;
  state.counters["cache_kb"] = after - before;
  state.counters["last_batch"] = cache->GetLastBatchSize();
  // Five passes of 5,000 entries count as 25,000 items.
  state.SetItemsProcessed(state.iterations() * loaded);
}
BENCHMARK(BM_LoadMonthOf5000Entries)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
