// The Motif list boxes on the real grid under Xvfb: what the listeners
// hear, where rows go, the column widths, selection modes, sensitivity
// colours, and the user's clicks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/CApplication.h"
#include "lists/TIconStringArrayLB.h"
#include "lists/TListBox.h"
#include "platform/grid/XmLGrid.h"
#include "tests/platform/guisupport/gui_test.h"
#include "ui/CColorTable.h"
#include "ui/CListener.h"

namespace {

// Logs what a list broadcasts, in order of arrival. Tests compare the log with exact lists, so
// both a repeated message and a changed order make them fail.
class Recorder : public CListener {
 public:
  void ListenToMessage(uint32_t message, uintptr_t param) override {
    messages.push_back(message);
    params.push_back(param);
  }
  // Hands the log over and leaves it empty, so the next call returns only what came since. The
  // parameters are cleared as well to keep the two vectors in step.
  std::vector<uint32_t> Take() {
    std::vector<uint32_t> out;
    out.swap(messages);
    params.clear();
    return out;
  }
  std::vector<uint32_t> messages;
  std::vector<uintptr_t> params;
};

// Gives a test an application object and a 300 by 200 form to put lists in. The application comes
// before any list because the expected colours are read from its colour table. The lists are
// locals of the test bodies, so they are gone before TearDown destroys the form.
class GridListTest : public qv::GuiTest {
 protected:
  void SetUp() override {
    qv::GuiTest::SetUp();
    application_ = std::make_unique<CApplication>(shell(), app(), 0, nullptr);
    form_ = XtVaCreateManagedWidget("form", xmFormWidgetClass, shell(), XmNwidth, 300,
                                    XmNheight, 200, nullptr);
  }
  void TearDown() override {
    XtDestroyWidget(form_);
    application_.reset();
    qv::GuiTest::TearDown();
  }
  // Creates the list and ties it to all four sides of the form, so it fills the form and follows
  // its size. The recorder is added last and therefore hears nothing from the creation itself.
  template <typename L>
  void Place(L& list) {
    list.Create(form_);
    XtVaSetValues(list.GetWidget(), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                  XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment,
                  XmATTACH_FORM, nullptr);
    list.AddListener(&recorder_);
  }
  // Needed before a test clicks or reads pixels, since a widget has no window until it is
  // realized. The pending events are handled here so they don't mix with those of the test.
  void Show() {
    ASSERT_TRUE(qv::ShowAndWait(shell()));
    qv::ProcessPending();
  }
  // The column pointer passed in the same call selects the column whose width is read.
  static int ColumnWidth(Widget grid, int column) {
    Dimension width = 0;
    XtVaGetValues(grid, xml::res::columnPtr, XmLGridGetColumn(grid, xml::Content, column),
                  xml::res::columnWidth, &width, nullptr);
    return width;
  }
  // Collects the row texts from top to bottom, so that a test can check the whole order in one
  // comparison.
  static std::vector<std::string> Texts(KDR_ListBox& list) {
    std::vector<std::string> out;
    for (uint16_t r = 0; r < list.GetRowCount(); ++r) {
      KDR_String s;
      list.GetRowString(r, s);
      out.push_back(s.GetBuffer());
    }
    return out;
  }

  std::unique_ptr<CApplication> application_;
  Widget form_ = nullptr;
  Recorder recorder_;
};

TEST_F(GridListTest, LogicAgreesWithTheVectorRows) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  list.SetSelectionMode(0);
  for (const char* t : {"Ann", "", "John", "Smith"}) list.AddItem(t, 1u);
  // A value that no row here has, so a search that writes nothing can be told from one that found
  // a row.
  uint16_t row = 99;
  EXPECT_TRUE(list.FindString("SMITH", row));
  EXPECT_EQ(row, 3);
  // The row's text must be the start of the given text, not the other way round. "John" in row 2
  // would match too, but the search stops at the first match.
  EXPECT_TRUE(list.FindStringPrefix("Johnson", row));
  EXPECT_EQ(row, 1);  // the empty text comes first
  row = 99;
  // Case is ignored but length is not: the trailing blank makes this a different text, and row
  // keeps its old value.
  EXPECT_FALSE(list.FindString("Smith ", row));
  EXPECT_EQ(row, 99);

  // The selection is kept by row number across the refill. Row 3 no longer exists when the list
  // thaws with two rows, so the last one, row 1, is selected instead.
  list.SelectRow(3);
  list.Freeze();
  list.DeleteAll();
  list.AddItem("x", 1u);
  list.AddItem("y", 2u);
  list.Thaw();
  ASSERT_TRUE(list.GetSelectedRow(row));
  EXPECT_EQ(row, 1);

  // Text and item change places, while the selection stays at its position: row 1 is still
  // selected and now holds "x".
  list.SwapRows(0, 1);
  unsigned int item = 0;
  list.GetItem(0, item);
  EXPECT_EQ(item, 2u);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"y", "x"}));
  EXPECT_TRUE(list.IsRowSelected(1));

  list.FreezeLayout();
  EXPECT_FALSE(list.IsLayoutActive());
  list.ThawLayout();
  EXPECT_TRUE(list.IsLayoutActive());
}

