// What an event handle asks of the server: attendances, replies, the
// comment, and the user's rights on the entry.
#include <cstring>
#include <new>

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"

namespace {
const char kFile[] = "KDR_Event";

// Looked up anew for each call, so no handle keeps a session; null when there is no database.
BA_PTR Session() {
  KDR_Database* db = KDR_Database::GetDatabase();
  return db != nullptr ? db->GetSession() : nullptr;
}

// GetComment takes both codes as an entry without a comment and answers an empty text, not a
// failure.
bool NoComment(uint32_t code) { return code == 0x13209 || code == 0x13236; }

// Allocated with new[] like a real comment, so the caller of GetComment frees either result with
// delete[].
char* NewEmptyText() {
  char* text = new (std::nothrow) char[1];
  if (text == nullptr) KDR_Except::MemoryException();
  text[0] = '\0';
  return text;
}
}  // namespace

// The caller owns the returned list and must destroy it. The list is created first because the
// read fills it through its last output.
BK_LIST KDR_Event::ReadAttendances(KDR_SharedData*) const {
  BK_LIST list = nullptr;
  uint32_t code = EventAttendListCreate(&list);
  if (code == 0) code = LocalOrRemote_EvInstGetById(Session(), &GetInstId(), nullptr, nullptr, &list);
  if (code != 0) {
    // A failed create may leave no list, hence the test before the destroy.
    if (list != nullptr) BK_ListDestroy(&list);
    ReportError(kFile, 70, code);
    return nullptr;
  }
  return list;
}

void KDR_Event::Reply(KDR_SharedData* cache, uint8_t confirmed, uint8_t attending, bool notify,
                      const VELAPI_xItemId* other) {
  // Works on a copy, so the handle's own record is not changed here.
  VELAPI_EventAttendance record = GetAttendance();
  if (other != nullptr && !IsAttendanceOf(*other)) {
    // The write sends a whole record, so another attendee's is read first and only its two reply
    // bytes are replaced.
    VELAPI_xEvInstAttId id = {GetInstId(), *other};
    uint32_t code = LocalOrRemote_EvInstAttGetById(Session(), &id, nullptr, nullptr, &record);
    if (code != 0) KDR_Except::ServiceException("KDR_Database", 799, code);
  }
  record.reply[EVATT_REPLY_CONFIRMED] = confirmed;
  record.reply[EVATT_REPLY_ATTENDING] = attending;
  uint32_t code = EvInstAttWrite(Session(), 0, &record);
  if (code != 0) KDR_Except::ServiceException("KDR_Database", 608, code);
  if (cache == nullptr) return;
  // The refresh comes before the notice so that whoever is notified finds the new reply in the
  // cache.
  cache->RefreshAttendance(record.xEvInstAttId, 0);
  if (notify) cache->NotifyChanges(nullptr, false);
}

void KDR_Event::GetReply(uint8_t& confirmed, uint8_t& attending,
                         const VELAPI_xItemId* other) const {
  if (other == nullptr || IsAttendanceOf(*other)) {
    GetOwnReply(confirmed, attending);
    return;
  }
  VELAPI_EventAttendance record;
  VELAPI_xEvInstAttId id = {GetInstId(), *other};
  uint32_t code = LocalOrRemote_EvInstAttGetById(Session(), &id, nullptr, nullptr, &record);
  if (code != 0) KDR_Except::ServiceException("KDR_Database", 799, code);
  confirmed = record.reply[EVATT_REPLY_CONFIRMED];
  attending = record.reply[EVATT_REPLY_ATTENDING];
}

// Asks for the size first, then reads into a buffer of that size. A comment longer than maxLength
// gives an empty text while size still gets the real length: with maxLength 100 and a length of
// 250 the result is "" and size is 250. When there is no comment, size is left as the caller set
// it.
char* KDR_Event::GetComment(KDR_SharedData*, uint32_t maxLength, uint32_t& size) const {
  uint32_t length = 0;
  uint32_t code = LocalOrRemote_EvInstCommentSizeGet(Session(), &GetInstId(), &length);
  if (code == 0) size = length;
  if (NoComment(code) || (code == 0 && length > maxLength)) return NewEmptyText();
  if (code != 0) KDR_Except::ServiceException(kFile, 80, code);
  // One byte more than the comment for its terminator.
  char* buffer = new (std::nothrow) char[length + 1];
  if (buffer == nullptr) KDR_Except::MemoryException();
  std::memset(buffer, 0, length + 1);
  uint32_t read = 0;
  code = LocalOrRemote_EvInstCommentGet(Session(), &GetInstId(), buffer, length + 1, &read);
  if (code != 0) {
    // Freed before the exception leaves the method, as nothing else holds the buffer.
    delete[] buffer;
    KDR_Except::ServiceException(kFile, 85, code);
  }
  return buffer;
}

