// Server time zones, the zone table, the copy of a server-held profile file
// and mail messages, against a running calserver.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_rnc.h"
#include "lib/api/api_srvprofile.h"
#include "lib/api/api_tz.h"
#include "lib/base/bk_profile.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/signed_on_fixture.h"

namespace {

class TzTest : public SignedOnTest {};

TEST_F(TzTest, ZoneRulesFromTheServer) {
  BK_LIST zones = nullptr;
  ASSERT_EQ(TimeZoneRulesGet(s_, 0, &zones, nullptr), 0u);
  uint32_t count = 0;
  BK_ListGetElemNum(zones, &count);
  EXPECT_EQ(count, 4u);
  BK_TZZONE zone;
  ASSERT_EQ(BK_ListGet(zones, "MET-1METDST", &zone), 0u);
  EXPECT_STREQ(zone.name, "Central Europe");
  BK_TZRULE rule;
  ASSERT_EQ(BK_ListGetFirst(zone.begin, &rule, nullptr), 0u);
  // Day numbers count from 1 January 1991.
  EXPECT_EQ(rule.from.day, 25u);
  EXPECT_EQ(rule.from.month, 2u);
  EXPECT_EQ(rule.from.year, 1996u);
  EXPECT_EQ(rule.to.year, 2075u);
  EXPECT_EQ(rule.time, 180u);  // 03:00 on the clock as it reads after the switch
  EXPECT_EQ(rule.offset, -120);
  // The list serves as zone rules: noon UTC on 1 July 2026 is 14:00 local.
  const uint32_t july1 = 12965u * 1440u;  // 2026-07-01
  uint32_t local = 0, type = 0;
  EXPECT_EQ(TimeFromUTCToLocal(&zones, "MET-1METDST", &local, &type, july1 + 720), 0u);
  EXPECT_EQ(local, july1 + 840);
  EXPECT_EQ(type, 11u);
  uint32_t utc = 0;
  EXPECT_EQ(TimeFromLocalToUTC(&zones, "MET-1METDST", &utc, july1 + 840, 0), 0u);
  EXPECT_EQ(utc, july1 + 720);
  BK_TZZoneListFree(&zones);

  ASSERT_EQ(TimeZoneRulesGet(s_, 0, &zones, "GMT0BST"), 0u);
  BK_ListGetElemNum(zones, &count);
  EXPECT_EQ(count, 1u);
  BK_TZZoneListFree(&zones);
  EXPECT_EQ(TimeZoneRulesGet(s_, 0, &zones, "NOWHERE"), 0x15710u);
  EXPECT_EQ(zones, nullptr);
}

TEST_F(TzTest, ZoneTableAndZoneOfAnItem) {
  BK_LIST table = nullptr;
  ASSERT_EQ(TimeZoneTableGet(s_, 0, &table), 0u);
  uint32_t index = 9;
  char name[BK_TZ_ID_SIZE];
  ASSERT_EQ(BK_ListGetFirst(table, &index, name), 0u);
  EXPECT_EQ(index, 0u);
  EXPECT_STREQ(name, "MET-1METDST");
  ASSERT_EQ(BK_ListGetLast(table, &index, name), 0u);
  EXPECT_EQ(index, 3u);
  EXPECT_STREQ(name, "YST9YDT");
  BK_ListDestroy(&table);

  char zone[BK_TZ_ID_SIZE] = "x", second[BK_TZ_ID_SIZE] = "x";
  EXPECT_EQ(TimeZoneForItemGet(s_, 0, &kMaren, zone), 0u);
  EXPECT_STREQ(zone, "MET-1METDST");
  EXPECT_EQ(TimeZoneForItemGetExt(s_, 0, &kMaren, zone, second), 0u);
  EXPECT_STREQ(second, "MET-1METDST");
  VELAPI_xItemId nobody = {999, 1};
  strcpy(zone, "kept");
  EXPECT_EQ(TimeZoneForItemGet(s_, 0, &nobody, zone), 0x13205u);
  EXPECT_STREQ(zone, "kept");
}

// The zone index of an item record (byte 755) is the "index" key of the
// zone file's sections: a record written with another index names that
// zone from then on, for the zone requests, for another session and after
// the server's restart. An index no section has, or the same index again,
// leaves the zone as it was.
TEST_F(TzTest, ChangedZoneIndexNamesTheZone) {
  VELAPI_Item record;
  ASSERT_EQ(ItemGetById(s_, &kMaren, &record), 0u);
  EXPECT_EQ(record.time_zone, 1);  // MET-1METDST
  auto zoneOf = [](BA_PTR s) {
    char zone[BK_TZ_ID_SIZE] = "", second[BK_TZ_ID_SIZE] = "";
    EXPECT_EQ(TimeZoneForItemGetExt(s, 0, &kMaren, zone, second), 0u);
    EXPECT_STREQ(zone, second);
    return std::string(zone);
  };
  const struct {
    uint8_t index;
    const char* zone;
  } cases[] = {{4, "YST9YDT"}, {4, "YST9YDT"}, {99, "YST9YDT"}, {2, "GMT0BST"},
               {0, "GMT0BST"}, {3, "EST5EDT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    record.time_zone = c.index;
    ASSERT_EQ(ItemUpdateById(s_, &record), 0u);
    EXPECT_EQ(zoneOf(s_), c.zone);
  }
  char zone[BK_TZ_ID_SIZE] = "";
  EXPECT_EQ(TimeZoneForItemGet(s_, 0, &kMaren, zone), 0u);
  EXPECT_STREQ(zone, "EST5EDT");

  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&other, server_.Profile(), {301, 1}, "tobin-sample"), 0u);
  EXPECT_EQ(zoneOf(other), "EST5EDT");
  EXPECT_EQ(SessionDisconnect(&other), 0u);

