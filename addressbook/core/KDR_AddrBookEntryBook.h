// KDR_AddrBookEntryBook: the entry dialog's logic: the mode, the entry
// record the four pages fill, and the set of attributes the user changed;
// loading the entry and writing it with its two text streams, after moving
// the agenda notes of changed dates.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKENTRYBOOK_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKENTRYBOOK_H

#include <cstdint>

#include "addressbook/core/KDR_ABPageBase.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_addrbook.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

class KDR_ABPageNotes;
class KDR_ABPagePersonal;

enum : uint32_t { KDR_AB_PAGE_GENERAL, KDR_AB_PAGE_BUSINESS, KDR_AB_PAGE_PERSONAL,
                  KDR_AB_PAGE_NOTES, KDR_AB_PAGE_COUNT };

class KDR_AddrBookEntryBook {
 public:
  KDR_AddrBookEntryBook();
  virtual ~KDR_AddrBookEntryBook();
  KDR_AddrBookEntryBook(const KDR_AddrBookEntryBook&) = delete;
  KDR_AddrBookEntryBook& operator=(const KDR_AddrBookEntryBook&) = delete;

  virtual void GetNames(KDR_String& last, KDR_String& first) = 0;
  virtual void SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) = 0;
  // Stores the mode and initialises the four pages with it and the set.
  virtual void SetMode(uint32_t mode);
  virtual bool NamesToRecord() = 0;
  virtual void RecordToNames() = 0;

  void SetPages(KDR_ABPageBase* general, KDR_ABPageBase* business,
                KDR_ABPagePersonal* personal, KDR_ABPageNotes* notes);
  void LoadEntry(const VELAPI_AddressBookEntry& record, const VELAPI_AddressBook& book);
  // Writes the entry (Edit: update with the changed attributes; New:
  // create) and its streams. False, with the failure reported, when the
  // entry could not be written: the dialog then stays open with the edits.
  bool SaveEntry();
  // Moves the notes of the dates changed while linked; a note that cannot
  // be moved is reported and does not stop the others; a note that is gone
  // drops its link.
  void MoveDateEntries(VELAPI_AddressBookEntry& record);
  void CopyRecordTo(VELAPI_AddressBookEntry& out) const { out = m_record; }
  bool LeavePage(KDR_ABPageBase* page);
  void EnterPage(KDR_ABPageBase* page);

  uint32_t GetMode() const { return m_mode; }
  VELAPI_AddressBookEntry& GetRecord() { return m_record; }
  BK_LIST GetChangedSet() const { return m_changed; }
  KDR_ABPageBase* GetPage(uint32_t index) const {
    return index < KDR_AB_PAGE_COUNT ? m_pages[index] : nullptr;
  }

 protected:
  void MarkChanged(const char* key);
  void WriteStreams(bool created);

  uint32_t m_mode;
  VELAPI_AddressBookEntry m_record;
  KDR_ABPageBase* m_pages[KDR_AB_PAGE_COUNT];
  BK_LIST m_changed;
};

#endif
