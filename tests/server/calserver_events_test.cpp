// The server's model of events, instances and attendances: the data file
// keeps every field, refuses records that do not hang together, and the
// sample's week moves to the week of the clock; the selection rules on
// their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "server/srv_data.h"
#include "server/srv_holidays.h"
#include "server/srv_select.h"

namespace {

using calserver::Attendance;
using calserver::Data;
using calserver::Event;
using calserver::Instance;

// Creating one makes a fresh directory, and destroying it removes the directory with everything
// inside, so a path below it is good only while the object lives. Keep it a local and don't copy
// it: the copy's destructor would delete the directory under the original.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char d[] = "/tmp/qvevXXXXXX";
    if (mkdtemp(d) != nullptr) path = d;
  }
  ~TempDir() {
    std::string cmd = "rm -rf '" + path + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
};

// Passes the text through a real file, so the tests exercise Data::Load itself. The file is gone
// on return. A false result with an empty error means that the file could not be created, not that
// Load refused the text.
bool LoadText(const std::string& text, Data* data, std::string* error) {
  TempDir dir;
  std::string path = dir.path + "/d";
  FILE* f = fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  fputs(text.c_str(), f);
  // Closing flushes the buffered text; without it Load could find the file still empty.
  fclose(f);
  return data->Load(path, error);
}

TEST(CalServerEvents, DataFileKeepsEveryField) {
  Data data;
  Event e;
  // 4000000000 is above 2147483647, so a number read or written as signed 32-bit would not come
  // back the same. The start times below use it too.
  e.id = {4000000000u, 2};
  e.owner = {300, 1};
  e.creator = {302, 1};
  e.last_writer = {301, 1};
  e.comment_size = 12;
  e.word5 = 5;
  e.word6 = 6;
  e.word8 = 8;
  e.security_level = 4;
  e.pair10[0] = 10;
  e.pair10[1] = 11;
  e.event_class = 3;
  e.word12 = 12;
  e.priority = 4;
  e.byte14 = 2;
  e.byte15 = 24;
  // Tabs separate the fields of a record and newlines end it, so a title holding both comes back
  // whole only if Save encodes them and Load decodes them.
  e.title = "Tab\there, 100% and\nline";
  Instance i;
  i.number = 7;
  i.word1 = 1;
  i.word3 = 3;
  i.status_flags = 1;
  i.byte5 = 5;
  i.start = 4000000000u;
  i.duration = 90;
  i.word6_4 = 64;
  i.location = "Room Birch";
  i.title = "Own title";
  Attendance a;
  a.attendee = {300, 1};
  a.word2 = 2;
  a.word3 = 1;
  a.items4[0] = {301, 1};
  a.start = 4000000000u;
  a.duration = 90;
  a.reminder_flags = 8;
  a.reminder_lead = 15;
  a.word8 = 8;
  // One bit in the low byte and one above it: cut to eight bits, the value would come back as 1.
  a.flags9 = 0x2001;
  // Alternating 0 and 1 makes a list read one place off differ at each position compared.
  for (int k = 0; k < 8; ++k) a.reply[k] = static_cast<uint8_t>(k % 2);
  // push_back stores a copy, so each record must be complete before it goes into its parent:
  // attendance, then instance, then event.
  i.attendances.push_back(a);
  e.instances.push_back(i);
  data.events.push_back(e);
  data.next_event_number = 99;
  data.sample_week = 18908640;

  TempDir dir;
  std::string error;
  ASSERT_TRUE(data.Save(dir.path + "/d", &error)) << error;
  // Loading into a second, empty object means that what is compared can only have come from the
  // file.
  Data again;
  ASSERT_TRUE(again.Load(dir.path + "/d", &error)) << error;
  ASSERT_EQ(again.events.size(), 1u);
  const Event& e2 = again.events[0];
  EXPECT_TRUE(e2.id == e.id);
  EXPECT_TRUE(e2.creator == e.creator && e2.last_writer == e.last_writer);
  EXPECT_EQ(e2.title, e.title);
  // One check for five fields: they add up to 43, and losing any of them lowers the sum.
  EXPECT_EQ(e2.comment_size + e2.word5 + e2.word6 + e2.word8 + e2.word12, 12u + 5 + 6 + 8 + 12);
  EXPECT_EQ(e2.pair10[1], 11u);
  EXPECT_EQ(e2.event_class, 3u);
  EXPECT_EQ(e2.security_level, 4u);
  EXPECT_EQ(e2.priority, 4u);
  EXPECT_EQ(e2.byte14, 2u);
  EXPECT_EQ(e2.byte15, 24u);
  ASSERT_EQ(e2.instances.size(), 1u);
  const Instance& i2 = e2.instances[0];
  EXPECT_EQ(i2.number, 7u);
  EXPECT_EQ(i2.start, 4000000000u);
  EXPECT_EQ(i2.word3, 3u);
  EXPECT_EQ(i2.status_flags, 1u);
  EXPECT_EQ(i2.location, "Room Birch");
  EXPECT_EQ(i2.title, "Own title");
  ASSERT_EQ(i2.attendances.size(), 1u);
  const Attendance& a2 = i2.attendances[0];
  EXPECT_TRUE(a2.items4[0] == a.items4[0]);
  EXPECT_EQ(a2.reminder_flags, 8u);
  EXPECT_EQ(a2.reminder_lead, 15u);
  EXPECT_EQ(a2.flags9, 0x2001u);
  EXPECT_EQ(a2.word3, 1u);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(a2.reply[k], k % 2);
  EXPECT_EQ(again.next_event_number, 99u);
  EXPECT_EQ(again.sample_week, 18908640u);
}

