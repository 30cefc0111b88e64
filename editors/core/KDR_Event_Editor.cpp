// The event editor model: opening, the change lists, the queries and the
// save.
#include "editors/core/KDR_Event_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/KDR_AskAgain.h"
#include "data/KDR_Attachment.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/core/KDR_LabelledStep.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "prefs/KDR_DefaultEntryPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr char kModule[] = "KDR_Event_Editor";
constexpr uint32_t kTemporary = 32000;
constexpr uint32_t kNoAttendance = 0x1321C;
constexpr uint32_t kAttendanceThere = 0x13235;
constexpr uint16_t kResourceClass = 1;

bool SameInstance(const VELAPI_xInstanceId& a, const VELAPI_xInstanceId& b) {
  return xInstanceIdCompare(&a, &b, 0) == 0;
}

// Copies at most `limit` characters of text into a field of `size` bytes.
void PutText(char* field, size_t size, const char* text, size_t limit) {
  std::memset(field, 0, size);
  size_t n = std::min(std::strlen(text), std::min(limit, size - 1));
  std::memcpy(field, text, n);
}

void AddItem(BK_LIST items, const VELAPI_xItemId& id) {
  VELAPI_Item record;
  std::memset(&record, 0, sizeof record);
  record.ItemKey = id;
  BK_ListAddLast(items, &id, &record);
}

bool ListHasItem(BK_LIST items, const VELAPI_xItemId& id) {
  VELAPI_Item record;
  return BK_ListGet(items, &id, &record) == 0;
}

template <class Map>
bool AnyNonEmpty(const Map& map) {
  for (const auto& e : map)
    if (!e.second.empty()) return true;
  return false;
}

}  // namespace

template <class Step>
void KDR_Event_Editor::Labelled(int label, Step step) {
  KDR_RunLabelled(kModule, label, step);
}

void KDR_Event_Editor::Check(int label, uint32_t code) { KDR_CheckLabelled(kModule, label, code); }

// --- Construction ----------------------------------------------------------------------------

KDR_Event_Editor::KDR_Event_Editor()
    : m_database(KDR_Database::GetDatabase()),
      m_cache(m_database != nullptr ? m_database->GetSharedData() : nullptr),
      m_unsaved(true),
      m_mode(0),
      m_eventClass(0),
      m_actingItem{0, 0},
      m_ownerItem{0, 0},
      m_userItem{0, 0},
      m_agendaItem{0, 0},
      m_currentInstance{{0, 0}, 0},
      m_commentChanged(false),
      m_commentExisted(false),
      m_attachment(nullptr),
      m_attachmentChanged(0),
      m_attachmentState(2),
      m_selection(xInstanceIdCompare),
      m_instances(xInstanceIdCompare),
      m_addedInstances(xInstanceIdCompare),
      m_deletedInstances(xInstanceIdCompare),
      m_changedInstances(xInstanceIdCompare),
      m_attendances(xInstanceIdCompare),
      m_addedAttendances(xEvInstAttIdCompare),
      m_deletedAttendances(xEvInstAttIdCompare),
      m_changedAttendances(xEvInstAttIdCompare),
      m_tasks(xInstanceIdCompare),
      m_addedTasks(xInstanceIdCompare),
      m_deletedTasks(xInstanceIdCompare),
      m_changedTasks(xInstanceIdCompare),
      m_unlinkedTasks(xInstanceIdCompare),
      m_attendeeTally(xItemIdCompare),
      m_nextInstanceNumber(kTemporary),
      m_nextTaskNumber(kTemporary),
      m_eventCreated(false),
      m_eventWritten(false),
      m_saveFinished(false),
      m_showsInstanceList(false),
      m_actingUserAttends(false) {
  std::memset(&m_openedEvent, 0, sizeof m_openedEvent);
  std::memset(&m_event, 0, sizeof m_event);
}

KDR_Event_Editor::~KDR_Event_Editor() {
  if (!m_unsaved && m_cache != nullptr) m_cache->NotifyChanges(nullptr, true);
  try {
    ReleaseLists();
  } catch (int) {
  }
  delete m_attachment;
}

void KDR_Event_Editor::ReleaseLists() {
  m_selection.clear();
  m_instances.clear();
  m_addedInstances.clear();
  m_deletedInstances.clear();
  m_changedInstances.clear();
  ReleaseAttendances();
  m_addedAttendances.clear();
  m_deletedAttendances.clear();
  m_changedAttendances.clear();
  ReleaseTasks();
  m_addedTasks.clear();
  m_deletedTasks.clear();
  m_changedTasks.clear();
  m_unlinkedTasks.clear();
}

void KDR_Event_Editor::ReleaseAttendances() { m_attendances.clear(); }

void KDR_Event_Editor::ReleaseTasks() {
  for (auto& list : m_tasks)
    for (auto& entry : list.second) {
      delete entry.second.comment;
      delete entry.second.attachment;
    }
  m_tasks.clear();
}

void KDR_Event_Editor::BuildStartIndex() {
  m_startIndex.clear();
  for (const auto& e : m_instances) m_startIndex.emplace(e.second.start, e.first);
}

// --- Opening -------------------------------------------------------------------------------------

int KDR_Event_Editor::Open(VELAPI_xInstanceId& instance, VELAPI_xItemId ownerItem,
                           VELAPI_xItemId userItem, VELAPI_xItemId agendaItem, int mode,
                           uint16_t eventClass, const KDR_String* title, uint32_t localStart,
                           uint32_t duration, BK_LIST attendees) {
  KDR_BusyScope busy;
  try {
    m_mode = mode;
    m_eventClass = eventClass;
    m_ownerItem = ownerItem;
    m_userItem = userItem;
    m_agendaItem = agendaItem;
    m_actingItem = m_database->GetItemId();
    if (m_cache != nullptr) m_cache->GetActingItemId(m_actingItem, nullptr);
    if (mode >= 1 && mode <= 3) {
      BK_LIST instances = nullptr;
      BK_LIST attendances = nullptr;
      KDR_AutoList instancesHolder(instances);
      KDR_AutoList attendancesHolder(attendances);
      m_database->EventGetByIdRaw(instance.xEventId, &m_event, &instances, &attendances);
      busy.Poll();
      m_eventClass = m_event.event_class;
      VELAPI_xInstanceId id;
      VELAPI_EventInstance record;
      for (uint32_t code = BK_ListGetFirst(instances, &id, &record); code == 0;
           code = BK_ListGetNext(instances, &id, &record))
        m_instances.Add(record.xInstanceId, record);
      LoadAttendances(attendances);
      LoadTasks();
      if (!m_instances.Has(instance)) KDR_Except::ServiceException(kModule, 100, LS_NO_INSTANCE);
      m_currentInstance = instance;
      m_actingUserAttends = AttendsAnyInstance(m_actingItem);
      if (m_event.comment_size != 0) {
        m_database->EvInstCommentGet(m_currentInstance, m_comment);
        CommentLoaded(m_comment);
        m_commentExisted = true;
      } else {
        m_commentExisted = false;
      }
    } else {
      InitNewEvent(m_event);
      VELAPI_EventInstance record;
      InitNewInstance(record);
      if (title != nullptr) PutText(record.title, sizeof record.title, title->GetBuffer(), 64);
      if (localStart != 0) record.start = KDR_DateAndTime::LocalToUtc(localStart);
      record.duration = duration >= 5 ? duration : 60;
      VELAPI_xInstanceId made = AddInstance(record);
      std::vector<VELAPI_xItemId> people;
      if (attendees == nullptr) {
        people.push_back(m_actingItem);
      } else {
        VELAPI_xItemId item;
        VELAPI_Item itemRecord;
        for (uint32_t code = BK_ListGetFirst(attendees, &item, &itemRecord); code == 0;
             code = BK_ListGetNext(attendees, &item, &itemRecord))
          people.push_back(item);
      }
      if (!xItemIdIsEqual(&userItem, &agendaItem)) people.push_back(m_actingItem);
      for (const VELAPI_xItemId& item : people) {
        VELAPI_xEvInstAttId id = {made, item};
        VELAPI_EventAttendance attendance;
        PrepareAttendance(id, attendance);
        attendance.xEvInstAttId = id;
        AddAttendance(id, attendance);
      }
      m_currentInstance = made;
    }
    m_attachment = CreateAttachment();
    if (m_attachment != nullptr) {
      if (mode >= 1 && mode <= 3) m_attachment->SetInstance(m_currentInstance, false);
      m_attachmentState = m_attachment->IsAttached() ? 1 : 2;
    }
    m_showsInstanceList = m_instances.size() >= 2 || mode == 0 || mode == 1 ||
                          mode < 0 || mode > 3;
    BuildStartIndex();
    m_openedEvent = m_event;
    return 1;
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportError(kModule, 0, 0);
    return 0;
  }
}

