// Entry field names, field-holder text, set and changed fields, the X.400
// filter, entry compares and record templates: the parts that need no
// server.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abentry_names.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/api_fholder.h"
#include "lib/api/api_template.h"
#include "lib/api/velapi_abcompare.h"
#include "lib/api/velapi_lists.h"

namespace {

std::vector<std::string> Names(BK_LIST list) {
  std::vector<std::string> out;
  char name[VELAPI_FIELD_NAME_SIZE];
  for (uint32_t w = BK_ListGetFirst(list, name, nullptr); w == 0;
       w = BK_ListGetNext(list, name, nullptr))
    out.push_back(name);
  return out;
}

// Hands a new list to the caller, who must end it with BK_ListDestroy. The checks are EXPECT and
// not ASSERT because a fatal assertion returns without a value, which gtest allows only in
// functions returning void.
BK_LIST NameList(std::initializer_list<const char*> names) {
  BK_LIST list = nullptr;
  EXPECT_EQ(FieldNameListCreate(&list), 0u);
  for (const char* n : names) {
    char key[VELAPI_FIELD_NAME_SIZE] = {0};
    strcpy(key, n);
    EXPECT_EQ(BK_ListAddLast(list, key, nullptr), 0u);
  }
  return list;
}

// Ties the text buffer to a scope, so it is freed even when an ASSERT leaves a test early. str()
// goes by length, so a zero byte that slipped into the text would show up in a comparison instead
// of ending it.
struct Text {
  Text() { KDR_ExtstrInit(&t, 64); }
  ~Text() { KDR_ExtstrFree(&t); }
  std::string str() const { return std::string(t.text, t.length); }
  KDR_Extstr t;
};

VELAPI_AddressBookEntry Blank() {
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  return e;
}

// The table pins the index of several names: ACCOUNTNO is 0 and ZIP[QUAL_ADDRESS_HOME] is 109, the
// two ends of the 110 fields that AllFieldsAndEscapes counts. LASTNAMES shows that a name must
// match in full, not just begin like a known one.
TEST(EntryFieldNames, LookupIgnoresCaseAndKnowsBothEnds) {
  struct Case {
    const char* name;
    uint32_t rc, index;
  } cases[] = {
      {"LASTNAME", 0, 33},
      {"lastname", 0, 33},
      {"LastName", 0, 33},
      {"LASTNAMES", ABE_BAD_FIELD, 0},
      {"ACCOUNTNO", 0, 0},
      {"ZIP[QUAL_ADDRESS_HOME]", 0, 109},
      {"phonenumber[qual_phone_other]#1", 0, 69},
      {"", ABE_BAD_FIELD, 0},
  };
  for (const Case& c : cases) {
    uint32_t index = 777;
    EXPECT_EQ(GetIndexOfAddressBookEntryTag(c.name, &index), c.rc) << c.name;
    if (c.rc == 0) {
      EXPECT_EQ(index, c.index) << c.name;
    }
  }
  // Every name of the table finds itself.
  for (uint32_t i = 0; i < AB_FIELD_COUNT; ++i) {
    // If two table rows held the same name, apart from case, the lookup could return just one of
    // the two indexes and the other row would fail here.
    uint32_t index = 0;
    ASSERT_EQ(GetIndexOfAddressBookEntryTag(ABEntryFieldInfo(i)->name, &index), 0u);
    EXPECT_EQ(index, i);
  }
}

// Text and binary fields take different routes. LASTNAME is written into the text in quotation
// marks, while RELATIONSHIPTYPE leaves the mark $b there and puts its two bytes into the values
// list, as structure 324. So two fields give one list element. The first name is filled but not
// asked for, so it must not appear.
TEST(EntryFieldNames, TextForNamedFields) {
  VELAPI_AddressBookEntry e = Blank();
  strcpy(e.last_name, "Okafor");
  strcpy(e.first_name, "Lena");
  e.relationship_type = 2;
  BK_LIST names = NameList({"LASTNAME", "RELATIONSHIPTYPE"});
  BK_LIST values = nullptr;
  ASSERT_EQ(FieldHolderValListCreate(&values), 0u);
  Text text;
  ASSERT_EQ(abEntryStructToStr(&e, names, &text.t, values), 0u);
  EXPECT_EQ(text.str(), "LASTNAME=\"Okafor\" RELATIONSHIPTYPE=$b ");
  uint32_t n = 0;
  BK_ListGetElemNum(values, &n);
  EXPECT_EQ(n, 1u);
  FH_VALSTRUCT v;
  ASSERT_EQ(FieldHolderValListGetByName(values, &v, "RELATIONSHIPTYPE"), 0u);
  EXPECT_EQ(v.structure, 324u);
  EXPECT_EQ(v.length, 2u);
  FieldHolderValListDestroy(&values);
  BK_ListDestroy(&names);
}

// A null list of names asks for all fields, set or not, and a null values list is accepted even
// though BITMAP still leaves its $b. Quotation marks and backslashes get a backslash in front; a
// line feed becomes the two characters \n.
TEST(EntryFieldNames, AllFieldsAndEscapes) {
  VELAPI_AddressBookEntry e = Blank();
  strcpy(e.last_name, "O\"Kafor\\");
  strcpy(e.company.company, "Line\none");
  Text text;
  ASSERT_EQ(abEntryStructToStr(&e, nullptr, &text.t, nullptr), 0u);
  std::string s = text.str();
  EXPECT_EQ(s.rfind("ACCOUNTNO=\"\" ALIASNAME=\"\" ASSISTANT=\"\" BITMAP=$b ", 0), 0u);
  EXPECT_NE(s.find("LASTNAME=\"O\\\"Kafor\\\\\" "), std::string::npos);
  EXPECT_NE(s.find("COMPANY=\"Line\\none\" "), std::string::npos);
  // Counts fields by their equals signs, one after each name. This holds as long as no value in e
  // contains an equals sign itself.
  size_t pieces = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '=') ++pieces;
  EXPECT_EQ(pieces, 110u);

