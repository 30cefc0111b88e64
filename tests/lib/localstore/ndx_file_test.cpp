// Index file: file layout, entry operations, splits and merges, limits and
// refusal of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_tmpdir.h"

namespace {

// Reads the stored header of an index from the directory's root leaf (the
// directory holds one leaf while it has few entries).
bool StoredHeader(const std::vector<uint8_t>& f, uint16_t number, std::vector<uint8_t>* hdr) {
  uint32_t dir_root = Le32(f, 32 + 24);
  if (f[dir_root + 20] != 0) return false;
  uint32_t cap = 2024 / (41 + 2);
  uint16_t count = Le16(f, dir_root + 22);
  for (uint16_t i = 0; i < count; i++) {
    uint16_t at = Le16(f, dir_root + 24 + 2 * i);
    const uint8_t* e = f.data() + dir_root + at;
    (void)cap;
    if (e[0] == 1 && Le16(f, dir_root + at + 1) == 1 && Le16(f, dir_root + at + 3) == number) {
      hdr->assign(e + 5, e + 41);
      return true;
    }
  }
  return false;
}

struct NdxFixture : ::testing::Test {
  LsTmpDir dir;
  std::string path = dir.File("OfflineIndex");
  void* h = nullptr;
  void SetUp() override {
    ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  }
  void TearDown() override {
    if (h != nullptr) {
      EXPECT_EQ(0u, KDR_NdxFileClose(&h, 0));
    }
  }
  void Reopen() {
    ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  }
};

TEST_F(NdxFixture, NewFileLayoutAndHeaderCapacities) {
  auto f = ReadAll(path);
  ASSERT_EQ(4096u, f.size());
  EXPECT_EQ(0xA1B2C3D4u, Le32(f, 28));
  EXPECT_EQ(0u, Le32(f, 24));   // empty free list
  EXPECT_EQ(90u, Le32(f, 68));  // maximum of a new file
  EXPECT_EQ(0u, Le16(f, 72));   // no index yet
  EXPECT_EQ(8176u, Le16(f, 32 + 4));
  EXPECT_EQ(2048u, Le32(f, 32 + 24));  // the directory's root leaf
  EXPECT_EQ(2u, Le16(f, 2048 + 22));   // holding the two sentinels
  EXPECT_EQ(0600u, FileMode(path));

  struct Case {
    uint32_t klen, dlen;
    uint16_t e, leaf, branch, under;
  } cases[] = {
      {2, 2, 5, 289, 184, 59},     // the store's master index
      {4, 32, 37, 51, 47, 12},     // an item id key
      {56, 32, 89, 22, 21, 5},     // the address-book field key
      {70, 60, 131, 15, 14, 3},    // the longest entry
      {1, 0, 2, 506, 253, 94},
  };
  for (const Case& c : cases) {
    uint32_t n = 0;
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, c.klen, 1, 2, c.dlen, 1, 1, &n));
    auto g = ReadAll(path);
    std::vector<uint8_t> hdr;
    ASSERT_TRUE(StoredHeader(g, static_cast<uint16_t>(n), &hdr)) << c.klen;
    EXPECT_EQ(n, Le16(hdr, 4));
    EXPECT_EQ(c.e, Le16(hdr, 6));
    EXPECT_EQ(c.klen, Le16(hdr, 8));
    EXPECT_EQ(c.dlen, Le16(hdr, 10));
    EXPECT_EQ(c.klen + c.dlen, Le16(hdr, 12));
    EXPECT_EQ(c.leaf, Le16(hdr, 14)) << c.klen;
    EXPECT_EQ(c.branch, Le16(hdr, 16)) << c.klen;
    EXPECT_EQ(c.under, Le16(hdr, 18)) << c.klen;
    EXPECT_EQ(1u, hdr[20]);
    EXPECT_EQ(2u, hdr[21]);
    EXPECT_EQ(1u, hdr[22]);
    EXPECT_EQ(1u, hdr[23]);
    uint32_t root = Le32(hdr, 24);
    EXPECT_EQ(root, Le32(hdr, 28));
    EXPECT_EQ(root, Le32(hdr, 32));
    EXPECT_EQ(0u, g[root + 20]);        // a leaf
    EXPECT_EQ(2u, Le16(g, root + 22));  // with the sentinels
  }
}

