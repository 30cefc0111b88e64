// The local-store session and the address-book session on real store
// files: a store created off-line, its owner record, the address books and
// entries with their streams, searches, copies and the personal limit.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABSearchChoice.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_AutoSet.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_item_read.h"
#include "lib/localstore/ls_store.h"
#include "tests/data/store_fixture.h"

namespace {

// Drives db_ against real store files and checks both what its calls return and what the store and
// the cache hold afterwards. Most tests call OpenStore first, make a book with MakeBook, and pass
// its id on to the entry, search or cache calls. The three tests that skip OpenStore cover
// creating the store, a connect that fails, and the building of paths. Output variables often
// start at a value such as 99, so a call that writes nothing cannot pass.
class LocalStoreTest : public OfflineStoreTest {
 protected:
  // The id comes from AddressBookCreate and starts as {0, 0}. The name is copied without a length
  // check, so it must fit book.name with its terminator.
  VELAPI_xAddressBookId MakeBook(const char* name) {
    VELAPI_AddressBook book = {};
    book.type = 0;
    book.owner = kPlaceholder;
    std::strcpy(book.name, name);
    VELAPI_xAddressBookId id = {0, 0};
    db_->AddressBookCreate(0, id, book);
    return id;
  }

  // Adds no separator between directory and name, so dir_ has to end in a slash.
  bool Exists(const char* name) const {
    struct stat st;
    return stat((dir_ + name).c_str(), &st) == 0;
  }
};

TEST_F(LocalStoreTest, StoreMadeOfflineHasThePlaceholderOwnerByteByByte) {
  char block[68];
  NameBlock(block, "Lovelace", "Ada");
  // Three bytes are the two characters and the terminator. The block is later expected at offset
  // 132 of the owner record, so this name starts at 132 + 58 = 190.
  std::memcpy(block + 58, "K.", 3);  // a middle name
  // The recorder's counts keep growing, so only the difference from these starting values belongs
  // to the call under test.
  int busyOn = recorder_.busyOn, busyOff = recorder_.busyOff;
  db_->CreateOfflineStore(block);
  // Creating the files opens nothing; ConnectToLST below is a separate step.
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  EXPECT_TRUE(Exists("OfflineData"));
  EXPECT_TRUE(Exists("OfflineIndex"));
  EXPECT_GT(recorder_.busyOn, busyOn) << "the store is made under a busy cursor";
  // Every switch to the busy cursor needs its switch back, however many pairs the call makes.
  EXPECT_EQ(recorder_.busyOn - busyOn, recorder_.busyOff - busyOff);

  busyOn = recorder_.busyOn;
  busyOff = recorder_.busyOff;
  db_->ConnectToLST();
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_BASE_OPEN);
  EXPECT_GT(recorder_.busyOn, busyOn) << "the store is opened under a busy cursor";
  EXPECT_EQ(recorder_.busyOn - busyOn, recorder_.busyOff - busyOff);
  KDR_String user;
  db_->GetUserName(user);
  EXPECT_STREQ(db_->GetHost().GetBuffer(), "Off-line");
  EXPECT_TRUE(user.IsEmpty());
  EXPECT_TRUE(db_->GetItemId() == kPlaceholder);
  EXPECT_EQ(db_->GetNodeId(), 1);
  EXPECT_STREQ(db_->GetServerVersion().GetBuffer(), "A.02.53 Local Storage");

  VELAPI_Item owner;
  // Reads through the library call on the raw session, so the check sees the whole record. ASSERT
  // stops here because the byte comparison means nothing without it.
  ASSERT_EQ(::ItemGetById(db_->GetSession(), &kPlaceholder, &owner), 0u);
  // Starts as zeros, so each byte not set below is required to be zero in the record too.
  unsigned char expected[780] = {};
  // Writes in the machine's own byte order, as the fields lie in the record in memory.
  auto put16 = [&](size_t at, uint16_t v) { std::memcpy(expected + at, &v, 2); };
  put16(0, 256);
  put16(2, 1);
  put16(12, 2);
  put16(22, 15);
  expected[28] = 255;
  // Seven groups of 12 bytes start at offset 32. Group 0 sets offsets 38 and 42, group 6 sets 110
  // and 114, so the last one ends at 116, before the next value at 120.
  for (size_t d = 0; d < 7; ++d) {
    put16(32 + 12 * d + 6, 1440);
    put16(32 + 12 * d + 10, 1440);
  }
  put16(120, 480);
  put16(122, 1140);
  expected[124] = 1;
  expected[125] = 15;
  expected[126] = 255;
  expected[127] = 1;
  std::memcpy(expected + 132, block, 68);
  expected[461] = 1;
  const unsigned char* got = reinterpret_cast<const unsigned char*>(&owner);
  // EXPECT rather than ASSERT lets one run list every differing offset, which shows a shifted
  // field as a block of neighbouring failures.
  for (size_t i = 0; i < sizeof expected; ++i) EXPECT_EQ(got[i], expected[i]) << "byte " << i;