  // Other control characters go as they are; an unterminated field is
  // refused.
  VELAPI_AddressBookEntry ctl = Blank();
  strcpy(ctl.first_name, "a\x01\x1b");
  Text t2;
  EXPECT_EQ(abEntryStructToStr(&ctl, nullptr, &t2.t, nullptr), 0u);
  EXPECT_NE(t2.str().find("FIRSTNAME=\"a\x01\x1b\" "), std::string::npos);
  VELAPI_AddressBookEntry open = Blank();
  memset(open.alias_name, 'x', sizeof open.alias_name);
  Text t3;
  EXPECT_EQ(abEntryStructToStr(&open, nullptr, &t3.t, nullptr), FH_TEXT_UNWRITABLE);
  BK_LIST names = NameList({"LASTNAME", "NOSUCHFIELD"});
  Text t4;
  EXPECT_EQ(abEntryStructToStr(&e, names, &t4.t, nullptr), ABE_BAD_FIELD);
  BK_ListDestroy(&names);
}

TEST(EntryFieldNames, ReceivedValuesMustFitTheirField) {
  VELAPI_AddressBookEntry e = Blank();
  uint16_t two = 2;
  char name[] = "LASTNAME";
  char rel[] = "RELATIONSHIPTYPE";
  char bday[] = "DATE[QUAL_DATE_BIRTHDAY]";
  // LASTNAME takes 40 characters; 41 are refused rather than cut. A number field needs the right
  // structure and the right length: 324 with two bytes. The birthday value has 4 + 10 = 14 bytes,
  // and its literal is split because a hex escape takes in all hex digits that follow, so \xD0
  // would swallow the digits after it.
  std::string forty(40, 'x'), fortyone(41, 'x');
  struct Case {
    FH_VALSTRUCT v;
    uint32_t rc;
  } cases[] = {
      {{name, 1, const_cast<char*>("Okafor"), 6}, 0},
      {{name, 1, const_cast<char*>(forty.c_str()), 40}, 0},
      {{name, 1, const_cast<char*>(fortyone.c_str()), 41}, FH_VALUE_MISFIT},
      {{name, 324, &two, 2}, FH_VALUE_MISFIT},    // a text field given a number
      {{rel, 324, &two, 2}, 0},
      {{rel, 324, &two, 1}, FH_VALUE_MISFIT},     // shorter than the field
      {{rel, 323, &two, 2}, FH_VALUE_MISFIT},     // another structure
      {{rel, 1, const_cast<char*>("2"), 1}, FH_VALUE_MISFIT},
      {{bday, 323, const_cast<char*>("\x01\x02\x07\xD0" "0123456789"), 14}, FH_VALUE_MISFIT},
  };
  for (const Case& c : cases) {
    // The entry is carried from case to case, so a refusal is compared with the state just before
    // it. The closing checks depend on this too: the 40 characters of the second case must have
    // replaced the first value and outlasted the later refusals.
    VELAPI_AddressBookEntry before = e;
    EXPECT_EQ(valStructToAbEntryField(&c.v, &e), c.rc) << c.v.name << " " << c.v.length;
    if (c.rc != 0) {
      EXPECT_EQ(memcmp(&before, &e, sizeof e), 0) << "a refused value wrote";
    }
  }
  EXPECT_EQ(e.relationship_type, 2);
  EXPECT_EQ(std::string(e.last_name), forty);
}

