/*
 * Turns each event into twelve strings and joins them into one line through the virtual
 * AppendField, so the tab and comma forms share the order of the fields and differ only in how a
 * field is protected.
 */
#include "exchange/KDR_ExportDelimited.h"

#include "data/KDR_Event.h"
#include "exchange/KDR_ExportActivity.h"
#include "lib/api/velapi_event.h"

namespace {

std::string Decimal(uint32_t n) { return std::to_string(n); }

}  // namespace

KDR_ExportDelTab::KDR_ExportDelTab(KDR_Database* database) : KDR_ExportASCII(database) {}

KDR_ExportDelTab::KDR_ExportDelTab(KDR_Database* database, KDR_OutStream& out)
    : KDR_ExportASCII(database, out) {}

// A line break left in a title would start a new record and a TAB would shift the columns after
// it, so "a<TAB>b" is written as "a b".
void KDR_ExportDelTab::AppendField(std::string& line, const std::string& field, bool last) {
  for (char c : field) line += c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
  if (!last) line += '\t';
}

// A field holding 5" disk is written as "5"" disk". Line breaks pass unchanged and rely on the
// quotes around them.
void KDR_ExportDelComma::AppendField(std::string& line, const std::string& field, bool last) {
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
  if (!last) line += ',';
}

bool KDR_ExportDelTab::WriteFileHeader() {
  std::string line;
  // Twelve consecutive ids, in the order of the fields in WriteEvent; a column changed there needs
  // its caption changed here.
  for (uint16_t id = 22331; id <= 22342; ++id) {
    KDR_String caption;
    caption.LoadString(id);
    AppendField(line, caption.GetBuffer(), id == 22342);
  }
  line += '\n';
  Put(line.c_str());
  return true;
}

bool KDR_ExportDelTab::WriteEvent(const VELAPI_xItemId& item, KDR_Event& event) {
  return WriteIfFullAccess(event, [&] {
    const VELAPI_Event& record = event.GetEvent();
    const VELAPI_EventInstance& instance = event.GetInstance();
    const bool untimed = KDR_IsUntimed(event);
    std::string fields[12];
    fields[0] = GetDisplayName(item).GetBuffer();
    fields[1] = FormatDate(instance.start).GetBuffer();
    fields[2] = untimed ? "-" : FormatTime(instance.start).GetBuffer();
    // The end is derived from start and duration, and only the start's date is written, so an
    // event that passes midnight can show an end earlier than its start.
    fields[3] = untimed ? "-" : FormatTime(instance.start + instance.duration).GetBuffer();
    fields[4] = untimed ? "-" : Decimal(instance.duration);
    fields[5] = ChooseTitle(instance.title, record.title);
    fields[6] = FormatImportance(record.priority).GetBuffer();
    fields[7] = FormatAccess(record.security_level).GetBuffer();
    fields[8] = Decimal(instance.attendees);
    fields[9] = GetDisplayName(record.owner).GetBuffer();
    fields[10] = GetDisplayName(record.creator).GetBuffer();
    fields[11] = GetDisplayName(record.last_writer).GetBuffer();
    std::string line;
    for (int i = 0; i < 12; ++i) AppendField(line, fields[i], i == 11);
    line += '\n';
    Put(line.c_str());
  });
}