  EXPECT_EQ(SessionDisconnect(&s_), 0u);
  EXPECT_EQ(server_.Stop(), 0);
  ASSERT_TRUE(server_.Start());
  ASSERT_EQ(ConnectAndSignOn(&s_, server_.Profile(), kMaren, kMarenPassword), 0u);
  EXPECT_EQ(zoneOf(s_), "EST5EDT");
  ASSERT_EQ(ItemGetById(s_, &kMaren, &record), 0u);
  EXPECT_EQ(record.time_zone, 3);
}

// The system item's add-or-update names the zone by the index the same
// way, for an item it rewrites and for one it adds.
TEST_F(TzTest, AddOrUpdateNamesTheZoneOfTheIndex) {
  BA_PTR admin = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&admin, server_.Profile(), {1, 1}, "admin-sample"), 0u);
  const VELAPI_xItemId ilse = {302, 1};
  VELAPI_Item record;
  ASSERT_EQ(ItemGetById(admin, &ilse, &record), 0u);
  record.time_zone = 4;
  ASSERT_EQ(ItemAddOrUpdate(admin, 0, &record, 0, ""), 0u);
  record.ItemKey.number = 320;
  record.time_zone = 2;
  ASSERT_EQ(ItemAddOrUpdate(admin, 0, &record, 0, ""), 0u);
  const struct {
    VELAPI_xItemId id;
    const char* zone;
  } cases[] = {{ilse, "YST9YDT"}, {{320, 1}, "GMT0BST"}};
  for (const auto& c : cases) {
    char zone[BK_TZ_ID_SIZE] = "";
    EXPECT_EQ(TimeZoneForItemGet(s_, 0, &c.id, zone), 0u);
    EXPECT_STREQ(zone, c.zone);
  }
  EXPECT_EQ(SessionDisconnect(&admin), 0u);
}

