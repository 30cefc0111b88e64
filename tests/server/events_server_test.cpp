// calserver's event, comment, attachment, security and remote-node
// requests: requests that do not decode or name nothing get their whole
// reply shape, nothing is served before sign-on, and comments, attachments
// and rights words outlive a restart.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_security.h"
#include "lib/api/velapi_lists.h"
#include "server/srv_data.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/reply_checks.h"

namespace {



// Each case names a request, its data, the result code and how many bytes must follow that code,
// so a refusal still has to fill every field the caller reads. The counts add up by part: with its
// three flags set, request 266 owes 392 + 2 + 4 = 398 bytes even for an event that does not exist,
// and nothing with the flags clear. The cases share one signed-on session.
TEST(EventsServer, RequestsKeepTheirWholeReplyShape) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  const std::string mode = U32(0), all = std::string("\1\1\1", 3);
  // An event id is packed as a four-byte number and a two-byte node, and an instance id adds two
  // bytes more. Event 1 exists on node 1, so asking for number 1 on node 2 shows that the node
  // counts in the look-up.
  const std::string unknown = U32(999) + U16(1), harbour = U32(1) + U16(2);
  const std::string unknown_inst = unknown + U16(1), maren = U16(300) + U16(1);
  // Data cut short, such as request 265 with just its four-byte mode, must give 0x13204. Ids of
  // nothing are sent at full length, so their cases reach the look-up and expect its own code,
  // such as 0x1321A for an event or 0x1321B for an instance.
  const std::vector<ReplyCase> cases = {
      {"create cut short", 265, mode, 0x13204, 6},
      {"event of no one", 266, unknown + all, 0x1321A, 392 + 2 + 4},
      {"event of another node", 266, harbour + all, 0x1321A, 392 + 2 + 4},
      {"event, nothing wanted", 266, unknown + std::string(3, '\0'), 0x1321A, 0},
      {"instance of no one", 275, unknown_inst + all, 0x1321B, 392 + 130 + 4},
      {"attendance of no one", 276, unknown_inst + maren + all, 0x1321C, 392 + 130 + 57},
      {"delete of no one", 267, mode + unknown + U16(0) + U32(0), 0x1321A, 0},
      {"write cut short", 268, mode + std::string(10, '\0'), 0x13204, 0},
      {"personal event test", 273, unknown + maren, 0x1321A, 1},
      {"personal instance test", 274, unknown_inst + maren, 0x1321B, 1},
      {"instance count of another node", 363, mode + harbour + U16(0), 0x1321A, 2},
      {"copy of no one", 382, mode + unknown_inst + U32(100), 0x1321B, 8},
      {"instance add cut short", 488, mode + unknown, 0x13204, 8},
      {"comment of no one", 280, mode + unknown_inst, 0x1321B, 4},
      {"comment replace cut short", 281, mode + unknown_inst + U32(50) + "abc", 0x13204, 4},
      {"attachment of no one", 283, mode + unknown_inst, 0x1321B, 275 + 4},
      {"comment size of no one", 308, mode + unknown_inst, 0x1321B, 4},
      {"attachment size of no one", 309, mode + unknown_inst, 0x1321B, 4},
      {"stream of no request", 400, mode + U32(77), 0x13226, 4},
      {"security record of no key", 315, mode + maren + U16(302) + U16(1) + U32(1), 0x1324B, 28},
      {"security select cut short", 318, mode + U32(0), 0x13204, 8},
      {"security enum of no set", 319, U32(1) + mode + U32(99) + U32(10), 0x13210, 5},
      {"designate of no one", 370, mode + U16(999) + U16(1), 0x13205, 0},
      {"remote read with a bad access mode", 457, U32(9) + mode + harbour + all, 0x13204, 16},
      {"remote closing call", 457, U32(7) + mode + harbour + all, 0, 16},
      {"remote read of no one", 464, mode + U32(5) + unknown_inst + maren + U32(0) +
                                         std::string("\1\1\1\1\1", 5),
       0x1321A, 24},
      {"remote enum without a select", 430, U32(2) + mode + all + U32(10), 0x13210, 17},
      {"remote select with its end first", 429,
       U32(5) + mode + maren + U32(0) + U32(0) + U32(0) + U32(200) + U32(100), 0x1322E, 8},
      {"remote comment of no one", 459, U32(5) + mode + unknown_inst, 0x1321B, 8},
      {"remote attachment of no one", 460, U32(5) + mode + unknown_inst, 0x1321B, 4 + 275 + 4},
      {"remote sizes of no one", 461, U32(5) + mode + unknown_inst, 0x1321B, 8},
      {"remote copy cut short", 465, U32(5) + mode + U32(100), 0x13204, 12},
      {"remote zone of no one", 482, U32(5) + mode + U16(999) + U16(1), 0x13205, 10},
  };
  ExpectWholeReplies(s, cases);
  // Event 1:1 is in the sample, so this ordinary read works if the refusals above left the session
  // open and its replies in step.
  VELAPI_xEvendId first = {1, 1};
  VELAPI_Event e;
  EXPECT_EQ(EventGetById(s, &first, &e, nullptr, nullptr), 0u) << "the connection lives";
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

// ConnectToService opens the connection without signing on, so well-formed requests must be turned
// away with 0x1321E, and the two whose size is checked still get their full reply shape.
TEST(EventsServer, NothingBeforeSignOn) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1, server.Profile().c_str(), "BKSCHED", nullptr), 0u);
  std::string rest;
  // The event exists and all its parts are wanted, so only the missing sign-on explains the
  // refusal; 398 is the same 392 + 2 + 4 as for a signed-on caller.
  EXPECT_EQ(RawRequest(s, 266, U32(1) + U16(1) + std::string("\1\1\1", 3), &rest), 0x1321Eu);
  EXPECT_EQ(rest.size(), 398u);
  // Four and twelve bytes make the 16 this request takes, so it is not refused as cut short.
  EXPECT_EQ(RawRequest(s, 315, U32(0) + std::string(12, '\0'), &rest), 0x1321Eu);
  EXPECT_EQ(rest.size(), 28u);
  // The first word is 5 because 9 is expected to fail with 0x13204 as a bad access mode, which
  // would hide the sign-on check.
  EXPECT_EQ(RawRequest(s, 457, U32(5) + U32(0) + U32(1) + U16(2) + std::string(3, '\0'), &rest), 0x1321Eu);
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

