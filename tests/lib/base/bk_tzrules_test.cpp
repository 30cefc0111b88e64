// Zone rules from a time-zone file, local/UTC conversions with skipped and
// repeated hours, and version strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lib/base/bk_tzrules.h"
#include "lib/base/bk_version.h"

namespace {

const char* kZones = QV_TEST_DATA_DIR "/timezone.ini";

// Minutes since 1 January 1991 of a local or UTC wall-clock time.
uint32_t At(uint16_t day, uint16_t month, uint16_t year, uint32_t hour,
            uint32_t minute) {
  BK_DATE d;
  memset(&d, 0, sizeof d);
  // Months are counted from 0 here, hence the minus one. EXPECT is used because an ASSERT returns
  // without a value and would not compile in a function that returns one.
  EXPECT_EQ(BK_DateSet(&d, day, month - 1, year), 0u);
  uint16_t id = 0;
  EXPECT_EQ(BK_DateGetDayId(&d, &id), 0u);
  // Day ids start at 1, so 2 January 1991, 01:05 has id 2 and gives 1440 + 60 + 5 = 1505.
  return (id - 1u) * 1440u + hour * 60u + minute;
}

class BkTzRules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(BK_TZRulesCreate(&rules_, kZones, nullptr), 0u); }
  void TearDown() override {
    BK_TZRulesFree(&rules_);
    // Freeing clears the caller's handle through its address, so it can be passed to another
    // create.
    EXPECT_EQ(rules_, nullptr);
  }
  BK_TZRULES rules_ = nullptr;
};

TEST_F(BkTzRules, ZonesLoadInFileOrder) {
  std::vector<std::string> ids;
  char id[BK_TZ_ID_SIZE], name[BK_TZ_TEXT_SIZE], country[BK_TZ_TEXT_SIZE];
  uint32_t end = 0;
  uint32_t op = BK_TZ_ENUM_FIRST;
  for (;;) {
    ASSERT_EQ(BK_TZEnum(rules_, op, id, sizeof id, name, sizeof name, country,
                        sizeof country, &end),
              0u);
    // The end is told by the flag with a return code of 0, and id is empty by then, so the flag
    // must be looked at before id is stored.
    if (end) break;
    ids.push_back(id);
    op = BK_TZ_ENUM_NEXT;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"MEZ-1MESZ", "GMT0BST", "UCT",
                                           "EST-10EDT", "EST+5EDT",
                                           "NOEND-1"}));
  EXPECT_STREQ(id, "");  // cleared at the end
  EXPECT_EQ(BK_TZEnum(rules_, 15, id, sizeof id, nullptr, 0, nullptr, 0, &end),
            0x15701u);

  ASSERT_EQ(BK_TZGetInfo(rules_, "MEZ-1MESZ", name, sizeof name, country,
                         sizeof country),
            0u);
  EXPECT_STREQ(name, "Central European Time");
  EXPECT_STREQ(country, "Germany");
  // The lookup fails but still empties name, so the "Central European Time" from the call before
  // cannot be taken for an answer.
  EXPECT_EQ(BK_TZGetInfo(rules_, "XYZ", name, sizeof name, country,
                         sizeof country),
            0x15710u);
  EXPECT_STREQ(name, "");

  // One zone alone, a zone that is not there, a file that is not there.
  BK_TZRULES one = nullptr;
  ASSERT_EQ(BK_TZRulesCreate(&one, kZones, "UCT"), 0u);
  ASSERT_EQ(BK_TZEnum(one, BK_TZ_ENUM_FIRST, id, sizeof id, nullptr, 0,
                      nullptr, 0, &end),
            0u);
  EXPECT_STREQ(id, "UCT");
  ASSERT_EQ(BK_TZEnum(one, BK_TZ_ENUM_NEXT, id, sizeof id, nullptr, 0,
                      nullptr, 0, &end),
            0u);
  EXPECT_EQ(end, 1u);
  BK_TZRulesFree(&one);
  EXPECT_EQ(BK_TZRulesCreate(&one, kZones, "XYZ"), 0x15710u);
  EXPECT_EQ(one, nullptr);
  EXPECT_EQ(BK_TZRulesCreate(&one, "/nonexistent/zones.ini", nullptr),
            0x15201u);
  EXPECT_EQ(one, nullptr);
}

