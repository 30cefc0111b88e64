/*
 * Keeps the time zone names, maps them to index numbers, and converts times by the rules of the
 * session zone. Names come from the section list of the database's zone profile. Indexes are read
 * from the sections when needed and cached in m_zoneMap, which can therefore hold fewer zones than
 * the list. SetSessionTimeZone loads the rules and name that the conversions use together, so it
 * must come before them.
 */
#include "foundation/KDR_TimeZones.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DataServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_ProfileBase.h"

namespace {

const char kFile[] = "KDR_TimeZones";

// The label goes into the exception and tells which library call failed.
void Check(uint32_t code, int label) {
  if (code != 0) KDR_Except::ServiceException(kFile, label, code);
}

// Restores the profile's current section: the names read here live only as
// long as the read.
class SectionGuard {
 public:
  explicit SectionGuard(KDR_ProfileBase& p) : m_p(p), m_old(p.GetSection()) {}
  ~SectionGuard() { m_p.SetSection(m_old); }

 private:
  KDR_ProfileBase& m_p;
  const char* m_old;
};

}  // namespace

// The map holds fixed-size text keys without duplicates. A null database throws before
// LoadZoneNames would use it.
KDR_TimeZones::KDR_TimeZones(KDR_DataServices* database)
    : m_database(database),
      m_rules(nullptr),
      m_zoneMap(KDR_TZ_KEY_SIZE, sizeof(uint32_t),
                BK_LIST_TEXTID | BK_LIST_NODUPS, BK_CmpText, nullptr) {
  if (m_database == nullptr) KDR_Except::ResourceException();
  LoadZoneNames();
}

KDR_TimeZones::~KDR_TimeZones() { FreeRules(); }

// The whole key is cleared first, so no leftover stack bytes follow the name into the map.
void KDR_TimeZones::MapKey(const KDR_String& name,
                           char (&key)[KDR_TZ_KEY_SIZE]) {
  memset(key, 0, sizeof key);
  name.CopyToBuffer(key, sizeof key);
}

void KDR_TimeZones::LoadZoneNames() {
  KDR_ProfileBase* profile = m_database->GetTimeZoneProfile();
  if (profile == nullptr) KDR_Except::ResourceException();
  profile->GetSectionList(m_sectionList);
}

// Leaves m_rules null, so a repeated call does nothing.
void KDR_TimeZones::FreeRules() {
  if (m_rules != nullptr) BK_TZRulesFree(&m_rules);
  m_rules = nullptr;
}

bool KDR_TimeZones::InSectionList(const KDR_String& name) const {
  if (m_sectionList.GetList() == nullptr) return false;
  uint32_t size = m_sectionList.GetKeySize();
  // The name must leave room for its terminator: with a key size of 32, 31 characters pass and 32
  // are refused. The buffer is zero-filled to the full key size that the list expects.
  if (name.GetLength() >= size) return false;
  std::vector<char> key(size, '\0');
  memcpy(key.data(), name.GetBuffer(), name.GetLength());
  return m_sectionList.IsMember(key.data(), nullptr);
}

uint32_t KDR_TimeZones::ReadIndex(const char* section) {
  KDR_ProfileBase* profile = m_database->GetTimeZoneProfile();
  if (profile == nullptr) KDR_Except::ResourceException();
  // Created before SetSection so that it captures the caller's section, which it restores even if
  // the read throws.
  SectionGuard guard(*profile);
  profile->SetSection(section);
  return profile->GetULong("index", 0);
}

// Returns false only for a name that is not in the section list.
bool KDR_TimeZones::AddZoneIfMissing(const KDR_String& name) {
  char key[KDR_TZ_KEY_SIZE];
  MapKey(name, key);
  if (m_zoneMap.IsMember(key, nullptr)) return true;
  uint32_t index = 0;
  return AddZoneToMap(name, index);
}

// The zone must not be in the map yet, because the map refuses duplicates; AddZoneIfMissing checks
// this first. The index is set only when the zone is in the section list.
bool KDR_TimeZones::AddZoneToMap(const KDR_String& name, uint32_t& index) {
  if (!InSectionList(name)) return false;
  index = ReadIndex(name.GetBuffer());
  char key[KDR_TZ_KEY_SIZE];
  MapKey(name, key);
  m_zoneMap.DoAdd(key, &index);
  return true;
}

