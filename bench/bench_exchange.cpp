// The agenda export and the vCalendar import, against calserver on
// loopback. Ratios are read from one run:
// - Export/<n>/<kind>/<source>: Maren's n occurrences (100 a day) to comma
//   text (kind 0) and to vCalendar (kind 1), the agenda cache emptied before
//   each round; kind 2 is the floor, the same occurrences loaded into the
//   cache. Source 0 reads from calserver, source 1 from the local store the
//   session downloaded them into and then worked off-line on.
//   per_occurrence at 60,000 against 10,000, and comma against the floor.
// - ReadAndSelect/10000 against BareParse/10000: the import's read with its
//   kinds and range against the reader's parse of the same text.
// - PreviewStep/<n>: one Next of the import preview among n entries.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_store.h"
#include "data/KDR_SharedData.h"
#include "exchange/CExportVCalendar.h"
#include "exchange/KDR_ExportDelimited.h"
#include "exchange/KDR_ImportVCalendar.h"
#include "exchange/KDR_vCalImportDlg.h"
#include "foundation/KDR_Stream.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr int kPerDay = 100;
constexpr uint32_t kFirst = kSampleWeek - 700 * 1440;

void LoadGenPrefs(BenchDatabase* db) { KDR_GenPrefsDlog::LoadGenPrefs(db); }

BenchSession* Session(int count) {
  static std::map<int, std::unique_ptr<BenchSession>> sessions;
  std::unique_ptr<BenchSession>& s = sessions[count];
  if (s == nullptr) {
    s.reset(new BenchSession);
    if (!s->OpenEntries("/tmp/qvbenchxXXXXXX", count, count / kPerDay, kFirst,
                        LoadGenPrefs))
      s.reset();
  }
  return s.get();
}


// The same entries downloaded into the local store, the session then
// switched off-line onto it.
KDR_Database* StoreSession(int count) {
  static std::map<int, std::unique_ptr<EntryStore>> stores;
  std::unique_ptr<EntryStore>& s = stores[count];
  if (s == nullptr) {
    s.reset(new EntryStore);
    double longest = 0, beforeInstall = 0;
    bool ok = s->Open(count, count / kPerDay, kFirst, LoadGenPrefs) &&
              RunDownload(s->db, longest, beforeInstall) >= 0;
    try {
      if (ok) s->db->SwitchOnlineOffline(true);
      ok = ok && s->db->IsOffline();
      if (ok) LoadGenPrefs(s->db);
    } catch (int) {
      ok = false;
    }
    if (!ok) s.reset();
  }
  return s != nullptr ? s->db : nullptr;
}

// A writer whose file dialog answers one path.
template <class Base>
class ToFile : public Base {
 public:
  ToFile(KDR_Database* db, const std::string& path) : Base(db), m_path(path) {}

 protected:
  bool AskFileName(const KDR_String&, const KDR_String&, KDR_String& path) override {
    path = m_path.c_str();
    return true;
  }
  int ShowMessage(int, uint16_t, const char*) override { return 0; }

 private:
  std::string m_path;
};

