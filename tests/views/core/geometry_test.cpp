// The agenda views' arithmetic: the corrected first weekday, the slot
// ladder, the visible hours, the side-by-side boxes, the title limit and
// the column record.
#include <gtest/gtest.h>

#include "views/core/KDR_AgendaGeometry.h"
#include "views/core/KDR_ColorFamilies.h"
#include "views/core/KDR_Column.h"

namespace {

// Weekday 0 is Sunday and 6 Saturday. Values above 6 are first cut to 6, then a hidden Saturday
// moves on to 0 and a hidden Sunday to 1. So 200 with Saturday hidden goes 200 -> 6 -> 0. Day 3
// stays put even with both weekend days hidden.
TEST(AgendaGeometry, FirstWeekdayIsCorrectedForHiddenWeekendDays) {
  const struct {
    uint32_t first;
    bool saturday, sunday;
    uint16_t want;
  } cases[] = {
      {1, true, true, 1},    {0, true, true, 0},   {6, true, true, 6},
      {6, false, true, 0},   {0, true, false, 1},  {6, false, false, 1},  // 6 -> 0 -> 1
      {7, true, true, 6},    {200, false, true, 0}, {0xFFFFFFFF, false, false, 1},
      {3, false, false, 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(KDR_CorrectFirstWeekday(c.first, c.saturday, c.sunday), c.want)
        << c.first << " sat " << c.saturday << " sun " << c.sunday;
}

// The ladder is 5, 10, 15, 20, 30, 60, and its two ends step to themselves. A slot off the ladder,
// such as 45, is returned unchanged in both directions, while its row height in minutes falls back
// to 30.
TEST(AgendaGeometry, SlotLadderStepsOnlyOnTheLadder) {
  const struct {
    uint32_t slot, longer, shorter, rows;
  } cases[] = {
      {5, 10, 5, 5},     {10, 15, 5, 10},   {15, 20, 10, 15}, {20, 30, 15, 20},
      {30, 60, 20, 30},  {60, 60, 30, 60},  {25, 25, 25, 30}, {0, 0, 0, 30},
      {45, 45, 45, 30},  {120, 120, 120, 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KDR_NextLongerSlot(c.slot), c.longer) << c.slot;
    EXPECT_EQ(KDR_NextShorterSlot(c.slot), c.shorter) << c.slot;
    EXPECT_EQ(KDR_RowMinutes(c.slot), c.rows) << c.slot;
  }
}

// An end past 1440 is cut to 1440, so 480..5000 becomes 480..1440. When the start is not before
// the end, as in 480..480 or 1080..480, the whole day 0..1440 is shown instead; 5000..6000 ends up
// there too, its start lying beyond the day.
TEST(AgendaGeometry, VisibleHoursAreClampedAndAnEmptyDayShowsItAll) {
  const struct {
    uint32_t start, end, wantStart, wantEnd;
  } cases[] = {
      {480, 1080, 480, 1080}, {0, 1440, 0, 1440},     {480, 480, 0, 1440},
      {1080, 480, 0, 1440},   {0, 0, 0, 1440},        {480, 5000, 480, 1440},
      {5000, 6000, 0, 1440},  {65535, 600, 0, 1440},
  };
  for (const auto& c : cases) {
    KDR_DayHours h = KDR_VisibleHours(c.start, c.end);
    EXPECT_EQ(h.start, c.wantStart) << c.start << ".." << c.end;
    EXPECT_EQ(h.end, c.wantEnd) << c.start << ".." << c.end;
  }
}

TEST(AgendaGeometry, OverlappingEntriesShareLanesByCluster) {
  using P = KDR_BoxPlace;
  // Each wanted pair is the lane, counted from the left, and the number of lanes in the cluster.
  // Lanes are dealt by start time, the longer entry first on a tie, but results come back in input
  // order. In the chain case the third entry starts at 630, after the first ended at 600, so it
  // takes lane 0 again; all three still share the count 2, though the first and third do not
  // overlap.
  const struct {
    const char* name;
    std::vector<KDR_BoxSpan> spans;
    std::vector<P> want;
  } cases[] = {
      {"none", {}, {}},
      {"alone", {{540, 600}}, {{0, 1}}},
      {"touching ends do not overlap", {{540, 600}, {600, 660}}, {{0, 1}, {0, 1}}},
      {"two overlapping", {{540, 660}, {600, 720}}, {{0, 2}, {1, 2}}},
      {"input order kept", {{600, 720}, {540, 660}}, {{1, 2}, {0, 2}}},
      {"a chain shares one count and reuses the freed lane",
       {{540, 600}, {570, 660}, {630, 700}},
       {{0, 2}, {1, 2}, {0, 2}}},
      {"three at once", {{540, 600}, {540, 600}, {540, 600}}, {{0, 3}, {1, 3}, {2, 3}}},
      {"the longer of equal starts goes left", {{540, 570}, {540, 720}}, {{1, 2}, {0, 2}}},
      {"separate clusters count apart",
       {{540, 600}, {550, 610}, {800, 900}},
       {{0, 2}, {1, 2}, {0, 1}}},
      {"a zero-length entry overlaps one at its start", {{600, 600}, {600, 660}},
       {{1, 2}, {0, 2}}},
      {"a long entry holds its lane under later ones",
       {{480, 1000}, {500, 560}, {600, 660}, {700, 760}},
       {{0, 2}, {1, 2}, {1, 2}, {1, 2}}},
  };
  for (const auto& c : cases) EXPECT_EQ(KDR_LayoutBoxes(c.spans), c.want) << c.name;
}

// The limit is inclusive: 64 characters pass untouched and the 65th is the first to be dropped.
TEST(AgendaGeometry, TitlesAreCutAt64Characters) {
  EXPECT_EQ(KDR_ClampTitle(""), "");
  EXPECT_EQ(KDR_ClampTitle(std::string(64, 'a')), std::string(64, 'a'));
  EXPECT_EQ(KDR_ClampTitle(std::string(65, 'b')), std::string(64, 'b'));
  EXPECT_EQ(KDR_ClampTitle(std::string(300, 'c')).size(), 64u);
}

TEST(AgendaColumn, StartEndWidthAndTitle) {
  // The width is end minus start, and 0 when the end is at or before the start, so 200..100 does
  // not wrap round to a huge value. The last row, 10..65545, gives 65535, the largest width a
  // uint16_t can hold.
  const struct {
    uint32_t start, end;
    uint16_t width;
  } cases[] = {{0, 100, 100}, {40, 140, 100}, {140, 140, 0}, {200, 100, 0}, {10, 65545, 65535}};
  for (const auto& c : cases) {
    KDR_Column col;
    col.SetStart(c.start);
    col.SetEnd(c.end);
    EXPECT_EQ(col.GetStart(), c.start);
    EXPECT_EQ(col.GetWidth(), c.width) << c.start << ".." << c.end;
  }
  KDR_Column col;
  // Assigning a string to a column sets its title.
  col = KDR_String("Mon 14");
  EXPECT_STREQ(col.GetTitle().GetBuffer(), "Mon 14");
}

}  // namespace

namespace {

TEST(AgendaColours, EachFamilyPicksItsSchemes) {
  // priority, confirmed, attending, tentative, owned
  const struct {
    // Mode 0 uses schemes 0 to 4, the priority capped at 4, so 9 gives 4. Mode 1 uses 5 to 10: 5
    // when confirmed and attending, 6 when unconfirmed whatever attending says, 7 when confirmed
    // but not attending, and 3 more if tentative. Mode 2 uses 11 for owned and 12 for not owned,
    // and 2 more if tentative.
    uint32_t code;
    KDR_SchemeFacts facts;
    uint16_t scheme;
  } cases[] = {
      {0, {0, 1, 1, 0, 1}, 0},   {0, {2, 0, 0, 1, 0}, 2},   {0, {4, 1, 1, 0, 1}, 4},
      {0, {9, 1, 1, 0, 1}, 4},   {7, {1, 0, 0, 0, 0}, 1},   // an unknown mode counts as 0
      {1, {0, 1, 1, 0, 0}, 5},   {1, {0, 0, 0, 0, 0}, 6},   {1, {0, 0, 1, 0, 0}, 6},
      {1, {0, 1, 0, 0, 0}, 7},   {1, {0, 1, 1, 1, 0}, 8},   {1, {0, 0, 0, 1, 0}, 9},
      {1, {0, 1, 0, 1, 0}, 10},  {2, {0, 1, 1, 0, 1}, 11},  {2, {0, 1, 1, 0, 0}, 12},
      {2, {0, 1, 1, 1, 1}, 13},  {2, {3, 0, 0, 1, 0}, 14},
  };
  // The message spells out the mode and every fact, because the table rows have no names to tell
  // them apart.
  for (const auto& c : cases)
    EXPECT_EQ(KDR_SchemeFor(c.code, c.facts), c.scheme)
        << "mode " << c.code << " priority " << c.facts.priority << " confirmed "
        << c.facts.confirmed << " attending " << c.facts.attending << " tentative "
        << c.facts.tentative << " owned " << c.facts.owned;
}

}  // namespace
