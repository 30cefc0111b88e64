// The vObject parser: lines, folding, soft breaks, parameters, values,
// objects and their faults.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/vobject/vparse.h"
#include "tests/lib/vobject/vobject_test_util.h"

namespace {

using vtest::Parsed;
using vtest::Properties;
using vtest::ValueTexts;

std::string Card(const std::string& body) {
  return "BEGIN:VCARD\r\n" + body + "END:VCARD\r\n";
}

// The values of the only property of a one-property card.
struct OneValueCase {
  const char* name;
  std::string body;
  uint32_t options;
  std::vector<std::string> values;
  uint32_t marker;
};

TEST(VObjectParser, ValuesOfOneLine) {
  const OneValueCase cases[] = {
      {"folded line", "NOTE:abc\r\n def\r\n", 0, {"abcdef"}, 0},
      {"two blanks keep one", "NOTE:abc\r\n  def\r\n", 0, {"abc def"}, 0},
      {"tab folds too", "NOTE:abc\r\n\tdef\r\n", 0, {"abcdef"}, 0},
      {"lone LF line ends", "NOTE:abc\n def\n", 0, {"abcdef"}, 0},
      // A soft break removes the "=" and the line break only: the blank
      // after it is content, not a fold.
      {"QP soft break with blank",
       "NOTE;ENCODING=QUOTED-PRINTABLE:come=\r\n to=3Dd\r\n", 0, {"come to=d"},
       VLIB_ENC_QP},
      {"QP soft break without blank",
       "NOTE;ENCODING=QUOTED-PRINTABLE:ab=\r\nc=3Dd\r\n", 0, {"abc=d"},
       VLIB_ENC_QP},
      {"QP named Q", "NOTE;ENCODING=q:a=0D=0Ab=\r\nc\r\n", 0, {"a\r\nbc"},
       VLIB_ENC_QP},
      {"QP kept encoded", "NOTE;ENCODING=QUOTED-PRINTABLE:a=3D=\r\n b\r\n",
       VLIB_PARSE_KEEP_ENCODED, {"a=3D b"}, 0},
      // "=" before a line break stays in a value that is not
      // quoted-printable.
      {"plain = stays", "NOTE:a=\r\n b\r\n", 0, {"a=b"}, 0},
      {"Base64 padding stays", "PHOTO;ENCODING=BASE64:YWJj\r\n YQ==\r\n\r\n",
       VLIB_PARSE_KEEP_ENCODED, {"YWJjYQ=="}, 0},
      {"Base64 decoded", "PHOTO;ENCODING=BASE64:YWJj\r\n YQ==\r\n\r\n", 0,
       {"abca"}, VLIB_ENC_BASE64},
      {"comma splits", "NOTE:Family, Given\r\n", 0, {"Family", "Given"}, 0},
      {"comma kept with option 8", "NOTE:Family, Given\r\n",
       VLIB_PARSE_NO_COMMA, {"Family, Given"}, 0},
      {"semicolons stay", "N:Family;Given;;;\r\n", 0, {"Family;Given;;;"}, 0},
      {"trailing comma", "NOTE:a,\r\n", 0, {"a"}, 0},
      {"escaped comma", "NOTE:a\\,b,c\r\n", 0, {"a\\,b", "c"}, 0},
      // Double quotes and backslashes of a property value are text.
      {"quoted value", "NOTE:\"one\\ntwo \\\"q\\\"\"\r\n", 0,
       {"\"one\\ntwo \\\"q\\\"\""}, 0},
      {"leading blanks of value", "NOTE:   x\r\n", 0, {"x"}, 0},
  };
  for (const OneValueCase& k : cases) {
    Parsed parsed(Card(k.body), k.options);
    EXPECT_EQ(parsed.status, 0u) << k.name;
    ASSERT_NE(parsed.component, nullptr) << k.name;
    std::vector<vProperty*> props = Properties(parsed.component);
    ASSERT_EQ(props.size(), 1u) << k.name;
    EXPECT_EQ(ValueTexts(props[0]->values), k.values) << k.name;
    EXPECT_EQ(props[0]->values->marker, k.marker) << k.name;
  }
}

TEST(VObjectParser, OneCard) {
  std::string text = "BEGIN:VCARD\r\nFN:Given\r\nEND:VCARD\r\n";
  Parsed parsed(text, 0);
  EXPECT_EQ(parsed.status, 0u);
  ASSERT_NE(parsed.component, nullptr);
  EXPECT_STREQ(parsed.component->name, "VCARD");
  EXPECT_EQ(parsed.component->code, 0x400u);
  EXPECT_EQ(parsed.rest, nullptr);
  EXPECT_EQ(parsed.remaining, 0);
  std::vector<vProperty*> props = Properties(parsed.component);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_STREQ(props[0]->name, "FN");
  EXPECT_EQ(props[0]->code, 0x200u);
  EXPECT_EQ(ValueTexts(props[0]->values), std::vector<std::string>{"Given"});
  EXPECT_EQ(props[0]->values->length, 6u);
}

TEST(VObjectParser, CardsOneAfterAnother) {
  std::string first = "BEGIN:VCARD\r\nFN:One\r\n\r\nN:x\r\nEND:VCARD\r\n";
  std::string second = "BEGIN:VCARD\r\nFN:Two\r\nEND:VCARD\r\n";
  std::string text = first + second;
  Parsed one(text, 0);
  EXPECT_EQ(one.status, 0u);
  ASSERT_NE(one.rest, nullptr);
  EXPECT_EQ(std::string(one.rest), second);
  EXPECT_EQ(one.remaining, static_cast<int32_t>(second.size()));
  // Empty lines between properties are ignored; properties keep the order
  // of the text.
  std::vector<vProperty*> props = Properties(one.component);
  ASSERT_EQ(props.size(), 2u);
  EXPECT_STREQ(props[0]->name, "FN");

  vComponent* two = nullptr;
  int32_t remaining = one.remaining;
  const char* rest = nullptr;
  EXPECT_EQ(VLIB_parseObject(&two, one.rest, 0, &remaining, &rest), 0u);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(ValueTexts(two->properties->values),
            std::vector<std::string>{"Two"});
  EXPECT_EQ(rest, nullptr);
  EXPECT_EQ(remaining, 0);
  VLIB_destroy_vComponentList(&two);
}

TEST(VObjectParser, ParametersLastFirst) {
  Parsed parsed(Card("TEL;WORK;VOICE:555\r\nX;A = 1 , 2;B=\"x;y\":v\r\n"),
                0);
  EXPECT_EQ(parsed.status, 0u);
  std::vector<vProperty*> props = Properties(parsed.component);
  ASSERT_EQ(props.size(), 2u);
  vParameter* a = props[0]->parameters;  // TEL
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->name, "");
  EXPECT_EQ(a->code, 0x301u);
  EXPECT_EQ(ValueTexts(a->values), std::vector<std::string>{"VOICE"});
  ASSERT_NE(a->next, nullptr);
  EXPECT_EQ(ValueTexts(a->next->values), std::vector<std::string>{"WORK"});
  EXPECT_EQ(a->next->code, 0x301u);
  EXPECT_EQ(a->next->next, nullptr);

