// Address books changed off-line, replayed on calserver: a server book and
// its entries are copied into a real store, changed there (and some of them
// on the server meanwhile), and each queued change is replayed. Every change
// lands, is asked about or is declined; a record others changed is never
// overwritten or deleted without a question; a failed replay stays queued.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_fholder.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "tests/data/store_fixture.h"

namespace {

// The reconciliation question: what was asked about which record, and the
// scripted answer by the record's number (yes when none is scripted).
class ReplayDatabase : public TestDatabase {
 public:
  using TestDatabase::TestDatabase;
  bool AskReconcile(uint32_t kind, const void* id, uint16_t off, uint16_t host,
                    uint16_t question) override {
    uint32_t number = 0;
    if (kind == KDR_RECONCILE_ABENTRY) number = static_cast<const VELAPI_xFHId*>(id)->number;
    if (kind == KDR_RECONCILE_ADDRESSBOOK)
      number = static_cast<const VELAPI_xAddressBookId*>(id)->number;
    asked[number] = std::make_tuple(kind, off, host, question);
    auto found = answers.find(number);
    return found == answers.end() ? true : found->second;
  }
  // A second store, when a test needs one beside the off-line store.
  KDR_String GetDefaultStoreDirectory() override {
    return secondStore.IsEmpty() ? KDR_Database::GetDefaultStoreDirectory() : secondStore;
  }
  std::map<uint32_t, std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>> asked;
  std::map<uint32_t, bool> answers;
  KDR_String secondStore;
};

using Question = std::tuple<uint32_t, uint16_t, uint16_t, uint16_t>;
const Question kNoQuestion{0, 0, 0, 0};
const Question kEntryUpdate{KDR_RECONCILE_ABENTRY, 22371, 22374, 22370};
const Question kEntryDeleteChanged{KDR_RECONCILE_ABENTRY, 22372, 22374, 22369};
const Question kBookUpdate{KDR_RECONCILE_ADDRESSBOOK, 22371, 22374, 22370};
const Question kBookDeleteChanged{KDR_RECONCILE_ADDRESSBOOK, 22372, 22374, 22369};

class ABReplayTest : public StoreTest {
 protected:
  void MakeDatabase() override {
    rd_ = UseDatabase<ReplayDatabase>();
    // Deletions of unchanged records go without a question, changes on
    // both sides are asked about.
    db_->SetReconcileChoices(false, true, true);
  }

  BA_PTR Server() { return db_->GetSession(); }
  BA_PTR Store() { return db_->GetTransferSession(); }

  VELAPI_xAddressBookId ServerBook(const char* name) {
    VELAPI_AddressBook book = {};
    book.type = 1;
    std::snprintf(book.name, sizeof book.name, "%s", name);
    VELAPI_xAddressBookId id = {};
    EXPECT_EQ(::AddressBookCreate(Server(), 0, &id, &book), 0u);
    return id;
  }

  VELAPI_xFHId ServerEntry(const VELAPI_xAddressBookId& book, const char* last) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = book;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    std::snprintf(entry.first_name, sizeof entry.first_name, "Ann");
    VELAPI_xFHId id = {};
    EXPECT_EQ(::ABEntryCreate(Server(), 0, &entry, nullptr, &id), 0u);
    return id;
  }

  // The server's entry as a download by the signed-on user stores it.
  uint32_t ReadServerEntry(BA_PTR session, const VELAPI_xFHId& id,
                           const VELAPI_xAddressBookId& book, VELAPI_AddressBookEntry& entry) {
    ::ABEntryClear(&entry);
    entry.xABEntryId = id;
    entry.xAddressBookId = book;
    entry.xItemId = kMarenId;
    return ::ABEntryGetById(session, 0, 0, &id, &entry);
  }

  // A new store holding the book and the entries, with empty queues; the
  // transfer session stays open and signed on for the off-line changes.
  void Download(const VELAPI_xAddressBookId& book, std::initializer_list<VELAPI_xFHId> entries) {
    BeginStore({kMarenId});
    VELAPI_AddressBook record;
    ASSERT_EQ(::AddressBookGetById(Server(), 0, &book, &record), 0u);
    db_->TransferStoreAddressBookAdd(record);
    for (const VELAPI_xFHId& id : entries) {
      VELAPI_AddressBookEntry entry;
      ASSERT_EQ(ReadServerEntry(Server(), id, book, entry), 0u);
      db_->TransferStoreABEntryAdd(entry);
    }
  }

