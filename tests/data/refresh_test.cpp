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
