// The sections that list what goes off-line, read and rewritten through
// the pages' collections against calserver and a real profile file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "foundation/KDR_Profile.h"
#include "lib/api/velapi_group.h"
#include "offline/core/KDR_OfflineSections.h"
#include "tests/offline/core/page_doubles.h"
#include "tests/data/store_fixture.h"

namespace {

using Keys = std::map<std::string, std::string>;

class SectionsTest : public StoreTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(StartSignedOn());
  }
  // The keys and values of a section of the user's profile file.
  std::map<std::string, std::string> Section(const char* name) {
    std::ifstream in(db_->GetProfile()->GetFileName());
    std::string line;
    std::map<std::string, std::string> out;
    bool inside = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') {
        inside = line == std::string("[") + name + "]";
        continue;
      }
      const size_t eq = line.find(" = ");
      if (inside && eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 3);
    }
    return out;
  }
  void Write(const char* section, const std::vector<std::pair<const char*, const char*>>& keys) {
    KDR_Profile* p = db_->GetProfile();
    p->SetSection(section);
    for (const auto& k : keys) p->WriteString(k.first, k.second);
  }
  VELAPI_xGroupId MakeGroup(const char* name) {
    VELAPI_Group g;
    std::memset(&g, 0, sizeof g);
    g.kind = GROUP_PRIVATE;
    std::strcpy(g.name, name);
    g.item1 = {300, 1};
    g.item2 = {300, 1};
    return db_->GroupCreate(g);
  }
};

TEST_F(SectionsTest, PeopleListedAndTheUserAlwaysAmongThem) {
  struct {
    std::vector<std::pair<const char*, const char*>> keys;
    std::vector<uint16_t> numbers;  // node 1
  } cases[] = {
      {{}, {300}},  // no section: the user alone
      {{{"grpCount", "3"}, {"User1", "301:1"}, {"User2", "default"}, {"User3", "garbage"}},
       {300, 301}},
      // No longer on the server: left out.
      {{{"grpCount", "2"}, {"User1", "999:1"}, {"User2", "302:1"}}, {300, 302}},
      {{{"grpCount", "1"}, {"User1", "300:1"}}, {300}},
  };
  for (const auto& c : cases) {
    db_->GetProfile()->DeleteSection("OFFLINEITEMS");
    Write("OFFLINEITEMS", c.keys);
    TestPeoplePage page(db_.get());
    page.ReadOfflineItems();
    std::vector<uint16_t> got;
    for (const auto& e : page.GetItems()) {
      EXPECT_EQ(e.first.node, 1u);
      EXPECT_EQ(e.second.ItemKey.number, e.first.number);
      got.push_back(e.first.number);
    }
    EXPECT_EQ(got, c.numbers);
  }
  // Rewritten: keys from 1 without gaps, the count of what was written.
  TestPeoplePage page(db_.get());
  page.ReadOfflineItems();
  page.WriteOfflineItems();
  EXPECT_EQ(Section("OFFLINEITEMS"), (Keys{{"User1", "300:1"}, {"grpCount", "1"}}));
}

TEST_F(SectionsTest, GroupsOfOtherNodesAreKeptAheadOfThePagesGroups) {
  const VELAPI_xGroupId a = MakeGroup("Offline A");
  const VELAPI_xGroupId b = MakeGroup("Offline B");
  const std::string av = std::to_string(a.number) + ":1";
  const std::string bv = std::to_string(b.number) + ":1";
  Write("OFFLINEGROUPS", {{"grpCount", "4"},
                          {"Grp1", av.c_str()},
                          {"Grp2", "default"},
                          {"Grp3", "x"},
                          {"Grp4", "999:1"}});  // deleted from the server since
  TestGroupsPage page(db_.get());
  page.ReadOfflineGroups();
  ASSERT_EQ(page.GetGroups().size(), 1u);  // the other node's group is not shown
  EXPECT_STREQ(page.GetGroups().begin()->second.name, "Offline A");

  // Meanwhile the section names a group of node 2 twice. The page drops A
  // and takes B: the other node's group comes first, once.
  Write("OFFLINEGROUPS", {{"grpCount", "5"}, {"Grp4", "77:2"}, {"Grp5", "77:2"}});
  page.GetGroups().clear();
  VELAPI_Group record;
  db_->GroupGetById(b, record);
  page.GetGroups()[b] = record;
  page.WriteOfflineGroups();
  EXPECT_EQ(Section("OFFLINEGROUPS"), (Keys{{"Grp1", "77:2"}, {"Grp2", bv}, {"grpCount", "2"}}));
}

TEST_F(SectionsTest, AddressBooksNumberedFromZeroAndOnlyOnceTheirPageIsUp) {
  Write("OFFLINEADDRESSBOOKS",
        {{"addrBookCount", "3"}, {"AddrBook0", "5:1"}, {"AddrBook1", "bad"}, {"AddrBook2", "9:2"}});
  KDR_OPPageADBook page(db_.get());
  page.ReadOfflineAddressBooks();
  EXPECT_TRUE(page.GetBooks().empty());
  page.SetInitialised(true);
  page.ReadOfflineAddressBooks();
  ASSERT_EQ(page.GetBooks().size(), 2u);
  EXPECT_EQ(page.GetBooks().begin()->number, 5u);

  page.GetRows() = {{{9, 2}, true}, {{5, 1}, false}, {{7, 1}, true}};
  page.WriteOfflineAddressBooks();
  EXPECT_EQ(Section("OFFLINEADDRESSBOOKS"),
            (Keys{{"AddrBook0", "9:2"}, {"AddrBook1", "7:1"}, {"addrBookCount", "2"}}));
}

}  // namespace
