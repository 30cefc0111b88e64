// The in-tray's four folders: which entries each holds, their loading, the
// change notices and the drop that turns an entry into a reply.
#include <set>
#include <utility>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_SharedDataScope.h"
#include "entries/core/KDR_IntrayEvent.h"
#include "entries/core/KDR_IntrayListBox.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "lib/api/velapi_lists.h"
#include "prefs/KDR_IntrayPrefsDlog.h"
#include "data/KDR_DragObject.h"

namespace {
const char kFile[] = "KDR_IntrayEntries.cpp";
enum : uint8_t { kPlain = 0, kBold = 2 };  // the tree draws style 2 in its "BOLD" font
enum : uint32_t { kNoPicture = 3, kWeek = 10080, kDay = 1440 };

// The sum is made in 64 bits so that it cannot wrap, and whatever reaches KDR_WINDOW_NO_END stays
// there. "No end" plus a further day is therefore still "no end".
uint32_t SaturatingAdd(uint32_t a, uint32_t b) {
  const uint64_t sum = uint64_t(a) + b;
  return sum >= KDR_WINDOW_NO_END ? KDR_WINDOW_NO_END : static_cast<uint32_t>(sum);
}

// The code of the failure a catch saw.
uint32_t CaughtCode(int kind) {
  // A service failure without a code falls back to the exception's kind, so that Drop does not
  // take it for success.
  if (kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code != 0) return KDR_Except::s_code;
  return static_cast<uint32_t>(kind);
}
}  // namespace

KDR_IntrayEntries::KDR_IntrayEntries(KDR_Database* database, KDR_DataView* dataView,
                                     KDR_FolderListBox* listBox, KDR_IntrayListBox* view,
                                     uint32_t folderId)
    : KDR_IntrayFolder(database, dataView, listBox, view, false, KDR_IntrayCoreEvent::CompareStart),
      m_folderId(folderId) {
  BuildRow();
}

bool KDR_IntrayEntries::CanDoAction(uint32_t action) {
  return action == KDR_ACTION_SELECTED || action == KDR_ACTION_DESELECTED;
}

// Works by equal offsets: the folder types and the folder ids must keep the same order, or a
// folder answers with another's type.
uint32_t KDR_IntrayEntries::GetFolderType() {
  return KDR_INTRAY_NEW + (m_folderId - KDR_INTRAY_FOLDER_NEW);
}

uint32_t KDR_IntrayEntries::DoAction(uint32_t action) {
  (void)action;
  return 0;
}

void KDR_IntrayEntries::BuildRow() {
  ClearText();
  AddIcon(kNoPicture);
  AddText(" ", kPlain, 0);
  // The folder's id is also the number of its caption message.
  AddMessage(static_cast<uint16_t>(m_folderId), kBold, 0);
}

KDR_Folder* KDR_IntrayEntries::Clone() {
  auto* copy = new KDR_IntrayEntries(GetDatabase(), GetDataView(), GetListBox(), GetView(),
                                     m_folderId);
  // The constructor has already built the row and taken the folder id; what is left to copy is the
  // base folder's state.
  copy->KDR_Folder::CopyFrom(*this);
  return copy;
}

const VELAPI_xItemId& KDR_IntrayEntries::GetUserId() {
  // Static, since the method returns a reference and needs something that outlives the call when
  // there is no user node.
  static const VELAPI_xItemId kNone = {0, 0};
  KDR_IntrayUser* user = GetUserNode();
  return user != nullptr ? user->GetUserId() : kNone;
}

