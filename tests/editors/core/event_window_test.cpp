// The event window's logic over real editors against calserver: the title,
// closing with unsaved changes, Schedule/Update with its checks, the
// fields across the selected dates, the dates list, the attendee and
// option tabs, and the instance line.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/KDR_SharedData.h"
#include "editors/core/KDR_Event_Book.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_event.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/editors/core/event_window_fixture.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"

namespace {

constexpr VELAPI_xEvendId kWeekly = {1, 1};
constexpr VELAPI_xEvendId kStandUp = {6, 1};
constexpr uint32_t kWeeklyStart = 18909180;  // Monday 13:00 UTC, in Room Birch
// Times here are counted in minutes, so this is two whole days after the start of the sample week,
// and kDay + 600 is ten hours into that day.
constexpr uint32_t kDay = kSampleWeek + 2 * 1440;

// Each test signs on first, then opens windows through OpenStored or OpenNew. Both return raw
// pointers to windows that the fixture owns until TearDown, so a test can keep several open at
// once.
class EventWindowTest : public DataTest {
 protected:
  // The order matters: windows hold raw pointers to their editors and are registered with the
  // manager, so they go first, then the editors, then the manager, and only then the base
  // fixture's session and server.
  void TearDown() override {
    windows_.clear();
    editors_.clear();
    manager_.reset();
    DataTest::TearDown();
  }

  // The manager is created only after signing on. The requests are recorded from the start, which
  // is what Mark and Writes read later; a test that opens windows without this call has no manager
  // to register them with.
  void StartSignedOn(std::vector<std::string> extra = {}) {
    ASSERT_NO_FATAL_FAILURE(StartRecording(extra));
    SignOn();
    manager_.reset(new TestEditorMgr());
  }
  // Replaces the whole limits file, so a setting from an earlier call does not carry over in it.
  // Tests call this between steps to change a limit while a window is already open.
  void Limits(const std::string& lines) {
    std::string path = server_->dir() + "/limits.ini";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the profile below reads it.
    std::ofstream(path) << "[LIMITS]\n" << lines;
    CMotifProfile profile(KDR_String(path.c_str()));
    db_->ReadLimits(&profile);
  }
  // Remembers how many requests are recorded so far. Call it just before the action under test, or
  // Writes also returns what opening and preparing the window sent.
  size_t Mark() { return mark_ = RecordedFileNames(record_).size(); }
  // The writes the server received since the mark.
  std::vector<uint32_t> Writes() {
    // Only these request codes count as writes. A code missing here would pass unnoticed, so an
    // empty result vouches for the listed codes alone, and a new kind of write has to be added.
    static const uint32_t kWrites[] = {265, 267, 268, 277, 278, 279, 281, 282, 292, 382, 488};
    std::vector<uint32_t> out;
    std::vector<std::string> names = RecordedFileNames(record_);
    // The names are walked in recorded order and reads are skipped, so the result keeps the order
    // of the writes and front() is the first one sent.
    for (size_t i = mark_; i < names.size(); ++i) {
      uint32_t code = RecordedCode(names[i]);
      for (uint32_t w : kWrites)
        if (w == code) out.push_back(code);
    }
    return out;
  }

  // A window on a stored entry (mode 1 edit, 2 reply, 3 view).
  TestEventWindow* OpenStored(const VELAPI_xEvendId& id, int mode, uint16_t instance = 1,
                              const VELAPI_xItemId& agenda = kMarenId) {
    // The editor is held by pointer, so its address stays valid for the window when the vector
    // grows. The instance and agenda arguments reach only the editor: Wrap sets the window up with
    // instance 1 and Maren.
    editors_.emplace_back(new TestEventEditor());
    TestEventEditor* editor = editors_.back().get();
    VELAPI_xInstanceId at = {id, instance};
    EXPECT_EQ(editor->Open(at, kMarenId, kMarenId, agenda, mode, 0), 1);
    return Wrap(editor, id, mode, nullptr);
  }
  // A window on a new entry of the class at the UTC start.
  TestEventWindow* OpenNew(uint16_t cls, uint32_t utcStart, const char* title = nullptr,
                           std::initializer_list<VELAPI_xItemId> people = {}) {
    editors_.emplace_back(new TestEventEditor());
    TestEventEditor* editor = editors_.back().get();
    VELAPI_xInstanceId none = {{0, 0}, 0};
    // With no people given the editor gets a null list rather than an empty one. The list stays
    // ours after Open and is destroyed below.
    BK_LIST list = people.size() != 0 ? Items(people) : nullptr;
    KDR_String text(title != nullptr ? title : "");
    // The caller's start is UTC while Open takes local minutes, hence the conversion. A new entry
    // has the null id, mode 0 and a length of 60 minutes.
    EXPECT_EQ(editor->Open(none, kMarenId, kMarenId, kMarenId, 0, cls,
                           title != nullptr ? &text : nullptr,
                           KDR_DateAndTime::UtcToLocal(utcStart), 60, list),
              1);
    if (list != nullptr) BK_ListDestroy(&list);
    return Wrap(editor, VELAPI_xEvendId{0, 0}, 0, nullptr);
  }
  TestEventWindow* Wrap(TestEventEditor* editor, const VELAPI_xEvendId& id, int mode,
                        KDR_String* title) {
    windows_.emplace_back(new TestEventWindow());
    TestEventWindow* w = windows_.back().get();
    // Init ties the window to the editor and registers it with the manager; Open follows. The
    // stored or new entry must already be loaded in the editor by then.
    w->Init(editor, id, 1, kMarenId, kMarenId, kMarenId, mode, 1, title, 0, 60, nullptr);
    w->Open();
    return w;
  }
  TestEventEditor& Editor(TestEventWindow* w) {
    // The cast holds because the windows made by Wrap are given a TestEventEditor. It gives tests
    // the members that the plain editor type does not offer, such as the instance list.
    return *static_cast<TestEventEditor*>(w->GetEditor());
  }

