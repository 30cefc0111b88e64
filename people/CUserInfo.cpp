// "User Information" and "Resource Information".
#include "people/CUserInfo.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>

#include "controls/CScrolledText.h"
#include "controls/CTextField.h"
#include "people/PeopleDialogSupport.h"

namespace {

// Holds two modal dialogs that show a record: one for a person, which may be editable, and one for
// a resource, which is read-only. In both, the constructor builds the widgets from a table of
// fields and then calls the inherited Load, which needs those widgets in place. The user dialog
// moves text between its controls and the inherited m_fields through SetFields and GetFields, and
// its OK button saves before closing. The resource dialog receives its texts one at a time through
// Set. The two Open functions build, run and destroy the dialogs.
constexpr uint16_t kUserHelp = 10236;
constexpr uint16_t kResourceHelp = 10201;

struct FieldSpec {
  const char* label;
  const char* name;
  // Visible width and the most characters accepted. They differ for the job title, which shows 28
  // columns but takes up to 75 characters.
  int columns, length;
};
// The position in this table is also the index into m_text and m_fields, and create picks the row
// by it, so reordering entries moves data as well as widgets. It needs an entry for each index
// below kAddress.
const FieldSpec kUserFields[] = {
    {"s_lastName", "edit_lastName", 40, 40},       {"s_firstName", "edit_firstName", 16, 16},
    {"s_initials", "edit_initials", 5, 5},         {"s_employeeNum", "edit_employeeNum", 10, 10},
    {"s_phone", "edit_phone", 20, 20},             {"s_extension", "edit_extension", 5, 5},
    {"s_fax", "edit_fax", 20, 20},                 {"s_jobTitle", "edit_jobTitle", 28, 75},
};

// A vertical box that puts a caption directly above its field.
Widget Cell(Widget parent, const char* name) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmVERTICAL, XmNspacing, 1, XmNmarginHeight, 0, nullptr);
}

// A horizontal box whose cells stand side by side.
Widget Row(Widget parent, const char* name) {
  return XtVaCreateManagedWidget(name, xmRowColumnWidgetClass, parent, XmNorientation,
                                 XmHORIZONTAL, XmNspacing, 8, nullptr);
}

}  // namespace

void (*CUserInfo::s_onCreated)(CUserInfo* dialog) = nullptr;
void (*CResourceInfo::s_onCreated)(CResourceInfo* dialog) = nullptr;

CUserInfo::CUserInfo(const char* name, Widget parent, const VELAPI_Item& record)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_UserInfoDialog(CDialog::GetDatabase(), record) {
  // Reads m_editable, so the base constructor, which is given the record, has to have settled it
  // by now.
  create(m_shell);
  // Comes after create because SetFields writes to the text controls made there.
  Load(record);
}

CUserInfo::~CUserInfo() {
  destroyWidget();
  m_form = nullptr;
  // The loop variable is a reference to the pointer, so each array slot itself is cleared after
  // its control is deleted.
  for (CTextField*& t : m_text) {
    delete t;
    t = nullptr;
  }
  delete edit_address;
}

