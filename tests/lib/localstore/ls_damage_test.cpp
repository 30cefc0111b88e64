// Damaged store files: a flipped byte, a truncated file, a zeroed index
// block. The store refuses or is rebuilt; it never hands out wrong data,
// crashes or hangs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

// Damages the store files on disk and checks that a read gives either the exact record or an
// error. SetUp stores one record of six kinds and leaves one free cell; ReadAllChecked reads the
// six back and compares them with the members kept here, so a record and its member must stay
// equal. The tests share one order: take a copy of the intact file, disconnect, write the damaged
// bytes, connect again and read. Counters of refusals then show that the damage was noticed at
// all.
struct Damage : StoreTest {
  VELAPI_Item item = MakeItem(800, "Damaged");
  VELAPI_Event event = MakeEvent(81, 800);
  VELAPI_EventInstance inst = MakeInstance(81, 1);
  VELAPI_Task task = MakeTask(82, 800);
  VELAPI_Group group = MakeGroup(83, "Crew");
  const char* text = "a comment that must not change";

  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(0u, LST_ItemAddOrUpdate(session, 0, &item));
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &event));
    ASSERT_EQ(0u, LST_InstanceAddOrUpdate(session, 0, &inst));
    ASSERT_EQ(0u, LST_TaskAddOrUpdate(session, 0, &task));
    ASSERT_EQ(0u, LST_GroupAddOrUpdate(session, 0, &group));
    ASSERT_EQ(0u, LST_StreamAddOrUpdate(session, 0, 99, text));
    VELAPI_Event gone = MakeEvent(84, 800);
    ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &gone));
    ASSERT_EQ(0u, LST_EventRecDel(session, 0, &gone.xEventId));  // a free cell
    // The stamp comes after the last change, so that the copies the tests take are of a finished,
    // stamped data file.
    ASSERT_EQ(0u, LST_FileStampValid(session));
  }

  // Reads every record; each read gives the record exactly or fails.
  // Returns the number of records read correctly.
  int ReadAllChecked() {
    int good = 0;
    // An error code is a legal outcome here and just leaves the count lower. The test fails only
    // if a call reports success and its bytes differ.
    auto check = [&](uint32_t rc, const void* got, const void* want, size_t n) {
      if (rc == 0) {
        EXPECT_EQ(0, memcmp(got, want, n)) << "wrong data handed out";
        good++;
      }
    };
    VELAPI_Item i;
    check(LST_ItemGetById(session, &item.ItemKey, &i), &i, &item, sizeof i);
    VELAPI_Event e;
    check(LST_EventRecGetById(session, &event.xEventId, &e), &e, &event, sizeof e);
    VELAPI_EventInstance n;
    check(LST_EventInstanceRecGetById(session, &inst.xInstanceId, &n), &n, &inst, sizeof n);
    VELAPI_Task t;
    check(LST_TaskGetById(session, 0, &task.xTaskId, &t), &t, &task, sizeof t);
    VELAPI_Group g;
    check(LST_GroupGetById(session, 0, &group.xGroupId, &g), &g, &group, sizeof g);
    char s[64] = {0};
    // The comparison takes in the closing zero, 31 bytes in all, so a text that came back longer
    // would be noticed.
    check(LsStreamRead(session, 99, s, sizeof s, nullptr), s, text, strlen(text) + 1);
    return good;
  }
};

