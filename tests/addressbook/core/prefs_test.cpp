// The address-book preference block in the profile, the column headings
// and texts, and the frame's sort keys, comparison and write right.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/core/KDR_AdBookPrefs.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "data/KDR_ABSubRec.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_security.h"
#include "prefs/KDR_GenPrefs.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/addressbook/core/ab_core_fixture.h"

namespace {

// Sets the general preferences' name format for one test.
class NameFormat {
 public:
  // The initializer reads the old format before the body overwrites it. The preferences are shared
  // by the whole process, so the value must be put back for later tests.
  explicit NameFormat(uint32_t format) : saved_(KDR_GenPrefsDlog::GetGenPrefs()->NameFormat) {
    KDR_GenPrefsDlog::GetGenPrefs()->NameFormat = format;
  }
  // Runs at the end of the scope, also when a failed ASSERT leaves the test early.
  ~NameFormat() { KDR_GenPrefsDlog::GetGenPrefs()->NameFormat = saved_; }

 private:
  uint32_t saved_;
};

// Clearing the whole record first makes the fields a test does not set equal in any two records. A
// name longer than its field is cut and still terminated.
VELAPI_ABEntryShort Short(const char* last, const char* first) {
  VELAPI_ABEntryShort e;
  std::memset(&e, 0, sizeof e);
  std::snprintf(e.last_name, sizeof e.last_name, "%s", last);
  std::snprintf(e.first_name, sizeof e.first_name, "%s", first);
  return e;
}

TEST_F(ABCoreTest, AnEmptySectionLoadsNoLocationAndTheDefaultDisplay) {
  KDR_AdBookPrefs::LoadPrefs(db_.get());
  const KDR_ADBOOK_PREFS* p = KDR_AdBookPrefs::GetPrefs();
  EXPECT_EQ(p->CurLocation, 0u);
  KDR_DIAL_LOCATION zero;
  std::memset(&zero, 0, sizeof zero);
  // Comparing all the bytes also catches a location field that loading left unset, which a check
  // of the ID alone would miss.
  EXPECT_EQ(std::memcmp(&p->Location, &zero, sizeof zero), 0);
  EXPECT_EQ(p->NumColumns, 3u);
  EXPECT_EQ(std::vector<uint32_t>(p->Columns, p->Columns + 6),
            (std::vector<uint32_t>{1, 8, 10, 0, 0, 0}));
  // A sort key is a position in Columns, not a column number: key 0 means Columns[0], here column
  // 1. The value -1 marks an unused key.
  EXPECT_EQ(p->SortKeys[0], 0);
  EXPECT_EQ(p->SortKeys[1], -1);
  // Ten groups on column 2 fit three letters to a group: nine letter groups and "Other".
  EXPECT_EQ(p->Grouping.GetGroupCount(), 10u);
  EXPECT_EQ(p->Grouping.GetInfo()->column, 2u);
  EXPECT_EQ(p->UseFolders, 1u);
  EXPECT_TRUE(p->Filter.IsEmpty());
  uint32_t* columns = nullptr;
  // GetColumns hands over an array that the caller owns and must free with delete[].
  KDR_AdBookPrefs::GetColumns(&columns);
  ASSERT_NE(columns, nullptr);
  EXPECT_EQ(columns[2], 10u);
  delete[] columns;
}

// A current location is taken only when its stored ID is its own number;
// storing writes the number and the location's eleven keys.
TEST_F(ABCoreTest, TheCurrentLocationIsReadAndStoredUnderItsOwnKeys) {
  KDR_Profile* profile = db_->GetProfile();
  profile->SetSection("AdBook Prefs");
  profile->SetUShort("CurLocation", 2);
  // Location 2 is current, but its stored ID says 5. The mismatch makes loading fall back to
  // location 0 with a cleared block, although a name is stored.
  profile->SetUShort("Location2ID", 5);
  profile->WriteString("Location2Name", "Office");
  KDR_AdBookPrefs::LoadPrefs(db_.get());
  EXPECT_EQ(KDR_AdBookPrefs::GetPrefs()->CurLocation, 0u);
  EXPECT_EQ(KDR_AdBookPrefs::GetPrefs()->Location.ID, 0u);

  // The section is selected again so that the next writes do not depend on what loading left
  // selected.
  profile->SetSection("AdBook Prefs");
  profile->SetUShort("Location2ID", 2);
  profile->SetUShort("Location2Country", 300);  // kept in 8 bits
  profile->WriteString("Location2AreaCode", "0301234");  // cut to 5
  profile->SetULong("Location2OutCardCardId", 77);
  KDR_AdBookPrefs::LoadPrefs(db_.get());
  const KDR_ADBOOK_PREFS* p = KDR_AdBookPrefs::GetPrefs();
  EXPECT_EQ(p->CurLocation, 2u);
  EXPECT_EQ(p->Location.ID, 2u);
  EXPECT_STREQ(p->Location.Name, "Office");
  // 300 - 256 = 44, and 44 is also what the file must show after storing.
  EXPECT_EQ(p->Location.Country, 300u % 256u);
  EXPECT_STREQ(p->Location.AreaCode, "03012");
  EXPECT_EQ(p->Location.OutCardCardId, 77u);

  // GetPrefs gives read-only access, so a change is made in a copy and handed to StorePrefs.
  KDR_ADBOOK_PREFS edited = *p;
  std::snprintf(edited.Location.OutCountryPrefix, sizeof edited.Location.OutCountryPrefix, "00");
  KDR_AdBookPrefs::StorePrefs(db_.get(), edited);
  // Reads the file itself, so the check covers what reached the disk and not just what the profile
  // object holds.
  std::string ini = Slurp(profile_->GetFileName());
  for (const char* line : {"CurLocation = 2", "Location2ID = 2", "Location2Name = Office",
                           "Location2Country = 44", "Location2AreaCode = 03012",
                           "Location2OutLine = ", "Location2DialMethod = 0",
                           "Location2InCardCardId = 0", "Location2OutCardCardId = 77",
                           "Location2InCountryPrefix = ", "Location2OutCountryPrefix = 00",
                           "Location2Prefs = 0"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

TEST_F(ABCoreTest, ColumnHeadingsAndTexts) {
  VELAPI_AddressBook book = {};
  // The second user text becomes the heading of column 25. With their texts empty, column 24 still
  // gives one blank while column 26 gives nothing, so the two must not be treated alike.
  std::snprintf(book.texts9[1], sizeof book.texts9[1], "Shoe size");
  struct Heading {
    uint32_t column;
    const char* text;
  } headings[] = {{1, "Full Name"},          {9, "Account No."},
                  {14, "Street (Business)"}, {23, "Postal/ZIP Code (Home)"},
                  {24, " "},                 {25, "Shoe size"},
                  {26, ""},                  {0, ""}};
  for (const Heading& h : headings) {
    KDR_String text;
    KDR_AdBookPrefs::GetColumnName(text, h.column, book);
    EXPECT_STREQ(text.GetBuffer(), h.text) << h.column;
  }

  // The parts are country, area and number. An empty part is left out together with its dash, so
  // this gives "030-1234" and not "-030-1234".
  VELAPI_ABPhone phone = {"", "030", "1234"};
  KDR_String text;
  KDR_AdBookPrefs::FormatPhoneNumber(phone, text);
  EXPECT_STREQ(text.GetBuffer(), "030-1234");
  // An empty extension adds no " Ext." and gives the same text as the call without one.
  KDR_AdBookPrefs::FormatPhoneNumber(phone, "", text);
  EXPECT_STREQ(text.GetBuffer(), "030-1234");
  VELAPI_ABPhone full = {"49", "30", "555"};
  KDR_AdBookPrefs::FormatPhoneNumber(full, "12", text);
  EXPECT_STREQ(text.GetBuffer(), "49-30-555 Ext.12");
  VELAPI_ABPhone bare = {"", "", "555"};
  KDR_AdBookPrefs::FormatPhoneNumber(bare, text);
  EXPECT_STREQ(text.GetBuffer(), "555");

  for (auto [type, name] : std::vector<std::pair<uint16_t, const char*>>{
           {0, ""}, {1, "Supplier"}, {7, "Personal Friend"}, {8, "Personal Acquaintance"},
           {10, "Other"}, {11, ""}}) {
    // The same string is passed each time, so type 11 must clear the "Other" left by type 10.
    KDR_AdBookPrefs::GetRelationshipName(type, text);
    EXPECT_STREQ(text.GetBuffer(), name) << type;
  }
  // Names, not numbers: "Customer" (2) before "Supplier" (1).
  EXPECT_LT(KDR_AdBookPrefs::CompareRelationships(2, 1), 0);

  // Formats 0 and 1 put the first name in front, format 3 the last name and a comma. A name that
  // is empty or blank takes its separator with it: "Ames" without a first name stays "Ames", not
  // "Ames, ".
  struct Name {
    uint32_t format;
    const char* last;
    const char* first;
    const char* full;
  } names[] = {{0, "Ames", "Ann", "Ann Ames"}, {3, "Ames", "Ann", "Ames, Ann"},
               {3, "Ames", "", "Ames"},        {4, " ", "Ann", "Ann"},
               {1, "  Ames", " Ann", "Ann Ames"}, {2, "", "", ""}};
  for (const Name& n : names) {
    NameFormat format(n.format);
    KDR_String out;
    KDR_AdBookPrefs::FormatFullName(Short(n.last, n.first), out);
    EXPECT_STREQ(out.GetBuffer(), n.full) << n.format << " " << n.last;
  }
}

// Ordering by full name follows the formatted names byte for byte: names
// made alike from different fields tie, a prefix goes first, leading blanks
// do not count, bytes above 127 go after the letters, and the longest names
// the fields hold compare whole.
TEST(ABFullNameOrder, FollowsTheFormattedNames) {
  // Short cuts these where a field is too small. In the last table row the names differ only
  // behind the whole last name and the comma, F against G, so a comparison that stopped early
  // would report a tie.
  const std::string longLast(40, 'L'), longFirst(32, 'F');
  struct Case {
    uint32_t format;
    const char *lastA, *firstA, *lastB, *firstB;
    // The signs follow from the texts. "Lee, Ann" comes after "Lee Ann" because a comma (44) is
    // above a blank (32). The byte \xc4 is 196 and must be compared unsigned: as a signed char it
    // would be negative and come before "Zed".
    int sign;
  } cases[] = {
      {0, "Lee", "Ann", "", "Ann Lee", 0},
      {0, "Lee", "Ann", "Leeds", "Ann", -1},
      {0, "  Lee", " Ann", "Lee", "Ann", 0},
      {0, "Zed", "", "\xc4mes", "", -1},
      {3, "Lee", "Ann", "Lee", "", 1},
      {3, "Lee", "Ann", "Lee Ann", "", 1},
      {3, "", "", " ", "", 0},
      {5, "Lee", "Ann", "Berg", "Bob", 0},
      {0, longLast.c_str(), longFirst.c_str(), longLast.c_str(), longFirst.c_str(), 0},
      {3, longLast.c_str(), longFirst.c_str(), longLast.c_str(), "G", -1},
  };
  for (const Case& c : cases) {
    NameFormat format(c.format);
    const VELAPI_ABEntryShort a = Short(c.lastA, c.firstA), b = Short(c.lastB, c.firstB);
    KDR_String x, y;
    KDR_AdBookPrefs::FormatFullName(a, x);
    KDR_AdBookPrefs::FormatFullName(b, y);
    const int r = KDR_AdBookPrefs::CompareFullNames(a, b);
    // Sorting needs a consistent order, so swapping the arguments must turn the sign around and
    // keep a tie a tie.
    const int back = KDR_AdBookPrefs::CompareFullNames(b, a);
    const std::string trace = std::to_string(c.format) + " [" + x.GetBuffer() + "] [" +
                              y.GetBuffer() + "]";
    // Reduces the result to -1, 0 or 1, since the size of the number carries no meaning.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << trace;
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << trace;
    // Ties the comparison to FormatFullName: a change to the formatting that CompareFullNames does
    // not follow fails here.
    EXPECT_EQ((r > 0) - (r < 0), x.Compare(y)) << trace;
  }
}

// Clicking a heading: the keys move down behind the clicked column.
TEST_F(ABCoreTest, ThePrimarySortKeyMovesTheOthersDown) {
  VELAPI_xAddressBookId book = MakeBook("Keys");
  KDR_AddrBookFrame frame(db_.get(), kOwner, 1, book);
  // With keys 0, 1, 2, a click on 2 gives 2, 0, 1, and a click on 1 gives 1, 0, 2 with the last
  // key unmoved. A click on 4, not yet a key, pushes 2 out. A column that is already first changes
  // nothing and returns 0.
  struct Case {
    int16_t before[3];
    uint32_t column;
    uint32_t changed;
    int16_t after[3];
  } cases[] = {
      {{0, -1, -1}, 0, 0, {0, -1, -1}},
      {{0, -1, -1}, 2, 1, {2, 0, -1}},
      {{0, 1, 2}, 2, 1, {2, 0, 1}},
      {{0, 1, 2}, 1, 1, {1, 0, 2}},
      {{0, 1, 2}, 4, 1, {4, 0, 1}},
  };
  for (const Case& c : cases) {
    // Writes into the frame's own preferences through the returned reference, so each row starts
    // from its own keys and not from the previous row's result.
    std::memcpy(frame.GetPrefs().SortKeys, c.before, sizeof c.before);
    EXPECT_EQ(frame.MakePrimarySortKey(c.column), c.changed);
    EXPECT_EQ(std::vector<int16_t>(frame.GetPrefs().SortKeys, frame.GetPrefs().SortKeys + 3),
              std::vector<int16_t>(c.after, c.after + 3))
        << c.column;
  }
  EXPECT_TRUE(frame.IsWritable());  // a personal book
  EXPECT_STREQ(frame.GetAddressBookName().GetBuffer(), "Keys");
}

// The comparison per column: case-sensitive texts, the birthday in date
// order, no order on phones and user fields, the next key on a tie.
TEST_F(ABCoreTest, EntriesCompareByColumnCaseSensitively) {
  VELAPI_xAddressBookId book = MakeBook("Order");
  KDR_AddrBookFrame frame(db_.get(), kOwner, 1, book);
  // Column 1 compares formatted names, so the format is fixed here to keep the result independent
  // of the current preferences.
  NameFormat format(0);
  // The names are chosen so that ignoring case would give another answer: "ames" comes after
  // "Berg" because 'a' is 97 and 'B' is 66.
  VELAPI_ABEntryShort ann = Short("ames", "Ann");
  VELAPI_ABEntryShort bob = Short("Berg", "bob");
  std::snprintf(ann.account_no, sizeof ann.account_no, "7");
  std::snprintf(bob.account_no, sizeof bob.account_no, "7");
  // Day, month counted from 0, year: 12 May 1965 against 1 June 1960. By day and month alone Ann
  // would come first, so the expected order shows that the year counts before them.
  ann.birthday = {12, 4, 1965};
  bob.birthday = {1, 5, 1960};
  ann.relationship_type = 1;  // Supplier
  bob.relationship_type = 2;  // Customer
  std::snprintf(ann.home1.number, sizeof ann.home1.number, "1");
  std::snprintf(bob.home1.number, sizeof bob.home1.number, "2");
  std::snprintf(ann.company, sizeof ann.company, "acme");
  std::snprintf(bob.company, sizeof bob.company, "Acme");
  struct Case {
    uint32_t column;
    int sign;
  } cases[] = {
      {1, -1},  // "Ann ames" < "bob Berg"
      {2, 1},   // "ames" after "Berg": lower case after upper
      {3, -1},  // "Ann" < "bob"
      {4, 1},   // "Supplier" after "Customer"
      {5, 1},   // 1965 after 1960
      {8, 1},   // "acme" after "Acme"
      {9, 0},   // equal account numbers
      {12, 0},  // phones take no part
      {24, 0},  // nor user fields
  };
  for (const Case& c : cases) {
    // Key 0 points at the column under test and -1 ends the list, so no second key can hide a tie.
    frame.GetPrefs().Columns[0] = c.column;
    frame.GetPrefs().SortKeys[0] = 0;
    frame.GetPrefs().SortKeys[1] = -1;
    int r = frame.CompareAddrBookEntries(ann, bob);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.column;
  }
  // A tie goes to the next key.
  frame.GetPrefs().Columns[0] = 12;
  frame.GetPrefs().Columns[1] = 3;
  // Key 0 still points at column 12, which ties. Key 1 then leads to Columns[1], column 3, where
  // "Ann" comes before "bob".
  frame.GetPrefs().SortKeys[1] = 1;
  EXPECT_LT(frame.CompareAddrBookEntries(ann, bob), 0);
  // Same-day birthdays tie.
  bob.birthday = ann.birthday;
  frame.GetPrefs().Columns[0] = 5;
  // Without this reset the birthday tie would pass on to the first names and give a negative
  // result.
  frame.GetPrefs().SortKeys[1] = -1;
  EXPECT_EQ(frame.CompareAddrBookEntries(ann, bob), 0);

  // Sorting a map of cached entries on Last Name.
  VELAPI_xFHId ids[] = {MakeEntry(book, "beta"), MakeEntry(book, "Alpha"),
                        MakeEntry(book, "Gamma")};
  KDR_ABEntryMap map;
  for (const VELAPI_xFHId& id : ids) {
    // The entry is brought into the cache first, because FindABEntry looks it up there and the map
    // holds the pointer it returns.
    ASSERT_EQ(Cache()->RefreshABEntry(id, 0), 0u);
    KDR_ABSubRec* entry = nullptr;
    ASSERT_EQ(Cache()->FindABEntry(id, entry), 0u);
    map.AddTail(id, entry);
  }
  frame.GetPrefs().Columns[0] = 2;
  // Sorts the map in place by the keys still set above, with column 2 as the only one. Capitals
  // come first: 'A' is 65, 'G' 71, 'b' 98.
  frame.SortAddrBookEntries(map);
  std::vector<std::string> order;
  VELAPI_xFHId id;
  KDR_ABSubRec* entry = nullptr;
  for (bool more = map.IterStart(id, entry); more; more = map.IterContinue(id, entry))
    order.push_back(entry->GetRecordRef()->last_name);
  EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "Gamma", "beta"}));
  Cache()->NotifyChanges(nullptr, false);
}

// A frame on a book that cannot be read holds none and answers safely.
TEST_F(ABCoreTest, AFrameOnAMissingBookHoldsNone) {
  VELAPI_xAddressBookId missing = {4242, 1};
  KDR_AddrBookFrame frame(db_.get(), kOwner, 1, missing);
  EXPECT_FALSE(frame.HasAddressBook());
  EXPECT_FALSE(frame.IsWritable());
  EXPECT_STREQ(frame.GetAddressBookName().GetBuffer(), "");
  // The frame does not keep the number it was asked for: 4242 is gone and the ID reads 0.
  EXPECT_EQ(frame.GetAddressBookId().number, 0u);
}

}  // namespace