TEST_F(NdxFixture, EmptyIndexAndBasicPositioning) {
  uint32_t n = 0, count = 9, found = 9, end = 9;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 2, 4, 1, 1, &n));
  EXPECT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(0u, count);
  uint8_t key[4] = {0, 0, 0, 5}, data[4];
  EXPECT_EQ(0u, KDR_NdxFindFirstKey(h, nullptr, 0, nullptr, 0, &end));
  EXPECT_EQ(1u, end);
  EXPECT_EQ(0u, KDR_NdxGet(h, key, data, 4, &found, &end));
  EXPECT_EQ(0u, found);
  EXPECT_EQ(1u, end);

  // Keys 10, 20, 30; the same key with two data parts keeps both; the same
  // entry twice is kept once.
  for (uint8_t k : {10, 20, 30}) {
    uint8_t kk[4] = {0, 0, 0, k}, dd[4] = {k, 0, 0, 0};
    ASSERT_EQ(0u, KDR_NdxAdd(h, kk, dd));
    ASSERT_EQ(0u, KDR_NdxAdd(h, kk, dd));
  }
  uint8_t k20[4] = {0, 0, 0, 20}, d2[4] = {21, 0, 0, 0};
  ASSERT_EQ(0u, KDR_NdxAdd(h, k20, d2));
  EXPECT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(4u, count);

  // A key between two stored ones positions on the greater one.
  uint8_t k15[4] = {0, 0, 0, 15};
  EXPECT_EQ(0u, KDR_NdxGet(h, k15, data, 4, &found, &end));
  EXPECT_EQ(0u, found);
  EXPECT_EQ(0u, end);
  EXPECT_EQ(20, data[0]);
  uint8_t got[4];
  EXPECT_EQ(0u, KDR_NdxNext(h, got, 4, data, 4, &end));
  EXPECT_EQ(20, got[3]);
  EXPECT_EQ(21, data[0]);
  EXPECT_EQ(0u, KDR_NdxGetCurrent(h, n, got, 4, data, 4));
  EXPECT_EQ(21, data[0]);

  // Deleting with the right key and the wrong data removes nothing.
  uint32_t deleted = 9;
  uint8_t wrong[4] = {99, 0, 0, 0};
  EXPECT_EQ(0u, KDR_NdxDelete(h, k20, wrong, &deleted));
  EXPECT_EQ(0u, deleted);
  EXPECT_EQ(0u, KDR_NdxDelete(h, k20, d2, &deleted));
  EXPECT_EQ(1u, deleted);
  EXPECT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(3u, count);

  // KDR_NdxFind: exact, else the key reached comes back.
  uint8_t fk[4] = {0, 0, 0, 25}, fd[4] = {0};
  EXPECT_EQ(0u, KDR_NdxFind(h, fk, 4, fd, 4, &found));
  EXPECT_EQ(0u, found);
  EXPECT_EQ(30, fk[3]);
  uint8_t ek[4] = {0, 0, 0, 30}, ed[4] = {30, 0, 0, 0};
  EXPECT_EQ(0u, KDR_NdxFind(h, ek, 4, ed, 4, &found));
  EXPECT_EQ(1u, found);
}

TEST_F(NdxFixture, TextKeysIgnoringCase) {
  uint32_t n = 0, found = 0, end = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 8, 3, 2, 1, 1, 1, &n));
  const char* names[] = {"smith", "Baker", "SMITH", "adams"};
  uint8_t tag = 1;
  for (const char* name : names) {
    char k[8] = {0};
    memcpy(k, name, strlen(name));  // every name is shorter than the key
    ASSERT_EQ(0u, KDR_NdxAdd(h, k, &tag));
    tag++;
  }
  char k[8] = "Smith";
  uint8_t d = 0;
  EXPECT_EQ(0u, KDR_NdxGet(h, k, &d, 1, &found, &end));
  EXPECT_EQ(1u, found);
  EXPECT_EQ(1, d);  // smith (1) before SMITH (3) by their data
  char key[8];
  EXPECT_EQ(0u, KDR_NdxNext(h, key, 8, &d, 1, &end));
  EXPECT_EQ(3, d);
  EXPECT_EQ(0u, KDR_NdxFindFirstKey(h, key, 8, &d, 1, &end));
  EXPECT_STREQ("adams", key);
}

