// The in-tray and the reminders over calserver, each beside its floor in
// the same run:
//
// - Intray/build+notice: Maren's in-tray over 2,000 invitations from Tobin
//   (100 of them repeating, 20 dates each): the tree built as the window
//   builds it (her node, the four folders opened, every repeating row
//   opened), then one reply to a single invitation carried through its
//   change notice over the whole tree. Floor: the four folders' selections
//   from the agenda cache over the same windows, the LoadEvent of each
//   repeating invitation and the reply's attendance written bare.
//   Target: within twice the floor. Intray/notice: the reply and its notice
//   alone, over a tree built once.
// - Reminders/tick: one minute tick of the reminder frame over watch lists
//   of 500 entries and 100 tasks (each with a start and a due reminder),
//   every alarm due. Floor: a loop applying the watch test to the same
//   records of the same lists. Target: within three times the floor.
// - IntrayWindow/open: the in-tray window over 1,000 invitations (50
//   repeating) made, mapped and drawn; floor: the New folder's selection of
//   the same invitations from the cache, without a window.
// - EventWindow/open: the event window of a meeting of Maren's with 50
//   attendees, from OpenEditor to the mapped window; floor: the meeting
//   with its dates and attendances and the 50 people's records read from
//   calserver without a window.
// - IntrayWindow/open/empty and EventWindow/open/empty: a main window of the
//   same class with nothing in it, made and mapped: what any window of the
//   kind costs before its content.
//
// The windows run under an X server (make bench runs the programs under a
// private Xvfb); without a display they are skipped.
#include <benchmark/benchmark.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/Xlib.h>
#include <Xm/Xm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_app.h"
#include "bench/bench_session.h"
#include "tests/lists/folder_support.h"

#include "app/CApplication.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/CEventEditorMgr.h"
#include "editors/CEventWindow.h"
#include "entries/CIntrayWindow.h"
#include "entries/core/KDR_IntrayEvent.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "entries/core/KDR_ReminderFrame.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "ui/CWindow.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr uint32_t kNow = kSampleWeek + 600;  // the server's clock, Monday 10:00 UTC
constexpr uint32_t kFirstInvitation = 200000;
constexpr uint32_t kMeetingNumber = 90000;
constexpr int kRepeatDates = 20;
constexpr int kWatchedEntries = 500;
constexpr int kWatchedTasks = 100;
constexpr int kMeetingPeople = 50;

// The client's clock held at the server's minute.
time_t FixedClock() { return static_cast<time_t>(kNow) * 60 + KDR_UNIX_1991; }

std::ofstream SampleCopy(const std::string& path) {
  std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ofstream out(path);
  out << sample.rdbuf();
  return out;
}

// Tobin's invitations of Maren, unanswered by her: the first `repeating`
// of them on 20 days each from Tuesday, the others once each, spread over
// the 60 days from Monday.
void WriteInvitations(std::ofstream& out, int count, int repeating) {
  for (int i = 0; i < count; ++i) {
    const uint32_t number = kFirstInvitation + i;
    out << "event\tid=" << number << ":1\towner=301:1\tclass=0\tlevel=0\tpriority=2"
        << "\ttitle=Invitation " << i << "\n";
    const int dates = i < repeating ? kRepeatDates : 1;
    for (int d = 0; d < dates; ++d) {
      const uint32_t start = i < repeating
                                 ? kSampleWeek + (d + 1) * 1440 + 420 + i * 5
                                 : kSampleWeek + (i % 60) * 1440 + 420 + (i / 60) * 10;
      out << "instance\tevent=" << number << ":1\tnumber=" << d + 1 << "\tstart=" << start
          << "\tduration=10\tlocation=\n";
      out << "attendance\tevent=" << number << ":1\tinstance=" << d + 1
          << "\tattendee=301:1\tstart=" << start
          << "\tduration=10\treminder=0,0\tflags=0\treply=0,0,1,1,0,1,0,0\n";
      out << "attendance\tevent=" << number << ":1\tinstance=" << d + 1
          << "\tattendee=300:1\tstart=" << start
          << "\tduration=10\treminder=0,0\tflags=0\treply=0,0,0,0,0,1,0,0\n";
    }
  }
}

