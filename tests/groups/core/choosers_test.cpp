// The choosers' logic against calserver: the agenda or task choice, the
// group-view members within the server's limit of 3, the grantor choice,
// and where-is.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/KDR_DateAndTime.h"
#include "foundation/KDR_Except.h"
#include "groups/core/KDR_SelDesigDlog.h"
#include "groups/core/KDR_SelGrpAgendaDlog.h"
#include "groups/core/KDR_SelectAgendaDialog.h"
#include "groups/core/KDR_WhereIsPersonDialog.h"
#include "lib/api/velapi_ids.h"
#include "tests/groups/core/groups_fixture.h"

namespace {

typedef std::vector<std::string> Strings;

// A name field that is a string; Resolve as the control does.
class FieldCtrl : public KDR_NameCtrl {
 public:
  explicit FieldCtrl(KDR_Database* db) : KDR_NameCtrl(db) {}
  void FocusText() override {}
  void ReadText(KDR_String& out) override { out = text.c_str(); }
  void WriteText(const KDR_String& in) override {
    text = in.GetBuffer();
    Invalidate();
  }
  void NotifyResolved() override {}
  void ShowError(int code) override { errors.push_back(code); }
  bool SelectName(int, KDR_ItemMap&, VELAPI_xItemId&) override { return false; }
  bool ChooseGroup(KDR_GroupMap&, VELAPI_xGroupId&) override { return false; }
  std::string text;
  std::vector<int> errors;
};

class TestSelectAgenda : public KDR_SelectAgendaDialog {
 public:
  TestSelectAgenda(KDR_Database* db, int mode) : KDR_SelectAgendaDialog(db, mode), field(db) {
    AttachNameCtrl(&field);
  }
  bool RunSearch(VELAPI_xItemId& chosen) override {
    ++searches;
    if (!searchAnswer) return false;
    chosen = searchChoice;
    return true;
  }
  void Accept() override {}
  void ShowNameError(int code) override { nameErrors.push_back(code); }
  FieldCtrl field;
  int searches = 0;
  bool searchAnswer = false;
  VELAPI_xItemId searchChoice{};
  std::vector<int> nameErrors;
};

class ChoosersTest : public GroupsTest {};

TEST_F(ChoosersTest, AgendaChoiceStartsWithTheUserAndChecksTypedNames) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  struct Case {
    const char* text;  // null: the field as opened
    bool ok;
    uint32_t directory;  // the directory report shown, 0 none
    VELAPI_xItemId id;
  } cases[] = {
      {nullptr, true, 0, kMarenId},
      {"", false, 0x30004, kMarenId},
      {"Nobody", false, 0x30003, kMarenId},
      {"Okafor", true, 0, kTobinId},
      {"RES:Room Birch", true, 0, kRoomId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "as opened" : c.text);
    DirectoryReports().clear();
    TestSelectAgenda d(db_.get(), KDR_SelectAgendaDialog::kAgenda);
    EXPECT_EQ(d.field.GetKinds(), kNamePeople | kNameResources);
    if (c.text != nullptr) d.field.WriteText(KDR_String(c.text));
    EXPECT_EQ(d.Validate(), c.ok);
    std::vector<uint32_t> expected;
    if (c.directory != 0) expected.push_back(c.directory);
    EXPECT_EQ(DirectoryReports(), expected);
    VELAPI_xItemId id{};
    d.GetItemId(id);
    if (c.ok) {
      EXPECT_TRUE(xItemIdIsEqual(&id, &c.id));
    }
  }
  // Task mode: people only; a resource is refused as a kind.
  DirectoryReports().clear();
  TestSelectAgenda tasks(db_.get(), KDR_SelectAgendaDialog::kTasks);
  EXPECT_EQ(tasks.field.GetKinds(), kNamePeople);
  tasks.field.WriteText(KDR_String("RES:Room Birch"));
  EXPECT_FALSE(tasks.Validate());
  EXPECT_EQ(DirectoryReports(), std::vector<uint32_t>{0x30002});
}

// A name picked in the search is shown and taken without a further search.
TEST_F(ChoosersTest, SearchedNameIsTakenAsResolved) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  TestSelectAgenda d(db_.get(), KDR_SelectAgendaDialog::kAgenda);
  d.searchAnswer = true;
  d.searchChoice = kIlseId;
  d.OnSearch();
  EXPECT_NE(d.field.text.find("Varga"), std::string::npos) << d.field.text;
  const size_t searches = Requests(1).size() + Requests(30).size();
  ASSERT_TRUE(d.Validate());
  EXPECT_EQ(Requests(1).size() + Requests(30).size(), searches);
  VELAPI_xItemId id{};
  d.GetItemId(id);
  EXPECT_TRUE(xItemIdIsEqual(&id, &kIlseId));
}

