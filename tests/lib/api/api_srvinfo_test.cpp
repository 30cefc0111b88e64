// Server information against a running calserver: host name, echo, the
// server-held profile, node ids and synchronisation keys.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "lib/api/api_nodeid.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_synckey.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Walks the list until a call returns a nonzero code, which ends the loop at the end of the list
// and at once for an empty one. id_size must be at least the size of the list's ids, and each id
// must end in NUL, since the insert reads it as C text. The set drops order and repeats, so tests
// compare contents only; the caller still owns the list.
std::set<std::string> TextIds(BK_LIST list, uint32_t id_size) {
  std::set<std::string> out;
  std::vector<char> id(id_size);
  for (uint32_t w = BK_ListGetFirst(list, id.data(), nullptr); w == 0;
       w = BK_ListGetNext(list, id.data(), nullptr))
    out.insert(id.data());
  return out;
}

// Each test gets its own calserver and a connection without base open or sign-on, so changes made
// on the server by one test don't reach the next. Tests that need a signed-on item do those steps
// themselves.
class SrvInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    ASSERT_EQ(ConnectToService(&s_, 1, server_.Profile().c_str(), "BKSCHED", nullptr), 0u);
  }
  // Runs even when SetUp failed. The session ends before the server is stopped, so the disconnect
  // still has a peer and the server can end cleanly.
  void TearDown() override {
    EXPECT_EQ(SessionDisconnect(&s_), 0u);
    EXPECT_EQ(server_.Stop(), 0) << "calserver did not end cleanly";
  }
  CalServer server_;
  BA_PTR s_ = nullptr;
};

TEST_F(SrvInfoTest, HostNameAndEcho) {
  char host[32];
  EXPECT_EQ(HostNameServerGet(s_, host, sizeof host), 0u);
  EXPECT_STREQ(host, "calserver");
  // A name longer than the buffer is a failure: the text is emptied.
  char small[5];
  // "calserver" needs 10 bytes with its NUL and the buffer has 5.
  EXPECT_EQ(HostNameServerGet(s_, small, sizeof small), 0x1161Bu);
  EXPECT_STREQ(small, "");
  // 16 bytes with the final NUL. A text compare would stop after "echo", so memcmp checks that the
  // zeros and what follows them come back too.
  const char data[] = "echo\0with\0zeros";
  char echo[sizeof data] = {0};
  EXPECT_EQ(ServiceEcho(s_, data, echo, sizeof data), 0u);
  EXPECT_EQ(memcmp(data, echo, sizeof data), 0);
  // A length of 0 is a valid echo, not an error.
  EXPECT_EQ(ServiceEcho(s_, data, echo, 0), 0u);
}

