// Cards: import, property and parameter access, search by TYPE values,
// building and export.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

#include "lib/vobject/vcard.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

// Checks the card library from text to records and back: import with its default TYPE values,
// reading and searching of properties and parameters, building a card from nothing, and the
// exported text. The tests share the fixture's context and one current card, card_, which Import
// replaces and Export reads. A flag set on the context stays in force for the later imports of the
// same test until it is cleared. TearDown destroys the card before the context.
class VCardCards : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(VCARD_createContext(&context_), 0u); }
  void TearDown() override {
    VLIB_destroy_vComponentList(&card_);
    VCARD_destroyContext(&context_);
  }

  // Replaces the current card with the first card of the text and returns the status of the
  // import. The position after that card is dropped; tests that need it call the library
  // themselves.
  uint32_t Import(const std::string& text) {
    VLIB_destroy_vComponentList(&card_);
    const char* rest = nullptr;
    uint32_t remaining = 0;
    return VCARD_importObjectFromBuffer(context_, &card_, text.c_str(),
                                        static_cast<uint32_t>(text.size()),
                                        &rest, &remaining);
  }

  std::string Export() {
    char* text = nullptr;
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. If no text
    // was set, the caller gets "".
    EXPECT_EQ(VCARD_exportObjectToBuffer(context_, card_, &text), 0u);
    std::string s = text ? text : "";
    free(text);
    return s;
  }

  // The TEL values chosen by a search over TYPE values.
  std::vector<std::string> Tels(uint32_t mode, std::vector<uint32_t> wanted,
                                uint32_t* status) {
    // Eight slots are enough for the cards here, which hold at most six TEL lines. count starts at
    // 0, so a search that fails without setting it gives an empty result and leaves the unset
    // slots unread.
    const char* texts[8];
    uint32_t count = 0;
    *status = VCARD_getPropertyValueByTypeParm(
        context_, card_, VCARD_TEL, mode, wanted.data(),
        static_cast<uint32_t>(wanted.size()), texts, nullptr, 8, &count);
    return std::vector<std::string>(texts, texts + count);
  }

  VCARD_Context* context_ = nullptr;
  vComponent* card_ = nullptr;
};

TEST_F(VCardCards, ImportAddsDefaultTypes) {
  ASSERT_EQ(Import("BEGIN:VCARD\r\nTEL:555\r\nEMAIL:a@b\r\nFN:x\r\n"
                   "TEL;HOME:1\r\nEND:VCARD\r\n"),
            0u);
  std::vector<vProperty*> props = vtest::Properties(card_);
  ASSERT_EQ(props.size(), 4u);
  // The properties keep the order of the text. TEL;HOME keeps its own
  // TYPE, FN has no default list.
  EXPECT_EQ(vtest::ValueTexts(props[3]->parameters->values),
            std::vector<std::string>{"HOME"});
  EXPECT_EQ(props[3]->parameters->next, nullptr);
  EXPECT_EQ(props[2]->parameters, nullptr);
  EXPECT_STREQ(props[1]->parameters->values->text, "INTERNET");
  // An added default has an empty name but still gets a parameter code.
  EXPECT_STREQ(props[1]->parameters->name, "");
  EXPECT_EQ(props[1]->parameters->code, 0x3307u);
  EXPECT_STREQ(props[0]->parameters->values->text, "VOICE");

  context_->flags |= VCARD_FLAG_NO_DEFAULT_TYPES;
  ASSERT_EQ(Import("BEGIN:VCARD\r\nTEL:555\r\nEND:VCARD\r\n"), 0u);
  EXPECT_EQ(card_->properties->parameters, nullptr);
}

