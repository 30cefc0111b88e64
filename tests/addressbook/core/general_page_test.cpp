// The General page's logic with stand-ins for its controls: which
// attributes a switch of kind or a save marks, the extension field, the
// relationship chooser and the country completion.
#include <map>
#include <set>
#include <string>

#include "addressbook/core/KDR_ABPageGeneral.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_lists.h"
#include "tests/addressbook/core/ab_core_fixture.h"

namespace {

class FakeGeneral : public KDR_ABPageGeneral {
 public:
  // The choosers' selected values; absent: nothing selected.
  std::map<Chooser, uint32_t> selected;
  VELAPI_ABPhone phone{};
  std::string extension;
  bool extensionEnabled = false;
  std::map<Field, std::string> texts;
  std::string completion;
  uint32_t completionFrom = 0, completionTo = 0;

  void Pick(Chooser chooser, uint32_t value) {
    selected[chooser] = value;
    if (chooser == kPhone) SyncPhone();
    if (chooser == kEmail) SyncEmail();
    if (chooser == kAddress) SyncAddress();
  }
  void TypeCountry(const char* text) {
    texts[kCountry] = text;
    CompleteCountry();
  }

 protected:
  bool GetSelected(Chooser chooser, uint32_t& value) override {
    auto it = selected.find(chooser);
    if (it == selected.end()) return false;
    value = it->second;
    return true;
  }
  bool SelectRelation(uint16_t type) override {
    if (type > 10) {
      selected.erase(kRelation);
      return false;
    }
    selected[kRelation] = type;
    return true;
  }
  void GetPhone(VELAPI_ABPhone& p, KDR_String& ext) override {
    p = phone;
    ext = extension.c_str();
  }
  void SetPhone(const VELAPI_ABPhone& p, const char* ext) override {
    phone = p;
    extensionEnabled = ext != nullptr;
    extension = ext != nullptr ? ext : "";
  }
  void GetText(Field field, KDR_String& text) override { text = texts[field].c_str(); }
  void SetText(Field field, const KDR_String& text) override { texts[field] = text.GetBuffer(); }
  void ShowCountry(const KDR_String& country) override { texts[kCountry] = country.GetBuffer(); }
  void ShowCompletion(const KDR_String& label, uint32_t from, uint32_t to) override {
    completion = label.GetBuffer();
    texts[kCountry] = completion;
    completionFrom = from;
    completionTo = to;
  }
  void Listen(bool) override {}
};

std::set<std::string> Keys(BK_LIST set) {
  std::set<std::string> out;
  char key[VELAPI_FIELD_NAME_SIZE];
  for (uint32_t c = BK_ListGetFirst(set, key, nullptr); c == 0;
       c = BK_ListGetNext(set, key, nullptr))
    out.insert(key);
  return out;
}

class GeneralPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FieldNameListCreate(&set_), 0u);
    page_.selected = {{KDR_ABPageGeneral::kPhone, 22629},
                      {KDR_ABPageGeneral::kEmail, KDR_AB_EMAIL1},
                      {KDR_ABPageGeneral::kWebPage, KDR_AB_WEB1},
                      {KDR_ABPageGeneral::kAddress, KDR_AB_BUSINESS}};
    page_.InitializePage(KDR_AB_MODE_EDIT, &set_);
    ::ABEntryClear(&record_);
    std::snprintf(record_.phones.business1.number, 21, "111");
    std::snprintf(record_.phones.business1_ext, 6, "12");
    std::snprintf(record_.phones.assistant1.number, 21, "999");
    std::snprintf(record_.phones.assistant1_ext, 6, "7");
    std::snprintf(record_.business.country, 33, "Germany");
    std::snprintf(record_.company.company, 65, "Acme");
    record_.phones.other = 42;
    record_.relationship_type = 3;
  }
  void TearDown() override { BK_ListDestroy(&set_); }

  FakeGeneral page_;
  BK_LIST set_ = nullptr;
  VELAPI_AddressBookEntry record_;
};