  vParameter* x = props[1]->parameters;  // X: B first, then A
  ASSERT_NE(x, nullptr);
  EXPECT_STREQ(x->name, "B");
  EXPECT_EQ(ValueTexts(x->values), std::vector<std::string>{"x;y"});
  EXPECT_EQ(x->values->marker, VLIB_MARK_QUOTED);
  EXPECT_STREQ(x->next->name, "A");
  EXPECT_EQ(x->next->code, 0x300u);
  EXPECT_EQ(ValueTexts(x->next->values), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(ValueTexts(props[1]->values), std::vector<std::string>{"v"});
}

TEST(VObjectParser, FaultsAreMarkedAndReadingGoesOn) {
  struct Case {
    const char* name;
    std::string body;
    uint32_t options;
    uint32_t status;
    size_t properties;
  } cases[] = {
      {"no colon", "FOO\r\nFN:x\r\n", 0, VLIB_NO_VALUE_PART, 2},
      {"no colon, split", "FOO\r\nFN:x\r\n", VLIB_PARSE_SPLIT,
       VLIB_NO_VALUE_PART, 1},
      {"empty parameter value", "TEL;ENCODING=:555\r\n", 0,
       VLIB_PARAM_NO_VALUE, 1},
      {"nested without name", "BEGIN\r\nEND:X\r\nFN:x\r\n", 0,
       VLIB_BEGIN_NO_NAME, 1},
  };
  for (const auto& k : cases) {
    Parsed parsed(Card(k.body), k.options);
    EXPECT_EQ(parsed.status, k.status) << k.name;
    ASSERT_NE(parsed.component, nullptr) << k.name;
    EXPECT_EQ(Properties(parsed.component).size(), k.properties) << k.name;
  }

  // TEL;ENCODING= keeps the value undecoded and counts as no encoding.
  Parsed enc(Card("TEL;ENCODING=:555\r\n"), 0);
  vProperty* tel = enc.component->properties;
  EXPECT_EQ(tel->parameters->values, nullptr);
  EXPECT_EQ(VLIB_propertyEncoding(tel), VLIB_ENC_NONE);
  EXPECT_EQ(ValueTexts(tel->values), std::vector<std::string>{"555"});

  // TEL;TYPE= at the very end: both faults, the last one answers.
  uint32_t status = 0;
  vProperty* p = VLIB_parsePropertyLine(&status, "TEL;TYPE=", 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(status, VLIB_NO_VALUE_PART);
  EXPECT_EQ(p->values, nullptr);
  ASSERT_NE(p->parameters, nullptr);
  EXPECT_EQ(p->parameters->values, nullptr);
  VLIB_destroy_vPropertyList(&p);
  status = 0;
  size_t used = 0;
  vParameter* params = VLIB_parseParameters(&status, "TYPE=", &used, 0);
  EXPECT_EQ(status, VLIB_PARAM_NO_VALUE);
  VLIB_destroy_vParameterList(&params);
}

TEST(VObjectParser, NoObject) {
  struct Case {
    const char* name;
    std::string text;
    int32_t budget;
  } cases[] = {
      {"empty", "", -1},
      {"budget 0", "BEGIN:VCARD\r\nEND:VCARD\r\n", 0},
      {"first line not BEGIN", "FN:Given\r\nBEGIN:VCARD\r\nEND:VCARD\r\n", -1},
      {"empty name", ":x\r\n", -1},
      {"blank lines only", "\r\n\r\n  \r\n", -1},
  };
  for (const Case& k : cases) {
    Parsed parsed(k.text, 0, k.budget);
    EXPECT_EQ(parsed.status, VLIB_NO_OBJECT) << k.name;
    EXPECT_EQ(parsed.component, nullptr) << k.name;
  }
}

TEST(VObjectParser, ComponentsNestAndAnyEndCloses) {
  std::string text =
      "begin:vcard\r\nFN:a\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:b\r\nEND:VCARD\r\n"
      "END:VCALENDAR\r\nBEGIN:VCARD\r\nEND:VCARD\r\n";
  Parsed parsed(text, 0);
  EXPECT_EQ(parsed.status, 0u);
  ASSERT_NE(parsed.component, nullptr);
  EXPECT_STREQ(parsed.component->name, "vcard");
  ASSERT_NE(parsed.component->children, nullptr);
  EXPECT_EQ(parsed.component->children->parent, parsed.component);
  EXPECT_EQ(ValueTexts(parsed.component->children->properties->values),
            std::vector<std::string>{"b"});
  ASSERT_NE(parsed.rest, nullptr);
  EXPECT_EQ(std::string(parsed.rest), "BEGIN:VCARD\r\nEND:VCARD\r\n");
}

// Deep nesting from a hostile file: each shape once ran the parser (and
// every walk over its tree) out of stack. Past the bound the object is
// refused whole and the rest of the text is not read; up to it the tree is
// kept.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(VObjectParser, NestingPastTheBoundIsRefused) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"nested cards", Repeat("BEGIN:VCARD\r\nVERSION:2.1\r\n", 20000)},
      {"nested events",
       "BEGIN:VCALENDAR\r\n" + Repeat("BEGIN:VEVENT\r\n", 100000)},
      {"lines ended by lone CRs", Repeat("BEGIN:VCARD\r", 100000)},
      {"one past the bound, then closed",
       Repeat("BEGIN:VCARD\r\n", VLIB_MAX_NESTING + 1) +
           Repeat("END:VCARD\r\n", VLIB_MAX_NESTING + 1) +
           "BEGIN:VCARD\r\nEND:VCARD\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed parsed(c.text, 0);
    EXPECT_EQ(parsed.status, VLIB_TOO_DEEP);
    EXPECT_EQ(parsed.component, nullptr);
    EXPECT_EQ(parsed.remaining, 0);
    EXPECT_EQ(parsed.rest, nullptr);
  }

  // At the bound itself the whole tree is read and the text after it left.
  std::string deepest = Repeat("BEGIN:VCARD\r\nFN:x\r\n", VLIB_MAX_NESTING) +
                        Repeat("END:VCARD\r\n", VLIB_MAX_NESTING) + "NEXT";
  Parsed parsed(deepest, 0);
  EXPECT_EQ(parsed.status, 0u);
  int depth = 0;
  for (const vComponent* c = parsed.component; c != nullptr; c = c->children) {
    ++depth;
  }
  EXPECT_EQ(depth, VLIB_MAX_NESTING);
  ASSERT_NE(parsed.rest, nullptr);
  EXPECT_STREQ(parsed.rest, "NEXT");
}

// A card of very many short lines costs many times its size in records:
// past VLIB_MAX_LINES lines the object is refused like a too deep one.
TEST(VObjectParser, ObjectOfTooManyLinesIsRefused) {
  const std::string tels = Repeat("TEL:555\r\n", VLIB_MAX_LINES);
  const std::string overText = "BEGIN:VCARD\r\n" + tels + "END:VCARD\r\nBEGIN:VCARD\r\n";
  Parsed over(overText, 0);
  EXPECT_EQ(over.status, VLIB_TOO_MANY_LINES);
  EXPECT_EQ(over.component, nullptr);
  EXPECT_EQ(over.remaining, 0);
  EXPECT_EQ(over.rest, nullptr);

  // The END line is one of the lines: one TEL fewer and the card is read.
  const std::string fewer = Repeat("TEL:555\r\n", VLIB_MAX_LINES - 1);
  const std::string text = "BEGIN:VCARD\r\n" + fewer + "END:VCARD\r\nNEXT";
  Parsed at(text, 0);
  EXPECT_EQ(at.status, 0u);
  EXPECT_EQ(Properties(at.component).size(), VLIB_MAX_LINES - 1);
  ASSERT_NE(at.rest, nullptr);
  EXPECT_STREQ(at.rest, "NEXT");
}

// Parameters from a hostile file: each costs a record many times its two
// bytes (";A"), so a line of a million of them once took 160 MB. Past the
// bound per line, or past the bound of parameters and values of the whole
// object, the object is refused like a too deep one.
TEST(VObjectParser, PropertiesOfTooManyParametersAreRefused) {
  const uint32_t perLine = VLIB_MAX_PARAMETERS - 1;
  const uint32_t lines = VLIB_MAX_PARTS / perLine + 1;
  const struct {
    const char* name;
    std::string text;
    uint32_t options;
  } refused[] = {
      {"a million bare parameters on one line",
       "BEGIN:VCARD\r\nNOTE" + Repeat(";A", 1000000) + ":x\r\nEND:VCARD\r\n", 8},
      {"one past the bound", Card("TEL" + Repeat(";A", static_cast<int>(VLIB_MAX_PARAMETERS) + 1) + ":1\r\n"), 8},
      {"named parameters", Card("TEL" + Repeat(";TYPE=HOME", static_cast<int>(VLIB_MAX_PARAMETERS) + 1) + ":1\r\n"), 8},
      // Within the bound per line, but not per object.
      {"spread over lines", Card(Repeat("TEL" + Repeat(";A", static_cast<int>(perLine)) + ":1\r\n",
                                        static_cast<int>(lines))), 8},
      {"values split at commas", Card("NOTE:" + Repeat("a,", 50000) + "a\r\n"), 0},
      {"parameter values split at commas",
       Card("TEL;TYPE=" + Repeat("A,", 50000) + "A:1\r\n"), 0},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text + "BEGIN:VCARD\r\nEND:VCARD\r\n";
    Parsed parsed(text, c.options);
    EXPECT_EQ(parsed.status, VLIB_TOO_MANY_PARAMETERS);
    EXPECT_EQ(parsed.component, nullptr);
    EXPECT_EQ(parsed.remaining, 0);
    EXPECT_EQ(parsed.rest, nullptr);
  }

  // At the bound itself the line is read whole, and the text after it left.
  const std::string atText = Card("TEL" + Repeat(";A", static_cast<int>(VLIB_MAX_PARAMETERS)) + ":1\r\n") + "NEXT";
  Parsed at(atText, 8);
  EXPECT_EQ(at.status, 0u);
  ASSERT_EQ(Properties(at.component).size(), 1u);
  uint32_t count = 0;
  for (const vParameter* a = at.component->properties->parameters; a != nullptr; a = a->next)
    ++count;
  EXPECT_EQ(count, VLIB_MAX_PARAMETERS);
  ASSERT_NE(at.rest, nullptr);
  EXPECT_STREQ(at.rest, "NEXT");

  // One line alone stops at the bound too, without the object around it.
  uint32_t status = 0;
  const std::string line = "TEL" + Repeat(";A", 1000000) + ":1";
  vProperty* p = VLIB_parsePropertyLine(&status, line.c_str(), 8);
  EXPECT_EQ(status, VLIB_TOO_MANY_PARAMETERS);
  VLIB_destroy_vPropertyList(&p);
}

TEST(VObjectParser, BudgetStopsTheReading) {
  std::string text = "BEGIN:VCARD\r\nFN:Given\r\nEND:VCARD\r\nTRAILING";
  // The budget ends inside the FN line: the card is closed by the end of
  // the input and nothing is left.
  Parsed parsed(text, 0, 17);
  ASSERT_NE(parsed.component, nullptr);
  EXPECT_EQ(ValueTexts(parsed.component->properties->values),
            std::vector<std::string>{"G"});
  EXPECT_EQ(parsed.remaining, 0);
  EXPECT_EQ(parsed.rest, nullptr);
}

TEST(VObjectParser, SplittingAndRules) {
  std::string body = "CATEGORIES:a,b,c\r\nRRULE:W1 MO,TU\r\nEMPTY:\r\n";
  Parsed split(Card(body), VLIB_PARSE_SPLIT | VLIB_PARSE_RRULE);
  std::vector<std::string> seen;
  for (vProperty* p : Properties(split.component)) {
    for (const std::string& v : ValueTexts(p->values)) {
      seen.push_back(std::string(p->name) + "=" + v);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"CATEGORIES=a", "CATEGORIES=b",
                                            "CATEGORIES=c", "RRULE=W1 MO,TU",
                                            "EMPTY="}));
  Parsed plain(Card(body), 0);
  EXPECT_EQ(ValueTexts(plain.component->properties->next->values),
            (std::vector<std::string>{"W1 MO", "TU"}));
}

