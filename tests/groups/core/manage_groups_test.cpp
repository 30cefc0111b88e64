// The group list and the group editor against calserver: the selection
// masks and rows by the node-wide rights, the placeholder, New, Delete,
// the editor's checks, its save order and requests, and the failure
// reports with what stays done.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "groups/core/KDR_ManageGroupsDlog.h"
#include "groups/core/KDR_ManageGroupsEditorDlog.h"
#include "lib/api/velapi_ids.h"
#include "tests/groups/core/groups_fixture.h"

namespace {

typedef std::vector<std::string> Strings;

// The editor with its controls in members: the name field and the type
// combo are plain values that GetData reads.
class TestEditor : public KDR_ManageGroupsEditorDlog {
 public:
  TestEditor(KDR_Database* db) : KDR_ManageGroupsEditorDlog(db), members(true) {}
  bool SearchMembers(KDR_ItemMap& found) override {
    if (!searchAnswer) return false;
    found = searchResult;
    return true;
  }
  bool ChooseGroup(VELAPI_xGroupId&) override { return false; }
  KDR_TListBox<VELAPI_xItemId>* GetMembersListBox() override { return &members; }
  KDR_NameCtrl* GetNameCtrl() override { return nullptr; }
  // Reads field and comboValue into the editor's own state. comboValue is a message number such as
  // 21115, which CodeOfMessage turns into the type code; 0 means no choice was made, and the type
  // code already held stays. That is how a new group keeps code 2 when a test sets only its name.
  bool GetData() override {
    m_name = field.c_str();
    if (comboValue != 0) m_typeCode = CodeOfMessage(comboValue);
    return true;
  }
  // Writes m_name back into field, so a name put there is lost if this runs before GetData has
  // read it; that is why the saving tests set field after the member changes. The two flags are a
  // snapshot of CanSave and CanRemove at this moment.
  void UpdateControls() override {
    ++updates;
    field = m_name.GetBuffer();
    okSensitive = CanSave();
    removeSensitive = CanRemove();
  }
  void PrintGroup(BK_LIST) override { ++prints; }

  SortedRows<VELAPI_xItemId> members;
  std::string field;
  uint32_t comboValue = 0;
  bool searchAnswer = false;
  KDR_ItemMap searchResult;
  int updates = 0, prints = 0;
  bool okSensitive = false, removeSensitive = false;
};

// Manage Groups with its list in a member; the editor runs as `editor`
// scripts it.
class TestManage : public KDR_ManageGroupsDlog {
 public:
  explicit TestManage(KDR_Database* db) : KDR_ManageGroupsDlog(db), groups(true), db_(db) {}
  // Each call builds its own editor with this dialog's rights. The editor dies when this returns,
  // so a script must copy out what it wants to check later. Without a script the answer is false,
  // the same as Cancel.
  bool RunGroupEditor(VELAPI_Group* group, KDR_TListBox<VELAPI_xGroupId>* list,
                      bool isNew) override {
    ++editors;
    TestEditor e(db_);
    e.Init(MayManagePublic(), MayManageAdmin(), group, list, isNew);
    return script ? script(e) : false;
  }
  KDR_TListBox<VELAPI_xGroupId>* GetGroupListBox() override { return &groups; }
  bool BeforeListChange() override { return true; }
  // The list and Print depend on the placeholder alone, so an empty list without it leaves both
  // sensitive. Delete needs at least one selected row and Edit exactly one: with rows 0 and 2
  // selected, Delete is on and Edit is off.
  void UpdateButtons() override {
    ++updates;
    const bool placeholder = HasPlaceholder();
    const uint16_t selected = groups.GetSelectedCount();
    listSensitive = printSensitive = !placeholder;
    deleteSensitive = !placeholder && selected != 0;
    editSensitive = !placeholder && selected == 1;
  }
  void PrintGroups(BK_LIST ids) override {
    VELAPI_xGroupId id;
    VELAPI_Group g;
    for (uint32_t w = BK_ListGetFirst(ids, &id, &g); w == 0; w = BK_ListGetNext(ids, &id, &g))
      printed.push_back(id.number);
  }
  // Replaces the whole selection with the given rows. It works on the list directly and does not
  // run UpdateButtons, so the sensitivity flags keep their earlier values; the failure test relies
  // on this when it compares updates.
  void Select(std::initializer_list<uint16_t> rows) {
    groups.SelectAll(false);
    for (uint16_t r : rows) groups.SetRowSelected(true, r);
  }

