// Base64, quoted-printable and the quoted-string form, and the typed values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/vobject/vdata.h"
#include "lib/vobject/vencoding.h"
#include "lib/vobject/vobject.h"

namespace {

// The caller owns the buffer the converter hands back and releases it with free. The checks are
// EXPECT because ASSERT needs a void function.
std::string ToBase64(const std::string& bytes) {
  char* out = nullptr;
  EXPECT_EQ(VLIB_convertToBase64(bytes.data(),
                                 static_cast<uint32_t>(bytes.size()), &out),
            0u);
  // An absent buffer turns into a visible marker, since building a std::string from null is
  // undefined. The marker also differs from "", so empty input has to yield an empty string and
  // not a null pointer.
  std::string s = out ? out : "<null>";
  free(out);
  return s;
}

// The status goes back to the caller unchecked, because damaged text can report a nonzero status
// and still deliver bytes.
std::string FromBase64(const char* text, uint32_t* status) {
  char* out = nullptr;
  uint32_t length = 0;
  *status = VLIB_convertFromBase64(text, &length, &out);
  // The reported length is used, not the terminator, since decoded data may hold zero bytes.
  std::string s(out ? out : "", out ? length : 0);
  if (out) {
    // The terminator lies just past the counted bytes, so the decoder's buffer needs length + 1
    // bytes.
    EXPECT_EQ(out[length], '\0');
  }
  free(out);
  return s;
}

// Each pair is checked in both directions. For example "a" is 01100001, split into 011000 and
// 010000, which are 24 and 16, so "YQ" and two "=" of padding. The case with zero bytes passes an
// explicit size of 8, as the literal would otherwise end at its first byte.
TEST(VObjectEncoding, Base64Vectors) {
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      {"abc", "YWJj"},
      {"ab", "YWI="},
      {"a", "YQ=="},
      {"", ""},
      {std::string("\0\1\2\3\0\x40\0\xff", 8), "AAECAwBAAP8="},
      {"Man is", "TWFuIGlz"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(ToBase64(k.bytes), k.text);
    // Starting from 99 makes the later check for 0 prove that the decoder wrote the status.
    uint32_t status = 99;
    EXPECT_EQ(FromBase64(k.text, &status), k.bytes) << k.text;
    EXPECT_EQ(status, 0u);
  }
}

// A stray character is reported but does not stop decoding, so the bytes are compared as well as
// the status. "YWJ" carries 18 bits: two whole bytes come out and the last 2 bits are dropped. The
// byte 0xC1 has the low seven bits of "A" (0x41), so masking the high bit would wrongly take it as
// a letter.
TEST(VObjectEncoding, Base64DecodingOfDamagedText) {
  struct Case {
    const char* text;
    std::string bytes;
    uint32_t status;
  } cases[] = {
      {"YW Jj", "abc", VLIB_BASE64_STRAY},      // the blank is skipped
      {"YWJ", "ab", 0},                         // no closing "="
      {"YQ==YWJj", "a", 0},                     // "=" ends decoding
      {"YW\r\nJj", "abc", VLIB_BASE64_STRAY},
      // A byte from 0x80 up is not a letter, whatever its low bits.
      {"YW\xc1Jj", "abc", VLIB_BASE64_STRAY},
  };
  for (const Case& k : cases) {
    uint32_t status = 0;
    EXPECT_EQ(FromBase64(k.text, &status), k.bytes) << k.text;
    EXPECT_EQ(status, k.status) << k.text;
  }
}

// The column is read and updated: it enters as the position on the current output line and leaves
// as the position after the text.
std::string ToQP(const std::string& text, uint32_t* column) {
  char* out = nullptr;
  EXPECT_EQ(VLIB_convertToQuotedPrintable(text.c_str(), &out, column), 0u);
  std::string s = out ? out : "<null>";
  free(out);
  return s;
}

std::string FromQP(const char* text) {
  char* out = nullptr;
  EXPECT_EQ(VLIB_convertFromQuotedPrintable(text, &out), 0u);
  std::string s = out ? out : "<null>";
  free(out);
  return s;
}

// Columns count encoded characters: "a=b" becomes five of them. With 100 letters the 72nd takes
// the column above 71, so a break follows and the other 28 give the final column. An encoded line
// break is ordinary content and does not reset the count, hence 5 + 6 + 5 = 16.
TEST(VObjectEncoding, QuotedPrintableVectors) {
  struct Case {
    std::string text;
    uint32_t column;
    std::string encoded;
    uint32_t columnAfter;
  } cases[] = {
      {"a=b", 0, "a=3Db", 5},
      {"tab\there~\x7f\xe9", 0, "tab=09here=7E=7F=E9", 19},
      {"line1\r\nline2", 0, "line1=0D=0Aline2", 16},
      {std::string(100, 'x'), 0,
       std::string(72, 'x') + "=\r\n" + std::string(28, 'x'), 28},
      // The break follows the byte that takes the column above 71, even
      // the last one; it is the "=" and the line break alone, since a blank
      // after it is content.
      {"xx", 70, "xx=\r\n", 0},
      {"=", 69, "=3D=\r\n", 0},
  };
  for (const Case& k : cases) {
    uint32_t column = k.column;
    EXPECT_EQ(ToQP(k.text, &column), k.encoded);
    EXPECT_EQ(column, k.columnAfter);
  }
}

// An "=" that starts no usable escape is dropped alone and the characters after it stay, so "=3d"
// leaves "3d". The result has no length, only a terminator, so a decoded zero byte would cut it
// short.
TEST(VObjectEncoding, QuotedPrintableDecoding) {
  struct Case {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"a=3Db", "a=b"},
      {"a=3db", "a3db"},  // lower-case digits are not hexadecimal here
      {"=0D=0A", "\r\n"},
      {"x=00y", "x00y"},  // a zero byte is not made
      {"end=", "end"},
      {"=E9t=E9", "\xe9t\xe9"},
  };
  for (const Case& k : cases) EXPECT_EQ(FromQP(k.text), k.decoded) << k.text;
}

