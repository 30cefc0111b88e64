// The address book's windows and dialogs under a private X server: Maren
// signed on to calserver with her store open as the address book's session,
// the preferences loaded, and books made in the store.
#ifndef QV_TESTS_ADDRESSBOOK_AB_GUI_FIXTURE_H
#define QV_TESTS_ADDRESSBOOK_AB_GUI_FIXTURE_H

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "addressbook/core/KDR_ABDates.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "lib/api/api_abentry.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "tests/app/session/session_fixture.h"
#include "tests/data/entry_support.h"
#include "tests/views/motif/window_fixture.h"

class ABGuiTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    qv::AddResourceLines(window_fixture::FallbackLines());
    ASSERT_NO_FATAL_FAILURE(StartServer(ServerLines()));
    SignOn();
    KDR_GenPrefsDlog::LoadGenPrefs(db_);
    ASSERT_NO_FATAL_FAILURE(MakeLocalStore());
    ASSERT_TRUE(db_->ABOpenForCalendarSession());
    KDR_AdBookPrefs::LoadPrefs(db_);
  }
  // Lines added to the server's sample (limits of the node's profile).
  virtual std::vector<std::string> ServerLines() const { return {}; }
  void TearDown() override {
    if (db_ != nullptr) db_->ABCloseSession();
    SessionTest::TearDown();
  }
  // A personal book of Maren's; `label1` names its first user field.
  VELAPI_xAddressBookId MakeBook(const char* name, const char* label1 = "") {
    VELAPI_AddressBook book = {};
    book.type = 2;
    book.owner = kMaren;
    std::snprintf(book.name, sizeof book.name, "%s", name);
    std::snprintf(book.texts9[0], sizeof book.texts9[0], "%s", label1);
    VELAPI_xAddressBookId id{};
    db_->AddressBookCreate(0, id, book);
    return id;
  }
  // An entry of Maren's in the book.
  VELAPI_xFHId MakeEntry(const VELAPI_xAddressBookId& book, const char* last,
                         const char* first = "", const char* company = "") {
    VELAPI_AddressBookEntry entry = EntryRecord(book, last, first, company);
    VELAPI_xFHId id = {};
    db_->ABEntryCreate(0, entry, id);
    return id;
  }
  // The record of such an entry, not yet stored.
  static VELAPI_AddressBookEntry EntryRecord(const VELAPI_xAddressBookId& book, const char* last,
                                             const char* first, const char* company) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = book;
    entry.xItemId = kMaren;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    std::snprintf(entry.first_name, sizeof entry.first_name, "%s", first);
    std::snprintf(entry.company.company, sizeof entry.company.company, "%s", company);
    return entry;
  }
  // An entry of Maren's in the book whose birthday, 2 January 1970, stands
  // in the agenda as a daily note of `attendees` on its next occurrence;
  // the note's id into `note`.
  VELAPI_xFHId MakeBirthdayEntry(const VELAPI_xAddressBookId& book, const char* last,
                                 const char* first,
                                 std::initializer_list<VELAPI_xItemId> attendees,
                                 VELAPI_xEvendId& note) {
    VELAPI_AddressBookEntry entry = EntryRecord(book, last, first, "");
    entry.personal.birthday = {2, 0, 1970};
    uint32_t start = 0;
    KDR_ABNextOccurrenceStart(entry.personal.birthday, start);
    note = qvtest::CreateEntry(*db_, attendees, start, 1440, first, 3);
    entry.personal.birthday_att = {{note, 1}, kMaren};
    VELAPI_xFHId id = {};
    db_->ABEntryCreate(0, entry, id);
    return id;
  }
};

#endif
