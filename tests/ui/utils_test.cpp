// Label, title, text-widget and list helpers, line ends, word wrap and the
// window helpers, on real Motif widgets.
#include "tests/platform/guisupport/gui_test.h"

#include <Xm/DrawingA.h>
#include <Xm/TabStack.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/KDR_StringMotif.h"
#include "platform/epak/epak.h"
#include "tests/ui/warning_capture.h"
#include "ui/CUtils.h"
#include "ui/LineEnds.h"
#include "ui/ListUtils.h"
#include "ui/TextLayout.h"
#include "ui/WindowUtils.h"

namespace {

using qv::GuiTest;

// For a wrapped label this gives the first line only, which the wrapping test relies on.
std::string Label(Widget w) {
  KDR_String text;
  GetLabelString(w, text);
  return text.GetBuffer();
}

// The number of lines of a label's text.
int Lines(Widget w) {
  XmString xms = nullptr;
  // A label hands out a copy of its compound string, which the caller must free.
  XtVaGetValues(w, XmNlabelString, &xms, nullptr);
  const int lines = xms != nullptr ? XmStringLineCount(xms) : 0;
  XmStringFree(xms);
  return lines;
}

// Measures the text in pixels with the label's own fonts. Margins and the widget's width play no
// part, so the result can be held against the width a helper was asked to keep.
int LabelWidth(Widget w) {
  XmFontList fonts = nullptr;
  XmString xms = nullptr;
  XtVaGetValues(w, XmNfontList, &fonts, XmNlabelString, &xms, nullptr);
  int width = XmStringWidth(fonts, xms);
  XmStringFree(xms);
  return width;
}

// Measures a text as the widget would draw it, without setting it, so tests can derive widths from
// whatever font is in use.
int TextWidthIn(Widget w, const char* text) {
  XmFontList fonts = nullptr;
  XtVaGetValues(w, XmNfontList, &fonts, nullptr);
  XmString xms = XmStringCreateLocalized(const_cast<char*>(text));
  int width = XmStringWidth(fonts, xms);
  XmStringFree(xms);
  return width;
}

TEST_F(GuiTest, LabelsNumbersAndTitles) {
  Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell(), nullptr);
  SetLabelString(label, "Meeting room");
  EXPECT_EQ(Label(label), "Meeting room");
  EXPECT_TRUE(LabelStringEquals(label, "Meeting room"));
  EXPECT_FALSE(LabelStringEquals(label, "Meeting"));

  SetLabelString(label, "");
  EXPECT_FALSE(LabelStringEquals(label, ""));  // an empty text never equals

  // Leading digits count and the rest is dropped, so "12 people" gives 12; a text without a number
  // gives 0.
  struct NumberCase {
    const char* text;
    long number;
  } numbers[] = {{"42", 42}, {"-17", -17}, {"12 people", 12}, {"none", 0}, {"", 0}};
  for (const NumberCase& c : numbers) {
    SetLabelString(label, c.text);
    // The odd start value shows whether the helper stored a result: had it left n alone for
    // "none", the test would see -999 and not 0.
    long n = -999;
    GetLabelNumber(label, n);
    EXPECT_EQ(n, c.number) << '"' << c.text << '"';
  }
  SetLabelNumber(label, -2048);
  EXPECT_EQ(Label(label), "-2048");
  EXPECT_TRUE(LabelNumberEquals(label, -2048));
  EXPECT_FALSE(LabelNumberEquals(label, 2048));

  // The first call passes the text already shown and the second a new one, so both branches of the
  // comparison run.
  SetLabelStringIfChanged(label, "-2048");
  EXPECT_EQ(Label(label), "-2048");
  SetLabelStringIfChanged(label, "Agenda");
  EXPECT_EQ(Label(label), "Agenda");

  SetShellTitle(shell(), "Week of 14 December");
  char* title = nullptr;
  XtVaGetValues(shell(), XmNtitle, &title, nullptr);
  EXPECT_STREQ(title, "Week of 14 December");

