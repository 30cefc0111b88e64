// KDR_ExportVCard: vCard export over a text stream: an address-book entry
// record converted to vCard text (with its streams) and written. Failures
// are reported to the user (ReportError at the data layer's site) and
// answer false; nothing is written then.
#ifndef QV_EXCHANGE_KDR_EXPORTVCARD_H
#define QV_EXCHANGE_KDR_EXPORTVCARD_H

#include "data/KDR_Database.h"

class KDR_OutStream;

class KDR_ExportVCard {
 public:
  // The stream stays the caller's.
  KDR_ExportVCard(KDR_Database* database, KDR_OutStream& out);
  ~KDR_ExportVCard();
  KDR_ExportVCard(const KDR_ExportVCard&) = delete;
  KDR_ExportVCard& operator=(const KDR_ExportVCard&) = delete;

  // True when something was written.
  bool ExportEntry(const VELAPI_AddressBookEntry& record);

 private:
  KDR_Database* m_database;
  KDR_OutStream& m_out;
};

#endif
