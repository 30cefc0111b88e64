// Data file of cells: header and cell bytes, free-cell reuse, limits,
// checked reads, validation and stamping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/base/bk_crc.h"
#include "lib/base/bk_list.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

// A data file with its index attached, outside any session.
struct CellTest : ::testing::Test {
  // Must stay the first member: the two paths below are initialised from it, and members are
  // initialised in the order of declaration.
  LsTmpDir dir;
  std::string data_path = dir.File("OfflineData");
  std::string index_path = dir.File("OfflineIndex");
  // Both handles start as null because TearDown also runs after a failed SetUp and closes just
  // what was opened.
  void* data = nullptr;
  void* index = nullptr;
  void SetUp() override {
    ASSERT_EQ(0u, LST_Create(data_path.c_str(), index_path.c_str()));
    ASSERT_EQ(0u, LsFileOpen(data_path.c_str(), &data, nullptr));
    ASSERT_EQ(0u, KDR_NdxFileOpen(&index, 0, index_path.c_str(), 20, 150));
    // Joins the two open files, so that freed cells are entered in the index and can be found for
    // reuse. Both must be open by then.
    LsFreeCellHandlingInit(data, index);
  }
  void TearDown() override {
    if (data != nullptr) LsFileClose(&data);
    if (index != nullptr) KDR_NdxFileClose(&index, 0);
  }
  LS_FILE* D() { return static_cast<LS_FILE*>(data); }
  // Appends or reuses a cell for a record of equal bytes. The header returned is the handle that
  // later reads, rewrites and deletes need. The failure check is a nonfatal one because a function
  // that returns a value cannot use a fatal assertion.
  LS_CELLHDR Add(uint32_t length, uint8_t fill = 0x41) {
    std::vector<uint8_t> bytes(length, fill);
    uint8_t key[10] = {0};
    LST_KeySet(key, LSTKEY_EVENT, nullptr);
    LS_CELLHDR h;
    EXPECT_EQ(0u, LsEleAddTo(D(), key, bytes.data(), length, &h));
    return h;
  }
};

TEST(DataFileHeader, CreatedFileBytes) {
  LsTmpDir dir;
  std::string p = dir.File("OfflineData");
  ASSERT_EQ(0u, LsDataFileCreate(p.c_str(), 0));
  auto f = ReadAll(p);
  ASSERT_EQ(184u, f.size());
  // The whole file is compared, so the bytes not set below are required to be zero.
  std::vector<uint8_t> want(184, 0);
  memcpy(want.data(), "Ombrel Data File", 16);
  // From offset 32: the four marker bytes, the header length 184 in little-endian order, then the
  // state word at offset 40, which is zero in a new file. The version text follows at 44 with its
  // closing zero.
  const uint8_t magic[] = {0xB0, 0xB0, 0xB0, 0xB0, 184, 0, 0, 0, 0, 0, 0, 0};
  memcpy(want.data() + 32, magic, sizeof magic);
  memcpy(want.data() + 44, "A.03.51", 8);
  EXPECT_EQ(want, f);
  EXPECT_EQ(0600u, FileMode(p));

  // Stamping changes exactly the state word.
  void* h = nullptr;
  ASSERT_EQ(0u, LsFileOpen(p.c_str(), &h, nullptr));
  ASSERT_EQ(0u, LsFileHeaderUpdate(static_cast<LS_FILE*>(h)->fd, LS_STATE_VALID));
  ASSERT_EQ(0u, LsFileClose(&h));
  EXPECT_EQ(nullptr, h);
  const uint8_t stamp[] = {0xD0, 0xD0, 0xD0, 0xD0};
  memcpy(want.data() + 40, stamp, 4);
  EXPECT_EQ(want, ReadAll(p));

  struct Case {
    const char* path;
    uint32_t code;
  } cases[] = {{"/nonexistent-dir/x/OfflineData", 0x16336}, {nullptr, 0x16334}};
  // A directory that does not exist and a null path have different codes.
  for (const Case& c : cases) EXPECT_EQ(c.code, LsDataFileCreate(c.path, 0));
  void* missing = nullptr;
  EXPECT_EQ(0x16400u, LsFileOpen(dir.File("none").c_str(), &missing, nullptr));
  // Closing after a failed open is no error.
  EXPECT_EQ(0u, LsFileClose(&missing));
}

