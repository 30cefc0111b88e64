// vCalendar import into an agenda and export out of it, against calserver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/api/api_event.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_convert.h"
#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_import.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Minute;

namespace {

// Runs vCalendar text through the reader and the agenda import against a live calserver, then
// checks what the agenda holds and what the export writes back. Import() wraps a body in a
// VERSION:1.0 calendar and leaves its outcome in result_; Instances() and NotTaken() read result_,
// so they have to follow an import. gtest builds a new fixture for each test, so each one starts
// with its own server and a new session. Times are whole minutes, and most checks work them out
// with Minute(). The last test stands outside the fixture because it needs a server started with
// its own arguments.
class VcalAgenda : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_EQ(ConnectAndSignOn(&session_, server_.Profile(), kMaren,
                               kMarenPassword),
              0u);
  }
  void TearDown() override {
    // gtest runs TearDown even after a failed SetUp or a test that stopped early, so each list and
    // the session is released only if it was filled. The session goes last, while server_ still
    // lives.
    if (result_.taskIds != nullptr) BK_ListDestroy(&result_.taskIds);
    if (result_.instances != nullptr) BK_ListDestroy(&result_.instances);
    if (result_.attendees != nullptr) BK_ListDestroy(&result_.attendees);
    vCal_FreeNotTaken(&result_.notTaken);
    if (session_ != nullptr) SessionDisconnect(&session_);
  }
  uint32_t Import(const std::string& body, const int16_t* offset = nullptr) {
    vcaltest::Read r("BEGIN:VCALENDAR\r\nVERSION:1.0\r\n" + body +
                     "END:VCALENDAR\r\n");
    // VCAL_HAS_ERRORS is let through because a text with a broken line or value can still leave a
    // tree whose items are imported. The tests on skipped items and left-out values need that.
    EXPECT_TRUE(r.code == 0 || r.code == VCAL_HAS_ERRORS) << r.Errors();
    // offset is the zone of the agenda in minutes, or null for none. The tree belongs to r and
    // ends with this call, so later checks can only look at result_ and the server.
    return vCal_AgendaFromParseTreeForXItemIdAddExt(
        r.tree, session_, kMaren, 0, offset, "1.0", nullptr, 0, &result_);
  }
  // The not-taken list as "line|summary|reason".
  std::vector<std::string> NotTaken() const {
    std::vector<std::string> out;
    for (const vCalNotTaken* n = result_.notTaken; n != nullptr; n = n->next)
      out.push_back(std::to_string(n->line) + "|" + n->summary + "|" + n->reason);
    return out;
  }
  std::vector<VELAPI_EventInstance> Instances() {
    std::vector<VELAPI_EventInstance> out;
    VELAPI_EventInstance i;
    for (uint32_t c = BK_ListGetFirst(result_.instances, nullptr, &i); c == 0;
         c = BK_ListGetNext(result_.instances, nullptr, &i))
      out.push_back(i);
    // Sorted by start so that tests can index the pieces and dates of an event without relying on
    // the order of the import's list.
    std::sort(out.begin(), out.end(),
              [](const VELAPI_EventInstance& a, const VELAPI_EventInstance& b) {
                return a.start < b.start;
              });
    return out;
  }
  CalServer server_;
  BA_PTR session_ = nullptr;
  AgendaAddResult result_{};
};

TEST_F(VcalAgenda, LongEventIsCutIntoDays) {
  // From 5 January 08:00 to 7 January 10:00 is 50 hours, or 3000 minutes. That gives pieces of
  // 1440, 1440 and 120 minutes.
  ASSERT_EQ(Import("BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\n"
                   "DTEND:20260107T100000Z\r\nSUMMARY:Offsite\r\n"
                   "AALARM:20260105T074500Z\r\nSTATUS:TENTATIVE\r\n"
                   "LOCATION:" + std::string(32, 'L') + "\r\nEND:VEVENT\r\n"),
            0u);
  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].duration, 1440u);
  EXPECT_EQ(got[2].duration, 120u);
  for (const auto& i : got) {
    // Status and location must be on every piece, not just the first. A location of 32 letters is
    // cut to 27 and three dots, 30 characters in all.
    EXPECT_TRUE(i.status_flags & EVINST_TENTATIVE);
    EXPECT_EQ(std::string(i.location), std::string(27, 'L') + "...");
  }
  // Only the first piece rings, 15 minutes before.
  for (size_t n = 0; n < got.size(); ++n) {
    BK_LIST atts = nullptr;
    ASSERT_EQ(EvInstGetById(session_, &got[n].xInstanceId, nullptr, nullptr, &atts), 0u);
    VELAPI_EventAttendance a;
    ASSERT_EQ(BK_ListGetFirst(atts, nullptr, &a), 0u);
    // The alarm at 07:45 lies 15 minutes before the 08:00 start. Reminder flags of 0 on the later
    // pieces mean that they stay silent.
    EXPECT_EQ(a.reminder.flags != 0, n == 0);
    if (n == 0) {
      EXPECT_EQ(a.reminder.value, 15u);
    }
    BK_ListDestroy(&atts);
  }
}

