// Failing writes inside the index file's tree changes, with a block cache
// of 15 slots that the changes keep full: every write of a sequence of
// inserts (splits, new roots) and deletes (merges, freed blocks, a root
// that collapses) fails in turn, written through and written back. Each
// failing change reports the code of its step, and only codes the index
// file documents.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_iofault.h"
#include "tests/lib/localstore/ls_tmpdir.h"

namespace {

constexpr uint32_t kEntries = 700;

// Runs the changes on a new file until the first failure; its code, or 0.
uint32_t RunChanges(const std::string& path, uint32_t mode, uint32_t fail_at,
                    uint32_t* writes) {
  EXPECT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
  void* h = nullptr;
  EXPECT_EQ(0u, KDR_NdxFileOpen(&h, mode, path.c_str(), 5, 15));
  uint32_t number = 0;
  EXPECT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &number));
  iofault::Watch({path});
  iofault::FailWrite(fail_at, iofault::kOnce);
  uint32_t rc = 0;
  for (uint32_t k = 0; k < kEntries && rc == 0; k++) {
    uint8_t key[8] = {uint8_t(k % 7), uint8_t(k >> 8), uint8_t(k)};
    rc = KDR_NdxAdd(h, key, &k);
  }
  for (uint32_t k = 0; k < kEntries && rc == 0; k++) {
    uint8_t key[8] = {uint8_t(k % 7), uint8_t(k >> 8), uint8_t(k)};
    uint32_t deleted = 0;
    rc = KDR_NdxDelete(h, key, &k, &deleted);
    if (rc == 0 && !deleted) rc = 1;  // never expected
  }
  if (rc == 0) rc = KDR_NdxFileSync(h);
  *writes = iofault::Writes();
  iofault::Stop();
  KDR_NdxFileClose(&h, 1);
  return rc;
}

TEST(IndexFaults, EachStepReportsItsOwnCode) {
  const std::set<uint32_t> documented = {
      NDX_E_SPLIT_WRITE, NDX_E_SPLIT_NEW_WRITE, NDX_E_SPLIT_READ, NDX_E_ROOT_HEADER,
      NDX_E_ROOT_BLOCK,  NDX_E_ROOT_CHAIN,      NDX_E_FREE_BLOCK0, NDX_E_BLOCK_WRITE,
      NDX_E_BLOCK0_WRITE, NDX_E_SHORT_WRITE,    NDX_E_CLOSE};
  std::set<uint32_t> seen;
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode == 0 ? "written through" : "written back");
    LsTmpDir dir;
    std::string path = dir.File("Index");
    uint32_t total = 0;
    ASSERT_EQ(0u, RunChanges(path, mode, 0, &total));
    ASSERT_GT(total, 10u);
    for (uint32_t n = 1; n <= total; n++) {
      uint32_t writes = 0;
      uint32_t rc = RunChanges(path, mode, n, &writes);
      EXPECT_NE(0u, rc) << "write " << n << " failed unreported";
      EXPECT_EQ(1u, documented.count(rc)) << "write " << n << ": code 0x" << std::hex << rc;
      seen.insert(rc);
    }
  }
  // The steps with codes of their own were all met.
  for (uint32_t code : {NDX_E_SPLIT_WRITE, NDX_E_SPLIT_NEW_WRITE, NDX_E_SPLIT_READ,
                        NDX_E_ROOT_HEADER, NDX_E_ROOT_BLOCK, NDX_E_ROOT_CHAIN,
                        NDX_E_FREE_BLOCK0, NDX_E_BLOCK_WRITE})
    EXPECT_EQ(1u, seen.count(code)) << "never seen: 0x" << std::hex << code;
}

// The entries of index `number` in order, and the code that ended the walk.
std::pair<uint32_t, std::vector<uint32_t>> Entries(void* h, uint32_t number) {
  std::vector<uint32_t> got;
  uint32_t rc = KDR_NdxOpen(h, number);
  uint8_t key[8];
  uint32_t data = 0, end = 0;
  if (rc == 0) rc = KDR_NdxFindFirstKey(h, key, sizeof key, &data, sizeof data, &end);
  while (rc == 0 && !end && got.size() <= kEntries) {
    got.push_back(data);
    rc = KDR_NdxNext(h, key, sizeof key, &data, sizeof data, &end);
  }
  return {rc, got};
}

