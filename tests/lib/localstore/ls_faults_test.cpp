// Faults under the store: the n-th write fails (for every n over a bulk
// load and over a sequence of updates, once or as a disk that fills up),
// the n-th fsync fails, and a process loading the store is killed. Then
// the store is opened again: it is refused with a code, or it validates and
// holds every record that was reported written, byte for byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/lib/localstore/ls_fixture.h"
#include "tests/lib/localstore/ls_iofault.h"

namespace {

constexpr int32_t kQuiet = static_cast<int32_t>(0x80000001u);

enum Kind { kItem, kEvent, kInstance, kTask, kGroup, kStream };

// One change: a record of a kind and number made in a version; version 0
// deletes it.
struct Op {
  Kind kind;
  uint32_t id;
  int version;
};

using Bytes = std::vector<uint8_t>;

template <typename T>
Bytes AsBytes(const T& record) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

std::string StreamText(uint32_t id, int version) {
  // Each version is longer, so that a new version needs a new cell.
  return "stream " + std::to_string(id) + " version " + std::to_string(version) + " " +
         std::string(static_cast<size_t>(version) * 700, 'x');
}

// Writes the change; *written gets the record as handed to the store.
uint32_t Apply(BA_PTR s, const Op& op, Bytes* written) {
  written->clear();
  const std::string v = std::to_string(op.version);
  switch (op.kind) {
    case kItem: {
      VELAPI_Item r = MakeItem(static_cast<uint16_t>(op.id), ("Person" + v).c_str());
      if (op.version == 0) return LST_ItemRecDel(s, 0, &r.ItemKey);
      uint32_t rc = LST_ItemAddOrUpdate(s, 0, &r);
      *written = AsBytes(r);
      return rc;
    }
    case kEvent: {
      VELAPI_Event r = MakeEvent(op.id, 300);
      if (op.version == 0) return LST_EventRecDel(s, 0, &r.xEventId);
      r.word5 = static_cast<uint32_t>(op.version);
      uint32_t rc = LST_EventAddOrUpdate(s, 0, &r);
      *written = AsBytes(r);
      return rc;
    }
    case kInstance: {
      VELAPI_EventInstance r = MakeInstance(op.id / 100, static_cast<uint16_t>(op.id % 100));
      if (op.version == 0) return LST_EvInstRecDel(s, 0, &r.xInstanceId);
      snprintf(r.title, sizeof r.title, "instance version %d", op.version);
      uint32_t rc = LST_InstanceAddOrUpdate(s, 0, &r);
      *written = AsBytes(r);
      return rc;
    }
    case kTask: {
      VELAPI_Task r = MakeTask(op.id, 300);
      if (op.version == 0) return LST_TaskRecDel(s, 0, &r.xTaskId);
      snprintf(r.title, sizeof r.title, "task version %d", op.version);
      uint32_t rc = LST_TaskAddOrUpdate(s, 0, &r);
      *written = AsBytes(r);
      return rc;
    }
    case kGroup: {
      VELAPI_Group r = MakeGroup(op.id, ("Crew" + std::to_string(op.id) + "v" + v).c_str());
      if (op.version == 0) return LST_GroupDeleteById(s, 0, &r.xGroupId);
      uint32_t rc = LST_GroupAddOrUpdate(s, 0, &r);
      *written = AsBytes(r);
      return rc;
    }
    case kStream: {
      if (op.version == 0) return LST_StreamDel(s, 0, op.id);
      std::string text = StreamText(op.id, op.version);
      uint32_t rc = LST_StreamAddOrUpdate(s, 0, op.id, text.c_str());
      *written = Bytes(text.begin(), text.end() + 1);
      return rc;
    }
  }
  return 1;
}

// Reads a record back; an empty result with a code when it cannot.
uint32_t Fetch(BA_PTR s, Kind kind, uint32_t id, Bytes* out) {
  out->clear();
  uint32_t rc = 1;
  switch (kind) {
    case kItem: {
      VELAPI_Item r = MakeItem(static_cast<uint16_t>(id), ""), back;
      if ((rc = LST_ItemGetById(s, &r.ItemKey, &back)) == 0) *out = AsBytes(back);
      break;
    }
    case kEvent: {
      VELAPI_Event r = MakeEvent(id, 300), back;
      if ((rc = LST_EventRecGetById(s, &r.xEventId, &back)) == 0) *out = AsBytes(back);
      break;
    }
    case kInstance: {
      VELAPI_EventInstance r = MakeInstance(id / 100, static_cast<uint16_t>(id % 100)), back;
      if ((rc = LST_EventInstanceRecGetById(s, &r.xInstanceId, &back)) == 0)
        *out = AsBytes(back);
      break;
    }
    case kTask: {
      VELAPI_Task r = MakeTask(id, 300), back;
      if ((rc = LST_TaskGetById(s, 0, &r.xTaskId, &back)) == 0) *out = AsBytes(back);
      break;
    }
    case kGroup: {
      VELAPI_Group r = MakeGroup(id, ""), back;
      if ((rc = LST_GroupGetById(s, 0, &r.xGroupId, &back)) == 0) *out = AsBytes(back);
      break;
    }
    case kStream: {
      std::vector<char> text(8192, '\0');
      uint32_t length = 0;
      if ((rc = LsStreamRead(s, id, text.data(), static_cast<uint32_t>(text.size()), &length)) ==
          0)
        *out = Bytes(text.data(), text.data() + strlen(text.data()) + 1);
      break;
    }
  }
  return rc;
}

// The record a change of a stream, an event or an item writes, as a child
// process made it, without touching the store.
Bytes MadeBytes(const Op& op) {
  if (op.kind == kStream) {
    std::string text = StreamText(op.id, op.version);
    return Bytes(text.begin(), text.end() + 1);
  }
  if (op.kind == kEvent) {
    VELAPI_Event r = MakeEvent(op.id, 300);
    r.word5 = static_cast<uint32_t>(op.version);
    return AsBytes(r);
  }
  return AsBytes(MakeItem(static_cast<uint16_t>(op.id),
                          ("Person" + std::to_string(op.version)).c_str()));
}

// What each record may hold after the faults: the versions that were
// reported written, or that might have been (an empty entry: absent).
class Model {
 public:
  void Note(const Op& op, const Bytes& written, bool reported) {
    auto key = std::make_pair(static_cast<int>(op.kind), op.id);
    if (may_.count(key) == 0) may_[key].push_back(Bytes());  // absent at first
    std::vector<Bytes>& may = may_[key];
    if (reported) may.clear();
    may.push_back(written);
  }
  // The store is closed. Counts the outcome in *refused / *held. A store
  // that validates is also rebuilt from its data file and checked again.
  void CheckReopen(const std::string& data, const std::string& index, const std::string& where,
                   int* refused, int* held) const {
    if (LST_Validate(data.c_str(), index.c_str(), 0) != 0) {
      ++*refused;
      return;
    }
    if (!Holds(data, index, where)) {
      ++*refused;
      return;
    }
    ++*held;
    if (IndexFileRebuild(data.c_str(), index.c_str(), 0, 0, nullptr) == 0) {
      EXPECT_TRUE(Holds(data, index, where + ", rebuilt")) << where << ": the rebuilt store";
    }
  }

