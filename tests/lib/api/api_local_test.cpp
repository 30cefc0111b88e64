// Client-library behaviour that needs no server: the session record, the
// text helpers, version ranks, synchronisation keys, password scrambling
// and the codes of the request frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_nodeid.h"
#include "lib/api/api_signon.h"
#include "lib/api/api_srvinfo.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_synckey.h"
#include "lib/api/api_tz.h"
#include "lib/api/api_version.h"

TEST(Session, FreeRefusesNullAndDamagedRecords) {
  EXPECT_EQ(BaseAccessFree(nullptr), 0x1360Bu);
  BA_PTR none = nullptr;
  EXPECT_EQ(BaseAccessFree(&none), 0x1360Bu);

  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  ASSERT_EQ(s->marker, s);
  EXPECT_EQ(s->trh, nullptr);
  EXPECT_EQ(s->local, 0u);
  s->marker = nullptr;  // damaged: not freed, pointer kept
  EXPECT_EQ(BaseAccessFree(&s), 0x1360Bu);
  ASSERT_NE(s, nullptr);
  s->marker = s;
  EXPECT_EQ(BaseAccessFree(&s), 0u);
  EXPECT_EQ(s, nullptr);
}

TEST(Session, SocketFileDefaultsAndTooLongJoin) {
  char path[BA_SOCKET_FILE_SIZE];
  ASSERT_EQ(SocketFileGet(nullptr, nullptr, path), 0u);
  EXPECT_STREQ(path, "/users/velden/tmp/veleng.sck");

  char dir[] = "/tmp/qvapiXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string ini = std::string(dir) + "/p.ini";
  FILE* f = fopen(ini.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fprintf(f, "[BKSCHED]\ntmp_dir = /run/cal\n[LONG]\ntmp_dir = /%s\nsocketfile = %s\n",
          std::string(100, 'd').c_str(), std::string(60, 's').c_str());
  fclose(f);
  ASSERT_EQ(SocketFileGet(ini.c_str(), "BKSCHED", path), 0u);
  EXPECT_STREQ(path, "/run/cal/veleng.sck");
  // Two settings that together pass 128 characters are refused, not cut.
  EXPECT_EQ(SocketFileGet(ini.c_str(), "LONG", path), 0x11321u);
  EXPECT_STREQ(path, "");
  unlink(ini.c_str());
  rmdir(dir);
}

TEST(NodeIds, TextToNodeId) {
  struct Case {
    const char* text;
    uint32_t code;
    uint16_t node;
  } cases[] = {
      {"65535", 0, 65535},
      {"0", 0, 0},
      {"65536", 0x13665, 0},
      {"99999999999999999999", 0x13665, 0},  // never wraps back into range
      {"12a", 0x13664, 0},
      {"", 0x13666, 0},
      {nullptr, 0x13666, 0},
  };
  for (const Case& c : cases) {
    uint16_t node = 7;
    EXPECT_EQ(StrToNodeId(c.text, &node), c.code) << (c.text ? c.text : "null");
    EXPECT_EQ(node, c.node) << (c.text ? c.text : "null");
  }
  char text[6];
  NodeIdToStr(65535, text);
  EXPECT_STREQ(text, "65535");
}

TEST(NodeIds, CommaListTokens) {
  const char* cursor = " north, south ,west";
  std::vector<std::string> got;
  for (;;) {
    char token[33];
    uint32_t end = 0;
    NextListToken(token, sizeof token, &cursor, &end);
    if (end) break;
    got.push_back(token);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"north", "south ", "west"}));

  // A long entry is cut to the buffer and the rest of it skipped.
  cursor = "abcdefgh,xy";
  char small[4];
  uint32_t end = 0;
  NextListToken(small, sizeof small, &cursor, &end);
  EXPECT_STREQ(small, "abc");
  NextListToken(small, sizeof small, &cursor, &end);
  EXPECT_STREQ(small, "xy");
  NextListToken(small, sizeof small, &cursor, &end);
  EXPECT_EQ(end, 1u);

  EXPECT_EQ(StrCaseCompare("Harbour", "HARBOUR"), 0);
  EXPECT_LT(StrCaseCompare("a", "B"), 0);
}