// The expected vectors check the order of the names as well, here index 33 (LASTNAME) before 69
// (the other phone). Array fields are named from 1, so email_addr[0] is EMAILADDR#1.
TEST(EntryFieldNames, SetAndChangedFields) {
  VELAPI_AddressBookEntry e = Blank();
  e.personal.birthday = {14, 2, 1990};
  strcpy(e.email_addr[0], "lena@example.org");
  e.modification_date = 99;  // never listed
  BK_LIST set = nullptr;
  ASSERT_EQ(ABEntryFieldNamesGet(&set, &e), 0u);
  EXPECT_EQ(Names(set), (std::vector<std::string>{"DATE[QUAL_DATE_BIRTHDAY]", "EMAILADDR#1"}));
  BK_ListDestroy(&set);

  VELAPI_AddressBookEntry f = e;
  f.modification_date = 100;
  BK_LIST changed = nullptr;
  ASSERT_EQ(ABEntryChangedFieldNamesGet(&changed, &e, &f), 0u);
  EXPECT_TRUE(Names(changed).empty());
  BK_ListDestroy(&changed);
  strcpy(f.last_name, "Okafor");
  f.phones.other = 5;
  f.personal.birthday_att.xItemId = {300, 1};
  ASSERT_EQ(ABEntryChangedFieldNamesGet(&changed, &e, &f), 0u);
  EXPECT_EQ(Names(changed), (std::vector<std::string>{"LASTNAME", "XATTIDDATE[QUAL_DATE_BIRTHDAY]",
                                                      "PHONENUMBER[QUAL_PHONE_OTHER]#1"}));
  BK_ListDestroy(&changed);
}

TEST(EntryFieldNames, X400Filter) {
  // The filter is cut at each slash, empty pieces are dropped, and a remaining piece must be a
  // known upper-case key, an equals sign and a value. The first North case gives three pieces, and
  // South has no equals sign, so the filter is refused. The second gives two valid pieces, the
  // first ending in a backslash, which is doubled in the output.
  struct Case {
    const char* filter;
    uint32_t rc;
    const char* text;
  } cases[] = {
      {"S=Ok*/OU1=Sales", 0, "X400SURNAME=\"Ok*\" X400ORGUNIT1=\"Sales\" "},
      {"", 0, ""},
      {"//G=Lena//", 0, "X400GIVENNAME=\"Lena\" "},
      // Every "/" splits; a backslash is no escape (and is escaped in the
      // text like a quotation mark).
      {"O=North\\/South/C=DE", ABE_BAD_FILTER, nullptr},
      {"O=North\\/C=DE", 0, "X400ORG=\"North\\\\\" X400COUNTRY=\"DE\" "},
      {"O=A\\\\/C=DE", 0, "X400ORG=\"A\\\\\\\\\" X400COUNTRY=\"DE\" "},
      {"S=Say \"hi\"", 0, "X400SURNAME=\"Say \\\"hi\\\"\" "},
      // Control characters are not refused; the line breaks and the tab
      // are escaped, the others go as they are.
      {"S=a\x01" "b/G=c\x7f", 0, "X400SURNAME=\"a\x01" "b\" X400GIVENNAME=\"c\x7f\" "},
      {"S=a\nb\r\tc", 0, "X400SURNAME=\"a\\nb\\r\\tc\" "},
      {"Z=1", ABE_BAD_FILTER, nullptr},
      {"S=Ok/Sales", ABE_BAD_FILTER, nullptr},
      {"s=Ok", ABE_BAD_FILTER, nullptr},
  };
  for (const Case& c : cases) {
    Text text;
    EXPECT_EQ(x400FmtToSearchStr(c.filter, &text.t), c.rc) << c.filter;
    if (c.text != nullptr) {
      EXPECT_EQ(text.str(), c.text) << c.filter;
    }
  }
}

