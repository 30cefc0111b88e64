// The details pane of an address-book window on Motif.
#include "addressbook/CABDetailsPane.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstring>

#include "addressbook/ABDialogSupport.h"
#include "addressbook/CAdBookBusiness.h"
#include "addressbook/CAdBookGeneral.h"
#include "addressbook/CAdBookNotes.h"
#include "addressbook/CAdBookPersonal.h"
#include "addressbook/core/KDR_ABMailHooks.h"
#include "controls/CTextField.h"
#include "platform/epak/epak.h"

CABDetailsPane::CABDetailsPane(Widget form, KDR_AddrBookView* view) : m_form(form) {
  m_tabStackForm = XtVaCreateWidget(
      "tabStackForm", xmFormWidgetClass, m_form, XmNresizePolicy, XmRESIZE_GROW,
      XmNfractionBase, 100, XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
  Widget firstLabel = XtVaCreateManagedWidget(
      "s_firstName", xmLabelWidgetClass, m_tabStackForm, XmNtopAttachment, XmATTACH_FORM,
      XmNtopOffset, 16, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  m_firstName = new CTextField("edit_firstName");
  m_firstName->create(m_tabStackForm);
  XtVaSetValues(m_firstName->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 9,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, firstLabel, XmNleftOffset,
                19, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, XmNcolumns, 50,
                nullptr);
  m_firstName->manage();
  XtVaCreateManagedWidget("s_lastName", xmLabelWidgetClass, m_tabStackForm, XmNtopAttachment,
                          XmATTACH_WIDGET, XmNtopWidget, m_firstName->baseWidget(),
                          XmNtopOffset, 14, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
                          10, nullptr);
  m_lastName = new CTextField("edit_lastName");
  m_lastName->create(m_tabStackForm);
  XtVaSetValues(m_lastName->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_firstName->baseWidget(), XmNtopOffset, 6, XmNleftAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, m_firstName->baseWidget(),
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, XmNcolumns, 50,
                nullptr);
  m_lastName->manage();
  m_tabStack = abdlg::TabStack(m_tabStackForm, "tabStack");
  XtVaSetValues(m_tabStack, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                m_lastName->baseWidget(), XmNtopOffset, 20, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  m_general = new CAdBookGeneral("tab_general");
  m_general->create(m_tabStack);
  m_general->manage();
  m_business = new CAdBookBusiness("tab_business");
  m_business->create(m_tabStack);
  m_business->manage();
  m_personal = new CAdBookPersonal("tab_personal");
  m_personal->create(m_tabStack);
  m_personal->manage();
  m_notes = new CAdBookNotes("tab_notes");
  m_notes->create(m_tabStack);
  m_notes->manage();
  XtManageChild(m_tabStack);
  m_firstName->SetMaxLength(32);
  m_lastName->SetMaxLength(40);
  SetPages(m_general, m_business, m_personal, m_notes);
  for (KDR_ABPageBase* page : {static_cast<KDR_ABPageBase*>(m_general),
                               static_cast<KDR_ABPageBase*>(m_business),
                               static_cast<KDR_ABPageBase*>(m_personal),
                               static_cast<KDR_ABPageBase*>(m_notes)})
    page->SetView(view);
  m_noSelection = XtVaCreateManagedWidget(
      "s_noSelection", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNwidth, 500, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 10, nullptr);
}

CABDetailsPane::~CABDetailsPane() {
  delete m_general;
  delete m_business;
  delete m_personal;
  delete m_notes;
  delete m_lastName;
  delete m_firstName;
}

void CABDetailsPane::SetMode(uint32_t mode) {
  const bool editable = mode != KDR_AB_MODE_VIEW;
  m_lastName->SetEditable(editable);
  m_firstName->SetEditable(editable);
  KDR_ABDetails::SetMode(mode);
  m_general->ApplyMode();
  m_business->ApplyMode();
  m_personal->ApplyMode();
  m_notes->ApplyMode();
}

void CABDetailsPane::GetNames(KDR_String& last, KDR_String& first) {
  m_lastName->GetText(last);
  m_firstName->GetText(first);
}

void CABDetailsPane::SendMail(VELAPI_xInstanceId id, KDR_String subject, uint32_t mask) {
  KDR_ABMailHooks& hooks = KDR_ABMailHooks::Get();
  if (hooks.sendMail) hooks.sendMail(m_form, id, subject, mask);
}

bool CABDetailsPane::NamesToRecord() {
  KDR_String last, first;
  GetNames(last, first);
  KDR_ABCopyText(m_record.last_name, sizeof m_record.last_name, last.GetBuffer());
  KDR_ABCopyText(m_record.first_name, sizeof m_record.first_name, first.GetBuffer());
  return true;
}

void CABDetailsPane::RecordToNames() {
  const char* last = m_record.last_name;
  if (std::strcmp(last, " ") == 0) last = "";
  m_lastName->SetText(KDR_String(last, static_cast<uint32_t>(strnlen(last, 41))));
  m_firstName->SetText(KDR_String(m_record.first_name,
                                  static_cast<uint32_t>(strnlen(m_record.first_name, 33))));
}

void CABDetailsPane::ShowEntry() {
  if (HasEntry()) {
    XtUnmanageChild(m_noSelection);
    XtManageChild(m_tabStackForm);
  } else {
    XtUnmanageChild(m_tabStackForm);
    XtManageChild(m_noSelection);
  }
}
