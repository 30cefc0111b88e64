// Loading tasks into the cache: the selections of the client library
// (extended, by owner) and the set they name, enumerated in batches that
// grow while the library answers that its buffer is too small.
#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"

namespace {
// The size only starts here: LoadTaskSet raises its own copy when a batch does not fit and keeps
// the raised size for the rest of the set.
const uint32_t kFirstTaskBatch = 75;

// The output list: task ids to cached tasks, in the order they came.
uint32_t CreateTaskOutList(BK_LIST* out) {
  // A null out means that the caller wants the tasks in the cache only. A list that exists already
  // is kept, which lets several selections add to one result.
  if (out == nullptr || *out != nullptr) return 0;
  return BK_ListCreate(out, sizeof(VELAPI_xTaskId), sizeof(KDR_Task*), BK_LIST_PLAIN, nullptr,
                       nullptr);
}
}  // namespace

// Walks a selected set batch by batch, puts each record into the cache and lists the cached
// objects, not copies. After a failure, tasks from earlier records stay in the cache and in the
// list.
uint32_t KDR_SharedData::LoadTaskSet(uint32_t set, BK_LIST* out) {
  CBusyCursor busy;
  busy.Begin();
  uint32_t code = CreateTaskOutList(out);
  if (code != 0) return Fail(2030, code);
  uint32_t request = kFirstTaskBatch;
  uint32_t mode = 1;
  uint8_t end = 0;
  while (end == 0) {
    BK_LIST list = nullptr;
    KDR_AutoList holder(list);
    code = ::TaskEnum(Session(), mode, 0, set, request, &list, &end);
    if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&request)) {
      // The refused call may have set end, which would stop the loop before the retry. Mode is
      // still 1 if no batch has come through yet, so the enumeration starts afresh.
      end = 0;
      continue;
    }
    if (code != 0) return Fail(2030, code);
    mode = 2;
    VELAPI_xTaskId id;
    VELAPI_Task record;
    for (code = BK_ListGetFirst(list, &id, &record); code == 0;
         code = BK_ListGetNext(list, &id, &record)) {
      KDR_Task* task = nullptr;
      // Create mode 0 adds tasks that are not cached yet; with 1, PutTask would pass over them and
      // return no task.
      uint32_t put = PutTask(record, &task, 0);
      if (put == 0 && out != nullptr && task != nullptr) {
        put = BK_ListAddTo(*out, &id, &task);
        if (put == 0x15001) put = 0;
      }
      if (put != 0) return Fail(2035, put);
    }
    if (code != BK_LIST_EOL) return Fail(2035, code);
    busy.Poll();
  }
  return 0;
}

// The output list is created before the server version is looked at, so a caller gets a valid
// empty list together with 0 from an older server.
uint32_t KDR_SharedData::TaskSelectExt(uint32_t flags1, uint32_t flags2,
                                       const VELAPI_xItemId& owner, const VELAPI_xTaskId* task,
                                       const VELAPI_xTaskId* secondTask,
                                       const VELAPI_xEvInstAttId* attendance,
                                       const VELAPI_xProjectId* project,
                                       const VELAPI_xAuxId* further, const uint32_t ranges[10],
                                       const uint8_t bytes[4], BK_LIST* out) {
  uint32_t code = CreateTaskOutList(out);
  if (code != 0) return Fail(2000, code);
  // An older server has no extended selection: the list stays empty.
  if (!m_database->IsServerA0253OrLater()) return 0;
  CBusyCursor busy;
  busy.Begin();
  // The set has to outlive LoadTaskSet, which enumerates it by number, so it is held here until
  // that call has returned.
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  uint8_t cut = 0;
  code = ::TaskSelectExt(Session(), 0, flags1, flags2, &owner, task, secondTask, attendance,
                         project, further, ranges, bytes, 0xFFFFFFFFu, set.Addr(), &count, &cut);
  if (code != 0) return Fail(2005, code);
  return LoadTaskSet(set.Get(), out);
}

// Unlike TaskSelectExt this does not ask for a server version, so it also selects on servers where
// the extended call returns an empty list.
uint32_t KDR_SharedData::TaskSelect(const VELAPI_xItemId& owner, const VELAPI_xTaskId* task,
                                    const VELAPI_xEvInstAttId* attendance,
                                    const VELAPI_xProjectId* project,
                                    const VELAPI_xAuxId* further, BK_LIST* out) {
  uint32_t code = CreateTaskOutList(out);
  if (code != 0) return Fail(2020, code);
  CBusyCursor busy;
  busy.Begin();
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  code = ::TaskSelect(Session(), 0, 0, 0, &owner, task, attendance, project, further, set.Addr(),
                      &count);
  if (code != 0) return Fail(2025, code);
  return LoadTaskSet(set.Get(), out);
}