TEST(EntryRecords, ShortFormsAndCompares) {
  VELAPI_AddressBookEntry e = Blank();
  e.xABEntryId = {1, 7, 0};
  strcpy(e.last_name, "Okafor");
  strcpy(e.salutation, "Dear Lena");
  strcpy(e.business.city, "Harbour");
  VELAPI_ABEntryShort s;
  ABEntryFullToShort(&e, &s);
  EXPECT_STREQ(s.last_name, "Okafor");
  EXPECT_STREQ(s.business.city, "Harbour");
  VELAPI_AddressBookEntry back;
  ABEntryShortToFull(&s, &back);
  EXPECT_STREQ(back.salutation, "");  // not in the short form
  EXPECT_EQ(ABEntryShortCompare(&s, &s), 0);

  VELAPI_AddressBookEntry f = e;
  EXPECT_EQ(ABEntryCompare(&e, &f), 0);
  // f starts again from e before each change, so each result comes from one field. A negative
  // result means that e sorts first: email_type 0 before 1 and a surname ending in r before s. Id
  // number 7 sorts after 6.
  f.email_type = 1;
  EXPECT_LT(ABEntryCompare(&e, &f), 0);
  f = e;
  strcpy(f.last_name, "Okafos");
  EXPECT_LT(ABEntryCompare(&e, &f), 0);
  f = e;
  f.xABEntryId.number = 6;
  EXPECT_GT(ABEntryCompare(&e, &f), 0);

  BK_LIST full = nullptr, brief = nullptr;
  ASSERT_EQ(ABEntryListCreate(&full), 0u);
  ASSERT_EQ(ABEntryShortListCreate(&brief), 0u);
  uint32_t id = 0, data = 0;
  BK_ListGetIdSize(full, &id);
  BK_ListGetDataSize(full, &data);
  EXPECT_EQ(id, 12u);
  EXPECT_EQ(data, 3164u);
  BK_ListGetDataSize(brief, &data);
  EXPECT_EQ(data, 1068u);
  EXPECT_EQ(ABEntryListAddFull(&e, full), 0u);
  EXPECT_EQ(ABEntryListAddShort(&e, brief), 0u);
  VELAPI_ABEntryShort got;
  ASSERT_EQ(BK_ListGet(brief, &e.xABEntryId, &got), 0u);
  EXPECT_STREQ(got.last_name, "Okafor");
  BK_ListDestroy(&full);
  BK_ListDestroy(&brief);
  EXPECT_EQ(ABEntryClear(nullptr), ABE_NULL_ENTRY);
}

// Names are unique in a values list: the second LASTNAME is refused and the first value stays, as
// the read below shows. The length 6 leaves out the terminating zero, yet the value can be read
// back as a C string.
TEST(FieldHolderValues, ListRules) {
  BK_LIST list = nullptr;
  ASSERT_EQ(FieldHolderValListCreate(&list), 0u);
  EXPECT_EQ(FieldHolderValListAddVal(list, "LASTNAME", 1, "Okafor", 6), 0u);
  EXPECT_EQ(FieldHolderValListAddVal(list, "LASTNAME", 1, "Again", 5), BK_LIST_DUPLICATE);
  const char* name = nullptr;
  FH_VALSTRUCT v;
  EXPECT_EQ(FieldHolderValListGetFirst(list, &name, &v), 0u);
  EXPECT_STREQ(name, "LASTNAME");
  EXPECT_STREQ(static_cast<const char*>(v.value), "Okafor");
  EXPECT_EQ(FieldHolderValListGetNext(list, &name, &v), BK_LIST_EOL);
  EXPECT_EQ(FieldHolderValListGetFirst(list, nullptr, nullptr), FH_BOTH_NULL);
  EXPECT_EQ(FieldHolderValListGetNext(nullptr, &name, &v), FH_NULL_LIST);
  EXPECT_EQ(FieldHolderValListAddVal(nullptr, "X", 1, "", 0), FH_NULL_LIST);
  EXPECT_EQ(FieldHolderValListDestroy(&list), 0u);
  EXPECT_EQ(FieldHolderValListDestroy(nullptr), FH_NULL_ARG);
  uint32_t sid = 9;
  EXPECT_EQ(RecTypeToStructId(2, &sid), FH_BAD_REC_TYPE);
  EXPECT_EQ(sid, 0u);
  EXPECT_EQ(RecTypeToStructId(1, &sid), 0u);
  EXPECT_EQ(sid, 319u);
}

