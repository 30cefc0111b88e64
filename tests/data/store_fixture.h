// Data-layer tests over real store files: each test gets a private
// directory under /tmp for its store (removed afterwards with all in it),
// databases that keep their store there, the steps of an off-line round
// trip, the store filled as a download fills it, and a second server
// session as another client opens it.
#ifndef QV_TESTS_DATA_STORE_FIXTURE_H
#define QV_TESTS_DATA_STORE_FIXTURE_H

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/data/data_fixture.h"

// The owner a store made off-line is signed on as.
constexpr VELAPI_xItemId kPlaceholder = {256, 1};

// The whole content of a file, byte for byte; "" when it cannot be read.
std::string Slurp(const std::string& path);

class StoreTest : public DataTest {
 protected:
  // Makes the test's directory; `dir_` names it with a final '/'.
  void SetUp() override;
  // Closes a transfer session left open, ends the fixture, stops a second
  // server and removes the directory.
  void TearDown() override;

  // Makes the test's database, a `D` over the profile that keeps its store
  // in the test's directory, and returns it.
  template <class D>
  D* UseDatabase() {
    D* made = new D(profile_.get());
    db_.reset(made);
    db_->SetOfflinePath(KDR_String(dir_.c_str()));
    return made;
  }
  // The database every start makes: a plain test database unless the
  // test's fixture makes its own.
  virtual void MakeDatabase() { UseDatabase<TestDatabase>(); }

  // calserver started (with the knobs), the database made and signed on.
  void StartSignedOn(const std::vector<std::string>& knobs = {});
  // As a client started again over `server`: a new profile and database,
  // signed on as Maren.
  void Restart(CalServer& server);
  // Off-line on the store in the test's directory, signed on as Maren.
  void GoOffline();
  // Back on the server, as a client started again.
  void GoOnline(CalServer& server);
  void GoOnline() { GoOnline(*server_); }
  // Ends the client's sessions, stops calserver and starts another over
  // its data file (no knobs, the fixed clock), then starts the client again
  // over that one: the same data on a server without the first one's fault.
  void RestartOnSecondServer();
  // The server the client works with now.
  CalServer& Server() { return second_ != nullptr ? *second_ : *server_; }
  // The changes waiting in the transfer store's queues.
  uint32_t Queued();

  // A new store on the transfer session, signed on as Maren, holding the
  // records of `people`; `edit` changes each record before it is copied.
  void BeginStore(std::initializer_list<VELAPI_xItemId> people,
                  const std::function<void(VELAPI_Item&)>& edit = nullptr);
  // Copies the entry's first instance with its attendances into the store
  // (with the size of its comment when `withComment`); `edit` changes the
  // event record before it is copied.
  void StoreEntry(const VELAPI_xEvendId& id, bool withComment = false,
                  const std::function<void(VELAPI_Event&)>& edit = nullptr);
  // Empty queues, stamped valid and closed: the store as a download ends.
  void FinishStore();

  // Runs `change` on a second server session signed on as `who`, as
  // another client would, and closes that session.
  void OnServerAs(const VELAPI_xItemId& who, const char* password,
                  const std::function<void(BA_PTR)>& change);

  std::string dir_;
  std::unique_ptr<CalServer> second_;  // RestartOnSecondServer's server
};

// A database that answers whether the store files exist by looking at the
// real files.
class FileCheckingDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool DataFileExists() override { return Has(GetDataFilePath(false)); }
  bool IndexFileExists() override { return Has(GetIndexFilePath(false)); }
  bool ParametersFileExists() override { return Has(GetParametersFilePath(false)); }
  bool TimeZonesFileExists() override { return Has(GetTimeZonesFilePath(false)); }
  static bool Has(const KDR_String& path);
};

// A database whose default store directory is the test's to set.
class StoreDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  KDR_String GetDefaultStoreDirectory() override { return cacheDirectory; }
  KDR_String cacheDirectory;
};

// A store made off-line in the test's directory, without a server: the
// database reads its profile from "app.ini" there.
class OfflineStoreTest : public StoreTest {
 protected:
  void SetUp() override;
  // Closes the address-book session too.
  void TearDown() override;

  // The name block a user who works only off-line types.
  static void NameBlock(char* block, const char* surname, const char* given);
  // A store made off-line for Ada Lovelace, opened and signed on, with the
  // address-book session on the same files; `limits`, when given, is
  // written as its parameters file before it is opened.
  void OpenStore(const std::string& limits = "");

  StoreDatabase* store_ = nullptr;
};

#endif
