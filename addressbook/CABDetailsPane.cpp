// The details pane of an address-book window on Motif.
#include "addressbook/CABDetailsPane.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include "addressbook/ABDialogSupport.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "controls/CTextField.h"
#include "platform/epak/epak.h"

// The last-name field must exist before the tab stack, whose top hangs from it. m_tabStackForm is
// created unmanaged and the label managed, so the pane opens on the label until ShowEntry decides
// otherwise.
CABDetailsPane::CABDetailsPane(Widget form, KDR_AddrBookView* view) : m_form(form) {
  m_tabStackForm = XtVaCreateWidget(
      "tabStackForm", xmFormWidgetClass, m_form, XmNresizePolicy, XmRESIZE_GROW,
      XmNfractionBase, 100, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  m_controls.CreateNames(m_tabStackForm, 50, 9);
  m_tabStack = abdlg::TabStack(m_tabStackForm, "tabStack");
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_controls.lastName->baseWidget(), XmNtopOffset, 20, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
                XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
                nullptr);
  m_controls.CreatePages(m_tabStack, this);
  XtManageChild(m_tabStack);
  // The pages exist only after CreatePages, so they get their view here.
  for (uint32_t i = 0; i < KDR_AB_PAGE_COUNT; ++i) GetPage(i)->SetView(view);
  m_noSelection = XtVaCreateManagedWidget(
      "s_noSelection", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNwidth, 500, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 10, nullptr);
}

// The base class takes the mode first, since the pages' ApplyMode is called without it.
void CABDetailsPane::SetMode(uint32_t mode) {
  KDR_ABDetails::SetMode(mode);
  m_controls.ApplyMode(mode);
}

void CABDetailsPane::GetNames(KDR_String& last, KDR_String& first) {
  m_controls.GetNames(last, first);
}

// With no sendMail hook installed the request is dropped.
void CABDetailsPane::SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) {
  KDR_ABMailHooks& hooks = KDR_ABMailHooks::Get();
  if (hooks.sendMail) hooks.sendMail(m_form, id, subject, mask);
}

// Copying the names cannot be refused here, so the result is always true.
bool CABDetailsPane::NamesToRecord() {
  m_controls.NamesToRecord(m_record);
  return true;
}

void CABDetailsPane::RecordToNames() { m_controls.RecordToNames(m_record); }

// Keeps one of the two children of m_form managed. The one leaving is unmanaged first, so they
// never share the form, and repeated calls with the same state change nothing.
void CABDetailsPane::ShowEntry() {
  if (HasEntry() && !IsCovered()) {
    XtUnmanageChild(m_noSelection);
    XtManageChild(m_tabStackForm);
  } else {
    XtUnmanageChild(m_tabStackForm);
    XtManageChild(m_noSelection);
  }
}
