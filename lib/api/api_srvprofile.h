// The server-held profile files: values, sections and section names, and
// the node ids and aliases the server profile describes.
//
// The system reads "/users/velden/misc/velden.ini": section "IPC" key
// "so_linger", section "TOPOLOGY" key "DefaultLoginNodeId", and one section
// per node, named by its decimal number, with the keys "aliases" and
// "localnodes" (comma lists).
//
// Server answers: 0x13203 for a file the server does not serve, 0x15202 for
// a missing section and 0x15203 for a missing key (callers take those two as
// absence); the default is then what comes back.
// Codes: 0x13203 null session, 0x13602, 0x13606, 0x13663 no local form,
// node-id text codes (api_nodeid.h), transport codes.
#ifndef QV_LIB_API_API_SRVPROFILE_H
#define QV_LIB_API_API_SRVPROFILE_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/base/bk_list.h"

#define SERVER_PROFILE_FILE "/users/velden/misc/velden.ini"
#define SERVER_TZ_FILE "/users/velden/misc/timezone.ini"

enum : uint32_t {
  PROFILE_TYPE_BOOL = 3,
  PROFILE_TYPE_INT = 5,
  SRVPROF_KEY_SIZE = 33,     // keys and section names: up to 32 characters
  SRVPROF_VALUE_SIZE = 800,  // values of a section list
};

// Request 330. A failing request empties text and aborts the transaction;
// an empty answer with a non-zero result returns the result unlogged.
uint32_t Server_GetProfileStr(BA_PTR session, uint32_t mode, const char* file,
                              const char* section, const char* key, char* text,
                              uint32_t size, const char* def);
// Request 329: type (130) and default (130) sent, the value (130) back.
uint32_t Server_GetProfileBasic(BA_PTR session, uint32_t mode, const char* file,
                                const char* section, const char* key, uint32_t type,
                                uint32_t* value, uint32_t def);
uint32_t Server_GetProfileInt(BA_PTR session, uint32_t mode, const char* file,
                              const char* section, const char* key, uint32_t* value,
                              uint32_t def);
// flag is 1 when the value is not 0.
uint32_t Server_GetProfileBOOL(BA_PTR session, uint32_t mode, const char* file,
                               const char* section, const char* key, uint8_t* flag,
                               uint8_t def);
// Request 331: a new list of key texts (33 bytes) with value texts (800
// bytes), list flags 100; on failure the list is destroyed and null. No
// local form (a local session fails in the transport).
uint32_t Server_GetProfileSection(BA_PTR session, uint32_t mode, const char* file,
                                  const char* section, BK_LIST* list);
// Request 332: a new list of section names (33-byte text ids, no data).
// Mode bit 0 asks for the sections named by digits only. A local session
// gets an empty list (which the caller destroys) and 0x13663.
uint32_t Server_GetProfileSections(BA_PTR session, uint32_t mode, const char* file,
                                   BK_LIST* list);

// Names and aliases to node ids: a sorted list of 33-byte names (compared
// ignoring case) with 2-byte node ids.
uint32_t GetServerNodeIds(BA_PTR session, uint32_t mode, const char* file, BK_LIST* list);
// The aliases of one node: 33-byte names, no data. Empty on a local session.
uint32_t Server_GetServerNodeIds(BA_PTR session, uint32_t mode, const char* file,
                                 uint16_t node, BK_LIST* list);
// All node ids (2-byte ids, no data).
uint32_t ServerNodeIdListGet(BA_PTR session, uint32_t mode, const char* file,
                             BK_LIST* list);
// "DefaultLoginNodeId" of section "TOPOLOGY".
uint32_t DefaultLoginNodeIdGet(BA_PTR session, uint32_t mode, uint16_t* node);
// flag 1 when the server serves its profile (it answers 0x13203 for an
// unknown file); untouched on a local session. Always 0.
uint32_t ServerProfileAvailable(BA_PTR session, uint32_t mode, uint8_t* flag);

#endif
