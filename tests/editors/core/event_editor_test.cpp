// The event editor model against calserver: opening new and stored
// entries, the change lists that edits leave, the queries the window asks,
// and saving, observed through the requests calserver recorded and what a
// second connection reads back.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_lists.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/editors/core/event_editor_fixture.h"
#include "tests/lib/api/api_request_log.h"

namespace {

// Entries of the sample data that the tests lean on: kWeekly has one date, while kStandUp has two,
// instances 1 and 2, with Maren and Tobin attending both. A change to those counts breaks the
// expected list sizes and tallies below.
constexpr VELAPI_xEvendId kWeekly = {1, 1};
constexpr VELAPI_xEvendId kStandUp = {6, 1};
// Times are counted in minutes, so offsets read as clock times in UTC: kDay + 600 is 10:00 on that
// day and kDay + 1440 + 540 is 09:00 on the next.
constexpr uint32_t kDay = kSampleWeek + 2 * 1440;  // Wednesday, UTC midnight

// Request codes of calserver.
enum : uint32_t {
  // These are compared with the codes that Requests() takes from the recorded file names. Two more
  // codes stand as plain numbers in the tests: 281 goes out when an instance comment is saved, and
  // 382 when a date is copied on an older server.
  kCreate = 265,
  kGetEvent = 266,
  kDelete = 267,
  kWriteEvent = 268,
  kWriteInstance = 277,
  kWriteAttendance = 278,
  kAddAttendance = 279,
  kTimeChange = 292,
  kAddInstance = 488,
};

// Runs an editor against a recording calserver and looks at a save from two sides. Mark() followed
// by Requests() shows which writes the save sent, and ReadBack() and ServerComment() show what the
// server then holds, over a connection that shares nothing with the editor's session.
// StartRecording() must come first, since the other helpers use the server, the profile and the
// recording directory it sets up.
class EventEditorTest : public DataTest {
 protected:
  // calserver recording its requests, Maren signed on.
  void StartRecording(std::vector<std::string> extra = {}) {
    // A fatal failure in the base method leaves this helper before SignOn(), so no sign-on is
    // tried on a server that did not start.
    ASSERT_NO_FATAL_FAILURE(DataTest::StartRecording(extra));
    SignOn();
  }

  // From now on Requests() lists what the server receives.
  void Mark() { seen_ = RecordedFileNames(record_).size(); }
  // The writes among them: the cache's re-reads after each write are left
  // out.
  std::vector<uint32_t> Requests() {
    // A code listed here disappears from the results, so a request that changes data must stay out
    // of the list. Otherwise the tests that compare the whole vector, or expect it to be empty,
    // would pass without noticing it.
    static const std::vector<uint32_t> kReads = {266, 275, 276, 280, 308, 309};
    std::vector<uint32_t> codes;
    std::vector<std::string> names = RecordedFileNames(record_);
    // Starting at seen_ works because the recording directory only grows and its names are taken
    // in the order the requests arrived. With 12 files at Mark() and 15 now, the names at
    // positions 12 to 14 are looked at.
    for (size_t i = seen_; i < names.size(); ++i) {
      uint32_t code = RecordedCode(names[i]);
      if (std::find(kReads.begin(), kReads.end(), code) == kReads.end()) codes.push_back(code);
    }
    return codes;
  }
  static size_t CountOf(const std::vector<uint32_t>& codes, uint32_t code) {
    size_t n = 0;
    // The comparison itself is added, 1 for a match and 0 otherwise, so 265 in {265, 279, 265}
    // gives 2.
    for (uint32_t c : codes) n += c == code;
    return n;
  }

  // A new meeting of Maren's at the local start with the attendees.
  std::unique_ptr<TestEventEditor> NewMeeting(std::initializer_list<VELAPI_xItemId> people,
                                              uint32_t utcStart, uint32_t duration = 60,
                                              const char* title = "Planning") {
    std::unique_ptr<TestEventEditor> editor(new TestEventEditor());
    // With no people the list is a null pointer, not an empty list. Open then lets the acting user
    // attend alone, which several tests use by passing {}.
    BK_LIST list = people.size() != 0 ? Items(people) : nullptr;
    KDR_String text(title);
    VELAPI_xInstanceId ignored = {{0, 0}, 0};
    // Mode 0 opens a new entry, so the instance id carries no information and is zero. Open takes
    // the start in local time while the instance record holds UTC, hence the conversion: a
    // utcStart of kDay + 600 comes back as kDay + 600 in the record whatever the zone. Open
    // answers 1 on success and 0 on failure.
    EXPECT_EQ(editor->Open(ignored, kMarenId, kMarenId, kMarenId, 0, 0, &text,
                           KDR_DateAndTime::UtcToLocal(utcStart), duration, list),
              1);
    // The list still belongs to this helper after Open returns, so it is destroyed here, and only
    // when one was made.
    if (list != nullptr) BK_ListDestroy(&list);
    return editor;
  }

  // Opens an entry the server already has. Mode 1 allows its dates to be changed, mode 2 is for
  // replying and mode 3 for viewing. A failed open is noted as a test failure, but the editor is
  // returned all the same.
  std::unique_ptr<TestEventEditor> OpenStored(const VELAPI_xEvendId& id, int mode,
                                              uint16_t instance = 1) {
    std::unique_ptr<TestEventEditor> editor(new TestEventEditor());
    VELAPI_xInstanceId at = {id, instance};
    EXPECT_EQ(editor->Open(at, kMarenId, kMarenId, kMarenId, mode, 0), 1);
    return editor;
  }

  // Adds an instance at the start with the attendees.
  static VELAPI_xInstanceId AddDate(KDR_Event_Editor& editor, uint32_t start,
                                    std::initializer_list<VELAPI_xItemId> people,
                                    const char* title = "") {
    VELAPI_EventInstance record;
    // Clearing the whole record leaves the fields not set below, the location and the flags among
    // them, at zero instead of stack leftovers that would be saved to the server.
    std::memset(&record, 0, sizeof record);
    record.start = start;
    record.duration = 60;
    std::snprintf(record.title, sizeof record.title, "%s", title);
    // The editor hands out the id, a provisional one counted from 32000, so attendees can be added
    // only after this call. The id holds until a save puts the server's own id in its place.
    VELAPI_xInstanceId id = editor.AddInstance(record);
    for (const VELAPI_xItemId& p : people) Attend(editor, id, p);
    return id;
  }
  static void Attend(KDR_Event_Editor& editor, const VELAPI_xInstanceId& id,
                     const VELAPI_xItemId& item) {
    // The record goes in uninitialised: PrepareAttendance fills it for this attendee and date, and
    // AddAttendance then puts it into the working copy. The two calls have to stay in this order.
    VELAPI_xEvInstAttId att = {id, item};
    VELAPI_EventAttendance record;
    editor.PrepareAttendance(att, record);
    editor.AddAttendance(att, record);
  }

