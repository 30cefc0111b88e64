/*
 * Builds the Motif window in which the user picks, renames, deletes and creates printer
 * configurations, and joins its controls to the logic inherited from KDR_PrinterSetupDialog. Run
 * constructs the dialog, which makes all the widgets, then initializes it and runs it modally.
 * Button presses arrive in ButtonCB and a new choice in the printer list arrives in
 * ListenToMessage; both pass the work to inherited or overridden methods. ReadControls and
 * WriteControls carry paper, command and destination between the widgets and the inherited fields.
 * OK sets the result to 2 and Cancel sets it to 3.
 */
#include "print/dialogs/CPrinterSetup.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "print/dialogs/CAskForText.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "ui/CAlert.h"

namespace {
constexpr uint16_t kHelpTopic = 10180;

// A push button 30 high; a stop of Tab's own, so that Tab goes through
// the buttons in the order they are made.
Widget Button(const char* name, Widget parent) {
  return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNheight, 30,
                                 XmNnavigationType, XmTAB_GROUP, nullptr);
}


// Fixes w at the given distance from the top of its form, and beside leftOf or, when that is null,
// 10 from the form's left edge. leftOf has to be a child of the same form. For example,
// Attach(btn_delete, btn_rename, 10) puts Delete 8 to the right of Rename.
void Attach(Widget w, Widget leftOf, int top) {
  XtVaSetValues(w, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, top, nullptr);
  if (leftOf == nullptr)
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  else
    XtVaSetValues(w, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, leftOf, XmNleftOffset,
                  8, nullptr);
}
}  // namespace

// When set, Run calls it once the dialog is initialized and before the modal run begins.
void (*CPrinterSetup::s_onCreated)(CPrinterSetup* dialog) = nullptr;