  // XmCreateFormDialog returns the form and not the shell around it; the title is therefore read
  // back through the form's dialogTitle resource.
  Widget dialog = XmCreateFormDialog(shell(), const_cast<char*>("dialog"), nullptr, 0);
  SetDialogTitle(dialog, "Preferences");
  XmString dialogTitle = nullptr;
  XtVaGetValues(dialog, XmNdialogTitle, &dialogTitle, nullptr);
  KDR_String titleText;
  KDR_StringMotif::FromXmString(titleText, dialogTitle);
  EXPECT_STREQ(titleText.GetBuffer(), "Preferences");
  // As with a label's text, the resource query gave a copy of the compound string.
  XmStringFree(dialogTitle);

  // The text of a page's tab in a tab stack.
  Widget tabs = XtVaCreateManagedWidget("tabs", xiTabStackWidgetClass, shell(), nullptr);
  Widget page = XtVaCreateManagedWidget("attendees", xmFormWidgetClass, tabs, nullptr);
  SetTabLabelString(page, "Attendees");
  XmString tabText = nullptr;
  XtVaGetValues(page, XmNtabLabelString, &tabText, nullptr);
  ASSERT_NE(tabText, nullptr);
  KDR_String tabLabel;
  KDR_StringMotif::FromXmString(tabLabel, tabText);
  EXPECT_STREQ(tabLabel.GetBuffer(), "Attendees");
  XmStringFree(tabText);  // the tab stack hands out a copy

  // A null widget is left alone.
  SetLabelString(nullptr, "x");
  SetDialogTitle(nullptr, "x");
}

TEST_F(GuiTest, FittedLabelKeepsWhatFitsAndEndsTheRestWithEllipsis) {
  Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell(), nullptr);
  const char* text = "Quarterly planning meeting with the regional managers";
  int whole = TextWidthIn(label, text);
  // Keeps the cases below meaningful: with more than 100 pixels for the whole text, both 30 and
  // half the width really are too narrow.
  ASSERT_GT(whole, 100);

  struct Case {
    const char* text;
    int width;
    bool shortened;
  } cases[] = {
      {text, whole + 50, false},  // room to spare
      {text, whole, false},       // exactly as wide: whole
      {text, whole - 1, true},
      {text, whole / 2, true},
      {text, 30, true},
      {"", 10, false},
  };
  for (const Case& c : cases) {
    SetLabelStringFitted(label, c.text, c.width);
    std::string got = Label(label);
    if (!c.shortened) {
      EXPECT_EQ(got, c.text) << c.width;
      continue;
    }
    // This must stop the test before the next line: for a shorter text, size() - 3 would wrap
    // round to a huge unsigned offset.
    ASSERT_GE(got.size(), 3u) << c.width;
    EXPECT_EQ(got.substr(got.size() - 3), "...") << c.width;
    // Compares all but the three dots with the start of the original. For "Quarterly..." the first
    // nine characters must match.
    EXPECT_EQ(std::string(c.text).compare(0, got.size() - 3, got, 0, got.size() - 3), 0)
        << "a prefix of the text: " << got;
    // The limit holds for the shortened text with its dots, not just for the part that was kept.
    EXPECT_LE(LabelWidth(label), c.width) << got;
  }

  // Line feeds become blanks.
  SetLabelStringFitted(label, "Room 4\nSecond floor", 1000);
  EXPECT_EQ(Label(label), "Room 4 Second floor");

  // A width too small even for the ellipsis: only the ellipsis is left.
  SetLabelStringFitted(label, text, 1);
  EXPECT_EQ(Label(label), "...");
}

