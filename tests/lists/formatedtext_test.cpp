// Formatted text: splitting into words, flags, breaks, levels, export.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/KDR_FormatedText.h"

namespace {

// One expected word: its text, the line breaks that follow it and its indent level. Being a plain
// aggregate, it lets a test write a whole text as a braced list and compare it in one go.
struct W {
  std::string text;
  int breaks;
  int level;
  bool operator==(const W& o) const {
    return text == o.text && breaks == o.breaks && level == o.level;
  }
};

// gtest uses this to print words when a comparison fails. {"a", 1, 0} comes out as 'a'/1/L0, so a
// stray trailing blank shows between the quotes.
std::ostream& operator<<(std::ostream& os, const W& w) {
  return os << "'" << w.text << "'/" << w.breaks << "/L" << w.level;
}

// Reads from the first word until a call returns non-zero, which marks the end. The same w is
// filled again on the next read, so its text is copied into a std::string at once. Reading also
// affects the text: what is added afterwards is not joined to words already read.
std::vector<W> Words(KDR_FormatedText& t) {
  std::vector<W> out;
  KDR_FormatedWord w;
  for (uint32_t c = t.GetFirstWord(&w); c == 0; c = t.GetNextWord(&w))
    out.push_back({w.text, w.lineBreaks, w.level});
  return out;
}

// A text with eight one-letter columns, so a test can tell from the letter which column it got
// back. The samples are static and outlive the call.
KDR_FormatedText Make() {
  static const char* const samples[8] = {"a", "b", "c", "d", "e", "f", "g", "h"};
  KDR_FormatedText t;
  t.SetColumns(samples);
  return t;
}

TEST(FormatedText, HelloWorld) {
  KDR_FormatedText t = Make();
  t.AddText("Hello, world", 0);
  // Separators stay at the end of the word they follow, so "Hello, " keeps both its comma and its
  // blank.
  EXPECT_EQ(Words(t), (std::vector<W>{{"Hello, ", 0, 0}, {"world", 0, 0}}));
}

TEST(FormatedText, SplittingTable) {
  struct Step {
    const char* text;
    uint16_t flags;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<W> words;
  };
  // For the long run: 200 letters without a separator are cut after 150, which leaves a second
  // word of 50.
  const std::string a150(150, 'a');
  const std::string a200(200, 'a');
  const Case cases[] = {
      {"joins leading separators", {{"foo", 0}, {", bar", 0}}, {{"foo, ", 0, 0}, {"bar", 0, 0}}},
      {"flag 4 keeps them apart", {{"foo", 0}, {", bar", 4}},
       {{"foo", 0, 0}, {", ", 0, 0}, {"bar", 0, 0}}},
      {"line breaks", {{"a\r\nb\n\n", 0}}, {{"a", 1, 0}, {"b", 2, 0}}},
      {"leading break gives an empty word", {{"\nx", 0}}, {{"", 1, 0}, {"x", 0, 0}}},
      {"long run", {{a200.c_str(), 0}}, {{a150, 0, 0}, {std::string(50, 'a'), 0, 0}}},
      {"tab as eight blanks", {{"x\ty", 0}}, {{"x        ", 0, 0}, {"y", 0, 0}}},
      {"flag 1 flows", {{"a\nb", 1}}, {{"a ", 0, 0}, {"b ", 0, 0}}},
      // A word that already ends in a blank keeps that one blank.
      {"flag 1 adds no second blank", {{"a b, c\td,e", 1}},
       {{"a ", 0, 0}, {"b, ", 0, 0}, {"c        ", 0, 0}, {"d, ", 0, 0}, {"e ", 0, 0}}},
      {"flag 1 after joined blanks", {{"a", 1}, {"  b", 1}}, {{"a ", 0, 0}, {"b ", 0, 0}}},
      {"flag 2 trims the end", {{"end   ", 2}}, {{"end", 0, 0}}},
      {"flag 2 keeps the first blank", {{"   ", 2}}, {{" ", 0, 0}}},
      {"separators only", {{", ", 0}}, {{", ", 0, 0}}},
  };
  // A fresh text for each case, so nothing carries over. The steps go in as separate AddText calls
  // because several cases depend on what happens at the seam between two calls.
  for (const Case& c : cases) {
    KDR_FormatedText t = Make();
    for (const Step& s : c.steps) t.AddText(s.text, s.flags);
    EXPECT_EQ(Words(t), c.words) << c.name;
  }
}

TEST(FormatedText, NoJoiningAfterNormalisation) {
  KDR_FormatedText t = Make();
  t.AddText("foo", 0);
  KDR_FormatedWord w;
  ASSERT_EQ(t.GetFirstWord(&w), 0u);
  // The same two pieces give "foo, " and "bar" in the table above. Here the read in between has
  // already settled "foo", so ", " stays a word of its own.
  t.AddText(", bar", 0);
  t.DropFirstWord();
  EXPECT_EQ(Words(t), (std::vector<W>{{", ", 0, 0}, {"bar", 0, 0}}));
}

// A text read from the front a word at a time, as the printed text flow
// takes it: what is left reads, splits, appends and takes later words as
// a text that never had the dropped ones.
TEST(FormatedText, WordsTakenOffTheFrontOneAtATime) {
  KDR_FormatedText t = Make();
  t.AddText("one two three four", 0);
  KDR_FormatedWord w;
  ASSERT_EQ(t.GetFirstWord(&w), 0u);
  t.DropFirstWord();
  t.DropFirstWord();
  ASSERT_EQ(t.GetFirstWord(&w), 0u);
  EXPECT_STREQ(w.text, "three ");
  ASSERT_EQ(t.GetNextWord(&w), 0u);
  EXPECT_STREQ(w.text, "four");
  EXPECT_NE(t.GetNextWord(&w), 0u);
  t.SplitFirstWord();
  // Words added while some are read wait until those are taken.
  t.AddText(" five", 0);
  EXPECT_EQ(Words(t), (std::vector<W>{{"t", 0, 0}, {"h", 0, 0}, {"r", 0, 0}, {"e", 0, 0},
                                      {"e", 0, 0}, {" ", 0, 0}, {"four", 0, 0}}));
  // "three " was split into six one-character words, its blank included, so six drops bring "four"
  // to the front. The waiting " five" then follows as a blank and a word.
  for (int i = 0; i < 6; ++i) t.DropFirstWord();
  KDR_FormatedText copy = Make();
  copy.Append(t);
  EXPECT_EQ(Words(copy), (std::vector<W>{{"four", 0, 0}, {" ", 0, 0}, {"five", 0, 0}}));
  for (int i = 0; i < 3; ++i) t.DropFirstWord();
  bool empty = false;
  t.IsEmpty(empty);
  EXPECT_TRUE(empty);
  t.AddText("six", 0);
  EXPECT_EQ(Words(t), (std::vector<W>{{"six", 0, 0}}));
}

TEST(FormatedText, LevelsIndentAndAppend) {
  KDR_FormatedText t = Make();
  // Nine steps in stop at level 7, the deepest one; stepping out at level 0 stays at 0.
  for (int i = 0; i < 9; ++i) t.Indent();
  EXPECT_EQ(t.GetLevel(), 7u);
  t.ResetIndent();
  t.Unindent();
  EXPECT_EQ(t.GetLevel(), 0u);

  KDR_FormatedText other = Make();
  for (int i = 0; i < 5; ++i) other.Indent();
  other.AddText("deep", 0);
  other.ResetIndent();
  other.AddText("flat", 0);
  // Appended words add their own level to the current one, up to 7: 5 + 4 gives 7, and 0 + 4 gives
  // 4.
  for (int i = 0; i < 4; ++i) t.Indent();
  t.Append(other);
  EXPECT_EQ(Words(t), (std::vector<W>{{"deep", 0, 7}, {"flat", 0, 4}}));
  EXPECT_EQ(Words(other).size(), 2u);  // the other keeps its words

  // Level i starts at 10 * i, and a level ends where the next one starts. So level 7 ends at 80,
  // which needs the offset set for 8, while levels 8 and -1 read as 0.
  for (uint8_t i = 0; i <= 9; ++i) t.SetLevelOffset(i, 10u * i);
  EXPECT_EQ(t.GetLevelEnd(7), 80u);
  EXPECT_EQ(t.GetLevelEnd(8), 0u);
  EXPECT_EQ(t.GetLevelEnd(-1), 0u);
  EXPECT_EQ(t.GetTabStop(3), 30u);
  EXPECT_EQ(t.GetTabStop(8), 0u);
  // A column number past the last falls back to the first column.
  EXPECT_STREQ(t.GetColumn(9).GetBuffer(), "a");
  EXPECT_STREQ(t.GetColumn(7).GetBuffer(), "h");
  KDR_FormatedWord w;
  t.GetFirstWord(&w);
  EXPECT_EQ(w.levelStart, 70u);
}

TEST(FormatedText, SplitFirstWord) {
  KDR_FormatedText t = Make();
  t.AddText("abc\n\n", 0);
  t.AddText("z", 0);
  // The two breaks after "abc" move to its last letter, and the word behind it is left alone.
  t.SplitFirstWord();
  EXPECT_EQ(Words(t),
            (std::vector<W>{{"a", 0, 0}, {"b", 0, 0}, {"c", 2, 0}, {"z", 0, 0}}));
  KDR_FormatedText one = Make();
  one.AddText("x", 0);
  one.SplitFirstWord();
  bool empty = false;
  one.IsEmpty(empty);
  EXPECT_TRUE(empty);
  EXPECT_EQ(one.SplitFirstWord(), 0u);  // nothing there
}

TEST(FormatedText, ToStringIconsAndEmptyReads) {
  KDR_FormatedText t = Make();
  t.Indent();
  t.Indent();
  t.AddText("x\n", 0);
  t.AddIcon(9);
  t.Unindent();
  t.AddText("y", 0);
  KDR_String s;
  t.ToString(s);
  // Two tabs for x at level 2, one for y at level 1 on the new line. The icon between them adds no
  // text.
  EXPECT_STREQ(s.GetBuffer(), "\t\tx\n\ty");

  t.ClearLastWordBreaks();
  t.ClearFirstWordBreaks();
  t.ToString(s);
  // The tab count runs on from the line without breaks: y needs none.
  EXPECT_STREQ(s.GetBuffer(), "\t\txy");

  KDR_FormatedText empty = Make();
  KDR_FormatedWord w;
  // A marker value: a read that finds no word must leave the caller's word untouched.
  w.kind = 77;
  EXPECT_EQ(empty.GetFirstWord(&w), 0x20004u);
  EXPECT_EQ(w.kind, 77);
  EXPECT_EQ(empty.GetFirstWord(nullptr), 0x20004u);
  EXPECT_EQ(empty.DropFirstWord(), 0u);
  t.Clear();
  bool isEmpty = false;
  t.IsEmpty(isEmpty);
  EXPECT_TRUE(isEmpty);
}

TEST(FormatedText, StylesStayInForce) {
  KDR_FormatedText t = Make();
  t.AddStyledText(2, "bold ", 0);
  t.AddText("still", 0);
  KDR_FormatedWord w;
  t.GetFirstWord(&w);
  // The style given with "bold " also holds for the later AddText, which names none.
  EXPECT_EQ(w.kind, 2);
  t.GetNextWord(&w);
  EXPECT_EQ(w.kind, 2);
  EXPECT_EQ(t.GetNextWord(&w), 0x20004u);
}

}  // namespace
