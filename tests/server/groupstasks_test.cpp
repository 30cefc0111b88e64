// calserver's groups, tasks, time stamps, requests and nodes: kept across a
// restart, and malformed requests answered with the complete reply shape.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "lib/api/api_frame.h"
#include "lib/api/api_group.h"
#include "lib/api/api_task.h"
#include "lib/api/api_tstamp.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/reply_checks.h"

namespace {

// Time stamps are written over this item's session: the same request from an ordinary user is
// expected to fail with 0x13209.
constexpr VELAPI_xItemId kAdmin = {1, 1};


// Makes one of each kind of record, restarts the server and reads them back over a new session.
// The texts hold a tab, a percent sign and a newline, which a line-based file with tab-separated
// fields cannot take unchanged.
TEST(GroupsTasksServer, RestartKeepsGroupsTasksStampsRequestsAndNodes) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr, admin = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  ASSERT_EQ(ConnectAndSignOn(&admin, server.Profile(), kAdmin, "admin-sample"), 0u);

  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  g.kind = GROUP_MEMBER;
  g.item1 = g.item2 = kMaren;
  strcpy(g.name, "Tab\there");
  strcpy(g.text, "100% kept");
  VELAPI_xGroupId gid;
  ASSERT_EQ(GroupCreate(s, 0, &g, &gid), 0u);
  VELAPI_Task t;
  ASSERT_EQ(TaskSetNull(s, 0, &t), 0u);
  t.owner = kMaren;
  strcpy(t.title, "Keep me");
  VELAPI_xTaskId tid;
  ASSERT_EQ(TaskCreate(s, 0, &t, &tid), 0u);
  ASSERT_EQ(TaskCommentReplace(s, 0, &tid, "line one\nline two", nullptr), 0u);
  std::string file = server.dir() + "/a.bin";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // TaskAttachReplace reads it. The length 4 is given because the data starts with a zero byte,
  // which would otherwise end the string at once.
  std::ofstream(file, std::ios::binary) << std::string("\0\1\2\3", 4);
  VELAPI_Attachment d;
  memset(&d, 0, sizeof d);
  strcpy(d.name, "a.bin");
  ASSERT_EQ(TaskAttachReplace(s, 0, &tid, &d, file.c_str(), nullptr, nullptr), 0u);
  VELAPI_TimeStamp stamp;
  // The item id is copied to the front of key below; clearing first leaves the rest of the key
  // zero rather than random.
  memset(&stamp, 0, sizeof stamp);
  stamp.stamp = 4711;
  stamp.kind = TSK_ITEM;
  memcpy(stamp.key, &kMaren, sizeof kMaren);
  ASSERT_EQ(TimeStampAdd(admin, 0, &stamp), 0u);
  uint32_t rid = 0;
  ASSERT_EQ(RemoteNodeItemsReq(admin, 0, 2, &rid), 0u);
  VELAPI_Node node;
  // The node is read before it is changed, so that the update sends its other fields back as they
  // were.
  ASSERT_EQ(NodeGetById(admin, 0, 2, &node), 0u);
  node.node_type = 2;
  strcpy(node.text, "Harbour remote");
  ASSERT_EQ(NodeUpdate(admin, 0, &node), 0u);
  SessionDisconnect(&s);
  SessionDisconnect(&admin);

  ASSERT_EQ(server.Stop(), 0);
  ASSERT_TRUE(server.Start());
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  VELAPI_Group gb;
  ASSERT_EQ(GroupGetById(s, 0, &gid, &gb), 0u);
  EXPECT_STREQ(gb.name, "Tab\there");
  EXPECT_STREQ(gb.text, "100% kept");
  EXPECT_EQ(gb.kind, GROUP_MEMBER);
  VELAPI_Task tb;
  ASSERT_EQ(TaskGetById(s, 0, &tid, &tb), 0u);
  EXPECT_STREQ(tb.title, "Keep me");
  char text[64];
  uint32_t length = 0;
  ASSERT_EQ(TaskCommentGet(s, 0, &tid, text, sizeof text, &length), 0u);
  EXPECT_STREQ(text, "line one\nline two");
  uint32_t size = 0;
  ASSERT_EQ(TaskAttachSizeGet(s, 0, &tid, &size), 0u);
  // The four bytes written to a.bin, the leading zero included.
  EXPECT_EQ(size, 4u);
  uint32_t value = 0;
  ASSERT_EQ(TimeStampGet(s, 0, &kMaren, TSK_ITEM, &value), 0u);
  EXPECT_EQ(value, 4711u);
  VELAPI_ServerRequest r;
  ASSERT_EQ(RequestGetById(s, 0, rid, &r), 0u);
  // node still holds the values sent before the restart, so the two checks below mean something
  // only because this read must succeed first.
  ASSERT_EQ(NodeGetById(s, 0, 2, &node), 0u);
  EXPECT_EQ(node.node_type, 2u);
  EXPECT_STREQ(node.text, "Harbour remote");
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

// Sends counts and lengths far beyond the data that follows, ids of nothing and a write without
// the right, all over one session, and expects the full reply size each time.
TEST(GroupsTasksServer, MalformedRequestsGetTheirWholeReplyShape) {
  CalServer server;
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  // These strings need explicit lengths, since a zero byte would end a plain literal. Numbers go
  // high byte first: 00 00 00 01 00 01 is number 1 on node 1.
  const std::string mode("\0\0\0\0", 4);
  const std::string group_id("\0\0\0\1\0\1", 6), task_id("\0\0\0\1\0\1", 6);
  // A member count of 0xFFFFFFFF wraps round when multiplied by a record size in 32 bits, and
  // 0x7FFFFFFF, sent with three bytes of comment, is still positive as a signed number, so a check
  // for negative lengths would miss it.
  const std::vector<ReplyCase> cases = {
      {"member count beyond the data", 296,
       std::string("\0\0\0\1", 4) + group_id + std::string("\xFF\xFF\xFF\xFF", 4), 0x13204, 0},
      {"comment length beyond the data", 402,
       mode + task_id + std::string("\x7F\xFF\xFF\xFF", 4) + "abc", 0x13204, 4},
      {"attachment size beyond the data", 404,
       mode + task_id + std::string(275, '\0') + std::string("\x7F\xFF\xFF\xFF", 4), 0x13204, 4},
      {"task read cut short", 360, mode + "\0\0", 0x13204, 535},
      {"group read of an unknown group", 297, mode + std::string("\0\0\0\x63\0\1", 6), 0x1323C,
       183},
      {"enumeration of an unknown set", 362,
       std::string("\0\0\0\1", 4) + mode + std::string("\0\0\0\x63", 4) +
           std::string("\0\0\0\x0A", 4),
       0x13210, 5},
      {"time stamp write by a user", 347, mode + std::string(28, '\0'), 0x13209, 0},
  };
  ExpectWholeReplies(s, cases);
  uint32_t seconds = 0;
  EXPECT_EQ(TimeStampGetCurrent(s, 0, &seconds), 0u) << "the connection lives";
  SessionDisconnect(&s);
  EXPECT_EQ(server.Stop(), 0);
}

// Each line is damaged in its own way: a record of two bytes, a group of kind 7, a record that is
// not hex, and an empty record.
TEST(GroupsTasksServer, DataFileRefusesDamagedLines) {
  const std::vector<const char*> lines = {
      "task\trecord=00ff\n",
      "groupinfo\tnumber=1\tnode=1\tkind=7\n",
      "stamp\trecord=zz\n",
      "noderec\trecord=\n",
  };
  ExpectEachLineRefused(lines);
}

}  // namespace
