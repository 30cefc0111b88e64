/*
 * Turns rights records, security levels and ownership into view and edit levels. The level methods
 * first clear their outputs, then settle ownership or entries open to all where these apply, and
 * only then read a record through the cache and decode its mask. Outputs may be null when the
 * caller does not need them. Event and task masks use different bits, and their security levels
 * are numbered differently: events are open to all at level 3, tasks and address-book entries at
 * level 1. Designate masks also depend on the server's age, and CapByDesignate joins their result
 * with the grantor's own levels.
 */
#include "data/KDR_ItemRights.h"

#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/api_event.h"

namespace {
const char kFile[] = "KDR_ItemRights";

// The location only labels the error report. Since a record is left alone when both ids are equal,
// callers pass a zeroed one, whose access type of 0 the designate methods then turn away.
bool ReadRecord(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee, uint32_t type,
                VELAPI_ItemSecurity& record, KDR_SharedData* cache, int location) {
  if (xItemIdIsEqual(&grantor, &grantee)) return true;
  uint32_t code = cache->GetSecurityRecord(grantor, grantee, record, type);
  if (code == 0x1324B) {
    // Neither the grantee nor everybody has a record: nothing is granted.
    record = VELAPI_ItemSecurity{{grantor, grantee, type}, {0, 0, 0, 0}};
    return true;
  }
  if (code != 0) {
    ReportError(kFile, location, code);
    return false;
  }
  return true;
}

// No database counts as an older server, which selects the single-bit rule for designates.
bool NewServer() {
  KDR_Database* db = KDR_Database::GetDatabase();
  return db != nullptr && db->IsServerA0253OrLater();
}

bool Clear(uint32_t mask, uint32_t bit) { return (mask & bit) == 0; }

// The event given, or else the instance's event read into `read`; null when
// the read fails, which is reported.
const VELAPI_Event* EventOrRead(BA_PTR session, const VELAPI_xInstanceId& instance,
                                const VELAPI_Event* event, VELAPI_Event& read) {
  // The result may point into the caller's `read`, so that variable must outlive its use.
  if (event != nullptr) return event;
  uint32_t code = EvInstGetById(session, &instance, &read, nullptr, nullptr);
  if (code != 0) {
    ReportError(kFile, 100, code);
    return nullptr;
  }
  return &read;
}

// A designate record's four manage rights, each granted while its bit is
// clear; an older server grants all four with bit 2. A record of another
// kind is reported at `location` and grants none.
void ManageRights(const VELAPI_ItemSecurity& record, int location, const uint32_t (&bits)[4],
                  bool& a, bool& b, bool& c, bool& d) {
  // Cleared first, so that a record of the wrong kind leaves all four false.
  a = b = c = d = false;
  if (record.key.access_type != KDR_ACCESS_DESIGNATE) {
    ReportInternalError(kFile, location);
    return;
  }
  uint32_t mask = record.rights[0];
  if (!NewServer()) {
    a = b = c = d = (mask & 2) != 0;
    return;
  }
  a = Clear(mask, bits[0]);
  b = Clear(mask, bits[1]);
  c = Clear(mask, bits[2]);
  d = Clear(mask, bits[3]);
}
}  // namespace

bool KDR_ItemRights::GetViewRights(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                                   VELAPI_ItemSecurity& record, KDR_SharedData* cache) {
  return ReadRecord(grantor, grantee, KDR_ACCESS_EVENTS, record, cache, 130);
}

bool KDR_ItemRights::GetDesignateRights(const VELAPI_xItemId& grantor,
                                        const VELAPI_xItemId& grantee,
                                        VELAPI_ItemSecurity& record, KDR_SharedData* cache) {
  return ReadRecord(grantor, grantee, KDR_ACCESS_DESIGNATE, record, cache, 140);
}

bool KDR_ItemRights::GetTaskRights(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                                   VELAPI_ItemSecurity& record, KDR_SharedData* cache) {
  return ReadRecord(grantor, grantee, KDR_ACCESS_TASKS, record, cache, 150);
}

