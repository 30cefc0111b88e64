// Attendance and instance selection against calserver: the time range, the
// reminder window and the condition words, the batches of the enumeration
// (first 75 with mode 1, doubled on 0x1323A, then mode 2), and the sample
// agenda kept in the current week.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_event.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};

// The sample data without its entries, and these entries of Maren's:
//   100  minute 600, 60 minutes, accepted, no reminder
//   101  minute 2000, 30 minutes, reminder 15 minutes before (due 1985)
//   102  minute 3000, 30 minutes, declined, new
// and Tobin's event 200 with 700 instances, one a day, which Tobin lets
// Maren read whole (a rights record on every security level).
std::string TestData() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("event\t", 0) != 0 && line.rfind("instance\t", 0) != 0 &&
        line.rfind("attendance\t", 0) != 0)
      out << line << "\n";
  struct Entry {
    int number, start, duration;
    const char* reminder;
    int flags;
    const char* reply;
  } entries[] = {{100, 600, 60, "0,0", 0, "0,0,1,1,0,1,0,0"},
                 {101, 2000, 30, "8,15", 0, "0,0,1,1,0,1,0,0"},
                 {102, 3000, 30, "0,0", 1, "0,0,1,0,0,1,0,0"}};
  for (const Entry& e : entries) {
    out << "event\tid=" << e.number << ":1\towner=300:1\ttitle=Entry " << e.number << "\n";
    out << "instance\tevent=" << e.number << ":1\tnumber=1\tstart=" << e.start
        << "\tduration=" << e.duration << "\n";
    out << "attendance\tevent=" << e.number << ":1\tinstance=1\tattendee=300:1\tstart="
        << e.start << "\tduration=" << e.duration << "\treminder=" << e.reminder
        << "\tflags=" << e.flags << "\treply=" << e.reply << "\n";
  }
  out << "right\tgrantor=301:1\tgrantee=300:1\ttype=1\tbits=255\n";
  out << "event\tid=200:1\towner=301:1\ttitle=Daily\n";
  for (int k = 1; k <= 700; ++k) {
    int start = 100000 + k * 1440;
    out << "instance\tevent=200:1\tnumber=" << k << "\tstart=" << start << "\tduration=10\n";
    out << "attendance\tevent=200:1\tinstance=" << k << "\tattendee=301:1\tstart=" << start
        << "\tduration=10\treply=0,0,1,1,0,1,0,0\n";
  }
  return out.str();
}

