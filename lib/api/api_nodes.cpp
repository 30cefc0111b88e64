// Node ids and aliases from the server-held profile.
#include <cstring>

#include "lib/api/api_frame.h"
#include "lib/api/api_nodeid.h"
#include "lib/api/api_srvprofile.h"
#include "lib/base/bk_profile.h"
#include "lib/base/bk_text.h"
#include "lib/base/errlog.h"

namespace {
constexpr uint32_t kAliasBuffer = 170;

// A missing section and a missing key both mean that the setting was not made, which ReadSetting
// turns into the default.
bool IsAbsent(uint32_t rc) { return rc == BK_PROF_NO_SECTION || rc == BK_PROF_NO_KEY; }

// Reads a text setting of the server profile; absence leaves the default.
uint32_t ReadSetting(BA_PTR session, const char* file, const char* section,
                     const char* key, char* text, uint32_t size, const char* def) {
  uint32_t rc = Server_GetProfileStr(session, 0, file, section, key, text, size, def);
  if (IsAbsent(rc)) {
    BK_StrNCopy(text, def, size);
    rc = 0;
  }
  return rc;
}

// Adds every entry of a comma list with the given data; refused duplicates
// are ignored.
void AddAliases(BK_LIST list, const char* aliases, const void* data) {
  const char* cursor = aliases;
  for (;;) {
    char token[SRVPROF_KEY_SIZE];
    uint32_t end = 0;
    NextListToken(token, sizeof token, &cursor, &end);
    if (end) break;
    // In a list without duplicates, an alias that is already present keeps the node it was first
    // given.
    BK_ListAddTo(list, token, data);
  }
}
}  // namespace

// Builds a list from name to 16-bit node number. A section "12" with the aliases "alpha, beta"
// adds "12", "alpha" and "beta", each with the data 12. The compare is case-blind. On success the
// caller owns the list; on failure it is destroyed here.
uint32_t GetServerNodeIds(BA_PTR session, uint32_t mode, const char* file, BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)mode;
  *list = nullptr;
  uint32_t rc = BK_ListCreate(list, SRVPROF_KEY_SIZE, 2,
                              BK_LIST_SORTED | BK_LIST_NODUPS | BK_LIST_TEXTID,
                              StrCaseCompareN, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "GetServerNodeIds: Can't create list of Nodes");
    return API_LIST_CREATE;
  }
  BK_LIST sections = nullptr;
  rc = Server_GetProfileSections(session, 1, file, &sections);
  if (rc != 0) {
    // API_NULL_SESSION is returned like the other codes but not logged.
    if (rc != API_NULL_SESSION)
      WriteErrLog(2, rc, "GetServerNodeIds: Server_GetProfileNumericSections");
    if (sections != nullptr) BK_ListDestroy(&sections);
    BK_ListDestroy(list);
    return rc;
  }
  char name[SRVPROF_KEY_SIZE];
  for (uint32_t walk = BK_ListGetFirst(sections, name, nullptr); walk == 0;
       walk = BK_ListGetNext(sections, name, nullptr)) {
    uint16_t node = 0;
    rc = StrToNodeId(name, &node);
    if (rc != 0) {
      WriteErrLog(2, rc, "GetServerNodeIds: Cant convert, StrToNodeId");
      break;
    }
    // A section name must be new to the list. If an earlier section already claimed it as an
    // alias, the add is refused and the whole call fails, whereas a repeated alias is just passed
    // over.
    rc = BK_ListAddTo(*list, name, &node);
    if (rc != 0) {
      WriteErrLog(2, rc, "GetServerNodeIds: Cant Add NodeId as alias");
      break;
    }
    char aliases[kAliasBuffer];
    // The section's own name is the default, so a node without aliases only offers a duplicate of
    // the entry just added, and nothing changes.
    rc = ReadSetting(session, file, name, "aliases", aliases, sizeof aliases, name);
    if (rc != 0) break;
    AddAliases(*list, aliases, &node);
  }
  BK_ListDestroy(&sections);
  if (rc != 0) BK_ListDestroy(list);
  return rc;
}