TEST_F(VCardCards, ImportAnswers) {
  // Faults of the parse or the verification do not fail the import once
  // the defaults were added.
  EXPECT_EQ(Import("BEGIN:VCARD\r\nFOO:1\r\nBAR\r\nEND:VCARD\r\n"), 0u);
  EXPECT_NE(card_, nullptr);
  // With the defaults off, the fault found in the card becomes the status of the import.
  context_->flags |= VCARD_FLAG_NO_DEFAULT_TYPES;
  EXPECT_EQ(Import("BEGIN:VCARD\r\nFOO:1\r\nEND:VCARD\r\n"),
            VCARD_UNKNOWN_PROPERTY);
  context_->flags = 0;

  VLIB_destroy_vComponentList(&card_);
  // Neither starting value fits an empty text, so the checks below show that a failed import
  // clears rest and remaining itself.
  const char* rest = reinterpret_cast<const char*>(1);
  uint32_t remaining = 5;
  EXPECT_EQ(VCARD_importObjectFromBuffer(context_, &card_, "", 0, &rest,
                                         &remaining),
            VCARD_NO_CARD);
  EXPECT_EQ(card_, nullptr);
  EXPECT_EQ(rest, nullptr);
  EXPECT_EQ(remaining, 0u);
  EXPECT_EQ(Import("FN:x\r\nBEGIN:VCARD\r\nEND:VCARD\r\n"), VCARD_NO_CARD);

  std::string two = "BEGIN:VCARD\r\nFN:a\r\nEND:VCARD\r\nBEGIN:VCARD\r\n"
                    "FN:b\r\nEND:VCARD\r\n";
  VLIB_destroy_vComponentList(&card_);
  ASSERT_EQ(VCARD_importObjectFromBuffer(context_, &card_, two.c_str(),
                                         static_cast<uint32_t>(two.size()),
                                         &rest, &remaining),
            0u);
  // The first card takes 13 + 6 + 11 = 30 bytes with its line ends and the second has the same
  // size, so 30 bytes remain and rest begins at the second BEGIN.
  EXPECT_EQ(remaining, 30u);
  EXPECT_EQ(std::string(rest), two.substr(30));

  VLIB_destroy_vComponentList(&card_);
  EXPECT_EQ(VCARD_importObjectFromFile(context_, &card_, stdin),
            VCARD_NOT_AVAILABLE);
  EXPECT_EQ(card_, nullptr);
  EXPECT_EQ(VCARD_importObjectFromCallback(nullptr, &card_, nullptr),
            VCARD_NO_CONTEXT);
}

