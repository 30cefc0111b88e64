// The event, comment and security calls on a session opened on the local
// store: each is handed to the store's own operation and reads back what it
// wrote; the calls the store does not serve answer for the missing
// transaction.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_item.h"
#include "lib/api/api_security.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/lst_test_util.h"

namespace {

constexpr VELAPI_xItemId kTobin = {301, 1};

// The server is needed just long enough to copy two real item records into a new local store.
// SetUp closes the remote session before the calendar is opened on local_, so the test body works
// with the store session alone.
class LocalEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.reset(new CalServer());
    ASSERT_TRUE(server_->Start());
    BA_PTR remote = nullptr;
    ASSERT_EQ(0u, ConnectAndSignOn(&remote, server_->Profile(), kMaren, kMarenPassword));
    char dir[] = "/tmp/qvleXXXXXX";
    ASSERT_NO_FATAL_FAILURE(CreateLocalStore(dir, &dir_, &local_));
    for (VELAPI_xItemId id : {kMaren, kTobin}) {
      VELAPI_Item item;
      ASSERT_EQ(0u, ItemGetById(remote, &id, &item));
      item.password_required = 0;
      ASSERT_EQ(0u, LST_ItemAddOrUpdate(local_, 0, &item));
    }
    SessionDisconnect(&remote);
    ASSERT_NO_FATAL_FAILURE(OpenLocalCalendar(local_));
  }
  void TearDown() override {
    // An ASSERT in SetUp can end it halfway, and TearDown still runs then, so the store session
    // and the server are tested for null before they are closed.
    if (local_ != nullptr) DisconnectFromLst(&local_);
    if (server_) {
      EXPECT_EQ(0, server_->Stop());
    }
    std::string cmd = "rm -rf '" + dir_ + "'";
    int ignored = system(cmd.c_str());
    (void)ignored;
  }
  std::unique_ptr<CalServer> server_;
  BA_PTR local_ = nullptr;
  std::string dir_;
};

TEST_F(LocalEvents, EventCallsReachTheLocalStore) {
  VELAPI_Event e;
  EventSetNull(local_, &e);
  strcpy(e.title, "Offline planning");
  BK_LIST people = nullptr, times = nullptr;
  BK_ListCreate(&people, sizeof(VELAPI_xItemId), 0, 8, nullptr, nullptr);
  for (VELAPI_xItemId a : {kMaren, kTobin}) BK_ListAddLast(people, &a, nullptr);
  TimeAndMiscListCreate(&times);
  // The starts are 1440 minutes apart, the same time on two following days, and give the event two
  // instances.
  VELAPI_TimeAndMisc keys[] = {{18909600, 30, 0, 0}, {18911040, 30, 1, 0}};
  for (const auto& k : keys) BK_ListAddLast(times, &k, nullptr);
  VELAPI_xEvendId id;
  ASSERT_EQ(EventCreate(local_, 0x80000000u, 0, &e, people, times, "Local note", nullptr, &id,
                        nullptr),
            0u);
  // The lists belong to the caller and are destroyed before the read, so what comes back must come
  // from the store.
  BK_ListDestroy(&people);
  BK_ListDestroy(&times);
  BK_LIST instances = nullptr, attendances = nullptr;
  VELAPI_Event got;
  ASSERT_EQ(EventGetById(local_, &id, &got, &instances, &attendances), 0u);
  EXPECT_STREQ(got.title, "Offline planning");
  uint32_t n = 0;
  BK_ListGetElemNum(instances, &n);
  EXPECT_EQ(n, 2u);
  BK_ListGetElemNum(attendances, &n);
  // Two attendees at two times give 2 x 2 = 4 attendance records.
  EXPECT_EQ(n, 4u);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&attendances);
  // Instances are numbered from 1; the comment given to EventCreate is found on this first one.
  VELAPI_xInstanceId first = {id, 1};
  char text[32];
  uint32_t length = 0;
  EXPECT_EQ(EvInstCommentGet(local_, 0, &first, text, sizeof text, &length), 0u);
  EXPECT_STREQ(text, "Local note");
  uint16_t count = 0;
  // The 10 is an upper limit for the count, not the number expected; the event has two instances.
  EXPECT_EQ(EventNumInstGet(local_, 0, &id, 10, &count), 0u);
  EXPECT_EQ(count, 2u);
  uint8_t view = 0, modify = 0;
  EXPECT_EQ(EventRightsGet(local_, &kMaren, &first, &view, &modify), 0u);
  EXPECT_EQ(view + modify, 2);
  // Not served by the store: the transport answers for the missing
  // connection, or the store refuses.
  EXPECT_EQ(EvInstAttachSizeGet(local_, 0, &first, nullptr), 0x13660u);
  VELAPI_ItemSecurity r;
  memset(&r, 0, sizeof r);
  EXPECT_EQ(SecurityUpdate(local_, 0, &r), 0x13271u);
  // Instance 0 with a null item id deletes the whole event, so the read that follows must fail.
  EXPECT_EQ(EventDeleteById(local_, 0, &id, 0, nullptr), 0u);
  EXPECT_NE(EventGetById(local_, &id, &got, nullptr, nullptr), 0u);
}

}  // namespace
