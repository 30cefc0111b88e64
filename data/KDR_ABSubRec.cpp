// The short address-book entry and its rights.
#include "data/KDR_ABSubRec.h"

#include <cstring>

#include "data/KDR_ItemRights.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_AppServices.h"
#include "lib/api/velapi_ids.h"

namespace {
const char kFile[] = "KDR_ABSubRec.cpp";

// Copies a text of `size` bytes and terminates it in its last byte.
void CopyText(char* to, const char* from, size_t size) {
  // Reads `size` bytes however short the text is, so the source field must be at least that large.
  // With size 33 at most 32 characters survive.
  std::memcpy(to, from, size);
  to[size - 1] = '\0';
}

}  // namespace

// The count starts at 0, so whoever keeps the object must call AddRef first.
KDR_ABSubRec::KDR_ABSubRec() : m_record(), m_flags(0), m_refCount(0) {}

KDR_ABSubRec::KDR_ABSubRec(const VELAPI_ABEntryShort& record)
    : m_record(record), m_flags(0), m_refCount(0) {}

KDR_ABSubRec::~KDR_ABSubRec() {
  // Release deletes at count 0 and passes this test; the report is for an object destroyed while
  // references are still held.
  if (m_refCount > 0) ReportInternalError(kFile, 200);
}

void KDR_ABSubRec::Release() {
  // The count is unsigned, and this test keeps it from wrapping below 0. Release on an object that
  // never had an AddRef deletes it.
  if (m_refCount > 0) --m_refCount;
  if (m_refCount < 1) delete this;
}

void KDR_ABSubRec::Convert(const VELAPI_AddressBookEntry& full, VELAPI_ABEntryShort& out) {
  // Whatever is not copied below stays zero in the short record.
  std::memset(&out, 0, sizeof out);
  out.xABEntryId = full.xABEntryId;
  // The header words in the order of the short record.
  const char* base = reinterpret_cast<const char*>(&full);
  char* shortBase = reinterpret_cast<char*>(&out);
  // Bytes 20, 12 and 16 of the full record go to 12, 16 and 20 of the short one; the word at 24
  // keeps its place. These are raw offsets, so a change to the start of either structure must be
  // matched here.
  std::memcpy(shortBase + 12, base + 20, 4);
  std::memcpy(shortBase + 16, base + 12, 4);
  std::memcpy(shortBase + 20, base + 16, 4);
  std::memcpy(shortBase + 24, base + 24, 4);
  CopyText(out.last_name, full.last_name, sizeof out.last_name);
  CopyText(out.first_name, full.first_name, sizeof out.first_name);
  out.relationship_type = full.relationship_type;
  out.bookmark = full.bookmark;
  out.birthday = full.personal.birthday;
  CopyText(out.email_addr[0], full.email_addr[0], 65);
  CopyText(out.email_addr[1], full.email_addr[1], 65);
  CopyText(out.company, full.company.company, sizeof out.company);
  CopyText(out.reference_no, full.company.reference_no, 33);
  CopyText(out.account_no, full.company.account_no, 33);
  CopyText(out.buyer_no, full.company.buyer_no, 33);
  // A phone is copied as a whole structure, and its number is then terminated separately, as
  // CopyText does for plain texts.
  std::memcpy(&out.business1, &full.phones.business1, sizeof out.business1);
  out.business1.number[sizeof out.business1.number - 1] = '\0';
  CopyText(out.business1_ext, full.phones.business1_ext, sizeof out.business1_ext);
  std::memcpy(&out.home1, &full.phones.home1, sizeof out.home1);
  out.home1.number[sizeof out.home1.number - 1] = '\0';
  std::memcpy(&out.mobile1, &full.phones.mobile1, sizeof out.mobile1);
  out.mobile1.number[sizeof out.mobile1.number - 1] = '\0';
  const VELAPI_ABAddress* from[2] = {&full.business, &full.home};
  VELAPI_ABAddress* to[2] = {&out.business, &out.home};
  for (int i = 0; i < 2; ++i) {
    CopyText(to[i]->street, from[i]->street, sizeof to[i]->street);
    CopyText(to[i]->city, from[i]->city, sizeof to[i]->city);
    CopyText(to[i]->country, from[i]->country, sizeof to[i]->country);
    CopyText(to[i]->state, from[i]->state, sizeof to[i]->state);
    CopyText(to[i]->zip, from[i]->zip, sizeof to[i]->zip);
  }
  CopyText(out.user[0], full.user[0], 33);
  CopyText(out.user[1], full.user[1], 33);
}

