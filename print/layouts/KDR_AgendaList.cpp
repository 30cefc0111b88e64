/*
 * Gathers the events and tasks of several agendas from the cache and sorts them into one list per
 * agenda, day and kind. Create has to come before Fill; Fill drops the previous fill, lets Collect
 * build the agenda records with their day lists and add the events, lets CollectTasks add the
 * tasks, and then sorts the lists by time and the agendas by name. Readers walk agendas first and
 * then days, with cursors kept inside the objects, so two walks over the same object disturb each
 * other. The day lists hold references on what they list, and these are given back before the
 * cache is told to tidy up.
 */
#include "lib/api/velapi_ids.h"
#include "print/layouts/KDR_AgendaList.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_codes.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

const char kModule[] = "KDR_AgendaList";

// Compares the ids byte by byte, so the whole structure has to match, not just the item id inside
// it.
bool SameAtt(const VELAPI_xEvInstAttId& a, const VELAPI_xEvInstAttId& b) {
  return std::memcmp(&a, &b, sizeof(a)) == 0;
}
// The local day number of a UTC minute, counted from 1: local minute 1439 still gives day 1,
// minute 1440 gives day 2.
uint16_t DayOf(uint32_t utc) {
  return static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(utc) / 1440u + 1u);
}
// The UTC minute at which a local day begins. Day 3 begins at local minute 2880.
uint32_t DayStart(uint16_t day) {
  return KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(day - 1) * 1440u);
}
// The first minute after the day, which is also the start of the next one: day 1 ends at local
// minute 1440.
uint32_t DayEnd(uint16_t day) {
  return KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(day) * 1440u);
}

// The date is taken as a local one already, so unlike in DayOf no time zone conversion takes
// place.
uint16_t DayOfDate(const BK_DATE& date) {
  uint32_t minutes = 0;
  KDR_DateAndTime::DateToMinutes(date, minutes);
  return static_cast<uint16_t>(minutes / 1440u + 1u);
}

// Reports a failure at one level and hands the code on.
uint32_t Report(int label, uint32_t code) {
  // Because the code is handed back, calls can be nested: Report(420, Report(402, rc)) reports
  // label 402 first and then 420.
  if (code != 0) ReportError(kModule, label, code);
  return code;
}

template <class List>
List* FindDay(const std::vector<List*>& lists, uint16_t day) {
  for (List* l : lists)
    if (l->GetDay() == day) return l;
  return nullptr;
}

// Sorts with a three-way comparison of the data, as the list quicksort
// does: the order of equal elements is not kept.
template <class T>
void SortBy(std::vector<T*>& items, int (*compare)(const void*, const void*, uint32_t)) {
  // The compare functions expect the addresses of array elements, and the elements are pointers,
  // hence &a and &b.
  std::sort(items.begin(), items.end(),
            [compare](T* a, T* b) { return compare(&a, &b, sizeof(T*)) < 0; });
}

}  // namespace

// --- KDR_EventDayList ------------------------------------------------------------------

uint32_t KDR_EventDayList::GetFirst(KDR_Event** event) {
  // The walk position is an index into the list. Adding, removing or sorting during a walk can
  // therefore repeat or skip events.
  m_walk = 0;
  return GetNext(event);
}

uint32_t KDR_EventDayList::GetNext(KDR_Event** event) {
  // At the end the caller's pointer is left as it was, so the code has to be checked before the
  // event is used.
  if (m_walk >= m_events.size()) return KDR_AL_END_OF_LIST;
  *event = m_events[m_walk++];
  return 0;
}

uint32_t KDR_EventDayList::Find(const VELAPI_xEvInstAttId& id, KDR_Event** event) const {
  for (KDR_Event* e : m_events)
    if (SameAtt(e->GetAttId(), id)) {
      *event = e;
      return 0;
    }
  return KDR_AL_NOT_FOUND;
}

// Takes the list's own reference, which RemoveById or Clear gives back. The changed mark makes
// SortAll put the list in order again after the insertion at the front.
uint32_t KDR_EventDayList::Add(KDR_Event* event) {
  event->AddRef(KDR_HOLDER_AGENDA_LIST);
  m_events.insert(m_events.begin(), event);
  m_changed = 1;
  return 0;
}

