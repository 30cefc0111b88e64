// Bulk loads of the index file and the rebuild that uses them: an index
// built bottom-up from sorted entries holds exactly the entries added (each
// once), in order, and stays a sound tree for the inserts, deletes, splits
// and merges that follow; a store's rebuilt index file holds the same
// entries as the one its record writes made key by key.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"
#include "tests/lib/localstore/ls_tmpdir.h"

namespace {

using Key = std::array<uint8_t, 8>;
using Entry = std::pair<Key, uint32_t>;

Key KeyOf(uint32_t k) {
  Key key{};
  // Big-endian, so that byte order is number order.
  for (int i = 0; i < 4; i++) key[3 - i] = static_cast<uint8_t>(k >> (8 * i));
  key[7] = static_cast<uint8_t>(k % 7);
  return key;
}

class BulkIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 1, path.c_str(), 5, 15));
    // Key 8 bytes and data 4, both compared as bytes: 134 entries a leaf,
    // 107 children a branch.
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 8, 1, 1, 4, 1, 1, &number));
  }
  void TearDown() override {
    if (h != nullptr) KDR_NdxFileClose(&h, 0);
  }

  // Every entry of the index by a walk, and the count the index gives.
  std::vector<Entry> Walk() {
    std::vector<Entry> got;
    EXPECT_EQ(0u, KDR_NdxOpen(h, number));
    Key key{};
    uint32_t data = 0, end = 0;
    EXPECT_EQ(0u, KDR_NdxFindFirstKey(h, key.data(), 8, &data, 4, &end));
    while (!end) {
      got.emplace_back(key, data);
      EXPECT_EQ(0u, KDR_NdxNext(h, key.data(), 8, &data, 4, &end));
      if (got.size() > 100000) break;
    }
    uint32_t count = 0;
    EXPECT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
    EXPECT_EQ(got.size(), count);
    return got;
  }

  // Reopens the file, so that what is checked next comes from the disk.
  void Reopen() {
    ASSERT_EQ(0u, KDR_NdxFileSync(h));
    ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  }

  LsTmpDir dir;
  std::string path = dir.File("Index");
  void* h = nullptr;
  uint32_t number = 0;
};

// From an empty index to one in the root leaf, the root leaf filled
// exactly, two leaves, and three levels.
TEST_F(BulkIndex, BuildsTheIndexOfTheEntriesAdded) {
  for (uint32_t n : {0u, 1u, 132u, 133u, 20000u}) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    std::set<Entry> want;
    ASSERT_EQ(0u, KDR_NdxBulkBegin(h));
    // Scattered order, every tenth entry added twice, two data under one key.
    for (uint32_t i = 0; i < n; i++) {
      uint32_t k = (i * 7919u) % n;
      Key key = KeyOf(k);
      uint32_t data = k % 3;
      ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &data));
      want.emplace(key, data);
      if (i % 10 == 0) {
        ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &data));
      }
      if (i % 50 == 0) {
        data += 100;
        ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &data));
        want.emplace(key, data);
      }
    }
    // Nothing is in the tree before the end.
    uint32_t count = 9;
    ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
    EXPECT_EQ(0u, count);
    ASSERT_EQ(0u, KDR_NdxBulkEnd(h));
    ASSERT_NO_FATAL_FAILURE(Reopen());
    std::vector<Entry> got = Walk();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
    // Every key is found by a search from the root.
    for (const Entry& e : want) {
      uint32_t data = 0, found = 0, end = 0;
      ASSERT_EQ(0u, KDR_NdxGet(h, e.first.data(), &data, 4, &found, &end));
      ASSERT_EQ(1u, found);
    }
  }
}

// The built tree takes inserts that split its full leaves and branches,
// and deletes that merge them, and stays in order.
TEST_F(BulkIndex, BuiltTreeTakesInsertsAndDeletes) {
  std::set<Entry> want;
  ASSERT_EQ(0u, KDR_NdxBulkBegin(h));
  for (uint32_t k = 0; k < 30000; k += 2) {
    Key key = KeyOf(k);
    uint32_t data = k;
    ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &data));
    want.emplace(key, data);
  }
  ASSERT_EQ(0u, KDR_NdxBulkEnd(h));
  for (uint32_t k = 1; k < 30000; k += 6) {  // between the built ones
    Key key = KeyOf(k);
    uint32_t data = k;
    ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &data));
    want.emplace(key, data);
  }
  for (uint32_t k = 0; k < 30000; k += 4) {  // half of the built ones
    Key key = KeyOf(k);
    uint32_t data = k, deleted = 0;
    ASSERT_EQ(0u, KDR_NdxDelete(h, key.data(), &data, &deleted));
    ASSERT_EQ(1u, deleted);
    want.erase(Entry(key, data));
  }
  ASSERT_NO_FATAL_FAILURE(Reopen());
  std::vector<Entry> got = Walk();
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
}

