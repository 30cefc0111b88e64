// Helpers of the client-API tests that run a session on a local store.
#ifndef QV_TESTS_LIB_API_LST_TEST_UTIL_H
#define QV_TESTS_LIB_API_LST_TEST_UTIL_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

// Makes a new directory from pattern (a mkdtemp pattern, rewritten in
// place), names it in *dir, creates an empty local store in it and
// connects *local to the store, owned by the sample user. Callers wrap the
// call in ASSERT_NO_FATAL_FAILURE.
inline void CreateLocalStore(char* pattern, std::string* dir, BA_PTR* local) {
  ASSERT_NE(nullptr, mkdtemp(pattern));
  *dir = pattern;
  std::string data = *dir + "/OfflineData", index = *dir + "/OfflineIndex";
  ASSERT_EQ(0u, LST_Create(data.c_str(), index.c_str()));
  ASSERT_EQ(0u, ConnectToLst(local, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                             data.c_str(), index.c_str()));
  ASSERT_EQ(0u, LST_OwnerSet(*local, &kMaren, "calhost"));
}

// Opens the base of node 1 on the local session and the sample user's
// calendar in it.
inline void OpenLocalCalendar(BA_PTR local) {
  uint16_t node = 1;
  ASSERT_EQ(0u, BaseOpen(local, 1, &node));
  ASSERT_EQ(0u, SchedBaseOpenForItem(local, &kMaren, kMarenPassword, 0));
}

// A fixture with calserver on the sample data, the sample user signed on
// in remote_ and a new local store connected in local_ (its directory in
// dir_); everything is ended and removed after each test.
class RemoteAndLocalTest : public ::testing::Test {
 protected:
  // Starts the server, signs on and creates the store from pattern (a
  // mkdtemp pattern). Callers wrap the call in ASSERT_NO_FATAL_FAILURE.
  void StartRemoteAndLocal(char* pattern) {
    server_.reset(new CalServer());
    ASSERT_TRUE(server_->Start());
    ASSERT_EQ(0u, ConnectAndSignOn(&remote_, server_->Profile(), kMaren, kMarenPassword));
    ASSERT_NO_FATAL_FAILURE(CreateLocalStore(pattern, &dir_, &local_));
  }
  void TearDown() override {
    if (remote_ != nullptr) {
      BaseClose(remote_);
      SessionDisconnect(&remote_);
    }
    if (local_ != nullptr) DisconnectFromLst(&local_);
    if (server_) {
      EXPECT_EQ(0, server_->Stop());
    }
    if (!dir_.empty()) {
      std::string cmd = "rm -rf '" + dir_ + "'";
      EXPECT_EQ(0, system(cmd.c_str()));
    }
  }

  std::unique_ptr<CalServer> server_;
  BA_PTR remote_ = nullptr;
  BA_PTR local_ = nullptr;
  std::string dir_;
};

#endif
