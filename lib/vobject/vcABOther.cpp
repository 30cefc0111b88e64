// The dates of other programs' cards: vCard 3.0's yyyy-mm-dd beside yyyymmdd.
#include <cstring>
#include <string>

#include "lib/vobject/vcab_other.h"
#include "lib/vobject/vdata.h"

bool vcParseCardDate(const char* text, VELAPI_Date* date) {
  if (text == nullptr) return false;
  std::string digits;
  const char* p = text;
  while (*p == ' ') ++p;
  // yyyy-mm-dd: dashes only at those two places.
  if (strlen(p) >= 10 && p[4] == '-' && p[7] == '-') {
    digits.assign(p, 4);
    digits.append(p + 5, 2);
    digits.append(p + 8, 2);
    p += 10;
  } else {
    while (*p != '\0' && *p != 'T' && *p != 't') digits += *p++;
  }
  if (*p != '\0' && *p != 'T' && *p != 't') return false;
  VLIB_Date d{};
  if (VLIB_parseAsDate(digits.c_str(), &d) != 0 || d.year < 0 ||
      d.year > 0xFFFF) {
    return false;
  }
  date->day = static_cast<uint8_t>(d.day);
  date->month = static_cast<uint8_t>(d.month - 1);
  date->year = static_cast<uint16_t>(d.year);
  return true;
}
