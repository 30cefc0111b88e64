// Index file: caches, block I/O, the free-block list and index headers.
#include <cerrno>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/localstore/ndx_internal.h"

uint32_t ndx_patch_data(NDX_FILE* h, const NDX_HDR* hdr, const uint8_t* entry);

// Slot buffers of a megabyte or more come in whole huge pages where the
// system offers them: a cache that grows to hold an index file of tens of
// megabytes then takes one page fault per 2 MB at its first touch instead
// of one per 4 KB.
static uint8_t* arena_alloc(size_t bytes) {
  constexpr size_t kHuge = size_t{2} << 20;
  if (bytes < kHuge / 2) return static_cast<uint8_t*>(malloc(bytes));
  size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
  void* p = aligned_alloc(kHuge, rounded);
  if (p != nullptr) madvise(p, rounded, MADV_HUGEPAGE);
  return static_cast<uint8_t*>(p);
}

static uint32_t bucket_bits(uint32_t nslots) {
  uint32_t bits = 1;
  while (bits < 24 && (1u << bits) < 2 * nslots) bits++;
  return bits;
}

uint32_t ndx_cache_init(NDX_CACHE* c, uint32_t nslots, uint32_t size) {
  c->nslots = nslots;
  c->limit = nslots;
  c->size = size;
  c->newest = c->oldest = -1;
  c->slots = nullptr;
  c->buckets = nullptr;
  c->arena = nullptr;
  c->more = nullptr;
  c->nmore = 0;
  if (nslots == 0) return 0;
  uint32_t bits = bucket_bits(nslots);
  c->shift = 32 - bits;
  c->buckets = static_cast<int32_t*>(malloc(sizeof(int32_t) << bits));
  c->slots = static_cast<NDX_SLOT*>(calloc(nslots, sizeof(NDX_SLOT)));
  // Not cleared: a slot's buffer is filled whole before the slot is used.
  c->arena = arena_alloc(static_cast<size_t>(nslots) * size);
  if (c->slots == nullptr || c->buckets == nullptr || c->arena == nullptr) {
    ndx_cache_free(c);
    return NDX_E_MEMORY;
  }
  for (uint32_t b = 0; b < (1u << bits); b++) c->buckets[b] = -1;
  c->oldest = 0;
  c->newest = static_cast<int32_t>(nslots) - 1;
  for (uint32_t i = 0; i < nslots; i++) {
    c->slots[i].next = -1;
    c->slots[i].newer = i + 1 < nslots ? static_cast<int32_t>(i + 1) : -1;
    c->slots[i].older = static_cast<int32_t>(i) - 1;
    c->slots[i].buf = c->arena + static_cast<size_t>(i) * size;
  }
  return 0;
}

void ndx_cache_free(NDX_CACHE* c) {
  for (uint32_t i = 0; i < c->nmore; i++) free(c->more[i]);
  free(c->more);
  c->more = nullptr;
  c->nmore = 0;
  free(c->slots);
  free(c->arena);
  free(c->buckets);
  c->arena = nullptr;
  c->buckets = nullptr;
  c->slots = nullptr;
  c->nslots = 0;
}

static uint32_t cache_bucket(const NDX_CACHE* c, uint32_t key) {
  return ((key ^ (key >> 11)) * 2654435761u) >> c->shift;
}

// The used slot holding key, without touching its recency; null when none.
static NDX_SLOT* cache_lookup(NDX_CACHE* c, uint32_t key) {
  if (c->buckets == nullptr) return nullptr;
  for (int32_t i = c->buckets[cache_bucket(c, key)]; i >= 0; i = c->slots[i].next)
    if (c->slots[i].used && c->slots[i].key == key) return &c->slots[i];
  return nullptr;
}

// Moves a slot to the newest (or the oldest) end of the recency list.
static void cache_move(NDX_CACHE* c, NDX_SLOT* s, bool newest) {
  int32_t me = static_cast<int32_t>(s - c->slots);
  if (newest ? c->newest == me : c->oldest == me) return;
  if (s->older >= 0) {
    c->slots[s->older].newer = s->newer;
  } else {
    c->oldest = s->newer;
  }
  if (s->newer >= 0) {
    c->slots[s->newer].older = s->older;
  } else {
    c->newest = s->older;
  }
  if (newest) {
    s->older = c->newest;
    s->newer = -1;
    if (c->newest >= 0) {
      c->slots[c->newest].newer = me;
    } else {
      c->oldest = me;
    }
    c->newest = me;
  } else {
    s->newer = c->oldest;
    s->older = -1;
    if (c->oldest >= 0) {
      c->slots[c->oldest].older = me;
    } else {
      c->newest = me;
    }
    c->oldest = me;
  }
}

