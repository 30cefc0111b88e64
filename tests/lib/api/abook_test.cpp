// Address books, field holders, entries and the directory against a
// running calserver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abentry_names.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_dir.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_abcompare.h"
#include "lib/api/velapi_compare.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/signed_on_fixture.h"

namespace {

constexpr VELAPI_xAddressBookId kPlanning = {1, 1};   // Maren's sample book
constexpr VELAPI_xAddressBookId kSuppliers = {2, 1};  // Tobin's
constexpr VELAPI_xFHId kLena = {1, 1, 0};             // an entry of kPlanning

// Builds on the shared fixture, which supplies s_, a session signed on as kMaren, and server_. The
// numbers expected below, such as 3 for the next book, hold for untouched sample data.
class AddrBookTest : public SignedOnTest {
 protected:
  VELAPI_AddressBook NewBook(const char* name, uint32_t type = 0) {
    // owner and item stay zero here; on creation they come back set to the signed-on item. The
    // text in texts9[2] matters to these tests just by being found again after the round trip.
    VELAPI_AddressBook b;
    memset(&b, 0, sizeof b);
    strcpy(b.name, name);
    b.type = type;
    strcpy(b.texts9[2], "carried");
    return b;
  }
  // The names of the books a select and enumeration in batches of one see.
  std::set<std::string> SelectNames(const char* pattern, uint32_t include = 0,
                                    uint32_t exclude = 0) {
    // Select leaves its result on the server under a set number, enumeration fetches it from
    // there, and SetDeleteById ends it. Step 1 begins the enumeration and step 2 goes on, one book
    // per call, with the same list growing until end is set. cut starts at 9 so that a missing
    // write shows.
    uint32_t set = 0, count = 0;
    uint8_t cut = 9;
    EXPECT_EQ(AddressBookSelect(s_, 0, 1, pattern, include, exclude, 0, &set, &count, &cut), 0u);
    EXPECT_EQ(cut, 0);
    std::set<std::string> names;
    BK_LIST list = nullptr;
    uint8_t end = 0;
    for (uint32_t step = 1; end == 0; step = 2) {
      EXPECT_EQ(AddressBookEnum(s_, step, 0, set, 1, &list, &end), 0u);
      // Without this, an enumeration that fails and leaves end at 0 would keep the loop running
      // forever. HasFailure looks at the whole test so far, so an earlier failure also stops it
      // after one batch.
      if (::testing::Test::HasFailure()) break;
    }
    VELAPI_AddressBook b;
    for (uint32_t w = BK_ListGetFirst(list, nullptr, &b); w == 0;
         w = BK_ListGetNext(list, nullptr, &b))
      names.insert(b.name);
    uint32_t n = 0;
    BK_ListGetElemNum(list, &n);
    EXPECT_EQ(n, count);
    BK_ListDestroy(&list);
    EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
    return names;
  }
};

TEST_F(AddrBookTest, CreateReadUpdateDelete) {
  VELAPI_AddressBook b = NewBook("Neighbours", 2);
  VELAPI_xAddressBookId id = {0, 0};
  // Creation writes to two places: the new id goes to the id argument and into the record, and the
  // record also gets owner, item and creation time. That is why b can be compared whole with what
  // AddressBookGetById reads.
  ASSERT_EQ(AddressBookCreate(s_, 0, &id, &b), 0u);
  EXPECT_EQ(id.number, 3u);  // the sample data's next number
  EXPECT_EQ(id.node, 1);
  EXPECT_TRUE(xAddressBookIdIsEqual(&id, &b.xAddressBookId));
  EXPECT_EQ(b.owner.number, kMaren.number);
  EXPECT_EQ(b.item.number, kMaren.number);
  EXPECT_NE(b.created, 0u);

  VELAPI_AddressBook got;
  ASSERT_EQ(AddressBookGetById(s_, 0, &id, &got), 0u);
  EXPECT_EQ(AddressBookCompare(&b, &got), 0);
  EXPECT_STREQ(got.texts9[2], "carried");

  strcpy(got.name, "Neighbours and friends");
  got.type = 3;
  ASSERT_EQ(AddressBookUpdate(s_, 0, &got), 0u);
  VELAPI_AddressBook again;
  ASSERT_EQ(AddressBookGetById(s_, 0, &id, &again), 0u);
  EXPECT_STREQ(again.name, "Neighbours and friends");
  EXPECT_EQ(again.created, b.created);

  // Refusals leave the caller's record and id as they were.
  VELAPI_AddressBook nameless = NewBook("");
  // Preset to an id that differs from null and from the next number, so a write made before the
  // refusal would be seen.
  VELAPI_xAddressBookId untouched = {77, 7};
  EXPECT_EQ(AddressBookCreate(s_, 0, &untouched, &nameless), 0x13204u);
  EXPECT_EQ(untouched.number, 77u);
  EXPECT_TRUE(xAddressBookIdIsNull(&nameless.xAddressBookId));

  ASSERT_EQ(AddressBookDeleteById(s_, 0, &id), 0u);
  // Reading and deleting a book that is gone give the same code, 0x132E6, which differs from the
  // 0x13209 for a book of another owner.
  EXPECT_EQ(AddressBookGetById(s_, 0, &id, &got), 0x132E6u);
  EXPECT_EQ(AddressBookDeleteById(s_, 0, &id), 0x132E6u);
  EXPECT_EQ(AddressBookCreate(s_, 0, nullptr, &b), 0x1368Au);
  EXPECT_EQ(AddressBookCreate(s_, 0, &id, nullptr), 0x13681u);
  EXPECT_EQ(AddressBookCreate(nullptr, 0, &id, &b), 0x13203u);
}

TEST_F(AddrBookTest, AnotherItemsBookIsNotServed) {
  VELAPI_AddressBook got;
  EXPECT_EQ(AddressBookGetById(s_, 0, &kSuppliers, &got), 0x13209u);
  EXPECT_EQ(AddressBookDeleteById(s_, 0, &kSuppliers), 0x13209u);
  VELAPI_AddressBook fake = NewBook("Mine now");
  // Aims the update at the other owner's book by id alone; the owner field of the record is still
  // blank. The refusal therefore does not depend on the record naming that owner.
  fake.xAddressBookId = kSuppliers;
  EXPECT_EQ(AddressBookUpdate(s_, 0, &fake), 0x13209u);
  // Nor can a book be made for another owner.
  VELAPI_AddressBook b = NewBook("For Tobin");
  b.owner = {301, 1};
  VELAPI_xAddressBookId id = {0, 0};
  EXPECT_EQ(AddressBookCreate(s_, 0, &id, &b), 0x13209u);
  // Its entries are out of reach too.
  VELAPI_xFHId fresh = {0, 0, 0};
  EXPECT_EQ(FieldHolderCreate(s_, 0, 1, &kSuppliers, 1, &fresh), 0x13209u);
  VELAPI_xFHId ana = {1, 3, 0};
  VELAPI_AddressBookEntry e;
  EXPECT_EQ(ABEntryGetById(s_, 0, 0, &ana, &e), 0x13209u);
  EXPECT_EQ(ABEntryDeleteById(s_, 0, &ana), 0x13209u);
}

TEST_F(AddrBookTest, SelectAndEnumerate) {
  VELAPI_AddressBook b = NewBook("Plants", 1);
  VELAPI_xAddressBookId id;
  ASSERT_EQ(AddressBookCreate(s_, 0, &id, &b), 0u);
  // include and exclude are masks with one bit per book type, so 1u << 1 stands for type 1, the
  // type of Plants; 0 sets no condition. Patterns match the whole name without regard to case:
  // plants finds just that book.
  struct Case {
    const char* pattern;
    uint32_t include, exclude;
    std::set<std::string> names;
  } cases[] = {
      {"*", 0, 0, {"Planning contacts", "Plants"}},  // not Tobin's book
      {"pla*", 0, 0, {"Planning contacts", "Plants"}},
      {"plants", 0, 0, {"Plants"}},
      {"*", 1u << 1, 0, {"Plants"}},
      {"*", 0, 1u << 1, {"Planning contacts"}},
      {"Nothing*", 0, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SelectNames(c.pattern, c.include, c.exclude), c.names) << c.pattern;

  // An empty pattern is refused before anything is sent: even without a
  // transaction the answer is the pattern's code.
  uint32_t set = 5, count = 5;
  EXPECT_EQ(AddressBookSelect(s_, 0, 1, "", 0, 0, 0, &set, &count, nullptr), 0x13208u);
  EXPECT_EQ(AddressBookSelect(s_, 0, 1, nullptr, 0, 0, 0, &set, &count, nullptr), 0x13208u);
  // The order of the checks matters here: with both a null transaction and an empty pattern, the
  // pattern's code comes back; with a good pattern, the transaction's code does. set stays 5
  // through all four calls.
  EXPECT_EQ(do_AddressBookSelect(nullptr, 0, 1, "", 0, 0, 0, &set, &count, nullptr), 0x13208u);
  EXPECT_EQ(do_AddressBookSelect(nullptr, 0, 1, "*", 0, 0, 0, &set, &count, nullptr), 0x13660u);
  EXPECT_EQ(set, 5u);

  // A limit cuts the selection.
  uint8_t cut = 0;
  // Two books match and one may be returned: count tells what is in the set, and cut tells that
  // there was more. The set stays open for the enumerations below and is deleted at the end.
  ASSERT_EQ(AddressBookSelect(s_, 0, 1, "*", 0, 0, 1, &set, &count, &cut), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(cut, 1);
  // A list of other records is refused without a request; a batch of 0 is
  // too small; a failing enumeration leaves no list behind.
  BK_LIST events = nullptr;
  ASSERT_EQ(EventListCreate(&events), 0u);
  uint8_t end = 0;
  EXPECT_EQ(AddressBookEnum(s_, 1, 0, set, 10, &events, &end), 0x132E3u);
  BK_ListDestroy(&events);
  BK_LIST list = nullptr;
  EXPECT_EQ(AddressBookEnum(s_, 1, 0, set, 0, &list, &end), 0x1323Au);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(AddressBookEnum(s_, 1, 0, set + 100, 10, &list, &end), 0x13210u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
}

TEST_F(AddrBookTest, FieldHoldersAndViews) {
  VELAPI_xFHId id = {0, 0, 0};
  ASSERT_EQ(FieldHolderCreate(s_, 0, 1, &kPlanning, 1, &id), 0u);
  EXPECT_FALSE(xFHIdIsNull(id));
  BK_LIST values = nullptr;
  ASSERT_EQ(FieldHolderValListCreate(&values), 0u);
  uint16_t rel = 3;
  ASSERT_EQ(FieldHolderValListAddVal(values, "RELATIONSHIPTYPE", 324, &rel, 2), 0u);
  // A value holding quotes stays one value: it cannot add other fields.
  KDR_Extstr text;
  KDR_ExtstrInit(&text, 0);
  // ABFieldTextAppend escapes the quotation marks and backslashes of the value. The $b piece below
  // is added as it is, because it is a mark and not a value; the update fills it from the element
  // of values with the same field name.
  ASSERT_EQ(ABFieldTextAppend(&text, "LASTNAME", "Vale\" FIRSTNAME=\"Mallory"), 0u);
  ASSERT_EQ(ABFieldTextAppend(&text, "FIRSTNAME", "Ida \\ \"Jo\""), 0u);
  ASSERT_EQ(KDR_ExtstrAdd(&text, "RELATIONSHIPTYPE=$b "), 0u);
  ASSERT_EQ(FieldHolderUpdate(s_, 0, 1, &id, text.text, values), 0u);
  KDR_ExtstrFree(&text);
  FieldHolderValListDestroy(&values);

  FH_STRUCT fh;
  // A successful read fills fh with a values list that the caller must destroy, so this is done
  // before fh is used for the next read.
  ASSERT_EQ(FieldHolderGetById(s_, 0, 0, 1, &id, &fh), 0u);
  FH_VALSTRUCT v;
  ASSERT_EQ(FieldHolderValListGetByName(fh.values, &v, "LASTNAME"), 0u);
  EXPECT_STREQ(static_cast<char*>(v.value), "Vale\" FIRSTNAME=\"Mallory");
  ASSERT_EQ(FieldHolderValListGetByName(fh.values, &v, "FIRSTNAME"), 0u);
  EXPECT_STREQ(static_cast<char*>(v.value), "Ida \\ \"Jo\"");
  ASSERT_EQ(FieldHolderValListGetByName(fh.values, &v, "RELATIONSHIPTYPE"), 0u);
  EXPECT_EQ(v.structure, 324u);
  EXPECT_EQ(*static_cast<uint16_t*>(v.value), 3);
  FieldHolderValListDestroy(&fh.values);

  // A text the server cannot read, or a value of the wrong structure for
  // its field, is refused and changes nothing.
  EXPECT_EQ(FieldHolderUpdate(s_, 0, 1, &id, "LASTNAME=\"open", nullptr), 0x13204u);
  // The escape \q is not one the server knows, and the next text names a field that does not
  // exist. The text before these two never closes its quotation mark.
  EXPECT_EQ(FieldHolderUpdate(s_, 0, 1, &id, "LASTNAME=\"a\\q\" ", nullptr), 0x13204u);
  EXPECT_EQ(FieldHolderUpdate(s_, 0, 1, &id, "NOSUCH=\"x\" ", nullptr), 0x13204u);
  BK_LIST wrong = nullptr;
  FieldHolderValListCreate(&wrong);
  uint32_t stamp = 5;
  FieldHolderValListAddVal(wrong, "BOOKMARK", 273, &stamp, 4);
  EXPECT_EQ(FieldHolderUpdate(s_, 0, 1, &id, "BOOKMARK=$b ", wrong), 0x13204u);
  EXPECT_EQ(FieldHolderUpdate(s_, 0, 1, &id, "LASTNAME=$b ", wrong), 0x13204u);
  FieldHolderValListDestroy(&wrong);

  // A view returns only its fields.
  uint32_t view = 0;
  ASSERT_EQ(FieldHolderViewCreate(s_, 0, 1, 0, 0, &view, "LASTNAME RELATIONSHIPTYPE "), 0u);
  EXPECT_NE(view, 0u);
  // A view is a stored choice of field names, separated by spaces, and its number goes into the
  // third argument here, where 0 means all fields. FIRSTNAME was written above, so its absence
  // comes from the view and not from an empty field.
  ASSERT_EQ(FieldHolderGetById(s_, 0, view, 1, &id, &fh), 0u);
  uint32_t n = 0;
  BK_ListGetElemNum(fh.values, &n);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(FieldHolderValListGetByName(fh.values, &v, "FIRSTNAME"), BK_LIST_NOTFOUND);
  FieldHolderValListDestroy(&fh.values);

  // Clear, then delete.
  ASSERT_EQ(FieldHolderClear(s_, 0, 1, &id), 0u);
  // Clearing removes the fields but keeps the holder, so this read succeeds with an empty list;
  // after the delete the same read gives 0x132E7.
  ASSERT_EQ(FieldHolderGetById(s_, 0, 0, 1, &id, &fh), 0u);
  BK_ListGetElemNum(fh.values, &n);
  EXPECT_EQ(n, 0u);
  FieldHolderValListDestroy(&fh.values);
  ASSERT_EQ(FieldHolderDeleteById(s_, 0, 1, &id), 0u);
  EXPECT_EQ(FieldHolderGetById(s_, 0, 0, 1, &id, &fh), 0x132E7u);

  // Checks made before any request.
  EXPECT_EQ(FieldHolderCreate(s_, 0, 2, &kPlanning, 1, &id), 0x132E4u);
  EXPECT_EQ(FieldHolderCreate(s_, 0, 1, nullptr, 1, &id), 0x1368Bu);
  EXPECT_EQ(FieldHolderCreate(s_, 0, 1, &kPlanning, 1, nullptr), 0x1368Cu);
  EXPECT_EQ(FieldHolderEnum(s_, 1, 0, 1, 1, 10, 1, 0, nullptr, nullptr), 0x13682u);
  EXPECT_EQ(FieldHolderViewCreate(s_, 0, 1, 0, 0, nullptr, "LASTNAME"), 0x13692u);
  EXPECT_EQ(FieldHolderLinkToParent(s_, 0, 1, &id, &kPlanning, &kPlanning, &id), 0x13271u);
  EXPECT_EQ(FieldHolderCreate(nullptr, 0, 1, &kPlanning, 1, &id), 0x13203u);
  // The session still works after all of them.
  ASSERT_EQ(FieldHolderGetById(s_, 0, 0, 1, &kLena, &fh), 0u);
  FieldHolderValListDestroy(&fh.values);
}

TEST_F(AddrBookTest, SelectFieldHoldersByParentAndEnumerate) {
  // Matching ignores case in the value, so bra* finds the same entry as Bra*, although the key
  // before the equals sign must be upper case. The filter searches the X.400 fields and not
  // LASTNAME, which is why a surname present just as LASTNAME finds nothing. An empty filter sets
  // no condition.
  struct Case {
    const char* filter;
    std::set<std::string> last_names;
  } cases[] = {
      {"S=Bra*/OU1=Sales", {"Brandt"}},
      {"S=bra*", {"Brandt"}},
      {"", {"Okafor", "Brandt"}},
      {"S=Okafor", {}},  // Lena has no X.400 surname
  };
  for (const Case& c : cases) {
    uint32_t set = 0, count = 0;
    ASSERT_EQ(ABEntrySelectOnServer(s_, 0, &kPlanning, nullptr, 0, c.filter, 0, &set, &count,
                                    nullptr),
              0u)
        << c.filter;
    EXPECT_EQ(count, c.last_names.size());
    BK_LIST holders = nullptr;
    uint8_t end = 0;
    ASSERT_EQ(FieldHolderEnum(s_, 1, 0, 1, 1, 10, set, 0, &holders, &end), 0u);
    EXPECT_EQ(end, 1);
    std::set<std::string> seen;
    FH_STRUCT fh;
    for (uint32_t w = FieldHolderListGetFirst(holders, &fh); w == 0;
         w = BK_ListGetNext(holders, nullptr, &fh)) {
      FH_VALSTRUCT v;
      // The values list still belongs to holders, so the loop does not destroy it;
      // FieldHolderListDestroy ends it together with the outer list.
      if (FieldHolderValListGetByName(fh.values, &v, "LASTNAME") == 0)
        seen.insert(static_cast<char*>(v.value));
    }
    EXPECT_EQ(seen, c.last_names) << c.filter;
    FieldHolderListDestroy(&holders);
    EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
  }
  // By relationship type, a binary value.
  uint32_t set = 0, count = 0;
  ASSERT_EQ(ABEntrySelectOnServer(s_, 0, &kPlanning, nullptr, 2, nullptr, 0, &set, &count,
                                  nullptr),
            0u);
  EXPECT_EQ(count, 1u);
  BK_LIST entries = nullptr;
  uint8_t end = 0;
  // The entry form of the enumeration reads the same set into entries.
  ASSERT_EQ(do_ABEntryEnum(s_->trh, 1, 0, 10, &entries, &end), 0x13210u);
  // The call above passes none of the sets selected here and gets 0x13210, the code
  // SelectAndEnumerate gets for an unknown set, without leaving a list behind. The set from the
  // selection is still there and has to be deleted.
  EXPECT_EQ(entries, nullptr);
  ASSERT_EQ(SetDeleteById(s_, 0, set), 0u);
  EXPECT_EQ(ABEntrySelectOnServer(s_, 0, &kPlanning, nullptr, 0, "Z=1", 0, &set, &count,
                                  nullptr),
            0x13684u);
}

TEST_F(AddrBookTest, EntriesReadAndWrittenByName) {
  // Reading keeps the caller's ids and header words and clears the rest.
  VELAPI_AddressBookEntry e;
  // The fill makes both halves of the rule visible: header2 keeps 0x55555555 because the read
  // leaves the header words alone, while salutation and phones.other, which get no value from the
  // server, must turn from 0x55 bytes to empty and 0.
  memset(&e, 0x55, sizeof e);
  e.xABEntryId = kLena;
  e.xAddressBookId = kPlanning;
  e.header1 = 4;
  ASSERT_EQ(ABEntryGetById(s_, 0, 0, &kLena, &e), 0u);
  EXPECT_STREQ(e.last_name, "Okafor");
  EXPECT_STREQ(e.first_name, "Lena");
  EXPECT_STREQ(e.company.company, "Harbour Freight Works");
  EXPECT_EQ(e.relationship_type, 2);
  EXPECT_EQ(e.header1, 4u);
  EXPECT_EQ(e.header2, 0x55555555u);
  EXPECT_STREQ(e.salutation, "");
  EXPECT_EQ(e.phones.other, 0u);

  // An update naming only LASTNAME sends only that field.
  VELAPI_AddressBookEntry changed = e;
  strcpy(changed.last_name, "Okafor-Reyes");
  // Changed in memory but not named in the list. Reading the entry back shows the old first name,
  // so the update is limited by the list and not by what differs.
  strcpy(changed.first_name, "Not sent");
  BK_LIST names = nullptr;
  ASSERT_EQ(FieldNameListCreate(&names), 0u);
  char key[VELAPI_FIELD_NAME_SIZE] = "LASTNAME";
  ASSERT_EQ(BK_ListAddLast(names, key, nullptr), 0u);
  ASSERT_EQ(ABEntryUpdate(s_, 0, &changed, names), 0u);
  BK_ListDestroy(&names);
  VELAPI_AddressBookEntry back;
  memset(&back, 0, sizeof back);
  ASSERT_EQ(ABEntryGetById(s_, 0, 0, &kLena, &back), 0u);
  EXPECT_STREQ(back.last_name, "Okafor-Reyes");
  EXPECT_STREQ(back.first_name, "Lena");

  // A new entry: all fields written, read back equal in every field the
  // server keeps.
  VELAPI_AddressBookEntry fresh;
  memset(&fresh, 0, sizeof fresh);
  fresh.xAddressBookId = kPlanning;
  strcpy(fresh.last_name, "Quinn \"Q\"");
  strcpy(fresh.business.street, "1 Dock Road\nUnit 4");
  strcpy(fresh.phones.mobile1.number, "555 0100");
  fresh.personal.birthday = {3, 4, 1988};
  fresh.personal.date1_att.xInstanceId = {{9, 1}, 2};
  fresh.personal.date1_att.xItemId = {300, 1};
  fresh.bookmark = 7;
  fresh.time_zone = 3;
  VELAPI_xFHId id = {0, 0, 0};
  ASSERT_EQ(ABEntryCreate(s_, 0, &fresh, nullptr, &id), 0u);
  EXPECT_TRUE(xABEntryIdIsEqual(&id, &fresh.xABEntryId));
  VELAPI_AddressBookEntry read;
  memset(&read, 0, sizeof read);
  // The read leaves the ids as the caller gives them, so they must be filled in first; with a zero
  // entry id the comparison with fresh below would fail.
  read.xABEntryId = id;
  read.xAddressBookId = kPlanning;
  ASSERT_EQ(ABEntryGetById(s_, 0, 0, &id, &read), 0u);
  EXPECT_EQ(ABEntryCompare(&fresh, &read), 0);

  ASSERT_EQ(ABEntryDeleteById(s_, 0, &id), 0u);
  EXPECT_EQ(ABEntryDeleteById(s_, 0, &id), 0x13686u);
  EXPECT_EQ(ABEntryGetById(s_, 0, 0, nullptr, &read), 0x1368Au);
  EXPECT_EQ(ABEntryGetById(s_, 0, 0, &id, nullptr), 0x1367Eu);
}

TEST_F(AddrBookTest, ViewsAndCallsTheServerDoesNotServe) {
  BK_LIST names = nullptr;
  ASSERT_EQ(FieldNameListCreate(&names), 0u);
  char key[VELAPI_FIELD_NAME_SIZE] = "FIRSTNAME";
  ASSERT_EQ(BK_ListAddLast(names, key, nullptr), 0u);
  uint32_t view = 0;
  ASSERT_EQ(ABEntryViewCreate(s_, 0, 1, 0, 0, names, &view), 0u);
  BK_ListDestroy(&names);
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  ASSERT_EQ(ABEntryGetById(s_, 0, view, &kLena, &e), 0u);
  EXPECT_STREQ(e.first_name, "Lena");
  EXPECT_STREQ(e.last_name, "");
  // A view needs a list of names; null does not stand for all fields here, as it does when an
  // entry is turned into text.
  EXPECT_EQ(ABEntryViewCreate(s_, 0, 1, 0, 0, nullptr, &view), 0x1366Bu);

  // Streams are not kept by the server: every stream call says so instead
  // of reporting a success that did nothing.
  uint32_t size = 1234, length = 99;
  char buffer[8];
  EXPECT_EQ(ABEntryStreamSizeGet(s_, 0, 0, &kLena, &size), 0x13271u);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(ABEntryStreamGet(s_, 0, 0, &kLena, buffer, sizeof buffer, &length), 0x13271u);
  EXPECT_EQ(length, 99u);
  EXPECT_EQ(ABEntryStreamRemove(s_, 0, 0, &kLena), 0x13271u);
  uint32_t reference = 0;
  EXPECT_EQ(ABEntryStreamReplace(s_, 0, 0, &kLena, "notes", &reference), 0x13271u);
  // Arguments are checked before the call is reported as not served, so an empty text, a null
  // entry id and a null session get codes of their own instead of 0x13271.
  EXPECT_EQ(ABEntryStreamReplace(s_, 0, 0, &kLena, "", &reference), 0x18101u);
  EXPECT_EQ(ABEntryStreamReplace(s_, 0, 0, nullptr, "x", &reference), 0x13688u);
  EXPECT_EQ(ABEntryStreamReplace(nullptr, 0, 0, &kLena, "x", &reference), 0x1361Fu);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  EXPECT_EQ(ABEntryEnum(s_, 1, 0, 1, 10, &list, &end), 0x13271u);
  VELAPI_xFHId copy;
  EXPECT_EQ(ABEntryCopy(s_, 0, &kLena, &copy), 0x13271u);
  EXPECT_EQ(ABEntryCopy(s_, 1, &kLena, &copy), 0x13204u);
  EXPECT_EQ(ABEntrySelectFromSet(s_), 0x13271u);
}

TEST_F(AddrBookTest, BooksAndEntriesOutliveARestart) {
  VELAPI_AddressBook b = NewBook("Kept");
  VELAPI_xAddressBookId id;
  ASSERT_EQ(AddressBookCreate(s_, 0, &id, &b), 0u);
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  e.xAddressBookId = id;
  strcpy(e.last_name, "Tab\there");
  e.bookmark = 9;
  VELAPI_xFHId entry;
  ASSERT_EQ(ABEntryCreate(s_, 0, &e, nullptr, &entry), 0u);
  // The session is closed before the server goes down, and s_ is then filled by a new sign-on, so
  // the rest of the test has a live session. The ids handed out before the restart must still lead
  // to the same records.
  EXPECT_EQ(SessionDisconnect(&s_), 0u);
  ASSERT_EQ(server_.Stop(), 0);
  ASSERT_TRUE(server_.Start());
  ASSERT_EQ(ConnectAndSignOn(&s_, server_.Profile(), kMaren, kMarenPassword), 0u);
  VELAPI_AddressBook got;
  ASSERT_EQ(AddressBookGetById(s_, 0, &id, &got), 0u);
  EXPECT_STREQ(got.name, "Kept");
  VELAPI_AddressBookEntry read;
  memset(&read, 0, sizeof read);
  read.xABEntryId = entry;
  read.xAddressBookId = id;
  ASSERT_EQ(ABEntryGetById(s_, 0, 0, &entry, &read), 0u);
  EXPECT_EQ(ABEntryCompare(&e, &read), 0);
  // Deleting the book takes its entries with it.
  ASSERT_EQ(AddressBookDeleteById(s_, 0, &id), 0u);
  EXPECT_EQ(ABEntryGetById(s_, 0, 0, &entry, &read), 0x132E7u);
}

// ---- directory ------------------------------------------------------------

std::vector<std::string> EntryNames(BK_LIST list) {
  std::vector<std::string> out;
  // In a directory list the DIR_ENTRY is read as the key, hence the argument order. text1 may be
  // null, and a std::string cannot be built from a null pointer.
  DIR_ENTRY e;
  for (uint32_t w = BK_ListGetFirst(list, &e, nullptr); w == 0;
       w = BK_ListGetNext(list, &e, nullptr))
    out.push_back(e.text1 != nullptr ? e.text1 : "");
  return out;
}

TEST_F(AddrBookTest, DirectorySearchAndEntries) {
  const VELAPI_xItemId none = {0, 0};
  // An empty pattern matches the whole directory and a maximum of 0 sets no limit. With 2, the
  // first two names come back and cut is 1. EntryNames keeps the list order, so the cases also
  // check the order of the answer.
  struct Case {
    const char* pattern;
    uint32_t maximum;
    std::vector<std::string> names;
    uint8_t cut;
  } cases[] = {
      {"", 0, {"Maren Lindqvist", "Tobin Okafor", "Room Birch", "Lena Okafor"}, 0},
      {"room*", 0, {"Room Birch"}, 0},
      {"", 2, {"Maren Lindqvist", "Tobin Okafor"}, 1},
      {"Nobody", 0, {}, 0},
  };
  for (const Case& c : cases) {
    uint32_t count = 99;
    uint8_t cut = 9;
    BK_LIST list = nullptr;
    ASSERT_EQ(om_DirectorySearch(s_, 0, none, nullptr, 0, c.pattern, 0, "", none, c.maximum, 0,
                                 0, "", &count, &cut, &list),
              0u);
    ASSERT_NE(list, nullptr);  // an empty answer is an empty list
    EXPECT_EQ(EntryNames(list), c.names) << c.pattern;
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(DirectoryEntryListDestroy(&list), 0u);
  }
  uint32_t count = 0;
  // The pointer is null but the length after it is 3: a length without bytes is refused.
  EXPECT_EQ(om_DirectorySearch(s_, 0, none, nullptr, 3, "", 0, "", none, 0, 0, 0, "", &count,
                               nullptr, nullptr),
            0x1367Fu);
  EXPECT_EQ(om_DirectorySearch(nullptr, 0, none, nullptr, 0, "", 0, "", none, 0, 0, 0, "",
                               &count, nullptr, nullptr),
            0x1361Fu);
  BK_LIST null_list = nullptr;
  EXPECT_EQ(DirectoryEntryListDestroy(&null_list), 0u);

  DIR_ENTRY entry;
  memset(&entry, 0, sizeof entry);
  const VELAPI_xItemId tobin = {301, 1};
  ASSERT_EQ(om_DirectoryEntryGetByXItemId(s_, 0, none, "cred", 4, tobin, "", &entry), 0u);
  EXPECT_STREQ(entry.text1, "Tobin Okafor");
  // The directory id is counted bytes, so it is read with its length and not as a C string.
  EXPECT_EQ(std::string(static_cast<char*>(entry.dir_id), entry.dir_id_length), "cn=tobin");
  EXPECT_STREQ(entry.text2, "tokafor");
  DirectoryEntryContentsFree(&entry);
  EXPECT_EQ(entry.text1, nullptr);

  VELAPI_xItemId item = {0, 0};
  ASSERT_EQ(xItemIdGetByUserId(s_, 0, "tokafor", &item), 0u);
  EXPECT_TRUE(xItemIdIsEqual(&item, &tobin));
  EXPECT_EQ(xItemIdGetByUserId(s_, 0, "lokafor", &item), 0x13205u);  // tied to no item
}

TEST_F(AddrBookTest, DirectoryItemsAndChanges) {
  const VELAPI_xItemId none = {0, 0};
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  BK_LIST ids = nullptr;
  ASSERT_EQ(om_ItemSelectByNodeId(s_, 0, 1, 0, 0, 0, &set, &count, &cut, &ids), 0u);
  // Three and not four as in the directory search: one directory entry is tied to no item and so
  // is not selected.
  EXPECT_EQ(count, 3u);
  BK_LIST items = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(om_ItemEnum(s_, 1, 0, set, 10, &items, nullptr, &end), 0u);
  EXPECT_EQ(end, 1);
  VELAPI_Item room;
  const VELAPI_xItemId birch = {310, 1};
  ASSERT_EQ(BK_ListGet(items, &birch, &room), 0u);
  EXPECT_EQ(room.item_class, ITEM_CLASS_RESOURCE);
  EXPECT_STREQ(room.texts + 237, "Room Birch");
  BK_ListDestroy(&items);
  BK_ListDestroy(&ids);
  EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);
  // No item on node 2: no list is handed out.
  ASSERT_EQ(om_ItemSelectByNodeId(s_, 0, 2, 0, 0, 0, &set, &count, &cut, &ids), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(SetDeleteById(s_, 0, set), 0u);

  // Maren writes her own entry; the directory id comes back.
  VELAPI_Item maren;
  memset(&maren, 0, sizeof maren);
  maren.ItemKey = kMaren;
  maren.item_class = ITEM_CLASS_PERSON;
  strcpy(maren.x400_name, "Lindqvist");
  strcpy(maren.x400_name + 41, "Maren");
  strcpy(maren.texts + 156, "555 0199");
  // After a successful call the caller owns the bytes stored here and releases them with free;
  // length gives their count.
  void* dir_id = nullptr;
  uint32_t length = 0;
  ASSERT_EQ(om_ItemModifyInDirectory(s_, 0, 0, kMaren, nullptr, 0, maren, nullptr, 0, &dir_id,
                                     &length),
            0u);
  EXPECT_EQ(std::string(static_cast<char*>(dir_id), length), "cn=maren");
  free(dir_id);
  EXPECT_EQ(om_ItemModifyInDirectory(s_, 0, 0, kMaren, nullptr, 0, maren, nullptr, 5, nullptr,
                                     nullptr),
            0x13680u);
  // Tobin's entry is not Maren's to change, nor is his directory id hers.
  VELAPI_Item tobin = maren;
  tobin.ItemKey = {301, 1};
  EXPECT_EQ(om_ItemUpdateById(s_, 0, tobin), 0x13209u);
  // Here the item and the record are the signed-on user's own, and just the directory id belongs
  // to someone else; that is enough for the refusal.
  EXPECT_EQ(om_ItemModifyInDirectory(s_, 0, 0, kMaren, nullptr, 0, maren, "cn=tobin", 8,
                                     nullptr, nullptr),
            0x13209u);
  EXPECT_EQ(om_do_xItemIdModifyForDirectoryId(s_->trh, 0, 0, none, nullptr, 0, "cn=lena", 7,
                                              {301, 1}),
            0x13209u);
  ASSERT_EQ(om_ItemUpdateById(s_, 0, maren), 0u);
  DIR_ENTRY entry;
  memset(&entry, 0, sizeof entry);
  ASSERT_EQ(om_DirectoryEntryGetByXItemId(s_, 0, kMaren, nullptr, 0, none, "", &entry), 0u);
  EXPECT_STREQ(entry.text1, "Maren Lindqvist");
  DirectoryEntryContentsFree(&entry);
}

// ---- templates that read related records ------------------------------------

TEST_F(AddrBookTest, TemplatesReadRelatedRecords) {
  VELAPI_Item maren;
  ASSERT_EQ(ItemGetById(s_, &kMaren, &maren), 0u);
  char out[128];
  // The synchronisation key splits at its run of 0x16 bytes.
  ASSERT_EQ(FmtItem(s_, out, sizeof out, "%SN|%SM|%-4rl|", &maren), 0u);
  EXPECT_STREQ(out, "HR-0300|MAREN|local|");
  const VELAPI_xItemId tobin_id = {301, 1};

  VELAPI_Event event;
  memset(&event, 0, sizeof event);
  event.xEventId = {42, 1};
  event.owner = kMaren;
  event.creator = tobin_id;
  strcpy(event.title, "Review");
  // %OW and %CR read another item from the server. Braces give the template for that item; without
  // them it is printed in the %NA form, surname first with commas.
  ASSERT_EQ(FmtEvent(s_, out, sizeof out, "%ti: %OW{%gn %sn}, made by %CR", &event), 0u);
  EXPECT_STREQ(out, "Review: Maren Lindqvist, made by Okafor,Tobin,TO");
  // A related record that cannot be read fails the whole text.
  event.last_writer = {999, 1};
  // %ti alone would succeed, but the item {999, 1} is not found and the output is emptied. A
  // missing instance comment, by contrast, prints as nothing and does not fail the text.
  EXPECT_EQ(FmtEvent(s_, out, sizeof out, "%ti %LW", &event), 0x13205u);
  EXPECT_STREQ(out, "");

  VELAPI_EventAttendance a;
  memset(&a, 0, sizeof a);
  a.xEvInstAttId.xItemId = tobin_id;
  ASSERT_EQ(FmtAttend(s_, out, sizeof out, "%rc %AT{%gn}", &a), 0u);
  EXPECT_STREQ(out, "[??] Tobin");

  // An instance's attendances in the order the server gives them, each
  // with its own template.
  VELAPI_EventInstance in;
  memset(&in, 0, sizeof in);
  in.xInstanceId = {{6, 1}, 1};
  strcpy(in.title, "Sync");
  // The first braces hold the template for one attendance and the second the text between two of
  // them. The inner %AT, applied to an attendance, prints the item that attends. 301 comes before
  // 300, so the result is not sorted by number.
  ASSERT_EQ(FmtInstance(s_, out, sizeof out, "%ti: %AT{%ai=%AT{%gn}}{, }", &in), 0u);
  EXPECT_STREQ(out, "Sync: 301=Tobin, 300=Maren");
  // With no separator given, a slash goes between the attendances.
  ASSERT_EQ(FmtInstanceAttendees(s_, &in, "%rc", nullptr, out, sizeof out), 0u);
  EXPECT_STREQ(out, "[.+]/[.+]");
}

}  // namespace
