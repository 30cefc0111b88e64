// Person and resource names in the user's name format, and the name caches.
#include <string>

#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/prefs/prefs_fixture.h"

namespace {

// A record of the session's node with the given name parts.
VELAPI_Item Person(uint16_t number, const char* given, const char* initials, const char* surname) {
  VELAPI_Item r;
  std::memset(&r, 0, sizeof r);
  r.ItemKey = {number, 1};
  r.item_class = ITEM_CLASS_PERSON;
  std::snprintf(r.x400_name, 41, "%s", surname);
  std::snprintf(r.x400_name + 41, 17, "%s", given);
  std::snprintf(r.x400_name + 58, 6, "%s", initials);
  return r;
}

VELAPI_Item Resource(uint16_t number, const char* name, const char* resourceNumber,
                     const char* location = "") {
  VELAPI_Item r;
  std::memset(&r, 0, sizeof r);
  r.ItemKey = {number, 1};
  r.item_class = ITEM_CLASS_RESOURCE;
  std::snprintf(r.texts + 237, 33, "%s", name);
  std::snprintf(r.texts + 270, 11, "%s", resourceNumber);
  std::snprintf(r.texts + 16, 129, "%s", location);
  return r;
}

class Names : public SignedOnPrefsTest {
 protected:
  void SetUp() override {
    StartSignedOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_.get());
  }
  std::string Display(const VELAPI_Item& r, const KDR_GenPrefs& p) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatDisplayName(r, db_.get(), s, p);
    return s.GetBuffer();
  }
  std::string Plain(const VELAPI_Item& r, const KDR_GenPrefs& p) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatPlainName(r, db_.get(), s, p);
    return s.GetBuffer();
  }
  KDR_GenPrefs Prefs(uint32_t nameFormat, uint32_t resFormat = 0) {
    KDR_GenPrefs p = *KDR_GenPrefsDlog::GetGenPrefs();
    p.NameFormat = nameFormat;
    p.ResFormat = resFormat;
    return p;
  }
};

// Every cell of the person table: the column is 1 for initials, 2 for a
// surname, 4 for a given name. A NameFormat above 4 counts as 4.
TEST_F(Names, PersonPatternTable) {
  const char* expected[6][8] = {
      {"", "", "Cole", "Cole", "Ann", "Ann", "Ann Cole", "Ann Cole"},
      {"", "B.", "Cole", "B. Cole", "Ann", "Ann B.", "Ann Cole", "Ann B. Cole"},
      {"", "B.", "Cole", "Cole, B.", "Ann", "Ann B.", "Ann Cole", "Ann Cole, B."},
      {"", "", "Cole", "Cole", "Ann", "Ann", "Cole, Ann", "Cole, Ann"},
      {"", "B.", "Cole", "Cole, B.", "Ann", "Ann B.", "Cole, Ann", "Cole, Ann B."},
      {"", "B.", "Cole", "Cole, B.", "Ann", "Ann B.", "Cole, Ann", "Cole, Ann B."},
  };
  const uint32_t formats[6] = {0, 1, 2, 3, 4, 9};
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 8; ++column) {
      VELAPI_Item r = Person(400, column & 4 ? "Ann" : "", column & 1 ? "B" : "",
                             column & 2 ? "Cole" : "");
      SCOPED_TRACE(testing::Message() << "NameFormat " << formats[row] << " column " << column);
      EXPECT_EQ(Display(r, Prefs(formats[row])), expected[row][column]);
      EXPECT_EQ(Plain(r, Prefs(formats[row])), expected[row][column]);
    }
  }
  // The system items 1, 2, 3 and 6 are named as people; other kinds are
  // not named and the result keeps its text.
  VELAPI_Item system = Person(2, "Calendar", "", "Administrator");
  system.item_class = 0;
  EXPECT_EQ(Display(system, Prefs(4)), "Administrator, Calendar");
  system.ItemKey.number = 4;
  KDR_String kept("kept");
  KDR_GenPrefsDlog::FormatDisplayName(system, db_.get(), kept, Prefs(4));
  EXPECT_STREQ(kept.GetBuffer(), "kept");
}

