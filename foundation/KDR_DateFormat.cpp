// The date and time formatter and its day and month names.
#include <cstdio>
#include <cstring>

#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_String.h"

namespace {

// Offsets of the name tables inside g_names, each the sum of the kCounts entries before it: 7 + 7
// + 7 = 21 for kAbbrevMonths, then 33, 45 and 57. A changed table size has to be carried into
// both.
enum : uint16_t {
  kAbbrevDays = 0,     // %a, Sunday first
  kFullDays = 7,       // %A
  kFullDays2 = 14,     // %C
  kAbbrevMonths = 21,  // %h, January first
  kFullMonths = 33,    // %F
  kFullMonths2 = 45,   // %K
  kAmPm = 57,          // %p
  kNameCount = 59,
};

// Message ids of the names, in the order above.
const uint16_t kFirstIds[] = {20037, 20044, 20051, 20058, 20070, 20082, 20094};
// No count may exceed 12, the size of the work arrays in InitNameTables.
const uint16_t kCounts[] = {7, 7, 7, 12, 12, 12, 2};

KDR_String g_names[kNameCount];
bool g_namesLoaded = false;

// An index outside the table gives "" and not null, so a tm with a bad weekday or month prints
// nothing there and Format still treats the directive as a name.
const char* Name(uint16_t table, int index, int count) {
  if (index < 0 || index >= count) return "";
  return g_names[table + index].GetBuffer();
}

// The width digits kept of a directive.
const size_t kMaxWidth = 7;

}  // namespace

void KDR_DateAndTime::LoadMessageList(const uint16_t ids[], KDR_String* out[],
                                      uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) out[i]->LoadString(ids[i]);
}

// Builds each table's run of message ids and the matching slots of g_names, then loads them in one
// call. In the fourth pass at is 21, and messages 20058 to 20069 go to g_names[21] to g_names[32].
void KDR_DateAndTime::InitNameTables() {
  uint16_t at = 0;
  for (size_t t = 0; t < sizeof kCounts / sizeof kCounts[0]; ++t) {
    uint16_t ids[12];
    KDR_String* out[12];
    for (uint16_t i = 0; i < kCounts[t]; ++i) {
      ids[i] = static_cast<uint16_t>(kFirstIds[t] + i);
      out[i] = &g_names[at + i];
    }
    LoadMessageList(ids, out, kCounts[t]);
    at = static_cast<uint16_t>(at + kCounts[t]);
  }
  g_namesLoaded = true;
}

// remaining counts the terminator's byte as well. With remaining 4 and the text "March", "Mar" is
// appended, remaining drops to 1 and overflow becomes 1. dest must already be terminated, since
// its end is found with strlen, and overflow is only set here, so the caller clears it first.
uint32_t KDR_DateAndTime::StrCatBounded(uint32_t& remaining, char* dest,
                                        const char* text, uint32_t& overflow) {
  // Without this test remaining - 1 would wrap to a huge limit.
  if (remaining == 0) {
    if (text[0] != '\0') overflow = 1;
    return 0;
  }
  size_t length = strlen(text);
  size_t n = length;
  if (n > remaining - 1) {
    n = remaining - 1;
    overflow = 1;
  }
  char* end = dest + strlen(dest);
  memcpy(end, text, n);
  end[n] = '\0';
  remaining -= static_cast<uint32_t>(n);
  return static_cast<uint32_t>(n);
}

