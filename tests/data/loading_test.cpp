// Loading ranges of days and minutes into the agenda cache from calserver.
#include <functional>

#include "data/KDR_Event.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_LocalOrRemote.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/velapi_ids.h"
#include "tests/data/data_fixture.h"

namespace {

constexpr uint16_t kMonday = kSampleWeek / 1440 + 1;
constexpr uint16_t kSunday = kMonday + 6;

TEST_F(DataTest, LoadsAWeekAndGrowsTheBatchWhileTheServerAsksForMore) {
  struct Case {
    const char* minBatch;
    uint32_t lastBatch;
  };
  const Case cases[] = {{"0", 75}, {"600", 600}, {"151", 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minBatch);
    Start({"--min-batch", c.minBatch});
    SignOn();
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kSunday, &out, 0), 0u);
    // Maren attends six instances of the sample week.
    EXPECT_EQ(Count(out), 6u);
    EXPECT_EQ(Cache()->GetEventCount(), 6u);
    EXPECT_EQ(Cache()->GetLastBatchSize(), c.lastBatch);
    KDR_Event* handle = nullptr;
    VELAPI_xEvInstAttId first = {{{1, 1}, 1}, kMarenId};
    ASSERT_EQ(Cache()->FindEventByAttId(first, handle), 0u);
    EXPECT_STREQ(handle->GetEvent().title, "Weekly planning");
    EXPECT_TRUE(handle->IsReminderDue(handle->GetStartTime() - 5));
    EXPECT_TRUE(recorder_.reports.empty());
    TearDown();
  }
}

TEST_F(DataTest, OtherPeoplesAgendasShareTheInstanceParts) {
  Start();
  SignOn();
  BK_LIST items = Items({kMarenId, kTobinId});
  KDR_AutoList itemsHolder(items);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsForDays(items, kMonday, kSunday, &out, 0), 0u);
  KDR_Event* maren = nullptr;
  KDR_Event* tobin = nullptr;
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, maren), 0u);
  ASSERT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kTobinId}, tobin), 0u);
  EXPECT_NE(maren, tobin);
  EXPECT_EQ(maren->GetInstancePart(), tobin->GetInstancePart());
  EXPECT_EQ(maren->GetEventPart(), tobin->GetEventPart());
  // Not cached: not found, and no message.
  KDR_Event* none = nullptr;
  EXPECT_EQ(Cache()->FindEventByAttId({{{999, 1}, 1}, kMarenId}, none), 0x15090u);
  EXPECT_EQ(none, nullptr);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST(DataLoading, WindowClamp) {
  struct Case {
    uint32_t start, end, wantStart, wantEnd;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {100, 200, 44940, 44940},
      {50000, 60000, 50000, 60000},
      {50000, 30000000, 50000, 24674700},
      {0, 30000000, 0, 30000000},  // an open start keeps a far end
      {30000000, 0, 24674700, 0},
  };
  for (const Case& c : cases) {
    uint32_t s = c.start, e = c.end;
    KDR_SharedData::ClampWindow(s, e);
    EXPECT_EQ(s, c.wantStart) << c.start << " " << c.end;
    EXPECT_EQ(e, c.wantEnd) << c.start << " " << c.end;
  }
}

// A one-day range on a server of "A.02.54" or later is widened to the day
// boundary and trimmed back: an entry ending exactly at the start stays.
TEST_F(DataTest, OneDayRangeIsWidenedOnNewerServers) {
  struct Case {
    const char* version;
    uint32_t cached;
  };
  const Case cases[] = {{"A.02.53", 1}, {"A.02.54", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Start({"--version", std::string("10=") + c.version});
    SignOn();
    CreateEntry({kMarenId}, kSampleWeek + 420, 30, "Early call");  // Monday 07:00
    BK_LIST items = Items({kMarenId});
    KDR_AutoList itemsHolder(items);
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    // "Weekly planning" runs 09:00-10:00 UTC; ask from its end on.
    uint32_t start = 18909180 + 60;
    ASSERT_EQ(Cache()->GetEventsInRange(items, start, start + 60, &out), 0u);
    EXPECT_EQ(Count(out), 1u);
    EXPECT_EQ(Cache()->GetEventCount(), c.cached);
    TearDown();
  }
}

TEST_F(DataTest, AMultiDayInstanceIsListedOnce) {
  Start();
  SignOn();
  CreateEntry({kMarenId}, kSampleWeek + 1440 + 600, 3 * 1440, "Conference");
  BK_LIST items = Items({kMarenId});
  KDR_AutoList itemsHolder(items);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  // Two day ranges into one list, both touching the three-day entry.
  ASSERT_EQ(Cache()->GetEventsForDays(items, kMonday + 1, kMonday + 2, &out, 0), 0u);
  uint32_t afterFirst = Count(out);
  ASSERT_EQ(Cache()->GetEventsForDays(items, kMonday + 3, kMonday + 4, &out, 0), 0u);
  uint32_t conferences = 0;
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, &id, &handle); c == 0; c = BK_ListGetNext(out, &id, &handle))
    if (std::string(handle->GetEvent().title) == "Conference") ++conferences;
  EXPECT_EQ(conferences, 1u);
  EXPECT_GE(Count(out), afterFirst);
}