// The agenda scope: a designate session is left while the dialog lives and
// current again afterwards.
TEST_F(ChoosersTest, ChoiceRunsAsTheUserAndRestoresTheDesignateSession) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  db_->Disconnect();
  SignOn(kIlseId, "ilse-sample");
  ASSERT_EQ(Cache()->SetCurrentAgenda(kMarenId, 2, 0), 0u);
  VELAPI_xItemId acting{};
  uint32_t mode = 0;
  {
    TestSelectAgenda d(db_.get(), KDR_SelectAgendaDialog::kAgenda);
    Cache()->GetActingItemId(acting, &mode);
    EXPECT_TRUE(xItemIdIsEqual(&acting, &kIlseId));
    VELAPI_xItemId id{};
    ASSERT_TRUE(d.Validate());
    d.GetItemId(id);
    EXPECT_TRUE(xItemIdIsEqual(&id, &kIlseId)) << "the signed-on user, not the grantor";
  }
  Cache()->GetActingItemId(acting, &mode);
  EXPECT_TRUE(xItemIdIsEqual(&acting, &kMarenId));
  EXPECT_EQ(mode, 2u);
}

// --- Group-view members ----------------------------------------------------

class TestSelGrp : public KDR_SelGrpAgendaDlog {
 public:
  explicit TestSelGrp(KDR_Database* db) : KDR_SelGrpAgendaDlog(db), list(true) {}
  void EnableNameCtrl() override { nameOn = true; }
  void DisableNameCtrl() override { nameOn = false; }
  void EnableRemove() override { removeOn = true; }
  void DisableRemove() override { removeOn = false; }
  void EnableList() override { listOn = true; }
  void DisableList() override { listOn = false; }
  int ResolveName() override {
    m_resolvedIsGroup = typedGroup ? 1 : 0;
    m_resolvedGroup = group;
    m_resolvedId = person;
    return 1;
  }
  bool SearchMany(KDR_ItemMap& found) override {
    found = searchResult;
    return true;
  }
  bool ChooseGroup(VELAPI_xGroupId& chosen) override {
    chosen = group;
    return true;
  }
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override { return &list; }
  void ShowTooManyMembers() override { ++limitMessages; }
  void OnListFilled() override {}
  void FocusNameCtrl() override {}

  SortedRows<VELAPI_xItemId> list;
  bool nameOn = false, removeOn = false, listOn = false;
  bool typedGroup = false;
  VELAPI_xGroupId group{};
  VELAPI_xItemId person{};
  KDR_ItemMap searchResult;
  int limitMessages = 0;
};

std::vector<uint32_t> Numbers(KDR_ItemMap& map) {
  std::vector<uint32_t> out;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = map.IterStart(id, record); more; more = map.IterContinue(id, record))
    out.push_back(id.number);
  std::sort(out.begin(), out.end());
  return out;
}

