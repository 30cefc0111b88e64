/*
 * Moves reminder, importance and access level between the tab's fields and the editor. Load fills
 * the fields from the selected dates and the event. The change handlers read the widgets into the
 * fields, store them and fill the widgets again, because storing may correct a value. Reminder
 * changes go through ApplyToInstances into the acting user's attendance on each selected date,
 * while importance and access go through StoreToEvent into the event itself. Window and editor
 * must be set before any of this.
 */
#include "editors/core/KDR_Event_TabOption.h"

#include "controls/core/KDR_ReminderCtrl.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "editors/core/KDR_Event_Editor.h"
#include "editors/core/KDR_Event_Window.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"

namespace {

constexpr char kModule[] = "KDR_Event_TabOption";
constexpr int kMsgAccessLevel = 26;

}  // namespace

KDR_Event_TabOption::KDR_Event_TabOption()
    : reminderOn(0), reminderKind(-1), leadCount(0), leadUnit(-1), importance(0), access(0) {}

KDR_Event_TabOption::~KDR_Event_TabOption() = default;

// Unit 4 is 28 days and unit 5 twelve times that. A unit outside 0 to 5, such as the -1 for no
// unit, gives 0 and so a lead of 0.
uint32_t KDR_Event_TabOption::UnitMinutes(int32_t unit) {
  static const uint32_t kMinutes[] = {1, 60, 1440, 10080, 40320, 483840};
  return unit >= 0 && unit <= 5 ? kMinutes[unit] : 0;
}

void KDR_Event_TabOption::Attach() { m_window->SetOptionTab(this); }

void KDR_Event_TabOption::Reset() {
  Load();
  FillUI();
  if (reminderOn == 1) FocusLeadTime();
}

void KDR_Event_TabOption::Load() {
  try {
    KDR_BusyScope busy;
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    KDR_EditorSelection& selection = m_editor->GetSelection();
    // One date shows the user's own reminder, or off when the user has no attendance there. With
    // two or more, a value the dates don't share becomes -1, or 0 for the count. Without a
    // selection the reminder fields keep their values.
    if (selection.size() == 1) {
      const VELAPI_xInstanceId instance = selection.begin()->first;
      KDR_EditorAttendances* list = m_editor->GetAttendanceList(instance);
      const VELAPI_EventAttendance* own =
          list != nullptr ? list->Find(VELAPI_xEvInstAttId{instance, me}) : nullptr;
      if (own == nullptr) {
        reminderOn = 0, reminderKind = -1, leadCount = 0, leadUnit = -1;
      } else {
        SetReminder(own->reminder.flags, own->reminder.value);
      }
    } else if (selection.size() >= 2) {
      int on = 0, kind = 0, unit = 0;
      uint32_t count = 0;
      reminderOn = m_editor->GetCommonReminderOn(on, 2) ? on : -1;
      reminderKind = m_editor->GetCommonReminderKind(kind, 2) ? kind : -1;
      leadCount = m_editor->GetCommonReminderCount(count, 2) ? count : 0;
      leadUnit = m_editor->GetCommonReminderUnit(unit, 2) ? unit : -1;
    }
    LoadFromEvent(m_editor->GetEventRecordConst());
    // The tab counts as enabled only if the acting user attends all the selected dates, since the
    // reminder is kept in that user's attendance.
    m_enabled = m_editor->AttendsAllSelected(me) ? 1 : 0;
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return;
    uint32_t code = KDR_Except::s_code;
    ReportError(kModule, 103, code);
    KDR_Except::ServiceException(kModule, 103, code);
  }
}

// Flags 1 and 3 both become kind 3; flags other than 0, 1, 3 and 8 leave the on state and the kind
// as they were.
void KDR_Event_TabOption::SetReminder(uint8_t flags, uint32_t lead) {
  if (flags == 0) {
    reminderOn = 0, reminderKind = -1, leadCount = 0, leadUnit = -1;
  } else if (flags == 1 || flags == 3) {
    reminderOn = 1, reminderKind = 3;
  } else if (flags == 8) {
    reminderOn = 1, reminderKind = 8;
  }
  if (lead != 0) {
    int unit = 0;
    m_editor->SplitReminderLead(lead, leadCount, unit);
    leadUnit = unit;
  } else if (flags != 0) {
    leadCount = 0, leadUnit = 0;
  }
  // Kind 8 takes no unit below days: flags 8 with lead 0 first gets unit 0 and is raised to 2
  // here.
  if (reminderKind == 8 && leadUnit < 2) leadUnit = 2;
}

void KDR_Event_TabOption::GetReminder(uint8_t& flags, uint32_t& lead) {
  // Anything but 1 gives no reminder, the -1 for differing dates included.
  if (reminderOn != 1) {
    flags = 0, lead = 0;
    return;
  }
  flags = static_cast<uint8_t>(reminderKind);
  uint32_t count = leadCount;
  int32_t unit = leadUnit;
  // When the check fails, the count and unit it leaves behind replace the fields and are applied
  // to all selected dates. ApplyToInstances calls this method again, so the corrected pair has to
  // pass the check the second time.
  if (!KDR_ReminderCtrl::CheckLeadTime(m_database, count, unit)) {
    leadCount = count;
    leadUnit = unit;
    ApplyToInstances();
    FillUI();
  }
  // Worked out from the fields and not the locals, so it includes a correction: count 2 with unit
  // 1 gives 120 minutes.
  lead = leadCount * UnitMinutes(leadUnit);
}

