// The General page's logic.
#include "addressbook/core/KDR_ABPageGeneral.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Moves phones, e-mail addresses, web pages and postal addresses between the page's controls and
// its working record. One group of controls serves several slots, and a chooser picks which is
// shown. Each Sync method first stores the controls into the slot shown last, marking changed
// keys, then fills them from the slot now selected and remembers it. LoadPage resets the
// remembered slots before syncing; SavePage syncs once more to collect pending edits, then copies
// this page's parts into the owner's record.
struct PhoneKind {
  const char* qualifier;
  int number;
  bool extension;
};

// Indexed by phone kind minus KDR_AB_PHONE_FIRST, in the same order as the array in PhoneOf. The
// rows with an extension (0, 1 and 9) must match the cases in ExtensionOf.
const PhoneKind kPhones[10] = {
    {"QUAL_PHONE_BUSINESS", 1, true}, {"QUAL_PHONE_BUSINESS", 2, true},
    {"QUAL_PHONE_FAX", 1, false},     {"QUAL_PHONE_FAX", 2, false},
    {"QUAL_PHONE_HOME", 1, false},    {"QUAL_PHONE_HOME", 2, false},
    {"QUAL_PHONE_MOBILE", 1, false},  {"QUAL_PHONE_MOBILE", 2, false},
    {"QUAL_PHONE_PAGER", 1, false},   {"QUAL_PHONE_ASSISTANT", 1, true},
};

// Each row is a message id and the relationship type stored for it, in list order: index 1 gives
// message 22613 and type 5.
const uint16_t kRelations[11][2] = {{21211, 0}, {22613, 5}, {22614, 6}, {22617, 9},
                                    {22612, 4}, {22610, 2}, {22611, 3}, {22615, 8},
                                    {22616, 7}, {22609, 1}, {22618, 10}};

bool IsPhoneKind(uint32_t kind) {
  return kind >= KDR_AB_PHONE_FIRST && kind <= KDR_AB_PHONE_LAST;
}

VELAPI_ABPhone& PhoneOf(VELAPI_AddressBookEntry& r, uint16_t kind) {
  VELAPI_ABPhones& p = r.phones;
  VELAPI_ABPhone* all[10] = {&p.business1, &p.business2, &p.fax1,    &p.fax2,   &p.home1,
                             &p.home2,     &p.mobile1,   &p.mobile2, &p.pager1, &p.assistant1};
  // The index is not checked here, so callers test the kind with IsPhoneKind first.
  return *all[kind - KDR_AB_PHONE_FIRST];
}

char* ExtensionOf(VELAPI_AddressBookEntry& r, uint16_t kind) {
  switch (kind - KDR_AB_PHONE_FIRST) {
    case 0: return r.phones.business1_ext;
    case 1: return r.phones.business2_ext;
    case 9: return r.phones.assistant1_ext;
    default: return nullptr;
  }
}

KDR_String TextOf(const char* text, size_t size) {
  // The length is bounded by the field size, so a field without a terminator is not read past its
  // end.
  return KDR_String(text, static_cast<uint32_t>(strnlen(text, size)));
}

// Takes a text into a record field of `size` bytes when it differs, and
// marks the key.
void TakeText(KDR_ABPageBase& page, char* field, size_t size, const KDR_String& text,
              const char* key) {
  // Cut to what the field can hold before comparing. Otherwise a text too long for the field would
  // differ from its stored form at every sync and be marked changed again.
  KDR_String shown = text.Left(static_cast<uint32_t>(size - 1));
  if (TextOf(field, size).Compare(shown) == 0) return;
  page.AddChangedAttribute(key);
  KDR_ABCopyText(field, static_cast<uint32_t>(size), shown.GetBuffer());
}

}  // namespace

bool KDR_ABPageGeneral::HasExtension(uint16_t kind) {
  return IsPhoneKind(kind) && kPhones[kind - KDR_AB_PHONE_FIRST].extension;
}

