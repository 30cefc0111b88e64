// People and resources: selecting, enumerating, reading, writing,
// allocating and deleting items, item passwords, the session-relative item
// tests and the item display names.
//
// Every request call routes a local session to its local store twin
// (LST_ and the call's name) where one exists; a call without one uses the
// session's transaction, which a local session does not have, and fails in
// the transport. Out-parameters that are null are skipped; they are written
// on success.
//
// Codes (besides transport codes and the server's or local store's result):
//   0x13204  ItemNameGet: unknown format; from the server: the extended
//            mode (bit 31) is not supported
//   0x13209  local password change or removal: wrong current password
//   0x13602  ItemEnum: a record could not be added; the transaction is
//            aborted
//   0x13605  ItemGetById: the record received carries another id
//   0x13606  ItemEnum: the caller's list is unreadable or has ids other
//            than 4 bytes
//   0x13620  ItemEnum: the caller's list has data other than 780 bytes
//   0x1361F  ItemPassWordSetNotRequired: null session
//   0x13660  null transaction (do_ItemResidueDeleteById)
//   0x13671  resource name pattern empty or longer than 32 characters
//   0x13672  resource number pattern empty or longer than 10 characters
//   0x13681  ItemNameGet, ItemNameFormat: null record or buffer
//   1        ItemIdByUserNameGet: the answer is not exactly 8 bytes
#ifndef QV_LIB_API_API_ITEM_H
#define QV_LIB_API_API_ITEM_H

#include <cstdint>

#include "lib/api/api_item_read.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  API_ITEM_NO_SESSION = 0x1361F,
  API_ITEM_LIST_DATA = 0x13620,
  API_PATTERN_NAME = 0x13671,
  API_PATTERN_NUMBER = 0x13672,
  API_ITEM_NULL_RECORD = 0x13681,
  API_NO_ID_LIST = 0x1366B,
};

// Bit 31 of the mode word: the extended behaviour of newer servers.
enum : uint32_t { ITEM_MODE_EXTENDED = 0x80000000u };

// Foreign nodes: their items are neither local nor remote.
enum : uint16_t { NODE_FOREIGN_FIRST = 60000, NODE_FOREIGN_LAST = 60015 };

// The text sent as the old password when a password is set without one.
#define ITEM_PW_PLACEHOLDER "z fjordix quap!"

// ---- selections: each gives a result-set id and a count ----------------
// 300, local twin.
uint32_t ItemSelectByGroupId(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* group,
                             uint32_t w1, uint32_t w2, uint32_t* set_id, uint32_t* count);
// 293, local twin.
uint32_t ItemSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                    uint32_t* set_id, uint32_t* count);
uint32_t do_ItemSelect(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2, uint32_t* set_id,
                       uint32_t* count);
// 346, no local twin. Sent first with bit 31 of the mode set; when the
// server answers 0x13204 it is sent once more with the mode as given.
uint32_t ItemSelectByNodeId(BA_PTR session, uint32_t mode, uint16_t node, uint32_t w1,
                            uint32_t w2, uint32_t* set_id, uint32_t* count);
uint32_t do_ItemSelectByNodeId(TRH trh, uint32_t mode, uint16_t node, uint32_t w1, uint32_t w2,
                               uint32_t* set_id, uint32_t* count);
// 394, always sent to the server.
uint32_t ItemSelectLocals(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                          uint32_t* set_id, uint32_t* count);
uint32_t do_ItemSelectLocals(TRH trh, uint32_t mode, uint32_t w1, uint32_t w2,
                             uint32_t* set_id, uint32_t* count);
// 375, local twin. text: the X.400 search text ("S=Oka*/G=Lena").
uint32_t ItemSelectByX400(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                          uint32_t maximum, uint32_t* set_id, uint32_t* count, uint8_t* cut);
// 468, local twin. start: where the page starts (null: the first); next:
// where the next page starts.
uint32_t ItemSelectByX400Ext(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                             uint32_t w2, uint32_t w3, const VELAPI_xItemId* start,
                             uint32_t* set_id, uint32_t* count, uint8_t* cut,
                             VELAPI_xItemId* next);
