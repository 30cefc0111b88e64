// The requests of the node service and of the remaining item and text
// calls: each is sent once through the client library on one connection,
// must answer the code the case expects with its whole reply read, and its
// effect is read back over a second connection (and after a restart).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_rnc.h"
#include "lib/api/api_security.h"
#include "lib/api/api_task.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Sends requests through the client library to a calserver that holds the sample data and two
// foreign items, then checks the answer, the effect and what survives a restart. The large test
// runs a table in order on one server: the administrator sends each case, while Maren's session
// first tries those she must be refused and afterwards reads the effect. Cases build on one
// another, so their order matters. ReadEvent, AttendanceOf, ItemText and RightOf do the reading
// back, and both sessions sign on again after the restart.
constexpr VELAPI_xItemId kAdmin = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xItemId kIlse = {302, 1};
constexpr VELAPI_xItemId kGuest = {7, 60001};   // foreign
constexpr VELAPI_xItemId kVisitor = {8, 60001};  // foreign
constexpr VELAPI_xItemId kGone = {399, 1};      // no longer held
constexpr VELAPI_xEvendId kPlanning = {1, 1};
constexpr VELAPI_xEvendId kReview = {2, 1};
// Added by the 445 case, given a second instance by 323 and deleted by 449, which must therefore
// stay in that order.
constexpr VELAPI_xEvendId kCopied = {901, 1};

// The event's record, instances and attendances as a connection reads them.
struct Read {
  uint32_t code = 0;
  VELAPI_Event event;
  std::vector<VELAPI_EventInstance> instances;
  std::vector<VELAPI_EventAttendance> attendances;
};
// The result code is stored, not checked, so that callers can expect a failure such as 0x1321A.
// The event is zeroed first, so a caller that compares a title without looking at the code does
// not read indeterminate bytes.
Read ReadEvent(BA_PTR s, VELAPI_xEvendId id) {
  Read r;
  memset(&r.event, 0, sizeof r.event);
  BK_LIST instances = nullptr, attendances = nullptr;
  EventInstanceListCreate(&instances);
  EventAttendListCreate(&attendances);
  r.code = EventGetById(s, &id, &r.event, &instances, &attendances);
  VELAPI_xInstanceId ik;
  VELAPI_EventInstance i;
  for (uint32_t w = BK_ListGetFirst(instances, &ik, &i); w == 0;
       w = BK_ListGetNext(instances, &ik, &i))
    r.instances.push_back(i);
  VELAPI_xEvInstAttId ak;
  VELAPI_EventAttendance a;
  for (uint32_t w = BK_ListGetFirst(attendances, &ak, &a); w == 0;
       w = BK_ListGetNext(attendances, &ak, &a))
    r.attendances.push_back(a);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&attendances);
  return r;
}

// Matches on the item alone, so with several instances the first attendance found wins. The
// pointer leads into r.attendances and must not outlive r. It is null when who does not attend;
// callers that dereference it at once rely on the sample holding that attendance.
const VELAPI_EventAttendance* AttendanceOf(const Read& r, VELAPI_xItemId who) {
  for (const VELAPI_EventAttendance& a : r.attendances)
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &who)) return &a;
  return nullptr;
}

std::string ItemText(BA_PTR s, VELAPI_xItemId id, const char* tmpl) {
  VELAPI_Item item;
  if (ItemGetById(s, &id, &item) != 0) return "unreadable";
  char out[200];
  return FmtItem(s, out, sizeof out, tmpl, &item) == 0 ? out : "unformatted";
}

// *bits receives rights[0] whatever the code is; it is meaningful only when the code is 0.
uint32_t RightOf(BA_PTR s, VELAPI_xItemId grantor, VELAPI_xItemId grantee, uint32_t type,
                 uint32_t* bits = nullptr) {
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  uint32_t rc = SecurityGet(s, 0, &grantor, &grantee, type, &r);
  if (bits != nullptr) *bits = r.rights[0];
  return rc;
}

class RecordsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample, with two items of a foreign node.
    std::string data = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    data += "item\tid=7:60001\tclass=2\tsurname=Guest\tgiven=Gil\tzone=MET-1METDST\tzone_index=0\n";
    data += "item\tid=8:60001\tclass=2\tsurname=Visitor\tgiven=Vi\tzone=MET-1METDST\tzone_index=0\n";
    // The ids written here must match kGuest and kVisitor. The temporary stream closes at the end
    // of the statement, so the file is complete before Start runs.
    std::ofstream(server_.DataFile()) << data;
    ASSERT_TRUE(server_.Start());
    SignOnBoth();
  }
  // Called by SetUp and again after the restart. A failed ASSERT leaves only this method, so its
  // caller carries on.
  void SignOnBoth() {
    ASSERT_EQ(ConnectAndSignOn(&admin_, server_.Profile(), kAdmin, "admin-sample"), 0u);
    ASSERT_EQ(ConnectAndSignOn(&maren_, server_.Profile(), kMaren, kMarenPassword), 0u);
  }
  void TearDown() override {
    if (admin_ != nullptr) SessionDisconnect(&admin_);
    if (maren_ != nullptr) SessionDisconnect(&maren_);
    EXPECT_EQ(server_.Stop(), 0);
  }
  CalServer server_;
  BA_PTR admin_ = nullptr;
  BA_PTR maren_ = nullptr;
};

