// The personal address book's session on the store files, on-line as
// off-line: how it is opened and closed with the calendar session, and the
// entry selection, update, streams and cache reads that run on it. Entries
// are read back over a second store session on the same files.
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "data/KDR_ABEntryRecord.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_AutoSet.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_signon.h"
#include "lib/api/velapi_lists.h"
#include "tests/data/store_fixture.h"
#include "tests/data/store_session.h"

namespace {

class ABStoreTest : public StoreTest {
 protected:
  void MakeDatabase() override { files_ = UseDatabase<FileCheckingDatabase>(); }
  void TearDown() override {
    if (other_ != nullptr) DisconnectFromLst(&other_);
    if (db_ != nullptr) db_->ABCloseSession();
    StoreTest::TearDown();
  }

  // Signed on to calserver as Maren, with a store of hers in the test's
  // directory (made with her password) when `withStore`.
  void OnlineWithStore(bool withStore) {
    StartSignedOn();
    if (withStore) db_->CreateLocalStore(KDR_String(dir_.c_str()));
  }

  // A second session on the store's files, signed on as `who`.
  BA_PTR Other(const VELAPI_xItemId& who, const char* password) {
    if (other_ == nullptr)
      other_ = OpenSecondStoreSession(*db_, profile_->GetFileName(), who, password);
    return other_;
  }

  VELAPI_xAddressBookId MakeBook(const VELAPI_xItemId& owner, const char* name) {
    VELAPI_AddressBook book = {};
    book.type = 2;
    book.owner = owner;
    std::snprintf(book.name, sizeof book.name, "%s", name);
    VELAPI_xAddressBookId id = {};
    db_->AddressBookCreate(0, id, book);
    return id;
  }

  VELAPI_xFHId MakeEntry(const VELAPI_xAddressBookId& book, const VELAPI_xItemId& owner,
                         const char* last, const char* first = "") {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = book;
    entry.xItemId = owner;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    std::snprintf(entry.first_name, sizeof entry.first_name, "%s", first);
    VELAPI_xFHId id = {};
    db_->ABEntryCreate(0, entry, id);
    return id;
  }

