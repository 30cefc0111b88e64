// The directory and rights answers the people dialogs rely on: the X.400
// selection flags over every node, the maximum of the resource searches,
// the include and exclude masks of the group selection, and a designate
// record that grants nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lib/api/api_group.h"
#include "lib/api/api_item.h"
#include "lib/api/api_security.h"
#include "lib/api/api_session.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_lists.h"
#include "lib/api/velapi_security.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/item_enum.h"

namespace {

// Starts a calserver for each test, signs on through the client library, and compares what the
// directory, group, designate and task calls answer with literal ids. The fixture keeps each
// session that SignOn makes, so that TearDown can disconnect it before the server stops. The
// People and Groups helpers read a selection the server holds as a numbered set, turn it into an
// ordered container and delete the set. The people, the resources and the groups 1 and 2 are not
// made here, so the expected tables depend on the data the server starts with.
constexpr VELAPI_xItemId kAdmin = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};

typedef std::set<std::pair<int, int>> Ids;

class PeopleDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  void TearDown() override {
    for (BA_PTR& s : sessions_)
      if (s != nullptr) SessionDisconnect(&s);
    EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly";
  }
  BA_PTR SignOn(VELAPI_xItemId who, const char* password) {
    BA_PTR s = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&s, server_.Profile(), who, password), 0u);
    sessions_.push_back(s);
    return s;
  }
  // count and cut go back to the caller as the server gave them. The ids land in a std::set, so an
  // id listed twice shows up as a count larger than the set.
  static Ids People(BA_PTR s, uint32_t flags, uint32_t* count, uint8_t* cut, uint32_t maximum) {
    uint32_t set = 0;
    EXPECT_EQ(ItemSelectByX400(s, 0, "S=*", flags, maximum, &set, count, cut), 0u);
    Ids ids;
    for (auto id : EnumerateAll(s, set)) ids.insert(id);
    SetDeleteById(s, 0, set);
    return ids;
  }
  static std::set<int> Groups(BA_PTR s, uint32_t include, uint32_t exclude) {
    uint32_t set = 0, count = 0;
    EXPECT_EQ(GroupSelect(s, 0, include, exclude, &set, &count), 0u);
    std::set<int> numbers;
    BK_LIST list = nullptr;
    uint8_t end = 0;
    // The first call passes step 1 and later ones 2, until the server sets end. A failing call
    // just leaves the loop; the comparison with count below shows the groups that are missing.
    for (uint32_t step = 1; end == 0; step = 2)
      if (GroupEnum(s, step, 0, set, 10, &list, &end) != 0) break;
    VELAPI_xGroupId id;
    for (uint32_t w = BK_ListGetFirst(list, &id, nullptr); w == 0;
         w = BK_ListGetNext(list, &id, nullptr))
      numbers.insert(static_cast<int>(id.number));
    if (list != nullptr) BK_ListDestroy(&list);
    EXPECT_EQ(numbers.size(), count);
    SetDeleteById(s, 0, set);
    return numbers;
  }
  CalServer server_;
  std::vector<BA_PTR> sessions_;
};

