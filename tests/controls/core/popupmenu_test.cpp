// The option-menu model: values, lookups, sorted insertion and the
// selection as a combo box's logic side keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/core/KDR_TPopupMenu.h"

namespace {

// A menu that records what it asks of its widget.
class TracingMenu : public KDR_TPopupMenu<uint32_t> {
 public:
  std::vector<std::string> calls;
  std::string typed;
  bool editable = false;

 protected:
  void ShowInsert(uint16_t index, const KDR_String& label) override {
    calls.push_back("insert " + std::to_string(index) + " " + label.GetBuffer());
  }
  void ShowDelete(uint16_t index) override { calls.push_back("delete " + std::to_string(index)); }
  void ShowDeleteAll() override { calls.push_back("delete all"); }
  void ShowSelection(int32_t index) override { calls.push_back("select " + std::to_string(index)); }
  void ShowText(const KDR_String& text) override {
    calls.push_back(std::string("text '") + text.GetBuffer() + "'");
  }
  bool GetShownText(KDR_String& text) override {
    if (!editable) return false;
    text = typed.c_str();
    return true;
  }
};

std::vector<std::string> Labels(KDR_PopupMenu& menu) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
    KDR_String t;
    menu.GetItemText(i, t);
    out.push_back(t.GetBuffer());
  }
  return out;
}

TEST(PopupMenu, SortedInsertionGoesAfterEqualLabelsIgnoringCase) {
  TracingMenu menu;
  menu.Add("pear", 1);
  menu.Add("Apple", 2);  // unsorted: appended
  menu.SetSorted(true);
  menu.SelectIndex(1);  // "Apple"
  KDR_TPopupMenu<uint32_t> sorted;
  sorted.SetSorted(true);
  for (const char* l : {"delta", "Alpha", "charlie", "alpha", "Bravo", "ALPHA"})
    sorted.Add(l, static_cast<uint32_t>(sorted.GetItemCount()));
  EXPECT_EQ(Labels(sorted),
            (std::vector<std::string>{"Alpha", "alpha", "ALPHA", "Bravo", "charlie", "delta"}));
  // Equal labels keep the order they were added in: their values tell.
  uint32_t v = 99;
  ASSERT_TRUE(sorted.GetValue(0, v));
  EXPECT_EQ(v, 1u);
  ASSERT_TRUE(sorted.GetValue(2, v));
  EXPECT_EQ(v, 5u);

  // A compare function of the caller's replaces the case-blind order.
  KDR_TPopupMenu<uint32_t> byLength;
  byLength.SetSorted(true, [](const KDR_String& a, const KDR_String& b) {
    return static_cast<int>(a.GetLength()) - static_cast<int>(b.GetLength());
  });
  for (const char* l : {"ccc", "a", "bb", "d"}) byLength.Add(l, 0);
  EXPECT_EQ(Labels(byLength), (std::vector<std::string>{"a", "d", "bb", "ccc"}));

  // The selection follows its entry when an entry goes in before it.
  uint16_t index = 0;
  ASSERT_TRUE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(menu.Add("Aardvark", 8), 0u);
  ASSERT_TRUE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 2u);
  KDR_String text;
  menu.GetItemText(index, text);
  EXPECT_STREQ(text.GetBuffer(), "Apple");
}