// Written through, an insert whose write fails leaves the handle answering
// what the file holds: a node changed in the cache and not in the file is
// not kept (a fresh handle on the file is the reference). Every write of the
// inserts fails in turn: into leaves with room, splits, a new root and
// branches that take a new child.
TEST(IndexFaults, AFailedInsertLeavesTheHandleAsTheFile) {
  LsTmpDir dir;
  std::string path = dir.File("Index");
  constexpr uint32_t kInserts = 320;
  // Inserts until the n-th write fails (none with 0); the handle stays open.
  auto run = [&](uint32_t n, uint32_t* number, uint32_t* insert) -> void* {
    EXPECT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    void* h = nullptr;
    EXPECT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
    EXPECT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, number));
    iofault::Watch({path});
    iofault::FailWrite(n, iofault::kOnce);
    uint32_t rc = 0;
    for (*insert = 0; *insert < kInserts; ++*insert) {
      uint32_t k = *insert;
      uint8_t key[8] = {uint8_t(k % 7), uint8_t(k >> 8), uint8_t(k)};
      if ((rc = KDR_NdxAdd(h, key, &k)) != 0) break;
    }
    EXPECT_EQ(n != 0 && iofault::Fired(), rc != 0) << "write " << n;
    return h;
  };
  uint32_t number = 0, insert = 0;
  void* h = run(0, &number, &insert);
  const uint32_t total = iofault::Writes();
  iofault::Stop();
  KDR_NdxFileClose(&h, 1);
  ASSERT_GT(total, kInserts);
  for (uint32_t n = 1; n <= total; n++) {
    h = run(n, &number, &insert);
    iofault::Stop();
    auto through_handle = Entries(h, number);
    KDR_NdxFileClose(&h, 1);
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
    auto from_file = Entries(h, number);
    KDR_NdxFileClose(&h, 1);
    EXPECT_EQ(from_file.first, through_handle.first) << "write " << n;
    EXPECT_EQ(from_file.second, through_handle.second) << "write " << n << " of insert " << insert;
  }
}

// --- Each failure of the code table that an index file can meet ---------

// Every code of the index file's table.
const std::set<uint32_t>& TableCodes() {
  static const std::set<uint32_t> codes = {
      NDX_E_MEMORY,        NDX_E_KEY_LONG,        NDX_E_BLOCK_SEEK,    NDX_E_BLOCK_READ,
      NDX_E_FIRST_BLOCK,   NDX_E_OPEN,            NDX_E_KEY_ZERO,      NDX_E_OPTION1,
      NDX_E_LENGTH,        NDX_E_CLOSE,           NDX_E_BLOCK0_READ,   NDX_E_BLOCK0_WRITE,
      NDX_E_SPLIT_WRITE,   NDX_E_SPLIT_NEW_WRITE, NDX_E_SPLIT_READ,    NDX_E_ROOT_HEADER,
      NDX_E_ROOT_BLOCK,    NDX_E_ROOT_CHAIN,      NDX_E_ROOT_READ,     NDX_E_FREE_BLOCK0,
      NDX_E_BLOCK_WRITE,   NDX_E_NO_HCACHE,       NDX_E_NO_BCACHE,     NDX_E_NEW_FIRST_BLOCK,
      NDX_E_NEW_BLOCK0,    NDX_E_MAX_COUNT,       NDX_E_APPEND_LENGTH, NDX_E_SHORT_WRITE,
      NDX_E_DATA_LONG,     NDX_E_DELETE_ZERO,     NDX_E_HANDLE,        NDX_E_MAGIC,
      NDX_E_KEY_BUF,       NDX_E_DATA_BUF,        NDX_E_NEXT_KEY_BUF,  NDX_E_NEXT_DATA_BUF,
      NDX_E_BAD_EXACT,     NDX_E_DAMAGED,         NDX_E_SPLIT,         NDX_E_SENTINELS,
      NDX_E_OPTION2,       NDX_E_OPTIONS,         NDX_E_EMPTY_FILE,    NDX_E_SHORT_FILE,
      NDX_E_PARTIAL_BLOCK, NDX_E_HDR_PUT,         NDX_E_DROP_RANGE,    NDX_E_DROP_ABSENT,
      NDX_E_HDR_LOAD,      NDX_E_RANGE,           NDX_E_DIR_NUMBER,    NDX_E_NOT_REMOVED,
      NDX_E_MAX_RANGE,     NDX_E_LOAD_RANGE,      NDX_E_PUT_RANGE,     NDX_E_ABSENT};
  return codes;
}