class AttendTest : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> extra = {}, bool own_data = true) {
    ASSERT_NO_FATAL_FAILURE(MakeRecordingServer(extra, &record_, &server_));
    if (own_data) {
      std::ofstream(server_->DataFile()) << TestData();
    }
    ASSERT_TRUE(server_->Start());
  }
  uint32_t SignOn(BA_PTR* s, VELAPI_xItemId item, const char* password) {
    return ConnectAndSignOn(s, server_->Profile(), item, password);
  }
  void TearDown() override {
    if (s_ != nullptr) {
      EXPECT_EQ(SessionDisconnect(&s_), 0u);
    }
    if (server_) {
      EXPECT_EQ(server_->Stop(), 0) << "calserver did not end cleanly";
    }
    std::string cmd = "rm -rf '" + record_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  std::vector<std::string> Requests(uint32_t code) const { return RecordedRequests(record_, code); }

  // An item list holding the agendas.
  static BK_LIST Agendas(std::initializer_list<VELAPI_xItemId> ids) {
    BK_LIST list = nullptr;
    BK_ListCreate(&list, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
    for (VELAPI_xItemId id : ids) BK_ListAddLast(list, &id, nullptr);
    return list;
  }

  std::unique_ptr<CalServer> server_;
  std::string record_;
  BA_PTR s_ = nullptr;
};

// The event numbers of the attendances of every batch.
struct Collected {
  std::multiset<uint32_t> events;
  size_t event_records = 0, instance_records = 0;
};
void Collect(void* context, BK_LIST events, BK_LIST instances, BK_LIST attendances) {
  Collected* c = static_cast<Collected*>(context);
  VELAPI_EventAttendance a;
  VELAPI_xEvInstAttId id;
  for (uint32_t w = BK_ListGetFirst(attendances, &id, &a); w == 0;
       w = BK_ListGetNext(attendances, &id, &a))
    c->events.insert(a.xEvInstAttId.xInstanceId.xEventId.number);
  uint32_t n = 0;
  BK_ListGetElemNum(events, &n);
  c->event_records += n;
  BK_ListGetElemNum(instances, &n);
  c->instance_records += n;
}

TEST_F(AttendTest, RangeWindowAndConditionWords) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST maren = Agendas({kMaren});
  struct Case {
    const char* what;
    uint32_t a, b, c, start, end, d, e;
    std::multiset<uint32_t> events;
  } cases[] = {
      {"end in range", 0, 0, 0, 660, 720, 0, 0, {100}},
      {"spans the range", 0, 0, 0, 615, 645, 0, 0, {100}},
      {"after the end", 0, 0, 0, 661, 720, 0, 0, {}},
      {"start in range", 0, 0, 0, 540, 600, 0, 0, {100}},
      {"everything", 0, 0, 0, 0, 0, 0, 0, {100, 101, 102}},
      {"reminder due in the window", 0, 0, 0, 0, 0, 1980, 1990, {100, 101, 102}},
      {"reminder outside the window", 0, 0, 0, 0, 0, 1986, 0, {100, 102}},
      {"only declined", 0, 0x10, 0, 0, 0, 0, 0, {102}},
      {"declined dropped", 0, 0, 0x10, 0, 0, 0, 0, {100, 101}},
      {"new ones", 1, 0, 0, 0, 0, 0, 0, {102}},
      {"with a reminder", 0, 0x20, 0, 0, 0, 0, 0, {101}},
      {"reminder flag 8 dropped", 0, 0x20, 0x400000, 0, 0, 0, 0, {}},
      {"owner's own", 0, 0x20000, 0, 0, 0, 0, 0, {100, 101, 102}},
  };
  for (const Case& c : cases) {
    uint32_t set = 0, count = 0;
    ASSERT_EQ(AttendSelectByReminders(s_, 0, c.a, c.b, c.c, c.start, c.end, c.d, c.e, maren, &set,
                                      &count),
              0u)
        << c.what;
    EXPECT_EQ(count, c.events.size()) << c.what;
    Collected got;
    EXPECT_EQ(AttendFetchInBatches(s_, set, Collect, &got), 0u) << c.what;
    EXPECT_EQ(got.events, c.events) << c.what;
    EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
  }
  // The plain select takes no reminder window.
  uint32_t set = 0, count = 0;
  ASSERT_EQ(AttendSelect(s_, 0, 0, 0, 0, 1990, 2100, maren, &set, &count), 0u);
  EXPECT_EQ(count, 1u);
  SetDeleteById(s_, 0, set);
  // Mode 1 only counts.
  set = 77;
  EXPECT_EQ(AttendSelect(s_, 1, 0, 0, 0, 0, 0, maren, &set, &count), 0u);
  EXPECT_EQ(set, 0u);
  EXPECT_EQ(count, 3u);
  // Ranges the wrong way round.
  EXPECT_EQ(AttendSelect(s_, 0, 0, 0, 0, 700, 600, maren, &set, &count), 0x1322Eu);
  EXPECT_EQ(AttendSelectByReminders(s_, 0, 0, 0, 0, 0, 0, 700, 600, maren, &set, &count),
            0x1329Bu);
  // No list: a count of 0 and no ids.
  ASSERT_EQ(AttendSelect(s_, 1, 0, 0, 0, 0, 0, nullptr, &set, &count), 0u);
  EXPECT_EQ(count, 0u);
  std::string last = Requests(269).back();
  EXPECT_EQ(last.size(), 4u * 7);           // mode, a, b, c, start, end, count
  EXPECT_EQ(BigEndian32(last, 24), 0u);
  // A list of 2-byte ids is refused before anything is sent.
  BK_LIST shorts = nullptr;
  BK_ListCreate(&shorts, 2, 0, BK_LIST_PLAIN, nullptr, nullptr);
  size_t sent = Requests(269).size();
  EXPECT_EQ(AttendSelect(s_, 0, 0, 0, 0, 0, 0, shorts, &set, &count), 0x13614u);
  EXPECT_EQ(Requests(269).size(), sent);
  BK_ListDestroy(&shorts);
  BK_ListDestroy(&maren);
}

