// KDR_ImportReport: what a vCalendar import did not take, for the report
// shown after the run: the number of entries added and one row per item
// (its line, summary and reason), values left out of entries that were
// made included.
#ifndef QV_EXCHANGE_KDR_IMPORTREPORT_H
#define QV_EXCHANGE_KDR_IMPORTREPORT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "exchange/KDR_ImportVCalendar.h"

// The column names of a report: the messages' texts, separated as a row's
// values are.
KDR_String KDR_ReportColumns(std::initializer_list<uint16_t> messageIds);

class KDR_ImportReport {
 public:
  KDR_ImportReport(uint32_t added, const std::vector<KDR_NotTakenItem>& items)
      : m_added(added), m_items(items) {}

  // A report is shown only when something was not taken.
  bool IsNeeded() const { return !m_items.empty(); }
  KDR_String Heading() const;
  // Without a report, an import of a file that added entries says how many
  // in a box of its own (AddedText, titled AddedTitle); nothing added, or a
  // paste or drop whose entries the user sees arrive, says nothing.
  bool IsCountShown(bool fromFile) const {
    return !IsNeeded() && fromFile && m_added > 0;
  }
  KDR_String AddedText() const;
  static uint16_t AddedTitle() { return 26268; }
  KDR_String Columns() const { return KDR_ReportColumns({26310, 26311, 26312}); }
  // "line  summary  reason", one a row.
  std::vector<std::string> Rows() const;
  uint32_t GetAdded() const { return m_added; }

 private:
  uint32_t m_added;
  std::vector<KDR_NotTakenItem> m_items;
};

#endif
