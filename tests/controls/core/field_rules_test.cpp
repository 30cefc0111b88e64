// The number, decimal and file-name text rules.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "controls/core/KDR_FieldRules.h"

namespace {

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
  EXPECT_EQ(KDR_KeepDigits("a1-2 3x"), "123");
}

TEST(FieldRules, DecimalInputKeepsDigitsAndOneSeparator) {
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
    EXPECT_EQ(KDR_FilterDecimalInput(c.current, c.start, c.end, c.insert, '.'), c.kept);
  }
  EXPECT_EQ(KDR_FilterDecimalInput("2", 1, 1, ",5.", ','), ",5");
}

TEST(FieldRules, DecimalTextIgnoresTheProcessLocale) {
  // A locale with a decimal comma must change nothing: the separator is
  // the catalogue's.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old != nullptr ? old : "C";
  bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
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
    float value = -1;
    EXPECT_EQ(KDR_ParseDecimal(c.text, '.', value), c.ok);
    EXPECT_FLOAT_EQ(value, c.ok ? c.value : -1.0f);
  }
  EXPECT_EQ(KDR_FormatDecimal(2.5f, '.'), "2.500");
  EXPECT_EQ(KDR_FormatDecimal(0.0005f, '.'), "0.001");
  EXPECT_EQ(KDR_FormatDecimal(-1.25f, ','), "-1,250");
  EXPECT_EQ(KDR_DecimalSeparator(), '.');
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in C only";
}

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
