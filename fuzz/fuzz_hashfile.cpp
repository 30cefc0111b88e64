// The hash-file reader (the strings file is one) on arbitrary files: open
// for reading, then read every id the slot table names and a few others,
// into buffers of several sizes, with and without a suffix, and appending.
// Then the file is opened for update and given one more entry: when that
// reports success, the entry must read back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/base/bk_hashfile.h"

namespace {

void Fail(const char* what) {
  fprintf(stderr, "fuzz_hashfile: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzWriteTempFile("strings.hash", data, size);
  BK_HASHFILE h;
  uint32_t rc = BK_HashFileOpen(&h, path.c_str(), nullptr, BK_HF_MODE_READ);
  std::vector<uint32_t> ids = {1, 2, 3, 100, 0xFFFFFFFFu};
  if (rc == 0) {
    for (uint32_t i = 0; i < h.n && ids.size() < 64; ++i)
      if (h.table[i].id != 0) ids.push_back(h.table[i].id);
  }
  for (uint32_t id : ids) {
    for (uint32_t room : {1u, 8u, 300u}) {
      std::vector<char> text(room + 16, '\x7f');
      BK_HashFileRead(&h, id, text.data(), room, "..", 2);
      if (text[room] != '\x7f') Fail("read past the buffer");
      std::vector<char> joined(room + 16, '\x7f');
      joined[0] = '\0';
      BK_HashFileReadAppend(&h, id, joined.data(), room, ":", 40);
      if (joined[room] != '\x7f') Fail("append past the buffer");
    }
  }
  BK_HashFileClose(&h);

  static const char kAdded[] = "added entry";
  const uint32_t added_id = 0x7FFFFFF1u;
  BK_HASHFILE u;
  bool added = BK_HashFileOpen(&u, path.c_str(), nullptr, BK_HF_MODE_UPDATE) == 0 &&
               BK_HashFileAdd(&u, added_id, kAdded, sizeof kAdded - 1) == 0;
  if (BK_HashFileClose(&u) != 0) added = false;
  if (added) {
    BK_HASHFILE r;
    if (BK_HashFileOpen(&r, path.c_str(), nullptr, BK_HF_MODE_READ) != 0)
      Fail("file unreadable after a successful update");
    char text[64];
    if (BK_HashFileRead(&r, added_id, text, sizeof text, nullptr, 0) != 0 ||
        strcmp(text, kAdded) != 0)
      Fail("added entry lost");
    BK_HashFileClose(&r);
  }
  return 0;
}
