// KDR_DayNotes: what the plain note list of an agenda shows: the notes,
// day events and holidays of one or more days of an agenda, copied out of
// the agenda cache (so a purged entry is never shown).
//
// Result codes: KDR_LoadDayNotes answers the cache's code of the first day
// that failed (0 on success); the rows of the other days are still read.
#ifndef QV_VIEWS_AGENDA_KDR_DAYNOTES_H
#define QV_VIEWS_AGENDA_KDR_DAYNOTES_H

#include <cstdint>
#include <string>
#include <vector>

#include "lib/api/velapi_ids.h"
#include "lib/base/bk_date.h"

class KDR_SharedData;

struct KDR_NoteRow {
  VELAPI_xEvInstAttId id;
  BK_DATE date;          // the day the row is listed under
  uint16_t eventClass;   // EVENT_CLASS_DAILY_NOTE, _DAY_EVENT, _HOLIDAY or _HOLIDAY_ALL
  std::string title;
};

// Reads the rows of the dates, in date order; within a day holidays first,
// then day events, then notes, each kind by title.
uint32_t KDR_LoadDayNotes(KDR_SharedData* cache, const VELAPI_xItemId& owner,
                          const std::vector<BK_DATE>& dates, std::vector<KDR_NoteRow>& out);

// The text of a row: its title, after the short date when withDate is set.
std::string KDR_NoteRowText(const KDR_NoteRow& row, bool withDate);

#endif
