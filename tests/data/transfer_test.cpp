// The transfer session against calserver and a real store: a user's agenda
// is copied into a new store with the rights others grant him, the store is
// stamped valid, and off-line the user finds his entries there.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/KDR_AutoList.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_event.h"
#include "lib/api/api_task.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_security.h"
#include "lib/api/api_signon.h"
#include "lib/localstore/ls_store.h"
#include "tests/data/store_fixture.h"

namespace {

// Stands in for the real database and notes each rights copy before passing it on, so the store is
// still filled while a test can check which copies were asked for and in what order.
class TransferDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  // The note is taken before the call is forwarded, so a copy that fails is still listed. The
  // grantee is not noted, and of the grantor's key only the number is, not the node.
  void TransferStoreSecurityCopy(const VELAPI_Item& grantor, const VELAPI_xItemId& grantee,
                                 uint32_t type) override {
    copied.push_back({grantor.ItemKey.number, type});
    KDR_Database::TransferStoreSecurityCopy(grantor, grantee, type);
  }
  // Pairs of the grantor's item number and the access type, in call order. Nothing clears it, so a
  // check sees every copy since the database was made.
  std::vector<std::pair<uint16_t, uint32_t>> copied;
};

// The fixture for transfers to a store. The tests work through db_, and xfer_ is the same database
// seen by its own type, needed just to read the recorded copies.
class TransferTest : public StoreTest {
 protected:
  void MakeDatabase() override { xfer_ = UseDatabase<TransferDatabase>(); }
  // Null until MakeDatabase has run.
  TransferDatabase* xfer_ = nullptr;
};

