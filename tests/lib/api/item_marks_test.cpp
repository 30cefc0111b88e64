// Where an item lives, as the item calls, the display name and the record
// templates tell it: all three must agree, with and without a session.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/api/api_item.h"
#include "lib/api/api_session.h"
#include "lib/api/api_template.h"

namespace {

TEST(ItemMarks, ItemCallsNameAndTemplatesAgree) {
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  s->node_id = 1;
  VELAPI_Item lena;
  memset(&lena, 0, sizeof lena);
  lena.item_class = ITEM_CLASS_PERSON;
  strcpy(lena.x400_name, "Okafor");
  strcpy(lena.x400_name + 41, "Lena");
  lena.ItemKey.number = 310;

  struct Case {
    bool session;
    uint16_t node;
    const char* where;  // %rl
    const char* mark;   // %is
  } cases[] = {
      {true, 1, "local", ""},        {true, 2, "remote", "(R)"},
      {true, 59999, "remote", "(R)"}, {true, 60000, "foreign", "(F)"},
      {true, 60007, "foreign", "(F)"}, {true, 60015, "foreign", "(F)"},
      {true, 60016, "remote", "(R)"},
      // Without a session the own node is 0.
      {false, 0, "local", ""},        {false, 1, "remote", "(R)"},
      {false, 60003, "foreign", "(F)"},
  };
  for (const Case& c : cases) {
    BA_PTR session = c.session ? s : nullptr;
    lena.ItemKey.node = c.node;
    std::string label = std::to_string(c.node) + (c.session ? " on node 1" : " without session");
    uint32_t foreign = 9, remote = 9;
    EXPECT_EQ(ItemIsForeign(session, &lena.ItemKey, &foreign), 0u);
    EXPECT_EQ(ItemIsRemote(session, &lena.ItemKey, &remote), 0u);
    EXPECT_EQ(foreign, strcmp(c.where, "foreign") == 0 ? 1u : 0u) << label;
    EXPECT_EQ(remote, strcmp(c.where, "remote") == 0 ? 1u : 0u) << label;

    char out[64];
    ASSERT_EQ(FmtItem(session, out, sizeof out, "%rl|%is", &lena), 0u) << label;
    EXPECT_EQ(std::string(c.where) + "|" + c.mark, out) << label;

    // The display name marks a remote item only; a foreigner is not remote.
    ASSERT_EQ(ItemNameGet(session, &lena, out, sizeof out, 4), 0u) << label;
    EXPECT_STREQ(out, strcmp(c.where, "remote") == 0 ? "Okafor, Lena  (R)" : "Okafor, Lena ")
        << label;
  }
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}

}  // namespace
