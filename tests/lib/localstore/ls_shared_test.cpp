// What the handles of one process share on one data file: the file's end
// (cells appended through either handle never overlap) and the read cache
// (a change made through one handle is what the other reads next), the
// read cache's bound, and the index block cache that grows to its bound.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_records.h"

#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_filestamp.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"
#include "tests/lib/localstore/ls_tmpdir.h"

namespace {

struct TwoHandles : ::testing::Test {
  LsTmpDir dir;
  std::string data_path = dir.File("OfflineData");
  std::string index_path = dir.File("OfflineIndex");
  void* a = nullptr;
  void* b = nullptr;
  void* index = nullptr;
  void SetUp() override {
    ASSERT_EQ(0u, LST_Create(data_path.c_str(), index_path.c_str()));
    ASSERT_EQ(0u, LsFileOpen(data_path.c_str(), &a, nullptr));
    ASSERT_EQ(0u, LsFileOpen(data_path.c_str(), &b, nullptr));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&index, 0, index_path.c_str(), 20, 150));
    LsFreeCellHandlingInit(a, index);
    LsFreeCellHandlingInit(b, index);
  }
  void TearDown() override {
    if (a != nullptr) LsFileClose(&a);
    if (b != nullptr) LsFileClose(&b);
    if (index != nullptr) KDR_NdxFileClose(&index, 0);
  }
  LS_FILE* A() { return static_cast<LS_FILE*>(a); }
  LS_FILE* B() { return static_cast<LS_FILE*>(b); }
  static LS_CELLHDR Add(LS_FILE* h, const std::vector<uint8_t>& bytes) {
    uint8_t key[10] = {0};
    LST_KeySet(key, LSTKEY_EVENT, nullptr);
    LS_CELLHDR header;
    EXPECT_EQ(0u, LsEleAddTo(h, key, bytes.data(), static_cast<uint32_t>(bytes.size()), &header));
    return header;
  }
  static std::vector<uint8_t> Read(LS_FILE* h, const LS_CELLHDR& header, uint32_t* rc) {
    std::vector<uint8_t> got(header.length);
    *rc = LsEleReadByAddr(h, &header, 0, header.length, got.data());
    return got;
  }
};

TEST_F(TwoHandles, AppendsThroughEitherHandleFollowEachOther) {
  std::vector<LS_CELLHDR> cells;
  for (int i = 0; i < 6; i++)
    cells.push_back(Add(i % 2 ? B() : A(), std::vector<uint8_t>(100 + i, uint8_t('a' + i))));
  uint32_t expect = LS_HEADER_SIZE;
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(expect, cells[i].offset) << i;
    expect += cells[i].size;
    uint32_t rc = 1;
    auto got = Read(i % 2 ? A() : B(), cells[i], &rc);
    EXPECT_EQ(0u, rc);
    EXPECT_EQ(std::vector<uint8_t>(100 + i, uint8_t('a' + i)), got);
  }
  EXPECT_EQ(expect, FileSize(data_path));
  // The file still walks cell by cell to its end.
  ASSERT_EQ(0u, LsFileHeaderUpdate(A()->fd, LS_STATE_VALID));
  EXPECT_EQ(0u, ScanAndLoadElements(A()));
}