// A number typed for Business 1 stays under Business 1 when the user
// switches to Fax 1 (extension emptied and disabled); Assistant shows its
// own number and extension; each part marks only its own key.
TEST_F(GeneralPageTest, SwitchingPhoneKindsKeepsAndMarksEachPart) {
  page_.LoadPage(record_);
  EXPECT_STREQ(page_.phone.number, "111");
  EXPECT_TRUE(page_.extensionEnabled);
  EXPECT_EQ(page_.extension, "12");
  EXPECT_FALSE(page_.IsModified());

  std::snprintf(page_.phone.area, 6, "030");
  std::snprintf(page_.phone.number, 21, "5551234");
  page_.Pick(KDR_ABPageGeneral::kPhone, 22631);  // Fax 1
  EXPECT_FALSE(page_.extensionEnabled);
  EXPECT_EQ(page_.extension, "");
  EXPECT_EQ(Keys(set_), (std::set<std::string>{"PHONEAREA[QUAL_PHONE_BUSINESS]#1",
                                                "PHONENUMBER[QUAL_PHONE_BUSINESS]#1"}));
  page_.Pick(KDR_ABPageGeneral::kPhone, 22638);  // Assistant
  EXPECT_STREQ(page_.phone.number, "999");
  EXPECT_EQ(page_.extension, "7");
  page_.extension = "8";
  std::snprintf(page_.phone.number, 21, "999");  // retyped, equal
  std::snprintf(page_.phone.country, 6, "49");
  VELAPI_AddressBookEntry saved = record_;
  ASSERT_TRUE(page_.SavePage(saved));
  EXPECT_EQ(Keys(set_), (std::set<std::string>{"PHONEAREA[QUAL_PHONE_BUSINESS]#1",
                                                "PHONENUMBER[QUAL_PHONE_BUSINESS]#1",
                                                "PHONEEXT[QUAL_PHONE_ASSISTANT]#1",
                                                "PHONECOUNTRY[QUAL_PHONE_ASSISTANT]#1"}));
  EXPECT_STREQ(saved.phones.business1.area, "030");
  EXPECT_STREQ(saved.phones.business1.number, "5551234");
  EXPECT_STREQ(saved.phones.business1_ext, "12");
  EXPECT_STREQ(saved.phones.assistant1_ext, "8");
  EXPECT_STREQ(saved.phones.assistant1.country, "49");
  EXPECT_EQ(saved.phones.other, 42u);  // the other phone passes through
  EXPECT_STREQ(saved.company.company, "Acme");
  EXPECT_TRUE(page_.IsModified());
}

