// Time stamps, the server clock, the request queue, nodes, groups, tasks
// and projects against a running calserver.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/api/api_frame.h"
#include "lib/api/api_group.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_rnc.h"
#include "lib/api/api_security.h"
#include "lib/api/api_task.h"
#include "lib/api/api_tstamp.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// The tests use item 1 on node 1 wherever a call is reserved for the system item: adding stamps
// and nodes, filling the request queue and sending node notifications.
constexpr VELAPI_xItemId kAdmin = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};   // holds a viewing right from Maren
constexpr VELAPI_xItemId kIlse = {302, 1};    // Maren's designate
constexpr VELAPI_xItemId kRuben = {300, 2};   // no right on Maren's entries
// Start passes this to the server as minutes, while TimeStampGetCurrent answers in seconds:
// 18912345 * 60 = 1134740700, which still fits 32 bits.
constexpr uint32_t kClock = 18912345;         // minutes since 1991

// The number is tested before the node, and the first three tests ignore the node. kRuben, {300,
// 2}, passes all three and is caught by its node; an item that matches nothing gets Maren's
// password. A new test user therefore needs a line of its own here, or sign-on is tried with the
// wrong password.
const char* PasswordOf(VELAPI_xItemId item) {
  if (item.number == 1) return "admin-sample";
  if (item.number == 301) return "tobin-sample";
  if (item.number == 302) return "ilse-sample";
  if (item.node == 2) return "ruben-sample";
  return kMarenPassword;
}

// The request codes a recording server saw, in order.
std::vector<uint32_t> Recorded(const std::string& dir) {
  std::vector<uint32_t> codes;
  // The order of the codes is the order in which RecordedFileNames returns the names, so tests
  // that compare whole sequences depend on that order.
  for (const std::string& n : RecordedFileNames(dir)) codes.push_back(RecordedCode(n));
  return codes;
}

// The bytes of the last recorded request of a code.
std::string LastRequest(const std::string& dir, uint32_t code) {
  std::vector<std::string> names;
  // A directory that cannot be opened leaves the list empty, and the result is then an empty
  // string, just as when no request of this code was recorded.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).find("-" + std::to_string(code) + ".req") != std::string::npos)
        names.push_back(e->d_name);
    closedir(d);
  }
  // readdir returns names in no fixed order. Sorting puts the latest request last, provided the
  // part of the name before the code sorts in recording order.
  std::sort(names.begin(), names.end());
  return names.empty() ? std::string() : ReadWholeFile(dir + "/" + names.back());
}

// Fixture that runs one calserver per test with request recording switched on. A test calls Start
// first, then SignOn for each user it needs; Codes and CodesAfter read back what the server
// recorded. The fixture owns the server, the sessions and the record directory, and TearDown
// releases them in that dependency order: sessions, server, directory.
class GtTest : public ::testing::Test {
 protected:
  // Called from the test body rather than from a SetUp, so that a test can pass extra server
  // arguments such as a version or a sample file. An ASSERT failing in here leaves this function
  // but not the test that called it.
  void Start(std::vector<std::string> extra = {}) {
    record_ = "/tmp/qvgtrecXXXXXX";
    // mkdtemp replaces the six X characters in place, so record_ holds the real directory name
    // from here on.
    ASSERT_NE(mkdtemp(&record_[0]), nullptr);
    extra.push_back("--record");
    extra.push_back(record_);
    extra.push_back("--clock");
    // With the clock fixed, due times and time stamps can be compared with exact values instead of
    // ranges.
    extra.push_back(std::to_string(kClock));
    server_.reset(new CalServer(extra));
    ASSERT_TRUE(server_->Start());
  }
  BA_PTR SignOn(VELAPI_xItemId item) {
    BA_PTR s = nullptr;
    // EXPECT is used because ASSERT needs a function returning void. A failed sign-on is reported,
    // and the test continues with whatever pointer the call left.
    EXPECT_EQ(ConnectAndSignOn(&s, server_->Profile(), item, PasswordOf(item)), 0u);
    // The fixture closes this session in TearDown, so tests use the pointer without closing it. A
    // null pointer is stored as well and skipped there.
    sessions_.push_back(s);
    return s;
  }
  // Runs after a failed Start too, which is why the server and the directory name are checked
  // before use. Sessions are closed while the server still runs, and the directory is removed
  // after the server, which records into it, has stopped.
  void TearDown() override {
    for (BA_PTR& s : sessions_) {
      if (s != nullptr) {
        BaseClose(s);
        SessionDisconnect(&s);
      }
    }
    if (server_) {
      // A non-zero result fails the test even when its own checks passed, so trouble at server
      // shutdown is reported with the test that ran it.
      EXPECT_EQ(server_->Stop(), 0) << "calserver did not end cleanly";
    }
    if (!record_.empty()) {
      std::string cmd = "rm -rf '" + record_ + "'";
      EXPECT_EQ(system(cmd.c_str()), 0);
    }
  }
  // Reads the directory again on each call, so the result covers the requests made up to that
  // moment.
  std::vector<uint32_t> Codes() const { return Recorded(record_); }
  // The codes recorded after the first n.
  std::vector<uint32_t> CodesAfter(size_t n) const {
    std::vector<uint32_t> all = Codes();
    // The min keeps the start iterator inside the vector when n is larger than the number of
    // codes, in which case the result is empty.
    return std::vector<uint32_t>(all.begin() + static_cast<long>(std::min(n, all.size())),
                                 all.end());
  }

  std::unique_ptr<CalServer> server_;
  std::string record_;
  // Holds the pointers SignOn returned, null ones included. TearDown takes them by reference so
  // that SessionDisconnect receives the address of the stored pointer.
  std::vector<BA_PTR> sessions_;
};

// A session record routed to the local store, without a store behind it:
// for the checks that come before the routing.
struct FakeLocalSession {
  FakeLocalSession() {
    EXPECT_EQ(BaseAccessAlloc(&s), 0u);
    // A non-zero value marks the session as local. A call that gets past its argument checks with
    // it would go to a local store that was not set up.
    s->local = 1;
  }
  // The record was allocated but not connected, so it is just freed, without the BaseClose and
  // SessionDisconnect that signed-on sessions get.
  ~FakeLocalSession() { BaseAccessFree(&s); }
  BA_PTR s = nullptr;
};

// --- Time stamps, clock, request queue ----------------------------------------

TEST_F(GtTest, TimeStampKeysPackToWireFormAndBack) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_TimeStamp stamp;
  // Clearing the whole stamp first makes the 12 key bytes behind the 4-byte item id zero, as the
  // expected array requires.
  memset(&stamp, 0, sizeof stamp);
  stamp.kind = TSK_ITEM;
  // Each byte has its own value so that a wrong order shows. On a little-endian machine 0x0102
  // lies in memory as 02 01, while the wire form must read 01 02.
  VELAPI_xItemId item = {0x0102, 0x0304};
  memcpy(stamp.key, &item, sizeof item);
  // Packing rewrites the key inside the stamp itself, so the same variable is checked here and
  // then unpacked again below.
  ASSERT_EQ(velapi_TimeStampPack(s->trh, &stamp), 0u);
  const uint8_t want[16] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(stamp.key, want, 16), 0);
  ASSERT_EQ(velapi_TimeStampUnPack(s->trh, &stamp), 0u);
  EXPECT_EQ(memcmp(stamp.key, &item, sizeof item), 0);

  // A kind the table does not know passes unchanged.
  VELAPI_TimeStamp odd;
  // A non-zero fill makes a change to any byte visible, and comparing the whole struct covers the
  // fields outside the key as well.
  memset(&odd, 0x5A, sizeof odd);
  odd.kind = 8;
  VELAPI_TimeStamp before = odd;
  EXPECT_EQ(velapi_TimeStampPack(s->trh, &odd), 0u);
  EXPECT_EQ(memcmp(&odd, &before, sizeof odd), 0);

  // An attendance key (kind 5) fills all 16 bytes, big-endian.
  VELAPI_TimeStamp att;
  memset(&att, 0, sizeof att);
  att.kind = TSK_ATTENDANCE;
  VELAPI_xEvInstAttId id;
  // The id has 4 + 2 + 2 + 2 + 2 = 12 bytes of content, so bytes 12 to 15 of the expected key are
  // the zeros from the memset of the stamp.
  memset(&id, 0, sizeof id);
  id.xInstanceId.xEventId.number = 0x01020304;
  id.xInstanceId.xEventId.node = 0x0506;
  id.xInstanceId.instance = 0x0708;
  id.xItemId = {0x090A, 0x0B0C};
  memcpy(att.key, &id, sizeof id);
  ASSERT_EQ(velapi_TimeStampPack(s->trh, &att), 0u);
  const uint8_t want5[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
  EXPECT_EQ(memcmp(att.key, want5, 16), 0);
}

