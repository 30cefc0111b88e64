// A test fixture: calserver on the sample data with the sample user signed
// on in s_, signed off and stopped again after each test.
#ifndef QV_TESTS_LIB_API_SIGNED_ON_FIXTURE_H
#define QV_TESTS_LIB_API_SIGNED_ON_FIXTURE_H

#include <gtest/gtest.h>

#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

class SignedOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_EQ(ConnectAndSignOn(&s_, server_.Profile(), kMaren, kMarenPassword), 0u);
  }
  void TearDown() override {
    EXPECT_EQ(SessionDisconnect(&s_), 0u);
    EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly";
  }
  CalServer server_;
  BA_PTR s_ = nullptr;
};

#endif
