// The built-in time-zone file as the program writes it, read back line by
// line and through the client library's zone loader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/bk_tzrules.h"
#include "offline/core/KDR_DefaultTimeZones.h"
#include "foundation/CFile.h"

namespace {

// Minutes since 1 January 1991 00:00 of a civil date and time.
uint32_t Minutes(int year, int month, int day, int hour, int minute) {
  auto days = [](int y, int m, int d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
  };
  const long d = days(year, month, day) - days(1991, 1, 1);
  return static_cast<uint32_t>(d * 1440 + hour * 60 + minute);
}

// Zone rules freed however the test ends.
struct Rules {
  BK_TZRULES r = nullptr;
  ~Rules() {
    if (r != nullptr) BK_TZRulesFree(&r);
  }
};

std::vector<std::string> SplitRegions(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(", ", start);
    out.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 2;
  }
  return out;
}

class ZoneFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/qv-zonefile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/OfflineTimeZones";
    ASSERT_EQ(KDR_WriteDefaultTimeZoneFile(path_.c_str()), 0);
    std::ifstream in(path_);
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
    std::ifstream whole(path_);
    std::stringstream ss;
    ss << whole.rdbuf();
    text_ = ss.str();
  }
  static void TearDownTestSuite() { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  static std::string dir_, path_, text_;
  static std::vector<std::string> lines_;
};
std::string ZoneFileTest::dir_, ZoneFileTest::path_, ZoneFileTest::text_;
std::vector<std::string> ZoneFileTest::lines_;

TEST_F(ZoneFileTest, TheFileHasItsLinesSectionsAndRegions) {
  ASSERT_EQ(g_defaultTimeZoneLines, 608);
  EXPECT_STREQ(g_defaultTimeZoneTable[0], "U.S.A. (Eastern)");
  ASSERT_EQ(lines_.size(), 697u);
  EXPECT_EQ(lines_.front(), "[MEZ-1MESZ]");
  EXPECT_EQ(lines_.back(), "index = 90");
  EXPECT_EQ(text_.substr(text_.size() - 12), "\nindex = 90\n");

  // Sections in index order, each preceded by exactly one empty line but
  // the first; keys in the order other, rules from the highest pair down,
  // country, name, index.
  std::vector<std::string> sections;
  std::vector<std::string> regions;
  std::vector<std::string> emptyCountry;
  int multiPair = 0, withOther = 0, empties = 0;
  std::string section;
  int pairs = 0;
  bool other = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& l = lines_[i];
    if (l.empty()) {
      ++empties;
      ASSERT_LT(i + 1, lines_.size());
      EXPECT_EQ(lines_[i + 1][0], '[') << i;
      continue;
    }
    if (l[0] == '[') {
      if (i > 0) {
        EXPECT_TRUE(lines_[i - 1].empty()) << l;
      }
      section = l.substr(1, l.size() - 2);
      EXPECT_LE(section.size(), 19u);
      sections.push_back(section);
      pairs = 0;
      other = false;
      continue;
    }
    const size_t eq = l.find(" = ");
    ASSERT_NE(eq, std::string::npos) << l;
    const std::string key = l.substr(0, eq), value = l.substr(eq + 3);
    if (key.rfind("other", 0) == 0) {
      if (!other) ++withOther;
      other = true;
      for (const std::string& r : SplitRegions(value)) regions.push_back(r);
    } else if (key.rfind("end", 0) == 0) {
      if (pairs == 0) pairs = key[3] - '0';
      EXPECT_EQ(lines_[i + 1], "begin" + key.substr(3) + lines_[i + 1].substr(5 + key.size() - 3));
    } else if (key == "country") {
      if (pairs >= 2) ++multiPair;
      if (value.empty()) emptyCountry.push_back(section);
      for (const std::string& r : SplitRegions(value)) regions.push_back(r);
      EXPECT_LE(value.size(), 79u) << section;
      EXPECT_EQ(lines_[i + 1].rfind("name = ", 0), 0u) << section;
    } else if (key == "index") {
      EXPECT_EQ(value, std::to_string(sections.size())) << section;
    }
  }
  EXPECT_EQ(empties, 89);
  ASSERT_EQ(sections.size(), 90u);
  EXPECT_EQ(sections[3], "GMT0BST");
  EXPECT_EQ(sections[28], "EST5EDT");
  EXPECT_EQ(sections[75], "UCT-5:30");
  EXPECT_EQ(sections[88], "JST");
  EXPECT_EQ(sections[89], "KST");
  EXPECT_EQ(multiPair, 27);
  EXPECT_EQ(withOther, 9);
  EXPECT_EQ(emptyCountry, (std::vector<std::string>{"UCT2", "UCT7", "UCT8", "UCT9"}));
  EXPECT_NE(text_.find("[UCT2]\nend1 = 0 1 25-31 10 1991-2075 0   UCT2\n"
                       "begin1 = 0 3 1-7   4  1991-2075 0   UCT2\ncountry = \n"
                       "name = Universal Coordinated Time 2\nindex = 61\n"),
            std::string::npos);
  EXPECT_NE(text_.find("[GMT0BST]\nend3 = 0 1 23-29 10 1996-2075 0   GMT0\n"), std::string::npos);
  EXPECT_EQ(regions.size(), 248u);
  EXPECT_EQ(std::set<std::string>(regions.begin(), regions.end()).size(), 248u);
  EXPECT_EQ(std::count(regions.begin(), regions.end(), "Japan"), 1);
}

