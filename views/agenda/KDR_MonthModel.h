// KDR_MonthModel: what the month view shows, without the toolkit: the 42
// days of its six weeks (from the corrected first weekday before the 1st
// of the current month) and each day's entries copied out of the agenda
// cache (a purged entry is never shown: only the copies are), one selected
// entry, and the text of each line.
//
// Result codes: Load answers the cache's code (0 on success); what was
// read before a failure is shown.
#ifndef QV_VIEWS_AGENDA_KDR_MONTHMODEL_H
#define QV_VIEWS_AGENDA_KDR_MONTHMODEL_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/KDR_HeldMap.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_date.h"

class KDR_AgendaFrame;
class KDR_SharedData;

enum : int { KDR_MONTH_CELLS = 42 };

struct KDR_MonthEntry {
  VELAPI_xEvInstAttId id;
  std::string title;
  uint32_t start;        // agenda minutes
  uint32_t end;
  uint16_t eventClass;
  uint16_t scheme;       // colour scheme (KDR_SchemeFor)
  bool timed;            // a meeting with a time of day
  bool editable;         // the owner's own
};

struct KDR_MonthCell {
  BK_DATE date;
  uint16_t dayId;
  bool inMonth;          // of the current date's month
  std::vector<KDR_MonthEntry> entries;
};

class KDR_MonthModel {
 public:
  explicit KDR_MonthModel(KDR_AgendaFrame* frame);

  // Reads the six weeks for the frame's owner. A day's holidays, day
  // events and notes come first (by title), then its meetings by start;
  // declined and unconfirmed meetings follow ShowDeclined and
  // ShowUnconfirmed. An entry shows on the day it starts. The selection is
  // kept when its entry is still there.
  uint32_t Load(KDR_SharedData* cache);
  void Clear();
  const std::vector<KDR_MonthCell>& GetCells() const { return m_cells; }
  uint32_t GetEntryCount() const;

  // The line of an entry: the start time (by ShowTime) before the title
  // of a meeting; the title alone for the others.
  std::string EntryText(const KDR_MonthEntry& entry) const;
  // The cell of a date among the six weeks, or -1.
  int CellOf(const BK_DATE& date) const;

  // The selection: a cell and a row of it, or -1 and -1.
  int GetSelectedCell() const { return m_selCell; }
  int GetSelectedRow() const { return m_selRow; }
  const KDR_MonthEntry* GetSelected() const;
  // Out of range selects nothing.
  void Select(int cell, int row);

 private:
  KDR_AgendaFrame* m_frame;
  std::vector<KDR_MonthCell> m_cells;
  // The shown entries, held so that they stay cached (and the selection
  // findable) through the purges of other windows' notices.
  KDR_THeldMap<VELAPI_xEvInstAttId, KDR_Event> m_held{false};
  int m_selCell;
  int m_selRow;
};

#endif
