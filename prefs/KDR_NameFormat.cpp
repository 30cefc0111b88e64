// Names of people and resources in the user's name format, with the six
// name caches.
#include <cctype>
#include <cstring>

#include "data/KDR_Database.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "prefs/KDR_NameCaches.h"

namespace {
// The size of Expand's buffer, and so the limit for one expanded pattern, its closing null
// included.
enum : uint32_t { kNameBuffer = 256 };

// Offsets of the texts in the item record's name and organisation blocks.
enum : uint32_t {
  // These four lie in x400_name, each starting where the one before ends: 0 + 41 = 41, 41 + 17 =
  // 58, 58 + 6 = 64.
  kSurname = 0, kSurnameSize = 41,
  kGiven = 41, kGivenSize = 17,
  kInitials = 58, kInitialsSize = 6,
  kGeneration = 64, kGenerationSize = 4,
  // Offsets into x400_org. Four units of 33 bytes fill 0 to 131, so the organisation starts at
  // 132; the country follows at 132 + 65 = 197.
  kUnit1 = 0, kUnitSize = 33,
  kOrganisation = 132, kOrganisationSize = 65,
  kCountry = 197, kCountrySize = 4,
  kAdminDomain = 201, kAdminDomainSize = 17,
  kPrivateDomain = 218, kPrivateDomainSize = 17,
  // The last three are offsets into the record's texts, not into x400_org. The resource number
  // follows the name directly: 237 + 33 = 270.
  kLocation = 16, kLocationSize = 129,
  kResourceName = 237, kResourceNameSize = 33,
  kResourceNumber = 270, kResourceNumberSize = 11,
};

// strnlen stops at the field's size, so a text that fills its field without a closing null does
// not run on into the next one.
KDR_String Text(const char* field, uint32_t size) {
  return KDR_String(field, static_cast<uint32_t>(strnlen(field, size)));
}
KDR_String Surname(const VELAPI_Item& r) { return Text(r.x400_name + kSurname, kSurnameSize); }
KDR_String Given(const VELAPI_Item& r) { return Text(r.x400_name + kGiven, kGivenSize); }
KDR_String Initials(const VELAPI_Item& r) { return Text(r.x400_name + kInitials, kInitialsSize); }
KDR_String ResourceName(const VELAPI_Item& r) {
  return Text(r.texts + kResourceName, kResourceNameSize);
}
KDR_String ResourceNumber(const VELAPI_Item& r) {
  return Text(r.texts + kResourceNumber, kResourceNumberSize);
}
bool Filled(const char* field, uint32_t size) { return strnlen(field, size) > 0; }

// Kind 2, and the system items numbered 1, 2, 3 and 6, are named as people.
bool IsPersonLike(const VELAPI_Item& r) {
  if (r.item_class == ITEM_CLASS_PERSON) return true;
  if (r.item_class != 0) return false;
  uint16_t n = r.ItemKey.number;
  return n == 1 || n == 2 || n == 3 || n == 6;
}
bool IsResource(const VELAPI_Item& r) { return r.item_class == ITEM_CLASS_RESOURCE; }

// A hand-edited profile may hold any number: it never indexes past a table.
uint32_t NameRow(const KDR_GenPrefs& p) { return p.NameFormat > 4 ? 4 : p.NameFormat; }
// An unknown resource format falls back to the first row, whereas an unknown name format takes the
// last: 9 gives row 0 here and row 4 in NameRow.
uint32_t ResourceRow(const KDR_GenPrefs& p) { return p.ResFormat > 2 ? 0 : p.ResFormat; }

// String numbers of the patterns: the row is the name format, the column the sum computed in
// PersonPattern. In rows 0 and 3 each pair of columns is equal, so there the initials make no
// difference.
const uint16_t kPersonPatterns[5][8] = {
    {20137, 20137, 20138, 20138, 20139, 20139, 20141, 20141},
    {20137, 20140, 20138, 20145, 20139, 20143, 20141, 20146},
    {20137, 20140, 20138, 20144, 20139, 20143, 20141, 20147},
    {20137, 20137, 20138, 20138, 20139, 20139, 20142, 20142},
    {20137, 20140, 20138, 20144, 20139, 20143, 20142, 20148},
};
// The row is the resource format, the column the sum from ResourcePattern. Row 0 ignores the
// number, and rows 1 and 2 differ only when both name and number are filled.
const uint16_t kResourcePatterns[3][4] = {
    {20132, 20132, 20133, 20133},
    {20132, 20134, 20133, 20135},
    {20132, 20134, 20133, 20136},
};

KDR_String PersonPattern(const VELAPI_Item& r, const KDR_GenPrefs& p) {
  // Each filled field adds its own bit, so every combination has its own column. Given name and
  // surname without initials make 4 + 2 = 6, which in row 1 is string 20141; with initials it is
  // column 7, string 20146.
  uint32_t column = (Filled(r.x400_name + kInitials, kInitialsSize) ? 1 : 0) +
                    (Filled(r.x400_name + kSurname, kSurnameSize) ? 2 : 0) +
                    (Filled(r.x400_name + kGiven, kGivenSize) ? 4 : 0);
  KDR_String pattern;
  pattern.LoadString(kPersonPatterns[NameRow(p)][column]);
  return pattern;
}

KDR_String ResourcePattern(const VELAPI_Item& r, const KDR_GenPrefs& p) {
  // The same scheme with two fields: a name and a number make 2 + 1 = 3, which is string 20135 in
  // row 1 and 20136 in row 2.
  uint32_t column = (Filled(r.texts + kResourceNumber, kResourceNumberSize) ? 1 : 0) +
                    (Filled(r.texts + kResourceName, kResourceNameSize) ? 2 : 0);
  KDR_String pattern;
  pattern.LoadString(kResourcePatterns[ResourceRow(p)][column]);
  return pattern;
}

// The organisation parts after a person's name, in their fixed order.
KDR_String OrgPattern(const VELAPI_Item& r, const KDR_GenPrefs& p) {
  struct Part {
    uint16_t bit;
    const char* field;
    uint32_t size;
    const char* slash;
    const char* named;
  };
  // The order of this table is the order in the output, whatever the order of the bits in
  // OrgUnits.
  const Part parts[] = {
      {KDR_ORG_GENERATION, r.x400_name + kGeneration, kGenerationSize, " %ge ", ", G=%ge"},
      {KDR_ORG_OU1, r.x400_org + kUnit1, kUnitSize, "/%u1", ", OU1=%u1"},
      {KDR_ORG_OU2, r.x400_org + kUnit1 + kUnitSize, kUnitSize, "/%u2", ", OU2=%u2"},
      {KDR_ORG_OU3, r.x400_org + kUnit1 + 2 * kUnitSize, kUnitSize, "/%u3", ", OU3=%u3"},
      {KDR_ORG_OU4, r.x400_org + kUnit1 + 3 * kUnitSize, kUnitSize, "/%u4", ", OU4=%u4"},
      {KDR_ORG_ORGANISATION, r.x400_org + kOrganisation, kOrganisationSize, "/%or", ", O=%or"},
      {KDR_ORG_COUNTRY, r.x400_org + kCountry, kCountrySize, "/%co", ", C=%co"},
      {KDR_ORG_ADMIN_DOMAIN, r.x400_org + kAdminDomain, kAdminDomainSize, "/%d1", ", A=%d1"},
      {KDR_ORG_PRIVATE_DOMAIN, r.x400_org + kPrivateDomain, kPrivateDomainSize, "/%d2",
       ", P=%d2"},
  };
  KDR_String pattern;
  // A part needs both its bit and a filled field, so no separator is left standing alone. With
  // unit 1 and the country chosen and filled, format 0 gives "/%u1/%co" and any other format ",
  // OU1=%u1, C=%co".
  for (const Part& part : parts)
    if ((p.OrgUnits & part.bit) != 0 && Filled(part.field, part.size))
      pattern += p.OrgFormat == 0 ? part.slash : part.named;
  return pattern;
}

// The node's name goes into a pattern: its own "%" and "\" are escaped so
// that the name formatter writes them as they are.
KDR_String Escaped(const KDR_String& text) {
  KDR_String out;
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    char c = text.GetAt(i);
    // For example "Lab 50%" becomes "Lab 50\%"; without the backslash the formatter could take the
    // "%" and what follows it for a field code.
    if (c == '%' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void AppendNodeSuffix(const VELAPI_Item& r, KDR_Database* database, KDR_String& pattern) {
  bool inList = false;
  VELAPI_Node node;
  // Cleared first, so that node.text reads as empty unless the call fills it.
  std::memset(&node, 0, sizeof node);
  // For an item that is not remote the pattern stays as it was, so a person without organisation
  // parts still has an empty one in FormatDisplayName.
  if (!database->IsRemoteItemWithNode(r.ItemKey, inList, node)) return;
  pattern += " %is";
  KDR_String name = Text(node.text, sizeof node.text);
  // The name in brackets needs a node that is in the list and has a text; any other remote item
  // gets " %is" alone.
  if (inList && !name.IsEmpty()) {
    pattern += " (";
    pattern += Escaped(name);
    pattern += ") ";
  }
}

KDR_String Expand(const VELAPI_Item& r, KDR_Database* database, const KDR_String& pattern) {
  // The zeroed buffer is a valid empty string even if the formatter writes nothing into it.
  char buffer[kNameBuffer] = {};
  database->ItemNameFormat(r, pattern.GetBuffer(), buffer, sizeof buffer);
  return KDR_String(buffer);
}

// The fixed settings of the full names.
KDR_GenPrefs FullNameSettings() {
  // A copy is changed, so the user's own settings stay as they are. With both formats fixed at 1,
  // FormatPlainName gives the same full name whatever the user has chosen.
  KDR_GenPrefs p = *KDR_GenPrefsDlog::GetGenPrefs();
  p.NameFormat = 1;
  p.ResFormat = 1;
  return p;
}

bool Nameable(const VELAPI_Item& r) { return IsPersonLike(r) || IsResource(r); }

// A cached operation on an item id: the cache, else read and build.
template <class Build>
void CachedById(KDR_NameCache& cache, const VELAPI_xItemId& id, KDR_Database* database,
                KDR_String& result, Build build) {
  // Nothing is added to the cache here: the Format operation passed as build stores the text
  // itself. A hit saves reading the record; a miss looks in the cache a second time inside build,
  // which does no harm.
  if (cache.Lookup(id, result)) return;
  VELAPI_Item record;
  database->ItemGetById(id, record);
  build(record, result);
}
}  // namespace

// --- Display names ----------------------------------------------------------------

void KDR_GenPrefsDlog::FormatDisplayName(const VELAPI_Item& record, KDR_Database* database,
                                         KDR_String& result, const KDR_GenPrefs& prefs) {
  // Name and organisation are expanded separately, so each has the whole 256-byte buffer and a
  // long organisation cannot crowd out the name. A record that is neither person-like nor a
  // resource leaves result untouched.
  if (IsPersonLike(record)) {
    KDR_String name = Expand(record, database, PersonPattern(record, prefs));
    KDR_String org = OrgPattern(record, prefs);
    // The node suffix goes behind the organisation parts, and a remote person gets it even when
    // OrgUnits selects none of them.
    AppendNodeSuffix(record, database, org);
    if (!org.IsEmpty()) name += Expand(record, database, org);
    result = name;
  } else if (IsResource(record)) {
    KDR_String pattern = ResourcePattern(record, prefs);
    AppendNodeSuffix(record, database, pattern);
    KDR_String name = Expand(record, database, pattern);
    if (prefs.ShowResourceLocation != 0) {
      // The location is added after the expansion, so a "%" in it is plain text and it takes no
      // room in the buffer. Only its first line is used: "Room 4\r\nNorth wing" adds "Room 4".
      KDR_String location = Text(record.texts + kLocation, kLocationSize);
      name += " ";
      name += location.SpanExcluding("\r\n");
    }
    result = name;
  }
}

void KDR_GenPrefsDlog::FormatItemDisplayName(const VELAPI_Item& record, KDR_Database* database,
                                             KDR_String& result) {
  KDR_NameCache& cache = KDR_NameCaches::DisplayNames();
  if (cache.Lookup(record.ItemKey, result)) return;
  // Other kinds of item have no display name; they leave before Add, so no entry is made for them.
  if (!Nameable(record)) return;
  // The cached text depends on the general preferences of this moment. A caller with other
  // settings has to use FormatDisplayName, which stays clear of the cache.
  FormatDisplayName(record, database, result, *GetGenPrefs());
  cache.Add(record.ItemKey, result);
}

void KDR_GenPrefsDlog::GetItemDisplayName(const VELAPI_xItemId& id, KDR_Database* database,
                                          KDR_String& result) {
  CachedById(KDR_NameCaches::DisplayNames(), id, database, result,
             [database](const VELAPI_Item& r, KDR_String& out) {
               FormatItemDisplayName(r, database, out);
             });
}

// --- Plain and full names ---------------------------------------------------------------

void KDR_GenPrefsDlog::FormatPlainName(const VELAPI_Item& record, KDR_Database* database,
                                       KDR_String& result, const KDR_GenPrefs& prefs) {
  // The pattern stays empty for a record that is neither person-like nor a resource, and the
  // result is then empty too. Unlike the display name, this one has no organisation, node or
  // location.
  KDR_String pattern;
  if (IsPersonLike(record))
    pattern = PersonPattern(record, prefs);
  else if (IsResource(record))
    pattern = ResourcePattern(record, prefs);
  result = pattern.IsEmpty() ? KDR_String() : Expand(record, database, pattern);
}

void KDR_GenPrefsDlog::FormatOrgName(const VELAPI_Item& record, KDR_Database* database,
                                     KDR_String& result) {
  // What is cached here is the plain name in the user's format. An empty name is stored as well,
  // so it is not worked out again.
  KDR_NameCache& cache = KDR_NameCaches::PlainNames();
  if (cache.Lookup(record.ItemKey, result)) return;
  FormatPlainName(record, database, result, *GetGenPrefs());
  cache.Add(record.ItemKey, result);
}

void KDR_GenPrefsDlog::GetOrgName(const VELAPI_xItemId& id, KDR_Database* database,
                                  KDR_String& result) {
  CachedById(KDR_NameCaches::PlainNames(), id, database, result,
             [database](const VELAPI_Item& r, KDR_String& out) { FormatOrgName(r, database, out); });
}

void KDR_GenPrefsDlog::FormatFullOrgName(const VELAPI_Item& record, KDR_Database* database,
                                         KDR_String& result) {
  // Full names need a cache of their own: the same id may have a different text in PlainNames,
  // where the user's format applies.
  KDR_NameCache& cache = KDR_NameCaches::FullNames();
  if (cache.Lookup(record.ItemKey, result)) return;
  FormatPlainName(record, database, result, FullNameSettings());
  cache.Add(record.ItemKey, result);
}

void KDR_GenPrefsDlog::GetFullOrgName(const VELAPI_xItemId& id, KDR_Database* database,
                                      KDR_String& result) {
  CachedById(KDR_NameCaches::FullNames(), id, database, result,
             [database](const VELAPI_Item& r, KDR_String& out) {
               FormatFullOrgName(r, database, out);
             });
}

// --- Short names and initials --------------------------------------------------------------

void KDR_GenPrefsDlog::FormatShortName(const VELAPI_Item& record, KDR_Database* database,
                                       KDR_String& result) {
  KDR_NameCache& cache = KDR_NameCaches::ShortNames();
  if (cache.Lookup(record.ItemKey, result)) return;
  // The pattern is fixed and ignores the name format. Everything but a resource is treated as a
  // person here, with no test of the kind.
  result = Expand(record, database, KDR_String(IsResource(record) ? "%re" : "%gn %sn"));
  cache.Add(record.ItemKey, result);
}

void KDR_GenPrefsDlog::GetShortName(const VELAPI_xItemId& id, KDR_Database* database,
                                    KDR_String& result) {
  CachedById(KDR_NameCaches::ShortNames(), id, database, result,
             [database](const VELAPI_Item& r, KDR_String& out) {
               FormatShortName(r, database, out);
             });
}

namespace {
// The first character of a text; a blank stands for an empty text.
int FirstChar(const KDR_String& text) {
  // The cast keeps a character above 127 positive when it becomes an int for the message format.
  return text.IsEmpty() ? ' ' : static_cast<unsigned char>(text.GetAt(0));
}

// Builds a short label from the first two words of the name and three characters of the number.
// "Meeting Room" with "1234" gives "M.R 123", and "Projector" with "12" gives "Projector 12".
// Without a number the first six characters of the name are used, "Projec"; without a name the
// label is empty.
void ResourceInitials(const VELAPI_Item& record, KDR_String& result) {
  KDR_String name = ResourceName(record);
  if (name.IsEmpty()) {
    result = "";
    return;
  }
  KDR_String number = ResourceNumber(record);
  if (number.IsEmpty()) {
    result = name.Left(6);
    return;
  }
  number = number.Left(3);
  uint32_t i = 0;
  const uint32_t n = name.GetLength();
  while (i < n && KDR_String::IsSpace(name.GetAt(i))) ++i;
  // Leading blanks are already skipped, so the first word starts here. The next two loops pass
  // over that word and the blanks behind it, leaving i at the second word or at the end.
  uint32_t start = i;
  while (i < n && !KDR_String::IsSpace(name.GetAt(i))) ++i;
  KDR_String first = name.Mid(start, i - start);
  while (i < n && KDR_String::IsSpace(name.GetAt(i))) ++i;
  // A character left over means there is a second word. Further words are ignored, so "Large
  // Meeting Room" starts with "L.M".
  if (i < n) {
    result.FormatMessage(KDR_String("%1!c!.%2!c! %3"), FirstChar(first),
                         static_cast<int>(static_cast<unsigned char>(name.GetAt(i))),
                         number.GetBuffer());
  } else {
    result.FormatMessage(KDR_String("%1 %2"), first.GetBuffer(), number.GetBuffer());
  }
}
}  // namespace

void KDR_GenPrefsDlog::FormatInitials(const VELAPI_Item& record, KDR_String& result) {
  KDR_NameCache& cache = KDR_NameCaches::Initials();
  if (cache.Lookup(record.ItemKey, result)) return;
  // Only real persons get initials. Given name A..., initials "B" and surname C... make "A.B.C",
  // or "A.C" when the initials are empty; a missing name leaves a blank in its place. Only the
  // first character of the initials field is used.
  if (record.item_class == ITEM_CLASS_PERSON) {
    KDR_String initials = Initials(record);
    if (!initials.IsEmpty())
      result.FormatMessage(KDR_String("%1!c!.%2!c!.%3!c!"), FirstChar(Given(record)),
                           FirstChar(initials), FirstChar(Surname(record)));
    else
      result.FormatMessage(KDR_String("%1!c!.%2!c!"), FirstChar(Given(record)),
                           FirstChar(Surname(record)));
  } else if (IsPersonLike(record)) {
    // The system items that count as people show their whole given name instead.
    result = Given(record);
  } else if (IsResource(record)) {
    ResourceInitials(record, result);
  }
  cache.Add(record.ItemKey, result);
}

// --- Given name and surname --------------------------------------------------------------

void KDR_GenPrefsDlog::FormatPersonName(const KDR_String& given, const KDR_String& surname,
                                        KDR_String& result) {
  // Formats 0 to 2 put the given name first, "First Last"; 3 and above put the surname first,
  // "Last, First". If the leading part is empty its separator is dropped too.
  if (NameRow(*GetGenPrefs()) <= 2) {
    result = given;
    if (!given.IsEmpty()) result += " ";
    result += surname;
  } else {
    result = surname;
    if (!surname.IsEmpty()) result += ", ";
    result += given;
  }
}

void KDR_GenPrefsDlog::GetPersonName(const VELAPI_xItemId& id, KDR_String& result) {
  KDR_NameCache& cache = KDR_NameCaches::PersonNames();
  if (cache.Lookup(id, result)) return;
  VELAPI_Item record;
  // No database is passed in, so the process-wide one is used; it has to exist by the time a name
  // is missing from the cache.
  KDR_Database::GetDatabase()->ItemGetById(id, record);
  FormatPersonName(Given(record), Surname(record), result);
  cache.Add(id, result);
}

// --- The caches --------------------------------------------------------------------------

void KDR_GenPrefsDlog::FlushNameCaches() {
  // Display, plain and person names are built with the general preferences of the moment, so after
  // a change there the old texts would be served until the caches are cleared.
  KDR_NameCaches::DisplayNames().Clear();
  KDR_NameCaches::PlainNames().Clear();
  KDR_NameCaches::ShortNames().Clear();
  KDR_NameCaches::FullNames().Clear();
  KDR_NameCaches::Initials().Clear();
  KDR_NameCaches::PersonNames().Clear();
}

void KDR_GenPrefsDlog::ForgetName(const VELAPI_xItemId& id) {
  // All six texts come from the same item record, so once it changes they must go together. Names
  // of other items stay cached, and the next request for this id reads the record again.
  KDR_NameCaches::DisplayNames().Remove(id);
  KDR_NameCaches::PlainNames().Remove(id);
  KDR_NameCaches::ShortNames().Remove(id);
  KDR_NameCaches::FullNames().Remove(id);
  KDR_NameCaches::Initials().Remove(id);
  KDR_NameCaches::PersonNames().Remove(id);
}
