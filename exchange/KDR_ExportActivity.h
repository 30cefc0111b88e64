// The activity listings, events at full access only.
//
// KDR_ExportByItem, one file per agenda: the agenda's name, then a line
// per event (three blanks, the date, three blanks, the time range, three
// blanks, the title), then an empty line.
//
// KDR_ExportASCIIByDate, one file for all agendas: for each date with
// events, the date, then for each agenda in set order with events that day
// its name after three blanks and its events (six blanks, the time range,
// three blanks, the title). Untimed events show "xx:xx-xx:xx".
#ifndef QV_EXCHANGE_KDR_EXPORTACTIVITY_H
#define QV_EXCHANGE_KDR_EXPORTACTIVITY_H

#include "exchange/KDR_ExportASCII.h"
#include "lib/base/bk_date.h"

class KDR_ExportByItem : public KDR_ExportASCII {
 public:
  explicit KDR_ExportByItem(KDR_Database* database) : KDR_ExportASCII(database) {}
  KDR_ExportByItem(KDR_Database* database, KDR_OutStream& out) : KDR_ExportASCII(database, out) {}

 protected:
  bool BeginAgenda(const VELAPI_xItemId& item) override;
  bool WriteEvent(const VELAPI_xItemId& item, KDR_Event& event) override;
  bool EndAgenda(const VELAPI_xItemId& item) override;
};

class KDR_ExportASCIIByDate : public KDR_ExportASCII {
 public:
  explicit KDR_ExportASCIIByDate(KDR_Database* database) : KDR_ExportASCII(database) {}
  KDR_ExportASCIIByDate(KDR_Database* database, KDR_OutStream& out)
      : KDR_ExportASCII(database, out) {}

  // One output for all agendas; answers the result of its close (0, or 2
  // after a write error), or 1 when no file was chosen.
  uint32_t Export(uint32_t start, uint32_t end, KDR_ItemSet& agendas, bool events,
                  bool tasks) override;

 protected:
  uint32_t ExportAgendas(KDR_ItemSet& agendas, uint16_t startDay, uint16_t endDay, bool events,
                         bool tasks) override;
  bool BeginAgenda(const VELAPI_xItemId& item) override;
  bool WriteEvent(const VELAPI_xItemId& item, KDR_Event& event) override;
  void WriteDateLine();

 private:
  bool m_datePending = false;
  uint32_t m_dayStart = 0;  // local midnight of the current date, in UTC
  BK_DATE m_date{};
};

// True for day events, holidays and daily notes.
bool KDR_IsUntimed(const KDR_Event& event);
// The time range of an event ("xx:xx-xx:xx" when untimed), three blanks and
// its title.
KDR_String KDR_ExportActivityLine(const KDR_ExportBase& writer, KDR_Event& event);

#endif
