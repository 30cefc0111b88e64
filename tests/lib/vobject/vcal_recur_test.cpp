// Recurrence rules expanded into dates, and date lists, RDATE and EXDATE
// into instance times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_recur.h"
#include "tests/lib/vobject/vcal_test_util.h"

using vcaltest::Minute;

namespace {

std::vector<std::string> Dates(BK_LIST list) {
  std::vector<std::string> out;
  BK_DATE d;
  for (uint32_t c = BK_ListGetFirst(list, nullptr, &d); c == 0;
       c = BK_ListGetNext(list, nullptr, &d)) {
    char text[16];
    snprintf(text, sizeof(text), "%04u%02u%02u", d.year, d.month + 1u, d.day);
    out.push_back(text);
  }
  return out;
}

struct Expansion {
  uint32_t code = 0;
  uint32_t valid = 0;
  std::vector<std::string> dates;
};

Expansion Expand(const std::string& rule, const std::string& start) {
  Expansion e;
  BK_LIST list = nullptr;
  std::string ruleLine = "RRULE:" + rule + "\r\n";
  std::string startLine = "DTSTART:" + start + "\r\n";
  e.code = vCal_GenerateDateFromRrule(&list, ruleLine.c_str(),
                                      startLine.c_str(), &e.valid);
  if (list != nullptr) {
    e.dates = Dates(list);
    BK_ListDestroy(&list);
  }
  return e;
}

std::vector<std::string> Days(std::initializer_list<const char*> days) {
  return std::vector<std::string>(days.begin(), days.end());
}

TEST(VcalRecur, FormsTable) {
  struct Case {
    const char* rule;
    const char* start;
    std::vector<std::string> dates;
  };
  const Case cases[] = {
      {"D1 #5", "19990105T090000",
       Days({"19990105", "19990106", "19990107", "19990108", "19990109"})},
      {"D1", "19990105T090000", Days({"19990105", "19990106"})},
      {"D7 19990126T000000", "19990105T090000",
       Days({"19990105", "19990112", "19990119", "19990126"})},
      // An end before the start: the default end and, without '#', 2 dates.
      {"D1 19980101T000000", "19990105T090000", Days({"19990105", "19990106"})},
      {"W1 MO TH #5", "19990104T090000",
       Days({"19990104", "19990107", "19990111", "19990114", "19990118",
             "19990121", "19990125", "19990128", "19990201", "19990204"})},
      {"W1 #3", "19990105T090000", Days({"19990105", "19990112", "19990119"})},
      {"W2 TU #2", "19990105T090000", Days({"19990105", "19990119"})},
      {"MD1 1 15 #3", "19990110T090000",
       Days({"19990115", "19990201", "19990215", "19990301", "19990315"})},
      {"MD1 LD #2", "19990110T090000", Days({"19990131", "19990228"})},
      {"MD1 1- #1", "19990110T090000", Days({"19990130"})},
      {"MD1 31 #4", "19990131T090000", Days({"19990131", "19990331"})},
      {"MP1 1+ MO 1- FR #2", "19990101T090000",
       Days({"19990104", "19990129", "19990201", "19990226"})},
      {"MP1 3+ TU #2", "19990101T090000", Days({"19990119", "19990216"})},
      // A fifth Wednesday cannot be marked: the start's own position.
      {"MP1 5+ WE #2", "19990105T090000", Days({"19990105", "19990202"})},
      {"MP1", "19990907T090000", Days({"19990907", "19991005"})},
      {"YM1 6 12 #2", "20000110T090000",
       Days({"20000610", "20001210", "20010610", "20011210"})},
      // A month without the start's day is passed over, not the end.
      {"YM1 2 3 #2", "20000131T090000", Days({"20000331", "20010331"})},
      {"YD1 366 #2", "19990101T090000", Days({"20000101", "20001231"})},
      {"YD1 1 #3", "19990101T090000",
       Days({"19990101", "20000101", "20010101"})},
      // Interval 0 never advances: the first period once.
      {"D0 #5", "19990105T090000", Days({"19990105"})},
  };
  for (const Case& c : cases) {
    Expansion e = Expand(c.rule, c.start);
    EXPECT_EQ(e.code, 0u) << c.rule;
    EXPECT_EQ(e.valid, 1u) << c.rule;
    EXPECT_EQ(e.dates, c.dates) << c.rule;
  }
}

TEST(VcalRecur, LimitsAndInvalidRules) {
  Expansion e = Expand("D2 #0", "19990105T090000");
  EXPECT_EQ(e.dates.size(), 60u);
  EXPECT_EQ(e.dates[1], "19990107");
  e = Expand("D1 20001231T000000", "19990105T090000");
  EXPECT_EQ(e.dates.size(), 60u);
  e = Expand("W1 MO WE FR #30", "19990104T090000");
  EXPECT_GE(e.dates.size(), 52u);  // the last week is finished
  EXPECT_LE(e.dates.size(), 54u);
  e = Expand("D1 20200101T000000", "19990105T090000");
  EXPECT_EQ(e.dates.size(), 60u);
  for (const char* bad : {"W1 MON", "X1", "W1 XX", "D12345 #2"}) {
    e = Expand(bad, "19990105T090000");
    EXPECT_EQ(e.code, 0u) << bad;
    EXPECT_EQ(e.valid, 0u) << bad;
    EXPECT_TRUE(e.dates.empty()) << bad;
  }
  e = Expand("D1 #2", "19990230T090000");  // a start that does not exist
  EXPECT_EQ(e.valid, 0u);
  BK_LIST list = nullptr;
  uint32_t valid = 1;
  EXPECT_EQ(vCal_GenerateDateFromRrule(&list, "RRULE:D1", "DTSTART 1999", &valid),
            0u);
  EXPECT_EQ(valid, 0u);
  // A rule that ends right after its ':' (exactly sized, so a read past the
  // end shows under the address checker).
  std::string start = "DTSTART:19990105T090000";
  char* rule = static_cast<char*>(malloc(7));
  memcpy(rule, "RRULE:", 7);
  EXPECT_EQ(vCal_GenerateDateFromRrule(&list, rule, start.c_str(), &valid), 0u);
  EXPECT_EQ(valid, 0u);
  free(rule);
}

std::vector<VELAPI_TimeAndMisc> Keys(BK_LIST list) {
  std::vector<VELAPI_TimeAndMisc> out;
  VELAPI_TimeAndMisc k;
  for (uint32_t c = BK_ListGetFirst(list, &k, nullptr); c == 0;
       c = BK_ListGetNext(list, &k, nullptr))
    out.push_back(k);
  return out;
}

TEST(VcalRecur, TimeListsWithExclusions) {
  BK_LIST dates = nullptr;
  uint32_t valid = 0;
  ASSERT_EQ(vCal_GenerateDateFromRrule(&dates, "RRULE:D1 #3\r\n",
                                       "DTSTART:19990105T090000Z\r\n", &valid),
            0u);
  PresenceBlock present{};
  present.slot[VCAL_S_RRULE] = 1;
  present.slot[VCAL_S_RDATE] = 1;
  present.slot[VCAL_S_EXDATE] = 1;
  const uint32_t jan6 = Minute(1999, 1, 6, 9);
  // An RDATE equal to an occurrence doubles it; one EXDATE removes both; an
  // EXDATE at another time of day removes nothing.
  TimeCell ex2{Minute(1999, 1, 7, 10), nullptr};
  TimeCell ex1{jan6, &ex2};
  TimeCell rd{jan6, nullptr};
  BK_LIST times = nullptr;
  ASSERT_EQ(GetRecurTimeList(&times, &present, dates, nullptr, &rd, nullptr,
                             540, 60),
            0u);
  EXPECT_EQ(Keys(times).size(), 4u);
  BK_ListDestroy(&times);
  ASSERT_EQ(GetRecurTimeList(&times, &present, dates, nullptr, &rd, &ex1, 540,
                             60),
            0u);
  std::vector<VELAPI_TimeAndMisc> keys = Keys(times);
  ASSERT_EQ(keys.size(), 2u);
  // The walk meets the most recently added key first.
  EXPECT_EQ(keys[0].start, Minute(1999, 1, 7, 9));
  EXPECT_EQ(keys[1].start, Minute(1999, 1, 5, 9));
  EXPECT_EQ(keys[0].duration, 60u);
  BK_ListDestroy(&times);
  // A local start whose UTC time falls on the day before keeps its written
  // days: DTSTART:19990105T010000 at +03:00 is 4 January 22:00 UTC.
  const uint32_t start = Minute(1999, 1, 4, 22);
  const int32_t fromWrittenDay =
      static_cast<int32_t>(start) - static_cast<int32_t>(Minute(1999, 1, 5));
  EXPECT_EQ(fromWrittenDay, -120);
  present.slot[VCAL_S_RDATE] = 0;
  present.slot[VCAL_S_EXDATE] = 0;
  ASSERT_EQ(GetRecurTimeList(&times, &present, dates, nullptr, nullptr,
                             nullptr, fromWrittenDay, 60),
            0u);
  keys = Keys(times);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[2].start, start);
  EXPECT_EQ(keys[0].start, start + 2 * 1440);
  BK_ListDestroy(&times);
  BK_ListDestroy(&dates);
}

}  // namespace