// Works by id, so it also takes out other entries with the same id as the event.
uint32_t KDR_EventDayList::Remove(KDR_Event* event) { return RemoveById(event->GetAttId()); }

// Goes through the whole list, since Add lets the same id in more than once, and gives back one
// reference per entry. Finding nothing is no failure.
uint32_t KDR_EventDayList::RemoveById(const VELAPI_xEvInstAttId& id) {
  for (auto it = m_events.begin(); it != m_events.end();) {
    if (SameAtt((*it)->GetAttId(), id)) {
      KDR_Event* e = *it;
      // The entry leaves the list before its reference is given back, so the list never holds a
      // pointer it has no claim on.
      it = m_events.erase(it);
      e->Release(KDR_HOLDER_AGENDA_LIST);
      m_changed = 1;
    } else {
      ++it;
    }
  }
  return 0;
}

uint32_t KDR_EventDayList::Clear() {
  std::vector<KDR_Event*> events;
  // The member list is emptied first and the references are released from the local copy, so the
  // list is already empty while Release runs.
  events.swap(m_events);
  for (KDR_Event* e : events) e->Release(KDR_HOLDER_AGENDA_LIST);
  if (!events.empty()) m_changed = 1;
  // The boxes carry event pointers as their data and must not outlive the references released
  // above.
  m_area.Clear();
  return 0;
}

uint32_t KDR_EventDayList::SortByStart() {
  SortBy(m_events, &KDR_Event::CompareByStart);
  return 0;
}

uint32_t KDR_EventDayList::SortByDateAndTitle() {
  SortBy(m_events, &KDR_Event::CompareByDateAndTitle);
  return 0;
}

// Builds the boxes anew from the events held now, so changes made since the last call are taken
// in. On a failure the three results are left unset.
uint32_t KDR_EventDayList::PlaceBoxes(KDR_Event** event, uint32_t* left, uint32_t* right) {
  m_area.Clear();
  for (KDR_Event* e : m_events) m_area.AddBox(e->GetStartTime(), e->GetEndTime(), e);
  uint32_t rc = m_area.Place({0, 1000, 0, 0xFFFFFFFFu, nullptr, 1});
  if (rc != 0) return rc;
  KDR_PlacementRect box;
  rc = m_area.GetFirstBox(&box);
  if (rc != 0) return rc;
  *event = static_cast<KDR_Event*>(box.data);
  *left = box.left;
  *right = box.right;
  return 0;
}

// Goes on with the walk that PlaceBoxes began. Its position is kept in the placement area, so it
// does not disturb GetFirst and GetNext.
uint32_t KDR_EventDayList::GetNextBox(KDR_Event** event, uint32_t* left, uint32_t* right) {
  KDR_PlacementRect box;
  uint32_t rc = m_area.GetNextBox(&box);
  if (rc != 0) return rc;
  *event = static_cast<KDR_Event*>(box.data);
  *left = box.left;
  *right = box.right;
  return 0;
}

// --- KDR_TaskDayList ----------------------------------------------------------------------

uint32_t KDR_TaskDayList::GetFirst(KDR_Task** task) {
  m_walk = 0;
  return GetNext(task);
}

uint32_t KDR_TaskDayList::GetNext(KDR_Task** task) {
  if (m_walk >= m_tasks.size()) return KDR_AL_END_OF_LIST;
  *task = m_tasks[m_walk++];
  return 0;
}

// Goes by the task id and not by the pointer, so another object for the same task counts as found.
uint32_t KDR_TaskDayList::Find(const VELAPI_xTaskId& id, KDR_Task** task) const {
  for (KDR_Task* t : m_tasks)
    if (std::memcmp(&t->GetTaskId(), &id, sizeof(id)) == 0) {
      *task = t;
      return 0;
    }
  return KDR_AL_NOT_FOUND;
}

uint32_t KDR_TaskDayList::Add(KDR_Task* task) {
  KDR_Task* held = nullptr;
  // A task already held is reported as success, but no second reference is taken. Clear releases
  // once per entry, so the two stay in balance.
  if (Find(task->GetTaskId(), &held) == 0) return 0;
  task->AddRef();
  m_tasks.insert(m_tasks.begin(), task);
  m_changed = 1;
  return 0;
}

