// The Business tab of an address-book entry.
#include "addressbook/CAdBookBusiness.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "controls/CTextField.h"
#include "controls/ControlMessages.h"

namespace {

// Builds the Business tab and moves its seven texts between the controls and an address-book
// record. The kFields table and FieldOf() are both indexed by the enum of the class, which ties
// each control to its label, attribute key, length limit and place in the record. create() has to
// run first, since the other methods use the fields without a null check. LoadPage() then fills
// them, ListenToMessage() notes what changes, and SavePage() writes the texts back.
struct FieldInfo {
  const char* name;
  const char* label;
  const char* key;
  int limit;
};

// The rows must stay in the order of the enum, kTitle to kIndustryType, because they are looked up
// by its values. `limit` counts characters without the terminating null.
const FieldInfo kFields[CAdBookBusiness::kCount] = {
    {"edit_title", "s_title", "JOBTITLE", 32},
    {"edit_company", "s_company", "COMPANY", 64},
    {"edit_department", "s_department", "DEPARTMENT", 32},
    {"edit_office", "s_office", "OFFICE", 32},
    {"edit_assistant", "s_assistant", "ASSISTANT", 64},
    {"edit_accountNo", "s_accountNo", "ACCOUNTNO", 32},
    {"edit_industryType", "s_industryType", "INDUSTRYTYPE", 32},
};

// Returns a pointer into the record itself, so SavePage() writes in place. The order must match
// the enum as well, and `index` must be 0 to 6.
char* FieldOf(VELAPI_AddressBookEntry& r, int index) {
  VELAPI_ABCompany& c = r.company;
  char* fields[CAdBookBusiness::kCount] = {c.job_title, c.company,  c.department,   c.office,
                                           c.assistant, c.account_no, c.industry_type};
  return fields[index];
}

}  // namespace

CAdBookBusiness::CAdBookBusiness(const char* name) : BxUIComponent(name) {}

CAdBookBusiness::~CAdBookBusiness() {
  for (CTextField* field : m_fields) delete field;
}

