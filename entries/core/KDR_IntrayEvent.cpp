/*
 * Provides the rows below an in-tray folder: a single instance, a repeating event with its
 * instances as children, and the attendees below an instance. Each row holds a reference on a
 * cached entry under a holder number and must release it under the same number. Commands are
 * tested by CanDoAction and carried out by DoAction. Changes arrive in OnEventChange, where true
 * means the row recognised the entry and remove asks for the row to be taken away. Replies and
 * changes may delete the row that handles them, so work on members must be finished before that
 * point.
 */
#include "entries/core/KDR_IntrayEvent.h"

#include "data/KDR_Database.h"
#include "editors/core/KDR_Event_Editor_Mgr.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lists/KDR_FolderListBox.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "data/KDR_DragObject.h"

namespace {
const char kFile[] = "KDR_IntrayEvent.cpp";
const char kRepFile[] = "KDR_IntrayRepetitiveEvent.cpp";
enum : uint8_t { kPlain = 0, kBold = 2 };  // the tree draws style 2 in its "BOLD" font
enum : uint32_t { kHolderRepeating = 1, kHolderSingle = 2, kHolderAttendee = 3 };
// The flags that make an instance row build its text again, provided the folder still accepts its
// entry.
const uint32_t kRowChanges = KDR_CHANGE_INSTANCE_TITLE | KDR_CHANGE_INSTANCE_TIME |
                             KDR_CHANGE_EVENT_FIELD16 | KDR_CHANGE_EVENT_FIELD64 |
                             KDR_CHANGE_REMINDER | KDR_CHANGE_INSTANCE_FIELD18;
// Flags on which an instance row goes without any further test.
const uint32_t kLeaving = KDR_CHANGE_WHOLE_EVENT | KDR_CHANGE_WHOLE_INSTANCE;

// Moves the row's text on by one column. A refusal is raised as a service exception with code 0,
// since there is no server code to give.
void NextColumn(KDR_Folder* row, const char* file) {
  if (row->Indent() != 0) KDR_Except::ServiceException(file, 500, 0);
}

// Shows a failure a command caught.
void ReportCaught(int kind) {
  if (kind == KDR_EXCEPT_SERVICE)
    ReportError(KDR_Except::s_file != nullptr ? KDR_Except::s_file : kFile, KDR_Except::s_line,
                KDR_Except::s_code);
}

KDR_SharedData* CacheOf(KDR_Folder* node) { return node->GetDatabase()->GetSharedData(); }
}  // namespace

// One object serves the whole in-tray: a row that switches a callback off does so for the rows it
// is about to select, not for itself.
KDR_IntrayHookSwitches& KDR_IntrayHookSwitches::Get() {
  static KDR_IntrayHookSwitches switches;
  return switches;
}

// --- KDR_IntrayCoreEvent --------------------------------------------------------------

KDR_IntrayCoreEvent::KDR_IntrayCoreEvent(KDR_IntrayFolder* parent, KDR_IntrayEntries* folder,
                                         KDR_Event* entry, bool leaf, KDR_FolderCompare compare)
    : KDR_IntrayFolder(parent->GetDatabase(), parent->GetDataView(), parent->GetListBox(),
                       parent->GetView(), leaf, compare),
      m_folder(folder),
      m_entry(entry) {}

KDR_IntrayCoreEvent::~KDR_IntrayCoreEvent() = default;

KDR_IntrayUser* KDR_IntrayCoreEvent::GetUser() const { return m_folder->GetUserNode(); }

const VELAPI_xItemId& KDR_IntrayCoreEvent::GetUserId() const { return m_folder->GetUserId(); }

// Gives 2 for a designate's access and 1 otherwise, also when there is no user node; Drop in the
// folder uses the same two values.
uint32_t KDR_IntrayCoreEvent::GetAgendaMode() const {
  KDR_IntrayUser* user = GetUser();
  return user != nullptr && user->IsDesignate() ? 2 : 1;
}

// Sorts the latest start first: an entry at 2000 comes before one at 1000. The arguments point to
// the list's folder pointers, hence the extra dereference, and a row of another kind counts as
// equal.
int KDR_IntrayCoreEvent::CompareStart(const void* a, const void* b, uint32_t) {
  auto* left = dynamic_cast<KDR_IntrayCoreEvent*>(*static_cast<KDR_Folder* const*>(a));
  auto* right = dynamic_cast<KDR_IntrayCoreEvent*>(*static_cast<KDR_Folder* const*>(b));
  if (left == nullptr || right == nullptr) return 0;
  const uint32_t l = left->m_entry->GetStartTime(), r = right->m_entry->GetStartTime();
  return l > r ? -1 : l < r ? 1 : 0;
}

// Replaces the row's entry. The new entry is referenced before the old one is released, and the
// holder must be the number the row's constructor used, because the destructor releases under that
// one.
void KDR_IntrayCoreEvent::TakeEntry(KDR_Event* entry, uint32_t holder) {
  if (entry == m_entry) return;
  entry->AddRef(holder);
  m_entry->Release(holder);
  m_entry = entry;
}

