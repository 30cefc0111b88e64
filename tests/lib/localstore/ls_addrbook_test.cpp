// Local address books and entries: ids, rights, streams, selection paging
// and the personal-entry count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_abfield.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

// Short forms of the calls under test. The creating helpers report a failure themselves and let
// the test go on, while Select hands its code back, so that a test can also expect a refusal.
class AddressBookTest : public OpsTest {
 protected:
  // The record is zeroed first, so whatever the test does not name goes in as zero; the id is the
  // one the store gives out.
  VELAPI_xAddressBookId NewBook(const char* name, uint32_t type = 0) {
    VELAPI_AddressBook b;
    memset(&b, 0, sizeof b);
    b.type = type;
    strncpy(b.name, name, 64);
    VELAPI_xAddressBookId id{};
    EXPECT_EQ(0u, LST_AddressBookCreate(session, 0, &id, &b));
    return id;
  }
  // No owner is set in the record. The store enters the person signed on, so a test chooses the
  // owner by calling SignOn first.
  VELAPI_xFHId NewEntry(const VELAPI_xAddressBookId& book, const char* last,
                        const char* first = "") {
    VELAPI_AddressBookEntry e;
    memset(&e, 0, sizeof e);
    e.xAddressBookId = book;
    strncpy(e.last_name, last, 40);
    strncpy(e.first_name, first, 32);
    VELAPI_xFHId id{};
    EXPECT_EQ(0u, LST_ABEntryCreate(session, 0, &e, &id));
    return id;
  }
  // The last names of a selection's set, in set order.
  std::vector<std::string> Names(uint32_t set) {
    // Reads at most 100 entries and then deletes the set, so the set id must not be used again
    // after this call.
    BK_LIST list = nullptr;
    uint8_t end = 0;
    EXPECT_EQ(0u, LST_ABEntryEnum(session, 1, 0, set, 100, &list, &end));
    std::vector<std::string> out;
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry e;
    for (uint32_t r = BK_ListGetFirst(list, &id, &e); r == 0; r = BK_ListGetNext(list, &id, &e))
      out.push_back(e.last_name);
    BK_ListDestroy(&list);
    LST_SetDeleteById(session, 0, set);
    return out;
  }
  uint32_t Select(const VELAPI_xAddressBookId& book, const char* expr, uint32_t max,
                  uint32_t sort, const VELAPI_xFHId* start, uint32_t* count, uint8_t* more,
                  VELAPI_xFHId* last, uint32_t* set, uint32_t mode = 0) {
    *set = 0;
    return NewLST_ABEntrySelect(session, mode, book, 0, expr, nullptr, max, sort, start, last,
                                set, count, more);
  }
};

TEST_F(AddressBookTest, IdsStartAt4096AndBooksSelectByName) {
  VELAPI_xAddressBookId a = NewBook("Personal");
  VELAPI_xAddressBookId b = NewBook("PERSONNEL", 1);
  VELAPI_xAddressBookId c = NewBook("Work", 2);
  EXPECT_EQ(4096u, a.number);
  EXPECT_EQ(4097u, b.number);
  EXPECT_EQ(4098u, c.number);
  EXPECT_EQ(1, a.node);
  VELAPI_AddressBook bad;
  memset(&bad, 0, sizeof bad);
  // Types 0, 1 and 2 were accepted above; 3 is the first one refused.
  bad.type = 3;
  VELAPI_xAddressBookId id;
  EXPECT_EQ(0x132FCu, LST_AddressBookCreate(session, 0, &id, &bad));
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  // The case of letters does not matter: "Per*" takes Personal and PERSONNEL but not Work.
  ASSERT_EQ(0u, LST_AddressBookSelect(session, 0, 1, "Per*", 0, 0, 10, &set, &count, &more));
  EXPECT_EQ(2u, count);
  LST_SetDeleteById(session, 0, set);
  // What follows the star is ignored, so "*abc" matches the three books. The maximum of 2 cuts
  // that to a count of 2 with the flag for more set; entry selection, in contrast, counts one past
  // its maximum.
  ASSERT_EQ(0u, LST_AddressBookSelect(session, 0, 1, "*abc", 0, 0, 2, &set, &count, &more));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(1, more);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(0u, LST_AddressBookEnum(session, 1, 0, set, 10, &list, &end));
  EXPECT_EQ(1, end);
  BK_ListDestroy(&list);
  // The filter is a mask with one bit for a book type: 0x2 is bit 1 and lets PERSONNEL through,
  // while the 0 used above filters nothing. An empty name matches any book.
  ASSERT_EQ(0u, LST_AddressBookSelect(session, 0, 1, "", 0x2, 0, 10, &set, &count, &more));
  EXPECT_EQ(1u, count);  // kind 1 only
  LST_SetDeleteById(session, 0, set);
}

