/*
 * Adds the user's side to a vCalendar import: the question before it goes ahead, the error boxes
 * and the closing report. The base class does the importing and reaches the user through Confirm,
 * ShowMessage and ReportNotTaken; IsVCalendarFile tests a file without an import object.
 */
#include "exchange/CImportVCalendar.h"

#include "exchange/CImportVCalDialog.h"
#include "ui/CAlert.h"

namespace {
const uint16_t kBlankTitle = 1131;
}

CImportVCalendar::CImportVCalendar(Widget parent, KDR_InStream& in, const KDR_ItemMap& users,
                                   bool preview, bool events, bool tasks, uint32_t start,
                                   uint32_t end)
    : KDR_ImportVCalendar(KDR_Database::GetDatabase(), in, users, events, tasks, start, end),
      m_parent(parent),
      m_preview(preview) {}

CImportVCalendar::CImportVCalendar(Widget parent, const char* fileName, const KDR_ItemMap& users,
                                   const KDR_TransferCalSettings& settings, bool preview)
    : KDR_ImportVCalendar(KDR_Database::GetDatabase(), fileName, users, settings),
      m_parent(parent),
      m_preview(preview) {}

bool CImportVCalendar::Confirm() {
  // A single entry goes in unasked: one event and no task make 1, while one of each make 2 and
  // open the preview.
  if (!m_preview || GetEventCount() + GetTaskCount() <= 1) return true;
  return CImportVCalDialog::Run(m_parent, this);
}

void CImportVCalendar::ShowMessage(uint16_t id) { ShowMessageBox(2, id, kBlankTitle, nullptr); }

void CImportVCalendar::ReportNotTaken() {
  KDR_ImportReport report(GetItemsAdded(), GetNotTaken());
  // The count of entries added is shown only when no report is due.
  if (report.IsNeeded()) {
    CImportReport::Run(m_parent, report);
  } else if (report.IsCountShown(IsFromFile())) {
    ShowMessageBox(0, report.AddedText(), KDR_ImportReport::AddedTitle());
  }
}

bool CImportVCalendar::IsVCalendarFile(const char* fileName) {
  uint16_t message = TestVCalendarFile(fileName);
  if (message != 0) ShowMessageBox(2, message, kBlankTitle, nullptr);
  return message == 0;
}