TEST_F(PeopleDirectoryTest, X400FlagsLeaveOutWhatTheyName) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  struct Case {
    uint32_t flags;
    Ids found;
  };
  // Bits take matches away, so 0 finds all eight and the other rows are subsets. 20 is 4 + 16: 4
  // drops 310 and 311, 16 drops {1, 1} and {6, 1}, and four remain. 54 adds 2 and 32, and {300, 2}
  // goes too.
  const Case cases[] = {
      // People of every node: the administrator and the holiday item by
      // 16, the rooms by 4.
      {20, {{300, 1}, {301, 1}, {302, 1}, {300, 2}}},
      // The sign-in's flags: the own node only.
      {54, {{300, 1}, {301, 1}, {302, 1}}},
      // Resources only.
      {8 | 16, {{310, 1}, {311, 1}}},
      // The other nodes only.
      {1 | 16, {{300, 2}}},
      {0, {{1, 1}, {6, 1}, {300, 1}, {301, 1}, {302, 1}, {300, 2}, {310, 1}, {311, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags);
    uint32_t count = 0;
    // 9 is not an answer expected here, so a call that leaves cut unwritten fails the check.
    uint8_t cut = 9;
    EXPECT_EQ(People(s, c.flags, &count, &cut, 100), c.found);
    EXPECT_EQ(count, c.found.size());
    EXPECT_EQ(cut, 0u);
  }
  // A maximum below the matches: that many, and the cut flag.
  uint32_t count = 0;
  uint8_t cut = 0;
  EXPECT_EQ(People(s, 20, &count, &cut, 2).size(), 2u);
  EXPECT_EQ(cut, 1u);
}

TEST_F(PeopleDirectoryTest, PagedX400SearchCarriesTheFlagsAndThePage) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  Ids all;
  VELAPI_xItemId start = {0, 0};
  int pages = 0;
  for (;;) {
    uint32_t set = 0, count = 0;
    uint8_t cut = 0;
    VELAPI_xItemId next = {0, 0};
    // At most 3 a page, beginning at start. Four people match the flags 20, so the first page
    // holds three with cut set and next as the new start, and the second holds one with cut 0 and
    // next {0, 0}.
    ASSERT_EQ(ItemSelectByX400Ext(s, 0, "S=*", 20, 3, 0, &start, &set, &count, &cut, &next), 0u);
    EXPECT_LE(count, 3u);
    // insert gives false for an id already seen, so pages that overlap fail here.
    for (auto id : EnumerateAll(s, set)) EXPECT_TRUE(all.insert(id).second);
    SetDeleteById(s, 0, set);
    ++pages;
    if (cut == 0) {
      EXPECT_TRUE(next.number == 0 && next.node == 0);
      break;
    }
    start = next;
    ASSERT_LT(pages, 5);
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(all, (Ids{{300, 1}, {301, 1}, {302, 1}, {300, 2}}));
}

TEST_F(PeopleDirectoryTest, ResourceSearchesKeepAtMostTheMaximum) {
  BA_PTR s = SignOn(kMaren, kMarenPassword);
  struct Case {
    uint32_t maximum;
    size_t rows;
    uint8_t cut;
  };
  // Two resources match: a maximum of 1 cuts, 2 fits exactly and must not set cut, and 0 means no
  // limit.
  for (const Case& c : {Case{1, 1, 1}, Case{2, 2, 0}, Case{0, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << "maximum " << c.maximum);
    uint32_t set = 0, count = 0;
    uint8_t cut = 9;
    ASSERT_EQ(ResourceSelect(s, 0, 0, "*", nullptr, 0, 0, c.maximum, &set, &count, &cut), 0u);
    EXPECT_EQ(count, c.rows);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(EnumerateAll(s, set).size(), c.rows);
    SetDeleteById(s, 0, set);

    BK_LIST nodes = nullptr;
    ASSERT_EQ(BK_ListCreate(&nodes, sizeof(uint16_t), 0, 0, nullptr, nullptr), 0u);
    uint16_t node = 1;
    ASSERT_EQ(BK_ListAddLast(nodes, &node, nullptr), 0u);
    cut = 9;
    ASSERT_EQ(ResourceSelectExt(s, 0, nodes, "*", nullptr, 0, 0, c.maximum, 0, nullptr, &set,
                                &count, &cut),
              0u);
    BK_ListDestroy(&nodes);
    EXPECT_EQ(count, c.rows);
    EXPECT_EQ(cut, c.cut);
    SetDeleteById(s, 0, set);
  }
}

TEST_F(PeopleDirectoryTest, GroupSelectionAppliesIncludeAndExcludeMasks) {
  // An administrative group: kind 0 owned by item 1 of the node.
  BA_PTR admin = SignOn(kAdmin, "admin-sample");
  VELAPI_Group g;
  std::memset(&g, 0, sizeof g);
  g.kind = 0;
  g.item1 = kAdmin;
  g.item2 = kAdmin;
  std::strcpy(g.name, "Administration");
  VELAPI_xGroupId made = {0, 0};
  ASSERT_EQ(GroupCreate(admin, 0, &g, &made), 0u);
  const int a = static_cast<int>(made.number);

  // Groups 1 (kind 0) and 2 (kind 1, private) are Maren's.
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  struct Case {
    BA_PTR who;
    uint32_t include, exclude;
    std::set<int> found;
  };
  // An include of 0 means every readable group; otherwise the include mask picks, and exclude wins
  // over it. Include 2 finds {1, a}, exclude 8 takes a away, and 1 is left. Include 1 | 32 with
  // exclude 1 loses both of Maren's groups.
  const Case cases[] = {
      {maren, 0, 0, {1, 2, a}},
      {maren, 1, 0, {1, 2}},
      {maren, 2, 0, {1, a}},
      {maren, 8, 0, {a}},
      {maren, 32, 0, {2}},
      {maren, 4, 0, {}},
      {maren, 0, 32, {1, a}},
      {maren, 2, 8, {1}},
      {maren, 1 | 32, 1, {}},
      {maren, 16, 0, {}},
      {maren, 0, 16, {1, 2, a}},
      // Another's private group stays unreadable whatever the masks.
      {tobin, 0, 0, {1, a}},
      {tobin, 1, 0, {}},
      {tobin, 32, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.who == maren ? "maren" : "tobin") << " include "
                                    << c.include << " exclude " << c.exclude);
    EXPECT_EQ(Groups(c.who, c.include, c.exclude), c.found);
  }
}

TEST_F(PeopleDirectoryTest, DesignateRecordGrantingNothingMakesNoDesignate) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  // 0x3FFFFC is the one word below that makes no designate. A single bit either way makes one
  // again: 0x3FFFFE adds 0x2 and 0x3FFFF8 lacks 0x4. Zero makes one as well, so a cleared word
  // must not be taken for no rights.
  struct Case {
    uint32_t word;
    bool designate;
  };
  // Maren's private group 2 is read by whoever may act for her.
  const Case cases[] = {
      {0x3FFFFC, false}, {0x3FFFFE, true}, {0x0, true}, {0x3FFFF8, true}, {0x2, true}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "word 0x" << c.word);
    VELAPI_ItemSecurity r;
    std::memset(&r, 0, sizeof r);
    r.key.grantor = kMaren;
    r.key.grantee = kTobin;
    r.key.access_type = 2;
    r.rights[0] = c.word;
    // The key stays the same through the loop, so the record is created once and then updated.
    // Tobin's session stays open meanwhile, so each new word must take effect without a new
    // sign-on.
    ASSERT_EQ(first ? SecurityCreate(maren, 0, &r) : SecurityUpdate(maren, 0, &r), 0u);
    first = false;
    EXPECT_EQ(Groups(tobin, 32, 0).count(2), c.designate ? 1u : 0u);
  }
}

