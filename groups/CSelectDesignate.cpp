// "Act As Designate".
#include "groups/CSelectDesignate.h"

#include <Xm/Xm.h>

#include <memory>

#include "lists/TListBox.h"
#include "people/PeopleDialogSupport.h"

namespace {
constexpr uint16_t kHelpTopic = 10210;
// These messages are not checked for their sender, since the list is the only object create()
// registers this dialog with.
constexpr uint32_t kSelected = 21;
constexpr uint32_t kDeselected = 22;
constexpr uint32_t kActivated = 25;
constexpr uint32_t kEmptied = 26;
}  // namespace

void (*CSelectDesignate::s_onCreated)(CSelectDesignate* dialog) = nullptr;

// CDialog is built before KDR_SelDesigDlog, so its database can be passed on here. The list stays
// empty until Run loads it.
CSelectDesignate::CSelectDesignate(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true), KDR_SelDesigDlog(CDialog::GetDatabase()) {
  create(m_shell);
}

// The list object outlives its widgets and is freed after them.
CSelectDesignate::~CSelectDesignate() {
  destroyWidget();
  delete list_people;
}

void CSelectDesignate::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 320, 280);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  label_peopleList = peopledlg::Label("label_peopleList", m_form);
  XtVaSetValues(label_peopleList, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  // OK must exist before the list, which is stretched between the label and this button.
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  list_people = peopledlg::MakeList<VELAPI_xItemId>("list_people", m_form, false, 3);
  peopledlg::FillBetween(list_people->GetWidget(), label_peopleList, btn_ok);
  list_people->Manage();
  list_people->AddListener(this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// A resize can come before create() has made the list.
void CSelectDesignate::OnResize() {
  if (list_people != nullptr) list_people->AdjustColumns();
}

KDR_TListBox<VELAPI_xItemId>* CSelectDesignate::GetListBox() { return list_people; }

// Sets the first state of OK after the list is loaded. Without rows there is nothing to read, so
// the stored choice is left alone and OK is disabled.
void CSelectDesignate::UpdateOk() {
  const bool rows = list_people->GetRowCount() != 0;
  peopledlg::SetSensitive(btn_ok, rows);
  if (rows) ReadSelection();
}

// Selecting a row stores it as the choice at once, so OkCB only has to close the dialog.
// Deselecting changes just the OK button and leaves the stored choice as it was.
void CSelectDesignate::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kSelected) {
    ReadSelection();
    peopledlg::SetSensitive(btn_ok, list_people->HasSelection());
  } else if (message == kDeselected) {
    peopledlg::SetSensitive(btn_ok, list_people->HasSelection());
  } else if (message == kActivated) {
    // Activating a row chooses it and confirms in one step.
    peopledlg::Press(btn_ok);
  } else if (message == kEmptied) {
    peopledlg::SetSensitive(btn_ok, false);
  } else {
    CDialog::ListenToMessage(message, param);
  }
}

void CSelectDesignate::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectDesignate*>(client)->SetResult(2);
}

void CSelectDesignate::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CSelectDesignate*>(client)->SetResult(3);
}

void CSelectDesignate::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kHelpTopic); }

// The list must be loaded before UpdateOk(), which looks at its rows. `chosen` is written only
// when the result is 2, so after Cancel it keeps the caller's value.
bool CSelectDesignate::Run(Widget parent, KDR_ItemMap& grantors, VELAPI_xItemId& chosen) {
  std::unique_ptr<CSelectDesignate> dialog(new CSelectDesignate("CSelectDesignate", parent));
  dialog->LoadList(grantors);
  dialog->UpdateOk();
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return false;
  dialog->GetSelected(chosen);
  return true;
}
