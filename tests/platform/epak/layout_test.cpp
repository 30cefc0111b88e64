// Button box, tool bar and the other Xi containers: where their children go.
#include "tests/platform/guisupport/gui_test.h"

#include "platform/epak/epak.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/VendorS.h>
#include <X11/IntrinsicP.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Makes a managed label showing the given text. The label widget keeps its own copy of a compound
// string, so the string is freed as soon as the widget exists.
Widget Label(Widget parent, const char* name, const char* text) {
  XmString s = XmStringCreateLocalized(const_cast<char*>(text));
  Widget w = XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNlabelString, s, nullptr);
  XmStringFree(s);
  return w;
}

using LayoutTest = qv::GuiTest;

TEST_F(LayoutTest, ButtonBoxSharesItsWidthEquallyLeftToRight) {
  // The note view's lists: equal sizes, filling the box both ways.
  Widget box = XiCreateButtonBox(shell(), "noteContainer", nullptr, 0);
  // With both margins at 0 the whole 300 pixels go to the children: three equal shares of 100
  // each, less any borders.
  XtVaSetValues(box, "equalSize", True, "fillOption", xi::FillAll, XmNmarginHeight, 0,
                XmNmarginWidth, 0, XmNwidth, 300, XmNheight, 80, nullptr);
  // The texts differ in length on purpose. Each label would ask for its own width, so equal widths
  // can come only from the box.
  std::vector<Widget> kids = {Label(box, "a", "x"), Label(box, "b", "a much longer text"),
                              Label(box, "c", "mid text")};
  XtManageChild(box);
  ASSERT_TRUE(qv::ShowAndWait(box));
  XtVaSetValues(shell(), XmNwidth, 300, XmNheight, 80, nullptr);
  qv::ProcessPending();
  // The sums at the end hold only for a box exactly 300 wide, so the test stops here if the shell
  // gave it another width.
  ASSERT_EQ(box->core.width, 300);
  // Every child is compared with the first one. The x positions must grow strictly, which proves
  // the order from left to right as well as the single row.
  for (std::size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(XtName(kids[i]));
    EXPECT_EQ(kids[i]->core.width, kids[0]->core.width);
    EXPECT_EQ(kids[i]->core.height, kids[0]->core.height);
    if (i > 0) {
      EXPECT_GT(kids[i]->core.x, kids[i - 1]->core.x);
    }
    EXPECT_EQ(kids[i]->core.y, kids[0]->core.y);
  }
  // Together they take the whole width (give or take rounding).
  int used = kids.back()->core.x + kids.back()->core.width + 2 * kids.back()->core.border_width;
  // The right edge of the last child, both borders counted, may fall short by up to 3 pixels, one
  // for each child. Anything above 300 would stick out of the box.
  EXPECT_GE(used, 297);
  EXPECT_LE(used, 300);
}

TEST_F(LayoutTest, VerticalButtonBoxStretchesChildrenAcross) {
  // The download dialog's box: a column, every child as wide as the box.
  Widget box = XiCreateButtonBox(shell(), "buttonBox", nullptr, 0);
  // Only the width is fixed. FillMinor stretches the children across the column, not along it, so
  // the height is left to the labels.
  XtVaSetValues(box, XmNorientation, XmVERTICAL, "equalSize", True, "fillOption", xi::FillMinor,
                XmNwidth, 240, nullptr);
  std::vector<Widget> kids = {Label(box, "data_current", "Operation"),
                              Label(box, "data_total", "A longer step caption")};
  XtManageChild(box);
  ASSERT_TRUE(qv::ShowAndWait(box));
  for (Widget k : kids) {
    // In Xt the core width leaves out the border, so it is added twice. Equality also means that
    // no side margin remains, though none was set to 0 here.
    EXPECT_EQ(k->core.width + 2 * k->core.border_width, box->core.width) << XtName(k);
  }
  EXPECT_GT(kids[1]->core.y, kids[0]->core.y);
  EXPECT_EQ(kids[1]->core.x, kids[0]->core.x);
}

TEST_F(LayoutTest, ButtonBoxIsHorizontalByDefault) {
  Widget box = XiCreateButtonBox(shell(), "box", nullptr, 0);
  // Zero is neither horizontal nor vertical in Motif, so a query that wrote nothing would fail the
  // test.
  unsigned char orientation = 0;
  XtVaGetValues(box, XmNorientation, &orientation, nullptr);
  EXPECT_EQ(orientation, XmHORIZONTAL);
}

// Tools in two groups, created out of order within the first.
struct ToolSpec {
  // The first four characters, "btn_", are cut off to make the label, so each name needs a prefix
  // of that length.
  const char* name;
  int group;
  // Place within the group, counted from 0; it decides the order whatever the order of creation.
  int position;
  Dimension width;
};

