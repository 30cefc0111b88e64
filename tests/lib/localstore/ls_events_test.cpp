// Local event creation, reads, changes with rights, comments, copies and
// the deletion cascade, on a real store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/api/api_item_read.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

// Uses the fixture as it is: the session begins signed on as 300, and persons 300 to 302 and
// resource 400 are already in the store.
class EventOpsTest : public OpsTest {};

// Numbers are given from the end of the time list. With starts 1000, 3000 and 5000, the first
// becomes instance 3 and the last instance 1, so reading in key order returns the list reversed.
TEST_F(EventOpsTest, CreationNumbersInstancesDownAndConfirmsTheOwner) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300, 301}, {{1000, 60}, {3000, 30}, {5000, 45}}, &id));
  EXPECT_EQ(1u, id.node);
  std::vector<VELAPI_EventInstance> inst = Instances(id);
  ASSERT_EQ(3u, inst.size());
  // Instances come in key order: number 1 is the last of the list.
  EXPECT_EQ(5000u, inst[0].start);
  EXPECT_EQ(45u, inst[0].duration);
  EXPECT_EQ(3000u, inst[1].start);
  EXPECT_EQ(1000u, inst[2].start);
  for (const VELAPI_EventInstance& i : inst) EXPECT_EQ(2u, i.attendees);
  std::vector<VELAPI_EventAttendance> atts = Attendances(id);
  // Three instances with two attendees each make six attendance records.
  ASSERT_EQ(6u, atts.size());
  for (const VELAPI_EventAttendance& a : atts) {
    bool owner = a.xEvInstAttId.xItemId.number == 300;
    EXPECT_EQ(owner ? 1 : 0, a.reply[EVATT_REPLY_CONFIRMED]);
    EXPECT_EQ(owner ? 1 : 0, a.reply[EVATT_REPLY_ATTENDING]);
    // Bit 0 of flags9 runs opposite to the confirmation: clear for the owner, who is confirmed at
    // once, and set for 301, who has yet to reply.
    EXPECT_EQ(owner ? 0u : 1u, a.flags9 & 1);
    EXPECT_EQ(1, a.reply[EVATT_REPLY_TIME_ACCEPTED]);
  }
  VELAPI_Event e;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &id, &e));
  EXPECT_EQ(300, e.owner.number);
  EXPECT_EQ(300, e.creator.number);
  // A queue entry with change value 1 stands for a created event; later tests meet other values
  // for other changes.
  EXPECT_EQ(1u, QueuedEvent(id));
  uint16_t count = 0;
  ASSERT_EQ(0u, LST_EventNumInstGet(session, 0, &id, 10, &count));
  EXPECT_EQ(3, count);
  // The limit caps the count, so an answer equal to the limit means at least that many instances.
  ASSERT_EQ(0u, LST_EventNumInstGet(session, 0, &id, 2, &count));
  EXPECT_EQ(2, count);
  uint8_t multi = 0;
  ASSERT_EQ(0u, LST_EventIsMultiInst(session, 0, &id, &multi));
  EXPECT_EQ(1, multi);
}

// Start plus duration must fit in 32 bits. 4294967040 plus 255 is 4294967295, the largest value,
// and passes; a duration of 256 would wrap to 0 and is refused.
TEST_F(EventOpsTest, CreationChecksTable) {
  struct Case {
    const char* what;
    std::vector<uint16_t> attendees;
    std::vector<std::pair<uint32_t, uint32_t>> times;
    uint16_t event_class;
    uint32_t code;
  } cases[] = {
      {"start 0", {300}, {{0, 10}}, 0, 0x1322C},
      {"start plus duration above the top", {300}, {{4294967040u, 256}}, 0, 0x1322B},
      {"exactly at the top", {300}, {{4294967040u, 255}}, 0, 0},
      {"duplicate attendee", {300, 301, 300}, {{100, 10}}, 0, 0x13224},
      {"no attendees", {}, {{100, 10}}, 0, 0x13220},
      {"no instances", {300}, {}, 0, 0x13221},
      {"reserved attendee", {300, 200}, {{100, 10}}, 0, 0x13214},
      {"unknown attendee", {300, 399}, {{100, 10}}, 0, 0x13205},
      {"holiday", {300}, {{100, 10}}, 1, 0x13209},
  };
  for (const Case& c : cases) {
    // The id starts out non-null, so the check after a refusal proves that the call cleared it.
    VELAPI_xEvendId id{7, 7};
    EXPECT_EQ(c.code, Create(c.attendees, c.times, &id, c.event_class)) << c.what;
    if (c.code != 0) {
      EXPECT_TRUE(xEventIdIsNull(&id)) << c.what;
    }
  }
}

