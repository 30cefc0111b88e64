// The label: its default string, the etched look, setting the string and
// truncation.
#include "tests/widgets/widget_test_support.h"

#include <set>
#include <utility>

#include "widgets/QobLabelP.h"
#include "widgets/QobUtils.h"

namespace {

// Shows labels on the screen and compares the sets of pixels that have a given colour. Label gives
// text, background and the two shadows four different colours and draws no shadow border, so a red
// or blue pixel can only come from etched text. Other tests read the private parts for sizes and
// string position, or count the calls to a truncation procedure to learn when the label draws.
// Pixels are read after ShowAndWait and ProcessPending, once the exposures have been handled.
class LabelTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    black_ = qvw::NamedPixel("black");
    white_ = qvw::NamedPixel("white");
    red_ = qvw::NamedPixel("red");
    blue_ = qvw::NamedPixel("blue");
  }
  Widget Label(const char* name, const char* text) {
    XmString s = XmStringCreate(const_cast<char*>(text), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
    Widget w = XtVaCreateManagedWidget(name, qobLabelWidgetClass, shell(), QobNlabelString, s,
                                       XmNforeground, black_, XmNbackground, white_,
                                       XmNtopShadowColor, red_, XmNbottomShadowColor, blue_,
                                       XmNshadowThickness, 0, nullptr);
    // The label has to hold its own copy by now, since it goes on drawing the text after this.
    XmStringFree(s);
    return w;
  }
  std::set<std::pair<int, int>> PixelsOf(Widget w, unsigned long pixel) {
    // The image is taken from the window, so the widget must be realized. Coordinates are relative
    // to its top left corner.
    qvw::Image image(display(), XtWindow(w), 0, 0, w->core.width, w->core.height);
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.Pixel(x, y) == pixel) found.insert({x, y});
    return found;
  }
  unsigned long black_ = 0, white_ = 0, red_ = 0, blue_ = 0;
};

TEST_F(LabelTest, WithoutAStringItShowsItsName) {
  Widget w = QobCreateLabel(shell(), "Agenda", nullptr, 0);
  XmString got = nullptr;
  XtVaGetValues(w, QobNlabelString, &got, nullptr);
  ASSERT_NE(got, nullptr);
  // This string is a new allocation and is released with XtFree, unlike the XmString, which needs
  // XmStringFree.
  char* text = QobXmStringGetPSZ(got, XmFONTLIST_DEFAULT_TAG);
  EXPECT_STREQ(text, "Agenda");
  XtFree(text);
  // The caller owns what get-values handed out: freeing it leaves the
  // label's own string (and font list) intact.
  XmFontList fonts = nullptr;
  XtVaGetValues(w, QobNfontList, &fonts, nullptr);
  ASSERT_NE(fonts, nullptr);
  XmStringFree(got);
  XmFontListFree(fonts);
  text = QobXmStringGetPSZ(QobLab(w).labelString, XmFONTLIST_DEFAULT_TAG);
  EXPECT_STREQ(text, "Agenda");
  XtFree(text);
  // Its preferred size is the string's extent inside shadow and margins.
  Dimension sw = 0, sh = 0;
  XmStringExtent(QobLab(w).fontList, QobLab(w).labelString, &sw, &sh);
  // One pixel of shadow and two of margin on either side add 6, so a string of 30 by 13 prefers a
  // label of 36 by 19.
  EXPECT_EQ(QobPrim(w).preferred_width, sw + 2 * (1 + 2));
  EXPECT_EQ(QobPrim(w).preferred_height, sh + 2 * (1 + 2));
}

TEST_F(LabelTest, InsensitiveLabelIsDrawnEtched) {
  Widget w = Label("etched", "Etched Label");
  ASSERT_TRUE(qv::ShowAndWait(w));
  qv::ProcessPending();
  std::set<std::pair<int, int>> glyphs = PixelsOf(w, black_);
  // With no glyph pixels at all, the comparisons below would hold without proving anything.
  ASSERT_FALSE(glyphs.empty());

  XtSetSensitive(w, False);
  qv::ProcessPending();
  EXPECT_TRUE(PixelsOf(w, black_).empty());
  // The bottom-shadow colour sits where the text was; the top-shadow
  // colour, one pixel right and down, shows where the second draw did not
  // cover it.
  EXPECT_EQ(PixelsOf(w, blue_), glyphs);
  std::set<std::pair<int, int>> shifted;
  // A moved pixel stays visible only where no glyph pixel covers it. For glyph pixels (3, 4) and
  // (4, 5), the first moves onto the second and is hidden, which leaves (5, 6).
  for (auto [x, y] : glyphs)
    if (!glyphs.count({x + 1, y + 1})) shifted.insert({x + 1, y + 1});
  EXPECT_EQ(PixelsOf(w, red_), shifted);
  qv::SaveScreenshot(XtWindow(shell()), "label_etched_insensitive");

  // Pretend-insensitive looks the same.
  XtSetSensitive(w, True);
  XtVaSetValues(w, QobNpretendSensitive, False, nullptr);
  qv::ProcessPending();
  EXPECT_EQ(PixelsOf(w, blue_), glyphs);
}

