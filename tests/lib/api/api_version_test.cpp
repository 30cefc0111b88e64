// Version comparisons against servers of different versions, and what the
// sign-on sends to older and newer servers (seen in the server's recording
// of each request's raw bytes).
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/lib/api/api_request_log.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// The two comparisons part only on a beta: for "A.02.53 beta" the plain one sees 02.53 and returns
// 0, while the extended one ranks a beta below the finished version and returns 0x13678. A patch
// suffix, in either case, does not make a version older. The letter outranks the numbers, so
// "B.01.00" passes although 01.00 is less than 02.53.
TEST(ServerVersions, ComparedWithMinimum) {
  struct Case {
    const char* server;
    uint32_t plain;     // CurrentVersionAtLeast against "A.02.53"
    uint32_t extended;  // CurrentVersionAtLeastExt against "A.02.53"
  } cases[] = {
      {"A.02.52", 0x13678, 0x13678},      {"A.02.53", 0, 0},
      {"A.03.00", 0, 0},                  {"B.01.00", 0, 0},
      {"A.02.53 beta", 0, 0x13678},       {"A.02.53 beta 2", 0, 0x13678},
      {"A.02.53 Patch", 0, 0},            {"A.02.53 patch 2", 0, 0},
  };
  // The version is fixed when the server starts, so each row needs a server and session of its
  // own.
  for (const Case& c : cases) {
    CalServer server({"--version", std::string("10=") + c.server});
    ASSERT_TRUE(server.Start());
    BA_PTR s = nullptr;
    ASSERT_EQ(ConnectToService(&s, 1, server.Profile().c_str(), "BKSCHED", nullptr), 0u);
    EXPECT_EQ(CurrentVersionAtLeast(s, 0, PRODUCT_SERVER, "A.02.53"), c.plain) << c.server;
    EXPECT_EQ(CurrentVersionAtLeastExt(s, 0, PRODUCT_SERVER, "A.02.53"), c.extended)
        << c.server;
    EXPECT_EQ(SessionDisconnect(&s), 0u);
    EXPECT_EQ(server.Stop(), 0);
  }
}

TEST(ServerVersions, UnsplittableVersionText) {
  // Without the leading letter the text can't be split into letter and two numbers; the call
  // reports that, and the session can still be ended normally.
  CalServer server({"--version", "10=2.53"});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1, server.Profile().c_str(), "BKSCHED", nullptr), 0u);
  uint32_t l, a, b;
  char text[VERSION_TEXT_SIZE];
  EXPECT_EQ(VelVersionGet(s, 0, PRODUCT_SERVER, &l, &a, &b, nullptr, text), 0x15404u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

// The recorded requests, in order: (code, bytes).
std::vector<std::pair<uint32_t, std::string>> Recorded(const std::string& dir) {
  // Keeps the order in which RecordedFileNames gives the files; the checks on which request came
  // first rest on it.
  std::vector<std::pair<uint32_t, std::string>> out;
  for (const std::string& n : RecordedFileNames(dir))
    out.emplace_back(RecordedCode(n), ReadWholeFile(dir + "/" + n));
  return out;
}

// Element i is the code of r[i], so a position found in the codes also finds the request's bytes.
std::vector<uint32_t> Codes(const std::vector<std::pair<uint32_t, std::string>>& r) {
  std::vector<uint32_t> codes;
  for (const auto& x : r) codes.push_back(x.first);
  return codes;
}

TEST(SignOnPassword, OlderServerGetsItAsGivenNewerScrambled) {
  char rec[] = "/tmp/qvrecXXXXXX";
  ASSERT_NE(mkdtemp(rec), nullptr);
  std::string old_dir = std::string(rec) + "/old", new_dir = std::string(rec) + "/new";
  mkdir(old_dir.c_str(), 0700);
  mkdir(new_dir.c_str(), 0700);

  {
    // The block ends the session and stops the server before its recording is read.
    CalServer older({"--version", "10=A.02.52", "--record", old_dir});
    ASSERT_TRUE(older.Start());
    BA_PTR s = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&s, older.Profile(), kMaren, kMarenPassword), 0u);
    EXPECT_EQ(SessionDisconnect(&s), 0u);
    EXPECT_EQ(older.Stop(), 0);
  }
  auto r = Recorded(old_dir);
  std::vector<uint32_t> codes = Codes(r);
  // No identification and no session id for an older server.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 483u), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 472u), 0);
  auto sign_on = std::find(codes.begin(), codes.end(), 258u);
  ASSERT_NE(sign_on, codes.end());
  // Golden bytes: item 300:1, the password as given with its length and
  // NUL, and the flags with bit 0 cleared.
  const std::string expected = std::string("\x01\x2C\x00\x01\x00\x0D", 6) + "maren-sample" +
                               std::string("\x00\x00\x00\x00\x00", 5);
  // 0x012C is 300 and 0x000D is 13, the 12 characters of the password plus its NUL. The five zeros
  // at the end are that NUL and four bytes of flags. The explicit lengths are needed because a
  // plain literal would end at the first zero byte.
  EXPECT_EQ(r[sign_on - codes.begin()].second, expected);

  {
    // Started without a version argument, the server reports its default, which the sign-on treats
    // as new enough for the session id and scrambling.
    CalServer newer({"--record", new_dir});
    ASSERT_TRUE(newer.Start());
    BA_PTR s = nullptr;
    EXPECT_EQ(ConnectAndSignOn(&s, newer.Profile(), kMaren, kMarenPassword), 0u);
    EXPECT_EQ(SessionDisconnect(&s), 0u);
    EXPECT_EQ(newer.Stop(), 0);
  }
  r = Recorded(new_dir);
  codes = Codes(r);
  auto id_request = std::find(codes.begin(), codes.end(), 483u);
  // Searched again because assigning codes made the earlier iterator invalid.
  sign_on = std::find(codes.begin(), codes.end(), 258u);
  ASSERT_NE(id_request, codes.end());
  ASSERT_NE(sign_on, codes.end());
  EXPECT_LT(id_request, sign_on);  // the session id first
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 472u), 1);
  const std::string& bytes = r[sign_on - codes.begin()].second;
  // The password must not appear readable anywhere in the request.
  EXPECT_EQ(bytes.find("maren-sample"), std::string::npos);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x2C\x00\x01", 4));
  // The flags are taken from the end, so the check doesn't depend on the length of the scrambled
  // password. Bit 0 stays set here, where the older server got it cleared.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\x00\x00\x00\x01", 4));

  std::string cmd = std::string("rm -rf '") + rec + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

}  // namespace