TEST_F(TransferTest, AgendaIsCopiedWithTheRightsOthersGrant) {
  StartSignedOn();
  // Starts 14 * 60 = 840 minutes after kSampleWeek and lasts 45. The two attendees are what the
  // attendance count of 2 further down rests on.
  VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kSampleWeek + 14 * 60, 45, "Planning");
  VELAPI_xInstanceId instance = {id, 1};
  db_->EvInstCommentReplace(instance, KDR_String("Bring the figures"));
  // Tobin lets Maren see his agenda, and lets everybody schedule with him.
  OnServerAs(kTobinId, "tobin-sample", [&](BA_PTR tobin) {
    // The key is grantor, grantee and access type, followed by the rights words. Type 1 goes to
    // Maren by name, while type 6 goes to {0, 0}, which stands for everybody.
    VELAPI_ItemSecurity view = {{kTobinId, kMarenId, 1}, {0x55, 0, 0, 0}};
    VELAPI_ItemSecurity schedule = {{kTobinId, {0, 0}, 6}, {0x7, 0, 0, 0}};
    // Clears a record that may already exist under this key. The result is ignored because either
    // case will do; what counts is that the create after it answers 0.
    SecurityDeleteByKey(tobin, 0, &kTobinId, &kMarenId, 1);
    ASSERT_EQ(SecurityCreate(tobin, 0, &view), 0u);
    VELAPI_xItemId none = {0, 0};
    SecurityDeleteByKey(tobin, 0, &kTobinId, &none, 6);
    ASSERT_EQ(SecurityCreate(tobin, 0, &schedule), 0u);
  });

  // The second argument keeps the new store open, so the transfer session can go on to the sign-on
  // and the writes below.
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  ASSERT_TRUE(db_->IsTransferOpen());
  db_->TransferStoreSignOn(kMarenId);

  // The user's own record and a reserved item of the node copy no rights;
  // another person's copy the five access types in their order.
  VELAPI_Item record;
  db_->ItemGetById(kMarenId, record);
  db_->TransferStoreItemAdd(record);
  // Number 3 on node 1 lies in the reserved range 0 to 6. The record is zeroed apart from its key,
  // as the key is enough to tell that no rights are to be copied.
  VELAPI_xItemId reserved = {3, 1};
  VELAPI_Item reservedRecord = {};
  reservedRecord.ItemKey = reserved;
  db_->TransferStoreItemAdd(reservedRecord);
  EXPECT_TRUE(xfer_->copied.empty());
  db_->ItemGetById(kTobinId, record);
  db_->TransferStoreItemAdd(record);
  // 301 is Tobin's item number. Comparing whole vectors pins the order and also rules out further
  // calls: type 4 is not copied, and neither of the two items added before left an entry.
  std::vector<std::pair<uint16_t, uint32_t>> expected = {
      {301, 1}, {301, 6}, {301, 2}, {301, 5}, {301, 3}};
  EXPECT_EQ(xfer_->copied, expected);
  VELAPI_Item stored;
  EXPECT_EQ(db_->TransferStoreItemGetById(kTobinId, stored), 0u);
  EXPECT_EQ(stored.texts[0], '\0');  // no password travels into the store
  // Every copied rights record is in the store, as the server answered it.
  int checked = 0;
  // Looks each type up on the server first and then in the store. A grant made to Maren by name
  // goes before one made to everybody, and who remembers which of the two was found, so that the
  // store is asked under the same key. Type 1, for instance, is found under Maren at once; a type
  // without a record of hers is tried again under {0, 0}.
  for (uint32_t type : {1u, 6u, 2u, 5u, 3u}) {
    VELAPI_ItemSecurity server = {}, local = {};
    uint32_t code = ::SecurityGet(db_->GetSession(), 0, &kTobinId, &kMarenId, type, &server);
    VELAPI_xItemId who = kMarenId;
    // 0x1324B is the answer for a rights record that does not exist. Another failure code is not
    // retried and shows up in the checks below.
    if (code == 0x1324B) {
      VELAPI_xItemId everybody = {0, 0};
      who = everybody;
      code = ::SecurityGet(db_->GetSession(), 0, &kTobinId, &everybody, type, &server);
    }
    if (code == 0x1324B) {  // granted to nobody: nothing stored
      EXPECT_EQ(::SecurityGet(db_->GetTransferSession(), 0, &kTobinId, &who, type, &local),
                0x1324Bu) << type;
      continue;
    }
    // Counts the types really compared, as those granted to nobody leave the loop early.
    ++checked;
    ASSERT_EQ(::SecurityGet(db_->GetTransferSession(), 0, &kTobinId, &who, type, &local), 0u)
        << type;
    // Compares the rights words alone; the keys already matched through the lookup.
    EXPECT_EQ(std::memcmp(&local.rights, &server.rights, sizeof local.rights), 0) << type;
  }

  // Types 1 and 6 were granted above, so at least these two must have been compared. Without this
  // check the loop could pass by skipping every type.
  EXPECT_GE(checked, 2);

  // The entry with its comment.
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  BK_LIST attendances = nullptr;
  KDR_AutoList holder(attendances);
  db_->EvInstGetById(instance, &event, &inst, &attendances);
  db_->TransferStoreEventAdd(event);
  db_->TransferStoreInstanceAdd(inst, 77);
  VELAPI_EventAttendance att;
  uint32_t n = 0;
  // The key is not wanted, hence the null pointer. The walk ends at the first code other than 0.
  for (uint32_t c = BK_ListGetFirst(attendances, nullptr, &att); c == 0;
       c = BK_ListGetNext(attendances, nullptr, &att)) {
    db_->TransferStoreAttendAdd(att);
    ++n;
  }
  // One attendance for Maren and one for Tobin.
  EXPECT_EQ(n, 2u);
  db_->TransferStoreStreamPut(78, KDR_String(""));  // an empty stream is still written
  db_->TimeZoneFileDownload(false);
  // The download puts the zones beside the store's files. Looking for a bracket shows that
  // sections arrived without tying the test to particular zones.
  std::ifstream zones(dir_ + "OfflineTimeZones");
  std::stringstream text;
  text << zones.rdbuf();
  EXPECT_NE(text.str().find("["), std::string::npos);

  db_->TransferStoreClearQueues();
  // The stamp follows the last write and comes before the disconnect. ValidateLocalStore, called
  // once the session is closed, must then answer 0.
  db_->TransferStoreStampValid();
  VELAPI_Event copied;
  VELAPI_EventInstance copiedInst;
  // Reads back through the transfer session, which is still open, so this checks the copy itself
  // before the off-line read further down checks it again.
  EXPECT_EQ(db_->TransferStoreEvInstGetById(instance, &copied, &copiedInst, nullptr), 0u);
  EXPECT_STREQ(copied.title, "Planning");
  db_->TransferStoreDisconnect();
  EXPECT_FALSE(db_->IsTransferOpen());
  EXPECT_EQ(db_->ValidateLocalStore(false), 0u);

  // Off-line the user finds the entry in his store.
  ASSERT_NO_FATAL_FAILURE(GoOffline());
  VELAPI_Event offline;
  VELAPI_EventInstance offlineInst;
  // The same call that read the entry from the server earlier now has to find it in the store. Its
  // start is compared with the instance the server gave.
  db_->EvInstGetById(instance, &offline, &offlineInst, nullptr);
  EXPECT_STREQ(offline.title, "Planning");
  EXPECT_EQ(offlineInst.start, inst.start);
}

