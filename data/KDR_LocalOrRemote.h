// Reads of entries that may live on another node of the server. A plain
// request for such an entry answers one of the other-node codes; the entry
// is then asked for through the remote-node form of the call, which the
// server forwards to the entry's node. A busy node is asked again a limited
// number of times with a wait in between, and a last call in mode 7 closes
// the remote exchange. A second family repeats comment reads while the
// server answers that the entry is being changed.
//
// The wrappers never raise: they return the client library's code. Only
// the failure of a closing mode-7 call is shown (ReportError, file
// "KDR_LocalOrRemote", the wrapper's location).
#ifndef QV_DATA_KDR_LOCALORREMOTE_H
#define QV_DATA_KDR_LOCALORREMOTE_H

#include <cstdint>
#include <functional>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"

enum : uint32_t {
  KDR_RNC_FIRST = 5,  // first remote attempt
  KDR_RNC_REPEAT = 6, // each repeat after a busy answer
  KDR_RNC_CLOSE = 7,  // closing call after the last busy answer; no result
};

// Process-wide settings: tries (default 5) and wait (default 2, in the
// units of KDR_DateAndTime::GetCpuTime).
void LocalOrRemote_SetMaxRetry(int32_t tries);
void LocalOrRemote_SetWait(int32_t wait);
int32_t LocalOrRemote_GetMaxRetry();
int32_t LocalOrRemote_GetWait();

bool LocalOrRemote_IsBusy(uint32_t code);         // 0x132A5, 0x132A6
bool LocalOrRemote_IsRemoteError(uint32_t code);  // 0x1321A-0x1321C
// False for the session's own node and for 60000-60015; otherwise true when
// the node's record can be read and says the node is reachable (2).
uint32_t LocalOrRemote_IsNodeConnected(BA_PTR session, uint16_t node, bool* answer);
// 0 (go remote) when the data-access object is on-line and the node is
// another connected node; 1 otherwise.
int LocalOrRemote_IsHandledLocally(BA_PTR session, uint16_t node);
// Spins until the processor clock advanced by the amount.
void LocalOrRemote_Wait(int32_t amount);

// The remote retry. `plain` is the ordinary call (null: none, the caller
// already knows the entry is remote); `remote` is the remote-node call with
// a mode. `nodes` are the nodes to test: the entry counts as remote only
// when the last test says so.
typedef std::function<uint32_t()> KDR_PlainCall;
typedef std::function<uint32_t(uint32_t mode)> KDR_RemoteCall;
uint32_t LocalOrRemote_Run(BA_PTR session, const uint16_t* nodes, int nodeCount,
                           const KDR_PlainCall& plain, const KDR_RemoteCall& remote,
                           int location);
// Repeats `call` while it answers 0x132BF (entry being changed).
uint32_t LocalOrRemote_RetryWhileChanged(const KDR_PlainCall& call);

#endif