void KDR_ABSubRec::GetEntryLevel(const VELAPI_xItemId& user, const VELAPI_ABEntryShort& entry,
                                 uint32_t& view, uint32_t& owner, KDR_SharedData* cache) {
  KDR_ItemRights::GetABEntryLevel(user, entry, &view, &owner, cache);
}

// In mode 1 the levels are those of the acting user. In mode 2 each level is the lower of the
// grantor's and the designate's: a grantor with 3/3 and a designate record of 2/1 give view 2 and
// edit 1.
void KDR_ABSubRec::GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& edit) const {
  // Cleared first, so that each early return below leaves no rights.
  view = 0;
  edit = 0;
  VELAPI_xItemId acting = {0, 0};
  uint32_t mode = 0;
  cache->GetActingItemId(acting, &mode);
  if (mode == 1) {
    GetEntryLevel(acting, m_record, view, edit, cache);
    return;
  }
  if (mode != 2) {
    ReportInternalError(kFile, 225);
    return;
  }
  // A designate sees an entry of the grantor by the designate record, only
  // at entry level 1.
  VELAPI_xItemId self = {0, 0};
  cache->GetSessionItemId(self);
  uint32_t limitView = 0, limitEdit = 0;
  // Asked before the grantor's rights: when the designate record gives neither view nor edit, the
  // result is already 0/0 and the second lookup is spared.
  KDR_ItemRights::GetDesignateABEntryLevel(acting, self, m_record, &limitView, &limitEdit, cache);
  if (limitView == 0 && limitEdit == 0) return;
  uint32_t grantorView = 0, grantorEdit = 0;
  GetEntryLevel(acting, m_record, grantorView, grantorEdit, cache);
  view = grantorView < limitView ? grantorView : limitView;
  edit = grantorEdit < limitEdit ? grantorEdit : limitEdit;
}

KDR_AddressBook::KDR_AddressBook() : m_record(), m_flags(0), m_refCount(0) {}

KDR_AddressBook::KDR_AddressBook(const VELAPI_AddressBook& record)
    : m_record(record), m_flags(0), m_refCount(0) {}

KDR_AddressBook::~KDR_AddressBook() {
  if (m_refCount > 0) ReportInternalError("KDR_AddressBook.cpp", 200);
}

void KDR_AddressBook::Release() {
  if (m_refCount > 0) --m_refCount;
  if (m_refCount < 1) delete this;
}

void KDR_AddressBook::GetName(KDR_String& name) const {
  // The length is bounded, so a name that fills its field without a terminator is not read past
  // the end.
  name = KDR_String(m_record.name,
                    static_cast<uint32_t>(strnlen(m_record.name, ADDRBOOK_NAME_SIZE - 1)));
}

// A public book gives level 3 to everyone, and the flag only to item number 1. Another book gives
// level 3 and the flag to its owner and to item number 1, and 0/0 to the rest.
void KDR_AddressBook::GetAccessLevel(KDR_SharedData* cache, uint32_t& level,
                                     uint32_t& flag) const {
  level = 0;
  flag = 0;
  VELAPI_xItemId acting = {0, 0};
  uint32_t mode = 0;
  cache->GetActingItemId(acting, &mode);
  VELAPI_xItemId user = acting;
  if (mode == 2) {
    // From here `user` is the signed-on user, while `acting` stays the one acted for. The owner
    // test below uses `acting`, so a designate gets the level of the owner they act for; the test
    // for number 1 uses the signed-on user.
    cache->GetSessionItemId(user);
  } else if (mode != 1) {
    ReportInternalError("KDR_AddressBook.cpp", 225);
    return;
  }
  if (IsPublic()) {
    level = 3;
    flag = user.number == 1 ? 1 : 0;
  } else if (xItemIdIsEqual(&m_record.owner, &acting) || user.number == 1) {
    level = 3;
    flag = 1;
  }
}
