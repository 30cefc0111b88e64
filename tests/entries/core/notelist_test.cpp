// The note lists against calserver: the rows of a day list (texts, order,
// icons, a task's two reminders), how they follow real changes of the
// server, the note view's dates and updates, and the drop's move and copy
// read back from the server.
#include <string>
#include <vector>

#include "tests/entries/core/entries_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class NoteListTest : public EntriesTest {
 protected:
  // Wednesday's day view with the entries every case starts from.
  void MakeWednesday() {
    StartWithPrefs();
    late_ = Entry("Late note", LocalDay(2) + 1439, 1, 3);
    visit_ = Entry("Site visit", LocalDay(2), 1, 4);
    declined_ = Entry("declined note", LocalDay(3) + 600, 1, 3);
    db_->EvInstAttReminderForItemSet(declined_, kMarenId, 8, 2880);
    budget_ = Entry("Budget talk", LocalDay(3) + 540, 60, 0);
    db_->EvInstAttReminderForItemSet(budget_, kMarenId, 8, 1440);
    tobin_ = TobinEntry("Tobin's note", LocalDay(2) + 600, 3);
    milk_ = Task("Buy milk", LocalDay(3) + 600, LocalDay(3) + 1000, 1440, 1440);
    // Maren declines the note.
    ASSERT_EQ(Cache()->RefreshInstance(declined_, 0), 0u);
    Cached(declined_)->Reply(Cache(), 1, 0, false, nullptr);
  }
  std::string LongDate(int day) {
    BK_DATE d{};
    KDR_DateAndTime::MinutesToDate(LocalDay(day), d);
    KDR_String s;
    KDR_GenPrefsDlog::FormatLongDate(d, s);
    return s.GetBuffer();
  }
  std::string Range(uint32_t from, uint32_t to) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatTimeRange(from, to, s);
    return s.GetBuffer();
  }
  std::string OwnerName(const VELAPI_xItemId& id) {
    VELAPI_Item record{};
    db_->ItemGetById(id, record);
    KDR_String s;
    KDR_GenPrefsDlog::FormatFullOrgName(record, db_.get(), s);
    return s.GetBuffer();
  }
  VELAPI_xInstanceId late_{}, visit_{}, declined_{}, budget_{}, tobin_{};
  VELAPI_xTaskId milk_{};
};

TEST_F(NoteListTest, ADayListShowsItsRowsInOrderWithTextsAndIcons) {
  MakeWednesday();
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), true);
  ASSERT_EQ(view_->GetListCount(), 1);
  const std::string thursday = LongDate(3);
  const Lines want = {
      // Reminders: the meeting's, the task's two, the declined note's.
      "1058/1061 Upcoming: Budget talk  " + thursday + " at " +
          Range(LocalDay(3) + 540, LocalDay(3) + 600),
      "1058/1059 Upcoming: Buy milk  Start Thu, Dec 17, 2026",
      "1058/1059 Upcoming: Buy milk  Due Thu, Dec 17, 2026",
      "1058/1062 Upcoming: declined note  " + thursday,
      // The day's notes by start (the one at 23:59 is the day's), then the
      // day event; another owner's note names its owner.
      "1062/0 Tobin's note (" + OwnerName(kTobinId) + ")",
      "1062/0 Late note",
      "1060/0 Site visit",
  };
  EXPECT_EQ(view_->List(0)->Lines(), want);
  ASSERT_FALSE(OwnerName(kTobinId).empty());

  // Thursday's own list has no row of the declined note, and the meeting
  // only as a day's meeting, which a note view leaves out.
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 17), false);
  for (const std::string& line : view_->List(0)->Lines()) {
    EXPECT_EQ(line.find("declined note"), std::string::npos) << line;
    EXPECT_EQ(line.find("Budget talk"), std::string::npos) << line;
  }
}

