// Agenda records into item records and on into property lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_entry.h"
#include "lib/vobject/vcal_writer.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Lines;

namespace {

// The property lines an item record gives.
std::vector<std::string> LinesOf(const PropertyParam& p, uint16_t kind) {
  // The formatter builds the list onto a null head. The lines are copied out as strings before the
  // list is destroyed, so callers own nothing of it.
  PropertyNode* head = nullptr;
  EXPECT_EQ(vCal_ChangeFormatOmbrelToPTree(&head, kind, &p, 0), 0u);
  std::vector<std::string> out = Lines(head);
  vCal_DestroyPropertyList(&head);
  return out;
}

// The two name parts sit at fixed offsets in x400_name: the surname from byte 0, the given name
// from byte 41. Zeroing the item first matters, since strncpy adds no terminator to a 40-character
// surname; byte 40 then ends it. Property lines put the given name first, so Person("Okafor",
// "Lena") comes out as "Lena Okafor".
VELAPI_Item Person(const char* surname, const char* given) {
  VELAPI_Item item{};
  item.item_class = ITEM_CLASS_PERSON;
  strncpy(item.x400_name, surname, 40);
  strncpy(item.x400_name + 41, given, 16);
  return item;
}

// A resource keeps its name at offset 237 of texts rather than in x400_name, and its item class is
// what sends it to the RESOURCES line.
VELAPI_Item Resource(const char* name) {
  VELAPI_Item item{};
  item.item_class = ITEM_CLASS_RESOURCE;
  strncpy(item.texts + 237, name, 32);
  return item;
}

// The number is what vCal_FillAttendee can match against the event's owner and creator, so it
// picks the ROLE. The two replies pick the STATUS: confirmed and attending give CONFIRMED,
// confirmed without attending gives DECLINED, and unconfirmed gives SENT even with attending set.
VELAPI_EventAttendance Attendance(uint16_t number, uint8_t confirmed,
                                  uint8_t attending) {
  VELAPI_EventAttendance a{};
  a.xEvInstAttId.xItemId = {number, 1};
  a.reply[EVATT_REPLY_CONFIRMED] = confirmed;
  a.reply[EVATT_REPLY_ATTENDING] = attending;
  return a;
}

TEST(VcalEntry, OccurrenceLines) {
  VELAPI_Event event{};
  event.owner = {10, 1};
  event.creator = {11, 1};
  // An event priority of 0 still gives a line, PRIORITY:1. A task priority of 0 gives none, as
  // TaskLines shows.
  event.priority = 0;
  event.security_level = 3;
  strcpy(event.title, "Event title");
  VELAPI_EventInstance instance{};
  instance.xInstanceId.xEventId.number = 42;
  instance.xInstanceId.instance = 2;
  // Times count minutes from 1991-01-01 00:00. 3854310 is 2676 whole days and 870 minutes, which
  // is 1998-04-30 14:30; the 60 minutes of duration put DTEND at 15:30.
  instance.start = 3854310;
  instance.duration = 60;
  instance.status_flags = EVINST_TENTATIVE;
  // A location that fills its field without a terminator is read within it.
  memset(instance.location, 'L', sizeof(instance.location));
  const VELAPI_xItemId me{7, 1};
  PropertyParam p{};
  // The null argument is the attachment and leaves out ATTACH. The text with a line break becomes
  // the DESCRIPTION and forces quoted-printable, with the break written as =0D=0A and a soft
  // break.
  ASSERT_EQ(vCal_FillEventData(&p, &event, &instance, nullptr,
                               "First\r\nSecond", &me),
            0u);
  VELAPI_EventAttendance reminder = Attendance(10, 1, 1);
  // The flag switches the reminder on and the value is the lead in minutes: 14:30 less 15 gives
  // 14:15 for both AALARM and DALARM.
  reminder.reminder.flags = 1;
  reminder.reminder.value = 15;
  vCal_FillReminder(&p, &reminder);
  VELAPI_Item owner = Person("Okafor", "Lena");
  VELAPI_Item organizer = Person("Ek", "Bo");
  // An empty given name still leaves the blank between the parts, hence the expected " Ndiaye".
  VELAPI_Item guest = Person("Ndiaye", "");
  VELAPI_Item room = Resource("Projector");
  VELAPI_Item easel = Resource("Easel");
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &reminder, &owner), 0u);
  VELAPI_EventAttendance org = Attendance(11, 1, 0);
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &org, &organizer), 0u);
  VELAPI_EventAttendance sent = Attendance(12, 0, 1);
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &sent, &guest), 0u);
  // The same attendance record serves a guest and two resources. The item class decides: resources
  // give no ATTENDEE line but are joined with ';' in one RESOURCES line.
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &sent, &room), 0u);
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &sent, &easel), 0u);
  // The vector comparison checks the order as well as the content. The order is the formatter's
  // own: the reminder was filled before the attendees, yet ATTENDEE comes ahead of AALARM.
  EXPECT_EQ(LinesOf(p, VCAL_ITEM_EVENT),
            (std::vector<std::string>{
                "ATTENDEE;ROLE=OWNER;STATUS=CONFIRMED:Lena Okafor",
                "ATTENDEE;ROLE=ORGANIZER;STATUS=DECLINED:Bo Ek",
                "ATTENDEE;ROLE=ATTENDEE;STATUS=SENT: Ndiaye",
                "AALARM:19980430T141500Z",
                "CATEGORIES:APPOINTMENT",
                "CLASS:PUBLIC",
                "DALARM:19980430T141500Z",
                "DTSTART:19980430T143000Z",
                "DTEND:19980430T153000Z",
                "SUMMARY:Event title",
                "LOCATION:" + std::string(33, 'L'),
                "RESOURCES:Projector;Easel",
                "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:First=0D=0A=\r\nSecond",
                "PRIORITY:1",
                "STATUS:TENTATIVE",
                "UID:7-1-42-2",
            }));
  // The same p is filled again below, so the first export's strings have to be released first. The
  // second list would show leftovers such as RESOURCES or DESCRIPTION.
  vCal_ReleasePropertyParam(&p);

  // The occurrence's own title wins; neither gives no SUMMARY; an owner who
  // also created the event is the OWNER; a lead of 0 rings at the start.
  strcpy(instance.title, "Own");
  // With no status flag set, the STATUS line is left out altogether; an emptied location does the
  // same for LOCATION.
  instance.status_flags = 0;
  memset(instance.location, 0, sizeof(instance.location));
  event.creator = event.owner;
  event.event_class = EVENT_CLASS_HOLIDAY;
  event.security_level = 0;
  // This time the attachment is given and the comment is null, so ATTACH appears and DESCRIPTION
  // does not.
  ASSERT_EQ(vCal_FillEventData(&p, &event, &instance, "att.txt", nullptr, &me),
            0u);
  reminder.reminder.value = 0;
  vCal_FillReminder(&p, &reminder);
  ASSERT_EQ(vCal_FillAttendee(&p, &event, &reminder, &owner), 0u);
  EXPECT_EQ(LinesOf(p, VCAL_ITEM_EVENT),
            (std::vector<std::string>{
                "ATTACH:att.txt",
                "ATTENDEE;ROLE=OWNER;STATUS=CONFIRMED:Lena Okafor",
                "AALARM:19980430T143000Z", "CATEGORIES:HOLIDAY",
                "DALARM:19980430T143000Z", "DTSTART:19980430T143000Z",
                "DTEND:19980430T153000Z", "SUMMARY:Own", "PRIORITY:1",
                "UID:7-1-42-2"}));
  vCal_ReleasePropertyParam(&p);
  instance.title[0] = '\0';
  event.title[0] = '\0';
  ASSERT_EQ(vCal_FillEventData(&p, &event, &instance, nullptr, nullptr, &me), 0u);
  // The presence slot is checked rather than the text, because the slot decides whether a line is
  // written. An empty SUMMARY line would be a different result.
  EXPECT_EQ(p.Present.slot[VCAL_S_SUMMARY], 0u);
  vCal_ReleasePropertyParam(&p);
  // Another signed-on user exports the same occurrence under another UID.
  const VELAPI_xItemId other{8, 1};
  ASSERT_EQ(vCal_FillEventData(&p, &event, &instance, nullptr, nullptr, &other),
            0u);
  // The UID is the signed-on user's two id parts, then the event number and the instance: {8, 1},
  // 42 and 2 give 8-1-42-2.
  EXPECT_STREQ(p.Uid, "8-1-42-2");
  vCal_ReleasePropertyParam(&p);
}