TEST_F(TransferTest, ClearingEmptyQueuesAndReservedItems) {
  StartSignedOn();
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreClearQueues();  // nothing queued: nothing to delete
  // Both ends of the reserved range on node 1: 0 and 6 are in it and 7 is the first number
  // outside. Number 3 on node 2 is not reserved, so the number alone does not decide.
  EXPECT_TRUE(db_->IsNodeReservedItem(VELAPI_xItemId{0, 1}));
  EXPECT_TRUE(db_->IsNodeReservedItem(VELAPI_xItemId{6, 1}));
  EXPECT_FALSE(db_->IsNodeReservedItem(VELAPI_xItemId{7, 1}));
  EXPECT_FALSE(db_->IsNodeReservedItem(VELAPI_xItemId{3, 2}));
  db_->TransferStoreDisconnect();
  // Without keep-open the new store is closed again.
  ASSERT_EQ(unlink((dir_ + "OfflineData").c_str()), 0);
  // Data and index go together, so the create below makes the store anew and the owner read
  // afterwards cannot be left over from the first one.
  ASSERT_EQ(unlink((dir_ + "OfflineIndex").c_str()), 0);
  db_->TransferStoreCreate(db_->GetItemRecord(), false, false);
  EXPECT_FALSE(db_->IsTransferOpen());
  VELAPI_xItemId owner;
  char host[65] = {};
  BA_PTR check = nullptr;
  // The database has no transfer session now, so the test opens the files itself. This connection
  // is its own and has to be closed by it at the end.
  ASSERT_EQ(ConnectToLst(&check, static_cast<int32_t>(0x80000001u), profile_->GetFileName(),
                         "BKSCHED", (dir_ + "OfflineData").c_str(),
                         (dir_ + "OfflineIndex").c_str()),
            0u);
  // No transfer sign-on was made on this store, so its owner and host must have been written by
  // the create alone.
  EXPECT_EQ(LST_OwnerGet(check, &owner, host, sizeof host), 0u);
  EXPECT_TRUE(owner == kMarenId);
  EXPECT_STREQ(host, "127.0.0.1");
  DisconnectFromLst(&check);
}

}  // namespace