 private:
  // Opens the store and reads every record; false when it does not open.
  bool Holds(const std::string& data, const std::string& index, const std::string& where) const {
    BA_PTR s = nullptr;
    if (ConnectToLst(&s, kQuiet, nullptr, nullptr, data.c_str(), index.c_str()) != 0) {
      EXPECT_EQ(nullptr, s) << where;
      return false;
    }
    for (const auto& entry : may_) {
      Bytes got;
      uint32_t rc = Fetch(s, static_cast<Kind>(entry.first.first), entry.first.second, &got);
      bool fits = false;
      for (const Bytes& b : entry.second) fits |= rc == 0 ? b == got : b.empty();
      EXPECT_TRUE(fits) << where << ": record kind " << entry.first.first << " number "
                        << entry.first.second << (rc == 0 ? " reads wrong data" : " is lost")
                        << " (code 0x" << std::hex << rc << ")";
    }
    DisconnectFromLst(&s);
    return true;
  }

  std::map<std::pair<int, uint32_t>, std::vector<Bytes>> may_;
};

const std::vector<Op> kBulk = {
    {kItem, 301, 1},     {kItem, 302, 1},     {kItem, 303, 1},    {kItem, 304, 1},
    {kEvent, 80, 1},     {kEvent, 81, 1},     {kEvent, 82, 1},    {kEvent, 83, 1},
    {kInstance, 8001, 1}, {kInstance, 8002, 1}, {kTask, 90, 1},    {kTask, 91, 1},
    {kGroup, 95, 1},     {kGroup, 96, 1},     {kStream, 41, 1},   {kStream, 42, 3},
};

const std::vector<Op> kUpdates = {
    {kEvent, 80, 2},  {kStream, 41, 2},    {kItem, 302, 2}, {kGroup, 95, 2},
    {kEvent, 82, 0},  {kTask, 91, 0},      {kItem, 305, 1}, {kEvent, 84, 1},
    {kStream, 42, 0}, {kInstance, 8001, 2}, {kTask, 90, 2},  {kStream, 43, 1},
    {kEvent, 81, 2},  {kItem, 303, 0},
};

class StoreFaults : public ::testing::Test {
 protected:
  void TearDown() override {
    iofault::Stop();
    if (session != nullptr) DisconnectFromLst(&session);
  }

