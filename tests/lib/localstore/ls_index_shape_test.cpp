// Index files whose shapes are not what their users expect (a damaged or
// foreign file): a store index with other key or data lengths or compare
// kinds than the store's, and an index entry whose flag is neither a real
// entry's nor the high sentinel's. Every call is refused with a code; none
// reads past a buffer or walks for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

struct IndexShape : StoreTest {
  // Points the master index's entry of a store index at a new index of the
  // given shape.
  void Remap(uint16_t store_number, uint32_t key_length, uint32_t key_compare,
             uint32_t data_length, uint32_t data_compare) {
    uint32_t old_internal = 0;
    ASSERT_EQ(0u, IndexGet(Index(), store_number, &old_internal));
    uint32_t fresh = 0;
    ASSERT_EQ(0u, KDR_NdxCreate(Index(), 0, key_length, key_compare, 1, data_length,
                                data_compare, 1, &fresh));
    ASSERT_EQ(0u, KDR_NdxOpen(Index(), 1));
    uint16_t key = store_number, old_data = static_cast<uint16_t>(old_internal),
             new_data = static_cast<uint16_t>(fresh);
    uint32_t deleted = 0;
    ASSERT_EQ(0u, KDR_NdxDelete(Index(), &key, &old_data, &deleted));
    ASSERT_EQ(1u, deleted);
    ASSERT_EQ(0u, KDR_NdxAdd(Index(), &key, &new_data));
  }
};

TEST_F(IndexShape, StoreIndexOfAnotherShapeIsRefused) {
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 99, "a comment"));
  VELAPI_Event e = MakeEvent(70, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  VELAPI_Task t = MakeTask(71, 300);
  ASSERT_EQ(0u, LST_TaskAddOrUpdate(session, 0, &t));
  Remap(NDX_STREAM_KEY, 70, 1, 32, 1);  // the stream key is 4 bytes
  Remap(NDX_EVENT_KEY, 8, 1, 60, 1);    // the cell header is 32 bytes
  Remap(NDX_TSK_KEY, 8, 1, 32, 3);      // cell headers compare as bytes
  Remap(NDX_NAME_KEY, 41, 1, 32, 1);    // names compare ignoring case
  for (uint16_t number : {NDX_STREAM_KEY, NDX_EVENT_KEY, NDX_TSK_KEY, NDX_NAME_KEY}) {
    uint32_t internal = 0;
    EXPECT_EQ(NDX_E_DAMAGED, IndexGet(Index(), number, &internal)) << number;
  }
  char text[64];
  EXPECT_NE(0u, LsStreamRead(session, 99, text, sizeof text, nullptr));
  EXPECT_NE(0u, LST_StreamAddOrUpdate(session, 0, 98, "another"));
  VELAPI_Event back;
  EXPECT_NE(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  EXPECT_NE(0u, LST_EventAddOrUpdate(session, 0, &e));
  VELAPI_Task task_back;
  EXPECT_NE(0u, LST_TaskGetById(session, 0, &t.xTaskId, &task_back));
  // The rebuild from the data file makes a sound index file again.
  ASSERT_EQ(0u, LST_FileStampValid(session));
  ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(), nullptr));
  ASSERT_EQ(0u, LsStreamRead(session, 99, text, sizeof text, nullptr));
  EXPECT_STREQ("a comment", text);
  ASSERT_EQ(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  ASSERT_EQ(0u, LST_TaskGetById(session, 0, &t.xTaskId, &task_back));
}

// An entry whose flag byte was damaged to 0xFF (the high sentinel's flag)
// in the middle of the index: a walk over the index ends with a code
// instead of returning that entry for ever.
TEST(IndexWalk, EntryWithTheSentinelsFlagEndsTheWalk) {
  LsTmpDir dir;
  const std::string path = dir.File("Index");
  ASSERT_EQ(0u, KDR_NdxFileCreate(path.c_str()));
  void* h = nullptr;
  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  uint32_t number = 0;
  ASSERT_EQ(0u, KDR_NdxCreate(h, 0, 4, 1, 1, 4, 1, 1, &number));
  for (const char* key : {"KEYA", "KEYB", "KEYC", "KEYD"})
    ASSERT_EQ(0u, KDR_NdxAdd(h, key, "DATA"));
  ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));

  auto bytes = ReadAll(path);
  const char needle[] = "\x01KEYDDATA";  // the last real entry
  auto at = std::search(bytes.begin(), bytes.end(), needle, needle + 9);
  ASSERT_NE(at, bytes.end());
  *at = 0xFF;
  WriteAll(path, bytes);

  ASSERT_EQ(0u, KDR_NdxFileOpen(&h, 0, path.c_str(), 5, 15));
  ASSERT_EQ(0u, KDR_NdxOpen(h, number));
  uint8_t key[4], data[4];
  uint32_t end = 0, steps = 0;
  uint32_t rc = KDR_NdxFindFirstKey(h, key, sizeof key, data, sizeof data, &end);
  while (rc == 0 && !end && steps < 100) {
    rc = KDR_NdxNext(h, key, sizeof key, data, sizeof data, &end);
    steps++;
  }
  EXPECT_LT(steps, 100u) << "the walk went round";
  EXPECT_TRUE(rc == NDX_E_DAMAGED || end) << std::hex << rc;
  ASSERT_EQ(0u, KDR_NdxFileClose(&h, 0));
}

}  // namespace