TEST_F(PeopleDirectoryTest, TaskReadsFollowTheTaskWordPerClassAndTheDesignateBits) {
  BA_PTR maren = SignOn(kMaren, kMarenPassword);
  BA_PTR tobin = SignOn(kTobin, "tobin-sample");
  // Maren's tasks of the classes 0 normal, 1 public, 2 personal, 3
  // confidential.
  VELAPI_xTaskId ids[4];
  for (uint32_t level = 0; level < 4; ++level) {
    VELAPI_Task t;
    ASSERT_EQ(TaskSetNull(maren, 0, &t), 0u);
    t.owner = kMaren;
    t.security_level = level;
    std::strcpy(t.title, "Class task");
    ASSERT_EQ(TaskCreate(maren, 0, &t, &ids[level]), 0u);
  }
  auto visible = [&](BA_PTR s) {
    std::vector<bool> out;
    for (const VELAPI_xTaskId& id : ids) {
      VELAPI_Task t;
      out.push_back(TaskGetById(s, 0, &id, &t) == 0);
    }
    return out;
  };
  // made tells whether this grantor, grantee and type already have a record, so each record
  // written needs its own flag. ASSERT here leaves only the lambda, not the test.
  auto write = [&](uint32_t type, VELAPI_xItemId grantee, uint32_t word, bool* made) {
    VELAPI_ItemSecurity r;
    std::memset(&r, 0, sizeof r);
    r.key.grantor = kMaren;
    r.key.grantee = grantee;
    r.key.access_type = type;
    r.rights[0] = word;
    ASSERT_EQ(*made ? SecurityUpdate(maren, 0, &r) : SecurityCreate(maren, 0, &r), 0u);
    *made = true;
  };
  struct Case {
    uint32_t word;
    std::vector<bool> seen;  // normal, public, personal, confidential
  };
  // Tobin's own task word.
  bool made = false;
  // 0x1 hides the normal class, 0x2 opens the personal and 0x4 the confidential one; public stays
  // visible in each row. 0x5 is 0x1 + 0x4, hence {false, true, false, true}.
  const Case own[] = {
      {0x0, {true, true, false, false}},
      {0x1, {false, true, false, false}},
      {0x2, {true, true, true, false}},
      {0x5, {false, true, false, true}},
  };
  for (const Case& c : own) {
    SCOPED_TRACE(testing::Message() << "task word " << c.word);
    write(3, kTobin, c.word, &made);
    EXPECT_EQ(visible(tobin), c.seen);
  }
  // Ilse has no word of her own: Maren's default for everybody holds.
  BA_PTR ilse = SignOn(VELAPI_xItemId{302, 1}, "ilse-sample");
  bool madeDefault = false;
  write(3, VELAPI_xItemId{0, 0}, 0x6, &madeDefault);
  EXPECT_EQ(visible(ilse), (std::vector<bool>{true, true, true, true}));
  // Tobin as Maren's designate: the designate record's task bits decide.
  bool madeDesignate = false;
  // Tobin's own task word is still 0x5 from the loop above, which hides normal and personal tasks.
  // The first row shows all four, so that word does not count while he acts for Maren.
  const Case designate[] = {
      {0x2, {true, true, true, true}},
      {0x8000, {false, true, true, true}},
      {0x30000, {true, true, false, false}},
  };
  for (const Case& c : designate) {
    SCOPED_TRACE(testing::Message() << "designate word " << c.word);
    write(2, kTobin, c.word, &madeDesignate);
    ASSERT_EQ(WorkAsDesignate(tobin, 0, &kMaren), 0u);
    EXPECT_EQ(visible(tobin), c.seen);
    ASSERT_EQ(WorkAsSelf(tobin), 0u);
  }
}

}  // namespace