TEST_F(NoteListTest, RowsAnswerTheirCommandsByClassAndRights) {
  MakeWednesday();
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), false);
  TestNoteList* list = view_->List(0);
  struct Case {
    const char* text;
    bool editable;
    std::vector<std::string> calls;  // Open, Duplicate, Move (entries)
  } cases[] = {
      {"Budget talk", true, {"open 4", "entry 0", "entry 1"}},
      {"Late note", true, {"open 4", "note 0", "note 1"}},
      {"Site visit", true, {"open 4", "note 0", "note 1"}},
      {"Tobin's note", false, {"open 3", "note 0", "note 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KDR_NoteListEventData* row = nullptr;
    for (uint16_t i = 0; i < list->GetRowCount(); ++i)
      if (std::string(list->GetRow(i).text.GetBuffer()).find(c.text) != std::string::npos)
        row = list->GetRowData(i)->GetEventData();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IsEditable(), c.editable);
    log_.calls.clear();
    row->Open();
    row->Duplicate();
    row->Move();
    EXPECT_EQ(log_.calls, c.calls);
  }
  // A task row opens in the task dialog; a view-only one only views.
  KDR_NoteListData* task = list->GetRowData(1);
  ASSERT_NE(task->GetTaskData(), nullptr);
  log_.calls.clear();
  task->Open();
  EXPECT_EQ(log_.calls, std::vector<std::string>{"edit task"});
}

// Delete asks about the selected entry row's occurrences and deletes what
// the answer holds; a task row, no selection or a cancel deletes nothing.
TEST_F(NoteListTest, DeleteAsksAboutTheSelectedEntryRowOnly) {
  MakeWednesday();
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), false);
  TestNoteList* list = view_->List(0);
  int late = -1, task = -1;
  for (uint16_t i = 0; i < list->GetRowCount(); ++i) {
    if (list->GetRowData(i)->GetTaskData() != nullptr) task = i;
    const KDR_NoteListEventData* e = list->GetRowData(i)->GetEventData();
    if (e != nullptr && xInstanceIdIsEqual(&e->GetInstanceId(), &late_)) late = i;
  }
  ASSERT_GE(late, 0);
  ASSERT_GE(task, 0);
  const std::string n = std::to_string(late_.xEventId.number);
  const struct {
    int row;
    bool confirm, singleOnly;
    bool deleted;
    std::vector<std::string> calls;
  } cases[] = {
      {late, true, false, true, {"ask " + n + " any", "delete 1"}},
      {late, true, true, true, {"ask " + n + " single", "delete 1"}},
      {late, false, false, false, {"ask " + n + " any"}},
      {task, true, false, false, {}},
      {-1, true, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + (c.confirm ? " yes" : " no"));
    list->selected = c.row;
    list->confirmDelete = c.confirm;
    log_.calls.clear();
    EXPECT_EQ(list->DeleteSelected(c.singleOnly), c.deleted);
    EXPECT_EQ(log_.calls, c.calls);
  }
}

TEST_F(NoteListTest, ATaskRowsDuplicateIsANewTaskWithTheComment) {
  MakeWednesday();
  db_->TaskCommentReplace(milk_, KDR_String("two litres"));
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), false);
  KDR_NoteListData* row = view_->List(0)->GetRowData(1);
  ASSERT_NE(row->GetTaskData(), nullptr);
  ASSERT_TRUE(row->Duplicate());
  // The copy was read into the cache and the list took its two rows.
  int milk = 0;
  for (const std::string& line : view_->List(0)->Lines())
    milk += line.find("Buy milk") != std::string::npos;
  EXPECT_EQ(milk, 4);
  BK_LIST tasks = nullptr;
  ASSERT_EQ(Cache()->GetTasksOfItem(kMarenId, &tasks), 0u);
  VELAPI_xTaskId id{};
  KDR_Task* t = nullptr;
  int copies = 0;
  for (uint32_t rc = BK_ListGetFirst(tasks, &id, &t); rc == 0; rc = BK_ListGetNext(tasks, &id, &t)) {
    if (std::strcmp(static_cast<const VELAPI_Task&>(*t).title, "Buy milk") != 0) continue;
    if (id.number == milk_.number) continue;
    ++copies;
    KDR_String comment;
    db_->TaskCommentGet(id, comment);
    EXPECT_STREQ(comment.GetBuffer(), "two litres");
  }
  BK_ListDestroy(&tasks);
  EXPECT_EQ(copies, 1);
}

