#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/CutHashTable.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_HashList.h"
#include "foundation/KDR_NameCache.h"

namespace {

struct Reports : KDR_AppServices {
  std::vector<std::pair<int, uint32_t>> seen;
  bool ReportError(const char* file, int label, uint32_t code) override {
    EXPECT_STREQ("KDR_HashList", file);
    seen.push_back({label, code});
    return false;
  }
};

class HashList : public ::testing::Test {
 protected:
  void SetUp() override {
    KDR_SetAppServices(&reports_);
    list_.SetParameters(4, 4, BK_LIST_NODUPS, nullptr, nullptr);
  }
  void TearDown() override { KDR_SetAppServices(nullptr); }
  void Add(uint32_t hash, uint32_t id) {
    uint32_t data = id * 10;
    ASSERT_EQ(0u, list_.Add(hash, &id, &data));
  }
  Reports reports_;
  KDR_HashList list_;
};

struct ItemId {
  uint16_t number;
  uint16_t node;
};

}  // namespace

TEST_F(HashList, IterationAcrossBuckets) {
  uint32_t id, data;
  EXPECT_EQ(0x15020u, list_.IterStart(&id, &data));
  Add(49, 1);
  ASSERT_EQ(0u, list_.IterStart(&id, &data));
  EXPECT_EQ(1u, id);
  EXPECT_EQ(0x15020u, list_.IterContinue(&id, &data));

  Add(7, 2);
  Add(57, 3);  // bucket 7 as well
  Add(3, 4);
  std::vector<uint32_t> ids;
  for (uint32_t rc = list_.IterStart(&id, &data); rc == 0;
       rc = list_.IterContinue(&id, &data))
    ids.push_back(id);
  EXPECT_EQ((std::vector<uint32_t>{4, 3, 2, 1}), ids);

  // Both hashes of bucket 7 see both elements.
  ASSERT_EQ(0u, list_.IterStartBucket(57, &id, &data));
  ASSERT_EQ(0u, list_.IterContinueBucket(7, &id, &data));
  EXPECT_EQ(0x15020u, list_.IterContinueBucket(7, &id, &data));
  EXPECT_TRUE(reports_.seen.empty());
}

TEST_F(HashList, DeletingDuringIterationDropsEmptyBuckets) {
  Add(3, 1);
  Add(7, 2);
  Add(7, 3);
  Add(9, 4);
  uint32_t id, data;
  std::vector<uint32_t> visited;
  for (uint32_t rc = list_.IterStart(&id, &data); rc == 0;
       rc = list_.IterContinue(&id, &data)) {
    visited.push_back(id);
    ASSERT_EQ(0u, list_.IterDelete());
  }
  EXPECT_EQ((std::vector<uint32_t>{1, 3, 2, 4}), visited);
  uint32_t count = 99;
  list_.GetCount(&count);
  EXPECT_EQ(0u, count);
  EXPECT_EQ(0x15020u, list_.IterStartBucket(7, &id, &data));
}

TEST_F(HashList, MissingIdsOnGetAndDelete) {
  Add(5, 1);
  uint32_t missing = 2, data = 0;
  EXPECT_EQ(0x15090u, list_.Get(5, &missing, &data));
  EXPECT_EQ(0x15090u, list_.Get(6, &missing, &data));
  EXPECT_TRUE(reports_.seen.empty());  // Get is silent
  EXPECT_EQ(0x15090u, list_.Delete(5, &missing, nullptr));
  ASSERT_EQ(1u, reports_.seen.size());
  EXPECT_EQ(6010, reports_.seen[0].first);
  uint32_t one = 1;
  EXPECT_EQ(0u, list_.Delete(5, &one, nullptr));
  EXPECT_EQ(0u, list_.DeleteAll());
}

// Ids compared on their first half only, as the cache's id compares skip
// their padding: the look-ups must follow the compare, not the bytes.
int CompareLowHalf(const void* a, const void* b, uint32_t) {
  uint16_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x < y ? -1 : x > y ? 1 : 0;
}

uint32_t HashLowHalf(const void* id) {
  uint16_t x;
  std::memcpy(&x, id, sizeof x);
  return x % 3;  // few values: equal hashes of different ids as well
}
uint32_t HashWhole(const void* id) {
  uint32_t x;
  std::memcpy(&x, id, sizeof x);
  return x % 7;
}

// Each look-up test runs over the ordered index and over the hash table
// (a list told how to hash its ids).
class HashListLookups : public ::testing::TestWithParam<bool> {};

