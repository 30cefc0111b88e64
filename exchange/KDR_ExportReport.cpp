/*
 * Turns the entries a writer left out into finished rows of text at construction, so the report no
 * longer needs the writer afterwards.
 */
#include "exchange/KDR_ExportReport.h"

#include <cstdio>

#include "exchange/KDR_ImportReport.h"
#include "lib/vobject/vcal.h"

KDR_ExportReport::KDR_ExportReport(const KDR_ExportBase& writer) {
  for (const KDR_LeftOutEntry& entry : writer.GetLeftOut()) {
    std::string when;
    try {
      // An entry without a time gets an empty first column; the row still has three.
      if (entry.when != 0) {
        when = writer.FormatDate(entry.when).GetBuffer();
        when += " ";
        when += writer.FormatTime(entry.when).GetBuffer();
      }
    } catch (int) {
      // A time the zone rules cannot place still leaves the entry named.
      when.clear();
    }
    std::string title = entry.title;
    // TAB separates the columns, so one inside the title would push the reason out of its place.
    for (char& c : title)
      if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    m_rows.push_back(when + "\t" + title + "\t" + Reason(entry.code).GetBuffer());
  }
}

KDR_String KDR_ExportReport::Heading() const { return KDR_String().LoadString(26600); }

KDR_String KDR_ExportReport::Columns() const {
  // The import's report names its last two columns alike.
  return KDR_ReportColumns({26601, 26311, 26312});
}

// Two codes have texts of their own; any other is shown in hexadecimal, 255 as "0xFF".
KDR_String KDR_ExportReport::Reason(uint32_t code) {
  KDR_String text;
  if (code == VCAL_TOO_LONG) return text.LoadString(26602);
  if (code == 0) return text.LoadString(26603);
  char number[16];
  std::snprintf(number, sizeof number, "0x%X", static_cast<unsigned>(code));
  return text.FormatMessage(26604, number);
}
