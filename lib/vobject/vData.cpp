// Parsers and formatters of the typed values.
#include "lib/vobject/vdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

namespace {

// Turns the text of calendar values into records and back, with one parser and one formatter for
// each value type. The public parsers check for null pointers, and the date, time and duration
// ones hand over to helpers that take a length, so DATE-TIME and PERIOD can pass on slices of a
// longer text without copying it. Failures come back as a status, by which time a record may be
// partly filled. Composite formatters write one part and pass the rest of the buffer to the next
// formatter. VLIB_parseValue allocates a record by type code and calls the matching parser.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}
// Both characters must already be known to be digits, as nothing is checked here. "42" gives 4 *
// 10 + 2 = 42.
int Two(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The answer to a snprintf of n characters: 1 for a text that did not fit
// (the buffer is then emptied).
uint32_t Fits(char* buffer, uint32_t size, int n) {
  // snprintf returns the length it wanted without the terminator, so n equal to size already means
  // a cut text: five characters need a size of 6. A negative n is an output error.
  if (n < 0 || static_cast<uint32_t>(n) >= size) {
    if (size > 0) buffer[0] = '\0';
    return VLIB_BAD_FORM;
  }
  return 0;
}

// DATE from the first n bytes of the text.
uint32_t ParseDateN(const char* text, size_t n, VLIB_Date* out) {
  // These defaults remain when the text is refused early. Fields are later filled day first, so a
  // bad month leaves the parsed day in the record.
  out->year = 0;
  out->month = 1;
  out->day = 1;
  char digits[8];
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    // Spaces and slashes may stand anywhere, so "2024/03/15" and "20240315" yield the same eight
    // digits.
    if (c == ' ' || c == '/') continue;
    if (!IsDigit(c)) return VLIB_BAD_FORM;
    // Refuses a ninth digit before it would be stored past the end of the array.
    if (count == 8) return VLIB_BAD_FORM;
    digits[count++] = c;
  }
  if (count != 8) return VLIB_BAD_FORM;
  // The digits are in the order year, month, day. For "20240315" the day is 15, the month 3 and
  // the year 20 * 100 + 24 = 2024. The day is checked against 31 whatever the month is.
  int day = Two(digits + 6);
  if (day < 1 || day > 31) return VLIB_BAD_FORM;
  out->day = day;
  int month = Two(digits + 4);
  if (month < 1 || month > 12) return VLIB_BAD_FORM;
  out->month = month;
  out->year = Two(digits) * 100 + Two(digits + 2);
  return 0;
}

// White space and colons are dropped first; the number of characters kept then tells the form: 6
// for a floating time, 7 with Z, 9 with an offset in hours, 11 with hours and minutes. The clock
// fields are stored before the suffix is checked, so a bad suffix fails with them already filled.
uint32_t ParseTimeN(const char* text, size_t n, VLIB_Time* out) {
  char kept[12];
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (IsWhite(c) || c == ':') continue;
    if (!IsDigit(c) && c != 'Z' && c != 'z' && c != '+' && c != '-') {
      return VLIB_BAD_FORM;
    }
    if (count == sizeof kept) return VLIB_BAD_FORM;
    kept[count++] = c;
  }
  if (count != 6 && count != 7 && count != 9 && count != 11) {
    return VLIB_BAD_FORM;
  }
  for (int i = 0; i < 6; ++i) {
    if (!IsDigit(kept[i])) return VLIB_BAD_FORM;
  }
  int hour = Two(kept), minute = Two(kept + 2), second = Two(kept + 4);
  if (hour >= 24 || minute >= 60 || second >= 60) return VLIB_BAD_FORM;
  out->hour = hour;
  out->minute = minute;
  out->second = second;
  // The branches below set only what their own form needs, so a reused record would otherwise keep
  // an old offset or flag.
  out->offsetHours = 0;
  out->offsetMinutes = 0;
  out->utc = 0;
  out->floating = 0;
  if (count == 6) {
    out->floating = 1;
    return 0;
  }
  if (count == 7) {
    if (kept[6] != 'Z' && kept[6] != 'z') return VLIB_BAD_FORM;
    out->utc = 1;
    return 0;
  }
  char sign = kept[6];
  if (sign != '+' && sign != '-') return VLIB_BAD_FORM;
  for (size_t i = 7; i < count; ++i) {
    if (!IsDigit(kept[i])) return VLIB_BAD_FORM;
  }
  // kept[6] is the sign, so the offset digits start at 7. "101500-0530" keeps 11 characters and
  // gives -5 hours and -30 minutes: both parts carry the sign.
  int oh = Two(kept + 7);
  int om = (count == 11) ? Two(kept + 9) : 0;
  if (oh >= 24 || om >= 60) return VLIB_BAD_FORM;
  out->offsetHours = (sign == '-') ? -oh : oh;
  out->offsetMinutes = (sign == '-') ? -om : om;
  return 0;
}