TEST_F(GtTest, ServerClockIsSecondsSince1991FromTheFixedClock) {
  Start();
  BA_PTR s = SignOn(kMaren);
  uint32_t seconds = 0;
  ASSERT_EQ(TimeStampGetCurrent(s, 0, &seconds), 0u);
  // Minutes times 60: 1134740700. An exact match is possible because the server runs on the fixed
  // clock rather than on the machine's.
  EXPECT_EQ(seconds, kClock * 60u);
  EXPECT_EQ(TimeStampGetCurrent(nullptr, 0, &seconds), API_NULL_SESSION);
  // A local session reads the machine's clock.
  FakeLocalSession local;
  // 1970 to the start of 1991 is 21 years with 5 leap days, 7670 days, and 7670 * 86400 =
  // 662688000 seconds. Subtracting that turns Unix time into the count used here.
  uint32_t before = static_cast<uint32_t>(time(nullptr) - 662688000);
  ASSERT_EQ(TimeStampGetCurrent(local.s, 0, &seconds), 0u);
  // The reference was taken before the call, so the answer cannot be smaller unless the machine's
  // clock is set back. Five seconds are allowed for a slow run.
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, before + 5);
}

TEST_F(GtTest, TextsLongerThanTheirSixteenBitLengthAreRefusedBeforeSending) {
  Start();
  BA_PTR s = SignOn(kMaren);
  // A 16-bit length ends at 65535, so 70000 characters cannot be described by it. Cut to 16 bits
  // the length would read 4464 and no longer match the text.
  std::string pattern(70000, 'a');
  size_t before = Codes().size();
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  EXPECT_EQ(GroupSelectByName(s, 0, 1, pattern.c_str(), 0, 0, 100, &set, &count, &cut),
            0x1161Bu);
  char buffer[8];
  EXPECT_EQ(ServerTextGet(s, pattern.c_str(), "", buffer, sizeof buffer), 0x1161Bu);
  // Both refusals have to come from the client side. If either call had reached the server, its
  // code would appear here.
  EXPECT_TRUE(CodesAfter(before).empty());
  uint32_t seconds = 0;
  EXPECT_EQ(TimeStampGetCurrent(s, 0, &seconds), 0u) << "the session goes on";
}

TEST_F(GtTest, StampsAreAddedReadSelectedAndEnumerated) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  BA_PTR maren = SignOn(kMaren);
  VELAPI_TimeStamp stamp;
  memset(&stamp, 0, sizeof stamp);
  stamp.stamp = 777;
  stamp.kind = TSK_TASK;
  VELAPI_xTaskId task;
  // VELAPI_xTaskId has two bytes of padding. Clearing them matters because the whole struct is
  // copied into the key and compared with memcmp further down.
  memset(&task, 0, sizeof task);
  task.number = 42;
  task.node = 1;
  memcpy(stamp.key, &task, sizeof task);
  // Calls get a copy because packing changes a key in place. The second attempt starts from the
  // unchanged stamp, whatever the refused call did to its argument.
  VELAPI_TimeStamp copy = stamp;
  EXPECT_EQ(TimeStampAdd(maren, 0, &copy), API_NOT_ALLOWED) << "only the system item writes";
  copy = stamp;
  ASSERT_EQ(TimeStampAdd(admin, 0, &copy), 0u);
  uint32_t value = 1;
  ASSERT_EQ(TimeStampGet(maren, 0, &task, TSK_TASK, &value), 0u);
  EXPECT_EQ(value, 777u);
  VELAPI_xTaskId other = {43, 1};
  EXPECT_NE(TimeStampGet(maren, 0, &other, TSK_TASK, &value), 0u);
  // value still held 777 from the successful read, so the 0 shows that the failing call cleared
  // it.
  EXPECT_EQ(value, 0u);

  uint32_t set = 0, count = 0;
  ASSERT_EQ(TimeStampSelect(maren, 0, 0, 0, TSK_TASK, 1, &set, &count), 0u);
  ASSERT_EQ(count, 1u);
  // Starting from null makes TimeStampEnum create the list. The test then owns it and has to
  // destroy it.
  BK_LIST list = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(TimeStampEnum(maren, 1, 0, set, 10, &list, &end), 0u);
  // One stamp was selected and up to 10 were asked for, so the first batch is also the last.
  EXPECT_EQ(end, 1);
  VELAPI_TimeStamp got;
  ASSERT_EQ(BK_ListGetFirst(list, &got, nullptr), 0u);
  EXPECT_EQ(got.stamp, 777u);
  EXPECT_EQ(memcmp(got.key, &task, sizeof task), 0) << "keys come back unpacked";
  BK_ListDestroy(&list);
  // A list of other ids is refused before anything is sent.
  BK_LIST wrong = nullptr;
  ASSERT_EQ(BK_ListCreate(&wrong, 4, 0, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  EXPECT_EQ(TimeStampEnum(maren, 1, 0, set, 10, &wrong, &end), TS_LIST_ID_SIZE);
  BK_ListDestroy(&wrong);
  // The selection left a set on the server, which is given back by its id once the enumeration is
  // done.
  EXPECT_EQ(SetDeleteById(maren, 0, set), 0u);
}

TEST_F(GtTest, EmptyRequestQueueAnswersNothingWaiting) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_ServerRequest r;
  // The fill is non-zero so that the id of 0 checked below must have been written by the call.
  memset(&r, 0x77, sizeof r);
  EXPECT_EQ(NextUnServicedRequestGet(s, 0, &r), TS_NO_REQUEST_WAITING);
  EXPECT_EQ(r.id, 0u);
  uint32_t seconds = 0;
  EXPECT_EQ(TimeStampGetCurrent(s, 0, &seconds), 0u) << "the session goes on";
}

// Queues two requests for node 2 and one for node 1 as the system item.
void FillQueue(BA_PTR admin) {
  // Fills a fixed queue that other tests count on: two requests for node 2 and one for node 1,
  // three in all. An ASSERT failing here ends this helper but not the calling test, whose counts
  // then fail in turn.
  uint32_t id = 0;
  ASSERT_EQ(RemoteNodeItemsReq(admin, 0, 2, &id), 0u);
  EXPECT_NE(id, 0u);
  ASSERT_EQ(RemoteNodeItemsReq(admin, 0, 2, &id), 0u);
  ASSERT_EQ(RemoteNodeItemsReq(admin, 0, 1, &id), 0u);
}

// Against the older version the size is answered by a single request 463, where the default server
// is asked with request 476 page by page. The two tests together keep both branches of
// RequestQueueSizeGet covered.
TEST_F(GtTest, QueueSizeOnAnOlderServerIsOneRequest463) {
  Start({"--version", "10=A.02.40"});
  BA_PTR admin = SignOn(kAdmin);
  FillQueue(admin);
  size_t before = Codes().size();
  uint32_t count = 0;
  ASSERT_EQ(RequestQueueSizeGet(admin, 0, 0, 2, 0, 0, 0, 0, nullptr, 0, &count), 0u);
  // The node argument is 2, so the request queued for node 1 is left out of the count.
  EXPECT_EQ(count, 2u);
  std::vector<uint32_t> sent = CodesAfter(before);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 463u), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 476u), 0);
  // The count only: mode 1, no set is made.
  std::string bytes = LastRequest(record_, 463);
  ASSERT_GE(bytes.size(), 4u);
  // The length 4 is given explicitly because a string built from the literal alone would end at
  // its first zero byte. The mode is big-endian, so 1 is the last of the four bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\0\1", 4));
}

