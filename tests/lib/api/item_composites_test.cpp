// The composite item names (NA, OU, OR, NO, X4) with every field written to
// its full size and no terminator: each composite stays within its standard
// width and within the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/api/api_template.h"

namespace {

// Every name and organisation byte set, no terminators anywhere.
VELAPI_Item FullWidthItem() {
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  item.item_class = ITEM_CLASS_PERSON;
  memset(item.x400_name, 'n', sizeof item.x400_name);
  memset(item.x400_org, 'o', sizeof item.x400_org);
  memset(item.texts, 't', sizeof item.texts);
  item.ItemKey.node = 2;  // remote (no session: the own node is 0), marked " (R)"
  return item;
}

using Builder = void (*)(const VELAPI_Item*, char*, uint32_t);
void NameOU(const VELAPI_Item* i, char* b, uint32_t n) { FmtItemNameOU(nullptr, i, b, n); }
void X400(const VELAPI_Item* i, char* b, uint32_t n) { FmtItemX400(nullptr, i, b, n); }

TEST(ItemComposites, UnterminatedFieldsAreCutToTheStandardWidths) {
  const VELAPI_Item item = FullWidthItem();
  struct Case {
    const char* code;
    Builder build;
    const char* directive;
    size_t width;
  } cases[] = {
      {"NA", FmtItemName, "%NA", 67}, {"OU", FmtItemOU, "%OU", 131},
      {"OR", FmtItemOR, "%OR", 102},  {"NO", NameOU, "%NO", 203},
      {"X4", X400, "%X4", 306},
  };
  for (const Case& c : cases) {
    // A buffer of the standard width plus one, guarded by a canary.
    std::string buffer(c.width + 1 + 16, '#');
    c.build(&item, &buffer[0], static_cast<uint32_t>(c.width + 1));
    EXPECT_EQ(strlen(buffer.c_str()), c.width) << c.code;
    EXPECT_EQ(buffer.substr(c.width + 1), std::string(16, '#')) << c.code;

    // The directive prints the same composite.
    char out[512];
    ASSERT_EQ(FmtItem(nullptr, out, sizeof out, c.directive, &item), 0u) << c.code;
    EXPECT_EQ(std::string(out), buffer.c_str()) << c.code;

    // A smaller caller buffer gets a cut, terminated copy.
    char small[12];
    memset(small, '#', sizeof small);
    c.build(&item, small, 8);
    EXPECT_EQ(strlen(small), 7u) << c.code;
    EXPECT_EQ(std::string(small), std::string(buffer.c_str()).substr(0, 7)) << c.code;
    EXPECT_EQ(small[8], '#') << c.code;
  }
  // The name's four fields at their widths: 40, 16, 5 and 3 characters.
  char name[68];
  FmtItemName(&item, name, sizeof name);
  EXPECT_EQ(std::string(name), std::string(40, 'n') + "," + std::string(16, 'n') + "," +
                                   std::string(5, 'n') + "," + std::string(3, 'n'));
  // Single-field directives are cut at their widths too.
  char out[64];
  ASSERT_EQ(FmtItem(nullptr, out, sizeof out, "%sn|%co|%ex", &item), 0u);
  EXPECT_EQ(std::string(out), std::string(40, 'n') + "|ooo|ttttt");
}

TEST(ItemComposites, NoBufferOrNoRoomWritesNothing) {
  const VELAPI_Item item = FullWidthItem();
  char one[2] = {'#', '#'};
  FmtItemX400(nullptr, &item, one, 0);
  EXPECT_EQ(one[0], '#');
  FmtItemX400(nullptr, &item, one, 1);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(one[1], '#');
  FmtItemName(&item, nullptr, 10);  // must not crash
}

}  // namespace
