// The directory search's logic against calserver: the people patterns and
// flags as the server received them, the limits of the server profile
// (maxsearchresult, mincharsearch, page-forward, page-backward), the
// resource and group pages, the count label, the single choice and the
// chosen map.
#include <string>
#include <vector>

#include "people/KDR_SearchDialog.h"
#include "tests/data/sample_data.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/people/memory_listbox.h"

namespace {

// Runs the search dialog and its people, resource and group pages against the server, with input
// fields as plain members and all shown lists, labels and messages kept for checking. A test
// starts the server with its limits, signs on, calls InitOne or InitMany, activates a page and
// then searches. The page reads its fields and sends the request; the rows come back into the
// dialog, which the pages share, so its found list and count label belong to whichever page is
// active. Requests recorded by the server show what was really sent.
typedef std::vector<std::string> Texts;

class TestSearch : public KDR_SearchDialog {
 public:
  // sortedList sets just how the memory list behaves. What the dialog assumes about it comes from
  // IsResultListSorted, so a test that changes one has to change the other too, as Enumerated
  // does.
  TestSearch(KDR_Database* db, bool single, bool sortedList = true)
      : KDR_SearchDialog(db, single), found(sortedList) {}
  KDR_TListBox<VELAPI_xItemId>* GetResultList() override { return &found; }
  KDR_TListBox<VELAPI_xItemId>* GetChosenList() override {
    // A single choice has no list of chosen rows, so the dialog gets null here and shows its
    // choice in the selected label.
    return IsSingleChoice() ? nullptr : &chosen;
  }
  // The found list also serves as the source for ShowInformation, so the tests select a found row
  // before they ask for it.
  KDR_TListBox<VELAPI_xItemId>* GetInfoList() override { return &found; }
  void SetCountLabel(const KDR_String& text) override { count = text.GetBuffer(); }
  void SetSelectedLabel(const KDR_String& text) override { selected = text.GetBuffer(); }
  void UpdateButtons() override { ++buttonUpdates; }
  void ShowResourceInfo(const KDR_String& text, const VELAPI_Item&) override {
    // The leading word records which of the two hooks was called, so a room shown as a person
    // would fail the comparison.
    info.push_back("resource " + std::string(text.GetBuffer()));
  }
  void ShowUserInfo(const KDR_String& text, const VELAPI_Item&) override {
    info.push_back("user " + std::string(text.GetBuffer()));
  }
  MemoryList<VELAPI_xItemId> found;
  MemoryList<VELAPI_xItemId> chosen;  // appended, multiple selection
  std::string count, selected;
  int buttonUpdates = 0;
  std::vector<std::string> info;
};

class TestPeoplePage : public KDR_SearchPeoplePage {
 public:
  explicit TestPeoplePage(KDR_SearchDialog* d) : KDR_SearchPeoplePage(d) {}
  // The member is read at each call, so a test can change the surname between two searches on one
  // page.
  KDR_String GetSurname() override { return surname.c_str(); }
  KDR_String GetGivenName() override { return given.c_str(); }
  // Fields without a member give an empty text, which goes into the pattern as a bare star, as in
  // I=*.
  KDR_String GetInitials() override { return KDR_String(); }
  KDR_String GetOrgUnit1() override { return unit1.c_str(); }
  KDR_String GetOrgUnit2() override { return KDR_String(); }
  KDR_String GetOrgUnit3() override { return KDR_String(); }
  KDR_String GetOrgUnit4() override { return KDR_String(); }
  KDR_String GetOrganization() override { return KDR_String(); }
  KDR_String GetPrivateDomain() override { return KDR_String(); }
  KDR_String GetAdminDomain() override { return KDR_String(); }
  void ShowSearchMessage(int kind) override { messages.push_back(kind); }
  // Each call is kept, not just the last state, so a test can also show that Next was not enabled
  // at any time.
  void EnableNext(bool on) override { next.push_back(on); }
  void EnablePrevious(bool on) override { previous.push_back(on); }
  std::string surname, given, unit1;
  std::vector<int> messages;
  std::vector<bool> next, previous;
};

class TestResourcePage : public KDR_SearchResourcePage {
 public:
  explicit TestResourcePage(KDR_SearchDialog* d) : KDR_SearchResourcePage(d) {}
  KDR_String GetName() override { return name.c_str(); }
  KDR_String GetNumber() override { return number.c_str(); }
  bool IsLocalOnly() override { return local; }
  // The numbers have their own meaning on each page. Here 1 tells of too many results and 0 of
  // none, while on the people page 1 means none found and 0 a surname that is too short.
  void ShowSearchMessage(int kind) override { messages.push_back(kind); }
  std::string name, number;
  bool local = false;
  std::vector<int> messages;
};

class TestGroupPage : public KDR_SearchGroupPage {
 public:
  explicit TestGroupPage(KDR_SearchDialog* d) : KDR_SearchGroupPage(d), groups(true) {
    // Selecting a group loads its members into the dialog's found list, so a plain SelectRow in a
    // test runs the whole path.
    groups.onSelect = [this](uint16_t) { ShowMembers(); };
  }
  KDR_TListBox<VELAPI_xGroupId>* GetGroupList() override { return &groups; }
  void GetGroupKinds(bool& o, bool& p) override {
    o = others;
    p = privateOnes;
  }
  void SetSelectedGroupLabel(const KDR_String& t) override { group = t.GetBuffer(); }
  void SetOwnerLabel(const KDR_String& t) override { owner = t.GetBuffer(); }
  MemoryList<VELAPI_xGroupId> groups;
  bool others = true, privateOnes = true;
  std::string group, owner;
};

class SearchTest : public SampleDataTest {
 protected:
  // calserver over the sample with these LIMITS lines, recording; Maren
  // signed on.
  void StartLimits(const std::vector<std::pair<const char*, const char*>>& limits) {
    std::string lines;
    for (const auto& l : limits) lines += ServerProfileLine("LIMITS", l.first, l.second);
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X
    // characters.
    char d[] = "/tmp/qvrecXXXXXX";
    ASSERT_NE(mkdtemp(d), nullptr);
    record_ = d;
    // An ASSERT inside StartWith leaves just that function; the wrapper stops here too, so there
    // is no sign-on to a server that did not start.
    ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({}, lines), "", {"--record", record_}));
    SignOn();
  }
  // The last X.400 page request: its pattern and flags.
  void LastPeopleRequest(std::string* pattern, uint32_t* flags) {
    // The record grows over the whole test, so the newest request is the last entry.
    std::vector<std::string> sent = RecordedRequests(record_, 468);
    ASSERT_FALSE(sent.empty());
    const std::string& r = sent.back();
    // mode, the text (16-bit length with its zero byte), the flags.
    ASSERT_GE(r.size(), 6u);
    // High byte first. The casts keep a char above 127 from turning negative. For the pattern of
    // bare stars, 51 characters long, the bytes are 0 and 52, so the text takes 51 characters from
    // offset 6 and the flags start at 58.
    const size_t n = static_cast<uint8_t>(r[4]) << 8 | static_cast<uint8_t>(r[5]);
    // A length of 0 would make n - 1 wrap round to a huge value.
    ASSERT_GE(n, 1u);
    *pattern = r.substr(6, n - 1);
    size_t at = 6 + n;
    *flags = BigEndian32(r, at);
  }
};

