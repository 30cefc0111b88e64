#include "exchange/KDR_ExportVCard.h"

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Stream.h"

KDR_ExportVCard::KDR_ExportVCard(KDR_Database* database, KDR_OutStream& out)
    : m_database(database), m_out(out) {}

KDR_ExportVCard::~KDR_ExportVCard() { m_out.Sync(); }

bool KDR_ExportVCard::ExportEntry(const VELAPI_AddressBookEntry& record) {
  if (m_database == nullptr) return false;
  KDR_String text;
  try {
    m_database->ABEntriesToVCards(&record, 1, text);
  } catch (int kind) {
    if (kind == KDR_EXCEPT_SERVICE)
      ReportError(KDR_Except::s_file, KDR_Except::s_line, KDR_Except::s_code);
    else
      ReportInternalError("KDR_ExportVCard", 10);
    return false;
  }
  uint32_t size = text.GetLength();
  if (size == 0) return false;
  if (m_out.Write(text.GetBuffer(), size) != size) {
    ReportInternalError("KDR_ExportVCard", 20);
    return false;
  }
  return true;
}
