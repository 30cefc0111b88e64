// KDR_AddrBookFrame: the frame of an address-book window. It holds the
// shown book (one reference on the cache's object), whether the user may
// change its entries, and the window's own copy of the address-book view
// settings, and sorts maps of entries on the settings' three sort keys.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFRAME_H
#define QV_ADDRESSBOOK_CORE_KDR_ADDRBOOKFRAME_H

#include <cstdint>

#include "addressbook/core/KDR_AdBookPrefs.h"
#include "data/KDR_SharedData.h"
#include "views/core/KDR_DataFrame.h"

class KDR_AddressBook;

class KDR_AddrBookFrame : public KDR_DataFrame {
 public:
  // Asks the cache for the book and takes a reference on it; a public book
  // is writable only when the node-wide rights record has bit 0x20. A
  // failed lookup is reported ("KDR_AddrBookFrame" 1) and leaves the frame
  // without a book, read-only.
  KDR_AddrBookFrame(KDR_Database* database, const VELAPI_xItemId& owner, uint32_t accessMode,
                    const VELAPI_xAddressBookId& book, uint32_t viewKind = KDR_VIEW_ADDRESSBOOK,
                    bool loadEvents = false, bool loadTasks = false, bool counted = true,
                    const char* startDate = nullptr);
  ~KDR_AddrBookFrame() override;

  // Copies the process-wide settings, gives the filter the book and builds
  // the views (Reload, CreateViews, InitViews, SetTitles) inside a cache
  // scope on the frame.
  void Open();

  bool IsWritable() const { return m_writable != 0; }
  bool HasAddressBook() const { return m_addressBook != nullptr; }
  // The cache marked the shown book deleted.
  bool IsAddressBookDeleted() const;
  KDR_ADBOOK_PREFS& GetPrefs() { return m_prefs; }
  uint32_t GetUseFolders() const { return m_prefs.UseFolders; }
  uint16_t GetColumnCount() const { return m_prefs.NumColumns; }
  uint32_t GetColumnId(uint32_t index) const { return index < 6 ? m_prefs.Columns[index] : 0; }
  int16_t GetSortKey(uint32_t k) const { return k < 3 ? m_prefs.SortKeys[k] : -1; }
  KDR_AddrBookFilter& GetFilter() { return m_prefs.Filter; }
  KDR_AddrBookGrouping& GetGrouping() { return m_prefs.Grouping; }
  // The book's record, id and name; zeros and "" while no book is held.
  const VELAPI_AddressBook& GetAddressBookRecord() const;
  VELAPI_xAddressBookId GetAddressBookId() const;
  KDR_String GetAddressBookName() const;

  // Makes the column the first sort key; answers 1 when the keys changed.
  uint32_t MakePrimarySortKey(uint32_t column);
  void ReloadAddressBook();
  void SetAddressBook(KDR_AddressBook* book);
  virtual void ReleaseAddressBook();
  void ReleaseAddressBooks() override { ReleaseAddressBook(); }

  void SortAddrBookEntries(KDR_ABEntryMap& map);
  int CompareAddrBookEntries(const VELAPI_ABEntryShort& a, const VELAPI_ABEntryShort& b) const;

 protected:
  KDR_ADBOOK_PREFS m_prefs;
  KDR_AddressBook* m_addressBook;
  uint32_t m_writable;

 private:
  void TakeBook(const VELAPI_xAddressBookId& book);
  static int CompareElements(const void* a, const void* b, uint32_t size);
  static int CompareKeys(const void* a, const void* b, uint32_t size);
};

#endif
