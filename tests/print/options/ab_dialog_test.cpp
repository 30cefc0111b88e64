// The address-book choices of the address-book print dialog over a
// recording menu and stand-in radio buttons: the menu's three texts, the
// options' columns selected (a count outside 1-3 as one column), the two
// flags shown, and Apply writing back what the form accepted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/KDR_String.h"
#include "print/options/KDR_AddrBookPrintDialog.h"
#include "print/options/KDR_PrintingOptions.h"

namespace {

// A menu that records what the widget would be asked to show.
class RecordingMenu : public KDR_TPopupMenu<unsigned int> {
 public:
  std::vector<std::string> calls;
  void ShowInsert(uint16_t index, const KDR_String& label) override {
    calls.push_back("insert " + std::to_string(index) + " " + label.GetBuffer());
  }
  void ShowDeleteAll() override { calls.push_back("delete all"); }
  void ShowSelection(int32_t index) override { calls.push_back("select " + std::to_string(index)); }
};

// The form: its radio buttons as two flags, and whether it accepts.
class Form : public KDR_AddrBookPrintDialog {
 public:
  explicit Form(KDR_PrintingOptions* o) : KDR_AddrBookPrintDialog(o) {}
  int ReadRadioButtons() override {
    markedEntriesOnly = marked;
    columnFieldsOnly = fields;
    return accept;
  }
  void WriteRadioButtons() override {
    marked = markedEntriesOnly;
    fields = columnFieldsOnly;
    ++writes;
  }
  KDR_TPopupMenu<unsigned int>* GetColumnsMenu() override { return &menu; }
  RecordingMenu menu;
  uint32_t marked = 9, fields = 9;
  int accept = 1;
  int writes = 0;
};

TEST(AddrBookPrintDialog, InitializeFillsTheMenuAndShowsTheOptions) {
  const struct {
    uint32_t columns, marked, fields;
    int selected;
  } cases[] = {{1, 0, 0, 0}, {2, 1, 0, 1}, {3, 0, 1, 2}, {3, 1, 1, 2}, {0, 0, 0, 0}, {7, 1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.abColumns = c.columns;
    o.abMarkedEntriesOnly = c.marked;
    o.abColumnFieldsOnly = c.fields;
    Form form(&o);
    form.Initialize();
    EXPECT_EQ(form.columnsMenu, &form.menu);
    const std::vector<std::string> want = {"delete all", "insert 0 1 column",
                                           "insert 1 2 columns", "insert 2 3 columns",
                                           "select " + std::to_string(c.selected)};
    EXPECT_EQ(form.menu.calls, want);
    EXPECT_EQ(form.marked, c.marked);
    EXPECT_EQ(form.fields, c.fields);
    EXPECT_EQ(form.writes, 1);
  }
}

// "3 columns", "Column Fields" and "Marked Entries" go into the options;
// a form that refuses changes nothing.
TEST(AddrBookPrintDialog, ApplyWritesWhatTheFormAccepted) {
  for (int accept : {1, 0}) {
    SCOPED_TRACE(accept);
    KDR_PrintingOptions o;
    o.SetDefaults(21040);
    o.abColumns = 1;
    o.abMarkedEntriesOnly = 0;
    o.abColumnFieldsOnly = 0;
    Form form(&o);
    form.Initialize();
    form.menu.SelectIndex(2);
    form.marked = 1;
    form.fields = 1;
    form.accept = accept;
    EXPECT_EQ(form.Apply(), accept);
    EXPECT_EQ(o.abColumns, accept != 0 ? 3u : 1u);
    EXPECT_EQ(o.abMarkedEntriesOnly, accept != 0 ? 1u : 0u);
    EXPECT_EQ(o.abColumnFieldsOnly, accept != 0 ? 1u : 0u);
  }
}

}  // namespace
