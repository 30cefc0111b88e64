// The entry field-name table and the conversions by name.
#include "lib/api/api_abentry_names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/api/api_ab_trail.h"
#include "lib/api/api_abook_codes.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"

namespace {

// Short name for the record, so that the row macros below can take the offset and size of a nested
// member such as company.account_no.
typedef VELAPI_AddressBookEntry E;

// A text row: the structure number is fixed at 1, and the size is that of the whole character
// array, terminator included. sizeof does not evaluate its operand, so the null pointer is not
// read.
#define TXT(n, f) {n, 1, static_cast<uint32_t>(offsetof(E, f)), sizeof(((E*)nullptr)->f)}
// A binary row names its own structure number. valStructToAbEntryField compares that number with
// the one in an incoming value, so changing it changes which values the field accepts.
#define BIN(n, f, s) {n, s, static_cast<uint32_t>(offsetof(E, f)), sizeof(((E*)nullptr)->f)}

// The rows must stay sorted by name in the order CaseBlind gives, because
// GetIndexOfAddressBookEntryTag searches by halves and would miss a misplaced name. A new field
// needs its row in sorted place and a higher AB_FIELD_COUNT. If the count exceeds the rows, the
// table still compiles, but the last rows have null names, which the lookups would read through.
const AB_FIELD_INFO kTable[AB_FIELD_COUNT] = {
    TXT("ACCOUNTNO", company.account_no),
    TXT("ALIASNAME", alias_name),
    TXT("ASSISTANT", company.assistant),
    BIN("BITMAP", bitmap, 288),
    BIN("BITMAPTYPE", bitmap_type, 335),
    BIN("BOOKMARK", bookmark, 325),
    TXT("BUYERNO", company.buyer_no),
    TXT("CITY[QUAL_ADDRESS_BUSINESS]", business.city),
    TXT("CITY[QUAL_ADDRESS_HOME]", home.city),
    TXT("COMPANY", company.company),
    TXT("COUNTRY[QUAL_ADDRESS_BUSINESS]", business.country),
    TXT("COUNTRY[QUAL_ADDRESS_HOME]", home.country),
    BIN("CREATIONDATE", creation_date, 273),
    BIN("DATE#1", personal.date1, 323),
    BIN("DATE#2", personal.date2, 323),
    BIN("DATE[QUAL_DATE_ANNIVERSARY]", personal.anniversary, 323),
    BIN("DATE[QUAL_DATE_BIRTHDAY]", personal.birthday, 323),
    TXT("DEPARTMENT", company.department),
    TXT("EMAILADDR#1", email_addr[0]),
    TXT("EMAILADDR#2", email_addr[1]),
    TXT("EMAILDISPLAY[QUAL_EMAIL_MAC]", email_mac_display),
    TXT("EMAILNETWORK[QUAL_EMAIL_MS]", email_ms_network),
    TXT("EMAILSERVER[QUAL_EMAIL_MAC]", email_mac_server),
    TXT("EMAILSERVER[QUAL_EMAIL_MS]", email_ms_server),
    BIN("EMAILTYPE", email_type, 334),
    TXT("EMAILUSER[QUAL_EMAIL_MAC]", email_mac_user),
    TXT("EMAILUSER[QUAL_EMAIL_MS]", email_ms_user),
    TXT("FIRSTNAME", first_name),
    BIN("FORMATTEDADDRESS[QUAL_FORMATTEDADDRESS_OTHER]", formatted_address, 288),
    BIN("GENERALNOTES", general_notes, 288),
    BIN("HISTORY", history, 288),
    TXT("INDUSTRYTYPE", company.industry_type),
    TXT("JOBTITLE", company.job_title),
    TXT("LASTNAME", last_name),
    BIN("MODIFICATIONDATE", modification_date, 273),
    BIN("NOTE", personal.note, 288),
    TXT("OFFICE", company.office),
    TXT("PHONEAREA[QUAL_PHONE_ASSISTANT]#1", phones.assistant1.area),
    TXT("PHONEAREA[QUAL_PHONE_BUSINESS]#1", phones.business1.area),
    TXT("PHONEAREA[QUAL_PHONE_BUSINESS]#2", phones.business2.area),
    TXT("PHONEAREA[QUAL_PHONE_FAX]#1", phones.fax1.area),
    TXT("PHONEAREA[QUAL_PHONE_FAX]#2", phones.fax2.area),
    TXT("PHONEAREA[QUAL_PHONE_HOME]#1", phones.home1.area),
    TXT("PHONEAREA[QUAL_PHONE_HOME]#2", phones.home2.area),
    TXT("PHONEAREA[QUAL_PHONE_MOBILE]#1", phones.mobile1.area),
    TXT("PHONEAREA[QUAL_PHONE_MOBILE]#2", phones.mobile2.area),
    TXT("PHONEAREA[QUAL_PHONE_PAGER]#1", phones.pager1.area),
    TXT("PHONECOUNTRY[QUAL_PHONE_ASSISTANT]#1", phones.assistant1.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_BUSINESS]#1", phones.business1.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_BUSINESS]#2", phones.business2.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_FAX]#1", phones.fax1.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_FAX]#2", phones.fax2.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_HOME]#1", phones.home1.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_HOME]#2", phones.home2.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_MOBILE]#1", phones.mobile1.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_MOBILE]#2", phones.mobile2.country),
    TXT("PHONECOUNTRY[QUAL_PHONE_PAGER]#1", phones.pager1.country),
    TXT("PHONEEXT[QUAL_PHONE_ASSISTANT]#1", phones.assistant1_ext),
    TXT("PHONEEXT[QUAL_PHONE_BUSINESS]#1", phones.business1_ext),
    TXT("PHONEEXT[QUAL_PHONE_BUSINESS]#2", phones.business2_ext),
    TXT("PHONENUMBER[QUAL_PHONE_ASSISTANT]#1", phones.assistant1.number),
    TXT("PHONENUMBER[QUAL_PHONE_BUSINESS]#1", phones.business1.number),
    TXT("PHONENUMBER[QUAL_PHONE_BUSINESS]#2", phones.business2.number),
    TXT("PHONENUMBER[QUAL_PHONE_FAX]#1", phones.fax1.number),
    TXT("PHONENUMBER[QUAL_PHONE_FAX]#2", phones.fax2.number),
    TXT("PHONENUMBER[QUAL_PHONE_HOME]#1", phones.home1.number),
    TXT("PHONENUMBER[QUAL_PHONE_HOME]#2", phones.home2.number),
    TXT("PHONENUMBER[QUAL_PHONE_MOBILE]#1", phones.mobile1.number),
    TXT("PHONENUMBER[QUAL_PHONE_MOBILE]#2", phones.mobile2.number),
    BIN("PHONENUMBER[QUAL_PHONE_OTHER]#1", phones.other, 288),
    TXT("PHONENUMBER[QUAL_PHONE_PAGER]#1", phones.pager1.number),
    TXT("REFERENCENO", company.reference_no),
    BIN("RELATIONSHIPTYPE", relationship_type, 324),
    TXT("SALUTATION", salutation),
    TXT("SPOUSENAME", personal.spouse_name),
    TXT("STATE[QUAL_ADDRESS_BUSINESS]", business.state),
    TXT("STATE[QUAL_ADDRESS_HOME]", home.state),
    TXT("STREET[QUAL_ADDRESS_BUSINESS]", business.street),
    TXT("STREET[QUAL_ADDRESS_HOME]", home.street),
    BIN("TIMESTAMP", timestamp, 273),
    BIN("TIMEZONE", time_zone, 326),
    BIN("UNKNOWNVCARDDATA", unknown_vcard_data, 288),
    TXT("USER#1", user[0]),
    TXT("USER#2", user[1]),
    TXT("USER#3", user[2]),
    TXT("USER#4", user[3]),
    TXT("VCARDTIMEZONE", vcard_time_zone),
    TXT("WEBPAGE#1", web_pages[0]),
    TXT("WEBPAGE#2", web_pages[1]),
    TXT("X400ADMINDOMAIN", x400_org.admin_domain),
    TXT("X400COUNTRY", x400_org.country),
    TXT("X400GENERATION", x400_name.generation),
    TXT("X400GIVENNAME", x400_name.given_name),
    TXT("X400INITIALS", x400_name.initials),
    TXT("X400ORG", x400_org.org),
    TXT("X400ORGUNIT1", x400_org.org_units[0]),
    TXT("X400ORGUNIT2", x400_org.org_units[1]),
    TXT("X400ORGUNIT3", x400_org.org_units[2]),
    TXT("X400ORGUNIT4", x400_org.org_units[3]),
    TXT("X400PRIVDOMAIN", x400_org.private_domain),
    TXT("X400SURNAME", x400_name.surname),
    BIN("XATTIDDATE#1", personal.date1_att, 266),
    BIN("XATTIDDATE#2", personal.date2_att, 266),
    BIN("XATTIDDATE[QUAL_DATE_ANNIVERSARY]", personal.anniversary_att, 266),
    BIN("XATTIDDATE[QUAL_DATE_BIRTHDAY]", personal.birthday_att, 266),
    TXT("XATTIDDATEINFO#1", personal.date1_info),
    TXT("XATTIDDATEINFO#2", personal.date2_info),
    BIN("XLASTMODIFIERID", last_modifier, 258),
    TXT("ZIP[QUAL_ADDRESS_BUSINESS]", business.zip),
    TXT("ZIP[QUAL_ADDRESS_HOME]", home.zip),
};

#undef TXT
#undef BIN

// Case-blind in the order of the table: letters compare as lower case, so
// that "XATTIDDATE[" sorts before "XATTIDDATEINFO".
int CaseBlind(const char* a, const char* b) {
  // The first differing character decides: "[" is 91 and "i" is 105, so "XATTIDDATE[" against
  // "XATTIDDATEINFO" gives -14. In upper case "I" would be 73 and the order would turn round. The
  // cast to unsigned char is needed because tolower is undefined for negative values other than
  // EOF.
  for (;; ++a, ++b) {
    int x = tolower(static_cast<unsigned char>(*a));
    int y = tolower(static_cast<unsigned char>(*b));
    // When x is 0 here and y equals it, both names have ended together, and the difference
    // returned is 0.
    if (x != y || x == 0) return x - y;
  }
}

// Fields of the set and changed lists, in record order: every field but
// the five the server keeps for itself.
const std::vector<uint32_t>& RecordOrder() {
  // Built on the first call and kept for the life of the program. It holds indexes into kTable, so
  // reordering the table needs no change here, but renaming one of the excluded fields does.
  static const std::vector<uint32_t> order = [] {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < AB_FIELD_COUNT; ++i) {
      const char* n = kTable[i].name;
      if (strcmp(n, "CREATIONDATE") == 0 || strcmp(n, "MODIFICATIONDATE") == 0 ||
          strcmp(n, "NOTE") == 0 || strcmp(n, "TIMESTAMP") == 0 ||
          strcmp(n, "XLASTMODIFIERID") == 0)
        continue;
      v.push_back(i);
    }
    // The table runs by name while the lists run by position in the record, so the indexes are
    // sorted by field offset. Moving a member within the record therefore changes the order of the
    // names in both lists.
    std::sort(v.begin(), v.end(),
              [](uint32_t a, uint32_t b) { return kTable[a].offset < kTable[b].offset; });
    return v;
  }();
  return order;
}

