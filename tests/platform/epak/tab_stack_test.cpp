// The tab stack as the tab dialogs use it: pages, reports of the chosen page,
// selection with and without a report, unmanaged pages without a tab.
#include "tests/platform/guisupport/gui_test.h"

#include "platform/epak/epak.h"

#include <Xm/Form.h>
#include <Xm/TabBox.h>
#include <Xm/TabStack.h>
#include <X11/IntrinsicP.h>

#include <vector>

namespace {

struct Reports {
  std::vector<Widget> pages;  // the third word of each call data
};

// Treats the call data as an array of pointer-sized words. In Motif's struct the reason, padded to
// a full word on 64-bit systems, and the event pointer come first, which leaves the page at index
// 2.
void OnTabSelected(Widget, XtPointer client, XtPointer call) {
  // Callers read the chosen page as the third word of the call data.
  static_cast<Reports*>(client)->pages.push_back(reinterpret_cast<Widget*>(call)[2]);
}

// Every test starts with three pages, of which the first two are managed, and with the stack not
// yet realized. A test can therefore act before the stack is shown, or show it first.
class TabStackTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    Arg args[2];
    XtSetArg(args[0], XmNwidth, 300);
    XtSetArg(args[1], XmNheight, 200);
    stack = XiCreateTabStack(shell(), "tabStack", args, 2);
    // Added before any page exists, so a report made while the pages are being built would be
    // caught.
    XtAddCallback(stack, XmNtabSelectedCallback, OnTabSelected, &reports);
    XtManageChild(stack);
    for (const char* name : {"tab_general", "tab_details", "tab_reminders"}) {
      Widget page = XmCreateForm(stack, const_cast<char*>(name), nullptr, 0);
      pages.push_back(page);
    }
    XtManageChild(pages[0]);
    XtManageChild(pages[1]);  // tab_reminders stays unmanaged: no tab
  }

  // Asks for index 0, 1, 2 and so on until no page answers. This relies on tabs being numbered
  // without gaps; with the third page unmanaged it gives 2.
  int TabCount() {
    int n = 0;
    while (XmTabStackIndexToWidget(stack, n) != nullptr) ++n;
    return n;
  }

  Widget stack = nullptr;
  std::vector<Widget> pages;
  // The callback holds this member's address, so it has to live as long as the stack can report.
  Reports reports;
};

TEST_F(TabStackTest, FirstPageIsReportedOnceWhenRealized) {
  // Building the pages reports nothing: the owner is not ready for it yet.
  EXPECT_TRUE(reports.pages.empty());
  // The current page is known before the stack is realized; only its report is held back.
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[0]);
  ASSERT_TRUE(qv::ShowAndWait(stack));
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[0]);
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[0]);
  EXPECT_EQ(TabCount(), 2);
}

TEST_F(TabStackTest, SelectWithAndWithoutReport) {
  ASSERT_TRUE(qv::ShowAndWait(stack));
  // Showing the stack has already reported the first page. Clearing that lets the counts below
  // start from zero.
  reports.pages.clear();

  EXPECT_TRUE(XiTabStackSelectTab(stack, pages[1], True));
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[1]);
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[1]);

  EXPECT_TRUE(XiTabStackSelectTab(stack, pages[0], False));
  // Still the one report from before: the page changed, but quietly.
  EXPECT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[0]);

  // Asking for a report of the page already shown still gives one.
  EXPECT_TRUE(XiTabStackSelectTab(stack, pages[0], True));
  ASSERT_EQ(reports.pages.size(), 2u);
  EXPECT_EQ(reports.pages[1], pages[0]);
}

TEST_F(TabStackTest, UnmanagedPageHasNoTabAndCannotBeSelected) {
  ASSERT_TRUE(qv::ShowAndWait(stack));
  reports.pages.clear();
  EXPECT_EQ(TabCount(), 2);
  // The request fails as a whole: it returns false, reports nothing although a report was asked
  // for, and leaves the shown page as it was.
  EXPECT_FALSE(XiTabStackSelectTab(stack, pages[2], True));
  EXPECT_TRUE(reports.pages.empty());
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[0]);

  // Managed again, it gets its tab back and can be chosen.
  XtManageChild(pages[2]);
  qv::ProcessPending();
  EXPECT_EQ(TabCount(), 3);
  EXPECT_TRUE(XiTabStackSelectTab(stack, pages[2], True));
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[2]);
}

TEST_F(TabStackTest, ChoiceBeforeRealizationIsShownAndReportedOnce) {
  // Accepted without a window. The report waits for realization, and then only the chosen page is
  // reported, not the first page as well.
  EXPECT_TRUE(XiTabStackSelectTab(stack, pages[1], True));
  EXPECT_TRUE(reports.pages.empty());
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[1]);
  ASSERT_TRUE(qv::ShowAndWait(stack));
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[1]);
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[1]);
}