TEST_F(TwoHandles, ChangesThroughOneHandleAreWhatTheOtherReads) {
  const std::vector<uint8_t> first(64, 'x'), second(64, 'y');
  LS_CELLHDR cell = Add(A(), first);
  uint32_t rc = 1;
  EXPECT_EQ(first, Read(A(), cell, &rc));  // now in the cache
  ASSERT_EQ(0u, rc);
  ASSERT_GT(LsCacheBytes(A()), 0u);
  EXPECT_EQ(LsCacheBytes(A()), LsCacheBytes(B()));  // one cache for the file

  // Rewritten through B: A reads the new record under its new header, and
  // the old header no longer reads.
  LS_CELLHDR rewritten;
  ASSERT_EQ(0u, LsEleWriteByAddr(B(), &cell, second.data(), 64, &rewritten));
  EXPECT_EQ(second, Read(A(), rewritten, &rc));
  EXPECT_EQ(0u, rc);
  Read(A(), cell, &rc);
  EXPECT_EQ(LS_E_HEADER_INVALID, rc);

  // Freed through B, then reused by a new record through A: the freed
  // header reads nothing and the new one reads the new record.
  Read(A(), rewritten, &rc);
  ASSERT_EQ(0u, LsEleDelete(B(), 0, &rewritten));
  Read(A(), rewritten, &rc);
  EXPECT_EQ(LS_E_HEADER_INVALID, rc);
  const std::vector<uint8_t> third(60, 'z');
  LS_CELLHDR reused = Add(A(), third);
  EXPECT_EQ(cell.offset, reused.offset);
  EXPECT_EQ(third, Read(B(), reused, &rc));
  EXPECT_EQ(0u, rc);
}

TEST_F(TwoHandles, NewFileUnderAnOpenHandleStartsAfterItsHeader) {
  Add(A(), std::vector<uint8_t>(500, 'q'));
  ASSERT_EQ(0u, LsDataFileCreate(data_path.c_str(), 0));  // truncated in place
  LS_CELLHDR cell = Add(B(), std::vector<uint8_t>(10, 'r'));
  EXPECT_EQ(LS_HEADER_SIZE, cell.offset);
  EXPECT_EQ(LS_HEADER_SIZE + cell.size, FileSize(data_path));
}

TEST_F(TwoHandles, ReadCacheStaysWithinItsBound) {
  // Records of 20,000 to 60,000 bytes, half as much again as the cache
  // holds, read twice in order: past the bound each new record takes the
  // place (and the buffer, when large enough) of the oldest one.
  const uint32_t sizes[3] = {40000, 20000, 60000};
  const int count = static_cast<int>(uint64_t{LS_READ_CACHE_BYTES} * 3 / 2 / 40000);
  auto record = [&](int i) {
    std::vector<uint8_t> bytes(sizes[i % 3], uint8_t(i));
    bytes[0] = uint8_t(i >> 8);
    return bytes;
  };
  std::vector<LS_CELLHDR> cells;
  for (int i = 0; i < count; i++) cells.push_back(Add(A(), record(i)));
  for (int pass = 0; pass < 2; pass++)
    for (int i = 0; i < count; i++) {
      uint32_t rc = 1;
      auto got = Read(B(), cells[i], &rc);
      ASSERT_EQ(0u, rc);
      ASSERT_TRUE(got == record(i)) << "record " << i << " pass " << pass;
    }
  EXPECT_GT(LsCacheBytes(A()), uint64_t{LS_READ_CACHE_BYTES} / 2);
  EXPECT_LE(LsCacheBytes(A()), uint64_t{LS_READ_CACHE_BYTES});
  // The last records read are held, each under its own cell, whole.
  for (int i = count - 30; i < count; i++) {
    ASSERT_TRUE(LsCacheHolds(A(), &cells[i])) << i;
    uint32_t rc = 1;
    EXPECT_TRUE(Read(A(), cells[i], &rc) == record(i)) << i;
  }
  EXPECT_FALSE(LsCacheHolds(A(), &cells[0]));
}