// Stores an event with a comment and an attachment, and a rights record, through one run of the
// server, then reads them all back through a second run.
TEST(EventsServer, CommentsAttachmentsAndRightsOutliveARestart) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  std::string file = server.dir() + "/attached";
  {
    FILE* f = fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The data file separates fields by tabs and records by newlines, so these bytes would break a
    // line if written as they are. The zero byte is added by fputc because fputs stops at the
    // string's end.
    fputs("tab\there\nand\r\n% sign", f);
    fputc(0, f);
    fclose(f);
  }
  VELAPI_Event e;
  EventSetNull(s, &e);
  strcpy(e.title, "Kept");
  strcpy(e.attachment.name, "attached");
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  VELAPI_TimeAndMisc key = {18909600, 30, 0, 0};
  BK_ListAddLast(times, &key, nullptr);
  VELAPI_xEvendId id;
  ASSERT_EQ(EventCreate(s, 0, 0, &e, nullptr, times, "A\tcomment", file.c_str(), &id, nullptr), 0u);
  BK_ListDestroy(&times);
  VELAPI_ItemSecurity r;
  // The whole struct is compared with memcmp at the end, so bytes not set below must have a known
  // value.
  memset(&r, 0, sizeof r);
  r.key = {kMaren, {302, 1}, 1};
  // Four different values, so that a lost or swapped word shows in the comparison.
  r.rights[0] = 0xE4;
  r.rights[1] = 2;
  r.rights[2] = 3;
  r.rights[3] = 4;
  ASSERT_EQ(SecurityCreate(s, 0, &r), 0u);
  SessionDisconnect(&s);
  // The sessions of the first run end with it; whatever the second run answers has to come from
  // what was stored.
  ASSERT_EQ(server.Stop(), 0);
  ASSERT_TRUE(server.Start());
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  // The event was created with a single time, so its one instance has number 1.
  VELAPI_xInstanceId in = {id, 1};
  char text[32];
  uint32_t length = 0;
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, text, sizeof text, &length), 0u);
  EXPECT_STREQ(text, "A\tcomment");
  std::string back = server.dir() + "/back";
  VELAPI_Attachment d;
  EXPECT_EQ(EvInstAttachGet(s, 0, &in, &d, nullptr, back.c_str(), O_WRONLY | O_CREAT, nullptr,
                            nullptr),
            0u);
  EXPECT_STREQ(d.name, "attached");
  EXPECT_EQ(ReadWholeFile(back), ReadWholeFile(file));
  ASSERT_EQ(EventGetById(s, &id, &e, nullptr, nullptr), 0u);
  EXPECT_TRUE(AttachmentIsAvailable(&e.attachment));
  // "A\tcomment" has nine characters, and the size counts the terminating zero as well: 9 + 1 =
  // 10.
  EXPECT_EQ(e.comment_size, 10u);
  VELAPI_ItemSecurity got;
  ASSERT_EQ(SecurityGet(s, 0, &kMaren, &r.key.grantee, 1, &got), 0u);
  EXPECT_EQ(memcmp(&got, &r, sizeof r), 0);
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

