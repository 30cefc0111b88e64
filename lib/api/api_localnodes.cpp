// The server's logical local nodes.
#include "lib/api/api_localnodes.h"

#include "lib/api/api_codes.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_nodeid.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_tstamp.h"
#include "lib/base/bk_profile.h"
#include "lib/base/errlog.h"

namespace {
// Builds the list of nodes that count as local, starting with the session's own node, which is the
// whole answer for a local session. For a server session the profile text is then cut into
// entries, and each is converted, looked up on the server and appended.
constexpr uint32_t kLocalNodesBuffer = 64;
constexpr uint32_t kEntrySize = 6;  // five characters and the terminator

// Gives up a list already begun, so the caller gets no partial one; a null step skips the log
// entry.
uint32_t Fail(BK_LIST* list, uint32_t code, const char* step) {
  if (step != nullptr) WriteErrLog(2, code, step);
  if (*list != nullptr) BK_ListDestroy(list);
  return code;
}
}  // namespace

uint32_t ServerLogicalLocalNodesGet(BA_PTR session, uint32_t mode, const char* file,
                                    BK_LIST* list) {
  // Cleared before the session check so that a null session also leaves no stale handle.
  if (list != nullptr) *list = nullptr;
  if (session == nullptr) return API_NULL_SESSION;
  uint32_t rc = BK_ListCreate(list, sizeof(uint16_t), 0, BK_LIST_NODUPS, BK_CmpI16, nullptr);
  if (rc != 0) {
    *list = nullptr;
    WriteErrLog(2, rc, "ServerLogicalLocalNodesGet: Can't create list");
    return API_LIST_CREATE;
  }
  uint16_t own = session->node_id;
  rc = BK_ListAddLast(*list, &own, nullptr);
  if (rc != 0) return Fail(list, rc, "ServerLogicalLocalNodesGet: Cant Add NodeId as alias");
  if (ApiIsLocal(session)) return 0;

  // Fits the largest 16-bit id, 65535, with its terminator.
  char section[6];
  NodeIdToStr(own, section);
  char value[kLocalNodesBuffer] = {0};
  rc = Server_GetProfileStr(session, mode, file, section, "localnodes", value, sizeof value, "");
  // A missing section or key means no further nodes, not a failure.
  if (rc == BK_PROF_NO_SECTION || rc == BK_PROF_NO_KEY) {
    value[0] = '\0';
    rc = 0;
  }
  if (rc != 0) return Fail(list, rc, nullptr);

  const char* cursor = value;
  for (;;) {
    char entry[kEntrySize];
    uint32_t end = 0;
    NextListToken(entry, sizeof entry, &cursor, &end);
    if (end) break;
    // A text that does not convert still yields a node (0), which the
    // server does not know; nothing else is skipped here.
    uint16_t node = 0;
    StrToNodeId(entry, &node);
    VELAPI_Node record;
    // The record serves only as an existence test; any nonzero code skips the entry.
    if (NodeGetById(session, 0, node, &record) != 0) continue;
    rc = BK_ListAddLast(*list, &node, nullptr);
    // With own node 5, entries 5, 7 and 7 give the list 5, 7.
    if (rc == BK_LIST_DUPLICATE) continue;
    if (rc != 0) return Fail(list, rc, "ServerLogicalLocalNodesGet: BK_ListAddTo");
  }
  return 0;
}