// A test calls Build first: until then there is no bar and the map of tools is empty. Build leaves
// the bar unshown, so each test decides when to realize it.
class ToolbarTest : public qv::GuiTest {
 protected:
  void Build(Boolean tips) {
    Arg args[4];
    // The spacing of 10 and the margin of 5 are part of the expected positions in the tests;
    // changing them here means changing those sums.
    XtSetArg(args[0], xi::NgroupSpacing, 10);
    XtSetArg(args[1], xi::NverticalMargin, 5);
    XtSetArg(args[2], xi::NpopupLabelEnabled, tips);
    XtSetArg(args[3], xi::NpopupLabelDelay, 100);
    bar = XiCreateToolbar(shell(), "toolbar", args, 4);
    const ToolSpec specs[] = {
        {"btn_groups", 0, 1, 30}, {"btn_checkMark", 0, 0, 30}, {"btn_search", 1, 0, 40},
        {"btn_help", 1, 1, 26},
    };
    for (const ToolSpec& s : specs) {
      // "btn_search" becomes "search", the text the tool tip test expects.
      XmString label = XmStringCreateLocalized(const_cast<char*>(s.name + 4));
      Arg a[6];
      XtSetArg(a[0], xi::NtoolbarGroup, s.group);
      XtSetArg(a[1], xi::NgroupPosition, s.position);
      XtSetArg(a[2], XmNwidth, s.width);
      // Only the 40 wide tool is also 40 high. The bar thus has one tallest tool, against which
      // the centring of the others can be checked.
      XtSetArg(a[3], XmNheight, s.width == 40 ? 40 : 30);
      // Without this the button could resize itself to fit its label, and the fixed widths behind
      // the expected positions would be lost.
      XtSetArg(a[4], XmNrecomputeSize, False);
      XtSetArg(a[5], XmNlabelString, label);
      Widget w = XiCreateIconButton(bar, s.name, a, 6);
      XtManageChild(w);
      XmStringFree(label);
      tools[s.name] = w;
    }
    // The bar is managed after its tools, so it is laid out with all of them present.
    XtManageChild(bar);
  }
  // Throws for a name that Build did not create, so a misspelt name fails the test at once.
  Widget Tool(const char* name) { return tools.at(name); }

  Widget bar = nullptr;
  std::map<std::string, Widget> tools;
};

TEST_F(ToolbarTest, GroupsAreOrderedAndSpaced) {
  Build(False);
  ASSERT_TRUE(qv::ShowAndWait(bar));
  // Group 0 by position: checkMark, groups; then 10 pixels; then group 1.
  EXPECT_EQ(Tool("btn_checkMark")->core.x, 0);
  // The first tool is 30 wide, and inside a group there is no gap.
  EXPECT_EQ(Tool("btn_groups")->core.x, 30);
  EXPECT_EQ(Tool("btn_search")->core.x, 30 + 30 + 10);
  EXPECT_EQ(Tool("btn_help")->core.x, 30 + 30 + 10 + 40);
  // Margins of 5 around the tallest tool; the others are centred.
  EXPECT_EQ(Tool("btn_search")->core.y, 5);
  // 5 for the margin plus half of the 10 pixels by which this tool is lower than the tallest: (40
  // - 30) / 2 + 5 = 10.
  EXPECT_EQ(Tool("btn_checkMark")->core.y, 10);
  EXPECT_EQ(bar->core.height, 40 + 2 * 5);
  // 136 in all. The margin applies only above and below; nothing is added at the two ends.
  EXPECT_EQ(bar->core.width, 30 + 30 + 10 + 40 + 26);

  // Moving a tool into the other group moves the others along.
  XtVaSetValues(Tool("btn_groups"), xi::NtoolbarGroup, 1, xi::NgroupPosition, 2, nullptr);
  qv::ProcessPending();
  // Group 0 now holds only checkMark, so group 1 starts at 40. It runs search, help, groups, which
  // puts the moved tool at 106.
  EXPECT_EQ(Tool("btn_search")->core.x, 30 + 10);
  EXPECT_EQ(Tool("btn_groups")->core.x, 30 + 10 + 40 + 26);
}