TEST_F(AddressBookTest, BookUpdateAndDeleteRights) {
  VELAPI_xAddressBookId a = NewBook("Mine");
  VELAPI_AddressBook b;
  ASSERT_EQ(0u, LST_AddressBookGetById(session, 0, &a, &b));
  EXPECT_EQ(300, b.owner.number);
  strcpy(b.name, "Renamed");
  ASSERT_EQ(0u, LST_AddressBookUpdate(session, 0, &b));
  LS_QADDBOOK q{};
  ASSERT_EQ(0u, LST_QAPI_ABGet(session, 0, &a, &q));
  // The whole mask is compared: creating and then renaming the book leaves this one flag, and the
  // rewrite by another person below adds no other.
  EXPECT_EQ(0x20000000u, q.changes);
  b.type = 4;
  EXPECT_EQ(0x132FCu, LST_AddressBookUpdate(session, 0, &b));
  // The refused type is put back to a valid one, as this record is used again for the next update.
  b.type = 0;
  VELAPI_xFHId e = NewEntry(a, "Adams");
  // No right is needed off-line: another user rewrites the book (the
  // change is queued for the server to judge) and deletes it with its
  // entries.
  SignOn(301);
  strcpy(b.name, "Theirs now");
  ASSERT_EQ(0u, LST_AddressBookUpdate(session, 0, &b));
  VELAPI_AddressBook back;
  ASSERT_EQ(0u, LST_AddressBookGetById(session, 0, &a, &back));
  EXPECT_STREQ("Theirs now", back.name);
  ASSERT_EQ(0u, LST_QAPI_ABGet(session, 0, &a, &q));
  EXPECT_EQ(0x20000000u, q.changes);
  ASSERT_EQ(0u, LST_AddressBookDeleteById(session, 0, &a));
  // Looking up a book needs no output record; null is accepted when just the code matters.
  EXPECT_EQ(0x132FBu, LST_AddressBookGetById(session, 0, &a, nullptr));
  VELAPI_AddressBookEntry gone;
  EXPECT_EQ(0x132D2u, LST_ABEntryGetById(session, 0, &e, &gone));
}