void KeyOf(uint32_t k, uint8_t key[8]) {
  const uint8_t bytes[8] = {uint8_t(k % 7), uint8_t(k >> 8), uint8_t(k)};
  memcpy(key, bytes, 8);
}

// A new file with one index (number 1, keys of 8 bytes, data of 4) of
// `entries` entries, closed again with nothing set aside for a later open.
void MakeIndex(const std::string& path, uint32_t entries) {
  ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
  void* h = nullptr;
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  uint32_t number = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &number));
  ASSERT_EQ(1u, number);
  for (uint32_t k = 0; k < entries; k++) {
    uint8_t key[8];
    KeyOf(k, key);
    ASSERT_EQ(0u, KDR_NdxAdd(h, key, &k));
  }
  KDR_NdxFileClose(&h, 1);
}

// Bytes of the file changed in place, as damage would change them.
void Patch(const std::string& path, uint32_t at, const void* bytes, size_t n) {
  std::vector<uint8_t> all = ReadAll(path);
  ASSERT_LE(at + n, all.size());
  memcpy(all.data() + at, bytes, n);
  WriteAll(path, all);
}
void Patch16(const std::string& path, uint32_t at, uint16_t v) { Patch(path, at, &v, 2); }
void Patch32(const std::string& path, uint32_t at, uint32_t v) { Patch(path, at, &v, 4); }

// Where the directory's root leaf lies, and where in it the entry of an
// index number starts (0 when absent).
uint32_t DirectoryRoot(const std::string& path) { return Le32(ReadAll(path), 32 + 24); }
uint32_t DirectoryEntry(const std::string& path, uint16_t state, uint16_t number) {
  const std::vector<uint8_t> all = ReadAll(path);
  const uint32_t root = Le32(all, 32 + 24);
  for (uint32_t i = 0; i < Le16(all, root + 22); i++) {
    const uint32_t at = root + Le16(all, root + 24 + 2 * i);
    if (all[at] == 1 && Le16(all, at + 1) == state && Le16(all, at + 3) == number) return at;
  }
  return 0;
}

// The one branch node of a file whose only index has two levels.
uint32_t OnlyBranch(const std::string& path) {
  const std::vector<uint8_t> all = ReadAll(path);
  uint32_t found = 0;
  for (uint32_t off = 2 * NDX_BLOCK; off + NDX_BLOCK <= all.size(); off += NDX_BLOCK)
    if (all[off + 20] == 1) {
      EXPECT_EQ(found, 0u) << "a second branch";
      found = off;
    }
  return found;
}

// Opens the file and makes index 1 current; the code of the first failure.
uint32_t OpenIndex(const std::string& path, void** h) {
  uint32_t rc = KDR_NdxFileOpen(h, 0, path.c_str(), 5, 15);
  return rc != 0 ? rc : KDR_NdxOpen(*h, 1);
}