// CR LF and a lone LF both turn into the two characters \n, and a blank line gives two of them.
// The column grows by one for the whole quoted text, not by its length: 5 becomes 6. From 72 a
// line break and a blank come first, and the count ends at 1.
TEST(VObjectEncoding, QuotedStringForm) {
  struct Case {
    const char* text;
    uint32_t column;
    const char* quoted;
    uint32_t columnAfter;
  } cases[] = {
      {"a\\b", 0, "\"a\\\\b\"", 1},
      {"x,y;z:w\"", 5, "\"x\\,y\\;z\\:w\\\"\"", 6},
      {"one\r\ntwo\nthree\r\n\r\nfour", 0,
       "\"one\\ntwo\\nthree\\n\\nfour\"", 1},
      {"late", 72, "\r\n \"late\"", 1},
  };
  for (const Case& k : cases) {
    char* out = nullptr;
    uint32_t column = k.column;
    ASSERT_EQ(VLIB_quoteText(k.text, &out, &column), 0u);
    EXPECT_STREQ(out, k.quoted);
    EXPECT_EQ(column, k.columnAfter);
    free(out);
  }
}

TEST(VObjectEncoding, MissingArguments) {
  char* out = nullptr;
  uint32_t length = 0, column = 0;
  EXPECT_EQ(VLIB_convertToBase64(nullptr, 3, &out), VLIB_MISSING_ARG);
  EXPECT_EQ(VLIB_convertFromBase64(nullptr, &length, &out), VLIB_MISSING_ARG);
  EXPECT_EQ(VLIB_convertToQuotedPrintable("a", nullptr, &column),
            VLIB_MISSING_ARG);
  EXPECT_EQ(VLIB_convertFromQuotedPrintable(nullptr, &out), VLIB_MISSING_ARG);
}

