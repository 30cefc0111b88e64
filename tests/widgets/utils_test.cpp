// The widget utilities on real Motif and Qob widgets.
#include "tests/widgets/widget_test_support.h"

#include <X11/Xutil.h>
#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>

#include <chrono>

#include "widgets/QobButtonP.h"
#include "widgets/QobUtils.h"

namespace {

using UtilsTest = qv::GuiTest;

// Children are numbered in order of creation: a is 0, b is 1, box is 2 and hidden is 3, while
// nested is a grandchild of the form. The lookups below depend on this order, so a new child
// belongs at the end.
TEST_F(UtilsTest, ChildrenAreFoundByNameClassIndexWindowAndPoint) {
  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 200,
                                        XmNheight, 100, nullptr);
  // The fixed size, with recomputing off, keeps the text of the label from deciding where its edge
  // lies. The offsets of b and box keep the children apart, so a point meets one of them at most.
  Widget a = XtVaCreateManagedWidget("a", xmLabelWidgetClass, form, XmNx, 0, XmNy, 0, XmNwidth,
                                     40, XmNheight, 20, XmNrecomputeSize, False, nullptr);
  Widget b = XtVaCreateManagedWidget("b", qobButtonWidgetClass, form, XmNleftAttachment,
                                     XmATTACH_FORM, XmNleftOffset, 100, nullptr);
  Widget box = XtVaCreateManagedWidget("box", xmRowColumnWidgetClass, form, XmNtopAttachment,
                                       XmATTACH_FORM, XmNtopOffset, 50, nullptr);
  Widget nested = XtVaCreateManagedWidget("nested", qobLabelWidgetClass, box, nullptr);
  // Left unmanaged on purpose: it counts for the index, the last child and the total of 4, but not
  // for the 3 managed children.
  Widget hidden = XtVaCreateWidget("hidden", xmPushButtonWidgetClass, form, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(form));

  EXPECT_EQ(QobChildFindByName(form, "b"), b);
  // The search by name stops at direct children.
  EXPECT_EQ(QobChildFindByName(form, "nested"), nullptr);
  // The Motif label a comes first but is not of the set's label class, so the search passes over
  // it.
  EXPECT_EQ(QobChildFindByClass(form, qobLabelWidgetClass), b);  // a button is a label
  EXPECT_EQ(QobDescendantFindByClass(form, qobLabelWidgetClass), b);
  EXPECT_EQ(QobDescendantFindByClass(box, qobLabelWidgetClass), nested);
  EXPECT_EQ(QobChildFindByIndex(form, 2), box);
  EXPECT_EQ(QobChildFindByIndex(form, 9), nullptr);
  EXPECT_EQ(QobChildGetIndex(hidden), 3);
  EXPECT_EQ(QobChildGetIndex(shell()), -1);
  EXPECT_EQ(QobChildrenGetLast(form), hidden);
  EXPECT_EQ(QobChildrenGetNumManaged(form), 3u);
  EXPECT_EQ(QobChildFindByWindow(form, XtWindow(box)), box);
  // Edges count; unmanaged children do not.
  EXPECT_EQ(QobChildFindByCoordinates(form, a->core.x + a->core.width, a->core.y), a);
  EXPECT_EQ(QobChildFindByCoordinates(form, b->core.x + 1, b->core.y + 1), b);
  EXPECT_EQ(QobChildFindByCoordinates(form, 199, 99), nullptr);
  Cardinal count = 0;
  // The list may be null when just the count is wanted. The count pointer may not, as the death
  // check at the end shows.
  QobChildrenGet(form, nullptr, &count);
  EXPECT_EQ(count, 4u);

  EXPECT_TRUE(QobVisible(b));
  EXPECT_FALSE(QobVisible(hidden));
  Window child;
  int rx = 0, ry = 0;
  // The server's own translation is the independent measure for the root coordinates. Xlib wants
  // the child argument even though nobody reads it.
  XTranslateCoordinates(display(), XtWindow(b), DefaultRootWindow(display()), 0, 0, &rx, &ry,
                        &child);
  EXPECT_EQ(QobRootX(b), rx);
  EXPECT_EQ(QobRootY(b), ry);

  // Only the children go; the form is still there to be asked for its count.
  QobChildrenDestroy(form);
  qv::ProcessPending();
  QobChildrenGet(form, nullptr, &count);
  EXPECT_EQ(count, 0u);
  // The statement runs in a separate process, so the abort does not end this test.
  EXPECT_DEATH(QobChildrenGet(form, nullptr, nullptr), "precondition failed");
}

TEST_F(UtilsTest, InstancePointerOnlyForTheSet) {
  int mine = 0;
  Widget b = XtVaCreateWidget("b", qobButtonWidgetClass, shell(), QobNinstancePointer, &mine,
                              nullptr);
  Widget label = XtVaCreateWidget("l", xmLabelWidgetClass, shell(), XmNuserData, &mine, nullptr);
  // The pointer is only compared, so the address of a local variable will do.
  EXPECT_EQ(QobInstancePointer(b), &mine);
  qvw::WarningCapture warnings;
  // A widget from outside the set gives null and a warning, though it carries the same pointer as
  // user data, which the last check reads.
  EXPECT_EQ(QobInstancePointer(label), nullptr);
  EXPECT_TRUE(
      warnings.Contains("QobInstancePointer() called with non QobPrimitive or QobManager widget."));
  EXPECT_EQ(QobUserData(label), &mine);
}