TEST_F(NoteListTest, ListsFollowTheServersChanges) {
  MakeWednesday();
  db_->EvInstAttReminderForItemSet(late_, kMarenId, 8, 2880);
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), true);
  auto has = [&](const std::string& text) {
    for (const std::string& line : view_->List(0)->Lines())
      if (line == text) return true;
    return false;
  };
  // The next day's meeting moved into the day leaves a note list.
  db_->EvInstSimpleTimeChg(budget_, Utc(LocalDay(2) + 840), 60);
  Refresh(budget_);
  for (const std::string& line : view_->List(0)->Lines())
    EXPECT_EQ(line.find("Budget talk"), std::string::npos) << line;

  // The note at 23:59 moved to Thursday becomes a reminder row (its lead
  // reaches into Wednesday), moved back it is a day row again.
  db_->EvInstSimpleTimeChg(late_, Utc(LocalDay(3) + 600), 1);
  Refresh(late_);
  EXPECT_TRUE(has("1058/1062 Upcoming: Late note  " + LongDate(3)));
  EXPECT_FALSE(has("1062/0 Late note"));
  db_->EvInstSimpleTimeChg(late_, Utc(LocalDay(2) + 1439), 1);
  Refresh(late_);
  EXPECT_TRUE(has("1062/0 Late note"));

  // Moved out of reach of its reminder, the declined note goes.
  db_->EvInstSimpleTimeChg(declined_, Utc(LocalDay(6) + 600), 1);
  Refresh(declined_);
  for (const std::string& line : view_->List(0)->Lines())
    EXPECT_EQ(line.find("declined note"), std::string::npos) << line;

  // A deleted entry's row goes.
  ASSERT_EQ(Cache()->RefreshInstance(visit_, 2), 0u);
  db_->EventDeleteById(visit_.xEventId);
  ASSERT_EQ(Cache()->NotifyChanges(nullptr, true), 0u);
  EXPECT_FALSE(has("1060/0 Site visit"));

  // A task completed past both reminders leaves; its rows are the two.
  VELAPI_Task t;
  db_->TaskGetById(milk_, t);
  t.must_start_time = t.due_time = Utc(LocalDay(0));
  db_->TaskUpdate(t);
  ASSERT_EQ(Cache()->RefreshTask(milk_, 0), 0u);
  ASSERT_EQ(Cache()->NotifyChanges(nullptr, true), 0u);
  for (const std::string& line : view_->List(0)->Lines())
    EXPECT_EQ(line.find("Buy milk"), std::string::npos) << line;
}