TEST(VcalEntry, TaskLines) {
  // A task has no instance, so its UID is built from the owner and the task number only: {10, 1}
  // and 9 give 10-1-9.
  VELAPI_Task task{};
  task.xTaskId.number = 9;
  task.owner = {10, 1};
  task.must_start_time = 3854310;
  task.start_reminder.flags = 1;
  task.start_reminder.value = 30;
  // 1440 minutes are one day, so DUE falls on May 1 at the same 14:30.
  task.due_time = 3854310 + 1440;
  task.priority = 3;
  task.status = 'd';
  task.completion_time = 3854370;
  task.security_level = 1;
  strcpy(task.title, "Report");
  PropertyParam p{};
  ASSERT_EQ(vCal_PutTaskDataIntoPropertyParam(&p, &task, nullptr), 0u);
  EXPECT_EQ(LinesOf(p, VCAL_ITEM_TODO),
            (std::vector<std::string>{
                "AALARM:19980430T140000Z", "CLASS:PUBLIC",
                "DALARM:19980430T140000Z", "DTSTART:19980430T143000Z",
                "DUE:19980501T143000Z", "COMPLETED:19980430T153000Z",
                "SUMMARY:Report", "PRIORITY:3", "STATUS:COMPLETED",
                "UID:10-1-9"}));
  vCal_ReleasePropertyParam(&p);
  // Clearing a field must drop its line rather than write a zero date or priority. The reminder
  // flag stays set, but with neither a lead nor a start there is no alarm line. STATUS:COMPLETED
  // depends on the status letter alone and survives without a completion time.
  task.priority = 0;
  task.completion_time = 0;
  task.start_reminder.value = 0;
  task.must_start_time = 0;
  task.security_level = 0;
  ASSERT_EQ(vCal_PutTaskDataIntoPropertyParam(&p, &task, nullptr), 0u);
  EXPECT_EQ(LinesOf(p, VCAL_ITEM_TODO),
            (std::vector<std::string>{"DUE:19980501T143000Z", "SUMMARY:Report",
                                      "STATUS:COMPLETED", "UID:10-1-9"}));
  vCal_ReleasePropertyParam(&p);
  EXPECT_EQ(vCal_PutTaskDataIntoPropertyParam(nullptr, &task, nullptr),
            VCAL_NO_PARAM);
}

TEST(VcalEntry, ListTextsStayBounded) {
  char* field = nullptr;
  // The first append allocates the field from null and adds no separator; the second puts ';'
  // before its text.
  ASSERT_EQ(vCal_AppendResourceString(&field, "A"), 0u);
  ASSERT_EQ(vCal_AppendResourceString(&field, "B"), 0u);
  EXPECT_STREQ(field, "A;B");
  std::string big(40000, 'x');
  ASSERT_EQ(vCal_AppendString(&field, big.c_str()), 0u);
  // The refused append must leave the field as it was. The length checked next is still that of
  // the first big append: "A;B", the 40,000 characters and three more that vCal_AppendString adds.
  EXPECT_EQ(vCal_AppendString(&field, big.c_str()), VCAL_TOO_LONG);
  EXPECT_EQ(strlen(field), 3 + big.size() + 3);
  free(field);
}

}  // namespace