void KDR_Event_Editor::InitNewEvent(VELAPI_Event& event) {
  m_database->EventSetNull(event);
  xEventIdSetNull(&event.xEventId);
  event.owner = m_actingItem;
  event.creator = m_database->GetItemId();
  event.word5 = KDR_DateAndTime::GetServerLocalNow();
  event.last_writer = m_database->GetItemId();
  event.word6 = event.word5;
  event.event_class = m_eventClass;
  KDR_NewEntryDefaults defaults;
  std::memset(&defaults, 0, sizeof defaults);
  switch (m_eventClass) {
    case 0:
      KDR_DefaultEntryPrefsDlog::GetEntryDefaults(defaults);
      event.security_level = defaults.accessLevel;
      event.priority = defaults.importance;
      break;
    case 3:
      KDR_DefaultEntryPrefsDlog::GetDailyNoteDefaults(defaults);
      event.security_level = defaults.accessLevel;
      break;
    case 4:
      KDR_DefaultEntryPrefsDlog::GetDayEventDefaults(defaults);
      event.security_level = defaults.accessLevel;
      break;
    default:
      break;
  }
}

void KDR_Event_Editor::InitNewInstance(VELAPI_EventInstance& instance) {
  std::memset(&instance, 0, sizeof instance);
  instance.start = KDR_DateAndTime::LocalToUtc(KDR_DateAndTime::GetServerLocalNow());
}

void KDR_Event_Editor::GetReminderDefaults(uint8_t& flags, uint32_t& lead) {
  const KDR_EntryDefaults* d = KDR_DefaultEntryPrefsDlog::GetDefaults();
  uint32_t on = 0, type = 0, count = 0;
  int32_t unit = -1;
  switch (m_eventClass) {
    case 0:
      on = d->InvitationReminderOn, type = d->InvitationReminder, count = d->InvitationRemLen,
      unit = d->InvitationRemLenIndex;
      break;
    case 3:
      on = d->DailyNoteReminderOn, type = d->DailyNoteReminder, count = d->DailyNoteRemLen,
      unit = d->DailyNoteRemLenIndex;
      break;
    case 4:
      on = d->DayEventReminderOn, type = d->DayEventReminder, count = d->DayEventRemLen,
      unit = d->DayEventRemLenIndex;
      break;
    default:
      break;
  }
  // The default's own kind (a note reminder stays one); a switch that is
  // on without a kind gives the pop-up reminder.
  flags = on == 0 ? 0 : static_cast<uint8_t>(type != 0 ? type : on);
  lead = on != 0 ? MinutesFromReminderUnit(unit, count) : 0;
}

void KDR_Event_Editor::PrepareAttendance(const VELAPI_xEvInstAttId& id,
                                         VELAPI_EventAttendance& record) {
  std::memset(&record, 0, sizeof record);
  if (const VELAPI_EventAttendance* deleted = m_deletedAttendances.Find(id)) {
    record = *deleted;
    return;
  }
  if (xItemIdIsEqual(&id.xItemId, &m_actingItem)) {
    record.xEvInstAttId = id;
    GetReminderDefaults(record.reminder.flags, record.reminder.value);
    record.reply[EVATT_REPLY_CONFIRMED] = 1;
    record.reply[EVATT_REPLY_ATTENDING] = 1;
    record.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
  }
}

void KDR_Event_Editor::LoadAttendances(BK_LIST attendances) {
  Labelled(120, [&] {
    if (attendances == nullptr) return;
    VELAPI_xEvInstAttId id;
    VELAPI_EventAttendance record;
    for (uint32_t code = BK_ListGetFirst(attendances, &id, &record); code == 0;
         code = BK_ListGetNext(attendances, &id, &record)) {
      const VELAPI_xInstanceId& instance = record.xEvInstAttId.xInstanceId;
      KDR_EditorAttendances* list = m_attendances.Find(instance);
      if (list == nullptr) {
        m_attendances.Add(instance, KDR_EditorAttendances(xEvInstAttIdCompare));
        list = m_attendances.Find(instance);
      }
      if (list->Add(record.xEvInstAttId, record)) CountAttendeeIn(record.xEvInstAttId);
    }
  });
}

void KDR_Event_Editor::LoadTasks() {
  Labelled(140, [&] {
    if (m_eventClass != 0 || m_instances.empty() || m_mode == 3) return;
    for (const auto& inst : m_instances) {
      if (!IsAttending(m_actingItem, inst.first)) continue;
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      m_database->TaskSelectForAttendance(VELAPI_xEvInstAttId{inst.first, m_actingItem}, set,
                                          count);
      std::vector<VELAPI_Task> found;
      uint8_t end = count == 0 ? 1 : 0;
      for (bool first = true; end == 0; first = false) {
        BK_LIST batch = nullptr;
        KDR_AutoList holder(batch);
        m_database->TaskEnum(set.Get(), first, 20, &batch, end);
        VELAPI_Task task;
        for (uint32_t c = batch != nullptr ? BK_ListGetFirst(batch, nullptr, &task) : BK_LIST_EOL;
             c == 0; c = BK_ListGetNext(batch, nullptr, &task))
          found.push_back(task);
        if (batch == nullptr) break;
      }
      if (found.empty()) continue;
      m_tasks.Add(inst.first, KDR_EditorTaskList(xTaskIdCompare));
      KDR_EditorTaskList& list = *m_tasks.Find(inst.first);
      for (const VELAPI_Task& task : found) {
        std::unique_ptr<KDR_String> comment(new KDR_String());
        if (m_database->TaskCommentSizeGet(task.xTaskId) != 0)
          m_database->TaskCommentGet(task.xTaskId, *comment);
        std::unique_ptr<KDR_Attachment> attachment(CreateAttachment());
        if (attachment != nullptr) attachment->SetTask(task.xTaskId, false);
        if (list.Add(task.xTaskId, KDR_EditorTask{task, comment.get(), attachment.get()})) {
          comment.release();
          attachment.release();
        }
      }
    }
  });
}

// --- Changes -------------------------------------------------------------------------------------

uint32_t KDR_Event_Editor::NextInstanceNumber() { return m_nextInstanceNumber++; }
uint32_t KDR_Event_Editor::NextTaskNumber() { return m_nextTaskNumber++; }

VELAPI_xInstanceId KDR_Event_Editor::AddInstance(VELAPI_EventInstance& record) {
  VELAPI_xInstanceId id = {m_event.xEventId, 0};
  Labelled(290, [&] {
    id.instance = static_cast<uint16_t>(NextInstanceNumber());
    record.xInstanceId = id;
    m_instances.Add(id, record);
    m_addedInstances.Add(id, KDR_EditorNone());
    m_attendances.Add(id, KDR_EditorAttendances(xEvInstAttIdCompare));
    BuildStartIndex();
  });
  return id;
}

void KDR_Event_Editor::DeleteInstance(const VELAPI_xInstanceId& id,
                                      VELAPI_EventInstance& record) {
  Labelled(300, [&] {
    const VELAPI_EventInstance* found = m_instances.Find(id);
    if (found == nullptr) Check(300, BK_LIST_NOTFOUND);
    record = *found;
    m_instances.Remove(id);
    if (!m_addedInstances.Remove(id)) m_deletedInstances.Add(id, KDR_EditorNone());
    m_changedInstances.Remove(id);
    m_attendances.Remove(id);
    auto belongs = [&](const VELAPI_xEvInstAttId& a) { return SameInstance(a.xInstanceId, id); };
    std::vector<VELAPI_xEvInstAttId> gone;
    for (const auto& e : m_addedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_addedAttendances.Remove(g);
    gone.clear();
    for (const auto& e : m_deletedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_deletedAttendances.Remove(g);
    gone.clear();
    for (const auto& e : m_changedAttendances)
      if (belongs(e.first)) gone.push_back(e.first);
    for (const auto& g : gone) m_changedAttendances.Remove(g);
    BuildStartIndex();
  });
}

void KDR_Event_Editor::WriteInstance(const VELAPI_xInstanceId& id,
                                     const VELAPI_EventInstance& record) {
  Labelled(310, [&] {
    VELAPI_EventInstance* current = m_instances.Find(id);
    if (current == nullptr) Check(310, BK_LIST_NOTFOUND);
    VELAPI_EventInstance kept = *current;
    *current = record;
    current->xInstanceId = id;
    if (const VELAPI_EventInstance* stored = m_changedInstances.Find(id)) {
      if (EventInstanceCompare(stored, current, sizeof *current) == 0) m_changedInstances.Remove(id);
    } else {
      m_changedInstances.Add(id, kept);
    }
    BuildStartIndex();
  });
}

void KDR_Event_Editor::AddAttendance(const VELAPI_xEvInstAttId& id,
                                     VELAPI_EventAttendance& record) {
  Labelled(320, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    if (list == nullptr) Check(320, BK_LIST_NOTFOUND);
    if (list->Has(id)) return;
    if (const VELAPI_EventAttendance* deleted = m_deletedAttendances.Find(id)) record = *deleted;
    record.xEvInstAttId = id;
    list->Add(id, record);
    if (!m_deletedAttendances.Remove(id)) {
      m_addedAttendances.Add(id, KDR_EditorNone());
      // The server makes a new attendance without a reminder: one that the
      // new attendance carries (the entry defaults') is written after it.
      if (record.reminder.flags != 0) {
        VELAPI_EventAttendance made = record;
        made.reminder.flags = 0;
        made.reminder.value = 0;
        m_changedAttendances.Put(id, made);
      }
    }
    CountAttendeeIn(id);
  });
}

void KDR_Event_Editor::DeleteAttendance(const VELAPI_xEvInstAttId& id,
                                        VELAPI_EventAttendance& record) {
  Labelled(330, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    if (list == nullptr) return;
    const VELAPI_EventAttendance* found = list->Find(id);
    if (found == nullptr) return;
    record = *found;
    list->Remove(id);
    if (!m_addedAttendances.Remove(id)) m_deletedAttendances.Add(id, record);
    m_changedAttendances.Remove(id);
    CountAttendeeOut(id);
  });
}

