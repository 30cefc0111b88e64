// Test fixture: a new store in a private directory, opened as a local
// session through the client library, and record builders.
#ifndef QV_TESTS_LOCALSTORE_LS_FIXTURE_H
#define QV_TESTS_LOCALSTORE_LS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "lib/api/api_session.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/localstore/ls_tmpdir.h"

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Connect();
  void Disconnect();
  LS_FILE* Data() const { return static_cast<LS_FILE*>(session->lst_data); }
  void* Index() const { return session->lst_index; }
  // Real entries of a store index.
  uint32_t KeyCount(uint32_t store_number);
  // The cell header stored under an exact key of an index (found or not).
  bool Lookup(uint32_t store_number, const void* key, LS_CELLHDR* header);

  LsTmpDir dir;
  std::string data_path = dir.File("OfflineData");
  std::string index_path = dir.File("OfflineIndex");
  BA_PTR session = nullptr;
};

VELAPI_Item MakeItem(uint16_t number, const char* surname);
VELAPI_Event MakeEvent(uint32_t number, uint16_t owner);
VELAPI_EventInstance MakeInstance(uint32_t event, uint16_t instance);
VELAPI_EventAttendance MakeAttend(uint32_t event, uint16_t instance, uint16_t attendee,
                                  uint32_t start, uint32_t duration);
VELAPI_Task MakeTask(uint32_t number, uint16_t owner);
VELAPI_Group MakeGroup(uint32_t number, const char* name);
VELAPI_GroupMember MakeMember(uint32_t group, uint16_t item);
VELAPI_AddressBookEntry MakeEntry(uint32_t number, uint32_t book, const char* last);

#endif