// The index is not checked: callers must pass one below AB_FIELD_COUNT, taken from RecordOrder, a
// successful name lookup or a loop over the table.
const uint8_t* FieldOf(const VELAPI_AddressBookEntry* e, uint32_t index) {
  return reinterpret_cast<const uint8_t*>(e) + kTable[index].offset;
}

// Text counts as set when its first byte is not zero, whatever follows it. A binary field counts
// as set when at least one of its bytes is not zero, so a numeric field holding 0 is left out of
// the list of set fields.
bool IsSet(const VELAPI_AddressBookEntry* e, uint32_t index) {
  const uint8_t* p = FieldOf(e, index);
  const AB_FIELD_INFO& f = kTable[index];
  if (f.structure == FH_STRUCT_TEXT) return p[0] != 0;
  for (uint32_t i = 0; i < f.size; ++i)
    if (p[i] != 0) return true;
  return false;
}

bool Differs(const VELAPI_AddressBookEntry* a, const VELAPI_AddressBookEntry* b,
             uint32_t index) {
  const AB_FIELD_INFO& f = kTable[index];
  const uint8_t* x = FieldOf(a, index);
  const uint8_t* y = FieldOf(b, index);
  // The comparison ends at the terminator, so leftover bytes behind a shorter text do not count as
  // a change. The field size bounds it if no terminator is there.
  if (f.structure == FH_STRUCT_TEXT)
    return strncmp(reinterpret_cast<const char*>(x), reinterpret_cast<const char*>(y), f.size) != 0;
  // Dates and structure 266 go through their own compare functions, and the remaining binary
  // fields are compared byte by byte over their full size.
  if (f.structure == 323)
    return xDateCompare(reinterpret_cast<const VELAPI_Date*>(x),
                        reinterpret_cast<const VELAPI_Date*>(y)) != 0;
  if (f.structure == 266) return xEvInstAttIdCompare(x, y) != 0;
  return memcmp(x, y, f.size) != 0;
}

