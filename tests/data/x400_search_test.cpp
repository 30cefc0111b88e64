// The whole X.400 search of the data layer: the selection flags and the
// maximum reach the server and the local store, and the search's own
// failures (too many, none) come from what they answer.
#include <stdlib.h>

#include <cstdio>

#include <string>
#include <vector>

#include "tests/data/store_fixture.h"
#include "tests/lib/api/api_request_log.h"

namespace {

struct Search {
  const char* criteria;
  uint32_t flags;
  uint32_t maximum;
  uint32_t code;  // 0, or the failure's code
  std::vector<VELAPI_xItemId> found;
};

const Search kServerSearches[] = {
    {"S=oka*", 0x14, 10, 0, {kTobinId}},
    {"S=oka*", 0x34, 1, 0, {kTobinId}},  // as many as the maximum
    {"OU1=Planning/S=*", 0x36, 2, KDR_SEARCH_TOO_MANY, {}},
    {"S=Nobodyhere", 0x14, 10, KDR_SEARCH_NONE, {}},
};

void RunSearch(KDR_Database* db, const Search& s) {
  KDR_ItemMap map;
  EXPECT_EQ(ServiceCode([&] { db->ItemSelectByX400All(s.criteria, s.flags, s.maximum, map, 2); }),
            s.code);
  if (s.code != 0) return;
  EXPECT_EQ(map.GetSize(), s.found.size());
  for (const VELAPI_xItemId& id : s.found) EXPECT_TRUE(map.Contains(id)) << id.number;
}

TEST_F(DataTest, X400SearchSendsItsFlagsAndMaximum) {
  char dir[] = "/tmp/qvx400XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  Start({"--record", dir});
  SignOn();
  for (const Search& s : kServerSearches) {
    SCOPED_TRACE(s.criteria);
    size_t before = RecordedRequests(dir, 375).size();
    RunSearch(db_.get(), s);
    std::vector<std::string> sent = RecordedRequests(dir, 375);
    ASSERT_EQ(sent.size(), before + 1);
    // mode, text, w1, maximum: the last two words.
    const std::string& r = sent.back();
    ASSERT_GE(r.size(), 8u);
    EXPECT_EQ(BigEndian32(r, r.size() - 8), s.flags);
    EXPECT_EQ(BigEndian32(r, r.size() - 4), s.maximum);
  }
  std::string rm = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(rm.c_str()), 0);
}

TEST_F(StoreTest, X400SearchOnTheLocalStore) {
  ASSERT_NO_FATAL_FAILURE(StartSignedOn());
  BeginStore({kMarenId, kTobinId});
  FinishStore();
  ASSERT_NO_FATAL_FAILURE(GoOffline());
  const Search searches[] = {
      {"S=Oka*", 0x14, 10, 0, {kTobinId}},
      {"S=*", 0x14, 2, 0, {kMarenId, kTobinId}},
      {"S=*", 0x14, 1, KDR_SEARCH_TOO_MANY, {}},
      {"S=Varga", 0x14, 10, KDR_SEARCH_NONE, {}},
  };
  for (const Search& s : searches) {
    SCOPED_TRACE(testing::Message() << s.criteria << " max " << s.maximum);
    RunSearch(db_.get(), s);
  }
}

// Off-line, a group name is looked up in the store: the user's own group
// is found, and a name that matches nothing is the search's own "none", not
// a failure of the store.
TEST_F(StoreTest, GroupNameSearchOnTheLocalStore) {
  ASSERT_NO_FATAL_FAILURE(StartSignedOn());
  BeginStore({kMarenId, kTobinId});
  FinishStore();
  ASSERT_NO_FATAL_FAILURE(GoOffline());
  VELAPI_Group group = {};
  std::snprintf(group.name, sizeof group.name, "Harbour team");
  group.item1 = kMarenId;
  group.item2 = kMarenId;
  db_->GroupCreate(group);
  const uint32_t ownOrPublic = 0x1 | 0x2 | 0x8;
  struct {
    const char* name;
    uint32_t code;
  } const searches[] = {{"Harbour*", 0}, {"Zzyzx*", KDR_GROUP_SEARCH_NONE}};
  for (const auto& s : searches) {
    SCOPED_TRACE(s.name);
    KDR_GroupMap map;
    EXPECT_EQ(ServiceCode([&] { db_->GroupSelectByName(s.name, ownOrPublic, 10, map); }), s.code);
    if (s.code == 0) {
      EXPECT_EQ(map.GetSize(), 1u);
    }
  }
}

}  // namespace