// An index that holds entries already gets the bulk ones inserted.
TEST_F(BulkIndex, IndexWithEntriesGetsThemInserted) {
  std::set<Entry> want;
  for (uint32_t k = 0; k < 500; k += 3) {
    Key key = KeyOf(k);
    ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &k));
    want.emplace(key, k);
  }
  ASSERT_EQ(0u, KDR_NdxBulkBegin(h));
  EXPECT_EQ(NDX_E_MEMORY, KDR_NdxBulkBegin(h));  // one bulk load at a time
  for (uint32_t k = 0; k < 500; k += 2) {
    Key key = KeyOf(k);
    ASSERT_EQ(0u, KDR_NdxAdd(h, key.data(), &k));
    want.emplace(key, k);
  }
  ASSERT_EQ(0u, KDR_NdxBulkEnd(h));
  ASSERT_NO_FATAL_FAILURE(Reopen());
  std::vector<Entry> got = Walk();
  EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
}

// Every entry of every store index, by index number.
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> Snapshot(void* index) {
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> all;
  for (uint32_t i = 0; i < LS_INDEX_COUNT; i++) {
    uint32_t internal = 0;
    EXPECT_EQ(0u, IndexGet(index, LS_INDEXES[i].number, &internal));
    EXPECT_EQ(0u, KDR_NdxOpen(index, internal));
    uint8_t key[NDX_MAX_KEY], data[NDX_MAX_DATA];
    uint32_t end = 0;
    std::vector<uint8_t> entries;
    EXPECT_EQ(0u, KDR_NdxFindFirstKey(index, key, sizeof key, data, sizeof data, &end));
    while (!end) {
      entries.insert(entries.end(), key, key + LS_INDEXES[i].key_length);
      entries.insert(entries.end(), data, data + sizeof(LS_CELLHDR));
      EXPECT_EQ(0u, KDR_NdxNext(index, key, sizeof key, data, sizeof data, &end));
    }
    all.emplace_back(LS_INDEXES[i].number, std::move(entries));
  }
  return all;
}

using StoreRebuild = StoreTest;

// 3,000 events with an instance and two attendances each, every tenth
// deleted again (free cells), then the index file made again from the data
// file: each index holds what the record writes entered, entry for entry.
TEST_F(StoreRebuild, RebuiltIndexesHoldWhatTheWritesEntered) {
  for (uint32_t k = 1; k <= 3000; k++) {
    VELAPI_Event e = MakeEvent(k, static_cast<uint16_t>(300 + k % 4));
    VELAPI_EventInstance i = MakeInstance(k, 1);
    VELAPI_EventAttendance a = MakeAttend(k, 1, 300, 20000000 + k * 60, 30);
    VELAPI_EventAttendance b = MakeAttend(k, 1, 301, 20000000 + k * 60, 30);
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
    ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 0, &i));
    ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 0, &a));
    ASSERT_EQ(0u, LST_AttendAddOrUpdate(session, 0, &b));
  }
  for (uint32_t k = 10; k <= 3000; k += 10) {
    VELAPI_xEvendId id{k, 1};
    ASSERT_EQ(0u, LST_EventRecDel(session, 0, &id));
  }
  ASSERT_EQ(0u, LST_FileStampValid(session));
  auto before = Snapshot(Index());
  ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(), nullptr));
  Disconnect();
  Connect();
  auto after = Snapshot(Index());
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); i++) {
    EXPECT_EQ(before[i].second.size(), after[i].second.size()) << "index " << before[i].first;
    EXPECT_TRUE(before[i].second == after[i].second) << "index " << before[i].first;
  }
  VELAPI_xEvendId gone{20, 1}, kept{21, 1};
  VELAPI_Event e;
  EXPECT_NE(0u, LST_EventRecGetById(session, &gone, &e));
  EXPECT_EQ(0u, LST_EventRecGetById(session, &kept, &e));
}

}  // namespace