TEST_F(VcalAgenda, BadAndEmptyEventsAreSkipped) {
  // Three events, each ending differently: the first has a CLASS value that is refused, the second
  // repeats on 6 and 7 January and has both dates in EXDATE, the third is good.
  uint32_t code = Import(
      "BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\nDTEND:20260105T090000Z\r\n"
      "CLASS:X-\r\nSUMMARY:bad\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260106T080000Z\r\nDTEND:20260106T090000Z\r\n"
      "RRULE:D1 #2\r\nEXDATE:20260106T080000Z;20260107T080000Z\r\n"
      "SUMMARY:all excluded\r\nEND:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260108T080000Z\r\nDTEND:20260108T090000Z\r\n"
      "CATEGORIES:HOLIDAY\r\nSUMMARY:New Year\r\nEND:VEVENT\r\n");
  // The bad first event does not stop the import: its code is kept and returned after the third
  // event has been made. A caller therefore can't take a nonzero code to mean that nothing was
  // imported.
  EXPECT_EQ(code, VCAL_BAD_CLASS);  // reported at the end
  // Nothing goes without a word: both skipped events are listed.
  ASSERT_EQ(NotTaken(), (std::vector<std::string>{
                            "3|bad|its CLASS value is not understood",
                            "9|all excluded|every date of it is excluded"}));
  EXPECT_EQ(result_.created, 1u);
  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_EQ(got.size(), 1u);
  VELAPI_Event event;
  ASSERT_EQ(EventGetById(session_, &got[0].xInstanceId.xEventId, &event, nullptr,
                         nullptr),
            0u);
  // The HOLIDAY category has two effects: it goes in front of the title in brackets and turns a
  // one-hour event into a day event.
  EXPECT_STREQ(event.title, "(Holiday) New Year");
  EXPECT_EQ(event.event_class, EVENT_CLASS_DAY_EVENT);
}

TEST_F(VcalAgenda, ExportByRangeAndById) {
  ASSERT_EQ(Import("BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\n"
                   "DTEND:20260105T090000Z\r\nSUMMARY:Standup\r\n"
                   "RRULE:D1 #3\r\nEND:VEVENT\r\n"
                   "BEGIN:VTODO\r\nSUMMARY:Report\r\nDUE:20260106T170000Z\r\n"
                   "END:VTODO\r\n"),
            0u);
  ParseTreeHandle* tree = nullptr;
  // The items the export will meet: three occurrences of Standup and one task. The progress steps
  // depend on this number.
  uint32_t count = 4;
  // The callback captures nothing, so it can record its values only in something static. A static
  // vector outlives the test body, hence the clear() before use.
  static std::vector<uint32_t> reports;
  reports.clear();
  auto progress = [](uint32_t, uint32_t, uint32_t stage, uint32_t p) -> uint32_t {
    EXPECT_EQ(stage, 3u);
    reports.push_back(p);
    return 0;
  };
  ASSERT_EQ(vCal_ExportAllEventTodoCB(&tree, session_, &kMaren,
                                      Minute(2026, 1, 1), Minute(2026, 1, 31),
                                      nullptr, VCAL_EXPORT_ALL, progress, &count,
                                      "1.0", nullptr),
            0u);
  // Four items move the value by 17.5 each, from 35 up: 35, 52.5, 70 and 87.5, reported without
  // their fractions.
  EXPECT_EQ(reports, (std::vector<uint32_t>{35, 52, 70, 87}));
  // The repeat rule is not written back as one event; each of its three dates comes out as a
  // VEVENT of its own.
  EXPECT_EQ(vcaltest::Items(tree->firstCalendar->firstEvent).size(), 3u);
  EXPECT_EQ(vcaltest::Items(tree->firstCalendar->firstTodo).size(), 1u);
  DestroyParseTree(&tree);
  // Nothing in another range.
  EXPECT_EQ(vCal_ExportAllEventTodoCB(&tree, session_, &kMaren,
                                      Minute(2027, 1, 1), Minute(2027, 1, 31),
                                      nullptr, VCAL_EXPORT_ALL, nullptr, nullptr,
                                      "1.0", nullptr),
            VCAL_NOT_ENDED);
  EXPECT_EQ(tree, nullptr);
  // By id: two occurrences of the event at most, and the task.
  std::vector<VELAPI_EventInstance> got = Instances();
  VELAPI_xTaskId task;
  ASSERT_EQ(BK_ListGetFirst(result_.taskIds, &task, nullptr), 0u);
  // A limit on the occurrences exported: the event has three, and the check further down finds two
  // VEVENTs in the tree.
  uint32_t two = 2;
  ASSERT_EQ(vCal_ExportThisEventTodoCB(&tree, session_, &kMaren,
                                       &got[0].xInstanceId.xEventId, &two,
                                       &task, nullptr, nullptr, "1.0", nullptr),
            0u);
  uint32_t wc = 0;
  std::string text = vcaltest::Write(tree, &wc);
  ASSERT_EQ(wc, 0u);
  EXPECT_NE(text.find("SUMMARY:Standup"), std::string::npos);
  // DUE follows BEGIN directly because the to-do had no DTSTART, and the export must not make one
  // up.
  EXPECT_NE(text.find("BEGIN:VTODO\r\nDUE:20260106T170000Z\r\nSUMMARY:Report"),
            std::string::npos);
  EXPECT_EQ(vcaltest::Items(tree->firstCalendar->firstEvent).size(), 2u);
  DestroyParseTree(&tree);
  // With neither an event id nor a task id there is nothing to look up, and the call says so with
  // a code of its own.
  EXPECT_EQ(vCal_ExportThisEventTodoCB(&tree, session_, &kMaren, nullptr,
                                       nullptr, nullptr, nullptr, nullptr,
                                       "1.0", nullptr),
            VCAL_NO_ID);
}

