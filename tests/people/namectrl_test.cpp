// Name resolution: the text rules on their own, then typed names resolved
// against calserver's sample directory through a name control whose field
// is a string.
#include <gtest/gtest.h>

#include "foundation/KDR_Except.h"
#include "tests/people/people_fixture.h"

namespace {

struct ClassifyCase {
  const char* text;
  int32_t kind;
  const char* name;
};

TEST(NameTextTest, ClassifyTellsPeopleResourcesAndGroupsApart) {
  const ClassifyCase cases[] = {
      {"res:room/12", kNameTextResource, "ROOM/12"},
      {"  RE:Birch", kNameTextResource, "BIRCH"},
      {"r:x", kNameTextResource, "X"},
      {"gr: Sales", kNameTextGroup, "SALES"},
      {"GRP:Planning", kNameTextGroup, "PLANNING"},
      {"RESERVATION", kNameTextPerson, "RESERVATION"},  // differs at its fourth character
      {"RES", kNameTextPerson, "RES"},                  // ends inside the prefix
      {"RES:", kNameTextResource, ""},
      {"  berg", kNameTextPerson, "  BERG"},
      {"Maria Berg", kNameTextPerson, "MARIA BERG"},
  };
  for (const ClassifyCase& c : cases) {
    KDR_String text(c.text), name;
    EXPECT_EQ(KDR_NameCtrl::ClassifyText(text, name), c.kind) << c.text;
    EXPECT_STREQ(name.GetBuffer(), c.name) << c.text;
  }
}

TEST(NameTextTest, TermsAreCutAtTheWildcardAndToTheirSize) {
  EXPECT_STREQ(KDR_NameCtrl::MakeSearchTerm(" Berg*x ", 40).GetBuffer(), "Berg");
  EXPECT_STREQ(KDR_NameCtrl::MakeSearchTerm("ABCDEFGHIJ", 5).GetBuffer(), "ABCD");
  EXPECT_STREQ(KDR_NameCtrl::MakeInitialTerm("A.").GetBuffer(), "A");
  EXPECT_STREQ(KDR_NameCtrl::MakeInitialTerm("MARIA").GetBuffer(), "MARI");
  EXPECT_TRUE(KDR_NameCtrl::IsBlank(KDR_String(" \t\n\v\f\r")));
  EXPECT_FALSE(KDR_NameCtrl::IsBlank(KDR_String(" x")));
  EXPECT_STREQ(KDR_NameCtrl::BlanksToCarets(KDR_String("van Dyke")).GetBuffer(), "van^Dyke");
}

TEST(NameTextTest, PersonNamesSplitIntoWordsAndOrganisationalUnits) {
  std::vector<KDR_String> words;
  bool hasOrg = false;
  KDR_String org;
  KDR_NameCtrl::SplitPersonName(KDR_String("  ANNA  VAN^DYKE/SALES"), words, hasOrg, org);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_STREQ(words[1].GetBuffer(), "VAN DYKE");
  EXPECT_TRUE(hasOrg);
  EXPECT_STREQ(org.GetBuffer(), "SALES");

  struct UnitCase {
    const char* org;
    const char* units[4];
    std::vector<int> errors;
  };
  const UnitCase cases[] = {
      {"SALES/OU3=PARIS", {"SALES", "", "PARIS", ""}, {}},
      {"OU2=A/B", {"", "A", "", ""}, {7}},
      {"A/B/C/D/E", {"A", "B", "C", "D"}, {}},
      {"OU1=X/OU1=Y", {"X", "", "", ""}, {6, 7}},
      {" OU4 = Z ", {"", "", "", "Z"}, {}},
  };
  PeopleDatabase* none = nullptr;
  for (const UnitCase& c : cases) {
    TestNameCtrl ctrl(none);
    KDR_String units[4];
    ctrl.ParseOrgUnits(KDR_String(c.org), units);
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(units[k].GetBuffer(), c.units[k]) << c.org << " " << k;
    EXPECT_EQ(ctrl.errors, c.errors) << c.org;
  }
}

class NameResolutionTest : public PeopleTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StartPeople());
    SignOnMaren();
    ctrl_.reset(new TestNameCtrl(db_.get()));
  }
  // The resolved item, or the code thrown.
  uint32_t Resolve(const char* text, VELAPI_xItemId* id, int* result = nullptr) {
    ctrl_->SetText(KDR_String(text));
    return ServiceCode([&] {
      int r = ctrl_->GetItemId(*id);
      if (result != nullptr) *result = r;
    });
  }
  std::unique_ptr<TestNameCtrl> ctrl_;
};

