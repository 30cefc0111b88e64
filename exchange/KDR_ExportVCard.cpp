/*
 * Converts an address-book entry to vCard text and writes it to an output. WriteCard needs that
 * output to be open already; ExportEntry opens one, writes a single card and closes it, or
 * discards it when the card fails.
 */
#include "exchange/KDR_ExportVCard.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

KDR_ExportVCard::KDR_ExportVCard(KDR_Database* database) : KDR_ExportASCII(database) {
  m_extension = ".vcf";
}

KDR_ExportVCard::KDR_ExportVCard(KDR_Database* database, KDR_OutStream& out)
    : KDR_ExportASCII(database, out) {
  m_extension = ".vcf";
}

KDR_ExportVCard::~KDR_ExportVCard() = default;

uint32_t KDR_ExportVCard::OpenOutput() { return KDR_ExportASCII::OpenOutput(); }

uint32_t KDR_ExportVCard::CloseOutput() { return KDR_ExportASCII::CloseOutput(); }

bool KDR_ExportVCard::WriteCard(const VELAPI_AddressBookEntry& record) {
  if (m_database == nullptr) return false;
  KDR_String text;
  try {
    // The whole card is built in memory first, so a failed conversion puts nothing on the output.
    m_database->ABEntriesToVCards(&record, 1, text);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportInternalError("KDR_ExportVCard", 10);
    return false;
  }
  // An empty card counts as a failure, but no box is shown for it.
  if (text.GetLength() == 0) return false;
  Put(text);
  if (!IsOutputGood()) {
    ReportInternalError("KDR_ExportVCard", 20);
    return false;
  }
  return true;
}

bool KDR_ExportVCard::ExportEntry(const VELAPI_AddressBookEntry& record) {
  if (OpenOutput() != 0) return false;
  bool written = WriteCard(record);
  if (!written) {
    DiscardOutput();
    return false;
  }
  // The export succeeds only if the close does too, even when the card was written.
  return CloseOutput() == 0;
}
