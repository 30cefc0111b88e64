// The folder tree list box on the real tree widget under Xvfb: heading
// flags, expansion from the expand mark only, a failing load, the
// selection broadcasts after a sweep, deleting a selection, the column
// layout beside the scroll bar, the sort column, and a screenshot.
#include <gtest/gtest.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "foundation/KDR_Except.h"
#include "lists/CFolderListBox.h"
#include "platform/grid/XmLTree.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "tests/lists/folder_support.h"
#include "tests/platform/guisupport/gui_test.h"
#include "ui/CColorTable.h"
#include "ui/CListener.h"

namespace {

// A tree kind: each node makes `fanout` children down to `depthLimit`;
// a node named "broken" fails to load.
class TreeNode : public KDR_Folder {
 public:
  TreeNode(const std::string& name, int depthLimit, KDR_FolderListBox* list, bool leaf = false)
      : KDR_Folder(leaf, nullptr, nullptr, list, nullptr), name(name), depthLimit(depthLimit) {}
  KDR_Folder* Clone() override { return new TreeNode(name, depthLimit, nullptr); }
  void BuildRow() override {
    ClearText();
    ResetIndent();  // clearing keeps the level of the last build
    AddIcon(GetDepth() == 1 ? 8 : 11);
    for (int i = 0; i < extraIcons; ++i) AddIcon(11);
    AddText(name.c_str(), IsExpandable() ? 2 : 0, 0);
    Indent();
    AddText(("note " + name).c_str(), 0, 0);
    Indent();
    AddText(std::to_string(GetDepth()).c_str(), 0, 0);
  }
  void LoadChildren() override {
    if (name == "broken") KDR_Except::ServiceException("TreeNode", 1, 5);
    const bool leaves = static_cast<int>(GetDepth()) + 1 >= depthLimit;
    for (int i = 1; i <= 2; ++i) {
      auto* child = new TreeNode(name + "." + std::to_string(i), depthLimit, GetListBox(), leaves);
      AppendChild(child);
      child->UpdateRow();
    }
  }
  bool CanDoAction(uint32_t action) override {
    return action == KDR_ACTION_DELETE || action == KDR_ACTION_PRINT || action == KDR_ACTION_SELECTED;
  }
  uint32_t DoAction(uint32_t action) override {
    if (action == KDR_ACTION_DELETE) Delete(true);
    return 0;
  }
  void NotifyCache(int) override {}
  std::string name;
  int depthLimit;
  int extraIcons = 0;  // icon words after the row's own
};

class TestTreeList : public CFolderListBox {
 public:
  TestTreeList(int mode, bool a, bool b, bool bordered) : CFolderListBox(mode, a, b, bordered) {}
  void LayOutColumns(uint32_t width) override {
    ++layouts;
    SetColumn(0, "Name", 40, 0);
    SetColumn(1, "Note", 40, 0);
    SetColumn(2, "Level", 20, 0);
    SetTotalWidth(width);
  }
  void OnEmptyDoubleClick() override { ++emptyDoubleClicks; }
  int layouts = 0;
  int emptyDoubleClicks = 0;
};

class Recorder : public CListener {
 public:
  void ListenToMessage(uint32_t message, uintptr_t) override { messages.push_back(message); }
  std::vector<uint32_t> Take() {
    std::vector<uint32_t> out;
    out.swap(messages);
    return out;
  }
  std::vector<uint32_t> messages;
};

class FolderTreeTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    qv::AddResourceLines({"qvguitest*tree.fontList: 6x13=NORMAL,6x13bold=BOLD"});
    application_ = std::make_unique<CApplication>(shell(), app(), 0, nullptr);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 400,
                                    XmNheight, 240, nullptr);
  }
  void TearDown() override {
    DropRoot();
    list_.reset();
    if (form_ != nullptr) XtDestroyWidget(form_);
    application_.reset();
    qv::GuiTest::TearDown();
  }
  // A list in mode with top-level rows a, b, c, ... (count of them).
  // scrollBarWidth > 0 sets the tree's vertical scroll bar to that width
  // before the list box reads it.
  void Build(int mode, bool noHeadingA, bool noHeadingB, int count, int depthLimit = 3,
             int scrollBarWidth = 0) {
    list_ = std::make_unique<TestTreeList>(mode, noHeadingA, noHeadingB, false);
    Widget tree = XmLCreateTree(form_, "tree", nullptr, 0);
    XtVaSetValues(tree, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
                  xml::res::selectionPolicy, xml::SelectMultipleRow, nullptr);
    if (scrollBarWidth > 0) {
      Widget vsb = nullptr;
      XtVaGetValues(tree, xml::res::verticalScrollBar, &vsb, nullptr);
      if (vsb != nullptr) XtVaSetValues(vsb, XmNwidth, scrollBarWidth, nullptr);
    }
    XtManageChild(tree);
    list_->SetGrid(tree);
    list_->InitGrid();
    XtVaSetValues(tree, xml::res::columns, 3, nullptr);
    list_->AddListener(&recorder_);
    root_ = new TreeNode("root", depthLimit, list_.get());
    for (int i = 0; i < count; ++i) {
      auto* node = new TreeNode(std::string(1, static_cast<char>('a' + i)), depthLimit, list_.get());
      root_->AppendChild(node);
      node->UpdateRow();
    }
  }
  void Show() {
    ASSERT_TRUE(qv::ShowAndWait(shell()));
    qv::ProcessPending();
    list_->LayOutNow();
    qv::ProcessPending();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (uint32_t r = 0; r < list_->GetRowCount(); ++r)
      out.push_back(static_cast<TreeNode*>(list_->GetRowFolder(r))->name);
    return out;
  }
  int RowY(int row) {
    const int heading = list_->HasHeading() ? 1 : 0;
    Dimension h = 0;
    XmLGridRow r = XmLGridGetRow(list_->GetGrid(), xml::Content, 0);
    XtVaGetValues(list_->GetGrid(), xml::res::rowPtr, r, xml::res::rowHeight, &h, nullptr);
    (void)h;
    // Rows are as high as their content; find the row by probing.
    for (int y = 0; y < 240; ++y) {
      unsigned char rt = 0, ct = 0;
      int rr = -1, cc = -1;
      if (XmLGridXYToRowColumn(list_->GetGrid(), 30, y, &rt, &rr, &ct, &cc) == 0 &&
          rt == xml::Content && rr == row)
        return y + 3;
    }
    (void)heading;
    return -1;
  }

  std::unique_ptr<CApplication> application_;
  Widget form_ = nullptr;
  std::unique_ptr<TestTreeList> list_;
  KDR_Folder* root_ = nullptr;
  void DropRoot() {
    if (root_ != nullptr) root_->Delete(true);
    root_ = nullptr;
  }
  Recorder recorder_;
};