TEST_F(ZoneFileTest, EveryZoneLoadsAndConvertsThroughItsYears) {
  Rules holder;
  BK_TZRULES& rules = holder.r;
  ASSERT_EQ(BK_TZRulesCreate(&rules, path_.c_str(), nullptr), 0u);
  char id[BK_TZ_ID_SIZE], name[BK_TZ_TEXT_SIZE], country[BK_TZ_TEXT_SIZE];
  uint32_t end = 0;
  int zones = 0;
  const uint32_t last = Minutes(2075, 12, 31, 0, 0);
  for (uint32_t op = BK_TZ_ENUM_FIRST;; op = BK_TZ_ENUM_NEXT) {
    ASSERT_EQ(BK_TZEnum(rules, op, id, sizeof id, name, sizeof name, country, sizeof country, &end),
              0u);
    if (end) break;
    ++zones;
    // Every fortnight at noon UTC, both ways.
    for (uint32_t utc = 12 * 60; utc < last; utc += 14 * 1440 + 7) {
      uint32_t local = 0, type = 0;
      ASSERT_EQ(BK_TZFromUTCToLocalTime(rules, id, &local, &type, utc, nullptr, 0), 0u)
          << id << " at " << utc;
      uint32_t back = 0;
      uint32_t code = BK_TZFromLocalTimeToUTC(rules, id, &back, local, 0);
      if (code == BK_TZ_AMBIGUOUS) {
        // The repeated hour: one of its two readings is this moment.
        uint32_t other = 0;
        ASSERT_EQ(BK_TZFromLocalTimeToUTC(rules, id, &back, local, BK_TZ_STANDARD), 0u);
        ASSERT_EQ(BK_TZFromLocalTimeToUTC(rules, id, &other, local, BK_TZ_DAYLIGHT), 0u);
        if (other == utc) back = other;
        code = 0;
      }
      // The library takes every switch as a whole hour, also of a zone
      // whose offsets are equal or differ by half an hour: a reading in that
      // hour is refused as skipped, and an hour earlier is taken.
      if (code == BK_TZ_NONEXISTENT) {
        EXPECT_EQ(BK_TZGetLocalType(rules, id, &type, local - 60), 0u) << id;
        continue;
      }
      ASSERT_EQ(code, 0u) << id << " at " << utc << " local " << local;
      EXPECT_EQ(back, utc) << id;
    }
  }
  EXPECT_EQ(zones, 90);
}

