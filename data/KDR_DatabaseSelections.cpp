// Selections of the data-access object whose batches the callers fetch
// themselves, and the resource and grantee searches.
#include <fcntl.h>

#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_item.h"
#include "lib/api/api_template.h"
#include "lib/api/api_security.h"
#include "lib/api/api_task.h"

namespace {
const char kFile[] = "KDR_Database";
// The methods below turn each nonzero service code into an exception here, so their output values
// count only after a normal return.
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
}  // namespace

// Leaves a set on the server and reports its count; the records are fetched from it separately, as
// ResourceSelectAll does.
void KDR_Database::ResourceSelect(uint16_t node, const char* name, const char* number,
                                  KDR_AutoSet& set, uint32_t& count, uint8_t& more,
                                  uint32_t /*flags*/, uint32_t maximum) {
  // The leading colons reach the service function, which the member of the same name would
  // otherwise hide. The same holds for the other wrappers here that share a name with their
  // service call.
  uint32_t code = ::ResourceSelect(m_session, 0, node, name, number, 0, 0, maximum, set.Addr(),
                                   &count, &more);
  if (code != 0) Raise(360, code);
}

// Selects, fetches in batches into the map and then hands the items to the shared data. The map is
// emptied only after the selection succeeded, so a failed selection leaves its contents alone.
void KDR_Database::ResourceSelectAll(uint16_t node, const char* name, const char* number,
                                     uint32_t maximum, KDR_ItemMap& map, uint32_t batchSize) {
  KDR_AutoSet set(this);
  uint32_t count = 0;
  uint8_t more = 0;
  ResourceSelect(node, name, number, set, count, more);
  map.DeleteAll();
  if (count != 0) {
    BK_LIST all = nullptr;
    uint32_t end = 0;
    // The limit is checked between batches, so the map can go past it: with a maximum of 100 and
    // full batches of 40 the loop continues at 40 and 80 and stops at 120. The null test lets the
    // first pass run before there is a list.
    for (uint32_t mode = 1; end == 0 && (all == nullptr || map.GetSize() < maximum); mode = 2) {
      uint32_t code = ::ItemEnum(m_session, mode, 0, set.Get(), batchSize, &all, &end);
      if (code != 0) {
        // Once attached, the list belongs to the map and must not be destroyed here. Only a list
        // from a failing first call is still ours.
        if (map.GetList() != all && all != nullptr) BK_ListDestroy(&all);
        Raise(430, code);
      }
      // Attached on the first pass only; later batches go into the list the map already holds.
      if (map.GetList() != all) map.Attach(all, true);
    }
  }
  // Runs for an empty result too.
  uint32_t code = m_sharedData->PutItems(map);
  if (code != 0) Raise(401, code);
}

void KDR_Database::ItemSelectForGrantee(const VELAPI_xItemId& item, KDR_AutoSet& set,
                                        uint32_t& count, uint32_t kind, uint32_t flag,
                                        uint32_t last) {
  uint32_t code =
      ::ItemSelectForGrantee(m_session, 0, item, kind, flag, last, 0, set.Addr(), &count);
  if (code != 0) Raise(395, code);
}

void KDR_Database::ItemSelectForGrantor(const VELAPI_xItemId& item, KDR_ItemMap& map) {
  uint16_t type = 0;
  ItemTypeGet(item, type);
  // Anything but a resource, or an older server, returns quietly with the map unchanged. Callers
  // cannot tell this from an empty selection.
  if (type != ITEM_CLASS_RESOURCE || IsServerOlderThanA0253()) return;
  KDR_AutoSet set(this);
  uint32_t count = 0;
  uint32_t code = ::ItemSelectForGrantor(m_session, 0, item, 1, 0, 32, 0, set.Addr(), &count);
  if (code != 0) Raise(301, code);
  if (count == 0) return;
  uint32_t end = 0;
  // The batch size is one more than the count, 4 for 3 selected items, so a single call has room
  // for the whole set.
  ItemEnum(set.Get(), true, map, end, count + 1);
}

// Formats from an id and a format number, while the overload below works from a record already at
// hand and a pattern. Both need the full size of the buffer.
void KDR_Database::ItemNameFormat(uint32_t format, const VELAPI_xItemId& item, char* buffer,
                                  uint16_t size) {
  uint32_t code = ::ItemNameFormat(m_session, &item, buffer, size, format);
  if (code != 0) Raise(520, code);
}