// Each level has two bits of the mask, and their value is the view level itself. With mask 0x34,
// level 0 gives 0, level 1 gives 1, level 2 gives 3 and level 4 gives 0. Level 3 has no bits
// because GetEventLevel answers it before any record is read.
uint32_t KDR_ItemRights::EventViewBits(uint32_t mask, uint32_t securityLevel) {
  switch (securityLevel) {
    case 0: return mask & 3;
    case 1: return (mask >> 2) & 3;
    case 2: return (mask >> 4) & 3;
    case 4: return (mask >> 6) & 3;
    default:
      ReportInternalError(kFile, 110);
      return 0;
  }
}

// Tasks are seen fully or not at all. The bit for level 0 hides when set, while the bits of the
// other levels grant when set: mask 3 gives 0 for level 0 and 3 for level 2. Level 1 is settled by
// GetTaskLevel beforehand and is an error here.
uint32_t KDR_ItemRights::TaskViewLevel(uint32_t mask, uint32_t securityLevel) {
  switch (securityLevel) {
    case 0: return Clear(mask, 1) ? 3 : 0;
    case 2: return (mask & 2) != 0 ? 3 : 0;
    case 3: return (mask & 4) != 0 ? 3 : 0;
    case 4: return (mask & 16) != 0 ? 3 : 0;
    default:
      ReportInternalError(kFile, 120);
      return 0;
  }
}

// The event's owner gets view 3 and owner 1; the owner of the agenda it is shown in gets view 3
// but owner 0. A null agendaOwner means the event owner's agenda, and a null event is read from
// the server by its instance id.
void KDR_ItemRights::GetEventLevel(BA_PTR session, const VELAPI_xItemId* agendaOwner,
                                   const VELAPI_xItemId& user,
                                   const VELAPI_xInstanceId& instance, const VELAPI_Event* event,
                                   uint32_t* view, uint32_t* owner, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (owner != nullptr) *owner = 0;
  VELAPI_Event read;
  event = EventOrRead(session, instance, event, read);
  if (event == nullptr) return;
  VELAPI_xItemId agenda = agendaOwner != nullptr ? *agendaOwner : event->owner;
  bool isOwner = xItemIdIsEqual(&user, &event->owner);
  if (isOwner || xItemIdIsEqual(&user, &agenda)) {
    if (view != nullptr) *view = 3;
    if (owner != nullptr) *owner = isOwner ? 1 : 0;
    return;
  }
  // Ownership is decided by now, so a caller that asked only for it is spared the record and
  // attendance reads.
  if (view == nullptr) return;
  if (event->security_level == 3) {
    *view = 3;
    return;
  }
  VELAPI_ItemSecurity record = {};
  if (GetViewRights(agenda, user, record, cache))
    *view = EventViewBits(record.rights[0], event->security_level);
  // This also runs after a failed rights read, so an invitation can still lift a view of 0 or 1 to
  // 3. A failed attendance read is not reported; it just leaves the view as it is.
  if (*view < 3) {
    // An invited user sees the entry fully.
    VELAPI_xEvInstAttId id = {instance, user};
    VELAPI_EventAttendance attendance;  // a read without outputs asks nothing
    if (LocalOrRemote_EvInstAttGetById(session, &id, nullptr, nullptr, &attendance) == 0)
      *view = 3;
  }
}

// Only the task's owner gets the owner flag; the rights record can raise the view alone.
void KDR_ItemRights::GetTaskLevel(const VELAPI_xItemId& user, const VELAPI_Task& task,
                                  uint32_t* view, uint32_t* owner, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (owner != nullptr) *owner = 0;
  if (xItemIdIsEqual(&user, &task.owner)) {
    if (view != nullptr) *view = 3;
    if (owner != nullptr) *owner = 1;
    return;
  }
  if (view == nullptr) return;
  if (task.security_level == 1) {
    *view = 3;
    return;
  }
  VELAPI_ItemSecurity record = {};
  if (GetTaskRights(task.owner, user, record, cache))
    *view = TaskViewLevel(record.rights[0], task.security_level);
}