// 426 / 474, no local twin.
uint32_t ItemSelectForGrantee(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t w1,
                              uint32_t w2, uint32_t w3, uint32_t w4, uint32_t* set_id,
                              uint32_t* count);
uint32_t ItemSelectForGrantor(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t w1,
                              uint32_t w2, uint32_t w3, uint32_t w4, uint32_t* set_id,
                              uint32_t* count);
// 466 / 471, local twins. A pattern that is given must have 1 to 32
// (name) or 1 to 10 (number) characters; checked before anything else.
// nodes: a BK list of u16 node ids (null: none).
uint32_t ResourceSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* name,
                        const char* number, uint32_t w1, uint32_t w2, uint32_t w3,
                        uint32_t* set_id, uint32_t* count, uint8_t* cut);
uint32_t ResourceSelectExt(BA_PTR session, uint32_t mode, BK_LIST nodes, const char* name,
                           const char* number, uint32_t w1, uint32_t w2, uint32_t w3,
                           uint32_t w4, const VELAPI_xItemId* start, uint32_t* set_id,
                           uint32_t* count, uint8_t* cut);
// 480, local twin. No list: 0x1366B.
uint32_t ItemSelectByXItemIdList(BA_PTR session, uint32_t mode, BK_LIST ids, uint32_t* set_id,
                                 uint32_t* count);

// ---- enumeration, reading and writing ------------------------------------
// 294 (ItemsEnum: 264), local twin for ItemEnum. step 1: first batch, 2:
// next. *list null: a new item list is made (and destroyed again, with the
// pointer nulled and *end set to 1, when the call fails); otherwise it must
// be an item list. *end is 1 when the set has been read to its end.
uint32_t ItemEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                  uint32_t maximum, BK_LIST* list, uint32_t* end);
uint32_t do_ItemEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id, uint32_t maximum,
                     BK_LIST* list, uint32_t* end);
uint32_t ItemsEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                   uint32_t maximum, BK_LIST* list, uint32_t* end);
// 263; local: LST_ItemAddOrUpdate mode 1. The server keeps the item's
// password whatever the record's password field holds.
uint32_t ItemUpdateById(BA_PTR session, const VELAPI_Item* item);
// 260, local twin. The new id is read whatever the result.
uint32_t ItemAllocate(BA_PTR session, uint16_t item_class, VELAPI_xItemId* id);
// Allocates an id of the record's class into its ItemKey, then writes it.
uint32_t ItemCreate(BA_PTR session, VELAPI_Item* item);
// 262; local twin LST_ItemDeleteById. The counts are written only on
// success.
uint32_t ItemDelete(BA_PTR session, const VELAPI_xItemId* item, const VELAPI_xItemId* new_owner,
                    uint32_t flags, uint32_t* events, uint32_t* attendances, uint32_t* third);
uint32_t do_ItemDelete(TRH trh, const VELAPI_xItemId* item, const VELAPI_xItemId* new_owner,
                       uint32_t flags, uint32_t* events, uint32_t* attendances,
                       uint32_t* third);
// 396 / 397 / 485, no local twins.
uint32_t ForeignerDeleteByIdLoc(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                VELAPI_xItemId* out);
uint32_t ForeignerDeleteByIdRem(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                const VELAPI_Item* record, uint32_t time);
uint32_t do_ForeignerDeleteByIdRem(TRH trh, uint32_t mode, VELAPI_xItemId item,
                                   const VELAPI_Item* record, uint32_t time);
uint32_t ItemResidueDeleteById(BA_PTR session, uint32_t mode, VELAPI_xItemId item);
uint32_t do_ItemResidueDeleteById(TRH trh, uint32_t mode, VELAPI_xItemId item);
// 259, no local twin.
uint32_t ItemIdByUserNameGet(BA_PTR session, const char* user_name, VELAPI_xItemId* id,
                             uint32_t mode);