TEST(SrvInfo, EchoOfAnotherLengthIsAnErrorNotAnOverrun) {
  // The fault has to be given when the server starts, so this test runs its own instead of using
  // the fixture.
  CalServer server({"--fault", "325=echo-length"});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectToService(&s, 1, server.Profile().c_str(), "BKSCHED", nullptr), 0u);
  const char data[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
  char* echo = static_cast<char*>(malloc(sizeof data));  // exact size: ASan sees overruns
  EXPECT_EQ(ServiceEcho(s, data, echo, sizeof data), 0x13640u);
  // The failing call still fills the buffer with the eight bytes sent; the error code alone tells
  // that the length was wrong.
  EXPECT_EQ(memcmp(data, echo, sizeof data), 0);
  free(echo);
  // The connection goes on.
  char host[32];
  EXPECT_EQ(HostNameServerGet(s, host, sizeof host), 0u);
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

TEST_F(SrvInfoTest, ServerProfileValues) {
  char text[32];
  EXPECT_EQ(Server_GetProfileStr(s_, 0, SERVER_PROFILE_FILE, "IPC", "so_linger", text,
                                 sizeof text, "dflt"),
            0u);
  EXPECT_STREQ(text, "FALSE");
  // A missing key reports its own code, yet the default is still copied to the buffer. A missing
  // section and an unknown file each give a different code.
  EXPECT_EQ(Server_GetProfileStr(s_, 0, SERVER_PROFILE_FILE, "IPC", "nokey", text,
                                 sizeof text, "dflt"),
            0x15203u);
  EXPECT_STREQ(text, "dflt");
  EXPECT_EQ(Server_GetProfileStr(s_, 0, SERVER_PROFILE_FILE, "NOSECTION", "k", text,
                                 sizeof text, "dflt"),
            0x15202u);
  EXPECT_EQ(Server_GetProfileStr(s_, 0, "/no/such.ini", "IPC", "k", text, sizeof text, ""),
            0x13203u);
  // Starts as neither 0 nor 1, and the default passed is 1, so a 0 can only come from the stored
  // "FALSE".
  uint8_t flag = 7;
  EXPECT_EQ(Server_GetProfileBOOL(s_, 0, SERVER_PROFILE_FILE, "IPC", "so_linger", &flag, 1),
            0u);
  EXPECT_EQ(flag, 0u);
  uint32_t value = 0;
  // The default of 9 differs from the stored 1, so a fallback would show.
  EXPECT_EQ(Server_GetProfileInt(s_, 0, SERVER_PROFILE_FILE, "TOPOLOGY",
                                 "DefaultLoginNodeId", &value, 9),
            0u);
  EXPECT_EQ(value, 1u);

  BK_LIST list = nullptr;
  ASSERT_EQ(Server_GetProfileSection(s_, 0, SERVER_PROFILE_FILE, "1", &list), 0u);
  char key[33], val[800];
  ASSERT_EQ(BK_ListGetFirst(list, key, val), 0u);
  EXPECT_STREQ(key, "aliases");
  EXPECT_STREQ(val, "main, central");
  BK_ListDestroy(&list);

  // With 0 the call lists every section of the file; with 1, below, just the sections named by a
  // node number.
  ASSERT_EQ(Server_GetProfileSections(s_, 0, SERVER_PROFILE_FILE, &list), 0u);
  EXPECT_EQ(TextIds(list, 33),
            (std::set<std::string>{"IPC", "TOPOLOGY", "CLIENTLOGIN", "LIMITS", "TIMEZONE", "LCK",
                                   "1", "2"}));
  BK_ListDestroy(&list);
  ASSERT_EQ(Server_GetProfileSections(s_, 1, SERVER_PROFILE_FILE, &list), 0u);
  EXPECT_EQ(TextIds(list, 33), (std::set<std::string>{"1", "2"}));
  BK_ListDestroy(&list);
}

TEST_F(SrvInfoTest, NodeIdsAndAliases) {
  BK_LIST list = nullptr;
  ASSERT_EQ(GetServerNodeIds(s_, 0, SERVER_PROFILE_FILE, &list), 0u);
  // Each node is listed under its number and under each alias: section "1" with "main, central"
  // gives three names for node 1.
  std::map<std::string, uint16_t> names;
  char name[33];
  uint16_t node;
  for (uint32_t w = BK_ListGetFirst(list, name, &node); w == 0;
       w = BK_ListGetNext(list, name, &node))
    names[name] = node;
  BK_ListDestroy(&list);
  EXPECT_EQ(names, (std::map<std::string, uint16_t>{
                       {"1", 1}, {"main", 1}, {"central", 1}, {"2", 2}, {"harbour", 2}}));

  // Asked for one node, the list holds its aliases but not the name "1".
  ASSERT_EQ(Server_GetServerNodeIds(s_, 0, SERVER_PROFILE_FILE, 1, &list), 0u);
  EXPECT_EQ(TextIds(list, 33), (std::set<std::string>{"main", "central"}));
  BK_ListDestroy(&list);

  ASSERT_EQ(ServerNodeIdListGet(s_, 0, SERVER_PROFILE_FILE, &list), 0u);
  std::set<uint16_t> nodes;
  // Here the node number itself is the id of the list element, not the data beside a name.
  for (uint32_t w = BK_ListGetFirst(list, &node, nullptr); w == 0;
       w = BK_ListGetNext(list, &node, nullptr))
    nodes.insert(node);
  BK_ListDestroy(&list);
  EXPECT_EQ(nodes, (std::set<uint16_t>{1, 2}));

  node = 0;
  EXPECT_EQ(DefaultLoginNodeIdGet(s_, 0, &node), 0u);
  EXPECT_EQ(node, 1u);
  uint8_t available = 0;
  EXPECT_EQ(ServerProfileAvailable(s_, 0, &available), 0u);
  EXPECT_EQ(available, 1u);
  // A file the server does not serve: the node lists say so unlogged.
  EXPECT_EQ(GetServerNodeIds(s_, 0, "/no/such.ini", &list), 0x13203u);
  EXPECT_EQ(list, nullptr);
}

TEST_F(SrvInfoTest, SynchronisationKeys) {
  // The base must be open on the item's node before the item signs on; the key requests below run
  // in that signed-on session.
  uint16_t node = 1;
  ASSERT_EQ(BaseOpen(s_, 1, &node), 0u);
  ASSERT_EQ(SchedBaseOpenForItem(s_, &kMaren, kMarenPassword, SIGNON_SCRAMBLE), 0u);
  char key[SYNC_KEY_SIZE];
  ASSERT_EQ(SyncKeyForxItemIdGet(s_, 0, &kMaren, key), 0u);
  VELAPI_SyncKeyParts parts;
  // One key text carries several parts; the split takes them out again.
  ASSERT_EQ(SyncKeySplit(&parts, key), 0u);
  EXPECT_STREQ(parts.part1, "HR-0300");
  EXPECT_STREQ(parts.part2, "MAREN");
  EXPECT_EQ(SyncKeyForxItemIdGet(s_, 0, &kMaren, nullptr), 0u);  // read and dropped

  VELAPI_Item item;
  // The reverse way: the key read above leads back to item 300, and an unknown key gives 0x13205.
  ASSERT_EQ(SynchronizeItemGet(s_, 0, key, &item, 0), 0u);
  EXPECT_EQ(item.ItemKey.number, 300u);
  EXPECT_EQ(SynchronizeItemGet(s_, 0, "nobody", &item, 0), 0x13205u);

  // A key joined from parts names the same item.
  VELAPI_SyncKeyParts mine = {};
  // The zeroed struct leaves the parts not set here empty.
  strcpy(mine.part1, "CRM");
  strcpy(mine.part2, "77");
  char joined[SYNC_KEY_SIZE];
  ASSERT_EQ(SyncKeyJoin(joined, &mine), 0u);
  // Gives the item a new key on the server; the lookup that follows starts from a zeroed id, so
  // the 300 must come from the answer.
  ASSERT_EQ(SynchKeyForxItemIdMod(s_, 0, &kMaren, joined), 0u);
  VELAPI_xItemId id = {0, 0};
  ASSERT_EQ(XItemIdForSynchKeyGet(s_, 0, joined, &id), 0u);
  EXPECT_EQ(id.number, 300u);
  EXPECT_EQ(SynchKeyForxItemIdDel(s_, 0, &kMaren), 0u);
  // After the delete the key is as unknown as "nobody" was.
  EXPECT_EQ(XItemIdForSynchKeyGet(s_, 0, joined, &id), 0x13205u);
}

}  // namespace

