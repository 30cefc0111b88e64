/*
 * Runs the export and import dialogs from request to result. DoExport and DoImport ask for the
 * kind of data, the import also for a file that it tests, and hand the request to RunExport or
 * RunImport, which builds a tabbed dialog on the signed-on user's agenda and runs it through
 * RunBook. Each dialog joins a window base with a KDR_ book base that does the transfer and gets
 * its pages, exporter or importer from the dialog. The request's flags decide which page shows, so
 * they must be settled before the dialog is constructed.
 */
#include "exchange/CTransferBooks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "controls/CFileSelectDlog.h"
#include "data/KDR_SharedData.h"
#include "foundation/CFile.h"
#include "data/KDR_SharedDataScope.h"
#include "exchange/CABTransferPages.h"
#include "exchange/CExportVCalendar.h"
#include "exchange/CImportVCalDialog.h"
#include "exchange/CImportVCalendar.h"
#include "exchange/CTransferDialog.h"
#include "exchange/CTransferPages.h"
#include "exchange/KDR_ExportReport.h"
#include "exchange/KDR_ImportAddressBook.h"
#include "exchange/KDR_TransferDialog.h"
#include "ui/CAlert.h"

void (*g_onTransferDialog)(CDialog* dialog) = nullptr;

namespace {

const uint16_t kBlankTitle = 1131;

void ShowBookError(int code, bool import) {
  // Code 4 gives 22679 for an import and 22680 for an export. A code without an entry here, such
  // as 2, yields id 0 and shows nothing.
  uint16_t id = code == 1 ? 4407 : code == 3 ? 22678 : code == 4 ? (import ? 22679 : 22680) : 0;
  if (id != 0) CAlert::ShowError(CWindowCore::GetActiveShell(), id, kBlankTitle);
}

// The shared agenda cache on the signed-on user for the time of a dialog.
struct OwnAgenda {
  // The scope member is constructed before the body runs, so the switch to the user's own agenda
  // happens inside it. Without shared data there is nothing to switch.
  explicit OwnAgenda(KDR_Database* db) : scope(db, 1, 0) {
    if (db->GetSharedData() != nullptr)
      db->GetSharedData()->SetCurrentAgenda(db->GetItemId(), 1, 0);
  }
  KDR_SharedDataScope scope;
};

bool IsAddressBookKind(uint32_t kind) {
  return kind == kKindCommaAddressBook || kind == kKindTabAddressBook;
}

// Only the page of the run's kind of data is shown.
void ShowPages(Widget calendar, Widget addressBook, const KDR_TransferType& type) {
  if (!type.calendarData && calendar != nullptr) XtUnmanageChild(calendar);
  if (!type.addressBookData && addressBook != nullptr) XtUnmanageChild(addressBook);
}

template <class Dialog>
bool RunBook(Dialog& dialog, Widget initialTab) {
  dialog.SetInitialTab(initialTab);
  if (g_onTransferDialog != nullptr) g_onTransferDialog(&dialog);
  int result = dialog.RunModal(&dialog);
  // Tab reports stop as soon as the dialog has closed, before its pages are torn down. The
  // destructors call this again, so it must bear a second call.
  dialog.StopTabReports();
  return result == 2;
}

}  // namespace

// --- Export ------------------------------------------------------------------------------

CExport::CExport(const char* name, Widget parent, KDR_TransferType* type)
    : CPrefTabDialog(name, parent), KDR_ExportBook(KDR_Database::GetDatabase(), type) {
  // BuildFrame comes first because the pages are created inside TabStack(). A null type leaves
  // both pages showing.
  BuildFrame(m_shell, 720, 600, false, "exportTabStack");
  m_calendar = new CExportCalendar("exportCalendarPage", TabStack());
  m_calendar->SetBook(this);
  BK_DATE start, end;
  GetDates(start, end);
  m_calendar->SetDates(start, end);
  m_addressBook = new CExportAddressBook("exportAddressBookPage", TabStack());
  m_addressBook->SetBook(this);
  if (type != nullptr) ShowPages(m_calendar->baseWidget(), m_addressBook->baseWidget(), *type);
}

CExport::~CExport() {
  // The order matters: first no more tab reports, then the widgets, and last the page objects,
  // which this dialog owns. With the pages deleted first, a late report could make OnTabSelected
  // call a page that is gone.
  StopTabReports();
  DestroyTree();
  delete m_calendar;
  delete m_addressBook;
}

bool CExport::DoExport(Widget parent, const void* context) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  // context is untyped here: it must be null or point to a VELAPI_xAddressBookId, which RunExport
  // selects on the page if address-book data is exported.
  const auto* book = static_cast<const VELAPI_xAddressBookId*>(context);
  KDR_TransferType request;
  request.import = 0;
  // The agenda kinds only, also from an address-book window: the calendar
  // page is the one shown.
  if (!CTransferDialog::Run(parent, db, request)) return false;
  return RunExport(parent, request, book);
}

