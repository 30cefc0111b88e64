// A process inserting address-book entries through the client library is
// killed in the middle of a write of the store's files, at write counts
// drawn with a fixed seed. After each kill the store opens, validates, and
// every entry it lists reads whole by its id: the cut insert is whole or
// absent, and no acknowledged entry is lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_ops.h"
#include "tests/lib/localstore/ls_iofault.h"
#include "tests/lib/localstore/ls_ops_fixture.h"

namespace {

using EntryKey = std::pair<uint32_t, uint32_t>;  // number, third

class KilledInsertTest : public OpsTest {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    VELAPI_AddressBook b;
    memset(&b, 0, sizeof b);
    strcpy(b.name, "Contacts");
    ASSERT_EQ(0u, AddressBookCreate(session, 0, &book, &b));
    Disconnect();
  }

  // In a child: inserts kInserts entries, telling the parent each
  // acknowledged id; the kill_at-th write of the store's files is cut in
  // half and kills the child (0: none). Exits 0 when it ran through; then
  // the number of writes made is the last thing it sends.
  pid_t Inserter(uint32_t kill_at, int fd) {
    pid_t child = fork();
    if (child != 0) return child;
    iofault::Watch({data_path, index_path});
    if (kill_at != 0) iofault::FailWrite(kill_at, iofault::kKill);
    BA_PTR s = nullptr;
    if (ConnectToLst(&s, static_cast<int32_t>(0x80000001u), nullptr, nullptr, data_path.c_str(),
                     index_path.c_str()) != 0)
      _exit(2);
    s->item_number = 300;
    s->node_id = 1;
    for (uint32_t i = 0; i < kInserts; i++) {
      VELAPI_AddressBookEntry e;
      ABEntryClear(&e);
      e.xAddressBookId = book;
      snprintf(e.last_name, sizeof e.last_name, "Kill%u", i);
      snprintf(e.first_name, sizeof e.first_name, "Round%u", i % 7);
      snprintf(e.company.company, sizeof e.company.company, "Co Kill%u", i);
      VELAPI_xFHId id{};
      if (ABEntryCreate(s, 0, &e, nullptr, &id) != 0) _exit(3);
      uint32_t words[2] = {id.number, id.third};
      if (write(fd, words, sizeof words) != static_cast<ssize_t>(sizeof words)) _exit(4);
    }
    DisconnectFromLst(&s);
    uint32_t words[2] = {0xFFFFFFFFu, iofault::Writes()};
    if (write(fd, words, sizeof words) != static_cast<ssize_t>(sizeof words)) _exit(4);
    _exit(0);
  }

  // Runs an inserter to its end or its kill; the ids it acknowledged go to
  // acked. The writes it made when it ran through, else 0.
  uint32_t RunInserter(uint32_t kill_at, std::set<EntryKey>* acked, bool* killed) {
    int fds[2];
    EXPECT_EQ(0, pipe(fds));
    pid_t child = Inserter(kill_at, fds[1]);
    close(fds[1]);
    uint32_t writes = 0;
    uint32_t words[2];
    while (read(fds[0], words, sizeof words) == sizeof words) {
      if (words[0] == 0xFFFFFFFFu)
        writes = words[1];
      else
        acked->insert({words[0], words[1]});
    }
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(child, waitpid(child, &status, 0));
    *killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(*killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "the inserter ended with status " << status;
    return writes;
  }

  // What the store lists, each checked by id: phantoms (listed, but not
  // readable whole by id) and the ids of the entries read whole.
  void Listed(std::set<EntryKey>* whole, int* phantoms) {
    char all[] = "*";
    VELAPI_xFHId last{};
    uint32_t set = 0, count = 0;
    uint8_t cut = 0, end = 0;
    BK_LIST list = nullptr;
    ASSERT_EQ(0u, NewABEntrySelect(session, 0, book, 0, all, nullptr, 100000, 0, nullptr, &last,
                                   &set, &count, &cut));
    if (count == 0) return;
    ASSERT_EQ(0u, ABEntryEnum(session, 1, 0, set, count + 1, &list, &end));
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry brief;
    for (uint32_t r = BK_ListGetFirst(list, &id, &brief); r == 0;
         r = BK_ListGetNext(list, &id, &brief)) {
      VELAPI_AddressBookEntry full;
      ABEntryClear(&full);
      if (ABEntryGetById(session, 0, 0, &brief.xABEntryId, &full) == 0 &&
          std::string(full.company.company) == std::string("Co ") + full.last_name)
        whole->insert({brief.xABEntryId.number, brief.xABEntryId.third});
      else
        ++*phantoms;
    }
    BK_ListDestroy(&list);
  }

  static constexpr uint32_t kInserts = 40;
  VELAPI_xAddressBookId book{};
};

TEST_F(KilledInsertTest, ACutInsertIsWholeOrAbsentAndTheStoreStaysValid) {
  std::set<EntryKey> acked;
  bool killed = false;
  // A run without a kill tells how many writes the inserts make.
  const uint32_t writes = RunInserter(0, &acked, &killed);
  ASSERT_GT(writes, kInserts);
  std::mt19937 draw(71);
  int kills = 0, phantoms = 0;
  for (int round = 0; round < 8; round++) {
    const uint32_t kill_at = 1 + draw() % writes;
    RunInserter(kill_at, &acked, &killed);
    kills += killed ? 1 : 0;
    const std::string where = "killed at write " + std::to_string(kill_at);
    // Every later session opens the store as the kill left it.
    ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                               data_path.c_str(), index_path.c_str()))
        << where;
    SignOn(300);
    std::set<EntryKey> whole;
    int round_phantoms = 0;
    Listed(&whole, &round_phantoms);
    phantoms += round_phantoms;
    EXPECT_EQ(0, round_phantoms) << where << ": listed but not readable by id";
    for (const EntryKey& k : acked)
      EXPECT_EQ(1u, whole.count(k)) << where << ": acknowledged entry " << k.first << " lost";
    // Stamped valid, as a download leaves it, and checked whole.
    EXPECT_EQ(0u, LST_FileStampValid(session)) << where;
    Disconnect();
    EXPECT_EQ(0u, LST_Validate(data_path.c_str(), index_path.c_str(), 0)) << where;
  }
  printf("%d kills, %zu acknowledged inserts kept, %d phantoms\n", kills, acked.size(),
         phantoms);
  EXPECT_GE(kills, 6);
}

