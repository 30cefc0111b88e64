// The entry lists' headless tests: signed on as Maren to a real calserver
// (fixed clock, the sample week), an agenda frame of the day or week view,
// note lists whose rows record the commands they were asked, and helpers
// that write entries and tasks through the data layer or, for another
// owner, over a second session.
#ifndef QV_TESTS_ENTRIES_CORE_ENTRIES_FIXTURE_H
#define QV_TESTS_ENTRIES_CORE_ENTRIES_FIXTURE_H

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "entries/core/KDR_NoteListBox.h"
#include "entries/core/KDR_NoteView.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_event.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/views/agenda/agenda_fixture.h"

// Local minutes of the sample week's days (Monday 14 December 2026 is 0).
inline uint32_t LocalDay(int offset) { return kSampleWeek + 1440u * static_cast<uint32_t>(offset); }
inline uint32_t Utc(uint32_t local) { return KDR_DateAndTime::LocalToUtc(local); }

// What the rows were asked to do.
struct RowLog {
  std::vector<std::string> calls;
};

class TestEventRow : public KDR_NoteListEventData {
 public:
  TestEventRow(KDR_NoteListBox* list, uint32_t reminder, KDR_Event* event, KDD_EVENTPERMS perms,
               RowLog* log)
      : KDR_NoteListEventData(list, reminder, event, perms), log_(log) {}
  void Print() override { log_->calls.push_back("print"); }
  bool RunOperateOnNote(const VELAPI_xInstanceId&, uint32_t mode) override {
    log_->calls.push_back("note " + std::to_string(mode));
    return true;
  }
  bool RunOperateOnEntry(const VELAPI_xInstanceId&, uint32_t mode) override {
    log_->calls.push_back("entry " + std::to_string(mode));
    return true;
  }
  bool OpenEntry(KDD_EVENTPERMS access) override {
    log_->calls.push_back("open " + std::to_string(access));
    return true;
  }

 private:
  RowLog* log_;
};

class TestTaskRow : public KDR_NoteListTaskData {
 public:
  TestTaskRow(KDR_NoteListBox* list, KDR_Task* task, uint32_t isDue, KDD_TASKPERMS perms,
              RowLog* log)
      : KDR_NoteListTaskData(list, task, isDue, perms), log_(log) {}
  void Print() override { log_->calls.push_back("print"); }
  bool EditTask(const VELAPI_xTaskId&, bool viewOnly) override {
    log_->calls.push_back(viewOnly ? "view task" : "edit task");
    return true;
  }

 private:
  RowLog* log_;
};

class TestNoteList : public KDR_NoteListBox {
 public:
  explicit TestNoteList(RowLog* log) : log_(log) {}
  // The rows as "icon0/icon1 text".
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < GetRowCount(); ++i)
      out.push_back(std::to_string(GetRow(i).icons[0]) + "/" + std::to_string(GetRow(i).icons[1]) +
                    " " + GetRow(i).text.GetBuffer());
    return out;
  }
  int selected = -1;
  int GetFirstSelectedRow() const override { return selected; }
  bool confirmDelete = true;  // the multi-delete question's answer

 protected:
  bool AskDeleteInstances(const VELAPI_xInstanceId& instance,
                          KDR_TSimpleSet<VELAPI_xInstanceId>& set, bool singleOnly) override {
    log_->calls.push_back("ask " + std::to_string(instance.xEventId.number) +
                          (singleOnly ? " single" : " any"));
    if (confirmDelete) set.Add(instance);
    return confirmDelete;
  }
  void DeleteInstances(KDR_TSimpleSet<VELAPI_xInstanceId>& set) override {
    log_->calls.push_back("delete " + std::to_string(set.GetSize()));
  }
  KDR_NoteListEventData* CreateEventRow(KDR_Event* event, uint32_t reminder,
                                        KDD_EVENTPERMS perms) override {
    return new TestEventRow(this, reminder, event, perms, log_);
  }
  KDR_NoteListTaskData* CreateTaskRow(KDR_Task* task, uint32_t isDue,
                                      KDD_TASKPERMS perms) override {
    return new TestTaskRow(this, task, isDue, perms, log_);
  }

 private:
  RowLog* log_;
};

