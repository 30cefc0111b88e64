#include "exchange/KDR_ImportVCard.h"

#include "exchange/KDR_ImportVCalendar.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/base/bk_list.h"

KDR_ImportVCard::KDR_ImportVCard(KDR_Database* database, const VELAPI_xAddressBookId& book,
                                 const char* text)
    : KDR_ImportBase(database), m_book(book), m_text(text != nullptr ? text : "") {}

KDR_ImportVCard::~KDR_ImportVCard() = default;

bool KDR_ImportVCard::IsVCardData(const char* bytes, uint32_t length, bool quick) {
  return KDR_IsObjectData(bytes, length, quick, "VCARD");
}

bool KDR_ImportVCard::Import() {
  KDR_BusyScope busy;
  bool (KDR_ImportVCard::*steps[])() = {&KDR_ImportVCard::Read, &KDR_ImportVCard::Store};
  const int labels[] = {20, 30};
  for (int i = 0; i < 2; ++i) {
    m_errorCode = 0;
    try {
      if ((this->*steps[i])()) continue;
      if (m_errorCode != kImportCancelled) ReportError("KDR_ImportVCard", labels[i], m_errorCode);
    } catch (int kind) {
      if (kind != KDR_EXCEPT_SERVICE) {
        ReportInternalError("KDR_ImportVCard", labels[i]);
      } else if (KDR_Except::s_code != kImportCancelled) {
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
      }
      m_errorCode = kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code != 0 ? KDR_Except::s_code
                                                                          : kind;
    }
    return false;
  }
  return true;
}

bool KDR_ImportVCard::Read() {
  m_cards = m_database != nullptr
                ? m_database->ABCountVCards(m_text.GetBuffer(), m_text.GetLength())
                : 0;
  if (m_cards == 0) m_errorCode = kImportNothingUsable;
  return m_cards != 0;
}

bool KDR_ImportVCard::Store() {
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
  return true;
}
