// The vCard context: tokens, verification, datatypes and text routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "lib/vobject/vcard.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

// Gives each test a fresh vCard context and holds the one card parsed last. Verify() parses a text
// into card_ and runs the verification, which writes the numeric codes and value types the tests
// then read from the component. The token tests use the context alone. TearDown destroys the
// context before the destructor releases card_, so the component list has to be releasable without
// its context.
class VCardContext : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VCARD_createContext(&context_), 0u); }
  void TearDown() override { VCARD_destroyContext(&context_); }

  // Parses and verifies; the answer of the verification.
  uint32_t Verify(const std::string& text) {
    int32_t remaining = static_cast<int32_t>(text.size());
    const char* rest = nullptr;
    // Releases the card of an earlier call, so a test can verify several texts in a row. Pointers
    // taken from the previous card_ are dead after this.
    VLIB_destroy_vComponentList(&card_);
    // The parser's own answer is dropped: the tests judge a text by what the verification says
    // about whatever was parsed.
    VLIB_parseObject(&card_, text.c_str(), 8, &remaining, &rest);
    return VCARD_verify(context_, card_);
  }

  VCARD_Context* context_ = nullptr;
  vComponent* card_ = nullptr;

 public:
  ~VCardContext() override { VLIB_destroy_vComponentList(&card_); }
};

TEST_F(VCardContext, IdentifyTokens) {
  // The hint selects the class in which a name is looked up: "url" is 0x3223 under 0x3200, 0x360A
  // under 0x3600 and 0x10B without a hint. An unregistered name that starts with X- gets the class
  // plus 2, as 0x3202 for X-FOO, while XFOO without the hyphen is not found.
  struct Case {
    const char* name;
    uint32_t hint;
    uint32_t code;
    uint32_t status;
  } cases[] = {
      {"url", 0x3200, 0x3223, 0},
      {"url", 0x3600, 0x360A, 0},
      {"url", 0, 0x10B, 0},
      {"X-FOO", 0x3200, 0x3202, 0},
      {"x-foo", 0, 0x3002, 0},
      {"x-bar", 0x3600, 0x3602, 0},
      {"XFOO", 0x3200, 0x3000, VCARD_NOT_FOUND},
      {"VCARD", 0x3400, 0x3403, 0},
      {"vcard", 0x3200, 0x3000, VCARD_NOT_FOUND},  // registered, other class
      {"tel", 0x3200, 0x3216, 0},
      {"Encoding", 0x3300, 0x3304, 0},
      {"QUOTED-PRINTABLE", 0x3600, 0x3605, 0},
      {"false", 0x3600, 0x363D, 0},
      {"binary", 0, 0x10F, 0},
      {"UTC-OFFSET", 0, 0x10C, 0},
      {"INTERNET", 0x3600, 0x3620, 0},
  };
  for (const Case& k : cases) {
    uint32_t code = 0;
    EXPECT_EQ(VCARD_identifyToken(context_, k.name, k.hint, &code), k.status)
        << k.name << " " << std::hex << k.hint;
    // The code is checked for the failing cases too: a name that is not found still sets it, to
    // 0x3000.
    EXPECT_EQ(code, k.code) << k.name << " " << std::hex << k.hint;
  }
  uint32_t code = 0;
  EXPECT_EQ(VCARD_identifyToken(context_, nullptr, 0, &code),
            VCARD_MISSING_ARG);
  EXPECT_EQ(VCARD_identifyToken(nullptr, "TEL", 0, &code), VCARD_NO_CONTEXT);
}

TEST_F(VCardContext, TokenStrings) {
  // The way back from code to name. Two codes may share a spelling, as 0x3223 and 0x360A do, and
  // 0x10B is refused here although the lookup by name can return it.
  struct Case {
    uint32_t code;
    const char* name;
    uint32_t status;
  } cases[] = {
      {0x3217, "EMAIL", 0},      {0x3403, "VCARD", 0},
      {0x3307, "TYPE", 0},       {0x3610, "WORK", 0},
      {0x3223, "URL", 0},        {0x360A, "URL", 0},
      {0x363D, "FALSE", 0},      {0x10B, nullptr, VCARD_WRONG_CLASS},
      {0x3227, nullptr, VCARD_NOT_FOUND},
      {0x3500, nullptr, VCARD_NOT_FOUND},
  };
  for (const Case& k : cases) {
    const char* name = nullptr;
    EXPECT_EQ(VCARD_getTokenString(context_, k.code, &name), k.status)
        << std::hex << k.code;
    if (k.name != nullptr) {
      EXPECT_STREQ(name, k.name);
    } else {
      // On a failure the name must still be null, so a caller never sees a leftover string.
      EXPECT_EQ(name, nullptr);
    }
  }
}