  SortedRows<VELAPI_xGroupId> groups;
  KDR_Database* db_;
  std::function<bool(TestEditor&)> script;
  int editors = 0, updates = 0;
  bool listSensitive = false, printSensitive = false, deleteSensitive = false,
       editSensitive = false;
  std::vector<uint32_t> printed;
};

uint32_t Word(const std::string& data, size_t at) { return BigEndian32(data, at); }

class ManageGroupsTest : public GroupsTest {};

// The selection's masks and the rows they give, by Maren's rights word.
TEST_F(ManageGroupsTest, RightsWordSetsTheMasksTheRowsAndTheEditorsTypes) {
  // Value 1 in the rights word is the right to public groups, value 2 the right to administrator
  // groups. Word 0 gives include 1 and exclude 10, which is 8 + 2. The public right takes the 2
  // out of exclude; the administrator right moves the 8 from exclude to include, giving 9.
  struct Case {
    int bits;
    uint32_t include, exclude;
    Strings rows;
  } cases[] = {
      {0, 1, 10, {"[MEM] Crew", "[PRV] Maren personal"}},
      {1, 1, 8, {"[MEM] Crew", "[PRV] Maren personal", "[PUB] Planning"}},
      {2, 9, 2, {"[MEM] Crew", "[PRV] Maren personal"}},
      {3, 9, 0, {"[ADM] Board", "[MEM] Crew", "[PRV] Maren personal", "[PUB] Planning"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rights word " << c.bits);
    ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(c.bits)));
    TestManage m(db_.get());
    m.FillGroupList();
    EXPECT_EQ(m.MayManagePublic(), (c.bits & 1) != 0);
    EXPECT_EQ(m.MayManageAdmin(), (c.bits & 2) != 0);
    std::vector<std::string> sent = Requests(301);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Word(sent[0], 4), c.include);
    EXPECT_EQ(Word(sent[0], 8), c.exclude);
    EXPECT_EQ(Texts(m.groups), c.rows) << "the group on node 60005 is never listed";
    EXPECT_EQ(m.groups.Selected(), std::vector<uint16_t>{0});
    EXPECT_TRUE(m.editSensitive);
    // The rights are part of the server's data, so the next case needs a new server. The fixture
    // is taken down and set up again by hand; the last SetUp is matched by the TearDown that the
    // test framework runs itself.
    db_->Disconnect();
    TearDown();
    SetUp();
  }
}

// Rights come from Maren's own record, else the default one; with neither
// both are refused.
TEST_F(ManageGroupsTest, DefaultRecordStandsInAndNoRecordGrantsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(-1)));
  bool pub = false, adm = false;
  KDR_ManageGroupsDlog::ReadRights(db_.get(), pub, adm);
  EXPECT_TRUE(pub);
  EXPECT_FALSE(adm);
  db_->Disconnect();
  TearDown();
  SetUp();
  std::string data = GroupsData(-1);
  size_t at = data.find("right\tgrantor=1:1\tgrantee=0:0");
  ASSERT_NE(at, std::string::npos);
  data.erase(at, data.find('\n', at) - at + 1);
  ASSERT_NO_FATAL_FAILURE(StartGroups(data));
  // pub is still true from the first read, so the check below also shows that ReadRights writes
  // false into its results when it finds no record, instead of leaving them alone.
  KDR_ManageGroupsDlog::ReadRights(db_.get(), pub, adm);
  EXPECT_FALSE(pub);
  EXPECT_FALSE(adm);
}

