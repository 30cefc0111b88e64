// The scheduling aids over calserver, each beside the bare data-layer
// reads of the same agendas in the same run:
//   - suggested times over a year with no free span (one read per day),
//     beside the year's day-by-day range reads;
//   - the sweep of a day of 200 overlapping meetings, beside that day's
//     read;
//   - the conflict check of 60 dates for 10 attendees, beside the 600
//     range reads;
//   - a repeating-date expansion at maxrecur 1,000 with 300 holidays of
//     the node, beside the holiday reads.
// Target: the logic's own share (its time less the floor's) under a fifth
// of its total, that is within 1.25 times the bare reads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_lists.h"
#include "lists/KDR_TListBox.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_SchedPrefsDlog.h"
#include "scheduling/core/KDR_CheckConflictsDlog.h"
#include "scheduling/core/KDR_RepeatingDateDialog.h"
#include "scheduling/core/KDR_SuggestTimeDlog.h"

namespace {

// Times here are in minutes, 1440 to a day. The year begins 7 days after kSampleWeek, the crowded
// day lies 7 days before it and the 60 dates run from 200 to 141 days before it, so the three sets
// of meetings never share a day.
constexpr uint32_t kYearStart = kSampleWeek + 7 * 1440;  // Monday 21 December 2026
constexpr int kYearDays = 365;
constexpr int kCrowd = 200;
constexpr int kDates = 60;
constexpr int kHolidays = 300;
constexpr int kPeople = 10;

// A list box without a widget.
template <class T>
class Rows : public KDR_TListBox<T> {
 public:
  Rows() : KDR_TListBox<T>(false) {}
  // The rows are emptied here because rows_ and the overrides of this class are already gone by
  // the time the base destructor runs.
  ~Rows() override { this->DeleteAll(); }
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows_.size()); }
  void DoGetRowString(uint16_t r, KDR_String& t) override { t = rows_[r].text.c_str(); }
  void DoGetRowData(uint16_t r, void*& d) override { d = rows_[r].data; }
  void DoSetRowString(uint16_t r, const KDR_String& t) override { rows_[r].text = t.GetBuffer(); }
  void DoSetRowData(uint16_t r, void* d) override { rows_[r].data = d; }
  bool DoIsRowSelected(uint16_t r) override { return selected_ == r; }
  void DoSetRowSelected(bool on, uint16_t r) override { selected_ = on ? r : -1; }
  void SelectRow(uint16_t r) override { selected_ = r; }
  // The row r may run from 0 to the row count; at the count itself the new row is appended.
  void InsertRow(uint16_t r, const KDR_String& t, void* d) override {
    rows_.insert(rows_.begin() + r, Row{t.GetBuffer(), d});
  }
  uint16_t RemoveRow(uint16_t r) override {
    rows_.erase(rows_.begin() + r);
    return GetRowCount();
  }
  // Goes through the DeleteRow of the base instead of clearing rows_, so that the base handles
  // each row as usual. Taking the last row first means no other row has to move.
  void DeleteAll() override {
    while (!rows_.empty()) this->DeleteRow(static_cast<uint16_t>(rows_.size() - 1));
  }

 private:
  struct Row {
    std::string text;
    // Rows only stores and hands back this pointer; nothing in this class frees it.
    void* data;
  };
  std::vector<Row> rows_;
  // At most one row is selected, and -1 means none. As an int it can never equal a uint16_t row
  // number.
  int selected_ = -1;
};

// Runs the dialog's logic with no window: the hooks that would touch controls do nothing, and the
// suggestions land in list, where the benchmark can count them.
class Suggest : public KDR_SuggestTimeDlog {
 public:
  using KDR_SuggestTimeDlog::KDR_SuggestTimeDlog;
  Rows<unsigned int> list;
  // Sets the range directly in the members, since ReadControls is empty here and would not bring
  // it in.
  void Settings(uint32_t first, uint32_t last) {
    m_firstDate = first;
    m_lastDate = last;
  }

 protected:
  void FocusStartTime() override {}
  void ShowNotice(int) override {}
  void ReadControls() override {}
  void UpdateControls() override {}
  KDR_TListBox<unsigned int>& GetSuggestionList() override { return list; }
};

