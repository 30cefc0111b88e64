// Directory selections: X.400 names, resources, groups, members; item
// allocation and deletion; access rights refused off-line.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

// Adds record builders and a set reader to OpsTest. The builders assert inside void helpers, so a
// failed write is recorded and ends the helper, but the test that called it goes on.
class DirectoryTest : public OpsTest {
 protected:
  // The given name and the unit go in at raw byte offsets, so a change to the layout of
  // VELAPI_Item must be carried over to 173 and 200. The X.400 tests find these bytes again with
  // the keys G and OU1.
  void Person(uint16_t number, const char* surname, const char* given, const char* unit = "") {
    VELAPI_Item item = MakeItem(number, surname);
    strncpy(reinterpret_cast<char*>(&item) + 173, given, 16);
    strncpy(reinterpret_cast<char*>(&item) + 200, unit, 32);
    ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
  }
  // The node is set in the key before the write, because it is part of the record's identity. The
  // name takes up to 32 bytes from 699 and the number text up to 10 from 732, which are also the
  // longest patterns the selection accepts below.
  void Resource(uint16_t number, uint16_t node, const char* name, const char* no = "") {
    VELAPI_Item item = MakeItem(number, name);
    item.ItemKey.node = node;
    item.item_class = ITEM_CLASS_RESOURCE;
    strncpy(reinterpret_cast<char*>(&item) + 699, name, 32);
    strncpy(reinterpret_cast<char*>(&item) + 732, no, 10);
    ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
  }
  // Reads a selection and deletes it, so each set can be passed here once. The result holds bare
  // item numbers: nodes, order and repeats are lost, and expected values can be written in any
  // order.
  std::set<uint16_t> Read(uint32_t set) {
    BK_LIST list = nullptr;
    uint8_t end = 0;
    std::set<uint16_t> out;
    EXPECT_EQ(0u, LST_ItemEnum(session, 1, 0, set, 1000, &list, &end));
    VELAPI_xItemId id;
    VELAPI_Item item;
    for (uint32_t r = BK_ListGetFirst(list, &id, &item); r == 0;
         r = BK_ListGetNext(list, &id, &item))
      out.insert(id.number);
    BK_ListDestroy(&list);
    LST_SetDeleteById(session, 0, set);
    return out;
  }
};

