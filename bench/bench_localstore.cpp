// The local store against SQLite (C API) and LMDB, on the same records: events
// (404 bytes), each with one instance (136 bytes) and two attendances (64
// bytes), spread over two years among four people; every hundredth event
// lasts two days.
//
//   insert      a new store filled with 10,000 or 50,000 events, their
//               instances and attendances, then made durable (the store:
//               record writes and LST_FileStampValid; SQLite: one
//               transaction; LMDB: one write transaction)
//   insert_each the same records, each durable against a killed process
//               when its call returns: the store in an ordinary session
//               (neither index write-back nor bulk); SQLite with one
//               transaction per insert in WAL mode with synchronous=OFF
//   lookup      100 events by id, each with its instances and attendances
//               (LST_EventGetById with both lists), in the 50,000-event
//               store: warm (store open, one read transaction) and cold
//               (the store opened, read and closed each time)
//   select      one person's attendances of a day, a week and a month with
//               their instances and events (LST_AttendSelect, LST_AttendEnum
//               in batches of 1,000, LST_SetDeleteById), one read
//               transaction each
//   churn       200 attendance rewrites (new start), 100 events deleted with
//               their instances and attendances and written again, made
//               durable once
//   rebuild     the store's indexes made again from its records
//               (LST_IndexFileRebuild; SQLite: REINDEX; LMDB: the two
//               secondary databases emptied and filled again)
//
// Each peer keeps the same secondary keys as the store for these queries:
// events by owner, attendances by attendee and day (the start's day when the
// attendance begins and ends on one day, else 0).
//
// The store's session keeps its index file write-back (bit 24 of the
// connection's log switch), and the insert runs in a bulk session
// (LST_BulkSession) that holds the data file's writes; both are flushed
// where the store flushes (LST_FileStampValid), as the peers keep a
// transaction's pages until commit. insert_each runs in an ordinary
// session.
//
// The rows StoreLocked/insert_each and StoreLocked/lookup_warm_100 make every
// call hold the store's lock (LST_StoreLock) as the client library's calls
// do: a write exclusive, a read shared. The other rows measure the store's
// calls alone.
//
// Counters of ours: the insert reports the index file's size and the index
// block cache's after the load (index_file_MB, index_cache_MB), the
// selections the read cache's (read_cache_MB).
//
// Names: Store/<case>/<ours|sqlite|lmdb>[/<events or days>], StoreLocked/<case>/ours.
#include <benchmark/benchmark.h>

#include <lmdb.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/api/api_connect.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/bk_list.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_shared.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

constexpr uint32_t kReadEvents = 50000;
constexpr uint32_t kFirstDay = 13150;  // 1 January 2027 (day 1 is 1 January 1991)
constexpr uint32_t kDays = 730;
constexpr int kLookups = 100;
// Events deleted and written again in a churn round; the round also rewrites twice as many
// attendances.
constexpr uint32_t kChurn = 100;
constexpr uint32_t kBatch = 1000;
constexpr uint16_t kPerson = 300;  // people 300 to 303 on node 1

// --- The records ------------------------------------------------------------

struct Entry {
  // The three kinds of record are stored as raw bytes by the SQLite and LMDB peers, so their sizes
  // are also the sizes of the stored values.
  VELAPI_Event event;
  VELAPI_EventInstance instance;
  VELAPI_EventAttendance attend[2];
};

// Event k of n (k from 1).
Entry MakeEntry(uint32_t k, uint32_t n) {
  Entry r;
  // Clears padding as well as fields, so the same k and n give the same bytes. The churns rely on
  // this: they build an entry again to learn the keys to delete instead of reading them.
  memset(&r, 0, sizeof r);
  // Spreads k = 1..n evenly over kDays: with n = 50000, event 1 falls on day 13150 and event 50000
  // on 13150 + 49999 * 730 / 50000 = 13879. The product is taken in 64 bits so that a large n
  // can't overflow it.
  uint32_t day = kFirstDay + static_cast<uint32_t>(static_cast<uint64_t>(k - 1) * kDays / n);
  // Times are minutes counted from the start of day 1. The start lies between 08:00 (480) and
  // 17:45 (480 + 39 * 15 = 1065), in quarter hours.
  uint32_t start = (day - 1) * 1440 + 480 + (k * 37 % 40) * 15;
  // Ordinary events last 30, 60 or 90 minutes and so end by 19:15 on their own day. Multiples of
  // 100 last 2880 minutes and are the ones that get day key 0.
  uint32_t duration = k % 100 == 0 ? 2 * 1440 : 30 + (k % 3) * 30;
  uint16_t owner = static_cast<uint16_t>(kPerson + k % 4);
  // The neighbour of the owner among the four people, so the two attendances of an event have
  // different keys. For k = 7 the owner is 303 and the other is 300.
  uint16_t other = static_cast<uint16_t>(kPerson + (k + 1) % 4);
  VELAPI_Event& e = r.event;
  e.xEventId = {k, 1};
  e.owner = {owner, 1};
  e.creator = {owner, 1};
  e.last_writer = {owner, 1};
  e.priority = 2;
  e.byte14 = 1;
  snprintf(e.title, sizeof e.title, "Planning meeting %u", k);
  VELAPI_EventInstance& i = r.instance;
  i.xInstanceId = {{k, 1}, 1};
  i.start = start;
  i.duration = duration;
  i.attendees = 2;
  snprintf(i.location, sizeof i.location, "Room Birch");
  for (int j = 0; j < 2; ++j) {
    VELAPI_EventAttendance& a = r.attend[j];
    a.xEvInstAttId = {{{k, 1}, 1}, {j == 0 ? owner : other, 1}};
    a.start = start;
    a.duration = duration;
    a.reply[EVATT_REPLY_CONFIRMED] = 1;
    a.reply[EVATT_REPLY_ATTENDING] = 1;
    a.reply[EVATT_REPLY_TIME_ACCEPTED] = 1;
    if (j == 0) {
      a.reminder.flags = EVATT_REMINDER_DUE_MASK;
      a.reminder.value = 15;
    }
  }
  return r;
}

// The day key of an attendance, as the store's attendee-by-day index has it.
uint16_t DayKey(uint32_t start, uint32_t duration) {
  // Example: a start at 08:00 on day 13150 is minute 13149 * 1440 + 480. With 60 minutes both ends
  // give 13150, which is the key; with 2880 minutes the end gives 13152, so the key is 0. An end
  // exactly at midnight already counts as the next day and also gives 0.
  uint32_t first = start / 1440 + 1, last = (start + duration) / 1440 + 1;
  return static_cast<uint16_t>(first == last ? first : 0);
}

// The churn's attendance rewrite of round r.
VELAPI_EventAttendance Rewritten(uint32_t k, uint32_t n, uint32_t round) {
  VELAPI_EventAttendance a = MakeEntry(k, n).attend[0];
  // Odd rounds start 15 minutes later and even rounds go back to the generated time, so the starts
  // don't drift however many rounds run. The shift stays within the day, so the day key is
  // unchanged, but a changed start still means a changed record.
  a.start += (round & 1) * 15;
  a.word8 = round;
  return a;
}