TEST_F(FolderTreeTest, HeadingFlags) {
  struct Case {
    bool a, b;
    int headingRows;
    bool allowed;
  };
  for (const Case& c : {Case{true, false, 0, false}, Case{false, true, 0, true},
                        Case{false, false, 1, true}}) {
    DropRoot();
    list_.reset();
    Build(0, c.a, c.b, 1);
    EXPECT_EQ(XmLGridGetRow(list_->GetGrid(), xml::Heading, 0) != nullptr, c.headingRows == 1);
    EXPECT_EQ(list_->IsHeadingAllowed(), c.allowed);
    EXPECT_EQ(list_->HasHeading(), c.headingRows == 1);
  }
}

TEST_F(FolderTreeTest, ExpandOnlyFromTheMarkAndAFailingLoadRemovesTheRow) {
  Build(0, false, false, 3);
  static_cast<TreeNode*>(list_->GetRowFolder(2))->name = "broken";
  Show();
  const int frame = 2;  // highlight and shadow of the tree
  (void)frame;
  // A click on the row's text selects it but loads nothing.
  ASSERT_TRUE(qv::ClickAt(list_->GetGrid(), 80, RowY(0)));
  qv::ProcessPending();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "broken"}));
  // The expand mark of depth 1 lies at x 7..20 of the cell.
  Dimension shadow = 0, highlight = 0;
  XtVaGetValues(list_->GetGrid(), XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight,
                nullptr);
  const int markX = shadow + highlight + 13;
  ASSERT_TRUE(qv::ClickAt(list_->GetGrid(), markX, RowY(0)));
  ASSERT_TRUE(qv::WaitUntil([&] { return list_->GetRowCount() == 5; }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a.1", "a.2", "b", "broken"}));
  EXPECT_EQ(list_->GetRowFolder(1)->GetDepth(), 2u);
  EXPECT_EQ(list_->TextOffset(list_->GetRowFolder(1)), 64);
  // The failing load: the row goes, the list stays usable.
  ASSERT_TRUE(qv::ClickAt(list_->GetGrid(), markX, RowY(4)));
  ASSERT_TRUE(qv::WaitUntil([&] { return list_->GetRowCount() == 4; }));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a.1", "a.2", "b"}));
  // Collapse from the mark drops the children.
  ASSERT_TRUE(qv::ClickAt(list_->GetGrid(), markX, RowY(0)));
  ASSERT_TRUE(qv::WaitUntil([&] { return list_->GetRowCount() == 2; }));
  EXPECT_FALSE(list_->GetRowFolder(0)->IsExpanded());
}

TEST_F(FolderTreeTest, FlatModeStartsEveryRowAt20) {
  Build(1, false, false, 1);
  list_->GetRowFolder(0)->Expand();
  ASSERT_EQ(list_->GetRowCount(), 3);
  EXPECT_EQ(list_->GetLevelSpacing(), 0);
  EXPECT_EQ(list_->TextOffset(list_->GetRowFolder(1)), 20);
}

TEST_F(FolderTreeTest, SweepGivesOneSelectionUpdate) {
  Build(0, false, false, 4);
  Show();
  recorder_.Take();
  const std::string win = std::to_string(XtWindow(list_->GetGrid()));
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", win, "80", std::to_string(RowY(0)),
                           "mousedown", "1", "mousemove", "--window", win, "80",
                           std::to_string(RowY(1)), "mousemove", "--window", win, "80",
                           std::to_string(RowY(2)), "mouseup", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return std::find(recorder_.messages.begin(), recorder_.messages.end(), 21u) !=
           recorder_.messages.end();
  }));
  qv::ProcessPending();
  EXPECT_EQ(recorder_.Take(), (std::vector<uint32_t>{38, 21}));
  uint32_t count = 0;
  KDR_Folder** folders = list_->GetSelectedFolders(count);
  EXPECT_EQ(count, 3u);
  delete[] folders;
  EXPECT_TRUE(list_->IsMultipleSelection());
  EXPECT_TRUE(list_->CanDelete());
  EXPECT_TRUE(list_->CanPrint());
  EXPECT_FALSE(list_->CanDuplicate());

  // Button 3 on a row: 38, then an update.
  ASSERT_TRUE(qv::ClickAt(list_->GetGrid(), 80, RowY(3), 3));
  qv::WaitUntil([&] { return recorder_.messages.size() >= 2; });
  qv::ProcessPending();
  auto got = recorder_.Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), 38u);

  // Clearing: one 22, and every flag down (print too).
  list_->ClearSelection();
  list_->UpdateSelectionState();
  got = recorder_.Take();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), 22u);
  EXPECT_FALSE(list_->CanPrint());
  EXPECT_FALSE(list_->CanDelete());
}

