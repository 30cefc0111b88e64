// The event window's logic: opening, the title, closing, Schedule/Update,
// the fields across the selected instances, the dates list and the
// scheduling aids.
#include "editors/core/KDR_Event_Window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "controls/core/KDR_DateControl.h"
#include "controls/core/KDR_DurationControl.h"
#include "controls/core/KDR_TimeControl.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "editors/core/KDR_Event_Editor.h"
#include "editors/core/KDR_Event_Editor_Mgr.h"
#include "editors/core/KDR_Event_TabAttachment.h"
#include "editors/core/KDR_Event_TabAttendee.h"
#include "editors/core/KDR_Event_TabBase.h"
#include "editors/core/KDR_LabelledStep.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_CalPrefs.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

// This name goes with every label given to KDR_RunLabelled and KDR_CheckLabelled and with the
// direct ReportError calls, so a reported failure can be tied to this module and one step in it.
constexpr char kModule[] = "KDR_Event_Window";
constexpr uint32_t kTemporary = 32000;

// Window message codes.
enum : int {
  kMsgResourceConflict = 1,
  kMsgDateThere = 2,
  kMsgShortDuration = 3,
  kMsgTooMany = 8,
  kMsgPastReminders = 17,
  kMsgPastEntries = 18,
  kMsgSameStart = 19,
  kMsgNoAttendees = 20,
  // The answers to this and the two update questions are read in QueryClose: 0 schedules the
  // entry, 1 closes without saving, and other values keep the window open.
  kMsgScheduleNew = 21,
  kMsgUpdateEdit = 22,
  kMsgUpdateReply = 23,
  // For this and the next code DeleteSelectedInstances goes ahead on answer 1 alone. That differs
  // from the closing questions, where 1 means leaving without saving.
  kMsgDeleteSome = 24,
  kMsgDeleteAll = 25,
  kMsgAccessLevel = 26,
};

// Destroys the item lists whose handles a list keyed by instance holds, once:
// the conflict check destroys the lists of the instances that it takes out
// of that list, so only those still held there are this holder's.
class AttendeeListsHolder {
 public:
  // The holder keeps a reference to the caller's handle, not a copy, so the list must outlive it.
  // In CheckConflicts it is declared after the KDR_AutoList of the same handle and is therefore
  // destroyed first, while the outer list can still be walked.
  explicit AttendeeListsHolder(BK_LIST& lists) : m_lists(lists) {}
  ~AttendeeListsHolder() { DestroyAll(); }
  AttendeeListsHolder(const AttendeeListsHolder&) = delete;
  AttendeeListsHolder& operator=(const AttendeeListsHolder&) = delete;
  // Each stored handle is destroyed while the list is walked, and the list is emptied afterwards.
  // The emptying lets CheckConflicts call this early and the destructor call it again: the second
  // walk finds no entries, so no handle is destroyed twice.
  void DestroyAll() {
    if (m_lists == nullptr) return;
    VELAPI_xInstanceId id;
    BK_LIST people = nullptr;
    for (uint32_t c = BK_ListGetFirst(m_lists, &id, &people); c == 0;
         c = BK_ListGetNext(m_lists, &id, &people))
      if (people != nullptr) BK_ListDestroy(&people);
    BK_ListDeleteAll(m_lists);
  }

 private:
  BK_LIST& m_lists;
};

// The text is returned by value. A pointer from c_str() on an unnamed result lasts to the end of
// that full expression, so a caller that needs it longer, as BuildTitle does, must keep the string
// in a variable.
std::string Message(uint16_t id) {
  KDR_String text;
  text.LoadString(id);
  return text.GetBuffer();
}

// The argument is in local minutes. Instance starts are stored in UTC, so callers pass them
// through UtcToLocal first, or a time near midnight could show the wrong day.
void LongDate(uint32_t localMinutes, KDR_String& text) {
  BK_DATE day;
  KDR_DateAndTime::MinutesToDate(localMinutes, day);
  KDR_GenPrefsDlog::FormatLongDate(day, text);
}

// Copies at most `limit` characters into a field of `size` bytes.
void PutText(char* field, size_t size, const char* text, size_t limit) {
  // Clearing the whole field supplies the terminating zero and leaves no remains of a longer old
  // text. The copied length is at most size - 1: with a limit of 64 and a 65-byte field, 64
  // characters fit and the last byte stays zero.
  std::memset(field, 0, size);
  size_t n = std::min(std::strlen(text), std::min(limit, size - 1));
  std::memcpy(field, text, n);
}

}  // namespace

// Members that can fail put their work in a lambda given to this wrapper. A return inside such a
// lambda leaves just the step, so a result has to travel through a captured variable, as in
// QueryClose and Schedule.
template <class Step>
void KDR_Event_Window::Labelled(int label, Step step) {
  KDR_RunLabelled(kModule, label, step);
}

// Callers use the lists and values they asked for straight after this call, so they depend on
// control not coming back here with a nonzero code.
void KDR_Event_Window::Check(int label, uint32_t code) { KDR_CheckLabelled(kModule, label, code); }

// The start is derived from date and the end from start, and members are initialised in the order
// the class declares them, so date, start and end must be declared in that order. The end is not
// wrapped here: opened at 23:30, start is 1410 and end is 1470.
KDR_Event_Window::KDR_Event_Window()
    : ownAgenda(0),
      multiSelect(0),
      date(KDR_DateAndTime::GetLocalNow()),
      start(date % 1440),
      duration(60),
      end(start + 60),
      replyAttend(1),
      replyNotAttend(0),
      replyLater(0),
      replyOtherTime(0),
      tentative(0),
      m_database(KDR_Database::GetDatabase()),
      m_openMode(1),
      m_editor(nullptr),
      m_eventId{0, 0},
      m_ownerItem{0, 0},
      m_userItem{0, 0},
      m_agendaItem{0, 0},
      m_initialTitle(nullptr),
      m_initialStart(0),
      m_initialDuration(60),
      m_initialAttendees(nullptr),
      m_pastEntriesShown(false),
      m_pastRemindersShown(false),
      m_attendeeTab(nullptr),
      m_attachmentTab(nullptr),
      m_optionTab(nullptr) {}

KDR_Event_Window::~KDR_Event_Window() = default;

// --- Opening and closing ---------------------------------------------------------------------

void KDR_Event_Window::Init(KDR_Event_Editor* editor, const VELAPI_xEvendId& eventId,
                            uint16_t /*instance*/, const VELAPI_xItemId& ownerItem,
                            const VELAPI_xItemId& userItem, const VELAPI_xItemId& agendaItem,
                            uint32_t mode, uint32_t ownAgendaFlag, KDR_String* initialTitle,
                            uint32_t initialStart, uint32_t initialDuration,
                            BK_LIST initialAttendees) {
  KDR_BusyScope busy;
  m_editor = editor;
  m_eventId = eventId;
  m_ownerItem = ownerItem;
  m_userItem = userItem;
  m_agendaItem = agendaItem;
  m_openMode = mode;
  ownAgenda = ownAgendaFlag;
  // Only the pointer is kept. The string must stay alive as long as Open and AddInstanceOnDay may
  // read it, and null means that no title was given.
  m_initialTitle = initialTitle;
  m_initialStart = initialStart;
  // Lengths of 0 to 4 minutes are replaced by an hour, while 5 and above are kept. Five minutes is
  // also the shortest duration the field handlers accept.
  m_initialDuration = initialDuration <= 4 ? 60 : initialDuration;
  m_initialAttendees = initialAttendees;
  if (m_editor != nullptr) m_editor->SetShowsInstanceList(true);
  // The window is registered under the event and the three items. Unregister passes the same
  // members, so changing one of them in between would make it ask for a different entry.
  if (KDR_Event_Editor_Mgr* manager = KDR_Event_Editor_Mgr::GetInstance())
    manager->Register(m_eventId, m_ownerItem, m_userItem, m_agendaItem, this);
}