// The conflict dialog without a window. Its dates and details go to rows in memory, and both
// reports are silenced so that no run stops for a message.
class Check : public KDR_CheckConflictsDlog {
 public:
  using KDR_CheckConflictsDlog::KDR_CheckConflictsDlog;
  Rows<VELAPI_xInstanceId> dates;
  Rows<unsigned int> details;

 protected:
  void ReportResult(int) override {}
  KDR_TListBox<VELAPI_xInstanceId>& GetInstanceList() override { return dates; }
  KDR_TListBox<unsigned int>& GetDetailList() override { return details; }
  void ShowNoConflicts() override {}
};

class Repeat : public KDR_RepeatingDateDialog {
 public:
  using KDR_RepeatingDateDialog::KDR_RepeatingDateDialog;
  Rows<unsigned int> days, positions;

 protected:
  // Gives every message the same answer at once, so an expansion never waits for a user.
  int ShowMessage(int) override { return 1; }
  void ReadControls() override {}
  void UpdateControls() override {}
  void ShowPage(uint16_t) override {}
  void SetFirstDayOfWeek(uint16_t) override {}
  int GetFrequencyIndex() override { return 0; }
  void SetWeekday(uint16_t) override {}
  // Returns false and leaves the second argument as it was, so a caller can use that value only
  // after a true result.
  bool GetWeekdayButton(uint16_t, uint16_t&) override { return false; }
  KDR_TListBox<unsigned int>& GetDatesList() override { return days; }
  KDR_TListBox<unsigned int>& GetWeekdaysList() override { return positions; }
};

// Writes one event as tab-separated records: the event, its single instance, then one attendance
// for each person. With no people, as for the holidays, only the first two are written. Text goes
// out unescaped, so a title must hold no tab or line break.
void Line(std::ofstream& out, uint32_t number, const char* owner, int cls, const char* title,
          uint32_t start, uint32_t duration, const std::vector<std::string>& people) {
  out << "event\tid=" << number << ":1\towner=" << owner << "\tclass=" << cls
      << "\tlevel=3\tpriority=2\ttitle=" << title << "\n";
  out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
      << "\tduration=" << duration << "\tlocation=\n";
  for (const std::string& p : people)
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=" << p << "\tstart="
        << start << "\tduration=" << duration
        << "\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
}

// The scene (starts in UTC minutes): Maren busy all day every day of a
// year from kYearStart; a day of 200 overlapping meetings; ten people (the
// sample's and five more) each with a meeting on each of 60 dates; 300
// holidays of item 6.
struct Scene {
  BenchSession session;
  std::vector<VELAPI_xItemId> people;
  // Stays false when the temporary directory cannot be made or the sign-on fails.
  bool ok = false;
};