TEST_F(GtTest, QueueSizeOnANewerServerPagesThroughSelections) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  FillQueue(admin);
  size_t before = Codes().size();
  uint32_t count = 0;
  // Node 0 restricts nothing, so all three queued requests count. With a page size of 2 they need
  // two selections, 2 + 1.
  ASSERT_EQ(RequestQueueSizeGet(admin, 0, 0, 0, 0, 0, 0, 0, nullptr, 2, &count), 0u);
  EXPECT_EQ(count, 3u);
  std::vector<uint32_t> sent = CodesAfter(before);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 476u), 2) << "pages of 2";
  // Resetting the status of the queued requests walks them all.
  uint32_t seen = 0;
  // Gives the three requests status 5 in pages of 2. This also checks that the walk goes on past
  // its first page, since stopping there would report 2.
  ASSERT_EQ(RequestQueueStatusReset(admin, 0, 0, 0, 0, 0, 0, 0, nullptr, 5, 2, &seen), 0u);
  EXPECT_EQ(seen, 3u);
  VELAPI_ServerRequest r;
  EXPECT_EQ(NextUnServicedRequestGet(admin, 0, &r), TS_NO_REQUEST_WAITING)
      << "no request is left at status 0";
  // Moves the requests from status 5 back to 0, after which the queue offers one again.
  ASSERT_EQ(RequestResetByStatus(admin, 0, 5, 0), 0u);
  ASSERT_EQ(NextUnServicedRequestGet(admin, 0, &r), 0u);
  EXPECT_EQ(r.words[1], 0u);
}

// --- Nodes ---------------------------------------------------------------------

VELAPI_Node NewNode(uint16_t id, uint32_t type, const char* text) {
  VELAPI_Node n;
  memset(&n, 0, sizeof n);
  n.node = id;
  n.node_type = type;
  // Copies at most one byte less than the field holds. Together with the memset this keeps a
  // terminating zero even when the text is too long.
  strncpy(n.text, text, sizeof n.text - 1);
  return n;
}

TEST_F(GtTest, NodeTableIsListedAndReadByEveryone) {
  Start();
  BA_PTR s = SignOn(kMaren);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(NodeSelect(s, 0, 0, 0, &set, &count), 0u);
  // The sample data holds two nodes. The counts in the statistics tests rest on the same number.
  EXPECT_EQ(count, 2u);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(NodeEnum(s, 1, 0, set, 10, &list, &end), 0u);
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  EXPECT_EQ(n, 2u);
  BK_ListDestroy(&list);
  VELAPI_Node node;
  ASSERT_EQ(NodeGetById(s, 0, 2, &node), 0u);
  EXPECT_EQ(node.node, 2);
  EXPECT_STREQ(node.text, "Harbour");
  // A copy of the record just read lets the failing read of node 9 be checked for leaving the
  // caller's struct untouched.
  VELAPI_Node before = node;
  EXPECT_NE(NodeGetById(s, 0, 9, &node), 0u);
  EXPECT_EQ(memcmp(&node, &before, sizeof node), 0) << "copied out only on success";
  VELAPI_Node add = NewNode(3, 1, "Quay");
  EXPECT_EQ(NodeAdd(s, 0, &add), API_NOT_ALLOWED);
  // A list too small for node records is refused before anything is sent.
  BK_LIST small = nullptr;
  // The 2-byte key suits a node number, so it is the 100 bytes of data that get this list refused.
  ASSERT_EQ(BK_ListCreate(&small, 2, 100, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  EXPECT_EQ(NodeEnum(s, 1, 0, set, 10, &small, &end), TS_NODE_LIST_DATA);
  BK_ListDestroy(&small);
}

TEST_F(GtTest, RemoteNodeUpdateDeletesAgendasBeforeWritingAType2Node) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  // The node starts as type 1 so that the update below really changes it to type 2, the case in
  // which agendas are deleted.
  VELAPI_Node quay = NewNode(3, 1, "Quay");
  ASSERT_EQ(NodeAdd(admin, 0, &quay), 0u);
  // Two agendas kept here for items of node 3.
  for (uint16_t number : {400, 401}) {
    VELAPI_TimeStamp stamp;
    memset(&stamp, 0, sizeof stamp);
    stamp.kind = TSK_AGENDA;
    VELAPI_xItemId item = {number, 3};
    memcpy(stamp.key, &item, sizeof item);
    ASSERT_EQ(TimeStampAdd(admin, 0, &stamp), 0u);
  }
  // Taken after the node and the stamps were added, so the sequence compared below holds just the
  // requests of RemoteNodeUpdate.
  size_t before = Codes().size();
  VELAPI_Node remote = NewNode(3, 2, "Quay remote");
  ASSERT_EQ(RemoteNodeUpdate(admin, 0, &remote), 0u);
  // Order matters here: 337 reads the node, the two 373s match the two agendas added above, 272
  // deletes the selection, and 335 writes the node last. The agendas are therefore gone before the
  // node becomes type 2.
  std::vector<uint32_t> want = {337, 351, 352, 373, 373, 272, 335};
  EXPECT_EQ(CodesAfter(before), want);
  VELAPI_Node now;
  ASSERT_EQ(NodeGetById(admin, 0, 3, &now), 0u);
  EXPECT_EQ(now.node_type, 2u);
  // Preset to 9 so that the 0 expected below has to come from the selection.
  uint32_t set = 0, count = 9;
  ASSERT_EQ(TimeStampSelect(admin, 0, 0, 0, TSK_AGENDA, 3, &set, &count), 0u);
  EXPECT_EQ(count, 0u) << "the agendas are gone";

  // Back from 2 to 1: the record is written, nothing else.
  before = Codes().size();
  // The record still says type 1, so this changes the type back. The short sequence 337, 335 shows
  // that no agenda is looked for in this direction.
  ASSERT_EQ(RemoteNodeUpdate(admin, 0, &quay), 0u);
  std::vector<uint32_t> plain = {337, 335};
  EXPECT_EQ(CodesAfter(before), plain);
  // An unknown node is returned without a write.
  VELAPI_Node ghost = NewNode(9, 2, "Ghost");
  EXPECT_EQ(RemoteNodeUpdate(admin, 0, &ghost), TS_NODE_QUIET_1);
}

TEST_F(GtTest, RemoteNodeDeleteRemovesItemsRequestsNodeAndReconfigures) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  // Added as type 2 from the start, because the closing request 455 depends on the type of the
  // deleted node.
  VELAPI_Node quay = NewNode(3, 2, "Quay");
  ASSERT_EQ(NodeAdd(admin, 0, &quay), 0u);
  uint32_t id = 0;
  ASSERT_EQ(RemoteNodeItemsReq(admin, 0, 3, &id), 0u);
  size_t before = Codes().size();
  ASSERT_EQ(RemoteNodeDeleteById(admin, 0, 3), 0u);
  // Read the node, its items (none), its requests, delete them, the node,
  // then reconfigure the node service because it was of type 2.
  std::vector<uint32_t> want = {337, 346, 272, 463, 345, 343, 272, 336, 455};
  // 272 appears twice because two selections are made and each is deleted after use, first the one
  // for items and later the one for requests.
  EXPECT_EQ(CodesAfter(before), want);
  VELAPI_Node gone;
  EXPECT_EQ(NodeGetById(admin, 0, 3, &gone), TS_NODE_QUIET_1);
  VELAPI_ServerRequest r;
  // id is the request queued before the delete. Reading it must fail, which confirms that the
  // node's requests went with the node.
  EXPECT_NE(RequestGetById(admin, 0, id, &r), 0u);
}

