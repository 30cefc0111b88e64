// User and resource information: the record's texts as the dialogs show
// and store them, and who may edit.
#include <string>
#include <vector>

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
  KDR_ItemText::SetText(record, KDR_ItemText::kTextPhone, std::string(30, '9').c_str());
  EXPECT_EQ(std::string(KDR_ItemText::Text(record, KDR_ItemText::kTextFax).GetBuffer()), "fax");
}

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
  for (const VELAPI_xItemId& id : {kMarenId, kTobinId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    ShownInfo dialog(db_.get(), record);
    dialog.Load(record);
    EXPECT_FALSE(dialog.IsEditable());
    ASSERT_EQ(dialog.shown.size(), 9u);
    const size_t writes = RecordedRequests(record_, 263).size();
    EXPECT_EQ(dialog.Save(), 1);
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

}  // namespace