// Many inserts split leaves and branches; deleting them all collapses the
// tree back to a root leaf; a walk survives inserts and deletes between its
// steps and returns every surviving entry once, in order.
TEST_F(NdxFixture, SplitsMergesAndWalkSurvivingChanges) {
  uint32_t n = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 2, 32, 1, 1, &n));
  auto root_kind = [&]() {
    std::vector<uint8_t> hdr;
    auto f = ReadAll(path);
    EXPECT_TRUE(StoredHeader(f, static_cast<uint16_t>(n), &hdr));
    return f[Le32(hdr, 24) + 20];
  };
  const uint32_t total = 3000;  // three levels at 51 / 47 entries a node
  std::vector<uint32_t> keys(total);
  for (uint32_t i = 0; i < total; i++) keys[i] = i * 2 + 2;
  std::mt19937 rng(7);
  std::shuffle(keys.begin(), keys.end(), rng);
  uint8_t data[32] = {0};
  auto be = [](uint32_t v, uint8_t* k) {
    k[0] = uint8_t(v >> 24); k[1] = uint8_t(v >> 16); k[2] = uint8_t(v >> 8); k[3] = uint8_t(v);
  };
  for (uint32_t i = 0; i < 51; i++) {  // a leaf holds 51 entries with the sentinels
    uint8_t k[4];
    be(keys[i], k);
    ASSERT_EQ(0u, KDR_NdxAdd(h, k, data));
    if (i == 48) {
      EXPECT_EQ(0, root_kind()) << "49 entries and 2 sentinels fill the leaf";
    }
  }
  EXPECT_EQ(1, root_kind()) << "the root leaf split";
  for (uint32_t i = 51; i < total; i++) {
    uint8_t k[4];
    be(keys[i], k);
    ASSERT_EQ(0u, KDR_NdxAdd(h, k, data));
  }
  uint32_t count = 0;
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(total, count);

  // Walk: between steps delete the entry last returned, add an entry before
  // it and delete half of the entries ahead.
  uint8_t k[4], first[4];
  uint32_t end = 0, seen = 0, last = 0;
  ASSERT_EQ(0u, KDR_NdxFindFirstKey(h, first, 4, nullptr, 0, &end));
  uint32_t cur = (uint32_t(first[0]) << 24) | (first[1] << 16) | (first[2] << 8) | first[3];
  EXPECT_EQ(2u, cur);
  last = cur;
  seen = 1;
  std::vector<uint32_t> expect_left;
  while (true) {
    uint8_t del[4];
    be(last, del);
    uint32_t deleted = 0;
    ASSERT_EQ(0u, KDR_NdxDelete(h, del, data, &deleted));
    ASSERT_EQ(1u, deleted);
    uint8_t before[4];
    be(last - 1, before);  // odd keys lie before the walk
    ASSERT_EQ(0u, KDR_NdxAdd(h, before, data));
    if (last % 8 == 2 && last + 4 <= total * 2) {
      be(last + 4, del);
      ASSERT_EQ(0u, KDR_NdxDelete(h, del, data, &deleted));
      ASSERT_EQ(1u, deleted);
    }
    ASSERT_EQ(0u, KDR_NdxNext(h, k, 4, nullptr, 0, &end));
    if (end) break;
    cur = (uint32_t(k[0]) << 24) | (k[1] << 16) | (k[2] << 8) | k[3];
    ASSERT_GT(cur, last);
    ASSERT_EQ(0u, cur % 2);
    if (cur % 8 == 6) FAIL() << "a deleted entry came back: " << cur;
    last = cur;
    seen++;
  }
  EXPECT_EQ(total - (total + 3) / 4, seen);
  // Only the odd keys added during the walk remain; delete them all.
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(seen, count);
  for (uint32_t v = 1; v < total * 2; v += 2) {
    uint8_t del[4];
    be(v, del);
    uint32_t deleted = 0;
    ASSERT_EQ(0u, KDR_NdxDelete(h, del, data, &deleted));
  }
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0, root_kind()) << "the tree collapsed back to a root leaf";
  // Freed blocks are reused: adding again does not grow the file.
  uint64_t size = FileSize(path);
  for (uint32_t i = 0; i < 500; i++) {
    be(i + 1, k);
    ASSERT_EQ(0u, KDR_NdxAdd(h, k, data));
  }
  EXPECT_EQ(size, FileSize(path));
  Reopen();
  ASSERT_EQ(0u, KDR_NdxOpen(h, n));
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(500u, count);
}

