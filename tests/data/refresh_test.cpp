// Re-reading changed objects into the cache: the flags a refresh marking
// deletion sets, and the address-book refreshes by id with their failures.
#include <cstring>

#include "data/KDR_ABSubRec.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "tests/data/data_fixture.h"

namespace {

TEST_F(DataTest, ADeletedEventMarksEveryHandleAsAWholeEventAndInstance) {
  Start();
  SignOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kSampleWeek + 2000, 45, "Gone soon");
  ASSERT_EQ(Cache()->RefreshEvent(id, 0), 0u);
  Cache()->NotifyChanges(nullptr, true);
  ASSERT_EQ(Cache()->RefreshEvent(id, 2), 0u);
  for (const VELAPI_xItemId& who : {kMarenId, kTobinId}) {
    KDR_Event* handle = nullptr;
    ASSERT_EQ(Cache()->FindEventByAttId({{id, 1}, who}, handle), 0u);
    EXPECT_EQ(handle->GetFlags(), 0x60002u) << who.number;
  }
  Cache()->NotifyChanges(nullptr, false);
}

TEST_F(DataTest, AddressBooksAndEntriesAreRefreshedByTheirIds) {
  Start();
  SignOn();
  // The cache reads books on the address-book session: here the server's.
  db_->ABUseCalendarSession();
  BA_PTR s = db_->GetSession();
  VELAPI_AddressBook book = {};
  book.type = 1;
  std::snprintf(book.name, sizeof book.name, "Refreshed");
  VELAPI_xAddressBookId bookId = {};
  ASSERT_EQ(::AddressBookCreate(s, 0, &bookId, &book), 0u);
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = bookId;
  std::snprintf(entry.last_name, sizeof entry.last_name, "Ames");
  VELAPI_xFHId entryId = {};
  ASSERT_EQ(::ABEntryCreate(s, 0, &entry, nullptr, &entryId), 0u);

  // Mode 1 refreshes only what is cached; mode 0 creates.
  KDR_AddressBook* cachedBook = nullptr;
  KDR_ABSubRec* cachedEntry = nullptr;
  ASSERT_EQ(Cache()->RefreshAddressBook(bookId, 1), 0u);
  ASSERT_EQ(Cache()->RefreshABEntry(entryId, 1), 0u);
  EXPECT_EQ(Cache()->GetChangedKinds(), 0u);
  ASSERT_EQ(Cache()->RefreshAddressBook(bookId, 0), 0u);
  ASSERT_EQ(Cache()->RefreshABEntry(entryId, 0), 0u);
  ASSERT_EQ(Cache()->FindAddressBook(bookId, cachedBook), 0u);
  ASSERT_EQ(Cache()->FindABEntry(entryId, cachedEntry), 0u);
  VELAPI_ABEntryShort brief;
  cachedEntry->GetRecord(brief);
  EXPECT_STREQ(brief.last_name, "Ames");
  EXPECT_EQ(Cache()->GetChangedKinds(), 4u | 8u);
  Cache()->NotifyChanges(nullptr, true);

  // Mode 2 marks deleted exactly, changed or not, and the notice drops them.
  ASSERT_EQ(Cache()->RefreshAddressBook(bookId, 2), 0u);
  ASSERT_EQ(Cache()->RefreshABEntry(entryId, 2), 0u);
  EXPECT_EQ(cachedBook->GetFlags(), 2u);
  EXPECT_EQ(cachedEntry->GetFlags(), 2u);
  EXPECT_EQ(Cache()->GetChangedKinds(), 4u | 8u);
  Cache()->NotifyChanges(nullptr, false);
  EXPECT_EQ(Cache()->FindAddressBook(bookId, cachedBook), uint32_t(BK_LIST_NOTFOUND));
  EXPECT_EQ(Cache()->FindABEntry(entryId, cachedEntry), uint32_t(BK_LIST_NOTFOUND));

  // A failed read is reported at 3052 and changes nothing.
  ASSERT_EQ(::ABEntryDeleteById(s, 0, &entryId), 0u);
  recorder_.reports.clear();
  EXPECT_NE(Cache()->RefreshABEntry(entryId, 0), 0u);
  EXPECT_TRUE(recorder_.HasError("KDR_SharedData.cpp", 3052));
  VELAPI_xAddressBookId missing = bookId;
  missing.number += 100;
  recorder_.reports.clear();
  EXPECT_NE(Cache()->RefreshAddressBook(missing, 0), 0u);
  EXPECT_TRUE(recorder_.HasError("KDR_SharedData.cpp", 3052));
  EXPECT_EQ(Cache()->GetChangedKinds(), 0u);
}

}  // namespace

