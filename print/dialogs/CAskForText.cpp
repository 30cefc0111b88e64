/*
 * Asks the user for one line of text in a modal dialog and tells the caller whether it was
 * confirmed. Run builds the dialog, fills in prompt, title and initial text and waits; the
 * caller's string is written only by OK. While the user types, the dialog listens to its text
 * field, strips leading blanks and keeps OK insensitive as long as the field is empty.
 */
#include "print/dialogs/CAskForText.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CTextField.h"
#include "controls/ControlMessages.h"
#include "foundation/KDR_StringMotif.h"
#include "print/dialogs/PrintDialogSupport.h"

void (*CAskForText::s_onCreated)(CAskForText* dialog) = nullptr;

int CAskForText::Run(Widget parent, const KDR_String& prompt, const KDR_String& title,
                     KDR_String* result, const KDR_String& initial) {
  std::unique_ptr<CAskForText> dialog(new CAskForText("CAskForText", parent, result));
  XmString label = nullptr;
  KDR_StringMotif::ToXmString(prompt, label);
  XtVaSetValues(dialog->s_prompt, XmNlabelString, label, nullptr);
  // Motif keeps its own copy of a string set as a resource, so this one is freed at once; the
  // title is handled the same way.
  XmStringFree(label);
  XmString titleText = nullptr;
  KDR_StringMotif::ToXmString(title, titleText);
  XtVaSetValues(dialog->m_form, XmNdialogTitle, titleText, nullptr);
  XmStringFree(titleText);
  dialog->m_field->SetText(initial);
  // Brings OK into line with the initial text before the dialog appears, without relying on a
  // change message from SetText.
  dialog->UpdateOk();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // The modal result 2 comes from OnOk and 3 from OnCancel; whatever is not 2 counts as not
  // confirmed and gives 0.
  return dialog->RunModal(dialog.get()) == 2 ? 1 : 0;
}

CAskForText::CAskForText(const char* name, Widget parent, KDR_String* result)
    : BxUIComponent(name), CDialog(name, parent, false), m_result(result) {
  create(m_shell);
  // Must follow create, which makes the text field.
  m_field->AddListener(this);
}

CAskForText::~CAskForText() {
  // Listening ends before the widgets go, so no message from the field can reach a dialog that is
  // being torn down.
  if (m_field != nullptr) m_field->RemoveListener(this);
  destroyWidget();
  delete m_field;
}

void CAskForText::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = printdlg::DialogForm(_name, parent);
  _w = m_form;
  installDestroyHandler();
  s_prompt = XtVaCreateManagedWidget("s_prompt", xmLabelWidgetClass, m_form, XmNtopAttachment,
                                     XmATTACH_FORM, XmNtopOffset, 18, XmNleftAttachment,
                                     XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_field = new CTextField("text");
  m_field->create(m_form);
  m_field->SetMaxLength(32);
  m_field->SetColumns(32);
  XtVaSetValues(m_field->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, s_prompt, XmNleftOffset, 8,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  m_field->manage();
  printdlg::OkCancelRow(m_form, m_field->baseWidget(), &btn_ok, &btn_cancel);
  // Tab as the widgets are made: the text, Cancel, then OK.
  printdlg::TabInOrder({m_field->baseWidget(), btn_cancel, btn_ok});
  // The callbacks are static because Xt calls plain functions; the object travels as the client
  // pointer and is cast back to the same class.
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

void CAskForText::UpdateOk() { XtSetSensitive(btn_ok, m_field->IsEmpty() ? False : True); }

void CAskForText::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged && param == reinterpret_cast<uintptr_t>(m_field)) {
    KDR_String text;
    m_field->GetText(text);
    KDR_String trimmed = text;
    trimmed.TrimLeft();
    // The text is replaced only if trimming shortened it: "  ab" has length 4, the trimmed text 2.
    // If SetText announces a change in turn, the second pass finds equal lengths and stops there.
    if (trimmed.GetLength() != text.GetLength()) m_field->SetText(trimmed);
    UpdateOk();
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void CAskForText::OnBeforePopup() {
  // Puts the keyboard focus in the text field, so the user can type at once.
  XmProcessTraversal(m_field->baseWidget(), XmTRAVERSE_CURRENT);
}

void CAskForText::OnCancel() { SetResult(3); }

void CAskForText::OnOk() {
  // A null result pointer is allowed; OK then only confirms. The text is fetched before the result
  // is set, while the field still exists.
  if (m_result != nullptr) m_field->GetText(*m_result);
  SetResult(2);
}

void CAskForText::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAskForText*>(self)->OnOk();
}
void CAskForText::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAskForText*>(self)->OnCancel();
}