// Entries that arrive in key order, as one run or as runs interleaved in
// separate key ranges (ascending ids; each person's days), leave the nodes
// behind them full: the index takes about one block per leaf capacity of
// entries instead of two. Every entry is still found, in order.
TEST_F(NdxFixture, RunsInKeyOrderFillTheirNodes) {
  struct Case {
    const char* what;
    uint32_t runs;  // interleaved ranges, each ascending
  };
  const uint32_t total = 6000;
  const uint32_t leafcap = 2024 / (37 + 2);  // 4-byte key, 32-byte data
  for (const Case& c : {Case{"one run", 1}, Case{"four runs side by side", 4}}) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
    ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
    uint32_t n = 0;
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 2, 32, 1, 1, &n));
    const uint64_t empty = FileSize(path);
    uint8_t data[32] = {0};
    for (uint32_t i = 0; i < total; i++) {
      uint32_t run = i % c.runs, step = i / c.runs;
      uint8_t k[4] = {uint8_t(run), uint8_t(step >> 16), uint8_t(step >> 8), uint8_t(step)};
      data[0] = uint8_t(i);
      ASSERT_EQ(0u, KDR_NdxAdd(h, k, data));
    }
    const uint64_t blocks = (FileSize(path) - empty) / 2048;
    EXPECT_LE(blocks, total / (leafcap - 2) + total / leafcap / 10 + 2 * c.runs + 4)
        << "blocks for " << total << " entries";
    uint32_t count = 0;
    ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
    EXPECT_EQ(total, count);
    uint8_t k[4], prev[4] = {0};
    uint32_t end = 0, seen = 0;
    ASSERT_EQ(0u, KDR_NdxFindFirstKey(h, k, 4, nullptr, 0, &end));
    while (!end) {
      if (seen > 0) {
        ASSERT_LT(memcmp(prev, k, 4), 0);
      }
      memcpy(prev, k, 4);
      seen++;
      ASSERT_EQ(0u, KDR_NdxNext(h, k, 4, nullptr, 0, &end));
    }
    EXPECT_EQ(total, seen);
    // Deleting every other entry and adding them again keeps the tree sound.
    for (uint32_t i = 0; i < total; i += 2) {
      uint32_t run = i % c.runs, step = i / c.runs;
      uint8_t key[4] = {uint8_t(run), uint8_t(step >> 16), uint8_t(step >> 8), uint8_t(step)};
      data[0] = uint8_t(i);
      uint32_t deleted = 0;
      ASSERT_EQ(0u, KDR_NdxDelete(h, key, data, &deleted));
      ASSERT_EQ(1u, deleted);
    }
    ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
    EXPECT_EQ(total / 2, count);
  }
}