TEST_F(SearchTest, PeoplePatternsAndFlagsAsTheServerReceivesThem) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({}));
  struct Case {
    const char* surname;
    const char* given;
    uint32_t ownNode, foreign;
    const char* pattern;
    uint32_t flags;
  };
  // These strings have to live as long as the table, which keeps pointers into them.
  const std::string forty(40, 'x'), thirtyNine(39, 'x');
  // A surname of 40 characters goes out without a closing star, while one of 39 still gets it.
  const std::string fortyPattern = "S=" + forty + "/G=*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*";
  const std::string ninePattern =
      "S=" + thirtyNine + "*/G=*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*";
  // A slash typed in a name is sent as a backslash, because the slash separates the fields of the
  // pattern. Stars inside a text are dropped and one is put at the end: T*o becomes To*, and a/b*
  // does not end in two stars.
  const Case cases[] = {
      {"", "", 0, 1, "S=*/G=*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*", 20},
      {"Smi", "", 1, 1, "S=Smi*/G=*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*", 54},
      {"a/b*", "T*o", 0, 0, "S=a\\b*/G=To*/I=*/O=*/OU1=*/OU2=*/OU3=*/OU4=*/A=*/P=*/C=*", 52},
      {forty.c_str(), "", 0, 1, fortyPattern.c_str(), 20},
      {thirtyNine.c_str(), "", 0, 1, ninePattern.c_str(), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Each case gets its own dialog and page, so no page position is carried over from the pattern
    // before.
    TestSearch dialog(db_.get(), true);
    dialog.InitOne(KDR_SearchDialog::kHelpOne, 3, c.ownNode, c.foreign);
    TestPeoplePage page(&dialog);
    page.surname = c.surname;
    page.given = c.given;
    dialog.ActivatePage(&page);
    page.Search();
    std::string pattern;
    uint32_t flags = 0;
    ASSERT_NO_FATAL_FAILURE(LastPeopleRequest(&pattern, &flags));
    EXPECT_EQ(pattern, c.pattern);
    // With ownNode 0 the flags are 20 when foreign is set and 52 when it is not; ownNode 1 gives
    // 54 although foreign is set.
    EXPECT_EQ(flags, c.flags);
  }
}