// A wrapped label breaks between words only, each line within the room
// its width leaves inside its margins, and a label of fixed size grows as
// high as its lines; a word wider than the room keeps a line to itself.
TEST_F(GuiTest, WrappedLabelBreaksBetweenWordsAndGrowsAsHighAsItsLines) {
  const char* text = "Wednesday, Sep 30, 2026 at 09:00 to 10:30";
  // With recomputeSize off the label does not resize itself for a new text, so any growth in
  // height seen below is the helper's doing.
  Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell(), XmNrecomputeSize,
                                         False, nullptr);
  const int whole = TextWidthIn(label, text);
  Dimension margin = 0, shadow = 0, highlight = 0, oneLine = 0;
  XtVaGetValues(label, XmNmarginWidth, &margin, XmNshadowThickness, &shadow,
                XmNhighlightThickness, &highlight, nullptr);
  // What the label spends on both sides of its text. With a margin of 2, no shadow and a highlight
  // of 2 the frame is 8, so setWidth(100) makes the widget 108 wide and leaves exactly 100 for
  // text.
  const int frame = 2 * (margin + shadow + highlight);
  auto setWidth = [&](int room) {
    XtVaSetValues(label, XmNwidth, static_cast<Dimension>(room + frame), nullptr);
  };
  setWidth(whole);
  SetLabelStringWrapped(label, text);
  EXPECT_EQ(Lines(label), 1);
  EXPECT_EQ(Label(label), text);
  // The height for one line is the yardstick for the growth and the shrinking checked later.
  XtVaGetValues(label, XmNheight, &oneLine, nullptr);

  // The room is exactly the first five words, so "to" and what follows must move down. The test
  // thereby also covers a line that fills its room to the pixel.
  const int room = TextWidthIn(label, "Wednesday, Sep 30, 2026 at");
  setWidth(room);
  SetLabelStringWrapped(label, text);
  EXPECT_EQ(Lines(label), 2);
  EXPECT_EQ(Label(label), "Wednesday, Sep 30, 2026 at");  // the first line
  EXPECT_LE(LabelWidth(label), room);
  Dimension twoLines = 0;
  XtVaGetValues(label, XmNheight, &twoLines, nullptr);
  EXPECT_GT(twoLines, oneLine);

  // Room for no two words: one word a line, the too wide one whole.
  setWidth(1);
  SetLabelStringWrapped(label, "Budget review");
  EXPECT_EQ(Lines(label), 2);
  EXPECT_EQ(Label(label), "Budget");

  // Wide again: one line, and the height of one line again.
  setWidth(whole + 40);
  SetLabelStringWrapped(label, text);
  EXPECT_EQ(Lines(label), 1);
  EXPECT_EQ(Label(label), text);
  Dimension height = 0;
  XtVaGetValues(label, XmNheight, &height, nullptr);
  EXPECT_EQ(height, oneLine);

  // A null widget must be tolerated here as by the other label helpers.
  SetLabelStringWrapped(nullptr, text);
}

TEST_F(GuiTest, TextWidgetsGiveAndTakeTheirText) {
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), nullptr);
  Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, form, nullptr);
  Widget text = XtVaCreateManagedWidget("text", xmTextWidgetClass, form, XmNeditMode,
                                        XmMULTI_LINE_EDIT, XmNtopAttachment, XmATTACH_WIDGET,
                                        XmNtopWidget, field, nullptr);
  // The same calls run on both widget classes, since the helpers must choose between the
  // XmTextField and XmText functions themselves.
  for (Widget w : {field, text}) {
    CUtils::SetString(w, "first draft of the agenda");
    // Puts the cursor behind "first draft", at position 11, so that finding it at 0 later proves
    // that SetString moved it.
    XmTextPosition end = static_cast<XmTextPosition>(std::string("first draft").size());
    if (XmIsTextField(w))
      XmTextFieldSetInsertionPosition(w, end);
    else
      XmTextSetInsertionPosition(w, end);
    CUtils::SetString(w, KDR_String("Budget review"));
    XmTextPosition position = XmIsTextField(w) ? XmTextFieldGetInsertionPosition(w)
                                               : XmTextGetInsertionPosition(w);
    EXPECT_EQ(position, 0);  // moved to the start before the text was set
    KDR_String got;
    CUtils::GetString(w, got);
    EXPECT_STREQ(got.GetBuffer(), "Budget review");
    char* chars = nullptr;
    // This overload hands over an allocated string that the caller releases with XtFree, unlike
    // the one above that fills a KDR_String.
    CUtils::GetString(w, chars);
    EXPECT_STREQ(chars, "Budget review");
    XtFree(chars);
  }
}

