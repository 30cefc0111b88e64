// Two processes on one store: the lock that makes them take turns and the
// change count that makes each forget what the other changed. Every process
// here is real (fork) and every operation goes through the client library,
// as the program's do.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_event.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_lock.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ndx_file.h"
#include "tests/lib/localstore/ls_ops_fixture.h"
#include "tests/support/bounded_child.h"

namespace {

// One end of a pair of pipes: the two processes hand a turn back and forth.
class Turns {
 public:
  Turns() {
    if (pipe(to_child_) != 0 || pipe(to_parent_) != 0) ok_ = false;
  }
  ~Turns() {
    for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]})
      if (fd >= 0) close(fd);
  }
  bool ok() const { return ok_; }
  // Each side closes the other's ends, so that a side that ends early is
  // seen as the end of its pipe instead of a wait for ever.
  void ParentSide() { Close(&to_child_[0]), Close(&to_parent_[1]); }
  void ChildSide() { Close(&to_child_[1]), Close(&to_parent_[0]); }
  bool ChildWaits() { return Wait(to_child_[0]); }
  bool ChildSends() { return Send(to_parent_[1]); }
  bool ParentWaits() { return Wait(to_parent_[0]); }
  bool ParentSends() { return Send(to_child_[1]); }
  // True when the child sends something within ms milliseconds (not taken).
  bool ParentHearsWithin(int ms) {
    struct pollfd p = {to_parent_[0], POLLIN, 0};
    return poll(&p, 1, ms) == 1;
  }

 private:
  static void Close(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  static bool Send(int fd) { return write(fd, "t", 1) == 1; }
  static bool Wait(int fd) {
    char c;
    return read(fd, &c, 1) == 1;
  }
  int to_child_[2] = {-1, -1};
  int to_parent_[2] = {-1, -1};
  bool ok_ = true;
};