bool CExport::RunExport(Widget parent, KDR_TransferType& request,
                        const VELAPI_xAddressBookId* book) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  // With no address book open the flag is cleared, and this must come before the constructor,
  // which reads it in ShowPages; GetABPage then returns null as well.
  if (IsAddressBookKind(request.kind) && !db->IsABOpen()) request.addressBookData = 0;
  // Declared before the dialog and so destroyed after it: the agenda setting covers the dialog's
  // whole life, its teardown included.
  OwnAgenda own(db);
  std::unique_ptr<CExport> dialog(new CExport("CExport", parent, &request));
  Widget initial = dialog->GetCalendar()->baseWidget();
  if (request.addressBookData) {
    CExportAddressBook* page = dialog->GetAddressBook();
    page->Init();
    page->SetTransferType(request);
    if (book != nullptr) page->SelectAddressBook(*book);
    initial = page->baseWidget();
  }
  return RunBook(*dialog, initial);
}

void CExport::ShowError(int code) { ShowBookError(code, false); }

void CExport::ShowMessage(int kind, uint16_t messageId, uint32_t number) {
  KDR_String text;
  // A number of 0 means that the message takes none: its text is loaded as it stands, without
  // formatting.
  if (number != 0)
    text.FormatMessage(messageId, number);
  else
    text.LoadString(messageId);
  ShowMessageBox(kind, text, kBlankTitle);
}

void CExport::ShowExportReport(const KDR_ExportReport& report) {
  CImportReport::Show(m_shell, "CExportReport", report.Heading(), report.Columns(),
                      report.Rows());
}

KDR_ExportBase* CExport::CreateVCalendarExporter() {
  return new CExportVCalendar(KDR_ExportBook::GetDatabase());
}

KDR_ExportCalendarPage* CExport::GetCalendarPage() { return m_calendar; }

KDR_ExportABPage* CExport::GetABPage() {
  KDR_TransferType* type = GetTransferType();
  // The page object exists in every run, but the book gets it only when address-book data is part
  // of the request, so callers must expect null.
  return type != nullptr && type->addressBookData ? m_addressBook : nullptr;
}

void CExport::EnableOK(bool on) {
  if (btn_ok != nullptr) XtSetSensitive(btn_ok, on ? True : False);
}

void CExport::OnOkButton() {
  // The dialog closes only if the current page can be left and Export() succeeds; otherwise it
  // stays open for the user to correct or cancel.
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) return;
  if (Export()) SetResult(2);
}

bool CExport::CanLeaveTab(Widget tab) {
  if (m_addressBook != nullptr && tab == m_addressBook->baseWidget())
    return m_addressBook->CanLeavePage();
  return m_calendar == nullptr || tab != m_calendar->baseWidget() || m_calendar->CanLeavePage();
}

void CExport::OnTabSelected(Widget tab) {
  if (m_calendar != nullptr && tab == m_calendar->baseWidget() && GetTransferType() != nullptr)
    m_calendar->OnPageShown(*GetTransferType());
  if (m_addressBook != nullptr && tab == m_addressBook->baseWidget() && GetABPage() != nullptr)
    m_addressBook->SetModified(true);
}

// --- Import ------------------------------------------------------------------------------

CImport::CImport(const char* name, Widget parent, KDR_TransferType* type)
    : CPrefTabDialog(name, parent), KDR_Import_Book(KDR_Database::GetDatabase(), type) {
  // The address-book page needs the room of its field list; the calendar
  // page that of its Period frame in the 100-dpi fonts.
  BuildFrame(m_shell, 720, type != nullptr && type->addressBookData ? 600 : 420, false,
             "importTabStack");
  m_calendar = new CImportCalendar("importCalendarPage", TabStack());
  m_calendar->SetBook(this);
  BK_DATE start, end;
  GetDates(start, end);
  m_calendar->SetDates(start, end);
  m_addressBook = new CImportAddressBook("importAddressBookPage", TabStack());
  m_addressBook->SetBook(this);
  if (type != nullptr) ShowPages(m_calendar->baseWidget(), m_addressBook->baseWidget(), *type);
}

CImport::~CImport() {
  StopTabReports();
  DestroyTree();
  delete m_calendar;
  delete m_addressBook;
}