TEST_F(BkTzRules, LocalTimeTypes) {
  // Type 10 is standard time, 11 daylight time and 12 an hour that occurs twice and could be
  // either. A local time that the clock jumps over has no type and gives 0x15704. On 29 March 1998
  // the clock goes from 02:00 to 03:00, so 01:59 is type 10, 02:30 an error and 03:00 type 11.
  struct {
    const char* zone;
    uint32_t local;
    uint32_t code;
    uint32_t type;
  } cases[] = {
      // Central Europe 1998: daylight time from Sunday 29 March 03:00 to
      // Sunday 25 October 03:00 (then 02:00 again).
      {"MEZ-1MESZ", At(29, 3, 1998, 1, 59), 0, 10},
      {"MEZ-1MESZ", At(29, 3, 1998, 2, 30), 0x15704, 0},
      {"MEZ-1MESZ", At(29, 3, 1998, 3, 0), 0, 11},
      {"MEZ-1MESZ", At(1, 7, 1998, 12, 0), 0, 11},
      {"MEZ-1MESZ", At(25, 10, 1998, 1, 59), 0, 11},
      {"MEZ-1MESZ", At(25, 10, 1998, 2, 30), 0, 12},
      {"MEZ-1MESZ", At(25, 10, 1998, 3, 0), 0, 10},
      {"MEZ-1MESZ", At(1, 12, 1998, 12, 0), 0, 10},
      // Before 1996 the older rules apply: back in late September.
      {"MEZ-1MESZ", At(24, 9, 1995, 2, 30), 0, 12},
      {"MEZ-1MESZ", At(1, 10, 1995, 12, 0), 0, 10},
      // The 1995 exception (day 26 itself) wins over the general rule,
      // which would have switched on Sunday 19 March.
      {"GMT0BST", At(19, 3, 1995, 1, 30), 0, 10},
      {"GMT0BST", At(26, 3, 1995, 1, 30), 0x15704, 0},
      {"GMT0BST", At(17, 3, 1996, 1, 30), 0x15704, 0},
      // Equal offsets make a zone reversed.
      {"UCT", At(25, 10, 1998, 0, 30), 0x15704, 0},
      {"UCT", At(5, 4, 1998, 3, 30), 0, 12},
      // Southern zone: standard time from the end of March to the end of
      // October, daylight time the rest of the year.
      {"EST-10EDT", At(1, 7, 1998, 12, 0), 0, 10},
      {"EST-10EDT", At(1, 1, 1998, 12, 0), 0, 11},
      {"EST-10EDT", At(25, 10, 1998, 2, 30), 0x15704, 0},
      {"NOEND-1", At(1, 7, 1998, 12, 0), 0x15709, 0},
      {"XYZ", At(1, 7, 1998, 12, 0), 0x15090, 0},
  };
  for (const auto& c : cases) {
    uint32_t type = 0;
    EXPECT_EQ(BK_TZGetLocalType(rules_, c.zone, &type, c.local), c.code)
        << c.zone << " " << c.local;
    if (c.code == 0) {
      EXPECT_EQ(type, c.type) << c.zone << " " << c.local;
    }
  }
}