// The limit rule with groupviewmax 3: the limit is tested before the
// duplicate, the message comes once per addition, earlier members stay.
TEST_F(ChoosersTest, MembersStayWithinTheGroupViewLimit) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  ASSERT_EQ(db_->GetGroupViewMax(), 3u);
  struct Case {
    const char* what;
    std::vector<VELAPI_xItemId> start;  // besides the owner
    enum { kTyped, kGroup, kSearch } how;
    VELAPI_xItemId person;
    VELAPI_xGroupId group;
    std::vector<uint32_t> members;
    int messages;
  } cases[] = {
      {"a group with room for all", {}, Case::kGroup, {}, kBoard, {300, 301}, 0},
      // Members come newest first: Room Birch and Ilse fit, the rest not.
      {"a group larger than the room", {}, Case::kGroup, {}, kCrew, {300, 302, 310}, 1},
      // The limit is tested before the duplicate: Tobin and Maren, already
      // members, meet a full list.
      {"a typed group filling the list", {kTobinId}, Case::kTyped, {}, kPlanning,
       {300, 301, 302}, 1},
      {"a member typed again, list not full", {kTobinId}, Case::kTyped, kTobinId, {},
       {300, 301}, 0},
      {"a member typed again, list full", {kTobinId, kIlseId}, Case::kTyped, kTobinId, {},
       {300, 301, 302}, 1},
      {"a person typed into a full list", {kTobinId, kIlseId}, Case::kTyped, kRoomId, {},
       {300, 301, 302}, 1},
      {"a search beyond the room", {}, Case::kSearch, {}, {}, {300, 301, 310}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KDR_ItemMap members;
    TestSelGrp d(db_.get());
    d.Init(&members, kMarenId, true, KDR_SelGrpAgendaDlog::kGroupView);
    for (const VELAPI_xItemId& id : c.start) {
      VELAPI_Item record;
      db_->ItemGetById(id, record);
      members.Add(id, record);
    }
    d.group = c.group;
    d.person = c.person;
    d.typedGroup = c.how == Case::kTyped && c.group.number != 0;
    for (VELAPI_xItemId id : {kTobinId, kRoomId, kProjectorId}) {
      VELAPI_Item record;
      db_->ItemGetById(id, record);
      d.searchResult.AddTail(id, record);
    }
    if (c.how == Case::kGroup)
      d.AddGroupMembers();
    else if (c.how == Case::kSearch)
      d.AddFromSearch();
    else
      d.AddTypedName();
    EXPECT_EQ(Numbers(members), c.members);
    EXPECT_EQ(d.limitMessages, c.messages);
    EXPECT_EQ(d.list.rows.size(), c.members.size());
    EXPECT_EQ(d.list.Selected(), std::vector<uint16_t>{0});
  }
}

TEST_F(ChoosersTest, ModesSetTheControlsAndTheGroupViewFlag) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  KDR_ItemMap members;
  TestSelGrp d(db_.get());
  d.Init(&members, kMarenId, true, KDR_SelGrpAgendaDlog::kDesignate);
  EXPECT_FALSE(d.IsGroupView());
  EXPECT_FALSE(d.nameOn || d.removeOn || d.listOn);
  EXPECT_EQ(Texts(d.list), Strings{"Maren Lindqvist"});
  d.SelectGroupView();
  EXPECT_TRUE(d.IsGroupView());
  EXPECT_TRUE(d.nameOn && d.removeOn && d.listOn);
  d.SelectSingleAgenda();
  EXPECT_FALSE(d.IsGroupView());

  // Modify: the caller's members are kept (no clear).
  KDR_ItemMap view;
  for (VELAPI_xItemId id : {kTobinId, kIlseId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    view.Add(id, record);
  }
  TestSelGrp m(db_.get());
  m.Init(&view, kMarenId, false, KDR_SelGrpAgendaDlog::kModify);
  EXPECT_TRUE(m.IsGroupView());
  EXPECT_EQ(Texts(m.list), (Strings{"Ilse Varga", "Tobin Okafor"}));
}

// Removing selected rows: the members leave the map and the row after the
// first removed one is selected; removing every row leaves none selected.
TEST_F(ChoosersTest, RemovalSelectsTheRowAfterTheFirstRemoved) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  KDR_ItemMap members;
  TestSelGrp d(db_.get());
  d.Init(&members, kMarenId, true, KDR_SelGrpAgendaDlog::kGroupView);
  d.group = kPlanning;
  d.AddGroupMembers();
  ASSERT_EQ(Texts(d.list), (Strings{"Ilse Varga", "Maren Lindqvist", "Tobin Okafor"}));
  d.list.SelectAll(false);
  d.list.SetRowSelected(true, 0);
  d.list.SetRowSelected(true, 1);
  d.RemoveSelected();
  EXPECT_EQ(Texts(d.list), Strings{"Tobin Okafor"});
  EXPECT_EQ(d.list.Selected(), std::vector<uint16_t>{0});
  EXPECT_EQ(Numbers(members), std::vector<uint32_t>{301});
  d.RemoveSelected();
  EXPECT_TRUE(d.list.rows.empty());
  EXPECT_EQ(members.GetSize(), 0u);
}

// --- The grantor choice ----------------------------------------------------

class TestSelDesig : public KDR_SelDesigDlog {
 public:
  explicit TestSelDesig(KDR_Database* db) : KDR_SelDesigDlog(db), list(true) {}
  KDR_TListBox<VELAPI_xItemId>* GetListBox() override { return &list; }
  VecRows<KDR_TListBox<VELAPI_xItemId>> list;
};