// Splits at the first capital T, or at the first small one if there is no capital. Both halves are
// parsed even when the date fails; if both fail, the status of the time is the one returned.
uint32_t ParseDateTimeN(const char* text, size_t n, VLIB_DateTime* out) {
  const char* t = static_cast<const char*>(memchr(text, 'T', n));
  if (t == nullptr) t = static_cast<const char*>(memchr(text, 't', n));
  if (t == nullptr) return VLIB_BAD_FORM;
  uint32_t dateStatus =
      ParseDateN(text, static_cast<size_t>(t - text), &out->date);
  // The T belongs to neither half. For "20240315T101500" n is 15 and the T is at 8, which leaves
  // 15 - 8 - 1 = 6 characters for the time.
  uint32_t timeStatus =
      ParseTimeN(t + 1, n - static_cast<size_t>(t - text) - 1, &out->time);
  return timeStatus != 0 ? timeStatus : dateStatus;
}

// Collects a number and stores it when its unit letter arrives: "P1DT2H30M" gives 1 day, 2 hours
// and 30 minutes. A wrong character, a minus sign included, sets the status but does not end the
// loop, so the record still receives the units that follow.
uint32_t ParseDurationN(const char* text, size_t n, VLIB_Duration* out) {
  memset(out, 0, sizeof *out);
  uint32_t status = 0;
  if (n == 0 || (text[0] != 'P' && text[0] != 'p')) status = VLIB_BAD_FORM;
  int32_t number = 0;
  bool timePart = false;
  for (size_t i = 0; i < n; ++i) {
    char c = VLIB_upper(text[i]);
    if (IsDigit(c)) {
      number = number * 10 + (c - '0');
      continue;
    }
    switch (c) {
      case 'Y':
        out->years = number;
        break;
      case 'M':
        // M means months before the T and minutes after it, so "P2M" and "PT2M" fill different
        // fields.
        if (timePart) {
          out->minutes = number;
        } else {
          out->months = number;
        }
        break;
      case 'W':
        out->weeks = number;
        break;
      case 'D':
        out->days = number;
        break;
      case 'H':
        out->hours = number;
        break;
      case 'S':
        out->seconds = number;
        break;
      case 'T':
        timePart = true;
        continue;
      case 'P':
        continue;
      default:
        status = VLIB_BAD_FORM;
        continue;
    }
    // Reached only after a unit letter, so that the next number starts afresh.
    number = 0;
  }
  return status;
}

// toSize must be at least 1, because toSize - 1 is unsigned and would wrap around for 0. A longer
// text is cut without telling the caller: 8 bytes take at most 7 characters and the terminator.
void CopyCut(char* to, size_t toSize, const char* from, size_t n) {
  if (n > toSize - 1) n = toSize - 1;
  memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

uint32_t VLIB_parseAsDate(const char* text, VLIB_Date* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  return ParseDateN(text, strlen(text), out);
}

uint32_t VLIB_parseAsTime(const char* text, VLIB_Time* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  return ParseTimeN(text, strlen(text), out);
}

uint32_t VLIB_parseAsDateTime(const char* text, VLIB_DateTime* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  return ParseDateTimeN(text, strlen(text), out);
}

uint32_t VLIB_parseAsDuration(const char* text, VLIB_Duration* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  return ParseDurationN(text, strlen(text), out);
}

// Reads a sign, digits and a fraction by hand, so the decimal point does not depend on the locale
// as it would with strtod. Before the point a foreign character is an error, and the digits read
// so far are still stored; after the point it merely ends the number, so "1.5x" gives 1.5. An
// empty text gives 0 with status 0.
uint32_t VLIB_parseAsFloat(const char* text, VLIB_Float* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  out->value = 0;
  const char* p = text;
  while (*p == ' ') ++p;
  double sign = 1;
  if (*p == '+' || *p == '-') {
    if (*p == '-') sign = -1;
    ++p;
  }
  double value = 0;
  uint32_t status = 0;
  for (; *p != '\0' && *p != '.'; ++p) {
    if (!IsDigit(*p)) {
      status = VLIB_BAD_FORM;
      break;
    }
    value = value * 10 + (*p - '0');
  }
  if (status == 0 && *p == '.') {
    // Each further digit weighs a tenth of the one before: "12.25" is 12 + 2 * 0.1 + 5 * 0.01.
    double scale = 0.1;
    for (++p; IsDigit(*p); ++p) {
      value += (*p - '0') * scale;
      scale /= 10;
    }
  }
  out->value = sign * value;
  return status;
}

// The loop only admits digits, signs and white space; strtol then does the reading and stops where
// the number ends, so "12 34" gives 12. A text without digits gives 0 with status 0.
uint32_t VLIB_parseAsInteger(const char* text, VLIB_Integer* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  out->value = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!IsDigit(*p) && *p != '+' && *p != '-' && !IsWhite(*p)) {
      return VLIB_BAD_FORM;
    }
  }
  out->value = static_cast<int32_t>(strtol(text, nullptr, 10));
  return 0;
}

