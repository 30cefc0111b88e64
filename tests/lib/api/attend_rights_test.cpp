// Who sees what of another person's agenda through the attendance, event
// and instance selects and their enumerations, against calserver: for each
// caller (the owner, no right, a time-only grant, full grants with and
// without the secret entries, a designate, an invited attendee, the node's
// system item) and each of Maren's entries (normal, public, secret), every
// select returns the entry whole, only its time (texts blanked) or not at
// all, as the event requests do.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_security.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr VELAPI_xItemId kAdmin = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xItemId kIlse = {302, 1};
// Further people of the test data, signing on with Tobin's password.
constexpr VELAPI_xItemId kFull = {303, 1};      // grant 0xFF: every level whole
constexpr VELAPI_xItemId kNoSecret = {304, 1};  // grant 0x3F: levels 0 to 2 whole
constexpr VELAPI_xItemId kDesignate = {305, 1};
constexpr VELAPI_xItemId kInvited = {306, 1};  // an attendee of the secret entry

// Maren's entries: event number, security level, texts.
struct Entry {
  uint32_t number, level, start;
  const char* title;
  const char* location;
};
const Entry kEntries[] = {{100, 0, 600, "Budget talk", "Room Birch"},
                          {101, 3, 2000, "Open house", "Hall"},
                          {102, 4, 3000, "Reorganisation", "Board room"}};

// The sample's people and nodes with none of its entries, rights or
// designates; further people cloned from Tobin; the grants above; and
// Maren's three entries.
std::string TestData() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line, tobin;
  const char* dropped[] = {"event\t", "instance\t", "attendance\t", "right\t", "designate\t"};
  while (std::getline(in, line)) {
    bool drop = false;
    for (const char* d : dropped) drop = drop || line.rfind(d, 0) == 0;
    if (!drop) out << line << "\n";
    if (line.rfind("item\tid=301:1\t", 0) == 0) tobin = line;
  }
  for (uint32_t n = 303; n <= 306; ++n) {
    std::string clone = tobin;
    clone.replace(clone.find("301:1"), 5, std::to_string(n) + ":1");
    clone.replace(clone.find("surname=Okafor"), 14, "surname=Okafor" + std::to_string(n));
    out << clone << "\n";
  }
  out << "right\tgrantor=300:1\tgrantee=302:1\ttype=1\tbits=1\n"
      << "right\tgrantor=300:1\tgrantee=303:1\ttype=1\tbits=255\n"
      << "right\tgrantor=300:1\tgrantee=304:1\ttype=1\tbits=63\n"
      << "right\tgrantor=300:1\tgrantee=305:1\ttype=2\tbits=0\n";
  for (const Entry& e : kEntries) {
    out << "event\tid=" << e.number << ":1\towner=300:1\tlevel=" << e.level << "\ttitle=" << e.title
        << "\n";
    out << "instance\tevent=" << e.number << ":1\tnumber=1\tstart=" << e.start
        << "\tduration=30\tlocation=" << e.location << "\ttitle=" << e.title << "\n";
    std::vector<const char*> attendees = {"300:1"};
    if (e.level == 4) attendees.push_back("306:1");
    for (const char* a : attendees)
      out << "attendance\tevent=" << e.number << ":1\tinstance=1\tattendee=" << a
          << "\tstart=" << e.start << "\tduration=30\treply=0,0,1,1,0,1,0,0\n";
  }
  return out.str();
}

// What a caller got of an entry.
enum Seen { kHidden, kTime, kWhole, kMixed };

// What one select and its enumeration handed out.
struct Got {
  uint32_t rc = 0;
  uint32_t count = 0;                // the select's count
  uint32_t attendances = 0;          // attendance records enumerated
  std::set<uint32_t> events;         // the events enumerated (a batch repeats its own)
  std::map<uint32_t, Seen> entries;  // by event number; absent: hidden
};

Seen SeenOf(const Entry& entry, const char* event_title, const char* title, const char* location) {
  bool whole = strcmp(event_title, entry.title) == 0 && strcmp(title, entry.title) == 0 &&
               strcmp(location, entry.location) == 0;
  bool blank = event_title[0] == 0 && title[0] == 0 && location[0] == 0;
  return whole ? kWhole : blank ? kTime : kMixed;
}

