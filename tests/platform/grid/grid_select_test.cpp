// Mouse selection under every policy, heading clicks, double clicks and
// programmatic selection.
#include <sstream>

#include "tests/platform/grid/grid_fixture.h"

using namespace gridtest;

namespace {

// Drives the grid with mouse events at chosen places and times, or with direct selection calls,
// and compares the selected rows and the recorded callbacks with what the policy asks for. Calls
// turns the record into text such as "925:1 928:1 925:3", so one comparison covers reason, row and
// order. Here 923 reports a pressed cell, 925 a row selected and 928 a row deselected. Tests clear
// calls_ before a step whose callbacks they check on their own, since the list keeps growing
// otherwise.
std::string Calls(const std::vector<Call> &calls) {
  std::ostringstream out;
  for (size_t i = 0; i < calls.size(); i++)
    out << (i ? " " : "") << calls[i].reason << ":" << calls[i].row;
  return out.str();
}

class SelectTest : public GridTest {
 protected:
  Widget grid_ = nullptr;
  // A new shell for each call lets one test run many cases without selection carried over.
  // Recording starts after the rows are filled in and shown, so callbacks from the set-up are not
  // recorded.
  void Build(unsigned char policy, int rows = 6) {
    NewShell();
    grid_ = MakeGrid(xmlGridWidgetClass, 300, 200);
    XtVaSetValues(grid_, xml::res::selectionPolicy, policy, nullptr);
    Fill(grid_, rows, 2, 100);
    Show();
    Record(grid_, xml::res::selectCallback);
    Record(grid_, xml::res::deselectCallback);
    Record(grid_, xml::res::activateCallback);
  }
};

// One mouse event of a case, aimed at a content row in column 0.
struct Step {
  char op;  // C click, P press, M motion, R release
  int row;
  // Modifier keys only; the loop adds Button1Mask to motions itself.
  unsigned state;
};

// Steps run in order on a fresh six-row grid. The selected rows are listed in ascending order,
// while calls keeps the order in which the callbacks ran.
struct PolicyCase {
  const char *name;
  unsigned char policy;
  std::vector<Step> steps;
  std::vector<int> selected;
  const char *calls;  // reason:row in order
};

TEST_F(SelectTest, MouseSelectionFollowsThePolicy) {
  const unsigned C = ControlMask, S = ShiftMask;
  // When a selection moves, the old row is given up before the new one is reported: clicks on 1
  // and 3 give 925:1, 928:1, 925:3. A sweep in multiple mode also takes rows the pointer jumped
  // over, so going from 1 to 3 selects 2 as well, and moving back to 2 gives up only 3.
  const std::vector<PolicyCase> cases = {
      {"none reports the cell", xml::SelectNone, {{'C', 1, 0}}, {}, "923:1"},
      {"single moves", xml::SelectSingleRow, {{'C', 1, 0}, {'C', 3, 0}}, {3},
       "925:1 928:1 925:3"},
      {"single ctrl deselects", xml::SelectSingleRow, {{'C', 2, 0}, {'C', 2, C}}, {},
       "925:2 928:2"},
      {"single ignores a sweep", xml::SelectSingleRow, {{'P', 1, 0}, {'M', 3, 0}, {'R', 3, 0}},
       {1}, "925:1"},
      {"browse follows a sweep", xml::SelectBrowseRow,
       {{'P', 1, 0}, {'M', 2, 0}, {'M', 3, 0}, {'R', 3, 0}}, {3},
       "925:1 928:1 925:2 928:2 925:3"},
      {"multiple plain click replaces", xml::SelectMultipleRow, {{'C', 1, 0}, {'C', 3, 0}}, {3},
       "925:1 928:1 925:3"},
      {"multiple ctrl adds", xml::SelectMultipleRow,
       {{'C', 1, 0}, {'C', 3, C}, {'C', 4, C}}, {1, 3, 4}, "925:1 925:3 925:4"},
      {"multiple ctrl toggles off", xml::SelectMultipleRow,
       {{'C', 1, 0}, {'C', 3, C}, {'C', 1, C}}, {3}, "925:1 925:3 928:1"},
      {"multiple shift extends from the anchor", xml::SelectMultipleRow,
       {{'C', 1, 0}, {'C', 4, S}}, {1, 2, 3, 4}, "925:1 925:2 925:3 925:4"},
      {"multiple sweep selects each row", xml::SelectMultipleRow,
       {{'P', 1, 0}, {'M', 2, 0}, {'M', 4, 0}, {'R', 4, 0}}, {1, 2, 3, 4},
       "925:1 925:2 925:3 925:4"},
      {"multiple sweep back gives rows up", xml::SelectMultipleRow,
       {{'P', 1, 0}, {'M', 3, 0}, {'M', 2, 0}, {'R', 2, 0}}, {1, 2},
       "925:1 925:2 925:3 928:3"},
  };
  for (const auto &tc : cases) {
    SCOPED_TRACE(tc.name);
    Build(tc.policy);
    calls_.clear();
    Time t = 1000;
    int x = ColX(grid_, 0);
    for (const Step &s : tc.steps) {
      int y = RowY(grid_, s.row);
      // RowY is -1 for a row that is not in view, and an event sent there would test nothing.
      ASSERT_GT(y, 0);
      t += 1000;  // never a double click
      switch (s.op) {
        case 'C': Click(grid_, x, y, t, s.state); break;
        case 'P': Press(grid_, x, y, t, s.state); break;
        // X reports held buttons in the state of a motion event, so without Button1Mask this would
        // be plain movement and not a sweep.
        case 'M': Motion(grid_, x, y, t, Button1Mask | s.state); break;
        case 'R': Release(grid_, x, y, t, s.state); break;
      }
    }
    EXPECT_EQ(Selected(grid_), tc.selected);
    EXPECT_EQ(Calls(calls_), tc.calls);
  }
}

TEST_F(SelectTest, HeadingClickReportsCellAndDoubleClickActivates) {
  Build(xml::SelectMultipleRow);
  XmLGridAddRows(grid_, xml::Heading, -1, 1);
  Flush();
  unsigned char rt, ct;
  int row, col;
  Dimension st;
  XtVaGetValues(grid_, XmNshadowThickness, &st, nullptr);
  // Three pixels below the top shadow; the hit test that follows confirms that this is the heading
  // row.
  int hy = st + 3;
  ASSERT_EQ(XmLGridXYToRowColumn(grid_, ColX(grid_, 1), hy, &rt, &row, &ct, &col), 0);
  ASSERT_EQ(rt, xml::Heading);

  calls_.clear();
  Click(grid_, ColX(grid_, 1), hy, 5000);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].list, "selectCallback");
  EXPECT_EQ(calls_[0].reason, 923);
  EXPECT_EQ(calls_[0].rowType, xml::Heading);
  EXPECT_EQ(calls_[0].column, 1);
  // A heading click reports its cell but leaves the row selection empty, even in multiple mode.
  EXPECT_TRUE(Selected(grid_).empty());

  calls_.clear();
  Click(grid_, ColX(grid_, 1), hy, 5300);  // 300 ms after the first press
  // The second click gives the activation alone, with no further selectCallback.
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].list, "activateCallback");
  EXPECT_EQ(calls_[0].rowType, xml::Heading);
  EXPECT_EQ(calls_[0].column, 1);
  EXPECT_NE(calls_[0].event, nullptr);

  // Quick presses on two different headings are two single clicks: each
  // reports its own cell, neither activates.
  calls_.clear();
  Click(grid_, ColX(grid_, 0), hy, 9000);
  // 200 ms is shorter than the 300 ms accepted above, so only the change of column keeps this from
  // being a double click.
  Click(grid_, ColX(grid_, 1), hy, 9200);
  ASSERT_EQ(calls_.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls_[i].list, "selectCallback") << i;
    EXPECT_EQ(calls_[i].rowType, xml::Heading) << i;
    EXPECT_EQ(calls_[i].column, i);
  }
}