// The first character after the slash picks the form: P starts a duration, anything else is read
// as an end DATE-TIME. explicitEnd records which of the two fields was filled, and
// VLIB_formatPeriod goes by it. Both parts are parsed even if the start fails, and a failure of
// the second part hides that of the first. Without a slash the record is not touched.
uint32_t VLIB_parseAsPeriod(const char* text, VLIB_Period* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  const char* slash = strchr(text, '/');
  if (slash == nullptr) return VLIB_BAD_FORM;
  uint32_t startStatus =
      ParseDateTimeN(text, static_cast<size_t>(slash - text), &out->start);
  const char* rest = slash + 1;
  uint32_t restStatus;
  if (rest[0] == 'P' || rest[0] == 'p') {
    restStatus = ParseDurationN(rest, strlen(rest), &out->duration);
    out->explicitEnd = 0;
  } else {
    restStatus = ParseDateTimeN(rest, strlen(rest), &out->end);
    out->explicitEnd = 1;
  }
  return restStatus != 0 ? restStatus : startStatus;
}

// The text is taken as it is, with no check of its form. One too long for the field is cut, still
// with status 0.
uint32_t VLIB_parseAsUrl(const char* text, VLIB_Url* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  CopyCut(out->text, sizeof out->text, text, strlen(text));
  return 0;
}

uint32_t VLIB_parseAsUtcOffset(const char* text, VLIB_UtcOffset* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  out->hours = 0;
  out->minutes = 0;
  char kept[5];
  size_t count = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (IsWhite(*p)) continue;
    if (!IsDigit(*p) && *p != '+' && *p != '-') return VLIB_BAD_FORM;
    if (count == sizeof kept) return VLIB_BAD_FORM;
    kept[count++] = *p;
  }
  // A sign and four digits are required, so "-0530" passes and "-5" does not. The zeros set above
  // remain in a refused record.
  if (count != 5) return VLIB_BAD_FORM;
  for (int i = 1; i < 5; ++i) {
    if (!IsDigit(kept[i])) return VLIB_BAD_FORM;
  }
  int hours = Two(kept + 1), minutes = Two(kept + 3);
  if (minutes > 59 || hours > 23) return VLIB_BAD_FORM;
  bool negative = kept[0] == '-';
  // The sign goes to both parts: "-0530" is stored as -5 and -30.
  out->hours = negative ? -hours : hours;
  out->minutes = negative ? -minutes : minutes;
  return 0;
}

// A refused text leaves 0, the same value as FALSE, so only the status tells the two apart.
uint32_t VLIB_parseAsBoolean(const char* text, VLIB_Boolean* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  out->value = 0;
  if (VLIB_equalNoCase(text, "TRUE") || VLIB_equalNoCase(text, "YES")) {
    out->value = 1;
    return 0;
  }
  if (VLIB_equalNoCase(text, "FALSE") || VLIB_equalNoCase(text, "NO")) {
    return 0;
  }
  return VLIB_BAD_FORM;
}