static NDX_SLOT* cache_find(NDX_CACHE* c, uint32_t key) {
  NDX_SLOT* s = cache_lookup(c, key);
  if (s != nullptr) cache_move(c, s, true);
  return s;
}

// Makes a free slot hold key (most recently used).
static void cache_bind(NDX_CACHE* c, NDX_SLOT* s, uint32_t key) {
  uint32_t b = cache_bucket(c, key);
  s->key = key;
  s->used = 1;
  cache_move(c, s, true);
  s->next = c->buckets[b];
  c->buckets[b] = static_cast<int32_t>(s - c->slots);
}

// Frees a slot: it no longer holds its key.
static void cache_unbind(NDX_CACHE* c, NDX_SLOT* s) {
  if (!s->used) return;
  int32_t me = static_cast<int32_t>(s - c->slots);
  for (int32_t* link = &c->buckets[cache_bucket(c, s->key)]; *link >= 0;
       link = &c->slots[*link].next)
    if (*link == me) {
      *link = s->next;
      break;
    }
  s->next = -1;
  s->used = 0;
  cache_move(c, s, false);
}

void ndx_cache_limit(NDX_CACHE* c, uint32_t limit) {
  if (c->nslots > 0) c->limit = limit > c->nslots ? limit : c->nslots;
}

// Doubles the slots (up to the limit): the new ones join the old end of the
// recency list as free slots, and the buckets are made again for the new
// count. Slot buffers never move; slot records may. False without memory.
static bool cache_grow(NDX_CACHE* c) {
  uint32_t old = c->nslots;
  uint32_t want = old > c->limit - old ? c->limit : 2 * old;
  if (want <= old) return false;
  uint32_t added = want - old;
  uint32_t bits = bucket_bits(want);
  uint8_t* arena = arena_alloc(static_cast<size_t>(added) * c->size);
  int32_t* buckets = static_cast<int32_t*>(malloc(sizeof(int32_t) << bits));
  uint8_t** more =
      static_cast<uint8_t**>(realloc(c->more, sizeof(uint8_t*) * (c->nmore + 1)));
  if (more != nullptr) c->more = more;
  NDX_SLOT* slots = arena != nullptr && buckets != nullptr && more != nullptr
                        ? static_cast<NDX_SLOT*>(realloc(c->slots, sizeof(NDX_SLOT) * want))
                        : nullptr;
  if (slots == nullptr) {
    free(arena);
    free(buckets);
    return false;
  }
  c->slots = slots;
  c->more[c->nmore++] = arena;
  for (uint32_t i = old; i < want; i++) {
    NDX_SLOT* s = &c->slots[i];
    memset(s, 0, sizeof *s);
    s->buf = arena + static_cast<size_t>(i - old) * c->size;
    s->next = -1;
    // Free slots go to the old end: each new one becomes the oldest.
    s->older = -1;
    s->newer = c->oldest;
    if (c->oldest >= 0) {
      c->slots[c->oldest].older = static_cast<int32_t>(i);
    } else {
      c->newest = static_cast<int32_t>(i);
    }
    c->oldest = static_cast<int32_t>(i);
  }
  free(c->buckets);
  c->buckets = buckets;
  c->shift = 32 - bits;
  c->nslots = want;
  for (uint32_t b = 0; b < (1u << bits); b++) c->buckets[b] = -1;
  for (uint32_t i = 0; i < old; i++) {
    NDX_SLOT* s = &c->slots[i];
    s->next = -1;
    if (!s->used) continue;
    uint32_t b = cache_bucket(c, s->key);
    s->next = c->buckets[b];
    c->buckets[b] = static_cast<int32_t>(i);
  }
  return true;
}

void ndx_cache_drop(NDX_CACHE* c, uint32_t key) {
  NDX_SLOT* s = cache_lookup(c, key);
  if (s != nullptr) cache_unbind(c, s);
}