namespace {

TEST_F(TransferTest, GroupsAndTasksInTheStore) {
  StartSignedOn();
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  // Gathers the records while they are copied, to be handed over as the group's members later.
  KDR_ItemMap items(false);
  for (const VELAPI_xItemId& id : {kMarenId, kTobinId}) {
    VELAPI_Item record;
    db_->ItemGetById(id, record);
    db_->TransferStoreItemAdd(record);
    items.AddTail(id, record);
  }
  // A group written, read back, renamed and given its members.
  VELAPI_Group group = {};
  group.xGroupId = {40, 1};
  group.item1 = kMarenId;
  group.item2 = kMarenId;
  std::snprintf(group.name, sizeof group.name, "Harbour team");
  db_->TransferStoreGroupPut(group, 0);
  VELAPI_Group read = {};
  ASSERT_EQ(db_->TransferStoreGroupGet(group.xGroupId, read), 0u);
  EXPECT_STREQ(read.name, "Harbour team");
  std::snprintf(group.name, sizeof group.name, "Quay team");
  db_->TransferStoreGroupUpdate(group);
  // Until this call read still holds the first name, so finding the new one shows that the update
  // reached the store.
  ASSERT_EQ(db_->TransferStoreGroupGet(group.xGroupId, read), 0u);
  EXPECT_STREQ(read.name, "Quay team");
  // Both members were added to the store as items above.
  db_->TransferStoreGroupAddMembers(group.xGroupId, items);
  // A group the store does not hold: the read answers its code.
  EXPECT_NE(db_->TransferStoreGroupGet({41, 1}, read), 0u);

  // Tasks: copied, selected and enumerated, then deleted.
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Paint the boat");
  // The server assigns the id. The record is then read back, so what goes into the store is the
  // task as the server holds it and not the one filled in here.
  task.xTaskId = db_->TaskCreate(task);
  db_->TaskGetById(task.xTaskId, task);
  db_->TransferStoreTaskAdd(task);
  // Reads the store's tasks of Maren in two steps: the selection answers a set and its size, and
  // the enumeration fetches the records of that set.
  auto titles = [&]() {
    std::vector<std::string> found;
    uint32_t set = 0, count = 0;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // lambda that returns one.
    EXPECT_EQ(db_->TransferStoreTaskSelect(kMarenId, set, count), 0u);
    // An empty selection is not enumerated. The second call takes this way out, after the task has
    // been deleted.
    if (count == 0) return found;
    BK_LIST list = nullptr;
    uint8_t end = 0;
    // Up to 10 tasks in one call. The test stores a single one, so there is no need to go round
    // again.
    EXPECT_EQ(db_->TransferStoreTaskEnum(set, true, 10, &list, end), 0u);
    VELAPI_xTaskId id;
    VELAPI_Task rec;
    for (uint32_t r = BK_ListGetFirst(list, &id, &rec); r == 0;
         r = BK_ListGetNext(list, &id, &rec))
      found.push_back(rec.title);
    BK_ListDestroy(&list);
    return found;
  };
  EXPECT_EQ(titles(), std::vector<std::string>{"Paint the boat"});
  db_->TransferStoreTaskDelete(task.xTaskId);
  EXPECT_TRUE(titles().empty());
  db_->TransferStoreDisconnect();
}

}  // namespace

namespace {

TEST_F(TransferTest, AttendancesOfTheStoreAreSelectedInBatches) {
  StartSignedOn();
  // Runs from 60 to 90 minutes after kClock, well inside the selection's window of 1440 minutes on
  // either side.
  VELAPI_xEvendId id = CreateEntry({kMarenId}, kClock + 60, 30, "Rowing");
  BeginStore({kMarenId});
  StoreEntry(id);

  BK_LIST raw = Items({kMarenId});
  KDR_List items(raw);
  uint32_t set = 0, count = 0;
  ASSERT_EQ(db_->TransferStoreAttendSelect(0, 0, 0, kClock - 1440, kClock + 1440, items, set,
                                           count),
            0u);
  // Maren is the one attendee, so one attendance is selected.
  ASSERT_EQ(count, 1u);
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  KDR_AutoList h1(events), h2(instances), h3(attendances);
  uint32_t done = 0;
  ASSERT_EQ(db_->TransferStoreAttendEnum(true, &set, 10, &events, &instances, &attendances, done),
            0u);
  VELAPI_xEvendId key;
  VELAPI_Event read;
  ASSERT_EQ(BK_ListGetFirst(events, &key, &read), 0u);
  EXPECT_STREQ(read.title, "Rowing");
  // A single attendance fits a batch of 10, so the first call must already report the selection as
  // finished.
  EXPECT_NE(done, 0u);
  // The attendances of instances the store holds.
  BK_LIST wanted = nullptr;
  KDR_AutoList h4(wanted);
  // A list of keys without values: the value size is 0, and the entry is added with a null value.
  ASSERT_EQ(BK_ListCreate(&wanted, sizeof(VELAPI_xInstanceId), 0, BK_LIST_PLAIN, nullptr, nullptr),
            0u);
  VELAPI_xInstanceId instance = {id, 1};
  ASSERT_EQ(BK_ListAddTo(wanted, &instance, nullptr), 0u);
  uint32_t validSet = 0, validCount = 0;
  // Selects by the listed instances and not by a span of time, and must come to the same single
  // attendance.
  db_->TransferStoreAttendSelectValid(wanted, 0, 0, 0, validSet, validCount);
  EXPECT_EQ(validCount, 1u);
  db_->TransferStoreDisconnect();
}

}  // namespace

