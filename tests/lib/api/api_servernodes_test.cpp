// The nodes a server serves as local, the base open without a node on
// servers with and without a default login node, and the transfer-area size.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lib/api/api_ioarea.h"
#include "lib/api/api_localnodes.h"
#include "lib/api/api_srvprofile.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// The sample data with the lines for which drop() holds left out and the
// extra lines added.
std::string SampleWith(const std::function<bool(const std::string&)>& drop,
                       const std::string& extra) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line))
    if (!drop(line)) out << line << "\n";
  out << extra;
  return out.str();
}

bool Contains(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

std::vector<uint16_t> Nodes(BK_LIST list) {
  std::vector<uint16_t> out;
  uint16_t node = 0;
  for (uint32_t w = BK_ListGetFirst(list, &node, nullptr); w == 0;
       w = BK_ListGetNext(list, &node, nullptr))
    out.push_back(node);
  return out;
}

// Starts calserver over the given data; the test's session connects.
class ServerNodesTest : public ::testing::Test {
 protected:
  void StartWith(const std::string& data, const std::string& profileLines = "") {
    std::ofstream(server_.DataFile()) << data;
    ASSERT_TRUE(server_.Start());
    profile_ = server_.Profile(false, profileLines);
  }
  void TearDown() override {
    if (s_ != nullptr) {
      EXPECT_EQ(SessionDisconnect(&s_), 0u);
    }
    if (server_.pid() > 0) {
      EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly";
    }
  }
  CalServer server_;
  std::string profile_;
  BA_PTR s_ = nullptr;
};

// Own node first; an entry is added only when the server knows the node;
// duplicates, unknown nodes, texts that are no node and entries cut to five
// characters are skipped.
TEST_F(ServerNodesTest, LogicalLocalNodesOfTheSessionsNode) {
  struct Case {
    const char* name;
    const char* localNodes;  // of section "1"; null: no key
    uint16_t base;
    std::vector<uint16_t> nodes;
  };
  const Case cases[] = {
      {"sample", "1", 1, {1}},
      {"no key", nullptr, 1, {1}},
      {"mixed", " 2,1,99, abc,000002,2", 1, {1, 2}},
      {"other node's section", " 2,1", 2, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string extra;
    if (c.localNodes != nullptr)
      extra = std::string("profile\tfile=/users/velden/misc/velden.ini\tsection=1\t"
                          "key=localnodes\tvalue=") + c.localNodes + "\n";
    StartWith(SampleWith(
        [](const std::string& l) { return Contains(l, "section=1\tkey=localnodes"); }, extra));
    VELAPI_xItemId who = c.base == 1 ? kMaren : VELAPI_xItemId{300, 2};
    ASSERT_EQ(ConnectAndSignOn(&s_, profile_, who, c.base == 1 ? kMarenPassword : "ruben-sample"),
              0u);
    BK_LIST list = nullptr;
    ASSERT_EQ(ServerLogicalLocalNodesGet(s_, 0, SERVER_PROFILE_FILE, &list), 0u);
    EXPECT_EQ(Nodes(list), c.nodes);
    BK_ListDestroy(&list);
    TearDown();
    s_ = nullptr;
  }
}

TEST_F(ServerNodesTest, LogicalLocalNodesFailures) {
  StartWith(SampleWith([](const std::string&) { return false; }, ""));
  BK_LIST list = reinterpret_cast<BK_LIST>(&list);
  EXPECT_EQ(ServerLogicalLocalNodesGet(nullptr, 0, SERVER_PROFILE_FILE, &list), 0x13203u);
  EXPECT_EQ(list, nullptr);
  ASSERT_EQ(ConnectAndSignOn(&s_, profile_, kMaren, kMarenPassword), 0u);
  // A file the server does not serve: its answer, and no list.
  EXPECT_EQ(ServerLogicalLocalNodesGet(s_, 0, "/no/such.ini", &list), 0x13203u);
  EXPECT_EQ(list, nullptr);
}

// A base open without a node: the default login node, the only node, or
// 0x1324A when the server has several nodes and no default.
TEST_F(ServerNodesTest, BaseOpenWithoutNode) {
  struct Case {
    const char* name;
    bool dropDefault;
    bool dropNodeTwo;
    uint32_t code;
    uint16_t node;
  };
  const Case cases[] = {
      {"default login node", false, false, 0, 1},
      {"several nodes, no default", true, false, 0x1324A, 0},
      {"one node, no default", true, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartWith(SampleWith(
        [&](const std::string& l) {
          if (c.dropDefault && Contains(l, "key=DefaultLoginNodeId")) return true;
          if (c.dropNodeTwo && (l.rfind("node\tid=2\t", 0) == 0 || Contains(l, ":2\t") ||
                                Contains(l, "=300:2")))
            return true;
          return false;
        },
        ""));
    ASSERT_EQ(ConnectToService(&s_, 1, profile_.c_str(), "BKSCHED", nullptr), 0u);
    uint16_t node = 0;
    EXPECT_EQ(BaseOpen(s_, 1, &node), c.code);
    EXPECT_EQ(node, c.node);
    if (c.code != 0) {
      // A named node still opens.
      node = 2;
      EXPECT_EQ(BaseOpen(s_, 1, &node), 0u);
      EXPECT_EQ(node, 2u);
    }
    TearDown();
    s_ = nullptr;
  }
}

TEST_F(ServerNodesTest, TransferAreaSize) {
  StartWith(SampleWith([](const std::string&) { return false; }, ""), "FileIoAreaSize = 4096\n");
  uint32_t size = 0;
  EXPECT_EQ(SessionIoAreaSizeGet(nullptr, &size), 0x13203u);
  ASSERT_EQ(ConnectToService(&s_, 1, profile_.c_str(), "BKSCHED", nullptr), 0u);
  EXPECT_EQ(SessionIoAreaSizeGet(s_, &size), 0u);
  EXPECT_EQ(size, 4096u);
}

}  // namespace
