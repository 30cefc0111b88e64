// The combination box as the typed combo boxes use it: items added, inserted
// and deleted, a selection made by the program without a report and shown
// in the text, and the one report for what the user picks or types.
#include "tests/platform/guisupport/gui_test.h"

#include "platform/epak/epak.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/keysym.h>
#include <Xm/ComboBox.h>
#include <Xm/List.h>
#include <Xm/TextF.h>

#include <string>
#include <vector>

namespace {

std::string Take(char* s) {
  std::string copy = s != nullptr ? s : "";
  XtFree(s);
  return copy;
}

std::string Text(Widget combo) { return Take(XiCombinationBoxGetString(combo)); }

std::vector<std::string> Items(Widget combo) {
  Widget list = XiCombinationBoxGetList(combo);
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(list, XmNitems, &items, XmNitemCount, &count, nullptr);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i)
    out.push_back(Take(static_cast<char*>(XmStringUnparse(
        items[i], nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL))));
  return out;
}

// One report: the text it carries and the box's selected position then.
struct Report {
  std::string text;
  int selected;
};

void OnSelection(Widget combo, XtPointer client, XtPointer call) {
  auto* cb = static_cast<XmComboBoxCallbackStruct*>(call);
  std::string text;
  if (cb->item_or_text != nullptr)
    text = Take(static_cast<char*>(XmStringUnparse(cb->item_or_text, nullptr, XmCHARSET_TEXT,
                                                   XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL)));
  static_cast<std::vector<Report>*>(client)->push_back({text, XiCombinationBoxSelectedPos(combo)});
}

class CombinationBoxTest : public qv::GuiTest {
 protected:
  // An editable box (or a drop-down list) with four items.
  Widget Build(bool text_field, int visible = 0, const char* name = "cboCategory") {
    Arg args[2];
    Cardinal n = 0;
    XtSetArg(args[n], const_cast<char*>("useTextField"), text_field);
    ++n;
    if (visible > 0) {
      XtSetArg(args[n], XmNvisibleItemCount, visible);
      ++n;
    }
    combo = XiCreateCombinationBox(shell(), name, args, n);
    XtAddCallback(combo, XmNselectionCallback, OnSelection, &reports);
    for (const char* item : {"Business", "Holiday", "Personal", "Travel"})
      XiCombinationBoxAddItem(combo, item, 0);
    XtManageChild(combo);
    return combo;
  }

  Widget combo = nullptr;
  std::vector<Report> reports;
};

TEST_F(CombinationBoxTest, TextFieldTakesTheTextFieldResourceLines) {
  // The resource lines for the box's text reach it as an XmTextField.
  qv::AddResourceLines({"*cboLimited*XmTextField.maxLength: 12"});
  Build(true, 0, "cboLimited");
  Widget text = XiCombinationBoxGetText(combo);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(XmIsTextField(text));
  EXPECT_EQ(XtParent(text), combo);
  int max_length = 0;
  XtVaGetValues(text, XmNmaxLength, &max_length, nullptr);
  EXPECT_EQ(max_length, 12);
}

TEST_F(CombinationBoxTest, VisibleItemCountReachesTheList) {
  Build(true, 3);
  int visible = 0;
  XtVaGetValues(XiCombinationBoxGetList(combo), XmNvisibleItemCount, &visible, nullptr);
  EXPECT_EQ(visible, 3);
}

TEST_F(CombinationBoxTest, ItemsAreAddedInsertedAndDeleted) {
  Build(true);
  XiCombinationBoxAddItem(combo, "Anniversary", 1);  // inserted first
  XiCombinationBoxAddItem(combo, "Meeting", 3);      // before "Holiday"
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"Anniversary", "Business", "Meeting",
                                                    "Holiday", "Personal", "Travel"}));
  XiCombinationBoxDeletePos(combo, 2);
  XiCombinationBoxDeletePos(combo, 0);   // no such item: nothing happens
  XiCombinationBoxDeletePos(combo, 99);  // nor here
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"Anniversary", "Meeting", "Holiday",
                                                    "Personal", "Travel"}));
  EXPECT_EQ(XiCombinationBoxItemCount(combo), 5);

  XiCombinationBoxSelectPos(combo, 3);
  XiCombinationBoxDeleteAllItems(combo);
  EXPECT_EQ(XiCombinationBoxItemCount(combo), 0);
  EXPECT_EQ(XiCombinationBoxSelectedPos(combo), 0);
  EXPECT_EQ(Text(combo), "");
  EXPECT_TRUE(reports.empty());
}