class TestNoteView : public KDR_NoteView {
 public:
  TestNoteView(KDR_AgendaFrame* frame, bool upcoming, RowLog* log)
      : KDR_NoteView(frame), upcoming_(upcoming), log_(log) {}
  TestNoteList* List(uint16_t i) const { return static_cast<TestNoteList*>(GetList(i)); }
  int created = 0;
  size_t loads = 0;  // the fills of every list from the frame's entries
  int reloadNotices = 0;
  void OnReloadAll() override { ++reloadNotices; }

 protected:
  void LoadEvents() override {
    ++loads;
    KDR_NoteView::LoadEvents();
  }
  KDR_NoteListBox* CreateList(uint16_t, const KDR_Column&, const BK_DATE& date,
                              const VELAPI_xItemId& owner) override {
    ++created;
    TestNoteList* list = new TestNoteList(log_);
    KDR_String prefix;
    if (upcoming_) prefix.LoadString(20119);
    list->Init(GetAgendaFrame(), prefix, true, false, false, false, owner);
    list->SetDate(date);
    return list;
  }

 private:
  bool upcoming_;
  RowLog* log_;
};

class EntriesTest : public AgendaFrameTest {
 protected:
  void SetUp() override {
    AgendaFrameTest::SetUp();
    KDR_DataView::InstallNotifier();
  }
  void TearDown() override {
    view_.reset();
    AgendaFrameTest::TearDown();
  }
  void StartWithPrefs() {
    StartSignedOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
    KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
    p->FirstDayOfWeek = 1;
    p->ShowSaturday = p->ShowSunday = 1;
  }
  // A frame of the kind on the date and a note view over it, rebuilt.
  void OpenView(uint32_t kind, const BK_DATE& date, bool upcoming) {
    view_.reset();
    Open(kind, date);
    view_.reset(new TestNoteView(frame_.get(), upcoming, &log_));
    view_->Rebuild();
  }
  // An entry of Maren's at a local time; its first instance.
  VELAPI_xInstanceId Entry(const char* title, uint32_t local, uint32_t duration, uint16_t cls,
                           std::initializer_list<VELAPI_xItemId> attendees = {kMarenId}) {
    VELAPI_xEvendId id = CreateEntry(attendees, Utc(local), duration, title, cls);
    return VELAPI_xInstanceId{id, 1};
  }
  // An entry of Tobin's, made over his session, with Maren attending.
  VELAPI_xInstanceId TobinEntry(const char* title, uint32_t local, uint16_t cls) {
    BA_PTR session = SecondSession(kTobinId, "tobin-sample");
    VELAPI_xEvendId id =
        qvtest::CreateEntryOver(session, {kTobinId, kMarenId}, {Utc(local)}, 0, title, cls);
    DisconnectFromSerice(&session);
    return VELAPI_xInstanceId{id, 1};
  }
  // A task of Maren's; reminder flags 8 with the leads given (0: none).
  VELAPI_xTaskId Task(const char* title, uint32_t localStart, uint32_t localDue,
                      uint32_t startLead, uint32_t dueLead) {
    VELAPI_Task t;
    db_->TaskSetNull(t);
    t.owner = kMarenId;
    std::snprintf(t.title, sizeof t.title, "%s", title);
    t.must_start_time = Utc(localStart);
    t.due_time = Utc(localDue);
    if (startLead != 0) t.start_reminder = {8, startLead};
    if (dueLead != 0) t.due_reminder = {8, dueLead};
    return db_->TaskCreate(t);
  }
  // The cached entry of Maren's attendance of the instance.
  KDR_Event* Cached(const VELAPI_xInstanceId& instance) {
    KDR_Event* e = nullptr;
    EXPECT_EQ(Cache()->FindEventByAttId({instance, kMarenId}, e), 0u);
    return e;
  }
  // Re-reads the instance and tells the views.
  void Refresh(const VELAPI_xInstanceId& instance, uint32_t mode = 1) {
    ASSERT_EQ(Cache()->RefreshInstance(instance, mode), 0u);
    ASSERT_EQ(Cache()->NotifyChanges(nullptr, true), 0u);
  }
  // The instance's start as the server holds it, read over Tobin's session.
  uint32_t ServerStart(const VELAPI_xInstanceId& instance) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    db_->EvInstGetById(instance, &e, &i, nullptr);
    return i.start;
  }

  RowLog log_;
  std::unique_ptr<TestNoteView> view_;
};

#endif
