// The same client-API calls against calserver and against a local store:
// each case writes through the public calls, reads back through them, and
// both sessions must give the same records.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_group.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_task.h"
#include "lib/api/velapi_lists.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_store.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"
#include "tests/lib/api/lst_test_util.h"

namespace {

// Runs the same client-API calls on a server session and on a local-store session and compares the
// outcome as text. Before each test the server's people, tasks and agenda are copied into the new
// store, so both sides start from the same records. Each case function takes just a session and
// returns what it read back, or the failing return code. The comparing test runs every case on
// remote_ first and on local_ second, within one test, so records written by one case are still
// there for the cases after it.
class EndToEnd : public RemoteAndLocalTest {
 protected:
  // The copies run on a local session that is connected and has its owner set but has no base open
  // yet; the calendar is opened once the store is filled.
  void SetUp() override {
    // This must be a writable array and not a pointer to a literal, because mkdtemp replaces the
    // six X characters in place.
    char dir[] = "/tmp/qvlsXXXXXX";
    ASSERT_NO_FATAL_FAILURE(StartRemoteAndLocal(dir));
    CopyPeople();
    CopyTasks();
    CopyAgenda();
    ASSERT_NO_FATAL_FAILURE(OpenLocalCalendar(local_));
  }
  // The server's people, written into the store as a download would.
  void CopyPeople() {
    // Reading is a two-step exchange: the select call leaves a result set and hands back its id,
    // and the enum call turns that set into a list. One enum call with a limit of 500 is made, so
    // the sample people have to fit in a single batch.
    uint32_t set = 0, count = 0, end = 0;
    ASSERT_EQ(0u, ItemSelect(remote_, 0, 0, 0, &set, &count));
    BK_LIST list = nullptr;
    ASSERT_EQ(0u, ItemEnum(remote_, 1, 0, set, 500, &list, &end));
    VELAPI_xItemId id;
    VELAPI_Item item;
    uint32_t r = BK_ListGetFirst(list, &id, &item);
    // Any nonzero code ends the walk, which is also how an exhausted or empty list shows itself.
    for (; r == 0; r = BK_ListGetNext(list, &id, &item)) {
      // This is the one field changed on the way into the store. ReadPerson leaves it out of its
      // text, so the two sides still compare equal.
      item.password_required = 0;
      ASSERT_EQ(0u, LST_ItemAddOrUpdate(local_, 0, &item));
    }
    BK_ListDestroy(&list);
  }

  // Maren's tasks, likewise.
  void CopyTasks() {
    uint32_t set = 0, count = 0;
    VELAPI_xItemId owner = kMaren;
    // The owner is the only criterion given, so the store receives Maren's tasks and nobody
    // else's.
    ASSERT_EQ(0u, TaskSelect(remote_, 0, 0, 0, &owner, nullptr, nullptr, nullptr, nullptr, &set,
                             &count));
    BK_LIST list = nullptr;
    uint8_t end = 0;
    ASSERT_EQ(0u, TaskEnum(remote_, 1, 0, set, 500, &list, &end));
    VELAPI_xTaskId id;
    VELAPI_Task task;
    uint32_t r = BK_ListGetFirst(list, &id, &task);
    for (; r == 0; r = BK_ListGetNext(list, &id, &task)) {
      ASSERT_EQ(0u, LST_TaskAddOrUpdate(local_, 0, &task));
    }
    BK_ListDestroy(&list);
  }

