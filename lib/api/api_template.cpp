// The template engine for items, instances, events and attendances.
#include "lib/api/api_template.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/api/api_abook_codes.h"
#include "lib/api/api_attach.h"
#include "lib/api/api_attend.h"
#include "lib/api/api_batch.h"
#include "lib/api/api_event.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_codes.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/api/api_synckey.h"
#include "lib/api/velapi_lists.h"

namespace {

// The event requests, as the related-record directives read them.
uint32_t ReadEventOnly(BA_PTR s, const VELAPI_xEvendId* id, VELAPI_Event* event) {
  // Adapts EventGetById to the eventGet slot. Its two further arguments get null, since the slot's
  // signature has no place to hand them on.
  return EventGetById(s, id, event, nullptr, nullptr);
}
uint32_t ReadComment(BA_PTR s, const VELAPI_xInstanceId* id, char* buffer, uint32_t size,
                     uint32_t* length) {
  return EvInstCommentGet(s, 0, id, buffer, size, length);
}
const FMT_EventReaders kDefaultReaders = {ReadEventOnly, ReadComment};
// The table in force, shared by all sessions. The EV and co directives look it up at each use, so
// a replaced table counts from the next directive on. Either member may be null; the directive
// that needs it then returns API_UNSUPPORTED.
FMT_EventReaders gReaders = kDefaultReaders;

// Multiplies the two characters into a number that a switch can use: d1 and 1d both give 100 * 49
// = 4900. The function also makes the case labels, so a new code whose product equals that of
// another in the same switch does not compile. The casts go through unsigned char so that bytes
// above 127 do not turn negative.
constexpr uint32_t P(char a, char b) {
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) *
         static_cast<uint32_t>(static_cast<unsigned char>(b));
}

// These two answers mean that there is nothing to print. Comment and SyncPart turn them into
// success without output, not even padding, so the rest of the template still runs.
constexpr uint32_t NO_COMMENT = 0x13236;
constexpr uint32_t NO_SYNC_KEY = 0x13277;

// The output: a cursor and the units still free.
struct Out {
  // The next free byte. It moves only when a character is stored, while count also falls for each
  // finished step, so the cursor cannot pass the byte that Run keeps back for the terminator.
  char* cur;
  uint32_t count;
};

// Writes characters against the count; once it is used up nothing more is
// stored (the step that follows fails for want of space).
void Copy(Out* o, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (o->count == 0) return;
    *o->cur++ = text[i];
    --o->count;
  }
}
void Spaces(Out* o, uint32_t n) {
  for (uint32_t i = 0; i < n && o->count != 0; ++i) Copy(o, " ", 1);
}
// One unit for a finished step; true when none was left.
bool UseSpace(Out* o) {
  // A step costs one unit besides those of its characters, so a plain character costs two. The
  // template "ab" needs a size of 5: four units, two for a and two for b. With a size of 4 the b
  // is still stored, but its step finds no unit left and the run fails.
  if (o->count == 0) return true;
  --o->count;
  return false;
}

// The sign of the width picks the side: 5 with "ab" gives three spaces and then ab, -5 gives ab
// and then three spaces. The width is a minimum, so longer text is not cut to it, and 0 pads
// nothing. Width keeps the number within 65535, so the negation cannot overflow.
void Text(Out* o, const std::string& text, int32_t width) {
  uint32_t w = static_cast<uint32_t>(width < 0 ? -width : width);
  uint32_t pad = w > text.size() ? w - static_cast<uint32_t>(text.size()) : 0;
  if (width > 0) Spaces(o, pad);
  Copy(o, text.data(), text.size());
  if (width < 0) Spaces(o, pad);
}

void Number(Out* o, uint32_t value, int32_t width) { Text(o, std::to_string(value), width); }

// A record field of `size` bytes holds at most size - 1 characters and its
// terminator; a field written to its full size without one is cut there.
std::string Field(const char* p, size_t size) { return std::string(p, strnlen(p, size - 1)); }

// ---- items ------------------------------------------------------------------

const uint32_t kTextOffsets[10] = {0, 16, 145, 156, 177, 198, 204, 237, 270, 281};
// Sizes of the fields laid end to end in texts, terminators included. Each offset is the sum of
// the sizes before it (0 + 16 = 16, 16 + 129 = 145), so a changed size moves every later offset.
// The standard widths of these fields in ItemStdWidth are one less than the sizes here.
const uint32_t kTextWidths[10] = {16, 129, 11, 21, 21, 6, 33, 33, 11, 21};

// The field number counts from 1: T(i, 8) reads the 33 bytes at offset 237.
std::string T(const VELAPI_Item* i, int n) {
  return Field(i->texts + kTextOffsets[n - 1], kTextWidths[n - 1]);
}
// x400_name holds parts of 41, 17, 6 and 4 bytes in a row; x400_org holds four units of 33 bytes,
// then parts of 65, 4, 17 and 17. Each part starts at the sum of the sizes before it: Org at 4 *
// 33 = 132, Country at 132 + 65 = 197.
std::string Surname(const VELAPI_Item* i) { return Field(i->x400_name, 41); }
std::string Given(const VELAPI_Item* i) { return Field(i->x400_name + 41, 17); }
std::string Initials(const VELAPI_Item* i) { return Field(i->x400_name + 58, 6); }
std::string Generation(const VELAPI_Item* i) { return Field(i->x400_name + 64, 4); }
std::string Unit(const VELAPI_Item* i, int n) { return Field(i->x400_org + 33 * (n - 1), 33); }
std::string Org(const VELAPI_Item* i) { return Field(i->x400_org + 132, 65); }
std::string Country(const VELAPI_Item* i) { return Field(i->x400_org + 197, 4); }
std::string Admin(const VELAPI_Item* i) { return Field(i->x400_org + 201, 17); }
std::string Private(const VELAPI_Item* i) { return Field(i->x400_org + 218, 17); }

