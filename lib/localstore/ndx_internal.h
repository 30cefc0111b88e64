// Internals of the index file shared by its source files: the handle, the
// stored layouts of block 0, index headers and nodes, block and header I/O.
#ifndef QV_LIB_LOCALSTORE_NDX_INTERNAL_H
#define QV_LIB_LOCALSTORE_NDX_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lib/localstore/ndx_file.h"

constexpr uint32_t NDX_MAGIC = 0xA1B2C3D4;
constexpr uint32_t NDX_HANDLE_MAGIC = 0x4E445846;
constexpr uint32_t NDX_FHDR_SIZE = 76;
constexpr uint32_t NDX_MAX_ENTRY = 1 + NDX_MAX_KEY + NDX_MAX_DATA;  // 131
constexpr uint32_t NDX_MAX_DEPTH = 48;
// Block 0 fields.
constexpr uint32_t FH_FREE = 24;
constexpr uint32_t FH_MAGIC = 28;
constexpr uint32_t FH_DIR = 32;
constexpr uint32_t FH_MAX = 68;
constexpr uint32_t FH_COUNT = 72;
// Node fields.
constexpr uint32_t N_NEXT = 0;
constexpr uint32_t N_PREV = 4;
constexpr uint32_t N_RIGHT = 8;
constexpr uint32_t N_LEFT = 12;
constexpr uint32_t N_CHILD0 = 16;
constexpr uint32_t N_KIND = 20;
constexpr uint32_t N_COUNT = 22;
constexpr uint32_t N_SLOTS = 24;

// Index header as stored (36 bytes, machine order).
struct NDX_HDR {
  uint32_t reserved;
  uint16_t number;
  uint16_t elen;
  uint16_t klen;
  uint16_t dlen;
  uint16_t kdlen;
  uint16_t leafcap;
  uint16_t branchcap;
  uint16_t underflow;
  uint8_t kcmp;
  uint8_t opt1;
  uint8_t dcmp;
  uint8_t opt2;
  uint32_t root;
  uint32_t first;
  uint32_t last;
};
static_assert(sizeof(NDX_HDR) == 36, "index header is 36 bytes");

struct NDX_SLOT {
  uint32_t key;     // block offset or index number
  int32_t newer, older;  // recency list (free slots at the old end), -1 ends
  uint8_t used;
  uint8_t dirty;
  uint16_t checked; // entry length the cached node was checked for, 0 none
  uint16_t lastput; // slot the last insert into the cached node took, or none
  int32_t next;     // next slot of the same hash bucket, -1 none
  uint8_t* buf;
};

// Slots found by key through a hash of chained buckets (used slots only).
struct NDX_CACHE {
  uint32_t nslots;
  uint32_t limit;    // slots it may grow to (nslots when it does not grow)
  uint32_t size;
  int32_t newest, oldest;  // ends of the recency list
  NDX_SLOT* slots;
  uint32_t shift;    // 32 - log2(bucket count)
  int32_t* buckets;  // first slot of each bucket, -1 none
  uint8_t* arena;    // the first slots' buffers, one allocation
  uint8_t** more;    // the buffers of the slots added by each growth
  uint32_t nmore;
};

struct NDX_FILE {
  uint32_t magic;
  int fd;
  uint32_t writeback;
  uint32_t file_size;
  uint32_t current;
  uint8_t fhdr[NDX_FHDR_SIZE];
  NDX_CACHE hcache;
  NDX_CACHE bcache;
  uint8_t** positions;  // per index number, NDX_MAX_ENTRY bytes, lazily
  struct NDX_BULK* bulk;  // entries collected by a bulk load, or null
  uint32_t changes_all;   // indexes created or dropped
  uint32_t* changes;      // per index number, lazily
  void* user;             // KDR_NdxUserArea
  uint32_t user_size;
  // The headers last read, kept beside the header cache, one place for each
  // index number modulo NDX_RECENT_HEADERS (number 0: none).
  uint32_t recent_number[8];
  NDX_HDR recent_hdr[8];
  // Called before any block goes to the file (KDR_NdxBeforeWriteSet).
  uint32_t (*before_write)(void* context);
  void* before_write_context;
  // What the caches reflect (KDR_NdxTagSet): kept with the blocks set aside
  // at the close and taken back with them.
  uint64_t tag;
};

constexpr uint32_t NDX_RECENT_HEADERS = 8;
static_assert(NDX_RECENT_HEADERS == sizeof(NDX_FILE::recent_number) / sizeof(uint32_t),
              "one place for each recent header");
// Forgets the recent headers (an index was created or dropped).
void ndx_headers_forget(NDX_FILE* h);

// Counts a change of the entries of an index.
void ndx_changed(NDX_FILE* h, uint32_t number);

inline uint32_t rd32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}
inline uint16_t rd16(const uint8_t* p) {
  uint16_t v;
  memcpy(&v, p, 2);
  return v;
}
inline void wr32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }
inline void wr16(uint8_t* p, uint16_t v) { memcpy(p, &v, 2); }

// Caches (ndx_io.cpp).
uint32_t ndx_cache_init(NDX_CACHE* c, uint32_t nslots, uint32_t size);
void ndx_cache_free(NDX_CACHE* c);
void ndx_cache_drop(NDX_CACHE* c, uint32_t key);
// Lets the cache grow to `limit` slots (doubling when every slot is in use).
void ndx_cache_limit(NDX_CACHE* c, uint32_t limit);

