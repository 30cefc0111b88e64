// vCalendar conversions of the data-access object against calserver: a task
// and an occurrence into a tree, and a tree's entries into an agenda.
#include "lib/vobject/vcal_import.h"
#include "tests/data/sample_data.h"
#include "tests/lib/vobject/vcal_test_util.h"

namespace {

// Frees a tree and the import's lists at the end of a test.
struct TreeHolder {
  // Stays null until a conversion makes a tree, which tells the destructor whether there is one to
  // destroy.
  ParseTreeHandle* tree = nullptr;
  AgendaAddResult result{};
  // The value-initialised result leaves the lists null when no import has run, so each list is
  // destroyed only if it was set.
  ~TreeHolder() {
    if (tree != nullptr) DestroyParseTree(&tree);
    if (result.taskIds != nullptr) BK_ListDestroy(&result.taskIds);
    if (result.instances != nullptr) BK_ListDestroy(&result.instances);
    if (result.attendees != nullptr) BK_ListDestroy(&result.attendees);
    vCal_FreeNotTaken(&result.notTaken);
  }
};

// Uses EXPECT because ASSERT cannot stand in a function that returns a value; a failed write is
// recorded and the text still goes back to the caller.
std::string Written(ParseTreeHandle* tree) {
  uint32_t code = 0;
  std::string text = vcaltest::Write(tree, &code);
  EXPECT_EQ(code, 0u);
  return text;
}

TEST_F(DataTest, TaskToParseTreeMakesTheTreeAndAddsToIt) {
  Start();
  SignOn();
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Order paper");
  // Times count in minutes, so 1440 puts the due time one day after the clock.
  task.due_time = kClock + 1440;
  VELAPI_xTaskId id = db_->TaskCreate(task);
  db_->TaskCommentReplace(id, KDR_String("Two boxes"));
  // Reads the record back once the comment is attached, so the conversion works from the stored
  // task; the written text is later searched for that comment.
  db_->TaskGetById(id, task);
  TreeHolder h;
  db_->TaskToParseTree(&h.tree, 0, task, "1.0");
  ASSERT_NE(h.tree, nullptr);
  // The handle is no longer null, so this call adds a second to-do to the first calendar instead
  // of making a new tree.
  db_->TaskToParseTree(&h.tree, 0, task, "1.0");
  EXPECT_EQ(vcaltest::Items(h.tree->firstCalendar->firstTodo).size(), 2u);
  std::string text = Written(h.tree);
  EXPECT_NE(text.find("BEGIN:VTODO"), std::string::npos) << text;
  EXPECT_NE(text.find("SUMMARY:Order paper"), std::string::npos) << text;
  EXPECT_NE(text.find("Two boxes"), std::string::npos) << text;

  // A refused conversion raises at its location and leaves the tree alone.
  int line = 0;
  // ServiceCode runs the call and yields the raised code, with the location in line. Version "2.0"
  // gives 0x17632, while the empty version in the later tests gives 0x1762E.
  EXPECT_EQ(ServiceCode([&] { db_->TaskToParseTree(&h.tree, 0, task, "2.0"); }, &line),
            0x17632u);
  EXPECT_EQ(line, 809);
  EXPECT_EQ(vcaltest::Items(h.tree->firstCalendar->firstTodo).size(), 2u);
}

TEST_F(DataTest, InstanceToParseTreeNamesTheAttendees) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kClock + 120, 60, "Budget round");
  // An instance is addressed by its entry's id plus a number, and the first one is 1.
  VELAPI_xInstanceId instanceId = {id, 1};
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  db_->EvInstGetById(instanceId, &event, &instance, nullptr);
  TreeHolder h;
  db_->InstanceToParseTree(&h.tree, 0, event, instance, "1.0");
  ASSERT_NE(h.tree, nullptr);
  EXPECT_EQ(vcaltest::Items(h.tree->firstCalendar->firstEvent).size(), 1u);
  std::string text = Written(h.tree);
  EXPECT_NE(text.find("BEGIN:VEVENT"), std::string::npos) << text;
  EXPECT_NE(text.find("SUMMARY:Budget round"), std::string::npos) << text;
  EXPECT_NE(text.find("Okafor"), std::string::npos) << text;
  EXPECT_NE(text.find("Lindqvist"), std::string::npos) << text;

  int line = 0;
  // The tree from the first conversion is still in the handle, so the version is refused even
  // where there is a tree to add to.
  EXPECT_EQ(ServiceCode([&] { db_->InstanceToParseTree(&h.tree, 0, event, instance, ""); },
                        &line),
            0x1762Eu);
  EXPECT_EQ(line, 811);
}

