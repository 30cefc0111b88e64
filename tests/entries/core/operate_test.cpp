// The move and duplicate dialogs' logic against calserver: titles, the
// time fields kept consistent, what a move and a copy write (read back
// from the server), a refused or needless move, the attendees and
// resources a copy loses, and the mail offer.
#include <fstream>
#include <string>
#include <vector>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "entries/core/KDR_OperateOnEntryDialog.h"
#include "entries/core/KDR_OperateOnNoteDialog.h"
#include "foundation/CMotifProfile.h"
#include "tests/entries/core/entries_fixture.h"
#include "tests/entries/core/entry_dialog_double.h"

namespace {

// The move test shifts occurrence 2 and reads occurrence 1 back to show it stayed; the
// refused-move test uses occurrence 1 as the busy time.
constexpr VELAPI_xEvendId kStandUp = {6, 1};  // two occurrences

using qvtest::TestEntryDialog;

// Replaces the window parts of the note dialog: the date lives in a plain control the test can
// set, and the mail offer and the uninvitable list become log lines. The logic of Init and Apply
// stays that of the base class.
class TestNoteDialog : public KDR_OperateOnNoteDialog {
 public:
  explicit TestNoteDialog(KDR_Database* db) : KDR_OperateOnNoteDialog(db) {}
  KDR_DateControl date;
  std::vector<std::string> log;