// Builds the scene on the first call and keeps it for the rest of the process, so all benchmarks
// share one session and one data file. A failure is remembered too: later calls return null
// without another attempt, and each benchmark then skips itself.
Scene* TheScene() {
  static Scene* scene = [] {
    Scene* s = new Scene;
    // Must be a writable array, as mkdtemp replaces the X characters in place with the name it
    // picked.
    char dir[] = "/tmp/qvbenchschedXXXXXX";
    if (mkdtemp(dir) == nullptr) return s;
    s->session.dataDir = dir;
    const std::string path = s->session.dataDir + "/sched.data";
    std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::ofstream out(path);
    out << sample.rdbuf();
    std::vector<std::string> ids = {"300:1", "301:1", "302:1", "310:1", "311:1"};
    for (int i = 0; i < kPeople - 5; ++i) {
      const std::string id = std::to_string(400 + i) + ":1";
      out << "item\tid=" << id << "\tclass=2\tsurname=Bench" << i
          << "\tgiven=Person\tzone=MET-1METDST\tzone_index=1\n";
      ids.push_back(id);
    }
    out << "item\tid=6:1\tclass=2\tsurname=Holidays\tgiven=\tzone=MET-1METDST\tzone_index=1\n";
    // One counter runs through all four loops, which keeps the event numbers distinct: 365 + 200 +
    // 600 + 300 = 1465 events, numbered 200000 to 201464.
    uint32_t number = 200000;
    // The 60 minutes taken off turn local midnight in winter into UTC. Each event lasts 1440
    // minutes and ends exactly where the next starts, so the chain leaves no gap.
    for (int d = 0; d < kYearDays; ++d)
      Line(out, number++, "300:1", 0, "Busy", kYearStart + d * 1440u - 60, 1440, {"300:1"});
    const uint32_t crowdDay = kSampleWeek - 7 * 1440;
    // Starts are one minute apart and each meeting lasts 120, so up to 120 run at once: at minute
    // 539 those with i from 0 to 119 are all under way. The last one ends at minute 420 + 199 +
    // 120 = 739.
    for (int i = 0; i < kCrowd; ++i)
      Line(out, number++, "301:1", 0, "Crowd", crowdDay + 420 + i, 120, {"301:1"});
    const uint32_t datesStart = kSampleWeek - 200 * 1440;
    // Each person gets an event of their own at 10:00 UTC on each date, 60 * 10 = 600 in all,
    // rather than one shared meeting.
    for (int d = 0; d < kDates; ++d)
      for (const std::string& p : ids)
        Line(out, number++, p.c_str(), 0, "Meeting", datesStart + d * 1440u + 600, 60, {p});
    // One holiday every third day, the last on day 299 * 3 = 897, with no length and no attendees.
    for (int h = 0; h < kHolidays; ++h)
      Line(out, number++, "6:1", 2, "Holiday", kYearStart + h * 1440u * 3, 0, {});
    // Puts the buffered tail on disk before the path is handed to SignOn; out itself lives on
    // until the end of the lambda.
    out.close();
    for (const std::string& p : ids) {
      // std::stoi stops at the colon, so "300:1" gives 300; the 1 after it is supplied by hand.
      VELAPI_xItemId id{static_cast<uint16_t>(std::stoi(p)), 1};
      s->people.push_back(id);
    }
    // The unnamed stream is closed at the end of this statement, so the limits are on disk before
    // the callback below reads them.
    std::ofstream(s->session.dataDir + "/limits.ini") << "[LIMITS]\nmaxrecur = 1000\n";
    s->ok = s->session.SignOn({"--sample", path}, [&](BenchDatabase* db) {
      CMotifProfile limits(KDR_String((s->session.dataDir + "/limits.ini").c_str()));
      db->ReadLimits(&limits);
      KDR_GenPrefsDlog::LoadGenPrefs(db);
      KDR_SchedPrefsDlog::LoadWorkingHours(db);
    });
    return s;
  }();
  return scene->ok ? scene : nullptr;
}

// The caller owns the list and must destroy it. Each id serves both as the key and as the ItemKey
// of an otherwise zeroed record.
BK_LIST ItemsOf(const std::vector<VELAPI_xItemId>& ids) {
  BK_LIST items = nullptr;
  ItemListCreate(&items);
  for (const VELAPI_xItemId& id : ids) {
    VELAPI_Item record{};
    record.ItemKey = id;
    BK_ListAddLast(items, &id, &record);
  }
  return items;
}

uint32_t Utc(uint32_t local) { return KDR_DateAndTime::LocalToUtc(local); }

// The events are thrown away at once, so a floor measures the read together with the freeing of
// its result.
void ReadRange(KDR_SharedData* cache, BK_LIST items, uint32_t from, uint32_t to) {
  BK_LIST out = nullptr;
  cache->GetEventsInRange(items, from, to, &out);
  if (out != nullptr) BK_ListDestroy(&out);
}

// --- Suggested times over a year with no free span --------------------------------------------

void BM_FloorYearDays(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  BK_LIST items = ItemsOf({kMaren});
  // Each day is read from minute 480 to 1080, 08:00 to 18:00 local time. Both ends are converted
  // day by day, so the UTC range follows the change to and from summer time.
  for (auto _ : state)
    for (int d = 0; d < kYearDays; ++d)
      ReadRange(s->session.db->GetSharedData(), items, Utc(kYearStart + d * 1440u + 480),
                Utc(kYearStart + d * 1440u + 1080));
  BK_ListDestroy(&items);
}
BENCHMARK(BM_FloorYearDays)->Unit(benchmark::kMillisecond);

