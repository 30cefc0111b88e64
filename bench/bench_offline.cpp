// The download of Maren's month of 5,000 entries into the local store.
// Floor, in the same run: the agenda cache's load of that month plus the
// bare transfer-session writes of the same records into new store files.
// The counters give each download's time against the floor, the second,
// unchanged download's time against the first, and the longest single
// call of the work procedure after the retrieval (with and without the
// install of the last step, which copies the files); each download's
// Start and steps as their own counters show where its time goes.
//
// Names: Download/agenda_5000/<ours|sqlite|floor>, the first download with
// its peer and floor; Download/second_unchanged/ours.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/bench_store.h"

#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_List.h"
#include "lib/api/velapi_lists.h"
#include "offline/core/KDR_Download.h"
#include "offline/core/KDR_OfflinePrefsDlog.h"

namespace {

constexpr uint16_t kFirstDay = static_cast<uint16_t>(kMonthStart / 1440 + 1);
constexpr uint16_t kLastDay = kFirstDay + 30;

// Maren's records of the month as the server answers them: the events,
// instances and attendances the benchmarks write again.
struct MonthRecords {
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  KDR_AutoList h1{events}, h2{instances}, h3{attendances};
  explicit MonthRecords(KDR_Database* db) {
    BK_LIST items = nullptr;
    ItemListCreate(&items);
    KDR_List itemList(items);
    VELAPI_Item me = {};
    me.ItemKey = kMaren;
    BK_ListAddLast(items, &kMaren, &me);
    KDR_AutoSet set(db);
    uint32_t count = 0, end = 0;
    db->AttendSelect(items, 0, 0, 0, 44940, 24674700, set, count);
    db->AttendEnumRaw(set.Get(), true, count, &events, &instances, &attendances, end);
  }
};

double g_floor = 0;
double g_first = 0;

// The cache's load of the month, then the same records written bare into
// new store files through the transfer session.
void BM_FloorLoadAndBareWrites(benchmark::State& state) {
  EntryStore m;
  if (!m.OpenMonth()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  MonthRecords records(m.db);
  BK_LIST events = records.events, instances = records.instances,
          attendances = records.attendances;
  KDR_SharedData* cache = m.db->GetSharedData();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = BenchClock::now();
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    if (cache->GetEventsOfItem(kMaren, kFirstDay, kLastDay, &out, 0) != 0) {
      state.SkipWithError("load failed");
      break;
    }
    try {
      m.db->TransferStoreCreate(m.db->GetItemRecord(), true, true);
      VELAPI_Event e;
      for (uint32_t c = BK_ListGetFirst(events, nullptr, &e); c == 0;
           c = BK_ListGetNext(events, nullptr, &e))
        m.db->TransferStoreEventAdd(e);
      VELAPI_EventInstance i;
      for (uint32_t c = BK_ListGetFirst(instances, nullptr, &i); c == 0;
           c = BK_ListGetNext(instances, nullptr, &i))
        m.db->TransferStoreInstanceAdd(i, 0);
      VELAPI_EventAttendance a;
      for (uint32_t c = BK_ListGetFirst(attendances, nullptr, &a); c == 0;
           c = BK_ListGetNext(attendances, nullptr, &a))
        m.db->TransferStoreAttendAdd(a);
      m.db->TransferStoreStampValid();
      m.db->TransferStoreDisconnect();
    } catch (int) {
      state.SkipWithError("the transfer session failed");
      break;
    }
    seconds += Seconds(t0);
    state.PauseTiming();
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  g_floor = state.iterations() != 0 ? seconds / state.iterations() : 0;
  uint32_t n = 0;
  BK_ListGetElemNum(events, &n);
  state.counters["events"] = n;
}
BENCHMARK(BM_FloorLoadAndBareWrites)->Name("Download/agenda_5000/floor")->Unit(benchmark::kMillisecond)->Iterations(3);

double g_sqlite = 0;

// The peer of a download into a new store: the cache's load of the month,
// as the floor has it, and the same records inserted into a new SQLite
// database in one transaction (the records as blobs, keyed by their ids).
void BM_SqliteLoadAndInserts(benchmark::State& state) {
  EntryStore m;
  if (!m.OpenMonth()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  MonthRecords records(m.db);
  BK_LIST events = records.events, instances = records.instances,
          attendances = records.attendances;
  KDR_SharedData* cache = m.db->GetSharedData();
  const std::string path = m.offline + "peer.sqlite";
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
    auto t0 = BenchClock::now();
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    if (cache->GetEventsOfItem(kMaren, kFirstDay, kLastDay, &out, 0) != 0) {
      state.SkipWithError("load failed");
      break;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "CREATE TABLE events(number INT, node INT, record BLOB,"
                           " PRIMARY KEY(number, node));"
                           "CREATE TABLE instances(number INT, node INT, instance INT, record BLOB,"
                           " PRIMARY KEY(number, node, instance));"
                           "CREATE TABLE attendances(number INT, node INT, instance INT,"
                           " attendee INT, record BLOB, PRIMARY KEY(number, node, instance,"
                           " attendee));"
                           "BEGIN",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    auto prepare = [&](const char* sql) {
      sqlite3_stmt* st = nullptr;
      if (!ok || sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) ok = false;
      return st;
    };
    sqlite3_stmt* se = prepare("INSERT INTO events VALUES(?,?,?)");
    sqlite3_stmt* si = prepare("INSERT INTO instances VALUES(?,?,?,?)");
    sqlite3_stmt* sa = prepare("INSERT INTO attendances VALUES(?,?,?,?,?)");
    auto step = [&](sqlite3_stmt* st) {
      if (ok && sqlite3_step(st) != SQLITE_DONE) ok = false;
      sqlite3_reset(st);
    };
    VELAPI_Event e;
    for (uint32_t c = BK_ListGetFirst(events, nullptr, &e); ok && c == 0;
         c = BK_ListGetNext(events, nullptr, &e)) {
      sqlite3_bind_int64(se, 1, e.xEventId.number);
      sqlite3_bind_int(se, 2, e.xEventId.node);
      sqlite3_bind_blob(se, 3, &e, sizeof e, SQLITE_STATIC);
      step(se);
    }
    VELAPI_EventInstance i;
    for (uint32_t c = BK_ListGetFirst(instances, nullptr, &i); ok && c == 0;
         c = BK_ListGetNext(instances, nullptr, &i)) {
      sqlite3_bind_int64(si, 1, i.xInstanceId.xEventId.number);
      sqlite3_bind_int(si, 2, i.xInstanceId.xEventId.node);
      sqlite3_bind_int(si, 3, i.xInstanceId.instance);
      sqlite3_bind_blob(si, 4, &i, sizeof i, SQLITE_STATIC);
      step(si);
    }
    VELAPI_EventAttendance a;
    for (uint32_t c = BK_ListGetFirst(attendances, nullptr, &a); ok && c == 0;
         c = BK_ListGetNext(attendances, nullptr, &a)) {
      const VELAPI_xEvInstAttId& id = a.xEvInstAttId;
      sqlite3_bind_int64(sa, 1, id.xInstanceId.xEventId.number);
      sqlite3_bind_int(sa, 2, id.xInstanceId.xEventId.node);
      sqlite3_bind_int(sa, 3, id.xInstanceId.instance);
      sqlite3_bind_int64(sa, 4, id.xItemId.number | (int64_t{id.xItemId.node} << 16));
      sqlite3_bind_blob(sa, 5, &a, sizeof a, SQLITE_STATIC);
      step(sa);
    }
    for (sqlite3_stmt* st : {se, si, sa}) sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    seconds += Seconds(t0);
    if (!ok) {
      state.SkipWithError("the SQLite inserts failed");
      break;
    }
    state.PauseTiming();
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  g_sqlite = state.iterations() != 0 ? seconds / state.iterations() : 0;
}
BENCHMARK(BM_SqliteLoadAndInserts)->Name("Download/agenda_5000/sqlite")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DownloadIntoANewStore(benchmark::State& state) {
  EntryStore m;
  if (!m.OpenMonth()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  double seconds = 0, longest = 0, longestBeforeInstall = 0;
  double steps[11] = {};  // Start, then steps 1 to 10
  for (auto _ : state) {
    state.PauseTiming();
    m.RemoveStore();
    state.ResumeTiming();
    double l = 0, lb = 0;
    double t = RunDownload(m.db, l, lb, steps);
    if (t < 0) {
      state.SkipWithError("the download failed");
      break;
    }
    seconds += t;
    longest = std::max(longest, l);
    longestBeforeInstall = std::max(longestBeforeInstall, lb);
  }
  g_first = state.iterations() != 0 ? seconds / state.iterations() : 0;
  state.counters["vs_floor"] = g_floor > 0 ? g_first / g_floor : 0;
  StepCounters(state, steps);
  state.counters["vs_sqlite"] = g_sqlite > 0 ? g_first / g_sqlite : 0;
  state.counters["longest_call_ms"] = longest * 1000;
  state.counters["longest_call_before_install_ms"] = longestBeforeInstall * 1000;
}
BENCHMARK(BM_DownloadIntoANewStore)->Name("Download/agenda_5000/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SecondUnchangedDownload(benchmark::State& state) {
  EntryStore m;
  if (!m.OpenMonth()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  double l = 0, lb = 0;
  if (RunDownload(m.db, l, lb) < 0) {
    state.SkipWithError("the first download failed");
    return;
  }
  double seconds = 0, longest = 0;
  double steps[11] = {};  // Start, then steps 1 to 10
  for (auto _ : state) {
    double t = RunDownload(m.db, l, lb, steps);
    if (t < 0) {
      state.SkipWithError("the download failed");
      break;
    }
    seconds += t;
    longest = std::max(longest, l);
  }
  double mean = state.iterations() != 0 ? seconds / state.iterations() : 0;
  state.counters["vs_first"] = g_first > 0 ? mean / g_first : 0;
  StepCounters(state, steps);
  state.counters["longest_call_ms"] = longest * 1000;
}
BENCHMARK(BM_SecondUnchangedDownload)->Name("Download/second_unchanged/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
