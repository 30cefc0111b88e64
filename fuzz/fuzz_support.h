// Shared pieces of the fuzz targets.
#ifndef QV_FUZZ_FUZZ_SUPPORT_H
#define QV_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to one file in a private temporary folder of this
// process (created on first use, removed at exit) and returns its path.
// The same path is reused by every call with the same name.
std::string FuzzWriteTempFile(const char* name, const uint8_t* data, size_t size);

// Reads the input front to back; past the end every read gives 0.
class FuzzReader {
 public:
  FuzzReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint32_t U32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Byte();
    return v;
  }
  const uint8_t* Rest() const { return data_ + pos_; }
  size_t Left() const { return size_ - pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

#endif