// Reads the format one character at a time in two states: outside a directive characters are
// copied; after a % width digits are collected until another character decides what is written.
// written stays the length of the text in buffer.
void KDR_DateAndTime::Format(char* buffer, uint32_t size, const char* format,
                             const struct tm& t) {
  if (!g_namesLoaded) InitNameTables();
  if (size == 0) return;
  // The zeros matter beyond the terminator: single characters are stored without one, and
  // StrCatBounded finds the end of the text with strlen.
  memset(buffer, 0, size);
  if (format == nullptr) return;
  uint32_t remaining = size;
  uint32_t overflow = 0;
  uint32_t written = 0;  // bytes of buffer in use
  bool directive = false;
  char width[kMaxWidth + 1] = "";
  size_t widthLength = 0;

  for (const char* p = format; *p != '\0' && !overflow; ++p) {
    char c = *p;
    if (!directive) {
      if (c == '%') {
        directive = true;
        continue;
      }
      // The last byte is kept for the terminator: with size 4 the first three characters bring
      // remaining down to 1, and a fourth ends the loop.
      if (--remaining == 0) {
        overflow = 1;
        break;
      }
      buffer[written++] = c;
      continue;
    }
    // Digits past the seventh are dropped, which keeps width and the conversion built from it
    // inside their arrays.
    if (c >= '0' && c <= '9') {
      if (widthLength < kMaxWidth) {
        width[widthLength++] = c;
        width[widthLength] = '\0';
      }
      continue;
    }
    const char* name = nullptr;
    bool number = false;
    int value = 0;
    const char* plain = "%02d";
    switch (c) {
      case 'a': name = Name(kAbbrevDays, t.tm_wday, 7); break;
      case 'A': name = Name(kFullDays, t.tm_wday, 7); break;
      case 'C': name = Name(kFullDays2, t.tm_wday, 7); break;
      case 'h': name = Name(kAbbrevMonths, t.tm_mon, 12); break;
      case 'F': name = Name(kFullMonths, t.tm_mon, 12); break;
      case 'K': name = Name(kFullMonths2, t.tm_mon, 12); break;
      case 'p': name = Name(kAmPm, t.tm_hour > 11 ? 1 : 0, 2); break;
      case 'H': number = true; value = t.tm_hour; break;
      case 'I':
        number = true;
        // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
        value = t.tm_hour > 12 ? t.tm_hour - 12 : (t.tm_hour == 0 ? 12 : t.tm_hour);
        plain = "%d";
        break;
      case 'M': number = true; value = t.tm_min; break;
      case 'S': number = true; value = t.tm_sec; break;
      case 'd': number = true; value = t.tm_mday; break;
      case 'm': number = true; value = t.tm_mon + 1; break;
      case 'y': number = true; value = (t.tm_year + 1900) % 100; break;
      case 'Y': number = true; value = t.tm_year + 1900; break;
      case 'j': number = true; value = t.tm_yday; plain = "%03d"; break;
      default: break;
    }
    char text[KDR_FORMAT_BUFFER];
    if (name != nullptr) {
      written += StrCatBounded(remaining, buffer, name, overflow);
    } else if (c == 'r') {
      snprintf(text, sizeof text, "%02d:%02d:%02d ", t.tm_hour % 12, t.tm_min,
               t.tm_sec);
      written += StrCatBounded(remaining, buffer, text, overflow);
      if (!overflow)
        written += StrCatBounded(remaining, buffer,
                                 Name(kAmPm, t.tm_hour > 11 ? 1 : 0, 2),
                                 overflow);
    } else if (number) {
      if (widthLength > 0) {
        char conversion[kMaxWidth + 3];
        // The digits go into a printf conversion, leading zero included: "05" makes "%05d", and
        // the year 1991 comes out as "01991". A given width replaces the default padding, so "%1d"
        // writes day 5 as "5" where "%d" writes "05".
        snprintf(conversion, sizeof conversion, "%%%sd", width);
        snprintf(text, sizeof text, conversion, value);
      } else {
        snprintf(text, sizeof text, plain, value);
      }
      written += StrCatBounded(remaining, buffer, text, overflow);
    } else {
      // Any other character, "%" too, stands for itself.
      if (--remaining == 0) {
        overflow = 1;
      } else {
        // A doubled % writes one %, and width digits before such a character are lost.
        buffer[written++] = c;
      }
    }
    directive = false;
    widthLength = 0;
    width[0] = '\0';
  }
  buffer[written < size ? written : size - 1] = '\0';
}

void KDR_DateAndTime::FormatTm(char* buffer, uint32_t size, uint16_t messageId,
                               const struct tm& t) {
  if (size == 0) return;
  buffer[0] = '\0';
  KDR_String format;
  format.LoadString(messageId);
  Format(buffer, size, format.GetBuffer(), t);
}

void KDR_DateAndTime::FormatTm(KDR_String& out, const char* format,
                               const struct tm& t) {
  // Everything formatted into a KDR_String passes through this array, so the result holds at most
  // 255 characters.
  char buffer[KDR_FORMAT_BUFFER] = {0};
  Format(buffer, sizeof buffer, format, t);
  out = buffer;
}

void KDR_DateAndTime::FormatTm(KDR_String& out, uint16_t messageId,
                               const struct tm& t) {
  KDR_String format;
  format.LoadString(messageId);
  FormatTm(out, format.GetBuffer(), t);
}

// MinutesToTm converts no zone, so the caller passes local minutes to print a local time and UTC
// minutes to print UTC.
void KDR_DateAndTime::FormatMinutes(uint32_t minutes, uint16_t messageId,
                                    char* buffer, uint32_t size) {
  struct tm t;
  MinutesToTm(minutes, t);
  FormatTm(buffer, size, messageId, t);
}

void KDR_DateAndTime::FormatMinutes(uint32_t minutes, const char* format,
                                    char* buffer, uint32_t size) {
  struct tm t;
  MinutesToTm(minutes, t);
  Format(buffer, size, format, t);
}

