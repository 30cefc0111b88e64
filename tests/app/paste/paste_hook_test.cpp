// Text that another program offers on the clipboard, pasted into text
// fields that have the paste hook and the typed-control filter: a real
// owner in a process of its own (xclip, or the stalling peer), real
// transfers through the X server.
#include "tests/platform/guisupport/gui_test.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <Xm/Form.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

#include "app/PasteHook.h"
#include "app/TypingHook.h"
#include "app/TypedControlFilter.h"
#include "tests/app/paste/foreign_owner.h"

namespace {

using qvpaste::Owner;

std::string TextOf(Widget w) {
  char* s = XmIsTextField(w) ? XmTextFieldGetString(w) : XmTextGetString(w);
  std::string text = s != nullptr ? s : "";
  XtFree(s);
  return text;
}

void SetText(Widget w, const char* text) {
  if (XmIsTextField(w)) {
    XmTextFieldSetString(w, const_cast<char*>(text));
    XmTextFieldSetInsertionPosition(w, XmTextFieldGetLastPosition(w));
  } else {
    XmTextSetString(w, const_cast<char*>(text));
    XmTextSetInsertionPosition(w, XmTextGetLastPosition(w));
  }
}

class PasteHookTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), nullptr);
  }
  // A one-line field (limit 0: none) or a multi-line text, with the hook
  // and the filter, shown.
  Widget Field(int limit) {
    Widget w = XtVaCreateManagedWidget("field", xmTextFieldWidgetClass, form_, XmNcolumns, 30,
                                       nullptr);
    if (limit > 0) XtVaSetValues(w, XmNmaxLength, limit, nullptr);
    return Ready(w);
  }
  Widget MultiLine(int limit) {
    Widget w = XtVaCreateManagedWidget("text", xmTextWidgetClass, form_, XmNeditMode,
                                       XmMULTI_LINE_EDIT, XmNrows, 4, XmNcolumns, 30, nullptr);
    if (limit > 0) XtVaSetValues(w, XmNmaxLength, limit, nullptr);
    return Ready(w);
  }
  Widget Ready(Widget w) {
    AddPasteHook(w);
    AddTypedControlFilter(w);
    EXPECT_TRUE(qv::ShowAndWait(w));
    return w;
  }
  static void Paste(Widget w) {
    if (XmIsTextField(w))
      XmTextFieldPaste(w);
    else
      XmTextPaste(w);
  }
  // The paste begun last has had its answer, or ended without one.
  static bool PasteOver() {
    qv::Settle();
    return !PasteOnItsWay();
  }
  // The field drawn again from its text: a text the X server could not
  // draw would end this process.
  static void Redraw(Widget w) {
    XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
    qv::Settle();
  }
  Widget form_ = nullptr;
};

// A paste into a field that already holds "ab", in UTF-8, as compound text
// or as Latin-1 only (an owner refusing the other forms), goes in whole or
// not at all: 100 KB or 1 MB (the larger one in pieces, INCR) does not fit
// in the field's limit and leaves the field as it was; a text that fills
// the room left exactly goes in. The field is drawn after each.
TEST_F(PasteHookTest, APasteGoesInWholeOrNotAtAll) {
  const struct {
    int limit;
    size_t bytes;
    const char* target;
    bool multiLine;
    bool fits;
  } cases[] = {
      {67, 100000, "UTF8_STRING", false, false}, {67, 1000000, "UTF8_STRING", false, false},
      {15, 100000, "UTF8_STRING", false, false}, {67, 1000000, "COMPOUND_TEXT", false, false},
      {200, 1000000, "UTF8_STRING", true, false}, {5, 10, "UTF8_STRING", false, false},
      {5, 4, "UTF8_STRING", false, false},        {5, 3, "UTF8_STRING", false, true},
      {67, 65, "COMPOUND_TEXT", false, true},     {67, 65, "STRING", false, true},
      {67, 66, "STRING", false, false},           {200, 198, "UTF8_STRING", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.bytes) + " " + c.target);
    Widget w = c.multiLine ? MultiLine(c.limit) : Field(c.limit);
    SetText(w, "ab");
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip(c.target), std::string(c.bytes, 'x'));
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(w);
    ASSERT_TRUE(qv::WaitUntil([&] { return PasteOver(); }, 60000));
    Redraw(w);
    EXPECT_EQ(TextOf(w), c.fits ? "ab" + std::string(c.bytes, 'x') : "ab");
    XtDestroyWidget(w);
  }
}

