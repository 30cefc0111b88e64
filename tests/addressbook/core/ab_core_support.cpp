/*
 * Opens a second store session to fetch one entry and closes it again; a failed fetch fails the
 * test without stopping it.
 */
#include "tests/addressbook/core/ab_core_fixture.h"
#include "tests/data/store_session.h"

VELAPI_AddressBookEntry ABCoreTest::ReadBack(const VELAPI_xFHId& id) {
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  BA_PTR other = OpenSecondStoreSession(*db_, profile_->GetFileName(), kOwner, "maren-sample");
  EXPECT_EQ(::ABEntryGetById(other, 0, 0, &id, &entry), 0u);
  DisconnectFromLst(&other);
  return entry;
}
