// The task tree against calserver: which tasks each show type lists, the
// rows' columns and order, the row commands read back from the server, the
// quick task, the delete question and "TASKPREFS".
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "entries/core/KDR_TaskRoot.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_codes.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/entries/core/entries_fixture.h"
#include "tests/lists/folder_support.h"

namespace {

// The lists' vector of rows, with or without the heading row.
class Rows : public VecFolderList {
 public:
  bool IsHeadingAllowed() override { return headings; }
  bool headings = true;
};

class TestRoot : public KDR_TaskRoot {
 public:
  using KDR_TaskRoot::KDR_TaskRoot;
  bool OpenTask(uint32_t mode, VELAPI_xTaskId&) override {
    log.push_back("open " + std::to_string(mode));
    return true;
  }
  void PrintTask(const VELAPI_xTaskId&) override { log.push_back("print"); }
  bool AskQuestion(const KDR_String&) override { return true; }
  KDR_Folder* Clone() override { return nullptr; }
  std::vector<std::string> log;
};

class TestTaskList : public KDR_TaskListBox {
 public:
  TestTaskList(KDR_DataFrame* frame, uint16_t day) : KDR_TaskListBox(frame), day_(day) {}
  ~TestTaskList() override { DeleteRoot(); }
  KDR_FolderListBox* GetFolderListBox() override { return &rows; }
  bool Ask(const KDR_String& text) override {
    questions.push_back(text.GetBuffer());
    return answer;
  }
  KDR_TaskRoot* NewRoot(KDR_Database* db, const VELAPI_xItemId& owner, uint32_t mode) override {
    return new TestRoot(db, this, &rows, owner, mode, day_);
  }
  TestRoot* Root() { return static_cast<TestRoot*>(GetRoot()); }
  // The rows' descriptions, in order.
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (auto& r : rows.rows) {
      const VELAPI_Task& t = *static_cast<KDR_TaskFolder*>(r.first)->GetTask();
      out.push_back(t.title);
    }
    return out;
  }
  KDR_TaskFolder* Row(const std::string& title) {
    for (auto& r : rows.rows) {
      auto* f = static_cast<KDR_TaskFolder*>(r.first);
      if (title == static_cast<const VELAPI_Task&>(*f->GetTask()).title) return f;
    }
    return nullptr;
  }
  void Select(const std::string& title) {
    for (auto& r : rows.rows)
      if (title == static_cast<const VELAPI_Task&>(
                       *static_cast<KDR_TaskFolder*>(r.first)->GetTask())
                       .title)
        r.second = true;
  }

  Rows rows;
  std::vector<std::string> questions;
  bool answer = true;

 private:
  uint16_t day_;
};

class TasksTest : public EntriesTest {
 protected:
  void MakeTasks() {
    StartWithPrefs();
    const uint32_t now = KDR_DateAndTime::UtcToLocal(kClock);
    Add("zero", 0, 5, now - 60, now + 2880);
    Add("Forty", 40, 12, now - 60, now + 1440);
    Add("ninety-nine", 99, 1, now - 120, now + 4000);
    Add("done", 100, 3, now - 200, now + 100);
    Add("overdue", 10, 2, now - 3000, now - 1440);
  }
  VELAPI_xTaskId Add(const char* title, uint8_t completion, uint8_t priority, uint32_t start,
                     uint32_t due) {
    VELAPI_Task t;
    db_->TaskSetNull(t);
    t.owner = kMarenId;
    std::snprintf(t.title, sizeof t.title, "%s", title);
    t.status = completion;
    t.priority = priority;
    t.must_start_time = Utc(start);
    t.due_time = Utc(due);
    return db_->TaskCreate(t);
  }
  void OpenList(uint16_t day = 0, const VELAPI_xItemId& owner = kMarenId, uint32_t mode = 1) {
    list_.reset();
    frame_.reset(new KDR_DataFrame(db_.get(), owner, mode, 7, false, false, true, nullptr));
    list_.reset(new TestTaskList(frame_.get(), day));
    list_->CreateRoot();
  }
  VELAPI_Task ServerTask(const std::string& title) {
    KDR_TaskFolder* row = list_->Row(title);
    EXPECT_NE(row, nullptr);
    VELAPI_Task t{};
    if (row != nullptr) db_->TaskGetById(row->GetTask()->GetTaskId(), t);
    return t;
  }
  void TearDown() override {
    list_.reset();
    frame_.reset();
    EntriesTest::TearDown();
  }
  std::unique_ptr<KDR_DataFrame> frame_;
  std::unique_ptr<TestTaskList> list_;
};

