/*
 * Copies the timed events of the frame's columns out of the cache, gives each copy a lane beside
 * those it overlaps, and answers drawing, hit, selection and rename requests from the copies. Load
 * fills m_entries in column and start order, and Layout returns one box per entry in that same
 * order, so an index from HitTest, Traverse or GetSelected fits both until the next Load or Clear.
 * The line and row heights of SetMetrics go into the lanes, so they must be set before Load to
 * count there. A selected entry and a selected slot exclude each other.
 */
#include "views/agenda/KDR_AgendaGrid.h"

#include <algorithm>
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_CDate.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/core/KDR_ColorFamilies.h"
#include "views/core/KDR_DataView.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
// Field by field: the records' padding bytes are not part of the id.
bool SameId(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return xEvInstAttIdIsEqual(&a, &b);
}

std::string Clock(uint32_t minutes) { return KDR_AgendaGrid::TimeText(minutes); }
}  // namespace

KDR_AgendaGrid::KDR_AgendaGrid(KDR_AgendaFrame* frame) : m_frame(frame), m_selected(-1) {}

// The selected slot is left alone, because Load starts with this call and the slot has to outlast
// a reload.
void KDR_AgendaGrid::Clear() {
  m_entries.clear();
  m_held.DeleteAll();
  m_selected = -1;
}

uint32_t KDR_AgendaGrid::Load(KDR_SharedData* cache) {
  bool hadSelection = m_selected >= 0;
  VELAPI_xEvInstAttId selected{};
  // The id is saved before Clear empties the entries; the index alone would mean nothing after the
  // new sort.
  if (hadSelection) selected = m_entries[static_cast<size_t>(m_selected)].id;
  Clear();
  const KDR_CalPrefs& prefs = *KDR_CalPrefsDlog::GetCalPrefs();
  std::vector<BK_DATE> dates = m_frame->GetColumnDates();
  // People as columns (the group view): each member's agenda of the day.
  const std::vector<VELAPI_xItemId> owners = m_frame->GetColumnOwners();
  // The one date is repeated per member, so three members give three equal dates and the loop
  // below makes three columns that differ only in their owner.
  if (!owners.empty()) dates.assign(owners.size(), m_frame->GetCurrentDate());
  uint32_t firstFailure = 0;
  for (size_t column = 0; column < dates.size(); ++column) {
    // Day ids count from 1 in the dayStart sum below: day 3 starts at (3 - 1) * 1440 = 2880 and
    // ends before 4320.
    uint16_t day = KDR_CDate(dates[column]).GetDayId();
    const VELAPI_xItemId owner = owners.empty() ? m_frame->GetOwnerId() : owners[column];
    BK_LIST out = nullptr;
    uint32_t code = cache->GetEventsOfItem(owner, day, day, &out, 0);
    // A failing column does not stop the others, and a list that came with a failure code is still
    // read.
    if (code != 0 && firstFailure == 0) firstFailure = code;
    if (out == nullptr) continue;
    VELAPI_xEvInstAttId id;
    KDR_Event* e = nullptr;
    // The column's day and the entries' times are read on the user's clock.
    const uint32_t dayStart = (static_cast<uint32_t>(day) - 1) * 1440;
    for (uint32_t rc = BK_ListGetFirst(out, &id, &e); rc == 0; rc = BK_ListGetNext(out, &id, &e)) {
      if (e == nullptr || e->IsNote() || e->IsDayEvent() || e->IsHoliday()) continue;
      const uint32_t start = KDR_DateAndTime::UtcToLocal(e->GetStartTime());
      // Only what starts on this day; a longer entry is cut at midnight.
      if (start < dayStart || start >= dayStart + 1440) continue;
      KDR_GridEntry g{};
      g.id = e->GetAttId();
      // strnlen stops at the field size, so a title that fills its array without a closing zero is
      // not read past the end.
      g.title = std::string(e->GetTitle(), strnlen(e->GetTitle(), EVENT_TITLE_SIZE));
      const char* loc = e->GetInstance().location;
      g.location = std::string(loc, strnlen(loc, EVINST_LOCATION_SIZE));
      g.start = start;
      // The inner max keeps the end from falling before the start, so the unsigned end - start
      // used later cannot wrap. The outer min cuts at midnight: on day 3 an entry from 23:00
      // (4260) to 01:00 (4380) ends at 4320 and keeps 60 minutes.
      g.end = std::min(std::max(KDR_DateAndTime::UtcToLocal(e->GetEndTime()), start), dayStart + 1440);
      g.column = static_cast<uint16_t>(column);
      // Both flags are relative to the column: an entry its owner made never counts as
      // unconfirmed, and declined needs a reply, so the two cannot both be set.
      g.unconfirmed = !e->IsConfirmed() && !e->IsOwnedBy(owner);
      g.declined = e->IsConfirmed() && !e->IsAttending();
      // Hidden entries are dropped before the lanes are worked out, so they do not narrow the
      // visible ones.
      if (g.declined && !prefs.ShowDeclined) continue;
      if (g.unconfirmed && !prefs.ShowUnconfirmed) continue;
      g.scheme = KDR_SchemeFor(prefs.ColorCode, KDR_SchemeFactsOf(*e, owner));
      // Only the frame owner's own entries are renamed in place, in whichever
      // column they show.
      g.editable = e->IsOwnedBy(m_frame->GetOwnerId());
      g.reminder = e->GetAttendance().reminder.flags != 0;
      m_entries.push_back(g);
      m_held.Add(g.id, e);
    }
    BK_ListDestroy(&out);
  }
  // This order is also the order of Traverse. The sort is stable, so entries with the same start
  // stay as the cache listed them.
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const KDR_GridEntry& a, const KDR_GridEntry& b) {
                     return a.column != b.column ? a.column < b.column : a.start < b.start;
                   });
  // The boxes, column by column; an entry takes at least the minutes of
  // one line of text.
  const uint32_t shortest =
      m_lineHeight > 0 && m_rowHeight > 0
          ? (static_cast<uint32_t>(m_lineHeight) * GetRowMinutes() +
             static_cast<uint32_t>(m_rowHeight) - 1) / static_cast<uint32_t>(m_rowHeight)
          : 0;
  for (uint16_t column = 0; column < dates.size(); ++column) {
    std::vector<size_t> at;
    std::vector<KDR_BoxSpan> spans;
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].column == column) {
        at.push_back(i);
        // Spans are minutes of the day, stretched to the minutes one text line covers, rounded up.
        // With 30-minute rows of 20 pixels and a 14-pixel line, shortest is (14 * 30 + 19) / 20 =
        // 21, so a 10-minute entry at 9:00 spans 540 to 561 and overlaps one that starts at 9:15
        // (555).
        spans.push_back({m_entries[i].start % 1440,
                         m_entries[i].start % 1440 +
                             std::max(m_entries[i].end - m_entries[i].start, shortest)});
      }
    std::vector<KDR_BoxPlace> places = KDR_LayoutBoxes(spans);
    // places runs parallel to spans, and at[k] leads back from a span to its entry.
    for (size_t k = 0; k < at.size(); ++k) m_entries[at[k]].place = places[k];
  }
  // Clear has set the selection to -1, and it stays so when the id is no longer among the entries.
  if (hadSelection)
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (SameId(m_entries[i].id, selected)) m_selected = static_cast<int>(i);
  return firstFailure;
}