// Where an item lives, by the same tests as the item calls (and so as
// ItemNameGet's remote marker).
enum Where { LOCAL, REMOTE, FOREIGN };
Where WhereOf(BA_PTR session, const VELAPI_Item* item) {
  uint32_t foreign = 0, remote = 0;
  ItemIsForeign(session, &item->ItemKey, &foreign);
  ItemIsRemote(session, &item->ItemKey, &remote);
  // The foreign flag is tested first, so an item reported as both counts as foreign.
  return foreign != 0 ? FOREIGN : remote != 0 ? REMOTE : LOCAL;
}
const char* Marker(BA_PTR s, const VELAPI_Item* i) {
  Where w = WhereOf(s, i);
  // The space belongs to the marker, so a local name ends without a trailing blank. The is
  // directive prints the same marks without the space.
  return w == LOCAL ? "" : w == REMOTE ? " (R)" : " (F)";
}

std::string NameOf(const VELAPI_Item* i) {
  std::string g = Given(i), in = Initials(i), ge = Generation(i);
  std::string r = Surname(i);
  // Commas hold the places of empty parts in front of a filled one, so the position tells which
  // part it is. Surname Lee with only a given name Ann gives "Lee,Ann", with only a generation Jr
  // "Lee,,,Jr". The longest result is 40 + 16 + 5 + 3 characters and three commas: 67, the
  // standard width of NA.
  if (!g.empty() || !in.empty() || !ge.empty()) r += ",";
  r += g;
  if (!in.empty() || !ge.empty()) r += "," + in;
  if (!ge.empty()) r += "," + ge;
  return r;
}
std::string OUOf(const VELAPI_Item* i) {
  std::string r;
  // The units are a list filled from the front, and the first empty one ends it: with unit 2
  // empty, unit 3 is not printed, and with unit 1 empty the result is empty.
  if (Unit(i, 1).empty()) return r;
  r = Unit(i, 1);
  for (int n = 2; n <= 4; ++n) {
    if (Unit(i, n).empty()) break;
    r += "," + Unit(i, n);
  }
  return r;
}
std::string OROf(const VELAPI_Item* i) {
  std::string r = Org(i);
  // Slashes keep the places of empty parts here too. With organization O, country US alone gives
  // "O/US", Admin A alone gives "O//A" and Private P alone gives "O///P".
  bool domains = !Admin(i).empty() || !Private(i).empty();
  if (!Country(i).empty() || domains) r += "/";
  r += Country(i);
  if (domains) r += "/";
  r += Admin(i);
  if (!Private(i).empty()) r += "/" + Private(i);
  return r;
}
std::string NOOf(BA_PTR s, const VELAPI_Item* i) {
  std::string r = NameOf(i) + Marker(s, i);
  if (!Unit(i, 1).empty()) r += "/" + OUOf(i);
  return r;
}
std::string X4Of(BA_PTR s, const VELAPI_Item* i) {
  std::string r = NameOf(i) + Marker(s, i);
  bool address = !Country(i).empty() || !Admin(i).empty() || !Private(i).empty() ||
                 !Org(i).empty();
  // When an address follows, the slash for the units is written even if there are none, which
  // keeps the address in the third place: "Lee//O". With units but no address the result is the
  // same as that of NOOf.
  if (address || !Unit(i, 1).empty()) r += "/" + OUOf(i);
  if (address) r += "/" + OROf(i);
  return r;
}
std::string REOf(BA_PTR s, const VELAPI_Item* i) { return T(i, 8) + Marker(s, i); }

int32_t ItemStdWidth(uint32_t code) {
  // The widths of composites are sums of their parts. NO is 67 for the name, 4 for the marker, 1
  // for the slash and 131 for the units, so 203; X4 adds a slash and 102, so 306. A code that is
  // not listed gives 0, so an asterisk in front of it pads nothing.
  switch (code) {
    case P('s', 'n'): return 40;
    case P('g', 'n'): return 16;
    case P('i', 'n'): return 5;
    case P('g', 'e'): return 3;
    case P('u', '1'): case P('u', '2'): case P('u', '3'): case P('u', '4'): return 32;
    case P('o', 'r'): return 64;
    case P('c', 'o'): return 3;
    case P('d', '1'): case P('d', '2'): return 16;
    case P('a', 'd'): return 128;
    case P('e', 'n'): return 10;
    case P('p', 'h'): case P('f', 'a'): return 20;
    case P('e', 'x'): return 5;
    case P('j', 't'): case P('r', 'e'): return 32;
    case P('r', 'n'): return 10;
    case P('c', 'a'): return 20;
    case P('i', 'd'): case P('n', 'o'): return 5;
    case P('r', 'l'): return 7;
    case P('S', 'N'): case P('S', 'M'): return 16;
    case P('N', 'A'): return 67;
    case P('O', 'U'): return 131;
    case P('O', 'R'): return 102;
    case P('N', 'O'): return 203;
    case P('X', '4'): return 306;
    case P('i', 'r'): return 3;
    default: return 0;
  }
}