TEST_F(UtilsTest, StringsAndFontLists) {
  // Without a string to copy, the result is made from the name. The copy and the text taken from
  // it are separate allocations: XmStringFree for one, XtFree for the other.
  XmString named = QobXmStringCopy(shell(), nullptr, "fallback name");
  char* text = QobXmStringGetPSZ(named, XmFONTLIST_DEFAULT_TAG);
  EXPECT_STREQ(text, "fallback name");
  XtFree(text);
  XmStringFree(named);
  EXPECT_EQ(QobXmStringGetPSZ(nullptr, XmFONTLIST_DEFAULT_TAG), nullptr);

  Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), nullptr);
  Widget motif = XtVaCreateManagedWidget("motif", xmLabelWidgetClass, form, nullptr);
  QobSetXmStringPSZ(motif, XmNlabelString, XmFONTLIST_DEFAULT_TAG, "Set from text");
  XmString got = nullptr;
  // Motif returns a copy of the label string here, so it has to be freed below.
  XtVaGetValues(motif, XmNlabelString, &got, nullptr);
  text = QobXmStringGetPSZ(got, XmFONTLIST_DEFAULT_TAG);
  EXPECT_STREQ(text, "Set from text");
  XtFree(text);
  XmStringFree(got);

  Widget qob = XtVaCreateManagedWidget("qob", qobLabelWidgetClass, form, nullptr);
  // Access hands out the list the label itself holds, which must not be freed. The copy further
  // down belongs to the caller and is.
  EXPECT_EQ(QobXmFontListAccess(qob), QobLab(qob).fontList);
  EXPECT_NE(QobXmFontListAccess(motif), nullptr);
  EXPECT_EQ(QobXmFontListAccess(form), nullptr);
  // Given no list, the function still returns one to copy from somewhere, so null is a valid
  // argument.
  XmFontList copy = QobXmFontListCopy(qob, nullptr, XmLABEL_FONTLIST);
  EXPECT_NE(copy, nullptr);
  XmFontListFree(copy);
}

TEST_F(UtilsTest, GeometryResourceOfAShell) {
  struct Case {
    const char* geometry;
    int mask, x, y;
    unsigned width, height;
  } cases[] = {
      {"300x200+10+20", WidthValue | HeightValue | XValue | YValue, 10, 20, 300, 200},
      {"-10-20", XValue | YValue | XNegative | YNegative, -10, -20, 0, 0},
      {"640x480", WidthValue | HeightValue, 0, 0, 640, 480},
      {nullptr, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geometry ? c.geometry : "(none)");
    // A null geometry does not end the argument list early, because Xt looks for the null in the
    // place of a name, not of a value.
    Widget top = XtVaAppCreateShell("top", "QvGuiTest", topLevelShellWidgetClass, display(),
                                    XmNgeometry, c.geometry, nullptr);
    // Starting at 1 shows that the parts missing from the geometry are set to 0 and not left as
    // they were. For "640x480" both x and y must come back as 0.
    int x = 1, y = 1;
    unsigned width = 1, height = 1;
    EXPECT_EQ(QobShellGetGeometryFromResource(top, &x, &y, &width, &height), c.mask);
    // Offsets from the right or bottom keep their sign, so "-10-20" gives -10 and -20 besides the
    // two negative flags.
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    XtDestroyWidget(top);
  }
}

int closes = 0;
void CountClose(Widget, XtPointer, XtPointer) { ++closes; }

// Plays the window manager asking a window to close. The shell must be realized, since the message
// goes to its window.
void SendDeleteWindow(Widget shell) {
  Display* dpy = XtDisplay(shell);
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = XtWindow(shell);
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window,
  // here the test itself.
  XSendEvent(dpy, XtWindow(shell), False, NoEventMask, &event);
  qv::ProcessPending();
}

TEST_F(UtilsTest, CloseCallbackFollowsTheWindowManagersDeleteMessage) {
  // XmDO_NOTHING keeps Motif from destroying the shell at the first message, so a second one can
  // be sent.
  Widget top = XtVaAppCreateShell("closing", "QvGuiTest", topLevelShellWidgetClass, display(),
                                  XmNdeleteResponse, XmDO_NOTHING, XmNwidth, 50, XmNheight, 50,
                                  nullptr);
  closes = 0;
  QobShellAddCloseCallback(top, CountClose, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(top));
  SendDeleteWindow(top);
  EXPECT_EQ(closes, 1);
  // Removal takes the same function and data as adding did. The counter staying at 1 shows that it
  // worked.
  QobShellRemoveCloseCallback(top, CountClose, nullptr);
  SendDeleteWindow(top);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(QobShellPoppedUp(top) || XtIsRealized(top));
  XtDestroyWidget(top);
}