void KDR_Event_Editor::WriteAttendance(const VELAPI_xEvInstAttId& id,
                                       const VELAPI_EventAttendance& record) {
  Labelled(340, [&] {
    KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    VELAPI_EventAttendance* current = list != nullptr ? list->Find(id) : nullptr;
    if (current == nullptr) Check(340, BK_LIST_NOTFOUND);
    VELAPI_EventAttendance kept = *current;
    *current = record;
    current->xEvInstAttId = id;
    if (const VELAPI_EventAttendance* stored = m_changedAttendances.Find(id)) {
      if (EventAttendCompare(stored, current, sizeof *current) == 0) m_changedAttendances.Remove(id);
    } else {
      m_changedAttendances.Add(id, kept);
    }
  });
}

void KDR_Event_Editor::CountAttendeeIn(const VELAPI_xEvInstAttId& id) {
  if (uint16_t* count = m_attendeeTally.Find(id.xItemId)) ++*count;
  else m_attendeeTally.Add(id.xItemId, 1);
}

void KDR_Event_Editor::CountAttendeeOut(const VELAPI_xEvInstAttId& id) {
  uint16_t* count = m_attendeeTally.Find(id.xItemId);
  if (count == nullptr) return;
  if (--*count == 0) m_attendeeTally.Remove(id.xItemId);
}

void KDR_Event_Editor::AddTask(const VELAPI_xEvInstAttId& id, VELAPI_Task& record,
                               KDR_String* comment, KDR_Attachment* attachment) {
  Labelled(350, [&] {
    record.xTaskId.number = NextTaskNumber();
    record.owner = id.xItemId;
    record.items[0] = id.xItemId;
    const VELAPI_xInstanceId& instance = id.xInstanceId;
    if (!m_tasks.Has(instance)) m_tasks.Add(instance, KDR_EditorTaskList(xTaskIdCompare));
    m_tasks.Find(instance)->Add(record.xTaskId, KDR_EditorTask{record, comment, attachment});
    if (!m_addedTasks.Has(instance)) m_addedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
    m_addedTasks.Find(instance)->Add(record.xTaskId, record);
  });
}

void KDR_Event_Editor::DeleteTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  VELAPI_Task& record) {
  Labelled(360, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    KDR_EditorTask* entry = list != nullptr ? list->Find(task) : nullptr;
    if (entry == nullptr) return;
    KDR_EditorTask kept = *entry;
    list->Remove(task);
    KDR_EditorTaskRecords* added = m_addedTasks.Find(instance);
    if (added == nullptr || !added->Remove(task)) {
      if (!m_deletedTasks.Has(instance))
        m_deletedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
      m_deletedTasks.Find(instance)->Put(task, kept.task);
    }
    if (KDR_EditorTaskRecords* changed = m_changedTasks.Find(instance)) changed->Remove(task);
    if (KDR_EditorTaskRecords* unlinked = m_unlinkedTasks.Find(instance)) unlinked->Remove(task);
    delete kept.comment;
    delete kept.attachment;
    record = kept.task;
  });
}

void KDR_Event_Editor::UpdateTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  const VELAPI_Task& record, KDR_String* comment,
                                  KDR_Attachment* attachment) {
  Labelled(370, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    KDR_EditorTask* entry = list != nullptr ? list->Find(task) : nullptr;
    if (entry == nullptr) Check(370, BK_LIST_NOTFOUND);
    if (entry->comment != comment) delete entry->comment;
    if (entry->attachment != attachment) delete entry->attachment;
    *entry = KDR_EditorTask{record, comment, attachment};
    KDR_EditorTaskRecords* added = m_addedTasks.Find(instance);
    if (added != nullptr && added->Has(task)) {
      added->Put(task, record);
    } else {
      if (!m_changedTasks.Has(instance))
        m_changedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
      m_changedTasks.Find(instance)->Put(task, record);
    }
  });
}

void KDR_Event_Editor::UnlinkTask(const VELAPI_xInstanceId& instance, const VELAPI_xTaskId& task,
                                  VELAPI_Task& record) {
  Labelled(380, [&] {
    KDR_EditorTaskList* list = m_tasks.Find(instance);
    if (list == nullptr) return;
    KDR_EditorTask* entry = list->Find(task);
    if (entry == nullptr) Check(380, BK_LIST_NOTFOUND);
    KDR_EditorTask kept = *entry;
    list->Remove(task);
    if (!m_unlinkedTasks.Has(instance))
      m_unlinkedTasks.Add(instance, KDR_EditorTaskRecords(xTaskIdCompare));
    m_unlinkedTasks.Find(instance)->Put(task, kept.task);
    delete kept.comment;
    delete kept.attachment;
    record = kept.task;
  });
}

void KDR_Event_Editor::SetTitle(const KDR_String& title) {
  Labelled(270, [&] {
    VELAPI_EventInstance record;
    GetInstance(m_currentInstance, record);
    PutText(record.title, sizeof record.title, title.GetBuffer(), 64);
    WriteInstance(m_currentInstance, record);
  });
}

void KDR_Event_Editor::UpdateLocationForResource(int change, const VELAPI_xItemId& item,
                                                 const VELAPI_xInstanceId& instance) {
  Labelled(280, [&] {
    if (m_eventClass != 0 || (change != 1 && change != 2)) return;
    if (!IsResource(item)) return;
    KDR_String name;
    KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
    char shortName[32];
    PutText(shortName, sizeof shortName, name.GetBuffer(), 31);
    // The display name may end in the blank of an empty part of the name
    // format; the location is the name alone.
    for (size_t n = std::strlen(shortName); n > 0 && shortName[n - 1] == ' '; --n)
      shortName[n - 1] = '\0';
    VELAPI_EventInstance inst;
    GetInstance(instance, inst);
    if (change == 1 && inst.location[0] == '\0') {
      PutText(inst.location, sizeof inst.location, shortName, 32);
      WriteInstance(instance, inst);
    } else if (change == 2 && std::strcmp(inst.location, shortName) == 0) {
      std::memset(inst.location, 0, sizeof inst.location);
      WriteInstance(instance, inst);
    }
  });
}

bool KDR_Event_Editor::AttachFile() {
  if (m_attachment == nullptr || !m_attachment->SelectFile(0)) return false;
  m_attachment->SetSent(1);
  m_attachmentState = 1;
  m_attachmentChanged = 1;
  return true;
}

void KDR_Event_Editor::RemoveAttachment() {
  if (m_attachment != nullptr) m_attachment->SetSent(0);
  m_attachmentState = 2;
  m_attachmentChanged = 1;
}

void KDR_Event_Editor::FetchAttachment() {
  if (m_attachment == nullptr) return;
  if (m_attachment->IsLarge() && !m_attachment->ShowSize()) return;
  m_attachment->SaveAs();
}

void KDR_Event_Editor::LaunchAttachment() {
  if (m_attachment != nullptr) m_attachment->Open();
}

// --- Queries -------------------------------------------------------------------------------------

bool KDR_Event_Editor::HasAdditions() {
  return !m_addedInstances.empty() || !m_addedAttendances.empty() || AnyNonEmpty(m_addedTasks);
}

bool KDR_Event_Editor::HasUpdates() {
  return !m_changedInstances.empty() || !m_changedAttendances.empty() ||
         AnyNonEmpty(m_changedTasks) || AnyNonEmpty(m_unlinkedTasks) || m_commentChanged ||
         m_attachmentChanged != 0;
}

bool KDR_Event_Editor::HasDeletions() {
  return !m_deletedInstances.empty() || !m_deletedAttendances.empty() ||
         AnyNonEmpty(m_deletedTasks);
}

bool KDR_Event_Editor::HasNoticeableChanges() {
  switch (m_mode) {
    case 0:
      return HasAdditions();
    case 1: {
      if (!(HasAdditions() || HasUpdates() || HasDeletions())) return false;
      if (m_addedAttendances.size() == 1 &&
          xItemIdIsEqual(&m_addedAttendances.begin()->first.xItemId, &m_actingItem))
        return false;
      return true;
    }
    case 2:
    case 3:
      return false;
    default:
      return true;
  }
}

