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
  // The field drawn again from its text: a text the X server could not
  // draw would end this process.
  static void Redraw(Widget w) {
    XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
    qv::Settle();
  }
  Widget form_ = nullptr;
};

// A paste of 100 KB or 1 MB (the larger one in pieces, INCR), in UTF-8 or
// as compound text, into a field that has a limit: the field keeps its
// limit, the text's start filling the room left after what it held, and
// is drawn.
TEST_F(PasteHookTest, ALargePasteKeepsTheFieldsLimit) {
  const struct {
    int limit;
    size_t bytes;
    const char* target;
    bool multiLine;
  } cases[] = {
      {67, 100000, "UTF8_STRING", false},   {67, 1000000, "UTF8_STRING", false},
      {15, 100000, "UTF8_STRING", false},   {67, 1000000, "COMPOUND_TEXT", false},
      {200, 1000000, "UTF8_STRING", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.limit) + " " + std::to_string(c.bytes) + " " + c.target);
    Widget w = c.multiLine ? MultiLine(c.limit) : Field(c.limit);
    SetText(w, "ab");
    const Window before = Owner::Current();
    Owner owner(Owner::Xclip(c.target), std::string(c.bytes, 'x'));
    ASSERT_TRUE(Owner::OwnedAfter(before));
    Paste(w);
    EXPECT_TRUE(qv::WaitUntil([&] { return TextOf(w) != "ab"; }, 60000));
    qv::Settle();
    Redraw(w);
    EXPECT_EQ(TextOf(w), "ab" + std::string(c.limit - 2, 'x'));
    XtDestroyWidget(w);
  }
}

// A field without a limit takes a large paste up to the longest line the
// X server can draw, and is drawn.
TEST_F(PasteHookTest, AFieldWithoutALimitTakesWhatItCanDraw) {
  Widget w = Field(0);
  const Window before = Owner::Current();
  Owner owner(Owner::Xclip("UTF8_STRING"), std::string(1000000, 'y'));
  ASSERT_TRUE(Owner::OwnedAfter(before));
  Paste(w);
  ASSERT_TRUE(qv::WaitUntil([&] { return !TextOf(w).empty(); }, 60000));
  Redraw(w);
  const size_t kept = TextOf(w).size();
  EXPECT_GT(kept, 100000u);
  EXPECT_LT(kept, 262144u);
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
