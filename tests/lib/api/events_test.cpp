// Event requests, comments and attachments, security records and remote-node
// reads against calserver: what each request sends (from the server's
// recording of the raw request bytes), what comes back, and who the server
// refuses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <functional>
#include <string>
#include <vector>

#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_evinst_time.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_remote.h"
#include "lib/api/api_security.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xItemId kIlse = {302, 1};
// The second member of an item id is the node. Ruben lives on node 2, so his events carry node 2
// in their ids and a session of Maren, on node 1, reads them through the RNC requests.
constexpr VELAPI_xItemId kRuben = {300, 2};
constexpr VELAPI_xItemId kRoom = {310, 1};
// Must equal the FileIoAreaSize that SignOn writes into the profile. The expected progress steps
// are derived from it: a file of 2500 bytes moves in pieces that end at 1000, 2000 and 2500.
constexpr uint32_t kArea = 1000;  // the tests' file I/O area
// Base for the start times in these tests, in minutes. Tests add small offsets, so kDay + 600 with
// a duration of 30 ends at kDay + 630.
constexpr uint32_t kDay = 18909000;

struct TempDir {
  std::string path;
  TempDir() {
    char d[] = "/tmp/qvevtXXXXXX";
    // If no directory can be made, path stays empty, and the failure shows later, when files are
    // opened under it.
    if (mkdtemp(d) != nullptr) path = d;
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
};

// Writes n bytes that run through the alphabet and start again at 'a' after 26. Opening the stream
// truncates an older file of that name, and n = 0 leaves an empty file behind.
void WriteFile(const std::string& path, size_t n) {
  std::ofstream out(path, std::ios::binary);
  for (size_t k = 0; k < n; ++k) out.put(static_cast<char>('a' + k % 26));
}

// Progress callbacks as (phase, done) pairs.
std::vector<std::pair<uint32_t, uint32_t>> g_calls;
// The callback gets no context pointer, so the calls are collected in a global; a test clears
// g_calls before the transfer it wants to look at. The third argument is dropped, since the
// expected lists hold just the phase and the bytes done.
void Record(BA_PTR, uint32_t phase, uint32_t, uint32_t done) { g_calls.emplace_back(phase, done); }

// Runs one calserver per test, with its raw requests recorded under records_. Tests open sessions
// through SignOn, make events with Create and then compare what came back with what Requests finds
// in the recording. TearDown closes the sessions and requires the server to stop with 0.
class EventsTest : public ::testing::Test {
 protected:
  // A derived fixture passes further server arguments here, and they follow the recording option.
  // The members are already constructed when this body runs, so records_.path is valid.
  explicit EventsTest(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--record", records_.path};
    args.insert(args.end(), extra.begin(), extra.end());
    server_ = std::make_unique<CalServer>(args);
  }
  void SetUp() override { ASSERT_TRUE(server_->Start()); }
  void TearDown() override {
    // Sessions are closed before the server is stopped. The loop takes references because
    // SessionDisconnect wants the address of the stored pointer, and it skips null entries, such
    // as those of a sign-on that failed.
    for (BA_PTR& s : sessions_)
      if (s != nullptr) SessionDisconnect(&s);
    EXPECT_EQ(server_->Stop(), 0) << "the server ended cleanly";
  }
  // Uses EXPECT because the function returns a value and ASSERT needs a void one. A failed sign-on
  // is therefore reported, but its session is still stored and returned to the test.
  BA_PTR SignOn(VELAPI_xItemId item, const char* password) {
    BA_PTR s = nullptr;
    // The profile name counts the sessions opened so far, c0.ini, then c1.ini, so a second session
    // in one test does not write over the first one's profile.
    std::string profile = server_->Profile(false, "FileIoAreaSize = 1000\n",
                                           "c" + std::to_string(sessions_.size()) + ".ini");
    EXPECT_EQ(ConnectAndSignOn(&s, profile, item, password), 0u);
    sessions_.push_back(s);
    return s;
  }
  // Returns the recorded requests with this code, oldest first. A string begins with the request's
  // first data word, not with a header, so the offsets in the tests count from there.
  std::vector<std::string> Requests(uint32_t code) {
    return RecordedRequests(records_.path, code);
  }
  // A meeting of owner at the given starts (30 minutes each) with the
  // attendees, of security level `level`.
  VELAPI_xEvendId Create(BA_PTR s, VELAPI_xItemId owner, std::vector<VELAPI_xItemId> attendees,
                         std::vector<uint32_t> starts, uint32_t level = 0,
                         const char* comment = nullptr, const char* path = nullptr) {
    // The title is fixed to "Planning", which later checks compare with. Every start becomes an
    // instance of 30 minutes, numbered from 1 in the order given, and comment and file are
    // optional. A failure is reported but does not stop the test; the id then need not name an
    // event.
    VELAPI_Event e;
    EventSetNull(s, &e);
    e.owner = owner;
    e.security_level = level;
    strcpy(e.title, "Planning");
    BK_LIST people = nullptr, times = nullptr;
    BK_ListCreate(&people, sizeof(VELAPI_xItemId), 0, 8, nullptr, nullptr);
    for (const VELAPI_xItemId& a : attendees) BK_ListAddLast(people, &a, nullptr);
    TimeAndMiscListCreate(&times);
    for (uint32_t t : starts) {
      VELAPI_TimeAndMisc key = {t, 30, 0, 0};
      BK_ListAddLast(times, &key, nullptr);
    }
    VELAPI_xEvendId id = {0, 0};
    EXPECT_EQ(EventCreate(s, 0, 0, &e, people, times, comment, path, &id, nullptr), 0u);
    // EventCreate leaves both lists with the caller, so they are destroyed here whether or not the
    // call succeeded.
    BK_ListDestroy(&people);
    BK_ListDestroy(&times);
    return id;
  }
  // Members are destroyed in reverse order, so server_ goes before the directories. Moving server_
  // above records_ would remove the recording directory while the server object still exists.
  TempDir records_;
  TempDir files_;
  std::unique_ptr<CalServer> server_;
  std::vector<BA_PTR> sessions_;
};

VELAPI_xInstanceId Inst(VELAPI_xEvendId e, uint16_t n) {
  VELAPI_xInstanceId id;
  // Zeroing the whole structure first gives defined values to any bytes that the two assignments
  // do not cover, which matters because the id also serves as a lookup key in lists.
  memset(&id, 0, sizeof id);
  id.xEventId = e;
  id.instance = n;
  return id;
}

// A null list counts as 0, so a test can count an output that it did not ask for.
uint32_t Count(BK_LIST list) {
  uint32_t n = 0;
  if (list != nullptr) BK_ListGetElemNum(list, &n);
  return n;
}

TEST_F(EventsTest, CreateSendsItsExactSizeAndReadsBackEveryCombination) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  std::string file = files_.path + "/a.txt";
  WriteFile(file, 123);
  VELAPI_Event e;
  EventSetNull(s, &e);
  strcpy(e.title, "Design review");
  BK_LIST people = nullptr, times = nullptr;
  BK_ListCreate(&people, sizeof(VELAPI_xItemId), 0, 8, nullptr, nullptr);
  for (VELAPI_xItemId a : {kMaren, kTobin, kRoom}) BK_ListAddLast(people, &a, nullptr);
  TimeAndMiscListCreate(&times);
  // The second entry fills both trailing members with ones, so the recording shows which bits are
  // really sent.
  VELAPI_TimeAndMisc keys[] = {{kDay + 600, 60, 0, 0}, {kDay + 2040, 60, 0xFFFF, 0xFFFF}};
  for (const auto& k : keys) BK_ListAddLast(times, &k, nullptr);
  VELAPI_xEvendId id = {0, 0};
  g_calls.clear();
  ASSERT_EQ(EventCreate(s, 0, 0, &e, people, times, "Bring slides", file.c_str(), &id, Record), 0u);
  BK_ListDestroy(&people);
  BK_ListDestroy(&times);
  EXPECT_EQ(id.node, 1u);
  std::vector<std::string> sent = Requests(265);
  ASSERT_EQ(sent.size(), 1u);
  // mode, notification, event, 3 ids, u16 count, 2 entries, comment with
  // its zero, file.
  EXPECT_EQ(sent[0].size(), 4u + 2 + 392 + 4 + 3 * 4 + 2 + 2 * 12 + 4 + 13 + 4 + 123);
  // Offset of the first time entry: 4 + 2 + 392 + 4 + 12 + 2 = 416. Entries take 12 bytes with the
  // misc word at offset 8, so the two words checked lie at 424 and 436.
  size_t times_at = 4 + 2 + 392 + 4 + 12 + 2;
  EXPECT_EQ(BigEndian32(sent[0], times_at + 8), 0u);
  EXPECT_EQ(BigEndian32(sent[0], times_at + 12 + 8), 1u);  // misc cut to its tentative bit
  // The file of 123 bytes fits into one I/O area, so there is a single phase 3 call between the
  // opening phase 1 and the final phase 2.
  EXPECT_EQ(g_calls, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {3, 123}, {2, 123}}));

  // Every combination of wanted outputs.
  for (int mask = 0; mask < 8; ++mask) {
    VELAPI_Event got;
    memset(&got, 0, sizeof got);
    BK_LIST instances = nullptr, attendances = nullptr;
    uint32_t rc = EventGetById(s, &id, (mask & 1) ? &got : nullptr,
                               (mask & 2) ? &instances : nullptr,
                               (mask & 4) ? &attendances : nullptr);
    EXPECT_EQ(rc, 0u) << mask;
    if (mask & 1) {
      EXPECT_STREQ(got.title, "Design review") << mask;
      EXPECT_EQ(got.comment_size, 13u);
      EXPECT_TRUE(AttachmentIsAvailable(&got.attachment));
    }
    EXPECT_EQ(Count(instances), (mask & 2) ? 2u : 0u) << mask;
    // Three attendees at two times give 6 attendances for the whole event; the read of one
    // instance further down gives 3.
    EXPECT_EQ(Count(attendances), (mask & 4) ? 6u : 0u) << mask;
    if (instances != nullptr) {
      VELAPI_EventInstance second;
      VELAPI_xInstanceId iid = Inst(id, 2);
      ASSERT_EQ(BK_ListGet(instances, &iid, &second), 0u);
      EXPECT_TRUE(EvInstIsTentative(&second));
      EXPECT_EQ(second.attendees, 3u);
      BK_ListDestroy(&instances);
    }
    if (attendances != nullptr) BK_ListDestroy(&attendances);
  }
  std::vector<std::string> asked = Requests(266);
  ASSERT_EQ(asked.size(), 8u);
  // Requests are in mask order, so index 5 is the call with bits 0 and 2. The event id takes the
  // first 6 bytes and the three want flags follow. The length is passed because the flags contain
  // a zero byte.
  EXPECT_EQ(asked[5].substr(6), std::string("\1\0\1", 3));  // event and attendances wanted

  // The instance and attendance reads, and the attendee's own part.
  VELAPI_xInstanceId first = Inst(id, 1);
  VELAPI_EventInstance in;
  BK_LIST attendances = nullptr;
  ASSERT_EQ(EvInstGetById(s, &first, nullptr, &in, &attendances), 0u);
  EXPECT_EQ(in.start, kDay + 600);
  EXPECT_EQ(Count(attendances), 3u);
  BK_ListDestroy(&attendances);
  VELAPI_xEvInstAttId att = {first, kTobin};
  VELAPI_EventAttendance a;
  ASSERT_EQ(EvInstAttGetById(s, &att, nullptr, nullptr, &a), 0u);
  EXPECT_EQ(a.flags9 & EVATT_FLAG_NEW, 1u);
  EXPECT_EQ(a.reply[EVATT_REPLY_TIME_ACCEPTED], 1u);
  // Counted before the call, since earlier reads used the same request code and only the
  // difference matters.
  size_t before = Requests(276).size();
  EXPECT_EQ(EvInstAttGetById(s, &att, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(Requests(276).size(), before);  // nothing sent without outputs
}

// One user's 65,535 instances and their attendances are more than the
// server's default per-user bound keeps; this server keeps 64 MB a user.
class LargeEventsTest : public EventsTest {
 protected:
  LargeEventsTest() : EventsTest({"--user-store", "67108864"}) {}
};

TEST_F(LargeEventsTest, TimeListOf65536IsRefusedBeforeSending) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_Event e;
  EventSetNull(s, &e);
  strcpy(e.title, "Every slot");
  BK_LIST times = nullptr;
  TimeAndMiscListCreate(&times);
  // Starts are 10 minutes apart and last 5, so no two of the 65,535 entries are equal or overlap.
  // That is the largest number the u16 count in the request can hold.
  for (uint32_t k = 0; k < 65535; ++k) {
    VELAPI_TimeAndMisc key = {kDay + k * 10, 5, 0, 0};
    ASSERT_EQ(BK_ListAddLast(times, &key, nullptr), 0u);
  }
  // The 65,536th entry. As a u16 the count would wrap to 0, so EventCreate has to refuse the list
  // before anything is sent. Taking this one entry out again makes the same list acceptable.
  VELAPI_TimeAndMisc extra = {kDay + 65535u * 10, 5, 0, 0};
  ASSERT_EQ(BK_ListAddLast(times, &extra, nullptr), 0u);
  VELAPI_xEvendId id = {0, 0};
  EXPECT_EQ(EventCreate(s, 0, 0, &e, nullptr, times, nullptr, nullptr, &id, nullptr), 0x13675u);
  EXPECT_TRUE(Requests(265).empty());
  ASSERT_EQ(BK_ListDeleteFrom(times, &extra, nullptr), 0u);
  ASSERT_EQ(EventCreate(s, 0, 0, &e, nullptr, times, nullptr, nullptr, &id, nullptr), 0u);
  BK_ListDestroy(&times);
  uint16_t count = 0;
  EXPECT_EQ(EventNumInstGet(s, 0, &id, 65535, &count), 0u);
  EXPECT_EQ(count, 65535u);
  // The fourth argument limits the count: the event has 65,535 instances, but with a limit of 3
  // the answer is 3.
  EXPECT_EQ(EventNumInstGet(s, 0, &id, 3, &count), 0u);
  EXPECT_EQ(count, 3u);
  uint8_t repeating = 0;
  EXPECT_EQ(EventIsRepeating(s, 0, &id, &repeating), 0u);
  EXPECT_EQ(repeating, 1u);
  // No time list, an empty one, attendee ids of the wrong size.
  BK_LIST empty = nullptr, wrong = nullptr;
  TimeAndMiscListCreate(&empty);
  BK_ListCreate(&wrong, 2, 0, 8, nullptr, nullptr);
  // The three refusals also show the order of the checks. The third call has both a wrong attendee
  // list and an empty time list and gets the code for the attendee list, so that one is looked at
  // first.
  EXPECT_EQ(EventCreate(s, 0, 0, &e, nullptr, nullptr, nullptr, nullptr, &id, nullptr), 0x13674u);
  EXPECT_EQ(EventCreate(s, 0, 0, &e, nullptr, empty, nullptr, nullptr, &id, nullptr), 0x13673u);
  EXPECT_EQ(EventCreate(s, 0, 0, &e, wrong, empty, nullptr, nullptr, &id, nullptr), 0x13614u);
  std::string missing = files_.path + "/none";
  VELAPI_TimeAndMisc one = {kDay, 30, 0, 0};
  // The list gets an entry so that the missing file is the one thing left for EventCreate to
  // refuse.
  BK_ListAddLast(empty, &one, nullptr);
  EXPECT_EQ(EventCreate(s, 0, 0, &e, nullptr, empty, nullptr, missing.c_str(), &id, nullptr),
            0x13610u);
  BK_ListDestroy(&empty);
  BK_ListDestroy(&wrong);
  // Of all the creates in this test, only the one that succeeded has reached the server.
  EXPECT_EQ(Requests(265).size(), 1u);
}