TEST_F(NameResolutionTest, EachReadingOfTheWordsFindsThePerson) {
  struct Case {
    const char* typed;
    VELAPI_xItemId id;
    const char* shown;
  };
  const Case cases[] = {
      {"Maren Lindqvist", kMarenId, "Maren ML. Lindqvist"},   // given, surname
      {"lindqvist maren", kMarenId, "Maren ML. Lindqvist"},   // surname, given
      {"ML Lindqvist", kMarenId, "Maren ML. Lindqvist"},      // initials, surname
      {"Okafor", kTobinId, "Tobin TO. Okafor"},               // the surname alone
      {"ilse", kIlseId, "Ilse IV. Varga"},                    // then the given name alone
      {"Tobin T Okafor", kTobinId, "Tobin TO. Okafor"},       // given, initials, surname
      {"Lindqvist/Planning", kMarenId, "Maren ML. Lindqvist/Planning///"},
  };
  for (const Case& c : cases) {
    VELAPI_xItemId id{};
    int result = -1;
    EXPECT_EQ(Resolve(c.typed, &id, &result), 0u) << c.typed;
    EXPECT_EQ(result, 1) << c.typed;
    EXPECT_EQ(id.number, c.id.number) << c.typed;
    EXPECT_EQ(id.node, c.id.node) << c.typed;
    EXPECT_EQ(ctrl_->text, c.shown) << c.typed;
    EXPECT_TRUE(ctrl_->IsResolved()) << c.typed;
  }
}

TEST_F(NameResolutionTest, FailuresCarryTheirCodes) {
  VELAPI_xItemId id{};
  EXPECT_EQ(Resolve("   ", &id), KDR_NAME_EMPTY);
  EXPECT_EQ(Resolve("Nobody Here", &id), KDR_NAME_NOT_FOUND);
  EXPECT_EQ(Resolve("grp:Planning", &id), KDR_NAME_IS_GROUP);
  ctrl_->SetOptions(kNamePeople, 0, 0);
  EXPECT_EQ(Resolve("res:birch", &id), KDR_NAME_KIND_REFUSED);
  EXPECT_EQ(Resolve("grp:planning", &id), KDR_NAME_KIND_REFUSED);
  ctrl_->SetOptions(kNameResources, 0, 0);
  EXPECT_EQ(Resolve("Lindqvist", &id), KDR_NAME_KIND_REFUSED);
  EXPECT_FALSE(ctrl_->IsResolved());
}

TEST_F(NameResolutionTest, ResourcesAndGroupsGetTheirCanonicalText) {
  // Resources of the signed-on user's node (calserver answers node 0 with
  // nothing).
  ctrl_->SetOptions(7, 1, 0);
  VELAPI_xItemId id{};
  EXPECT_EQ(Resolve("res:room", &id), 0u);
  EXPECT_EQ(id.number, kRoomId.number);
  EXPECT_EQ(ctrl_->text, "RES:Room Birch");

  // No whole name "ROOM BIRCH/R-101*": the split at the "/" finds it, and
  // the number that was searched is shown.
  EXPECT_EQ(Resolve("res:Room Birch/R-1", &id), 0u);
  EXPECT_EQ(id.number, kRoomId.number);
  EXPECT_EQ(ctrl_->text, "RES:Room Birch/R-101");

  VELAPI_xGroupId group{};
  ctrl_->SetText(KDR_String("gr: plan"));
  EXPECT_EQ(ServiceCode([&] { EXPECT_EQ(ctrl_->GetGroupId(group), 1); }), 0u);
  EXPECT_EQ(ctrl_->text, "GRP:Planning");
  EXPECT_EQ(ServiceCode([&] { ctrl_->GetItemId(id); }), KDR_NAME_IS_GROUP);

  // A person text that finds nobody falls back to the groups.
  ctrl_->SetText(KDR_String("planning"));
  bool isGroup = false;
  EXPECT_EQ(ServiceCode([&] { EXPECT_EQ(ctrl_->Resolve(id, group, isGroup), 1); }), 0u);
  EXPECT_TRUE(isGroup);
  EXPECT_EQ(ctrl_->text, "GRP:Planning");
}

