// The address-book entry wrapper and its field table.
#include "data/KDR_ABEntry.h"

#include <cstdio>
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"

namespace {

// One row per field. The offset counts bytes from the start of VELAPI_AddressBookEntry, so the
// numbers must follow the record's layout exactly. The size of a text includes its terminator: row
// 1 starts at 36 with size 41, and row 2 starts at 36 + 41 = 77.
struct FieldRow {
  uint32_t id;
  uint32_t page;
  uint32_t kind;
  uint32_t offset;
  uint32_t size;
};

constexpr uint32_t G = KDR_ABPAGE_GENERAL, B = KDR_ABPAGE_BUSINESS, P = KDR_ABPAGE_PERSONAL,
                   N = KDR_ABPAGE_NOTES, X = KDR_ABPAGE_NONE;
constexpr uint32_t T = KDR_ABFIELD_TEXT, D = KDR_ABFIELD_DATE, S = KDR_ABFIELD_NOTE,
                   R = KDR_ABFIELD_RELATIONSHIP, I = KDR_ABFIELD_INTERNAL;

// Row 0 is empty; the label of a field is the message of its id.
const FieldRow kFields[KDR_ABFIELD_COUNT + 1] = {
    {0, X, I, 0, 0},
    {25001, X, T, 36, 41},     {25002, X, T, 77, 33},     {25003, G, T, 1708, 6},
    {25004, G, T, 1714, 6},    {25005, G, T, 1720, 21},   {25006, G, T, 1741, 6},
    {25007, G, T, 1747, 6},    {25008, G, T, 1753, 6},    {25009, G, T, 1759, 21},
    {25010, G, T, 1780, 6},    {25011, G, T, 1786, 6},    {25012, G, T, 1792, 6},
    {25013, G, T, 1798, 21},   {25014, G, T, 1819, 6},    {25015, G, T, 1825, 6},
    {25016, G, T, 1831, 21},   {25017, G, T, 1852, 6},    {25018, G, T, 1858, 6},
    {25019, G, T, 1864, 21},   {25020, G, T, 1885, 6},    {25021, G, T, 1891, 6},
    {25022, G, T, 1897, 21},   {25023, G, T, 1918, 6},    {25024, G, T, 1924, 6},
    {25025, G, T, 1930, 21},   {25026, G, T, 1951, 6},    {25027, G, T, 1957, 6},
    {25028, G, T, 1963, 21},   {25029, G, T, 1984, 6},    {25030, G, T, 1990, 6},
    {25031, G, T, 1996, 21},   {25032, G, T, 2017, 6},    {25033, G, T, 2023, 6},
    {25034, G, T, 2029, 21},   {25035, G, T, 2050, 6},    {25036, G, T, 2074, 129},
    {25037, G, T, 2203, 129},  {25038, G, T, 2635, 65},   {25039, G, T, 2700, 65},
    {25050, G, R, 144, 2},     {25040, G, T, 848, 129},   {25041, G, T, 977, 33},
    {25042, G, T, 1043, 33},   {25043, G, T, 1076, 17},   {25044, G, T, 1010, 33},
    {25045, G, T, 1093, 129},  {25046, G, T, 1222, 33},   {25047, G, T, 1288, 33},
    {25048, G, T, 1321, 17},   {25049, G, T, 1255, 33},   {25051, B, T, 1344, 33},
    {25052, B, T, 1377, 65},   {25053, B, T, 1442, 33},   {25054, B, T, 1475, 33},
    {25055, B, T, 1508, 65},   {25057, B, T, 1606, 33},   {25059, B, T, 1672, 33},
    {25060, P, D, 276, 4},     {25061, P, D, 296, 4},     {25063, P, T, 336, 129},
    {25062, P, D, 316, 4},     {25065, P, T, 488, 129},   {25064, P, D, 466, 4},
    {25074, P, T, 110, 33},    {25067, P, T, 617, 65},    {25068, P, S, 684, 4},
    {25069, N, T, 716, 33},    {25070, N, T, 749, 33},    {25071, N, T, 782, 33},
    {25072, N, T, 815, 33},    {25073, N, S, 2060, 4},    {0, X, T, 146, 129},
    {0, X, I, 4, 4},           {0, X, I, 0, 2},           {0, X, I, 12, 4},
    {0, X, I, 16, 2},          {0, X, I, 20, 2},          {0, X, I, 22, 2},
    {0, X, I, 24, 4},          {0, X, I, 28, 4},          {0, X, I, 32, 4},
};

// The two note fields hold only a stream reference in the record; their text goes through the
// database's stream calls.
constexpr uint32_t kNotesField = 25073;
constexpr uint32_t kPersonalNotesField = 25068;

// The ten relationship names, loaded once.
const KDR_String* RelationshipNames() {
  // The names are the messages 22609 to 22618, loaded on the first call and shared by later ones.
  // The array counts from 0, while the index stored in a record counts from 1.
  static KDR_String names[10];
  static bool loaded = false;
  if (!loaded) {
    for (uint16_t i = 0; i < 10; ++i) names[i].LoadString(static_cast<uint16_t>(22609 + i));
    loaded = true;
  }
  return names;
}

// Century years are leap years only when 400 divides them: 2000 is one, 1900 is not.
bool IsLeap(uint32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month counts from 1 here, unlike the month in VELAPI_Date. A month outside 1 to 12 would
// index beyond the table, so the caller checks it first.
uint32_t MonthLength(uint32_t month, uint32_t year) {
  static const uint32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

void FormatDate(const VELAPI_Date& date, KDR_String& text) {
  char buffer[32];
  // The record keeps the month from 0, so month 0, day 5, year 2001 becomes "01/05/2001".
  // ParseDate takes the 1 off again.
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", date.month + 1, date.day, date.year);
  text = buffer;
}

// The stream kind of a note field.
uint32_t NoteStreamKind(uint32_t fieldId) { return fieldId == kNotesField ? 0 : 3; }

// Copies the terminator too. The caller owns the copy and must release it with delete[], as
// FreeFieldTexts does.
char* Duplicate(const KDR_String& text) {
  char* copy = new char[text.GetLength() + 1];
  std::memcpy(copy, text.GetBuffer(), text.GetLength() + 1);
  return copy;
}

}  // namespace

KDR_ABEntry::KDR_ABEntry(const VELAPI_xAddressBookId& book, KDR_Database* database,
                         const VELAPI_AddressBookEntry& record)
    : m_record(record), m_bookId(book), m_headerValue(0), m_database(database),
      m_noteSet{false, false} {}

KDR_ABEntry::KDR_ABEntry(const VELAPI_xAddressBookId& book, uint32_t value,
                         KDR_Database* database)
    : m_record(), m_bookId(book), m_headerValue(value), m_database(database),
      m_noteSet{false, false} {
  CreateOnServer(value);
}

KDR_ABEntry::KDR_ABEntry(const VELAPI_xAddressBookId& book, uint32_t value,
                         KDR_Database* database, const char* const* texts)
    : m_record(), m_bookId(book), m_headerValue(value), m_database(database),
      m_noteSet{false, false} {
  // The record has to be clear before the texts go in, because SetFieldTexts leaves the field of a
  // null text untouched.
  std::memset(&m_record, 0, sizeof m_record);
  SetFieldTexts(texts);
  CreateOnServer(value);
  // The order matches the indexes SetFieldTexts uses for m_noteTexts: 0 for the general notes, 1
  // for the personal ones.
  const uint32_t fields[2] = {kNotesField, kPersonalNotesField};
  for (int i = 0; i < 2; ++i) {
    if (!m_noteSet[i] || m_noteTexts[i].IsEmpty()) continue;
    // The stream write needs the entry id, which exists only after CreateOnServer has stored it in
    // m_record.
    m_database->ABEntryStreamReplace(NoteStreamKind(fields[i]), m_record.xABEntryId,
                                     m_noteTexts[i]);
  }
  // The record now carries the stream values the writes gave it.
  m_database->ABEntryGetById(m_record.xABEntryId, m_record);
}

void KDR_ABEntry::CreateOnServer(uint32_t value) {
  // The record is clear but for the texts set; the header takes the book
  // and the value, and the streams are written apart.
  VELAPI_AddressBookEntry fresh = m_record;
  fresh.xAddressBookId = m_bookId;
  // The value fills bytes 20 to 23 of the record, the place of the two internal two-byte fields at
  // offsets 20 and 22 in the table.
  std::memcpy(reinterpret_cast<char*>(&fresh) + 20, &value, sizeof value);
  // A nonzero reference makes GetFieldText read a stream, and a new entry has none yet.
  fresh.personal.note = 0;
  fresh.general_notes = 0;
  // Names are stored as a single blank instead of empty. GetAllFieldTexts turns that blank back
  // into an empty text.
  if (fresh.last_name[0] == '\0') std::strcpy(fresh.last_name, " ");
  if (fresh.first_name[0] == '\0') std::strcpy(fresh.first_name, " ");
  m_record = fresh;
  VELAPI_xFHId id = {};
  m_database->ABEntryCreate(0, m_record, id);
  // The id must be in the record before the cache gets it in the next step.
  m_record.xABEntryId = id;
  KDR_SharedData* cache = m_database->GetSharedData();
  if (cache != nullptr) cache->RefreshABEntryRecord(m_record, 0);
}

// Sends the fixed record only. Note texts taken by SetFieldTexts stay in m_noteTexts; the
// constructor with texts is the one place that writes them to their streams.
void KDR_ABEntry::Update() { m_database->ABEntryUpdate(0, m_record); }

// Row 0 is a valid argument and yields id 0, the same answer as a row past the end. The other
// table getters check the row the same way.
uint32_t KDR_ABEntry::GetFieldIdAt(uint32_t row) {
  return row <= KDR_ABFIELD_COUNT ? kFields[row].id : 0;
}
uint32_t KDR_ABEntry::GetFieldKindAt(uint32_t row) {
  return row <= KDR_ABFIELD_COUNT ? kFields[row].kind : 0;
}
uint32_t KDR_ABEntry::GetFieldPageAt(uint32_t row) {
  return row <= KDR_ABFIELD_COUNT ? kFields[row].page : KDR_ABPAGE_NONE;
}
uint32_t KDR_ABEntry::GetFieldOffsetAt(uint32_t row) {
  return row <= KDR_ABFIELD_COUNT ? kFields[row].offset : 0;
}
uint32_t KDR_ABEntry::GetFieldSizeAt(uint32_t row) {
  return row <= KDR_ABFIELD_COUNT ? kFields[row].size : 0;
}

// A linear search that starts at row 1, so that 0 can mean "not found". Id 0 is refused at once
// because the internal rows at the end of the table also carry it and would match.
uint32_t KDR_ABEntry::FindField(uint32_t fieldId) {
  if (fieldId == 0) return 0;
  for (uint32_t row = 1; row <= KDR_ABFIELD_COUNT; ++row) {
    if (kFields[row].id == fieldId) return row;
  }
  return 0;
}

uint32_t KDR_ABEntry::GetFieldLabelId(uint32_t fieldId) { return FindField(fieldId) ? fieldId : 0; }

// With noPage false the page name comes first, as in "<page> - <label>". Fields on
// KDR_ABPAGE_NONE, such as 25001, get no prefix either way. An unknown id leaves the text empty.
void KDR_ABEntry::GetFieldLabel(uint32_t fieldId, KDR_String& text, bool noPage) {
  text = "";
  uint32_t row = FindField(fieldId);
  if (row == 0) return;
  KDR_String label;
  label.LoadString(static_cast<uint16_t>(fieldId));
  if (!noPage && kFields[row].page != KDR_ABPAGE_NONE) {
    text.LoadString(static_cast<uint16_t>(kFields[row].page));
    text += " - ";
  }
  text += label;
}

// The labels of 25063 and 25065 come from the entry's own info texts. For other ids the result of
// GetFieldLabel stands.
void KDR_ABEntry::GetFieldLabelForEntry(uint32_t fieldId, KDR_String& text,
                                        const VELAPI_AddressBookEntry& entry, bool noPage) {
  GetFieldLabel(fieldId, text, noPage);
  const char* own = nullptr;
  if (fieldId == 25063) own = entry.personal.date1_info;
  if (fieldId == 25065) own = entry.personal.date2_info;
  if (own == nullptr) return;
  KDR_String label(own, KDR_String::FitLength(own, static_cast<uint32_t>(strnlen(own, 129)), 129));
  text = "";
  if (!noPage) {
    text.LoadString(KDR_ABPAGE_PERSONAL);
    text += " - ";
  }
  text += label;
}

void KDR_ABEntry::GetFieldLabelForBook(uint32_t fieldId, KDR_String& text,
                                       const VELAPI_AddressBook& book, bool noPage) {
  GetFieldLabel(fieldId, text, noPage);
  if (fieldId < 25069 || fieldId > 25072) return;
  // The four ids map to the book's texts by position: 25069 takes texts9[0] and 25071 takes
  // texts9[2].
  const char* own = book.texts9[fieldId - 25069];
  size_t length = strnlen(own, ADDRBOOK_NAME_SIZE - 1);
  // A book without a text of its own keeps the standard label that GetFieldLabel has already put
  // in place.
  if (length == 0) return;
  text = "";
  if (!noPage) {
    text.LoadString(KDR_ABPAGE_NOTES);
    text += " - ";
  }
  text += KDR_String(own, static_cast<uint32_t>(length));
}

void KDR_ABEntry::GetRelationshipName(uint32_t index, KDR_String& text) {
  text = "";
  // The stored index counts from 1 and 0 means no relationship, so index 3 reads names[2].
  if (index >= 1 && index <= 10) text = RelationshipNames()[index - 1];
}

void KDR_ABEntry::GetFieldText(uint32_t fieldId, KDR_String& text) const {
  text = "";
  uint32_t row = FindField(fieldId);
  if (row == 0) return;
  const FieldRow& f = kFields[row];
  // The field is addressed by its byte offset in the record. The binary kinds are copied out with
  // memcpy, which needs no alignment and breaks no aliasing rule.
  const char* at = reinterpret_cast<const char*>(&m_record) + f.offset;
  switch (f.kind) {
    case KDR_ABFIELD_TEXT:
      // The scan stops at size - 1 bytes, so a field without a terminator cannot lead the read
      // into its neighbour.
      text = KDR_String(at, static_cast<uint32_t>(strnlen(at, f.size - 1)));
      break;
    case KDR_ABFIELD_DATE: {
      VELAPI_Date date;
      std::memcpy(&date, at, sizeof date);
      // Day 0 alone counts as unset here, while GetAllFieldTexts wants day, month and year all 0.
      // Day 0 with month 4 and year 2001 gives an empty text here and "05/00/2001" there.
      if (date.day != 0) FormatDate(date, text);
      break;
    }
    case KDR_ABFIELD_NOTE: {
      uint32_t value;
      std::memcpy(&value, at, sizeof value);
      // A reference of 0 means there is no note, which saves the call to the database.
      if (value != 0 && m_database != nullptr) {
        m_database->ABEntryStreamRead(NoteStreamKind(fieldId), m_record, text);
      }
      break;
    }
    case KDR_ABFIELD_RELATIONSHIP: {
      uint16_t index;
      std::memcpy(&index, at, sizeof index);
      GetRelationshipName(index, text);
      break;
    }
    default:
      break;
  }
}

// The array must have room for 81 pointers. Table row n goes to texts[n - 1], the same order
// SetFieldTexts reads, so the result of one can be passed to the other.
void KDR_ABEntry::GetAllFieldTexts(char** texts) const {
  for (uint32_t row = 0; row < KDR_ABFIELD_COUNT; ++row) texts[row] = nullptr;
  for (uint32_t row = 1; row <= KDR_ABFIELD_COUNT; ++row) {
    const FieldRow& f = kFields[row];
    const char* at = reinterpret_cast<const char*>(&m_record) + f.offset;
    KDR_String text;
    // Texts are read by row and not through GetFieldText, because the text row at offset 146 has
    // id 0 and no lookup by id can find it.
    if (f.kind == KDR_ABFIELD_TEXT) {
      text = KDR_String(at, static_cast<uint32_t>(strnlen(at, f.size - 1)));
      // Undoes the blank that CreateOnServer puts into an empty last or first name.
      if ((f.id == 25001 || f.id == 25002) && text.Compare(" ") == 0) text = "";
    } else if (f.kind == KDR_ABFIELD_DATE) {
      VELAPI_Date date;
      std::memcpy(&date, at, sizeof date);
      if (date.day != 0 || date.month != 0 || date.year != 0) FormatDate(date, text);
    } else if (f.kind != KDR_ABFIELD_INTERNAL) {
      GetFieldText(f.id, text);
    }
    if (!text.IsEmpty()) texts[row - 1] = Duplicate(text);
  }
}

void KDR_ABEntry::FreeFieldTexts(char** texts) {
  for (uint32_t row = 0; row < KDR_ABFIELD_COUNT; ++row) {
    delete[] texts[row];
    // The cleared pointers make a second call on the same array harmless.
    texts[row] = nullptr;
  }
}

bool KDR_ABEntry::ParseDate(const char* text, VELAPI_Date& date) {
  unsigned short month = 0, day = 0, year = 0;
  char sep1 = 0, sep2 = 0;
  // Any character may separate the numbers, so "3/4/05" and "3-4-05" read alike. With fewer than
  // five items the function leaves before it touches the date.
  if (std::sscanf(text, "%hu%c%hu%c%hu", &month, &sep1, &day, &sep2, &year) != 5) return false;
  uint32_t y = year;
  // Two-digit years from 0 to 37 belong to 2000 and those from 38 to 99 to 1900: 37 becomes 2037
  // and 38 becomes 1938.
  if (y <= 99) y += y < 38 ? 2000 : 1900;
  // Accepts February 1901 to November 2037. The month is tested before MonthLength is called, and
  // the short-circuit keeps a bad month away from its table.
  bool valid = month >= 1 && month <= 12 && y >= 1901 && y <= 2037 &&
               !(y == 1901 && month == 1) && !(y == 2037 && month == 12) && day >= 1 &&
               day <= MonthLength(month, y);
  if (!valid) {
    date = VELAPI_Date{0, 0, 0};
    return false;
  }
  date.day = static_cast<uint8_t>(day);
  date.month = static_cast<uint8_t>(month - 1);
  date.year = static_cast<uint16_t>(y);
  return true;
}

// A null text leaves its field as it is, while an empty string clears a text field. Only m_record
// and the pending note texts change; nothing is sent from here.
void KDR_ABEntry::SetFieldTexts(const char* const* texts) {
  for (uint32_t row = 1; row <= KDR_ABFIELD_COUNT; ++row) {
    const char* text = texts[row - 1];
    if (text == nullptr) continue;
    const FieldRow& f = kFields[row];
    char* at = reinterpret_cast<char*>(&m_record) + f.offset;
    switch (f.kind) {
      case KDR_ABFIELD_TEXT: {
        // Longer texts are cut to leave room for the terminator: a field of size 6 takes at most 5
        // bytes.
        size_t n = strnlen(text, f.size - 1);
        std::memcpy(at, text, n);
        at[n] = '\0';
        break;
      }
      case KDR_ABFIELD_DATE: {
        VELAPI_Date date;
        // The stored date is loaded first because ParseDate may leave its argument alone. Text
        // that is not five items therefore keeps the old date, and five items that form no valid
        // date clear it.
        std::memcpy(&date, at, sizeof date);
        ParseDate(text, date);
        std::memcpy(at, &date, sizeof date);
        break;
      }
      case KDR_ABFIELD_NOTE: {
        int i = f.id == kNotesField ? 0 : 1;
        m_noteTexts[i] = text;
        m_noteSet[i] = true;
        break;
      }
      case KDR_ABFIELD_RELATIONSHIP: {
        // Index 0 remains when no name matches, so an unknown relationship is stored as none. The
        // loop ends at the first match, which ignores case.
        uint16_t index = 0;
        for (uint16_t i = 1; i <= 10 && index == 0; ++i) {
          if (RelationshipNames()[i - 1].CompareNoCase(text) == 0) index = i;
        }
        std::memcpy(at, &index, sizeof index);
        break;
      }
      default:
        break;
    }
  }
}

// Goes through GetFieldText, so a page with a note field may cost a stream read from the database.
// The first field with text ends the search.
bool KDR_ABEntry::IsPageEmpty(uint32_t pageId) const {
  for (uint32_t row = 0; row < KDR_ABFIELD_COUNT; ++row) {
    // Rows with id 0 cannot be looked up by id and do not count.
    if (kFields[row].page != pageId || kFields[row].id == 0) continue;
    KDR_String text;
    GetFieldText(kFields[row].id, text);
    if (!text.IsEmpty()) return false;
  }
  return true;
}
