// Checksums, hash tables and hash files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/base/bk_crc.h"
#include "lib/base/bk_hashfile.h"
#include "lib/base/bk_text.h"

namespace {

std::string TempDir() {
  char pattern[] = "/tmp/qv_hashfile_XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  return dir ? dir : "/tmp";
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string LE(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

class BkHashFile : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir(); }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  std::string Path(const char* name) { return dir_ + "/" + name; }
  std::string dir_;
};

TEST(BkCrc, CheckValuesAndSeeds) {
  const char* digits = "123456789";
  struct {
    uint16_t seed;
    const char* data;
    uint16_t expected;
  } cases[] = {
      {0x0000, digits, 0x2189},  // KERMIT
      {0xFFFF, digits, 0x6F91},  // MCRF4XX
      {0x1234, "", 0x1234},      // no bytes: the seed
  };
  for (const auto& c : cases) {
    uint32_t n = static_cast<uint32_t>(strlen(c.data));
    EXPECT_EQ(BK_Crc16(c.seed, c.data, n), c.expected) << c.data;
    EXPECT_EQ(BK_Crc16Short(c.seed, c.data, static_cast<uint16_t>(n)),
              c.expected);
  }
  // One step equals the CRC of one byte.
  EXPECT_EQ(BK_CrcByte(0xFFFF, 'A'), BK_Crc16(0xFFFF, "A", 1));
}

// Eight bytes at a time give the CRC of one byte at a time, at every length
// and start (the tail and the eight-byte runs both exercised), any seed.
TEST(BkCrc, RunsEqualTheByteSteps) {
  uint8_t bytes[80];
  for (int i = 0; i < 80; ++i) bytes[i] = static_cast<uint8_t>(i * 151 + 7);
  for (uint16_t seed : {uint16_t{0}, uint16_t{0xFFFF}, uint16_t{0x5A3C}})
    for (uint32_t start = 0; start < 8; ++start)
      for (uint32_t n = 0; n + start <= 80; ++n) {
        uint16_t want = seed;
        for (uint32_t i = 0; i < n; ++i) want = BK_CrcByte(want, bytes[start + i]);
        ASSERT_EQ(want, BK_Crc16(seed, bytes + start, n)) << seed << " " << start << " " << n;
      }
}

TEST(BkCrc, CheckSum32HalvesAndChaining) {
  EXPECT_EQ(BK_CheckSum32(0xDEADBEEF, "x", 0), 0xDEADBEEFu);
  uint32_t one = BK_CheckSum32(0x12345678, "Q", 1);
  EXPECT_EQ(one & 0xFFFF, BK_Crc16(0x5678, "Q", 1));
  EXPECT_EQ(one >> 16, BK_Crc16(0x1234, "Q", 1));

  // Chained over two fields: the low half runs forwards over both fields in
  // turn, the high half backwards within each field.
  uint32_t chained = BK_CheckSum32(BK_CheckSum32(0xFFFFFFFF, "abc", 3), "def", 3);
  EXPECT_EQ(chained & 0xFFFF, BK_Crc16(0xFFFF, "abcdef", 6));
  EXPECT_EQ(chained >> 16, BK_Crc16(0xFFFF, "cbafed", 6));
}

TEST(BkHashTable, ProbeStepsAndCollisions) {
  BK_HASHSLOT* t = nullptr;
  ASSERT_EQ(BK_HashTableAlloc(2048, &t), 0u);
  // 3177 and 1129 share home slot 1129; 1129 then takes one step of 517.
  // 3178 and 1130 share home 1130; step 518 made odd is 519.
  struct {
    uint32_t first, second;
    long home, next;
  } cases[] = {{3177, 1129, 1129, 1129 + 517}, {3178, 1130, 1130, 1130 + 519}};
  for (const auto& c : cases) {
    ASSERT_EQ(BK_HashAdd(7, c.first, 0, t, 2048), 0u);
    ASSERT_EQ(BK_HashAdd(8, c.second, 0, t, 2048), 0u);
    BK_HASHSLOT* slot = nullptr;
    ASSERT_EQ(BK_HashFind(c.first, t, &slot, 2048), 0u);
    EXPECT_EQ(slot - t, c.home);
    ASSERT_EQ(BK_HashFind(c.second, t, &slot, 2048), 0u);
    EXPECT_EQ(slot - t, c.next);
  }
  // A present id is refused and its slot kept; an absent one is not found.
  EXPECT_EQ(BK_HashAdd(99, 1129, 5, t, 2048), 0x15146u);
  BK_HASHSLOT got;
  ASSERT_EQ(BK_HashGet(1129, &got, t, 2048), 0u);
  EXPECT_EQ(got.value, 8u);
  EXPECT_EQ(got.length, 0u);
  EXPECT_EQ(BK_HashGet(4242, &got, t, 2048), 0x15147u);
  BK_MemFree(t);
}

TEST(BkHashTable, DeleteHalvesAndRebuilds) {
  BK_HASHSLOT* t = nullptr;
  uint32_t n = 8, count = 0;
  ASSERT_EQ(BK_HashTableAlloc(n, &t), 0u);
  for (uint32_t id : {3u, 11u, 19u, 5u}) {  // 3, 11 and 19 collide
    ASSERT_EQ(BK_HashAdd(id * 10, id, 0, t, n), 0u);
    ++count;
  }
  ASSERT_EQ(BK_HashDelete(3, &t, &n, &count), 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(n, 4u);  // 3 - 1 = 2 is below 95 * 8 / 200 = 3
  BK_HASHSLOT got;
  for (uint32_t id : {11u, 19u, 5u}) {
    ASSERT_EQ(BK_HashGet(id, &got, t, n), 0u) << id;
    EXPECT_EQ(got.value, id * 10);
  }
  EXPECT_EQ(BK_HashGet(3, &got, t, n), 0x15147u);
  EXPECT_EQ(BK_HashDelete(3, &t, &n, &count), 0x15147u);
  BK_MemFree(t);
}

// A search that finds neither its id nor a free slot ends after visiting
// every slot instead of probing for ever.
TEST(BkHashTable, ProbeEndsOnFullTableAndDegenerateStep) {
  BK_HASHSLOT* t = nullptr;
  ASSERT_EQ(BK_HashTableAlloc(4, &t), 0u);
  for (uint32_t id : {1u, 2u, 3u, 4u}) ASSERT_EQ(BK_HashAdd(0, id, 0, t, 4), 0u);
  BK_HASHSLOT got;
  BK_HASHSLOT* slot = t;
  EXPECT_EQ(BK_HashGet(5, &got, t, 4), 0x15147u);
  EXPECT_EQ(BK_HashFind(5, t, &slot, 4), 0x15147u);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(BK_HashAdd(0, 5, 0, t, 4), 0x15149u);
  BK_MemFree(t);

  // With an odd slot count the step can come out as n itself: every probe
  // lands on the same slot.
  uint32_t id = 1;
  while (((id >> 1) + 77777u) % 3 != 2) ++id;
  uint32_t blocker = id + 3;  // same home slot, stored first
  ASSERT_EQ(BK_HashTableAlloc(3, &t), 0u);
  ASSERT_EQ(BK_HashAdd(0, blocker, 0, t, 3), 0u);
  EXPECT_EQ(BK_HashGet(id, &got, t, 3), 0x15147u);
  BK_MemFree(t);
}

TEST_F(BkHashFile, NewFileIsHeaderAndTwoEmptySlots) {
  std::string path = Path("new.str");
  BK_HASHFILE h;
  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 10), 0u);
  ASSERT_EQ(BK_HashFileClose(&h), 0u);
  EXPECT_EQ(ReadBytes(path), LE(12) + LE(2) + LE(0) + std::string(24, '\0'));
}