// The logic cases of the vector-backed rows, through each Motif list box.
template <typename L>
void RunLogicCases(L& list, const std::string& name) {
  SCOPED_TRACE(name);
  // The items are all default values, so the outcome depends on the texts alone. The type of the
  // item comes from the list's ItemType, which Typed below supplies.
  for (const char* t : {"Ann", "", "John", "Smith"}) list.AddItem(t, typename L::ItemType{});
  struct Case {
    const char* text;
    bool prefix;
    bool found;
    uint16_t row;
  };
  // Whole matches ignore case but need the full text: "Jo" doesn't find "John". For the two misses
  // the row in the table is not used, as the check then expects 777 to be still there.
  const Case cases[] = {{"SMITH", false, true, 3}, {"Smith ", false, false, 0},
                        {"Johnson", true, true, 1}, {"ann", false, true, 0},
                        {"Jo", false, false, 0}};
  for (const Case& c : cases) {
    uint16_t row = 777;
    const bool found = c.prefix ? list.FindStringPrefix(c.text, row) : list.FindString(c.text, row);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(row, c.found ? c.row : 777) << c.text;
  }
  // Row 3 is remembered while the list is frozen and emptied. After two rows are added, the thaw
  // brings it down to 1, both as the selected and as the remembered row.
  list.SelectRow(3);
  list.Freeze();
  list.DeleteAll();
  list.AddItem("x", typename L::ItemType{});
  list.AddItem("y", typename L::ItemType{});
  list.Thaw();
  uint16_t row = 0;
  ASSERT_TRUE(list.GetSelectedRow(row));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(list.GetRememberedRow(), 1);
  list.Freeze();
  list.DeleteAll();
  list.Thaw();
  // Thawing an empty list leaves no row to remember. 65535 is the largest uint16_t and stands for
  // none.
  EXPECT_EQ(list.GetRememberedRow(), 65535);
  EXPECT_FALSE(list.HasSelection());
}

// Adds the name ItemType to a list box, so RunLogicCases can make items without knowing the
// element type. The template template parameter lets one wrapper serve all three list boxes.
template <typename T, template <typename> class L>
struct Typed : L<T> {
  using ItemType = T;
  explicit Typed(const char* name) : L<T>(name) {}
};

TEST_F(GridListTest, EveryMotifListBoxAgreesWithTheLogic) {
  Typed<unsigned int, TListBox> one("list_one");
  Place(one);
  one.InitColumns();
  RunLogicCases(one, "TListBox");
  Typed<VELAPI_xInstanceId, TIconArrayListBox> icons("list_icons");
  Place(icons);
  // The columns are set up before any row is added. This differs by list box, so it is done here
  // and not in RunLogicCases.
  icons.SetIconColumns(2);
  RunLogicCases(icons, "TIconArrayListBox");
  Typed<VELAPI_EventInstance, TIconStringArrayLB> texts("list_texts");
  Place(texts);
  const int widths[] = {-1, 50, 50};
  texts.InitColumns(1, 2, widths, nullptr);
  RunLogicCases(texts, "TIconStringArrayLB");
}

TEST_F(GridListTest, BroadcastCounts) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  list.DeleteAll();
  list.SelectAll(true);
  EXPECT_TRUE(recorder_.Take().empty());  // nothing on an empty grid

  list.SetSelectionMode(1);
  for (unsigned i = 0; i < 5; ++i) list.AddItem("row", i);
  EXPECT_TRUE(recorder_.Take().empty());  // insertions broadcast nothing
  // Five rows change but one message is sent: 21 for selecting, and 22 further down for
  // deselecting.
  list.SelectAll(true);
  EXPECT_EQ(recorder_.Take(), std::vector<uint32_t>{21});
  EXPECT_EQ(recorder_.params.size(), 0u);
  list.SelectAll(false);
  EXPECT_EQ(recorder_.Take(), std::vector<uint32_t>{22});
  // Four rows remain and none was selected, so this deletion is silent. Emptying the list is what
  // sends 26; the DeleteAll at the top, on a list already empty, sent nothing.
  list.DeleteRow(0);
  EXPECT_TRUE(recorder_.Take().empty());
  list.DeleteAll();
  EXPECT_EQ(recorder_.Take(), std::vector<uint32_t>{26});

  // The last row, selected: 22 while the row is still there, then 26.
  list.SetSelectionMode(0);
  list.AddItem("last", 7u);
  list.SelectRow(0);
  recorder_.Take();
  uint16_t seenRows = 0;
  // Looks at the list from inside the broadcast, which the recorder can't do afterwards. A row
  // count of 1 at message 22 shows that listeners are told before the row goes, and the parameter
  // is the address of the list.
  struct Check : CListener {
    TListBox<unsigned int>* list;
    uint16_t* rows;
    void ListenToMessage(uint32_t m, uintptr_t p) override {
      EXPECT_EQ(p, reinterpret_cast<uintptr_t>(list));
      if (m == 22) {
        *rows = list->GetRowCount();
        unsigned int item = 0;
        list->GetItem(0, item);  // the row data is still the row's
        EXPECT_EQ(item, 7u);
      }
    }
  } check;
  // Both pointers are set before the listener is added, because it uses them as soon as a message
  // arrives.
  check.list = &list;
  check.rows = &seenRows;
  list.AddListener(&check);
  list.DeleteRow(0);
  EXPECT_EQ(recorder_.Take(), (std::vector<uint32_t>{22, 26}));
  EXPECT_EQ(seenRows, 1);
}