void KDR_Event_Window::Unregister() {
  KDR_BusyScope busy;
  if (KDR_Event_Editor_Mgr* manager = KDR_Event_Editor_Mgr::GetInstance())
    manager->Unregister(m_eventId, m_ownerItem, m_userItem, m_agendaItem, this);
}

void KDR_Event_Window::Open() {
  KDR_BusyScope busy;
  try {
    // The current instance is remembered before the list is filled, so that its row can be found
    // again. Selecting that row has to wait for RefillDatesList, and OnSelectionChanged then
    // carries the selection into the editor and the fields.
    VELAPI_xInstanceId current = m_editor->GetCurrentInstanceId();
    // A given title is put on the entry unless the window was opened with mode 0. In that mode
    // AddInstanceOnDay can still take it for the first date.
    if (m_initialTitle != nullptr && m_openMode != 0) m_editor->SetTitle(*m_initialTitle);
    SetDatesListMultiSelect(true);
    RefillDatesList();
    ResetSelection(false);
    SelectRowOfInstance(current);
    OnSelectionChanged();
    ShowAttendeeTab();
    AfterOpen(0);
  } catch (int kind) {
    // For a service failure the place and code come from the statics of KDR_Except. Other int
    // exceptions carry no such details, so the module name is reported with zeros.
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportError(kModule, 0, 0);
  }
}

void KDR_Event_Window::BuildTitle(KDR_String& out) {
  const int mode = m_editor->GetMode();
  const uint16_t cls = m_editor->GetEventClass();
  // The title counts as missing when it is empty or still equals the text of string 21132. Such an
  // entry is named from its mode and class instead.
  const bool untitled = title.GetLength() == 0 || Message(21132) == title.GetBuffer();
  const bool holiday = cls == 1 || cls == 2;
  if (untitled) {
    static const uint16_t kModeWords[] = {22324, 22325, 22327, 22326};
    // The table is indexed by mode, and a mode outside 0 to 3 falls back to the word for mode 0.
    // Note that the ids for modes 2 and 3 are not in rising order.
    uint16_t modeWord = mode >= 0 && mode <= 3 ? kModeWords[mode] : 22324;
    uint16_t classWord = cls == 0 ? 22328 : holiday ? 22739 : cls == 3 ? 22330 : 22329;
    std::string m = Message(modeWord), c = Message(classWord);
    out.FormatMessage(22814, m.c_str(), c.c_str());
    return;
  }
  // Mode 2 wraps the title for every class, with a separate text for classes 1 and 2. Mode 3 wraps
  // it just for those two classes, and what remains shows the bare title.
  if (mode == 2) {
    out.FormatMessage(holiday ? 22817 : 22816, title.GetBuffer());
  } else if (mode == 3 && holiday) {
    out.FormatMessage(22817, title.GetBuffer());
  } else {
    out = title;
  }
}

// Returns 1 when the window may close and 0 when it must stay open. Without additions, updates or
// deletions it returns 1 and asks nothing.
int KDR_Event_Window::QueryClose() {
  int result = 1;
  Labelled(999, [&] {
    KDR_BusyScope busy;
    if (!(m_editor->HasAdditions() || m_editor->HasUpdates() || m_editor->HasDeletions()))
      return;
    int answer = 0;
    switch (m_editor->GetMode()) {
      case 0:
        answer = ShowMessage(kMsgScheduleNew);
        break;
      case 1:
        answer = ShowMessage(kMsgUpdateEdit);
        break;
      case 2:
        // In mode 2 the question depends on whether the user's own reply was changed. If something
        // else changed, the wording of an ordinary edit is used.
        answer = ShowMessage(m_editor->IsOwnReplyChanged() ? kMsgUpdateReply : kMsgUpdateEdit);
        break;
      default:
        answer = 0;
        break;
    }
    if (answer == 0) {
      // An entry with a date that nobody attends is not scheduled. The message is shown and the
      // window stays open, so the user can add people or choose to leave without saving.
      if (m_editor->HasInstanceWithoutAttendees()) {
        ShowMessage(kMsgNoAttendees);
        result = 0;
        return;
      }
      // The result is 0 before Schedule runs, so an exception that leaves Schedule cannot leave
      // the 1 from the top, which would let the window close.
      result = 0;
      result = Schedule();
    } else if (answer == 1) {
      result = 1;
    } else {
      result = 0;
    }
  });
  return result;
}

// The start index is ordered by start minute, so equal starts are neighbours and one pass
// comparing each entry with the next is enough. Starts of 600, 600 and 660 give true at the first
// pair. The index is rebuilt first because earlier edits may have moved dates.
bool KDR_Event_Window::HasDuplicateStart() {
  m_editor->BuildStartIndex();
  const KDR_EditorStartIndex& index = m_editor->GetStartIndex();
  for (auto it = index.begin(); it != index.end(); ++it) {
    auto next = std::next(it);
    if (next != index.end() && next->first == it->first) return true;
  }
  return false;
}

// Runs the checks that can refuse the entry, then clears past reminders, saves, and last offers
// the change notice. A result of 0 means a check refused and nothing was saved. The order matters,
// because a notice must not go out for an entry that was turned down.
int KDR_Event_Window::Schedule() {
  int result = 1;
  Labelled(1000, [&] {
    KDR_BusyScope busy;
    BK_LIST people = nullptr;
    KDR_AutoList holder(people);
    Check(100, ItemListCreate(&people));
    const int mode = m_editor->GetMode();
    const uint16_t cls = m_editor->GetEventClass();
    // A new entry is created with one instance per start minute: two dates
    // at one minute would leave one of them without its server id.
    if (mode == 0 && !m_editor->IsEventCreated() && HasDuplicateStart()) {
      ShowMessage(kMsgSameStart);
      result = 0;
      return;
    }
    // Resources are checked for class 0 in modes 0 and 1, and only when GetResourceConflicts
    // returns 0. The first conflicting date ends the loop, so the user sees one message even if
    // several dates conflict.
    if ((mode == 0 || mode == 1) && cls == 0 && m_database->GetResourceConflicts() == 0) {
      for (const auto& inst : m_editor->GetInstanceList()) {
        busy.Poll();
        m_editor->GetAttendeeIds(inst.first, people);
        if (ResourceHasConflict(inst.first, people, inst.second.start, inst.second.duration) !=
            0) {
          ShowMessage(kMsgResourceConflict);
          result = 0;
          break;
        }
      }
    }
    if (result == 1 && (mode == 0 || mode == 1) &&
        !xItemIdIsEqual(&m_editor->GetOwner(), &m_database->GetItemId())) {
      // When the entry's owner is not the database's own item, the right to manage that owner's
      // events at this access level is needed. Missing shared data counts as a refusal.
      KDR_SharedData* cache = m_database->GetSharedData();
      if (cache == nullptr ||
          !cache->CanDesignateManageEvents(m_editor->GetEventRecordConst().security_level)) {
        ShowMessage(kMsgAccessLevel);
        result = 0;
      }
    }
    if (result != 1) return;
    // Whether there are past dates and reminders is settled before Save, so the cleared reminders
    // are part of what is saved. If reminders were cleared, that message takes the place of the
    // one about past entries.
    bool past = m_editor->HasPastInstance();
    bool cleared = m_editor->ClearPastReminders();
    if (cleared) MarkPastReminders();
    else if (past) MarkPastEntries();
    // This is asked before Save, while the editor still holds the unsaved changes that the
    // question is about.
    bool noticeable = m_editor->HasNoticeableChanges();
    const KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
    // A new entry sends change 0 and an edited one keeps 3. In the other modes mailPreference
    // stays false, so replies lead to no notice from here.
    int change = 3;
    bool mailPreference = false;
    if (mode == 0) {
      change = 0;
      mailPreference = prefs != nullptr && prefs->MailOnCreate != 0;
    } else if (mode == 1) {
      mailPreference = prefs != nullptr && prefs->MailOnModify != 0;
    }
    m_editor->Save();
    if (m_database->GetMailEnabled() != 0 && mailPreference && noticeable && cls != 1 &&
        cls != 2) {
      // The attendee list from the resource check is reused for the recipients. If it comes back
      // empty, no notice is offered.
      m_editor->GetNoticeRecipients(people);
      uint32_t count = 0;
      Check(110, BK_ListGetElemNum(people, &count));
      if (count != 0) NotifyEntryChange(cls, change);
    }
  });
  return result;
}