TEST_F(AttendTest, BatchesStartAt75AndDoubleWhileTooSmall) {
  Start({"--min-batch", "300"});
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST tobin = Agendas({kTobin});
  uint32_t set = 0, count = 0;
  ASSERT_EQ(AttendSelectByReminders(s_, 0, 0, 0, 16, 0, 0, 0, 0, tobin, &set, &count), 0u);
  EXPECT_EQ(count, 700u);
  Collected got;
  ASSERT_EQ(AttendFetchInBatches(s_, set, Collect, &got), 0u);
  EXPECT_EQ(got.events.size(), 700u);
  EXPECT_EQ(got.events.count(200), 700u);
  EXPECT_EQ(got.event_records, 3u);  // the one event, once in each batch
  EXPECT_EQ(got.instance_records, 700u);
  // (enumeration mode, batch size) of each request 270.
  std::vector<std::pair<uint32_t, uint32_t>> calls;
  for (const std::string& r : Requests(270)) calls.emplace_back(BigEndian32(r, 0), BigEndian32(r, 15));
  std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {1, 75}, {1, 150}, {1, 300}, {2, 300}, {2, 300}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(s_->min_volume, 300u);
  EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
  BK_ListDestroy(&tobin);
}

TEST_F(AttendTest, DoublingEndsBeforeTheBatchSizeWraps) {
  // A server that never finds a batch big enough: the loop gives up once
  // another doubling would pass 2^32 (and wrap to a size of 0).
  Start({"--min-batch", "4294967295"});
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST maren = Agendas({kMaren});
  uint32_t set = 0, count = 0;
  ASSERT_EQ(AttendSelect(s_, 0, 0, 0, 0, 0, 0, maren, &set, &count), 0u);
  Collected got;
  EXPECT_EQ(AttendFetchInBatches(s_, set, Collect, &got), 0x1323Au);
  std::vector<std::string> sent = Requests(270);
  ASSERT_EQ(sent.size(), 26u);  // 75, 150, ... 75 * 2^25
  EXPECT_EQ(BigEndian32(sent.back(), 15), 75u << 25);
  EXPECT_TRUE(got.events.empty());
  BK_ListDestroy(&maren);
}

// The template's attendance list grows its batch by 50, past the set's
// count it doubles: against a server that never finds a batch big enough
// it gives up with 0x1323A once the size cannot grow, instead of asking
// for ever.
TEST_F(AttendTest, TemplateBatchesEndWhenNoBatchIsEverBigEnough) {
  Start({"--min-batch", "4294967295"});
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  VELAPI_EventInstance in;
  memset(&in, 0, sizeof in);
  in.xInstanceId = {{100, 1}, 1};  // one attendance: Maren's
  char out[256];
  EXPECT_EQ(FmtInstanceAttendees(s_, &in, "%rc", nullptr, out, sizeof out), 0x1323Au);
  std::vector<std::string> sent = Requests(270);
  ASSERT_EQ(sent.size(), 27u);  // 50 (past the count of 1), then doubled: 50 * 2^26
  EXPECT_EQ(BigEndian32(sent.front(), 15), 50u);
  EXPECT_EQ(BigEndian32(sent.back(), 15), 50u << 26);
}