static uint32_t write_at(int fd, uint32_t off, const uint8_t* buf, uint32_t n) {
  uint32_t done = 0;
  while (done < n) {
    ssize_t w = pwrite(fd, buf + done, n - done, static_cast<off_t>(off) + done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return NDX_E_SHORT_WRITE;
    done += static_cast<uint32_t>(w);
  }
  return 0;
}

// A block (or block 0) to the file, after what must be on disk before any
// block of this file is.
static uint32_t block_out(NDX_FILE* h, uint32_t off, const uint8_t* buf, uint32_t n) {
  if (h->before_write != nullptr) {
    uint32_t rc = h->before_write(h->before_write_context);
    if (rc != 0) return NDX_E_SHORT_WRITE;
  }
  return write_at(h->fd, off, buf, n);
}

static uint32_t read_at(int fd, uint32_t off, uint8_t* buf, uint32_t n) {
  uint32_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd, buf + done, n - done, static_cast<off_t>(off) + done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return NDX_E_BLOCK_READ;
    done += static_cast<uint32_t>(r);
  }
  return 0;
}

// A slot for a new block: a free one, else the least recently used, written
// first when it is dirty.
static uint32_t cache_slot(NDX_FILE* h, NDX_CACHE* c, NDX_SLOT** out) {
  // A cache that may grow does so before it evicts; when it cannot (no
  // memory) it evicts as a fixed one does.
  if (c->slots[c->oldest].used && c->nslots < c->limit) cache_grow(c);
  NDX_SLOT* pick = &c->slots[c->oldest];
  if (pick->used && pick->dirty && c == &h->bcache) {
    uint32_t rc = block_out(h, pick->key, pick->buf, c->size);
    if (rc != 0) return NDX_E_BLOCK_WRITE;
  }
  cache_unbind(c, pick);
  pick->dirty = 0;
  pick->checked = 0;
  pick->lastput = NDX_NO_PUT;
  *out = pick;
  return 0;
}

static bool block_address_ok(const NDX_FILE* h, uint32_t off) {
  return off != 0 && off % NDX_BLOCK == 0 && off <= h->file_size - NDX_BLOCK;
}

uint32_t ndx_block_read(NDX_FILE* h, uint32_t off, uint8_t* buf) {
  uint16_t checked = 0;
  return ndx_block_read_checked(h, off, buf, &checked);
}

uint32_t ndx_block_read_checked(NDX_FILE* h, uint32_t off, uint8_t* buf,
                                uint16_t* checked) {
  const uint8_t* block = nullptr;
  uint32_t rc = ndx_block_peek(h, off, &block, checked);
  if (rc != 0) return rc;
  memcpy(buf, block, NDX_BLOCK);
  return 0;
}

// The cache slot of a block: the one holding it, else a slot taken and bound
// to it, filled from the file first when `fill` is set.
static uint32_t block_slot(NDX_FILE* h, uint32_t off, bool fill, NDX_SLOT** out) {
  if (h->bcache.nslots == 0) return NDX_E_NO_BCACHE;
  if (!block_address_ok(h, off)) return NDX_E_BLOCK_SEEK;
  NDX_SLOT* s = cache_find(&h->bcache, off);
  if (s == nullptr) {
    uint32_t rc = cache_slot(h, &h->bcache, &s);
    if (rc != 0) return rc;
    if (fill && (rc = read_at(h->fd, off, s->buf, NDX_BLOCK)) != 0) return rc;
    cache_bind(&h->bcache, s, off);
  }
  *out = s;
  return 0;
}

void ndx_block_adopt(NDX_FILE* h, uint32_t off, const uint8_t* buf, uint16_t checked) {
  NDX_CACHE* c = &h->bcache;
  if (c->nslots == 0 || !block_address_ok(h, off) || cache_lookup(c, off) != nullptr) return;
  NDX_SLOT* s = &c->slots[c->oldest];
  if (s->used) return;
  memcpy(s->buf, buf, NDX_BLOCK);
  s->dirty = 0;
  s->checked = checked;
  s->lastput = NDX_NO_PUT;
  cache_bind(c, s, off);
}

uint32_t ndx_block_peek(NDX_FILE* h, uint32_t off, const uint8_t** block,
                        uint16_t* checked) {
  *block = nullptr;
  *checked = 0;
  NDX_SLOT* s = nullptr;
  uint32_t rc = block_slot(h, off, true, &s);
  if (rc != 0) return rc;
  *block = s->buf;
  *checked = s->checked;
  return 0;
}

uint32_t ndx_block_write(NDX_FILE* h, uint32_t off, const uint8_t* buf) {
  NDX_SLOT* s = nullptr;
  uint32_t rc = block_slot(h, off, false, &s);
  if (rc != 0) return rc;
  memcpy(s->buf, buf, NDX_BLOCK);
  s->checked = 0;
  s->lastput = NDX_NO_PUT;
  if (h->writeback) {
    s->dirty = 1;
    return 0;
  }
  if (block_out(h, off, buf, NDX_BLOCK) != 0) {
    cache_unbind(&h->bcache, s);  // the cache must not hold what the file does not
    return NDX_E_SHORT_WRITE;
  }
  return 0;
}