TEST_F(ChoosersTest, GrantorsInMapOrderAndTheFirstWhenNoneIsSelected) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  KDR_ItemMap grantors;
  for (VELAPI_xItemId id : {kTobinId, kIlseId, kRoomId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    grantors.AddTail(id, record);
  }
  TestSelDesig d(db_.get());
  d.LoadList(grantors);
  ASSERT_EQ(Texts(d.list), (Strings{"Tobin Okafor", "Ilse Varga", "Room Birch"}));
  d.ReadSelection();
  VELAPI_xItemId id{};
  d.GetSelected(id);
  EXPECT_TRUE(xItemIdIsEqual(&id, &kTobinId));
  d.list.SetRowSelected(true, 2);
  d.ReadSelection();
  d.GetSelected(id);
  EXPECT_TRUE(xItemIdIsEqual(&id, &kRoomId));
}

// --- Where is ----------------------------------------------------------------

class WhereRows : public VecRows<KDR_TIconStringArraysLB<VELAPI_xItemId>> {
 public:
  WhereRows() : VecRows<KDR_TIconStringArraysLB<VELAPI_xItemId>>(false) {}
  void InsertRowTexts(uint16_t row, void* data, const KDR_String* texts, uint16_t count) override {
    InsertRow(row, count != 0 ? texts[0] : KDR_String(), data);
    icons.insert(icons.begin() + row, std::pair<uint16_t, uint16_t>(0, 0));
  }
  uint16_t AddRowTexts(void* data, const KDR_String* texts, uint16_t count) override {
    const uint16_t row = static_cast<uint16_t>(rows.size());
    InsertRowTexts(row, data, texts, count);
    return row;
  }
  uint16_t RemoveRow(uint16_t row) override {
    icons.erase(icons.begin() + row);
    return VecRows<KDR_TIconStringArraysLB<VELAPI_xItemId>>::RemoveRow(row);
  }
  void DoSetCellIcon(uint16_t row, uint16_t column, uint16_t icon) override {
    (column == 0 ? icons[row].first : icons[row].second) = icon;
  }
  void DoGetCellIcon(uint16_t row, uint16_t column, uint16_t& icon) override {
    icon = column == 0 ? icons[row].first : icons[row].second;
  }
  // "text|icon0|icon1" per row.
  Strings Shown() const {
    Strings out;
    for (size_t i = 0; i < rows.size(); ++i)
      out.push_back(rows[i].text + "|" + std::to_string(icons[i].first) + "|" +
                    std::to_string(icons[i].second));
    return out;
  }
  std::vector<std::pair<uint16_t, uint16_t>> icons;
};

class TestWhereIs : public KDR_WhereIsPersonDialog {
 public:
  explicit TestWhereIs(KDR_Database* db) : KDR_WhereIsPersonDialog(db) {}
  void ReadControls() override {}
  void ResolveName() override {
    m_isGroup = isGroup ? 1 : 0;
    m_group = group;
    m_person = person;
  }
  void WriteControls() override {}
  bool SearchPeople(KDR_ItemMap&) override { return false; }
  void ForgetName() override {}
  KDR_TIconStringArraysLB<VELAPI_xItemId>* GetListBox() override { return &list; }
  void At(uint32_t utc) {
    BK_DATE date;
    KDR_DateAndTime::UtcToLocalDate(utc, date);
    SetDate(date);
    SetTimeOfDay(static_cast<uint16_t>(KDR_DateAndTime::UtcToLocal(utc) % 1440));
  }
  // The group looked up at the moment, as after its name was resolved.
  void LookUpGroup(const VELAPI_xGroupId& chosen, uint32_t utc) {
    Init();
    At(utc);
    isGroup = true;
    group = chosen;
    OnNameResolved();
  }
  WhereRows list;
  bool isGroup = false;
  VELAPI_xGroupId group{};
  VELAPI_xItemId person{};
};