void CUserInfo::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 740, 460);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  Widget column = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, m_form, XmNorientation, XmVERTICAL, XmNtopAttachment,
      XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
      nullptr);
  Widget names = Row(column, "frame");
  Widget numbers = Row(column, "rowColumn1");
  for (int f = 0; f < kAddress; ++f) {
    // Indexes 0 to 2 (names and initials) share the first row, 3 to 6 (employee number, phone,
    // extension, fax) the second, and 7 (job title) goes straight into the column below them.
    Widget parentRow = f < 3 ? names : f < 7 ? numbers : column;
    // Skips the five characters of "edit_", so the cell around "edit_phone" is named "phone".
    Widget cell = Cell(parentRow, kUserFields[f].name + 5);
    peopledlg::Label(kUserFields[f].label, cell);
    m_text[f] = new CTextField(kUserFields[f].name);
    m_text[f]->create(cell);
    m_text[f]->SetColumns(kUserFields[f].columns);
    m_text[f]->SetMaxLength(kUserFields[f].length);
    m_text[f]->SetEditable(m_editable);
    m_text[f]->manage();
  }
  Widget cell = Cell(column, "address");
  peopledlg::Label("s_address", cell);
  // The address stands outside the table because it is a scrolled text of several rows and a
  // different control class; its index is kAddress, just after the single-line fields.
  edit_address = new CScrolledText("edit_address");
  edit_address->create(cell);
  edit_address->SetRows(4);
  edit_address->SetColumns(50);
  edit_address->SetEditable(m_editable);
  edit_address->manage();
  peopledlg::OkCancelHelp(m_form, &btn_ok, &btn_cancel, &btn_help);
  // A read-only record has nothing to cancel. The button is hidden, not destroyed, so the callback
  // added below still has a valid widget.
  if (!m_editable) XtUnmanageChild(btn_cancel);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // With Cancel hidden, Escape is routed to OK so that the key still closes the dialog.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton,
                m_editable ? btn_cancel : btn_ok, nullptr);
}

// Finds direct children of the form by bare name; null when there is no such child or the form is
// gone.
Widget CUserInfo::Button(const char* name) const {
  return m_form != nullptr ? XtNameToWidget(m_form, name) : nullptr;
}

// Must cover the same indexes as GetFields, or an edited field would be lost or a stale one saved.
void CUserInfo::SetFields() {
  for (int f = 0; f < kAddress; ++f) m_text[f]->SetText(m_fields[f]);
  edit_address->SetText(m_fields[kAddress]);
}

void CUserInfo::GetFields() {
  for (int f = 0; f < kAddress; ++f) m_text[f]->GetText(m_fields[f]);
  edit_address->GetText(m_fields[kAddress]);
}

void CUserInfo::OkCB(Widget, XtPointer client, XtPointer) {
  CUserInfo* self = static_cast<CUserInfo*>(client);
  try {
    // A result of 0 from Save keeps the dialog open with the input intact. An int exception is
    // reported and likewise leaves it open, so SetResult is reached after a successful save alone.
    if (self->Save() != 0) self->SetResult(2);
  } catch (int kind) {
    peopledlg::ReportFailure(kind);
  }
}

void CUserInfo::CancelCB(Widget, XtPointer client, XtPointer) {
  static_cast<CUserInfo*>(client)->SetResult(3);
}

void CUserInfo::HelpCB(Widget w, XtPointer, XtPointer) { peopledlg::ShowHelp(w, kUserHelp); }

void OpenUserInfo(Widget parent, const VELAPI_Item& record) {
  std::unique_ptr<CUserInfo> dialog(new CUserInfo("CUserInfo", parent, record));
  if (CUserInfo::s_onCreated != nullptr) CUserInfo::s_onCreated(dialog.get());
  // The result is not needed, because OkCB has already saved by the time the loop ends.
  dialog->RunModal(dialog.get());
}

// ---------------------------------------------------------------------------

CResourceInfo::CResourceInfo(const char* name, Widget parent, const VELAPI_Item& record)
    : BxUIComponent(name), CDialog(name, parent, true),
      KDR_ResInfoDialog(CDialog::GetDatabase()) {
  create(m_shell);
  // Follows create, since Set writes into the m_data widgets made there.
  Load(record);
}

// The fields are bare widgets under the form, so unlike CUserInfo there are no control objects to
// delete.
CResourceInfo::~CResourceInfo() {
  destroyWidget();
  m_form = nullptr;
}

