// KDR_ExportVCard: vCard export on the text driver: an address-book entry
// record converted to vCard text (with its streams) and written. The
// clipboard and drag copy an entry through ExportEntry on the stream
// constructor. Failures are reported to the user (ReportError at the data
// layer's site) and answer false; nothing is written then.
#ifndef QV_EXCHANGE_KDR_EXPORTVCARD_H
#define QV_EXCHANGE_KDR_EXPORTVCARD_H

#include "exchange/KDR_ExportASCII.h"

class KDR_ExportVCard : public KDR_ExportASCII {
 public:
  // Interactive: the output is a file the user chooses.
  explicit KDR_ExportVCard(KDR_Database* database);
  // The stream stays the caller's.
  KDR_ExportVCard(KDR_Database* database, KDR_OutStream& out);
  ~KDR_ExportVCard() override;

  // One entry as a whole output: open, the card, close. True when
  // something was written.
  bool ExportEntry(const VELAPI_AddressBookEntry& record);
  // The card of one entry on the open output; true when it was written.
  virtual bool WriteCard(const VELAPI_AddressBookEntry& record);

  uint32_t OpenOutput() override;
  uint32_t CloseOutput() override;
};

#endif