TEST_F(DataTest, AgendasOnAnotherNodeAreReadThere) {
  Start();
  MarkNodeConnected(2);
  SignOn();
  BK_LIST items = Items({kMarenId, kRubenId});
  KDR_AutoList itemsHolder(items);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsForDays(items, kMonday, kSunday, &out, 0), 0u);
  KDR_Event* ruben = nullptr;
  EXPECT_EQ(Cache()->FindEventByAttId({{{4, 1}, 1}, kRubenId}, ruben), 0u);
  EXPECT_TRUE(db_->shownUsers.empty());
}

TEST_F(DataTest, UnreachableRemoteAgendaIsListedAndTheRestLoaded) {
  Start({"--busy", "1000"});
  MarkNodeConnected(2);
  SignOn();
  LocalOrRemote_SetWait(0);
  BK_LIST items = Items({kMarenId, kRubenId, kTobinId});
  KDR_AutoList itemsHolder(items);
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  EXPECT_EQ(Cache()->GetEventsForDays(items, kMonday, kSunday, &out, 0), 0x132A5u);
  ASSERT_EQ(db_->shownUsers.size(), 1u);
  EXPECT_TRUE(db_->shownUsers[0] == kRubenId);
  EXPECT_EQ(db_->shownTitle, 0);
  EXPECT_EQ(db_->shownText, 22838);
  KDR_Event* maren = nullptr;
  EXPECT_EQ(Cache()->FindEventByAttId({{{1, 1}, 1}, kMarenId}, maren), 0u);
  KDR_Event* tobin = nullptr;
  EXPECT_EQ(Cache()->FindEventByAttId({{{2, 1}, 1}, kTobinId}, tobin), 0u);
  LocalOrRemote_SetWait(2);
}

}  // namespace