void BM_SuggestYear(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  BK_LIST items = ItemsOf({kMaren});
  Suggest suggest(s->session.db.get());
  suggest.Setup(items, kYearStart, kYearStart + (kYearDays - 1) * 1440u, 60);
  // The range is set again before every pass, so each one searches the same 365 days whatever the
  // pass before left in the members.
  for (auto _ : state) {
    suggest.Settings(kYearStart, kYearStart + (kYearDays - 1) * 1440u);
    suggest.ListSuggestions();
  }
  state.counters["reads"] = suggest.GetReads();
  state.counters["rows"] = suggest.list.GetRowCount();
  BK_ListDestroy(&items);
}
BENCHMARK(BM_SuggestYear)->Unit(benchmark::kMillisecond);

// --- The sweep of a crowded day -------------------------------------------------------------

void BM_FloorCrowdedDay(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  BK_LIST items = ItemsOf({{301, 1}});
  const uint32_t day = kSampleWeek - 7 * 1440;
  // The range spans the whole day, minutes 0 to 1439, and so takes in all 200 meetings.
  for (auto _ : state) ReadRange(s->session.db->GetSharedData(), items, day, day + 1439);
  BK_ListDestroy(&items);
}
BENCHMARK(BM_FloorCrowdedDay)->Unit(benchmark::kMillisecond);

void BM_SweepCrowdedDay(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  BK_LIST items = ItemsOf({{301, 1}});
  Suggest suggest(s->session.db.get());
  const uint32_t day = kSampleWeek - 7 * 1440;
  uint32_t found = 0;
  // The result list is made and destroyed inside the timed loop, so its cost counts towards the
  // sweep.
  for (auto _ : state) {
    BK_LIST results = nullptr;
    BK_ListCreate(&results, 4, 4, BK_LIST_PLAIN, nullptr, nullptr);
    suggest.FindFreeGaps(items, day, day + 1439, 30, 15, results, found);
    BK_ListDestroy(&results);
  }
  state.counters["found"] = found;
  BK_ListDestroy(&items);
}
BENCHMARK(BM_SweepCrowdedDay)->Unit(benchmark::kMillisecond);

// --- The conflict check of 60 dates for 10 attendees ----------------------------------------

void BM_FloorConflictReads(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  const uint32_t start = kSampleWeek - 200 * 1440;
  for (auto _ : state)
    for (int d = 0; d < kDates; ++d)
      for (const VELAPI_xItemId& p : s->people) {
        // A list per person and date is built and freed within the timing, so the floor carries
        // the cost of 600 small lists as well as 600 reads.
        BK_LIST one = ItemsOf({p});
        const uint32_t at = start + d * 1440u + 600;
        // Both ends are drawn in by a minute: a meeting from 600 to 660 is read as 601 to 659,
        // which keeps clear of neighbours that only touch it.
        ReadRange(s->session.db->GetSharedData(), one, at + 1, at + 59);
        BK_ListDestroy(&one);
      }
}
BENCHMARK(BM_FloorConflictReads)->Unit(benchmark::kMillisecond);