// Copies the name into a zeroed buffer of the full key size, so the list gets a whole key with no
// stray bytes behind the name. Copying at most size - 1 bytes keeps the final zero.
uint32_t AddName(BK_LIST list, const char* name) {
  char key[VELAPI_FIELD_NAME_SIZE] = {0};
  strncpy(key, name, VELAPI_FIELD_NAME_SIZE - 1);
  return BK_ListAddLast(list, key, nullptr);
}

}  // namespace

// The day is compared first, then the month, then the year. Zero means the same date, but the sign
// is not calendar order: for 2 January 1990 and 1 December 2000 the days 2 and 1 already decide.
// Differs relies on zero or not zero alone.
int xDateCompare(const VELAPI_Date* a, const VELAPI_Date* b) {
  int r = U32Compare(a->day, b->day);
  if (r == 0) r = U32Compare(a->month, b->month);
  if (r == 0) r = U32Compare(a->year, b->year);
  return r;
}

// Gives null for an index past the table, so a caller can walk the rows until null. The row
// belongs to the table and must not be freed.
const AB_FIELD_INFO* ABEntryFieldInfo(uint32_t index) {
  return index < AB_FIELD_COUNT ? &kTable[index] : nullptr;
}

// Halves the range by CaseBlind until at most four rows are left, then tries those in turn. The
// index is written on success alone; a null argument or an unknown name gives ABE_BAD_FIELD.
uint32_t GetIndexOfAddressBookEntryTag(const char* name, uint32_t* index) {
  if (name == nullptr || index == nullptr) return ABE_BAD_FIELD;
  uint32_t low = 0, high = AB_FIELD_COUNT - 1;
  // Both bounds stay inside the range, because the probe itself becomes the new bound and no 1 is
  // subtracted, so the unsigned high cannot wrap below zero. For "ACCOUNTNO" in 110 rows the
  // probes are 54, 27, 13, 6 and 3; then rows 0 to 3 are scanned and row 0 matches.
  while (high - low >= 4) {
    uint32_t probe = (low + high) / 2;
    int r = CaseBlind(name, kTable[probe].name);
    if (r == 0) {
      *index = probe;
      return 0;
    }
    if (r < 0)
      high = probe;
    else
      low = probe;
  }
  for (uint32_t i = low; i <= high; ++i) {
    if (CaseBlind(name, kTable[i].name) == 0) {
      *index = i;
      return 0;
    }
  }
  return ABE_BAD_FIELD;
}