TEST_F(GridListTest, SortedInsertionAfterEqualRowsIgnoringCase) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  EXPECT_EQ(list.AddItem("b", 0u), 0);
  EXPECT_EQ(list.AddItem("a", 1u), 1);  // sorting off: appended
  list.DeleteAll();
  // Sorting is switched on while the list is empty, so the rows below all go in by the sorted
  // path.
  list.SetSorted(true);
  struct Step {
    const char* text;
    unsigned item;
    uint16_t row;
  };
  // A new row goes behind those equal to it when case is ignored. Before the last step the list
  // reads a, abc, ABC, m, zz, so "Abc" passes rows 1 and 2 and lands in row 3.
  const Step steps[] = {{"m", 1, 0}, {"abc", 2, 0}, {"ABC", 3, 1}, {"zz", 4, 3}, {"a", 5, 0},
                        {"Abc", 6, 3}};
  for (const Step& s : steps) EXPECT_EQ(list.AddItem(s.text, s.item), s.row) << s.text;
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "abc", "ABC", "Abc", "m", "zz"}));
}

TEST_F(GridListTest, AdjustColumnsShareTheRestByPercentage) {
  struct Case {
    std::vector<int> widths;
    int gridWidth;
    std::vector<int> expected;
  };
  // A width of -1 gives 18 pixels and -2 gives 1; the positive ones share what is left by
  // percentage, rounded down. In the first case 300 - 18 leaves 282, of which 60 % is 169 and 40 %
  // is 112. In the second, 219 - 18 - 1 leaves 200 to halve. In the last, nothing is left, and the
  // share is 0 rather than negative.
  const Case cases[] = {
      {{-1, 60, 40}, 300, {18, 169, 112}},
      {{-1, -2, 50, 50}, 219, {18, 1, 100, 100}},
      {{-1, -1, 100}, 20, {18, 18, 0}},  // fixed columns wider than the grid
  };
  TIconStringArrayLB<unsigned int> list("list_test");
  // Not through Place: attached to both sides of the form, the grid would get its width from the
  // form and not from the table.
  list.Create(form_);
  Show();
  for (const Case& c : cases) {
    XtVaSetValues(list.GetWidget(), XmNwidth, c.gridWidth, nullptr);
    qv::ProcessPending();
    Dimension width = 0;
    XtVaGetValues(list.GetWidget(), XmNwidth, &width, nullptr);
    // The expected widths only hold for this exact grid width, so the test stops here if the form
    // did not grant it.
    ASSERT_EQ(width, c.gridWidth);
    list.GetComponent()->InitColumns(static_cast<int>(c.widths.size()), c.widths.data());
    for (size_t i = 0; i < c.widths.size(); ++i)
      EXPECT_EQ(ColumnWidth(list.GetWidget(), static_cast<int>(i)), c.expected[i])
          << c.gridWidth << " column " << i;
  }
}

TEST_F(GridListTest, SelectionModeMappings) {
  struct Case {
    bool policyForm;  // SetSelectionPolicy, else SetSelectionMode
    int mode;
    unsigned char policy;
    bool multiple;
  };
  // The two calls number their modes differently: 0 gives grid policy 2 through SetSelectionMode
  // but 1 through SetSelectionPolicy. Values outside the known ones, 4 and -1, end at policy 1 in
  // both. Policy 4 is the one that counts as multiple.
  const Case cases[] = {
      {false, 0, 2, false}, {false, 1, 4, true}, {false, 2, 4, true}, {false, 3, 3, false},
      {false, 4, 1, false}, {false, -1, 1, false}, {true, 0, 1, false}, {true, 1, 2, false},
      {true, 2, 3, false},  {true, 3, 4, true},    {true, 4, 1, false}, {true, -1, 1, false},
  };
  TIconArrayListBox<VELAPI_xInstanceId> list("list_dates");
  Place(list);
  list.SetIconColumns(2);
  for (const Case& c : cases) {
    if (c.policyForm)
      list.SetSelectionPolicy(c.mode);
    else
      list.SetSelectionMode(static_cast<unsigned>(c.mode));
    // Read back from the grid itself, so the test covers what reached the widget and not only what
    // the list box reports.
    unsigned char policy = 0;
    XtVaGetValues(list.GetWidget(), xml::res::selectionPolicy, &policy, nullptr);
    EXPECT_EQ(policy, c.policy) << c.policyForm << " " << c.mode;
    EXPECT_EQ(list.IsMultiple(), c.multiple) << c.policyForm << " " << c.mode;
  }
}

