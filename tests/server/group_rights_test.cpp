// calserver's node-wide rights on groups of kind 0: bit 0 of the access
// type 7 record that item 1:1 granted (the caller's own, else the default
// one of the null item) for public groups, bit 1 for administrator groups;
// item 1:1 itself always may; private and member groups stay with their
// owner. Refusals are read back over the administrator's connection.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "lib/api/api_codes.h"
#include "lib/api/api_group.h"
#include "lib/api/velapi_lists.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

constexpr VELAPI_xItemId kSystem = {1, 1};
constexpr VELAPI_xItemId kTobin = {301, 1};
constexpr VELAPI_xItemId kIlse = {302, 1};

// The sample without its default node-wide record, with `extra` added.
std::string Data(const std::string& extra) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line))
    if (line.find("type=7") == std::string::npos) out << line << "\n";
  return out.str() + extra;
}

std::string Right(const char* grantee, int bits) {
  return std::string("right\tgrantor=1:1\tgrantee=") + grantee + "\ttype=7\tbits=" +
         std::to_string(bits) + "\n";
}

VELAPI_Group Record(uint32_t kind, const VELAPI_xItemId& owner, const VELAPI_xItemId& second,
                    const char* name) {
  VELAPI_Group g;
  std::memset(&g, 0, sizeof g);
  g.kind = kind;
  g.item1 = owner;
  g.item2 = second;
  std::strncpy(g.name, name, sizeof g.name - 1);
  return g;
}

class GroupRights : public ::testing::Test {
 protected:
  void StartWith(const std::string& data) {
    server_.reset(new CalServer());
    std::ofstream(server_->DataFile()) << data;
    ASSERT_TRUE(server_->Start());
    ASSERT_EQ(ConnectAndSignOn(&admin_, server_->Profile(), kSystem, "admin-sample"), 0u);
  }
  void TearDown() override {
    for (BA_PTR* s : {&admin_, &user_})
      if (*s != nullptr) SessionDisconnect(s);
  }
  void SignOn(const VELAPI_xItemId& who, const char* password) {
    if (user_ != nullptr) SessionDisconnect(&user_);
    ASSERT_EQ(ConnectAndSignOn(&user_, server_->Profile(), who, password), 0u);
  }
  bool Exists(const VELAPI_xGroupId& id, VELAPI_Group* back = nullptr) {
    VELAPI_Group g;
    uint32_t rc = GroupGetById(admin_, 0, &id, &g);
    if (back != nullptr) *back = g;
    return rc == 0;
  }
  BK_LIST Members(const VELAPI_xGroupId& group, const VELAPI_xItemId& member) {
    BK_LIST list = nullptr;
    EXPECT_EQ(MemberListCreate(&list), 0u);
    VELAPI_GroupMember m;
    std::memset(&m, 0, sizeof m);
    m.xItemId = member;
    m.xGroupId = group;
    EXPECT_EQ(BK_ListAddTo(list, &m.xItemId, &m), 0u);
    return list;
  }

  std::unique_ptr<CalServer> server_;
  BA_PTR admin_ = nullptr;
  BA_PTR user_ = nullptr;
};

// Who may create which kind: Tobin's own record (bit clear) wins over the
// default record that grants bit 0; Maren has bit 0 only; Ilse bit 1 only.
TEST_F(GroupRights, CreationFollowsTheCallersOwnRecordElseTheDefault) {
  StartWith(Data(Right("0:0", 1) + Right("301:1", 0) + Right("300:1", 1) + Right("302:1", 2)));
  struct Person {
    VELAPI_xItemId id;
    const char* password;
    const char* name;
  };
  const Person people[] = {{kTobin, "tobin-sample", "Tobin"},
                           {kMaren, "maren-sample", "Maren"},
                           {kIlse, "ilse-sample", "Ilse"},
                           {kSystem, "admin-sample", "1:1"}};
  struct Case {
    const char* who;
    uint32_t kind;
    bool admin;  // second item id 1:1: an administrator group
    uint32_t code;
  } cases[] = {
      {"Tobin", GROUP_PUBLIC, false, API_NOT_ALLOWED}, {"Tobin", GROUP_PRIVATE, false, 0},
      {"Tobin", GROUP_MEMBER, false, 0},               {"Tobin", GROUP_PUBLIC, true, API_NOT_ALLOWED},
      {"Maren", GROUP_PUBLIC, false, 0},               {"Maren", GROUP_PUBLIC, true, API_NOT_ALLOWED},
      {"Ilse", GROUP_PUBLIC, false, API_NOT_ALLOWED},  {"Ilse", GROUP_PUBLIC, true, 0},
      {"1:1", GROUP_PUBLIC, false, 0},                 {"1:1", GROUP_PUBLIC, true, 0},
      // A private group whose second id happens to be 1:1 is no
      // administrator group.
      {"Tobin", GROUP_PRIVATE, true, 0},
  };
  for (const Case& c : cases) {
    const Person* p = nullptr;
    for (const Person& q : people) {
      if (std::strcmp(q.name, c.who) == 0) p = &q;
    }
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(testing::Message() << c.who << " kind " << c.kind << " admin " << c.admin);
    SignOn(p->id, p->password);
    VELAPI_Group g = Record(c.kind, p->id, c.admin ? kSystem : p->id, "Made");
    VELAPI_xGroupId id{0, 0};
    EXPECT_EQ(GroupCreate(user_, 0, &g, &id), c.code);
    if (c.code == 0) {
      EXPECT_TRUE(Exists(id));
    }
  }
}