// A server that asks for more than the set holds is still served.
TEST_F(AttendTest, TemplateBatchesPastTheSetsCountDouble) {
  Start({"--min-batch", "300"});
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  VELAPI_EventInstance in;
  memset(&in, 0, sizeof in);
  in.xInstanceId = {{100, 1}, 1};
  char out[256];
  ASSERT_EQ(FmtInstanceAttendees(s_, &in, "%ai", nullptr, out, sizeof out), 0u);
  EXPECT_STREQ(out, "300");
  std::vector<uint32_t> sizes;
  for (const std::string& r : Requests(270)) sizes.push_back(BigEndian32(r, 15));
  EXPECT_EQ(sizes, (std::vector<uint32_t>{50, 100, 200, 400}));
}

TEST_F(AttendTest, TooSmallBatchNullsTheListsAndKeepsTheMinimum) {
  Start({"--min-batch", "300"});
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST tobin = Agendas({kTobin});
  uint32_t set = 0, count = 0;
  ASSERT_EQ(AttendSelect(s_, 0, 0, 0, 0, 0, 0, tobin, &set, &count), 0u);
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  ASSERT_EQ(EventListCreate(&events), 0u);
  ASSERT_EQ(EventInstanceListCreate(&instances), 0u);
  ASSERT_EQ(EventAttendListCreate(&attendances), 0u);
  uint32_t done = 7;
  s_->min_volume = 0;
  EXPECT_EQ(AttendEnum(s_, 1, 0, set, 75, &events, &instances, &attendances, &done), 0x1323Au);
  EXPECT_EQ(events, nullptr);
  EXPECT_EQ(instances, nullptr);
  EXPECT_EQ(attendances, nullptr);
  EXPECT_EQ(s_->min_volume, 300u);
  EXPECT_EQ(done, 7u);  // not the end: the caller asks again
  // Only attendances wanted: want flags 0, 0, 1; a fresh list is made.
  EXPECT_EQ(AttendEnum(s_, 1, 0, set, 600, nullptr, nullptr, &attendances, &done), 0u);
  std::string last = Requests(270).back();
  EXPECT_EQ(last.substr(12, 3), std::string("\0\0\1", 3));
  uint32_t n = 0;
  ASSERT_NE(attendances, nullptr);
  BK_ListGetElemNum(attendances, &n);
  EXPECT_EQ(n, 600u);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(AttendEnum(s_, 2, 0, set, 600, nullptr, nullptr, &attendances, &done), 0u);
  EXPECT_EQ(done, 1u);
  BK_ListDestroy(&attendances);
  // Another failure ends a loop: done is set.
  done = 0;
  EXPECT_EQ(AttendEnum(s_, 2, 0, 4711, 600, nullptr, nullptr, &attendances, &done), 0x13210u);
  EXPECT_EQ(done, 1u);
  // The list made for the call stays with the caller, empty.
  ASSERT_NE(attendances, nullptr);
  BK_ListGetElemNum(attendances, &n);
  EXPECT_EQ(n, 0u);
  BK_ListDestroy(&attendances);
  BK_ListDestroy(&tobin);
}

TEST_F(AttendTest, EventsAndInstancesOfAnOwner) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  uint32_t set = 0, count = 0;
  uint8_t more = 9;
  VELAPI_xInstanceId next;
  ASSERT_EQ(EvInstSelectForOwner(s_, 0, 0, 0, kMaren, 0, 2500, nullptr, 0, &set, &count, &more,
                                 &next),
            0u);
  EXPECT_EQ(count, 2u);  // events 100 and 101
  EXPECT_EQ(more, 0u);
  BK_LIST events = nullptr, instances = nullptr;
  uint32_t value = 9, done = 0;
  ASSERT_EQ(EvInstEnum(s_, 1, 0, set, 300, &events, &instances, nullptr, &value, &done), 0u);
  uint32_t n = 0;
  BK_ListGetElemNum(instances, &n);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(done, 1u);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  SetDeleteById(s_, 0, set);

  ASSERT_EQ(EventSelectForOwner(s_, 0, 0, 0, kTobin, &set, &count), 0u);
  EXPECT_EQ(count, 1u);
  ASSERT_EQ(EventEnum(s_, 1, 0, set, 10, &events, &instances, nullptr, &done), 0u);
  BK_ListGetElemNum(instances, &n);
  EXPECT_EQ(n, 700u);  // the event with all its instances
  VELAPI_Event event;
  VELAPI_xEvendId id = {200, 1};
  ASSERT_EQ(BK_ListGet(events, &id, &event), 0u);
  EXPECT_STREQ(event.title, "Daily");
  EXPECT_EQ(event.owner.number, 301u);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
}

