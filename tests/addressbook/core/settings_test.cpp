// The view-settings dialog's logic with its three pages on menus without a
// widget: what each page offers and selects, what OK hands back (the sort
// keys repaired, the flags), and that items are chosen by column id.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "addressbook/core/KDR_AddrBookSettingsBook.h"

namespace {

template <class T>
std::vector<std::string> Texts(KDR_TPopupMenu<T>& menu) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
    KDR_String text;
    menu.GetItemText(i, text);
    out.push_back(text.GetBuffer());
  }
  return out;
}

template <class T>
std::string Shown(KDR_TPopupMenu<T>& menu) {
  uint16_t index = 0;
  // A menu with nothing selected gives a text of its own, so the comparison fails readably and is
  // not taken for one showing item 0.
  if (!menu.GetSelectedIndex(index)) return "(no selection)";
  KDR_String text;
  menu.GetItemText(index, text);
  return text.GetBuffer();
}

// Chooses the item of `text` as the user would.
template <class T>
void Choose(KDR_TPopupMenu<T>& menu, const std::string& text, int nth = 0) {
  for (uint16_t i = 0; i < menu.GetItemCount(); ++i) {
    KDR_String t;
    menu.GetItemText(i, t);
    // The count falls only on a matching text, because && stops at the first false part: with
    // `nth` 1 the first match is passed over and the second is chosen.
    if (text == t.GetBuffer() && nth-- == 0) {
      menu.SelectIndex(i);
      return;
    }
  }
  ADD_FAILURE() << "no item " << text;
}

class Columns : public KDR_ABSettingsPageColumns {
 public:
  KDR_TPopupMenu<uint32_t>* GetColumnCombo(int index) override { return &combo[index]; }
  KDR_TPopupMenu<uint32_t> combo[3];
};

class Sorting : public KDR_ABSettingsPageSorting {
 public:
  KDR_TPopupMenu<int>* GetSortCombo(int index) override { return &combo[index]; }
  void SetTertiarySensitive(bool on) override { tertiaryOn = on; }
  void Choose(int key, const std::string& text) {
    ::Choose(combo[key], text);
    KeyChanged(key);
  }
  KDR_TPopupMenu<int> combo[3];
  // Starts true, so an expected false shows that the page itself switched the tertiary menu off.
  bool tertiaryOn = true;
};

class Folders : public KDR_ABSettingsPageGrouping {
 public:
  KDR_TPopupMenu<uint32_t>* GetColumnCombo() override { return &combo; }
  uint32_t GetLettersChoice() override { return letters; }
  void SetLettersChoice(uint32_t l) override {
    letters = l;
    comboOn = l != 0;
  }
  // Stands for a click on a letters choice. The new value is set before ControlChanged, so a page
  // that asks GetLettersChoice gets the new one. comboOn follows the rule of SetLettersChoice: on
  // for any value but 0.
  void Toggle(uint32_t l) {
    letters = l;
    ControlChanged();
    comboOn = l != 0;
  }
  KDR_TPopupMenu<uint32_t> combo;
  uint32_t letters = 99;
  bool comboOn = true;
};

// The dialog without widgets: the three pages, the first one shown.
class Dialog : public KDR_AddrBookSettingsBook {
 public:
  // The pages are members and are built before this body runs, so their addresses may be handed
  // over here. SetPages comes before Init, so the pages are known when the settings are loaded.
  Dialog(const KDR_ADBOOK_PREFS& prefs, const VELAPI_AddressBook* book) {
    SetPages(&columns, &sorting, &folders);
    Init(prefs, book);
  }
  // Leaves the shown page for `page`, as a click on its tab.
  void Show(KDR_ABSettingsPageBase* page) {
    // The old page is left before the new one is entered, because a later page can depend on
    // earlier choices: the sorting menus list the columns chosen on the columns page. The first
    // call has no page to leave.
    if (shown != nullptr) LeavePage(shown);
    EnterPage(page);
    shown = page;
  }
  KDR_ADBOOK_PREFSFLAGS Ok(KDR_ADBOOK_PREFS& prefs) {
    // OK counts as leaving the shown page, so choices made on it since its tab was clicked reach
    // Finish too.
    if (shown != nullptr) LeavePage(shown);
    KDR_ADBOOK_PREFSFLAGS flags;
    Finish(prefs, flags);
    return flags;
  }
  Columns columns;
  Sorting sorting;
  Folders folders;
  KDR_ABSettingsPageBase* shown = nullptr;
};

VELAPI_AddressBook Book(const char* label1, const char* label2) {
  VELAPI_AddressBook book{};
  std::snprintf(book.texts9[0], sizeof book.texts9[0], "%s", label1);
  std::snprintf(book.texts9[1], sizeof book.texts9[1], "%s", label2);
  return book;
}