TEST_F(CellTest, CellHeaderBytesAndScrambledData) {
  uint8_t key[10] = {0};
  uint32_t stream = 0x01020304;
  LST_KeySet(key, LSTKEY_STREAM, &stream);
  const char* text = "123456789";
  LS_CELLHDR h;
  ASSERT_EQ(0u, LsEleAddTo(D(), key, text, 9, &h));
  auto f = ReadAll(data_path);
  // File header, cell header and data follow each other without padding: 184 + 32 + 9 = 225 bytes.
  ASSERT_EQ(184u + 32 + 9, f.size());
  // The numbers are little-endian: marker, cell size 32 + 9 = 41, data length 9, checksum 0x6F91,
  // the cell's own offset 184, and from byte 20 the key with type 12 and the stream number
  // 0x01020304. The free flag at the end is zero.
  const uint8_t want[32] = {0xC0, 0xC0, 0xC0, 0xC0, 41, 0, 0, 0,    9,    0, 0, 0, 0x91, 0x6F, 0, 0,
                            184,  0,    0,    0,    12, 0, 0, 0, 0x04, 0x03, 2, 1, 0,    0,    0, 0};
  EXPECT_EQ(0, memcmp(want, f.data() + 184, 32));
  EXPECT_NE(0, memcmp(text, f.data() + 216, 9)) << "data are stored scrambled";
  EXPECT_EQ(0, memcmp(&h, want, 32)) << "the out header is the header as written";
  char back[9];
  ASSERT_EQ(0u, LsEleReadByAddr(D(), &h, 0, 9, back));
  EXPECT_EQ(0, memcmp(back, text, 9));
}

TEST(FreeCellKey, ByteOrder) {
  struct Case {
    uint32_t size, offset;
    uint8_t key[8];
  } cases[] = {
      {0x1234, 0x000000B8, {0x12, 0x34, 0x00, 0x00, 0xB8, 0x00, 0x00, 0x00}},
      {0x00AB12CD, 0x01020304, {0x12, 0xCD, 0x00, 0xAB, 0x04, 0x03, 0x02, 0x01}},
      {65535, 0, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}},
  };
  // The key puts the low half of the size first, then the high half, each with its high byte in
  // front, and then the offset in little-endian order. 0x00AB12CD gives 12 CD 00 AB. For sizes
  // below 65536 a byte-by-byte comparison of keys thus follows the size.
  for (const Case& c : cases) {
    uint8_t k[8];
    LsFreeCellKey(c.size, c.offset, k);
    EXPECT_EQ(0, memcmp(k, c.key, 8)) << c.size;
  }
}

TEST_F(CellTest, RecordSizeLimit) {
  std::vector<uint8_t> big(65504, 7);
  uint8_t key[10] = {0};
  LST_KeySet(key, LSTKEY_EVENT, nullptr);
  LS_CELLHDR h;
  // 65503 is the longest record, since 65503 + 32 = 65535 is the largest cell size; one byte more
  // would make 65536.
  EXPECT_EQ(0u, LsEleAddTo(D(), key, big.data(), 65503, &h));
  std::vector<uint8_t> back(65503);
  EXPECT_EQ(0u, LsEleReadByAddr(D(), &h, 0, 65503, back.data()));
  EXPECT_EQ(0, memcmp(back.data(), big.data(), 65503));
  uint64_t size = FileSize(data_path);
  EXPECT_EQ(0x16331u, LsEleAddTo(D(), key, big.data(), 65504, &h));
  EXPECT_EQ(size, FileSize(data_path)) << "nothing appended";
  // The raw calls refuse 65536 bytes as well. They must do so before touching the buffer, which is
  // shorter than that.
  EXPECT_EQ(0x16331u, LsEleWrite(D(), big.data(), 65536));
  EXPECT_EQ(0x16331u, LsEleRead(D(), big.data(), 65536));
}

