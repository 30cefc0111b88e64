#include "exchange/CTransferBooks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "controls/CFileSelectDlog.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_SharedDataScope.h"
#include "exchange/CExportVCalendar.h"
#include "exchange/CImportVCalendar.h"
#include "exchange/CTransferDialog.h"
#include "exchange/CTransferPages.h"
#include "exchange/KDR_TransferDialog.h"
#include "ui/CAlert.h"

void (*g_onTransferDialog)(CDialog* dialog) = nullptr;

namespace {

const uint16_t kBlankTitle = 1131;

void ShowBookError(int code) {
  uint16_t id = code == 1 ? 4407 : code == 3 ? 22678 : 0;
  if (id != 0) CAlert::ShowError(CWindowCore::GetActiveShell(), id, kBlankTitle);
}

// The shared agenda cache on the signed-on user for the time of a dialog.
struct OwnAgenda {
  explicit OwnAgenda(KDR_Database* db) : scope(db, 1, 0) {
    if (db->GetSharedData() != nullptr)
      db->GetSharedData()->SetCurrentAgenda(db->GetItemId(), 1, 0);
  }
  KDR_SharedDataScope scope;
};

template <class Dialog>
bool RunBook(Dialog& dialog, Widget initialTab) {
  dialog.SetInitialTab(initialTab);
  if (g_onTransferDialog != nullptr) g_onTransferDialog(&dialog);
  int result = dialog.RunModal(&dialog);
  dialog.StopTabReports();
  return result == 2;
}

}  // namespace

// --- Export ------------------------------------------------------------------------------

CExport::CExport(const char* name, Widget parent, KDR_TransferType* type)
    : CPrefTabDialog(name, parent), KDR_ExportBook(KDR_Database::GetDatabase(), type) {
  BuildFrame(m_shell, 720, 600, false, "exportTabStack");
  m_calendar = new CExportCalendar("exportCalendarPage", TabStack());
  m_calendar->SetBook(this);
  BK_DATE start, end;
  GetDates(start, end);
  m_calendar->SetDates(start, end);
}

CExport::~CExport() {
  StopTabReports();
  DestroyTree();
  delete m_calendar;
}

bool CExport::DoExport(Widget parent, const void* /*context*/) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  KDR_TransferType request;
  request.import = 0;
  if (!CTransferDialog::Run(parent, db, request)) return false;
  OwnAgenda own(db);
  std::unique_ptr<CExport> dialog(new CExport("CExport", parent, &request));
  return RunBook(*dialog, dialog->GetCalendar()->baseWidget());
}

void CExport::ShowError(int code) { ShowBookError(code); }

void CExport::ShowMessage(int kind, uint16_t messageId, uint32_t number) {
  KDR_String text;
  if (number != 0)
    text.FormatMessage(messageId, number);
  else
    text.LoadString(messageId);
  ShowMessageBox(kind, text, kBlankTitle);
}

KDR_ExportBase* CExport::CreateVCalendarExporter() {
  return new CExportVCalendar(KDR_ExportBook::GetDatabase());
}

KDR_ExportCalendarPage* CExport::GetCalendarPage() { return m_calendar; }

void CExport::EnableOK(bool on) {
  if (btn_ok != nullptr) XtSetSensitive(btn_ok, on ? True : False);
}

void CExport::OnOkButton() {
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) return;
  if (Export()) SetResult(2);
}

bool CExport::CanLeaveTab(Widget tab) {
  return m_calendar == nullptr || tab != m_calendar->baseWidget() || m_calendar->CanLeavePage();
}

void CExport::OnTabSelected(Widget tab) {
  if (m_calendar != nullptr && tab == m_calendar->baseWidget() && GetTransferType() != nullptr)
    m_calendar->OnPageShown(*GetTransferType());
}

// --- Import ------------------------------------------------------------------------------

CImport::CImport(const char* name, Widget parent, KDR_TransferType* type)
    : CPrefTabDialog(name, parent), KDR_Import_Book(KDR_Database::GetDatabase(), type) {
  BuildFrame(m_shell, 720, 380, false, "importTabStack");
  m_calendar = new CImportCalendar("importCalendarPage", TabStack());
  m_calendar->SetBook(this);
  BK_DATE start, end;
  GetDates(start, end);
  m_calendar->SetDates(start, end);
}

CImport::~CImport() {
  StopTabReports();
  DestroyTree();
  delete m_calendar;
}

bool CImport::AskImportFile(Widget parent, KDR_String& fileName) {
  KDR_String start;
  for (;;) {
    KDR_String path;
    if (!CFileSelectDlog::Run(parent, CFileSelectDlog::kOpenFile, start, path, "*", false))
      return false;
    start = path;
    struct stat st;
    const char* p = path.GetBuffer();
    const char* name = std::strrchr(p, '/');
    if (path.GetLength() == 0 || (name != nullptr && name[1] == '\0')) {
      ShowMessageBox(2, 3588, kBlankTitle, p);
    } else if (::stat(p, &st) == 0 && S_ISREG(st.st_mode) && ::access(p, X_OK) == 0) {
      ShowMessageBox(2, 4832, kBlankTitle, p);
    } else if (::stat(p, &st) == 0 && S_ISREG(st.st_mode) && ::access(p, R_OK) == 0) {
      fileName = path;
      return true;
    } else {
      ShowMessageBox(2, 3584, kBlankTitle, p);
    }
  }
}

bool CImport::DoImport(Widget parent, const KDR_ItemMap& agendas, const void* /*context*/) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  KDR_TransferType request;
  request.import = 1;
  if (!CTransferDialog::Run(parent, db, request)) return false;
  if (!AskImportFile(parent, request.fileName)) return false;
  if (request.kind != kKindVCalendar ||
      !CImportVCalendar::IsVCalendarFile(request.fileName.GetBuffer()))
    return false;
  OwnAgenda own(db);
  std::unique_ptr<CImport> dialog(new CImport("CImport", parent, &request));
  dialog->GetAgendas() = agendas;
  return RunBook(*dialog, dialog->GetCalendar()->baseWidget());
}

void CImport::ShowError(int code) { ShowBookError(code); }

KDR_ImportCalendarPage* CImport::GetCalendarPage() { return m_calendar; }

KDR_ImportBase* CImport::CreateVCalendarImporter(const KDR_TransferCalSettings& settings,
                                                 const KDR_String& fileName) {
  return new CImportVCalendar(m_form, fileName.GetBuffer(), GetAgendas(), settings, true);
}

void CImport::EnableOK(bool on) {
  if (btn_ok != nullptr) XtSetSensitive(btn_ok, on ? True : False);
}

void CImport::OnOkButton() {
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) return;
  if (Import()) SetResult(2);
}

bool CImport::CanLeaveTab(Widget tab) {
  return m_calendar == nullptr || tab != m_calendar->baseWidget() || m_calendar->CanLeavePage();
}

void CImport::OnTabSelected(Widget tab) {
  if (m_calendar != nullptr && tab == m_calendar->baseWidget()) m_calendar->OnPageShown();
}