uint32_t KDR_TaskDayList::Clear() {
  std::vector<KDR_Task*> tasks;
  // As with the events, the list is empty before the first task is released.
  tasks.swap(m_tasks);
  for (KDR_Task* t : tasks) t->Release();
  if (!tasks.empty()) m_changed = 1;
  return 0;
}

uint32_t KDR_TaskDayList::SortByDue() {
  SortBy(m_tasks, &KDR_Task::CompareByDue);
  return 0;
}

// --- KDR_AgendaDays -------------------------------------------------------------------------

KDR_AgendaDays::~KDR_AgendaDays() {
  // Deletes the lists whatever their use count; each gives back its references as it goes.
  for (KDR_EventDayList* l : m_timed) delete l;
  for (KDR_EventDayList* l : m_dayEntries) delete l;
  for (KDR_TaskDayList* l : m_tasks) delete l;
}

// One cursor serves all three lists, which works because they hold the same days at the same
// positions. Each list asked for overwrites rc, so the last one decides: with three timed days and
// no task lists filled, asking for both gives end of list at once, although *timed has been set.
uint32_t KDR_AgendaDays::Step(bool first, KDR_EventDayList** timed,
                              KDR_EventDayList** dayEntries, KDR_TaskDayList** tasks) {
  m_cursor = first ? 0 : m_cursor + 1;
  auto take = [this](auto& lists, auto** out) -> uint32_t {
    if (m_cursor >= lists.size()) return KDR_AL_END_OF_LIST;
    *out = lists[m_cursor];
    return 0;
  };
  uint32_t rc = 0;
  if (timed != nullptr) rc = take(m_timed, timed);
  if (dayEntries != nullptr) rc = take(m_dayEntries, dayEntries);
  if (tasks != nullptr) rc = take(m_tasks, tasks);
  return rc;
}

uint32_t KDR_AgendaDays::GetFirstDay(KDR_EventDayList** timed, KDR_EventDayList** dayEntries,
                                     KDR_TaskDayList** tasks) {
  return Step(true, timed, dayEntries, tasks);
}

// Moves the shared cursor on even if other lists are asked for than in the call before. To get
// several lists of one day, ask for them in one call.
uint32_t KDR_AgendaDays::GetNextDay(KDR_EventDayList** timed, KDR_EventDayList** dayEntries,
                                    KDR_TaskDayList** tasks) {
  return Step(false, timed, dayEntries, tasks);
}

// A day that is not held also sets *list to null. The two lookups below do the same.
uint32_t KDR_AgendaDays::FindEventsByDate(const BK_DATE& date, KDR_EventDayList** list) const {
  *list = FindDay(m_timed, DayOfDate(date));
  return *list != nullptr ? 0u : static_cast<uint32_t>(KDR_AL_NOT_FOUND);
}

uint32_t KDR_AgendaDays::FindDayEntriesByDate(const BK_DATE& date,
                                              KDR_EventDayList** list) const {
  *list = FindDay(m_dayEntries, DayOfDate(date));
  return *list != nullptr ? 0u : static_cast<uint32_t>(KDR_AL_NOT_FOUND);
}

uint32_t KDR_AgendaDays::FindTasksByDate(const BK_DATE& date, KDR_TaskDayList** list) const {
  *list = FindDay(m_tasks, DayOfDate(date));
  return *list != nullptr ? 0u : static_cast<uint32_t>(KDR_AL_NOT_FOUND);
}

void KDR_AgendaDays::ClearChanged() {
  for (KDR_EventDayList* l : m_timed) l->ClearChanged();
}

// --- KDR_AgendaList -------------------------------------------------------------------------

KDR_AgendaList::~KDR_AgendaList() {
  // Has to come before NotifyChanges: as long as the day lists hold their references, the cache
  // cannot let go of the entries.
  if (m_filled) RemoveDays(m_kinds, m_ids, m_firstDay, m_lastDay);
  // RemoveDays stops at its first failure, so records may be left over.
  for (KDR_AgendaDays* a : m_agendas) delete a;
  m_agendas.clear();
  // Meetings and tasks that only the printout held leave the cache.
  if (m_cache != nullptr) {
    try {
      m_cache->NotifyChanges(nullptr, false);
    } catch (int) {
      // The report of a lost connection throws again: a destructor may not.
      try {
        // The code is taken from s_code and not from the thrown value. A code of 0 becomes 1,
        // because Report passes over 0 and the failure would go unnoticed.
        Report(400, KDR_Except::s_code != 0 ? KDR_Except::s_code : 1);
      } catch (int) {
      }
    }
  }
}