// This and MarkPastEntries set the same two flags, so whichever comes first silences both for the
// rest of the window's life. The flags are set even when the mode shows no message.
void KDR_Event_Window::MarkPastReminders() {
  int mode = m_editor->GetMode();
  if (!m_pastEntriesShown && !m_pastRemindersShown && mode >= 0 && mode <= 3)
    ShowMessage(kMsgPastReminders);
  m_pastEntriesShown = m_pastRemindersShown = true;
}

void KDR_Event_Window::MarkPastEntries() {
  int mode = m_editor->GetMode();
  if (!m_pastEntriesShown && !m_pastRemindersShown && (mode == 0 || mode == 1))
    ShowMessage(kMsgPastEntries);
  m_pastEntriesShown = m_pastRemindersShown = true;
}

void KDR_Event_Window::AddGroupAttendees() {
  ShowAttendeeTab();
  if (m_attendeeTab != nullptr) m_attendeeTab->AddGroupFromPicker();
}

void KDR_Event_Window::AddAttachment() {
  ShowAttachmentTab();
  // The tab pointer starts as null, so it is tested after ShowAttachmentTab has had its chance to
  // set it. The tab is shown even when the entry cannot take attachments.
  if (m_editor->CanAttach() && m_attachmentTab != nullptr) m_attachmentTab->AttachFile();
}

void KDR_Event_Window::ToggleDatesList() { ShowDatesList(!IsDatesListShown()); }

void KDR_Event_Window::NewMailMessage() {
  Labelled(1030, [&] {
    // The typed fields are read before the dialog runs and written back after it, so that text not
    // yet taken over is kept.
    ReadFields();
    std::vector<VELAPI_xInstanceId> selected = Selected();
    // The front() below needs at least one selected date. An empty selection is therefore turned
    // into an end-of-list error here.
    if (selected.empty()) Check(140, BK_LIST_EOL);
    // The mail dialog makes the subject of a message regarding the entry.
    RunMailMessage(selected.front(), KDR_String(""), 0);
    FillFields();
  });
}

// --- The selection ---------------------------------------------------------------------------

std::vector<VELAPI_xInstanceId> KDR_Event_Window::Selected() {
  std::vector<VELAPI_xInstanceId> out;
  for (const auto& s : m_editor->GetSelection()) out.push_back(s.first);
  return out;
}

bool KDR_Event_Window::IsDatesListEmpty() {
  KDR_DatesList* list = GetDatesList();
  return list == nullptr || list->GetRowCount() == 0;
}

// On a match the row goes to the caller and the result is true. Otherwise row is left as it was,
// so it must not be used after false.
bool KDR_Event_Window::FindRowOfInstance(const VELAPI_xInstanceId& instance, uint16_t& row) {
  KDR_DatesList* list = GetDatesList();
  if (list == nullptr) return false;
  const uint16_t n = list->GetRowCount();
  for (uint16_t r = 0; r < n; ++r) {
    VELAPI_xInstanceId id = {{0, 0}, 0};
    list->GetItem(r, id);
    if (xInstanceIdIsEqual(&id, &instance)) {
      row = r;
      return true;
    }
  }
  return false;
}

void KDR_Event_Window::ResetSelection(bool select) {
  if (IsDatesListEmpty()) return;
  GetDatesList()->SelectAll(select);
}

void KDR_Event_Window::SelectRow(uint16_t row, bool select) {
  if (IsDatesListEmpty()) return;
  GetDatesList()->SetRowSelected(select, row);
}

void KDR_Event_Window::SelectFirstRow() {
  if (!IsDatesListEmpty()) SelectRow(0, true);
}

void KDR_Event_Window::SelectRowOfInstance(const VELAPI_xInstanceId& instance) {
  Labelled(1090, [&] {
    uint16_t row = 0;
    if (FindRowOfInstance(instance, row)) SelectRow(row, true);
  });
}

// The row is added to whatever is already selected, since nothing is cleared first.
// OnSelectionChanged then makes the editor and the fields follow.
void KDR_Event_Window::GoToInstance(const VELAPI_xInstanceId& instance) {
  SelectRowOfInstance(instance);
  OnSelectionChanged();
}

// Rebuilds the editor's selection, the pairs of instance and row that the other methods loop over,
// from the rows marked in the list. The row is stored so that icons can be set without a search,
// and it holds good only while the list keeps its order.
void KDR_Event_Window::UpdateSelectionFromList() {
  Labelled(1110, [&] {
    KDR_EditorSelection& selection = m_editor->GetSelection();
    selection.clear();
    // Without an instance list the current instance stands as the whole selection, with row 0. The
    // row icon methods test the same condition and do nothing then.
    if (!m_editor->ShowsInstanceList()) {
      selection.Add(m_editor->GetCurrentInstanceId(), 0);
      return;
    }
    KDR_DatesList* list = GetDatesList();
    if (list == nullptr) return;
    uint16_t count = 0;
    // The array comes from new[] and belongs to the caller, which is why it is released with
    // delete[] here and in the other places that ask for the selected rows.
    uint16_t* rows = list->GetSelectedRows(count);
    for (uint16_t i = count; i > 0; --i) {
      VELAPI_xInstanceId id = {{0, 0}, 0};
      list->GetItem(rows[i - 1], id);
      selection.Add(id, rows[i - 1]);
    }
    delete[] rows;
  });
}

// Hands the marked rows to the caller for a later RestoreListSelection. With selectAll it also
// marks every row and passes that on to the editor, so that a following loop over the selection
// covers all listed dates.
void KDR_Event_Window::SaveListSelection(std::vector<uint16_t>& rows, bool selectAll) {
  rows.clear();
  if (IsDatesListEmpty()) return;
  KDR_BusyScope busy;
  BeginListUpdate();
  uint16_t count = 0;
  uint16_t* selected = GetDatesList()->GetSelectedRows(count);
  rows.assign(selected, selected + count);
  delete[] selected;
  if (selectAll) {
    ResetSelection(true);
    OnSelectionChanged();
  }
  EndListUpdate();
}

// Clears the marks and sets the saved ones again, skipping row numbers beyond the end of a list
// that has become shorter. The editor's selection is not touched, so a caller that needs it in
// step calls OnSelectionChanged afterwards, as CheckConflicts does.
void KDR_Event_Window::RestoreListSelection(const std::vector<uint16_t>& rows) {
  if (IsDatesListEmpty()) return;
  KDR_BusyScope busy;
  BeginListUpdate();
  ResetSelection(false);
  for (uint16_t r : rows)
    if (r < GetDatesList()->GetRowCount()) SelectRow(r, true);
  EndListUpdate();
}

// --- The dates list ----------------------------------------------------------------------------

void KDR_Event_Window::BeginListUpdate() {
  if (KDR_DatesList* list = GetDatesList()) list->FreezeLayout();
}

void KDR_Event_Window::EndListUpdate() {
  if (KDR_DatesList* list = GetDatesList()) list->ThawLayout();
}

KDR_String KDR_Event_Window::FormatInstanceLine(const VELAPI_Event& event,
                                                const VELAPI_EventInstance& instance) {
  // A date without a title of its own shows the title of the event. ApplyFields and
  // AddInstanceOnDay keep to the same rule.
  KDR_String line(instance.title[0] != '\0' ? instance.title : event.title);
  if ((instance.status_flags & EVINST_TENTATIVE) != 0) {
    line += " ";
    line += Message(21215).c_str();
  }
  uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
  KDR_String text;
  LongDate(local, text);
  line += " ";
  line += text;
  // A time of day is added for class 0 alone; the other classes are shown by date.
  if (event.event_class == 0) {
    KDR_String time;
    KDR_GenPrefsDlog::FormatTime(local % 1440, time);
    line += Message(21214).c_str();
    line += time;
  }
  return line;
}