// For classes 3 and 4 the duration asked for is replaced, not refused: both 600 and 30 are stored
// as 1.
TEST_F(EventOpsTest, NotesAndDayEventsGetOneMinuteInstances) {
  for (uint16_t cls : {3, 4}) {
    VELAPI_xEvendId id{};
    ASSERT_EQ(0u, Create({300}, {{1000, 600}, {9000, 30}}, &id, cls));
    for (const VELAPI_EventInstance& i : Instances(id)) EXPECT_EQ(1u, i.duration) << cls;
  }
}

// Repeated times are kept as separate instances, unlike a repeated attendee, which makes creation
// fail.
TEST_F(EventOpsTest, EqualTimesMakeEqualInstances) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300}, {{1000, 60}, {1000, 60}}, &id));
  EXPECT_EQ(2u, Instances(id).size());
}

// The signed-on item is checked as well as the attendees. A resource, nobody and a reserved number
// each get their own code, although attendee 301 is valid throughout.
TEST_F(EventOpsTest, CreationRefusedToAResourceOrNobody) {
  VELAPI_xEvendId id{};
  SignOn(400);
  EXPECT_EQ(0x13244u, Create({301}, {{100, 10}}, &id));
  SignOn(0);
  // The node is cleared too, so that no part of the signed-on id is left.
  session->node_id = 0;
  EXPECT_EQ(0x1321Eu, Create({301}, {{100, 10}}, &id));
  SignOn(100);
  EXPECT_EQ(0x13214u, Create({301}, {{100, 10}}, &id));
}

TEST_F(EventOpsTest, AttachmentsAndModesAreRefused) {
  VELAPI_Event e;
  EventSetNull(session, &e);
  // A nonzero word here makes the event carry an attachment, which creation refuses with 0x13271.
  e.attachment.words[2] = 5;
  VELAPI_xEvendId id;
  EXPECT_EQ(0x13271u, LST_EventCreate(session, 0, 0, &e, Items({300}), Times({{100, 5}}),
                                      nullptr, nullptr, &id));
  // Resetting the event removes the attachment, so the next refusal can come from mode 1 alone.
  EventSetNull(session, &e);
  EXPECT_EQ(0x13204u, LST_EventCreate(session, 1, 0, &e, Items({300}), Times({{100, 5}}),
                                      nullptr, nullptr, &id));
  // The top bit of the mode is ignored.
  EXPECT_EQ(0u, LST_EventCreate(session, 0x80000000u, 0, &e, Items({300}), Times({{100, 5}}),
                                "A comment", nullptr, &id));
  char text[32] = {0};
  uint32_t length = 0;
  VELAPI_xInstanceId first{id, 1};
  ASSERT_EQ(0u, LST_EvInstCommentGet(session, 0, &first, text, sizeof text, &length));
  EXPECT_STREQ("A comment", text);
  // The length includes the terminator: nine characters plus one.
  EXPECT_EQ(10u, length);
}

// An added instance fills a gap before it extends the range. With 1, 2 and 4 in use, the new one
// becomes 3 and not 5.
TEST_F(EventOpsTest, AddedInstanceTakesTheLowestFreeNumber) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300, 301}, {{1000, 60}, {2000, 60}, {3000, 60}, {4000, 60}}, &id));
  // Remove instance 3: the event keeps 1, 2 and 4.
  ASSERT_EQ(0u, LST_EventDeleteById(session, 0, &id, 3, nullptr));
  // Marks the earlier changes as sent, so that the value read from the queue below comes from the
  // addition alone.
  Uploaded(id);
  VELAPI_EventInstance inst;
  memset(&inst, 0, sizeof inst);
  inst.start = 8000;
  inst.duration = 15;
  VELAPI_xInstanceId made{};
  // The new instance has its own attendee list: 302 joins here without attending the others, and
  // 301 is left out.
  ASSERT_EQ(0u, LST_EvInstAdd(session, 0, id.number, id.node, inst, Items({300, 302}), &made));
  EXPECT_EQ(3, made.instance);
  EXPECT_EQ(64u, QueuedInstance(id, 3));
  std::vector<VELAPI_EventAttendance> atts;
  BK_LIST list = nullptr;
  // The attendee list handed back belongs to the caller and must be destroyed.
  ASSERT_EQ(0u, LST_EvInstGetById(session, &made, nullptr, &inst, &list));
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  BK_ListDestroy(&list);
  EXPECT_EQ(2u, n);
  EXPECT_EQ(8000u, inst.start);
  // The record passed in had a count of zero, so the call set this from the attendee list.
  EXPECT_EQ(2u, inst.attendees);
}

