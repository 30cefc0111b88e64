// Keyed lists of client-API records.
#include "lib/api/velapi_lists.h"

#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"

// The arguments give key size, record size, flags, key compare and record compare. The compares
// take void pointers, so the compiler cannot check that xItemIdCompare matches the key type;
// change the two together.
uint32_t ItemListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xItemId), sizeof(VELAPI_Item),
                       BK_LIST_PLAIN, xItemIdCompare, ItemCompare);
}

uint32_t EventListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xEvendId), sizeof(VELAPI_Event),
                       BK_LIST_PLAIN, xEventIdCompare, EventCompare);
}

uint32_t EventInstanceListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xInstanceId),
                       sizeof(VELAPI_EventInstance), BK_LIST_PLAIN,
                       xInstanceIdCompare, EventInstanceCompare);
}

// The key is the whole 16-byte attendance id, so one attendee's entries for two instances have
// different keys.
uint32_t EventAttendListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xEvInstAttId),
                       sizeof(VELAPI_EventAttendance), BK_LIST_PLAIN,
                       xEvInstAttIdCompare, EventAttendCompare);
}

uint32_t TaskListCreate(BK_LIST* list) {
  // Task lists keep the server's order and compare bytes.
  return BK_ListCreate(list, sizeof(VELAPI_xTaskId), sizeof(VELAPI_Task),
                       BK_LIST_PLAIN, nullptr, nullptr);
}

// Passing xGroupIdCompareByNumber instead would compile, but would order the keys by number before
// node.
uint32_t GroupListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xGroupId), sizeof(VELAPI_Group),
                       BK_LIST_PLAIN, xGroupIdCompare, GroupCompare);
}

// The key is the item alone. The group id sits only in the record, so memberships of one item in
// two groups have equal keys.
uint32_t MemberListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xItemId), sizeof(VELAPI_GroupMember),
                       BK_LIST_PLAIN, xItemIdCompare, MemberCompare);
}

// Keys have an order, but no compare function is given for the project records.
uint32_t ProjectListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xProjectId), sizeof(VELAPI_Project),
                       BK_LIST_PLAIN, xProjectIdCompare, nullptr);
}

uint32_t AddressBookListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_xAddressBookId),
                       sizeof(VELAPI_AddressBook), BK_LIST_PLAIN,
                       xAddressBookIdCompare, AddressBookCompare);
}

// Data size 0: the 12-byte key holds everything an entry has to say.
uint32_t TimeAndMiscListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN,
                       nullptr, nullptr);
}

uint32_t EvInstTimeAndMiscListCreate(BK_LIST* list) {
  return BK_ListCreate(list, sizeof(VELAPI_TimeAndMisc), 0, BK_LIST_PLAIN,
                       nullptr, nullptr);
}

// Keys are text in fields of fixed width, with no record behind them. This is the one list here
// created with BK_LIST_NODUPS.
uint32_t FieldNameListCreate(BK_LIST* list) {
  return BK_ListCreate(list, VELAPI_FIELD_NAME_SIZE, 0,
                       BK_LIST_TEXTID | BK_LIST_NODUPS, nullptr, nullptr);
}

uint32_t AddressBookListValidate(BK_LIST list) {
  uint32_t id_size = 0, data_size = 0;
  // If the key size cannot be read, the data size is not asked for; either failure gives the same
  // code.
  if (BK_ListGetIdSize(list, &id_size) != 0 ||
      BK_ListGetDataSize(list, &data_size) != 0)
    return VELAPI_ABLIST_UNREADABLE;
  // Checks sizes, not types or compare functions: an 8-byte group id key would pass the first
  // test, leaving the record size to tell the lists apart.
  if (id_size != sizeof(VELAPI_xAddressBookId) ||
      data_size != sizeof(VELAPI_AddressBook))
    return VELAPI_ABLIST_WRONG_SIZES;
  return 0;
}

uint32_t AddressBookListAdd(BK_LIST list, const VELAPI_AddressBook* record) {
  if (record == nullptr) return VELAPI_NULL_RECORD;
  // The key is taken from the record itself, so key and record agree when they are handed to the
  // list.
  return BK_ListAddTo(list, &record->xAddressBookId, record);
}

uint32_t AddressBookListAddLast(BK_LIST list, const VELAPI_AddressBook* record) {
  // Tested first because the key's address is formed from the record.
  if (record == nullptr) return VELAPI_NULL_RECORD;
  return BK_ListAddLast(list, &record->xAddressBookId, record);
}

uint32_t AddressBookListDestroy(BK_LIST* list) { return BK_ListDestroy(list); }
