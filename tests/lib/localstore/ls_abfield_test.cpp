// Address-book entry fields and the field index key.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

TEST(ABField, TableAndValues) {
  struct Case {
    uint16_t field;
    uint32_t type, size;
    bool indexed;
  } cases[] = {{9473, 1, 12, false}, {9474, 1, 8, true},   {9479, 0, 41, true},
               {9482, 1, 2, true},   {9519, 0, 65, true},  {9526, 0, 33, true},
               {9561, 1, 4, false},  {9588, 1, 4, false},  {9587, 1, 2, false}};
  // The type starts at 9, which no case expects, so a lookup that writes nothing cannot pass for
  // type 0.
  for (const Case& c : cases) {
    uint32_t type = 9, size = 0;
    LST_ABFieldId_GetType(c.field, &type);
    LST_ABFieldId_Sizeof(c.field, &size);
    EXPECT_EQ(c.type, type) << c.field;
    EXPECT_EQ(c.size, size) << c.field;
    EXPECT_EQ(c.indexed, LST_ABFieldId_IsIndexed(c.field)) << c.field;
  }
  int indexed = 0;
  uint16_t field = 0;
  for (uint32_t p = 0; LST_ABFieldId_GetAt(p, &field) == 0; p++) indexed += LST_ABFieldId_IsIndexed(field);
  EXPECT_EQ(16, indexed);
  EXPECT_EQ(0x20002u, LST_ABFieldId_GetAt(116, &field));
  EXPECT_EQ(0u, field);

  VELAPI_AddressBookEntry e = MakeEntry(1, 2, "");
  uint8_t* b = reinterpret_cast<uint8_t*>(&e);
  memset(b + 1377, 'C', 40);  // COMPANY of 40 characters
  char buf[32];
  // The field holds up to 65 bytes but the buffer 32, so 31 of the 40 characters arrive, with the
  // terminator after them.
  ASSERT_EQ(0u, LST_ABFieldId_GetValue(9519, &e, buf, sizeof buf));
  EXPECT_EQ(31u, strlen(buf));
  // An empty text counts as no value and gives 0x20004, while the two zero bytes of field 9482
  // below are a value like another.
  EXPECT_EQ(0x20004u, LST_ABFieldId_GetValue(9479, &e, buf, sizeof buf)) << "empty last name";
  EXPECT_EQ(0, buf[0]);
  uint8_t zero[32];
  ASSERT_EQ(0u, LST_ABFieldId_GetValue(9482, &e, zero, sizeof zero));
  EXPECT_EQ(0, zero[0] | zero[1]);
  ASSERT_EQ(0u, LST_ABFieldId_SetValue(9479, "McDonald", &e));
  EXPECT_STREQ("McDonald", reinterpret_cast<char*>(b + 36));
  EXPECT_EQ(0x20001u, LST_ABFieldId_GetValue(9479, nullptr, buf, sizeof buf));

  uint8_t key[56];
  // The 56 key bytes are the field id at 0, the book id at 4, the value in lower case at 12,
  // padded with zeros to 44, and the entry id at 44.
  ASSERT_EQ(0u, LST_ABField_StuffFieldIdKey(9479, b + 12, "McDonald", b, key));
  uint8_t want[56] = {0};
  uint16_t id = 9479;
  memcpy(want, &id, 2);
  memcpy(want + 4, b + 12, 8);
  memcpy(want + 12, "mcdonald", 8);
  memcpy(want + 44, b, 12);
  EXPECT_EQ(0, memcmp(want, key, 56));
  ASSERT_EQ(0u, LST_ABField_StuffFieldIdKey(9474, b + 12, b + 12, nullptr, key));
  EXPECT_EQ(0, memcmp(key + 12, b + 12, 8)) << "the book id as its own value";

  struct Inc {
    uint8_t in[2], out[2];
    // The value counts up as a big-endian number: 61 FF carries to 62 00, and FF FF wraps to 00 00
    // with overflow set to 1.
    uint32_t overflow;
  } incs[] = {{{0x61, 0xFF}, {0x62, 0x00}, 0}, {{0xFF, 0xFF}, {0x00, 0x00}, 1}, {{0, 0}, {0, 1}, 0}};
  for (const Inc& c : incs) {
    uint8_t v[2] = {c.in[0], c.in[1]};
    uint32_t overflow = 0;
    ABKeyValueIncrement(v, 2, &overflow);
    EXPECT_EQ(0, memcmp(v, c.out, 2));
    EXPECT_EQ(c.overflow, overflow);
  }
  // Texts compare without regard to case, so "abc" sorts before "ABD".
  EXPECT_EQ(-1, LST_ABFieldId_ValueCompare(9479, "abc", "ABD"));
  // Bytes compare from the first on: 01 00 is above 00 FF, though read as little-endian numbers
  // they would be 1 and 65280.
  const uint8_t x[2] = {0x01, 0x00}, y[2] = {0x00, 0xFF};
  EXPECT_EQ(1, LST_ABFieldId_ValueCompare(9482, x, y));
}

using ABFieldStore = StoreTest;

TEST_F(ABFieldStore, FieldKeysFollowTheEntry) {
  VELAPI_AddressBookEntry e = MakeEntry(5, 9, "Smith");
  ASSERT_EQ(0u, LST_ABEntryAddOrUpdate(session, 0, &e));
  uint32_t internal = 0;
  ASSERT_EQ(0u, IndexGet(Index(), NDX_AB_FIELD_KEY, &internal));
  uint8_t value[32];
  const uint8_t* b = reinterpret_cast<const uint8_t*>(&e);
  ASSERT_EQ(0u, LST_LoadABFieldValue(Index(), 9479, b + 12, b, internal, value));
  EXPECT_STREQ("smith", reinterpret_cast<char*>(value));
  strcpy(reinterpret_cast<char*>(&e) + 36, "Jones");
  ASSERT_EQ(0u, LST_ABEntryAddOrUpdate(session, 1, &e));
  ASSERT_EQ(0u, LST_LoadABFieldValue(Index(), 9479, b + 12, b, internal, value));
  EXPECT_STREQ("jones", reinterpret_cast<char*>(value));
  // The entry has four keys before and after the new name; a leftover "smith" would make five.
  EXPECT_EQ(4u, KeyCount(NDX_AB_FIELD_KEY)) << "the old name's key is gone";
  EXPECT_EQ(0x20004u, LST_LoadABFieldValue(Index(), 9480, b + 12, b, internal, value))
      << "no first name, no key";
  // The record begins with its entry id, so a pointer to the entry serves as a pointer to the id.
  ASSERT_EQ(0u, LST_ABEntryDel(session, 0, reinterpret_cast<VELAPI_xFHId*>(&e)));
  EXPECT_EQ(0u, KeyCount(NDX_AB_FIELD_KEY));
}

}  // namespace