// Checks the parser without a store. A search is refused for a repeated key, an empty value, an
// unknown or lower-case key, a star inside a value or an empty part between slashes, while one
// trailing slash is accepted.
TEST(X400Parse, Table) {
  struct Case {
    const char* search;
    uint32_t code;
    uint32_t primary;
    // Tells whether the primary key's value is free of a trailing star; a star on a later key does
    // not count. "S=Smith/G=J*" gives 1, while the same keys the other way round give 0.
    uint32_t exact;
  } cases[] = {
      {"S=Smith/G=J*", 0, 1, 1},
      {"G=J*/S=Smith", 0, 2, 0},
      {"S=Smith/", 0, 1, 1},
      {"S=Smith/S=Jones", 0x13274, 0, 0},
      {"S=", 0x13274, 0, 0},
      {"Z=1", 0x13274, 0, 0},
      {"s=Smith", 0x13274, 0, 0},
      {"S=Sm*th", 0x13274, 0, 0},
      {"S=Smith//G=J", 0x13274, 0, 0},
      {"Smith", 0x13274, 0, 0},
      {"S=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 0x13274, 0, 0},
      {"S=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*", 0, 1, 0},
      {"OU1=Sales\\/East", 0, 5, 1},
      {"S=*/G=Ann", 0, 2, 1},
  };
  for (const Case& c : cases) {
    LS_X400KEY k;
    EXPECT_EQ(c.code, CheckX400SearchKey(c.search, 0, &k)) << c.search;
    // A refused search has no key to look at; the zeros in those rows are fillers.
    if (c.code != 0) continue;
    EXPECT_EQ(c.primary, k.primary) << c.search;
    EXPECT_EQ(c.exact, k.exact) << c.search;
  }
  LS_X400KEY k;
  ASSERT_EQ(0u, CheckX400SearchKey("OU1=Sales\\/East", 0, &k));
  // The value array counts from 0, so OU1, key 5, sits at index 4. The escaped slash is stored as
  // a plain one and does not split the search.
  EXPECT_STREQ("Sales/East", k.value[4]);
  ASSERT_EQ(0u, CheckX400SearchKey("S=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA*", 0, &k));
  EXPECT_EQ(40u, strlen(k.value[0]));
  EXPECT_EQ(0x13274u, CheckX400SearchKey(nullptr, 0, &k));
}

// Matching ignores case, so "SMITH" and "jane" are found. Bob fails the pattern J*, and Smithers
// fails because a surname without a star must match whole. Swapping the keys changes the primary
// key but must not change the result.
TEST_F(DirectoryTest, X400Selection) {
  Person(310, "Smith", "John");
  Person(311, "SMITH", "jane", "Sales/East");
  Person(312, "Smith", "Bob");
  Person(313, "Smithers", "Joe");
  for (const char* s : {"S=Smith/G=J*", "G=J*/S=Smith"}) {
    uint32_t set = 0, count = 0;
    uint8_t more = 0;
    ASSERT_EQ(0u, LST_ItemSelectByX400(session, 0, s, 0, 100, &set, &count, &more)) << s;
    EXPECT_EQ((std::set<uint16_t>{310, 311}), Read(set)) << s;
  }
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  ASSERT_EQ(0u, LST_ItemSelectByX400(session, 0, "OU1=Sales\\/East", 0, 100, &set, &count, &more));
  EXPECT_EQ((std::set<uint16_t>{311}), Read(set));
  // Four persons match Smith*, so a limit of 2 cuts the set short and raises the flag for more.
  ASSERT_EQ(0u, LST_ItemSelectByX400(session, 0, "S=Smith*", 0, 2, &set, &count, &more));
  EXPECT_EQ(2u, count);
  EXPECT_EQ(1, more);
  // This set was never passed to Read, so it has to be deleted by hand.
  LST_SetDeleteById(session, 0, set);
  EXPECT_EQ(0x13230u, LST_ItemSelectByX400(session, 0, "S=Smith", 0, 0, &set, &count, &more));
  EXPECT_EQ(0x132C2u, LST_ItemSelectByX400Ext(session, 0, "S=Smith", 0, 5, 13, nullptr, &set,
                                              &count, &more, nullptr));
}

// The expected sets include 400, a resource the fixture has already put on node 1 under a name
// that fits "Room*". Rover starts with the same two letters but does not fit.
TEST_F(DirectoryTest, Resources) {
  Resource(410, 1, "room 1", "R1");
  Resource(411, 1, "ROOM 2", "R2");
  Resource(412, 1, "Rover", "R3");
  Resource(413, 2, "Room 3", "R4");
  uint32_t set = 0, count = 0;
  uint8_t more = 0;
  ASSERT_EQ(0u, LST_ResourceSelect(session, 0, 0, "Room*", 0, 0, 0, 0, &set, &count, &more));
  EXPECT_EQ((std::set<uint16_t>{410, 411, 413, 400}), Read(set));
  // With node 1 instead of 0, resource 413 drops out because it lives on node 2.
  ASSERT_EQ(0u, LST_ResourceSelect(session, 0, 1, "Room*", 0, 0, 0, 0, &set, &count, &more));
  EXPECT_EQ((std::set<uint16_t>{410, 411, 400}), Read(set));
  // The number pattern selects too.
  ASSERT_EQ(0u, LST_ResourceSelect(session, 0, 0, "Room*", "R2", 0, 0, 0, &set, &count, &more));
  EXPECT_EQ((std::set<uint16_t>{411}), Read(set));
  // Both patterns "*" on one node walk the type index: all its resources.
  BK_LIST nodes = nullptr;
  ASSERT_EQ(0u, NodeIdListCreate(&nodes, 1));
  ASSERT_EQ(0u, LST_ResourceSelectExt(session, 0, nodes, "*", "*", 0, 0, 0, 0, nullptr, &set,
                                      &count, &more));
  EXPECT_EQ((std::set<uint16_t>{400, 410, 411, 412}), Read(set));
  BK_ListDestroy(&nodes);
  // Each text is one character over its limit, 32 for the name and 10 for the number, and each
  // limit has its own code.
  std::string long_name(33, 'x'), long_no(11, '1');
  EXPECT_EQ(0x13671u, LST_ResourceSelectExt(session, 0, nullptr, long_name.c_str(), "*", 0, 0, 0,
                                            0, nullptr, &set, &count, &more));
  EXPECT_EQ(0x13672u, LST_ResourceSelectExt(session, 0, nullptr, "*", long_no.c_str(), 0, 0, 0,
                                            0, nullptr, &set, &count, &more));
}

TEST_F(DirectoryTest, ItemsGroupsAndMembers) {
  uint32_t set = 0, count = 0;
  // The mask 0x8 brings the three persons and leaves out resource 400.
  ASSERT_EQ(0u, LST_ItemSelect(session, 0, 0x8, 0, &set, &count));
  EXPECT_EQ((std::set<uint16_t>{300, 301, 302}), Read(set));
  VELAPI_Group g;
  // Clearing the record first makes its kind 0, which creation accepts; kind 4 further down is
  // refused.
  memset(&g, 0, sizeof g);
  strcpy(g.name, "Team");
  VELAPI_xGroupId gid{}, gid2{};
  ASSERT_EQ(0u, LST_GroupCreate(session, 0, &g, &gid));
  EXPECT_EQ(4096u, gid.number);
  strcpy(g.name, "alpha");
  ASSERT_EQ(0u, LST_GroupCreate(session, 0, &g, &gid2));
  EXPECT_EQ(4097u, gid2.number);
  g.kind = 4;
  EXPECT_EQ(0x1323Du, LST_GroupCreate(session, 0, &g, &gid2));
  VELAPI_GroupMember m = MakeMember(gid.number, 301);
  ASSERT_EQ(0u, LST_GroupAddOneTo(session, 1, &gid, &m));
  m = MakeMember(gid.number, 400);
  ASSERT_EQ(0u, LST_GroupAddOneTo(session, 1, &gid, &m));
  // The group holds person 301 and resource 400, and the mask 0x4 keeps the person.
  ASSERT_EQ(0u, LST_ItemSelectByGroupId(session, 0, &gid, 0, 0x4, &set, &count));
  EXPECT_EQ((std::set<uint16_t>{301}), Read(set));
  // An unknown group is not an error: the call succeeds with set 0 and count 0, so there is
  // nothing to delete.
  VELAPI_xGroupId nowhere{9999, 1};
  ASSERT_EQ(0u, LST_ItemSelectByGroupId(session, 0, &nowhere, 0, 0, &set, &count));
  EXPECT_EQ(0u, set);
  EXPECT_EQ(0u, count);
  ASSERT_EQ(0u, LST_GroupSelect(session, 0, 0, 0, &set, &count));
  BK_LIST groups = nullptr;
  uint8_t end = 0;
  ASSERT_EQ(0u, LST_GroupEnum(session, 1, 0, set, 10, &groups, &end));
  EXPECT_EQ(1, end);
  VELAPI_xGroupId id;
  VELAPI_Group rec;
  // Team has the lower number, and in plain byte order a capital T also sorts before a small a.
  // Getting alpha first therefore shows that names are sorted without regard to case.
  std::vector<std::string> names;
  for (uint32_t r = BK_ListGetFirst(groups, &id, &rec); r == 0;
       r = BK_ListGetNext(groups, &id, &rec))
    names.push_back(rec.name);
  EXPECT_EQ((std::vector<std::string>{"alpha", "Team"}), names);  // name order
  ASSERT_EQ(0u, LST_GroupEnum(session, 2, 0, set, 10, &groups, &end));
  EXPECT_EQ(1, end);
  BK_ListDestroy(&groups);
  // A star ends the comparison, so "*x" matches as much as the empty pattern does. Without a star
  // the whole name must fit, in either case: "TEAM" finds one group and "Tea" none.
  struct Pattern {
    const char* pattern;
    uint32_t count;
  } patterns[] = {{"", 2}, {"*x", 2}, {"te*", 1}, {"TEAM", 1}, {"Tea", 0}};
  for (const Pattern& p : patterns) {
    uint8_t more = 0;
    ASSERT_EQ(0u, LST_GroupSelectByName(session, 0, 1, p.pattern, 0, 0, 10, &set, &count, &more));
    EXPECT_EQ(p.count, count) << p.pattern;
    LST_SetDeleteById(session, 0, set);
  }
}

// Access rights are not stored off-line; every call, refused early or
// not, writes its entry and exit trace to the master log, in that order.
TEST_F(DirectoryTest, SecurityCreateTracesEntryAndExit) {
  const std::string log = dir.File("trace.log");
  EnableLogging(nullptr);  // 0x10102 when already on: fine
  ASSERT_EQ(0u, SetLog(ERRLOG_MASTER, 1, log.c_str()));
  VELAPI_xItemId me = Item(300), other = Item(301);
  // The record starts with two item ids of four bytes each. In same both are 300; in grant the
  // second is 301.
  VELAPI_ItemSecurity same, grant;
  memset(&same, 0, sizeof same);
  memcpy(&same, &me, 4);
  memcpy(reinterpret_cast<uint8_t*>(&same) + 4, &me, 4);
  grant = same;
  memcpy(reinterpret_cast<uint8_t*>(&grant) + 4, &other, 4);
  // Each of the first three rows breaks one condition, and the last breaks none and still gets the
  // off-line refusal.
  struct Case {
    const char* name;
    bool local;
    uint32_t mode;
    const VELAPI_ItemSecurity* record;
    uint32_t code;
  } cases[] = {
      {"not local", false, 0, &grant, 0x13667},
      {"mode 1", true, 1, &grant, 0x13204},
      {"the same item twice", true, 0, &same, 0x13209},
      {"a grant", true, 0, &grant, 0x13271},
  };
  for (const Case& c : cases) {
    // Removing the log before each call makes sure that the lines found belong to this row.
    unlink(log.c_str());
    session->local = c.local ? 1 : 0;
    EXPECT_EQ(c.code, LST_SecurityCreate(session, c.mode, c.record)) << c.name;
    session->local = 1;
    const std::vector<uint8_t> bytes = ReadAll(log);
    const std::string text(bytes.begin(), bytes.end());
    size_t in = text.find("In LST_SecurityCreate"), out = text.find("Out LST_SecurityCreate");
    EXPECT_NE(std::string::npos, in) << c.name << ": " << text;
    EXPECT_NE(std::string::npos, out) << c.name << ": " << text;
    EXPECT_LT(in, out) << c.name;
  }
  DisableLogging();
}

TEST_F(DirectoryTest, AllocateDeleteAndRights) {
  VELAPI_xItemId id{};
  // Kind 3 is refused with code 1, while kind 2 yields an id on node 1.
  EXPECT_EQ(1u, LST_ItemAllocate(session, 3, &id));
  ASSERT_EQ(0u, LST_ItemAllocate(session, 2, &id));
  EXPECT_GT(id.number, 254);
  EXPECT_EQ(1, id.node);
  VELAPI_ItemSecurity sec;
  memset(&sec, 0, sizeof sec);
  memcpy(&sec, &id, 4);
  memcpy(reinterpret_cast<uint8_t*>(&sec) + 4, &id, 4);
  EXPECT_EQ(0x13209u, LST_SecurityCreate(session, 0, &sec));
  VELAPI_xItemId other = Item(301);
  memcpy(reinterpret_cast<uint8_t*>(&sec) + 4, &other, 4);
  EXPECT_EQ(0x13271u, LST_SecurityCreate(session, 0, &sec));
  // Item deletion: 301's meeting goes to 302, and 301's attendance on an
  // event of 300 becomes 302's.
  SignOn(301);
  VELAPI_xEvendId theirs{};
  ASSERT_EQ(0u, Create({301, 300}, {{1000, 30}}, &theirs));
  SignOn(300);
  VELAPI_xEvendId mine{};
  ASSERT_EQ(0u, Create({300, 301}, {{2000, 30}}, &mine));
  VELAPI_xItemId gone = Item(301), heir = Item(302);
  // Starts at 9 so that the 0 expected below must have been written by the call.
  uint32_t events = 0, atts = 0, third = 9;
  ASSERT_EQ(0u, LST_ItemDeleteById(session, &gone, &heir, 0, &events, &atts, &third));
  EXPECT_EQ(1u, events);
  // Item 301 attended its own event and the one of 300, so two attendances move but just one event
  // changes owner.
  EXPECT_EQ(2u, atts);
  EXPECT_EQ(0u, third);
  EXPECT_EQ(0x13205u, LST_ItemGetById(session, &gone, nullptr));
  VELAPI_Event e;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &theirs, &e));
  EXPECT_EQ(302, e.owner.number);
  VELAPI_xEvInstAttId moved{{mine, 1}, heir};
  EXPECT_EQ(0u, LST_EvInstAttGetById(session, &moved, nullptr, nullptr, nullptr));
}

}  // namespace