void KDR_Event_Window::ClearRowIcons(uint16_t row) {
  if (!m_editor->ShowsInstanceList()) return;
  KDR_DatesList* list = GetDatesList();
  if (list == nullptr) return;
  // Columns 0 to 3 hold the reply, the other-time mark, the reminder and the conflict state. The
  // last starts as unchecked for class 0 and empty for the other classes, which are not checked
  // for conflicts.
  for (uint16_t c = 0; c < 3; ++c) list->SetCellIcon(row, c, KDR_ICON_NONE);
  list->SetCellIcon(row, 3, m_editor->GetEventClass() == 0 ? KDR_ICON_UNCHECKED : KDR_ICON_NONE);
}

void KDR_Event_Window::SetRowReminderIcon(uint16_t row, const VELAPI_EventAttendance& a) {
  if (!m_editor->ShowsInstanceList() || GetDatesList() == nullptr) return;
  GetDatesList()->SetCellIcon(row, 2, a.reminder.flags != 0 ? KDR_ICON_REMINDER : KDR_ICON_NONE);
}

void KDR_Event_Window::SetRowReplyIcons(uint16_t row, const VELAPI_EventAttendance& a) {
  if (!m_editor->ShowsInstanceList() || GetDatesList() == nullptr) return;
  const uint8_t confirmed = a.reply[EVATT_REPLY_CONFIRMED];
  const uint8_t attending = a.reply[EVATT_REPLY_ATTENDING];
  // An unconfirmed attendance shows as no answer whatever its attending byte says. The other-time
  // mark also needs a confirmed reply, so somebody who has not answered never gets it.
  uint16_t reply = confirmed == 0 ? KDR_ICON_NO_ANSWER
                                  : attending != 0 ? KDR_ICON_ATTENDING : KDR_ICON_DECLINED;
  GetDatesList()->SetCellIcon(row, 0, reply);
  GetDatesList()->SetCellIcon(
      row, 1,
      confirmed == 1 && a.reply[EVATT_REPLY_TIME_ACCEPTED] != 1 ? KDR_ICON_OTHER_TIME
                                                                : KDR_ICON_NONE);
}

void KDR_Event_Window::SetRowConflictIcon(uint16_t row, uint16_t icon) {
  if (!m_editor->ShowsInstanceList() || GetDatesList() == nullptr) return;
  GetDatesList()->SetCellIcon(row, 3, icon);
}

// A changed date or time makes an earlier conflict result worthless, so the selected rows go back
// to unchecked. The row numbers come from the editor's selection, not from a new search.
void KDR_Event_Window::MarkConflictsUnchecked() {
  for (const auto& s : m_editor->GetSelection())
    SetRowConflictIcon(s.second,
                       m_editor->GetEventClass() == 0 ? KDR_ICON_UNCHECKED : KDR_ICON_NONE);
}

void KDR_Event_Window::RefillDatesList() {
  Labelled(1060, [&] {
    KDR_BusyScope busy;
    KDR_DatesList* list = GetDatesList();
    if (list == nullptr) return;
    BeginListUpdate();
    // The index must be rebuilt before the list is filled, because it sets the order of the rows:
    // the dates appear by start minute.
    m_editor->BuildStartIndex();
    list->DeleteAll();
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    for (const auto& e : m_editor->GetStartIndex()) {
      VELAPI_EventInstance record;
      m_editor->GetInstance(e.second, record);
      uint16_t row = list->AddItem(FormatInstanceLine(m_editor->GetEventRecordConst(), record),
                                   e.second);
      // The reply and reminder icons describe the acting user's own attendance. Where that user
      // does not attend there is no record to read, so the row gets the cleared icons.
      if (!m_editor->IsAttending(me, e.second)) {
        ClearRowIcons(row);
        continue;
      }
      VELAPI_EventAttendance own;
      m_editor->GetAttendance(VELAPI_xEvInstAttId{e.second, me}, own);
      SetRowReminderIcon(row, own);
      SetRowReplyIcons(row, own);
      SetRowConflictIcon(row,
                         m_editor->GetEventClass() == 0 ? KDR_ICON_UNCHECKED : KDR_ICON_NONE);
    }
    EndListUpdate();
  });
}

void KDR_Event_Window::DeleteSelectedInstances() {
  Labelled(1020, [&] {
    // Dates are deleted only where they can be changed: in reply and view
    // modes the list's Delete key must not take dates (and, at the last
    // one, the entry) off the server.
    const int mode = m_editor->GetMode();
    if (mode != 0 && mode != 1) return;
    KDR_BusyScope busy;
    KDR_DatesList* list = GetDatesList();
    if (list == nullptr) return;
    uint16_t n = 0;
    uint16_t* raw = list->GetSelectedRows(n);
    std::vector<uint16_t> rows(raw, raw + n);
    delete[] raw;
    if (n == 0) return;
    const uint16_t total = list->GetRowCount();
    // The question is asked only in windows opened with mode 1. The dates list is brought up
    // first, so the user can see which rows are meant.
    if (m_openMode == 1) {
      if (!IsDatesListShown()) ShowDatesList(true);
      int answer = ShowMessage(n != total ? kMsgDeleteSome : kMsgDeleteAll);
      if (answer != 1) return;
    }
    // Typed but unread text is taken over before rows disappear, because the later
    // OnSelectionChanged fills the fields afresh.
    ReadFields();
    list->Freeze();
    BeginListUpdate();
    // Rows are deleted from the last to the first. With rows 1 and 3 marked, deleting 1 first
    // would move the old row 3 to 2 and the next step would hit the wrong date.
    for (size_t i = rows.size(); i > 0; --i) {
      VELAPI_xInstanceId id = {{0, 0}, 0};
      list->GetItem(rows[i - 1], id);
      // The id was read from the row just before, since it can no longer be fetched once the row
      // is gone. The list, the editor and the selection must lose the date together.
      list->DeleteRow(rows[i - 1]);
      VELAPI_EventInstance out;
      m_editor->DeleteInstance(id, out);
      m_editor->GetSelection().Remove(id);
    }
    EndListUpdate();
    if (list->GetRowCount() != 0) {
      list->Thaw();
      OnSelectionChanged();
    } else {
      list->Thaw();
      // With the last date gone there is nothing left to show, so the deletion is saved at once,
      // except in windows opened with mode 0.
      if (m_openMode != 0) Schedule();
    }
  });
}

void KDR_Event_Window::OnRepeating() {
  Labelled(1040, [&] {
    KDR_DatesList* list = GetDatesList();
    uint16_t rowCount = list != nullptr ? list->GetRowCount() : 0;
    // The fields are read before the dialog and filled again after it, whether or not the user
    // accepts new dates. The dialog starts from the local start of the first selected date.
    ReadFields();
    std::vector<VELAPI_xInstanceId> selected = Selected();
    if (selected.empty()) Check(150, BK_LIST_EOL);
    VELAPI_EventInstance record;
    m_editor->GetInstance(selected.front(), record);
    BK_LIST dates = nullptr;
    KDR_AutoList holder(dates);
    if (RunRepeatingDates(KDR_DateAndTime::UtcToLocal(record.start), dates, rowCount) != 0) {
      ReplaceDates(dates);
      ShowDatesList(true);
    }
    FillFields();
  });
}