TEST_F(EventsTest, DeletesWholeEventsInstancesAndAttendances) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren, kTobin}, {kDay + 60, kDay + 1500, kDay + 3000});
  // One attendance, then one instance, then (instance 0, no item) the rest.
  EXPECT_EQ(EventDeleteById(s, 0, &id, 1, &kTobin), 0u);
  VELAPI_xEvInstAttId att = {Inst(id, 1), kTobin};
  VELAPI_EventAttendance a;
  EXPECT_EQ(EvInstAttGetById(s, &att, nullptr, nullptr, &a), 0x1321Cu);
  EXPECT_EQ(EventDeleteById(s, 0, &id, 2, nullptr), 0u);
  uint16_t count = 0;
  EXPECT_EQ(EventNumInstGet(s, 0, &id, 10, &count), 0u);
  // Three instances were made and number 2 was deleted. Removing Tobin's attendance from instance
  // 1 did not reduce the count.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(EventDeleteById(s, 0, &id, 0, nullptr), 0u);
  VELAPI_Event e;
  EXPECT_EQ(EventGetById(s, &id, &e, nullptr, nullptr), 0x1321Au);
  std::vector<std::string> sent = Requests(267);
  ASSERT_EQ(sent.size(), 3u);
  // mode, event id, instance 0, the null item id.
  EXPECT_EQ(sent[2].substr(10), std::string(6, '\0'));
  EXPECT_EQ(EventDeleteById(s, 0, nullptr, 0, nullptr), 0x13611u);
}

TEST_F(EventsTest, UpdateTimeDurationMovesForEverybodyOrOneAttendee) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren, kIlse}, {kDay + 600});
  VELAPI_xInstanceId first = Inst(id, 1);
  uint32_t start = 0, end = 0, duration = 0;

  // One attendee only: the other keeps the occurrence's time.
  ASSERT_EQ(EvInstUpdateTimeDuration(s, &first, &kIlse, kDay + 660, 20), 0u);
  ASSERT_EQ(EvInstAttTimesGet(s, &first, &kIlse, &start, &end, &duration), 0u);
  EXPECT_EQ(start, kDay + 660);
  EXPECT_EQ(duration, 20u);
  ASSERT_EQ(EvInstAttTimesGet(s, &first, &kMaren, &start, &end, &duration), 0u);
  EXPECT_EQ(start, kDay + 600);
  EXPECT_EQ(duration, 30u);

  // A null item id moves the occurrence itself.
  const VELAPI_xItemId none = {0, 0};
  ASSERT_EQ(EvInstUpdateTimeDuration(s, &first, &none, kDay + 720, 45), 0u);
  VELAPI_EventInstance instance;
  VELAPI_xEvInstAttId att;
  memset(&att, 0, sizeof att);
  att.xInstanceId = first;
  att.xItemId = kMaren;
  // An attendance id is enough to fetch the instance record it belongs to; the attendance itself
  // is not asked for.
  ASSERT_EQ(EvInstAttGetById(s, &att, nullptr, &instance, nullptr), 0u);
  EXPECT_EQ(instance.start, kDay + 720);
  EXPECT_EQ(instance.duration, 45u);

  // Somebody who does not attend.
  EXPECT_EQ(EvInstUpdateTimeDuration(s, &first, &kTobin, kDay + 800, 10), 0x1321Cu);
}