TEST_F(NdxFixture, KeyAndDataLimits) {
  struct Case {
    uint32_t klen, dlen, code;
  } cases[] = {{70, 60, 0}, {71, 60, 0x16707}, {70, 61, 0x167D3}, {0, 4, 0x16712}, {1, 0, 0}};
  for (const Case& c : cases) {
    uint32_t n = 0;
    EXPECT_EQ(c.code, KDR_NdxCreate(h, 0, c.klen, 1, 2, c.dlen, 1, 1, &n)) << c.klen << "/" << c.dlen;
  }
  struct Opt {
    uint32_t o1, o2, code;
  } opts[] = {{2, 1, 0}, {1, 2, 0}, {2, 2, 0x167E7}, {3, 1, 0x16714}, {1, 3, 0x167E6}};
  for (const Opt& o : opts) {
    uint32_t n = 0;
    EXPECT_EQ(o.code, KDR_NdxCreate(h, 0, 4, 1, o.o1, 4, 1, o.o2, &n)) << o.o1 << "," << o.o2;
  }
  // Longest entry: fill past a split and read back.
  uint32_t n = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 70, 1, 2, 60, 1, 1, &n));
  uint8_t key[70], data[60], out[60];
  for (uint32_t i = 0; i < 40; i++) {
    memset(key, int(i), sizeof key);
    memset(data, int(i + 100), sizeof data);
    ASSERT_EQ(0u, KDR_NdxAdd(h, key, data));
  }
  memset(key, 17, sizeof key);
  uint32_t found = 0, end = 0;
  ASSERT_EQ(0u, KDR_NdxGet(h, key, out, 60, &found, &end));
  EXPECT_EQ(1u, found);
  EXPECT_EQ(117, out[59]);
}

// Twelve indexes changed in turn, one entry each, through a header cache of
// five slots: every index's root moves as it grows (its header changes
// while others are read between), and each keeps all of its own entries.
TEST_F(NdxFixture, IndexesChangedInTurnKeepTheirHeaders) {
  constexpr uint32_t kIndexes = 12;
  constexpr uint16_t kEach = 600;
  uint32_t n = 0;
  for (uint32_t i = 1; i <= kIndexes; i++) {
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 2, 1, 1, 2, 1, 1, &n));
    ASSERT_EQ(i, n);
  }
  for (uint16_t k = 0; k < kEach; k++)
    for (uint32_t i = 1; i <= kIndexes; i++) {
      ASSERT_EQ(0u, KDR_NdxOpen(h, i));
      uint16_t v = static_cast<uint16_t>(k * 37 % kEach), data = static_cast<uint16_t>(i);
      uint8_t key[2] = {uint8_t(v >> 8), uint8_t(v)};  // bytes in the order of v
      ASSERT_EQ(0u, KDR_NdxAdd(h, key, &data)) << "index " << i << " entry " << k;
    }
  for (int pass = 0; pass < 2; pass++) {
    SCOPED_TRACE(pass == 0 ? "same handle" : "reopened");
    for (uint32_t i = 1; i <= kIndexes; i++) {
      ASSERT_EQ(0u, KDR_NdxOpen(h, i));
      uint32_t count = 0;
      ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
      EXPECT_EQ(kEach, count) << "index " << i;
      uint8_t key[2] = {0, 0};
      uint16_t data = 0, expected = 0;
      uint32_t end = 0;
      ASSERT_EQ(0u, KDR_NdxFindFirstKey(h, key, 2, &data, 2, &end));
      while (!end && expected <= kEach) {
        EXPECT_EQ(expected, key[0] << 8 | key[1]) << "index " << i;
        EXPECT_EQ(i, data) << "index " << i << " key " << expected;
        expected++;
        ASSERT_EQ(0u, KDR_NdxNext(h, key, 2, &data, 2, &end));
      }
      EXPECT_EQ(kEach, expected) << "index " << i;
    }
    Reopen();
  }
}

