/*
 * Decides whether an entry's node has to be reached remotely and drives the repeated calls for it.
 * LocalOrRemote_Run tests the nodes, makes the plain call and turns to the remote call only when
 * both the test and the returned code point to another node. The try limit and the wait are
 * process-wide and shared by both retry loops, so a change through the setters affects every
 * wrapper.
 */
#include "data/KDR_LocalOrRemote.h"

#include "data/CBusyCursor.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "lib/api/api_item.h"
#include "lib/api/api_tstamp.h"
#include "lib/localstore/ls_codes.h"

namespace {
int32_t s_maxRetry = 5;
int32_t s_wait = 2;
const uint32_t kBeingChanged = 0x132BF;
const uint32_t kNodeReachable = 2;

bool InLocalNodeRange(uint16_t node) { return node >= 60000 && node <= 60015; }
}  // namespace

void LocalOrRemote_SetMaxRetry(int32_t tries) { s_maxRetry = tries; }
void LocalOrRemote_SetWait(int32_t wait) { s_wait = wait; }
int32_t LocalOrRemote_GetMaxRetry() { return s_maxRetry; }
int32_t LocalOrRemote_GetWait() { return s_wait; }

bool LocalOrRemote_IsBusy(uint32_t code) { return code == 0x132A5 || code == 0x132A6; }

bool LocalOrRemote_IsRemoteError(uint32_t code) {
  return code == LS_NO_EVENT || code == LS_NO_INSTANCE || code == LS_NO_ATTEND;
}

uint32_t LocalOrRemote_IsNodeConnected(BA_PTR session, uint16_t node, bool* answer) {
  *answer = false;
  uint16_t own = 0;
  uint32_t code = SessionNodeIdGet(session, &own);
  if (code != 0) return code;
  // Own and reserved nodes answer false with code 0; an unreadable node record does the same, so
  // only a failed SessionNodeIdGet comes back as an error.
  if (node == own || InLocalNodeRange(node)) return 0;
  VELAPI_Node record;
  if (NodeGetById(session, 0, node, &record) == 0 && record.node_type == kNodeReachable)
    *answer = true;
  return 0;
}

int LocalOrRemote_IsHandledLocally(BA_PTR session, uint16_t node) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr || !db->IsOnline() || session == nullptr) return 1;
  uint16_t own = 0;
  if (SessionNodeIdGet(session, &own) != 0) return 1;
  if (node == own || InLocalNodeRange(node)) return 1;
  bool connected = false;
  if (LocalOrRemote_IsNodeConnected(session, node, &connected) != 0 || !connected) return 1;
  return 0;
}

void LocalOrRemote_Wait(int32_t amount) {
  if (amount <= 0) return;
  uint32_t start = KDR_DateAndTime::GetCpuTime();
  // This is a busy loop that occupies the calling thread; the work of looping is itself what moves
  // the processor clock on.
  while (KDR_DateAndTime::GetCpuTime() - start < static_cast<uint32_t>(amount)) {
  }
}

uint32_t LocalOrRemote_Run(BA_PTR session, const uint16_t* nodes, int nodeCount,
                           const KDR_PlainCall& plain, const KDR_RemoteCall& remote,
                           int location) {
  CBusyCursor busy;
  bool remoteEntry = true;
  uint32_t code = 0;
  if (plain) {
    // Starting at 1 makes an empty node list count as local.
    int last = 1;
    for (int i = 0; i < nodeCount; ++i) {
      last = LocalOrRemote_IsHandledLocally(session, nodes[i]);
      // One local node settles the matter, so the remote path needs every listed node to test as
      // remote.
      if (last != 0) break;
    }
    remoteEntry = last == 0;
    code = plain();
    if (!remoteEntry || !LocalOrRemote_IsRemoteError(code)) return code;
  }
  busy.Begin();
  uint32_t mode = KDR_RNC_FIRST;
  for (int32_t tries = 0; tries < s_maxRetry; ++tries) {
    code = remote(mode);
    if (!LocalOrRemote_IsBusy(code)) break;
    // With the default of 5 tries, a node that stays busy gets modes 5, 6, 6, 6, 6 and then 7. The
    // busy code is still what the caller receives; the closing code is only reported.
    if (tries + 1 < s_maxRetry) {
      LocalOrRemote_Wait(s_wait);
      mode = KDR_RNC_REPEAT;
      continue;
    }
    uint32_t closing = remote(KDR_RNC_CLOSE);
    if (closing != 0) ReportError("KDR_LocalOrRemote", location, closing);
  }
  return code;
}

uint32_t LocalOrRemote_RetryWhileChanged(const KDR_PlainCall& call) {
  // Starting from the being-changed code lets the first call through; with a limit of 0 no call is
  // made and this code is returned.
  uint32_t code = kBeingChanged;
  for (int32_t tries = 0; tries < s_maxRetry && code == kBeingChanged; ++tries) {
    code = call();
    if (code == kBeingChanged) LocalOrRemote_Wait(s_wait);
  }
  return code;
}