// Runs body in a child process; its result is the child's exit code (0 ok).
int InChild(const std::function<int()>& body, pid_t* started = nullptr) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int rc = 1;
    try {
      rc = body();
    } catch (...) {
    }
    _exit(rc);
  }
  if (started != nullptr) {
    *started = pid;
    return 0;
  }
  int status = -1;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int Finished(pid_t pid) {
  int status = -1;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class StoreLockTest : public OpsTest {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    VELAPI_AddressBook b;
    memset(&b, 0, sizeof b);
    strcpy(b.name, "Harbour");
    ASSERT_EQ(0u, AddressBookCreate(session, 0, &book, &b));
  }
  // A session of another process on the same files, signed on as the owner.
  BA_PTR OtherSession() {
    BA_PTR other = nullptr;
    if (ConnectToLst(&other, static_cast<int32_t>(0x80000001u), nullptr, nullptr, data_path.c_str(),
                     index_path.c_str()) != 0)
      return nullptr;
    other->item_number = 300;
    other->node_id = 1;
    return other;
  }
  // Starts another process with a session of its own on the store: it runs
  // body(session) while the test goes on, and exits with its result (2 when
  // it could not connect). The turns are the two processes' pipes.
  pid_t OtherProcess(Turns& turns, const std::function<int(BA_PTR)>& body) {
    pid_t child = 0;
    InChild(
        [&] {
          turns.ChildSide();
          BA_PTR other = OtherSession();
          if (other == nullptr) return 2;
          int rc = body(other);
          DisconnectFromLst(&other);
          return rc;
        },
        &child);
    turns.ParentSide();
    return child;
  }
  uint32_t AddEntry(BA_PTR s, const std::string& last, const std::string& company,
                    VELAPI_xFHId* id) {
    VELAPI_AddressBookEntry e;
    ABEntryClear(&e);
    e.xAddressBookId = book;
    snprintf(e.last_name, sizeof e.last_name, "%s", last.c_str());
    snprintf(e.company.company, sizeof e.company.company, "%s", company.c_str());
    return ABEntryCreate(s, 0, &e, nullptr, id);
  }
  VELAPI_xFHId NewEntry(BA_PTR s, const std::string& last, const std::string& company) {
    VELAPI_xFHId id{};
    EXPECT_EQ(0u, AddEntry(s, last, company, &id)) << last;
    return id;
  }
  static std::string CompanyOf(BA_PTR s, const VELAPI_xFHId& id) {
    VELAPI_AddressBookEntry e;
    ABEntryClear(&e);
    if (ABEntryGetById(s, 0, 0, &id, &e) != 0) return "<unreadable>";
    return e.company.company;
  }
  static uint32_t SetCompany(BA_PTR s, const VELAPI_xFHId& id, const std::string& company) {
    VELAPI_AddressBookEntry e;
    ABEntryClear(&e);
    uint32_t rc = ABEntryGetById(s, 0, 0, &id, &e);
    if (rc != 0) return rc;
    snprintf(e.company.company, sizeof e.company.company, "%s", company.c_str());
    return ABEntryUpdate(s, 0, &e, nullptr);
  }
  static std::string TitleOf(BA_PTR s, const VELAPI_xEvendId& id) {
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    if (EventGetById(s, &id, &e, nullptr, nullptr) != 0) return "<unreadable>";
    return e.title;
  }
  static uint32_t SetTitle(BA_PTR s, const VELAPI_xEvendId& id, const std::string& title) {
    VELAPI_Event e;
    memset(&e, 0, sizeof e);
    uint32_t rc = EventGetById(s, &id, &e, nullptr, nullptr);
    if (rc != 0) return rc;
    snprintf(e.title, sizeof e.title, "%s", title.c_str());
    return EventWrite(s, 0, &e);
  }
  // The last names of every entry of the book, read whole one by one.
  std::vector<std::string> AllEntries(BA_PTR s) {
    char all[] = "*";
    VELAPI_xFHId last{};
    uint32_t set = 0, count = 0;
    uint8_t cut = 0, end = 0;
    BK_LIST list = nullptr;
    std::vector<std::string> names;
    if (NewABEntrySelect(s, 0, book, 0, all, nullptr, 100000, 0, nullptr, &last, &set, &count,
                         &cut) != 0 ||
        count == 0 || ABEntryEnum(s, 1, 0, set, count + 1, &list, &end) != 0)
      return names;
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry brief;
    for (uint32_t r = BK_ListGetFirst(list, &id, &brief); r == 0;
         r = BK_ListGetNext(list, &id, &brief)) {
      VELAPI_AddressBookEntry full;
      ABEntryClear(&full);
      if (ABEntryGetById(s, 0, 0, &brief.xABEntryId, &full) == 0 &&
          std::string(full.company.company) == std::string("Co ") + full.last_name)
        names.push_back(full.last_name);
    }
    BK_ListDestroy(&list);
    return names;
  }

  // Stamps the store valid through the session and validates its files.
  uint32_t Validated() {
    uint32_t rc = LST_FileStampValid(session);
    return rc != 0 ? rc : LST_Validate(data_path.c_str(), index_path.c_str(), 0);
  }

  VELAPI_xAddressBookId book{};
};

