/*
 * Runs one printout behind a modal dialog while keeping the interface alive. StartPrinting(),
 * called before the popup, has the driver build its jobs and registers an Xt work procedure, which
 * Xt calls again and again, one driver step at a time, until the driver reports the end.
 * Finished() then moves the user from Cancel to OK and shows the outcome. m_workProcId is nonzero
 * only while the procedure is registered; Close(), Cancel and the destructor rely on it. The
 * dialog ends with 2 for OK and 3 for Cancel.
 */
#include "print/dialogs/CPrintStatus.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>
#include <time.h>

#include <memory>

#include "controls/CScrolledText.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "print/options/CPrinterConfig.h"
#include "ui/CAlert.h"
#include "foundation/CFile.h"

namespace {
constexpr uint16_t kPrintingToFile = 4201;
constexpr uint16_t kWritingPage = 4202;
constexpr uint16_t kRemoveFailed = 4203;
constexpr uint16_t kPrintDialogTitle = 4192;

// The monotonic clock keeps a change of the system time from distorting a duration. For example, 2
// s and 500000 ns give 2000500.
long NowMicros() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000L + now.tv_nsec / 1000L;
}

// A text field dressed as plain text: no shadow, no cursor, no editing, and skipped by Tab. With a
// null `above` it hangs from the form's top, otherwise 5 below that widget.
Widget InfoField(const char* name, Widget form, Widget above) {
  Widget w = XtVaCreateManagedWidget(
      name, xmTextFieldWidgetClass, form, XmNcolumns, 69, XmNeditable, False,
      XmNcursorPositionVisible, False, XmNmarginHeight, 0, XmNmarginWidth, 0,
      XmNshadowThickness, 0, XmNtraversalOn, False, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  if (above == nullptr)
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, nullptr);
  else
    XtVaSetValues(w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 5,
                  nullptr);
  return w;
}
}  // namespace

void (*CPrintStatus::s_onCreated)(CPrintStatus* dialog) = nullptr;

int CPrintStatus::Run(Widget parent, KDR_PrintingOptions* options, KDR_PagesToPrint* request,
                      CPrinterConfig* config, CFile* output) {
  // Owned here, so the dialog is destroyed after RunModal() has given its result, however it
  // ended.
  std::unique_ptr<CPrintStatus> dialog(
      new CPrintStatus("CPrintStatus", parent, options, request, config, output));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get());
}

// The options, request and configuration are dereferenced here and must not be null. The
// configuration and output are kept as plain pointers and never deleted by the dialog, so they
// must outlive it.
CPrintStatus::CPrintStatus(const char* name, Widget parent, KDR_PrintingOptions* options,
                           KDR_PagesToPrint* request, CPrinterConfig* config, CFile* output)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      m_config(config),
      m_output(output),
      m_driver(*options, *request, *config, output) {
  create(m_shell);
}

CPrintStatus::~CPrintStatus() {
  // The work procedure holds a pointer to this object; left registered, Xt would call it after the
  // object is gone.
  RemoveWorkProc();
  destroyWidget();
  delete m_statusText;
}

void CPrintStatus::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // Without XmNautoUnmanage False, Motif would take the form down on any button press, before the
  // handlers decide how the dialog ends.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNautoUnmanage, False,
                            XmNnoResize, True, XmNresizePolicy, XmRESIZE_NONE,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
  _w = m_form;
  installDestroyHandler();
  // Made in the order the keyboard goes: the two lines, the status text,
  // Cancel, then OK, which stands left of Cancel; each button is a stop of
  // Tab's own.
  txtPageNumber = InfoField("txtPageNumber", m_form, nullptr);
  txtFileName = InfoField("txtFileName", m_form, txtPageNumber);
  m_statusText = new CScrolledText("swinStatus");
  m_statusText->create(m_form);
  m_statusText->SetEditable(false);
  m_statusText->SetRows(6);
  // Positions are hundredths of the form's width: Cancel spans 55 to 80 and OK 20 to 45, leaving a
  // gap of 10 between them.
  btn_cancel = XtVaCreateManagedWidget(
      "btn_cancel", xmPushButtonWidgetClass, m_form, XmNnavigationType, XmTAB_GROUP,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_POSITION,
      XmNleftPosition, 55, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 80, XmNheight,
      30, nullptr);
  btn_ok = XtVaCreateManagedWidget("btn_ok", xmPushButtonWidgetClass, m_form, XmNnavigationType,
                                   XmTAB_GROUP, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset,
                                   10, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 20,
                                   XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 45,
                                   XmNheight, 30, nullptr);
  // Attached last because its lower edge hangs on btn_ok, which has to exist first; the text takes
  // the height left between the file line and the buttons.
  XtVaSetValues(m_statusText->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                txtFileName, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset,
                10, nullptr);
  m_statusText->manage();
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

void CPrintStatus::OnBeforePopup() { StartPrinting(); }

