/*
 * Drives the in-tray tree from three sides: frames opening and closing, change notices from the
 * agenda cache, and commands on the selected rows. Build creates the root and the user nodes, and
 * until it has run, or after DeleteTree, m_root is null and the notice handlers return early. The
 * selection queries each take a fresh copy of the selected rows and decide by folder type, which
 * also decides the casts to the row classes. Work on a row's entry that depends on access rights
 * runs inside a KDR_IntraySwitch, so the agenda that was current before comes back afterwards.
 */
#include "entries/core/KDR_IntrayListBox.h"

#include <algorithm>

#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "entries/core/KDR_IntrayEvent.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lists/KDR_FolderListBox.h"
#include "prefs/KDR_CalPrefsDlog.h"

namespace {
const char kFile[] = "KDR_IntrayListBox.cpp";
const uint32_t kNoInstance = 0x1321a;

// Passes kinds 2 to 5 and 9. Callers cast rows that pass straight to KDR_IntrayCoreEvent, so a
// kind may be added here only if its row class derives from that.
bool IsEntryRow(uint32_t kind) {
  return (kind >= KDR_INTRAY_HOLIDAY && kind <= KDR_INTRAY_MEETING) || kind == KDR_INTRAY_REPEATING;
}
}  // namespace

KDR_IntrayListBox::KDR_IntrayListBox(KDR_DataFrame* frame) : KDR_DataView(frame) {
  SetEventsInterest(true);
  SetTasksInterest(false);
  SetABEntriesInterest(false);
  SetAddressBooksInterest(false);
}

// A subclass may already have called DeleteTree; the second call then finds a null root and
// deletes nothing.
KDR_IntrayListBox::~KDR_IntrayListBox() { DeleteTree(); }

void KDR_IntrayListBox::DeleteTree() {
  // The rows go with the window's widget.
  m_closing = true;
  // m_closing must be set before this, because the nodes' NotifyCache looks at it to stay silent
  // while the tree goes down.
  if (m_root != nullptr) m_root->Delete(false);
  m_root = nullptr;
}

// Returns a reference to one shared slot that callers assign to. Being a function-local static, it
// is constructed on first use, whatever the initialisation order of other files.
std::function<void()>& KDR_IntrayListBox::NewEntriesRecount() {
  static std::function<void()> recount;
  return recount;
}

void KDR_IntrayListBox::RequestNewEntriesCount() {
  // Calling an empty std::function throws, so without an installed check the request does nothing.
  if (NewEntriesRecount()) NewEntriesRecount()();
}

// Finds grantors' nodes only: the signed-on user's node is passed over even when the id matches.
// The cast relies on the root having nothing but user nodes as children.
KDR_IntrayUser* KDR_IntrayListBox::FindUser(const VELAPI_xItemId& user) {
  if (m_root == nullptr) return nullptr;
  for (KDR_Folder* node = m_root->GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
    auto* u = static_cast<KDR_IntrayUser*>(node);
    if (u->IsDesignate() && xItemIdIsEqual(&u->GetUserId(), &user)) return u;
  }
  return nullptr;
}

KDR_IntrayUser* KDR_IntrayListBox::GetOwnUser() {
  if (m_root == nullptr) return nullptr;
  for (KDR_Folder* node = m_root->GetFirstChild(); node != nullptr; node = node->GetNextSibling()) {
    auto* u = static_cast<KDR_IntrayUser*>(node);
    if (!u->IsDesignate()) return u;
  }
  return nullptr;
}

// Without a database no root is made, and the other methods then treat the tree as absent.
void KDR_IntrayListBox::Build() {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return;
  m_root = CreateRoot(db);
  VELAPI_xItemId self = {0, 0};
  db->SessionItemIdGet(self);
  KDR_IntrayUser* own = AddUser(db, self);
  if (own != nullptr) {
    own->Expand();
    if (KDR_Folder* first = own->GetFirstChild()) first->Expand();
  }
  for (KDR_DataFrame* frame : KDR_DataFrame::GetFrameList()) {
    // Access mode 2 marks an agenda open as a designate. Two such frames may share an owner, so
    // FindUser keeps the second from adding another node.
    if (frame->GetAccessMode() != 2 || frame->GetViewKind() == 7) continue;
    const VELAPI_xItemId owner = frame->GetOwnerId();
    if (!xItemIdIsNull(&owner) && FindUser(owner) == nullptr) AddUser(db, owner);
  }
}

void KDR_IntrayListBox::OnDesignateFrameOpened(const VELAPI_xItemId& owner) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (m_root == nullptr || db == nullptr) return;
  if (!xItemIdIsNull(&owner) && FindUser(owner) == nullptr) AddUser(db, owner);
  RequestNewEntriesCount();
}