void KDR_ABPageGeneral::PhoneKeys(uint16_t kind, KDR_String& country, KDR_String& area,
                                  KDR_String& number, KDR_String& extension) {
  // The row gives the qualifier and number of the keys: row 1 makes
  // "PHONEAREA[QUAL_PHONE_BUSINESS]#2". The kind must be a valid phone kind.
  const PhoneKind& k = kPhones[kind - KDR_AB_PHONE_FIRST];
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "PHONECOUNTRY[%s]#%d", k.qualifier, k.number);
  country = buffer;
  std::snprintf(buffer, sizeof buffer, "PHONEAREA[%s]#%d", k.qualifier, k.number);
  area = buffer;
  std::snprintf(buffer, sizeof buffer, "PHONENUMBER[%s]#%d", k.qualifier, k.number);
  number = buffer;
  std::snprintf(buffer, sizeof buffer, "PHONEEXT[%s]#%d", k.qualifier, k.number);
  extension = k.extension ? KDR_String(buffer) : KDR_String();
}

void KDR_ABPageGeneral::SortedCountries(KDR_String* labels, uint32_t& count) {
  std::vector<KDR_String> all;
  for (uint16_t id = KDR_AB_COUNTRY_FIRST; id <= KDR_AB_COUNTRY_LAST; ++id) {
    KDR_String label;
    label.LoadString(id);
    // Inserted after the labels that are equal ignoring case.
    auto at = std::upper_bound(all.begin(), all.end(), label,
                               [](const KDR_String& a, const KDR_String& b) {
                                 return a.CompareNoCase(b) < 0;
                               });
    all.insert(at, label);
  }
  count = static_cast<uint32_t>(all.size());
  // The caller's array needs room for every id from KDR_AB_COUNTRY_FIRST to KDR_AB_COUNTRY_LAST.
  for (uint32_t i = 0; i < count; ++i) labels[i] = all[i];
}

uint16_t KDR_ABPageGeneral::RelationshipMessage(uint32_t index, uint16_t& type) {
  // Past the last row the answer is 0 and `type` is left as it was.
  if (index >= 11) return 0;
  type = kRelations[index][1];
  return kRelations[index][0];
}

void KDR_ABPageGeneral::SyncPhone() {
  if (IsPhoneKind(m_shownPhone)) {
    VELAPI_ABPhone read;
    // Zeroed because the whole struct may be copied into the record, whose phones SavePage
    // compares byte by byte.
    std::memset(&read, 0, sizeof read);
    KDR_String extension;
    GetPhone(read, extension);
    VELAPI_ABPhone& stored = PhoneOf(m_record, m_shownPhone);
    KDR_String countryKey, areaKey, numberKey, extensionKey;
    PhoneKeys(m_shownPhone, countryKey, areaKey, numberKey, extensionKey);
    // The three differences are taken before the copy below, which would make both sides equal.
    // Only the parts that differ get their keys marked.
    bool number = std::strncmp(read.number, stored.number, sizeof read.number) != 0;
    bool area = std::strncmp(read.area, stored.area, sizeof read.area) != 0;
    bool country = std::strncmp(read.country, stored.country, sizeof read.country) != 0;
    if (number || area || country) {
      stored = read;
      if (number) AddChangedAttribute(numberKey.GetBuffer());
      if (area) AddChangedAttribute(areaKey.GetBuffer());
      if (country) AddChangedAttribute(countryKey.GetBuffer());
    }
    char* storedExtension = ExtensionOf(m_record, m_shownPhone);
    if (storedExtension != nullptr) {
      // The field holds five characters and a terminator, so "123456" is compared and stored as
      // "12345".
      KDR_String shown = extension.Left(5);
      if (TextOf(storedExtension, 6).Compare(shown) != 0) {
        KDR_ABCopyText(storedExtension, 6, shown.GetBuffer());
        AddChangedAttribute(extensionKey.GetBuffer());
      }
    }
  }
  uint32_t selected = 0;
  // With nothing selected the remembered kind stays, and the next sync still stores into it.
  if (!GetSelected(kPhone, selected)) return;
  if (IsPhoneKind(selected)) {
    uint16_t kind = static_cast<uint16_t>(selected);
    const char* extension = ExtensionOf(m_record, kind);
    // Six zeroed bytes with at most five copied in always end in a null. Kinds without an
    // extension pass null instead.
    char copy[6] = {};
    if (extension != nullptr) std::memcpy(copy, extension, 5);
    SetPhone(PhoneOf(m_record, kind), extension != nullptr ? copy : nullptr);
  }
  m_shownPhone = static_cast<uint16_t>(selected);
}