namespace {

// An update with the set of changed fields writes only those: a field that
// another connection changed meanwhile survives.
TEST_F(DataTest, AnEntryUpdateWritesOnlyTheChangedFields) {
  Start();
  SignOn();
  db_->ABUseCalendarSession();
  BA_PTR s = db_->GetSession();
  VELAPI_AddressBook book = {};
  book.type = 1;
  std::snprintf(book.name, sizeof book.name, "Shared");
  VELAPI_xAddressBookId bookId = {};
  ASSERT_EQ(::AddressBookCreate(s, 0, &bookId, &book), 0u);
  VELAPI_AddressBookEntry mine;
  ::ABEntryClear(&mine);
  mine.xAddressBookId = bookId;
  std::snprintf(mine.last_name, sizeof mine.last_name, "Ames");
  std::snprintf(mine.first_name, sizeof mine.first_name, "Ann");
  VELAPI_xFHId id = {};
  db_->ABEntryCreate(0, mine, id);

  // Somebody else, on a second connection, changes the first name.
  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectToService(&other, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
  uint16_t base = 1;
  ASSERT_EQ(BaseOpen(other, 1, &base), 0u);
  ASSERT_EQ(SchedBaseOpenForItem(other, &kMarenId, "maren-sample", 1), 0u);
  VELAPI_AddressBookEntry theirs = mine;
  std::snprintf(theirs.first_name, sizeof theirs.first_name, "Annika");
  ASSERT_EQ(::ABEntryUpdate(other, 0, &theirs, nullptr), 0u);

  // This side changes the last name only, from its older copy.
  std::snprintf(mine.last_name, sizeof mine.last_name, "Ames-Berg");
  BK_LIST changed = nullptr;
  ASSERT_EQ(FieldNameListCreate(&changed), 0u);
  char name[VELAPI_FIELD_NAME_SIZE] = "LASTNAME";
  ASSERT_EQ(BK_ListAddLast(changed, name, nullptr), 0u);
  db_->ABEntryUpdate(0, mine, changed);
  BK_ListDestroy(&changed);

  VELAPI_AddressBookEntry back;
  ::ABEntryClear(&back);
  back.xABEntryId = id;
  ASSERT_EQ(::ABEntryGetById(other, 0, 0, &id, &back), 0u);
  EXPECT_STREQ(back.last_name, "Ames-Berg");
  EXPECT_STREQ(back.first_name, "Annika");

  // Without a set the whole record is written.
  db_->ABEntryUpdate(0, mine);
  ASSERT_EQ(::ABEntryGetById(other, 0, 0, &id, &back), 0u);
  EXPECT_STREQ(back.first_name, "Ann");
  DisconnectFromSerice(&other);
}

}  // namespace

namespace {

// A date changed on the server and reread (mode 1, as after the upload's
// write of a date): the cached entry takes the new title and is told as
// changed, also when the date's attendance listed first is one that is not
// cached (Tobin's, where only Maren's is held).
TEST_F(DataTest, ADateRereadTakesItsNewTitleWhateverAttendanceComesFirst) {
  Start();
  SignOn();
  const VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kSampleWeek + 2000, 45, "Quay survey");
  const VELAPI_xInstanceId instanceId = {id, 1};
  KDR_Event* mine = nullptr;
  ASSERT_EQ(Cache()->LoadInstanceForAttendee(instanceId, kMarenId, &mine), 0u);
  ASSERT_NE(mine, nullptr);
  mine->AddRef(KDR_HOLDER_CACHE);
  Cache()->NotifyChanges(nullptr, false);
  KDR_Event* tobins = nullptr;
  ASSERT_NE(Cache()->FindEventByAttId({instanceId, kTobinId}, tobins), 0u);
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  db_->EvInstGetById(instanceId, &event, &instance, nullptr);
  std::memset(instance.title, 0, sizeof instance.title);
  std::snprintf(instance.title, sizeof instance.title, "Quay walk");
  db_->EvInstWrite(instance);
  ASSERT_EQ(Cache()->RefreshInstance(instanceId, 1), 0u);
  EXPECT_NE(Cache()->GetChangedKinds() & KDR_KIND_EVENTS, 0u);
  EXPECT_STREQ(mine->GetTitle(), "Quay walk");
  Cache()->NotifyChanges(nullptr, false);
  mine->Release(KDR_HOLDER_CACHE);
}

}  // namespace