// A freed cell is reused for a need of more than half its size and at most
// its size; a free cell of exactly twice the need is not taken.
TEST_F(CellTest, FreeCellReuseRule) {
  struct Case {
    uint32_t freed_data, need_data;
    bool reused;
  } cases[] = {
      {68, 18, false},  // cell 100, need 50: exactly twice
      {68, 19, true},   // cell 100, need 51
      {68, 68, true},   // same size
      {68, 69, false},  // too small
  };
  for (const Case& c : cases) {
    LS_CELLHDR freed = Add(c.freed_data);
    Add(4);  // keep the freed cell from being the last one
    // Frees a cell of 68 + 32 = 100 bytes. The need is counted with its header too: 19 + 32 = 51
    // fits because 100 is below 102, while 69 + 32 = 101 is more than the cell holds.
    ASSERT_EQ(0u, LsEleDelete(D(), 0, &freed));
    uint64_t size = FileSize(data_path);
    LS_CELLHDR got = Add(c.need_data, 0x55);
    EXPECT_EQ(c.reused, got.offset == freed.offset) << c.freed_data << "/" << c.need_data;
    if (c.reused) {
      // The cell is not split. It keeps size 100 even when the new record needs 51, and the file
      // does not grow.
      EXPECT_EQ(freed.size, got.size) << "the whole cell is taken";
      EXPECT_EQ(size, FileSize(data_path));
    } else {
      EXPECT_EQ(size + 32 + c.need_data, FileSize(data_path));
      // A free cell left over here could be picked in the next case. Taking it with a record of
      // its own size also shows that it was still free.
      EXPECT_EQ(freed.offset, Add(c.freed_data).offset);  // use the free cell up
    }
    std::vector<uint8_t> back(c.need_data);
    EXPECT_EQ(0u, LsEleReadByAddr(D(), &got, 0, c.need_data, back.data()));
    EXPECT_EQ(0x55, back[0]);
  }
}

TEST_F(CellTest, FreedCellOnDisk) {
  LS_CELLHDR h = Add(40, 0x33);
  auto before = ReadAll(data_path);
  ASSERT_EQ(0u, LsEleDelete(D(), 0, &h));
  auto after = ReadAll(data_path);
  ASSERT_EQ(before.size(), after.size());
  LS_CELLHDR disk;
  memcpy(&disk, after.data() + h.offset, 32);
  // Freeing rewrites the header in place: size and checksum stay, the length becomes 0, the free
  // flag 1 and the key all 0xFF.
  EXPECT_EQ(h.size, disk.size);
  EXPECT_EQ(h.crc, disk.crc);
  EXPECT_EQ(0u, disk.length);
  EXPECT_EQ(1u, disk.free_flag);
  uint16_t type = 0;
  LST_KeyGet(disk.key, &type, nullptr);
  EXPECT_EQ(65535u, type);
  for (int i = 2; i < 10; i++) EXPECT_EQ(0xFF, disk.key[i]);
  EXPECT_EQ(0, memcmp(before.data() + h.offset + 32, after.data() + h.offset + 32, 40))
      << "the data stay";
  // The old header is no handle any more.
  uint8_t buf[40];
  // The caller's header is compared with the one on disk, which has changed, so neither a read nor
  // a second delete gets through with it.
  EXPECT_EQ(0x16327u, LsEleReadByAddr(D(), &h, 0, 40, buf));
  EXPECT_EQ(0x16327u, LsEleDelete(D(), 0, &h));
}

