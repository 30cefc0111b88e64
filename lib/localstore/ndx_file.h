// The index file: B+trees of fixed-length entries in one file of 2048-byte
// blocks, with a directory of indexes, a free-block list, a block cache with
// least-recently-used replacement and a per-index current position.
//
// An entry is a flag byte (1 for real entries), a key and a data part. The
// entries of an index are ordered by flag, key (by the index's key compare
// kind) and data (by its data compare kind). Two sentinels, all zero bytes
// and all 0xFF bytes, bound every index and are never returned as data.
// Compare kinds: 1 unsigned bytes, 2 text (strncmp), 3 text ignoring case.
//
// One index at a time is current (KDR_NdxOpen); entry operations work on it.
// Positions are values (the smallest entry after the last one returned), so a
// walk survives inserts and deletes between its steps. The library takes no
// lock itself: the store's lock (ls_lock.h) keeps the processes apart and
// has a handle forget its caches (KDR_NdxForget) when another process
// changed the store. The library does not log, callers log their own step.
//
// Every multi-byte number is stored in the machine's byte order.
//
// Codes (module 0x167):
//   0x16701 out of memory
//   0x16707, 0x16712, 0x167D3  key length above 70, key length 0, data above 60
//   0x16714, 0x167E6, 0x167E7  option bytes not allowed
//   0x1670C, 0x1670D  block read: bad address, short read
//   0x1670E  first block of a new file not at offset 0
//   0x1670F, 0x1671F, 0x16726  open, length, close of the file failed
//   0x16764, 0x16765  block 0 read failed, block 0 write failed
//   0x167A4  block write failed
//   0x167B3, 0x167B4  no header cache / no block cache
//   0x167C3, 0x167C6  new file: its first block, its block 0 not written
//   0x167C8  index count at its maximum
//   0x167CA  appending a block: the file would pass 4 GB less a block
//   0x167CD  short write while appending or writing a block
//   0x167D4  block address 0 met while deleting (a damaged index)
//   0x167D6, 0x167D7  handle allocation failed / magic wrong
//   0x167D8..0x167DB  caller's key or data buffer shorter than the index's
//   0x167DC, 0x167DD, 0x167DE  index damaged (exact entry with another key;
//            node or chain not as it must be; split counts do not add up)
//   0x167E1  fewer than the two sentinels
//   0x167EC, 0x167ED, 0x167EE  file empty, under 4096 bytes, not whole blocks
//   0x167F4, 0x167F5  drop: number out of range, not in the directory
//   0x167F7  index number out of range (selecting, describing)
//   0x167F8  the directory's header does not carry the number 8176
//   0x167F9  a dropped number found for reuse was not removed from the
//            directory (a damaged directory)
//   0x167FC, 0x167FD  index number out of range at a header's load (the
//            number asked for, or the one the directory holds), at its
//            write-back (which writes only headers a load checked: no
//            call meets it)
//   0x167FB  maximum below the count or above 8175
//   0x167FE  index number not in the directory / no index current
//   0x1677B, 0x1677C, 0x1677D  split: the node's write, the new node's
//            write, a neighbour's read or update failed
//   0x16784, 0x16786, 0x16787, 0x16788  new root: header write, its block
//            (taken or written), the chain link, the read of its block
//            from the free list failed
//   0x167A3  freeing a block: block 0 write failed (0x167A4: the block's)
//   0x167F3, 0x167F6  an index header not in the directory at its write-back,
//            at its load by an entry operation
// A block taken for a split or a new root by appending fails as the append
// does (0x167CA, 0x167CD); one taken from the free list that cannot be read
// is the split's 0x1677D or the new root's 0x16788. Reads and writes of
// other steps keep the block codes; in write-back mode any block read may
// also fail with 0x167A4 when the block it evicts cannot be written.
//
// Codes of the table that no call gives: the blocks are never pinned, so
// neither a full pin count, every slot pinned nor the release of an
// unpinned slot (0x167B5, 0x1672D, 0x1672E, 0x1678A, 0x167A5) can happen;
// a cache of 0 slots is no cache, not a failure (0x1672B); caches go with
// the handle only (0x167E2, 0x167E3); a write-back writes the slot that
// holds the block, never a foreign buffer, and a block written that is
// not held takes a slot (0x167B6, 0x167E9, 0x167EA); a split, a new root
// and an append build their blocks in place and ask for no memory
// (0x16777, 0x167CB); the directory is made under the number 8176 alone
// (0x167F1); no call removes every entry of a key (0x167FA).
#ifndef QV_LIB_LOCALSTORE_NDX_FILE_H
#define QV_LIB_LOCALSTORE_NDX_FILE_H

#include <cstdint>