int32_t InstanceStdWidth(uint32_t code) {
  switch (code) {
    case P('e', 'i'): return 10;
    case P('i', 'i'): return 5;
    case P('s', 't'): case P('d', 'u'): case P('a', 'c'): return 10;
    case P('l', 'o'): return 32;
    case P('t', 'i'): return 64;
    default: return 0;
  }
}

int32_t EventStdWidth(uint32_t code) {
  switch (code) {
    case P('e', 'i'): return 10;
    case P('n', 'o'): return 5;
    case P('c', 't'): case P('t', 'w'): return 10;
    case P('i', 'l'): return 5;
    case P('t', 'i'): return 64;
    default: return 0;
  }
}

int32_t AttendStdWidth(uint32_t code) {
  switch (code) {
    case P('e', 'i'): return 10;
    case P('n', 'o'): case P('i', 'i'): case P('a', 'i'): return 5;
    case P('s', 't'): return 10;
    case P('d', 'u'): return 5;
    case P('b', 'o'): case P('a', 'r'): case P('c', 'o'): case P('a', 't'): case P('e', 'r'):
    case P('o', 't'): case P('a', 'c'): return 3;
    // Five characters fit the longest reply text, "[.+O]".
    case P('r', 'c'): return 5;
    default: return 0;
  }
}

// The kind selects both the table of standard widths and the set of directives, and it is the only
// thing that tells Directive the type behind the untyped record pointer. The two must therefore
// match in every call of Run.
enum Kind { K_ITEM, K_INSTANCE, K_EVENT, K_ATTEND };

// Declared early because directives run templates of their own for related records. The nesting
// ends by itself: an instance leads to its event or attendances, these lead to items, and items
// lead nowhere.
uint32_t Run(BA_PTR session, char* output, uint32_t size, const char* tmpl, Kind kind,
             const void* record);

// Reads "-"/"+", then a number or "*" and a code. False when the template
// ends inside.
bool Width(const char** p, Kind kind, int32_t* width) {
  // Sign and number are both optional: "sn" gives 0, "-20sn" gives -20, and "-*sn" gives -40 from
  // the standard width of sn. In each case the cursor ends on the s.
  bool negative = false;
  if (**p == '-') {
    negative = true;
    ++*p;
  } else if (**p == '+') {
    ++*p;
  }
  int32_t w = 0;
  if (**p == '*') {
    ++*p;
    // The code after the asterisk is the directive's own: the cursor stays
    // on it.
    if ((*p)[0] == '\0' || (*p)[1] == '\0') return false;
    uint32_t code = P((*p)[0], (*p)[1]);
    w = kind == K_ITEM ? ItemStdWidth(code)
        : kind == K_INSTANCE ? InstanceStdWidth(code)
        : kind == K_EVENT ? EventStdWidth(code)
        : AttendStdWidth(code);
  } else {
    uint32_t v = 0;
    while (**p >= '0' && **p <= '9') {
      v = v * 10 + static_cast<uint32_t>(**p - '0');
      // Capping inside the loop keeps the next round at 65535 * 10 + 9 or less, so a long row of
      // digits cannot overflow. The loop still consumes all of them, which leaves the cursor on
      // the code.
      if (v > 0xFFFF) v = 0xFFFF;
      ++*p;
    }
    w = static_cast<int32_t>(v);
  }
  *width = negative ? -w : w;
  return true;
}

// One brace group after the code, or the default. Cut to 79 characters.
std::string Group(const char** p, const char* fallback) {
  // The fallback stands in only when no brace follows; "{}" gives an empty text instead. Inner
  // braces stay in the result, so "{a{b}c}" gives "a{b}c", which lets a nested template carry its
  // own groups. A group that is not closed runs to the end of the template.
  if (**p != '{') return fallback;
  ++*p;
  std::string g;
  int depth = 1;
  while (**p != '\0') {
    char c = **p;
    ++*p;
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) break;
    // Past 79 characters the text is dropped but reading goes on, so the cursor still ends behind
    // the closing brace.
    if (g.size() < 79) g += c;
  }
  return g;
}

// Formats a related record into a work buffer of the free space and prints
// it with the width.
uint32_t Related(BA_PTR s, Out* o, int32_t width, const std::string& tmpl, Kind kind,
                 const void* record) {
  // The nested run gets exactly the units still free, plus a byte for the terminator. Its steps
  // are charged to that run alone; Text then charges the outer output for the characters and the
  // padding. If the run fails nothing is printed, and its code ends the outer template as well.
  char* work = static_cast<char*>(malloc(static_cast<size_t>(o->count) + 1));
  if (work == nullptr) return FMT_NO_MEMORY;
  uint32_t rc = Run(s, work, o->count + 1, tmpl.c_str(), kind, record);
  if (rc == 0) Text(o, work, width);
  free(work);
  return rc;
}

