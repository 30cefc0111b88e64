// KDR_AgendaGeometry: the plain arithmetic of the agenda views, kept free
// of the toolkit and the data layer so that it runs without a display:
// the corrected first weekday, the time-slot ladder, the visible hours of
// a time grid, the side-by-side layout of overlapping entries and the
// length limit of an in-place title. No call reports an error: values the
// user's record holds out of range are mapped onto the nearest sensible
// ones, as each call describes.
#ifndef QV_VIEWS_KDR_AGENDAGEOMETRY_H
#define QV_VIEWS_KDR_AGENDAGEOMETRY_H

#include <cstdint>
#include <string>
#include <vector>

// The first day of the week a view starts on (0 Sunday to 6): a value
// beyond 6 becomes 6; 6 (Saturday) becomes 0 when Saturday is hidden;
// 0 (Sunday) becomes 1 when Sunday is hidden.
uint16_t KDR_CorrectFirstWeekday(uint32_t firstDay, bool showSaturday, bool showSunday);

// The time-slot ladder 5, 10, 15, 20, 30, 60 minutes. The next longer and
// next shorter steps; a value off the ladder and the ends stay as given.
uint32_t KDR_NextLongerSlot(uint32_t minutes);
uint32_t KDR_NextShorterSlot(uint32_t minutes);
bool KDR_IsLadderSlot(uint32_t minutes);
// The minutes of one time-grid row: the slot when it is on the ladder,
// else 30.
uint32_t KDR_RowMinutes(uint32_t slot);

// The minutes a time grid opens on: the start and end of the day clamped
// to 0..1440; an end at or before the start shows the whole day (0, 1440).
struct KDR_DayHours {
  uint32_t start;
  uint32_t end;
};
KDR_DayHours KDR_VisibleHours(uint32_t dayStart, uint32_t dayEnd);

// One entry of a day column, in minutes of the day.
struct KDR_BoxSpan {
  uint32_t start;
  uint32_t end;
};
// Where an entry sits: lane `lane` of `lanes` equal lanes across the column.
struct KDR_BoxPlace {
  uint32_t lane;
  uint32_t lanes;
  bool operator==(const KDR_BoxPlace& o) const { return lane == o.lane && lanes == o.lanes; }
};
// Lays out the spans of one column side by side: entries that overlap,
// directly or through others, form a cluster sharing one lane count; each
// entry takes the leftmost lane free at its start (entries sorted by start,
// the longer first). An entry with no length counts as one minute long, so
// it still overlaps one at its start. The result is in the input's order.
std::vector<KDR_BoxPlace> KDR_LayoutBoxes(const std::vector<KDR_BoxSpan>& spans);

// The in-place title field holds 64 characters (a 65-byte field).
enum : uint32_t { KDR_TITLE_MAX = 64 };
std::string KDR_ClampTitle(const std::string& title);

#endif
