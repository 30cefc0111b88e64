// Client-API id and item records shared by the request families.
//
// Memory layouts follow the wire structures' descriptions with natural
// alignment, so that a record can be handed to the transport's packer
// directly (structure 258 for an item id, 256 for an item).
#ifndef QV_LIB_API_VELAPI_TYPES_H
#define QV_LIB_API_VELAPI_TYPES_H

#include <cstddef>
#include <cstdint>

// Item id (structure 258): the null id is all zero.
struct VELAPI_xItemId {
  uint16_t number;
  uint16_t node;
};

// A {u32, u16} pair as the item record carries it.
struct VELAPI_ItemIdPair {
  uint32_t number;
  uint16_t node;
};

struct VELAPI_ItemDayHours {
  uint32_t word;
  uint16_t minutes[4];  // normal start, normal end, extended start, end
};

struct VELAPI_ItemWorkHours {
  uint32_t word;
  uint8_t bytes[4];
  VELAPI_ItemDayHours days[7];
};

struct VELAPI_ItemAgenda {
  uint32_t word;
  uint16_t start;
  uint16_t end;
  uint8_t week_start;
  uint8_t week_setting;
  uint8_t day_flags;
  uint8_t time_format;
};

struct VELAPI_ItemReminder {
  uint8_t flags;
  uint32_t lead_minutes;
};

struct VELAPI_ItemCheck {
  uint16_t flag;
  uint16_t interval;
};

// Widths of the texts of the item's text block (terminator included).
enum : uint32_t {
  ITEM_T_PASSWORD = 16,
  ITEM_T_ADDRESS = 129,
  ITEM_T_EMPLOYEE = 11,
  ITEM_T_PHONE = 21,
  ITEM_T_FAX = 21,
  ITEM_T_EXTENSION = 6,
  ITEM_T_JOB_TITLE = 33,
  ITEM_T_RESOURCE_NAME = 33,
  ITEM_T_RESOURCE_NUMBER = 11,
  ITEM_T_FURTHER = 21,
};

// Item classes.
enum : uint16_t { ITEM_CLASS_RESOURCE = 1, ITEM_CLASS_PERSON = 2 };

// The item record (structure 256: 780 bytes in memory, 762 on the wire).
struct VELAPI_Item {
  VELAPI_xItemId ItemKey;
  VELAPI_ItemIdPair id_pair;
  uint16_t item_class;
  uint32_t word;
  VELAPI_ItemCheck new_entries_check;
  VELAPI_ItemWorkHours work_hours;
  VELAPI_ItemAgenda agenda;
  uint32_t notification;
  char x400_name[68];   // surname 41, given name 17, initials 6, generation 4
  char x400_org[235];   // units 1-4 (33 each), organisation 65, country 4,
                        // administration domain 17, private domain 17
  VELAPI_ItemReminder reminders[3];
  uint8_t password_required;
  uint8_t byte13;
  char texts[302];      // t1 password ... t10, widths as ITEM_T_*
  VELAPI_xItemId pair15;
  uint8_t byte16;
  uint8_t time_zone;
  VELAPI_ItemIdPair id_pair18;
};
static_assert(sizeof(VELAPI_Item) == 780, "item record is 780 bytes");
static_assert(offsetof(VELAPI_Item, x400_name) == 132, "item name offset");
static_assert(offsetof(VELAPI_Item, texts) == 462, "item texts offset");

#endif