void KDR_IntrayListBox::OnDesignateFrameClosed(const VELAPI_xItemId& owner) {
  // Since FindUser skips the signed-on user's node, closing a frame can never delete it. Here the
  // rows are removed as well, unlike in DeleteTree.
  if (KDR_IntrayUser* user = FindUser(owner)) user->Delete(true);
  RequestNewEntriesCount();
}

void KDR_IntrayListBox::OnEventsChanged(KDR_DataView* sender) {
  (void)sender;
  KDR_Database* db = KDR_Database::GetDatabase();
  if (m_root == nullptr || db == nullptr) return;
  KDR_SharedData* cache = db->GetSharedData();
  uint32_t flags = 0;
  KDR_Event* entry = nullptr;
  uint32_t code = cache->ChangedEventFirst(flags, entry, 0);
  while (code == 0) {
    // Reset for each entry and not read afterwards, as the root never asks for its own removal.
    bool remove = false;
    m_root->ApplyEventChange(entry, flags, remove);
    code = cache->ChangedEventNext(flags, entry, 0);
  }
  // BK_LIST_EOL is the normal end of the walk; any other non-zero code stops it early and is
  // shown, with the changes already applied left in place.
  if (code != BK_LIST_EOL) ReportError(kFile, 500, code);
}

void KDR_IntrayListBox::OnGenPrefsChanged(bool names, bool resources, bool shortDate,
                                          bool longDate, bool time) {
  (void)shortDate;
  // A change of the short date format alone leaves the rows untouched. The others only refresh the
  // rows and do not load the entries again.
  if (m_root != nullptr && (names || resources || longDate || time)) m_root->UpdateSubtreeRows();
}

void KDR_IntrayListBox::OnAfterReloadAll() { ReloadOpenFolders(); }

void KDR_IntrayListBox::OnIntrayPrefsChanged() { ReloadOpenFolders(); }

void KDR_IntrayListBox::ReloadOpenFolders() {
  if (m_root == nullptr) return;
  for (KDR_Folder* user = m_root->GetFirstChild(); user != nullptr; user = user->GetNextSibling())
    for (KDR_Folder* folder = user->GetFirstChild(); folder != nullptr;
         folder = folder->GetNextSibling())
      if (folder->IsExpanded()) {
        // Folders load when opened, so closing and reopening reads the entries again under the
        // current preferences. Closed folders are skipped because they load at their next opening
        // anyway.
        folder->Collapse();
        folder->Expand();
      }
}

std::vector<KDR_Folder*> KDR_IntrayListBox::SelectedRows() {
  std::vector<KDR_Folder*> rows;
  KDR_FolderListBox* list = GetListBox();
  if (list == nullptr) return rows;
  uint32_t count = 0;
  KDR_Folder** selected = list->GetSelectedFolders(count);
  for (uint32_t i = 0; i < count; ++i) rows.push_back(selected[i]);
  // The array belongs to the caller and is freed here; the vector keeps only the row pointers,
  // which stay the tree's property.
  delete[] selected;
  return rows;
}

// True for an empty selection too, so a caller that needs a row must check for one first, as
// OperateOnSelection does.
bool KDR_IntrayListBox::AllSelectedAreMeetings() {
  for (KDR_Folder* row : SelectedRows())
    if (row->GetFolderType() != KDR_INTRAY_MEETING) return false;
  return true;
}

namespace {
bool IsFolderOrUserRow(uint32_t kind) {
  return (kind >= KDR_INTRAY_NEW && kind <= KDR_INTRAY_REFUSED) || kind == KDR_INTRAY_USER;
}
}  // namespace

// An empty selection passes; GetPopup turns it away later, when GetSelectedEntry returns null.
bool KDR_IntrayListBox::AllowsPopup() {
  for (KDR_Folder* row : SelectedRows())
    if (IsFolderOrUserRow(row->GetFolderType())) return false;
  return true;
}

KDR_Event* KDR_IntrayListBox::GetSelectedEntry() {
  std::vector<KDR_Folder*> rows = SelectedRows();
  if (rows.empty()) return nullptr;
  for (KDR_Folder* row : rows)
    if (!row->CanDrag()) return nullptr;
  auto* first = dynamic_cast<KDR_IntrayCoreEvent*>(rows.front());
  return first != nullptr ? first->GetEntry() : nullptr;
}

bool KDR_IntrayListBox::IsMultiEntry() {
  std::vector<KDR_Folder*> rows = SelectedRows();
  if (rows.size() > 1) return true;
  return rows.size() == 1 && !rows.front()->CanDoAction(KDR_INTRAY_CMD_SHOW);
}