uint32_t KDR_SharedData::GetAllTasks(const VELAPI_xItemId& owner, BK_LIST* out) {
  const uint32_t ranges[10] = {};
  const uint8_t bytes[4] = {};
  return TaskSelectExt(0, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, ranges, bytes,
                       out);
}

// Differs from GetOpenTasks in the last two bytes alone: 100 and 100 here, 0 and 99 there. The two
// pairs do not overlap, and a change to one needs a look at the other.
uint32_t KDR_SharedData::GetCompletedTasks(const VELAPI_xItemId& owner, BK_LIST* out) {
  const uint32_t ranges[10] = {};
  const uint8_t bytes[4] = {0, 0, 100, 100};
  return TaskSelectExt(0, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, ranges, bytes,
                       out);
}

uint32_t KDR_SharedData::GetOpenTasks(const VELAPI_xItemId& owner, BK_LIST* out) {
  const uint32_t ranges[10] = {};
  const uint8_t bytes[4] = {0, 0, 0, 99};
  return TaskSelectExt(0, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, ranges, bytes,
                       out);
}

uint32_t KDR_SharedData::GetTasksOfItem(const VELAPI_xItemId& owner, BK_LIST* out) {
  return TaskSelect(owner, nullptr, nullptr, nullptr, nullptr, out);
}

// Selects and loads one page at a time, each with its own set, and adds them all to the same list.
// The first call passes no start; later ones pass the id that the page before named.
uint32_t KDR_SharedData::TaskSelectActive(const VELAPI_xItemId& owner, uint32_t from, uint32_t to,
                                          BK_LIST* out) {
  uint32_t code = CreateTaskOutList(out);
  if (code != 0) return Fail(2010, code);
  if (!m_database->IsServerA0253OrLater()) return 0;
  CBusyCursor busy;
  busy.Begin();
  VELAPI_xTaskId start = {};
  bool first = true;
  uint8_t cut = 1;
  // The selection comes in pages; each names where the next one starts.
  while (cut != 0) {
    KDR_AutoSet set(m_database);
    uint32_t count = 0;
    VELAPI_xTaskId next = {};
    cut = 0;
    code = ::TaskSelectActive(Session(), 0, 0, 0, owner, from, to, first ? nullptr : &start,
                              0xFFFFFFFFu, set.Addr(), &count, &cut, &next);
    if (code != 0) return Fail(2015, code);
    code = LoadTaskSet(set.Get(), out);
    // LoadTaskSet has already passed its error through Fail, so it is returned as it is.
    if (code != 0) return code;
    // A page that names its own start as the next one would be asked for without end. The first
    // page is exempt, because start is then still the zero placeholder and was not sent.
    if (cut != 0 && !first && next == start) break;
    start = next;
    first = false;
  }
  return 0;
}

uint32_t KDR_SharedData::GetTasksForDays(const VELAPI_xItemId& owner, uint16_t firstDay,
                                         uint16_t lastDay, uint16_t extraDay, BK_LIST* out,
                                         uint32_t options) {
  // From the first day's own midnight: a day the clock is switched on has
  // 23 or 25 hours, so the next midnight less a day would miss it by one.
  uint32_t from = KDR_DateAndTime::LocalToUtc((static_cast<uint32_t>(firstDay) - 1) * 1440);
  // The last minute of lastDay, taken off after the conversion. Days count from 1: for day 3 as
  // both first and last, the local minutes converted are 2 * 1440 = 2880 and 3 * 1440 = 4320. A
  // firstDay of 0 would wrap around in the unsigned subtraction above.
  uint32_t to = KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(lastDay) * 1440) - 1;
  uint32_t code = 0;
  if (m_database->IsServerVersionCurrent()) {
    code = TaskSelectActive(owner, from, to, out);
  } else {
    uint32_t ranges[10] = {};
    uint8_t bytes[4] = {};
    ranges[3] = to;
    ranges[4] = from;
    code = TaskSelectExt(0, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, ranges, bytes,
                         out);
    // Adds a second selection when extraDay reaches at least the day before firstDay. With
    // firstDay 10, from stands for local minute 12960; extraDay 9 gives 12960 + 1 and passes,
    // extraDay 8 gives 11520 + 1 and does not. The current server's branch makes no use of
    // extraDay.
    if (code == 0 &&
        KDR_DateAndTime::LocalToUtc(static_cast<uint32_t>(extraDay) * 1440) + 1 >= from) {
      uint32_t overdue[10] = {};
      uint8_t open[4] = {0, 0, 0, 99};
      overdue[5] = from;
      code = TaskSelectExt(256, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, overdue,
                           open, out);
    }
  }
  // Bit 0 of options adds the tasks for the day after lastDay to the same list. The sum is formed
  // as an int, so a lastDay of 65535 does not wrap to 0.
  if (code == 0 && (options & 1) != 0) code = GetTasksDueAfter(owner, lastDay + 1, out);
  return code;
}