void CAdBookBusiness::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        XmNfractionBase, 100, nullptr);
  installDestroyHandler();
  // The lower frame is created first because the upper one attaches its bottom edge to it and
  // needs an existing widget for that. With a fraction base of 100, position 58 lies at 58 percent
  // of the height.
  Widget numbers = XtVaCreateManagedWidget(
      "frame_numbers", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_POSITION,
      XmNtopPosition, 58, XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_FORM, nullptr);
  Widget profile = XtVaCreateManagedWidget(
      "frame_profile", xmFrameWidgetClass, _w, XmNtopAttachment, XmATTACH_FORM,
      XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM,
      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, numbers, XmNbottomOffset, 8,
      nullptr);
  XtVaCreateManagedWidget("s_profile", xmLabelWidgetClass, profile, XmNchildType,
                          XmFRAME_TITLE_CHILD, nullptr);
  Widget formProfile = XtVaCreateManagedWidget("form_profile", xmFormWidgetClass, profile, nullptr);
  Widget box = XtVaCreateManagedWidget(
      "buttonBox", xmRowColumnWidgetClass, formProfile, XmNorientation, XmVERTICAL,
      XmNpacking, XmPACK_TIGHT, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM,
      XmNrightOffset, 20, XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  // Counts on kTitle, kCompany and kDepartment being neighbours in the enum. The vertical box
  // stacks its children in the order of creation, so each label must come just before its field.
  for (int i = kTitle; i <= kDepartment; ++i) {
    XtVaCreateManagedWidget(kFields[i].label, xmLabelWidgetClass, box, XmNalignment,
                            XmALIGNMENT_BEGINNING, nullptr);
    m_fields[i] = new CTextField(kFields[i].name);
    m_fields[i]->create(box);
    m_fields[i]->manage();
  }
  Widget formNumbers = XtVaCreateManagedWidget("form_numbers", xmFormWidgetClass, numbers,
                                               XmNfractionBase, 100, nullptr);
  // `left` is a percentage of the width, with 0 meaning the form's own edge plus an offset;
  // `lower` puts the pair in the second row, which starts at 51 percent of the height.
  struct Place {
    int field;
    int left;
    bool lower;
  } places[] = {{kOffice, 0, false}, {kIndustryType, 0, true}, {kAssistant, 57, false},
                {kAccountNo, 57, true}};
  for (const Place& p : places) {
    Arg args[8];
    Cardinal n = 0;
    if (p.lower) {
      XtSetArg(args[n], XmNtopAttachment, XmATTACH_POSITION), ++n;
      XtSetArg(args[n], XmNtopPosition, 51), ++n;
    } else {
      XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
      XtSetArg(args[n], XmNtopOffset, 10), ++n;
    }
    if (p.left == 0) {
      XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
      XtSetArg(args[n], XmNleftOffset, 10), ++n;
    } else {
      XtSetArg(args[n], XmNleftAttachment, XmATTACH_POSITION), ++n;
      XtSetArg(args[n], XmNleftPosition, p.left), ++n;
    }
    Widget label = XtCreateManagedWidget(kFields[p.field].label, xmLabelWidgetClass,
                                         formNumbers, args, n);
    CTextField* field = new CTextField(kFields[p.field].name);
    field->create(formNumbers);
    // The field hangs below its label and shares its left edge, so only the label needs a position
    // of its own.
    XtVaSetValues(field->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNtopOffset, 10, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                  label, nullptr);
    // The left column ends at 38 percent and the right one starts at 57, which leaves a gap
    // between them.
    if (p.left == 0)
      XtVaSetValues(field->baseWidget(), XmNrightAttachment, XmATTACH_POSITION,
                    XmNrightPosition, 38, nullptr);
    else
      XtVaSetValues(field->baseWidget(), XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 30,
                    nullptr);
    field->manage();
    m_fields[p.field] = field;
  }
  // Runs after both groups are built, because the fields are not created in enum order and each
  // slot must be filled by now.
  for (int i = 0; i < kCount; ++i) {
    m_fields[i]->SetMaxLength(kFields[i].limit);
    m_fields[i]->AddListener(this);
  }
}

void CAdBookBusiness::ApplyMode() {
  for (CTextField* field : m_fields) field->SetEditable(m_mode != KDR_AB_MODE_VIEW);
}

// The order of filling does not decide which text goes where, since field and record member share
// the index. m_modified is cleared last, so that a change message raised while filling does not
// leave the page marked as edited.
void CAdBookBusiness::LoadPage(VELAPI_AddressBookEntry& record) {
  static const int kOrder[kCount] = {kTitle,  kCompany,   kIndustryType, kDepartment,
                                     kOffice, kAssistant, kAccountNo};
  for (int i : kOrder) m_fields[i]->SetText(KDR_String(FieldOf(record, i)));
  m_modified = 0;
}

// Writes all seven texts, changed or not. The size passed is the limit plus one for the
// terminating null, so the company's 64 characters need a buffer of 65, and the record's arrays
// must be at least that large.
bool CAdBookBusiness::SavePage(VELAPI_AddressBookEntry& record) {
  for (int i = 0; i < kCount; ++i) {
    KDR_String text;
    m_fields[i]->GetText(text);
    KDR_ABCopyText(FieldOf(record, i), static_cast<uint32_t>(kFields[i].limit + 1),
                   text.GetBuffer());
  }
  return true;
}

// `param` is the address of the control that changed. Comparing it with the fields finds the row
// whose key is recorded: an edit in edit_company adds "COMPANY".
void CAdBookBusiness::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  m_modified = 1;
  for (int i = 0; i < kCount; ++i)
    if (reinterpret_cast<uintptr_t>(m_fields[i]) == param) AddChangedAttribute(kFields[i].key);
}