uint32_t ndx_node_write(NDX_FILE* h, uint32_t off, const uint8_t* buf, uint16_t elen) {
  uint32_t rc = ndx_block_write(h, off, buf);
  if (rc == 0) ndx_block_mark_checked(h, off, elen);
  return rc;
}

uint32_t ndx_block_edit(NDX_FILE* h, uint32_t off, uint8_t** block) {
  *block = nullptr;
  NDX_SLOT* s = nullptr;
  uint32_t rc = block_slot(h, off, true, &s);
  if (rc != 0) return rc;
  *block = s->buf;
  return 0;
}

uint32_t ndx_block_edited(NDX_FILE* h, uint32_t off, uint16_t elen) {
  NDX_SLOT* s = cache_lookup(&h->bcache, off);
  if (s == nullptr) return NDX_E_DAMAGED;
  s->checked = elen;
  s->lastput = NDX_NO_PUT;
  if (h->writeback) {
    s->dirty = 1;
    return 0;
  }
  // The whole block, as ndx_block_write writes it: a write of the changed
  // bytes alone, cut short, would leave the count and the slots on disk
  // without the entry they name.
  if (block_out(h, off, s->buf, NDX_BLOCK) != 0) {
    cache_unbind(&h->bcache, s);
    return NDX_E_SHORT_WRITE;
  }
  return 0;
}

uint16_t ndx_node_lastput(NDX_FILE* h, uint32_t off) {
  NDX_SLOT* s = cache_lookup(&h->bcache, off);
  return s != nullptr ? s->lastput : NDX_NO_PUT;
}

void ndx_node_set_lastput(NDX_FILE* h, uint32_t off, uint16_t slot) {
  NDX_SLOT* s = cache_lookup(&h->bcache, off);
  if (s != nullptr) s->lastput = slot;
}

void ndx_block_mark_checked(NDX_FILE* h, uint32_t off, uint16_t checked) {
  NDX_SLOT* s = cache_lookup(&h->bcache, off);
  if (s != nullptr) s->checked = checked;
}

uint32_t ndx_block0_write(NDX_FILE* h) {
  uint8_t block[NDX_BLOCK];
  memset(block, 0, sizeof block);
  memcpy(block, h->fhdr, NDX_FHDR_SIZE);
  return block_out(h, 0, block, NDX_BLOCK) == 0 ? 0 : NDX_E_BLOCK0_WRITE;
}

uint32_t ndx_flush(NDX_FILE* h) {
  uint32_t first = 0;
  for (uint32_t i = 0; i < h->bcache.nslots; i++) {
    NDX_SLOT* s = &h->bcache.slots[i];
    if (!s->used || !s->dirty) continue;
    if (block_out(h, s->key, s->buf, NDX_BLOCK) != 0) {
      if (first == 0) first = NDX_E_BLOCK_WRITE;
      continue;
    }
    s->dirty = 0;
  }
  return first;
}

uint32_t ndx_block_take(NDX_FILE* h, uint32_t* off) {
  uint8_t buf[NDX_BLOCK];
  uint32_t head = rd32(h->fhdr + FH_FREE);
  if (head != 0) {
    uint32_t rc = ndx_block_read(h, head, buf);
    if (rc != 0) return rc;
    uint32_t next = rd32(buf + N_NEXT);
    if (next != 0 && !block_address_ok(h, next)) return NDX_E_DAMAGED;
    memset(buf, 0, sizeof buf);
    rc = ndx_block_write(h, head, buf);
    if (rc != 0) return rc;
    wr32(h->fhdr + FH_FREE, next);
    rc = ndx_block0_write(h);
    if (rc != 0) return rc;
    *off = head;
    return 0;
  }
  memset(buf, 0, sizeof buf);
  uint32_t at = h->file_size;
  if (at > UINT32_MAX - 2 * NDX_BLOCK) return NDX_E_APPEND_LENGTH;
  if (h->writeback && h->bcache.nslots > 0) {
    // Write-back: the new block is a dirty zero block in the cache, written
    // with its contents at a flush, an eviction or the close.
    h->file_size = at + NDX_BLOCK;
    NDX_SLOT* s = nullptr;
    if (block_slot(h, at, false, &s) != 0) {
      h->file_size = at;
      return NDX_E_SHORT_WRITE;
    }
    memset(s->buf, 0, NDX_BLOCK);
    s->checked = 0;
    s->lastput = NDX_NO_PUT;
    s->dirty = 1;
    *off = at;
    return 0;
  }
  if (block_out(h, at, buf, NDX_BLOCK) != 0) return NDX_E_SHORT_WRITE;
  h->file_size = at + NDX_BLOCK;
  *off = at;
  return 0;
}