  std::unique_ptr<TestEditorMgr> manager_;
  std::vector<std::unique_ptr<TestEventEditor>> editors_;
  std::vector<std::unique_ptr<TestEventWindow>> windows_;
  size_t mark_ = 0;
};

// --- Title and closing -----------------------------------------------------------------------

TEST_F(EventWindowTest, TheTitleNamesTheModeAndTheClassOrTheEntry) {
  StartSignedOn();
  struct Case {
    int mode;
    uint16_t cls;
    const char* title;
    // An empty title or "Untitled" gives the mode and class name, for example "New Meeting".
    // Otherwise the title shows, with "RE: " for a reply to a meeting. Class 2 puts "Holiday - "
    // in front instead, even in reply mode.
    const char* expected;
  } cases[] = {
      {0, 0, "", "New Meeting"},       {0, 0, "Untitled", "New Meeting"},
      {1, 1, "", "Edit Holiday"},      {0, 3, "", "New Daily Note"},
      {3, 2, "Easter", "Holiday - Easter"}, {2, 0, "Budget", "RE: Budget"},
      {2, 2, "Easter", "Holiday - Easter"}, {1, 0, "Budget", "Budget"},
      {3, 4, "Fair", "Fair"},
  };
  TestEventEditor editor;
  VELAPI_xInstanceId none = {{0, 0}, 0};
  ASSERT_EQ(editor.Open(none, kMarenId, kMarenId, kMarenId, 0, 0), 1);
  TestEventWindow window;
  window.Init(&editor, VELAPI_xEvendId{0, 0}, 1, kMarenId, kMarenId, kMarenId, 0, 1, nullptr, 0,
              4, nullptr);
  // The length passed to Init was 4, below the five minute minimum, so the window falls back to an
  // hour. The loop below passes 5, which is just long enough and is kept.
  EXPECT_EQ(window.m_initialDuration, 60u);
  for (const Case& c : cases) {
    // The mode and class the editor reports decide.
    TestEventEditor other;
    VELAPI_xInstanceId ignored = {{0, 0}, 0};
    ASSERT_EQ(other.Open(ignored, kMarenId, kMarenId, kMarenId, 0, c.cls), 1);
    TestEventWindow w;
    w.Init(&other, VELAPI_xEvendId{0, 0}, 1, kMarenId, kMarenId, kMarenId, c.mode, 1, nullptr,
           0, 5, nullptr);
    EXPECT_EQ(w.m_initialDuration, 5u);
    // The editor was opened as a new entry in each case, so its mode is set by hand before the
    // title is built.
    other.SetModeForTest(c.mode);
    w.title = c.title;
    KDR_String out;
    w.BuildTitle(out);
    EXPECT_STREQ(out.GetBuffer(), c.expected) << c.mode << " " << c.cls << " " << c.title;
    // Init registered this window, and it lives on the stack, so it is taken out of the manager
    // before the next round destroys it.
    w.Unregister();
  }
  window.Unregister();
}

// Two windows of new entries share the null key: the one that closes
// takes its own entry away, the other stays registered.
TEST_F(EventWindowTest, ANewEntrysWindowThatClosesRemovesItsOwnEntry) {
  StartSignedOn();
  VELAPI_xInstanceId none = {{0, 0}, 0}, other = {{0, 0}, 0};
  TestEventEditor firstEditor, secondEditor;
  ASSERT_EQ(firstEditor.Open(none, kMarenId, kMarenId, kMarenId, 0, 0), 1);
  ASSERT_EQ(secondEditor.Open(other, kMarenId, kMarenId, kMarenId, 0, 0), 1);
  TestEventWindow first, second;
  first.Init(&firstEditor, VELAPI_xEvendId{0, 0}, 1, kMarenId, kMarenId, kMarenId, 0, 1, nullptr,
             0, 4, nullptr);
  second.Init(&secondEditor, VELAPI_xEvendId{0, 0}, 1, kMarenId, kMarenId, kMarenId, 0, 1,
              nullptr, 0, 4, nullptr);
  ASSERT_TRUE(manager_->IsRegistered(&first));
  ASSERT_TRUE(manager_->IsRegistered(&second));
  // The later window goes first on purpose of the check: both have the same key, so a removal that
  // took the first match for that key would drop the wrong window, and the next two lines would
  // fail.
  second.Unregister();
  EXPECT_TRUE(manager_->IsRegistered(&first));
  EXPECT_FALSE(manager_->IsRegistered(&second));
  first.Unregister();
  EXPECT_FALSE(manager_->IsRegistered(&first));
}

TEST_F(EventWindowTest, ClosingAsksByModeAndSavesOnYes) {
  StartSignedOn();
  // Unchanged: closes without a question.
  TestEventWindow* quiet = OpenStored(kStandUp, 1);
  EXPECT_EQ(quiet->QueryClose(), 1);
  EXPECT_TRUE(quiet->messages.empty());

  // Edited, cancel keeps the window; no drops the change; yes saves.
  struct Case {
    int answer, result;
    size_t writes;
  } cases[] = {{2, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  for (const Case& c : cases) {
    TestEventWindow* w = OpenStored(kStandUp, 1);
    // The edit is handed over in typed and the field's change handler is called after it, which is
    // how the later tests enter values too.
    w->typed = [w] { w->title = "Daily stand-up"; };
    w->OnTitleChanged();
    w->answers = {c.answer};
    Mark();
    EXPECT_EQ(w->QueryClose(), c.result) << c.answer;
    // The close asks whether to save (22); a save of a meeting whose hour has
    // already gone today is then warned about as past (18).
    EXPECT_NE(std::find(w->messages.begin(), w->messages.end(), 22), w->messages.end());
    EXPECT_EQ(Writes().size(), c.writes) << c.answer;
  }

  // A date without attendees: the window stays and says why.
  TestEventWindow* empty = OpenStored(kStandUp, 1);
  VELAPI_xInstanceId first = {kStandUp, 1};
  for (const VELAPI_xItemId& who : {kMarenId, kTobinId}) {
    VELAPI_EventAttendance out;
    // Maren and Tobin are the only attendees of the stand-up, so removing both leaves its first
    // date with nobody. This happens in the editor alone; nothing is sent yet.
    Editor(empty).DeleteAttendance(VELAPI_xEvInstAttId{first, who}, out);
  }
  empty->answers = {0};
  // The scripted answer is yes, but the save is refused, so the close is refused as well and the
  // edits are not lost.
  EXPECT_EQ(empty->QueryClose(), 0);
  EXPECT_EQ(empty->messages.back(), 20);

  // View mode with a changed reminder saves without asking.
  TestEventWindow* view = OpenStored(kStandUp, 3);
  VELAPI_xEvInstAttId own = {{kStandUp, 1}, kMarenId};
  VELAPI_EventAttendance record;
  Editor(view).GetAttendance(own, record);
  record.reminder.value = 30;
  Editor(view).WriteAttendance(own, record);
  Mark();
  EXPECT_EQ(view->QueryClose(), 1);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(view->messages.empty()) << view->messages.front();
  // A single write with code 278 goes out: the changed attendance is stored without rewriting the
  // entry itself.
  EXPECT_EQ(Writes(), std::vector<uint32_t>{278});
}

TEST_F(EventWindowTest, AnEntryOpenedTwiceRaisesItsWindowAtTheDate) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 1, 1);
  KDR_Event_Window* found = nullptr;
  // The last argument is Tobin although the window was opened with Maren throughout, and it is
  // still found, so a difference there does not lead to a second window.
  ASSERT_TRUE(manager_->Find(kStandUp, kMarenId, kMarenId, kTobinId, found));
  EXPECT_EQ(found, w);
  found->Raise();
  found->GoToInstance(VELAPI_xInstanceId{kStandUp, 2});
  EXPECT_EQ(w->raised, 1);
  EXPECT_TRUE(Editor(w).GetSelection().Has(VELAPI_xInstanceId{kStandUp, 2}));
  // Closing unregisters: the next open builds a new window.
  w->Unregister();
  EXPECT_FALSE(manager_->Find(kStandUp, kMarenId, kMarenId, kMarenId, found));
}

// --- Schedule ----------------------------------------------------------------------------------

TEST_F(EventWindowTest, ADoubleBookedRoomIsRefusedOnlyWhenTheServerForbidsIt) {
  StartSignedOn();
  for (bool forbidden : {true, false}) {
    // The forbidden pass comes first and writes nothing, so the second pass meets the same
    // bookings. FALSE in the limits file means that conflicts are refused.
    Limits(forbidden ? "resourceconflicts = FALSE\n" : "resourceconflicts = TRUE\n");
    // The new meeting lasts an hour and starts 30 minutes after the weekly one that already holds
    // Room Birch, so the two overlap.
    TestEventWindow* w = OpenNew(0, kWeeklyStart + 30, "Overlap", {kMarenId, kRoomId});
    Mark();
    int saved = w->Schedule();
    EXPECT_EQ(saved, forbidden ? 0 : 1);
    if (forbidden) {
      EXPECT_EQ(w->messages, std::vector<int>{1});
      // The refusal has to come before the first write, or a half-created entry would remain on
      // the server.
      EXPECT_TRUE(Writes().empty());
    } else {
      EXPECT_EQ(Writes().front(), 265u);
    }
  }
}

// Tobin, Ruben (a person of node 2) and Room Birch are typed into the name
// field of a new meeting: it saves with the room's name as its location and
// four attendances, Maren's as the organiser's, as another connection reads
// them back.
TEST_F(EventWindowTest, ANewMeetingWithTwoPeopleAndARoomSavesWithTheRoomAsLocation) {
  StartSignedOn();
  TestEventWindow* w = OpenNew(0, kDay + 600, "Harbour planning");
  TestAttendeeTab tab(db_.get());
  tab.SetContext(w, w->GetEditor());
  tab.Attach();
  tab.Reset();
  tab.name.SetOptions(kNamePeople | kNameResources | kNameGroups, 0, 0);
  for (const char* name : {"Tobin Okafor", "Ruben Castell", "res:Room Birch"}) {
    tab.name.text = name;
    EXPECT_EQ(ServiceCode([&] { tab.AddByName(); }), 0u) << name;
  }
  // Maren is already on the new entry as its creator, so three added names make four.
  EXPECT_EQ(tab.GetCount(), 4u);
  EXPECT_TRUE(tab.name.errors.empty());
  int saved = 0;
  ASSERT_EQ(ServiceCode([&] { saved = w->Schedule(); }), 0u);
  // Service errors recorded along the way are listed before the assertion on the result, so a
  // failed save shows its cause.
  for (const RecordedReport& r : recorder_.reports)
    ADD_FAILURE() << r.file << " " << r.label << " " << std::hex << r.code;
  ASSERT_EQ(saved, 1);
  // A new entry starts with the null id, so the id is read from the editor's record only after the
  // save.
  VELAPI_xEvendId id = w->GetEditor()->GetEventRecord().xEventId;

  BA_PTR other = nullptr;
  // Reading through Tobin's own session shows what the server stored, not what this window's
  // editor still has in memory.
  ASSERT_EQ(ConnectAndSignOn(&other, profile_->GetFileName(), kTobinId, "tobin-sample"), 0u);
  VELAPI_Event event;
  BK_LIST instances = nullptr, atts = nullptr;
  ASSERT_EQ(::EventGetById(other, &id, &event, &instances, &atts), 0u);
  EXPECT_TRUE(event.owner == kMarenId);
  EXPECT_EQ(Count(instances), 1u);
  VELAPI_EventInstance inst;
  ASSERT_EQ(BK_ListGetFirst(instances, nullptr, &inst), 0u);
  EXPECT_STREQ(inst.location, "Room Birch");
  std::vector<std::pair<int, int>> attendees;
  VELAPI_EventAttendance att;
  for (uint32_t r = BK_ListGetFirst(atts, nullptr, &att); r == 0;
       r = BK_ListGetNext(atts, nullptr, &att))
    attendees.emplace_back(att.xEvInstAttId.xItemId.number, att.xEvInstAttId.xItemId.node);
  // Sorted so that the order in which the server lists attendees does not matter. The node is part
  // of each pair because number 300 occurs on both node 1 and node 2.
  std::sort(attendees.begin(), attendees.end());
  EXPECT_EQ(attendees, (std::vector<std::pair<int, int>>{{300, 1}, {300, 2}, {301, 1}, {310, 1}}));
  BK_ListDestroy(&instances);
  BK_ListDestroy(&atts);
  EXPECT_EQ(SessionDisconnect(&other), 0u);
}

TEST_F(EventWindowTest, TwoDatesAtOneMinuteAreRefusedBeforeTheEntryIsCreated) {
  StartSignedOn();
  TestEventWindow* w = OpenNew(0, kDay + 600, "Twice");
  VELAPI_EventInstance record;
  std::memset(&record, 0, sizeof record);
  record.start = kDay + 600;
  // The first date lasts 60 minutes and this one 30. They are still refused as the same, so the
  // start minute alone decides.
  record.duration = 30;
  VELAPI_xInstanceId second = w->GetEditor()->AddInstance(record);
  VELAPI_EventAttendance own;
  w->GetEditor()->PrepareAttendance(VELAPI_xEvInstAttId{second, kMarenId}, own);
  // The second date gets an attendee so that the refusal comes from the equal start, message 19,
  // and not from a date without attendees, message 20.
  w->GetEditor()->AddAttendance(VELAPI_xEvInstAttId{second, kMarenId}, own);
  Mark();
  EXPECT_EQ(w->Schedule(), 0);
  EXPECT_EQ(w->messages, std::vector<int>{19});
  EXPECT_TRUE(Writes().empty());
}

TEST_F(EventWindowTest, PastNoticesAppearOncePerWindow) {
  StartSignedOn();
  VELAPI_xEvendId past = CreateEntry({kMarenId}, kClock - 120, 30, "Earlier");
  TestEventWindow* w = OpenStored(past, 1);
  w->typed = [w] { w->title = "Earlier still"; };
  w->OnTitleChanged();
  EXPECT_EQ(w->Schedule(), 1);
  EXPECT_EQ(w->messages, std::vector<int>{18});
  // The second call still succeeds, and the message list keeps its single entry because this
  // window has already given the notice.
  EXPECT_EQ(w->Schedule(), 1);
  EXPECT_EQ(w->messages, std::vector<int>{18});

  // A reminder that had to be switched off says so instead.
  TestEventWindow* r = OpenStored(past, 1);
  // This is a second window on the same past entry, so it gives a notice of its own: 17 for the
  // reminder, and not 18 as well.
  VELAPI_xEvInstAttId own = {{past, 1}, kMarenId};
  VELAPI_EventAttendance record;
  Editor(r).GetAttendance(own, record);
  record.reminder.flags = 1;
  record.reminder.value = 15;
  Editor(r).WriteAttendance(own, record);
  EXPECT_EQ(r->Schedule(), 1);
  EXPECT_EQ(r->messages, std::vector<int>{17});
}

// --- Fields across the selected dates ------------------------------------------------------------

TEST_F(EventWindowTest, FieldsShowCommonValuesAndChangesReachEverySelectedDate) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 1);
  ASSERT_EQ(w->dates.GetRowCount(), 2u);
  // Selects both rows; the form then shows what the selected dates have in common.
  w->Pick({0, 1});
  // Different days, one start time: the date is blank, the start common.
  EXPECT_TRUE(w->dateControl.IsBlank());
  EXPECT_FALSE(w->startControl.IsBlank());
  uint32_t firstLocal = KDR_DateAndTime::UtcToLocal(18910590);
  // The start field holds minutes since local midnight without the day, so dates on different days
  // can share one value.
  EXPECT_EQ(w->start, firstLocal % 1440);

  // A new start time moves both on their own days.
  w->typed = [w] { w->start = 600; };
  w->OnStartTimeChanged();
  for (const auto& inst : Editor(w).GetInstanceList())
    EXPECT_EQ(KDR_DateAndTime::UtcToLocal(inst.second.start) % 1440, 600u);
  // A date with both selected changes nothing.
  std::vector<uint32_t> before;
  for (const auto& inst : Editor(w).GetInstanceList()) before.push_back(inst.second.start);
  w->typed = [w] { w->date = kDay; };
  w->OnDateChanged();
  std::vector<uint32_t> after;
  for (const auto& inst : Editor(w).GetInstanceList()) after.push_back(inst.second.start);
  EXPECT_EQ(before, after);

  // One selected: the date moves it to that day at the form's start.
  w->Pick({0});
  // The date field carries only the day. The start of 600 typed earlier is still in the form, so
  // the date is expected at kDay + 3 * 1440 + 600.
  w->typed = [w] { w->date = kDay + 1440 * 3; };
  w->OnDateChanged();
  VELAPI_xInstanceId moved;
  w->dates.GetItem(0, moved);
  bool found = false;
  for (const auto& inst : Editor(w).GetInstanceList())
    if (KDR_DateAndTime::UtcToLocal(inst.second.start) == kDay + 3 * 1440 + 600) found = true;
  EXPECT_TRUE(found);
}