// A window closing destroys the tree with its other widgets before the
// list box object is deleted: the list box then leaves the tree alone.
TEST_F(FolderTreeTest, ATreeDestroyedFirstIsLeftAlone) {
  Build(0, false, false, 3);
  Show();
  DropRoot();
  XtDestroyWidget(form_);
  form_ = nullptr;
  qv::ProcessPending();
  EXPECT_EQ(list_->GetGrid(), nullptr);
  list_.reset();
}

TEST_F(FolderTreeTest, DeleteSelectionSelectsTheRowAbove) {
  Build(0, false, false, 8);
  list_->SelectRow(5);
  list_->SelectRow(6);
  list_->DeleteSelection();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d", "e", "h"}));
  uint32_t row = 9;
  ASSERT_TRUE(list_->GetSelectedRow(row));
  EXPECT_EQ(row, 4u);

  list_->ClearSelection();
  list_->SelectRow(0);
  list_->DeleteSelection();
  ASSERT_TRUE(list_->GetSelectedRow(row));
  EXPECT_EQ(row, 0u);
  EXPECT_EQ(Names().front(), "b");

  // The last row going broadcasts 26.
  recorder_.Take();
  while (list_->GetRowCount() > 0) list_->GetRowFolder(0)->Delete(true);
  auto got = recorder_.Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), 26u), 1);
}