// The program and another process take turns on one entry and one event,
// each keeping its session (and its caches) open throughout: each read
// finds the other's last write, and each write keeps what the other wrote
// in the other record.
TEST_F(StoreLockTest, TwoProcessesTakingTurnsSeeEachOthersLastWrite) {
  const VELAPI_xFHId entry = NewEntry(session, "Quill", "start");
  VELAPI_xEvendId event{};
  ASSERT_EQ(0u, Create({300}, {{1000, 60}}, &event));
  ASSERT_EQ(0u, SetTitle(session, event, "start"));
  ASSERT_EQ("start", CompanyOf(session, entry));  // both now in this process's caches
  ASSERT_EQ("start", TitleOf(session, event));

  constexpr int kRounds = 6;
  Turns turns;
  ASSERT_TRUE(turns.ok());
  pid_t child = OtherProcess(turns, [&](BA_PTR other) {
    // Its caches are warm too before the first turn.
    if (CompanyOf(other, entry) != "start" || TitleOf(other, event) != "start") return 3;
    if (!turns.ChildSends()) return 4;
    for (int r = 1; r <= kRounds; r++) {
      if (!turns.ChildWaits()) return 4;
      const std::string mine = "child " + std::to_string(r);
      const std::string theirs = "parent " + std::to_string(r);
      if (CompanyOf(other, entry) != theirs) return 10 + r;
      if (TitleOf(other, event) != theirs) return 30 + r;
      if (SetCompany(other, entry, mine) != 0) return 50 + r;
      if (SetTitle(other, event, mine) != 0) return 70 + r;
      if (!turns.ChildSends()) return 4;
    }
    return 0;
  });
  ASSERT_GT(child, 0);
  ASSERT_TRUE(turns.ParentWaits());  // the child's caches are warm
  for (int r = 1; r <= kRounds; r++) {
    const std::string mine = "parent " + std::to_string(r);
    const std::string previous = r == 1 ? "start" : "child " + std::to_string(r - 1);
    EXPECT_EQ(previous, CompanyOf(session, entry)) << "round " << r;
    EXPECT_EQ(previous, TitleOf(session, event)) << "round " << r;
    ASSERT_EQ(0u, SetCompany(session, entry, mine));
    ASSERT_EQ(0u, SetTitle(session, event, mine));
    ASSERT_TRUE(turns.ParentSends());
    ASSERT_TRUE(turns.ParentWaits());
  }
  EXPECT_EQ(0, Finished(child));
  EXPECT_EQ("child " + std::to_string(kRounds), CompanyOf(session, entry));
  EXPECT_EQ("child " + std::to_string(kRounds), TitleOf(session, event));
  EXPECT_EQ(0u, Validated());
}

// Two processes append entries at the same time, each through its own
// session: the appends never meet at one end of the file, so the store
// validates and every entry is there, whole (its company matches its name).
TEST_F(StoreLockTest, ConcurrentAppendsLeaveEveryRecordWhole) {
  constexpr int kEach = 250;
  auto append = [this](BA_PTR s, const char* who) {
    int failures = 0;
    for (int i = 0; i < kEach; i++) {
      const std::string name = std::string(who) + std::to_string(i);
      VELAPI_xFHId id{};
      if (AddEntry(s, name, "Co " + name, &id) != 0) failures++;
    }
    return failures;
  };
  Turns start;
  ASSERT_TRUE(start.ok());
  pid_t child = OtherProcess(start, [&](BA_PTR other) {
    if (!start.ChildWaits()) return 3;
    return append(other, "child") == 0 ? 0 : 4;
  });
  ASSERT_GT(child, 0);
  ASSERT_TRUE(start.ParentSends());
  EXPECT_EQ(0, append(session, "parent"));
  EXPECT_EQ(0, Finished(child));

  EXPECT_EQ(0u, Validated());
  std::set<std::string> expected;
  for (int i = 0; i < kEach; i++) {
    expected.insert("parent" + std::to_string(i));
    expected.insert("child" + std::to_string(i));
  }
  for (BA_PTR s : {session, OtherSession()}) {
    ASSERT_NE(nullptr, s);
    std::vector<std::string> names = AllEntries(s);
    EXPECT_EQ(expected, std::set<std::string>(names.begin(), names.end()));
    EXPECT_EQ(expected.size(), names.size());
    if (s != session) DisconnectFromLst(&s);
  }
}