namespace {

// The download's password steps on a real store: the store only ever holds
// a hash, and a change of the user's own password is what this run signs
// on with afterwards.
TEST_F(TransferTest, StorePasswordIsSetChangedAndRemovedAsAHash) {
  StartSignedOn();
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  // Holds right after the create: the new store asks for a password without one having been set by
  // a call of its own.
  EXPECT_TRUE(db_->TransferStoreIsPasswordRequired(kMarenId));

  int location = 0;
  // A wrong old password is refused and changes nothing: the next change still gives the original
  // password as the old one and goes through.
  EXPECT_EQ(ServiceCode([&] {
              db_->TransferStorePasswordChange(kMarenId, KDR_String("wrong"),
                                               KDR_String("Harbour-Light-7"), false);
            }, &location),
            0x13209u);
  EXPECT_EQ(location, 1210);
  // Kept: the store changes, this run's password does not.
  db_->TransferStorePasswordChange(kMarenId, KDR_String("maren-sample"),
                                   KDR_String("Quay-Lantern-3"), true);
  char held[32] = {};
  db_->GetPassword(held, sizeof held);
  EXPECT_STREQ(held, "maren-sample");
  // Not kept: the new password is held in memory and the cached record
  // carries no password text.
  db_->TransferStorePasswordChange(kMarenId, KDR_String("Quay-Lantern-3"),
                                   KDR_String("Harbour-Light-7"), false);
  // The second change named the first one's new password as the old one. So the store had taken
  // the first change, even though the password in memory had stayed as it was.
  db_->GetPassword(held, sizeof held);
  EXPECT_STREQ(held, "Harbour-Light-7");
  EXPECT_EQ(db_->GetItemRecord().texts[0], '\0');
  VELAPI_Item cached;
  db_->ItemGetById(kMarenId, cached);
  EXPECT_EQ(cached.texts[0], '\0');
  db_->TransferStoreDisconnect();

  // Read after the disconnect, when the session no longer has the file open.
  std::string bytes = Slurp(dir_ + "OfflineData");
  // An empty read would let every search below pass without having looked at anything.
  ASSERT_FALSE(bytes.empty());
  // Each password is looked for as typed and in capitals, so a copy stored after a change of case
  // is found too.
  for (const char* secret : {"maren-sample", "MAREN-SAMPLE", "Quay-Lantern-3", "QUAY-LANTERN-3",
                             "Harbour-Light-7", "HARBOUR-LIGHT-7"})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;

  // The next transfer session signs on with the changed password.
  db_->TransferStoreConnect(false);
  EXPECT_NO_THROW(db_->TransferStoreSignOn(kMarenId));
  // The wrong password must leave the requirement standing; the right one, given next, removes it.
  EXPECT_EQ(ServiceCode([&] { db_->TransferStoreSetNoPassword(kMarenId, KDR_String("wrong")); },
                        &location),
            0x13209u);
  EXPECT_EQ(location, 503);
  db_->TransferStoreSetNoPassword(kMarenId, KDR_String("Harbour-Light-7"));
  EXPECT_FALSE(db_->TransferStoreIsPasswordRequired(kMarenId));
  // An item the store does not know is a failure with its own location, not an answer of false,
  // which would read as no password needed.
  EXPECT_NE(ServiceCode([&] { db_->TransferStoreIsPasswordRequired(VELAPI_xItemId{999, 1}); },
                        &location),
            0u);
  EXPECT_EQ(location, 502);
  db_->TransferStoreDisconnect();
}

}  // namespace