TEST(PopupMenu, LookupsSelectionAndRemoval) {
  TracingMenu menu;
  menu.Add("Normal", 10);
  menu.Add("High", 20);
  menu.Add("normal", 30);
  menu.Add("Highest", 20);
  uint16_t index = 77;

  // No selection at first; the index passed in is left alone.
  EXPECT_FALSE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 77u);

  struct Find {
    const char* text;
    bool exact, exactFound, noCaseFound, prefixFound;
    uint16_t exactIndex, noCaseIndex, prefixIndex;
  } finds[] = {
      {"normal", true, true, true, true, 2, 0, 0},
      {"HIGH", true, false, true, true, 0, 1, 1},
      {"Highe", true, false, false, true, 0, 0, 3},
      {"x", true, false, false, false, 0, 0, 0},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.text);
    uint16_t i = 500;
    EXPECT_EQ(menu.FindItemText(f.text, i), f.exactFound);
    EXPECT_EQ(i, f.exactFound ? f.exactIndex : 500);
    i = 500;
    EXPECT_EQ(menu.FindItemTextNoCase(f.text, i), f.noCaseFound);
    if (f.noCaseFound) {
      EXPECT_EQ(i, f.noCaseIndex);
    }
    i = 500;
    EXPECT_EQ(menu.FindPrefix(f.text, i), f.prefixFound);
    if (f.prefixFound) {
      EXPECT_EQ(i, f.prefixIndex);
    }
  }

  // Values: the first holder wins; a missing value leaves the index.
  index = 9;
  EXPECT_TRUE(menu.FindValue(20, index));
  EXPECT_EQ(index, 1u);
  index = 9;
  EXPECT_FALSE(menu.FindValue(40, index));
  EXPECT_EQ(index, 9u);
  EXPECT_TRUE(menu.SelectValue(30));
  uint32_t value = 0;
  ASSERT_TRUE(menu.GetSelectedValue(value));
  EXPECT_EQ(value, 30u);

  // Selecting the selected entry again asks nothing of the widget; an
  // index past the end is ignored.
  menu.calls.clear();
  menu.SelectIndex(2);
  menu.SelectIndex(4);
  EXPECT_TRUE(menu.calls.empty());
  EXPECT_TRUE(menu.SelectItemText("High", index));
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"select 1"}));

  // Removal keeps the selection on its entry, or drops it with it.
  menu.DeleteItem(0);
  ASSERT_TRUE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 0u);
  menu.DeleteItem(0);
  EXPECT_FALSE(menu.GetSelectedIndex(index));
  EXPECT_EQ(Labels(menu), (std::vector<std::string>{"normal", "Highest"}));
  menu.DeleteItem(7);  // nothing there
  EXPECT_EQ(menu.GetItemCount(), 2u);

  // ClearSelection empties the text too; RemoveAll is DeleteAllItems.
  menu.SelectIndex(1);
  menu.calls.clear();
  menu.ClearSelection();
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"select -1", "text ''"}));
  menu.RemoveAll();
  EXPECT_EQ(menu.GetItemCount(), 0u);
  EXPECT_FALSE(menu.GetValue(0, value));
}

TEST(PopupMenu, TypedTextCountsAsSelectionOnlyWhenItNamesAnEntry) {
  TracingMenu menu;
  menu.Add("Room A", 1);
  menu.Add("Room B", 2);
  menu.editable = true;
  menu.typed = "Room B";
  uint16_t index = 42;
  ASSERT_TRUE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 1u);
  menu.typed = "room b";  // exact only
  index = 42;
  EXPECT_FALSE(menu.GetSelectedIndex(index));
  EXPECT_EQ(index, 42u);
}

TEST(PopupMenu, InsertAtAPositionAndMessages) {
  KDR_TPopupMenu<int32_t> menu;
  menu.Add("first", -1);
  menu.Add("third", -3);
  EXPECT_EQ(menu.Insert(1, "second", -2), 1u);
  EXPECT_EQ(menu.Insert(60, "last", -4), 3u);
  EXPECT_EQ(Labels(menu), (std::vector<std::string>{"first", "second", "third", "last"}));
  int32_t v = 0;
  ASSERT_TRUE(menu.GetItem(1, v));
  EXPECT_EQ(v, -2);
  KDR_TPopupMenu<uint32_t> units;
  EXPECT_EQ(units.AddMessage(4011), 0u);
  EXPECT_EQ(units.AddMessage(4014), 1u);
  EXPECT_EQ(Labels(units), (std::vector<std::string>{"day(s)", "year(s)"}));
  EXPECT_EQ(units.GetValue(1), 4014u);
}

}  // namespace
