// Address books, field holders (the server's form of address-book entries)
// and the directory of people and resources.
//
// Who may do what: an address book and every field holder under it may be
// read and changed by the items that may act for the book's owner (the
// owner, its designates, the node's system item). The directory is read by
// every signed-on item; an item's directory entry is changed only by those
// who may act for that item.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "server/srv_data_addrbook.h"
#include "server/srv_handlers.h"

namespace calserver {
namespace {

enum : uint32_t {
  R_NO_NAME = 0x13208,      // empty address-book name pattern
  R_SMALL_BATCH = 0x1323A,  // an enumeration batch of 0 with records left
  R_NO_BOOK = 0x132E6,      // no such address book
  R_BAD_RECTYPE = 0x132E4,  // field-holder record type other than 1
  R_NO_HOLDER = 0x132E7,    // no such field holder
};

// The fields a field holder of record type 1 may hold: a text of at most
// max characters (structure 1), or a binary value of its structure and
// wire size.
struct FieldDef {
  const char* name;
  uint32_t structure;
  uint32_t max;
};
const FieldDef kFields[] = {
    {"ACCOUNTNO", 1, 32},
    {"ALIASNAME", 1, 32},
    {"ASSISTANT", 1, 64},
    {"BITMAP", 288, 4},
    {"BITMAPTYPE", 335, 2},
    {"BOOKMARK", 325, 2},
    {"BUYERNO", 1, 32},
    {"CITY[QUAL_ADDRESS_BUSINESS]", 1, 32},
    {"CITY[QUAL_ADDRESS_HOME]", 1, 32},
    {"COMPANY", 1, 64},
    {"COUNTRY[QUAL_ADDRESS_BUSINESS]", 1, 32},
    {"COUNTRY[QUAL_ADDRESS_HOME]", 1, 32},
    {"CREATIONDATE", 273, 4},
    {"DATE#1", 323, 4},
    {"DATE#2", 323, 4},
    {"DATE[QUAL_DATE_ANNIVERSARY]", 323, 4},
    {"DATE[QUAL_DATE_BIRTHDAY]", 323, 4},
    {"DEPARTMENT", 1, 32},
    {"EMAILADDR#1", 1, 64},
    {"EMAILADDR#2", 1, 64},
    {"EMAILDISPLAY[QUAL_EMAIL_MAC]", 1, 64},
    {"EMAILNETWORK[QUAL_EMAIL_MS]", 1, 64},
    {"EMAILSERVER[QUAL_EMAIL_MAC]", 1, 64},
    {"EMAILSERVER[QUAL_EMAIL_MS]", 1, 64},
    {"EMAILTYPE", 334, 2},
    {"EMAILUSER[QUAL_EMAIL_MAC]", 1, 64},
    {"EMAILUSER[QUAL_EMAIL_MS]", 1, 64},
    {"FIRSTNAME", 1, 32},
    {"FORMATTEDADDRESS[QUAL_FORMATTEDADDRESS_OTHER]", 288, 4},
    {"GENERALNOTES", 288, 4},
    {"HISTORY", 288, 4},
    {"INDUSTRYTYPE", 1, 32},
    {"JOBTITLE", 1, 32},
    {"LASTNAME", 1, 40},
    {"MODIFICATIONDATE", 273, 4},
    {"NOTE", 288, 4},
    {"OFFICE", 1, 32},
    {"PHONEAREA[QUAL_PHONE_ASSISTANT]#1", 1, 5},
    {"PHONEAREA[QUAL_PHONE_BUSINESS]#1", 1, 5},
    {"PHONEAREA[QUAL_PHONE_BUSINESS]#2", 1, 5},
    {"PHONEAREA[QUAL_PHONE_FAX]#1", 1, 5},
    {"PHONEAREA[QUAL_PHONE_FAX]#2", 1, 5},
    {"PHONEAREA[QUAL_PHONE_HOME]#1", 1, 5},
    {"PHONEAREA[QUAL_PHONE_HOME]#2", 1, 5},
    {"PHONEAREA[QUAL_PHONE_MOBILE]#1", 1, 5},
    {"PHONEAREA[QUAL_PHONE_MOBILE]#2", 1, 5},
    {"PHONEAREA[QUAL_PHONE_PAGER]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_ASSISTANT]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_BUSINESS]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_BUSINESS]#2", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_FAX]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_FAX]#2", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_HOME]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_HOME]#2", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_MOBILE]#1", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_MOBILE]#2", 1, 5},
    {"PHONECOUNTRY[QUAL_PHONE_PAGER]#1", 1, 5},
    {"PHONEEXT[QUAL_PHONE_ASSISTANT]#1", 1, 5},
    {"PHONEEXT[QUAL_PHONE_BUSINESS]#1", 1, 5},
    {"PHONEEXT[QUAL_PHONE_BUSINESS]#2", 1, 5},
    {"PHONENUMBER[QUAL_PHONE_ASSISTANT]#1", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_BUSINESS]#1", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_BUSINESS]#2", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_FAX]#1", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_FAX]#2", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_HOME]#1", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_HOME]#2", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_MOBILE]#1", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_MOBILE]#2", 1, 20},
    {"PHONENUMBER[QUAL_PHONE_OTHER]#1", 288, 4},
    {"PHONENUMBER[QUAL_PHONE_PAGER]#1", 1, 20},
    {"REFERENCENO", 1, 32},
    {"RELATIONSHIPTYPE", 324, 2},
    {"SALUTATION", 1, 128},
    {"SPOUSENAME", 1, 64},
    {"STATE[QUAL_ADDRESS_BUSINESS]", 1, 32},
    {"STATE[QUAL_ADDRESS_HOME]", 1, 32},
    {"STREET[QUAL_ADDRESS_BUSINESS]", 1, 128},
    {"STREET[QUAL_ADDRESS_HOME]", 1, 128},
    {"TIMESTAMP", 273, 4},
    {"TIMEZONE", 326, 1},
    {"UNKNOWNVCARDDATA", 288, 4},
    {"USER#1", 1, 32},
    {"USER#2", 1, 32},
    {"USER#3", 1, 32},
    {"USER#4", 1, 32},
    {"VCARDTIMEZONE", 1, 8},
    {"WEBPAGE#1", 1, 128},
    {"WEBPAGE#2", 1, 128},
    {"X400ADMINDOMAIN", 1, 16},
    {"X400COUNTRY", 1, 3},
    {"X400GENERATION", 1, 3},
    {"X400GIVENNAME", 1, 16},
    {"X400INITIALS", 1, 5},
    {"X400ORG", 1, 64},
    {"X400ORGUNIT1", 1, 32},
    {"X400ORGUNIT2", 1, 32},
    {"X400ORGUNIT3", 1, 32},
    {"X400ORGUNIT4", 1, 32},
    {"X400PRIVDOMAIN", 1, 16},
    {"X400SURNAME", 1, 40},
    {"XATTIDDATE#1", 266, 12},
    {"XATTIDDATE#2", 266, 12},
    {"XATTIDDATE[QUAL_DATE_ANNIVERSARY]", 266, 12},
    {"XATTIDDATE[QUAL_DATE_BIRTHDAY]", 266, 12},
    {"XATTIDDATEINFO#1", 1, 128},
    {"XATTIDDATEINFO#2", 1, 128},
    {"XLASTMODIFIERID", 258, 4},
    {"ZIP[QUAL_ADDRESS_BUSINESS]", 1, 16},
    {"ZIP[QUAL_ADDRESS_HOME]", 1, 16},
};

const FieldDef* FindField(const std::string& name) {
  for (const FieldDef& f : kFields)
    if (strcasecmp(f.name, name.c_str()) == 0) return &f;
  return nullptr;
}

// Wire sizes of the binary structures a value may have.
uint32_t WireSize(uint32_t structure) {
  for (const FieldDef& f : kFields)
    if (f.structure == structure && structure != 1) return f.max;
  return 0;
}

ItemId MakeId(uint16_t number, uint16_t node) {
  ItemId id;
  id.number = number;
  id.node = node;
  return id;
}
ItemId Owner(const AddrBook& b) { return MakeId(b.owner_number, b.owner_node); }

BookId ReadBookId(Reader& in) {
  BookId id;
  id.number = in.U32();
  id.node = in.U16();
  return id;
}
void WriteBookId(Writer& out, BookId id) {
  out.U32(id.number);
  out.U16(id.node);
}
FhId ReadFhId(Reader& in) {
  FhId id;
  id.node = in.U16();
  id.number = in.U32();
  id.third = in.U32();
  return id;
}
void WriteFhId(Writer& out, FhId id) {
  out.U16(id.node);
  out.U32(id.number);
  out.U32(id.third);
}

// A fixed text field: the text before its terminator; false without one.
bool ReadField(Reader& in, size_t n, std::string* text) {
  std::vector<uint8_t> b = in.Bytes(n);
  const void* nul = memchr(b.data(), 0, n);
  if (nul == nullptr) return false;
  text->assign(reinterpret_cast<const char*>(b.data()),
               static_cast<const uint8_t*>(nul) - b.data());
  return true;
}

// Structure 318 (480 bytes).
bool ReadBook(Reader& in, AddrBook* b) {
  b->word = in.U32();
  b->type = in.U32();
  b->id = ReadBookId(in);
  ItemId item = in.Id(), owner = in.Id();
  b->item_number = item.number;
  b->item_node = item.node;
  b->owner_number = owner.number;
  b->owner_node = owner.node;
  b->created = in.U32();
  bool ok = ReadField(in, 65, &b->name);
  ok = ReadField(in, 129, &b->text8) && ok;
  for (int i = 0; i < 4; ++i) ok = ReadField(in, 65, &b->texts9[i]) && ok;
  return ok;
}
void WriteBook(Writer& out, const AddrBook& b) {
  out.U32(b.word);
  out.U32(b.type);
  WriteBookId(out, b.id);
  out.Id(MakeId(b.item_number, b.item_node));
  out.Id(Owner(b));
  out.U32(b.created);
  out.Field(b.name, 65);
  out.Field(b.text8, 129);
  for (int i = 0; i < 4; ++i) out.Field(b.texts9[i], 65);
}

// "*" at the end of a pattern matches any rest; case does not matter.
bool Matches(const std::string& pattern, const std::string& text) {
  if (!pattern.empty() && pattern.back() == '*') {
    std::string head = pattern.substr(0, pattern.size() - 1);
    return text.size() >= head.size() && strncasecmp(text.c_str(), head.c_str(), head.size()) == 0;
  }
  return strcasecmp(pattern.c_str(), text.c_str()) == 0;
}

ResultSet* FindSet(Ctx& c, uint32_t id, uint32_t kind) {
  auto it = c.session.sets.find(id);
  if (it == c.session.sets.end() || it->second.kind != kind) return nullptr;
  return &it->second;
}

// Hands out the next batch of the set set_id selected by the request kind
// (0x13210 when the session holds none): at most maximum records; a batch
// of 0 while records are left is refused with 0x1323A. Gives the set (null
// when none) and the batch's count; returns the end flag.
uint8_t Batch(Ctx& c, uint32_t set_id, uint32_t kind, uint32_t step, uint32_t maximum,
              ResultSet** found, uint32_t* count) {
  ResultSet* set = FindSet(c, set_id, kind);
  *found = set;
  if (set == nullptr) {
    c.result = R_NO_SUCH_SET;
    *count = 0;
    return 1;
  }
  if (step == 1) set->next = 0;
  size_t left = set->records.size() - std::min(set->next, set->records.size());
  if (maximum == 0 && left != 0) {
    c.result = R_SMALL_BATCH;
    *count = 0;
    return 0;
  }
  size_t n = std::min<size_t>(left, maximum);
  *count = static_cast<uint32_t>(n);
  return set->next + n >= set->records.size() ? 1 : 0;
}

// True, with cut set, when a selection holds maximum records already (0:
// no limit), so the record at hand is left out.
bool Full(const ResultSet& set, uint32_t maximum, uint8_t* cut) {
  if (maximum == 0 || set.records.size() != maximum) return false;
  *cut = 1;
  return true;
}

// Writes the count records of a batch as they were packed, moving the set
// on past them.
void PutBatch(Writer& out, ResultSet* set, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t>& r = set->records[set->next++];
    out.Bytes(r.data(), r.size());
  }
}