TEST_F(BkHashFile, WrittenEntriesHaveTheFileLayoutAndReadBack) {
  std::string path = Path("strings.str");
  BK_HASHFILE h;
  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 10), 0u);
  ASSERT_EQ(BK_HashFileAdd(&h, 7, "seven", 5), 0u);
  ASSERT_EQ(BK_HashFileClose(&h), 0u);
  // Header, the entry (flag byte and text), then the 2 slots; id 7 sits in
  // its home slot 7 mod 2 = 1.
  std::string expected = LE(18) + LE(2) + LE(1) + std::string("\1seven", 6) +
                         std::string(12, '\0') + LE(12) + LE(7) + LE(5);
  EXPECT_EQ(ReadBytes(path), expected);

  // Update mode adds further entries; the table moves behind them.
  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 6), 0u);
  ASSERT_EQ(BK_HashFileAdd(&h, 20101, "Monday", 6), 0u);
  ASSERT_EQ(BK_HashFileAdd(&h, 7, "again", 5), 0x15146u);
  ASSERT_EQ(BK_HashFileClose(&h), 0u);

  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 1), 0u);
  char text[32];
  ASSERT_EQ(BK_HashFileRead(&h, 7, text, sizeof text, nullptr, 0), 0u);
  EXPECT_STREQ(text, "seven");
  ASSERT_EQ(BK_HashFileRead(&h, 20101, text, sizeof text, "day", 2), 0u);
  EXPECT_STREQ(text, "Mondayda");
  EXPECT_EQ(BK_HashFileRead(&h, 8, text, sizeof text, nullptr, 0), 0x15128u);
  EXPECT_EQ(h.count, 2u);
  ASSERT_EQ(BK_HashFileClose(&h), 0u);
}