bool KDR_IntrayListBox::CanCopySelection() {
  for (KDR_Folder* row : SelectedRows()) {
    const uint32_t kind = row->GetFolderType();
    // Folder, attendee and user rows (10 to 15) do not count: a meeting (5) with one of its
    // attendees (14) selected gives true, the attendee alone false.
    if (kind < KDR_INTRAY_NEW || kind > KDR_INTRAY_USER) return true;
  }
  return false;
}

bool KDR_IntrayListBox::CanFindEntry() {
  int offering = 0;
  for (KDR_Folder* row : SelectedRows())
    if (row->CanDoAction(KDR_INTRAY_CMD_SHOW)) ++offering;
  return offering == 1;
}

// Counts instances rather than rows. A closed repeating row with three instances makes the count 3
// and the answer false, while one with a single instance can still be rescheduled.
bool KDR_IntrayListBox::CanRescheduleSelection() {
  KDR_Event* only = nullptr;
  KDR_IntrayCoreEvent* onlyRow = nullptr;
  int count = 0;
  for (KDR_Folder* row : SelectedRows()) {
    const uint32_t kind = row->GetFolderType();
    if (kind == KDR_INTRAY_REPEATING) {
      // An open repeating row's selected instance rows count themselves.
      if (row->IsExpanded()) continue;
      std::vector<KDR_Event*> instances;
      static_cast<KDR_IntrayRepetitiveEvent*>(row)->CollectInstances(instances);
      count += static_cast<int>(instances.size());
      // CollectInstances hands over a reference on each entry. Only their number is needed, so the
      // references are given back at once.
      for (KDR_Event* e : instances) e->Release(1);
      only = static_cast<KDR_IntrayCoreEvent*>(row)->GetEntry();
      onlyRow = static_cast<KDR_IntrayCoreEvent*>(row);
    } else if (IsEntryRow(kind)) {
      ++count;
      onlyRow = static_cast<KDR_IntrayCoreEvent*>(row);
      only = onlyRow->GetEntry();
    }
    if (count > 1) return false;
  }
  if (count != 1 || only == nullptr || only->IsHoliday()) return false;
  // The access level is asked with the row's own user as the current agenda, so that a grantor's
  // entry is judged in the grantor's agenda.
  KDR_IntraySwitch scope(onlyRow->GetUserNode());
  uint32_t view = 0, change = 0;
  only->GetAccessLevel(GetFrame()->GetDatabase()->GetSharedData(), view, change);
  return change == 1;
}

bool KDR_IntrayListBox::AllSelectedAreHolidays() {
  for (KDR_Folder* row : SelectedRows())
    if (row->GetFolderType() != KDR_INTRAY_HOLIDAY) return false;
  return true;
}

bool KDR_IntrayListBox::GetPopup(KDR_IntrayPopup& popup) {
  // Cleared first, so that a false return before the entry is set leaves no values from an earlier
  // popup.
  popup = KDR_IntrayPopup();
  if (!AllowsPopup()) return false;
  KDR_Event* entry = GetSelectedEntry();
  KDR_Database* db = GetFrame()->GetDatabase();
  if (entry == nullptr || db == nullptr) return false;
  popup.entry = entry;
  popup.perms = entry->GetPerms(db->GetSharedData(), db->GetItemId(), GetFrame()->GetOwnerId(),
                                db->HasNodeWideRightFlag());
  std::vector<KDR_Folder*> rows = SelectedRows();
  // Safe to take without a check: a non-null entry above means that the selection is not empty.
  KDR_Folder* first = rows.front();
  if (IsEntryRow(first->GetFolderType()) && IsEventReplyable(static_cast<KDD_EVENTPERMS>(popup.perms))) {
    KDR_IntrayUser* user = static_cast<KDR_IntrayCoreEvent*>(first)->GetUserNode();
    popup.reply = user != nullptr && entry->IsAttendanceOf(user->GetUserId());
  }
  popup.multiEntry = IsMultiEntry();
  return true;
}

// Works on the first selected row only, but the whole selection picks the path: a single row that
// is not a meeting sends it to OperateOnNote.
void KDR_IntrayListBox::OperateOnSelection(uint32_t duplicate) {
  std::vector<KDR_Folder*> rows = SelectedRows();
  if (rows.empty()) return;
  auto* row = dynamic_cast<KDR_IntrayCoreEvent*>(rows.front());
  if (row == nullptr) return;
  // Copied by value, so the id stays valid even if the operation changes the tree and the row
  // goes.
  const VELAPI_xInstanceId instance = row->GetEntry()->GetInstId();
  if (AllSelectedAreMeetings()) OperateOnEntry(instance, duplicate);
  else OperateOnNote(instance, duplicate);
}

