// The small field helpers of the data file's lines (server/srv_data.cpp and
// the families' server/srv_data_*.cpp): a line is a kind and then key=value
// fields separated by tabs, values escaping '%', tab, CR and LF as %XX.
#ifndef QV_SERVER_SRV_FIELDS_H
#define QV_SERVER_SRV_FIELDS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace calserver {

// The value with '%', tab, CR and LF written as %XX (upper-case digits).
std::string FieldEscape(const std::string& value);

// A decimal number: 1 to 10 digits and nothing else, at most max.
bool FieldNumber(const std::string& text, uint64_t max, uint64_t* out);

// The bytes as lower-case hex, two digits a byte.
std::string FieldHex(const std::vector<uint8_t>& bytes);

// The value of the field key, or "" when the line has none.
std::string FieldText(const std::map<std::string, std::string>& fields, const char* key);

}  // namespace calserver

#endif