uint32_t KDR_AgendaGrid::GetRowMinutes() const {
  return KDR_RowMinutes(KDR_CalPrefsDlog::GetCalPrefs()->TimeSlot);
}

KDR_DayHours KDR_AgendaGrid::GetOpeningHours() const {
  const KDR_CalPrefs& p = *KDR_CalPrefsDlog::GetCalPrefs();
  return KDR_VisibleHours(p.DayStart, p.DayEnd);
}

// The product is taken in 64 bits and the division rounds down: minute 555 with 30-minute rows of
// 20 pixels gives 555 * 20 / 30 = 370.
int KDR_AgendaGrid::YOfMinute(uint32_t minuteOfDay, int rowHeight) const {
  return static_cast<int>(static_cast<uint64_t>(minuteOfDay) * static_cast<uint64_t>(rowHeight) /
                          GetRowMinutes());
}

std::string KDR_AgendaGrid::TimeText(uint32_t minuteOfDay) {
  KDR_String text;
  // The remainder lets callers pass 1440 for the end of the day; it is written as minute 0.
  KDR_GenPrefsDlog::FormatTime(minuteOfDay % 1440, text);
  std::string out = text.GetBuffer();
  // "09:30 am" is written "9:30 am" on a 12-hour clock.
  if (KDR_GenPrefsDlog::GetGenPrefs()->Use24Hour == 0 && out.size() > 1 && out[0] == '0' &&
      out[1] != ':')
    out.erase(0, 1);
  return out;
}

// New values reach the lanes only at the next Load, while Layout and MovedBox use the line height
// at once and take the row height as an argument.
void KDR_AgendaGrid::SetMetrics(int rowHeight, int lineHeight) {
  m_rowHeight = rowHeight;
  m_lineHeight = lineHeight;
}