TEST_F(FolderTreeTest, ColumnsBesideTheScrollBar) {
  // A 400-pixel tree with a 15-pixel scroll bar: 383 while the bar is
  // managed, 398 once the rows fit and it goes.
  Build(0, false, false, 30, 3, 15);
  Widget vsb = nullptr;
  XtVaGetValues(list_->GetGrid(), xml::res::verticalScrollBar, &vsb, nullptr);
  Show();
  Dimension width = 0, sbw = 0;
  XtVaGetValues(list_->GetGrid(), XmNwidth, &width, nullptr);
  XtVaGetValues(vsb, XmNwidth, &sbw, nullptr);
  ASSERT_EQ(width, 400);
  ASSERT_EQ(sbw, 15);
  ASSERT_TRUE(XtIsManaged(vsb));
  EXPECT_EQ(list_->layouts, 1);
  EXPECT_EQ(list_->GetTotalWidth(), 383u);
  // Column widths copied to the widget: 40, 40 and 20 percent of 383.
  const KDR_Column* columns = list_->GetColumns();
  for (int i = 0; i < 3; ++i) {
    Dimension w = 0;
    XtVaGetValues(list_->GetGrid(), xml::res::columnPtr,
                  XmLGridGetColumn(list_->GetGrid(), xml::Content, i), xml::res::columnWidth, &w,
                  nullptr);
    EXPECT_EQ(w, columns[i].GetWidth()) << i;
  }
  EXPECT_EQ(columns[2].GetEnd(), 383u);
  // The rows shrink until they fit: the bar is unmanaged and its unmap
  // lays the columns out again, over 398.
  for (int i = 0; i < 28; ++i) list_->GetRowFolder(0)->Delete(true);
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return !XtIsManaged(vsb);
  }));
  qv::ProcessPending();
  EXPECT_EQ(list_->GetTotalWidth(), 398u);
  EXPECT_EQ(list_->layouts, 1);  // later layouts only rescale
}

TEST_F(FolderTreeTest, SortColumnBordersAndScreenshot) {
  Build(0, false, false, 3);
  Show();
  auto border = [&](int column) {
    unsigned char left = 9;
    XtVaGetValues(list_->GetGrid(), xml::res::rowType, xml::Heading, xml::res::row, 0,
                  xml::res::column, column, xml::res::cellLeftBorderType, &left, nullptr);
    return left;
  };
  list_->SetSortColumn(0);
  EXPECT_EQ(border(0), xml::BorderNone);
  list_->SetSortColumn(2);
  EXPECT_EQ(border(0), xml::BorderLine);
  EXPECT_EQ(border(2), xml::BorderNone);
  list_->GetRowFolder(0)->Expand();
  list_->GetRowFolder(1)->Expand();
  list_->SelectRow(3);
  list_->RedrawAll();
  qv::ProcessPending();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "a.1", "a.1.1", "a.1.2", "a.2", "b", "c"}));
  EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "lists_folder_tree").empty());
}

// A button press at a chosen time, through the toolkit's dispatch.
void PressAt(Widget w, int x, int y, Time time) {
  XEvent ev{};
  XButtonEvent& b = ev.xbutton;
  b.type = ButtonPress;
  b.display = XtDisplay(w);
  b.window = XtWindow(w);
  b.time = time;
  b.x = x;
  b.y = y;
  b.button = 1;
  b.same_screen = True;
  XtDispatchEvent(&ev);
  b.type = ButtonRelease;
  XtDispatchEvent(&ev);
}