void Export(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const bool fromStore = state.range(2) != 0;
  BenchSession* s = Session(count);
  KDR_Database* db = fromStore ? StoreSession(count) : s != nullptr ? s->db.get() : nullptr;
  if (db == nullptr) {
    state.SkipWithError(fromStore ? "the local store could not be made"
                                  : "calserver did not start");
    return;
  }
  const uint32_t start = KDR_DateAndTime::LocalToUtc(kFirst);
  const uint32_t end = KDR_DateAndTime::LocalToUtc(kFirst + (count / kPerDay) * 1440 - 1);
  KDR_ItemSet agendas;
  agendas.Add(kMaren);
  const std::string path = (s != nullptr ? s->dataDir : std::string("/tmp")) + "/export.out";
  for (auto _ : state) {
    state.PauseTiming();
    db->GetSharedData()->ReloadAll();
    state.ResumeTiming();
    if (kind == 2) {
      BK_LIST loaded = nullptr;
      db->GetSharedData()->GetEventsOfItem(kMaren, kFirst / 1440 + 1,
                                           kFirst / 1440 + count / kPerDay, &loaded, 0);
      if (loaded != nullptr) BK_ListDestroy(&loaded);
    } else if (kind == 0) {
      ToFile<KDR_ExportDelComma> writer(db, path);
      writer.Export(start, end, agendas, true, false);
    } else {
      ToFile<CExportVCalendar> writer(db, path);
      writer.Export(start, end, agendas, true, false);
    }
  }
  struct stat st;
  state.counters["bytes"] = stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
  state.counters["per_occurrence"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Export)
    ->ArgsProduct({{10000, 60000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// n events of an hour, one a day from the sample week on, with UTC times.
std::string Events(int n) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  char item[256];
  for (int i = 0; i < n; ++i) {
    int day = i % 28 + 1, month = (i / 28) % 12 + 1, year = 2027 + i / (28 * 12);
    std::snprintf(item, sizeof item,
                  "BEGIN:VEVENT\r\nDTSTART:%04d%02d%02dT090000Z\r\nDTEND:%04d%02d%02dT100000Z\r\n"
                  "SUMMARY:Entry %d\r\nEND:VEVENT\r\n",
                  year, month, day, year, month, day, i);
    text += item;
  }
  return text + "END:VCALENDAR\r\n";
}

uint32_t NextByte(void* stream, uint8_t* byte) {
  return static_cast<KDR_InStream*>(stream)->Read(byte, 1) == 1 ? 0u : 0x1760Bu;
}

// The import's read with a range of half the entries; Confirm takes all.
class Reader : public KDR_ImportVCalendar {
 public:
  using KDR_ImportVCalendar::KDR_ImportVCalendar;
  bool Confirm() override { return true; }
};

void ReadAndSelect(benchmark::State& state) {
  const std::string text = Events(static_cast<int>(state.range(0)));
  KDR_ItemMap users;
  users.Add(kMaren, VELAPI_Item{});
  uint32_t start = 0, end = 0;
  const char first[] = "20270101T000000Z", last[] = "20290101T000000Z";
  vCal_ConvertDateStrToMinute(first, &start, nullptr, nullptr);
  vCal_ConvertDateStrToMinute(last, &end, nullptr, nullptr);
  for (auto _ : state) {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    Reader reader(nullptr, in, users, true, true, start, end);
    reader.Open();
    benchmark::DoNotOptimize(reader.Read());
    benchmark::DoNotOptimize(reader.CountSelectedEvents());
    reader.Close();
  }
}
BENCHMARK(ReadAndSelect)->Arg(10000)->Unit(benchmark::kMillisecond);

void BareParse(benchmark::State& state) {
  const std::string text = Events(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
    ParseTreeHandle* tree = nullptr;
    char* errors = nullptr;
    char* warnings = nullptr;
    uint32_t found = 0;
    char version[VCAL_VERSION_SIZE] = {0};
    vCal_ParseTreeFromStreamGet(&tree, &in, NextByte, &errors, &warnings, nullptr, nullptr,
                                &found, version);
    std::free(errors);
    std::free(warnings);
    if (tree != nullptr) DestroyParseTree(&tree);
  }
}
BENCHMARK(BareParse)->Arg(10000)->Unit(benchmark::kMillisecond);

class Preview : public KDR_vCalImportDlg {
 public:
  const char* GetLineSeparator() override { return "\n"; }
  void ShowEntry() override {}
  void Finish() override {}
  void ShowInfo(const KDR_String&, const KDR_String&) override {}
};

void PreviewStep(benchmark::State& state) {
  BenchSession* s = Session(10000);  // the zones of a session for the local times shown
  if (s == nullptr) {
    state.SkipWithError("calserver did not start");
    return;
  }
  const std::string text = Events(static_cast<int>(state.range(0)));
  KDR_ItemMap users;
  users.Add(kMaren, VELAPI_Item{});
  KDR_InStrStream in(text.data(), static_cast<uint32_t>(text.size()), KDR_BYTEORDER_HOST, 0);
  Reader reader(s->db.get(), in, users, true, true, 44940, 24674700);
  reader.Open();
  reader.Read();
  Preview preview;
  preview.Init(&reader);
  for (auto _ : state) preview.ShowNext();
  reader.Close();
}
BENCHMARK(PreviewStep)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