TEST_F(EventWindowTest, StartDurationAndEndStayConsistent) {
  StartSignedOn();
  // The test thinks in local time, but OpenNew takes UTC, so 23:30 is converted first. Starting
  // this late makes the end cross midnight.
  TestEventWindow* w = OpenNew(0, KDR_DateAndTime::LocalToUtc(kDay + 23 * 60 + 30), "Late");
  w->typed = [w] { w->duration = 60; };
  w->OnDurationChanged();
  // 23:30 plus 60 minutes is minute 1470 of the day, and 1470 % 1440 is 30, which is 00:30 on the
  // next day.
  EXPECT_EQ(w->end % 1440, 30u);
  // An end of 00:15 after 23:30 is 45 minutes on.
  w->typed = [w] { w->end = 15; };
  w->OnEndTimeChanged();
  EXPECT_EQ(w->duration, 45u);
  // An end at the start: message 3, five minutes.
  w->typed = [w] { w->end = w->start; };
  w->OnEndTimeChanged();
  EXPECT_EQ(w->messages, std::vector<int>{3});
  EXPECT_EQ(w->duration, 5u);
  EXPECT_EQ(w->end % 1440, (w->start + 5) % 1440);
  // A duration of 4: message 3, five minutes.
  w->typed = [w] { w->duration = 4; };
  w->OnDurationChanged();
  EXPECT_EQ(w->messages.size(), 2u);
  VELAPI_EventInstance record;
  // The form alone could look right, so the editor's record is read to show that the corrected
  // five minutes reached the data that gets saved.
  w->GetEditor()->GetInstance(w->GetEditor()->GetCurrentInstanceId(), record);
  EXPECT_EQ(record.duration, 5u);
}