TEST_F(GridListTest, PolicyChangeKeepsTheFirstSelectedRow) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  list.SetSelectionMode(1);
  for (unsigned i = 0; i < 5; ++i) list.AddItem("r", i);
  list.SelectRange(true, 1, 3);
  // Rows 1 to 3 are selected, but the new mode allows a single one. The first of them is kept, so
  // the count drops from 3 to 1.
  list.SetSelectionMode(0);
  uint16_t count = 0;
  // The array belongs to the caller and is released with delete[], even when the count is 0.
  uint16_t* rows = list.GetSelectedRows(count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(rows[0], 1);
  delete[] rows;
  list.DeselectAll();
  list.SetSelectionMode(3);  // nothing selected: row 0
  uint16_t row = 9;
  ASSERT_TRUE(list.GetSelectedRow(row));
  EXPECT_EQ(row, 0);
  // In contrast to the change to mode 3, this one drops the selection: row 0 was selected and the
  // count is now 0.
  list.SetSelectionMode(4);
  rows = list.GetSelectedRows(count);
  EXPECT_EQ(count, 0);
  EXPECT_NE(rows, nullptr);  // an empty array, still the caller's
  delete[] rows;
}

TEST_F(GridListTest, IconsAreReadBackAndMoveWithSwappedRows) {
  TIconArrayListBox<VELAPI_xEvInstAttId> list("list_people");
  Place(list);
  list.SetIconColumns(2);
  VELAPI_xEvInstAttId a{}, b{};
  b.xInstanceId.instance = 2;
  list.AddItem("first", a, 2137);
  list.AddItem("second", b, 0);
  // Row 1 has no row icon but gets an icon in its second icon column. That makes the two kinds
  // differ, so the swap below shows which of them moves.
  list.SetCellIcon(1, 1, 2137);
  list.SwapRows(0, 1);
  uint16_t icon = 9;
  list.GetRowIcon(0, icon);
  EXPECT_EQ(icon, 0);
  list.GetRowIcon(1, icon);
  EXPECT_EQ(icon, 2137);
  list.GetCellIcon(1, 1, icon);  // only the row icons are exchanged
  EXPECT_EQ(icon, 2137);
  list.SetCellIcon(1, 1, 0);
  list.GetCellIcon(1, 1, icon);
  EXPECT_EQ(icon, 0);
  KDR_String text;
  list.GetRowString(0, text);
  EXPECT_STREQ(text.GetBuffer(), "second");
  // Two icon columns take 0 and 1, so the text stands in column 2, and that is the sort column
  // without any call to set it.
  EXPECT_EQ(list.GetSortColumn(), 2);
}

TEST_F(GridListTest, CreationResources) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  Widget grid = list.GetWidget();
  EXPECT_STREQ(XtName(grid), "grid");
  int columns = 0;
  Boolean autoSelect = False, highlightRowMode = False;
  // The numbers and flags start at values other than the expected ones, so a resource that was not
  // read back shows up as a failure.
  unsigned char policy = 0, vsbPolicy = 9;
  int shadowRegions = -1;
  Dimension pixW = 0, pixH = 0;
  Pixel blank = 1, background = 1;
  XtVaGetValues(grid, xml::res::columns, &columns, xml::res::autoSelect, &autoSelect,
                xml::res::selectionPolicy, &policy, xml::res::vsbDisplayPolicy, &vsbPolicy,
                xml::res::highlightRowMode, &highlightRowMode, xml::res::shadowRegions,
                &shadowRegions, xml::res::globalPixmapWidth, &pixW, xml::res::globalPixmapHeight,
                &pixH, xml::res::blankBackground, &blank, XmNbackground, &background, nullptr);
  EXPECT_EQ(columns, 1);
  EXPECT_TRUE(autoSelect);
  EXPECT_EQ(policy, 3);
  EXPECT_EQ(vsbPolicy, 1);
  EXPECT_TRUE(highlightRowMode);
  EXPECT_EQ(shadowRegions, 0);
  EXPECT_EQ(pixW, 16);
  EXPECT_EQ(pixH, 16);
  // Colours are compared through the application's table by number, not as fixed pixel values,
  // since a pixel value depends on the display.
  const Pixel white = application_->GetColorTable()->GetColorByNumber(14);
  EXPECT_EQ(blank, white);
  EXPECT_EQ(background, white);
  EXPECT_EQ(list.GetComponent()->GetTextPixel(),
            application_->GetColorTable()->GetColorByNumber(4));
}