// The free-cell entry of a freed cell (its header as on disk), replaced by
// another entry.
void ReplaceFreeEntry(void* index, const LS_CELLHDR& freed, const LS_CELLHDR& entry) {
  uint32_t internal = 0, deleted = 0;
  ASSERT_EQ(0u, IndexGet(index, LSFREECELL, &internal));
  // The add and delete calls below work on the index opened here, so the free-cell index must be
  // opened first.
  ASSERT_EQ(0u, KDR_NdxOpen(index, internal));
  uint8_t key[8];
  LsFreeCellKey(freed.size, freed.offset, key);
  ASSERT_EQ(0u, KDR_NdxDelete(index, key, &freed, &deleted));
  // One entry must go, so that the replacement is the sole description of this cell and the result
  // of the next Add depends on it.
  ASSERT_EQ(1u, deleted);
  LsFreeCellKey(entry.size, entry.offset, key);
  ASSERT_EQ(0u, KDR_NdxAdd(index, key, &entry));
}

// Free-cell entries as this store writes them (the header after freeing)
// and as older stores wrote them (the header just before) are both reused;
// an entry that does not describe a free cell on disk is not.
TEST_F(CellTest, FreeCellEntriesOfEitherFormAreReused) {
  enum Form { kAsFreed, kAsBeforeFreeing, kLiveCell, kOtherSize };
  struct Case {
    const char* name;
    Form form;
    bool reused;
  } cases[] = {
      {"header after freeing", kAsFreed, true},
      {"header before freeing (older stores)", kAsBeforeFreeing, true},
      {"a cell that holds a record", kLiveCell, false},
      {"size that differs from the disk", kOtherSize, false},
  };
  for (const Case& c : cases) {
    LS_CELLHDR freed = Add(40, 0x21);
    // Has the same size as the freed cell, so an entry that points here would pass the size rule.
    // What must stop the reuse is that the cell on disk holds a record.
    LS_CELLHDR live = Add(40, 0x22);
    Add(4);  // keep the cells from being the last ones
    ASSERT_EQ(0u, LsEleDelete(D(), 0, &freed));
    LS_CELLHDR onDisk;
    // The vector returned by ReadAll lives until the end of this statement, so the header is
    // copied out within it.
    memcpy(&onDisk, ReadAll(data_path).data() + freed.offset, sizeof onDisk);
    LS_CELLHDR entry = freed;  // the record's header, as the old form kept it
    if (c.form == kAsFreed) {
      entry = onDisk;
    } else if (c.form == kLiveCell) {
      entry = live;
    } else if (c.form == kOtherSize) {
      // The entry now claims 80 bytes where the disk says 72. For a need of 36 + 32 = 68 both
      // sizes would suit, so a refusal comes from the mismatch and not from the size rule.
      entry.size += 8;
    }
    ReplaceFreeEntry(index, onDisk, entry);
    size_t before = ReadAll(data_path).size();
    LS_CELLHDR got = Add(36, 0x23);
    // For the live cell this compares with the offset of the record itself; a match would mean
    // that the record had been overwritten.
    bool reused = got.offset == entry.offset;
    EXPECT_EQ(c.reused, reused) << c.name;
    EXPECT_EQ(c.reused, ReadAll(data_path).size() == before) << c.name;
    uint8_t buf[40];
    // The neighbouring record must survive in all four cases, above all when the entry names its
    // cell.
    EXPECT_EQ(0u, LsEleReadByAddr(D(), &live, 0, 40, buf)) << c.name << ": the record stays";
    EXPECT_EQ(0x22, buf[0]) << c.name;
    EXPECT_EQ(0u, LsEleReadByAddr(D(), &got, 0, 36, buf)) << c.name;
    EXPECT_EQ(0x23, buf[35]) << c.name;
  }
}

TEST_F(CellTest, DataChangedBehindTheIndex) {
  LS_CELLHDR h = Add(20, 0x10);
  auto f = ReadAll(data_path);
  // Flips one bit in the sixth data byte. The header still matches the disk, so the change shows
  // up in the checksum of the data.
  f[h.offset + 32 + 5] ^= 0x01;
  WriteAll(data_path, f);
  uint8_t buf[20];
  EXPECT_EQ(0x16322u, LsEleReadByAddr(D(), &h, 0, 20, buf));
  LS_CELLHDR stale = h;
  stale.crc ^= 1;
  // The data are still damaged, yet the header code comes back: the caller's header is checked
  // against the disk before the data are.
  EXPECT_EQ(0x16327u, LsEleReadByAddr(D(), &stale, 0, 20, buf));
  LS_CELLHDR junk = h;
  junk.magic = 0;
  EXPECT_EQ(0x16326u, LsEleReadByAddr(D(), &junk, 0, 20, buf));
}