// Maren's own entries with a pop-up reminder 15 minutes ahead, every one
// of them due: from 23 hours back up to an hour after the clock's minute
// less their lead.
void WriteWatchedEntries(std::ofstream& out) {
  for (int i = 0; i < kWatchedEntries; ++i) {
    const uint32_t number = 300000 + i;
    const uint32_t start = kNow - 1380 + i * 2;
    out << "event\tid=" << number << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2"
        << "\ttitle=Watched " << i << "\n";
    out << "instance\tevent=" << number << ":1\tnumber=1\tstart=" << start
        << "\tduration=30\tlocation=Room " << i % 7 << "\n";
    out << "attendance\tevent=" << number << ":1\tinstance=1\tattendee=300:1\tstart=" << start
        << "\tduration=30\treminder=1,15\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
}

// A meeting of Maren's with 49 more people, one date on Wednesday.
void WriteMeeting(std::ofstream& out) {
  for (int p = 1; p < kMeetingPeople; ++p)
    out << "item\tid=" << 400 + p << ":1\tclass=2\tsurname=Bench" << p
        << "\tgiven=Person\tinitials=\tunit1=Planning\torganisation=Quorvane Sample Works"
           "\tcountry=DE\tphone=\tjob_title=\tpassword=\tzone=MET-1METDST\tzone_index=0\n";
  const uint32_t start = kSampleWeek + 2 * 1440 + 540;
  out << "event\tid=" << kMeetingNumber << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2"
      << "\ttitle=All hands\n";
  out << "instance\tevent=" << kMeetingNumber << ":1\tnumber=1\tstart=" << start
      << "\tduration=60\tlocation=Hall\n";
  for (int p = 0; p < kMeetingPeople; ++p)
    out << "attendance\tevent=" << kMeetingNumber << ":1\tinstance=1\tattendee="
        << (p == 0 ? 300 : 400 + p) << ":1\tstart=" << start
        << "\tduration=60\treminder=0,0\tflags=0\treply=0,0," << (p % 3 == 0 ? "0,0" : "1,1")
        << ",0,1,0,0\n";
}

enum class Data { kNone, kIntray2000, kReminders, kIntray1000, kMeeting };

// One calserver with one kind of data at a time, Maren signed on, her
// preferences loaded and the client's clock at the server's minute. The
// benchmarks of one kind run one after the other, so each kind is loaded
// once per run.
struct Scene : BenchSession {
  Data data = Data::kNone;

  bool Open(Data kind) {
    std::string dir = "/tmp/qvbiXXXXXX";
    if (mkdtemp(&dir[0]) == nullptr) return false;
    dataDir = dir;
    const std::string path = dataDir + "/intray.data";
    {
      std::ofstream out = SampleCopy(path);
      if (kind == Data::kIntray2000) WriteInvitations(out, 2000, 100);
      if (kind == Data::kIntray1000) WriteInvitations(out, 1000, 50);
      if (kind == Data::kReminders) WriteWatchedEntries(out);
      if (kind == Data::kMeeting) WriteMeeting(out);
    }
    KDR_DateAndTime::SetClockSource(FixedClock);
    if (!SignOn({"--sample", path}, [kind](BenchDatabase* db) {
          KDR_DateAndTime::SyncWithServerClock();
          KDR_CalPrefsDlog::LoadGenPrefs(db);
          KDR_GenPrefsDlog::LoadGenPrefs(db);
          KDR_IntrayPrefsDlog::LoadIntrayPrefs(db);
          if (kind != Data::kReminders) return;
          for (int i = 0; i < kWatchedTasks; ++i) {
            VELAPI_Task t;
            db->TaskSetNull(t);
            t.owner = kMaren;
            std::snprintf(t.title, sizeof t.title, "Watched task %d", i);
            t.priority = static_cast<uint8_t>(i % 5);
            t.must_start_time = kNow - 600 + i;
            t.start_reminder = VELAPI_ByteLong{1, 15};
            t.due_time = kNow + 5;
            t.due_reminder = VELAPI_ByteLong{1, 15};
            db->TaskCreate(t);
          }
        }))
      return false;
    data = kind;
    return true;
  }
};

std::unique_ptr<Scene> g_scene;
bool g_failed = false;

// The scene with the data asked for (the one before closed), or null with
// the benchmark marked skipped.
Scene* SceneOf(Data kind, benchmark::State& state) {
  if (!g_scene || g_scene->data != kind) {
    g_scene.reset();
    std::unique_ptr<Scene> scene(new Scene);
    g_failed = !scene->Open(kind);
    if (!g_failed) g_scene = std::move(scene);
  }
  if (!g_scene) state.SkipWithError("calserver could not be started or signed on to");
  return g_scene.get();
}

// --- The in-tray tree -------------------------------------------------------------------

// A user node whose ways out do nothing.
class BenchUser : public KDR_IntrayUser {
 public:
  using KDR_IntrayUser::KDR_IntrayUser;
  KDR_Folder* Clone() override { return nullptr; }
  void ShowInAgenda(KDR_Event*) override {}
  void Print(const VELAPI_xInstanceId&) override {}
  bool DeleteInstances(const VELAPI_xInstanceId&, std::vector<VELAPI_xInstanceId>&) override {
    return false;
  }
  void NotifyInstances(uint32_t, uint16_t, const std::vector<VELAPI_xInstanceId>&) override {}
};

// The in-tray view over the tests' vector of rows.
class BenchIntray : public KDR_IntrayListBox {
 public:
  explicit BenchIntray(KDR_DataFrame* frame) : KDR_IntrayListBox(frame) {}
  ~BenchIntray() override { DeleteTree(); }
  KDR_FolderListBox* GetListBox() override { return &rows; }
  KDR_IntrayUser* AddUser(KDR_Database* db, const VELAPI_xItemId& user) override {
    auto* node = new BenchUser(db, this, &rows, this, user);
    GetRoot()->AppendChild(node);
    return node;
  }
  KDR_IntrayFolder* CreateRoot(KDR_Database* db) override {
    return new KDR_IntrayFolder(db, this, &rows, this, false, nullptr);
  }
  void NotifyInstances(KDR_Database*, uint32_t, uint16_t,
                       const std::vector<VELAPI_xInstanceId>&) override {}
  bool ConfirmDelete(KDR_Database*, const KDR_IntrayInstanceMap&,
                     std::vector<VELAPI_xInstanceId>&) override {
    return false;
  }
  bool OperateOnNote(const VELAPI_xInstanceId&, uint32_t) override { return false; }
  bool OperateOnEntry(const VELAPI_xInstanceId&, uint32_t) override { return false; }
  void DeleteInstances(const std::vector<VELAPI_xInstanceId>&) override {}

  VecFolderList rows;
};

// A data frame of the in-tray's kind, the user's own.
class IntrayFrame : public KDR_DataFrame {
 public:
  IntrayFrame(KDR_Database* db, const VELAPI_xItemId& owner)
      : KDR_DataFrame(db, owner, 1, 2, false, false, false, nullptr) {}
};

// The tree built: Maren's node and the four folders opened, then every
// repeating row. The rows under the folders.
size_t BuildWhole(BenchIntray& intray) {
  intray.Build();
  KDR_IntrayUser* own = intray.GetOwnUser();
  if (own == nullptr) return 0;
  std::vector<KDR_Folder*> repeating;
  for (KDR_Folder* f = own->GetFirstChild(); f != nullptr; f = f->GetNextSibling()) {
    if (!f->IsExpanded()) f->Expand();
    for (KDR_Folder* r = f->GetFirstChild(); r != nullptr; r = r->GetNextSibling())
      if (r->GetFolderType() == KDR_INTRAY_REPEATING) repeating.push_back(r);
  }
  for (KDR_Folder* r : repeating) r->Expand();
  return intray.rows.rows.size();
}

// The row of the invitation's single date, or null.
KDR_IntrayCoreEvent* RowOf(BenchIntray& intray, uint32_t number) {
  for (auto& r : intray.rows.rows) {
    auto* row = dynamic_cast<KDR_IntrayCoreEvent*>(r.first);
    if (row != nullptr && row->GetFolderType() != KDR_INTRAY_REPEATING &&
        row->GetEntry()->GetEventId().number == number)
      return row;
  }
  return nullptr;
}

// The invitation replied to: a single one on Monday, inside the accepted
// folder's window.
constexpr uint32_t kReplied = kFirstInvitation + 120;

// Accepts the invitation where it waits in New, or puts it back there
// (decide later) where it stands accepted: so every round starts as the
// one before did.
bool ReplyOnce(BenchIntray& intray) {
  KDR_IntrayCoreEvent* row = RowOf(intray, kReplied);
  if (row == nullptr) return false;
  const uint32_t command =
      row->GetFolder()->IsNew() ? KDR_INTRAY_CMD_ACCEPT : KDR_INTRAY_CMD_LATER;
  return row->DoActionIfAllowed(command) != 0;
}

double g_buildFloorMs = 0;

// Floor: the same folders' selections over the same windows, the
// repeating invitations' LoadEvent, and the reply's attendance written.
void BM_IntrayFloor(benchmark::State& state) {
  Scene* s = SceneOf(Data::kIntray2000, state);
  if (s == nullptr) return;
  KDR_Database* db = s->db.get();
  KDR_SharedData* cache = db->GetSharedData();
  const uint32_t today = KDR_DateAndTime::GetTodayStart();
  const KDR_IntrayPrefs& prefs = *KDR_IntrayPrefsDlog::GetIntrayPrefs();
  bool accept = true;
  size_t entries = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    entries = 0;
    for (uint32_t folder : {KDR_INTRAY_FOLDER_NEW, KDR_INTRAY_FOLDER_ACCEPTED,
                            KDR_INTRAY_FOLDER_SENT, KDR_INTRAY_FOLDER_REFUSED}) {
      uint32_t start = 0, end = 0;
      KDR_IntrayEntries::ComputeWindow(folder, today, prefs, start, end);
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      uint32_t code = 0;
      if (folder == KDR_INTRAY_FOLDER_NEW) code = cache->GetNewEntries(kMaren, start, end, &list);
      if (folder == KDR_INTRAY_FOLDER_ACCEPTED)
        code = cache->GetAcceptedEntries(kMaren, start, end, &list);
      if (folder == KDR_INTRAY_FOLDER_SENT) code = cache->GetSentEntries(kMaren, start, end, &list);
      if (folder == KDR_INTRAY_FOLDER_REFUSED)
        code = cache->GetRefusedEntries(kMaren, start, end, &list);
      uint32_t n = 0;
      if (code == 0 && list != nullptr) BK_ListGetElemNum(list, &n);
      entries += n;
    }
    for (uint32_t i = 0; i < 100; ++i) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      const VELAPI_xEvendId id = {kFirstInvitation + i, 1};
      cache->LoadEvent(id, kMaren, &list);
    }
    try {
      VELAPI_xEvInstAttId id = {{{kReplied, 1}, 1}, kMaren};
      VELAPI_Event event;
      VELAPI_EventInstance instance;
      VELAPI_EventAttendance attendance;
      db->EvInstAttGetById(id, &event, &instance, &attendance);
      attendance.reply[EVATT_REPLY_CONFIRMED] = accept ? 1 : 0;
      attendance.reply[EVATT_REPLY_ATTENDING] = accept ? 1 : 0;
      db->EvInstAttWrite(attendance);
    } catch (int) {
      state.SkipWithError("the reply could not be written");
      break;
    }
    accept = !accept;
    cache->NotifyChanges(nullptr, true);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
  }
  g_buildFloorMs = state.iterations() != 0 ? 1000 * seconds / state.iterations() : 0;
  state.counters["selected"] = static_cast<double>(entries);
}
BENCHMARK(BM_IntrayFloor)
    ->Name("Intray/build+notice/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The tree built over the 2,000 invitations, then one reply and its notice
// walked through it; the two parts' times as counters.
void BM_IntrayBuildAndNotice(benchmark::State& state) {
  Scene* s = SceneOf(Data::kIntray2000, state);
  if (s == nullptr) return;
  RecordingServices services;
  double build = 0, notice = 0;
  size_t rows = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    IntrayFrame frame(s->db.get(), kMaren);
    BenchIntray intray(&frame);
    rows = BuildWhole(intray);
    auto t1 = std::chrono::steady_clock::now();
    if (!ReplyOnce(intray)) {
      std::string why = "no row to reply to: rows " + std::to_string(rows);
      for (auto& e : services.errors) why += " " + e;
      state.SkipWithError(why.c_str());
      break;
    }
    auto t2 = std::chrono::steady_clock::now();
    build += std::chrono::duration<double>(t1 - t0).count();
    notice += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
  }
  const double n = state.iterations() != 0 ? static_cast<double>(state.iterations()) : 1;
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["build_ms"] = 1000 * build / n;
  state.counters["notice_ms"] = 1000 * notice / n;
  if (g_buildFloorMs > 0) state.counters["vs_floor"] = 1000 * (build + notice) / n / g_buildFloorMs;
  state.counters["errors"] = static_cast<double>(services.errors.size());
}
BENCHMARK(BM_IntrayBuildAndNotice)
    ->Name("Intray/build+notice/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The reply and its notice alone, over a tree built once.
void BM_IntrayNotice(benchmark::State& state) {
  Scene* s = SceneOf(Data::kIntray2000, state);
  if (s == nullptr) return;
  RecordingServices services;
  IntrayFrame frame(s->db.get(), kMaren);
  BenchIntray intray(&frame);
  const size_t rows = BuildWhole(intray);
  for (auto _ : state)
    if (!ReplyOnce(intray)) {
      state.SkipWithError("no row to reply to");
      break;
    }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_IntrayNotice)
    ->Name("Intray/notice")
    ->Unit(benchmark::kMillisecond);

// --- The reminders' minute tick ----------------------------------------------------------

class BenchReminders : public KDR_ReminderFrame {
 public:
  using KDR_ReminderFrame::KDR_ReminderFrame;
  bool StartTimer(uint32_t) override { return true; }
  bool RestartTimer() override { return true; }
  bool StopTimer() override { return true; }
  bool ShowWindow() override {
    ++shown;
    return true;
  }
  int shown = 0;
};

// The watch lists' sizes.
void CountWatched(KDR_ReminderView* view, uint32_t& entries, uint32_t& tasks) {
  entries = tasks = 0;
  if (view->GetEvents() != nullptr) BK_ListGetElemNum(view->GetEvents(), &entries);
  if (view->GetTasks() != nullptr) BK_ListGetElemNum(view->GetTasks(), &tasks);
}

double g_watchFloorUs = 0;

// Floor: the watch test over the same records of the same lists.
void BM_WatchLoop(benchmark::State& state) {
  Scene* s = SceneOf(Data::kReminders, state);
  if (s == nullptr) return;
  BenchReminders frame(s->db.get(), kMaren);
  frame.Open();
  KDR_ReminderView* view = frame.GetView();
  const uint32_t lookAhead = s->db->GetAutoControl();
  size_t watched = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    const uint32_t now = KDR_ReminderFrame::Now();
    watched = 0;
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (uint32_t r = BK_ListGetFirst(view->GetEvents(), &key, &entry); r == 0;
         r = BK_ListGetNext(view->GetEvents(), &key, &entry))
      if (KDR_ReminderView::Watches(entry->GetAttendance().reminder, entry->GetStartTime(), now,
                                    lookAhead))
        ++watched;
    VELAPI_xTaskId taskKey;
    KDR_Task* task = nullptr;
    for (uint32_t r = BK_ListGetFirst(view->GetTasks(), &taskKey, &task); r == 0;
         r = BK_ListGetNext(view->GetTasks(), &taskKey, &task)) {
      VELAPI_Task record;
      task->GetTask(record);
      if (KDR_ReminderView::Watches(record.start_reminder, record.must_start_time, now, lookAhead))
        ++watched;
      if (KDR_ReminderView::Watches(record.due_reminder, record.due_time, now, lookAhead))
        ++watched;
    }
    benchmark::DoNotOptimize(watched);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
  }
  g_watchFloorUs = state.iterations() != 0 ? 1e6 * seconds / state.iterations() : 0;
  uint32_t entries = 0, tasks = 0;
  CountWatched(view, entries, tasks);
  state.counters["entries"] = entries;
  state.counters["tasks"] = tasks;
  state.counters["watched"] = static_cast<double>(watched);
  frame.Close();
}
BENCHMARK(BM_WatchLoop)
    ->Name("Reminders/tick/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One minute tick: the alarms rebuilt from the watch lists, each one due
// shown.
void BM_MinuteTick(benchmark::State& state) {
  Scene* s = SceneOf(Data::kReminders, state);
  if (s == nullptr) return;
  BenchReminders frame(s->db.get(), kMaren);
  frame.Open();
  KDR_ReminderView* view = frame.GetView();
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    view->OnMinuteTick();
    if (s->db->AreRemindersAllowed() && frame.GetAlarmCount() > 0) frame.ShowReminders();
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
  }
  const double us = state.iterations() != 0 ? 1e6 * seconds / state.iterations() : 0;
  uint32_t entries = 0, tasks = 0;
  CountWatched(view, entries, tasks);
  state.counters["entries"] = entries;
  state.counters["tasks"] = tasks;
  state.counters["alarms"] = frame.GetAlarmCount();
  if (g_watchFloorUs > 0) state.counters["vs_floor"] = us / g_watchFloorUs;
  frame.Close();
}
BENCHMARK(BM_MinuteTick)
    ->Name("Reminders/tick/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// --- The windows ------------------------------------------------------------------------

CApplication* Application() {
  static CApplication* application;
  static bool tried = false;
  if (!tried) {
    tried = true;
    Display* probe = XOpenDisplay(nullptr);
    if (probe == nullptr) return nullptr;
    XCloseDisplay(probe);
    application = BenchApplication("bench_intray");
  }
  return application;
}

void Drain() {
  XtAppContext context = Application()->GetAppContext();
  for (int round = 0; round < 3; ++round) {
    XSync(XtDisplay(Application()->GetTopLevel()), False);
    while (XtAppPending(context) != 0) XtAppProcessEvent(context, XtIMAll);
  }
}

// Runs the toolkit until the shell's window is viewable and every event is
// handled (10 s at most).
bool WaitMapped(Widget shell) {
  if (!BenchWaitViewable(shell, Application()->GetAppContext())) return false;
  Drain();
  return true;
}

// Application and scene, or null with the benchmark skipped.
Scene* WindowScene(Data kind, benchmark::State& state) {
  if (Application() == nullptr) {
    state.SkipWithError("no display");
    return nullptr;
  }
  return SceneOf(kind, state);
}

// A main window of the class with nothing in it: what any window of the
// kind costs before its content.
class EmptyWindow : public CWindow {
 public:
  explicit EmptyWindow(const char* name) : CWindow(name) {
    SetInitialGeometry(0, WindowRect{0, 0, 640, 600});
    create(m_parent);
  }
};

// The empty window made, mapped and drawn, then deleted.
void TimeEmptyWindow(benchmark::State& state, const char* name) {
  if (Application() == nullptr) return state.SkipWithError("no display");
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto* w = new EmptyWindow(name);
    w->Show();
    if (!WaitMapped(w->GetShell())) {
      state.SkipWithError("the window was not mapped");
      delete w;
      break;
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(dt);
    delete w;
    Drain();
  }
}

double g_intrayWindowFloorMs = 0;

// Floor: the New folder's selection of the same invitations.
void BM_IntrayWindowFloor(benchmark::State& state) {
  Scene* s = WindowScene(Data::kIntray1000, state);
  if (s == nullptr) return;
  KDR_SharedData* cache = s->db->GetSharedData();
  uint32_t start = 0, end = 0;
  KDR_IntrayEntries::ComputeWindow(KDR_INTRAY_FOLDER_NEW, KDR_DateAndTime::GetTodayStart(),
                                   *KDR_IntrayPrefsDlog::GetIntrayPrefs(), start, end);
  uint32_t n = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    BK_LIST list = nullptr;
    KDR_AutoList holder(list);
    cache->GetNewEntries(kMaren, start, end, &list);
    if (list != nullptr) BK_ListGetElemNum(list, &n);
    cache->NotifyChanges(nullptr, true);
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
  }
  g_intrayWindowFloorMs = state.iterations() != 0 ? 1000 * seconds / state.iterations() : 0;
  state.counters["selected"] = n;
}
BENCHMARK(BM_IntrayWindowFloor)
    ->Name("IntrayWindow/open/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The in-tray window made, its tree built with New open, mapped and drawn.
void BM_IntrayWindowOpen(benchmark::State& state) {
  Scene* s = WindowScene(Data::kIntray1000, state);
  if (s == nullptr) return;
  RecordingServices services;
  uint32_t rows = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    auto* w = new CIntrayWindow("CIntrayWindow", 0, true, WindowRect{0, 0, 640, 600});
    if (!WaitMapped(w->GetShell())) {
      state.SkipWithError("the window was not mapped");
      delete w;
      break;
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
    rows = w->GetTree()->GetRowCount();
    delete w;
    Drain();
  }
  const double ms = state.iterations() != 0 ? 1000 * seconds / state.iterations() : 0;
  state.counters["rows"] = rows;
  if (g_intrayWindowFloorMs > 0) state.counters["vs_floor"] = ms / g_intrayWindowFloorMs;
}
BENCHMARK(BM_IntrayWindowOpen)
    ->Name("IntrayWindow/open/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_IntrayEmptyWindow(benchmark::State& state) { TimeEmptyWindow(state, "CIntrayWindow"); }
BENCHMARK(BM_IntrayEmptyWindow)
    ->Name("IntrayWindow/open/empty")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

double g_eventWindowFloorMs = 0;
constexpr VELAPI_xEvendId kMeeting = {kMeetingNumber, 1};

// Floor: the meeting, its date and attendances and the people's records.
void BM_EventWindowFloor(benchmark::State& state) {
  Scene* s = WindowScene(Data::kMeeting, state);
  if (s == nullptr) return;
  KDR_Database* db = s->db.get();
  uint32_t people = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    try {
      VELAPI_Event event;
      BK_LIST instances = nullptr, attendances = nullptr;
      KDR_AutoList h1(instances), h2(attendances);
      db->EventGetByIdRaw(kMeeting, &event, &instances, &attendances);
      people = 0;
      VELAPI_xEvInstAttId key;
      VELAPI_EventAttendance a;
      for (uint32_t c = BK_ListGetFirst(attendances, &key, &a); c == 0;
           c = BK_ListGetNext(attendances, &key, &a)) {
        VELAPI_Item item;
        db->ItemGetById(key.xItemId, item);
        ++people;
      }
    } catch (int) {
      state.SkipWithError("the meeting could not be read");
      break;
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
  }
  g_eventWindowFloorMs = state.iterations() != 0 ? 1000 * seconds / state.iterations() : 0;
  state.counters["people"] = people;
}
BENCHMARK(BM_EventWindowFloor)
    ->Name("EventWindow/open/floor")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

CEventWindow* g_opened = nullptr;

// OpenEditor on the stored meeting to its mapped window.
void BM_EventWindowOpen(benchmark::State& state) {
  Scene* s = WindowScene(Data::kMeeting, state);
  if (s == nullptr) return;
  CEventEditorMgr manager;
  CEventWindow::s_onOpened = [](CEventWindow* w) { g_opened = w; };
  double seconds = 0;
  for (auto _ : state) {
    g_opened = nullptr;
    auto t0 = std::chrono::steady_clock::now();
    const VELAPI_xInstanceId instance = {kMeeting, 1};
    manager.OpenEditor(s->db.get(), instance, kMaren, kMaren, kMaren, 4, nullptr, 0, 0, 0,
                       nullptr);
    if (g_opened == nullptr || !WaitMapped(g_opened->GetShell())) {
      state.SkipWithError("no window was mapped");
      break;
    }
    const double dt = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    seconds += dt;
    state.SetIterationTime(dt);
    delete g_opened;
    g_opened = nullptr;
    Drain();
  }
  CEventWindow::s_onOpened = nullptr;
  const double ms = state.iterations() != 0 ? 1000 * seconds / state.iterations() : 0;
  if (g_eventWindowFloorMs > 0) state.counters["vs_floor"] = ms / g_eventWindowFloorMs;
}
BENCHMARK(BM_EventWindowOpen)
    ->Name("EventWindow/open/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_EventEmptyWindow(benchmark::State& state) { TimeEmptyWindow(state, "CEventWindow"); }
BENCHMARK(BM_EventEmptyWindow)
    ->Name("EventWindow/open/empty")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