  // The server's instances and attendances of an event, read by a second
  // connection.
  struct ServerEntry {
    // Plain copies of what the server sent, so an entry stays usable after the connection it was
    // read over is closed.
    VELAPI_Event event;
    std::vector<VELAPI_EventInstance> instances;
    std::vector<VELAPI_EventAttendance> attendances;
    // Finds the instances by their start and then the attendances by instance id. Starts therefore
    // have to differ for the answer to mean one date: two dates at the same minute would have
    // their attendees run together in one list.
    std::vector<VELAPI_xItemId> AttendeesOf(uint32_t start) const {
      std::vector<VELAPI_xItemId> out;
      for (const VELAPI_EventInstance& i : instances)
        if (i.start == start)
          for (const VELAPI_EventAttendance& a : attendances)
            if (xInstanceIdIsEqual(&a.xEvInstAttId.xInstanceId, &i.xInstanceId))
              out.push_back(a.xEvInstAttId.xItemId);
      return out;
    }
  };
  ServerEntry ReadBack(const VELAPI_xEvendId& id) {
    ServerEntry entry;
    BA_PTR other = nullptr;
    // A fresh connection asks the server itself, so the result cannot come from the cache or the
    // working copy of the session under test.
    EXPECT_EQ(ConnectToService(&other, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
    uint16_t base = 1;
    EXPECT_EQ(BaseOpen(other, 1, &base), 0u);
    EXPECT_EQ(SchedBaseOpenForItem(other, &kMarenId, "maren-sample", 1), 0u);
    BK_LIST instances = nullptr, atts = nullptr;
    EXPECT_EQ(::EventGetById(other, &id, &entry.event, &instances, &atts), 0u);
    VELAPI_EventInstance inst;
    // The list calls return 0 while they deliver a record, so the loop ends at the first nonzero
    // code, straight away for an empty list.
    for (uint32_t c = BK_ListGetFirst(instances, nullptr, &inst); c == 0;
         c = BK_ListGetNext(instances, nullptr, &inst))
      entry.instances.push_back(inst);
    VELAPI_EventAttendance att;
    for (uint32_t c = BK_ListGetFirst(atts, nullptr, &att); c == 0;
         c = BK_ListGetNext(atts, nullptr, &att))
      entry.attendances.push_back(att);
    // The records were copied into the vectors above, so both lists can go before the connection
    // is closed.
    BK_ListDestroy(&instances);
    BK_ListDestroy(&atts);
    DisconnectFromSerice(&other);
    return entry;
  }

  // The comment of an instance as a second connection reads it ("" for
  // none).
  std::string ServerComment(const VELAPI_xInstanceId& id) {
    BA_PTR other = nullptr;
    EXPECT_EQ(ConnectToService(&other, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
    uint16_t base = 1;
    EXPECT_EQ(BaseOpen(other, 1, &base), 0u);
    EXPECT_EQ(SchedBaseOpenForItem(other, &kMarenId, "maren-sample", 1), 0u);
    // The buffer starts zeroed and the call is offered one byte less than its size, so a comment
    // that fills it still ends in a zero byte.
    char text[256] = {};
    uint32_t length = 0;
    const uint32_t code = ::EvInstCommentGet(other, 0, &id, text, sizeof text - 1, &length);
    DisconnectFromSerice(&other);
    // The text is cut at the reported length or at the first zero byte, whichever comes first. A
    // nonzero code also gives an empty string, so a failed read looks the same as an entry without
    // a comment.
    return code == 0 ? std::string(text, strnlen(text, length)) : std::string();
  }

  // Item ids are compared by the API's own function, as the tests do wherever they compare two of
  // them.
  static bool Has(const std::vector<VELAPI_xItemId>& items, const VELAPI_xItemId& id) {
    for (const VELAPI_xItemId& i : items)
      if (xItemIdIsEqual(&i, &id)) return true;
    return false;
  }

  // The number of recorded requests at the last Mark(). While it is 0, Requests() goes through
  // everything since the server started, sign-on included.
  size_t seen_ = 0;
};

// --- Opening ------------------------------------------------------------------------------------

TEST_F(EventEditorTest, ANewEntryTakesItsDurationTitleAndAttendeesFromTheSeed) {
  StartRecording();
  // The cases sit on both sides of the shortest duration: 0 and 4 minutes are replaced by 60,
  // while 5 is kept as it is.
  struct Case {
    uint32_t duration, expected;
  } durations[] = {{0, 60}, {4, 60}, {5, 5}, {90, 90}};
  for (const Case& c : durations) {
    auto editor = NewMeeting({}, kDay + 600, c.duration);
    VELAPI_EventInstance record;
    editor->GetInstance(editor->GetCurrentInstanceId(), record);
    EXPECT_EQ(record.duration, c.expected) << c.duration;
    EXPECT_EQ(record.start, kDay + 600u);
    // 32000 is the first provisional instance number. The later tests tell saved dates from
    // unsaved ones by comparing with it.
    EXPECT_EQ(editor->GetCurrentInstanceId().instance, 32000);
    EXPECT_TRUE(editor->ShowsInstanceList());
  }

  // Without a list only the acting user attends, with the reply set.
  auto alone = NewMeeting({}, kDay + 600);
  // The returned list belongs to the editor and is null when it has none for the date, so the
  // pointer is checked before its size.
  KDR_EditorAttendances* list = alone->GetAttendanceList(alone->GetCurrentInstanceId());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);
  const VELAPI_EventAttendance& own = list->begin()->second;
  EXPECT_TRUE(xItemIdIsEqual(&own.xEvInstAttId.xItemId, &kMarenId));
  EXPECT_EQ(own.reply[EVATT_REPLY_CONFIRMED], 1);
  EXPECT_EQ(own.reply[EVATT_REPLY_ATTENDING], 1);
  EXPECT_EQ(own.reply[EVATT_REPLY_TIME_ACCEPTED], 1);

  // Opened from another agenda with two others: the acting user joins them.
  TestEventEditor other;
  BK_LIST two = Items({kTobinId, kIlseId});
  VELAPI_xInstanceId ignored = {{0, 0}, 0};
  // Here the agenda is Tobin's and Maren, the second person passed, is the acting user. The two
  // listed people and Maren make three. A null title and a start of 0 are accepted as well.
  ASSERT_EQ(other.Open(ignored, kTobinId, kMarenId, kTobinId, 0, 0, nullptr, 0, 30, two), 1);
  BK_ListDestroy(&two);
  EXPECT_EQ(other.GetAttendanceList(other.GetCurrentInstanceId())->size(), 3u);

  // A title is cut to 64 characters.
  std::string longTitle(80, 'T');
  // The 80 characters are cut by the editor while it opens, before anything is sent to the server.
  auto titled = NewMeeting({}, kDay + 600, 60, longTitle.c_str());
  VELAPI_EventInstance record;
  titled->GetInstance(titled->GetCurrentInstanceId(), record);
  EXPECT_EQ(std::string(record.title), std::string(64, 'T'));
}

TEST_F(EventEditorTest, OpeningAStoredEntryLoadsItsDatesAndAttendances) {
  StartRecording();
  for (int mode : {1, 2, 3}) {
    auto editor = OpenStored(kStandUp, mode);
    EXPECT_EQ(editor->GetInstanceCount(), 2u);
    EXPECT_TRUE(editor->ActingUserAttends());
    EXPECT_TRUE(editor->AttendsAllInstances(kTobinId));
    EXPECT_EQ(editor->GetEventClass(), 0);
    // Loading must not count as editing. If the loaded dates or attendances were entered in the
    // change lists, a save without edits would send them back to the server.
    EXPECT_FALSE(editor->HasAdditions() || editor->HasUpdates() || editor->HasDeletions());
    EXPECT_TRUE(editor->ShowsInstanceList());
  }
  // One date: the list shows only where dates can be changed.
  const struct {
    int mode;
    bool shows;
  } single[] = {{1, true}, {2, false}, {3, false}};
  // The entry with two dates showed its list in all three modes, so the single date is what makes
  // modes 2 and 3 hide it here.
  for (const auto& c : single) {
    auto editor = OpenStored(kWeekly, c.mode);
    EXPECT_EQ(editor->ShowsInstanceList(), c.shows) << c.mode;
  }
}

TEST_F(EventEditorTest, LinkedTasksAreLoadedForMeetingsOutsideViewMode) {
  StartRecording();
  VELAPI_xInstanceId first = {kStandUp, 1};
  VELAPI_Task task;
  db_->TaskSetNull(task);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Agenda for the stand-up");
  // The task is made and linked through the data layer, not through an editor, so the editors
  // opened below can know it only by loading it from the server.
  VELAPI_xTaskId made = db_->TaskCreate(task);
  db_->TaskLinkToEvent(made, VELAPI_xEvInstAttId{first, kMarenId});
  db_->TaskCommentReplace(made, KDR_String("three points"));
  for (int mode : {1, 2}) {
    auto editor = OpenStored(kStandUp, mode);
    KDR_EditorTaskList* tasks = editor->GetTaskList(first);
    ASSERT_NE(tasks, nullptr) << mode;
    ASSERT_EQ(tasks->size(), 1u);
    EXPECT_STREQ(tasks->begin()->second.task.title, "Agenda for the stand-up");
    EXPECT_STREQ(tasks->begin()->second.comment->GetBuffer(), "three points");
    // The link is to instance 1 alone. A date without tasks has no list at all, so callers must be
    // ready for a null pointer here.
    EXPECT_EQ(editor->GetTaskList(VELAPI_xInstanceId{kStandUp, 2}), nullptr);
  }
  auto viewer = OpenStored(kStandUp, 3);
  EXPECT_EQ(viewer->GetTaskList(first), nullptr);
  // A day event loads none.
  VELAPI_xEvendId dayEvent = CreateEntry({kMarenId}, kDay, 1440, "Fair", 4);
  auto day = OpenStored(dayEvent, 1);
  EXPECT_EQ(day->GetTaskList(VELAPI_xInstanceId{dayEvent, 1}), nullptr);
}

TEST_F(EventEditorTest, OpeningADateTheServerNoLongerHasFailsWithLabel100) {
  StartRecording();
  TestEventEditor editor;
  // The stand-up exists but has no instance 9, so the failure concerns the date and not the entry.
  // Open answers 0 and leaves a report with label 100.
  VELAPI_xInstanceId gone = {kStandUp, 9};
  EXPECT_EQ(editor.Open(gone, kMarenId, kMarenId, kMarenId, 1, 0), 0);
  EXPECT_TRUE(recorder_.HasError("KDR_Event_Editor", 100));
}

// --- Change lists -------------------------------------------------------------------------------

TEST_F(EventEditorTest, ChangeListsKeepOnlyTheNetDifference) {
  StartRecording();
  auto editor = OpenStored(kStandUp, 1);
  VELAPI_xInstanceId first = {kStandUp, 1}, second = {kStandUp, 2};

  // Added and removed again: no trace.
  VELAPI_xInstanceId added = AddDate(*editor, kDay + 3 * 1440 + 510, {kMarenId});
  EXPECT_EQ(added.instance, 32000);
  EXPECT_EQ(AddDate(*editor, kDay + 4 * 1440 + 510, {}).instance, 32001);
  VELAPI_EventInstance out;
  editor->DeleteInstance(added, out);
  VELAPI_xInstanceId later = {kStandUp, 32001};
  editor->DeleteInstance(later, out);
  EXPECT_EQ(editor->GetAddedInstanceCount(), 0u);
  EXPECT_EQ(editor->GetDeletedInstanceCount(), 0u);
  EXPECT_EQ(editor->GetAddedAttendanceCount(), 0u);

  // A new start and the old one again: no change.
  VELAPI_EventInstance record;
  editor->GetInstance(first, record);
  uint32_t start = record.start;
  // The change list is judged against the record as it was loaded, not by the number of writes:
  // start + 60 puts the date on the list, and writing the old start takes it off again.
  record.start += 60;
  editor->WriteInstance(first, record);
  EXPECT_EQ(editor->GetChangedInstanceCount(), 1u);
  record.start = start;
  editor->WriteInstance(first, record);
  EXPECT_EQ(editor->GetChangedInstanceCount(), 0u);

  // A stored attendance removed and added back keeps its record.
  VELAPI_xEvInstAttId tobin = {first, kTobinId};
  VELAPI_EventAttendance before, removed;
  editor->GetAttendance(tobin, before);
  editor->DeleteAttendance(tobin, removed);
  EXPECT_EQ(editor->GetDeletedAttendanceCount(), 1u);
  VELAPI_EventAttendance blank;
  std::memset(&blank, 0, sizeof blank);
  // A zeroed record is passed on purpose. Since the attendance was only marked as deleted, adding
  // it back revives the stored record and ignores the blank one, which keeps Tobin's earlier reply
  // and reminder.
  editor->AddAttendance(tobin, blank);
  VELAPI_EventAttendance after;
  editor->GetAttendance(tobin, after);
  EXPECT_EQ(EventAttendCompare(&before, &after, sizeof before), 0);
  EXPECT_EQ(editor->GetDeletedAttendanceCount(), 0u);
  EXPECT_EQ(editor->GetAddedAttendanceCount(), 0u);

  // Adding an attendance that is there changes nothing, the tally included.
  const uint16_t* tally = editor->GetAttendeeTally().Find(kTobinId);
  // The tally counts on how many dates somebody attends. Tobin is on both dates of the stand-up,
  // so it stands at 2 after the removal and return above.
  ASSERT_NE(tally, nullptr);
  EXPECT_EQ(*tally, 2);
  editor->AddAttendance(tobin, blank);
  EXPECT_EQ(*editor->GetAttendeeTally().Find(kTobinId), 2);

  // Deleting a stored date drops its pending attendance changes; the tally
  // still counts it.
  VELAPI_xEvInstAttId ilse = {second, kIlseId};
  // Two pending changes are made on the second date, Ilse added and Tobin removed, before the date
  // itself is deleted. Only the deletion of the date remains afterwards, because the server drops
  // its attendances with it, while Ilse's tally stays at 1.
  Attend(*editor, second, kIlseId);
  VELAPI_xEvInstAttId tobinSecond = {second, kTobinId};
  VELAPI_EventAttendance gone;
  editor->DeleteAttendance(tobinSecond, gone);
  editor->DeleteInstance(second, out);
  EXPECT_EQ(editor->GetDeletedInstanceCount(), 1u);
  EXPECT_FALSE(editor->IsAddedAttendance(ilse.xItemId, second));
  EXPECT_EQ(editor->GetDeletedAttendanceCount(), 0u);
  EXPECT_EQ(*editor->GetAttendeeTally().Find(kIlseId), 1);
}

TEST_F(EventEditorTest, TitlesTasksAndTheAttachmentChangeOnlyTheWorkingCopy) {
  StartRecording();
  auto editor = NewMeeting({kTobinId}, kDay + 600);
  editor->SetTitle(KDR_String(std::string(70, 'x').c_str()));
  VELAPI_EventInstance record;
  editor->GetInstance(editor->GetCurrentInstanceId(), record);
  EXPECT_EQ(std::strlen(record.title), 64u);

  // A task linked and removed before the save leaves nothing to save.
  auto stored = OpenStored(kStandUp, 1);
  VELAPI_Task task;
  std::memset(&task, 0, sizeof task);
  VELAPI_xInstanceId first = {kStandUp, 1};
  // AddTask writes the provisional id back into the caller's record, which is how the test can
  // name the task afterwards. Tasks are numbered from 32000 like new dates.
  stored->AddTask(VELAPI_xEvInstAttId{first, kMarenId}, task, nullptr, nullptr);
  EXPECT_EQ(task.xTaskId.number, 32000u);
  EXPECT_TRUE(stored->HasAdditions());
  EXPECT_TRUE(stored->IsAddedTask(task.xTaskId));
  VELAPI_Task out;
  stored->DeleteTask(first, task.xTaskId, out);
  EXPECT_FALSE(stored->HasAdditions());
  EXPECT_FALSE(stored->HasDeletions());
  EXPECT_FALSE(stored->HasNoticeableChanges());

  // Dropping the attachment and choosing a file again.
  stored->Attachment()->openPath = "/etc/hostname";
  stored->Attachment()->openName = "hostname";
  stored->Attachment()->openSize = 10;
  // The attachment state goes to 2 when the attachment is dropped and to 1 when a file is chosen
  // afterwards.
  stored->RemoveAttachment();
  EXPECT_EQ(stored->GetAttachmentState(), 2);
  stored->AttachFile();
  EXPECT_EQ(stored->GetAttachmentState(), 1);
  EXPECT_EQ(stored->IsAttachmentChanged(), 1);
}

TEST_F(EventEditorTest, BookingARoomFillsAnEmptyLocationAndUnbookingClearsIt) {
  StartRecording();
  auto editor = NewMeeting({kTobinId}, kDay + 600);
  VELAPI_xInstanceId id = editor->GetCurrentInstanceId();
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(kRoomId, db_.get(), name);
  // The location takes at most 31 characters of the room's display name, so the expected text is
  // cut in the same way and the test holds for longer names too.
  std::string expected = std::string(name.GetBuffer()).substr(0, 31);
  VELAPI_EventInstance record;

  // The first argument tells the direction: 1 when the room is booked, 2 when the booking is taken
  // back. The location is cleared in the second case because the booking had filled it.
  editor->UpdateLocationForResource(1, kRoomId, id);
  editor->GetInstance(id, record);
  EXPECT_EQ(std::string(record.location), expected);
  editor->UpdateLocationForResource(2, kRoomId, id);
  editor->GetInstance(id, record);
  EXPECT_EQ(std::string(record.location), "");

  // A person changes nothing; a typed location stays in both directions.
  editor->UpdateLocationForResource(1, kTobinId, id);
  editor->GetInstance(id, record);
  EXPECT_EQ(std::string(record.location), "");
  std::snprintf(record.location, sizeof record.location, "Kitchen");
  // The typed text has to be written to the working copy first, since GetInstance hands out a copy
  // of the record. After that neither booking nor unbooking the room may replace it.
  editor->WriteInstance(id, record);
  editor->UpdateLocationForResource(1, kRoomId, id);
  editor->UpdateLocationForResource(2, kRoomId, id);
  editor->GetInstance(id, record);
  EXPECT_EQ(std::string(record.location), "Kitchen");
}

// --- Queries ------------------------------------------------------------------------------------

TEST_F(EventEditorTest, NoticeableChangesLeaveOutTheUsersOwnNewAttendance) {
  StartRecording();
  // Maren edits an entry that only Tobin attends, so adding her is a real addition and not a
  // repeat of an attendance that is already there.
  VELAPI_xEvendId theirs = CreateEntry({kTobinId}, kDay + 600, 30, "Theirs");
  VELAPI_xInstanceId first = {theirs, 1};
  const struct {
    bool retitle;
    std::vector<VELAPI_xItemId> added;
    bool noticeable;
  } cases[] = {
      {false, {}, false},
      {false, {kMarenId}, false},
      {true, {kMarenId}, false},
      {true, {kMarenId, kIlseId}, true},
      {true, {}, true},
  };
  // When the user's own attendance is the only one added, even a new title counts as not
  // noticeable. With Ilse added as well, or with the title changed and nobody added, the change is
  // noticeable.
  for (const auto& c : cases) {
    auto editor = OpenStored(theirs, 1);
    if (c.retitle) editor->SetTitle(KDR_String("Renamed"));
    for (const VELAPI_xItemId& p : c.added) Attend(*editor, first, p);
    EXPECT_EQ(editor->HasNoticeableChanges(), c.noticeable) << c.retitle << c.added.size();
  }
  for (int mode : {2, 3}) {
    auto editor = OpenStored(theirs, mode);
    editor->SetTitle(KDR_String("Renamed"));
    EXPECT_FALSE(editor->HasNoticeableChanges());
  }
}

TEST_F(EventEditorTest, DatesThatTouchOverlapWhereDatesCanBeChanged) {
  StartRecording();
  VELAPI_xEvendId two = CreateEntry({kMarenId}, kDay + 600, 60, "Two");
  {
    auto editor = OpenStored(two, 1);
    // The stored date runs from kDay + 600 for 60 minutes and ends at kDay + 660, exactly where
    // this one begins. Dates that merely touch already count as overlapping.
    AddDate(*editor, kDay + 660, {kMarenId});
    // Set to 0 so that the comparison below proves the call filled it in, with the start of the
    // later of the two dates.
    uint32_t start = 0;
    EXPECT_TRUE(editor->FindOverlappingInstance(start));
    EXPECT_EQ(start, kDay + 660);
  }
  for (int mode : {2, 3}) {
    auto editor = OpenStored(two, mode);
    AddDate(*editor, kDay + 660, {kMarenId});
    uint32_t start = 0;
    EXPECT_FALSE(editor->FindOverlappingInstance(start));
  }
}

TEST_F(EventEditorTest, PastDatesAndCommonValues) {
  // The server's clock is 10:00 on Monday of the sample week.
  StartRecording();
  // One minute before the server's clock is enough for a meeting to be past.
  auto meeting = NewMeeting({}, kClock - 1);
  EXPECT_TRUE(meeting->HasPastInstance());
  TestEventEditor dayEvent;
  VELAPI_xInstanceId ignored = {{0, 0}, 0};
  // Monday 01:00 lies before the clock's 10:00, yet a day event is judged by its day and not by
  // the minute, so it is not past.
  ASSERT_EQ(dayEvent.Open(ignored, kMarenId, kMarenId, kMarenId, 0, 4, nullptr,
                          KDR_DateAndTime::UtcToLocal(kSampleWeek + 60), 60, nullptr),
            1);
  EXPECT_FALSE(dayEvent.HasPastInstance());
  // A day event dated today or later is not past, one dated yesterday is,
  // wherever the user's zone puts local midnight against UTC.
  const uint32_t today = KDR_DateAndTime::UtcToLocal(KDR_DateAndTime::GetTodayStart());
  const struct {
    uint32_t localStart;
    bool past;
  } dated[] = {{today, false}, {today + 1440, false}, {today - 1440, true}};
  for (const auto& d : dated) {
    // The difference is unsigned, so yesterday's case is labelled 4294965856 in a failure message
    // and not -1440.
    SCOPED_TRACE(d.localStart - today);
    TestEventEditor day;
    ASSERT_EQ(day.Open(ignored, kMarenId, kMarenId, kMarenId, 0, 4, nullptr, d.localStart, 0,
                       nullptr),
              1);
    EXPECT_EQ(day.HasPastInstance(), d.past);
  }
  // An editor that was never opened has no dates, and the answer for it is false, although no date
  // without the user could be found either.
  EXPECT_FALSE(TestEventEditor().AttendsAllInstances(kMarenId));

  // Budget and an untitled date of an event titled Budget share the title;
  // 09:00 and 10:00 local differ, the earlier one answers.
  auto editor = NewMeeting({}, KDR_DateAndTime::LocalToUtc(kDay + 540), 60, "Budget");
  std::snprintf(editor->GetEventRecord().title, sizeof editor->GetEventRecord().title, "Budget");
  // The empty title of this date stands for the title of the event. The event's own title
  // therefore has to be set first for the two dates to agree on Budget.
  AddDate(*editor, KDR_DateAndTime::LocalToUtc(kDay + 1440 + 600), {kMarenId}, "");
  KDR_String title;
  EXPECT_TRUE(editor->GetCommonTitle(title, 1));
  EXPECT_STREQ(title.GetBuffer(), "Budget");
  uint32_t time = 0;
  // The answer is false because the times differ, yet the time is still filled in: 540 minutes
  // after midnight, the 09:00 of the earlier date.
  EXPECT_FALSE(editor->GetCommonStartTime(time, 1));
  EXPECT_EQ(time, 540u);
}

TEST_F(EventEditorTest, SplitReminderLeadTakesTheLargestExactUnit) {
  StartRecording();
  TestEventEditor editor;
  // Units 0 to 3 are minutes, hours, days and weeks; unit 4 is 40320 minutes (28 days) and unit 5
  // is 483840, twelve times that. 90 is no whole number of hours and stays 90 minutes. 524160 is
  // not a multiple of 483840 but is 13 times 40320, so it gives 13 of unit 4. Zero divides evenly
  // by everything and ends up with the largest unit.
  const struct {
    uint32_t minutes, count;
    int unit;
  } cases[] = {{10080, 1, 3}, {2880, 2, 2}, {90, 90, 0}, {524160, 13, 4},
               {0, 0, 5},     {483840, 1, 5}, {120, 2, 1}, {40320, 1, 4}};
  for (const auto& c : cases) {
    // 99 is no expected result, so an output that the call leaves untouched shows up as a failure.
    uint32_t count = 99;
    int unit = 99;
    editor.SplitReminderLead(c.minutes, count, unit);
    EXPECT_EQ(count, c.count) << c.minutes;
    EXPECT_EQ(unit, c.unit) << c.minutes;
  }
}

// The acting user's attendance of a new meeting takes the meeting reminder
// of the entry defaults, kind and length as they stand there.
TEST_F(EventEditorTest, ANewMeetingTakesTheMeetingReminderOfTheEntryDefaults) {
  StartRecording();
  // The defaults are shared and outlive the editors, so they are copied here and put back at the
  // end. Otherwise the last case would reach whatever reads them next.
  const KDR_EntryDefaults saved = *KDR_DefaultEntryPrefsDlog::GetDefaults();
  const struct {
    const char* what;
    uint32_t on, type, count;
    int32_t unit;
    uint8_t flags;
    uint32_t lead;
  } cases[] = {
      {"off", 0, 0, 15, 0, 0, 0},
      {"a pop-up 15 minutes before", 1, 1, 15, 0, 1, 15},
      {"a pop-up 2 hours before", 1, 1, 2, 1, 1, 120},
      {"a note 2 days before stays a note", 1, 8, 2, 2, 8, 2880},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_EntryDefaults d = saved;
    // Each case starts from the saved defaults and changes just the four reminder fields. The unit
    // index counts as in SplitReminderLead, so a count of 2 with unit 1 becomes a lead of 120
    // minutes, and with unit 2 it becomes 2880.
    d.InvitationReminderOn = c.on;
    d.InvitationReminder = c.type;
    d.InvitationRemLen = c.count;
    d.InvitationRemLenIndex = c.unit;
    // The defaults have to be in place before the editor is opened, since Open is where the acting
    // user's attendance takes its reminder.
    KDR_DefaultEntryPrefsDlog::ApplyDefaults(db_.get(), d);
    auto editor = NewMeeting({}, kDay + 600);
    KDR_EditorAttendances* list = editor->GetAttendanceList(editor->GetCurrentInstanceId());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->begin()->second.reminder.flags, c.flags);
    EXPECT_EQ(list->begin()->second.reminder.value, c.lead);
  }
  KDR_DefaultEntryPrefsDlog::ApplyDefaults(db_.get(), saved);
}

// --- Saving -------------------------------------------------------------------------------------

TEST_F(EventEditorTest, ANewEntryIsCreatedWithItsTypicalAttendeesAndThenCorrected) {
  StartRecording();
  const uint32_t a = kDay + 540, b = kDay + 1440 + 540, c = kDay + 2 * 1440 + 540;
  // Maren and Tobin attend two of the three dates and so are the typical attendees with which the
  // event is created on every date. The third date then needs two corrections, Ilse added and
  // Tobin removed, which explains the one kAddAttendance and the one kDelete expected below.
  auto editor = NewMeeting({kMarenId, kTobinId}, a);
  AddDate(*editor, b, {kMarenId, kTobinId});
  AddDate(*editor, c, {kMarenId, kIlseId});
  Mark();
  editor->Save();
  std::vector<uint32_t> sent = Requests();
  EXPECT_EQ(CountOf(sent, kCreate), 1u);
  EXPECT_EQ(CountOf(sent, kAddAttendance), 1u);
  EXPECT_EQ(CountOf(sent, kDelete), 1u);
  EXPECT_TRUE(editor->IsSaveFinished());
  // The current instance was 32000 before the save. It has to follow the renumbering, or the
  // editor would point at a date that its lists no longer contain.
  EXPECT_EQ(editor->GetCurrentInstanceId().instance, 1);

  ServerEntry entry = ReadBack(editor->GetEventRecord().xEventId);
  ASSERT_EQ(entry.instances.size(), 3u);
  std::vector<VELAPI_xItemId> third = entry.AttendeesOf(c);
  EXPECT_EQ(third.size(), 2u);
  EXPECT_TRUE(Has(third, kIlseId));
  EXPECT_FALSE(Has(third, kTobinId));
  EXPECT_TRUE(Has(entry.AttendeesOf(b), kTobinId));
  // Every working instance carries its server id.
  for (const auto& inst : editor->GetInstanceList()) EXPECT_LT(inst.first.instance, 32000);

  // One date, one attendee: the creation is all.
  auto single = NewMeeting({}, kDay + 900);
  Mark();
  single->Save();
  // The whole vector is compared, so an extra write after the creation would fail the test, even
  // one that changes nothing.
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{kCreate}));
}

TEST_F(EventEditorTest, DifferingTitlesKeepTheEarliestAsTheEventTitle) {
  StartRecording();
  const uint32_t a = kDay + 540, b = kDay + 1440 + 540;
  auto editor = NewMeeting({}, a, 60, "Budget");
  // This date is later than the first and has another title. The event takes Budget from its
  // earliest date, and Review is kept on the instance alone.
  AddDate(*editor, b, {kMarenId}, "Review");
  editor->Save();
  ServerEntry entry = ReadBack(editor->GetEventRecord().xEventId);
  EXPECT_STREQ(entry.event.title, "Budget");
  for (const VELAPI_EventInstance& i : entry.instances)
    if (i.start == b) {
      EXPECT_STREQ(i.title, "Review");
    }
}

TEST_F(EventEditorTest, TwoDatesAtOneMinuteMakeOneEvent) {
  // A repeated save after a failed creation makes no second event, and
  // every date of the entry is renamed once.
  StartRecording();
  auto editor = NewMeeting({}, kDay + 540);
  // Both dates start at the same minute, so a start does not tell them apart when the provisional
  // ids are exchanged for the server's. Each one must still end up with an id below 32000.
  AddDate(*editor, kDay + 540, {kMarenId});
  editor->Save();
  EXPECT_TRUE(editor->IsEventCreated());
  VELAPI_xEvendId id = editor->GetEventRecord().xEventId;
  for (const auto& inst : editor->GetInstanceList()) EXPECT_LT(inst.first.instance, 32000);
  Mark();
  editor->Save();
  // The first save marked the event as created, and the second one has to respect that. Another
  // kCreate would leave the user with the same entry twice.
  EXPECT_EQ(CountOf(Requests(), kCreate), 0u);
  EXPECT_EQ(ReadBack(id).instances.size(), 2u);
}

TEST_F(EventEditorTest, TheEventRecordIsWrittenWhenItChangedSinceTheLastSave) {
  StartRecording();
  auto editor = OpenStored(kStandUp, 1);
  // GetEventRecord returns a reference into the working copy, so this assignment is the whole
  // edit. No write call announces it, and Save has to find the difference by comparison.
  editor->GetEventRecord().priority = 1;
  Mark();
  editor->Save();
  EXPECT_EQ(CountOf(Requests(), kWriteEvent), 1u);
  // Unchanged: nothing at all is sent again.
  Mark();
  editor->Save();
  EXPECT_TRUE(Requests().empty());
  // A further change after the save reaches the server too.
  editor->GetEventRecord().priority = 4;
  Mark();
  editor->Save();
  EXPECT_EQ(CountOf(Requests(), kWriteEvent), 1u);
  EXPECT_EQ(ReadBack(kStandUp).event.priority, 4);
}

TEST_F(EventEditorTest, AnEditedEntrySendsItsChangesOnceAndTheCommentAgain) {
  StartRecording();
  auto editor = OpenStored(kStandUp, 1);
  VELAPI_xInstanceId first = {kStandUp, 1}, second = {kStandUp, 2};
  VELAPI_EventInstance record;
  editor->GetInstance(first, record);
  // Four kinds of change go into one save: a moved date, an added attendee, a deleted date and a
  // new comment. The request counts below then show that none is left out or sent twice.
  record.start += 30;
  editor->WriteInstance(first, record);
  Attend(*editor, first, kIlseId);
  VELAPI_EventInstance out;
  editor->DeleteInstance(second, out);
  editor->GetComment() = KDR_String("Bring the numbers");
  editor->SetCommentChanged(true);
  Mark();
  editor->Save();
  std::vector<uint32_t> sent = Requests();
  // A new start alone goes as the time change, without an instance write.
  EXPECT_EQ(CountOf(sent, kWriteInstance), 0u);
  EXPECT_EQ(CountOf(sent, kTimeChange), 1u);
  EXPECT_EQ(CountOf(sent, kAddAttendance), 1u);
  // The single delete is for the second date. Its attendances need no requests of their own.
  EXPECT_EQ(CountOf(sent, kDelete), 1u);
  EXPECT_EQ(CountOf(sent, 281), 1u);
  ServerEntry entry = ReadBack(kStandUp);
  ASSERT_EQ(entry.instances.size(), 1u);
  EXPECT_EQ(entry.instances[0].start, record.start);
  EXPECT_TRUE(Has(entry.AttendeesOf(record.start), kIlseId));

  Mark();
  editor->Save();
  // After the first save the change lists are empty but the comment still counts as changed, so a
  // repeated save sends the comment and nothing else.
  EXPECT_EQ(Requests(), std::vector<uint32_t>{281});

  // A new location with the new time: the instance write and the time
  // change.
  editor->GetInstance(first, record);
  record.start += 15;
  std::snprintf(record.location, sizeof record.location, "Kitchen");
  editor->WriteInstance(first, record);
  Mark();
  editor->Save();
  // The order matters here too: the instance write comes first, then the time change, then the
  // comment.
  EXPECT_EQ(Requests(), (std::vector<uint32_t>{kWriteInstance, kTimeChange, 281}));
  entry = ReadBack(kStandUp);
  EXPECT_STREQ(entry.instances[0].location, "Kitchen");
  EXPECT_EQ(entry.instances[0].start, record.start);
}

// A server older than A.02.60 cannot add an instance with its attendees:
// the new date is a copy of the current one made in the entry itself, then
// given its own attendees, record and time. The entry gains the date; no
// second entry appears.
TEST_F(EventEditorTest, ADateAddedOnAnOlderServerJoinsItsEntry) {
  for (const char* version : {"A.02.59", "A.02.52"}) {
    SCOPED_TRACE(version);
    // The option makes calserver present itself with the given version, which is what turns the
    // editor away from kAddInstance. Both versions lie below the limit and are expected to take
    // the same path.
    StartRecording({"--version", std::string("10=") + version});
    auto editor = OpenStored(kStandUp, 1);
    const uint32_t start = kDay + 3 * 1440 + 510;
    VELAPI_xInstanceId added = AddDate(*editor, start, {kMarenId, kIlseId}, "Friday stand-up");
    Mark();
    editor->Save();
    std::vector<uint32_t> sent = Requests();
    EXPECT_EQ(CountOf(sent, 382), 1u);
    EXPECT_EQ(CountOf(sent, kAddInstance), 0u);
    EXPECT_EQ(CountOf(sent, kCreate), 0u);
    // The copy was asked for into the entry itself (mode 1).
    std::vector<std::string> copies = RecordedRequests(record_, 382);
    ASSERT_FALSE(copies.empty());
    // The mode is the first 32-bit word of the recorded copy request, stored with its high byte
    // first.
    EXPECT_EQ(BigEndian32(copies.back(), 0), 1u);

    ServerEntry entry = ReadBack(kStandUp);
    ASSERT_EQ(entry.instances.size(), 3u);
    std::vector<VELAPI_xItemId> people = entry.AttendeesOf(start);
    EXPECT_EQ(people.size(), 2u);
    EXPECT_TRUE(Has(people, kMarenId));
    EXPECT_TRUE(Has(people, kIlseId));
    for (const VELAPI_EventInstance& i : entry.instances)
      if (i.start == start) {
        EXPECT_STREQ(i.title, "Friday stand-up");
        EXPECT_EQ(i.duration, 60u);
        // The working copy knows the date by its server id.
        EXPECT_NE(editor->GetAttendanceList(i.xInstanceId), nullptr);
        // The date has moved from the provisional id to the server's. The old id must find
        // nothing, or the working copy would hold the same date twice.
        EXPECT_EQ(editor->GetAttendanceList(added), nullptr);
      }
    // Nothing else of Maren's starts at that minute.
    BK_LIST found = nullptr;
    BK_LIST items = Items({kMarenId});
    KDR_AutoList itemsHolder(items);
    KDR_AutoList holder(found);
    // The range covers the single minute at which the new date starts. A second entry created for
    // the date would make the count 2.
    ASSERT_EQ(Cache()->GetEventsInRange(items, start, start + 1, &found), 0u);
    EXPECT_EQ(Count(found), 1u);
    // The editor is destroyed while the session it was opened in still stands. TearDown() then
    // ends that session so that the next version can start its own server, and because the test
    // framework calls it once more after the test, it has to bear being run twice.
    editor.reset();
    TearDown();
  }
}

TEST_F(EventEditorTest, AReplyInReplyModeChangesOnlyThatAttendance) {
  StartRecording();
  auto editor = OpenStored(kWeekly, 2);
  VELAPI_xEvInstAttId own = {{kWeekly, 1}, kMarenId};
  VELAPI_EventAttendance record;
  editor->GetAttendance(own, record);
  // Only Maren's own reply is touched. That is tracked apart from the changes that others would
  // notice, so the first check below is true and the second false.
  record.reply[EVATT_REPLY_ATTENDING] = 0;
  record.reply[EVATT_REPLY_CONFIRMED] = 1;
  editor->WriteAttendance(own, record);
  EXPECT_TRUE(editor->IsOwnReplyChanged());
  EXPECT_FALSE(editor->HasNoticeableChanges());
  Mark();
  editor->Save();
  // An exact comparison: in reply mode the save may write the attendance, but neither the instance
  // nor the event record.
  EXPECT_EQ(Requests(), std::vector<uint32_t>{kWriteAttendance});
  ServerEntry entry = ReadBack(kWeekly);
  for (const VELAPI_EventAttendance& a : entry.attendances)
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &kMarenId)) {
      EXPECT_EQ(a.reply[EVATT_REPLY_ATTENDING], 0);
    }
}

