// KDR_AgendaList: the meetings, day entries (daily notes, day events,
// holidays, and later meetings whose reminder falls on the day) and tasks
// of each printed agenda and day, gathered from the agenda cache once per
// preparation of a layout job, sorted, and handed out agenda by agenda
// (by name) and day by day. Each day's timed list places its meetings as
// side-by-side boxes.
//
// Days are local day numbers, 1 January 1991 = 1. Every event a day list
// holds carries a reference in holder slot 11, every task one reference.
//
// Results: 0; kEndOfList (0x15020) at the end of a walk; kNotFound
// (0x15090) for a day or entry that is not held; else the first failing
// code of the cache, reported through the service-error report with the
// module "KDR_AgendaList" at each level it passes (labels 100-650).
#ifndef QV_PRINT_LAYOUTS_KDR_AGENDALIST_H
#define QV_PRINT_LAYOUTS_KDR_AGENDALIST_H

#include <cstdint>
#include <vector>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_date.h"
#include "print/layouts/KDR_Placement.h"

class KDR_Event;
class KDR_SharedData;
class KDR_Task;

enum : uint32_t { KDR_AL_END_OF_LIST = 0x15020, KDR_AL_NOT_FOUND = 0x15090 };
// Kinds of a fill: day entries (2) and tasks (4); timed meetings always.
enum : uint32_t { KDR_AL_MEETINGS = 1, KDR_AL_DAY_ENTRIES = 2, KDR_AL_TASKS = 4 };

// One day's timed meetings, or one day's day entries, of one agenda.
class KDR_EventDayList {
 public:
  explicit KDR_EventDayList(uint16_t day) : m_day(day) {}
  ~KDR_EventDayList() { Clear(); }
  KDR_EventDayList(const KDR_EventDayList&) = delete;
  KDR_EventDayList& operator=(const KDR_EventDayList&) = delete;

  uint16_t GetDay() const { return m_day; }
  uint32_t IsEmpty(bool& empty) const {
    empty = m_events.empty();
    return 0;
  }
  uint32_t IsChanged() const { return m_changed; }
  void ClearChanged() { m_changed = 0; }
  uint32_t GetFirst(KDR_Event** event);
  uint32_t GetNext(KDR_Event** event);
  uint32_t Find(const VELAPI_xEvInstAttId& id, KDR_Event** event) const;
  // At the front; duplicates are not refused.
  uint32_t Add(KDR_Event* event);
  uint32_t Remove(KDR_Event* event);
  uint32_t RemoveById(const VELAPI_xEvInstAttId& id);
  uint32_t Clear();
  uint32_t SortByStart();
  uint32_t SortByDateAndTitle();
  // Places the events as boxes; the first box (latest start first).
  uint32_t PlaceBoxes(KDR_Event** event, uint32_t* left, uint32_t* right);
  uint32_t GetNextBox(KDR_Event** event, uint32_t* left, uint32_t* right);
  uint32_t GetCount() const { return static_cast<uint32_t>(m_events.size()); }

  uint32_t m_useCount = 0;

 private:
  uint16_t m_day;
  uint32_t m_changed = 0;
  std::vector<KDR_Event*> m_events;
  std::size_t m_walk = 0;
  KDR_PlacementArea m_area;
};

// One day's tasks of one agenda.
class KDR_TaskDayList {
 public:
  explicit KDR_TaskDayList(uint16_t day) : m_day(day) {}
  ~KDR_TaskDayList() { Clear(); }
  KDR_TaskDayList(const KDR_TaskDayList&) = delete;
  KDR_TaskDayList& operator=(const KDR_TaskDayList&) = delete;

  uint16_t GetDay() const { return m_day; }
  uint32_t IsEmpty(bool& empty) const {
    empty = m_tasks.empty();
    return 0;
  }
  uint32_t IsChanged() const { return m_changed; }
  uint32_t GetFirst(KDR_Task** task);
  uint32_t GetNext(KDR_Task** task);
  uint32_t Find(const VELAPI_xTaskId& id, KDR_Task** task) const;
  // Only when no task of that id is held yet.
  uint32_t Add(KDR_Task* task);
  uint32_t Clear();
  uint32_t SortByDue();
  uint32_t GetCount() const { return static_cast<uint32_t>(m_tasks.size()); }