constexpr uint32_t NDX_BLOCK = 2048;
constexpr uint32_t NDX_DIRECTORY = 8176;
constexpr uint32_t NDX_MAX_KEY = 70;
constexpr uint32_t NDX_MAX_DATA = 60;
constexpr uint32_t NDX_NEW_FILE_MAX = 90;

constexpr uint32_t NDX_E_MEMORY = 0x16701;
constexpr uint32_t NDX_E_KEY_LONG = 0x16707;
constexpr uint32_t NDX_E_BLOCK_SEEK = 0x1670C;
constexpr uint32_t NDX_E_BLOCK_READ = 0x1670D;
constexpr uint32_t NDX_E_FIRST_BLOCK = 0x1670E;
constexpr uint32_t NDX_E_OPEN = 0x1670F;
constexpr uint32_t NDX_E_KEY_ZERO = 0x16712;
constexpr uint32_t NDX_E_OPTION1 = 0x16714;
constexpr uint32_t NDX_E_LENGTH = 0x1671F;
constexpr uint32_t NDX_E_CLOSE = 0x16726;
constexpr uint32_t NDX_E_BLOCK0_READ = 0x16764;
constexpr uint32_t NDX_E_BLOCK0_WRITE = 0x16765;
constexpr uint32_t NDX_E_BLOCK_WRITE = 0x167A4;
constexpr uint32_t NDX_E_NO_HCACHE = 0x167B3;
constexpr uint32_t NDX_E_NO_BCACHE = 0x167B4;
constexpr uint32_t NDX_E_NEW_FIRST_BLOCK = 0x167C3;
constexpr uint32_t NDX_E_NEW_BLOCK0 = 0x167C6;
constexpr uint32_t NDX_E_MAX_COUNT = 0x167C8;
constexpr uint32_t NDX_E_APPEND_LENGTH = 0x167CA;
constexpr uint32_t NDX_E_SHORT_WRITE = 0x167CD;
constexpr uint32_t NDX_E_DATA_LONG = 0x167D3;
constexpr uint32_t NDX_E_DELETE_ZERO = 0x167D4;
constexpr uint32_t NDX_E_HANDLE = 0x167D6;
constexpr uint32_t NDX_E_MAGIC = 0x167D7;
constexpr uint32_t NDX_E_KEY_BUF = 0x167D8;
constexpr uint32_t NDX_E_DATA_BUF = 0x167D9;
constexpr uint32_t NDX_E_NEXT_KEY_BUF = 0x167DA;
constexpr uint32_t NDX_E_NEXT_DATA_BUF = 0x167DB;
constexpr uint32_t NDX_E_BAD_EXACT = 0x167DC;
constexpr uint32_t NDX_E_DAMAGED = 0x167DD;
constexpr uint32_t NDX_E_SPLIT = 0x167DE;
constexpr uint32_t NDX_E_SENTINELS = 0x167E1;
constexpr uint32_t NDX_E_OPTION2 = 0x167E6;
constexpr uint32_t NDX_E_OPTIONS = 0x167E7;
constexpr uint32_t NDX_E_EMPTY_FILE = 0x167EC;
constexpr uint32_t NDX_E_SHORT_FILE = 0x167ED;
constexpr uint32_t NDX_E_PARTIAL_BLOCK = 0x167EE;
constexpr uint32_t NDX_E_DROP_RANGE = 0x167F4;
constexpr uint32_t NDX_E_DROP_ABSENT = 0x167F5;
constexpr uint32_t NDX_E_RANGE = 0x167F7;
constexpr uint32_t NDX_E_DIR_NUMBER = 0x167F8;
constexpr uint32_t NDX_E_NOT_REMOVED = 0x167F9;
constexpr uint32_t NDX_E_LOAD_RANGE = 0x167FC;
constexpr uint32_t NDX_E_PUT_RANGE = 0x167FD;
constexpr uint32_t NDX_E_MAX_RANGE = 0x167FB;
constexpr uint32_t NDX_E_ABSENT = 0x167FE;
// Failures inside the steps of a tree change.
constexpr uint32_t NDX_E_SPLIT_WRITE = 0x1677B;     // split: the node's write
constexpr uint32_t NDX_E_SPLIT_NEW_WRITE = 0x1677C; // split: the new node's write
constexpr uint32_t NDX_E_SPLIT_READ = 0x1677D;      // split: a neighbour's read or update
constexpr uint32_t NDX_E_ROOT_HEADER = 0x16784;     // new root: header write
constexpr uint32_t NDX_E_ROOT_BLOCK = 0x16786;      // new root: its block taken or written
constexpr uint32_t NDX_E_ROOT_CHAIN = 0x16787;      // new root: chain link
constexpr uint32_t NDX_E_ROOT_READ = 0x16788;       // new root: its free block's read
constexpr uint32_t NDX_E_FREE_BLOCK0 = 0x167A3;     // freeing a block: block 0 write
constexpr uint32_t NDX_E_HDR_PUT = 0x167F3;         // header not in the directory (write-back)
constexpr uint32_t NDX_E_HDR_LOAD = 0x167F6;        // header not in the directory (load)