  // Runs `change` on a second server session, as another client would.
  void OnServer(const std::function<void(BA_PTR)>& change) {
    OnServerAs(kMarenId, "maren-sample", change);
  }

  void Rename(BA_PTR session, const VELAPI_xFHId& id, const VELAPI_xAddressBookId& book,
              const char* last) {
    VELAPI_AddressBookEntry entry;
    ASSERT_EQ(ReadServerEntry(session, id, book, entry), 0u);
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    ASSERT_EQ(::ABEntryUpdate(session, 0, &entry, nullptr), 0u);
  }

  // Replays a queue to its end, deletions first, each change applied;
  // how many were replayed (a queue that never ends stops after 21).
  template <class Change>
  int ReplayQueue(void (KDR_Database::*next)(Change&, bool&),
                  bool (KDR_Database::*replay)(const Change&)) {
    int n = 0;
    for (;;) {
      Change change;
      bool end = true;
      ((*db_).*next)(change, end);
      if (end || n > 20) return n;
      EXPECT_TRUE(((*db_).*replay)(change));
      ++n;
    }
  }
  int ReplayEntries() {
    return ReplayQueue(&KDR_Database::UploadNextABEntryChange, &KDR_Database::ReplayABEntryChange);
  }
  int ReplayBooks() {
    return ReplayQueue(&KDR_Database::UploadNextAddressBookChange,
                       &KDR_Database::ReplayAddressBookChange);
  }

  // The server's last name of an entry; "" when it is gone.
  std::string ServerName(const VELAPI_xFHId& id, const VELAPI_xAddressBookId& book) {
    VELAPI_AddressBookEntry entry;
    if (ReadServerEntry(Server(), id, book, entry) != 0) return "";
    return entry.last_name;
  }

  // The last names of the book's entries on the server.
  std::vector<std::string> ServerNames(const VELAPI_xAddressBookId& book) {
    std::vector<std::string> names;
    uint32_t set = 0, count = 0;
    uint8_t cut = 0;
    EXPECT_EQ(::ABEntrySelectOnServer(Server(), 0, &book, nullptr, 0, "", 100, &set, &count,
                                      &cut),
              0u);
    BK_LIST list = nullptr;
    uint8_t end = 0;
    EXPECT_EQ(::FieldHolderEnum(Server(), 1, 0, FH_REC_ENTRY, 1, 100, set, 0, &list, &end), 0u);
    FH_STRUCT holder;
    for (uint32_t c = FieldHolderListGetFirst(list, &holder); c == 0;
         c = BK_ListGetNext(list, nullptr, &holder))
      names.push_back(ServerName(holder.id, book));
    if (list != nullptr) FieldHolderListDestroy(&list);
    std::sort(names.begin(), names.end());
    return names;
  }

  uint32_t EntriesQueued() {
    uint32_t n = 0;
    ::LST_QAPI_ABEntryQueueSizeGet(Store(), &n);
    return n;
  }

  ReplayDatabase* rd_ = nullptr;
};

TEST_F(ABReplayTest, TheStoreTakesWhatItLacksAndNoStreamItCannotGet) {
  StartSignedOn();
  VELAPI_xAddressBookId book = ServerBook("Team");
  VELAPI_xFHId id = ServerEntry(book, "Noted");
  // The server keeps a notes reference but no notes text.
  VELAPI_AddressBookEntry entry;
  ASSERT_EQ(ReadServerEntry(Server(), id, book, entry), 0u);
  entry.general_notes = 1234;
  ASSERT_EQ(::ABEntryUpdate(Server(), 0, &entry, nullptr), 0u);
  Download(book, {id});

  VELAPI_AddressBookEntry stored;
  ASSERT_EQ(::ABEntryGetById(Store(), 0, 0, &id, &stored), 0u);
  EXPECT_STREQ(stored.last_name, "Noted");
  EXPECT_EQ(stored.general_notes, 0u);
  uint32_t size = 0;
  EXPECT_NE(::ABEntryStreamSizeGet(Store(), 0, AB_STREAM_GENERAL, &id, &size), 0u);

  // A second copy leaves the store's records as they are.
  Rename(Server(), id, book, "Renamed");
  ASSERT_EQ(ReadServerEntry(Server(), id, book, entry), 0u);
  db_->TransferStoreABEntryAdd(entry);
  VELAPI_AddressBook record;
  ASSERT_EQ(::AddressBookGetById(Server(), 0, &book, &record), 0u);
  std::strcpy(record.name, "Other");
  db_->TransferStoreAddressBookAdd(record);
  ASSERT_EQ(::ABEntryGetById(Store(), 0, 0, &id, &stored), 0u);
  EXPECT_STREQ(stored.last_name, "Noted");
  ASSERT_EQ(::AddressBookGetById(Store(), 0, &book, &record), 0u);
  EXPECT_STREQ(record.name, "Team");
  EXPECT_EQ(EntriesQueued(), 0u);
  EXPECT_TRUE(recorder_.reports.empty());
}

