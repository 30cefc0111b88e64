// The filter dialog's logic over a real store: rows from and into the
// window's filter, the criterion text with escaped quotes and backslashes,
// and the entries the written filter selects.
#include <memory>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABFilterDialog.h"
#include "data/KDR_ABSubRec.h"
#include "tests/addressbook/core/ab_core_fixture.h"

namespace {

// Stands in for the dialog's controls: the row hooks that KDR_ABFilterDialog works through are
// backed by a vector, so FillRows and StoreRows run without a window. The tests set choices on
// rows, let StoreRows turn them into the filter's expression, and have a second Rows parse that
// expression back through FillRows. Shown flattens the rows to text so one comparison covers them
// all.
class Rows : public KDR_ABFilterDialog {
 public:
  uint16_t AddRow() override {
    rows.push_back(std::make_unique<FixedChoice>(kLast, KDR_AB_STARTS_WITH, ""));
    return static_cast<uint16_t>(rows.size() - 1);
  }
  KDR_ABSearchChoice* GetRow(uint16_t index) override {
    return index < rows.size() ? rows[index].get() : nullptr;
  }
  uint16_t GetRowCount() override { return static_cast<uint16_t>(rows.size()); }
  // kind:qualifier:value of each row.
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (auto& r : rows) {
      uint32_t kind = 0, qualifier = 0;
      KDR_String value;
      r->GetChoice(kind, qualifier, value);
      out.push_back(std::to_string(kind) + ":" + std::to_string(qualifier) + ":" +
                    value.GetBuffer());
    }
    return out;
  }
  // Held by pointer so that a row handed out by GetRow keeps its address when a later AddRow grows
  // the vector.
  std::vector<std::unique_ptr<FixedChoice>> rows;
};

// ExtractCriterion cuts its argument in place, so repeated calls walk the expression, each
// dropping the leading " && ". An escaped quote does not end a value, but a quote after an escaped
// backslash does. An unclosed value gives an empty result and leaves the text as it was, so a loop
// has to stop on empty.
TEST(ABFilterDialog, CriteriaAreTakenOffTheFrontUpToTheirClosingQuote) {
  struct Case {
    const char* text;
    const char* first;
    const char* rest;
  } cases[] = {
      {"LASTNAME == \"smi*\" && COMPANY == \"acme\"", "LASTNAME == \"smi*\"",
       " && COMPANY == \"acme\""},
      {" && COMPANY == \"acme\"", "COMPANY == \"acme\"", ""},
      {"LASTNAME == \"a\\\"b\" && X", "LASTNAME == \"a\\\"b\"", " && X"},
      {"LASTNAME == \"back\\\\\"", "LASTNAME == \"back\\\\\"", ""},
      {"LASTNAME == \"open", "", "LASTNAME == \"open"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    KDR_String text(c.text);
    EXPECT_STREQ(KDR_ABFilterDialog::ExtractCriterion(text).GetBuffer(), c.first) << c.text;
    EXPECT_STREQ(text.GetBuffer(), c.rest) << c.text;
  }
}

class ABFilterDialogTest : public ABCoreTest {};

TEST_F(ABFilterDialogTest, RowsWithValuesBecomeOneSetThatSelectsAndReadsBack) {
  VELAPI_xAddressBookId book = MakeBook("Friends");
  MakeEntry(book, "Smith", "Ann", "Acme");
  MakeEntry(book, "Smithers", "Bob", "Other");
  MakeEntry(book, "Jones", "Cy", "Acme");
  KDR_AddrBookFilter filter;
  filter.SetAddressBookId(book);

  // No filter: one empty row.
  Rows first;
  first.FillRows(filter);
  ASSERT_EQ(first.rows.size(), 1u);
  EXPECT_EQ(first.Shown()[0], "5:1:");

  Rows edited;
  // Row 1 keeps its empty value and must leave neither a criterion nor a stray "&&" between its
  // neighbours.
  for (int i = 0; i < 3; ++i) edited.AddRow();
  edited.rows[0]->SetChoice(kLast, KDR_AB_STARTS_WITH, "Smi");
  edited.rows[2]->SetChoice(kCompany, KDR_AB_EQUALS, "Acme");
  edited.StoreRows(filter);
  ASSERT_EQ(filter.GetSize(), 1u);
  EXPECT_STREQ(filter[0].expression.GetBuffer(), "LASTNAME == \"smi*\" && COMPANY == \"acme\"");
  // Only Smith passes both: Smithers fails on the company, Jones on the last name.
  EXPECT_EQ(filter.CountEntries(), 1u);

  Rows again;
  again.FillRows(filter);
  // The trailing star comes back as qualifier 1, while the capitals typed in "Smi" are lost.
  EXPECT_EQ(again.Shown(), (std::vector<std::string>{"5:1:smi", "10:2:acme"}));

  // Only empty values: no filter at all.
  Rows none;
  none.AddRow();
  // The filter still holds the set stored above, so this also shows that storing replaces old
  // criteria.
  none.StoreRows(filter);
  EXPECT_TRUE(filter.IsEmpty());
}

TEST_F(ABFilterDialogTest, BackslashesQuotesAndBlanksSurviveTheRoundTrip) {
  // Unescaped, the trailing backslash would swallow the closing quote; three blanks count as a
  // value, not as empty.
  for (const char* value : {"o\\", "say \"hi\"", "   "}) {
    KDR_AddrBookFilter filter;
    Rows rows;
    rows.AddRow();
    rows.rows[0]->SetChoice(kFirst, KDR_AB_EQUALS, value);
    rows.StoreRows(filter);
    ASSERT_EQ(filter.GetSize(), 1u) << value;
    Rows back;
    back.FillRows(filter);
    ASSERT_EQ(back.rows.size(), 1u) << value;
    EXPECT_EQ(back.Shown()[0], std::string("6:2:") + value);
  }
}

}  // namespace
