/*
 * Fills one list box per column date by offering it entries and tasks, and lets each box decide
 * what to do with them. Rebuild makes the boxes, dates them, then loads. Update either passes on
 * the cache's changed entries or empties, re-dates and reloads the existing boxes. The remembered
 * start date chooses between those two paths, and a one-shot flag set by Rebuild can cancel the
 * forced one. Task notices bypass Update and go straight to the boxes.
 */
#include "entries/core/KDR_NoteView.h"

#include <cstring>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "entries/core/KDR_NoteListBox.h"
#include "foundation/KDR_CDate.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/base/bk_list.h"
#include "views/agenda/KDR_AgendaFrame.h"

KDR_NoteView::KDR_NoteView(KDR_AgendaFrame* frame) : KDR_DataView(frame), m_agendaFrame(frame) {
  SetEventsInterest(true);
  SetTasksInterest(true);
  // Gives the date a defined value, since the first CheckDateChanged compares it with the frame's
  // start date before anything else has written it.
  std::memset(&m_startDate, 0xFF, sizeof m_startDate);
}

// While this destructor runs, the virtual DeleteList resolves to this class's plain delete. A
// derived class that disposes of lists differently must call DeleteLists from its own destructor.
KDR_NoteView::~KDR_NoteView() { DeleteLists(); }

void KDR_NoteView::DeleteList(KDR_NoteListBox* list) { delete list; }

void KDR_NoteView::DeleteLists() {
  for (KDR_NoteListBox* list : m_lists)
    if (list != nullptr) DeleteList(list);
  m_lists.clear();
}

// The old lists are deleted before the slots are sized anew. The slots stay null until CreateLists
// fills them, which is why the loops over m_lists test for null.
void KDR_NoteView::AllocateLists() {
  const size_t count = m_agendaFrame->GetColumnDates().size();
  DeleteLists();
  m_lists.assign(count, nullptr);
}

// Stores the new date as it reports the change, so a second call for the same day returns false.
bool KDR_NoteView::CheckDateChanged() {
  const BK_DATE start = m_agendaFrame->GetStartDate();
  if (KDR_DateAndTime::IsSameDay(start, m_startDate)) return false;
  const uint32_t code = BK_DateCopy(&m_startDate, &start);
  if (code != 0) KDR_Except::ServiceException("KDR_NoteView", 100, code);
  return true;
}

void KDR_NoteView::CreateLists() {
  AllocateLists();
  const std::vector<BK_DATE> dates = m_agendaFrame->GetColumnDates();
  const std::vector<KDR_Column>& columns = m_agendaFrame->GetColumns();
  const VELAPI_xItemId owner = m_agendaFrame->GetOwnerId();
  for (uint16_t i = 0; i < m_lists.size() && i < dates.size(); ++i) {
    // A date without a matching column still gets a list, made with a default column.
    const KDR_Column column = i < columns.size() ? columns[i] : KDR_Column();
    KDR_NoteListBox* list = CreateList(i, column, dates[i], owner);
    if (list == nullptr) KDR_Except::MemoryException();
    m_lists[i] = list;
  }
}

// Must run before LoadEvents and LoadTasks: they offer everything as added, so rows of the former
// dates have to be gone first. A list with no date of its own is still emptied.
void KDR_NoteView::AssignDates() {
  const std::vector<BK_DATE> dates = m_agendaFrame->GetColumnDates();
  for (size_t i = 0; i < m_lists.size(); ++i) {
    KDR_NoteListBox* list = m_lists[i];
    if (list == nullptr) continue;
    list->DeleteAllRows();
    if (i < dates.size()) list->SetDate(dates[i]);
  }
}

namespace {
// The handles of a cache list (ids to handles), the list destroyed: the
// rows take their own references.
template <class K, class V>
std::vector<V*> TakeHandles(BK_LIST list) {
  std::vector<V*> out;
  if (list == nullptr) return out;
  K id;
  V* handle = nullptr;
  for (uint32_t rc = BK_ListGetFirst(list, &id, &handle); rc == 0;
       rc = BK_ListGetNext(list, &id, &handle))
    if (handle != nullptr) out.push_back(handle);
  BK_ListDestroy(&list);
  return out;
}

// The handles of a frame's loaded map.
template <class K, class V>
std::vector<V*> MapHandles(KDR_TSimpleMap<K, V*>& map) {
  std::vector<V*> out;
  K id;
  V* handle = nullptr;
  for (bool more = map.IterStart(id, handle); more; more = map.IterContinue(id, handle))
    if (handle != nullptr) out.push_back(handle);
  return out;
}
}  // namespace