// A record this process holds in its read cache, rewritten in place by
// another process, is read again from the file; the process's own writes,
// by contrast, keep its caches.
TEST_F(StoreLockTest, ACachedRecordRewrittenByAnotherProcessIsReadAgain) {
  const VELAPI_xFHId entry = NewEntry(session, "Quill", "Harbour Board");
  ASSERT_EQ("Harbour Board", CompanyOf(session, entry));
  ASSERT_EQ(0u, SetCompany(session, entry, "Harbour Trust"));  // same length: same cell
  ASSERT_EQ("Harbour Trust", CompanyOf(session, entry));
  const uint64_t cached = LsCacheBytes(Data());
  EXPECT_GT(cached, 0u) << "the process's own write left its read cache filled";

  ASSERT_EQ(0, InChild([&] {
              BA_PTR other = OtherSession();
              if (other == nullptr) return 2;
              uint32_t rc = SetCompany(other, entry, "Harbour Guild");
              DisconnectFromLst(&other);
              return rc == 0 ? 0 : 3;
            }));
  EXPECT_EQ("Harbour Guild", CompanyOf(session, entry));
  // Then the process's own turns keep what it read.
  ASSERT_EQ("Harbour Guild", CompanyOf(session, entry));
  const uint64_t count = LsLockCount(Data());
  EXPECT_GT(LsCacheBytes(Data()), 0u);
  ASSERT_EQ(0u, SetCompany(session, entry, "Harbour Store"));
  EXPECT_EQ(count + 1, LsLockCount(Data())) << "a write counts one change";
  EXPECT_GT(LsCacheBytes(Data()), 0u) << "its own write did not empty the cache";
  EXPECT_FALSE(LsLockHeld(Data())) << "nothing is held between operations";
}