// ---- templates ---------------------------------------------------------------

VELAPI_Item Person(const char* surname, const char* given, uint16_t node = 1) {
  VELAPI_Item i;
  memset(&i, 0, sizeof i);
  i.ItemKey = {7, node};
  i.item_class = ITEM_CLASS_PERSON;
  // x400_name packs several zero-terminated parts at fixed offsets: the surname at 0 and the given
  // name at 41, with more parts at 58 and 64 that ItemTable fills. The memset leaves unused parts
  // empty, and a surname of over 40 characters would run into the given name.
  strcpy(i.x400_name, surname);
  strcpy(i.x400_name + 41, given);
  return i;
}

VELAPI_Item Resource(const char* name, uint16_t node) {
  VELAPI_Item i = Person("", "", node);
  i.item_class = ITEM_CLASS_RESOURCE;
  strcpy(i.texts + 237, name);
  strcpy(i.texts + 270, "R-101");
  return i;
}

// A session that was never connected: the node number is the one member set, and local and remote
// resources are judged against it. That is enough as long as a template reads nothing but the
// record it is given.
struct Session {
  Session() {
    memset(&ba, 0, sizeof ba);
    ba.node_id = 1;
  }
  BASE_ACCESS ba;
};

TEST(Templates, ItemTable) {
  Session s;
  VELAPI_Item lena = Person("Okafor", "Lena");
  VELAPI_Item initials = lena;
  strcpy(initials.x400_name + 41, "");
  strcpy(initials.x400_name + 58, "M");
  VELAPI_Item full = lena;
  strcpy(full.x400_name + 58, "M");
  strcpy(full.x400_name + 64, "Jr");
  VELAPI_Item alone = Person("Okafor", "");
  VELAPI_Item zero = lena;
  zero.ItemKey = {0, 3};
  VELAPI_Item org = lena;
  strcpy(org.x400_org, "Sales");
  strcpy(org.x400_org + 33, "North");
  strcpy(org.x400_org + 132, "Harbour Works");
  strcpy(org.x400_org + 197, "DE");
  strcpy(org.x400_org + 201, "ADM");
  strcpy(org.x400_org + 218, "hw");
  // A width pads on the left, or on the right after a minus, and does not cut: %2sn prints the
  // surname whole. %NA drops empty parts at the end but keeps the comma of one in the middle,
  // which gives two commas before M. Codes are told apart by the product of their two characters:
  // F is 70, d is 100 and 1 is 49, and 70 * 70 = 100 * 49 = 4900, so %FF prints what %d1 does.
  struct Case {
    const char* tmpl;
    const VELAPI_Item* item;
    uint32_t rc;
    const char* text;
  } cases[] = {
      {"%gn %sn", &lena, 0, "Lena Okafor"},
      {"%-8sn|", &lena, 0, "Okafor  |"},
      {"%8sn|", &lena, 0, "  Okafor|"},
      {"%+8sn|", &lena, 0, "  Okafor|"},
      {"%2sn|", &lena, 0, "Okafor|"},
      {"%*sn|", &lena, 0, "                                  Okafor|"},
      {"%*id|", &lena, 0, "    7|"},
      {"%*is|", &lena, 0, "|"},  // no standard width: no width
      {"%*ir", &lena, FMT_BAD_CODE, ""},  // a standard width but no directive
      {"%NA", &full, 0, "Okafor,Lena,M,Jr"},
      {"%NA", &lena, 0, "Okafor,Lena"},
      {"%NA", &initials, 0, "Okafor,,M"},
      {"%NA", &alone, 0, "Okafor"},
      {"%id:%no", &lena, 0, "7:1"},
      {"%5id", &zero, 0, "    0"},
      {"%d1=%FF", &org, 0, "ADM=ADM"},  // F * F == d * 1
      {"%OU|%OR", &org, 0, "Sales,North|Harbour Works/DE/ADM/hw"},
      {"%X4", &org, 0, "Okafor,Lena/Sales,North/Harbour Works/DE/ADM/hw"},
      {"%NO", &org, 0, "Okafor,Lena/Sales,North"},
      {"a\\tb\\%c\\n", &lena, 0, "a\tb%c\n"},
      {"%zz", &lena, FMT_BAD_CODE, ""},
      {"%s", &lena, FMT_BAD_CODE, ""},
      {"abc\\", &lena, FMT_BAD_CODE, ""},
  };
  for (const Case& c : cases) {
    char out[128];
    strcpy(out, "junk");
    EXPECT_EQ(FmtItem(&s.ba, out, sizeof out, c.tmpl, c.item), c.rc) << c.tmpl;
    EXPECT_STREQ(out, c.text) << c.tmpl;
  }
}

