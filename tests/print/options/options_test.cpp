// Print layouts over a real profile file: built-in defaults, section
// names, the stored lists and their checks, new, deleted and current
// layouts, and the comparison the options dialog relies on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/CMotifProfile.h"
#include "print/options/KDR_PrintingOptions.h"
#include "tests/data/report_recorder.h"
#include "tests/print/print_profile.h"

namespace {

// Checks how a layout record moves between memory and its profile section. Load puts stored lists
// over the defaults, Save writes them back, and SaveAsNew, DeleteLayout and LoadCurrent manage
// numbered layouts and the one in use. The fixture inherits the profile helper, so tests write
// keys with Put and read the raw text with File. The current layout is shared between records, so
// the order of LoadCurrent, Put and DeleteLayout calls matters.
class Options : public ::testing::Test, public PrintProfile {
 protected:
  ReportRecorder reports;
};

// Built-in ids do not appear in their section names: 21040 is stored under PR2554. User numbers
// are used as they are, so 7 gives PR7.
TEST_F(Options, BuiltInDefaultsAndSections) {
  struct Case {
    int32_t id;
    const char* name;
    const char* section;
    int orientation, width, columns, rows, marginRight, innerLeft;
    uint32_t dayColumn2, marginUnit;
  } cases[] = {
      {21040, "Portrait", "PR2554", 1, 0, 1, 1, 55, 0, 21022, 1},
      {21043, "Landscape, Narrow margins (Trifold)", "PR2766", 2, 0, 1, 1, 15, 0, 21035, 1},
      {21053, "Day-Timer Junior Pocket", "PR2485", 1, 850, 3, 2, 24, 41, 21030, 1},
      {21062, "TimeManager", "PR2492", 1, 827, 2, 1, 39, 39, 21034, 0},
      {21068, "Two pages on one", "PR2557", 2, 0, 2, 1, 0, 20, 21034, 1},
      {21070, "Four pages on one", "PR2558", 1, 0, 2, 2, 0, 20, 21034, 1},
  };
  for (const Case& c : cases) {
    KDR_PrintingOptions o;
    o.Load(c.id);  // no section in the profile: the defaults alone
    EXPECT_STREQ(o.layoutName, c.name);
    EXPECT_STREQ(o.bodyTypeface, "DEFAULT");
    EXPECT_EQ(o.orientation, c.orientation) << c.id;
    EXPECT_EQ(o.sheetWidth, c.width) << c.id;
    EXPECT_EQ(o.columns, c.columns) << c.id;
    EXPECT_EQ(o.rows, c.rows) << c.id;
    EXPECT_EQ(o.marginRight, c.marginRight) << c.id;
    EXPECT_EQ(o.innerLeft, c.innerLeft) << c.id;
    EXPECT_EQ(o.dayColumn2, c.dayColumn2) << c.id;
    EXPECT_EQ(o.marginUnit, c.marginUnit) << c.id;
    EXPECT_EQ(o.cutLines, 0);
    EXPECT_EQ(o.multiWeekWeeksPerPage, 2u);
    char section[16];
    KDR_PrintingOptions::GetSectionName(c.id, section);
    EXPECT_STREQ(section, c.section);
  }
  char section[16];
  EXPECT_EQ(KDR_PrintingOptions::GetSectionName(7, section), 7);
  EXPECT_STREQ(section, "PR7");
  // Loading a layout that has no section is normal and must not be reported.
  EXPECT_TRUE(reports.reports.empty());
}

TEST_F(Options, UnknownLayoutsAreReported) {
  KDR_PrintingOptions o;
  o.SetDefaults(21046);  // a name but no defaults
  EXPECT_TRUE(reports.HasInternal("KDR_PrintingOptions", 130));
  EXPECT_STREQ(o.layoutName, "Portrait");
  char section[16];
  // The fallback id goes straight into the name, giving PR21040 and not the PR2554 that Portrait's
  // own id maps to.
  EXPECT_EQ(KDR_PrintingOptions::GetSectionName(21046, section), 21040);
  EXPECT_STREQ(section, "PR21040");
  EXPECT_TRUE(reports.HasInternal("KDR_PrintingOptions", 150));
}

TEST_F(Options, SavedSectionHoldsItsKeysInOrder) {
  KDR_PrintingOptions o;
  o.Load(21040);
  // Moved off its default of 0, so that reading back 1 below proves it was stored.
  o.cutLines = 1;
  o.Save(21040);
  std::string file = File();
  EXPECT_EQ(file.find("[PR21040]"), std::string::npos);
  size_t at = file.find("[PR2554]");
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> keys;
  std::istringstream lines(file.substr(at));
  std::string line;
  // Skips the section header; the loop then collects keys up to a blank line or the next section.
  std::getline(lines, line);
  while (std::getline(lines, line) && !line.empty() && line[0] != '[')
    keys.push_back(line);
  // The profile file puts each new key at the head of its section: the
  // file reads the writes backwards.
  std::vector<std::string> want = {
      "PR_LAYOUTNAME=Portrait",
      "PR_BODYTEXTTYPEFACE=DEFAULT",
      "PR_HEADLINETYPEFACE=DEFAULT",
      "PR_BODYTEXTFONTSIZE=1",
      "PR_HEADLINEFONTSIZE=1",
      "PR_SHEETMETRIC=1,1,0,0,1,1,55,55,55,55,0,0,0,0",
      "PR_DAYLISTOPTIONS=1,25,1,1000,0,0,1,1,0,1,0,0,0",
      "PR_DAYOPTIONS=21023,21022,21037,480,1020,0,0,0,1,1,1",
      "PR_TASKOPTIONS=1,1000,1,1,0",
      "PR_WEEKOPTIONS=480,1020,1,0,0,0,1,1,1,1",
      "PR_MONTHOPTIONS=1,0,1,1",
      "PR_MULTIWEEKOPTIONS=1,0,1,1,2",
      "PR_FUTURUSE=1,0,0,0,0,0,0,0,0,0",
  };
  // The list above is written without blanks, while the file has one on each side of the first
  // equals sign.
  for (std::string& w : want) w.replace(w.find('='), 1, " = ");
  // Reverse iterators turn the write order into the file order.
  EXPECT_EQ(keys, std::vector<std::string>(want.rbegin(), want.rend()));
  KDR_PrintingOptions back;
  back.Load(21040);
  EXPECT_EQ(back.cutLines, 1);
  EXPECT_FALSE(back.IsDifferent(o));
}

// A list with the wrong number of entries, a value that is not a number or one out of range is
// dropped whole, and the defaults stay. For example, 480 to 600 is 120 minutes and passes, 480 to
// 599 is 119 and fails, and 1320 to 1441 is long enough but ends after 1440.
TEST_F(Options, StoredListsAreTakenWholeOrNotAtAll) {
  struct Case {
    const char* key;
    const char* value;
    bool taken;
  } cases[] = {
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,0,20,20,20,20", true},
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,20,20,20,20", false},        // one short
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,0,20,20,20,20,9", false},    // one long
      {"PR_SHEETMETRIC", "1,2,0,0,0,1,0,0,0,0,20,20,20,20", false},      // no columns
      {"PR_SHEETMETRIC", "1,2,0,0,6,1,0,0,0,0,20,20,20,20", false},      // six columns
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,601,0,0,0,20,20,20,20", false},    // outer margin
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,0,20,301,20,20", false},     // inner margin
      {"PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,0,20,20,20,x", false},
      {"PR_DAYOPTIONS", "21023,21022,21037,480,600,0,0,0,1,1,1", true},  // exactly 120
      {"PR_DAYOPTIONS", "21023,21022,21037,480,599,0,0,0,1,1,1", false},
      {"PR_DAYOPTIONS", "21023,21022,21037,1320,1441,0,0,0,1,1,1", false},
      {"PR_WEEKOPTIONS", "0,1440,1,0,0,0,1,1,1,1", true},
      {"PR_WEEKOPTIONS", "900,800,1,0,0,0,1,1,1,1", false},
      {"PR_MULTIWEEKOPTIONS", "1,0,1,1,5", true},
      {"PR_MULTIWEEKOPTIONS", "1,0,1,1,0", false},
      {"PR_MULTIWEEKOPTIONS", "1,0,1,1,6", false},
  };
  for (const Case& c : cases) {
    // Removes the previous case's list, which would otherwise still be read.
    profile->DeleteSection("PR2554");
    Put("PR2554", c.key, c.value);
    KDR_PrintingOptions defaults, o;
    defaults.Load(21041);  // differs from Portrait in its margins only
    // Resets the record to Portrait in memory without reading the profile, so it stays free of the
    // list under test.
    defaults.SetDefaults(21040);
    o.Load(21040);
    // A difference from the defaults means the list was taken. This works because each accepted
    // case holds some value that is not Portrait's default, such as an end of 600 in place of
    // 1020.
    EXPECT_EQ(o.IsDifferent(defaults), c.taken) << c.key << "=" << c.value;
  }
  Put("PR2554", "PR_SHEETMETRIC", "1,2,0,0,2,1,0,0,0,0,20,20,20,20");
  KDR_PrintingOptions o;
  o.Load(21040);
  EXPECT_EQ(o.orientation, 2);
  EXPECT_EQ(o.columns, 2);
  EXPECT_EQ(o.cutLines, 0);  // never from the sheet list
}

TEST_F(Options, UserLayoutsFillTheFirstFreeNumber) {
  KDR_PrintingOptions o;
  o.Load(21070);
  for (int want = 1; want <= 3; ++want) {
    std::snprintf(o.layoutName, sizeof(o.layoutName), "Mine %d", want);
    int32_t id = 0;
    // 0 means saved, with the number passed back through the pointer.
    ASSERT_EQ(o.SaveAsNew(&id), 0);
    EXPECT_EQ(id, want);
  }
  KDR_PrintingOptions::DeleteLayout(2);
  int32_t id = 0;
  ASSERT_EQ(o.SaveAsNew(&id), 0);
  // DeleteLayout empties number 2 and leaves 3 where it is, so the lowest free number is 2 again.
  EXPECT_EQ(id, 2);

  // A user layout whose section lacks its name keeps the name it had.
  Put("PR7", "PR_SHEETMETRIC", "1,1,0,0,1,1,10,10,10,10,0,0,0,0");
  KDR_PrintingOptions u;
  std::snprintf(u.layoutName, sizeof(u.layoutName), "Before");
  u.Load(7);
  EXPECT_STREQ(u.layoutName, "Before");
  EXPECT_EQ(u.marginTop, 10);
  EXPECT_EQ(u.dayColumn2, 21022u);  // Portrait's defaults under the list

  KDR_PrintingOptions gone;
  gone.Load(2);  // the deleted layout leaves nothing behind
  // The name is the one left in o by the last round of the loop, saved again under number 2.
  // Layout 3 has not moved.
  EXPECT_STREQ(gone.layoutName, "Mine 3");
  KDR_PrintingOptions::DeleteLayout(2);
  gone.Load(2);
  // The saved copy came from 21070, whose second column is 21034. Portrait's 21022 shows that the
  // deleted section no longer supplies anything.
  EXPECT_EQ(gone.dayColumn2, 21022u);
  for (int n = 1; n <= 99; ++n) Put("PR" + std::to_string(n), "PR_LAYOUTNAME", "x");
  // A marker value: with all 99 numbers taken, SaveAsNew returns 1 and must leave the id alone.
  id = -1;
  EXPECT_EQ(o.SaveAsNew(&id), 1);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(File().find("[PR100]"), std::string::npos);
}

TEST_F(Options, CurrentLayoutIsReadOnceAndFollowsDeletion) {
  Put("PRINTOUT", "PR_LAYOUT", "5");
  Put("PR5", "PR_LAYOUTNAME", "Five");
  KDR_PrintingOptions a;
  a.LoadCurrent();
  EXPECT_EQ(a.layoutId, 5);
  EXPECT_STREQ(a.layoutName, "Five");
  // Changes the profile behind the shared current layout, to show that the next LoadCurrent does
  // not look at it.
  Put("PRINTOUT", "PR_LAYOUT", "21068");
  KDR_PrintingOptions b;
  b.LoadCurrent();  // copied, not read again
  EXPECT_EQ(b.layoutId, 5);
  KDR_PrintingOptions::DeleteLayout(5);
  KDR_PrintingOptions c;
  c.LoadCurrent();
  // Deleting the layout in use puts Portrait in its place, not the 21068 that was put in the
  // profile meanwhile.
  EXPECT_EQ(c.layoutId, 21040);
  EXPECT_STREQ(c.layoutName, "Portrait");
  c.layoutId = 21070;
  c.WriteCurrentLayout();
  EXPECT_NE(File().find("PR_LAYOUT = 21070"), std::string::npos);
}

// Neither the id, the name, the keep-formatting switch, abColumns nor the letter case of a
// typeface counts as a difference. The layout dialog tests do treat the keep-formatting switch as
// an edit, so a caller that cares about it must compare it separately.
TEST_F(Options, ComparisonLeavesOutNameAndKeepFormatting) {
  KDR_PrintingOptions a, b;
  b.listKeepFormatting = 1;
  b.layoutId = 3;
  std::snprintf(b.layoutName, sizeof(b.layoutName), "Other");
  std::snprintf(b.bodyTypeface, sizeof(b.bodyTypeface), "default");
  b.abColumns = 3;
  EXPECT_FALSE(a.IsDifferent(b));
  b.cutLines = 1;
  EXPECT_TRUE(a.IsDifferent(b));
  // Put back so that the next difference stands alone.
  b.cutLines = 0;
  b.listTitleOnOwnLine = 1;
  EXPECT_TRUE(a.IsDifferent(b));
}

TEST(PaperTable, SizesInPageUnits) {
  struct Case {
    int index;
    int32_t w, h;
  } cases[] = {{15, 8500, 11000}, {4, 8270, 11690}, {0, 0, 0}, {13, 17000, 11000},
               {37, 3870, 7500}, {38, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    // Starting from -1 shows that both sizes are set to 0 for an index outside the table, not left
    // untouched.
    int32_t w = -1, h = -1;
    KDR_PrintingOptions::GetPaperSize(c.index, &w, &h);
    EXPECT_EQ(w, c.w) << c.index;
    EXPECT_EQ(h, c.h) << c.index;
  }
}

}  // namespace