// The resource table: 1 for a number, 2 for a name. A ResFormat above 2
// counts as 0.
TEST_F(Names, ResourcePatternTable) {
  const char* expected[4][4] = {
      {"", "", "Main Hall", "Main Hall"},
      {"", "R300", "Main Hall", "Main Hall, R300"},
      {"", "R300", "Main Hall", "R300, Main Hall"},
      {"", "", "Main Hall", "Main Hall"},
  };
  const uint32_t formats[4] = {0, 1, 2, 3};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      VELAPI_Item r = Resource(401, column & 2 ? "Main Hall" : "", column & 1 ? "R300" : "");
      SCOPED_TRACE(testing::Message() << "ResFormat " << formats[row] << " column " << column);
      EXPECT_EQ(Plain(r, Prefs(4, formats[row])), expected[row][column]);
    }
}

TEST_F(Names, OrganisationPartsLocationAndNode) {
  VELAPI_Item r = Person(402, "Ann", "", "Cole");
  std::snprintf(r.x400_org, 33, "%s", "Sales");          // unit 1
  std::snprintf(r.x400_org + 132, 65, "%s", "Works");    // organisation
  std::snprintf(r.x400_name + 64, 4, "%s", "Jr");        // generation
  KDR_GenPrefs p = Prefs(0);
  p.OrgUnits = KDR_ORG_OU1 | KDR_ORG_ORGANISATION | KDR_ORG_OU2;  // unit 2 is empty
  EXPECT_EQ(Display(r, p), "Ann Cole/Sales/Works");
  p.OrgFormat = 1;
  EXPECT_EQ(Display(r, p), "Ann Cole, OU1=Sales, O=Works");
  p.OrgUnits |= KDR_ORG_GENERATION;
  EXPECT_EQ(Display(r, p), "Ann Cole, G=Jr, OU1=Sales, O=Works");
  p.OrgFormat = 0;
  EXPECT_EQ(Display(r, p), "Ann Cole Jr /Sales/Works");
  EXPECT_EQ(Plain(r, p), "Ann Cole");

  // The location's first line follows a resource, after one blank.
  KDR_GenPrefs q = Prefs(4, 1);
  EXPECT_EQ(Display(Resource(403, "Main Hall", "R300"), q), "Main Hall, R300 ");
  EXPECT_EQ(Display(Resource(403, "Main Hall", "R300", "East wing\r\nFloor 2"), q),
            "Main Hall, R300 East wing");

  // Items of other nodes: " (R)", and the node's name when it is known.
  db_->NodeListLoad();
  VELAPI_Item ruben = Person(300, "Ruben", "", "Castell");
  ruben.ItemKey.node = 2;
  EXPECT_EQ(Display(ruben, Prefs(0)), "Ruben Castell (R) (Harbour) ");
  VELAPI_Item unknown = Person(403, "Ann", "", "Cole");
  unknown.ItemKey.node = 7;
  EXPECT_EQ(Display(unknown, Prefs(0)), "Ann Cole (R)");
}