TEST_F(SearchTest, PeopleSearchListsSortedWithItsCountAndTheChoice) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({}));
  TestSearch dialog(db_.get(), true);
  dialog.InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
  EXPECT_EQ(dialog.selected, "Selected: ");
  TestPeoplePage page(&dialog);
  dialog.ActivatePage(&page);
  // The count label is written on activation, before any search has run.
  EXPECT_EQ(dialog.count, "0 Found:");
  page.Search();
  // 300:1, 301:1, 302:1 and 300:2, by display name ignoring case.
  EXPECT_EQ(dialog.found.GetRowCount(), 4u);
  Texts texts = dialog.found.Texts();
  for (size_t i = 1; i < texts.size(); ++i)
    EXPECT_LE(KDR_String::CompareNoCase(texts[i - 1].c_str(), texts[i].c_str()), 0);
  EXPECT_EQ(dialog.count, "4 Found:");
  EXPECT_TRUE(page.messages.empty());
  // No page-forward: Next is never enabled.
  for (bool on : page.next) EXPECT_FALSE(on);

  // The choice follows the selected row; the label keeps the last name.
  uint16_t tobin = 0;
  ASSERT_TRUE(dialog.found.FindItem(kTobinId, tobin));
  dialog.found.SelectRow(tobin);
  dialog.UpdateSelectedItem();
  EXPECT_EQ(dialog.selected, "Selected: Tobin Okafor");
  dialog.found.SetRowSelected(false, tobin);
  dialog.UpdateSelectedItem();
  EXPECT_EQ(dialog.selected, "Selected: Tobin Okafor");
  VELAPI_xItemId chosen{0, 0};
  // The row is no longer selected, yet the choice is still Tobin: clearing the selection does not
  // take the choice back.
  dialog.GetChosenItem(chosen);
  EXPECT_TRUE(xItemIdIsEqual(&chosen, &kTobinId));
  // Information on a person.
  dialog.found.SelectRow(tobin);
  dialog.ShowInformation();
  EXPECT_EQ(dialog.info, std::vector<std::string>{"user Tobin Okafor"});

  // Nothing found: the message, an empty list, '0 Found:'.
  page.surname = "Nobody";
  page.Search();
  EXPECT_EQ(page.messages, std::vector<int>{1});
  EXPECT_EQ(dialog.found.GetRowCount(), 0u);
  EXPECT_EQ(dialog.count, "0 Found:");
}

// A sorted result list ends as adding the enumerated rows one by one would
// leave it: names equal without regard to case stay in the order of the
// enumeration. A list that keeps that order gets the rows as enumerated.
TEST_F(SearchTest, SortedRowsMatchOneByOneInsertionAndUnsortedKeepTheEnumeration) {
  std::string people;
  // Four of the six names differ just in case, and bo stands before Ann, so the sorted order has
  // to differ from the order of these lines.
  const char* given[] = {"bo", "Ann", "ann", "Aaron", "ANN", "ann"};
  for (int i = 0; i < 6; ++i)
    people += "item\tid=" + std::to_string(900 + i) + ":1\tclass=2\tsurname=Dahl\tgiven=" +
              given[i] + "\tinitials=D\n";
  ASSERT_NO_FATAL_FAILURE(StartWith(SampleWithout({}, people)));
  SignOn();

  struct Enumerated : TestSearch {
    explicit Enumerated(KDR_Database* db) : TestSearch(db, true, false) {}
    // Tells the dialog to hand over the rows as enumerated, matching the unsorted list chosen in
    // the constructor.
    bool IsResultListSorted() override { return false; }
  };
  Enumerated plain(db_.get());
  TestSearch sorted(db_.get(), true);
  // The cast gives both entries one type, without which the braced list could not be looped over.
  for (TestSearch* dialog : {static_cast<TestSearch*>(&plain), &sorted}) {
    dialog->InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
    TestPeoplePage page(dialog);
    page.surname = "Dahl";
    dialog->ActivatePage(&page);
    page.Search();
    ASSERT_EQ(dialog->found.GetRowCount(), 6u);
  }

  // The reference is built by putting the unsorted rows one at a time into a sorting list.
  MemoryList<VELAPI_xItemId> expected(true);
  for (uint16_t r = 0; r < plain.found.GetRowCount(); ++r) {
    KDR_String text;
    plain.found.GetRowString(r, text);
    expected.AddItem(text, plain.found.Key(r));
  }
  EXPECT_EQ(sorted.found.Texts(), expected.Texts());
  // Two of the names are spelled exactly alike, so the texts cannot show whether their rows were
  // swapped; the keys can.
  for (uint16_t r = 0; r < expected.GetRowCount(); ++r) {
    VELAPI_xItemId want = expected.Key(r), got = sorted.found.Key(r);
    EXPECT_TRUE(xItemIdIsEqual(&want, &got)) << "row " << r;
  }
  // Guards the test itself: if the server enumerated in sorted order, the checks above would pass
  // without any sorting.
  EXPECT_NE(plain.found.Texts(), expected.Texts());
}