  // Maren's attendances with their instances and events, likewise.
  void CopyAgenda() {
    BK_LIST items = nullptr;
    // The list carries one key, Maren's id, and no data record beside it.
    ASSERT_EQ(0u, BK_ListCreate(&items, 4, 0, BK_LIST_PLAIN, nullptr, nullptr));
    ASSERT_EQ(0u, BK_ListAddLast(items, &kMaren, nullptr));
    uint32_t set = 0, count = 0, done = 0;
    // A range of 0 to 0 with zero masks is the same request as the "whole agenda" case, so the
    // copy isn't limited to the sample day.
    ASSERT_EQ(0u, AttendSelect(remote_, 0, 0, 0, 0, 0, 0, items, &set, &count));
    BK_ListDestroy(&items);
    // Without this check an empty selection would make every agenda case compare "count 0:" with
    // "count 0:" and pass without testing anything.
    ASSERT_GT(count, 0u);
    BK_LIST events = nullptr, instances = nullptr, atts = nullptr;
    ASSERT_EQ(0u, AttendEnum(remote_, 1, 0, set, 500, &events, &instances, &atts, &done));
    VELAPI_xEvendId eid;
    VELAPI_Event e;
    // Events go in first, then instances, then attendances, so a record is written after the ones
    // its id refers to.
    for (uint32_t r = BK_ListGetFirst(events, &eid, &e); r == 0;
         r = BK_ListGetNext(events, &eid, &e)) {
      ASSERT_EQ(0u, LST_EventAddOrUpdate(local_, 0, &e));
    }
    VELAPI_xInstanceId iid;
    VELAPI_EventInstance i;
    for (uint32_t r = BK_ListGetFirst(instances, &iid, &i); r == 0;
         r = BK_ListGetNext(instances, &iid, &i)) {
      ASSERT_EQ(0u, LST_InstanceAddOrUpdate(local_, 0, &i));
    }
    VELAPI_xEvInstAttId aid;
    VELAPI_EventAttendance a;
    for (uint32_t r = BK_ListGetFirst(atts, &aid, &a); r == 0;
         r = BK_ListGetNext(atts, &aid, &a)) {
      ASSERT_EQ(0u, LST_AttendAddOrUpdate(local_, 0, &a));
    }
    BK_ListDestroy(&events);
    BK_ListDestroy(&instances);
    BK_ListDestroy(&atts);
  }
};

// Each case: what it does on one session, as a text of the records read
// back (ids left out: the two sides draw their own).
struct Case {
  // Used only in failure messages, to tell which case differed.
  const char* name;
  // A std::function, so the table can hold plain functions as well as lambdas that fix a minute
  // range for Agenda.
  std::function<std::string(BA_PTR)> run;
};

// Gives a return code as hex text, for instance 26 as "rc=1a". The comparing test searches for the
// "rc=" prefix to recognise a failure, so the prefix must stay and no sample title or name may
// contain it.
std::string Code(uint32_t rc) {
  std::ostringstream out;
  out << "rc=" << std::hex << rc;
  return out.str();
}

// Creates a task, reads it back by the id the session handed out, then replaces its comment and
// reads that too. The id is used for the calls but kept out of the text.
std::string TaskRoundTrip(BA_PTR s) {
  VELAPI_Task t;
  // Zeroing the record gives both sessions the same value in every field that isn't set below,
  // instead of whatever the stack held.
  memset(&t, 0, sizeof t);
  t.owner = kMaren;
  strcpy(t.title, "End-to-end task");
  t.priority = 2;
  t.status = 40;
  t.due_time = 19000000;
  VELAPI_xTaskId id{};
  uint32_t rc = TaskCreate(s, 0, &t, &id);
  if (rc != 0) return Code(rc);
  VELAPI_Task back;
  if ((rc = TaskGetById(s, 0, &id, &back)) != 0) return Code(rc);
  uint32_t sid = 0;
  if ((rc = TaskCommentReplace(s, 0, &id, "bring the figures", &sid)) != 0) return Code(rc);
  char comment[64] = {0};
  uint32_t length = 0;
  if ((rc = TaskCommentGet(s, 0, &id, comment, sizeof comment, &length)) != 0) return Code(rc);
  std::ostringstream out;
  // The casts make the fields print as numbers even where their type is a narrow one that a stream
  // would print as a character. The reported comment length is part of the text, so both sides
  // must also count the comment's bytes alike.
  out << back.title << "|" << int(back.priority) << "|" << int(back.status) << "|"
      << back.due_time << "|owner " << back.owner.number << "|" << comment << "|" << length;
  return out.str();
}

// Adds one task and lists what the owner selection returns. That can include the copied tasks and
// the one TaskRoundTrip made, so the text depends on the earlier cases having run on both
// sessions.
std::string TaskSelection(BA_PTR s) {
  VELAPI_Task t;
  memset(&t, 0, sizeof t);
  t.owner = kMaren;
  strcpy(t.title, "Selected task");
  t.priority = 7;
  VELAPI_xTaskId id{};
  uint32_t rc = TaskCreate(s, 0, &t, &id);
  if (rc != 0) return Code(rc);
  uint32_t times[10] = {0};
  uint8_t bounds[4] = {0, 0, 0, 0};
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  VELAPI_xItemId owner = kMaren;
  rc = TaskSelectExt(s, 0, 0, 0, &owner, nullptr, nullptr, nullptr, nullptr, nullptr, times,
                     bounds, 0, &set, &count, &cut);
  if (rc != 0) return Code(rc);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  if ((rc = TaskEnum(s, 1, 0, set, 50, &list, &end)) != 0) return Code(rc);
  // Sorting makes the text independent of the order in which a side enumerates, and a multiset
  // keeps two tasks with the same title as two entries.
  std::multiset<std::string> titles;
  VELAPI_xTaskId key;
  VELAPI_Task rec;
  for (uint32_t r = BK_ListGetFirst(list, &key, &rec); r == 0; r = BK_ListGetNext(list, &key, &rec))
    titles.insert(rec.title);
  BK_ListDestroy(&list);
  std::string out = "count " + std::to_string(count) + ":";
  for (const std::string& x : titles) out += " " + x;
  return out;
}

// Creates a private group owned by Maren and finds it again by a name pattern. The groups are
// written in the order of the enumeration, unsorted, so a second group matching "Zeta*" would make
// that order part of the comparison.
std::string GroupRoundTrip(BA_PTR s) {
  VELAPI_Group g;
  memset(&g, 0, sizeof g);
  g.kind = GROUP_PRIVATE;
  g.item1 = g.item2 = kMaren;
  strcpy(g.name, "Zeta crew");
  VELAPI_xGroupId id{};
  uint32_t rc = GroupCreate(s, 0, &g, &id);
  if (rc != 0) return Code(rc);
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  if ((rc = GroupSelectByName(s, 0, 1, "Zeta*", 0, 0, 10, &set, &count, &cut)) != 0)
    return Code(rc);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  if ((rc = GroupEnum(s, 1, 0, set, 10, &list, &end)) != 0) return Code(rc);
  std::string out = "count " + std::to_string(count);
  VELAPI_xGroupId key;
  VELAPI_Group rec;
  for (uint32_t r = BK_ListGetFirst(list, &key, &rec); r == 0; r = BK_ListGetNext(list, &key, &rec))
    out += std::string("|") + rec.name + " kind " + std::to_string(rec.kind) + " owner " +
           std::to_string(rec.item1.number);
  BK_ListDestroy(&list);
  return out;
}

// Creates a book, finds it by name, then stores an entry in it and reads that back. The search is
// written "zeta*" while the book is "Zeta contacts", so both sides must treat upper and lower case
// alike. The book's type is left at zero on creation and printed as read back.
std::string BookAndEntry(BA_PTR s) {
  VELAPI_AddressBook b;
  memset(&b, 0, sizeof b);
  strcpy(b.name, "Zeta contacts");
  VELAPI_xAddressBookId book{};
  uint32_t rc = AddressBookCreate(s, 0, &book, &b);
  if (rc != 0) return Code(rc);
  uint32_t set = 0, count = 0;
  uint8_t cut = 0;
  if ((rc = AddressBookSelect(s, 0, 1, "zeta*", 0, 0, 10, &set, &count, &cut)) != 0)
    return Code(rc);
  BK_LIST list = nullptr;
  uint8_t end = 0;
  if ((rc = AddressBookEnum(s, 1, 0, set, 10, &list, &end)) != 0) return Code(rc);
  std::string out = "books " + std::to_string(count);
  VELAPI_xAddressBookId key;
  VELAPI_AddressBook rec;
  for (uint32_t r = BK_ListGetFirst(list, &key, &rec); r == 0; r = BK_ListGetNext(list, &key, &rec))
    out += std::string("|") + rec.name + " type " + std::to_string(rec.type);
  BK_ListDestroy(&list);
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  e.xAddressBookId = book;
  e.xItemId = kMaren;  // the creator, as the local store records it
  strcpy(e.last_name, "Okafor");
  strcpy(e.first_name, "Lena");
  strcpy(e.home.city, "Lagos");
  VELAPI_xFHId entry{};
  // The text gathered so far is kept in front of the code, so "rc=" can stand in the middle of a
  // result and not just at its start.
  if ((rc = ABEntryCreate(s, 0, &e, nullptr, &entry)) != 0) return out + "|" + Code(rc);
  // The server keeps an entry as a field holder without its header: a read
  // keeps the ids the caller names, as a list view passes its row's ids.
  VELAPI_AddressBookEntry back;
  memset(&back, 0, sizeof back);
  back.xABEntryId = entry;
  back.xAddressBookId = e.xAddressBookId;
  back.xItemId = e.xItemId;
  if ((rc = ABEntryGetById(s, 0, 0, &entry, &back)) != 0) return out + "|" + Code(rc);
  out += std::string("|") + back.last_name + "," + back.first_name + "," + back.home.city;
  // The book id differs between the sides, so it is compared here with the id this session drew
  // and only the answer goes into the text.
  bool same_book = xAddressBookIdIsEqual(&back.xAddressBookId, &book);
  out += std::string(" in ") + (same_book ? "its" : "another") + " book, item " +
         std::to_string(back.xItemId.number) + ":" + std::to_string(back.xItemId.node);
  return out;
}

// An entry rewritten in mode 1 with a name list: only the named fields are
// taken from the record passed, the others stay as stored.
std::string EntryPartialUpdate(BA_PTR s) {
  VELAPI_AddressBook book;
  memset(&book, 0, sizeof book);
  book.type = 1;
  strcpy(book.name, "partial");
  VELAPI_xAddressBookId bookId{};
  uint32_t rc = AddressBookCreate(s, 0, &bookId, &book);
  if (rc != 0) return Code(rc);
  VELAPI_AddressBookEntry e;
  memset(&e, 0, sizeof e);
  e.xAddressBookId = bookId;
  e.xItemId = kMaren;
  strcpy(e.last_name, "Okafor");
  strcpy(e.first_name, "Lena");
  strcpy(e.home.city, "Lagos");
  VELAPI_xFHId entry{};
  if ((rc = ABEntryCreate(s, 0, &e, nullptr, &entry)) != 0) return Code(rc);
  // The record passed differs from the stored one in three ways: a new last name, a new city and
  // an empty first name. Only LASTNAME is named, so the expected result is
  // "Okafor-Brandt,Lena,Lagos"; "Accra" or a blank first name would show that an unnamed field was
  // taken.
  VELAPI_AddressBookEntry change;
  memset(&change, 0, sizeof change);
  change.xABEntryId = entry;
  change.xAddressBookId = bookId;
  change.xItemId = kMaren;
  strcpy(change.last_name, "Okafor-Brandt");
  strcpy(change.home.city, "Accra");
  BK_LIST names = nullptr;
  FieldNameListCreate(&names);
  for (const char* name : {"LASTNAME"}) {
    // The buffer has the full field-name size and is zeroed, so no stray bytes follow the name.
    char key[VELAPI_FIELD_NAME_SIZE] = {0};
    strcpy(key, name);
    BK_ListAddLast(names, key, nullptr);
  }
  rc = ABEntryUpdate(s, 1, &change, names);
  // The list is released before the code is checked, so a failed update doesn't leak it.
  BK_ListDestroy(&names);
  if (rc != 0) return Code(rc);
  VELAPI_AddressBookEntry back;
  memset(&back, 0, sizeof back);
  back.xABEntryId = entry;
  back.xAddressBookId = bookId;
  back.xItemId = kMaren;
  if ((rc = ABEntryGetById(s, 0, 0, &entry, &back)) != 0) return Code(rc);
  return std::string(back.last_name) + "," + back.first_name + "," + back.home.city;
}

// Prints ids, unlike the cases that create records: people are copied with their ids, so these
// match on both sides. A set puts them in one order.
std::string X400People(BA_PTR s) {
  std::string out;
  for (const char* search : {"S=Okafor", "S=Lind*/G=Maren", "G=Ilse", "S=Nobody"}) {
    uint32_t set = 0, count = 0, end = 0;
    uint8_t cut = 0;
    uint32_t rc = ItemSelectByX400(s, 0, search, 0, 100, &set, &count, &cut);
    if (rc != 0) return Code(rc);
    BK_LIST list = nullptr;
    std::set<std::string> ids;
    // A search without a match skips the enumeration and still leaves its own text, such as
    // "S=Nobody ->; ".
    if (count > 0) {
      if ((rc = ItemEnum(s, 1, 0, set, 100, &list, &end)) != 0) return Code(rc);
      VELAPI_xItemId key;
      VELAPI_Item rec;
      for (uint32_t r = BK_ListGetFirst(list, &key, &rec); r == 0;
           r = BK_ListGetNext(list, &key, &rec))
        ids.insert(std::to_string(key.number) + ":" + std::to_string(key.node));
      BK_ListDestroy(&list);
    }
    out += std::string(search) + " ->";
    for (const std::string& i : ids) out += " " + i;
    out += "; ";
  }
  return out;
}

std::string ReadPerson(BA_PTR s) {
  VELAPI_xItemId tobin{301, 1};
  VELAPI_Item item;
  uint32_t rc = ItemGetById(s, &tobin, &item);
  if (rc != 0) return Code(rc);
  // The name buffer holds two strings: the surname at its start and the given name at offset 41.
  return std::string(item.x400_name) + "|" + (item.x400_name + 41) + "|class " +
         std::to_string(item.item_class);
}

// Maren's attendances of a minute range that pass the masks, as
// "event:instance" texts, with the titles of their events.
std::string Agenda(BA_PTR s, uint32_t start, uint32_t end, uint32_t include) {
  BK_LIST items = nullptr;
  BK_ListCreate(&items, 4, 0, BK_LIST_PLAIN, nullptr, nullptr);
  BK_ListAddLast(items, &kMaren, nullptr);
  uint32_t set = 0, count = 0, done = 0;
  uint32_t rc = AttendSelect(s, 0, 0, include, 0, start, end, items, &set, &count);
  BK_ListDestroy(&items);
  if (rc != 0) return Code(rc);
  std::string out = "count " + std::to_string(count) + ":";
  // Returns before any result list is requested, so there is nothing to destroy.
  if (count == 0) return out;
  BK_LIST events = nullptr, instances = nullptr, atts = nullptr;
  if ((rc = AttendEnum(s, 1, 0, set, 75, &events, &instances, &atts, &done)) != 0)
    return Code(rc);
  std::set<std::string> seen;
  VELAPI_xEvInstAttId aid;
  VELAPI_EventAttendance a;
  for (uint32_t r = BK_ListGetFirst(atts, &aid, &a); r == 0; r = BK_ListGetNext(atts, &aid, &a)) {
    VELAPI_Event e;
    // The lookup's code isn't checked; the zeroed record makes an event missing from the list show
    // as an empty title.
    memset(&e, 0, sizeof e);
    BK_ListGet(events, &aid.xInstanceId.xEventId, &e);
    seen.insert(std::to_string(aid.xInstanceId.xEventId.number) + ":" +
                std::to_string(aid.xInstanceId.instance) + " " + e.title);
  }
  for (const std::string& x : seen) out += " " + x;
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&atts);
  return out;
}