// ---- address books -------------------------------------------------------

// 493: mode, book (318) -> id (319), item (258), owner (258), time (273).
void BookCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  AddrBook b;
  bool fields = ReadBook(in, &b);
  AddrBook made;
  if (c.Go(in)) {
    ItemId owner = Owner(b).IsNull() ? c.session.item : Owner(b);
    if (!fields || b.name.empty() || b.type > 3) {
      c.result = R_BAD_REQUEST;
    } else if (!c.MayActFor(owner)) {
      c.result = R_NOT_ALLOWED;
    } else {
      AddrBookData& d = c.data.abook;
      b.id.number = d.next_book++;
      b.id.node = c.session.node;
      b.item_number = c.session.item.number;
      b.item_node = c.session.item.node;
      b.owner_number = owner.number;
      b.owner_node = owner.node;
      b.created = ClockMinutes(c.knobs);
      d.books.push_back(b);
      made = b;
      c.changed = true;
    }
  }
  WriteBookId(out, made.id);
  out.Id(MakeId(made.item_number, made.item_node));
  out.Id(Owner(made));
  out.U32(made.created);
}

// The book of an id that the signed-on item may use, or a result code.
uint32_t UsableBook(Ctx& c, BookId id, AddrBook** book) {
  *book = c.data.abook.FindBook(id);
  if (*book == nullptr) return R_NO_BOOK;
  if (!c.MayActFor(Owner(**book))) {
    *book = nullptr;
    return R_NOT_ALLOWED;
  }
  return R_OK;
}