TEST_F(ToolbarTest, LabelsBecomeToolTips) {
  Build(True);
  ASSERT_TRUE(qv::ShowAndWait(bar));
  XmString tip = nullptr;
  XtVaGetValues(Tool("btn_search"), XmNtoolTipString, &tip, nullptr);
  ASSERT_NE(tip, nullptr);
  char* text = static_cast<char*>(
      XmStringUnparse(tip, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  EXPECT_STREQ(text, "search");
  // XmStringUnparse returns memory that the caller must free.
  XtFree(text);

  // End to end: the real pointer rests on the tool and the tip appears.
  Widget tip_label = XmToolTipGetLabel(Tool("btn_search"));
  ASSERT_NE(tip_label, nullptr);
  ASSERT_TRUE(qv::PointerTo(Tool("btn_search"), 10, 10));
  bool shown = qv::WaitUntil([&] {
    // Before it is realized the label has no window, and asking the server about one would be an X
    // error.
    if (!XtIsRealized(tip_label)) return false;
    XWindowAttributes attrs;
    // IsViewable requires every ancestor to be mapped too, so the label counts as shown only once
    // the shell around it is up.
    return XGetWindowAttributes(XtDisplay(tip_label), XtWindow(tip_label), &attrs) &&
           attrs.map_state == IsViewable;
  });
  EXPECT_TRUE(shown) << "no tool tip within the wait";
  // The tip goes away when the pointer leaves.
  ASSERT_TRUE(qv::PointerTo(bar, 200, 300));
  EXPECT_TRUE(qv::WaitUntil([&] {
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(tip_label), XtWindow(tip_label), &attrs) &&
           attrs.map_state != IsViewable;
  }));
}

TEST_F(ToolbarTest, NoTipsWhenNotEnabled) {
  // The tools still get their labels, so only the switch differs from the test above.
  Build(False);
  XmString tip = nullptr;
  XtVaGetValues(Tool("btn_search"), XmNtoolTipString, &tip, nullptr);
  EXPECT_EQ(tip, nullptr);
}

TEST_F(LayoutTest, StretchFrameChildFillsIt) {
  Widget frame = XiCreateStretch(shell(), "stretch", nullptr, 0);
  Widget child = Label(frame, "inner", "text");
  XtManageChild(frame);
  ASSERT_TRUE(qv::ShowAndWait(frame));
  // Resizing after the frame is shown makes the child follow a change, not just the first layout.
  // The checks use the frame's actual size, so they hold whatever size the shell grants.
  XtVaSetValues(frame, XmNwidth, 200, XmNheight, 120, nullptr);
  qv::ProcessPending();
  EXPECT_EQ(child->core.x, 0);
  EXPECT_EQ(child->core.y, 0);
  EXPECT_EQ(child->core.width + 2 * child->core.border_width, frame->core.width);
  EXPECT_EQ(child->core.height + 2 * child->core.border_width, frame->core.height);
}

TEST_F(LayoutTest, PanedHandsAllowResizeToItsPanes) {
  Arg arg;
  XtSetArg(arg, xi::NallowResize, True);
  Widget paned = XiCreatePaned(shell(), "split_vertical", &arg, 1);
  // A value given on the pane itself wins over the one set on the paned widget; the next pane
  // gives none and takes the parent's True.
  Widget own = XtVaCreateManagedWidget("own", xmFormWidgetClass, paned, xi::NallowResize, False,
                                       nullptr);
  Widget inherits = XtVaCreateManagedWidget("addBookEntryForm", xmFormWidgetClass, paned, nullptr);
  // Each variable starts as the opposite of what is expected, so a query that left it alone would
  // be noticed.
  Boolean a = True, b = False;
  XtVaGetValues(own, xi::NallowResize, &a, nullptr);
  XtVaGetValues(inherits, xi::NallowResize, &b, nullptr);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

// Resource lines name the Xi classes; each must reach its widget.
TEST_F(LayoutTest, ResourceLinesReachTheXiClasses) {
  // Xt reads resources when a widget is created, so the lines must be in place before the host's
  // children are made. The host's name keeps them away from other widgets.
  qv::AddResourceLines({"*classHost.XiButtonBox.borderWidth: 3",
                        "*classHost.XiToolbar.borderWidth: 3",
                        "*classHost.XiIconButton.borderWidth: 3",
                        "*classHost.XiPaned.borderWidth: 3",
                        "*classHost.XiStretch.borderWidth: 3",
                        "*classHost.XiTabStack.borderWidth: 3",
                        "*classHost.XiPaned.pane.skipAdjust: True"});
  Widget host = XmCreateForm(shell(), const_cast<char*>("classHost"), nullptr, 0);
  struct Case {
    const char* class_name;
    Widget (*create)(Widget, const char*, ArgList, Cardinal);
  } cases[] = {
      {"XiButtonBox", XiCreateButtonBox}, {"XiIconButton", XiCreateIconButton},
      {"XiPaned", XiCreatePaned},         {"XiTabStack", XiCreateTabStack},
  };
  for (const Case& c : cases) {
    // Nothing is managed or shown here, as creation alone applies the resources.
    Widget w = c.create(host, "w", nullptr, 0);
    EXPECT_STREQ(XtClass(w)->core_class.class_name, c.class_name);
    EXPECT_EQ(w->core.border_width, 3) << c.class_name;
  }
  Widget toolbar = XiCreateToolbar(host, "t", nullptr, 0);
  Widget stretch = XiCreateStretch(host, "s", nullptr, 0);
  EXPECT_STREQ(XtClass(toolbar)->core_class.class_name, "XiToolbar");
  EXPECT_STREQ(XtClass(stretch)->core_class.class_name, "XiStretch");
  EXPECT_EQ(toolbar->core.border_width, 3);
  EXPECT_EQ(stretch->core.border_width, 3);
  Widget paned = XiCreatePaned(host, "p", nullptr, 0);
  Widget pane = XmCreateForm(paned, const_cast<char*>("pane"), nullptr, 0);
  Boolean skip = False;
  // skipAdjust is a constraint: the paned parent defines it, but it is set and read on the child.
  // Starting from False, True can come only from the resource line.
  XtVaGetValues(pane, "skipAdjust", &skip, nullptr);
  EXPECT_TRUE(skip);
}

}  // namespace
