// Putting tasks, address books and entry summaries into the agenda cache:
// what a put flags, which change list it lands on, and which notices the
// data views then get.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/KDR_ABSubRec.h"
#include "tests/data/data_fixture.h"
#include "views/core/KDR_DataView.h"

namespace {

// Writes one word per notice to a log it is handed, so the order of the words is the order in
// which the view was told. The log belongs to the caller and must outlive the view. No expectation
// contains "events", so a stray event notice makes a comparison fail.
class LoggingView : public KDR_DataView {
 public:
  LoggingView(KDR_DataFrame* frame, std::vector<std::string>* log)
      : KDR_DataView(frame), log_(log) {
    SetTasksInterest(true);
    SetABEntriesInterest(true);
    SetAddressBooksInterest(true);
  }
  void EventsChanged(KDR_DataView*) override { log_->push_back("events"); }
  void TasksChanged(KDR_DataView*) override { log_->push_back("tasks"); }
  void ABEntriesChanged(KDR_DataView*) override { log_->push_back("entries"); }
  void AddressBooksChanged(KDR_DataView*) override { log_->push_back("books"); }
  void Rebuild() override {}

 private:
  std::vector<std::string>* log_;
};

class QuietFrame : public KDR_DataFrame {
 public:
  QuietFrame() : KDR_DataFrame(kMarenId, 1, 3) {}
  void ReloadData() override {}
  void ReloadBooks() override {}
};

class CachePutTest : public DataTest {
 protected:
  // Signed on, with a data view of Maren's agenda that logs its notices.
  void SetUp() override {
    KDR_DataView::InstallNotifier();
    // Start's ASSERT returns only from Start itself; without this wrapper a server that failed to
    // start would leave db_ null, and SignOn would still use it.
    ASSERT_NO_FATAL_FAILURE(Start());
    SignOn();
    frame_.reset(new QuietFrame);
    view_.reset(new LoggingView(frame_.get(), &log_));
  }
  // The view goes before its frame, and both before the cache they watch.
  void TearDown() override {
    view_.reset();
    frame_.reset();
    DataTest::TearDown();
    // Undoes the InstallNotifier of SetUp, so a later test in the same process does not begin with
    // a notifier it never installed.
    KDR_SetViewNotifier(nullptr);
  }
  // The notices of one notification round.
  std::vector<std::string> Notify() {
    // Clearing first means the result holds this round alone; an empty vector says the view was
    // told nothing.
    log_.clear();
    Cache()->NotifyChanges(nullptr, true);
    return log_;
  }
  std::vector<std::string> log_;
  std::unique_ptr<QuietFrame> frame_;
  std::unique_ptr<LoggingView> view_;
};

// The flags of the changed-task list's entries, by task.
bool OnChangedList(KDR_SharedData* cache, KDR_Task* wanted, uint32_t& flags) {
  // On a hit `flags` holds the flags listed for that task, because the walk stops there; on a miss
  // it keeps what the last call left. Any nonzero code ends the walk, so a failure reads as "not
  // listed".
  KDR_Task* task = nullptr;
  for (uint32_t c = cache->ChangedTaskFirst(flags, task); c == 0;
       c = cache->ChangedTaskNext(flags, task))
    if (task == wanted) return true;
  return false;
}

// One cached task goes through the whole test: put as new, renamed before its first notice, then
// changed row by row. Each notice resets the flags to 0, so a row sees no leftovers from the row
// before.
TEST_F(CachePutTest, ATaskUpdateFlagsEachFieldGroupThatChanged) {
  VELAPI_Task base;
  ASSERT_EQ(db_->TaskSetNull(base), 0u);
  base.owner = kMarenId;
  std::snprintf(base.title, sizeof base.title, "Plan the review");
  base.due_time = kClock + 1440;
  base.xTaskId = db_->TaskCreate(base);

  KDR_Task* task = nullptr;
  ASSERT_EQ(Cache()->PutTask(base, &task, 0), 0u);
  ASSERT_NE(task, nullptr);
  uint32_t flags = 0;
  ASSERT_TRUE(OnChangedList(Cache(), task, flags));
  EXPECT_EQ(flags, uint32_t(KDR_CHANGE_ADDED));
  EXPECT_EQ(task->GetRefCount(), 2);  // the task list's and the change list's
  // A change before the notice leaves a new task new.
  VELAPI_Task renamed = base;
  std::strcpy(renamed.title, "Plan the big review");
  ASSERT_EQ(Cache()->PutTask(renamed, &task, 0), 0u);
  EXPECT_EQ(task->GetFlags(), uint32_t(KDR_CHANGE_ADDED));
  EXPECT_EQ(Notify(), std::vector<std::string>{"tasks"});
  EXPECT_EQ(task->GetFlags(), 0u);
  // The notice took the task off the change list and dropped that list's reference, which leaves
  // the task list's.
  EXPECT_EQ(task->GetRefCount(), 1);

  typedef void (*Change)(VELAPI_Task&);
  const struct {
    const char* name;
    Change change;
    uint32_t flags;
  } cases[] = {
      {"nothing", [](VELAPI_Task&) {}, 0},
      {"title", [](VELAPI_Task& t) { std::strcpy(t.title, "Other"); },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_TITLE},
      {"priority", [](VELAPI_Task& t) { t.priority = 7; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_PRIORITY},
      {"completion time", [](VELAPI_Task& t) { t.completion_time = kClock; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_COMPLETION_TIME},
      {"must start", [](VELAPI_Task& t) { t.must_start_time = kClock; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_MUST_START},
      {"start reminder lead", [](VELAPI_Task& t) { t.start_reminder.value = 30; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_START_REMINDER},
      {"due", [](VELAPI_Task& t) { t.due_time += 60; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_DUE},
      {"due reminder flag", [](VELAPI_Task& t) { t.due_reminder.flags ^= 1; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_DUE_REMINDER},
      {"member 30", [](VELAPI_Task& t) { t.byte30 ^= 1; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_BYTE30},
      {"completion", [](VELAPI_Task& t) { t.status = 45; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_STATUS},
      {"member 32", [](VELAPI_Task& t) { t.byte32 ^= 1; },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_BYTE32},
      {"due and done",
       [](VELAPI_Task& t) {
         // The rows build on each other, so these values must differ from what earlier rows left:
         // status goes from 45 to 100 and completion time from kClock to kClock + 5. Repeating 45
         // or kClock would lose the matching flag.
         t.due_time += 1;
         t.status = 100;
         t.completion_time = kClock + 5;
       },
       KDR_CHANGE_UPDATED | KDR_CHANGE_TASK_DUE | KDR_CHANGE_TASK_STATUS |
           KDR_CHANGE_TASK_COMPLETION_TIME},
      // Compared by the client library but in no field group.
      {"security level", [](VELAPI_Task& t) { t.security_level ^= 1; }, KDR_CHANGE_UPDATED},
      // Not compared at all: no change.
      {"member 16", [](VELAPI_Task& t) { t.id16.number += 1; }, 0},
  };
  // Starts from the last record put and is read back from the cache after each row. A copied
  // change therefore stays for the rows after it, while one the cache did not take is dropped.
  VELAPI_Task current = renamed;
  for (const auto& c : cases) {
    VELAPI_Task changed = current;
    c.change(changed);
    ASSERT_EQ(Cache()->PutTask(changed, &task, 1), 0u) << c.name;
    EXPECT_EQ(task->GetFlags(), c.flags) << c.name;
    EXPECT_EQ(OnChangedList(Cache(), task, flags), c.flags != 0) << c.name;
    VELAPI_Task held;
    task->GetTask(held);
    // A change is copied; what the library holds equal is not.
    EXPECT_EQ(std::memcmp(&held, c.flags != 0 ? &changed : &current, sizeof held), 0) << c.name;
    EXPECT_EQ(Notify(), c.flags != 0 ? std::vector<std::string>{"tasks"}
                                     : std::vector<std::string>{})
        << c.name;
    task->GetTask(current);
  }
  // Create mode 1 refreshes only what is cached.
  VELAPI_Task stranger = base;
  stranger.xTaskId.number += 500;
  // Starts non-null, so the null below shows that the put cleared the pointer.
  KDR_Task* none = task;
  EXPECT_EQ(Cache()->PutTask(stranger, &none, 1), 0u);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(Cache()->GetChangedKinds(), 0u);
}

// Zeroing the record first makes two books built from the same arguments equal, which the "same"
// row relies on.
VELAPI_AddressBook Book(uint32_t number, const char* name) {
  VELAPI_AddressBook book;
  std::memset(&book, 0, sizeof book);
  book.xAddressBookId.number = number;
  book.xAddressBookId.node = 1;
  book.owner = kMarenId;
  std::snprintf(book.name, sizeof book.name, "%s", name);
  return book;
}

VELAPI_ABEntryShort Entry(uint32_t number, const char* lastName) {
  VELAPI_ABEntryShort entry;
  std::memset(&entry, 0, sizeof entry);
  entry.xABEntryId.node = 1;
  entry.xABEntryId.number = number;
  entry.xAddressBookId.number = 7;
  entry.xAddressBookId.node = 1;
  std::snprintf(entry.last_name, sizeof entry.last_name, "%s", lastName);
  return entry;
}

// PutAddressBook flags a cached book only when the record differs, while PutABEntry flags a cached
// entry as updated on each put. Book 7 and entry 70 are followed from creation on, so the object
// pointers must stay the same throughout.
TEST_F(CachePutTest, BooksAreFlaggedOnlyWhenChangedAndEntriesOnEveryPut) {
  KDR_AddressBook* book = nullptr;
  KDR_ABSubRec* entry = nullptr;
  ASSERT_EQ(Cache()->PutAddressBook(Book(7, "Clients"), &book, 0), 0u);
  ASSERT_EQ(Cache()->PutABEntry(Entry(70, "Ames"), &entry, 0), 0u);
  ASSERT_NE(book, nullptr);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(book->GetFlags(), uint32_t(KDR_CHANGE_ADDED));
  EXPECT_EQ(entry->GetFlags(), uint32_t(KDR_CHANGE_ADDED));
  EXPECT_EQ(Cache()->GetChangedKinds(), uint32_t(KDR_KIND_ABENTRIES | KDR_KIND_ADDRESSBOOKS));
  uint32_t flags = 0;
  KDR_ABSubRec* listedEntry = nullptr;
  KDR_AddressBook* listedBook = nullptr;
  ASSERT_EQ(Cache()->ChangedABEntryFirst(flags, listedEntry), 0u);
  EXPECT_EQ(listedEntry, entry);
  ASSERT_EQ(Cache()->ChangedBookFirst(flags, listedBook), 0u);
  EXPECT_EQ(listedBook, book);
  EXPECT_EQ(Cache()->ChangedBookNext(flags, listedBook), uint32_t(BK_LIST_EOL));
  EXPECT_EQ(book->GetRefCount(), 2);  // the book list's and the change list's
  // Entries are told before books although the book was put first: the notices do not follow the
  // order of the puts.
  EXPECT_EQ(Notify(), (std::vector<std::string>{"entries", "books"}));
  // The notice ends the change: a later one is an update, not a new object.
  EXPECT_EQ(book->GetFlags(), 0u);
  EXPECT_EQ(entry->GetFlags(), 0u);
  EXPECT_EQ(book->GetRefCount(), 1);

  const struct {
    const char* name;
    VELAPI_AddressBook book;
    uint32_t flags;
  } books[] = {
      {"same", Book(7, "Clients"), 0},
      // The time stamp is no part of the comparison.
      {"new time only",
       [] {
         VELAPI_AddressBook b = Book(7, "Clients");
         b.created = 12345;
         return b;
       }(),
       0},
      {"renamed", Book(7, "Customers"), KDR_CHANGE_UPDATED},
  };
  // Mode 0 creates only when the id is not cached, so each row must give back the same object. The
  // rename has to come last, as the rows before it compare against "Clients".
  for (const auto& c : books) {
    KDR_AddressBook* out = nullptr;
    ASSERT_EQ(Cache()->PutAddressBook(c.book, &out, 0), 0u) << c.name;
    EXPECT_EQ(out, book) << c.name;
    EXPECT_EQ(book->GetFlags(), c.flags) << c.name;
    EXPECT_EQ(Notify(), c.flags != 0 ? std::vector<std::string>{"books"}
                                     : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(book->GetFlags(), 0u) << c.name;
  }
  KDR_String name;
  book->GetName(name);
  EXPECT_STREQ(name.GetBuffer(), "Customers");

  // An entry put again reaches the views even when nothing changed.
  for (const char* last : {"Ames", "Amesbury"}) {
    KDR_ABSubRec* out = nullptr;
    ASSERT_EQ(Cache()->PutABEntry(Entry(70, last), &out, 1), 0u) << last;
    EXPECT_EQ(out, entry) << last;
    EXPECT_EQ(entry->GetFlags(), uint32_t(KDR_CHANGE_UPDATED)) << last;
    VELAPI_ABEntryShort held;
    entry->GetRecord(held);
    EXPECT_STREQ(held.last_name, last);
    EXPECT_EQ(Notify(), std::vector<std::string>{"entries"}) << last;
  }

  // An entry refreshed as deleted is told once, then leaves the cache.
  VELAPI_AddressBookEntry full;
  std::memset(&full, 0, sizeof full);
  // Filling in the id is enough to mark the cached entry. It stays in the cache until the notice,
  // so its flags can still be read through the old pointer; after that the test asks by id only.
  full.xABEntryId = Entry(70, "").xABEntryId;
  ASSERT_EQ(Cache()->RefreshABEntryRecord(full, 2), 0u);
  EXPECT_EQ(entry->GetFlags(), uint32_t(KDR_CHANGE_DELETED));
  EXPECT_EQ(Notify(), std::vector<std::string>{"entries"});
  KDR_ABSubRec* gone = nullptr;
  EXPECT_EQ(Cache()->FindABEntry(Entry(70, "").xABEntryId, gone), uint32_t(BK_LIST_NOTFOUND));

  // Create mode 1 makes nothing new, and tells nobody.
  KDR_AddressBook* noBook = book;
  KDR_ABSubRec* noEntry = nullptr;
  EXPECT_EQ(Cache()->PutAddressBook(Book(8, "Other"), &noBook, 1), 0u);
  EXPECT_EQ(Cache()->PutABEntry(Entry(71, "Baker"), &noEntry, 1), 0u);
  EXPECT_EQ(noBook, nullptr);
  EXPECT_EQ(noEntry, nullptr);
  EXPECT_EQ(Cache()->GetChangedKinds(), 0u);
  KDR_AddressBook* found = nullptr;
  EXPECT_EQ(Cache()->FindAddressBook(Book(8, "Other").xAddressBookId, found),
            uint32_t(BK_LIST_NOTFOUND));
}

}  // namespace