TEST(ABSettings, TheDefaultBlockIsShownOnEveryPageAndOkRedoesRowsAndOrderOnly) {
  const VELAPI_AddressBook book = Book("Shoe", "Hat");
  KDR_ADBOOK_PREFS prefs;
  prefs.Grouping = KDR_AddrBookGrouping(KDR_ABCOL_LASTNAME, 3);
  Dialog d(prefs, &book);
  d.Show(&d.columns);
  EXPECT_EQ(Shown(d.columns.combo[0]), "Full Name");
  EXPECT_EQ(Shown(d.columns.combo[1]), "Company");
  EXPECT_EQ(Shown(d.columns.combo[2]), "Business Phone");
  const std::vector<std::string> all = Texts(d.columns.combo[0]);
  // The two labels of the book come last, at 23 and 24, so 23 built-in headings stand before them.
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all[13], "Street (Business)");
  EXPECT_EQ(all[18], "Street (Home)");
  EXPECT_EQ(all[23], "Shoe");
  EXPECT_EQ(all[24], "Hat");

  d.Show(&d.sorting);
  // The first menu has no "(None)": the primary key cannot be left out, while the second can.
  EXPECT_EQ(Texts(d.sorting.combo[0]),
            (std::vector<std::string>{"Full Name", "Company", "Business Phone"}));
  EXPECT_EQ(Texts(d.sorting.combo[1]),
            (std::vector<std::string>{"(None)", "Full Name", "Company", "Business Phone"}));
  EXPECT_EQ(Shown(d.sorting.combo[0]), "Full Name");
  EXPECT_EQ(Shown(d.sorting.combo[1]), "(None)");
  EXPECT_EQ(Shown(d.sorting.combo[2]), "(None)");
  EXPECT_FALSE(d.sorting.tertiaryOn);

  d.Show(&d.folders);
  EXPECT_EQ(d.folders.letters, 3u);
  EXPECT_TRUE(d.folders.comboOn);
  EXPECT_EQ(Shown(d.folders.combo), "Last Name");
  const std::vector<std::string> groupable = Texts(d.folders.combo);
  ASSERT_EQ(groupable.size(), 11u);
  EXPECT_EQ(groupable.front(), "Last Name");
  EXPECT_EQ(groupable.back(), "Hat");

  KDR_ADBOOK_PREFS out = prefs;
  const KDR_ADBOOK_PREFSFLAGS flags = d.Ok(out);
  EXPECT_EQ(flags.Flags[0], 0u);
  // Nothing was changed, yet flags 1 and 2 are set; the other three stay 0.
  EXPECT_EQ(flags.Flags[1], 1u);
  EXPECT_EQ(flags.Flags[2], 1u);
  EXPECT_EQ(flags.Flags[3], 0u);
  EXPECT_EQ(flags.Flags[4], 0u);
  EXPECT_EQ(out.Columns[1], KDR_ABCOL_COMPANY);
  // A sort key is a position among the shown columns and not a column id: 0 is the first column.
  EXPECT_EQ(out.SortKeys[0], 0);
}

// Each case makes the heading of the wanted column ambiguous, so a lookup by text would stop at
// the wrong item; with the label "Company" it would find the built-in column first.
TEST(ABSettings, ColumnsAreKeptByIdWhereHeadingsRepeat) {
  struct Case {
    const char* label1;
    const char* label2;
    uint32_t column3;
  } cases[] = {
      {"", "", KDR_ABCOL_USER2},                  // two blank labels
      {"Company", "Hat", KDR_ABCOL_USER1},        // a label like a built-in heading
      {"Shoe", "Shoe", KDR_ABCOL_USER2},          // two equal labels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column3);
    const VELAPI_AddressBook book = Book(c.label1, c.label2);
    KDR_ADBOOK_PREFS prefs;
    prefs.Columns[2] = c.column3;
    // Index 4 lies past the three columns in use. Its value must come back untouched, so OK may
    // rewrite only the columns shown.
    prefs.Columns[4] = 7;
    Dialog d(prefs, &book);
    d.Show(&d.columns);
    uint32_t selected = 0;
    ASSERT_TRUE(d.columns.combo[2].GetSelectedValue(selected));
    EXPECT_EQ(selected, c.column3);
    KDR_ADBOOK_PREFS out = prefs;
    d.Ok(out);
    EXPECT_EQ(out.Columns[2], c.column3);
    EXPECT_EQ(out.Columns[4], 7u);
    EXPECT_EQ(out.NumColumns, 3u);
  }
}

