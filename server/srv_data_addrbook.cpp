// Address books, field holders and the directory in the data file.
//   abcounter  next_book, next_holder
//   addrbook   id=number:node type word item owner created name text8 t9..t12
//   fholder    id=node:number:third book=number:node word time
//              values=name,structure,hex;...  (text values hex-coded too)
//   direntry   item class user dirid(hex) surname given initials unit1
//              organisation country phone resource_name resource_number
#include "server/srv_data_addrbook.h"
#include "server/srv_fields.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace calserver {

// Turns address books, field holders and directory entries into lines of tab-separated key=value
// text and back, and looks them up in memory by linear search. LoadAddrBookRecord gets one line at
// a time and checks the line's numbers and hex texts before it appends a record, so a rejected
// line leaves the data as it was. SaveAddrBook writes the counters first, since the loader sets
// them outright from that line and then only raises them past the numbers it meets. Pointers from
// the Find functions point into the vectors and last only until those grow or shrink.
FhValue* FieldHolder::Find(const std::string& name) {
  for (FhValue& v : values)
    if (strcasecmp(v.name.c_str(), name.c_str()) == 0) return &v;
  return nullptr;
}

// A resource goes by its resource name alone. A person without a given name gets the bare surname,
// with no leading space.
std::string DirEntry::Name() const {
  if (item_class == 1) return resource_name;
  if (given.empty()) return surname;
  return given + " " + surname;
}

// Should two books share an id, the one earlier in the list is returned.
AddrBook* AddrBookData::FindBook(BookId id) {
  for (AddrBook& b : books)
    if (b.id == id) return &b;
  return nullptr;
}
FieldHolder* AddrBookData::FindHolder(FhId id) {
  for (FieldHolder& h : holders)
    if (h.id == id) return &h;
  return nullptr;
}
DirEntry* AddrBookData::FindDirEntry(uint16_t number, uint16_t node) {
  for (DirEntry& e : directory)
    if (e.item_number == number && e.item_node == node) return &e;
  return nullptr;
}

namespace {

// Has to stay the same type as the map in the header's declaration, or LoadAddrBookRecord below
// would define a different overload.
typedef std::map<std::string, std::string> Fields;

// "a:b" or "a:b:c" of numbers.
bool Parts(const std::string& t, size_t n, const uint64_t* max, uint64_t* out) {
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t colon = t.find(':', start);
    bool last = i + 1 == n;
    // Every piece but the last needs a colon after it and the last must have none, which makes the
    // count exact. With n = 2, "7" fails at i = 0 and "7:1:4" fails at i = 1.
    if (last != (colon == std::string::npos)) return false;
    std::string piece = t.substr(start, last ? std::string::npos : colon - start);
    // Pieces before a bad one are already in out by now, so out counts only when the result is
    // true.
    if (!FieldNumber(piece, max[i], &out[i])) return false;
    start = colon + 1;
  }
  return true;
}

