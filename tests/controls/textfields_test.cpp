// The text, number, decimal, password and scrolled-text fields with real
// keys, pointer and selections.
// GoogleTest before X11 (the fixture includes it first).
#include "tests/controls/controls_fixture.h"

#include <X11/keysym.h>
#include <Xm/Text.h>

#include "controls/CFloatField.h"
#include "controls/CNumberField.h"
#include "controls/CPasswordField.h"
#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "controls/ControlMessages.h"

namespace {

TEST_F(ControlsTest, TextFieldBroadcastsUserChangesAndFocusButNotProgramText) {
  CTextField first("edit_first"), second("edit_second");
  first.create(form());
  second.create(form());
  first.SetMaxLength(6);
  first.SetColumns(12);
  second.SetUserData(1);
  first.manage();
  second.manage();
  RecordingListener heard;
  first.AddListener(&heard);
  second.AddListener(&heard);
  Show(first.GetTextWidget());

  // Program text: nothing heard; the same text again leaves the widget be.
  first.SetText("prefilled");
  second.SetText("cursor only");
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(Text(first.GetTextWidget()), "prefilled");  // maxLength binds typing only

  // Into the second field with the pointer: it has userData set, so its
  // text stays unselected.
  Click(second.GetTextWidget(), 30, 5);
  XmTextPosition left = 0, right = 0;
  EXPECT_FALSE(XmTextFieldGetSelectionPosition(second.GetTextWidget(), &left, &right) &&
               right > left);
  EXPECT_EQ(heard.heard.back().first, kMsgFocusIn);
  EXPECT_EQ(heard.heard.back().second, reinterpret_cast<uintptr_t>(&second));

  // Tab to the first field: 39 from the second, 38 from the first, whose
  // whole text is then selected.
  heard.Clear();
  Key("Tab");
  ASSERT_EQ(heard.heard.size(), 2u);
  EXPECT_EQ(heard.heard[0], std::make_pair(uint32_t{kMsgFocusOut},
                                           reinterpret_cast<uintptr_t>(&second)));
  EXPECT_EQ(heard.heard[1], std::make_pair(uint32_t{kMsgFocusIn},
                                           reinterpret_cast<uintptr_t>(&first)));
  EXPECT_TRUE(XmTextFieldGetSelectionPosition(first.GetTextWidget(), &left, &right));
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 9);
  // Typing replaces the selection; the maximum length cuts it at 6.
  heard.Clear();
  Type("abcdefgh");
  EXPECT_EQ(Text(first.GetTextWidget()), "abcdef");
  EXPECT_GE(heard.Count(kMsgValueChanged), 6);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &first));
  KDR_String text;
  first.GetText(text);
  EXPECT_STREQ(text.GetBuffer(), "abcdef");

  // Read-only: no keyboard traversal, so the keys go elsewhere; the text
  // stays.
  first.SetEditable(false);
  heard.Clear();
  Click(first.GetTextWidget());
  Type("zz");
  EXPECT_EQ(Text(first.GetTextWidget()), "abcdef");
  EXPECT_EQ(heard.CountFrom(kMsgValueChanged, &first), 0);
  qv::SaveScreenshot(XtWindow(shell()), "controls_text_fields");

  // Nor can its text be selected by the pointer (a double click, a drag)
  // or pasted into with the middle button; editable again, it can.
  auto selected = [&] {
    XmTextPosition l = 0, r = 0;
    return XmTextFieldGetSelectionPosition(first.GetTextWidget(), &l, &r) && r > l;
  };
  second.SetText("pasted");
  XmTextFieldSetSelection(second.GetTextWidget(), 0, 6, XtLastTimestampProcessed(display()));
  const struct {
    bool editable;
    bool selects;
  } rounds[] = {{false, false}, {true, true}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.editable ? "editable" : "read-only");
    first.SetEditable(round.editable);
    ASSERT_TRUE(qv::PointerTo(first.GetTextWidget(), 10, 8));
    ASSERT_TRUE(qv::Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    qv::Settle();
    EXPECT_EQ(selected(), round.selects);
    ASSERT_TRUE(qv::Xdotool({"mousedown", "1"}));
    ASSERT_TRUE(qv::PointerTo(first.GetTextWidget(), 40, 8));
    ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
    qv::Settle();
    EXPECT_EQ(selected(), round.selects);
  }
  first.SetEditable(false);
  XmTextFieldSetSelection(second.GetTextWidget(), 0, 6, XtLastTimestampProcessed(display()));
  ASSERT_TRUE(qv::ClickAt(first.GetTextWidget(), 20, 8, 2));
  qv::Settle();
  EXPECT_EQ(Text(first.GetTextWidget()), "abcdef");
}