// Changing existing groups of kind 0: rewrite, members and deletion, and
// rewriting a private group into a public one.
TEST_F(GroupRights, ChangesOfPublicAndAdministratorGroupsNeedTheirBit) {
  StartWith(Data(Right("301:1", 0) + Right("300:1", 1) + Right("302:1", 2)));
  // An administrator group made by 1:1, a public one of Maren's and a
  // private one of Tobin's.
  VELAPI_Group a = Record(GROUP_PUBLIC, kSystem, kSystem, "Board");
  VELAPI_xGroupId adminGroup{0, 0};
  ASSERT_EQ(GroupCreate(admin_, 0, &a, &adminGroup), 0u);
  a.xGroupId = adminGroup;

  SignOn(kMaren, "maren-sample");
  VELAPI_Group pub = Record(GROUP_PUBLIC, kMaren, kMaren, "Open");
  VELAPI_xGroupId pubId{0, 0};
  ASSERT_EQ(GroupCreate(user_, 0, &pub, &pubId), 0u);
  pub.xGroupId = pubId;
  // Maren, bit 0 only: her public group, not the administrator group.
  std::strcpy(pub.name, "Open renamed");
  EXPECT_EQ(GroupWrite(user_, 0, &pub), 0u);
  BK_LIST one = Members(adminGroup, kTobin);
  EXPECT_EQ(GroupAddTo(user_, 1, &adminGroup, one), API_NOT_ALLOWED);
  EXPECT_EQ(GroupWrite(user_, 0, &a), API_NOT_ALLOWED);
  EXPECT_EQ(GroupDelete(user_, 0, &adminGroup), API_NOT_ALLOWED);
  EXPECT_TRUE(Exists(adminGroup));

  // Ilse, bit 1 only: the administrator group though 1:1 made it, not
  // Maren's public group, and she cannot make her group public.
  SignOn(kIlse, "ilse-sample");
  EXPECT_EQ(GroupAddTo(user_, 1, &adminGroup, one), 0u);
  std::strcpy(a.name, "Board renamed");
  EXPECT_EQ(GroupWrite(user_, 0, &a), 0u);
  VELAPI_Group back;
  ASSERT_TRUE(Exists(adminGroup, &back));
  EXPECT_STREQ(back.name, "Board renamed");
  VELAPI_Group mine = Record(GROUP_PRIVATE, kIlse, kIlse, "Mine");
  VELAPI_xGroupId mineId{0, 0};
  ASSERT_EQ(GroupCreate(user_, 0, &mine, &mineId), 0u);
  mine.xGroupId = mineId;
  mine.kind = GROUP_PUBLIC;
  EXPECT_EQ(GroupWrite(user_, 0, &mine), API_NOT_ALLOWED);
  ASSERT_TRUE(Exists(mineId, &back));
  EXPECT_EQ(back.kind, static_cast<uint32_t>(GROUP_PRIVATE)) << "the refused rewrite changed nothing";
  EXPECT_EQ(GroupDelete(user_, 0, &adminGroup), 0u);
  EXPECT_FALSE(Exists(adminGroup));

  // Tobin, no bit: Maren's public group stays hers even to delete.
  SignOn(kTobin, "tobin-sample");
  EXPECT_EQ(GroupDelete(user_, 0, &pubId), API_NOT_ALLOWED);
  ASSERT_TRUE(Exists(pubId, &back));
  EXPECT_STREQ(back.name, "Open renamed");
  BK_ListDestroy(&one);
}

// Without any node-wide record nobody but 1:1 touches groups of kind 0;
// private groups stay their owners'.
TEST_F(GroupRights, WithoutAnyRecordOnlyTheSystemItemManagesPublicGroups) {
  StartWith(Data(""));
  SignOn(kMaren, "maren-sample");
  VELAPI_Group g = Record(GROUP_PUBLIC, kMaren, kMaren, "Open");
  VELAPI_xGroupId id{0, 0};
  EXPECT_EQ(GroupCreate(user_, 0, &g, &id), API_NOT_ALLOWED);
  g.kind = GROUP_PRIVATE;
  EXPECT_EQ(GroupCreate(user_, 0, &g, &id), 0u);
  // The sample's "Planning" is public and Maren's.
  VELAPI_xGroupId planning = {1, 1};
  EXPECT_EQ(GroupDelete(user_, 0, &planning), API_NOT_ALLOWED);
  EXPECT_EQ(GroupDelete(admin_, 0, &planning), 0u);
}

}  // namespace