TEST_F(EventsTest, WritesInstancesAttendancesAndComposedCalls) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600});
  VELAPI_Event e;
  ASSERT_EQ(EventGetById(s, &id, &e, nullptr, nullptr), 0u);
  strcpy(e.title, "Renamed");
  e.priority = 4;
  EXPECT_EQ(EventWrite(s, 0, &e), 0u);
  EXPECT_EQ(EventWrite(s, 0, nullptr), 0x1361Du);
  VELAPI_xInstanceId first = Inst(id, 1);
  EXPECT_EQ(EvInstSimpleTimeChg(s, 0, &first, kDay + 700, 45), 0u);
  EXPECT_EQ(EvInstAttAdd(s, 0, &first, &kIlse), 0u);
  // Adding the same attendee twice is an error, not a silent success.
  EXPECT_EQ(EvInstAttAdd(s, 0, &first, &kIlse), 0x1323Fu);
  uint8_t flags = 8;
  uint32_t lead = 15;
  EXPECT_EQ(EvInstAttReminderForItemSet(s, &first, &kIlse, &flags, &lead), 0u);
  uint8_t got_flags = 0;
  uint32_t got_lead = 0, start = 0, end = 0, duration = 0;
  EXPECT_EQ(EvInstAttReminderForItemGet(s, &first, &kIlse, &got_flags, &got_lead), 0u);
  EXPECT_EQ(got_flags, 8u);
  EXPECT_EQ(got_lead, 15u);
  EXPECT_EQ(EvInstAttTimesGet(s, &first, &kIlse, &start, &end, &duration), 0u);
  EXPECT_EQ(start, kDay + 700);
  // The end is not stored by the test but follows from the changed instance: 700 + 45 = 745. Ilse
  // was added after the change and so starts out with the new time.
  EXPECT_EQ(end, kDay + 745);
  // The members given are replaced, the others kept.
  uint8_t attending = 1, confirmed = 1;
  uint32_t flags9 = 0;
  // A null argument means that the member keeps its value. Here attending, confirmed and flags9
  // are given, while the accepted mark and the reminder are left alone.
  EXPECT_EQ(EventAttendInfosSet(s, &first, &kIlse, nullptr, nullptr, nullptr, &attending, nullptr,
                                &confirmed, &flags9, nullptr, nullptr, nullptr, nullptr, nullptr),
            0u);
  uint8_t got_attending = 0, got_confirmed = 0, got_accepted = 0;
  // Starts at 7 so that the 0 expected below must have been written by the call.
  uint32_t got_flags9 = 7;
  EXPECT_EQ(EventAttendInfosGet(s, &first, &kIlse, nullptr, nullptr, nullptr, &got_attending,
                                &got_accepted, &got_confirmed, &got_flags9, nullptr, nullptr,
                                nullptr, &got_flags, &got_lead),
            0u);
  // A sum of 3 needs all three marks to be set. The accepted one was not passed to
  // EventAttendInfosSet, so it shows that the old value survived, as the lead of 15 does for the
  // reminder.
  EXPECT_EQ(got_attending + got_confirmed + got_accepted, 3u);
  EXPECT_EQ(got_flags9, 0u);
  EXPECT_EQ(got_lead, 15u);
  EXPECT_EQ(EventAttendTimesSet(s, &first, &kIlse, kDay + 710, 20), 0u);
  EXPECT_EQ(EventAttendTimesGet(s, &first, &kIlse, &start, &duration), 0u);
  EXPECT_EQ(start + duration, kDay + 730);
  // For an item that does not attend, the call fails and also clears its three outputs, which
  // still held values from the reads above.
  EXPECT_EQ(EvInstAttTimesGet(s, &first, &kTobin, &start, &end, &duration), 0x1321Cu);
  EXPECT_EQ(start + end + duration, 0u);
  char title[EVENT_TITLE_SIZE];
  char name[64];
  uint16_t priority = 0;
  EXPECT_EQ(EvInstInfosGet(s, &first, title, &start, &duration, name, sizeof name, nullptr,
                           &priority),
            0u);
  EXPECT_STREQ(title, "Renamed");
  EXPECT_EQ(priority, 4u);
  // Comparing the position with 0 tests that the name begins with this text, whatever follows it.
  EXPECT_EQ(std::string(name).find("Lindqvist"), 0u);
  // A copy, an added instance, and the personal tests.
  VELAPI_xInstanceId copy;
  // Mode 0 makes a new event for the copy, so its event number must differ from the source's. The
  // duration checked next is the instance's 45, not the 20 that Ilse was given for herself.
  EXPECT_EQ(EvInstCreateCopy(s, 0, &copy, &first, kDay + 5000), 0u);
  EXPECT_NE(copy.xEventId.number, id.number);
  VELAPI_EventInstance in;
  ASSERT_EQ(EvInstGetById(s, &copy, nullptr, &in, nullptr), 0u);
  EXPECT_EQ(in.duration, 45u);
  VELAPI_xInstanceId added;
  // The record read from the copy is reused as a template with a new start. The target event is
  // passed separately as id, so the instance is added to the original event as number 2.
  in.start = kDay + 9000;
  EXPECT_EQ(EvInstAdd(s, 0, id, in, nullptr, &added), 0u);
  EXPECT_EQ(added.instance, 2u);
  // Starts at 9, a value that the call does not return, so a result of 0 shows that the output was
  // really written.
  uint8_t personal = 9;
  EXPECT_EQ(EvInstIsPersonal(s, &added, &kMaren, &personal), 0u);
  EXPECT_EQ(personal, 0u);  // no attendee at all
  EXPECT_EQ(EventIsPersonal(s, &copy.xEventId, &kMaren, &personal), 0u);
  EXPECT_EQ(personal, 0u);  // Ilse attends the copy too
}

// The copy mode decides where an instance copy goes: mode 1 adds it to the
// source's own event (for those who may change it), mode 0 or bit 31 makes
// a new event of it; the ordinary and the remote request alike.
struct CopyCase {
  // Passed unchanged to the copy call under test, either EvInstCreateCopy or RNC_EvInstCreateCopy.
  uint32_t mode;
  uint32_t rc;
  // True when the copy must land in the source's event; it has no meaning for a case with a
  // nonzero rc.
  bool ownEvent;
};
const CopyCase kCopyCases[] = {
    {1, 0, true},
    {0, 0, false},
    {0x80000000u, 0, false},
    {0x80000001u, 0, false},  // bit 31 rules
    {2, 0x13204, false},
};

// The instances of an event, number to start, and the attendees of one.
std::map<uint16_t, uint32_t> Starts(BA_PTR s, VELAPI_xEvendId id) {
  std::map<uint16_t, uint32_t> out;
  VELAPI_Event e;
  BK_LIST instances = nullptr;
  // A failed read gives an empty map, which a test sees as a difference from the instances it
  // expects.
  if (EventGetById(s, &id, &e, &instances, nullptr) != 0) return out;
  VELAPI_EventInstance i;
  // The walk ends at the first nonzero code, so the end of the list and an error both stop it. The
  // null argument skips the separate key output, since the record contains its id.
  for (uint32_t r = BK_ListGetFirst(instances, nullptr, &i); r == 0;
       r = BK_ListGetNext(instances, nullptr, &i))
    out[i.xInstanceId.instance] = i.start;
  BK_ListDestroy(&instances);
  return out;
}
std::set<std::pair<int, int>> Attendees(BA_PTR s, VELAPI_xInstanceId id) {
  // A set of number and node pairs, so two instances compare equal whatever order their attendance
  // lists come in.
  std::set<std::pair<int, int>> out;
  BK_LIST atts = nullptr;
  if (EvInstGetById(s, &id, nullptr, nullptr, &atts) != 0) return out;
  VELAPI_EventAttendance a;
  for (uint32_t r = BK_ListGetFirst(atts, nullptr, &a); r == 0;
       r = BK_ListGetNext(atts, nullptr, &a))
    out.insert({a.xEvInstAttId.xItemId.number, a.xEvInstAttId.xItemId.node});
  BK_ListDestroy(&atts);
  return out;
}

