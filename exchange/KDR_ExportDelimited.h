// The delimited agenda exports, one file per agenda: a line of twelve
// captions, then a line per event at full access (name of the agenda, date,
// start, end, duration, title, importance, access, attendee count, owner,
// creator, last writer). Untimed events (day events, holidays, notes) have
// "-" for start, end and duration.
//
// KDR_ExportDelTab joins the fields with TABs; a TAB, CR or LF inside a
// field is written as a blank. KDR_ExportDelComma puts every field between
// double quotes, each double quote inside doubled, and joins them with
// commas.
#ifndef QV_EXCHANGE_KDR_EXPORTDELIMITED_H
#define QV_EXCHANGE_KDR_EXPORTDELIMITED_H

#include <string>

#include "exchange/KDR_ExportASCII.h"

class KDR_ExportDelTab : public KDR_ExportASCII {
 public:
  explicit KDR_ExportDelTab(KDR_Database* database);
  KDR_ExportDelTab(KDR_Database* database, KDR_OutStream& out);

 protected:
  bool WriteFileHeader() override;
  bool WriteEvent(const VELAPI_xItemId& item, KDR_Event& event) override;
  // Appends one field to the line, and the separator unless it is the last.
  virtual void AppendField(std::string& line, const std::string& field, bool last);
};

class KDR_ExportDelComma : public KDR_ExportDelTab {
 public:
  explicit KDR_ExportDelComma(KDR_Database* database) : KDR_ExportDelTab(database) {}
  KDR_ExportDelComma(KDR_Database* database, KDR_OutStream& out)
      : KDR_ExportDelTab(database, out) {}

 protected:
  void AppendField(std::string& line, const std::string& field, bool last) override;
};

#endif
