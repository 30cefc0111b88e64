// Address-book logic over a real store: Maren signed on to calserver with
// her store in the test's directory open as the address-book session,
// books and entries made in it, and a criterion whose row answers fixed
// values.
#ifndef QV_TESTS_ADDRESSBOOK_CORE_AB_CORE_FIXTURE_H
#define QV_TESTS_ADDRESSBOOK_CORE_AB_CORE_FIXTURE_H

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "data/KDR_ABSearchChoice.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_security.h"
#include "tests/data/store_fixture.h"

class FixedChoice : public KDR_ABSearchChoice {
 public:
  FixedChoice(uint32_t kind, uint32_t qualifier, const char* value)
      : kind_(kind), qualifier_(qualifier), value_(value) {}
  void GetChoice(uint32_t& kind, uint32_t& qualifier, KDR_String& value) override {
    kind = kind_;
    qualifier = qualifier_;
    value = value_;
  }
  void SetChoice(uint32_t kind, uint32_t qualifier, const KDR_String& value) override {
    kind_ = kind;
    qualifier_ = qualifier;
    value_ = value;
  }

 private:
  uint32_t kind_;
  uint32_t qualifier_;
  KDR_String value_;
};

// Criterion kinds of the data layer's rows.
enum : uint32_t { kLast = 5, kFirst = 6, kAlias = 7, kCompany = 10 };

// The owner of the books and entries the tests make.
constexpr VELAPI_xItemId kOwner = kMarenId;

class ABCoreTest : public StoreTest {
 protected:
  void MakeDatabase() override { UseDatabase<FileCheckingDatabase>(); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StoreTest::SetUp());
    ASSERT_NO_FATAL_FAILURE(StartSignedOn());
    db_->CreateLocalStore(KDR_String(dir_.c_str()));
    ASSERT_TRUE(db_->ABOpenForCalendarSession());
  }
  void TearDown() override {
    if (db_ != nullptr) db_->ABCloseSession();
    StoreTest::TearDown();
  }

  VELAPI_xAddressBookId MakeBook(const char* name, uint32_t type = 2,
                                 const char* label1 = "", const char* label2 = "",
                                 const char* label3 = "", const char* label4 = "") {
    VELAPI_AddressBook book = {};
    book.type = type;
    book.owner = kOwner;
    std::snprintf(book.name, sizeof book.name, "%s", name);
    std::snprintf(book.texts9[0], sizeof book.texts9[0], "%s", label1);
    std::snprintf(book.texts9[1], sizeof book.texts9[1], "%s", label2);
    std::snprintf(book.texts9[2], sizeof book.texts9[2], "%s", label3);
    std::snprintf(book.texts9[3], sizeof book.texts9[3], "%s", label4);
    VELAPI_xAddressBookId id = {};
    db_->AddressBookCreate(0, id, book);
    return id;
  }

  VELAPI_xFHId MakeEntry(const VELAPI_xAddressBookId& book, const char* last,
                         const char* first = "", const char* company = "",
                         const std::function<void(VELAPI_AddressBookEntry&)>& edit = nullptr) {
    VELAPI_AddressBookEntry entry;
    ::ABEntryClear(&entry);
    entry.xAddressBookId = book;
    entry.xItemId = kOwner;
    std::snprintf(entry.last_name, sizeof entry.last_name, "%s", last);
    std::snprintf(entry.first_name, sizeof entry.first_name, "%s", first);
    std::snprintf(entry.company.company, sizeof entry.company.company, "%s", company);
    if (edit) edit(entry);
    VELAPI_xFHId id = {};
    db_->ABEntryCreate(0, entry, id);
    return id;
  }

  // The entry as the store holds it, read over a second session on the
  // same files.
  VELAPI_AddressBookEntry ReadBack(const VELAPI_xFHId& id);

  KDR_SharedData* Cache() { return db_->GetSharedData(); }
};

// On-line the rights record of the node decides whether a public book of
// the store may be changed: Maren's right (0x20) given or taken over a
// second connection to calserver.
template <class Base>
class WithPublicBookRight : public Base {
 protected:
  void SetRight(bool on) {
    const VELAPI_xItemId system = {1, 1};
    this->OnServerAs(system, "admin-sample", [&](BA_PTR admin) {
      SecurityDeleteByKey(admin, 0, &system, &kMarenId, 7);
      VELAPI_ItemSecurity record = {{system, kMarenId, 7}, {on ? 0x20u : 0x10u, 0, 0, 0}};
      ASSERT_EQ(SecurityCreate(admin, 0, &record), 0u);
    });
    this->db_->GetSharedData()->ClearSecurityCache();
  }
};

#endif