TEST_F(EventWindowTest, RepliesGoIntoTheOwnAttendanceOnly) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 2);
  w->Pick({0, 1});
  VELAPI_xInstanceId first = {kStandUp, 1};
  VELAPI_EventAttendance own;
  Editor(w).GetAttendance(VELAPI_xEvInstAttId{first, kMarenId}, own);
  own.reminder.flags = 1;
  own.reminder.value = 10;
  Editor(w).WriteAttendance(VELAPI_xEvInstAttId{first, kMarenId}, own);
  // Only the first date was given a reminder above. Declining is applied to both selected dates
  // and must also switch that reminder off.
  w->typed = [w] { w->replyNotAttend = 1; };
  w->OnReplyNotAttend();
  for (const auto& inst : Editor(w).GetInstanceList()) {
    VELAPI_EventAttendance a;
    Editor(w).GetAttendance(VELAPI_xEvInstAttId{inst.first, kMarenId}, a);
    EXPECT_EQ(a.reply[EVATT_REPLY_CONFIRMED], 1);
    EXPECT_EQ(a.reply[EVATT_REPLY_ATTENDING], 0);
    EXPECT_EQ(a.reminder.flags, 0);
  }
  // A reply is stored in the attendance, so the dates themselves must not count as changed.
  EXPECT_EQ(Editor(w).GetChangedInstanceCount(), 0u);
  EXPECT_EQ(w->dates.rows[0].icons[0], KDR_ICON_DECLINED);

  // Decide later clears the other-time choice; other time on mixed turns it
  // off.
  w->replyOtherTime = 1;
  w->OnReplyDecideLater();
  EXPECT_EQ(w->replyOtherTime, 0);
  // A value of -1 is the mixed state. Toggling from it settles on off, which the record stores as
  // the time being accepted.
  w->replyOtherTime = -1;
  w->OnReplyOtherTime();
  VELAPI_EventAttendance a;
  Editor(w).GetAttendance(VELAPI_xEvInstAttId{first, kMarenId}, a);
  EXPECT_EQ(a.reply[EVATT_REPLY_TIME_ACCEPTED], 1);

  // Different replies show as mixed.
  Editor(w).GetAttendance(VELAPI_xEvInstAttId{first, kMarenId}, a);
  a.reply[EVATT_REPLY_CONFIRMED] = 1;
  a.reply[EVATT_REPLY_ATTENDING] = 1;
  Editor(w).WriteAttendance(VELAPI_xEvInstAttId{first, kMarenId}, a);
  // The record was written past the window, so the rows are picked again to refresh the form. The
  // first date now attends while the second is undecided, and each of the three choices turns
  // mixed.
  w->Pick({0, 1});
  EXPECT_EQ(w->replyAttend, -1);
  EXPECT_EQ(w->replyNotAttend, -1);
  EXPECT_EQ(w->replyLater, -1);
}