TEST_F(FolderTreeTest, BlankAreaDoubleClick) {
  Build(0, false, false, 2);
  Show();
  Widget tree = list_->GetGrid();
  unsigned char rt = 0, ct = 0;
  int row = -1, column = -1;
  ASSERT_NE(XmLGridXYToRowColumn(tree, 100, 200, &rt, &row, &ct, &column), 0);  // no cell
  const int oldMulti = XtGetMultiClickTime(XtDisplay(tree));
  XtSetMultiClickTime(XtDisplay(tree), 600);
  // Each step presses at (100 + dx, 200 + dy) dt after the step before and
  // gives the count of empty double clicks so far.
  struct Step {
    int dx, dy;
    Time dt;
    int count;
  };
  const Step steps[] = {
      {0, 0, 0, 0},    {5, 5, 300, 1},    // a pair
      {5, 5, 100, 1},                     // a third press starts a new pair
      {15, 15, 600, 2},                   // 10 pixels and the whole time still pair
      {0, 0, 5000, 2}, {11, 0, 100, 2},   // 11 pixels across: no pair...
      {11, 11, 100, 2},                   // ...nor 11 down from the last press
      {11, 11, 601, 2},                   // past the time
      {16, 16, 100, 3},                   // near the remembered press
  };
  Time t = 900000;
  for (const Step& st : steps) {
    t += st.dt;
    PressAt(tree, 100 + st.dx, 200 + st.dy, t);
    EXPECT_EQ(list_->emptyDoubleClicks, st.count) << st.dx << "," << st.dy << " +" << st.dt;
  }
  // Presses on a row never pair.
  const int onRow = RowY(0);
  PressAt(tree, 80, onRow, t + 5000);
  PressAt(tree, 80, onRow, t + 5100);
  EXPECT_EQ(list_->emptyDoubleClicks, 3);
  XtSetMultiClickTime(XtDisplay(tree), oldMulti);
}

TEST_F(FolderTreeTest, OtherExpansionTriggersLoadNothing) {
  Build(0, false, false, 2);
  Show();
  Widget tree = list_->GetGrid();
  auto* node = static_cast<TreeNode*>(list_->GetRowFolder(0));
  auto expanded = [&] {
    Boolean on = True;
    XtVaGetValues(tree, xml::res::rowPtr, XmLGridGetRow(tree, xml::Content, 0),
                  xml::res::rowIsExpanded, &on, nullptr);
    return on == True;
  };
  XEvent press{};
  press.xbutton.type = ButtonPress;
  press.xbutton.button = 1;
  press.xbutton.x = 80;  // the text, not the expand mark
  press.xbutton.y = RowY(0);
  XEvent key{};
  key.xkey.type = KeyPress;
  XEvent* triggers[] = {&press, &key, nullptr};
  for (XEvent* trigger : triggers) {
    // The widget marks the row expanded before it calls back.
    XtVaSetValues(tree, xml::res::rowPtr, XmLGridGetRow(tree, xml::Content, 0),
                  xml::res::rowIsExpanded, True, nullptr);
    XmLGridCallbackStruct data{};
    data.reason = xml::CrExpandRow;
    data.event = trigger;
    data.rowType = xml::Content;
    data.row = 0;
    XtCallCallbacks(tree, xml::res::expandCallback, &data);
    EXPECT_FALSE(expanded()) << (trigger == nullptr ? -1 : trigger->type);
    EXPECT_FALSE(node->IsExpanded());
    EXPECT_EQ(list_->GetRowCount(), 2);
  }
  // From the mark the same row loads its children.
  Dimension shadow = 0, highlight = 0;
  XtVaGetValues(tree, XmNshadowThickness, &shadow, XmNhighlightThickness, &highlight, nullptr);
  press.xbutton.x = shadow + highlight + 13;
  XmLGridCallbackStruct data{};
  data.reason = xml::CrExpandRow;
  data.event = &press;
  data.rowType = xml::Content;
  data.row = 0;
  XtCallCallbacks(tree, xml::res::expandCallback, &data);
  EXPECT_TRUE(node->IsExpanded());
  EXPECT_EQ(list_->GetRowCount(), 4);
}

