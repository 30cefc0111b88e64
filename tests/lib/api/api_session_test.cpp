// Logging switched by the connect, the one-call base open and close, host
// validation and a failing local-store connect.
#include <gtest/gtest.h>

#include <string>

#include "lib/api/lst_twins.h"
#include "lib/base/errlog.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  void TearDown() override { EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly"; }
  CalServer server_;
};

TEST_F(SessionTest, ConnectSwitchesLoggingOnAndDisconnectOff) {
  std::string log = server_.dir() + "/master.log";
  // "errlog" left out: logging is on by default.
  std::string profile = server_.dir() + "/log.ini";
  FILE* f = fopen(profile.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "[BKSCHED]\nhost = 127.0.0.1\nservice = %d\nso_force_af_inet = TRUE\n"
             "masterlog = %s\n",
          server_.port(), log.c_str());
  fclose(f);
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, profile, kMaren, kMarenPassword), 0u);
  // A failing step leaves its record in the master log.
  char small[3];
  EXPECT_EQ(HostNameServerGet(s, small, sizeof small), 0x1161Bu);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  std::string text = ReadWholeFile(log);
  EXPECT_NE(text.find("HostNameServerGet: GetTrResponseVarg"), std::string::npos);
  EXPECT_EQ(text.find(kMarenPassword), std::string::npos);
  // The disconnect switched logging off again.
  EXPECT_EQ(DisableLogging(), 0x10101u);
}

TEST_F(SessionTest, NegativeLogSwitchLeavesLoggingAlone) {
  ASSERT_EQ(EnableLogging(LibLogTableGet), 0u);
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, -1, server_.Profile().c_str(), "BKSCHED", nullptr), 0u);
  EXPECT_EQ(s->flags & BA_FLAG_KEEP_LOGGING, 1u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(DisableLogging(), 0u);  // still on until now
}

TEST_F(SessionTest, OneCallBaseOpenAndClose) {
  BA_PTR s = nullptr;
  uint16_t node = 0;  // the server's default login node
  ASSERT_EQ(SchedBaseOpen(&s, 0, &node, server_.Profile().c_str(), "BKSCHED"), 0u);
  EXPECT_EQ(node, 1u);
  EXPECT_EQ(s->node_id, 1u);
  EXPECT_EQ(SchedBaseOpenForItem(s, &kMaren, kMarenPassword, SIGNON_SCRAMBLE), 0u);
  EXPECT_EQ(SchedBaseClose(&s), 0u);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(SchedBaseClose(&s), 0x13203u);

  EXPECT_EQ(ValidateHostName(server_.Profile().c_str(), "BKSCHED", "127.0.0.1"), 0u);
  EXPECT_EQ(ValidateHostName(server_.Profile().c_str(), "BKSCHED", ""), 0x13639u);
}

TEST(LocalSession, ConnectOnMissingFilesFailsCleanly) {
  BA_PTR s = nullptr;
  EXPECT_NE(ConnectToLst(&s, -1, nullptr, nullptr, "/tmp/qv-none.dat", "/tmp/qv-none.ndx"),
            0u);
  EXPECT_EQ(s, nullptr);  // taken down again
  BA_PTR other = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&other), 0u);
  BA_PTR kept = other;
  EXPECT_EQ(ConnectToLst(&other, -1, nullptr, nullptr, "a", "b"), 0x1360Du);
  EXPECT_EQ(other, kept);
  EXPECT_EQ(BaseAccessFree(&other), 0u);
  EXPECT_EQ(DisconnectFromLst(&s), 0x13663u);
}

}  // namespace