// 494: mode, id (319) -> nothing. The book's field holders go with it.
void BookDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  BookId id = ReadBookId(in);
  if (!c.Go(in)) return;
  AddrBook* b = nullptr;
  c.result = UsableBook(c, id, &b);
  if (b == nullptr) return;
  AddrBookData& d = c.data.abook;
  d.holders.erase(std::remove_if(d.holders.begin(), d.holders.end(),
                                 [&](const FieldHolder& h) { return h.book == id; }),
                  d.holders.end());
  d.books.erase(std::remove_if(d.books.begin(), d.books.end(),
                               [&](const AddrBook& x) { return x.id == id; }),
                d.books.end());
  c.changed = true;
}

// 495: mode, book (318) -> nothing. The id, the creator, the owner and the
// time of creation stay the server's.
void BookUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  AddrBook b;
  bool fields = ReadBook(in, &b);
  if (!c.Go(in)) return;
  if (!fields || b.name.empty() || b.type > 3) {
    c.result = R_BAD_REQUEST;
    return;
  }
  AddrBook* old = nullptr;
  c.result = UsableBook(c, b.id, &old);
  if (old == nullptr) return;
  old->word = b.word;
  old->type = b.type;
  old->name = b.name;
  old->text8 = b.text8;
  for (int i = 0; i < 4; ++i) old->texts9[i] = b.texts9[i];
  c.changed = true;
}