void KDR_Database::ItemNameFormat(const VELAPI_Item& record, const char* pattern, char* buffer,
                                  uint16_t size) {
  uint32_t code = ::FmtItem(m_session, buffer, size, pattern, &record);
  if (code != 0) Raise(520, code);
}

// One batch per call: pass first as true once for a set, then false until end is nonzero. A list
// made before a failure is left to the caller.
void KDR_Database::GroupEnumRaw(uint32_t set, bool first, uint32_t maximum, BK_LIST* list,
                                uint32_t& end) {
  uint8_t done = 0;
  uint32_t code = ::GroupEnum(m_session, first ? 1 : 2, 0, set, maximum, list, &done);
  if (code != 0) Raise(410, code);
  // The service reports the end in one byte, widened here to the type the other loops use. It is
  // written only on success.
  end = done;
}

void KDR_Database::AttendSelect(BK_LIST items, uint32_t status, uint32_t include,
                                uint32_t exclude, uint32_t start, uint32_t end,
                                KDR_AutoSet& set, uint32_t& count) {
  uint32_t code = ::AttendSelect(m_session, 0, status, include, exclude, start, end, items,
                                 set.Addr(), &count);
  if (code != 0) Raise(620, code);
}

// Each batch fills three lists at once, for events, instances and attendances, and a single end
// value covers them all.
void KDR_Database::AttendEnumRaw(uint32_t set, bool first, uint32_t size, BK_LIST* events,
                                 BK_LIST* instances, BK_LIST* attendances, uint32_t& end) {
  uint32_t code = ::AttendEnum(m_session, first ? 1 : 2, 0, set, size, events, instances,
                               attendances, &end);
  if (code != 0) Raise(622, code);
}

// Selects by a list of instances, with no status or time limits to pass as in AttendSelect.
void KDR_Database::AttendSelectForEvInst(BK_LIST instances, KDR_AutoSet& set, uint32_t& count) {
  uint32_t code = ::AttendSelectForEvInst(m_session, 0, instances, 0, 0, set.Addr(), &count);
  if (code != 0) Raise(1200, code);
}

void KDR_Database::EventSelectForOwner(uint32_t a, uint32_t b, const VELAPI_xItemId& owner,
                                       KDR_AutoSet& set, uint32_t& count) {
  uint32_t code = ::EventSelectForOwner(m_session, 0, a, b, owner, set.Addr(), &count);
  if (code != 0) Raise(604, code);
}

// Same batch protocol and same three lists as AttendEnumRaw, but for a set from an event
// selection.
void KDR_Database::EventEnum(uint32_t set, bool first, uint32_t size, BK_LIST* events,
                             BK_LIST* instances, BK_LIST* attendances, uint32_t& end) {
  uint32_t code = ::EventEnum(m_session, first ? 1 : 2, 0, set, size, events, instances,
                              attendances, &end);
  if (code != 0) Raise(605, code);
}

// Only the grantor narrows the selection; SecurityEnum then fetches the records batch by batch.
void KDR_Database::SecuritySelect(const VELAPI_xItemId& grantor, KDR_AutoSet& set,
                                  uint32_t& count) {
  uint32_t code = ::SecuritySelect(m_session, 0, 0, 0, &grantor, set.Addr(), &count);
  if (code != 0) Raise(751, code);
}

void KDR_Database::SecurityEnum(uint32_t set, bool first, uint32_t size, BK_LIST* list,
                                uint32_t& end) {
  uint32_t code = ::SecurityEnum(m_session, first ? 1 : 2, 0, set, size, list, &end);
  if (code != 0) Raise(752, code);
}

// The service takes every criterion by address, so the unused ones must be set to the null id
// first. Left uninitialized, they would pass on whatever the stack held.
void KDR_Database::TaskSelect(const VELAPI_xItemId& owner, KDR_AutoSet& set, uint32_t& count) {
  VELAPI_xTaskId task;
  xTaskIdSetNull(&task);
  VELAPI_xEvInstAttId attendance;
  xEvInstAttIdSetNull(&attendance);
  VELAPI_xProjectId project;
  xProjectIdSetNull(&project);
  VELAPI_xAuxId further;
  xAuxIdSetNull(&further);
  uint32_t code = ::TaskSelect(m_session, 0, 0, 0, &owner, &task, &attendance, &project,
                               &further, set.Addr(), &count);
  if (code != 0) Raise(807, code);
}