// Each case forces its condition in a file of its own (damage written
// into the file, a write or read that fails, a file at the length limit)
// and names the code the table gives it.
TEST(IndexFaults, EachConditionOfTheTableGivesItsCode) {
  struct Case {
    const char* what;
    std::function<uint32_t(const std::string& path)> run;
    uint32_t code;
  } const cases[] = {
      {"block 0 unreadable at the open",
       [](const std::string& path) {
         MakeIndex(path, 0);
         iofault::Watch({path});
         iofault::FailRead(1);
         void* h = nullptr;
         uint32_t rc = KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15);
         iofault::Stop();
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_BLOCK0_READ},
      {"block 0 unreadable when the caches are forgotten",
       [](const std::string& path) {
         MakeIndex(path, 3);
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         if (rc != 0) return rc;
         iofault::Watch({path});
         iofault::FailRead(1);
         rc = KDR_NdxForget(h);
         iofault::Stop();
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_BLOCK0_READ},
      {"a new file's first block not written",
       [](const std::string& path) {
         WriteAll(path, {});
         iofault::Watch({path});
         iofault::FailWrite(1, iofault::kOnce);
         uint32_t rc = KDR_NdxFileCreate(path.c_str());
         iofault::Stop();
         return rc;
       },
       NDX_E_NEW_FIRST_BLOCK},
      {"a new file's block 0 not written (its last write)",
       [](const std::string& path) {
         WriteAll(path, {});
         iofault::Watch({path});
         uint32_t rc = KDR_NdxFileCreate(path.c_str());
         const uint32_t writes = iofault::Writes();
         iofault::Stop();
         if (rc != 0) return rc;
         iofault::Watch({path});
         iofault::FailWrite(writes, iofault::kOnce);
         rc = KDR_NdxFileCreate(path.c_str());
         iofault::Stop();
         return rc;
       },
       NDX_E_NEW_BLOCK0},
      {"a block appended to a file at 4 GB less a block",
       [](const std::string& path) {
         MakeIndex(path, 0);
         EXPECT_EQ(0, truncate(path.c_str(), 0xFFFFF800));
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         for (uint32_t k = 0; k < 1000 && rc == 0; k++) {
           uint8_t key[8];
           KeyOf(k, key);
           rc = KDR_NdxAdd(h, key, &k);
         }
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_APPEND_LENGTH},
      {"a branch whose leftmost child is block 0, met by a delete",
       [](const std::string& path) {
         MakeIndex(path, 300);
         const uint32_t branch = OnlyBranch(path);
         if (branch == 0) return 1u;
         Patch32(path, branch + 16, 0);
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         uint8_t key[8];
         KeyOf(0, key);
         uint32_t data = 0, deleted = 0;
         if (rc == 0) rc = KDR_NdxDelete(h, key, &data, &deleted);
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_DELETE_ZERO},
      {"the directory's header under the number 8175",
       [](const std::string& path) {
         MakeIndex(path, 0);
         Patch16(path, 32 + 4, 8175);
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_DIR_NUMBER},
      {"an index's header in the directory under the number 9000",
       [](const std::string& path) {
         MakeIndex(path, 0);
         const uint32_t entry = DirectoryEntry(path, 1, 1);
         if (entry == 0) return 1u;
         Patch16(path, entry + 5 + 4, 9000);
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_LOAD_RANGE},
      {"an index's header in the directory under the number 0",
       [](const std::string& path) {
         MakeIndex(path, 0);
         const uint32_t entry = DirectoryEntry(path, 1, 1);
         if (entry == 0) return 1u;
         Patch16(path, entry + 5 + 4, 0);
         void* h = nullptr;
         uint32_t rc = OpenIndex(path, &h);
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_LOAD_RANGE},
      // The dropped number stands in a leaf that the directory's root leaf
      // links to as its right neighbour but does not hold: the search for
      // a number to reuse finds it, the removal from the root does not.
      {"a dropped number the directory's tree does not hold",
       [](const std::string& path) {
         MakeIndex(path, 0);
         void* h = nullptr;
         uint32_t rc = KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15);
         if (rc == 0) rc = KDR_NdxDrop(h, 1);
         KDR_NdxFileClose(&h, 1);
         if (rc != 0) return rc;
         std::vector<uint8_t> all = ReadAll(path);
         const uint32_t root = DirectoryRoot(path);
         if (Le16(all, root + 22) != 3) return 1u;  // the sentinels and {0, 1}
         std::vector<uint8_t> leaf(all.begin() + root, all.begin() + root + NDX_BLOCK);
         std::vector<uint8_t> right = leaf;
         const uint16_t low = Le16(leaf, 24), dropped = Le16(leaf, 26), high = Le16(leaf, 28);
         const uint32_t rightOff = static_cast<uint32_t>(all.size());
         const uint16_t rightSlots[3] = {dropped, high, low};
         memcpy(right.data() + 24, rightSlots, sizeof rightSlots);
         const uint16_t two = 2, one = 1;
         memcpy(right.data() + 22, &two, 2);
         memcpy(right.data() + 8, "\0\0\0\0", 4);
         memcpy(right.data() + 12, &root, 4);
         memcpy(leaf.data() + 22, &one, 2);
         memcpy(leaf.data() + 8, &rightOff, 4);
         std::copy(leaf.begin(), leaf.end(), all.begin() + root);
         all.insert(all.end(), right.begin(), right.end());
         WriteAll(path, all);
         rc = KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15);
         uint32_t number = 0;
         if (rc == 0) rc = KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &number);
         KDR_NdxFileClose(&h, 1);
         return rc;
       },
       NDX_E_NOT_REMOVED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LsTmpDir dir;
    const uint32_t rc = c.run(dir.File("Index"));
    EXPECT_EQ(rc, c.code) << std::hex << "0x" << rc << " for 0x" << c.code;
    EXPECT_EQ(1u, TableCodes().count(c.code));
  }
}

// A split and a new root take their blocks from the free list: every read
// of a run of inserts into an index whose blocks were freed fails in turn,
// in a handle opened afresh (the free blocks are read from the file). A
// free block that cannot be read is the split's or the new root's own
// failure; every failure is one of the table's codes.
TEST(IndexFaults, AFreeBlockThatCannotBeReadFailsItsSplitOrNewRoot) {
  LsTmpDir dir;
  const std::string prepared = dir.File("Prepared");
  const std::string path = dir.File("Index");
  ASSERT_NO_FATAL_FAILURE(MakeIndex(prepared, kEntries));
  {
    void* h = nullptr;
    ASSERT_EQ(0u, OpenIndex(prepared, &h));
    for (uint32_t k = 0; k < kEntries; k++) {
      uint8_t key[8];
      KeyOf(k, key);
      uint32_t deleted = 0;
      ASSERT_EQ(0u, KDR_NdxDelete(h, key, &k, &deleted));
    }
    KDR_NdxFileClose(&h, 1);
  }
  const std::vector<uint8_t> freed = ReadAll(prepared);
  ASSERT_NE(0u, Le32(freed, 24)) << "no free block";
  // Inserts until the n-th read fails (none with 0); its code, or 0.
  auto run = [&](uint32_t n, uint32_t* reads) {
    WriteAll(path, freed);
    void* h = nullptr;
    uint32_t rc = OpenIndex(path, &h);
    if (rc != 0) return rc;
    iofault::Watch({path});
    iofault::FailRead(n);
    for (uint32_t k = 0; k < kEntries && rc == 0; k++) {
      uint8_t key[8];
      KeyOf(k, key);
      rc = KDR_NdxAdd(h, key, &k);
    }
    *reads = iofault::Reads();
    iofault::Stop();
    KDR_NdxFileClose(&h, 1);
    return rc;
  };
  uint32_t total = 0;
  ASSERT_EQ(0u, run(0, &total));
  ASSERT_GT(total, 2u);
  std::set<uint32_t> seen;
  for (uint32_t n = 1; n <= total; n++) {
    uint32_t reads = 0;
    const uint32_t rc = run(n, &reads);
    EXPECT_NE(0u, rc) << "read " << n << " failed unreported";
    EXPECT_EQ(1u, TableCodes().count(rc)) << "read " << n << ": code 0x" << std::hex << rc;
    seen.insert(rc);
  }
  EXPECT_EQ(1u, seen.count(NDX_E_SPLIT_READ));
  EXPECT_EQ(1u, seen.count(NDX_E_ROOT_READ));
}

// An index the directory does not hold: selecting, describing and dropping
// it say "not in the directory".
TEST(IndexFaults, IndexNotInTheDirectory) {
  LsTmpDir dir;
  std::string path = dir.File("Index");
  ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
  void* h = nullptr;
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  uint32_t a = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &a));
  EXPECT_EQ(NDX_E_ABSENT, KDR_NdxOpen(h, 40));
  EXPECT_EQ(NDX_E_ABSENT, KDR_NdxInfoGet(h, 40, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr));
  EXPECT_EQ(NDX_E_DROP_ABSENT, KDR_NdxDrop(h, 40));
  KDR_NdxFileClose(&h, 0);
}

}  // namespace