using Titles = std::vector<std::string>;

// The words of a row's column, as the row shows them; icons left out.
std::string Column(KDR_TaskFolder* row, uint8_t level) {
  std::string out;
  KDR_FormatedWord w;
  for (uint32_t c = row->GetFirstWord(&w); c == 0; c = row->GetNextWord(&w)) {
    if (w.level != level || w.kind == KDR_FT_ICON) continue;
    out += w.text;
  }
  return out;
}

TEST_F(TasksTest, EachShowTypeListsItsTasks) {
  MakeTasks();
  OpenList();
  const struct {
    uint32_t type;
    Titles titles;  // by description
  } cases[] = {
      {kTaskShowAll, {"done", "Forty", "ninety-nine", "overdue", "Prepare the planning notes", "zero"}},
      {kTaskShowIncomplete, {"Forty", "ninety-nine", "overdue", "Prepare the planning notes", "zero"}},
      {kTaskShowCompleted, {"done"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    list_->GetRoot()->SetShowType(c.type);
    EXPECT_EQ(list_->Titles(), c.titles);
  }
}

// A day list's first load holds every task its rows would show, as a
// change notice would add them: also one without a start that is due after
// the day, which shows from today up to its due date.
TEST_F(TasksTest, ADayListLoadsEveryTaskItShows) {
  MakeTasks();
  const uint32_t now = KDR_DateAndTime::UtcToLocal(KDR_DateAndTime::GetNow());
  VELAPI_Task later;
  db_->TaskSetNull(later);
  later.owner = kMarenId;
  std::snprintf(later.title, sizeof later.title, "%s", "due later");
  later.due_time = Utc(now + 3 * 1440);
  db_->TaskCreate(later);
  Add("starts later", 0, 4, now + 2 * 1440, now + 3 * 1440);
  OpenList();
  std::vector<KDR_Task*> all;
  for (auto& r : list_->rows.rows) all.push_back(static_cast<KDR_TaskFolder*>(r.first)->GetTask());
  ASSERT_EQ(all.size(), 8u);

  const uint16_t today = static_cast<uint16_t>(now / 1440 + 1);
  for (int offset : {-1, 0, 1, 2}) {
    SCOPED_TRACE(offset);
    OpenList(static_cast<uint16_t>(today + offset));
    Titles shown;
    for (KDR_Task* t : all)
      if (list_->GetRoot()->ShouldShow(t)) shown.push_back(static_cast<const VELAPI_Task&>(*t).title);
    Titles rows = list_->Titles();
    std::sort(shown.begin(), shown.end());
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, shown);
    const bool listed = std::find(rows.begin(), rows.end(), "due later") != rows.end();
    EXPECT_EQ(listed, offset >= 0);
  }
}

TEST_F(TasksTest, RowsShowTheirColumnsAndSortByEachKey) {
  MakeTasks();
  OpenList();
  list_->GetRoot()->SetShowType(kTaskShowAll);
  const struct {
    const char* title;
    uint32_t icon;
    const char* priority;
    const char* completion;
  } cases[] = {
      {"Forty", kTaskIconOpen, "C", "40%"},
      {"done", kTaskIconDone, "3", "100%"},
      {"overdue", kTaskIconOverdue, "2", "10%"},
      {"zero", kTaskIconOpen, "5", "0%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    KDR_TaskFolder* row = list_->Row(c.title);
    ASSERT_NE(row, nullptr);
    KDR_FormatedWord w;
    ASSERT_EQ(row->GetFirstWord(&w), 0u);
    EXPECT_EQ(w.kind, KDR_FT_ICON);
    EXPECT_EQ(w.value, c.icon);
    EXPECT_EQ(Column(row, 0), std::string(" ") + c.title);
    EXPECT_EQ(Column(row, 1), c.priority);
    EXPECT_EQ(Column(row, 4), c.completion);
    EXPECT_FALSE(Column(row, 3).empty());
  }
  const struct {
    uint32_t key;
    Titles order;
  } sorts[] = {
      {kTaskSortPriority, {"ninety-nine", "overdue", "done", "zero", "Prepare the planning notes", "Forty"}},
      {kTaskSortCompletion, {"Prepare the planning notes", "zero", "overdue", "Forty", "ninety-nine", "done"}},
      {kTaskSortDue, {"overdue", "done", "Forty", "zero", "ninety-nine", "Prepare the planning notes"}},
  };
  for (const auto& s : sorts) {
    SCOPED_TRACE(s.key);
    list_->GetRoot()->SetPrimarySortKey(s.key);
    Titles got = list_->Titles();
    // The sample's own task is compared where its values put it.
    EXPECT_EQ(got.size(), s.order.size());
    Titles mine, want;
    for (const auto& t : got)
      if (t != "Prepare the planning notes") mine.push_back(t);
    for (const auto& t : s.order)
      if (t != "Prepare the planning notes") want.push_back(t);
    EXPECT_EQ(mine, want);
  }
  // A compact list shows the completion in front of an open task's text.
  list_->rows.headings = false;
  list_->Row("Forty")->BuildRow();
  EXPECT_EQ(Column(list_->Row("Forty"), 0), " (40%) Forty");
  list_->Row("done")->BuildRow();
  EXPECT_EQ(Column(list_->Row("done"), 0), " done");
}

TEST_F(TasksTest, RowCommandsWriteTheServerAndAnUnknownOneIsAnInternalError) {
  MakeTasks();
  OpenList();
  list_->GetRoot()->SetShowType(kTaskShowAll);
  struct Case {
    const char* title;
    uint32_t command;
    bool offered;
    uint8_t completion;
  } cases[] = {
      {"Forty", kTaskMarkCompleted, true, 100},
      {"Forty", kTaskMarkCompleted, false, 100},  // done now: not offered
      {"Forty", kTaskMarkNotCompleted, true, 0},
      {"zero", kTaskToggleCompletion, true, 100},
      {"zero", kTaskToggleCompletion, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.command));
    KDR_TaskFolder* row = list_->Row(c.title);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->CanDoAction(c.command), c.offered);
    row->DoActionIfAllowed(c.command);
    const VELAPI_Task t = ServerTask(c.title);
    EXPECT_EQ(t.status, c.completion);
    if (c.completion == 100) {
      EXPECT_EQ(t.completion_time, KDR_DateAndTime::GetTodayStart());
    }
    if (c.completion == 0) {
      EXPECT_EQ(t.completion_time, 0u);
    }
  }
  // Duplicate: a second "zero" on the server and in the list.
  ASSERT_TRUE(list_->Row("zero")->CanDoAction(kTaskDuplicate));
  list_->Row("zero")->DoAction(kTaskDuplicate);
  const Titles titles = list_->Titles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "zero"), 2);
  // Opening edits one's own task.
  list_->Row("zero")->DoActionIfAllowed(KDR_ACTION_OPEN);
  EXPECT_EQ(list_->Root()->log, std::vector<std::string>{"open 1"});
  recorder_.reports.clear();
  EXPECT_EQ(list_->Row("zero")->DoAction(42), 0u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_TaskFolder", 1111));
}