// The commands that single and repeating rows share; OnSelected, OnDeselected and Reply are then
// those of the row's own class. False means the command is not one of these.
bool KDR_IntrayCoreEvent::DoSelectionOrReply(uint32_t action) {
  switch (action) {
    case KDR_ACTION_SELECTED:
      OnSelected();
      return true;
    case KDR_ACTION_DESELECTED:
      OnDeselected();
      return true;
    case KDR_INTRAY_CMD_ACCEPT:
    case KDR_INTRAY_CMD_REFUSE:
    case KDR_INTRAY_CMD_LATER:
      Reply(action);
      return true;
    default:
      return false;
  }
}

// An instance with a title of its own shows that; an empty one falls back to the title of the
// event.
const char* KDR_IntrayCoreEvent::Title(KDR_Event* entry) {
  const char* own = entry->GetInstance().title;
  return own[0] != '\0' ? own : entry->GetEvent().title;
}

// --- KDR_IntrayEvent ------------------------------------------------------------------

KDR_IntrayEvent::KDR_IntrayEvent(KDR_IntrayEntries* folder, KDR_Event* entry)
    : KDR_IntrayCoreEvent(folder, folder, entry, entry->IsHoliday(), CompareAttendees) {
  m_entry->AddRef(kHolderSingle);
  BuildRow();
}

// An instance below a repeating row. It takes the folder from that row, so the tests on the folder
// work the same at both depths.
KDR_IntrayEvent::KDR_IntrayEvent(KDR_IntrayRepetitiveEvent* repeating, KDR_Event* entry)
    : KDR_IntrayCoreEvent(repeating, repeating->GetFolder(), entry, entry->IsHoliday(),
                          CompareAttendees),
      m_repeating(repeating) {
  m_entry->AddRef(kHolderSingle);
  BuildRow();
}

KDR_IntrayEvent::~KDR_IntrayEvent() { m_entry->Release(kHolderSingle); }

uint32_t KDR_IntrayEvent::GetFolderType() {
  switch (m_entry->GetEvClassId()) {
    case 0:
      return KDR_INTRAY_MEETING;
    case 1:
    case 2:
      return KDR_INTRAY_HOLIDAY;
    case 3:
      return KDR_INTRAY_DAILYNOTE;
    case 4:
      return KDR_INTRAY_DAYEVENT;
    default:
      return 0;
  }
}

// The rights are computed with the user's agenda current; without a user node the node-wide right
// counts as missing.
KDD_EVENTPERMS KDR_IntrayEvent::GetPermission() {
  KDR_IntrayUser* user = GetUser();
  KDR_IntraySwitch scope(user);
  const bool right = user != nullptr && user->GetNodeWideRight();
  return static_cast<KDD_EVENTPERMS>(
      m_entry->GetPerms(CacheOf(this), GetUserId(), GetUserId(), right));
}

// Answers from the user's rights for commands, and from the shared switches for selection. A
// switch set to false suppresses the selection callback while another row changes the selection in
// code.
bool KDR_IntrayEvent::CanDoAction(uint32_t action) {
  const bool holiday = m_entry->IsHoliday();
  KDR_IntrayHookSwitches& switches = KDR_IntrayHookSwitches::Get();
  switch (action) {
    case KDR_ACTION_OPEN:
    case KDR_ACTION_DELETE:
      return !holiday && IsEventEditable(GetPermission());
    case KDR_ACTION_OPEN_ALT:
      return IsEventFullyViewable(GetPermission());
    case KDR_ACTION_PRINT:
    case KDR_INTRAY_CMD_SHOW:
      return true;
    case KDR_INTRAY_CMD_OPEN_OTHER:
      return !m_folder->IsSentOut();
    case KDR_ACTION_COPY:
      return !holiday;
    case KDR_ACTION_SELECTED:
      return switches.singleSelect;
    case KDR_ACTION_DESELECTED:
      return switches.singleDeselect;
    case KDR_INTRAY_CMD_ACCEPT:
    case KDR_INTRAY_CMD_REFUSE:
    case KDR_INTRAY_CMD_LATER:
      return IsEventReplyable(GetPermission());
    default:
      return false;
  }
}

uint32_t KDR_IntrayEvent::DoAction(uint32_t action) {
  switch (action) {
    case KDR_ACTION_OPEN:
    case KDR_ACTION_OPEN_ALT:
    case KDR_INTRAY_CMD_OPEN_OTHER:
      // Command 6 opens the entry as far as the user may see it: nothing
      // when the user may not see it whole.
      Open();
      return 1;
    case KDR_ACTION_PRINT:
      if (KDR_IntrayUser* user = GetUser()) user->Print(m_entry->GetInstId());
      return 1;
    case KDR_ACTION_DELETE:
      DeleteEntry();
      return 1;
    case KDR_INTRAY_CMD_SHOW:
      if (KDR_IntrayUser* user = GetUser()) user->ShowInAgenda(m_entry);
      return 1;
    case KDR_ACTION_COPY:
      Duplicate();
      return 1;
    default:
      // After a reply the row may be gone: nothing after this.
      if (DoSelectionOrReply(action)) return 1;
      ReportInternalError(kFile, 1111);
      return 0;
  }
}

