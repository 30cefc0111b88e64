// The option-menu translations over a recording menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/core/KDR_PopupMenu.h"
#include "prefs/CDefPrefs.h"

namespace {

// A menu of texts that records every selection it was asked for.
class RecordingMenu : public KDR_PopupMenu {
 public:
  // Takes the texts by value and moves them in, so each test menu owns its entries. Nothing is
  // selected at the start.
  explicit RecordingMenu(std::vector<std::string> items) : items_(std::move(items)) {}
  uint16_t GetItemCount() override { return static_cast<uint16_t>(items_.size()); }
  void GetItemText(uint16_t index, KDR_String& text) override { text = items_[index].c_str(); }
  // With no selection it returns false and leaves the index as it was, so a caller must not use
  // the index then.
  bool GetSelectedIndex(uint16_t& index) override {
    if (selected_ < 0) return false;
    index = static_cast<uint16_t>(selected_);
    return true;
  }
  void SelectIndex(uint16_t index) override {
    // An index past the end is ignored, and so is the row already selected; neither counts as a
    // change. With nothing selected, -1 equals no row, so the first selection counts.
    if (index >= items_.size() || selected_ == index) return;
    selected_ = index;
    ++changes;
  }
  // Clearing is not counted in changes, which records selections only.
  void DeselectAll() override { selected_ = -1; }

  std::string Shown() {
    uint16_t i = 0;
    // A fixed text stands for no selection, so the tables can expect it like any entry.
    if (!GetSelectedIndex(i)) return "(none)";
    KDR_String t;
    GetItemText(i, t);
    return t.GetBuffer();
  }
  int changes = 0;