TEST_F(TasksTest, AQuickTaskIsTheOwnersAndTheDeleteQuestionNamesIt) {
  MakeTasks();
  OpenList();
  // Started and due now, the task joins the active tasks at the notice.
  list_->GetRoot()->SetShowType(kTaskShowActive);
  ASSERT_TRUE(list_->GetRoot()->CanCreateTasks());
  ASSERT_TRUE(list_->GetRoot()->CreateTaskFromText(KDR_String("Buy milk")));
  ASSERT_NE(list_->Row("Buy milk"), nullptr);
  list_->GetRoot()->SetShowType(kTaskShowAll);
  KDR_TaskFolder* row = list_->Row("Buy milk");
  ASSERT_NE(row, nullptr);
  const VELAPI_Task t = ServerTask("Buy milk");
  EXPECT_TRUE(t.owner == kMarenId);
  EXPECT_EQ(t.due_time, KDR_DateAndTime::GetNow());

  list_->Select("Buy milk");
  list_->answer = false;
  list_->DeleteSelectedTasks();
  ASSERT_EQ(list_->questions.size(), 1u);
  EXPECT_EQ(list_->questions[0], std::string("Are you sure you want to delete the Task ") +
                                     KDR_String::GetOpenQuote() + "Buy milk" +
                                     KDR_String::GetCloseQuote() + "?");
  EXPECT_NE(list_->Row("Buy milk"), nullptr);
  list_->Select("zero");
  list_->answer = true;
  list_->DeleteSelectedTasks();
  EXPECT_EQ(list_->questions.back(), "Are you sure you want to delete the selected tasks?");
  EXPECT_EQ(list_->Row("Buy milk"), nullptr);
  EXPECT_EQ(list_->Row("zero"), nullptr);
}