// 501: mode, node (263), include mask (289), exclude mask (289), maximum
// (130), name pattern -> set id (264), count (130), cut flag (128). The
// books the signed-on item may use, on the node (0: any), whose type bit
// (1 << type) is in the include mask (0: every type) and not in the
// exclude mask; at most maximum (0: no limit).
void BookSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  uint32_t include = in.U32(), exclude = in.U32(), maximum = in.U32();
  std::string pattern = in.Str(64);
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  if (c.Go(in)) {
    if (pattern.empty()) {
      c.result = R_NO_NAME;
    } else {
      ResultSet set;
      set.kind = 501;
      for (const AddrBook& b : c.data.abook.books) {
        uint32_t bit = 1u << b.type;
        if ((node != 0 && b.id.node != node) || (include != 0 && (include & bit) == 0) ||
            (exclude & bit) != 0 || !Matches(pattern, b.name) || !c.MayActFor(Owner(b)))
          continue;
        if (Full(set, maximum, &cut)) break;
        Writer w;
        WriteBook(w, b);
        set.records.push_back(std::move(w.data()));
      }
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
}

// 502: step (262), mode, set id (264), maximum (130) -> count (130), the
// books (318), end flag (128).
void BookEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t step = in.U32();
  in.U32();
  uint32_t set_id = in.U32(), maximum = in.U32();
  uint32_t count = 0;
  uint8_t end = 1;
  ResultSet* set = nullptr;
  if (c.Go(in)) end = Batch(c, set_id, 501, step, maximum, &set, &count);
  out.U32(count);
  PutBatch(out, set, count);
  out.U8(end);
}

// 503: mode, id (319) -> the book (318), zero when failing.
void BookGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  BookId id = ReadBookId(in);
  AddrBook* b = nullptr;
  if (c.Go(in)) c.result = UsableBook(c, id, &b);
  if (b != nullptr)
    WriteBook(out, *b);
  else
    out.Zeros(480);
}

// ---- field holders ----------------------------------------------------------

// A piece of field-holder text: NAME="text" (escaped) or NAME=$b.
struct Piece {
  const FieldDef* field;
  bool binary;
  std::string text;
};

// Reads the text. Inside quotes a backslash escapes a quote or a
// backslash, and \n, \r, \t stand for those characters; nothing else may
// follow a backslash. Every name must be a field of the table.
bool ParseText(const std::string& s, std::vector<Piece>* pieces) {
  size_t i = 0;
  while (true) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) return true;
    size_t eq = s.find('=', i);
    if (eq == std::string::npos) return false;
    Piece p;
    p.field = FindField(s.substr(i, eq - i));
    if (p.field == nullptr) return false;
    i = eq + 1;
    if (s.compare(i, 2, "$b") == 0) {
      p.binary = true;
      i += 2;
    } else if (i < s.size() && s[i] == '"') {
      p.binary = false;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        char ch = s[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        if (ch == '\\') {
          if (i >= s.size()) return false;
          char e = s[i++];
          if (e == 'n') ch = '\n';
          else if (e == 'r') ch = '\r';
          else if (e == 't') ch = '\t';
          else if (e == '"' || e == '\\') ch = e;
          else return false;
        }
        p.text += ch;
      }
      if (!closed) return false;
    } else {
      return false;
    }
    if (i < s.size() && s[i] != ' ') return false;
    if (p.binary != (p.field->structure != 1)) return false;
    if (!p.binary && p.text.size() > p.field->max) return false;
    pieces->push_back(p);
  }
}

// The values that follow a count: structure id (329), then the value.
bool ReadValues(Reader& in, std::vector<FhValue>* values) {
  uint32_t n = in.U32();
  if (n > 4096) return false;
  for (uint32_t k = 0; k < n && in.ok(); ++k) {
    FhValue v;
    v.structure = in.U32();
    if (v.structure == 1) {
      std::string t = in.Str();
      v.bytes.assign(t.begin(), t.end());
    } else {
      uint32_t size = WireSize(v.structure);
      if (size == 0) return false;
      v.bytes = in.Bytes(size);
    }
    values->push_back(v);
  }
  return in.ok();
}

// Pairs the pieces with the values (in placeholder order): every binary
// value must have its field's own structure. False on any mismatch.
bool Combine(const std::vector<Piece>& pieces, const std::vector<FhValue>& values,
             std::vector<FhValue>* out) {
  size_t next = 0;
  for (const Piece& p : pieces) {
    FhValue v;
    v.name = p.field->name;
    v.structure = p.field->structure;
    if (p.binary) {
      if (next >= values.size()) return false;
      const FhValue& b = values[next++];
      if (b.structure != p.field->structure || b.bytes.size() != p.field->max) return false;
      v.bytes = b.bytes;
    } else {
      v.bytes.assign(p.text.begin(), p.text.end());
    }
    out->push_back(v);
  }
  return next == values.size();
}

void WriteValue(Writer& out, const FhValue& v) {
  out.Str(v.name);
  out.U32(v.structure);
  if (v.structure == 1)
    out.Str(std::string(v.bytes.begin(), v.bytes.end()));
  else
    out.Bytes(v.bytes.data(), v.bytes.size());
}