TEST_F(LabelTest, EtchedLabelInTheDefaultColours) {
  Widget w = QobCreateLabel(shell(), "Insensitive caption", nullptr, 0);
  XtManageChild(w);
  // Made insensitive before it is shown, so even the first drawing has to be etched.
  XtSetSensitive(w, False);
  ASSERT_TRUE(qv::ShowAndWait(w));
  qv::ProcessPending();
  Pixel top = 0, bottom = 0;
  XtVaGetValues(w, XmNtopShadowColor, &top, XmNbottomShadowColor, &bottom, nullptr);
  // The text shows in both shadow colours and nowhere in the foreground.
  EXPECT_FALSE(PixelsOf(w, top).empty());
  EXPECT_FALSE(PixelsOf(w, bottom).empty());
  EXPECT_TRUE(PixelsOf(w, reinterpret_cast<QobLabelWidget>(w)->primitive.foreground).empty());
  EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "label_etched_default_colours").empty());
}

// The truncation procedure gets no client data, so it reports through these globals. They are not
// reset, and the test compares against an earlier count.
int truncations = 0;
Dimension truncation_width = 0;

// Keeps the first four bytes, so "Monday" becomes "Mond", whatever the width. The width is
// recorded so that a test can see how much room was offered.
XmString CutToFour(const char* text, const char* tag, XmFontList, Dimension width) {
  ++truncations;
  truncation_width = width;
  std::string cut = std::string(text).substr(0, 4);
  return XmStringCreate(const_cast<char*>(cut.c_str()), const_cast<char*>(tag));
}

TEST_F(LabelTest, SettingTheStringRedrawsOnlyOnChangeAndKeepsTheSize) {
  Widget w = Label("title", "Monday");
  // A narrow label that truncates: every draw calls the procedure.
  XtVaSetValues(w, QobNusePreferredWidth, False, nullptr);
  XtVaSetValues(w, XmNwidth, 20, QobNtruncateLabel, True, QobNtruncateProc, CutToFour, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(w));
  qv::ProcessPending();
  ASSERT_GT(truncations, 0);
  // The room offered is the inside of the label, not its full width of 20.
  EXPECT_EQ(truncation_width, QobPrim(w).widget_rect.width);

  int before = truncations;
  // Both ways of setting the string are tried with equal text. The events are processed before the
  // count is compared, so a delayed redraw would be noticed too.
  QobLabelSetStringPSZ(w, "Monday");
  XmString same = XmStringCreate(const_cast<char*>("Monday"), const_cast<char*>(XmFONTLIST_DEFAULT_TAG));
  QobLabelSetString(w, same);
  XmStringFree(same);
  qv::ProcessPending();
  EXPECT_EQ(truncations, before) << "an equal string draws nothing";

  QobLabelSetStringPSZ(w, "Wednesday, the 14th");
  // No events are processed in between, so the drawing must have happened inside the call.
  EXPECT_EQ(truncations, before + 1) << "a new string is drawn at once";
  EXPECT_EQ(w->core.width, 20);

  // Insensitive, one pixel less is available.
  XtSetSensitive(w, False);
  qv::ProcessPending();
  // Etched text is drawn a second time one pixel to the right, and that pixel has to come out of
  // the available width.
  EXPECT_EQ(truncation_width, QobPrim(w).widget_rect.width - 1);

  // A label at its preferred size keeps it too when the string grows.
  Widget other = Label("other", "Mon");
  Dimension width = other->core.width, preferred = QobPrim(other).preferred_width;
  QobLabelSetStringPSZ(other, "Monday to Friday");
  EXPECT_EQ(other->core.width, width);
  EXPECT_EQ(QobPrim(other).preferred_width, preferred);
  Dimension grown = 0, high = 0;
  XmStringExtent(QobLab(other).fontList, QobLab(other).labelString, &grown, &high);
  // The rectangle of the string follows the new text even when it is wider than the label; the
  // label does not grow and the rectangle is not cut down.
  EXPECT_EQ(QobLab(other).label_rect.width, grown);
  EXPECT_GT(grown, width);
}

TEST_F(LabelTest, TruncationWithoutAProcedureWarnsAndDrawsNothing) {
  Widget w = Label("cut", "A rather long caption");
  XtVaSetValues(w, QobNusePreferredWidth, False, nullptr);
  XtVaSetValues(w, XmNwidth, 30, QobNtruncateLabel, True, nullptr);
  // The capture is in place before the label is shown, because the warning comes from drawing.
  qvw::WarningCapture warnings;
  ASSERT_TRUE(qv::ShowAndWait(w));
  qv::ProcessPending();
  EXPECT_TRUE(warnings.Contains("If XmNtruncateLabel is true, XmNtruncateProc cannot be NULL."))
      << warnings.all();
  EXPECT_TRUE(PixelsOf(w, black_).empty());
}

TEST_F(LabelTest, AlignmentPlacesTheString) {
  struct Case {
    unsigned char alignment;
    int expected_x;  // for a 100-pixel label, no shadow, margins 2
  } cases[] = {{XmALIGNMENT_BEGINNING, 2}, {XmALIGNMENT_CENTER, -1}, {XmALIGNMENT_END, -2}};
  for (const Case& c : cases) {
    Widget w = Label("a", "Tue");
    XtVaSetValues(w, QobNusePreferredWidth, False, nullptr);
    XtVaSetValues(w, XmNwidth, 100, QobNlabelAlignment, c.alignment, nullptr);
    int sw = QobLab(w).label_rect.width;
    int expected = c.expected_x == -1 ? (100 - sw) / 2 : c.expected_x == -2 ? 100 - sw - 2
                                                                              : c.expected_x;
    EXPECT_EQ(QobLab(w).label_rect.x, expected) << static_cast<int>(c.alignment);
    XtDestroyWidget(w);
  }
}

}  // namespace