// Existing dates are moved onto the new days first, which keeps their attendees and replies; only
// then are dates added or removed. With 3 rows and 2 new days, two are moved and one is deleted;
// with 2 rows and 4 days, two are moved and two added. The list is refilled at the end, so row i
// keeps naming the same instance meanwhile.
void KDR_Event_Window::ReplaceDates(BK_LIST dates) {
  KDR_BusyScope busy;
  KDR_DatesList* list = GetDatesList();
  if (list == nullptr || dates == nullptr) return;
  uint16_t rowCount = list->GetRowCount();
  uint16_t i = 0;
  BK_DATE day;
  uint32_t code = BK_ListGetFirst(dates, nullptr, &day);
  for (; code == 0 && i < rowCount; code = BK_ListGetNext(dates, nullptr, &day), ++i) {
    VELAPI_xInstanceId id = {{0, 0}, 0};
    list->GetItem(i, id);
    VELAPI_EventInstance record;
    m_editor->GetInstance(id, record);
    uint16_t dayId = 0;
    BK_DateGetDayId(&day, &dayId);
    uint32_t local = KDR_DateAndTime::UtcToLocal(record.start);
    // Day ids count from 1, so day 3 begins at minute 2880. The time of day is taken from the
    // local start, and a date at 09:00 becomes 2880 + 540 = 3420 before the change back to UTC.
    record.start = KDR_DateAndTime::LocalToUtc((dayId - 1u) * 1440u + local % 1440);
    m_editor->WriteInstance(id, record);
  }
  // The walk goes on where the first loop stopped. If that loop ended because the days ran out,
  // code is nonzero and nothing is added.
  for (; code == 0; code = BK_ListGetNext(dates, nullptr, &day)) {
    uint16_t dayId = 0;
    BK_DateGetDayId(&day, &dayId);
    AddInstanceOnDay((dayId - 1u) * 1440u);
  }
  // Neither loop condition moves i: deleting row i brings the next one to the same place, and
  // rowCount shrinks until no surplus row is left.
  while (i < rowCount) {
    VELAPI_xInstanceId id = {{0, 0}, 0};
    list->GetItem(i, id);
    list->DeleteRow(i);
    --rowCount;
    VELAPI_EventInstance out;
    m_editor->DeleteInstance(id, out);
    m_editor->GetSelection().Remove(id);
  }
  RefillDatesList();
  ResetSelection(true);
  OnSelectionChanged();
}

// Adds a date on the given local day, modelled on the earliest existing date. If the limit is
// reached or the start minute is taken, a message is shown and nothing is added.
void KDR_Event_Window::AddInstanceOnDay(uint32_t dayStart) {
  Labelled(1130, [&] {
    KDR_DatesList* list = GetDatesList();
    if (list != nullptr && list->GetRowCount() >= m_database->GetMaxRecur()) {
      ShowMessage(kMsgTooMany);
      return;
    }
    m_editor->BuildStartIndex();
    const KDR_EditorStartIndex& index = m_editor->GetStartIndex();
    VELAPI_EventInstance templ;
    const KDR_EditorAttendances* attendances = nullptr;
    // The first date of an entry has no model, so one is made from the editor's defaults and the
    // values given to Init. A zero initial start means that none was given.
    if (index.empty()) {
      m_editor->InitNewInstance(templ);
      if (m_initialTitle != nullptr)
        PutText(templ.title, sizeof templ.title, m_initialTitle->GetBuffer(), 64);
      if (m_initialStart != 0) templ.start = KDR_DateAndTime::LocalToUtc(m_initialStart);
      templ.duration = m_initialDuration;
    } else {
      m_editor->GetInstance(index.begin()->second, templ);
      attendances = m_editor->GetAttendanceList(index.begin()->second);
    }
    // The model's local time of day is put on the new day. For dayStart 2880 and a model at 10:00,
    // the local start is 2880 + 600 = 3480. Working in UTC minutes could move the date to a
    // neighbouring day.
    uint32_t newStart =
        KDR_DateAndTime::LocalToUtc(dayStart + KDR_DateAndTime::UtcToLocal(templ.start) % 1440);
    if (m_editor->HasInstanceStartingAt(newStart)) {
      ShowMessage(kMsgDateThere);
      return;
    }
    VELAPI_EventInstance record;
    std::memset(&record, 0, sizeof record);
    // The new date gets a visible title of its own, from the model or, if that has none, from the
    // event.
    PutText(record.title, sizeof record.title,
            templ.title[0] != '\0' ? templ.title : m_editor->GetEventRecordConst().title, 64);
    PutText(record.location, sizeof record.location, templ.location, 32);
    record.start = newStart;
    record.duration = templ.duration;
    // The template's attendances, copied before the editor's lists change.
    std::vector<VELAPI_EventAttendance> copies;
    if (attendances != nullptr)
      for (const auto& a : *attendances) copies.push_back(a.second);
    VELAPI_xInstanceId made = m_editor->AddInstance(record);
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    // With no attendances to copy, the acting user becomes the one attendee, which keeps a new
    // date from being one without attendees.
    if (copies.empty()) {
      VELAPI_xEvInstAttId id = {made, me};
      VELAPI_EventAttendance own;
      m_editor->PrepareAttendance(id, own);
      own.xEvInstAttId = id;
      m_editor->AddAttendance(id, own);
      return;
    }
    // The loop variable is a copy on purpose, as it is changed for the new date. Other people's
    // replies to the model do not count for the new date, so they start as unanswered with the
    // time accepted, while the acting user's record is set up by PrepareAttendance.
    for (VELAPI_EventAttendance a : copies) {
      VELAPI_xEvInstAttId id = {made, a.xEvInstAttId.xItemId};
      if (xItemIdIsEqual(&id.xItemId, &me)) {
        m_editor->PrepareAttendance(id, a);
      } else {
        a.reply[EVATT_REPLY_CONFIRMED] = 0;
        a.reply[EVATT_REPLY_ATTENDING] = 0;
        a.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
      }
      // The copied record still carries the id, start and duration of the model. They are replaced
      // last, after PrepareAttendance has worked on the record.
      a.xEvInstAttId = id;
      a.start = record.start;
      a.duration = record.duration;
      m_editor->AddAttendance(id, a);
    }
  });
}

// --- Conflicts and the scheduling aids -----------------------------------------------------------

int KDR_Event_Window::HasConflicts(uint32_t from, uint32_t to, BK_LIST people,
                                   const VELAPI_xInstanceId& instance) {
  BK_LIST all = nullptr;
  KDR_AutoList holder(all);
  // Without a list of people everybody attending the entry is checked. The own list is released by
  // the holder on return, and if it cannot be created the error is reported and the result is 0.
  if (people == nullptr) {
    uint32_t code = ItemListCreate(&all);
    if (code != 0) {
      ReportError(kModule, 525, code);
      return 0;
    }
    m_editor->GetAllAttendeeIds(all);
    people = all;
  }
  // The span is stretched to at least three minutes, so an entry of zero length is still compared
  // with a real interval: 600 to 600 becomes 600 to 603.
  if (to < from + 3) to = from + 3;
  return m_database->HasAgendaConflicts(instance, people, from, to - from) ? 1 : 0;
}

// Checks the selected dates one by one without a dialog and sets each row's icon from the result.
// CheckConflicts does this through a dialog, which can also narrow down what is checked.
void KDR_Event_Window::CheckAllConflicts() {
  Labelled(1120, [&] {
    if (m_editor->GetEventClass() != 0) return;
    KDR_BusyScope busy;
    BeginListUpdate();
    BK_LIST people = nullptr;
    KDR_AutoList holder(people);
    Check(360, ItemListCreate(&people));
    for (const auto& s : m_editor->GetSelection()) {
      m_editor->GetAttendeeIds(s.first, people);
      VELAPI_EventInstance record;
      m_editor->GetInstance(s.first, record);
      SetRowConflictIcon(s.second,
                         HasConflicts(record.start, record.start + record.duration, people,
                                      s.first) == 1
                             ? KDR_ICON_CONFLICT
                             : KDR_ICON_NONE);
    }
    EndListUpdate();
  });
}