// A click that gives a field the focus selects its whole text while its
// userData is 0, as the keyboard's traversal does; with userData 1 the
// cursor stands where the click put it and nothing is selected. Typing
// then replaces the whole text, or goes in at the cursor.
TEST_F(ControlsTest, AClickIntoAFieldSelectsItsTextUnlessItHasUserData) {
  CTextField other("edit_other"), plain("edit_plain"), marked("edit_marked");
  for (CTextField* f : {&other, &plain, &marked}) {
    f->create(form());
    f->manage();
  }
  marked.SetUserData(1);
  Show(marked.GetTextWidget());
  const struct {
    CTextField* field;
    bool selectsAll;
    const char* afterTyping;
  } cases[] = {{&plain, true, "Z"}, {&marked, false, "abZcdef"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(XtName(c.field->GetTextWidget()));
    c.field->SetText("abcdef");
    Click(other.GetTextWidget());
    // Between "b" and "c".
    Position x = 0, y = 0;
    ASSERT_TRUE(XmTextFieldPosToXY(c.field->GetTextWidget(), 2, &x, &y));
    Click(c.field->GetTextWidget(), x, y - 2);
    qv::Settle();
    XmTextPosition left = 0, right = 0;
    const bool any = XmTextFieldGetSelectionPosition(c.field->GetTextWidget(), &left, &right) &&
                     right > left;
    EXPECT_EQ(any, c.selectsAll);
    if (c.selectsAll) {
      EXPECT_EQ(left, 0);
      EXPECT_EQ(right, 6);
    }
    Type("Z");
    EXPECT_EQ(Text(c.field->GetTextWidget()), c.afterTyping);
  }
}

TEST_F(ControlsTest, NumberAndDecimalFieldsFilterTypedAndPastedText) {
  CTextField source("edit_source");
  CNumberField number("edit_number");
  CFloatField decimal("edit_decimal");
  source.create(form());
  number.create(form());
  decimal.create(form());
  source.manage();
  number.manage();
  decimal.manage();
  RecordingListener heard;
  number.AddListener(&heard);
  Show(decimal.GetTextWidget());

  struct Typed {
    CTextField* field;
    const char* keys;
    const char* shown;
  } typed[] = {
      {&number, "1a2-b3", "123"},
      {&decimal, "1a.2.5x", "1.25"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.keys);
    ClickAndType(t.field->GetTextWidget(), t.keys);
    EXPECT_EQ(Text(t.field->GetTextWidget()), t.shown);
  }
  EXPECT_EQ(number.GetValue(), 123);
  EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &number) || heard.Count(kMsgFocusIn) > 0);
  EXPECT_EQ(heard.Count(kMsgValueChanged), 3);
  float value = 0;
  ASSERT_TRUE(decimal.GetFloat(value));
  EXPECT_FLOAT_EQ(value, 1.25f);

  // Pasting the primary selection with the middle button: only digits
  // (and one separator) arrive.
  source.SetText("x9y8.7.6");
  XmTextFieldSetSelection(source.GetTextWidget(), 0, 8,
                          XtLastTimestampProcessed(display()));
  number.SetText("");
  ASSERT_TRUE(qv::ClickAt(number.GetTextWidget(), 4, 4, 2));
  qv::Settle();
  EXPECT_EQ(Text(number.GetTextWidget()), "9876");
  decimal.SetText("");
  XmTextFieldSetSelection(source.GetTextWidget(), 0, 8,
                          XtLastTimestampProcessed(display()));
  ASSERT_TRUE(qv::ClickAt(decimal.GetTextWidget(), 4, 4, 2));
  qv::Settle();
  EXPECT_EQ(Text(decimal.GetTextWidget()), "98.76");

  // Values: saturated, written back with "%d" and "%.3f"; no broadcast.
  heard.Clear();
  number.SetText("70000");
  EXPECT_EQ(number.GetValue(), 65535);
  number.SetValue(42);
  EXPECT_EQ(Text(number.GetTextWidget()), "42");
  decimal.SetFloat(3.5f);
  EXPECT_EQ(Text(decimal.GetTextWidget()), "3.500");
  decimal.SetText("");
  EXPECT_FALSE(decimal.GetFloat(value));
  EXPECT_TRUE(heard.heard.empty());
}