// Two digits make one byte, so an odd length is refused. An empty text succeeds and gives no
// bytes.
bool Hex(const std::string& t, std::vector<uint8_t>* out) {
  if (t.size() % 2 != 0) return false;
  out->clear();
  for (size_t i = 0; i < t.size(); i += 2) {
    char b[3] = {t[i], t[i + 1], 0};
    char* end = nullptr;
    long v = strtol(b, &end, 16);
    // Both characters must have been used: for "1g" strtol stops at the g and the text is refused.
    if (end != b + 2) return false;
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

// Each field brings its own leading tab, so callers write the bare kind word first and just a
// newline at the end.
void Put(std::ostream& o, const char* key, const std::string& value) {
  o << '\t' << key << '=' << FieldEscape(value);
}

// The limits follow the order of the text: max0 bounds the part before the colon, max1 the part
// after it. They are what makes the callers' later casts to narrower types lossless.
bool Id2(const Fields& f, const char* key, uint64_t max0, uint64_t max1, uint64_t* out) {
  const uint64_t max[2] = {max0, max1};
  return Parts(FieldText(f, key), 2, max, out);
}

// Values read before a bad piece stay in the vector; the caller drops the whole holder on false.
bool LoadValues(const std::string& text, std::vector<FhValue>* values) {
  std::stringstream in(text);
  std::string piece;
  while (std::getline(in, piece, ';')) {
    if (piece.empty()) continue;
    // The first and last commas bound the structure number. "PHONE,1,3132" has them at 5 and 7,
    // giving the name PHONE, structure 1 and the bytes 0x31 0x32.
    size_t a = piece.find(','), b = piece.rfind(',');
    if (a == std::string::npos || a == b) return false;
    FhValue v;
    v.name = piece.substr(0, a);
    uint64_t sid = 0;
    if (v.name.empty() || !FieldNumber(piece.substr(a + 1, b - a - 1), 0xFFFFFFFFu, &sid) ||
        !Hex(piece.substr(b + 1), &v.bytes))
      return false;
    v.structure = static_cast<uint32_t>(sid);
    values->push_back(v);
  }
  return true;
}

}  // namespace

// A bad line of a known kind still sets *handled, so the caller can tell it from a line of a
// foreign kind.
bool LoadAddrBookRecord(AddrBookData* d, const std::string& kind, const Fields& f,
                        std::string* error, bool* handled) {
  *handled = true;
  uint64_t n[3] = {0, 0, 0};
  if (kind == "abcounter") {
    uint64_t a = 0, b = 0;
    if (!FieldNumber(FieldText(f, "next_book"), 0xFFFFFFFFu, &a) ||
        !FieldNumber(FieldText(f, "next_holder"), 0xFFFFFFFFu, &b)) {
      *error = "bad abcounter";
      return false;
    }
    // Assigned, not raised: this line must come before the books and holders, or it would undo
    // what they did to the counters.
    d->next_book = static_cast<uint32_t>(a);
    d->next_holder = static_cast<uint32_t>(b);
    return true;
  }
  if (kind == "addrbook") {
    AddrBook b;
    uint64_t item[2], owner[2], type = 0, word = 0, created = 0;
    if (!Id2(f, "id", 0xFFFFFFFFu, 65535, n) || !Id2(f, "item", 65535, 65535, item) ||
        !Id2(f, "owner", 65535, 65535, owner) || !FieldNumber(FieldText(f, "type"), 3, &type) ||
        !FieldNumber(FieldText(f, "word"), 0xFFFFFFFFu, &word) ||
        !FieldNumber(FieldText(f, "created"), 0xFFFFFFFFu, &created) ||
        FieldText(f, "name").empty() || FieldText(f, "name").size() > 64) {
      *error = "bad addrbook";
      return false;
    }
    b.id.number = static_cast<uint32_t>(n[0]);
    b.id.node = static_cast<uint16_t>(n[1]);
    b.item_number = static_cast<uint16_t>(item[0]);
    b.item_node = static_cast<uint16_t>(item[1]);
    b.owner_number = static_cast<uint16_t>(owner[0]);
    b.owner_node = static_cast<uint16_t>(owner[1]);
    b.type = static_cast<uint32_t>(type);
    b.word = static_cast<uint32_t>(word);
    b.created = static_cast<uint32_t>(created);
    b.name = FieldText(f, "name");
    b.text8 = FieldText(f, "text8");
    // i runs from 0 to 3, giving the keys t9 to t12.
    for (int i = 0; i < 4; ++i) b.texts9[i] = FieldText(f, ("t" + std::to_string(9 + i)).c_str());
    d->books.push_back(b);
    // Keeps new numbers clear of loaded ones: reading book 7 while next_book is 1 makes it 8.
    if (b.id.number >= d->next_book) d->next_book = b.id.number + 1;
    return true;
  }
  if (kind == "fholder") {
    FieldHolder h;
    // A holder's id starts with the node, where a book's id ends with it, so the 16-bit limit
    // comes first here.
    const uint64_t max[3] = {65535, 0xFFFFFFFFu, 0xFFFFFFFFu};
    uint64_t book[2], word = 0, time = 0;
    if (!Parts(FieldText(f, "id"), 3, max, n) || !Id2(f, "book", 0xFFFFFFFFu, 65535, book) ||
        !FieldNumber(FieldText(f, "word"), 65535, &word) ||
        !FieldNumber(FieldText(f, "time"), 0xFFFFFFFFu, &time) ||
        !LoadValues(FieldText(f, "values"), &h.values)) {
      *error = "bad fholder";
      return false;
    }
    h.id.node = static_cast<uint16_t>(n[0]);
    h.id.number = static_cast<uint32_t>(n[1]);
    h.id.third = static_cast<uint32_t>(n[2]);
    h.book.number = static_cast<uint32_t>(book[0]);
    h.book.node = static_cast<uint16_t>(book[1]);
    h.word = static_cast<uint16_t>(word);
    h.time = static_cast<uint32_t>(time);
    d->holders.push_back(h);
    // Only the middle part of the id is drawn from this counter; node and third play no part.
    if (h.id.number >= d->next_holder) d->next_holder = h.id.number + 1;
    return true;
  }
  if (kind == "direntry") {
    DirEntry e;
    uint64_t cls = 2;
    if (!Id2(f, "item", 65535, 65535, n) || !FieldNumber(FieldText(f, "class"), 2, &cls) ||
        !Hex(FieldText(f, "dirid"), &e.dir_id)) {
      *error = "bad direntry";
      return false;
    }
    e.item_number = static_cast<uint16_t>(n[0]);
    e.item_node = static_cast<uint16_t>(n[1]);
    e.item_class = static_cast<uint16_t>(cls);
    e.user_id = FieldText(f, "user");
    e.surname = FieldText(f, "surname");
    e.given = FieldText(f, "given");
    e.initials = FieldText(f, "initials");
    e.unit1 = FieldText(f, "unit1");
    e.organisation = FieldText(f, "organisation");
    e.country = FieldText(f, "country");
    e.phone = FieldText(f, "phone");
    e.resource_name = FieldText(f, "resource_name");
    e.resource_number = FieldText(f, "resource_number");
    d->directory.push_back(e);
    return true;
  }
  *handled = false;
  // An unknown kind is no error: true with *handled false leaves the line to another reader.
  return true;
}

// The views and next_view are not written, so they do not outlast the process.
void SaveAddrBook(const AddrBookData& d, std::ostream& o) {
  o << "abcounter";
  Put(o, "next_book", std::to_string(d.next_book));
  Put(o, "next_holder", std::to_string(d.next_holder));
  o << '\n';
  for (const AddrBook& b : d.books) {
    o << "addrbook";
    Put(o, "id", std::to_string(b.id.number) + ":" + std::to_string(b.id.node));
    Put(o, "type", std::to_string(b.type));
    Put(o, "word", std::to_string(b.word));
    Put(o, "item", std::to_string(b.item_number) + ":" + std::to_string(b.item_node));
    Put(o, "owner", std::to_string(b.owner_number) + ":" + std::to_string(b.owner_node));
    Put(o, "created", std::to_string(b.created));
    Put(o, "name", b.name);
    Put(o, "text8", b.text8);
    for (int i = 0; i < 4; ++i) Put(o, ("t" + std::to_string(9 + i)).c_str(), b.texts9[i]);
    o << '\n';
  }
  for (const FieldHolder& h : d.holders) {
    o << "fholder";
    Put(o, "id", std::to_string(h.id.node) + ":" + std::to_string(h.id.number) + ":" +
                     std::to_string(h.id.third));
    Put(o, "book", std::to_string(h.book.number) + ":" + std::to_string(h.book.node));
    Put(o, "word", std::to_string(h.word));
    Put(o, "time", std::to_string(h.time));
    // Every value ends with a semicolon, the last one too. A holder without values writes an empty
    // list, which LoadValues reads back as none.
    std::string values;
    for (const FhValue& v : h.values)
      values += v.name + "," + std::to_string(v.structure) + "," + FieldHex(v.bytes) + ";";
    Put(o, "values", values);
    o << '\n';
  }
  for (const DirEntry& e : d.directory) {
    o << "direntry";
    Put(o, "item", std::to_string(e.item_number) + ":" + std::to_string(e.item_node));
    Put(o, "class", std::to_string(e.item_class));
    Put(o, "user", e.user_id);
    Put(o, "dirid", FieldHex(e.dir_id));
    const std::pair<const char*, const std::string*> texts[] = {
        {"surname", &e.surname},     {"given", &e.given},
        {"initials", &e.initials},   {"unit1", &e.unit1},
        {"organisation", &e.organisation}, {"country", &e.country},
        {"phone", &e.phone},         {"resource_name", &e.resource_name},
        {"resource_number", &e.resource_number}};
    // Empty texts are left out here, whereas an addrbook line carries text8 and t9 to t12 even
    // when empty.
    for (const auto& t : texts)
      if (!t.second->empty()) Put(o, t.first, *t.second);
    o << '\n';
  }
}

}  // namespace calserver
