// Loading events: a range of days or minutes of one or several agendas,
// selected by attendance and fetched in batches that grow while the library
// answers that its buffer is too small, then merged into the cache.
#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_LocalOrRemote.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/velapi_lists.h"

namespace {
// Turns requests for days, minute ranges or entry states into one selection by time window and
// include and exclude masks, and runs it through LoadEventsFromList. That method clamps the
// window, creates the result list if needed and splits the items between LoadLocal and LoadRemote.
// LoadLocal fetches batches, and MergeAttendances puts each attendance into the cache through
// PutEvent and adds its handle to the result list. Result lists are keyed by attendance id, and a
// list passed in already filled is added to, so several loads can share one.
const uint32_t kFirstMinute = 44940;
const uint32_t kLastMinute = 24674700;
const uint32_t kFirstBatch = 75;

uint32_t CreateOutList(BK_LIST* out) {
  // An existing list is kept, which lets GetEventsForDays collect two loads in one list.
  if (*out != nullptr) return 0;
  return BK_ListCreate(out, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                       xEvInstAttIdCompare, nullptr);
}

uint32_t OneItemList(const VELAPI_xItemId& item, BK_LIST* list) {
  uint32_t code = ItemListCreate(list);
  if (code != 0) return code;
  // Only the key is filled in; the rest of the record stays zero.
  VELAPI_Item record = {};
  record.ItemKey = item;
  return BK_ListAddTo(*list, &item, &record);
}
}  // namespace

uint32_t KDR_SharedData::GetEventsForDays(BK_LIST items, uint16_t firstDay, uint16_t lastDay,
                                          BK_LIST* out, uint32_t options) {
  // Days count from 1 and are turned into minutes: day 10 alone runs from 9 * 1440 = 12960 to 10 *
  // 1440 - 1 = 14399 local time, then converted to UTC. A firstDay of 0 would wrap around below
  // zero.
  uint32_t start = KDR_DateAndTime::LocalToUtc((static_cast<uint32_t>(firstDay) - 1) * 1440);
  uint32_t end = KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(lastDay) * 1440 - 1);
  uint32_t exclude = (options & 2) != 0 ? 16 : 0;
  uint32_t code = LoadEventsFromList(items, start, end, 0, 0, 0, 0, exclude, out);
  // Option 1 adds a second load into the same list, starting the minute after the range and with
  // no end. Its nonzero `to` means that items on remote nodes are left out of this pass.
  if (code == 0 && (options & 1) != 0)
    code = LoadEventsFromList(items, end + 1, 0, 0, end + 1, 0, 0x400020, exclude, out);
  return code;
}

uint32_t KDR_SharedData::GetEventsOfItem(const VELAPI_xItemId& item, uint16_t firstDay,
                                         uint16_t lastDay, BK_LIST* out, uint32_t options) {
  BK_LIST items = nullptr;
  // Set up while `items` is still null, so that the list is released on each return path once
  // OneItemList has created it.
  KDR_AutoList holder(items);
  uint32_t code = OneItemList(item, &items);
  if (code != 0) return Fail(1000, code);
  return GetEventsForDays(items, firstDay, lastDay, out, options);
}

uint32_t KDR_SharedData::GetEvents(const VELAPI_xItemId& owner, uint16_t firstDay,
                                   uint16_t lastDay, KDR_EventMap& map, uint32_t options) {
  BK_LIST out = nullptr;
  uint32_t code = GetEventsOfItem(owner, firstDay, lastDay, &out, options);
  // The map gets the list even when the load failed, so it can hold the entries merged before the
  // failure; the code still tells the caller.
  if (out != nullptr) {
    map.Attach(out, true);
  }
  return code;
}

namespace {

// An item list (as the loads take them) of the ids of an array.
uint32_t ItemListOf(const KDR_TArray<VELAPI_xItemId>& ids, BK_LIST* list) {
  uint32_t code = ItemListCreate(list);
  for (uint32_t i = 0; code == 0 && i < ids.GetSize(); ++i) {
    VELAPI_Item record = {};
    record.ItemKey = ids[i];
    // Appending keeps the order of the array. The loop stops at the first failure, and the partly
    // filled list is left to the caller's holder.
    code = BK_ListAddLast(*list, &ids[i], &record);
  }
  return code;
}

// Attaches a result list to the caller's map.
uint32_t AttachTo(KDR_EventMap& map, BK_LIST* out, uint32_t code) {
  if (*out != nullptr) map.Attach(*out, true);
  *out = nullptr;
  return code;
}

}  // namespace

