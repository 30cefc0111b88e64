// Item passwords on a local session: the store keeps only a hash, so the
// client's checks of the old password go through it.
#include <gtest/gtest.h>

#include "lib/api/api_item.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_password.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

TEST_F(OpsTest, ItemPasswordChangeAndRemovalOnALocalSession) {
  VELAPI_xItemId owner = Item(300);
  struct Case {
    const char* old_password;
    const char* new_password;
    uint32_t rc;
    uint8_t required;  // afterwards
  } cases[] = {
      {"wrong", "first", 0x13209, 0},   // no password yet: only the empty text matches
      {nullptr, "first", 0, 1},
      {"wrong", "second", 0x13209, 1},
      {"first", "second", 0, 1},
      {"first", nullptr, 0x13209, 1},   // removal needs the current password
      {"second", nullptr, 0, 0},
      {"second", "third", 0x13209, 0},  // the old hash no longer counts
      {"", "third", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ItemPassWordChange(session, 0, owner, c.old_password, c.new_password), c.rc)
        << (c.old_password ? c.old_password : "(none)") << " -> "
        << (c.new_password ? c.new_password : "(none)");
    uint8_t required = 9;
    EXPECT_EQ(ItemPassWordReqired(session, 0, owner, &required), 0u);
    EXPECT_EQ(required, c.required);
    VELAPI_Item record;
    ASSERT_EQ(LST_ItemGetById(session, &owner, &record), 0u);
    EXPECT_EQ(record.texts[0], 0);  // never kept as text
  }
}

// A hash just made or just matched is not hashed again for the same
// password: the shortcut must still tell another password, another item's
// hash and a hash of the same password under another salt apart.
TEST_F(OpsTest, APasswordCheckedAgainRefusesWhatItRefusedBefore) {
  VELAPI_xItemId owner = Item(300), other = Item(301);
  ASSERT_EQ(ItemPassWordChange(session, 0, owner, nullptr, "secret"), 0u);
  ASSERT_EQ(LsPasswordStore(Data(), &other, "another"), 0u);
  struct Case {
    const VELAPI_xItemId* item;
    const char* password;
    uint32_t match;
  } cases[] = {
      {&owner, "secret", 1}, {&owner, "SeCrEt", 1},  // the check ignores case
      {&owner, "secret!", 0}, {&owner, "", 0},       {&owner, "another", 0},
      {&other, "secret", 0}, {&other, "another", 1}, {&owner, "secret", 1},
  };
  for (const Case& c : cases) {
    uint32_t found = 0, match = 9;
    EXPECT_EQ(LsPasswordCheck(Data(), c.item, c.password, &found, &match), 0u);
    EXPECT_EQ(found, 1u);
    EXPECT_EQ(match, c.match) << c.item->number << " " << c.password;
  }
  // A new salt for the same password: its hash is checked on its own, and
  // the old one, replaced, no longer counts for a wrong password either.
  ASSERT_EQ(ItemPassWordChange(session, 0, owner, "secret", "changed"), 0u);
  ASSERT_EQ(ItemPassWordChange(session, 0, owner, "changed", "secret"), 0u);
  uint32_t found = 0, match = 0;
  EXPECT_EQ(LsPasswordCheck(Data(), &owner, "secret", &found, &match), 0u);
  EXPECT_EQ(match, 1u);
  EXPECT_EQ(LsPasswordCheck(Data(), &owner, "changed", &found, &match), 0u);
  EXPECT_EQ(match, 0u);
}

// The hash made on a thread of its own is written only by Finish, as the
// item's one hash record: the password (in any case) matches it, another
// does not, an older hash is replaced, and a job given up writes nothing.
TEST_F(OpsTest, AHashMadeAsideIsWrittenOnlyWhenFinished) {
  VELAPI_xItemId owner = Item(300);
  auto check = [&](const char* password, uint32_t* found) {
    uint32_t match = 9;
    EXPECT_EQ(LsPasswordCheck(Data(), &owner, password, found, &match), 0u);
    return match;
  };
  uint32_t found = 9;
  {
    LST_PasswordHashJob job;
    EXPECT_EQ(job.Finish(session, &owner), 0u);  // nothing started: nothing written
    job.Start("given-up");
    EXPECT_TRUE(job.Started());
    job.Discard();
    EXPECT_FALSE(job.Started());
    job.Start("left-running");  // the destructor waits for it
  }
  check("given-up", &found);
  EXPECT_EQ(found, 0u);

  ASSERT_EQ(ItemPassWordChange(session, 0, owner, nullptr, "older"), 0u);
  LST_PasswordHashJob job;
  job.Start("Aside-Made");
  EXPECT_EQ(check("older", &found), 1u);  // still the old one until Finish
  EXPECT_EQ(job.Finish(session, &owner), 0u);
  EXPECT_FALSE(job.Started());
  EXPECT_EQ(check("aside-made", &found), 1u);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(check("older", &found), 0u);
  EXPECT_EQ(check("Aside-Mad", &found), 0u);
  EXPECT_EQ(ItemPassWordChange(session, 0, owner, "ASIDE-MADE", "next"), 0u);
  // Only the first ITEM_T_PASSWORD bytes count, as in an item record.
  job.Start("0123456789abcdefTAIL");
  EXPECT_EQ(job.Finish(session, &owner), 0u);
  EXPECT_EQ(check("0123456789abcdef", &found), 1u);
}

}  // namespace