// What the user types into a field ends up in CUtils::GetString.
TEST_F(GuiTest, TypedTextIsReadBack) {
  Widget field = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, shell(), XmNcolumns, 30,
                                         nullptr);
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  // The keystrokes are sent as real input, so the window has to be on screen and the field clicked
  // before anything is typed.
  ASSERT_TRUE(qv::ClickAt(field, 10, 10));
  qv::ProcessPending();
  ASSERT_TRUE(qv::Xdotool({"type", "--delay", "20", "Lunch at noon"}));
  KDR_String got;
  // The keys arrive through the server some time after the tool has run. Each round handles what
  // has come in and reads the field again until the text is complete; on a timeout the message
  // shows how much arrived.
  EXPECT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    CUtils::GetString(field, got);
    return got.Compare("Lunch at noon") == 0;
  })) << got.GetBuffer();
}

// Gives each test a fresh list of six weekdays, Monday at index 0 to Saturday at index 5, that
// allows several selections. The selection callback feeds a counter, so a test can tell whether a
// helper notified the program.
class ListTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    list_ = XtVaCreateManagedWidget("list", xmListWidgetClass, shell(), XmNselectionPolicy,
                                    XmMULTIPLE_SELECT, XmNvisibleItemCount, 8, nullptr);
    XtAddCallback(list_, XmNmultipleSelectionCallback, Count, &callbacks_);
    for (const char* item : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
      ListAppendItem(list_, item);
  }
  static void Count(Widget, XtPointer counter, XtPointer) { ++*static_cast<int*>(counter); }
  std::vector<int> Selected() {
    int count = 0;
    // The helper returns a new array owned by the caller and sets count. With nothing selected it
    // returns null and a count of 0, and the null range then gives an empty vector.
    std::unique_ptr<uint16_t[]> indexes(ListGetSelectedIndexes(list_, count));
    return std::vector<int>(indexes.get(), indexes.get() + count);
  }
  std::string Item(int index) {
    KDR_String text;
    ListGetItem(list_, index, text);
    return text.GetBuffer();
  }

  Widget list_ = nullptr;
  int callbacks_ = 0;
};

