#include <cctype>
#include <cstring>
#include <string>

#include "exchange/KDR_ImportVCalendar.h"

namespace {

const uint32_t kLinesLooked = 26;
const uint32_t kLineWidth = 255;

// The next line (at most kLineWidth characters kept, upper-cased) from
// `at`; false at the end of the data.
bool NextLine(const char* bytes, uint32_t length, uint32_t& at, std::string& line) {
  if (at >= length) return false;
  line.clear();
  while (at < length && bytes[at] != '\n' && bytes[at] != '\r') {
    if (line.size() < kLineWidth)
      line += static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[at])));
    ++at;
  }
  // A run of CR and LF is one line break.
  while (at < length && (bytes[at] == '\r' || bytes[at] == '\n')) ++at;
  return true;
}

// "<word>", then ':', then the name, in that order.
bool Holds(const std::string& line, const char* word, const char* name) {
  size_t w = line.find(word);
  if (w == std::string::npos) return false;
  size_t colon = line.find(':', w + std::strlen(word));
  if (colon == std::string::npos) return false;
  return line.find(name, colon + 1) != std::string::npos;
}

}  // namespace

bool KDR_IsObjectData(const char* bytes, uint32_t length, bool quick, const char* name) {
  if (bytes == nullptr) return false;
  const void* nul = std::memchr(bytes, 0, length);
  if (nul != nullptr) length = static_cast<uint32_t>(static_cast<const char*>(nul) - bytes);
  uint32_t at = 0;
  std::string line;
  bool begun = false;
  for (uint32_t n = 0; n < kLinesLooked && NextLine(bytes, length, at, line); ++n) {
    if (Holds(line, "BEGIN", name)) {
      begun = true;
      break;
    }
  }
  if (!begun) return false;
  if (quick) return true;
  while (NextLine(bytes, length, at, line))
    if (Holds(line, "END", name)) return true;
  return false;
}

bool KDR_ImportVCalendar::IsVCalendarData(const char* bytes, uint32_t length, bool quick) {
  return KDR_IsObjectData(bytes, length, quick, "VCALENDAR");
}
