// User and resource information: the record's texts as the dialogs show
// and store them, and who may edit.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/KDR_Profile.h"

#include "people/KDR_ItemText.h"
#include "people/KDR_UserInfoDialog.h"
#include "tests/lib/api/api_request_log.h"
#include "tests/people/people_fixture.h"

namespace {

TEST(ItemTextTest, TextsAreCutToTheirCapacityWithoutSplittingALineEnd) {
  struct Case {
    int text;
    std::string typed, stored;
  };
  const std::string title40(40, 't');
  std::string address = std::string(126, 'a') + "\r\nb";  // the pair would end at 128
  std::string address2 = std::string(127, 'a') + "\r\nb";  // only the CR fits
  // An address holds 128 characters. In the first long one, 126 letters and the CR LF fill it
  // exactly and only the "b" is lost. In the second, the cut would fall between CR and LF, so the
  // CR goes too and 127 letters remain.
  const Case cases[] = {
      {KDR_ItemText::kTextJobTitle, title40, std::string(32, 't')},
      {KDR_ItemText::kTextAddress, "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
      {KDR_ItemText::kTextAddress, address, address.substr(0, 128)},
      {KDR_ItemText::kTextAddress, address2, std::string(127, 'a')},
      {KDR_ItemText::kTextPhone, std::string(25, '1'), std::string(20, '1')},
      {KDR_ItemText::kTextExtension, "123456", "12345"},
      {KDR_ItemText::kTextResourceName, "Room Birch", "Room Birch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    VELAPI_Item record = {};
    KDR_ItemText::SetText(record, c.text, c.typed.c_str());
    EXPECT_EQ(std::string(KDR_ItemText::Text(record, c.text).GetBuffer()), c.stored);
  }
  // Writing one text leaves its neighbours alone.
  VELAPI_Item record = {};
  KDR_ItemText::SetText(record, KDR_ItemText::kTextFax, "fax");
  // The fax is written first, so that 30 digits running past the phone's 20 would show up as
  // damage to it.
  KDR_ItemText::SetText(record, KDR_ItemText::kTextPhone, std::string(30, '9').c_str());
  EXPECT_EQ(std::string(KDR_ItemText::Text(record, KDR_ItemText::kTextFax).GetBuffer()), "fax");
}

// Stands in for the dialog without any widgets. SetFields copies the texts that would be shown,
// and GetFields only counts its calls and leaves m_fields as loaded, so a Save after it stores the
// texts unedited.
class ShownInfo : public KDR_UserInfoDialog {
 public:
  ShownInfo(KDR_Database* db, const VELAPI_Item& record) : KDR_UserInfoDialog(db, record) {}
  void SetFields() override {
    shown.clear();
    for (const KDR_String& f : m_fields) shown.push_back(f.GetBuffer());
  }
  void GetFields() override { ++reads; }
  std::vector<std::string> shown;
  int reads = 0;
};

class UserInfoTest : public PeopleTest {};

TEST_F(UserInfoTest, OnLineEveryRecordIsReadOnlyAndOkStoresNothing) {
  StartRecording();
  SignOnMaren();
  // Maren's own record and another person's are both tried, since on-line not even her own may be
  // edited.
  for (const VELAPI_xItemId& id : {kMarenId, kTobinId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    ShownInfo dialog(db_.get(), record);
    dialog.Load(record);
    EXPECT_FALSE(dialog.IsEditable());
    ASSERT_EQ(dialog.shown.size(), 9u);
    // Requests of this number may already be in the log, so the count before Save is compared with
    // the count after it, not with zero.
    const size_t writes = RecordedRequests(record_, 263).size();
    EXPECT_EQ(dialog.Save(), 1);
    // Save answers 1 as if all went well, yet it must not even have read the fields.
    EXPECT_EQ(dialog.reads, 0);
    EXPECT_EQ(RecordedRequests(record_, 263).size(), writes);
  }
  VELAPI_Item tobin;
  db_->ItemGetById(kTobinId, tobin);
  ShownInfo dialog(db_.get(), tobin);
  dialog.Load(tobin);
  EXPECT_EQ(dialog.shown[KDR_UserInfoDialog::kSurname], "Okafor");
  EXPECT_EQ(dialog.shown[KDR_UserInfoDialog::kJobTitle], "Engineer");
  EXPECT_EQ(dialog.shown[KDR_UserInfoDialog::kPhone], "+49 30 5550 101");
}


// The profile's "UserName", a mark put there first showing whether a save
// rewrote it.
std::string UserNameAfterSave(KDR_Profile* profile, KDR_UserInfoDialog& dialog, int& result) {
  profile->SetSection("BKSCHED");
  profile->SetString("UserName", "unchanged");
  result = dialog.Save();
  KDR_String value;
  // The section is state kept in the profile and Save may have selected another, so it is chosen
  // again before the read.
  profile->SetSection("BKSCHED");
  static_cast<KDR_ProfileBase*>(profile)->GetString("UserName", value, "");
  return value.GetBuffer();
}

// A server's person under the store owner's id (256 on node 1) is someone
// else while Maren is signed on: OK writes nothing with her password and
// leaves her remembered name alone.
TEST_F(UserInfoTest, AServersPersonUnderTheStoreOwnersIdIsNotStored) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char dir[] = "/tmp/qvuisXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string data = std::string(dir) + "/sample.data";
  {
    // The sample is copied and one person added to the copy. The enclosing block closes both
    // streams, so the file is completely written before the server is started on it.
    std::ifstream sample(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    std::ofstream out(data);
    out << sample.rdbuf()
        << "item\tid=256:1\tclass=2\tsurname=Berg\tgiven=Ola\tinitials=OB\t"
           "zone=MET-1METDST\tzone_index=1\n";
  }
  ASSERT_NO_FATAL_FAILURE(StartRecording({"--sample", data}));
  SignOnMaren();
  VELAPI_Item berg;
  db_->ItemGetById(VELAPI_xItemId{256, 1}, berg);
  // The checks below prove something only if the id really leads to the added person, so the test
  // stops here otherwise.
  ASSERT_STREQ(KDR_ItemText::Surname(berg).GetBuffer(), "Berg");
  ShownInfo dialog(db_.get(), berg);
  dialog.Load(berg);
  EXPECT_FALSE(dialog.IsEditable());
  const size_t writes = RecordedRequests(record_, 263).size();
  int result = 0;
  // The helper runs Save itself, so the request count above has to be taken before this line.
  EXPECT_EQ(UserNameAfterSave(profile_.get(), dialog, result), "unchanged");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(RecordedRequests(record_, 263).size(), writes);
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

// The owner of a store made off-line, signed in to it: her record is
// editable only while the profile remembers at most one host, and OK
// stores it either way (with two hosts, the texts as shown).
class UserInfoOnStore : public UserInfoTest {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qvuiXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The slash is part of dir_, which is handed on as the store's path. If mkdtemp fails, dir_
    // stays empty and TearDown removes nothing.
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    // The base class shuts down first, so that the store's directory is not removed from under a
    // database still using it.
    UserInfoTest::TearDown();
    if (!dir_.empty()) {
      ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }
  }
  // Makes a store for Ada Lovelace and signs her in to it. The path has to be set before the store
  // is created, and the store has to exist before OnOK. The name control and the sign-in object
  // end with this method, while the session lives on in db_.
  void SignInToOwnStore() {
    ASSERT_NO_FATAL_FAILURE(StartPeople());
    people_->SetOfflinePath(KDR_String(dir_.c_str()));
    people_->storeDirectory = dir_.c_str();
    // The surname starts at byte 0 and the given name at byte 41. strncpy adds no end mark to a
    // text that fills its limit, but as the block is zeroed and at most 40 and 16 bytes are
    // copied, bytes 40 and 57 stay zero and end both texts.
    char block[68] = {};
    std::strncpy(block, "Lovelace", 40);
    std::strncpy(block + 41, "Ada", 16);
    db_->CreateOfflineStore(block);
    TestNameCtrl name(db_.get());
    TestSignIn signIn(db_.get());
    signIn.Init(&name);
    name.SetText(KDR_String("Ada Lovelace"));
    signIn.server = "off-line";
    signIn.OnOK();
    ASSERT_EQ(signIn.signedIn, 1);
    ASSERT_TRUE(db_->IsOffline());
  }
  std::string dir_;
};

TEST_F(UserInfoOnStore, TheOwnRecordIsStoredWhetherOrNotItIsEditable) {
  ASSERT_NO_FATAL_FAILURE(SignInToOwnStore());
  const struct {
    uint16_t hosts;
    bool editable;
  } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hosts);
    profile_->SetSection("BKSCHED");
    // The host count decides whether the record is editable, so it is set before the dialog is
    // built and loaded.
    profile_->SetUShort("HostCount", c.hosts);
    VELAPI_Item own;
    db_->ItemGetById(VELAPI_xItemId{256, 1}, own);
    ShownInfo dialog(db_.get(), own);
    dialog.Load(own);
    EXPECT_EQ(dialog.IsEditable(), c.editable);
    int result = 0;
    const std::string stored = UserNameAfterSave(profile_.get(), dialog, result);
    EXPECT_EQ(result, 1);
    // The fields are read once even where editing is barred, unlike on-line, where Save does not
    // read them at all.
    EXPECT_EQ(dialog.reads, 1);
    EXPECT_NE(stored, "unchanged");
    // Finding the surname shows that the mark was replaced by the owner's name and not merely
    // removed.
    EXPECT_NE(stored.find("Lovelace"), std::string::npos) << stored;
  }
}

}  // namespace