// The values of a holder that a view shows (view 0: all).
std::vector<const FhValue*> Shown(Ctx& c, const FieldHolder& h, uint32_t view) {
  std::vector<const FhValue*> out;
  const std::vector<std::string>* names = nullptr;
  if (view != 0) {
    auto it = c.data.abook.views.find(view);
    if (it != c.data.abook.views.end()) names = &it->second;
  }
  for (const FhValue& v : h.values) {
    if (names != nullptr &&
        std::none_of(names->begin(), names->end(),
                     [&](const std::string& n) { return strcasecmp(n.c_str(), v.name.c_str()) == 0; }))
      continue;
    out.push_back(&v);
  }
  return out;
}

// The holder of an id whose book the signed-on item may use, or a code.
uint32_t UsableHolder(Ctx& c, FhId id, FieldHolder** holder) {
  *holder = c.data.abook.FindHolder(id);
  if (*holder == nullptr) return R_NO_HOLDER;
  AddrBook* b = c.data.abook.FindBook((*holder)->book);
  if (b == nullptr || !c.MayActFor(Owner(*b))) {
    *holder = nullptr;
    return R_NOT_ALLOWED;
  }
  return R_OK;
}

// Reads the record type; for a type other than 1 the rest of the request
// cannot be decoded and is dropped.
bool RecType(Ctx& c, Reader& in) {
  if (in.U16() == 1) return true;
  in.Rest();
  if (c.refuse == 0) c.refuse = R_BAD_RECTYPE;
  return false;
}

// The mode and record type of a request without a reply; false when the
// request is answered already (a type other than 1).
bool ModeAndRecType(Ctx& c, Reader& in) {
  in.U32();
  if (RecType(c, in)) return true;
  c.Go(in);
  return false;
}

// 504: mode, type (327), parent (319), word (322) -> new id (321).
void HolderCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  FhId made;
  if (RecType(c, in)) {
    BookId book = ReadBookId(in);
    uint16_t word = in.U16();
    if (c.Go(in)) {
      AddrBook* b = nullptr;
      c.result = UsableBook(c, book, &b);
      if (b != nullptr) {
        FieldHolder h;
        h.id.node = book.node;
        h.id.number = c.data.abook.next_holder++;
        h.book = book;
        h.word = word;
        h.time = ClockMinutes(c.knobs);
        c.data.abook.holders.push_back(h);
        made = h.id;
        c.changed = true;
      }
    }
  } else {
    c.Go(in);
  }
  WriteFhId(out, made);
}

// 510 delete, 512 clear: mode, type (327), id (321) -> nothing.
void HolderDeleteOrClear(Ctx& c, Reader& in, bool remove) {
  if (!ModeAndRecType(c, in)) return;
  FhId id = ReadFhId(in);
  if (!c.Go(in)) return;
  FieldHolder* h = nullptr;
  c.result = UsableHolder(c, id, &h);
  if (h == nullptr) return;
  if (remove) {
    auto& v = c.data.abook.holders;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const FieldHolder& x) { return x.id == id; }),
            v.end());
  } else {
    h->values.clear();
    h->time = ClockMinutes(c.knobs);
  }
  c.changed = true;
}
void HolderDelete(Ctx& c, Reader& in, Writer&) { HolderDeleteOrClear(c, in, true); }
void HolderClear(Ctx& c, Reader& in, Writer&) { HolderDeleteOrClear(c, in, false); }

// 511: mode, type (327), parent (319) -> nothing.
void HolderDeleteByParent(Ctx& c, Reader& in, Writer&) {
  if (!ModeAndRecType(c, in)) return;
  BookId book = ReadBookId(in);
  if (!c.Go(in)) return;
  AddrBook* b = nullptr;
  c.result = UsableBook(c, book, &b);
  if (b == nullptr) return;
  auto& v = c.data.abook.holders;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const FieldHolder& x) { return x.book == book; }),
          v.end());
  c.changed = true;
}

// 506: mode, view (330), type (327), id (321) -> header (320), time (273),
// value count (130), the values.
void HolderGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t view = in.U32();
  FieldHolder* h = nullptr;
  if (RecType(c, in)) {
    FhId id = ReadFhId(in);
    if (c.Go(in)) c.result = UsableHolder(c, id, &h);
  } else {
    c.Go(in);
  }
  std::vector<const FhValue*> shown;
  if (h != nullptr) shown = Shown(c, *h, view);
  out.U16(1);
  out.U32(h != nullptr ? h->book.number : 0);
  out.U32(h != nullptr ? h->book.node : 0);
  out.U32(h != nullptr ? h->word : 0);
  out.U32(0);
  out.U16(0);
  out.Zeros(20);
  out.U32(h != nullptr ? h->time : 0);
  out.U32(static_cast<uint32_t>(shown.size()));
  for (const FhValue* v : shown) WriteValue(out, *v);
}