// Stores one named value in the record field that the table gives for its name. All checks come
// before the first write, so a refused value leaves the entry as it was.
uint32_t valStructToAbEntryField(const FH_VALSTRUCT* value, VELAPI_AddressBookEntry* entry) {
  if (value == nullptr || entry == nullptr) return FH_NULL_ARG;
  uint32_t index = 0;
  uint32_t rc = GetIndexOfAddressBookEntryTag(value->name != nullptr ? value->name : "", &index);
  if (rc != 0) return AbLog(rc, "valStructToAbEntryField: GetIndexOfAddressBookEntryTag");
  const AB_FIELD_INFO& f = kTable[index];
  uint8_t* p = reinterpret_cast<uint8_t*>(entry) + f.offset;
  // The peer chose the structure and the length: both must fit the field.
  if (value->structure != f.structure || (value->length != 0 && value->value == nullptr))
    return AbLog(FH_VALUE_MISFIT, "valStructToAbEntryField: structure of field");
  if (f.structure == FH_STRUCT_TEXT) {
    // One byte is kept for the terminator: a field of 33 bytes takes at most 32 bytes of text, and
    // a length of 33 is refused.
    if (value->length >= f.size)
      return AbLog(FH_VALUE_MISFIT, "valStructToAbEntryField: text longer than field");
    // Clearing the whole field first supplies the terminator, which the value need not bring, and
    // removes the tail of a longer earlier text. A length of 0 thus empties the field.
    memset(p, 0, f.size);
    if (value->length != 0) memcpy(p, value->value, value->length);
    return 0;
  }
  // A binary value must fill its field exactly. A length of 0 fails here too, so the copy below is
  // not reached with a null pointer, which the earlier check lets through for length 0.
  if (value->length != f.size)
    return AbLog(FH_VALUE_MISFIT, "valStructToAbEntryField: size of field");
  memcpy(p, value->value, f.size);
  return 0;
}

