/*
 * Checks KDR_String by comparing its results with literal texts, one group of operations to a
 * test. The cases lean towards the edges: empty text, positions past the end, sizes of 0 and 1,
 * and arguments that point into the string itself. Many calls run on a temporary and compare what
 * the method returns, while others look at the object afterwards to see whether it changed too.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "foundation/KDR_String.h"

TEST(String, EmptyStringsOwnNothing) {
  KDR_String s;
  EXPECT_EQ(0u, s.GetLength());
  // An empty string still hands out a terminated buffer, so callers can use GetBuffer without a
  // null check.
  ASSERT_NE(nullptr, s.GetBuffer());
  EXPECT_EQ('\0', s.GetBuffer()[0]);
  s = "abc";
  s = "";
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ('\0', s.GetBuffer()[0]);
}

TEST(String, SelfAssignmentAndOwnText) {
  KDR_String s("hello");
  const char* before = s.GetBuffer();
  s = s.GetBuffer();
  // Assigning a string its own buffer must keep the storage; freeing it first would destroy the
  // source of the copy.
  EXPECT_EQ(before, s.GetBuffer());
  s = s;
  EXPECT_EQ("hello", s);
  s = s.GetBuffer() + 2;  // a part of its own text
  EXPECT_EQ("llo", s);
  // A single character is assigned here, not a C string, so the result has length 1 and holds a
  // zero byte. The length is therefore stored and not found by looking for the terminator.
  s = '\0';
  EXPECT_EQ(1u, s.GetLength());
  EXPECT_EQ('\0', s.GetAt(0));
}

TEST(String, Concatenation) {
  KDR_String a("ab");
  EXPECT_EQ("abcd", a + "cd");
  EXPECT_EQ("xyab", "xy" + a);
  a += 'c';
  a += KDR_String("d");
  EXPECT_EQ("abcd", a);
  std::ostringstream out;
  out << a;
  EXPECT_EQ("abcd", out.str());
}

TEST(String, Parts) {
  KDR_String abc("abc");
  // The count is cut to what is left: from position 1 of "abc" only two characters remain,
  // although 10 are asked for. A start at or past the end gives an empty string.
  EXPECT_EQ("bc", abc.Mid(1, 10));
  EXPECT_EQ("", abc.Mid(5, 1));
  EXPECT_EQ("c", abc.Mid(2));
  EXPECT_EQ("", abc.Mid(3));
  EXPECT_EQ("abc", abc.Right(5));
  EXPECT_EQ("", abc.Left(0));
  EXPECT_EQ("ab", abc.Left(2));
  EXPECT_EQ("aba", KDR_String("abacus").SpanIncluding("ab"));
  // The second argument is a set of characters, not a substring: the span stops at the 'c' in
  // position 3, the first character found in "cu".
  EXPECT_EQ("aba", KDR_String("abacus").SpanExcluding("cu"));
}

TEST(String, Trims) {
  EXPECT_EQ("a b", KDR_String("  a b  ").Trim());
  EXPECT_EQ("", KDR_String(" \t\n ").Trim());
  EXPECT_EQ("x  ", KDR_String("  x  ").TrimLeft());
  EXPECT_EQ("  x", KDR_String("  x  ").TrimRight());
}

TEST(String, ReplaceTable) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    const char* expected;
  } cases[] = {
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "b", "ba"},
      {"banana", "a", "xy", "bxynxynxy"},
      {"banana", "an", "AN", "bANANa"},   // same length: in place
      {"banana", "zz", "q", "banana"},    // no occurrence
      {"abab", "ab", "", ""},             // everything removed
      {"banana", "", "x", "banana"},      // empty find changes nothing
  };
  // Replacement runs from left to right without overlap and does not search the inserted text
  // again. In "aaa" the first two characters become "b" and the single "a" left over stays, giving
  // "ba".
  for (const Case& c : cases) {
    KDR_String s(c.text);
    s.ReplaceAll(c.find, c.with);
    EXPECT_EQ(c.expected, s) << c.text << " / " << c.find;
  }
  KDR_String b("banana");
  EXPECT_EQ("bonono", b.Replace('a', 'o'));
  // The terminator does not count as a character of the text, so there is nothing to replace.
  EXPECT_EQ("banana", KDR_String("banana").Replace('\0', 'x'));
  KDR_String r("banana");
  // The search starts at position 2, so the "an" at 1 is passed over and the one at 3 is replaced.
  EXPECT_TRUE(r.ReplaceFirst("an", 2, "AN"));
  EXPECT_EQ("banANa", r);
  EXPECT_FALSE(r.ReplaceFirst("zz", 0, "x"));
  EXPECT_EQ("bXYZna", KDR_String("banana").Replace(1, 3, "XYZ"));
  EXPECT_EQ("bnna", KDR_String("banana").Replace(1, 3, "n"));
}

TEST(String, Truncation) {
  // The size includes the terminator, so 3 leaves two characters; 0 leaves the string as it is.
  EXPECT_EQ("ab", KDR_String("abcdef").TruncateToSize(3));
  EXPECT_EQ("abcdef", KDR_String("abcdef").TruncateToSize(0));
  EXPECT_EQ("ab", KDR_String("ab,cd").TruncateAt(','));
  // The cut is made at the earliest character of the set in the text, here the semicolon, whatever
  // the order within the set.
  EXPECT_EQ("ab", KDR_String("ab;c,d").TruncateAtOneOf(",;"));
  EXPECT_EQ("xxx", KDR_String().Fill(3, 'x'));

  char buffer[4] = {'#', '#', '#', '#'};
  KDR_String("abcdef").CopyToBuffer(buffer, 1);
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ('#', buffer[1]);

  // A size of 0 must write nothing at all (no wrap-around to a huge size).
  memset(buffer, '#', sizeof buffer);
  KDR_String("abcdef").CopyToBuffer(buffer, 0);
  KDR_String g("abcdef");
  g.GetTruncated(buffer, 0);
  EXPECT_EQ(0, memcmp(buffer, "####", 4));
  EXPECT_EQ("abcdef", g);
  // GetTruncated shortens the string itself as well as filling the buffer: size 4 leaves "abc" in
  // both.
  g.GetTruncated(buffer, 4);
  EXPECT_STREQ("abc", buffer);
  EXPECT_EQ("abc", g);
}

TEST(String, Comparisons) {
  EXPECT_EQ(-1, KDR_String("ab").Compare("abc"));
  EXPECT_EQ(1, KDR_String("b").Compare("abc"));
  EXPECT_EQ(0, KDR_String("ABC").CompareNoCase("abc"));
  // A partial comparison looks only at as many characters as the argument has, so a matching
  // prefix counts as equal.
  EXPECT_EQ(0, KDR_String("abc").ComparePartialNoCase("AB"));
  EXPECT_EQ(0, KDR_String("abc").ComparePartial("ab"));
  EXPECT_EQ(-1, KDR_String("ab").ComparePartial("abc"));  // shorter first
  // As a signed byte 233 is -23 and sorts before 'A' (65); as an unsigned byte it sorts after 'a'
  // (97).
  const char high[] = {char(233), 0};
  // No-case compares signed upper-cased bytes, exact compares unsigned.
  EXPECT_EQ(-1, KDR_String(high).CompareNoCase("a"));
  EXPECT_EQ(1, KDR_String(high).Compare("a"));
  EXPECT_TRUE(KDR_String("a") < KDR_String("b"));
  EXPECT_TRUE(KDR_String("b") > KDR_String("a"));
  EXPECT_TRUE(KDR_String("a") != "b");
  // Classification of high bytes must not index outside the table.
  EXPECT_FALSE(KDR_String::IsDigit(char(233)));
  EXPECT_EQ(char(233), KDR_String::ToUpper(char(233)));
}

TEST(String, Searching) {
  KDR_String s("banana");
  uint32_t pos = 99;
  EXPECT_TRUE(s.Find("na", 3, pos));
  EXPECT_EQ(4u, pos);
  EXPECT_TRUE(s.ReverseFind('a', pos));
  EXPECT_EQ(5u, pos);
  EXPECT_TRUE(s.FindOneOf("xn", pos));
  EXPECT_EQ(2u, pos);
  EXPECT_TRUE(s.Find('n', pos));
  EXPECT_EQ(2u, pos);
  pos = 99;
  // Only one character is left from position 5, so a match of two cannot fit.
  EXPECT_FALSE(s.Find("na", 5, pos));
  EXPECT_FALSE(s.Find("na", 4000000000u, pos));
  EXPECT_FALSE(s.Find('z', pos));
  EXPECT_EQ(99u, pos);  // untouched when not found
  EXPECT_TRUE(KDR_String::Find("hello", "ll", pos));
  EXPECT_EQ(2u, pos);
}

TEST(String, CaseChanges) {
  EXPECT_EQ("ABC1", KDR_String("aBc1").MakeUpper());
  EXPECT_EQ("abc1", KDR_String("aBc1").MakeLower());
}