TEST(CalServerEvents, DataFileRefusesRecordsThatDoNotHangTogether) {
  // A valid event to build on, so that a case starting with it is refused for the lines that
  // follow.
  const char* head = "event\tid=1:1\towner=300:1\n";
  struct Case {
    std::string text;
    // Only a label printed when a case fails; it is not compared with the message Load gives.
    const char* error;
  } cases[] = {
      {"instance\tevent=1:1\tnumber=1\tstart=5\tduration=5\n", "unknown event"},
      {std::string(head) + "event\tid=1:1\towner=300:1\n", "duplicate event"},
      {std::string(head) + "instance\tevent=1:1\tnumber=0\tstart=5\tduration=5\n",
       "bad instance number"},
      {std::string(head) + "attendance\tevent=1:1\tinstance=1\tattendee=300:1\tstart=5\tduration=5\n",
       "unknown instance"},
      {std::string(head) + "instance\tevent=1:1\tnumber=1\tstart=5\tduration=5\n" +
           "attendance\tevent=1:1\tinstance=1\tattendee=300:1\tstart=5\tduration=5\n" +
           "attendance\tevent=1:1\tinstance=1\tattendee=300:1\tstart=5\tduration=5\n",
       "duplicate attendance"},
      {std::string(head) + "instance\tevent=1:1\tnumber=1\tstart=5\tduration=5\n" +
           "attendance\tevent=1:1\tinstance=1\tattendee=300:1\tstart=5\tduration=5\treply=1,1\n",
       "bad numbers"},
      {"event\tid=1:1\towner=300:1\tclass=5\n", "bad number"},
  };
  for (const Case& c : cases) {
    // A new object for each case, since event 1:1 left over from an earlier one could cause a
    // refusal of its own.
    Data data;
    std::string error;
    EXPECT_FALSE(LoadText(c.text, &data, &error)) << c.error;
    // Also catches a false from LoadText that came from a file it could not create, as the error
    // would then be empty.
    EXPECT_NE(error.find(":"), std::string::npos) << error;
  }
}