// Collects row, attendees, start and duration for each selected date in four lists with the same
// instance keys and hands them to the dialog. With keepSelection 1 all dates are checked and the
// user's marks are put back at the end; otherwise the marked ones are checked.
void KDR_Event_Window::CheckConflicts(int keepSelection) {
  Labelled(1050, [&] {
    KDR_BusyScope busy;
    BeginListUpdate();
    if (m_editor->GetEventClass() != 0) {
      EndListUpdate();
      return;
    }
    BK_LIST rows = nullptr, attendees = nullptr, starts = nullptr, durations = nullptr;
    KDR_AutoList h1(rows), h2(attendees), h3(starts), h4(durations);
    Check(160, BK_ListCreate(&rows, sizeof(VELAPI_xInstanceId), 2, 0, xInstanceIdCompare, nullptr));
    Check(170, BK_ListCreate(&attendees, sizeof(VELAPI_xInstanceId), sizeof(BK_LIST), 0,
                             xInstanceIdCompare, nullptr));
    Check(180, BK_ListCreate(&starts, sizeof(VELAPI_xInstanceId), 4, 0, xInstanceIdCompare,
                             nullptr));
    Check(190, BK_ListCreate(&durations, sizeof(VELAPI_xInstanceId), 4, 0, xInstanceIdCompare,
                             nullptr));
    std::vector<uint16_t> kept;
    if (keepSelection == 1) SaveListSelection(kept, true);
    // The attendee lists belong to the attendee list from here on: the
    // check destroys those of the instances it takes out, and the rest are
    // destroyed below, whatever the check or a failure left there.
    AttendeeListsHolder lists(attendees);
    for (const auto& s : m_editor->GetSelection()) {
      uint16_t row = s.second;
      SetRowConflictIcon(row, KDR_ICON_NONE);
      Check(210, BK_ListAddLast(rows, &s.first, &row));
      BK_LIST people = nullptr;
      Check(220, ItemListCreate(&people));
      // Until the handle is in the attendee list the holder does not know it. If adding fails, it
      // is therefore destroyed here, before Check reports the error.
      if (uint32_t added = BK_ListAddLast(attendees, &s.first, &people); added != 0) {
        BK_ListDestroy(&people);
        Check(230, added);
      }
      m_editor->GetAttendeeIds(s.first, people);
      VELAPI_EventInstance record;
      m_editor->GetInstance(s.first, record);
      Check(250, BK_ListAddLast(starts, &s.first, &record.start));
      Check(260, BK_ListAddLast(durations, &s.first, &record.duration));
    }
    // The rows list serves as the answer too: after a nonzero result, the rows still in it get the
    // conflict icon. Rows taken out keep the empty icon set in the loop above.
    if (RunCheckConflicts(rows, attendees, starts, durations) != 0) {
      VELAPI_xInstanceId id;
      uint16_t row = 0;
      for (uint32_t c = BK_ListGetFirst(rows, &id, &row); c == 0;
           c = BK_ListGetNext(rows, &id, &row))
        SetRowConflictIcon(row, KDR_ICON_CONFLICT);
    }
    lists.DestroyAll();
    EndListUpdate();
    // The marks come back before OnSelectionChanged, so that the editor's selection and the fields
    // follow the user's own choice and not the full list used for the check.
    if (keepSelection == 1) RestoreListSelection(kept);
    OnSelectionChanged();
  });
}

int KDR_Event_Window::ResourceHasConflict(const VELAPI_xInstanceId& instance, BK_LIST attendees,
                                          uint32_t from, uint32_t length) {
  // Very short spans are raised to two minutes, so that the query has an interval to work with.
  if (length < 2) length = 2;
  return m_database->HasResourceConflicts(instance, attendees, from, length) ? 1 : 0;
}

void KDR_Event_Window::FindAvailableRooms() {
  Labelled(1010, [&] {
    ShowAttendeeTab();
    ReadFields();
    BK_LIST times = nullptr, rooms = nullptr;
    KDR_AutoList h1(times), h2(rooms);
    Check(120, BK_ListCreate(&times, sizeof(VELAPI_xInstanceId), 8, 0, xInstanceIdCompare,
                             nullptr));
    for (const auto& s : m_editor->GetSelection()) {
      VELAPI_EventInstance record;
      m_editor->GetInstance(s.first, record);
      // The record is two 32-bit values, matching the 8 bytes given to BK_ListCreate: start and
      // length in minutes. Classes other than 0 take a whole day, 1440 minutes.
      uint32_t span[2] = {record.start, m_editor->GetEventClass() == 0 ? record.duration : 1440};
      Check(130, BK_ListAddLast(times, &s.first, span));
    }
    if (RunAvailableRooms(times, rooms) != 0) AddResources(rooms);
    FillFields();
  });
}

// Adds the chosen rooms through the attendee tab, and does nothing for an empty list or before
// that tab exists.
void KDR_Event_Window::AddResources(BK_LIST rooms) {
  uint32_t count = 0;
  Check(370, BK_ListGetElemNum(rooms, &count));
  if (count == 0 || m_attendeeTab == nullptr) return;
  std::vector<VELAPI_xItemId> items;
  VELAPI_xItemId id;
  VELAPI_Item record;
  for (uint32_t c = BK_ListGetFirst(rooms, &id, &record); c == 0;
       c = BK_ListGetNext(rooms, &id, &record))
    items.push_back(id);
  // The ids were copied out first, so the room list is not being walked while the attendees
  // change. The fields are then reloaded, as the selected dates now have more attendees.
  for (size_t i = items.size(); i > 0; --i) m_attendeeTab->AddPerson(items[i - 1]);
  LoadFieldsFromSelection();
  FillFields();
}

void KDR_Event_Window::OnSuggestTime() {
  Labelled(1010, [&] {
    ReadFields();
    BK_LIST people = nullptr;
    KDR_AutoList holder(people);
    Check(100, ItemListCreate(&people));
    m_editor->GetSelectedAttendeeIds(people);
    // The dialog works on copies, so leaving it without a choice keeps the fields as they are. The
    // search runs to date + 10080, which is seven days of 1440 minutes.
    uint32_t d = date, len = duration, s = start;
    if (RunSuggestTime(people, d, date + 10080, len, s) != 0) {
      date = d;
      duration = len;
      start = s;
      end = start + duration;
      // Code 12 writes start and duration in one pass, where a start change followed by a duration
      // change would need two.
      ApplyChange(12);
    }
    FillFields();
  });
}

// The caller's values change only when the dialog returns nonzero, so they also serve as the
// starting proposal.
void KDR_Event_Window::SuggestTimeFor(uint32_t& from, uint32_t& length) {
  Labelled(1140, [&] {
    BK_LIST people = nullptr;
    KDR_AutoList holder(people);
    Check(390, ItemListCreate(&people));
    m_editor->GetSelectedAttendeeIds(people);
    uint32_t d = from, len = length, s = from;
    if (RunSuggestTime(people, d, from, len, s) != 0) {
      from = d + s;
      length = len;
    }
  });
}

// --- Fields across the selected instances ---------------------------------------------------------

KDR_String KDR_Event_Window::FormatTimeRange(const VELAPI_Event& event,
                                             const VELAPI_EventInstance& instance) {
  uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
  KDR_String text;
  LongDate(local, text);
  if (event.event_class == 0) {
    KDR_String from, to;
    KDR_GenPrefsDlog::FormatTime(local % 1440, from);
    // The end is wrapped at midnight for display: 23:00 with 120 minutes is 1380 + 120 = 1500,
    // shown as minute 60, or 01:00. The date in the text stays that of the start.
    KDR_GenPrefsDlog::FormatTime((local + instance.duration) % 1440, to);
    text += Message(21214).c_str();
    text += from;
    text += Message(20118).c_str();
    text += to;
  }
  return text;
}

