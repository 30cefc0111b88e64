/*
 * Fills a list box with the names of a caller's address books, each row carrying its book's id,
 * and reads the chosen id back. FillList empties the list first, so it can run again.
 */
#include "addressbook/core/KDR_ChooseAdBookDialog.h"

void KDR_ChooseAdBookDialog::Init(KDR_AddressBookMap* books, uint32_t mode) {
  m_books = books;
  m_mode = mode;
  FillList();
  // Comes after FillList, so the first row is already selected if there is one.
  UpdateOkButton();
}

void KDR_ChooseAdBookDialog::FillList() {
  KDR_TListBox<VELAPI_xAddressBookId>* list = GetListBox();
  list->DeleteAll();
  if (m_books != nullptr) {
    VELAPI_xAddressBookId id{};
    VELAPI_AddressBook record{};
    for (bool more = m_books->IterStart(id, record); more;
         more = m_books->IterContinue(id, record)) {
      // The name is a fixed-size array. Ending it here keeps KDR_String from reading past it; a
      // name that fills the array loses its last character.
      record.name[sizeof record.name - 1] = '\0';
      list->AddItem(KDR_String(record.name), id);
    }
  }
  if (list->GetRowCount() != 0) list->SelectRow(0);
}

bool KDR_ChooseAdBookDialog::GetSelectedBook(VELAPI_xAddressBookId& id) {
  KDR_TListBox<VELAPI_xAddressBookId>* list = GetListBox();
  uint16_t row = 0;
  if (list == nullptr || !list->GetSelectedRow(row)) return false;
  list->GetItem(row, id);
  return true;
}

uint16_t KDR_ChooseAdBookDialog::TitleOf(uint32_t mode) {
  switch (mode) {
    case kOpen:
      return 22565;
    case kDelete:
      return 22564;
    case kInfo:
      return 22563;
    default:
      return 0;
  }
}

uint16_t KDR_ChooseAdBookDialog::HelpTopicOf(uint32_t mode) {
  switch (mode) {
    case kOpen:
      return 10250;
    case kDelete:
      return 10251;
    case kInfo:
      return 10252;
    default:
      return 0;
  }
}