void KDR_DateAndTime::FormatMinutes(uint32_t minutes, uint16_t messageId,
                                    KDR_String& out) {
  struct tm t;
  MinutesToTm(minutes, t);
  FormatTm(out, messageId, t);
}

void KDR_DateAndTime::FormatMinutes(uint32_t minutes, const char* format,
                                    KDR_String& out) {
  struct tm t;
  MinutesToTm(minutes, t);
  FormatTm(out, format, t);
}

// Day ids start at 1, hence the subtraction: id 32 gives 31 * 1440 = 44640 minutes, midnight of 1
// February 1991. Time directives in the format therefore print midnight.
void KDR_DateAndTime::FormatDayId(uint16_t dayId, uint16_t messageId,
                                  char* buffer, uint32_t size) {
  FormatMinutes((static_cast<uint32_t>(dayId) - 1) * KDR_MINUTES_PER_DAY,
                messageId, buffer, size);
}

void KDR_DateAndTime::FormatDayId(uint16_t dayId, const char* format,
                                  char* buffer, uint32_t size) {
  FormatMinutes((static_cast<uint32_t>(dayId) - 1) * KDR_MINUTES_PER_DAY,
                format, buffer, size);
}

void KDR_DateAndTime::FormatDayId(uint16_t dayId, uint16_t messageId,
                                  KDR_String& out) {
  FormatMinutes((static_cast<uint32_t>(dayId) - 1) * KDR_MINUTES_PER_DAY,
                messageId, out);
}

void KDR_DateAndTime::FormatDayId(uint16_t dayId, const char* format,
                                  KDR_String& out) {
  FormatMinutes((static_cast<uint32_t>(dayId) - 1) * KDR_MINUTES_PER_DAY,
                format, out);
}

namespace {

// Asks the library for the day id and passes its code on. The call works on a copy, so the
// caller's record can't change.
uint32_t RecordDayId(const BK_DATE& date, uint16_t& id) {
  BK_DATE copy = date;
  id = 0;
  return BK_DateGetDayId(&copy, &id);
}

// The date's day formatted by message or format; an unreadable date leaves
// the text empty and gives its code.
template <typename Format>
uint32_t FormatRecordDate(const BK_DATE& date, Format format, char* buffer,
                          uint32_t size) {
  uint16_t id = 0;
  uint32_t code = RecordDayId(date, id);
  if (code != 0) {
    if (size > 0) buffer[0] = '\0';
    return code;
  }
  KDR_DateAndTime::FormatDayId(id, format, buffer, size);
  return 0;
}

template <typename Format>
uint32_t FormatRecordDate(const BK_DATE& date, Format format, KDR_String& out) {
  uint16_t id = 0;
  uint32_t code = RecordDayId(date, id);
  if (code != 0) {
    out = "";
    return code;
  }
  KDR_DateAndTime::FormatDayId(id, format, out);
  return 0;
}

}  // namespace

uint32_t KDR_DateAndTime::FormatDate(const BK_DATE& date, uint16_t messageId,
                                     char* buffer, uint32_t size) {
  return FormatRecordDate(date, messageId, buffer, size);
}

uint32_t KDR_DateAndTime::FormatDate(const BK_DATE& date, const char* format,
                                     char* buffer, uint32_t size) {
  return FormatRecordDate(date, format, buffer, size);
}

uint32_t KDR_DateAndTime::FormatDate(const BK_DATE& date, uint16_t messageId,
                                     KDR_String& out) {
  return FormatRecordDate(date, messageId, out);
}

uint32_t KDR_DateAndTime::FormatDate(const BK_DATE& date, const char* format,
                                     KDR_String& out) {
  return FormatRecordDate(date, format, out);
}

// Hands FormatDate the part of the buffer after the present text. With size 20 and "Due " inside,
// 16 bytes are left, room for 15 characters. If the date can't be read, the empty string is
// written at that point, so the old text stays whole.
uint32_t KDR_DateAndTime::AppendDate(const BK_DATE& date, uint16_t messageId,
                                     char* buffer, uint32_t size) {
  size_t used = strnlen(buffer, size);
  if (used >= size) return 0;  // no room after the text
  return FormatDate(date, messageId, buffer + used,
                    size - static_cast<uint32_t>(used));
}

uint32_t KDR_DateAndTime::AppendDate(const BK_DATE& date, const char* format,
                                     char* buffer, uint32_t size) {
  size_t used = strnlen(buffer, size);
  if (used >= size) return 0;
  return FormatDate(date, format, buffer + used,
                    size - static_cast<uint32_t>(used));
}