TEST_F(UtilsTest, IconicStateSetsTheWindowManagerHints) {
  Widget top = XtVaAppCreateShell("iconic", "QvGuiTest", topLevelShellWidgetClass, display(),
                                  XmNwidth, 50, XmNheight, 50, nullptr);
  // There is no window yet, so the state must be remembered and reach the hints at realization.
  // The second change, to normal, acts on the existing window.
  QobShellSetIconicState(top, True);
  EXPECT_TRUE(QobShellGetIconicState(top));
  XtRealizeWidget(top);
  XWMHints* hints = XGetWMHints(display(), XtWindow(top));
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->initial_state, IconicState);
  XFree(hints);
  QobShellSetIconicState(top, False);
  EXPECT_FALSE(QobShellGetIconicState(top));
  // XGetWMHints returns a fresh copy that the caller frees, so the hints are fetched again after
  // each change.
  hints = XGetWMHints(display(), XtWindow(top));
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->initial_state, NormalState);
  XFree(hints);
  XtDestroyWidget(top);
}

TEST_F(UtilsTest, MoreMenusOfFullMenusAreFollowed) {
  Widget menu = XmCreatePopupMenu(shell(), const_cast<char*>("menu"), nullptr, 0);
  Widget more_menu = XmCreatePulldownMenu(menu, const_cast<char*>("moreMenu"), nullptr, 0);
  XtVaCreateManagedWidget("only", xmPushButtonWidgetClass, more_menu, nullptr);
  // Enough entries to outgrow the screen. Whether they do depends on font and screen height, so
  // the assertion below checks it before the menu is expected to be full.
  for (int i = 0; i < 80; ++i)
    XtVaCreateManagedWidget(("item" + std::to_string(i)).c_str(), xmPushButtonWidgetClass, menu,
                            nullptr);
  Widget more = XtVaCreateManagedWidget("more", xmCascadeButtonWidgetClass, menu, XmNsubMenuId,
                                        more_menu, nullptr);
  EXPECT_EQ(QobCascadeGetSubMenu(more), more_menu);
  EXPECT_EQ(QobMenuGetMoreButton(menu, "more"), more);
  EXPECT_EQ(QobMenuGetMoreButton(menu, "other"), nullptr);
  ASSERT_GT(menu->core.height + 3 * more->core.height, QobScreenHeight(menu));
  EXPECT_TRUE(QobMenuIsFull(menu));
  EXPECT_FALSE(QobMenuIsFull(more_menu));
  EXPECT_EQ(QobMenuFindLastMoreMenu(menu, "more"), more_menu);
  // A menu without a "more" button is itself the last one.
  EXPECT_EQ(QobMenuFindLastMoreMenu(more_menu, "more"), more_menu);
  // The 80 items take the indexes 0 to 79.
  EXPECT_EQ(QobMenuItemPositionIndex(more), 80);
}

int pokes = 0;
void Poke(Widget, XEvent*, String*, Cardinal*) { ++pokes; }

int sleeps = 0;
void CountSleep(Widget) {
  ++sleeps;
  // This call blocks until there is something to process, so the sleep goes on only when an event
  // or a timer arrives.
  XtAppProcessEvent(qv::TestAppContext(), XtIMAll);
}

TEST_F(UtilsTest, ActionsTranslationsSensitivityAndSleep) {
  Widget b = XtVaCreateManagedWidget("b", qobButtonWidgetClass, shell(), nullptr);
  XtActionsRec actions[] = {{const_cast<char*>("TestPoke"), Poke}};
  // The action is registered before the translation that names it.
  QobAddActions(b, actions, 1);
  QobOverrideTranslations(b, "<Btn2Down>: TestPoke()");
  ASSERT_TRUE(qv::ShowAndWait(b));
  pokes = 0;
  ASSERT_TRUE(qv::ClickAt(b, 2, 2, 2));
  ASSERT_TRUE(qv::WaitUntil([] { return pokes == 1; }));

  QobSetPretendSensitive(b, False);
  EXPECT_FALSE(QobIsPretendSensitive(b));
  EXPECT_FALSE(QobPrimitiveIsSensitive(b));
  // Xt still regards the widget as sensitive; only the set's own check turns false.
  EXPECT_TRUE(XtIsSensitive(b));
  QobSetPretendSensitive(b, True);
  EXPECT_TRUE(QobPrimitiveIsSensitive(b));

  sleeps = 0;
  auto start = std::chrono::steady_clock::now();
  QobSleep(b, CountSleep, 80);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  // There is no upper bound, because a busy machine may take longer. The cast cuts off fractions,
  // so even 79.9 milliseconds would fail.
  EXPECT_GE(waited.count(), 80);
  EXPECT_GE(sleeps, 1);

  QobDisplaySetUserGrabbed(b, True);
  EXPECT_TRUE(QobDisplayIsUserGrabbed(b));
  QobDisplaySetUserGrabbed(b, False);
  EXPECT_FALSE(QobDisplayIsUserGrabbed(b));
}

}  // namespace