bool CImport::AskImportFile(Widget parent, KDR_String& fileName) {
  // start remembers the last non-empty answer, so after a refusal the file dialog is given it
  // again. fileName is written only on success and keeps its value on Cancel.
  KDR_String start;
  for (;;) {
    KDR_String path;
    // An emptied name comes back to be refused; only Cancel ends the question.
    if (!CFileSelectDlog::Run(parent, CFileSelectDlog::kOpenFile, start, path, "*", false,
                              CFileSelectDlog::kAnswerEmpty))
      return false;
    if (path.GetLength() != 0) start = path;
    const char* p = path.GetBuffer();
    const CFile file(p);
    // Filled by the stat call below, which follows symbolic links, so a link to a pipe or a device
    // is refused like the thing itself.
    struct stat st;
    if (path.GetLength() == 0) {
      ShowMessageBox(2, 3588, kBlankTitle, p);
    } else if (file.IsExecutable()) {
      ShowMessageBox(2, 4832, kBlankTitle, p);
    } else if (file.IsReadable() && ::stat(p, &st) == 0 && !S_ISFIFO(st.st_mode) &&
               !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && !S_ISSOCK(st.st_mode)) {
      // A pipe or a device would be read without end.
      fileName = path;
      return true;
    } else {
      ShowMessageBox(2, 3584, kBlankTitle, p);
    }
  }
}

bool CImport::DoImport(Widget parent, const KDR_ItemMap& agendas, const void* context) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  KDR_TransferType request;
  request.import = 1;
  request.calendarData = 0;
  request.addressBookData = context != nullptr ? 1 : 0;
  // The vCalendar file only, also from an address-book window.
  if (!CTransferDialog::Run(parent, db, request)) return false;
  if (!AskImportFile(parent, request.fileName)) return false;
  // The file is tested before the dialog opens, so one that fails never gets as far as the import
  // pages.
  if (!TestImportFile(request)) return false;
  return RunImport(parent, agendas, request);
}

bool CImport::TestImportFile(const KDR_TransferType& request) {
  const char* file = request.fileName.GetBuffer();
  if (request.kind == kKindVCalendar) return CImportVCalendar::IsVCalendarFile(file);
  // A kind that is neither vCalendar nor address book is refused here without a message.
  if (!IsAddressBookKind(request.kind)) return false;
  // The delimiter follows the kind: tab for kKindTabAddressBook, comma for the other. A count of 0
  // refuses the file with a message that names it.
  if (KDR_ImportAB::CountRecords(file, request.kind == kKindTabAddressBook ? '\t' : ',') != 0)
    return true;
  KDR_String text;
  text.FormatMessage(22826, file);
  ShowMessageBox(2, text, kBlankTitle);
  return false;
}

bool CImport::RunImport(Widget parent, const KDR_ItemMap& agendas, KDR_TransferType& request) {
  KDR_Database* db = KDR_Database::GetDatabase();
  if (db == nullptr) return false;
  if (IsAddressBookKind(request.kind) && !db->IsABOpen()) request.addressBookData = 0;
  OwnAgenda own(db);
  std::unique_ptr<CImport> dialog(new CImport("CImport", parent, &request));
  // The agendas must be set before the dialog runs, since CreateVCalendarImporter hands them to
  // the import.
  dialog->GetAgendas() = agendas;
  // The address-book page, when the run shows it, is handed nothing here:
  // whoever offers a delimited address-book import gives it the run's
  // record (SetTransferType) before its tab is shown.
  Widget initial = request.addressBookData ? dialog->GetAddressBook()->baseWidget()
                                           : dialog->GetCalendar()->baseWidget();
  return RunBook(*dialog, initial);
}

void CImport::ShowError(int code) { ShowBookError(code, true); }

KDR_ImportCalendarPage* CImport::GetCalendarPage() { return m_calendar; }

KDR_ImportABPage* CImport::GetABPage() {
  KDR_TransferType* type = GetTransferType();
  return type != nullptr && type->addressBookData ? m_addressBook : nullptr;
}

KDR_ImportBase* CImport::CreateVCalendarImporter(const KDR_TransferCalSettings& settings,
                                                 const KDR_String& fileName) {
  // The last argument turns the preview on, so a file with more than one entry is shown before it
  // is taken. The preview opens over m_form, and the dialog keeps no pointer to the importer,
  // which passes to the caller.
  return new CImportVCalendar(m_form, fileName.GetBuffer(), GetAgendas(), settings, true);
}

void CImport::EnableOK(bool on) {
  if (btn_ok != nullptr) XtSetSensitive(btn_ok, on ? True : False);
}

void CImport::OnOkButton() {
  // As in the export, a page that cannot be left or an Import() that fails keeps the dialog open.
  if (m_currentTab != nullptr && !CanLeaveTab(m_currentTab)) return;
  if (Import()) SetResult(2);
}

bool CImport::CanLeaveTab(Widget tab) {
  if (m_addressBook != nullptr && tab == m_addressBook->baseWidget())
    return m_addressBook->CanLeavePage();
  return m_calendar == nullptr || tab != m_calendar->baseWidget() || m_calendar->CanLeavePage();
}

void CImport::OnTabSelected(Widget tab) {
  if (m_calendar != nullptr && tab == m_calendar->baseWidget()) m_calendar->OnPageShown();
  if (m_addressBook != nullptr && tab == m_addressBook->baseWidget() && GetABPage() != nullptr)
    m_addressBook->OnPageShown();
}
