// The controls of an address-book entry.
#include "addressbook/ABEntryControls.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstring>

#include "addressbook/CAdBookBusiness.h"
#include "addressbook/CAdBookGeneral.h"
#include "addressbook/CAdBookNotes.h"
#include "addressbook/CAdBookPersonal.h"
#include "addressbook/core/KDR_AddrBookEntryBook.h"
#include "controls/CTextField.h"

// The controls belong to this object even after CreatePages has given the page pointers to the
// owner. The pointers start as null, so destruction also works when a Create method was not
// called.
ABEntryControls::~ABEntryControls() {
  delete general;
  delete business;
  delete personal;
  delete notes;
  delete lastName;
  delete firstName;
}

// Builds both rows in dependency order: each field is attached to a label made before it, and the
// last-name field also takes its left edge from the first-name field, so the two line up whatever
// the label widths.
void ABEntryControls::CreateNames(Widget form, short columns, int lastNamePosition) {
  Widget firstLabel = XtVaCreateManagedWidget(
      "s_firstName", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 16,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
  firstName = new CTextField("edit_firstName");
  firstName->create(form);
  XtVaSetValues(firstName->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 9,
                XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, firstLabel, XmNleftOffset,
                19, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, nullptr);
  firstName->manage();
  Widget lastLabel = XtVaCreateManagedWidget(
      "s_lastName", xmLabelWidgetClass, form, XmNtopAttachment, XmATTACH_POSITION,
      XmNtopPosition, lastNamePosition, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      nullptr);
  lastName = new CTextField("edit_lastName");
  lastName->create(form);
  // On its label's row, standing above it as the first-name field does.
  XtVaSetValues(lastName->baseWidget(), XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET,
                XmNtopWidget, lastLabel, XmNtopOffset, 9 - 16, XmNleftAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNleftWidget, firstName->baseWidget(),
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 140, nullptr);
  lastName->manage();
  // The column count goes to the inner text widget, not to the base widget that carries the
  // attachments.
  if (columns > 0) {
    XtVaSetValues(firstName->GetTextWidget(), XmNcolumns, columns, nullptr);
    XtVaSetValues(lastName->GetTextWidget(), XmNcolumns, columns, nullptr);
  }
  firstName->SetMaxLength(32);
  lastName->SetMaxLength(40);
}

// Must run before ApplyMode, which calls all four pages. SetPages comes last, when each page has
// its widgets.
void ABEntryControls::CreatePages(Widget tabStack, KDR_AddrBookEntryBook* owner) {
  general = new CAdBookGeneral("tab_general");
  general->create(tabStack);
  general->manage();
  business = new CAdBookBusiness("tab_business");
  business->create(tabStack);
  business->manage();
  personal = new CAdBookPersonal("tab_personal");
  personal->create(tabStack);
  personal->manage();
  notes = new CAdBookNotes("tab_notes");
  notes->create(tabStack);
  notes->manage();
  owner->SetPages(general, business, personal, notes);
}

// Any mode other than KDR_AB_MODE_VIEW lets the names be edited. The pages' ApplyMode takes no
// argument, so CABDetailsPane::SetMode passes the mode to its base class before calling here.
void ABEntryControls::ApplyMode(uint32_t mode) {
  const bool editable = mode != KDR_AB_MODE_VIEW;
  lastName->SetEditable(editable);
  firstName->SetEditable(editable);
  general->ApplyMode();
  business->ApplyMode();
  personal->ApplyMode();
  notes->ApplyMode();
}

void ABEntryControls::GetNames(KDR_String& last, KDR_String& first) {
  lastName->GetText(last);
  firstName->GetText(first);
}

// `sizeof` gives KDR_ABCopyText the size of each record array, so the limit follows the record's
// layout.
void ABEntryControls::NamesToRecord(VELAPI_AddressBookEntry& record) {
  KDR_String last, first;
  GetNames(last, first);
  KDR_ABCopyText(record.last_name, sizeof record.last_name, last.GetBuffer());
  KDR_ABCopyText(record.first_name, sizeof record.first_name, first.GetBuffer());
}

// strnlen bounds the read at 41 and 33 characters, one more than the fields' limits of 40 and 32,
// so the length does not depend on finding a terminator.
void ABEntryControls::RecordToNames(const VELAPI_AddressBookEntry& record) {
  const char* last = record.last_name;
  // Only exactly one blank counts as no name; two blanks are shown as stored.
  if (std::strcmp(last, " ") == 0) last = "";
  lastName->SetText(KDR_String(last, static_cast<uint32_t>(strnlen(last, 41))));
  firstName->SetText(KDR_String(record.first_name,
                                static_cast<uint32_t>(strnlen(record.first_name, 33))));
}
