/*
 * Adds and removes attendees on the selected dates and keeps the list box in step with the
 * editor's attendance records. Typed names, search results and group members all end in AddPerson,
 * which like RemovePerson works through ForSelectedDates, while Load rebuilds the rows from the
 * editor. m_count counts the rows of people without the placeholder, so it has to change together
 * with the rows. Labelled wraps the larger steps and handles the errors they throw. Window and
 * editor must have been set by SetContext before any of this runs.
 */
#include "editors/core/KDR_Event_TabAttendee.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "data/KDR_AutoSet.h"
#include "editors/core/KDR_Event_Editor.h"
#include "editors/core/KDR_Event_Window.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "people/KDR_NameCtrl.h"
#include "people/KDR_UnableToInviteDialog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

constexpr char kModule[] = "KDR_Event_TabAttendee";
constexpr int kMsgEmptyGroup = 11;
constexpr int kMsgMayNotInvite = 12;
constexpr uint32_t kBatch = 20;

// A row stands for a person and not for one date, so the instance part stays zeroed; FindRow
// accepts only keys whose instance part is null.
VELAPI_xEvInstAttId RowKey(const VELAPI_xItemId& item) {
  VELAPI_xEvInstAttId key;
  std::memset(&key, 0, sizeof key);
  key.xItemId = item;
  return key;
}

// Adding and recognising the placeholder both use this text, so the two must keep loading the same
// string.
std::string NoneText() {
  KDR_String text;
  text.LoadString(21211);
  return text.GetBuffer();
}

}  // namespace

// Runs the step and catches what it throws as an int. Kinds other than a service error end here
// silently, so a caller can't tell that the step stopped halfway. The service code is copied out
// of the static first, so that both calls below get the same value even if reporting changes it.
template <class Step>
void KDR_Event_TabAttendee::Labelled(int label, Step step) {
  try {
    step();
  } catch (int kind) {
    if (kind != KDR_EXCEPT_SERVICE) return;
    uint32_t code = KDR_Except::s_code;
    ReportError(kModule, label, code);
    KDR_Except::ServiceException(kModule, label, code);
  }
}

KDR_Event_TabAttendee::KDR_Event_TabAttendee() : m_count(0) {}

KDR_Event_TabAttendee::~KDR_Event_TabAttendee() = default;

void KDR_Event_TabAttendee::Attach() { m_window->SetAttendeeTab(this); }

void KDR_Event_TabAttendee::Reset() {
  Load();
  FillUI();
  const int mode = m_editor->GetMode();
  // Modes 0 and 1 are new and edit, the values ModeForAccess gives for access 5 and 4; when
  // viewing or replying the focus is left alone.
  if (mode == 0 || mode == 1) FocusNameField();
}

// Searches by person and leaves `row` untouched when there is no match, which ShowReplyIcons
// relies on when it passes its own row variable.
bool KDR_Event_TabAttendee::FindRow(const VELAPI_xItemId& item, uint16_t& row) {
  KDR_AttendeeList* list = GetAttendeeList();
  if (list == nullptr) return false;
  const uint16_t n = list->GetRowCount();
  for (uint16_t r = 0; r < n; ++r) {
    VELAPI_xEvInstAttId key;
    std::memset(&key, 0, sizeof key);
    void* data = nullptr;
    list->GetRowData(r, data);
    if (data == nullptr) continue;  // the placeholder
    list->GetItem(r, key);
    if (xItemIdIsEqual(&key.xItemId, &item) && xInstanceIdIsNull(&key.xInstanceId)) {
      row = r;
      return true;
    }
  }
  return false;
}

// Needs a list, as it doesn't test for null; the callers do. It also doesn't look for duplicates,
// so FindRow has to come first.
uint16_t KDR_Event_TabAttendee::AddRow(const VELAPI_xItemId& item) {
  KDR_String name;
  KDR_GenPrefsDlog::GetItemDisplayName(item, m_database, name);
  ++m_count;
  return GetAttendeeList()->AddItem(name, RowKey(item));
}