TEST_F(EventEditorTest, AFailedAttendanceWriteIsReportedByEachStepItLeaves) {
  // calserver answers request 278, the attendance write, with this error code and handles the
  // other requests as usual, so opening the entry still works.
  StartRecording({"--fault", "278=answer:0x13299"});
  auto editor = OpenStored(kWeekly, 1);
  VELAPI_xEvInstAttId own = {{kWeekly, 1}, kMarenId};
  VELAPI_EventAttendance record;
  editor->GetAttendance(own, record);
  record.reminder.flags = 1;
  record.reminder.value = 30;
  editor->WriteAttendance(own, record);
  // Reports from starting and opening are dropped, which leaves the ones made by the save.
  recorder_.reports.clear();
  EXPECT_NE(ServiceCode([&] { editor->Save(); }), 0u);
  std::vector<int> labels;
  for (const RecordedReport& r : recorder_.reports)
    if (r.file == "KDR_Event_Editor") labels.push_back(r.label);
  // The labels are in the order of reporting, from the step that made the failing call out to Save
  // itself. A step that swallowed the error or reported it twice would change this list.
  EXPECT_EQ(labels, (std::vector<int>{550, 560, 420, 385}));
  EXPECT_FALSE(editor->IsSaveFinished());
  // The change stays on the list after the failure, so a later save can send it again.
  EXPECT_EQ(editor->GetChangedAttendanceCount(), 1u);
}

