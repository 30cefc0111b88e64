// Loading the agendas of people on other connected server nodes: each is
// selected and enumerated on its own node through the remote-node calls.
#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "data/KDR_ErrorCodes.h"
#include "data/KDR_LocalOrRemote.h"
#include "data/KDR_LocalOrRemoteCalls.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_remote.h"

// Each person's entries gather in own and reach out only once the enumeration is complete. A node
// that is down does not stop the others: the person goes into failed, the code into remoteError,
// and the result is still 0, so callers must look at both. Other errors end the whole load.
uint32_t KDR_SharedData::LoadRemote(BK_LIST items, uint32_t start, uint32_t end,
                                    uint32_t status, uint32_t include, uint32_t exclude,
                                    BK_LIST out, BK_LIST failed, uint32_t* remoteError) {
  CBusyCursor busy;
  busy.Begin();
  VELAPI_xItemId item;
  VELAPI_Item record;
  uint32_t step = BK_ListGetFirst(items, &item, &record);
  while (step == 0) {
    uint32_t set = 0, count = 0;
    uint32_t code = LocalOrRemote_AttendSelectRemote(Session(), &item, status, include, exclude,
                                                     start, end, &set, &count);
    BK_LIST events = nullptr, instances = nullptr, attendances = nullptr, own = nullptr;
    KDR_AutoList h1(events), h2(instances), h3(attendances), h4(own);
    if (code == 0)
      code = BK_ListCreate(&own, sizeof(VELAPI_xEvInstAttId), sizeof(KDR_Event*), 0,
                           xEvInstAttIdCompare, nullptr);
    uint32_t size = m_database->IsServerVersionCurrent() ? 75 : 225;
    uint32_t mode = 1, done = 0;
    while (code == 0 && done == 0) {
      code = RNC_AttendEnum(Session(), mode, 0, size, &events, &instances, &attendances, &done);
      // The retry keeps its mode, so a first batch that did not fit is asked for again as mode 1.
      // The larger size then serves this person's later batches too.
      if (code == API_BATCH_TOO_SMALL && API_DoubleBatch(&size)) {
        code = 0;
        done = 0;
        continue;
      }
      if (code != 0) break;
      code = MergeAttendances(events, instances, attendances, own, include, exclude);
      if (code != 0) break;
      // The same lists take the next batch, so they are emptied here; entries left in them could
      // be merged twice.
      BK_ListDeleteAll(events);
      BK_ListDeleteAll(instances);
      BK_ListDeleteAll(attendances);
      mode = 2;
      busy.Poll();
    }
    // Mode 3 ends the enumeration before the error return below. Its result is dropped so that it
    // cannot replace code.
    if (set != 0 || code == 0) {
      uint32_t ignored = 0;
      RNC_AttendEnum(Session(), 3, 0, 0, nullptr, nullptr, nullptr, &ignored);
    }
    if (code == 0 && out != nullptr) code = BK_ListMerge(out, own);
    if (code != 0) {
      if (!IsRemoteNodeDownError(code)) return Fail(1000, code);
      *remoteError = code;
      BK_ListAddTo(failed, &item, nullptr);
    }
    step = BK_ListGetNext(items, &item, &record);
  }
  return 0;
}