TEST_F(SearchTest, TooShortSurnameIsToldAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({{"mincharsearch", "3"}}));
  TestSearch dialog(db_.get(), true);
  dialog.InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
  TestPeoplePage page(&dialog);
  dialog.ActivatePage(&page);
  // Three characters are accepted with a limit of 3, so the limit is the smallest length allowed.
  page.surname = "Oka";
  page.Search();
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  const size_t sent = RecordedRequests(record_, 468).size();
  page.surname = "Sm";
  page.Search();
  EXPECT_EQ(page.messages, std::vector<int>{0});
  // No new request was sent: the short surname is turned down before the server is asked, and the
  // row found earlier stays.
  EXPECT_EQ(RecordedRequests(record_, 468).size(), sent);
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  EXPECT_TRUE(recorder_.reports.empty());
}

TEST_F(SearchTest, PagingFollowsThePageLimits) {
  ASSERT_NO_FATAL_FAILURE(StartLimits(
      {{"maxsearchresult", "3"}, {"page-forward", "TRUE"}, {"page-backward", "TRUE"}}));
  TestSearch dialog(db_.get(), true);
  dialog.InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
  TestPeoplePage page(&dialog);
  dialog.ActivatePage(&page);
  page.Search();
  // Four people match and a page holds three, so the first page has 3 rows and the second 1.
  EXPECT_EQ(dialog.found.GetRowCount(), 3u);
  ASSERT_FALSE(page.next.empty());
  EXPECT_TRUE(page.next.back());
  Texts first = dialog.found.Texts();
  page.NextPage();
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  EXPECT_FALSE(page.next.back());
  EXPECT_TRUE(page.previous.back());
  page.PreviousPage();
  EXPECT_EQ(dialog.found.Texts(), first);
  EXPECT_TRUE(page.next.back());
  EXPECT_FALSE(page.previous.back());
  // A repeated search with the same pattern stays on its page; another
  // pattern starts again.
  page.NextPage();
  page.Search();
  // Starting again would have given 3 rows; one row shows that the search stayed on the second
  // page.
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  page.surname = "Oka";
  page.Search();
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  // This search also gives one row, so the count cannot tell the pages apart. Previous being off
  // shows that it began at the first page.
  EXPECT_FALSE(page.previous.back());
}

TEST_F(SearchTest, ResourceSearchTellsTooManyAndListsTheMaximum) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({{"maxsearchresult", "1"}}));
  TestSearch dialog(db_.get(), true);
  dialog.InitOne(KDR_SearchDialog::kHelpOne, 7, 0, 1);
  TestResourcePage page(&dialog);
  dialog.ActivatePage(&page);
  page.Search();
  // The maximum of 1 is exceeded: the user is told, and the one permitted row is listed all the
  // same.
  EXPECT_EQ(page.messages, std::vector<int>{1});
  EXPECT_EQ(dialog.found.GetRowCount(), 1u);
  EXPECT_EQ(dialog.count, "1 Found:");
  // The maximum went out as the request's third word.
  std::vector<std::string> sent = RecordedRequests(record_, 466);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(BigEndian32(sent.back(), 14), 1u);
  page.name = "Room B";
  page.Search();
  // Messages add up over the test, so a size still at 1 means that this search gave none.
  EXPECT_EQ(page.messages.size(), 1u);
  page.name = "Nothing";
  page.Search();
  EXPECT_EQ(page.messages, (std::vector<int>{1, 0}));
  EXPECT_EQ(dialog.count, "0 Found:");
  // Information on a room.
  page.name = "Room*";
  page.Search();
  dialog.found.SelectRow(0);
  dialog.ShowInformation();
  EXPECT_EQ(dialog.info, std::vector<std::string>{"resource Room Birch"});
}

