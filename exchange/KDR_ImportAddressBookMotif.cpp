// The closing information box of the delimited address-book import.
#include "exchange/KDR_ImportAddressBook.h"
#include "ui/CAlert.h"

void KDR_ImportAddressBookBase::ShowSummary(uint32_t added, uint32_t notAdded) {
  KDR_String message;
  message.FormatMessage(26500, static_cast<unsigned long>(added),
                        static_cast<unsigned long>(notAdded));
  ShowMessageBox(0, message, uint16_t{1131});
}