void CResourceInfo::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = peopledlg::DialogForm(_name, parent, 520, 400);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  // The form's colour is passed to the text widgets below, so that the read-only fields blend in
  // and do not look like input boxes.
  Pixel background = 0;
  XtVaGetValues(m_form, XmNbackground, &background, nullptr);
  Widget column = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, m_form, XmNorientation, XmVERTICAL, XmNtopAttachment,
      XmATTACH_FORM, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 8,
      nullptr);
  // As in the user table, the position is the field index, here the one that Set takes.
  static const struct {
    const char* label;
    const char* name;
    int columns;
  } kFields[] = {{"s_resName", "data_resName", 32}, {"s_resNum", "data_resNum", 10},
                 {"s_capacity", "data_capacity", 20}, {"s_location", "data_location", 35},
                 {"s_lastName", "data_lastName", 40}, {"s_firstName", "data_firstName", 16},
                 {"s_phone", "data_phone", 20},       {"s_extension", "data_extension", 5},
                 {"s_fax", "data_fax", 20}};
  Widget frame = Row(column, "frame");
  Widget location = Row(column, "rowColumnLocation");
  Widget names = Row(column, "rowColumn2");
  Widget numbers = Row(column, "rowColumn1");
  for (int f = 0; f < 9; ++f) {
    // Fields 0 to 2 go to the top row, 3 (location) has a row of its own, 4 and 5 are the names,
    // and 6 to 8 are the numbers.
    Widget parentRow = f < 3 ? frame : f == 3 ? location : f < 6 ? names : numbers;
    // "data_" is five characters long too, so "data_fax" gives the cell name "fax".
    Widget cell = Cell(parentRow, kFields[f].name + 5);
    peopledlg::Label(kFields[f].label, cell);
    // Text widgets, but with editing, cursor and keyboard focus off. Location alone wraps over
    // several lines and may grow in height to fit its text.
    m_data[f] = XtVaCreateManagedWidget(
        kFields[f].name, xmTextWidgetClass, cell, XmNeditable, False, XmNcursorPositionVisible,
        False, XmNtraversalOn, False, XmNcolumns, kFields[f].columns, XmNbackground, background,
        XmNeditMode, f == 3 ? XmMULTI_LINE_EDIT : XmSINGLE_LINE_EDIT, XmNwordWrap,
        f == 3 ? True : False, XmNresizeHeight, f == 3 ? True : False, nullptr);
  }
  // The dialog as large as its fields ask for in the fonts of the day,
  // with room for the buttons below.
  XtWidgetGeometry wanted{};
  // Asked once the cells exist, because the column's preferred size depends on them.
  XtQueryGeometry(column, nullptr, &wanted);
  Dimension width = 0, height = 0;
  XtVaGetValues(m_form, XmNwidth, &width, XmNheight, &height, nullptr);
  // Grows the form but never shrinks it. The 16 is the left offset of 8 and as much on the right.
  // For a form of 520 by 400 and a column wanting 600 by 300, the width becomes 616 and the height
  // stays 400, since 360 is less.
  XtVaSetValues(m_form, XmNwidth, std::max<Dimension>(width, wanted.width + 16), XmNheight,
                std::max<Dimension>(height, wanted.height + 60), nullptr);
  btn_ok = peopledlg::BottomButton(m_form, "btn_ok", 15, 42);
  btn_help = peopledlg::BottomButton(m_form, "btn_help", 58, 85);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
}

// The index is not checked; it must be 0 to 8, in the order of kFields.
void CResourceInfo::Set(int field, const KDR_String& text) { peopledlg::SetText(m_data[field], text); }

void CResourceInfo::OkCB(Widget, XtPointer client, XtPointer) {
  static_cast<CResourceInfo*>(client)->SetResult(2);
}

void CResourceInfo::HelpCB(Widget w, XtPointer, XtPointer) {
  peopledlg::ShowHelp(w, kResourceHelp);
}

// Nothing is saved or returned, so the modal result is dropped.
void OpenResourceInfo(Widget parent, const VELAPI_Item& record) {
  std::unique_ptr<CResourceInfo> dialog(new CResourceInfo("CResourceInfo", parent, record));
  if (CResourceInfo::s_onCreated != nullptr) CResourceInfo::s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}