bool KDR_Event_Editor::IsEventRecordChanged() {
  return m_event.security_level != m_openedEvent.security_level ||
         m_event.priority != m_openedEvent.priority;
}

bool KDR_Event_Editor::IsOwnReplyChanged() {
  if (m_changedAttendances.empty()) return false;
  for (const auto& inst : m_instances) {
    VELAPI_xEvInstAttId id = {inst.first, m_actingItem};
    const VELAPI_EventAttendance* stored = m_changedAttendances.Find(id);
    if (stored == nullptr) continue;
    const VELAPI_EventAttendance* now = ActingAttendance(inst.first);
    if (now == nullptr) return false;
    for (int i : {EVATT_REPLY_CONFIRMED, EVATT_REPLY_ATTENDING, EVATT_REPLY_TIME_ACCEPTED})
      if (stored->reply[i] != now->reply[i]) return true;
    return false;
  }
  return false;
}

bool KDR_Event_Editor::HasInstanceStartingAt(uint32_t start) {
  BuildStartIndex();
  return m_startIndex.count(start) != 0;
}

bool KDR_Event_Editor::HasInstanceWithoutAttendees() {
  for (const auto& inst : m_instances) {
    const KDR_EditorAttendances* list = m_attendances.Find(inst.first);
    if (list == nullptr || list->empty()) return true;
  }
  return false;
}

bool KDR_Event_Editor::IsAttending(const VELAPI_xItemId& item,
                                   const VELAPI_xInstanceId& instance) {
  const KDR_EditorAttendances* list = m_attendances.Find(instance);
  return list != nullptr && list->Has(VELAPI_xEvInstAttId{instance, item});
}

bool KDR_Event_Editor::AttendsAnyInstance(const VELAPI_xItemId& item) {
  for (const auto& inst : m_instances)
    if (IsAttending(item, inst.first)) return true;
  return false;
}

bool KDR_Event_Editor::AttendsAllInstances(const VELAPI_xItemId& item) {
  if (m_instances.empty()) return false;
  for (const auto& inst : m_instances)
    if (!IsAttending(item, inst.first)) return false;
  return true;
}

bool KDR_Event_Editor::AttendsAnySelected(const VELAPI_xItemId& item) {
  for (const auto& sel : m_selection)
    if (IsAttending(item, sel.first)) return true;
  return false;
}

bool KDR_Event_Editor::AttendsAllSelected(const VELAPI_xItemId& item) {
  if (m_selection.empty()) return false;
  for (const auto& sel : m_selection)
    if (!IsAttending(item, sel.first)) return false;
  return true;
}

bool KDR_Event_Editor::IsAddedAttendance(const VELAPI_xItemId& item,
                                         const VELAPI_xInstanceId& instance) {
  return m_addedAttendances.Has(VELAPI_xEvInstAttId{instance, item});
}

bool KDR_Event_Editor::IsAddedTask(const VELAPI_xTaskId& task) {
  for (const auto& list : m_addedTasks)
    if (list.second.Has(task)) return true;
  return false;
}

bool KDR_Event_Editor::FindOverlappingInstance(uint32_t& start) {
  if (m_mode != 0 && m_mode != 1) return false;
  for (const auto& a : m_startIndex) {
    const VELAPI_EventInstance* ra = m_instances.Find(a.second);
    if (ra == nullptr) continue;
    for (const auto& b : m_instances) {
      if (SameInstance(b.first, a.second)) continue;
      if (b.second.start <= ra->start && ra->start <= b.second.start + b.second.duration) {
        start = ra->start;
        return true;
      }
    }
  }
  return false;
}

namespace {
uint32_t PastLimit(uint16_t eventClass) {
  uint32_t now = KDR_DateAndTime::GetNow();
  if (eventClass != 0) now -= now % 1440;
  return now;
}
}  // namespace

bool KDR_Event_Editor::HasPastInstance() {
  uint32_t now = PastLimit(m_eventClass);
  for (const auto& inst : m_instances)
    if (inst.second.start < now) return true;
  return false;
}

bool KDR_Event_Editor::ClearPastReminders() {
  uint32_t now = PastLimit(m_eventClass);
  bool cleared = false;
  for (const auto& inst : m_instances) {
    if (inst.second.start >= now) continue;
    const VELAPI_EventAttendance* own = ActingAttendance(inst.first);
    if (own == nullptr || own->reminder.flags == 0) continue;
    VELAPI_EventAttendance record = *own;
    record.reminder.flags = 0;
    record.reminder.value = 0;
    WriteAttendance(record.xEvInstAttId, record);
    cleared = true;
  }
  return cleared;
}

bool KDR_Event_Editor::SelectionHasNewInstance() {
  for (const auto& sel : m_selection)
    if (sel.first.instance >= kTemporary) return true;
  return false;
}

void KDR_Event_Editor::GetInstance(const VELAPI_xInstanceId& id, VELAPI_EventInstance& record) {
  Labelled(200, [&] {
    const VELAPI_EventInstance* found = m_instances.Find(id);
    if (found == nullptr) Check(200, BK_LIST_NOTFOUND);
    record = *found;
  });
}

void KDR_Event_Editor::GetAttendance(const VELAPI_xEvInstAttId& id,
                                     VELAPI_EventAttendance& record) {
  Labelled(210, [&] {
    const KDR_EditorAttendances* list = m_attendances.Find(id.xInstanceId);
    const VELAPI_EventAttendance* found = list != nullptr ? list->Find(id) : nullptr;
    if (found == nullptr) Check(210, BK_LIST_NOTFOUND);
    record = *found;
  });
}

KDR_EditorAttendances* KDR_Event_Editor::GetAttendanceList(const VELAPI_xInstanceId& id) {
  return m_attendances.Find(id);
}

KDR_EditorTaskList* KDR_Event_Editor::GetTaskList(const VELAPI_xInstanceId& id) {
  return m_tasks.Find(id);
}

void KDR_Event_Editor::GetAttendeeIds(const VELAPI_xInstanceId& id, BK_LIST items) {
  if (items == nullptr) return;
  Labelled(240, [&] {
    BK_ListDeleteAll(items);
    if (const KDR_EditorAttendances* list = m_attendances.Find(id))
      for (const auto& a : *list) AddItem(items, a.first.xItemId);
  });
}

void KDR_Event_Editor::GetAllAttendeeIds(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(250, [&] {
    BK_ListDeleteAll(items);
    for (const auto& inst : m_instances)
      if (const KDR_EditorAttendances* list = m_attendances.Find(inst.first))
        for (const auto& a : *list)
          if (!ListHasItem(items, a.first.xItemId)) AddItem(items, a.first.xItemId);
  });
}

void KDR_Event_Editor::GetNoticeRecipients(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(251, [&] {
    GetAllAttendeeIds(items);
    VELAPI_xItemId me = m_database->GetItemId();
    BK_ListDeleteFrom(items, &me, nullptr);
  });
}

void KDR_Event_Editor::GetSelectedAttendeeIds(BK_LIST items) {
  if (items == nullptr) return;
  Labelled(260, [&] {
    BK_ListDeleteAll(items);
    for (const auto& sel : m_selection)
      if (const KDR_EditorAttendances* list = m_attendances.Find(sel.first))
        for (const auto& a : *list)
          if (!ListHasItem(items, a.first.xItemId)) AddItem(items, a.first.xItemId);
  });
}

uint32_t KDR_Event_Editor::GetSelectedCount() { return static_cast<uint32_t>(m_selection.size()); }
uint32_t KDR_Event_Editor::GetInstanceCount() { return static_cast<uint32_t>(m_instances.size()); }
uint32_t KDR_Event_Editor::GetAddedInstanceCount() {
  return static_cast<uint32_t>(m_addedInstances.size());
}
uint32_t KDR_Event_Editor::GetDeletedInstanceCount() {
  return static_cast<uint32_t>(m_deletedInstances.size());
}
uint32_t KDR_Event_Editor::GetChangedInstanceCount() {
  return static_cast<uint32_t>(m_changedInstances.size());
}
uint32_t KDR_Event_Editor::GetAddedAttendanceCount() {
  return static_cast<uint32_t>(m_addedAttendances.size());
}
uint32_t KDR_Event_Editor::GetDeletedAttendanceCount() {
  return static_cast<uint32_t>(m_deletedAttendances.size());
}
uint32_t KDR_Event_Editor::GetChangedAttendanceCount() {
  return static_cast<uint32_t>(m_changedAttendances.size());
}

void KDR_Event_Editor::CountRemoteItems(BK_LIST items, uint32_t& count) {
  count = 0;
  if (items == nullptr) return;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (uint32_t code = BK_ListGetFirst(items, &id, &record); code == 0;
       code = BK_ListGetNext(items, &id, &record))
    if (m_database->IsRemoteItem(id)) ++count;
}