// Turns a folder's preferences into a span of minutes around today. With today at 20000, the new
// folder starts at 20000 - 10080 = 9920 and has no end; the accepted folder with an AcceptWindow
// of 2880 runs from 19999 to 20000 + 2880 + 1440 = 24320. The extra day makes the last day count
// in full.
void KDR_IntrayEntries::ComputeWindow(uint32_t folderId, uint32_t today,
                                      const KDR_IntrayPrefs& prefs, uint32_t& start,
                                      uint32_t& end) {
  uint32_t before = 0, after = KDR_WINDOW_NO_END;
  switch (folderId) {
    case KDR_INTRAY_FOLDER_NEW:
      before = kWeek;
      break;
    case KDR_INTRAY_FOLDER_ACCEPTED:
      before = 1;
      after = prefs.AcceptWindow;
      break;
    case KDR_INTRAY_FOLDER_SENT:
      before = prefs.SentFromMinutes;
      after = prefs.SentToMinutes;
      break;
    default:
      before = 1;
      after = prefs.DeclineWindow;
      break;
  }
  // The "no end" value is tested before the subtraction and gives today itself; another value
  // larger than today is cut to 0 instead of wrapping below it.
  if (before == KDR_WINDOW_NO_END) start = today;
  else start = before > today ? 0 : today - before;
  end = after == KDR_WINDOW_NO_END ? KDR_WINDOW_NO_END : SaturatingAdd(SaturatingAdd(today, after), kDay);
}

void KDR_IntrayEntries::GetWindow(uint32_t& start, uint32_t& end) {
  ComputeWindow(m_folderId, KDR_DateAndTime::GetTodayStart(), *KDR_IntrayPrefsDlog::GetIntrayPrefs(),
                start, end);
}

// Decides whether an entry has a row in this folder: it must touch the span, stand in the right
// relation to the folder's user, and be visible to that user at view level 3. Loading, change
// notices and the repeating rows all use this one test, so a change here moves rows in each of
// them.
bool KDR_IntrayEntries::AcceptsAt(KDR_Event* entry, uint32_t start, uint32_t end) {
  if (entry == nullptr) return false;
  const uint64_t from = entry->GetStartTime();
  // Both ends count: an entry at 1000 lasting 60 minutes passes with a span starting at 1060 and
  // fails with 1061. The 64-bit sum keeps a late entry from wrapping.
  if (from > end || uint64_t(start) > from + entry->GetDuration()) return false;
  const VELAPI_xItemId& user = GetUserId();
  const bool attendee = entry->IsAttendanceOf(user);
  const bool owner = xItemIdIsEqual(&entry->GetOwnerId(), &user);
  bool belongs = false;
  if (IsNew()) belongs = attendee && !entry->IsConfirmed() && !owner;
  else if (IsAccepted()) belongs = attendee && entry->IsConfirmed() && entry->IsAttending() && !owner;
  else if (IsRefused()) belongs = attendee && entry->IsConfirmed() && !entry->IsAttending() && !owner;
  else belongs = owner && !(entry->GetInstance().attendees == 1 && attendee);
  if (!belongs) return false;
  uint32_t view = 0, change = 0;
  {
    // The access level is worked out with the folder user's agenda current; the inner block ends
    // the switch before the result is used.
    KDR_IntraySwitch scope(GetUserNode());
    entry->GetAccessLevel(GetDatabase()->GetSharedData(), view, change);
  }
  return view == 3;
}

bool KDR_IntrayEntries::Accepts(KDR_Event* entry) {
  uint32_t start = 0, end = 0;
  GetWindow(start, end);
  return AcceptsAt(entry, start, end);
}

// Adds a repeating or a single row and tells which. A known of 1 means the caller has already seen
// several instances; any other value asks the database for the count of instances.
bool KDR_IntrayEntries::AddRow(KDR_Event* entry, int known) {
  const bool repeating = known == 1 || GetDatabase()->EventNumInstGet(entry->GetEventId()) != 0;
  if (repeating) AddChild(new KDR_IntrayRepetitiveEvent(this, entry));
  else AddChild(new KDR_IntrayEvent(this, entry));
  return repeating;
}