TEST(Templates, MarkersOfResourcesAndNodes) {
  Session s;  // on node 1
  // Node 1 is the session's own, so it gets no marker. 60015 is still foreign and 60016 is remote
  // again. The marker belongs to %NA and %X4, while %re prints the bare name. The two agree here
  // because the item has no organisation parts for %X4 to add.
  struct Case {
    uint16_t node;
    const char* na;
    const char* rl;
    const char* is;
  } cases[] = {
      {1, "Room Birch", "local", ""},
      {2, "Room Birch (R)", "remote", "(R)"},
      {60000, "Room Birch (F)", "foreign", "(F)"},
      {60015, "Room Birch (F)", "foreign", "(F)"},
      {60016, "Room Birch (R)", "remote", "(R)"},
  };
  for (const Case& c : cases) {
    VELAPI_Item room = Resource("Room Birch", c.node);
    char out[64];
    EXPECT_EQ(FmtItem(&s.ba, out, sizeof out, "%NA", &room), 0u);
    EXPECT_STREQ(out, c.na) << c.node;
    EXPECT_EQ(FmtItem(&s.ba, out, sizeof out, "%X4", &room), 0u);
    EXPECT_STREQ(out, c.na) << c.node;
    EXPECT_EQ(FmtItem(&s.ba, out, sizeof out, "%rl|%is|%re, %rn", &room), 0u);
    EXPECT_EQ(std::string(out), std::string(c.rl) + "|" + c.is + "|Room Birch, R-101");
  }
}

TEST(Templates, OutputSpace) {
  Session s;
  VELAPI_Item lena = Person("Okafor", "Lena");
  char out[16];
  // Three literal characters need 7 bytes.
  strcpy(out, "junk");
  // The space check asks for more than the result takes: abc and its zero fill 4 bytes, but 7 is
  // accepted and 6 is refused. On refusal the output is emptied, not cut short.
  EXPECT_EQ(FmtItem(&s.ba, out, 7, "abc", &lena), 0u);
  EXPECT_STREQ(out, "abc");
  strcpy(out, "junk");
  EXPECT_EQ(FmtItem(&s.ba, out, 6, "abc", &lena), FMT_NO_SPACE);
  EXPECT_STREQ(out, "");
  strcpy(out, "junk");
  EXPECT_EQ(FmtItem(&s.ba, out, 8, "%gn %sn", &lena), FMT_NO_SPACE);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(FmtItem(&s.ba, out, 0, "a", &lena), FMT_NO_SPACE);
  // Appending formats after the text already there.
  strcpy(out, "To: ");
  EXPECT_EQ(FmtItemAppend(&s.ba, out, sizeof out, "%sn", &lena), 0u);
  EXPECT_STREQ(out, "To: Okafor");
}