void KDR_Event_Editor::GetAttendeeNames(KDR_String& text, uint32_t maximum) {
  text = KDR_String("");
  if (m_selection.empty()) return;
  Labelled(680, [&] {
    std::vector<VELAPI_xItemId> ids;
    for (const auto& sel : m_selection)
      if (const KDR_EditorAttendances* list = m_attendances.Find(sel.first))
        for (const auto& a : *list) ids.push_back(a.first.xItemId);
    // Sorted by the ids' bytes, each item once.
    std::sort(ids.begin(), ids.end(), [](const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
      return std::memcmp(&a, &b, sizeof a) < 0;
    });
    ids.erase(std::unique(ids.begin(), ids.end(),
                          [](const VELAPI_xItemId& a, const VELAPI_xItemId& b) {
                            return xItemIdIsEqual(&a, &b);
                          }),
              ids.end());
    std::vector<bool> resource(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) resource[i] = IsResource(ids[i]);
    std::string out;
    for (size_t i = 0; i < ids.size() && out.size() <= maximum; ++i) {
      if (resource[i]) continue;
      KDR_String name;
      KDR_GenPrefsDlog::GetOrgName(ids[i], m_database, name);
      std::string n = name.GetBuffer();
      std::replace(n.begin(), n.end(), ',', ' ');
      out += n;
      if (i + 1 < ids.size() && !resource[i + 1] && !out.empty()) out += ", ";
    }
    text = KDR_String(out.c_str());
  });
}

std::vector<VELAPI_xInstanceId> KDR_Event_Editor::Scope(int scope) {
  std::vector<VELAPI_xInstanceId> out;
  if (scope == 1) {
    for (const auto& inst : m_instances) out.push_back(inst.first);
  } else {
    for (const auto& sel : m_selection)
      if (m_instances.Has(sel.first)) out.push_back(sel.first);
  }
  return out;
}

const VELAPI_EventAttendance* KDR_Event_Editor::ActingAttendance(
    const VELAPI_xInstanceId& instance) {
  const KDR_EditorAttendances* list = m_attendances.Find(instance);
  return list != nullptr ? list->Find(VELAPI_xEvInstAttId{instance, m_actingItem}) : nullptr;
}

bool KDR_Event_Editor::GetCommonTitle(KDR_String& title, int scope) {
  bool same = true;
  Labelled(690, [&] {
    bool first = true;
    std::string value;
    for (const VELAPI_xInstanceId& id : Scope(scope)) {
      const VELAPI_EventInstance* r = m_instances.Find(id);
      std::string t = r->title[0] != '\0' ? r->title : m_event.title;
      if (first) value = t, first = false;
      else if (t != value) same = false;
    }
    title = KDR_String(same ? value.c_str() : "");
  });
  return same;
}

bool KDR_Event_Editor::GetCommonLocation(KDR_String& location, int scope) {
  bool same = true;
  Labelled(700, [&] {
    bool first = true;
    std::string value;
    for (const VELAPI_xInstanceId& id : Scope(scope)) {
      std::string t = m_instances.Find(id)->location;
      if (first) value = t, first = false;
      else if (t != value) same = false;
    }
    location = KDR_String(same ? value.c_str() : "");
  });
  return same;
}

namespace {
// The common value of `part` over the scope's instances; when they differ,
// that of the earliest instance of the scope.
template <class Part>
bool CommonTime(const std::vector<VELAPI_xInstanceId>& scope, const KDR_EditorInstances& instances,
                const KDR_EditorStartIndex& index, Part part, uint32_t& out) {
  out = 0;
  bool first = true, same = true;
  for (const VELAPI_xInstanceId& id : scope) {
    uint32_t v = part(*instances.Find(id));
    if (first) out = v, first = false;
    else if (v != out) same = false;
  }
  if (same) return true;
  for (const auto& e : index)
    for (const VELAPI_xInstanceId& id : scope)
      if (xInstanceIdCompare(&e.second, &id, 0) == 0) {
        out = part(*instances.Find(id));
        return false;
      }
  return false;
}
uint32_t LocalStart(const VELAPI_EventInstance& r) { return KDR_DateAndTime::UtcToLocal(r.start); }
}  // namespace

bool KDR_Event_Editor::GetCommonDate(uint32_t& date, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) {
                      uint32_t l = LocalStart(r);
                      return l - l % 1440;
                    },
                    date);
}

bool KDR_Event_Editor::GetCommonStartTime(uint32_t& time, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return LocalStart(r) % 1440; }, time);
}

bool KDR_Event_Editor::GetCommonDuration(uint32_t& duration, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return r.duration; }, duration);
}

bool KDR_Event_Editor::GetCommonEndTime(uint32_t& time, int scope) {
  return CommonTime(Scope(scope), m_instances, m_startIndex,
                    [](const VELAPI_EventInstance& r) { return LocalStart(r) % 1440 + r.duration; },
                    time);
}

bool KDR_Event_Editor::GetCommonInstanceFlag(int& flag, int scope) {
  flag = 0;
  bool first = true;
  for (const VELAPI_xInstanceId& id : Scope(scope)) {
    int v = m_instances.Find(id)->status_flags & EVINST_TENTATIVE;
    if (first) flag = v, first = false;
    else if (v != flag) {
      flag = -1;
      return false;
    }
  }
  return true;
}

namespace {
// The acting user's attendances over a scope, compared by `value`.
template <class T, class Value>
bool CommonOwn(const std::vector<const VELAPI_EventAttendance*>& own, Value value, T differ,
               T none, T& out) {
  out = none;
  bool first = true;
  for (const VELAPI_EventAttendance* a : own) {
    T v = value(*a);
    if (first) out = v, first = false;
    else if (v != out) {
      out = differ;
      return false;
    }
  }
  return true;
}
}  // namespace

#define KDR_OWN_ATTENDANCES(scope)                                      \
  std::vector<const VELAPI_EventAttendance*> own;                       \
  for (const VELAPI_xInstanceId& id : Scope(scope))                     \
    if (const VELAPI_EventAttendance* a = ActingAttendance(id)) own.push_back(a)

bool KDR_Event_Editor::GetCommonReminderOn(int& on, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<int>(own, [](const VELAPI_EventAttendance& a) { return a.reminder.flags != 0 ? 1 : 0; },
                        -1, -1, on);
}

bool KDR_Event_Editor::GetCommonReminderCount(uint32_t& count, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<uint32_t>(own,
                             [this](const VELAPI_EventAttendance& a) {
                               uint32_t c;
                               int u;
                               SplitReminderLead(a.reminder.value, c, u);
                               return c;
                             },
                             0, 0, count);
}

bool KDR_Event_Editor::GetCommonReminderUnit(int& unit, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  return CommonOwn<int>(own,
                        [this](const VELAPI_EventAttendance& a) {
                          uint32_t c;
                          int u;
                          SplitReminderLead(a.reminder.value, c, u);
                          return u;
                        },
                        -1, -1, unit);
}

bool KDR_Event_Editor::GetCommonReminderKind(int& kind, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  int flags = 0;
  bool same = CommonOwn<int>(own, [](const VELAPI_EventAttendance& a) { return int(a.reminder.flags); },
                             -1, -1, flags);
  switch (flags) {
    case 0: kind = 0; break;
    case 1:
    case 3: kind = 3; break;
    case 8: kind = 8; break;
    default: kind = -1; break;
  }
  return same;
}

bool KDR_Event_Editor::GetCommonReply(int& attending, int& declined, int& undecided, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  attending = declined = undecided = 0;
  if (own.empty()) return true;
  const VELAPI_EventAttendance& f = *own.front();
  uint8_t c = f.reply[EVATT_REPLY_CONFIRMED], at = f.reply[EVATT_REPLY_ATTENDING];
  for (const VELAPI_EventAttendance* a : own)
    if (a->reply[EVATT_REPLY_CONFIRMED] != c || a->reply[EVATT_REPLY_ATTENDING] != at) {
      attending = declined = undecided = -1;
      return false;
    }
  attending = (at == 1 && c == 1) ? 1 : 0;
  declined = (c == 1 && at == 0) ? 1 : 0;
  undecided = (c == 0 && at == 0) ? 1 : 0;
  return true;
}

bool KDR_Event_Editor::GetCommonStatusFlag(int& flag, int scope) {
  KDR_OWN_ATTENDANCES(scope);
  int value = 0;
  bool same = CommonOwn<int>(own,
                             [](const VELAPI_EventAttendance& a) {
                               return int(a.reply[EVATT_REPLY_TIME_ACCEPTED]);
                             },
                             -1, 0, value);
  if (!same) {
    flag = 0;
    return false;
  }
  flag = (own.empty() || value == 0) ? 1 : 0;
  return true;
}

#undef KDR_OWN_ATTENDANCES