// Writes name="value" and a trailing space that parts it from the next field. The value a"b under
// LASTNAME becomes LASTNAME="a\"b". Quote, backslash, newline, return and tab are escaped; other
// characters pass unchanged. The piece is built whole and then added in one call.
uint32_t ABFieldTextAppend(KDR_Extstr* text, const char* name, const char* value) {
  std::string piece = name;
  piece += "=\"";
  for (const char* c = value; *c != '\0'; ++c) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (u == '"' || u == '\\') {
      piece += '\\';
      piece += *c;
    } else if (u == '\n') {
      piece += "\\n";
    } else if (u == '\r') {
      piece += "\\r";
    } else if (u == '\t') {
      piece += "\\t";
    } else {
      piece += *c;
    }
  }
  piece += "\" ";
  return KDR_ExtstrAdd(text, piece.c_str());
}

namespace {

// Text goes straight into the string, while a binary field leaves the mark NAME=$b there and puts
// its bytes in the value list under the same name. With a null value list the marks are still
// written, without their bytes.
uint32_t AppendField(const VELAPI_AddressBookEntry* entry, uint32_t index, KDR_Extstr* text,
                     BK_LIST values) {
  const AB_FIELD_INFO& f = kTable[index];
  const uint8_t* p = FieldOf(entry, index);
  uint32_t rc;
  if (f.structure == FH_STRUCT_TEXT) {
    const char* s = reinterpret_cast<const char*>(p);
    // ABFieldTextAppend reads up to the terminator, so a text that fills its field without one
    // must be refused here, or the read would run on into the following fields.
    if (memchr(s, '\0', f.size) == nullptr) return AbLog(FH_TEXT_UNWRITABLE, "abStructToString: text not terminated");
    rc = ABFieldTextAppend(text, f.name, s);
    if (rc != 0) return AbLog(rc, "abStructToString: KDR_ExtstrAdd(String#1)");
    return 0;
  }
  rc = KDR_ExtstrAdd(text, f.name);
  if (rc != 0) return AbLog(rc, "abStructToString: KDR_ExtstrAdd(Binary#1)");
  rc = KDR_ExtstrAdd(text, "=$b ");
  if (rc != 0) return AbLog(rc, "abStructToString: KDR_ExtstrAdd(Binary#2)");
  if (values != nullptr) {
    rc = FieldHolderValListAddVal(values, f.name, f.structure, p, f.size);
    if (rc != 0) return AbLog(rc, "abStructToString: FieldHolderListAddVal");
  }
  return 0;
}

}  // namespace

// A null name list writes the fields in table order, empty ones and those RecordOrder leaves out
// included; otherwise the order of the list holds. Text and values are appended to what the caller
// passes in, and an error midway leaves the fields already written in them.
uint32_t abEntryStructToStr(const VELAPI_AddressBookEntry* entry, BK_LIST names,
                            KDR_Extstr* text, BK_LIST values) {
  if (entry == nullptr) return ABE_NULL_ENTRY;
  if (text == nullptr) return FH_NULL_ARG;
  if (names == nullptr) {
    for (uint32_t i = 0; i < AB_FIELD_COUNT; ++i) {
      uint32_t rc = AppendField(entry, i, text, values);
      if (rc != 0) return rc;
    }
    return 0;
  }
  char name[VELAPI_FIELD_NAME_SIZE];
  uint32_t w = BK_ListGetFirst(names, name, nullptr);
  // BK_LIST_EOL on the first read means an empty list, which is no error: the loop is skipped,
  // nothing is written and the result is 0.
  if (w != 0 && w != BK_LIST_EOL) return AbLog(w, "abEntryStructToStr: BK_ListGetFirst");
  for (; w == 0; w = BK_ListGetNext(names, name, nullptr)) {
    uint32_t index = 0;
    if (GetIndexOfAddressBookEntryTag(name, &index) != 0) return ABE_BAD_FIELD;
    uint32_t rc = AppendField(entry, index, text, values);
    if (rc != 0) return rc;
  }
  // The loop also ends when reading the next name fails, so the end of the list has to be told
  // apart from a real error here.
  return w == BK_LIST_EOL ? 0 : AbLog(w, "abEntryStructToStr: BK_ListGetNext");
}