// The files as a writer killed between its calls leaves them: the lock
// file's finished count behind its change count, and the data file's last
// cell cut off (or other damage). The next connect cuts a cell cut off at
// the end and opens the store whole; other damage is refused with its
// scan code, and every connect after refuses it too.
TEST_F(KilledInsertTest, TheConnectAfterAKillRepairsACutTailAndRefusesOtherDamage) {
  std::set<EntryKey> acked;
  bool killed = false;
  RunInserter(0, &acked, &killed);
  ASSERT_EQ(kInserts, acked.size());
  struct stat st;
  ASSERT_EQ(0, stat(data_path.c_str(), &st));
  const off_t whole = st.st_size;
  auto damage = [&](off_t at, const std::string& bytes) {
    int fd = open(data_path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), at));
    close(fd);
    // The last writer raised the count to 9 and did not finish.
    uint64_t words[2] = {9, 8};
    fd = open((data_path + ".lock").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(sizeof words), pwrite(fd, words, sizeof words, 0));
    close(fd);
  };
  LS_CELLHDR cut{};
  cut.magic = LS_CELL_MAGIC;
  cut.size = 400;
  cut.length = 300;
  cut.offset = static_cast<uint32_t>(whole);
  const std::string cut_cell =
      std::string(reinterpret_cast<const char*>(&cut), sizeof cut) + std::string(50, 'x');
  struct Case {
    const char* what;
    off_t at;
    std::string bytes;
    uint32_t open;  // the connect's code
  } cases[] = {
      {"a header cut short at the end", whole, std::string(20, '\xC0'), 0},
      {"a cell cut short at the end", whole, cut_cell, 0},
      {"the first cell's header overwritten", LS_HEADER_SIZE, std::string(8, 'z'),
       LS_E_SCAN_CELL},
  };
  for (const Case& c : cases) {
    damage(c.at, c.bytes);
    for (int again = 0; again < 2; again++) {
      EXPECT_EQ(c.open, ConnectToLst(&session, static_cast<int32_t>(0x80000001u), nullptr,
                                     nullptr, data_path.c_str(), index_path.c_str()))
          << c.what;
      if (c.open != 0) {
        session = nullptr;
        continue;
      }
      SignOn(300);
      std::set<EntryKey> whole_entries;
      int phantoms = 0;
      Listed(&whole_entries, &phantoms);
      EXPECT_EQ(acked, whole_entries) << c.what;
      EXPECT_EQ(0u, LST_FileStampValid(session)) << c.what;
      Disconnect();
      EXPECT_EQ(0u, LST_Validate(data_path.c_str(), index_path.c_str(), 0)) << c.what;
      ASSERT_EQ(0, stat(data_path.c_str(), &st));
      EXPECT_EQ(whole, st.st_size) << c.what;
    }
  }
}

}  // namespace