// Repeating to-dos give one task per occurrence; only the first keeps the
// completion and the due time. The range export also takes the task that
// comes back with the end of the set.
TEST_F(VcalAgenda, TasksImportedAndExported) {
  // One plain to-do and one repeating on three days, so four tasks are expected. PRIORITY:50 is
  // there to go past the highest value that the agenda takes.
  ASSERT_EQ(Import("BEGIN:VTODO\r\nSUMMARY:Write report\r\n"
                   "DTSTART:20260105T090000Z\r\nDUE:20260110T170000Z\r\n"
                   "PRIORITY:50\r\nSTATUS:COMPLETED\r\n"
                   "DESCRIPTION:long text " + std::string(70, 'x') + "\r\n"
                   "END:VTODO\r\n"
                   "BEGIN:VTODO\r\nSUMMARY:Daily\r\nDTSTART:20260105T080000Z\r\n"
                   "DUE:20260107T090000Z\r\nRRULE:D1 #3\r\nEND:VTODO\r\n"),
            0u);
  std::vector<VELAPI_Task> tasks;
  VELAPI_xTaskId id;
  // Read from the back, the list gives the tasks in the order of the file: Write report comes
  // first, then the dates of Daily from the latest to the earliest.
  for (uint32_t c = BK_ListGetLast(result_.taskIds, &id, nullptr); c == 0;
       c = BK_ListGetPrev(result_.taskIds, &id, nullptr)) {
    VELAPI_Task t;
    ASSERT_EQ(TaskGetById(session_, 0, &id, &t), 0u);
    tasks.push_back(t);
  }
  ASSERT_EQ(tasks.size(), 4u);
  EXPECT_STREQ(tasks[0].title, "Write report");
  // The priority of 50 was brought down to 35, and the export below writes 35 as well. COMPLETED
  // is stored as a status of 100.
  EXPECT_EQ(tasks[0].priority, 35u);
  EXPECT_EQ(tasks[0].status, 100u);
  // The occurrence of 7 January is the first of the set in this order, so it alone is checked for
  // the due time of the file, 7 January 09:00. The task of 6 January has a due time of 0, meaning
  // none.
  EXPECT_EQ(tasks[1].must_start_time, Minute(2026, 1, 7, 8));
  EXPECT_EQ(tasks[1].due_time, Minute(2026, 1, 7, 9));
  EXPECT_EQ(tasks[2].must_start_time, Minute(2026, 1, 6, 8));
  EXPECT_EQ(tasks[2].due_time, 0u);
  EXPECT_EQ(tasks[3].must_start_time, Minute(2026, 1, 5, 8));
  char* comment = nullptr;
  ASSERT_EQ(BK_ListGetLast(result_.taskIds, &id, nullptr), 0u);
  ASSERT_EQ(vCal_GetTaskComment(&comment, session_, &id), 0u);
  ASSERT_NE(comment, nullptr);
  // The line break at the end is not in the file; the import puts it after a description. The
  // comment returned belongs to the caller, who frees it.
  EXPECT_EQ(std::string(comment), "long text " + std::string(70, 'x') + "\n");
  free(comment);

  ParseTreeHandle* tree = nullptr;
  ASSERT_EQ(vCal_ExportAllEventTodoCB(&tree, session_, &kMaren,
                                      Minute(2026, 1, 1), Minute(2026, 1, 31),
                                      nullptr, VCAL_EXPORT_TASKS, nullptr,
                                      nullptr, "1.0", nullptr),
            0u);
  std::vector<VEventNode*> todos = vcaltest::Items(tree->firstCalendar->firstTodo);
  EXPECT_EQ(todos.size(), 4u);
  EXPECT_EQ(tree->firstCalendar->firstEvent, nullptr);
  uint32_t wc = 0;
  std::string text = vcaltest::Write(tree, &wc);
  ASSERT_EQ(wc, 0u);
  // The text searched for stops before the run of x, so the test does not fix how the writer
  // breaks up a long quoted-printable value.
  EXPECT_NE(text.find("BEGIN:VTODO\r\nDTSTART:20260105T090000Z\r\n"
                      "DUE:20260110T170000Z\r\nSUMMARY:Write report\r\n"
                      "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:long text "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("PRIORITY:35\r\nSTATUS:COMPLETED\r\nUID:300-1-"),
            std::string::npos);
  DestroyParseTree(&tree);
}

// A task's comment taken out to vCalendar and back in twice: the first trip
// ends it in one line end (the export drops a final line break, the import
// puts one after the description), and the second trip changes nothing.
// Nothing grows from trip to trip and nothing is lost.
TEST_F(VcalAgenda, ATasksCommentIsSettledByItsFirstRoundTrip) {
  struct Case {
    const char* comment;
    const char* settled;  // after the first trip, and after the second
  };
  // The first two have no final line end and gain one; the third loses its own on export and gets
  // it back; the fourth loses one of two and gets one. The last two bring bytes above 0x7F and the
  // "=" that quoted-printable itself uses as its escape sign.
  const Case cases[] = {
      {"Bring the room plan", "Bring the room plan\n"},
      {"Bring the room plan\nand the keys", "Bring the room plan\nand the keys\n"},
      {"Ends in a line end\n", "Ends in a line end\n"},
      {"Two line ends\n\n", "Two line ends\n\n"},
      {"Caf\xE9 \xE0 10 \xA3", "Caf\xE9 \xE0 10 \xA3\n"},
      {"a=b", "a=b\n"},
  };
  uint32_t day = 2;
  // Exports the one task of the day and imports the file: the new task's id.
  auto trip = [&](uint32_t on, VELAPI_xTaskId* back, std::string* file) {
    // ASSERT macros need a function that returns void, so the new id and the text go out through
    // pointers. A failed ASSERT leaves only this lambda, which is why the calls are wrapped in
    // ASSERT_NO_FATAL_FAILURE.
    ParseTreeHandle* tree = nullptr;
    ASSERT_EQ(vCal_ExportAllEventTodoCB(&tree, session_, &kMaren, Minute(2026, 2, on),
                                        Minute(2026, 2, on, 23), nullptr, VCAL_EXPORT_TASKS,
                                        nullptr, nullptr, "1.0", nullptr),
              0u);
    uint32_t wc = 0;
    *file = vcaltest::Write(tree, &wc);
    DestroyParseTree(&tree);
    ASSERT_EQ(wc, 0u);
    vcaltest::Read read(*file);
    ASSERT_EQ(read.code, 0u) << read.Errors() << *file;
    // A result of its own, released below, because TearDown() frees only result_. The id is copied
    // out before its list is destroyed.
    AgendaAddResult result{};
    ASSERT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(read.tree, session_, kMaren, 0, nullptr,
                                                       "1.0", nullptr, 0, &result),
              0u);
    ASSERT_EQ(BK_ListGetFirst(result.taskIds, back, nullptr), 0u) << *file;
    if (result.taskIds != nullptr) BK_ListDestroy(&result.taskIds);
    if (result.instances != nullptr) BK_ListDestroy(&result.instances);
    if (result.attendees != nullptr) BK_ListDestroy(&result.attendees);
    vCal_FreeNotTaken(&result.notTaken);
  };
  auto commentOf = [&](const VELAPI_xTaskId& id) {
    // One byte is held back from the call, so the zeroed buffer always ends in a zero. strnlen
    // then also stops at the length that was reported.
    char stored[256] = {};
    uint32_t length = 0;
    EXPECT_EQ(TaskCommentGet(session_, 0, &id, stored, sizeof stored - 1, &length), 0u);
    return std::string(stored, strnlen(stored, length));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    // Raised before use, so the six cases take 3 to 8 February. The tasks left over from one case
    // lie outside the export range of the next.
    ++day;  // each case on days of its own
    VELAPI_Task task;
    memset(&task, 0, sizeof task);
    task.owner = kMaren;
    strcpy(task.title, "Room plan");
    task.priority = 2;
    // From 09:00 to 17:00 lies well inside the range that trip() exports, midnight to 23:00 of the
    // same day.
    task.must_start_time = Minute(2026, 2, day, 9);
    task.due_time = Minute(2026, 2, day, 17);
    VELAPI_xTaskId made{};
    ASSERT_EQ(TaskCreate(session_, 0, &task, &made), 0u);
    uint32_t word = 0;
    ASSERT_EQ(TaskCommentReplace(session_, 0, &made, c.comment, &word), 0u);

    std::string file;
    VELAPI_xTaskId first{};
    ASSERT_NO_FATAL_FAILURE(trip(day, &first, &file));
    EXPECT_EQ(commentOf(first), c.settled) << file;

    // The original goes, so that the day holds the imported task alone.
    ASSERT_EQ(TaskDeleteById(session_, 0, &made), 0u);
    // This trip starts from the imported task, not from the original, so a line break added on
    // every trip would show up here as a second one.
    VELAPI_xTaskId second{};
    ASSERT_NO_FATAL_FAILURE(trip(day, &second, &file));
    EXPECT_EQ(commentOf(second), c.settled) << file;
  }
}