TEST_F(VCardContext, TokenTableLifeCycle) {
  // Creating the context in SetUp already filled the table, so filling it again is refused, just
  // as the second destroy below is.
  EXPECT_EQ(VCARD_initializeTokenTable(context_), VCARD_TABLE_STATE);
  EXPECT_EQ(VCARD_destroyTokenTable(context_), 0u);
  EXPECT_EQ(VCARD_destroyTokenTable(context_), VCARD_TABLE_STATE);
  const char* name = nullptr;
  for (uint32_t code : {0x3217u, 0x3403u, 0x3610u}) {
    EXPECT_EQ(VCARD_getTokenString(context_, code, &name), VCARD_NOT_FOUND);
  }
  uint32_t code = 0;
  // Without a table the two lookups answer differently: code to name says not found, name to code
  // reports the state of the table.
  EXPECT_EQ(VCARD_identifyToken(context_, "TEL", 0, &code), VCARD_TABLE_STATE);
  EXPECT_EQ(VCARD_initializeTokenTable(context_), 0u);
  EXPECT_EQ(VCARD_getTokenString(context_, 0x3217, &name), 0u);
  EXPECT_STREQ(name, "EMAIL");
  // A new registration is found first; the older one still has its name.
  EXPECT_EQ(VCARD_registerToken(context_, "EMAIL", 0x3290), 0u);
  EXPECT_EQ(VCARD_identifyToken(context_, "email", 0x3200, &code), 0u);
  EXPECT_EQ(code, 0x3290u);
  EXPECT_EQ(VCARD_getTokenString(context_, 0x3217, &name), 0u);
  EXPECT_STREQ(name, "EMAIL");
}

TEST_F(VCardContext, DefaultDatatypes) {
  // A property code without a default of its own, such as 0x3200 or 0x3264, still answers 0 and
  // gives 0x100. Only a code of another class, like 0x3610 below, is refused.
  struct Case {
    uint32_t property;
    uint32_t type;
  } cases[] = {
      {0x3202, 0x109}, {0x3210, 0x109}, {0x3212, 0x10F}, {0x3213, 0x103},
      {0x3217, 0x10E}, {0x3219, 0x10C}, {0x3221, 0x104}, {0x3223, 0x10B},
      {0x3226, 0x10F}, {0x3225, 0x109}, {0x3200, 0x100}, {0x3264, 0x100},
  };
  for (const Case& k : cases) {
    uint32_t type = 0;
    EXPECT_EQ(VCARD_getDefaultPropertyDatatype(context_, k.property, &type),
              0u);
    EXPECT_EQ(type, k.type) << std::hex << k.property;
  }
  uint32_t type = 0;
  EXPECT_EQ(VCARD_getDefaultPropertyDatatype(context_, 0x3610, &type),
            VCARD_WRONG_CLASS);
  EXPECT_EQ(VCARD_getPropertyDatatype(context_, nullptr, &type), 1u);
}

// Each property shows one rule: the group prefix in A.TEL does not disturb the lookup, a bare HOME
// gets 0x3307, the code of TYPE, and PHOTO keeps 0x100 instead of its default 0x10F because it
// names a VALUE itself.
TEST_F(VCardContext, VerificationSetsCodes) {
  EXPECT_EQ(Verify("BEGIN:VCARD\r\nA.TEL;HOME:555\r\nBDAY:19700101\r\n"
                   "PHOTO;VALUE=URL:http://x\r\nX-MINE:1\r\nEND:VCARD\r\n"),
            0u);
  ASSERT_NE(card_, nullptr);
  EXPECT_EQ(card_->code, 0x3403u);
  std::vector<vProperty*> props = vtest::Properties(card_);
  // Must stop the test on a mismatch, as the lines below index the vector.
  ASSERT_EQ(props.size(), 4u);
  EXPECT_EQ(props[0]->code, 0x3216u);  // A.TEL
  EXPECT_EQ(props[0]->valueType, 0x109u);
  EXPECT_EQ(props[0]->parameters->code, 0x3307u);  // bare HOME
  EXPECT_EQ(props[1]->code, 0x3213u);
  EXPECT_EQ(props[1]->valueType, 0x103u);
  EXPECT_EQ(props[2]->code, 0x3212u);
  EXPECT_EQ(props[2]->valueType, 0x100u);  // a VALUE parameter: not set
  EXPECT_EQ(props[2]->parameters->code, 0x3306u);
  EXPECT_EQ(props[3]->code, 0x3202u);
}

TEST_F(VCardContext, VerificationFaults) {
  struct Case {
    const char* name;
    std::string text;
    uint32_t status;
  } cases[] = {
      {"unknown property", "BEGIN:VCARD\r\nFOO:1\r\nEND:VCARD\r\n",
       VCARD_UNKNOWN_PROPERTY},
      {"unknown parameter", "BEGIN:VCARD\r\nTEL;COLOR=red:1\r\nEND:VCARD\r\n",
       VCARD_UNKNOWN_PARAMETER},
      {"unknown component", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
       VCARD_UNKNOWN_COMPONENT},
      {"no component name", "BEGIN:\r\nFN:x\r\nEND:VCARD\r\n",
       VCARD_NO_COMPONENT_NAME},
      {"nested unknown", "BEGIN:VCARD\r\nBEGIN:X\r\nEND:X\r\nEND:VCARD\r\n",
       VCARD_UNKNOWN_COMPONENT},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Verify(k.text), k.status) << k.name;
  }
  // Two faults in one card: the verification goes on after the first, so both the property and the
  // later parameter carry the bare code of their class, 0x3200 and 0x3300.
  Verify("BEGIN:VCARD\r\nFOO:1\r\nTEL;COLOR=red:1\r\nEND:VCARD\r\n");
  EXPECT_EQ(card_->properties->code, 0x3200u);
  EXPECT_EQ(card_->properties->next->parameters->code, 0x3300u);
}