// A one-line field without a limit takes a paste up to the longest line the
// X server can draw, whatever form the owner offers: 200 000 characters go
// in and are drawn; 300 KB offered only as Latin-1 (STRING), and 1 MB in
// UTF-8, would not be drawn and are refused whole. The field's own limit
// is no more than that line, so the toolkit's paste keeps it too.
TEST_F(PasteHookTest, AFieldWithoutALimitTakesWhatItCanDraw) {
  const struct {
    size_t bytes;
    const char* target;
    bool fits;
  } cases[] = {{200000, "UTF8_STRING", true},
               {300000, "STRING", false},
               {1000000, "UTF8_STRING", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " " + c.target);
    Widget w = Field(0);
    int limit = 0;
    XtVaGetValues(w, XmNmaxLength, &limit, nullptr);
    EXPECT_GE(limit, 200000);
    EXPECT_LT(limit, 262144);
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip(c.target), std::string(c.bytes, 'y'));
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(w);
    ASSERT_TRUE(qv::WaitUntil([&] { return PasteOver(); }, 60000));
    Redraw(w);
    EXPECT_EQ(TextOf(w).size(), c.fits ? c.bytes : 0u);
    XtDestroyWidget(w);
  }
}

// Text of several lines: a one-line field takes it as one line (line ends
// within it as blanks, those at its end dropped); a multi-line text keeps
// it as it is.
TEST_F(PasteHookTest, AOneLineFieldTakesLinesAsOneLine) {
  const std::string lines = "first\r\nsecond\nthird\rfourth\n\n";
  const struct {
    bool multiLine;
    std::string expected;
  } cases[] = {{false, "first second third fourth"}, {true, lines}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiLine ? "multi-line" : "one line");
    Widget w = c.multiLine ? MultiLine(0) : Field(0);
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip("UTF8_STRING"), lines);
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(w);
    EXPECT_TRUE(qv::WaitUntil([&] { return !TextOf(w).empty(); }));
    qv::Settle();
    EXPECT_EQ(TextOf(w), c.expected);
    XtDestroyWidget(w);
  }
}

// An owner that answers what it offers and never the text, pasted from
// twice with keys typed between; then one that answers nothing; then an
// owner with a text, which comes while the stalled requests are still
// waiting. The given-up pastes put nothing in, nor does a second try of
// theirs fetch the new owner's text; only the paste made after it does.
// Three rounds, with a short selection time-out of the toolkit's.
TEST_F(PasteHookTest, StalledOwnersPutNothingInAndThePasteAfterThemWorks) {
  XtAppContext context = XtWidgetToApplicationContext(shell());
  const unsigned long timeout = XtAppGetSelectionTimeout(context);
  XtAppSetSelectionTimeout(context, 1000);
  Widget w = Field(67);
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    {
      const Window before = Owner::Current();
      Owner stalled(Owner::Stalling("targets"), "");
      ASSERT_TRUE(Owner::OwnedAfter(before));
      Paste(w);
      qv::SendKey(w, XK_a);
      qv::SettleThenWatch(200);
      Paste(w);
      qv::SendKey(w, XK_b);
      qv::SettleThenWatch(1500);
    }
    {
      const Window before = Owner::Current();
      Owner silent(Owner::Stalling("silent"), "");
      ASSERT_TRUE(Owner::OwnedAfter(before));
      Paste(w);
      // The request reaches the silent owner before it goes: one that came
      // after would find no owner and be refused at once, and the paste
      // would rightly go on to whoever owns the clipboard then.
      XSync(XtDisplay(w), False);
      qv::SendKey(w, XK_c);
    }
    expected += "abc";
    const Window before = Owner::Current();
    Owner text(Owner::Xclip("UTF8_STRING"), "late");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    qv::SettleThenWatch(4000);
    EXPECT_EQ(TextOf(w), expected);
    Paste(w);
    expected += "late";
    EXPECT_TRUE(qv::WaitUntil([&] { return TextOf(w) == expected; }));
    EXPECT_EQ(TextOf(w), expected);
  }
  XtAppSetSelectionTimeout(context, timeout);
}