TEST_F(GridListTest, ClassDefaultsReachTheGridItsFieldAndScrollBars) {
  // Lines of the class "TIconListBox": the pairs of its table apply, to the
  // grid itself ("") and to its parts by their names; others do not.
  qv::AddResourceLines({"TIconListBox.foreground: #102030", "TIconListBox.vsb.troughColor: #405060",
                        "TIconListBox.hsb.foreground: #0a0b0c", "TIconListBox.text.background: #708090",
                        "TIconListBox.borderWidth: 7", "TIconListBox.vsb.width: 33"});
  // Created only after the resource lines are in, because a widget takes its resources when it is
  // created.
  TListBox<unsigned int> list("list_test");
  Place(list);
  Widget grid = list.GetWidget();
  Widget vsb = nullptr, hsb = nullptr, text = nullptr;
  XtVaGetValues(grid, xml::res::verticalScrollBar, &vsb, xml::res::horizontalScrollBar, &hsb,
                xml::res::textWidget, &text, nullptr);
  ASSERT_NE(vsb, nullptr);
  ASSERT_NE(hsb, nullptr);
  ASSERT_NE(text, nullptr);
  Pixel foreground = 0, trough = 0, hsbForeground = 0, textBackground = 0;
  Dimension border = 0, vsbWidth = 0;
  XtVaGetValues(grid, XmNforeground, &foreground, XmNborderWidth, &border, nullptr);
  XtVaGetValues(vsb, XmNtroughColor, &trough, XmNwidth, &vsbWidth, nullptr);
  XtVaGetValues(hsb, XmNforeground, &hsbForeground, nullptr);
  XtVaGetValues(text, XmNbackground, &textBackground, nullptr);
  // Comparing a pixel directly with an RGB number relies on a 24-bit TrueColor display, where the
  // two are the same.
  EXPECT_EQ(foreground, 0x102030u);
  EXPECT_EQ(trough, 0x405060u);
  EXPECT_EQ(hsbForeground, 0x0a0b0cu);
  EXPECT_EQ(textBackground, 0x708090u);
  EXPECT_NE(border, 7);  // not in the table
  EXPECT_NE(vsbWidth, 33);
}

TEST_F(GridListTest, RowTextsTakeTheirKeyFromTheSortColumn) {
  TIconStringArrayLB<unsigned int> list("selectedABFields");
  Place(list);
  // One icon column and two text columns: the text passed first goes to column 1 and the second to
  // column 2. SetSortColumn and GetCellString count all columns, the icon column included.
  const int widths[] = {-1, 50, 50};
  list.InitColumns(1, 2, widths, nullptr);
  const KDR_String r1[] = {"b", "9"};
  const KDR_String r2[] = {"a", "1"};
  // Sorting off: appended whatever the texts.
  EXPECT_EQ(list.AddItem(1u, r1, 2), 0);
  EXPECT_EQ(list.AddItem(2u, r2, 2), 1);
  list.DeleteAll();
  list.SetSorted(true);
  list.SetSortColumn(1);  // the first text column
  list.AddItem(1u, r1, 2);
  // Sorted by the first text, "a" goes before "b".
  EXPECT_EQ(list.AddItem(2u, r2, 2), 0);
  list.SetSortColumn(2);  // the second text's column
  const KDR_String r3[] = {"c", "5"};
  // The keys are now the second texts. The rows hold "1" and "9", so "5" goes between them.
  EXPECT_EQ(list.AddItem(3u, r3, 2), 1);
  // An icon column: the first text stands in as the key; the icon cells
  // all read empty, so the row goes after every equal one.
  list.SetSortColumn(0);
  const KDR_String r4[] = {"", "0"};
  // Three rows are there and all compare equal in the icon column, so the new one goes behind
  // them, to row 3.
  EXPECT_EQ(list.AddItem(4u, r4, 2), 3);
  KDR_String text;
  list.GetRowString(1, text);
  EXPECT_STREQ(text.GetBuffer(), "c");
  list.GetCellString(1, 2, text);
  EXPECT_STREQ(text.GetBuffer(), "5");
  list.GetCellString(1, 0, text);  // an icon cell has no text
  EXPECT_STREQ(text.GetBuffer(), "");
}

TEST_F(GridListTest, NoteListLayoutAndLooks) {
  TIconListBox<void*> notes("notes");
  notes.Create(form_, "noteGrid");
  notes.AddListener(&recorder_, &notes);
  notes.SetupIconColumns(2, true, true, false);
  Widget grid = notes.GetGrid();
  EXPECT_STREQ(XtName(grid), "noteGrid");
  // Two icon columns and one text column.
  EXPECT_EQ(notes.GetColumnCount(), 3);
  EXPECT_EQ(notes.GetSelectionPolicy(), xml::SelectSingleRow);
  Dimension border = 0;
  XtVaGetValues(grid, XmNborderWidth, &border, nullptr);
  EXPECT_EQ(border, 1);
  EXPECT_NE(XmLGridGetRow(grid, xml::Heading, 0), nullptr);
  notes.AppendRows(2);
  notes.SetRowSelected(true, 1);
  // Throws away what selecting row 1 sent, so that the next check sees only the effect of
  // SetActive.
  recorder_.Take();
  notes.SetActive(false);  // deselects, with notification
  EXPECT_EQ(recorder_.Take(), std::vector<uint32_t>{22});
  notes.SetActive(true);
  const Pixel pink = application_->GetColorTable()->GetColorByNumber(7);
  notes.SetBackground(pink);
  Pixel blank = 0;
  XtVaGetValues(grid, xml::res::blankBackground, &blank, nullptr);
  EXPECT_EQ(blank, pink);
  EXPECT_EQ(notes.GetBackgroundPixel(), pink);
  notes.AppendRows(1);  // new cells take the new background
  Pixel cell = 0;
  // Row type, row and column select the cell whose background is read. Row 2 is the one just
  // appended, after the background had changed.
  XtVaGetValues(grid, xml::res::rowType, xml::Content, xml::res::row, 2, xml::res::column, 2,
                xml::res::cellBackground, &cell, nullptr);
  EXPECT_EQ(cell, pink);
  Show();
}