TEST_F(Names, InitialsShortAndPersonNames) {
  struct Case {
    VELAPI_Item record;
    const char* initials;
  } cases[] = {
      {Resource(410, "Main Hall", "R300"), "M.H R30"},
      {Resource(411, "Boardroom", "R300"), "Boardroom R30"},
      {Resource(412, "Boardroom", ""), "Boardr"},
      {Resource(413, "", "R300"), ""},
      {Person(414, "Ann", "B", "Cole"), "A.B.C"},
      {Person(415, "Ann", "", "Cole"), "A.C"},
  };
  for (Case& c : cases) {
    KDR_String s("old");
    KDR_GenPrefsDlog::FormatInitials(c.record, s);
    EXPECT_STREQ(s.GetBuffer(), c.initials);
  }
  KDR_String s;
  KDR_GenPrefsDlog::FormatShortName(Resource(416, "Main Hall", "R300"), db_.get(), s);
  EXPECT_STREQ(s.GetBuffer(), "Main Hall");
  KDR_GenPrefsDlog::FormatShortName(Person(417, "Ann", "B", "Cole"), db_.get(), s);
  EXPECT_STREQ(s.GetBuffer(), "Ann Cole");

  KDR_GenPrefsDlog::GetPersonName(kTobinId, s);
  EXPECT_STREQ(s.GetBuffer(), "Okafor, Tobin");
  KDR_GenPrefsDlog::GetGenPrefs()->NameFormat = 1;
  KDR_GenPrefsDlog::FormatPersonName(KDR_String(""), KDR_String("Cole"), s);
  EXPECT_STREQ(s.GetBuffer(), "Cole");
  KDR_GenPrefsDlog::GetGenPrefs()->NameFormat = 3;
  KDR_GenPrefsDlog::FormatPersonName(KDR_String("Ann"), KDR_String(""), s);
  EXPECT_STREQ(s.GetBuffer(), "Ann");

  // The full names use fixed settings whatever the user chose.
  KDR_GenPrefsDlog::GetFullOrgName(kTobinId, db_.get(), s);
  EXPECT_STREQ(s.GetBuffer(), "Tobin TO. Okafor");
  KDR_GenPrefsDlog::FormatFullOrgName(Resource(418, "Main Hall", "R300"), db_.get(), s);
  EXPECT_STREQ(s.GetBuffer(), "Main Hall, R300");
}

// A cached name is not read again: the record changed on the server still
// shows its old name, until the id is forgotten.
TEST_F(Names, SecondLookupReadsNothing) {
  KDR_String first, second, third;
  KDR_GenPrefsDlog::GetItemDisplayName(kMarenId, db_.get(), first);
  EXPECT_STREQ(first.GetBuffer(), "Lindqvist, Maren ML.");
  ChangeOwnRecord([](VELAPI_Item& r) { std::snprintf(r.x400_name, 41, "%s", "Berg"); });
  KDR_GenPrefsDlog::GetItemDisplayName(kMarenId, db_.get(), second);
  EXPECT_STREQ(second.GetBuffer(), "Lindqvist, Maren ML.");
  KDR_GenPrefsDlog::ForgetName(kMarenId);
  KDR_GenPrefsDlog::GetItemDisplayName(kMarenId, db_.get(), third);
  EXPECT_STREQ(third.GetBuffer(), "Berg, Maren ML.");
}

// The 501st distinct name drops the one used least recently.
TEST_F(Names, DisplayCacheDropsTheLeastRecentlyUsed) {
  auto name = [this](uint16_t n, const char* surname) {
    KDR_String s;
    KDR_GenPrefsDlog::FormatItemDisplayName(Person(n, "Ann", "", surname), db_.get(), s);
    return std::string(s.GetBuffer());
  };
  for (uint16_t n = 1000; n < 1500; ++n) name(n, "Old");
  EXPECT_EQ(name(1000, "New"), "Old, Ann");  // a hit: now the newest
  name(1500, "Old");                          // the 501st
  EXPECT_EQ(name(1000, "New"), "Old, Ann");
  EXPECT_EQ(name(1001, "New"), "New, Ann");  // dropped, built again
}

// The data layer's reload of all cached data empties the name caches.
TEST_F(Names, ReloadAllEmptiesTheCaches) {
  KDR_GenPrefsDlog::InstallDataFormats();
  KDR_String s;
  KDR_GenPrefsDlog::FormatItemDisplayName(Person(420, "Ann", "", "Old"), db_.get(), s);
  KDR_GenPrefsDlog::FormatInitials(Person(420, "Ann", "", "Old"), s);
  Cache()->ReloadAll();
  KDR_GenPrefsDlog::FormatItemDisplayName(Person(420, "Ann", "", "New"), db_.get(), s);
  EXPECT_STREQ(s.GetBuffer(), "New, Ann");
  KDR_GenPrefsDlog::FormatInitials(Person(420, "Bob", "", "New"), s);
  EXPECT_STREQ(s.GetBuffer(), "B.N");
}

}  // namespace
