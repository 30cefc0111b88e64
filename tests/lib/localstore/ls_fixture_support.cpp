// Store fixture and record builders.
#include "tests/lib/localstore/ls_fixture.h"

#include <cstring>

#include "lib/api/api_connect.h"
#include "lib/localstore/ndx_file.h"

// Gives each test a newly created data and index file pair opened as a local session, and builds
// zero-filled records whose ids all carry node 1. The order in SetUp matters: Connect opens the
// two paths that LST_Create was given, and LST_OwnerSet needs the session that Connect fills in.
// The count and lookup helpers work through that session's index handle, so call them only while
// it is connected.
void StoreTest::SetUp() {
  ASSERT_FALSE(dir.Path().empty());
  ASSERT_EQ(0u, LST_Create(data_path.c_str(), index_path.c_str()));
  Connect();
  VELAPI_xItemId owner{300, 1};
  ASSERT_EQ(0u, LST_OwnerSet(session, &owner, "calhost"));
}

void StoreTest::TearDown() { Disconnect(); }

void StoreTest::Connect() {
  ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                             data_path.c_str(), index_path.c_str()));
  ASSERT_NE(nullptr, session);
  ASSERT_EQ(1u, session->local);
  ASSERT_NE(nullptr, session->lst_data);
  ASSERT_NE(nullptr, session->lst_index);
}

void StoreTest::Disconnect() {
  // gtest runs TearDown even when SetUp failed or the test has already disconnected, so a null
  // session must be accepted here.
  if (session != nullptr) DisconnectFromLst(&session);
  session = nullptr;
}

uint32_t StoreTest::KeyCount(uint32_t store_number) {
  uint32_t internal = 0, count = 0;
  EXPECT_EQ(0u, IndexGet(Index(), store_number, &internal));
  // KDR_NdxOpen selects the index that later calls on this handle use, which is why the count call
  // takes no number. The selection stays changed after the return.
  EXPECT_EQ(0u, KDR_NdxOpen(Index(), internal));
  EXPECT_EQ(0u, KDR_NdxGetNumKeys(Index(), &count));
  return count;
}

bool StoreTest::Lookup(uint32_t store_number, const void* key, LS_CELLHDR* header) {
  uint32_t internal = 0, found = 0, end = 0;
  EXPECT_EQ(0u, IndexGet(Index(), store_number, &internal));
  EXPECT_EQ(0u, KDR_NdxOpen(Index(), internal));
  uint8_t k[80] = {0};
  const LS_INDEXDEF* def = LsIndexDef(store_number);
  // The caller's key must supply the index's full key length, which must fit the 80 bytes of k. A
  // 4-byte stream key leaves the other 76 bytes zero.
  memcpy(k, key, def->key_length);
  LS_CELLHDR h;
  EXPECT_EQ(0u, KDR_NdxGet(Index(), k, &h, sizeof h, &found, &end));
  if (header != nullptr) *header = h;
  return found != 0;
}

VELAPI_Item MakeItem(uint16_t number, const char* surname) {
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  item.ItemKey.number = number;
  item.ItemKey.node = 1;
  item.item_class = ITEM_CLASS_PERSON;
  // A surname of 40 or more characters is cut at 40 bytes, and strncpy then adds no terminator.
  strncpy(item.x400_name, surname, 40);
  return item;
}

VELAPI_Event MakeEvent(uint32_t number, uint16_t owner) {
  VELAPI_Event e;
  memset(&e, 0, sizeof e);
  uint8_t* b = reinterpret_cast<uint8_t*>(&e);
  // These fields are placed by byte offset, so a changed VELAPI_Event layout would still compile
  // but put them in the wrong place.
  memcpy(b, &number, 4);
  uint16_t node = 1;
  memcpy(b + 4, &node, 2);
  memcpy(b + 8, &owner, 2);
  memcpy(b + 10, &node, 2);
  strcpy(reinterpret_cast<char*>(b + 336), "Meeting");
  return e;
}

VELAPI_EventInstance MakeInstance(uint32_t event, uint16_t instance) {
  VELAPI_EventInstance r;
  memset(&r, 0, sizeof r);
  r.xInstanceId.xEventId.number = event;
  r.xInstanceId.xEventId.node = 1;
  r.xInstanceId.instance = instance;
  return r;
}

VELAPI_EventAttendance MakeAttend(uint32_t event, uint16_t instance, uint16_t attendee,
                                  uint32_t start, uint32_t duration) {
  VELAPI_EventAttendance a;
  memset(&a, 0, sizeof a);
  uint8_t* b = reinterpret_cast<uint8_t*>(&a);
  memcpy(b, &event, 4);
  uint16_t node = 1;
  memcpy(b + 4, &node, 2);
  // The instance fills bytes 8 and 9; bytes 10 and 11 stay zero from the memset before the
  // attendee starts at 12.
  memcpy(b + 8, &instance, 2);
  memcpy(b + 12, &attendee, 2);
  memcpy(b + 14, &node, 2);
  memcpy(b + 32, &start, 4);
  memcpy(b + 36, &duration, 4);
  return a;
}

VELAPI_Task MakeTask(uint32_t number, uint16_t owner) {
  VELAPI_Task t;
  memset(&t, 0, sizeof t);
  t.xTaskId.number = number;
  t.xTaskId.node = 1;
  t.owner.number = owner;
  t.owner.node = 1;
  return t;
}

VELAPI_Group MakeGroup(uint32_t number, const char* name) {
  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  g.xGroupId.number = number;
  g.xGroupId.node = 1;
  strncpy(g.name, name, 32);
  return g;
}

VELAPI_GroupMember MakeMember(uint32_t group, uint16_t item) {
  VELAPI_GroupMember m;
  memset(&m, 0, sizeof m);
  m.xGroupId.number = group;
  // With node 1 on both sides, MakeMember(5, 300) refers to the ids that MakeGroup(5, ...) and
  // MakeItem(300, ...) build.
  m.xGroupId.node = 1;
  m.xItemId.number = item;
  m.xItemId.node = 1;
  return m;
}

VELAPI_AddressBookEntry MakeEntry(uint32_t number, uint32_t book, const char* last) {
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  uint8_t* b = reinterpret_cast<uint8_t*>(&e);
  uint16_t node = 1;
  // Here the node precedes the number, unlike in MakeEvent, while the book's number at 12 precedes
  // its node at 16.
  memcpy(b, &node, 2);
  memcpy(b + 4, &number, 4);
  memcpy(b + 12, &book, 4);
  memcpy(b + 16, &node, 2);
  strncpy(reinterpret_cast<char*>(b + 36), last, 40);
  return e;
}
