// Descriptions at the edges of the structure language's arithmetic: nested
// repeat counts whose product leaves 32 bits, and repeated groups that hold
// nothing at all.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "lib/transport/tr_struct.h"

namespace {

TEST(StructLimits, RecordsOf4GBOrMoreAreRefusedNotWrapped) {
  struct Case {
    const char* description;
    uint32_t code;
    uint32_t memory;
  };
  const Case cases[] = {
      {"{[16777215]{[256]B}[255]B}", 0, 0xFFFFFFFFu},     // the largest
      {"{[16777215]{[256]B}[256]B}", SD_ARRAY_OVERFLOW, 0},  // one byte more
      {"{[65536]{[65536]{L}}}", SD_ARRAY_OVERFLOW, 0},    // exactly 2^34: wraps to 0
      {"[16777215]{[16777215]{L}}", SD_ARRAY_OVERFLOW, 0},
      {"{[65536]{[65536]B}[4]L}", SD_ARRAY_OVERFLOW, 0},  // 2^32 bytes, then more
      {"{[65536]{[65536]{*L}}}", SD_ARRAY_OVERFLOW, 0},   // memory only still counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    ASSERT_EQ(0u, Checker(c.description));
    char* aligned = nullptr;
    ASSERT_EQ(0u, Aligner(c.description, &aligned));
    uint32_t a = 9, p = 9, m = 9;
    EXPECT_EQ(c.code, Spaceof(aligned, &a, &p, &m));
    EXPECT_EQ(c.memory, m);
    if (c.code != 0) {
      EXPECT_EQ(0u, a);
      EXPECT_EQ(0u, p);
    }
    free(aligned);
  }
}

TEST(StructLimits, RepeatedEmptyGroupsAreSteppedOverNotWalked) {
  // 2^48 repetitions of nothing: the packer must not walk them one by one.
  const char* description = "{B[16777215]{[16777215]{{}}}[2]S}";
  char* aligned = nullptr;
  ASSERT_EQ(0u, Aligner(description, &aligned));
  uint32_t a = 0, p = 0, m = 0;
  ASSERT_EQ(0u, Spaceof(aligned, &a, &p, &m));
  EXPECT_EQ(5u, p);
  EXPECT_EQ(6u, m);
  const uint8_t wire[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  struct {
    uint8_t b;
    uint16_t s[2];
  } record = {};
  ASSERT_EQ(0u, Packer(aligned, &record, const_cast<uint8_t*>(wire), SD_UNPACK));
  EXPECT_EQ(0x11, record.b);
  EXPECT_EQ(0x2233, record.s[0]);
  EXPECT_EQ(0x4455, record.s[1]);
  uint8_t back[5] = {};
  ASSERT_EQ(0u, Packer(aligned, &record, back, SD_PACK));
  EXPECT_EQ(0, memcmp(wire, back, sizeof back));
  free(aligned);
}

}  // namespace