// An attendee whose record cannot be read: the read's own failure is
// raised once the writer has let go of what it held.
TEST_F(SampleDataTest, InstanceToParseTreeRaisesAFailedAttendeeRead) {
  // The attendance row ties attendee 999:1 to the first instance of event 1:1, so reading the
  // occurrence works and the failure comes later, when the writer looks up that attendee.
  StartWith(SampleWithout({}, "attendance\tevent=1:1\tinstance=1\tattendee=999:1\t"
                              "start=18909180\tduration=60\treminder=0,0\tflags=0\t"
                              "reply=0,0,1,1,0,1,0,0\n"));
  SignOn();
  VELAPI_xInstanceId instanceId = {{1, 1}, 1};
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  db_->EvInstGetById(instanceId, &event, &instance, nullptr);
  TreeHolder h;
  int line = 0;
  EXPECT_EQ(ServiceCode([&] { db_->InstanceToParseTree(&h.tree, 0, event, instance, "1.0"); },
                        &line),
            0x13205u);
  // Location 320 belongs to the attendee read; a refused version in this same conversion is raised
  // at 811.
  EXPECT_EQ(line, 320);
  // The handle was null on entry and must stay so: no half-built tree reaches the caller.
  EXPECT_EQ(h.tree, nullptr);
}

TEST_F(DataTest, ParseTreeToAgendaCreatesEventsAndTasks) {
  Start();
  SignOn();
  vcaltest::Read r(
      "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n"
      "BEGIN:VEVENT\r\nDTSTART:20261215T080000Z\r\nDTEND:20261215T090000Z\r\n"
      "SUMMARY:Imported meeting\r\nEND:VEVENT\r\n"
      "BEGIN:VTODO\r\nSUMMARY:Imported task\r\nDUE:20261216T170000Z\r\nEND:VTODO\r\n"
      "END:VCALENDAR\r\n");
  ASSERT_EQ(r.code, 0u) << r.Errors();
  TreeHolder h;
  // The tree is the reader's, so it is held in a plain pointer; in h.tree the holder's destructor
  // would destroy it.
  ParseTreeHandle* tree = r.tree;
  db_->ParseTreeToAgenda(&tree, 0, kMarenId, 0, h.result, "1.0");
  EXPECT_EQ(Count(h.result.instances), 1u);
  ASSERT_EQ(Count(h.result.taskIds), 1u);

  VELAPI_EventInstance made;
  // The instance list carries its records in the second part of an item, whereas the task list
  // below carries the ids in the first, hence the swapped null arguments.
  ASSERT_EQ(BK_ListGetFirst(h.result.instances, nullptr, &made), 0u);
  VELAPI_Event event;
  db_->EvInstGetById(made.xInstanceId, &event, nullptr, nullptr);
  EXPECT_STREQ(event.title, "Imported meeting");
  // DTSTART 08:00 to DTEND 09:00 makes 60 minutes.
  EXPECT_EQ(made.duration, 60u);
  VELAPI_xTaskId taskId;
  ASSERT_EQ(BK_ListGetFirst(h.result.taskIds, &taskId, nullptr), 0u);
  VELAPI_Task task;
  db_->TaskGetById(taskId, task);
  EXPECT_STREQ(task.title, "Imported task");

  int line = 0;
  // Needs no holder, since a refused import must leave the lists as they were, null.
  AgendaAddResult none{};
  EXPECT_EQ(ServiceCode([&] { db_->ParseTreeToAgenda(&tree, 0, kMarenId, 0, none, ""); }, &line),
            0x1762Eu);
  EXPECT_EQ(line, 812);
  EXPECT_EQ(none.instances, nullptr);
}

}  // namespace
