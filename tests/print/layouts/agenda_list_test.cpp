// The agenda list against calserver: which days' lists an entry lands in,
// tasks over their days, a second fill replacing the first, agendas by
// name in byte order, boxes of a day, and the failure labels of a fill
// whose server has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/KDR_Event.h"
#include "data/KDR_Task.h"
#include "print/layouts/KDR_AgendaList.h"
#include "tests/data/data_fixture.h"
#include "tests/data/sample_data.h"

namespace {

constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
// Local time is an hour ahead of UTC in December.
constexpr uint32_t Local(int day, int hour, int minute = 0) {
  return kSampleWeek + day * 1440 + (hour - 1) * 60 + minute;
}

// Day -> titles of one kind of list of one agenda, in list order.
using DayTitles = std::map<uint16_t, std::vector<std::string>>;

struct Days {
  DayTitles timed, entries, tasks;
};

Days Walk(KDR_AgendaDays* agenda) {
  Days out;
  KDR_EventDayList* timed = nullptr;
  KDR_EventDayList* entries = nullptr;
  KDR_TaskDayList* tasks = nullptr;
  for (uint32_t rc = agenda->GetFirstDay(&timed, &entries, &tasks); rc == 0;
       rc = agenda->GetNextDay(&timed, &entries, &tasks)) {
    EXPECT_EQ(timed->GetDay(), entries->GetDay());
    EXPECT_EQ(timed->GetDay(), tasks->GetDay());
    KDR_Event* e = nullptr;
    for (uint32_t r = timed->GetFirst(&e); r == 0; r = timed->GetNext(&e))
      out.timed[timed->GetDay()].push_back(e->GetEvent().title);
    for (uint32_t r = entries->GetFirst(&e); r == 0; r = entries->GetNext(&e))
      out.entries[entries->GetDay()].push_back(e->GetEvent().title);
    KDR_Task* t = nullptr;
    for (uint32_t r = tasks->GetFirst(&t); r == 0; r = tasks->GetNext(&t)) {
      const VELAPI_Task& record = *t;
      out.tasks[tasks->GetDay()].push_back(record.title);
    }
  }
  return out;
}

class AgendaListTest : public SampleDataTest {
 protected:
  void StartSample(const std::string& extra = "") {
    ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({}, extra)));
    SignOn();
  }
  uint32_t Make(const char* title, uint16_t cls, uint32_t start, uint32_t duration,
                uint32_t reminderLead = 0) {
    VELAPI_xEvendId id = CreateEntry({kMarenId}, start, duration, title, cls);
    if (reminderLead != 0)
      db_->EvInstAttReminderForItemSet({id, 1}, kMarenId, EVATT_REMINDER_DUE_MASK, reminderLead);
    return id.number;
  }
  void MakeTask(const char* title, uint32_t start, uint32_t due) {
    VELAPI_Task task;
    ASSERT_EQ(db_->TaskSetNull(task), 0u);
    task.owner = kMarenId;
    std::snprintf(task.title, sizeof task.title, "%s", title);
    task.must_start_time = start;
    task.due_time = due;
    db_->TaskCreate(task);
  }
};