// The block cache grows by doubling to its bound and no further; what it
// holds is what the file holds once it is closed.
TEST(IndexBlockCache, GrowsToItsBoundOnly) {
  for (uint32_t bound : {15u, 40u, 64u}) {
    SCOPED_TRACE(bound);
    LsTmpDir dir;
    std::string path = dir.File("Index");
    ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    void* h = nullptr;
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 1, path.c_str(), 5, 15));
    ASSERT_EQ(0u, KDR_NdxCacheLimitSet(h, bound));
    uint32_t number = 0;
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &number));
    for (uint32_t k = 0; k < 20000; k++) {
      uint8_t key[8] = {uint8_t(k >> 24), uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
      ASSERT_EQ(0u, KDR_NdxAdd(h, key, &k));
    }
    uint32_t slots = 0;
    ASSERT_EQ(0u, KDR_NdxCacheSlots(h, &slots));
    EXPECT_EQ(bound, slots);
    ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
    ASSERT_EQ(0u, KDR_NdxOpen(h, number));
    uint32_t count = 0;
    ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
    EXPECT_EQ(20000u, count);
    for (uint32_t k = 0; k < 20000; k += 997) {
      uint8_t key[8] = {uint8_t(k >> 24), uint8_t(k >> 16), uint8_t(k >> 8), uint8_t(k)};
      uint32_t data = 0, found = 0, end = 0;
      ASSERT_EQ(0u, KDR_NdxGet(h, key, &data, 4, &found, &end));
      EXPECT_EQ(1u, found);
      EXPECT_EQ(k, data);
    }
    KDR_NdxFileClose(&h, 0);
  }
}

// The caches of a store closed by its last session are taken up again by
// the next session of the process, and only while no one changed the files:
// a rewrite by another process in between is what the next session reads.
using KeptCaches = StoreTest;

// Waits until the last change of both store files lies far enough behind
// for a cache of them to be kept (their modification and change times; the
// change time cannot be set back, so the wait is for the clock).
void WaitUntilSettled(const std::vector<std::string>& paths) {
  for (;;) {
    bool settled = true;
    for (const std::string& path : paths) {
      int fd = open(path.c_str(), O_RDONLY);
      LS_FILESTAMP stamp;
      settled = settled && fd >= 0 && LsFileStampOf(fd, &stamp) && LsFileStampSettled(stamp);
      if (fd >= 0) close(fd);
    }
    if (settled) return;
    usleep(10 * 1000);
  }
}

std::string TitleOf(BA_PTR session, uint32_t number) {
  VELAPI_Event e = MakeEvent(number, 300);
  VELAPI_Event back;
  if (LST_EventRecGetById(session, &e.xEventId, &back) != 0) return "(unreadable)";
  return reinterpret_cast<const char*>(&back) + 336;
}

TEST_F(KeptCaches, TakenUpAgainOnlyWhileTheFilesAreUnchanged) {
  for (uint32_t k = 1; k <= 30; k++) {
    VELAPI_Event e = MakeEvent(k, 300);
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  }
  ASSERT_EQ(0u, LST_FileStampValid(session));
  Disconnect();
  WaitUntilSettled({data_path, index_path});  // caches of the files may be kept now
  Connect();
  for (uint32_t k = 1; k <= 30; k++) ASSERT_EQ("Meeting", TitleOf(session, k)) << k;
  Disconnect();
  Connect();
  EXPECT_GT(LsCacheBytes(Data()), 0u) << "the records read before came back with the store";
  EXPECT_EQ("Meeting", TitleOf(session, 5));
  Disconnect();

  // Another process rewrites event 5 in place (same sizes, both files).
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    BA_PTR other = nullptr;
    uint32_t rc = ConnectToLst(&other, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                               data_path.c_str(), index_path.c_str());
    VELAPI_Event e = MakeEvent(5, 300);
    strcpy(reinterpret_cast<char*>(&e) + 336, "Changed");
    if (rc == 0) rc = LST_EventAddOrUpdate(other, 1, &e);
    if (other != nullptr) DisconnectFromLst(&other);
    _exit(rc == 0 ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Connect();
  EXPECT_EQ(0u, LsCacheBytes(Data())) << "records of the old file were dropped";
  EXPECT_EQ("Changed", TitleOf(session, 5));
  for (uint32_t k = 1; k <= 30; k++) {
    if (k == 5) continue;
    EXPECT_EQ("Meeting", TitleOf(session, k)) << k;
  }
}

}  // namespace