// Three indexes whose numbers share a place among the recent headers (1, 9
// and 17), changed at random against a model: runs of ascending keys,
// random keys, deletions that merge and free leaves, and one index dropped
// and made again under its number while the others take its blocks. Every
// step's answer, and every index's entries at the end, are the model's,
// through a block cache of 15 slots, written through and written back.
TEST_F(NdxFixture, RandomChangesOfIndexesSharingPlaces) {
  for (uint32_t mode : {0u, 1u}) {
    SCOPED_TRACE(mode == 0 ? "written through" : "written back");
    ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
    ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&h, mode, path.c_str(), 5, 15));
    const std::vector<uint32_t> numbers = {1, 9, 17};
    uint32_t n = 0;
    for (uint32_t i = 1; i <= 17; i++) ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 1, 4, 1, 1, &n));
    std::map<uint32_t, std::set<uint32_t>> model;
    std::mt19937 rng(11 + mode);
    uint32_t run = 0;  // the next key of the ascending run
    auto be = [](uint32_t v, uint8_t* k) {
      k[0] = uint8_t(v >> 24); k[1] = uint8_t(v >> 16); k[2] = uint8_t(v >> 8); k[3] = uint8_t(v);
    };
    for (uint32_t step = 0; step < 12000; step++) {
      if (step == 6000) {  // index 9 dropped and made again, empty
        ASSERT_EQ(0u, KDR_NdxDrop(h, 9));
        ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 1, 4, 1, 1, &n));
        ASSERT_EQ(9u, n);
        model[9].clear();
      }
      const uint32_t number = numbers[rng() % numbers.size()];
      ASSERT_EQ(0u, KDR_NdxOpen(h, number));
      std::set<uint32_t>& m = model[number];
      const uint32_t what = rng() % 10;
      uint32_t v = what < 4 ? (run += 1 + rng() % 3) % 40000 : rng() % 40000;
      uint8_t key[4];
      be(v, key);
      if (what < 7) {
        ASSERT_EQ(0u, KDR_NdxAdd(h, key, &v)) << "step " << step;
        m.insert(v);
      } else if (what < 9) {
        // Deletions take away the smallest key or the one at or after a
        // random key, so that leaves empty and merge all over the tree.
        auto at = what == 7 ? m.begin() : m.lower_bound(v);
        if (at != m.end()) v = *at;
        be(v, key);
        uint32_t deleted = 0;
        ASSERT_EQ(0u, KDR_NdxDelete(h, key, &v, &deleted)) << "step " << step;
        EXPECT_EQ(m.erase(v), deleted) << "step " << step;
      } else {
        uint32_t data = 0, found = 0, end = 0;
        ASSERT_EQ(0u, KDR_NdxGet(h, key, &data, 4, &found, &end)) << "step " << step;
        auto it = m.lower_bound(v);
        EXPECT_EQ(it != m.end() && *it == v, found != 0) << "step " << step << " key " << v;
        EXPECT_EQ(it == m.end(), end != 0) << "step " << step << " key " << v;
        if (it != m.end()) {
          EXPECT_EQ(*it, data) << "step " << step << " key " << v;
        }
      }
    }
    for (int pass = 0; pass < 2; pass++) {
      for (uint32_t number : numbers) {
        SCOPED_TRACE("index " + std::to_string(number) + (pass ? ", reopened" : ""));
        ASSERT_EQ(0u, KDR_NdxOpen(h, number));
        std::vector<uint32_t> got;
        uint8_t key[4];
        uint32_t data = 0, end = 0;
        ASSERT_EQ(0u, KDR_NdxFindFirstKey(h, key, 4, &data, 4, &end));
        while (!end && got.size() <= 40000) {
          got.push_back(data);
          ASSERT_EQ(0u, KDR_NdxNext(h, key, 4, &data, 4, &end));
        }
        EXPECT_EQ(std::vector<uint32_t>(model[number].begin(), model[number].end()), got);
      }
      ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
      ASSERT_EQ(0u, KDR_NdxFileOpen(&h, mode, path.c_str(), 5, 15));
    }
  }
}

