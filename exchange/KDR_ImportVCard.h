// KDR_ImportVCard: NUL-terminated vCard text imported into an address book,
// one new entry per card; and the test whether bytes hold vCard text.
//
// Import counts the cards (0x17615 when there is none), then creates the
// entries. A failing step is reported (ReportError with "KDR_ImportVCard"
// and 20 for the count, 30 for the creation; a failure thrown by the data
// layer at its own site) and the import answers false. Cards that gave no
// entry are counted in GetFailed.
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

  bool Import() override;
  bool Read() override;
  bool Store() override;

  // As KDR_ImportVCalendar::IsVCalendarData, for "VCARD".
  static bool IsVCardData(const char* bytes, uint32_t length, bool quick);

  uint32_t GetCardCount() const { return m_cards; }
  uint32_t GetMade() const { return m_made; }
  uint16_t GetFailed() const { return m_failed; }

 private:
  VELAPI_xAddressBookId m_book;
  KDR_String m_text;
  uint32_t m_cards = 0;
  uint32_t m_made = 0;
  uint16_t m_failed = 0;
};

#endif
