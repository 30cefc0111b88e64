// The manager base through a small container class of the test's own: its
// initialise creates a child, it refuses children named "reject...", it
// wants to be as wide as its widest child and as tall as its children
// stacked, and it counts its hook and layout calls.
#include "tests/widgets/bars_support.h"

#include <Xm/DrawingA.h>
#include <Xm/PushB.h>

#include <cstring>

#include "widgets/QobManagerP.h"
#include "widgets/QobUtils.h"

namespace {

using namespace qvbars;

// Counts how often the manager base calls the accept and layout hooks of the test class below. Xt
// calls Initialize when a manager is made; it creates the private child and then hands over to the
// base, which in turn calls Accept for new children, Preferred for the wanted size and
// LayoutChildren to place them. The tests add, manage and resize children, then read sizes and
// statistics from the private parts. The counters are global because the hooks get no client data,
// so the fixture clears them before each test.
struct Counts {
  int accept = 0;
  int layout = 0;
} g_counts;

// Only the first six characters are compared, so "rejectme" is refused as well.
Boolean Accept(Widget child) {
  ++g_counts.accept;
  return std::strncmp(XtName(child), "reject", 6) != 0;
}

// The base writes its own share first and the children are added on top, so the order matters.
// Children of 80 by 10 and 20 by 10 add 80 to the width and 20 to the height. Neither pointer may
// be null.
void Preferred(Widget w, Dimension* width, Dimension* height) {
  QobManagerPart* m = QobManagerOf(w);
  qobManagerClassRec.qob_manager_class.preferred_geometry(w, width, height);
  *width = static_cast<Dimension>(*width + m->maxChildWidth);
  *height = static_cast<Dimension>(*height + m->total_children_height);
}

// Stacks the managed children from the top of the boundary, each at its current size. Private and
// unmanaged ones are skipped and leave no gap. The height is added after the child was configured,
// so the next one starts right below it.
void LayoutChildren(Widget w) {
  ++g_counts.layout;
  QobManagerPart* m = QobManagerOf(w);
  int y = m->boundary.y;
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(w);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i) {
    Widget child = cw->composite.children[i];
    if (!XtIsManaged(child) || QobManagerConstraintOf(child)->privateComponent) continue;
    _QobConfigureWidget(child, m->boundary.x, static_cast<Position>(y), child->core.width,
                        child->core.height);
    y += child->core.height;
  }
}

// Declared ahead because the functions below pass the class pointer on, while its definition needs
// the class record, which in turn names these functions.
extern WidgetClass testManagerWidgetClass;

void Initialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  // The child is made before the chain call, while the manager is still initialising. That is what
  // marks it as private and keeps it away from Accept.
  XtCreateManagedWidget("own", xmDrawingAreaWidgetClass, new_w, nullptr, 0);
  _QobManagerChainInitialize(request, new_w, testManagerWidgetClass);
}

Boolean SetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  return _QobManagerChainSetValues(current, request, new_w, testManagerWidgetClass);
}

// The fields are positional and must follow the order of the class structures. The XtInherit and
// QobManagerInherit entries are taken over from the superclass; the class supplies just
// Initialize, SetValues, Preferred, Accept and LayoutChildren itself.
QobManagerClassRec testManagerClassRec = {
    {reinterpret_cast<WidgetClass>(&qobManagerClassRec), const_cast<char*>("TestManager"),
     sizeof(QobManagerRec), nullptr, nullptr, False, Initialize, nullptr, XtInheritRealize,
     nullptr, 0, nullptr, 0, NULLQUARK, True, XtExposeCompressMaximal, True, False, nullptr,
     XtInheritResize, XtInheritExpose, SetValues, nullptr, XtInheritSetValuesAlmost, nullptr,
     nullptr, XtVersion, nullptr, XtInheritTranslations, XtInheritQueryGeometry, nullptr,
     nullptr},
    {XtInheritGeometryManager, XtInheritChangeManaged, XtInheritInsertChild,
     XtInheritDeleteChild, nullptr},
    {nullptr, 0, sizeof(QobManagerConstraintRec), nullptr, nullptr, nullptr, nullptr},
    {XtInheritTranslations, nullptr, 0, nullptr, 0, XmInheritParentProcess, nullptr},
    {QobManagerInheritBitGravity, Preferred, QobManagerInheritUpdateBoundary, Accept, nullptr,
     nullptr, nullptr, QobManagerInheritLayoutComponents, LayoutChildren,
     QobManagerInheritDrawBackground, QobManagerInheritDrawShadow,
     QobManagerInheritDrawComponents, nullptr},
};

