// Address books: named containers of entries that belong to an item.
//
// Each public call refuses a null session (0x13203), hands a local session
// to the local store's twin (LST_ and its name) and otherwise runs its
// server form (do_ and its name) on the session's transaction.
//
// Codes: 0x13203 null session; 0x13208 null or empty name pattern
// (AddressBookSelect; also the server's answer; never logged); 0x13681 null
// record; 0x1368A null id or id output; 0x132E2 / 0x132E3 the caller's list
// cannot be read / is not a list of address books; 0x13606 the list could
// not be made; 0x13602 a record could not be added; transport codes; else
// the server's or the local store's result.
#ifndef QV_LIB_API_API_ABOOK_H
#define QV_LIB_API_API_ABOOK_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  RQ_AB_CREATE = 493,
  RQ_AB_DELETE = 494,
  RQ_AB_UPDATE = 495,
  RQ_AB_SELECT = 501,
  RQ_AB_ENUM = 502,
  RQ_AB_GET = 503,
};

// The new id goes to *id and, with the item ids and the time the server
// assigned, into *record; both stay as they were on a failure.
uint32_t AddressBookCreate(BA_PTR session, uint32_t mode, VELAPI_xAddressBookId* id,
                           VELAPI_AddressBook* record);
uint32_t do_AddressBookCreate(TRH trh, uint32_t mode, VELAPI_xAddressBookId* id,
                              VELAPI_AddressBook* record);
uint32_t AddressBookDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id);
uint32_t do_AddressBookDeleteById(TRH trh, uint32_t mode, const VELAPI_xAddressBookId* id);
uint32_t AddressBookUpdate(BA_PTR session, uint32_t mode, const VELAPI_AddressBook* record);
uint32_t do_AddressBookUpdate(TRH trh, uint32_t mode, const VELAPI_AddressBook* record);
// The books on the node whose name matches the pattern ("*" at its end
// matches any rest) and whose type passes the masks (bit 1 << type: the
// include mask, 0 for every type, and not the exclude mask); at most
// maximum (0: no limit), the cut flag set when more matched.
uint32_t AddressBookSelect(BA_PTR session, uint32_t mode, uint16_t node, const char* pattern,
                           uint32_t include, uint32_t exclude, uint32_t maximum,
                           uint32_t* set_id, uint32_t* count, uint8_t* cut);
uint32_t do_AddressBookSelect(TRH trh, uint32_t mode, uint16_t node, const char* pattern,
                              uint32_t include, uint32_t exclude, uint32_t maximum,
                              uint32_t* set_id, uint32_t* count, uint8_t* cut);
// *list: null makes an address-book list (destroyed again on a failure).
uint32_t AddressBookEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                         uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t do_AddressBookEnum(TRH trh, uint32_t step, uint32_t mode, uint32_t set_id,
                            uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t AddressBookGetById(BA_PTR session, uint32_t mode, const VELAPI_xAddressBookId* id,
                            VELAPI_AddressBook* record);
uint32_t do_AddressBookGetById(TRH trh, uint32_t mode, const VELAPI_xAddressBookId* id,
                               VELAPI_AddressBook* record);
// True when the mode is 1 or 2, member 1 is 0 and the type is below 4.
bool AddressBookIsValid(const VELAPI_AddressBook* record, uint32_t mode);

#endif