 private:
  std::vector<std::string> items_;
  int selected_ = -1;
};

RecordingMenu Types() { return RecordingMenu({"in a pop-up window", "as a daily note"}); }
RecordingMenu Units() {
  return RecordingMenu({"minute(s)", "hour(s)", "day(s)", "week(s)", "month(s)", "year(s)"});
}
// Lacks minutes and hours, so its rows lie two below the unit codes: row 0 is unit 2, days.
RecordingMenu DayUnits() { return RecordingMenu({"day(s)", "week(s)", "month(s)", "year(s)"}); }
RecordingMenu Importance() { return RecordingMenu({"Highest", "High", "Normal", "Low", "Lowest"}); }
// The rows are not in level order: Personal is level 2, Confidential 3, Normal 0 and Public 1.
RecordingMenu Access() { return RecordingMenu({"Personal", "Confidential", "Normal", "Public"}); }

TEST(OptionMenus, ReminderTypes) {
  // Reading back is not an exact inverse: types 0 and 3 show the pop-up entry and come back as 1,
  // and -1 comes back as 8. Type 2 has no entry.
  const struct {
    int32_t type;
    const char* shown;
    int32_t readBack;
  } cases[] = {{8, "as a daily note", 8}, {-1, "as a daily note", 8}, {0, "in a pop-up window", 1},
               {1, "in a pop-up window", 1}, {3, "in a pop-up window", 1}, {2, "(none)", -1}};
  for (const auto& c : cases) {
    RecordingMenu menu = Types();
    // Starts with a row selected, so "(none)" for type 2 proves that the old selection was cleared
    // and not just left alone.
    menu.SelectIndex(0);
    CDefPrefs::SetReminderType(menu, c.type);
    EXPECT_EQ(menu.Shown(), c.shown) << c.type;
    // 99 is no expected result, so an output that was never written is noticed.
    int32_t type = 99;
    CDefPrefs::GetReminderType(menu, type);
    EXPECT_EQ(type, c.readBack) << c.type;
  }
}

TEST(OptionMenus, ReminderUnits) {
  const struct {
    int32_t type, unit;
    bool dayMenu;
    const char* shown;
    int32_t readBack;
  } cases[] = {
      {8, 3, true, "week(s)", 3},    {8, 5, true, "year(s)", 5},   {1, -1, false, "day(s)", 2},
      {1, 0, false, "minute(s)", 0}, {3, 5, false, "year(s)", 5},  {1, 9, false, "day(s)", 2},
      // A type 8 menu has no minutes or hours: no entry is selected.
      {8, 0, true, "(none)", -1},    {8, 1, true, "(none)", -1},   {8, -1, true, "day(s)", 2},
  };
  for (const auto& c : cases) {
    RecordingMenu menu = c.dayMenu ? DayUnits() : Units();
    // Row 3 exists in both menus. For type 8 with unit 0 or 1 it must be cleared, as those units
    // have no row there.
    menu.SelectIndex(3);
    // For type 8 and unit 3 the row is 3 - 2 = 1, "week(s)", and reading adds the 2 again. For
    // type 1 the row is the unit itself.
    CDefPrefs::SetReminderUnit(menu, c.type, c.unit);
    EXPECT_EQ(menu.Shown(), c.shown) << c.type << " " << c.unit;
    int32_t unit = 99;
    CDefPrefs::GetReminderUnit(menu, c.type, unit);
    EXPECT_EQ(unit, c.readBack) << c.type << " " << c.unit;
  }
  // An entry past the units gives days.
  RecordingMenu longer({"a", "b", "c", "d", "e"});
  // Row 4 under type 8 would be unit 4 + 2 = 6, beyond the last unit, 5, so days (2) is given.
  longer.SelectIndex(4);
  int32_t unit = 0;
  CDefPrefs::GetReminderUnit(longer, 8, unit);
  EXPECT_EQ(unit, 2);
}

TEST(OptionMenus, ImportanceAndAccessLevels) {
  RecordingMenu importance = Importance();
  // 7 is past the five entries and falls back to the first one, which then reads back as 0.
  CDefPrefs::SetImportance(importance, 7);
  EXPECT_EQ(importance.Shown(), "Highest");
  int32_t value = 99;
  CDefPrefs::GetImportance(importance, value);
  EXPECT_EQ(value, 0);
  CDefPrefs::SetImportance(importance, 3);
  EXPECT_EQ(importance.Shown(), "Low");
  CDefPrefs::GetImportance(importance, value);
  EXPECT_EQ(value, 3);
  // With no entry selected the reader writes -1, replacing the 3 left from the check before.
  importance.DeselectAll();
  CDefPrefs::GetImportance(importance, value);
  EXPECT_EQ(value, -1);

  const struct {
    int32_t level;
    const char* shown;
    int32_t readBack;
  } cases[] = {{0, "Normal", 0}, {1, "Public", 1}, {2, "Personal", 2}, {3, "Confidential", 3},
               {9, "Personal", 2}, {-4, "Personal", 2}};
  for (const auto& c : cases) {
    RecordingMenu access = Access();
    // Levels outside 0 to 3, here 9 and -4, fall back to Personal and so read back as 2.
    CDefPrefs::SetAccessLevel(access, c.level);
    EXPECT_EQ(access.Shown(), c.shown) << c.level;
    CDefPrefs::GetAccessLevel(access, value);
    EXPECT_EQ(value, c.readBack) << c.level;
  }
  // A new menu has no selection, so this covers reading a level before one was ever set.
  RecordingMenu access = Access();
  CDefPrefs::GetAccessLevel(access, value);
  EXPECT_EQ(value, -1);
}

// Setting goes through the menu's quiet select: an entry already selected
// is not selected again.
TEST(OptionMenus, SettingTheShownValueChangesNothing) {
  RecordingMenu access = Access();
  CDefPrefs::SetAccessLevel(access, 1);
  CDefPrefs::SetAccessLevel(access, 1);
  // The first call moves the selection from none to row 3 and counts once; the second finds that
  // row already selected.
  EXPECT_EQ(access.changes, 1);
}

}  // namespace
