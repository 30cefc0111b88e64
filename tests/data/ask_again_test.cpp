// A moved meeting date asks again, on the server and in the agenda cache,
// the attendees who had asked for another time; the organiser and those who
// accepted keep their answers, and entries other than meetings keep
// everybody's.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/KDR_AskAgain.h"
#include "data/KDR_Event.h"
#include "tests/data/data_fixture.h"

namespace {

// Writes an answer into an attendance on the server: confirmed, attending,
// the time accepted.
void Answer(KDR_Database& db, const VELAPI_xEvInstAttId& id, uint8_t confirmed,
            uint8_t attending, uint8_t timeAccepted) {
  VELAPI_EventAttendance a;
  db.EvInstAttGetById(id, nullptr, nullptr, &a);
  a.reply[EVATT_REPLY_CONFIRMED] = confirmed;
  a.reply[EVATT_REPLY_ATTENDING] = attending;
  a.reply[EVATT_REPLY_TIME_ACCEPTED] = timeAccepted;
  a.flags9 &= ~EVATT_FLAG_NEW;
  db.EvInstAttWrite(a);
}

TEST_F(DataTest, AMovedMeetingDateAsksAgainWhoAskedForAnotherTime) {
  Start();
  SignOn();
  const struct {
    uint16_t cls;
    bool asks;
  } kinds[] = {{0, true}, {4, false}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.cls);
    const VELAPI_xEvendId id =
        CreateEntry({kMarenId, kTobinId, kIlseId}, kSampleWeek + 3000, 60, "Review", kind.cls);
    const VELAPI_xInstanceId date = {id, 1};
    Answer(*db_, {date, kTobinId}, 1, 0, 0);  // declined, another time wanted
    Answer(*db_, {date, kIlseId}, 1, 1, 1);   // accepted
    ASSERT_EQ(Cache()->RefreshEvent(id, 0), 0u);
    db_->EvInstSimpleTimeChg(date, kSampleWeek + 4440, 60);

    std::vector<VELAPI_xItemId> asked;
    KDR_AskAttendeesAgain(*db_, date, &asked);
    std::vector<uint32_t> numbers;
    for (const VELAPI_xItemId& who : asked) numbers.push_back(who.number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, kind.asks ? std::vector<uint32_t>{kTobinId.number}
                                 : std::vector<uint32_t>{});

    const struct {
      VELAPI_xItemId who;
      uint8_t confirmed, attending, timeAccepted;
    } now[] = {
        {kMarenId, 1, 1, 1},
        {kTobinId, kind.asks ? uint8_t{0} : uint8_t{1}, 0, kind.asks ? uint8_t{1} : uint8_t{0}},
        {kIlseId, 1, 1, 1},
    };
    for (const auto& n : now) {
      SCOPED_TRACE(n.who.number);
      VELAPI_EventAttendance a;
      db_->EvInstAttGetById({date, n.who}, nullptr, nullptr, &a);
      EXPECT_EQ(a.reply[EVATT_REPLY_CONFIRMED], n.confirmed);
      EXPECT_EQ(a.reply[EVATT_REPLY_ATTENDING], n.attending);
      EXPECT_EQ(a.reply[EVATT_REPLY_TIME_ACCEPTED], n.timeAccepted);
      // The cache holds what the server holds.
      KDR_Event* cached = nullptr;
      ASSERT_EQ(Cache()->FindEventByAttId({date, n.who}, cached), 0u);
      uint8_t confirmed = 9, attending = 9;
      cached->GetReply(confirmed, attending, nullptr);
      EXPECT_EQ(confirmed, n.confirmed);
      EXPECT_EQ(attending, n.attending);
    }
    Cache()->NotifyChanges(nullptr, true);
  }
}

}  // namespace
