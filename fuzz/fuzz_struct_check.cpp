// The structure-description checker, aligner and measurer on arbitrary
// descriptions; a description they accept is then packed and unpacked, and
// a wire image must come back unchanged through memory.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/transport/tr_struct.h"

namespace {

// Records larger than this are measured but not converted.
constexpr uint32_t kMaxRecord = 1u << 20;

void Fail(const char* what) {
  fprintf(stderr, "fuzz_struct_check: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const char* description = text.c_str();  // stops at an inner NUL
  if (Checker(description) != 0) return 0;

  char* aligned = nullptr;
  uint32_t rc = Aligner(description, &aligned);
  if (rc != 0) {
    if (aligned != nullptr) Fail("Aligner failed but returned a text");
    return 0;
  }
  if (aligned == nullptr) Fail("Aligner succeeded without a text");
  uint32_t align = 0, packed = 0, memory = 0;
  uint32_t raw_align = 0, raw_packed = 0, raw_memory = 0;
  rc = Spaceof(aligned, &align, &packed, &memory);
  uint32_t raw_rc = Spaceof(description, &raw_align, &raw_packed, &raw_memory);
  if (rc == 0 && raw_rc == 0 &&
      (align != raw_align || packed != raw_packed || memory != raw_memory))
    Fail("raw and aligned forms measure differently");
  if (rc == 0 && align != 1 && align != 2 && align != 4) Fail("bad alignment");
  if (rc == 0 && packed > memory) Fail("wire form larger than memory form");
  if (rc == 0 && memory <= kMaxRecord && packed <= kMaxRecord) {
    std::vector<uint8_t> wire(packed + 1), back(packed + 1);
    for (uint32_t i = 0; i < packed; ++i) wire[i] = static_cast<uint8_t>(i * 131 + size);
    // malloc'd memory is aligned for every unit of the language.
    void* record = calloc(1, memory + 1);
    if (record == nullptr) Fail("calloc");
    if (Packer(aligned, record, wire.data(), SD_UNPACK) != 0) Fail("unpack refused");
    if (Packer(aligned, record, back.data(), SD_PACK) != 0) Fail("pack refused");
    if (memcmp(wire.data(), back.data(), packed) != 0)
      Fail("wire bytes changed through memory");
    free(record);
  }
  free(aligned);
  return 0;
}