  // A new store, stamped valid, open, its owner set.
  void Fresh() {
    if (session != nullptr) DisconnectFromLst(&session);
    model = Model();
    ASSERT_EQ(0u, LST_Create(data.c_str(), index.c_str()));
    ASSERT_EQ(0u, ConnectToLst(&session, kQuiet, nullptr, nullptr, data.c_str(), index.c_str()));
    VELAPI_xItemId owner{300, 1};
    ASSERT_EQ(0u, LST_OwnerSet(session, &owner, "calhost"));
    ASSERT_EQ(0u, LST_FileStampValid(session));
  }

  void Run(const std::vector<Op>& ops) {
    for (const Op& op : ops) {
      Bytes written;
      uint32_t rc = Apply(session, op, &written);
      model.Note(op, written, rc == 0);
    }
  }

  void SweepWrites(const char* name, bool preload, const std::vector<Op>& ops,
                   iofault::Mode mode);

  void Close() {
    iofault::Stop();
    DisconnectFromLst(&session);
    session = nullptr;
  }

  LsTmpDir dir;
  std::string data = dir.File("OfflineData");
  std::string index = dir.File("OfflineIndex");
  BA_PTR session = nullptr;
  Model model;
};

// Every write of the sequence in turn fails (after the preamble ran
// cleanly).
void StoreFaults::SweepWrites(const char* name, bool preload, const std::vector<Op>& ops,
                              iofault::Mode mode) {
  Fresh();
  if (preload) Run(kBulk);
  iofault::Watch({data, index});
  Run(ops);
  LST_FileStampValid(session);
  const uint32_t total = iofault::Writes();
  Close();
  ASSERT_GT(total, 10u) << name << ": the writes are not seen";
  int refused = 0, held = 0;
  for (uint32_t n = 1; n <= total; n++) {
    Fresh();
    if (preload) Run(kBulk);
    iofault::Watch({data, index});
    iofault::FailWrite(n, mode);
    Run(ops);
    LST_FileStampValid(session);
    EXPECT_TRUE(iofault::Fired()) << name << " write " << n;
    Close();
    std::string where = std::string(name) +
                        (mode == iofault::kOnce ? ", failed write " : ", disk full at write ") +
                        std::to_string(n);
    model.CheckReopen(data, index, where, &refused, &held);
  }
  EXPECT_GT(held, 0) << name << ": no store opened again";
}

TEST_F(StoreFaults, EveryWriteOfABulkLoadFailsInTurn) {
  SweepWrites("bulk load", false, kBulk, iofault::kOnce);
}

TEST_F(StoreFaults, DiskFillsUpAtEveryWriteOfABulkLoad) {
  SweepWrites("bulk load", false, kBulk, iofault::kDiskFull);
}

// Updates in place, renames, deletes and longer texts.
TEST_F(StoreFaults, EveryWriteOfAnUpdateSequenceFailsInTurn) {
  SweepWrites("updates", true, kUpdates, iofault::kOnce);
}

TEST_F(StoreFaults, DiskFillsUpAtEveryWriteOfAnUpdateSequence) {
  SweepWrites("updates", true, kUpdates, iofault::kDiskFull);
}

// Every fsync in turn fails: the call that made it reports a failure, and
// the store opens as after a failed write.
TEST_F(StoreFaults, EveryFsyncFailsInTurn) {
  const std::vector<Op> first(kUpdates.begin(), kUpdates.begin() + 5);
  const std::vector<Op> second(kUpdates.begin() + 5, kUpdates.end());
  auto sequence = [&](std::vector<std::string>* failed_silently) {
    struct Call {
      const char* name;
      std::function<uint32_t()> run;
    };
    const std::vector<Call> calls = {
        {"stamp", [&] { return LST_FileStampValid(session); }},
        {"updates", [&] { Run(first); return 0u; }},
        {"flush", [&] { return LST_FlushDatabaseFiles(session); }},
        {"rebuild", [&] {
           return LST_IndexFileRebuild(session, 0, data.c_str(), index.c_str(), nullptr);
         }},
        {"updates", [&] { Run(second); return 0u; }},
        {"stamp", [&] { return LST_FileStampValid(session); }},
    };
    for (const Call& c : calls) {
      bool before = iofault::Fired();
      uint32_t rc = c.run();
      if (!before && iofault::Fired() && rc == 0 && failed_silently != nullptr)
        failed_silently->push_back(c.name);
    }
  };
  Fresh();
  Run(kBulk);
  iofault::Watch({data, index});
  sequence(nullptr);
  const uint32_t total = iofault::Fsyncs();
  Close();
  ASSERT_GE(total, 4u);
  int refused = 0, held = 0;
  for (uint32_t n = 1; n <= total; n++) {
    Fresh();
    Run(kBulk);
    iofault::Watch({data, index});
    iofault::FailFsync(n);
    std::vector<std::string> silent;
    sequence(&silent);
    EXPECT_TRUE(iofault::Fired()) << "fsync " << n;
    for (const std::string& name : silent)
      ADD_FAILURE() << "fsync " << n << " failed inside " << name << ", which reported success";
    Close();
    model.CheckReopen(data, index, "failed fsync " + std::to_string(n), &refused, &held);
  }
  EXPECT_GT(held, 0);
}

// A process loading the store is killed at several points; the records it
// reported written (through a pipe, after each call returned 0) are there.
TEST_F(StoreFaults, KilledInTheMiddleOfABulkLoad) {
  std::vector<Op> load;
  for (uint32_t i = 0; i < 40; i++) {
    load.push_back({kEvent, 1000 + i, 1});
    load.push_back({kItem, 400 + i, 1});
    if (i % 4 == 0) load.push_back({kStream, 500 + i, 1 + static_cast<int>(i % 3)});
    if (i % 5 == 0) load.push_back({kEvent, 1000 + i / 2, 2});
  }
  for (int reports_before_kill : {0, 1, 7, 23, 61}) {
    Fresh();
    Close();
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      BA_PTR s = nullptr;
      if (ConnectToLst(&s, kQuiet, nullptr, nullptr, data.c_str(), index.c_str()) != 0) _exit(2);
      for (uint32_t i = 0; i < load.size(); i++) {
        Bytes written;
        if (Apply(s, load[i], &written) == 0 &&
            write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i))
          _exit(3);
      }
      _exit(0);
    }
    close(fds[1]);
    std::vector<bool> reported(load.size(), false);
    uint32_t i = 0;
    int seen = 0;
    while (seen < reports_before_kill && read(fds[0], &i, sizeof i) == sizeof i) {
      reported[i] = true;
      seen++;
    }
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    while (read(fds[0], &i, sizeof i) == sizeof i) reported[i] = true;
    close(fds[0]);
    for (size_t k = 0; k < load.size(); k++) model.Note(load[k], MadeBytes(load[k]), reported[k]);
    int refused = 0, held = 0;
    model.CheckReopen(data, index, "killed after " + std::to_string(reports_before_kill), &refused,
                      &held);
  }
}

}  // namespace

