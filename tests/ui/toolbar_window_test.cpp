// The tool bars and the tool box: the main windows' 18-button tool bar
// against its table, buttons clicked with the real pointer running their
// commands, the command-state messages, grouping on the enhancement bar,
// right-aligned components and the two tool-box looks.
#include "tests/ui/bars_fixture.h"
#include "tests/ui/window_fixture.h"

#include <X11/IntrinsicP.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/SeparatoG.h>

#include <cstring>
#include <map>
#include <set>

#include "platform/epak/epak.h"
#include "tests/ui/stream_capture.h"
#include "ui/CToolbar.h"
#include "ui/CToolbox.h"
#include "ui/Commands.h"
#include "widgets/QobButton.h"
#include "widgets/QobToolBar.h"
#include "widgets/QobToolBox.h"

namespace {

std::string Label(Widget w) {
  XmString label = nullptr;
  XtVaGetValues(w, XmNlabelString, &label, nullptr);
  if (label == nullptr) return "";
  char* text = static_cast<char*>(XmStringUnparse(
      label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  XmStringFree(label);
  std::string out = text != nullptr ? text : "";
  XtFree(text);
  return out;
}

Pixmap PixmapOf(Widget w, const char* resource) {
  Pixmap p = 0;
  XtVaGetValues(w, resource, &p, nullptr);
  return p;
}

// The ids drawn since `from` in the recording table.
std::vector<int> IdsSince(const RecordingIconTable& icons, size_t from) {
  std::vector<int> ids;
  for (size_t i = from; i < icons.drawn.size(); ++i)
    ids.push_back(icons.drawn[i].first);
  return ids;
}

struct Row {
  const char* name;
  const char* label;  // from the fallback lines; null: none (the name shows)
  unsigned char buttonType;
  uint32_t command;
  int large[4];
  int small[4];
};

// The main tool bar as a user meets it: name, label, button kind, command, large
// and small icons (normal, armed, raised, insensitive).
const Row kMainRows[] = {
    {"Send", nullptr, QobBUTTON_RAISE, 133, {109, 110, 108, 131}, {131, 132, 130, 131}},
    {"Room/Res.", nullptr, QobBUTTON_RAISE, 134, {158, 159, 157, 131}, {131, 131, 131, 131}},
    {"Attach", nullptr, QobBUTTON_RAISE, 127, {102, 103, 101, 131}, {131, 131, 131, 131}},
    {"Dates", nullptr, QobBUTTON_RAISE, 109, {112, 113, 111, 131}, {131, 131, 131, 131}},
    {"Intray", "Intray", QobBUTTON_RAISE, 72, {131, 132, 130, 131}, {131, 131, 131, 131}},
    {"Agenda", "Agenda", QobBUTTON_RAISE, 71, {161, 162, 160, 161}, {161, 161, 161, 161}},
    {"Task", "Tasks", QobBUTTON_RAISE, 73, {164, 165, 163, 164}, {164, 164, 164, 164}},
    {"DayView", "Day", QobBUTTON_TOGGLE, 120, {121, 122, 120, 121}, {121, 121, 121, 121}},
    {"WeekView", "Week", QobBUTTON_TOGGLE, 121, {167, 168, 166, 167}, {167, 167, 167, 167}},
    {"MonthView", "Month", QobBUTTON_TOGGLE, 122, {135, 136, 134, 135}, {135, 135, 135, 135}},
    {"NewEvent", "New Mtg", QobBUTTON_RAISE, 65, {145, 146, 144, 145}, {145, 145, 145, 145}},
    {"NewTask", "New Task", QobBUTTON_RAISE, 67, {151, 152, 150, 151}, {151, 151, 151, 151}},
    {"NewDayEvent", "New Evt", QobBUTTON_RAISE, 64, {139, 140, 138, 139}, {139, 139, 139, 139}},
    {"NewNote", "New Note", QobBUTTON_RAISE, 66, {148, 149, 147, 148}, {148, 148, 148, 148}},
    {"Print", "Print", QobBUTTON_RAISE, 82, {155, 156, 154, 155}, {155, 155, 155, 155}},
    {"Find", "Find", QobBUTTON_RAISE, 40, {178, 178, 178, 178}, {178, 178, 178, 178}},
    {"Delete", "Delete", QobBUTTON_RAISE, 128, {124, 125, 123, 124}, {124, 124, 124, 124}},
    {"NewMsg", nullptr, QobBUTTON_RAISE, 129, {142, 143, 141, 142}, {142, 142, 142, 142}},
};

using ToolbarTest = BarsTest;

// Every row of the main tool bar: a button of the right kind named after
// the row, in table order, running the row's command, with its large
// pictures made at creation, and its small and large sets (insensitive
// included) made by the picture-mode message.
TEST_F(ToolbarTest, MainToolbarFollowsItsTable) {
  WindowTest::AddToolbarLabels();
  BarsWindow* w = Open();
  CToolbar* bar = w->GetMainToolbar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetComponentCount(), 18u);
  EXPECT_STREQ(XtName(bar->GetBar()), "MainToolbar");
  EXPECT_TRUE(QobIsToolBar(bar->GetBar()));
  EXPECT_STREQ(XtName(bar->baseWidget()), "toolBarFrame");
  EXPECT_STREQ(XtName(XtParent(bar->GetBar())), "toolBarForm");

  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(bar->GetBar(), XmNchildren, &children, XmNnumChildren, &count,
                nullptr);
  std::vector<Widget> buttons;
  for (Cardinal i = 0; i < count; ++i)
    if (QobIsButton(children[i])) buttons.push_back(children[i]);
  ASSERT_EQ(buttons.size(), 18u);

  RecordingIconTable& icons = application()->icons;
  for (size_t i = 0; i < 18; ++i) {
    const Row& row = kMainRows[i];
    SCOPED_TRACE(row.name);
    EXPECT_STREQ(XtName(buttons[i]), row.name);
    EXPECT_EQ(Label(buttons[i]), row.label != nullptr ? row.label : row.name);
    EXPECT_EQ(bar->GetWidgetForCommand(row.command), buttons[i]);
    unsigned char type = 0;
    XtVaGetValues(buttons[i], QobNbuttonType, &type, nullptr);
    EXPECT_EQ(type, row.buttonType);
    EXPECT_EQ(PixmapOf(buttons[i], QobNinsensitivePixmap), QobUNSPECIFIED_PIXMAP);

    // Creation drew the large normal, armed and raised icons.
    size_t mark = icons.drawn.size();
    SetCommandModeInWindow(w, row.command, kPictureSmall);
    EXPECT_EQ(IdsSince(icons, mark),
              std::vector<int>(row.small, row.small + 4));
    mark = icons.drawn.size();
    SetCommandModeInWindow(w, row.command, kPictureLarge);
    EXPECT_EQ(IdsSince(icons, mark),
              std::vector<int>(row.large, row.large + 4));
    // Mode 0 also sets the insensitive picture that creation left empty.
    Pixmap insensitive = PixmapOf(buttons[i], QobNinsensitivePixmap);
    EXPECT_NE(insensitive, QobUNSPECIFIED_PIXMAP);
    EXPECT_NE(insensitive, 0u);
  }
}

TEST_F(ToolbarTest, CreationDrawsLargeNormalArmedRaised) {
  RecordingIconTable& icons = application()->icons;
  icons.drawn.clear();
  BarsWindow* w = Open(false);
  (void)w;
  std::vector<int> expected;
  for (const Row& row : kMainRows)
    for (int k = 0; k < 3; ++k) expected.push_back(row.large[k]);
  std::vector<int> made;
  for (auto& d : icons.drawn)
    if (d.first >= 101 && d.first <= 178) made.push_back(d.first);
  EXPECT_EQ(made, expected);
}

// Buttons clicked with the real pointer run their commands in their own
// window; the pointer over a button shows the command's documentation
// string in that window's status text, and leaving clears it.
TEST_F(ToolbarTest, ButtonsClickedRunTheirCommands) {
  WindowTest::AddToolbarLabels();
  qv::AddResourceLines({"*cmd_newEvent.documentationString: Schedule a meeting"});
  BarsWindow* first = Open();
  BarsWindow* second = Open();
  // Wide enough for every button, one above the other.
  XtVaSetValues(second->GetShell(), XmNx, 0, XmNy, 0, XmNwidth, 1200, nullptr);
  XtVaSetValues(first->GetShell(), XmNx, 0, XmNy, 300, XmNwidth, 1200, nullptr);
  qv::ProcessPending();

  std::vector<std::pair<uint32_t, CWindow*>> ran;
  const uint32_t commands[] = {CMD_NEWEVENT, CMD_NEWTASK, CMD_VIEWWEEK,
                               CMD_PRINT, CMD_OPENINTRAY};
  for (uint32_t command : commands)
    application()->SetCommandHandler(
        command, [&ran, command](CWindow* window, Widget) {
          ran.emplace_back(command, window);
        });

  // Without a signed-on user these start insensitive; here they may run.
  for (uint32_t command : commands) SetCommandSensitive(command, true);
  for (uint32_t command : commands) {
    Widget button = first->GetMainToolbar()->GetWidgetForCommand(command);
    ASSERT_NE(button, nullptr);
    size_t before = ran.size();
    ASSERT_TRUE(qv::ClickAt(button, 10, 10));
    EXPECT_TRUE(qv::WaitUntil([&] { return ran.size() > before; }, 3000))
        << "command " << command;
  }
  std::vector<std::pair<uint32_t, CWindow*>> expected;
  for (uint32_t command : commands) expected.emplace_back(command, first);
  EXPECT_EQ(ran, expected);

  // An insensitive button runs nothing.
  SetCommandSensitiveInWindow(first, CMD_PRINT, false);
  Widget print = first->GetMainToolbar()->GetWidgetForCommand(CMD_PRINT);
  EXPECT_FALSE(XtIsSensitive(print));
  ASSERT_TRUE(qv::ClickAt(print, 10, 10));
  qv::Settle();
  EXPECT_EQ(ran.size(), expected.size());

  Widget newEvent = first->GetMainToolbar()->GetWidgetForCommand(CMD_NEWEVENT);
  Widget text = first->GetStatusBar()->GetStatusTextLabel();
  ASSERT_TRUE(qv::PointerTo(newEvent, 8, 8));
  EXPECT_TRUE(qv::WaitUntil([&] { return Label(text) == "Schedule a meeting"; }));
  EXPECT_EQ(Label(second->GetStatusBar()->GetStatusTextLabel()), "");
  ASSERT_TRUE(qv::PointerTo(first->GetFrame(), 5, 5));
  EXPECT_TRUE(qv::WaitUntil([&] { return Label(text).empty(); }));
  for (uint32_t command : commands) application()->SetCommandHandler(command, nullptr);
}

// The command-state messages as the tool bar applies them.
TEST_F(ToolbarTest, CommandStates) {
  BarsWindow* w = Open();
  BarsWindow* other = Open();
  CToolbar* bar = w->GetMainToolbar();
  Widget find = bar->GetWidgetForCommand(CMD_FINDENTRY);
  Widget day = bar->GetWidgetForCommand(CMD_VIEWDAY);

  // 71: a label for menus only leaves the tool bar; one for tool bars sets it.
  std::string before = Label(find);
  SetCommandLabelInWindow(w, CMD_FINDENTRY, KDR_String("Menus only"), kTargetMenus);
  EXPECT_EQ(Label(find), before);
  SetCommandLabelInWindow(w, CMD_FINDENTRY, KDR_String("Search"), kTargetToolbars);
  EXPECT_EQ(Label(find), "Search");
  // A record for another window leaves this one.
  SetCommandLabelInWindow(other, CMD_FINDENTRY, KDR_String("Other"), kTargetAll);
  EXPECT_EQ(Label(find), "Search");
  EXPECT_EQ(Label(other->GetMainToolbar()->GetWidgetForCommand(CMD_FINDENTRY)),
            "Other");

  // 72 reaches tool bars whatever the targets: a toggle sets "armed".
  SetCommandToggleInWindow(w, CMD_VIEWDAY, true);
  Boolean armed = False;
  XtVaGetValues(day, QobNarmed, &armed, nullptr);
  EXPECT_TRUE(armed);
  SetCommandToggleInWindow(w, CMD_VIEWDAY, false);
  XtVaGetValues(day, QobNarmed, &armed, nullptr);
  EXPECT_FALSE(armed);

  // 73 hides and shows only with the tool-bar target.
  ShowCommandInWindow(w, CMD_FINDENTRY, false, kTargetMenus);
  EXPECT_TRUE(XtIsManaged(find));
  ShowCommandInWindow(w, CMD_FINDENTRY, false, kTargetToolbars);
  EXPECT_FALSE(XtIsManaged(find));
  ShowCommandInWindow(w, CMD_FINDENTRY, true, kTargetAll);
  EXPECT_TRUE(XtIsManaged(find));

  // 70 and 75.
  SetCommandSensitive(CMD_NEWNOTE, true);
  SetCommandSensitiveInWindow(w, CMD_NEWNOTE, false);
  EXPECT_FALSE(XtIsSensitive(bar->GetWidgetForCommand(CMD_NEWNOTE)));
  EXPECT_TRUE(XtIsSensitive(other->GetMainToolbar()->GetWidgetForCommand(CMD_NEWNOTE)));
  EXPECT_EQ(QueryCommand(CMD_NEWNOTE, w), 0);
  SetCommandSensitiveInWindow(w, CMD_NEWNOTE, true);
  EXPECT_EQ(QueryCommand(CMD_NEWNOTE, w), 1);

  // 74 with an unknown mode: the message, and the pictures stay.
  Pixmap pixmap = PixmapOf(find, QobNpixmap);
  qv::StreamCapture err(2);
  SetCommandModeInWindow(w, CMD_FINDENTRY, 2);
  std::string said = err.Take();
  EXPECT_NE(said.find("CToolbarComponent: setting mode for component :Find: to UNKNOWN\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(PixmapOf(find, QobNpixmap), pixmap);
}

// Component descriptors for the tables below.
ToolbarItemDesc Desc(const char* name, uint32_t type, uint32_t command,
                     uint32_t right = 0) {
  ToolbarItemDesc d;
  std::memset(&d, 0, sizeof d);
  d.name = name;
  d.type = type;
  d.command = command;
  d.activate = CommandActivateCallback;
  d.rightAligned = right;
  for (int i = 0; i < 4; ++i) d.largeIcons[i] = d.smallIcons[i] = 145;
  return d;
}

int Constraint(Widget w, char* name) {
  int value = -1;
  XtVaGetValues(w, name, &value, nullptr);
  return value;
}

struct Placed {
  const char* name;
  int group;
  int position;
};

// Grouping on the enhancement bar: a separator after a component starts a
// new group and makes no component; one that follows no component (first,
// after a right-aligned one, or a second in a row) makes none either.
TEST_F(ToolbarTest, EnhancementBarGroupsAtSeparators) {
  struct Case {
    std::vector<ToolbarItemDesc> descs;
    std::vector<Placed> placed;
  };
  const Case cases[] = {
      {{Desc("a", kToolButton, 65), Desc("s", kToolSeparator, 0),
        Desc("b", kToolButton, 66), Desc("c", kToolButton, 67)},
       {{"a", 0, 0}, {"b", 1, 0}, {"c", 1, 1}}},
      {{Desc("s", kToolSeparator, 0), Desc("a", kToolButton, 65),
        Desc("s2", kToolSeparator, 0), Desc("s3", kToolSeparator, 0),
        Desc("b", kToolButton, 66)},
       {{"a", 0, 0}, {"b", 1, 0}}},
      {{Desc("a", kToolButton, 65), Desc("r", kToolButton, 66, 1),
        Desc("s", kToolSeparator, 0), Desc("b", kToolButton, 67)},
       {{"a", 0, 0}, {"r", -1, -1}, {"b", 0, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<ToolbarItemDesc> table = c.descs;
    table.push_back(ToolbarItemDesc{});
    CToolbar bar("Grouped", shell(), table.data(),
                 static_cast<uint32_t>(c.descs.size()), kToolbarEnhancement,
                 kToolLayoutPictures, true);
    ASSERT_EQ(bar.GetComponentCount(), c.placed.size());
    for (size_t i = 0; i < c.placed.size(); ++i) {
      Widget w = bar.GetComponent(static_cast<uint32_t>(i))->GetWidget();
      SCOPED_TRACE(c.placed[i].name);
      ASSERT_NE(w, nullptr);
      EXPECT_STREQ(XtName(w), c.placed[i].name);
      if (c.placed[i].group < 0) {
        EXPECT_STREQ(XtName(XtParent(w)), "rightWidgetForm");
        continue;
      }
      EXPECT_EQ(XtParent(w), bar.GetBar());
      EXPECT_EQ(Constraint(w, xi::NtoolbarGroup), c.placed[i].group);
      EXPECT_EQ(Constraint(w, xi::NgroupPosition), c.placed[i].position);
    }
  }
}

// The in-house bar: separators are 20-pixel spacer gadgets; a right-aligned
// button sits in its own form at the right end with the bar attached to it;
// a kind other than 0 and 1 leaves an empty frame and form.
TEST_F(ToolbarTest, QobBarSpacersRightFormAndUnknownKind) {
  std::vector<ToolbarItemDesc> table = {
      Desc("a", kToolButton, 65), Desc("gap", kToolSeparator, 0),
      Desc("b", kToolToggle, 120), Desc("right", kToolButton, 82, 1),
      ToolbarItemDesc{}};
  {
    CToolbar bar("Bar", shell(), table.data(), 4, kToolbarQob,
                 kToolLayoutPictures, false);
    ASSERT_EQ(bar.GetComponentCount(), 4u);
    Widget gap = bar.GetComponent(1)->GetWidget();
    EXPECT_TRUE(XmIsSeparatorGadget(gap));
    Dimension width = 0;
    XtVaGetValues(gap, XmNwidth, &width, nullptr);
    EXPECT_EQ(width, 20);
    Widget right = bar.GetWidgetForCommand(CMD_PRINT);
    Widget rightForm = XtParent(right);
    EXPECT_STREQ(XtName(rightForm), "rightWidgetForm");
    EXPECT_EQ(XtParent(rightForm), bar.GetForm());
    Widget attached = nullptr;
    unsigned char attachment = 0;
    XtVaGetValues(bar.GetBar(), XmNrightAttachment, &attachment,
                  XmNrightWidget, &attached, nullptr);
    EXPECT_EQ(attachment, XmATTACH_WIDGET);
    EXPECT_EQ(attached, rightForm);
    XtVaGetValues(rightForm, XmNleftAttachment, &attachment, nullptr);
    EXPECT_EQ(attachment, XmATTACH_NONE);
    // Pictures only: margins 6 for a button with a large picture.
    Dimension left = 0;
    XtVaGetValues(right, QobNmarginLeft, &left, nullptr);
    EXPECT_EQ(left, 6);
    Dimension thickness = 9;
    XtVaGetValues(bar.baseWidget(), XmNshadowThickness, &thickness, nullptr);
    EXPECT_EQ(thickness, 0);
  }
  CToolbar empty("Empty", shell(), table.data(), 4, 2, kToolLayoutBoth, true);
  EXPECT_EQ(empty.GetBar(), nullptr);
  EXPECT_EQ(empty.GetComponentCount(), 0u);
  ASSERT_NE(empty.GetForm(), nullptr);
  Cardinal children = 9;
  XtVaGetValues(empty.GetForm(), XmNnumChildren, &children, nullptr);
  EXPECT_EQ(children, 0u);
  EXPECT_EQ(empty.GetWidgetForCommand(CMD_NEWEVENT), nullptr);
}

// The tool box's tab clicked with the real pointer collapses the main tool
// bar and gives its room to the client area; a second click expands it.
TEST_F(ToolbarTest, ToolboxTabCollapsesByPointer) {
  BarsWindow* w = Open();
  XtVaSetValues(w->GetShell(), XmNwidth, 1100, XmNheight, 260, nullptr);
  qv::ProcessPending();
  CToolbox* box = w->GetToolbox();
  Widget item = w->GetMainToolbar()->baseWidget();
  Widget tab = nullptr;
  WidgetList tabs = nullptr;
  XtVaGetValues(box->GetWidget(), QobNtabs, &tabs, nullptr);
  ASSERT_NE(tabs, nullptr);
  tab = tabs[0];
  ASSERT_TRUE(qv::WaitUntil([&] { return w->GetFrame()->core.y > 30; }));
  const Position expandedTop = w->GetFrame()->core.y;
  ASSERT_TRUE(qv::ClickAt(tab, tab->core.width / 2, tab->core.height / 2));
  EXPECT_TRUE(qv::WaitUntil([&] { return !box->GetItemState(item); }));
  EXPECT_TRUE(qv::WaitUntil([&] { return w->GetFrame()->core.y < expandedTop; }));
  EXPECT_EQ(box->GetFirstExpandedUserData(), nullptr);
  EXPECT_EQ(box->GetFirstManagedUserData(), w->GetMainToolbar());
  qv::Settle();
  qv::SaveScreenshot(XtWindow(w->GetShell()), "main_window_toolbar_collapsed");
  tab = tabs[0];
  ASSERT_TRUE(qv::ClickAt(tab, tab->core.width / 2, tab->core.height / 2));
  EXPECT_TRUE(qv::WaitUntil([&] { return box->GetItemState(item) != 0; }));
  EXPECT_TRUE(qv::WaitUntil([&] { return w->GetFrame()->core.y == expandedTop; }));
}

// Both tool-box looks in a main window with its status bar: the in-house
// box with its tab sizes from icons 226 and 234, and the plain button box.
TEST_F(ToolbarTest, ToolboxLooks) {
  WindowTest::AddToolbarLabels();
  {
    BarsWindow* w = Open();
    CToolbox* box = w->GetToolbox();
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->name(), "QVToolbox");
    EXPECT_STREQ(XtName(box->GetWidget()), "QVToolbox");
    EXPECT_TRUE(QobIsToolBox(box->GetWidget()));
    EXPECT_EQ(box->GetItemCount(), 1);
    EXPECT_EQ(box->GetItemUserData(0), w->GetMainToolbar());
    EXPECT_EQ(box->GetFirstManagedExpandedUserData(), w->GetMainToolbar());
    EXPECT_TRUE(box->IsNeeded());
    Window root;
    int x, y;
    unsigned iw, ih, border, depth;
    XGetGeometry(display(), application()->icons.GetIconPixmap(226), &root, &x,
                 &y, &iw, &ih, &border, &depth);
    Dimension collapsed = 0, tab = 0;
    XtVaGetValues(box->GetWidget(), QobNCollapsedHeight, &collapsed,
                  QobNTabExpandedWidth, &tab, nullptr);
    EXPECT_EQ(collapsed, ih);
    XGetGeometry(display(), application()->icons.GetIconPixmap(234), &root, &x,
                 &y, &iw, &ih, &border, &depth);
    EXPECT_EQ(tab, iw);
    unsigned char layout = 9;
    XtVaGetValues(w->GetMainToolbar()->GetBar(), QobNbuttonLayout, &layout, nullptr);
    EXPECT_EQ(layout, QobBUTTON_LABEL_ON_BOTTOM);
    XtVaSetValues(w->GetShell(), XmNwidth, 1100, XmNheight, 260, nullptr);
    qv::ProcessPending();
    // Collapsing by the box's own call and expanding again.
    box->ToggleItemState(w->GetMainToolbar()->baseWidget());
    EXPECT_FALSE(box->GetItemState(w->GetMainToolbar()->baseWidget()));
    box->ToggleItemState(w->GetMainToolbar()->baseWidget());
    EXPECT_TRUE(box->GetItemState(w->GetMainToolbar()->baseWidget()));
    // As a signed-on user sees it: the buttons of the window may run.
    for (const Row& row : kMainRows) SetCommandSensitive(row.command, true);
    qv::Settle();
    EXPECT_NE(qv::SaveScreenshot(XtWindow(w->GetShell()), "main_window_quorvane_look"), "");
    delete w;
    windows_.clear();
  }
  UseLook(false);
  BarsWindow* w = Open();
  CToolbox* box = w->GetToolbox();
  EXPECT_STREQ(box->name(), "KDToolbox");
  EXPECT_STREQ(XtName(box->GetWidget()), "KDToolbox");
  EXPECT_EQ(XtClass(box->GetWidget()), xiButtonBoxWidgetClass);
  EXPECT_EQ(box->GetItemCount(), 0);
  unsigned char layout = 9;
  XtVaGetValues(w->GetMainToolbar()->GetBar(), QobNbuttonLayout, &layout, nullptr);
  EXPECT_EQ(layout, QobBUTTON_PIXMAP_ONLY);
  XtVaSetValues(w->GetShell(), XmNwidth, 760, XmNheight, 260, nullptr);
  for (const Row& row : kMainRows) SetCommandSensitive(row.command, true);
  qv::Settle();
  EXPECT_NE(qv::SaveScreenshot(XtWindow(w->GetShell()), "main_window_plain_look"), "");
}

}  // namespace