// An owner that answers after 3 s: a second paste, into another field,
// made while the first waits, is not begun, and the answer goes into the
// first field only. Then a paste into a field destroyed while it waits:
// the answer goes nowhere, and the paste after it works.
TEST_F(PasteHookTest, ASlowOwnersAnswerGoesOnlyIntoAFieldStillThere) {
  Widget first = Field(67);
  Widget second = Field(67);
  {
    const Window before = Owner::Current();
    Owner slow(Owner::Stalling("slow"), "");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(first);
    Paste(second);
    EXPECT_TRUE(PasteOnItsWay());
    ASSERT_TRUE(qv::WaitUntil([&] { return PasteOver(); }, 10000));
    EXPECT_EQ(TextOf(first), "slow");
    EXPECT_EQ(TextOf(second), "");
  }
  {
    const Window before = Owner::Current();
    Owner slow(Owner::Stalling("slow"), "");
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(second);
    XSync(XtDisplay(second), False);
    qv::Settle();
    XtDestroyWidget(second);
    qv::Settle();
    EXPECT_TRUE(PasteOnItsWay());
    ASSERT_TRUE(qv::WaitUntil([&] { return PasteOver(); }, 10000));
    EXPECT_EQ(TextOf(first), "slow");
  }
  const Window before = Owner::Current();
  Owner text(Owner::Xclip("UTF8_STRING"), "more");
  ASSERT_TRUE(Owner::OwnedAfter(before));
  Paste(first);
  EXPECT_TRUE(qv::WaitUntil([&] { return TextOf(first) == "slowmore"; }));
}

// Control keys typed into a field put no control character in (Ctrl+V is
// no paste where nothing binds it); in a multi-line text Tab and Return
// still put in their tab and line end.
TEST_F(PasteHookTest, TypedControlCharactersAreNotInserted) {
  const struct {
    bool multiLine;
    std::string expected;
  } cases[] = {{false, "xy"}, {true, "x\ty\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.multiLine ? "multi-line" : "one line");
    Widget w = c.multiLine ? MultiLine(0) : Field(0);
    qv::SendKey(w, XK_x);
    qv::SendKey(w, XK_v, ControlMask);
    qv::SendKey(w, XK_q, ControlMask);
    qv::SendKey(w, XK_Tab);
    qv::SendKey(w, XK_y);
    qv::SendKey(w, XK_bracketright, ControlMask);
    qv::SendKey(w, XK_Return);
    qv::Settle();
    EXPECT_EQ(TextOf(w), c.expected);
    XtDestroyWidget(w);
  }
}

// The euro key, which Latin-1 lacks, typed into fields of 5 characters:
// its text "EUR" goes in where it fits whole, and nothing where it does
// not, as the field's own typing keeps the limit; over a selection it
// takes the selection's room.
TEST_F(PasteHookTest, ATypedKeysTextKeepsTheFieldsLimit) {
  InstallTypingHook(app());
  Display* d = XtDisplay(shell());
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  int spare = 0;
  for (int code = high; code >= low && spare == 0; --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
    if (empty) spare = code;
  }
  XFree(map);
  ASSERT_NE(spare, 0);
  KeySym euro = XK_EuroSign;
  XChangeKeyboardMapping(d, spare, 1, &euro, 1);
  XSync(d, False);
  qv::Settle();
  const struct {
    bool multiLine;
    const char* before;
    bool selectAll;
    const char* expected;
  } cases[] = {
      {false, "ab", false, "abEUR"}, {false, "abc", false, "abc"}, {false, "abcde", true, "EUR"},
      {true, "ab", false, "abEUR"},  {true, "abcd", false, "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.multiLine ? "multi-line " : "one line ") + c.before);
    Widget w = c.multiLine ? MultiLine(5) : Field(5);
    SetText(w, c.before);
    if (c.selectAll) {
      if (XmIsTextField(w))
        XmTextFieldSetSelection(w, 0, XmTextFieldGetLastPosition(w), CurrentTime);
      else
        XmTextSetSelection(w, 0, XmTextGetLastPosition(w), CurrentTime);
    }
    qv::SendKey(w, XK_EuroSign);
    qv::Settle();
    EXPECT_EQ(TextOf(w), c.expected);
    XtDestroyWidget(w);
  }
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(d, spare, 1, &none, 1);
  XSync(d, False);
}

TEST(TypedControlText, OnlyTabAndLineEndOfAMultiLineTextPass) {
  EXPECT_TRUE(RefusedTypedText("\x16", 1, false));
  EXPECT_TRUE(RefusedTypedText("\x16", 1, true));
  EXPECT_TRUE(RefusedTypedText("\x7f", 1, true));
  EXPECT_TRUE(RefusedTypedText("\r", 1, true));
  EXPECT_TRUE(RefusedTypedText("\t", 1, false));
  EXPECT_TRUE(RefusedTypedText("\n", 1, false));
  EXPECT_FALSE(RefusedTypedText("\t", 1, true));
  EXPECT_FALSE(RefusedTypedText("\n", 1, true));
  EXPECT_FALSE(RefusedTypedText("v", 1, false));
  EXPECT_FALSE(RefusedTypedText("\xe9", 1, false));
  EXPECT_FALSE(RefusedTypedText("a\x16", 2, false));
}

}  // namespace