// Loads a file of three good lines and one damaged line, once for each kind of damage: hex text
// with an odd digit count, text that is not hex, an attachment description of just 00, and a
// rights list of two values.
TEST(EventsServer, DataFileRefusesDamagedCommentAndAttachmentFields) {
  const char* base =
      "node\tid=1\tname=Main\n"
      "item\tid=300:1\tclass=2\tsurname=Lindqvist\n"
      "event\tid=1:1\towner=300:1\ttitle=T\n";
  const char* lines[] = {
      "instance\tevent=1:1\tnumber=1\tstart=10\tduration=5\tcomment=616\n",
      "instance\tevent=1:1\tnumber=1\tstart=10\tduration=5\tcomment=zz\n",
      "instance\tevent=1:1\tnumber=1\tstart=10\tduration=5\tattdesc=00\n",
      "right\tgrantor=300:1\tgrantee=0:0\ttype=1\tbits=1\tmore=1,2\n",
  };
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/qvesXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/d";
  for (const char* line : lines) {
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(base, f);
    fputs(line, f);
    fclose(f);
    // A new Data for each line keeps what an earlier load left behind out of the result.
    calserver::Data data;
    std::string error;
    EXPECT_FALSE(data.Load(path, &error)) << line;
    EXPECT_NE(error.find(":4:"), std::string::npos) << error;
  }
  // rmdir removes only an empty directory, so the file goes first.
  unlink(path.c_str());
  rmdir(dir);
}


// The event's sixth word is the server's minute when the event was made or
// last given an attendee; writing the event keeps it, whatever is sent.
TEST(EventsServer, EventsCarryTheMinuteTheyWereMadeOrLastGivenAnAttendee) {
  const uint32_t kClock = 18910000;  // inside the sample's week
  // With the clock given, the expected stamp is an exact number instead of a range around the real
  // time.
  CalServer server({"--clock", std::to_string(kClock)});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  // Reads the event back from the server on each call, so it sees the stored word and not the
  // caller's copy. It uses the session s by reference and must be called while that is signed on.
  auto stamp = [&](VELAPI_xEvendId id) {
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    EXPECT_EQ(EventGetById(s, &id, &e, nullptr, nullptr), 0u);
    return e.word6;
  };

  VELAPI_Event e;
  EventSetNull(s, &e);
  strcpy(e.title, "Stamped");
  // A value other than kClock, so a server that stored the word as sent would be caught; the 5
  // sent with the rewrite below does the same.
  e.word6 = 7;
  BK_LIST people = nullptr, times = nullptr;
  BK_ListCreate(&people, sizeof(VELAPI_xItemId), 0, 8, nullptr, nullptr);
  BK_ListAddLast(people, &kMaren, nullptr);
  TimeAndMiscListCreate(&times);
  // The event starts 600 minutes after the clock, at 18910600, so its start cannot be mistaken for
  // the stamp.
  VELAPI_TimeAndMisc when = {kClock + 600, 60, 0, 0};
  BK_ListAddLast(times, &when, nullptr);
  VELAPI_xEvendId made = {0, 0};
  ASSERT_EQ(EventCreate(s, 0, 0, &e, people, times, nullptr, nullptr, &made, nullptr), 0u);
  BK_ListDestroy(&people);
  BK_ListDestroy(&times);
  EXPECT_EQ(stamp(made), kClock) << "made";

  VELAPI_Event written;
  ASSERT_EQ(EventGetById(s, &made, &written, nullptr, nullptr), 0u);
  written.word6 = 5;
  strcpy(written.title, "Stamped, renamed");
  ASSERT_EQ(EventWrite(s, 0, &written), 0u);
  EXPECT_EQ(stamp(made), kClock) << "a rewrite keeps the stamp";

  // The sample's "Harbour call" carries no stamp until someone is invited.
  const VELAPI_xEvendId harbour = {4, 1};
  // The zero read here is what shows that the later kClock comes from adding the attendee.
  EXPECT_EQ(stamp(harbour), 0u);
  const VELAPI_xInstanceId first = {harbour, 1};
  const VELAPI_xItemId ilse = {302, 1};
  ASSERT_EQ(EvInstAttAdd(s, 0, &first, &ilse), 0u);
  EXPECT_EQ(stamp(harbour), kClock) << "an attendee added";
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