// Events of round r: the attendance rewrites and the deletions.
uint32_t RewriteEvent(uint32_t round, uint32_t j, uint32_t n) {
  // Gives ids from 1 to n. The step 104729 shares no factor with 50000, so the 200 rewrites of a
  // round hit different events: round 0 begins 1, 4730, 9459. The 64-bit factors keep the products
  // from wrapping.
  return 1 + static_cast<uint32_t>((round * 7919ull + j * 104729ull) % n);
}
uint32_t DeleteEvent(uint32_t round, uint32_t j, uint32_t n) {
  // Consecutive rounds carry on one sequence in steps of 13: round 0 takes 1, 14, 27 up to 1288,
  // and round 1 starts at 1301. As 13 shares no factor with 50000, the deletions of a round are
  // distinct.
  return 1 + static_cast<uint32_t>((round * kChurn + j) * 13ull % n);
}

// The 100 looked-up ids: fixed pseudo-random events.
std::vector<uint32_t> LookupIds(uint32_t n) {
  std::vector<uint32_t> ids;
  // The fixed seed gives every store and every run the same ids, so their times can be compared.
  // It must not be zero, because shifts and xors would then yield zero for ever.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < kLookups; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    ids.push_back(1 + static_cast<uint32_t>(x % n));
  }
  return ids;
}

// A day, a week and a month of person 300, a year into the data.
struct Range {
  // Both ends are inclusive, for the minutes and for the days. The minutes decide the overlap; the
  // days serve the peers' searches by day key.
  uint32_t start, end;
  uint16_t first_day, last_day;
};
Range RangeOf(uint32_t days) {
  uint32_t day = kFirstDay + 365 + 3;  // a Monday
  Range r;
  // For one day this gives minutes 19464480 to 19465919 and day 13518 as both first and last; for
  // seven days the last day is 13524. The longest range, 30 days, ends on day 13547, well inside
  // the data.
  r.start = (day - 1) * 1440;
  r.end = r.start + days * 1440 - 1;
  r.first_day = static_cast<uint16_t>(day);
  r.last_day = static_cast<uint16_t>(day + days - 1);
  return r;
}

std::string NewDir() {
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qvbenchXXXXXX";
  // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer with its
  // own terminator. A failure gives an empty string, which Loaded tests for and RemoveDir ignores.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) != nullptr ? std::string(buf.data()) : std::string();
}
void RemoveDir(const std::string& dir) {
  if (dir.empty()) return;
  std::string cmd = "rm -rf '" + dir + "'";
  // The result is taken into a variable and dropped: a directory left behind doesn't change the
  // measurements.
  int ignored = system(cmd.c_str());
  (void)ignored;
}

// What a lookup or a selection brought back, to check the peers agree.
struct Got {
  uint32_t events = 0, instances = 0, attendances = 0;
};

// --- The local store ----------------------------------------------------------