TEST_F(BkTzRules, Conversions) {
  // Type 0 leaves the choice to the conversion, which fails with 0x15703 when the hour occurs
  // twice. Otherwise the type picks the offset: 02:30 on 25 October is 01:30 UTC as type 10 (one
  // hour ahead) and 00:30 as type 11 (two hours ahead). A type that does not hold at that date,
  // such as 10 in July, gives 0x15702.
  struct {
    uint32_t local;
    uint32_t type;
    uint32_t code;
    uint32_t utc;
  } to_utc[] = {
      {At(25, 10, 1998, 2, 30), 0, 0x15703, 0},
      {At(25, 10, 1998, 2, 30), 10, 0, At(25, 10, 1998, 1, 30)},
      {At(25, 10, 1998, 2, 30), 11, 0, At(25, 10, 1998, 0, 30)},
      {At(1, 7, 1998, 12, 0), 0, 0, At(1, 7, 1998, 10, 0)},
      {At(1, 7, 1998, 12, 0), 10, 0x15702, 0},
      {At(29, 3, 1998, 2, 30), 0, 0x15704, 0},
  };
  for (const auto& c : to_utc) {
    uint32_t utc = 0;
    EXPECT_EQ(BK_TZFromLocalTimeToUTC(rules_, "MEZ-1MESZ", &utc, c.local,
                                      c.type),
              c.code)
        << c.local;
    if (c.code == 0) {
      EXPECT_EQ(utc, c.utc) << c.local;
    }
  }

  // UTC to local has no ambiguous input. 00:30 and 01:30 UTC on 25 October both show 02:30 on the
  // clock, and only the type and abbreviation tell them apart.
  struct {
    const char* zone;
    uint32_t utc;
    uint32_t local;
    uint32_t type;
    const char* abbreviation;
  } to_local[] = {
      {"MEZ-1MESZ", At(29, 3, 1998, 1, 30), At(29, 3, 1998, 3, 30), 11, "MESZ"},
      {"MEZ-1MESZ", At(25, 10, 1998, 0, 30), At(25, 10, 1998, 2, 30), 11,
       "MESZ"},
      {"MEZ-1MESZ", At(25, 10, 1998, 1, 30), At(25, 10, 1998, 2, 30), 10,
       "MEZ"},
      {"MEZ-1MESZ", At(1, 12, 1998, 12, 0), At(1, 12, 1998, 13, 0), 10, "MEZ"},
      {"GMT0BST", At(1, 7, 1998, 12, 0), At(1, 7, 1998, 13, 0), 11, "BST"},
      // Offsets written with '+' keep their value.
      {"EST+5EDT", At(1, 1, 1998, 17, 0), At(1, 1, 1998, 12, 0), 10, "EST"},
      {"EST+5EDT", At(1, 7, 1998, 16, 0), At(1, 7, 1998, 12, 0), 11, "EDT"},
  };
  for (const auto& c : to_local) {
    uint32_t local = 0, type = 0;
    char abbreviation[8];
    ASSERT_EQ(BK_TZFromUTCToLocalTime(rules_, c.zone, &local, &type, c.utc,
                                      abbreviation, sizeof abbreviation),
              0u)
        << c.zone << " " << c.utc;
    EXPECT_EQ(local, c.local) << c.zone << " " << c.utc;
    EXPECT_EQ(type, c.type) << c.zone << " " << c.utc;
    EXPECT_STREQ(abbreviation, c.abbreviation);
  }
  uint32_t utc = 0;
  // Daylight time in this zone is 5 - 1 = 4 hours behind UTC, so noon becomes 16:00.
  ASSERT_EQ(BK_TZFromLocalTimeToUTC(rules_, "EST+5EDT", &utc,
                                    At(1, 7, 1998, 12, 0), 0),
            0u);
  EXPECT_EQ(utc, At(1, 7, 1998, 16, 0));
  uint32_t local = 0, type = 0;
  // Filled beforehand, so that the empty string afterwards proves the failing call cleared it.
  char abbreviation[4] = "xyz";
  EXPECT_EQ(BK_TZFromUTCToLocalTime(rules_, "NOEND-1", &local, &type, utc,
                                    abbreviation, sizeof abbreviation),
            0x15709u);
  EXPECT_STREQ(abbreviation, "");
}

// Every UTC minute of a year maps to a local time that is never in the
// skipped hour and that converts back, with its type, to the same minute.
TEST_F(BkTzRules, UtcToLocalAndBackOverAYear) {
  for (const char* zone : {"MEZ-1MESZ", "EST-10EDT", "GMT0BST"}) {
    uint32_t first = At(1, 1, 1998, 0, 0), last = At(31, 12, 1998, 23, 50);
    // Steps of ten minutes give 144 moments a day and 52,560 a year for each zone, enough to land
    // inside each hour at a switch.
    for (uint32_t u = first; u <= last; u += 10) {
      uint32_t local = 0, type = 0, back = 0;
      ASSERT_EQ(BK_TZFromUTCToLocalTime(rules_, zone, &local, &type, u,
                                        nullptr, 0),
                0u)
          << zone << " " << u;
      // Type 12 must not appear here, since a UTC time belongs to one side of the switch. With 10
      // or 11 handed back, the repeated hour can be converted again without error.
      ASSERT_TRUE(type == 10 || type == 11) << zone << " " << u;
      ASSERT_EQ(BK_TZFromLocalTimeToUTC(rules_, zone, &back, local, type), 0u)
          << zone << " " << u;
      ASSERT_EQ(back, u) << zone << " " << u;
    }
  }
}