void KDR_Event_TabAttendee::Load() {
  Labelled(1030, [&] {
    const uint16_t cls = m_editor->GetEventClass();
    // For these two classes both the rows and m_count stay as they were.
    if (cls == 1 || cls == 2) return;
    KDR_AttendeeList* list = GetAttendeeList();
    if (list == nullptr) return;
    KDR_BusyScope busy;
    list->Freeze();
    {
      // The rows are laid out and drawn once, when all are in, rather than
      // those below each new row again for every row put in.
      struct LayoutHold {
        explicit LayoutHold(KDR_AttendeeList* l) : list(l) { list->FreezeLayout(); }
        // The inner block ends before the list's own Thaw, so the layout is released first and the
        // final redraw sees all rows in place.
        ~LayoutHold() { list->ThawLayout(); }
        KDR_AttendeeList* list;
      } hold(list);
      list->DeleteAll();
      m_count = 0;
      for (const auto& s : m_editor->GetSelection()) {
        KDR_EditorAttendances* attendances = m_editor->GetAttendanceList(s.first);
        if (attendances == nullptr) continue;
        for (const auto& a : *attendances) {
          busy.Poll();
          uint16_t row = 0;
          // The rows are the union over the selected dates: somebody invited on three of them is
          // met three times but gets one row, at the first meeting.
          if (FindRow(a.first.xItemId, row)) continue;
          row = AddRow(a.first.xItemId);
          ShowReplyIcons(row, a.second);
        }
      }
      // Has an effect only if the loops added nobody; DeleteAll has already taken out an earlier
      // placeholder.
      AddNonePlaceholder();
    }
    list->Thaw();
    list->Redraw();
  });
}

void KDR_Event_TabAttendee::ShowReplyIcons(uint16_t row, const VELAPI_EventAttendance& a) {
  Labelled(1090, [&] {
    // Only the answers of a single selected date are shown.
    if (m_editor->GetSelectedCount() != 1 || !HasNameControl()) return;
    // kNoRow asks for the row to be looked up by the person in the record; if the person isn't
    // listed, nothing is drawn.
    if (row == kNoRow && !FindRow(a.xEvInstAttId.xItemId, row)) return;
    // The attending flag counts only once the reply is confirmed. With confirmed 1, attending 0
    // and time accepted 0 the row shows declined plus the other-time icon; with confirmed 0 it
    // shows no answer and no time icon, whatever the other flags hold.
    const uint8_t confirmed = a.reply[EVATT_REPLY_CONFIRMED];
    const uint16_t reply = confirmed == 0 ? KDR_ICON_NO_ANSWER
                           : a.reply[EVATT_REPLY_ATTENDING] != 0 ? KDR_ICON_ATTENDING
                                                                 : KDR_ICON_DECLINED;
    const uint16_t time = confirmed == 1 && a.reply[EVATT_REPLY_TIME_ACCEPTED] != 1
                              ? KDR_ICON_OTHER_TIME
                              : KDR_ICON_NONE;
    SetRowReplyIcons(row, reply, time);
  });
}

template <class Each>
bool KDR_Event_TabAttendee::ForSelectedDates(const VELAPI_xItemId& item, Each each) {
  // The selection is copied, so the loop doesn't depend on the editor's container while `each`
  // calls into the editor and window. The emptiness test comes before the placeholder is removed,
  // so without a date the list stays as it is.
  std::vector<std::pair<VELAPI_xInstanceId, uint16_t>> selected(
      m_editor->GetSelection().begin(), m_editor->GetSelection().end());
  if (selected.empty()) return false;
  RemoveNonePlaceholder();
  for (size_t i = selected.size(); i > 0; --i) {
    const VELAPI_xEvInstAttId id = {selected[i - 1].first, item};
    each(id, selected[i - 1].second);
  }
  return true;
}

// The attendance is added on every selected date, but the list row only once: the first date
// handled creates it and the later ones find it. A person already listed therefore gets no second
// row.
void KDR_Event_TabAttendee::AddPerson(const VELAPI_xItemId& item) {
  Labelled(1060, [&] {
    KDR_BusyScope busy;
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    const bool any = ForSelectedDates(item, [&](const VELAPI_xEvInstAttId& id, uint16_t date) {
      VELAPI_EventAttendance record;
      m_editor->PrepareAttendance(id, record);
      // The key is set after PrepareAttendance, so the stored record carries this date and person
      // whatever the preparation left there.
      record.xEvInstAttId = id;
      m_editor->AddAttendance(id, record);
      m_editor->UpdateLocationForResource(1, item, id.xInstanceId);
      // When the acting user is the one added, the dates list has to change too, since its
      // reminder and reply icons come from the user's own record.
      if (xItemIdIsEqual(&item, &me)) {
        m_editor->WriteAttendance(id, record);
        m_window->SetRowReminderIcon(date, record);
        m_window->SetRowReplyIcons(date, record);
      }
      uint16_t row = 0;
      if (GetAttendeeList() != nullptr && !FindRow(item, row)) {
        row = AddRow(item);
        ShowReplyIcons(row, record);
        FillUI();
        GetAttendeeList()->DeselectAll();
        GetAttendeeList()->SetRowSelected(true, row);
      }
    });
    if (any) AddNonePlaceholder();
  });
}