WidgetClass testManagerWidgetClass = reinterpret_cast<WidgetClass>(&testManagerClassRec);

class ManagerTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    g_counts = Counts();
  }
  Widget MakeManager(const char* name = "manager") {
    // Without margins the size of the manager comes from its children alone, so the tests can
    // expect exact numbers such as 80 or 40 by 20.
    Widget w = XtVaCreateManagedWidget(name, testManagerWidgetClass, shell(), QobNmarginLeft, 0,
                                       QobNmarginRight, 0, QobNmarginTop, 0, QobNmarginBottom, 0,
                                       nullptr);
    return w;
  }
  Widget Area(Widget parent, const char* name, Dimension width, Dimension height,
              bool managed = true) {
    // XmRESIZE_NONE keeps a drawing area from changing its own size. It is created unmanaged, so a
    // test can pass false and manage it at a moment of its choosing.
    Widget a = XtVaCreateWidget(name, xmDrawingAreaWidgetClass, parent, XmNwidth, width,
                                XmNheight, height, XmNresizePolicy, XmRESIZE_NONE, nullptr);
    if (managed) XtManageChild(a);
    return a;
  }
};

// Looks in the parent's own list, because a refused widget still names the manager as its parent.
bool IsChild(Widget parent, Widget child) {
  CompositeWidget cw = reinterpret_cast<CompositeWidget>(parent);
  for (Cardinal i = 0; i < cw->composite.num_children; ++i)
    if (cw->composite.children[i] == child) return true;
  return false;
}

TEST_F(ManagerTest, ChildrenMadeByTheManagerArePrivateAndOthersPassTheAcceptHook) {
  Widget m = MakeManager();
  Widget own = XtNameToWidget(m, "own");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(QobManagerConstraintOf(own)->privateComponent);
  // The child called "own" exists by now, yet the hook was not asked about it.
  EXPECT_EQ(g_counts.accept, 0);

  Widget item = Area(m, "item", 30, 12);
  EXPECT_EQ(g_counts.accept, 1);
  ASSERT_TRUE(ShowAndWait(m));
  EXPECT_FALSE(QobManagerConstraintOf(item)->privateComponent);
  EXPECT_EQ(QobManagerOf(m)->num_private_components, 1u);
  // The private child stays out of the statistics.
  EXPECT_EQ(QobManagerOf(m)->maxChildWidth, 30);
  EXPECT_EQ(QobManagerOf(m)->num_managed_components, 1u);
}

TEST_F(ManagerTest, RefusedChildIsWarnedAboutAndNotAChild) {
  Widget m = MakeManager();
  // The catcher must exist before the child is created, since the refusal happens during creation.
  WarningCatcher warnings(app());
  Widget refused = Area(m, "rejectme", 10, 10, false);
  EXPECT_TRUE(warnings.Saw("Cannot accept new child 'rejectme'.")) << warnings.warnings().size();
  EXPECT_FALSE(IsChild(m, refused));
  // Destroying the manager would not reach a widget that is missing from its child list, so the
  // test destroys it itself.
  XtDestroyWidget(refused);
}

TEST_F(ManagerTest, IgnoreConfigureKeepsSizeAndLayoutButStillCallsBack) {
  Widget m = MakeManager();
  ASSERT_TRUE(ShowAndWait(m));
  int calls = 0;
  // A lambda without captures converts to a plain callback function, so the counter travels as
  // client data.
  XtAddCallback(m, QobNchangeManagedCallback,
                [](Widget, XtPointer data, XtPointer call) {
                  EXPECT_EQ(static_cast<XmAnyCallbackStruct*>(call)->reason, 1049);
                  ++*static_cast<int*>(data);
                },
                &calls);
  Widget a = Area(m, "a", 40, 20, false);
  // The switch is set before size and layout count are noted, so any effect of setting it is not
  // blamed on the child.
  XtVaSetValues(m, QobNignoreConfigure, True, nullptr);
  const Dimension width = m->core.width, height = m->core.height;
  const int layouts = g_counts.layout;
  XtManageChild(a);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->core.width, width);
  EXPECT_EQ(m->core.height, height);
  EXPECT_EQ(g_counts.layout, layouts);

  // Without the switch the same change grows the manager around the child.
  XtVaSetValues(m, QobNignoreConfigure, False, nullptr);
  XtUnmanageChild(a);
  XtManageChild(a);
  // One call from the first managing, one from unmanaging and one from managing again.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(m->core.width, 40);
  EXPECT_EQ(m->core.height, 20);
}