// The order of the cases matters, since they share one record and one session: the refusals come
// first, then an entry owned by 300 is made, rewritten by four people and at last deleted.
TEST_F(AddressBookTest, EntryCreationUpdateAndDeletionRights) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  VELAPI_AddressBookEntry rec;
  memset(&rec, 0, sizeof rec);
  rec.xAddressBookId = book;
  VELAPI_xFHId id{};
  // Person 100 may not create an entry in this book, although person 300 may.
  SignOn(100);
  EXPECT_EQ(0x13214u, LST_ABEntryCreate(session, 0, &rec, &id));
  SignOn(0);
  // With neither a person nor a node in the session the refusal has a code of its own.
  session->node_id = 0;
  EXPECT_EQ(0x1321Eu, LST_ABEntryCreate(session, 0, &rec, &id));
  SignOn(300);
  // A nonzero header1 is refused on creation; the zeroed record that NewEntry sends passes.
  rec.header1 = 5;
  EXPECT_EQ(0x132D3u, LST_ABEntryCreate(session, 0, &rec, &id));
  VELAPI_xFHId mine = NewEntry(book, "Adams");
  LS_QABENTRY q{};
  ASSERT_EQ(0u, LST_QAPI_ABEntryGet(session, 0, &mine, &q));
  EXPECT_EQ(0x100000u, q.changes);
  VELAPI_AddressBookEntry stored;
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &mine, &stored));
  // The owner and the node were zero in the record sent, so both values come from the store.
  EXPECT_EQ(300, stored.xItemId.number);
  EXPECT_EQ(1, stored.xABEntryId.node);
  // Anyone may rewrite it, whole or in part, the owner and items 1 and 2
  // alike (the server decides at upload); only its deletion needs a right.
  struct Case {
    uint16_t who;
    bool partial;
    const char* first_name;
  } cases[] = {{301, false, "Ann"}, {302, true, "Bea"}, {1, false, "Cai"}, {300, true, "Dee"}};
  AddPerson(1, "Admin");
  for (const Case& c : cases) {
    SignOn(c.who);
    // Starts again from the first stored record, so the first name is the one field that differs
    // between the cases.
    VELAPI_AddressBookEntry upd = stored;
    strcpy(upd.first_name, c.first_name);
    // A partial update without a list of names still takes the first name.
    EXPECT_EQ(0u, c.partial ? LST_ABEntryUpdatePartial(session, 1, &upd, nullptr)
                            : LST_ABEntryUpdate(session, 0, &upd))
        << c.who;
    VELAPI_AddressBookEntry back;
    ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &mine, &back));
    EXPECT_STREQ(c.first_name, back.first_name) << c.who;
    // The modifier is the person signed on, not the one in the record, which still carries the
    // value from before these updates.
    EXPECT_EQ(c.who, back.last_modifier.number);
  }
  SignOn(301);
  // Having rewritten the entry gives 301 no right to delete it. Person 2 may do so without being
  // its owner.
  EXPECT_EQ(0x13209u, LST_ABEntryDeleteById(session, 0, &mine));
  SignOn(2);
  ASSERT_EQ(0u, LST_ABEntryDeleteById(session, 0, &mine));
  EXPECT_EQ(0x132D2u, LST_ABEntryGetById(session, 0, &mine, &stored));
}

TEST_F(AddressBookTest, Streams) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  VELAPI_xFHId id = NewEntry(book, "Adams");
  // With the record of the creation gone from the queue, the flags read below come from the stream
  // calls alone.
  ASSERT_EQ(0u, LST_QapiABEntryRecDel(session, 0, &id));  // as if uploaded
  uint32_t size = 0, sid = 0, length = 0;
  EXPECT_EQ(0x13236u, LST_ABEntryStreamSizeGet(session, 0, 1, &id, &size));
  // Removing a stream that the entry does not have succeeds and is queued all the same.
  ASSERT_EQ(0u, LST_ABEntryStreamRemove(session, 0, 2, &id));
  LS_QABENTRY q{};
  ASSERT_EQ(0u, LST_QAPI_ABEntryGet(session, 0, &id, &q));
  EXPECT_EQ(0x2000000u, q.changes);
  // 32767 characters and the terminator make 32768 bytes. A buffer of 32767 is therefore one byte
  // short and refused, and the length reported by the second read counts the terminator.
  std::string text(32767, 'n');
  ASSERT_EQ(0u, LST_ABEntryStreamReplace(session, 0, 0, &id, text.c_str(), &sid));
  EXPECT_NE(0u, sid);
  VELAPI_AddressBookEntry e;
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &id, &e));
  // The entry holds the id of its stream 0 in general_notes, the same id that the replacing call
  // returned.
  EXPECT_EQ(sid, e.general_notes);
  std::string buffer(32768, '\0');
  EXPECT_EQ(0x13628u, LST_ABEntryStreamGet(session, 0, 0, &id, &buffer[0], 32767, &length));
  ASSERT_EQ(0u, LST_ABEntryStreamGet(session, 0, 0, &id, &buffer[0], 32768, &length));
  EXPECT_EQ(32768u, length);
  // The other-phones stream is queued as a rewrite of the entry.
  ASSERT_EQ(0u, LST_ABEntryStreamReplace(session, 0, 5, &id, "555", nullptr));
  ASSERT_EQ(0u, LST_QAPI_ABEntryGet(session, 0, &id, &q));
  // Tested as a single bit, because the queue record may still hold flags of the earlier stream
  // calls.
  EXPECT_NE(0u, q.changes & 0x400000u);
}

