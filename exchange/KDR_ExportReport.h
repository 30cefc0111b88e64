// KDR_ExportReport: the agenda entries an export left out, for the report
// that ends the run: one row per entry (its date and time, title and the
// reason it could not be written).
#ifndef QV_EXCHANGE_KDR_EXPORTREPORT_H
#define QV_EXCHANGE_KDR_EXPORTREPORT_H

#include <string>
#include <vector>

#include "exchange/KDR_ExportBase.h"

class KDR_ExportReport {
 public:
  explicit KDR_ExportReport(const KDR_ExportBase& writer);

  // A report is shown only when some entry was left out.
  bool IsNeeded() const { return !m_rows.empty(); }
  KDR_String Heading() const;
  // The column names, separated as a row's values are.
  KDR_String Columns() const;
  // "date time  title  reason", one a row.
  const std::vector<std::string>& Rows() const { return m_rows; }
  // Why an entry with this failure's code could not be written.
  static KDR_String Reason(uint32_t code);

 private:
  std::vector<std::string> m_rows;
};

#endif