  FileCheckingDatabase* files_ = nullptr;
  BA_PTR other_ = nullptr;
};

// On-line the book is the user's store, opened silently; without a store
// nothing is opened and nothing asked; off-line the calendar session is
// shared, and closing the calendar session forgets the shared one.
TEST_F(ABStoreTest, TheSessionOpensOnTheUsersStoreOrSharesTheCalendarSession) {
  OnlineWithStore(false);
  EXPECT_FALSE(db_->ABOpenForCalendarSession());
  EXPECT_EQ(db_->GetABSession(), nullptr);

  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  ASSERT_NE(db_->GetABSession(), nullptr);
  EXPECT_NE(db_->GetABSession(), db_->GetSession());
  EXPECT_TRUE(ApiIsLocal(db_->GetABSession()));
  EXPECT_EQ(db_->GetABSessionState(), KDR_STATE_SIGNED_ON);

  // Opening again (after a switch back) replaces the session cleanly.
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  db_->ABCloseSession();
  EXPECT_EQ(db_->GetABSession(), nullptr);

  GoOffline();
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  EXPECT_EQ(db_->GetABSession(), db_->GetSession());
  db_->Disconnect();
  EXPECT_EQ(db_->GetABSession(), nullptr);
  EXPECT_EQ(db_->GetABSessionState(), KDR_STATE_NONE);
}

// The cache reads books, entries and selected sets on the address-book
// session: on-line they are in the store, not on the server.
TEST_F(ABStoreTest, TheCacheReadsTheBookOnTheStoreWhileOnline) {
  OnlineWithStore(true);
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  VELAPI_xAddressBookId book = MakeBook(kMarenId, "Friends");
  VELAPI_xFHId ames = MakeEntry(book, kMarenId, "Ames", "Ann");
  MakeEntry(book, kMarenId, "Berg");

  KDR_ABAutoSet set(db_.get());
  uint32_t count = 0;
  uint8_t more = 0;
  db_->ABEntrySelect(0, book, 0, KDR_String("*"), 100, 0, set, count, more);
  ASSERT_EQ(count, 2u);
  KDR_ABEntryMap map;
  Cache()->LoadABEntrySet(set.Get(), map);
  EXPECT_EQ(map.GetSize(), 2u);

  ASSERT_EQ(Cache()->RefreshABEntry(ames, 0), 0u);
  KDR_ABSubRec* cached = nullptr;
  ASSERT_EQ(Cache()->FindABEntry(ames, cached), 0u);
  VELAPI_ABEntryShort brief;
  cached->GetRecord(brief);
  EXPECT_STREQ(brief.first_name, "Ann");
  ASSERT_EQ(Cache()->RefreshAddressBook(book, 0), 0u);
  KDR_AddressBook* cachedBook = nullptr;
  EXPECT_EQ(Cache()->FindAddressBook(book, cachedBook), 0u);
  Cache()->NotifyChanges(nullptr, false);
}

// A selection runs in batches: each starts where the last stopped and adds
// to the one set, so that the set holds every entry once.
TEST_F(ABStoreTest, BatchesOfASelectionAddUpInOneSet) {
  OnlineWithStore(true);
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  VELAPI_xAddressBookId book = MakeBook(kMarenId, "Many");
  const char* names[] = {"Abel", "Bond", "Cole", "Dunn", "Eade", "Ford", "Gray", "Hale",
                         "Ives", "Jude", "Kent"};
  for (const char* name : names) MakeEntry(book, kMarenId, name);

  KDR_ABAutoSet set(db_.get());
  VELAPI_xFHId in = {}, out = {};
  uint32_t total = 0;
  uint8_t more = 1;
  int batches = 0;
  for (bool first = true; more != 0; first = false, ++batches) {
    uint32_t count = 0;
    if (!first) in = out;
    db_->ABEntrySelect(0, book, 0, nullptr, KDR_String("LASTNAME >= \"a\""), 4, 1,
                       first ? nullptr : &in, &out, set, count, more);
    total += count;
    ASSERT_LT(batches, 10);
  }
  EXPECT_EQ(batches, 3);
  EXPECT_EQ(total, 11u);

  std::set<std::tuple<uint16_t, uint32_t, uint32_t>> ids;
  uint8_t end = 0;
  for (bool first = true; end == 0; first = false) {
    BK_LIST list = nullptr;
    KDR_AutoList holder(list);
    db_->ABEntryEnum(set.Get(), first, 100, &list, end);
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry full;
    for (uint32_t c = BK_ListGetFirst(list, &id, &full); c == 0;
         c = BK_ListGetNext(list, &id, &full))
      ids.insert(std::make_tuple(id.node, id.number, id.third));
  }
  EXPECT_EQ(ids.size(), 11u);
}

// The stream write hands its reference to the record, so a later write of
// the whole record keeps the stream.
TEST_F(ABStoreTest, AStreamWriteNamesTheStreamInTheRecord) {
  OnlineWithStore(true);
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  VELAPI_xAddressBookId book = MakeBook(kMarenId, "Notes");
  VELAPI_xFHId id = MakeEntry(book, kMarenId, "Ames");
  VELAPI_AddressBookEntry record;
  db_->ABEntryGetById(id, record);
  ASSERT_EQ(record.general_notes, 0u);
  db_->ABEntryStreamReplace(AB_STREAM_GENERAL, record, KDR_String("Met at the fair"));
  db_->ABEntryStreamReplace(AB_STREAM_NOTE, record, KDR_String("Likes tea"));
  EXPECT_NE(record.general_notes, 0u);
  EXPECT_NE(record.personal.note, 0u);

  std::snprintf(record.first_name, sizeof record.first_name, "Ann");
  db_->ABEntryUpdate(0, record);
  VELAPI_AddressBookEntry back;
  ::ABEntryClear(&back);
  ASSERT_EQ(::ABEntryGetById(Other(kMarenId, "maren-sample"), 0, 0, &id, &back), 0u);
  EXPECT_STREQ(back.first_name, "Ann");
  KDR_String text;
  db_->ABEntryStreamRead(AB_STREAM_GENERAL, back, text);
  EXPECT_STREQ(text.GetBuffer(), "Met at the fair");
  db_->ABEntryStreamRead(AB_STREAM_NOTE, back, text);
  EXPECT_STREQ(text.GetBuffer(), "Likes tea");
}

// With the set of changed attributes the store rewrites only those: a field
// written from another copy of the record meanwhile survives; without a set
// the whole record is written.
TEST_F(ABStoreTest, AnUpdateWithChangedAttributesWritesOnlyThoseInTheStore) {
  OnlineWithStore(true);
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  VELAPI_xAddressBookId book = MakeBook(kMarenId, "Shared");
  VELAPI_xFHId id = MakeEntry(book, kMarenId, "Ames", "Ann");
  VELAPI_AddressBookEntry mine;
  db_->ABEntryGetById(id, mine);

  VELAPI_AddressBookEntry theirs = mine;
  std::snprintf(theirs.first_name, sizeof theirs.first_name, "Annika");
  ASSERT_EQ(::ABEntryUpdate(db_->GetABSession(), 0, &theirs, nullptr), 0u);

  std::snprintf(mine.last_name, sizeof mine.last_name, "Ames-Berg");
  BK_LIST changed = nullptr;
  ASSERT_EQ(FieldNameListCreate(&changed), 0u);
  KDR_AutoList holder(changed);
  char key[VELAPI_FIELD_NAME_SIZE] = "LASTNAME";
  ASSERT_EQ(BK_ListAddTo(changed, key, nullptr), 0u);
  db_->ABEntryUpdate(0, mine, changed);

  VELAPI_AddressBookEntry back;
  db_->ABEntryGetById(id, back);
  EXPECT_STREQ(back.last_name, "Ames-Berg");
  EXPECT_STREQ(back.first_name, "Annika");

  db_->ABEntryUpdate(0, mine);
  db_->ABEntryGetById(id, back);
  EXPECT_STREQ(back.first_name, "Ann");
}

}  // namespace