TEST(Versions, QualifierRanks) {
  struct Case {
    const char* comment;
    uint32_t rank;
  } cases[] = {{nullptr, 3000},       {"", 3000},          {"beta", 1000},
               {"beta 2", 1002},      {"alpha 9", 9},      {"beta 1", 1001},
               {"Patch", 4000},       {"patch 2", 4002},   {"XLR", 2000},
               {"VIII", 3008},        {"Release V2", 3005}, {"IV", 3004}};
  for (const Case& c : cases) {
    uint32_t rank = 0;
    EXPECT_EQ(VersionQualifierRank(&rank, c.comment), 0u);
    EXPECT_EQ(rank, c.rank) << (c.comment ? c.comment : "null");
  }
}

TEST(SyncKeys, JoinAndSplit) {
  VELAPI_SyncKeyParts parts = {};
  strcpy(parts.part1, "ab");
  strcpy(parts.part2, "cd");
  char key[SYNC_KEY_SIZE];
  ASSERT_EQ(SyncKeyJoin(key, &parts), 0u);
  EXPECT_EQ(std::string(key), "ab" + std::string(14, '\x16') + "cd");

  VELAPI_SyncKeyParts back;
  ASSERT_EQ(SyncKeySplit(&back, key), 0u);
  EXPECT_STREQ(back.part1, "ab");
  EXPECT_STREQ(back.part2, "cd");

  // Without a fill byte the key splits after its 16th character.
  ASSERT_EQ(SyncKeySplit(&back, "0123456789ABCDEFtail"), 0u);
  EXPECT_STREQ(back.part1, "0123456789ABCDEF");
  EXPECT_STREQ(back.part2, "tail");

  // Unterminated fields and missing arguments are refused.
  char full[SYNC_KEY_SIZE];
  memset(full, 'k', sizeof full);
  EXPECT_EQ(SyncKeySplit(&back, full), 1u);
  EXPECT_EQ(SyncKeySplit(nullptr, key), 1u);
  VELAPI_SyncKeyParts bad;
  memset(&bad, 'p', sizeof bad);
  EXPECT_EQ(SyncKeyJoin(key, &bad), 1u);
  EXPECT_EQ(SyncKeyJoin(nullptr, &parts), 1u);
}

TEST(SignOn, ScrambledPasswordForm) {
  char* out = nullptr;
  EXPECT_EQ(PassWordEnCrypt(&out, nullptr, 5), 0u);
  EXPECT_EQ(out, nullptr);

  // Every session id gives a text without inner zero bytes, at most twice
  // as long, and never the clear password.
  const std::string password = "maren-sample";
  for (uint32_t id : {0u, 1u, 0xFFFFFFFFu, 0x12345678u, 987654u}) {
    ASSERT_EQ(PassWordEnCrypt(&out, password.c_str(), id), 0u);
    ASSERT_NE(out, nullptr);
    size_t n = strlen(out);
    EXPECT_GE(n, password.size());
    EXPECT_LE(n, 2 * password.size());
    EXPECT_NE(std::string(out), password);
    free(out);
  }
}

