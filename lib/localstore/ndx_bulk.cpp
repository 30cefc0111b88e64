// Index file: bulk loads. KDR_NdxAdd collects the entries of every index in
// memory; the end sorts each index's entries and builds its tree bottom-up.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

#include "lib/localstore/ndx_internal.h"

struct NDX_BULK {
  std::map<uint32_t, std::vector<uint8_t>> entries;  // by index number, elen bytes each
};

namespace {

NDX_FILE* bulk_handle(void* handle) {
  NDX_FILE* h = static_cast<NDX_FILE*>(handle);
  return (h != nullptr && h->magic == NDX_HANDLE_MAGIC) ? h : nullptr;
}

bool real_entries(NDX_FILE* h, const NDX_HDR* hd, uint32_t* rc) {
  uint32_t count = 0;
  *rc = ndx_count(h, hd, &count);
  return *rc != 0 || count > 0;
}

// Sorts and builds (or inserts) one index's entries.
uint32_t load_index(NDX_FILE* h, uint32_t number, std::vector<uint8_t>* bytes) {
  NDX_HDR hd;
  uint32_t rc = ndx_header_get(h, number, &hd);
  if (rc != 0) return rc;
  const size_t elen = hd.elen;
  const size_t n = bytes->size() / elen;
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; i++) order[i] = static_cast<uint32_t>(i);
  const uint8_t* base = bytes->data();
  // Keys and data compared as bytes (most of the store's indexes): the
  // order is that of the entries' bytes, flag first.
  const bool bytewise = hd.kcmp == 1 && (hd.dcmp == 1 || hd.dlen == 0);
  const size_t span = hd.dcmp >= 1 && hd.dcmp <= 3 ? elen : 1u + hd.klen;
  auto compare = [&](const uint8_t* a, const uint8_t* b) {
    return bytewise ? memcmp(a, b, span) : ndx_entry_compare(&hd, a, b);
  };
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return compare(base + size_t{a} * elen, base + size_t{b} * elen) < 0;
  });
  std::vector<uint8_t> sorted;
  sorted.reserve(n * elen);
  const uint8_t* last = nullptr;
  for (uint32_t i : order) {
    const uint8_t* e = base + size_t{i} * elen;
    if (last != nullptr && compare(last, e) == 0) continue;
    sorted.insert(sorted.end(), e, e + elen);
    last = e;
  }
  std::vector<uint8_t>().swap(*bytes);
  if (real_entries(h, &hd, &rc)) {
    if (rc != 0) return rc;
    for (size_t i = 0; i < sorted.size() && rc == 0; i += elen)
      rc = ndx_insert(h, &hd, sorted.data() + i);
    return rc;
  }
  return ndx_build_sorted(h, &hd, sorted.data(), sorted.size() / elen);
}

}  // namespace

void ndx_bulk_free(NDX_FILE* h) {
  delete h->bulk;
  h->bulk = nullptr;
}

bool ndx_bulk_add(NDX_FILE* h, const NDX_HDR* hd, const uint8_t* entry, uint32_t* rc) {
  *rc = 0;
  if (h->bulk == nullptr) return false;
  try {
    std::vector<uint8_t>& v = h->bulk->entries[hd->number];
    v.insert(v.end(), entry, entry + hd->elen);
  } catch (const std::bad_alloc&) {
    *rc = NDX_E_MEMORY;
  }
  return true;
}

uint32_t KDR_NdxBulkBegin(void* handle) {
  NDX_FILE* h = bulk_handle(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  if (h->bulk != nullptr) return NDX_E_MEMORY;
  h->bulk = new (std::nothrow) NDX_BULK;
  return h->bulk != nullptr ? 0 : NDX_E_MEMORY;
}

uint32_t KDR_NdxBulkEnd(void* handle) {
  NDX_FILE* h = bulk_handle(handle);
  if (h == nullptr) return NDX_E_HANDLE;
  NDX_BULK* bulk = h->bulk;
  if (bulk == nullptr) return 0;
  h->bulk = nullptr;  // from here on entries go into the trees
  uint32_t rc = 0;
  try {
    for (auto& index : bulk->entries) {
      rc = load_index(h, index.first, &index.second);
      if (rc != 0) break;
    }
  } catch (const std::bad_alloc&) {
    rc = NDX_E_MEMORY;
  }
  delete bulk;
  return rc;
}