TEST(VObjectTypedValues, DatesAndTimes) {
  VLIB_Date d{};
  EXPECT_EQ(VLIB_parseAsDate("1998 06 29", &d), 0u);
  EXPECT_EQ(d.year, 1998);
  EXPECT_EQ(d.month, 6);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(VLIB_parseAsDate("1998/06/29", &d), 0u);
  EXPECT_EQ(VLIB_parseAsDate("1998-06-29", &d), VLIB_BAD_FORM);
  // Month 13 is refused even though the text has the right eight digits.
  EXPECT_EQ(VLIB_parseAsDate("19981329", &d), VLIB_BAD_FORM);
  EXPECT_EQ(d.day, 29);  // filled before the fault
  // Text left over after the day is an error, be it a ninth digit or a time.
  EXPECT_EQ(VLIB_parseAsDate("199806290", &d), VLIB_BAD_FORM);
  EXPECT_EQ(VLIB_parseAsDate("19980629T183223Z", &d), VLIB_BAD_FORM);

  // "Z" sets utc, no suffix sets floating, and a numeric offset sets neither. The sign applies to
  // both offset parts, so -0130 is -1 and -30.
  struct TimeCase {
    const char* text;
    uint32_t status;
    int hour, minute, second, oh, om, utc, floating;
  } times[] = {
      {"18:32:23Z", 0, 18, 32, 23, 0, 0, 1, 0},
      {"183223", 0, 18, 32, 23, 0, 0, 0, 1},
      {"183223+0130", 0, 18, 32, 23, 1, 30, 0, 0},
      {"183223-0130", 0, 18, 32, 23, -1, -30, 0, 0},
      {"183223+05", 0, 18, 32, 23, 5, 0, 0, 0},
      {"243223Z", VLIB_BAD_FORM, 0, 0, 0, 0, 0, 0, 0},
      {"183223*0130", VLIB_BAD_FORM, 0, 0, 0, 0, 0, 0, 0},
      {"1832", VLIB_BAD_FORM, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const TimeCase& k : times) {
    VLIB_Time t{};
    EXPECT_EQ(VLIB_parseAsTime(k.text, &t), k.status) << k.text;
    if (k.status != 0) continue;
    EXPECT_EQ(t.hour, k.hour) << k.text;
    EXPECT_EQ(t.minute, k.minute) << k.text;
    EXPECT_EQ(t.second, k.second) << k.text;
    EXPECT_EQ(t.offsetHours, k.oh) << k.text;
    EXPECT_EQ(t.offsetMinutes, k.om) << k.text;
    EXPECT_EQ(t.utc, k.utc) << k.text;
    EXPECT_EQ(t.floating, k.floating) << k.text;
  }

  VLIB_DateTime dt{};
  EXPECT_EQ(VLIB_parseAsDateTime("19980629t183223Z", &dt), 0u);
  EXPECT_EQ(dt.date.year, 1998);
  EXPECT_EQ(dt.time.second, 23);
  EXPECT_EQ(VLIB_parseAsDateTime("19980629", &dt), VLIB_BAD_FORM);

  char buffer[64];
  dt = VLIB_DateTime{{1998, 6, 29}, {18, 32, 23, 0, 0, 1, 0}};
  EXPECT_EQ(VLIB_formatDateTime(buffer, sizeof buffer, &dt), 0u);
  EXPECT_STREQ(buffer, "19980629T183223Z");
  // The text takes 8 + 1 + 6 + 1 = 16 characters, so 17 bytes with the terminator are just enough
  // and 16 are one short.
  EXPECT_EQ(VLIB_formatDateTime(buffer, 17, &dt), 0u);
  EXPECT_STREQ(buffer, "19980629T183223Z");
  EXPECT_EQ(VLIB_formatDateTime(buffer, 16, &dt), VLIB_BAD_FORM);
  EXPECT_EQ(VLIB_formatDateTime(buffer, 12, &dt), VLIB_BAD_FORM);

  VLIB_Time t{9, 5, 0, -1, -30, 0, 0};
  EXPECT_EQ(VLIB_formatTime(buffer, sizeof buffer, &t), 0u);
  EXPECT_STREQ(buffer, "090500-0130");
  VLIB_Date empty{0, 0, 0};
  EXPECT_EQ(VLIB_formatDate(buffer, sizeof buffer, &empty), VLIB_BAD_FORM);
  VLIB_Date big{123456, 1, 1};
  // Nine bytes hold exactly eight digits and the terminator; a six-digit year needs more.
  char small[9];
  EXPECT_EQ(VLIB_formatDate(small, sizeof small, &big), VLIB_BAD_FORM);
  VLIB_Date date{2024, 2, 9};
  EXPECT_EQ(VLIB_formatDate(small, sizeof small, &date), 0u);
  EXPECT_STREQ(small, "20240209");
}

TEST(VObjectTypedValues, OtherTypes) {
  char buffer[64];
  VLIB_Duration du{};
  EXPECT_EQ(VLIB_parseAsDuration("P1Y2M3DT4H5M6S", &du), 0u);
  EXPECT_EQ(du.years, 1);
  EXPECT_EQ(du.months, 2);
  EXPECT_EQ(du.days, 3);
  EXPECT_EQ(du.hours, 4);
  EXPECT_EQ(du.minutes, 5);
  EXPECT_EQ(du.seconds, 6);
  EXPECT_EQ(VLIB_parseAsDuration("1D", &du), VLIB_BAD_FORM);
  // The fields run from seconds up to years. A nonzero week count replaces all other parts in the
  // output, so they show only once weeks is cleared.
  du = VLIB_Duration{6, 5, 4, 2, 3, 2, 1};
  EXPECT_EQ(VLIB_formatDuration(buffer, sizeof buffer, &du), 0u);
  EXPECT_STREQ(buffer, "P2W");
  du.weeks = 0;
  EXPECT_EQ(VLIB_formatDuration(buffer, sizeof buffer, &du), 0u);
  EXPECT_STREQ(buffer, "P1Y2M3DT4H5M6S");
  // The text needs just 15 bytes, yet 34 are refused: the formatter demands a minimum size beyond
  // the actual length.
  EXPECT_EQ(VLIB_formatDuration(buffer, 34, &du), VLIB_BAD_FORM);

  VLIB_Boolean b{1};
  EXPECT_EQ(VLIB_formatBoolean(buffer, 5, &b), 0u);
  EXPECT_STREQ(buffer, "TRUE");
  b.value = 0;
  // "FALSE" needs six bytes with its terminator, one more than "TRUE".
  EXPECT_EQ(VLIB_formatBoolean(buffer, 5, &b), VLIB_BAD_FORM);
  EXPECT_EQ(VLIB_parseAsBoolean("yes", &b), 0u);
  EXPECT_EQ(b.value, 1);
  EXPECT_EQ(VLIB_parseAsBoolean("maybe", &b), VLIB_BAD_FORM);

  VLIB_UtcOffset o{};
  EXPECT_EQ(VLIB_parseAsUtcOffset("+01 00", &o), 0u);
  EXPECT_EQ(o.hours, 1);
  EXPECT_EQ(o.minutes, 0);
  EXPECT_EQ(VLIB_parseAsUtcOffset("-0130", &o), 0u);
  EXPECT_EQ(o.hours, -1);
  EXPECT_EQ(o.minutes, -30);
  EXPECT_EQ(VLIB_formatUtcOffset(buffer, sizeof buffer, &o), 0u);
  EXPECT_STREQ(buffer, "-0130");
  EXPECT_EQ(VLIB_parseAsUtcOffset("+2400", &o), VLIB_BAD_FORM);
  o = VLIB_UtcOffset{5, 0};
  EXPECT_EQ(VLIB_formatUtcOffset(buffer, sizeof buffer, &o), 0u);
  EXPECT_STREQ(buffer, "+0500");

  VLIB_CalAddress a{};
  EXPECT_EQ(VLIB_parseAsCalAddress("<someone>", &a), 0u);
  EXPECT_STREQ(a.address, "someone");
  EXPECT_STREQ(a.displayName, "");
  EXPECT_EQ(VLIB_parseAsCalAddress("MailTo:someone", &a), 0u);
  EXPECT_STREQ(a.address, "someone");
  // Blanks and tabs around the name and inside the brackets are trimmed, while the blank within
  // the name stays. Formatting then writes the address only.
  EXPECT_EQ(VLIB_parseAsCalAddress(" mailto:Some One \t< a@b.c  >", &a), 0u);
  EXPECT_STREQ(a.address, "a@b.c");
  EXPECT_STREQ(a.displayName, "Some One");
  EXPECT_EQ(VLIB_formatCalAddress(buffer, sizeof buffer, &a), 0u);
  EXPECT_STREQ(buffer, "MAILTO:a@b.c");

  VLIB_Period pe{};
  EXPECT_EQ(VLIB_parseAsPeriod("19980629T183223Z/PT1H", &pe), 0u);
  EXPECT_EQ(pe.explicitEnd, 0);
  EXPECT_EQ(pe.duration.hours, 1);
  EXPECT_EQ(VLIB_formatPeriod(buffer, sizeof buffer, &pe), 0u);
  // The duration inside a period is written with its zero parts, so the input "PT1H" does not come
  // back in the same form.
  EXPECT_STREQ(buffer, "19980629T183223Z/P0Y0M0DT1H0M0S");
  EXPECT_EQ(VLIB_parseAsPeriod("19980629T183223Z", &pe), VLIB_BAD_FORM);

  VLIB_Integer i{};
  EXPECT_EQ(VLIB_parseAsInteger(" -42", &i), 0u);
  EXPECT_EQ(i.value, -42);
  EXPECT_EQ(VLIB_parseAsInteger("4x", &i), VLIB_BAD_FORM);
  // A failed parse leaves 0, neither the leading 4 nor the earlier -42.
  EXPECT_EQ(i.value, 0);
  VLIB_Float f{};
  EXPECT_EQ(VLIB_parseAsFloat(" -1.25xyz", &f), 0u);
  EXPECT_DOUBLE_EQ(f.value, -1.25);
  // Letters after a complete number are tolerated, but not between its digits and the point.
  EXPECT_EQ(VLIB_parseAsFloat("1a.5", &f), VLIB_BAD_FORM);
  f.value = 1e300;  // "%f" of this does not fit 64 bytes
  EXPECT_EQ(VLIB_formatFloat(buffer, sizeof buffer, &f), VLIB_BAD_FORM);

  VLIB_Url u{};
  std::string longUrl(200, 'u');
  EXPECT_EQ(VLIB_parseAsUrl(longUrl.c_str(), &u), 0u);
  // An overlong text is cut to 127 characters and still reports success.
  EXPECT_EQ(strlen(u.text), 127u);

  void* record = nullptr;
  // The type code selects the record that is allocated; the caller casts it to the matching type
  // and frees it.
  EXPECT_EQ(VLIB_parseValue(VLIB_TYPE_DATE, "19980629", &record), 0u);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(static_cast<VLIB_Date*>(record)->day, 29);
  free(record);
  EXPECT_EQ(VLIB_parseValue(VLIB_TYPE_TEXT, "x", &record),
            VLIB_NO_TYPE_PARSER);
  free(record);
  EXPECT_EQ(VLIB_parseValue(0x1FF, "x", &record), VLIB_UNKNOWN_TYPE);
  // The pointer must be null here, so the one freed just above cannot linger in it.
  EXPECT_EQ(record, nullptr);
  VLIB_Date zero{};
  // A zero date alone would give VLIB_BAD_FORM, so this status shows that the null buffer is
  // checked first.
  EXPECT_EQ(VLIB_formatDate(nullptr, 9, &zero), VLIB_MISSING_ARG);
}

}  // namespace