// Walks the section list and stops at the first zone with this index. Indexes read on the way are
// cached, so later lookups need fewer profile reads.
bool KDR_TimeZones::FindZoneByIndex(uint32_t index, KDR_String& name) {
  if (m_sectionList.GetList() == nullptr) return false;
  std::vector<char> section(m_sectionList.GetKeySize(), '\0');
  for (bool more = m_sectionList.DoIterStart(section.data(), nullptr); more;
       more = m_sectionList.DoIterContinue(section.data(), nullptr)) {
    KDR_String candidate(section.data());
    char key[KDR_TZ_KEY_SIZE];
    MapKey(candidate, key);
    uint32_t value = 0;
    if (m_zoneMap.IsMember(key, nullptr)) {
      m_zoneMap.DoGetValueAt(key, &value);
    } else {
      value = ReadIndex(candidate.GetBuffer());
      m_zoneMap.DoAdd(key, &value);
    }
    if (value == index) {
      name = candidate;
      return true;
    }
  }
  return false;
}

// Searches the cached zones first and turns to the profile only when none of them has the index.
bool KDR_TimeZones::GetZoneName(uint32_t index, KDR_String& name) {
  char key[KDR_TZ_KEY_SIZE];
  uint32_t value = 0;
  for (bool more = m_zoneMap.DoIterStart(key, &value); more;
       more = m_zoneMap.DoIterContinue(key, &value)) {
    if (value == index) {
      name = key;
      return true;
    }
  }
  return FindZoneByIndex(index, name);
}

void KDR_TimeZones::ReloadZoneMap() {
  KDR_BusyScope busy;
  LoadZoneNames();
  // Emptied before the refill, since adding a key that is still present would be refused.
  m_zoneMap.DoDeleteAll();
  std::vector<char> section(m_sectionList.GetKeySize(), '\0');
  for (bool more = m_sectionList.DoIterStart(section.data(), nullptr); more;
       more = m_sectionList.DoIterContinue(section.data(), nullptr)) {
    uint32_t index = ReadIndex(section.data());
    char key[KDR_TZ_KEY_SIZE];
    MapKey(KDR_String(section.data()), key);
    m_zoneMap.DoAdd(key, &index);
    busy.Poll();
  }
}

KDR_List& KDR_TimeZones::GetTimeZoneList() {
  // Equal sizes are taken to mean that every listed zone is cached. Fewer map entries mean some
  // indexes have not been read. The returned list is the member itself, not a copy.
  if (m_zoneMap.DoGetSize() != m_sectionList.DoGetSize()) ReloadZoneMap();
  return m_zoneMap;
}

void KDR_TimeZones::SetSessionTimeZone(const KDR_String& name) {
  AddZoneIfMissing(name);
  BK_TZRULES rules = nullptr;
  // Fetched into a local first, so if this throws, the previous rules and session zone stay in
  // force together.
  m_database->TimeZoneRulesGet(name, &rules);
  FreeRules();
  m_rules = rules;
  m_sessionZone = name;
  AddZoneIfMissing(m_sessionZone);
}

// Falls back to the plain zone name when there are no rules, the lookup fails or nothing is left
// after trimming. A text such as " Eastern Time , x" is cut at the comma and gives "Eastern Time".
KDR_String KDR_TimeZones::GetSessionZoneDisplayName() {
  if (m_sessionZone.IsEmpty()) return m_sessionZone;
  char name[BK_TZ_TEXT_SIZE] = {};
  if (m_rules == nullptr ||
      BK_TZGetInfo(m_rules, m_sessionZone.GetBuffer(), name, sizeof name,
                   nullptr, 0) != 0)
    return m_sessionZone;
  if (char* comma = strchr(name, ',')) *comma = '\0';
  KDR_String text(name);
  text.TrimLeft();
  text.TrimRight();
  return text.IsEmpty() ? m_sessionZone : text;
}

// Changes the zones in memory only; SetUserTimeZone also stores the index in the database.
void KDR_TimeZones::SetTimeZone(const KDR_String& name) {
  SetSessionTimeZone(name);
  m_userZone = name;
}

