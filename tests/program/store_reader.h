// A session of a test's own on the local store the program made in its
// home folder, signed on as Maren, to read back the address books and
// their entries.
#ifndef TESTS_PROGRAM_STORE_READER_H
#define TESTS_PROGRAM_STORE_READER_H

#include <string>
#include <vector>

#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_signon.h"
#include "lib/base/bk_list.h"

namespace qvprog {

inline const VELAPI_xItemId kMaren{300, 1};

// The records of a list the data layer made, in its order; the list is
// destroyed.
template <class Key, class Record>
std::vector<Record> Drain(BK_LIST list) {
  std::vector<Record> out;
  if (list == nullptr) return out;
  Key key;
  Record record;
  for (uint32_t c = BK_ListGetFirst(list, &key, &record); c == 0;
       c = BK_ListGetNext(list, &key, &record))
    out.push_back(record);
  BK_ListDestroy(&list);
  return out;
}

// A session of the test's own on the store the program made in the home
// folder, signed on as Maren. The program keeps no write of its own held
// back once it has ended, so the tests read after its exit, or poll.
class StoreReader {
 public:
  explicit StoreReader(const std::string& home) {
    const std::string dir = home + "/.QuorvaneCalendar/";
    ok_ = ConnectToLst(&session_, static_cast<int32_t>(0x80000001u), nullptr, nullptr,
                       (dir + "OfflineData").c_str(), (dir + "OfflineIndex").c_str()) == 0;
    uint16_t node = 1;
    ok_ = ok_ && BaseOpen(session_, 1, &node) == 0 &&
          SchedBaseOpenForItem(session_, &kMaren, "maren-sample", 0) == 0;
  }
  ~StoreReader() {
    if (session_ != nullptr) DisconnectFromLst(&session_);
  }
  StoreReader(const StoreReader&) = delete;
  StoreReader& operator=(const StoreReader&) = delete;

  bool ok() const { return ok_; }
  BA_PTR session() const { return session_; }

  // Every book of the store.
  std::vector<VELAPI_AddressBook> Books() {
    uint32_t set = 0, count = 0;
    uint8_t cut = 0, end = 0;
    BK_LIST list = nullptr;
    if (AddressBookSelect(session_, 0, 1, "*", 0, 0, 1000, &set, &count, &cut) != 0 || count == 0 ||
        AddressBookEnum(session_, 1, 0, set, count + 1, &list, &end) != 0)
      return {};
    return Drain<VELAPI_xAddressBookId, VELAPI_AddressBook>(list);
  }
  // The book named `name`; false when there is none.
  bool Book(const std::string& name, VELAPI_AddressBook& out) {
    for (const VELAPI_AddressBook& book : Books())
      if (name == book.name) {
        out = book;
        return true;
      }
    return false;
  }
  // The entries of a book, each read whole as the entry dialog reads it.
  std::vector<VELAPI_AddressBookEntry> Entries(const VELAPI_xAddressBookId& book) {
    char all[] = "*";
    VELAPI_xFHId last{};
    uint32_t set = 0, count = 0;
    uint8_t cut = 0, end = 0;
    BK_LIST list = nullptr;
    if (NewABEntrySelect(session_, 0, book, 0, all, nullptr, 100000, 0, nullptr, &last, &set,
                         &count, &cut) != 0 ||
        count == 0 || ABEntryEnum(session_, 1, 0, set, count + 1, &list, &end) != 0)
      return {};
    std::vector<VELAPI_AddressBookEntry> out;
    for (const VELAPI_AddressBookEntry& brief : Drain<VELAPI_xFHId, VELAPI_AddressBookEntry>(list)) {
      VELAPI_AddressBookEntry full;
      ABEntryClear(&full);
      if (ABEntryGetById(session_, 0, 0, &brief.xABEntryId, &full) == 0) out.push_back(full);
    }
    return out;
  }
  // The text of one of the entry's streams ("" without one).
  std::string Stream(const VELAPI_xFHId& id, uint32_t kind) {
    uint32_t size = 0;
    if (ABEntryStreamSizeGet(session_, 0, kind, &id, &size) != 0 || size <= 1) return "";
    std::vector<char> text(size + 1, '\0');
    uint32_t length = 0;
    if (ABEntryStreamGet(session_, 0, kind, &id, text.data(), size, &length) != 0) return "";
    return text.data();
  }

 private:
  BA_PTR session_ = nullptr;
  bool ok_ = false;
};

}  // namespace qvprog

#endif