// Takes a bare address or a name followed by an address in angle brackets, either one after an
// optional "mailto:". "MAILTO:Room 4 < x >" gives the name "Room 4" and the address "x". Parts too
// long for their fields are cut.
uint32_t VLIB_parseAsCalAddress(const char* text, VLIB_CalAddress* out) {
  if (text == nullptr || out == nullptr) return VLIB_MISSING_ARG;
  out->address[0] = '\0';
  out->displayName[0] = '\0';
  const char* p = text;
  while (IsWhite(*p)) ++p;
  // The length test keeps the copy inside the text. The head needs its own terminator so that the
  // comparison ends after these seven characters.
  if (strlen(p) >= 7) {
    char head[8];
    memcpy(head, p, 7);
    head[7] = '\0';
    if (VLIB_equalNoCase(head, "mailto:")) p += 7;
  }
  const char* lt = strchr(p, '<');
  if (lt == nullptr) {
    CopyCut(out->address, sizeof out->address, p, strlen(p));
    return 0;
  }
  const char* a = lt + 1;
  while (*a == ' ' || *a == '\t') ++a;
  const char* gt = strchr(a, '>');
  // Without a closing bracket the address runs to the end of the text.
  const char* end = (gt != nullptr) ? gt : a + strlen(a);
  while (end > a && (end[-1] == ' ' || end[-1] == '\t')) --end;
  CopyCut(out->address, sizeof out->address, a, static_cast<size_t>(end - a));
  const char* nameEnd = lt;
  while (nameEnd > p && (nameEnd[-1] == ' ' || nameEnd[-1] == '\t')) --nameEnd;
  CopyCut(out->displayName, sizeof out->displayName, p,
          static_cast<size_t>(nameEnd - p));
  return 0;
}

// Typed text has no parser: the status is the same for every input, and the record is left alone.
uint32_t VLIB_parseAsText(const char* text, VLIB_Text* out) {
  (void)text;
  (void)out;
  return VLIB_NO_TYPE_PARSER;
}

// The sizes 5 and 6 are the words with their terminators. A smaller buffer is refused before
// anything is written to it.
uint32_t VLIB_formatBoolean(char* buffer, uint32_t size,
                            const VLIB_Boolean* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  if (in->value) {
    if (size < 5) return VLIB_BAD_FORM;
    return Fits(buffer, size, snprintf(buffer, size, "TRUE"));
  }
  if (size < 6) return VLIB_BAD_FORM;
  return Fits(buffer, size, snprintf(buffer, size, "FALSE"));
}

uint32_t VLIB_formatDate(char* buffer, uint32_t size, const VLIB_Date* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  // Size 9 is eight digits and the terminator. %04d sets only a least width, so the year 10000
  // makes nine characters, which Fits refuses in a buffer of 9.
  if (in->month < 1 || in->month > 12 || in->day < 1 || in->day > 31 ||
      in->year < 1 || size < 9) {
    return VLIB_BAD_FORM;
  }
  return Fits(
      buffer, size,
      snprintf(buffer, size, "%04d%02d%02d", in->year, in->month, in->day));
}

uint32_t VLIB_formatTime(char* buffer, uint32_t size, const VLIB_Time* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  if (in->hour < 0 || in->hour > 23 || in->minute < 0 || in->minute > 59 ||
      in->second < 0 || in->second > 60) {
    return VLIB_BAD_FORM;
  }
  // floating is tested before utc, so a record with both flags is written without Z. The sizes 7,
  // 8 and 12 are the six digits, then Z or a sign with four digits, and the terminator.
  if (in->floating) {
    if (size < 7) return VLIB_BAD_FORM;
    return Fits(buffer, size,
                snprintf(buffer, size, "%02d%02d%02d", in->hour, in->minute,
                         in->second));
  }
  if (in->utc) {
    if (size < 8) return VLIB_BAD_FORM;
    return Fits(buffer, size,
                snprintf(buffer, size, "%02d%02d%02dZ", in->hour, in->minute,
                         in->second));
  }
  if (size < 12) return VLIB_BAD_FORM;
  if (in->offsetHours < 0) {
    return Fits(
        buffer, size,
        snprintf(buffer, size, "%02d%02d%02d-%02d%02d", in->hour, in->minute,
                 in->second, -in->offsetHours, -in->offsetMinutes));
  }
  return Fits(
      buffer, size,
      snprintf(buffer, size, "%02d%02d%02d+%02d%02d", in->hour, in->minute,
               in->second, in->offsetHours, in->offsetMinutes));
}