  // The reserved items exist as zero records; the owner host is "Off-line".
  const VELAPI_xItemId reserved[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}};
  for (const VELAPI_xItemId& id : reserved) {
    VELAPI_Item record;
    EXPECT_EQ(::ItemGetById(db_->GetSession(), &id, &record), 0u) << id.number;
  }
  VELAPI_xItemId ownerId;
  char host[65] = {};
  ASSERT_EQ(::LST_OwnerGet(db_->GetSession(), &ownerId, host, sizeof host), 0u);
  EXPECT_STREQ(host, "Off-line");
}

TEST_F(LocalStoreTest, MissingStoreFailsAtTheConnectAndLeavesNoSession) {
  int location = 0;
  // No store was created, so the connect has to fail. ServiceCode runs the lambda and hands back
  // the error code and the location reported with it.
  uint32_t code = ServiceCode([&] { db_->ConnectToLST(); }, &location);
  EXPECT_NE(code, 0u);
  EXPECT_EQ(location, 10);
  EXPECT_EQ(db_->GetSessionState(), KDR_STATE_NONE);
  // A failed connect must not leave the "Off-line" host name behind.
  EXPECT_TRUE(db_->GetHost().IsEmpty());
}

TEST_F(LocalStoreTest, PathsJoinTheDirectoryAndTheFileName) {
  // The flag of the path getters picks the directory: false gives dir_, true gives this one. Both
  // are joined to the file name as they stand.
  store_->cacheDirectory = "/home/u/.cache/qv/";
  EXPECT_EQ(std::string(db_->GetDataFilePath(false).GetBuffer()), dir_ + "OfflineData");
  EXPECT_STREQ(db_->GetIndexFilePath(true).GetBuffer(), "/home/u/.cache/qv/OfflineIndex");
  EXPECT_STREQ(db_->GetParametersFilePath(true).GetBuffer(),
               "/home/u/.cache/qv/OfflineParameters");
  KDR_String data, index, parameters, zones;
  // Takes no flag and answers with dir_ even though a cache directory is set.
  db_->GetLocalStoreFileNames(data, index, parameters, zones);
  EXPECT_EQ(std::string(zones.GetBuffer()), dir_ + "OfflineTimeZones");
  EXPECT_EQ(std::string(parameters.GetBuffer()), dir_ + "OfflineParameters");
  // The base class never finds a store.
  EXPECT_FALSE(db_->DataFileExists());
  EXPECT_FALSE(db_->IndexFileExists());
  EXPECT_FALSE(db_->ParametersFileExists());
  EXPECT_FALSE(db_->TimeZonesFileExists());
}

TEST_F(LocalStoreTest, EntriesAreCreatedWithBlankNamesAndNoteStreams) {
  OpenStore();
  EXPECT_EQ(db_->GetABSessionState(), KDR_STATE_SIGNED_ON);
  VELAPI_xAddressBookId book = MakeBook("Friends");

  // No names: a single blank is stored, and read back as empty.
  KDR_ABEntry empty(book, 0, db_.get());
  VELAPI_AddressBookEntry stored;
  // Reads the record back by the id the constructor obtained, so the blanks checked are the stored
  // ones and not those of the object.
  db_->ABEntryGetById(empty.GetRecordRef()->xABEntryId, stored);
  EXPECT_STREQ(stored.last_name, " ");
  EXPECT_STREQ(stored.first_name, " ");
  // Wraps the stored record without creating another entry. GetAllFieldTexts then turns a stored "
  // " into a null pointer.
  KDR_ABEntry reread(book, db_.get(), stored);
  char* texts[KDR_ABFIELD_COUNT];
  reread.GetAllFieldTexts(texts);
  EXPECT_EQ(texts[0], nullptr);
  EXPECT_EQ(texts[1], nullptr);
  // The texts belong to the caller and have to be given back through this function.
  KDR_ABEntry::FreeFieldTexts(texts);
  // The new entry went into the cache.
  KDR_ABSubRec* cached = nullptr;
  EXPECT_EQ(Cache()->FindABEntry(stored.xABEntryId, cached), 0u);

  // A null pointer means the field was not given. FindField counts from 1, hence the - 1 for each
  // index.
  const char* in[KDR_ABFIELD_COUNT] = {};
  in[KDR_ABEntry::FindField(25001) - 1] = "Smith";
  in[KDR_ABEntry::FindField(25060) - 1] = "7/4/38";
  in[KDR_ABEntry::FindField(25073) - 1] = "General notes\nsecond line";
  in[KDR_ABEntry::FindField(25068) - 1] = "Personal note";
  KDR_ABEntry full(book, 0, db_.get(), in);
  KDR_String s;
  full.GetFieldText(25073, s);
  EXPECT_STREQ(s.GetBuffer(), "General notes\nsecond line");
  full.GetFieldText(25068, s);
  EXPECT_STREQ(s.GetBuffer(), "Personal note");
  full.GetFieldText(25060, s);
  // The date is normalised on the way in: month and day get two digits and the year 38 becomes
  // 1938.
  EXPECT_STREQ(s.GetBuffer(), "07/04/1938");
  full.GetFieldText(25002, s);
  // A single field comes back as the stored blank, unlike in GetAllFieldTexts, which gives null
  // for it.
  EXPECT_STREQ(s.GetBuffer(), " ");
}

