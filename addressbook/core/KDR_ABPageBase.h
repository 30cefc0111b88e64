// KDR_ABPageBase: the contract between an entry page (General, Business,
// Personal, Notes) and its owner, the entry dialog's book or the
// address-book view: the mode, the page's working record, the owner's set
// of changed attributes, the page's modified flag and the way back to the
// owner. KDR_ABPageBusiness adds nothing to it.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABPAGEBASE_H
#define QV_ADDRESSBOOK_CORE_KDR_ABPAGEBASE_H

#include <cstdint>

#include "lib/api/velapi_addrbook.h"
#include "lib/base/bk_list.h"

class KDR_AddrBookEntryBook;
class KDR_AddrBookView;

enum : uint32_t { KDR_AB_MODE_EDIT = 0, KDR_AB_MODE_NEW = 1, KDR_AB_MODE_VIEW = 2 };

class KDR_ABPageBase {
 public:
  KDR_ABPageBase();
  virtual ~KDR_ABPageBase() = default;
  KDR_ABPageBase(const KDR_ABPageBase&) = delete;
  KDR_ABPageBase& operator=(const KDR_ABPageBase&) = delete;

  // Stores the mode, clears the working record and the modified flag, and
  // takes the owner's changed-attribute set (as the variable holds it now).
  virtual void InitializePage(uint32_t mode, BK_LIST* changedSet);
  // Marks an attribute key changed once; a list failure is reported
  // ("KDR_ABPageBase" 10) and the page goes on.
  virtual void AddChangedAttribute(const char* key);
  // Writes the page into the owner's record; false keeps the page shown.
  virtual bool SavePage(VELAPI_AddressBookEntry& record) = 0;
  // Shows the owner's record and clears the modified flag.
  virtual void LoadPage(VELAPI_AddressBookEntry& record) = 0;

  bool IsModified() const { return m_modified != 0; }
  void SetModified() { m_modified = 1; }
  void ClearModified() { m_modified = 0; }
  uint32_t GetMode() const { return m_mode; }
  void SetView(KDR_AddrBookView* view) { m_view = view; }
  KDR_AddrBookView* GetView() const { return m_view; }
  void SetEntryBook(KDR_AddrBookEntryBook* book) { m_entryBook = book; }
  KDR_AddrBookEntryBook* GetEntryBook() const { return m_entryBook; }
  const VELAPI_AddressBookEntry& GetWorkingRecord() const { return m_record; }

 protected:
  VELAPI_AddressBookEntry m_record;
  uint32_t m_modified;
  BK_LIST m_changed;
  uint32_t m_mode;
  KDR_AddrBookView* m_view;
  KDR_AddrBookEntryBook* m_entryBook;
};

class KDR_ABPageBusiness : public KDR_ABPageBase {};

// Shows a caught failure of the address book: a service failure other than
// one already shown (KDR_CODE_CANCELLED) with ReportError, any other failure with
// ReportInternalError, both naming the module and the location.
void KDR_ABReportFailure(const char* module, int location, int kind);
// Copies at most size - 1 characters of text and a terminator into field.
void KDR_ABCopyText(char* field, uint32_t size, const char* text);

#endif