TEST(Tz, OlderServerIsAskedTheOldZoneRequest) {
  char rec[] = "/tmp/qvtzrXXXXXX";
  ASSERT_NE(mkdtemp(rec), nullptr);
  CalServer server({"--version", "10=A.02.52", "--record", rec});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);
  char zone[BK_TZ_ID_SIZE], second[BK_TZ_ID_SIZE];
  EXPECT_EQ(TimeZoneForItemGetExt(s, 0, &kMaren, zone, second), 0u);
  EXPECT_STREQ(zone, "MET-1METDST");
  EXPECT_STREQ(second, "MET-1METDST");
  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
  bool saw395 = false, saw481 = false;
  if (DIR* d = opendir(rec)) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      saw395 = saw395 || n.find("-395.req") != std::string::npos;
      saw481 = saw481 || n.find("-481.req") != std::string::npos;
    }
    closedir(d);
  }
  EXPECT_TRUE(saw395);
  EXPECT_FALSE(saw481);
  std::string cmd = std::string("rm -rf '") + rec + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST_F(TzTest, ProfileDownload) {
  std::string local = server_.dir() + "/timezone.ini";
  EXPECT_EQ(Server_ProfileDownload(s_, 3, nullptr, SERVER_TZ_FILE, local.c_str()), 0x1362Fu);
  // Leaving out a section ignores the case of its name.
  ASSERT_EQ(Server_ProfileDownload(s_, 2, "gmt0bst", SERVER_TZ_FILE, local.c_str()), 0u);
  std::string text = ReadWholeFile(local);
  EXPECT_NE(text.find("[MET-1METDST]\n"), std::string::npos);
  EXPECT_EQ(text.find("GMT0BST"), std::string::npos);
  char value[128];
  ASSERT_EQ(BK_GetProfileStr(local.c_str(), "MET-1METDST", "begin1", value, sizeof value, ""),
            0u);
  EXPECT_STREQ(value, "0 3 25-31 3 1996-2075 0 METDST-2");
  // The copy is a time-zone file the zone rules load.
  BK_TZRULES rules = nullptr;
  EXPECT_EQ(BK_TZRulesCreate(&rules, local.c_str(), nullptr), 0u);
  BK_TZRulesFree(&rules);

  // Mode 1 appends to what the file holds.
  ASSERT_EQ(Server_ProfileDownload(s_, 1, "MET-1METDST", SERVER_TZ_FILE, local.c_str()), 0u);
  text = ReadWholeFile(local);
  EXPECT_NE(text.find("[MET-1METDST]"), std::string::npos);
  EXPECT_NE(text.find("[GMT0BST]"), std::string::npos);
}

