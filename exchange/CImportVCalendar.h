// CImportVCalendar: the vCalendar import as the program runs it, over a
// parent widget: the preview of several entries (CImportVCalDialog), the
// import's error boxes, and the report of what was not taken
// (CImportReport) or, when all was taken from a file, how many entries
// were added.
#ifndef QV_EXCHANGE_CIMPORTVCALENDAR_H
#define QV_EXCHANGE_CIMPORTVCALENDAR_H

// The vCalendar headers come before X11's, whose Status macro they would meet.
#include "exchange/KDR_ImportVCalendar.h"

#include <X11/Intrinsic.h>

class CImportVCalendar : public KDR_ImportVCalendar {
 public:
  // Paste and drop: the text of `in` into the agendas of `users`.
  CImportVCalendar(Widget parent, KDR_InStream& in, const KDR_ItemMap& users, bool preview,
                   bool events, bool tasks, uint32_t start, uint32_t end);
  // The Import command: a file, with the import page's settings.
  CImportVCalendar(Widget parent, const char* fileName, const KDR_ItemMap& users,
                   const KDR_TransferCalSettings& settings, bool preview);
  Widget GetParent() const { return m_parent; }

  bool Confirm() override;
  // Shows the box when the file cannot be read or holds no vCalendar data.
  static bool IsVCalendarFile(const char* fileName);

 protected:
  void ShowMessage(uint16_t id) override;
  void ReportNotTaken() override;

 private:
  Widget m_parent;
  bool m_preview;
};

#endif