TEST_F(AgendaListTest, EntriesLandOnTheirDays) {
  StartSample();
  Make("Late call", 0, Local(0, 23), 60);             // ends at midnight
  Make("Pay rent", 3, Local(0, 0), 0);                // a note at midnight
  uint32_t fair = Make("Fair", 4, Local(0, 0), 0);  // made two days long below
  Make("Board", 0, Local(4, 9), 60, 3 * 1440);        // reminder Tuesday 09:00
  MakeTask("Order paper", Local(0, 8), Local(2, 17));  // Monday to Wednesday
  BK_LIST loaded = nullptr;
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kMonday, &loaded, 0), 0u);
  BK_ListDestroy(&loaded);
  KDR_Event* handle = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{{fair, 1}, 1}, kMarenId}, handle), 0u);
  VELAPI_EventInstance twoDays = handle->GetInstance();
  twoDays.duration = 2880;
  db_->EvInstWrite(twoDays);
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  ASSERT_EQ(list.FillForAgenda(7, kMarenId, kMonday - 1, kMonday + 2), 0u);
  KDR_AgendaDays* maren = nullptr;
  ASSERT_EQ(list.GetFirstAgenda(&maren), 0u);
  EXPECT_STREQ(maren->GetName().GetBuffer(), "Maren Lindqvist");
  Days days = Walk(maren);
  // Timed lists by start; the sample's Monday and Tuesday meetings too.
  EXPECT_EQ(days.timed[kMonday], (std::vector<std::string>{"Weekly planning", "Late call"}));
  EXPECT_EQ(days.timed[kMonday + 1],
            (std::vector<std::string>{"Late call", "Stand-up", "Design review"}));
  EXPECT_EQ(days.timed.count(kMonday - 1), 0u);
  // Both start at midnight: either order.
  std::vector<std::string> mondayEntries = days.entries[kMonday];
  std::sort(mondayEntries.begin(), mondayEntries.end());
  EXPECT_EQ(mondayEntries, (std::vector<std::string>{"Fair", "Pay rent"}));
  EXPECT_EQ(days.entries[kMonday + 1], (std::vector<std::string>{"Fair", "Board"}));
  EXPECT_EQ(days.entries[kMonday + 2], (std::vector<std::string>{"Board"}));
  EXPECT_EQ(days.entries.count(kMonday - 1), 0u);
  // The task on its start and its due day, once each; not before.
  for (uint16_t d : {kMonday, static_cast<uint16_t>(kMonday + 2)})
    EXPECT_EQ(std::count(days.tasks[d].begin(), days.tasks[d].end(), "Order paper"), 1)
        << d - kMonday;
  EXPECT_EQ(days.tasks.count(kMonday - 1), 0u);
  EXPECT_EQ(list.GetNextAgenda(&maren), static_cast<uint32_t>(KDR_AL_END_OF_LIST));

  // The boxes of Monday: two meetings that do not overlap, each the whole
  // width, latest start first.
  KDR_EventDayList* monday = nullptr;
  BK_DATE date = {};
  date.day = 14;
  date.month = 11;
  date.year = 2026;
  ASSERT_NO_FATAL_FAILURE();
  ASSERT_EQ(maren->FindEventsByDate(date, &monday), 0u);
  KDR_Event* e = nullptr;
  uint32_t left = 9, right = 9;
  ASSERT_EQ(monday->PlaceBoxes(&e, &left, &right), 0u);
  EXPECT_STREQ(e->GetEvent().title, "Late call");
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(right, 1000u);
  ASSERT_EQ(monday->GetNextBox(&e, &left, &right), 0u);
  EXPECT_STREQ(e->GetEvent().title, "Weekly planning");
  EXPECT_EQ(monday->GetNextBox(&e, &left, &right), static_cast<uint32_t>(KDR_AL_END_OF_LIST));
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AgendaListTest, ASecondFillReplacesTheFirst) {
  StartSample();
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  ASSERT_EQ(list.FillForAgenda(7, kMarenId, kMonday, kMonday + 6), 0u);
  KDR_Event* weekly = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, weekly), 0u);
  EXPECT_EQ(weekly->GetHolderCount(KDR_HOLDER_AGENDA_LIST), 1);
  // Another range of the same agenda: Monday's lists are dropped.
  ASSERT_EQ(list.FillForAgenda(7, kMarenId, kMonday + 1, kMonday + 1), 0u);
  EXPECT_EQ(weekly->GetHolderCount(KDR_HOLDER_AGENDA_LIST), 0);
  KDR_AgendaDays* maren = nullptr;
  ASSERT_EQ(list.GetFirstAgenda(&maren), 0u);
  Days days = Walk(maren);
  EXPECT_EQ(days.timed.size(), 1u);
  EXPECT_EQ(days.timed[kMonday + 1], (std::vector<std::string>{"Stand-up", "Design review"}));
  // Another agenda, whose tasks Maren may not read: it comes without
  // them; Maren's record goes with her last day lists.
  ASSERT_EQ(list.FillForAgenda(7, kTobinId, kMonday, kMonday), 0u);
  KDR_AgendaDays* only = nullptr;
  ASSERT_EQ(list.GetFirstAgenda(&only), 0u);
  EXPECT_STREQ(only->GetName().GetBuffer(), "Tobin Okafor");
  EXPECT_EQ(list.GetNextAgenda(&only), static_cast<uint32_t>(KDR_AL_END_OF_LIST));
}

// The printout's end purges what only it held; what a window's map holds
// stays cached and findable, so a second print of the selection finds it.
TEST_F(AgendaListTest, TheEndOfAPrintoutKeepsWhatAMapStillHolds) {
  StartSample();
  KDR_EventMap shown;
  ASSERT_EQ(Cache()->GetEvents(kMarenId, kMonday, kMonday, shown, 0), 0u);
  ASSERT_TRUE(shown.Contains({{{1, 1}, 1}, kMarenId}));
  {
    KDR_AgendaList list(Cache());
    ASSERT_EQ(list.Create(), 0u);
    ASSERT_EQ(list.FillForAgenda(7, kMarenId, kMonday + 1, kMonday + 1), 0u);
  }
  KDR_Event* weekly = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, weekly), 0u);
  EXPECT_STREQ(weekly->GetEvent().title, "Weekly planning");
  EXPECT_EQ(Cache()->GetEventCount(), shown.GetSize());
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(AgendaListTest, AgendasComeOutByNameInByteOrder) {
  StartSample(
      "item\tid=312:1\tclass=1\tresource_name=annex\tresource_number=R-9\tzone=MET-1METDST\t"
      "zone_index=0\n");
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  const VELAPI_xItemId annex = {312, 1};
  ASSERT_EQ(list.Fill(1, {annex, kTobinId, kRoomId, kMarenId}, kMonday, kMonday), 0u);
  std::vector<std::string> names;
  KDR_AgendaDays* a = nullptr;
  for (uint32_t rc = list.GetFirstAgenda(&a); rc == 0; rc = list.GetNextAgenda(&a))
    names.push_back(a->GetName().GetBuffer());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Maren Lindqvist", "Room Birch", "Tobin Okafor", "annex"}));
}

TEST_F(AgendaListTest, AFailedFillIsReportedAtEachLevel) {
  StartSample();
  KDR_AgendaList list(Cache());
  ASSERT_EQ(list.Create(), 0u);
  // An agenda the server does not know.
  EXPECT_NE(list.FillForAgenda(3, VELAPI_xItemId{999, 1}, kMonday, kMonday + 6), 0u);
  std::vector<int> labels;
  for (const RecordedReport& r : recorder_.reports)
    if (r.file == "KDR_AgendaList") labels.push_back(r.label);
  // Creating the record, after the event query, while collecting, seen
  // from the fill, and the fill.
  EXPECT_EQ(labels, (std::vector<int>{500, 630, 650, 405, 420}));
}

}  // namespace
