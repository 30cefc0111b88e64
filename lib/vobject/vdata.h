// Typed values of the vObject library: parsers from text into records and
// formatters from records into text.
//
// Parsers take (text, record) and answer 0, 1 (the text does not have the
// type's form; the record keeps what was filled before the fault), 0x18581
// (missing argument), 0x18583 (TEXT has no parser).
// Formatters take (buffer, size, record) and answer 0, 1 (invalid record or
// buffer too small; nothing is written past the buffer), 0x18581, 0x18583.
#ifndef QV_LIB_VOBJECT_VDATA_H
#define QV_LIB_VOBJECT_VDATA_H

#include <cstdint>

struct VLIB_Date {
  int32_t year;
  int32_t month;  // 1-12
  int32_t day;    // 1-31
};

struct VLIB_Time {
  int32_t hour;
  int32_t minute;
  int32_t second;
  int32_t offsetHours;
  int32_t offsetMinutes;
  int32_t utc;       // 1: "Z"
  int32_t floating;  // 1: no zone
};

struct VLIB_DateTime {
  VLIB_Date date;
  VLIB_Time time;
};

struct VLIB_Duration {
  int32_t seconds;
  int32_t minutes;
  int32_t hours;
  int32_t weeks;
  int32_t days;
  int32_t months;
  int32_t years;
};

struct VLIB_Float {
  double value;
};

struct VLIB_Integer {
  int32_t value;
};

struct VLIB_Period {
  VLIB_DateTime start;
  VLIB_DateTime end;
  VLIB_Duration duration;
  int32_t explicitEnd;  // 1: end is a DATE-TIME, 0: duration
};

struct VLIB_Url {
  char text[128];
};

struct VLIB_UtcOffset {
  int32_t hours;
  int32_t minutes;
};

struct VLIB_Boolean {
  int32_t value;
};

struct VLIB_CalAddress {
  char address[64];
  char displayName[128];
};

struct VLIB_Text {
  char* text;
};

uint32_t VLIB_parseAsDate(const char* text, VLIB_Date* out);
uint32_t VLIB_parseAsTime(const char* text, VLIB_Time* out);
uint32_t VLIB_parseAsDateTime(const char* text, VLIB_DateTime* out);
uint32_t VLIB_parseAsDuration(const char* text, VLIB_Duration* out);
uint32_t VLIB_parseAsFloat(const char* text, VLIB_Float* out);
uint32_t VLIB_parseAsInteger(const char* text, VLIB_Integer* out);
uint32_t VLIB_parseAsPeriod(const char* text, VLIB_Period* out);
uint32_t VLIB_parseAsUrl(const char* text, VLIB_Url* out);
uint32_t VLIB_parseAsUtcOffset(const char* text, VLIB_UtcOffset* out);
uint32_t VLIB_parseAsBoolean(const char* text, VLIB_Boolean* out);
uint32_t VLIB_parseAsCalAddress(const char* text, VLIB_CalAddress* out);
uint32_t VLIB_parseAsText(const char* text, VLIB_Text* out);

uint32_t VLIB_formatDate(char* buffer, uint32_t size, const VLIB_Date* in);
uint32_t VLIB_formatTime(char* buffer, uint32_t size, const VLIB_Time* in);
uint32_t VLIB_formatDateTime(char* buffer, uint32_t size,
                             const VLIB_DateTime* in);
uint32_t VLIB_formatDuration(char* buffer, uint32_t size,
                             const VLIB_Duration* in);
uint32_t VLIB_formatFloat(char* buffer, uint32_t size, const VLIB_Float* in);
uint32_t VLIB_formatInteger(char* buffer, uint32_t size,
                            const VLIB_Integer* in);
uint32_t VLIB_formatPeriod(char* buffer, uint32_t size, const VLIB_Period* in);
uint32_t VLIB_formatUrl(char* buffer, uint32_t size, const VLIB_Url* in);
uint32_t VLIB_formatUtcOffset(char* buffer, uint32_t size,
                              const VLIB_UtcOffset* in);
uint32_t VLIB_formatBoolean(char* buffer, uint32_t size,
                            const VLIB_Boolean* in);
uint32_t VLIB_formatCalAddress(char* buffer, uint32_t size,
                               const VLIB_CalAddress* in);
uint32_t VLIB_formatText(char* buffer, uint32_t size, const VLIB_Text* in);

// Allocates the record of the type (VLIB_TYPE_* of vobject.h; free() it),
// fills it with the type's parser and answers the parser's status; the record
// stays allocated whatever the status. Codes besides the parser's: 0x18582
// unknown type (no record), 0x1850C out of memory (reported).
uint32_t VLIB_parseValue(uint32_t type, const char* text, void** record);

#endif