namespace {

// Counts an instance's attendances straight from the store's session, past the database class. A
// failed read also gives 0, so 0 does not tell a missing instance from one without attendances.
uint32_t StoreAttendances(BA_PTR store, const VELAPI_xInstanceId& id) {
  BK_LIST list = nullptr;
  KDR_AutoList holder(list);
  if (::EvInstGetById(store, &id, nullptr, nullptr, &list) != 0) return 0;
  uint32_t n = 0;
  BK_ListGetElemNum(list, &n);
  return n;
}

TEST_F(TransferTest, SingleCopiesAndRemovals) {
  StartSignedOn();
  VELAPI_xEvendId id = CreateEntry({kMarenId, kTobinId}, kSampleWeek + 16 * 60, 30, "Regatta");
  VELAPI_xInstanceId instance = {id, 1};
  db_->EvInstCommentReplace(instance, KDR_String("Life jackets"));
  VELAPI_Task task;
  ASSERT_EQ(db_->TaskSetNull(task), 0u);
  task.owner = kMarenId;
  std::snprintf(task.title, sizeof task.title, "Caulk the hull");
  task.word18 = 91;  // the record names its comment
  task.xTaskId = db_->TaskCreate(task);
  db_->TaskCommentReplace(task.xTaskId, KDR_String("Two coats"));

  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  // The raw session for the checks below, to be used no later than the disconnect at the end of
  // the test.
  BA_PTR store = db_->GetTransferSession();

  // One attendance brings its entry, comment and every attendance along.
  db_->TransferStoreInstanceCopy({instance, kMarenId});
  VELAPI_Event event;
  ASSERT_EQ(::EvInstGetById(store, &instance, &event, nullptr, nullptr), 0u);
  EXPECT_STREQ(event.title, "Regatta");
  char comment[64] = {};
  uint32_t length = 0;
  ASSERT_EQ(::EvInstCommentGet(store, 0, &instance, comment, sizeof comment, &length), 0u);
  // The first 12 characters are the text written above; what may follow it in the stored comment
  // is left open.
  EXPECT_EQ(std::string(comment, length).substr(0, 12), "Life jackets");
  EXPECT_EQ(StoreAttendances(store, instance), 2u);
  // An attendance the store has is not copied again; a missing one is.
  db_->TransferStoreAttendanceDelete(id, 1, kTobinId);
  db_->TransferStoreInstanceCopy({instance, kMarenId});
  // The count goes from 2 to 1 with the removal of Tobin's attendance. Asking for Maren's, which
  // is there, leaves it at 1; asking for Tobin's brings it back to 2.
  EXPECT_EQ(StoreAttendances(store, instance), 1u);
  db_->TransferStoreInstanceCopy({instance, kTobinId});
  EXPECT_EQ(StoreAttendances(store, instance), 2u);

  // A task with its comment.
  db_->TransferStoreTaskCopy(task.xTaskId);
  VELAPI_Task stored;
  ASSERT_EQ(::TaskGetById(store, 0, &task.xTaskId, &stored), 0u);
  EXPECT_STREQ(stored.title, "Caulk the hull");
  ASSERT_EQ(::TaskCommentGet(store, 0, &task.xTaskId, comment, sizeof comment, &length), 0u);
  EXPECT_EQ(std::string(comment, length).substr(0, 9), "Two coats");

  // An item written and removed again; a second removal fails.
  VELAPI_Item tobin;
  db_->ItemGetById(kTobinId, tobin);
  db_->TransferStoreItemAdd(tobin);
  ASSERT_EQ(db_->TransferStoreItemGetById(kTobinId, tobin), 0u);
  db_->TransferStoreItemDelete(kTobinId);
  EXPECT_NE(db_->TransferStoreItemGetById(kTobinId, tobin), 0u);
  int location = 0;
  // The item is gone, so a removal has to report its failure and not pass silently; callers cannot
  // repeat it blindly.
  EXPECT_NE(ServiceCode([&] { db_->TransferStoreItemDelete(kTobinId); }, &location), 0u);
  EXPECT_EQ(location, 2000);

  // A rights record as the agenda cache answers it; none at all fails.
  VELAPI_xItemId nobody = {0, 0};
  VELAPI_ItemSecurity granted = {{kIlseId, nobody, 6}, {0x3, 0, 0, 0}};
  // Type 6 is granted to everybody and not to Maren by name. Type 4 is removed both for her and
  // for everybody, so that no record is left for a lookup to fall back on.
  OnServerAs(kIlseId, "ilse-sample", [&](BA_PTR ilse) {
    SecurityDeleteByKey(ilse, 0, &kIlseId, &nobody, 6);
    ASSERT_EQ(SecurityCreate(ilse, 0, &granted), 0u);
    SecurityDeleteByKey(ilse, 0, &kIlseId, &kMarenId, 4);
    SecurityDeleteByKey(ilse, 0, &kIlseId, &nobody, 4);
  });
  db_->TransferStoreSecurityFromCache({kIlseId, kMarenId, 6});
  VELAPI_ItemSecurity local = {};
  // The lookup names Maren although the grant was made to {0, 0}; the rights must be the 0x3
  // granted there.
  ASSERT_EQ(::SecurityGet(store, 0, &kIlseId, &kMarenId, 6, &local), 0u);
  EXPECT_EQ(local.rights[0], 0x3u);
  EXPECT_EQ(ServiceCode([&] { db_->TransferStoreSecurityFromCache({kIlseId, kMarenId, 4}); },
                        &location),
            0x1324Bu);
  EXPECT_EQ(location, 136);
  db_->TransferStoreDisconnect();
}

// The filter is called on the class with a map and a set alone, so this test needs no server,
// store or fixture.
TEST(AttendanceFilter, KeepsOnlyTheAttendancesOfTheItems) {
  const VELAPI_xInstanceId a = {{1, 70}, 1}, b = {{1, 71}, 2};
  struct Case {
    // The items whose attendances stay. An empty list means that nothing stays, not that the
    // filter is off.
    std::vector<VELAPI_xItemId> keep;
    size_t left;
  } cases[] = {
      {{}, 0},
      {{kMarenId}, 2},
      {{kTobinId, kIlseId}, 2},
      {{kMarenId, kTobinId, kIlseId}, 4},
      {{kRubenId}, 0},  // the same number on another node is another item
  };
  // The map is built anew for each case, since the filter removes from it in place. It starts with
  // four attendances: Maren in both instances, Tobin in a and Ilse in b. Keeping Maren leaves 2,
  // one from each instance; keeping Tobin and Ilse also leaves 2.
  for (const Case& c : cases) {
    KDR_AttendanceMap map;
    for (const VELAPI_xInstanceId& inst : {a, b}) {
      map.AddTail({inst, kMarenId}, VELAPI_EventAttendance{});
      map.AddTail({inst, inst.instance == 1 ? kTobinId : kIlseId}, VELAPI_EventAttendance{});
    }
    KDR_ItemSet items;
    for (const VELAPI_xItemId& id : c.keep) items.Add(id);
    KDR_Database::FilterAttendancesByItems(map, items);
    EXPECT_EQ(map.GetSize(), c.left) << c.keep.size();
    VELAPI_xEvInstAttId key;
    VELAPI_EventAttendance value;
    // The right number could still be made up of the wrong attendances, so each one left is
    // checked against the set.
    for (bool more = map.IterStart(key, value); more; more = map.IterContinue(key, value))
      EXPECT_TRUE(items.Contains(key.xItemId));
  }
}

}  // namespace