// ---- passwords -------------------------------------------------------------
// 288; local: member 12 of the stored item.
uint32_t ItemPassWordReqired(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                             uint8_t* required);
// 289: removes the password (null current: the empty text).
uint32_t ItemPassWordSetNotRequired(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    const char* current);
// 286. No new password: ItemPassWordSetNotRequired with the old one. No old
// password (a system operator setting another item's password): the fixed
// text ITEM_PW_PLACEHOLDER is sent in its place; the server decides by the
// caller's rights, not by that text.
uint32_t ItemPassWordChange(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const char* old_password, const char* new_password);
// 290, server only.
uint32_t ItemPassWordChgSysopCanGet(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    uint8_t* may);
uint32_t ItemPassWordChgSysopCanSet(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                                    uint8_t may);
// 287, server only.
uint32_t ItemPassWordValid(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint8_t* valid);

// ---- session-relative tests and accessors (no request unless said) -------
uint32_t SessionItemIdGet(BA_PTR session, VELAPI_xItemId* item);
uint32_t SessionNodeIdGet(BA_PTR session, uint16_t* node);
uint32_t NodeSystemItemIdGet(BA_PTR session, VELAPI_xItemId* item);
uint32_t NodeSecondItemIdGet(BA_PTR session, VELAPI_xItemId* item);
uint32_t ItemIsForeign(BA_PTR session, const VELAPI_xItemId* item, uint32_t* flag);
uint32_t ItemIsRemote(BA_PTR session, const VELAPI_xItemId* item, uint32_t* flag);
uint32_t ItemIsOnSessionNode(BA_PTR session, const VELAPI_xItemId* item, uint32_t* flag);
// Read (and write) the item: the read's or write's result.
uint32_t ItemMember8Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t* value);
uint32_t ItemMember7Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t values[3]);
uint32_t ItemMember7Set(BA_PTR session, const VELAPI_xItemId* item, const uint32_t values[3]);
// Member 5, the new-entries check: its flag and interval.
uint32_t ItemMember5Get(BA_PTR session, const VELAPI_xItemId* item, uint16_t* flag,
                        uint16_t* interval);
uint32_t ItemMember5Set(BA_PTR session, const VELAPI_xItemId* item, uint16_t flag,
                        uint16_t interval);
// Member 4, the word carried unchanged.
uint32_t ItemMember4Get(BA_PTR session, const VELAPI_xItemId* item, uint32_t* value);
// Member 3, the item class.
uint32_t ItemMember3Get(BA_PTR session, const VELAPI_xItemId* item, uint16_t* value);
// ItemPassWordChange without a new password: removes the password when
// `current` is it. A password that does not match gives API_PW_NOT_REMOVED.
uint32_t ItemPassWordRemove(BA_PTR session, uint32_t mode, VELAPI_xItemId item,
                            const char* current);
uint32_t ItemExistsGet(BA_PTR session, uint32_t mode, const VELAPI_xItemId* item,
                       uint32_t* exists);
uint32_t ItemLimitsGet(BA_PTR session, uint32_t mode, uint16_t* a, uint16_t* b);
uint32_t ApiConst18Get(void);
uint32_t ApiConst42Get(void);
uint32_t ApiConst43Get(void);
// The display name of an item, at most size - 1 characters, always
// terminated. format 0 and 3: a resource's name, or "surname, given
// initials"; 1: node and number in upper-case hexadecimal ("1F-2A"); 2: as
// 0 with "(unit1/unit2/...)" after a person's initials; 4: as 0 with
// " (R)" for a remote item. Another format: 0x13204.
uint32_t ItemNameGet(BA_PTR session, const VELAPI_Item* item, char* buffer, uint16_t size,
                     uint32_t format);
// Reads the item and formats it; a null id gives the empty text.
uint32_t ItemNameFormat(BA_PTR session, const VELAPI_xItemId* item, char* buffer,
                        uint16_t size, uint32_t format);

#endif