// --- Node notifications and whole-record writes -----------------------------------

// The instance record of request 323 travels under structure 281, laid out
// as the instance record of 448: mode, the 130 bytes of the record, time.
// Without a record nothing is sent.
TEST_F(GtTest, InstanceRecordOfRequest323AndListsRefusedBeforeSending) {
  Start();
  BA_PTR s = SignOn(kMaren);
  size_t before = Codes().size();
  // A null record is refused on the client, and the empty code list that follows shows that no
  // request left.
  EXPECT_EQ(InstanceAddOrUpdate(s, 0, nullptr, 0), API_UNSUPPORTED);
  EXPECT_TRUE(CodesAfter(before).empty());
  VELAPI_EventInstance sent;
  memset(&sent, 0, sizeof sent);
  sent.xInstanceId = {{77, 1}, 3};
  sent.start = 18000000;
  sent.duration = 30;
  strcpy(sent.location, "Room Ash");
  strcpy(sent.title, "Sent whole");
  // Maren holds no node's right: both are refused, after being read whole.
  EXPECT_EQ(InstanceAddOrUpdate(s, 5, &sent, 9), 0x13209u);
  EXPECT_EQ(do_InstanceModifiedLite(s->trh, 5, sent, 9, 0), 0x13209u);
  // Both codes were recorded, so these refusals came from the server and the complete requests are
  // available for comparison.
  EXPECT_EQ(CodesAfter(before), (std::vector<uint32_t>{323, 448}));
  const std::string whole = LastRequest(record_, 323), lite = LastRequest(record_, 448);
  // 4 bytes of mode, 130 of record and 4 of time make 138. Request 448 carries 4 more at its end,
  // for 142.
  ASSERT_EQ(whole.size(), 4u + 130u + 4u);
  ASSERT_EQ(lite.size(), 4u + 130u + 4u + 4u);
  // Both calls got the same mode 5, record and time 9, so their first 138 bytes must agree. A
  // difference in the layout of either record shows up here.
  EXPECT_EQ(whole.substr(0, 138), lite.substr(0, 138));
  // Instance lists of different lengths are refused before the request.
  before = Codes().size();
  BK_LIST instances = nullptr, values = nullptr;
  ASSERT_EQ(EventInstanceListCreate(&instances), 0u);
  ASSERT_EQ(BK_ListCreate(&values, 4, 0, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  VELAPI_EventInstance inst;
  memset(&inst, 0, sizeof inst);
  for (uint16_t n : {1, 2}) {
    // The instance number is part of the list key, so the two entries get different keys.
    inst.xInstanceId.instance = n;
    ASSERT_EQ(BK_ListAddTo(instances, &inst.xInstanceId, &inst), 0u);
  }
  uint32_t v = 5;
  // One value against two instances is the mismatch that do_FullEventAddLite must notice before it
  // builds a request.
  ASSERT_EQ(BK_ListAddTo(values, &v, nullptr), 0u);
  VELAPI_Event event;
  memset(&event, 0, sizeof event);
  VELAPI_xEvInstAttId att;
  memset(&att, 0, sizeof att);
  EXPECT_EQ(do_FullEventAddLite(s->trh, 0, event, 0, 0, nullptr, instances, values, nullptr,
                                nullptr, att),
            RNC_INSTANCE_LISTS);
  EXPECT_TRUE(CodesAfter(before).empty());
  BK_ListDestroy(&instances);
  BK_ListDestroy(&values);
}

TEST_F(GtTest, NodeNotificationsAreSentAndOnlyTheSystemItemMaySendThem) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  BA_PTR maren = SignOn(kMaren);
  VELAPI_xEvendId event = {5, 2};
  // Preset to something other than 0, so that the value checked after the call is known to come
  // from it.
  uint32_t value = 99;
  EXPECT_EQ(RNC_EventCreated(admin, 1, 0, 2, &event, &value), 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(RNC_EventCreated(maren, 1, 0, 2, &event, &value), API_NOT_ALLOWED);
  VELAPI_xItemId item = {300, 2};
  EXPECT_EQ(RNC_EventDeleted(admin, 1, 0, 2, &event, 3, &item, 0, &value), 0u);
  // The security keys follow their count, in list order.
  BK_LIST keys = nullptr;
  ASSERT_EQ(BK_ListCreate(&keys, 4, sizeof(VELAPI_SecurityKey), BK_LIST_PLAIN, nullptr, nullptr),
            0u);
  for (uint32_t n : {1u, 2u}) {
    // The running number tells the two otherwise equal keys apart.
    VELAPI_SecurityKey k = {kMaren, kTobin, n};
    ASSERT_EQ(BK_ListAddLast(keys, &n, &k), 0u);
  }
  value = 99;
  EXPECT_EQ(RNC_ItemModified(admin, 1, 0, 2, &item, keys, &value), 0u);
  EXPECT_EQ(value, 0u);
  // 18 bytes come before the keys, the last four of them the count. Two keys of 12 bytes follow,
  // two 4-byte items and a 4-byte number each, for 42 in all.
  EXPECT_EQ(LastRequest(record_, 443).size(), 4u + 4 + 2 + 4 + 4 + 2 * 12);
  BK_ListDestroy(&keys);
  // The echo comes back as long as it went.
  const char data[6] = {'a', 'b', 'c', 0, 'e', 'f'};
  char back[6] = {0};
  // Passed by address: it goes in as the number of bytes to send and comes back as the number
  // received.
  uint32_t length = sizeof data;
  EXPECT_EQ(RNC_ServerEcho(admin, 1, 0, 2, data, back, &length, &value), 0u);
  EXPECT_EQ(length, sizeof data);
  EXPECT_EQ(memcmp(back, data, sizeof data), 0);
}

// The statistics of the node service: one record per other node, its
// second text "node,<number>".
void CheckStats(BA_PTR admin, uint32_t selector, bool numeric) {
  // Shared by the tests for the older and the default server. v1 is 2 for the two sample nodes,
  // while the list holds one record, since the answering node is not listed.
  BK_LIST stats = nullptr;
  uint32_t v1 = 0, v2 = 9;
  ASSERT_EQ(SNC_StatsGet(admin, selector, &v1, &v2, &stats), 0u);
  EXPECT_EQ(v1, 2u);
  EXPECT_EQ(v2, 0u);
  ASSERT_NE(stats, nullptr);
  uint32_t n = 0;
  BK_ListGetElemNum(stats, &n);
  ASSERT_EQ(n, 1u);
  // Large enough for either kind of key, a 2-byte node number or a text. The zero fill keeps a
  // text terminated.
  char key[65] = {0};
  SNC_StatsElem elem;
  ASSERT_EQ(BK_ListGetFirst(stats, key, &elem), 0u);
  if (numeric) {
    uint16_t node = 0;
    // With numeric keys just the first two bytes are meaningful, in the machine's own byte order.
    memcpy(&node, key, sizeof node);
    EXPECT_EQ(node, 2) << "keyed by the number after the comma";
  } else {
    EXPECT_STREQ(key, "Harbour") << "keyed by the first text";
  }
  EXPECT_EQ(elem.stats.counters[0], 2u);
  ASSERT_NE(elem.pairs1, nullptr);
  EXPECT_EQ(elem.pairs2, nullptr);
  uint32_t pair[2] = {0, 0};
  ASSERT_EQ(BK_ListGetFirst(elem.pairs1, pair, nullptr), 0u);
  EXPECT_EQ(pair[0], 2u);
  // Elements carry a list of their own in pairs1, so the list is released through
  // StatsListDestroy, which also sets the pointer to null.
  EXPECT_EQ(StatsListDestroy(&stats), 0u);
  EXPECT_EQ(stats, nullptr);
}

TEST_F(GtTest, NodeStatisticsAreKeyedAsTheSelectorAsks) {
  Start();
  BA_PTR admin = SignOn(kAdmin);
  // Bit 31 asks the client for numeric keys and does not travel: 0x80000005 is sent as 5, the same
  // selector as in the call with text keys below.
  CheckStats(admin, 0x80000005u, true);
  EXPECT_EQ(LastRequest(record_, 475), std::string("\0\0\0\5", 4))
      << "bit 31 is cleared before sending";
  CheckStats(admin, 5, false);
  BA_PTR maren = SignOn(kMaren);
  BK_LIST stats = nullptr;
  uint32_t v1 = 7, v2 = 7;
  EXPECT_EQ(SNC_StatsGet(maren, 5, &v1, &v2, &stats), API_NOT_ALLOWED);
  EXPECT_EQ(stats, nullptr) << "a failing call leaves no list";
}

TEST_F(GtTest, NodeStatisticsOfAnOlderServerUseTheShorterRecord) {
  Start({"--version", "10=A.02.40"});
  BA_PTR admin = SignOn(kAdmin);
  size_t before = Codes().size();
  // The same checks as on the default server, so a caller sees the same result whichever of
  // requests 454 and 475 was used.
  CheckStats(admin, 0x80000001u, true);
  std::vector<uint32_t> sent = CodesAfter(before);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 454u), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 475u), 0);
}

