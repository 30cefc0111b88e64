/*
 * Builds a hash file of texts in memory and writes it in one go. A 12-byte header gives the
 * table's offset, the slot count and the entry count; then come the texts, each after a presence
 * byte, and last the table of three words per slot.
 */
#include "stringsfile_support.h"

#include <cstdio>
#include <vector>

namespace {

void Put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool WriteHashFile(const std::string& path,
                   const std::vector<HashEntry>& entries, uint32_t slots) {
  std::vector<unsigned char> body;
  std::vector<uint32_t> table(3 * slots, 0);
  uint32_t offset = 12;
  for (const HashEntry& e : entries) {
    // Id 20037 with 8 slots starts at slot 5 and steps by 3. With a power of two as slot count, an
    // odd step reaches every slot; a free one must remain, and id 0 marks a free slot.
    uint32_t step = ((e.id >> 1) + 77777) % slots;
    if (step % 2 == 0) ++step;
    uint32_t i = e.id % slots;
    while (table[3 * i + 1] != 0) i = (i + step) % slots;
    table[3 * i] = offset;
    table[3 * i + 1] = e.id;
    table[3 * i + 2] = uint32_t(e.text.size());
    body.push_back(e.present ? 1 : 0);
    body.insert(body.end(), e.text.begin(), e.text.end());
    offset += 1 + uint32_t(e.text.size());
  }
  std::vector<unsigned char> file;
  Put32(file, offset);
  Put32(file, slots);
  Put32(file, uint32_t(entries.size()));
  file.insert(file.end(), body.begin(), body.end());
  for (uint32_t v : table) Put32(file, v);
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
  return fclose(f) == 0 && ok;
}
