// KDR_ChooseAdBookDialog: the logic of the choice of one address book among
// those the caller gathered (open, delete or information). The books are
// listed by name in the map's own order, not sorted, so two books of one
// name are two rows; the first row is selected. The mode gives the title
// and the help topic only.
#ifndef QV_ADDRESSBOOK_CORE_KDR_CHOOSEADBOOKDIALOG_H
#define QV_ADDRESSBOOK_CORE_KDR_CHOOSEADBOOKDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lists/KDR_TListBox.h"

class KDR_ChooseAdBookDialog {
 public:
  enum Mode : uint32_t { kOpen = 1, kDelete = 2, kInfo = 3 };

  explicit KDR_ChooseAdBookDialog(KDR_Database* database) : m_database(database) {}
  virtual ~KDR_ChooseAdBookDialog() = default;
  virtual KDR_TListBox<VELAPI_xAddressBookId>* GetListBox() = 0;
  virtual void UpdateOkButton() = 0;

  // Keeps the map (the caller's; it outlives the dialog) and the mode,
  // fills the list and sets OK.
  void Init(KDR_AddressBookMap* books, uint32_t mode);
  void FillList();
  // The selected row's book; false (id untouched) without a selected row.
  bool GetSelectedBook(VELAPI_xAddressBookId& id);
  uint32_t GetMode() const { return m_mode; }

  // The title's and the help topic's message ids of a mode; 0 for another
  // mode (an empty title, no help).
  static uint16_t TitleOf(uint32_t mode);
  static uint16_t HelpTopicOf(uint32_t mode);

 protected:
  KDR_Database* m_database;
  KDR_AddressBookMap* m_books = nullptr;
  uint32_t m_mode = 0;
};

#endif