// Each conversion answers the same whatever was converted before it: zones
// and years taken in turn (the rules change between 1995 and 1996), and
// rules freed and made again from a file whose zone of the same name
// switches on other dates.
TEST_F(BkTzRules, ConversionsDoNotDependOnTheOneBefore) {
  const char* zones[] = {"MEZ-1MESZ", "EST-10EDT", "GMT0BST", "UCT"};
  std::vector<uint32_t> moments;
  // 3 years, 2 months, 8 days and 4 hours make 192 moments, most of them late in March and
  // October, where the zones switch.
  for (uint16_t year : {1995, 1996, 2030})
    for (uint16_t month : {3, 10})
      for (uint16_t day : {1, 25, 26, 27, 28, 29, 30, 31})
        for (uint32_t hour : {0u, 1u, 2u, 3u})
          moments.push_back(At(day, month, year, hour, 30));
  auto convert = [&](BK_TZRULES rules, const char* zone, uint32_t utc) {
    uint32_t local = 0, type = 0;
    uint32_t code = BK_TZFromUTCToLocalTime(rules, zone, &local, &type, utc, nullptr, 0);
    return std::vector<uint32_t>{code, local, type};
  };
  // One zone at a time, then every zone for each moment, in reverse.
  std::vector<std::vector<uint32_t>> byZone, interleaved;
  for (const char* zone : zones)
    for (uint32_t u : moments) byZone.push_back(convert(rules_, zone, u));
  interleaved.resize(byZone.size());
  // Results are stored by index and not by push_back: the visiting order is reversed and mixed,
  // but slot z * 192 + m is where byZone holds the same zone and moment.
  for (size_t m = moments.size(); m-- > 0;)
    for (size_t z = 0; z < 4; ++z)
      interleaved[z * moments.size() + m] = convert(rules_, zones[z], moments[m]);
  EXPECT_EQ(byZone, interleaved);

  // mkdtemp writes the chosen name over the X characters, so the pattern must be a writable array.
  char pattern[] = "/tmp/qv_tz_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string path = std::string(pattern) + "/zones.ini";
  // The unnamed stream is destroyed at the end of this statement, which closes the file before it
  // is loaded. Days 1-7 with weekday 0 pick the first Sunday of the month, here April for the
  // start.
  std::ofstream(path) << "[MEZ-1MESZ]\nbegin1 = 0 3 1-7 4 1991-2075 0 MESZ-2\n"
                         "end1 = 0 2 1-7 9 1991-2075 0 MEZ-1\n";
  // 31 March 1996 is itself the last Sunday, and noon UTC is past the switch under the usual file:
  // two hours ahead there, one hour under the other.
  const uint32_t lateMarch = At(31, 3, 1996, 12, 0);
  // Even rounds test the rules from kZones and odd ones the rules from the temporary file, each
  // round loading the other file for the next.
  for (int round = 0; round < 6; ++round) {
    const bool other = round % 2 == 1;
    // Summer time from the last Sunday of March, or not before April.
    ASSERT_EQ(convert(rules_, "MEZ-1MESZ", lateMarch)[1], lateMarch + (other ? 60 : 120))
        << round;
    // The temporary file holds one zone, so an answer for GMT0BST would come from rules already
    // freed.
    EXPECT_EQ(convert(rules_, "GMT0BST", lateMarch)[0], other ? BK_LIST_NOTFOUND : 0u);
    BK_TZRulesFree(&rules_);
    ASSERT_EQ(BK_TZRulesCreate(&rules_, other ? kZones : path.c_str(), nullptr), 0u);
  }
  std::string cmd = "rm -rf '" + std::string(pattern) + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

TEST(BkTzRulesFile, BadRulesFailTheLoad) {
  char pattern[] = "/tmp/qv_tz_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  struct {
    const char* rule;
    uint32_t code;
  } cases[] = {
      {"0 3 25-31 13 1996-2075 0 X-2", 0x15602},  // month 13
      {"0 3 25-31 0 1996-2075 0 X-2", 0x15602},   // month 0
      {"0 3 29 2 1997 0 X-2", 0x15604},           // 29 February 1997
      {"0 3 25-31 3 1996-2075 Sunday X-2", 0x15705},
      {"0 3 25-31 3", 0x15705},
      {"0 3 25-31 3 1996-2075 0 X", 0x15705},     // no offset
  };
  for (const auto& c : cases) {
    std::string path = dir + "/zones.ini";
    // Each case overwrites the one file, and only the begin rule is bad, so the code must come
    // from it. The fields are minute, hour, day, month, year, weekday and abbreviation with
    // offset.
    std::ofstream(path) << "[X-1]\nbegin1 = " << c.rule
                        << "\nend1 = 0 2 25-31 10 1996-2075 0 X-1\n";
    BK_TZRULES rules = nullptr;
    EXPECT_EQ(BK_TZRulesCreate(&rules, path.c_str(), nullptr), c.code)
        << c.rule;
    EXPECT_EQ(rules, nullptr);
  }
  std::string cmd = "rm -rf '" + dir + "'";
  ASSERT_EQ(system(cmd.c_str()), 0);
}

