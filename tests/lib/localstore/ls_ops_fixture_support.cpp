// Fixture for the local operations.
#include "tests/lib/localstore/ls_ops_fixture.h"

#include <cstring>

#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"

// Prepares a store with known items, builds the list arguments the local operations take, and
// reads back what an operation stored or queued. SetUp stores three people and a resource and then
// signs on as 300. A test usually calls Create, which builds its attendee and time lists through
// Items and Times. The Queued helpers then show what waits for upload, and Instances and
// Attendances show the stored records. Lists from Items and Times are also kept in `lists` and
// destroyed at tear-down, so a test must not destroy them itself.
VELAPI_xItemId Item(uint16_t number) { return VELAPI_xItemId{number, 1}; }

// An ASSERT that fails inside AddPerson or AddResource leaves only that helper, so the later steps
// still run; googletest then skips the test body.
void OpsTest::SetUp() {
  StoreTest::SetUp();
  AddPerson(300, "Owner");
  AddPerson(301, "Jones");
  AddPerson(302, "Smith");
  AddResource(400, "Room 1");
  SignOn(300);
}

void OpsTest::TearDown() {
  for (BK_LIST& l : lists) BK_ListDestroy(&l);
  StoreTest::TearDown();
}

// Changes only the session fields and does not look the number up, so a test can switch to another
// item halfway through.
void OpsTest::SignOn(uint16_t number) {
  session->item_number = number;
  session->node_id = 1;
}

void OpsTest::AddPerson(uint16_t number, const char* surname) {
  VELAPI_Item item = MakeItem(number, surname);
  item.reminders[0].flags = 8;
  item.reminders[0].lead_minutes = 15;
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
}

void OpsTest::AddResource(uint16_t number, const char* name) {
  VELAPI_Item item = MakeItem(number, name);
  item.item_class = ITEM_CLASS_RESOURCE;
  // The name goes in at byte 699 of the record. strncpy fills the rest of the 32 bytes with zeros
  // ("Room 1" is followed by 26), but a name of 32 characters or more gets no terminator.
  strncpy(reinterpret_cast<char*>(&item) + 699, name, 32);
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
}

BK_LIST OpsTest::Items(const std::vector<uint16_t>& numbers) {
  BK_LIST list = nullptr;
  // The elements are bare 4-byte ids with a data size of 0, which is why the adds below pass a
  // null data pointer.
  EXPECT_EQ(0u, BK_ListCreate(&list, 4, 0, BK_LIST_PLAIN, nullptr, nullptr));
  for (uint16_t n : numbers) {
    VELAPI_xItemId id = Item(n);
    EXPECT_EQ(0u, BK_ListAddLast(list, &id, nullptr));
  }
  lists.push_back(list);
  return list;
}

BK_LIST OpsTest::Times(const std::vector<std::pair<uint32_t, uint32_t>>& times) {
  BK_LIST list = nullptr;
  EXPECT_EQ(0u, TimeAndMiscListCreate(&list));
  for (const auto& t : times) {
    // A pair fills only the first two fields; the other two are 0 for times built here.
    VELAPI_TimeAndMisc tm{t.first, t.second, 0, 0};
    EXPECT_EQ(0u, BK_ListAddLast(list, &tm, nullptr));
  }
  lists.push_back(list);
  return list;
}

uint32_t OpsTest::Create(const std::vector<uint16_t>& attendees,
                         const std::vector<std::pair<uint32_t, uint32_t>>& times,
                         VELAPI_xEvendId* id, uint16_t event_class) {
  VELAPI_Event e;
  EventSetNull(session, &e);
  e.event_class = event_class;
  strcpy(e.title, "Review");
  // The code is returned unchecked so that a test can also expect a refusal.
  return LST_EventCreate(session, 0, 0, &e, Items(attendees), Times(times), nullptr, nullptr, id);
}

// While a creation is queued, later changes merge into it and leave no bit of their own. Tests
// call this first to see the bits of a later change. It fails the test if no event entry is
// queued.
void OpsTest::Uploaded(const VELAPI_xEvendId& id) {
  ASSERT_EQ(0u, LST_QapiEventRecDel(session, 0, &id));
}

uint32_t OpsTest::QueuedEvent(const VELAPI_xEvendId& id, uint32_t* checksum) {
  LS_QEVENT q{};
  if (LST_QAPI_EventGet(session, 0, &id, &q) != 0) return 0;
  if (checksum != nullptr) *checksum = q.checksum;
  return q.changes;
}

uint32_t OpsTest::QueuedInstance(const VELAPI_xEvendId& id, uint16_t instance,
                                 uint32_t* checksum) {
  LS_QEVINST q{};
  VELAPI_xInstanceId iid{id, instance};
  // A result of 0 has two meanings here: no entry was read, and `checksum` is untouched, or a
  // carrier entry with change word 0 was found, and `checksum` is set.
  if (LST_QAPI_EvInstGet(session, 0, &iid, &q) != 0) return 0;
  if (checksum != nullptr) *checksum = q.checksum;
  return q.changes;
}

uint32_t OpsTest::QueuedAttend(const VELAPI_xEvendId& id, uint16_t instance, uint16_t item) {
  LS_QEVINSTATT q{};
  VELAPI_xEvInstAttId aid{{id, instance}, Item(item)};
  if (LST_QAPI_EvInstAttGet(session, 0, &aid, &q) != 0) return 0;
  return q.changes;
}

uint32_t OpsTest::QueuedTask(const VELAPI_xTaskId& id, uint32_t* checksum) {
  LS_QTASK q{};
  if (LST_QAPI_TaskGet(session, 0, &id, &q) != 0) return 0;
  if (checksum != nullptr) *checksum = q.checksum;
  return q.changes;
}

std::vector<VELAPI_EventInstance> OpsTest::Instances(const VELAPI_xEvendId& id) {
  BK_LIST list = nullptr;
  EXPECT_EQ(0u, LST_EventGetById(session, &id, nullptr, &list, nullptr));
  std::vector<VELAPI_EventInstance> out;
  VELAPI_xInstanceId key;
  VELAPI_EventInstance r;
  // The loop stops at the first nonzero code, so an empty list gives an empty vector.
  for (uint32_t rc = BK_ListGetFirst(list, &key, &r); rc == 0;
       rc = BK_ListGetNext(list, &key, &r))
    out.push_back(r);
  BK_ListDestroy(&list);
  return out;
}

std::vector<VELAPI_EventAttendance> OpsTest::Attendances(const VELAPI_xEvendId& id) {
  BK_LIST list = nullptr;
  EXPECT_EQ(0u, LST_EventGetById(session, &id, nullptr, nullptr, &list));
  std::vector<VELAPI_EventAttendance> out;
  VELAPI_xEvInstAttId key;
  VELAPI_EventAttendance r;
  for (uint32_t rc = BK_ListGetFirst(list, &key, &r); rc == 0;
       rc = BK_ListGetNext(list, &key, &r))
    out.push_back(r);
  BK_ListDestroy(&list);
  return out;
}