TEST(Frame, NullSessionAndNullTransaction) {
  uint16_t node = 1;
  EXPECT_EQ(SetDeleteById(nullptr, 0, 1), 0x13203u);
  EXPECT_EQ(BaseOpen(nullptr, 1, &node), 0x13203u);
  EXPECT_EQ(BaseClose(nullptr), 0x13203u);
  EXPECT_EQ(do_SetDeleteById(nullptr, 0, 1), 0x13660u);
  EXPECT_EQ(do_CurrentVersionAtLeast(nullptr, 0, 10, "A.02.53"), 0x13660u);
  EXPECT_EQ(do_SessionIdGet(nullptr, 0, nullptr), 0x13660u);
  VELAPI_xItemId item = {300, 1};
  EXPECT_EQ(do_SchedBaseOpenForItem(nullptr, nullptr, &item, "x", 0), 0x13660u);

  // A server session whose connect failed has no transaction handle.
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  uint32_t letter, first, second;
  EXPECT_EQ(VelVersionGet(s, 0, 10, &letter, &first, &second, nullptr, nullptr), 0x13660u);
  EXPECT_EQ(CurrentVersionAtLeast(s, 0, 10, "A.02.53"), 0x13660u);
  EXPECT_EQ(BaseOpen(s, 1, &node), 0x13660u);
  EXPECT_EQ(BaseClose(s), 0x13663u);
  // Products the library answers itself need no transaction.
  char text[VERSION_TEXT_SIZE];
  EXPECT_EQ(do_VelVersionGet(nullptr, 0, 1, &letter, &first, &second, nullptr, text), 0u);
  EXPECT_STREQ(text, "A.02.00");
  EXPECT_EQ(do_VelVersionGet(nullptr, 0, 99, &letter, &first, &second, nullptr, text), 0u);
  EXPECT_STREQ(text, "X.00.00 Unavailable");
  EXPECT_EQ(do_VelVersionGet(nullptr, 0, 10, &letter, &first, &second, nullptr, text),
            0x13660u);
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}

TEST(Frame, LocalSessionRouting) {
  BA_PTR s = nullptr;
  ASSERT_EQ(BaseAccessAlloc(&s), 0u);
  s->local = 1;
  // Calls without a local form.
  char buf[64] = "x";
  EXPECT_EQ(ServiceEcho(s, "ab", buf, 2), 0x13663u);
  EXPECT_EQ(Server_GetProfileStr(s, 0, "f", "s", "k", buf, sizeof buf, ""), 0x13663u);
  EXPECT_EQ(CurrentVersionAtLeast(s, 0, 10, "A.02.53"), 0x13663u);
  EXPECT_EQ(ClientIdentifyToServer(s, 0, "a", "b", ""), 0x13663u);
  BK_LIST list = nullptr;
  EXPECT_EQ(Server_GetProfileSections(s, 0, "f", &list), 0x13663u);
  ASSERT_NE(list, nullptr);  // an empty list for the caller
  uint32_t count = 9;
  BK_ListGetElemNum(list, &count);
  EXPECT_EQ(count, 0u);
  BK_ListDestroy(&list);
  EXPECT_EQ(TimeZoneRulesGet(s, 0, &list, nullptr), 0x13667u);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(Server_ProfileDownload(s, 2, nullptr, "f", "/tmp/never"), 0x13667u);
  // Calls with a local answer.
  EXPECT_EQ(HostNameServerGet(s, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "Local Storage");
  // Calls with a local twin reach it, never the transport (which would
  // answer 0x13660 for the missing handle); the files of this hand-made
  // session do not exist, so the twins fail.
  VELAPI_xItemId item = {300, 1};
  uint32_t rc = SchedBaseOpenForItem(s, &item, "pw", 1);
  EXPECT_NE(rc, 0u);
  EXPECT_NE(rc, 0x13660u);
  rc = SetDeleteById(s, 0, 1024);
  EXPECT_NE(rc, 0u);
  EXPECT_NE(rc, 0x13660u);
  uint16_t node = 1;
  rc = BaseOpen(s, 1, &node);
  EXPECT_NE(rc, 0u);
  EXPECT_NE(rc, 0x13660u);
  EXPECT_EQ(s->base_open, 0u);
  s->base_open = 1;
  EXPECT_EQ(BaseClose(s), 0u);  // no file access
  EXPECT_EQ(s->base_open, 0u);
  EXPECT_EQ(BaseAccessFree(&s), 0u);
}