// Runs every copy case through the function passed in, so the ordinary and the remote call are
// held to the same rules. The source event must have an instance 1 and a duration of 30, as events
// from Create have.
void CheckCopies(BA_PTR s, VELAPI_xEvendId id, const std::function<uint32_t(uint32_t, uint32_t,
                                                                            VELAPI_xInstanceId*)>& copy) {
  uint32_t start = kDay + 5000;
  for (const CopyCase& c : kCopyCases) {
    SCOPED_TRACE(c.mode);
    std::map<uint16_t, uint32_t> before = Starts(s, id);
    VELAPI_xInstanceId made;
    // Filled with ones beforehand, so an event number of 0 after a refused copy proves that the
    // call cleared its output.
    memset(&made, 0xFF, sizeof made);
    // Every case gets a start of its own, 5100, 5200 and so on after kDay, so a copy left by an
    // earlier case cannot be taken for the present one.
    start += 100;
    ASSERT_EQ(copy(c.mode, start, &made), c.rc);
    std::map<uint16_t, uint32_t> after = Starts(s, id);
    if (c.rc != 0) {
      // A refused copy must leave no trace: the output is cleared and the source event has the
      // same instances as before.
      EXPECT_EQ(made.xEventId.number, 0u);
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(xEventIdIsEqual(&made.xEventId, &id), c.ownEvent);
    if (c.ownEvent) {
      EXPECT_EQ(after.size(), before.size() + 1);
      // The map is sorted by instance number, so its last key is the highest. With just instance 1
      // present, the copy becomes number 2.
      EXPECT_EQ(made.instance, before.rbegin()->first + 1);
      EXPECT_EQ(after[made.instance], start);
    } else {
      // A copy into a new event leaves the source as it was, and the new event holds that one
      // instance, numbered 1.
      EXPECT_EQ(after, before);
      EXPECT_EQ(made.instance, 1u);
      EXPECT_EQ(Starts(s, made.xEventId), (std::map<uint16_t, uint32_t>{{1, start}}));
    }
    // The copy takes the source's attendees and duration.
    EXPECT_EQ(Attendees(s, made), Attendees(s, Inst(id, 1)));
    VELAPI_EventInstance in;
    ASSERT_EQ(EvInstGetById(s, &made, nullptr, &in, nullptr), 0u);
    EXPECT_EQ(in.duration, 30u);
  }
}

TEST_F(EventsTest, AnInstanceCopyGoesWhereItsModeSays) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren, kTobin}, {kDay + 600});
  VELAPI_xInstanceId first = Inst(id, 1);
  // The lambda fixes the session and the source instance, leaving CheckCopies to vary the mode and
  // the start.
  CheckCopies(s, id, [&](uint32_t mode, uint32_t start, VELAPI_xInstanceId* made) {
    return EvInstCreateCopy(s, mode, made, &first, start);
  });
  // An invitee may copy the date into an entry of his own, not into
  // Maren's.
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  VELAPI_xInstanceId made;
  // Mode 1 would change Maren's event, which an invitation does not allow. Bit 31 asks for a new
  // event, and that one belongs to the person who copies.
  EXPECT_EQ(EvInstCreateCopy(tobin, 1, &made, &first, kDay + 9000), 0x13209u);
  EXPECT_EQ(EvInstCreateCopy(tobin, 0x80000000u, &made, &first, kDay + 9000), 0u);
  VELAPI_Event copied;
  ASSERT_EQ(EventGetById(tobin, &made.xEventId, &copied, nullptr, nullptr), 0u);
  EXPECT_TRUE(xItemIdIsEqual(&copied.owner, &kTobin));
}

TEST_F(EventsTest, RightsOfOwnerPublicEntriesAndInvitations) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  VELAPI_xEvendId open = Create(maren, kMaren, {kMaren}, {kDay + 600}, 3);
  VELAPI_xEvendId normal = Create(maren, kMaren, {kMaren}, {kDay + 900}, 0);
  VELAPI_xEvendId invited = Create(maren, kMaren, {kMaren, kTobin}, {kDay + 1200}, 2);
  // The levels used above are 3 for a public entry, 0 for a normal one and 2 for a personal one.
  // The table shows that view can be granted without modify, either by a public level or by an
  // invitation.
  struct Case {
    const char* what;
    BA_PTR session;
    VELAPI_xItemId item;
    VELAPI_xEvendId event;
    uint8_t view, modify;
  } cases[] = {
      {"owner", maren, kMaren, normal, 1, 1},
      {"public entry", tobin, kTobin, open, 1, 0},
      {"normal entry, not invited", tobin, kTobin, normal, 0, 0},
      {"personal entry, invited", tobin, kTobin, invited, 1, 0},
  };
  for (const Case& c : cases) {
    VELAPI_xInstanceId id = Inst(c.event, 1);
    // Preset to 9 so that a denied right, which is 0, must have been written by the call.
    uint8_t view = 9, modify = 9;
    EXPECT_EQ(EventRightsGet(c.session, &c.item, &id, &view, &modify), 0u) << c.what;
    EXPECT_EQ(view, c.view) << c.what;
    EXPECT_EQ(modify, c.modify) << c.what;
  }
  // A public entry is granted without asking whether the item is invited.
  size_t asked = Requests(276).size();
  VELAPI_xInstanceId id = Inst(open, 1);
  uint8_t view = 0, modify = 0;
  EXPECT_EQ(EventRightsGet(tobin, &kTobin, &id, &view, &modify), 0u);
  EXPECT_EQ(Requests(276).size(), asked);
  // An invitation test that fails grants nothing: a session without a
  // connection cannot read the attendance.
  BASE_ACCESS idle;
  memset(&idle, 0, sizeof idle);
  // Starts at 1, the granting value. ItemIdxIsInvited has to reset it even when it fails, or a
  // caller that ignores the return code would take the item for invited.
  uint8_t flag = 1;
  EXPECT_NE(ItemIdxIsInvited(&idle, &kTobin, &id, &flag), 0u);
  EXPECT_EQ(flag, 0u);
  flag = 1;
  VELAPI_xInstanceId missing = Inst(normal, 1);
  // Not being invited is an ordinary answer: the call returns 0 and reports it through the flag.
  EXPECT_EQ(ItemIdxIsInvited(tobin, &kIlse, &missing, &flag), 0u);
  EXPECT_EQ(flag, 0u);
}

TEST_F(EventsTest, CommentsTravelWithTheirZeroAndTooSmallBuffersLeaveTheSessionUsable) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600});
  VELAPI_xInstanceId in = Inst(id, 1);
  struct Case {
    const char* text;
    // The length as sent, with the closing zero counted: ten digits make 11 and an empty text
    // makes 1. A null text sends length 0 and removes the comment, so it has to be the last case
    // for the check after the loop.
    uint32_t length;
  } cases[] = {{"0123456789", 11}, {"", 1}, {nullptr, 0}};
  for (const Case& c : cases) {
    uint32_t sid = 0;
    EXPECT_EQ(EvInstCommentReplace(s, 0, &in, c.text, &sid), 0u);
    std::string sent = Requests(281).back();
    // The length follows the 4-byte mode and the 8-byte instance id, so it is at offset 12 and the
    // text begins at 16.
    EXPECT_EQ(BigEndian32(sent, 12), c.length);
    EXPECT_EQ(sent.size(), 16u + c.length);
    if (c.length > 0) {
      EXPECT_EQ(sent[sent.size() - 1], '\0');
    }
  }
  EXPECT_EQ(EvInstCommentSizeGet(s, 0, &in, nullptr), 0x13236u);  // removed by the null text
  ASSERT_EQ(EvInstCommentReplace(s, 0, &in, "0123456789", nullptr), 0u);
  uint32_t size = 0;
  EXPECT_EQ(EvInstCommentSizeGet(s, 0, &in, &size), 0u);
  EXPECT_EQ(size, 11u);
  // One byte less than the 11 needed. The call fails with 0x13628, and the next call on the same
  // session must work, which it could not if unread bytes of the comment were left on the
  // connection.
  char small[10];
  uint32_t length = 0;
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, small, sizeof small, &length), 0x13628u);
  char fits[11];
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, fits, sizeof fits, &length), 0u);
  EXPECT_STREQ(fits, "0123456789");
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(EvInstCommentRemove(s, 0, &in), 0u);
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, fits, sizeof fits, &length), 0x13236u);

  // The event's comment directive and event directive read through the
  // event requests.
  ASSERT_EQ(EvInstCommentReplace(s, 0, &in, "Bring slides", nullptr), 0u);
  VELAPI_EventInstance record;
  ASSERT_EQ(EvInstGetById(s, &in, nullptr, &record, nullptr), 0u);
  char out[128];
  FmtSetEventReaders(nullptr);
  EXPECT_EQ(FmtInstance(s, out, sizeof out, "%co / %EV{%ti}", &record), 0u);
  // The first directive prints the instance's comment and the second fetches the event to print
  // its title.
  EXPECT_STREQ(out, "Bring slides / Planning");
}

TEST_F(EventsTest, TextsWithoutTheirZeroAreTerminatedInTheBuffer) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600});
  // Closes the stored pointer itself, not the local copy in s. The session has to end before the
  // server stops, and the server has to be down while its data file is edited.
  ASSERT_EQ(SessionDisconnect(&sessions_[0]), 0u);
  ASSERT_EQ(server_->Stop(), 0);
  // The stored comment of the new instance: "abcd" without a zero.
  std::string data = ReadWholeFile(server_->DataFile());
  // Finds the line of instance 1 of this event. The comment is added at the end of that line, just
  // before its newline, as the hex bytes 61 62 63 64 with no 00 after them.
  std::string key = "instance\tevent=" + std::to_string(id.number) + ":1\tnumber=1";
  size_t at = data.find(key);
  ASSERT_NE(at, std::string::npos);
  data.insert(data.find('\n', at), "\tcomment=61626364");
  std::ofstream(server_->DataFile(), std::ios::trunc) << data;
  ASSERT_TRUE(server_->Start());
  s = SignOn(kMaren, kMarenPassword);
  VELAPI_xInstanceId in = Inst(id, 1);
  char buffer[8];
  // Filled with 'z' so that a missing terminator would show up as "abcdz" in the comparison.
  memset(buffer, 'z', sizeof buffer);
  uint32_t length = 0;
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, buffer, sizeof buffer, &length), 0u);
  EXPECT_STREQ(buffer, "abcd");
  // Four stored bytes fit exactly into four bytes of buffer, so the call succeeds, but there is no
  // room left for a terminator.
  char exact[4];
  EXPECT_EQ(EvInstCommentGet(s, 0, &in, exact, sizeof exact, &length), 0u);
  EXPECT_STREQ(exact, "abc");  // the last byte gives way to the zero
}

