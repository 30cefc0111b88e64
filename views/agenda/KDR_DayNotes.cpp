/*
 * Collects the untimed entries of the given days as copied rows and formats them for the list.
 * Each day is read, sorted by itself and then appended, so the result follows the order of the
 * dates passed in, and a date passed twice is listed twice.
 */
#include "views/agenda/KDR_DayNotes.h"

#include <algorithm>
#include <cstring>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_CDate.h"
#include "lib/base/bk_list.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
// The lower number is listed first; a class not named here sorts with the notes.
int KindOrder(uint16_t eventClass) {
  switch (eventClass) {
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

uint32_t KDR_LoadDayNotes(KDR_SharedData* cache, const VELAPI_xItemId& owner,
                          const std::vector<BK_DATE>& dates, std::vector<KDR_NoteRow>& out) {
  out.clear();
  uint32_t firstFailure = 0;
  for (const BK_DATE& date : dates) {
    const uint16_t day = KDR_CDate(date).GetDayId();
    BK_LIST list = nullptr;
    uint32_t code = cache->GetEventsOfItem(owner, day, day, &list, 0);
    // Only the first failure is kept, and a list that came with a code is still read.
    if (code != 0 && firstFailure == 0) firstFailure = code;
    if (list == nullptr) continue;
    std::vector<KDR_NoteRow> rows;
    VELAPI_xEvInstAttId id;
    KDR_Event* e = nullptr;
    for (uint32_t rc = BK_ListGetFirst(list, &id, &e); rc == 0; rc = BK_ListGetNext(list, &id, &e)) {
      // These three kinds are the ones KDR_AgendaGrid::Load skips, so an entry shows either here
      // or in the time grid.
      if (e == nullptr || !(e->IsNote() || e->IsDayEvent() || e->IsHoliday())) continue;
      KDR_NoteRow row{};
      row.id = e->GetAttId();
      row.date = date;
      row.eventClass = e->GetEvClassId();
      row.title = std::string(e->GetEvent().title, strnlen(e->GetEvent().title, EVENT_TITLE_SIZE));
      rows.push_back(row);
    }
    BK_ListDestroy(&list);
    // Titles compare by character code, so capitals come before small letters in ASCII; rows equal
    // in kind and title keep the cache's order.
    std::stable_sort(rows.begin(), rows.end(), [](const KDR_NoteRow& a, const KDR_NoteRow& b) {
      int ka = KindOrder(a.eventClass), kb = KindOrder(b.eventClass);
      return ka != kb ? ka < kb : a.title < b.title;
    });
    out.insert(out.end(), rows.begin(), rows.end());
  }
  return firstFailure;
}

std::string KDR_NoteRowText(const KDR_NoteRow& row, bool withDate) {
  if (!withDate) return row.title;
  KDR_String date;
  KDR_GenPrefsDlog::FormatShortDate(row.date, date);
  if (date.GetBuffer()[0] == '\0') return row.title;  // no date format built
  return std::string(date.GetBuffer()) + "  " + row.title;
}
