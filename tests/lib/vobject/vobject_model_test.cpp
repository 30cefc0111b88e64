// The vObject model: record lists, copies, cached attributes, the token
// table and the string hash table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vhash.h"
#include "lib/vobject/vobject.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

// Checks the record model under the parser and writer, and the string hash table. Records are
// linked lists with owner or parent pointers back up; the tests build them by constructor or by
// parsing, look at order, lengths and cached attributes, and destroy them from the top. The hash
// tests first pin down the bucket numbers, then use a table of one bucket to force every key into
// the same chain. Code classes show in the third hex digit: 0x100 value types, 0x200 properties,
// 0x300 parameters, 0x400 components, 0x500 encodings.
vProperty* Prop(const char* name, const char* value) {
  return VLIB_new_vProperty(0x200, name,
                            VLIB_new_vValue(0x100, value, -1, nullptr),
                            nullptr, nullptr);
}

// Adding FN, N and VERSION in turn gives the list VERSION, N, FN. Each add also sets the owner
// pointer, for parameters as for properties.
TEST(VObjectModel, AddingPutsRecordsAtTheHead) {
  vComponent* c = VLIB_new_vComponent(0x400, "VCARD", nullptr, nullptr,
                                      nullptr);
  ASSERT_NE(c, nullptr);
  VLIB_addComponentProperty(c, Prop("FN", "a"));
  VLIB_addComponentProperty(c, Prop("N", "b"));
  VLIB_addComponentProperty(c, Prop("VERSION", "2.1"));
  std::vector<std::string> names;
  for (vProperty* p : vtest::Properties(c)) {
    names.push_back(p->name);
    EXPECT_EQ(p->owner, c);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"VERSION", "N", "FN"}));

  vProperty* p = c->properties;
  VLIB_addPropertyParameter(
      p, VLIB_new_vParameter(0x300, "A", nullptr, nullptr));
  VLIB_addPropertyParameter(
      p, VLIB_new_vParameter(0x300, "B", nullptr, nullptr));
  EXPECT_STREQ(p->parameters->name, "B");
  EXPECT_EQ(p->parameters->owner, p);
  EXPECT_EQ(VLIB_addPropertyParameter(p, nullptr), VLIB_MISSING_ARG);
  VLIB_destroy_vComponentList(&c);
  // The destroy call takes the address of the pointer and clears it, so the caller is not left
  // with a dangling one.
  EXPECT_EQ(c, nullptr);
}

// The recorded length depends on how the value was made: "abc" with -1 records 4, its NUL
// included, but "abcdef" with 3 records 3. A NUL follows the bytes in either case, so the text can
// be read as a C string.
TEST(VObjectModel, ValueLengths) {
  struct Case {
    const char* bytes;
    int32_t length;
    std::string text;
    uint32_t recorded;
  } cases[] = {
      {nullptr, -1, "", 0},
      {"abcdef", 3, "abc", 3},
      {"abc", -1, "abc", 4},  // a text counts its NUL
      {"a\0b", 3, std::string("a\0b", 3), 3},
  };
  for (const Case& k : cases) {
    vValue* v = VLIB_new_vValue(0x100, k.bytes, k.length, nullptr);
    ASSERT_NE(v, nullptr);
    // The string is built from the expected size, not up to the first NUL, because one case has a
    // NUL in the middle.
    EXPECT_EQ(std::string(v->text, k.text.size()), k.text);
    EXPECT_EQ(v->text[k.text.size()], '\0');
    EXPECT_EQ(v->length, k.recorded);
    EXPECT_EQ(v->marker, 0u);
    VLIB_destroy_vValueList(&v);
  }
  // No value at all answers -1, which differs from the 0 recorded for an empty value.
  EXPECT_EQ(VLIB_getValueLength(nullptr), -1);
  EXPECT_EQ(VLIB_getNthValueText(nullptr, 0), nullptr);
}

// Getters answer a null record with a null name or the general code of its class. The two setters
// have no result to compare; the test only needs them to return.
TEST(VObjectModel, NullRecordsGiveEmptyAnswers) {
  EXPECT_EQ(VLIB_getComponentName(nullptr), nullptr);
  EXPECT_EQ(VLIB_getPropertyCode(nullptr), 0x200u);
  EXPECT_EQ(VLIB_getPropertyValueTypeCache(nullptr), 0x100u);
  EXPECT_EQ(VLIB_getParameterCode(nullptr), 0x300u);
  VLIB_setPropertyValueType(nullptr, 5);
  VLIB_setComponentCode(nullptr, 5);
}