TEST_F(NameResolutionTest, AResolvedTextIsNotSearchedAgainUntilItChanges) {
  VELAPI_xItemId id{};
  ASSERT_EQ(Resolve("Lindqvist", &id), 0u);
  const int writes = ctrl_->writes;
  // A second resolve answers from the cache: nothing is written back.
  ASSERT_EQ(ServiceCode([&] { ctrl_->GetItemId(id); }), 0u);
  EXPECT_EQ(ctrl_->writes, writes);
  // SetItem writes the record's text but leaves the control unresolved.
  VELAPI_Item record{};
  db_->ItemGetById(kTobinId, record);
  ctrl_->SetItem(record);
  EXPECT_EQ(ctrl_->text, "Tobin TO. Okafor");
  EXPECT_FALSE(ctrl_->IsResolved());
  ASSERT_EQ(ServiceCode([&] { ctrl_->GetItemId(id); }), 0u);
  EXPECT_EQ(id.number, kTobinId.number);
  // A resource record is written through the name format.
  db_->ItemGetById(kRoomId, record);
  ctrl_->SetItem(record);
  EXPECT_EQ(ctrl_->text, "res:Room Birch/R-101");
}

TEST_F(NameResolutionTest, SeveralMatchesAreOfferedAndACancelledChoiceResolvesNothing) {
  VELAPI_xItemId id{};
  int result = -1;
  // Every person of node 1 has "a" in no fixed place; "*" as the surname
  // matches them all.
  EXPECT_EQ(Resolve("*", &id, &result), 0u);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(ctrl_->selectKinds.size(), 1u);
  EXPECT_GT(ctrl_->selectCounts[0], 1u);
  EXPECT_FALSE(ctrl_->IsResolved());
  ctrl_->chooseFirst = true;
  EXPECT_EQ(Resolve("*", &id, &result), 0u);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(ctrl_->IsResolved());
}

TEST_F(NameResolutionTest, CheckShowsFailuresInsteadOfThrowing) {
  ctrl_->SetText(KDR_String("  "));
  ctrl_->Check();
  EXPECT_EQ(ctrl_->errors, std::vector<int>({1}));
  EXPECT_EQ(ctrl_->text, "");  // emptied

  ctrl_->errors.clear();
  ctrl_->SetText(KDR_String("Nobody Here"));
  ctrl_->Check();
  EXPECT_EQ(ctrl_->errors, std::vector<int>({3}));
  EXPECT_EQ(ctrl_->resolvedNotices, 0);

  ctrl_->errors.clear();
  ctrl_->SetText(KDR_String("Maren Lindqvist"));
  ctrl_->Check();
  EXPECT_TRUE(ctrl_->errors.empty());
  EXPECT_EQ(ctrl_->resolvedNotices, 1);
  // Check searches again even when resolved.
  const int writes = ctrl_->writes;
  ctrl_->Check();
  EXPECT_GT(ctrl_->writes, writes);
  EXPECT_EQ(ctrl_->resolvedNotices, 2);

  ctrl_->errors.clear();
  ctrl_->SetOptions(kNamePeople, 0, 0);
  ctrl_->SetText(KDR_String("grp:planning"));
  ctrl_->Check();
  EXPECT_EQ(ctrl_->errors, std::vector<int>({2}));
}

}  // namespace