// Lists the alias texts of one node, without data and without the node number itself unless it is
// among the aliases. A node with no such setting gives an empty list and 0.
uint32_t Server_GetServerNodeIds(BA_PTR session, uint32_t mode, const char* file,
                                 uint16_t node, BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)mode;
  *list = nullptr;
  uint32_t rc = BK_ListCreate(list, SRVPROF_KEY_SIZE, 0, BK_LIST_NODUPS | BK_LIST_TEXTID,
                              StrCaseCompareN, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "Server_GetServerNodeIds: Can't create list");
    return API_LIST_CREATE;
  }
  if (session == nullptr) {
    BK_ListDestroy(list);
    return API_NULL_SESSION;
  }
  // A local session gets the empty list, and no profile is read.
  if (ApiIsLocal(session)) return 0;
  char section[6];
  NodeIdToStr(node, section);
  char aliases[kAliasBuffer];
  rc = ReadSetting(session, file, section, "aliases", aliases, sizeof aliases, "");
  if (rc != 0) {
    BK_ListDestroy(list);
    return rc;
  }
  const char* cursor = aliases;
  for (;;) {
    char token[SRVPROF_KEY_SIZE];
    uint32_t end = 0;
    NextListToken(token, sizeof token, &cursor, &end);
    if (end) break;
    rc = BK_ListAddTo(*list, token, nullptr);
    // A repeated alias is harmless here, since the first one is already in the list; other errors
    // destroy the list and end the call.
    if (rc != 0 && rc != BK_LIST_DUPLICATE) {
      WriteErrLog(2, rc, "Server_GetServerNodeIds: Can't add to list");
      BK_ListDestroy(list);
      return rc;
    }
  }
  return 0;
}

// Gives the section names as bare 16-bit numbers, ignoring aliases. Because the numbers are
// compared and not the texts, sections "7" and "07" collide, and the refused second add fails the
// call.
uint32_t ServerNodeIdListGet(BA_PTR session, uint32_t mode, const char* file,
                             BK_LIST* list) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)mode;
  *list = nullptr;
  uint32_t rc = BK_ListCreate(list, 2, 0, BK_LIST_NODUPS, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "ServerNodeIdListGet: Can't create list");
    return API_LIST_CREATE;
  }
  BK_LIST sections = nullptr;
  rc = Server_GetProfileSections(session, 1, file, &sections);
  char name[SRVPROF_KEY_SIZE];
  // If the sections could not be read, the walk starts at its end, so rc survives unchanged to the
  // common cleanup below.
  for (uint32_t walk = rc == 0 ? BK_ListGetFirst(sections, name, nullptr) : BK_LIST_EOL;
       walk == 0; walk = BK_ListGetNext(sections, name, nullptr)) {
    uint16_t node = 0;
    rc = StrToNodeId(name, &node);
    if (rc != 0) {
      WriteErrLog(2, rc, "ServerNodeIdListGet: Cant convert, StrToNodeId");
      break;
    }
    rc = BK_ListAddTo(*list, &node, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "ServerNodeIdListGet: Cant add to list of nodes");
      break;
    }
  }
  if (sections != nullptr) BK_ListDestroy(&sections);
  if (rc != 0) BK_ListDestroy(list);
  return rc;
}

uint32_t DefaultLoginNodeIdGet(BA_PTR session, uint32_t mode, uint16_t* node) {
  if (session == nullptr) return API_NULL_SESSION;
  (void)mode;
  char text[32];
  uint32_t rc = ReadSetting(session, SERVER_PROFILE_FILE, "TOPOLOGY", "DefaultLoginNodeId",
                            text, sizeof text, "");
  if (rc != 0) return rc;
  // A missing setting arrives here as "" and so ends as API_NODE_EMPTY with *node set to 0. When
  // the read itself fails, *node is left alone.
  return StrToNodeId(text, node);
}

uint32_t ServerProfileAvailable(BA_PTR session, uint32_t mode, uint8_t* flag) {
  if (session == nullptr || ApiIsLocal(session)) return 0;
  // Only the return code of the read is looked at, so one byte is enough to hold the empty
  // default.
  char text[1];
  uint32_t rc = Server_GetProfileStr(session, mode, "x", "x", "x", text, sizeof text, "");
  *flag = rc == API_NULL_SESSION ? 1 : 0;
  return 0;
}