// --- The dates list ----------------------------------------------------------------------------

TEST_F(EventWindowTest, DeletingDatesAsksInEditModeAndNeverInReplyMode) {
  StartSignedOn();
  VELAPI_xEvendId three = CreateEntry({kMarenId, kTobinId}, kDay + 540, 30, "Three");
  {
    TestEventWindow* w = OpenStored(three, 1);
    w->GetEditor()->GetSelection();
    TestEventWindow* edit = w;
    // Two more days give the entry three dates. They are saved just below, because the later
    // blocks open the same entry from the server and count on all three.
    for (uint32_t d : {1u, 2u}) edit->AddInstanceOnDay(kDay + d * 1440);
    EXPECT_TRUE(edit->messages.empty());
    edit->GetEditor()->Save();
    // The save went straight to the editor, so the list is rebuilt before a row is picked from it.
    edit->RefillDatesList();
    edit->Pick({1});
    edit->DeleteSelectedInstances();
    EXPECT_EQ(edit->messages, std::vector<int>{24});
    // No answer is scripted, and the fixture's default lets the deletion go ahead. It is not
    // saved, which is why the next window still finds three rows.
    EXPECT_EQ(edit->dates.GetRowCount(), 2u);
  }
  {
    // Reply mode: the list's Delete key takes nothing.
    TestEventWindow* reply = OpenStored(three, 2);
    reply->Pick({0, 1, 2});
    Mark();
    reply->DeleteSelectedInstances();
    EXPECT_TRUE(reply->messages.empty());
    EXPECT_EQ(reply->dates.GetRowCount(), 3u);
    EXPECT_EQ(reply->GetEditor()->GetDeletedInstanceCount(), 0u);
    EXPECT_TRUE(Writes().empty());
  }
  {
    // All rows asks 22421 and, on yes, deletes the entry.
    TestEventWindow* all = OpenStored(three, 1);
    all->Pick({0, 1, 2});
    all->DeleteSelectedInstances();
    EXPECT_EQ(all->messages.front(), 25);
    BK_LIST instances = nullptr;
    VELAPI_Event event;
    // The entry must be gone from the server without a separate save, so asking for it has to
    // return an error.
    EXPECT_NE(::EventGetById(db_->GetSession(), &three, &event, &instances, nullptr), 0u);
    if (instances != nullptr) BK_ListDestroy(&instances);
  }
  {
    // New mode asks nothing.
    TestEventWindow* fresh = OpenNew(0, kDay + 600);
    fresh->Pick({0});
    fresh->DeleteSelectedInstances();
    EXPECT_TRUE(fresh->messages.empty());
    EXPECT_EQ(fresh->dates.GetRowCount(), 0u);
  }
}

