/*
 * Writes calendar entries as text lines in two layouts, one grouped by person and one by date.
 * Both build the time and title part with KDR_ExportActivityLine. By person, each line carries its
 * own date under the name; by date, ExportAgendas merges the agendas day by day, and a date line
 * heads the names and entries of that day.
 */
#include "exchange/KDR_ExportActivity.h"

#include <cstring>
#include <deque>
#include <vector>

#include "data/KDR_Event.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_DateAndTime.h"
#include "prefs/KDR_GenPrefsDlog.h"

bool KDR_IsUntimed(const KDR_Event& event) {
  return event.IsDayEvent() || event.IsHoliday() || event.IsNote();
}

namespace {

BK_DATE LocalDate(uint32_t utc) {
  BK_DATE date;
  // Zeroed first, so a field the conversion does not set is never read uninitialised.
  std::memset(&date, 0, sizeof date);
  KDR_DateAndTime::UtcToLocalDate(utc, date);
  return date;
}

bool SameDate(const BK_DATE& a, const BK_DATE& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

KDR_String KDR_ExportActivityLine(const KDR_ExportBase& writer, KDR_Event& event) {
  // Untimed entries pass zero for both times, so their stored start and end do not reach the line.
  KDR_String line(KDR_IsUntimed(event)
                      ? writer.FormatTimeRange(0, 0)
                      : writer.FormatTimeRange(event.GetStartTime(), event.GetEndTime()));
  line += "   ";
  line += KDR_ExportBase::ChooseTitle(event.GetInstance().title, event.GetEvent().title);
  return line;
}

// --- By person ---------------------------------------------------------------------

bool KDR_ExportByItem::BeginAgenda(const VELAPI_xItemId& item) {
  Put(GetDisplayName(item));
  EndLine();
  return true;
}

bool KDR_ExportByItem::WriteEvent(const VELAPI_xItemId&, KDR_Event& event) {
  return WriteIfFullAccess(event, [&] {
    KDR_String line("   ");
    line += FormatDate(event.GetStartTime());
    line += "   ";
    line += KDR_ExportActivityLine(*this, event);
    Put(line);
    EndLine();
  });
}

bool KDR_ExportByItem::EndAgenda(const VELAPI_xItemId&) {
  EndLine();
  return true;
}

// --- By date -------------------------------------------------------------------------

uint32_t KDR_ExportASCIIByDate::Export(uint32_t start, uint32_t end, KDR_ItemSet& agendas,
                                       bool events, bool tasks) {
  KDR_BusyScope busy;
  // The days must be set first, as ExportAgendas is given m_startDay and m_endDay below.
  SetDays(start, end);
  if (OpenOutput() != 0) return kExportNotOpened;
  WriteFileHeader();
  ExportAgendas(agendas, m_startDay, m_endDay, events, tasks);
  WriteFileTrailer();
  return CloseOutput();
}

uint32_t KDR_ExportASCIIByDate::ExportAgendas(KDR_ItemSet& agendas, uint16_t startDay,
                                              uint16_t endDay, bool, bool) {
  struct Agenda {
    VELAPI_xItemId id;
    std::deque<KDR_Event*> events;
  };
  std::vector<Agenda> lists;
  VELAPI_xItemId id;
  for (bool more = agendas.IterStart(id); more; more = agendas.IterContinue(id)) {
    std::vector<KDR_Event*> events;
    GetEvents(id, startDay, endDay, events);
    lists.push_back({id, std::deque<KDR_Event*>(events.begin(), events.end())});
  }
  // Each pass writes one local day. If A has entries on the 3rd and 5th and B on the 3rd and 4th,
  // the passes give the 3rd with A then B, the 4th with B, and the 5th with A. Only the front of
  // each queue is compared, so every list must be in start order, or a date could appear twice.
  // The earliest entry is removed in its own pass, so the loop ends.
  for (;;) {
    KDR_Event* earliest = nullptr;
    for (const Agenda& a : lists)
      if (!a.events.empty() &&
          (earliest == nullptr || a.events.front()->GetStartTime() < earliest->GetStartTime()))
        earliest = a.events.front();
    if (earliest == nullptr) break;
    m_date = LocalDate(earliest->GetStartTime());
    m_dayStart = 0;
    KDR_DateAndTime::LocalDateToUtc(m_date, m_dayStart);
    // Makes the first agenda with entries on this day write the date line; BeginAgenda then clears
    // the flag for the others.
    m_datePending = true;
    for (Agenda& a : lists) {
      bool begun = false;
      // Compares local dates, not UTC values, so entries either side of local midnight fall on
      // different days.
      while (!a.events.empty() && SameDate(LocalDate(a.events.front()->GetStartTime()), m_date)) {
        if (!begun) {
          BeginAgenda(a.id);
          BeginEvents(a.id);
          begun = true;
        }
        WriteEvent(a.id, *a.events.front());
        a.events.pop_front();
      }
      if (begun) EndEvents(a.id);
    }
  }
  return kExportDone;
}

void KDR_ExportASCIIByDate::WriteDateLine() {
  KDR_String text;
  KDR_GenPrefsDlog::FormatShortDate(m_date, text);
  Put(text);
  EndLine();
}

bool KDR_ExportASCIIByDate::BeginAgenda(const VELAPI_xItemId& item) {
  if (m_datePending) {
    WriteDateLine();
    m_datePending = false;
  }
  KDR_String line("   ");
  line += GetDisplayName(item);
  Put(line);
  EndLine();
  return true;
}

bool KDR_ExportASCIIByDate::WriteEvent(const VELAPI_xItemId&, KDR_Event& event) {
  return WriteIfFullAccess(event, [&] {
    // An entry starting before the day's local midnight in UTC gets no line, though its date and
    // name lines are already written.
    if (event.GetStartTime() < m_dayStart) return;
    KDR_String line("      ");
    line += KDR_ExportActivityLine(*this, event);
    Put(line);
    EndLine();
  });
}
