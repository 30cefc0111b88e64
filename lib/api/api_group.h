// Groups: selection, batches, read, create, rewrite, delete and members.
//
// A group is a named list of items kept on the server (public, private or
// member group, VELAPI_Group); its members are read back as items through
// the item selection by group. Local sessions run the local store's twins.
// "mode" is the u32 word sent first (0 from the program's callers).
// Out-parameters that are null are skipped. No call tests for a null
// session.
//
// Codes:
//   0x13602  GroupEnum: a record could not be added (transaction aborted)
//   0x13606  GroupEnum: the list could not be created
//   0x13629  GroupEnum: the caller's list sizes cannot be read
//   0x1362A  GroupEnum: the caller's list has ids other than 8 bytes or data
//            other than 188 bytes (checked before the call is routed)
//   0x1362C  GroupAddTo: no member list, or its count or size cannot be read
//   0x1362E  GroupAddTo: the member list's data is not 20 bytes
//   0x1362F  GroupAddTo: add mode other than 1 (add) or 2 (replace)
// plus the server's or the local store's result (0x13209 not allowed,
// 0x1323C no such group) and transport codes.
#ifndef QV_LIB_API_API_GROUP_H
#define QV_LIB_API_API_GROUP_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_group.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  GROUP_LIST_UNREADABLE = 0x13629,
  GROUP_LIST_WRONG_SIZES = 0x1362A,
  GROUP_NO_MEMBER_LIST = 0x1362C,
  GROUP_MEMBER_SIZE = 0x1362E,
  GROUP_ADD_MODE = 0x1362F,
  GROUP_NOT_FOUND = 0x1323C,
};

// Add modes of GroupAddTo.
enum : uint32_t { GROUP_ADD_MEMBERS = 1, GROUP_REPLACE_MEMBERS = 2 };

uint32_t GroupSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                     uint32_t* set_id, uint32_t* count);                              // 301
uint32_t GroupSelectByName(BA_PTR session, uint32_t mode, uint16_t node, const char* pattern,
                           uint32_t w1, uint32_t w2, uint32_t w3, uint32_t* set_id,
                           uint32_t* count, uint8_t* cut);                            // 467
// 302: step 1 the first batch, 2 the next; records added under their ids.
uint32_t GroupEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                   uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t GroupGetById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                      VELAPI_Group* record);                                          // 297
uint32_t GroupCreate(BA_PTR session, uint32_t mode, VELAPI_Group* record,
                     VELAPI_xGroupId* id);                                            // 295
uint32_t GroupWrite(BA_PTR session, uint32_t mode, VELAPI_Group* record);             // 299
uint32_t GroupDelete(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id);       // 298
// 296: the request is 4 + 6 + 4 + 18 × members bytes.
uint32_t GroupAddTo(BA_PTR session, uint32_t add_mode, const VELAPI_xGroupId* id,
                    BK_LIST members);

#endif