// Shows the file, builds the jobs and schedules the first sheet. If the driver fails to start, no
// procedure is registered and OK is the button left to leave by.
void CPrintStatus::StartPrinting() {
  KDR_String text;
  text.FormatMessage(kPrintingToFile, m_output->GetPath());
  XmTextFieldSetString(txtFileName, const_cast<char*>(text.GetBuffer()));
  // OK stays insensitive while sheets are written; Finished() turns it on again.
  XtSetSensitive(btn_ok, False);
  KDR_Database* db = KDR_Database::GetDatabase();
  int code = m_driver.Start(db, db != nullptr ? db->GetSharedData() : nullptr);
  if (code != 0) {
    XtSetSensitive(btn_ok, True);
    XtSetSensitive(btn_cancel, False);
    ReportError("CPrintStatus", 100, static_cast<uint32_t>(code));
    return;
  }
  ShowPage();
  // Xt runs work procedures when no events are pending, so a press of Cancel is handled between
  // two sheets.
  m_workProcId = XtAppAddWorkProc(XtWidgetToApplicationContext(m_form), PrintNextPage, this);
}

void CPrintStatus::ShowPage() {
  KDR_String text;
  text.FormatMessage(kWritingPage, static_cast<int>(m_driver.currentSheet));
  XmTextFieldSetString(txtPageNumber, const_cast<char*>(text.GetBuffer()));
}

// Returning True makes Xt drop the procedure, False has it called again. An exception must be
// caught here because the caller is Xt's C code.
Boolean CPrintStatus::PrintNextPage(XtPointer self) {
  CPrintStatus* dialog = static_cast<CPrintStatus*>(self);
  long start = NowMicros();
  bool done = true;
  try {
    done = dialog->PrintOne();
  } catch (...) {
    // Nothing leaves the work procedure: the run ends as a failure.
    dialog->m_driver.printing = 0;
    // A status the driver has already set is kept; 1000 only fills in for zero, so that Finished()
    // sees a failure and reports it.
    if (dialog->m_driver.status == 0) dialog->m_driver.status = 1000;
    dialog->m_driver.failLabel = 200;
    dialog->m_workProcId = 0;
    dialog->Finished();
    done = true;
  }
  // On the last call the time includes Finished().
  long took = NowMicros() - start;
  if (took > dialog->m_longestCall) dialog->m_longestCall = took;
  return done ? True : False;
}

bool CPrintStatus::PrintOne() {
  ShowPage();
  // True means the run is over; Finished() reads from the driver's status how it went.
  if (!m_driver.PrintNextSheet()) return false;
  // Cleared before Finished(), since the True returned to Xt removes the procedure and the old id
  // must not be removed a second time.
  m_workProcId = 0;
  Finished();
  return true;
}

void CPrintStatus::Finished() {
  XtSetSensitive(btn_cancel, False);
  XtSetSensitive(btn_ok, True);
  m_statusText->SetText(KDR_String(m_driver.statusText.c_str()));
  // The focus moves after OK is made sensitive, as an insensitive widget cannot take it.
  XmProcessTraversal(btn_ok, XmTRAVERSE_CURRENT);
  if (m_driver.status != 0)
    ReportError("CPrintStatus", m_driver.failLabel != 0 ? m_driver.failLabel : 200,
                static_cast<uint32_t>(m_driver.status));
}

// Clearing the id makes repeated calls harmless, as when Cancel is followed by the destructor.
void CPrintStatus::RemoveWorkProc() {
  if (m_workProcId != 0) XtRemoveWorkProc(m_workProcId);
  m_workProcId = 0;
}

// Any nonzero code from the driver brings up an alert. The dialog closes either way.
bool CPrintStatus::RemoveOutput() {
  if (m_driver.RemoveOutput() == 0) return true;
  CAlert::ShowError(m_shell, kRemoveFailed, kPrintDialogTitle);
  return false;
}

void CPrintStatus::OnCancel() {
  // The procedure goes first, so that no further sheet is written once the file is removed.
  RemoveWorkProc();
  m_driver.printing = 0;
  RemoveOutput();
  SetResult(3);
}

void CPrintStatus::OnOk() {
  // With destination 0 the output was a temporary file on its way to the printer. For other
  // destinations the file is the result itself and stays.
  if (m_config->destination == 0) RemoveOutput();
  SetResult(2);
}

void CPrintStatus::Close() {
  // A close while the sheets are written stops the run as Cancel does.
  if (m_workProcId != 0) {
    OnCancel();
    return;
  }
  // Reached when the run has ended or never started, so there is no procedure to stop.
  CDialog::Close();
}

// Xt hands back the `this` given to XtAddCallback(); the static function passes the press on to
// the virtual handler.
void CPrintStatus::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrintStatus*>(self)->OnOk();
}
void CPrintStatus::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrintStatus*>(self)->OnCancel();
}