void KDR_ABPageGeneral::SyncPair(Chooser chooser, Field field, uint16_t& shown,
                                 const uint16_t kinds[2], char* const fields[2], size_t size,
                                 const char* const keys[2]) {
  KDR_String text;
  // The text is read and stored before the field is refilled; the other way round, the new slot's
  // text would land in the old slot.
  GetText(field, text);
  for (int i = 0; i < 2; ++i)
    if (shown == kinds[i]) TakeText(*this, fields[i], size, text, keys[i]);
  uint32_t selected = 0;
  if (!GetSelected(chooser, selected)) return;
  for (int i = 0; i < 2; ++i)
    if (selected == kinds[i]) SetText(field, TextOf(fields[i], size));
  shown = static_cast<uint16_t>(selected);
}

void KDR_ABPageGeneral::SyncEmail() {
  static const uint16_t kinds[2] = {KDR_AB_EMAIL1, KDR_AB_EMAIL2};
  static const char* const keys[2] = {"EMAILADDR#1", "EMAILADDR#2"};
  char* const fields[2] = {m_record.email_addr[0], m_record.email_addr[1]};
  SyncPair(kEmail, kEmailText, m_shownEmail, kinds, fields, sizeof m_record.email_addr[0], keys);
}

void KDR_ABPageGeneral::SyncWebPage() {
  static const uint16_t kinds[2] = {KDR_AB_WEB1, KDR_AB_WEB2};
  static const char* const keys[2] = {"WEBPAGE#1", "WEBPAGE#2"};
  char* const fields[2] = {m_record.web_pages[0], m_record.web_pages[1]};
  SyncPair(kWebPage, kWebPageText, m_shownWebPage, kinds, fields, sizeof m_record.web_pages[0],
           keys);
}

void KDR_ABPageGeneral::SyncAddress() {
  KDR_String street, city, province, postal, country;
  GetText(kStreet, street);
  GetText(kCity, city);
  GetText(kProvince, province);
  GetText(kPostalCode, postal);
  GetText(kCountry, country);
  if (m_shownAddress == KDR_AB_HOME || m_shownAddress == KDR_AB_BUSINESS) {
    bool home = m_shownAddress == KDR_AB_HOME;
    VELAPI_ABAddress& a = home ? m_record.home : m_record.business;
    const char* q = home ? "[QUAL_ADDRESS_HOME]" : "[QUAL_ADDRESS_BUSINESS]";
    auto key = [q](const char* name) {
      KDR_String k(name);
      k += q;
      return k;
    };
    // The temporary key string lives until the call ends, so the buffer passed stays valid. For a
    // home address this key is "STREET[QUAL_ADDRESS_HOME]".
    TakeText(*this, a.street, sizeof a.street, street, key("STREET").GetBuffer());
    TakeText(*this, a.city, sizeof a.city, city, key("CITY").GetBuffer());
    TakeText(*this, a.state, sizeof a.state, province, key("STATE").GetBuffer());
    TakeText(*this, a.zip, sizeof a.zip, postal, key("ZIP").GetBuffer());
    TakeText(*this, a.country, sizeof a.country, country, key("COUNTRY").GetBuffer());
  }
  uint32_t selected = 0;
  if (!GetSelected(kAddress, selected)) return;
  // Any other selection leaves the fields and the remembered address as they are.
  if (selected != KDR_AB_HOME && selected != KDR_AB_BUSINESS) return;
  // Listening is off while the fields are filled and comes back once m_previousCountry and
  // m_shownAddress belong to the new address. The early returns stand before this line, so none of
  // them leaves it off.
  Listen(false);
  const VELAPI_ABAddress& a = selected == KDR_AB_HOME ? m_record.home : m_record.business;
  SetText(kStreet, TextOf(a.street, sizeof a.street));
  SetText(kCity, TextOf(a.city, sizeof a.city));
  SetText(kProvince, TextOf(a.state, sizeof a.state));
  SetText(kPostalCode, TextOf(a.zip, sizeof a.zip));
  KDR_String stored = TextOf(a.country, sizeof a.country);
  ShowCountry(stored);
  m_previousCountry = stored;
  m_shownAddress = static_cast<uint16_t>(selected);
  Listen(true);
}