// Selecting by program: no report, the item's text shown; position 0 or one
// past the end clears both selection and text.
TEST_F(CombinationBoxTest, ProgramSelectionIsShownButNotReported) {
  for (bool text_field : {true, false}) {
    SCOPED_TRACE(text_field ? "editable" : "drop-down list");
    reports.clear();
    Build(text_field);
    ASSERT_TRUE(qv::ShowAndWait(combo));
    struct Case {
      int position;
      int selected;
      const char* shown;
    } cases[] = {{2, 2, "Holiday"}, {4, 4, "Travel"}, {0, 0, ""}, {1, 1, "Business"},
                 {5, 0, ""}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.position);
      XiCombinationBoxSelectPos(combo, c.position);
      EXPECT_EQ(XiCombinationBoxSelectedPos(combo), c.selected);
      EXPECT_EQ(Text(combo), c.shown);
    }
    EXPECT_TRUE(reports.empty());
    // The user's next step starts from the program's choice: Down moves on
    // to the item after it.
    XiCombinationBoxSelectPos(combo, 2);
    qv::SendKey(XiCombinationBoxGetText(combo), XK_Down);
    EXPECT_EQ(XiCombinationBoxSelectedPos(combo), 3);
    EXPECT_EQ(Text(combo), "Personal");
    XtDestroyWidget(combo);
  }
}

TEST_F(CombinationBoxTest, UserPickIsReportedWithItsPosition) {
  Build(true);
  ASSERT_TRUE(qv::ShowAndWait(combo));
  // Press on the arrow: the list drops down.
  Widget list = XiCombinationBoxGetList(combo);
  qv::SendButton(combo, combo->core.width - 8, combo->core.height / 2);
  ASSERT_TRUE(qv::ShowAndWait(list));
  Position y = 0;
  ASSERT_TRUE(XmListPosToBounds(list, 3, nullptr, &y, nullptr, nullptr));
  qv::SendButton(list, 10, y + 3);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "Personal");
  // The call data's position counts from 0 in this Motif; the box's own
  // answer counts from 1.
  EXPECT_EQ(reports[0].selected, 3);
  EXPECT_EQ(Text(combo), "Personal");
  // The pick came through XtDispatchEvent, not from the server, so the
  // list's grab shell saw no real release and is still up. It is taken down
  // as a real pick leaves it: destroyed while up, with the fixture's shell,
  // it would be freed before the shell extension that reads it.
  Widget shell = list;
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  ASSERT_NE(shell, nullptr);
  XtPopdown(shell);
  qv::ProcessPending();
  EXPECT_FALSE(reinterpret_cast<ShellWidget>(shell)->shell.popped_up);
}

TEST_F(CombinationBoxTest, TypedTextIsReportedOnReturn) {
  Build(true);
  ASSERT_TRUE(qv::ShowAndWait(combo));
  Widget text = XiCombinationBoxGetText(combo);
  XiCombinationBoxSelectPos(combo, 2);
  XiCombinationBoxSetString(combo, "");
  for (KeySym key : {XK_t, XK_r, XK_i, XK_p}) qv::SendKey(text, key);
  EXPECT_EQ(Text(combo), "trip");
  EXPECT_TRUE(reports.empty()) << "typing alone reports nothing";
  qv::SendKey(text, XK_Return);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].text, "trip");
  EXPECT_EQ(reports[0].selected, 0) << "typed text is no item";
}

TEST_F(CombinationBoxTest, ReadOnlyBoxIgnoresTyping) {
  struct Case {
    const char* what;
    bool text_field;
    bool editable;
  } cases[] = {{"editable", true, true},
               {"made read-only", true, false},
               {"drop-down list", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.text_field);
    if (!c.editable) XiCombinationBoxSetEditable(combo, False);
    ASSERT_TRUE(qv::ShowAndWait(combo));
    XiCombinationBoxSelectPos(combo, 1);
    Widget text = XiCombinationBoxGetText(combo);
    ASSERT_NE(text, nullptr);
    qv::SendKey(text, XK_End);
    qv::SendKey(text, XK_x);
    bool typed = c.text_field && c.editable;
    EXPECT_EQ(Text(combo), typed ? "Businessx" : "Business");
    XtDestroyWidget(combo);
  }
}

}  // namespace