// Maps a command to the two reply flags: accept gives 1 and 1, refuse 1 and 0, later 0 and 0. The
// last is the state of an entry not yet answered, so it belongs to the new folder again.
void KDR_IntrayEvent::ReplyFor(uint32_t command, uint8_t& confirmed, uint8_t& attending) {
  confirmed = command == KDR_INTRAY_CMD_LATER ? 0 : 1;
  attending = command == KDR_INTRAY_CMD_ACCEPT ? 1 : 0;
}

void KDR_IntrayEvent::Reply(uint32_t command) {
  uint8_t confirmed = 0, attending = 0;
  ReplyFor(command, confirmed, attending);
  // A copy, because GetUserId returns a reference and the reply can remove rows while the id is
  // still in use.
  const VELAPI_xItemId user = GetUserId();
  KDR_SharedData* cache = CacheOf(this);
  try {
    m_entry->Reply(cache, confirmed, attending, true, &user);
  } catch (int kind) {
    ReportCaught(kind);
  }
  // A static call, which needs nothing of this row and so still works when the reply has removed
  // it.
  KDR_IntrayListBox::RequestNewEntriesCount();
}

// Opens the editor with the rights the user has on the entry, and does nothing when these do not
// allow a full view.
void KDR_IntrayEvent::Open() {
  KDR_IntrayUser* user = GetUser();
  KDR_IntraySwitch scope(user);
  const bool right = user != nullptr && user->GetNodeWideRight();
  int access = static_cast<int>(m_entry->GetPerms(CacheOf(this), GetUserId(), GetUserId(), right));
  if (!IsEventFullyViewable(static_cast<KDD_EVENTPERMS>(access))) return;
  // A holiday is opened with reply rights at most, whatever the user could do with an ordinary
  // entry. The comparison relies on the permission values rising with the rights.
  if (m_entry->IsHoliday() && access > static_cast<int>(KDD_EVENT_REPLY)) {
    access = KDD_EVENT_REPLY;
  }
  KDR_Event_Editor_Mgr* editors = KDR_Event_Editor_Mgr::GetInstance();
  if (editors == nullptr) return;
  editors->OpenEditor(GetDatabase(), m_entry->GetInstId(), m_entry->GetOwnerId(), GetUserId(),
                      GetUserId(), access, nullptr, 0, 0, 0, nullptr);
}

// Deletes in a fixed order: check the right to change, let the user node delete and fill the set
// of instances, offer the notice by mail, then have the view drop the rows. The set is what
// carries the deleted instances from one step to the next.
void KDR_IntrayEvent::DeleteEntry() {
  KDR_IntrayUser* user = GetUser();
  if (user == nullptr) return;
  std::vector<VELAPI_xInstanceId> set;
  {
    KDR_IntraySwitch scope(user);
    uint32_t view = 0, change = 0;
    m_entry->GetAccessLevel(CacheOf(this), view, change);
    if (change != 1) return;
    if (!user->DeleteInstances(m_entry->GetInstId(), set)) return;
  }
  KDR_Database* db = GetDatabase();
  // An owner who is the sole attendee needs no notice: attendees is 1 and the attendance is the
  // owner's own. Two attendees, or one who is not the owner, make it due.
  const bool noticeDue = m_entry->GetInstance().attendees > 1 ||
                         !m_entry->IsAttendanceOf(m_entry->GetOwnerId());
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  if (db->GetMailEnabled() != 0 && prefs != nullptr && prefs->MailOnDelete != 0 && noticeDue)
    user->NotifyInstances(1, m_entry->GetEvClassId(), set);
  // The row may go with the entry: nothing after this.
  if (GetView() != nullptr) GetView()->DeleteInstances(set);
}

void KDR_IntrayEvent::Duplicate() {
  if (GetView() != nullptr) GetView()->DuplicateSelection();
}

KDR_DragObject KDR_IntrayEvent::GetDragObject() {
  // Kind 3 lets a folder write the reply of this one instance; kind 7 is refused by the folders,
  // so a sent entry cannot be dropped as a reply.
  return KDR_DragObject(m_entry, m_folder->IsSentOut() ? 7 : 3);
}