uint32_t VLIB_formatDateTime(char* buffer, uint32_t size,
                             const VLIB_DateTime* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  uint32_t status = VLIB_formatDate(buffer, size, &in->date);
  if (status != 0) return status;
  size_t used = strlen(buffer);
  // left includes the terminator's place. In a buffer of 16 the date uses 8 and leaves 8; the T
  // takes one, and the remaining 7 are just enough for a floating time.
  uint32_t left = size - static_cast<uint32_t>(used);
  // A date without its time would pass for a whole DATE-TIME.
  if (left < 5) return VLIB_BAD_FORM;
  buffer[used] = 'T';
  buffer[used + 1] = '\0';
  status = VLIB_formatTime(buffer + used + 1, left - 1, &in->time);
  // Takes the T away again. The buffer then holds the bare date, so callers must go by the status.
  if (status != 0) buffer[used] = '\0';
  return status;
}

uint32_t VLIB_formatDuration(char* buffer, uint32_t size,
                             const VLIB_Duration* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  // Weeks stand alone: when they are not zero, the other fields are not written.
  if (in->weeks != 0) {
    if (size < 8) return VLIB_BAD_FORM;
    return Fits(buffer, size, snprintf(buffer, size, "P%dW", in->weeks));
  }
  // A flat minimum, asked for even when the text is shorter. Zero fields are written too, so two
  // hours come out as "P0Y0M0DT2H0M0S".
  if (size < 35) return VLIB_BAD_FORM;
  return Fits(
      buffer, size,
      snprintf(buffer, size, "P%dY%dM%dDT%dH%dM%dS", in->years, in->months,
               in->days, in->hours, in->minutes, in->seconds));
}

uint32_t VLIB_formatFloat(char* buffer, uint32_t size, const VLIB_Float* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  if (size < 20) return VLIB_BAD_FORM;
  // %f prints six decimals, so 1.5 becomes "1.500000". A value too long for the buffer empties it
  // and returns VLIB_BAD_FORM.
  return Fits(buffer, size, snprintf(buffer, size, "%f", in->value));
}

uint32_t VLIB_formatInteger(char* buffer, uint32_t size,
                            const VLIB_Integer* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  if (size < 20) return VLIB_BAD_FORM;
  return Fits(buffer, size, snprintf(buffer, size, "%d", in->value));
}

// Writes the start, a slash, and then the end or the duration as explicitEnd says. If the second
// part fails, the start and the slash stay in the buffer, so the text counts only with status 0.
uint32_t VLIB_formatPeriod(char* buffer, uint32_t size, const VLIB_Period* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  uint32_t status = VLIB_formatDateTime(buffer, size, &in->start);
  if (status != 0) return status;
  size_t used = strlen(buffer);
  uint32_t left = size - static_cast<uint32_t>(used);
  if (left < 2) return VLIB_BAD_FORM;
  buffer[used] = '/';
  buffer[used + 1] = '\0';
  if (in->explicitEnd == 1) {
    return VLIB_formatDateTime(buffer + used + 1, left - 1, &in->end);
  }
  return VLIB_formatDuration(buffer + used + 1, left - 1, &in->duration);
}

uint32_t VLIB_formatUrl(char* buffer, uint32_t size, const VLIB_Url* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  // The search for the terminator is bounded by the field, so a text filling it completely is
  // still handled.
  size_t n = strnlen(in->text, sizeof in->text);
  if (size <= n) return VLIB_BAD_FORM;
  memcpy(buffer, in->text, n);
  buffer[n] = '\0';
  return 0;
}

uint32_t VLIB_formatUtcOffset(char* buffer, uint32_t size,
                              const VLIB_UtcOffset* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  if (size < 6) return VLIB_BAD_FORM;
  if (in->hours < 0) {
    return Fits(buffer, size,
                snprintf(buffer, size, "-%02d%02d", -in->hours, -in->minutes));
  }
  return Fits(buffer, size,
              snprintf(buffer, size, "+%02d%02d", in->hours, in->minutes));
}

uint32_t VLIB_formatCalAddress(char* buffer, uint32_t size,
                               const VLIB_CalAddress* in) {
  if (buffer == nullptr || in == nullptr) return VLIB_MISSING_ARG;
  // Only the address is written, but the size asked for also covers the display name, which is
  // more than the output takes.
  size_t need = strnlen(in->displayName, sizeof in->displayName) +
                strnlen(in->address, sizeof in->address) + 11;
  if (size < need) return VLIB_BAD_FORM;
  // One byte larger than the field, so that an address filling the field completely still gets a
  // terminator before %s reads it.
  char address[sizeof in->address + 1];
  CopyCut(address, sizeof address, in->address,
          strnlen(in->address, sizeof in->address));
  return Fits(buffer, size, snprintf(buffer, size, "MAILTO:%s", address));
}