namespace {

// The titles and attendees of the holidays in a loaded list.
std::vector<std::pair<std::string, VELAPI_xItemId>> HolidaysIn(BK_LIST out) {
  std::vector<std::pair<std::string, VELAPI_xItemId>> found;
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  for (uint32_t c = BK_ListGetFirst(out, &id, &handle); c == 0;
       c = BK_ListGetNext(out, &id, &handle))
    if (handle->IsHoliday()) found.emplace_back(handle->GetTitle(), id.xItemId);
  return found;
}

// The node's holidays for all (on item 6's agenda) are filed by the
// server in the agenda of each person of the node: the ordinary load of an
// agenda brings them as that person's own answered, attending entries. A
// holiday is the agenda owner's to answer (or to edit, with the right to
// edit holidays) and anybody else's to view.
TEST_F(DataTest, TheNodesHolidaysComeWithEachPersonsAgenda) {
  Start();
  MarkNodeConnected(2);
  SignOn();
  BK_LIST items = Items({kMarenId, kTobinId, kRubenId});
  KDR_AutoList itemsHolder(items);
  const uint16_t christmasWeek = kMonday + 7;
  for (uint32_t options : {0u, 2u}) {
    SCOPED_TRACE(options);
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    ASSERT_EQ(Cache()->GetEventsForDays(items, christmasWeek, christmasWeek + 6, &out, options),
              0u);
    const auto holidays = HolidaysIn(out);
    // Christmas Day and Boxing Day for Maren and Tobin; Ruben's agenda is
    // on another node, whose holidays are not these.
    ASSERT_EQ(holidays.size(), 4u);
    for (const auto& h : holidays) {
      EXPECT_TRUE(h.first == "Christmas Day" || h.first == "Boxing Day") << h.first;
      EXPECT_TRUE(xItemIdIsEqual(&h.second, &kMarenId) || xItemIdIsEqual(&h.second, &kTobinId));
    }
    KDR_Event* christmas = nullptr;
    ASSERT_EQ(Cache()->FindEventByAttId({{{8, 1}, 1}, kMarenId}, christmas), 0u);
    EXPECT_TRUE(christmas->IsHolidayAll());
    EXPECT_TRUE(christmas->IsConfirmed());
    EXPECT_TRUE(christmas->IsAttending());
    EXPECT_FALSE(christmas->IsReminderDue(christmas->GetStartTime()));
    const VELAPI_xItemId holidayItem = {6, 1};
    EXPECT_TRUE(xItemIdIsEqual(&christmas->GetOwnerId(), &holidayItem));
    // Whose agenda it is decides: Maren answers it on her own agenda, or
    // edits it with the right to edit holidays; on Tobin's she views it.
    EXPECT_EQ(christmas->GetPerms(Cache(), kMarenId, kMarenId, false), KDD_EVENT_REPLY);
    EXPECT_EQ(christmas->GetPerms(Cache(), kMarenId, kMarenId, true), KDD_EVENT_EDIT);
    EXPECT_EQ(christmas->GetPerms(Cache(), kMarenId, kTobinId, true), KDD_EVENT_VIEW);
    EXPECT_EQ(christmas->GetPerms(Cache(), kTobinId, kMarenId, false), KDD_EVENT_VIEW);
  }
  // The week before has none; a one-day load of Boxing Day has it alone.
  BK_LIST out = nullptr;
  KDR_AutoList holder(out);
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, kMonday, kSunday, &out, 0), 0u);
  EXPECT_TRUE(HolidaysIn(out).empty());
  BK_LIST boxing = nullptr;
  KDR_AutoList boxingHolder(boxing);
  ASSERT_EQ(Cache()->GetEventsOfItem(kMarenId, christmasWeek + 5, christmasWeek + 5, &boxing, 0),
            0u);
  const auto one = HolidaysIn(boxing);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].first, "Boxing Day");
  // They are her answered entries like any other: the accepted entries of
  // the selection hold them (Christmas, Boxing Day and New Year's Day
  // 2027 within the three weeks), the new ones do not.
  const uint32_t from = kSampleWeek, to = kSampleWeek + 21 * 1440;
  BK_LIST accepted = nullptr, fresh = nullptr;
  KDR_AutoList acceptedHolder(accepted), freshHolder(fresh);
  ASSERT_EQ(Cache()->GetAcceptedEntries(kMarenId, from, to, &accepted), 0u);
  EXPECT_EQ(HolidaysIn(accepted).size(), 3u);
  ASSERT_EQ(Cache()->GetNewEntries(kMarenId, from, to, &fresh), 0u);
  EXPECT_TRUE(HolidaysIn(fresh).empty());
  EXPECT_TRUE(recorder_.reports.empty());
}

}  // namespace

namespace {

// A server that never finds a batch big enough answers 0x1323A whatever
// size is asked for: each load doubles its batch until another doubling
// would wrap, then ends with that code instead of asking for ever.
TEST_F(DataTest, LoadsEndWhenNoBatchIsEverBigEnough) {
  Start({"--min-batch", "4294967295"});
  MarkNodeConnected(2);
  SignOn();
  const uint16_t christmasWeek = kMonday + 7;
  const uint32_t start = kSampleWeek + 7 * 1440, end = start + 7 * 1440;
  const struct {
    const char* name;
    std::function<uint32_t(BK_LIST*)> load;
    uint32_t code;
  } cases[] = {
      {"own agenda",
       [&](BK_LIST* out) { return Cache()->GetEventsOfItem(kMarenId, kMonday, kSunday, out, 0); },
       0x1323A},
      {"agenda on another node",
       [&](BK_LIST* out) {
         return Cache()->GetEventsOfItem(kRubenId, christmasWeek, christmasWeek + 6, out, 0);
       },
       0x1323A},
      {"entries she owns",
       [&](BK_LIST* out) { return Cache()->GetSentEntries(kMarenId, start, end, out); },
       0x1323A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BK_LIST out = nullptr;
    KDR_AutoList holder(out);
    EXPECT_EQ(c.load(&out), c.code);
    uint32_t count = 0;
    if (out != nullptr) BK_ListGetElemNum(out, &count);
    EXPECT_EQ(count, 0u);
  }
}

}  // namespace