// Pasted or dropped text from another client that would cost many times
// its size: the card is refused whole and nothing after it is read.
TEST_F(VCardCards, HostileCardsAreRefused) {
  std::string nested;  // 20,000 nested cards
  for (int i = 0; i < 20000; ++i) nested += "BEGIN:VCARD\r\nVERSION:2.1\r\n";
  // One NOTE line of a million ";A" in 2 MB, within the line bound, once
  // took 160 MB of records.
  std::string parameters = "BEGIN:VCARD\r\nNOTE";
  for (int i = 0; i < 1000000; ++i) parameters += ";A";
  // A well-formed card follows the refused one; the checks of rest and remaining show that it is
  // not offered to the caller.
  parameters += ":x\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:b\r\nEND:VCARD\r\n";
  const struct {
    const char* name;
    const std::string& text;
    uint32_t code;
  } cases[] = {
      {"nested cards", nested, VLIB_TOO_DEEP},
      {"a million parameters", parameters, VLIB_TOO_MANY_PARAMETERS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const char* rest = reinterpret_cast<const char*>(1);
    uint32_t remaining = 5;
    EXPECT_EQ(VCARD_importObjectFromBuffer(context_, &card_, c.text.c_str(),
                                           static_cast<uint32_t>(c.text.size()),
                                           &rest, &remaining),
              c.code);
    EXPECT_EQ(card_, nullptr);
    EXPECT_EQ(rest, nullptr);
    EXPECT_EQ(remaining, 0u);
  }
}

TEST_F(VCardCards, SearchByTypeValues) {
  ASSERT_EQ(Import("BEGIN:VCARD\r\n"
                   "TEL;HOME;PREF:1\r\n"
                   "TEL;WORK:2\r\n"
                   "TEL;HOME:3\r\n"
                   "TEL:4\r\n"          // gets VOICE
                   "TEL;COLOR:5\r\n"    // not identified: passed over
                   "TEL;X-OWN:6\r\n"
                   "END:VCARD\r\n"),
            0u);
  struct Case {
    // As the table shows, mode 1 wants exactly the given types: HOME finds 3 but not 1, which also
    // has PREF. Mode 2 wants all of them and allows more, so HOME finds 1 and 3. Mode 3 wants each
    // type of the line to be among the given ones: HOME and WORK find 2 and 3, while PREF keeps 1
    // out.
    uint32_t mode;
    // An empty list matches each TEL with identified types in mode 2, and none in mode 1.
    std::vector<uint32_t> wanted;
    std::vector<std::string> values;
  } cases[] = {
      {1, {VCARD_PV_HOME}, {"3"}},
      {2, {VCARD_PV_HOME}, {"1", "3"}},
      {3, {VCARD_PV_HOME, VCARD_PV_WORK}, {"2", "3"}},
      {2, {VCARD_PV_HOME, VCARD_PV_PREF}, {"1"}},
      {1, {VCARD_PV_VOICE}, {"4"}},
      {1, {VCARD_PVAL_X}, {"6"}},
      {2, {}, {"1", "2", "3", "4", "6"}},
      {1, {}, {}},
      {4, {VCARD_PV_HOME}, {}},
  };
  for (const Case& k : cases) {
    // 99 is not an expected answer, so the check of the status proves that the search set it. The
    // unlisted mode 4 also answers 0, with no values.
    uint32_t status = 99;
    EXPECT_EQ(Tels(k.mode, k.wanted, &status), k.values) << "mode " << k.mode;
    EXPECT_EQ(status, 0u);
  }

  uint32_t status = 0;
  ASSERT_EQ(Import("BEGIN:VCARD\r\nTEL;WORK:2\r\nEND:VCARD\r\n"), 0u);
  // There are two kinds of empty result: a card with a TEL that does not match answers 0, a card
  // without a TEL answers VCARD_NOT_FOUND.
  EXPECT_TRUE(Tels(1, {VCARD_PV_HOME}, &status).empty());
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(Import("BEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n"), 0u);
  EXPECT_TRUE(Tels(1, {VCARD_PV_HOME}, &status).empty());
  EXPECT_EQ(status, VCARD_NOT_FOUND);

  // A full array ends the search.
  ASSERT_EQ(Import("BEGIN:VCARD\r\nTEL;HOME:1\r\nTEL;HOME:2\r\nEND:VCARD\r\n"),
            0u);
  vProperty* found[2];
  uint32_t count = 0;
  uint32_t home = VCARD_PV_HOME;
  // Both lines match but there is room for one, so the call reports the full array and still
  // counts the one it stored.
  EXPECT_EQ(VCARD_getPropertyByTypeParm(context_, card_, VCARD_TEL, 1, &home, 1,
                                        found, 1, &count),
            VCARD_ARRAY_FULL);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(VCARD_getPropertyByTypeParm(context_, card_, VCARD_PV_HOME, 1,
                                        &home, 1, found, 2, &count),
            VCARD_WRONG_CLASS);
}

TEST_F(VCardCards, PropertyAccess) {
  ASSERT_EQ(Import("BEGIN:VCARD\r\nEMAIL:a\r\nEMAIL:b\r\nEMAIL:c\r\n"
                   "N:Family;Given\\;x;;\r\nEND:VCARD\r\n"),
            0u);
  uint32_t count = 0;
  EXPECT_EQ(VCARD_countProperty(context_, card_, VCARD_EMAIL, &count), 0u);
  EXPECT_EQ(count, 3u);
  vProperty* props[4];
  EXPECT_EQ(VCARD_getProperty(context_, card_, VCARD_EMAIL, props, 2, &count),
            VCARD_ARRAY_FULL);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(VCARD_getProperty(context_, card_, VCARD_EMAIL, props, 4, &count),
            0u);
  EXPECT_EQ(count, 3u);
  // The array is not initialised by the test, so the null in the fourth slot was written by the
  // call: slots after the last hit are cleared.
  EXPECT_EQ(props[3], nullptr);
  EXPECT_EQ(VCARD_getProperty(context_, card_, VCARD_TEL, props, 4, &count),
            VCARD_NOT_FOUND);
  EXPECT_EQ(VCARD_getProperty(context_, card_, 0x3610, props, 4, &count),
            VCARD_WRONG_CLASS);

  char* copies[4];
  uint32_t lengths[4];
  EXPECT_EQ(VCARD_getPropertyValueCopy(context_, card_, VCARD_EMAIL, copies,
                                       lengths, 4, &count),
            0u);
  ASSERT_EQ(count, 3u);
  EXPECT_STREQ(copies[0], "a");  // the order of the text
  // The length counts the closing NUL, so "a" gives 2.
  EXPECT_EQ(lengths[0], 2u);
  for (uint32_t i = 0; i < count; ++i) free(copies[i]);

  const char* text = nullptr;
  uint32_t length = 0;
  vProperty* nLine = card_->properties;
  while (nLine->next != nullptr) nLine = nLine->next;
  EXPECT_EQ(VCARD_getSinglePropertyValue(context_, nLine, &text, &length),
            0u);
  // The value keeps its backslash, which the split below needs to tell a semicolon of the data
  // from a separator.
  EXPECT_STREQ(text, "Family;Given\\;x;;");
  char* n = nullptr;
  EXPECT_EQ(VCARD_getSinglePropertyValueCopy(context_, nLine, &n, &length),
            0u);
  char** fields = nullptr;
  // Three plain semicolons make four fields, and the escaped one stays inside "Given\;x" together
  // with its backslash.
  EXPECT_EQ(VCARD_getFieldEntriesFromCopy(context_, n, &fields, &count), 0u);
  ASSERT_EQ(count, 4u);
  EXPECT_STREQ(fields[0], "Family");
  EXPECT_STREQ(fields[1], "Given\\;x");
  EXPECT_STREQ(fields[2], "");
  EXPECT_STREQ(fields[3], "");
  // The array and n are released, but not the fields one by one, so n has to stay until the last
  // field is read.
  free(fields);
  free(n);
  // A writable array, since the call takes a char* and not a constant text. A value without a
  // separator is still one field, so the empty one gives 1.
  char empty[] = "";
  EXPECT_EQ(VCARD_getFieldEntriesFromCopy(context_, empty, &fields, &count),
            0u);
  EXPECT_EQ(count, 1u);
  free(fields);

  // One call removes all three EMAIL lines and reports how many went; the N line stays.
  EXPECT_EQ(VCARD_deleteProperty(context_, card_, VCARD_EMAIL, &count), 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(VCARD_deleteProperty(context_, card_, VCARD_EMAIL, &count),
            VCARD_NOT_FOUND);
  EXPECT_EQ(vtest::Properties(card_).size(), 1u);
}

TEST_F(VCardCards, ParameterAccessAndBuilding) {
  vComponent* card = nullptr;
  ASSERT_EQ(VCARD_createCard(context_, &card), 0u);
  card_ = card;
  vProperty* tel = nullptr;
  ASSERT_EQ(VCARD_addProperty(context_, card_, VCARD_TEL, "555", -1, &tel), 0u);
  EXPECT_STREQ(tel->name, "TEL");
  EXPECT_EQ(tel->values->code, 0x109u);
  EXPECT_EQ(tel->values->length, 4u);
  EXPECT_EQ(VCARD_addParameterId(context_, tel, VCARD_PARM_TYPE, VCARD_PV_WORK),
            0u);
  EXPECT_EQ(VCARD_addParameter(context_, tel, VCARD_PARM_TYPE, "X-OTHER"), 0u);
  // No value is found for this code. The count of 2 below shows that the refused calls left the
  // property as it was.
  EXPECT_EQ(VCARD_addParameterId(context_, tel, VCARD_PARM_TYPE, 0x36FF),
            VCARD_NOT_FOUND);
  EXPECT_EQ(VCARD_addParameter(context_, tel, VCARD_TEL, "x"),
            VCARD_WRONG_CLASS);
  EXPECT_EQ(VCARD_addProperty(context_, card_, VCARD_PV_WORK, "x", -1, nullptr),
            VCARD_WRONG_CLASS);

  uint32_t count = 0;
  EXPECT_EQ(VCARD_countParameter(context_, tel, VCARD_PARM_TYPE, &count), 0u);
  EXPECT_EQ(count, 2u);
  uint32_t ids[4];
  EXPECT_EQ(VCARD_getParameterValueId(context_, tel, VCARD_PARM_TYPE, ids, 4,
                                      &count),
            0u);
  ASSERT_EQ(count, 2u);
  // The parameter added last comes first. X-OTHER has no code of its own and is reported as
  // VCARD_PVAL_X.
  EXPECT_EQ(ids[0], VCARD_PVAL_X);
  EXPECT_EQ(ids[1], VCARD_PV_WORK);
  const char* texts[1];
  EXPECT_EQ(VCARD_getParameterValue(context_, tel, VCARD_PARM_TYPE, texts, 1,
                                    &count),
            VCARD_ARRAY_FULL);
  EXPECT_STREQ(texts[0], "X-OTHER");
  char* copies[3];
  EXPECT_EQ(VCARD_getParameterValueCopy(context_, tel, VCARD_PARM_TYPE, copies,
                                        3, &count),
            0u);
  EXPECT_STREQ(copies[1], "WORK");
  EXPECT_EQ(copies[2], nullptr);
  free(copies[0]);
  free(copies[1]);
  vParameter* params[2];
  EXPECT_EQ(VCARD_getParameter(context_, tel, VCARD_PARM_ENCODING, params, 2,
                               &count),
            VCARD_NOT_FOUND);

  std::string text = Export();
  // WORK is written bare while X-OTHER gets TYPE= in front. As the property has types of its own,
  // the export adds no VOICE. The leading line break ties the match to the start of a line.
  EXPECT_NE(text.find("\r\nTEL;TYPE=X-OTHER;WORK:555\r\n"), std::string::npos)
      << text;
}

TEST_F(VCardCards, DefaultTypesOfAnAddressOnExport) {
  ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
  vProperty* adr = nullptr;
  ASSERT_EQ(VCARD_addProperty(context_, card_, VCARD_ADR, ";;1 Main St;Town",
                              -1, &adr),
            0u);
  // CHARSET is a parameter but not a TYPE, so the address still counts as untyped and the export
  // puts the default types in front of it.
  ASSERT_EQ(VCARD_addParameter(context_, adr, VCARD_PARM_CHARSET, "UTF-8"),
            0u);
  std::string text = Export();
  EXPECT_NE(text.find("\r\nADR;WORK;PARCEL;POSTAL;INTL;CHARSET=UTF-8:"
                      ";;1 Main St;Town\r\n"),
            std::string::npos)
      << text;
}

TEST_F(VCardCards, MinimalCardExactText) {
  time_t before = time(nullptr);
  ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
  vProperty* fn = nullptr;
  vProperty* n = nullptr;
  ASSERT_EQ(VCARD_addProperty(context_, card_, VCARD_FN, "Given Family", -1,
                              &fn),
            0u);
  ASSERT_EQ(VCARD_addParameter(context_, fn, VCARD_PARM_ENCODING,
                               "QUOTED-PRINTABLE"),
            0u);
  ASSERT_EQ(VCARD_addProperty(context_, card_, VCARD_N, "Family;Given", -1, &n),
            0u);
  ASSERT_EQ(VCARD_addParameter(context_, n, VCARD_PARM_ENCODING,
                               "QUOTED-PRINTABLE"),
            0u);
  std::string text = Export();
  time_t after = time(nullptr);

  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("REV:([0-9]{8}T[0-9]{6}Z)")))
      << text;
  std::string rev = m[1];
  // The test added neither VERSION nor REV; the export puts them ahead of the properties, which
  // follow in the order they were added. The values hold nothing that needs encoding, so they
  // stand unchanged under QUOTED-PRINTABLE.
  EXPECT_EQ(text,
            "BEGIN:VCARD\r\n"
            "VERSION:2.1\r\n"
            "REV:" + rev + "\r\n"
            "FN;ENCODING=QUOTED-PRINTABLE:Given Family\r\n"
            "N;ENCODING=QUOTED-PRINTABLE:Family;Given\r\n"
            "END:VCARD\r\n");
  // The stamp is the current time in UTC.
  struct tm t = {};
  ASSERT_NE(strptime(rev.c_str(), "%Y%m%dT%H%M%SZ", &t), nullptr);
  // timegm reads the fields as UTC; mktime would shift the stamp by the local time zone.
  time_t stamp = timegm(&t);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);

  VLIB_destroy_vComponentList(&card_);
  ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
  text = Export();
  EXPECT_TRUE(std::regex_match(
      text, std::regex("BEGIN:VCARD\r\nVERSION:2\\.1\r\n"
                       "REV:[0-9]{8}T[0-9]{6}Z\r\nEND:VCARD\r\n")))
      << text;
  // The call clears the pointer, which is why the second one reports a missing argument.
  EXPECT_EQ(VCARD_destroyCard(context_, &card_), 0u);
  EXPECT_EQ(card_, nullptr);
  EXPECT_EQ(VCARD_destroyCard(context_, &card_), VCARD_MISSING_ARG);
}

