// Failed writes and flushing: the order of writes keeps an old record
// readable, and the flush writes what is buffered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <csignal>
#include <unistd.h>

#include <cstring>
#include <string>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

struct WriteFail : StoreTest {
  int saved = -1, read_only = -1;
  // Every later write to the data file fails.
  void BreakWrites() {
    read_only = open(data_path.c_str(), O_RDONLY);
    saved = Data()->fd;
    Data()->fd = read_only;
  }
  void MendWrites() {
    Data()->fd = saved;
    close(read_only);
  }
};

TEST_F(WriteFail, FailedDeleteLeavesRecordAndNoFreeCell) {
  VELAPI_Event e = MakeEvent(90, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  uint32_t free_before = KeyCount(LSFREECELL);
  BreakWrites();
  EXPECT_NE(0u, LST_EventRecDel(session, 0, &e.xEventId));
  MendWrites();
  EXPECT_EQ(free_before, KeyCount(LSFREECELL)) << "a live cell never joins the free list";
  VELAPI_Event back;
  ASSERT_EQ(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  EXPECT_EQ(0, memcmp(&e, &back, sizeof e));
  // A later record does not land on the event's cell.
  VELAPI_Event other = MakeEvent(91, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &other));
  ASSERT_EQ(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  EXPECT_EQ(0, memcmp(&e, &back, sizeof e));
}

// The disk fills up (file size limit) while a stream is replaced: the new
// cell cannot be appended, and the old text is still there.
TEST_F(WriteFail, FailedStreamReplacementKeepsOldText) {
  std::string big(32000, 'b');
  for (uint32_t id = 41; id <= 45; id++)
    ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, id, big.c_str()));
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 31, "the old text"));
  ASSERT_GT(FileSize(data_path), FileSize(index_path));
  struct rlimit saved_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved_limit));
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved_limit;
  small.rlim_cur = FileSize(data_path) + 8;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  uint32_t rc = LST_StreamAddOrUpdate(session, 0, 31, "a new and longer text");
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &saved_limit));
  EXPECT_NE(0u, rc);
  char text[64];
  ASSERT_EQ(0u, LsStreamRead(session, 31, text, sizeof text, nullptr));
  EXPECT_STREQ("the old text", text);
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 31, "a new and longer text"));
  ASSERT_EQ(0u, LsStreamRead(session, 31, text, sizeof text, nullptr));
  EXPECT_STREQ("a new and longer text", text);
}

// With a write-back index, the flush puts the buffered blocks in the file.
TEST_F(WriteFail, FlushWritesBufferedBlocks) {
  Disconnect();
  ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x81000001u), nullptr, nullptr,
                             data_path.c_str(), index_path.c_str()));
  VELAPI_Item item = MakeItem(950, "Buffered");
  ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
  auto before = ReadAll(index_path);
  ASSERT_EQ(0u, LST_FlushDatabaseFiles(session));
  auto after = ReadAll(index_path);
  EXPECT_NE(before, after);
  // A second session sees the item through the flushed index.
  BA_PTR reader = nullptr;
  ASSERT_EQ(0u, ConnectToLst(&reader, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                             data_path.c_str(), index_path.c_str()));
  VELAPI_Item back;
  EXPECT_EQ(0u, LST_ItemGetById(reader, &item.ItemKey, &back));
  DisconnectFromLst(&reader);
}

}  // namespace