// The id comes by value, so ItemGetById is given the address of a copy and not of the caller's
// record. Nothing is cached: a template that names the same owner twice reads the item twice.
uint32_t RelatedItem(BA_PTR s, Out* o, int32_t width, const char** p, VELAPI_xItemId id) {
  std::string tmpl = Group(p, "%NA");
  VELAPI_Item item;
  memset(&item, 0, sizeof item);
  uint32_t rc = ItemGetById(s, &id, &item);
  if (rc != 0) return rc;
  return Related(s, o, width, tmpl, K_ITEM, &item);
}

uint32_t SyncPart(BA_PTR s, Out* o, int32_t width, const VELAPI_Item* item, bool second) {
  char key[SYNC_KEY_SIZE] = {0};
  uint32_t rc = SyncKeyForxItemIdGet(s, 0, &item->ItemKey, key);
  if (rc == NO_SYNC_KEY) return 0;
  if (rc != 0) return rc;
  size_t len = strnlen(key, SYNC_KEY_SIZE);
  // A separator byte splits the key, and several in a row count as one. Without it the length
  // decides: a key of 20 characters gives 16 to SN and the last 4 to SM, while one of 12 goes to
  // SN whole and leaves SM empty.
  const char* sep = static_cast<const char*>(memchr(key, 0x16, len));
  std::string first, rest;
  if (sep != nullptr) {
    first.assign(key, sep - key);
    while (sep < key + len && *sep == 0x16) ++sep;
    rest.assign(sep, key + len - sep);
  } else {
    first.assign(key, len < 16 ? len : 16);
    if (len > 16) rest.assign(key + 16, len - 16);
  }
  Text(o, second ? rest : first, width);
  return 0;
}

uint32_t ItemDirective(BA_PTR s, Out* o, const char** p, const VELAPI_Item* i, int32_t width,
                       uint32_t code) {
  // The width was already read for the code as written, so "%*NA" on a resource is padded to 67
  // although the resource name is printed.
  if (i->item_class == ITEM_CLASS_RESOURCE &&
      (code == P('N', 'A') || code == P('N', 'O') || code == P('X', '4')))
    code = P('R', 'E');
  // Item codes take no brace groups. One that follows such a code stays in the template and is
  // printed as plain text.
  switch (code) {
    case P('s', 'n'): Text(o, Surname(i), width); return 0;
    case P('g', 'n'): Text(o, Given(i), width); return 0;
    case P('i', 'n'): Text(o, Initials(i), width); return 0;
    case P('g', 'e'): Text(o, Generation(i), width); return 0;
    case P('u', '1'): Text(o, Unit(i, 1), width); return 0;
    case P('u', '2'): Text(o, Unit(i, 2), width); return 0;
    case P('u', '3'): Text(o, Unit(i, 3), width); return 0;
    case P('u', '4'): Text(o, Unit(i, 4), width); return 0;
    case P('o', 'r'): Text(o, Org(i), width); return 0;
    case P('c', 'o'): Text(o, Country(i), width); return 0;
    case P('d', '1'): Text(o, Admin(i), width); return 0;
    case P('d', '2'): Text(o, Private(i), width); return 0;
    case P('a', 'd'): Text(o, T(i, 2), width); return 0;
    case P('e', 'n'): Text(o, T(i, 3), width); return 0;
    case P('p', 'h'): Text(o, T(i, 4), width); return 0;
    case P('f', 'a'): Text(o, T(i, 5), width); return 0;
    case P('e', 'x'): Text(o, T(i, 6), width); return 0;
    case P('j', 't'): Text(o, T(i, 7), width); return 0;
    case P('r', 'e'): Text(o, T(i, 8), width); return 0;
    case P('r', 'n'): Text(o, T(i, 9), width); return 0;
    case P('c', 'a'): Text(o, T(i, 10), width); return 0;
    case P('i', 'd'): Number(o, i->ItemKey.number, width); return 0;
    case P('n', 'o'): Number(o, i->ItemKey.node, width); return 0;
    case P('i', 's'): {
      Where w = WhereOf(s, i);
      Text(o, w == LOCAL ? "" : w == REMOTE ? "(R)" : "(F)", width);
      return 0;
    }
    case P('r', 'l'): {
      Where w = WhereOf(s, i);
      Text(o, w == LOCAL ? "local" : w == REMOTE ? "remote" : "foreign", width);
      return 0;
    }
    case P('S', 'N'): return SyncPart(s, o, width, i, false);
    case P('S', 'M'): return SyncPart(s, o, width, i, true);
    case P('N', 'A'): Text(o, NameOf(i), width); return 0;
    case P('O', 'U'): Text(o, OUOf(i), width); return 0;
    case P('O', 'R'): Text(o, OROf(i), width); return 0;
    case P('N', 'O'): Text(o, NOOf(s, i), width); return 0;
    case P('X', '4'): Text(o, X4Of(s, i), width); return 0;
    case P('R', 'E'): Text(o, REOf(s, i), width); return 0;
    default: return FMT_BAD_CODE;
  }
  (void)p;
}

// The comment of an instance, read into a work buffer limited to the free
// space. Only the text is printed: a reader that counts the terminator in
// its length puts no zero byte into the output.
uint32_t Comment(BA_PTR s, Out* o, const VELAPI_EventInstance* in) {
  if (gReaders.commentGet == nullptr) return API_UNSUPPORTED;
  char* work = static_cast<char*>(calloc(static_cast<size_t>(o->count) + 1, 1));
  if (work == nullptr) return FMT_NO_MEMORY;
  uint32_t length = 0;
  // The reader is told one byte less than the zeroed buffer holds, so a zero byte remains behind
  // even a text that fills all it was offered.
  uint32_t rc = gReaders.commentGet(s, &in->xInstanceId, work, o->count, &length);
  if (rc == 0) {
    if (length > o->count) length = o->count;
    Copy(o, work, strnlen(work, length));
  }
  free(work);
  return rc == NO_COMMENT ? 0 : rc;
}

}  // namespace