// The parser leaves these values encoded because no parameter is called ENCODING. The verification
// recognises the bare word, names the parameter and decodes: "a=3Db=" followed by a line break and
// "c" becomes "a=bc", since =3D is an equals sign and a closing = joins the lines.
TEST_F(VCardContext, BareEncodingsAreDecodedByVerification) {
  EXPECT_EQ(Verify("BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:a=3Db=\r\nc\r\n"
                   "PHOTO;GIF;BASE64:AAEC\r\n AwBAAP8=\r\n\r\n"
                   "KEY;8bit:k\r\nEND:VCARD\r\n"),
            0u);
  std::vector<vProperty*> props = vtest::Properties(card_);
  ASSERT_EQ(props.size(), 3u);
  vProperty* key = props[2];
  EXPECT_STREQ(key->parameters->name, "ENCODING");
  EXPECT_EQ(key->parameters->code, 0x3304u);
  vProperty* photo = props[1];
  // The length is given because the bytes contain zeros. AAEC gives 0, 1, 2 and the folded rest
  // AwBAAP8= gives 3, 0, 0x40, 0, 0xff.
  EXPECT_EQ(vtest::ValueBytes(photo->values),
            std::string("\0\1\2\3\0\x40\0\xff", 8));
  // The text has GIF before BASE64, but the list starts with BASE64, so do not rely on the written
  // order of parameters.
  EXPECT_EQ(photo->parameters->code, 0x3304u);        // BASE64
  EXPECT_EQ(photo->parameters->next->code, 0x3307u);  // GIF
  vProperty* note = props[0];
  EXPECT_STREQ(note->values->text, "a=bc");
  EXPECT_EQ(note->parameters->code, 0x3304u);
  EXPECT_EQ(VLIB_propertyEncoding(note), VLIB_ENC_QP);

  // A named ENCODING was decoded by the parser already.
  EXPECT_EQ(Verify("BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=3D3D\r\n"
                   "END:VCARD\r\n"),
            0u);
  // Decoded exactly once: =3D3D becomes =3D. A second pass in the verification would leave "a=".
  EXPECT_STREQ(card_->properties->values->text, "a=3D");
}

TEST_F(VCardContext, CountCardsWithoutParsing) {
  // The counter pairs BEGIN and END lines in any case, with blanks allowed before the colon. A
  // nested pair belongs to the outer card, an END with nothing open is ignored, and a BEGIN that
  // is never closed does not count.
  struct Case {
    const char* name;
    std::string text;
    uint32_t count;
  } cases[] = {
      {"two cards",
       "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\nbegin :vcard\r\nEND\t:VCARD\r\n",
       2},
      {"nested agent",
       "BEGIN:VCARD\r\nAGENT:\r\nBEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n", 1},
      {"any block", "BEGIN:VCALENDAR\nEND:VCALENDAR\n", 1},
      {"no colon", "BEGIN VCARD\r\nEND VCARD\r\n", 0},
      {"unclosed", "BEGIN:VCARD\r\nFN:a\r\n", 0},
      {"stray END first", "END:VCARD\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", 1},
  };
  for (const Case& k : cases) {
    uint32_t count = 99;
    EXPECT_EQ(VCARD_countCardsInTextBuffer(
                  context_, k.text.c_str(),
                  static_cast<uint32_t>(k.text.size()), &count),
              0u);
    EXPECT_EQ(count, k.count) << k.name;
  }
  // Only lines that start within the length are looked at.
  std::string two = cases[0].text;
  uint32_t count = 0;
  // The first card takes 13 + 6 + 11 = 30 characters. A length of 33 therefore reaches the second
  // BEGIN line but not its END, which starts at 44, so one card is counted.
  VCARD_countCardsInTextBuffer(context_, two.c_str(), 33, &count);
  EXPECT_EQ(count, 1u);
}

TEST_F(VCardContext, EscapeText) {
  char* out = nullptr;
  // Semicolon, colon and backslash gain a backslash; the comma is left alone.
  ASSERT_EQ(VCARD_escapeText(context_, "a;b:c\\d,e", &out), 0u);
  EXPECT_STREQ(out, "a\\;b\\:c\\\\d,e");
  free(out);
  EXPECT_EQ(VCARD_escapeText(context_, nullptr, &out), VCARD_MISSING_ARG);
}

}  // namespace
