// Deleting several instances against calserver: the rows of "Delete
// Entries" (headers, instance lines, icons, the selection kept
// consistent), what Delete and Delete All put into the answer, and what
// DeleteInstances removes from the server: a whole event with one call,
// single instances otherwise, and the rest when one of them fails.
#include <algorithm>
#include <string>
#include <vector>

#include "editors/core/KDR_Event_Book.h"
#include "scheduling/core/KDR_MultiDeleteDialog.h"
#include "tests/scheduling/core/scheduling_fixture.h"

namespace {

class TestMultiDelete : public KDR_MultiDeleteDialog {
 public:
  using KDR_MultiDeleteDialog::KDR_MultiDeleteDialog;
  RowList<VELAPI_xInstanceId> list{true};
  std::vector<uint16_t> asked;
  int answer = 1;
  bool deleteEnabled = false;

 protected:
  KDR_TIconArrayListBox<VELAPI_xInstanceId>& GetList() override { return list; }
  int AskQuestion(uint16_t id) override {
    asked.push_back(id);
    return answer;
  }
  void EnableDelete() override { deleteEnabled = true; }
  void DisableDelete() override { deleteEnabled = false; }
};

constexpr VELAPI_xEvendId kPlanning = {1, 1};
constexpr VELAPI_xEvendId kStandUp = {6, 1};

std::vector<std::string> Ids(KDR_InstanceSet& set) {
  std::vector<std::string> out;
  VELAPI_xInstanceId id{};
  for (bool more = set.IterStart(id); more; more = set.IterContinue(id))
    out.push_back(std::to_string(id.xEventId.number) + "." + std::to_string(id.instance));
  std::sort(out.begin(), out.end());
  return out;
}

class MultiDeleteTest : public SchedulingTest {
 protected:
  std::string Line(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    db_->EvInstGetById(id, &e, &i, nullptr);
    KDR_String line;
    KDR_Event_Book::GetInstanceLine(e, i, line);
    return line.GetBuffer();
  }
  bool OnServer(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    return db_->EvInstGetByIdNoThrow(id, &e, &i, nullptr) == 0;
  }
};

TEST_F(MultiDeleteTest, OneSingleEntryNeedsOnlyTheQuestion) {
  StartWithPrefs();
  TestMultiDelete d(db_.get());
  KDR_InstanceSet answer;
  answer.Add({kStandUp, 1});  // emptied first
  EXPECT_FALSE(d.Init({kPlanning, 1}, answer));
  EXPECT_TRUE(Ids(answer).empty());
  EXPECT_STREQ(d.GetTitle({kPlanning, 1}).GetBuffer(), "Weekly planning");
  EXPECT_EQ(d.list.Lines(), (std::vector<std::string>{"*1061/0 " + Line({kPlanning, 1})}));
  EXPECT_TRUE(d.deleteEnabled);
}

TEST_F(MultiDeleteTest, ARepeatingEntryListsItsHeaderAndEveryInstance) {
  StartWithPrefs();
  TestMultiDelete d(db_.get());
  KDR_InstanceSet answer;
  EXPECT_TRUE(d.Init({kStandUp, 2}, answer));
  EXPECT_EQ(d.list.Lines(),
            (std::vector<std::string>{"1042/0 Stand-up", "1153/1061 " + Line({kStandUp, 1}),
                                      "*1153/1061 " + Line({kStandUp, 2})}));
  // Delete... then Yes: that one instance.
  EXPECT_EQ(d.Delete(), 1);
  EXPECT_EQ(d.asked, std::vector<uint16_t>{22420});
  EXPECT_EQ(Ids(answer), std::vector<std::string>{"6.2"});

  // Selecting the last unselected instance selects the header; the header
  // alone is never an answer.
  d.list.SetRowSelected(true, 1);
  d.SyncSelection(false);
  EXPECT_EQ(d.list.Lines()[0], "*1042/0 Stand-up");
  answer.DeleteAll();
  EXPECT_EQ(d.Delete(), 1);
  EXPECT_EQ(Ids(answer), (std::vector<std::string>{"6.1", "6.2"}));

  // Deselecting an instance deselects the header; deselecting the header
  // deselects its group, and with nothing selected Delete is unusable.
  d.list.SetRowSelected(false, 2);
  d.SyncSelection(false);
  EXPECT_EQ(d.list.Lines()[0], "1042/0 Stand-up");
  d.list.SetRowSelected(true, 0);
  d.SyncSelection(false);
  EXPECT_EQ(d.list.Lines()[2].substr(0, 1), "*");
  d.list.SetRowSelected(false, 0);
  d.SyncSelection(false);
  for (const std::string& line : d.list.Lines()) EXPECT_NE(line[0], '*') << line;
  EXPECT_FALSE(d.deleteEnabled);

  // No leaves the answer alone.
  d.answer = 0;
  answer.DeleteAll();
  EXPECT_EQ(d.DeleteAll(), 0);
  EXPECT_TRUE(Ids(answer).empty());
}

TEST_F(MultiDeleteTest, SeveralSelectedEntriesAreSortedAndDeleteAllTakesEveryInstance) {
  StartWithPrefs();
  const VELAPI_xEvendId notes = MarenEntry(
      "Notes", {{Day(5), 0, false}, {Day(6), 0, false}}, {kMarenId}, 3);
  TestMultiDelete d(db_.get());
  KDR_InstanceMap selected;
  VELAPI_Event e;
  VELAPI_EventInstance i;
  for (const VELAPI_xInstanceId& id :
       {VELAPI_xInstanceId{notes, 2}, VELAPI_xInstanceId{kStandUp, 1},
        VELAPI_xInstanceId{kStandUp, 2}, VELAPI_xInstanceId{kPlanning, 1}}) {
    db_->EvInstGetById(id, &e, &i, nullptr);
    selected.Add(id, i);
  }
  KDR_InstanceSet answer;
  EXPECT_TRUE(d.Fill(selected, answer));
  // By start: Monday's planning, the stand-up group (one header), the notes.
  EXPECT_EQ(d.list.Lines(),
            (std::vector<std::string>{
                "*1061/0 " + Line({kPlanning, 1}), "*1042/0 Stand-up",
                "*1153/1061 " + Line({kStandUp, 1}), "*1153/1061 " + Line({kStandUp, 2}),
                "1095/0 Notes", "1153/1062 " + Line({notes, 1}), "*1153/1062 " + Line({notes, 2})}));
  EXPECT_EQ(d.DeleteAll(), 1);
  EXPECT_EQ(d.asked, std::vector<uint16_t>{22421});
  std::vector<std::string> every = {"1.1", "6.1", "6.2", std::to_string(notes.number) + ".1",
                                    std::to_string(notes.number) + ".2"};
  std::sort(every.begin(), every.end());  // as Ids gives them
  EXPECT_EQ(Ids(answer), every);
}

TEST_F(MultiDeleteTest, ClassIconsOfSingleRowsAndHeaders) {
  const struct {
    uint16_t cls, single, header;
  } cases[] = {{0, 1061, 1042}, {1, 1063, 1063}, {2, 1063, 1063},
               {3, 1062, 1095}, {4, 1060, 1094}, {7, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(KDR_MultiDeleteDialog::SingleIcon(c.cls), c.single) << c.cls;
    EXPECT_EQ(KDR_MultiDeleteDialog::HeaderIcon(c.cls), c.header) << c.cls;
  }
}

TEST_F(MultiDeleteTest, EveryInstanceOfOneEventGoesWithTheEvent) {
  StartWithPrefs();
  // The week in the cache, as an open agenda window holds it.
  BK_LIST me = Items({kMarenId}), found = nullptr;
  ASSERT_EQ(Cache()->GetEventsInRange(me, Utc(Day(0)), Utc(Day(7)), &found), 0u);
  BK_ListDestroy(&found);
  BK_ListDestroy(&me);
  KDR_Event* cached = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{kStandUp, 2}, kMarenId}, cached), 0u);

  KDR_InstanceSet answer;
  answer.Add({kStandUp, 1});
  answer.Add({kStandUp, 2});
  KDR_MultiDeleteDialog::DeleteInstances(answer);
  EXPECT_EQ(ServerInstances(kStandUp), 0u);
  // Marked deleted and, once the views were told, purged.
  EXPECT_NE(Cache()->FindEventByAttId({{kStandUp, 2}, kMarenId}, cached), 0u);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(MultiDeleteTest, InstancesGoOneByOneAndAFailureStopsNoOther) {
  StartWithPrefs();
  std::vector<Time> times;
  for (int k = 0; k < 5; ++k) times.push_back({Day(5) + 600 + 60u * k, 30, false});
  const VELAPI_xEvendId five = MarenEntry("Five", times);
  // The third is gone already when the user deletes it.
  As(kMarenId, "maren-sample", [&](BA_PTR s) {
    const VELAPI_xItemId none{0, 0};
    EXPECT_EQ(EventDeleteById(s, 0, &five, 3, &none), 0u);
  });
  KDR_InstanceSet answer;
  for (uint16_t n = 1; n <= 5; ++n) answer.Add({five, n});
  KDR_MultiDeleteDialog::DeleteInstances(answer);
  EXPECT_TRUE(recorder_.HasError("KDR_MultiDeleteDialog", 100));
  EXPECT_EQ(ServerInstances(five), 0u);

  // Instances of two events: each on its own, the others of the stand-up
  // stay.
  KDR_InstanceSet mixed;
  mixed.Add({kStandUp, 1});
  mixed.Add({kPlanning, 1});
  KDR_MultiDeleteDialog::DeleteInstances(mixed);
  EXPECT_FALSE(OnServer({kStandUp, 1}));
  EXPECT_TRUE(OnServer({kStandUp, 2}));
  EXPECT_FALSE(OnServer({kPlanning, 1}));

  // An empty set deletes nothing.
  KDR_InstanceSet empty;
  KDR_MultiDeleteDialog::DeleteInstances(empty);
  EXPECT_TRUE(OnServer({kStandUp, 2}));
}

}  // namespace