// The cache's lists: no flags, the newest of equal ids found first.
TEST_P(HashListLookups, EqualIdsNewestFirstAndCompareDecides) {
  KDR_HashList list;
  list.SetParameters(4, 4, 0, CompareLowHalf, nullptr);
  if (GetParam()) list.SetIdHash(HashLowHalf);
  uint32_t id = 7, data = 0;
  uint32_t older = 70, newer = 71;
  ASSERT_EQ(0u, list.Add(7, &id, &older));
  ASSERT_EQ(0u, list.Add(7, &id, &newer));
  uint32_t padded = 7 | 0xABCD0000u;  // the same id by the compare
  ASSERT_EQ(0u, list.Get(7, &padded, &data));
  EXPECT_EQ(71u, data);
  EXPECT_EQ(0x15090u, list.Get(8, &padded, &data));  // another bucket

  // Deleting the newer by its data leaves the older to be found.
  ASSERT_EQ(0u, list.Delete(7, &padded, &newer));
  ASSERT_EQ(0u, list.Get(7, &id, &data));
  EXPECT_EQ(70u, data);

  // Deleting during iteration drops exactly the element stepped on.
  ASSERT_EQ(0u, list.Add(7, &id, &newer));
  uint32_t key = 0, got = 0;
  ASSERT_EQ(0u, list.IterStartBucket(7, &key, &got));
  ASSERT_EQ(71u, got);
  ASSERT_EQ(0u, list.IterDelete());
  ASSERT_EQ(0u, list.Get(7, &id, &data));
  EXPECT_EQ(70u, data);
  ASSERT_EQ(0u, list.IterContinueBucket(7, &key, &got));
  EXPECT_EQ(70u, got);
  ASSERT_EQ(0u, list.IterDelete());
  EXPECT_EQ(0x15090u, list.Get(7, &id, &data));
}

// A long run of adds, deletes by id, deletes while iterating and clears
// against a plain map: every Get answers what the buckets hold.
TEST_P(HashListLookups, GetFollowsTheBucketsThroughManyChanges) {
  KDR_HashList list;
  list.SetParameters(4, 4, 0, nullptr, nullptr);
  if (GetParam()) list.SetIdHash(HashWhole);
  std::map<uint32_t, uint32_t> model;
  std::srand(12345);
  for (int step = 0; step < 20000; ++step) {
    uint32_t id = static_cast<uint32_t>(std::rand() % 3000);
    int op = std::rand() % 10;
    if (op < 6) {
      uint32_t data = static_cast<uint32_t>(step);
      if (model.count(id) == 0) {
        ASSERT_EQ(0u, list.Add(id * 7, &id, &data));
        model[id] = data;
      }
    } else if (op < 8) {
      if (model.erase(id) != 0) {
        ASSERT_EQ(0u, list.Delete(id * 7, &id, nullptr));
      }
    } else {
      // Every other element of one bucket goes while iterating it.
      uint32_t key = 0, data = 0;
      bool drop = true;
      for (uint32_t rc = list.IterStartBucket(id * 7, &key, &data); rc == 0;
           rc = list.IterContinueBucket(id * 7, &key, &data)) {
        if (drop) {
          ASSERT_EQ(0u, list.IterDelete());
          model.erase(key);
        }
        drop = !drop;
      }
    }
    if (step % 5000 == 4999) {
      ASSERT_EQ(0u, list.DeleteAll());
      model.clear();
    }
    uint32_t probe = static_cast<uint32_t>(std::rand() % 3000), data = 0;
    std::map<uint32_t, uint32_t>::const_iterator it = model.find(probe);
    uint32_t rc = list.Get(probe * 7, &probe, &data);
    if (it == model.end()) {
      ASSERT_EQ(0x15090u, rc) << "step " << step << " id " << probe;
    } else {
      ASSERT_EQ(0u, rc) << "step " << step << " id " << probe;
      ASSERT_EQ(it->second, data);
    }
  }
  uint32_t count = 0;
  list.GetCount(&count);
  EXPECT_EQ(model.size(), count);
}