  uint32_t m_useCount = 0;

 private:
  uint16_t m_day;
  uint32_t m_changed = 0;
  std::vector<KDR_Task*> m_tasks;
  std::size_t m_walk = 0;
};

// The day lists of one agenda; the three lists hold the same days in day
// order (those of a kind not filled stay empty).
class KDR_AgendaDays {
 public:
  KDR_AgendaDays(const VELAPI_xItemId& id, const KDR_String& name) : m_id(id), m_name(name) {}
  ~KDR_AgendaDays();
  KDR_AgendaDays(const KDR_AgendaDays&) = delete;
  KDR_AgendaDays& operator=(const KDR_AgendaDays&) = delete;

  const VELAPI_xItemId& GetItemId() const { return m_id; }
  const KDR_String& GetName() const { return m_name; }
  // Moves the cursor of each list asked for; the code is that of the task
  // list when asked for, else of the day-entry list, else of the timed list.
  uint32_t GetFirstDay(KDR_EventDayList** timed, KDR_EventDayList** dayEntries,
                       KDR_TaskDayList** tasks);
  uint32_t GetNextDay(KDR_EventDayList** timed, KDR_EventDayList** dayEntries,
                      KDR_TaskDayList** tasks);
  uint32_t FindEventsByDate(const BK_DATE& date, KDR_EventDayList** list) const;
  uint32_t FindDayEntriesByDate(const BK_DATE& date, KDR_EventDayList** list) const;
  uint32_t FindTasksByDate(const BK_DATE& date, KDR_TaskDayList** list) const;
  void ClearChanged();

 private:
  friend class KDR_AgendaList;
  uint32_t Step(bool first, KDR_EventDayList** timed, KDR_EventDayList** dayEntries,
                KDR_TaskDayList** tasks);

  VELAPI_xItemId m_id;
  KDR_String m_name;
  std::vector<KDR_EventDayList*> m_timed;
  std::vector<KDR_EventDayList*> m_dayEntries;
  std::vector<KDR_TaskDayList*> m_tasks;
  std::size_t m_cursor = 0;
};

class KDR_AgendaList {
 public:
  explicit KDR_AgendaList(KDR_SharedData* cache) : m_cache(cache) {}
  ~KDR_AgendaList();
  KDR_AgendaList(const KDR_AgendaList&) = delete;
  KDR_AgendaList& operator=(const KDR_AgendaList&) = delete;

  uint32_t Create();
  // Replaces any earlier fill.
  uint32_t Fill(uint32_t kinds, const std::vector<VELAPI_xItemId>& ids, uint16_t firstDay,
                uint16_t lastDay);
  uint32_t FillForAgenda(uint32_t kinds, const VELAPI_xItemId& id, uint16_t firstDay,
                         uint16_t lastDay);
  // By name after a fill.
  uint32_t GetFirstAgenda(KDR_AgendaDays** agenda);
  uint32_t GetNextAgenda(KDR_AgendaDays** agenda);
  uint32_t RemoveEvent(const VELAPI_xEvInstAttId& id);
  uint32_t SortAll();

 private:
  KDR_AgendaDays* FindRecord(const VELAPI_xItemId& id) const;
  uint32_t Collect();
  uint32_t CollectTasks();
  uint32_t RemoveDays(uint32_t kinds, const std::vector<VELAPI_xItemId>& ids, uint16_t first,
                      uint16_t last);

  KDR_SharedData* m_cache;
  bool m_created = false;
  std::vector<KDR_AgendaDays*> m_agendas;  // owned
  std::size_t m_walk = 0;
  uint16_t m_firstDay = 0, m_lastDay = 0;
  std::vector<VELAPI_xItemId> m_ids;
  bool m_filled = false;
  uint32_t m_kinds = 1;
};

#endif
