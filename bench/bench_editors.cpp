// The event editor saving a start-time change across a 60-date meeting with
// 20 attendees on calserver: Open, the change of every selected date, Save.
// Floor, in the same run: the same net change sent through the data layer
// directly (one event read, 60 time changes). The counters give each run's
// requests (recorded by calserver) and the ratio of the times.
//
// The event window: from OpenEditor to the mapped window, for a new meeting
// and for a stored meeting of 60 dates and 30 attendees; floor, in the same
// run: the model's Open of that meeting plus an empty main window mapped.
// The entry detail tip: its load and layout for a meeting of 200 attendees;
// floor: the same list box filled with 200 rows directly.
// These run under an X server (make bench runs them under a private Xvfb).
#include <benchmark/benchmark.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

#include "bench/bench_app.h"
#include "bench/bench_session.h"

#include "app/CApplication.h"
#include "data/KDR_Database.h"
#include "editors/CEventEditorMgr.h"
#include "editors/CEventWindow.h"
#include "editors/CEventWindowPopup.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "lib/api/velapi_event.h"
#include "editors/core/KDR_Event_Editor.h"
#include "foundation/KDR_AutoList.h"
#include "ui/CWindow.h"

namespace {

constexpr int kDates = 60;
constexpr int kPeople = 20;
constexpr uint32_t kEventNumber = 90000;
constexpr VELAPI_xEvendId kMeeting = {kEventNumber, 1};
constexpr uint32_t kFirstStart = kSampleWeek + 14 * 1440 + 540;

// The editor with no attachment object: the run measures the save.
class BenchEditor : public KDR_Event_Editor {
 public:
  KDR_Attachment* CreateAttachment() override { return nullptr; }
  void CommentLoaded(KDR_String&) override {}
  void CommentToStore(KDR_String&) override {}
};

// The sample data with the meeting: 60 daily dates, Maren and 19 more
// people (or `people` - 1) at each.
std::string WriteMeeting(const std::string& dir, int people = kPeople) {
  std::string path = dir + "/meeting.data";
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  for (int p = 1; p < people; ++p)
    out << "item\tid=" << 400 + p << ":1\tclass=2\tsurname=Bench" << p
        << "\tgiven=Person\tinitials=\tunit1=Planning\torganisation=Quorvane Sample Works"
           "\tcountry=DE\tphone=\tjob_title=\tpassword=\tzone=MET-1METDST\tzone_index=0\n";
  out << "event\tid=" << kEventNumber << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2"
      << "\ttitle=Daily review\n";
  for (int d = 0; d < kDates; ++d) {
    uint32_t start = kFirstStart + d * 1440;
    out << "instance\tevent=" << kEventNumber << ":1\tnumber=" << d + 1 << "\tstart=" << start
        << "\tduration=30\tlocation=\n";
    for (int p = 0; p < people; ++p)
      out << "attendance\tevent=" << kEventNumber << ":1\tinstance=" << d + 1
          << "\tattendee=" << (p == 0 ? 300 : 400 + p) << ":1\tstart=" << start
          << "\tduration=30\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return path;
}

size_t RecordedCount(const std::string& dir) {
  size_t n = 0;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

struct MeetingServer {
  BenchSession session;
  std::string dir, record;
  bool Start(int people = kPeople) {
    char d[] = "/tmp/qvbeXXXXXX";
    if (mkdtemp(d) == nullptr) return false;
    dir = d;
    record = dir + "/requests";
    if (mkdir(record.c_str(), 0700) != 0) return false;
    return session.SignOn({"--sample", WriteMeeting(dir, people), "--record", record});
  }
  ~MeetingServer() {
    session.Close();
    std::string cmd = "rm -rf '" + dir + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
};

// The meeting opened for editing at its first date; a failure ends the run.
bool OpenMeeting(BenchEditor& editor, benchmark::State& state) {
  VELAPI_xInstanceId first = {kMeeting, 1};
  if (editor.Open(first, kMaren, kMaren, kMaren, 1, 0) == 1) return true;
  state.SkipWithError("Open failed");
  return false;
}

double g_floorSeconds = 0;
double g_floorRequests = 0;

// The net change straight through the data layer.
void BM_FloorTimeChangeOf60Dates(benchmark::State& state) {
  MeetingServer m;
  if (!m.Start()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_Database* db = m.session.db.get();
  uint32_t shift = 0;
  size_t requests = 0;
  double seconds = 0;
  for (auto _ : state) {
    shift = (shift + 15) % 120;
    size_t before = RecordedCount(m.record);
    auto t0 = std::chrono::steady_clock::now();
    try {
      VELAPI_Event event;
      BK_LIST instances = nullptr;
      KDR_AutoList holder(instances);
      db->EventGetByIdRaw(kMeeting, &event, &instances, nullptr);
      VELAPI_EventInstance inst;
      for (uint32_t c = BK_ListGetFirst(instances, nullptr, &inst); c == 0;
           c = BK_ListGetNext(instances, nullptr, &inst))
        db->EvInstSimpleTimeChg(inst.xInstanceId,
                                kFirstStart + (inst.xInstanceId.instance - 1) * 1440 + shift,
                                inst.duration);
    } catch (int) {
      state.SkipWithError("the data layer failed");
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    requests = RecordedCount(m.record) - before;
  }
  g_floorSeconds = state.iterations() != 0 ? seconds / state.iterations() : 0;
  g_floorRequests = static_cast<double>(requests);
  state.counters["requests"] = g_floorRequests;
}
BENCHMARK(BM_FloorTimeChangeOf60Dates)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EditorTimeChangeOf60Dates(benchmark::State& state) {
  MeetingServer m;
  if (!m.Start()) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  uint32_t shift = 0;
  size_t requests = 0, openRequests = 0;
  double seconds = 0;
  for (auto _ : state) {
    shift = (shift + 15) % 120;
    size_t before = RecordedCount(m.record);
    auto t0 = std::chrono::steady_clock::now();
    {
      BenchEditor editor;
      if (!OpenMeeting(editor, state)) break;
      openRequests = RecordedCount(m.record) - before;
      // Every date selected, each given the new start time of its day.
      for (const auto& inst : editor.GetInstanceList())
        editor.GetSelection().Add(inst.first, 0);
      std::vector<std::pair<VELAPI_xInstanceId, VELAPI_EventInstance>> dates(
          editor.GetInstanceList().begin(), editor.GetInstanceList().end());
      for (auto& d : dates) {
        d.second.start = kFirstStart + (d.first.instance - 1) * 1440 + shift;
        editor.WriteInstance(d.first, d.second);
      }
      try {
        editor.Save();
      } catch (int) {
        state.SkipWithError("Save failed");
        break;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    requests = RecordedCount(m.record) - before;
  }
  double mean = state.iterations() != 0 ? seconds / state.iterations() : 0;
  state.counters["requests"] = static_cast<double>(requests);
  state.counters["open_requests"] = static_cast<double>(openRequests);
  if (g_floorSeconds > 0) {
    state.counters["time_vs_floor"] = mean / g_floorSeconds;
    state.counters["requests_over_floor_and_open"] =
        static_cast<double>(requests) - (g_floorRequests + static_cast<double>(openRequests));
  }
}
BENCHMARK(BM_EditorTimeChangeOf60Dates)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- The event window ---------------------------------------------------------------------------

constexpr int kWindowPeople = 30;

CApplication* Application() { return BenchApplication("bench_editors"); }

// Runs the toolkit until the shell's window is viewable (10 s at most).
bool WaitMapped(Widget shell) {
  return BenchWaitViewable(shell, Application()->GetAppContext());
}

void Drain() {
  XtAppContext context = Application()->GetAppContext();
  XSync(XtDisplay(Application()->GetTopLevel()), False);
  while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
}

class EmptyWindow : public CWindow {
 public:
  EmptyWindow() : CWindow("CEventWindow") {
    SetInitialGeometry(0, WindowRect{0, 0, 600, 480});
    create(m_parent);
  }
};

CEventWindow* g_opened = nullptr;
double g_windowFloorSeconds = 0;

// The model's Open of the stored meeting and an empty window mapped.
void BM_FloorOpenAndEmptyWindow(benchmark::State& state) {
  Application();
  MeetingServer m;
  if (!m.Start(kWindowPeople)) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    BenchEditor editor;
    if (!OpenMeeting(editor, state)) break;
    EmptyWindow* w = new EmptyWindow;
    w->Show();
    if (!WaitMapped(w->GetShell())) {
      state.SkipWithError("the window was not mapped");
      delete w;
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    delete w;
    Drain();
  }
  g_windowFloorSeconds = state.iterations() != 0 ? seconds / state.iterations() : 0;
}
BENCHMARK(BM_FloorOpenAndEmptyWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

// OpenEditor to the mapped window; access 5 opens a new meeting, 4 the
// stored one.
void OpenEditorToMapped(benchmark::State& state, int access) {
  Application();
  MeetingServer m;
  if (!m.Start(kWindowPeople)) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  CEventEditorMgr manager;
  CEventWindow::s_onOpened = [](CEventWindow* w) { g_opened = w; };
  double seconds = 0;
  for (auto _ : state) {
    g_opened = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    VELAPI_xInstanceId instance = {kMeeting, 1};
    if (access == 5) instance = VELAPI_xInstanceId{{0, 0}, 0};
    manager.OpenEditor(m.session.db.get(), instance, kMaren, kMaren, kMaren, access, nullptr, 0,
                       kFirstStart, 30, nullptr);
    if (g_opened == nullptr || !WaitMapped(g_opened->GetShell())) {
      state.SkipWithError("no window was mapped");
      break;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    delete g_opened;
    g_opened = nullptr;
    Drain();
  }
  CEventWindow::s_onOpened = nullptr;
  const double mean = state.iterations() != 0 ? seconds / state.iterations() : 0;
  if (g_windowFloorSeconds > 0) state.counters["time_vs_floor"] = mean / g_windowFloorSeconds;
}

void BM_OpenEditorNewMeeting(benchmark::State& state) { OpenEditorToMapped(state, 5); }
BENCHMARK(BM_OpenEditorNewMeeting)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenEditorStoredMeeting60Dates30People(benchmark::State& state) {
  OpenEditorToMapped(state, 4);
}
BENCHMARK(BM_OpenEditorStoredMeeting60Dates30People)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// --- The entry detail tip --------------------------------------------------------------------

constexpr int kTipPeople = 200;
double g_tipFloorSeconds = 0;

// The list box of the tip filled with 200 rows and their two icons.
void BM_FloorFill200Rows(benchmark::State& state) {
  CApplication* app = Application();
  Widget shell = XtVaCreatePopupShell("floor", overrideShellWidgetClass, app->GetTopLevel(),
                                      nullptr);
  std::vector<KDR_String> names;
  for (int p = 0; p < kTipPeople; ++p) names.emplace_back(("Bench" + std::to_string(p) + ", Person").c_str());
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    CTipAttendeeList list("attList");
    list.GetComponent()->Create(shell, "attList");
    list.SetIconColumns(2);
    for (int p = 0; p < kTipPeople; ++p) {
      VELAPI_xEvInstAttId key{};
      key.xItemId = VELAPI_xItemId{static_cast<uint32_t>(400 + p), 1};
      const uint16_t row = list.AddItem(names[p], key);
      list.SetCellIcon(row, 0, 1045);
      list.SetCellIcon(row, 1, 0);
    }
    list.AdjustColumns(2);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  XtDestroyWidget(shell);
  Drain();
  g_tipFloorSeconds = state.iterations() != 0 ? seconds / state.iterations() : 0;
}
BENCHMARK(BM_FloorFill200Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

// The tip made for the meeting's first date: comment and attendances read,
// rows filled and laid out for the screen.
void BM_TipLoadAndLayout200Attendees(benchmark::State& state) {
  CApplication* app = Application();
  MeetingServer m;
  if (!m.Start(kTipPeople)) {
    state.SkipWithError("calserver could not be started or signed on to");
    return;
  }
  KDR_Database* db = m.session.db.get();
  KDR_Event* entry = nullptr;
  try {
    VELAPI_Event event;
    BK_LIST instances = nullptr, attendances = nullptr;
    KDR_AutoList holdInstances(instances), holdAttendances(attendances);
    db->EventGetByIdRaw(kMeeting, &event, &instances, &attendances);
    VELAPI_EventInstance instance;
    VELAPI_EventAttendance attendance;
    BK_ListGetFirst(instances, nullptr, &instance);
    for (uint32_t c = BK_ListGetFirst(attendances, nullptr, &attendance); c == 0;
         c = BK_ListGetNext(attendances, nullptr, &attendance))
      if (attendance.xEvInstAttId.xItemId.number == kMaren.number &&
          attendance.xEvInstAttId.xInstanceId.instance == instance.xInstanceId.instance)
        break;
    db->GetSharedData()->PutEvent(event, instance, attendance, &entry, 0, 0);
  } catch (int) {
    entry = nullptr;
  }
  if (entry == nullptr) {
    state.SkipWithError("the meeting could not be read");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto* tip = new CEventWindowPopup("CEventWindowPopup", app->GetTopLevel(), entry);
    tip->Layout(nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (tip->GetCount() != static_cast<uint32_t>(kTipPeople)) {
      state.SkipWithError("the tip did not read every attendance");
      delete tip;
      break;
    }
    delete tip;
    Drain();
  }
  const double mean = state.iterations() != 0 ? seconds / state.iterations() : 0;
  if (g_tipFloorSeconds > 0) state.counters["time_vs_floor"] = mean / g_tipFloorSeconds;
}
BENCHMARK(BM_TipLoadAndLayout200Attendees)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