// DeleteIf drops exactly what its test answers true for, whether a few
// elements go or most of them: every Get, the count and the iteration agree
// with what stays, and of equal ids the newest left is still the one found.
TEST_P(HashListLookups, DeleteIfKeepsTheIndexInStepFewOrMost) {
  struct Case {
    const char* name;
    uint32_t modulus;  // data divisible by it go
  } cases[] = {{"few", 7}, {"most", 1}, {"half and one", 2}, {"none", 100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KDR_HashList list;
    list.SetParameters(4, 4, 0, CompareLowHalf, nullptr);
    if (GetParam()) list.SetIdHash(HashLowHalf);
    // Ids 0-299 once; ids below 20 a second time, newer, with other data.
    std::map<uint32_t, std::vector<uint32_t>> model;  // data, newest last
    uint32_t data = 1;
    for (uint32_t round = 0; round < 2; ++round)
      for (uint32_t id = 0; id < (round == 0 ? 300u : 20u); ++id, ++data) {
        ASSERT_EQ(0u, list.Add(id, &id, &data));
        model[id].push_back(data);
      }
    uint32_t asked = 0;
    ASSERT_EQ(0u, list.DeleteIf([&](const void*, const void* d) {
      ++asked;
      uint32_t value;
      std::memcpy(&value, d, sizeof value);
      return value % c.modulus == 0 || (c.modulus == 2 && value == 3);
    }));
    EXPECT_EQ(asked, 320u);
    size_t left = 0;
    for (auto& [id, values] : model) {
      values.erase(std::remove_if(values.begin(), values.end(),
                                  [&](uint32_t v) {
                                    return v % c.modulus == 0 || (c.modulus == 2 && v == 3);
                                  }),
                   values.end());
      left += values.size();
      uint32_t key = id, got = 0;
      const uint32_t rc = list.Get(id, &key, &got);
      if (values.empty()) {
        EXPECT_EQ(0x15090u, rc) << id;
      } else {
        ASSERT_EQ(0u, rc) << id;
        EXPECT_EQ(values.back(), got) << id;
      }
    }
    uint32_t count = 0;
    list.GetCount(&count);
    EXPECT_EQ(left, count);
    size_t walked = 0;
    uint32_t key = 0, got = 0;
    for (uint32_t rc = list.IterStart(&key, &got); rc == 0; rc = list.IterContinue(&key, &got))
      ++walked;
    EXPECT_EQ(left, walked);
  }
}

INSTANTIATE_TEST_SUITE_P(OrderedAndHashed, HashListLookups, ::testing::Bool());

TEST(CutHashTable, GrowthAndLazyRehash) {
  CutHashTable t(3, 3);  // 4 slots
  ASSERT_EQ(4u, t.GetTableSize());
  for (uint32_t k : {0u, 4u, 8u}) EXPECT_EQ(0u, t.Add(k, nullptr));
  t.Add(1, nullptr);
  t.Add(5, nullptr);  // slot 1, left there by the doubling below
  EXPECT_EQ(4u, t.Add(12, nullptr));  // 6 items > 4 slots: doubles to 8
  EXPECT_EQ(8u, t.GetTableSize());
  EXPECT_EQ(4, t.SlotOf(4));
  EXPECT_EQ(1, t.SlotOf(5));
  void* data;
  EXPECT_TRUE(t.Find(5, data));  // found under the older width, moved
  EXPECT_EQ(5, t.SlotOf(5));
  EXPECT_FALSE(t.Find(99, data));

  CutHashTable in_place(3, 3);
  for (uint32_t k : {0u, 4u, 8u}) in_place.Add(k, nullptr);
  in_place.Add(12, nullptr);  // 4 items, 4 slots: rehash only
  EXPECT_EQ(4u, in_place.GetTableSize());
  EXPECT_EQ(0, in_place.SlotOf(12));

  EXPECT_EQ(32u, CutHashTable().GetTableSize());
  EXPECT_EQ(256u, CutHashTable(166, 3).GetTableSize());
  EXPECT_EQ(64u, CutHashTable(50, 3).GetTableSize());
}

TEST(CutHashTable, ReplaceRemoveAndDumpToCallersStream) {
  CutHashTable t(4, 3);
  int a = 1, b = 2;
  t.InsertOrReplace(7, &a);
  t.InsertOrReplace(7, &b);
  EXPECT_EQ(1u, t.GetCount());
  void* data = nullptr;
  ASSERT_TRUE(t.Find(7, data));
  EXPECT_EQ(&b, data);
  FILE* out = tmpfile();
  ASSERT_NE(nullptr, out);
  t.Dump(out);
  t.DumpStatistics(out);
  rewind(out);
  std::string text;
  for (int c; (c = fgetc(out)) != EOF;) text += char(c);
  fclose(out);
  EXPECT_NE(std::string::npos, text.find("key  = 7 \n"));
  EXPECT_NE(std::string::npos, text.find("total = 1, itemTotal = 1\n"));
  EXPECT_TRUE(t.Remove(7));
  EXPECT_FALSE(t.Remove(7));
  EXPECT_EQ(0u, t.GetCount());
}

TEST(NameCache, EvictsTheLeastRecentlyUsed) {
  KDR_NameCache cache(3);
  ItemId a{1, 10}, b{2, 10}, c{3, 10}, d{4, 10};
  EXPECT_EQ((10u << 16) + 1, KDR_NameCache::KeyOf(a));
  cache.Add(a, "Ann");
  cache.Add(b, "Bob");
  cache.Add(c, "Cid");
  KDR_String name;
  ASSERT_TRUE(cache.Lookup(a, name));
  EXPECT_EQ("Ann", name);
  cache.Add(d, "Dee");  // b is now the least recently used
  EXPECT_FALSE(cache.Lookup(b, name));
  EXPECT_EQ("Ann", name);  // a miss leaves the string alone
  EXPECT_TRUE(cache.Lookup(c, name));
  EXPECT_TRUE(cache.Lookup(d, name));
  EXPECT_EQ(3u, cache.GetCacheCount());

  // Removing the newest and then the only element keeps the chain sound.
  EXPECT_TRUE(cache.Remove(d));
  EXPECT_FALSE(cache.Remove(d));
  cache.Add(b, "Bob");
  cache.Add(d, "Dee");  // over the maximum: a (oldest) goes
  EXPECT_FALSE(cache.Lookup(a, name));
  cache.Clear();
  cache.Add(a, "Ann");
  EXPECT_TRUE(cache.Remove(a));
  cache.Add(b, "Bob");
  EXPECT_TRUE(cache.Lookup(b, name));

  EXPECT_EQ(256u, KDR_NameCache(500).GetTableSize());
  EXPECT_EQ(64u, KDR_NameCache(150).GetTableSize());
}