namespace {

// A process writing in a bulk session (the index written back, the data
// file's writes held) kills itself after a number of calls. What earlier
// sessions wrote, and what this one flushed before the kill, is there and
// whole (the old version of a record this session rewrote included); the
// store opens without a repair; what was still held may be lost. The load
// is long enough (about 1.5 MB) for the held run to fill
// and go to the file on its own between the flushes.
TEST_F(StoreFaults, KilledInsideABulkSession) {
  std::vector<Op> load;
  for (uint32_t i = 0; i < 800; i++) {
    if (i % 2 == 0) load.push_back({kStream, 600 + i, 1 + static_cast<int>(i % 9)});
    else if (i % 3 == 0) load.push_back({kItem, 400 + i % 200, 1 + static_cast<int>(i / 200)});
    else load.push_back({kEvent, 2000 + i % 300, 1 + static_cast<int>(i / 300)});
  }
  // Records of the earlier session rewritten by this one, after its first
  // flush and between the others.
  load[301] = {kEvent, 80, 4};
  load[433] = {kItem, 302, 6};
  load[603] = {kStream, 41, 5};
  // The flushes of the session: every 250 calls.
  constexpr uint32_t kFlushEvery = 250;
  for (uint32_t kill_after : {0u, 1u, 249u, 250u, 251u, 420u, 799u}) {
    Fresh();
    Run(kBulk);  // an earlier, ordinary session
    ASSERT_EQ(0u, LST_FileStampValid(session));
    Close();
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      BA_PTR s = nullptr;
      if (ConnectToLst(&s, static_cast<int32_t>(0x81000001u), nullptr, nullptr, data.c_str(),
                       index.c_str()) != 0 ||
          LST_BulkSession(s, 1) != 0)
        _exit(2);
      for (uint32_t i = 0; i < load.size(); i++) {
        if (i == kill_after) raise(SIGKILL);
        Bytes written;
        if (Apply(s, load[i], &written) != 0) _exit(3);
        if ((i + 1) % kFlushEvery == 0) {
          if (LST_FileStampValid(s) != 0) _exit(4);
          // Everything up to here is flushed.
          if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
        }
      }
      _exit(0);
    }
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended otherwise, status " << status;
    uint32_t flushed_through = 0;
    bool any = false;
    for (uint32_t i = 0; read(fds[0], &i, sizeof i) == sizeof i;) {
      flushed_through = i;
      any = true;
    }
    close(fds[0]);
    for (uint32_t k = 0; k < kill_after; k++)
      model.Note(load[k], MadeBytes(load[k]), any && k <= flushed_through);
    const std::string where = "killed after " + std::to_string(kill_after) + " calls";
    EXPECT_EQ(0u, LST_Validate(data.c_str(), index.c_str(), 0)) << where;
    int refused = 0, held = 0;
    model.CheckReopen(data, index, where, &refused, &held);
    EXPECT_EQ(1, held) << where << ": the store did not open as it was";
  }
}

