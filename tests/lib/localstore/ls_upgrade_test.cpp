// Data files of earlier versions: refusal of newer files, upgrade of files
// from A.02.56 on, conversion of older files through a new file.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "lib/api/api_connect.h"
#include "lib/base/bk_crc.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_upgrade.h"
#include "tests/lib/localstore/ls_fixture.h"

namespace {

// Appends a cell with plain data (scrambled here, as the file keeps it).
void AppendCell(std::vector<uint8_t>* file, uint16_t type, const void* data, uint32_t length) {
  LS_CELLHDR h;
  memset(&h, 0, sizeof h);
  h.magic = LS_CELL_MAGIC;
  // The size covers the 32-byte header and the data, while the length counts the data alone.
  h.size = 32 + length;
  h.length = length;
  // The checksum is taken over the plain data, before the scrambling below.
  h.crc = BK_Crc16(0xFFFF, data, length);
  // A cell records its own position, which is the file's size before it is appended: 52 for the
  // first cell after the old header.
  h.offset = static_cast<uint32_t>(file->size());
  memcpy(h.key, &type, 2);
  const uint8_t* hb = reinterpret_cast<const uint8_t*>(&h);
  file->insert(file->end(), hb, hb + 32);
  // The scrambling works in place, so it is done on a copy and the caller's data stays readable
  // for later comparison.
  std::vector<uint8_t> body(static_cast<const uint8_t*>(data),
                            static_cast<const uint8_t*>(data) + length);
  LsDataScramble(body.data(), length);
  file->insert(file->end(), body.begin(), body.end());
}

// A file of a version before A.02.56: a 52-byte header and misc records
// without ids (owner first, host name second).
std::vector<uint8_t> OldFile(const VELAPI_Event& event) {
  std::vector<uint8_t> f(52, 0);
  memcpy(f.data(), "Ombrel Data File", 16);
  // These go to offsets 32, 36 and 40, followed by the version text at 44, where the tests below
  // also patch it.
  uint32_t magic = LS_FILE_MAGIC, size = 52, state = LS_STATE_VALID;
  memcpy(f.data() + 32, &magic, 4);
  memcpy(f.data() + 36, &size, 4);
  memcpy(f.data() + 40, &state, 4);
  memcpy(f.data() + 44, "A.02.55", 8);
  AppendCell(&f, LSTKEY_EVENT, &event, sizeof event);
  VELAPI_xItemId owner{321, 4};
  AppendCell(&f, LSTKEY_MISCDATAK, &owner, 4);
  char host[65] = "oldhost";
  AppendCell(&f, LSTKEY_MISCDATAK, host, 65);
  return f;
}

std::vector<std::string> Names(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  while (struct dirent* e = readdir(d))
    if (e->d_name[0] != '.' || strlen(e->d_name) > 2) names.push_back(e->d_name);
  closedir(d);
  // readdir promises no order, so the names are sorted before they are compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Upgrade, NewerFileRefused) {
  LsTmpDir dir;
  std::string d = dir.File("OfflineData"), i = dir.File("OfflineIndex");
  ASSERT_EQ(0u, LST_Create(d.c_str(), i.c_str()));
  auto f = ReadAll(d);
  // One step above A.03.51, the version that the conversions below write.
  memcpy(f.data() + 44, "A.03.52", 8);
  WriteAll(d, f);
  // Under either name.
  EXPECT_EQ(0x13678u, LST_FileUpgrade(d.c_str(), i.c_str(), 0, nullptr));
  EXPECT_EQ(0x13678u, LST_FileConvert(d.c_str(), i.c_str(), 0, nullptr));
  // Refusal must leave the data file byte for byte as it was.
  EXPECT_EQ(f, ReadAll(d));
}

using UpgradeStore = StoreTest;

TEST_F(UpgradeStore, FromA0256WithoutConversion) {
  VELAPI_Event e = MakeEvent(44, 300);
  ASSERT_EQ(0u, LST_EventAddOrUpdate(session, 0, &e));
  // The store is closed before its file is edited, so that no open session works on it meanwhile.
  Disconnect();
  auto f = ReadAll(data_path);
  memcpy(f.data() + 44, "A.02.56", 8);
  // The state is cleared as well, so that the valid state checked below can only come from the
  // conversion.
  memset(f.data() + 40, 0, 4);
  WriteAll(data_path, f);
  EXPECT_EQ(0x13270u, LST_Validate(data_path.c_str(), index_path.c_str(), 0));
  // With the index gone, the conversion has to build a new one from the data file, which the later
  // validation and lookup rely on.
  unlink(index_path.c_str());
  ASSERT_EQ(0u, LST_FileConvert(data_path.c_str(), index_path.c_str(), 0, nullptr));
  auto g = ReadAll(data_path);
  ASSERT_EQ(f.size(), g.size());
  // The first 184 bytes are left out because the version and state in the header change;
  // everything after them must be identical.
  EXPECT_EQ(0, memcmp(f.data() + 184, g.data() + 184, f.size() - 184)) << "cells untouched";
  EXPECT_EQ(0, memcmp(g.data() + 44, "A.03.51", 8));
  EXPECT_EQ(LS_STATE_VALID, Le32(g, 40));
  EXPECT_EQ(0u, LST_Validate(data_path.c_str(), index_path.c_str(), 0));
  Connect();
  VELAPI_Event back;
  EXPECT_EQ(0u, LST_EventRecGetById(session, &e.xEventId, &back));
  EXPECT_EQ(0, memcmp(&e, &back, sizeof e));
}

TEST(Upgrade, OlderFileConvertedThroughNewFile) {
  LsTmpDir dir;
  std::string d = dir.File("OfflineData"), i = dir.File("OfflineIndex");
  VELAPI_Event e = MakeEvent(45, 321);
  // Only the data file is written; the index expected below is made by the conversion.
  WriteAll(d, OldFile(e));
  ASSERT_EQ(0u, LST_FileConvert(d.c_str(), i.c_str(), 0, nullptr));
  EXPECT_EQ((std::vector<std::string>{"OfflineData", "OfflineIndex"}), Names(dir.Path()))
      << "no temporary file left";
  EXPECT_EQ(0600u, FileMode(d));
  char version[16];
  ASSERT_EQ(0u, LST_FileVersionGet(d.c_str(), 0, version, sizeof version));
  EXPECT_STREQ("A.03.51", version);
  EXPECT_EQ(0u, LST_Validate(d.c_str(), i.c_str(), 0));

  BA_PTR s = nullptr;
  ASSERT_EQ(0u, ConnectToLst(&s, static_cast<int32_t>(0x80000001u), nullptr, nullptr, d.c_str(),
                             i.c_str()));
  VELAPI_xItemId owner{0, 0};
  char host[65];
  ASSERT_EQ(0u, LST_OwnerGet(s, &owner, host, sizeof host));
  // Owner and host name come from the two misc cells without ids, so finding each in its place
  // shows that their order was understood.
  EXPECT_EQ(321u, owner.number);
  EXPECT_EQ(4u, owner.node);
  EXPECT_STREQ("oldhost", host);
  VELAPI_Event back;
  ASSERT_EQ(0u, LST_EventRecGetById(s, &e.xEventId, &back));
  EXPECT_EQ(0, memcmp(&e, &back, sizeof e));
  DisconnectFromLst(&s);
}

TEST(Upgrade, DamagedOlderFileLeftAsItWas) {
  LsTmpDir dir;
  std::string d = dir.File("OfflineData"), i = dir.File("OfflineIndex");
  VELAPI_Event e = MakeEvent(46, 321);
  auto old = OldFile(e);
  // The host name takes the last 65 bytes of the file, so 55 remain while its header still
  // announces 65.
  old.resize(old.size() - 10);  // the host-name cell is cut off
  WriteAll(d, old);
  EXPECT_NE(0u, LST_FileConvert(d.c_str(), i.c_str(), 0, nullptr));
  EXPECT_EQ(old, ReadAll(d));
  // Neither a new index nor a temporary file may remain after the failure.
  EXPECT_EQ((std::vector<std::string>{"OfflineData"}), Names(dir.Path()));
  // The inner functions check their arguments too: an unknown flag is refused here, and a null
  // index path below.
  EXPECT_EQ(0x16341u, LsFileConvertOld(d.c_str(), i.c_str(), 0x20000000, nullptr));
  EXPECT_EQ(0x13610u, LsFileUpgrade(d.c_str(), nullptr, 0, nullptr));
}

}  // namespace