TEST_F(AttendTest, SampleAgendaLiesInTheCurrentWeek) {
  // A clock ten weeks and a day after the sample's week: the sample entries
  // move to the week holding the clock.
  const uint32_t sample_monday = 18908640;
  const uint32_t monday = sample_monday + 10 * 7 * 1440;
  Start({"--clock", std::to_string(monday + 1440 + 600)}, false);
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST maren = Agendas({kMaren});
  uint32_t set = 0, count = 0;
  ASSERT_EQ(AttendSelectByReminders(s_, 0, 0, 0, 16, monday, monday + 7 * 1440 - 1, 0, 0, maren,
                                    &set, &count),
            0u);
  EXPECT_EQ(count, 6u);
  uint32_t old = 0;
  ASSERT_EQ(AttendSelect(s_, 1, 0, 0, 0, sample_monday, sample_monday + 7 * 1440 - 1, maren,
                         &old, &count),
            0u);
  EXPECT_EQ(count, 0u);
  BK_ListDestroy(&maren);
}

}  // namespace

// Entries deleted between a select and its enumeration are left out; the
// others come whole, found by their ids when the data has moved under the
// set (event 200 lies after the deleted ones).
TEST_F(AttendTest, EnumerationAfterDeletesHandsOutWhatIsStillThere) {
  Start();
  ASSERT_EQ(SignOn(&s_, kMaren, kMarenPassword), 0u);
  BK_LIST maren = Agendas({kMaren});
  uint32_t attend_set = 0, count = 0;
  ASSERT_EQ(AttendSelect(s_, 0, 0, 0, 0, 0, 0, maren, &attend_set, &count), 0u);
  BK_ListDestroy(&maren);
  EXPECT_EQ(count, 3u);
  uint32_t owner_set = 0;
  ASSERT_EQ(EventSelectForOwner(s_, 0, 0, 0, kTobin, &owner_set, &count), 0u);
  EXPECT_EQ(count, 1u);

  const VELAPI_xEvendId gone = {101, 1}, first = {100, 1};
  ASSERT_EQ(EventDeleteById(s_, 0, &gone, 0, nullptr), 0u);
  ASSERT_EQ(EventDeleteById(s_, 0, &first, 0, nullptr), 0u);

  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  uint32_t done = 0, n = 0;
  ASSERT_EQ(AttendEnum(s_, 1, 0, attend_set, 100, &events, &instances, &attendances, &done), 0u);
  EXPECT_EQ(done, 1u);
  BK_ListGetElemNum(attendances, &n);
  EXPECT_EQ(n, 1u);
  VELAPI_Event event;
  const VELAPI_xEvendId kept = {102, 1};
  ASSERT_EQ(BK_ListGet(events, &kept, &event), 0u);
  EXPECT_STREQ(event.title, "Entry 102");
  BK_ListGetElemNum(events, &n);
  EXPECT_EQ(n, 1u);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&attendances);

  ASSERT_EQ(EventEnum(s_, 1, 0, owner_set, 10, &events, &instances, &attendances, &done), 0u);
  BK_ListGetElemNum(instances, &n);
  EXPECT_EQ(n, 700u);
  BK_ListGetElemNum(attendances, &n);
  EXPECT_EQ(n, 700u);
  const VELAPI_xEvendId daily = {200, 1};
  ASSERT_EQ(BK_ListGet(events, &daily, &event), 0u);
  EXPECT_STREQ(event.title, "Daily");
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&attendances);
}
