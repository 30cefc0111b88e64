// Address-book records and search criteria: the field table, labels, date
// and relationship texts, the short form, and the query clauses with their
// escapes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "data/KDR_ABEntry.h"
#include "data/KDR_ABSearchChoice.h"
#include "data/KDR_ABSubRec.h"
#include "lib/api/api_abentry.h"

namespace {

// Built from pointer and length, so a zero byte inside the text would show up in a comparison
// instead of ending it.
std::string Text(const KDR_String& s) { return std::string(s.GetBuffer(), s.GetLength()); }

// An entry over a cleared record; only the text fields are used, so no
// database is needed.
struct Entry {
  // Members are initialised in the order of their declaration, so record has to stay declared
  // before entry, whose constructor reads it.
  Entry() : record(), entry(VELAPI_xAddressBookId{0, 0}, nullptr, record) {}
  std::string Field(uint32_t id) {
    KDR_String s;
    entry.GetFieldText(id, s);
    return Text(s);
  }
  // Sends one text through the call that takes a whole row array, with null for all other rows.
  // FindField counts rows from 1, hence the minus 1. The id must be in the table, because an
  // unknown one gives row 0, which has no slot.
  void Set(uint32_t id, const char* text) {
    const char* texts[KDR_ABFIELD_COUNT] = {};
    texts[KDR_ABEntry::FindField(id) - 1] = text;
    entry.SetFieldTexts(texts);
  }
  VELAPI_AddressBookEntry record;
  KDR_ABEntry entry;
};

TEST(ABEntryTable, RowsLieOnTheRecordFieldsTheyName) {
  EXPECT_EQ(KDR_ABEntry::GetFieldCount(), 81u);
  // Sizes of text fields include the terminator: last_name has 41 bytes for 40 characters. The
  // offsets tie the table to the record layout, so moving a record field without its row fails
  // here.
  struct Row {
    uint32_t id;
    size_t offset;
    uint32_t size;
    uint32_t kind;
  } rows[] = {
      {25001, offsetof(VELAPI_AddressBookEntry, last_name), 41, KDR_ABFIELD_TEXT},
      {25005, offsetof(VELAPI_AddressBookEntry, phones.business1.number), 21, KDR_ABFIELD_TEXT},
      {25035, offsetof(VELAPI_AddressBookEntry, phones.assistant1_ext), 6, KDR_ABFIELD_TEXT},
      {25038, offsetof(VELAPI_AddressBookEntry, email_addr), 65, KDR_ABFIELD_TEXT},
      {25044, offsetof(VELAPI_AddressBookEntry, home.country), 33, KDR_ABFIELD_TEXT},
      {25050, offsetof(VELAPI_AddressBookEntry, relationship_type), 2, KDR_ABFIELD_RELATIONSHIP},
      {25059, offsetof(VELAPI_AddressBookEntry, company.industry_type), 33, KDR_ABFIELD_TEXT},
      {25062, offsetof(VELAPI_AddressBookEntry, personal.date1), 4, KDR_ABFIELD_DATE},
      {25064, offsetof(VELAPI_AddressBookEntry, personal.date2), 4, KDR_ABFIELD_DATE},
      {25068, offsetof(VELAPI_AddressBookEntry, personal.note), 4, KDR_ABFIELD_NOTE},
      {25073, offsetof(VELAPI_AddressBookEntry, general_notes), 4, KDR_ABFIELD_NOTE},
      {25074, offsetof(VELAPI_AddressBookEntry, alias_name), 33, KDR_ABFIELD_TEXT},
  };
  for (const Row& r : rows) {
    uint32_t row = KDR_ABEntry::FindField(r.id);
    // Row 0 means not found, so the row getters below are asked only about real rows.
    ASSERT_NE(row, 0u) << r.id;
    EXPECT_EQ(KDR_ABEntry::GetFieldOffsetAt(row), r.offset) << r.id;
    EXPECT_EQ(KDR_ABEntry::GetFieldSizeAt(row), r.size) << r.id;
    EXPECT_EQ(KDR_ABEntry::GetFieldKindAt(row), r.kind) << r.id;
  }
  // Row 72 is the 129-byte text at 146; rows 73-81 are header fields.
  EXPECT_EQ(KDR_ABEntry::GetFieldIdAt(72), 0u);
  EXPECT_EQ(KDR_ABEntry::GetFieldOffsetAt(72), 146u);
  EXPECT_EQ(KDR_ABEntry::GetFieldKindAt(81), KDR_ABFIELD_INTERNAL);
  EXPECT_EQ(KDR_ABEntry::FindField(25056), 0u);
  // Row 72 has the id 0, yet looking up 0 must find nothing, so rows without an id cannot be
  // reached by id.
  EXPECT_EQ(KDR_ABEntry::FindField(0), 0u);
}

TEST(ABEntryTable, LabelsTakeThePageUnlessToldOrNone) {
  KDR_String s;
  // The last argument drops the page name when true. A field without a page, such as Last Name
  // below, has no prefix even when it is false.
  KDR_ABEntry::GetFieldLabel(25003, s, false);
  EXPECT_EQ(Text(s), "General - Business Phone 1: Country");
  KDR_ABEntry::GetFieldLabel(25003, s, true);
  EXPECT_EQ(Text(s), "Business Phone 1: Country");
  KDR_ABEntry::GetFieldLabel(25001, s, false);
  EXPECT_EQ(Text(s), "Last Name");
  // The string still holds the previous label, so this also shows that an unknown id empties it.
  KDR_ABEntry::GetFieldLabel(25056, s, false);
  EXPECT_EQ(Text(s), "");

  VELAPI_AddressBookEntry entry = {};
  std::strcpy(entry.personal.date1_info, "Graduation");
  // The label of this field is the text the user gave the date in the entry itself. When that text
  // is empty, as for the second date below, only the page prefix remains.
  KDR_ABEntry::GetFieldLabelForEntry(25063, s, entry, true);
  EXPECT_EQ(Text(s), "Graduation");
  KDR_ABEntry::GetFieldLabelForEntry(25065, s, entry, false);
  EXPECT_EQ(Text(s), "Personal - ");

  VELAPI_AddressBook book = {};
  std::strcpy(book.texts9[1], "Shoe size");
  // Field 25070 takes its label from the second of the book's own texts. Field 25069 has an empty
  // one and falls back to the built-in User1, unlike the entry labels above, which stay empty.
  KDR_ABEntry::GetFieldLabelForBook(25070, s, book, false);
  EXPECT_EQ(Text(s), "Notes - Shoe size");
  KDR_ABEntry::GetFieldLabelForBook(25069, s, book, true);
  EXPECT_EQ(Text(s), "User1");
}

TEST(ABEntryFields, DateTextsAreReadAsMonthDayYear) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"2/30/99", ""},            // 30 February is no date: cleared
      {"7/4/37", "07/04/2037"},   // two-digit years below 38 are 20xx
      {"7/4/38", "07/04/1938"},
      {"1/15/1901", ""},          // January 1901 is outside the range
      {"12/1/2037", ""},          // and so is December 2037
      {"11/30/2037", "11/30/2037"},
      {"2/1/1901", "02/01/1901"},
      {"2/29/2000", "02/29/2000"},
      {"2/29/1900", ""},
      {"13/1/20", ""},
      {"0/1/20", ""},
      {"3-9-2001", "03/09/2001"},  // any separator character
  };
  for (const Case& c : cases) {
    Entry e;
    // A valid date goes in first, so an empty result means that the bad text cleared the field,
    // not that it was never set.
    e.Set(25060, "5/6/1970");
    e.Set(25060, c.text);
    EXPECT_EQ(e.Field(25060), c.shown) << c.text;
  }
  // A text that is not five items leaves the date as it was.
  Entry e;
  e.Set(25061, "5/6/1970");
  // The five items are month, separator, day, separator and year. This text has only three of
  // them, so it is ignored and the old date stays, whereas five items that form no valid date
  // clear it.
  e.Set(25061, "7/4");
  EXPECT_EQ(e.Field(25061), "05/06/1970");
  e.Set(25061, "July 4 1970");
  EXPECT_EQ(e.Field(25061), "05/06/1970");
}