class Ours {
 public:
  static constexpr const char* kName = "ours";
  Ours() = default;
  explicit Ours(int32_t mode, bool locked = false) : mode_(mode), locked_(locked) {}
  ~Ours() { Close(); }
  bool Create(const std::string& dir) {
    // The paths are kept because Open uses them again whenever the store is reopened, and Load and
    // Rebuild need them too.
    data_ = dir + "/OfflineData";
    index_ = dir + "/OfflineIndex";
    if (LST_Create(data_.c_str(), index_.c_str()) != 0 || !Open()) return false;
    VELAPI_xItemId owner{kPerson, 1};
    if (LST_OwnerSet(s_, &owner, "benchhost") != 0) return false;
    // Adds the four people that MakeEntry uses as owners and attendees, before a record refers to
    // them.
    for (uint16_t p = kPerson; p < kPerson + 4; ++p) {
      VELAPI_Item item;
      memset(&item, 0, sizeof item);
      item.ItemKey = {p, 1};
      item.item_class = ITEM_CLASS_PERSON;
      snprintf(item.x400_name, sizeof item.x400_name, "Person %u", p);
      if (LST_ItemAddOrUpdate(s_, 0, &item) != 0) return false;
    }
    return true;
  }
  bool Open() {
    if (ConnectToLst(&s_, mode_, nullptr, nullptr, data_.c_str(), index_.c_str()) != 0)
      return false;
    // Set after every connect, since a reopened store gets a new session. The values name the same
    // person that Create stored as the owner.
    s_->item_number = kPerson;
    s_->node_id = 1;
    return true;
  }
  void Close() {
    // Close may run several times on one object, for example from the cold lookup, from Loaded and
    // from the destructor, so a session that is already gone is skipped.
    if (s_ != nullptr) DisconnectFromLst(&s_);
    s_ = nullptr;
  }
  // A call of the store, holding its lock as the client library's calls do
  // (a write exclusive, a read shared) when the store is measured so.
  template <typename Call>
  uint32_t Call_(bool exclusive, Call call) {
    if (!locked_) return call();
    uint32_t rc = LST_StoreLock(s_, exclusive ? 1 : 0);
    // Without the lock the call isn't made, and the caller sees the lock's error code as if it
    // were the call's.
    if (rc != 0) return rc;
    rc = call();
    LST_StoreUnlock(s_);
    return rc;
  }
  bool Put(Entry& r, uint32_t mode) {
    // Event, instance and attendances are written in that order, and the first failure stops the
    // rest. In a locked store each of the four calls takes and releases the lock by itself, so the
    // locked rows include four lock rounds per event.
    return Call_(true, [&] { return LST_EventAddOrUpdate(s_, mode, &r.event); }) == 0 &&
           Call_(true, [&] { return LST_InstanceAddOrUpdate(s_, mode, &r.instance); }) == 0 &&
           Call_(true, [&] { return LST_AttendAddOrUpdate(s_, mode, &r.attend[0]); }) == 0 &&
           Call_(true, [&] { return LST_AttendAddOrUpdate(s_, mode, &r.attend[1]); }) == 0;
  }
  bool Load(uint32_t n) {
    // Has to come before the first record so that the whole load runs in the bulk session. Stores
    // in ordinary mode skip it and write record by record.
    if (mode_ == static_cast<int32_t>(kBulkMode) && LST_BulkSession(s_, 1) != 0) return false;
    for (uint32_t k = 1; k <= n; ++k) {
      Entry r = MakeEntry(k, n);
      if (!Put(r, 2)) return false;
    }
    // Part of the measured insert: this is where the load becomes durable, as the commit is for
    // the peers. It comes before the bulk session is ended.
    if (LST_FileStampValid(s_) != 0) return false;
    // The other benchmarks run on the loaded store in an ordinary session
    // with its index written back.
    if (mode_ == static_cast<int32_t>(kBulkMode) && LST_BulkSession(s_, 0) != 0) return false;
    uint32_t slots = 0;
    // The sizes are noted now because BM_Insert reads them while the store is still open. The
    // cache size is the slot count times the block size; a failed stat leaves the file size at 0,
    // and the counter is then left out.
    KDR_NdxCacheSlots(s_->lst_index, &slots);
    cache_bytes_ = static_cast<double>(slots) * NDX_BLOCK;
    struct stat st;
    index_bytes_ = stat(index_.c_str(), &st) == 0 ? static_cast<double>(st.st_size) : 0;
    return true;
  }
  // The index block cache and the index file after the last load.
  double CacheBytes() const { return cache_bytes_; }
  double IndexBytes() const { return index_bytes_; }
  // The read cache of the data file now.
  double ReadCacheBytes() const {
    // Reads the open session, so a closed store reports 0, which BM_Select leaves out of its
    // counters.
    return s_ != nullptr
               ? static_cast<double>(LsCacheBytes(static_cast<LS_FILE*>(s_->lst_data)))
               : 0;
  }
  // Nothing to begin or end for this store; the pair exists so that the lookup benchmarks can
  // treat the three kinds of store alike.
  bool BeginRead() { return true; }
  void EndRead() {}
  bool Lookup(uint32_t k, Got* got) {
    VELAPI_xEvendId id{k, 1};
    VELAPI_Event e;
    BK_LIST instances = nullptr, attendances = nullptr;
    // One shared-lock call brings the event and both lists, where the peers make three separate
    // queries. The lists belong to this function afterwards and are destroyed below, also when the
    // call fails.
    bool ok =
        Call_(false, [&] { return LST_EventGetById(s_, &id, &e, &instances, &attendances); }) == 0;
    uint32_t n = 0;
    if (ok) {
      got->events++;
      BK_ListGetElemNum(instances, &n);
      got->instances += n;
      BK_ListGetElemNum(attendances, &n);
      got->attendances += n;
    }
    BK_ListDestroy(&instances);
    BK_ListDestroy(&attendances);
    return ok;
  }
  bool Select(const Range& range, Got* got) {
    BK_LIST items = nullptr;
    // The selection takes its people as a list of ids; here it holds the single person kPerson.
    BK_ListCreate(&items, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
    VELAPI_xItemId who{kPerson, 1};
    BK_ListAddLast(items, &who, nullptr);
    // The selection leaves a result set in the store, named by set, and the number of attendances
    // in it. The set is then read in batches and has to be deleted at the end, or sets would pile
    // up from one iteration to the next.
    uint32_t set = 0, count = 0;
    bool ok = LST_AttendSelect(s_, 0, 0, 0, 0, 0, 0, range.start, range.end, 0, 0, items, &set,
                               &count) == 0;
    BK_ListDestroy(&items);
    BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
    uint8_t end = 0;
    // The first call uses mode 1 and the following ones mode 2, until the store reports the end.
    // The guard stops the loop after 100,000 batches should the end never be reported.
    for (uint32_t mode = 1, guard = 0; ok && !end && guard < 100000; mode = 2, ++guard) {
      ok = LST_AttendEnum(s_, mode, 0, set, kBatch, &events, &instances, &attendances, &end) ==
           0;
      uint32_t n = 0;
      BK_ListGetElemNum(events, &n);
      got->events += n;
      BK_ListGetElemNum(instances, &n);
      got->instances += n;
      BK_ListGetElemNum(attendances, &n);
      got->attendances += n;
      // Each batch delivers new lists, so they are released before the next call stores its own in
      // the same variables.
      BK_ListDestroy(&events);
      BK_ListDestroy(&instances);
      BK_ListDestroy(&attendances);
    }
    // Done even when the enumeration failed; zero means that no set was made.
    if (set != 0) LST_SetDeleteById(s_, 0, set);
    // The batches together must bring as many attendances as the selection counted. This holds
    // only if got starts at zero, which is why BM_Select clears it before each selection.
    return ok && got->attendances == count;
  }
  bool Churn(uint32_t round, uint32_t n) {
    for (uint32_t j = 0; j < kChurn; ++j) {
      uint32_t k = DeleteEvent(round, j, n);
      Entry r = MakeEntry(k, n);
      // Deletes from the leaves up: attendances, then the instance, then the event. Put writes the
      // same entry back at once, so the store has the same number of records after the round.
      if (LST_EvInstAttRecDel(s_, 0, &r.attend[1].xEvInstAttId) != 0 ||
          LST_EvInstAttRecDel(s_, 0, &r.attend[0].xEvInstAttId) != 0 ||
          LST_EvInstRecDel(s_, 0, &r.instance.xInstanceId) != 0 ||
          LST_EventRecDel(s_, 0, &r.event.xEventId) != 0 || !Put(r, 2))
        return false;
    }
    // The rewrites follow the deletions in all three stores. An event that is in both groups
    // therefore ends with its rewritten attendance, and the stores stay alike.
    for (uint32_t j = 0; j < 2 * kChurn; ++j) {
      VELAPI_EventAttendance a = Rewritten(RewriteEvent(round, j, n), n, round);
      if (LST_AttendAddOrUpdate(s_, 1, &a) != 0) return false;
    }
    // One stamp makes the whole round durable, matching the single transaction of the peers.
    return LST_FileStampValid(s_) == 0;
  }
  bool Rebuild() {
    // Runs on the open session, so later benchmarks go on using the same store object.
    return LST_IndexFileRebuild(s_, 0, data_.c_str(), index_.c_str(), nullptr) == 0;
  }

 private:
  BA_PTR s_ = nullptr;
  std::string data_, index_;
  double cache_bytes_ = 0, index_bytes_ = 0;
  int32_t mode_ = static_cast<int32_t>(kBulkMode);
  bool locked_ = false;

 public:
  // The connection's log switch: quiet (bit 31, bit 0) with the index file
  // written back (bit 24), the insert a bulk session; an ordinary session
  // has bit 24 clear and no bulk session.
  static constexpr uint32_t kBulkMode = 0x81000001u;
  // Bit 31 makes the value negative as an int32_t, so the mode is cast the same way wherever it is
  // stored or compared.
  static constexpr uint32_t kOrdinaryMode = 0x80000001u;
};

// The store in an ordinary session: every record in the kernel when its
// call returns.
class OursEach : public Ours {
 public:
  // The benchmarks create their stores without arguments, so each variant of the store is a type
  // of its own that fixes the mode in its default constructor.
  OursEach() : Ours(static_cast<int32_t>(kOrdinaryMode)) {}
};

// The same two cases with every call holding the store's lock, as through
// the client library.
class OursEachLocked : public Ours {
 public:
  OursEachLocked() : Ours(static_cast<int32_t>(kOrdinaryMode), true) {}
};
class OursLocked : public Ours {
 public:
  // Being a separate type, it also gets its own Loaded instance: the locked lookup fills a second
  // 50,000-event store and leaves the one of Ours alone.
  OursLocked() : Ours(static_cast<int32_t>(kBulkMode), true) {}
};

// --- SQLite -------------------------------------------------------------------

const char kSchema[] =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, number INT, node INT, owner INT,"
    " record BLOB);"
    "CREATE UNIQUE INDEX events_id ON events(number, node);"
    "CREATE INDEX events_owner ON events(owner);"
    "CREATE TABLE instances(id INTEGER PRIMARY KEY, number INT, node INT, instance INT,"
    " record BLOB);"
    "CREATE UNIQUE INDEX instances_id ON instances(number, node, instance);"
    "CREATE TABLE attendances(id INTEGER PRIMARY KEY, number INT, node INT, instance INT,"
    " attendee INT, day INT, start INT, duration INT, record BLOB);"
    "CREATE UNIQUE INDEX attendances_id ON attendances(number, node, instance, attendee);"
    "CREATE INDEX attendances_day ON attendances(attendee, day);";

// Puts an id into one integer column, with the node above the 16-bit number: person 300 on node 1
// becomes 65536 + 300 = 65836. The shift is done in 64 bits so that a high node can't reach a sign
// bit.
int64_t ItemKey(const VELAPI_xItemId& id) { return id.number | (int64_t{id.node} << 16); }

class Sqlite {
 public:
  static constexpr const char* kName = "sqlite";
  // No such figures are taken for this peer; the benchmarks leave out a counter whose value is 0.
  double CacheBytes() const { return 0; }
  double IndexBytes() const { return 0; }
  double ReadCacheBytes() const { return 0; }
  ~Sqlite() { Close(); }
  bool Create(const std::string& dir) {
    path_ = dir + "/store.sqlite";
    return Open() && Exec(kSchema);
  }
  bool Open() {
    // A failed open usually still sets db_, and Close then releases it.
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
      return false;
    return true;
  }
  void Close() {
    // Statements go before the connection, because sqlite3_close refuses to close while prepared
    // ones remain. Clearing the slots makes Stmt prepare them anew on the next connection.
    for (sqlite3_stmt*& s : stmts_) {
      sqlite3_finalize(s);
      s = nullptr;
    }
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
  }
  bool Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  bool Put(const Entry& r) {
    sqlite3_stmt* s = Stmt(kInsEvent,
                           "INSERT INTO events(number, node, owner, record) VALUES(?,?,?,?)");
    sqlite3_bind_int64(s, 1, r.event.xEventId.number);
    sqlite3_bind_int(s, 2, r.event.xEventId.node);
    sqlite3_bind_int64(s, 3, ItemKey(r.event.owner));
    // SQLITE_STATIC makes SQLite use the caller's memory without copying it. The entry must
    // therefore stay alive until Done has stepped the statement, which happens before this
    // function returns.
    sqlite3_bind_blob(s, 4, &r.event, sizeof r.event, SQLITE_STATIC);
    if (!Done(s)) return false;
    s = Stmt(kInsInstance,
             "INSERT INTO instances(number, node, instance, record) VALUES(?,?,?,?)");
    sqlite3_bind_int64(s, 1, r.instance.xInstanceId.xEventId.number);
    sqlite3_bind_int(s, 2, r.instance.xInstanceId.xEventId.node);
    sqlite3_bind_int(s, 3, r.instance.xInstanceId.instance);
    sqlite3_bind_blob(s, 4, &r.instance, sizeof r.instance, SQLITE_STATIC);
    if (!Done(s)) return false;
    for (const VELAPI_EventAttendance& a : r.attend)
      if (!PutAttend(a, false)) return false;
    return true;
  }
  bool PutAttend(const VELAPI_EventAttendance& a, bool replace) {
    // The numbered parameters mean the same in both statements, so one block of bindings serves
    // the insert and the update. A change to one numbering must be made in the other as well.
    sqlite3_stmt* s =
        replace ? Stmt(kUpdAttend,
                       "UPDATE attendances SET day=?5, start=?6, duration=?7, record=?8"
                       " WHERE number=?1 AND node=?2 AND instance=?3 AND attendee=?4")
                : Stmt(kInsAttend,
                       "INSERT INTO attendances(number, node, instance, attendee, day, start,"
                       " duration, record) VALUES(?1,?2,?3,?4,?5,?6,?7,?8)");
    const VELAPI_xEvInstAttId& id = a.xEvInstAttId;
    sqlite3_bind_int64(s, 1, id.xInstanceId.xEventId.number);
    sqlite3_bind_int(s, 2, id.xInstanceId.xEventId.node);
    sqlite3_bind_int(s, 3, id.xInstanceId.instance);
    sqlite3_bind_int64(s, 4, ItemKey(id.xItemId));
    sqlite3_bind_int(s, 5, DayKey(a.start, a.duration));
    sqlite3_bind_int64(s, 6, a.start);
    sqlite3_bind_int64(s, 7, a.duration);
    sqlite3_bind_blob(s, 8, &a, sizeof a, SQLITE_STATIC);
    // An UPDATE that matches no row still ends with SQLITE_DONE, so the number of changed rows
    // tells whether the attendance was there.
    return Done(s) && (!replace || sqlite3_changes(db_) == 1);
  }
  bool Load(uint32_t n) {
    // One transaction around the load: in autocommit mode each insert would be committed by
    // itself, which is the case SqliteEach measures.
    if (!Exec("BEGIN")) return false;
    for (uint32_t k = 1; k <= n; ++k)
      if (!Put(MakeEntry(k, n))) return false;
    return Exec("COMMIT");
  }
  bool BeginRead() { return Exec("BEGIN"); }
  void EndRead() { Exec("COMMIT"); }
  bool Lookup(uint32_t k, Got* got) {
    sqlite3_stmt* s = Stmt(kGetEvent, "SELECT record FROM events WHERE number=? AND node=?");
    sqlite3_bind_int64(s, 1, k);
    sqlite3_bind_int(s, 2, 1);
    VELAPI_Event e;
    bool found = false;
    while (sqlite3_step(s) == SQLITE_ROW) found = Copy(s, 0, &e, sizeof e);
    // A statement that has been stepped must be reset before it can be bound again. The reset also
    // ends its read.
    sqlite3_reset(s);
    if (!found) return false;
    // Only a missing event makes the lookup fail. Missing instances or attendances show up in the
    // counts, and so in records_per_lookup.
    got->events++;
    std::vector<VELAPI_EventInstance> instances;
    s = Stmt(kGetInstances, "SELECT record FROM instances WHERE number=? AND node=?");
    sqlite3_bind_int64(s, 1, k);
    sqlite3_bind_int(s, 2, 1);
    while (sqlite3_step(s) == SQLITE_ROW) {
      instances.emplace_back();
      Copy(s, 0, &instances.back(), sizeof instances.back());
    }
    sqlite3_reset(s);
    std::vector<VELAPI_EventAttendance> attendances;
    s = Stmt(kGetAttends, "SELECT record FROM attendances WHERE number=? AND node=?");
    sqlite3_bind_int64(s, 1, k);
    sqlite3_bind_int(s, 2, 1);
    while (sqlite3_step(s) == SQLITE_ROW) {
      attendances.emplace_back();
      Copy(s, 0, &attendances.back(), sizeof attendances.back());
    }
    sqlite3_reset(s);
    got->instances += static_cast<uint32_t>(instances.size());
    got->attendances += static_cast<uint32_t>(attendances.size());
    return true;
  }
  bool Select(const Range& range, Got* got) {
    if (!BeginRead()) return false;
    // The inner query uses the attendee and day index twice: for the days of the range, and for
    // key 0, which holds attendances that span days. An attendance from 08:00 on day 13516 to
    // 08:00 on day 13518 is found for day 13518 only by the second part. The outer condition then
    // tests the real overlap in minutes. Since the range starts above day 0, no row comes from
    // both parts.
    sqlite3_stmt* s = Stmt(
        kSelect,
        "SELECT a.record, i.record, e.record FROM"
        " (SELECT * FROM attendances WHERE attendee=?1 AND day BETWEEN ?2 AND ?3"
        "  UNION ALL SELECT * FROM attendances WHERE attendee=?1 AND day=0) a"
        " JOIN instances i ON i.number=a.number AND i.node=a.node AND i.instance=a.instance"
        " JOIN events e ON e.number=a.number AND e.node=a.node"
        " WHERE a.start<=?5 AND a.start+a.duration>=?4");
    sqlite3_bind_int64(s, 1, ItemKey({kPerson, 1}));
    sqlite3_bind_int(s, 2, range.first_day);
    sqlite3_bind_int(s, 3, range.last_day);
    sqlite3_bind_int64(s, 4, range.start);
    sqlite3_bind_int64(s, 5, range.end);
    std::vector<VELAPI_EventAttendance> attendances;
    std::vector<VELAPI_EventInstance> instances;
    std::vector<VELAPI_Event> events;
    while (sqlite3_step(s) == SQLITE_ROW) {
      attendances.emplace_back();
      Copy(s, 0, &attendances.back(), sizeof attendances.back());
      instances.emplace_back();
      Copy(s, 1, &instances.back(), sizeof instances.back());
      events.emplace_back();
      Copy(s, 2, &events.back(), sizeof events.back());
    }
    sqlite3_reset(s);
    EndRead();
    got->events += static_cast<uint32_t>(events.size());
    got->instances += static_cast<uint32_t>(instances.size());
    got->attendances += static_cast<uint32_t>(attendances.size());
    return true;
  }
  bool Churn(uint32_t round, uint32_t n) {
    if (!Exec("BEGIN")) return false;
    // Listed in the order they run for an event: attendances, instances, then the event itself.
    // The three take the same two parameters, so one loop binds them.
    sqlite3_stmt* del[3] = {
        Stmt(kDelAttends, "DELETE FROM attendances WHERE number=? AND node=?"),
        Stmt(kDelInstances, "DELETE FROM instances WHERE number=? AND node=?"),
        Stmt(kDelEvent, "DELETE FROM events WHERE number=? AND node=?")};
    for (uint32_t j = 0; j < kChurn; ++j) {
      uint32_t k = DeleteEvent(round, j, n);
      for (sqlite3_stmt* s : del) {
        sqlite3_bind_int64(s, 1, k);
        sqlite3_bind_int(s, 2, 1);
        if (!Done(s)) return false;
      }
      if (!Put(MakeEntry(k, n))) return false;
    }
    for (uint32_t j = 0; j < 2 * kChurn; ++j)
      if (!PutAttend(Rewritten(RewriteEvent(round, j, n), n, round), true)) return false;
    return Exec("COMMIT");
  }
  bool Rebuild() { return Exec("REINDEX"); }