// The damage is made between sessions: a session's read cache holds the
// records as they were checked when they were first read.
TEST_F(Damage, FlippedByteInTheDataFile) {
  ASSERT_EQ(6, ReadAllChecked());
  const auto good = ReadAll(data_path);
  int refused_scans = 0, failed_reads = 0;
  // Starts behind the 184-byte file header. Steps of 3 still hit each 32-byte cell header at ten
  // bytes or more while keeping the number of sessions down.
  for (size_t at = 184; at < good.size(); at += 3) {
    auto bad = good;
    // The mask is not zero, so the byte is sure to change.
    bad[at] ^= 0x5A;
    Disconnect();
    WriteAll(data_path, bad);
    Connect();
    int ok = ReadAllChecked();
    // A single flip need not break a read, for instance when it lands in the free cell, so the
    // totals are only required to be above zero.
    if (ok < 6) failed_reads++;
    if (LST_Validate(data_path.c_str(), nullptr, 0) != 0) refused_scans++;
  }
  Disconnect();
  // With the good bytes back, all six must be readable again, so the sessions on damaged data may
  // not have spoilt the index for good.
  WriteAll(data_path, good);
  Connect();
  EXPECT_EQ(6, ReadAllChecked());
  EXPECT_GT(failed_reads, 0);
  EXPECT_GT(refused_scans, 0);
}

TEST_F(Damage, TruncatedFiles) {
  const auto data = ReadAll(data_path);
  const auto index = ReadAll(index_path);
  Disconnect();
  // The sizes cut the file to nothing, inside the file header, ten bytes into the first cell
  // header, in the middle, and by the last byte alone.
  for (size_t size : {size_t(0), size_t(100), size_t(184 + 10), data.size() / 2, data.size() - 1}) {
    auto cut = data;
    cut.resize(size);
    WriteAll(data_path, cut);
    EXPECT_NE(0u, LST_Validate(data_path.c_str(), index_path.c_str(), 0)) << size;
    // The rebuild writes to another name, so the index used by the connect below is not replaced.
    EXPECT_NE(0u, IndexFileRebuild(data_path.c_str(), dir.File("Rebuilt").c_str(), 0, 0, nullptr))
        << size;
    if (ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                     data_path.c_str(), index_path.c_str()) == 0) {
      ReadAllChecked();  // each record exactly, or an error
      Disconnect();
    }
    session = nullptr;
  }
  // The data file is whole again before the index is cut, so from here on the index alone is
  // damaged.
  WriteAll(data_path, data);
  // 2048 leaves one index block and 4097 ends one byte into the third, so whole and broken blocks
  // are both covered.
  for (size_t size : {size_t(0), size_t(2048), size_t(4097), index.size() - 2048, index.size() / 2}) {
    auto cut = index;
    cut.resize(size);
    WriteAll(index_path, cut);
    uint32_t rc = ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                               data_path.c_str(), index_path.c_str());
    if (rc == 0) {
      ReadAllChecked();
      Disconnect();
    }
    session = nullptr;
  }
  // The rebuild from the intact data file restores everything.
  ASSERT_EQ(0u, IndexFileRebuild(data_path.c_str(), index_path.c_str(), 0, 0, nullptr));
  Connect();
  EXPECT_EQ(6, ReadAllChecked());
}

TEST_F(Damage, ZeroedIndexBlock) {
  Disconnect();
  const auto index = ReadAll(index_path);
  // The loop below divides by 2048 and would miss a partial block at the end.
  ASSERT_EQ(0u, index.size() % 2048);
  int refused = 0;
  for (size_t block = 0; block < index.size() / 2048; block++) {
    // Each round starts from the intact copy, so one block is zeroed at a time.
    auto bad = index;
    memset(bad.data() + block * 2048, 0, 2048);
    WriteAll(index_path, bad);
    uint32_t rc = ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                               data_path.c_str(), index_path.c_str());
    if (rc != 0) {
      refused++;
      session = nullptr;
      continue;
    }
    // A failed connect and a failed read both count as noticed. Some blocks may not matter to
    // these six records, hence the loose check at the end.
    if (ReadAllChecked() < 6) refused++;
    // Whatever the damage, the session's rebuild restores the keys.
    ASSERT_EQ(0u, LST_IndexFileRebuild(session, 0, data_path.c_str(), index_path.c_str(),
                                       nullptr))
        << block;
    EXPECT_EQ(6, ReadAllChecked()) << block;
    Disconnect();
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