// Each statistics record goes to the front of the list, so a list of
// several comes out last record first (the server sends them in node order).
TEST_F(GtTest, NodeStatisticsListTheLastRecordFirst) {
  std::string sample = ReadWholeFile(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::string path = "/tmp/qvgtsmpXXXXXX";
  ASSERT_NE(mkdtemp(&path[0]), nullptr);
  // Appended after mkdtemp, which needs the X characters to be the end of its string.
  path += "/three-nodes.data";
  size_t at = sample.find("node\tid=2\tname=Harbour\n");
  // The search needs the exact sample line, tabs included. If that line changes, the test stops
  // here rather than inserting at a meaningless position.
  ASSERT_NE(at, std::string::npos);
  sample.insert(at + strlen("node\tid=2\tname=Harbour\n"), "node\tid=3\tname=Quay\n");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the server is started on it.
  std::ofstream(path) << sample;
  Start({"--sample", path});
  BA_PTR admin = SignOn(kAdmin);
  for (uint32_t selector : {5u, 0x80000005u}) {
    BK_LIST stats = nullptr;
    uint32_t v1 = 0, v2 = 0;
    ASSERT_EQ(SNC_StatsGet(admin, selector, &v1, &v2, &stats), 0u);
    // Three nodes now, the answering one included, so two records are expected in the list.
    EXPECT_EQ(v1, 3u);
    std::vector<uint32_t> order;
    char key[65] = {0};
    SNC_StatsElem elem;
    for (uint32_t rc = BK_ListGetFirst(stats, key, &elem); rc == 0;
         rc = BK_ListGetNext(stats, key, &elem))
      order.push_back(elem.stats.counters[0]);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2})) << selector;
    EXPECT_EQ(StatsListDestroy(&stats), 0u);
  }
  unlink(path.c_str());
  // rmdir removes only an empty directory, so the file inside is deleted first. Cutting the path
  // at its last slash gives the directory mkdtemp made.
  rmdir(path.substr(0, path.rfind('/')).c_str());
}