TEST_F(ControlsTest, PasswordFieldKeepsTheTextOutOfTheWidget) {
  CPasswordField password("edit_password");
  password.create(form());
  password.manage();
  Show(password.GetTextWidget());
  ClickAndType(password.GetTextWidget(), "s3cr3t!");
  EXPECT_EQ(Text(password.GetTextWidget()), "*******");
  KDR_String typed;
  password.GetPassword(typed);
  EXPECT_STREQ(typed.GetBuffer(), "s3cr3t!");
  // Editing keys work on the kept text too.
  Key("BackSpace");
  Key("Home");
  Type("x");
  password.GetPassword(typed);
  EXPECT_STREQ(typed.GetBuffer(), "xs3cr3t");
  EXPECT_EQ(Text(password.GetTextWidget()), "*******");
  // Nothing but the mask can be selected and copied out of it.
  XmTextFieldSetSelection(password.GetTextWidget(), 0, 7, XtLastTimestampProcessed(display()));
  char* selected = XmTextFieldGetSelection(password.GetTextWidget());
  ASSERT_NE(selected, nullptr);
  EXPECT_STREQ(selected, "*******");
  XtFree(selected);
  password.Clear();
  password.GetPassword(typed);
  EXPECT_TRUE(typed.IsEmpty());
  EXPECT_EQ(Text(password.GetTextWidget()), "");
  password.SetPassword("abc");
  EXPECT_EQ(Text(password.GetTextWidget()), "***");
  // While unmanaged the text is kept but not shown.
  password.Clear();
  password.unmanage();
  password.SetPassword("hidden");
  EXPECT_EQ(Text(password.GetTextWidget()), "");
  password.GetPassword(typed);
  EXPECT_STREQ(typed.GetBuffer(), "hidden");
}

TEST_F(ControlsTest, ScrolledTextLineEndsAndProgramChangesAreAnnounced) {
  CScrolledText notes("edit_notes");
  notes.create(form());
  notes.SetRows(4);
  notes.manage();
  RecordingListener heard;
  notes.AddListener(&heard);
  Show(notes.GetTextWidget());
  struct Case {
    const char* set;
    const char* shown;
    const char* got;
  } cases[] = {
      {"a\r\nb\r\nc", "a\nb\nc", "a\r\nb\r\nc"},
      {"a\n\rb", "a\nb", "a\r\nb"},
      {"a\rb\rc", "a\nb\nc", "a\r\nb\r\nc"},
      {"plain\nlines", "plain\nlines", "plain\r\nlines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    heard.Clear();
    notes.SetText(c.set);
    EXPECT_GE(heard.Count(kMsgValueChanged), 1);
    EXPECT_TRUE(heard.OnlyFrom(kMsgValueChanged, &notes));
    char* shown = XmTextGetString(notes.GetTextWidget());
    EXPECT_STREQ(shown, c.shown);
    XtFree(shown);
    KDR_String got;
    notes.GetText(got);
    EXPECT_STREQ(got.GetBuffer(), c.got);
  }
  // Typing is heard as well; read-only takes no keys.
  heard.Clear();
  ClickAndType(notes.GetTextWidget(), "Z");
  EXPECT_GE(heard.Count(kMsgValueChanged), 1);
  notes.SetEditable(false);
  Boolean cursor = True;
  XtVaGetValues(notes.GetTextWidget(), XmNcursorPositionVisible, &cursor, nullptr);
  EXPECT_FALSE(cursor);
  heard.Clear();
  ClickAndType(notes.GetTextWidget(), "Q");
  EXPECT_EQ(heard.Count(kMsgValueChanged), 0);
}

}  // namespace
