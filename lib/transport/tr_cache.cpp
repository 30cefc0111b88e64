// Structure look-ups through the handle's two caches, and the packer entry
// point of the transaction layer.
#include <cstring>

#include "lib/base/errlog.h"
#include "lib/transport/tr_internal.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_struct.h"

namespace {

// System structures go to the static cache while it has room; everything
// else to the dynamic cache, most recently used first.
uint32_t UpdateCache(TRH h, uint32_t id, TR_STRUCTENTRY* out) {
  // Both ends of the range count, so 128 and 135 are looked up here while 127 and 136 go straight
  // to the dynamic cache.
  if (id >= 128 && id <= 135) {
    for (uint32_t i = 0; i < h->scache_n; ++i)
      if (h->scache[i].id == id) {
        *out = h->scache[i];
        return 0;
      }
    if (h->scache_n < h->scache_cap) {
      TR_STRUCTENTRY e;
      // The entry is appended only after GetStruct succeeds, so a failed look-up leaves the cache
      // and its count as they were.
      uint32_t rc = GetStruct(h->structs, id, &e);
      if (rc != 0) return rc;
      h->scache[h->scache_n++] = e;
      *out = e;
      return 0;
    }
  }
  for (uint32_t i = 0; i < h->dcache_n; ++i) {
    if (h->dcache[i].id != id) continue;
    TR_STRUCTENTRY e = h->dcache[i];
    // The hit moves to the front and the i entries before it shift down one place. A hit at index
    // 2 of A B C D gives C A B D. The entry was copied to e first because the shift overwrites its
    // slot.
    memmove(&h->dcache[1], &h->dcache[0], i * sizeof(TR_STRUCTENTRY));
    h->dcache[0] = e;
    *out = e;
    return 0;
  }
  TR_STRUCTENTRY e{};
  uint32_t rc = GetStruct(h->structs, id, &e);
  if (rc != 0) return rc;
  // With no dynamic cache the result goes straight to the caller; the code below would compute a
  // capacity of 0 minus 1.
  if (h->dcache_cap == 0) {
    *out = e;
    return 0;
  }
  // Number of old entries that survive the insertion. With room for 4 and 2 in use, both stay and
  // the count becomes 3; with 4 in use, 3 stay, the least recently used one drops out and the
  // count remains 4.
  uint32_t keep = h->dcache_n < h->dcache_cap ? h->dcache_n : h->dcache_cap - 1;
  memmove(&h->dcache[1], &h->dcache[0], keep * sizeof(TR_STRUCTENTRY));
  h->dcache[0] = e;
  h->dcache_n = keep + 1;
  *out = e;
  return 0;
}

}  // namespace

uint32_t GetTrStructInfo(TRH h, uint32_t id, TR_STRUCTENTRY* entry) {
  if (h == nullptr) {
    WriteErrLog(TR_LOG_TRANS, TR_NULL, "GetTrStructInfo: trh is NULL");
    return TR_NULL;
  }
  TR_STRUCTENTRY e{};
  uint32_t rc = UpdateCache(h, id, &e);
  if (rc != 0) {
    // GetStruct has logged an unknown id already.
    if (rc == ST_BAD_ID) {
      // The failure is still recorded in the handle, as a non-socket error, but without a second
      // log line.
      h->error = 1;
      h->sockerr = 0;
      return rc;
    }
    return TrFail(h, rc, "GetTrStructInfo: UpdateCache");
  }
  if (entry) *entry = e;
  return 0;
}

uint32_t GetTrStructSiz(TRH h, uint32_t id, uint32_t* packed) {
  TR_STRUCTENTRY e{};
  uint32_t rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) return rc;
  if (packed) *packed = e.packsize;
  return 0;
}

uint32_t GetTrStructData(TRH h, uint32_t id, uint32_t* packed, uint32_t* memory,
                         const char** aligned) {
  TR_STRUCTENTRY e{};
  uint32_t rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) return rc;
  if (packed) *packed = e.packsize;
  if (memory) *memory = e.memsize;
  if (aligned) *aligned = e.aligned;
  return 0;
}

uint32_t GetTrStringSiz(TRH h, const char* text, uint32_t* size) {
  (void)h;
  // A null text takes 2 bytes and any other its length plus 3, so "abc" gives 6 and an empty text
  // 3.
  uint32_t s = text == nullptr ? 2 : static_cast<uint32_t>(strlen(text)) + 3;
  if (size) *size = s;
  return 0;
}

uint32_t GetTrBinarySiz(TRH h, uint32_t length, uint32_t* size) {
  (void)h;
  if (size) *size = length + 4;
  return 0;
}

uint32_t GetTrArraySiz(TRH h, uint32_t id, uint32_t count, uint32_t* size) {
  if (h == nullptr) {
    WriteErrLog(TR_LOG_TRANS, TR_NULL, "GetTrArraySiz: trh is NULL");
    return TR_NULL;
  }
  uint32_t packed = 0;
  uint32_t rc = GetTrStructSiz(h, id, &packed);
  if (rc != 0) return rc;
  if (size) *size = packed * count;
  return 0;
}

// Reports the size in memory, where PackStructSizeGet reports the packed size. On failure size is
// left untouched and a line under ERRLOG_MASTER follows the one logged further down.
uint32_t FullStructSizeGet(TRH h, uint32_t id, uint32_t* size) {
  TR_STRUCTENTRY e{};
  uint32_t rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) {
    WriteErrLog(ERRLOG_MASTER, rc, "FullStructSizeGet: Cant get struct.");
    return rc;
  }
  if (size) *size = e.memsize;
  return 0;
}

uint32_t PackStructSizeGet(TRH h, uint32_t id, uint32_t* size) {
  TR_STRUCTENTRY e{};
  uint32_t rc = GetTrStructInfo(h, id, &e);
  if (rc != 0) {
    WriteErrLog(ERRLOG_MASTER, rc, "PackStructSizeGet: Cant get struct.");
    return rc;
  }
  if (size) *size = e.packsize;
  return 0;
}

uint32_t TrPacker(TRH h, uint32_t size, const char* aligned, void* memory,
                  void* wire, uint32_t mode) {
  (void)h;
  (void)size;
  // Only the format string, the two buffers and the mode reach Packer; its code is logged and
  // returned unchanged.
  uint32_t rc = Packer(aligned, memory, wire, mode);
  if (rc != 0) WriteErrLog(TR_LOG_TRANS, rc, "TrPacker: Packer");
  return rc;
}