TEST_F(EventEditorTest, ALinkedTaskTakesItsServerIdEverywhere) {
  // After the save the task is known by its server id, so a later change
  // reaches the task the save created.
  StartRecording();
  auto editor = OpenStored(kStandUp, 1);
  VELAPI_xInstanceId first = {kStandUp, 1};
  VELAPI_Task task;
  db_->TaskSetNull(task);
  std::snprintf(task.title, sizeof task.title, "Bring the numbers");
  // The comment string is handed over with the task; the test keeps no pointer to it and does not
  // free it.
  editor->AddTask(VELAPI_xEvInstAttId{first, kMarenId}, task, new KDR_String("first draft"),
                  nullptr);
  editor->Save();
  KDR_EditorTaskList* linked = editor->GetTaskList(first);
  ASSERT_NE(linked, nullptr);
  ASSERT_EQ(linked->size(), 1u);
  // The list is keyed by task id, so the key and the id inside the record both have to be
  // exchanged for the server's. The two checks below cover one each.
  VELAPI_xTaskId made = linked->begin()->first;
  EXPECT_LT(made.number, 32000u);
  EXPECT_EQ(linked->begin()->second.task.xTaskId.number, made.number);
  VELAPI_Task stored;
  db_->TaskGetById(made, stored);
  EXPECT_STREQ(stored.title, "Bring the numbers");

  VELAPI_Task changed = linked->begin()->second.task;
  std::snprintf(changed.title, sizeof changed.title, "Bring the final numbers");
  // The task is addressed by its new id. It must count as a change to a stored task and not as an
  // addition, or the next save would create a second one.
  editor->UpdateTask(first, made, changed, new KDR_String("final"), nullptr);
  EXPECT_FALSE(editor->IsAddedTask(made));
  editor->Save();
  db_->TaskGetById(made, stored);
  EXPECT_STREQ(stored.title, "Bring the final numbers");
}