// Fills the folder in two passes over the candidates: the first finds the events that occur more
// than once, the second adds the rows. An event with three candidate instances gets one repeating
// row, which loads its instances itself when it is expanded.
void KDR_IntrayEntries::LoadChildren() {
  KDR_IntrayUser* user = GetUserNode();
  // The user's agenda for the load; the one current before comes back.
  KDR_IntraySwitch scope(user);
  uint32_t start = 0, end = 0;
  GetWindow(start, end);
  KDR_SharedData* cache = GetDatabase()->GetSharedData();
  BK_LIST candidates = nullptr;
  KDR_AutoList holder(candidates);
  const VELAPI_xItemId& id = GetUserId();
  uint32_t code = 0;
  // The label goes into the failure report and tells which of the four requests failed.
  int label = 100;
  if (IsNew()) {
    code = cache->GetNewEntries(id, start, end, &candidates);
  } else if (IsAccepted()) {
    label = 200;
    code = cache->GetAcceptedEntries(id, start, end, &candidates);
  } else if (IsSentOut()) {
    label = 300;
    code = cache->GetSentEntries(id, start, end, &candidates);
  } else {
    label = 400;
    code = cache->GetRefusedEntries(id, start, end, &candidates);
  }
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
  // Events with two or more instances among the candidates repeat: their
  // rows need not ask the server for the count of instances.
  std::set<std::pair<uint32_t, uint32_t>> seen, several;
  {
    VELAPI_xEvInstAttId key;
    KDR_Event* entry = nullptr;
    for (uint32_t r = candidates != nullptr ? BK_ListGetFirst(candidates, &key, &entry) : BK_LIST_EOL;
         r == 0; r = BK_ListGetNext(candidates, &key, &entry)) {
      const VELAPI_xEvendId& event = entry->GetEventId();
      // An insert that finds the id present means a second instance. A third one lands in the set
      // again without effect.
      if (!seen.insert({event.number, event.node}).second) several.insert({event.number, event.node});
    }
  }
  // The repeating entries already shown: later instances are skipped.
  BK_LIST shown = nullptr;
  KDR_AutoList shownHolder(shown);
  code = BK_ListCreate(&shown, sizeof(VELAPI_xEvendId), 0, BK_LIST_SORTED | BK_LIST_IGNOREDUPS,
                       xEventIdCompare, nullptr);
  if (code != 0) KDR_Except::ServiceException(kFile, 450, code);
  VELAPI_xEvInstAttId key;
  KDR_Event* entry = nullptr;
  code = candidates != nullptr ? BK_ListGetFirst(candidates, &key, &entry) : BK_LIST_EOL;
  while (code == 0) {
    const VELAPI_xEvendId& event = entry->GetEventId();
    // The order of the tests matters: AddRow has the side effect of adding the row, so it must
    // come last, after the event is known to be unseen and accepted. Its result then decides
    // whether the id is remembered, which is done for repeating events.
    if (BK_ListGet(shown, &event, nullptr) != 0 && AcceptsAt(entry, start, end) &&
        AddRow(entry, several.count({event.number, event.node}) != 0 ? 1 : -1))
      BK_ListAddTo(shown, &event, nullptr);
    code = BK_ListGetNext(candidates, &key, &entry);
  }
  // Reaching the end of the list is the normal way out of the loop; any other code is a failure.
  if (code != BK_LIST_EOL) KDR_Except::ServiceException(kFile, 450, code);
  code = cache->NotifyChanges(GetDataView(), true);
  if (code != 0) KDR_Except::ServiceException(kFile, 500, code);
}

// Offers the change to the rows below first. If none knows it and the folder is expanded, an entry
// that now belongs here gets a new row; a collapsed folder adds nothing, as LoadChildren reads the
// entries afresh. The result stays false for a row just added, and remove stays false because the
// folder itself never goes.
bool KDR_IntrayEntries::OnEventChange(void* object, uint32_t flags, bool& remove) {
  remove = false;
  auto* entry = static_cast<KDR_Event*>(object);
  if (entry == nullptr) return false;
  bool recognised = false;
  if (!IsSentOut() || xItemIdIsEqual(&entry->GetOwnerId(), &GetUserId()))
    recognised = PassChange(object, flags);
  if (!recognised && IsExpanded() &&
      (flags & (KDR_CHANGE_DELETED | KDR_CHANGE_WHOLE_EVENT | KDR_CHANGE_WHOLE_INSTANCE)) == 0 && Accepts(entry))
    AddRow(entry);
  return recognised;
}