void KDR_NoteView::LoadEvents() {
  std::vector<KDR_Event*> events;
  KDR_SharedData* cache = m_agendaFrame->GetSharedData();
  if (m_agendaFrame->LoadsEvents()) {
    events = MapHandles(m_agendaFrame->GetEventMap());
  } else if (cache != nullptr) {
    uint16_t first = 0, last = 0;
    m_agendaFrame->GetLoadDays(first, last);
    BK_LIST list = nullptr;
    // The range is widened only at its end: a last day of 20000 reads up to day 20028. With
    // neither a loaded map nor a cache, nothing is offered.
    cache->GetEventsOfItem(m_agendaFrame->GetOwnerId(), first,
                           static_cast<uint16_t>(last + kReminderDays), &list, 0);
    events = TakeHandles<VELAPI_xEvInstAttId, KDR_Event>(list);
  }
  for (KDR_Event* event : events)
    for (KDR_NoteListBox* list : m_lists)
      if (list != nullptr) list->OnEventChanged(event, KDR_CHANGE_ADDED, false);
}

void KDR_NoteView::LoadTasks() {
  std::vector<KDR_Task*> tasks;
  KDR_SharedData* cache = m_agendaFrame->GetSharedData();
  if (m_agendaFrame->LoadsTasks()) {
    tasks = MapHandles(m_agendaFrame->GetTaskMap());
  } else if (cache != nullptr && m_agendaFrame->MayShowOwnersTasks()) {
    BK_LIST list = nullptr;
    cache->GetTasksOfItem(m_agendaFrame->GetOwnerId(), &list);
    tasks = TakeHandles<VELAPI_xTaskId, KDR_Task>(list);
  }
  for (KDR_Task* task : tasks)
    for (KDR_NoteListBox* list : m_lists)
      if (list != nullptr) list->OnTaskChanged(task, KDR_CHANGE_ADDED);
}

// Passes on the cache's own change flags, unlike LoadEvents, which marks everything as added.
// Without a cache it does nothing.
void KDR_NoteView::ApplyEventChanges() {
  KDR_SharedData* cache = m_agendaFrame->GetSharedData();
  if (cache == nullptr) return;
  uint32_t flags = 0;
  KDR_Event* event = nullptr;
  for (uint32_t rc = cache->ChangedEventFirst(flags, event, 0); rc == 0 && event != nullptr;
       rc = cache->ChangedEventNext(flags, event, 0))
    for (KDR_NoteListBox* list : m_lists)
      if (list != nullptr) list->OnEventChanged(event, flags, false);
}

void KDR_NoteView::Rebuild() {
  m_skipNextUpdate = true;
  // Called for its side effect: recording the start date here keeps the next Update from seeing it
  // as moved and reloading.
  CheckDateChanged();
  CreateLists();
  AssignDates();
  LoadEvents();
  LoadTasks();
}

bool KDR_NoteView::Update(bool force) {
  // The rebuild read everything: a forced reload right after it (the
  // cache's reload of everything rebuilds first) would read it all again.
  // A change notice is always applied, since nothing notifies after a
  // rebuild and a change it skipped would be lost.
  const bool skip = m_skipNextUpdate;
  // Cleared whether or not it is used, so it affects one Update at most. After Rebuild, an
  // Update(false) followed by Update(true) does reload.
  m_skipNextUpdate = false;
  if (skip && force) return false;
  const bool changed = CheckDateChanged();
  if (!changed && !force) {
    ApplyEventChanges();
  } else {
    AssignDates();
    LoadEvents();
    LoadTasks();
  }
  return changed;
}

void KDR_NoteView::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  Update(false);
}

// Leaves the start date and the skip flag untouched, so a task notice arriving after Rebuild does
// not use up the skip.
void KDR_NoteView::OnTasksChanged(KDR_DataView* sender) {
  (void)sender;
  KDR_SharedData* cache = m_agendaFrame->GetSharedData();
  if (cache == nullptr) return;
  uint32_t flags = 0;
  KDR_Task* task = nullptr;
  for (uint32_t rc = cache->ChangedTaskFirst(flags, task); rc == 0 && task != nullptr;
       rc = cache->ChangedTaskNext(flags, task))
    for (KDR_NoteListBox* list : m_lists)
      if (list != nullptr) list->OnTaskChanged(task, flags);
}

void KDR_NoteView::OnPreferencesChanged(const KDR_CalPrefsChanges& changes) {
  // The days a week shows changed: one list per day shown, each under its
  // own date, made afresh.
  if (changes[KDR_CPC_FIRST_DAY_OF_WEEK] != 0 || changes[KDR_CPC_SHOW_SATURDAY] != 0 ||
      changes[KDR_CPC_SHOW_SUNDAY] != 0) {
    Rebuild();
    // The lists were just made anew, so they are not also sent the change.
    return;
  }
  for (KDR_NoteListBox* list : m_lists)
    if (list != nullptr) list->OnPrefsChanged(changes);
}
