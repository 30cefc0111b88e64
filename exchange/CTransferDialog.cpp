/*
 * Runs the modal dialog in which the user picks what kind of data to export or import. Run builds
 * the dialog, whose constructor creates the widgets before the logic base sets itself up, then
 * waits in a modal loop that ends with 2 for OK or 3 for Cancel. The list stores a kind number
 * behind each row, and list messages keep the description box in step with the selection. The
 * caller's request is written only after OK has passed Validate.
 */
#include "exchange/CTransferDialog.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Separator.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "exchange/CTransferBooks.h"
#include "lists/TIconListBox.h"
#include "lists/TListBox.h"
#include "ui/CAlert.h"

namespace {
const uint16_t kBlankTitle = 1131;
const uint16_t kNoDataWarning = 22608;
// The two topics are the numbers CExport::HelpTopic and CImport::HelpTopic return, so this dialog
// and the tab dialog after it open the same help; a change here has to be made there too.
const uint16_t kExportHelp = 10123;
const uint16_t kImportHelp = 10139;

// left and right are positions on the form's default scale of 100. The calls below use 4-32, 36-64
// and 68-96: three buttons 28 wide with gaps of 4.
Widget Button(const char* name, Widget form, int left, int right) {
  return XtVaCreateManagedWidget(
      name, xmPushButtonWidgetClass, form, XmNheight, 30, XmNbottomAttachment, XmATTACH_FORM,
      XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, left,
      XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, right, nullptr);
}
}  // namespace

CTransferDialog::CTransferDialog(const char* name, Widget parent, KDR_Database* database,
                                 const KDR_TransferType& request)
    : BxUIComponent(name), CDialog(name, parent, false), KDR_TransferDialog(database) {
  // The widgets must exist before Init: AddKindRow and SelectKind work on exportTypeList, which is
  // null until create has run.
  create(m_shell);
  Init(request);
}

// This dialog owns the list object as well as the widgets. The widget tree goes first, then the
// object that wraps the list's part of it.
CTransferDialog::~CTransferDialog() {
  destroyWidget();
  delete exportTypeList;
}

void CTransferDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // XmNautoUnmanage is off because a Motif form otherwise takes its dialog down on any button
  // press; here OK must be able to leave it up when Validate refuses, and Help must not close it.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_NONE,
                            XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, XmNwidth, 380,
                            XmNheight, 300, nullptr);
  _w = m_form;
  installDestroyHandler();
  btn_Ok = Button("btn_Ok", m_form, 4, 32);
  btn_Cancel = Button("btn_Cancel", m_form, 36, 64);
  btn_help = Button("btn_help", m_form, 68, 96);
  Widget separator = XtVaCreateManagedWidget(
      "separator", xmSeparatorWidgetClass, m_form, XmNleftAttachment, XmATTACH_FORM,
      XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
      btn_Ok, XmNbottomOffset, 8, nullptr);
  Widget label = XtVaCreateManagedWidget(
      "s_TransferType", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, nullptr);
  descriptionText = XtVaCreateManagedWidget(
      "descriptionText", xmTextWidgetClass, m_form, XmNeditMode, XmMULTI_LINE_EDIT, XmNrows, 3,
      XmNwordWrap, True, XmNeditable, False, XmNcursorPositionVisible, False, XmNtraversalOn,
      False, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
      XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
      separator, XmNbottomOffset, 8, nullptr);
  // The list is created last because it is attached between the label and the description text,
  // and so takes whatever height the other widgets leave.
  exportTypeList = new TListBox<unsigned int>("exportTypeList");
  exportTypeList->Create(m_form);
  XtVaSetValues(exportTypeList->GetWidget(), XmNwidth, 360, XmNtopAttachment, XmATTACH_WIDGET,
                XmNtopWidget, label, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, descriptionText,
                XmNbottomOffset, 8, nullptr);
  exportTypeList->InitColumns();
  exportTypeList->SetSelectionMode(0);
  exportTypeList->Manage();
  exportTypeList->AddListener(this);
  XtAddCallback(btn_Ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_Cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_Ok, XmNcancelButton, btn_Cancel, nullptr);
}

bool CTransferDialog::Run(Widget parent, KDR_Database* database, KDR_TransferType& request) {
  std::unique_ptr<CTransferDialog> dialog(
      new CTransferDialog(request.import ? "Import" : "Export", parent, database, request));
  if (g_onTransferDialog != nullptr) g_onTransferDialog(dialog.get());
  // Any result but 2 leaves the request as the caller passed it.
  if (dialog->RunDialog() != 2) return false;
  dialog->Save();
  dialog->KDR_TransferDialog::GetResult(request);
  return true;
}

int CTransferDialog::RunDialog() {
  const uint16_t rows = exportTypeList->GetRowCount();
  // SelectKind leaves -1 in m_row when the kind has no row. That, or a row past the end, falls
  // back to row 0: with 3 rows, m_row 2 selects row 2, while -1 or 5 selects row 0.
  exportTypeList->SelectRow(m_row >= 0 && m_row < rows ? static_cast<uint16_t>(m_row) : 0);
  ShowDescription();
  return RunModal(this);
}

void CTransferDialog::AddKindRow(const KDR_String& text, uint32_t kind) {
  exportTypeList->InsertItem(exportTypeList->GetRowCount(), text, kind);
}

bool CTransferDialog::GetSelectedKind(uint32_t& kind) {
  uint16_t row = 0;
  if (!exportTypeList->GetSelectedRow(row)) return false;
  unsigned int value = 0;
  exportTypeList->GetItem(row, value);
  kind = value;
  return true;
}

// Only notes the row; RunDialog makes the selection. The rows must already be in the list, since a
// kind added later is not looked up again.
void CTransferDialog::SelectKind(const KDR_TransferType& type) {
  uint16_t row = 0;
  unsigned int kind = type.kind;
  m_row = exportTypeList->FindItem(kind, row) ? row : -1;
}

void CTransferDialog::ShowNoDataWarning(bool) {
  CAlert::ShowWarning(GetActiveShell(), kNoDataWarning, kBlankTitle);
}

void CTransferDialog::ShowDescription() {
  bool calendar = false;
  uint16_t description = 0;
  GetKindInfo(calendar, description);
  KDR_String text;
  // Description 0 means there is no text, and the empty string then clears what the previous row
  // showed.
  if (description != 0) text.LoadString(description);
  XmTextSetString(descriptionText, const_cast<char*>(text.GetBuffer()));
}

void CTransferDialog::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kListRowSelected) {
    ShowDescription();
  } else if (message == kListRowActivated) {
    // Activating a row presses the OK button through its own Motif action, so it takes the same
    // path as a click: OkCB, OnOk and Validate.
    XtCallActionProc(btn_Ok, const_cast<char*>("ArmAndActivate"), nullptr, nullptr, 0);
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CTransferDialog::OnOk() {
  if (Validate()) SetResult(2);
}

void CTransferDialog::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTransferDialog*>(self)->OnOk();
}
void CTransferDialog::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CTransferDialog*>(self)->SetResult(3);
}
void CTransferDialog::HelpCB(Widget, XtPointer self, XtPointer) {
  CTransferDialog* dialog = static_cast<CTransferDialog*>(self);
  ShowHelpForWidget(dialog->m_form, dialog->IsImport() ? kImportHelp : kExportHelp);
}