// Creates the list and hands it to the caller, who also holds it when adding a name fails, since
// it is not released here. An entry with no set fields gives an empty list and 0.
uint32_t ABEntryFieldNamesGet(BK_LIST* list, const VELAPI_AddressBookEntry* entry) {
  if (list == nullptr || entry == nullptr) return FH_NULL_ARG;
  uint32_t rc = FieldNameListCreate(list);
  if (rc != 0) return rc;
  for (uint32_t i : RecordOrder()) {
    if (!IsSet(entry, i)) continue;
    rc = AddName(*list, kTable[i].name);
    if (rc != 0) return rc;
  }
  return 0;
}

// Unlike the list of set fields, this one also names a field that was emptied: a last name going
// from "Smith" to an empty text is listed here, but ABEntryFieldNamesGet on the new entry would
// leave it out.
uint32_t ABEntryChangedFieldNamesGet(BK_LIST* list, const VELAPI_AddressBookEntry* old_entry,
                                     const VELAPI_AddressBookEntry* new_entry) {
  if (list == nullptr || old_entry == nullptr || new_entry == nullptr) return FH_NULL_ARG;
  uint32_t rc = FieldNameListCreate(list);
  if (rc != 0) return rc;
  for (uint32_t i : RecordOrder()) {
    if (!Differs(old_entry, new_entry, i)) continue;
    rc = AddName(*list, kTable[i].name);
    if (rc != 0) return rc;
  }
  return 0;
}

// Keys must match exactly, case included: "OU1" is found, "ou1" gives ABE_BAD_FILTER. The field
// names on the right must be spelled as in kTable for the text to name the same fields as the
// entry writer.
uint32_t X400KeyToSearchStr(const char* key, const char* value, KDR_Extstr* text) {
  static const struct {
    const char* key;
    const char* field;
  } kKeys[] = {{"S", "X400SURNAME"},      {"G", "X400GIVENNAME"},  {"I", "X400INITIALS"},
               {"X", "X400GENERATION"},   {"OU1", "X400ORGUNIT1"}, {"OU2", "X400ORGUNIT2"},
               {"OU3", "X400ORGUNIT3"},   {"OU4", "X400ORGUNIT4"}, {"O", "X400ORG"},
               {"C", "X400COUNTRY"},      {"A", "X400ADMINDOMAIN"}, {"P", "X400PRIVDOMAIN"}};
  for (const auto& k : kKeys) {
    if (strcmp(k.key, key) != 0) continue;
    return ABFieldTextAppend(text, k.field, value);
  }
  return ABE_BAD_FILTER;
}

uint32_t x400FmtToSearchStr(const char* filter, KDR_Extstr* text) {
  // No filter means no condition, so this succeeds before text is checked, and a null text is
  // accepted in that case.
  if (filter == nullptr || filter[0] == '\0') return 0;
  if (text == nullptr) return FH_NULL_ARG;
  // Split at every "/"; a backslash is a character like any other.
  std::vector<std::string> pieces(1);
  // Starting with one empty piece, "/S=Doe/G=John/" splits into an empty piece, "S=Doe", "G=John"
  // and another empty piece. The loop below skips the empty ones, so leading, trailing and doubled
  // slashes do no harm, and the text gains X400SURNAME="Doe" X400GIVENNAME="John".
  for (const char* c = filter; *c != '\0'; ++c) {
    if (*c == '/') {
      pieces.emplace_back();
    } else {
      pieces.back() += *c;
    }
  }
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    // The first "=" divides key from value, so later ones belong to the value: "O=a=b" gives key O
    // and value a=b. "S=" is accepted with an empty value, while a piece without "=" ends the
    // call, leaving conditions already added in the text.
    size_t eq = piece.find('=');
    if (eq == std::string::npos)
      return AbLog(ABE_BAD_FILTER, "x400FmtToSearchStr: invalid X400 selection filter");
    uint32_t rc = X400KeyToSearchStr(piece.substr(0, eq).c_str(), piece.c_str() + eq + 1, text);
    if (rc != 0) return AbLog(rc, "x400FmtToSearchStr: addToSearchStr");
  }
  return 0;
}
