// The local configuration record's name block, as the owner record of a
// store made off-line takes it over.
#include <gtest/gtest.h>

#include <string>

#include "data/KDR_Database.h"
#include "data/KDR_LocalConfig.h"

namespace {

TEST(LocalConfig, TypedNameFillsTheNameBlock) {
  struct Case {
    const char* typed;
    const char* surname;
    const char* given;
    const char* initials;
  } cases[] = {
      {"Ada Lovelace", "Lovelace", "Ada", ""},
      {"  Ada   King  Lovelace ", "Lovelace", "Ada", "King"},
      {"Ada B. C. Lovelace", "Lovelace", "Ada", "B. C"},  // initials cut to 4
      {"Lovelace", "", "Lovelace", ""},  // a single word is the given name
      {"  Ada\t", "", "Ada", ""},
      {"Maximiliana-Theodora", "", "Maximiliana-Theo", ""},
      {"", "", "", ""},
      {"Maximiliana-Theodora Vandersteen-Oppenheimer-Wolfeschlegelstein",
       "Vandersteen-Oppenheimer-Wolfeschlegelste", "Maximiliana-Theo", ""},
  };
  for (const Case& c : cases) {
    lsConfig config;
    config.SetTypedName("Previous Long Name Here");
    config.SetTypedName(c.typed);
    EXPECT_STREQ(config.surname, c.surname) << c.typed;
    EXPECT_STREQ(config.givenName, c.given) << c.typed;
    EXPECT_STREQ(config.initials, c.initials) << c.typed;
    // Nothing of an earlier name stays behind the terminators.
    const char* block = config.NameBlock();
    size_t used = std::string(config.surname).size();
    std::string tail(block + used, 41 - used);
    EXPECT_EQ(tail, std::string(tail.size(), '\0')) << c.typed;
    EXPECT_EQ(std::string(config.rest, 5), std::string(5, '\0'));
    EXPECT_TRUE(config.firstText.IsEmpty());
  }
}

TEST(LocalConfig, NameBlockBecomesTheOfflineOwnersName) {
  lsConfig config;
  config.SetTypedName("Ada King Lovelace");
  VELAPI_Item owner;
  KDR_Database::BuildOfflineOwner(config.NameBlock(), owner);
  const char* raw = reinterpret_cast<const char*>(&owner);
  EXPECT_STREQ(raw + 132, "Lovelace");
  EXPECT_STREQ(raw + 132 + 41, "Ada");
  EXPECT_STREQ(raw + 132 + 58, "King");
}

}  // namespace
