// The data-access object's reads and batches whose lists go straight into
// the caller's maps.
#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_attend.h"
#include "lib/api/velapi_lists.h"

namespace {
const char kFile[] = "KDR_Database";
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
}  // namespace

void KDR_Database::EventGetById(const VELAPI_xEvendId& id, VELAPI_Event& event,
                                KDR_InstanceMap& instances, KDR_AttendanceMap& attendances) {
  BK_LIST i = nullptr, a = nullptr;
  // The holders are bound to the handles before the lists exist, so a failure at any later step
  // releases whatever was created.
  KDR_AutoList hi(i), ha(a);
  uint32_t code = EventInstanceListCreate(&i);
  // Each step runs only if the one before it succeeded, and one check covers them all.
  if (code == 0) code = EventAttendListCreate(&a);
  if (code == 0) code = LocalOrRemote_EventGetById(m_session, &id, &event, &i, &a);
  if (code != 0) Raise(700, code);
  instances.Attach(i, true);
  // The map owns the list now; clearing the handle keeps the holder from destroying it a second
  // time.
  i = nullptr;
  attendances.Attach(a, true);
  a = nullptr;
}

void KDR_Database::EvInstGetByIdAnyNode(const VELAPI_xInstanceId& id, VELAPI_Event& event,
                                        VELAPI_EventInstance& instance,
                                        KDR_AttendanceMap& attendances) {
  BK_LIST a = nullptr;
  KDR_AutoList ha(a);
  uint32_t code = EventAttendListCreate(&a);
  if (code == 0) code = LocalOrRemote_EvInstGetById(m_session, &id, &event, &instance, &a);
  // Raised before the attach, so attendances is left untouched by a failed read.
  if (code != 0) Raise(701, code);
  attendances.Attach(a, true);
  a = nullptr;
}

void KDR_Database::AttendSelectCopy(const KDR_List& items, uint32_t status, uint32_t include,
                                    uint32_t exclude, uint32_t start, uint32_t end,
                                    KDR_AutoSet& set, uint32_t& count) {
  // Only unwraps the list handle; the selection itself is made by AttendSelect.
  AttendSelect(items.GetList(), status, include, exclude, start, end, set, count);
}

void KDR_Database::AttendEnum(uint32_t set, bool first, uint32_t size, KDR_EventRecordMap& events,
                              KDR_InstanceMap& instances, KDR_AttendanceMap& attendances,
                              uint32_t& end) {
  BK_LIST e = nullptr, i = nullptr, a = nullptr;
  KDR_AutoList he(e), hi(i), ha(a);
  // Mode 1 starts the enumeration and 2 continues it, with end telling the caller when to stop.
  uint32_t code = ::AttendEnum(m_session, first ? 1 : 2, 0, set, size, &e, &i, &a, &end);
  if (code != 0) Raise(621, code);
  // A batch without records may come back without lists.
  if (e != nullptr) events.Attach(e, true);
  // A list that did not come back leaves the caller's map as it was, not emptied, so a map reused
  // between batches can still hold earlier records.
  if (i != nullptr) instances.Attach(i, true);
  if (a != nullptr) attendances.Attach(a, true);
  // Cleared together once the maps own the lists, so the three holders have nothing to release.
  e = i = a = nullptr;
}