 protected:
  // Seeds the control with the entry's own start. Tests must therefore set their date after Init,
  // or the seed would overwrite it.
  void FillFields() override { date.SetMinutes(GetStart()); }
  KDR_DateControl& GetDateControl() override { return date; }
  void OfferMail(uint16_t cls) override { log.push_back("mail " + std::to_string(cls)); }
  void ShowUninvitable(KDR_ItemMap& refused) override {
    log.push_back("uninvitable " + std::to_string(refused.GetSize()));
  }
};

class OperateTest : public EntriesTest {
 protected:
  // Reads the entry through the database instead of the dialog, so a test sees what was really
  // written. The start comes back in UTC minutes, which is why expected values are wrapped in
  // Utc().
  VELAPI_EventInstance ServerInstance(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    db_->EvInstGetById(id, &e, &i, nullptr);
    return i;
  }
  // Lists who attends, rooms included: a meeting of Maren and the room gives two ids. The
  // attendance map is keyed per attendance, and only the item part of each key is kept.
  std::vector<VELAPI_xItemId> ServerAttendees(const VELAPI_xInstanceId& id) {
    VELAPI_Event e;
    VELAPI_EventInstance i;
    KDR_AttendanceMap map;
    db_->EvInstGetByIdAnyNode(id, e, i, map);
    std::vector<VELAPI_xItemId> out;
    VELAPI_xEvInstAttId key;
    VELAPI_EventAttendance a;
    for (bool more = map.IterStart(key, a); more; more = map.IterContinue(key, a))
      out.push_back(key.xItemId);
    return out;
  }
  // Has to run before the duplicate is applied, because the refusal of double-booked resources is
  // read from these limits. The unnamed stream is destroyed at the end of its statement, so the
  // file is flushed and closed before the profile reads it.
  void ForbidResourceConflicts() {
    std::string limits = server_->dir() + "/limits.ini";
    std::ofstream(limits) << "[LIMITS]\nresourceconflicts = FALSE\n";
    CMotifProfile profile(KDR_String(limits.c_str()));
    db_->ReadLimits(&profile);
  }
};

TEST_F(OperateTest, TitlesNameTheModeAndTheEntryClass) {
  // Mode 0 gives "Duplicate" and mode 1 "Move". Classes 0, 3 and 4 add their noun, while classes 1
  // and 2 leave the verb alone.
  const struct {
    uint32_t mode;
    uint16_t cls;
    const char* title;
  } cases[] = {
      {0, 0, "Duplicate Meeting"}, {1, 0, "Move Meeting"},   {0, 3, "Duplicate Daily Note"},
      {1, 4, "Move Day Event"},    {1, 1, "Move"},           {0, 2, "Duplicate"},
  };
  for (const auto& c : cases) {
    KDR_String title;
    kdr_operate::MakeTitle(c.mode, c.cls, title);
    EXPECT_STREQ(title.GetBuffer(), c.title);
  }
}

// Each case fills the fields and then runs one handler, which decides the field that gives way: a
// new start or duration moves the end, a new end recomputes the duration.
TEST_F(OperateTest, TheTimeFieldsStayConsistent) {
  StartWithPrefs();
  const VELAPI_xInstanceId id = Entry("Review", LocalDay(1) + 600, 60, 0);
  TestEntryDialog d(db_.get());
  d.Init(id, kOperateMove);
  EXPECT_STREQ(d.GetTitle().GetBuffer(), "Move Meeting");
  EXPECT_EQ(d.GetStart(), LocalDay(1) + 600);
  EXPECT_EQ(d.GetEnd(), LocalDay(1) + 660);
  // An end before the start means the next day: 11:00 after 12:00 is 1440 + 660 - 720 = 1380
  // minutes. A length under five minutes is raised to five, so the end becomes 725, and this
  // correction is the one that logs a message.
  struct Case {
    const char* what;
    uint16_t start, end;
    uint32_t duration;
    int handler;  // 0 start, 1 end, 2 duration
    uint32_t wantEnd, wantDuration;
    bool warns;
  } cases[] = {
      {"start moves the end", 720, 660, 60, 0, LocalDay(1) + 780, 60, false},
      {"end before start wraps", 720, 660, 60, 1, LocalDay(1) + 1440 + 660, 1380, false},
      {"end equal to start", 720, 720, 60, 1, LocalDay(1) + 725, 5, true},
      {"short duration", 720, 780, 3, 2, LocalDay(1) + 725, 5, true},
      {"longer duration", 720, 780, 90, 2, LocalDay(1) + 810, 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One dialog serves all the cases, so a warning left from the case before would spoil the
    // comparison.
    d.log.clear();
    d.Type(LocalDay(1), c.start, c.end, c.duration);
    if (c.handler == 0) d.OnStartTimeChanged();
    if (c.handler == 1) d.OnEndTimeChanged();
    if (c.handler == 2) d.OnDurationChanged();
    EXPECT_EQ(d.GetEnd(), c.wantEnd);
    EXPECT_EQ(d.GetDuration(), c.wantDuration);
    EXPECT_EQ(d.log, c.warns ? std::vector<std::string>{"4403"} : std::vector<std::string>{});
  }
}

TEST_F(OperateTest, AMoveChangesOneOccurrenceAndAnUnchangedOneWritesNothing) {
  StartWithPrefs();
  const VELAPI_xInstanceId second{kStandUp, 2};
  // Taken before the move, so that the check below can tell that the sibling occurrence was left
  // alone.
  const uint32_t firstStart = ServerInstance({kStandUp, 1}).start;
  {
    // Unchanged: nothing written, no conflict check, no mail; answered 0.
    TestEntryDialog d(db_.get());
    d.Init(second, kOperateMove);
    EXPECT_EQ(d.Apply(), 0u);
    EXPECT_EQ(db_->conflictQuestions, 0);
    EXPECT_TRUE(d.log.empty());
  }
  TestEntryDialog d(db_.get());
  d.Init(second, kOperateMove);
  // Friday 15:00 to 15:15. The day is passed apart from the two times, which are minutes within
  // that day.
  d.Type(LocalDay(4), 900, 915, 15);
  EXPECT_EQ(d.Apply(), 1u);
  EXPECT_EQ(ServerInstance(second).start, Utc(LocalDay(4) + 900));
  EXPECT_EQ(ServerInstance({kStandUp, 1}).start, firstStart);
  // No mail line follows, in contrast to the shared meeting in the mail test.
  EXPECT_EQ(d.log, std::vector<std::string>{"preface"});
}

TEST_F(OperateTest, ARefusedMoveWritesNothingAndAnswersZero) {
  StartWithPrefs();
  // The planning meeting moved onto the stand-up: Maren declines.
  db_->conflictAnswer = false;
  const VELAPI_xInstanceId planning{{1, 1}, 1};
  const uint32_t before = ServerInstance(planning).start;
  TestEntryDialog d(db_.get());
  d.Init(planning, kOperateMove);
  // The fields work in local time while the server answers in UTC. The remainder by 1440 is the
  // minute of the day and the rest is the day's midnight: 3480 splits into 2880 and 600.
  const uint32_t standUp = KDR_DateAndTime::UtcToLocal(ServerInstance({kStandUp, 1}).start);
  d.Type(standUp - standUp % 1440, static_cast<uint16_t>(standUp % 1440),
         static_cast<uint16_t>(standUp % 1440 + 60), 60);
  // Apply answers 0 for an unchanged entry as well, so the single conflict question below is what
  // proves that the move was tried and then declined.
  EXPECT_EQ(d.Apply(), 0u);
  EXPECT_EQ(db_->conflictQuestions, 1);
  EXPECT_EQ(ServerInstance(planning).start, before);
}

TEST_F(OperateTest, ADuplicateIsANewEventAndLeavesTheBookedRoomOut) {
  StartWithPrefs();
  // Without this limit the room's double booking would not be refused, and the copy would have no
  // resource to lose.
  ForbidResourceConflicts();
  // Past midnight: the room's own booking runs into Thursday.
  const VELAPI_xInstanceId late = Entry("Night shift", LocalDay(2) + 1410, 60, 0,
                                        {kMarenId, kRoomId});
  TestEntryDialog d(db_.get());
  d.Init(late, kOperateDuplicate);
  EXPECT_STREQ(d.GetTitle().GetBuffer(), "Duplicate Meeting");
  // Unchanged time: no conflict check; the room is busy with the source.
  EXPECT_EQ(d.Apply(), 1u);
  EXPECT_EQ(db_->conflictQuestions, 0);
  const VELAPI_xInstanceId copy = d.GetCopy().xInstanceId;
  // A new event number shows that the copy is an event of its own and not another occurrence of
  // the source.
  EXPECT_NE(copy.xEventId.number, late.xEventId.number);
  EXPECT_EQ(ServerInstance(copy).start, Utc(LocalDay(2) + 1410));
  EXPECT_EQ(ServerInstance(copy).duration, 60u);
  EXPECT_EQ(d.log, std::vector<std::string>{"22837"});
  const std::vector<VELAPI_xItemId> copied = ServerAttendees(copy);
  // Stops the test on a wrong count, because the next line reads the first element.
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_TRUE(copied[0] == kMarenId);
  // The source keeps the room.
  EXPECT_EQ(ServerAttendees(late).size(), 2u);
}

TEST_F(OperateTest, ANoteMovesToTheChosenDaysMidnightOrIsCopiedThere) {
  StartWithPrefs();
  // The note starts at Monday 14:30. Both the copy and the move land on midnight of the chosen
  // day, so the time of day is dropped while the length is kept.
  const VELAPI_xInstanceId note = Entry("Laundry", LocalDay(0) + 870, 30, 3);
  const uint32_t length = ServerInstance(note).duration;
  {
    TestNoteDialog d(db_.get());
    d.Init(note, kOperateDuplicate);
    EXPECT_STREQ(d.GetTitle().GetBuffer(), "Duplicate Daily Note");
    d.date.SetMinutes(LocalDay(2));
    EXPECT_EQ(d.Apply(), 1u);
    const VELAPI_xInstanceId copy = d.GetCopy().xInstanceId;
    EXPECT_NE(copy.xEventId.number, note.xEventId.number);
    EXPECT_EQ(ServerInstance(copy).start, Utc(LocalDay(2)));
    EXPECT_EQ(ServerInstance(copy).duration, length);
    EXPECT_EQ(ServerInstance(note).start, Utc(LocalDay(0) + 870));
  }
  TestNoteDialog d(db_.get());
  d.Init(note, kOperateMove);
  d.date.SetMinutes(LocalDay(3));
  EXPECT_EQ(d.Apply(), 1u);
  EXPECT_EQ(ServerInstance(note).start, Utc(LocalDay(3)));
  EXPECT_EQ(ServerInstance(note).duration, length);
  EXPECT_TRUE(d.log.empty());  // her own note: no mail
}

TEST_F(OperateTest, AMoveOfAnEntryWithOthersOffersMail) {
  StartWithPrefs();
  // Set after StartWithPrefs and before the moves, since Apply is expected to offer mail under
  // this preference.
  KDR_CalPrefsDlog::GetCalPrefs()->MailOnModify = 1;
  const VELAPI_xInstanceId shared = Entry("Sync", LocalDay(1) + 600, 30, 0, {kMarenId, kTobinId});
  const VELAPI_xInstanceId own = Entry("Focus", LocalDay(1) + 700, 30, 0);
  // Both meetings make the same move to Thursday 08:00; the pair's flag says whether somebody
  // besides Maren attends and mail is expected.
  for (const auto& c : {std::make_pair(shared, true), std::make_pair(own, false)}) {
    TestEntryDialog d(db_.get());
    d.Init(c.first, kOperateMove);
    d.Type(LocalDay(3), 480, 510, 30);
    EXPECT_EQ(d.Apply(), 1u);
    std::vector<std::string> want = {"preface"};
    // The mail line carries the entry class, 0 for a meeting, and has to come after the preface.
    if (c.second) want.push_back("mail 0");
    EXPECT_EQ(d.log, want);
  }
}

}  // namespace