// Adds one row for each attendance of the instance. CompareAttendees, handed to the base class by
// the constructors, gives their order.
void KDR_IntrayEvent::LoadChildren() {
  KDR_IntraySwitch scope(GetUser());
  KDR_SharedData* cache = CacheOf(this);
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  const VELAPI_xEvInstAttId id = {m_entry->GetInstId(), GetUserId()};
  uint32_t code = cache->LoadInstance(id, &attendances);
  if (code != 0) KDR_Except::ServiceException(kFile, 100, code);
  VELAPI_xEvInstAttId key;
  KDR_Event* attendance = nullptr;
  code = attendances != nullptr ? BK_ListGetFirst(attendances, &key, &attendance) : BK_LIST_EOL;
  while (code == 0) {
    AddChild(new KDR_IntrayAttendee(this, attendance));
    code = BK_ListGetNext(attendances, &key, &attendance);
  }
  // The loop stops on any code but 0; the end of the list is the one that is not a failure.
  if (code != BK_LIST_EOL) KDR_Except::ServiceException(kFile, 200, code);
  code = cache->NotifyChanges(GetDataView(), true);
  if (code != 0) KDR_Except::ServiceException(kFile, 250, code);
}

// Builds three columns: icons and title, owner, date. UpdateRow is called after a change so that
// these follow the entry.
void KDR_IntrayEvent::BuildRow() {
  ClearText();
  // Back to the first column, from which the two NextColumn calls below count.
  if (ResetIndent() != 0) KDR_Except::ServiceException(kFile, 600, 0);
  const uint16_t cls = m_entry->GetEvClassId();
  switch (cls) {
    case 0:
      AddIcon(4);
      break;
    case 1:
    case 2:
      AddIcon(6);
      break;
    case 3:
      AddIcon(5);
      break;
    case 4:
      AddIcon(7);
      break;
    default:
      ReportInternalError(kFile, 100);
      break;
  }
  if (m_entry->GetAttendance().reminder.flags != 0) AddIcon(20);
  // Comment and attachment icons are left to the repeating row, which adds them in its own
  // BuildRow.
  if (!IsInstanceRow()) {
    if (m_entry->IsCommentAvailable()) AddIcon(21);
    if (m_entry->IsAttachmentAvailable()) AddIcon(22);
  }
  AddText(" ", kPlain, 0);
  if (m_entry->IsTentative()) {
    AddMessage(20130, kPlain, 0);
    AddText(" ", kPlain, 0);
  }
  AddText(Title(m_entry), kPlain, 0);
  AddText(" ", kPlain, 0);
  NextColumn(this, kFile);
  if (!m_entry->IsHoliday()) {
    AddItemName(m_entry->GetOwnerId(), kPlain, 0);
    AddText(" ", kPlain, 0);
  }
  // Called for holidays too, whose owner column stays empty, so that the date still lands in the
  // third column.
  NextColumn(this, kFile);
  AddLongDate(m_entry->GetStartTime(), kPlain, 0);
  // Class 0 entries show a time range as well: a start of 600 with a duration of 90 gives 600 to
  // 690. The other classes show the date alone.
  if (cls == 0) {
    AddText(" ", kPlain, 0);
    AddTimeRange(m_entry->GetStartTime(), m_entry->GetStartTime() + m_entry->GetDuration(), kPlain,
                 0);
  }
}

// Used for the sent-out folder, and matches the rule in AcceptsAt: an entry attended by its owner
// alone does not belong there.
bool KDR_IntrayEvent::HasOneOwnAttendeeRowLeft() {
  if (GetChildCount() != 1) return false;
  auto* only = dynamic_cast<KDR_IntrayAttendee*>(GetFirstChild());
  return only != nullptr && only->GetAttendance()->IsAttendanceOf(GetUserId());
}

// Handles changes of this row's instance and answers false for any other. The first branch that
// fits decides: the instance is gone, the user's reply no longer fits the folder, the row's own
// attendance was deleted, the user's attendance was added, or the text changed. After that the
// attendee rows get the change, unless the row is going.
bool KDR_IntrayEvent::OnEventChange(void* object, uint32_t flags, bool& remove) {
  remove = false;
  auto* changed = static_cast<KDR_Event*>(object);
  if (changed == nullptr || xInstanceIdCompare(&changed->GetInstId(), &m_entry->GetInstId()) != 0)
    return false;
  const VELAPI_xItemId user = GetUserId();
  bool removing = false;
  if ((flags & kLeaving) != 0) {
    removing = true;
  } else if (changed->IsAttendanceOf(user) && !m_folder->Accepts(changed)) {
    // This is how an answered entry leaves the new folder: accepting sets the user's attendance to
    // confirmed, Accepts then fails for that folder, and the row goes.
    removing = true;
  } else if (changed == m_entry && (flags & KDR_CHANGE_DELETED) != 0 && m_folder->IsSentOut()) {
    // Another attendance of the instance carries the row on.
    KDR_Event* other = nullptr;
    BK_LIST attendances = nullptr;
    KDR_AutoList holder(attendances);
    // The instance is read again with the user's id, and the first attendance that is not the
    // deleted one is taken.
    const VELAPI_xEvInstAttId id = {m_entry->GetInstId(), user};
    if (CacheOf(this)->LoadInstance(id, &attendances) == 0 && attendances != nullptr) {
      VELAPI_xEvInstAttId key;
      KDR_Event* candidate = nullptr;
      for (uint32_t r = BK_ListGetFirst(attendances, &key, &candidate); r == 0 && other == nullptr;
           r = BK_ListGetNext(attendances, &key, &candidate))
        if (candidate != m_entry) other = candidate;
    }
    if (other != nullptr) {
      TakeEntry(other, kHolderSingle);
      UpdateRow();
    } else {
      removing = true;
      ReportInternalError(kFile, 750);
    }
  } else if ((flags & KDR_CHANGE_ADDED) != 0 && changed->IsAttendanceOf(user)) {
    // The user's own attendance is preferred as the row's entry, since the row's reminder icon and
    // rights come from it.
    TakeEntry(changed, kHolderSingle);
    UpdateRow();
  } else if ((flags & kRowChanges) != 0 && m_folder->Accepts(m_entry)) {
    UpdateRow();
  }
  // A null item id names no attendee, so such a change has no row to go to.
  if (!removing && IsExpanded() && !xItemIdIsNull(&changed->GetAttId().xItemId)) {
    // A change no attendee row knows belongs to a new attendee, who gets a row; a deleted
    // attendance that is unknown needs none.
    if (!PassChange(object, flags) && (flags & KDR_CHANGE_DELETED) == 0)
      AddChild(new KDR_IntrayAttendee(this, changed));
  }
  // Tested after the attendee rows have had the change, so that an attendee just removed no longer
  // counts.
  if (!removing && m_folder->IsSentOut() && IsExpanded() && HasOneOwnAttendeeRowLeft())
    removing = true;
  remove = removing;
  return true;
}