// The local store knows only the events that came with Maren's attendances, so the counts agree as
// long as she attends each event she owns in the sample data.
std::string OwnEvents(BA_PTR s) {
  uint32_t set = 0, count = 0, done = 0;
  uint32_t rc = EventSelectForOwner(s, 0, 0, 0, kMaren, &set, &count);
  if (rc != 0) return Code(rc);
  BK_LIST events = nullptr;
  if ((rc = EventEnum(s, 1, 0, set, 100, &events, nullptr, nullptr, &done)) != 0)
    return Code(rc);
  // Equal titles collapse into one here, but the count in front of them still reveals a difference
  // in number.
  std::set<std::string> titles;
  VELAPI_xEvendId id;
  VELAPI_Event e;
  for (uint32_t r = BK_ListGetFirst(events, &id, &e); r == 0; r = BK_ListGetNext(events, &id, &e))
    titles.insert(e.title);
  BK_ListDestroy(&events);
  std::string out = "count " + std::to_string(count) + ":";
  for (const std::string& t : titles) out += " " + t;
  return out;
}

// Integer division drops the time of day: 18909180 / 1440 is 13131, and 13131 * 1440 is 18908640,
// so the meeting starts 540 minutes, or 9 hours, into the day. The one-day case therefore covers
// 18908640 to 18910079, both ends included.
constexpr uint32_t kSampleDay = 18909180 / 1440 * 1440;  // the day of the first meeting