namespace {

// Uses its own store and session setup in place of ABCoreTest, with SetRight to switch the
// public-book right during a test.
class ABFrameRightsTest : public WithPublicBookRight<StoreTest> {
 protected:
  void MakeDatabase() override { UseDatabase<FileCheckingDatabase>(); }
  void TearDown() override {
    // The address-book session is closed while the database object still exists, before the base
    // class tears down. The pointer may be null when the setup did not get that far.
    if (db_ != nullptr) db_->ABCloseSession();
    StoreTest::TearDown();
  }
};

TEST_F(ABFrameRightsTest, APublicBookIsWritableOnlyWithTheNodeRight) {
  StartSignedOn();
  db_->CreateLocalStore(KDR_String(dir_.c_str()));
  ASSERT_TRUE(db_->ABOpenForCalendarSession());
  // Both books get the same owner and differ in type and name, so a different answer for the same
  // user comes from the type. AddressBookCreate fills in the ID that is returned.
  auto book = [&](uint32_t type, const char* name) {
    VELAPI_AddressBook record = {};
    record.type = type;
    record.owner = kMarenId;
    std::snprintf(record.name, sizeof record.name, "%s", name);
    VELAPI_xAddressBookId id = {};
    db_->AddressBookCreate(0, id, record);
    return id;
  };
  VELAPI_xAddressBookId pub = book(1, "Public"), own = book(2, "Own");

  SetRight(false);
  EXPECT_FALSE(KDR_AddrBookFrame(db_.get(), kMarenId, 1, pub).IsWritable());
  // A book of type 2 stays writable for its owner while the right is off.
  EXPECT_TRUE(KDR_AddrBookFrame(db_.get(), kMarenId, 1, own).IsWritable());
  SetRight(true);
  EXPECT_TRUE(KDR_AddrBookFrame(db_.get(), kMarenId, 1, pub).IsWritable());
  // Taking the right away again shows that a new frame asks afresh and does not reuse the earlier
  // yes.
  SetRight(false);
  EXPECT_FALSE(KDR_AddrBookFrame(db_.get(), kMarenId, 1, pub).IsWritable());
}

}  // namespace
