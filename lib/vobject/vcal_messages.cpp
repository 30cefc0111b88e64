// The numbered finding texts of the vCalendar reader and their collection
// into the error and warning texts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/vobject/vcal.h"
#include "lib/vobject/vcal_internal.h"
#include "lib/vobject/vcal_reader.h"
#include "lib/vobject/vcal_text.h"

namespace {

const char* const kTexts[] = {
    "",
    "cannot recover from previous errors",
    "Date or Time value is not valid",
    "missing Date and Time value, number",
    "duplicate property",
    "no VEVENT or VTODO in VCALENDAR",
    "illegal character at position",
    "illegal white space at position",
    "some property values are missing or in wrong order",
    "end date and time is missing; can't create VEVENT",
    "start date and time is missing; can't create VEVENT",
    "missing property value at position",
    "Warning: \"VERSION\" property is missing",
    "VEVENT or VTODO properties inside VCALENDAR properties",
    "VCALENDAR properties inside VEVENT properties",
    "VCALENDAR properties inside VTODO properties",
    "property value is not valid",
    "missing or misplaced ':'",
    "recurrence rule is not valid",
    "Run Time is not valid",
    "TimeZone is not valid",
    "unknown BEGIN",
    "unknown property",
    "VERSION not valid",
    "\"END:VEVENT\" expected",
    "\"END:VTODO\" expected",
    "year is outside of system range (1991-2037)",
};

bool WithNumber(uint32_t number) {
  return number == VCAL_M_MISSING_DATE || number == VCAL_M_ILLEGAL_CHAR ||
         number == VCAL_M_ILLEGAL_BLANK || number == VCAL_M_MISSING_VALUE;
}

// Appends to *text unless that would pass the length its users keep.
uint32_t Grow(char** text, const char* prefix, const char* message) {
  size_t old = *text != nullptr ? strlen(*text) : 0;
  size_t add = strlen(prefix) + strlen(message) + 1;
  if (old + add > VCAL_TEXT_MAX) return 0;
  char* out = static_cast<char*>(malloc(old + add + 1));
  if (out == nullptr) {
    WriteErrLog(2, VCAL_NO_MEMORY, "vCal_AppendErrMesg (malloc)");
    return VCAL_NO_MEMORY;
  }
  if (old > 0) memcpy(out, *text, old);
  snprintf(out + old, add + 1, "%s%s\n", prefix, message);
  free(*text);
  *text = out;
  return 0;
}

}  // namespace

void vCal_FormatMessage(char* buffer, uint32_t number,
                        const uint32_t* lineNumber, const int32_t* position) {
  if (number == 0 || number >= sizeof(kTexts) / sizeof(kTexts[0])) {
    buffer[0] = '\0';
    return;
  }
  if (number == VCAL_M_NO_VERSION) {
    snprintf(buffer, VCAL_MSG_SIZE, "%s", kTexts[number]);
    return;
  }
  unsigned long line = lineNumber != nullptr ? *lineNumber : 0;
  if (WithNumber(number))
    snprintf(buffer, VCAL_MSG_SIZE, " %lu: %s %d", line, kTexts[number],
             position != nullptr ? static_cast<int>(*position) : 0);
  else
    snprintf(buffer, VCAL_MSG_SIZE, " %lu: %s", line, kTexts[number]);
}

void vCal_Finding(char* message, uint32_t number, uint32_t lineNumber) {
  vCal_FormatMessage(message, number, &lineNumber, nullptr);
}

void vCal_FindingAt(char* message, uint32_t number, uint32_t lineNumber,
                    int32_t position) {
  vCal_FormatMessage(message, number, &lineNumber, &position);
}

bool vCal_IsWarningCode(uint32_t code) {
  switch (code) {
    case VCAL_F_CALENDAR: case VCAL_F_VEVENT: case VCAL_F_VTODO:
    case VCAL_F_UNKNOWN_PROP: case VCAL_P_DAYLIGHT: case VCAL_P_DCREATED:
    case VCAL_P_EXNUM: case VCAL_P_GEO: case VCAL_P_LAST_MODIFIED:
    case VCAL_P_MALARM: case VCAL_P_PALARM: case VCAL_P_PRODID:
    case VCAL_P_RNUM: case VCAL_P_SEQUENCE: case VCAL_P_UID: case VCAL_P_URL:
    case VCAL_P_VERSION: case VCAL_P_X:
      return true;
    default:
      return false;
  }
}

uint32_t vCal_AppendFinding(char** errorText, char** warningText,
                            uint32_t code, const char* message,
                            uint32_t* errors) {
  if (warningText != nullptr && vCal_IsWarningCode(code)) {
    // VERSION findings go in as they are (the missing-VERSION text carries
    // its own "Warning: ").
    return Grow(warningText, code == VCAL_P_VERSION ? "" : "Warning, line",
                message);
  }
  if (errors != nullptr) ++*errors;
  return Grow(errorText, "Error, line", message);
}

uint32_t vCal_AppendErrMesg(char** errorText, char** warningText,
                            uint32_t code, const char* message) {
  return vCal_AppendFinding(errorText, warningText, code, message, nullptr);
}