void KDR_ItemRights::GetABEntryLevel(const VELAPI_xItemId& user, const VELAPI_ABEntryShort& entry,
                                     uint32_t* view, uint32_t* owner, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (owner != nullptr) *owner = 0;
  if (xItemIdIsEqual(&user, &entry.xItemId)) {
    if (view != nullptr) *view = 3;
    if (owner != nullptr) *owner = 1;
    return;
  }
  if (view == nullptr) return;
  uint32_t level = entry.header1;  // the entry's security level
  if (level == 1) {
    *view = 3;
    return;
  }
  VELAPI_ItemSecurity record = {};
  // A failed read has been reported already and leaves the view at 0.
  if (!GetTaskRights(entry.xItemId, user, record, cache)) return;
  uint32_t mask = record.rights[0];
  switch (level) {
    case 0: *view = (mask & 1) == 0 ? 3 : 0; break;
    case 2: *view = (mask & 2) != 0 ? 3 : 0; break;
    case 3: *view = (mask & 4) != 0 ? 3 : 0; break;
    case 4: *view = (mask & 8) != 0 ? 3 : 0; break;
    default: ReportInternalError(kFile, 183); break;
  }
}

void KDR_ItemRights::GetDesignateABEntryLevel(const VELAPI_xItemId& grantor,
                                              const VELAPI_xItemId& designate,
                                              const VELAPI_ABEntryShort& entry, uint32_t* view,
                                              uint32_t* edit, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (edit != nullptr) *edit = 0;
  VELAPI_ItemSecurity record = {};
  // The record's mask is not looked at; the read only has to succeed.
  if (!GetDesignateRights(grantor, designate, record, cache)) return;
  if (entry.header1 != 1) {
    ReportInternalError(kFile, 1193);
    return;
  }
  if (view != nullptr) *view = 3;
}

// On a newer server a clear bit grants. For level 0, mask 0x20 blocks the full view but leaves bit
// 4 clear, so view is 1 and edit is 1; mask 0x124 blocks all three and gives 0 and 0. An older
// server has one bit, 2, for view and edit at once, though level 3 is still seen by all.
void KDR_ItemRights::DesignateEventLevels(uint32_t mask, uint32_t level, bool newServer,
                                          uint32_t* view, uint32_t* edit) {
  if (view != nullptr) {
    if (level == 3) {
      *view = 3;
    } else if (!newServer) {
      *view = (mask & 2) != 0 ? 3 : 0;
    } else {
      // Both tables are indexed by security level 0 to 2, and their bits do not rise with the
      // level. Level 3 has been answered above, and larger levels are turned away before the
      // lookup.
      const uint32_t full[3] = {32, 128, 64};
      const uint32_t time[3] = {4, 16, 8};
      if (level > 3) {
        ReportInternalError(kFile, 170);
        *view = 0;
      } else {
        *view = Clear(mask, full[level]) ? 3 : Clear(mask, time[level]) ? 1 : 0;
      }
    }
  }
  if (edit != nullptr) {
    const uint32_t bits[4] = {0x100, 0x400, 0x200, 0x800};
    // The level is tested before the table is indexed; a level above 3 gives no edit right.
    if (!newServer)
      *edit = (mask & 2) != 0 ? 1 : 0;
    else
      *edit = level <= 3 && Clear(mask, bits[level]) ? 1 : 0;
  }
}