// Only sets the mark that Fill asks for; without it Fill fails with code 1.
uint32_t KDR_AgendaList::Create() {
  m_created = true;
  return 0;
}

KDR_AgendaDays* KDR_AgendaList::FindRecord(const VELAPI_xItemId& id) const {
  for (KDR_AgendaDays* a : m_agendas)
    if (xItemIdIsEqual(&a->GetItemId(), &id)) return a;
  return nullptr;
}

uint32_t KDR_AgendaList::GetFirstAgenda(KDR_AgendaDays** agenda) {
  m_walk = 0;
  return GetNextAgenda(agenda);
}

uint32_t KDR_AgendaList::GetNextAgenda(KDR_AgendaDays** agenda) {
  if (m_walk >= m_agendas.size()) return KDR_AL_END_OF_LIST;
  *agenda = m_agendas[m_walk++];
  return 0;
}

// Takes the meeting off every day and agenda it is listed on, in the timed lists only; day entries
// stay. The result is 0 even if it was listed nowhere.
uint32_t KDR_AgendaList::RemoveEvent(const VELAPI_xEvInstAttId& id) {
  for (KDR_AgendaDays* a : m_agendas)
    for (KDR_EventDayList* l : a->m_timed) l->RemoveById(id);
  return 0;
}

// Sorts only lists marked as changed. Sorting leaves the mark set, so such a list is sorted again
// by the next call.
uint32_t KDR_AgendaList::SortAll() {
  for (KDR_AgendaDays* a : m_agendas) {
    for (KDR_EventDayList* l : a->m_timed)
      if (l->IsChanged() != 0) l->SortByStart();
    for (KDR_EventDayList* l : a->m_dayEntries)
      if (l->IsChanged() != 0) l->SortByStart();
    for (KDR_TaskDayList* l : a->m_tasks)
      if (l->IsChanged() != 0) l->SortByDue();
  }
  return 0;
}

uint32_t KDR_AgendaList::FillForAgenda(uint32_t kinds, const VELAPI_xItemId& id,
                                       uint16_t firstDay, uint16_t lastDay) {
  return Fill(kinds, std::vector<VELAPI_xItemId>{id}, firstDay, lastDay);
}

uint32_t KDR_AgendaList::Fill(uint32_t kinds, const std::vector<VELAPI_xItemId>& ids,
                              uint16_t firstDay, uint16_t lastDay) {
  if (!m_created) return Report(420, Report(500, 1));
  uint32_t rc = 0;
  if (m_filled) {
    // The old days are dropped with the kinds, ids and range of their own fill, so this has to
    // happen before the members take the new values.
    rc = RemoveDays(m_kinds, m_ids, m_firstDay, m_lastDay);
    m_filled = false;
    m_ids.clear();
    if (rc != 0) return Report(420, Report(402, rc));
  }
  m_firstDay = firstDay;
  m_lastDay = lastDay;
  m_kinds = kinds;
  m_ids = ids;
  // Set before anything is collected, so that a fill that fails halfway is still cleared by the
  // next Fill or by the destructor.
  m_filled = true;
  rc = Collect();
  if (rc != 0) return Report(420, Report(405, rc));
  if ((kinds & KDR_AL_TASKS) != 0) rc = CollectTasks();
  if (rc != 0) return Report(420, rc);
  SortAll();
  // The names are compared byte by byte, so capitals come before small letters: "Zoe" before
  // "adam".
  std::stable_sort(m_agendas.begin(), m_agendas.end(), [](KDR_AgendaDays* a, KDR_AgendaDays* b) {
    return std::strcmp(a->GetName().GetBuffer(), b->GetName().GetBuffer()) < 0;
  });
  m_walk = 0;
  return 0;
}