TEST_F(ManagerTest, ChildGrowsOnlyWhenTheManagerWouldChangeSize) {
  Widget m = MakeManager();
  Widget wide = Area(m, "wide", 80, 10);
  Widget narrow = Area(m, "narrow", 20, 10);
  ASSERT_TRUE(ShowAndWait(m));
  ASSERT_EQ(m->core.width, 80);

  // Wider, but still narrower than the widest: the manager stays, refused.
  EXPECT_EQ(XtMakeResizeRequest(narrow, 60, 10, nullptr, nullptr), XtGeometryNo);
  EXPECT_EQ(narrow->core.width, 20);

  // Wider than the widest: the manager grows and the child gets its size.
  EXPECT_EQ(XtMakeResizeRequest(narrow, 100, 10, nullptr, nullptr), XtGeometryYes);
  EXPECT_EQ(narrow->core.width, 100);
  EXPECT_EQ(m->core.width, 100);
  EXPECT_EQ(QobManagerOf(m)->maxChildWidth, 100);
  (void)wide;
}

TEST_F(ManagerTest, MinimumSizeBelowTwoCountsAsTwo) {
  Widget m = XtVaCreateManagedWidget("m", testManagerWidgetClass, shell(), QobNmarginLeft, 0,
                                     QobNmarginRight, 0, QobNmarginTop, 0, QobNmarginBottom, 0,
                                     QobNminWidth, 0, QobNminHeight, 0, nullptr);
  // With no managed child left and no margins, the minimum alone decides the preferred size.
  XtUnmanageChild(XtNameToWidget(m, "own"));
  Dimension width = 0, height = 0;
  XtVaGetValues(m, QobNpreferredWidth, &width, QobNpreferredHeight, &height, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  XtVaSetValues(m, QobNminWidth, 7, nullptr);
  XtVaGetValues(m, QobNpreferredWidth, &width, nullptr);
  EXPECT_EQ(width, 7);
}

TEST_F(ManagerTest, ReadOnlyResourcesArePutBackWithTheirWarnings) {
  Widget m = MakeManager();
  Area(m, "a", 30, 15);
  struct Case {
    const char* resource;
    const char* warning;
  } cases[] = {
      {QobNpreferredHeight, "XmNpreferredHeight is a read-only resource."},
      {QobNpreferredWidth, "XmNpreferredWidth is a read-only resource."},
      {QobNmaxChildWidth, "XmNmaxChildWidth is a read-only resource."},
      {QobNmaxChildHeight, "XmNmaxChildHeight is a read-only resource."},
      {QobNnumPopupChildren, "XmNnumPopupChildren is a read-only resource."},
  };
  for (const Case& c : cases) {
    WarningCatcher warnings(app());
    // The whole part is copied, so every case can check all four values and not just the one it
    // tried to set.
    const QobManagerPart before = *QobManagerOf(m);
    XtVaSetValues(m, c.resource, 99, nullptr);
    EXPECT_TRUE(warnings.Saw(c.warning)) << c.resource;
    EXPECT_EQ(QobManagerOf(m)->preferredWidth, before.preferredWidth) << c.resource;
    EXPECT_EQ(QobManagerOf(m)->preferredHeight, before.preferredHeight) << c.resource;
    EXPECT_EQ(QobManagerOf(m)->maxChildWidth, before.maxChildWidth) << c.resource;
    EXPECT_EQ(QobManagerOf(m)->maxChildHeight, before.maxChildHeight) << c.resource;
    EXPECT_EQ(m->core.num_popups, 0u) << c.resource;
  }
  WarningCatcher warnings(app());
  // The address of a local variable serves as a list pointer that differs from the real one. The
  // test compares it and does not look at its contents.
  WidgetList fake = reinterpret_cast<WidgetList>(&m);
  XtVaSetValues(m, QobNpopupChildren, fake, nullptr);
  EXPECT_TRUE(warnings.Saw("XmNpopupChildren is a read-only resource."));
  EXPECT_NE(m->core.popup_list, fake);
}

TEST_F(ManagerTest, HeightIsRefusedWhileKeptAtThePreferredValue) {
  Widget m = MakeManager();
  Area(m, "a", 30, 15);
  ASSERT_TRUE(ShowAndWait(m));
  ASSERT_EQ(m->core.height, 15);
  // While the preferred height is in force, the 70 is replaced by the height of the child, 15.
  XtVaSetValues(m, XmNheight, 70, nullptr);
  EXPECT_EQ(m->core.height, 15);
  // The switch and the height may be given in one call, and the new height is then kept.
  XtVaSetValues(m, QobNusePreferredHeight, False, XmNheight, 70, nullptr);
  EXPECT_EQ(m->core.height, 70);
}

TEST_F(ManagerTest, TheBaseClassRefusesToRealize) {
  Widget m = XtCreateWidget("abstract", qobManagerWidgetClass, shell(), nullptr, 0);
  WarningCatcher warnings(app());
  XtRealizeWidget(shell());  // unmanaged children are realized too
  EXPECT_TRUE(warnings.Saw("QobManager is an abstract class and cannot be instanciated."));
  // No window means that realizing stopped at the warning.
  EXPECT_EQ(XtWindow(m), 0u);
}

TEST_F(ManagerTest, SetChildrenValuesHonoursOnlyManagedAndApplyWalksTheChildren) {
  Widget m = MakeManager();
  Widget shown = Area(m, "shown", 10, 10);
  Widget hidden = Area(m, "hidden", 10, 10, false);
  Arg arg;
  XtSetArg(arg, XmNwidth, 33);
  // True limits the change to managed children, so the hidden one keeps its width of 10 until the
  // second call.
  QobManagerSetChildrenValues(m, &arg, 1, True);
  EXPECT_EQ(shown->core.width, 33);
  EXPECT_EQ(hidden->core.width, 10);
  // If the switch stayed on after the call, later changes to the children would no longer resize
  // the manager.
  EXPECT_FALSE(QobManagerOf(m)->ignoreConfigure);
  QobManagerSetChildrenValues(m, &arg, 1, False);
  EXPECT_EQ(hidden->core.width, 33);

  std::vector<Widget> seen;
  QobManagerApply(m,
                  [](Widget, Widget child, XtPointer data) {
                    static_cast<std::vector<Widget>*>(data)->push_back(child);
                  },
                  &seen, False);
  // Every live non-private child, the private "own" left out.
  EXPECT_EQ(seen, (std::vector<Widget>{shown, hidden}));
  seen.clear();
  QobManagerApply(m,
                  [](Widget, Widget child, XtPointer data) {
                    static_cast<std::vector<Widget>*>(data)->push_back(child);
                  },
                  &seen, True);
  EXPECT_EQ(seen, (std::vector<Widget>{shown}));
}

TEST_F(ManagerTest, OperationsOnAnotherClassWarn) {
  Widget button = XtCreateWidget("plain", xmPushButtonWidgetClass, shell(), nullptr, 0);
  WarningCatcher warnings(app());
  Dimension width = 5;
  QobManagerChildrenInfo(button, &width, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(warnings.Saw("Widget is not an QobManager"));
  // The value is untouched, so the class is checked before any output is written.
  EXPECT_EQ(width, 5);
}

TEST_F(ManagerTest, SensitivityIsPushedToTheChildren) {
  Widget m = MakeManager();
  Widget a = Area(m, "a", 10, 10);
  XtVaSetValues(m, XmNsensitive, False, nullptr);
  // Xt by itself records an insensitive parent in ancestor_sensitive. A change in the child's own
  // flag shows that the manager has set it.
  EXPECT_FALSE(a->core.sensitive);
  XtVaSetValues(m, XmNsensitive, True, nullptr);
  EXPECT_TRUE(a->core.sensitive);
}

}  // namespace