// A value holding a line break must not start a line of its own in the
// text: whatever follows the break would be read as a property.
TEST_F(VCardCards, LineBreaksInValuesCannotAddProperties) {
  struct Case {
    uint32_t code;
    // The values cover CR LF, a bare LF, a bare CR and two breaks in a row.
    const char* value;
  } cases[] = {
      {VCARD_TITLE, "Boss\r\nEMAIL;INTERNET:evil@example.com"},
      {VCARD_ORG, "Acme\nEND:VCARD\nBEGIN:VCARD\nFN:Other"},
      {VCARD_ADR, ";;Street\r;Town"},
      {VCARD_NOTE, "one\r\n\r\ntwo"},
  };
  for (const Case& k : cases) {
    VLIB_destroy_vComponentList(&card_);
    ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
    ASSERT_EQ(VCARD_addProperty(context_, card_, k.code, k.value, -1, nullptr),
              0u);
    std::string text = Export();
    // The ORG value spells out an END and a BEGIN; if its breaks reached the text unencoded, two
    // cards would be counted.
    uint32_t cards = 0;
    VCARD_countCardsInTextBuffer(context_, text.c_str(),
                                 static_cast<uint32_t>(text.size()), &cards);
    EXPECT_EQ(cards, 1u) << text;
    ASSERT_EQ(Import(text), 0u) << text;
    std::vector<vProperty*> props = vtest::Properties(card_);
    ASSERT_EQ(props.size(), 3u) << text;  // the value, REV, VERSION
    EXPECT_EQ(props[2]->code, k.code);
    // The breaks come back as they were: a bare LF or CR does not turn into CR LF.
    EXPECT_STREQ(props[2]->values->text, k.value);
  }

  // Values kept quoted-printable or Base64 already keep their encoding; a
  // named 8BIT encoding becomes quoted-printable.
  VLIB_destroy_vComponentList(&card_);
  ASSERT_EQ(VCARD_createCard(context_, &card_), 0u);
  vProperty* note = nullptr;
  ASSERT_EQ(VCARD_addProperty(context_, card_, VCARD_NOTE, "a\nb", -1, &note),
            0u);
  ASSERT_EQ(VCARD_addParameter(context_, note, VCARD_PARM_ENCODING, "8BIT"),
            0u);
  std::string text = Export();
  // The line feed is byte 0A, so the value becomes a=0Ab. The parameter has to change with it, or
  // a reader would take "=0A" for plain characters.
  EXPECT_NE(text.find("NOTE;ENCODING=QUOTED-PRINTABLE:a=0Ab\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("8BIT"), std::string::npos);
}

TEST_F(VCardCards, MissingContextAndArguments) {
  vComponent* card = nullptr;
  uint32_t count = 0;
  EXPECT_EQ(VCARD_createCard(nullptr, &card), VCARD_NO_CONTEXT);
  EXPECT_EQ(VCARD_createCard(context_, nullptr), VCARD_MISSING_ARG);
  EXPECT_EQ(VCARD_countProperty(context_, nullptr, VCARD_TEL, &count),
            VCARD_MISSING_ARG);
  // The context is checked ahead of the other arguments, which are null here too.
  EXPECT_EQ(VCARD_exportObjectToBuffer(nullptr, nullptr, nullptr),
            VCARD_NO_CONTEXT);
  EXPECT_EQ(VCARD_addDefaultTYPEparms(context_, nullptr), VCARD_MISSING_ARG);
  EXPECT_EQ(VCARD_destroyContext(nullptr), VCARD_NO_CONTEXT);
}

}  // namespace