// A button release at a chosen time, through the toolkit's dispatch.
void Release(Widget w, int x, int y, Time time) {
  // Built by hand because real clicks get their time from the X server. Dispatched directly, the
  // event reaches the grid with the time given here, so a test can hit the double-click limit to
  // the millisecond.
  XEvent ev{};
  XButtonEvent& b = ev.xbutton;
  b.type = ButtonRelease;
  b.display = XtDisplay(w);
  b.window = XtWindow(w);
  b.time = time;
  b.x = x;
  b.y = y;
  b.button = 1;
  b.same_screen = True;
  XtDispatchEvent(&ev);
}

// The screen pixel at a point of a widget's window.
Pixel PixelAt(Widget w, int x, int y) {
  // The window must be viewable and the point inside it, otherwise XGetImage ends in an X error.
  // Callers therefore show the shell first.
  XImage* image = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
  const Pixel p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

// How many pixels of a content row show the given colour.
int RowPixels(Widget grid, int row, Pixel colour) {
  // Fetches the whole grid as one image, then asks the grid for every point which row it lies in.
  // This needs no knowledge of the row height, which depends on the font.
  Dimension width = 0, height = 0;
  XtVaGetValues(grid, XmNwidth, &width, XmNheight, &height, nullptr);
  XImage* image = XGetImage(XtDisplay(grid), XtWindow(grid), 0, 0, width, height, AllPlanes,
                            ZPixmap);
  int count = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char rt = 0, ct = 0;
      int r = -1, c = -1;
      // Zero means the point lies on a cell. The row type is checked as well, because heading rows
      // have a numbering of their own and would otherwise count as content row 0.
      if (XmLGridXYToRowColumn(grid, x, y, &rt, &r, &ct, &c) == 0 && rt == xml::Content &&
          r == row && XGetPixel(image, x, y) == colour)
        ++count;
    }
  XDestroyImage(image);
  return count;
}

TEST_F(GridListTest, SensitivityColoursByPixel) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  list.SetSelectionMode(0);
  list.AddItem("MMMMMMMMMMMMMMMMMMMM", 1u);
  list.AddItem("second", 2u);
  list.SelectRow(0);
  list.SetSensitive(true);
  Show();
  // Done after Show, when the grid has its real width to share out.
  list.AdjustColumns();
  TIconListBoxCore& c = *list.GetComponent();
  // Selected row: background in the text colour while sensitive.
  XmLGridRedrawAll(list.GetWidget());
  // The redraw is carried out while events are handled, and XSync then waits until the server has
  // done the drawing. Without both, the pixels read next could still be the old ones.
  qv::ProcessPending();
  XSync(XtDisplay(list.GetWidget()), False);
  // This point lies in row 0 near the right edge, past the end of the text, so it shows the cell's
  // background and not a letter.
  EXPECT_EQ(PixelAt(list.GetWidget(), 280, 6), c.GetTextPixel());
  // The other row's text in the text colour, nothing dim.
  EXPECT_GT(RowPixels(list.GetWidget(), 1, c.GetTextPixel()), 10);
  EXPECT_EQ(RowPixels(list.GetWidget(), 1, c.GetDimPixel()), 0);
  list.SetSensitive(false);
  XmLGridRedrawAll(list.GetWidget());
  qv::ProcessPending();
  XSync(XtDisplay(list.GetWidget()), False);
  EXPECT_EQ(PixelAt(list.GetWidget(), 280, 6), c.GetBackgroundPixel());
  EXPECT_FALSE(XtIsSensitive(list.GetWidget()));
  // Insensitive: both rows' text dim on the background, none in the text
  // colour, so no selection shows.
  for (int row = 0; row < 2; ++row) {
    // A lower limit instead of an exact count, since the number of text pixels depends on the
    // font.
    EXPECT_GT(RowPixels(list.GetWidget(), row, c.GetDimPixel()), 10) << row;
    EXPECT_EQ(RowPixels(list.GetWidget(), row, c.GetTextPixel()), 0) << row;
  }
}