TEST(Templates, AttendanceAndInstanceFields) {
  Session s;
  VELAPI_EventAttendance a;
  memset(&a, 0, sizeof a);
  a.xEvInstAttId.xInstanceId = {{42, 1}, 3};
  a.xEvInstAttId.xItemId = {300, 1};
  struct Case {
    uint8_t confirmed, attending, accepted;
    const char* text;
  } cases[] = {{0, 1, 1, "[??]"}, {1, 1, 1, "[.+]"}, {1, 0, 1, "[.-]"}, {1, 1, 0, "[.+O]"}};
  for (const Case& c : cases) {
    a.reply[EVATT_REPLY_CONFIRMED] = c.confirmed;
    a.reply[EVATT_REPLY_ATTENDING] = c.attending;
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = c.accepted;
    char out[64];
    EXPECT_EQ(FmtAttend(&s.ba, out, sizeof out, "%rc", &a), 0u);
    EXPECT_STREQ(out, c.text);
  }
  char out[64];
  a.reply[0] = 1;
  EXPECT_EQ(FmtAttend(&s.ba, out, sizeof out, "%ei/%ii %bo %ar{ja}{nein} %-*rc|", &a), 0u);
  EXPECT_STREQ(out, "42/3 yes nein [.+O]|");

  VELAPI_EventInstance in;
  memset(&in, 0, sizeof in);
  in.xInstanceId = {{42, 1}, 3};
  strcpy(in.title, "Planning");
  strcpy(in.location, "Room Birch");
  in.duration = 30;
  EXPECT_EQ(FmtInstance(&s.ba, out, sizeof out, "%ti @ %lo (%du)", &in), 0u);
  EXPECT_STREQ(out, "Planning @ Room Birch (30)");
  // Without the event readers the related directives cannot be served.
  FMT_EventReaders none = {nullptr, nullptr};
  // The readers are set without a session argument, so they hold for later calls too; the reset at
  // the end keeps them from reaching other tests. %ti could be served, but one failing directive
  // empties the whole output.
  FmtSetEventReaders(&none);
  EXPECT_EQ(FmtInstance(&s.ba, out, sizeof out, "%ti %EV", &in), API_UNSUPPORTED);
  EXPECT_STREQ(out, "");
  FmtSetEventReaders(nullptr);
}

// A comment reader that, like a careless one, counts the terminating zero
// in the length it reports.
uint32_t CommentWithZero(BA_PTR, const VELAPI_xInstanceId*, char* buffer, uint32_t size,
                         uint32_t* length) {
  const char text[] = "Bring slides";
  uint32_t n = sizeof text <= size ? sizeof text : size;
  memcpy(buffer, text, n);
  *length = n;
  return 0;
}
// The formatter takes this code as an instance without a comment: the directive prints nothing and
// the call still succeeds.
uint32_t NoComment(BA_PTR, const VELAPI_xInstanceId*, char*, uint32_t, uint32_t*) {
  return 0x13236;
}

TEST(Templates, CommentDirectiveWritesNoZeroByte) {
  Session s;
  VELAPI_EventInstance in;
  memset(&in, 0, sizeof in);
  FMT_EventReaders readers = {nullptr, CommentWithZero};
  FmtSetEventReaders(&readers);
  char out[64];
  memset(out, 'z', sizeof out);
  EXPECT_EQ(FmtInstance(&s.ba, out, sizeof out, "[%co]", &in), 0u);
  // Reading stops at the first zero byte. If the counted zero had gone into the output, the string
  // would end before the closing bracket.
  EXPECT_EQ(std::string(out), "[Bring slides]");
  readers.commentGet = NoComment;
  FmtSetEventReaders(&readers);
  EXPECT_EQ(FmtInstance(&s.ba, out, sizeof out, "[%co]", &in), 0u);
  EXPECT_STREQ(out, "[]");
  FmtSetEventReaders(nullptr);
}

TEST(Templates, LongFormConverter) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%S, %G", "%sn, %gn"},
      {"%PHONE/%phone %EXT %FAX", "%ph/%ph %ex %fa"},
      {"%OU1 %ou4", "%u1 %u4"},
      {"%ID:%no %CA", "%id:%no %ca"},
      {"%NA %X4 %R (%N)", "%NA %X4 %re (%rn)"},
      {"%c %a %p %q %i %o", "%co %d1 %d2 %ge %in %or"},
      {"100% %z", "100% %z"},
  };
  for (const Case& c : cases) {
    char out[64];
    EXPECT_EQ(FmtTemplateConvert(nullptr, c.in, out, sizeof out), 0u) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
  uint32_t size = 0;
  EXPECT_EQ(FmtTemplateSize(nullptr, "%S", &size), 0u);
  // %S grows to %sn, three characters and a zero, yet the size asked for is 5. A buffer of 4 is
  // therefore refused, though the text itself would fill it exactly.
  EXPECT_EQ(size, 5u);
  char small[4];
  EXPECT_EQ(FmtTemplateConvert(nullptr, "%S", small, sizeof small), FMT_NO_SPACE);
  EXPECT_EQ(FmtTemplateConvert(nullptr, nullptr, small, sizeof small), FMT_NULL);
}

}  // namespace