// Creates or truncates the file (mode 0600) with block 0 (magic 0xA1B2C3D4,
// empty free list, the directory index, maximum 90, count 0) and the
// directory's root leaf, and closes it.
// Codes: 0x1670F, 0x167C3, 0x1670E, 0x167CD, 0x167C6, 0x16726.
uint32_t KDR_NdxFileCreate(const char* path);

// Opens an index file read-write (read-only when it may not be written:
// its writes then fail). Bit 0 of mode turns write-back on (blocks,
// appended ones included, are written at a flush, an eviction or the close);
// otherwise every block write goes to the file at once. header_slots / block_slots size the two
// caches; 0 leaves that cache out and the entry operations then refuse to
// work. On failure *handle is null.
// Codes: 0x167D6, 0x1670F, 0x1671F, 0x167EC, 0x167ED, 0x167EE, 0x16764,
// 0x167D7.
uint32_t KDR_NdxFileOpen(void** handle, uint32_t mode, const char* path,
                         uint32_t header_slots, uint32_t block_slots);

// Lets the block cache grow, when every slot holds a block, by doubling up
// to block_slots slots (never below the slots it was opened with) before it
// evicts; a growth that finds no memory evicts instead. Codes: 0x167D6
// (no handle, or not an index-file handle).
uint32_t KDR_NdxCacheLimitSet(void* handle, uint32_t block_slots);
// The block slots the cache holds now (for reports). Codes: 0x167D6.
uint32_t KDR_NdxCacheSlots(void* handle, uint32_t* block_slots);
// The open mode's write-back bit (1 or 0) and the block slots the cache may
// grow to, as a later open of the same file takes them again.
// Codes: 0x167D6.
uint32_t KDR_NdxSettingsGet(void* handle, uint32_t* mode, uint32_t* block_limit);

// How often an index changed through this handle: the count grows with
// every entry added to it, removed from it or rewritten in it, and with
// every index created or dropped. A caller that keeps what it read from an
// index may use it while the count stays. Codes: 0x167D6.
uint32_t KDR_NdxChangeCount(void* handle, uint32_t number, uint32_t* count);
// A value the caller keeps with the handle's caches (the store's change
// count they reflect): UINT64_MAX at an open, unless the blocks set aside
// at an earlier close come back, which bring their value with them.
// Codes: 0x167D6.
uint32_t KDR_NdxTagGet(void* handle, uint64_t* tag);
uint32_t KDR_NdxTagSet(void* handle, uint64_t tag);
// Forgets what the handle knows of the file, as if it were opened again:
// dirty blocks are written back, both caches emptied, block 0 and the
// file's length read again, every change count moved, the value above
// reset. Positions stay (they are values). Codes: 0x167D6, 0x167A4,
// 0x1671F, 0x16764, 0x167D7.
uint32_t KDR_NdxForget(void* handle);

// A block of memory the caller keeps with the handle: zeroed when first
// asked for, the same block at every later call with the same size, freed
// with the handle. Codes: 0x167D6, 0x16701 (no memory, or another size).
uint32_t KDR_NdxUserArea(void* handle, uint32_t size, void** area);

// Has before(context) called before any block of the file is written (null
// for none): the data file's held writes go first, so that no block on disk
// names a record that is not. A failure of before fails that block's write
// (0x167A4 where a flush or an eviction writes, the write's own code
// elsewhere). Codes: 0x167D6.
uint32_t KDR_NdxBeforeWriteSet(void* handle, uint32_t (*before)(void* context),
                               void* context);

// Writes back dirty blocks unless bit 0 of mode is set, closes the file,
// frees the handle and nulls *handle (also when the write-back or the close
// failed). Codes: 0x167A4, 0x16726.
uint32_t KDR_NdxFileClose(void** handle, uint32_t mode);

// Writes back dirty blocks and forces the file to disk. Codes: 0x167A4,
// 0x16726 (fsync failed).
uint32_t KDR_NdxFileSync(void* handle);
// Writes back dirty blocks without forcing them to disk: they are in the
// kernel, before whatever is written after. Codes: 0x167A4.
uint32_t KDR_NdxFileWriteBack(void* handle);

// Sets the maximum number of indexes (not below the count, below 8176) and
// rewrites block 0. Codes: 0x167FB, 0x16765.
uint32_t KDR_NdxSetMaxIndexes(void* handle, uint32_t maximum);

