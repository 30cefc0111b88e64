// Placement of overlapping boxes: the worked example, the cases of single,
// equal, touching and too long meetings, boxes of no duration, more than
// 255 boxes at one time, and random days whose boxes all keep a width.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "print/layouts/KDR_Placement.h"
#include "tests/data/report_recorder.h"

namespace {

struct Meeting {
  uint32_t start, end;
};
struct Slice {
  uint32_t left, right;
  bool operator==(const Slice& o) const { return left == o.left && right == o.right; }
};

// Places the meetings (added in order) and answers each one's slice, by
// index; a meeting without a box is absent.
std::map<int, Slice> PlaceAll(const std::vector<Meeting>& meetings) {
  static int ids[1000];
  KDR_PlacementArea area;
  EXPECT_EQ(area.Init(), 0u);
  for (size_t i = 0; i < meetings.size(); ++i) {
    ids[i] = static_cast<int>(i);
    area.AddBox(meetings[i].start, meetings[i].end, &ids[i]);
  }
  EXPECT_EQ(area.Place({0, 1000, 0, 0xFFFFFFFFu, nullptr, 1}), 0u);
  std::map<int, Slice> out;
  KDR_PlacementRect box;
  for (uint32_t rc = area.GetFirstBox(&box); rc == 0; rc = area.GetNextBox(&box))
    out[*static_cast<int*>(box.data)] = {box.left, box.right};
  return out;
}

constexpr uint32_t H(int hour, int minute = 0) { return hour * 60 + minute; }

TEST(Placement, CasesOfOneDay) {
  struct Case {
    const char* what;
    std::vector<Meeting> meetings;
    std::map<int, Slice> slices;
  } cases[] = {
      {"one meeting alone", {{H(9), H(10)}}, {{0, {0, 1000}}}},
      {"the same times", {{H(9), H(10)}, {H(9), H(10)}}, {{0, {0, 500}}, {1, {500, 1000}}}},
      {"touching meetings", {{H(9), H(10)}, {H(10), H(11)}}, {{0, {0, 1000}}, {1, {0, 1000}}}},
      {"worked example: Q left, P and R right",
       {{H(9), H(10)}, {H(9, 30), H(10, 30)}, {H(10), H(11)}},
       {{0, {500, 1000}}, {1, {0, 500}}, {2, {500, 1000}}}},
      {"three at the same time",
       {{H(9), H(10)}, {H(9), H(10)}, {H(9), H(10)}},
       {{0, {0, 333}}, {1, {333, 666}}, {2, {666, 1000}}}},
      {"exactly a day", {{0, 1440}}, {{0, {0, 1000}}}},
      {"a note of no duration alone", {{H(9), H(9)}}, {{0, {0, 1000}}}},
      {"a note of no duration inside a meeting",
       {{H(9), H(9)}, {H(8, 30), H(9, 30)}},
       {{0, {500, 1000}}, {1, {0, 500}}}},
      {"a note of no duration at a meeting's end",
       {{H(9, 30), H(9, 30)}, {H(8, 30), H(9, 30)}},
       {{0, {0, 1000}}, {1, {0, 1000}}}},
  };
  for (const Case& c : cases) {
    ReportRecorder reports;
    EXPECT_EQ(PlaceAll(c.meetings), c.slices) << c.what;
    EXPECT_TRUE(reports.reports.empty()) << c.what << ": " << reports.reports[0].message;
  }
}

TEST(Placement, LongerThanADayGetsNoBox) {
  ReportRecorder reports;
  KDR_PlacementArea area;
  EXPECT_EQ(area.AddBox(0, 1441, nullptr), KDR_PlacementArea::kRefused);
  EXPECT_TRUE(reports.HasInternal("KDR_PlacementRect", 400));
  EXPECT_EQ(area.AddBox(600, 599, nullptr), KDR_PlacementArea::kRefused);
  EXPECT_EQ(area.AddBox(0, 1440, nullptr), 0u);
  KDR_PlacementRect box;
  ASSERT_EQ(area.GetFirstBox(&box), 0u);
  EXPECT_EQ(area.GetNextBox(&box), KDR_PlacementArea::kEndOfList);
}

TEST(Placement, MoreThan255AtOneTimeShareTheWidth) {
  ReportRecorder reports;
  std::vector<Meeting> same(260, Meeting{H(9), H(10)});
  std::map<int, Slice> slices = PlaceAll(same);
  ASSERT_EQ(slices.size(), 260u);
  // Side by side from the left in the order added: each box takes its
  // share of what the boxes before it left free (three per mille first).
  uint32_t left = 0;
  for (int i = 0; i < 260; ++i) {
    uint32_t right = left + (1000 - left) / (260 - i);
    EXPECT_EQ(slices[i], (Slice{left, right})) << i;
    left = right;
  }
  EXPECT_EQ(slices[0].right, 3u);
  EXPECT_EQ(slices[259].right, 1000u);
  EXPECT_TRUE(reports.reports.empty());
}

// Random days: every box keeps a width inside the column, wherever the
// boxes before it pushed it, and no narrowing fails. (Boxes placed earlier
// are not moved again, so a later one may still meet one of them.)
TEST(Placement, RandomDaysKeepEveryBoxAWidth) {
  std::mt19937 random(7);
  for (int day = 0; day < 3000; ++day) {
    ReportRecorder reports;
    std::vector<Meeting> meetings;
    int count = 1 + static_cast<int>(random() % 14);
    for (int i = 0; i < count; ++i) {
      uint32_t start = H(8) + 15 * (random() % 32);
      uint32_t length = 15 * (random() % 9);  // 0 to 2 hours
      meetings.push_back({start, start + length});
    }
    std::map<int, Slice> slices = PlaceAll(meetings);
    ASSERT_EQ(slices.size(), meetings.size());
    for (int a = 0; a < count; ++a) {
      EXPECT_LT(slices[a].left, slices[a].right) << "day " << day << " box " << a;
      EXPECT_LE(slices[a].right, 1000u) << "day " << day << " box " << a;
    }
    EXPECT_TRUE(reports.reports.empty()) << "day " << day << ": " << reports.reports[0].message;
  }
}

}  // namespace