TEST_F(TabStackTest, UnmanagingTheShownPageReportsTheNextOne) {
  ASSERT_TRUE(qv::ShowAndWait(stack));
  reports.pages.clear();
  // The stack has to move to another page by itself, and the owner hears of it just as it would of
  // a user's choice.
  XtUnmanageChild(pages[0]);
  qv::ProcessPending();
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[1]);
  // Only the second page is left, as the third was never managed.
  EXPECT_EQ(TabCount(), 1);
}

TEST_F(TabStackTest, ClickOnATabReportsItsPage) {
  ASSERT_TRUE(qv::ShowAndWait(stack));
  reports.pages.clear();
  Widget box = nullptr;
  XtVaGetValues(stack, XmNtabBoxWidget, &box, nullptr);
  ASSERT_NE(box, nullptr);
  // Find a point of the second tab along the middle of the tab row.
  int y = box->core.height / 2, x = -1;
  for (int probe = 0; probe < box->core.width; ++probe) {
    // The tab box itself says which tab lies under a point, so the test needs no knowledge of tab
    // widths or fonts. Index 1 is the second tab; x stays -1 if none is found.
    if (XmTabBoxGetIndex(box, probe, y) == 1) {
      x = probe;
      break;
    }
  }
  ASSERT_GE(x, 0) << "no second tab in the tab row";
  CompositeWidget c = reinterpret_cast<CompositeWidget>(box);
  // If the tab box has a child, that child's window receives the click; otherwise the box does.
  Widget target = c->composite.num_children > 0 ? c->composite.children[0] : box;
  // The point was found in the box's coordinates, so the child's origin is subtracted. With a
  // child at x = 2, for example, 120 in the box is 118 in the child.
  qv::SendButton(target, x - target->core.x, y - target->core.y);
  qv::ProcessPending();
  ASSERT_EQ(reports.pages.size(), 1u);
  EXPECT_EQ(reports.pages[0], pages[1]);
  EXPECT_EQ(XiTabStackGetCurrentTab(stack), pages[1]);
}

TEST_F(TabStackTest, TabLabelsComeFromResourcesAndCode) {
  qv::AddResourceLines({"*tabStack.tab_general.tabLabelString: General"});
  // The page made in SetUp existed before the resource line was added and would not pick it up,
  // hence a second page of the same name.
  Widget extra = XmCreateForm(stack, const_cast<char*>("tab_general"), nullptr, 0);
  XmString label = nullptr;
  XtVaGetValues(extra, XmNtabLabelString, &label, nullptr);
  ASSERT_NE(label, nullptr);
  char* text = static_cast<char*>(
      XmStringUnparse(label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  EXPECT_STREQ(text, "General");
  XtFree(text);
  // Unlike the tool tip string in the tool bar tests, the label read back here is freed by the
  // caller.
  XmStringFree(label);
}

TEST_F(TabStackTest, TabStyleValuesFromCodeAreMapped) {
  struct Case {
    unsigned char code;
    XmTabStyle motif;
  } cases[] = {
      {xi::TabsBeveled, XmTABS_BEVELED},
      {xi::TabsSquared, XmTABS_SQUARED},
      {xi::TabsRounded, XmTABS_ROUNDED},
  };
  for (const Case& c : cases) {
    Arg arg;
    XtSetArg(arg, XmNtabStyle, c.code);
    // The style is passed at creation as the code's own number and must arrive as Motif's value,
    // both in the stack and in the tab box inside it.
    Widget ts = XiCreateTabStack(shell(), "styled", &arg, 1);
    XmTabStyle style = XmTABS_SQUARED, box_style = XmTABS_SQUARED;
    Widget box = nullptr;
    XtVaGetValues(ts, XmNtabStyle, &style, XmNtabBoxWidget, &box, nullptr);
    XtVaGetValues(box, XmNtabStyle, &box_style, nullptr);
    EXPECT_EQ(style, c.motif) << "code value " << int(c.code);
    EXPECT_EQ(box_style, c.motif) << "code value " << int(c.code);
    // Reset to something other than beveled, so that the check below depends on the new query.
    style = XmTABS_SQUARED;
    // The same mapping has to work for a value set later, not only at creation.
    XtVaSetValues(ts, XmNtabStyle, xi::TabsBeveled, nullptr);
    XtVaGetValues(ts, XmNtabStyle, &style, nullptr);
    EXPECT_EQ(style, XmTABS_BEVELED);
    XtDestroyWidget(ts);
  }
  // Resource files name the style; those values are Motif's already.
  qv::AddResourceLines({"*styleHost.XiTabStack.tabStyle: rounded"});
  Widget host = XmCreateForm(shell(), const_cast<char*>("styleHost"), nullptr, 0);
  Widget named = XiCreateTabStack(host, "named", nullptr, 0);
  XmTabStyle style = XmTABS_SQUARED;
  // A style named in a resource line must arrive unchanged; sending it through the mapping for
  // code values could turn it into another style.
  XtVaGetValues(named, XmNtabStyle, &style, nullptr);
  EXPECT_EQ(style, XmTABS_ROUNDED);
}

}  // namespace