TEST_F(EventsTest, AttachmentsTravelThroughTheIoAreaWithProgress) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600});
  VELAPI_xInstanceId in = Inst(id, 1);
  VELAPI_Attachment d;
  AttachmentSetNull(&d);
  strcpy(d.name, "notes.txt");
  typedef std::vector<std::pair<uint32_t, uint32_t>> Calls;
  struct Case {
    uint32_t size;
    // Expected progress in the two directions. Phase 1 opens, phase 3 follows every piece with the
    // total so far, and phase 2 closes, with the full size after an upload but 0 after a download.
    // An empty file has no phase 3 call.
    Calls up, down;
  } cases[] = {
      {0, {{1, 0}, {2, 0}}, {{1, 0}, {2, 0}}},
      {kArea, {{1, 0}, {3, kArea}, {2, kArea}}, {{1, 0}, {3, kArea}, {2, 0}}},
      {kArea * 5 / 2,
       {{1, 0}, {3, kArea}, {3, 2 * kArea}, {3, kArea * 5 / 2}, {2, kArea * 5 / 2}},
       {{1, 0}, {3, kArea}, {3, 2 * kArea}, {3, kArea * 5 / 2}, {2, 0}}},
  };
  for (const Case& c : cases) {
    std::string up = files_.path + "/up" + std::to_string(c.size);
    std::string down = files_.path + "/down" + std::to_string(c.size);
    WriteFile(up, c.size);
    g_calls.clear();
    // The same instance is used for all sizes, so from the second case on the call replaces an
    // existing attachment.
    uint32_t sid = 0;
    ASSERT_EQ(EvInstAttachReplace(s, 0, &in, &d, up.c_str(), &sid, Record), 0u) << c.size;
    EXPECT_EQ(g_calls, c.up) << c.size;
    // The request carries the mode, the instance id, a descriptor of 275 bytes and the file
    // length, 291 bytes in front of the content.
    EXPECT_EQ(Requests(284).back().size(), 4u + 8 + 275 + 4 + c.size);
    // Preset to 99 so that the size 0 of the first case is a real answer.
    uint32_t size = 99;
    EXPECT_EQ(EvInstAttachSizeGet(s, 0, &in, &size), 0u);
    EXPECT_EQ(size, c.size);
    g_calls.clear();
    VELAPI_Attachment got;
    EXPECT_EQ(EvInstAttachGet(s, 0, &in, &got, &size, down.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                              nullptr, Record),
              0u);
    EXPECT_EQ(g_calls, c.down) << c.size;
    EXPECT_STREQ(got.name, "notes.txt");
    EXPECT_EQ(ReadWholeFile(down), ReadWholeFile(up));
  }
  // A file that cannot take the bytes: the rest of the stream is dropped
  // and the session takes the next request.
  if (access("/dev/full", W_OK) == 0) {
    int error = 0;
    EXPECT_EQ(EvInstAttachGet(s, 0, &in, nullptr, nullptr, "/dev/full", O_WRONLY, &error, nullptr),
              0x13626u);
    EXPECT_EQ(error, ENOSPC);
    uint32_t size = 0;
    EXPECT_EQ(EvInstAttachSizeGet(s, 0, &in, &size), 0u);
    // The attachment is still the one of the last case, 2500 bytes; a failed download changes
    // nothing on the server.
    EXPECT_EQ(size, kArea * 5 / 2);
  }
  // Without a local file nothing is sent.
  size_t asked = Requests(283).size();
  EXPECT_EQ(EvInstAttachGet(s, 0, &in, nullptr, nullptr, nullptr, 0, nullptr, nullptr), 0u);
  EXPECT_EQ(Requests(283).size(), asked);
  EXPECT_EQ(EvInstAttachRemove(s, 0, &in), 0u);
  EXPECT_EQ(EvInstAttachSizeGet(s, 0, &in, nullptr), 0x13236u);
  // The two failures treat the output differently: a missing file leaves the 5 in place, while a
  // file that is too large sets it to 0.
  uint32_t size = 5;
  std::string missing = files_.path + "/missing";
  EXPECT_EQ(FileSizeGet(missing.c_str(), &size), 0x13801u);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(EvInstAttachReplace(s, 0, &in, &d, missing.c_str(), nullptr, nullptr), 0x13610u);
  // A file beyond what the u32 length carries is refused, not cut.
  std::string huge = files_.path + "/huge";
  int fd = open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // Four gigabytes and 16 bytes. Cut to 32 bits, the length would be 16 and look quite normal.
  // ftruncate sets the size without writing the content, so the test takes hardly any disk space.
  ASSERT_EQ(ftruncate(fd, 0x100000010ll), 0);  // sparse
  close(fd);
  size = 5;
  EXPECT_EQ(FileSizeGet(huge.c_str(), &size), 0x13803u);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(EvInstAttachReplace(s, 0, &in, &d, huge.c_str(), nullptr, nullptr), 0x13803u);
  // There is no attachment any more, so this code is the expected answer, and getting it shows
  // that the connection is still in step.
  EXPECT_EQ(EvInstAttachSizeGet(s, 0, &in, nullptr), 0x13236u) << "the session lives";
}

// A file that is not the size declared for it ends the request with an
// error, and the session takes the next request.
TEST_F(EventsTest, AFileThatChangedSizeEndsTheRequestCleanly) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600});
  VELAPI_xInstanceId in = Inst(id, 1);
  std::string file = files_.path + "/f";
  // One file shorter and one longer than the 3000 bytes declared. The request is put together by
  // hand because EvInstAttachReplace would declare the size it finds.
  for (uint32_t actual : {2500u, 3500u}) {
    WriteFile(file, actual);
    uint32_t declared = 3000, mode = 0, size = 0;
    VELAPI_Attachment d;
    AttachmentSetNull(&d);
    // Computes the size of the fixed part. The data codes must be the same and in the same order
    // as in PutTrDataFVarg below, or the size in the header would not fit what is sent; the file
    // bytes are added in the header.
    ASSERT_EQ(GetTrSizeOfDataFVarg(s->trh, &size, S_MODE, 1u, 284u, 1u, 287u, 1u, 130u, 1u, 0u),
              0u);
    TR_HEADER header = {284, 0, size + declared};
    ASSERT_EQ(PutTrRequest(s->trh, &header), 0u);
    ASSERT_EQ(PutTrDataFVarg(s->trh, S_MODE, &mode, 284u, &in, 287u, &d, 130u, &declared, 0u), 0u);
    EXPECT_EQ(KDR_TransmitFile(s, file.c_str(), declared, nullptr), 0x1361Au) << actual;
    // Serves two checks at once: nothing of the broken upload was stored, and the session can
    // still exchange requests.
    EXPECT_EQ(EvInstAttachSizeGet(s, 0, &in, nullptr), 0x13236u) << actual;
  }
}