uint32_t KDR_SharedData::GetEventsForItems(const KDR_TArray<VELAPI_xItemId>& items,
                                           uint16_t firstDay, uint16_t lastDay, KDR_EventMap& map,
                                           uint32_t options) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = ItemListOf(items, &list);
  if (code != 0) return code;  // no memory for the item list
  BK_LIST out = nullptr;
  code = GetEventsForDays(list, firstDay, lastDay, &out, options);
  return AttachTo(map, &out, code);
}

uint32_t KDR_SharedData::GetEventsInRangeArray(const KDR_TArray<VELAPI_xItemId>& items,
                                               uint32_t start, uint32_t end, KDR_EventMap& map) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  uint32_t code = ItemListOf(items, &list);
  if (code != 0) return code;  // no memory for the item list
  BK_LIST out = nullptr;
  code = GetEventsInRange(list, start, end, &out);
  return AttachTo(map, &out, code);
}

uint32_t KDR_SharedData::GetEventsAfterDay(BK_LIST items, uint16_t day, BK_LIST* out) {
  // The last minute of `day`: day 3 gives 3 * 1440 - 1 = 4319 before conversion. `day` must be at
  // least 1, or the subtraction wraps. Passing it as `to` limits this load to items handled
  // locally.
  uint32_t last = KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(day) * 1440 - 1);
  return LoadEventsFromList(items, 0, 0, 0, last, 0, 0x400020, 0, out);
}

uint32_t KDR_SharedData::GetEventsBefore(const VELAPI_xItemId& item, uint32_t time,
                                         uint32_t window, BK_LIST* out) {
  BK_LIST items = nullptr;
  KDR_AutoList holder(items);
  uint32_t code = OneItemList(item, &items);
  if (code != 0) return Fail(1000, code);
  // Avoids an unsigned wrap. Time 100000 with window 1440 starts at 98560; a window of 0, or one
  // longer than `time`, starts at 0, which ClampWindow leaves alone.
  uint32_t start = (window == 0 || window > time) ? 0 : time - window;
  return LoadEventsFromList(items, start, 0, 0, time, 0, 32, 0x400000, out);
}

uint32_t KDR_SharedData::GetEventsInRange(BK_LIST items, uint32_t start, uint32_t end,
                                          BK_LIST* out) {
  uint32_t from = start, to = end;
  bool widened = false;
  // On these servers a range within one day is widened past the nearer midnight. For day start
  // 144000, a range from 144600 is asked from 143999, while one from 144800 is asked up to 145441.
  // The start alone decides the side, with minute 720 as the first of the later half.
  if (m_database->IsServerA0254OrLater() && start / 1440 == end / 1440) {
    widened = true;
    if (start % 1440 > 719)
      to = (end / 1440) * 1440 + 1441;
    else
      from = start >= 1 ? (start / 1440) * 1440 - 1 : 0;
  }
  uint32_t code = LoadEventsFromList(items, from, to, 0, 0, 0, 0, 16, out);
  // When the range was widened `out` is dereferenced here, so callers must pass a valid pointer.
  if (code != 0 || !widened || *out == nullptr) return code;
  // Trim back to what was asked for; entries that only touch it stay.
  VELAPI_xEvInstAttId id;
  KDR_Event* handle = nullptr;
  uint32_t step = BK_ListGetFirst(*out, &id, &handle);
  while (step == 0) {
    // Drops what only the widening brought in, by the handle's own times. The walk covers the
    // whole list, so entries the caller had in it before are trimmed as well.
    if (handle->GetEndTime() < start || handle->GetStartTime() > end) BK_ListDeleteCurrent(*out);
    step = BK_ListGetNext(*out, &id, &handle);
  }
  return 0;
}

uint32_t KDR_SharedData::GetNewEntries(const VELAPI_xItemId& item, uint32_t start,
                                       uint32_t end, BK_LIST* out) {
  BK_LIST items = nullptr;
  KDR_AutoList holder(items);
  uint32_t code = OneItemList(item, &items);
  // With `from` and `to` both 0, this load and the two below also reach items on remote nodes; the
  // three differ only in their include and exclude masks.
  return code != 0 ? Fail(1000, code) : LoadEventsFromList(items, start, end, 0, 0, 0, 2, 4, out);
}