TEST_F(SearchTest, GroupsListAtOnceAndTheirMembersFillTheFoundList) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({{"maxsearchresult", "2"}}));
  TestSearch dialog(db_.get(), false);
  KDR_ItemMap chosen;
  dialog.InitMany(KDR_SearchDialog::kHelpMany, 7, 0, 1, &chosen);
  TestPeoplePage people(&dialog);
  TestGroupPage groups(&dialog);
  dialog.ActivatePage(&people);
  people.Search();
  EXPECT_EQ(dialog.found.GetRowCount(), 2u);
  EXPECT_EQ(dialog.count, "2 Found:");
  // Changing tabs empties the found list; the groups are listed at once.
  EXPECT_EQ(dialog.DeactivatePage(&people), 1);
  dialog.ActivatePage(&groups);
  EXPECT_EQ(dialog.found.GetRowCount(), 0u);
  EXPECT_EQ(dialog.count, "0 Members:");
  EXPECT_EQ(groups.groups.Texts(), (Texts{"Maren personal", "Planning"}));
  // Planning has three members, two listed.
  groups.groups.SelectRow(1);
  EXPECT_EQ(groups.group, "Planning");
  EXPECT_EQ(groups.owner.find("Lindqvist") != std::string::npos, true);
  EXPECT_EQ(dialog.found.GetRowCount(), 2u);
  // Members are shown with their range and total: rows 1 to 2 of 3, cut off by the maximum of 2.
  EXPECT_EQ(dialog.count, "1-2/3 Members:");
  // Toggles: others only, then none.
  groups.privateOnes = false;
  groups.Search();
  EXPECT_EQ(groups.groups.Texts(), Texts{"Planning"});
  groups.others = false;
  groups.Search();
  // With no kinds wanted the list is simply empty; there is no placeholder row as in the group
  // picker.
  EXPECT_EQ(groups.groups.GetRowCount(), 0u);
}

TEST_F(SearchTest, ChosenMapFollowsAddAddAllAndRemove) {
  ASSERT_NO_FATAL_FAILURE(StartLimits({}));
  TestSearch dialog(db_.get(), false);
  KDR_ItemMap chosen;
  VELAPI_Item stale = {};
  // Left in the map on purpose, to show that InitMany empties what the caller passes in.
  chosen.AddTail(kIlseId, stale);
  // The dialog works on the caller's own map, so each add and remove can be read there at once,
  // without a closing step.
  dialog.InitMany(KDR_SearchDialog::kHelpMany, 5, 0, 1, &chosen);
  EXPECT_EQ(chosen.GetSize(), 0u);
  EXPECT_EQ(dialog.selected, "0 Selected:");
  TestPeoplePage page(&dialog);
  dialog.ActivatePage(&page);
  page.Search();
  ASSERT_EQ(dialog.found.GetRowCount(), 4u);
  dialog.found.SetRowSelected(true, 1);
  dialog.AddSelected();
  EXPECT_EQ(chosen.GetSize(), 1u);
  EXPECT_EQ(dialog.selected, "1 Selected:");
  // The same row again adds nothing and selects its chosen row.
  dialog.chosen.SetRowSelected(false, 0);
  dialog.AddSelected();
  EXPECT_EQ(dialog.chosen.GetRowCount(), 1u);
  EXPECT_TRUE(dialog.chosen.IsRowSelected(0));
  // Add All: every found row chosen once, the chosen rows all selected.
  dialog.AddAll();
  // Four and not five: the row chosen earlier is not added twice.
  EXPECT_EQ(chosen.GetSize(), 4u);
  EXPECT_EQ(dialog.chosen.GetRowCount(), 4u);
  EXPECT_EQ(dialog.selected, "4 Selected:");
  // The map holds the full records.
  VELAPI_Item record;
  chosen.GetValueAt(kTobinId, record);
  EXPECT_TRUE(xItemIdIsEqual(&record.ItemKey, &kTobinId));
  // Remove the selected row: the map follows.
  dialog.chosen.SelectAll(false);
  dialog.chosen.SetRowSelected(true, 3);
  // The key is read before the removal, because afterwards row 3 no longer exists.
  VELAPI_xItemId last = dialog.chosen.Key(3);
  dialog.RemoveSelected();
  EXPECT_EQ(chosen.GetSize(), 3u);
  EXPECT_FALSE(chosen.Contains(last));
  EXPECT_EQ(dialog.selected, "3 Selected:");
}

}  // namespace