 private:
  enum {
    // Each slot stands for one SQL text. kStmts comes last and gives the size of the array.
    kInsEvent, kInsInstance, kInsAttend, kUpdAttend, kGetEvent, kGetInstances, kGetAttends,
    kSelect, kDelAttends, kDelInstances, kDelEvent, kStmts
  };
  sqlite3_stmt* Stmt(int which, const char* sql) {
    // Prepares on first use and then returns the kept statement without looking at the text, so a
    // slot must always be used with the same SQL. If preparing fails the slot stays null, and
    // stepping it reports misuse, which Done turns into false.
    if (stmts_[which] == nullptr) sqlite3_prepare_v2(db_, sql, -1, &stmts_[which], nullptr);
    return stmts_[which];
  }
  static bool Done(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    // Resetting right after the step leaves the statement ready for new bindings; the result code
    // is saved first.
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }
  static bool Copy(sqlite3_stmt* s, int col, void* out, size_t size) {
    const void* b = sqlite3_column_blob(s, col);
    // A blob of another size is refused rather than copied in part or past its end. The bytes are
    // copied because SQLite's pointer is valid only until the statement moves on or is reset.
    if (b == nullptr || static_cast<size_t>(sqlite3_column_bytes(s, col)) != size) return false;
    memcpy(out, b, size);
    return true;
  }
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmts_[kStmts] = {};
  std::string path_;
};

// SQLite with every insert its own transaction (autocommit), in WAL mode
// without syncs: durable against a killed process, not a power loss.
class SqliteEach : public Sqlite {
 public:
  // Hides the base version rather than overriding it, which works because the benchmarks use the
  // concrete type. The synchronous setting belongs to the connection and not the file, so it would
  // be lost on a reopen; BM_Insert doesn't reopen its store.
  bool Create(const std::string& dir) {
    return Sqlite::Create(dir) && Exec("PRAGMA journal_mode=WAL") &&
           Exec("PRAGMA synchronous=OFF");
  }
  bool Load(uint32_t n) {
    // Without BEGIN, each of the four statements in Put commits by itself.
    for (uint32_t k = 1; k <= n; ++k)
      if (!Put(MakeEntry(k, n))) return false;
    return true;
  }
};

// --- LMDB -----------------------------------------------------------------------

// Keys in big-endian order so that an event's instances and attendances and
// a person's days are neighbours.
void Be16(uint8_t* p, uint32_t v) {
  // Writes the low 16 bits and drops the rest, which Be32 relies on for its second half. Person
  // 300 becomes the bytes 1 and 44. With the high byte first, LMDB's default bytewise comparison
  // sorts keys in numeric order.
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
void Be32(uint8_t* p, uint32_t v) {
  Be16(p, v >> 16);
  Be16(p + 2, v);
}
struct EvKey {
  // Four bytes of number and two of node. The longer keys begin with these six bytes, so an
  // event's key is also the search prefix for its instances and attendances.
  uint8_t b[6];
  explicit EvKey(const VELAPI_xEvendId& id) {
    Be32(b, id.number);
    Be16(b + 4, id.node);
  }
};
struct InstKey {
  // The event key followed by the instance number; it is in turn the first eight bytes of the
  // attendance key.
  uint8_t b[8];
  explicit InstKey(const VELAPI_xInstanceId& id) {
    memcpy(b, EvKey(id.xEventId).b, 6);
    Be16(b + 6, id.instance);
  }
};
struct AttKey {
  // Layout: event in bytes 0 to 5, instance in 6 and 7, attendee in 8 to 11. Lmdb::Select cuts the
  // instance and event keys out of it by length, so the order of the parts must stay.
  uint8_t b[12];
  explicit AttKey(const VELAPI_xEvInstAttId& id) {
    memcpy(b, InstKey(id.xInstanceId).b, 8);
    Be16(b + 8, id.xItemId.number);
    Be16(b + 10, id.xItemId.node);
  }
};
struct DayIdx {
  // The person fills the first four bytes and the day the last two, so one person's entries lie
  // together in day order, with key 0 ahead of the real days.
  uint8_t b[6];
  DayIdx(const VELAPI_xItemId& who, uint16_t day) {
    Be16(b, who.number);
    Be16(b + 2, who.node);
    Be16(b + 4, day);
  }
};
struct OwnerIdx {
  uint8_t b[4];
  explicit OwnerIdx(const VELAPI_xItemId& who) {
    Be16(b, who.number);
    Be16(b + 2, who.node);
  }
};
// Borrows the memory, so the key object has to outlive the call that uses the value. The
// const_cast is needed because MDB_val has a plain pointer; LMDB doesn't write through it in the
// calls here.
MDB_val Val(const void* p, size_t n) { return MDB_val{n, const_cast<void*>(p)}; }

class Lmdb {
 public:
  double CacheBytes() const { return 0; }
  double IndexBytes() const { return 0; }
  double ReadCacheBytes() const { return 0; }
  static constexpr const char* kName = "lmdb";
  ~Lmdb() { Close(); }
  bool Create(const std::string& dir) {
    dir_ = dir;
    return Open();
  }
  bool Open() {
    if (mdb_env_create(&env_) != 0) return false;
    // The number of named databases has to be set before the environment is opened; five are used.
    mdb_env_set_maxdbs(env_, 8);
    // The map size, 1 GiB, is an upper limit on the database: writes beyond it fail, so a much
    // larger load would need a larger value.
    mdb_env_set_mapsize(env_, size_t{1} << 30);
    if (mdb_env_open(env_, dir_.c_str(), 0, 0600) != 0) return false;
    MDB_txn* t = nullptr;
    // The handles are opened in a write transaction, since MDB_CREATE may have to make the
    // databases, and become usable by later transactions once it commits.
    if (mdb_txn_begin(env_, nullptr, 0, &t) != 0) return false;
    bool ok = mdb_dbi_open(t, "events", MDB_CREATE, &ev_) == 0 &&
              mdb_dbi_open(t, "instances", MDB_CREATE, &inst_) == 0 &&
              mdb_dbi_open(t, "attendances", MDB_CREATE, &att_) == 0 &&
              mdb_dbi_open(t, "byday", MDB_CREATE | MDB_DUPSORT, &byday_) == 0 &&
              mdb_dbi_open(t, "owner", MDB_CREATE | MDB_DUPSORT, &owner_) == 0;
    // Commits before looking at ok, so that the transaction is finished in either case.
    return mdb_txn_commit(t) == 0 && ok;
  }
  void Close() {
    // A Load, Churn or Rebuild that failed returns with its transaction still open. It is aborted
    // here, before the environment it belongs to is closed.
    if (txn_ != nullptr) mdb_txn_abort(txn_);
    txn_ = nullptr;
    if (env_ != nullptr) mdb_env_close(env_);
    env_ = nullptr;
  }
  bool Put(const Entry& r) {
    EvKey ek(r.event.xEventId);
    InstKey ik(r.instance.xInstanceId);
    MDB_val k = Val(ek.b, 6), v = Val(&r.event, sizeof r.event);
    // Works inside the transaction begun by Load or Churn. MDB_NOOVERWRITE makes an event or
    // instance that already exists an error instead of replacing it unnoticed.
    if (mdb_put(txn_, ev_, &k, &v, MDB_NOOVERWRITE) != 0) return false;
    OwnerIdx ok(r.event.owner);
    MDB_val ko = Val(ok.b, 4);
    // The event key k is the value here: the owner database maps an owner to many event keys, kept
    // as sorted duplicates. It has to be stored before k is pointed at the instance key.
    if (mdb_put(txn_, owner_, &ko, &k, 0) != 0) return false;
    k = Val(ik.b, 8);
    v = Val(&r.instance, sizeof r.instance);
    if (mdb_put(txn_, inst_, &k, &v, MDB_NOOVERWRITE) != 0) return false;
    for (const VELAPI_EventAttendance& a : r.attend)
      if (!PutAttend(a)) return false;
    return true;
  }
  // Adds or replaces an attendance with its day key.
  bool PutAttend(const VELAPI_EventAttendance& a) {
    AttKey ak(a.xEvInstAttId);
    MDB_val k = Val(ak.b, 12), old;
    // A replaced attendance may have had another day, so its old entry must be removed from the
    // day index first. Otherwise the index would keep an entry under the wrong day.
    if (mdb_get(txn_, att_, &k, &old) == 0) {
      VELAPI_EventAttendance was;
      // Copied out before the deletion, because memory returned by LMDB is valid only until the
      // next update in the transaction.
      memcpy(&was, old.mv_data, sizeof was);
      DayIdx d(was.xEvInstAttId.xItemId, DayKey(was.start, was.duration));
      MDB_val dk = Val(d.b, 6);
      // Passing the attendance key as data removes just that duplicate and keeps the person's
      // other entries for the day.
      if (mdb_del(txn_, byday_, &dk, &k) != 0) return false;
    }
    MDB_val v = Val(&a, sizeof a);
    if (mdb_put(txn_, att_, &k, &v, 0) != 0) return false;
    DayIdx d(a.xEvInstAttId.xItemId, DayKey(a.start, a.duration));
    MDB_val dk = Val(d.b, 6);
    return mdb_put(txn_, byday_, &dk, &k, 0) == 0;
  }
  bool Load(uint32_t n) {
    if (mdb_txn_begin(env_, nullptr, 0, &txn_) != 0) return false;
    for (uint32_t k = 1; k <= n; ++k)
      if (!Put(MakeEntry(k, n))) return false;
    return Commit();
  }
  bool BeginRead() { return mdb_txn_begin(env_, nullptr, MDB_RDONLY, &txn_) == 0; }
  void EndRead() {
    // Nothing was written, so aborting simply ends the read transaction and gives up its snapshot.
    mdb_txn_abort(txn_);
    txn_ = nullptr;
  }
  bool Lookup(uint32_t k, Got* got) {
    EvKey ek({k, 1});
    MDB_val key = Val(ek.b, 6), v;
    if (mdb_get(txn_, ev_, &key, &v) != 0) return false;
    VELAPI_Event e;
    memcpy(&e, v.mv_data, sizeof e);
    got->events++;
    std::vector<VELAPI_EventInstance> instances;
    std::vector<VELAPI_EventAttendance> attendances;
    // Both databases are searched with the six bytes of the event key, which begin their own keys.
    Prefix(inst_, ek.b, &instances);
    Prefix(att_, ek.b, &attendances);
    got->instances += static_cast<uint32_t>(instances.size());
    got->attendances += static_cast<uint32_t>(attendances.size());
    return true;
  }
  bool Select(const Range& range, Got* got) {
    if (!BeginRead()) return false;
    std::vector<VELAPI_EventAttendance> attendances;
    std::vector<VELAPI_EventInstance> instances;
    std::vector<VELAPI_Event> events;
    MDB_cursor* c = nullptr;
    bool ok = mdb_cursor_open(txn_, byday_, &c) == 0;
    VELAPI_xItemId who{kPerson, 1};
    // Pass 1 walks the person's days from first_day to last_day; pass 2 walks the entries under
    // day 0, the attendances that span days. Together they correspond to the two halves of the
    // SQLite query.
    for (int pass = 1; ok && pass <= 2; ++pass) {
      DayIdx from(who, pass == 1 ? range.first_day : 0);
      MDB_val k = Val(from.b, 6), v;
      // Moves to the first key at or after the wanted one, since the first day may have no entry.
      // MDB_NEXT then goes through the duplicates of a day before the next day.
      int rc = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE);
      for (; rc == 0; rc = mdb_cursor_get(c, &k, &v, MDB_NEXT)) {
        const uint8_t* kb = static_cast<const uint8_t*>(k.mv_data);
        // Another person in the first four bytes means this person's entries are used up.
        if (memcmp(kb, from.b, 4) != 0) break;
        uint16_t day = static_cast<uint16_t>(kb[4] << 8 | kb[5]);
        // Keys are sorted by day, so the first one outside the pass ends it: beyond last_day in
        // pass 1, or the first real day in pass 2.
        if (pass == 1 ? (day == 0 || day > range.last_day) : day != 0) break;
        MDB_val rec;
        if (mdb_get(txn_, att_, &v, &rec) != 0) {
          ok = false;
          break;
        }
        VELAPI_EventAttendance a;
        memcpy(&a, rec.mv_data, sizeof a);
        // Widened to 64 bits so that the end can't wrap. Both bounds are inclusive, as in the
        // SQLite condition.
        uint64_t s = a.start, e = s + a.duration;
        if (!(s <= range.end && e >= range.start)) continue;
        attendances.push_back(a);
        // v holds the attendance key, whose first eight bytes are the instance key and first six
        // the event key, so no key has to be built.
        MDB_val ik = Val(v.mv_data, 8), ek = Val(v.mv_data, 6);
        if (mdb_get(txn_, inst_, &ik, &rec) != 0) {
          ok = false;
          break;
        }
        instances.emplace_back();
        memcpy(&instances.back(), rec.mv_data, sizeof instances.back());
        if (mdb_get(txn_, ev_, &ek, &rec) != 0) {
          ok = false;
          break;
        }
        events.emplace_back();
        memcpy(&events.back(), rec.mv_data, sizeof events.back());
      }
    }
    // A cursor of a read-only transaction isn't freed with it and has to be closed explicitly,
    // here before EndRead.
    if (c != nullptr) mdb_cursor_close(c);
    EndRead();
    got->events += static_cast<uint32_t>(events.size());
    got->instances += static_cast<uint32_t>(instances.size());
    got->attendances += static_cast<uint32_t>(attendances.size());
    return ok;
  }
  bool Churn(uint32_t round, uint32_t n) {
    if (mdb_txn_begin(env_, nullptr, 0, &txn_) != 0) return false;
    for (uint32_t j = 0; j < kChurn; ++j) {
      uint32_t k = DeleteEvent(round, j, n);
      Entry r = MakeEntry(k, n);
      for (const VELAPI_EventAttendance& a : r.attend) {
        AttKey ak(a.xEvInstAttId);
        MDB_val key = Val(ak.b, 12), old;
        // The day key is worked out from the stored record and not from r, because a rewrite in an
        // earlier round may have changed the start.
        if (mdb_get(txn_, att_, &key, &old) != 0) return false;
        VELAPI_EventAttendance was;
        memcpy(&was, old.mv_data, sizeof was);
        DayIdx d(was.xEvInstAttId.xItemId, DayKey(was.start, was.duration));
        MDB_val dk = Val(d.b, 6);
        if (mdb_del(txn_, byday_, &dk, &key) != 0 || mdb_del(txn_, att_, &key, nullptr) != 0)
          return false;
      }
      InstKey ik(r.instance.xInstanceId);
      MDB_val key = Val(ik.b, 8);
      if (mdb_del(txn_, inst_, &key, nullptr) != 0) return false;
      EvKey ek(r.event.xEventId);
      key = Val(ek.b, 6);
      OwnerIdx oi(r.event.owner);
      MDB_val ok = Val(oi.b, 4);
      // The owner index is keyed by owner alone, so the event key is given as data to remove this
      // one entry. The generated owner can be used, as the rewrites touch attendances only.
      if (mdb_del(txn_, owner_, &ok, &key) != 0 || mdb_del(txn_, ev_, &key, nullptr) != 0)
        return false;
      if (!Put(r)) return false;
    }
    for (uint32_t j = 0; j < 2 * kChurn; ++j)
      if (!PutAttend(Rewritten(RewriteEvent(round, j, n), n, round))) return false;
    return Commit();
  }
  bool Rebuild() {
    if (mdb_txn_begin(env_, nullptr, 0, &txn_) != 0) return false;
    // The argument 0 empties the databases but keeps them and their handles. Emptying and
    // refilling share one transaction, so a failure before the commit leaves the old indexes in
    // force.
    if (mdb_drop(txn_, byday_, 0) != 0 || mdb_drop(txn_, owner_, 0) != 0) return false;
    MDB_cursor* c = nullptr;
    MDB_val k, v;
    bool ok = mdb_cursor_open(txn_, att_, &c) == 0;
    // A cursor that couldn't be opened gives rc = 1, which skips the loop. The attendances fill
    // the day index here, and the events fill the owner index below.
    for (int rc = ok ? mdb_cursor_get(c, &k, &v, MDB_FIRST) : 1; rc == 0;
         rc = mdb_cursor_get(c, &k, &v, MDB_NEXT)) {
      VELAPI_EventAttendance a;
      memcpy(&a, v.mv_data, sizeof a);
      DayIdx d(a.xEvInstAttId.xItemId, DayKey(a.start, a.duration));
      MDB_val dk = Val(d.b, 6);
      if (mdb_put(txn_, byday_, &dk, &k, 0) != 0) ok = false;
    }
    if (c != nullptr) mdb_cursor_close(c);
    // Cleared so that the close after the second loop doesn't touch the first cursor again if ok
    // is already false.
    c = nullptr;
    ok = ok && mdb_cursor_open(txn_, ev_, &c) == 0;
    for (int rc = ok ? mdb_cursor_get(c, &k, &v, MDB_FIRST) : 1; rc == 0;
         rc = mdb_cursor_get(c, &k, &v, MDB_NEXT)) {
      VELAPI_Event e;
      memcpy(&e, v.mv_data, sizeof e);
      OwnerIdx oi(e.owner);
      MDB_val okey = Val(oi.b, 4);
      if (mdb_put(txn_, owner_, &okey, &k, 0) != 0) ok = false;
    }
    if (c != nullptr) mdb_cursor_close(c);
    if (!ok) return false;
    return Commit();
  }

 private:
  bool Commit() {
    int rc = mdb_txn_commit(txn_);
    // LMDB frees the transaction whether or not the commit succeeds, so the pointer is dropped in
    // both cases; Close would otherwise abort freed memory.
    txn_ = nullptr;
    return rc == 0;
  }
  template <class T>
  void Prefix(MDB_dbi dbi, const uint8_t* ev, std::vector<T>* out) {
    MDB_cursor* c = nullptr;
    if (mdb_cursor_open(txn_, dbi, &c) != 0) return;
    MDB_val k = Val(ev, 6), v;
    // Starts at the first key not below the six-byte prefix, which is the event's first record if
    // it has one, and stops at the first key with another prefix. For event 7 the search ends when
    // a key of event 8 appears.
    for (int rc = mdb_cursor_get(c, &k, &v, MDB_SET_RANGE); rc == 0;
         rc = mdb_cursor_get(c, &k, &v, MDB_NEXT)) {
      if (k.mv_size < 6 || memcmp(k.mv_data, ev, 6) != 0) break;
      out->emplace_back();
      memcpy(&out->back(), v.mv_data, sizeof(T));
    }
    mdb_cursor_close(c);
  }
  MDB_env* env_ = nullptr;
  MDB_txn* txn_ = nullptr;
  MDB_dbi ev_ = 0, inst_ = 0, att_ = 0, byday_ = 0, owner_ = 0;
  std::string dir_;
};

// --- The benchmarks -----------------------------------------------------------

// The 50,000-event store of each kind, made on first use, removed at exit.
template <class Store>
struct Loaded {
  std::string dir = NewDir();
  Store store;
  bool ok = false;
  // Kept here and not in BM_Churn, because the library may call a benchmark function several
  // times. The rounds go on where they stopped and so reach new events.
  uint32_t round = 0;
  Loaded() { ok = !dir.empty() && store.Create(dir) && store.Load(kReadEvents); }
  ~Loaded() {
    // Closed before its files are removed. The store's own destructor runs later and finds nothing
    // left to close.
    store.Close();
    RemoveDir(dir);
  }
  static Loaded& Get() {
    // One instance per store type, shared by the lookup, selection, churn and rebuild benchmarks.
    // The time of filling it falls outside their measuring loops, but what churn changes stays for
    // those that run afterwards.
    static Loaded loaded;
    return loaded;
  }
};

template <class Store>
void BM_Insert(benchmark::State& state) {
  uint32_t n = static_cast<uint32_t>(state.range(0));
  double cache = 0, index = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = NewDir();
    state.ResumeTiming();
    bool ok = false;
    {
      // The inner scope ends the store's life while the clock runs, so creating and closing it
      // count as part of the insert. The sizes are read before that.
      Store store;
      ok = store.Create(dir) && store.Load(n);
      cache = store.CacheBytes();
      index = store.IndexBytes();
    }
    state.PauseTiming();
    RemoveDir(dir);
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("bulk insert failed");
      break;
    }
  }
  state.counters["events_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate);
  // Zero means the store doesn't report the figure. 1048576 bytes make one MB here.
  if (cache > 0) state.counters["index_cache_MB"] = cache / 1048576;
  if (index > 0) state.counters["index_file_MB"] = index / 1048576;
}