// Creates an index (key 1..70 bytes, data 0..60 bytes, options 1 or 2 and
// never both 2) under the next free number, reusing a dropped number first,
// and makes it current. Codes: 0x16707, 0x16712, 0x167D3, 0x16714, 0x167E6,
// 0x167E7, 0x167B3, 0x167B4, 0x167C8, 0x167F8, 0x167F9, 0x167CA, tree and
// block codes.
uint32_t KDR_NdxCreate(void* handle, uint32_t ignored, uint32_t key_length,
                       uint32_t key_compare, uint32_t option1,
                       uint32_t data_length, uint32_t data_compare,
                       uint32_t option2, uint32_t* number);

// Makes an index current (nothing when it already is).
// Codes: 0x167F7, 0x167B4, 0x167FE, 0x167F8, 0x167FC, 0x167DD, block codes.
uint32_t KDR_NdxOpen(void* handle, uint32_t number);

// The number of the current index (0 when none); always 0.
uint32_t KDR_NdxCurrentGet(void* handle, uint32_t* number);

// Adds (1, key, data); an identical entry is kept once and the call succeeds.
// Codes: 0x167FE, 0x167DD, 0x167DE, 0x1677B, 0x1677C, 0x1677D, 0x16784,
// 0x16786, 0x16787, 0x16788, 0x167CA, 0x167F3, 0x167FC, block codes.
uint32_t KDR_NdxAdd(void* handle, const void* key, const void* data);

// Starts a bulk load: from now on KDR_NdxAdd only collects its entries in
// memory, for every index; searches and walks do not see them until
// KDR_NdxBulkEnd. Codes: 0x167D6, 0x16701 (a bulk load is on already: no
// memory is asked twice).
uint32_t KDR_NdxBulkBegin(void* handle);
// Ends a bulk load: the collected entries of each index are sorted (an
// entry added twice is kept once) and an index that holds no real entry
// yet is built from them bottom-up, leaves filled in key order and the
// branch levels above them; an index that holds entries gets them one at
// a time. The current index stays current. On a failure the remaining
// entries are dropped. Codes: 0x167D6, 0x16701, 0x167DD, block codes.
uint32_t KDR_NdxBulkEnd(void* handle);

// Removes (1, key, data) when present; *deleted tells whether it was.
// Codes: 0x167FE, 0x167DD, 0x167D4, 0x167A3, 0x167A4, 0x167F3, 0x167FC,
// block codes.
uint32_t KDR_NdxDelete(void* handle, const void* key, const void* data,
                       uint32_t* deleted);

// Positions on the first entry not less than (1, key, zero data) and copies
// its data (when data is given). *found: that entry has the key; *end: it
// has not and no real entry lies at or after the key.
// Codes: 0x167FE, 0x167DB, 0x167DD, block codes.
uint32_t KDR_NdxGet(void* handle, const void* key, void* data,
                    uint32_t data_size, uint32_t* found, uint32_t* end);

// Positions on the first entry not less than (1, key, data). *found: it is
// that exact entry; otherwise its key is copied back into key. Its data is
// copied out in either case. Codes: 0x167D8, 0x167D9, 0x167DC, 0x167DD.
uint32_t KDR_NdxFind(void* handle, void* key, uint32_t key_size, void* data,
                     uint32_t data_size, uint32_t* found);

// Positions on the first real entry and copies it; *end when there is none.
uint32_t KDR_NdxFindFirstKey(void* handle, void* key, uint32_t key_size,
                             void* data, uint32_t data_size, uint32_t* end);

// Returns the entry after the current position (key and data each optional)
// and advances; *end when the walk has passed the last real entry.
// Codes: 0x167DA, 0x167DB, 0x167DD, block codes.
uint32_t KDR_NdxNext(void* handle, void* key, uint32_t key_size, void* data,
                     uint32_t data_size, uint32_t* end);

// The entry last returned for the index (which must be current), without
// moving; key and data are cut to the given sizes. Codes: 0x167FE.
uint32_t KDR_NdxGetCurrent(void* handle, uint32_t number, void* key,
                           uint32_t key_size, void* data, uint32_t data_size);

// Number of real entries of the current index. Codes: 0x167E1, 0x167DD.
uint32_t KDR_NdxGetNumKeys(void* handle, uint32_t* count);

// Describes an index; the current index stays current. Codes: 0x167F7,
// 0x167FE, 0x167F8, 0x167FC, 0x167DD, block codes.
uint32_t KDR_NdxInfoGet(void* handle, uint32_t number, uint32_t* key_length,
                        uint32_t* key_compare, uint32_t* option1,
                        uint32_t* data_length, uint32_t* data_compare,
                        uint32_t* option2);

// Hands every block of an index to the free list and frees its number for
// the next creation. Codes: 0x167F4, 0x167F5, 0x167F8, 0x167FC, tree and
// block codes.
uint32_t KDR_NdxDrop(void* handle, uint32_t number);

#endif
