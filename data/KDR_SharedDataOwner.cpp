// Loading an owner's own events (the in-tray's sent entries and the
// single-entry loads), instance by instance.
#include <cstring>

#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_event.h"

namespace {
const uint32_t kNoAttendance = 0x1321C;
}  // namespace

// Merges the instances that touch the given time range into the cache and, if out is given,
// collects their handles there. The first failure ends the walk, but what was merged before it
// stays. No reference is added for handles put into out.
uint32_t KDR_SharedData::MergeInstances(BK_LIST events, BK_LIST instances, BK_LIST out,
                                        const VELAPI_xItemId* attendee, uint32_t start,
                                        uint32_t end) {
  // An end of 0 means that the caller set no upper limit; a fixed bound takes its place.
  uint32_t last = end == 0 ? 24674700 : end;
  VELAPI_xInstanceId id;
  VELAPI_EventInstance instance;
  uint32_t code = BK_ListGetFirst(instances, &id, &instance);
  while (code == 0) {
    // Both ends are inclusive. For the range 1000 to 2000, an instance at 940 lasting 60 reaches
    // 1000 and is kept, while one at 939 ends at 999 and is skipped.
    if (instance.start <= last && instance.start + instance.duration >= start) {
      VELAPI_Event event;
      code = BK_ListGet(events, &id.xEventId, &event);
      if (code != 0) return Fail(1037, code);
      VELAPI_EventAttendance attendance;
      bool have = false;
      if (attendee != nullptr) {
        VELAPI_xEvInstAttId attId = {id, *attendee};
        uint32_t read = EvInstAttGetById(Session(), &attId, nullptr, nullptr, &attendance);
        // kNoAttendance is an ordinary answer here; any other code ends the merge.
        if (read != 0 && read != kNoAttendance) return Fail(1037, read);
        have = read == 0;
      }
      // PutEvent finds handles by attendance id, so an entry without an attendance gets a blank
      // record that carries its instance id.
      if (!have) {
        std::memset(&attendance, 0, sizeof attendance);
        attendance.xEvInstAttId.xInstanceId = id;
      }
      KDR_Event* handle = nullptr;
      code = PutEvent(event, instance, attendance, &handle, 0, 0);
      if (code == 0 && handle != nullptr && out != nullptr) {
        code = BK_ListAddTo(out, &handle->GetAttId(), &handle);
        // A handle that is already in out, for instance from a list the caller had filled before,
        // is no error.
        if (code == BK_LIST_DUPLICATE) code = 0;
      }
      if (code != 0) return Fail(1037, code);
    }
    code = BK_ListGetNext(instances, &id, &instance);
  }
  return code == BK_LIST_EOL ? 0 : Fail(1037, code);
}

// A null out only fills the cache, a null *out gets a new list, and an existing list is added to.
uint32_t KDR_SharedData::GetEventsOfOwner(const VELAPI_xItemId& owner, uint32_t start,
                                          uint32_t end, uint32_t selection, uint32_t options,
                                          BK_LIST* out) {
  CBusyCursor busy;
  busy.Begin();
  if (out != nullptr && *out == nullptr) {
    uint32_t code = BK_ListCreate(out, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                                  xEvInstAttIdCompare, nullptr);
    if (code != 0) return Fail(1011, code);
  }
  BK_LIST target = out != nullptr ? *out : nullptr;
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  KDR_AutoList h1(events), h2(instances), h3(attendances);
  // In this branch the server receives the time range with the selection; in the other it does
  // not, and the range test in MergeInstances does the limiting.
  if (m_database->IsServerA0253OrLater()) {
    uint8_t more = 0;
    VELAPI_xInstanceId next;
    uint32_t code = EvInstSelectForOwner(Session(), 0, selection, options, owner, start, end,
                                         nullptr, 0, set.Addr(), &count, &more, &next);
    if (code != 0) return Fail(1011, code);
    uint32_t size = 300, mode = 1, done = 0, value = 0;
    while (done == 0) {
      code = EvInstEnum(Session(), mode, 0, set.Get(), size, &events, &instances, nullptr, &value,
                        &done);
      // The same step is repeated with the new size: mode changes to 2 only after a batch has been
      // merged. If API_DoubleBatch refuses, the code is returned as a failure.
      if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&size)) continue;
      if (code != 0) return Fail(1012, code);
      code = MergeInstances(events, instances, target, &owner, start, end);
      if (code != 0) return Fail(1013, code);
      // Without this, the next MergeInstances call would go through the earlier batches again.
      BK_ListDeleteAll(events);
      BK_ListDeleteAll(instances);
      mode = 2;
      busy.Poll();
    }
    return 0;
  }
  uint32_t code = EventSelectForOwner(Session(), 0, selection, options, owner, set.Addr(), &count);
  if (code != 0) return Fail(1014, code);
  uint32_t done = 0;
  code = EventEnum(Session(), 1, 0, set.Get(), 0xFFFFFFFFu, &events, &instances, &attendances,
                   &done);
  if (code == 0 && done == 0)
    code = EventEnum(Session(), 1, 0, set.Get(), 0xFFFFFFFFu, &events, &instances, &attendances,
                     &done);
  if (code != 0) return Fail(1015, code);
  return MergeInstances(events, instances, target, &owner, start, end);
}

uint32_t KDR_SharedData::GetSentEntries(const VELAPI_xItemId& item, uint32_t start,
                                        uint32_t end, BK_LIST* out) {
  return GetEventsOfOwner(item, start, end, 0, 67, out);
}
