// The entry lists over calserver: a week's note view rebuilt from a month
// written as daily notes and day events (5,000 of Maren's), then 500
// change notices of one entry each; a task list over 5,000 tasks loaded,
// re-sorted by each key, and one change notice. Beside them, in the same
// run, the floors: the agenda cache's own read of the week's entries
// (GetEventsForDays) and the task selection with its enumeration.
//
// Targets: a rebuild or a load within twice its floor; a change notice
// within a tenth of a rebuild; a re-sort within half a load.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "tests/lists/folder_support.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "entries/core/KDR_NoteListBox.h"
#include "entries/core/KDR_NoteView.h"
#include "entries/core/KDR_TaskRoot.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {

constexpr int kTasks = 5000;
constexpr int kNotices = 500;

// The sample data with the month written as daily notes and day events,
// as WriteMonth writes meetings.
std::string WriteNoteMonth(const std::string& dir) {
  std::string path = dir + "/notes.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int i = 0; i < kMonthEntries; ++i) {
    const uint32_t number = 100000 + i;
    const uint32_t start = kMonthStart + (i % 31) * 1440 + 360 + (i / 31) * 5;
    const int cls = i % 2 == 0 ? 3 : 4;
    out << "event\tid=" << number << ":1\towner=300:1\tclass=" << cls
        << "\tlevel=0\tpriority=2\ttitle=Note " << i << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
        << "\tduration=5\tlocation=\n";
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=300:1\tstart=" << start
        << "\tduration=5\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return path;
}

class BenchList : public KDR_NoteListBox {
 protected:
  KDR_NoteListEventData* CreateEventRow(KDR_Event* event, uint32_t reminder,
                                        KDD_EVENTPERMS perms) override {
    return new Row(this, reminder, event, perms);
  }

 private:
  class Row : public KDR_NoteListEventData {
   public:
    using KDR_NoteListEventData::KDR_NoteListEventData;
    void Print() override {}
    bool RunOperateOnNote(const VELAPI_xInstanceId&, uint32_t) override { return false; }
    bool RunOperateOnEntry(const VELAPI_xInstanceId&, uint32_t) override { return false; }
    bool OpenEntry(KDD_EVENTPERMS) override { return false; }
  };
};

class BenchView : public KDR_NoteView {
 public:
  using KDR_NoteView::KDR_NoteView;

 protected:
  KDR_NoteListBox* CreateList(uint16_t, const KDR_Column&, const BK_DATE& date,
                              const VELAPI_xItemId& owner) override {
    auto* list = new BenchList;
    list->Init(GetAgendaFrame(), KDR_String(), true, false, false, false, owner);
    list->SetDate(date);
    return list;
  }
};

class BenchRoot : public KDR_TaskRoot {
 public:
  using KDR_TaskRoot::KDR_TaskRoot;
  bool OpenTask(uint32_t, VELAPI_xTaskId&) override { return false; }
  void PrintTask(const VELAPI_xTaskId&) override {}
  bool AskQuestion(const KDR_String&) override { return false; }
  KDR_Folder* Clone() override { return nullptr; }
};

class BenchTaskList : public KDR_TaskListBox {
 public:
  using KDR_TaskListBox::KDR_TaskListBox;
  ~BenchTaskList() override { DeleteRoot(); }
  KDR_FolderListBox* GetFolderListBox() override { return &rows; }
  bool Ask(const KDR_String&) override { return false; }
  KDR_TaskRoot* NewRoot(KDR_Database* db, const VELAPI_xItemId& owner, uint32_t mode) override {
    return new BenchRoot(db, this, &rows, owner, mode, 0);
  }
  VecFolderList rows;
};

// The month of notes and the 5,000 tasks, once per process.
struct Scene : BenchSession {
  bool Open() {
    std::string dir = "/tmp/qvbeXXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) return false;
    dataDir = dir;
    const std::string month = WriteNoteMonth(dataDir);
    if (!SignOn({"--sample", month}, [](BenchDatabase* db) {
          KDR_CalPrefsDlog::LoadGenPrefs(db);
          for (int i = 0; i < kTasks; ++i) {
            VELAPI_Task t;
            db->TaskSetNull(t);
            t.owner = kMaren;
            std::snprintf(t.title, sizeof t.title, "Task %d", (i * 7919) % kTasks);
            t.priority = static_cast<uint8_t>(i % 10);
            t.status = static_cast<uint8_t>(i % 101);
            t.must_start_time = kMonthStart + (i % 31) * 1440;
            t.due_time = t.must_start_time + 1440 * (i % 5);
            db->TaskCreate(t);
          }
        }))
      return false;
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
    // The cache's notices reach the views, as in the program.
    KDR_DataView::InstallNotifier();
    return true;
  }
};

Scene* TheScene() {
  static std::unique_ptr<Scene> scene;
  if (!scene) {
    scene.reset(new Scene);
    if (!scene->Open()) scene.reset();
  }
  return scene.get();
}

BK_DATE Monday() {
  BK_DATE d{};
  d.day = 14;
  d.month = 11;
  d.year = 2026;
  return d;
}