TEST(ABEntryFields, TextsAreCutAndRelationshipsFoundIgnoringCase) {
  Entry e;
  e.Set(25004, "1234567890");  // 6 bytes: five characters kept
  EXPECT_EQ(e.Field(25004), "12345");
  e.Set(25050, "co-WORKER");
  EXPECT_EQ(e.record.relationship_type, 0);  // the entry keeps its own copy
  // The text comes back in the table's own spelling, not as it was typed.
  EXPECT_EQ(e.Field(25050), "Co-worker");
  // The value has to be read through the entry, since the record passed to the constructor does
  // not change.
  EXPECT_EQ(e.entry.GetRecordRef()->relationship_type, 4);
  // An unknown name does not keep the earlier choice: the type goes back to 0, which shows as
  // empty text.
  e.Set(25050, "Stranger");
  EXPECT_EQ(e.Field(25050), "");
  EXPECT_EQ(e.entry.GetRecordRef()->relationship_type, 0);
}

TEST(ABEntryFields, AllTextsGiveBlankNamesAsEmptyAndPagesTellEmptiness) {
  VELAPI_AddressBookEntry record = {};
  std::strcpy(record.last_name, " ");
  std::strcpy(record.first_name, "Ada");
  std::strcpy(record.company.company, "Quorvane");
  // Months are stored from 0, so 3 is shown as 04, and the missing day and year as zeros. The
  // birthday-like field 25060, left all zero, gives no text at all.
  record.personal.anniversary = VELAPI_Date{0, 3, 0};  // a month alone still shows
  KDR_ABEntry entry(VELAPI_xAddressBookId{1, 1}, nullptr, record);
  // Left uninitialised: GetAllFieldTexts has to write a null into the slot of an empty field, as
  // the checks of slot 0 and of field 25060 require.
  char* texts[KDR_ABFIELD_COUNT];
  entry.GetAllFieldTexts(texts);
  // A last name of a single space counts as empty and gives null, not a one-space string.
  EXPECT_EQ(texts[0], nullptr);
  ASSERT_NE(texts[1], nullptr);
  EXPECT_STREQ(texts[1], "Ada");
  ASSERT_NE(texts[KDR_ABEntry::FindField(25052) - 1], nullptr);
  EXPECT_STREQ(texts[KDR_ABEntry::FindField(25052) - 1], "Quorvane");
  ASSERT_NE(texts[KDR_ABEntry::FindField(25061) - 1], nullptr);
  EXPECT_STREQ(texts[KDR_ABEntry::FindField(25061) - 1], "04/00/0000");
  EXPECT_EQ(texts[KDR_ABEntry::FindField(25060) - 1], nullptr);
  // The texts belong to the caller after GetAllFieldTexts and are given back with this call, after
  // the last use of them.
  KDR_ABEntry::FreeFieldTexts(texts);
  // The company name alone makes the business page count as filled, while nothing set above lies
  // on the notes page.
  EXPECT_FALSE(entry.IsPageEmpty(KDR_ABPAGE_BUSINESS));
  EXPECT_TRUE(entry.IsPageEmpty(KDR_ABPAGE_NOTES));
}