// 509: mode, type (327), id (321), text, value count (130), the values ->
// nothing. The fields named in the text are set; the others keep their
// values.
void HolderUpdate(Ctx& c, Reader& in, Writer&) {
  if (!ModeAndRecType(c, in)) return;
  FhId id = ReadFhId(in);
  std::string text = in.Str();
  std::vector<FhValue> values;
  bool decoded = ReadValues(in, &values);
  if (!c.Go(in)) return;
  std::vector<Piece> pieces;
  std::vector<FhValue> fields;
  if (!decoded || !ParseText(text, &pieces) || !Combine(pieces, values, &fields)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  FieldHolder* h = nullptr;
  c.result = UsableHolder(c, id, &h);
  if (h == nullptr) return;
  for (const FhValue& v : fields) {
    FhValue* old = h->Find(v.name);
    if (old != nullptr)
      *old = v;
    else
      h->values.push_back(v);
  }
  h->time = ClockMinutes(c.knobs);
  c.changed = true;
}

// 513: mode, w1 (289), w2 (289), names separated by blanks -> view (330).
void ViewCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  std::string names = in.Str();
  uint32_t view = 0;
  if (c.Go(in)) {
    std::vector<std::string> list;
    size_t i = 0;
    bool ok = true;
    while (i < names.size()) {
      size_t j = names.find(' ', i);
      if (j == std::string::npos) j = names.size();
      if (j > i) {
        const FieldDef* f = FindField(names.substr(i, j - i));
        if (f == nullptr) ok = false;
        else list.push_back(f->name);
      }
      i = j + 1;
    }
    if (!ok || list.empty()) {
      c.result = R_BAD_REQUEST;
    } else {
      view = c.data.abook.next_view++;
      c.data.abook.views[view] = list;
    }
  }
  out.U32(view);
}

// Does the holder match every condition? A text ending in "*" matches
// every value that begins with the rest; texts compare without case; a
// binary value compares its bytes. A field the holder lacks is empty.
bool HolderMatches(FieldHolder& h, const std::vector<FhValue>& conditions) {
  for (const FhValue& want : conditions) {
    FhValue* have = h.Find(want.name);
    std::vector<uint8_t> bytes;
    if (have != nullptr) bytes = have->bytes;
    else if (want.structure != 1) bytes.assign(want.bytes.size(), 0);
    if (want.structure == 1) {
      if (!Matches(std::string(want.bytes.begin(), want.bytes.end()),
                   std::string(bytes.begin(), bytes.end())))
        return false;
    } else if (bytes != want.bytes) {
      return false;
    }
  }
  return true;
}

// 505: mode, w1 (289), w2 (289), type (327), parent (319), word (322),
// search text, maximum (130), value count (130), the values -> set (264),
// count (130), cut flag (128).
void HolderSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  if (RecType(c, in)) {
    BookId book = ReadBookId(in);
    in.U16();
    std::string text = in.Str();
    uint32_t maximum = in.U32();
    std::vector<FhValue> values;
    bool decoded = ReadValues(in, &values);
    if (c.Go(in)) {
      std::vector<Piece> pieces;
      std::vector<FhValue> conditions;
      AddrBook* b = nullptr;
      if (!decoded || !ParseText(text, &pieces) || !Combine(pieces, values, &conditions)) {
        c.result = R_BAD_REQUEST;
      } else if ((c.result = UsableBook(c, book, &b)) == R_OK) {
        ResultSet set;
        set.kind = 505;
        for (FieldHolder& h : c.data.abook.holders) {
          if (!(h.book == book) || !HolderMatches(h, conditions)) continue;
          if (Full(set, maximum, &cut)) break;
          Writer w;
          WriteFhId(w, h.id);
          set.records.push_back(std::move(w.data()));
        }
        count = static_cast<uint32_t>(set.records.size());
        set_id = c.AddSet(std::move(set));
      }
    }
  } else {
    c.Go(in);
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
}

// 507: step (262), mode, set (264), view (330), maximum (130) -> count
// (130), each holder's id (321), value count (130) and values; end flag.
// A holder removed since the selection, or one the item may no longer
// use, is skipped.
void HolderEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t step = in.U32();
  in.U32();
  uint32_t set_id = in.U32(), view = in.U32(), maximum = in.U32();
  uint32_t count = 0;
  uint8_t end = 1;
  ResultSet* set = nullptr;
  if (c.Go(in)) end = Batch(c, set_id, 505, step, maximum, &set, &count);
  std::vector<FieldHolder*> batch;
  for (uint32_t i = 0; i < count; ++i) {
    Reader r(set->records[set->next++]);
    FieldHolder* h = nullptr;
    if (UsableHolder(c, ReadFhId(r), &h) == R_OK) batch.push_back(h);
  }
  out.U32(static_cast<uint32_t>(batch.size()));
  for (FieldHolder* h : batch) {
    WriteFhId(out, h->id);
    std::vector<const FhValue*> shown = Shown(c, *h, view);
    out.U32(static_cast<uint32_t>(shown.size()));
    for (const FhValue* v : shown) WriteValue(out, *v);
  }
  out.U8(end);
}

// ---- directory ------------------------------------------------------------------

std::vector<uint8_t> ReadBlock(Reader& in) {
  uint32_t n = in.U32();
  if (n > 65536) {
    in.Bytes(in.left() + 1);  // marks the reader bad
    return {};
  }
  return in.Bytes(n);
}
void WriteBlock(Writer& out, const std::vector<uint8_t>& b) {
  out.U32(static_cast<uint32_t>(b.size()));
  out.Bytes(b.data(), b.size());
}

void WriteEntry(Writer& out, const DirEntry* e) {
  out.Id(e != nullptr ? MakeId(e->item_number, e->item_node) : ItemId());
  out.Str(e != nullptr ? e->Name() : "");
  WriteBlock(out, e != nullptr ? e->dir_id : std::vector<uint8_t>());
  out.Str(e != nullptr ? e->user_id : "");
}