uint32_t KDR_SharedData::GetAcceptedEntries(const VELAPI_xItemId& item, uint32_t start,
                                            uint32_t end, BK_LIST* out) {
  BK_LIST items = nullptr;
  KDR_AutoList holder(items);
  uint32_t code = OneItemList(item, &items);
  return code != 0 ? Fail(1000, code)
                   : LoadEventsFromList(items, start, end, 0, 0, 0, 8, 128, out);
}

uint32_t KDR_SharedData::GetRefusedEntries(const VELAPI_xItemId& item, uint32_t start,
                                           uint32_t end, BK_LIST* out) {
  BK_LIST items = nullptr;
  KDR_AutoList holder(items);
  uint32_t code = OneItemList(item, &items);
  return code != 0 ? Fail(1000, code)
                   : LoadEventsFromList(items, start, end, 0, 0, 0, 16, 128, out);
}

// Changes both bounds in place. A zero bound stays zero, so an open side remains open: start 100
// becomes 44940, start 0 stays 0. An end past the last minute is lowered only when start is
// nonzero.
void KDR_SharedData::ClampWindow(uint32_t& start, uint32_t& end) {
  if (start != 0 && start < kFirstMinute) start = kFirstMinute;
  if (end != 0 && end < kFirstMinute) end = kFirstMinute;
  if (end > kLastMinute && start != 0) end = kLastMinute;
  if (start > kLastMinute) start = kLastMinute;
}

bool KDR_SharedData::IsMultiDayInstance(const VELAPI_EventInstance& instance) const {
  if (instance.duration > 1439) return true;
  uint32_t local = KDR_DateAndTime::UtcToLocal(instance.start);
  uint32_t nextMidnight = (local / 1440 + 1) * 1440;
  // Reaching midnight is enough. A local start at minute 600 with a duration of 840 ends at 1440
  // and counts as multi-day; with 839 it does not.
  return local + instance.duration >= nextMidnight;
}

uint32_t KDR_SharedData::MergeAttendances(BK_LIST events, BK_LIST instances,
                                          BK_LIST attendances, BK_LIST out, uint32_t include,
                                          uint32_t exclude) {
  bool oldServer = m_database->IsServerOlderThanA0253();
  VELAPI_xEvInstAttId id;
  VELAPI_EventAttendance attendance;
  uint32_t code = BK_ListGetFirst(attendances, &id, &attendance);
  while (code == 0) {
    VELAPI_Event event;
    VELAPI_EventInstance instance;
    // Each attendance needs its event and instance in the same batch; if either is missing, the
    // merge ends with an error.
    code = BK_ListGet(events, &id.xInstanceId.xEventId, &event);
    if (code == 0) code = BK_ListGet(instances, &id.xInstanceId, &instance);
    if (code != 0) return Fail(1035, code);
    bool skip = false;
    // A multi-day instance already in the result list is not put into the cache again. Without a
    // result list this check does not apply.
    if (out != nullptr && IsMultiDayInstance(instance)) {
      KDR_Event* listed = nullptr;
      skip = BK_ListGet(out, &id, &listed) == 0;
    }
    // For servers older than A0253 the 0x400000 bit of both masks is applied here, against bit 8
    // of the reminder flags: included means the bit must be set, excluded means it must be clear.
    if (!skip && oldServer) {
      bool reminderBit = (attendance.reminder.flags & 8) != 0;
      if ((include & 0x400000) != 0 && !reminderBit) skip = true;
      if ((exclude & 0x400000) != 0 && reminderBit) skip = true;
    }
    if (!skip) {
      KDR_Event* handle = nullptr;
      code = PutEvent(event, instance, attendance, &handle, 0, 0);
      if (code == 0 && handle != nullptr && out != nullptr) {
        code = BK_ListAddTo(out, &handle->GetAttId(), &handle);
        // This code from the add counts as success, so the walk goes on with the next attendance.
        if (code == 0x15001) code = 0;
      }
      if (code != 0) return Fail(1035, code);
    }
    code = BK_ListGetNext(attendances, &id, &attendance);
  }
  return code == BK_LIST_EOL ? 0 : Fail(1035, code);
}