TEST_F(GridListTest, UserClicksSelectActivateAndDoubleClickTheBlankArea) {
  TListBox<unsigned int> list("list_test");
  Place(list);
  list.InitColumns();
  list.SetSelectionMode(0);
  // Items start at 10, so an item can't be mistaken for its row number: row 1 holds 11.
  for (unsigned i = 0; i < 3; ++i) list.AddItem(("row " + std::to_string(i)).c_str(), 10 + i);
  Show();
  Widget grid = list.GetWidget();
  recorder_.Take();

  // A click on row 1 selects it; the release is heard as 38.
  ASSERT_TRUE(qv::ClickAt(grid, 40, 30));
  ASSERT_TRUE(qv::WaitUntil([&] { return list.IsRowSelected(1); }));
  qv::ProcessPending();
  auto got = recorder_.Take();
  // The selection message may stand anywhere in the log, but the release must be the last entry.
  EXPECT_NE(std::find(got.begin(), got.end(), 21u), got.end());
  EXPECT_EQ(got.back(), 38u);
  unsigned int item = 0;
  uint16_t row = 0;
  ASSERT_TRUE(list.GetSelectedRow(row));
  list.GetItem(row, item);
  EXPECT_EQ(item, 11u);

  // Return activates the selected row.
  ASSERT_TRUE(qv::Xdotool({"key", "Return"}));
  qv::WaitUntil([&] { return !recorder_.messages.empty(); }, 2000);
  got = recorder_.Take();
  EXPECT_NE(std::find(got.begin(), got.end(), 25u), got.end());

  // Two releases on the blank area below the rows, close together: 45.
  *TIconListBox<unsigned int>::GetClick() = TListClick();
  // The point 100, 150 is below the three rows of the 200 pixel high list. The shared click memory
  // was reset just before, so the earlier click on row 1 can't count as half of a pair.
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(grid)), "100",
                           "150", "click", "--repeat", "2", "--delay", "150", "1"}));
  // Waits for the three expected messages, then handles what is still pending so that a surplus
  // one would be caught too.
  qv::WaitUntil([&] { return recorder_.messages.size() >= 3; }, 3000);
  qv::ProcessPending();
  EXPECT_EQ(recorder_.Take(), (std::vector<uint32_t>{38, 38, 45}));

  // Releases at chosen times: a table of pairs on the blank area.
  // The program's fallback resources give 600 ms.
  const int oldMulti = XtGetMultiClickTime(XtDisplay(grid));
  // The setting belongs to the display and would stay for later tests, so the old value is put
  // back at the end.
  XtSetMultiClickTime(XtDisplay(grid), 600);
  const Time multi = 600;
  struct Pair {
    int dx, dy;
    Time dt;
    bool doubleClick;
  };
  // Up to 10 pixels in each direction and up to the full multi-click time still make a pair. One
  // pixel or one millisecond more does not.
  const Pair pairs[] = {{5, 5, 300, true},    {10, 10, multi, true}, {11, 0, 100, false},
                        {0, 11, 100, false}, {0, 0, multi + 1, false}};
  // Pairs start 10000 ms apart, far beyond the limit of 600.
  Time t = 500000;
  for (const Pair& p : pairs) {
    *TIconListBox<unsigned int>::GetClick() = TListClick();
    Release(grid, 100, 150, t);
    Release(grid, 100 + p.dx, 150 + p.dy, t + p.dt);
    t += 10000;
    const std::vector<uint32_t> expected =
        p.doubleClick ? std::vector<uint32_t>{38, 38, 45} : std::vector<uint32_t>{38, 38};
    EXPECT_EQ(recorder_.Take(), expected) << p.dx << "," << p.dy << " +" << p.dt;
  }
  // After a miss the second release is the remembered one; a third release
  // near it makes the pair.
  Release(grid, 105, 155, t - 10000 + multi + 1 + 100);
  // The last pair was released at 540000 and 540601, too far apart. The third release comes at
  // 540701, 5 pixels away and 100 ms after the second, so this one release gives both 38 and 45.
  EXPECT_EQ(recorder_.Take(), (std::vector<uint32_t>{38, 45}));
  // A release on a cell leaves the memory alone; lists of the same element
  // type share it, lists of another type do not.
  TListBox<unsigned int> other("list_other");
  other.Create(form_);
  other.AddListener(&recorder_);
  TListBox<VELAPI_xItemId> people("list_people");
  people.Create(form_);
  people.AddListener(&recorder_);
  Release(grid, 100, 150, t + 20000);
  Release(grid, 40, 30, t + 20100);
  Release(people.GetWidget(), 100, 150, t + 20150);
  Release(other.GetWidget(), 100, 150, t + 20200);
  // Each of the four releases gives a 38. The cell and the list of the other type neither complete
  // the first release nor replace it, so the fourth, 200 ms after the first and on a list of the
  // same type, adds the 45.
  EXPECT_EQ(recorder_.Take(), (std::vector<uint32_t>{38, 38, 38, 38, 45}));
  XtSetMultiClickTime(XtDisplay(grid), oldMulti);
}