// Blocks (ndx_io.cpp). Reads copy the block out of the cache; writes go
// through the cache to the file (or mark the slot dirty in write-back mode).
uint32_t ndx_block_read(NDX_FILE* h, uint32_t off, uint8_t* buf);
// The same, with *checked the mark that ndx_block_mark_checked left on the
// cached copy (0 when none; every write of the block clears it).
uint32_t ndx_block_read_checked(NDX_FILE* h, uint32_t off, uint8_t* buf,
                                uint16_t* checked);
void ndx_block_mark_checked(NDX_FILE* h, uint32_t off, uint16_t checked);
// The cached copy itself, for reading only: valid until the next block read
// or write of the handle.
uint32_t ndx_block_peek(NDX_FILE* h, uint32_t off, const uint8_t** block,
                        uint16_t* checked);
uint32_t ndx_block_write(NDX_FILE* h, uint32_t off, const uint8_t* buf);
// The same for a node the tree code built or changed and that is sound for
// entry length elen: the cached copy keeps that mark.
uint32_t ndx_node_write(NDX_FILE* h, uint32_t off, const uint8_t* buf, uint16_t elen);
// The slot of the cached node that the last insert into it took (kept with
// the cached copy; any other write of the block forgets it).
constexpr uint16_t NDX_NO_PUT = 0xFFFF;
uint16_t ndx_node_lastput(NDX_FILE* h, uint32_t off);
void ndx_node_set_lastput(NDX_FILE* h, uint32_t off, uint16_t slot);
// A node changed in place in the cache: ndx_block_edit gives the cached
// copy to change (read from the file when it is not held), and
// ndx_block_edited, called before any other block read or write of the
// handle, puts the block to the file as ndx_block_write does (or marks it
// dirty in write-back mode). The copy keeps the mark of a node sound for
// entry length elen. A write that fails drops the copy: the cache never
// holds what the file does not.
uint32_t ndx_block_edit(NDX_FILE* h, uint32_t off, uint8_t** block);
uint32_t ndx_block_edited(NDX_FILE* h, uint32_t off, uint16_t elen);
uint32_t ndx_block0_write(NDX_FILE* h);
uint32_t ndx_block_take(NDX_FILE* h, uint32_t* off);
uint32_t ndx_block_free(NDX_FILE* h, uint32_t off);
uint32_t ndx_flush(NDX_FILE* h);
// Sets a 32-bit field of a block on disk.
uint32_t ndx_patch32(NDX_FILE* h, uint32_t off, uint32_t field, uint32_t value);

// Headers (ndx_io.cpp). Number 8176 is the directory, kept in block 0.
uint32_t ndx_header_get(NDX_FILE* h, uint32_t number, NDX_HDR* hdr);
uint32_t ndx_header_put(NDX_FILE* h, const NDX_HDR* hdr);
void ndx_header_fill(NDX_HDR* hdr, uint32_t number, uint32_t klen,
                     uint32_t kcmp, uint32_t opt1, uint32_t dlen, uint32_t dcmp,
                     uint32_t opt2);

// Trees (ndx_tree.cpp). Entries are elen bytes: flag, key, data.
int ndx_entry_compare(const NDX_HDR* hdr, const uint8_t* a, const uint8_t* b);
uint32_t ndx_node_init_root(NDX_FILE* h, NDX_HDR* hdr, uint32_t off);
// Copies the first entry not less than x into out.
uint32_t ndx_search(NDX_FILE* h, const NDX_HDR* hdr, const uint8_t* x,
                    uint8_t* out);
// Insert / delete; the header may change (root, chain ends) and is then
// written back by these calls.
uint32_t ndx_insert(NDX_FILE* h, NDX_HDR* hdr, const uint8_t* entry);
uint32_t ndx_remove(NDX_FILE* h, NDX_HDR* hdr, const uint8_t* entry,
                    uint32_t* deleted);
uint32_t ndx_count(NDX_FILE* h, const NDX_HDR* hdr, uint32_t* count);
// Builds an index that holds only its two sentinels from n entries sorted
// and without duplicates: full leaves in order (the root leaf first), then
// the branch levels above them, every node on the block chain and its
// level's sibling links; the header (root, chain ends) is written back.
uint32_t ndx_build_sorted(NDX_FILE* h, NDX_HDR* hdr, const uint8_t* entries, size_t n);

// Writes back the dirty blocks, then empties both caches and reads block 0
// and the file's length again, as an open does.
uint32_t ndx_forget_all(NDX_FILE* h);

// Puts a block read elsewhere into a free slot of the cache (nothing when
// it is held already or the cache has no free slot left).
void ndx_block_adopt(NDX_FILE* h, uint32_t off, const uint8_t* buf, uint16_t checked);

// Blocks set aside between a close and the next open of the same file in
// this process (ndx_retain.cpp): put at a close that left nothing dirty,
// taken at an open when the file's stamp did not change, forgotten when
// the file is made again.
void ndx_retain_put(NDX_FILE* h);
void ndx_retain_take(NDX_FILE* h);
void ndx_retain_forget(int fd);

// Bulk loads (ndx_bulk.cpp).
void ndx_bulk_free(NDX_FILE* h);
// Collects an entry of the current index; true when a bulk load is on.
bool ndx_bulk_add(NDX_FILE* h, const NDX_HDR* hdr, const uint8_t* entry, uint32_t* rc);

#endif