TEST(ABSettings, TheSortingPageFollowsTheColumnsChosenBeforeIt) {
  const VELAPI_AddressBook book = Book("", "");
  KDR_ADBOOK_PREFS prefs;
  Dialog d(prefs, &book);
  d.Show(&d.columns);
  // Only the menu changes here; the sorting page sees the new column because the next Show leaves
  // this page first.
  Choose(d.columns.combo[1], "City (Business)");
  d.Show(&d.sorting);
  EXPECT_EQ(Texts(d.sorting.combo[0])[1], "City (Business)");
  d.sorting.Choose(1, "City (Business)");
  EXPECT_TRUE(d.sorting.tertiaryOn);
  d.sorting.Choose(2, "Full Name");
  // Clearing the secondary key clears the tertiary one and turns it off.
  d.sorting.Choose(1, "(None)");
  EXPECT_FALSE(d.sorting.tertiaryOn);
  EXPECT_EQ(Shown(d.sorting.combo[2]), "(None)");
  // The secondary key comes back alone: the tertiary menu is enabled again but its old key is not
  // restored, hence the -1 at the end.
  d.sorting.Choose(1, "Full Name");
  EXPECT_TRUE(d.sorting.tertiaryOn);
  KDR_ADBOOK_PREFS out = prefs;
  d.Ok(out);
  EXPECT_EQ(out.Columns[1], 15u);
  EXPECT_EQ(out.SortKeys[0], 0);
  // Primary and secondary key may name the same column; the duplicate is kept as chosen.
  EXPECT_EQ(out.SortKeys[1], 0);
  EXPECT_EQ(out.SortKeys[2], -1);
}

TEST(ABSettings, SortKeysBeyondTheColumnsAreRepaired) {
  // With three columns the valid keys are 0 to 2, and -1 means none. Invalid keys drop out and
  // later ones move up: in {0, 3, 1} the 3 goes and the 1 takes its place, giving {0, 1, -1}. When
  // none is left, the first key becomes 0. Valid keys keep their order, as {2, 1, 0} shows.
  struct Case {
    int16_t in[3];
    int16_t out[3];
  } cases[] = {
      {{0, 3, 1}, {0, 1, -1}},
      {{3, 1, -1}, {1, -1, -1}},
      {{-1, -1, -1}, {0, -1, -1}},
      {{5, 4, 3}, {0, -1, -1}},
      {{2, 1, 0}, {2, 1, 0}},
  };
  for (const Case& c : cases) {
    KDR_ADBOOK_PREFS prefs;
    for (int k = 0; k < 3; ++k) prefs.SortKeys[k] = c.in[k];
    KDR_AddrBookSettingsBook::RepairSortKeys(prefs);
    EXPECT_EQ(std::vector<int>(prefs.SortKeys, prefs.SortKeys + 3),
              std::vector<int>(c.out, c.out + 3))
        << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

TEST(ABSettings, AChangedFolderSetUpIsFlaggedHoweverOftenItsTabWasShown) {
  const VELAPI_AddressBook book = Book("", "");
  KDR_ADBOOK_PREFS grouped;
  grouped.Grouping = KDR_AddrBookGrouping(KDR_ABCOL_LASTNAME, 3);
  KDR_ADBOOK_PREFS flat = grouped;
  flat.UseFolders = 0;
  struct Case {
    const char* name;
    const KDR_ADBOOK_PREFS* prefs;
    uint32_t letters;
    const char* column;  // null: as shown
    // The values expected after OK. Letters 0 turns folders off but leaves the grouping alone: the
    // first case still ends with last name and 3.
    uint32_t useFolders, groupColumn, groupLetters;
  } cases[] = {
      {"no folders", &grouped, 0, nullptr, 0, KDR_ABCOL_LASTNAME, 3},
      {"folders again", &flat, 1, nullptr, 1, KDR_ABCOL_LASTNAME, 1},
      {"company by two", &grouped, 2, "Company", 1, KDR_ABCOL_COMPANY, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog d(*c.prefs, &book);
    d.Show(&d.folders);
    EXPECT_EQ(d.folders.comboOn, c.prefs->UseFolders != 0);
    if (c.column != nullptr) {
      Choose(d.folders.combo, c.column);
      d.folders.ControlChanged();
    }
    d.folders.Toggle(c.letters);
    // Away and back: the change stays.
    d.Show(&d.columns);
    d.Show(&d.folders);
    EXPECT_EQ(d.folders.letters, c.letters);
    KDR_ADBOOK_PREFS out = *c.prefs;
    const KDR_ADBOOK_PREFSFLAGS flags = d.Ok(out);
    EXPECT_EQ(flags.Flags[4], 1u);
    EXPECT_EQ(out.UseFolders, c.useFolders);
    EXPECT_EQ(out.Grouping.GetInfo()->column, c.groupColumn);
    EXPECT_EQ(out.Grouping.GetInfo()->letters, c.groupLetters);
  }
}

TEST(ABSettings, AGroupingOnTheSecondUserFieldKeepsItWithBlankLabels) {
  const VELAPI_AddressBook book = Book("", "");
  KDR_ADBOOK_PREFS prefs;
  prefs.Grouping = KDR_AddrBookGrouping(KDR_ABCOL_USER2, 1);
  Dialog d(prefs, &book);
  d.Show(&d.folders);
  EXPECT_EQ(d.folders.letters, 1u);
  KDR_ADBOOK_PREFS out = prefs;
  const KDR_ADBOOK_PREFSFLAGS flags = d.Ok(out);
  // With both labels blank, only the column id tells the second user field from the first. The
  // unchanged grouping also leaves flag 4 at 0.
  EXPECT_EQ(out.Grouping.GetInfo()->column, KDR_ABCOL_USER2);
  EXPECT_EQ(flags.Flags[4], 0u);
}

}  // namespace