// Copying a property list keeps its order, but copying components does not keep that of siblings
// and children. The copies are separate trees, and each is destroyed on its own.
TEST(VObjectModel, CopiesKeepOrderAndResetMarkers) {
  std::string text =
      "BEGIN:VCARD\r\nNOTE;X-A=1;X-B=2:\"q\",plain\r\nFN:x\r\n"
      "BEGIN:C1\r\nEND:C1\r\nBEGIN:C2\r\nEND:C2\r\nEND:VCARD\r\n";
  vtest::Parsed parsed(text, 0);
  ASSERT_NE(parsed.component, nullptr);
  vProperty* copy = VLIB_copy_vPropertyList(parsed.component->properties);
  ASSERT_NE(copy, nullptr);
  vProperty* note = copy;
  ASSERT_NE(note->next, nullptr);
  EXPECT_STREQ(note->next->name, "FN");
  // Double quotes in a property value are text.
  EXPECT_EQ(vtest::ValueTexts(note->values),
            (std::vector<std::string>{"\"q\"", "plain"}));
  EXPECT_EQ(note->values->marker, 0u);
  // The parser puts the last parameter first, so X-B leads in the source, and the copy keeps that.
  // The owner must be the copied property, not the parsed one.
  EXPECT_STREQ(note->parameters->name, "X-B");
  EXPECT_EQ(note->parameters->owner, note);
  VLIB_destroy_vPropertyList(&copy);

  // Children come out reversed; siblings after the first in reverse order.
  vComponent* a = VLIB_new_vComponent(0x400, "A", nullptr, nullptr, nullptr);
  vComponent* b = VLIB_new_vComponent(0x400, "B", nullptr, nullptr, nullptr);
  vComponent* c = VLIB_new_vComponent(0x400, "C", nullptr, nullptr, nullptr);
  a->next = b;
  b->next = c;
  VLIB_addComponentChild(a, VLIB_new_vComponent(0x400, "K1", nullptr,
                                                nullptr, nullptr));
  VLIB_addComponentChild(a, VLIB_new_vComponent(0x400, "K2", nullptr,
                                                nullptr, nullptr));
  // The copy takes the siblings behind a along with it: A, B, C comes back as A, C, B. The
  // children were added as K1 then K2, so the source lists K2 first and the copy K1 first.
  vComponent* copies = VLIB_copy_vComponent(a);
  ASSERT_NE(copies, nullptr);
  std::vector<std::string> order;
  for (vComponent* x = copies; x != nullptr; x = x->next) order.push_back(x->name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_STREQ(copies->children->name, "K1");
  EXPECT_STREQ(copies->children->next->name, "K2");
  VLIB_destroy_vComponentList(&copies);
  VLIB_destroy_vComponentList(&a);
}

TEST(VObjectModel, NestedComponentsAreFreedWithTheList) {
  // Leak detection of the sanitizer build is the check here.
  std::string text =
      "BEGIN:VCARD\r\nFN:a\r\nBEGIN:VCARD\r\nFN:b\r\nBEGIN:X\r\nY:z\r\n"
      "END:X\r\nEND:VCARD\r\nEND:VCARD\r\n";
  vtest::Parsed parsed(text, 0);
  ASSERT_NE(parsed.component, nullptr);
  ASSERT_NE(parsed.component->children, nullptr);
  EXPECT_EQ(parsed.component->children->parent, parsed.component);
  // The copy is taken before it is linked in as a sibling. Linking hands it to the list that the
  // Parsed destructor frees, so it must not be destroyed here as well.
  vComponent* second = VLIB_copy_vComponent(parsed.component);
  parsed.component->next = second;  // destroyed with the list
}

// A missing or empty ENCODING answers VLIB_ENC_NONE, while a name that is not known, such as
// UTF-99, answers 0. VALUE makes the same difference between missing and unknown. Parameter names
// and their values match in any case.
TEST(VObjectModel, CachedEncodingAndValueType) {
  struct Case {
    const char* line;
    uint32_t encoding;
    uint32_t type;
  } cases[] = {
      {"X:1", VLIB_ENC_NONE, VLIB_TYPE_NONE},
      {"X;ENCODING=b:YQ==", VLIB_ENC_BASE64, VLIB_TYPE_NONE},
      {"X;encoding=Quoted-Printable;VALUE=date:1", VLIB_ENC_QP, VLIB_TYPE_DATE},
      {"X;ENCODING=UTF-99:1", 0, VLIB_TYPE_NONE},
      {"X;ENCODING=:1", VLIB_ENC_NONE, VLIB_TYPE_NONE},
      {"X;VALUE=NOTATYPE:1", VLIB_ENC_NONE, 0},
  };
  for (const Case& k : cases) {
    uint32_t status = 0;
    // The status is not compared, since the parser reports a fault for the empty "ENCODING=" and
    // still returns the property.
    vProperty* p = VLIB_parsePropertyLine(&status, k.line, 0);
    ASSERT_NE(p, nullptr) << k.line;
    EXPECT_EQ(VLIB_propertyEncoding(p), k.encoding) << k.line;
    EXPECT_EQ(VLIB_propertyValueType(p), k.type) << k.line;
    VLIB_destroy_vPropertyList(&p);
  }
}

// The class narrows the search: VEVENT is 0x40A when asked with class 0, but 0 as a parameter
// (0x300). A class that matches no group, 0x777, still finds cal-address as 0x10E. "B" and
// "base64" are two names for one code, and 0 means not found.
TEST(VObjectModel, TokenLookup) {
  struct Case {
    const char* name;
    uint32_t tokenClass;
    uint32_t code;
  } cases[] = {
      {"q", 0x500, 0x506},         {"B", 0x500, 0x503},
      {"base64", 0x500, 0x503},    {"VEVENT", 0x300, 0},
      {"VEVENT", 0, 0x40A},        {"ICALENDAR", 0x400, 0x404},
      {"ICALENDAR", 0x300, 0},     {"date-time", 0x100, 0x104},
      {"Encoding", 0x300, 0x305},  {"cal-address", 0x777, 0x10E},
      {"NOPE", 0, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(VLIB_lookupToken(k.name, k.tokenClass), k.code)
        << k.name << " in " << std::hex << k.tokenClass;
  }
}

// Follows strcmp: 0 means the keys are equal, in spite of the name. A function returning true for
// equal keys would turn every lookup around.
int Equal(const char* a, const char* b) { return strcmp(a, b); }

TEST(VObjectHash, BucketsOfTheHashFunctions) {
  EXPECT_EQ(VLIB_hashStringNoCase("VERSION", 173),
            VLIB_hashStringNoCase("version", 173));
  // This holds for these two strings and 173 buckets; other strings that differ only in case may
  // still share a bucket.
  EXPECT_NE(VLIB_hashString("VERSION", 173), VLIB_hashString("version", 173));
  // Only the last four bytes count.
  EXPECT_EQ(VLIB_hashString("xxABCD", 97), VLIB_hashString("yyyABCD", 97));
  EXPECT_EQ(VLIB_hashString("", 97), 0u);
  // h = 'A' * 256 + 'B' = 16706; 16706 % 173 = 98
  EXPECT_EQ(VLIB_hashString("AB", 173), 98u);
  // Bytes from 0x80 up count as unsigned.
  EXPECT_EQ(VLIB_hashString("\xff\xfe", 1000), (255u * 256 + 254) % 1000);
  // Bytes above 0x7F must go through the case folding without giving a bucket outside 0 to 6,
  // since the result serves as an index.
  EXPECT_LT(VLIB_hashStringNoCase("\xe9t\xe9", 7), 7u);
}

TEST(VObjectHash, DuplicatesFindRemoveAndDestroy) {
  // A table without a hash function is refused with null.
  EXPECT_EQ(VLIB_hashCreate(7, nullptr, Equal, nullptr), nullptr);
  // With a single bucket, VERSION and OTHER collide, so finding and removing must compare keys and
  // keep the chain intact.
  vHashTable* t = VLIB_hashCreate(1, VLIB_hashString, Equal, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(VLIB_hashInsert(t, "VERSION", "old", -1), 0u);
  EXPECT_EQ(VLIB_hashInsert(t, "OTHER", "x", -1), 0u);
  EXPECT_EQ(VLIB_hashInsert(t, "VERSION", "new\0z", 5), 0u);

  vHashEntry* e = VLIB_hashFind(t, "VERSION");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(e->data), e->length),
            std::string("new\0z", 5));
  // The search goes on behind e for the same key. Equal keys are kept side by side, the newest
  // found first, and OTHER, inserted between them, must be passed over.
  vHashEntry* older = VLIB_hashFindNext(t, e);
  ASSERT_NE(older, nullptr);
  EXPECT_STREQ(static_cast<char*>(older->data), "old");
  EXPECT_EQ(VLIB_hashFindNext(t, older), nullptr);

  int32_t length = 0;
  EXPECT_STREQ(static_cast<char*>(VLIB_hashGet(t, "OTHER", &length)), "x");
  // Here -1 records 1 for "x", without the NUL, unlike the length of a vValue.
  EXPECT_EQ(length, 1);

  // Removing the head of the bucket keeps the rest.
  EXPECT_EQ(VLIB_hashRemove(t, "VERSION"), 0u);
  // One remove takes away one entry, the newest, and the older one shows again. Clearing a key
  // with duplicates takes repeated calls until VLIB_HASH_NOT_FOUND.
  EXPECT_STREQ(static_cast<char*>(VLIB_hashGet(t, "VERSION", nullptr)), "old");
  EXPECT_STREQ(static_cast<char*>(VLIB_hashGet(t, "OTHER", nullptr)), "x");
  EXPECT_EQ(VLIB_hashRemove(t, "MISSING"), VLIB_HASH_NOT_FOUND);
  VLIB_hashDestroy(t);
}

}  // namespace