// No group at all: the placeholder stands and only New works. Groups on
// foreign nodes only: the list stays empty, without the placeholder.
TEST_F(ManageGroupsTest, PlaceholderOnlyWhenNoGroupCameAndItsButtons) {
  // Groups 1 and 3, Planning and Board, may stay in the data, because rights word 0 keeps them out
  // of the selection. Group 5 is the one on the foreign node, and dropping it is the whole
  // difference between the cases: it gives no row, yet its arrival is enough to keep the
  // placeholder away.
  const struct {
    const char* what;
    std::vector<const char*> drop;
    Strings rows;
    bool placeholder;
  } cases[] = {
      {"no group",
       {"group\tnumber=2", "groupinfo\tnumber=2", "group\tnumber=4", "groupinfo\tnumber=4",
        "group\tnumber=5", "groupinfo\tnumber=5"},
       {"(None)"},
       true},
      {"groups on a foreign node only",
       {"group\tnumber=2", "groupinfo\tnumber=2", "group\tnumber=4", "groupinfo\tnumber=4"},
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string data = GroupsData(0);
    for (const char* drop : c.drop) {
      size_t at = data.find(drop);
      ASSERT_NE(at, std::string::npos);
      data.erase(at, data.find('\n', at) - at + 1);
    }
    ASSERT_NO_FATAL_FAILURE(StartGroups(data));
    TestManage m(db_.get());
    m.FillGroupList();
    EXPECT_EQ(Texts(m.groups), c.rows);
    EXPECT_EQ(m.HasPlaceholder(), c.placeholder);
    EXPECT_EQ(m.listSensitive, !c.placeholder);
    EXPECT_EQ(m.printSensitive, !c.placeholder);
    EXPECT_FALSE(m.editSensitive);
    EXPECT_FALSE(m.deleteSensitive);
    db_->Disconnect();
    TearDown();
    SetUp();
  }
}

// A group named "(None)" is an ordinary group.
TEST_F(ManageGroupsTest, GroupNamedLikeThePlaceholderIsOrdinary) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(
      0, "group\tnumber=9\tnode=1\tname=(None)\towner=300:1\tmembers=300:1\n"
         "groupinfo\tnumber=9\tnode=1\tkind=1\tword=0\tadmin_number=300\tadmin_node=1\n")));
  TestManage m(db_.get());
  m.FillGroupList();
  EXPECT_EQ(Texts(m.groups), (Strings{"[MEM] Crew", "[PRV] (None)", "[PRV] Maren personal"}));
  // The placeholder has to be known by something other than its name, or Edit and Delete would be
  // refused for this group.
  EXPECT_FALSE(m.HasPlaceholder());
}

// With no group at all: New, then Cancel: the group made for the editor is
// gone again and the placeholder is back; New, then OK: the row is there, nothing selected.
TEST_F(ManageGroupsTest, NewGroupCancelledLeavesNothingAndOkAddsTheRow) {
  std::string data = GroupsData(0);
  for (const char* drop : {"group\tnumber=2", "groupinfo\tnumber=2", "group\tnumber=4",
                           "groupinfo\tnumber=4", "group\tnumber=5", "groupinfo\tnumber=5"}) {
    size_t at = data.find(drop);
    data.erase(at, data.find('\n', at) - at + 1);
  }
  ASSERT_NO_FATAL_FAILURE(StartGroups(data));
  TestManage m(db_.get());
  m.FillGroupList();
  std::vector<std::string> seenRows;
  m.script = [&](TestEditor& e) {
    seenRows = Texts(e.members);
    EXPECT_EQ(e.field, "Untitled");
    EXPECT_EQ(e.GetTypeCode(), 2) << "a new group is private";
    EXPECT_TRUE(e.okSensitive);
    EXPECT_TRUE(m.groups.rows.empty()) << "the placeholder is out while the editor runs";
    return false;
  };
  m.NewGroup();
  EXPECT_EQ(seenRows, Strings{"Maren Lindqvist"}) << "the creator is the first member";
  EXPECT_EQ(Texts(m.groups), Strings{"(None)"});
  EXPECT_EQ(CountNamed("Untitled"), 0);
  // The group is created on the server (295) before the editor opens, so Cancel has to delete it
  // again (298).
  EXPECT_EQ(Requests(295).size(), 1u);
  EXPECT_EQ(Requests(298).size(), 1u);

  m.script = [&](TestEditor& e) {
    e.field = "Team";
    return e.OnOK();
  };
  m.NewGroup();
  EXPECT_EQ(Texts(m.groups), Strings{"[PRV] Team"});
  EXPECT_TRUE(m.groups.Selected().empty());
  EXPECT_EQ(CountNamed("Team"), 1);
  VELAPI_xGroupId id{};
  m.groups.GetItem(0, id);
  EXPECT_EQ(ServerMembers(id), std::vector<uint32_t>{300});
}