TEST_F(SelectTest, DoubleClickOnAContentRowActivatesIt) {
  Build(xml::SelectBrowseRow);
  int x0 = ColX(grid_, 0), x = ColX(grid_, 1), y2 = RowY(grid_, 2), y3 = RowY(grid_, 3);
  // The first click goes to x1, y1 and the second to column 1 at y2, gap milliseconds later. An
  // activation can therefore only be for row 2, column 1.
  struct {
    const char *name;
    int x1, y1, y2;
    Time gap;
    bool activates;
  } cases[] = {
      {"same row, quick", x, y2, y2, 300, true},
      {"same row, slower than the multi-click time", x, y2, y2, 700, false},
      {"different rows", x, y2, y3, 100, false},
      {"same row, another column first", x0, y2, y2, 100, false},
  };
  Time t = 10000;
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    calls_.clear();
    // The pause keeps one case from pairing with the next: the first clicks at 15000 and 15300,
    // the second starts at 20000.
    t += 5000;
    Click(grid_, c.x1, c.y1, t);
    Click(grid_, x, c.y2, t + c.gap);
    // Only activations are counted, because the selection callbacks depend on the row the previous
    // case left selected.
    int activations = 0;
    for (auto &call : calls_)
      if (call.list == "activateCallback") {
        activations++;
        EXPECT_EQ(call.rowType, xml::Content);
        EXPECT_EQ(call.row, 2);
        EXPECT_EQ(call.column, 1);
      }
    EXPECT_EQ(activations, c.activates ? 1 : 0);
  }
}