uint32_t FmtAttendancesAppend(BK_LIST from, BK_LIST to) {
  VELAPI_EventAttendance a;
  uint32_t rc = 0;
  // The first attendance that cannot be added ends the walk: its code is
  // the result, never overwritten by a later add that succeeds.
  for (uint32_t w = BK_ListGetFirst(from, nullptr, &a); w == 0 && rc == 0;
       w = BK_ListGetNext(from, nullptr, &a))
    rc = BK_ListAddLast(to, &a.xEvInstAttId, &a);
  return rc;
}

namespace {

// The attendances of one instance, read in batches into one list.
uint32_t ReadAttendances(BA_PTR s, const VELAPI_EventInstance* in, BK_LIST* list) {
  BK_LIST instances = nullptr;
  uint32_t rc = EventInstanceListCreate(&instances);
  if (rc != 0) return rc;
  rc = BK_ListAddLast(instances, &in->xInstanceId, in);
  uint32_t set = 0, count = 0;
  // The selection takes a list, so the one instance is wrapped in a list that is dropped right
  // after the call. Once the selection has succeeded, every path reaches SetDeleteById below, even
  // when the result list cannot be created.
  if (rc == 0) rc = AttendSelectForEvInst(s, 0, instances, 0, 0, &set, &count);
  BK_ListDestroy(&instances);
  if (rc != 0) return rc;
  rc = EventAttendListCreate(list);
  uint32_t done = 0, step = 1, batch = 50;
  while (rc == 0 && done == 0) {
    BK_LIST part = nullptr;
    rc = AttendEnum(s, step, 0, set, batch, nullptr, nullptr, &part, &done);
    // The step is 1 until a batch has been read and 2 from then on. After a batch that was too
    // small, the same step is asked again with a larger one. When API_StepBatch cannot enlarge it,
    // the code stays in rc and ends the loop.
    if (rc == API_BATCH_TOO_SMALL && API_StepBatch(&batch, 50, count)) {
      rc = 0;
      continue;
    }
    if (rc == 0) rc = FmtAttendancesAppend(part, *list);
    if (part != nullptr) BK_ListDestroy(&part);
    step = 2;
  }
  uint32_t freed = SetDeleteById(s, 0, set);
  // The first error wins: the result of deleting the set counts only if all went well before. On
  // failure the partly filled list is destroyed here, so the caller has a list to destroy only
  // when the result is 0.
  if (rc == 0) rc = freed;
  if (rc != 0 && *list != nullptr) BK_ListDestroy(list);
  return rc;
}

std::string Attendees(BA_PTR s, const VELAPI_EventInstance* in, const std::string& each,
                      const std::string& separator, uint32_t room, uint32_t* rc) {
  BK_LIST list = nullptr;
  *rc = ReadAttendances(s, in, &list);
  if (*rc != 0) return std::string();
  std::string all;
  // One buffer serves all attendances, since each run starts again at its beginning. The room
  // limits each text by itself and not their sum, so the callers check the joined length. After a
  // failure the text returned may be partial, and both callers drop it.
  char* work = static_cast<char*>(malloc(static_cast<size_t>(room) + 1));
  if (work == nullptr) {
    BK_ListDestroy(&list);
    *rc = FMT_NO_MEMORY;
    return std::string();
  }
  VELAPI_EventAttendance a;
  bool first = true;
  uint32_t w = BK_ListGetFirst(list, nullptr, &a);
  for (; w == 0; w = BK_ListGetNext(list, nullptr, &a)) {
    *rc = Run(s, work, room + 1, each.c_str(), K_ATTEND, &a);
    if (*rc != 0) break;
    // The separator goes before every attendance but the first, even when a formatted text is
    // empty, so the number of separators shows the number of attendances.
    if (!first) all += separator;
    first = false;
    all += work;
  }
  free(work);
  BK_ListDestroy(&list);
  // The end of the list is the normal way out; another code from the walk becomes the result,
  // unless formatting has already failed.
  if (*rc == 0 && w != 0 && w != BK_LIST_EOL) *rc = w;
  return all;
}

uint32_t InstanceDirective(BA_PTR s, Out* o, const char** p, const VELAPI_EventInstance* in,
                           int32_t width, uint32_t code) {
  switch (code) {
    case P('e', 'i'): Number(o, in->xInstanceId.xEventId.number, width); return 0;
    case P('n', 'o'): Number(o, in->xInstanceId.xEventId.node, width); return 0;
    case P('i', 'i'): Number(o, in->xInstanceId.instance, width); return 0;
    case P('s', 't'): Number(o, in->start, width); return 0;
    case P('d', 'u'): Number(o, in->duration, width); return 0;
    case P('a', 'c'): Number(o, in->attendees, width); return 0;
    case P('l', 'o'): Text(o, Field(in->location, EVINST_LOCATION_SIZE), width); return 0;
    case P('t', 'i'): Text(o, Field(in->title, EVINST_TITLE_SIZE), width); return 0;
    // A width in front of co is read but has no effect, because Comment does not pad.
    case P('c', 'o'): return Comment(s, o, in);
    case P('E', 'V'): {
      std::string tmpl = Group(p, "%ti");
      if (gReaders.eventGet == nullptr) return API_UNSUPPORTED;
      VELAPI_Event event;
      // Cleared first, so a field that the reader leaves alone prints as 0 or as an empty text.
      memset(&event, 0, sizeof event);
      uint32_t rc = gReaders.eventGet(s, &in->xInstanceId.xEventId, &event);
      if (rc != 0) return rc;
      return Related(s, o, width, tmpl, K_EVENT, &event);
    }
    case P('A', 'T'): {
      // The groups are read in order, first the template and then the separator: "%AT{%AT}{, }"
      // joins the attendees with a comma and a space. The inner AT is not this directive again,
      // since it runs on an attendance and prints its item.
      std::string each = Group(p, "[%*rc] %AT");
      std::string separator = Group(p, "/");
      uint32_t rc = 0;
      std::string all = Attendees(s, in, each, separator, o->count, &rc);
      // A joined text longer than the free space is cut by Copy, which uses up the count, so Run
      // then ends with FMT_NO_SPACE and empties the output.
      if (rc == 0) Text(o, all, width);
      return rc;
    }
    default: return FMT_BAD_CODE;
  }
}

uint32_t EventDirective(BA_PTR s, Out* o, const char** p, const VELAPI_Event* e, int32_t width,
                        uint32_t code) {
  switch (code) {
    case P('e', 'i'): Number(o, e->xEventId.number, width); return 0;
    case P('n', 'o'): Number(o, e->xEventId.node, width); return 0;
    case P('c', 't'): Number(o, e->word6, width); return 0;
    case P('t', 'w'): Number(o, e->word8, width); return 0;
    case P('i', 'l'): Number(o, e->priority, width); return 0;
    case P('t', 'i'): Text(o, Field(e->title, EVENT_TITLE_SIZE), width); return 0;
    case P('O', 'W'): return RelatedItem(s, o, width, p, e->owner);
    case P('C', 'R'): return RelatedItem(s, o, width, p, e->creator);
    case P('L', 'W'): return RelatedItem(s, o, width, p, e->last_writer);
    default: return FMT_BAD_CODE;
  }
}

uint32_t AttendDirective(BA_PTR s, Out* o, const char** p, const VELAPI_EventAttendance* a,
                         int32_t width, uint32_t code) {
  // The yes/no codes only set the index into reply and share the ending below; the other codes
  // return from the switch, so -1 is not used as an index. Meanings depend on the kind: co is a
  // reply flag here and the comment on an instance.
  int flag = -1;
  switch (code) {
    case P('e', 'i'): Number(o, a->xEvInstAttId.xInstanceId.xEventId.number, width); return 0;
    case P('n', 'o'): Number(o, a->xEvInstAttId.xInstanceId.xEventId.node, width); return 0;
    case P('i', 'i'): Number(o, a->xEvInstAttId.xInstanceId.instance, width); return 0;
    case P('a', 'i'): Number(o, a->xEvInstAttId.xItemId.number, width); return 0;
    case P('s', 't'): Number(o, a->start, width); return 0;
    case P('d', 'u'): Number(o, a->duration, width); return 0;
    case P('b', 'o'): flag = 0; break;
    case P('a', 'r'): flag = 1; break;
    case P('c', 'o'): flag = 2; break;
    case P('a', 't'): flag = 3; break;
    case P('e', 'r'): flag = 4; break;
    case P('o', 't'): flag = 5; break;
    case P('a', 'c'): flag = 6; break;
    case P('r', 'c'): {
      std::string r;
      // Without a confirmation the other two flags are ignored. Confirmed and attending with the
      // time accepted gives "[.+]", with the time not accepted "[.+O]".
      if (a->reply[EVATT_REPLY_CONFIRMED] == 0) {
        r = "[??]";
      } else {
        r = "[.";
        r += a->reply[EVATT_REPLY_ATTENDING] != 0 ? "+" : "-";
        r += a->reply[EVATT_REPLY_TIME_ACCEPTED] != 0 ? "]" : "O]";
      }
      Text(o, r, width);
      return 0;
    }
    case P('A', 'T'): return RelatedItem(s, o, width, p, a->xEvInstAttId.xItemId);
    case P('E', 'R'): return RelatedItem(s, o, width, p, a->items4[0]);
    case P('B', 'R'): return RelatedItem(s, o, width, p, a->items4[1]);
    default: return FMT_BAD_CODE;
  }
  // The first group is for a set flag and the second for a clear one: "%bo{in}{out}". Both are
  // read before either is chosen, so that the cursor passes both.
  std::string yes = Group(p, "yes");
  std::string no = Group(p, "no");
  Text(o, a->reply[flag] != 0 ? yes : no, width);
  return 0;
}

uint32_t Directive(BA_PTR s, Out* o, const char** p, Kind kind, const void* record) {
  int32_t width = 0;
  // The order matters: Width stops on the code, the code is taken, and the cursor moves past it
  // before the directive runs, since its brace groups start there. Both characters are checked
  // first so that the cursor cannot step over the terminator. A percent sign has no doubled form;
  // a literal one is written with a backslash.
  if (!Width(p, kind, &width)) return FMT_BAD_CODE;
  if ((*p)[0] == '\0' || (*p)[1] == '\0') return FMT_BAD_CODE;
  uint32_t code = P((*p)[0], (*p)[1]);
  *p += 2;
  switch (kind) {
    case K_ITEM:
      return ItemDirective(s, o, p, static_cast<const VELAPI_Item*>(record), width, code);
    case K_INSTANCE:
      return InstanceDirective(s, o, p, static_cast<const VELAPI_EventInstance*>(record), width,
                               code);
    case K_EVENT:
      return EventDirective(s, o, p, static_cast<const VELAPI_Event*>(record), width, code);
    default:
      return AttendDirective(s, o, p, static_cast<const VELAPI_EventAttendance*>(record), width,
                             code);
  }
}

uint32_t Run(BA_PTR session, char* output, uint32_t size, const char* tmpl, Kind kind,
             const void* record) {
  if (output == nullptr || tmpl == nullptr || record == nullptr) {
    if (output != nullptr && size != 0) output[0] = '\0';
    return FMT_NULL;
  }
  // With no byte to write even a terminator, only an empty template can succeed.
  if (size == 0) return tmpl[0] == '\0' ? 0 : static_cast<uint32_t>(FMT_NO_SPACE);
  // One byte is kept back for the terminator, and the rest are the units that characters and steps
  // use up.
  Out o = {output, size - 1};
  uint32_t rc = 0;
  const char* p = tmpl;
  while (*p != '\0') {
    if (*p == '\\') {
      if (p[1] == '\0') {
        rc = FMT_BAD_CODE;
        break;
      }
      char c = p[1] == 'n' ? '\n' : p[1] == 't' ? '\t' : p[1];
      Copy(&o, &c, 1);
      p += 2;
    } else if (*p == '%') {
      ++p;
      rc = Directive(session, &o, &p, kind, record);
      if (rc != 0) break;
    } else {
      Copy(&o, p, 1);
      ++p;
    }
    if (UseSpace(&o)) {
      rc = FMT_NO_SPACE;
      break;
    }
  }
  if (rc != 0) {
    // Only the start of this run's own output is cleared. For Append that is the old terminator,
    // so the text that was there before survives a failure.
    output[0] = '\0';
    return rc;
  }
  *o.cur = '\0';
  return 0;
}

uint32_t Append(BA_PTR s, char* output, uint32_t size, const char* tmpl, Kind kind,
                const void* record) {
  if (output == nullptr) return FMT_NULL;
  // Formatting starts on the terminator of the existing text and gets what is left: with a size of
  // 20 and 5 characters present, Run is given 15. If no terminator lies within the size there is
  // no place to continue, which also covers a size of 0.
  size_t used = strnlen(output, size);
  if (used >= size) return FMT_NO_SPACE;
  return Run(s, output + used, size - static_cast<uint32_t>(used), tmpl, kind, record);
}

// ---- the converter --------------------------------------------------------------

bool StartsNoCase(const char* p, const char* word) {
  // Only the text is raised to upper case, so the word must be given in capitals. A match proves
  // that its characters exist, so the caller may look at the one behind them.
  for (; *word != '\0'; ++p, ++word)
    if (*p == '\0' || toupper(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

std::string Convert(const char* t) {
  static const char* const kTwo[] = {"no", "id", "sn", "gn", "in", "ge", "u1", "u2", "u3",
                                     "u4", "or", "co", "d1", "d2", "ad", "en", "ph", "fa",
                                     "ex", "jt", "re", "rn", "ca", "is", "rl", "SN", "SM",
                                     "NA", "OU", "OR", "NO", "X4"};
  static const char kSingles[] = "SsGgIiQqOoCcAaPpRrNn";
  static const char* const kSingleCodes[] = {"sn", "gn", "in", "ge", "or", "co",
                                             "d1", "d2", "re", "rn"};
  std::string out;
  for (const char* p = t; *p != '\0';) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    // Longer names are tried before shorter ones that begin the same way. Otherwise "%OU1" would
    // be taken as OU followed by a 1, and "%ID" as the single letter I, giving "%inD".
    if (strncmp(p, "PHONE", 5) == 0 || strncmp(p, "phone", 5) == 0) {
      out += "ph";
      p += 5;
    } else if (StartsNoCase(p, "OU") && p[2] >= '1' && p[2] <= '4') {
      out += 'u';
      out += p[2];
      p += 3;
    } else if (strncmp(p, "EXT", 3) == 0 || strncmp(p, "ext", 3) == 0) {
      out += "ex";
      p += 3;
    } else if (strncmp(p, "FAX", 3) == 0 || strncmp(p, "fax", 3) == 0) {
      out += "fa";
      p += 3;
    } else if (strncmp(p, "ID", 2) == 0) {
      out += "id";
      p += 2;
    } else if (strncmp(p, "CA", 2) == 0) {
      out += "ca";
      p += 2;
    } else {
      bool done = false;
      // Codes already in the two-letter form are copied as they are. This must come before the
      // single letters, or "%sn" would become "%snn".
      for (const char* two : kTwo) {
        if (strncmp(p, two, 2) == 0) {
          out.append(p, 2);
          p += 2;
          done = true;
          break;
        }
      }
      // The end of the template must be caught here, because strchr also finds the terminator: it
      // would return index 20, and 20 / 2 = 10 lies beyond the ten codes.
      if (done || *p == '\0') continue;
      const char* hit = strchr(kSingles, *p);
      // Upper and lower case stand in pairs, so half the index picks the code: P is at 14 and
      // gives entry 7, d2. When nothing matches, only the percent sign has been copied and the
      // loop goes on with the next character, so "%-20sn" comes through unchanged.
      if (hit != nullptr) {
        out += kSingleCodes[(hit - kSingles) / 2];
        ++p;
      }
    }
  }
  return out;
}

}  // namespace

void FmtSetEventReaders(const FMT_EventReaders* readers) {
  if (readers == nullptr)
    gReaders = kDefaultReaders;
  else
    gReaders = *readers;
}

uint32_t FmtItem(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                 const VELAPI_Item* item) {
  return Run(s, output, size, tmpl, K_ITEM, item);
}
uint32_t FmtItemAppend(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                       const VELAPI_Item* item) {
  return Append(s, output, size, tmpl, K_ITEM, item);
}
uint32_t FmtInstance(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                     const VELAPI_EventInstance* instance) {
  return Run(s, output, size, tmpl, K_INSTANCE, instance);
}
uint32_t FmtInstanceAppend(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                           const VELAPI_EventInstance* instance) {
  return Append(s, output, size, tmpl, K_INSTANCE, instance);
}
uint32_t FmtEvent(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                  const VELAPI_Event* event) {
  return Run(s, output, size, tmpl, K_EVENT, event);
}
uint32_t FmtEventAppend(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                        const VELAPI_Event* event) {
  return Append(s, output, size, tmpl, K_EVENT, event);
}
uint32_t FmtAttend(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                   const VELAPI_EventAttendance* attendance) {
  return Run(s, output, size, tmpl, K_ATTEND, attendance);
}
uint32_t FmtAttendAppend(BA_PTR s, char* output, uint32_t size, const char* tmpl,
                         const VELAPI_EventAttendance* attendance) {
  return Append(s, output, size, tmpl, K_ATTEND, attendance);
}

uint32_t FmtInstanceAttendees(BA_PTR s, const VELAPI_EventInstance* instance, const char* each,
                              const char* separator, char* output, uint32_t size) {
  if (instance == nullptr || output == nullptr || size == 0) return FMT_NULL;
  // Emptied at once, so each later failure leaves an empty text.
  output[0] = '\0';
  uint32_t rc = 0;
  std::string all = Attendees(s, instance, each != nullptr ? each : "[%*rc] %AT",
                              separator != nullptr ? separator : "/", size - 1, &rc);
  if (rc != 0) return rc;
  // Only the joined characters and the terminator count here, without a unit per step: 10
  // characters fit a size of 11.
  if (all.size() >= size) return FMT_NO_SPACE;
  memcpy(output, all.c_str(), all.size() + 1);
  return 0;
}

namespace {
// Hands a composite to the caller's buffer of `size` bytes (cut to fit,
// always terminated).
void CopyOut(const std::string& text, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}
}  // namespace

void FmtItemName(const VELAPI_Item* item, char* buffer, uint32_t size) {
  // The item is read before the buffer is checked, so it must not be null even when the buffer is;
  // this holds for the other composite calls as well.
  CopyOut(NameOf(item), buffer, size);
}
void FmtItemOU(const VELAPI_Item* item, char* buffer, uint32_t size) {
  CopyOut(OUOf(item), buffer, size);
}
void FmtItemOR(const VELAPI_Item* item, char* buffer, uint32_t size) {
  CopyOut(OROf(item), buffer, size);
}
void FmtItemNameOU(BA_PTR s, const VELAPI_Item* item, char* buffer, uint32_t size) {
  CopyOut(NOOf(s, item), buffer, size);
}
void FmtItemX400(BA_PTR s, const VELAPI_Item* item, char* buffer, uint32_t size) {
  CopyOut(X4Of(s, item), buffer, size);
}

uint32_t FmtTemplateSize(BA_PTR, const char* tmpl, uint32_t* size) {
  if (tmpl == nullptr || size == nullptr) return FMT_NULL;
  *size = static_cast<uint32_t>(Convert(tmpl).size()) + 2;
  return 0;
}

uint32_t FmtTemplateConvert(BA_PTR s, const char* tmpl, char* output, uint32_t size) {
  if (tmpl == nullptr || output == nullptr) return FMT_NULL;
  uint32_t need = 0;
  FmtTemplateSize(s, tmpl, &need);
  // The converted text can be longer than the original: "%S %G" has 5 characters, "%sn %gn" has 7
  // and needs a size of 9. When the size is too small the output is left untouched.
  if (need > size) return FMT_NO_SPACE;
  // This also supplies the terminator, since the copy below brings none. The size check guarantees
  // that at least two zero bytes remain behind the text.
  memset(output, 0, size);
  std::string converted = Convert(tmpl);
  memcpy(output, converted.data(), converted.size());
  return 0;
}

uint32_t FmtDigitCount(uint32_t value) {
  uint32_t n = 0;
  // Each division drops one digit: 1000, 100, 10 and 1 make four rounds. Zero does not enter the
  // loop.
  for (; value != 0; value /= 10) ++n;
  return n;
}