namespace {

// Two connections, one signed on and one merely connected, show what the server tells about each.
// They use different profiles, and just one of them is expected to count as local.
TEST(SrvInfo, ConnectionsOfTheServer) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR maren = nullptr, idle = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&maren, server.Profile(), kMaren, kMarenPassword), 0u);
  ASSERT_EQ(ConnectToService(&idle, 1, server.Profile(true).c_str(), "BKSCHED", nullptr), 0u);
  uint8_t virgin = 9;
  // Answered without a sign-on, unlike the session list below.
  EXPECT_EQ(VirginOnOpenGet(idle, 0, &virgin), 0u);
  EXPECT_EQ(virgin, 0u);
  // Not before sign-on.
  BK_LIST list = nullptr;
  EXPECT_EQ(SessionsInfoGet(idle, 0, &list), 0x1321Eu);
  BK_ListDestroy(&list);

  ASSERT_EQ(SessionsInfoGet(maren, 0, &list), 0u);
  uint32_t count = 0;
  BK_ListGetElemNum(list, &count);
  // The list covers the server's connections, the asking one and the idle one, not just the
  // caller's own.
  EXPECT_EQ(count, 2u);
  int signed_on = 0, local = 0;
  VELAPI_SessionInfo info;
  for (uint32_t w = BK_ListGetFirst(list, &info, nullptr); w == 0;
       w = BK_ListGetNext(list, &info, nullptr)) {
    // The comparison adds 1 or 0, so this counts the entries whose word is 1.
    local += info.words[1] == 1;
    if (info.words[3] == 1) {
      ++signed_on;
      EXPECT_STREQ(info.item.x400_name, "Lindqvist");
      // The text ConnectAndSignOn passed to ClientIdentifyToServer.
      EXPECT_STREQ(info.text, "tests");
      EXPECT_EQ(info.words[2], 1u);
    }
  }
  // Without this count the checks inside the loop would pass unnoticed if no entry were signed on.
  EXPECT_EQ(signed_on, 1);
  EXPECT_EQ(local, 1);
  BK_ListDestroy(&list);
  EXPECT_EQ(SessionDisconnect(&idle), 0u);
  EXPECT_EQ(SessionDisconnect(&maren), 0u);
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