Item AsItem(const DirEntry& e) {
  Item i;
  i.id = MakeId(e.item_number, e.item_node);
  i.item_class = e.item_class;
  i.surname = e.surname;
  i.given = e.given;
  i.initials = e.initials;
  i.org_unit1 = e.unit1;
  i.organisation = e.organisation;
  i.country = e.country;
  i.phone = e.phone;
  i.resource_name = e.resource_name;
  i.resource_number = e.resource_number;
  return i;
}

// The fields of an item record (256, 762 bytes) that the directory keeps.
bool ReadItemRecord(Reader& in, DirEntry* e) {
  std::vector<uint8_t> r = in.Bytes(762);
  if (!in.ok()) return false;
  auto text = [&](size_t at, size_t n) {
    const char* p = reinterpret_cast<const char*>(r.data() + at);
    return std::string(p, strnlen(p, n - 1));
  };
  e->item_number = static_cast<uint16_t>(r[0] << 8 | r[1]);
  e->item_node = static_cast<uint16_t>(r[2] << 8 | r[3]);
  e->item_class = static_cast<uint16_t>(r[10] << 8 | r[11]) == 1 ? 1 : 2;
  e->surname = text(128, 41);
  e->given = text(169, 17);
  e->initials = text(186, 6);
  e->unit1 = text(196, 33);
  e->organisation = text(328, 65);
  e->country = text(393, 4);
  e->phone = text(448 + 156, 21);
  e->resource_name = text(448 + 237, 33);
  e->resource_number = text(448 + 270, 11);
  return true;
}

// The item a directory request is about: the second id when given.
ItemId Subject(ItemId first, ItemId second) { return second.IsNull() ? first : second; }

// 491: mode, item (258), credentials (block), name pattern, w1 (289), text
// 2, item 2 (258), maximum (130), w3, w4 (130), text 3 -> count (130), cut
// flag (128), N (130), N entries. Searches the directory by its entries'
// names ("*" at the end matches any rest; an empty pattern matches all).
void DirSearch(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.Id();
  ReadBlock(in);
  std::string pattern = in.Str();
  in.U32();
  in.Str();
  in.Id();
  uint32_t maximum = in.U32();
  in.U32();
  in.U32();
  in.Str();
  std::vector<const DirEntry*> found;
  uint8_t cut = 0;
  if (c.Go(in)) {
    for (const DirEntry& e : c.data.abook.directory) {
      if (!pattern.empty() && !Matches(pattern, e.Name())) continue;
      if (maximum != 0 && found.size() == maximum) {
        cut = 1;
        break;
      }
      found.push_back(&e);
    }
  }
  out.U32(static_cast<uint32_t>(found.size()));
  out.U8(cut);
  out.U32(static_cast<uint32_t>(found.size()));
  for (const DirEntry* e : found) WriteEntry(out, e);
}

// 492: mode, item (258), credentials, item 2 (258), text -> one entry.
void DirEntryGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  ItemId first = in.Id();
  ReadBlock(in);
  ItemId second = in.Id();
  in.Str();
  const DirEntry* e = nullptr;
  if (c.Go(in)) {
    ItemId s = Subject(first, second);
    e = c.data.abook.FindDirEntry(s.number, s.node);
    if (e == nullptr) c.result = R_NO_SUCH_ITEM;
  }
  WriteEntry(out, e);
}

DirEntry* EntryOfDirId(Ctx& c, const std::vector<uint8_t>& dir_id) {
  for (DirEntry& e : c.data.abook.directory)
    if (e.dir_id == dir_id) return &e;
  return nullptr;
}

// 489: mode, word (262), item (258), credentials, directory id (block),
// item 2 (258) -> nothing. Ties the item to the directory entry of that id.
void DirIdModify(Ctx& c, Reader& in, Writer&) {
  in.U32();
  in.U32();
  ItemId first = in.Id();
  ReadBlock(in);
  std::vector<uint8_t> dir_id = ReadBlock(in);
  ItemId second = in.Id();
  if (!c.Go(in)) return;
  ItemId s = Subject(first, second);
  DirEntry* e = EntryOfDirId(c, dir_id);
  DirEntry* other = c.data.abook.FindDirEntry(s.number, s.node);
  if (e == nullptr || dir_id.empty()) {
    c.result = R_NO_SUCH_ITEM;
  } else if (!c.MayActFor(s) || (other != nullptr && other != e)) {
    c.result = R_NOT_ALLOWED;
  } else {
    e->item_number = s.number;
    e->item_node = s.node;
    c.changed = true;
  }
}