TEST_F(EventWindowTest, RepeatingDatesMoveAddAndDropInstances) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 1);
  uint16_t firstDay = static_cast<uint16_t>(kSampleWeek / 1440 + 1 + 7);
  // Five day numbers for a stand-up that has two dates: both are kept or moved and three are
  // added, which gives the counts of 5 and 3 below.
  w->repeatDays = {firstDay, uint16_t(firstDay + 1), uint16_t(firstDay + 2),
                   uint16_t(firstDay + 3), uint16_t(firstDay + 4)};
  w->Pick({0});
  w->OnRepeating();
  EXPECT_EQ(w->GetEditor()->GetInstanceCount(), 5u);
  EXPECT_EQ(w->GetEditor()->GetAddedInstanceCount(), 3u);
  // Repeating sets days only; the start time of the picked date carries over to each resulting
  // date.
  for (const auto& inst : Editor(w).GetInstanceList())
    EXPECT_EQ(KDR_DateAndTime::UtcToLocal(inst.second.start) % 1440,
              KDR_DateAndTime::UtcToLocal(18910590) % 1440);

  // The first window was never saved, so this one starts from the two stored dates again. One
  // requested day leaves one date, and the other counts as deleted.
  TestEventWindow* one = OpenStored(kStandUp, 1);
  one->repeatDays = {firstDay};
  one->Pick({0});
  one->OnRepeating();
  EXPECT_EQ(one->GetEditor()->GetInstanceCount(), 1u);
  EXPECT_EQ(one->GetEditor()->GetDeletedInstanceCount(), 1u);
}