void KDR_Event_Editor::SplitReminderLead(uint32_t minutes, uint32_t& count, int& unit) {
  if (minutes == 0) {
    count = 0;
    unit = 5;
    return;
  }
  static const uint32_t kSizes[] = {483840, 40320, 10080, 1440, 60};
  for (int i = 0; i < 5; ++i)
    if (minutes % kSizes[i] == 0) {
      count = minutes / kSizes[i];
      unit = 5 - i;
      return;
    }
  count = minutes;
  unit = 0;
}

// --- Saving --------------------------------------------------------------------------------------

uint32_t KDR_Event_Editor::SaveFlags() const {
  return m_database->IsServerA0253OrLater() ? 0x80000000u : 0u;
}

void KDR_Event_Editor::Save() {
  KDR_BusyScope busy;
  Labelled(385, [&] {
    m_unsaved = false;
    CreateEvent();
    busy.Poll();
    WriteEventRecord();
    busy.Poll();
    SaveInstances();
    busy.Poll();
    SaveAttendances();
    busy.Poll();
    SaveTasks();
    busy.Poll();
    SaveComment();
    SaveAttachment();
    SaveFinish();
  });
}

void KDR_Event_Editor::CreateEvent() {
  Labelled(390, [&] {
    if (m_eventCreated) return;
    if (m_mode != 0) {
      m_eventCreated = true;
      return;
    }
    uint32_t flags = SaveFlags();
    BK_LIST attendees = nullptr;
    BK_LIST times = nullptr;
    KDR_AutoList attendeesHolder(attendees);
    KDR_AutoList timesHolder(times);
    GetTypicalAttendees(attendees);
    uint32_t remote = 0, count = 0;
    CountRemoteItems(attendees, remote);
    BK_ListGetElemNum(attendees, &count);
    SetRemoteAttendeeCount(remote);
    SetAttendeeCount(count);
    DropAttendeesFromAdded(attendees);
    TakeAddedInstanceTimes(times);
    UnifyTitles(m_event);
    UnifyLocations();
    UnifyInstanceFlag();
    VELAPI_xEvendId made = m_database->EventCreate(flags, m_event, attendees, times, nullptr);
    // From here on the entry exists on the server: a repeated save must
    // not create it again.
    m_eventCreated = true;
    m_event.xEventId = made;
    AdoptCreatedInstances(made);
    m_currentInstance = VELAPI_xInstanceId{made, 1};
  });
}

void KDR_Event_Editor::GetTypicalAttendees(BK_LIST& items) {
  if (items == nullptr) Check(0, ItemListCreate(&items));
  uint32_t n = static_cast<uint32_t>(m_instances.size());
  const VELAPI_xItemId* best = nullptr;
  uint16_t bestCount = 0;
  bool added = false;
  for (const auto& e : m_attendeeTally) {
    if (e.second > n * 0.5) {
      AddItem(items, e.first);
      added = true;
    }
    if (best == nullptr || e.second > bestCount) best = &e.first, bestCount = e.second;
  }
  if (!added && best != nullptr) AddItem(items, *best);
}

void KDR_Event_Editor::DropAttendeesFromAdded(BK_LIST items) {
  VELAPI_xItemId item;
  VELAPI_Item record;
  for (const auto& inst : m_instances)
    for (uint32_t code = BK_ListGetFirst(items, &item, &record); code == 0;
         code = BK_ListGetNext(items, &item, &record)) {
      VELAPI_xEvInstAttId id = {inst.first, item};
      if (m_addedAttendances.Remove(id)) continue;
      VELAPI_EventAttendance deleted;
      std::memset(&deleted, 0, sizeof deleted);
      deleted.xEvInstAttId = id;
      m_deletedAttendances.Put(id, deleted);
    }
}

void KDR_Event_Editor::TakeAddedInstanceTimes(BK_LIST& times) {
  if (times == nullptr) Check(0, TimeAndMiscListCreate(&times));
  for (const auto& inst : m_instances) {
    VELAPI_TimeAndMisc t = {inst.second.start, inst.second.duration, 0, 0};
    BK_ListAddLast(times, &t, nullptr);
    if (!m_addedInstances.Remove(inst.first)) Check(0, BK_LIST_NOTFOUND);
  }
}

void KDR_Event_Editor::UnifyTitles(VELAPI_Event& event) {
  Labelled(285, [&] {
    // The event title is what the common title falls back on: with an
    // empty one, the instances' own titles decide.
    std::memset(event.title, 0, sizeof event.title);
    KDR_String common;
    bool same = GetCommonTitle(common, 1);
    std::string title = common.GetBuffer();
    if (!same && !m_startIndex.empty()) {
      const VELAPI_EventInstance* earliest = m_instances.Find(m_startIndex.begin()->second);
      if (earliest != nullptr) title = earliest->title;
    }
    PutText(event.title, sizeof event.title, title.c_str(), sizeof event.title - 1);
    if (same) return;
    for (const auto& e : m_startIndex) {
      const VELAPI_EventInstance* r = m_instances.Find(e.second);
      if (r == nullptr || title == r->title) continue;
      VELAPI_EventInstance stored = *r;
      PutText(stored.title, sizeof stored.title, title.c_str(), sizeof stored.title - 1);
      m_changedInstances.Put(e.second, stored);
    }
  });
}

void KDR_Event_Editor::UnifyLocations() {
  Labelled(286, [&] {
    KDR_String common;
    if (GetCommonLocation(common, 1) && common.GetLength() == 0) return;
    for (const auto& inst : m_instances) {
      if (inst.second.location[0] == '\0') continue;
      VELAPI_EventInstance stored = inst.second;
      if (const VELAPI_EventInstance* kept = m_changedInstances.Find(inst.first)) stored = *kept;
      std::memset(stored.location, 0, sizeof stored.location);
      m_changedInstances.Put(inst.first, stored);
    }
  });
}

void KDR_Event_Editor::UnifyInstanceFlag() {
  Labelled(286, [&] {
    int flag = 0;
    if (GetCommonInstanceFlag(flag, 1) && flag == 0) return;
    for (const auto& inst : m_instances) {
      if ((inst.second.status_flags & EVINST_TENTATIVE) == 0) continue;
      VELAPI_EventInstance stored = inst.second;
      if (const VELAPI_EventInstance* kept = m_changedInstances.Find(inst.first)) stored = *kept;
      stored.status_flags &= static_cast<uint8_t>(~EVINST_TENTATIVE);
      m_changedInstances.Put(inst.first, stored);
    }
  });
}

void KDR_Event_Editor::AdoptCreatedInstances(const VELAPI_xEvendId& id) {
  BK_LIST created = nullptr;
  KDR_AutoList holder(created);
  m_database->EventGetByIdRaw(id, nullptr, &created, nullptr);
  BuildStartIndex();
  // Each working instance is renamed once: two instances at one minute
  // take the created ones in turn.
  std::vector<VELAPI_xInstanceId> renamed;
  auto done = [&](const VELAPI_xInstanceId& i) {
    for (const auto& r : renamed)
      if (SameInstance(r, i)) return true;
    return false;
  };
  VELAPI_xInstanceId key;
  VELAPI_EventInstance record;
  std::vector<std::pair<VELAPI_xInstanceId, VELAPI_xInstanceId>> pairs;
  for (uint32_t code = BK_ListGetFirst(created, &key, &record); code == 0;
       code = BK_ListGetNext(created, &key, &record)) {
    auto range = m_startIndex.equal_range(record.start);
    for (auto it = range.first; it != range.second; ++it) {
      if (done(it->second)) continue;
      renamed.push_back(it->second);
      pairs.emplace_back(it->second, record.xInstanceId);
      break;
    }
  }
  for (const auto& p : pairs) RenameInstance(p.first, p.second);
  BuildStartIndex();
}

void KDR_Event_Editor::RenameInstance(const VELAPI_xInstanceId& from,
                                      const VELAPI_xInstanceId& to) {
  if (SameInstance(from, to)) return;
  RenameInstanceRecord(from, to);
  RenameInstanceAttendances(from, to);
  RenameInstanceTasks(from, to);
  m_selection.Rekey(from, to);
  if (SameInstance(m_currentInstance, from)) m_currentInstance = to;
}

void KDR_Event_Editor::RenameInstanceRecord(const VELAPI_xInstanceId& from,
                                            const VELAPI_xInstanceId& to) {
  if (!m_instances.Rekey(from, to)) Check(0, BK_LIST_NOTFOUND);
  m_instances.Find(to)->xInstanceId = to;
  m_addedInstances.Rekey(from, to);
  m_deletedInstances.Rekey(from, to);
  if (m_changedInstances.Rekey(from, to)) m_changedInstances.Find(to)->xInstanceId = to;
  BuildStartIndex();
}

