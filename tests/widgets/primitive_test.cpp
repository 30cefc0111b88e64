// The primitive base through a small subclass: preferred size, read-only
// resources, the abstract class, pretend-sensitivity, callbacks and the
// three buffer types.
#include "tests/widgets/widget_test_support.h"

#include "widgets/QobPrimitiveP.h"

namespace {

// A leaf class of the set that wants `wanted` and fills its content
// rectangle with the foreground, counting its draws.
Dimension wanted_width = 0, wanted_height = 0;
// ProbeDraw raises this before it looks at the rectangle, so a call with an empty rectangle counts
// too.
int draws = 0;

// Installed in the class record below, so a test picks the preferred size by setting the two
// globals before it creates the widget.
void ProbePreferred(Widget, Dimension* width, Dimension* height) {
  *width = wanted_width;
  *height = wanted_height;
}

void ProbeDraw(Widget w, XEvent*, Region, XRectangle* rect) {
  ++draws;
  if (rect->width == 0 || rect->height == 0) return;
  XGCValues values;
  values.foreground = reinterpret_cast<QobPrimitiveWidget>(w)->primitive.foreground;
  // Xt shares this GC between callers that ask for the same values, so it must not be modified,
  // and every XtGetGC needs its XtReleaseGC.
  GC gc = XtGetGC(w, GCForeground, &values);
  // The target comes from the base class and not from XtWindow(w), so the same draw method works
  // whichever buffer type the widget has.
  XFillRectangle(XtDisplay(w), _QobPrimitiveDrawable(w), gc, rect->x, rect->y, rect->width,
                 rect->height);
  XtReleaseGC(w, gc);
}

// Declared ahead because the two methods below pass this pointer on, while the class record it
// points to names those methods in turn.
extern WidgetClass probeWidgetClass;

// Xt runs initialize methods from the superclass down, so the base part is already set up here.
// The probe hands over its own class pointer, not XtClass(new_w), which would differ in a
// subclass.
void ProbeInitialize(Widget request, Widget new_w, ArgList, Cardinal*) {
  _QobPrimitiveChainInitialize(request, new_w, probeWidgetClass);
}

// The result tells Xt whether to redisplay the widget. The probe has no fields of its own to
// compare, so the base's answer is passed on unchanged.
Boolean ProbeSetValues(Widget current, Widget request, Widget new_w, ArgList, Cardinal*) {
  return _QobPrimitiveChainSetValues(current, request, new_w, probeWidgetClass);
}

// The initialisers are positional: core part, Motif primitive part, then the part of this set,
// each in the field order of its struct. The instance size is that of the base record because the
// probe adds no fields; a probe with fields would need a larger one. The inherit tokens are
// replaced by the superclass's methods when Xt initialises the class.
QobPrimitiveClassRec probeClassRec = {
    {reinterpret_cast<WidgetClass>(&qobPrimitiveClassRec), const_cast<char*>("Probe"),
     sizeof(QobPrimitiveRec), nullptr, nullptr, False, ProbeInitialize, nullptr,
     XtInheritRealize, nullptr, 0, nullptr, 0, NULLQUARK, True, XtExposeCompressMaximal, True,
     False, nullptr, XtInheritResize, XtInheritExpose, ProbeSetValues, nullptr,
     XtInheritSetValuesAlmost, nullptr, nullptr, XtVersion, nullptr, XtInheritTranslations,
     XtInheritQueryGeometry, nullptr, nullptr},
    {XmInheritBorderHighlight, XmInheritBorderUnhighlight, XtInheritTranslations, nullptr,
     nullptr, 0, nullptr},
    {QobInheritBitGravity, ProbePreferred, QobInheritPrimitiveUpdateRect, nullptr,
     QobInheritPrimitiveLayoutComponents, QobInheritPrimitiveDrawBackground,
     QobInheritPrimitiveDrawShadow, ProbeDraw, nullptr},
};
WidgetClass probeWidgetClass = reinterpret_cast<WidgetClass>(&probeClassRec);

class PrimitiveTest : public qv::GuiTest {
 protected:
  // The globals outlive a single test, so they are cleared here; otherwise a size or a draw count
  // would leak into the next test.
  void SetUp() override {
    GuiTest::SetUp();
    wanted_width = wanted_height = 0;
    draws = 0;
  }
};

// The client data must be a vector of int that lives as long as the callback can fire. Only the
// reason is read, through the struct whose leading members Motif callback structs share.
void RecordReason(Widget, XtPointer client_data, XtPointer call_data) {
  static_cast<std::vector<int>*>(client_data)
      ->push_back(static_cast<XmAnyCallbackStruct*>(call_data)->reason);
}

TEST_F(PrimitiveTest, PreferredSizeOfZeroBecomesTwo) {
  // Shadow, highlight and all four margins are zero and the probe wants 0 x 0, so nothing else can
  // add to the size. X refuses windows of zero width or height.
  Widget w = XtVaCreateWidget("p", probeWidgetClass, shell(), XmNshadowThickness, 0,
                              XmNhighlightThickness, 0, QobNmarginLeft, 0, QobNmarginRight,
                              0, QobNmarginTop, 0,
                              QobNmarginBottom, 0, nullptr);
  Dimension width = 0, height = 0;
  XtVaGetValues(w, QobNpreferredWidth, &width, QobNpreferredHeight, &height, nullptr);
  EXPECT_EQ(width, 2);
  EXPECT_EQ(height, 2);
  EXPECT_EQ(w->core.width, 2);
  EXPECT_EQ(w->core.height, 2);
}

TEST_F(PrimitiveTest, BaseAddsShadowAndMarginsAroundTheContent) {
  wanted_width = 30;  // the probe's own answer replaces the base's
  wanted_height = 20;
  Widget w = XtVaCreateWidget("p", probeWidgetClass, shell(), XmNshadowThickness, 2,
                              XmNhighlightThickness, 0, QobNmarginLeft, 3, QobNmarginTop, 1,
                              nullptr);
  const XRectangle& r = QobPrim(w).widget_rect;
  // x = shadow + left margin, width = 30 - x - (shadow + right margin 2).
  EXPECT_EQ(r.x, 5);
  // y = shadow 2 + top margin 1 = 3. The bottom margin is not set and stays 2, so the height is 20
  // - 3 - (2 + 2) = 13.
  EXPECT_EQ(r.y, 3);
  EXPECT_EQ(r.width, 30 - 5 - 4);
  EXPECT_EQ(r.height, 20 - 3 - 4);
}

TEST_F(PrimitiveTest, SizeIsKeptWhileUsingThePreferredSize) {
  wanted_width = 40;
  wanted_height = 30;
  // Both rounds ask for height 50. With the flag on, the widget goes back to its preferred 30;
  // with it off, 50 stands.
  struct Case {
    Boolean use_preferred;
    Dimension after;
  } cases[] = {{True, 30}, {False, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.use_preferred ? "kept" : "free");
    Widget w = XtVaCreateManagedWidget("p", probeWidgetClass, shell(), QobNusePreferredHeight,
                                       c.use_preferred, nullptr);
    XtVaSetValues(w, XmNheight, 50, nullptr);
    EXPECT_EQ(w->core.height, c.after);
    XtDestroyWidget(w);
  }
}

TEST_F(PrimitiveTest, ReadOnlyResourcesArePutBackWithAWarning) {
  wanted_width = 40;
  wanted_height = 30;
  Widget w = XtVaCreateWidget("p", probeWidgetClass, shell(), nullptr);
  // XtArgVal is wide enough for each of these resources, so one table can drive a byte, a
  // Dimension, a Boolean and a count.
  struct Case {
    const char* resource;
    XtArgVal value;
    const char* warning;
  } cases[] = {
      {QobNbufferType, QobBUFFER_PRIVATE, "Cannot change XmNbufferType after initialization."},
      {QobNpreferredHeight, 77, "XmNpreferredHeight is a read-only resource."},
      {QobNpreferredWidth, 77, "XmNpreferredWidth is a read-only resource."},
      {QobNpointerInside, True, "XmNpointerInside is a read-only resource."},
      {QobNnumPopupChildren, 3, "XmNnumPopupChildren is a read-only resource."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    // A fresh capture in each round keeps a warning from an earlier resource from satisfying this
    // check.
    qvw::WarningCapture warnings;
    Arg arg;
    XtSetArg(arg, const_cast<char*>(c.resource), c.value);
    XtSetValues(w, &arg, 1);
    EXPECT_TRUE(warnings.Contains(c.warning)) << warnings.all();
  }
  // Read after all five attempts: the size is still the probe's 40 x 30 and not 77, and the other
  // fields hold their initial values.
  EXPECT_EQ(QobPrim(w).buffer_type, QobBUFFER_NONE);
  EXPECT_EQ(QobPrim(w).preferred_width, 40);
  EXPECT_EQ(QobPrim(w).preferred_height, 30);
  EXPECT_FALSE(QobPrim(w).pointerInside);
  EXPECT_EQ(w->core.num_popups, 0u);
}

TEST_F(PrimitiveTest, BaseClassItselfRefusesToRealize) {
  // The parent gets its window first, so a child without one points to the class's refusal and not
  // to an unrealized parent.
  ASSERT_TRUE(qv::ShowAndWait(shell()));
  Widget w = XtCreateWidget("abstract", qobPrimitiveWidgetClass, shell(), nullptr, 0);
  qvw::WarningCapture warnings;
  XtRealizeWidget(w);
  EXPECT_TRUE(warnings.Contains("QobPrimitive is an abstract class and cannot be instanciated."))
      << warnings.all();
  EXPECT_EQ(XtWindow(w), 0u);
}

TEST_F(PrimitiveTest, PretendInsensitiveTracksThePointerButCallsNothing) {
  wanted_width = wanted_height = 30;
  // The three events sent below give one reason each, in the order enter, button press, leave. In
  // the other round the list stays empty although pointerInside still changes.
  struct Case {
    Boolean pretend;
    std::vector<int> reasons;
  } cases[] = {{True, {1052, 18, 1055}}, {False, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pretend ? "sensitive" : "pretend insensitive");
    Widget w = XtVaCreateManagedWidget("p", probeWidgetClass, shell(), QobNpretendSensitive,
                                       c.pretend, nullptr);
    // All three callback lists append to this one vector, so it records the order across them. The
    // widget is destroyed before the vector goes out of scope.
    std::vector<int> reasons;
    for (const char* list : {QobNenterCallback, QobNleaveCallback, QobNfocusCallback})
      XtAddCallback(w, list, RecordReason, &reasons);
    ASSERT_TRUE(qv::ShowAndWait(w));
    qv::SendEnter(w, 5, 5);
    EXPECT_TRUE(QobPrim(w).pointerInside);
    qv::SendButtonPress(w, 5, 5, 1, ControlMask);  // c<Btn1Down>: Focus()
    qv::SendLeave(w, 50, 50);
    EXPECT_FALSE(QobPrim(w).pointerInside);
    EXPECT_EQ(reasons, c.reasons);
    XtDestroyWidget(w);
    qv::ProcessPending();
  }
}

TEST_F(PrimitiveTest, ResizeCallsBackWithTheResizeReason) {
  wanted_width = wanted_height = 30;
  Widget w = XtVaCreateManagedWidget("p", probeWidgetClass, shell(), QobNusePreferredWidth,
                                     False, QobNusePreferredHeight, False, nullptr);
  std::vector<int> reasons;
  XtAddCallback(w, QobNresizeCallback, RecordReason, &reasons);
  // XtResizeWidget calls the class's resize method directly, without asking the parent, so the
  // widget need not be shown.
  XtResizeWidget(w, 60, 45, 0);
  EXPECT_EQ(reasons, std::vector<int>{39});
  // Motif's highlight 2, shadow 1 and margin 2 on each side.
  EXPECT_EQ(QobPrim(w).widget_rect.width, 60 - 2 * 5);
  EXPECT_EQ(QobPrim(w).widget_rect.height, 45 - 2 * 5);
}

TEST_F(PrimitiveTest, ExposuresDrawOrCopyByBufferType) {
  wanted_width = 40;
  wanted_height = 30;
  unsigned long red = qvw::NamedPixel("red");
  struct Case {
    unsigned char type;
    int draws_per_expose;
  } cases[] = {{QobBUFFER_SHARED, 1}, {QobBUFFER_NONE, 1}, {QobBUFFER_PRIVATE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Widget w = XtVaCreateManagedWidget("p", probeWidgetClass, shell(), QobNbufferType, c.type,
                                       XmNforeground, red, nullptr);
    ASSERT_TRUE(qv::ShowAndWait(w));
    qv::ProcessPending();
    // Showing the widget has already drawn it, so only the difference from this count belongs to
    // the exposure below.
    int before = draws;
    // Zero width and height reach to the window's edges, and True asks the server for an Expose
    // event. The window is blank until the widget answers, so red pixels afterwards prove that it
    // drew or copied.
    XClearArea(display(), XtWindow(w), 0, 0, 0, 0, True);
    qv::ProcessPending();
    EXPECT_EQ(draws - before, c.draws_per_expose);
    qvw::Image image(display(), XtWindow(w), 0, 0, 40, 30);
    EXPECT_EQ(image.Pixel(20, 15), red);  // the content, drawn or copied
    EXPECT_NE(image.Pixel(0, 0), red);    // the shadow
    XtDestroyWidget(w);
    qv::ProcessPending();
  }
}

TEST_F(PrimitiveTest, QueryGeometryProposesThePreferredSize) {
  wanted_width = 40;
  wanted_height = 30;
  Widget w = XtVaCreateWidget("p", probeWidgetClass, shell(), nullptr);
  XtWidgetGeometry request = {}, reply = {};
  request.request_mode = CWWidth | CWHeight;
  request.width = 40;
  request.height = 30;
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryYes);
  // The request mode still names both dimensions, so one that differs is enough to lose the Yes.
  // The answer is No and not Almost because the preferred size equals the current one.
  request.width = 10;
  EXPECT_EQ(XtQueryGeometry(w, &request, &reply), XtGeometryNo);  // already at 40 x 30
  EXPECT_EQ(reply.width, 40);
  EXPECT_EQ(reply.height, 30);
}

}  // namespace
