/*
 * Builds the texts of an import report from the stored count and items, with a tab between
 * columns.
 */
#include "exchange/KDR_ImportReport.h"

KDR_String KDR_ReportColumns(std::initializer_list<uint16_t> messageIds) {
  KDR_String text;
  for (uint16_t id : messageIds) {
    if (text.GetLength() != 0) text += "\t";
    text += KDR_String().LoadString(id);
  }
  return text;
}

KDR_String KDR_ImportReport::Heading() const {
  KDR_String text;
  text.FormatMessage(26309, static_cast<unsigned long>(m_added));
  return text;
}

KDR_String KDR_ImportReport::AddedText() const {
  KDR_String text;
  text.FormatMessage(26267, static_cast<unsigned long>(m_added));
  return text;
}

std::vector<std::string> KDR_ImportReport::Rows() const {
  std::vector<std::string> rows;
  for (const KDR_NotTakenItem& n : m_items) {
    std::string summary = n.summary;
    // A tab or line break inside a summary would break the row into wrong columns, so each becomes
    // a blank. Only the copy is changed; the stored item keeps its text.
    for (char& c : summary)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    rows.push_back(std::to_string(n.line) + "\t" + summary + "\t" + n.reason);
  }
  return rows;
}