// UTC minus local, in minutes, of a UTC moment.
int Offset(BK_TZRULES rules, const char* zone, uint32_t utc, std::string* abbreviation = nullptr) {
  uint32_t local = 0, type = 0;
  char abbr[16] = "";
  EXPECT_EQ(BK_TZFromUTCToLocalTime(rules, zone, &local, &type, utc, abbr, sizeof abbr), 0u);
  if (abbreviation != nullptr) *abbreviation = abbr;
  return static_cast<int>(utc) - static_cast<int>(local);
}

TEST_F(ZoneFileTest, OffsetsAndSwitchDaysOfTheGivenRules) {
  Rules holder;
  BK_TZRULES& rules = holder.r;
  ASSERT_EQ(BK_TZRulesCreate(&rules, path_.c_str(), nullptr), 0u);
  struct Case {
    const char* zone;
    uint32_t utc;
    int offset;
  } cases[] = {
      // Sunday 27 October 1996, 02:00 local: back to -60 (00:00 UTC after).
      {"MEZ-1MESZ", Minutes(1996, 10, 26, 23, 0), -120},
      {"MEZ-1MESZ", Minutes(1996, 10, 27, 1, 30), -60},
      // 1995: the last Sunday of September still.
      {"MEZ-1MESZ", Minutes(1995, 10, 10, 12, 0), -60},
      // 1995 in GMT0BST: the day itself, 22 October, a Sunday or not.
      {"GMT0BST", Minutes(1995, 10, 21, 12, 0), -60},
      {"GMT0BST", Minutes(1995, 10, 22, 12, 0), 0},
      {"GMT0BST", Minutes(2030, 1, 10, 12, 0), 0},
      {"NST3:30NDT", Minutes(2000, 7, 1, 12, 0), 150},
      {"NST3:30NDT", Minutes(2000, 1, 1, 12, 0), 210},
      {"UCT-5:45", Minutes(2040, 6, 1, 0, 0), -345},
      {"CIST-12:45CIDT", Minutes(2001, 1, 1, 0, 0), -825},
      {"EST5EDT", Minutes(2010, 1, 1, 0, 0), 300},
      {"JST", Minutes(2010, 7, 1, 0, 0), -540},
      {"UCT", Minutes(2010, 7, 1, 0, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Offset(rules, c.zone, c.utc), c.offset) << c.zone;
  std::string abbr;
  Offset(rules, "EST5EDT", Minutes(2010, 7, 1, 0, 0), &abbr);
  EXPECT_EQ(abbr, "EDT");
}

// A numbering gap ends the rules of a kind: begin3 after begin1 is not read.
TEST_F(ZoneFileTest, ARuleAfterANumberingGapIsNotRead) {
  const std::string file = dir_ + "/gap";
  std::ofstream(file) << "[XST5XDT]\nend1 = 0 1 25-31 10 1991-2075 0 XST5\n"
                         "begin3 = 0 0 1 1 1991-2075 0-6 XDT9\n"
                         "begin1 = 0 3 1-7 4 1991-2075 0 XDT4\ncountry = \nname = x\n";
  Rules holder;
  BK_TZRULES& rules = holder.r;
  ASSERT_EQ(BK_TZRulesCreate(&rules, file.c_str(), nullptr), 0u);
  EXPECT_EQ(Offset(rules, "XST5XDT", Minutes(2000, 7, 1, 0, 0)), 240);
  EXPECT_EQ(Offset(rules, "XST5XDT", Minutes(2000, 2, 1, 0, 0)), 300);
}

TEST_F(ZoneFileTest, AFileThatCannotBeOpenedReportsTheOpen) {
  EXPECT_EQ(KDR_WriteDefaultTimeZoneFile((dir_ + "/missing/OfflineTimeZones").c_str()), CFILE_OPEN);
  // A full device: the writes fail and the writer says so.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_NE(KDR_WriteDefaultTimeZoneFile("/dev/full"), 0);
  }
}

}  // namespace