TEST_F(AddressBookTest, SelectionPagingAndStartKeys) {
  VELAPI_xAddressBookId book = NewBook("Personal"), other = NewBook("Other");
  // Five names fall in the range from M up to N. Nash lies just beyond it, and Mills, which would
  // fit, is in the other book and must not turn up.
  for (const char* n : {"Mason", "Miller", "Moore", "Murphy", "Myers"}) NewEntry(book, n);
  NewEntry(book, "Nash");
  NewEntry(book, "Adams", "Ann");
  NewEntry(book, "Baker", "Ann");
  NewEntry(other, "Mills");
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  VELAPI_xFHId last{};
  ASSERT_EQ(0u, Select(book, "LASTNAME >= 'M' && LASTNAME < 'N'", 2, 1, nullptr, &count, &more,
                       &last, &set));
  EXPECT_EQ(3u, count);  // the maximum plus one
  EXPECT_EQ(1, more);
  // The set keeps to the maximum of 2, though the count says 3: the third match, Moore, is counted
  // and handed back as the last id, but left out of the set.
  EXPECT_EQ((std::vector<std::string>{"Mason", "Miller"}), Names(set));
  VELAPI_AddressBookEntry third;
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &last, &third));
  EXPECT_STREQ("Moore", third.last_name);
  // Continuing from the last id returns that entry first.
  ASSERT_EQ(0u, Select(book, "LASTNAME >= 'M' && LASTNAME < 'N'", 10, 1, &last, &count, &more,
                       &last, &set));
  // Starting at the first entry left out, and not after it, means that paging neither skips nor
  // repeats one. Three matches are under the maximum of 10, so the flag for more is 0.
  EXPECT_EQ((std::vector<std::string>{"Moore", "Murphy", "Myers"}), Names(set));
  EXPECT_EQ(0, more);
  // Maximum 0: the first match sets the flag, nothing in the set.
  ASSERT_EQ(0u, Select(book, "LASTNAME == 'M*'", 0, 1, nullptr, &count, &more, &last, &set));
  EXPECT_EQ(1u, count);
  EXPECT_EQ(1, more);
  EXPECT_TRUE(Names(set).empty());
  // Two fields: each candidate's record is read.
  ASSERT_EQ(0u, Select(book, "FIRSTNAME == 'Ann' && LASTNAME > 'B'", 10, 1, nullptr, &count,
                       &more, &last, &set));
  // Adams has the first name Ann too, but sorts before 'B' and drops out.
  EXPECT_EQ((std::vector<std::string>{"Baker"}), Names(set));
  // Sorted by company, which no entry has: the walk meets no key.
  ASSERT_EQ(0u, Select(book, "LASTNAME == 'Mi*'", 10, 5, nullptr, &count, &more, &last, &set));
  // Miller matches the expression and is still not found: an entry without a value in the sort
  // field has no key on that walk.
  EXPECT_EQ(0u, count);
  LST_SetDeleteById(session, 0, set);
  // Everything of one book, in key order; mode 1 only counts.
  ASSERT_EQ(0u, Select(book, "*", 100, 3, nullptr, &count, &more, &last, &set));
  // The five M names with Nash, Adams and Baker make 8; Mills belongs to the other book.
  EXPECT_EQ(8u, count);
  LST_SetDeleteById(session, 0, set);
  ASSERT_EQ(0u, Select(other, "*", 100, 1, nullptr, &count, &more, &last, &set, 1));
  EXPECT_EQ(1u, count);
  // Mode 1 made no set, so the zero written by Select is still there and nothing needs deleting.
  EXPECT_EQ(0u, set);
  // An empty expression is refused here, whereas an empty name selects books; "*" is the way to
  // ask for all entries.
  EXPECT_EQ(0x15020u, Select(book, "", 10, 1, nullptr, &count, &more, &last, &set));
}

TEST_F(AddressBookTest, LongNamesCompareOverTheKeptCharacters) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  // The record keeps the 36 characters, but the index key keeps 31, so this name and the shorter
  // one below have the same key value.
  std::string longer = "Abcdefghijklmnopqrstuvwxyzabcdefghij";  // 36 characters
  NewEntry(book, longer.c_str());
  NewEntry(book, "Abcdefghijklmnopqrstuvwxyzabcde");  // 31: the same kept prefix
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  VELAPI_xFHId last{};
  std::string expr = "LASTNAME == '" + longer + "'";
  ASSERT_EQ(0u, Select(book, expr.c_str(), 10, 1, nullptr, &count, &more, &last, &set));
  // Both entries match the 36-character text, even the one whose stored name has 31 characters, as
  // the comparison ends with the kept part.
  EXPECT_EQ(2u, count);
  LST_SetDeleteById(session, 0, set);
  // A prefix that the first 31 characters decide.
  ASSERT_EQ(0u, Select(book, "LASTNAME == 'abcdef*'", 10, 1, nullptr, &count, &more, &last, &set));
  EXPECT_EQ(2u, count);
  LST_SetDeleteById(session, 0, set);
}