void KDR_TimeZones::SetUserTimeZone(const KDR_String& name) {
  // Only a zone of the definitions has an index to store.
  if (!AddZoneIfMissing(name))
    KDR_Except::ServiceException(kFile, 150, BK_TZ_NO_ZONE);
  SetTimeZone(name);
  // The wanted name goes through MapKey like the stored keys, so both have the same form when
  // compared.
  char wanted[KDR_TZ_KEY_SIZE];
  MapKey(name, wanted);
  char key[KDR_TZ_KEY_SIZE];
  uint32_t index = 0;
  bool found = false;
  for (bool more = m_zoneMap.DoIterStart(key, &index); more;
       more = m_zoneMap.DoIterContinue(key, &index)) {
    if (strcmp(key, wanted) == 0) {
      found = true;
      break;
    }
  }
  if (!found) KDR_Except::ServiceException(kFile, 150, BK_TZ_NO_ZONE);
  // The index is stored as one byte, so only values from 0 to 255 are kept unchanged.
  m_database->UserTimeZoneIndexUpdate(static_cast<uint8_t>(index & 0xFF));
}

uint32_t KDR_TimeZones::GetTimeType(uint32_t local, uint32_t hint) {
  uint32_t type = hint;
  // A nonzero hint is used without a lookup. Without rules the code becomes BK_LIST_NOTFOUND,
  // which ends in the exception labelled 110.
  if (type == 0) {
    uint32_t code = m_rules != nullptr
                        ? BK_TZGetLocalType(m_rules, m_sessionZone.GetBuffer(),
                                            &type, local)
                        : BK_LIST_NOTFOUND;
    if (code == BK_TZ_NONEXISTENT) {
      if (IsUct()) {
        type = BK_TZ_DAYLIGHT;
      } else {
        // The local time falls in the gap of a clock change, so the type is taken from 60 units
        // earlier. With a gap from 120 to 180, a local time of 150 is looked up as 90.
        Check(BK_TZGetLocalType(m_rules, m_sessionZone.GetBuffer(), &type,
                                local - 60),
              100);
      }
    } else {
      Check(code, 110);
    }
  }
  // A local time that occurs twice is taken as its daylight occurrence.
  return type == BK_TZ_REPEATED ? BK_TZ_DAYLIGHT : type;
}

uint32_t KDR_TimeZones::LocalToUtc(uint32_t local, uint32_t timeType) {
  uint32_t utc = 0;
  uint32_t code = m_rules != nullptr
                      ? BK_TZFromLocalTimeToUTC(m_rules,
                                                m_sessionZone.GetBuffer(),
                                                &utc, local, timeType)
                      : BK_LIST_NOTFOUND;
  // A time in the gap is converted as standard time from 60 units earlier, so 150 gives the UTC
  // value of 90. In the IsUct case, local time is returned unchanged.
  if (code == BK_TZ_NONEXISTENT) {
    if (IsUct()) return local;
    Check(BK_TZFromLocalTimeToUTC(m_rules, m_sessionZone.GetBuffer(), &utc,
                                  local - 60, BK_TZ_STANDARD),
          120);
    return utc;
  }
  Check(code, 130);
  return utc;
}

uint32_t KDR_TimeZones::UtcToLocal(uint32_t utc, uint32_t* timeType) {
  uint32_t local = 0, type = 0;
  uint32_t code = m_rules != nullptr
                      ? BK_TZFromUTCToLocalTime(m_rules,
                                                m_sessionZone.GetBuffer(),
                                                &local, &type, utc, nullptr, 0)
                      : BK_LIST_NOTFOUND;
  // Throws before timeType is written, so a failure leaves the caller's variable untouched.
  Check(code, 140);
  if (timeType != nullptr) *timeType = type;
  return local;
}

// Returns 0 for equal texts and 1 otherwise, so a true result means they differ. The casts matter
// because tolower is undefined for negative char values other than EOF.
int KDR_TimeZones::StrEqualNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = tolower(static_cast<unsigned char>(*a));
    int y = tolower(static_cast<unsigned char>(*b));
    if (x != y) return 1;
    if (x == 0) return 0;
  }
}

// Counts the values before the terminating zero, so 5, 9, 0 gives 2. A null pointer counts as
// empty.
uint32_t KDR_TimeZones::CountEntries(const uint32_t* values) {
  uint32_t n = 0;
  if (values == nullptr) return 0;
  while (values[n] != 0) ++n;
  return n;
}
