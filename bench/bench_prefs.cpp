// Name, date and time formatting as the agenda views call it for every
// entry they draw: the per-call cost of FormatTimeRange and FormatShortDate,
// and of GetItemDisplayName answered from the display-name cache and on a
// miss (the record read through the agenda cache and the name expanded),
// against calserver's sample data. Then the two long loads of the
// preference dialogs, each beside its floor in the same run: Manage
// Holidays over 3,000 holidays (the load, then a click on the title
// heading) against the bare selection and enumeration of the same events,
// and the time-zone page's Load Regions over 400 zones against the
// profile reads of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"

#include "data/KDR_Database.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "controls/core/KDR_TPopupMenu.h"
#include "data/KDR_AutoSet.h"
#include "foundation/KDR_ProfileBase.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_GPPages.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_HolidaysDialog.h"
#include "tests/prefs/zone_page.h"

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

// --- Manage Holidays and Load Regions ------------------------------------------------

constexpr int kHolidays = 3000;
constexpr int kZones = 400;
const char kZoneFile[] = "/users/velden/misc/timezone.ini";

// The sample with 3,000 holidays on node 1's holiday agenda (one a day
// from 1 January 2020) and 400 further zones in the zone file, each with
// a name, three countries and two more regions.
std::string WriteHolidaysAndZones(const std::string& dir) {
  std::string path = dir + "/holidays.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  const uint32_t first = 10592u * 1440u - 60u;  // 1 January 2020, local midnight
  for (int i = 0; i < kHolidays; ++i) {
    const uint32_t number = 200000 + i;
    out << "event\tid=" << number << ":1\towner=6:1\tclass=2\tlevel=3\tpriority=2\ttitle=Holiday "
        << (i * 7919) % kHolidays << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << first + 1440u * i
        << "\tduration=1\tlocation=\n";
  }
  for (int z = 0; z < kZones; ++z) {
    const std::string section = "ZONE" + std::to_string(1000 + z);
    auto key = [&](const char* k, const std::string& v) {
      out << "profile\tfile=" << kZoneFile << "\tsection=" << section << "\tkey=" << k
          << "\tvalue=" << v << "\n";
    };
    key("name", "Zone " + std::to_string(z));
    key("country", "Land " + std::to_string(z) + "a, Land " + std::to_string(z) + "b, Land " +
                       std::to_string(z) + "c");
    key("other1", "Isle " + std::to_string(z) + ", Coast " + std::to_string(z));
    key("index", std::to_string(100 + z));
  }
  return path;
}

struct HolidaySession : BenchSession {
  bool ok = false;
  HolidaySession() {
    std::string dir = "/tmp/qvbenchholXXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) return;
    dataDir = dir;
    ok = SignOn({"--sample", WriteHolidaysAndZones(dataDir)},
                [](BenchDatabase* db) { KDR_GenPrefsDlog::LoadGenPrefs(db); });
  }
};

// The shared session, or null with the benchmark skipped.
HolidaySession* Ready(benchmark::State& state) {
  static HolidaySession session;
  if (session.ok) return &session;
  state.SkipWithError("calserver could not be started or signed on to");
  return nullptr;
}

// The list box without a window: rows kept in the order of the sort
// column's text, compared without case, placed by binary search; the
// order is a vector of pointers, so an insertion moves pointers only.
class SortedHolidayList : public KDR_HolidayList {
 public:
  struct Row {
    std::string date, title;
    VELAPI_EventInstance instance;
    bool selected;
  };
  uint16_t AddRow(const KDR_String& date, const KDR_String& title,
                  const VELAPI_EventInstance& instance) override {
    std::unique_ptr<Row> row(new Row{date.GetBuffer(), title.GetBuffer(), instance, false});
    auto key = [this](const Row& r) -> const std::string& { return column == 0 ? r.date : r.title; };
    auto at = std::upper_bound(rows.begin(), rows.end(), row,
                               [&](const std::unique_ptr<Row>& a, const std::unique_ptr<Row>& b) {
                                 return KDR_String::CompareNoCase(key(*a).c_str(),
                                                                  key(*b).c_str()) < 0;
                               });
    const auto index = at - rows.begin();
    rows.insert(at, std::move(row));
    return static_cast<uint16_t>(index);
  }
  // The selected rows are known, as a list box knows its selection, so
  // clearing it does not walk every row.
  void SelectAll(bool select) override {
    for (Row* r : selected) r->selected = false;
    selected.clear();
    if (select)
      for (auto& r : rows) SetRowSelected(static_cast<uint16_t>(&r - rows.data()), true);
  }
  void SetRowSelected(uint16_t row, bool select) override {
    Row* r = rows[row].get();
    if (r->selected == select) return;
    r->selected = select;
    if (select)
      selected.push_back(r);
    else
      selected.erase(std::remove(selected.begin(), selected.end(), r), selected.end());
  }
  void Freeze() override {}
  void Thaw() override {}
  std::vector<uint16_t> GetSelectedRows() override { return {}; }
  bool GetRowItem(uint16_t row, VELAPI_EventInstance& instance) override {
    if (row >= rows.size()) return false;
    instance = rows[row]->instance;
    return true;
  }
  void DeleteRow(uint16_t row) override {
    SetRowSelected(row, false);
    rows.erase(rows.begin() + row);
  }
  void DeleteAllRows() override {
    selected.clear();
    rows.clear();
  }
  std::vector<std::unique_ptr<Row>> rows;
  std::vector<Row*> selected;
  int column = 0;
};