void CPrinterSetup::Run(Widget parent) {
  // The dialog is destroyed when Run returns, so a pointer kept by s_onCreated must not be used
  // after that.
  std::unique_ptr<CPrinterSetup> dialog(new CPrinterSetup("CPrinterSetup", parent));
  dialog->Initialize();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

CPrinterSetup::CPrinterSetup(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
  // These inherited pointers name the same two combo boxes as the members; ownership stays with
  // the members, through which the destructor deletes them.
  configMenu = m_printerCombo;
  paperMenu = m_paperCombo;
  // Registered last, so that no change of the list is handled while the controls are still being
  // made.
  m_printerCombo->AddListener(this);
}

// Undoes the wiring before anything is freed: the listener goes while the combo box still exists,
// and the inherited pointers are cleared because the base destructors run after this body, when
// the combo boxes are gone. The widget tree is destroyed before the control objects are deleted.
CPrinterSetup::~CPrinterSetup() {
  if (m_printerCombo != nullptr) m_printerCombo->RemoveListener(this);
  configMenu = nullptr;
  paperMenu = nullptr;
  destroyWidget();
  delete m_printerCombo;
  delete m_paperCombo;
  delete m_commandField;
}

// The leading asterisk lets Xt match the name at any depth, so "btn_rename" is found although it
// lies in form1 inside frame1. The answer is null when no widget has the name.
Widget CPrinterSetup::GetWidget(const char* name) const {
  return XtNameToWidget(m_form, (std::string("*") + name).c_str());
}

void CPrinterSetup::create(Widget parent) {
  // Xt reads resources when a widget is created, so the defaults have to be in place before the
  // form is made.
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = printdlg::DialogForm(_name, parent);
  _w = m_form;
  installDestroyHandler();
  // The help callback passes the form itself as the widget, which matches no button in ButtonCB
  // and so ends in OnHelp.
  XtAddCallback(m_form, XmNhelpCallback, ButtonCB, this);
  // The buttons along the bottom come first, then the two frames: the
  // order the keyboard goes through them. They are placed under the
  // second frame once it is made.
  btn_help = Button("btn_help", m_form);
  btn_cancel = Button("btn_cancel", m_form);
  btn_ok = Button("btn_ok", m_form);

  Widget form1 = nullptr;
  Widget frame1 = printdlg::TitledFrame("frame1", "label2", "form1", m_form, &form1);
  XtVaSetValues(frame1, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, nullptr);
  m_printerCombo = new CU32ComboBox("cmbPrinterName");
  m_printerCombo->create(form1);
  m_printerCombo->SetColumns(20);
  m_printerCombo->SetVisibleItemCount(6);
  Attach(m_printerCombo->baseWidget(), nullptr, 10);
  XtVaSetValues(m_printerCombo->baseWidget(), XmNbottomAttachment, XmATTACH_FORM,
                XmNbottomOffset, 10, nullptr);
  m_printerCombo->manage();
  btn_rename = Button("btn_rename", form1);
  Attach(btn_rename, m_printerCombo->baseWidget(), 10);
  btn_delete = Button("btn_delete", form1);
  Attach(btn_delete, btn_rename, 10);
  btn_new = Button("btn_new", form1);
  Attach(btn_new, btn_delete, 10);
  // Held at both sides, New takes up the width that the rest of the row leaves over.
  XtVaSetValues(btn_new, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);

  Widget form2 = nullptr;
  Widget frame2 = printdlg::TitledFrame("frame2", "label1", "form2", m_form, &form2);
  XtVaSetValues(frame2, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame1, XmNtopOffset,
                10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // Radio behaviour turns one toggle off when the user turns the other on.
  radioBox = XtVaCreateManagedWidget("radioBox", xmRowColumnWidgetClass, form2, XmNradioBehavior,
                                     True, XmNpacking, XmPACK_TIGHT, XmNnumColumns, 2,
                                     XmNorientation, XmHORIZONTAL, nullptr);
  Attach(radioBox, nullptr, 8);
  togPrinter = XtVaCreateManagedWidget("togPrinter", xmToggleButtonWidgetClass, radioBox,
                                       XmNindicatorType, XmONE_OF_MANY, nullptr);
  togFile = XtVaCreateManagedWidget("togFile", xmToggleButtonWidgetClass, radioBox,
                                    XmNindicatorType, XmONE_OF_MANY, nullptr);
  Widget lblPaper = XtVaCreateManagedWidget("lblPaperSize", xmLabelWidgetClass, form2, nullptr);
  XtVaSetValues(lblPaper, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, radioBox,
                XmNtopOffset, 14, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_paperCombo = new CU32ComboBox("cmbPaperSize");
  m_paperCombo->create(form2);
  m_paperCombo->SetColumns(40);
  m_paperCombo->SetVisibleItemCount(8);
  m_paperCombo->SetTextEditable(false);
  // The left offset of 110, shared with the command field, lines both up in a column beside their
  // labels, which start at 10.
  XtVaSetValues(m_paperCombo->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                radioBox, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 110,
                nullptr);
  m_paperCombo->manage();
  Widget lblCommand = XtVaCreateManagedWidget("lblCommand", xmLabelWidgetClass, form2, nullptr);
  XtVaSetValues(lblCommand, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_paperCombo->baseWidget(), XmNtopOffset, 14, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  m_commandField = new CTextField("txtCommand");
  m_commandField->create(form2);
  m_commandField->SetColumns(40);
  // The stored command holds at most 127 characters.
  m_commandField->SetMaxLength(127);
  XtVaSetValues(m_commandField->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_paperCombo->baseWidget(), XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 110, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
                nullptr);
  m_commandField->manage();

  // Positions are fractions of the form's width. Each button is 28 wide and starts 34 after the
  // one before: Help 4 to 32, Cancel 38 to 66, OK 72 to 100.
  int position = 4;
  for (Widget b : {btn_help, btn_cancel, btn_ok}) {
    XtVaSetValues(b, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame2, XmNtopOffset, 12,
                  XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
                  XmATTACH_POSITION, XmNleftPosition, position, XmNrightAttachment,
                  XmATTACH_POSITION, XmNrightPosition, position + 28, nullptr);
    position += 34;
  }
  for (Widget b : {btn_rename, btn_delete, btn_new, btn_ok, btn_cancel, btn_help})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// Serves all six buttons and the form's help callback, telling them apart by widget. self is the
// CPrinterSetup pointer given to XtAddCallback, so the cast must name that same type.
void CPrinterSetup::ButtonCB(Widget w, XtPointer self, XtPointer) {
  CPrinterSetup* d = static_cast<CPrinterSetup*>(self);
  if (w == d->btn_ok) d->OnOk();
  else if (w == d->btn_cancel) d->OnCancel();
  else if (w == d->btn_rename) d->Rename();
  else if (w == d->btn_delete) d->DeleteShown();
  else if (w == d->btn_new) d->New();
  else d->OnHelp();
}

// The sender is known by its address, compared as a TComboBox<unsigned int> pointer because a base
// can lie at another address than the whole object. Every other message goes on to CDialog.
void CPrinterSetup::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged &&
      param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(m_printerCombo))) {
    SelectionChanged();
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void CPrinterSetup::OnHelp() { ShowHelpForWidget(m_form, kHelpTopic); }

void CPrinterSetup::OnCancel() { SetResult(3); }

void CPrinterSetup::OnOk() {
  Accept();
  SetResult(2);
}

// paperId changes only when the list reports a selected value; otherwise it keeps what it had.
// Destination becomes 0 for the printer and 1 for a file.
void CPrinterSetup::ReadControls() {
  unsigned int paper = paperId;
  if (m_paperCombo->GetSelectedValue(paper)) paperId = static_cast<uint16_t>(paper);
  KDR_String text;
  m_commandField->GetText(text);
  SetCommand(text.GetBuffer());
  destination = XmToggleButtonGetState(togPrinter) ? 0 : 1;
}

// Both toggles are written so that they stay opposite: destination 0 sets Printer and clears File,
// and every other value does the reverse.
void CPrinterSetup::WriteControls() {
  m_paperCombo->SelectValue(paperId);
  m_commandField->SetText(KDR_String(command));
  XmToggleButtonSetState(togFile, destination != 0 ? True : False, True);
  XmToggleButtonSetState(togPrinter, destination != 0 ? False : True, True);
}

// New stays usable for every configuration, and the printer list is left alone, so the user can
// still move on from one that can't be edited.
void CPrinterSetup::EnableControls(bool user) {
  Boolean on = user ? True : False;
  XtSetSensitive(btn_rename, on);
  XtSetSensitive(btn_delete, on);
  XtSetSensitive(radioBox, on);
  m_commandField->SetSensitive(user);
  XtSetSensitive(m_paperCombo->baseWidget(), on);
  XtSetSensitive(btn_new, True);
}

int CPrinterSetup::AskQuestion(const KDR_String& message, uint16_t titleId, bool withCancel) {
  return CAlert::AskQuestion(m_shell, message, titleId, 0, withCancel);
}

void CPrinterSetup::ShowError(const KDR_String& message, uint16_t titleId) {
  CAlert::ShowError(m_shell, message, titleId);
}

// Only a return of 1 from CAskForText counts as an answer; the caller should use result only when
// this returns true.
bool CPrinterSetup::AskForText(uint16_t promptId, uint16_t titleId, const KDR_String& initial,
                               KDR_String& result) {
  KDR_String prompt, title;
  prompt.LoadString(promptId);
  title.LoadString(titleId);
  return CAskForText::Run(m_shell, prompt, title, &result, initial) == 1;
}
