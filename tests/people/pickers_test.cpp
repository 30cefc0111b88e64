// The logic of the pickers against calserver: the group picker's kinds,
// request masks, owner, members and prints; the choice among groups of one
// name; the name and node lists; the people lists.
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_group.h"
#include "lib/api/velapi_lists.h"
#include "people/KDR_ChooseGroupDialog.h"
#include "people/KDR_SelectGroupDialog.h"
#include "people/KDR_SelectNameDialog.h"
#include "people/KDR_SelectNodeDialog.h"
#include "people/KDR_ShowUsersDlog.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/people/memory_listbox.h"
#include "tests/people/people_fixture.h"

namespace {

// Drives the logic of the picker dialogs without a window: small subclasses replace the control
// hooks with in-memory lists and plain members, which the tests then read. Control passes from a
// test into the dialog's Init, a change of kinds or a fill call, from there through the session in
// db_ to the server, and back out through the hooks. Tests on the fixture start the server and
// sign on before they build a dialog, since the lists come from that session. The choice among
// groups of one name needs neither, as it works on a map built in the test.
typedef std::vector<std::string> Texts;

// Number and node are compared together, so the same number on two nodes counts as two different
// groups.
bool SameGroup(const VELAPI_xGroupId& a, const VELAPI_xGroupId& b) {
  return a.number == b.number && a.node == b.node;
}

// The group picker with its controls in members; a selection in the group
// list reaches the handler as the list's broadcast would.
class TestSelectGroup : public KDR_SelectGroupDialog {
 public:
  explicit TestSelectGroup(KDR_Database* db) : KDR_SelectGroupDialog(db), groups(true),
                                               members(true) {
    // The row number is dropped because ReadControls asks the list for its selected row. The
    // lambda holds this, so the object has to stay where it was built as long as the list can call
    // it.
    groups.onSelect = [this](uint16_t) { OnGroupSelected(); };
  }
  void WriteControls() override {
    ++writes;
    shownKinds = m_kinds;
    okSensitive = HasGroups();
    uint16_t row = 0;
    // HasGroups is tested first, so a selected placeholder row would still leave the members
    // button off.
    membersSensitive = okSensitive && groups.GetSelectedRow(row);
    if (!okSensitive) {
      // With no groups the labels are emptied before they are copied, otherwise the name and owner
      // of the last chosen group would stay beside the placeholder.
      m_groupName = "";
      m_ownerName = "";
    }
    selectedLabel = m_groupName.GetBuffer();
    ownerLabel = m_ownerName.GetBuffer();
  }
  void ReadControls() override {
    m_kinds = toggles;
    uint16_t row = 0;
    // Cleared before the look-up, so that without a selected row the dialog holds the null id and
    // not the group chosen before.
    xGroupIdSetNull(&m_selected);
    if (groups.GetSelectedRow(row)) groups.GetItem(row, m_selected);
  }
  KDR_TListBox<VELAPI_xItemId>* GetMemberListBox() override { return &members; }
  KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() override { return &groups; }
  // Nothing is printed. The numbers are copied out during the call, so the record does not depend
  // on the list afterwards, and the first value tells this call from PrintOneGroup.
  void PrintGroupList(BK_LIST ids) override { prints.push_back({21010, Ids(ids)}); }
  void PrintOneGroup(BK_LIST ids) override { prints.push_back({22840, Ids(ids)}); }
  static std::vector<uint32_t> Ids(BK_LIST ids) {
    std::vector<uint32_t> out;
    VELAPI_xGroupId id;
    VELAPI_Group g;
    // A result of 0 means that an entry was delivered; any other value ends the walk, so an empty
    // list gives an empty vector. Order is kept, and the node is left out.
    for (uint32_t w = BK_ListGetFirst(ids, &id, &g); w == 0; w = BK_ListGetNext(ids, &id, &g))
      out.push_back(id.number);
    return out;
  }
  void SetKinds(uint8_t kinds) {
    // The toggles are set before the handler runs because ReadControls takes m_kinds from them.
    toggles = kinds;
    OnKindsChanged();
  }