// Book A gets One and Four from person 300 and Theirs from 301; book B gets Two and Three from
// 300. That makes 4 entries for 300 over both books, 2 of them in A, and 1 for 301. Counted by
// book, A holds 3 and B 2.
TEST_F(AddressBookTest, PersonalEntryCountIsExact) {
  VELAPI_xAddressBookId a = NewBook("A"), b = NewBook("B");
  NewEntry(a, "One");
  NewEntry(b, "Two");
  NewEntry(b, "Three");
  SignOn(301);
  NewEntry(a, "Theirs");
  SignOn(300);
  NewEntry(a, "Four");
  VELAPI_xItemId me = Item(300), them = Item(301);
  uint32_t count = 0;
  ASSERT_EQ(0u, LST_ABCountTotalPersonalEntries(session, &me, nullptr, &count));
  EXPECT_EQ(4u, count);
  ASSERT_EQ(0u, LST_ABCountTotalPersonalEntries(session, &me, &a, &count));
  EXPECT_EQ(2u, count);
  ASSERT_EQ(0u, LST_ABCountTotalPersonalEntries(session, &them, nullptr, &count));
  EXPECT_EQ(1u, count);
  // A book's own entries, whoever owns them; an empty book holds none.
  ASSERT_EQ(0u, LST_ABCountBookEntries(session, &a, &count));
  EXPECT_EQ(3u, count);
  ASSERT_EQ(0u, LST_ABCountBookEntries(session, &b, &count));
  EXPECT_EQ(2u, count);
  VELAPI_xAddressBookId empty = NewBook("Empty");
  // Set to 9 so that the 0 for the empty book has to be written by the call and is not left from
  // before.
  count = 9;
  ASSERT_EQ(0u, LST_ABCountBookEntries(session, &empty, &count));
  EXPECT_EQ(0u, count);
}

TEST_F(AddressBookTest, FieldValueOfTheFieldAskedFor) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  VELAPI_xFHId with = NewEntry(book, "Adams", "Ann");
  // Baker has a key for the last name, field 9479, but none for the first name, field 9480, so a
  // lookup that settles for the nearest key would return a wrong value.
  VELAPI_xFHId without = NewEntry(book, "Baker");
  uint32_t internal = 0;
  ASSERT_EQ(0u, IndexGet(Index(), NDX_AB_FIELD_KEY, &internal));
  uint8_t value[32];
  ASSERT_EQ(0u, LST_LoadABFieldValue(Index(), 9480, &book, &with, internal, value));
  // Four bytes take in the terminator, so a longer value beginning with "ann" would fail.
  EXPECT_EQ(0, memcmp(value, "ann", 4));
  // No first name: not found, never the value of another field.
  EXPECT_EQ(0x20004u, LST_LoadABFieldValue(Index(), 9480, &book, &without, internal, value));
}

}  // namespace