void KDR_Event_Editor::RenameInstanceAttendances(const VELAPI_xInstanceId& from,
                                                 const VELAPI_xInstanceId& to) {
  if (m_attendances.Rekey(from, to)) {
    KDR_EditorAttendances& list = *m_attendances.Find(to);
    KDR_EditorAttendances renamed(xEvInstAttIdCompare);
    for (auto& a : list) {
      VELAPI_EventAttendance r = a.second;
      r.xEvInstAttId.xInstanceId = to;
      renamed.Add(r.xEvInstAttId, r);
    }
    list = renamed;
  }
  auto rekey = [&](auto& changes, bool records) {
    std::vector<VELAPI_xEvInstAttId> keys;
    for (const auto& e : changes)
      if (SameInstance(e.first.xInstanceId, from)) keys.push_back(e.first);
    for (const VELAPI_xEvInstAttId& k : keys) {
      VELAPI_xEvInstAttId n = {to, k.xItemId};
      changes.Rekey(k, n);
      (void)records;
    }
  };
  rekey(m_addedAttendances, false);
  rekey(m_deletedAttendances, true);
  rekey(m_changedAttendances, true);
  for (auto& e : m_deletedAttendances)
    if (SameInstance(e.first.xInstanceId, to)) e.second.xEvInstAttId.xInstanceId = to;
  for (auto& e : m_changedAttendances)
    if (SameInstance(e.first.xInstanceId, to)) e.second.xEvInstAttId.xInstanceId = to;
}

void KDR_Event_Editor::RenameInstanceTasks(const VELAPI_xInstanceId& from,
                                           const VELAPI_xInstanceId& to) {
  Labelled(605, [&] {
    m_tasks.Rekey(from, to);
    m_addedTasks.Rekey(from, to);
  });
}

void KDR_Event_Editor::SetAttendeeCount(uint32_t count) {
  for (auto& inst : m_instances) inst.second.attendees = count;
}

void KDR_Event_Editor::SetRemoteAttendeeCount(uint32_t count) {
  for (auto& inst : m_instances) inst.second.word1 = count;
}

void KDR_Event_Editor::WriteEventRecord() {
  Labelled(400, [&] {
    if (m_mode == 1) {
      // The record as last written is what the next save compares with,
      // so a change made after a save is written by the next one.
      if (!IsEventRecordChanged()) return;
      m_database->EventWrite(m_event);
      if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
      m_event.last_writer = m_database->GetItemId();
      m_openedEvent = m_event;
      m_eventWritten = true;
    } else if (m_mode == 0) {
      if (m_eventWritten) return;
      if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 0);
      m_eventWritten = true;
    }
  });
}

void KDR_Event_Editor::SaveInstances() {
  Labelled(410, [&] {
    BeforeInstances();
    SaveAddedInstances();
    SaveDeletedInstances();
    SaveChangedInstances();
  });
}

void KDR_Event_Editor::SaveAttendances() {
  Labelled(420, [&] {
    BeforeAttendances();
    SaveAddedAttendances();
    SaveDeletedAttendances();
    SaveChangedAttendances();
  });
}

void KDR_Event_Editor::SaveTasks() {
  Labelled(430, [&] {
    SaveAddedTasks();
    SaveDeletedTasks();
    SaveChangedTasks();
    SaveUnlinkedTasks();
  });
}

VELAPI_xInstanceId KDR_Event_Editor::AddInstanceByCopy(VELAPI_EventInstance& record) {
  const VELAPI_xInstanceId old = record.xInstanceId;
  VELAPI_xInstanceId copy = m_database->EvInstCreateCopy(m_currentInstance, KDR_DateAndTime::GetNow(), 1);
  record.xInstanceId = copy;
  VELAPI_xEvInstAttId own = {old, m_actingItem};
  if (!m_addedAttendances.Remove(own)) {
    VELAPI_EventAttendance gone;
    std::memset(&gone, 0, sizeof gone);
    gone.xEvInstAttId = own;
    m_deletedAttendances.Put(own, gone);
  }
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  m_database->EvInstGetByIdAnyNodeRaw(copy, nullptr, nullptr, &attendances);
  bool hasMe = false;
  std::vector<VELAPI_xEvInstAttId> others;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance a;
  for (uint32_t code = BK_ListGetFirst(attendances, &key, &a); code == 0;
       code = BK_ListGetNext(attendances, &key, &a)) {
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &m_actingItem)) hasMe = true;
    else others.push_back(a.xEvInstAttId);
  }
  if (!hasMe) {
    m_database->EvInstAttAdd(SaveFlags(), copy, m_actingItem);
    if (m_cache != nullptr) m_cache->RefreshAttendance(VELAPI_xEvInstAttId{copy, m_actingItem}, 0);
  }
  for (const VELAPI_xEvInstAttId& o : others) {
    if (m_cache != nullptr) m_cache->RefreshAttendance(o, 2);
    m_database->EventDeleteAttendance(o.xInstanceId.xEventId, o.xInstanceId.instance, o.xItemId);
  }
  record.attendees = 1;
  m_database->EvInstWrite(record);
  m_database->EvInstSimpleTimeChg(copy, record.start, record.duration);
  return copy;
}

void KDR_Event_Editor::SaveAddedInstances() {
  Labelled(460, [&] {
    if (m_addedInstances.empty()) return;
    std::vector<std::pair<VELAPI_xInstanceId, VELAPI_xInstanceId>> pairs;
    KDR_BusyScope busy;
    std::vector<VELAPI_xInstanceId> ids;
    for (const auto& e : m_addedInstances) ids.push_back(e.first);
    for (const VELAPI_xInstanceId& old : ids) {
      try {
        Labelled(450, [&] {
          VELAPI_EventInstance record;
          GetInstance(old, record);
          VELAPI_xInstanceId made;
          if (m_database->IsServerA0260OrLater()) {
            BK_LIST attendees = nullptr;
            KDR_AutoList holder(attendees);
            Check(450, ItemListCreate(&attendees));
            GetAttendeeIds(old, attendees);
            VELAPI_xItemId item;
            VELAPI_Item itemRecord;
            for (uint32_t code = BK_ListGetFirst(attendees, &item, &itemRecord); code == 0;
                 code = BK_ListGetNext(attendees, &item, &itemRecord))
              m_addedAttendances.Remove(VELAPI_xEvInstAttId{old, item});
            made = m_database->EvInstAdd(m_event.xEventId, record, attendees);
            uint32_t remote = 0, count = 0;
            CountRemoteItems(attendees, remote);
            BK_ListGetElemNum(attendees, &count);
            record.word1 = remote;
            record.attendees = count;
            *m_instances.Find(old) = record;
          } else {
            made = AddInstanceByCopy(record);
            record.xInstanceId = old;
            *m_instances.Find(old) = record;
          }
          if (m_cache != nullptr) m_cache->RefreshInstance(made, 0);
          pairs.emplace_back(old, made);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kNoAttendance)) throw;
      }
      busy.Poll();
    }
    for (const auto& p : pairs) RenameInstance(p.first, p.second);
    m_addedInstances.clear();
  });
}

void KDR_Event_Editor::SaveDeletedInstances() {
  Labelled(480, [&] {
    for (const auto& e : m_deletedInstances) {
      try {
        Labelled(470, [&] {
          if (m_cache != nullptr) m_cache->RefreshInstance(e.first, 2);
          m_database->EventDeleteInstance(m_event.xEventId, e.first.instance);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kNoAttendance)) throw;
      }
    }
    m_deletedInstances.clear();
  });
}

void KDR_Event_Editor::SaveChangedInstances() {
  Labelled(500, [&] {
    for (const auto& e : m_changedInstances) {
      Labelled(490, [&] {
        const VELAPI_EventInstance* working = m_instances.Find(e.first);
        if (working == nullptr) return;
        if (EventInstanceCompare(working, &e.second, sizeof *working) == 0) return;
        const bool moved =
            working->start != e.second.start || working->duration != e.second.duration;
        VELAPI_EventInstance timesOnly = e.second;
        timesOnly.start = working->start;
        timesOnly.duration = working->duration;
        if (moved && EventInstanceCompare(working, &timesOnly, sizeof *working) == 0) {
          // Only the times changed: the time change is the whole write, and
          // the cache takes the working copy as the server now holds it.
          m_database->EvInstSimpleTimeChg(e.first, working->start, working->duration);
          PutMovedInstance(*working);
          AskAttendeesAgain(e.first);
          return;
        }
        m_database->EvInstWrite(*working);
        if (m_cache != nullptr) m_cache->RefreshInstance(e.first, 1);
        if (moved) {
          m_database->EvInstSimpleTimeChg(e.first, working->start, working->duration);
          AskAttendeesAgain(e.first);
        }
      });
    }
    m_changedInstances.clear();
  });
}

void KDR_Event_Editor::AskAttendeesAgain(const VELAPI_xInstanceId& id) {
  std::vector<VELAPI_xItemId> asked;
  KDR_AskAttendeesAgain(*m_database, id, &asked);
  KDR_EditorAttendances* list = m_attendances.Find(id);
  if (list == nullptr) return;
  for (auto& a : *list)
    for (const VELAPI_xItemId& item : asked)
      if (xItemIdIsEqual(&a.first.xItemId, &item)) KDR_AskAgain(a.second);
}