// The read is bounded by the destination's size, never by the length that
// the file claims.
TEST_F(BkHashFile, ReadNeverWritesPastTheDestination) {
  std::string path = Path("long.str");
  BK_HASHFILE h;
  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 10), 0u);
  std::string text(300, 'x');
  ASSERT_EQ(BK_HashFileAdd(&h, 42, text.c_str(), 300), 0u);
  ASSERT_EQ(BK_HashFileClose(&h), 0u);

  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 1), 0u);
  // Exactly sized heap blocks: the sanitizer reports any byte beyond them.
  std::unique_ptr<char[]> small(new char[8]);
  ASSERT_EQ(BK_HashFileRead(&h, 42, small.get(), 8, "suffix", 6), 0u);
  EXPECT_STREQ(small.get(), "xxxxxxx");
  std::unique_ptr<char[]> dest(new char[12]);
  strcpy(dest.get(), "ab");
  ASSERT_EQ(BK_HashFileReadAppend(&h, 42, dest.get(), 12, nullptr, 5), 0u);
  EXPECT_STREQ(dest.get(), "abxxxxx");
  ASSERT_EQ(BK_HashFileReadAppend(&h, 42, dest.get(), 12, nullptr, 260), 0u);
  EXPECT_STREQ(dest.get(), "abxxxxxxxxx");
  ASSERT_EQ(BK_HashFileClose(&h), 0u);
}

TEST_F(BkHashFile, AbsentEntriesDamagedFilesAndRefusals) {
  // Hand-made file: id 5 marked absent (flag 0), id 6 claims 10 bytes of
  // which the file holds 3.
  std::string path = Path("damaged.str");
  // Header, 4 slots from offset 12, then the entries at 60 and 65; ids 5
  // and 6 sit in their home slots 1 and 2.
  std::string bytes =
      LE(12) + LE(4) + LE(2) + std::string(12, '\0') + LE(60) + LE(5) +
          LE(4) + LE(65) + LE(6) + LE(10) + std::string(12, '\0') +
          std::string("\0gone", 5) + std::string("\1abc", 4);
  WriteBytes(path, bytes);

  BK_HASHFILE h;
  ASSERT_EQ(BK_HashFileOpen(&h, path.c_str(), nullptr, 1), 0u);
  char text[32];
  EXPECT_EQ(BK_HashFileRead(&h, 5, text, sizeof text, nullptr, 0), 0x15128u);
  EXPECT_EQ(BK_HashFileRead(&h, 6, text, sizeof text, nullptr, 0), 0x1512Cu);
  // The failed read poisons the handle.
  EXPECT_EQ(BK_HashFileRead(&h, 5, text, sizeof text, nullptr, 0), 0x15129u);
  EXPECT_EQ(BK_HashFileRead(&h, 5, nullptr, 0, nullptr, 0), 0x1512Eu);
  EXPECT_EQ(BK_HashFileReadAppend(&h, 5, text, sizeof text, nullptr, 8),
            0x15133u);
  EXPECT_EQ(BK_HashFileClose(&h), 0x15117u);

  // A missing file: the open fails, reads are refused, the close fails.
  ASSERT_EQ(BK_HashFileOpen(&h, Path("missing.str").c_str(), nullptr, 1),
            0x15101u);
  EXPECT_EQ(BK_HashFileRead(&h, 5, text, sizeof text, nullptr, 0), 0x15129u);
  EXPECT_EQ(BK_HashFileClose(&h), 0x15117u);

  // Only the read mode reads; unknown modes are refused.
  ASSERT_EQ(BK_HashFileOpen(&h, Path("w.str").c_str(), nullptr, 10), 0u);
  EXPECT_EQ(BK_HashFileRead(&h, 5, text, sizeof text, nullptr, 0), 0x1512Du);
  EXPECT_EQ(BK_HashFileClose(&h), 0u);
  EXPECT_EQ(BK_HashFileOpen(&h, Path("x.str").c_str(), nullptr, 3), 0x15111u);
  EXPECT_EQ(BK_HashFileClose(&h), 0x15117u);

  // A header whose slot count the file cannot hold.
  WriteBytes(Path("short.str"), LE(12) + LE(100000) + LE(0));
  EXPECT_EQ(BK_HashFileOpen(&h, Path("short.str").c_str(), nullptr, 1),
            0x15106u);
  EXPECT_EQ(BK_HashFileClose(&h), 0x15117u);
}

}  // namespace