TEST_F(EventEditorTest, DestroyingAnEditorAfterASaveTellsTheViews) {
  StartRecording();
  auto editor = OpenStored(kStandUp, 1);
  editor->GetEventRecord().priority = 1;
  editor->Save();
  // A save ends the unsaved state, while an editor that has just been opened and not saved counts
  // as unsaved even without edits.
  EXPECT_FALSE(editor->IsUnsaved());
  auto unsaved = OpenStored(kStandUp, 1);
  EXPECT_TRUE(unsaved->IsUnsaved());
}

// --- Two editors on one entry ------------------------------------------------------------------

// One field of the stand-up as an editor changes it: Tuesday's date (the
// first instance), its event record or its comment; `Shown` gives the
// field's value from an editor's working copy or from the server.
struct StandUpField {
  // The name is the key by which the test's case table finds the row through Field().
  const char* name;
  bool ofTheDate;  // a field of Tuesday's instance record
  // Changes the field in an editor's working copy. The number is different on every call, so a
  // value can be traced to the editor that set it. Rows that step or toggle a value ignore it.
  void (*change)(KDR_Event_Editor& editor, int n);
  // Takes plain records and not an editor, so the same function reads the wanted value from a
  // working copy and the actual one from the server. Returning text lets numbers and strings be
  // compared alike.
  std::string (*shown)(const VELAPI_Event& event, const VELAPI_EventInstance& tuesday,
                       const std::string& comment);
};