TEST_F(EventsTest, SecurityRecordsAndTheListChecksOfTheirEnumeration) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  // The key names the grantor, then the grantee, then the kind of access. SecurityGet and
  // SecurityDeleteByKey take the same three values as separate arguments.
  r.key = {kMaren, kIlse, SECURITY_ACCESS_ENTRIES};
  r.rights[0] = 0xE4;
  EXPECT_EQ(SecurityCreate(s, 0, &r), 0u);
  VELAPI_ItemSecurity got;
  EXPECT_EQ(SecurityGet(s, 0, &kMaren, &kIlse, 1, &got), 0u);
  EXPECT_EQ(got.rights[0], 0xE4u);
  // With a null output the call just tells whether the record exists.
  EXPECT_EQ(SecurityGet(s, 0, &kMaren, &kIlse, 1, nullptr), 0u);
  // Changed after the create, so the 7 found in the enumeration below must come from
  // SecurityUpdate.
  r.rights[3] = 7;
  EXPECT_EQ(SecurityUpdate(s, 0, &r), 0u);
  EXPECT_EQ(SecurityGet(s, 0, &kMaren, &kRoom, 1, &got), 0x1324Bu);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(SecuritySelect(s, 0, 0, 0, &kMaren, &set, &count), 0u);
  EXPECT_EQ(count, 2u);  // the sample's record for Tobin and Ilse's
  BK_LIST wrong_id = nullptr, short_data = nullptr;
  // Each of the two lists has one wrong size: the first has keys of 8 bytes instead of 12, the
  // second has 24 bytes of data instead of 28. Both have to be refused before request 319 is sent.
  BK_ListCreate(&wrong_id, 8, 28, 8, nullptr, nullptr);
  BK_ListCreate(&short_data, 12, 24, 8, nullptr, nullptr);
  size_t asked = Requests(319).size();
  uint32_t done = 0;
  EXPECT_EQ(SecurityEnum(s, 1, 0, set, 10, &wrong_id, &done), 0x13606u);
  EXPECT_EQ(SecurityEnum(s, 1, 0, set, 10, &short_data, &done), 0x13658u);
  EXPECT_EQ(Requests(319).size(), asked);
  BK_ListDestroy(&wrong_id);
  BK_ListDestroy(&short_data);
  // A null handle makes SecurityEnum create the list itself; the caller destroys it.
  BK_LIST list = nullptr;
  ASSERT_EQ(SecurityEnum(s, 1, 0, set, 10, &list, &done), 0u);
  EXPECT_EQ(Count(list), 2u);
  EXPECT_EQ(done, 1u);
  VELAPI_ItemSecurity listed;
  ASSERT_EQ(BK_ListGet(list, &r.key, &listed), 0u);
  EXPECT_EQ(listed.rights[3], 7u);
  BK_ListDestroy(&list);
  // A failing enumeration into a null handle leaves it null and done set.
  done = 0;
  // A set number that was never handed out, to make the request fail.
  EXPECT_EQ(SecurityEnum(s, 1, 0, set + 100, 10, &list, &done), 0x13210u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(done, 1u);
  // The set made by SecuritySelect stays on the server until it is deleted here.
  EXPECT_EQ(SetDeleteById(s, 0, set), 0u);
  EXPECT_EQ(SecurityDeleteByKey(s, 0, &kMaren, &kIlse, 1), 0u);
  EXPECT_EQ(SecurityGet(s, 0, &kMaren, &kIlse, 1, &got), 0x1324Bu);

  // With the rights word 0xE4 a grantee sees nothing of the normal and personal
  // entries, the time of the confidential ones, all of the secret ones.
  r.rights[3] = 0;
  ASSERT_EQ(SecurityCreate(s, 0, &r), 0u);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  // Only the grantee is changed, so Tobin gets the same rights word as Ilse. This is an update
  // because a record for him exists already.
  r.key.grantee = kTobin;
  ASSERT_EQ(SecurityUpdate(s, 0, &r), 0u);  // the sample's record for Tobin
  // An entry can be refused, shown with an empty title, or shown in full. Level 3 is public and
  // readable whatever the rights word says.
  struct Sight {
    uint32_t level;
    uint32_t rc;
    const char* title;
  } sights[] = {{0, 0x13209, ""}, {1, 0, ""}, {2, 0x13209, ""}, {3, 0, "Planning"}, {4, 0, "Planning"}};
  for (const Sight& c : sights) {
    VELAPI_xEvendId id = Create(s, kMaren, {kMaren}, {kDay + 600}, c.level);
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    EXPECT_EQ(EventGetById(tobin, &id, &e, nullptr, nullptr), c.rc) << c.level;
    if (c.rc == 0) {
      EXPECT_STREQ(e.title, c.title) << c.level;
    }
  }
}

TEST_F(EventsTest, DesignatesWorkForTheirGrantorUntilTheyEnd) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  EXPECT_EQ(WorkAsDesignate(tobin, 0, &kMaren), 0x13209u);  // not named yet
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  r.key = {kMaren, kTobin, SECURITY_ACCESS_DESIGNATE};
  ASSERT_EQ(SecurityCreate(maren, 0, &r), 0u);
  ASSERT_EQ(WorkAsDesignate(tobin, 0, &kMaren), 0u);
  VELAPI_xItemId none = {0, 0};
  // An event created with a null owner goes to whoever the session works for: Maren here, and
  // Tobin himself after WorkAsSelf.
  VELAPI_xEvendId made = Create(tobin, none, {kMaren}, {kDay + 600}, 2);
  VELAPI_Event e;
  ASSERT_EQ(EventGetById(maren, &made, &e, nullptr, nullptr), 0u);
  EXPECT_EQ(e.owner.number, kMaren.number);   // in the grantor's agenda
  EXPECT_EQ(e.creator.number, kTobin.number);  // made by the designate
  // The designate record was made with its rights at 0, which open the level 2 entry above but not
  // one of level 4.
  VELAPI_xEvendId secret = Create(maren, kMaren, {kMaren}, {kDay + 900}, 4);
  EXPECT_EQ(EventGetById(tobin, &secret, &e, nullptr, nullptr), 0x13209u);
  ASSERT_EQ(WorkAsSelf(tobin), 0u);
  VELAPI_xEvendId own = Create(tobin, none, {kTobin}, {kDay + 1200});
  ASSERT_EQ(EventGetById(tobin, &own, &e, nullptr, nullptr), 0u);
  EXPECT_EQ(e.owner.number, kTobin.number);
  // Without the designate record the grantor's personal entries are closed.
  ASSERT_EQ(SecurityDeleteByKey(maren, 0, &kMaren, &kTobin, 2), 0u);
  EXPECT_EQ(EventGetById(tobin, &made, &e, nullptr, nullptr), 0x13209u);
  EXPECT_EQ(WorkAsDesignate(tobin, 0, &kMaren), 0x13209u);
}

// The designate record's rights word 1 decides what the designate sees and
// may change of each kind of the grantor's entries.
TEST_F(EventsTest, DesignateRightsWordPerEntryLevel) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  r.key = {kMaren, kTobin, SECURITY_ACCESS_DESIGNATE};
  ASSERT_EQ(SecurityCreate(maren, 0, &r), 0u);
  // Called once before the loop. The record is then updated for every case while Tobin is already
  // working for Maren, so a new rights word has to take effect without a new call.
  ASSERT_EQ(WorkAsDesignate(tobin, 0, &kMaren), 0u);
  struct Case {
    uint32_t word, level;
    uint32_t read;       // EventGetById
    const char* title;   // "" when only the time is shown
    uint32_t write;      // EventWrite
  } cases[] = {
      {0, 0, 0, "Planning", 0},         {0, 3, 0, "Planning", 0},
      {0, 4, 0x13209, "", 0x13209},     {0x20, 0, 0, "", 0},
      {0x48, 2, 0x13209, "", 0},        {0x100, 0, 0, "Planning", 0x13209},
      {0x80, 1, 0, "", 0},              {0x800, 3, 0, "Planning", 0x13209},
  };
  for (const Case& c : cases) {
    r.rights[0] = c.word;
    ASSERT_EQ(SecurityUpdate(maren, 0, &r), 0u);
    VELAPI_xEvendId id = Create(maren, kMaren, {kMaren}, {kDay + 600}, c.level);
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    EXPECT_EQ(EventGetById(tobin, &id, &e, nullptr, nullptr), c.read) << c.word << "/" << c.level;
    if (c.read == 0) {
      EXPECT_STREQ(e.title, c.title) << c.word << "/" << c.level;
    }
    // Maren reads the record to be written, since Tobin's own read may have been refused or have
    // come back without the title.
    ASSERT_EQ(EventGetById(maren, &id, &e, nullptr, nullptr), 0u);
    EXPECT_EQ(EventWrite(tobin, 0, &e), c.write) << c.word << "/" << c.level;
  }
}