// A load keeps the kinds the choosers had, whether the user picked them
// or not, and whether or not the new entry holds a value of that kind:
// the entry's values of those kinds are shown.
TEST(GeneralPagePhoneKind, ALoadKeepsTheChoosersKinds) {
  enum : uint16_t { kBusiness2 = 22630, kFax1 = 22631, kAssistant = 22638 };
  struct Case {
    const char* what;
    uint16_t before;
    bool picked;  // the user chose `before` in the chooser
    const char* business2;
    const char* fax1;
    const char* mobile1;
    const char* shownNumber;
  } cases[] = {
      {"only a mobile number", kAssistant, false, "", "", "1701234567", ""},
      {"two other kinds hold numbers", kAssistant, false, "5550199", "", "1701234567", ""},
      {"the selected kind holds one", kFax1, false, "5550199", "5550100", "", "5550100"},
      {"no number at all", kAssistant, false, "", "", "", ""},
      {"the user's pick", kBusiness2, true, "5550199", "", "1701234567", "5550199"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGeneral page;
    BK_LIST set = nullptr;
    ASSERT_EQ(FieldNameListCreate(&set), 0u);
    page.InitializePage(KDR_AB_MODE_EDIT, &set);
    if (c.picked) page.Pick(KDR_ABPageGeneral::kPhone, c.before);
    else page.selected[KDR_ABPageGeneral::kPhone] = c.before;
    page.selected[KDR_ABPageGeneral::kEmail] = KDR_AB_EMAIL2;
    for (int entry = 0; entry < 2; ++entry) {
      VELAPI_AddressBookEntry record;
      ::ABEntryClear(&record);
      std::snprintf(record.phones.business2.number, 21, "%s", c.business2);
      std::snprintf(record.phones.fax1.number, 21, "%s", c.fax1);
      std::snprintf(record.phones.mobile1.number, 21, "%s", c.mobile1);
      page.LoadPage(record);
      EXPECT_EQ(page.GetShownPhone(), c.before);
      EXPECT_EQ(page.selected[KDR_ABPageGeneral::kPhone], c.before);
      EXPECT_EQ(page.selected[KDR_ABPageGeneral::kEmail], uint32_t{KDR_AB_EMAIL2});
      EXPECT_STREQ(page.phone.number, c.shownNumber);
      EXPECT_FALSE(page.IsModified());
    }
    BK_ListDestroy(&set);
  }
}

// A stored relationship outside 0-10 leaves the chooser empty and the
// record's value as it was; a chosen one is written and marked.
TEST_F(GeneralPageTest, TheRelationshipIsKeptOrWrittenAsChosen) {
  record_.relationship_type = 12;
  page_.LoadPage(record_);
  EXPECT_EQ(page_.selected.count(KDR_ABPageGeneral::kRelation), 0u);
  VELAPI_AddressBookEntry saved = record_;
  ASSERT_TRUE(page_.SavePage(saved));
  EXPECT_EQ(saved.relationship_type, 12u);
  EXPECT_TRUE(Keys(set_).empty());
  EXPECT_FALSE(page_.IsModified());

  page_.selected[KDR_ABPageGeneral::kRelation] = 7;
  ASSERT_TRUE(page_.SavePage(saved));
  EXPECT_EQ(saved.relationship_type, 7u);
  EXPECT_EQ(Keys(set_), (std::set<std::string>{"RELATIONSHIPTYPE"}));
  EXPECT_TRUE(page_.IsModified());
}

// A record whose names or other pages' fields changed since the page was
// shown (as after the pane wrote an edit of the names) is no edit of this
// page: a page that said so kept the pane writing and rebuilding.
TEST_F(GeneralPageTest, FieldsOfOtherPagesAreNoEditOfThisPage) {
  page_.LoadPage(record_);
  VELAPI_AddressBookEntry saved = record_;
  std::snprintf(saved.first_name, sizeof saved.first_name, "Annika");
  std::snprintf(saved.company.company, sizeof saved.company.company, "Globex");
  ASSERT_TRUE(page_.SavePage(saved));
  EXPECT_FALSE(page_.IsModified());
  EXPECT_TRUE(Keys(set_).empty());
  EXPECT_STREQ(saved.first_name, "Annika");

  std::snprintf(page_.phone.number, 21, "222");  // Business 1 retyped
  ASSERT_TRUE(page_.SavePage(saved));
  EXPECT_TRUE(page_.IsModified());
  EXPECT_STREQ(saved.phones.business1.number, "222");
}

// E-mail and address kinds: the shown kind's text is taken, the new kind's
// shown; the country is shown as stored.
TEST_F(GeneralPageTest, MailAndAddressKindsTakeAndShowTheirFields) {
  page_.LoadPage(record_);
  EXPECT_EQ(page_.texts[KDR_ABPageGeneral::kCountry], "Germany");
  page_.texts[KDR_ABPageGeneral::kEmailText] = std::string(70, 'm');
  page_.Pick(KDR_ABPageGeneral::kEmail, KDR_AB_EMAIL2);
  page_.texts[KDR_ABPageGeneral::kCity] = "Berlin";
  page_.Pick(KDR_ABPageGeneral::kAddress, KDR_AB_HOME);
  EXPECT_EQ(page_.texts[KDR_ABPageGeneral::kCity], "");
  EXPECT_EQ(page_.texts[KDR_ABPageGeneral::kCountry], "");
  VELAPI_AddressBookEntry saved = record_;
  page_.SavePage(saved);
  EXPECT_EQ(std::string(saved.email_addr[0]), std::string(64, 'm'));
  EXPECT_STREQ(saved.business.city, "Berlin");
  EXPECT_EQ(Keys(set_), (std::set<std::string>{"EMAILADDR#1", "CITY[QUAL_ADDRESS_BUSINESS]"}));
}

// Typing completes to the first country, in the chooser's order, that
// begins with the text; deleting never completes.
TEST_F(GeneralPageTest, TheCountryCompletesAsItIsTyped) {
  page_.LoadPage(record_);
  page_.texts[KDR_ABPageGeneral::kCountry] = "";
  page_.Pick(KDR_ABPageGeneral::kAddress, KDR_AB_HOME);
  struct Step {
    const char* typed;
    const char* shown;
    uint32_t from, to;
  } steps[] = {{"g", "Germany", 1, 7}, {"gr", "Greece", 2, 6}, {"g", "", 0, 0},
               {"ge", "Germany", 2, 7}, {"s", "", 0, 0}};
  for (const Step& s : steps) {
    page_.completion = "";
    page_.TypeCountry(s.typed);
    EXPECT_EQ(page_.completion, s.shown) << s.typed;
    if (*s.shown != 0) {
      EXPECT_EQ(page_.completionFrom, s.from);
      EXPECT_EQ(page_.completionTo, s.to);
    }
  }
  page_.TypeCountry("");
  page_.TypeCountry("s");
  EXPECT_EQ(page_.completion, "Slovak Republic");
}

}  // namespace