// The holiday is written record by record in mode 2, because ordinary creation refuses class 1.
// Event, instance and attendance all have to be written, and the attendee count must agree with
// them.
TEST_F(EventOpsTest, HolidaysCannotBeChangedButTheirInstancesCan) {
  VELAPI_Event h = MakeEvent(77, 300);
  h.event_class = 1;
  h.byte14 = 1;
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 2, &h));
  VELAPI_EventInstance i = MakeInstance(77, 1);
  i.start = 100;
  i.duration = 1;
  i.attendees = 1;
  ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 2, &i));
  VELAPI_EventAttendance a = MakeAttend(77, 1, 300, 100, 1);
  ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 2, &a));
  VELAPI_xEvendId id{77, 1};
  EXPECT_EQ(0x13209u, LST_CanModifyEvent(session, id, nullptr));
  EXPECT_EQ(0x13209u, LST_EventWrite(session, 0, &h));
  VELAPI_xInstanceId iid{id, 1};
  // A time change and a new attendee are refused on a holiday, yet the rewrite of the whole
  // instance record further down is accepted, even with a new start.
  EXPECT_EQ(0x13209u, LST_EvInstSimpleTimeChg(session, 0, &iid, 500, 1));
  VELAPI_xItemId j = Item(301);
  EXPECT_EQ(0x13209u, LST_EvInstAttAdd(session, 0, &iid, &j));
  i.start = 200;
  i.duration = 90;
  EXPECT_EQ(0u, LST_EvInstWrite(session, 0, &i));
  VELAPI_EventInstance stored;
  ASSERT_EQ(0u, LST_EventInstanceRecGetById(session, &iid, &stored));
  // The rewrite asked for 90, but a holiday's instance keeps a duration of 1.
  EXPECT_EQ(1u, stored.duration);
  EXPECT_EQ(0u, LST_EvInstCommentReplace(session, 0, &iid, "Closed", nullptr));
  EXPECT_EQ(0x13204u, LST_EvInstWrite(session, 1, &i));
}

TEST_F(EventOpsTest, EventRewriteKeepsFixedFields) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300, 301}, {{1000, 60}}, &id));
  Uploaded(id);
  uint32_t before = 0;
  // The checksum has to be taken before the rewrite, because the queue must carry that of the
  // record as it was, not of the renamed one.
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &id, &before));
  VELAPI_Event e;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &id, &e));
  VELAPI_Event changed = e;
  strcpy(changed.title, "Renamed");
  ASSERT_EQ(0u, LST_EventWrite(session, 0, &changed));
  uint32_t queued_sum = 0;
  EXPECT_EQ(4u, QueuedEvent(id, &queued_sum));
  EXPECT_EQ(before, queued_sum);
  // Each attempt starts again from the record read earlier and alters one field, so each code can
  // be tied to that field. The comment and attachment fields give 0x13271, the owner and priority
  // 0x1321D.
  changed = e;
  changed.comment_size = 99;
  EXPECT_EQ(0x13271u, LST_EventWrite(session, 0, &changed));
  changed = e;
  changed.attachment.words[2] = 1;
  EXPECT_EQ(0x13271u, LST_EventWrite(session, 0, &changed));
  changed = e;
  changed.owner = Item(301);
  EXPECT_EQ(0x1321Du, LST_EventWrite(session, 0, &changed));
  changed = e;
  changed.priority = 5;
  EXPECT_EQ(0x1321Du, LST_EventWrite(session, 0, &changed));
}