// The block is written before block 0 names it as the list head, so that a
// failure in between never leaves the list pointing at a live block.
uint32_t ndx_block_free(NDX_FILE* h, uint32_t off) {
  uint8_t buf[NDX_BLOCK];
  memset(buf, 0, sizeof buf);
  wr32(buf + N_NEXT, rd32(h->fhdr + FH_FREE));
  uint32_t rc = ndx_block_write(h, off, buf);
  if (rc != 0) return NDX_E_BLOCK_WRITE;
  wr32(h->fhdr + FH_FREE, off);
  return ndx_block0_write(h) == 0 ? 0 : NDX_E_FREE_BLOCK0;
}

// A link field does not change what a node check looks at: the mark stays.
uint32_t ndx_patch32(NDX_FILE* h, uint32_t off, uint32_t field, uint32_t value) {
  uint8_t buf[NDX_BLOCK];
  uint16_t checked = 0;
  uint32_t rc = ndx_block_read_checked(h, off, buf, &checked);
  if (rc != 0) return rc;
  wr32(buf + field, value);
  return checked != 0 ? ndx_node_write(h, off, buf, checked) : ndx_block_write(h, off, buf);
}

void ndx_header_fill(NDX_HDR* hdr, uint32_t number, uint32_t klen, uint32_t kcmp,
                     uint32_t opt1, uint32_t dlen, uint32_t dcmp, uint32_t opt2) {
  memset(hdr, 0, sizeof *hdr);
  uint32_t e = 1 + klen + dlen;
  hdr->number = static_cast<uint16_t>(number);
  hdr->elen = static_cast<uint16_t>(e);
  hdr->klen = static_cast<uint16_t>(klen);
  hdr->dlen = static_cast<uint16_t>(dlen);
  hdr->kdlen = static_cast<uint16_t>(klen + dlen);
  hdr->leafcap = static_cast<uint16_t>(2024 / (e + 2));
  hdr->branchcap = static_cast<uint16_t>(2024 / (e + 6));
  hdr->underflow = static_cast<uint16_t>((hdr->leafcap + hdr->branchcap) / 8);
  hdr->kcmp = static_cast<uint8_t>(kcmp);
  hdr->opt1 = static_cast<uint8_t>(opt1);
  hdr->dcmp = static_cast<uint8_t>(dcmp);
  hdr->opt2 = static_cast<uint8_t>(opt2);
}

// A header read from the file is trusted only when its lengths agree.
static bool header_sane(const NDX_HDR* hdr, uint32_t number) {
  NDX_HDR ref;
  ndx_header_fill(&ref, number, hdr->klen, hdr->kcmp, hdr->opt1, hdr->dlen,
                  hdr->dcmp, hdr->opt2);
  return hdr->number == number && hdr->klen >= 1 && hdr->klen <= NDX_MAX_KEY &&
         hdr->dlen <= NDX_MAX_DATA && hdr->elen == ref.elen &&
         hdr->leafcap == ref.leafcap && hdr->branchcap == ref.branchcap &&
         hdr->underflow == ref.underflow && hdr->root != 0;
}

static void dir_key(uint8_t* key, uint16_t state, uint16_t number) {
  wr16(key, state);
  wr16(key + 2, number);
}

static void cache_empty(NDX_CACHE* c) {
  for (uint32_t i = 0; i < c->nslots; i++) {
    NDX_SLOT* s = &c->slots[i];
    cache_unbind(c, s);
    s->dirty = 0;
    s->checked = 0;
    s->lastput = NDX_NO_PUT;
  }
}