// Each row: how the entry is changed off-line and on the server, the answer
// to a question, what the server holds afterwards and what was asked.
struct EntryCase {
  const char* name;
  enum { kKeep, kRename, kDelete } offline, server;
  bool answer;
  const char* expected;  // the server's last name afterwards; "" gone
  Question question;
};

TEST_F(ABReplayTest, EntryChangesLandAreAskedAboutOrAreDeclined) {
  StartSignedOn();
  const EntryCase cases[] = {
      {"Edited", EntryCase::kRename, EntryCase::kKeep, true, "Edited (off-line)", kNoQuestion},
      {"Disputed", EntryCase::kRename, EntryCase::kRename, true, "Disputed (off-line)",
       kEntryUpdate},
      {"Kept", EntryCase::kRename, EntryCase::kRename, false, "Kept (server)", kEntryUpdate},
      {"Dropped", EntryCase::kDelete, EntryCase::kKeep, true, "", kNoQuestion},
      {"Guarded", EntryCase::kDelete, EntryCase::kRename, false, "Guarded (server)",
       kEntryDeleteChanged},
      {"Yielded", EntryCase::kDelete, EntryCase::kRename, true, "", kEntryDeleteChanged},
      {"Vanished", EntryCase::kRename, EntryCase::kDelete, true, "", kNoQuestion},
      {"Gone", EntryCase::kDelete, EntryCase::kDelete, true, "", kNoQuestion},
  };
  VELAPI_xAddressBookId book = ServerBook("Team");
  std::vector<VELAPI_xFHId> ids;
  for (const EntryCase& c : cases) ids.push_back(ServerEntry(book, c.name));
  Download(book, {ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]});

  // Off-line, in the store.
  for (size_t i = 0; i < ids.size(); ++i) {
    const EntryCase& c = cases[i];
    if (c.offline == EntryCase::kRename)
      Rename(Store(), ids[i], book, (std::string(c.name) + " (off-line)").c_str());
    if (c.offline == EntryCase::kDelete) {
      ASSERT_EQ(::ABEntryDeleteById(Store(), 0, &ids[i]), 0u);
    }
    rd_->answers[ids[i].number] = c.answer;
  }
  VELAPI_AddressBookEntry created;
  ::ABEntryClear(&created);
  created.xAddressBookId = book;
  created.xItemId = kMarenId;
  std::strcpy(created.last_name, "Created");
  VELAPI_xFHId createdId = {};
  ASSERT_EQ(::ABEntryCreate(Store(), 0, &created, nullptr, &createdId), 0u);

  // Meanwhile on the server.
  OnServer([&](BA_PTR other) {
    for (size_t i = 0; i < ids.size(); ++i) {
      const EntryCase& c = cases[i];
      if (c.server == EntryCase::kRename)
        Rename(other, ids[i], book, (std::string(c.name) + " (server)").c_str());
      if (c.server == EntryCase::kDelete) {
        ASSERT_EQ(::ABEntryDeleteById(other, 0, &ids[i]), 0u);
      }
    }
  });

  EXPECT_EQ(EntriesQueued(), 9u);
  // Deletions come first.
  LS_QABENTRY next;
  bool end = true;
  db_->UploadNextABEntryChange(next, end);
  ASSERT_FALSE(end);
  EXPECT_EQ(next.changes, 0x200000u);
  EXPECT_EQ(ReplayEntries(), 9);
  EXPECT_EQ(EntriesQueued(), 0u);
  EXPECT_TRUE(recorder_.reports.empty());

  for (size_t i = 0; i < ids.size(); ++i) {
    const EntryCase& c = cases[i];
    SCOPED_TRACE(c.name);
    if (c.offline == EntryCase::kRename && c.server == EntryCase::kDelete) {
      // Created again with a new id.
      EXPECT_EQ(ServerName(ids[i], book), "");
    } else {
      EXPECT_EQ(ServerName(ids[i], book), c.expected);
    }
    auto asked = rd_->asked.find(ids[i].number);
    EXPECT_EQ(asked == rd_->asked.end() ? kNoQuestion : asked->second, c.question);
  }
  std::vector<std::string> names = ServerNames(book);
  EXPECT_NE(std::find(names.begin(), names.end(), "Created"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Vanished (off-line)"), names.end());
}

TEST_F(ABReplayTest, AskingOnDeletionAsksAboutUnchangedEntriesWithTheUnmodifiedText) {
  StartSignedOn();
  db_->SetReconcileChoices(true, true, true);
  VELAPI_xAddressBookId book = ServerBook("Team");
  VELAPI_xFHId kept = ServerEntry(book, "Kept");
  Download(book, {kept});
  ASSERT_EQ(::ABEntryDeleteById(Store(), 0, &kept), 0u);
  rd_->answers[kept.number] = false;
  EXPECT_EQ(ReplayEntries(), 1);
  EXPECT_EQ(rd_->asked[kept.number], Question(KDR_RECONCILE_ABENTRY, 22372, 22376, 22369));
  EXPECT_EQ(ServerName(kept, book), "Kept");
  EXPECT_EQ(EntriesQueued(), 0u);
}

// Each row: the book changed off-line (rewritten, deleted or created) and
// on the server, the answer, whether it exists afterwards under which name.
struct BookCase {
  const char* name;
  uint32_t offlineBits;  // 0x20000000 rewritten, 0x10000000 deleted
  enum { kKeep, kRename, kDelete } server;
  bool answer;
  const char* expected;  // "" gone
  Question question;
};

TEST_F(ABReplayTest, BookChangesLandAreAskedAboutOrAreDeclined) {
  StartSignedOn();
  const BookCase cases[] = {
      {"Renamed", 0x20000000, BookCase::kKeep, true, "Renamed (off-line)", kNoQuestion},
      {"Contested", 0x20000000, BookCase::kRename, true, "Contested (off-line)", kBookUpdate},
      {"Declined", 0x20000000, BookCase::kRename, false, "Declined (server)", kBookUpdate},
      {"Closed", 0x10000000, BookCase::kKeep, true, "", kNoQuestion},
      {"Guarded", 0x10000000, BookCase::kRename, false, "Guarded (server)", kBookDeleteChanged},
      {"Missing", 0x20000000, BookCase::kDelete, true, "", kNoQuestion},
  };
  std::vector<VELAPI_xAddressBookId> ids;
  for (const BookCase& c : cases) ids.push_back(ServerBook(c.name));
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  for (const VELAPI_xAddressBookId& id : ids) {
    VELAPI_AddressBook record;
    ASSERT_EQ(::AddressBookGetById(Server(), 0, &id, &record), 0u);
    db_->TransferStoreAddressBookAdd(record);
  }

  for (size_t i = 0; i < ids.size(); ++i) {
    const BookCase& c = cases[i];
    rd_->answers[ids[i].number] = c.answer;
    VELAPI_AddressBook record;
    ASSERT_EQ(::AddressBookGetById(Store(), 0, &ids[i], &record), 0u);
    if (c.offlineBits == 0x20000000) {
      std::snprintf(record.name, sizeof record.name, "%s (off-line)", c.name);
      ASSERT_EQ(::AddressBookUpdate(Store(), 0, &record), 0u);
    } else {
      // The store queues no deletion of a book itself: the queue entry is
      // made as the store makes its entries.
      uint32_t checksum = 0;
      ASSERT_EQ(::LST_QAPI_ABCheckSumGet(Store(), 0, &ids[i], &checksum), 0u);
      ASSERT_EQ(::AddressBookDeleteById(Store(), 0, &ids[i]), 0u);
      LS_QADDBOOK q{ids[i], 0x10000000, checksum};
      ASSERT_EQ(::LST_QAPI_ABModified(Store(), 0, &q), 0u);
    }
  }
  // A book made off-line.
  VELAPI_AddressBook fresh = {};
  fresh.type = 1;
  std::strcpy(fresh.name, "Fresh");
  VELAPI_xAddressBookId freshId = {};
  ASSERT_EQ(::AddressBookCreate(Store(), 0, &freshId, &fresh), 0u);
  LS_QADDBOOK q{freshId, 0x8000000, 0};
  ASSERT_EQ(::LST_QAPI_ABModified(Store(), 0, &q), 0u);

  OnServer([&](BA_PTR other) {
    for (size_t i = 0; i < ids.size(); ++i) {
      const BookCase& c = cases[i];
      if (c.server == BookCase::kRename) {
        VELAPI_AddressBook record;
        ASSERT_EQ(::AddressBookGetById(other, 0, &ids[i], &record), 0u);
        std::snprintf(record.name, sizeof record.name, "%s (server)", c.name);
        ASSERT_EQ(::AddressBookUpdate(other, 0, &record), 0u);
      }
      if (c.server == BookCase::kDelete) {
        ASSERT_EQ(::AddressBookDeleteById(other, 0, &ids[i]), 0u);
      }
    }
  });

  EXPECT_EQ(ReplayBooks(), 7);
  uint32_t left = 1;
  ::LST_QAPI_AddressBookQueueSizeGet(Store(), &left);
  EXPECT_EQ(left, 0u);
  EXPECT_TRUE(recorder_.reports.empty());
  for (size_t i = 0; i < ids.size(); ++i) {
    const BookCase& c = cases[i];
    SCOPED_TRACE(c.name);
    VELAPI_AddressBook record;
    uint32_t code = ::AddressBookGetById(Server(), 0, &ids[i], &record);
    EXPECT_EQ(code == 0 ? std::string(record.name) : std::string(), c.expected);
    auto asked = rd_->asked.find(ids[i].number);
    EXPECT_EQ(asked == rd_->asked.end() ? kNoQuestion : asked->second, c.question);
  }
  // The book made off-line, and the one the server lost, exist there now.
  for (const char* name : {"Fresh", "Missing (off-line)"}) {
    uint32_t set = 0, count = 0;
    uint8_t cut = 0;
    EXPECT_EQ(::AddressBookSelect(Server(), 0, 0, name, 0, 0, 10, &set, &count, &cut), 0u);
    EXPECT_EQ(count, 1u) << name;
  }
}

TEST_F(ABReplayTest, AReplayTheServerFailsStaysQueued) {
  // The server refuses every deletion of an entry.
  StartSignedOn({"--fault", "510=error"});
  VELAPI_xAddressBookId book = ServerBook("Team");
  VELAPI_xFHId id = ServerEntry(book, "Dropped");
  Download(book, {id});
  ASSERT_EQ(::ABEntryDeleteById(Store(), 0, &id), 0u);
  LS_QABENTRY entry;
  bool end = true;
  db_->UploadNextABEntryChange(entry, end);
  ASSERT_FALSE(end);
  // The failure is reported; as a lost connection it ends the replay.
  EXPECT_NE(ServiceCode([&] { db_->ReplayABEntryChange(entry); }), 0u);
  EXPECT_FALSE(recorder_.reports.empty());
  LS_QABENTRY still;
  EXPECT_EQ(::LST_QAPI_ABEntryGet(Store(), 0, &id, &still), 0u);
  EXPECT_EQ(still.changes, 0x200000u);
  db_->TransferStoreDisconnect();
  try {
    db_->Disconnect();
  } catch (int) {
  }

  // The same data on a server without the fault. The first server had
  // carried the deletion out before it answered with the error, so the
  // kept change finds the entry gone and leaves the queue quietly.
  ASSERT_EQ(server_->Stop(), 0);
  std::unique_ptr<CalServer> second(new CalServer(
      {"--data", server_->dir() + "/calendar.data", "--clock", std::to_string(kClock)}));
  ASSERT_TRUE(second->Start());
  db_.reset();
  profile_.reset(new CMotifProfile(KDR_String(second->Profile(false, "").c_str())));
  rd_ = new ReplayDatabase(profile_.get());
  db_.reset(rd_);
  db_->SetOfflinePath(KDR_String(dir_.c_str()));
  db_->SetReconcileChoices(false, true, true);
  SignOn();
  db_->TransferStoreConnect(false);
  db_->TransferStoreSignOn(kMarenId);
  recorder_.reports.clear();
  ASSERT_EQ(ServerName(id, book), "");
  EXPECT_EQ(ReplayEntries(), 1);
  EXPECT_TRUE(recorder_.reports.empty());
  EXPECT_EQ(EntriesQueued(), 0u);
  db_->TransferStoreDisconnect();
  db_->Disconnect();
  db_.reset();
}

TEST_F(ABReplayTest, BitsOfNoKnownChangeAreAnInternalErrorAndStayQueued) {
  StartSignedOn();
  db_->TransferStoreCreate(db_->GetItemRecord(), true, false);
  db_->TransferStoreSignOn(kMarenId);
  LS_QABENTRY entry{{1, 77, 0}, 0x10, 0};
  EXPECT_FALSE(db_->ReplayABEntryChange(entry));
  LS_QADDBOOK book{{77, 1}, 0x4, 0};
  EXPECT_FALSE(db_->ReplayAddressBookChange(book));
  EXPECT_EQ(recorder_.reports.size(), 2u);
  EXPECT_TRUE(recorder_.HasInternal("KDR_DatabaseLST", 1170));
}

// The streams of an entry go to a host that keeps streams (here another
// store, as the calendar session is when working off-line): each in its
// own kind, only the changed ones on a rewrite.
class ABStreamReplayTest : public ABReplayTest {
 protected:
  void BeginOnStore() {
    StartSignedOn();
    // The host: a store signed on as the user.
    db_->TransferStoreCreate(db_->GetItemRecord(), false, false);
    ASSERT_NO_FATAL_FAILURE(GoOffline());
    // The local side: a second store.
    std::string second = dir_ + "local/";
    ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
    rd_->secondStore = KDR_String(second.c_str());
    db_->TransferStoreCreate(db_->GetItemRecord(), true, true);
    db_->TransferStoreSignOn(kMarenId);
  }

  std::string Stream(BA_PTR session, const VELAPI_xFHId& id, uint32_t kind) {
    char text[256] = {};
    uint32_t length = 0;
    if (::ABEntryStreamGet(session, 0, kind, &id, text, sizeof text - 1, &length) != 0) return "";
    return text;
  }
};

const char* const kStreamTexts[6] = {"general notes", "history", "bitmap",
                                     "personal notes", "other addresses", "other phones"};

TEST_F(ABStreamReplayTest, ACreatedEntryTakesEachStreamInItsOwnKind) {
  BeginOnStore();
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = {4096, 1};
  std::strcpy(entry.last_name, "Streams");
  VELAPI_xFHId local = {};
  ASSERT_EQ(::ABEntryCreate(Store(), 0, &entry, nullptr, &local), 0u);
  for (uint32_t kind = 0; kind < 6; ++kind) {
    uint32_t reference = 0;
    ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, kind, &local, kStreamTexts[kind], &reference),
              0u);
  }
  EXPECT_EQ(ReplayEntries(), 1);
  EXPECT_TRUE(recorder_.reports.empty());
  // The host queued its new entry; that is where to find it.
  LS_QABENTRY made;
  uint8_t end = 1;
  ASSERT_EQ(::LST_QAPI_ABEntryEnum(db_->GetSession(), 0, 1, &made, nullptr, &end), 0u);
  ASSERT_EQ(end, 0);
  for (uint32_t kind = 0; kind < 6; ++kind)
    EXPECT_EQ(Stream(db_->GetSession(), made.xFHId, kind), kStreamTexts[kind]) << kind;
}