TEST_F(NoteListTest, TheWeekViewDatesItsListsByTheWeekRules) {
  StartWithPrefs();
  KDR_CalPrefs* p = KDR_CalPrefsDlog::GetCalPrefs();
  struct Case {
    bool weekend;
    Lines dates;
  } cases[] = {
      {true,
       {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18", "2026-12-19",
        "2026-12-20"}},
      {false, {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17", "2026-12-18"}},
  };
  for (const Case& c : cases) {
    p->ShowSaturday = p->ShowSunday = c.weekend ? 1 : 0;
    OpenView(KDR_VIEW_WEEK, Date(2026, 12, 16), false);
    Lines got;
    for (uint16_t i = 0; i < view_->GetListCount(); ++i) {
      BK_DATE d{};
      EXPECT_TRUE(view_->List(i)->GetDate(&d));
      got.push_back(Text(d));
    }
    EXPECT_EQ(got, c.dates);
  }
  // With the weekend hidden the Friday list is followed by the next
  // Monday's after a week's step.
  ASSERT_TRUE(frame_->Step(true, false));
  view_->Update(false);
  BK_DATE first{};
  view_->List(0)->GetDate(&first);
  EXPECT_EQ(Text(first), "2026-12-21");
}

TEST_F(NoteListTest, NoticesAfterARebuildApplyAndAWholeReloadReloadsOnce) {
  StartWithPrefs();
  OpenView(KDR_VIEW_WEEK, Date(2026, 12, 16), false);
  const VELAPI_xInstanceId note = Entry("Fresh note", LocalDay(1) + 600, 1, 3);
  // The first notice after the rebuild is applied: nothing notifies
  // after a rebuild, so a skipped one would lose the change.
  Refresh(note, 0);
  ASSERT_EQ(view_->List(1)->GetRowCount(), 1);
  EXPECT_STREQ(view_->List(1)->GetRow(0).text.GetBuffer(), "Fresh note");
  db_->EvInstSimpleTimeChg(note, Utc(LocalDay(2) + 660), 1);
  Refresh(note);
  EXPECT_EQ(view_->List(1)->GetRowCount(), 0);
  EXPECT_EQ(view_->List(2)->GetRowCount(), 1);

  // A move to another week re-dates and reloads every list at the next
  // notice.
  ASSERT_TRUE(frame_->Step(true, false));
  db_->EvInstSimpleTimeChg(note, Utc(LocalDay(2) + 700), 1);
  Refresh(note);
  BK_DATE wednesday{};
  view_->List(2)->GetDate(&wednesday);
  EXPECT_EQ(Text(wednesday), "2026-12-23");
  EXPECT_EQ(view_->List(2)->GetRowCount(), 0);
  ASSERT_TRUE(frame_->Step(false, false));
  db_->EvInstSimpleTimeChg(note, Utc(LocalDay(2) + 720), 1);
  Refresh(note);
  EXPECT_EQ(view_->List(2)->GetRowCount(), 1);

  // A reload of the whole cache rebuilds the view and then tells it to
  // reload, which the rebuild made needless: the lists are made and
  // filled once.
  const int made = view_->created;
  const size_t loads = view_->loads;
  ASSERT_EQ(Cache()->ReloadAll(), 0u);
  EXPECT_EQ(view_->created, made + 7);
  EXPECT_EQ(view_->loads, loads + 1);
  EXPECT_EQ(view_->reloadNotices, 1);
  EXPECT_EQ(view_->List(2)->GetRowCount(), 1);
}

TEST_F(NoteListTest, ADropMovesOrCopiesAnEntryToTheListsDayAtItsTimeOfDay) {
  StartWithPrefs();
  const VELAPI_xInstanceId note = Entry("Monday note", LocalDay(0) + 870, 1, 3);
  OpenView(KDR_VIEW_WEEK, Date(2026, 12, 16), false);
  TestNoteList* monday = view_->List(0);
  TestNoteList* thursday = view_->List(3);
  ASSERT_EQ(monday->GetRowCount(), 1);
  KDR_Event* event = monday->GetRowData(0)->GetEventData()->GetEvent();
  const uint32_t start = thursday->GetDropStart(event);
  EXPECT_EQ(start, Utc(LocalDay(3) + 870));

  // A copy is a new entry at Thursday 14:30; the note stays.
  ASSERT_TRUE(thursday->CopyEntryToDay(event, start, event->GetDuration()));
  EXPECT_EQ(ServerStart(note), Utc(LocalDay(0) + 870));
  ASSERT_EQ(thursday->GetRowCount(), 1);
  const VELAPI_xInstanceId copy = thursday->GetRowData(0)->GetEventData()->GetInstanceId();
  EXPECT_NE(copy.xEventId.number, note.xEventId.number);
  EXPECT_EQ(ServerStart(copy), Utc(LocalDay(3) + 870));

  // A move takes the note itself there.
  ASSERT_TRUE(thursday->MoveEntryToDay(event, start, event->GetDuration()));
  EXPECT_EQ(ServerStart(note), Utc(LocalDay(3) + 870));
  EXPECT_EQ(monday->GetRowCount(), 0);
  EXPECT_EQ(thursday->GetRowCount(), 2);
  // Dropped where it is, nothing is sent.
  EXPECT_FALSE(thursday->MoveEntryToDay(event, start, event->GetDuration()));
}

// A drop copies only with the Duplicate command's right and moves only the
// user's own entries.
TEST_F(NoteListTest, DropsCopyWithTheDuplicateRightAndMoveOnlyOwnEntries) {
  MakeWednesday();
  OpenView(KDR_VIEW_DAY, Date(2026, 12, 16), false);
  TestNoteList* list = view_->List(0);
  struct Case {
    VELAPI_xInstanceId instance;
    bool copy, move;
  } cases[] = {
      {late_, true, true},    // her own note
      {tobin_, true, false},  // Tobin's note in her own list
      {budget_, true, true},  // her meeting
  };
  for (const Case& c : cases) {
    KDR_Event* e = Cached(c.instance);
    ASSERT_NE(e, nullptr);
    SCOPED_TRACE(e->GetEvent().title);
    EXPECT_EQ(list->MayCopyDrop(e), c.copy);
    EXPECT_EQ(list->MayMoveDrop(e), c.move);
  }
}

// The last minute of a day belongs to it: a note at 23:59 is listed.
TEST_F(NoteListTest, TheLastMinuteOfTheDayIsInTheDay) {
  StartWithPrefs();
  Entry("Midnight note", LocalDay(2) + 1439, 1, 3);
  OpenView(KDR_VIEW_WEEK, Date(2026, 12, 16), false);
  EXPECT_EQ(view_->List(2)->Lines(), Lines{"1062/0 Midnight note"});
  EXPECT_EQ(view_->List(3)->GetRowCount(), 0);
  EXPECT_TRUE(view_->List(2)->IsInDay(view_->List(2)->GetDayEnd()));
}

}  // namespace
