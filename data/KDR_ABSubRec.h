// KDR_ABSubRec: the reference-counted short form of an address-book entry
// that the address-book window lists, sorts and filters; shared through
// the agenda cache. KDR_AddressBook: a reference-counted address book.
#ifndef QV_DATA_KDR_ABSUBREC_H
#define QV_DATA_KDR_ABSUBREC_H

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/api_abentry.h"
#include "lib/api/velapi_addrbook.h"

class KDR_SharedData;

class KDR_ABSubRec {
 public:
  KDR_ABSubRec();
  explicit KDR_ABSubRec(const VELAPI_ABEntryShort& record);
  ~KDR_ABSubRec();
  KDR_ABSubRec(const KDR_ABSubRec&) = delete;
  KDR_ABSubRec& operator=(const KDR_ABSubRec&) = delete;

  void AddRef() { ++m_refCount; }
  // Deletes the object when the count falls below 1.
  void Release();
  uint16_t GetRefCount() const { return m_refCount; }

  void GetEntryId(VELAPI_xFHId& id) const { id = m_record.xABEntryId; }
  void GetRecord(VELAPI_ABEntryShort& out) const { out = m_record; }
  VELAPI_ABEntryShort* GetRecordRef() { return &m_record; }
  void SetRecord(const VELAPI_ABEntryShort& record) { m_record = record; }
  bool IsBookmarked() const { return m_record.bookmark != 0; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  // The rights of the acting user (mode 1) or of the designate within the
  // grantor's rights (mode 2) on this entry.
  void GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& edit) const;

  // The short form of a full entry, each text cut to its size.
  static void Convert(const VELAPI_AddressBookEntry& full, VELAPI_ABEntryShort& out);
  // The entry levels of a user (owner: 3 and the owner flag) from the
  // owner's address-book rights record.
  static void GetEntryLevel(const VELAPI_xItemId& user, const VELAPI_ABEntryShort& entry,
                            uint32_t& view, uint32_t& owner, KDR_SharedData* cache);

 private:
  VELAPI_ABEntryShort m_record;
  uint32_t m_flags;
  uint16_t m_refCount;
};

class KDR_AddressBook {
 public:
  KDR_AddressBook();
  explicit KDR_AddressBook(const VELAPI_AddressBook& record);
  ~KDR_AddressBook();
  KDR_AddressBook(const KDR_AddressBook&) = delete;
  KDR_AddressBook& operator=(const KDR_AddressBook&) = delete;

  void AddRef() { ++m_refCount; }
  void Release();
  uint16_t GetRefCount() const { return m_refCount; }

  void GetAddressBookId(VELAPI_xAddressBookId& id) const { id = m_record.xAddressBookId; }
  void GetRecord(VELAPI_AddressBook& out) const { out = m_record; }
  VELAPI_AddressBook* GetRecordRef() { return &m_record; }
  void SetRecord(const VELAPI_AddressBook& record) { m_record = record; }
  void GetName(KDR_String& name) const;
  bool IsPublic() const { return m_record.type == 1; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  void GetAccessLevel(KDR_SharedData* cache, uint32_t& level, uint32_t& flag) const;

 private:
  VELAPI_AddressBook m_record;
  uint32_t m_flags;
  uint16_t m_refCount;
};

#endif
