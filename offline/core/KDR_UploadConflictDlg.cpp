/*
 * Drives the conflict question from a copied event and two borrowed lists, leaving all drawing to
 * virtual window methods. SetData must come before Fill, which turns the conflicts into m_entries
 * and window rows at the same indexes, selects the first row and hands over to FillPeople.
 * FillPeople runs again when a row is selected and works out m_resourceInConflict, which
 * OnIgnoreConflicts consults. The outcome stays readable after the dialog ends: ignoring or
 * removing empties both lists, while moving the entry keeps them.
 */
#include "offline/core/KDR_UploadConflictDlg.h"

#include "data/KDR_ClientIds.h"
#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {
const char kSource[] = "KDR_UploadConflictDlg";
enum : uint16_t { kMsgAt = 21214, kMsgUnavailable = 21223 };

// An instance's own title wins; an empty one falls back to the title of its event.
KDR_String TitleOf(const VELAPI_Event& event, const VELAPI_EventInstance& instance) {
  return KDR_String(instance.title[0] != '\0' ? instance.title : event.title);
}
}  // namespace

void KDR_UploadConflictDlg::ReportError(int label, uint32_t code) {
  ::ReportError(kSource, label, code);
}

void KDR_UploadConflictDlg::SetData(const VELAPI_Event& event, const VELAPI_EventInstance& instance,
                                    BK_LIST conflicts, BK_LIST attendees) {
  m_event = event;
  m_instance = instance;
  m_conflicts = conflicts;
  m_attendees = attendees;
}

void KDR_UploadConflictDlg::Fill() {
  SetEntryText(TitleOf(m_event, m_instance));
  BK_DATE date;
  if (KDR_DateAndTime::UtcToLocalDate(m_instance.start, date) == 0) {
    KDR_String text, time;
    KDR_GenPrefsDlog::FormatLongDate(date, text);
    text += KDR_String().LoadString(kMsgAt);
    KDR_GenPrefsDlog::FormatTime(KDR_DateAndTime::UtcToLocal(m_instance.start) % 1440, time);
    text += time;
    SetTimeText(text);
  }
  m_entries.clear();
  ClearEntryRows();
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  // A null list starts with r at 1, so the body is skipped and the list functions are not called.
  for (uint32_t r = m_conflicts != nullptr ? BK_ListGetFirst(m_conflicts, &key, &entry) : 1; r == 0;
       r = BK_ListGetNext(m_conflicts, &key, &entry)) {
    if (entry == nullptr) continue;
    uint32_t view = 0, owner = 0;
    // A failed access lookup is reported and counted as level 0, so the entry keeps its row but
    // shows no time or title.
    try {
      entry->GetAccessLevel(m_database->GetSharedData(), view, owner);
    } catch (int) {
      ReportError(1, KDR_Except::s_code);
      view = 0;
    }
    const VELAPI_EventInstance& inst = entry->GetInstance();
    const bool full = view >= 3;
    KDR_String text;
    if (full) {
      // Local times count minutes, so the remainder by 1440 is the minute of the day: 4890 gives
      // 570, which is 9:30. The end is converted separately, so its own offset from UTC applies.
      const uint32_t start = KDR_DateAndTime::UtcToLocal(inst.start);
      const uint32_t end = KDR_DateAndTime::UtcToLocal(inst.start + inst.duration);
      KDR_GenPrefsDlog::FormatTimeRange(start % 1440, end % 1440, text);
      text += " ";
      text += TitleOf(entry->GetEvent(), inst);
    } else {
      text.LoadString(kMsgUnavailable);
    }
    // The list is keyed by attendance, so one instance can turn up several times. Its first row is
    // kept, and a later readable copy replaces an unavailable text in place, so row indexes still
    // match m_entries.
    int found = -1;
    for (size_t i = 0; i < m_entries.size(); ++i)
      if (m_entries[i].id == inst.xInstanceId) found = static_cast<int>(i);
    if (found < 0) {
      m_entries.push_back({text, inst.xInstanceId, full});
      AddEntryRow(text);
    } else if (full && !m_entries[static_cast<size_t>(found)].full) {
      m_entries[static_cast<size_t>(found)] = {text, inst.xInstanceId, full};
      SetEntryRowText(found, text);
    }
  }
  // The selection has to come first, because FillPeople asks the window which row is selected.
  if (!m_entries.empty()) SelectEntryRow(0);
  FillPeople();
}

bool KDR_UploadConflictDlg::IsListedPerson(const VELAPI_xItemId& id) {
  if (m_attendees == nullptr) return false;
  VELAPI_Item record;
  return BK_ListGet(m_attendees, &id, &record) == 0;
}

bool KDR_UploadConflictDlg::IsResource(const VELAPI_xItemId& id) {
  uint16_t type = 0;
  m_database->ItemTypeGet(id, type);
  return type == 1;
}

void KDR_UploadConflictDlg::FillPeople() {
  m_resourceInConflict = false;
  m_people.clear();
  ClearPeopleRows();
  const int row = GetSelectedEntryRow();
  // With no valid selection the people stay empty and the resource flag stays false, as both were
  // reset above.
  if (row < 0 || static_cast<size_t>(row) >= m_entries.size()) return;
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  BK_LIST attendances = nullptr;
  m_database->EvInstGetById(m_entries[static_cast<size_t>(row)].id, &event, &instance,
                            &attendances);
  VELAPI_EventAttendance attendance;
  for (uint32_t r = BK_ListGetFirst(attendances, nullptr, &attendance); r == 0;
       r = BK_ListGetNext(attendances, nullptr, &attendance)) {
    const VELAPI_xItemId who = attendance.xEvInstAttId.xItemId;
    if (!IsListedPerson(who)) continue;
    if (!m_resourceInConflict && IsResource(who)) m_resourceInConflict = true;
    KDR_String name;
    KDR_GenPrefsDlog::GetItemDisplayName(who, m_database, name);
    m_people.push_back(who);
    AddPersonRow(name);
  }
  // The attendance list belongs to this call; ids and names were copied out of it before it is
  // destroyed.
  if (attendances != nullptr) BK_ListDestroy(&attendances);
}

void KDR_UploadConflictDlg::ClearLists() {
  m_entries.clear();
  m_people.clear();
  ClearEntryRows();
  ClearPeopleRows();
}

void KDR_UploadConflictDlg::OnIgnoreConflicts() {
  bool moved = false;
  // A result of 0 here means a resource overlap cannot simply be ignored, so the move dialog comes
  // first. If the entry was moved, the flag stays true and the lists are kept; otherwise both are
  // cleared.
  if (m_resourceInConflict && m_database->GetResourceConflicts() == 0) {
    moved = RescheduleEntry();
    m_resourceInConflict = moved;
  }
  if (!moved) ClearLists();
  EndDialog();
}

void KDR_UploadConflictDlg::OnReschedule() {
  // Backing out of the move leaves this dialog open for another answer.
  if (RescheduleEntry()) EndDialog();
}

void KDR_UploadConflictDlg::OnRemoveEntry() {
  const VELAPI_xInstanceId id = m_instance.xInstanceId;
  if (!ConfirmRemove(id)) return;
  // The refresh goes out before the deletion, while the instance still exists.
  if (m_database->GetSharedData() != nullptr) m_database->GetSharedData()->RefreshInstance(id, 2);
  m_database->EventDeleteInstance(id.xEventId, id.instance);
  ClearLists();
  EndDialog();
}