// Delete: No keeps everything selected; Yes deletes; the last one brings
// the placeholder back. A failing delete reports and keeps what was done.
TEST_F(ManageGroupsTest, DeleteAsksAndTheLastGroupBringsThePlaceholder) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(1)));
  TestManage m(db_.get());
  m.FillGroupList();
  m.Select({0, 2});
  // The recorder's answer 1 is No and 0 is Yes. Rows 0 and 2 are Crew and Planning.
  recorder_.answer = 1;
  m.DeleteGroups();
  ASSERT_EQ(recorder_.questions.size(), 1u);
  EXPECT_EQ(recorder_.questions[0], "Are you sure you want to delete the selected groups?");
  EXPECT_EQ(m.groups.Selected(), (std::vector<uint16_t>{0, 2}));
  EXPECT_TRUE(GroupExists(kCrew));
  // No left the selection as it was, so the same two rows are deleted now without selecting them
  // again.
  recorder_.answer = 0;
  m.DeleteGroups();
  EXPECT_EQ(Texts(m.groups), Strings{"[PRV] Maren personal"});
  EXPECT_TRUE(m.groups.Selected().empty());
  EXPECT_FALSE(m.deleteSensitive);
  EXPECT_FALSE(GroupExists(kCrew));
  EXPECT_FALSE(GroupExists(kPlanning));
  m.Select({0});
  m.DeleteGroups();
  EXPECT_EQ(Texts(m.groups), Strings{"(None)"});
  EXPECT_TRUE(recorder_.reports.empty());
}

// Each fault makes the server answer one request code with error 0x13209. The report must carry
// that code, the dialog's name and the label of the failing step: 105 for the fill, 110 for the
// delete, 125 for creating a new group.
TEST_F(ManageGroupsTest, FailuresReportTheirSiteAndKeepWhatIsDone) {
  struct Case {
    const char* fault;
    std::function<void(TestManage&)> act;
    int location;
  } cases[] = {
      {"302=answer:0x13209", [](TestManage& m) { m.FillGroupList(); }, 105},
      {"298=answer:0x13209",
       [](TestManage& m) {
         m.Select({0});
         m.DeleteGroups();
       },
       110},
      {"295=answer:0x13209", [](TestManage& m) { m.NewGroup(); }, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(1), {"--fault", c.fault}));
    TestManage m(db_.get());
    // The fill is itself the failing step in the first case, so only the others start from a
    // filled list.
    if (c.location != 105) m.FillGroupList();
    const int updates = m.updates;
    recorder_.answer = 0;
    recorder_.reports.clear();
    c.act(m);
    ASSERT_FALSE(recorder_.reports.empty());
    EXPECT_EQ(recorder_.reports.back().file, "KDR_ManageGroupsDlog");
    EXPECT_EQ(recorder_.reports.back().label, c.location);
    EXPECT_EQ(m.editors, 0);
    if (c.location == 125) {
      EXPECT_GT(m.updates, updates) << "New updates the buttons";
    }
    if (c.location == 110) {
      EXPECT_EQ(m.updates, updates) << "Delete does not";
      EXPECT_EQ(m.groups.rows.size(), 3u) << "the failing group keeps its row";
    }
    EXPECT_EQ(recorder_.reports.back().code, 0x13209u);
    db_->Disconnect();
    TearDown();
    SetUp();
  }
}

// Rows are sorted by their text with the type prefix: Board, Crew, Maren personal, Planning. Their
// numbers are 3, 4, 2 and 1, so a list in number order would fail here.
TEST_F(ManageGroupsTest, PrintSendsTheRowsGroupIdsInRowOrder) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(3)));
  TestManage m(db_.get());
  m.FillGroupList();
  m.PrintGroupList();
  EXPECT_EQ(m.printed, (std::vector<uint32_t>{3, 4, 2, 1}));
}

// --- The editor ------------------------------------------------------------

class EditorTest : public GroupsTest {
 protected:
  // Returns void because fatal assertions need it. The list is filled before the editor opens,
  // since Init takes the rights and the list from manage_. A successful OK then replaces the
  // group's row in that same list.
  void Open(int bits, const VELAPI_xGroupId& id) {
    ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(bits)));
    manage_.reset(new TestManage(db_.get()));
    manage_->FillGroupList();
    db_->GroupGetById(id, group_);
    editor_.reset(new TestEditor(db_.get()));
    editor_->Init(manage_->MayManagePublic(), manage_->MayManageAdmin(), &group_,
                  &manage_->groups, false);
  }
  KDR_ItemMap Items(std::initializer_list<VELAPI_xItemId> ids) {
    KDR_ItemMap map;
    for (const VELAPI_xItemId& id : ids) {
      VELAPI_Item record;
      db_->ItemGetById(id, record);
      map.AddTail(id, record);
    }
    return map;
  }
  void Remove(const char* text) {
    // AddMembers leaves the new rows selected, and RemoveMembers takes out what is selected;
    // without clearing first, members added just before would go as well.
    editor_->members.SelectAll(false);
    uint16_t row = 0;
    ASSERT_TRUE(editor_->members.FindString(KDR_String(text), row)) << text;
    editor_->members.SetRowSelected(true, row);
    editor_->RemoveMembers();
  }

  // Declared before the editor, so it is destroyed after it: the editor works on this dialog's
  // list.
  std::unique_ptr<TestManage> manage_;
  std::unique_ptr<TestEditor> editor_;
  VELAPI_Group group_;
};