KDR_Folder* KDR_IntrayEvent::Clone() {
  // The constructor is chosen by the row's depth, so that the copy keeps its link to the repeating
  // row. It also takes the copy's own reference on the entry.
  KDR_IntrayEvent* copy = m_repeating != nullptr ? new KDR_IntrayEvent(m_repeating, m_entry)
                                                 : new KDR_IntrayEvent(m_folder, m_entry);
  copy->KDR_Folder::CopyFrom(*this);
  return copy;
}

// Keeps the selection within one folder and free of attendee rows. When this row completes its
// set, the repeating row above is selected too: with three instances, selecting the third after
// the other two also selects the parent.
void KDR_IntrayEvent::OnSelected() {
  DeselectOutside(m_folder);
  DeselectAttendeeRows(m_folder);
  KDR_FolderListBox* list = GetListBox();
  if (m_repeating == nullptr || list == nullptr || list->IsFolderSelected(m_repeating)) return;
  for (KDR_Folder* sibling = m_repeating->GetFirstChild(); sibling != nullptr;
       sibling = sibling->GetNextSibling())
    if (sibling != this && !list->IsFolderSelected(sibling)) return;
  list->SelectFolder(true, m_repeating, false);
}

// A selected parent stands for its whole set of instances, so it is deselected as soon as one of
// them is.
void KDR_IntrayEvent::OnDeselected() {
  KDR_FolderListBox* list = GetListBox();
  KDR_Folder* parent = GetParent();
  if (list == nullptr || parent == nullptr || !list->IsFolderSelected(parent)) return;
  KDR_IntrayHookSwitches& switches = KDR_IntrayHookSwitches::Get();
  // Off during the call, or the parent's OnDeselected would go on to deselect the remaining
  // instances: of three selected rows, two are to stay.
  switches.repeatingDeselect = false;
  list->SelectFolder(false, parent, false);
  switches.repeatingDeselect = true;
}