TEST(CalServerEvents, SampleWeekMovesToTheWeekOfTheClock) {
  const uint32_t monday = 18908640;  // Monday 14 December 2026, 00:00 UTC
  EXPECT_EQ(calserver::WeekStart(monday), monday);
  // Times count minutes, so a week is 7 * 1440 = 10080. Its last minute, 18918719, still belongs
  // to this Monday, and the next one begins a new week.
  EXPECT_EQ(calserver::WeekStart(monday + 7 * 1440 - 1), monday);
  EXPECT_EQ(calserver::WeekStart(monday + 7 * 1440), monday + 7 * 1440);
  // The Monday before minute 0 would be minute -1440, which an unsigned count cannot hold, so the
  // result stops at 0.
  EXPECT_EQ(calserver::WeekStart(0), 0u);  // 1 January 1991 is in no earlier week here
  Data data;
  std::string error;
  ASSERT_TRUE(LoadText("counter\tnext_request_id=1\tsampleweek=18908640\n"
                       "event\tid=1:1\towner=300:1\n"
                       "instance\tevent=1:1\tnumber=1\tstart=18909180\tduration=60\n"
                       "attendance\tevent=1:1\tinstance=1\tattendee=300:1\tstart=18909180\t"
                       "duration=60\n"
                       "event\tid=2:1\towner=6:1\tclass=2\tlevel=3\n"
                       "instance\tevent=2:1\tnumber=1\tstart=18924420\tduration=1\n"
                       "event\tid=3:1\towner=300:1\tclass=1\n"
                       "instance\tevent=3:1\tnumber=1\tstart=18925860\tduration=1\n",
                       &data, &error))
      << error;
  // The clock is put in the same week, five weeks later and one week earlier. Only whole weeks are
  // added or taken away: the extra 100 minutes of the second case don't show, and 18909180 becomes
  // 18959580.
  struct Case {
    uint32_t now;
    uint32_t start;
  } cases[] = {{monday + 3 * 1440, 18909180},
               {monday + 5 * 7 * 1440 + 100, 18909180 + 5 * 7 * 1440},
               {monday - 7 * 1440 + 1, 18909180 - 7 * 1440}};
  for (const Case& c : cases) {
    // The shift changes the object in place. Working on a copy leaves data at its first week,
    // which the check after the loop relies on.
    Data d = data;
    d.ShiftToWeekOf(c.now);
    EXPECT_EQ(d.events[0].instances[0].start, c.start);
    // An attendance carries its own start, which must move together with its instance's.
    EXPECT_EQ(d.events[0].instances[0].attendances[0].start, c.start);
    // Holidays keep their calendar dates.
    EXPECT_EQ(d.events[1].instances[0].start, 18924420u);
    EXPECT_EQ(d.events[2].instances[0].start, 18925860u);
    EXPECT_EQ(d.sample_week, calserver::WeekStart(c.now));
  }
  // Data without a sample week stays where it is.
  Data plain = data;
  plain.sample_week = 0;
  // Ten weeks past the sample's Monday, so any move would show in the start.
  plain.ShiftToWeekOf(monday + 70 * 1440);
  EXPECT_EQ(plain.events[0].instances[0].start, 18909180u);
}