TEST_F(NdxFixture, IndexCountMaximumAndDropReuse) {
  ASSERT_EQ(0u, KDR_NdxSetMaxIndexes(h, 91));
  EXPECT_EQ(0x167FBu, KDR_NdxSetMaxIndexes(h, 8176));
  uint32_t n = 0;
  for (uint32_t i = 1; i <= 91; i++) {
    ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 2, 1, 2, 2, 1, 1, &n));
    ASSERT_EQ(i, n);
  }
  EXPECT_EQ(0x167C8u, KDR_NdxCreate(h, 0, 2, 1, 2, 2, 1, 1, &n));
  // Fill index 40 so that its blocks go to the free list when dropped.
  ASSERT_EQ(0u, KDR_NdxOpen(h, 40));
  for (uint16_t i = 0; i < 400; i++) ASSERT_EQ(0u, KDR_NdxAdd(h, &i, &i));
  uint64_t size = FileSize(path);
  ASSERT_EQ(0u, KDR_NdxDrop(h, 40));
  EXPECT_EQ(0x167FEu, KDR_NdxOpen(h, 40));
  EXPECT_EQ(0x167F5u, KDR_NdxDrop(h, 40));
  EXPECT_EQ(0x167F4u, KDR_NdxDrop(h, 0));
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 2, 1, 2, 2, 1, 1, &n));
  EXPECT_EQ(40u, n);
  uint32_t count = 9;
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(0u, count);
  for (uint16_t i = 0; i < 400; i++) ASSERT_EQ(0u, KDR_NdxAdd(h, &i, &i));
  EXPECT_EQ(size, FileSize(path)) << "the dropped blocks were reused";
  uint32_t kl = 0, dl = 0;
  ASSERT_EQ(0u, KDR_NdxInfoGet(h, 91, &kl, nullptr, nullptr, &dl, nullptr, nullptr));
  EXPECT_EQ(2u, kl);
  EXPECT_EQ(0x167F7u, KDR_NdxOpen(h, 8176));
}

TEST(NdxOpen, RefusesBadFiles) {
  LsTmpDir dir;
  std::string p = dir.File("OfflineIndex");
  ASSERT_EQ(0u, KDR_NdxFileCreate(p.c_str()));
  auto good = ReadAll(p);
  struct Case {
    size_t size;
    uint32_t code;
  } cases[] = {{0, 0x167EC}, {2048, 0x167ED}, {4097, 0x167EE}};
  for (const Case& c : cases) {
    auto bytes = good;
    bytes.resize(c.size, 0);
    WriteAll(p, bytes);
    void* h = reinterpret_cast<void*>(1);
    EXPECT_EQ(c.code, KDR_NdxFileOpen(&h, 0, p.c_str(), 5, 15)) << c.size;
    EXPECT_EQ(nullptr, h);
  }
  auto bytes = good;
  bytes[28] ^= 1;
  WriteAll(p, bytes);
  void* h = nullptr;
  EXPECT_EQ(0x167D7u, KDR_NdxFileOpen(&h, 0, p.c_str(), 5, 15));
  EXPECT_EQ(0x1670Fu, KDR_NdxFileOpen(&h, 0, dir.File("missing").c_str(), 5, 15));
  // Without caches the entry operations refuse to work.
  WriteAll(p, good);
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, p.c_str(), 0, 0));
  uint32_t n = 0;
  EXPECT_EQ(0x167B3u, KDR_NdxCreate(h, 0, 2, 1, 2, 2, 1, 1, &n));
  EXPECT_EQ(0x167B4u, KDR_NdxOpen(h, 1));
  EXPECT_EQ(0u, KDR_NdxFileClose(&h, 0));
}

// Write-back mode keeps blocks in the cache until the close; the file read
// afterwards holds them.
TEST(NdxOpen, WriteBackFlushesAtClose) {
  LsTmpDir dir;
  std::string p = dir.File("OfflineIndex");
  ASSERT_EQ(0u, KDR_NdxFileCreate(p.c_str()));
  void* h = nullptr;
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, p.c_str(), 5, 15));
  uint32_t n = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 2, 1, 2, 2, 1, 1, &n));
  ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 1, p.c_str(), 5, 15));
  ASSERT_EQ(0u, KDR_NdxOpen(h, n));
  for (uint16_t i = 0; i < 1000; i++) ASSERT_EQ(0u, KDR_NdxAdd(h, &i, &i));
  ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, p.c_str(), 5, 15));
  ASSERT_EQ(0u, KDR_NdxOpen(h, n));
  uint32_t count = 0;
  ASSERT_EQ(0u, KDR_NdxGetNumKeys(h, &count));
  EXPECT_EQ(1000u, count);
  EXPECT_EQ(0u, KDR_NdxFileClose(&h, 0));
}

}  // namespace