// Tobin holds no right on Maren's personal entries, her rights records or
// her agenda as a designate: every request of these families is refused.
TEST_F(EventsTest, AUserWithoutRightsIsRefusedEverywhere) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR t = SignOn(kTobin, "tobin-sample");
  std::string file = files_.path + "/f";
  WriteFile(file, 10);
  // A personal entry that Tobin does not attend, with both a comment and an attachment, so the
  // calls on these have something to be refused.
  VELAPI_xEvendId id = Create(maren, kMaren, {kMaren, kIlse}, {kDay + 600}, 2, "Private", file.c_str());
  VELAPI_xInstanceId in = Inst(id, 1);
  VELAPI_xEvInstAttId att = {in, kMaren};
  VELAPI_Event e;
  VELAPI_EventInstance inst;
  VELAPI_EventAttendance a;
  memset(&e, 0, sizeof e);
  // Maren reads genuine records first. The write calls below then send valid data, and 0x13209 can
  // be put down to the missing rights.
  ASSERT_EQ(EventGetById(maren, &id, &e, nullptr, nullptr), 0u);
  ASSERT_EQ(EvInstGetById(maren, &in, nullptr, &inst, nullptr), 0u);
  ASSERT_EQ(EvInstAttGetById(maren, &att, nullptr, nullptr, &a), 0u);
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  r.key = {kMaren, kTobin, SECURITY_ACCESS_ENTRIES};
  VELAPI_xGroupId planning = {2, 1};
  std::string out = files_.path + "/out";
  char buffer[64];
  uint32_t n = 0;
  uint16_t n16 = 0;
  uint8_t flag = 0;
  VELAPI_xInstanceId new_id;
  BK_LIST list = nullptr;
  // The calls are wrapped in functions so that they run in the loop, one after another, with their
  // name printed on failure. They share the variables above by reference.
  struct Case {
    const char* what;
    std::function<uint32_t()> call;
  } cases[] = {
      {"EventGetById", [&] { return EventGetById(t, &id, &e, nullptr, nullptr); }},
      {"EvInstGetById", [&] { return EvInstGetById(t, &in, nullptr, &inst, nullptr); }},
      {"EvInstAttGetById", [&] { return EvInstAttGetById(t, &att, nullptr, nullptr, &a); }},
      {"EventWrite", [&] { return EventWrite(t, 0, &e); }},
      {"EventDeleteById", [&] { return EventDeleteById(t, 0, &id, 0, nullptr); }},
      {"EvInstWrite", [&] { return EvInstWrite(t, 0, &inst); }},
      {"EvInstAttWrite", [&] { return EvInstAttWrite(t, 0, &a); }},
      {"EvInstAttAdd", [&] { return EvInstAttAdd(t, 0, &in, &kTobin); }},
      {"EvInstSimpleTimeChg", [&] { return EvInstSimpleTimeChg(t, 0, &in, kDay, 10); }},
      {"EventNumInstGet", [&] { return EventNumInstGet(t, 0, &id, 0, &n16); }},
      {"EvInstCreateCopy", [&] { return EvInstCreateCopy(t, 0, &new_id, &in, kDay); }},
      {"EvInstAdd", [&] { return EvInstAdd(t, 0, id, inst, nullptr, &new_id); }},
      {"EventIsPersonal", [&] { return EventIsPersonal(t, &id, &kMaren, &flag); }},
      {"EvInstIsPersonal", [&] { return EvInstIsPersonal(t, &in, &kMaren, &flag); }},
      {"EventResidueDeleteById", [&] { return EventResidueDeleteById(t, 0, &id); }},
      {"EvInstCommentGet", [&] { return EvInstCommentGet(t, 0, &in, buffer, sizeof buffer, &n); }},
      {"EvInstCommentSizeGet", [&] { return EvInstCommentSizeGet(t, 0, &in, &n); }},
      {"EvInstCommentReplace", [&] { return EvInstCommentReplace(t, 0, &in, "x", nullptr); }},
      {"EvInstCommentRemove", [&] { return EvInstCommentRemove(t, 0, &in); }},
      {"EvInstAttachGet", [&] {
         return EvInstAttachGet(t, 0, &in, nullptr, &n, out.c_str(), O_WRONLY | O_CREAT, nullptr,
                                nullptr);
       }},
      {"EvInstAttachSizeGet", [&] { return EvInstAttachSizeGet(t, 0, &in, &n); }},
      {"EvInstAttachReplace", [&] {
         return EvInstAttachReplace(t, 0, &in, &e.attachment, file.c_str(), nullptr, nullptr);
       }},
      {"EvInstAttachRemove", [&] { return EvInstAttachRemove(t, 0, &in); }},
      {"SecurityCreate", [&] { return SecurityCreate(t, 0, &r); }},
      {"SecurityGet", [&] { return SecurityGet(t, 0, &kMaren, &kIlse, 1, nullptr); }},
      {"SecurityUpdate", [&] { return SecurityUpdate(t, 0, &r); }},
      {"SecurityDeleteByKey", [&] { return SecurityDeleteByKey(t, 0, &kMaren, &kTobin, 1); }},
      {"SecurityDeleted", [&] { return SecurityDeleted(t, 0, &kMaren, &kTobin, 1); }},
      {"SecuritySelect", [&] { return SecuritySelect(t, 0, 0, 0, &kMaren, &n, &n); }},
      {"SecuritySetForGroup", [&] { return SecuritySetForGroup(t, 0, &r, &planning); }},
      {"WorkAsDesignate", [&] { return WorkAsDesignate(t, 0, &kMaren); }},
      {"ItemAgendaGet", [&] { return ItemAgendaGet(t, 0, &kIlse, 0, 0); }},
      {"RNC_EventGetById", [&] { return RNC_EventGetById(t, 5, 0, &id, &e, nullptr, nullptr, nullptr); }},
      {"EventGetByXEvInstAttId", [&] {
         return EventGetByXEvInstAttId(t, 0, 5, &att, nullptr, &e, nullptr, nullptr, nullptr,
                                       nullptr, nullptr);
       }},
      {"do_EventGetByIdOnBehalf", [&] {
         return do_EventGetByIdOnBehalf(t->trh, 0, &id, &kMaren, &e, nullptr, nullptr);
       }},
      {"RNC_EvInstCommentGet", [&] {
         return RNC_EvInstCommentGet(t, 5, 0, &in, buffer, sizeof buffer, &n, nullptr);
       }},
      {"RNC_EvInstCommentSizeGet", [&] { return RNC_EvInstCommentSizeGet(t, 5, 0, &in, &n, nullptr); }},
      {"RNC_EvInstAttachSizeGet", [&] { return RNC_EvInstAttachSizeGet(t, 5, 0, &in, &n, nullptr); }},
      {"RNC_EvInstAttachGet", [&] {
         return RNC_EvInstAttachGet(t, 5, 0, &in, nullptr, &n, out.c_str(), O_WRONLY | O_CREAT,
                                    nullptr, nullptr, nullptr);
       }},
      {"RNC_EvInstCreateCopy", [&] { return RNC_EvInstCreateCopy(t, 5, 0, &new_id, &in, kDay, nullptr); }},
  };
  // EXPECT lets the loop go on after a failure, so one run names every call that was not refused.
  for (const Case& c : cases) EXPECT_EQ(c.call(), 0x13209u) << c.what;
  // The remote agenda select leaves out what the caller may not see.
  ASSERT_EQ(RNC_AttendSelectByXItemId(t, 5, 0, &kIlse, 0, 0, 0, kDay + 600, kDay + 630, nullptr, &n),
            0u);
  EXPECT_EQ(n, 0u);
  // Mode 3 ends the selection on the server and needs no outputs.
  ASSERT_EQ(RNC_AttendEnum(t, 3, 0, 0, nullptr, nullptr, nullptr, nullptr), 0u);
  (void)list;
  // Nothing changed.
  VELAPI_Event after;
  memset(&after, 0, sizeof after);
  ASSERT_EQ(EventGetById(maren, &id, &after, nullptr, nullptr), 0u);
  // Compares the whole record byte by byte, so both were zeroed before they were read. It also
  // requires that the refused reads into e left Maren's copy alone.
  EXPECT_EQ(memcmp(&after, &e, sizeof e), 0);
}

class RemoteTest : public EventsTest {
 protected:
  // Sets the smallest batch the server accepts to 100, which the enumeration test falls below with
  // 75 and meets with 150.
  RemoteTest() : EventsTest({"--min-batch", "100"}) {}
  // Ruben's meeting on node 2 with Maren invited, with a comment.
  VELAPI_xEvendId HarbourMeeting() {
    // Ruben signs on first, so his session is sessions_[0]; the read test relies on that to act as
    // the owner later.
    BA_PTR ruben = SignOn(kRuben, "ruben-sample");
    std::string file = files_.path + "/harbour";
    WriteFile(file, 2500);
    return Create(ruben, kRuben, {kRuben, kMaren}, {kDay + 600, kDay + 2040}, 0, "Quay 4",
                  file.c_str());
  }
};

// Shared by the two callbacks of RncAccess, which pass it on as a plain pointer. It holds the id
// to read, the results, and the access mode of every remote attempt in order.
struct Read {
  VELAPI_xEvendId id;
  VELAPI_Event event;
  BK_LIST attendances = nullptr;
  std::vector<uint32_t> modes;
};
uint32_t Ordinary(BA_PTR s, void* context) {
  Read* r = static_cast<Read*>(context);
  return EventGetById(s, &r->id, &r->event, nullptr, nullptr);
}
uint32_t Remote(BA_PTR s, uint32_t mode, void* context) {
  Read* r = static_cast<Read*>(context);
  r->modes.push_back(mode);
  // RncAccess may call this several times. The list of an earlier attempt is destroyed first, or
  // it would be lost or filled twice.
  if (r->attendances != nullptr) BK_ListDestroy(&r->attendances);
  return RNC_EventGetById(s, mode, 0, &r->id, &r->event, nullptr, &r->attendances, nullptr);
}