TEST_F(FolderTreeTest, TheArrowMarksOnlyTheSortColumn) {
  Build(0, false, false, 2);
  Show();
  Widget tree = list_->GetGrid();
  list_->SetSortColumn(0);
  list_->SetSortColumn(2);
  XmLGridRedrawAll(tree);
  qv::ProcessPending();
  XSync(XtDisplay(tree), False);
  // The arrow's face is the heading background's bottom-shadow colour.
  Pixel heading = 0;
  XtVaGetValues(tree, xml::res::rowType, xml::Heading, xml::res::row, 0, xml::res::column, 2,
                xml::res::cellBackground, &heading, nullptr);
  Colormap colormap = 0;
  XtVaGetValues(tree, XmNcolormap, &colormap, nullptr);
  Pixel fore = 0, top = 0, bottom = 0, select = 0;
  XmGetColors(XtScreen(tree), colormap, heading, &fore, &top, &bottom, &select);
  Dimension width = 0, height = 0;
  XtVaGetValues(tree, XmNwidth, &width, XmNheight, &height, nullptr);
  XImage* image =
      XGetImage(XtDisplay(tree), XtWindow(tree), 0, 0, width, height, AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  // Count the shadow-coloured pixels inside each heading cell, away from
  // the cell's own one-pixel shadow.
  int inside[3] = {0, 0, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char rt = 0, ct = 0;
      int r = -1, c = -1;
      if (XmLGridXYToRowColumn(tree, x, y, &rt, &r, &ct, &c) != 0 || rt != xml::Heading) continue;
      unsigned char rt2 = 0, ct2 = 0;
      int r2 = -1, c2 = -1, r3 = -1, c3 = -1;
      if (XmLGridXYToRowColumn(tree, x + 2, y + 2, &rt2, &r2, &ct2, &c2) != 0 || rt2 != rt ||
          c2 != c || XmLGridXYToRowColumn(tree, x - 2, y - 2, &rt2, &r3, &ct2, &c3) != 0 ||
          rt2 != rt || c3 != c)
        continue;
      if (c >= 0 && c < 3 && XGetPixel(image, x, y) == bottom) ++inside[c];
    }
  XDestroyImage(image);
  EXPECT_EQ(inside[0], 0);
  EXPECT_EQ(inside[1], 0);
  EXPECT_GT(inside[2], 10);
}

// Where column 0 draws: the text of a depth-2 row from 64 pixels on; with
// the ShowIcons preference on, each further icon word of the row before it
// takes 18 pixels; with it off no further icon is drawn.
TEST_F(FolderTreeTest, TextStartsAfterTheIndentAndTheExtraIcons) {
  KDR_CalPrefs* prefs = KDR_CalPrefsDlog::GetCalPrefs();
  ASSERT_NE(prefs, nullptr);
  const uint32_t savedShowIcons = prefs->ShowIcons;
  Build(0, false, false, 2);
  Show();
  list_->GetRowFolder(0)->Expand();
  ASSERT_EQ(Names(), (std::vector<std::string>{"a", "a.1", "a.2", "b"}));
  auto* iconic = static_cast<TreeNode*>(list_->GetRowFolder(2));
  iconic->extraIcons = 1;
  iconic->UpdateRow();
  Widget tree = list_->GetGrid();
  const Pixel ink = application_->GetColorTable()->GetColorByNumber(4);
  const Pixel paper = application_->GetColorTable()->GetColorByNumber(14);
  auto where = [&](int x, int y, int* row, int* column) {
    unsigned char rt = 0, ct = 0;
    return XmLGridXYToRowColumn(tree, x, y, &rt, row, &ct, column) == 0 && rt == xml::Content;
  };
  Dimension width = 0, height = 0;
  XtVaGetValues(tree, XmNwidth, &width, XmNheight, &height, nullptr);
  // Column 0's left edge.
  const int y0 = RowY(1);
  int x0 = -1;
  for (int x = 0, row = -1, column = -1; x < width && x0 < 0; ++x)
    if (where(x, y0, &row, &column) && column == 0) x0 = x;
  ASSERT_GE(x0, 0);
  struct Case {
    uint32_t showIcons;
    int icon;  // where the extra icon's first pixel may start, -1: none drawn
    int text;  // where the row's text starts
  };
  for (const Case& c : {Case{1, 65, 82}, Case{0, -1, 64}}) {
    prefs->ShowIcons = c.showIcons;
    XmLGridRedrawAll(tree);
    qv::ProcessPending();
    XSync(XtDisplay(tree), False);
    XImage* image = XGetImage(XtDisplay(tree), XtWindow(tree), 0, 0, width, height, AllPlanes,
                              ZPixmap);
    ASSERT_NE(image, nullptr);
    // The first x (from `from` on, relative to the cell) of the row's band
    // with a pixel in the ink colour (or, not inked, any but the paper's).
    auto first = [&](int wanted, int from, bool inked) {
      for (int dx = from; x0 + dx < width; ++dx)
        for (int y = 0; y < height; ++y) {
          int row = -1, column = -1;
          if (!where(x0 + dx, y, &row, &column) || row != wanted || column != 0) continue;
          const Pixel p = XGetPixel(image, x0 + dx, y);
          if (inked ? p == ink : p != paper) return dx;
        }
      return -1;
    };
    SCOPED_TRACE(c.showIcons);
    const int plain = first(1, 64, true);
    EXPECT_GE(plain, 64);
    EXPECT_LE(plain, 67);
    // The icon lies on 65 to 80, the text from 82: nothing but the text on
    // 64, ink only past the icon.
    const int any = first(2, 64, false);
    const int text = first(2, c.text, true);
    if (c.icon > 0) {
      EXPECT_GE(any, 65);
      EXPECT_LE(any, 72);
      EXPECT_EQ(first(2, 64, true), text);  // the green icon holds no ink
    } else {
      EXPECT_EQ(any, text);
    }
    EXPECT_GE(text, c.text);
    EXPECT_LE(text, c.text + 3);
    XDestroyImage(image);
  }
  prefs->ShowIcons = savedShowIcons;
}

// A name longer than column 0 is cut short of the column's right edge, as
// the grid cuts the other columns' texts: no ink in the three pixels
// before the column's last, so the name never meets the next column's
// text.
TEST_F(FolderTreeTest, ALongNameStopsShortOfTheNextColumn) {
  Build(0, false, false, 0);
  auto* node = new TreeNode(std::string(60, 'W'), 3, list_.get());
  root_->AppendChild(node);
  node->UpdateRow();
  Show();
  Widget tree = list_->GetGrid();
  XmLGridRedrawAll(tree);
  qv::ProcessPending();
  XSync(XtDisplay(tree), False);
  const Pixel ink = application_->GetColorTable()->GetColorByNumber(4);
  const int y0 = RowY(0);
  ASSERT_GE(y0, 0);
  Dimension width = 0;
  XtVaGetValues(tree, XmNwidth, &width, nullptr);
  // Column 0's right edge: the first x of the next column on the row.
  int right = -1;
  for (int x = 0; x < width && right < 0; ++x) {
    unsigned char rt = 0, ct = 0;
    int row = -1, column = -1;
    if (XmLGridXYToRowColumn(tree, x, y0, &rt, &row, &ct, &column) == 0 && column == 1) right = x;
  }
  ASSERT_GT(right, 64);
  XImage* image = XGetImage(XtDisplay(tree), XtWindow(tree), 0, y0 - 8, right, 16, AllPlanes,
                            ZPixmap);
  ASSERT_NE(image, nullptr);
  int inked = 0, nearEdge = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 64; x < right - 4; ++x) inked += XGetPixel(image, x, y) == ink;
    for (int x = right - 4; x < right - 1; ++x) nearEdge += XGetPixel(image, x, y) == ink;
  }
  XDestroyImage(image);
  EXPECT_GT(inked, 0);
  EXPECT_EQ(nearEdge, 0);
}

TEST(FolderIcons, KindTable) {
  const std::pair<uint32_t, uint16_t> table[] = {
      {4, 1061}, {5, 1062},  {6, 1063},  {7, 1060},  {8, 1042},  {9, 1094},  {10, 1095},
      {11, 1045}, {12, 1046}, {13, 1047}, {14, 1055}, {17, 1059}, {18, 1070}, {19, 1068},
      {20, 1044}, {21, 1043}, {22, 1048}, {23, 2136}, {24, 1153}, {3, 0},     {15, 0},
      {16, 0},    {25, 0}};
  for (const auto& entry : table) EXPECT_EQ(CFolderIconId(entry.first), entry.second) << entry.first;
}

}  // namespace