// A bulk session reads back what it holds, and its flushes put it in the
// files: records written and read again before any flush, rewrites of held
// records, then the session ended both ways (turned off, and disconnected
// while still on), and the store as another session sees it after.
TEST_F(StoreFaults, BulkSessionReadsWhatItHolds) {
  for (bool turned_off : {true, false}) {
    SCOPED_TRACE(turned_off ? "turned off" : "disconnected");
    Fresh();
    // The index written back, as a download's session has it.
    Close();
    ASSERT_EQ(0u, ConnectToLst(&session, static_cast<int32_t>(0x81000001u), nullptr, nullptr,
                               data.c_str(), index.c_str()));
    ASSERT_EQ(0u, LST_BulkSession(session, 1));
    Run(kBulk);
    Run(kUpdates);
    // Read back inside the session, before any flush: the rewritten event,
    // the longer stream and a record of the first calls.
    for (const Op& op : {Op{kEvent, 80, 2}, Op{kStream, 41, 2}, Op{kEvent, 83, 1}}) {
      Bytes got, written;
      BA_PTR scratch = nullptr;
      ASSERT_EQ(0u, LST_Create((data + ".x").c_str(), (index + ".x").c_str()));
      ASSERT_EQ(0u, ConnectToLst(&scratch, kQuiet, nullptr, nullptr, (data + ".x").c_str(),
                                 (index + ".x").c_str()));
      ASSERT_EQ(0u, Apply(scratch, op, &written));  // the bytes the record is made of
      DisconnectFromLst(&scratch);
      EXPECT_EQ(0u, Fetch(session, op.kind, op.id, &got)) << "kind " << op.kind;
      EXPECT_EQ(written, got) << "kind " << op.kind << " number " << op.id;
    }
    ASSERT_EQ(0u, LST_FileStampValid(session));
    // More after the stamp: the end of the session flushes them.
    Run({{kEvent, 84, 2}, {kStream, 43, 3}, {kItem, 305, 0}});
    if (turned_off) {
      ASSERT_EQ(0u, LST_BulkSession(session, 0));
    }
    Close();
    int refused = 0, held = 0;
    model.CheckReopen(data, index, "bulk session ended", &refused, &held);
    EXPECT_EQ(1, held);
  }
}

}  // namespace