TEST_F(VcalAgenda, ProgressVersionAndRangeChecks) {
  // Read here and not through Import(), because the same tree is imported several times and its
  // eventsKept is looked at before and after.
  vcaltest::Read r(
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\nDTEND:20260105T090000Z\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\nDTEND:20260105T070000Z\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260106T080000Z\r\nDTEND:20260106T090000Z\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:t\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(r.code, 0u);
  // The reader keeps the second event although it ends an hour before it starts; it is the import
  // that drops it.
  ASSERT_EQ(r.tree->eventsKept, 3u);
  // Another version imports nothing and is no error.
  EXPECT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(
                r.tree, session_, kMaren, 0, nullptr, "2.0", nullptr, 0, &result_),
            0u);
  EXPECT_EQ(result_.instances, nullptr);
  // ... and lists every item with the reason.
  std::vector<std::string> listed = NotTaken();
  // Three events and one to-do, each listed once, including the event that would have been skipped
  // anyway.
  ASSERT_EQ(listed.size(), 4u);
  for (const std::string& l : listed)
    EXPECT_NE(l.find("|not a vCalendar 1.0 item"), std::string::npos) << l;
  EXPECT_EQ(result_.created, 0u);
  // An empty version is an error of the caller, unlike "2.0" above, which is a well-formed request
  // that happens to match no item.
  EXPECT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(
                r.tree, session_, kMaren, 0, nullptr, "", nullptr, 0, &result_),
            VCAL_BAD_VERSION_ARG);
  EXPECT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(
                r.tree, nullptr, kMaren, 0, nullptr, "1.0", nullptr, 0, &result_),
            VCAL_NO_SESSION);
  static std::vector<uint32_t> reports;
  reports.clear();
  auto progress = [](uint32_t a, uint32_t b, uint32_t stage, uint32_t p) -> uint32_t {
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 3u);
    EXPECT_EQ(stage, 2u);
    reports.push_back(p);
    return 0;
  };
  // Four items kept: a step of 17.5 from 47.5; the event that ends before it
  // starts is skipped and lowers the count.
  ASSERT_EQ(vCal_AgendaFromParseTreeForXItemIdAddExt(
                r.tree, session_, kMaren, 0, nullptr, "1.0", progress, 0, &result_),
            0u);
  // The values 47.5, 65 and 82.5 lose their fractions. There are three reports for the three items
  // imported: the skipped event neither reports nor moves the value on.
  EXPECT_EQ(reports, (std::vector<uint32_t>{47, 65, 82}));
  EXPECT_EQ(r.tree->eventsKept, 2u);
  EXPECT_EQ(Instances().size(), 2u);
}