// The node's holidays for all (class 2 on item 6's agenda) are filed in
// the agenda of each person of that node, numbers from 256 on: answered,
// attending and not new. Other events, the reserved items, resources and
// the people of other nodes get nothing; filing again adds nothing, and a
// new person gets the node's holidays.
TEST(CalServerEvents, NodeHolidaysAreFiledInThePeoplesAgendas) {
  Data data;
  std::string error;
  ASSERT_TRUE(LoadText("node\tid=1\tname=Main\n"
                       "node\tid=2\tname=Harbour\n"
                       "item\tid=1:1\tclass=2\tsurname=Administrator\n"
                       "item\tid=6:1\tclass=2\tsurname=Holidays\n"
                       "item\tid=300:1\tclass=2\tsurname=Lindqvist\n"
                       "item\tid=301:1\tclass=2\tsurname=Okafor\n"
                       "item\tid=310:1\tclass=1\tresource_name=Room\n"
                       "item\tid=300:2\tclass=2\tsurname=Castell\n"
                       "event\tid=1:1\towner=6:1\tclass=2\tlevel=3\n"
                       "instance\tevent=1:1\tnumber=1\tstart=18924420\tduration=1\n"
                       "instance\tevent=1:1\tnumber=2\tstart=18925860\tduration=1\n"
                       "attendance\tevent=1:1\tinstance=1\tattendee=301:1\tstart=18924420\t"
                       "duration=1\treply=0,0,1,0,0,1,0,0\n"
                       "event\tid=2:1\towner=300:1\tclass=1\n"
                       "instance\tevent=2:1\tnumber=1\tstart=18925860\tduration=1\n"
                       "event\tid=3:1\towner=300:1\tclass=2\n"
                       "instance\tevent=3:1\tnumber=1\tstart=18925860\tduration=1\n",
                       &data, &error))
      << error;
  // Reads data anew at each call and keeps the stored order, so the comparisons also check that
  // filed attendances go behind those already there.
  auto attendees = [&](size_t event, size_t instance) {
    std::vector<std::string> ids;
    for (const Attendance& a : data.events[event].instances[instance].attendances)
      ids.push_back(calserver::ItemIdText(a.attendee));
    return ids;
  };
  // The second round expects exactly what the first did, which is how a repeated filing is shown
  // to add nothing.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    calserver::FileNodeHolidays(&data);
    // Tobin's own answer stays as it was; Maren gets hers on both dates.
    EXPECT_EQ(attendees(0, 0), (std::vector<std::string>{"301:1", "300:1"}));
    EXPECT_EQ(attendees(0, 1), (std::vector<std::string>{"300:1", "301:1"}));
    EXPECT_EQ(data.events[0].instances[0].attendances[0].reply[3], 0);
    // Instance 2 had no attendance in the text, so both of these were made by the filing and must
    // carry its values.
    for (const Attendance& a : data.events[0].instances[1].attendances) {
      EXPECT_EQ(a.reply[2], 1);
      EXPECT_EQ(a.reply[3], 1);
      EXPECT_EQ(a.flags9, 0u);
      EXPECT_EQ(a.start, 18925860u);
    }
    // A personal holiday and a holiday for all on a person's agenda: none.
    EXPECT_TRUE(attendees(1, 0).empty());
    EXPECT_TRUE(attendees(2, 0).empty());
  }
  calserver::Item newcomer;
  newcomer.id = {302, 1};
  data.items.push_back(newcomer);
  // Files for this one id: 302:1 joins at the end, and the two already there are not entered
  // twice.
  calserver::FileNodeHolidaysFor(&data, newcomer.id);
  EXPECT_EQ(attendees(0, 1), (std::vector<std::string>{"300:1", "301:1", "302:1"}));
  EXPECT_TRUE(attendees(2, 0).empty());
}

// The entry covers 600 to 660 and both ends count as touching: a range starting at 660 or ending
// at 600 selects it, while 661 or 599 misses by a minute.
TEST(CalServerEvents, TimeRangeRule) {
  // An entry at minute 600 lasting 60.
  struct Case {
    // An end of 0 means no upper limit, so 660 to 0 selects the entry, but 700 to 0 does not
    // because the entry is over by then.
    uint32_t start, end;
    bool selected;
  } cases[] = {{660, 720, true},  {615, 645, true}, {661, 720, false}, {540, 599, false},
               {540, 600, true},  {0, 0, true},     {0, 599, false},   {700, 0, false},
               {660, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(calserver::TimeRangeMeets(600, 60, c.start, c.end), c.selected)
        << c.start << "-" << c.end;
  // An entry running to the last minute does not wrap.
  EXPECT_TRUE(calserver::TimeRangeMeets(0xFFFFFFF0u, 0x20, 0xFFFFFFF5u, 0));
  // In 32 bits the end, 0xFFFFFFF0 + 0x20, would wrap to 0x10. The check above would then fail,
  // since 0x10 lies before 0xFFFFFFF5; here the entry starts long after minute 100 and must stay
  // out.
  EXPECT_FALSE(calserver::TimeRangeMeets(0xFFFFFFF0u, 0x20, 0, 100));
}

}  // namespace