void KDR_Event_Window::LoadFromEntry(const VELAPI_Event& event,
                                     const VELAPI_EventInstance& instance) {
  proposedBy = "";
  if (event.event_class != 2)
    KDR_GenPrefsDlog::GetItemDisplayName(event.owner, m_database, proposedBy);
  if (!xItemIdIsNull(&event.creator))
    KDR_GenPrefsDlog::GetItemDisplayName(event.creator, m_database, creatorName);
  if (!xItemIdIsNull(&m_userItem)) {
    KDR_GenPrefsDlog::GetItemDisplayName(m_userItem, m_database, replyForName);
    replyForText.FormatMessage(22731, replyForName.GetBuffer());
  }
  title = instance.title[0] != '\0' ? instance.title : event.title;
  location = instance.location;
  m_editor->GetOwnerName(ownerName);
  // The field date holds the full local minute, time of day included, and start is its remainder
  // by 1440. ApplyFields relies on this when it cuts date back to midnight and adds start.
  date = KDR_DateAndTime::UtcToLocal(instance.start);
  LongDate(date, dateText);
  start = date % 1440;
  KDR_GenPrefsDlog::FormatTime(start, startText);
  duration = instance.duration;
  KDR_GenPrefsDlog::FormatDuration(duration, durationText);
  // The number is kept unwrapped, so it can pass 1440 for an entry that runs over midnight; only
  // the text is wrapped. The time handlers store it wrapped instead, so readers of end must allow
  // for both.
  end = start + duration;
  KDR_GenPrefsDlog::FormatTime(end % 1440, endText);
  tentative = (instance.status_flags & EVINST_TENTATIVE) != 0 ? 1 : 0;
  timeRangeText = FormatTimeRange(event, instance);
}

// Fills the fields from one selected date, or with what two or more have in common. With nothing
// selected the fields keep their values, and the current tab is refreshed in each case.
void KDR_Event_Window::LoadFieldsFromSelection() {
  Labelled(1070, [&] {
    KDR_BusyScope busy;
    std::vector<VELAPI_xInstanceId> selected = Selected();
    const int mode = m_editor->GetMode();
    const bool editable = mode == 0 || mode == 1;
    const bool meeting = m_editor->GetEventClass() == 0;
    if (selected.size() == 1) {
      VELAPI_EventInstance record;
      m_editor->GetInstance(selected.front(), record);
      LoadFromEntry(m_editor->GetEventRecordConst(), record);
      if (editable) {
        if (KDR_DateControl* c = GetDateControl()) c->SetBlank(false);
        if (meeting) {
          if (KDR_TimeControl* c = GetStartTimeControl()) c->SetBlank(false);
          if (KDR_DurationControl* c = GetDurationControl()) c->SetBlank(false);
          if (KDR_TimeControl* c = GetEndTimeControl()) c->SetBlank(false);
        }
      }
      const VELAPI_xItemId& me = m_editor->GetActingItem();
      if (m_editor->IsAttending(me, selected.front())) {
        VELAPI_EventAttendance own;
        m_editor->GetAttendance(VELAPI_xEvInstAttId{selected.front(), me}, own);
        LoadReply(own);
      } else {
        // With no attendance there is no reply to show, so all four choices are off. That is not
        // the mixed state, which is -1.
        replyAttend = replyNotAttend = replyLater = replyOtherTime = 0;
      }
    } else if (selected.size() >= 2) {
      m_editor->GetCommonTitle(title, 2);
      m_editor->GetCommonLocation(location, 2);
      // When the dates differ, the text is emptied and the control is blanked, so no value is
      // shown that holds for just some of them. Each field is judged by itself, so a common start
      // can stand beside a blank date.
      bool sameDate = m_editor->GetCommonDate(date, 2);
      if (sameDate) LongDate(date, dateText);
      else dateText = "";
      bool sameStart = m_editor->GetCommonStartTime(start, 2);
      if (sameStart) KDR_GenPrefsDlog::FormatTime(start, startText);
      else startText = "";
      bool sameDuration = m_editor->GetCommonDuration(duration, 2);
      if (sameDuration) KDR_GenPrefsDlog::FormatDuration(duration, durationText);
      else durationText = "";
      bool sameEnd = m_editor->GetCommonEndTime(end, 2);
      if (sameEnd) KDR_GenPrefsDlog::FormatTime(end % 1440, endText);
      else endText = "";
      timeRangeText = "";
      if (editable) {
        if (KDR_DateControl* c = GetDateControl()) c->SetBlank(!sameDate);
        if (meeting) {
          if (KDR_TimeControl* c = GetStartTimeControl()) c->SetBlank(!sameStart);
          if (KDR_DurationControl* c = GetDurationControl()) c->SetBlank(!sameDuration);
          if (KDR_TimeControl* c = GetEndTimeControl()) c->SetBlank(!sameEnd);
        }
      }
      int a = 0, d = 0, u = 0, flag = 0;
      if (m_editor->GetCommonReply(a, d, u, 2)) {
        replyAttend = a, replyNotAttend = d, replyLater = u;
      } else {
        // The value -1 marks choices that differ between the dates. StoreReply tests for 0 and 1,
        // so a choice left at -1 changes nothing in the stored replies.
        replyAttend = replyNotAttend = replyLater = -1;
      }
      replyOtherTime = m_editor->GetCommonStatusFlag(flag, 2) ? flag : -1;
      tentative = m_editor->GetCommonInstanceFlag(flag, 2) ? flag : -1;
    }
    if (KDR_Event_TabBase* tab = GetCurrentTab()) tab->Refresh();
  });
}

// Changes only the copies given to it, apart from the title for older servers; ApplyChange decides
// which copy is written back. The code names the changed field, so the other fields, which may be
// mixed, are left out.
void KDR_Event_Window::ApplyFields(const VELAPI_Event& /*event*/, VELAPI_EventInstance& instance,
                                   VELAPI_EventAttendance& attendance, int code) {
  const bool current = m_database->IsServerA0253OrLater();
  switch (code) {
    case 0:
      // The event title stays: the dates that are not selected show it.
      if (current) {
        PutText(instance.title, sizeof instance.title, title.GetBuffer(), 64);
      } else {
        VELAPI_Event& record = m_editor->GetEventRecord();
        // Servers without titles for single dates get the title in the event record, where it
        // applies to the dates that have none of their own.
        PutText(record.title, sizeof record.title, title.GetBuffer(), 64);
      }
      break;
    case 1:
      if (current) PutText(instance.location, sizeof instance.location, location.GetBuffer(), 32);
      break;
    case 2:
      if (tentative != 0) instance.status_flags |= EVINST_TENTATIVE;
      else instance.status_flags &= static_cast<uint8_t>(~EVINST_TENTATIVE);
      break;
    case 3:
    case 4:
    case 12:
      // With one date selected, day and time both come from the fields. With several, code 4 alone
      // moves the start and each date keeps its day: local minute 3480 with start 540 gives 3480 -
      // 600 + 540 = 3420.
      if (m_editor->GetSelectedCount() < 2) {
        instance.start = KDR_DateAndTime::LocalToUtc(date - date % 1440 + start);
      } else if (code == 4) {
        uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
        instance.start = KDR_DateAndTime::LocalToUtc(local - local % 1440 + start % 1440);
      }
      if (code == 12) instance.duration = duration;
      break;
    case 5:
    case 6:
      instance.duration = duration;
      break;
    case 7:
    case 8:
    case 9:
    case 10:
      StoreReply(attendance);
      break;
    default:
      break;
  }
}