void KDR_Event_TabOption::ApplyToInstances() {
  try {
    KDR_BusyScope busy;
    KDR_EditorSelection& selection = m_editor->GetSelection();
    if (selection.empty()) return;
    m_window->BeginListUpdate();
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    // A copy, so the loop doesn't depend on the editor's container while records are written.
    std::vector<std::pair<VELAPI_xInstanceId, uint16_t>> selected(selection.begin(),
                                                                  selection.end());
    for (const auto& s : selected) {
      KDR_EditorAttendances* list = m_editor->GetAttendanceList(s.first);
      const VELAPI_xEvInstAttId id = {s.first, me};
      const VELAPI_EventAttendance* found = list != nullptr ? list->Find(id) : nullptr;
      // Dates the acting user doesn't attend have no reminder to change and are skipped.
      if (found == nullptr) continue;
      VELAPI_EventAttendance own = *found;
      StoreToEvent(m_editor->GetEventRecord());
      GetReminder(own.reminder.flags, own.reminder.value);
      m_editor->WriteAttendance(id, own);
      m_window->SetRowReminderIcon(s.second, own);
    }
    m_window->EndListUpdate();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return;
    uint32_t code = KDR_Except::s_code;
    ReportError(kModule, 103, code);
    KDR_Except::ServiceException(kModule, 103, code);
  }
}

// Without a database or its shared data the answer is no, so the level is refused.
bool KDR_Event_TabOption::MayUseLevel(uint32_t level) {
  KDR_SharedData* cache = m_database != nullptr ? m_database->GetSharedData() : nullptr;
  return cache != nullptr && cache->CanDesignateManageEvents(level);
}

void KDR_Event_TabOption::StoreToEvent(VELAPI_Event& event) {
  event.priority = static_cast<uint16_t>(importance);
  if (access == event.security_level) return;
  // The owner's own entries take any level; the allowance is asked for only when working on
  // somebody else's.
  if (xItemIdIsEqual(&m_editor->GetOwner(), &m_database->GetItemId()) || MayUseLevel(access)) {
    event.security_level = access;
    return;
  }
  // A designate may use only the levels the grantor allows: the first
  // allowed one is taken, or the level stays when none is.
  m_window->ShowMessage(kMsgAccessLevel);
  uint32_t chosen = event.security_level;
  // Tried from 0 upwards, leaving out the level just refused: if 3 was asked for and only 1 and 2
  // are allowed, 1 is taken.
  for (uint32_t level = 0; level <= 3; ++level)
    if (level != access && MayUseLevel(level)) {
      chosen = level;
      break;
    }
  event.security_level = chosen;
  // Brings the field and its text back to the level really stored, so the widgets don't go on
  // showing the refused one.
  LoadFromEvent(event);
  FillUI();
}

void KDR_Event_TabOption::LoadFromEvent(const VELAPI_Event& event) {
  importance = event.priority;
  static const uint16_t kImportance[] = {20120, 20121, 20122, 20123, 20124};
  // A value beyond the table keeps the previous text; the same holds for the access level below.
  if (importance <= 4) importanceText.LoadString(kImportance[importance]);
  access = event.security_level;
  static const uint16_t kAccess[] = {20127, 20126, 20125, 20128};
  if (access <= 3) accessText.LoadString(kAccess[access]);
}

void KDR_Event_TabOption::OnReminderToggled() {
  ReadUI();
  if (reminderOn != 1) {
    reminderKind = -1, leadCount = 0, leadUnit = -1;
  } else {
    uint8_t flags = 0;
    uint32_t lead = 0;
    m_editor->GetReminderDefaults(flags, lead);
    // The kind is settled before the minimum lead, which depends on it. Defaults of flags 0 and
    // lead 0 become flags 1 and 5 minutes; flags 8 with lead 60 become 1440, one day.
    if (flags == 0) flags = 1;
    if (flags != 8 && lead < 5) lead = 5;
    if (flags == 8 && lead < 1440) lead = 1440;
    SetReminder(flags, lead);
  }
  ApplyToInstances();
  FillUI();
  if (reminderOn == 1) FocusLeadTime();
}

void KDR_Event_TabOption::OnReminderKindChanged() {
  ReadUI();
  // Raised before applying, so the records get the same unit that is shown.
  if (reminderKind == 8 && leadUnit < 2) leadUnit = 2;
  ApplyToInstances();
  FillUI();
}

void KDR_Event_TabOption::OnLeadCountChanged() {
  ReadUI();
  ApplyToInstances();
  // Needed after applying, as GetReminder may have corrected count and unit.
  FillUI();
}

void KDR_Event_TabOption::OnLeadUnitChanged() {
  ReadUI();
  ApplyToInstances();
  FillUI();
}

void KDR_Event_TabOption::OnImportanceChanged() {
  ReadUI();
  // Importance belongs to the event and not to an attendance, so no date is rewritten.
  StoreToEvent(m_editor->GetEventRecord());
  FillUI();
}

void KDR_Event_TabOption::OnAccessChanged() {
  ReadUI();
  StoreToEvent(m_editor->GetEventRecord());
  FillUI();
}