// The records go first, date by date, and the single list row after them. Without a selected date
// nothing is deleted and the row stays.
void KDR_Event_TabAttendee::RemovePerson(const VELAPI_xItemId& item) {
  Labelled(1050, [&] {
    KDR_BusyScope busy;
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    const bool any = ForSelectedDates(item, [&](const VELAPI_xEvInstAttId& id, uint16_t date) {
      if (xItemIdIsEqual(&item, &me)) m_window->ClearRowIcons(date);
      VELAPI_EventAttendance out;
      m_editor->DeleteAttendance(id, out);
      m_editor->UpdateLocationForResource(2, item, id.xInstanceId);
    });
    if (!any) return;
    KDR_AttendeeList* list = GetAttendeeList();
    if (list != nullptr) {
      list->Freeze();
      uint16_t row = 0;
      if (FindRow(item, row)) {
        list->DeleteRow(row);
        // Lowered together with the row, so that AddNonePlaceholder below sees 0 when the last
        // person has gone.
        --m_count;
        FillUI();
      }
      list->Thaw();
    }
    AddNonePlaceholder();
  });
}

void KDR_Event_TabAttendee::RemoveSelected() {
  Labelled(1000, [&] {
    KDR_AttendeeList* list = GetAttendeeList();
    if (list == nullptr) return;
    m_window->BeginListUpdate();
    list->Freeze();
    uint16_t n = 0;
    uint16_t* rows = list->GetSelectedRows(n);
    // The people are collected before any is removed, because deleting a row moves up those below
    // it: with rows 1 and 3 selected, deleting row 1 would make row 3 row 2. RemovePerson looks
    // each one up again by id.
    std::vector<VELAPI_xItemId> items;
    for (uint16_t i = n; i > 0; --i) {
      void* data = nullptr;
      list->GetRowData(rows[i - 1], data);
      if (data == nullptr) continue;
      VELAPI_xEvInstAttId key;
      list->GetItem(rows[i - 1], key);
      items.push_back(key.xItemId);
    }
    // The array of row numbers belongs to the caller and is freed once the ids are copied.
    delete[] rows;
    for (const VELAPI_xItemId& item : items) RemovePerson(item);
    m_window->OnSelectionChanged();
    m_window->EndListUpdate();
    list->Thaw();
    list->Redraw();
  });
}

void KDR_Event_TabAttendee::AddByName() {
  KDR_NameCtrl* control = GetNameControl();
  if (control == nullptr) return;
  KDR_BusyScope busy;
  VELAPI_xItemId item = {0, 0};
  VELAPI_xGroupId group = {0, 0};
  bool isGroup = false;
  // Codes 0x30001 to 0x30009 become the control's messages 1 to 9, so 0x30004 shows message 4;
  // other service errors are reported under label 1010. On an error, or when Resolve answers 0,
  // the method returns before the field is cleared, so the typed text isn't erased here.
  try {
    if (control->Resolve(item, group, isGroup) == 0) return;
  } catch (int kind) {
    // The control's own message for a name that names nobody.
    if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code > 0x30000 &&
        KDR_Except::s_code <= 0x30009)
      control->ShowError(static_cast<int>(KDR_Except::s_code - 0x30000));
    else if (kind == KDR_EXCEPT_SERVICE)
      ReportError(kModule, 1010, KDR_Except::s_code);
    return;
  }
  KDR_AttendeeList* list = GetAttendeeList();
  if (list != nullptr) list->Freeze();
  ReadUI();
  if (isGroup) {
    AddGroup(group);
    m_window->MarkConflictsUnchecked();
  } else if (KDR_UnableToInviteDialog::CannotInvite(m_database, item) != 0) {
    m_window->ShowMessage(kMsgMayNotInvite);
  } else {
    AddPerson(item);
    m_window->MarkConflictsUnchecked();
  }
  FillUI();
  if (list != nullptr) {
    list->Thaw();
    list->Redraw();
  }
  m_window->OnSelectionChanged();
  // Comes after the additions, which mark the conflicts unchecked, so the check covers the new
  // attendees.
  m_window->CheckAllConflicts();
  control->SetText(KDR_String(""));
  control->FocusText();
}

void KDR_Event_TabAttendee::AddFromSearch() {
  ReadUI();
  KDR_ItemMap chosen;
  if (RunSearchPeople(chosen) != 0) {
    KDR_BusyScope busy;
    KDR_AttendeeList* list = GetAttendeeList();
    if (list != nullptr) list->Freeze();
    KDR_ItemMap refused;
    if (KDR_UnableToInviteDialog::SplitMap(m_database, chosen, refused) != 0)
      ShowUnableToInvite(refused);
    // The ids are copied out so that the walk through the map is over before AddPerson starts
    // changing editor and list.
    std::vector<VELAPI_xItemId> items;
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (bool more = chosen.IterStart(id, record); more; more = chosen.IterContinue(id, record))
      items.push_back(id);
    for (const VELAPI_xItemId& i : items) AddPerson(i);
    if (list != nullptr) {
      list->Thaw();
      list->Redraw();
    }
  }
  FillUI();
  m_window->OnSelectionChanged();
  FocusNameField();
}

