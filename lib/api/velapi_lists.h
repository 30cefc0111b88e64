// Keyed lists of client-API records.
//
// Each creator makes an empty BK list (lib/base/bk_list.h) whose ids and
// data are the memory forms of one record type, with the id and record
// compares of that type. The element sizes are part of the contract with
// every user of these lists (the request families fill them, the data layer
// and the local store read them):
//
//   creator                      id  data  flags  elements
//   ItemListCreate                4   780    8    VELAPI_Item
//   EventListCreate               8   404    8    VELAPI_Event
//   EventInstanceListCreate      12   136    8    VELAPI_EventInstance
//   EventAttendListCreate        16    64    8    VELAPI_EventAttendance
//   TaskListCreate                8   568    8    VELAPI_Task (byte compares)
//   GroupListCreate               8   188    8    VELAPI_Group
//   MemberListCreate              4    20    8    VELAPI_GroupMember
//   ProjectListCreate             8    92    8    VELAPI_Project
//   AddressBookListCreate         8   484    8    VELAPI_AddressBook
//   TimeAndMiscListCreate        12     0    8    VELAPI_TimeAndMisc keys
//   EvInstTimeAndMiscListCreate  12     0    8    VELAPI_TimeAndMisc keys
//   FieldNameListCreate          65     0   36    entry field names (text
//                                                 ids, duplicates refused)
// Flag 8 is kept and tested by nothing; a list without data also carries the
// list library's no-data flag. The creators return the list library's codes.
//
// Address-book lists:
//   AddressBookListValidate  0x132E2 when the list's sizes cannot be read;
//                            0x132E3 when its ids are not 8 bytes or its
//                            data not 484 bytes; else 0.
//   AddressBookListAdd,      0x13681 for a null record; else the list
//   AddressBookListAddLast   library's code (added under the record's own
//                            address-book id; AddTo or at the end).
//   AddressBookListDestroy   the list library's code.
#ifndef QV_LIB_API_VELAPI_LISTS_H
#define QV_LIB_API_VELAPI_LISTS_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  VELAPI_ABLIST_UNREADABLE = 0x132E2,  // the list's sizes cannot be read
  VELAPI_ABLIST_WRONG_SIZES = 0x132E3, // not 8-byte ids and 484-byte data
  VELAPI_NULL_RECORD = 0x13681,        // a record pointer is null
};

// Width of an entry field name (terminator included).
enum : uint32_t { VELAPI_FIELD_NAME_SIZE = 65 };

uint32_t ItemListCreate(BK_LIST* list);
uint32_t EventListCreate(BK_LIST* list);
uint32_t EventInstanceListCreate(BK_LIST* list);
uint32_t EventAttendListCreate(BK_LIST* list);
uint32_t TaskListCreate(BK_LIST* list);
uint32_t GroupListCreate(BK_LIST* list);
uint32_t MemberListCreate(BK_LIST* list);
uint32_t ProjectListCreate(BK_LIST* list);
uint32_t AddressBookListCreate(BK_LIST* list);
uint32_t TimeAndMiscListCreate(BK_LIST* list);
uint32_t EvInstTimeAndMiscListCreate(BK_LIST* list);
uint32_t FieldNameListCreate(BK_LIST* list);

uint32_t AddressBookListValidate(BK_LIST list);
uint32_t AddressBookListAdd(BK_LIST list, const VELAPI_AddressBook* record);
uint32_t AddressBookListAddLast(BK_LIST list, const VELAPI_AddressBook* record);
uint32_t AddressBookListDestroy(BK_LIST* list);

#endif
