// The text flow on the PostScript device: where words go, what stays in
// the text, check boxes and frames across areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/KDR_FormatedText.h"
#include "print/engine/CPostScriptDeviceContext.h"
#include "print/engine/KDR_PrintArea.h"
#include "ps_test_support.h"
#include "foundation/CFile.h"

namespace {

struct Drawn {
  int x, y;  // page units, y from the top of the line
  std::string text;
  bool operator==(const Drawn& o) const { return x == o.x && y == o.y && text == o.text; }
};

// Lets a failed comparison print positions and words instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
  return os << "(" << d.x << "," << d.y << " '" << d.text << "')";
}

struct Flow {
  Flow() : file(dir.Path("flow.ps").c_str()), dc(&file, "fonts", 0, 8500, 11000) {
    EXPECT_EQ(dc.StartDoc(), 0);
    // Zero sizes and margins with a 1 x 1 grid leave the sheet equal to the paper, so area
    // coordinates can be compared directly with what is drawn.
    KDR_SheetValues paper = {0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(dc.SetupPage(paper), 0);
    EXPECT_EQ(dc.SetFonts(2, "Courier", 1, "DEFAULT", 1), 0);  // 140: 84 a character
    Take();
  }
  KDR_PrintArea Area(int left, int top, int right, int bottom) {
    KDR_PrintArea a(&dc);
    a.SetRect(left, top, right, bottom);
    return a;
  }
  std::string Take() {
    file.Flush();
    std::string all = qvprint::ReadFile(file.GetPath());
    std::string fresh = all.substr(seen);
    seen = all.size();
    return fresh;
  }
  // Text lines written, turned back into the engine's coordinates.
  std::vector<Drawn> Lines() {
    // Uses up the pending output through Take, so a second call in a row finds nothing. Each text
    // is found by its " M\n(" mark, and the search then steps back to the start of that line for
    // the coordinates. Escapes are not undone, so test texts should hold no brackets or
    // backslashes.
    std::vector<Drawn> out;
    std::string ps = Take();
    size_t at = 0;
    while ((at = ps.find(" M\n(", at)) != std::string::npos) {
      size_t start = ps.rfind('\n', at - 1);
      start = start == std::string::npos ? 0 : start + 1;
      long x = 0, yy = 0;
      std::sscanf(ps.c_str() + start, "%ld %ld", &x, &yy);
      size_t end = ps.find(") S\n", at);
      // Undoes the flip and the ascent: a line whose top is 1071 is written at 11000 - (1071 + 84)
      // = 9845, and 11000 - 9845 - 84 gives 1071 again. The 84 is fixed, so this holds just for
      // fonts with that ascent.
      out.push_back({static_cast<int>(x), static_cast<int>(11000 - yy - 84),
                     ps.substr(at + 4, end - at - 4)});
      at = end;
    }
    return out;
  }
  qvprint::ScratchDir dir;
  CFile file;
  CPostScriptDeviceContext dc;
  size_t seen = 0;
};

bool Empty(const KDR_FormatedText& t) {
  bool e = false;
  t.IsEmpty(e);
  return e;
}

TEST(TextFlow, WordsLinesAndWhatStays) {
  // Courier 140: ascent 603 x 140 / 1000 = 84, character width 84; the
  // margin in mode 0 is 71, a line advances 140 + 46 = 186.
  Flow f;
  ASSERT_EQ(f.dc.UseFont(0, 0, 1, 0), 0);
  ASSERT_EQ(f.dc.GetAscent(), 84);  // the lines read back take it off
  f.Take();
  struct Case {
    const char* what;
    const char* text;
    int mode;
    int width, height;
    std::vector<Drawn> want;
    // Where the next text would go, measured from the area's corner: five characters in mode 1
    // leave x at 5 * 84 = 420. In the full area two lines need 186 + 140 = 326, exactly its
    // height, so the third stays in the text with the cursor at 372.
    int cursorX, cursorY;
    bool emptyAfter;
  } cases[] = {
      {"empty text", "", 0, 3000, 3000, {}, 71, 71, true},
      {"area lower than one line", "Hello", 0, 3000, 200, {}, 71, 71, false},
      {"mode 1 starts at the corner", "ab cd", 1, 3000, 3000,
       {{1000, 1000, "ab "}, {1252, 1000, "cd"}}, 420, 0, true},
      {"a word that does not fit goes to the next line", "abcd efgh", 0, 71 + 84 * 6 + 71, 3000,
       {{1071, 1071, "abcd "}, {1071, 1257, "efgh"}}, 71 + 336, 71 + 186, true},
      {"a trailing blank that does not fit is left off", "abcde fg", 0, 71 + 84 * 5 + 71, 3000,
       {{1071, 1071, "abcde"}, {1071, 1257, "fg"}}, 71 + 168, 71 + 186, true},
      {"a word wider than a line is broken into characters", "abcdefg", 1, 84 * 3, 3000,
       {{1000, 1000, "a"}, {1084, 1000, "b"}, {1168, 1000, "c"}, {1000, 1186, "d"},
        {1084, 1186, "e"}, {1168, 1186, "f"}, {1000, 1372, "g"}}, 84, 372, true},
      {"a blank line", "ab\n\ncd", 1, 3000, 3000, {{1000, 1000, "ab"}, {1000, 1372, "cd"}},
       168, 372, true},
      {"a full area keeps the rest", "ab\ncd\nef", 1, 3000, 186 + 140, 
       {{1000, 1000, "ab"}, {1000, 1186, "cd"}}, 0, 372, false},
  };
  for (const Case& c : cases) {
    KDR_FormatedText text;
    text.AddText(c.text, 0);
    KDR_PrintArea area = f.Area(1000, 1000, 1000 + c.width, 1000 + c.height);
    // Running out of room is not an error. The status is 0 even when words are left over, and the
    // text object itself tells whether anything remains.
    EXPECT_EQ(area.DrawFormattedText(&text, c.mode), 0u) << c.what;
    EXPECT_EQ(f.Lines(), c.want) << c.what;
    EXPECT_EQ(area.GetCursorX(), c.cursorX) << c.what;
    EXPECT_EQ(area.GetCursorY(), c.cursorY) << c.what;
    EXPECT_EQ(Empty(text), c.emptyAfter) << c.what;
  }
}

TEST(TextFlow, CheckBoxesAndFramesAcrossAreas) {
  Flow f;
  KDR_FormatedText text;
  // Icons 25 and 26 stand around the text and bound the frame; icon 2 is the check box before the
  // first word.
  text.AddIcon(25);
  text.AddIcon(2);
  text.AddText("done\none\ntwo\nthree\nfour\n", 0);
  text.AddIcon(26);
  // The caller keeps the frame's state between areas. The same object must go to the second area,
  // or the frame would not be carried on there.
  KDR_TextFrame frame;
  // Three line advances of 186 for five lines of text, so the closing icon cannot be reached in
  // this area.
  KDR_PrintArea first = f.Area(1000, 1000, 4000, 1000 + 186 * 3);
  ASSERT_EQ(first.DrawFormattedText(&text, 1, &frame), 0u);
  std::string out = f.Take();
  EXPECT_NE(out.find("1 LW\n"), std::string::npos);  // line width 0
  EXPECT_NE(out.find("(done) S"), std::string::npos);
  size_t rects = 0;
  // The blank before R keeps the GR and WR fills out of the count.
  for (size_t at = out.find(" R\n"); at != std::string::npos; at = out.find(" R\n", at + 1))
    ++rects;
  EXPECT_EQ(rects, 2u);  // the box and the frame's part in this area
  EXPECT_EQ(frame.open, 1);
  EXPECT_FALSE(Empty(text));

  // Another text with a frame state of its own inherits nothing.
  KDR_FormatedText other;
  other.AddText("plain", 0);
  KDR_TextFrame fresh;
  KDR_PrintArea elsewhere = f.Area(5000, 1000, 8000, 3000);
  ASSERT_EQ(elsewhere.DrawFormattedText(&other, 1, &fresh), 0u);
  EXPECT_EQ(f.Take().find(" R\n"), std::string::npos);

  // Tall enough for the rest, so the frame closes and the text runs empty.
  KDR_PrintArea second = f.Area(1000, 5000, 4000, 8000);
  ASSERT_EQ(second.DrawFormattedText(&text, 1, &frame), 0u);
  out = f.Take();
  EXPECT_NE(out.find(" R\n"), std::string::npos);  // the rest of the frame
  EXPECT_EQ(frame.open, 0);
  EXPECT_TRUE(Empty(text));
}

}  // namespace
