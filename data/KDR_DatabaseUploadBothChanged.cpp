// An event changed off-line and on the server, asked about once. When the
// event has a single instance whose queued change also differs from the
// server's copy, the one answer covers both: on Yes the instance's change
// goes up with the event's and leaves its queue, so that the user is not
// asked about the same entry a second time.
#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_event.h"
#include "lib/api/api_frame.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_store.h"

namespace {
using kdr_lst::Check;
using kdr_lst::kFile;
using kdr_lst::Reported;

constexpr uint32_t kInstanceRewritten = 0x100;
constexpr uint32_t kInstanceMoved = 0x200;
}  // namespace

bool KDR_Database::FindQueuedInstanceChange(const VELAPI_xInstanceId& id, LS_QEVINST& entry,
                                            BK_LIST* attendances) {
  ApiStoreLock lock(m_transferSession, false);
  bool found = false;
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  LS_QEVINST e;
  uint8_t last = 0;
  uint32_t code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 1, &e, nullptr, &list, &last);
  for (; code == 0 && last == 0;
       code = ::LST_QAPI_EvInstEnum(m_transferSession, 0, 2, &e, nullptr, &list, &last)) {
    if (xInstanceIdIsEqual(&e.xInstanceId, &id)) {
      entry = e;
      *attendances = list;
      list = nullptr;
      found = true;
      break;
    }
    if (list != nullptr) BK_ListDestroy(&list);
  }
  if (code != 0) ReportError(kFile, 214, code);
  return found;
}

bool KDR_Database::SingleInstanceChangeDiffers(const VELAPI_xEvendId& id, LS_QEVINST& entry,
                                               BK_LIST* attendances) {
  VELAPI_Event event;
  BK_LIST instances = nullptr;
  KDR_AutoList instancesHolder(instances);
  if (!Reported(980619001, ::EventGetById(m_transferSession, &id, &event, &instances, nullptr)))
    return false;
  VELAPI_EventInstance only;
  if (BK_ListGetFirst(instances, nullptr, &only) != 0) return false;
  VELAPI_EventInstance next;
  if (BK_ListGetNext(instances, nullptr, &next) == 0) return false;
  const VELAPI_xInstanceId& instance = only.xInstanceId;
  if (!FindQueuedInstanceChange(instance, entry, attendances)) return false;
  if ((entry.changes & (kInstanceRewritten | kInstanceMoved)) == 0) return false;
  if (IsInstanceMissingOnHost(instance) || !IsInstanceChangedOnHost(instance, entry.checksum))
    return false;
  VELAPI_EventInstance server, local;
  if (!Reported(980619004, ::EvInstGetById(m_session, &instance, nullptr, &server, nullptr)) ||
      !Reported(980619005,
                ::EvInstGetById(m_transferSession, &instance, nullptr, &local, nullptr)))
    return false;
  return EventInstanceCompare(&server, &local) != 0;
}

bool KDR_Database::ReplayEventChangedOnBothSides(const LS_QEVENT& entry) {
  const VELAPI_xEvendId& id = entry.xEventId;
  LS_QEVINST instanceEntry = {};
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  const bool instanceToo = SingleInstanceChangeDiffers(id, instanceEntry, &attendances);
  if (!ConfirmHostUpdate(KDR_RECONCILE_EVENT, &id)) return true;
  if (!WriteHostEvent(id)) return false;
  if ((entry.changes & 0x8) != 0 && !ReplayEventComment(id)) return false;
  if (!instanceToo) return true;
  // The instance's own entry goes with it, its attendance changes first;
  // when one of its writes fails it stays queued for its own replay.
  const VELAPI_xInstanceId& instance = instanceEntry.xInstanceId;
  if (attendances != nullptr && !ReplayAttendanceChanges(instanceEntry, attendances)) return true;
  const bool written = (instanceEntry.changes & kInstanceRewritten) != 0
                           ? WriteHostInstance(instance)
                           : ChangeHostInstanceTime(instance);
  if (!written) return true;
  Check(251, ApiLocked(m_transferSession, true, [&] {
          return ::LST_QAPI_EvInstDeleteFrom(m_transferSession, 0, &instanceEntry);
        }));
  return true;
}
