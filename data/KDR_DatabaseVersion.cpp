// Server version texts of the form "A.02.53" and their comparison.
#include <cctype>
#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/KDR_Except.h"

// Splits a version text into letter, major and minor numbers, and ranks the server's own version
// against a given text by comparing the letter first, then major, then minor.
void KDR_Database::ParseVersion(const char* text, uint32_t& letter, uint32_t& major,
                                uint32_t& minor) {
  uint32_t code = 0;
  size_t length = text != nullptr ? std::strlen(text) : 0;
  // Past the end, or for a null text, this yields '\0', so short input fails the dot test below.
  // The unsigned result keeps isdigit and isalpha defined for bytes above 127.
  auto at = [&](size_t i) -> unsigned char { return i < length ? text[i] : '\0'; };
  auto digit = [&](size_t i) { return std::isdigit(at(i)) != 0; };
  if (at(1) != '.' || at(4) != '.')
    code = 0x15404;
  else if (length >= 138)
    code = 0x15405;
  else if (!std::isalpha(at(0)))
    code = 0x15403;
  else if (!digit(2) || !digit(3))
    code = 0x15402;
  else if (!digit(5) || !digit(6))
    code = 0x15401;
  if (code != 0) KDR_Except::ServiceException("KDR_Database", 510, code);
  // "A.02.53" gives 0, 2 and 53; a lower-case letter counts the same.
  letter = static_cast<uint32_t>(std::toupper(at(0)) - 'A');
  major = 10u * (at(2) - '0') + (at(3) - '0');
  minor = 10u * (at(5) - '0') + (at(6) - '0');
}

// The sign is the server's side: server "A.02.53" against "A.02.40" returns 1.
int KDR_Database::CompareServerVersion(const char* text) const {
  uint32_t l1, j1, n1, l2, j2, n2;
  ParseVersion(text, l1, j1, n1);
  ParseVersion(m_serverVersion.GetBuffer(), l2, j2, n2);
  if (l1 != l2) return l1 < l2 ? 1 : -1;
  if (j1 != j2) return j1 < j2 ? 1 : -1;
  if (n1 != n2) return n1 < n2 ? 1 : -1;
  return 0;
}

bool KDR_Database::IsServerVersionAtLeast(const char* text) const {
  return CompareServerVersion(text) >= 0;
}

bool KDR_Database::IsServerOlderThan(const char* text) const {
  return CompareServerVersion(text) < 0;
}