TEST_F(RecordsTable, EachRequestAnswersAndShowsItsEffectOnAnotherConnection) {
  Read planning = ReadEvent(maren_, kPlanning);
  ASSERT_EQ(planning.code, 0u);
  ASSERT_EQ(planning.instances.size(), 1u);
  // Taken before any case runs: later cases build their records from this copy and from planning,
  // and compare against its start.
  const VELAPI_EventInstance firstInstance = planning.instances[0];

  struct Case {
    const char* what;
    std::function<uint32_t(BA_PTR)> send;
    uint32_t code;                       // sent by the administrator
    uint32_t refused;                    // sent by Maren (0: the same call is hers)
    std::function<void(BA_PTR)> effect;  // read on Maren's connection
  };
  const std::vector<Case> cases = {
      {"320 event add or update",
       [&](BA_PTR s) {
         // Maren may write this very event with EventWrite, as the second test does, so the
         // 0x13209 she gets here is about the request, not the event.
         VELAPI_Event e = planning.event;
         strcpy(e.title, "Weekly planning (node copy)");
         return EventAddOrUpdate(s, 0, &e, 0);
       },
       0, 0x13209,
       [](BA_PTR s) { EXPECT_STREQ(ReadEvent(s, kPlanning).event.title, "Weekly planning (node copy)"); }},
      {"447 event modified",
       [&](BA_PTR s) {
         // Read on the sender's own connection, because the request carries the whole record and
         // only two fields are to change.
         Read review = ReadEvent(s, kReview);
         strcpy(review.event.title, "Design review (node copy)");
         review.event.priority = 4;
         return do_EventModifiedLite(s->trh, 0, review.event, 0, 0, 0);
       },
       0, 0x13209,
       [](BA_PTR s) {
         Read r = ReadEvent(s, kReview);
         EXPECT_STREQ(r.event.title, "Design review (node copy)");
         EXPECT_EQ(r.event.priority, 4);
         EXPECT_EQ(r.instances.size(), 1u) << "the instances stay";
       }},
      {"323 instance add or update: a rewrite",
       [&](BA_PTR s) {
         // The instance id is left as it is held, which makes this a rewrite; the same call with
         // an unused number adds an instance, as the later case for event 901 shows.
         VELAPI_EventInstance i = firstInstance;
         strcpy(i.location, "Room Birch");
         strcpy(i.title, "Planning, moved");
         i.start += 60;
         i.duration = 45;
         return InstanceAddOrUpdate(s, 0, &i, 0);
       },
       0, 0x13209,
       [&](BA_PTR s) {
         Read r = ReadEvent(s, kPlanning);
         ASSERT_EQ(r.instances.size(), 1u);
         EXPECT_STREQ(r.instances[0].location, "Room Birch");
         EXPECT_STREQ(r.instances[0].title, "Planning, moved");
         EXPECT_EQ(r.instances[0].start, firstInstance.start + 60);
         EXPECT_EQ(r.instances[0].duration, 45u);
         EXPECT_EQ(r.attendances.size(), 4u) << "the attendances stay";
       }},
      {"448 instance modified",
       [&](BA_PTR s) {
         // Built from firstInstance again, not from what 323 just wrote, so the title, start and
         // duration sent are the original ones. The location set here is the one the restart check
         // expects.
         VELAPI_EventInstance i = firstInstance;
         strcpy(i.location, "Room Oak");
         return do_InstanceModifiedLite(s->trh, 0, i, 0, 0);
       },
       0, 0x13209,
       [](BA_PTR s) {
         Read r = ReadEvent(s, kPlanning);
         ASSERT_EQ(r.instances.size(), 1u);
         EXPECT_STREQ(r.instances[0].location, "Room Oak");
         EXPECT_EQ(r.attendances.size(), 4u) << "the attendances stay";
       }},
      {"367 attendance update",
       [&](BA_PTR s) {
         VELAPI_EventAttendance a = *AttendanceOf(planning, kTobin);
         a.reply[3] = 0;  // no longer attending
         return do_AttendUpdate(s->trh, 0, &a, 0);
       },
       0, 0x13209,
       [](BA_PTR s) {
         Read r = ReadEvent(s, kPlanning);
         ASSERT_NE(AttendanceOf(r, kTobin), nullptr);
         EXPECT_EQ(AttendanceOf(r, kTobin)->reply[3], 0);
         EXPECT_EQ(AttendanceOf(r, kMaren)->reply[3], 1);
       }},
      {"445 whole event added",
       [&](BA_PTR s) {
         VELAPI_Event e = planning.event;
         e.xEventId = kCopied;
         strcpy(e.title, "Copied whole");
         VELAPI_EventInstance i = firstInstance;
         // The event id is part of the instance key and of the attendance key, so all three
         // records have to be moved to 901.
         i.xInstanceId = {kCopied, 1};
         VELAPI_EventAttendance a = *AttendanceOf(planning, kMaren);
         a.xEvInstAttId = {{kCopied, 1}, kMaren};
         // iv and av run beside instances and attendances with one 4-byte value for each record,
         // just as WholeData in node_records.h puts a U32 after each record. Adding a record
         // without its value would break the pairing.
         BK_LIST instances = nullptr, iv = nullptr, attendances = nullptr, av = nullptr;
         EventInstanceListCreate(&instances);
         EventAttendListCreate(&attendances);
         BK_ListCreate(&iv, 4, 0, BK_LIST_NODATA, nullptr, nullptr);
         BK_ListCreate(&av, 4, 0, BK_LIST_NODATA, nullptr, nullptr);
         uint32_t zero = 0;
         BK_ListAddLast(instances, &i.xInstanceId, &i);
         BK_ListAddLast(iv, &zero, nullptr);
         BK_ListAddLast(attendances, &a.xEvInstAttId, &a);
         BK_ListAddLast(av, &zero, nullptr);
         // The code is held back until the lists are destroyed: the lambda runs twice, for Maren
         // and the administrator, and builds its lists anew each time.
         uint32_t rc = do_FullEventAddLite(s->trh, 0, e, 0, 0, nullptr, instances, iv,
                                           attendances, av, a.xEvInstAttId);
         for (BK_LIST* l : {&instances, &iv, &attendances, &av}) BK_ListDestroy(l);
         return rc;
       },
       0, 0x13209,
       [](BA_PTR s) {
         Read r = ReadEvent(s, kCopied);
         ASSERT_EQ(r.code, 0u);
         EXPECT_STREQ(r.event.title, "Copied whole");
         EXPECT_EQ(r.instances.size(), 1u);
         EXPECT_EQ(r.attendances.size(), 1u);
       }},
      {"323 instance add or update: a new instance",
       [&](BA_PTR s) {
         VELAPI_EventInstance i = firstInstance;
         i.xInstanceId = {kCopied, 7};
         strcpy(i.location, "Room Elm");
         // 7 * 24 * 60 = 10080 minutes, a week after the first instance.
         i.start += 7 * 24 * 60;
         return InstanceAddOrUpdate(s, 0, &i, 0);
       },
       0, 0x13209,
       [&](BA_PTR s) {
         Read r = ReadEvent(s, kCopied);
         ASSERT_EQ(r.instances.size(), 2u);
         const VELAPI_EventInstance* added = nullptr;
         for (const VELAPI_EventInstance& i : r.instances)
           if (i.xInstanceId.instance == 7) added = &i;
         ASSERT_NE(added, nullptr);
         EXPECT_STREQ(added->location, "Room Elm");
         EXPECT_EQ(added->start, firstInstance.start + 7 * 24 * 60);
       }},
      {"449 remote event deleted",
       [](BA_PTR s) {
         return do_RemoteEventDeleteById(s->trh, 0, kCopied, 0, VELAPI_xItemId{0, 0}, 0);
       },
       0, 0x13209, [](BA_PTR s) { EXPECT_EQ(ReadEvent(s, kCopied).code, 0x1321Au); }},
      {"354 item add or update",
       [](BA_PTR s) {
         // Ilse's held record is fetched first, since the request sends a whole item and the
         // fields not meant to change have to go along.
         VELAPI_Item ilse;
         ItemGetById(s, &kIlse, &ilse);
         // The texts share one buffer at fixed offsets, so a text that is too long could run into
         // what follows.
         strcpy(ilse.texts + 204, "Office lead");  // t7, the job title
         return ItemAddOrUpdate(s, 0, &ilse, 0, "ilse-key");
       },
       0, 0x13209,
       [](BA_PTR s) {
         EXPECT_EQ(ItemText(s, kIlse, "%jt"), "Office lead");
         EXPECT_EQ(ItemText(s, kIlse, "%SN"), "ilse-key");
       }},
      {"376 security add or update",
       [](BA_PTR s) {
         // Leaves a right behind for an item that is no longer held, which is the residue the 485
         // case then removes: RightOf goes from 0 to 0x1324B.
         VELAPI_ItemSecurity r = {{kMaren, kGone, 6}, {0x5, 0, 0, 0}};
         return SecurityAddOrUpdate(s, 0, &r, 0);
       },
       0, 0x13209,
       [](BA_PTR s) {
         uint32_t bits = 0;
         EXPECT_EQ(RightOf(s, kMaren, kGone, 6, &bits), 0u);
         EXPECT_EQ(bits, 0x5u);
       }},
      {"485 residue of an item no longer held",
       [](BA_PTR s) { return do_ItemResidueDeleteById(s->trh, 0, kGone); },
       0, 0x13209, [](BA_PTR s) { EXPECT_EQ(RightOf(s, kMaren, kGone, 6), 0x1324Bu); }},
      {"485 refused for an item still held",
       [](BA_PTR s) { return do_ItemResidueDeleteById(s->trh, 0, kTobin); }, 0x13209, 0x13209,
       [](BA_PTR s) { EXPECT_EQ(ItemText(s, kTobin, "%sn"), "Okafor"); }},
      {"396 foreign item deleted here",
       [](BA_PTR s) {
         VELAPI_xItemId gone = {0, 0};
         uint32_t rc = ForeignerDeleteByIdLoc(s, 0, kGuest, &gone);
         // The id is checked only after a success, because Maren's refused call passes through
         // this lambda too.
         EXPECT_TRUE(rc != 0 || xItemIdIsEqual(&gone, &kGuest));
         return rc;
       },
       0, 0x13209, nullptr},
      {"396 again: gone",
       [](BA_PTR s) {
         // The second try shows the effect of the first. Maren still gets 0x13209 and not 0x13205,
         // so the refusal comes ahead of the answer that the item is gone.
         VELAPI_xItemId gone = {0, 0};
         return ForeignerDeleteByIdLoc(s, 0, kGuest, &gone);
       },
       0x13205, 0x13209, nullptr},
      {"397 foreign item deleted by its node",
       [](BA_PTR s) {
         VELAPI_Item record;
         memset(&record, 0, sizeof record);
         record.ItemKey = kVisitor;
         record.item_class = ITEM_CLASS_PERSON;
         return ForeignerDeleteByIdRem(s, 0, kVisitor, &record, 0);
       },
       0, 0x13209,
       [](BA_PTR s) {
         VELAPI_xItemId gone = {0, 0};
         (void)s;
         EXPECT_EQ(ForeignerDeleteByIdLoc(s, 0, kVisitor, &gone), 0x13209u)
             << "Maren may not ask, whatever is held";
       }},
      {"259 item of a user name",
       [](BA_PTR s) {
         VELAPI_xItemId id = {0, 0};
         uint32_t rc = ItemIdByUserNameGet(s, "tokafor", &id, 0);
         EXPECT_TRUE(rc != 0 || xItemIdIsEqual(&id, &kTobin));
         return rc;
       },
       0, 0, nullptr},
      {"259 unknown user name",
       [](BA_PTR s) {
         VELAPI_xItemId id = {0, 0};
         return ItemIdByUserNameGet(s, "nobody", &id, 0);
       },
       0x13205, 0, nullptr},
      {"287 password valid, own",
       [](BA_PTR s) {
         uint8_t valid = 9;
         uint32_t rc = ItemPassWordValid(s, 0, VELAPI_xItemId{s->item_number, s->node_id}, &valid);
         EXPECT_TRUE(rc != 0 || valid == 1);
         return rc;
       },
       0, 0, nullptr},
      {"287 password valid of another",
       [](BA_PTR s) {
         uint8_t valid = 9;
         return ItemPassWordValid(s, 0, kTobin, &valid);
       },
       0, 0x13209, nullptr},
      {"374 events of an item",
       [](BA_PTR s) {
         uint32_t set = 0, count = 0, set2 = 0, count2 = 0;
         uint32_t rc = FullRemEventSelectForItem(s, 0, 0, 0, kMaren, &set, &count);
         // Compared with another selection over the same arguments instead of a fixed number, so a
         // sample with more events does not break it.
         EXPECT_EQ(EventSelectForOwner(s, 0, 0, 0, kMaren, &set2, &count2), rc);
         EXPECT_EQ(count, count2);
         return rc;
       },
       0, 0, nullptr},
      {"327 server text",
       [](BA_PTR s) {
         char text[16] = "x";
         uint32_t rc = ServerTextGet(s, "LIMITS", "allowattachments", text, sizeof text);
         EXPECT_TRUE(rc != 0 || std::string(text) == "TRUE") << text;
         return rc;
       },
       0, 0, nullptr},
      {"327 server text of no key",
       [](BA_PTR s) {
         // Starts as "x" to show that a failed lookup empties the buffer instead of leaving it
         // alone.
         char text[16] = "x";
         uint32_t rc = ServerTextGet(s, "LIMITS", "nosuchkey", text, sizeof text);
         EXPECT_STREQ(text, "");
         return rc;
       },
       0x15203, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.refused != 0) {
      // Maren goes first. If a refused 396 deleted the item all the same, the administrator would
      // then get 0x13205 instead of 0.
      EXPECT_EQ(c.send(maren_), c.refused) << "refused to Maren";
    }
    EXPECT_EQ(c.send(admin_), c.code);
    if (c.effect) c.effect(maren_);
    // The connections still answer: the whole reply was read.
    VELAPI_xItemId me = {0, 0};
    EXPECT_EQ(ItemIdByUserNameGet(maren_, "mlindqvist", &me, 0), 0u);
  }

  // Everything written is kept over a restart.
  SessionDisconnect(&admin_);
  SessionDisconnect(&maren_);
  ASSERT_EQ(server_.Stop(), 0);
  // New sessions on a new run of the server, so the reads below can only be answered from what was
  // saved.
  ASSERT_TRUE(server_.Start());
  SignOnBoth();
  Read after = ReadEvent(maren_, kPlanning);
  EXPECT_STREQ(after.event.title, "Weekly planning (node copy)");
  ASSERT_EQ(after.instances.size(), 1u);
  // 323 wrote Room Birch first and 448 Room Oak after it, so the last write must be the one kept.
  EXPECT_STREQ(after.instances[0].location, "Room Oak");
  EXPECT_EQ(AttendanceOf(after, kTobin)->reply[3], 0);
  EXPECT_EQ(ItemText(maren_, kIlse, "%jt|%SN"), "Office lead|ilse-key");
  EXPECT_EQ(ReadEvent(maren_, kCopied).code, 0x1321Au);
}