template <class Store>
void BM_LookupWarm(benchmark::State& state) {
  Loaded<Store>& l = Loaded<Store>::Get();
  std::vector<uint32_t> ids = LookupIds(kReadEvents);
  Got got;
  for (auto _ : state) {
    // One read transaction spans the 100 lookups of an iteration. After a failure the remaining
    // ids are skipped.
    bool ok = l.ok && l.store.BeginRead();
    for (uint32_t k : ids) ok = ok && l.store.Lookup(k, &got);
    if (l.ok) l.store.EndRead();
    if (!ok) {
      state.SkipWithError("lookup failed");
      break;
    }
  }
  state.counters["lookups_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kLookups, benchmark::Counter::kIsRate);
  // The counts add up over all iterations, so they are divided by the total number of lookups.
  // With one event, one instance and two attendances per id the figure should be 4; another value
  // shows that a store returned something else.
  state.counters["records_per_lookup"] =
      state.iterations() == 0
          ? 0
          : static_cast<double>(got.events + got.instances + got.attendances) /
                (static_cast<double>(state.iterations()) * kLookups);
}

template <class Store>
void BM_LookupCold(benchmark::State& state) {
  Loaded<Store>& l = Loaded<Store>::Get();
  std::vector<uint32_t> ids = LookupIds(kReadEvents);
  // The shared store is open at this point. It is closed first so that the Open in the loop
  // doesn't replace a live handle.
  if (l.ok) l.store.Close();
  Got got;
  for (auto _ : state) {
    bool ok = l.ok && l.store.Open() && l.store.BeginRead();
    for (uint32_t k : ids) ok = ok && l.store.Lookup(k, &got);
    if (ok) l.store.EndRead();
    // Closing is part of the measured time, and it also cleans up after a failed lookup that
    // skipped EndRead. What the operating system keeps of the files in memory is not dropped.
    l.store.Close();
    if (!ok) {
      state.SkipWithError("lookup failed");
      break;
    }
  }
  // The later benchmarks use the same store and expect it open. If that fails they see ok as false
  // and stop with an error.
  if (l.ok && !l.store.Open()) l.ok = false;
  state.counters["lookups_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kLookups, benchmark::Counter::kIsRate);
}

template <class Store>
void BM_Select(benchmark::State& state) {
  Loaded<Store>& l = Loaded<Store>::Get();
  Range range = RangeOf(static_cast<uint32_t>(state.range(0)));
  Got got;
  for (auto _ : state) {
    // Starts from zero for each selection, so the counters show a single selection and can be
    // compared between the stores.
    got = Got();
    if (!l.ok || !l.store.Select(range, &got)) {
      state.SkipWithError("selection failed");
      break;
    }
  }
  state.counters["attendances"] = got.attendances;
  state.counters["events"] = got.events;
  double cached = l.ok ? l.store.ReadCacheBytes() : 0;
  if (cached > 0) state.counters["read_cache_MB"] = cached / 1048576;
}

template <class Store>
void BM_Churn(benchmark::State& state) {
  Loaded<Store>& l = Loaded<Store>::Get();
  for (auto _ : state) {
    // The round advances with each iteration, so new events are deleted and the rewritten starts
    // alternate between two times.
    if (!l.ok || !l.store.Churn(l.round++, kReadEvents)) {
      state.SkipWithError("churn failed");
      break;
    }
  }
}

template <class Store>
void BM_Rebuild(benchmark::State& state) {
  Loaded<Store>& l = Loaded<Store>::Get();
  for (auto _ : state) {
    if (!l.ok || !l.store.Rebuild()) {
      state.SkipWithError("rebuild failed");
      break;
    }
  }
}

template <class Store>
void Register() {
  // Registers the common set of cases for one kind of store. The order matters: the lookups and
  // selections come before churn, which changes the shared store.
  std::string p = "Store/";
  std::string s = std::string("/") + Store::kName;
  benchmark::RegisterBenchmark((p + "insert" + s).c_str(), BM_Insert<Store>)
      ->Arg(10000)
      ->Arg(50000)
      ->Iterations(2)
      ->Unit(benchmark::kMillisecond);
  // Short runs, repeated: the median of three is reported.
  benchmark::RegisterBenchmark((p + "lookup_warm_100" + s).c_str(), BM_LookupWarm<Store>)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((p + "lookup_cold_100" + s).c_str(), BM_LookupCold<Store>)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
  // The range length is passed as the argument and also picks the name, so a further length would
  // need a name of its own here.
  for (uint32_t days : {1u, 7u, 30u})
    benchmark::RegisterBenchmark(
        (p + (days == 1 ? "select_day" : days == 7 ? "select_week" : "select_month") + s)
            .c_str(),
        BM_Select<Store>)
        ->Arg(days)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark((p + "churn" + s).c_str(), BM_Churn<Store>)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark((p + "rebuild" + s).c_str(), BM_Rebuild<Store>)
      ->Iterations(3)
      ->Unit(benchmark::kMillisecond);
}

template <class Store>
void RegisterEach(const char* name) {
  // Uses the same BM_Insert as the bulk case; the difference lies in how the store type loads its
  // records.
  benchmark::RegisterBenchmark((std::string("Store/insert_each/") + name).c_str(),
                               BM_Insert<Store>)
      ->Arg(10000)
      ->Arg(50000)
      ->Iterations(2)
      ->Unit(benchmark::kMillisecond);
}

// The initializer runs the registrations during static initialization; the value itself isn't
// used.
const bool registered = [] {
  RegisterEach<OursEach>("ours");
  benchmark::RegisterBenchmark("StoreLocked/insert_each/ours", BM_Insert<OursEachLocked>)
      ->Arg(10000)
      ->Arg(50000)
      ->Iterations(2)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StoreLocked/lookup_warm_100/ours", BM_LookupWarm<OursLocked>)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true)
      ->Unit(benchmark::kMicrosecond);
  RegisterEach<SqliteEach>("sqlite");
  Register<Ours>();
  Register<Sqlite>();
  Register<Lmdb>();
  return true;
}();

}  // namespace
