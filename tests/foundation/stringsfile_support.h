// Writes small hash files of texts for the strings-file tests.
#ifndef QV_TESTS_FOUNDATION_STRINGSFILE_SUPPORT_H
#define QV_TESTS_FOUNDATION_STRINGSFILE_SUPPORT_H

#include <cstdint>
#include <string>
#include <vector>

struct HashEntry {
  uint32_t id;
  std::string text;
  bool present;
};

bool WriteHashFile(const std::string& path,
                   const std::vector<HashEntry>& entries, uint32_t slots);

#endif
