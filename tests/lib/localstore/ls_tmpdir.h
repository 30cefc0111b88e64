// Test helpers: a private temporary directory removed with its files, and
// whole-file reads and writes.
#ifndef QV_TESTS_LOCALSTORE_LS_TMPDIR_H
#define QV_TESTS_LOCALSTORE_LS_TMPDIR_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Owns a temporary directory for the lifetime of the object, while the free functions read, write
// and measure files by path.
class LsTmpDir {
 public:
  LsTmpDir();
  ~LsTmpDir();
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

std::vector<uint8_t> ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes);
uint32_t FileMode(const std::string& path);
uint64_t FileSize(const std::string& path);

// Copying the bytes allows any offset, aligned or not; at + 4 must not pass the end of the vector.
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}
inline uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  uint16_t v;
  memcpy(&v, b.data() + at, 2);
  return v;
}

#endif