  MemoryList<VELAPI_xGroupId> groups;
  MemoryList<VELAPI_xItemId> members;
  // Starts with the first kind alone, the state the tests expect to see right after Init.
  uint8_t toggles = 1;
  uint8_t shownKinds = 0;
  int writes = 0;
  bool okSensitive = false, membersSensitive = false;
  std::string selectedLabel, ownerLabel;
  struct Print {
    int request;
    std::vector<uint32_t> groups;
  };
  std::vector<Print> prints;
};

class PickersTest : public PeopleTest {
 protected:
  // A group made by `who` (kind, name, owner as second item id).
  VELAPI_xGroupId MakeGroup(const VELAPI_xItemId& who, const char* password, uint32_t kind,
                            const char* name, std::vector<VELAPI_xItemId> members = {}) {
    // Signs on as the owner and signs off again at the end, so a test calls this first and signs
    // on for its own dialog afterwards.
    SignOn(who, password);
    VELAPI_Group g;
    // Zeroing the record also supplies the end of the name: strncpy below writes at most size - 1
    // characters and leaves the last byte as it is.
    std::memset(&g, 0, sizeof g);
    g.kind = kind;
    g.item1 = who;
    g.item2 = who;
    std::strncpy(g.name, name, sizeof g.name - 1);
    VELAPI_xGroupId id{0, 0};
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns an id.
    EXPECT_EQ(GroupCreate(db_->GetSession(), 0, &g, &id), 0u);
    if (!members.empty()) {
      // Members are a second step, since they are attached by the id that GroupCreate hands back.
      // Each one goes in with its full record read from the server.
      KDR_ItemMap map;
      for (const VELAPI_xItemId& m : members) {
        VELAPI_Item record;
        db_->ItemGetById(m, record);
        map.AddTail(m, record);
      }
      db_->GroupSetMembers(id, map);
    }
    db_->Disconnect();
    return id;
  }
};

TEST_F(PickersTest, SelectGroupListsPrivateGroupsFirstWithOwnerAndMembers) {
  StartPeople();
  SignOnMaren();
  TestSelectGroup dialog(db_.get());
  dialog.Init();
  // Maren's one private group, selected, with its two members sorted.
  EXPECT_EQ(dialog.groups.Texts(), Texts{"Maren personal"});
  EXPECT_EQ(dialog.GetSelectedGroup().number, 2u);
  EXPECT_EQ(dialog.selectedLabel, "Maren personal");
  EXPECT_FALSE(dialog.ownerLabel.empty());
  EXPECT_NE(dialog.ownerLabel, "System Administrator");
  EXPECT_EQ(dialog.members.GetRowCount(), 2u);
  EXPECT_TRUE(dialog.okSensitive);
  EXPECT_TRUE(dialog.membersSensitive);
  EXPECT_EQ(dialog.shownKinds, 1u);

  // Public only: the public group "Planning".
  dialog.SetKinds(KDR_SelectGroupDialog::kPublic);
  EXPECT_EQ(dialog.groups.Texts(), Texts{"Planning"});
  // The count moves from 2 to 3, which shows that the member list was refilled for the newly
  // selected group without a click.
  EXPECT_EQ(dialog.members.GetRowCount(), 3u);

  // Members only: none; both lists show the placeholder, nothing chosen.
  dialog.SetKinds(KDR_SelectGroupDialog::kMembersOnly);
  EXPECT_EQ(dialog.groups.Texts(), Texts{"(None)"});
  EXPECT_EQ(dialog.members.Texts(), Texts{"(None)"});
  EXPECT_FALSE(dialog.okSensitive);
  EXPECT_FALSE(dialog.membersSensitive);
  EXPECT_EQ(dialog.selectedLabel, "");
  EXPECT_EQ(dialog.ownerLabel, "");

  // All kinds.
  dialog.SetKinds(7);
  // The outer parentheses keep the preprocessor from splitting the braces at the comma into two
  // macro arguments.
  EXPECT_EQ(dialog.groups.Texts(), (Texts{"Maren personal", "Planning"}));
}

TEST_F(PickersTest, AGroupNamedLikeThePlaceholderIsAnOrdinaryGroup) {
  StartPeople();
  const VELAPI_xGroupId none = MakeGroup(kMarenId, "maren-sample", 1, "(None)");
  const VELAPI_xGroupId empty = MakeGroup(kMarenId, "maren-sample", 1, "Empty one");
  SignOnMaren();
  TestSelectGroup dialog(db_.get());
  dialog.Init();
  EXPECT_EQ(dialog.groups.Texts(), (Texts{"(None)", "Empty one", "Maren personal"}));
  // The text alone could be the placeholder's; the key proves that the row stands for the real
  // group.
  EXPECT_TRUE(SameGroup(dialog.GetSelectedGroup(), none));
  EXPECT_TRUE(dialog.okSensitive);
  // A group without members shows the placeholder member row.
  dialog.groups.SelectRow(1);
  EXPECT_TRUE(SameGroup(dialog.GetSelectedGroup(), empty));
  EXPECT_EQ(dialog.members.Texts(), Texts{"(None)"});
  EXPECT_TRUE(dialog.okSensitive);

  // Print Groups prints every listed group in row order; Print Members the
  // selected one.
  dialog.OnPrintGroups();
  dialog.OnPrintMembers();
  ASSERT_EQ(dialog.prints.size(), 2u);
  EXPECT_EQ(dialog.prints[0].request, 21010);
  // Group 2 was there before the other two but comes last, because the order is that of the sorted
  // rows and not of creation.
  EXPECT_EQ(dialog.prints[0].groups, (std::vector<uint32_t>{none.number, empty.number, 2u}));
  EXPECT_EQ(dialog.prints[1].request, 22840);
  EXPECT_EQ(dialog.prints[1].groups, std::vector<uint32_t>{empty.number});
}

TEST_F(PickersTest, AdministrativeGroupShowsTheSystemAdministratorAsOwner) {
  StartPeople();
  // Made by item 1:1 with kind 0. Its name sorts before Planning, so it is the row selected when
  // the public groups are listed.
  MakeGroup(VELAPI_xItemId{1, 1}, "admin-sample", 0, "Administration", {kMarenId});
  SignOnMaren();
  TestSelectGroup dialog(db_.get());
  dialog.Init();
  dialog.SetKinds(KDR_SelectGroupDialog::kPublic);
  ASSERT_EQ(dialog.groups.Texts(), (Texts{"Administration", "Planning"}));
  EXPECT_EQ(dialog.selectedLabel, "Administration");
  EXPECT_EQ(dialog.ownerLabel, "System Administrator");
  dialog.groups.SelectRow(1);
  EXPECT_NE(dialog.ownerLabel, "System Administrator");
}

TEST_F(PickersTest, GroupRequestMasksFollowTheKindsAndTheServerVersion) {
  struct Case {
    uint8_t kinds;
    uint32_t oldInclude, oldExclude, newInclude, newExclude;
  };
  // Each row gives the kinds, then include and exclude for the older server, then the same pair
  // for the newer. Kinds 6, for example, expects 2 and 0 from A.02.52 but 22 and 32 from A.02.60.
  const Case cases[] = {
      {1, 0, 2, 0, 6},  {2, 4, 2, 4, 2},   {3, 0, 2, 0, 2},  {4, 2, 0, 0, 36},
      {5, 0, 0, 0, 4},  {6, 2, 0, 22, 32}, {7, 0, 0, 0, 0},
  };
  for (const char* version : {"A.02.52", "A.02.60"}) {
    SCOPED_TRACE(version);
    const bool newer = std::string(version) == "A.02.60";
    StartRecording({"--version", std::string("10=") + version});
    SignOnMaren();
    TestSelectGroup dialog(db_.get());
    dialog.Init();
    for (const Case& c : cases) {
      // Init has already sent the request for kinds 1, so the first case checks that one. This
      // works only while kinds 1 stands first in the table.
      if (c.kinds != 1) dialog.SetKinds(c.kinds);
      std::vector<std::string> sent = RecordedRequests(record_, 301);
      ASSERT_FALSE(sent.empty());
      // The cast makes the message show a number; a uint8_t would be streamed as a character.
      SCOPED_TRACE(testing::Message() << "kinds " << int(c.kinds));
      EXPECT_EQ(BigEndian32(sent.back(), 4), newer ? c.newInclude : c.oldInclude);
      EXPECT_EQ(BigEndian32(sent.back(), 8), newer ? c.newExclude : c.oldExclude);
    }
    // All kinds off: no request at all, the placeholder in both lists.
    const size_t before = RecordedRequests(record_, 301).size();
    dialog.SetKinds(0);
    EXPECT_EQ(RecordedRequests(record_, 301).size(), before);
    EXPECT_EQ(dialog.groups.Texts(), Texts{"(None)"});
    EXPECT_EQ(dialog.members.Texts(), Texts{"(None)"});
    db_->Disconnect();
    // Called by hand so the next version gets a fresh server. The test framework calls it once
    // more after the body, so it has to bear being run twice.
    TearDown();
  }
}

class TestChooseGroup : public KDR_ChooseGroupDialog {
 public:
  // The database is null because these tests fill the dialog from the map alone.
  TestChooseGroup() : KDR_ChooseGroupDialog(nullptr), list(true) {}
  KDR_TListBox<VELAPI_xGroupId>* GetListBox() override { return &list; }
  void OnListFilled() override { ++filled; }
  MemoryList<VELAPI_xGroupId> list;
  int filled = 0;
};

TEST(ChooseGroupTest, ListsByNameIgnoringCaseAndKeepsEachGroupsKey) {
  KDR_GroupMap groups;
  auto add = [&groups](uint32_t number, const char* name) {
    VELAPI_Group g;
    std::memset(&g, 0, sizeof g);
    g.xGroupId = VELAPI_xGroupId{number, 1};
    std::strcpy(g.name, name);
    groups.AddTail(g.xGroupId, g);
  };
  add(7, "planning");
  add(3, "Planning");
  add(9, "Planning");
  add(5, "Alpha");
  TestChooseGroup dialog;
  dialog.SetGroups(groups.GetSize(), &groups);
  // The small planning comes before both others because case is ignored and it was added first
  // among the equals.
  EXPECT_EQ(dialog.list.Texts(), (Texts{"Alpha", "planning", "Planning", "Planning"}));
  EXPECT_EQ(dialog.filled, 1);
  // Starts at a row the list does not have, so a 0 afterwards must have come from GetSelectedRow.
  uint16_t row = 9;
  ASSERT_TRUE(dialog.list.GetSelectedRow(row));
  EXPECT_EQ(row, 0u);
  // Two groups of one name: the rows differ by their keys, in map order.
  EXPECT_EQ(dialog.list.Key(2).number, 3u);
  EXPECT_EQ(dialog.list.Key(3).number, 9u);

  // A fill of two at a time: the next two replace the first.
  TestChooseGroup paged;
  // The map is cut into pages in its own order and each page is sorted by itself: the first holds
  // 7 and 3, the second 9 and 5. Alpha, first by name, therefore appears on the second page.
  paged.SetGroups(2, &groups);
  EXPECT_EQ(paged.list.Texts(), (Texts{"planning", "Planning"}));
  paged.FillList(false);
  EXPECT_EQ(paged.list.Texts(), (Texts{"Alpha", "Planning"}));
  EXPECT_EQ(paged.list.Key(1).number, 9u);
}

class TestSelectName : public KDR_SelectNameDialog {
 public:
  explicit TestSelectName(KDR_Database* db) : KDR_SelectNameDialog(db) {}
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override { return &list; }
  void OnListFilled() override { ++filled; }
  // Not sorted, so rows keep the order in which the dialog adds them and row 0 is the first entry
  // of the map.
  MemoryList<VELAPI_xItemId> list;
  int filled = 0;
};

class TestShowUsers : public KDR_ShowUsersDlog {
 public:
  explicit TestShowUsers(KDR_Database* db) : KDR_ShowUsersDlog(db), list(true) {}
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override { return &list; }
  MemoryList<VELAPI_xItemId> list;
};

TEST_F(PickersTest, NameAndPeopleListsShowDisplayNames) {
  StartPeople();
  SignOnMaren();
  KDR_ItemMap items;
  for (const VELAPI_xItemId& id : {kTobinId, kIlseId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    items.AddTail(id, record);
  }
  TestSelectName names(db_.get());
  names.SetNames(items.GetSize(), &items);
  ASSERT_EQ(names.list.GetRowCount(), 2u);
  EXPECT_NE(names.list.Texts()[0].find("Okafor"), std::string::npos);
  EXPECT_EQ(names.list.Key(0).number, kTobinId.number);
  EXPECT_EQ(names.filled, 1);
  uint16_t row = 9;
  ASSERT_TRUE(names.list.GetSelectedRow(row));
  EXPECT_EQ(row, 0u);

  // The map's records are not read: the names come from the ids.
  KDR_ItemMap blank;
  for (const VELAPI_xItemId& id : {kTobinId, kIlseId}) {
    VELAPI_Item record = {};
    record.ItemKey = id;
    blank.AddTail(id, record);
  }
  KDR_ItemSet set;
  set.AddTail(kTobinId);
  set.AddTail(kIlseId);
  TestShowUsers fromMap(db_.get()), fromSet(db_.get());
  fromMap.ShowUserMap(blank);
  fromSet.ShowUserSet(set);
  EXPECT_EQ(fromMap.list.Texts(), fromSet.list.Texts());
  EXPECT_EQ(fromMap.list.Texts().size(), 2u);
  // A second fill does not empty the list.
  fromMap.ShowUserMap(blank);
  // The same two people are added again, 2 + 2 rows; duplicates are not merged.
  EXPECT_EQ(fromMap.list.GetRowCount(), 4u);
  // An unknown id: the look-up's failure passes out.
  KDR_ItemSet unknown;
  unknown.AddTail(VELAPI_xItemId{999, 1});
  TestShowUsers failing(db_.get());
  // The failure arrives as a thrown int, so a caller has to be ready to catch it.
  EXPECT_THROW(failing.ShowUserSet(unknown), int);
}

class TestSelectNode : public KDR_SelectNodeDialog {
 public:
  explicit TestSelectNode(KDR_Database* db) : KDR_SelectNodeDialog(db) {}
  KDR_TListBox<unsigned int>* GetListBox() override { return &list; }
  MemoryList<unsigned int> list;
};

TEST_F(PickersTest, NodeListLeavesOutTheBareNumberOfANodeWithAliases) {
  StartPeople();
  SignOnMaren();
  BK_LIST nodes = nullptr;
  // Each key has room for 32 characters and the closing zero, and carries a 16-bit node number as
  // its data.
  ASSERT_EQ(BK_ListCreate(&nodes, 33, sizeof(uint16_t), 0, nullptr, nullptr), 0u);
  auto add = [&nodes](const char* text, uint16_t node) {
    char id[33] = {};
    std::strncpy(id, text, 32);
    // A failed ASSERT leaves just this lambda; the test itself would go on with the next add.
    ASSERT_EQ(BK_ListAddLast(nodes, id, &node), 0u);
  };
  add("1", 1);
  add("Main", 1);
  add("2", 2);
  // This text has the value 2 but is not the bare number, so it counts as an alias and has to
  // stay.
  add("02", 2);
  add("2x", 2);
  add("7", 7);
  TestSelectNode dialog(db_.get());
  dialog.FillList(nodes);
  BK_ListDestroy(&nodes);
  // What the server answers for these nodes decides the expectation: a nonzero value means that
  // the row with the bare number is left out.
  const std::vector<uint32_t> ids = {db_->ServerNodeIdsGet(1), db_->ServerNodeIdsGet(2),
                                     db_->ServerNodeIdsGet(7)};
  Texts expected;
  // The second value is an index into ids, or -1 for a text that stays in any case.
  for (auto e : std::vector<std::pair<const char*, int>>{
           {"1", 0}, {"Main", -1}, {"2", 1}, {"02", -1}, {"2x", -1}, {"7", 2}})
    if (e.second < 0 || ids[e.second] == 0) expected.push_back(e.first);
  EXPECT_EQ(dialog.list.Texts(), expected);
  // If row "1" is kept, row 1 is Main with key 1. If it is dropped, Main moves to row 0 and row 1
  // is "2" or "02", both with key 2.
  EXPECT_EQ(dialog.list.Key(1), ids[0] == 0 ? 1u : 2u);
}

}  // namespace