// --- Drops ----------------------------------------------------------------------------

bool KDR_IntrayEntries::CanAcceptDropKind(uint32_t kind, const VELAPI_xItemId& item) {
  // Replies can be dropped, ownership cannot, so the sent-out folder takes nothing. Kind 7, which
  // rows dragged from that folder carry, fails the range test as well.
  if (IsSentOut()) return false;
  if (kind != 1 && (kind < 3 || kind > 6)) return false;
  return xItemIdIsEqual(&item, &GetUserId());
}

bool KDR_IntrayEntries::CanAcceptDrop(const KDR_DragObject& object) {
  KDR_Event* entry = object.GetEntry();
  if (entry == nullptr) return false;
  return CanAcceptDropKind(object.GetType(), entry->GetAttId().xItemId);
}

// Writes the reply that the target folder stands for: 0 and 0 for new, confirmed and attending for
// accepted, confirmed and not attending for refused. Dragging a repeating row of kind 4 from new
// to accepted changes the instances still unconfirmed and leaves those already answered alone.
void KDR_IntrayEntries::Drop(const KDR_DragObject& object) {
  if (!CanAcceptDrop(object)) {
    ReportInternalError(kFile, 1050);
    KDR_IntrayListBox::RequestNewEntriesCount();
    return;
  }
  KDR_IntrayUser* user = GetUserNode();
  KDR_Database* db = GetDatabase();
  KDR_SharedData* cache = db->GetSharedData();
  const VELAPI_xItemId userId = GetUserId();
  uint32_t failure = 0;
  {
    KDR_SharedDataScope scope(db, userId, user->IsDesignate() ? 2 : 1, 2);
    const uint8_t confirmed = IsNew() ? 0 : 1;
    const uint8_t attending = IsAccepted() ? 1 : 0;
    // Writes the reply; what the server refuses stops the drop and is
    // reported below.
    auto write = [&](KDR_Event* entry, bool clearWish) {
      VELAPI_EventAttendance record = entry->GetAttendance();
      record.reply[EVATT_REPLY_CONFIRMED] = confirmed;
      record.reply[EVATT_REPLY_ATTENDING] = attending;
      if (clearWish) record.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
      db->EvInstAttWrite(record);
      // The cache is refreshed after the write, so that the views told below see the stored reply.
      const uint32_t code = cache->RefreshAttendance(record.xEvInstAttId, 1);
      if (code != 0) KDR_Except::ServiceException(kFile, 1040, code);
    };
    try {
      KDR_Event* dragged = object.GetEntry();
      const uint32_t kind = object.GetType();
      // Kind 3 is one instance, whose attendance is written directly; the other kinds load the
      // event and pick among its instances by their present reply.
      if (kind == 3) {
        write(dragged, false);
      } else {
        BK_LIST instances = nullptr;
        KDR_AutoList holder(instances);
        const uint32_t code = cache->LoadEvent(dragged->GetEventId(), userId, &instances);
        if (code != 0) KDR_Except::ServiceException(kFile, 1040, code);
        VELAPI_xEvInstAttId key;
        KDR_Event* entry = nullptr;
        for (uint32_t r = instances != nullptr ? BK_ListGetFirst(instances, &key, &entry) : BK_LIST_EOL;
             r == 0; r = BK_ListGetNext(instances, &key, &entry)) {
          const bool selected =
              kind == 1 || (kind == 4 && !entry->IsConfirmed()) ||
              (kind == 5 && entry->IsConfirmed() && entry->IsAttending()) ||
              (kind == 6 && entry->IsConfirmed() && !entry->IsAttending());
          if (selected) write(entry, IsNew());
        }
      }
    } catch (int kind) {
      failure = CaughtCode(kind);
    }
    // Runs after a failure too, because replies written before it must still reach the views. The
    // first failure is kept in preference to a code from this call.
    const uint32_t code = cache->NotifyChanges(nullptr, true);
    if (failure == 0) failure = code;
  }
  if (failure != 0) ReportError(kFile, 1040, failure);
  KDR_IntrayListBox::RequestNewEntriesCount();
}
