// Record comparisons: decide, field by field, whether two copies of a record
// differ.
//
// Each record compare returns the first non-zero result of its field
// comparisons, in record order, else 0; fields it does not compare can
// differ between two records that compare equal (the carried members that
// the server rewrites on its own). Numbers are compared unsigned (bytes and
// u16 widened first) and give -1, 0 or 1; texts are compared with the
// bounded text comparison BK_CmpText over the count named below and give the
// difference of the first differing bytes. The record compares take the
// element size as a third argument so that they can be handed to BK lists;
// they ignore it.
//
//   ItemCompare        item id; class, member 4; the new-entries check
//                      (two u16); notification word; X.400 personal name;
//                      X.400 organisation; the first reminder default
//                      (flag, lead); password required, member 13; the ten
//                      texts of the text block; members 16 and 17. Not
//                      compared: the {u32, u16} pairs (members 2 and 18),
//                      the work hours and agenda settings, reminder
//                      defaults 2 and 3, member 15.
//   EventCompare       event id; owner, creator, last writer; members 4, 5,
//                      6, 8, 9 (u32); member 10; class, member 12,
//                      priority, members 14, 15; the attachment
//                      (AttachmentDescCompare); title (text 64).
//   EventInstanceCompare  instance id; title (65), location (33); start,
//                      member 1, member 3, status flags, member 5; duration,
//                      attendee count. Not compared: member 6.4.
//   EventAttendCompare attendance id; the first item id of member 4; start,
//                      duration; reminder (flag, lead); flag word; reply
//                      bytes 1, 2, 3 (confirmed), 4 (attending), 6 (time
//                      accepted). Not compared: members 2, 3, 8, the second
//                      item id of member 4, reply bytes 5, 7 and 8.
//   EventAttendCompareBrief  the same without the reminder.
//   TaskCompare        every member in order but member 16; member 15 number
//                      first; the title as text 128.
//   GroupCompare       members 1, 2; group id; the two item ids; name (32);
//                      text (128).
//   MemberCompare      item id; members 1, 2; group id number first.
//   AddressBookCompare members 1, 2; address-book id; the two item ids;
//                      members 9 to 12 and the name (text 64 each). Not
//                      compared: the time (member 6), member 8.
//   AddressBookCompareWithNull  null records first (two nulls equal); then
//                      members 1, 2, the address-book id, the owner, member
//                      8 (text 128), the name (text 64).
#ifndef QV_LIB_API_VELAPI_COMPARE_H
#define QV_LIB_API_VELAPI_COMPARE_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/api/velapi_types.h"

// Two u16 in order (a pointer to the first of two consecutive u16).
int U16PairCompare(const uint16_t* a, const uint16_t* b);
// The flag byte, then the u32.
int ByteLongCompare(const VELAPI_ByteLong* a, const VELAPI_ByteLong* b);
// The 68-byte X.400 personal name block: surname (text 40), given name
// (16), initials (5), generation qualifier (3).
int X400PersonalNameCompare(const char* a, const char* b);
// The 235-byte X.400 organisation block: units 1 to 4 (32 each),
// organisation (64), country (3), administration domain (16), private
// domain (16).
int X400AddressCompare(const char* a, const char* b);
// Words 1 and 3, the byte, the last word, then the first 32 bytes of the
// name. Word 2 and the rest of the text are not compared.
int AttachmentDescCompare(const VELAPI_Attachment* a, const VELAPI_Attachment* b);

int ItemCompare(const void* a, const void* b, uint32_t size = 0);
int EventCompare(const void* a, const void* b, uint32_t size = 0);
int EventInstanceCompare(const void* a, const void* b, uint32_t size = 0);
int EventAttendCompare(const void* a, const void* b, uint32_t size = 0);
int EventAttendCompareBrief(const void* a, const void* b, uint32_t size = 0);
int TaskCompare(const void* a, const void* b, uint32_t size = 0);
int GroupCompare(const void* a, const void* b, uint32_t size = 0);
int MemberCompare(const void* a, const void* b, uint32_t size = 0);
int AddressBookCompare(const void* a, const void* b, uint32_t size = 0);
int AddressBookCompareWithNull(const void* a, const void* b, uint32_t size = 0);

// A 12-byte key of two item ids and a u32.
struct VELAPI_ItemPairKey {
  VELAPI_xItemId first;
  VELAPI_xItemId second;
  uint32_t word;
};
// A 28-byte record of two item ids and five u32.
struct VELAPI_ItemPairRec {
  VELAPI_xItemId first;
  VELAPI_xItemId second;
  uint32_t words[5];
};
static_assert(sizeof(VELAPI_ItemPairKey) == 12, "item pair key is 12 bytes");
static_assert(sizeof(VELAPI_ItemPairRec) == 28, "item pair record is 28 bytes");

// True when the two keys are equal field by field.
bool xItemPairKeyIsEqual(const VELAPI_ItemPairKey* a, const VELAPI_ItemPairKey* b);
// The two item ids, then the five words, in order.
int ItemPairRecCompare(const void* a, const void* b, uint32_t size = 0);

#endif