namespace {

// Changes made off-line fill the queues; the end of a download empties all
// of them, so the fresh store owes the server nothing.
TEST_F(TransferTest, ClearingTheQueuesEmptiesEveryQueue) {
  StartSignedOn();
  std::vector<VELAPI_xEvendId> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(CreateEntry({kMarenId, kTobinId}, kSampleWeek + (8 + i) * 60, 30, "Queued"));
  BeginStore({kMarenId, kTobinId});
  for (const VELAPI_xEvendId& id : ids) StoreEntry(id);
  FinishStore();
  GoOffline();
  // Two kinds of change are queued: a single attendance removed from each of the three entries,
  // then the first entry deleted whole.
  for (const VELAPI_xEvendId& id : ids) db_->EventDeleteAttendance(id, 1, kTobinId);
  db_->EventDeleteById(ids[0]);
  GoOnline();
  // Going on-line has not sent the changes. Without this check the last one could pass because
  // nothing had been queued at all.
  ASSERT_TRUE(db_->HasPendingUpload());
  // Connects to the existing store and does not create a new one, so the queues being cleared are
  // those filled off-line.
  db_->TransferStoreConnect(false);
  db_->TransferStoreClearQueues();
  db_->TransferStoreDisconnect();
  EXPECT_FALSE(db_->HasPendingUpload());
}

}  // namespace
