#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "tests/addressbook/core/ab_core_fixture.h"

VELAPI_AddressBookEntry ABCoreTest::ReadBack(const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  BA_PTR other = nullptr;
  KDR_String data = db_->GetDataFilePath(false);
  KDR_String index = db_->GetIndexFilePath(false);
  EXPECT_EQ(ConnectToLst(&other, 0, profile_->GetFileName(), "BKSCHED", data.GetBuffer(),
                         index.GetBuffer()),
            0u);
  uint16_t node = 1;
  EXPECT_EQ(BaseOpen(other, 1, &node), 0u);
  EXPECT_EQ(SchedBaseOpenForItem(other, &kOwner, "maren-sample", 0), 0u);
  EXPECT_EQ(::ABEntryGetById(other, 0, 0, &id, &entry), 0u);
  DisconnectFromLst(&other);
  return entry;
}
