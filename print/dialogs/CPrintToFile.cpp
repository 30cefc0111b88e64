/*
 * Asks for an output path and turns it into a new file object for the caller. Initialize() keeps
 * the caller's pointer and shows its present path, then the modal loop runs until a handler sets a
 * result: 3 for Cancel, 2 for OK. OK passes through AcceptFile(), which may refuse the path and
 * leave the dialog open for another try. The caller's pointer is written only on acceptance.
 */
#include "print/dialogs/CPrintToFile.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CFileSelectionField.h"
#include "foundation/KDR_String.h"
#include "print/dialogs/KDR_PrintFileCheck.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "ui/CAlert.h"
#include "foundation/CFile.h"

namespace {
constexpr uint16_t kReplace = 4204;
constexpr uint16_t kReadOnly = 4205;
constexpr uint16_t kBadPath = 3588;
constexpr uint16_t kPrintDialogTitle = 4192;
constexpr uint16_t kBlankTitle = 1131;
}  // namespace

void (*CPrintToFile::s_onCreated)(CPrintToFile* dialog) = nullptr;

bool CPrintToFile::Run(Widget parent, CFile** file) {
  std::unique_ptr<CPrintToFile> dialog(new CPrintToFile("CPrintToFile", parent));
  dialog->Initialize(file);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  // Every result other than 2 counts as no file chosen.
  return dialog->RunModal(dialog.get()) == 2;
}

CPrintToFile::CPrintToFile(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CPrintToFile::~CPrintToFile() {
  destroyWidget();
  delete m_field;
}

void CPrintToFile::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = printdlg::DialogForm(_name, parent);
  _w = m_form;
  installDestroyHandler();
  Widget label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, m_form, XmNtopAttachment,
                                         XmATTACH_FORM, XmNtopOffset, 18, XmNleftAttachment,
                                         XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_field = new CFileSelectionField("fileNameSelect");
  m_field->create(m_form);
  m_field->SetMaxLength(128);
  m_field->SetColumns(40);
  // The field stretches from the label to the form's right edge, so it takes up whatever width the
  // label leaves.
  XtVaSetValues(m_field->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, label, XmNleftOffset, 8,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  m_field->manage();
  printdlg::OkCancelRow(m_form, m_field->baseWidget(), &btn_ok, &btn_cancel);
  // Tab as the widgets are made: the file's name and its browse button,
  // Cancel, then OK.
  printdlg::TabInOrder({XtNameToWidget(m_field->baseWidget(), "edit_file"),
                        XtNameToWidget(m_field->baseWidget(), "btn_browse"), btn_cancel, btn_ok});
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// The pointer is kept for AcceptFile() and must stay valid until the dialog ends. If it or the
// file it designates is null, the field is left as create() made it.
void CPrintToFile::Initialize(CFile** file) {
  m_fileOut = file;
  if (file != nullptr && *file != nullptr) m_field->SetText(KDR_String((*file)->GetPath()));
}

void CPrintToFile::OnBeforePopup() {
  // The leading asterisk lets the name match at any depth below the field's widget. If nothing
  // matches, the focus is left alone.
  Widget text = XtNameToWidget(m_field->baseWidget(), "*XmTextField");
  if (text != nullptr) XmProcessTraversal(text, XmTRAVERSE_CURRENT);
}

void CPrintToFile::OnCancel() { SetResult(3); }

void CPrintToFile::OnOk() {
  if (AcceptFile()) SetResult(2);
}

// Returns true only when the path may be used; on false the dialog stays up. The new file is held
// by a unique_ptr, so each refusal deletes it.
bool CPrintToFile::AcceptFile() {
  KDR_String typed;
  m_field->GetText(typed);
  std::unique_ptr<CFile> file(KDR_NewPrintFile(typed));
  // The check uses the new file's own path rather than the typed text, so what is checked is what
  // the caller receives.
  switch (KDR_CheckPrintFile(file->GetPath())) {
    case KDR_PrintFileVerdict::kAskReplace: {
      KDR_String question;
      question.FormatMessage(kReplace, file->GetPath(), "\n");
      // Only an answer of 0 goes on to replace the file; any other returns to the dialog with the
      // typed path still there.
      if (CAlert::AskQuestion(m_shell, question, kPrintDialogTitle, 1) != 0) return false;
      break;
    }
    case KDR_PrintFileVerdict::kAccept:
      break;
    case KDR_PrintFileVerdict::kReadOnly:
      CAlert::ShowError(m_shell, kReadOnly, kPrintDialogTitle);
      return false;
    case KDR_PrintFileVerdict::kBadPath:
      CAlert::ShowError(m_shell, kBadPath, kBlankTitle);
      // Unlike the read-only case, which leaves the typed path for editing, a bad path is taken
      // out of the field.
      m_field->SetText(KDR_String(""));
      return false;
  }
  // release() passes ownership to the caller and does not delete the file designated before. With
  // a null m_fileOut the new file is deleted on return, and the result is still true.
  if (m_fileOut != nullptr) *m_fileOut = file.release();
  return true;
}

void CPrintToFile::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrintToFile*>(self)->OnOk();
}
void CPrintToFile::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrintToFile*>(self)->OnCancel();
}