// Comments, reminders and attendees of an imported event come back out.
TEST_F(VcalAgenda, ExportedEventLines) {
  ASSERT_EQ(Import("BEGIN:VEVENT\r\nDTSTART:20260105T080000Z\r\n"
                   "DTEND:20260105T093000Z\r\nSUMMARY:Review\r\n"
                   "DESCRIPTION:Agenda=first\r\nDALARM:20260105T073000Z\r\n"
                   "PRIORITY:2\r\nCLASS:PUBLIC\r\nEND:VEVENT\r\n"),
            0u);
  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_EQ(got.size(), 1u);
  ParseTreeHandle* tree = nullptr;
  // The first call starts with an empty handle and makes the tree. The second asks for a version
  // that is refused, and the tree must come through it intact, since it is written out below.
  ASSERT_EQ(vCal_PutInstanceIntoPtreeCB(&tree, session_, 0, nullptr, got[0],
                                        nullptr, "1.0", 0, nullptr),
            0u);
  EXPECT_EQ(vCal_PutInstanceIntoPtreeCB(&tree, session_, 0, nullptr, got[0],
                                        nullptr, "2.0", 0, nullptr),
            VCAL_BAD_VERSION);
  uint32_t wc = 0;
  std::string text = vcaltest::Write(tree, &wc);
  DestroyParseTree(&tree);
  ASSERT_EQ(wc, 0u);
  VELAPI_Item me;
  ASSERT_EQ(ItemGetById(session_, &kMaren, &me), 0u);
  // The name field holds the surname in its first 41 bytes and the given name in the 17 after
  // them. strnlen keeps each read inside its part even when no zero ends it.
  std::string surname(me.x400_name, strnlen(me.x400_name, 41));
  std::string given(me.x400_name + 41, strnlen(me.x400_name + 41, 17));
  char uid[64];
  // The last two parts are the event's number and the instance within it, so each occurrence has a
  // UID of its own.
  snprintf(uid, sizeof(uid), "UID:300-1-%u-%u",
           static_cast<unsigned>(got[0].xInstanceId.xEventId.number),
           static_cast<unsigned>(got[0].xInstanceId.instance));
  // Compared as one block, so the order of the lines is checked too. The single DALARM of the
  // input comes back as both AALARM and DALARM, the category is filled in as APPOINTMENT, and "="
  // is written as =3D.
  const std::string expected =
      "BEGIN:VEVENT\r\n"
      "ATTENDEE;ROLE=OWNER;STATUS=CONFIRMED:" + given + " " + surname + "\r\n"
      "AALARM:20260105T073000Z\r\n"
      "CATEGORIES:APPOINTMENT\r\n"
      "CLASS:PUBLIC\r\n"
      "DALARM:20260105T073000Z\r\n"
      "DTSTART:20260105T080000Z\r\n"
      "DTEND:20260105T093000Z\r\n"
      "SUMMARY:Review\r\n"
      "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Agenda=3Dfirst\r\n"
      "PRIORITY:2\r\n" + std::string(uid) + "\r\n"
      "END:VEVENT\r\n";
  EXPECT_NE(text.find(expected), std::string::npos) << text << expected;
}