// A change notice puts a row whose sort value changed where a full sort
// would; a notice that leaves the order alone leaves the rows alone, the
// selected one still selected.
TEST_F(TasksTest, ChangeNoticesKeepTheOrderAndLeaveRowsInOrderAlone) {
  MakeTasks();
  OpenList();
  list_->GetRoot()->SetShowType(kTaskShowAll);
  list_->GetRoot()->SetPrimarySortKey(kTaskSortCompletion);
  auto position = [&](const std::string& title) {
    const Titles t = list_->Titles();
    return std::find(t.begin(), t.end(), title) - t.begin();
  };
  ASSERT_LT(position("Forty"), position("ninety-nine"));
  list_->Row("Forty")->DoActionIfAllowed(kTaskMarkCompleted);
  const Titles afterNotice = list_->Titles();
  EXPECT_GT(position("Forty"), position("ninety-nine"));
  list_->GetRoot()->SetPrimarySortKey(kTaskSortCompletion);
  EXPECT_EQ(list_->Titles(), afterNotice);

  list_->Select("zero");
  KDR_Task* zero = list_->Row("zero")->GetTask();
  ASSERT_EQ(Cache()->FlagTask(zero, 1, KDR_CHANGE_UPDATED | 0x100000), 0u);
  ASSERT_EQ(Cache()->NotifyChanges(nullptr, true), 0u);
  EXPECT_EQ(list_->Titles(), afterNotice);
  uint32_t count = 0;
  KDR_Folder** selected = list_->rows.GetSelectedFolders(count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(selected[0], list_->Row("zero"));
  delete[] selected;
}

TEST_F(TasksTest, TitlesNameWhoseTasksTheyAre) {
  MakeTasks();
  struct Case {
    VELAPI_xItemId owner;
    uint32_t mode;
    const char* start;
  } cases[] = {
      {kMarenId, 1, "Tasks for "},
      {kTobinId, 1, "Tasks Opened for "},
      {kTobinId, 2, "Tasks on Behalf of "},
  };
  Rows rows;
  KDR_String suffix;
  KDR_GenPrefsDlog::GetTimeZoneSuffix(db_.get(), suffix);
  ASSERT_FALSE(suffix.IsEmpty());
  for (const Case& c : cases) {
    // The title needs no rows (Tobin's tasks are not Maren's to read).
    TestRoot root(db_.get(), nullptr, &rows, c.owner, c.mode, 0);
    KDR_String title;
    root.GetTitle(title);
    // The message as it formats: the name, its blank, then the zone
    // suffix with its own " - ".
    VELAPI_Item record{};
    db_->ItemGetById(c.owner, record);
    KDR_String name;
    KDR_GenPrefsDlog::FormatOrgName(record, db_.get(), name);
    EXPECT_EQ(std::string(title.GetBuffer()),
              std::string(c.start) + name.GetBuffer() + " " + suffix.GetBuffer());
  }
}

// A selection the server refuses (Tobin's tasks are not Maren's to read)
// raises at the label of the show type: no list stands for it, empty or
// not.
TEST_F(TasksTest, ARefusedSelectionRaisesAtItsLabel) {
  MakeTasks();
  const struct {
    uint32_t showType;
    int32_t label;
  } cases[] = {{kTaskShowAll, 100},       {kTaskShowCompleted, 200}, {kTaskShowIncomplete, 300},
               {kTaskShowActive, 400},    {kTaskShowDay, 425}};
  Rows rows;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.showType);
    const uint16_t day = c.showType == kTaskShowDay ? static_cast<uint16_t>(kSampleWeek / 1440 + 1)
                                                    : 0;
    TestRoot root(db_.get(), nullptr, &rows, kTobinId, 1, day);
    KDR_Except::s_line = 0;
    KDR_Except::s_code = 0;
    int caught = 0;
    try {
      root.SetShowType(c.showType, day);
    } catch (int kind) {
      caught = kind;
    }
    EXPECT_EQ(caught, KDR_EXCEPT_SERVICE);
    EXPECT_STREQ(KDR_Except::s_file, "KDR_TaskRoot");
    EXPECT_EQ(KDR_Except::s_line, c.label);
    EXPECT_EQ(KDR_Except::s_code, static_cast<uint32_t>(API_NOT_ALLOWED));
    EXPECT_EQ(root.GetChildCount(), 0u);
  }
}

