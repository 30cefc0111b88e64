// The cascade button: posting its menu when armed with the pointer, the
// mapping delay, empty and torn-off menus, and its read-only resources.
#include "tests/widgets/bars_support.h"

#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <string>

#include "widgets/QobCascadeP.h"
#include "widgets/QobUtils.h"

namespace {

using namespace qvbars;

// `reasons` keeps the cascade's callbacks in the order they came, and `activated` the name of the
// menu item chosen last.
struct Calls {
  std::vector<int> reasons;
  std::string activated;
};

// Reads only the reason, which Motif-style callback structures have as their first member, so one
// function serves the three lists.
void Record(Widget, XtPointer data, XtPointer call) {
  static_cast<Calls*>(data)->reasons.push_back(static_cast<XmAnyCallbackStruct*>(call)->reason);
}

void ItemActivated(Widget w, XtPointer data, XtPointer) {
  static_cast<Calls*>(data)->activated = XtName(w);
}

class CascadeTest : public qv::GuiTest {
 protected:
  Widget Cascade(int delay) {
    Widget c = XtVaCreateManagedWidget("cascade", qobCascadeWidgetClass, shell(), QobNmappingDelay,
                                       delay, QobNdrawCascadeArrow, True, QobNemulateMotif, False,
                                       nullptr);
    // The callbacks keep the address of calls_, so a test resets it by assigning a fresh value in
    // place.
    for (const char* list : {QobNcascadingCallback, QobNpopupCallback, QobNpopdownCallback})
      XtAddCallback(c, list, Record, &calls_);
    return c;
  }
  Widget Menu(Widget c) { return QobCasOf(c).subMenuId; }
  // Items become children of the menu that the cascade itself created, not of the cascade.
  Widget AddItem(Widget c, const char* name) {
    Widget item = XtCreateManagedWidget(name, xmPushButtonWidgetClass, Menu(c), nullptr, 0);
    XtAddCallback(item, XmNactivateCallback, ItemActivated, &calls_);
    return item;
  }
  bool Posted(Widget c) { return QobCasOf(c).poppedUp; }
  // Presses button 1 over the cascade with the real pointer.
  bool Press(Widget c) {
    // The move is processed before the press, so the cascade has seen the pointer enter. The
    // button stays held on return, and the caller has to send the mouseup.
    if (!qv::PointerTo(c, 5, 5)) return false;
    qv::ProcessPending();
    if (!qv::Xdotool({"mousedown", "1"})) return false;
    qv::ProcessPending();
    return true;
  }
  // The title a torn-off copy of the menu gets.
  std::string TearOffTitle(Widget c) {
    XmString title = nullptr;
    XtVaGetValues(Menu(c), XmNtearOffTitle, &title, nullptr);
    // The marker tells a missing title from an empty one.
    if (title == nullptr) return "<none>";
    char* text = static_cast<char*>(
        XmStringUnparse(title, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string result = text != nullptr ? text : "";
    XtFree(text);
    XmStringFree(title);
    return result;
  }
  Calls calls_;
};

TEST_F(CascadeTest, ArmingWithThePointerPostsTheMenuAndAReleaseOnAnItemChoosesIt) {
  Widget c = Cascade(0);
  AddItem(c, "first");
  AddItem(c, "second");
  ASSERT_TRUE(ShowAndWait(c));
  ASSERT_TRUE(Press(c));
  ASSERT_TRUE(qv::WaitUntil([&] { return Posted(c); }));
  EXPECT_EQ(calls_.reasons, (std::vector<int>{XmCR_CASCADING, QobCR_POPUP}));
  // The menu hangs below the cascade, at its left edge.
  Widget menu_shell = XtParent(Menu(c));
  int menu_x = 0, menu_y = 0;
  RootOf(menu_shell, 0, 0, &menu_x, &menu_y);
  // The menu starts one pixel right of the cascade's left edge and overlaps its last row: a
  // cascade at (100, 50) that is 20 high puts it at (101, 69).
  EXPECT_EQ(menu_x, QobRootX(c) + 1);
  EXPECT_EQ(menu_y, QobRootY(c) + static_cast<int>(c->core.height) - 1);
  qv::SaveScreenshot(None, "cascade_posted");

  Widget second = XtNameToWidget(Menu(c), "second");
  ASSERT_NE(second, nullptr);
  int x = 0, y = 0;
  // The button is still held, so moving to a point inside the second item and releasing there is a
  // drag through the menu, which chooses the item and takes the menu down.
  RootOf(second, 10, static_cast<int>(second->core.height) / 2, &x, &y);
  ASSERT_TRUE(qv::Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] { return !Posted(c); }));
  EXPECT_EQ(calls_.activated, "second");
  EXPECT_EQ(calls_.reasons.back(), QobCR_POPDOWN);
  EXPECT_FALSE(QobBut(c).armed);
}

TEST_F(CascadeTest, LeavingWithinTheMappingDelayPostsNothing) {
  Widget c = Cascade(250);
  AddItem(c, "first");
  ASSERT_TRUE(ShowAndWait(c));
  ASSERT_TRUE(qv::PointerTo(c, 5, 5));
  qv::ProcessPending();
  // Press and leave in one go, well within the delay, however busy the
  // machine is.
  int x = 0, y = 0;
  RootOf(c, 5, 200, &x, &y);
  ASSERT_TRUE(qv::Xdotool({"mousedown", "1", "mousemove", std::to_string(x), std::to_string(y)}));
  // The wait of 600 outlasts the mapping delay of 250, so a menu whose posting had not been
  // cancelled would show up here.
  EXPECT_FALSE(qv::WaitUntil([&] { return Posted(c); }, 600));
  // The cascading callback comes with the press and does not wait for the delay; the popup
  // callback comes only with the menu.
  EXPECT_EQ(calls_.reasons, std::vector<int>{XmCR_CASCADING});
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  qv::ProcessPending();

  // Staying inside, the menu comes after the delay.
  calls_ = Calls();
  ASSERT_TRUE(Press(c));
  EXPECT_FALSE(Posted(c));
  EXPECT_TRUE(qv::WaitUntil([&] { return Posted(c); }, 2000));
  // The result tells whether there was something to unpost: true while the menu is up, false on
  // the repeated call below.
  EXPECT_TRUE(QobCascadeDisarmAndUnpost(c, nullptr));
  EXPECT_TRUE(qv::WaitUntil([&] { return !Posted(c); }));
  EXPECT_FALSE(QobCascadeDisarmAndUnpost(c, nullptr));
  // Unposting from the program does not release the real mouse button, which would otherwise stay
  // down for the next test.
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
}

TEST_F(CascadeTest, EmptyMenuIsNotPostedUntilTheApplicationFillsIt) {
  Widget c = Cascade(0);
  ASSERT_TRUE(ShowAndWait(c));
  ASSERT_TRUE(Press(c));
  EXPECT_FALSE(qv::WaitUntil([&] { return Posted(c); }, 300));
  // The cascading callback runs even though the menu is empty, which gives an application the
  // chance to add items before posting.
  EXPECT_EQ(calls_.reasons, std::vector<int>{XmCR_CASCADING});
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  qv::ProcessPending();

  AddItem(c, "filled");
  WidgetList children = nullptr;
  Cardinal count = 0;
  QobCascadeGetChildren(c, &children, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(XtName(children[0]), "filled");
  ASSERT_TRUE(Press(c));
  EXPECT_TRUE(qv::WaitUntil([&] { return Posted(c); }));
  EXPECT_TRUE(QobCascadeDisarmAndUnpost(c, nullptr));
  EXPECT_TRUE(qv::WaitUntil([&] { return !Posted(c); }));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  // The menu is down and the mouse button released before its items are destroyed.
  QobCascadeDestroyChildren(c);
  QobCascadeGetChildren(c, &children, &count);
  EXPECT_EQ(count, 0u);
}

TEST_F(CascadeTest, TornOffMenuIsNotPostedAgain) {
  Widget c = Cascade(0);
  XtVaSetValues(c, QobNtearOffEnabled, True, nullptr);
  unsigned char model = 0;
  XtVaGetValues(Menu(c), XmNtearOffModel, &model, nullptr);
  EXPECT_EQ(model, XmTEAR_OFF_ENABLED);
  AddItem(c, "first");
  ASSERT_TRUE(ShowAndWait(c));
  // No menu is really torn off: calling the menu's own tear-off callbacks makes the cascade set
  // `torn`, and the deactivate list clears it later.
  XtCallCallbacks(Menu(c), XmNtearOffMenuActivateCallback, nullptr);
  Boolean torn = False;
  XtVaGetValues(c, QobNtorn, &torn, nullptr);
  EXPECT_TRUE(torn);
  ASSERT_TRUE(Press(c));
  EXPECT_FALSE(qv::WaitUntil([&] { return Posted(c); }, 300));
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  qv::ProcessPending();
  // The torn state blocks posting from the program as well as with the pointer.
  EXPECT_FALSE(QobCascadeArmAndPost(c, nullptr));
  XtCallCallbacks(Menu(c), XmNtearOffMenuDeactivateCallback, nullptr);
  ASSERT_TRUE(Press(c));
  EXPECT_TRUE(qv::WaitUntil([&] { return Posted(c); }));
  EXPECT_TRUE(QobCascadeDisarmAndUnpost(c, nullptr));
  qv::WaitUntil([&] { return !Posted(c); });
  ASSERT_TRUE(qv::Xdotool({"mouseup", "1"}));
  qv::ProcessPending();
  // Posting from the program works the same way, and only once.
  EXPECT_TRUE(QobCascadeArmAndPost(c, nullptr));
  EXPECT_TRUE(qv::WaitUntil([&] { return Posted(c); }));
  EXPECT_FALSE(QobCascadeArmAndPost(c, nullptr));
  EXPECT_TRUE(QobCascadeDisarmAndUnpost(c, nullptr));
  EXPECT_TRUE(qv::WaitUntil([&] { return !Posted(c); }));
}

TEST_F(CascadeTest, TornShellTitleDefaultsToTheNameAndNullBecomesASpace) {
  Widget c = Cascade(0);
  // With no title set, the widget's own name is used.
  EXPECT_EQ(TearOffTitle(c), "cascade");
  XtVaSetValues(c, QobNtornShellTitle, "Tools", nullptr);
  EXPECT_EQ(TearOffTitle(c), "Tools");
  XtVaSetValues(c, QobNtornShellTitle, nullptr, nullptr);
  EXPECT_EQ(TearOffTitle(c), " ");
}

TEST_F(CascadeTest, ReadOnlyResourcesArePutBackWithTheirWarnings) {
  Widget c = Cascade(0);
  Widget menu = Menu(c);
  struct Case {
    const char* resource;
    // XtArgVal can hold a widget pointer as well as a Boolean, so one loop covers the three
    // resources.
    XtArgVal value;
    const char* warning;
  } cases[] = {
      {QobNsubMenuId, reinterpret_cast<XtArgVal>(shell()), "XmNsubMenuId is a read-only resource."},
      {QobNpoppedUp, True, "XmNpoppedUp is a read-only resource."},
      {QobNtorn, True, "XmNtorn is a read-only resource."},
  };
  for (const Case& k : cases) {
    // A new catcher for each resource starts empty, so a warning from an earlier case cannot
    // satisfy this one.
    WarningCatcher warnings(app());
    XtVaSetValues(c, k.resource, k.value, nullptr);
    EXPECT_TRUE(warnings.Saw(k.warning)) << k.resource;
  }
  EXPECT_EQ(Menu(c), menu);
  EXPECT_FALSE(QobCasOf(c).poppedUp);
  EXPECT_FALSE(QobCasOf(c).torn);
}

TEST_F(CascadeTest, ArrowIsDrawnInTheChosenCorner) {
  // A fixed size of 30 by 20 without shadow or highlight makes the pixel positions exact, and the
  // pixmap-only layout keeps label text out of the way.
  Widget c = XtVaCreateManagedWidget(
      "cascade", qobCascadeWidgetClass, shell(), XmNwidth, 30, XmNheight, 20,
      QobNusePreferredWidth, False, QobNusePreferredHeight, False, QobNdrawCascadeArrow, True,
      QobNemulateMotif, False, QobNbuttonLayout, QobBUTTON_PIXMAP_ONLY, XmNshadowThickness, 0,
      XmNhighlightThickness, 0, XmNforeground, NamedPixel(shell(), "red"), nullptr);
  ASSERT_TRUE(ShowAndWait(c));
  // South-west by default: the arrow's box ends at the content's right and
  // bottom edges (x 25 to 29, y 17 to 19), pointing down.
  EXPECT_EQ(PixelAt(c, 27, 17), NamedPixel(c, "red"));
  EXPECT_EQ(PixelAt(c, 2, 2), c->core.background_pixel);
  XtVaSetValues(c, QobNcascadeArrowLocation, QobLOCATION_NORTH, nullptr);
  // North puts the arrow at the middle of the top edge, x 15 of 30. The last check shows that the
  // old corner was cleared.
  EXPECT_EQ(PixelAt(c, 15, 0), NamedPixel(c, "red"));
  EXPECT_NE(PixelAt(c, 27, 17), NamedPixel(c, "red"));
}

}  // namespace