// Returns a copy, so a change to it has no effect until PutTuesday() writes it back.
VELAPI_EventInstance Tuesday(KDR_Event_Editor& editor) {
  VELAPI_EventInstance record;
  editor.GetInstance(VELAPI_xInstanceId{kStandUp, 1}, record);
  return record;
}
void PutTuesday(KDR_Event_Editor& editor, const VELAPI_EventInstance& record) {
  editor.WriteInstance(VELAPI_xInstanceId{kStandUp, 1}, record);
}

// The lambdas capture nothing, which lets them turn into the plain function pointers of the
// struct. A new row needs an entry in the case table of the test as well, or it is not run.
const StandUpField kStandUpFields[] = {
    {"subject", true,
     [](KDR_Event_Editor& e, int n) {
       VELAPI_EventInstance r = Tuesday(e);
       std::snprintf(r.title, sizeof r.title, "Subject %d", n);
       PutTuesday(e, r);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance& i, const std::string&) {
       return std::string(i.title);
     }},
    {"location", true,
     [](KDR_Event_Editor& e, int n) {
       VELAPI_EventInstance r = Tuesday(e);
       std::snprintf(r.location, sizeof r.location, "Room %d", n);
       PutTuesday(e, r);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance& i, const std::string&) {
       return std::string(i.location);
     }},
    {"start", true,
     [](KDR_Event_Editor& e, int n) {
       VELAPI_EventInstance r = Tuesday(e);
       // The shift is added to the start the date has by now, and the server keeps the shifts of
       // earlier cases. With n = 6 the date moves 30 minutes.
       r.start += 5 * static_cast<uint32_t>(n);
       PutTuesday(e, r);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance& i, const std::string&) {
       return std::to_string(i.start);
     }},
    {"duration", true,
     [](KDR_Event_Editor& e, int n) {
       VELAPI_EventInstance r = Tuesday(e);
       r.duration = 20 + static_cast<uint32_t>(n);
       PutTuesday(e, r);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance& i, const std::string&) {
       return std::to_string(i.duration);
     }},
    {"tentative", true,
     [](KDR_Event_Editor& e, int) {
       VELAPI_EventInstance r = Tuesday(e);
       // Toggled and not set, so the value differs from the stored one whichever state the earlier
       // cases left.
       r.status_flags ^= EVINST_TENTATIVE;
       PutTuesday(e, r);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance& i, const std::string&) {
       return std::to_string(i.status_flags & EVINST_TENTATIVE);
     }},
    {"priority", false,
     [](KDR_Event_Editor& e, int) {
       VELAPI_Event& event = e.GetEventRecord();
       // Steps through 0 to 4 and wraps, so 4 becomes 0. The new value always differs from the old
       // one and stays within that range.
       event.priority = static_cast<uint16_t>((event.priority + 1) % 5);
     },
     [](const VELAPI_Event& event, const VELAPI_EventInstance&, const std::string&) {
       return std::to_string(event.priority);
     }},
    {"access level", false,
     [](KDR_Event_Editor& e, int) {
       VELAPI_Event& event = e.GetEventRecord();
       // The same with three levels: 0, 1, 2 and back to 0.
       event.security_level = (event.security_level + 1) % 3;
     },
     [](const VELAPI_Event& event, const VELAPI_EventInstance&, const std::string&) {
       return std::to_string(event.security_level);
     }},
    {"text", false,
     [](KDR_Event_Editor& e, int n) {
       e.GetComment() = KDR_String(("Notes " + std::to_string(n)).c_str());
       e.SetCommentChanged(true);
     },
     [](const VELAPI_Event&, const VELAPI_EventInstance&, const std::string& comment) {
       return comment;
     }},
};