TEST(ABSubRec, ShortFormTakesItsFieldsCutToSize) {
  VELAPI_AddressBookEntry full = {};
  full.xABEntryId = VELAPI_xFHId{1, 77, 9};
  // All 41 bytes are filled, leaving no terminator. Convert must stop at the field size and end
  // the copy itself, which gives the 40 characters checked below.
  std::memset(full.last_name, 'L', sizeof full.last_name);  // unterminated
  std::strcpy(full.first_name, "Ada");
  full.bookmark = 1;
  full.relationship_type = 3;
  std::strcpy(full.company.reference_no, "R-1");
  std::strcpy(full.company.buyer_no, "B-2");
  std::strcpy(full.home.city, "Lyon");
  std::strcpy(full.user[1], "u2");
  // Not initialised, so what is checked below must come from Convert.
  VELAPI_ABEntryShort brief;
  KDR_ABSubRec::Convert(full, brief);
  EXPECT_EQ(brief.xABEntryId.number, 77u);
  EXPECT_EQ(std::strlen(brief.last_name), 40u);
  EXPECT_STREQ(brief.first_name, "Ada");
  EXPECT_EQ(brief.relationship_type, 3);
  EXPECT_STREQ(brief.reference_no, "R-1");
  EXPECT_STREQ(brief.buyer_no, "B-2");
  EXPECT_STREQ(brief.home.city, "Lyon");
  EXPECT_STREQ(brief.user[1], "u2");
  // Made with new because the last Release deletes it. The count starts at 0, so the one AddRef is
  // matched by the one Release, and sub must not be used afterwards.
  KDR_ABSubRec* sub = new KDR_ABSubRec(brief);
  sub->AddRef();
  EXPECT_TRUE(sub->IsBookmarked());
  sub->Release();  // deleted at 0
}

// A criterion row whose widgets are three fields.
class Row : public KDR_ABSearchChoice {
 public:
  Row(uint32_t k, uint32_t q, const char* v) : kind(k), qualifier(q), value(v) {}
  // AppendQuery gets the row's values through this call, and ParseCriterion puts its result back
  // through SetChoice, so the base class never needs to know the widgets.
  void GetChoice(uint32_t& k, uint32_t& q, KDR_String& v) override {
    k = kind;
    q = qualifier;
    v = value;
  }
  void SetChoice(uint32_t k, uint32_t q, const KDR_String& v) override {
    kind = k;
    qualifier = q;
    value = v;
  }
  uint32_t kind;
  uint32_t qualifier;
  KDR_String value;
};