TEST_F(EventWindowTest, AddingADateRefusesTheSameMinuteAndTooManyRows) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 1);
  uint32_t local = KDR_DateAndTime::UtcToLocal(18910590);
  // Subtracting the minutes of the day gives local midnight of the first stand-up. The window adds
  // its own start time to that day, lands on the existing minute and refuses with message 2.
  w->AddInstanceOnDay(local - local % 1440);
  EXPECT_EQ(w->messages, std::vector<int>{2});
  // With two dates present a limit of 2 leaves no room for a third, so the next call gives message
  // 8. Once the limit is raised, the same day is accepted.
  Limits("maxrecur = 2\n");
  w->AddInstanceOnDay(local - local % 1440 + 1440);
  EXPECT_EQ(w->messages, (std::vector<int>{2, 8}));
  Limits("maxrecur = 60\n");
  w->AddInstanceOnDay(local - local % 1440 + 1440);
  EXPECT_EQ(w->GetEditor()->GetInstanceCount(), 3u);
  // The new date copies the attendees: the others unanswered, Maren as
  // her defaults make her.
  VELAPI_xInstanceId added = {kStandUp, 32000};
  VELAPI_EventAttendance tobin;
  w->GetEditor()->GetAttendance(VELAPI_xEvInstAttId{added, kTobinId}, tobin);
  EXPECT_EQ(tobin.reply[EVATT_REPLY_CONFIRMED], 0);
  EXPECT_EQ(tobin.reply[EVATT_REPLY_TIME_ACCEPTED], 1);
}

TEST_F(EventWindowTest, BackToBackEntriesAreNoConflict) {
  StartSignedOn();
  VELAPI_xEvendId before = CreateEntry({kMarenId}, kDay + 540, 60, "Before");
  (void)before;
  TestEventWindow* w = OpenNew(0, kDay + 600, "After");
  w->Pick({0});
  w->CheckAllConflicts();
  // The first entry runs from minute 540 to 600 and this one starts at 600. The end minute is not
  // part of an entry, so they only touch. Icon slot 3 shows conflicts.
  EXPECT_EQ(w->dates.rows[0].icons[3], KDR_ICON_NONE);
  // Starting at 570 it shares 30 minutes with the stored entry. The window above was never saved,
  // so it plays no part in this conflict.
  TestEventWindow* o = OpenNew(0, kDay + 570, "Overlapping");
  o->Pick({0});
  o->CheckAllConflicts();
  EXPECT_EQ(o->dates.rows[0].icons[3], KDR_ICON_CONFLICT);
}

// --- Tabs --------------------------------------------------------------------------------------

TEST_F(EventWindowTest, TheAttendeeListShowsNoneAndOneRowPerPerson) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kStandUp, 1);
  TestAttendeeTab tab(db_.get());
  tab.SetContext(w, w->GetEditor());
  tab.Attach();
  w->Pick({0, 1});
  tab.Reset();
  // Two people on two dates make four attendances, but the list merges them into one row per
  // person.
  EXPECT_EQ(tab.GetCount(), 2u);
  // Two dates, though both attend alike: no answer icons (they show for
  // exactly one selected date, below).
  EXPECT_TRUE(tab.replyIcons.empty());

  // Remove both: "(None)", insensitive; add one: the placeholder goes.
  tab.RemovePerson(kMarenId);
  tab.RemovePerson(kTobinId);
  EXPECT_EQ(tab.Texts(), std::vector<std::string>{"(None)"});
  EXPECT_FALSE(tab.listSensitive);
  EXPECT_FALSE(tab.removeSensitive);
  // The icon in slot 0 stands for Maren's own reply, so it disappears once she is no longer an
  // attendee.
  EXPECT_EQ(w->dates.rows[0].icons[0], KDR_ICON_NONE);
  tab.AddPerson(kIlseId);
  EXPECT_EQ(tab.GetCount(), 1u);
  EXPECT_TRUE(tab.listSensitive);
  // Adding someone already listed changes nothing, so both the count and the rows stay at one.
  tab.AddPerson(kIlseId);
  EXPECT_EQ(tab.GetCount(), 1u);
  EXPECT_EQ(tab.Texts().size(), 1u);

  // Adding oneself sets the date rows' reply and reminder icons.
  tab.AddPerson(kMarenId);
  EXPECT_EQ(w->dates.rows[0].icons[0], KDR_ICON_ATTENDING);

  // One date selected: the reply icons show.
  w->Pick({0});
  tab.Reset();
  EXPECT_FALSE(tab.replyIcons.empty());
}