TEST_F(CellTest, RewriteInPlaceKeepsCallerBuffer) {
  LS_CELLHDR h = Add(16, 0x20);
  uint8_t next[16];
  for (int i = 0; i < 16; i++) next[i] = static_cast<uint8_t>(i);
  // The data are scrambled on disk, so a rewrite that worked in the caller's own buffer would show
  // up against this copy.
  uint8_t copy[16];
  memcpy(copy, next, 16);
  LS_CELLHDR renewed;
  ASSERT_EQ(0u, LsEleWriteByAddr(D(), &h, next, 16, &renewed));
  EXPECT_EQ(0, memcmp(copy, next, 16));
  EXPECT_EQ(h.offset, renewed.offset);
  // The checksum is taken over the plain bytes with start value 0xFFFF. The offset stays and the
  // checksum changes, so the caller must go on with the renewed header.
  EXPECT_EQ(BK_Crc16(0xFFFF, next, 16), renewed.crc);
  // The old header no longer matches; a failing rewrite leaves the buffer too.
  EXPECT_EQ(0x16327u, LsEleWriteByAddr(D(), &h, next, 16, &renewed));
  EXPECT_EQ(0, memcmp(copy, next, 16));
  uint8_t back[16];
  ASSERT_EQ(0u, LsEleReadByAddr(D(), &renewed, 0, 16, back));
  EXPECT_EQ(0, memcmp(back, next, 16));
  // A rewrite in place needs the length the record already has; 15 bytes for a record of 16 are
  // refused.
  EXPECT_EQ(0x16338u, LsEleWriteByAddr(D(), &renewed, next, 15, nullptr)) << "other length";
}

int CollectFirstByte(const void* record, void* context) {
  // Add fills a record with one value, so the first byte is enough to tell which record was handed
  // over and in what order.
  static_cast<std::vector<uint8_t>*>(context)->push_back(*static_cast<const uint8_t*>(record));
  return 0;
}

// Records of 30,000 bytes: two fit in one run of the reader's buffer.
TEST_F(CellTest, BatchReaderRunsAndContinuation) {
  const uint32_t r = 30000;
  BK_LIST list = nullptr;
  ASSERT_EQ(0u, BK_ListCreate(&list, 32, 0, BK_LIST_PLAIN, nullptr, nullptr));
  std::vector<LS_CELLHDR> cells;
  for (uint8_t i = 0; i < 6; i++) cells.push_back(Add(r, i));
  // The headers go in from the last cell to the first, so an ascending result proves that the
  // reader sorted them.
  for (int i = 5; i >= 0; i--) ASSERT_EQ(0u, BK_ListAddLast(list, &cells[i], nullptr));
  std::vector<uint8_t> seen;
  uint32_t exhausted = 9, count = 0;
  EXPECT_EQ(1u, LsEleReadBatch(D(), list, 1, r, CollectFirstByte, nullptr, nullptr, &exhausted,
                               &count)) << "no context";
  ASSERT_EQ(0u, LsEleReadBatch(D(), list, 1, r, CollectFirstByte, nullptr, &seen, &exhausted,
                               &count));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5}), seen) << "sorted by offset";
  EXPECT_EQ(1u, exhausted);
  // A cell takes 30032 bytes, and with two of them to a run the six headers need three runs. The
  // count is of runs, not of records.
  EXPECT_EQ(3u, count) << "six headers in three runs";
  // With sort 0 the walk goes on after the list's cursor.
  LS_CELLHDR h;
  ASSERT_EQ(0u, BK_ListGetFirst(list, &h, nullptr));
  // Two steps put the cursor on the second header, so the walk starts at the third. It yields 2 to
  // 5 in rising order because the sort of the earlier call has stayed in the list.
  ASSERT_EQ(0u, BK_ListGetNext(list, &h, nullptr));
  seen.clear();
  ASSERT_EQ(0u, LsEleReadBatch(D(), list, 0, r, CollectFirstByte, nullptr, &seen, &exhausted,
                               &count));
  EXPECT_EQ((std::vector<uint8_t>{2, 3, 4, 5}), seen);
  // A damaged record is refused, not handed over.
  auto f = ReadAll(data_path);
  f[cells[4].offset + 32] ^= 0xFF;
  WriteAll(data_path, f);
  seen.clear();
  // Sorting starts from the first header again, whatever the cursor. Records 0 to 3 have already
  // been handed over when record 4 fails, so a caller must expect part of the batch together with
  // an error. Record 5 is not delivered.
  EXPECT_EQ(0x16322u, LsEleReadBatch(D(), list, 1, r, CollectFirstByte, nullptr, &seen,
                                     &exhausted, &count));
  EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3}), seen);
  BK_ListDestroy(&list);
}