uint32_t KDR_AgendaList::Collect() {
  BK_LIST items = nullptr;
  KDR_AutoList itemsHolder(items);
  uint32_t rc = ItemListCreate(&items);
  // The loop's first check also catches a failed ItemListCreate, so nothing is added to a list
  // that does not exist.
  for (const VELAPI_xItemId& id : m_ids) {
    if (rc != 0) break;
    VELAPI_Item record = {};
    record.ItemKey = id;
    rc = BK_ListAddLast(items, &id, &record);
  }
  if (rc != 0) return Report(650, rc);

  BK_LIST events = nullptr;
  KDR_AutoList eventsHolder(events);
  try {
    rc = m_cache->GetEventsForDays(items, m_firstDay, m_lastDay, &events,
                                   KDR_SharedData::kLoadDropRefused);
  } catch (int) {
    rc = KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
  }
  if (rc != 0) return Report(650, rc);

  // Records and day lists, in the order of the ids.
  KDR_Database* db = KDR_Database::GetDatabase();
  // Records are made from the ids and not from the events, so an agenda without any event still
  // appears, with empty days.
  for (const VELAPI_xItemId& id : m_ids) {
    KDR_AgendaDays* record = FindRecord(id);
    if (record == nullptr) {
      KDR_String name;
      try {
        KDR_GenPrefsDlog::GetShortName(id, db, name);
      } catch (int) {
        rc = KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
        return Report(650, Report(630, Report(500, rc)));
      }
      record = new KDR_AgendaDays(id, name);
      m_agendas.insert(m_agendas.begin(), record);
    }
    // The counter is wider than the day numbers: a 16-bit one would wrap to 0 after 65535 and the
    // loop would not end.
    for (uint32_t d = m_firstDay; d <= m_lastDay; ++d) {
      const uint16_t day = static_cast<uint16_t>(d);
      // Makes the list of a day, or empties the one that is there, and counts one use. Days come
      // in ascending order and are added at the end, which keeps the lists in step for the shared
      // cursor. An id given twice raises the count to 2, and RemoveDays then lowers it twice.
      auto use = [day](auto& lists, auto make) {
        auto* l = FindDay(lists, day);
        if (l == nullptr) {
          l = make(day);
          lists.push_back(l);
        } else {
          l->Clear();
        }
        ++l->m_useCount;
      };
      use(record->m_timed, [](uint16_t x) { return new KDR_EventDayList(x); });
      if ((m_kinds & KDR_AL_TASKS) != 0)
        use(record->m_tasks, [](uint16_t x) { return new KDR_TaskDayList(x); });
      if ((m_kinds & KDR_AL_DAY_ENTRIES) != 0)
        use(record->m_dayEntries, [](uint16_t x) { return new KDR_EventDayList(x); });
    }
  }

  VELAPI_xEvInstAttId attId;
  KDR_Event* event = nullptr;
  for (uint32_t walk = BK_ListGetFirst(events, &attId, &event); walk == 0;
       walk = BK_ListGetNext(events, &attId, &event)) {
    KDR_AgendaDays* record = FindRecord(event->GetAttId().xItemId);
    if (record == nullptr) continue;
    const uint32_t s = event->GetStartTime();
    uint32_t n = event->GetDuration();
    if (event->IsNormalEvent()) {
      // The end minute counts: a meeting ending at midnight is also listed
      // on the next day.
      const uint16_t from = DayOf(s), to = DayOf(s + n);
      for (KDR_EventDayList* l : record->m_timed)
        if (l->GetDay() >= from && l->GetDay() <= to) l->Add(event);
    } else if (m_kinds != 0) {
      // Unlike a meeting, a day entry does not count its end minute: 1440 minutes from midnight of
      // day 4 end with minute 1439 and stay on day 4. If day entries were not asked for, their
      // lists are missing and the loop adds nothing.
      uint32_t start = s;
      // Without a duration the entry would end a minute before it starts, and at midnight that is
      // the day before. Taken as one minute from s + 1, an entry at 00:00 of day 4 is listed on
      // day 4 alone.
      if (n == 0) {
        start = s + 1;
        n = 1;
      }
      const uint16_t from = DayOf(start), to = DayOf(start + n - 1);
      for (KDR_EventDayList* l : record->m_dayEntries)
        if (l->GetDay() >= from && l->GetDay() <= to) l->Add(event);
    }
  }
  BK_ListDeleteAll(events);

  if ((m_kinds & KDR_AL_DAY_ENTRIES) != 0) {
    BK_LIST later = nullptr;
    KDR_AutoList laterHolder(later);
    try {
      rc = m_cache->GetEventsAfterDay(items, m_lastDay, &later);
    } catch (int) {
      rc = KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
    }
    if (rc != 0) return Report(650, rc);
    // Every day is asked on its own, with its end as the moment to test, so one later meeting can
    // be listed on several days.
    for (uint32_t walk = BK_ListGetFirst(later, &attId, &event); walk == 0;
         walk = BK_ListGetNext(later, &attId, &event)) {
      KDR_AgendaDays* record = FindRecord(event->GetAttId().xItemId);
      if (record == nullptr) continue;
      for (KDR_EventDayList* l : record->m_dayEntries)
        if (event->IsReminderDue(DayEnd(l->GetDay()))) l->Add(event);
    }
  }
  return 0;
}