TEST_F(EventWindowTest, TheOptionTabShowsTheReminderAndWritesOnlyWhatChanged) {
  StartSignedOn();
  TestEventWindow* w = OpenStored(kWeekly, 1);
  TestOptionTab tab;
  tab.SetContext(w, w->GetEditor());
  tab.Attach();
  const struct {
    uint8_t flags;
    uint32_t lead, count;
    int unit;
  } shown[] = {{1, 90, 90, 0}, {1, 120, 2, 1}, {1, 2880, 2, 2}, {3, 483840, 1, 5},
               {8, 30, 30, 2}};
  for (const auto& c : shown) {
    tab.SetReminder(c.flags, c.lead);
    EXPECT_EQ(tab.leadCount, c.count) << c.lead;
    EXPECT_EQ(tab.leadUnit, c.unit) << c.lead;
  }

  // Switching the reminder on with no default gives five minutes.
  w->Pick({0});
  tab.Reset();
  tab.typed = [&] { tab.reminderOn = 1; };
  tab.OnReminderToggled();
  VELAPI_xEvInstAttId own = {{kWeekly, 1}, kMarenId};
  VELAPI_EventAttendance a;
  w->GetEditor()->GetAttendance(own, a);
  EXPECT_EQ(a.reminder.flags, 3);
  EXPECT_EQ(a.reminder.value, 5u);

  // A stored lead the tab cannot show exactly stays when only the
  // importance changes.
  a.reminder.flags = 8;
  a.reminder.value = 30;
  w->GetEditor()->WriteAttendance(own, a);
  // The attendance was changed behind the tab, so it is loaded again before the importance is
  // edited.
  tab.Reset();
  tab.typed = [&] { tab.importance = 0; };
  tab.OnImportanceChanged();
  w->GetEditor()->GetAttendance(own, a);
  // Importance belongs to the event record and the reminder to the attendance. Writing the whole
  // tab back would replace the stored 30 with whatever the fields could show.
  EXPECT_EQ(a.reminder.value, 30u);
  EXPECT_EQ(w->GetEditor()->GetEventRecordConst().priority, 0);
  Mark();
  w->GetEditor()->Save();
  std::vector<uint32_t> writes = Writes();
  EXPECT_EQ(std::count(writes.begin(), writes.end(), 268u), 1);
}

TEST_F(EventWindowTest, ADesignatesAccessLevelFallsBackOnceWithoutRecursion) {
  StartSignedOn();
  // Maren works in Tobin's agenda as his designate without the right to
  // manage his entries at any level: the level of his meeting stays.
  ASSERT_EQ(Cache()->SetCurrentAgenda(kTobinId, 2, 0), 0u);
  VELAPI_xEvendId theirs = {2, 1};
  TestEventWindow* w = OpenStored(theirs, 1);
  TestOptionTab tab;
  tab.SetContext(w, w->GetEditor());
  tab.Attach();
  w->Pick({0});
  tab.Reset();
  uint32_t before = w->GetEditor()->GetEventRecordConst().security_level;
  tab.typed = [&] { tab.access = 2; };
  tab.OnAccessChanged();
  // Exactly one message: setting the field back to the old level must not run the change handler a
  // second time.
  EXPECT_EQ(w->messages, std::vector<int>{26});
  EXPECT_EQ(w->GetEditor()->GetEventRecordConst().security_level, before);
  EXPECT_EQ(tab.access, before);
}

// --- The instance line -------------------------------------------------------------------------

TEST_F(EventWindowTest, TheInstanceLineNamesTitleTentativeDateAndTime) {
  StartSignedOn();
  VELAPI_Event event;
  std::memset(&event, 0, sizeof event);
  std::snprintf(event.title, sizeof event.title, "Budget");
  VELAPI_EventInstance inst;
  // Zeroing leaves the date's own title empty, so the line falls back to the title of the event.
  std::memset(&inst, 0, sizeof inst);
  inst.start = kDay + 600;
  inst.status_flags = EVINST_TENTATIVE;
  uint32_t local = KDR_DateAndTime::UtcToLocal(inst.start);
  BK_DATE day;
  KDR_DateAndTime::MinutesToDate(local, day);
  KDR_String date, time;
  // The expected text is built with the same preference formatters, so the check does not depend
  // on the date and time format in force.
  KDR_GenPrefsDlog::FormatLongDate(day, date);
  KDR_GenPrefsDlog::FormatTime(local % 1440, time);
  KDR_String line;
  // The line is both returned and left in the last argument, and the two are compared below.
  KDR_String copy = KDR_Event_Book::GetInstanceLine(event, inst, line);
  EXPECT_EQ(std::string(copy.GetBuffer()), std::string("Budget (T) ") + date.GetBuffer() +
                                               " at " + time.GetBuffer());
  EXPECT_STREQ(line.GetBuffer(), copy.GetBuffer());
  // A daily note has no time of day, so the line ends after the date. The date's own title now
  // takes precedence over "Budget", and without the tentative flag the "(T)" is gone.
  event.event_class = 3;
  inst.status_flags = 0;
  std::snprintf(inst.title, sizeof inst.title, "Own");
  KDR_Event_Book::GetInstanceLine(event, inst, line);
  EXPECT_EQ(std::string(line.GetBuffer()), std::string("Own ") + date.GetBuffer());
}

}  // namespace
