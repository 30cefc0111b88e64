#include "exchange/KDR_ImportVCard.h"

#include "exchange/KDR_ImportVCalendar.h"
#include "lib/base/bk_list.h"

KDR_ImportVCard::KDR_ImportVCard(KDR_Database* database, const VELAPI_xAddressBookId& book,
                                 const char* text)
    : m_database(database), m_book(book), m_text(text != nullptr ? text : "") {}

KDR_ImportVCard::~KDR_ImportVCard() = default;

bool KDR_ImportVCard::IsVCardData(const char* bytes, uint32_t length, bool quick) {
  return KDR_IsObjectData(bytes, length, quick, "VCARD");
}

uint32_t KDR_ImportVCard::Read() {
  if (m_database == nullptr) return kImportNothingUsable;
  m_cards = m_database->ABCountVCards(m_text.GetBuffer(), m_text.GetLength());
  return m_cards != 0 ? 0u : static_cast<uint32_t>(kImportNothingUsable);
}

uint32_t KDR_ImportVCard::Store() {
  BK_LIST ids = nullptr;
  try {
    m_database->ABEntriesFromVCards(m_text.GetBuffer(), m_text.GetLength(), m_book, &ids,
                                    m_failed);
  } catch (...) {
    if (ids != nullptr) BK_ListDestroy(&ids);
    throw;
  }
  if (ids != nullptr) {
    BK_ListGetElemNum(ids, &m_made);
    BK_ListDestroy(&ids);
  }
  return 0;
}
