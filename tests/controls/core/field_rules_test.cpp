// The number, decimal and file-name text rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "controls/core/KDR_FieldRules.h"

namespace {

// Reading stops at the first character that is not a digit, so "42abc7" gives 42 and a leading
// space gives 0. Larger numbers stay at 65535, where a plain cast to uint16_t would turn 70000
// into 4464.
TEST(FieldRules, NumberValueSaturatesInsteadOfWrapping) {
  struct Case {
    const char* text;
    uint16_t value;
  } cases[] = {{"", 0},          {"abc", 0},       {"0", 0},         {"42", 42},
               {"42abc7", 42},   {"65535", 65535}, {"65536", 65535}, {"70000", 65535},
               {"99999999999999999999", 65535},   {" 5", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(KDR_NumberFieldValue(c.text), c.value);
  }
  // Here characters other than digits are skipped instead of ending the scan, so the 3 after the
  // space is kept.
  EXPECT_EQ(KDR_KeepDigits("a1-2 3x"), "123");
}

TEST(FieldRules, DecimalInputKeepsDigitsAndOneSeparator) {
  // The insert replaces the range from start to end of the current text. A separator inside that
  // range does not count as already present, one outside it does.
  struct Case {
    const char* current;
    uint32_t start, end;
    const char* insert;
    const char* kept;
  } cases[] = {
      {"", 0, 0, "12.5", "12.5"},
      {"", 0, 0, "1.2.3", "1.23"},
      {"1.5", 3, 3, ".7", "7"},          // the text holds one already
      {"1.5", 1, 2, ".", "."},           // replacing the separator itself
      {"", 0, 0, "-3,5e2 x", "352"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " + " + c.insert);
    // The result is the part of the insert that may go in, not the whole new text.
    EXPECT_EQ(KDR_FilterDecimalInput(c.current, c.start, c.end, c.insert, '.'), c.kept);
  }
  EXPECT_EQ(KDR_FilterDecimalInput("2", 1, 1, ",5.", ','), ",5");
}

// Switches LC_NUMERIC to a locale whose decimal point is a comma. A
// machine without one installed gets it compiled by localedef into a
// private folder, found through LOCPATH while the test runs.
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because a later setlocale call may overwrite the string behind the returned
    // pointer.
    saved_ = old != nullptr ? old : "C";
    if (Use()) return;
    char dir[] = "/tmp/qvlocXXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir_ +
                                "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    const char* locpath = std::getenv("LOCPATH");
    hadLocpath_ = locpath != nullptr;
    if (hadLocpath_) oldLocpath_ = locpath;
    setenv("LOCPATH", dir_.c_str(), 1);
    Use();
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    // The folder name is empty when the locale was already installed or no folder could be made.
    // LOCPATH was not touched then, and nothing needs removing.
    if (!dir_.empty()) {
      if (hadLocpath_) setenv("LOCPATH", oldLocpath_.c_str(), 1);
      else unsetenv("LOCPATH");
      std::system(("rm -rf '" + dir_ + "'").c_str());
    }
  }
  bool active() const { return active_; }

 private:
  // Checks the decimal point as well as the name, since the tests depend on the comma itself.
  bool Use() {
    active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr &&
              std::localeconv()->decimal_point[0] == ',';
    return active_;
  }
  std::string saved_, dir_, oldLocpath_;
  bool hadLocpath_ = false;
  bool active_ = false;
};

TEST(FieldRules, DecimalTextIgnoresTheProcessLocale) {
  // A locale with a decimal comma must change nothing: the separator is
  // the catalogue's.
  CommaLocale locale;
  // Stops the test here, because with a decimal point in force even a parser built on strtof could
  // pass the checks below.
  ASSERT_TRUE(locale.active()) << "no decimal-comma locale could be made";
  // The C library itself now reads "1.5" as 1 and writes a comma.
  EXPECT_FLOAT_EQ(std::strtof("1.5", nullptr), 1.0f);
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"", false, 0},       {"1.5", true, 1.5f}, {".25", true, 0.25f},
               {"7.", true, 7.0f},   {".", true, 0.0f},   {"12", true, 12.0f},
               {"1a.5", false, 0},   {"1.5a", false, 0},  {"1.2.3", false, 0},
               {"1,5", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A value no case expects, which shows that a failed parse leaves the output variable as it
    // was.
    float value = -1;
    EXPECT_EQ(KDR_ParseDecimal(c.text, '.', value), c.ok);
    EXPECT_FLOAT_EQ(value, c.ok ? c.value : -1.0f);
  }
  EXPECT_EQ(KDR_FormatDecimal(2.5f, '.'), "2.500");
  // Three decimals are written, rounded: the float nearest 0.0005 lies slightly above it and so
  // becomes 0.001.
  EXPECT_EQ(KDR_FormatDecimal(0.0005f, '.'), "0.001");
  EXPECT_EQ(KDR_FormatDecimal(-1.25f, ','), "-1,250");
  EXPECT_EQ(KDR_DecimalSeparator(), '.');
}

// Mode 1 only trims the blanks around the name. Mode 2 also ends the text with exactly one slash
// and turns a blank field into "./".
TEST(FieldRules, FileFieldTextByMode) {
  struct Case {
    const char* shown;
    uint32_t mode;
    const char* text;
  } cases[] = {
      {"  /tmp/a.txt  ", 1, "/tmp/a.txt"}, {"", 1, ""},
      {"  /tmp/out ", 2, "/tmp/out/"},     {"/tmp/out/", 2, "/tmp/out/"},
      {"   ", 2, "./"},                    {"", 2, "./"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    KDR_String out;
    KDR_FileFieldText(c.shown, c.mode, out);
    EXPECT_STREQ(out.GetBuffer(), c.text);
  }
}

}  // namespace
