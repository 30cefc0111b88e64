// The directory look-ups a sign-in makes before signing on are served only
// on a connection that has opened the base; the resource search of node 0
// covers every node.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lib/api/api_frame.h"
#include "lib/api/api_item.h"
#include "lib/api/api_session.h"
#include "lib/api/api_signon.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/item_enum.h"
#include "tests/server/raw_request.h"

namespace {

constexpr uint32_t kNotSignedOn = 0x1321E;

class DirectoryBeforeSignOnTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  void TearDown() override { EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly"; }
  // A connection that has gone through the connect sequence but neither
  // opened the base nor signed on.
  BA_PTR Connect() {
    BA_PTR s = nullptr;
    EXPECT_EQ(ConnectToService(&s, 1, server_.Profile().c_str(), "BKSCHED", nullptr), 0u);
    return s;
  }
  CalServer server_;
};

std::string Id(uint16_t number, uint16_t node) { return U16(number) + U16(node); }

struct LookUp {
  const char* what;
  uint32_t code;
  std::string data;
};

// One of each directory request a sign-in may make before signing on.
// Request 294/264/302 (enumeration) and 272 (set release) need a set and
// are checked on their own below.
const LookUp kLookUps[] = {
    {"X.400 search", 375, U32(0) + Str("S=oka*") + U32(0) + U32(10)},
    {"paged X.400 search", 468,
     U32(0) + Str("S=oka*") + U32(0) + U32(10) + U32(0) + Id(0, 0)},
    {"resource search", 466, U32(0) + U16(1) + U32(0) + U32(0) + U32(0) + Str("*") + Str("*")},
    {"item read", 261, Id(300, 1)},
    {"password required", 288, U32(0) + Id(300, 1)},
    {"group search", 467, U32(0) + U16(0) + U32(0) + U32(0) + U32(0) + Str("*")},
};

TEST_F(DirectoryBeforeSignOnTest, ServedOnlyOnceTheBaseIsOpen) {
  for (const LookUp& l : kLookUps) {
    SCOPED_TRACE(l.what);
    std::string rest;
    // Without a base open: refused as out of order, and nothing of the
    // record comes back.
    BA_PTR s = Connect();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(RawRequest(s, l.code, l.data, &rest), kNotSignedOn);
    if (l.code == 261) {
      EXPECT_TRUE(rest.empty());
    }
    // The base opened and closed again: refused once more.
    uint16_t node = 1;
    ASSERT_EQ(BaseOpen(s, 1, &node), 0u);
    ASSERT_EQ(BaseClose(s), 0u);
    EXPECT_EQ(RawRequest(s, l.code, l.data, &rest), kNotSignedOn);
    EXPECT_EQ(SessionDisconnect(&s), 0u);

    // With the base open (and no sign-on): answered.
    s = Connect();
    ASSERT_NE(s, nullptr);
    node = 1;
    ASSERT_EQ(BaseOpen(s, 1, &node), 0u);
    EXPECT_EQ(RawRequest(s, l.code, l.data, &rest), 0u);
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(SessionDisconnect(&s), 0u);
  }
}

TEST_F(DirectoryBeforeSignOnTest, TheUserIdIsLookedUpBeforeTheBaseIsOpen) {
  // The sign-in learns the node to open from the user id's item.
  BA_PTR s = Connect();
  ASSERT_NE(s, nullptr);
  VELAPI_xItemId id = {0, 0};
  EXPECT_EQ(ItemIdByUserNameGet(s, "tokafor", &id, 0), 0u);
  EXPECT_EQ(id.number, 301u);
  EXPECT_EQ(id.node, 1u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

TEST_F(DirectoryBeforeSignOnTest, ReadsThroughTheClientLibrary) {
  BA_PTR s = Connect();
  ASSERT_NE(s, nullptr);
  VELAPI_Item item;
  EXPECT_EQ(ItemGetById(s, &kMaren, &item), kNotSignedOn);
  uint8_t required = 9;
  EXPECT_EQ(ItemPassWordReqired(s, 0, kMaren, &required), kNotSignedOn);
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  EXPECT_EQ(ItemSelectByX400(s, 0, "S=*", 0, 10, &set, &count, &cut), kNotSignedOn);
  EXPECT_EQ(count, 0u);
  // A set number guessed from another connection's numbering.
  EXPECT_EQ(SetDeleteById(s, 0, 1), kNotSignedOn);
  BK_LIST list = nullptr;
  uint32_t end = 0;
  EXPECT_EQ(ItemEnum(s, 1, 0, 1, 10, &list, &end), kNotSignedOn);
  if (list != nullptr) BK_ListDestroy(&list);

  uint16_t node = 1;
  ASSERT_EQ(BaseOpen(s, 1, &node), 0u);
  ASSERT_EQ(ItemGetById(s, &kMaren, &item), 0u);
  EXPECT_EQ(item.ItemKey.number, kMaren.number);
  EXPECT_EQ(ItemPassWordReqired(s, 0, kMaren, &required), 0u);
  EXPECT_EQ(required, 1u);
  ASSERT_EQ(ItemSelectByX400(s, 0, "S=oka*", 0, 10, &set, &count, &cut), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(EnumerateAll(s, set), (std::vector<std::pair<int, int>>{{301, 1}}));
  EXPECT_EQ(SetDeleteById(s, 0, set), 0u);
  // Other requests still wait for the sign-on.
  EXPECT_EQ(ItemSelectLocals(s, 0, 0, 0, &set, &count), kNotSignedOn);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

TEST_F(DirectoryBeforeSignOnTest, ResourceSearchOfNodeZeroCoversEveryNode) {
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server_.Profile(), kMaren, kMarenPassword), 0u);
  struct Case {
    uint16_t node;
    const char* name;
    std::set<std::pair<int, int>> found;
  };
  const Case cases[] = {
      {0, "*", {{310, 1}, {311, 1}}},
      {0, "room*", {{310, 1}}},
      {1, "*", {{310, 1}, {311, 1}}},
      {2, "*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "node " << c.node << " " << c.name);
    uint32_t set = 0, count = 0;
    uint8_t cut = 9;
    ASSERT_EQ(ResourceSelect(s, 0, c.node, c.name, nullptr, 0, 0, 0, &set, &count, &cut), 0u);
    EXPECT_EQ(count, c.found.size());
    EXPECT_EQ(cut, 0u);
    std::set<std::pair<int, int>> ids;
    for (auto id : EnumerateAll(s, set)) ids.insert(id);
    EXPECT_EQ(ids, c.found);
    EXPECT_EQ(SetDeleteById(s, 0, set), 0u);
  }
  EXPECT_EQ(SessionDisconnect(&s), 0u);
}

}  // namespace