// The reverse of TaskSelect: the attendance is the criterion and the owner is null, so the tasks
// are not narrowed to one owner.
void KDR_Database::TaskSelectForAttendance(const VELAPI_xEvInstAttId& attendance,
                                           KDR_AutoSet& set, uint32_t& count) {
  VELAPI_xItemId owner;
  xItemIdSetNull(&owner);
  VELAPI_xTaskId task;
  xTaskIdSetNull(&task);
  VELAPI_xProjectId project;
  xProjectIdSetNull(&project);
  VELAPI_xAuxId further;
  xAuxIdSetNull(&further);
  uint32_t code = ::TaskSelect(m_session, 0, 0, 0, &owner, &task, &attendance, &project,
                               &further, set.Addr(), &count);
  if (code != 0) Raise(809, code);
}

// The end flag is a single byte here, unlike in EventEnum and SecurityEnum, so the caller's loop
// needs a variable of this type.
void KDR_Database::TaskEnum(uint32_t set, bool first, uint32_t size, BK_LIST* list,
                            uint8_t& end) {
  uint32_t code = ::TaskEnum(m_session, first ? 1 : 2, 0, set, size, list, &end);
  if (code != 0) Raise(808, code);
}

void KDR_Database::EvInstAttachReplace(const VELAPI_xInstanceId& id,
                                       const VELAPI_Attachment& description, const char* path,
                                       API_PROGRESS progress) {
  // The service needs a place for this value, but nothing is done with it.
  uint32_t word = 0;
  uint32_t code = ::EvInstAttachReplace(m_session, 0, &id, &description, path, &word, progress);
  if (code != 0) Raise(606, code);
}

void KDR_Database::EvInstAttachRemove(const VELAPI_xInstanceId& id) {
  uint32_t code = ::EvInstAttachRemove(m_session, 0, &id);
  if (code != 0) Raise(607, code);
}

void KDR_Database::EvInstAttachGet(const VELAPI_xInstanceId& id, VELAPI_Attachment& description,
                                   const char* path, API_PROGRESS progress) {
  uint32_t size = 0;
  int sysError = 0;
  // The target file is created if missing and emptied if present, so its old contents are lost
  // once it is opened, even if the transfer then fails. The size and the system error are dropped;
  // the caller learns of a failure only through the service code.
  uint32_t code = LocalOrRemote_EvInstAttachGet(m_session, &id, &description, &size, path,
                                                O_WRONLY | O_CREAT | O_TRUNC, &sysError, progress);
  if (code != 0) Raise(708, code);
}

// Gets the size without a target file, so it can be asked before EvInstAttachGet writes anything.
uint32_t KDR_Database::EvInstAttachSizeGet(const VELAPI_xInstanceId& id) {
  uint32_t size = 0;
  uint32_t code = LocalOrRemote_EvInstAttachSizeGet(m_session, &id, &size);
  if (code != 0) Raise(709, code);
  return size;
}

// Works like EvInstAttachReplace, but with the callback type of the task calls.
void KDR_Database::TaskAttachReplace(const VELAPI_xTaskId& id,
                                     const VELAPI_Attachment& description, const char* path,
                                     TASK_PROGRESS progress) {
  uint32_t word = 0;
  uint32_t code = ::TaskAttachReplace(m_session, 0, &id, &description, path, &word, progress);
  if (code != 0) Raise(801, code);
}

void KDR_Database::TaskAttachRemove(const VELAPI_xTaskId& id) {
  uint32_t code = ::TaskAttachRemove(m_session, 0, &id);
  if (code != 0) Raise(802, code);
}

void KDR_Database::TaskAttachGet(const VELAPI_xTaskId& id, VELAPI_Attachment& description,
                                 const char* path, TASK_PROGRESS progress) {
  uint32_t size = 0;
  int sysError = 0;
  // Task attachments go directly to the service, where those of instances pass through the
  // LocalOrRemote calls. The target file is emptied in the same way.
  uint32_t code = ::TaskAttachGet(m_session, 0, &id, &description, &size, path,
                                  O_WRONLY | O_CREAT | O_TRUNC, &sysError, progress);
  if (code != 0) Raise(803, code);
}

// Returns the size alone and touches no file; a failure is raised, so a result of 0 comes from a
// call that succeeded.
uint32_t KDR_Database::TaskAttachSizeGet(const VELAPI_xTaskId& id) {
  uint32_t size = 0;
  uint32_t code = ::TaskAttachSizeGet(m_session, 0, &id, &size);
  if (code != 0) Raise(804, code);
  return size;
}