uint32_t ndx_forget_all(NDX_FILE* h) {
  uint32_t rc = ndx_flush(h);
  if (rc != 0) return rc;
  cache_empty(&h->bcache);
  cache_empty(&h->hcache);
  ndx_headers_forget(h);
  h->changes_all++;  // what callers kept of any index goes too
  struct stat st;
  if (fstat(h->fd, &st) != 0 || st.st_size > static_cast<off_t>(UINT32_MAX) ||
      st.st_size < static_cast<off_t>(2 * NDX_BLOCK) || st.st_size % NDX_BLOCK != 0)
    return NDX_E_LENGTH;
  uint8_t fhdr[NDX_FHDR_SIZE];
  if (read_at(h->fd, 0, fhdr, NDX_FHDR_SIZE) != 0) return NDX_E_BLOCK0_READ;
  if (rd32(fhdr + FH_MAGIC) != NDX_MAGIC) return NDX_E_MAGIC;
  memcpy(h->fhdr, fhdr, sizeof fhdr);
  h->file_size = static_cast<uint32_t>(st.st_size);
  return 0;
}

void ndx_headers_forget(NDX_FILE* h) {
  for (uint32_t& n : h->recent_number) n = 0;
}

static void recent_put(NDX_FILE* h, uint32_t number, const NDX_HDR* hdr) {
  uint32_t at = number % NDX_RECENT_HEADERS;
  h->recent_number[at] = number;
  h->recent_hdr[at] = *hdr;
}

uint32_t ndx_header_get(NDX_FILE* h, uint32_t number, NDX_HDR* hdr) {
  if (number == NDX_DIRECTORY) {
    memcpy(hdr, h->fhdr + FH_DIR, sizeof *hdr);
    if (hdr->number != NDX_DIRECTORY) return NDX_E_DIR_NUMBER;
    return header_sane(hdr, NDX_DIRECTORY) ? 0 : NDX_E_DAMAGED;
  }
  if (number == 0 || number > NDX_DIRECTORY) return NDX_E_LOAD_RANGE;
  if (h->hcache.nslots == 0) return NDX_E_NO_HCACHE;
  // A record's change moves between the master index and several others:
  // each keeps its own place.
  const uint32_t at = number % NDX_RECENT_HEADERS;
  if (number != 0 && h->recent_number[at] == number) {
    *hdr = h->recent_hdr[at];
    return 0;
  }
  NDX_SLOT* s = cache_find(&h->hcache, number);
  if (s != nullptr) {
    memcpy(hdr, s->buf, sizeof *hdr);
    recent_put(h, number, hdr);
    return 0;
  }
  NDX_HDR dir;
  uint32_t rc = ndx_header_get(h, NDX_DIRECTORY, &dir);
  if (rc != 0) return rc;
  uint8_t x[1 + 4 + 36] = {1};
  uint8_t got[1 + 4 + 36];
  dir_key(x + 1, 1, static_cast<uint16_t>(number));
  rc = ndx_search(h, &dir, x, got);
  if (rc != 0) return rc;
  if (memcmp(got, x, 5) != 0) return NDX_E_HDR_LOAD;
  memcpy(hdr, got + 5, sizeof *hdr);
  if (hdr->number == 0 || hdr->number >= NDX_DIRECTORY) return NDX_E_LOAD_RANGE;
  if (!header_sane(hdr, number)) return NDX_E_DAMAGED;
  rc = cache_slot(h, &h->hcache, &s);
  if (rc != 0) return rc;
  memcpy(s->buf, hdr, sizeof *hdr);
  cache_bind(&h->hcache, s, number);
  recent_put(h, number, hdr);
  return 0;
}

uint32_t ndx_header_put(NDX_FILE* h, const NDX_HDR* hdr) {
  if (hdr->number == 0 || hdr->number > NDX_DIRECTORY) return NDX_E_PUT_RANGE;
  if (hdr->number == NDX_DIRECTORY) {
    memcpy(h->fhdr + FH_DIR, hdr, sizeof *hdr);
    return ndx_block0_write(h);
  }
  NDX_HDR dir;
  uint32_t rc = ndx_header_get(h, NDX_DIRECTORY, &dir);
  if (rc != 0) return rc;
  uint8_t entry[1 + 4 + 36] = {1};
  dir_key(entry + 1, 1, hdr->number);
  memcpy(entry + 5, hdr, sizeof *hdr);
  rc = ndx_patch_data(h, &dir, entry);
  if (rc == NDX_E_ABSENT) return NDX_E_HDR_PUT;
  if (rc != 0) return rc;
  NDX_SLOT* s = cache_find(&h->hcache, hdr->number);
  if (s != nullptr) memcpy(s->buf, hdr, sizeof *hdr);
  if (h->recent_number[hdr->number % NDX_RECENT_HEADERS] == hdr->number)
    h->recent_hdr[hdr->number % NDX_RECENT_HEADERS] = *hdr;
  return 0;
}