uint32_t KDR_AgendaList::CollectTasks() {
  const uint32_t now = KDR_DateAndTime::GetNow();
  // Rounded down to midnight in local time before the conversion, so the index moves on at local
  // midnight. It counts from 0, while the day numbers of DayOf count from 1.
  const uint32_t todayIndex =
      KDR_DateAndTime::LocalToUtc(KDR_DateAndTime::UtcToLocal(now) / 1440u * 1440u) / 1440u;
  for (const VELAPI_xItemId& id : m_ids) {
    BK_LIST tasks = nullptr;
    KDR_AutoList holder(tasks);
    uint32_t rc = 0;
    try {
      rc = m_cache->GetTasksForDays(id, m_firstDay, m_lastDay, static_cast<uint16_t>(todayIndex),
                                    &tasks, 1);
    } catch (int) {
      rc = KDR_Except::s_code != 0 ? KDR_Except::s_code : 1;
    }
    // An agenda whose tasks the user may not read prints without them.
    if (rc == API_NOT_ALLOWED) continue;
    if (rc != 0) return Report(650, rc);
    VELAPI_xTaskId taskId;
    KDR_Task* task = nullptr;
    for (uint32_t walk = BK_ListGetFirst(tasks, &taskId, &task); walk == 0;
         walk = BK_ListGetNext(tasks, &taskId, &task)) {
      // The record is looked up by the task's owner and not by the id asked for; tasks of an owner
      // without a record are passed over.
      KDR_AgendaDays* record = FindRecord(task->GetOwnerId());
      if (record == nullptr) continue;
      const uint32_t taskNow = KDR_DateAndTime::GetNow();
      for (KDR_TaskDayList* l : record->m_tasks)
        if (task->IsShownOnDay(DayStart(l->GetDay()), taskNow)) l->Add(task);
    }
  }
  return 0;
}

// The counterpart of the use counting in Collect: ids, kinds and days have to be those of the
// fill, since a list that is missing ends the work with not found. Ids without a record are passed
// over, which covers a fill that failed before making them.
uint32_t KDR_AgendaList::RemoveDays(uint32_t kinds, const std::vector<VELAPI_xItemId>& ids,
                                    uint16_t first, uint16_t last) {
  for (const VELAPI_xItemId& id : ids) {
    KDR_AgendaDays* record = FindRecord(id);
    if (record == nullptr) continue;
    for (uint32_t d = first; d <= last; ++d) {
      const uint16_t day = static_cast<uint16_t>(d);
      auto drop = [day](auto& lists) -> uint32_t {
        for (auto it = lists.begin(); it != lists.end(); ++it) {
          if ((*it)->GetDay() != day) continue;
          if (--(*it)->m_useCount == 0) {
            delete *it;
            // The erase makes the iterator invalid, so the function returns without going on with
            // the loop.
            lists.erase(it);
          }
          return 0;
        }
        return KDR_AL_NOT_FOUND;
      };
      uint32_t rc = drop(record->m_timed);
      if (rc == 0 && (kinds & KDR_AL_TASKS) != 0) rc = drop(record->m_tasks);
      if (rc == 0 && (kinds & KDR_AL_DAY_ENTRIES) != 0) rc = drop(record->m_dayEntries);
      if (rc != 0) return Report(550, rc);
    }
    // A record goes only with its last day list. For an id given twice that is in the second pass,
    // when the counts reach 0.
    if (record->m_timed.empty() && record->m_tasks.empty() && record->m_dayEntries.empty()) {
      m_agendas.erase(std::find(m_agendas.begin(), m_agendas.end(), record));
      delete record;
    }
  }
  return 0;
}