TEST(Validate, StampVersionsAndEmptyFiles) {
  LsTmpDir dir;
  std::string d = dir.File("OfflineData"), i = dir.File("OfflineIndex");
  ASSERT_EQ(0u, LST_Create(d.c_str(), i.c_str()));
  EXPECT_EQ(0600u, FileMode(d));
  EXPECT_EQ(0600u, FileMode(i));
  EXPECT_EQ(0x16327u, LST_Validate(d.c_str(), i.c_str(), 0)) << "unstamped";
  // With either of these two flags the unstamped file gets a code of its own.
  EXPECT_EQ(0x16341u, LST_Validate(d.c_str(), i.c_str(), 0x20000000));
  EXPECT_EQ(0x16341u, LST_Validate(d.c_str(), i.c_str(), 0x40000000));
  auto f = ReadAll(d);
  const uint8_t valid[] = {0xD0, 0xD0, 0xD0, 0xD0};
  // Writes the valid state word at offset 40 by hand. This stamped copy is the base for the cases
  // below.
  memcpy(f.data() + 40, valid, 4);
  WriteAll(d, f);
  EXPECT_EQ(0u, LST_Validate(d.c_str(), i.c_str(), 0)) << "a stamped header-only file passes";
  // A null index path and an index file that does not exist are told apart by their codes.
  EXPECT_EQ(0x16338u, LST_Validate(d.c_str(), nullptr, 0));
  EXPECT_EQ(0x13610u, LST_Validate(d.c_str(), dir.File("none").c_str(), 0));
  char version[16] = {0};
  ASSERT_EQ(0u, LST_FileVersionGet(d.c_str(), 0, version, sizeof version));
  EXPECT_STREQ("A.03.51", version);
  EXPECT_EQ(0x13610u, LST_FileVersionGet(nullptr, 0, version, sizeof version));

  struct Case {
    const char* version;
    uint32_t code;
  } cases[] = {{"A.03.52", 0x13678}, {"A.02.56", 0x13270}, {"B.00.00", 0x13678},
               {"A.03.51", 0}};
  // Versions above A.03.51 and versions below it have separate codes. The last case writes the
  // current version by the same steps and passes, so the refusals are due to the version text
  // alone.
  for (const Case& c : cases) {
    auto g = f;
    // Clears the eight-byte field first, so nothing of the former text remains behind the new one.
    memset(g.data() + 44, 0, 8);
    memcpy(g.data() + 44, c.version, strlen(c.version));
    WriteAll(d, g);
    EXPECT_EQ(c.code, LST_Validate(d.c_str(), i.c_str(), 0)) << c.version;
  }
  WriteAll(d, {});
  EXPECT_EQ(0x16307u, LST_Validate(d.c_str(), i.c_str(), 0)) << "empty file";
  auto g = f;
  // Offset 33 is the second of the four marker bytes that start at 32.
  g[33] = 0;
  WriteAll(d, g);
  EXPECT_EQ(0x16306u, LST_Validate(d.c_str(), i.c_str(), 0)) << "bad magic";
}

}  // namespace
