// The frame of a database against calserver: the owner's record read on
// opening, the maps filled by the load flags, the user a frame works for,
// the start date text, the designate frames counted per owner, and the
// owner's agenda made current (a refusal reported at location 120).
#include <cstring>
#include <string>
#include <vector>

#include "data/KDR_SharedData.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/velapi_ids.h"
#include "tests/views/agenda/agenda_fixture.h"

namespace {

// A frame of the database that logs its opening steps.
class DbFrame : public KDR_DataFrame {
 public:
  DbFrame(KDR_Database* db, const VELAPI_xItemId& owner, uint32_t mode, bool events, bool tasks,
          bool counted, const char* start)
      : KDR_DataFrame(db, owner, mode, KDR_VIEW_DAY, events, tasks, counted, start) {}
  void CreateViews() override {
    log.push_back("create");
    recordAtCreate = GetOwnerRecord();
  }
  void ReloadData() override { log.push_back("data"); }
  void InitViews() override { log.push_back("init"); }
  void SetTitles() override { log.push_back("titles"); }
  std::vector<std::string> log;
  VELAPI_Item recordAtCreate{};
};

// A view that logs the designate notices.
class DesignateView : public KDR_DataView {
 public:
  explicit DesignateView(KDR_DataFrame* frame) : KDR_DataView(frame) {}
  void OnDesignateFrameOpened(const VELAPI_xItemId& owner) override {
    log.push_back("opened " + std::to_string(owner.number));
  }
  void OnDesignateFrameClosed(const VELAPI_xItemId& owner) override {
    log.push_back("closed " + std::to_string(owner.number));
  }
  std::vector<std::string> log;
};

std::vector<std::string> EventTitles(KDR_DataFrame& frame) {
  std::vector<std::string> titles;
  VELAPI_xEvInstAttId id;
  KDR_Event* e = nullptr;
  for (bool more = frame.GetEventMap().IterStart(id, e); more;
       more = frame.GetEventMap().IterContinue(id, e))
    titles.push_back(e->GetEvent().title);
  return titles;
}

class DataFrameTest : public SignedOnPrefsTest {};

TEST_F(DataFrameTest, OpenReadsTheOwnersRecordBeforeBuildingAndLoadsByTheFlags) {
  StartSignedOn();
  DbFrame frame(db_.get(), kTobinId, 1, true, false, false, "20261215");
  EXPECT_EQ(frame.GetDatabase(), db_.get());
  EXPECT_EQ(frame.GetSharedData(), Cache());
  frame.Open();
  EXPECT_EQ(frame.log, (std::vector<std::string>{"create", "data", "init", "titles"}));
  EXPECT_TRUE(xItemIdIsEqual(&frame.recordAtCreate.ItemKey, &kTobinId));
  EXPECT_EQ(std::string(frame.GetOwnerRecord().x400_name, 6), "Okafor");
  // Tobin's Tuesday: the design review he owns.
  std::vector<std::string> titles = EventTitles(frame);
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Design review"), titles.end());
  EXPECT_EQ(frame.GetTaskMap().GetSize(), 0u);  // tasks not asked for

  // A reload drops what it held before: no entry appears twice.
  frame.Reload(0);
  std::vector<std::string> again = EventTitles(frame);
  EXPECT_EQ(again.size(), titles.size());
}

TEST_F(DataFrameTest, ThePurgeOfTheCacheLeavesTheFramesLoadedEntries) {
  StartSignedOn();
  DbFrame frame(db_.get(), kMarenId, 1, true, false, false, "20261214");
  frame.Open();
  std::vector<std::string> titles = EventTitles(frame);
  ASSERT_FALSE(titles.empty());
  // Only the frame's map holds them now: a purge must not free them (the
  // sanitizer build reads them after it), nor a reload lose them.
  Cache()->PurgeEvents();
  EXPECT_EQ(EventTitles(frame), titles);
  frame.Reload(0);
  Cache()->PurgeEvents();
  EXPECT_EQ(EventTitles(frame), titles);
}

TEST_F(DataFrameTest, TasksAreLoadedOnlyWithTheirFlagAndEventsOnlyWithTheirs) {
  StartSignedOn();
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order the boards");
  task.due_time = KDR_DateAndTime::LocalToUtc(kSampleWeek + 15 * 60);
  db_->TaskCreate(task);

  DbFrame tasks(db_.get(), kMarenId, 1, false, true, false, "20261214");
  tasks.Open();
  EXPECT_EQ(tasks.GetEventMap().GetSize(), 0u);
  bool found = false;
  VELAPI_xTaskId id;
  KDR_Task* t = nullptr;
  for (bool more = tasks.GetTaskMap().IterStart(id, t); more;
       more = tasks.GetTaskMap().IterContinue(id, t))
    {
    VELAPI_Task record;
    t->GetTask(record);
    found = found || std::string(record.title) == "Order the boards";
  }
  EXPECT_TRUE(found);
}

TEST_F(DataFrameTest, TheUserIsTheOwnerOnlyInDesignateMode) {
  StartSignedOn();
  DbFrame own(db_.get(), kTobinId, 1, false, false, false, nullptr);
  const VELAPI_xItemId ownUser = own.GetUserId();
  EXPECT_TRUE(xItemIdIsEqual(&ownUser, &kMarenId));  // the signed-on user
  DbFrame designate(db_.get(), kTobinId, 2, false, false, false, nullptr);
  const VELAPI_xItemId designateUser = designate.GetUserId();
  EXPECT_TRUE(xItemIdIsEqual(&designateUser, &kTobinId));
}

TEST_F(DataFrameTest, TheStartDateTextGivesTheFirstDateElseToday) {
  StartSignedOn();
  BK_DATE today{};
  KDR_DateAndTime::GetToday(today);
  const struct {
    const char* text;
    BK_DATE want;
  } cases[] = {
      {"20261214", Date(2026, 12, 14)},
      {"19920229", Date(1992, 2, 29)},
      {"20260229", today},  // no such day
      {"20261301", today},
      {"2026121", today},
      {"2026-12-", today},
      {"", today},
      {nullptr, today},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(none)");
    DbFrame frame(db_.get(), kMarenId, 1, false, false, false, c.text);
    EXPECT_EQ(Text(frame.GetStartDate()), Text(c.want));
  }
}

TEST_F(DataFrameTest, CountedDesignateFramesAnnounceTheFirstOpenedAndTheLastClosed) {
  StartSignedOn();
  RecordingFrame host;
  DesignateView view(&host);
  {
    DbFrame uncounted(db_.get(), kTobinId, 2, false, false, false, nullptr);
    DbFrame own(db_.get(), kTobinId, 1, false, false, true, nullptr);
  }
  EXPECT_TRUE(view.log.empty());
  auto first = std::make_unique<DbFrame>(db_.get(), kTobinId, 2, false, false, true, nullptr);
  auto second = std::make_unique<DbFrame>(db_.get(), kTobinId, 2, false, false, true, nullptr);
  auto other = std::make_unique<DbFrame>(db_.get(), kIlseId, 2, false, false, true, nullptr);
  EXPECT_EQ(view.log, (std::vector<std::string>{"opened 301", "opened 302"}));
  first.reset();
  EXPECT_EQ(view.log.size(), 2u);  // Tobin still has a designate frame
  second.reset();
  other.reset();
  EXPECT_EQ(view.log, (std::vector<std::string>{"opened 301", "opened 302", "closed 301",
                                                "closed 302"}));
}

TEST_F(DataFrameTest, MakeAgendaCurrentSetsTheCachesAgendaAndReportsARefusal) {
  StartSignedOn();
  DbFrame own(db_.get(), kTobinId, 1, false, false, false, nullptr);
  EXPECT_EQ(own.MakeAgendaCurrent(), 0u);
  VELAPI_xItemId owner{};
  uint32_t mode = 0, kind = 0;
  Cache()->GetCurrentAgenda(&owner, &mode, &kind);
  EXPECT_TRUE(xItemIdIsEqual(&owner, &kTobinId));
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(kind, static_cast<uint32_t>(KDR_VIEW_DAY));
  EXPECT_FALSE(recorder_.HasError("KDR_DataFrame", 120));

  // Maren is nobody's designate: the server refuses.
  DbFrame designate(db_.get(), kTobinId, 2, false, false, false, nullptr);
  EXPECT_NE(designate.MakeAgendaCurrent(), 0u);
  EXPECT_TRUE(recorder_.HasError("KDR_DataFrame", 120));
}

}  // namespace
