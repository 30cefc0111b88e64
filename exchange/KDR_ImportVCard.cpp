/*
 * Turns vCard text into address book entries in two steps that Import runs in order: a count of
 * the cards, then their creation. Store relies on the count Read left in m_cards and does nothing
 * when it is 0. A step that answers false leaves its reason in m_errorCode, where
 * KDR_CODE_CANCELLED means that no further error box is due.
 */
#include "data/KDR_ErrorCodes.h"
#include "exchange/KDR_ImportVCard.h"

#include "data/KDR_SharedData.h"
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

// Both steps run under one handler, with labels[i] naming the step in the report. A failure thrown
// as an int ends the import here; an exception of another type passes on to the caller.
bool KDR_ImportVCard::Import() {
  KDR_BusyScope busy;
  bool (KDR_ImportVCard::*steps[])() = {&KDR_ImportVCard::Read, &KDR_ImportVCard::Store};
  const int labels[] = {20, 30};
  for (int i = 0; i < 2; ++i) {
    m_errorCode = 0;
    try {
      if ((this->*steps[i])()) continue;
      if (m_errorCode != KDR_CODE_CANCELLED) ReportError("KDR_ImportVCard", labels[i], m_errorCode);
    } catch (int kind) {
      if (kind != KDR_EXCEPT_SERVICE) {
        ReportInternalError("KDR_ImportVCard", labels[i]);
      } else if (KDR_Except::s_code != KDR_CODE_CANCELLED) {
        ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
      }
      // A service failure leaves its own code for the caller, or the kind when that code is 0.
      m_errorCode = kind == KDR_EXCEPT_SERVICE && KDR_Except::s_code != 0 ? KDR_Except::s_code
                                                                          : kind;
    }
    return false;
  }
  return true;
}

// A null database counts as no cards, so a nonzero m_cards also tells Store that m_database can be
// used.
bool KDR_ImportVCard::Read() {
  m_cards = m_database != nullptr
                ? m_database->ABCountVCards(m_text.GetBuffer(), m_text.GetLength())
                : 0;
  if (m_cards == 0) m_errorCode = kImportNothingUsable;
  return m_cards != 0;
}

bool KDR_ImportVCard::Store() {
  KDR_BusyScope busy;
  m_made = 0;
  m_failed = 0;
  if (m_cards == 0) return true;
  // The book's room first: nothing is added past the limit of its kind.
  VELAPI_AddressBook book = {};
  m_database->AddressBookGetById(0, m_book, book);
  uint32_t left = 0, maximum = 0;
  KDR_String kind;
  KDR_AppServices& services = KDR_GetAppServices();
  if (!m_database->ABEntriesLeft(book, left, maximum, kind)) {
    KDR_String message;
    message.FormatMessage(22742, kind.GetBuffer(), maximum);
    services.ShowError(message, 0);
    m_errorCode = KDR_CODE_CANCELLED;
    return false;
  }
  if (left < m_cards) {
    KDR_String message;
    message.FormatMessage(22741, m_cards, maximum, kind.GetBuffer(), left);
    if (services.AskQuestion(message, 0, 0, false) != 0) {
      m_errorCode = KDR_CODE_CANCELLED;
      return false;
    }
  }
  BK_LIST ids = nullptr;
  try {
    // The last argument is the smaller of cards and room: with 10 cards and room for 4 it is 4,
    // once the user has agreed above.
    m_database->ABEntriesFromVCards(m_text.GetBuffer(), m_text.GetLength(), m_book, &ids,
                                    m_failed, left < m_cards ? left : m_cards);
  } catch (...) {
    if (ids != nullptr) BK_ListDestroy(&ids);
    throw;
  }
  // The cache reads each new entry, then the views hear of them once.
  uint32_t code = 0;
  KDR_SharedData* shared = m_database->GetSharedData();
  if (ids != nullptr) {
    BK_ListGetElemNum(ids, &m_made);
    VELAPI_xFHId id;
    code = BK_ListGetFirst(ids, &id, nullptr);
    while (code == 0 && shared != nullptr) {
      code = shared->RefreshABEntry(id, 0);
      if (code == 0) code = BK_ListGetNext(ids, &id, nullptr);
    }
    BK_ListDestroy(&ids);
  }
  // With a cache present the loop stops only on a nonzero code, so even a full walk ends with one;
  // 0x15020 is the one taken as success.
  if (code == 0x15020) code = 0;
  if (code != 0) {
    m_errorCode = KDR_CODE_CANCELLED;  // the cache reported it already
    return false;
  }
  if (shared != nullptr) shared->NotifyChanges(nullptr, false);
  return true;
}