namespace {

// A partial rewrite takes only the named fields and is queued like a whole
// one; a name outside the table writes nothing.
TEST_F(AddressBookTest, PartialRewriteTakesOnlyTheNamedFields) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  VELAPI_xFHId id = NewEntry(book, "Adams", "Ann");
  ASSERT_EQ(0u, LST_QapiABEntryRecDel(session, 0, &id));  // as if uploaded
  VELAPI_AddressBookEntry change;
  memset(&change, 0, sizeof change);
  change.xABEntryId = id;
  strcpy(change.last_name, "Adams-Berg");
  // The city is filled in but not named in the list, so it must not reach the stored entry.
  strcpy(change.home.city, "Oslo");
  BK_LIST names = nullptr;
  ASSERT_EQ(0u, FieldNameListCreate(&names));
  // A buffer of the full name size, because BK_ListAddLast is given the address without a length.
  char key[VELAPI_FIELD_NAME_SIZE] = "LASTNAME";
  ASSERT_EQ(0u, BK_ListAddLast(names, key, nullptr));
  // Mode 0 is refused with the same list and record that mode 1 accepts.
  EXPECT_EQ(0x13204u, LST_ABEntryUpdatePartial(session, 0, &change, names));
  ASSERT_EQ(0u, LST_ABEntryUpdatePartial(session, 1, &change, names));
  VELAPI_AddressBookEntry stored;
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &id, &stored));
  EXPECT_STREQ(stored.last_name, "Adams-Berg");
  EXPECT_STREQ(stored.first_name, "Ann");
  EXPECT_STREQ(stored.home.city, "");
  LS_QABENTRY q{};
  ASSERT_EQ(0u, LST_QAPI_ABEntryGet(session, 0, &id, &q));
  EXPECT_EQ(0x400000u, q.changes);

  char bad[VELAPI_FIELD_NAME_SIZE] = "NOSUCHFIELD";
  ASSERT_EQ(0u, BK_ListAddLast(names, bad, nullptr));
  strcpy(change.last_name, "Changed");
  // The list now holds the valid LASTNAME ahead of the unknown name. The last name still stays as
  // it was, so one bad name stops the good ones as well.
  EXPECT_EQ(0x13685u, LST_ABEntryUpdatePartial(session, 1, &change, names));
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &id, &stored));
  EXPECT_STREQ(stored.last_name, "Adams-Berg");
  BK_ListDestroy(&names);
}

// A copy is a new entry with the same fields and a copy of each stream of
// its own; it is queued as created, and the original keeps its streams.
TEST_F(AddressBookTest, CopyTakesFieldsAndStreamsOfItsOwn) {
  VELAPI_xAddressBookId book = NewBook("Personal");
  VELAPI_xFHId id = NewEntry(book, "Adams", "Ann");
  ASSERT_EQ(0u, LST_ABEntryStreamReplace(session, 0, 0, &id, "general", nullptr));
  ASSERT_EQ(0u, LST_ABEntryStreamReplace(session, 0, 1, &id, "history", nullptr));
  VELAPI_xFHId copy{};
  // Here mode 1 is the refused one and mode 0 the accepted one, the reverse of the partial update.
  EXPECT_EQ(0x13204u, LST_ABEntryCopy(session, 1, &id, &copy));
  ASSERT_EQ(0u, LST_ABEntryCopy(session, 0, &id, &copy));
  EXPECT_NE(copy.number, id.number);
  VELAPI_AddressBookEntry a, b;
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &id, &a));
  ASSERT_EQ(0u, LST_ABEntryGetById(session, 0, &copy, &b));
  EXPECT_STREQ(b.last_name, "Adams");
  EXPECT_STREQ(b.first_name, "Ann");
  EXPECT_TRUE(xAddressBookIdIsEqual(&a.xAddressBookId, &b.xAddressBookId));
  EXPECT_NE(b.general_notes, 0u);
  // Different ids show that the streams were copied and not shared; with a shared one, deleting
  // the copy could take the original's text along.
  EXPECT_NE(b.general_notes, a.general_notes);
  EXPECT_NE(b.history, a.history);
  // The original has no bitmap, and the copy gets no stream for it.
  EXPECT_EQ(b.bitmap, 0u);
  char text[32];
  uint32_t length = 0;
  ASSERT_EQ(0u, LST_ABEntryStreamGet(session, 0, 1, &copy, text, sizeof text, &length));
  EXPECT_STREQ(text, "history");
  LS_QABENTRY q{};
  ASSERT_EQ(0u, LST_QAPI_ABEntryGet(session, 0, &copy, &q));
  // The flag of a creation stands alone; the copied streams add no flags of their own.
  EXPECT_EQ(0x100000u, q.changes);
  // The copy's streams go with it, the original's stay.
  ASSERT_EQ(0u, LST_ABEntryDeleteById(session, 0, &copy));
  ASSERT_EQ(0u, LST_ABEntryStreamGet(session, 0, 0, &id, text, sizeof text, &length));
  EXPECT_STREQ(text, "general");
  VELAPI_xFHId none = id;
  // Moves the number well past the ids given out in this test, so that no entry has it.
  none.number += 1000;
  EXPECT_EQ(0x132D2u, LST_ABEntryCopy(session, 0, &none, &copy));
}

}  // namespace
