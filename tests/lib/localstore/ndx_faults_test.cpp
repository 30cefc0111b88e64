// Failing writes inside the index file's tree changes, with a block cache
// of 15 slots that the changes keep full: every write of a sequence of
// inserts (splits, new roots) and deletes (merges, freed blocks, a root
// that collapses) fails in turn, written through and written back. Each
// failing change reports the code of its step, and only codes the index
// file documents.
#include <gtest/gtest.h>

#include <cstdint>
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