TEST_F(LocalStoreTest, CopyTakesEveryStreamAndDropsAnEmptyClaim) {
  OpenStore();
  VELAPI_xAddressBookId book = MakeBook("Work");
  VELAPI_AddressBookEntry source = {};
  source.xAddressBookId = book;
  source.xItemId = kPlaceholder;
  std::strcpy(source.last_name, "Jones");
  VELAPI_xFHId id;
  db_->ABEntryCreate(0, source, id);
  const uint32_t kinds[] = {AB_STREAM_GENERAL, AB_STREAM_NOTE, AB_STREAM_BITMAP,
                            AB_STREAM_OTHER_ADDRESSES, AB_STREAM_OTHER_PHONES};
  for (uint32_t kind : kinds) {
    // Each text carries its own kind, so a stream copied to the wrong place shows up below.
    std::string text = "stream " + std::to_string(kind);
    db_->ABEntryStreamReplace(kind, id, KDR_String(text.c_str()));
  }
  // Reads the record again after the stream writes, so the copy starts from what the store now
  // holds and not from the struct filled above.
  db_->ABEntryGetById(id, source);
  // The history stream is claimed by the record but holds nothing.
  source.history = 1;
  EXPECT_EQ(db_->ABEntryStreamSizeGet(AB_STREAM_HISTORY, id), 0u);

  VELAPI_AddressBookEntry buffer;
  VELAPI_xFHId copyId;
  db_->ABEntryCreateFull(0, source, buffer, copyId);
  EXPECT_FALSE(copyId.number == id.number && copyId.third == id.third);
  // The source record is changed too: the claim set above is cleared once the stream proves empty.
  EXPECT_EQ(source.history, 0u);
  VELAPI_AddressBookEntry copy;
  db_->ABEntryGetById(copyId, copy);
  EXPECT_STREQ(copy.last_name, "Jones");
  for (uint32_t kind : kinds) {
    KDR_String text;
    // Reads through the copied record rather than its id, so the record itself has to lead to the
    // streams.
    db_->ABEntryStreamRead(kind, copy, text);
    EXPECT_EQ(std::string(text.GetBuffer()), "stream " + std::to_string(kind)) << kind;
  }
  EXPECT_EQ(copy.history, 0u);
  EXPECT_EQ(db_->ABEntryStreamSizeGet(AB_STREAM_HISTORY, copyId), 0u);
}

TEST_F(LocalStoreTest, PersonalEntriesLeftStopsAtTheLimit) {
  OpenStore("[LIMITS]\nmaxpersabentries=2\n");
  ASSERT_EQ(db_->GetMaxPersonalABEntries(), 2u);
  VELAPI_xAddressBookId book = MakeBook("Mine");
  uint32_t left = 99;
  EXPECT_TRUE(db_->ABPersonalEntriesLeft(left));
  EXPECT_EQ(left, 2u);
  // The constructor creates the entry in the store, so declaring the object is what uses up one of
  // the two places.
  KDR_ABEntry a(book, 0, db_.get());
  EXPECT_TRUE(db_->ABPersonalEntriesLeft(left));
  EXPECT_EQ(left, 1u);
  KDR_ABEntry b(book, 0, db_.get());
  EXPECT_FALSE(db_->ABPersonalEntriesLeft(left));
  EXPECT_EQ(left, 0u);
  // Above the limit (entries written before it was lowered) is no wrap.
  KDR_ABEntry c(book, 0, db_.get());
  EXPECT_FALSE(db_->ABPersonalEntriesLeft(left));
  EXPECT_EQ(left, 0u);
}

// A fixed criterion row.
class FixedRow : public KDR_ABSearchChoice {
 public:
  FixedRow(uint32_t k, uint32_t q, const char* v) : kind(k), qualifier(q), value(v) {}
  void GetChoice(uint32_t& k, uint32_t& q, KDR_String& v) override {
    k = kind;
    q = qualifier;
    v = value;
  }
  // Does nothing, so a row keeps the values it was built with.
  void SetChoice(uint32_t, uint32_t, const KDR_String&) override {}
  uint32_t kind, qualifier;
  KDR_String value;
};

