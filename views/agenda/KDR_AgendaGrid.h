// KDR_AgendaGrid: what the time grid of a day, week or group view shows,
// without the toolkit: the timed entries of each day column copied out of
// the agenda cache (so a purged entry is never drawn: only the copies are),
// their boxes side by side where they overlap, the rows of the day, the
// selection with its traversal order, and the in-place rename.
//
// Result codes: Load answers the cache's code of the first column that
// failed (0 on success); RenameSelected answers 0, KDR_GRID_NO_SELECTION,
// KDR_GRID_NOT_EDITABLE or the data layer's failure (thrown by the
// database, passed out).
#ifndef QV_VIEWS_AGENDA_KDR_AGENDAGRID_H
#define QV_VIEWS_AGENDA_KDR_AGENDAGRID_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/KDR_HeldMap.h"
#include "lib/api/velapi_ids.h"
#include "views/core/KDR_AgendaGeometry.h"

class KDR_AgendaFrame;
class KDR_DataView;
class KDR_SharedData;

enum : uint32_t {
  KDR_GRID_NO_SELECTION = 1,
  KDR_GRID_NOT_EDITABLE = 2,
};

struct KDR_GridEntry {
  VELAPI_xEvInstAttId id;
  std::string title;
  std::string location;
  uint32_t start;     // agenda minutes, local time
  uint32_t end;
  uint16_t column;    // the day column
  uint16_t scheme;    // colour scheme (KDR_SchemeFor)
  bool declined;      // replied, not attending
  bool unconfirmed;   // not replied
  bool editable;      // the user owns it
  bool reminder;      // the owner's attendance has its reminder on
  KDR_BoxPlace place;
};

struct KDR_GridBox {
  int x, y, width, height;
};

class KDR_AgendaGrid {
 public:
  explicit KDR_AgendaGrid(KDR_AgendaFrame* frame);

  // Reads the frame's day columns from the cache for the frame's owner;
  // notes and day events are left to the note list; declined and
  // unconfirmed meetings follow ShowDeclined and ShowUnconfirmed. The
  // selection is kept when its entry is still there.
  uint32_t Load(KDR_SharedData* cache);
  void Clear();
  const std::vector<KDR_GridEntry>& GetEntries() const { return m_entries; }

  // The rows: RowMinutes (the slot, 30 off the ladder) and the hours the
  // grid opens on.
  uint32_t GetRowMinutes() const;
  uint32_t GetRowCount() const { return 1440 / GetRowMinutes(); }
  KDR_DayHours GetOpeningHours() const;
  // The y of a minute of the day with rows of rowHeight pixels.
  int YOfMinute(uint32_t minuteOfDay, int rowHeight) const;

  // The view's row spacing and the height of one line of its text: a
  // box is never lower than a line, and boxes that would overlap at that
  // height are placed side by side.
  void SetMetrics(int rowHeight, int lineHeight);
  // The box of each entry in the frame's columns (FitAllColumns first).
  std::vector<KDR_GridBox> Layout(int rowHeight) const;
  // The entry under the point, or -1.
  int HitTest(int x, int y, int rowHeight) const;
  // A time of day as the general preferences write it (12 or 24 hours).
  static std::string TimeText(uint32_t minuteOfDay);
  // The icons a box shows before its text (icon table ids), none while
  // the agenda preferences hide icons: the alarm for an entry with its
  // reminder on, the declined mark for one not attended.
  std::vector<int> BoxIcons(const KDR_GridEntry& entry) const;
  // The text a box shows: time, title and location by the preferences.
  std::string BoxText(const KDR_GridEntry& entry) const;

  int GetSelected() const { return m_selected; }
  // Selecting an entry clears the selected slot.
  void Select(int index);
  // The selected free slot: a day column and the slot's first minute of
  // the day. Selecting a slot clears the entry selection; a reload keeps
  // it while the column is there.
  void SelectSlot(uint16_t column, uint32_t minuteOfDay);
  void ClearSlot() { m_slotColumn = -1; }
  bool GetSelectedSlot(uint16_t& column, uint32_t& minuteOfDay) const;
  // The selected slot's box (one row high in its column); false without
  // one.
  bool SlotBox(int rowHeight, KDR_GridBox& box) const;
  // The box of an entry moved by whole days (columns) and minutes, in the
  // frame's columns; false when it leaves them or the day.
  bool MovedBox(int index, int columnDelta, int minuteDelta, int rowHeight,
                KDR_GridBox& box) const;
  // The next or previous entry in column and time order, wrapping; -1
  // when there are none.
  int Traverse(bool forward);

  // Writes the selected entry's new title (cut at 64 characters) to the
  // server, refreshes the cache and tells the other views (sender).
  uint32_t RenameSelected(KDR_SharedData* cache, const std::string& title,
                          KDR_DataView* sender);

 private:
  KDR_AgendaFrame* m_frame;
  std::vector<KDR_GridEntry> m_entries;
  // The shown entries, held so that they stay cached (and the selection
  // findable) through the purges of other windows' notices.
  KDR_THeldMap<VELAPI_xEvInstAttId, KDR_Event> m_held{false};
  int m_selected;
  int m_rowHeight = 20;
  int m_lineHeight = 0;
  int m_slotColumn = -1;
  uint32_t m_slotMinute = 0;
};

#endif