// Takes one changed field to each selected date: read the records, let ApplyFields alter the
// copies, and write one back. Modes 0 and 1 write the instance; other modes write the acting
// user's attendance, if there is one. Callers run ReadFields first, since the values come from the
// members.
void KDR_Event_Window::ApplyChange(int code) {
  Labelled(1080, [&] {
    KDR_BusyScope busy;
    std::vector<std::pair<VELAPI_xInstanceId, uint16_t>> selected;
    // The loop runs over a copy, so it does not depend on the editor's live selection while
    // records are written. An empty selection ends the step before the list is touched.
    for (const auto& s : m_editor->GetSelection()) selected.emplace_back(s.first, s.second);
    if (selected.empty()) return;
    std::vector<uint16_t> rows;
    SaveListSelection(rows, false);
    BeginListUpdate();
    const int mode = m_editor->GetMode();
    const VELAPI_xItemId& me = m_editor->GetActingItem();
    for (const auto& s : selected) {
      busy.Poll();
      VELAPI_EventInstance record;
      m_editor->GetInstance(s.first, record);
      VELAPI_EventAttendance own;
      // The record is zeroed because it goes to ApplyFields even when the user does not attend and
      // nothing was loaded into it.
      std::memset(&own, 0, sizeof own);
      const bool attends = m_editor->IsAttending(me, s.first);
      const VELAPI_xEvInstAttId ownId = {s.first, me};
      if (attends) m_editor->GetAttendance(ownId, own);
      ApplyFields(m_editor->GetEventRecordConst(), record, own, code);
      if (mode == 0 || mode == 1) {
        m_editor->WriteInstance(s.first, record);
      } else if (attends) {
        // Somebody who declines needs no reminder, so it is cleared in the same write. Choosing to
        // attend again later does not bring it back.
        if (replyNotAttend == 1) {
          own.reminder.flags = 0;
          own.reminder.value = 0;
        }
        m_editor->WriteAttendance(ownId, own);
        if (m_attendeeTab != nullptr) m_attendeeTab->ShowReplyIcons(0xFFFF, own);
        SetRowReplyIcons(s.second, own);
        SetRowReminderIcon(s.second, own);
      }
    }
    RefillDatesList();
    EndListUpdate();
    RestoreListSelection(rows);
  });
}

// Turns the reply choices into the stored bytes. If none of the three is 1, the confirmed and
// attending bytes stay, so a change to the other-time choice alone keeps each date's answer.
void KDR_Event_Window::StoreReply(VELAPI_EventAttendance& a) {
  if (replyAttend == 1) {
    a.reply[EVATT_REPLY_CONFIRMED] = 1;
    a.reply[EVATT_REPLY_ATTENDING] = 1;
  } else if (replyNotAttend == 1) {
    a.reply[EVATT_REPLY_CONFIRMED] = 1;
    a.reply[EVATT_REPLY_ATTENDING] = 0;
  } else if (replyLater == 1) {
    a.reply[EVATT_REPLY_CONFIRMED] = 0;
    a.reply[EVATT_REPLY_ATTENDING] = 0;
  }
  // Another time can be asked for only with a confirmed reply, so this runs after the confirmed
  // byte is set. Attending with other time gives 1, 1 and accepted 0; deciding later gives 0, 0
  // and accepted 1.
  if (replyOtherTime == 1)
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = a.reply[EVATT_REPLY_CONFIRMED] == 1 ? 0 : 1;
  else if (replyOtherTime == 0)
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
}

// The reverse of StoreReply. Attending without being confirmed matches none of the three cases and
// leaves all the choices off.
void KDR_Event_Window::LoadReply(const VELAPI_EventAttendance& a) {
  replyAttend = replyNotAttend = replyLater = 0;
  const uint8_t confirmed = a.reply[EVATT_REPLY_CONFIRMED];
  const uint8_t attending = a.reply[EVATT_REPLY_ATTENDING];
  if (attending == 1 && confirmed == 1) replyAttend = 1;
  else if (attending == 0 && confirmed == 1) replyNotAttend = 1;
  else if (attending == 0 && confirmed == 0) replyLater = 1;
  replyOtherTime = a.reply[EVATT_REPLY_TIME_ACCEPTED] != 1 ? 1 : 0;
}

// --- Field handlers ----------------------------------------------------------------------------

void KDR_Event_Window::OnTitleChanged() {
  ReadFields();
  ApplyChange(0);
  FillFields();
}

void KDR_Event_Window::OnLocationChanged() {
  ReadFields();
  ApplyChange(1);
  FillFields();
}

void KDR_Event_Window::OnDateChanged() {
  ReadFields();
  ApplyChange(3);
  // The new day may clash with other entries, so the old conflict result is dropped. Title and
  // location changes skip this step.
  MarkConflictsUnchecked();
  FillFields();
}

void KDR_Event_Window::OnStartTimeChanged() {
  // The control may be blank from a selection with differing times. That is lifted before
  // ReadFields, as the user has now given a value for all of them.
  if (KDR_TimeControl* c = GetStartTimeControl()) c->SetBlank(false);
  ReadFields();
  // A new start moves the end and keeps the duration. Starting at 1380 with 120 minutes gives
  // 1500, wrapped to 60.
  end = (start + duration) % 1440;
  ApplyTimeChange(4);
}

void KDR_Event_Window::OnDurationChanged() {
  if (KDR_DurationControl* c = GetDurationControl()) c->SetBlank(false);
  ReadFields();
  // Under five minutes the field is set to 5, which is then taken as typed.
  if (duration < 5) SetShortestDuration();
  end = (start + duration) % 1440;
  ApplyTimeChange(5);
}

void KDR_Event_Window::OnEndTimeChanged() {
  if (KDR_TimeControl* c = GetEndTimeControl()) c->SetBlank(false);
  ReadFields();
  uint32_t endOfDay = end % 1440;
  // An end earlier than the start is taken to be on the next day: start 1380 and end 60 give 60 +
  // 1440 - 1380 = 120 minutes. Equal times give 0, which falls to the five-minute minimum below.
  duration = endOfDay >= start ? endOfDay - start : endOfDay + 1440 - start;
  if (duration >= 5) {
    ApplyTimeChange(6);
    return;
  }
  SetShortestDuration();
  end = (start + duration) % 1440;
  ApplyTimeChange(5);
}

// Tells the user, sets five minutes and shows it at once. The callers still have to apply the
// change, as nothing is written to the dates here.
void KDR_Event_Window::SetShortestDuration() {
  ShowMessage(kMsgShortDuration);
  duration = 5;
  end = (start + 5) % 1440;
  FillFields();
}

// The change is written before the fields are loaded again, otherwise the reload would overwrite
// the new values with the stored ones. FillFields comes last and shows what was really stored.
void KDR_Event_Window::ApplyTimeChange(int change) {
  ApplyChange(change);
  MarkConflictsUnchecked();
  LoadFieldsFromSelection();
  FillFields();
}

void KDR_Event_Window::OnTentativeChanged() {
  ReadFields();
  ApplyChange(2);
  OnSelectionChanged();
  FillFields();
}

// The reply buttons exclude one another: the one chosen stays, the other
// two clear, and deciding later clears the other-time choice as well.
void KDR_Event_Window::ChooseReply(int code) {
  ReadFields();
  // Setting the other two to 0 also removes a mixed -1, so the choice then holds for all selected
  // dates.
  if (code != 7) replyAttend = 0;
  if (code != 8) replyNotAttend = 0;
  if (code != 9) replyLater = 0;
  if (code == 9) replyOtherTime = 0;
  ApplyChange(code);
  FillFields();
}

void KDR_Event_Window::OnReplyAttend() { ChooseReply(7); }

void KDR_Event_Window::OnReplyNotAttend() { ChooseReply(8); }

void KDR_Event_Window::OnReplyDecideLater() { ChooseReply(9); }

void KDR_Event_Window::OnReplyOtherTime() {
  // The mixed state is noted before ReadFields can overwrite it. A click on a mixed box turns it
  // off, and StoreReply then marks the time as accepted on each selected date.
  const bool mixed = replyOtherTime == -1;
  ReadFields();
  if (mixed) replyOtherTime = 0;
  ApplyChange(10);
  OnSelectionChanged();
  FillFields();
}

void KDR_Event_Window::OnCommentChanged() {
  ReadFields();
  const int mode = m_editor->GetMode();
  // The comment is not tied to single dates, so there is no ApplyChange here. The editor is told
  // of the change, and only in the modes where the entry can be edited.
  if (mode == 0 || mode == 1) m_editor->SetCommentChanged(true);
}

// The common path after a change of marks: list to editor, editor to fields, fields to controls.
// Each step reads what the one before it wrote, so the order is fixed.
void KDR_Event_Window::OnSelectionChanged() {
  UpdateSelectionFromList();
  LoadFieldsFromSelection();
  FillFields();
}