const StandUpField& Field(const char* name) {
  for (const StandUpField& f : kStandUpFields)
    if (std::strcmp(f.name, name) == 0) return f;
  // An unknown name is a slip in the case table. It is recorded as a failure, and the first row is
  // returned because the function has to return a reference to something.
  ADD_FAILURE() << name;
  return kStandUpFields[0];
}

// Two editors open the stand-up; the one opened later changes a field and
// saves first, then the earlier one changes another and saves. The server
// keeps both changes: the earlier editor writes only what it changed onto
// the record as the server holds it by then. When both change the same
// field, the later save's value stands.
TEST_F(EventEditorTest, TwoEditorsOfOneEntryKeepEachOthersChanges) {
  StartRecording();
  const struct {
    const char* second;  // saved first
    const char* first;   // opened first, saved last
  } cases[] = {
      {"subject", "location"}, {"location", "subject"},   {"subject", "start"},
      {"start", "subject"},    {"duration", "location"},  {"tentative", "subject"},
      {"subject", "tentative"}, {"priority", "access level"}, {"access level", "subject"},
      {"subject", "priority"}, {"text", "location"},      {"subject", "text"},
      {"subject", "subject"},
  };
  // Counts on through all the cases, 1 and 2 in the first and 3 and 4 in the second. The server is
  // not reset in between, so with repeated numbers a text left by an earlier case could pass for a
  // new one.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " then " + c.first);
    const StandUpField& second = Field(c.second);
    const StandUpField& first = Field(c.first);
    // Both editors have to be open before either saves, so that the earlier one works from a
    // record that is out of date by the time it is saved.
    auto earlier = OpenStored(kStandUp, 1);
    auto later = OpenStored(kStandUp, 1);
    second.change(*later, ++n);
    // The wanted value is taken before the save, because saving may replace the working copy with
    // the server's record.
    const std::string secondWants =
        second.shown(later->GetEventRecord(), Tuesday(*later), later->GetComment().GetBuffer());
    later->Save();
    first.change(*earlier, ++n);
    const std::string firstWants = first.shown(earlier->GetEventRecord(), Tuesday(*earlier),
                                               earlier->GetComment().GetBuffer());
    earlier->Save();
    // A merge should pass without reports, so each one fails the case. They are then cleared so
    // that the next case does not count them again.
    for (const RecordedReport& r : recorder_.reports)
      ADD_FAILURE() << r.file << " " << r.label << " " << std::hex << r.code;
    recorder_.reports.clear();

    ServerEntry entry = ReadBack(kStandUp);
    ASSERT_EQ(entry.instances.size(), 2u);
    const std::string comment = ServerComment(VELAPI_xInstanceId{kStandUp, 1});
    // Starts zeroed, so a missing first instance leads to failed comparisons and not to reading
    // undefined fields.
    VELAPI_EventInstance tuesday{};
    for (const VELAPI_EventInstance& i : entry.instances)
      if (i.xInstanceId.instance == 1) tuesday = i;
    EXPECT_EQ(first.shown(entry.event, tuesday, comment), firstWants);
    // When both editors change the same field, the value saved first is meant to be replaced, so
    // it is checked only when the fields differ.
    if (std::strcmp(c.first, c.second) != 0) {
      EXPECT_EQ(second.shown(entry.event, tuesday, comment), secondWants);
    }
    // The earlier editor's working copy of the date it wrote is the
    // server's record now.
    if (first.ofTheDate) {
      // In the case of subject, then location, the earlier editor still had the old subject when
      // it saved. Its copy must now show the other editor's subject next to its own location, so
      // that further edits start from what the server holds.
      EXPECT_STREQ(Tuesday(*earlier).title, tuesday.title);
      EXPECT_STREQ(Tuesday(*earlier).location, tuesday.location);
    }
  }
}

}  // namespace