class BenchHolidays : public KDR_HolidaysDialog {
 public:
  using KDR_HolidaysDialog::KDR_HolidaysDialog;
  void ReportInputError(uint32_t) override {}
  void ClearTitle() override {}
  KDR_HolidayList* GetListBox() override { return &list; }
  void GetTitle(KDR_String& title) override { title = ""; }
  uint32_t GetDate() override { return 0; }
  bool AskYesNo(const KDR_String&) override { return false; }
  SortedHolidayList list;
};

// The dialog's load of the node's holidays into the list, then a click on
// the title heading (every row again, by title).
void BM_HolidaysLoadAndHeadingClick(benchmark::State& state) {
  HolidaySession* ready = Ready(state);
  if (ready == nullptr) return;
  HolidaySession& s = *ready;
  size_t rows = 0;
  for (auto _ : state) {
    BenchHolidays dialog(s.db.get());
    dialog.LoadHolidays();
    dialog.list.column = 1;
    dialog.list.DeleteAllRows();
    dialog.AddAllRows();
    rows = dialog.list.rows.size();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  if (rows != static_cast<size_t>(kHolidays)) state.SkipWithError("not every holiday was listed");
}
BENCHMARK(BM_HolidaysLoadAndHeadingClick)->Unit(benchmark::kMillisecond);

// The click alone over a loaded dialog.
void BM_HolidaysHeadingClick(benchmark::State& state) {
  HolidaySession* ready = Ready(state);
  if (ready == nullptr) return;
  HolidaySession& s = *ready;
  BenchHolidays dialog(s.db.get());
  dialog.LoadHolidays();
  for (auto _ : state) {
    dialog.list.column = 1 - dialog.list.column;
    dialog.list.DeleteAllRows();
    dialog.AddAllRows();
    benchmark::DoNotOptimize(dialog.list.rows.data());
  }
}
BENCHMARK(BM_HolidaysHeadingClick)->Unit(benchmark::kMillisecond);

// The floor: the same owner selection and enumeration in batches of 300,
// each returned list walked to its end, nothing kept.
void BM_HolidaysFloor(benchmark::State& state) {
  HolidaySession* ready = Ready(state);
  if (ready == nullptr) return;
  HolidaySession& s = *ready;
  const VELAPI_xItemId owner = {6, 1};
  uint32_t walked = 0;
  for (auto _ : state) {
    KDR_AutoSet set(s.db.get());
    uint32_t count = 0;
    s.db->EventSelectForOwner(2, 0, owner, set, count);
    BK_LIST events = nullptr, instances = nullptr;
    uint32_t end = 0;
    s.db->EventEnum(set.Get(), true, 300, &events, &instances, nullptr, end);
    while (end == 0) s.db->EventEnum(set.Get(), false, 300, &events, &instances, nullptr, end);
    walked = 0;
    VELAPI_xEvendId eventId;
    VELAPI_Event event;
    for (uint32_t c = BK_ListGetFirst(events, &eventId, &event); c == 0;
         c = BK_ListGetNext(events, &eventId, &event))
      ++walked;
    VELAPI_xInstanceId instanceId;
    VELAPI_EventInstance instance;
    for (uint32_t c = BK_ListGetFirst(instances, &instanceId, &instance); c == 0;
         c = BK_ListGetNext(instances, &instanceId, &instance))
      ++walked;
    BK_ListDestroy(&events);
    BK_ListDestroy(&instances);
  }
  state.counters["records"] = walked;
}
BENCHMARK(BM_HolidaysFloor)->Unit(benchmark::kMillisecond);

// The region list sorted as the page's list box sorts: by text, without
// case.
class RegionRows : public RecordingRegions {
 public:
  void AddRow(const KDR_String& text, uint32_t zone) override {
    std::pair<std::string, uint32_t> row(text.GetBuffer(), zone);
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row,
                                 [](const auto& a, const auto& b) {
                                   return KDR_String::CompareNoCase(a.first.c_str(),
                                                                    b.first.c_str()) < 0;
                                 }),
                row);
  }
};

using BenchZonePage = PlainZonePage<RegionRows>;

// Load Regions over the zone file's 404 zones: every zone's four keys read
// and split into sorted rows.
void BM_LoadRegions(benchmark::State& state) {
  HolidaySession* ready = Ready(state);
  if (ready == nullptr) return;
  HolidaySession& s = *ready;
  BenchZonePage page;
  page.FillZoneCombo();
  for (auto _ : state) {
    page.regions.DeleteAllRows();
    page.LoadRegions();
    benchmark::DoNotOptimize(page.regions.rows.data());
  }
  state.counters["zones"] = page.combo.GetItemCount();
  state.counters["rows"] = static_cast<double>(page.regions.rows.size());
}
BENCHMARK(BM_LoadRegions)->Unit(benchmark::kMillisecond);

// The floor: the same four reads of every zone's section, nothing split.
void BM_LoadRegionsFloor(benchmark::State& state) {
  HolidaySession* ready = Ready(state);
  if (ready == nullptr) return;
  HolidaySession& s = *ready;
  BenchZonePage page;
  page.FillZoneCombo();
  KDR_ProfileBase* profile = s.db->GetTimeZoneProfile();
  const uint16_t count = page.combo.GetItemCount();
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (uint16_t i = 0; i < count; ++i) {
      KDR_String zone;
      page.combo.GetItemText(i, zone);
      profile->SetSection(zone.GetBuffer());
      for (const char* key : {"country", "other1", "other2", "other3"}) {
        KDR_String text;
        profile->GetString(key, text, "");
        bytes += text.GetLength();
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadRegionsFloor)->Unit(benchmark::kMillisecond);

}  // namespace