TEST(GtSmall, U16FromDecimal) {
  // 65535 is the largest value accepted and 65536 is one too many. The text 0 gives result 0 as
  // well, so zero counts as no valid number, like the empty text and 12a.
  struct Case {
    const char* text;
    uint16_t value;
    uint32_t result;
  } cases[] = {{"65535", 65535, 1}, {"65536", 0, 0}, {"12a", 0, 0},
               {"", 0, 0},          {"0", 0, 0},     {"42", 42, 1}};
  for (const Case& c : cases) {
    // The start value 7 is none of the expected results, so a refusal must be seen to write 0.
    uint16_t v = 7;
    EXPECT_EQ(U16FromDecimal(c.text, &v), c.result) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_TRUE(IsApiErrorCode(0x13265));
  EXPECT_TRUE(IsApiErrorCode(0x13602));
  EXPECT_FALSE(IsApiErrorCode(0x11606));
}

// --- Groups --------------------------------------------------------------------

BK_LIST Members(const VELAPI_xGroupId& group, std::vector<VELAPI_xItemId> items) {
  // Builds a member list in the order given and hands it to the caller, who destroys it. An empty
  // vector gives a valid list without entries, which differs from passing no list at all.
  BK_LIST list = nullptr;
  EXPECT_EQ(MemberListCreate(&list), 0u);
  for (const VELAPI_xItemId& i : items) {
    VELAPI_GroupMember m;
    memset(&m, 0, sizeof m);
    m.xItemId = i;
    m.xGroupId = group;
    // The member's item is the list key, so it is passed both as the key and inside the record.
    EXPECT_EQ(BK_ListAddTo(list, &m.xItemId, &m), 0u);
  }
  return list;
}

TEST_F(GtTest, GroupAddToSendsOneRecordPerMemberAndRefusesBadModes) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_xGroupId planning = {1, 1};
  struct Case {
    uint32_t mode;
    size_t members;
  } cases[] = {{GROUP_REPLACE_MEMBERS, 0}, {GROUP_ADD_MEMBERS, 1}, {GROUP_REPLACE_MEMBERS, 3}};
  const VELAPI_xItemId people[] = {{300, 1}, {301, 1}, {310, 1}};
  for (const Case& c : cases) {
    // The first c.members entries of the array are used, so the replace case with 0 members sends
    // an empty list.
    BK_LIST list = Members(planning, std::vector<VELAPI_xItemId>(people, people + c.members));
    ASSERT_EQ(GroupAddTo(s, c.mode, &planning, list), 0u);
    std::string bytes = LastRequest(record_, 296);
    // 4 bytes of mode, 6 of group id, 4 of count and 18 for each member: 14 bytes without members,
    // 32 with one, 68 with three.
    EXPECT_EQ(bytes.size(), 4 + 6 + 4 + 18 * c.members);
    // The count fills bytes 10 to 13 in big-endian order, so for these small numbers its last byte
    // holds the whole value.
    EXPECT_EQ(static_cast<uint8_t>(bytes[13]), c.members) << "the count";
    BK_ListDestroy(&list);
  }
  size_t before = Codes().size();
  BK_LIST list = Members(planning, {{300, 1}});
  EXPECT_EQ(GroupAddTo(s, 3, &planning, list), GROUP_ADD_MODE);
  BK_ListDestroy(&list);
  // A missing list has an error code of its own, separate from an empty list, which the loop above
  // shows to be accepted.
  EXPECT_EQ(GroupAddTo(s, 1, &planning, nullptr), GROUP_NO_MEMBER_LIST);
  BK_LIST wrong = nullptr;
  ASSERT_EQ(BK_ListCreate(&wrong, 4, 12, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  EXPECT_EQ(GroupAddTo(s, 1, &planning, wrong), GROUP_MEMBER_SIZE);
  BK_ListDestroy(&wrong);
  EXPECT_TRUE(CodesAfter(before).empty()) << "nothing was sent";
}

TEST_F(GtTest, GroupEnumRefusesAListOfOtherRecordsBeforeAnyRequest) {
  Start();
  BA_PTR s = SignOn(kMaren);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(GroupSelect(s, 0, 0, 0, &set, &count), 0u);
  size_t before = Codes().size();
  FakeLocalSession local;
  // Trying both session kinds shows that the list is checked before the call is routed, since the
  // local session has no store that could answer.
  for (BA_PTR session : {s, local.s}) {
    BK_LIST wrong = nullptr;
    ASSERT_EQ(BK_ListCreate(&wrong, 4, 188, BK_LIST_PLAIN, nullptr, nullptr), 0u);
    uint8_t end = 0;
    EXPECT_EQ(GroupEnum(session, 1, 0, set, 10, &wrong, &end), GROUP_LIST_WRONG_SIZES);
    BK_ListDestroy(&wrong);
  }
  EXPECT_TRUE(CodesAfter(before).empty());
}

TEST_F(GtTest, GroupsAreCreatedReadWrittenAndDeleted) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  g.kind = GROUP_PRIVATE;
  g.item1 = g.item2 = kMaren;
  strcpy(g.name, "Untitled");
  VELAPI_xGroupId id = {0, 0};
  ASSERT_EQ(GroupCreate(s, 0, &g, &id), 0u);
  EXPECT_NE(id.number, 0u);
  EXPECT_EQ(id.node, 1);
  // GroupWrite takes no separate id, so the new id has to be put into the record first.
  g.xGroupId = id;
  strcpy(g.name, "Reviewers");
  strcpy(g.text, "people who review");
  ASSERT_EQ(GroupWrite(s, 0, &g), 0u);
  VELAPI_Group back;
  ASSERT_EQ(GroupGetById(s, 0, &id, &back), 0u);
  EXPECT_STREQ(back.name, "Reviewers");
  EXPECT_STREQ(back.text, "people who review");
  EXPECT_EQ(back.kind, GROUP_PRIVATE);

  uint32_t set = 0, count = 0;
  uint8_t cut = 9;
  // The group is named Reviewers, so finding it with rev* shows that case is ignored and that the
  // star stands for the rest of the name.
  ASSERT_EQ(GroupSelectByName(s, 0, 1, "rev*", 0, 0, 100, &set, &count, &cut), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(cut, 0);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(GroupEnum(s, 1, 0, set, 10, &list, &end), 0u);
  VELAPI_xGroupId key;
  VELAPI_Group got;
  ASSERT_EQ(BK_ListGetFirst(list, &key, &got), 0u);
  EXPECT_EQ(key.number, id.number);
  EXPECT_STREQ(got.name, "Reviewers");
  BK_ListDestroy(&list);
  // An unknown set: the list made for the call is gone again.
  EXPECT_NE(GroupEnum(s, 1, 0, 999, 10, &list, &end), 0u);
  EXPECT_EQ(list, nullptr);
  // The end flag is set on failure too, so a loop that runs until end is set stops after an error.
  EXPECT_EQ(end, 1);

  ASSERT_EQ(GroupDelete(s, 0, &id), 0u);
  EXPECT_EQ(GroupGetById(s, 0, &id, &back), GROUP_NOT_FOUND);
}

TEST_F(GtTest, PrivateGroupsOfAnotherUserAreRefusedWithoutRights) {
  Start();
  BA_PTR tobin = SignOn(kTobin);  // a read right on Maren's entries only
  BA_PTR ilse = SignOn(kIlse);    // Maren's designate
  VELAPI_xGroupId personal = {2, 1};
  VELAPI_Group g;
  EXPECT_EQ(GroupGetById(tobin, 0, &personal, &g), API_NOT_ALLOWED);
  // This read by the designate also fills g, which the refused write by Tobin then reuses. The
  // record is valid, so the refusal is about his rights.
  ASSERT_EQ(GroupGetById(ilse, 0, &personal, &g), 0u);
  EXPECT_STREQ(g.name, "Maren personal");
  strcpy(g.name, "Renamed");
  EXPECT_EQ(GroupWrite(tobin, 0, &g), API_NOT_ALLOWED);
  EXPECT_EQ(GroupDelete(tobin, 0, &personal), API_NOT_ALLOWED);
  BK_LIST list = Members(personal, {{301, 1}});
  EXPECT_EQ(GroupAddTo(tobin, 1, &personal, list), API_NOT_ALLOWED);
  BK_ListDestroy(&list);
  // A group claiming another owner cannot be created.
  VELAPI_Group fake;
  memset(&fake, 0, sizeof fake);
  fake.kind = GROUP_PRIVATE;
  // Tobin is signed on but names Maren in both item fields, which is what the server has to
  // refuse.
  fake.item1 = fake.item2 = kMaren;
  strcpy(fake.name, "Not mine");
  VELAPI_xGroupId id;
  EXPECT_EQ(GroupCreate(tobin, 0, &fake, &id), API_NOT_ALLOWED);
  // The private group is not among those Tobin can select; the public is.
  uint32_t set = 0, count = 0;
  ASSERT_EQ(GroupSelect(tobin, 0, 0, 0, &set, &count), 0u);
  // One group for Tobin and two for Ilse: the difference is the private group that she, as Maren's
  // designate, may see.
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(GroupSelect(ilse, 0, 0, 0, &set, &count), 0u);
  EXPECT_EQ(count, 2u);
}

// --- Tasks ---------------------------------------------------------------------

VELAPI_Task NewTask(BA_PTR s, const char* title, uint32_t due) {
  // The owner is Maren whoever signs on, which a later test uses to try creating a task in her
  // agenda from Tobin's session. TaskSetNull takes the clock and reminder from the server, so s
  // must be signed on.
  VELAPI_Task t;
  EXPECT_EQ(TaskSetNull(s, 0, &t), 0u);
  t.owner = kMaren;
  strncpy(t.title, title, sizeof t.title - 1);
  t.due_time = due;
  return t;
}

TEST_F(GtTest, TaskSetNullTakesTheServerClockAndTheUsersTaskReminder) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_Task t;
  // Filled with non-zero bytes so that the zeros expected below must have been written by
  // TaskSetNull.
  memset(&t, 0x6B, sizeof t);
  ASSERT_EQ(TaskSetNull(s, 0, &t), 0u);
  EXPECT_EQ(t.due_time, kClock);
  VELAPI_Item me;
  ASSERT_EQ(ItemGetById(s, &kMaren, &me), 0u);
  // Entry 1 of the user's reminders is the one used for tasks. The expected values are read from
  // the item rather than written here, so the test does not depend on the sample's settings.
  EXPECT_EQ(t.due_reminder.flags, me.reminders[1].flags);
  EXPECT_EQ(t.due_reminder.value, me.reminders[1].lead_minutes);
  EXPECT_EQ(t.word8, 1u);
  EXPECT_EQ(t.byte32, 1);
  EXPECT_EQ(t.byte30, 0);
  EXPECT_EQ(t.title[0], '\0');
  // The owner is left empty, so a caller has to fill it in before creating the task, as NewTask
  // does.
  EXPECT_EQ(t.owner.number, 0);
  EXPECT_EQ(t.start_reminder.flags, 0);
}

TEST_F(GtTest, TasksAreCreatedReadUpdatedCopiedLinkedAndDeleted) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_Task t = NewTask(s, "Order chairs", kClock + 60);
  VELAPI_xTaskId id = {0, 0};
  ASSERT_EQ(TaskCreate(s, 0, &t, &id), 0u);
  EXPECT_NE(id.number, 0u);
  VELAPI_Task back;
  ASSERT_EQ(TaskGetById(s, 0, &id, &back), 0u);
  EXPECT_STREQ(back.title, "Order chairs");
  EXPECT_EQ(back.xTaskId.number, id.number);
  // The record read back is changed and written whole. It already carries the task id, which is
  // how TaskUpdate knows its target.
  back.status = TASK_STATUS_DONE;
  back.completion_time = kClock;
  ASSERT_EQ(TaskUpdate(s, 0, &back), 0u);
  VELAPI_Task again;
  ASSERT_EQ(TaskGetById(s, 0, &id, &again), 0u);
  EXPECT_EQ(again.status, 'd') << "byte 545 carries the status character";
  EXPECT_EQ(again.completion_time, kClock);

  VELAPI_xEvInstAttId att;
  memset(&att, 0, sizeof att);
  att.xInstanceId.xEventId = {77, 1};
  att.xInstanceId.instance = 1;
  att.xItemId = kMaren;
  ASSERT_EQ(TaskLinkToEvent(s, 0, id, att), 0u);
  ASSERT_EQ(TaskGetById(s, 0, &id, &again), 0u);
  EXPECT_EQ(again.linked.xInstanceId.xEventId.number, 77u);
  uint16_t type = 0;
  ASSERT_EQ(TaskTypeGet(s, 0, id, &type), 0u);
  EXPECT_EQ(type, 1);

  VELAPI_xTaskId copy = {0, 0};
  // The copy gets a number of its own, so delegating it below leaves the original with Maren.
  ASSERT_EQ(TaskCopy(s, 0, &id, &copy), 0u);
  EXPECT_NE(copy.number, id.number);
  EXPECT_EQ(TaskDelegate(s, 0, &copy, &kIlse), 0u);
  // The copy is Ilse's now, and Maren holds no right on her agenda.
  EXPECT_EQ(TaskGetById(s, 0, &copy, &again), API_NOT_ALLOWED);

  ASSERT_EQ(TaskDeleteById(s, 0, &id), 0u);
  EXPECT_NE(TaskGetById(s, 0, &id, &again), 0u);
}