TEST_F(ABStreamReplayTest, ARewriteCopiesOnlyTheStreamsThatChanged) {
  BeginOnStore();
  // The same entry on both sides, as a download leaves it.
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = {4096, 1};
  entry.xItemId = kMarenId;
  std::strcpy(entry.last_name, "Both");
  VELAPI_xFHId id = {};
  ASSERT_EQ(::ABEntryCreate(db_->GetSession(), 0, &entry, nullptr, &id), 0u);
  for (uint32_t kind : {1u, 3u}) {
    uint32_t reference = 0;
    ASSERT_EQ(::ABEntryStreamReplace(db_->GetSession(), 0, kind, &id, "before", &reference), 0u);
  }
  ASSERT_EQ(::ABEntryGetById(db_->GetSession(), 0, 0, &id, &entry), 0u);
  db_->TransferStoreABEntryAdd(entry);
  EXPECT_EQ(Stream(Store(), id, AB_STREAM_NOTE), "before");
  // Off-line only the history changes.
  uint32_t reference = 0;
  ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, AB_STREAM_HISTORY, &id, "after", &reference), 0u);
  LS_QABENTRY queued;
  ASSERT_EQ(::LST_QAPI_ABEntryGet(Store(), 0, &id, &queued), 0u);
  EXPECT_EQ(queued.changes, 0x1000000u);
  EXPECT_EQ(ReplayEntries(), 1);
  EXPECT_TRUE(recorder_.reports.empty());
  EXPECT_EQ(Stream(db_->GetSession(), id, AB_STREAM_HISTORY), "after");
  EXPECT_EQ(Stream(db_->GetSession(), id, AB_STREAM_NOTE), "before");
}