// The lock file is made beside the data file, private to the user, and the
// change count is its first 8 bytes.
TEST_F(StoreLockTest, TheLockFileIsPrivateAndCountsChanges) {
  NewEntry(session, "Quill", "Harbour");
  const std::string lock = data_path + ".lock";
  struct stat st;
  ASSERT_EQ(0, stat(lock.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  std::vector<uint8_t> bytes = ReadAll(lock);
  ASSERT_GE(bytes.size(), 8u);
  uint64_t count = 0;
  memcpy(&count, bytes.data(), 8);
  EXPECT_EQ(LsLockCount(Data()), count);
  EXPECT_GT(count, 0u);
}

// A store on a directory nobody may write to, in another user's process.
// A data or index file that may not be written is an open failure with its
// own code (there is no opening for reading only); with both files
// writable the store works, and without a lock file the data file itself
// is locked.
TEST_F(StoreLockTest, AStoreFileThatMayNotBeWrittenDoesNotOpen) {
  const VELAPI_xFHId entry = NewEntry(session, "Quill", "Harbour");
  Disconnect();
  struct Case {
    const char* name;
    mode_t data_mode, index_mode;
    uint32_t connect_code;
  } cases[] = {
      {"read-only files", 0444, 0444, LS_E_OPEN},
      {"read-only data file", 0444, 0666, LS_E_OPEN},
      {"read-only index file", 0666, 0444, NDX_E_OPEN},
      {"writable files", 0666, 0666, 0},
  };
  for (const Case& c : cases) {
    LsTmpDir ro;
    const std::string data = ro.File("OfflineData"), index = ro.File("OfflineIndex");
    WriteAll(data, ReadAll(data_path));
    WriteAll(index, ReadAll(index_path));
    ASSERT_EQ(0, chmod(data.c_str(), c.data_mode));
    ASSERT_EQ(0, chmod(index.c_str(), c.index_mode));
    ASSERT_EQ(0, chmod(ro.Path().c_str(), 0555));
    int rc = InChild([&] {
      // Another user, so that the modes count (this runs as root).
      if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
      BA_PTR other = nullptr;
      if (ConnectToLst(&other, static_cast<int32_t>(0x80000001u), nullptr, nullptr, data.c_str(),
                       index.c_str()) != c.connect_code)
        return 3;
      if (c.connect_code != 0) return other == nullptr ? 0 : 8;
      other->item_number = 300;
      other->node_id = 1;
      if (CompanyOf(other, entry) != "Harbour") return 4;
      if (SetCompany(other, entry, "Quay") != 0) return 5;
      if (CompanyOf(other, entry) != "Quay") return 6;
      DisconnectFromLst(&other);
      struct stat st;
      return stat((data + ".lock").c_str(), &st) == 0 ? 7 : 0;
    });
    chmod(ro.Path().c_str(), 0700);
    EXPECT_EQ(0, rc) << c.name;
  }
  Connect();
}

// A shared off-line folder where another user has planted the lock file
// (open to all, or held locked by its owner), or where a FIFO stands at
// its name: the store is refused at the connect and when its files are
// locked by name, at once, and the planted file is not written.
TEST_F(StoreLockTest, ALockFileThatIsNotTheUsersOwnIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the lock file to another user";
  Disconnect();
  const std::string lock = data_path + ".lock";
  const std::string planted = "planted by 65534";  // 16 bytes: a whole lock file
  const struct {
    const char* what;
    bool fifo;
    mode_t mode;
    bool held;  // its owner holds a lock on it
  } cases[] = {
      {"another user's file open to all", false, 0666, false},
      {"another user's file its owner holds", false, 0666, true},
      {"another user's private file", false, 0600, false},
      {"a FIFO", true, 0666, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(lock.c_str());
    if (c.fifo) {
      ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    } else {
      WriteAll(lock, std::vector<uint8_t>(planted.begin(), planted.end()));
    }
    ASSERT_EQ(chmod(lock.c_str(), c.mode), 0);
    ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
    const int holder = c.held ? open(lock.c_str(), O_RDONLY) : -1;
    if (c.held) {
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    // 0 when both are refused with the lock's code; a store that opens is
    // written to (as the user's first change would).
    qvchild::Outcome run = qvchild::Run(
        [&] {
          BA_PTR other = nullptr;
          const uint32_t connected = ConnectToLst(&other, static_cast<int32_t>(0x80000001u),
                                                  nullptr, nullptr, data_path.c_str(),
                                                  index_path.c_str());
          if (connected == 0) {
            other->item_number = 300;
            other->node_id = 1;
            VELAPI_xFHId id{};
            AddEntry(other, "Quill", "Harbour", &id);
            DisconnectFromLst(&other);
            return 1;
          }
          if (connected != LS_E_LOCK || other != nullptr) return 2;
          void* token = nullptr;
          return LST_StoreLockFiles(data_path.c_str(), 1, &token) == LS_E_LOCK ? 0 : 3;
        },
        0, 20000);
    if (holder >= 0) close(holder);
    EXPECT_EQ(run.code(), 0) << run.what();
    struct stat st;
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (!c.fifo) {
      const std::vector<uint8_t> after = ReadAll(lock);
      EXPECT_EQ(std::string(after.begin(), after.end()), planted);
    }
  }
  std::remove(lock.c_str());
  Connect();
}

// The data file and the index file, opened on their own: a file that may
// not be written gives the open failure of its kind; nothing opens it for
// reading only.
TEST_F(StoreLockTest, OpeningAFileThatMayNotBeWrittenFails) {
  Disconnect();
  LsTmpDir ro;
  const std::string data = ro.File("OfflineData"), index = ro.File("OfflineIndex");
  WriteAll(data, ReadAll(data_path));
  WriteAll(index, ReadAll(index_path));
  ASSERT_EQ(0, chmod(data.c_str(), 0444));
  ASSERT_EQ(0, chmod(index.c_str(), 0444));
  ASSERT_EQ(0, chmod(ro.Path().c_str(), 0555));  // reachable, not writable
  int rc = InChild([&] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
    // The files are there and readable for this user.
    if (access(data.c_str(), R_OK) != 0 || access(index.c_str(), R_OK) != 0) return 9;
    void* handle = nullptr;
    if (LsFileOpen(data.c_str(), &handle, nullptr) != LS_E_OPEN) return 3;
    // The handle is left for the caller to close.
    if (handle == nullptr || LsFileClose(&handle) != 0 || handle != nullptr) return 4;
    void* ndx = nullptr;
    if (KDR_NdxFileOpen(&ndx, 0, index.c_str(), 5, 15) != NDX_E_OPEN) return 5;
    if (ndx != nullptr) return 6;
    // Validation opens both files the same way.
    if (LST_Validate(data.c_str(), index.c_str(), 0) != LS_E_OPEN) return 7;
    return 0;
  });
  chmod(ro.Path().c_str(), 0700);
  EXPECT_EQ(0, rc);
  Connect();
}

// The off-line download puts new files in place of the store's by rename.
// A process that still holds the old files reads the store as it was and
// may write nothing more (so nothing reaches the new files through what it
// knew of the old ones); a new session sees the new files.
TEST_F(StoreLockTest, FilesInstalledOverTheStoreAreNotWrittenThroughTheOldOnes) {
  const VELAPI_xFHId entry = NewEntry(session, "Quill", "Harbour");
  ASSERT_EQ("Harbour", CompanyOf(session, entry));
  ASSERT_EQ(0, InChild([&] {
              // The download: a copy of the store changed there, then installed.
              const std::string new_data = data_path + ".new", new_index = index_path + ".new";
              WriteAll(new_data, ReadAll(data_path));
              WriteAll(new_index, ReadAll(index_path));
              BA_PTR fresh = nullptr;
              if (ConnectToLst(&fresh, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                               new_data.c_str(), new_index.c_str()) != 0)
                return 2;
              fresh->item_number = 300;
              fresh->node_id = 1;
              uint32_t rc = SetCompany(fresh, entry, "Downloaded");
              DisconnectFromLst(&fresh);
              if (rc != 0) return 3;
              void* lock = nullptr;
              if (LST_StoreLockFiles(data_path.c_str(), 1, &lock) != 0 || lock == nullptr) return 4;
              bool moved = rename(new_data.c_str(), data_path.c_str()) == 0 &&
                           rename(new_index.c_str(), index_path.c_str()) == 0;
              LST_StoreUnlockFiles(&lock);
              return moved ? 0 : 5;
            }));
  EXPECT_EQ("Harbour", CompanyOf(session, entry)) << "the old files, read as they were";
  EXPECT_EQ(LS_E_REPLACED, SetCompany(session, entry, "Stale"));
  VELAPI_xFHId id{};
  VELAPI_AddressBookEntry e;
  ABEntryClear(&e);
  e.xAddressBookId = book;
  strcpy(e.last_name, "Berg");
  EXPECT_EQ(LS_E_REPLACED, ABEntryCreate(session, 0, &e, nullptr, &id));
  Disconnect();
  Connect();
  SignOn(300);
  EXPECT_EQ(0u, Validated());
  EXPECT_EQ("Downloaded", CompanyOf(session, entry));
  EXPECT_EQ(0u, SetCompany(session, entry, "Written again"));
}

// A bulk session has the store to itself from its start to its flush:
// another process's read waits for the flush and then finds every record
// the session wrote.
TEST_F(StoreLockTest, ABulkSessionHoldsTheStoreUntilItsFlush) {
  ASSERT_EQ(0u, LST_BulkSession(session, 1));
  std::vector<VELAPI_xFHId> ids;
  for (int i = 0; i < 20; i++) ids.push_back(NewEntry(session, "Bulk" + std::to_string(i), "Held"));
  Turns turns;
  ASSERT_TRUE(turns.ok());
  pid_t child = OtherProcess(turns, [&](BA_PTR other) {
    if (!turns.ChildSends()) return 3;
    // Waits for the parent's flush, which comes after a while of silence.
    std::string company = CompanyOf(other, ids.back());
    if (!turns.ChildSends()) return 3;
    return company == "Held" ? 0 : 4;
  });
  ASSERT_GT(child, 0);
  ASSERT_TRUE(turns.ParentWaits());  // the child is about to read
  EXPECT_FALSE(turns.ParentHearsWithin(400)) << "the child read while the session held the store";
  ASSERT_EQ(0u, LST_BulkSession(session, 0));
  ASSERT_TRUE(turns.ParentWaits());
  EXPECT_EQ(0, Finished(child));
}

}  // namespace