TEST_F(SelectTest, BlankAreaIsNoCellAndEventsReachHandlers) {
  // Three rows and two 100-wide columns leave blank space below and to the right in a 300 by 200
  // grid.
  Build(xml::SelectBrowseRow, 3);
  unsigned char rt, ct;
  int row, col;
  int below = RowY(grid_, 2) + 40;
  int right = ColX(grid_, 1) + 80;  // past the second (last) column
  EXPECT_EQ(XmLGridXYToRowColumn(grid_, ColX(grid_, 0), below, &rt, &row, &ct, &col), -1);
  EXPECT_EQ(XmLGridXYToRowColumn(grid_, right, RowY(grid_, 1), &rt, &row, &ct, &col), -1);
  ASSERT_EQ(XmLGridXYToRowColumn(grid_, ColX(grid_, 1), RowY(grid_, 1), &rt, &row, &ct, &col),
            0);
  EXPECT_EQ(rt, xml::Content);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 1);

  int releases = 0;
  // True also asks for nonmaskable events, so the handler has to check the event type before it
  // counts.
  XtAddEventHandler(
      grid_, ButtonReleaseMask, True,
      [](Widget, XtPointer n, XEvent *e, Boolean *) {
        if (e->type == ButtonRelease) ++*static_cast<int *>(n);
      },
      &releases);
  calls_.clear();
  Click(grid_, ColX(grid_, 0), below, 1000);
  // 200 ms after the first click at the same spot, which on a cell would be a double click.
  Click(grid_, ColX(grid_, 0), below, 1200);
  EXPECT_EQ(releases, 2);
  EXPECT_TRUE(calls_.empty()) << "a press on no cell selects and activates nothing";
}