// Without a TZ in the file, each entry takes the local offset of its own
// date.
TEST_F(VcalAgenda, LocalOffsetOfEachEntrysDate) {
  // The times carry no Z and the calendar no TZ, so they are local times that need an offset
  // before they can be stored.
  vcaltest::Read r(
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260115T090000\r\nDTEND:20260115T100000\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20260715T090000\r\nDTEND:20260715T100000\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_EQ(r.code, 0u);
  // Five hours west in winter, four in summer.
  auto offset = [](void*, uint32_t local, int32_t* out) -> uint32_t {
    *out = local >= Minute(2026, 4, 1) && local < Minute(2026, 11, 1) ? -240 : -300;
    return 0;
  };
  ASSERT_EQ(vCal_AgendaFromParseTreeForXItemIdAddZone(
                r.tree, session_, kMaren, offset, nullptr, "1.0", nullptr,
                &result_),
            0u);
  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_EQ(got.size(), 2u);
  // The offset is taken away from the local time: 09:00 less -300 minutes is 14:00 in January, and
  // 09:00 less -240 is 13:00 in July. One offset for the whole file would get one of the two
  // wrong.
  EXPECT_EQ(got[0].start, Minute(2026, 1, 15, 14));
  EXPECT_EQ(got[1].start, Minute(2026, 7, 15, 13));
}

TEST_F(VcalAgenda, ExportArgumentChecks) {
  ParseTreeHandle* tree = nullptr;
  uint32_t count = 0;
  auto progress = [](uint32_t, uint32_t, uint32_t, uint32_t) -> uint32_t { return 0; };
  struct Case {
    ParseTreeHandle** handle;
    BA_PTR session;
    const VELAPI_xItemId* owner;
    uint32_t start, end, kind;
    vCalProgressNotify progress;
    uint32_t* count;
    uint32_t code;
  };
  // Each of the first six rows breaks one argument and names the code for it; a progress callback
  // without a count is such a fault too. The last row is valid, but its range holds nothing to
  // export.
  const Case cases[] = {
      {nullptr, session_, &kMaren, 0, 1, 1, nullptr, nullptr, VCAL_NO_HANDLE},
      {&tree, nullptr, &kMaren, 0, 1, 1, nullptr, nullptr, VCAL_NO_SESSION},
      {&tree, session_, nullptr, 0, 1, 1, nullptr, nullptr, VCAL_NO_OWNER},
      {&tree, session_, &kMaren, 2, 1, 1, nullptr, nullptr, VCAL_BAD_RANGE},
      {&tree, session_, &kMaren, 0, 1, 4, nullptr, nullptr, VCAL_BAD_EXPORT_KIND},
      {&tree, session_, &kMaren, 0, 1, 1, progress, nullptr, VCAL_NO_COUNT},
      {&tree, session_, &kMaren, 1, 2, 1, progress, &count, VCAL_NOT_ENDED},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vCal_ExportAllEventTodoCB(c.handle, c.session, c.owner, c.start,
                                        c.end, nullptr, c.kind, c.progress,
                                        c.count, "1.0", nullptr),
              c.code);
    // Neither a refused call nor an empty export may leave a tree behind, as the caller would then
    // have to free it.
    EXPECT_EQ(tree, nullptr);
  }
  EXPECT_EQ(count, 1u);  // a count of 0 is taken as 1
}

}  // namespace