// Class 4 keeps its one-minute instances on a rewrite as well as on creation: 90 goes in and 1 is
// stored.
TEST_F(EventOpsTest, InstanceRewriteRules) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300}, {{1000, 60}}, &id, 4));
  Uploaded(id);
  VELAPI_xInstanceId iid{id, 1};
  VELAPI_EventInstance i;
  ASSERT_EQ(0u, LST_EventInstanceRecGetById(session, &iid, &i));
  i.duration = 90;
  ASSERT_EQ(0u, LST_EvInstWrite(session, 0, &i));
  ASSERT_EQ(0u, LST_EventInstanceRecGetById(session, &iid, &i));
  EXPECT_EQ(1u, i.duration);
  EXPECT_EQ(256u, QueuedInstance(id, 1));
  // The attendee count follows the attendance records, so a rewrite may not change it directly.
  i.attendees++;
  EXPECT_EQ(0x13233u, LST_EvInstWrite(session, 0, &i));
}

// The rule on fields depends on who is signed on and whose attendance is written. Attendee 300 may
// set their own reply and reminder but not the owner's field, while the owner, 301, may change
// another's record freely.
TEST_F(EventOpsTest, AttendanceRewriteFieldRules) {
  // An event of 301 with 300 (signed on) and 302 attending.
  SignOn(301);
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({301, 300, 302}, {{1000, 60}}, &id));
  Uploaded(id);
  SignOn(300);
  VELAPI_xEvInstAttId mine{{id, 1}, Item(300)}, other{{id, 1}, Item(302)};
  VELAPI_EventAttendance a;
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &mine, nullptr, nullptr, &a));
  a.reply[EVATT_REPLY_CONFIRMED] = 1;
  a.reply[EVATT_REPLY_ATTENDING] = 1;
  a.reminder.flags = 8;
  a.reminder.value = 30;
  EXPECT_EQ(0u, LST_EvInstAttWrite(session, 0, &a));
  EXPECT_EQ(0x2000u, QueuedAttend(id, 1, 300));
  a.reply[1] = 1;  // byte 57: the owner's field
  EXPECT_EQ(0x13234u, LST_EvInstAttWrite(session, 0, &a));
  // Another attendee's attendance of a changeable event: no field rule.
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &other, nullptr, nullptr, &a));
  a.reply[1] = 1;
  EXPECT_EQ(0u, LST_EvInstAttWrite(session, 0, &a));
  // The owner may change any field of another's attendance.
  SignOn(301);
  // Reading the record again discards the value that was refused for 300 above.
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &mine, nullptr, nullptr, &a));
  a.reply[0] = 1;
  EXPECT_EQ(0u, LST_EvInstAttWrite(session, 0, &a));
}

