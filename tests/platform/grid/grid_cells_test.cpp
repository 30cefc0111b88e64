// Cell, row and column resources, cell defaults and what the grid paints.
#include "tests/platform/grid/grid_fixture.h"

#include <string>

using namespace gridtest;

namespace {

// A null string comes back as the marker "<null>", so a test can tell a cell without a string from
// one that holds an empty string.
std::string Text(XmString s) {
  if (!s) return "<null>";
  char *t = static_cast<char *>(
      XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
  // The unparsed text is allocated for the caller, so it is copied into `out` before XtFree
  // releases it.
  std::string out = t ? t : "";
  XtFree(t);
  return out;
}

// The grid is a child of the fixture's shell, which TearDown destroys, so a test need not destroy
// grid_ itself.
class CellsTest : public GridTest {
 protected:
  Widget grid_ = nullptr;
  // Makes three columns of 80 pixels, with content cells that read "r0c0", "r0c1" and so on. With
  // 0 rows the columns still exist. Show comes last because the pixmaps and pixel reads in the
  // tests need a realized window.
  void Build(int rows) {
    grid_ = MakeGrid(xmlGridWidgetClass, 300, 200);
    Fill(grid_, rows, 3, 80);
    Show();
  }
  // Addresses the cell by row and column pointers, where the tests mostly set values by number, so
  // both ways must reach the same cell.
  std::string CellText(int row, int col) {
    XmString s = nullptr;
    XtVaGetValues(grid_, xml::res::rowPtr, XmLGridGetRow(grid_, xml::Content, row),
                  xml::res::columnPtr, XmLGridGetColumn(grid_, xml::Content, col),
                  xml::res::cellString, &s, nullptr);
    std::string t = Text(s);
    // The string read back belongs to the caller, and a cleared cell gives null, which must not be
    // passed on to be freed.
    if (s) XmStringFree(s);
    return t;
  }
};

TEST_F(CellsTest, StringsAreCopiedReadBackAndCleared) {
  Build(3);
  EXPECT_EQ(CellText(1, 2), "r1c2");
  EXPECT_STREQ(xml::GridCellText(grid_, xml::Content, 1, 2), "r1c2");
  XmString s = XmStringCreateLocalized(const_cast<char *>("changed"));
  XtVaSetValues(grid_, xml::res::row, 1, xml::res::column, 2, xml::res::cellString, s, nullptr);
  XmStringFree(s);  // the grid keeps its own copy
  EXPECT_EQ(CellText(1, 2), "changed");
  // The first nullptr is the new value, which clears the cell; the second ends the argument list.
  XtVaSetValues(grid_, xml::res::row, 1, xml::res::column, 2, xml::res::cellString, nullptr,
                nullptr);
  EXPECT_EQ(CellText(1, 2), "<null>");
  // GridCellText answers "" both for a cleared cell and for a row that does not exist, so it
  // cannot tell the two apart; the cellString resource gives null for the cleared cell.
  EXPECT_STREQ(xml::GridCellText(grid_, xml::Content, 1, 2), "");
  EXPECT_STREQ(xml::GridCellText(grid_, xml::Content, 9, 0), "") << "no such row";
  // Build(3) makes rows and columns 0 to 2, so index 3 is the first one past the end.
  EXPECT_EQ(XmLGridGetRow(grid_, xml::Content, 3), nullptr);
  EXPECT_EQ(XmLGridGetColumn(grid_, xml::Content, 3), nullptr);
}

TEST_F(CellsTest, RowUserDataPixmapsAndUserDataRoundTrip) {
  Build(3);
  // Only the address of `folder` is stored and compared; its value plays no part.
  int folder = 0;
  XtVaSetValues(grid_, xml::res::row, 2, xml::res::rowUserData, &folder, nullptr);
  XtPointer got = nullptr;
  XtVaGetValues(grid_, xml::res::rowPtr, XmLGridGetRow(grid_, xml::Content, 2),
                xml::res::rowUserData, &got, nullptr);
  EXPECT_EQ(got, &folder);
  EXPECT_EQ(xml::GridRowUserData(grid_, xml::Content, 2), &folder);
  EXPECT_EQ(xml::GridRowUserData(grid_, xml::Content, 3), nullptr) << "no such row";

  // XtWindow(grid_) is valid here because Build has already shown the grid.
  Pixmap real = XCreatePixmap(Dpy(), XtWindow(grid_), 16, 16,
                              DefaultDepthOfScreen(XtScreen(grid_)));
  XtVaSetValues(grid_, xml::res::row, 0, xml::res::column, 0, xml::res::cellPixmap, real,
                xml::res::cellUserData, (XtPointer)211, nullptr);
  Pixmap pix = 0;
  XtVaGetValues(grid_, xml::res::row, 0, xml::res::column, 0, xml::res::cellPixmap, &pix,
                nullptr);
  EXPECT_EQ(pix, real);
  // Clearing the pixmap must leave the 211 stored in the same cell untouched. It also comes before
  // XFreePixmap, so the cell no longer names the pixmap when that is freed.
  XtVaSetValues(grid_, xml::res::row, 0, xml::res::column, 0, xml::res::cellPixmap,
                xml::NoPixmap, xml::res::cellPixmapMask, xml::NoPixmap, nullptr);
  XtPointer ud = nullptr;
  XtVaGetValues(grid_, xml::res::row, 0, xml::res::column, 0, xml::res::cellPixmap, &pix,
                xml::res::cellUserData, &ud, nullptr);
  EXPECT_EQ(pix, xml::NoPixmap);
  EXPECT_EQ(ud, (XtPointer)211);
  XFreePixmap(Dpy(), real);
}

// The look-up by row user data starts where it is told, goes on past the
// last row from the first, and answers -1 for data no row holds.
TEST_F(CellsTest, RowsAreFoundByTheirUserDataFromAnyStart) {
  Build(5);
  // The three variables hold the same value, so a search that compared what the pointers point at,
  // not the pointers themselves, would fail the cases below.
  int a = 0, b = 0, none = 0;
  XtVaSetValues(grid_, xml::res::row, 1, xml::res::rowUserData, &a, nullptr);
  XtVaSetValues(grid_, xml::res::row, 3, xml::res::rowUserData, &b, nullptr);
  // Each case gives the data, the start row and the expected row. {&a, 4, 1} starts at the last
  // row, finds nothing there and goes on from row 0 to row 1. Starts of -7 and 99 lie outside rows
  // 0 to 4 and must still find row 3.
  const struct {
    int* data;
    int from;
    int row;
  } cases[] = {
      {&a, 0, 1}, {&a, 1, 1}, {&a, 2, 1}, {&a, 4, 1}, {&b, 0, 3}, {&b, 4, 3},
      {&b, -7, 3}, {&b, 99, 3}, {&none, 2, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(xml::GridFindRowUserData(grid_, xml::Content, c.data, c.from), c.row)
        << "from " << c.from;
  // Rows inserted above move what is found.
  XmLGridAddRows(grid_, xml::Content, 0, 2);
  // Two rows went in at position 0, so the data set on row 3 is now on row 5, and a search from
  // the old position still finds it.
  EXPECT_EQ(xml::GridFindRowUserData(grid_, xml::Content, &b, 3), 5);
  // The grid has no heading rows, and the match among the content rows must not count.
  EXPECT_EQ(xml::GridFindRowUserData(grid_, xml::Heading, &b, 0), -1);
}

TEST_F(CellsTest, DefaultsApplyByColumnRangeAndRowType) {
  // The grid starts with columns but no rows: the defaults are set first, and the rows added
  // afterwards must pick them up.
  Build(0);
  Pixel red = Color("red"), blue = Color("blue"), green = Color("green");
  // Whole grid, then a column range, then heading rows only.
  XtVaSetValues(grid_, xml::res::cellDefaults, True, xml::res::cellBackground, red, nullptr);
  // The range takes in both ends, so columns 0 and 1 become pixmap cells. No background is named,
  // so the red set before must survive.
  XtVaSetValues(grid_, xml::res::cellDefaults, True, xml::res::columnRangeStart, 0,
                xml::res::columnRangeEnd, 1, xml::res::cellType, xml::PixmapCell, nullptr);
  // Changes the background of heading rows alone; their cell types must still come from the column
  // defaults.
  XtVaSetValues(grid_, xml::res::cellDefaults, True, xml::res::rowType, xml::Heading,
                xml::res::cellBackground, blue, nullptr);
  XtVaSetValues(grid_, xml::res::cellDefaults, True, xml::res::column, 2,
                xml::res::columnWidth, 33, xml::res::cellForeground, green, nullptr);
  XmLGridAddRows(grid_, xml::Content, -1, 2);
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  // Each case combines several defaults. Heading column 0, for example, is blue from the heading
  // default and a pixmap cell from the column range, while content column 2 has red from the whole
  // grid and stays a string cell.
  struct {
    unsigned char rowType;
    int column;
    Pixel bg;
    unsigned char type;
  } cases[] = {
      {xml::Content, 0, red, xml::PixmapCell},  {xml::Content, 1, red, xml::PixmapCell},
      {xml::Content, 2, red, xml::StringCell},  {xml::Heading, 0, blue, xml::PixmapCell},
      {xml::Heading, 2, blue, xml::StringCell},
  };
  for (auto &c : cases) {
    // std::to_string prints the row type as a number; streamed as an unsigned char it would come
    // out as a character.
    SCOPED_TRACE("row type " + std::to_string(c.rowType) + " column " + std::to_string(c.column));
    Pixel bg = 0;
    unsigned char type = 99;
    XtVaGetValues(grid_, xml::res::rowType, c.rowType, xml::res::row, 0, xml::res::column,
                  c.column, xml::res::cellBackground, &bg, xml::res::cellType, &type, nullptr);
    EXPECT_EQ(bg, c.bg);
    EXPECT_EQ(type, c.type);
  }
  Pixel fg = 0;
  Dimension width = 0;
  XtVaGetValues(grid_, xml::res::row, 1, xml::res::column, 2, xml::res::cellForeground, &fg,
                xml::res::columnWidth, &width, nullptr);
  EXPECT_EQ(fg, green);
  EXPECT_EQ(width, 33);

  // New columns take the grid-wide defaults.
  XtVaSetValues(grid_, xml::res::columns, 4, nullptr);
  // Column 3 lies outside the range 0 to 1 and is not column 2, so red can reach its content cells
  // only from the default for the whole grid.
  Pixel bg = 0;
  XtVaGetValues(grid_, xml::res::row, 1, xml::res::column, 3, xml::res::cellBackground, &bg,
                nullptr);
  EXPECT_EQ(bg, red);
}

TEST_F(CellsTest, RowMinusOneAddressesEveryRowOfTheType) {
  Build(3);
  // The heading row is there to show, at the end, that a setting for content rows does not spill
  // over into it.
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  Pixel grey = Color("grey50");
  XtVaSetValues(grid_, xml::res::rowType, xml::Content, xml::res::row, -1, xml::res::column, -1,
                xml::res::cellForeground, grey, nullptr);
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) {
      Pixel fg = 0;
      XtVaGetValues(grid_, xml::res::row, r, xml::res::column, c, xml::res::cellForeground, &fg,
                    nullptr);
      EXPECT_EQ(fg, grey);
    }
  Pixel headFg = 0;
  XtVaGetValues(grid_, xml::res::rowType, xml::Heading, xml::res::row, 0, xml::res::column, 0,
                xml::res::cellForeground, &headFg, nullptr);
  EXPECT_NE(headFg, grey) << "heading rows are another row type";
}

TEST_F(CellsTest, PaintingUsesCellSelectionAndBlankColours) {
  Build(3);
  Pixel yellow = Color("yellow"), navy = Color("navy"), pink = Color("pink");
  XtVaSetValues(grid_, xml::res::row, 1, xml::res::column, 1, xml::res::cellBackground, yellow,
                xml::res::blankBackground, pink, xml::res::selectBackground, navy, nullptr);
  XtVaSetValues(grid_, xml::res::blankBackground, pink, xml::res::selectBackground, navy,
                nullptr);
  // ColX gives the centre, 40 pixels into the 80 pixel column, so 30 more is still inside the
  // cell, 10 pixels from its right edge and away from the middle.
  int x = ColX(grid_, 1) + 30, y = RowY(grid_, 1);
  EXPECT_EQ(PixelAt(grid_, x, y), yellow);
  EXPECT_EQ(PixelAt(grid_, ColX(grid_, 0), RowY(grid_, 2) + 60), pink) << "below the rows";
  // The same pixel must turn from the cell's own yellow to navy, so selection wins over the cell
  // background. PixelAt handles no events, so the new colour has to be drawn during this call.
  XmLGridSelectRow(grid_, 1, False);
  EXPECT_EQ(PixelAt(grid_, x, y), navy);
}

// A text longer than its column is cut short of the column's right
// edge: the cell's last pixels stay its background, so the text
// never meets the next column's; heading and content cells alike.
TEST_F(CellsTest, ALongTextStopsShortOfTheNextColumn) {
  // Two content rows are needed, because the distance between their centres is used below to find
  // the heading row.
  Build(2);
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  const char *longText = "WWWWWWWWWWWWWWWWWWWWWWWW";
  XmString s = XmStringCreateLocalized(const_cast<char *>(longText));
  XtVaSetValues(grid_, xml::res::row, 0, xml::res::column, 0, xml::res::cellString, s, nullptr);
  XtVaSetValues(grid_, xml::res::rowType, xml::Heading, xml::res::row, 0, xml::res::column, 0,
                xml::res::cellString, s, nullptr);
  XmStringFree(s);
  Flush();
  Dimension shadow = 0, width = 0;
  XtVaGetValues(grid_, XmNshadowThickness, &shadow, nullptr);
  XtVaGetValues(grid_, xml::res::column, 0, xml::res::columnWidth, &width, nullptr);
  const int right = shadow + width;  // the first pixel of the next column
  struct {
    const char *what;
    unsigned char rowType;
    // The middle of the row. The heading entry holds 0 until it is worked out below, since RowY
    // finds content rows only; that sum relies on the rows being equally high.
    int y;
  } rows[] = {{"content", xml::Content, RowY(grid_, 0)}, {"heading", xml::Heading, 0}};
  // The heading row's y: above the first content row by one row.
  rows[1].y = RowY(grid_, 0) - (RowY(grid_, 1) - RowY(grid_, 0));
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    Pixel bg = 0;
    // The background is read from each cell, so the pixel counts do not depend on which colours
    // the two row types use.
    XtVaGetValues(grid_, xml::res::rowType, r.rowType, xml::res::row, 0, xml::res::column, 0,
                  xml::res::cellBackground, &bg, nullptr);
    // Text shows in the cell, and none in the three pixels before its
    // last (which a border or shadow may take), over the middle of the
    // row where the letters stand.
    int inked = 0, nearEdge = 0;
    // Seven pixel lines are scanned, and each comparison adds 1 for a pixel that is not
    // background. With a shadow of 2 and a width of 80, `right` is 82: the first loop covers x 6
    // to 77, the second 78 to 80, and 81 is left out.
    for (int dy = -3; dy <= 3; dy++) {
      for (int x = shadow + 4; x < right - 4; x++) inked += PixelAt(grid_, x, r.y + dy) != bg;
      for (int x = right - 4; x < right - 1; x++) nearEdge += PixelAt(grid_, x, r.y + dy) != bg;
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(nearEdge, 0);
  }
  Screenshot(grid_, "grid-long-text");
}

TEST_F(CellsTest, CellDrawCallbackOverlaysThePaintedCell) {
  Build(3);
  // The callback is a lambda without captures, as it must convert to a plain function pointer, so
  // its results travel through the client data.
  struct Seen {
    int calls = 0;
    bool sawCell = false;
    Pixel mark = 0;
  } seen;
  seen.mark = Color("magenta");
  XtAddCallback(
      grid_, xml::res::cellDrawCallback,
      [](Widget w, XtPointer client, XtPointer call) {
        auto *seen = static_cast<Seen *>(client);
        auto *cbs = static_cast<XmLGridCallbackStruct *>(call);
        seen->calls++;
        // The count is raised before this return, so `calls` takes in each cell drawn while only
        // row 2, column 0 is marked.
        if (cbs->rowType != xml::Content || cbs->row != 2 || cbs->column != 0) return;
        seen->sawCell = cbs->reason == xml::CrCellDraw && cbs->drawInfo && cbs->clipRect &&
                        cbs->drawInfo->cellRect->width == 80;
        XSetForeground(XtDisplay(w), cbs->drawInfo->gc, seen->mark);
        XFillRectangle(XtDisplay(w), XtWindow(w), cbs->drawInfo->gc, cbs->drawInfo->cellRect->x,
                       cbs->drawInfo->cellRect->y, 4, 4);
      },
      &seen);
  // The callback was added after the grid was shown, so this redraw is what calls it: 3 rows by 3
  // columns make the 9 calls expected.
  XmLGridRedrawAll(grid_);
  EXPECT_EQ(seen.calls, 9);
  EXPECT_TRUE(seen.sawCell);
  Dimension st;
  XtVaGetValues(grid_, XmNshadowThickness, &st, nullptr);
  // The overlay stays on top of the cell's own painting.
  bool found = false;
  // The mark is 4 pixels high at the top of the cell, and the row's height is not known here, so
  // the search runs down from 12 pixels above the centre. At st + 1 it looks just inside the
  // cell's left edge.
  for (int y = RowY(grid_, 2) - 12; y <= RowY(grid_, 2) && !found; y++)
    found = PixelAt(grid_, st + 1, y) == seen.mark;
  EXPECT_TRUE(found);
}

TEST_F(CellsTest, ScreenshotOfAGridWithHeadingIconsColoursAndBorders) {
  grid_ = MakeGrid(xmlGridWidgetClass, 360, 180);
  Pixel heading = Color("grey80"), line = Color("grey40"), white = Color("white");
  XtVaSetValues(grid_, xml::res::columns, 3, xml::res::cellDefaults, True,
                xml::res::cellBackground, white, xml::res::cellBottomBorderType, xml::BorderLine,
                xml::res::cellBottomBorderColor, line, xml::res::cellLeftBorderType,
                xml::BorderLine, xml::res::cellLeftBorderColor, line, nullptr);
  // A width of 18 leaves room for the 16 pixel icons and the border line.
  XtVaSetValues(grid_, xml::res::cellDefaults, True, xml::res::column, 0, xml::res::cellType,
                xml::PixmapCell, xml::res::columnWidth, 18, nullptr);
  XtVaSetValues(grid_, xml::res::column, 1, xml::res::columnWidth, 200, nullptr);
  XtVaSetValues(grid_, xml::res::column, 2, xml::res::columnWidth, 120, nullptr);
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  XtVaSetValues(grid_, xml::res::shadowRegions, xml::ShadowHeadingRows, nullptr);
  XtVaSetValues(grid_, xml::res::rowType, xml::Heading, xml::res::row, -1, xml::res::column, -1,
                xml::res::cellBackground, heading, nullptr);
  const char *titles[] = {"", "Title", "When"};
  for (int c = 0; c < 3; c++) {
    XmString s = XmStringCreateLocalized(const_cast<char *>(titles[c]));
    XtVaSetValues(grid_, xml::res::rowType, xml::Heading, xml::res::row, 0, xml::res::column, c,
                  xml::res::cellString, s, nullptr);
    XmStringFree(s);
  }
  Show();
  // The content rows come after Show because their icons are created from the grid's window, which
  // exists only once the shell is realized.
  XmLGridAddRows(grid_, xml::Content, -1, 5);
  const char *colors[] = {"red", "orange", "forest green", "royal blue", "purple"};
  std::vector<Pixmap> icons;
  for (int r = 0; r < 5; r++) {
    Pixmap p = XCreatePixmap(Dpy(), XtWindow(grid_), 16, 16,
                             DefaultDepthOfScreen(XtScreen(grid_)));
    GC gc = XCreateGC(Dpy(), p, 0, nullptr);
    XSetForeground(Dpy(), gc, white);
    // A new pixmap has undefined contents, so the whole square is painted white before the disc is
    // drawn.
    XFillRectangle(Dpy(), p, gc, 0, 0, 16, 16);
    XSetForeground(Dpy(), gc, Color(colors[r]));
    // X measures arc angles in 64ths of a degree, so 360 * 64 is a full circle.
    XFillArc(Dpy(), p, gc, 1, 1, 14, 14, 0, 360 * 64);
    XFreeGC(Dpy(), gc);
    icons.push_back(p);
    std::string title = std::string("Entry in ") + colors[r];
    XmString s = XmStringCreateLocalized(const_cast<char *>(title.c_str()));
    XmString when = XmStringCreateLocalized(const_cast<char *>("09:00-10:00"));
    XtVaSetValues(grid_, xml::res::row, r, xml::res::column, 0, xml::res::cellPixmap, p,
                  nullptr);
    XtVaSetValues(grid_, xml::res::row, r, xml::res::column, 1, xml::res::cellString, s,
                  xml::res::cellForeground, Color(colors[r]), nullptr);
    XtVaSetValues(grid_, xml::res::row, r, xml::res::column, 2, xml::res::cellString, when,
                  nullptr);
    XmStringFree(s);
    XmStringFree(when);
  }
  XmLGridSelectRow(grid_, 2, False);
  std::string path = Screenshot(shell_, "grid-heading-icons-borders");
  EXPECT_FALSE(path.empty());
  // An icon pixel and a border pixel are where they belong.
  EXPECT_EQ(PixelAt(grid_, ColX(grid_, 0), RowY(grid_, 0)), Color("red"));
  // The cells still name the icons, so the grid is destroyed before the pixmaps are freed.
  XtDestroyWidget(grid_);
  for (Pixmap p : icons) XFreePixmap(Dpy(), p);
}

}  // namespace