void KDR_Event_TabAttendee::AddGroupFromPicker() {
  ReadUI();
  VELAPI_xGroupId group = {0, 0};
  if (RunSelectGroup(group) != 0) {
    AddGroup(group);
    m_window->MarkConflictsUnchecked();
  }
  FillUI();
  // Reloads the rows from the editor's records, so the list shows what was really stored for the
  // group.
  Refresh();
  FocusNameField();
}

bool KDR_Event_TabAttendee::ExpandGroup(BK_LIST items, const VELAPI_xGroupId& group) {
  // Set only at the end of the step, so an empty group, or an error that Labelled swallows, makes
  // the method answer false and AddGroup adds nobody.
  bool filled = false;
  Labelled(1080, [&] {
    KDR_BusyScope busy;
    KDR_AutoSet set(m_database);
    uint32_t count = 0;
    m_database->ItemSelectByGroupId(group, set, count);
    if (count == 0) {
      m_window->ShowMessage(kMsgEmptyGroup);
      FocusNameField();
      return;
    }
    uint32_t end = 0;
    for (bool first = true; end == 0; first = false) {
      KDR_ItemMap batch;
      m_database->ItemEnum(set.Get(), first, batch, end, kBatch);
      VELAPI_xItemId id;
      VELAPI_Item record;
      for (bool more = batch.IterStart(id, record); more; more = batch.IterContinue(id, record)) {
        // The list call reports failure by a code, which is handed to ServiceException here under
        // label 14.
        uint32_t code = BK_ListAddLast(items, &id, &record);
        if (code != 0) KDR_Except::ServiceException(kModule, 14, code);
      }
      batch.DeleteAll();
      busy.Poll();
      if (batch.GetSize() == 0 && end == 0 && !first) break;
    }
    filled = true;
  });
  return filled;
}

void KDR_Event_TabAttendee::AddGroup(const VELAPI_xGroupId& group) {
  Labelled(1070, [&] {
    KDR_BusyScope busy;
    BK_LIST items = nullptr;
    KDR_AutoList holder(items);
    uint32_t code = ItemListCreate(&items);
    if (code != 0) {
      ReportError(kModule, 45, code);
      return;
    }
    // The user has already been told about an empty group, so this just stops.
    if (!ExpandGroup(items, group)) return;
    KDR_ItemMap refused;
    if (KDR_UnableToInviteDialog::SplitList(m_database, items, refused) != 0)
      ShowUnableToInvite(refused);
    FocusNameField();
    // A nonzero code from the list ends the walk. The members are gathered first, so AddPerson
    // runs only after the list has been read.
    std::vector<VELAPI_xItemId> members;
    VELAPI_xItemId id;
    VELAPI_Item record;
    for (uint32_t c = BK_ListGetFirst(items, &id, &record); c == 0;
         c = BK_ListGetNext(items, &id, &record))
      members.push_back(id);
    for (const VELAPI_xItemId& m : members) AddPerson(m);
  });
}

void KDR_Event_TabAttendee::CheckConflicts() { m_window->CheckConflicts(1); }

void KDR_Event_TabAttendee::UpdateButtons() {
  ReadUI();
  // The placeholder isn't in m_count, so Remove is off while it is the only row.
  SetRemoveSensitive(m_count != 0);
  FillUI();
}

void KDR_Event_TabAttendee::AddNonePlaceholder() {
  if (m_count != 0) return;
  KDR_AttendeeList* list = GetAttendeeList();
  if (list == nullptr) return;
  // The null row data is what lets FindRow and RemoveSelected skip this row. Nothing here looks
  // for an existing placeholder, so callers must have removed it.
  list->AddRow(KDR_String(NoneText().c_str()), nullptr);
  SetListSensitive(false);
  SetRemoveSensitive(false);
}

void KDR_Event_TabAttendee::RemoveNonePlaceholder() {
  KDR_AttendeeList* list = GetAttendeeList();
  // All three tests must hold before row 0 goes: nobody counted, exactly one row, and the
  // placeholder's own text in it.
  if (m_count != 0 || list == nullptr || list->GetRowCount() != 1) return;
  KDR_String text;
  list->GetRowString(0, text);
  if (NoneText() != text.GetBuffer()) return;
  list->RemoveRow(0);
  SetListSensitive(true);
  SetRemoveSensitive(true);
}
