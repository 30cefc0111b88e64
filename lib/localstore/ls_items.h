// Local items (people and resources), groups and group members.
//
// Write modes: 0 add or replace, 1 replace only, 2 add only. Member modes:
// 1 add members, 2 replace the member list.
//
// An item record written with a password text keeps no text: the password's
// salted hash goes to its own misc record (lib/localstore/ls_password.h) and
// the text bytes of the stored record are zero; the "password required"
// flag stays as given.
//
// Codes: 0x13203 session not open (LST_GroupAddOneTo: not local), 0x13204
// mode, 0x13205 item not found / present in mode 2 / null id, 0x13206 stored
// record has another id, 0x1323C group not found / present in mode 2 / null
// id, 0x1323F member already in the group, 0x13667 not local; data-file and
// index codes (logged).
#ifndef QV_LIB_LOCALSTORE_LS_ITEMS_H
#define QV_LIB_LOCALSTORE_LS_ITEMS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

uint32_t LST_ItemGetById(BA_PTR session, const VELAPI_xItemId* id, VELAPI_Item* record);
uint32_t LST_ItemAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Item* record);
// Copies the item's password hash of the store of `from` into the store of
// `to` as it is (the text is never known); a store without one for the item
// changes nothing.
uint32_t LST_ItemPasswordHashCopy(BA_PTR from, BA_PTR to, const VELAPI_xItemId* item);
uint32_t LST_ItemRecDel(BA_PTR session, uint32_t mode, const VELAPI_xItemId* id);
uint32_t LST_GroupGetById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                          VELAPI_Group* record);
uint32_t LST_GroupAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Group* record);
// members: a BK list whose elements carry VELAPI_GroupMember records as data.
uint32_t LST_GroupAddTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                        BK_LIST members);
uint32_t LST_GroupAddOneTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                           VELAPI_GroupMember* member);

#endif