// What the windows show and the server must keep: an attachment's name
// written with its event, and a task's reference to its comment.
TEST_F(RecordsTable, AttachmentNamesAndCommentReferencesAreKept) {
  // Kept to show further down that writes to event 1 leave the attachment name of event 2 alone.
  Read review = ReadEvent(maren_, kReview);  // Tobin's, Maren attends
  VELAPI_Event mine = ReadEvent(maren_, kPlanning).event;
  strcpy(mine.attachment.name, "agenda.txt");
  mine.attachment.words[2] = 1;  // an attachment is there
  ASSERT_EQ(EventWrite(maren_, 0, &mine), 0u);
  EXPECT_STREQ(ReadEvent(admin_, kPlanning).event.attachment.name, "agenda.txt");
  // words[2] is still 1 from the first write, so this replaces one name by another.
  strcpy(mine.attachment.name, "agenda-v2.txt");
  ASSERT_EQ(EventWrite(maren_, 0, &mine), 0u);
  EXPECT_STREQ(ReadEvent(admin_, kPlanning).event.attachment.name, "agenda-v2.txt");
  // A write without a description leaves the attachment as it is.
  memset(&mine.attachment, 0, sizeof mine.attachment);
  // An all-zero attachment therefore means keep, not remove: a client may write an event without
  // knowing of its attachment.
  ASSERT_EQ(EventWrite(maren_, 0, &mine), 0u);
  EXPECT_STREQ(ReadEvent(admin_, kPlanning).event.attachment.name, "agenda-v2.txt");
  EXPECT_STREQ(ReadEvent(admin_, kReview).event.attachment.name, review.event.attachment.name);

  VELAPI_Task t;
  ASSERT_EQ(TaskSetNull(maren_, 0, &t), 0u);
  t.owner = kMaren;
  strcpy(t.title, "With a comment");
  VELAPI_xTaskId id;
  ASSERT_EQ(TaskCreate(maren_, 0, &t, &id), 0u);
  ASSERT_EQ(TaskCommentReplace(maren_, 0, &id, "first words", nullptr), 0u);
  VELAPI_Task back;
  ASSERT_EQ(TaskGetById(admin_, 0, &id, &back), 0u);
  // Only zero or nonzero counts here: nonzero while the task has a comment, 0 once it is removed.
  // The number itself is left open.
  EXPECT_NE(back.word18, 0u);
  ASSERT_EQ(TaskCommentRemove(maren_, 0, &id), 0u);
  ASSERT_EQ(TaskGetById(admin_, 0, &id, &back), 0u);
  EXPECT_EQ(back.word18, 0u);
}

}  // namespace