// "Weekly planning" in Room Birch covers the moment for Maren, Tobin and
// the room; Ilse, with nothing, comes after them.
TEST_F(ChoosersTest, WhereIsListsEachPersonsBlock) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  TestWhereIs w(db_.get());
  w.LookUpGroup(kCrew, 18909180 + 10);
  // Ilse has declined the meeting: it is not in her agenda.
  EXPECT_EQ(w.list.Shown(), (Strings{"Maren Lindqvist|0|0",
                                     "Weekly planning (Room Birch)|1153|1061",
                                     "Tobin Okafor|0|0",
                                     "Weekly planning (Room Birch)|1153|1061",
                                     "Room Birch|0|0",
                                     "Weekly planning (Room Birch)|1153|1061",
                                     "Ilse Varga|0|0",
                                     "No available information|1153|0"}));
  // Nothing at 03:00 of that day for Tobin alone.
  w.At(18909180 - 6 * 60);
  w.isGroup = false;
  w.person = kTobinId;
  w.OnNameResolved();
  EXPECT_EQ(w.list.Shown(), (Strings{"Tobin Okafor|0|0", "No available information|1153|0"}));
}

// Each member added goes to the head of the map, the newest first, and
// the group view shows its columns in that order. A group is expanded by
// its members alone: its own record is not read.
TEST_F(ChoosersTest, GroupViewMembersGoToTheHeadOfTheMap) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  const size_t groupReads = Requests(297).size();
  KDR_ItemMap members;
  TestSelGrp d(db_.get());
  d.Init(&members, kMarenId, true, KDR_SelGrpAgendaDlog::kGroupView);
  d.person = kIlseId;
  d.AddTypedName();
  d.person = {};
  d.group = kPlanning;
  d.typedGroup = true;
  d.AddTypedName();
  std::vector<uint32_t> order;
  VELAPI_xItemId id{};
  VELAPI_Item record;
  for (bool more = members.IterStart(id, record); more; more = members.IterContinue(id, record))
    order.push_back(id.number);
  EXPECT_EQ(order, (std::vector<uint32_t>{301, 302, 300}));
  EXPECT_EQ(Requests(297).size(), groupReads);
  // The search's candidates go to the head one after the other.
  KDR_ItemMap found;
  TestSelGrp s(db_.get());
  s.Init(&found, kMarenId, true, KDR_SelGrpAgendaDlog::kGroupView);
  for (VELAPI_xItemId candidate : {kTobinId, kRoomId}) {
    db_->ItemGetById(candidate, record);
    s.searchResult.AddTail(candidate, record);
  }
  s.AddFromSearch();
  order.clear();
  for (bool more = found.IterStart(id, record); more; more = found.IterContinue(id, record))
    order.push_back(id.number);
  EXPECT_EQ(order, (std::vector<uint32_t>{310, 301, 300}));
}

// A person's detail goes under the first name row of the person's display
// name, upper and lower case alike, whoever that row was made for: two
// people of one name share it. Detail rows are no name rows, whatever
// their text.
TEST_F(ChoosersTest, WhereIsFindsTheNameRowByItsText) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(
      0, "item\tid=303:1\tclass=2\tsurname=Okafor\tgiven=Tobin\tzone=MET-1METDST\t"
         "zone_index=1\n")));
  const VELAPI_xItemId otherTobin{303, 1};
  TestWhereIs w(db_.get());
  // A name row of another case, and a detail row that reads like a name.
  const KDR_String upper("TOBIN OKAFOR"), ilse("Ilse Varga");
  w.list.AddItem(kTobinId, &upper, 1);
  w.list.AddItem(kIlseId, &ilse, 1);
  w.list.DoSetCellIcon(1, 0, 1153);
  w.AddBusyRow(kTobinId);
  w.AddBusyRow(otherTobin);
  w.AddBusyRow(kIlseId);
  EXPECT_EQ(w.list.Shown(), (Strings{"TOBIN OKAFOR|0|0", "Busy|1153|1097", "Busy|1153|1097",
                                     "Ilse Varga|1153|0", "Ilse Varga|0|0",
                                     "Busy|1153|1097"}));
}

// A new date or time leaves the list as the last look-up made it; the
// name resolved again looks at the new moment. Before anyone is looked up
// the list stays empty.
TEST_F(ChoosersTest, WhereIsListKeepsItsLookUpUntilTheNameIsResolvedAgain) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  TestWhereIs w(db_.get());
  w.Init();
  w.At(18909180 - 6 * 60);
  w.OnTimeChanged();
  EXPECT_TRUE(w.list.rows.empty());
  w.person = kTobinId;
  w.OnNameResolved();
  const Strings nothing = {"Tobin Okafor|0|0", "No available information|1153|0"};
  const Strings planning = {"Tobin Okafor|0|0", "Weekly planning (Room Birch)|1153|1061"};
  EXPECT_EQ(w.list.Shown(), nothing);
  w.At(18909180 + 10);
  w.OnTimeChanged();
  EXPECT_EQ(w.list.Shown(), nothing);
  w.OnDateChanged();
  EXPECT_EQ(w.list.Shown(), nothing);
  w.OnNameResolved();
  EXPECT_EQ(w.list.Shown(), planning);
  // Back to a moment without the meeting: unchanged until resolved again.
  w.At(18909180 - 6 * 60);
  w.OnTimeChanged();
  EXPECT_EQ(w.list.Shown(), planning);
  w.OnNameResolved();
  EXPECT_EQ(w.list.Shown(), nothing);
}