TEST_F(ListTest, ItemsAreFoundInsertedReplacedAndDeletedByZeroBasedIndex) {
  EXPECT_EQ(ListGetItemCount(list_), 6);
  EXPECT_EQ(Item(0), "Monday");
  EXPECT_EQ(Item(5), "Saturday");
  int index = -1;
  EXPECT_TRUE(ListFindItem(list_, "Wednesday", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(ListFindItem(list_, "Sunday", index));
  // Appending returns the new item's index: six items were there, so the seventh is at 6.
  EXPECT_EQ(ListAppendItem(list_, "Sunday"), 6);

  ListInsertItem(list_, 0, "Week 51");
  EXPECT_EQ(Item(0), "Week 51");
  EXPECT_EQ(Item(1), "Monday");
  ListReplaceItem(list_, 1, "Mon");
  EXPECT_EQ(Item(1), "Mon");
  // Deleting returns the number of items left. Seven items and the inserted one make eight, and
  // one less is 7.
  EXPECT_EQ(ListDeleteIndex(list_, 0), 7);
  EXPECT_EQ(Item(0), "Mon");
  EXPECT_EQ(ListDeleteItem(list_, "Friday"), 6);
  EXPECT_EQ(ListDeleteItem(list_, "Friday"), 6);  // absent: nothing deleted
  EXPECT_FALSE(ListFindItem(list_, "Friday", index));
  ListDeleteAll(list_);
  EXPECT_EQ(ListGetItemCount(list_), 0);

  // Both message numbers are included in the range, hence three items.
  ListAppendMessages(list_, 1129, 1131);  // three catalogue texts
  ASSERT_EQ(ListGetItemCount(list_), 3);
  EXPECT_EQ(Item(0), "Unexpected Error");
  EXPECT_EQ(Item(1), "Invalid Data");
  EXPECT_EQ(Item(2), " ");
}

TEST_F(ListTest, SelectionsAreMadeWithoutCallbacks) {
  EXPECT_FALSE(ListHasSelection(list_));
  int index = -1;
  EXPECT_FALSE(ListGetSelectedIndex(list_, index));
  // The count is passed in as -1 and must come back as 0 even though no array is returned.
  EXPECT_EQ(ListGetSelectedIndexes(list_, index), nullptr);
  EXPECT_EQ(index, 0);

  ListSelectIndex(list_, 0);
  ListSelectIndex(list_, 0);  // already selected: stays selected
  EXPECT_EQ(Selected(), (std::vector<int>{0}));

  // A range replaces the selection exactly.
  ListSelectRange(list_, true, 2, 4);
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(ListGetSelectedCount(list_), 3);
  // With several items selected the lowest index is reported.
  EXPECT_TRUE(ListGetSelectedIndex(list_, index));
  EXPECT_EQ(index, 2);

  // Passing false deselects the range: 3 and 4 go, 5 was not selected anyway, and 2 lies outside
  // and stays.
  ListSelectRange(list_, false, 3, 5);
  EXPECT_EQ(Selected(), (std::vector<int>{2}));

  ListSetIndexSelected(list_, true, 5);
  EXPECT_TRUE(ListIsIndexSelected(list_, 5));
  ListSetIndexSelected(list_, false, 5);
  EXPECT_FALSE(ListIsIndexSelected(list_, 5));

  // Adds to the selection instead of replacing it, so 2 stays selected beside 3. The failed search
  // for "Sunday" must change nothing.
  EXPECT_TRUE(ListFindAndSelectItem(list_, "Thursday", index));
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(ListFindAndSelectItem(list_, "Sunday", index));
  EXPECT_EQ(Selected(), (std::vector<int>{2, 3}));

  ListSelectItem(list_, "Monday");
  EXPECT_TRUE(ListIsIndexSelected(list_, 0));

  ListSelectAll(list_, true);
  EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  ListSelectAll(list_, false);
  EXPECT_FALSE(ListHasSelection(list_));
  // The callback was added before any of these calls, so one notification from any helper in this
  // test would show here.
  EXPECT_EQ(callbacks_, 0);
}

// A carriage return with a line feed beside it, in either order, makes one line end and not two; a
// lone one makes one as well.
TEST(LineEnds, CarriageReturnsBecomeLineFeeds) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"one\r\ntwo\r\nthree", "one\ntwo\nthree"},
      {"one\rtwo", "one\ntwo"},
      {"one\n\rtwo\n\rthree", "one\ntwo\nthree"},
      {"one\ntwo", "one\ntwo"},  // no carriage return: unchanged
      {"\r\n", "\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    KDR_String text(c.in);
    NormalizeLineEnds(text);
    EXPECT_STREQ(text.GetBuffer(), c.out);
  }
  // The other direction: each line feed gains a carriage return, including the one that ends the
  // text.
  KDR_String text("a\nb\n");
  ConvertToCRLF(text);
  EXPECT_STREQ(text.GetBuffer(), "a\r\nb\r\n");
}