TEST_F(GridListTest, HeadingClickMakesTheSortColumn) {
  TIconStringArrayLB<VELAPI_EventInstance> list("list_holidays");
  Place(list);
  const int widths[] = {50, 50};
  const KDR_String headings[] = {"Date", "Holiday"};
  // No icon columns here, so the date is column 0 and the holiday column 1.
  list.InitColumns(0, 2, widths, headings);
  list.SetSelectionPolicy(3);
  list.SetSorted(true);
  Show();
  list.AdjustColumns(2, widths);
  recorder_.Take();
  // With two equal columns in about 300 pixels, x = 200 falls in the second, and y = 8 lies in the
  // heading row.
  ASSERT_TRUE(qv::ClickAt(list.GetWidget(), 200, 8));
  ASSERT_TRUE(qv::WaitUntil([&] { return !recorder_.messages.empty(); }));
  qv::ProcessPending();
  auto got = recorder_.Take();
  ASSERT_FALSE(got.empty());
  // 23 must come first, before the message for the release. The click has also made column 1 the
  // sort column, with no call from the program.
  EXPECT_EQ(got.front(), 23u);
  EXPECT_EQ(list.GetSortColumn(), 1);
  // Later rows follow the new column.
  VELAPI_EventInstance e{};
  const KDR_String r0[] = {"2026-12-25", "Christmas"};
  const KDR_String r1[] = {"2026-01-01", "New Year"};
  const KDR_String r2[] = {"2026-05-01", "Labour Day"};
  list.AddItem(e, r0, 2);
  list.AddItem(e, r1, 2);
  // By holiday, "Labour Day" goes between "Christmas" and "New Year", hence row 1.
  EXPECT_EQ(list.AddItem(e, r2, 2), 1);

  // A double click on the first heading: 23 for the first press, then 24,
  // the column the sort column by then. (Past the multi-click time of the
  // click above first.)
  qv::PastDoubleClickTime();
  recorder_.Take();
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(list.GetWidget())),
                           "60", "8", "click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return std::find(recorder_.messages.begin(), recorder_.messages.end(), 24u) !=
           recorder_.messages.end();
  }));
  got = recorder_.Take();
  // Only the order of the heading messages matters here: the first press makes column 0 the sort
  // column, and the second finds it already so.
  got.erase(std::remove(got.begin(), got.end(), 38u), got.end());  // the releases
  EXPECT_EQ(got, (std::vector<uint32_t>{23, 24}));
  EXPECT_EQ(list.GetSortColumn(), 0);
  // A double click on a row activates it: 25.
  qv::PastDoubleClickTime();
  ASSERT_TRUE(qv::Xdotool({"mousemove", "--window", std::to_string(XtWindow(list.GetWidget())),
                           "60", "30", "click", "--repeat", "2", "--delay", "80", "1"}));
  ASSERT_TRUE(qv::WaitUntil([&] {
    qv::ProcessPending();
    return std::find(recorder_.messages.begin(), recorder_.messages.end(), 25u) !=
           recorder_.messages.end();
  }));
  got = recorder_.Take();
  // A double click on a content row sends 25 once. 24 belongs to the headings and must not appear.
  EXPECT_EQ(std::count(got.begin(), got.end(), 25u), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), 24u), 0);
}

TEST_F(GridListTest, Screenshots) {
  {
    // Each list lives in a block of its own, so the first is destroyed before the second is placed
    // in the same form.
    TIconStringArrayLB<VELAPI_EventInstance> list("list_holidays");
    Place(list);
    const int widths[] = {40, 60};
    const KDR_String headings[] = {"Date", "Holiday"};
    list.InitColumns(0, 2, widths, headings);
    list.SetSorted(true);
    list.SetSortColumn(1);
    VELAPI_EventInstance e{};
    const char* rows[][2] = {{"2026-12-25", "Christmas Day"}, {"2026-01-01", "New Year's Day"},
                             {"2026-05-01", "Labour Day"}, {"2026-12-26", "Boxing Day"}};
    for (auto& r : rows) {
      const KDR_String texts[] = {r[0], r[1]};
      list.AddItem(e, texts, 2);
    }
    list.SelectRow(1);
    Show();
    list.AdjustColumns(2, widths);
    qv::ProcessPending();
    KDR_String first;
    list.GetCellString(0, 1, first);
    // Added last, but first by holiday, which is the sort column.
    EXPECT_STREQ(first.GetBuffer(), "Boxing Day");
    EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "lists_sorted_two_columns").empty());
  }
  {
    TIconArrayListBox<VELAPI_xEvInstAttId> list("list_people");
    Place(list);
    list.SetIconColumns(2);
    VELAPI_xEvInstAttId id{};
    const char* names[] = {"Anna Berg", "Carl Dunn", "Eva Frost"};
    const uint16_t icons[][2] = {{2137, 0}, {2137, 2137}, {0, 2137}};
    for (int i = 0; i < 3; ++i) {
      // The icons are set through the row AddItem returns, so they would stay with their name even
      // if the list sorted its rows.
      const uint16_t row = list.AddItem(names[i], id);
      list.SetCellIcon(row, 0, icons[i][0]);
      list.SetCellIcon(row, 1, icons[i][1]);
    }
    Show();
    // The shell was shown before, in the first block, so its size is set explicitly for this
    // picture.
    XtVaSetValues(shell(), XmNwidth, 300, XmNheight, 200, nullptr);
    qv::ProcessPending();
    // The shares are worked out from the grid's width at the time of the call, so this follows the
    // resize.
    list.AdjustColumns(2);
    qv::ProcessPending();
    EXPECT_FALSE(qv::SaveScreenshot(XtWindow(shell()), "lists_icon_array").empty());
  }
}

}  // namespace