TEST_F(ABReplayTest, AStreamTheServerCannotKeepIsReportedAndStaysQueued) {
  StartSignedOn();
  VELAPI_xAddressBookId book = ServerBook("Team");
  VELAPI_xFHId id = ServerEntry(book, "Noted");
  Download(book, {id});
  uint32_t reference = 0;
  ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, AB_STREAM_HISTORY, &id, "history", &reference),
            0u);
  ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, AB_STREAM_NOTE, &id, "note", &reference), 0u);
  LS_QABENTRY entry;
  bool end = true;
  db_->UploadNextABEntryChange(entry, end);
  ASSERT_FALSE(end);
  EXPECT_FALSE(db_->ReplayABEntryChange(entry));
  // The personal notes come before the history: their failure is the one
  // reported.
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].label, 1183);
  EXPECT_EQ(recorder_.reports[0].code, 0x13271u);
  EXPECT_EQ(EntriesQueued(), 1u);
}

TEST_F(ABReplayTest, AnEntryCreatedWithNotesIsCreatedOnceThoughTheNotesCannotGo) {
  StartSignedOn();
  VELAPI_xAddressBookId book = ServerBook("Team");
  Download(book, {});
  VELAPI_AddressBookEntry entry;
  ::ABEntryClear(&entry);
  entry.xAddressBookId = book;
  std::strcpy(entry.last_name, "Fresh");
  VELAPI_xFHId local = {};
  ASSERT_EQ(::ABEntryCreate(Store(), 0, &entry, nullptr, &local), 0u);
  uint32_t reference = 0;
  ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, AB_STREAM_GENERAL, &local, "notes", &reference),
            0u);
  EXPECT_EQ(ReplayEntries(), 1);
  ASSERT_EQ(recorder_.reports.size(), 1u);
  EXPECT_EQ(recorder_.reports[0].label, 1182);
  EXPECT_EQ(EntriesQueued(), 0u);
  EXPECT_EQ(ServerNames(book), std::vector<std::string>{"Fresh"});
}

TEST_F(ABReplayTest, ARewriteGoesToTheServerWithoutTheStreamsItCannotKeep) {
  StartSignedOn();
  VELAPI_xAddressBookId book = ServerBook("Team");
  VELAPI_xFHId id = ServerEntry(book, "Moved");
  Download(book, {id});
  // The store queues a change of the other addresses as a rewrite.
  uint32_t reference = 0;
  ASSERT_EQ(::ABEntryStreamReplace(Store(), 0, AB_STREAM_OTHER_ADDRESSES, &id, "Old Town 1",
                                   &reference),
            0u);
  Rename(Store(), id, book, "Moved (off-line)");
  EXPECT_EQ(ReplayEntries(), 1);
  EXPECT_TRUE(recorder_.reports.empty());
  EXPECT_EQ(EntriesQueued(), 0u);
  EXPECT_EQ(ServerName(id, book), "Moved (off-line)");
}

}  // namespace