void KDR_ABPageGeneral::CompleteCountry() {
  KDR_String typed;
  GetText(kCountry, typed);
  // Completes only when the text has grown: going from one character to two looks for a label,
  // while deleting from three to two does not, so a deletion is not filled in again.
  if (typed.GetLength() > m_previousCountry.GetLength()) {
    KDR_String labels[KDR_AB_COUNTRY_LAST - KDR_AB_COUNTRY_FIRST + 1];
    uint32_t count = 0;
    SortedCountries(labels, count);
    for (uint32_t i = 0; i < count; ++i) {
      if (strncasecmp(labels[i].GetBuffer(), typed.GetBuffer(), typed.GetLength()) != 0)
        continue;
      // The first match in sorted order wins. Three typed characters matching a label of six pass
      // 3 and 6.
      ShowCompletion(labels[i], typed.GetLength(), labels[i].GetLength());
      break;
    }
  }
  // Keeps the text as typed, not the completed label, so the next length test starts from the
  // user's own input.
  m_previousCountry = typed;
}

void KDR_ABPageGeneral::LoadPage(VELAPI_AddressBookEntry& record) {
  m_record = record;
  // Must come before the Sync calls: with the old kinds still remembered, the previous entry's
  // control texts would be stored into the new record.
  m_shownPhone = m_shownEmail = m_shownWebPage = m_shownAddress = 0;
  // The choosers keep their kinds: the new entry shows its values of them.
  SyncPhone();
  SyncEmail();
  SyncWebPage();
  SyncAddress();
  // A stored type that no item holds leaves the chooser empty.
  SelectRelation(record.relationship_type);
  // Cleared last, so that filling the controls cannot leave the page marked as modified.
  m_modified = 0;
}

bool KDR_ABPageGeneral::SavePage(VELAPI_AddressBookEntry& record) {
  SyncPhone();
  SyncEmail();
  SyncWebPage();
  SyncAddress();
  // Starts from the stored type, so an empty chooser keeps it, even a type that no item holds.
  uint32_t relation = record.relationship_type;
  uint32_t selected = 0;
  if (GetSelected(kRelation, selected)) relation = selected;
  if (relation != record.relationship_type) {
    record.relationship_type = static_cast<uint16_t>(relation);
    AddChangedAttribute("RELATIONSHIPTYPE");
    m_modified = 1;
  }
  // Only the parts this page shows count: the names and the other pages'
  // fields of the record differ from the page's copy after every save.
  if (std::memcmp(&m_record.phones, &record.phones, sizeof record.phones) != 0 ||
      std::memcmp(m_record.email_addr, record.email_addr, sizeof record.email_addr) != 0 ||
      std::memcmp(m_record.web_pages, record.web_pages, sizeof record.web_pages) != 0 ||
      std::memcmp(&m_record.home, &record.home, sizeof record.home) != 0 ||
      std::memcmp(&m_record.business, &record.business, sizeof record.business) != 0)
    m_modified = 1;
  // Copied only after the comparison, which needs the owner's old values. Just this page's parts
  // are written, so what other pages put in the record survives.
  record.phones = m_record.phones;
  std::memcpy(record.email_addr, m_record.email_addr, sizeof record.email_addr);
  std::memcpy(record.web_pages, m_record.web_pages, sizeof record.web_pages);
  record.home = m_record.home;
  record.business = m_record.business;
  return true;
}
