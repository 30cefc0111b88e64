/*
 * Gives the store tests their surroundings: a private directory, a client signed on to a calserver
 * or to the store files, and the clean-up. Starting and restarting both go through the virtual
 * MakeDatabase, so a derived fixture decides which database is used. A store is filled over one
 * transfer session in a fixed order: BeginStore opens it, StoreEntry adds to it, FinishStore
 * closes it. The off-line fixture builds its store without any server.
 */
#include "tests/data/store_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "foundation/KDR_AutoList.h"
#include "lib/localstore/ls_queue.h"

// A missing file and an empty one both give "".
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool FileCheckingDatabase::Has(const KDR_String& path) {
  return access(path.GetBuffer(), F_OK) == 0;
}

void StoreTest::SetUp() {
  char pattern[] = "/tmp/qv-store-XXXXXX";
  // A failure returns with dir_ still empty, which TearDown checks before it removes anything.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = std::string(pattern) + "/";
}

void StoreTest::TearDown() {
  if (db_ != nullptr && db_->IsTransferOpen()) {
    // An error while closing is swallowed so that the rest of the clean-up still runs.
    try {
      db_->TransferStoreDisconnect();
    } catch (int) {
    }
  }
  DataTest::TearDown();
  second_.reset();
  if (!dir_.empty()) {
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
}

void StoreTest::StartSignedOn(const std::vector<std::string>& knobs) {
  Start(knobs);
  MakeDatabase();
  SignOn();
}

void StoreTest::RestartOnSecondServer() {
  db_->TransferStoreDisconnect();
  // The server being left may be the faulty one, so an error on disconnecting does not stop the
  // restart.
  try {
    db_->Disconnect();
  } catch (int) {
  }
  // The first server has to have ended before another opens its data file. server_ itself is kept,
  // since the file lies in its directory.
  ASSERT_EQ(server_->Stop(), 0);
  second_.reset(new CalServer({"--data", server_->dir() + "/calendar.data", "--clock",
                               std::to_string(kClock)}));
  ASSERT_TRUE(second_->Start());
  Restart(*second_);
}

uint32_t StoreTest::Queued() {
  uint32_t e = 0, i = 0, t = 0;
  ::LST_QAPI_EventQueueSizeGet(db_->GetTransferSession(), &e);
  ::LST_QAPI_EvInstQueueSizeGet(db_->GetTransferSession(), &i);
  ::LST_QAPI_TaskQueueSizeGet(db_->GetTransferSession(), &t);
  return e + i + t;
}

void StoreTest::Restart(CalServer& server) {
  // The database was built on a bare pointer to the profile, so it goes before the profile is
  // replaced.
  db_.reset();
  profile_.reset(new CMotifProfile(KDR_String(server.Profile(false, "").c_str())));
  MakeDatabase();
  SignOn();
}

void StoreTest::GoOffline() {
  db_->Disconnect();
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kMarenId, KDR_String("maren-sample"));
  // A failed assertion only leaves this helper; the calling test runs on.
  ASSERT_TRUE(db_->IsOffline());
}

void StoreTest::GoOnline(CalServer& server) {
  db_->Disconnect();
  Restart(server);
}

void StoreTest::BeginStore(std::initializer_list<VELAPI_xItemId> people,
                           const std::function<void(VELAPI_Item&)>& edit) {
  // Uses the signed-on user's record, and the people are read through the same session, so the
  // client must be signed on first.
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  for (const VELAPI_xItemId& person : people) {
    VELAPI_Item record;
    db_->ItemGetById(person, record);
    if (edit) edit(record);
    db_->TransferStoreItemAdd(record);
  }
}

void StoreTest::StoreEntry(const VELAPI_xEvendId& id, bool withComment,
                           const std::function<void(VELAPI_Event&)>& edit) {
  VELAPI_Event event;
  VELAPI_EventInstance inst;
  BK_LIST atts = nullptr;
  // Set up while the list is still null, so it is covered even if a later step throws.
  KDR_AutoList holder(atts);
  db_->EvInstGetById(VELAPI_xInstanceId{id, 1}, &event, &inst, &atts);
  if (edit) edit(event);
  db_->TransferStoreEventAdd(event);
  // The comment size is read after `edit`, so a size changed there reaches the store.
  db_->TransferStoreInstanceAdd(inst, withComment ? event.comment_size : 0);
  VELAPI_EventAttendance att;
  for (uint32_t c = BK_ListGetFirst(atts, nullptr, &att); c == 0;
       c = BK_ListGetNext(atts, nullptr, &att))
    db_->TransferStoreAttendAdd(att);
}

void StoreTest::FinishStore() {
  db_->TransferStoreClearQueues();
  db_->TransferStoreStampValid();
  db_->TransferStoreDisconnect();
}

void StoreTest::OnServerAs(const VELAPI_xItemId& who, const char* password,
                           const std::function<void(BA_PTR)>& change) {
  BA_PTR other = nullptr;
  ASSERT_EQ(ConnectToService(&other, 1, profile_->GetFileName(), "BKSCHED", nullptr), 0u);
  uint16_t base = 1;
  ASSERT_EQ(BaseOpen(other, 1, &base), 0u);
  ASSERT_EQ(SchedBaseOpenForItem(other, &who, password, 1), 0u);
  change(other);
  DisconnectFromSerice(&other);
}

void OfflineStoreTest::SetUp() {
  // A fatal failure in the base SetUp returns only from that function; without this check app.ini
  // would be written outside the test's directory.
  ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
  std::ofstream(dir_ + "app.ini") << "[BKSCHED]\n";
  profile_.reset(new CMotifProfile(KDR_String((dir_ + "app.ini").c_str())));
  store_ = UseDatabase<StoreDatabase>();
}

void OfflineStoreTest::TearDown() {
  if (db_ != nullptr) {
    // Closed before the base TearDown; an error raised here is ignored.
    try {
      db_->ABDisconnect();
    } catch (int) {
    }
  }
  StoreTest::TearDown();
}

void OfflineStoreTest::NameBlock(char* block, const char* surname, const char* given) {
  // Zeroing first ends both names: the surname fills at most bytes 0-39 and the given name 41-56,
  // so bytes 40 and 57 stay zero.
  std::memset(block, 0, 68);
  std::strncpy(block, surname, 40);
  std::strncpy(block + 41, given, 16);
}

void OfflineStoreTest::OpenStore(const std::string& limits) {
  char block[68];
  NameBlock(block, "Lovelace", "Ada");
  db_->CreateOfflineStore(block);
  // Written after the store is made and before it is opened, so that opening finds these limits.
  if (!limits.empty()) std::ofstream(dir_ + "OfflineParameters") << limits;
  db_->ConnectToLST();
  db_->SchedBaseOpenForItem(kPlaceholder, KDR_String(""));
  db_->ABConnectToLST();
  db_->ABSignOn(kPlaceholder, KDR_String(""));
}