// OK checks in order: the name, the type against the rights, a duplicate
// of name and type (the group's own row never counts).
TEST_F(EditorTest, OkChecksNameThenTypeThenDuplicate) {
  ASSERT_NO_FATAL_FAILURE(Open(0, kPersonal));
  // The combo values are message numbers: 21113 public, 21114 private, 21115 administrator, 21116
  // the [MEM] type. The empty name comes with a refused type and only the name is reported, which
  // proves the order. "crew" with 21116 meets "Crew" regardless of case. The last case shares its
  // name with Crew but not its type, so nothing is asked.
  struct Case {
    const char* name;
    uint32_t combo;
    int answer;
    bool accepted;
    const char* shown;
  } cases[] = {
      {"", 21113, 0, false, "Please enter a valid group name."},
      {"Crew", 21113, 0, false,
       "You are not authorized to change the group type to the selected value. Please contact "
       "your system administrator for authorization."},
      {"Crew", 21115, 0, false,
       "You are not authorized to change the group type to the selected value. Please contact "
       "your system administrator for authorization."},
      {"crew", 21116, 1, false, "A group with this name and type already exists. Create a duplicate?"},
      {"Maren personal", 21114, 1, true, nullptr},
      {"crew", 21114, 1, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.name << "\" " << c.combo);
    recorder_.errors.clear();
    recorder_.questions.clear();
    // In the two accepted cases the answer is No, so a question asked by mistake would refuse the
    // save.
    recorder_.answer = c.answer;
    editor_->field = c.name;
    editor_->comboValue = c.combo;
    const size_t writes = Requests(299).size();
    EXPECT_EQ(editor_->OnOK(), c.accepted);
    std::vector<std::string> shown = recorder_.errors;
    shown.insert(shown.end(), recorder_.questions.begin(), recorder_.questions.end());
    Strings expected;
    if (c.shown != nullptr) expected.push_back(c.shown);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Requests(299).size(), writes + (c.accepted ? 1 : 0));
  }
  EXPECT_EQ(Texts(manage_->groups), (Strings{"[MEM] Crew", "[PRV] crew"}));
}

// The save order: members replaced without the removed, the added ones
// added, then the record; the server ends with exactly the shown members.
TEST_F(EditorTest, SaveSendsRemovedThenAddedThenTheRecord) {
  ASSERT_NO_FATAL_FAILURE(Open(3, kCrew));
  EXPECT_EQ(Texts(editor_->members),
            (Strings{"Ilse Varga", "Maren Lindqvist", "Room Birch", "Tobin Okafor"}));
  Remove("Tobin Okafor");
  Remove("Room Birch");
  KDR_ItemMap more = Items({kProjectorId, kRoomId});
  editor_->AddMembers(more);
  // Room Birch is still a member on the server, so adding it again only takes it off the removed
  // list. Tobin remains as the one removed and the projector as the one added.
  EXPECT_EQ(editor_->GetRemoved().GetSize(), 1u) << "Room Birch removed and added again";
  EXPECT_EQ(editor_->GetAdded().GetSize(), 1u);
  editor_->field = "Crew two";
  editor_->comboValue = 21115;
  ASSERT_TRUE(editor_->OnOK());
  // The replace goes first because it sets the whole member list; after the add it would set it
  // anew. From 300, 301, 302 and 310 it drops 301, the add brings 311, and 300, 302, 310 and 311
  // remain.
  EXPECT_EQ(Codes({296, 299}), (std::vector<uint32_t>{296, 296, 299}));
  std::vector<std::string> members = Requests(296);
  EXPECT_EQ(Word(members[0], 0), 2u) << "replace";
  EXPECT_EQ(Word(members[1], 0), 1u) << "add";
  EXPECT_EQ(ServerMembers(kCrew), (std::vector<uint32_t>{300, 302, 310, 311}));
  VELAPI_Group back;
  ASSERT_TRUE(GroupExists(kCrew, &back));
  EXPECT_STREQ(back.name, "Crew two");
  EXPECT_EQ(back.kind, 0u);
  const VELAPI_xItemId administrators = {1, 1};
  EXPECT_TRUE(xItemIdIsEqual(&back.item2, &administrators)) << "an administrator group";
  EXPECT_EQ(Texts(manage_->groups),
            (Strings{"[ADM] Board", "[ADM] Crew two", "[PRV] Maren personal", "[PUB] Planning"}));
}