uint32_t VLIB_formatText(char* buffer, uint32_t size, const VLIB_Text* in) {
  (void)buffer;
  (void)size;
  (void)in;
  return VLIB_NO_TYPE_PARSER;
}

// Allocates a zeroed record of the right size and hands it over through record. After that it
// stays there whatever the parser returns, a null text included, so the caller has to release it
// even on failure. It is null only for an unknown type or when memory runs out.
uint32_t VLIB_parseValue(uint32_t type, const char* text, void** record) {
  if (record == nullptr) return VLIB_MISSING_ARG;
  *record = nullptr;
  size_t size;
  switch (type) {
    case VLIB_TYPE_DATE:
      size = sizeof(VLIB_Date);
      break;
    case VLIB_TYPE_TIME:
      size = sizeof(VLIB_Time);
      break;
    case VLIB_TYPE_DATE_TIME:
      size = sizeof(VLIB_DateTime);
      break;
    case VLIB_TYPE_DURATION:
      size = sizeof(VLIB_Duration);
      break;
    case VLIB_TYPE_FLOAT:
      size = sizeof(VLIB_Float);
      break;
    case VLIB_TYPE_INTEGER:
      size = sizeof(VLIB_Integer);
      break;
    case VLIB_TYPE_PERIOD:
      size = sizeof(VLIB_Period);
      break;
    case VLIB_TYPE_URL:
      size = sizeof(VLIB_Url);
      break;
    case VLIB_TYPE_UTC_OFFSET:
      size = sizeof(VLIB_UtcOffset);
      break;
    case VLIB_TYPE_BOOLEAN:
      size = sizeof(VLIB_Boolean);
      break;
    case VLIB_TYPE_CAL_ADDRESS:
      size = sizeof(VLIB_CalAddress);
      break;
    case VLIB_TYPE_TEXT:
      size = sizeof(VLIB_Text);
      break;
    default:
      return VLIB_UNKNOWN_TYPE;
  }
  void* r = calloc(1, size);
  if (r == nullptr) {
    VLIB_reportError("VLIB_parseValue", VLIB_NO_MEMORY, "Not enough core");
    return VLIB_NO_MEMORY;
  }
  *record = r;
  switch (type) {
    case VLIB_TYPE_DATE:
      return VLIB_parseAsDate(text, static_cast<VLIB_Date*>(r));
    case VLIB_TYPE_TIME:
      return VLIB_parseAsTime(text, static_cast<VLIB_Time*>(r));
    case VLIB_TYPE_DATE_TIME:
      return VLIB_parseAsDateTime(text, static_cast<VLIB_DateTime*>(r));
    case VLIB_TYPE_DURATION:
      return VLIB_parseAsDuration(text, static_cast<VLIB_Duration*>(r));
    case VLIB_TYPE_FLOAT:
      return VLIB_parseAsFloat(text, static_cast<VLIB_Float*>(r));
    case VLIB_TYPE_INTEGER:
      return VLIB_parseAsInteger(text, static_cast<VLIB_Integer*>(r));
    case VLIB_TYPE_PERIOD:
      return VLIB_parseAsPeriod(text, static_cast<VLIB_Period*>(r));
    case VLIB_TYPE_URL:
      return VLIB_parseAsUrl(text, static_cast<VLIB_Url*>(r));
    case VLIB_TYPE_UTC_OFFSET:
      return VLIB_parseAsUtcOffset(text, static_cast<VLIB_UtcOffset*>(r));
    case VLIB_TYPE_BOOLEAN:
      return VLIB_parseAsBoolean(text, static_cast<VLIB_Boolean*>(r));
    case VLIB_TYPE_CAL_ADDRESS:
      return VLIB_parseAsCalAddress(text, static_cast<VLIB_CalAddress*>(r));
    // Unknown types have already left through the first switch, so only VLIB_TYPE_TEXT gets here.
    default:
      return VLIB_parseAsText(text, static_cast<VLIB_Text*>(r));
  }
}
