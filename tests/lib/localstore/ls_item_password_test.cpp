// Item passwords on a local session: the store keeps only a hash, so the
// client's checks of the old password go through it.
#include <gtest/gtest.h>

#include "lib/api/api_item.h"
#include "lib/localstore/ls_items.h"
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

}  // namespace