// Adding and removing the same person cancel out: only the record goes.
TEST_F(EditorTest, AddThenRemoveSendsNoMembers) {
  ASSERT_NO_FATAL_FAILURE(Open(0, kPersonal));
  // Both directions are tried: Ilse is not a member and is added, then removed; Tobin is one and
  // is removed, then added. Nothing is left to change, so no 296 goes out and the members stay 301
  // and 310.
  KDR_ItemMap ilse = Items({kIlseId});
  editor_->AddMembers(ilse);
  Remove("Ilse Varga");
  Remove("Tobin Okafor");
  KDR_ItemMap tobin = Items({kTobinId});
  editor_->AddMembers(tobin);
  editor_->field = "Maren personal";
  ASSERT_TRUE(editor_->OnOK());
  EXPECT_EQ(Codes({296, 299}), std::vector<uint32_t>{299});
  EXPECT_EQ(ServerMembers(kPersonal), (std::vector<uint32_t>{301, 310}));
}

// Removing every member leaves no placeholder; OK is then refused by the
// controls; a group without members opens on the placeholder.
TEST_F(EditorTest, PlaceholderOnlyUntilTheFirstMemberIsAdded) {
  ASSERT_NO_FATAL_FAILURE(Open(0, kPersonal));
  editor_->field = "Maren personal";
  editor_->members.SelectAll(true);
  editor_->RemoveMembers();
  EXPECT_TRUE(editor_->members.rows.empty());
  EXPECT_FALSE(editor_->okSensitive);
  EXPECT_FALSE(editor_->HasPlaceholder());

  // The copied record supplies the other fields. The name is cleared over its full length first,
  // because strcpy writes just "Empty" and its terminator and would leave the rest of the longer
  // old name behind it.
  VELAPI_Group empty = group_;
  std::memset(empty.name, 0, sizeof empty.name);
  std::strcpy(empty.name, "Empty");
  VELAPI_xGroupId id = db_->GroupCreate(empty);
  db_->GroupGetById(id, empty);
  TestEditor e(db_.get());
  e.Init(false, false, &empty, &manage_->groups, false);
  EXPECT_EQ(Texts(e.members), Strings{"(None)"});
  EXPECT_FALSE(e.okSensitive);
  EXPECT_FALSE(e.removeSensitive);
  KDR_ItemMap two = Items({kTobinId, kIlseId});
  e.AddMembers(two);
  EXPECT_EQ(Texts(e.members), (Strings{"Ilse Varga", "Tobin Okafor"}));
  EXPECT_EQ(e.members.Selected(), (std::vector<uint16_t>{0, 1}));
}

// A failing save reports and keeps the editor open with its changes; the
// steps done before stay on the server.
TEST_F(EditorTest, FailingSaveReportsAndKeepsTheEditorOpen) {
  // Open is not used because the server needs the fault argument at its start. The record (299) is
  // the last step of a save, so the member request before it has already succeeded: 302 is on the
  // server although OnOK returns false.
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0), {"--fault", "299=answer:0x13209"}));
  TestManage m(db_.get());
  m.FillGroupList();
  db_->GroupGetById(kPersonal, group_);
  TestEditor e(db_.get());
  e.Init(false, false, &group_, &m.groups, false);
  KDR_ItemMap ilse = Items({kIlseId});
  e.AddMembers(ilse);
  e.field = "Renamed";
  EXPECT_FALSE(e.OnOK());
  ASSERT_FALSE(recorder_.reports.empty());
  EXPECT_EQ(recorder_.reports.back().file, "KDR_ManageGroupsEditorDlog");
  EXPECT_EQ(recorder_.reports.back().label, 135);
  EXPECT_EQ(ServerMembers(kPersonal), (std::vector<uint32_t>{301, 302, 310}));
  EXPECT_EQ(Texts(m.groups), (Strings{"[MEM] Crew", "[PRV] Maren personal"}))
      << "the row is not replaced";
  EXPECT_EQ(e.GetAdded().GetSize(), 1u) << "the changes are kept for a retry";
}

}  // namespace