namespace {

// A phone's birthday begun in 1981, yearly for ever: the agenda gets its
// yearly dates from 1991 on (the rule's ten years), nothing is listed.
TEST_F(VcalAgenda, BirthdayBegunBefore1991IsMadeFrom1991) {
  ASSERT_EQ(Import("BEGIN:VEVENT\r\nDTSTART:19811227T230000Z\r\nDTEND:19811228T225900Z\r\n"
                   "SUMMARY:John Doe\r\nRRULE:YM1 #0\r\nDALARM:19811227T090000Z\r\n"
                   "END:VEVENT\r\n"),
            0u);
  EXPECT_TRUE(NotTaken().empty());
  // created counts items of the file, not dates: one event, however many years it fills.
  EXPECT_EQ(result_.created, 1u);
  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_FALSE(got.empty());
  // Each date is cut at midnight into its two days' pieces.
  std::vector<uint32_t> years;
  // A day has 1440 minutes, so a start at 23:00 leaves 1380. This picks one piece for each year
  // and passes over any that start at another hour.
  for (const VELAPI_EventInstance& i : got)
    if (i.start % 1440 == 23 * 60) years.push_back(i.start);
  ASSERT_EQ(years.size(), 10u);
  // The years run from 1991 to 2000 without a gap. Comparing by index works because Instances()
  // sorts by start.
  for (uint16_t n = 0; n < 10; ++n)
    EXPECT_EQ(years[n], Minute(static_cast<uint16_t>(1991 + n), 12, 27, 23, 0)) << n;
}

}  // namespace

