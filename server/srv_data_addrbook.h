// The server's address books, field holders (its form of address-book
// entries: named values under an address book), field-holder views, and
// its directory of people and resources.
#ifndef QV_SERVER_SRV_DATA_ADDRBOOK_H
#define QV_SERVER_SRV_DATA_ADDRBOOK_H

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace calserver {

struct BookId {
  uint32_t number = 0;
  uint16_t node = 0;
  bool operator==(const BookId& o) const { return number == o.number && node == o.node; }
};

struct AddrBook {
  BookId id;
  uint32_t word = 0;
  uint32_t type = 0;               // 0 to 3
  uint16_t item_number = 0, item_node = 0;    // the creator
  uint16_t owner_number = 0, owner_node = 0;  // the owning item
  uint32_t created = 0;            // minutes since 1991
  std::string name, text8, texts9[4];
};

struct FhId {
  uint16_t node = 0;
  uint32_t number = 0, third = 0;
  bool operator==(const FhId& o) const {
    return node == o.node && number == o.number && third == o.third;
  }
};

// A value: a text (structure 1, the bytes without a terminator) or a
// binary value in its packed wire form.
struct FhValue {
  std::string name;
  uint32_t structure = 1;
  std::vector<uint8_t> bytes;
};

struct FieldHolder {
  FhId id;
  BookId book;
  uint16_t word = 0;
  uint32_t time = 0;  // minutes of the last change
  std::vector<FhValue> values;
  FhValue* Find(const std::string& name);
};

// One person or resource of the directory.
struct DirEntry {
  uint16_t item_number = 0, item_node = 0;
  uint16_t item_class = 2;  // 1 resource, 2 person
  std::string user_id;      // what xItemIdGetByUserId looks up
  std::vector<uint8_t> dir_id;
  std::string surname, given, initials, unit1, organisation, country, phone;
  std::string resource_name, resource_number;
  // The entry's common name: the resource name, or given name and surname.
  std::string Name() const;
};

struct AddrBookData {
  std::vector<AddrBook> books;
  std::vector<FieldHolder> holders;
  std::vector<DirEntry> directory;
  std::map<uint32_t, std::vector<std::string>> views;  // kept in memory only
  uint32_t next_book = 1, next_holder = 1, next_view = 1;

  AddrBook* FindBook(BookId id);
  FieldHolder* FindHolder(FhId id);
  DirEntry* FindDirEntry(uint16_t number, uint16_t node);
};

// Reads one line of the data file whose kind is one of this family's
// ("addrbook", "fholder", "direntry", "abcounter"); *handled tells whether it
// was. Fields are already unescaped. False with *error on a bad line.
bool LoadAddrBookRecord(AddrBookData* d, const std::string& kind,
                        const std::map<std::string, std::string>& fields, std::string* error,
                        bool* handled);
// Writes this family's lines.
void SaveAddrBook(const AddrBookData& d, std::ostream& out);

}  // namespace calserver

#endif