// The chosen group's every member is listed at each look-up, those with an
// entry at another moment included; a new date or time alone changes
// nothing.
TEST_F(ChoosersTest, WhereIsKeepsTheWholeGroupAcrossMoments) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  TestWhereIs w(db_.get());
  w.LookUpGroup(kCrew, 18909180 + 10);
  const Strings atTheMeeting = w.list.Shown();
  ASSERT_EQ(atTheMeeting.size(), 8u);
  const Strings nothing = {"Maren Lindqvist|0|0", "No available information|1153|0",
                           "Tobin Okafor|0|0",    "No available information|1153|0",
                           "Room Birch|0|0",      "No available information|1153|0",
                           "Ilse Varga|0|0",      "No available information|1153|0"};
  w.At(18909180 - 6 * 60);
  w.OnDateChanged();
  EXPECT_EQ(w.list.Shown(), atTheMeeting);
  w.OnNameResolved();
  Strings shown = w.list.Shown();
  std::sort(shown.begin(), shown.end());
  Strings expected = nothing;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  w.At(18909180 + 10);
  w.OnTimeChanged();
  EXPECT_EQ(w.list.Shown().size(), 8u);
  w.OnNameResolved();
  EXPECT_EQ(w.list.Shown(), atTheMeeting);
}

// A group without members lists nothing.
TEST_F(ChoosersTest, WhereIsOverAnEmptyGroupListsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(
      0, "group\tnumber=8\tnode=1\tname=Empty\towner=300:1\tmembers=\n"
         "groupinfo\tnumber=8\tnode=1\tkind=1\tword=0\tadmin_number=300\tadmin_node=1\n")));
  TestWhereIs w(db_.get());
  w.Init();
  w.At(18909180 + 10);
  w.isGroup = true;
  w.group = {8, 1};
  w.OnNameResolved();
  EXPECT_TRUE(w.list.rows.empty());
}

// The moment is the chosen local time: across a change of daylight saving
// time (Central Europe, the session's zone) the same clock time a day
// apart lies 23 or 25 hours apart.
TEST_F(ChoosersTest, WhereIsMomentFollowsDaylightSavingChanges) {
  ASSERT_NO_FATAL_FAILURE(StartGroups(GroupsData(0)));
  struct Case {
    uint8_t day, month;  // the day of the change; month 0-11
    uint32_t minutes;    // from 03:30 the day before to 03:30 that day
  } cases[] = {{29, 2, 23 * 60}, {25, 9, 25 * 60}, {15, 5, 24 * 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.day) << "." << int(c.month) + 1);
    TestWhereIs w(db_.get());
    BK_DATE date;
    ASSERT_EQ(BK_DateSet(&date, static_cast<uint8_t>(c.day - 1), c.month, 2026), 0u);
    w.SetDate(date);
    w.SetTimeOfDay(3 * 60 + 30);
    w.ComputeMoment();
    const uint32_t before = w.GetMoment();
    ASSERT_EQ(BK_DateSet(&date, c.day, c.month, 2026), 0u);
    w.SetDate(date);
    w.ComputeMoment();
    EXPECT_EQ(w.GetMoment() - before, c.minutes);
  }
  // A date without a day number fails with the dialog's own site.
  TestWhereIs w(db_.get());
  BK_DATE none;
  std::memset(&none, 0, sizeof none);
  w.SetDate(none);
  int kind = 0;
  try {
    w.ComputeMoment();
  } catch (int k) {
    kind = k;
  }
  EXPECT_EQ(kind, KDR_EXCEPT_SERVICE);
  EXPECT_STREQ(KDR_Except::s_file, "KDR_WhereIsPersonDialog");
  EXPECT_EQ(KDR_Except::s_line, 601);
}

}  // namespace
