// The address-book preference block and the column texts.
#include "addressbook/core/KDR_AdBookPrefs.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "data/KDR_Database.h"
#include "foundation/KDR_Profile.h"
#include "prefs/KDR_GenPrefs.h"
#include "prefs/KDR_GenPrefsDlog.h"

namespace {

// Serves two ends: it keeps the dialling location in the database's profile, with one static block
// as the copy in memory, and it turns address-book rows into column texts. LoadPrefs fills the
// block, taking the location from the profile and the columns, sort keys and grouping from fixed
// defaults. GetColumnName and GetColumnText share one column numbering, so their tables and cases
// must change together. Displayed names and name comparisons both come from FullNameInto, which
// keeps the sort order in line with the text shown.
const char kSection[] = "AdBook Prefs";

// A heading is one message, plus a second one appended when suffix is not 0. Columns 14 and 19
// share message 22484, the street, and differ only in the suffix for the business or home address.
struct ColumnHeading {
  uint16_t message;
  uint16_t suffix;
};

// Headings of the columns 1 to 23 (24 and 25 are the book's own labels).
const ColumnHeading kHeadings[23] = {
    {22469, 0},     {22470, 0},     {22471, 0},     {22472, 0},     {22473, 0},
    {22474, 0},     {22475, 0},     {22476, 0},     {22478, 0},     {22480, 0},
    {22481, 0},     {22482, 0},     {22483, 0},     {22484, 22491}, {22485, 22491},
    {22486, 22491}, {22488, 22491}, {22489, 22491}, {22484, 22492}, {22485, 22492},
    {22486, 22492}, {22488, 22492}, {22489, 22492},
};

// Names of the relationship types 1 to 10.
const uint16_t kRelationships[10] = {22609, 22610, 22611, 22612, 22613,
                                     22614, 22616, 22615, 22617, 22618};

// The keys of a stored location after its ID, in the order they are read
// and written: texts, 8-bit numbers kept as 16-bit values, 32-bit values.
enum KeyKind { kText, kByte, kLong };
// Ties a profile key to a field by offset and size, so that one loop can read all fields and
// another write them.
struct LocationKey {
  const char* pattern;
  KeyKind kind;
  size_t offset;
  uint32_t size;
};
// Takes the key and the offset from one field name: AreaCode gives "Location%uAreaCode", which for
// location 2 becomes "Location2AreaCode". Renaming a field therefore changes its stored key, and
// values saved under the old key are no longer found.
#define QV_LOCATION_KEY(name, kind) \
  {"Location%u" #name, kind, offsetof(KDR_DIAL_LOCATION, name), sizeof(KDR_DIAL_LOCATION::name)}
// The kind must fit the field's width, since kByte is accessed as a uint8_t and kLong as a
// uint32_t. A row added here is both read and written.
const LocationKey kLocationKeys[] = {
    QV_LOCATION_KEY(Name, kText),          QV_LOCATION_KEY(Country, kByte),
    QV_LOCATION_KEY(AreaCode, kText),      QV_LOCATION_KEY(OutLine, kText),
    QV_LOCATION_KEY(DialMethod, kByte),    QV_LOCATION_KEY(InCardCardId, kLong),
    QV_LOCATION_KEY(OutCardCardId, kLong), QV_LOCATION_KEY(InCountryPrefix, kText),
    QV_LOCATION_KEY(OutCountryPrefix, kText), QV_LOCATION_KEY(Prefs, kLong),
};
#undef QV_LOCATION_KEY

void Key(char* buffer, size_t size, const char* pattern, unsigned number) {
  std::snprintf(buffer, size, pattern, number);
}

// Selects the section on each call, so callers don't depend on the one last set. Answers null
// without a database or profile; readers then use defaults and writers skip the profile.
KDR_Profile* ProfileOf(KDR_Database* database) {
  KDR_Profile* profile = database != nullptr ? database->GetProfile() : nullptr;
  if (profile != nullptr) profile->SetSection(kSection);
  return profile;
}

// A name field without its leading blanks: where it starts and its length
// (the field's size bounds it).
const char* TrimmedLeft(const char* field, size_t size, uint32_t& length) {
  size_t n = strnlen(field, size);
  size_t i = 0;
  while (i < n && KDR_String::IsSpace(field[i])) ++i;
  // Trailing blanks stay. A field of two blanks and "Ann" has n = 5 and i = 2, giving length 3; an
  // all-blank field gives 0.
  length = static_cast<uint32_t>(n - i);
  return field + i;
}

// Room for the longest full name: both fields, the separator, the end.
constexpr size_t kFullNameRoom = sizeof(VELAPI_ABEntryShort::last_name) +
                                 sizeof(VELAPI_ABEntryShort::first_name) + 3;

// The full name in the user's name format into `out`; answers its length.
// Made in place, so that ordering thousands of rows by it allocates nothing.
uint32_t FullNameInto(const VELAPI_ABEntryShort& entry, uint32_t format,
                      char (&out)[kFullNameRoom]) {
  uint32_t lastLength = 0, firstLength = 0;
  const char* last = TrimmedLeft(entry.last_name, sizeof entry.last_name, lastLength);
  const char* first = TrimmedLeft(entry.first_name, sizeof entry.first_name, firstLength);
  uint32_t length = 0;
  // Copies without a bounds check: two full fields, the two-character separator and the ending
  // zero fill exactly kFullNameRoom. A longer separator needs a larger room.
  auto put = [&](const char* text, uint32_t n) {
    std::memcpy(out + length, text, n);
    length += n;
  };
  // Formats 0 to 2 give "Ann Lee", 3 and 4 give "Lee, Ann", and a higher value leaves the name
  // empty. The separator appears only if both parts have text.
  if (format <= 2) {
    put(first, firstLength);
    if (firstLength != 0 && lastLength != 0) put(" ", 1);
    put(last, lastLength);
  } else if (format <= 4) {
    put(last, lastLength);
    if (firstLength != 0 && lastLength != 0) put(", ", 2);
    put(first, firstLength);
  }
  out[length] = 0;
  return length;
}

uint32_t NameFormat() {
  KDR_GenPrefs* prefs = KDR_GenPrefsDlog::GetGenPrefs();
  // Without preferences the format is 0, first name before last.
  return prefs != nullptr ? prefs->NameFormat : 0;
}

}  // namespace

KDR_ADBOOK_PREFS& KDR_AdBookPrefs::Block() {
  static KDR_ADBOOK_PREFS block;
  return block;
}

// Points at the shared block itself, so a later LoadPrefs or StoreCurLocation changes what holders
// of the pointer see.
const KDR_ADBOOK_PREFS* KDR_AdBookPrefs::GetPrefs() { return &Block(); }

void KDR_AdBookPrefs::ReadLocation(KDR_Database* database, uint8_t number,
                                   KDR_DIAL_LOCATION& location) {
  // Zeroed first, so each early return leaves ID 0, which LoadPrefs takes as no location.
  std::memset(&location, 0, sizeof location);
  KDR_Profile* profile = ProfileOf(database);
  if (profile == nullptr) return;
  char key[64];
  Key(key, sizeof key, "Location%uID", number);
  uint8_t id = static_cast<uint8_t>(profile->GetUShort(key, 0));
  // The stored ID must repeat the number in its key. If Location2ID is absent, GetUShort gives the
  // default 0 and location 2 counts as not stored.
  if (id == 0 || id != number) return;
  location.ID = id;
  for (const LocationKey& k : kLocationKeys) {
    Key(key, sizeof key, k.pattern, number);
    char* field = reinterpret_cast<char*>(&location) + k.offset;
    switch (k.kind) {
      case kText: profile->ReadString(key, field, k.size, ""); break;
      case kByte:
        *reinterpret_cast<uint8_t*>(field) = static_cast<uint8_t>(profile->GetUShort(key, 0));
        break;
      case kLong: *reinterpret_cast<uint32_t*>(field) = profile->GetULong(key, 0); break;
    }
  }
}

void KDR_AdBookPrefs::LoadPrefs(KDR_Database* database) {
  KDR_ADBOOK_PREFS& block = Block();
  KDR_Profile* profile = ProfileOf(database);
  block.CurLocation =
      profile != nullptr ? static_cast<uint8_t>(profile->GetUShort("CurLocation", 0)) : 0;
  ReadLocation(database, block.CurLocation, block.Location);
  // A current number whose location could not be read falls back to 0 in the block; the profile
  // keeps its value.
  if (block.Location.ID == 0) block.CurLocation = 0;
  // Full name, company and first business phone, in GetColumnText's numbering. NumColumns must
  // match the count of columns filled in here.
  const uint32_t columns[6] = {1, 8, 10, 0, 0, 0};
  std::memcpy(block.Columns, columns, sizeof columns);
  block.NumColumns = 3;
  block.SortKeys[0] = 0;
  block.SortKeys[1] = -1;
  block.SortKeys[2] = -1;
  block.Grouping = KDR_AddrBookGrouping(KDR_ABCOL_LASTNAME, 3);
  block.UseFolders = 1;
}

// Writes just the current number and the location; columns, sort keys and grouping are not stored.
void KDR_AdBookPrefs::StorePrefs(KDR_Database* database, const KDR_ADBOOK_PREFS& prefs) {
  StoreCurLocation(database, prefs.CurLocation);
  StoreLocation(database, prefs.Location);
}

void KDR_AdBookPrefs::StoreCurLocation(KDR_Database* database, uint8_t location) {
  KDR_Profile* profile = ProfileOf(database);
  if (profile != nullptr) profile->SetUShort("CurLocation", location);
  // The block follows even when there is no profile to write to.
  Block().CurLocation = location;
}

void KDR_AdBookPrefs::StoreLocation(KDR_Database* database, const KDR_DIAL_LOCATION& location) {
  KDR_Profile* profile = ProfileOf(database);
  if (profile == nullptr) return;
  // The location's own ID picks the keys, which is what makes ReadLocation's ID check succeed
  // later. Number 0 is never read back.
  unsigned n = location.ID;
  char key[64];
  Key(key, sizeof key, "Location%uID", n);
  profile->SetUShort(key, location.ID);
  for (const LocationKey& k : kLocationKeys) {
    Key(key, sizeof key, k.pattern, n);
    const char* field = reinterpret_cast<const char*>(&location) + k.offset;
    switch (k.kind) {
      // No size is passed here, so the text fields must end with a zero.
      case kText: profile->WriteString(key, field); break;
      case kByte: profile->SetUShort(key, *reinterpret_cast<const uint8_t*>(field)); break;
      case kLong: profile->SetULong(key, *reinterpret_cast<const uint32_t*>(field)); break;
    }
  }
}

// The caller owns the new array and frees it with delete[]. Its length is not returned: it is
// NumColumns, capped at 6. With no columns one element is still allocated, but left unset.
void KDR_AdBookPrefs::GetColumns(uint32_t** columns) {
  if (columns == nullptr) return;
  const KDR_ADBOOK_PREFS& block = Block();
  uint16_t n = block.NumColumns > 6 ? 6 : block.NumColumns;
  *columns = new uint32_t[n > 0 ? n : 1];
  for (uint16_t i = 0; i < n; ++i) (*columns)[i] = block.Columns[i];
}

void KDR_AdBookPrefs::GetColumnName(KDR_String& text, uint32_t column,
                                    const VELAPI_AddressBook& book) {
  text = "";
  if (column == KDR_ABCOL_USER1 || column == KDR_ABCOL_USER2) {
    const char* label = book.texts9[column - KDR_ABCOL_USER1];
    text = KDR_String(label, static_cast<uint32_t>(strnlen(label, ADDRBOOK_NAME_SIZE)));
    // An unnamed user field gets a single space, so its heading is not empty.
    if (text.IsEmpty()) text = " ";
    return;
  }
  // Keeps the table index in range: column 1 uses entry 0 and column 23 entry 22. Other numbers
  // leave the text empty.
  if (column < 1 || column > 23) return;
  const ColumnHeading& heading = kHeadings[column - 1];
  text.LoadString(heading.message);
  if (heading.suffix != 0) {
    KDR_String suffix;
    suffix.LoadString(heading.suffix);
    text += suffix;
  }
}

// Appends to the text, unlike the other formatters here, which replace it, so the caller must pass
// an empty string to get the name alone.
void KDR_AdBookPrefs::FormatFullName(const VELAPI_ABEntryShort& entry, KDR_String& text) {
  char name[kFullNameRoom];
  const uint32_t length = FullNameInto(entry, NameFormat(), name);
  if (length != 0) text += KDR_String(name, length);
}

void KDR_AdBookPrefs::FormatPhoneNumber(VELAPI_ABPhone phone, KDR_String& text) {
  FormatPhoneNumber(phone, nullptr, text);
}

void KDR_AdBookPrefs::FormatPhoneNumber(VELAPI_ABPhone phone, const char* extension,
                                        KDR_String& text) {
  // The phone is a by-value copy, so forcing the ending zeros doesn't touch the caller's record.
  phone.country[sizeof phone.country - 1] = 0;
  phone.area[sizeof phone.area - 1] = 0;
  phone.number[sizeof phone.number - 1] = 0;
  text = phone.country;
  // Each hyphen depends on the part before it: "1", "212" and "5550100" give "1-212-5550100", and
  // without a country "212-5550100".
  if (phone.country[0] != 0) text += "-";
  text += phone.area;
  if (phone.area[0] != 0) text += "-";
  text += phone.number;
  if (extension != nullptr && extension[0] != 0) {
    KDR_String ext;
    ext.LoadString(22805);
    text += " ";
    text += ext;
    // Takes at most five characters and stops at an earlier zero.
    text += KDR_String(extension, static_cast<uint32_t>(strnlen(extension, 5)));
  }
}

void KDR_AdBookPrefs::GetRelationshipName(uint16_t type, KDR_String& text) {
  text = "";
  // Looked up rather than computed, as the messages are not in type order: type 7 gives 22616 and
  // type 8 gives 22615. Type 0 or one above 10 leaves the text empty.
  if (type >= 1 && type <= 10) text.LoadString(kRelationships[type - 1]);
}

void KDR_AdBookPrefs::FormatDate(const VELAPI_Date& date, KDR_String& text) {
  text = "";
  // Only a date with all three parts zero counts as unset; a partly zero one is still formatted.
  if (date.day == 0 && date.month == 0 && date.year == 0) return;
  KDR_GenPrefsDlog::FormatShortDateDMY(date, text);
}

// Orders by the loaded names, not the type numbers, so the order depends on the message texts.
// Types without a name compare as empty text.
int KDR_AdBookPrefs::CompareRelationships(uint16_t a, uint16_t b) {
  KDR_String x, y;
  GetRelationshipName(a, x);
  GetRelationshipName(b, y);
  return x.Compare(y);
}

int KDR_AdBookPrefs::CompareFullNames(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b) {
  // Read once, so that both names are built in the same format.
  const uint32_t format = NameFormat();
  char x[kFullNameRoom], y[kFullNameRoom];
  const uint32_t xLength = FullNameInto(a, format, x);
  const uint32_t yLength = FullNameInto(b, format, y);
  return KDR_String::CompareBytes(x, xLength, y, yLength);
}

void KDR_AdBookPrefs::GetColumnText(KDR_String& text, uint32_t column,
                                    const VELAPI_ABEntryShort& e) {
  // The size bounds the length because a field may fill its array with no ending zero.
  auto field = [](const char* value, size_t size) {
    return KDR_String(value, static_cast<uint32_t>(strnlen(value, size)));
  };
  // Needed because FormatFullName appends; it also makes an unknown column empty.
  text = "";
  switch (column) {
    case 1: FormatFullName(e, text); break;
    case 2: text = field(e.last_name, sizeof e.last_name); break;
    case 3: text = field(e.first_name, sizeof e.first_name); break;
    case 4: GetRelationshipName(e.relationship_type, text); break;
    case 5: FormatDate(e.birthday, text); break;
    case 6: text = field(e.email_addr[0], sizeof e.email_addr[0]); break;
    case 7: text = field(e.email_addr[1], sizeof e.email_addr[1]); break;
    case 8: text = field(e.company, sizeof e.company); break;
    case 9: text = field(e.account_no, sizeof e.account_no); break;
    case 10: {
      char ext[6];
      // Copied so that an ending zero can be forced before the text goes on as a plain string.
      // Column 11 shows the extension alone.
      std::memcpy(ext, e.business1_ext, sizeof ext);
      ext[5] = 0;
      FormatPhoneNumber(e.business1, ext, text);
      break;
    }
    case 11: text = field(e.business1_ext, sizeof e.business1_ext); break;
    case 12: FormatPhoneNumber(e.home1, text); break;
    case 13: FormatPhoneNumber(e.mobile1, text); break;
    case 14: text = field(e.business.street, sizeof e.business.street); break;
    case 15: text = field(e.business.city, sizeof e.business.city); break;
    case 16: text = field(e.business.state, sizeof e.business.state); break;
    case 17: text = field(e.business.country, sizeof e.business.country); break;
    case 18: text = field(e.business.zip, sizeof e.business.zip); break;
    case 19: text = field(e.home.street, sizeof e.home.street); break;
    case 20: text = field(e.home.city, sizeof e.home.city); break;
    case 21: text = field(e.home.state, sizeof e.home.state); break;
    case 22: text = field(e.home.country, sizeof e.home.country); break;
    case 23: text = field(e.home.zip, sizeof e.home.zip); break;
    case 24: text = field(e.user[0], sizeof e.user[0]); break;
    case 25: text = field(e.user[1], sizeof e.user[1]); break;
    default: break;
  }
}