namespace {

// All-day items as phones write them (dates without a time) are made: an
// event as a day event on each of its days, at the local midnights of the
// agenda's zone; a to-do due at the end of its day. A STATUS word outside
// the listed ones and an ATTENDEE line cut before its ':' are left out of
// items that are made, and listed as such.
TEST_F(VcalAgenda, AllDayItemsAreMadeAndValuesLeftOutListed) {
  const int16_t offset = 60;  // the agenda's zone: one hour east
  ASSERT_EQ(Import("BEGIN:VEVENT\r\nSUMMARY:Fair\r\nDTSTART:20261129\r\n"
                   "DTEND:20261130\r\nSTATUS:NEEDS_ACTION\r\n"
                   "ATTENDEE;ROLE=ATTENDEE;STATUS=NEEDS\r\nEND:VEVENT\r\n"
                   "BEGIN:VTODO\r\nSUMMARY:Pay\r\nDUE:20261129\r\n"
                   "STATUS:NEEDS_ACTION\r\nEND:VTODO\r\n",
                   &offset),
            0u);
  EXPECT_EQ(result_.created, 2u);
  std::vector<std::string> listed;
  // Built here and not with NotTaken(), which leaves out itemKept, the flag that tells a value
  // left out from an item that was skipped.
  for (const vCalNotTaken* n = result_.notTaken; n != nullptr; n = n->next)
    listed.push_back(std::to_string(n->line) + "|" + n->summary + "|" + n->reason + "|" +
                     std::to_string(n->itemKept));
  // The line given is that of the item's BEGIN, 3 and 10, not that of the faulty STATUS or
  // ATTENDEE line.
  EXPECT_EQ(listed,
            (std::vector<std::string>{
                "3|Fair|its STATUS value NEEDS_ACTION is not known and was left out|1",
                "3|Fair|its ATTENDEE line is broken (no ':') and was left out|1",
                "10|Pay|its STATUS value NEEDS_ACTION is not known and was left out|1"}));

  std::vector<VELAPI_EventInstance> got = Instances();
  ASSERT_EQ(got.size(), 2u);
  // Local midnight in a zone one hour east is 23:00 UTC of the day before, hence the 60 minutes
  // taken off. The end date counts as a day of the event, which makes two instances.
  EXPECT_EQ(got[0].start, Minute(2026, 11, 29) - 60);
  EXPECT_EQ(got[1].start, Minute(2026, 11, 30) - 60);
  VELAPI_Event event;
  ASSERT_EQ(EventGetById(session_, &got[0].xInstanceId.xEventId, &event, nullptr, nullptr),
            0u);
  EXPECT_EQ(event.event_class, EVENT_CLASS_DAY_EVENT);
  EXPECT_STREQ(event.title, "Fair");

  VELAPI_xTaskId id;
  ASSERT_EQ(BK_ListGetFirst(result_.taskIds, &id, nullptr), 0u);
  VELAPI_Task task;
  ASSERT_EQ(TaskGetById(session_, 0, &id, &task), 0u);
  EXPECT_STREQ(task.title, "Pay");
  // A date alone as DUE means the last minute of that day, 23:59 local time or 22:59 UTC.
  EXPECT_EQ(task.due_time, Minute(2026, 11, 29, 23, 59) - 60);
  EXPECT_EQ(task.status, 0u);  // the status left out: not completed

  // Exported and read back: a day event on the same days.
  ParseTreeHandle* tree = nullptr;
  // The range opens on 28 November because the first instance starts at 23:00 UTC on that day.
  ASSERT_EQ(vCal_ExportAllEventTodoCB(&tree, session_, &kMaren, Minute(2026, 11, 28),
                                      Minute(2026, 12, 2), nullptr, VCAL_EXPORT_EVENTS,
                                      nullptr, nullptr, "1.0", nullptr),
            0u);
  uint32_t wc = 0;
  std::string text = vcaltest::Write(tree, &wc);
  DestroyParseTree(&tree);
  ASSERT_EQ(wc, 0u);
  vcaltest::Read back(text);
  ASSERT_EQ(back.code, 0u) << back.Errors() << text;
  std::vector<uint32_t> starts;
  PropertyParam p{};
  for (uint32_t rc = vCal_GetFirstEvent(back.tree->firstCalendar, &p, nullptr, nullptr);
       rc == 0; rc = vCal_GetNextEvent(back.tree->firstCalendar, &p, nullptr, nullptr)) {
    starts.push_back(p.DtStart);
    EXPECT_EQ(p.Category, EVENT_CLASS_DAY_EVENT) << text;
    EXPECT_STREQ(p.Summary, "Fair");
    // Released on every pass, after the summary has been compared, because the next event is read
    // into the same p.
    vCal_ReleasePropertyParam(&p);
  }
  std::sort(starts.begin(), starts.end());
  EXPECT_EQ(starts, (std::vector<uint32_t>{got[0].start, got[1].start})) << text;
}

// The range export grows its batch by 100, past the set's count it
// doubles: against a server that never finds a batch big enough it gives
// up with 0x1323A once the size cannot grow, instead of asking for ever.
TEST(VcalAgendaBatches, ExportEndsWhenNoBatchIsEverBigEnough) {
  std::string record;
  std::unique_ptr<CalServer> server;
  // The smallest batch this server accepts is the largest number that 32 bits can hold, so no size
  // the export can reach will do.
  ASSERT_NO_FATAL_FAILURE(MakeRecordingServer({"--min-batch", "4294967295"}, &record, &server));
  ASSERT_TRUE(server->Start());
  BA_PTR session = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&session, server->Profile(), kMaren, kMarenPassword), 0u);
  ParseTreeHandle* tree = nullptr;
  float position = 0;
  EXPECT_EQ(vCal_ExportEventInfoFromOmbrel(&tree, session, &kMaren, 0, 0, nullptr, nullptr,
                                           &position, 1, "1.0"),
            VCAL_BATCH_TOO_SMALL);
  if (tree != nullptr) DestroyParseTree(&tree);
  std::vector<std::string> sent = RecordedRequests(record, 270);
  // One request at 100 and 25 doublings make 26. The last size, 3355443200, still fits into 32
  // bits; doubled once more it would not, so the export has to stop there.
  ASSERT_EQ(sent.size(), 26u);  // 100 (past the count), then doubled: 100 * 2^25
  EXPECT_EQ(BigEndian32(sent.front(), 15), 100u);
  EXPECT_EQ(BigEndian32(sent.back(), 15), 100u << 25);
  EXPECT_EQ(SessionDisconnect(&session), 0u);
  EXPECT_EQ(server->Stop(), 0);
  std::string cmd = "rm -rf '" + record + "'";
  int ignored = system(cmd.c_str());
  (void)ignored;
}

}  // namespace
