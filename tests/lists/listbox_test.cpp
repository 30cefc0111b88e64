// The list-box logic and the typed list boxes over vector-backed rows.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/lists/vector_listbox_support.h"

namespace {

using UIntList = VecRows<KDR_TListBox<unsigned int>>;

// Runs the list-box operations over rows kept in vectors and reads the outcome back from those
// vectors. Calls such as SelectRow, Thaw or SwapRows go to the logic class, which reaches the rows
// through the overridden primitives; the tests then compare selected rows, call counts and stored
// items. Items sit behind a void pointer in each row, so a counting type shows when they are
// freed. Fill numbers its items from 0 in the order of the texts.
void Fill(UIntList& list, std::initializer_list<const char*> texts) {
  unsigned int n = 0;
  for (const char* t : texts) list.AddItem(t, n++);
}

// An exact search ignores case but not blanks, so "Smith " and "Smith" differ. In a prefix search
// the row must be the beginning of the text: row "John" is found for "Johnson" but not for "Jo".
// An empty row does not count as a prefix, and of several matches the lowest row wins.
TEST(ListBoxSearch, ExactAndPrefixIgnoreCase) {
  struct Case {
    std::vector<const char*> rows;
    const char* text;
    bool prefix;
    bool found;
    uint16_t row;
  };
  const Case cases[] = {
      {{"Jones", "Smith"}, "SMITH", false, true, 1},
      {{"Smith "}, "Smith", false, false, 0},
      {{"Smith"}, "Smith ", false, false, 0},
      {{"John"}, "Johnson", true, true, 0},
      {{"John"}, "Jo", true, false, 0},
      {{"Ann", "", "John"}, "Johnson", true, true, 1},
      {{"JOHN", "john"}, "johnny", true, true, 0},
      {{}, "x", false, false, 0},
      {{}, "x", true, false, 0},
  };
  for (const Case& c : cases) {
    UIntList list(false);
    unsigned int n = 0;
    for (const char* t : c.rows) list.AddItem(t, n++);
    // 777 is no row of these lists; finding it unchanged shows that a failed search leaves the
    // caller's variable alone.
    uint16_t row = 777;
    const bool found = c.prefix ? list.FindStringPrefix(c.text, row) : list.FindString(c.text, row);
    EXPECT_EQ(found, c.found) << c.text;
    EXPECT_EQ(row, c.found ? c.row : 777) << c.text;
  }
}

TEST(ListBoxSelection, SingleSelectionOperations) {
  UIntList list(false);
  Fill(list, {"a", "b", "c", "d", "e", "f"});
  uint16_t row = 99;
  EXPECT_FALSE(list.GetSelectedRow(row));
  EXPECT_EQ(row, 99);
  uint16_t count = 5;
  EXPECT_EQ(list.GetSelectedRows(count), nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(list.HasSelection());

  list.SelectRow(2);
  list.SelectRow(4);
  EXPECT_EQ(list.Selected(), std::vector<uint16_t>{4});
  // Reselecting the selected row deselects nothing.
  list.selectCalls = 0;
  // One call of the primitive is the select itself; a deselect of row 4 first would make it two.
  list.SelectRow(4);
  EXPECT_EQ(list.selectCalls, 1);
  EXPECT_TRUE(list.SelectString("B", row));
  EXPECT_EQ(list.Selected(), std::vector<uint16_t>{1});
  list.DeselectAll();
  EXPECT_TRUE(list.Selected().empty());

  // A range whose start is greater than its end selects nothing; it is not turned round.
  list.SelectRange(true, 4, 2);
  EXPECT_TRUE(list.Selected().empty());
  // Both ends belong to the range, so 2 to 4 gives three rows, even in a single-selection list:
  // SelectRange does not clear the others as SelectRow does.
  list.SelectRange(true, 2, 4);
  EXPECT_EQ(list.GetSelectedCount(), 3);
  uint16_t* rows = list.GetSelectedRows(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(rows[2], 4);
  // The array comes from new[] and is the caller's to free.
  delete[] rows;
  list.SelectAll(false);
  EXPECT_FALSE(list.HasSelection());
}

// Freeze remembers the selected row, here 4. After the refill only rows 0 and 1 exist, so Thaw
// selects the last one, 1, and stores that as the remembered row.
TEST(ListBoxFreeze, ClampsAndReselectsTheRememberedRow) {
  UIntList list(false);
  Fill(list, {"a", "b", "c", "d", "e"});
  list.SelectRow(4);
  list.Freeze();
  list.DeleteAll();
  Fill(list, {"x", "y"});
  list.Thaw();
  EXPECT_EQ(list.Selected(), std::vector<uint16_t>{1});
  EXPECT_EQ(list.GetRememberedRow(), 1);
  EXPECT_EQ(list.redraws, 1);

  // Emptied and not refilled: nothing selected, the row becomes 65535.
  list.Freeze();
  list.DeleteAll();
  list.Thaw();
  // 65535 is 0 - 1 in 16 bits, in line with the clamp to the last row that gave 1 for two rows.
  EXPECT_EQ(list.GetRememberedRow(), 65535);
  EXPECT_EQ(list.redraws, 1);

  // Nested: only the outer Thaw selects.
  Fill(list, {"a", "b", "c"});
  list.SelectRow(1);
  list.Freeze();
  list.Freeze();
  list.DeselectAll();
  list.Thaw();
  EXPECT_TRUE(list.Selected().empty());
  EXPECT_EQ(list.GetFreezeDepth(), 1);
  list.Thaw();
  EXPECT_EQ(list.Selected(), std::vector<uint16_t>{1});
  // One more redraw for two Thaws: the inner one draws nothing.
  EXPECT_EQ(list.redraws, 2);
}

// Freeze keeps one row even with several selected: the lowest, 2 of {2, 5}. Thaw adds it to what
// was selected meanwhile, so {6} becomes {2, 6} and row 5 is not restored.
TEST(ListBoxFreeze, MultipleSelectionAddsTheLowestRow) {
  UIntList list(true);
  Fill(list, {"a", "b", "c", "d", "e", "f", "g"});
  list.SetRowSelected(true, 2);
  list.SetRowSelected(true, 5);
  list.Freeze();
  list.SelectAll(false);
  list.SetRowSelected(true, 6);
  list.Thaw();
  EXPECT_EQ(list.Selected(), (std::vector<uint16_t>{2, 6}));
}

// An item that counts its live copies, to see which items are freed.
struct Counted {
  int id = 0;
  static int live;
  Counted() { ++live; }
  explicit Counted(int i) : id(i) { ++live; }
  // Copies count too, so a temporary passed to AddItem raises the number until its destructor
  // runs.
  Counted(const Counted& o) : id(o.id) { ++live; }
  Counted& operator=(const Counted& o) = default;
  ~Counted() { --live; }
  bool operator==(const Counted& o) const { return id == o.id; }
};
int Counted::live = 0;

TEST(TypedListBox, OwnsItemsAndFreesThem) {
  Counted::live = 0;
  {
    VecRows<KDR_TListBox<Counted>> list(false);
    list.AddItem("one", Counted(1));
    list.AddItem("two", Counted(2));
    // The temporaries are gone by now; what remains is one copy per row, owned by the list.
    EXPECT_EQ(Counted::live, 2);

    Counted* stored = nullptr;
    list.GetItemPointer(0, stored);
    // SetItem assigns into the existing object instead of allocating a new one, so pointers taken
    // earlier stay valid.
    list.SetItem(0, Counted(10));
    Counted* after = nullptr;
    list.GetItemPointer(0, after);
    EXPECT_EQ(after, stored);
    EXPECT_EQ(after->id, 10);

    // SetItemPointer, then DeleteRow: the new item is freed, the old one not.
    Counted* replacement = new Counted(20);
    // The list takes over the new pointer and drops the old one without freeing it; from here on
    // the test owns what stored points to and has to delete it.
    list.SetItemPointer(0, replacement);
    list.DeleteRow(0);
    EXPECT_EQ(Counted::live, 2);  // the old one and row "two"
    delete stored;
    EXPECT_EQ(Counted::live, 1);

    list.AddItem("three", Counted(3));
    list.DeleteAll();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(list.GetRowCount(), 0);
  }
  EXPECT_EQ(Counted::live, 0);
}

TEST(TypedListBox, SwapRowsMovesItemsTextsAndIconsNotTheSelection) {
  VecIconRows<unsigned int> list(false);
  list.AddItem("first", 1u, 101);
  list.AddItem("second", 2u, 102);
  list.AddItem("third", 3u, 103);
  list.SelectRow(0);
  list.SwapRows(0, 2);
  KDR_String text;
  unsigned int item = 0;
  uint16_t icon = 0;
  list.GetRow(0, text, item, icon);
  EXPECT_STREQ(text.GetBuffer(), "third");
  EXPECT_EQ(item, 3u);
  EXPECT_EQ(icon, 103);
  list.GetRow(2, text, item, icon);
  EXPECT_STREQ(text.GetBuffer(), "first");
  EXPECT_EQ(item, 1u);
  EXPECT_EQ(icon, 101);
  // Selection belongs to the row position: row 0 stays selected though it now shows "third".
  EXPECT_EQ(list.Selected(), std::vector<uint16_t>{0});
}

TEST(TypedListBox, FindItemUsesTheTypesEquality) {
  // Identifiers: the lower of two equal rows.
  VecRows<KDR_TListBox<VELAPI_xItemId>> ids(false);
  VELAPI_xItemId a{}, b{};
  xItemIdSet(&a, 1, 7);
  xItemIdSet(&b, 1, 8);
  ids.AddItem("a", a);
  ids.AddItem("b", b);
  ids.AddItem("b again", b);
  uint16_t row = 0;
  EXPECT_TRUE(ids.FindItem(b, row));
  EXPECT_EQ(row, 1);

  // Event instances: only the instance id counts.
  VecRows<KDR_TListBox<VELAPI_EventInstance>> instances(false);
  VELAPI_EventInstance one{}, two{};
  one.xInstanceId.instance = 1;
  two.xInstanceId.instance = 2;
  std::strcpy(two.title, "Meeting");
  instances.AddItem("1", one);
  instances.AddItem("2", two);
  // The probe shares just the instance number with row 1; start and title differ, so a comparison
  // of whole structures would fail here.
  VELAPI_EventInstance probe{};
  probe.xInstanceId.instance = 2;
  probe.start = 999;
  std::strcpy(probe.title, "Other title");
  EXPECT_TRUE(instances.FindItem(probe, row));
  EXPECT_EQ(row, 1);

  // Attendee records: all 32 bytes.
  VecRows<KDR_TListBox<KDR_ATTENDEE_RECORD>> records(false);
  KDR_ATTENDEE_RECORD r{};
  r.words[3] = 5;
  records.AddItem("r", r);
  KDR_ATTENDEE_RECORD other = r;
  other.words[0] = 1;
  row = 42;
  EXPECT_FALSE(records.FindItem(other, row));
  EXPECT_EQ(row, 42);
  EXPECT_TRUE(records.FindItem(r, row));
  EXPECT_EQ(row, 0);
}

// Cells of a multi-column list over vectors: I icon columns, S texts.
class VecCells : public KDR_TIconStringArraysLB<unsigned int> {
 public:
  // The counts have to be set before the first row goes in, because AddRowTexts sizes each row's
  // cells and icons from them.
  VecCells(uint16_t icons, uint16_t texts) : KDR_TIconStringArraysLB<unsigned int>(false) {
    SetColumnCounts(icons, texts);
  }
  ~VecCells() override { DeleteAll(); }
  struct Row {
    std::vector<std::string> cells;
    std::vector<uint16_t> icons;
    void* data = nullptr;
    bool selected = false;
  };
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  void DoGetRowString(uint16_t row, KDR_String& text) override {
    text = rows[row].cells[0].c_str();
  }
  void DoGetRowData(uint16_t row, void*& data) override { data = rows[row].data; }
  void DoSetRowString(uint16_t row, const KDR_String& text) override {
    rows[row].cells[0] = text.GetBuffer();
  }
  void DoSetRowData(uint16_t row, void* data) override { rows[row].data = data; }
  bool DoIsRowSelected(uint16_t row) override { return rows[row].selected; }
  void DoSetRowSelected(bool select, uint16_t row) override { rows[row].selected = select; }
  uint16_t RemoveRow(uint16_t row) override {
    rows.erase(rows.begin() + row);
    return GetRowCount();
  }
  void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) override {
    icon = rows[row].icons[column];
  }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    rows[row].icons[column] = icon;
  }
  void DoGetCellString(uint16_t row, uint16_t column, KDR_String& text) override {
    // Column numbers run over the icons first and then the texts: with 2 icon columns, column 2 is
    // cells[0].
    text = rows[row].cells[column - GetIconColumnCount()].c_str();
  }
  void DoSetCellString(uint16_t row, uint16_t column, const KDR_String& text) override {
    rows[row].cells[column - GetIconColumnCount()] = text.GetBuffer();
  }
  // Texts beyond the column count are dropped, and cells without a text stay empty. The returned
  // index is that of the appended row.
  uint16_t AddRowTexts(void* data, const KDR_String* texts, uint16_t count) override {
    Row r;
    r.cells.resize(GetColumnCount());
    r.icons.resize(GetIconColumnCount());
    for (uint16_t k = 0; k < count && k < GetColumnCount(); ++k) r.cells[k] = texts[k].GetBuffer();
    r.data = data;
    rows.push_back(r);
    return static_cast<uint16_t>(rows.size() - 1);
  }
  std::vector<Row> rows;
};

TEST(MultiColumnLogic, SwapRowsExchangesEveryCell) {
  VecCells two(2, 1);
  EXPECT_EQ(two.GetSortColumn(), -1);
  const KDR_String a[] = {"Anna"};
  const KDR_String b[] = {"Bert"};
  two.AddItem(1u, a, 1);
  two.AddItem(2u, b, 1);
  two.SetCellIcon(0, 0, 11);
  two.SetCellIcon(0, 1, 12);
  two.SetCellIcon(1, 0, 21);
  two.SetCellIcon(1, 1, 22);
  two.SwapRows(0, 1);
  KDR_String text;
  two.GetCellString(0, 2, text);
  EXPECT_STREQ(text.GetBuffer(), "Bert");
  uint16_t icon = 0;
  two.GetCellIcon(0, 0, icon);
  EXPECT_EQ(icon, 21);
  two.GetCellIcon(1, 1, icon);
  EXPECT_EQ(icon, 12);
  unsigned int item = 0;
  two.GetItem(0, item);
  EXPECT_EQ(item, 2u);

  VecCells texts(0, 2);
  const KDR_String r0[] = {"a0", "a1"};
  const KDR_String r1[] = {"b0", "b1"};
  texts.AddItem(5u, r0, 2);
  texts.AddItem(6u, r1, 2);
  texts.SwapRows(0, 1);
  texts.GetCellString(0, 1, text);
  EXPECT_STREQ(text.GetBuffer(), "b1");
  texts.SetCellString(1, 0, "changed");
  texts.GetRowString(1, text);
  EXPECT_STREQ(text.GetBuffer(), "changed");

  // Columns: removing keeps the count; adding keeps the old entries.
  texts.RemoveColumn(0);
  texts.RemoveAllColumns();
  EXPECT_EQ(texts.GetColumnCount(), 2);
  // Stored first so that AddColumn, which raises the count from 2 to 3, can be seen to keep it.
  texts.SetColumnValue(1, 77);
  texts.AddColumn(1, 2, 3);
  EXPECT_EQ(texts.GetColumnCount(), 3);
  EXPECT_EQ(texts.GetColumnEntry(2, 1), 77u);
  texts.SetSortColumn(1);
  EXPECT_EQ(texts.GetSortColumn(), 1);
}

}  // namespace