// Wraps with a server font loaded by the test, so that expected widths can be computed from the
// same metrics the code under test is given.
class WrapTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    font_ = XLoadQueryFont(display(), "fixed");
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when SetUp stopped at its assertion, so the font may be null. It is freed
    // while the base class still has the display open.
    if (font_) XFreeFont(display(), font_);
    GuiTest::TearDown();
  }
  int Width(const char* text) { return XTextWidth(font_, text, static_cast<int>(strlen(text))); }
  std::vector<std::string> Wrap(const char* text, int width, XFontStruct* font) {
    // The caller owns the returned array. It must exist even for a zero width or a null font,
    // where it is expected to be empty.
    std::unique_ptr<KDR_TArray<KDR_String>> lines(WrapTextLines(text, font, width));
    std::vector<std::string> out;
    for (uint32_t i = 0; i < lines->GetSize(); ++i) out.push_back((*lines)[i].GetBuffer());
    return out;
  }
  XFontStruct* font_ = nullptr;
};

// The break character and the blank behind it stay at the end of their line as long as they fit,
// so joining the lines gives the text back.
TEST_F(WrapTest, WordsWrapAtBreakCharactersAndAreNeverSplit) {
  const char* text = "Hello, world. Again";
  using Lines = std::vector<std::string>;
  struct Case {
    int width;
    XFontStruct* font;
    Lines lines;
  } cases[] = {
      {Width(text), font_, {text}},
      {Width("Hello, world. ") + 1, font_, {"Hello, world. ", "Again"}},
      {Width("Hello, ") + 1, font_, {"Hello, ", "world. ", "Again"}},
      // Too narrow for any word: the first line is empty, and each word
      // (up to and including its break character) stands alone.
      {Width("Hel"), font_, {"", "Hello,", " ", "world.", " ", "Again"}},
      {0, font_, {}},
      {100, nullptr, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(text, c.width, c.font), c.lines) << c.width;

  // The room is that of "a;b," and one pixel more. The next four characters, "c!d?", fill the
  // second line and "e" is left for a third.
  EXPECT_EQ(Wrap("a;b,c!d?e", Width("a;b,") + 1, font_), (Lines{"a;b,", "c!d?", "e"}));
}

// Rows of the drawable that hold ink (pixels of the foreground).
std::vector<int> InkedRows(Display* display, Pixmap pixmap, int width, int height, Pixel ink) {
  // Fetches the whole pixmap at once, so the pixels can be looked at without asking the server for
  // each.
  XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  std::vector<int> rows;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (XGetPixel(image, x, y) == ink) {
        rows.push_back(y);
        // One inked pixel is enough, so each row is listed once. The rows come out ascending:
        // front() is the highest ink and back() the lowest.
        break;
      }
  XDestroyImage(image);
  return rows;
}

TEST_F(WrapTest, WrappedTextIsDrawnFromTheTopOrUpToTheBottom) {
  const int width = 200, height = 100;
  Screen* screen = XtScreen(shell());
  Pixmap pixmap = XCreatePixmap(display(), RootWindowOfScreen(screen), width, height,
                                DefaultDepthOfScreen(screen));
  GC gc = XCreateGC(display(), pixmap, 0, nullptr);
  XSetFont(display(), gc, font_->fid);
  Pixel ink = BlackPixelOfScreen(screen), paper = WhitePixelOfScreen(screen);
  const char* text = "Version 1.0 of the client, built today.";
  // Wide enough for "Version 1.0 of " but not for the whole text, which forces at least two lines;
  // the assertion below makes sure of it.
  XRectangle rect = {0, 0, static_cast<unsigned short>(Width("Version 1.0 of ") + 1),
                     static_cast<unsigned short>(height)};
  int lines = 0;
  {
    // Counts the lines with the same font and width as the drawing, so the expected rows follow
    // from the wrapping itself.
    std::unique_ptr<KDR_TArray<KDR_String>> wrapped(WrapTextLines(text, font_, rect.width));
    lines = static_cast<int>(wrapped->GetSize());
  }
  ASSERT_GE(lines, 2);
  // The distance between lines is the font's greatest height and 3 pixels. Ascent 11 and descent 2
  // would give 16.
  int lineHeight = font_->max_bounds.ascent + font_->max_bounds.descent + 3;

  for (bool fromBottom : {false, true}) {
    // Paints over the ink of the previous pass, which would otherwise be counted in this one.
    XSetForeground(display(), gc, paper);
    XFillRectangle(display(), pixmap, gc, 0, 0, width, height);
    XSetForeground(display(), gc, ink);
    ASSERT_TRUE(DrawWrappedText(display(), pixmap, gc, rect, font_, text, kWrapAlignLeft,
                                fromBottom));
    std::vector<int> rows = InkedRows(display(), pixmap, width, height, ink);
    ASSERT_FALSE(rows.empty());
    if (fromBottom) {
      EXPECT_GE(rows.front(), height - lines * lineHeight) << "all in the lowest lines";
      EXPECT_LT(rows.back(), height);
      EXPECT_GT(rows.back(), height - lineHeight);
    } else {
      EXPECT_LT(rows.front(), lineHeight);
      EXPECT_LT(rows.back(), lines * lineHeight);
    }
  }
  // Without a font nothing can be measured, and the call reports failure.
  EXPECT_FALSE(DrawWrappedText(display(), pixmap, gc, rect, nullptr, text, 0, false));
  XFreeGC(display(), gc);
  XFreePixmap(display(), pixmap);
}

TEST_F(GuiTest, PixmapsFromXpmDataAndTheirFailure) {
  // The first string gives width 4, height 3, two colours and one character per pixel. The dot
  // stands for the colour None, a transparent pixel, which is why a mask is expected.
  static const char* const arrow[] = {
      "4 3 2 1", ". c None", "k c #000000", "k...", "kk..", "k...",
  };
  Pixmap pixmap = 0, mask = 0;
  EXPECT_EQ(CreatePixmapFromXpm(display(), const_cast<char**>(arrow), &pixmap, &mask), 0);
  // Stops here on failure, since the geometry request below needs a real pixmap.
  ASSERT_NE(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  Window root;
  int x, y;
  unsigned w, h, border, depth;
  ASSERT_TRUE(XGetGeometry(display(), pixmap, &root, &x, &y, &w, &h, &border, &depth));
  EXPECT_EQ(w, 4u);
  EXPECT_EQ(h, 3u);
  EXPECT_EQ(depth, 1u);  // drag icons are bitmaps
  EXPECT_NE(mask, 0u);
  XFreePixmap(display(), pixmap);
  XFreePixmap(display(), mask);

  static const char* const broken[] = {"four by three"};
  // Capturing starts after the good pixmap was made, so a warning found below comes from the
  // broken data.
  qv::WarningCapture warnings(app());
  EXPECT_NE(CreatePixmapFromXpm(display(), const_cast<char**>(broken), &pixmap, &mask), 0);
  // Both variables still held the ids freed above; the failing call must overwrite them so that no
  // caller uses a stale pixmap.
  EXPECT_EQ(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(mask, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_TRUE(warnings.Contains("Could not create pixmap."));
}

TEST_F(GuiTest, FlushWindowEventsDeliversPendingExposures) {
  int exposures = 0;
  Widget area = XtVaCreateManagedWidget("area", xmDrawingAreaWidgetClass, shell(), XmNwidth, 120,
                                        XmNheight, 80, nullptr);
  XtAddCallback(
      area, XmNexposeCallback,
      [](Widget, XtPointer counter, XtPointer) { ++*static_cast<int*>(counter); }, &exposures);
  ASSERT_TRUE(qv::ShowAndWait(area));
  qv::ProcessPending();
  // The exposures from first showing the area have been handled by now, so a higher count later
  // can only come from the clearing below.
  int before = exposures;
  // Zero width and height from the corner mean the whole window, and True asks for the exposure
  // event.
  XClearArea(display(), XtWindow(area), 0, 0, 0, 0, True);  // the server sends an exposure
  // The test does not run the event loop itself after the clearing: the helper alone must fetch
  // the event and dispatch it to the callback.
  FlushWindowEvents(area);
  EXPECT_GT(exposures, before);
}

}  // namespace
