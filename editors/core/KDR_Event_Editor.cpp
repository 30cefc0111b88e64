// The event editor model: its construction and accessors.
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

// Sets up and tears down the editor's working copy and answers simple questions about it. The
// constructor gives every keyed list its compare function and starts with no attachment; opening
// and editing fill the lists later. The destructor notifies the cache if the copy no longer counts
// as unsaved, then releases the lists and finally the attachment. Task entries need a release of
// their own because they hold a comment and an attachment by plain pointer. The start index is
// derived from the instances, so it has to be rebuilt whenever they change.
void KDR_Event_Editor::Check(int label, uint32_t code) { KDR_CheckLabelled(kModule, label, code); }

// The cache is obtained through m_database, so the class must keep declaring m_database before
// m_cache: members are initialised in declaration order, not in the order written here. Without a
// database both pointers are null.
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
  // A destructor may not throw: the views told of the save reload from the
  // server, which may have gone away meanwhile.
  try {
    if (!m_unsaved && m_cache != nullptr) m_cache->NotifyChanges(nullptr, true);
  } catch (int) {
  }
  try {
    // The call is virtual, but inside a destructor it runs this class's version: a derived class
    // that overrides it must release its own data itself.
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
  // The entries are plain structs without a destructor, so clearing the map alone would leak both
  // objects. Either pointer may be null, which delete accepts.
  for (auto& list : m_tasks)
    for (auto& entry : list.second) {
      delete entry.second.comment;
      delete entry.second.attachment;
    }
  m_tasks.clear();
}

void KDR_Event_Editor::BuildStartIndex() {
  m_startIndex.clear();
  // Several instances may share a start, so the index is a multimap; a plain map would drop all
  // but one of them.
  for (const auto& e : m_instances) m_startIndex.emplace(e.second.start, e.first);
}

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
  // The mark stays until a day (1440 minutes) after the start: with now = 10000 a start of 8560
  // still has it and 8559 does not. The test now >= 1440 keeps the unsigned subtraction from
  // wrapping to a huge limit.
  return !(now >= 1440 && entry.GetInstance().start < now - 1440);
}

int KDR_Event_Editor::CompareStart(uint32_t a, uint32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int KDR_Event_Editor::CompareDates(const BK_DATE& a, const BK_DATE& b) {
  return BK_CmpDate(&a, &b, 0);
}