void KDR_Event_Editor::SaveAddedAttendances() {
  Labelled(520, [&] {
    uint32_t flags = SaveFlags();
    for (const auto& e : m_addedAttendances) {
      try {
        Labelled(510, [&] {
          m_database->EvInstAttAdd(flags, e.first.xInstanceId, e.first.xItemId);
          if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 0);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kAttendanceThere)) throw;
      }
    }
    m_addedAttendances.clear();
  });
}

void KDR_Event_Editor::SaveDeletedAttendances() {
  Labelled(540, [&] {
    for (const auto& e : m_deletedAttendances) {
      try {
        Labelled(530, [&] {
          if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 2);
          m_database->EventDeleteAttendance(m_event.xEventId, e.first.xInstanceId.instance,
                                            e.first.xItemId);
          if (m_cache != nullptr) m_cache->RefreshInstance(e.first.xInstanceId, 1);
        });
      } catch (int kind) {
        if (!(kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code == kNoAttendance)) throw;
      }
    }
    m_deletedAttendances.clear();
  });
}

void KDR_Event_Editor::SaveChangedAttendances() {
  Labelled(560, [&] {
    for (const auto& e : m_changedAttendances) {
      Labelled(550, [&] {
        KDR_EditorAttendances* list = m_attendances.Find(e.first.xInstanceId);
        VELAPI_EventAttendance* working = list != nullptr ? list->Find(e.first) : nullptr;
        if (working == nullptr) return;
        if (const VELAPI_EventInstance* inst = m_instances.Find(e.first.xInstanceId)) {
          working->start = inst->start;
          working->duration = inst->duration;
        }
        m_database->EvInstAttWrite(*working);
        if (m_cache != nullptr) m_cache->RefreshAttendance(e.first, 1);
      });
    }
    m_changedAttendances.clear();
  });
}

void KDR_Event_Editor::SaveAddedTasks() {
  Labelled(570, [&] {
    for (auto& list : m_addedTasks) {
      const VELAPI_xInstanceId instance = list.first;
      for (const auto& e : list.second) {
        VELAPI_Task record = e.second;
        const VELAPI_xTaskId temporary = e.first;
        VELAPI_xTaskId made = m_database->TaskCreate(record);
        m_database->TaskLinkToEvent(made, VELAPI_xEvInstAttId{instance, m_actingItem});
        // The task takes its server id in every list that names it.
        KDR_EditorTaskList* linked = m_tasks.Find(instance);
        KDR_EditorTask* entry = linked != nullptr ? linked->Find(temporary) : nullptr;
        if (entry != nullptr) {
          if (entry->comment != nullptr && entry->comment->GetLength() != 0)
            m_database->TaskCommentReplace(made, *entry->comment);
          if (entry->attachment != nullptr) {
            entry->attachment->SetTask(made, true);
            if (entry->attachment->IsSent()) entry->attachment->Save();
          }
          entry->task.xTaskId = made;
          linked->Rekey(temporary, made);
        }
        for (KDR_EditorTaskChanges* changes : {&m_changedTasks, &m_unlinkedTasks, &m_deletedTasks})
          if (KDR_EditorTaskRecords* other = changes->Find(instance))
            if (other->Rekey(temporary, made)) other->Find(made)->xTaskId = made;
        if (m_cache != nullptr) m_cache->RefreshTask(made, 0);
      }
      list.second.clear();
    }
  });
}

void KDR_Event_Editor::SaveDeletedTasks() {
  Labelled(580, [&] {
    for (auto& list : m_deletedTasks) {
      for (const auto& e : list.second) {
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 2);
        m_database->TaskDeleteById(e.first);
      }
      list.second.clear();
    }
  });
}

void KDR_Event_Editor::SaveChangedTasks() {
  Labelled(590, [&] {
    for (auto& list : m_changedTasks) {
      for (const auto& e : list.second) {
        m_database->TaskUpdate(e.second);
        KDR_EditorTaskList* linked = m_tasks.Find(list.first);
        KDR_EditorTask* entry = linked != nullptr ? linked->Find(e.first) : nullptr;
        if (entry != nullptr) {
          if (entry->comment == nullptr || entry->comment->GetLength() == 0)
            m_database->TaskCommentRemove(e.first);
          else
            m_database->TaskCommentReplace(e.first, *entry->comment);
          if (entry->attachment != nullptr && entry->attachment->IsSent()) {
            entry->attachment->Save();
          } else if (entry->attachment == nullptr || !entry->attachment->IsAttached()) {
            VELAPI_Task server;
            m_database->TaskGetById(e.first, server);
            if (server.attachment.words[2] != 0) m_database->TaskAttachRemove(e.first);
          }
        }
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 1);
      }
      list.second.clear();
    }
  });
}

void KDR_Event_Editor::SaveUnlinkedTasks() {
  Labelled(600, [&] {
    for (auto& list : m_unlinkedTasks) {
      for (const auto& e : list.second) {
        VELAPI_xEvInstAttId none;
        std::memset(&none, 0, sizeof none);
        m_database->TaskLinkToEvent(e.first, none);
        if (m_cache != nullptr) m_cache->RefreshTask(e.first, 1);
      }
      list.second.clear();
    }
  });
}

void KDR_Event_Editor::SaveComment() {
  Labelled(435, [&] {
    if (!m_commentChanged) return;
    if (m_comment.GetLength() != 0) {
      CommentToStore(m_comment);
      m_database->EvInstCommentReplace(m_currentInstance, m_comment);
      CommentLoaded(m_comment);
    } else if (m_commentExisted) {
      m_database->EvInstCommentRemove(m_currentInstance);
    }
    if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
  });
}

void KDR_Event_Editor::SaveAttachment() {
  Labelled(437, [&] {
    if (m_attachmentChanged == 0 || m_attachment == nullptr) return;
    if (m_attachment->IsSent()) {
      m_attachment->SetInstance(m_currentInstance, true);
      m_attachment->Save();
    } else if (m_attachmentState == 2 && m_mode != 0) {
      m_attachment->SetInstance(m_currentInstance, true);
      m_attachment->Remove();
    }
    if (m_cache != nullptr) m_cache->RefreshEvent(m_event.xEventId, 1);
  });
}

void KDR_Event_Editor::SaveFinish() {
  Labelled(440, [&] { m_saveFinished = true; });
}

void KDR_Event_Editor::PutMovedInstance(const VELAPI_EventInstance& instance) {
  KDR_EditorAttendances* list = m_attendances.Find(instance.xInstanceId);
  if (list == nullptr) return;
  for (auto& a : *list) {
    a.second.start = instance.start;
    a.second.duration = instance.duration;
  }
  if (m_cache == nullptr || list->empty()) return;
  for (const auto& a : *list) m_cache->PutEvent(m_event, instance, a.second, nullptr, 1, 1);
  m_cache->PutEvent(m_event, instance, list->begin()->second, nullptr, 0, 1);
}

bool KDR_Event_Editor::IsResource(const VELAPI_xItemId& item) {
  // The cache's summary answers for people of other nodes too.
  KDR_ItemSummary summary;
  std::memset(&summary, 0, sizeof summary);
  return m_cache != nullptr && m_cache->GetItemSummary(item, summary) == 0 &&
         summary.kind == kResourceClass;
}

// --- Accessors -----------------------------------------------------------------------------------

void KDR_Event_Editor::GetOwnerName(KDR_String& name) {
  KDR_GenPrefsDlog::GetItemDisplayName(m_event.owner, m_database, name);
}

void KDR_Event_Editor::GetCreatorName(KDR_String& name) {
  KDR_GenPrefsDlog::GetItemDisplayName(m_event.creator, m_database, name);
}

KDR_String KDR_Event_Editor::GetAttachmentName() const {
  return m_attachment != nullptr ? m_attachment->GetName() : KDR_String("");
}

uint8_t KDR_Event_Editor::GetAttachmentTypeByte() const {
  return m_attachment != nullptr ? m_attachment->GetAttachType().kind : 0;
}

uint32_t KDR_Event_Editor::GetAttachmentTypeWord1() const {
  return m_attachment != nullptr ? m_attachment->GetAttachType().code1 : 0;
}

uint32_t KDR_Event_Editor::GetAttachmentTypeWord2() const {
  return m_attachment != nullptr ? m_attachment->GetAttachType().code2 : 0;
}

bool KDR_Event_Editor::CanAttach() const {
  return m_database->GetAllowAttachments() != 0 && m_database->IsOnlineAsPerson();
}

bool KDR_Event_Editor::HasReminderMark(const KDR_Event& entry) {
  const VELAPI_EventAttendance& a = entry.GetAttendance();
  if (a.reminder.flags == 0) return false;
  if ((a.reminder.flags & 8) != 0) return true;
  uint32_t now = KDR_DateAndTime::GetNow();
  return !(now >= 1440 && entry.GetInstance().start < now - 1440);
}

int KDR_Event_Editor::CompareStart(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int KDR_Event_Editor::CompareDates(const BK_DATE& a, const BK_DATE& b) {
  return BK_CmpDate(&a, &b, 0);
}
