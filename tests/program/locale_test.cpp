// The program's locale: the user's, with Latin-1 character classes, and
// the text that a typed key of a character Latin-1 lacks is given.
#include <X11/Intrinsic.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ProgramLocale.h"
#include "app/TypingHook.h"

namespace {

TEST(ProgramLocale, TheLatin1LocalesTriedForALocaleName) {
  const struct {
    const char* name;
    std::vector<std::string> tried;
  } rows[] = {
      {"de_DE.UTF-8",
       {"de_DE.ISO-8859-1", "de_DE.iso88591", "de_DE.ISO8859-1", "de_DE", "C"}},
      {"sv_SE.utf8@euro",
       {"sv_SE.ISO-8859-1@euro", "sv_SE.iso88591@euro", "sv_SE.ISO8859-1@euro", "sv_SE", "C"}},
      {"C.UTF-8", {"C"}},
      {"POSIX", {"C"}},
      {"", {"C"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Latin1LocaleCandidates(row.name), row.tried) << row.name;
}

// In the usual UTF-8 locale the language procedure leaves a locale whose
// character classes are Latin-1, one byte a character, and keeps the other
// categories of the user's locale.
TEST(ProgramLocale, AUtf8LocaleGetsLatin1CharacterClasses) {
  const std::string before = setlocale(LC_ALL, nullptr);
  const char* lang = getenv("LANG");
  const std::string savedLang = lang != nullptr ? lang : "";
  const char* all = getenv("LC_ALL");
  const std::string savedAll = all != nullptr ? all : "";
  const char* ctype = getenv("LC_CTYPE");
  const std::string savedCtype = ctype != nullptr ? ctype : "";
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  ASSERT_NE(setlocale(LC_ALL, ""), nullptr);
  ASSERT_EQ(MB_CUR_MAX, 6u) << "the test needs the C.UTF-8 locale";
  ASSERT_FALSE(Latin1CharacterClasses());

  const std::string ctypeName = ProgramLanguageProc(nullptr, const_cast<char*>(""), nullptr);
  EXPECT_TRUE(Latin1CharacterClasses());
  EXPECT_EQ(MB_CUR_MAX, 1u);
  EXPECT_EQ(ctypeName, setlocale(LC_CTYPE, nullptr));
  EXPECT_EQ(std::string(setlocale(LC_TIME, nullptr)), "C.UTF-8");

  // A Latin-1 locale already is one: nothing changes.
  setlocale(LC_ALL, "C");
  ProgramLanguageProc(nullptr, const_cast<char*>("C"), nullptr);
  EXPECT_EQ(std::string(setlocale(LC_CTYPE, nullptr)), "C");

  setlocale(LC_ALL, before.c_str());
  if (lang != nullptr) setenv("LANG", savedLang.c_str(), 1); else unsetenv("LANG");
  if (all != nullptr) setenv("LC_ALL", savedAll.c_str(), 1);
  if (ctype != nullptr) setenv("LC_CTYPE", savedCtype.c_str(), 1);
}

// What a typed key inserts when Latin-1 lacks its character: what the
// import makes of that character.
TEST(ProgramLocale, KeysOfCharactersLatin1LacksGiveTheImportsText) {
  const struct {
    KeySym keysym;
    const char* text;
  } rows[] = {
      {XK_EuroSign, "EUR"},
      {0x10020AC, "EUR"},         // the euro sign as a Unicode keysym
      {0x1f5, "o"},               // odoubleacute (Latin-2)
      {0x1000151, "o"},           // the same, as a Unicode keysym
      {0x1a3, "L"},               // Lstroke
      {0x13bd, "oe"},             // oe (Latin-9)
      {0xad2, "\""},              // leftdoublequotemark
      {0xaa9, "-"},               // emdash
      {0xaae, "..."},             // ellipsis
      {0x7d9, "?"},               // Greek OMEGA: nothing near it
      {0x100200B, ""},            // zero width space: nothing
      {XK_eacute, ""},            // Latin-1 has it: the toolkit inserts it
      {XK_a, ""},
      {XK_Return, ""},            // no character
      {XK_dead_acute, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Latin1TextOfKeysym(row.keysym), row.text) << std::hex << row.keysym;
}

}  // namespace