// Sorts by reply first and by display name within a reply. Someone named Z who accepted stands
// before an A who refused, and those who have not answered come last.
int KDR_IntrayEvent::CompareAttendees(const void* a, const void* b, uint32_t) {
  auto* left = dynamic_cast<KDR_IntrayAttendee*>(*static_cast<KDR_Folder* const*>(a));
  auto* right = dynamic_cast<KDR_IntrayAttendee*>(*static_cast<KDR_Folder* const*>(b));
  if (left == nullptr || right == nullptr) return 0;
  const int l = left->ReplyGroup(), r = right->ReplyGroup();
  if (l != r) return l < r ? -1 : 1;
  KDR_String ln, rn;
  KDR_GenPrefsDlog::GetItemDisplayName(left->GetAttendance()->GetAttId().xItemId,
                                       left->GetDatabase(), ln);
  KDR_GenPrefsDlog::GetItemDisplayName(right->GetAttendance()->GetAttId().xItemId,
                                       right->GetDatabase(), rn);
  const int c = ln.Compare(rn);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// --- KDR_IntrayRepetitiveEvent --------------------------------------------------------

KDR_IntrayRepetitiveEvent::KDR_IntrayRepetitiveEvent(KDR_IntrayEntries* folder, KDR_Event* entry)
    : KDR_IntrayCoreEvent(folder, folder, entry, false, CompareStart) {
  // Balanced by the destructor, which releases under the same holder number.
  m_entry->AddRef(kHolderRepeating);
  BuildRow();
}

KDR_IntrayRepetitiveEvent::~KDR_IntrayRepetitiveEvent() { m_entry->Release(kHolderRepeating); }

bool KDR_IntrayRepetitiveEvent::CanDoAction(uint32_t action) {
  KDR_IntrayHookSwitches& switches = KDR_IntrayHookSwitches::Get();
  switch (action) {
    case KDR_ACTION_DELETE: {
      KDR_IntraySwitch scope(GetUser());
      uint32_t view = 0, change = 0;
      m_entry->GetAccessLevel(CacheOf(this), view, change);
      return change == 1;
    }
    case KDR_ACTION_SELECTED:
      return switches.repeatingSelect;
    case KDR_ACTION_DESELECTED:
      return switches.repeatingDeselect;
    case KDR_INTRAY_CMD_ACCEPT:
    case KDR_INTRAY_CMD_REFUSE:
    case KDR_INTRAY_CMD_LATER:
      // A reply goes to the whole event, so one child row that may not be answered blocks the
      // command. With no child rows the loop refuses nothing and the answer is true.
      for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (!child->CanDoAction(action)) return false;
      return true;
    default:
      return false;
  }
}

uint32_t KDR_IntrayRepetitiveEvent::DoAction(uint32_t action) {
  return DoSelectionOrReply(action) ? 1 : 0;
}

// Gives the same reply to each instance the cache loads for the event, without testing the
// folder's window or an earlier reply. The views are told once after the loop instead of after
// each instance.
void KDR_IntrayRepetitiveEvent::Reply(uint32_t command) {
  uint8_t confirmed = 0, attending = 0;
  KDR_IntrayEvent::ReplyFor(command, confirmed, attending);
  KDR_IntraySwitch scope(GetUser());
  const VELAPI_xItemId user = GetUserId();
  KDR_SharedData* cache = CacheOf(this);
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  bool failed = false;
  try {
    uint32_t code = cache->LoadEvent(m_entry->GetEventId(), user, &instances);
    if (code != 0) KDR_Except::ServiceException(kRepFile, 150, code);
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (code = instances != nullptr ? BK_ListGetFirst(instances, &key, &entry) : BK_LIST_EOL;
         code == 0; code = BK_ListGetNext(instances, &key, &entry))
      entry->Reply(cache, confirmed, attending, false, &user);
  } catch (int kind) {
    failed = true;
    // The replies written so far are told below, then the failure shown.
    const char* file = KDR_Except::s_file;
    // Kept with the file and the code before NotifyChanges runs, because these are static values
    // that a later exception could overwrite.
    const int32_t line = KDR_Except::s_line;
    const uint32_t code = kind == KDR_EXCEPT_SERVICE ? KDR_Except::s_code : uint32_t(kind);
    cache->NotifyChanges(nullptr, true);
    ReportError(file != nullptr ? file : kRepFile, line, code);
  }
  // The row may be gone once the views were told: nothing after this.
  if (!failed) cache->NotifyChanges(nullptr, true);
  KDR_IntrayListBox::RequestNewEntriesCount();
}

// The kind records the folder the row came from, and Drop uses it to pick instances: 4
// unconfirmed, 5 attending, 6 refused. The sent-out folder keeps 7, which no folder takes.
KDR_DragObject KDR_IntrayRepetitiveEvent::GetDragObject() {
  uint32_t kind = 7;
  if (m_folder->IsNew()) kind = 4;
  else if (m_folder->IsAccepted()) kind = 5;
  else if (m_folder->IsRefused()) kind = 6;
  return KDR_DragObject(m_entry, kind);
}

// Loads the event's instances and keeps those the folder accepts at present. The pointers are
// handed out without an added reference.
void KDR_IntrayRepetitiveEvent::ReadInstances(std::vector<KDR_Event*>& out, bool countOnly) {
  KDR_IntraySwitch scope(GetUser());
  KDR_SharedData* cache = CacheOf(this);
  BK_LIST instances = nullptr;
  KDR_AutoList holder(instances);
  // The sent-out folder reads the event as its owner sees it.
  const VELAPI_xItemId who = m_folder->IsSentOut() ? m_entry->GetAttId().xItemId : GetUserId();
  uint32_t code = cache->LoadEvent(m_entry->GetEventId(), who, &instances);
  // When merely counting, this code gives an empty result in place of an exception, so that
  // OnEventChange can remove the row.
  if (code == 0x1321a && countOnly) return;
  if (code != 0) KDR_Except::ServiceException(kRepFile, 150, code);
  uint32_t start = 0, end = 0;
  m_folder->GetWindow(start, end);
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  // The window is read once above and reused, so the instances are measured against the same span.
  for (code = instances != nullptr ? BK_ListGetFirst(instances, &key, &entry) : BK_LIST_EOL;
       code == 0; code = BK_ListGetNext(instances, &key, &entry))
    if (m_folder->AcceptsAt(entry, start, end)) out.push_back(entry);
  if (code != BK_LIST_EOL) KDR_Except::ServiceException(kRepFile, 200, code);
}

// Mode 0 also adds a child row for each instance found; mode 1 just counts. In both, last receives
// the final accepted instance, or null when there is none.
uint16_t KDR_IntrayRepetitiveEvent::CollectInstances(uint32_t mode, KDR_Event** last) {
  std::vector<KDR_Event*> found;
  ReadInstances(found, mode == 1);
  if (last != nullptr) *last = found.empty() ? nullptr : found.back();
  if (mode == 0)
    for (KDR_Event* entry : found) AddChild(new KDR_IntrayEvent(this, entry));
  return static_cast<uint16_t>(found.size());
}

void KDR_IntrayRepetitiveEvent::CollectInstances(std::vector<KDR_Event*>& out) {
  std::vector<KDR_Event*> found;
  ReadInstances(found, false);
  for (KDR_Event* entry : found) {
    // The references are added after ReadInstances has succeeded, so an exception there leaves
    // none behind. The caller has to release them under the repeating holder's number.
    entry->AddRef(kHolderRepeating);
    out.push_back(entry);
  }
}

void KDR_IntrayRepetitiveEvent::LoadChildren() {
  CollectInstances(0, nullptr);
  const uint32_t code = CacheOf(this)->NotifyChanges(GetDataView(), true);
  if (code != 0) KDR_Except::ServiceException(kRepFile, 100, code);
}

// Shows title and owner but no date, because the instances below have their own. UpdateRow relies
// on it after a change of the event's fields.
void KDR_IntrayRepetitiveEvent::BuildRow() {
  ClearText();
  if (ResetIndent() != 0) KDR_Except::ServiceException(kRepFile, 600, 0);
  switch (m_entry->GetEvClassId()) {
    case 4:
      AddIcon(9);
      break;
    case 3:
      AddIcon(10);
      break;
    case 1:
    case 2:
      AddIcon(8);
      AddIcon(6);
      break;
    default:
      AddIcon(8);
      break;
  }
  if (m_entry->IsCommentAvailable()) AddIcon(21);
  if (m_entry->IsAttachmentAvailable()) AddIcon(22);
  AddText(" ", kPlain, 0);
  AddText(Title(m_entry), kPlain, 0);
  AddText(" ", kPlain, 0);
  NextColumn(this, kRepFile);
  AddItemName(m_entry->GetOwnerId(), kPlain, 0);
}

// Handles changes of any instance of this event. The row lives as long as the folder accepts at
// least one instance: with two in the new folder, answering the first leaves a count of 1 and the
// row stays, and answering the second gives 0 and the row goes.
bool KDR_IntrayRepetitiveEvent::OnEventChange(void* object, uint32_t flags, bool& remove) {
  remove = false;
  auto* changed = static_cast<KDR_Event*>(object);
  if (changed == nullptr || xEventIdCompare(&changed->GetEventId(), &m_entry->GetEventId()) != 0)
    return false;
  bool removing = false;
  // With the whole event gone, nothing below needs to be counted or passed on.
  if ((flags & KDR_CHANGE_WHOLE_EVENT) != 0) removing = true;
  else if ((flags & (KDR_CHANGE_INSTANCE_TITLE | KDR_CHANGE_EVENT_FIELD16 |
                     KDR_CHANGE_EVENT_FIELD64)) != 0)
    UpdateRow();
  if (!removing && changed == m_entry &&
      (flags & (KDR_CHANGE_WHOLE_INSTANCE | KDR_CHANGE_DELETED)) != 0) {
    // The instance the row was built from is going, so the last one still accepted takes its place
    // and keeps title and rights available.
    KDR_Event* last = nullptr;
    if (CollectInstances(1, &last) == 0) removing = true;
    else if (last == nullptr) ReportInternalError(kRepFile, 750);
    else TakeEntry(last, kHolderRepeating);
  } else if (!IsExpanded()) {
    // A reply or a removed instance may leave no instance in the folder.
    if (!removing &&
        (flags & (kLeaving | KDR_CHANGE_ATTENDANCE | KDR_CHANGE_REPLY)) != 0 &&
        CollectInstances(1, nullptr) == 0)
      removing = true;
  } else if (!removing) {
    // In an expanded row the children stand for the count: an unknown instance that the folder
    // accepts gets a row, and a row left without children goes.
    if (!PassChange(object, flags)) {
      if (m_folder->Accepts(changed) && (flags & (kLeaving | KDR_CHANGE_DELETED)) == 0)
        AddChild(new KDR_IntrayEvent(this, changed));
      else if (!HasChildren())
        removing = true;
    } else if (!HasChildren()) {
      removing = true;
    }
  }
  remove = removing;
  return true;
}

KDR_Folder* KDR_IntrayRepetitiveEvent::Clone() {
  auto* copy = new KDR_IntrayRepetitiveEvent(m_folder, m_entry);
  copy->KDR_Folder::CopyFrom(*this);
  return copy;
}

void KDR_IntrayRepetitiveEvent::OnSelected() {
  DeselectOutside(m_folder);
  DeselectAttendeeRows(m_folder);
  KDR_FolderListBox* list = GetListBox();
  if (list == nullptr) return;
  KDR_IntrayHookSwitches& switches = KDR_IntrayHookSwitches::Get();
  // Off while the children are selected, or each would run its own OnSelected, which deselects
  // elsewhere and tests its siblings again. It must be set back afterwards, since it is shared by
  // the whole in-tray.
  switches.singleSelect = false;
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    list->SelectFolder(true, child, false);
  switches.singleSelect = true;
}

void KDR_IntrayRepetitiveEvent::OnDeselected() {
  KDR_FolderListBox* list = GetListBox();
  if (list == nullptr) return;
  KDR_IntrayHookSwitches& switches = KDR_IntrayHookSwitches::Get();
  switches.singleSelect = false;
  for (KDR_Folder* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    list->SelectFolder(false, child, false);
  switches.singleSelect = true;
}

// --- KDR_IntrayAttendee ---------------------------------------------------------------

KDR_IntrayAttendee::KDR_IntrayAttendee(KDR_IntrayEvent* row, KDR_Event* attendance)
    : KDR_IntrayFolder(row->GetDatabase(), row->GetDataView(), row->GetListBox(), row->GetView(),
                       true, nullptr),
      m_row(row),
      m_attendance(attendance) {
  // The row holds the attendance itself, so it stays valid for the pointer test in OnEventChange
  // until the row is destroyed.
  m_attendance->AddRef(kHolderAttendee);
  BuildRow();
}

KDR_IntrayAttendee::~KDR_IntrayAttendee() { m_attendance->Release(kHolderAttendee); }

// The groups are 0 attending, 1 refused and 2 not answered. Confirmation is tested first, because
// the attending flag says nothing until there is a reply.
int KDR_IntrayAttendee::ReplyGroup() const {
  if (!m_attendance->IsConfirmed()) return 2;
  return m_attendance->IsAttending() ? 0 : 1;
}

// Replies depend on the instance row's rights, and opening is offered on the user's own attendee
// row alone.
bool KDR_IntrayAttendee::CanDoAction(uint32_t action) {
  switch (action) {
    case KDR_ACTION_SELECTED:
      return true;
    case KDR_INTRAY_CMD_OPEN_OTHER:
      return m_attendance->IsAttendanceOf(m_row->GetUserId());
    case KDR_INTRAY_CMD_ACCEPT:
    case KDR_INTRAY_CMD_REFUSE:
    case KDR_INTRAY_CMD_LATER:
      return m_row->CanDoAction(action);
    default:
      return false;
  }
}

uint32_t KDR_IntrayAttendee::DoAction(uint32_t action) {
  switch (action) {
    case KDR_INTRAY_CMD_OPEN_OTHER:
      // Goes straight to the instance row, whose Open tests the rights to view by itself; the
      // replies below pass through that row's own test instead.
      return m_row->DoAction(KDR_ACTION_OPEN);
    case KDR_INTRAY_CMD_ACCEPT:
    case KDR_INTRAY_CMD_REFUSE:
    case KDR_INTRAY_CMD_LATER:
      return m_row->DoActionIfAllowed(action);
    default:
      return 0;
  }
}

void KDR_IntrayAttendee::BuildRow() {
  ClearText();
  const int group = ReplyGroup();
  // The icon follows the same groups as the sort order, so the rows appear in blocks of 11, 12 and
  // 13. Icon 14 is added for an attendee who would prefer another time.
  AddIcon(group == 0 ? 11 : group == 1 ? 12 : 13);
  if (m_attendance->WouldPreferAnotherTime()) AddIcon(14);
  AddText(" ", kPlain, 0);
  const VELAPI_xItemId& who = m_attendance->GetAttId().xItemId;
  // The folder's own user stands out in bold among the attendees.
  AddItemName(who, xItemIdIsEqual(&who, &m_row->GetUserId()) ? kBold : kPlain, 0);
}

bool KDR_IntrayAttendee::OnEventChange(void* object, uint32_t flags, bool& remove) {
  remove = false;
  // Compares the object, not the ids. Another attendance of the same instance is answered with
  // false, which is what makes the instance row add a row for a new attendee.
  if (object != m_attendance) return false;
  if ((flags & KDR_CHANGE_DELETED) != 0) remove = true;
  else if ((flags & (KDR_CHANGE_ATTENDANCE | KDR_CHANGE_REPLY)) != 0) UpdateRow();
  return true;
}

KDR_Folder* KDR_IntrayAttendee::Clone() {
  // The copy shares the instance row and takes its own reference on the attendance, so either can
  // be deleted first.
  auto* copy = new KDR_IntrayAttendee(m_row, m_attendance);
  copy->KDR_Folder::CopyFrom(*this);
  return copy;
}