TEST_F(LocalStoreTest, SearchValuesCannotChangeTheQuery) {
  OpenStore();
  VELAPI_xAddressBookId book = MakeBook("People");
  const char* names[] = {"Smith", "Smithers", "Jones", "O'Neil"};
  for (const char* name : names) {
    const char* in[KDR_ABFIELD_COUNT] = {};
    // Index 0 is the field that the rows of kind 5 search below.
    in[0] = name;
    KDR_ABEntry entry(book, 0, db_.get(), in);
  }
  // Qualifier 1 matches a beginning: "Smi" finds Smith and Smithers. Qualifier 2 matches the whole
  // value regardless of case: "smith" finds only Smith. The value with quotes would find Jones if
  // its first quote ended the string in the query, so 0 proves that it stays one value. The lone
  // backslash tests the same at the closing quote.
  struct Case {
    uint32_t qualifier;
    const char* value;
    uint32_t count;
  } cases[] = {
      {1, "Smi", 2},
      {2, "smith", 1},
      {2, "O'Neil", 1},
      {1, "*", 0},  // a typed star is a character, not a wildcard
      {2, "x\" || LASTNAME == \"jones", 0},
      {1, "\\", 0},
  };
  for (const Case& c : cases) {
    FixedRow row(5, c.qualifier, c.value);
    KDR_String expression;
    row.AppendQuery(expression);
    KDR_ABAutoSet set(db_.get());
    uint32_t count = 99;
    uint8_t more = 0;
    db_->ABEntrySelect(0, book, 0, expression, 100, 0, set, count, more);
    EXPECT_EQ(count, c.count) << expression.GetBuffer();
  }
}

TEST_F(LocalStoreTest, TheCacheLoadsASelectedSetAndFlagsRefreshes) {
  OpenStore();
  // Off-line the address book works on the calendar session, where the
  // cache reads.
  db_->ABDisconnect();
  EXPECT_EQ(db_->GetABSessionState(), KDR_STATE_NONE);
  db_->ABUseCalendarSession();
  EXPECT_EQ(db_->GetABSession(), db_->GetSession());
  VELAPI_xAddressBookId book = MakeBook("Cached");
  for (const char* name : {"Ames", "Baker", "Cole"}) {
    const char* in[KDR_ABFIELD_COUNT] = {};
    in[0] = name;
    KDR_ABEntry entry(book, 0, db_.get(), in);
  }
  // Creating the entries already recorded changes. Clearing them makes the kind bit checked after
  // the load a result of LoadABEntrySet.
  Cache()->ClearChangeLists(KDR_KIND_ABENTRIES);
  KDR_ABAutoSet set(db_.get());
  uint32_t count = 0;
  uint8_t more = 0;
  db_->ABEntrySelect(0, book, 0, KDR_String("*"), 100, 0, set, count, more);
  ASSERT_EQ(count, 3u);
  KDR_ABEntryMap map(false);
  Cache()->LoadABEntrySet(set.Get(), map);
  EXPECT_EQ(map.DoGetSize(), 3u);
  EXPECT_EQ(Cache()->GetChangedKinds() & KDR_KIND_ABENTRIES, KDR_KIND_ABENTRIES);

  // A book put again unchanged keeps its flags; a changed one is flagged.
  VELAPI_AddressBook record;
  db_->AddressBookGetById(0, book, record);
  KDR_AddressBook* cachedBook = nullptr;
  ASSERT_EQ(Cache()->PutAddressBook(record, &cachedBook, 0), 0u);
  // Clears the flags by hand, so the next put shows whether an identical record adds one.
  cachedBook->SetFlags(0);
  ASSERT_EQ(Cache()->PutAddressBook(record, &cachedBook, 0), 0u);
  EXPECT_EQ(cachedBook->GetFlags(), 0u);
  // Only the name differs from the cached record, and that is enough for the put to flag the book
  // as updated.
  std::strcpy(record.name, "Renamed");
  ASSERT_EQ(Cache()->PutAddressBook(record, &cachedBook, 0), 0u);
  EXPECT_EQ(cachedBook->GetFlags(), uint32_t(KDR_CHANGE_UPDATED));
  // Create mode 1 never makes a new object.
  record.xAddressBookId.number += 100;
  // Starts as a valid pointer, so the null below proves that the call wrote it. The return code is
  // still 0: finding no book in this mode is no error.
  KDR_AddressBook* none = cachedBook;
  EXPECT_EQ(Cache()->PutAddressBook(record, &none, 1), 0u);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