TEST_F(EventOpsTest, AddingAnAttendeeAndMovingTheInstance) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300, 301}, {{1000, 60}}, &id));
  Uploaded(id);
  VELAPI_xInstanceId iid{id, 1};
  VELAPI_xItemId smith = Item(302), jones = Item(301);
  // The top bit of the mode is ignored here too, so this counts as mode 0.
  ASSERT_EQ(0u, LST_EvInstAttAdd(session, static_cast<int32_t>(0x80000000u), &iid, &smith));
  EXPECT_EQ(0x4000u, QueuedAttend(id, 1, 302));
  VELAPI_EventAttendance a;
  VELAPI_xEvInstAttId sid{iid, smith};
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &sid, nullptr, nullptr, &a));
  EXPECT_EQ(8, a.reminder.flags);  // the attendee's reminder default
  EXPECT_EQ(15u, a.reminder.value);
  // The new attendance takes its start from the instance.
  EXPECT_EQ(1000u, a.start);
  EXPECT_EQ(0x13235u, LST_EvInstAttAdd(session, 0, &iid, &jones));
  VELAPI_EventInstance i;
  ASSERT_EQ(0u, LST_EventInstanceRecGetById(session, &iid, &i));
  // Two attendees plus 302 make three; the refused repeat of 301 must not be counted.
  EXPECT_EQ(3u, i.attendees);
  // Jones replies, then the instance moves.
  VELAPI_xEvInstAttId jid{iid, jones};
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &jid, nullptr, nullptr, &a));
  a.reply[EVATT_REPLY_CONFIRMED] = 1;
  a.reply[EVATT_REPLY_ATTENDING] = 0;
  ASSERT_EQ(0u, ls_AttendGetById(session, &jid, nullptr));
  ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 1, &a));
  VELAPI_xEvInstAttId oid{iid, Item(300)};
  ASSERT_EQ(0u, LST_EvInstAttGetById(session, &oid, nullptr, nullptr, &a));
  // The owner's reply is undone on purpose, so that the move can be seen to restore it.
  a.reply[EVATT_REPLY_ATTENDING] = 0;
  a.flags9 |= 1;
  ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 1, &a));
  ASSERT_EQ(0u, LST_EvInstSimpleTimeChg(session, 0, &iid, 7000, 20));
  EXPECT_EQ(512u, QueuedInstance(id, 1));
  // A move copies the new start and duration into each attendance. It sets the owner back to
  // attending with bit 0 cleared, but the refusal from 301 stays as given.
  for (const VELAPI_EventAttendance& x : Attendances(id)) {
    EXPECT_EQ(7000u, x.start);
    EXPECT_EQ(20u, x.duration);
    if (x.xEvInstAttId.xItemId.number == 300) {
      EXPECT_EQ(1, x.reply[EVATT_REPLY_ATTENDING]);
      EXPECT_EQ(0u, x.flags9 & 1);
    }
    if (x.xEvInstAttId.xItemId.number == 301) {
      EXPECT_EQ(0, x.reply[EVATT_REPLY_ATTENDING]);
    }
  }
  // A resource cannot add attendees.
  SignOn(400);
  EXPECT_EQ(0x13244u, LST_EvInstAttAdd(session, 0, &iid, &jones));
}

TEST_F(EventOpsTest, Comments) {
  VELAPI_xEvendId id{};
  ASSERT_EQ(0u, Create({300}, {{1000, 60}}, &id));
  Uploaded(id);
  VELAPI_xInstanceId iid{id, 1};
  uint32_t size = 0;
  EXPECT_EQ(0x13236u, LST_EvInstCommentSizeGet(session, 0, &iid, &size));
  // Removing a comment that does not exist succeeds and still queues a change for the event.
  ASSERT_EQ(0u, LST_EvInstCommentRemove(session, 0, &iid));
  EXPECT_EQ(8u, QueuedEvent(id));
  // The size counts the terminator, so 32767 characters are stored as 32768 bytes. A buffer of
  // 32767 is therefore one byte short and is refused, while one of 32768 holds the whole text.
  std::string big(32767, 'x');
  uint32_t sid = 0, sid2 = 0;
  ASSERT_EQ(0u, LST_EvInstCommentReplace(session, 0, &iid, big.c_str(), &sid));
  EXPECT_NE(0u, sid);
  ASSERT_EQ(0u, LST_EvInstCommentSizeGet(session, 0, &iid, &size));
  EXPECT_EQ(32768u, size);
  std::string buffer(32768, '\0');
  uint32_t length = 0;
  EXPECT_EQ(0x13628u, LST_EvInstCommentGet(session, 0, &iid, &buffer[0], 32767, &length));
  ASSERT_EQ(0u, LST_EvInstCommentGet(session, 0, &iid, &buffer[0], 32768, &length));
  EXPECT_EQ(big, std::string(buffer.c_str()));
  // Replacing a comment keeps its stream id, even when the new text is much shorter.
  ASSERT_EQ(0u, LST_EvInstCommentReplace(session, 0, &iid, "short", &sid2));
  EXPECT_EQ(sid, sid2);
  ASSERT_EQ(0u, LST_EvInstCommentRemove(session, 0, &iid));
  EXPECT_EQ(0x13236u, LST_EvInstCommentSizeGet(session, 0, &iid, &size));
}

// The third argument chooses the answer. With 21 the text agrees with the numbers, 02 and 53 for
// major 2 and minor 53; with 3 the call still succeeds but returns the unavailable text.
TEST_F(EventOpsTest, VersionText) {
  uint32_t letter = 0, major = 0, minor = 0;
  char comment[128], text[64];
  ASSERT_EQ(0u, LST_VelVersionGet(session, 0, 21, &letter, &major, &minor, comment, text));
  EXPECT_STREQ("A.02.53 Local Storage", text);
  EXPECT_EQ(2u, major);
  EXPECT_EQ(53u, minor);
  ASSERT_EQ(0u, LST_VelVersionGet(session, 0, 3, &letter, &major, &minor, comment, text));
  EXPECT_STREQ("X.00.00 Unavailable Local Storage", text);
}

