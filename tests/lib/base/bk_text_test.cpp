// Number and text conversions, bounded copies, scanning and compares.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/base/bk_list.h"
#include "lib/base/bk_text.h"

namespace {

TEST(NumberText, FixedWidthAndBases) {
  struct Case {
    const char* what;
    std::string got;
    const char* want;
  };
  char b[32];
  // Each result is copied by its length as the row is built, because b is shared and the next
  // conversion overwrites it. Initialisers in braces run from left to right, so the order is
  // fixed.
  auto w = [&](uint32_t n) { return std::string(b, n); };
  const Case cases[] = {
      {"dec 0", w(NumToText(0, b, 'D')), "0"},
      {"hex 255", w(NumToText(255, b, 'X')), "FF"},
      {"oct 8", w(NumToText(8, b, 'O')), "10"},
      {"dec max", w(NumToText(0xFFFFFFFFu, b, 'D')), "4294967295"},
      {"hex8 0x1A", w(HexText8(0x1A, b)), "0000001A"},
      {"hex8 max", w(HexText8(0xDEADBEEF, b)), "DEADBEEF"},
      {"hex2 10", w(HexText2(10, b)), "0A"},
      {"int -45", w(IntToText(-45, b)), "-45"},
      {"int min", w(IntToText(INT32_MIN, b)), "-2147483648"},
      {"int 7", w(IntToText(7, b)), "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(NumberText, SizedConversionsClearAndTerminate) {
  char d[16];
  memset(d, 'z', sizeof d);
  // The count is of digits alone, 5 for 0x15090, while the text also carries a two-character
  // prefix, written with the letter O and not a zero.
  EXPECT_EQ(NumToHexText(d, 0x15090, sizeof d), 5u);
  EXPECT_STREQ(d, "Ox15090");
  for (size_t i = strlen(d); i < sizeof d; ++i) EXPECT_EQ(d[i], '\0');

  char small[5];
  // The prefix takes two of the four places, so the two leading digits stay and the low ones are
  // cut.
  NumToHexText(small, 0x15090, sizeof small);  // room for 4 characters
  EXPECT_STREQ(small, "Ox15");
  // With no buffer and size 0 the call still counts the digits.
  EXPECT_EQ(NumToHexText(nullptr, 0xABC, 0), 3u);
  NumToDecText(d, 4096, sizeof d);
  EXPECT_STREQ(d, "4096");
}

TEST(TextToNumber, Table) {
  struct Case {
    const char* text;
    uint32_t code;
    uint32_t value;
  } cases[] = {
      {"0x1F", 0, 31},   {"0X1f", 0, 31},      {"123", 0, 123},
      {"12a", 0x15043, 12}, {"", 0, 0},        {"0xG", 0x15043, 0},
      {"-1", 0x15043, 0}, {"4294967295", 0, 4294967295u},
  };
  for (const Case& c : cases) {
    // 99 is no row's answer, so a stored 0 shows that the value is written on failure too: "12a"
    // gives an error and the 12 read so far.
    uint32_t v = 99;
    EXPECT_EQ(BK_TextToU32(&v, c.text), c.code) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(BoundedCopy, StrNCopyAndCat) {
  char d[8];
  memset(d, 'x', sizeof d);
  // The bound includes the NUL: 4 leaves three letters and the end.
  BK_StrNCopy(d, "abcdefghij", 4);
  EXPECT_EQ(std::string(d, 4), std::string("abc\0", 4));
  EXPECT_EQ(d[4], 'x');  // nothing written past n

  memset(d, 'x', sizeof d);
  BK_StrNCopy(d, "ab", 6);
  EXPECT_EQ(std::string(d, 7), std::string("ab\0\0\0\0x", 7));

  memset(d, 'x', sizeof d);
  BK_StrNCopy(d, "ab", 0);
  EXPECT_EQ(d[0], 'x');

  char c[8] = "ab";
  // The bound is the whole buffer, not the room left: 2 letters, 5 added and the NUL fill 8 bytes.
  BK_StrNCat(c, "cdefghij", sizeof c);
  EXPECT_STREQ(c, "abcdefg");
  char full[4] = {'a', 'b', 'c', 'd'};  // no NUL within n: left alone
  BK_StrNCat(full, "x", 4);
  EXPECT_EQ(std::string(full, 4), "abcd");
}

TEST(BoundedCopy, MemCopyOverlapsUpwards) {
  char b[] = "abcdef";
  // Source and target share two bytes. A plain copy from the front would reread bytes it had just
  // written and give "ababab".
  BK_MemCopy(b + 2, b, 4);
  EXPECT_STREQ(b, "ababcd");
}

TEST(Scanning, KeyLineAndTrim) {
  char key[32];
  memset(key, 'x', sizeof key);
  BK_StrNCopyUntil(key, "host = calendar.example", 32, " =");
  EXPECT_STREQ(key, "host");
  for (size_t i = 4; i < sizeof key; ++i) EXPECT_EQ(key[i], '\0');

  char shortkey[3];
  BK_StrNCopyUntil(shortkey, "hostname", 3, " =");
  EXPECT_STREQ(shortkey, "ho");

  char until[16];
  EXPECT_STREQ(BK_StrCopyUntil(until, "A.02.53 beta", ". "), "A");
  EXPECT_STREQ(BK_StrSkip("  \tx y", " \t"), "x y");
  EXPECT_STREQ(BK_StrSkip("   ", " "), "");
  // The NUL counts as a member though the set does not name it.
  EXPECT_EQ(BK_CharInSet('\0', "ab"), 1);
  EXPECT_EQ(BK_CharInSet('c', "ab"), 0);

  char t1[] = "abc  ";
  EXPECT_STREQ(BK_StrTrimRight(t1, " "), "abc");
  char t2[] = "   ";
  EXPECT_STREQ(BK_StrTrimRight(t2, " "), "");
}

TEST(NoCase, Compares) {
  EXPECT_EQ(StrNCmpNoCase("HOST", "hostname", 4), 0);
  EXPECT_EQ(StrCmpNoCase("abc", "ABD"), -1);
  EXPECT_EQ(StrCmpNoCase("ABD", "abc"), 1);
  EXPECT_EQ(StrCmpNoCase("Same", "sAME"), 0);
  // A prefix sorts before the longer text.
  EXPECT_EQ(StrCmpNoCase("ab", "abc"), -1);
  EXPECT_EQ(StrNCmpNoCase("x", "y", 0), 0);
}

TEST(Extstr, GrowsByWholeBlocks) {
  KDR_Extstr s;
  ASSERT_EQ(KDR_ExtstrInit(&s, 0), 0u);
  EXPECT_EQ(s.capacity, 256u);
  std::string chunk(300, 'a');
  // 300 characters and the NUL need 301 bytes, which rounds up to two blocks of 256.
  ASSERT_EQ(KDR_ExtstrAddN(&s, chunk.c_str(), 300), 0u);
  EXPECT_EQ(s.capacity, 512u);
  EXPECT_EQ(s.length, 300u);
  ASSERT_EQ(KDR_ExtstrAdd(&s, "bc"), 0u);
  EXPECT_EQ(strlen(s.text), 302u);
  EXPECT_EQ(s.text[301], 'c');
  EXPECT_EQ(KDR_ExtstrAdd(&s, nullptr), 0u);
  KDR_ExtstrFree(&s);
  EXPECT_EQ(s.text, nullptr);
  EXPECT_EQ(s.capacity, 0u);
  EXPECT_EQ(KDR_ExtstrFree(&s), 0u);  // twice is harmless
}

}  // namespace