TEST_F(EndToEnd, SignedOnItemCarriesItsNodeOnBothSessions) {
  for (BA_PTR s : {remote_, local_}) {
    // Starts as 0:0, so a call that succeeds without filling in the id, or fills in the number but
    // not the node, fails the comparison.
    VELAPI_xItemId me{0, 0};
    ASSERT_EQ(0u, SessionItemIdGet(s, &me));
    EXPECT_TRUE(xItemIdIsEqual(&me, &kMaren)) << me.number << ":" << me.node;
  }
}

TEST_F(EndToEnd, SameRecordsFromServerAndLocalStore) {
  const Case cases[] = {
      {"task create, read, comment", TaskRoundTrip},
      {"task select by owner, enumerate", TaskSelection},
      {"group create, select by name, enumerate", GroupRoundTrip},
      {"address book and entry", BookAndEntry},
      {"entry rewritten field by field", EntryPartialUpdate},
      {"X.400 directory searches", X400People},
      {"person read", ReadPerson},
      {"agenda of one day",
       [](BA_PTR s) { return Agenda(s, kSampleDay, kSampleDay + 1439, 0); }},
      {"agenda of three days",
       [](BA_PTR s) { return Agenda(s, kSampleDay, kSampleDay + 3 * 1440 - 1, 0); }},
      {"whole agenda", [](BA_PTR s) { return Agenda(s, 0, 0, 0); }},
      {"confirmed and attending", [](BA_PTR s) { return Agenda(s, 0, 0, 0x8); }},
      {"own events", OwnEvents},
  };
  for (const Case& c : cases) {
    std::string server = c.run(remote_);
    std::string local = c.run(local_);
    EXPECT_EQ(server, local) << c.name;
    // Two sides failing with the same code would compare equal, so the server's text must also be
    // free of codes. The local text needs no check of its own, since the line above already ties
    // it to the server's.
    EXPECT_EQ(std::string::npos, server.find("rc=")) << c.name << ": " << server;
  }
}

}  // namespace