// The copy has the mode the open of the local file gives: a new file 0666
// less the umask, a file that is there keeps its own, in either open mode.
TEST_F(TzTest, ProfileDownloadGivesTheModeOfTheOpen) {
  const mode_t before = umask(022);
  const struct {
    mode_t umask;
    mode_t existing;  // 0: no file before
    uint32_t open_mode;
    mode_t mode;
  } cases[] = {
      {022, 0, 2, 0644},    {077, 0, 2, 0600},    {002, 0, 1, 0664},
      {0, 0, 2, 0666},      {022, 0600, 2, 0600}, {077, 0664, 1, 0664},
      {0, 0640, 2, 0640},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string local = server_.dir() + "/mode" + std::to_string(n++) + ".ini";
    if (c.existing != 0) {
      std::ofstream(local) << "[Old]\nk = v\n";
      ASSERT_EQ(chmod(local.c_str(), c.existing), 0);
    }
    umask(c.umask);
    ASSERT_EQ(Server_ProfileDownload(s_, c.open_mode, nullptr, SERVER_TZ_FILE, local.c_str()), 0u);
    struct stat st;
    ASSERT_EQ(stat(local.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode)
        << "umask " << std::oct << c.umask << ", before " << c.existing;
  }
  umask(before);
}

// The copy goes into the file the open of the local name reaches: through a
// symbolic link (which stays a link), into a file with other hard links
// (which keep sharing it), and an existing file keeps its group; mode 1
// adds the copy after what the file held.
TEST_F(TzTest, ProfileDownloadWritesTheFileTheOpenReaches) {
  const std::string dir = server_.dir() + "/reach";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string target = dir + "/target.ini", name = dir + "/local.ini";
  const std::string twin = dir + "/twin.ini";
  auto isLink = [&] {
    struct stat st;
    return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  };
  struct Case {
    const char* what;
    uint32_t open_mode;
    std::function<void()> prepare;  // after target holds "[Kept]"
    std::function<bool()> also;
  };
  const Case cases[] = {
      {"link, mode 2", 2, [&] { ASSERT_EQ(symlink("target.ini", name.c_str()), 0); }, isLink},
      {"link, mode 1", 1, [&] { ASSERT_EQ(symlink("target.ini", name.c_str()), 0); }, isLink},
      {"hard link, mode 2", 2, [&] { ASSERT_EQ(link(target.c_str(), name.c_str()), 0); },
       [&] { return ReadWholeFile(name) == ReadWholeFile(target); }},
      {"group 100, mode 2", 2,
       [&] {
         ASSERT_EQ(rename(target.c_str(), name.c_str()), 0);
         ASSERT_EQ(chmod(name.c_str(), 0660), 0);
         if (geteuid() == 0) {
           ASSERT_EQ(chown(name.c_str(), static_cast<uid_t>(-1), 100), 0);
         }
       },
       [&] {
         struct stat st;
         return stat(name.c_str(), &st) == 0 && (st.st_mode & 0777) == 0660 &&
                (geteuid() != 0 || st.st_gid == 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(name.c_str());
    std::ofstream(target, std::ios::trunc) << "[Kept]\nk = v\n\n";
    c.prepare();
    ASSERT_EQ(Server_ProfileDownload(s_, c.open_mode, nullptr, SERVER_TZ_FILE, name.c_str()), 0u);
    const std::string text = ReadWholeFile(name);
    EXPECT_EQ(text.find("[Kept]") == 0, c.open_mode == 1) << text;
    EXPECT_NE(text.find("[MET-1METDST]\n"), std::string::npos);
    if (c.also) {
      EXPECT_TRUE(c.also());
    }
  }
}

// Run as a user who may write the local file but not read it, or not make
// a new file in its folder, the copy is written as that user's open writes
// it: mode 1 keeps what the file held and adds the copy after it.
TEST_F(TzTest, ProfileDownloadWritesAFileItMayNotReadOrNotReplace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs to run the download as another user";
  const int nobody = 65534;
  const std::string dir = server_.dir() + "/nobody";
  const std::string file = dir + "/local.ini";
  const struct {
    const char* what;
    uint32_t open_mode;
    mode_t file_mode;
    mode_t dir_mode;
    bool kept;  // "[Kept]" still leads the file
  } cases[] = {
      {"write-only file, mode 1", 1, 0200, 0700, true},
      {"write-only file, mode 2", 2, 0200, 0700, false},
      {"folder not writable, mode 1", 1, 0600, 0500, true},
      {"folder not writable, mode 2", 2, 0600, 0500, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mkdir(dir.c_str(), 0700);
    chmod(dir.c_str(), 0700);
    std::ofstream(file, std::ios::trunc) << "[Kept]\nk = v\n\n";
    ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(file.c_str(), c.file_mode), 0);
    ASSERT_EQ(chown(dir.c_str(), nobody, nobody), 0);
    ASSERT_EQ(chmod(dir.c_str(), c.dir_mode), 0);
    // The server's directory lets the user through to the file.
    ASSERT_EQ(chmod(server_.dir().c_str(), 0711), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      // A session of the child's own, made before it becomes the user.
      BA_PTR s = nullptr;
      if (ConnectAndSignOn(&s, server_.Profile(), kMaren, kMarenPassword) != 0) _exit(100);
      if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(101);
      const uint32_t rc =
          Server_ProfileDownload(s, c.open_mode, nullptr, SERVER_TZ_FILE, file.c_str());
      if (rc != 0) fprintf(stderr, "Server_ProfileDownload: 0x%X\n", rc);
      _exit(rc == 0 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string text = ReadWholeFile(file);
    EXPECT_EQ(text.find("[Kept]") == 0, c.kept) << text;
    EXPECT_NE(text.find("[MET-1METDST]\n"), std::string::npos) << text;
  }
  chmod(dir.c_str(), 0700);
}

TEST(Tz, DownloadRefusesNamesAProfileCannotHoldAndQuotesValues) {
  char dir[] = "/tmp/qvdlXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string sample = std::string(dir) + "/sample.data";
  {
    std::ofstream out(sample);
    out << ReadWholeFile(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
    out << "profile\tfile=/odd.ini\tsection=Odd\tkey=note\tvalue=a # not a comment\n";
    out << "profile\tfile=/odd.ini\tsection=Odd\tkey=quoted\tvalue=say \"hi\"\n";
    out << "profile\tfile=/evil.ini\tsection=Good\tkey=k\tvalue=v\n";
    out << "profile\tfile=/evil.ini\tsection=x]%0A[injected\tkey=k\tvalue=v\n";
  }
  CalServer server({"--sample", sample});
  ASSERT_TRUE(server.Start());
  BA_PTR s = nullptr;
  ASSERT_EQ(ConnectAndSignOn(&s, server.Profile(), kMaren, kMarenPassword), 0u);

  std::string local = std::string(dir) + "/odd.ini";
  ASSERT_EQ(Server_ProfileDownload(s, 2, nullptr, "/odd.ini", local.c_str()), 0u);
  char value[64];
  ASSERT_EQ(BK_GetProfileStr(local.c_str(), "Odd", "note", value, sizeof value, ""), 0u);
  EXPECT_STREQ(value, "a # not a comment");
  ASSERT_EQ(BK_GetProfileStr(local.c_str(), "Odd", "quoted", value, sizeof value, ""), 0u);
  EXPECT_STREQ(value, "say \"hi\"");

  // A section name that would break the file refuses the whole copy and
  // leaves the old file as it was.
  std::string before = ReadWholeFile(local);
  EXPECT_EQ(Server_ProfileDownload(s, 2, nullptr, "/evil.ini", local.c_str()), 0x1320Bu);
  EXPECT_EQ(ReadWholeFile(local), before);
  // No temporary file is left behind.
  int files = 0;
  if (DIR* d = opendir(dir)) {
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
  }
  EXPECT_EQ(files, 2);

  EXPECT_EQ(SessionDisconnect(&s), 0u);
  EXPECT_EQ(server.Stop(), 0);
  std::string cmd = std::string("rm -rf '") + dir + "'";
  EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST_F(TzTest, MailToSeveralRecipientsAndNone) {
  BK_LIST ids = nullptr;
  ASSERT_EQ(BK_ListCreate(&ids, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr), 0u);
  uint32_t request_id = 0;
  // No recipients: a count of 0 and no ids.
  ASSERT_EQ(MailMessagePost(s_, 0, "velden", "velden", ids, "nobody", &request_id), 0u);
  VELAPI_xItemId a = {301, 1}, b = {302, 1};
  BK_ListAddLast(ids, &a, nullptr);
  BK_ListAddLast(ids, &b, nullptr);
  std::string message(70000, 'm');  // more than one block and one I/O piece
  ASSERT_EQ(MailMessagePost(s_, 0, "velden", "velden", ids, message.c_str(), &request_id), 0u);
  BK_ListDestroy(&ids);

  std::string out_path = server_.dir() + "/mail.out";
  FILE* f = fopen(out_path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  BK_LIST items = nullptr;
  char t1[16], t2[16];
  EXPECT_EQ(MailMessageByRequestIdGet(s_, 0, request_id, &items, t1, sizeof t1, t2, sizeof t2,
                                      fileno(f)),
            0u);
  fclose(f);
  EXPECT_EQ(ReadWholeFile(out_path), message);
  uint32_t count = 0;
  BK_ListGetElemNum(items, &count);
  EXPECT_EQ(count, 2u);
  VELAPI_Item item;
  ASSERT_EQ(BK_ListGet(items, &b, &item), 0u);
  EXPECT_STREQ(item.x400_name, "Varga");
  BK_ListDestroy(&items);

  EXPECT_EQ(MailMessageByRequestIdGet(s_, 0, 4040, &items, t1, sizeof t1, t2, sizeof t2, -1),
            0x13205u);
}

}  // namespace