// Reads the lists of one batch into got.
void Take(BK_LIST events, BK_LIST instances, BK_LIST attendances, Got* got) {
  std::map<uint32_t, std::string> titles;
  VELAPI_xEvendId eid;
  VELAPI_Event e;
  for (uint32_t r = BK_ListGetFirst(events, &eid, &e); r == 0;
       r = BK_ListGetNext(events, &eid, &e)) {
    titles[eid.number] = e.title;
    got->events.insert(eid.number);
  }
  uint8_t key[64];
  VELAPI_EventInstance i;
  for (uint32_t r = BK_ListGetFirst(instances, key, &i); r == 0;
       r = BK_ListGetNext(instances, key, &i)) {
    uint32_t number = i.xInstanceId.xEventId.number;
    for (const Entry& entry : kEntries)
      if (entry.number == number)
        got->entries[number] = titles.count(number) != 0
                                   ? SeenOf(entry, titles[number].c_str(), i.title, i.location)
                                   : kMixed;  // an instance without its event
  }
  uint32_t n = 0;
  BK_ListGetElemNum(attendances, &n);
  got->attendances += n;
}

enum SetKind { kAttendSet, kEventSet, kInstanceSet };

// Enumerates a set to its end in batches of 2 with the request of its kind.
void Enumerate(BA_PTR s, SetKind kind, uint32_t set, Got* got) {
  uint32_t done = 0;
  for (uint32_t mode = 1; done == 0; mode = 2) {
    BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
    uint32_t value = 0;
    uint32_t rc =
        kind == kAttendSet
            ? AttendEnum(s, mode, 0, set, 2, &events, &instances, &attendances, &done)
        : kind == kEventSet
            ? EventEnum(s, mode, 0, set, 2, &events, &instances, &attendances, &done)
            : EvInstEnum(s, mode, 0, set, 2, &events, &instances, &attendances, &value, &done);
    EXPECT_EQ(rc, 0u);
    if (rc == 0) Take(events, instances, attendances, got);
    for (BK_LIST* l : {&events, &instances, &attendances})
      if (*l != nullptr) BK_ListDestroy(l);
    if (rc != 0) break;
  }
  EXPECT_EQ(SetDeleteById(s, 0, set), 0u);
}

struct Caller {
  const char* who;
  VELAPI_xItemId item;
  const char* password;
  bool as_maren;              // working as Maren's designate
  Seen normal, open, secret;  // what the caller gets of entries 100, 101, 102
};

const Caller kCallers[] = {
    {"owner", kMaren, kMarenPassword, false, kWhole, kWhole, kWhole},
    {"no right", kTobin, "tobin-sample", false, kHidden, kWhole, kHidden},
    {"time-only grant", kIlse, "ilse-sample", false, kTime, kWhole, kHidden},
    {"full grant with secret", kFull, "tobin-sample", false, kWhole, kWhole, kWhole},
    {"full grant without secret", kNoSecret, "tobin-sample", false, kWhole, kWhole, kHidden},
    {"designate as himself", kDesignate, "tobin-sample", false, kWhole, kWhole, kHidden},
    {"designate working as Maren", kDesignate, "tobin-sample", true, kWhole, kWhole, kHidden},
    {"invited to the secret entry", kInvited, "tobin-sample", false, kHidden, kWhole, kWhole},
    {"system item", kAdmin, "admin-sample", false, kWhole, kWhole, kWhole},
};

class AttendRightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.reset(new CalServer());
    std::ofstream(server_->DataFile()) << TestData();
    ASSERT_TRUE(server_->Start());
  }
  void TearDown() override { EXPECT_EQ(server_->Stop(), 0) << "calserver did not end cleanly"; }
  std::unique_ptr<CalServer> server_;
};