TEST_F(GtTest, TaskUpdateWithoutARecordIsRefusedOnBothSessionKinds) {
  Start();
  BA_PTR s = SignOn(kMaren);
  FakeLocalSession local;
  size_t before = Codes().size();
  EXPECT_EQ(TaskUpdate(s, 0, nullptr), TASK_NULL_RECORD);
  // The null check comes before the routing. Otherwise the call would go on towards a store that
  // this session does not have.
  EXPECT_EQ(TaskUpdate(local.s, 0, nullptr), TASK_NULL_RECORD);
  EXPECT_TRUE(CodesAfter(before).empty());
}

TEST_F(GtTest, TaskEnumKeepsTheServersOrder) {
  Start();
  BA_PTR s = SignOn(kMaren);
  // Created late-due first: the server lists by due time, not by number.
  const uint32_t dues[] = {kClock + 300, kClock + 200, kClock + 100};
  std::vector<uint32_t> numbers;
  // Due times fall while task numbers are handed out, so a list in order of creation would come
  // out in falling due time and fail the check.
  for (uint32_t due : dues) {
    VELAPI_Task t = NewTask(s, "step", due);
    VELAPI_xTaskId id;
    ASSERT_EQ(TaskCreate(s, 0, &t, &id), 0u);
    numbers.push_back(id.number);
  }
  uint32_t set = 0, count = 0;
  ASSERT_EQ(TaskSelect(s, 0, 0, 0, &kMaren, nullptr, nullptr, nullptr, nullptr, &set, &count),
            0u);
  ASSERT_EQ(count, 4u) << "the sample task and three new ones";
  BK_LIST list = nullptr;
  uint8_t end = 0;
  std::vector<uint32_t> got_dues;
  // Batches of 3, then the rest: both append.
  ASSERT_EQ(TaskEnum(s, 1, 0, set, 3, &list, &end), 0u);
  // Four tasks in batches of 3: the first call returns three with the end flag still 0, and the
  // second returns the last one and sets it.
  EXPECT_EQ(end, 0);
  // Mode 2 continues the enumeration begun with mode 1 and adds to the same list, so the order
  // must also hold across the two batches.
  ASSERT_EQ(TaskEnum(s, 2, 0, set, 3, &list, &end), 0u);
  EXPECT_EQ(end, 1);
  VELAPI_xTaskId key;
  VELAPI_Task t;
  for (uint32_t w = BK_ListGetFirst(list, &key, &t); w == 0; w = BK_ListGetNext(list, &key, &t))
    got_dues.push_back(t.due_time);
  ASSERT_EQ(got_dues.size(), 4u);
  EXPECT_TRUE(std::is_sorted(got_dues.begin(), got_dues.end()));
  BK_ListDestroy(&list);
  // A failing enumeration frees the list it made and sets the end flag.
  end = 0;
  EXPECT_NE(TaskEnum(s, 1, 0, 4242, 3, &list, &end), 0u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(end, 1);
}

// Leaves the stack below the caller full of non-zero bytes, as earlier
// calls do in a program.
__attribute__((noinline)) void DirtyTheStack() {
  // volatile keeps the compiler from dropping writes nobody reads, and noinline on the function
  // gives the array a frame of its own below the caller.
  volatile unsigned char junk[16384];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xA5;
}

TEST_F(GtTest, EnumeratedTasksAreFoundByTheirIdsWithZeroPadding) {
  // Task ids are list keys compared byte for byte, their two bytes of
  // padding included: an enumeration must not leave stale bytes there, or
  // a task is not found by an id made elsewhere.
  static_assert(sizeof(VELAPI_xTaskId) == 8, "an id with two bytes of padding");
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_Task made = NewTask(s, "padded", kClock + 100);
  VELAPI_xTaskId created;
  ASSERT_EQ(TaskCreate(s, 0, &made, &created), 0u);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(TaskSelect(s, 0, 0, 0, &kMaren, nullptr, nullptr, nullptr, nullptr, &set, &count),
            0u);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  // Called directly before TaskEnum, so that call's frame lies over the bytes just written.
  // Padding it does not clear would then hold 0xA5 instead of a chance zero.
  DirtyTheStack();
  ASSERT_EQ(TaskEnum(s, 1, 0, set, count, &list, &end), 0u);
  VELAPI_xTaskId key;
  // Clears the padding as well. The two fields are then set one by one, so this key owes nothing
  // to the id that TaskCreate filled in.
  std::memset(&key, 0, sizeof key);
  key.number = created.number;
  key.node = created.node;
  VELAPI_Task found;
  EXPECT_EQ(BK_ListGet(list, &key, &found), 0u);
  EXPECT_STREQ(found.title, "padded");
  BK_ListDestroy(&list);
}

TEST_F(GtTest, CommentAndAttachmentRequestsBranchOnModeBit0) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_xTaskId id = {1, 1};  // the sample task, with a comment
  uint32_t length = 0;
  ASSERT_EQ(TaskCommentSizeGet(s, 0, &id, &length), 0u);
  // The length counts the terminating zero: 19 characters give 20.
  EXPECT_EQ(length, strlen("Bring the room plan") + 1);
  uint32_t word = 0;
  ASSERT_EQ(TaskCommentReplace(s, 0, &id, "Bring the seating plan", &word), 0u);
  std::string put = LastRequest(record_, 402);
  // 4 bytes of mode, 6 of task id, 4 of length and 23 of text with its terminator make 37.
  EXPECT_EQ(put.size(), 4 + 6 + 4 + strlen("Bring the seating plan") + 1);
  // The mode is big-endian, so its lowest bit is in byte 3. In request 402 a 0 there means replace
  // and a 1 remove; in request 401 a 0 fetches the text and a 1 asks for its size.
  EXPECT_EQ(put[3] & 1, 0);
  char text[64];
  ASSERT_EQ(TaskCommentGet(s, 0, &id, text, sizeof text, &length), 0u);
  EXPECT_STREQ(text, "Bring the seating plan");
  std::string get = LastRequest(record_, 401);
  EXPECT_EQ(get[3] & 1, 0);
  ASSERT_EQ(TaskCommentRemove(s, 0, &id), 0u);
  std::string removal = LastRequest(record_, 402);
  EXPECT_EQ(removal.size(), 4u + 6u) << "a removal carries no text";
  EXPECT_EQ(removal[3] & 1, 1);
  ASSERT_EQ(TaskCommentSizeGet(s, 0, &id, &length), 0u);
  // After the removal the size query still succeeds and reports 0, unlike the query for a removed
  // attachment further down, which fails.
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(LastRequest(record_, 401)[3] & 1, 1);

  // Attachments: replace from a file, size, read back into a file, remove.
  std::string from = server_->dir() + "/attach.bin", to = server_->dir() + "/back.bin";
  // At 70000 bytes the payload is longer than a 16-bit length can express, and the pattern covers
  // all byte values, zeros included.
  std::string payload(70000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 7);
  std::ofstream(from, std::ios::binary) << payload;
  VELAPI_Attachment d;
  memset(&d, 0, sizeof d);
  d.words[2] = 1;
  strcpy(d.name, "plan.bin");
  ASSERT_EQ(TaskAttachReplace(s, 0, &id, &d, from.c_str(), &word, nullptr), 0u);
  // The call reports the number of bytes through word, here the size of the file.
  EXPECT_EQ(word, payload.size());
  uint32_t size = 0;
  ASSERT_EQ(TaskAttachSizeGet(s, 0, &id, &size), 0u);
  EXPECT_EQ(size, payload.size());
  EXPECT_EQ(LastRequest(record_, 403)[3] & 1, 1);
  VELAPI_Attachment back;
  int err = 0;
  ASSERT_EQ(TaskAttachGet(s, 0, &id, &back, &size, to.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                          &err, nullptr),
            0u);
  EXPECT_STREQ(back.name, "plan.bin");
  EXPECT_EQ(ReadWholeFile(to), payload);
  ASSERT_EQ(TaskAttachRemove(s, 0, &id), 0u);
  EXPECT_EQ(LastRequest(record_, 404).size(), 4u + 6u);
  EXPECT_NE(TaskAttachSizeGet(s, 0, &id, &size), 0u);
  // Without a path nothing is sent; a missing file is refused before sending.
  size_t before = Codes().size();
  // Without a target path the call returns 0 and does nothing, while a missing source file in the
  // next call is an error.
  EXPECT_EQ(TaskAttachGet(s, 0, &id, &back, &size, nullptr, 0, &err, nullptr), 0u);
  EXPECT_EQ(TaskAttachReplace(s, 0, &id, &d, (server_->dir() + "/none").c_str(), &word, nullptr),
            TASK_NO_FILE);
  EXPECT_TRUE(CodesAfter(before).empty());
}