// Works like the event version but without a time-only step. On a newer server, mask 0x50000 gives
// view 3 and edit 0 for level 0, and view 0 and edit 1 for level 2. Level 4 gives 0 for both
// without an error.
void KDR_ItemRights::DesignateTaskLevels(uint32_t mask, uint32_t level, bool newServer,
                                         uint32_t* view, uint32_t* edit) {
  if (view != nullptr) {
    if (level == 1) {
      *view = 3;
    } else if (!newServer) {
      *view = (mask & 2) != 0 ? 3 : 0;
    } else {
      switch (level) {
        case 0: *view = Clear(mask, 0x8000) ? 3 : 0; break;
        case 2: *view = Clear(mask, 0x10000) ? 3 : 0; break;
        case 3: *view = Clear(mask, 0x20000) ? 3 : 0; break;
        case 4: *view = 0; break;
        default:
          ReportInternalError(kFile, 180);
          *view = 0;
      }
    }
  }
  if (edit != nullptr) {
    const uint32_t bits[4] = {0x40000, 0x200000, 0x80000, 0x100000};
    if (!newServer)
      *edit = (mask & 2) != 0 ? 1 : 0;
    else
      *edit = level <= 3 && Clear(mask, bits[level]) ? 1 : 0;
  }
}

void KDR_ItemRights::GetDesignateEventLevel(BA_PTR session, const VELAPI_xItemId& grantor,
                                            const VELAPI_xItemId& designate,
                                            const VELAPI_xInstanceId& instance,
                                            const VELAPI_Event* event, uint32_t* view,
                                            uint32_t* edit, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (edit != nullptr) *edit = 0;
  VELAPI_Event read;
  event = EventOrRead(session, instance, event, read);
  if (event == nullptr) return;
  VELAPI_ItemSecurity record = {};
  if (!GetDesignateRights(grantor, designate, record, cache)) return;
  // Also ends the case where grantor and designate are the same: nothing was read, the access type
  // is still 0, and both levels stay 0.
  if (record.key.access_type != KDR_ACCESS_DESIGNATE) return;
  DesignateEventLevels(record.rights[0], event->security_level, NewServer(), view, edit);
}

void KDR_ItemRights::GetDesignateTaskLevel(const VELAPI_xItemId& grantor,
                                           const VELAPI_xItemId& designate,
                                           const VELAPI_Task& task, uint32_t* view,
                                           uint32_t* edit, KDR_SharedData* cache) {
  if (view != nullptr) *view = 0;
  if (edit != nullptr) *edit = 0;
  VELAPI_ItemSecurity record = {};
  if (!GetDesignateRights(grantor, designate, record, cache)) return;
  if (record.key.access_type != KDR_ACCESS_DESIGNATE) return;
  DesignateTaskLevels(record.rights[0], task.security_level, NewServer(), view, edit);
}

void KDR_ItemRights::GetDesignateEventManageRights(const VELAPI_ItemSecurity& record, bool& a,
                                                   bool& b, bool& c, bool& d) {
  // By the edit bits of DesignateEventLevels, the four results stand for security levels 2, 0, 1
  // and 3. On a newer server mask 0x300 gives false, false, true, true.
  ManageRights(record, 190, {0x200, 0x100, 0x400, 0x800}, a, b, c, d);
}

void KDR_ItemRights::GetDesignateTaskManageRights(const VELAPI_ItemSecurity& record, bool& a,
                                                  bool& b, bool& c, bool& d) {
  // Here the results stand for security levels 2, 0, 3 and 1, so as with events the last one is
  // for the level that is open to all.
  ManageRights(record, 210, {0x80000, 0x40000, 0x100000, 0x200000}, a, b, c, d);
}

void KDR_ItemRights::CapByDesignate(uint32_t designateView, uint32_t designateEdit,
                                    uint32_t grantorView, uint32_t grantorOwner, uint32_t& view,
                                    uint32_t& owner) {
  // Takes the smaller of each pair. Designate levels 3 and 0 against grantor levels 3 and 1 give
  // view 3 and owner 0: the designate sees the entry but may not change it.
  view = designateView == 0 ? 0 : (grantorView < designateView ? grantorView : designateView);
  owner = designateEdit == 0 ? 0 : (grantorOwner < designateEdit ? grantorOwner : designateEdit);
}
