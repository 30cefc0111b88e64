// The library's token table: value types, parameters, components and
// encodings, looked up by name without regard to case.
#include "lib/vobject/vlib_internal.h"
#include "lib/vobject/vobject.h"

namespace {

// Turns a name into its numeric code by a linear search of one constant table, which
// VLIB_lookupToken walks in order. The high byte of a code is its class, so a caller can restrict
// the search to one class. Aliases such as B and BASE64 share one code.
struct Token {
  const char* name;
  uint32_t code;
};

const Token kTokens[] = {
    {"DATE", 0x103},       {"DATE-TIME", 0x104},   {"DURATION", 0x105},
    {"FLOAT", 0x106},      {"INTEGER", 0x107},     {"PERIOD", 0x108},
    {"TEXT", 0x109},       {"TIME", 0x10A},        {"URL", 0x10B},
    {"UTC-OFFSET", 0x10C}, {"BOOLEAN", 0x10D},     {"CAL-ADDRESS", 0x10E},
    {"CHARSET", 0x303},    {"LANGUAGE", 0x304},    {"ENCODING", 0x305},
    {"VALUE", 0x306},      {"ICALENDAR", 0x404},   {"VCALENDAR", 0x405},
    {"VEVENT", 0x40A},     {"VTODO", 0x40B},       {"VJOURNAL", 0x40C},
    {"VALARM", 0x40D},     {"VTIMEZONE", 0x40E},   {"VFREEBUSY", 0x40F},
    {"B", 0x503},          {"BASE64", 0x503},      {"7BIT", 0x504},
    {"8BIT", 0x505},       {"Q", 0x506},           {"QUOTED-PRINTABLE", 0x506},
};

}  // namespace

uint32_t VLIB_lookupToken(const char* name, uint32_t tokenClass) {
  if (name == nullptr) return 0;
  // A class outside these four, such as 0, searches the whole table instead of failing.
  bool anyClass = tokenClass != 0x100 && tokenClass != 0x300 &&
                  tokenClass != 0x400 && tokenClass != 0x500;
  for (const Token& t : kTokens) {
    // DATE has 0x103, and 0x103 & 0xFF00 is 0x100, so class 0x100 admits it.
    if (!anyClass && (t.code & 0xFF00) != tokenClass) continue;
    if (VLIB_equalNoCase(t.name, name)) return t.code;
  }
  return 0;
}