TEST_F(RemoteTest, OtherNodeEntriesAreReadThroughTheRemoteRequests) {
  VELAPI_xEvendId id = HarbourMeeting();
  ASSERT_EQ(id.node, 2u);
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  Read r;
  r.id = id;
  ASSERT_EQ(RncAccess(s, Ordinary, Remote, &r, 5, 0, nullptr), 0u);
  EXPECT_EQ(r.modes, std::vector<uint32_t>{5});
  EXPECT_STREQ(r.event.title, "Planning");
  // Two attendees at two times. Ordinary does not ask for attendances, so this list also shows
  // that the remote callback did the reading.
  EXPECT_EQ(Count(r.attendances), 4u);
  BK_ListDestroy(&r.attendances);
  std::vector<std::string> sent = Requests(457);
  ASSERT_EQ(sent.size(), 1u);
  // access mode, second word, event id, three want flags.
  EXPECT_EQ(BigEndian32(sent[0], 0), 5u);
  EXPECT_EQ(BigEndian32(sent[0], 4), 0u);
  EXPECT_EQ(BigEndian32(sent[0], 8), id.number);
  EXPECT_EQ(sent[0].substr(14), std::string("\1\0\1", 3));

  VELAPI_xInstanceId in = Inst(id, 2);
  VELAPI_EventInstance inst;
  EXPECT_EQ(RNC_EvInstGetById(s, 5, 0, &in, nullptr, &inst, nullptr, nullptr), 0u);
  EXPECT_EQ(inst.start, kDay + 2040);
  // The instance read uses the same request code, 464, as the attendance read.
  std::string by_att = Requests(464).back();
  EXPECT_EQ(BigEndian32(by_att, 0), 0u);  // the second word comes first
  EXPECT_EQ(BigEndian32(by_att, 4), 5u);
  uint32_t count = 0;
  EXPECT_EQ(RNC_EventNumInstGet(s, 5, 0, &id, &count, nullptr), 0u);
  EXPECT_EQ(count, 2u);
  uint8_t view = 0, modify = 9;
  EXPECT_EQ(RNC_EventRightsGet(s, 5, 0, &kMaren, &in, &view, &modify, nullptr), 0u);
  EXPECT_EQ(view, 1u);
  EXPECT_EQ(modify, 0u);
  // The rights are those of the item passed in, not of the session: Maren asks for Tobin, who is
  // not invited.
  EXPECT_EQ(RNC_EventRightsGet(s, 5, 0, &kTobin, &in, &view, &modify, nullptr), 0u);
  EXPECT_EQ(view, 0u);

  char buffer[16];
  uint32_t length = 0;
  EXPECT_EQ(RNC_EvInstCommentGet(s, 5, 0, &in, buffer, sizeof buffer, &length, nullptr), 0u);
  EXPECT_STREQ(buffer, "Quay 4");
  EXPECT_EQ(RNC_EvInstCommentGet(s, 5, 0, &in, buffer, 3, &length, nullptr), 0x13628u);
  uint32_t size = 0;
  EXPECT_EQ(RNC_EvInstCommentSizeGet(s, 5, 0, &in, &size, nullptr), 0u);
  EXPECT_EQ(size, 7u);
  // No comment: the node's answer, the length untouched, nothing read.
  VELAPI_xInstanceId first = Inst(id, 1);
  BA_PTR ruben = sessions_[0];
  // Done in Ruben's session, since the event is his. Only instance 1 loses its comment, so
  // instance 2 can still be used to test the session afterwards.
  ASSERT_EQ(EvInstCommentRemove(ruben, 0, &first), 0u);
  length = 77;
  EXPECT_EQ(RNC_EvInstCommentGet(s, 5, 0, &first, buffer, sizeof buffer, &length, nullptr),
            0x13236u);
  EXPECT_EQ(length, 77u);
  EXPECT_EQ(RNC_EvInstCommentSizeGet(s, 5, 0, &in, &size, nullptr), 0u) << "the session lives";
  std::string down = files_.path + "/down";
  g_calls.clear();
  EXPECT_EQ(RNC_EvInstAttachGet(s, 5, 0, &in, nullptr, &size, down.c_str(),
                                O_WRONLY | O_CREAT | O_TRUNC, nullptr, Record, nullptr),
            0u);
  EXPECT_EQ(size, 2500u);
  EXPECT_EQ(g_calls, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {1, 0}, {3, 1000}, {3, 2000}, {3, 2500}, {2, 0}}));
  EXPECT_EQ(ReadWholeFile(down), ReadWholeFile(files_.path + "/harbour"));
  VELAPI_xInstanceId copy;
  // The copy is made on the caller's node, so its event id has node 1 although the source is on
  // node 2.
  EXPECT_EQ(RNC_EvInstCreateCopy(s, 5, 0, &copy, &in, kDay + 4000, nullptr), 0u);
  EXPECT_EQ(copy.xEventId.node, 1u);
  std::string copied = Requests(465).back();
  EXPECT_EQ(BigEndian32(copied, 8), kDay + 4000);     // the new start first
  EXPECT_EQ(BigEndian32(copied, 12), id.number);      // then the source

  // Maren's agenda on the other node, selected and read in batches.
  uint32_t n = 0;
  ASSERT_EQ(RNC_AttendSelectByXItemId(s, 5, 0, &kMaren, 0, 0, 0, kDay, kDay + 3000, nullptr, &n), 0u);
  // A lower limit, because Maren may have other entries in that period; the two dates of the
  // meeting must be among them.
  EXPECT_GE(n, 2u);
  BK_LIST events = nullptr, attendances = nullptr;
  uint32_t done = 0;
  // Too small a batch: every list passed is gone, the size needed is kept.
  EXPECT_EQ(RNC_AttendEnum(s, 1, 0, 75, &events, nullptr, &attendances, &done), 0x1323Au);
  EXPECT_EQ(events, nullptr);
  EXPECT_EQ(attendances, nullptr);
  EXPECT_EQ(s->min_volume, 100u);
  // The refused batch of 75 did not use up the selection: with 150 the first batch is asked for
  // again and brings all n records.
  ASSERT_EQ(RNC_AttendEnum(s, 1, 0, 150, nullptr, nullptr, &attendances, &done), 0u);
  EXPECT_EQ(Count(attendances), n);
  EXPECT_EQ(done, 1u);
  BK_ListDestroy(&attendances);
  EXPECT_EQ(RNC_AttendEnum(s, 3, 0, 0, nullptr, nullptr, nullptr, nullptr), 0u);
  // Mode 3 has just ended the selection, so asking for a next batch finds no set. The output done
  // is set all the same, which stops a loop that waits for it.
  EXPECT_EQ(RNC_AttendEnum(s, 2, 0, 150, nullptr, nullptr, &attendances, &done), 0x13210u);
  EXPECT_EQ(done, 1u);
  if (attendances != nullptr) BK_ListDestroy(&attendances);
  // No outputs and an ordinary access mode: nothing sent.
  size_t asked = Requests(464).size();
  VELAPI_xEvInstAttId att = {in, kMaren};
  EXPECT_EQ(RNC_EvInstAttGetById(s, 5, 0, &att, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(Requests(464).size(), asked);
  // Mode 7 is the closing call and has an effect on the node, so it is sent even without outputs.
  EXPECT_EQ(RNC_EvInstAttGetById(s, 7, 0, &att, nullptr, nullptr, nullptr, nullptr), 0u);
  EXPECT_EQ(Requests(464).size(), asked + 1);
}

// The remote copy carries the copy mode as its second word.
TEST_F(RemoteTest, ARemoteInstanceCopyGoesWhereItsModeSays) {
  BA_PTR ruben = SignOn(kRuben, "ruben-sample");
  VELAPI_xEvendId id = Create(ruben, kRuben, {kRuben, kMaren}, {kDay + 600});
  VELAPI_xInstanceId first = Inst(id, 1);
  CheckCopies(ruben, id, [&](uint32_t mode, uint32_t start, VELAPI_xInstanceId* made) {
    uint32_t rc = RNC_EvInstCreateCopy(ruben, 5, mode, made, &first, start, nullptr);
    // Checked inside the lambda so that it applies to every mode of the table, also the one that
    // the server refuses.
    EXPECT_EQ(BigEndian32(Requests(465).back(), 4), mode);
    return rc;
  });
  // Maren, invited, gets her own entry; Ruben's stays his.
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  VELAPI_xInstanceId made;
  // As with the ordinary request, an invitee may not add a date to the owner's event, but may take
  // it into a new event.
  EXPECT_EQ(RNC_EvInstCreateCopy(s, 5, 1, &made, &first, kDay + 9000, nullptr), 0x13209u);
  EXPECT_EQ(RNC_EvInstCreateCopy(s, 5, 0x80000000u, &made, &first, kDay + 9000, nullptr), 0u);
  EXPECT_EQ(made.xEventId.node, 1u);
}

class BusyTwiceTest : public EventsTest {
 protected:
  // The server answers busy twice and then serves the request.
  BusyTwiceTest() : EventsTest({"--busy", "2"}) {}
};
class BusyLongTest : public EventsTest {
 protected:
  // More busy answers than any test makes attempts, so the limit on attempts is what ends the
  // call.
  BusyLongTest() : EventsTest({"--busy", "100"}) {}
};

TEST_F(BusyTwiceTest, BusyNodesAreAskedAgainAfterAWait) {
  BA_PTR ruben = SignOn(kRuben, "ruben-sample");
  Read r;
  r.id = Create(ruben, kRuben, {kRuben, kMaren}, {kDay + 600});
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  // A steady clock, so a change of the system time cannot disturb the measurement.
  auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(RncAccess(s, Ordinary, Remote, &r, 5, 1, nullptr), 0u);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  // The first attempt uses mode 5 and the repeats mode 6. Two busy answers mean two waits of one
  // second, hence at least 2.0 seconds in all, and no closing call is needed after a success.
  EXPECT_EQ(r.modes, (std::vector<uint32_t>{5, 6, 6}));
  EXPECT_GE(waited, 2.0);
  EXPECT_STREQ(r.event.title, "Planning");
  BK_ListDestroy(&r.attendances);
}

TEST_F(BusyLongTest, UsedUpAttemptsEndWithOneClosingCall) {
  BA_PTR ruben = SignOn(kRuben, "ruben-sample");
  Read r;
  r.id = Create(ruben, kRuben, {kRuben, kMaren}, {kDay + 600});
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  uint32_t closing = 99;
  // Four attempts without a wait are allowed: 5, 6, 6, 6. Mode 7 then closes the matter with the
  // node. The return value reports that the attempts ran out, while the result of the closing call
  // comes back separately.
  EXPECT_EQ(RncAccess(s, Ordinary, Remote, &r, 4, 0, &closing), 0x132A5u);
  EXPECT_EQ(r.modes, (std::vector<uint32_t>{5, 6, 6, 6, 7}));
  EXPECT_EQ(closing, 0u);
  EXPECT_EQ(Count(r.attendances), 0u);  // the closing reply carries no records
  if (r.attendances != nullptr) BK_ListDestroy(&r.attendances);
  std::vector<std::string> sent = Requests(457);
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(BigEndian32(sent[4], 0), 7u);
}

}  // namespace