void KDR_IntrayListBox::MoveSelection() { OperateOnSelection(0); }

void KDR_IntrayListBox::DuplicateSelection() { OperateOnSelection(1); }

// Decides by attendances: two or more need a notice, none needs no notice, and a single one needs
// it only when the attendee is not the event's owner.
bool KDR_IntrayListBox::NeedsNotice(const VELAPI_xInstanceId& instance, uint16_t& eventClass) {
  KDR_Database* db = KDR_Database::GetDatabase();
  VELAPI_Event event;
  VELAPI_EventInstance record;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  db->EvInstGetById(instance, &event, &record, &attendances);
  eventClass = event.event_class;
  uint32_t n = 0;
  if (attendances != nullptr) BK_ListGetElemNum(attendances, &n);
  if (n >= 2) return true;
  if (n == 0 || attendances == nullptr) return false;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance only;
  BK_ListGetFirst(attendances, &key, &only);
  return !xItemIdIsEqual(&key.xItemId, &event.owner);
}

// Works in stages: collect the instances the user may change, have them confirmed, send the mail
// notices, then delete. A failed read throws during collection, before anything is confirmed or
// deleted.
void KDR_IntrayListBox::DeleteSelection() {
  std::vector<KDR_Folder*> rows = SelectedRows();
  if (rows.empty()) return;
  KDR_Database* db = KDR_Database::GetDatabase();
  KDR_SharedData* cache = db->GetSharedData();
  // Keyed by instance id, so an instance reached through two selected rows is held once.
  KDR_IntrayInstanceMap instances;
  KDR_IntrayUser* firstUser = nullptr;
  for (KDR_Folder* node : rows) {
    const uint32_t kind = node->GetFolderType();
    if (!IsEntryRow(kind) || !node->CanDoAction(KDR_ACTION_DELETE)) continue;
    auto* row = static_cast<KDR_IntrayCoreEvent*>(node);
    if (firstUser == nullptr) firstUser = row->GetUser();
    // Its destructor also runs when the load below throws, which restores the previous agenda.
    KDR_IntraySwitch scope(row->GetUser());
    if (kind != KDR_INTRAY_REPEATING) {
      uint32_t view = 0, change = 0;
      row->GetEntry()->GetAccessLevel(cache, view, change);
      if (change == 1) instances[row->GetEntry()->GetInstId()] = row->GetEntry()->GetInstance();
    } else if (!row->IsExpanded()) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      const uint32_t code = cache->LoadEvent(row->GetEntry()->GetEventId(), row->GetUserId(), &list);
      if (code != 0 && code != kNoInstance) KDR_Except::ServiceException(kFile, 150, code);
      VELAPI_xEvInstAttId key;
      KDR_Event* entry = nullptr;
      for (uint32_t r = list != nullptr ? BK_ListGetFirst(list, &key, &entry) : BK_LIST_EOL; r == 0;
           r = BK_ListGetNext(list, &key, &entry)) {
        uint32_t view = 0, change = 0;
        entry->GetAccessLevel(cache, view, change);
        if (change == 1) instances[entry->GetInstId()] = entry->GetInstance();
      }
    }
  }
  if (instances.empty()) return;
  std::vector<VELAPI_xInstanceId> set;
  if (!ConfirmDelete(db, instances, set) || set.empty()) return;
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  if (db->GetMailEnabled() != 0 && prefs != nullptr && prefs->MailOnDelete != 0) {
    // A sorted copy, so the deletion still gets the set in the order ConfirmDelete gave it.
    std::vector<VELAPI_xInstanceId> sorted = set;
    std::sort(sorted.begin(), sorted.end(), KDR_InstanceIdLess());
    size_t i = 0;
    // Sends one notice per event. With sorted instances A1, A2, B1 the first pass takes the run
    // A1, A2 and sets i to 2, the second takes B1. The first instance of a run decides for all of
    // it.
    while (i < sorted.size()) {
      size_t j = i;
      std::vector<VELAPI_xInstanceId> run;
      while (j < sorted.size() &&
             xEventIdCompare(&sorted[j].xEventId, &sorted[i].xEventId) == 0)
        run.push_back(sorted[j++]);
      uint16_t cls = 0;
      // Must come before DeleteInstances, because NeedsNotice reads the instance and its
      // attendances from the database.
      if (NeedsNotice(sorted[i], cls)) NotifyInstances(db, 1, cls, run);
      i = j;
    }
  }
  const VELAPI_xItemId owner = firstUser != nullptr ? firstUser->GetUserId() : db->GetItemId();
  KDR_SharedDataScope scope(db, owner, firstUser != nullptr && firstUser->IsDesignate() ? 2 : 1, 2);
  DeleteInstances(set);
}
