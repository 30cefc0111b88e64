// KDR_ImportVCard: NUL-terminated vCard text imported into an address book,
// one new entry per card; and the test whether bytes hold vCard text.
//
// Steps (KDR_ImportBase::Run): read counts the cards (0x17615 when there
// is none); store creates the entries (service failures thrown by the data
// layer). Cards that gave no entry are counted in GetFailed.
#ifndef QV_EXCHANGE_KDR_IMPORTVCARD_H
#define QV_EXCHANGE_KDR_IMPORTVCARD_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "exchange/KDR_ImportBase.h"

class KDR_ImportVCard : public KDR_ImportBase {
 public:
  // The text is copied.
  KDR_ImportVCard(KDR_Database* database, const VELAPI_xAddressBookId& book,
                  const char* text);
  ~KDR_ImportVCard() override;
  KDR_ImportVCard(const KDR_ImportVCard&) = delete;
  KDR_ImportVCard& operator=(const KDR_ImportVCard&) = delete;

  // As KDR_ImportVCalendar::IsVCalendarData, for "VCARD".
  static bool IsVCardData(const char* bytes, uint32_t length, bool quick);

  uint32_t GetCardCount() const { return m_cards; }
  uint32_t GetMade() const { return m_made; }
  uint16_t GetFailed() const { return m_failed; }

 protected:
  uint32_t Read() override;
  uint32_t Store() override;
  const char* GetModule() const override { return "KDR_ImportVCard"; }

 private:
  KDR_Database* m_database;
  VELAPI_xAddressBookId m_book;
  KDR_String m_text;
  uint32_t m_cards = 0;
  uint32_t m_made = 0;
  uint16_t m_failed = 0;
};

#endif