// A downloaded event (written directly, not queued) with two instances;
// instance 1 has attendees 300 and 301, instance 2 only 300.
class CascadeTest : public OpsTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, since the writes below need its open session.
    OpsTest::SetUp();
    VELAPI_Event e = MakeEvent(50, 300);
    e.byte14 = 1;
    uint32_t stream = 0;
    ASSERT_EQ(0u, StreamIdFreeGet(session, &stream));
    ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 2, stream, "Agenda"));
    // Despite its name, comment_size holds the id of the comment's stream and not a length. The
    // stream is therefore written first, and deleting the event has to remove it as well.
    e.comment_size = stream;
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 2, &e));
    for (uint16_t n : {1, 2}) {
      VELAPI_EventInstance i = MakeInstance(50, n);
      i.start = 1000u * n;
      i.duration = 30;
      // These counts must agree with the attendances written below, two for instance 1 and one for
      // instance 2, because deletion works down from them.
      i.attendees = n == 1 ? 2 : 1;
      ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 2, &i));
    }
    for (auto p : {std::pair<uint16_t, uint16_t>{1, 300}, {1, 301}, {2, 300}}) {
      VELAPI_EventAttendance a = MakeAttend(50, p.first, p.second, 1000u * p.first, 30);
      ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 2, &a));
    }
  }
  VELAPI_xEvendId id{50, 1};
};

TEST_F(CascadeTest, DeletingOneOfTwoAttendancesLowersTheCount) {
  VELAPI_xItemId jones = Item(301);
  VELAPI_xEvInstAttId aid{{id, 1}, jones};
  uint32_t sum = 0;
  // Taken before the deletion, since the record is gone afterwards and the queue entry must still
  // carry its checksum.
  ASSERT_EQ(0u, LST_QAPI_EvInstAttCheckSumGet(session, 0, &aid, &sum));
  // A task of 301 linked to the attendance loses its link.
  VELAPI_Task t = MakeTask(9, 301);
  t.linked = aid;
  ASSERT_EQ(0u, LST_TaskAddOrUpdate(session, 2, &t));
  // Naming both an instance and an attendee removes a single attendance. Instance 1 keeps 300, so
  // it stays and its count drops from 2 to 1.
  ASSERT_EQ(0u, LST_EventDeleteById(session, 0, &id, 1, &jones));
  LS_QEVINSTATT q{};
  ASSERT_EQ(0u, LST_QAPI_EvInstAttGet(session, 0, &aid, &q));
  EXPECT_EQ(0x1000u, q.changes);
  EXPECT_EQ(sum, q.checksum);
  VELAPI_EventInstance i;
  VELAPI_xInstanceId iid{id, 1};
  ASSERT_EQ(0u, LST_EventInstanceRecGetById(session, &iid, &i));
  EXPECT_EQ(1u, i.attendees);
  VELAPI_xTaskId tid{9, 1};
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &tid, &t));
  EXPECT_TRUE(xEvInstAttIdIsNull(&t.linked));
  // Clearing the link is itself a change to the task and is queued, although the task was written
  // directly.
  EXPECT_EQ(0x40000u, QueuedTask(tid));
}