// Floor: the agenda cache's read of the week's entries.
void BM_FloorWeekEntries(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  KDR_SharedData* cache = scene->db->GetSharedData();
  const uint16_t first = static_cast<uint16_t>(kSampleWeek / 1440 + 1);
  for (auto _ : state) {
    BK_LIST items = nullptr;
    ItemListCreate(&items);
    VELAPI_Item record{};
    record.ItemKey = kMaren;
    BK_ListAddTo(items, &kMaren, &record);
    BK_LIST out = nullptr;
    cache->GetEventsForDays(items, first, static_cast<uint16_t>(first + 6), &out, 0);
    if (out != nullptr) BK_ListDestroy(&out);
    BK_ListDestroy(&items);
  }
}
BENCHMARK(BM_FloorWeekEntries)->Unit(benchmark::kMillisecond);

// A week's note view made, dated and filled.
void BM_NoteViewRebuild(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  KDR_AgendaFrame frame(scene->db.get(), kMaren, 1, KDR_VIEW_WEEK, Monday());
  BenchView view(&frame);
  for (auto _ : state) view.Rebuild();
}
BENCHMARK(BM_NoteViewRebuild)->Unit(benchmark::kMillisecond);

// 500 change notices of one entry each, over the rebuilt week.
void BM_NoteViewNotices(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  KDR_AgendaFrame frame(scene->db.get(), kMaren, 1, KDR_VIEW_WEEK, Monday());
  BenchView view(&frame);
  view.Rebuild();
  KDR_SharedData* cache = scene->db->GetSharedData();
  std::vector<KDR_Event*> week;
  for (uint16_t i = 0; i < view.GetListCount(); ++i)
    for (uint16_t r = 0; r < view.GetList(i)->GetRowCount(); ++r)
      week.push_back(view.GetList(i)->GetRowData(r)->GetEventData()->GetEvent());
  if (week.empty()) return state.SkipWithError("no rows");
  for (auto _ : state) {
    for (int n = 0; n < kNotices; ++n) {
      KDR_Event* e = week[static_cast<size_t>(n) % week.size()];
      cache->FlagEvent(e, 1, KDR_CHANGE_UPDATED | KDR_CHANGE_EVENT_TITLE);
      cache->NotifyChanges(nullptr, true);
    }
  }
  state.counters["per_notice_ms"] = benchmark::Counter(
      static_cast<double>(kNotices), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_NoteViewNotices)->Unit(benchmark::kMillisecond);

// Floor: the task selection and its enumeration, raw.
void BM_FloorTaskSelect(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  KDR_Database* db = scene->db.get();
  for (auto _ : state) {
    KDR_AutoSet set(db);
    uint32_t count = 0;
    db->TaskSelect(kMaren, set, count);
    uint8_t end = 0;
    bool first = true;
    while (end == 0) {
      BK_LIST list = nullptr;
      db->TaskEnum(set.Get(), first, 1000, &list, end);
      if (list != nullptr) BK_ListDestroy(&list);
      first = false;
    }
  }
}
BENCHMARK(BM_FloorTaskSelect)->Unit(benchmark::kMillisecond);

// A task window's tree showing all 5,000 tasks.
struct LoadedList {
  explicit LoadedList(Scene* scene)
      : frame(scene->db.get(), kMaren, 1, 7, false, false, true, nullptr), list(&frame) {
    list.CreateRoot();
    list.GetRoot()->SetShowType(kTaskShowAll);
  }
  KDR_DataFrame frame;
  BenchTaskList list;
};

// A task window's tree loaded over the 5,000 tasks.
void BM_TaskListLoad(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  LoadedList loaded(scene);
  BenchTaskList& list = loaded.list;
  for (auto _ : state) list.Reload();
  state.counters["rows"] = static_cast<double>(list.rows.rows.size());
}
BENCHMARK(BM_TaskListLoad)->Unit(benchmark::kMillisecond);

// The loaded tree re-sorted by each of the five keys.
void BM_TaskListResort(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  LoadedList loaded(scene);
  BenchTaskList& list = loaded.list;
  uint32_t key = 0;
  for (auto _ : state) {
    list.GetRoot()->SetPrimarySortKey(key);
    key = (key + 1) % 5;
  }
}
BENCHMARK(BM_TaskListResort)->Unit(benchmark::kMillisecond);

// One change notice over the loaded tree.
void BM_TaskListNotice(benchmark::State& state) {
  Scene* scene = TheScene();
  if (scene == nullptr) return state.SkipWithError("no server");
  LoadedList loaded(scene);
  BenchTaskList& list = loaded.list;
  if (list.rows.rows.empty()) return state.SkipWithError("no rows");
  KDR_Task* task = static_cast<KDR_TaskFolder*>(list.rows.rows[0].first)->GetTask();
  KDR_SharedData* cache = scene->db->GetSharedData();
  auto notice = [&] {
    cache->FlagTask(task, 1, KDR_CHANGE_UPDATED | 0x100000);
    cache->NotifyChanges(nullptr, true);
  };
  // The first one waits for the server to be done with the setup's
  // writes.
  notice();
  for (auto _ : state) notice();
}
BENCHMARK(BM_TaskListNotice)->Unit(benchmark::kMillisecond);

}  // namespace
