// The address-book search language: tokens, strings and escapes, grammar,
// and evaluation against a small fixture of entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/localstore/ls_ops.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

// Each field is cut at 32 characters. The last argument goes to user[0], which the language calls
// USER#1, as its numbers start at one.
VELAPI_AddressBookEntry Entry(const char* last, const char* first = "",
                              const char* home_city = "", const char* user1 = "") {
  VELAPI_AddressBookEntry e = MakeEntry(1, 1, last);
  strncpy(e.first_name, first, 32);
  strncpy(e.home.city, home_city, 32);
  strncpy(e.user[0], user1, 32);
  return e;
}

// Evaluates an expression; -1 for a refused expression.
int Eval(const char* expression, const VELAPI_AddressBookEntry& e) {
  uint32_t passes = 0;
  uint32_t rc = ABEntryPassesSearchString(expression, nullptr, &e, &passes);
  // A refusal becomes -1 so that the table can tell it from an accepted expression that the entry
  // does not pass, which is 0.
  if (rc != 0) return -1;
  return static_cast<int>(passes);
}

// A star at the end compares just the characters before it: for "Zimmermann", <= 'Z*' holds and >
// 'Z*' does not. The C++ text \\* is \* in the language, a plain star. Two qualifiers in one
// bracket must both match, so Smith with a home city alone fails. A bare field asks whether it has
// a value, and ~ turns that round.
TEST(ABLanguage, EvaluationTable) {
  VELAPI_AddressBookEntry smith = Entry("Smith", "Ann", "Paris");
  VELAPI_AddressBookEntry small = Entry("SMALL", "Bob");
  VELAPI_AddressBookEntry adams = Entry("Adams", "Cy", "Lyon");
  VELAPI_AddressBookEntry star = Entry("Sm*");
  VELAPI_AddressBookEntry zim = Entry("Zimmermann", "", "", "Zimmermann");
  // An entry without a last name shows how an empty field compares: <= 'M' passes, but < 'M' and
  // <> 'smith' do not.
  VELAPI_AddressBookEntry none = Entry("");
  VELAPI_AddressBookEntry obrien = Entry("O'Brien");
  // A trailing && is accepted, so that row gives 0 for Adams and not -1. Among the refused rows,
  // CITY needs a qualifier, a single = belongs to assignments, and either quote ends a string,
  // which cuts "O'Brien" after the O.
  struct Case {
    const char* expression;
    const VELAPI_AddressBookEntry* entry;
    int result;
  } cases[] = {
      {"LASTNAME == 'Sm*'", &smith, 1},
      {"LASTNAME == 'Sm*'", &small, 1},
      {"LASTNAME == 'Sm*'", &adams, 0},
      {"LASTNAME == 'Sm\\*'", &smith, 0},
      {"LASTNAME == 'Sm\\*'", &star, 1},
      {"LASTNAME == 'smith'", &smith, 1},
      {"LASTNAME == \"SMITH\"", &smith, 1},
      {"LASTNAME <> 'smith'", &adams, 1},
      {"LASTNAME <> 'smith'", &none, 0},
      {"LASTNAME >= 'A' && LASTNAME < 'B'", &adams, 1},
      {"LASTNAME >= 'A' && LASTNAME < 'B'", &smith, 0},
      {"LASTNAME > 'Smith'", &smith, 0},
      {"LASTNAME <= 'M'", &none, 1},
      {"LASTNAME < 'M'", &none, 0},
      {"USER#1 <= 'Z*'", &zim, 1},
      {"USER#1 <= 'Z*'", &none, 1},
      {"USER#1 > 'Z*'", &zim, 0},
      {"city[qual_address_home] == 'Paris'", &smith, 1},
      {"CITY[QUAL_ADDRESS_HOME QUAL_ADDRESS_BUSINESS] == 'Paris'", &smith, 0},
      {"FIRSTNAME == 'Ann' && LASTNAME > 'B'", &smith, 1},
      {"FIRSTNAME == 'Ann' && LASTNAME > 'B'", &adams, 0},
      {"FIRSTNAME", &smith, 1},
      {"FIRSTNAME", &zim, 0},
      {"~ FIRSTNAME", &zim, 1},
      {"LASTNAME == 'A' &&", &adams, 0},
      {"LASTNAME == 'O\\'Brien'", &obrien, 1},
      {"*", &adams, 1},
      // Refused expressions.
      {"CITY == 'Paris'", &smith, -1},
      {"LASTNAME == 'A' FIRSTNAME == 'B'", &adams, -1},
      {"LASTNAME = 'A'", &adams, -1},
      {"LASTNAME == \"O'Brien\"", &obrien, -1},
      {"LASTNAME ==Smith", &smith, -1},
      {"LASTNAME == 'Smi", &smith, -1},
      {"LASTNAME == '", &smith, -1},
      {"CITY[QUAL_ADDRESS_HOME", &smith, -1},
      {"LASTNAME#2 == 'A'", &smith, -1},
      {"USER#3 == 'A'", &smith, -1},
      {"LASTNAME =< 'A'", &smith, -1},
      {"LASTNAME & 'A'", &smith, -1},
      {"NAME == 'A'", &smith, -1},
      {"LASTNAME == 1", &smith, -1},
      {"LASTNAME == $b", &smith, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, Eval(c.expression, *c.entry)) << c.expression;
}

// The strings a lexer reads: the condition's value bytes.
std::string ValueOf(const char* expression, uint32_t* wildcard = nullptr) {
  LS_ABLEX* cx = nullptr;
  EXPECT_EQ(0u, LST_AB_LexicalContextCreate(&cx, 0));
  // This text stays when the tokens or the conditions are refused; the wildcard is then left as
  // the caller set it.
  std::string out = "<refused>";
  BK_LIST list = nullptr;
  if (LST_AB_LexicalTokenListBuild(cx, expression) == 0 &&
      LST_AB_SyntaxConditionListBuild(&list, cx) == 0) {
    uint32_t id;
    LS_ABCOND c;
    EXPECT_EQ(0u, BK_ListGetFirst(list, &id, &c));
    // The value comes with a length, and it is copied out before the list and the context that
    // produced it are destroyed.
    out.assign(static_cast<const char*>(c.value), c.length);
    if (wildcard != nullptr) *wildcard = c.wildcard;
    BK_ListDestroy(&list);
  }
  LST_AB_LexicalContextDestroy(&cx);
  return out;
}

TEST(ABLanguage, StringsAndEscapes) {
  struct Case {
    const char* expression;
    std::string value;
    uint32_t wildcard;
  } cases[] = {
      {"LASTNAME == 'It\\'s'", "It's", 0},
      {"LASTNAME == '$b'", std::string(1, '\b'), 0},
      {"LASTNAME == '\\q'", "\\", 0},
      {"LASTNAME == '$5'", "$", 0},
      {"LASTNAME == 'a\\tb'", "a\tb", 0},
      {"LASTNAME == 'Sm*'", "Sm", 1},
      {"LASTNAME == 'Sm\\*'", "Sm*", 0},
      {"LASTNAME == '*'", "", 1},
      {"LASTNAME == \"mixed'", "mixed", 0},  // either quote closes
      {"LASTNAME == 'two\nlines'", "<refused>", 0},
  };
  for (const Case& c : cases) {
    // Starts at 9, neither 0 nor 1, so a wildcard that was not written shows up.
    uint32_t wildcard = 9;
    EXPECT_EQ(c.value, ValueOf(c.expression, &wildcard)) << c.expression;
    if (c.value != "<refused>") {
      EXPECT_EQ(c.wildcard, wildcard) << c.expression;
    }
  }
}

TEST(ABLanguage, GrammarAndBinaryValues) {
  LS_ABLEX* cx = nullptr;
  ASSERT_EQ(0u, LST_AB_LexicalContextCreate(&cx, 1));
  uint8_t bytes[2] = {0x01, 0x00};
  // The bytes must be in the context before the token list is built, since $b outside quotes takes
  // its value from there; inside quotes it is a backspace.
  ASSERT_EQ(0u, LST_AB_LexicalContextBinaryAdd(cx, 7, bytes, 2));
  ASSERT_EQ(0u, LST_AB_LexicalTokenListBuild(cx, "COMPANY == $b && ~ ALIASNAME && USER#2"));
  EXPECT_EQ(1u, LST_AB_LexicalTokenListBuild(cx, "LASTNAME"));  // one expression per context
  BK_LIST list = nullptr;
  ASSERT_EQ(0u, LST_AB_SyntaxConditionListBuild(&list, cx));
  LS_ABCOND c[3];
  uint32_t id;
  // The conditions come back in the order written: a comparison, a negated presence test and a
  // plain presence test. The kind 7 given with the bytes returns as the value kind of the first.
  ASSERT_EQ(0u, BK_ListGetFirst(list, &id, &c[0]));
  ASSERT_EQ(0u, BK_ListGetNext(list, &id, &c[1]));
  ASSERT_EQ(0u, BK_ListGetNext(list, &id, &c[2]));
  EXPECT_EQ(9519, c[0].field);
  EXPECT_EQ(2, c[0].op);
  EXPECT_EQ(7u, c[0].value_kind);
  EXPECT_EQ(2u, c[0].length);
  EXPECT_EQ(9481, c[1].field);
  EXPECT_EQ(1u, c[1].negation);
  EXPECT_EQ(9504, c[2].field);
  EXPECT_EQ(1u, c[2].presence);
  BK_ListDestroy(&list);
  ASSERT_EQ(0u, LST_AB_LexicalContextDestroy(&cx));
  EXPECT_EQ(nullptr, cx);
  // A second placeholder without a value.
  ASSERT_EQ(0u, LST_AB_LexicalContextCreate(&cx, 0));
  ASSERT_EQ(0u, LST_AB_LexicalContextBinaryAdd(cx, 7, bytes, 2));
  // One value was added, so the first placeholder uses it up and the second, written \b, finds
  // none.
  EXPECT_EQ(0x132FAu, LST_AB_LexicalTokenListBuild(cx, "COMPANY == $b && COMPANY == \\b"));
  LST_AB_LexicalContextDestroy(&cx);
}

// "FIRSTNAME && " is 13 characters and two tokens. The first 1000 copies make 2000 tokens and
// pass, trailing && included; the 33000 copies make 66000 tokens and are refused.
TEST(ABLanguage, OverlongTokenListsAreRefused) {
  std::string many;
  for (int i = 0; i < 33000; i++) many += "FIRSTNAME && ";
  VELAPI_AddressBookEntry e = Entry("Smith", "Ann");
  EXPECT_EQ(1, Eval(many.substr(0, 13 * 1000).c_str(), e));
  EXPECT_EQ(-1, Eval(many.c_str(), e));
}

TEST(ABLanguage, AssignmentAndIdentifierLists) {
  LS_ABLEX* cx = nullptr;
  ASSERT_EQ(0u, LST_AB_LexicalContextCreate(&cx, 0));
  // Assignments use a single = and follow one another without &&, unlike conditions. A star at the
  // end of an assigned value is still reported as a wildcard.
  ASSERT_EQ(0u, LST_AB_LexicalTokenListBuild(cx, "LASTNAME = 'Okafor' USER#2 = 'x*'"));
  BK_LIST list = nullptr;
  ASSERT_EQ(0u, LST_AB_SyntaxAssignListBuild(&list, cx));
  uint32_t id;
  LS_ABASSIGN a;
  ASSERT_EQ(0u, BK_ListGetFirst(list, &id, &a));
  EXPECT_EQ(9479, a.field);
  EXPECT_EQ("Okafor", std::string(static_cast<const char*>(a.value), a.length));
  ASSERT_EQ(0u, BK_ListGetNext(list, &id, &a));
  EXPECT_EQ(9504, a.field);
  EXPECT_EQ(1u, a.wildcard);
  BK_ListDestroy(&list);
  EXPECT_NE(0u, LST_AB_SyntaxIdentifierListBuild(&list, cx));  // values are no identifiers
  LST_AB_LexicalContextDestroy(&cx);
  ASSERT_EQ(0u, LST_AB_LexicalContextCreate(&cx, 0));
  // Plain names form an identifier list. The qualifier and the number are part of the name and
  // decide the field id: USER#1 is 9503 here, where USER#2 was 9504 above.
  ASSERT_EQ(0u, LST_AB_LexicalTokenListBuild(cx, "COMPANY STATE[QUAL_ADDRESS_HOME] USER#1"));
  ASSERT_EQ(0u, LST_AB_SyntaxIdentifierListBuild(&list, cx));
  uint16_t f[3];
  ASSERT_EQ(0u, BK_ListGetFirst(list, &id, &f[0]));
  ASSERT_EQ(0u, BK_ListGetNext(list, &id, &f[1]));
  ASSERT_EQ(0u, BK_ListGetNext(list, &id, &f[2]));
  EXPECT_EQ(9519, f[0]);
  EXPECT_EQ(9510, f[1]);
  EXPECT_EQ(9503, f[2]);
  BK_ListDestroy(&list);
  // The same names are no assignment list, as no = and value follow them.
  EXPECT_EQ(0x132E9u, LST_AB_SyntaxAssignListBuild(&list, cx));
  LST_AB_LexicalContextDestroy(&cx);
}

}  // namespace