TEST_F(CascadeTest, LastAttendanceTakesInstanceThenEventWithComment) {
  VELAPI_xItemId me = Item(300);
  uint32_t inst_sum = 0, event_sum = 0;
  VELAPI_xInstanceId second{id, 2};
  ASSERT_EQ(0u, LST_QAPI_EvInstCheckSumGet(session, 0, &second, &inst_sum));
  // Item 300 is the sole attendee of instance 2, so removing that attendance takes the instance
  // with it. The event survives because instance 1 is left.
  ASSERT_EQ(0u, LST_EventDeleteById(session, 0, &id, 2, &me));
  uint32_t sum = 0;
  EXPECT_EQ(128u, QueuedInstance(id, 2, &sum));
  EXPECT_EQ(inst_sum, sum);
  EXPECT_EQ(LS_NO_INSTANCE, LST_EventInstanceRecGetById(session, &second, nullptr));
  // Deleting the whole event now: the event itself goes, with its comment.
  VELAPI_Event e;
  // The record is kept because its comment_size is needed to look for the stream once the event is
  // gone.
  ASSERT_EQ(0u, LST_EventRecGetById(session, &id, &e));
  ASSERT_EQ(0u, LST_QAPI_EventCheckSumGet(session, 0, &id, &event_sum));
  // Instance 0 with no attendee means the whole event.
  ASSERT_EQ(0u, LST_EventDeleteById(session, 0, &id, 0, nullptr));
  EXPECT_EQ(2u, QueuedEvent(id, &sum));
  EXPECT_EQ(event_sum, sum);
  EXPECT_EQ(0x1321Au, LST_EventRecGetById(session, &id, nullptr));
  EXPECT_EQ(0x13226u, LsStreamRead(session, e.comment_size, nullptr, 0, nullptr));
  EXPECT_TRUE(Attendances(id).empty());
}

TEST_F(CascadeTest, DeletionModesAndRefusals) {
  VELAPI_xItemId me = Item(300);
  // One attendee cannot be removed from the whole event at once: instance 0 together with an
  // attendee is refused.
  EXPECT_EQ(0x13271u, LST_EventDeleteById(session, 0, &id, 0, &me));
  EXPECT_EQ(0x13204u, LST_EventDeleteById(session, 1, &id, 0, nullptr));
  VELAPI_xEvendId missing{51, 1};
  EXPECT_EQ(0x1321Au, LST_EventDeleteById(session, 0, &missing, 0, nullptr));
  // Mode 3 (filling the store) deletes without the right check.
  VELAPI_Event e;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &id, &e));
  // Turning the event into a holiday makes mode 0 refuse the deletion, so the success of mode 3
  // shows that the check is skipped.
  e.event_class = 1;
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 1, &e));
  EXPECT_EQ(0x13209u, LST_EventDeleteById(session, 0, &id, 0, nullptr));
  EXPECT_EQ(0u, LST_EventDeleteById(session, 3, &id, 0, nullptr));
}

// Mode 0 copies the instance into a new event, where it becomes number 1, with the comment and
// both attendees. Mode 1 adds it to the source's own event as number 3, after 1 and 2, and queues
// it like any added instance.
TEST_F(CascadeTest, CopiesIntoANewEventAndIntoItsOwn) {
  VELAPI_xInstanceId source{id, 1}, made{};
  ASSERT_EQ(0u, LST_EvInstCreateCopy(session, 0, &made, &source, 9000));
  EXPECT_EQ(1, made.instance);
  EXPECT_FALSE(xEventIdIsEqual(&made.xEventId, &id));
  EXPECT_EQ(1u, QueuedEvent(made.xEventId));
  VELAPI_Event copy;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &made.xEventId, &copy));
  EXPECT_NE(0u, copy.comment_size);
  char text[16];
  uint32_t n = 0;
  ASSERT_EQ(0u, LST_EvInstCommentGet(session, 0, &made, text, sizeof text, &n));
  EXPECT_STREQ("Agenda", text);
  EXPECT_EQ(2u, Attendances(made.xEventId).size());
  VELAPI_xInstanceId into{};
  ASSERT_EQ(0u, LST_EvInstCreateCopy(session, 1, &into, &source, 9500));
  EXPECT_EQ(3, into.instance);
  EXPECT_EQ(64u, QueuedInstance(id, 3));
  EXPECT_EQ(0x1322Cu, LST_EvInstCreateCopy(session, 0, &made, &source, 0));
  // The copy keeps the source's duration of 30, and 0xFFFFFFF0 leaves room for just 15 more, so
  // the end would pass the top of the range.
  EXPECT_EQ(0x1322Bu, LST_EvInstCreateCopy(session, 0, &made, &source, 0xFFFFFFF0u));
  // Someone who neither owns nor attends may not copy.
  SignOn(302);
  EXPECT_EQ(0x13209u, LST_EvInstCreateCopy(session, 0, &made, &source, 9000));
}

}  // namespace