uint32_t KDR_SharedData::LoadLocal(BK_LIST items, uint32_t start, uint32_t end, uint32_t from,
                                   uint32_t to, uint32_t status, uint32_t include,
                                   uint32_t exclude, BK_LIST out) {
  CBusyCursor busy;
  busy.Begin();
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  uint32_t code = AttendSelectByReminders(Session(), 0, status, include, exclude, start, end,
                                          from, to, items, set.Addr(), &count);
  if (code != 0) return Fail(1000, code);
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  KDR_AutoList h1(events), h2(instances), h3(attendances);
  uint32_t size = kFirstBatch;
  uint32_t mode = 1;
  uint32_t done = 0;
  while (done == 0) {
    code = AttendEnum(Session(), mode, 0, set.Get(), size, &events, &instances, &attendances,
                      &done);
    // The call is repeated with the same mode and a larger size, so a first batch that didn't fit
    // is asked for again as the first. `done` is reset in case the failed call set it. The larger
    // size is kept for later batches; when it can't grow, the code ends the loop below.
    if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&size)) {
      done = 0;
      continue;
    }
    if (code != 0) break;
    m_lastBatchSize = size;
    code = MergeAttendances(events, instances, attendances, out, include, exclude);
    if (code != 0) return Fail(1005, code);
    // The lists are reused for the next batch, so they are emptied after merging; otherwise
    // earlier attendances would be merged again.
    BK_ListDeleteAll(events);
    BK_ListDeleteAll(instances);
    BK_ListDeleteAll(attendances);
    // Mode 1 asks for the first batch, mode 2 for the ones after it.
    mode = 2;
    busy.Poll();
  }
  m_lastBatchSize = size;
  return Fail(1000, code);
}

uint32_t KDR_SharedData::LoadEventsFromList(BK_LIST items, uint32_t start, uint32_t end,
                                            uint32_t from, uint32_t to, uint32_t status,
                                            uint32_t include, uint32_t exclude, BK_LIST* out) {
  // Works on this method's own copies, so the caller's values don't change.
  ClampWindow(start, end);
  uint32_t code = out != nullptr ? CreateOutList(out) : 0;
  if (code != 0) return Fail(1000, code);
  uint32_t n = 0;
  // Comes after the list is created, so a request without items still gives the caller an empty
  // list and 0.
  if (items == nullptr || BK_ListGetElemNum(items, &n) != 0 || n == 0) return 0;
  // Items on other connected nodes are read there; the rest here.
  BK_LIST local = nullptr, remote = nullptr, failed = nullptr;
  KDR_AutoList h1(local), h2(remote), h3(failed);
  code = ItemListCreate(&local);
  if (code == 0) code = ItemListCreate(&remote);
  if (code == 0)
    code = BK_ListCreate(&failed, sizeof(VELAPI_xItemId), 0, BK_LIST_SORTED | BK_LIST_IGNOREDUPS,
                         xItemIdCompare, nullptr);
  if (code != 0) return Fail(1000, code);
  VELAPI_xItemId item;
  VELAPI_Item record;
  uint32_t step = BK_ListGetFirst(items, &item, &record);
  while (step == 0) {
    BK_LIST target = LocalOrRemote_IsHandledLocally(Session(), item.node) != 0 ? local : remote;
    BK_ListAddTo(target, &item, &record);
    step = BK_ListGetNext(items, &item, &record);
  }
  // Without a result list the entries still go into the cache; they are just not listed.
  BK_LIST target = out != nullptr ? *out : nullptr;
  uint32_t count = 0;
  BK_ListGetElemNum(local, &count);
  if (count != 0) {
    code = LoadLocal(local, start, end, from, to, status, include, exclude, target);
    if (code != 0) return code;
  }
  BK_ListGetElemNum(remote, &count);
  // A load with `from` or `to` set ends here with its local results, and remote items are skipped
  // without an error.
  if (count == 0 || from != 0 || to != 0) return 0;
  uint32_t remoteError = 0;
  code = LoadRemote(remote, start, end, status, include, exclude, target, failed, &remoteError);
  if (code != 0) return code;
  BK_ListGetElemNum(failed, &count);
  // `remoteError` is returned only when LoadRemote listed failed items, and then after the user
  // has been shown which ones.
  if (count == 0) return 0;
  KDR_ItemSet unreachable(failed, true);
  // The set has taken the list over, so the pointer is cleared to keep h3 from releasing it a
  // second time.
  failed = nullptr;
  m_database->ShowUsers(unreachable, 0, 22838);
  return remoteError;
}