TEST_F(GtTest, CommentLongerThanTheBufferLeavesTheSessionUsable) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_xTaskId id = {1, 1};
  std::string long_text(5000, 'x');
  ASSERT_EQ(TaskCommentReplace(s, 0, &id, long_text.c_str(), nullptr), 0u);
  char* small = static_cast<char*>(malloc(16));  // exact size: ASan sees overruns
  // A recognisable start value shows that the refused read leaves the length alone.
  uint32_t length = 12345;
  EXPECT_EQ(TaskCommentGet(s, 0, &id, small, 16, &length), TASK_COMMENT_TOO_LONG);
  EXPECT_EQ(length, 12345u) << "no length is returned";
  free(small);
  // The refused comment was longer than the buffer. If part of that answer were left unread, this
  // next request would read it as its own reply and fail.
  uint32_t seconds = 0;
  EXPECT_EQ(TimeStampGetCurrent(s, 0, &seconds), 0u) << "the next request succeeds";
  std::vector<char> big(6000);
  ASSERT_EQ(TaskCommentGet(s, 0, &id, big.data(), 6000, &length), 0u);
  // 5000 characters plus the terminating zero.
  EXPECT_EQ(length, 5001u);
}

TEST_F(GtTest, TasksOfAnotherUserAreRefusedWithoutRights) {
  Start();
  BA_PTR ruben = SignOn(kRuben);
  BA_PTR tobin = SignOn(kTobin);
  BA_PTR ilse = SignOn(kIlse);
  VELAPI_xTaskId id = {1, 1};
  VELAPI_Task t;
  EXPECT_EQ(TaskGetById(ruben, 0, &id, &t), API_NOT_ALLOWED);
  uint32_t set = 0, count = 0;
  EXPECT_EQ(TaskSelect(ruben, 0, 0, 0, &kMaren, nullptr, nullptr, nullptr, nullptr, &set,
                       &count),
            API_NOT_ALLOWED);
  char text[64];
  uint32_t length = 0;
  EXPECT_EQ(TaskCommentGet(ruben, 0, &id, text, sizeof text, &length), API_NOT_ALLOWED);
  // A task-rights word that shows normal tasks lets Tobin read, not change.
  BA_PTR maren = SignOn(kMaren);
  // Runs from Maren to Tobin and is created in her own session. Before it exists Tobin's viewing
  // right is not tested on the task here; with it he can read the task.
  VELAPI_ItemSecurity taskRights = {{kMaren, kTobin, 3}, {0, 0, 0, 0}};
  ASSERT_EQ(SecurityCreate(maren, 0, &taskRights), 0u);
  ASSERT_EQ(TaskGetById(tobin, 0, &id, &t), 0u);
  EXPECT_STREQ(t.title, "Prepare the planning notes");
  // t was filled by Tobin's permitted read. The same record is refused from his session and
  // accepted from Ilse's, so the difference lies in their rights alone.
  t.status = 'd';
  EXPECT_EQ(TaskUpdate(tobin, 0, &t), API_NOT_ALLOWED);
  EXPECT_EQ(TaskCommentReplace(tobin, 0, &id, "mine now", nullptr), API_NOT_ALLOWED);
  EXPECT_EQ(TaskDeleteById(tobin, 0, &id), API_NOT_ALLOWED);
  // Nor can he make a task in Maren's agenda, or hand one to her.
  VELAPI_Task fake = NewTask(tobin, "planted", kClock);
  VELAPI_xTaskId fid;
  EXPECT_EQ(TaskCreate(tobin, 0, &fake, &fid), API_NOT_ALLOWED);
  // The designate may change it.
  EXPECT_EQ(TaskUpdate(ilse, 0, &t), 0u);
}

// --- Projects ------------------------------------------------------------------

TEST_F(GtTest, ProjectsAreCreatedSelectedAndEnumerated) {
  Start();
  BA_PTR s = SignOn(kMaren);
  VELAPI_Project p;
  memset(&p, 0, sizeof p);
  p.item = kMaren;
  strcpy(p.name, "Harbour move");
  VELAPI_xProjectId id = {0, 0};
  ASSERT_EQ(ProjectCreate(s, 0, &p, &id), 0u);
  // The null record has its own code, PROJECT_NULL_RECORD, and id keeps the value from the
  // creation above, which the following calls use.
  EXPECT_EQ(ProjectCreate(s, 0, nullptr, &id), PROJECT_NULL_RECORD);
  VELAPI_Project back;
  ASSERT_EQ(ProjectGetById(s, 0, id, &back), 0u);
  EXPECT_STREQ(back.name, "Harbour move");
  VELAPI_xTaskId task = {1, 1};
  // Links the sample task to the new project, with both ids passed by value.
  EXPECT_EQ(TaskLinkToProject(s, 0, task, id), 0u);
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  VELAPI_xProjectId next;
  ASSERT_EQ(ProjectSelect(s, 0, 0, 0, &kMaren, nullptr, 0, &set, &count, &cut, &next), 0u);
  EXPECT_EQ(count, 1u);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(ProjectEnum(s, 1, 0, set, 10, &list, &end), 0u);
  EXPECT_EQ(end, 1);
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  EXPECT_EQ(n, 1u);
  BK_ListDestroy(&list);
  // Here the address of the list pointer itself is missing. A pointer to a null list, as in the
  // call above, is accepted and makes the call create the list.
  EXPECT_EQ(ProjectEnum(s, 1, 0, set, 10, nullptr, &end), PROJECT_NULL_LIST);
  BK_LIST small = nullptr;
  // The 8-byte key passes, so the refusal is about the 40 bytes of data, which are too few for a
  // project record.
  ASSERT_EQ(BK_ListCreate(&small, 8, 40, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  EXPECT_EQ(ProjectEnum(s, 1, 0, set, 10, &small, &end), PROJECT_LIST_DATA_SIZE);
  BK_ListDestroy(&small);
  ASSERT_EQ(ProjectDeleteById(s, 0, id), 0u);
}

}  // namespace
