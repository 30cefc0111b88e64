/*
 * Turns field values into the text of a data-file line and back: escaping and hex for writing,
 * checked decimal parsing and lookup for reading.
 */
#include "server/srv_fields.h"

#include <cstdio>

namespace calserver {

std::string FieldEscape(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      // Room for '%', two digits and the terminating zero: a tab becomes %09.
      char buf[4];
      snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      out += buf;
    } else {
      out += c;
    }
  }
  return out;
}

bool FieldNumber(const std::string& text, uint64_t max, uint64_t* out) {
  // Ten digits reach at most 9999999999, which fits 64 bits, so the sum cannot overflow before it
  // is compared with max.
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  *out = v;
  return true;
}

std::string FieldHex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::string FieldText(const std::map<std::string, std::string>& fields, const char* key) {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

}  // namespace calserver