TEST_F(AttendRightsTest, EverySelectShowsWhatTheCallersRightsAllow) {
  BK_LIST agendas = nullptr, instance_ids = nullptr;
  BK_ListCreate(&agendas, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
  BK_ListAddLast(agendas, &kMaren, nullptr);
  BK_ListCreate(&instance_ids, sizeof(VELAPI_xInstanceId), 0, BK_LIST_PLAIN, nullptr, nullptr);
  for (const Entry& e : kEntries) {
    VELAPI_xInstanceId id;
    memset(&id, 0, sizeof id);
    id.xEventId = {e.number, 1};
    id.instance = 1;
    BK_ListAddLast(instance_ids, &id, nullptr);
  }
  for (const Caller& caller : kCallers) {
    BA_PTR s = nullptr;
    ASSERT_EQ(ConnectAndSignOn(&s, server_->Profile(), caller.item, caller.password), 0u)
        << caller.who;
    if (caller.as_maren) {
      ASSERT_EQ(WorkAsDesignate(s, 0, &kMaren), 0u);
    }
    VELAPI_xItemId acting = caller.as_maren ? kMaren : caller.item;
    struct Select {
      const char* name;
      SetKind kind;
      std::function<uint32_t(uint32_t mode, uint32_t* set, uint32_t* count)> run;
    } selects[] = {
        {"AttendSelect", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return AttendSelect(s, m, 0, 0, 0, 0, 0, agendas, set, n);
         }},
        {"AttendSelectByReminders", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return AttendSelectByReminders(s, m, 0, 0, 0, 0, 0, 0, 0, agendas, set, n);
         }},
        {"AttendSelectExt", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           uint8_t flag = 0;
           return AttendSelectExt(s, m, 0, 0, 0, 0, 0, 0, 0, 0, 0, agendas, 0, set, n, &flag);
         }},
        {"AttendSelectOnBehalf", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return AttendSelectOnBehalf(s, m, acting, 0, 0, 0, 0, 0, 0, 0, 0, 0, agendas, set, n);
         }},
        {"AttendSelectForEvInst", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return AttendSelectForEvInst(s, m, instance_ids, 0, 0, set, n);
         }},
        {"AttendSelectForOwner", kAttendSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return AttendSelectForOwner(s, m, 0, 0, kMaren, set, n);
         }},
        {"EventSelectForOwner", kEventSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           return EventSelectForOwner(s, m, 0, 0, kMaren, set, n);
         }},
        {"EvInstSelectForOwner", kInstanceSet,
         [&](uint32_t m, uint32_t* set, uint32_t* n) {
           uint8_t more = 0;
           VELAPI_xInstanceId next;
           return EvInstSelectForOwner(s, m, 0, 0, kMaren, 0, 0, nullptr, 0, set, n, &more, &next);
         }},
    };
    const Seen expected[] = {caller.normal, caller.open, caller.secret};
    for (const Select& sel : selects) {
      std::string what = std::string(caller.who) + ", " + sel.name;
      Got got;
      uint32_t set = 0;
      ASSERT_EQ(sel.run(0, &set, &got.count), 0u) << what;
      Enumerate(s, sel.kind, set, &got);
      uint32_t visible = 0;
      for (size_t k = 0; k < 3; ++k) {
        auto it = got.entries.find(kEntries[k].number);
        Seen seen = it == got.entries.end() ? kHidden : it->second;
        EXPECT_EQ(seen, expected[k]) << what << ", entry " << kEntries[k].number;
        visible += expected[k] != kHidden ? 1 : 0;
      }
      EXPECT_EQ(got.events.size(), visible) << what;
      EXPECT_EQ(got.count, sel.kind == kAttendSet ? got.attendances : visible) << what;
      // Counting only (the attendance selects' mode 1) counts what mode 0 takes.
      if (sel.kind == kAttendSet) {
        uint32_t count = 99;
        ASSERT_EQ(sel.run(1, &set, &count), 0u) << what;
        EXPECT_EQ(count, got.count) << what << ", mode 1";
      }
    }
    SessionDisconnect(&s);
  }
  BK_ListDestroy(&agendas);
  BK_ListDestroy(&instance_ids);
}

// The instance select hands out at most max instances per call and resumes
// at the next one the caller may see: the hidden entries take no place.
TEST_F(AttendRightsTest, InstanceSelectResumesOverTheEntriesACallerMaySee) {
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server_->Profile(), kIlse, "ilse-sample"), 0u);
  uint32_t set = 0, count = 0;
  uint8_t more = 9;
  VELAPI_xInstanceId next;
  memset(&next, 0, sizeof next);
  ASSERT_EQ(EvInstSelectForOwner(s, 0, 0, 0, kMaren, 0, 0, nullptr, 1, &set, &count, &more, &next),
            0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(more, 1u);
  EXPECT_EQ(next.xEventId.number, 101u);  // the public entry, not the secret one
  SetDeleteById(s, 0, set);
  VELAPI_xInstanceId resume = next;
  ASSERT_EQ(EvInstSelectForOwner(s, 0, 0, 0, kMaren, 0, 0, &resume, 1, &set, &count, &more, &next),
            0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(more, 0u);  // the secret entry after it is not there to come
  SetDeleteById(s, 0, set);
  SessionDisconnect(&s);
}

}  // namespace