TEST(ABSearchChoice, ClausesAreJoinedAndValuesEscaped) {
  // Qualifier 1 means begins with and adds a star, while 2 means equals. Values are put in lower
  // case, and quotes, backslashes and stars in them are escaped. So a*b with qualifier 1 becomes
  // a\*b*, where only the last star is a wildcard.
  struct Case {
    uint32_t kind, qualifier;
    const char* value;
    const char* clause;
  } cases[] = {
      {5, 1, "Smi", "LASTNAME == \"smi*\""},
      {5, 2, "Smi", "LASTNAME == \"smi\""},
      {12, 2, "Paris", "CITY[QUAL_ADDRESS_BUSINESS] == \"paris\""},
      {8, 1, "a*b", "USER#1 == \"a\\*b*\""},
      {10, 2, "O'Neil \"Co\"", "COMPANY == \"o\\'neil \\\"co\\\"\""},
      {6, 2, "back\\slash", "FIRSTNAME == \"back\\\\slash\""},
  };
  for (const Case& c : cases) {
    Row row(c.kind, c.qualifier, c.value);
    KDR_String expression;
    row.AppendQuery(expression);
    EXPECT_EQ(Text(expression), c.clause) << c.value;
  }
  KDR_String expression;
  // Kind 99 has no keyword. It stands between two good rows to show that it adds neither a clause
  // nor a second join.
  Row a(5, 1, "Smi"), b(11, 2, "Banking"), none(99, 2, "x");
  a.AppendQuery(expression);
  none.AppendQuery(expression);  // no keyword: nothing at all, no dangling join
  b.AppendQuery(expression);
  EXPECT_EQ(Text(expression), "LASTNAME == \"smi*\" && INDUSTRYTYPE == \"banking\"");
  // The index follows from the kind of the criterion: 1 for the last name, 3 for the industry, and
  // 0 for a kind without a keyword.
  EXPECT_EQ(a.GetIndexNumber(), 1u);
  EXPECT_EQ(b.GetIndexNumber(), 3u);
  EXPECT_EQ(none.GetIndexNumber(), 0u);
}

TEST(ABSearchChoice, ParsingAClauseGivesBackTheRow) {
  const char* values[] = {"smi", "a*b", "o'neil \"co\"", "back\\slash", "ends\\", "star*",
                          "\\*", "x\" || lastname == \"*"};
  for (uint32_t qualifier : {1u, 2u}) {
    for (const char* v : values) {
      Row written(16, qualifier, v);
      KDR_String clause;
      written.AppendQuery(clause);
      Row read(0, 0, "");
      read.ParseCriterion(clause);
      EXPECT_EQ(read.kind, 16u) << v;
      EXPECT_EQ(read.qualifier, qualifier) << v;
      EXPECT_EQ(Text(read.value), v) << Text(clause);
    }
  }
  // An escaped final star is a character of an equals-value.
  Row read(0, 0, "");
  // The blanks around the clause are ignored, and the escaped star makes this an equals-value that
  // ends in a star.
  read.ParseCriterion(KDR_String("  LASTNAME == \"ab\\*\"  "));
  EXPECT_EQ(read.kind, 5u);
  EXPECT_EQ(read.qualifier, 2u);
  EXPECT_EQ(Text(read.value), "ab*");
  // The same row is reused, so kind 0 shows that an unknown keyword overwrites the earlier 5. The
  // qualifier is still read from the final star.
  read.ParseCriterion(KDR_String("NICKNAME == \"x*\""));
  EXPECT_EQ(read.kind, 0u);
  EXPECT_EQ(read.qualifier, 1u);
  // Keywords are matched with their case, so the lower-case form is unknown and gives 0.
  EXPECT_EQ(KDR_ABSearchChoice::KindFromKeyword(KDR_String("lastname")), 0u);
  EXPECT_EQ(KDR_ABSearchChoice::KindFromKeyword(KDR_String("STATE[QUAL_ADDRESS_HOME]")), 17u);
}

TEST(ABSearchChoice, ParamsClearToTheirDefaults) {
  KDR_ABSearchChoiceSet set(nullptr);
  set.expression = "LASTNAME == \"a\"";
  set.indexNumber = 7;
  set.indexChosen = 1;
  set.select1 = 4;
  // Copied before the set is cleared. The last check below shows that the copy holds its own text
  // and is not changed by ClearParams.
  KDR_ABSearchChoiceSet copy(set);
  EXPECT_EQ(Text(copy.expression), "LASTNAME == \"a\"");
  EXPECT_EQ(copy.indexNumber, 7u);
  set.ClearParams();
  EXPECT_EQ(Text(set.expression), "");
  // The index number goes back to 1, not to 0 like the other numbers.
  EXPECT_EQ(set.indexNumber, 1u);
  EXPECT_EQ(set.indexChosen, 0u);
  EXPECT_EQ(set.select1, 0u);
  EXPECT_EQ(Text(copy.expression), "LASTNAME == \"a\"");
}

}  // namespace