TEST(BkVersion, SplitAndCompare) {
  // 130 characters do not fit the 128-byte comment buffer used below.
  std::string too_long = "A.01.02 " + std::string(130, 'c');
  // The letter is numbered from A = 0 without regard to case, so C gives 2. The comment starts
  // after the blanks and stops at the line end, which drops "rest".
  struct {
    const char* text;
    uint32_t code;
    uint32_t letter, major, minor;
    const char* comment;
  } cases[] = {
      {"A.02.53", 0, 0, 2, 53, ""},
      {"a.02.53", 0, 0, 2, 53, ""},
      {"C.10.01 \tbeta two\nrest", 0, 2, 10, 1, "beta two"},
      {"A02.53", 0x15404, 0, 0, 0, nullptr},
      {"A.", 0x15404, 0, 0, 0, nullptr},
      {"1.02.53", 0x15403, 0, 0, 0, nullptr},
      {"A.0x.53", 0x15402, 0, 0, 0, nullptr},
      {"A.02.5", 0x15401, 0, 0, 0, nullptr},
      {too_long.c_str(), 0x15405, 0, 0, 0, nullptr},
      {nullptr, 0x15406, 0, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    uint32_t letter = 99, major = 99, minor = 99;
    char comment[128] = "untouched";
    EXPECT_EQ(BK_VersionSplit(nullptr, c.text, &letter, &major, &minor,
                              comment),
              c.code)
        << (c.text ? c.text : "(null)");
    if (c.code == 0) {
      EXPECT_EQ(letter, c.letter);
      EXPECT_EQ(major, c.major);
      EXPECT_EQ(minor, c.minor);
      EXPECT_STREQ(comment, c.comment);
    } else {
      EXPECT_EQ(letter, 99u);  // nothing written on failure
      EXPECT_STREQ(comment, "untouched");
    }
  }
  // The difference weighs the letter by 10000, the first number by 100 and the second by 1:
  // A.03.51 is 351, A.02.56 is 256, which leaves 95, and B.00.00 less A.99.99 is 10000 - 9999 = 1.
  // Text after the version does not count.
  struct {
    const char* a;
    const char* b;
    uint32_t code;
    int32_t difference;
  } compares[] = {{"A.03.51", "A.02.56", 0, 95},
                  {"B.00.00", "A.99.99", 0, 1},
                  {"A.02.53 server", "A.02.53", 0, 0},
                  {"A.02.50", "A.02.53", 0, -3},
                  {"A.02.53", nullptr, 0x15406, 0},
                  {"A.02.53", "x", 0x15404, 0}};
  for (const auto& c : compares) {
    int32_t difference = 0;
    EXPECT_EQ(BK_VersionCompare(nullptr, c.a, c.b, &difference), c.code);
    if (c.code == 0) {
      EXPECT_EQ(difference, c.difference) << c.a << " " << c.b;
    }
  }
  EXPECT_TRUE(BK_IsDigit('0'));
  EXPECT_TRUE(BK_IsDigit('9'));
  EXPECT_FALSE(BK_IsDigit('a'));
}

}  // namespace
