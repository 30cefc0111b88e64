// An index file whose store index has other key or data lengths than the
// store's (a damaged or foreign file): every call through that index is
// refused with a code instead of building entries from bytes the caller
// does not have.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

struct IndexLengths : StoreTest {
  // Points the master index's entry of a store index at a new index of the
  // given lengths.
  void Remap(uint16_t store_number, uint32_t key_length, uint32_t data_length) {
    uint32_t old_internal = 0;
    ASSERT_EQ(0u, IndexGet(Index(), store_number, &old_internal));
    uint32_t fresh = 0;
    ASSERT_EQ(0u, KDR_NdxCreate(Index(), 0, key_length, 1, 1, data_length, 1, 1, &fresh));
    ASSERT_EQ(0u, KDR_NdxOpen(Index(), 1));
    uint16_t key = store_number, old_data = static_cast<uint16_t>(old_internal),
             new_data = static_cast<uint16_t>(fresh);
    uint32_t deleted = 0;
    ASSERT_EQ(0u, KDR_NdxDelete(Index(), &key, &old_data, &deleted));
    ASSERT_EQ(1u, deleted);
    ASSERT_EQ(0u, KDR_NdxAdd(Index(), &key, &new_data));
  }
};

TEST_F(IndexLengths, StoreIndexOfOtherLengthsIsRefused) {
  ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 99, "a comment"));
  VELAPI_Event e = MakeEvent(70, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  Remap(NDX_STREAM_KEY, 70, 32);  // the stream key is 4 bytes
  Remap(NDX_EVENT_KEY, 8, 60);    // the cell header is 32 bytes
  uint32_t internal = 0;
  EXPECT_EQ(NDX_E_DAMAGED, IndexGet(Index(), NDX_STREAM_KEY, &internal));
  char text[64];
  EXPECT_NE(0u, LsStreamRead(session, 99, text, sizeof text, nullptr));
  EXPECT_NE(0u, LST_StreamAddOrUpdate(session, 0, 98, "another"));
  VELAPI_Event back;
  EXPECT_NE(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  EXPECT_NE(0u, LST_EventAddOrUpdate(session, 0, &e));
  // The rebuild from the data file makes a sound index file again.
  ASSERT_EQ(0u, LST_FileStampValid(session));
  ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(), nullptr));
  ASSERT_EQ(0u, LsStreamRead(session, 99, text, sizeof text, nullptr));
  EXPECT_STREQ("a comment", text);
  ASSERT_EQ(0u, LST_EventRecGetById(session, &e.xEventId, &back));
}

}  // namespace