uint32_t KDR_SharedData::GetTasksForDays(const VELAPI_xItemId& owner, uint16_t firstDay,
                                         uint16_t lastDay, uint16_t extraDay, KDR_TaskMap& map,
                                         uint32_t options) {
  BK_LIST out = nullptr;
  uint32_t code = GetTasksForDays(owner, firstDay, lastDay, extraDay, &out, options);
  // Attached even after an error, because the list is created before the first server call and may
  // already hold tasks; nothing else here would release it.
  if (out != nullptr) map.Attach(out, true);
  return code;
}

uint32_t KDR_SharedData::GetTasksForDay(const VELAPI_xItemId& owner, uint16_t day,
                                        uint16_t extraDay, BK_LIST* out, uint32_t options) {
  return GetTasksForDays(owner, day, day, extraDay, out, options);
}

// The time is the last minute of the given day: day 4 gives local minute 4 * 1440 - 1 = 5759. The
// day must be at least 1, or the subtraction wraps. A current server takes slots 7 and 9 in one
// selection; others get one selection for each slot, both filling the same list.
uint32_t KDR_SharedData::GetTasksDueAfter(const VELAPI_xItemId& owner, uint32_t day,
                                          BK_LIST* out) {
  uint32_t t = KDR_DateAndTime::LocalToUtc(day * 1440 - 1);
  const uint8_t bytes[4] = {};
  if (m_database->IsServerVersionCurrent()) {
    uint32_t ranges[10] = {};
    ranges[7] = t;
    ranges[9] = t;
    return TaskSelectExt(0x1881800, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr, ranges,
                         bytes, out);
  }
  uint32_t dueReminder[10] = {};
  dueReminder[7] = t;
  uint32_t code = TaskSelectExt(0x881800, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr,
                                dueReminder, bytes, out);
  if (code != 0) return code;
  uint32_t startReminder[10] = {};
  startReminder[9] = t;
  return TaskSelectExt(0x881800, 0, owner, nullptr, nullptr, nullptr, nullptr, nullptr,
                       startReminder, bytes, out);
}

// Slot 4 holds the lower bound and slots 7 and 9 the upper one: time 1000 with window 60 gives 940
// and 1000. The single selection combines the flags of the two separate ones: 0x1800 is 2048 +
// 4096 and 0x880000 is 0x80000 + 0x800000. Changes to either branch have to be carried over to the
// other.
uint32_t KDR_SharedData::GetTasksWithReminders(const VELAPI_xItemId& owner, uint32_t time,
                                               uint32_t window, BK_LIST* out) {
  // A window of 0, or one reaching before the first minute, is all the time before.
  uint32_t low = (window == 0 || window > time) ? 0 : time - window;
  const uint8_t bytes[4] = {};
  if (m_database->IsServerVersionCurrent()) {
    uint32_t ranges[10] = {};
    ranges[4] = low;
    ranges[7] = time;
    ranges[9] = time;
    return TaskSelectExt(0x1001800, 0x880000, owner, nullptr, nullptr, nullptr, nullptr, nullptr,
                         ranges, bytes, out);
  }
  uint32_t first[10] = {};
  first[4] = low;
  first[9] = time;
  uint32_t code = TaskSelectExt(2048, 0x80000, owner, nullptr, nullptr, nullptr, nullptr, nullptr,
                                first, bytes, out);
  // An error here skips the second selection, but tasks from the first may already be in the list.
  if (code != 0) return code;
  uint32_t second[10] = {};
  second[4] = low;
  second[7] = time;
  return TaskSelectExt(4096, 0x800000, owner, nullptr, nullptr, nullptr, nullptr, nullptr, second,
                       bytes, out);
}