std::vector<KDR_GridBox> KDR_AgendaGrid::Layout(int rowHeight) const {
  std::vector<KDR_GridBox> boxes;
  const std::vector<KDR_Column>& cols = m_frame->GetColumns();
  for (const KDR_GridEntry& e : m_entries) {
    // An entry without a column in the frame or without a lane still gets a box, of size zero, so
    // that indexes keep matching m_entries; HitTest can never hit such a box.
    KDR_GridBox b{0, 0, 0, 0};
    if (e.column < cols.size() && e.place.lanes > 0) {
      const KDR_Column& c = cols[e.column];
      // Lanes share the width in whole pixels: a column of 100 with 3 lanes gives 33 each, lane 2
      // starts 66 pixels in, and the box is drawn 32 wide to leave a gap.
      int laneWidth = c.GetWidth() / static_cast<int>(e.place.lanes);
      b.x = static_cast<int>(c.GetStart()) + laneWidth * static_cast<int>(e.place.lane);
      b.width = std::max(laneWidth - 1, 1);
      uint32_t from = e.start % 1440;
      b.y = YOfMinute(from, rowHeight);
      // The height is the difference of two converted edges, not a converted duration, so an entry
      // ends on the very pixel where the next one starts. Ten minutes from 540 with 30-minute rows
      // of 20 pixels run from 360 to 366; with a 14-pixel line the 6 pixels are raised to 14.
      b.height = std::max(YOfMinute(from + (e.end - e.start), rowHeight) - b.y,
                          std::max(rowHeight / 2, m_lineHeight));
    }
    boxes.push_back(b);
  }
  return boxes;
}

// The row height must be the one the boxes were drawn with. Right and bottom edges are outside the
// box, and where boxes overlap the earlier entry wins.
int KDR_AgendaGrid::HitTest(int x, int y, int rowHeight) const {
  std::vector<KDR_GridBox> boxes = Layout(rowHeight);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const KDR_GridBox& b = boxes[i];
    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height)
      return static_cast<int>(i);
  }
  return -1;
}

std::string KDR_AgendaGrid::BoxText(const KDR_GridEntry& e) const {
  const KDR_CalPrefs& p = *KDR_CalPrefsDlog::GetCalPrefs();
  std::string text;
  // An entry that runs to midnight ends on a multiple of 1440 and is handed on as 1440, which
  // TimeText writes like minute 0.
  if (p.ShowTime) text = Clock(e.start % 1440) + "-" + Clock(e.end % 1440 == 0 && e.end > e.start ? 1440 : e.end % 1440);
  if (p.ShowTitle) text += (text.empty() ? "" : " ") + e.title;
  if (p.ShowLocation && !e.location.empty()) text += (text.empty() ? "(" : " (") + e.location + ")";
  return text;
}

std::vector<int> KDR_AgendaGrid::BoxIcons(const KDR_GridEntry& e) const {
  enum { kIconDeclined = 1046, kIconAlarm = 1058 };
  std::vector<int> icons;
  if (KDR_CalPrefsDlog::GetCalPrefs()->ShowIcons == 0) return icons;
  if (e.reminder) icons.push_back(kIconAlarm);
  if (e.declined) icons.push_back(kIconDeclined);
  return icons;
}

void KDR_AgendaGrid::Select(int index) {
  // An index out of range drops the entry selection but leaves a selected slot in place.
  m_selected = index >= 0 && static_cast<size_t>(index) < m_entries.size() ? index : -1;
  if (m_selected >= 0) m_slotColumn = -1;
}

void KDR_AgendaGrid::SelectSlot(uint16_t column, uint32_t minuteOfDay) {
  m_selected = -1;
  m_slotColumn = column;
  const uint32_t slot = GetRowMinutes();
  // Rounds down to the start of the row: with 30-minute rows, minute 555 becomes 540.
  m_slotMinute = (minuteOfDay % 1440) / slot * slot;
}

bool KDR_AgendaGrid::GetSelectedSlot(uint16_t& column, uint32_t& minuteOfDay) const {
  // The column is checked at each use, since the frame may have fewer columns now than when the
  // slot was picked.
  if (m_slotColumn < 0 || static_cast<size_t>(m_slotColumn) >= m_frame->GetColumns().size())
    return false;
  column = static_cast<uint16_t>(m_slotColumn);
  minuteOfDay = m_slotMinute;
  return true;
}