void BM_CheckConflicts(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  const uint32_t start = kSampleWeek - 200 * 1440;
  size_t rows = 0;
  for (auto _ : state) {
    // Building the input and taking it down are kept off the clock, which leaves Init as the main
    // work measured.
    state.PauseTiming();
    // Four parallel lists under the same instance ids: row number, attendee list, start and
    // length. An id has to be added to all four.
    BK_LIST r = nullptr, a = nullptr, st = nullptr, du = nullptr;
    BK_ListCreate(&r, sizeof(VELAPI_xInstanceId), 2, BK_LIST_PLAIN, xInstanceIdCompare, nullptr);
    BK_ListCreate(&a, sizeof(VELAPI_xInstanceId), sizeof(BK_LIST), BK_LIST_PLAIN,
                  xInstanceIdCompare, nullptr);
    BK_ListCreate(&st, sizeof(VELAPI_xInstanceId), 4, BK_LIST_PLAIN, xInstanceIdCompare, nullptr);
    BK_ListCreate(&du, sizeof(VELAPI_xInstanceId), 4, BK_LIST_PLAIN, xInstanceIdCompare, nullptr);
    for (int d = 0; d < kDates; ++d) {
      // Instances count from 1 while rows count from 0. The event number lies outside those
      // written for the scene, so the proposed dates are not among its meetings.
      const VELAPI_xInstanceId id{{999999, 1}, static_cast<uint16_t>(d + 1)};
      const uint16_t row = static_cast<uint16_t>(d);
      BK_LIST people = ItemsOf(s->people);
      // The same start and length as the scene's meetings, so each of the 10 people is busy on
      // each of the 60 dates.
      const uint32_t at = start + d * 1440u + 600, length = 60;
      BK_ListAddLast(r, &id, &row);
      BK_ListAddLast(a, &id, &people);
      BK_ListAddLast(st, &id, &at);
      BK_ListAddLast(du, &id, &length);
    }
    Check check(s->session.db.get());
    check.SetData(r, a, st, du);
    state.ResumeTiming();
    check.Init();
    state.PauseTiming();
    rows = check.dates.GetRowCount();
    check.FreeResults();
    VELAPI_xInstanceId id{};
    BK_LIST people = nullptr;
    // The list a holds only handles, so every attendee list is destroyed through it before a
    // itself goes; a result of 0 means an entry was delivered.
    for (uint32_t c = BK_ListGetFirst(a, &id, &people); c == 0;
         c = BK_ListGetNext(a, &id, &people))
      BK_ListDestroy(&people);
    BK_ListDestroy(&r);
    BK_ListDestroy(&a);
    BK_ListDestroy(&st);
    BK_ListDestroy(&du);
    // The timer must be running again when the pass ends, because the next pass begins by pausing
    // it.
    state.ResumeTiming();
  }
  state.counters["dates"] = static_cast<double>(rows);
}
BENCHMARK(BM_CheckConflicts)->Unit(benchmark::kMillisecond);

// --- A repeating-date expansion with 300 holidays ---------------------------------------------

void BM_FloorHolidayReads(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  for (auto _ : state) {
    BK_LIST instances = nullptr;
    EventInstanceListCreate(&instances);
    KDR_AutoSet set(s->session.db.get());
    uint32_t count = 0, end = 0;
    s->session.db->EventSelectForOwner(0, 0, {6, 1}, set, count);
    // The first call passes true and the ones that follow false, each asking for up to 300, until
    // end is no longer 0.
    s->session.db->EventEnum(set.Get(), true, 300, nullptr, &instances, nullptr, end);
    while (end == 0)
      s->session.db->EventEnum(set.Get(), false, 300, nullptr, &instances, nullptr, end);
    BK_ListDestroy(&instances);
  }
}
BENCHMARK(BM_FloorHolidayReads)->Unit(benchmark::kMillisecond);

void BM_ExpandWithHolidays(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) return state.SkipWithError("no server");
  uint32_t count = 0;
  for (auto _ : state) {
    BK_LIST dates = nullptr;
    Repeat repeat(s->session.db.get());
    repeat.Init(kYearStart, &dates, 1);
    // An end date 3000 days away leaves room for 1,000 dates even at one in three days, so
    // maxrecur can be what stops the expansion. The 900 days over which the holidays are spread
    // lie well inside it.
    repeat.GetRule().untilDate = kYearStart + 3000u * 1440;
    repeat.GetRule().includeSaturdays = repeat.GetRule().includeSundays = 1;
    repeat.ExpandRepeatingDates();
    // The list stays null if the expansion delivers none; count then keeps its earlier value.
    if (dates != nullptr) {
      BK_ListGetElemNum(dates, &count);
      BK_ListDestroy(&dates);
    }
  }
  state.counters["dates"] = count;
}
BENCHMARK(BM_ExpandWithHolidays)->Unit(benchmark::kMillisecond);

}  // namespace
