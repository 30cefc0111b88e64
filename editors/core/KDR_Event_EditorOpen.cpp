// The event editor model: opening an entry or a new one,
// its records read and its defaults set.
#include "editors/core/KDR_Event_Editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "data/KDR_Attachment.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "editors/core/KDR_Event_EditorSupport.h"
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

using namespace event_editor;

// Opens the editor on an existing entry when mode is 1 to 3, and on a new one built from the
// arguments and the user's defaults for any other mode. The existing path reads the event, then
// its instances and attendances, and its tasks last, because those are read only for instances the
// acting user attends. The new path makes one instance and gives each person on the list a
// prepared attendance. Both paths end with the attachment, the start index and a copy of the event
// record for later change checks. The result is 1, or 0 once a caught exception has been reported.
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
    // The database's own item is the default. The cache, when there is one, is handed m_actingItem
    // and can replace it, so the two items may differ from here on.
    m_actingItem = m_database->GetItemId();
    if (m_cache != nullptr) m_cache->GetActingItemId(m_actingItem, nullptr);
    if (mode >= 1 && mode <= 3) {
      BK_LIST instances = nullptr;
      BK_LIST attendances = nullptr;
      KDR_AutoList instancesHolder(instances);
      KDR_AutoList attendancesHolder(attendances);
      m_database->EventGetByIdRaw(instance.xEventId, &m_event, &instances, &attendances);
      busy.Poll();
      // The class passed in serves new entries only. The stored class has to replace it before
      // LoadTasks, which tests m_eventClass.
      m_eventClass = m_event.event_class;
      VELAPI_xInstanceId id;
      VELAPI_EventInstance record;
      for (uint32_t code = BK_ListGetFirst(instances, &id, &record); code == 0;
           code = BK_ListGetNext(instances, &id, &record))
        m_instances.Add(record.xInstanceId, record);
      LoadAttendances(attendances);
      LoadTasks();
      // The instance asked for must be among those just read; otherwise the opening stops with
      // LS_NO_INSTANCE before m_currentInstance is set.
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
      // A start of 0 means none was given and keeps the current time that InitNewInstance filled
      // in.
      if (localStart != 0) record.start = KDR_DateAndTime::LocalToUtc(localStart);
      // Anything under 5 minutes counts as not given: 0 or 4 becomes 60, while 5 stays 5.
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
      // When the user and agenda items differ, the acting item joins the people gathered above.
      if (!xItemIdIsEqual(&userItem, &agendaItem)) people.push_back(m_actingItem);
      for (const VELAPI_xItemId& item : people) {
        VELAPI_xEvInstAttId id = {made, item};
        VELAPI_EventAttendance attendance;
        PrepareAttendance(id, attendance);
        // PrepareAttendance leaves the id zeroed for anyone but the acting item, so it is set here
        // for everybody.
        attendance.xEvInstAttId = id;
        AddAttendance(id, attendance);
      }
      m_currentInstance = made;
    }
    m_attachment = CreateAttachment();
    if (m_attachment != nullptr) {
      // Only an existing entry points its attachment at a stored instance. The state then becomes
      // 1 with something attached and 2 without.
      if (mode >= 1 && mode <= 3) m_attachment->SetInstance(m_currentInstance, false);
      m_attachmentState = m_attachment->IsAttached() ? 1 : 2;
    }
    // Of the modes 0 to 3, only 2 and 3 can hide the list, and only with fewer than two instances.
    m_showsInstanceList = m_instances.size() >= 2 || mode == 0 || mode == 1 ||
                          mode < 0 || mode > 3;
    BuildStartIndex();
    // Copied last, so that the defaults set above are the baseline and do not show up as changes
    // in IsEventRecordChanged.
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

// Relies on m_actingItem and m_eventClass being set already. The acting item becomes the owner,
// while the database's own item is recorded as creator and last writer.
void KDR_Event_Editor::InitNewEvent(VELAPI_Event& event) {
  m_database->EventSetNull(event);
  xEventIdSetNull(&event.xEventId);
  event.owner = m_actingItem;
  event.creator = m_database->GetItemId();
  event.word5 = KDR_DateAndTime::GetServerLocalNow();
  event.last_writer = m_database->GetItemId();
  // Copied instead of reading the clock again, so both words hold the same time.
  event.word6 = event.word5;
  event.event_class = m_eventClass;
  KDR_NewEntryDefaults defaults;
  std::memset(&defaults, 0, sizeof defaults);
  // Only class 0 takes a priority from the preferences. Classes 3 and 4 take just the access
  // level, and any other class keeps what EventSetNull left.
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

// Zeroing leaves an empty title, which GetCommonTitle reads as the event's own title, and a
// duration of 0, which Open overwrites.
void KDR_Event_Editor::InitNewInstance(VELAPI_EventInstance& instance) {
  std::memset(&instance, 0, sizeof instance);
  instance.start = KDR_DateAndTime::LocalToUtc(KDR_DateAndTime::GetServerLocalNow());
}

// Picks the preferences by m_eventClass. A class without reminder preferences leaves `on` at 0 and
// so gets no reminder.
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
  // Count and unit are stored as one number of minutes; SplitReminderLead turns such a number back
  // into the two.
  lead = on != 0 ? MinutesFromReminderUnit(unit, count) : 0;
}