bool KDR_AgendaGrid::SlotBox(int rowHeight, KDR_GridBox& box) const {
  uint16_t column = 0;
  uint32_t minute = 0;
  if (!GetSelectedSlot(column, minute)) return false;
  const KDR_Column& c = m_frame->GetColumns()[column];
  box.x = static_cast<int>(c.GetStart());
  box.width = std::max(static_cast<int>(c.GetWidth()) - 1, 1);
  box.y = YOfMinute(minute, rowHeight);
  box.height = std::max(YOfMinute(minute + GetRowMinutes(), rowHeight) - box.y, 1);
  return true;
}

// Computes only where the moved entry would show; the entry itself is not changed. The box takes
// the full column width, because lanes are known only for the loaded positions.
bool KDR_AgendaGrid::MovedBox(int index, int columnDelta, int minuteDelta, int rowHeight,
                              KDR_GridBox& box) const {
  if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return false;
  const KDR_GridEntry& e = m_entries[static_cast<size_t>(index)];
  const std::vector<KDR_Column>& cols = m_frame->GetColumns();
  const int column = static_cast<int>(e.column) + columnDelta;
  const int from = static_cast<int>(e.start % 1440) + minuteDelta;
  if (column < 0 || static_cast<size_t>(column) >= cols.size() || from < 0 || from >= 1440)
    return false;
  const KDR_Column& c = cols[static_cast<size_t>(column)];
  box.x = static_cast<int>(c.GetStart());
  box.width = std::max(static_cast<int>(c.GetWidth()) - 1, 1);
  box.y = YOfMinute(static_cast<uint32_t>(from), rowHeight);
  // Only the start has to stay within the day; the end is cut at midnight. A two-hour entry at
  // 22:00 moved by 60 minutes runs from 1380 to 1440, not to 1500.
  const uint32_t to = std::min<uint32_t>(static_cast<uint32_t>(from) + (e.end - e.start), 1440);
  box.height = std::max(YOfMinute(to, rowHeight) - box.y, std::max(rowHeight / 2, m_lineHeight));
  return true;
}

int KDR_AgendaGrid::Traverse(bool forward) {
  const int n = static_cast<int>(m_entries.size());
  if (n > 0) m_slotColumn = -1;
  if (n == 0) return m_selected = -1;
  if (m_selected < 0)
    m_selected = forward ? 0 : n - 1;
  else
    m_selected = (m_selected + (forward ? 1 : n - 1)) % n;
  return m_selected;
}

uint32_t KDR_AgendaGrid::RenameSelected(KDR_SharedData* cache, const std::string& title,
                                        KDR_DataView* sender) {
  if (m_selected < 0) return KDR_GRID_NO_SELECTION;
  KDR_GridEntry& g = m_entries[static_cast<size_t>(m_selected)];
  if (!g.editable) return KDR_GRID_NOT_EDITABLE;
  KDR_Event* e = nullptr;
  // The full records are fetched again by id, as the grid's copy holds too little to write back.
  uint32_t code = cache->FindEventByAttId(g.id, e);
  if (code != 0 || e == nullptr) return code != 0 ? code : KDR_GRID_NO_SELECTION;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  VELAPI_EventAttendance attendance;
  e->GetData(&event, &instance, &attendance);
  std::string cut = KDR_ClampTitle(title);
  // The whole array is zeroed so that nothing of a longer old title remains behind the new one.
  // The copy sets no limit of its own and relies on the length KDR_ClampTitle leaves.
  std::memset(event.title, 0, sizeof event.title);
  std::memcpy(event.title, cut.data(), cut.size());
  // The server is written before the cache and the grid's copy, so when this throws both still
  // show the old title.
  m_frame->GetDatabase()->EventWrite(event);
  // The entry shows its date's own title when it has one (a meeting made
  // or changed in the event window keeps it there): that title goes with
  // the rename, or the old one would show again at the next load and after
  // an upload of the rename made off-line.
  if (instance.title[0] != '\0') {
    std::memset(instance.title, 0, sizeof instance.title);
    std::memcpy(instance.title, cut.data(), std::min(cut.size(), sizeof instance.title - 1));
    m_frame->GetDatabase()->EvInstWrite(instance);
  }
  KDR_Event* out = nullptr;
  code = cache->PutEvent(event, instance, attendance, &out, 0, 1);
  if (code != 0) return code;
  // g points into m_entries, so it is set before the views are told: a reload in answer to the
  // notice would replace the entries and leave g dangling.
  g.title = cut;
  KDR_DataView::NotifyAllViews(sender, KDR_KIND_EVENTS);
  return 0;
}