// Mode 1 gives the acting item's own levels; mode 2 gives those of the session's item working as a
// designate for the acting item. Any other mode is reported and leaves both levels at 0.
void KDR_Event::GetAccessLevels(KDR_SharedData* cache, uint32_t mode, uint32_t& view,
                                uint32_t& owner) const {
  view = 0;
  owner = 0;
  VELAPI_xItemId acting;
  xItemIdSetNull(&acting);
  cache->GetActingItemId(acting, nullptr);
  const VELAPI_xItemId attendee = GetAttendance().xEvInstAttId.xItemId;
  if (mode == 1) {
    // The view is judged against the attendee's agenda, since that is where this instance is
    // shown.
    KDR_ItemRights::GetEventLevel(Session(), &attendee, acting, GetInstId(), &GetEvent(), &view,
                                  nullptr, cache);
    // Without an agenda owner the event's owner stands in, and without a view output the call ends
    // after the ownership test, so no rights record is read.
    KDR_ItemRights::GetEventLevel(Session(), nullptr, acting, GetInstId(), &GetEvent(), nullptr,
                                  &owner, cache);
    return;
  }
  if (mode != 2) {
    ReportInternalError(kFile, 95);
    return;
  }
  VELAPI_xItemId self;
  cache->GetSessionItemId(self);
  uint32_t designateView = 0, designateEdit = 0;
  KDR_ItemRights::GetDesignateEventLevel(Session(), acting, self, GetInstId(), &GetEvent(),
                                         &designateView, &designateEdit, cache);
  uint32_t grantorView = 0, grantorOwner = 0;
  KDR_ItemRights::GetEventLevel(Session(), &attendee, acting, GetInstId(), &GetEvent(),
                                &grantorView, nullptr, cache);
  KDR_ItemRights::GetEventLevel(Session(), nullptr, acting, GetInstId(), &GetEvent(), nullptr,
                                &grantorOwner, cache);
  // The designate's levels limit the acting item's: a designate view of 1 against a grantor view
  // of 3 gives 1.
  KDR_ItemRights::CapByDesignate(designateView, designateEdit, grantorView, grantorOwner, view,
                                 owner);
}

void KDR_Event::GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& owner) const {
  uint32_t mode = 1;
  cache->GetCurrentAgenda(nullptr, &mode, nullptr);
  GetAccessLevels(cache, mode, view, owner);
}

uint32_t KDR_Event::GetBlockingLevel(KDR_SharedData* cache) const {
  uint32_t view = 0, owner = 0;
  GetAccessLevel(cache, view, owner);
  // Only an entry that may not be seen at all goes on to the resource test, where a resource's
  // entry still counts as time only.
  if (view != 0) return view;
  // The summary read reports its own failure; the entry then stays hidden.
  KDR_ItemSummary summary;
  if (cache->GetItemSummary(GetAttendance().xEvInstAttId.xItemId, summary) == 0 &&
      summary.kind == ITEM_CLASS_RESOURCE)
    return 1;
  return 0;
}

// The user chooses the mode and decides between reply and view; the levels themselves are computed
// for the cache's acting item.
uint32_t KDR_Event::GetPerms(KDR_SharedData* cache, const VELAPI_xItemId& user,
                             const VELAPI_xItemId& agendaOwner, bool mayEditHolidays) const {
  if (IsHoliday()) {
    if (!xItemIdIsEqual(&user, &agendaOwner)) return KDD_EVENT_VIEW;
    return mayEditHolidays ? KDD_EVENT_EDIT : KDD_EVENT_REPLY;
  }
  KDR_Database* db = KDR_Database::GetDatabase();
  // Anyone but the database's own item is handled as a designate, also when there is no database.
  uint32_t mode = db != nullptr && xItemIdIsEqual(&user, &db->GetItemId()) ? 1 : 2;
  uint32_t view = 0, owner = 0;
  try {
    GetAccessLevels(cache, mode, view, owner);
  } catch (int) {
    KDR_Except::ServiceException(kFile, 130, KDR_Except::s_code);
  }
  // Ownership is tested first because it outranks every view level. A full view allows a reply
  // only to the entry's owner or on the user's own agenda.
  if (owner == 1) return KDD_EVENT_EDIT;
  if (view == 3)
    return IsOwnedBy(user) || xItemIdIsEqual(&user, &agendaOwner) ? KDD_EVENT_REPLY
                                                                  : KDD_EVENT_VIEW;
  if (view == 1) return KDD_EVENT_TIME_ONLY;
  return KDD_EVENT_NONE;
}