// 490: mode, word (262), item (258), credentials, item record (256),
// directory id (block) -> the entry's directory id (block). Writes the
// record's item into the directory: into the entry of the directory id
// when one is given, else the item's own entry, else a new one.
void DirItemModify(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.Id();
  ReadBlock(in);
  DirEntry fresh;
  bool record = ReadItemRecord(in, &fresh);
  std::vector<uint8_t> dir_id = ReadBlock(in);
  std::vector<uint8_t> answer;
  if (c.Go(in)) {
    ItemId s = MakeId(fresh.item_number, fresh.item_node);
    DirEntry* e = dir_id.empty() ? c.data.abook.FindDirEntry(s.number, s.node)
                                 : EntryOfDirId(c, dir_id);
    if (!record || s.IsNull()) {
      c.result = R_BAD_REQUEST;
    } else if (!c.MayActFor(s) ||
               (e != nullptr && !(MakeId(e->item_number, e->item_node) == s))) {
      c.result = R_NOT_ALLOWED;
    } else if (!dir_id.empty() && e == nullptr) {
      c.result = R_NO_SUCH_ITEM;
    } else {
      if (e == nullptr) {
        std::string id = "dir-" + ItemIdText(s);
        fresh.dir_id.assign(id.begin(), id.end());
        fresh.user_id.clear();
        c.data.abook.directory.push_back(fresh);
        e = &c.data.abook.directory.back();
      } else {
        fresh.dir_id = e->dir_id;
        fresh.user_id = e->user_id;
        *e = fresh;
      }
      answer = e->dir_id;
      c.changed = true;
    }
  }
  WriteBlock(out, answer);
}

// 498: mode, node (263), w1 (289), w2 (289), maximum (130) -> set (264),
// count (130), cut flag (128), N (130), N item ids (258).
void DirItemSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint16_t node = in.U16();
  in.U32();
  in.U32();
  uint32_t maximum = in.U32();
  uint32_t set_id = 0;
  uint8_t cut = 0;
  std::vector<ItemId> ids;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 498;
    for (const DirEntry& e : c.data.abook.directory) {
      if (e.item_node != node || (e.item_number == 0 && e.item_node == 0)) continue;
      if (maximum != 0 && ids.size() == maximum) {
        cut = 1;
        break;
      }
      ids.push_back(MakeId(e.item_number, e.item_node));
      Writer w;
      WriteItemRecord(&w, AsItem(e));
      set.records.push_back(std::move(w.data()));
    }
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(static_cast<uint32_t>(ids.size()));
  out.U8(cut);
  out.U32(static_cast<uint32_t>(ids.size()));
  for (ItemId id : ids) out.Id(id);
}

// 497: step (262), mode, set (264), maximum (130) -> end flag (128), N1,
// N2 (130), N1 item records (256), N2 item ids (none here).
void DirItemEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t step = in.U32();
  in.U32();
  uint32_t set_id = in.U32(), maximum = in.U32();
  uint32_t count = 0;
  uint8_t end = 1;
  ResultSet* set = nullptr;
  if (c.Go(in)) end = Batch(c, set_id, 498, step, maximum, &set, &count);
  out.U8(end);
  out.U32(count);
  out.U32(0);
  PutBatch(out, set, count);
}

// 500: mode, item record (256) -> nothing. Updates the item's entry.
void DirItemUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  DirEntry fresh;
  bool record = ReadItemRecord(in, &fresh);
  if (!c.Go(in)) return;
  DirEntry* e = record ? c.data.abook.FindDirEntry(fresh.item_number, fresh.item_node) : nullptr;
  if (!record) {
    c.result = R_BAD_REQUEST;
  } else if (e == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else if (!c.MayActFor(MakeId(e->item_number, e->item_node))) {
    c.result = R_NOT_ALLOWED;
  } else {
    fresh.dir_id = e->dir_id;
    fresh.user_id = e->user_id;
    *e = fresh;
    c.changed = true;
  }
}

// 530: mode, user id -> item id (258).
void DirUserId(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::string user = in.Str();
  ItemId id;
  if (c.Go(in)) {
    c.result = R_NO_SUCH_ITEM;
    for (const DirEntry& e : c.data.abook.directory) {
      if (!user.empty() && e.user_id == user && (e.item_number != 0 || e.item_node != 0)) {
        id = MakeId(e.item_number, e.item_node);
        c.result = R_OK;
        break;
      }
    }
  }
  out.Id(id);
}

}  // namespace

void RegisterAddrBookHandlers(HandlerTable* t) {
  (*t)[489] = {DirIdModify, false};
  (*t)[490] = {DirItemModify, false};
  (*t)[491] = {DirSearch, false};
  (*t)[492] = {DirEntryGet, false};
  (*t)[493] = {BookCreate, false};
  (*t)[494] = {BookDelete, false};
  (*t)[495] = {BookUpdate, false};
  (*t)[497] = {DirItemEnum, false};
  (*t)[498] = {DirItemSelect, false};
  (*t)[500] = {DirItemUpdate, false};
  (*t)[501] = {BookSelect, false};
  (*t)[502] = {BookEnum, false};
  (*t)[503] = {BookGet, false};
  (*t)[504] = {HolderCreate, false};
  (*t)[505] = {HolderSelect, false};
  (*t)[506] = {HolderGet, false};
  (*t)[507] = {HolderEnum, false};
  (*t)[509] = {HolderUpdate, false};
  (*t)[510] = {HolderDelete, false};
  (*t)[511] = {HolderDeleteByParent, false};
  (*t)[512] = {HolderClear, false};
  (*t)[513] = {ViewCreate, false};
  (*t)[530] = {DirUserId, false};
}

}  // namespace calserver
