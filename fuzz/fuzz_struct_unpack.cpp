// The packer's unpack on arbitrary wire bytes, by one structure of the
// system and application tables (chosen by the first byte); what comes out
// in memory must pack back to the same wire bytes. The second byte drives a
// plain Unpack/Pack of unit-sized elements with arbitrary unit and
// alignment arguments.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lib/transport/tr_struct.h"
#include "lib/transport/tr_tables.h"

namespace {

void Fail(const char* what) {
  fprintf(stderr, "fuzz_struct_unpack: %s\n", what);
  abort();
}

struct Tables {
  BK_LIST list = nullptr;
  std::vector<uint32_t> ids;
  Tables() {
    uint32_t overflow = 0;
    if (EnableStruct(AppStructsGet, &list, &overflow) != 0) Fail("EnableStruct");
    for (uint32_t id = 128; id <= 135; ++id) ids.push_back(id);
    const uint32_t* app = nullptr;
    uint32_t count = 0;
    AppStructsGet(&app, nullptr, &count);
    ids.insert(ids.end(), app, app + count);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tables tables;
  if (size < 2) return 0;
  uint32_t id = tables.ids[data[0] % tables.ids.size()];
  uint8_t knobs = data[1];
  const uint8_t* bytes = data + 2;
  size_t n = size - 2;

  TR_STRUCTENTRY e;
  if (GetStruct(tables.list, id, &e) != 0) Fail("GetStruct");
  // The wire image: the input, cut or padded with zeros to the packed size.
  std::vector<uint8_t> wire(e.packsize + 1, 0), back(e.packsize + 1, 0);
  memcpy(wire.data(), bytes, n < e.packsize ? n : e.packsize);
  void* record = calloc(1, e.memsize + 1);
  if (record == nullptr) Fail("calloc");
  if (Packer(e.aligned, record, wire.data(), SD_UNPACK) != 0) Fail("unpack refused");
  if (Packer(e.aligned, record, back.data(), SD_PACK) != 0) Fail("pack refused");
  if (memcmp(wire.data(), back.data(), e.packsize) != 0)
    Fail("wire bytes changed through memory");
  // Neither mode may act on an unknown mode word.
  if (Packer(e.aligned, record, back.data(), 2u + knobs) == 0) Fail("bad mode accepted");
  free(record);

  // Plain element runs: unit and alignment 0..7 (only 1, 2, 4 are valid).
  uint32_t unit = knobs & 7u;
  uint32_t align = (knobs >> 3) & 7u;
  uint32_t count = unit == 0 ? static_cast<uint32_t>(n) : static_cast<uint32_t>(n / unit);
  std::vector<uint32_t> memory(n / 4 + 2, 0);  // 4-aligned
  std::vector<uint8_t> out(n + 1, 0);
  uint32_t rc = Unpack(count, unit, align, memory.data(), bytes);
  bool valid_unit = unit == 1 || unit == 2 || unit == 4;
  bool valid_align = align == 1 || align == 2 || align == 4;
  if (rc == 0 && !(valid_unit && valid_align)) Fail("bad unit or alignment accepted");
  if (rc == 0) {
    if (Pack(count, unit, align, memory.data(), out.data()) != 0) Fail("pack refused");
    if (memcmp(out.data(), bytes, static_cast<size_t>(count) * unit) != 0)
      Fail("elements changed through memory");
  }
  return 0;
}