void KDR_Event_Editor::PrepareAttendance(const VELAPI_xEvInstAttId& id,
                                         VELAPI_EventAttendance& record) {
  std::memset(&record, 0, sizeof record);
  // Someone removed and then added again gets the old record back, with its reply and reminder,
  // instead of fresh defaults.
  if (const VELAPI_EventAttendance* deleted = m_deletedAttendances.Find(id)) {
    record = *deleted;
    return;
  }
  // The acting user starts out as confirmed and attending, with the default reminder. Everyone
  // else keeps the zeroed record, which GetCommonReply would read as undecided.
  if (xItemIdIsEqual(&id.xItemId, &m_actingItem)) {
    record.xEvInstAttId = id;
    GetReminderDefaults(record.reminder.flags, record.reminder.value);
    record.reply[EVATT_REPLY_CONFIRMED] = 1;
    record.reply[EVATT_REPLY_ATTENDING] = 1;
    record.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
  }
}

// Sorts the flat list from the database into one list per instance, made when the first attendance
// of that instance turns up.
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
      // Counted only when the list took the record, so a refused one does not raise the count.
      if (list->Add(record.xEvInstAttId, record)) CountAttendeeIn(record.xEvInstAttId);
    }
  });
}

void KDR_Event_Editor::LoadTasks() {
  Labelled(140, [&] {
    // Tasks are read for class 0 only, and not at all in mode 3.
    if (m_eventClass != 0 || m_instances.empty() || m_mode == 3) return;
    for (const auto& inst : m_instances) {
      if (!IsAttending(m_actingItem, inst.first)) continue;
      KDR_AutoSet set(m_database);
      uint32_t count = 0;
      m_database->TaskSelectForAttendance(VELAPI_xEvInstAttId{inst.first, m_actingItem}, set,
                                          count);
      std::vector<VELAPI_Task> found;
      // With nothing selected the end flag starts at 1, so TaskEnum is never called.
      uint8_t end = count == 0 ? 1 : 0;
      for (bool first = true; end == 0; first = false) {
        BK_LIST batch = nullptr;
        KDR_AutoList holder(batch);
        // Reads up to 20 tasks a pass. `first` is true on the opening pass only, and TaskEnum sets
        // `end` when to stop.
        m_database->TaskEnum(set.Get(), first, 20, &batch, end);
        VELAPI_Task task;
        for (uint32_t c = batch != nullptr ? BK_ListGetFirst(batch, nullptr, &task) : BK_LIST_EOL;
             c == 0; c = BK_ListGetNext(batch, nullptr, &task))
          found.push_back(task);
        // A pass without a list ends the reading even if `end` is still 0, which would otherwise
        // loop on.
        if (batch == nullptr) break;
      }
      if (found.empty()) continue;
      // Instances without tasks get no list here, so GetTaskList can return null for them.
      m_tasks.Add(inst.first, KDR_EditorTaskList(xTaskIdCompare));
      KDR_EditorTaskList& list = *m_tasks.Find(inst.first);
      for (const VELAPI_Task& task : found) {
        std::unique_ptr<KDR_String> comment(new KDR_String());
        if (m_database->TaskCommentSizeGet(task.xTaskId) != 0)
          m_database->TaskCommentGet(task.xTaskId, *comment);
        std::unique_ptr<KDR_Attachment> attachment(CreateAttachment());
        if (attachment != nullptr) attachment->SetTask(task.xTaskId, false);
        // The list entry holds plain pointers, so ownership is given up only once Add has accepted
        // it; on refusal or an exception the unique_ptrs free both objects.
        if (list.Add(task.xTaskId, KDR_EditorTask{task, comment.get(), attachment.get()})) {
          comment.release();
          attachment.release();
        }
      }
    }
  });
}
