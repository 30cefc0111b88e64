// Letter groups: their number, labels and range texts for one to three
// letters on groupable columns.
#include <string>
#include <vector>

#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "tests/addressbook/core/ab_core_fixture.h"

namespace {

// Builds a grouping from a column and a letter count, copies one group out of it, and compares the
// label, the filter's texts and the index number with a table row. Texts joins the filter's sets
// with a bar, so a single string shows how many sets there are and in which order. The later
// checks read groups by index instead, and cover assignment, a column without groups and the label
// helpers.
std::string Texts(const KDR_ABGroupDef& def) {
  std::string out;
  const KDR_AddrBookFilter& f = def.GetFilter();
  for (uint32_t i = 0; i < f.GetSize(); ++i) {
    if (i != 0) out += " | ";
    out += f[i].expression.GetBuffer();
  }
  return out;
}

TEST_F(ABCoreTest, GroupsOfOneToThreeLetters) {
  struct Case {
    // The group count is 26 letters divided by the letter count, rounded up, plus one for "Other":
    // 3 letters give 9 + 1 = 10, 2 give 13 + 1 = 14.
    uint32_t column, letters, groups;
    uint32_t index;
    const char* label;
    // A range ends before the next group's first letter. The range holding Z has no such letter
    // and ends at "z*" inclusive.
    const char* text;
    uint32_t key;
  } cases[] = {
      {2, 3, 10, 0, "ABC", "LASTNAME >= \"a\" && LASTNAME < \"d\"", 1},
      {2, 3, 10, 7, "VWX", "LASTNAME >= \"v\" && LASTNAME < \"y\"", 1},
      {2, 3, 10, 8, "YZ", "LASTNAME >= \"y\" && LASTNAME <= \"z*\"", 1},
      {2, 3, 10, 9, "Other", "LASTNAME < \"a\" | LASTNAME > \"z*\"", 1},
      {8, 2, 14, 0, "AB", "COMPANY >= \"a\" && COMPANY < \"c\"", 5},
      {8, 2, 14, 12, "YZ", "COMPANY >= \"y\" && COMPANY <= \"z*\"", 5},
      {8, 2, 14, 13, "Other", "COMPANY < \"a\" | COMPANY > \"z*\"", 5},
      {3, 1, 27, 24, "Y", "FIRSTNAME >= \"y\" && FIRSTNAME < \"z\"", 2},
      {3, 1, 27, 25, "Z", "FIRSTNAME >= \"z\" && FIRSTNAME <= \"z*\"", 2},
      {22, 1, 27, 0, "A", "COUNTRY[QUAL_ADDRESS_HOME] >= \"a\" && "
                          "COUNTRY[QUAL_ADDRESS_HOME] < \"b\"", 12},
      {25, 3, 10, 1, "DEF", "USER#2 >= \"d\" && USER#2 < \"g\"", 7},
  };
  for (const Case& c : cases) {
    KDR_AddrBookGrouping grouping(c.column, c.letters);
    ASSERT_EQ(grouping.GetGroupCount(), c.groups) << c.column << "/" << c.letters;
    KDR_ABGroupDef def;
    grouping.GetGroup(c.index, def);
    EXPECT_STREQ(def.GetLabel().GetBuffer(), c.label);
    EXPECT_EQ(Texts(def), c.text);
    EXPECT_EQ(def.GetFilter()[0].indexNumber, c.key) << c.text;
    EXPECT_EQ(grouping.GetInfo()->column, c.column);
    EXPECT_EQ(grouping.GetInfo()->letters, c.letters);
    // The "Other" group's second set keeps the cleared key.
    if (std::string(c.label) == "Other") {
      // Index 1 is read under this condition because the letter groups in the table have one set.
      EXPECT_EQ(def.GetFilter()[1].indexNumber, 1u);
    }
  }

  // The labels of two letters, and a copy that is not rebuilt.
  KDR_AddrBookGrouping two(2, 2);
  std::vector<std::string> labels;
  for (uint32_t g = 0; g < two.GetGroupCount(); ++g) labels.push_back(two[g].GetLabel().GetBuffer());
  EXPECT_EQ(labels, (std::vector<std::string>{"AB", "CD", "EF", "GH", "IJ", "KL", "MN", "OP",
                                               "QR", "ST", "UV", "WX", "YZ", "Other"}));
  KDR_AddrBookGrouping copy;
  copy = two;
  EXPECT_EQ(copy.GetGroupCount(), 14u);
  EXPECT_EQ(Texts(copy[5]), Texts(two[5]));
  EXPECT_EQ(KDR_AddrBookGrouping(9, 3).GetGroupCount(), 0u);  // not groupable

  KDR_String text;
  EXPECT_TRUE(KDR_AddrBookGrouping::NextLabel(text, true));
  EXPECT_STREQ(text.GetBuffer(), "A");
  // The string still holds "A" here, so the label must replace the text, not extend it.
  KDR_AddrBookGrouping::SetOtherLabel(text);
  EXPECT_STREQ(text.GetBuffer(), "Other");
}

}  // namespace
