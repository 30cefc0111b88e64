/*
 * Computes weekday, slot, hour-range and box-lane values from plain numbers, without keeping state
 * between calls. The slot functions share one ascending ladder and look values up by exact match.
 * The box layout sorts indices rather than spans, sweeps them once by start time and writes each
 * result at its original index.
 */
#include "views/core/KDR_AgendaGeometry.h"

#include <algorithm>
#include <numeric>

#include "foundation/KDR_DateAndTime.h"

namespace {
const uint32_t kLadder[] = {5, 10, 15, 20, 30, 60};
const size_t kLadderSize = sizeof kLadder / sizeof kLadder[0];

int LadderIndex(uint32_t minutes) {
  for (size_t i = 0; i < kLadderSize; ++i)
    if (kLadder[i] == minutes) return static_cast<int>(i);
  return -1;
}
}  // namespace

uint16_t KDR_CorrectFirstWeekday(uint32_t firstDay, bool showSaturday, bool showSunday) {
  // The cap comes before the narrowing to 16 bits, so 65536 gives 6 instead of wrapping to 0.
  uint16_t day = firstDay > 6 ? 6 : static_cast<uint16_t>(firstDay);
  KDR_DateAndTime::ClampFirstDayOfWeek(day, showSaturday, showSunday);
  return day;
}

bool KDR_IsLadderSlot(uint32_t minutes) { return LadderIndex(minutes) >= 0; }

uint32_t KDR_NextLongerSlot(uint32_t minutes) {
  int i = LadderIndex(minutes);
  if (i < 0 || i + 1 >= static_cast<int>(kLadderSize)) return minutes;
  return kLadder[i + 1];
}

uint32_t KDR_NextShorterSlot(uint32_t minutes) {
  int i = LadderIndex(minutes);
  if (i <= 0) return minutes;
  return kLadder[i - 1];
}

uint32_t KDR_RowMinutes(uint32_t slot) { return KDR_IsLadderSlot(slot) ? slot : 30; }

KDR_DayHours KDR_VisibleHours(uint32_t dayStart, uint32_t dayEnd) {
  uint32_t start = std::min<uint32_t>(dayStart, 1440);
  uint32_t end = std::min<uint32_t>(dayEnd, 1440);
  if (end <= start) return {0, 1440};
  return {start, end};
}

std::vector<KDR_BoxPlace> KDR_LayoutBoxes(const std::vector<KDR_BoxSpan>& spans) {
  const size_t n = spans.size();
  std::vector<KDR_BoxPlace> places(n, KDR_BoxPlace{0, 1});
  auto endOf = [&](size_t i) { return std::max(spans[i].end, spans[i].start + 1); };
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (spans[a].start != spans[b].start) return spans[a].start < spans[b].start;
    return endOf(a) > endOf(b);
  });

  std::vector<uint32_t> laneEnds;  // per lane, the end of its last entry
  std::vector<size_t> cluster;
  uint32_t clusterEnd = 0;
  auto closeCluster = [&] {
    for (size_t i : cluster) places[i].lanes = static_cast<uint32_t>(laneEnds.size());
    cluster.clear();
    laneEnds.clear();
  };
  for (size_t i : order) {
    // A start at or past the cluster's end overlaps nothing in it, so its lane count is final.
    // Spans 60-120, 90-150 and 120-180 stay one cluster ending at 180: they take lanes 0, 1 and 0
    // again, as lane 0 is free at 120, and each gets a lane count of 2.
    if (!cluster.empty() && spans[i].start >= clusterEnd) closeCluster();
    uint32_t lane = 0;
    while (lane < laneEnds.size() && laneEnds[lane] > spans[i].start) ++lane;
    if (lane == laneEnds.size()) laneEnds.push_back(0);
    laneEnds[lane] = endOf(i);
    places[i].lane = lane;
    clusterEnd = cluster.empty() ? endOf(i) : std::max(clusterEnd, endOf(i));
    cluster.push_back(i);
  }
  // No later entry closes the last cluster; without this call its entries would keep the initial
  // lane count of 1.
  closeCluster();
  return places;
}

std::string KDR_ClampTitle(const std::string& title) {
  return title.size() <= KDR_TITLE_MAX ? title : title.substr(0, KDR_TITLE_MAX);
}