TEST(VObjectParser, LogicalLines) {
  const char* text = "\r\n  FN:a\r\n b\r\n\r\nN:c";
  const char* cursor = text;
  int32_t remaining = static_cast<int32_t>(strlen(text));
  char* line = VLIB_readLogicalLine(&cursor, &remaining);
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "FN:ab");
  EXPECT_STREQ(cursor, "N:c");
  free(line);
  line = VLIB_readLogicalLine(&cursor, &remaining);
  EXPECT_STREQ(line, "N:c");
  free(line);
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(VLIB_readLogicalLine(&cursor, &remaining), nullptr);

  char trimmed[] = "name \t ";
  VLIB_trimTrailingBlanks(trimmed);
  EXPECT_STREQ(trimmed, "name");
  EXPECT_STREQ(VLIB_skipBlanks(" \tx "), "x ");

  // Names keep their escapes and lose trailing blanks; a name of blanks
  // only stays as it is.
  uint32_t status = 0;
  vProperty* p = VLIB_parsePropertyLine(&status, "A\\:B  :v", 0);
  EXPECT_STREQ(p->name, "A\\:B");
  VLIB_destroy_vPropertyList(&p);
  p = VLIB_parsePropertyLine(&status, "  :v", 0);
  EXPECT_STREQ(p->name, "  ");
  VLIB_destroy_vPropertyList(&p);
}

}  // namespace
