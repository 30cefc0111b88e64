// Loading tasks into the cache: the selections of the client library
// (extended, by owner) and the set they name, enumerated in batches that
// grow while the library answers that its buffer is too small.
#include "data/CBusyCursor.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"

namespace {
const uint32_t kBufferTooSmall = 0x1323A;
const uint32_t kFirstTaskBatch = 75;

// The output list: task ids to cached tasks, in the order they came.
uint32_t CreateTaskOutList(BK_LIST* out) {
  if (out == nullptr || *out != nullptr) return 0;
  return BK_ListCreate(out, sizeof(VELAPI_xTaskId), sizeof(KDR_Task*), BK_LIST_PLAIN, nullptr,
                       nullptr);
}
}  // namespace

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
    if (code == kBufferTooSmall) {
      request *= 2;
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
  KDR_AutoSet set(m_database);
  uint32_t count = 0;
  uint8_t cut = 0;
  code = ::TaskSelectExt(Session(), 0, flags1, flags2, &owner, task, secondTask, attendance,
                         project, further, ranges, bytes, 0xFFFFFFFFu, set.Addr(), &count, &cut);
  if (code != 0) return Fail(2005, code);
  return LoadTaskSet(set.Get(), out);
}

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