TEST_F(SelectTest, ProgrammaticSelectionNotifiesDuringTheCall) {
  Build(xml::SelectNone);
  XmLGridSelectRow(grid_, 2, False);  // a drop highlight under SELECT_NONE
  EXPECT_EQ(Selected(grid_), std::vector<int>{2});
  EXPECT_TRUE(calls_.empty());
  // Clears the highlight so that the next part starts with no row selected.
  XmLGridDeselectRow(grid_, 2, False);

  XtVaSetValues(grid_, xml::res::selectionPolicy, xml::SelectMultipleRow, nullptr);
  XmLGridSelectRow(grid_, 1, True);
  // Compared with no Flush in between: the callback must have run before XmLGridSelectRow
  // returned.
  EXPECT_EQ(Calls(calls_), "925:1");
  XmLGridSelectRow(grid_, 1, True);  // again: the owner is told again
  XmLGridDeselectRow(grid_, 4, True);  // not selected: nothing to tell
  XmLGridSelectRow(grid_, 3, True);
  EXPECT_EQ(Calls(calls_), "925:1 925:1 925:3");
  EXPECT_EQ(XmLGridGetSelectedRowCount(grid_), 2);

  calls_.clear();
  XmLGridSelectAllRows(grid_, False);
  // False as the last argument changes the selection without running callbacks.
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(XmLGridGetSelectedRowCount(grid_), 6);
  XmLGridDeselectAllRows(grid_, True);
  // Each of the six rows was selected, so each gets its own call, in ascending order.
  EXPECT_EQ(Calls(calls_), "928:0 928:1 928:2 928:3 928:4 928:5");

  // Single-row policies keep one row.
  XtVaSetValues(grid_, xml::res::selectionPolicy, xml::SelectSingleRow, nullptr);
  XmLGridSelectRow(grid_, 1, False);
  XmLGridSelectRow(grid_, 4, False);
  // Selecting row 4 from code replaces row 1, just as a plain click would.
  EXPECT_EQ(Selected(grid_), std::vector<int>{4});
}

TEST_F(SelectTest, DeletingRowsKeepsSelectionInStep) {
  Build(xml::SelectMultipleRow);
  XmLGridSelectRow(grid_, 1, False);
  XmLGridSelectRow(grid_, 4, False);
  XmLGridDeleteRows(grid_, xml::Content, 0, 2);
  // Row 1 is deleted along with its selection, and row 4 moves up by two to become row 2.
  EXPECT_EQ(Selected(grid_), std::vector<int>{2});
  int rows = -1;
  XtVaGetValues(grid_, xml::res::rows, &rows, nullptr);
  EXPECT_EQ(rows, 4);
  XmLGridDeleteAllRows(grid_, xml::Content);
  EXPECT_EQ(XmLGridGetSelectedRowCount(grid_), 0);
  XtVaGetValues(grid_, xml::res::rows, &rows, nullptr);
  EXPECT_EQ(rows, 0);
}

TEST_F(SelectTest, SelectActionsBoundToButton3ActLikeAButton1Click) {
  Build(xml::SelectMultipleRow);
  // One press runs BEGIN and then END, which together make up a whole click, so nothing waits for
  // the button release.
  XtOverrideTranslations(
      grid_, XtParseTranslationTable("~Ctrl <Btn3Down>: XmLGridSelect(BEGIN) XmLGridSelect(END)"));
  // Selected silently so that the press has a row to replace, which shows up as 928:0 before
  // 925:2.
  XmLGridSelectRow(grid_, 0, False);
  calls_.clear();
  int x = ColX(grid_, 0), y = RowY(grid_, 2);
  Press(grid_, x, y, 1000, 0, Button3);
  EXPECT_EQ(Selected(grid_), std::vector<int>{2});
  EXPECT_EQ(Calls(calls_), "928:0 925:2");
  // Two quick right clicks are no double click.
  Release(grid_, x, y, 1001, 0, Button3);
  // Only 100 ms after the first press, on the same cell.
  Press(grid_, x, y, 1100, 0, Button3);
  for (auto &c : calls_) EXPECT_NE(c.list, "activateCallback");
}

TEST_F(SelectTest, AutoSelectPicksTheFirstRowInBrowseMode) {
  // Build is not used, because autoSelect and the recording must both be in place before the first
  // rows arrive.
  grid_ = MakeGrid(xmlGridWidgetClass, 300, 200);
  XtVaSetValues(grid_, xml::res::columns, 1, xml::res::autoSelect, True,
                xml::res::selectionPolicy, xml::SelectBrowseRow, nullptr);
  Show();
  Record(grid_, xml::res::selectCallback);
  XmLGridAddRows(grid_, xml::Content, -1, 3);
  EXPECT_EQ(Selected(grid_), std::vector<int>{0});
  EXPECT_EQ(Calls(calls_), "925:0");
  XmLGridAddRows(grid_, xml::Content, -1, 3);  // a row is selected already
  // The count stays at one: adding rows neither moves nor repeats the automatic selection.
  EXPECT_EQ(calls_.size(), 1u);
}

}  // namespace
