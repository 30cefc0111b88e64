// A moved meeting date against calserver and the agenda cache: the move
// dialog and a drop on another day's note list write the new time and
// nothing else, so every attendee keeps the answer given, also one who
// declined asking for another time.
#include <cstdint>
#include <string>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "data/KDR_Event.h"
#include "entries/core/KDR_OperateOnEntryDialog.h"
#include "tests/entries/core/entries_fixture.h"
#include "tests/entries/core/entry_dialog_double.h"

namespace {

class MoveAnswersTest : public EntriesTest {
 protected:
  // Writes an answer into an attendance on the server: confirmed,
  // attending, the time accepted.
  void Answer(const VELAPI_xEvInstAttId& id, uint8_t confirmed, uint8_t attending,
              uint8_t timeAccepted) {
    VELAPI_EventAttendance a;
    db_->EvInstAttGetById(id, nullptr, nullptr, &a);
    a.reply[EVATT_REPLY_CONFIRMED] = confirmed;
    a.reply[EVATT_REPLY_ATTENDING] = attending;
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = timeAccepted;
    a.flags9 &= ~EVATT_FLAG_NEW;
    db_->EvInstAttWrite(a);
  }
};

TEST_F(MoveAnswersTest, AMovedMeetingKeepsEveryAnswer) {
  StartWithPrefs();
  OpenView(KDR_VIEW_WEEK, Date(2026, 12, 16), false);
  const struct {
    const char* by;
    uint32_t local;  // where it is made; it moves a day on, to 14:00
  } moves[] = {{"the move dialog", LocalDay(1) + 600}, {"a drop on a note list", LocalDay(2) + 600}};
  for (const auto& move : moves) {
    SCOPED_TRACE(move.by);
    const VELAPI_xInstanceId date =
        Entry("Review", move.local, 60, 0, {kMarenId, kTobinId, kIlseId});
    Answer({date, kTobinId}, 1, 0, 0);  // declined, another time wanted
    Answer({date, kIlseId}, 1, 1, 1);   // accepted
    Refresh(date);
    const uint32_t day = move.local - move.local % 1440 + 1440;
    if (std::string(move.by) == "the move dialog") {
      qvtest::TestEntryDialog d(db_.get());
      d.Init(date, kOperateMove);
      d.Type(day, 840, 900, 60);
      ASSERT_EQ(d.Apply(), 1u);
    } else {
      KDR_Event* event = Cached(date);
      ASSERT_NE(event, nullptr);
      const int list = static_cast<int>((day - LocalDay(0)) / 1440);
      ASSERT_TRUE(view_->List(list)->MoveEntryToDay(event, Utc(day + 840), 60));
    }
    ASSERT_EQ(ServerStart(date), Utc(day + 840));
    Refresh(date);

    const struct {
      VELAPI_xItemId who;
      uint8_t confirmed, attending, timeAccepted;
    } now[] = {
        {kMarenId, 1, 1, 1},
        {kTobinId, 1, 0, 0},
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
  }
}

}  // namespace