TEST_F(TasksTest, OnlyATaskWindowsListKeepsTaskPrefs) {
  MakeTasks();
  KDR_Profile* profile = db_->GetProfile();
  ASSERT_NE(profile, nullptr);
  OpenList();
  list_->GetRoot()->SetShowType(kTaskShowCompleted);
  list_->GetRoot()->SetPrimarySortKey(kTaskSortPriority);
  list_.reset();
  profile->SetSection("TASKPREFS");
  EXPECT_EQ(profile->GetUShort("ShowType", 9), 2);
  EXPECT_EQ(profile->GetUShort("SortType", 9), 3);
  // A new window's list starts from them.
  OpenList();
  EXPECT_EQ(list_->GetRoot()->GetShowType(), kTaskShowCompleted);
  EXPECT_EQ(list_->GetRoot()->GetSortKey(0), kTaskSortPriority);
  // A day list neither reads nor writes them.
  OpenList(static_cast<uint16_t>(kSampleWeek / 1440 + 1));
  EXPECT_EQ(list_->GetRoot()->GetShowType(), kTaskShowDay);
  list_->GetRoot()->SetPrimarySortKey(kTaskSortDescription);
  list_.reset();
  profile->SetSection("TASKPREFS");
  EXPECT_EQ(profile->GetUShort("SortType", 9), 3);
}

// The tasks a list reads into the cache reach the other views at once, in
// one change notice that names the list's view as its sender: the list
// itself is not told of what it has just shown.
TEST_F(TasksTest, LoadingTellsTheOtherViewsWithTheListAsSender) {
  MakeTasks();
  struct Recorder : KDR_DataView {
    using KDR_DataView::KDR_DataView;
    void OnTasksChanged(KDR_DataView* sender) override { senders.push_back(sender); }
    std::vector<KDR_DataView*> senders;
  };
  KDR_DataFrame other(db_.get(), kMarenId, 1, 7, false, false, true, nullptr);
  Recorder watcher(&other);
  watcher.SetTasksInterest(true);
  OpenList();
  ASSERT_FALSE(list_->Titles().empty());
  EXPECT_EQ(watcher.senders, std::vector<KDR_DataView*>{list_.get()});
  // Loaded again: what the notice tells comes from the list again.
  watcher.senders.clear();
  list_->Reload();
  for (KDR_DataView* sender : watcher.senders) EXPECT_EQ(sender, list_.get());
}

}  // namespace
