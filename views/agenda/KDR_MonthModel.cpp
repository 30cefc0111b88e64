#include "views/agenda/KDR_MonthModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_CDate.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "views/core/KDR_ColorFamilies.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
bool SameId(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

int KindOrder(const KDR_MonthEntry& e) {
  if (e.timed) return 3;
  switch (e.eventClass) {
    case EVENT_CLASS_HOLIDAY:
    case EVENT_CLASS_HOLIDAY_ALL:
      return 0;
    case EVENT_CLASS_DAY_EVENT:
      return 1;
    default:
      return 2;
  }
}
}  // namespace

KDR_MonthModel::KDR_MonthModel(KDR_AgendaFrame* frame)
    : m_frame(frame), m_selCell(-1), m_selRow(-1) {}

void KDR_MonthModel::Clear() {
  m_cells.clear();
  m_held.DeleteAll();
  m_selCell = m_selRow = -1;
}

uint32_t KDR_MonthModel::GetEntryCount() const {
  uint32_t n = 0;
  for (const KDR_MonthCell& c : m_cells) n += static_cast<uint32_t>(c.entries.size());
  return n;
}

uint32_t KDR_MonthModel::Load(KDR_SharedData* cache) {
  const KDR_MonthEntry* old = GetSelected();
  const bool hadSelection = old != nullptr;
  VELAPI_xEvInstAttId selected{};
  if (hadSelection) selected = old->id;
  Clear();
  const KDR_CalPrefs& prefs = *KDR_CalPrefsDlog::GetCalPrefs();
  const VELAPI_xItemId owner = m_frame->GetOwnerId();
  const uint16_t month = m_frame->GetCurrentDate().month;
  KDR_CDate d(m_frame->GetStartDate());
  for (int i = 0; i < KDR_MONTH_CELLS; ++i) {
    KDR_MonthCell cell;
    d.GetDate(cell.date);
    cell.dayId = d.GetDayId();
    cell.inMonth = cell.date.month == month;
    m_cells.push_back(cell);
    d.AddDays(1);
  }
  const uint16_t first = m_cells.front().dayId, last = m_cells.back().dayId;
  BK_LIST out = nullptr;
  uint32_t code = cache->GetEventsOfItem(owner, first, last, &out, 0);
  if (out != nullptr) {
    VELAPI_xEvInstAttId id;
    KDR_Event* e = nullptr;
    for (uint32_t rc = BK_ListGetFirst(out, &id, &e); rc == 0; rc = BK_ListGetNext(out, &id, &e)) {
      if (e == nullptr) continue;
      const uint32_t start = e->GetStartTime();
      const uint32_t day = start / 1440 + 1;
      if (day < first || day > last) continue;
      KDR_MonthEntry m{};
      m.timed = !(e->IsNote() || e->IsDayEvent() || e->IsHoliday());
      if (m.timed) {
        const bool unconfirmed = !e->IsConfirmed() && !e->IsOwnedBy(owner);
        const bool declined = e->IsConfirmed() && !e->IsAttending();
        if (declined && !prefs.ShowDeclined) continue;
        if (unconfirmed && !prefs.ShowUnconfirmed) continue;
      }
      m.id = e->GetAttId();
      m.title = std::string(e->GetEvent().title, strnlen(e->GetEvent().title, EVENT_TITLE_SIZE));
      m.start = start;
      m.end = e->GetEndTime();
      m.eventClass = e->GetEvClassId();
      m.scheme = KDR_SchemeFor(prefs.ColorCode, KDR_SchemeFactsOf(*e, owner));
      m.editable = e->IsOwnedBy(owner);
      m_cells[day - first].entries.push_back(m);
      m_held.Add(m.id, e);
    }
    BK_ListDestroy(&out);
  }
  for (KDR_MonthCell& cell : m_cells)
    std::stable_sort(cell.entries.begin(), cell.entries.end(),
                     [](const KDR_MonthEntry& a, const KDR_MonthEntry& b) {
                       int ka = KindOrder(a), kb = KindOrder(b);
                       if (ka != kb) return ka < kb;
                       if (a.timed) return a.start < b.start;
                       return a.title < b.title;
                     });
  if (hadSelection)
    for (size_t c = 0; c < m_cells.size(); ++c)
      for (size_t r = 0; r < m_cells[c].entries.size(); ++r)
        if (SameId(m_cells[c].entries[r].id, selected)) Select(static_cast<int>(c), static_cast<int>(r));
  return code;
}

std::string KDR_MonthModel::EntryText(const KDR_MonthEntry& entry) const {
  if (!entry.timed || !KDR_CalPrefsDlog::GetCalPrefs()->ShowTime) return entry.title;
  KDR_String time;
  KDR_GenPrefsDlog::FormatTime(entry.start % 1440, time);
  std::string clock = time.GetBuffer();
  if (clock.empty()) {
    // No time format built yet: the 24-hour clock.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02u:%02u", (entry.start % 1440) / 60, entry.start % 60);
    clock = buf;
  }
  return clock + " " + entry.title;
}

int KDR_MonthModel::CellOf(const BK_DATE& date) const {
  const uint16_t day = KDR_CDate(date).GetDayId();
  for (size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i].dayId == day) return static_cast<int>(i);
  return -1;
}

const KDR_MonthEntry* KDR_MonthModel::GetSelected() const {
  if (m_selCell < 0 || static_cast<size_t>(m_selCell) >= m_cells.size()) return nullptr;
  const auto& entries = m_cells[static_cast<size_t>(m_selCell)].entries;
  if (m_selRow < 0 || static_cast<size_t>(m_selRow) >= entries.size()) return nullptr;
  return &entries[static_cast<size_t>(m_selRow)];
}

void KDR_MonthModel::Select(int cell, int row) {
  m_selCell = cell;
  m_selRow = row;
  if (GetSelected() == nullptr) m_selCell = m_selRow = -1;
}
