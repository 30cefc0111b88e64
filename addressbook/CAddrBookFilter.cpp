// The address-book filter dialog on Motif.
#include "addressbook/CAddrBookFilter.h"

#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <memory>
#include <new>

#include "app/CHelp.h"
#include "controls/CTextField.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"

namespace {
// Edits an address-book filter as a stack of condition rows in a modal dialog. Run checks that the
// book can be read, has the rows filled from the filter, runs the modal loop, and stores the rows
// back only on result 2, which OK sets. Each row keeps its field kind and qualifier up to date
// from combo box messages, while its text is read from the text field when asked for. More and
// Fewer go through static callbacks to AddRow and RemoveRow, which keep m_rows, m_rowCount and the
// state of both buttons in step.
constexpr uint16_t kHelpTopic = 10262;
constexpr Dimension kSideButtonWidth = 100;
}  // namespace

// --- A condition row ----------------------------------------------------------------------------

CABSearchChoice::CABSearchChoice(const char* name) : BxUIComponent(name) {
  // Set here because create selects the first combo entries before the row listens to them, so
  // those selections do not reach ListenToMessage.
  m_kind = KDR_ABFilterDialog::kFieldKinds[0];
  m_qualifier = KDR_AB_STARTS_WITH;
}

// Right to left, the reverse of create: the text field is attached to the relation combo, and that
// to the field combo, so a control goes before the neighbour it is attached to.
CABSearchChoice::~CABSearchChoice() {
  delete m_text;
  delete m_relation;
  delete m_field;
}

// Must run before GetChoice, SetChoice or SetFocus, as the controls are null until then.
void CABSearchChoice::create(Widget parent) {
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_GROW,
                        nullptr);
  installDestroyHandler();
  m_field = new CU32ComboBox("combo_field");
  m_field->set_cu32combobox_visibleItemCount(9);
  m_field->create(_w);
  XtVaSetValues(m_field->baseWidget(), XmNleftAttachment, XmATTACH_FORM, XmNbottomAttachment,
                XmATTACH_FORM, nullptr);
  m_field->manage();
  m_relation = new CU32ComboBox("combo_relation");
  m_relation->set_cu32combobox_visibleItemCount(2);
  m_relation->create(_w);
  XtVaSetValues(m_relation->baseWidget(), XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget,
                m_field->baseWidget(), XmNleftOffset, 5, XmNbottomAttachment, XmATTACH_FORM,
                nullptr);
  m_relation->manage();
  m_text = new CTextField("edit_text");
  m_text->create(_w);
  // Attached on both sides, the text field takes up the width the two combos leave; 20 columns is
  // only the width it asks for.
  XtVaSetValues(m_text->baseWidget(), XmNcolumns, 20, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, m_relation->baseWidget(), XmNleftOffset, 5, XmNrightAttachment,
                XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, nullptr);
  m_text->SetMaxLength(32);
  m_text->manage();
  // The combo index is used directly as an index into kFieldKinds and kRelations, so the messages
  // must stand in the same order as those tables.
  for (uint16_t id : KDR_ABFilterDialog::kFieldMessages) m_field->AddMessage(id);
  for (uint16_t id : KDR_ABFilterDialog::kRelationMessages) m_relation->AddMessage(id);
  m_field->SelectIndex(0);
  m_relation->SelectIndex(1);
  m_field->AddListener(this);
  m_relation->AddListener(this);
}

void CABSearchChoice::GetChoice(uint32_t& kind, uint32_t& qualifier, KDR_String& value) {
  kind = m_kind;
  qualifier = m_qualifier;
  m_text->GetText(value);
}

// Turns the stored values into combo indexes. A kind or qualifier found in neither table falls
// back to index 0, and GetChoice then returns that table entry, not the value passed in. For
// example, a kind equal to kFieldKinds[4] selects index 4, an unknown one index 0.
void CABSearchChoice::SetChoice(uint32_t kind, uint32_t qualifier, const KDR_String& value) {
  uint16_t field = 0;
  for (uint16_t i = 0; i < 9; ++i)
    if (KDR_ABFilterDialog::kFieldKinds[i] == kind) field = i;
  uint16_t relation = 0;
  for (uint16_t i = 0; i < 2; ++i)
    if (KDR_ABFilterDialog::kRelations[i] == qualifier) relation = i;
  m_field->SelectIndex(field);
  m_relation->SelectIndex(relation);
  m_kind = KDR_ABFilterDialog::kFieldKinds[field];
  m_qualifier = KDR_ABFilterDialog::kRelations[relation];
  m_text->SetText(value);
}

void CABSearchChoice::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message != kMsgValueChanged) return;
  uint16_t index = 0;
  // The sender is known by the address of its TComboBox part, which may differ from the address of
  // the whole combo, so the cast comes before the conversion to an integer.
  if (param == reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(m_field))) {
    // Without a selection, or with an index beyond the table, the previous kind stays.
    if (m_field->GetSelectedIndex(index) && index < 9)
      m_kind = KDR_ABFilterDialog::kFieldKinds[index];
  } else if (param ==
             reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(m_relation))) {
    if (m_relation->GetSelectedIndex(index) && index < 2)
      m_qualifier = KDR_ABFilterDialog::kRelations[index];
  }
}

void CABSearchChoice::SetFocus() { m_text->SetFocus(); }

// --- The dialog ---------------------------------------------------------------------------------

void (*CAddrBookFilter::s_onCreated)(CAddrBookFilter* dialog) = nullptr;

// Makes the form and its buttons only; the rows come later through AddRow.
CAddrBookFilter::CAddrBookFilter(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true) {
  create(m_shell);
}

// The rows' widgets are children of rowColumn, so the rows are deleted before the form's widget
// tree is destroyed.
CAddrBookFilter::~CAddrBookFilter() {
  for (CABSearchChoice*& row : m_rows) {
    delete row;
    row = nullptr;
  }
  destroyWidget();
}

void CAddrBookFilter::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // The shell follows the form as rows come and go: the form takes the
  // size its rows and buttons ask for, larger or smaller.
  XtVaSetValues(parent, XmNallowShellResize, True, nullptr);
  // With XmNautoUnmanage left on, Motif would take the form down at a button press, More and Fewer
  // included. The fraction base of 100 makes the button positions below percentages.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNresizePolicy, XmRESIZE_ANY,
                            XmNautoUnmanage, False, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNnoResize, True, XmNfractionBase,
                            100, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  auto button = [&](const char* name) {
    // XmNrecomputeSize off keeps the given size whatever the label needs. Discarding multiple
    // clicks makes a double click on More add one row, not two.
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, m_form, XmNwidth,
                                   kSideButtonWidth, XmNheight, 30, XmNrecomputeSize, False,
                                   XmNnavigationType, XmTAB_GROUP, XmNmultiClick,
                                   XmMULTICLICK_DISCARD, nullptr);
  };
  btn_more = button("btn_more");
  XtVaSetValues(btn_more, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 5, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 12, nullptr);
  btn_fewer = button("btn_fewer");
  XtVaSetValues(btn_fewer, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, btn_more,
                XmNtopOffset, 5, XmNleftAttachment, XmATTACH_OPPOSITE_WIDGET, XmNleftWidget,
                btn_more, nullptr);
  // Hidden until AddRow makes a second row, since the last row cannot be removed.
  XtUnmanageChild(btn_fewer);
  // Left and right edges in per cent of the form: at 500 pixels wide, OK runs from 55 to 175.
  const int positions[3][2] = {{11, 35}, {38, 62}, {66, 90}};
  Widget* bottom[3] = {&btn_ok, &btn_cancel, &btn_help};
  const char* names[3] = {"btn_ok", "btn_cancel", "btn_help"};
  for (int i = 0; i < 3; ++i) {
    *bottom[i] = button(names[i]);
    XtVaSetValues(*bottom[i], XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10,
                  XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, positions[i][0],
                  XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, positions[i][1],
                  nullptr);
  }
  // Made after the buttons because it is attached to More on its right and Cancel below.
  rowColumn = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, m_form, XmNorientation, XmVERTICAL, XmNpacking,
      XmPACK_TIGHT, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
      XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget,
      btn_more, XmNrightOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
      btn_cancel, XmNbottomOffset, 10, nullptr);
  XtAddCallback(btn_more, XmNactivateCallback, MoreCB, this);
  XtAddCallback(btn_fewer, XmNactivateCallback, FewerCB, this);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
  // Naming a default button gives every push button of the form room for
  // the default ring, which widens them; More and Fewer stand alone and
  // keep their own width.
  for (Widget w : {btn_more, btn_fewer}) XtVaSetValues(w, XmNwidth, kSideButtonWidth, nullptr);
}

// Returns the index of the new row. When all slots are taken it adds nothing and returns the last
// row's index, so the result alone does not show whether a row was made. With one row present, the
// new one goes into slot 1, the count becomes 2, Fewer appears and 1 is returned.
uint16_t CAddrBookFilter::AddRow() {
  if (m_rowCount >= kMaxRows) return static_cast<uint16_t>(m_rowCount - 1);
  // The rows column asks the form for the room of the new row.
  XtVaSetValues(rowColumn, XmNresizePolicy, XmRESIZE_ANY, nullptr);
  auto* row = new (std::nothrow) CABSearchChoice("abChoice");
  if (row == nullptr) KDR_Except::MemoryException();
  row->create(rowColumn);
  row->manage();
  m_rows[m_rowCount++] = row;
  XtSetSensitive(btn_more, m_rowCount < kMaxRows ? True : False);
  if (m_rowCount > 1) XtManageChild(btn_fewer);
  row->SetFocus();
  return static_cast<uint16_t>(m_rowCount - 1);
}

// Null both for an index out of range and for a slot that holds no row.
KDR_ABSearchChoice* CAddrBookFilter::GetRow(uint16_t index) {
  return index < kMaxRows ? m_rows[index] : nullptr;
}

// Takes away the last row only and keeps at least one, so the index of the row that gets the focus
// below cannot go under zero.
void CAddrBookFilter::RemoveRow() {
  if (m_rowCount <= 1) return;
  --m_rowCount;
  delete m_rows[m_rowCount];
  m_rows[m_rowCount] = nullptr;
  if (m_rowCount < 2) XtUnmanageChild(btn_fewer);
  // The focus may have been in the deleted row or on the Fewer button just hidden.
  m_rows[m_rowCount - 1]->SetFocus();
  XtSetSensitive(btn_more, True);
}

// AddRow gives the focus to each row it makes, so it is brought back to the first one here.
void CAddrBookFilter::OnBeforePopup() {
  if (m_rows[0] != nullptr) m_rows[0]->SetFocus();
}

void CAddrBookFilter::OkCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddrBookFilter*>(self)->SetResult(2);
}

// Run treats every result but 2 as a cancel and leaves the filter alone.
void CAddrBookFilter::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddrBookFilter*>(self)->SetResult(3);
}

// Serves both the Help button and the form's own help callback.
void CAddrBookFilter::HelpCB(Widget, XtPointer self, XtPointer) {
  ShowHelpForWidget(static_cast<CAddrBookFilter*>(self)->m_form, kHelpTopic);
}

void CAddrBookFilter::MoreCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddrBookFilter*>(self)->AddRow();
}

void CAddrBookFilter::FewerCB(Widget, XtPointer self, XtPointer) {
  static_cast<CAddrBookFilter*>(self)->RemoveRow();
}

int CAddrBookFilter::Run(Widget parent, KDR_Database* database, KDR_AddrBookFilter& filter) {
  // The book first: one that cannot be read fails before any dialog.
  if (database != nullptr && database->GetSharedData() != nullptr) {
    // Only the return code matters here; the book itself is not used. Without a database or its
    // shared data the check is skipped.
    KDR_AddressBook* book = nullptr;
    const uint32_t code = database->GetSharedData()->GetAddressBook(filter.GetAddressBookId(), &book);
    if (code != 0) KDR_Except::ServiceException("CAddrBookFilter", 1, code);
  }
  std::unique_ptr<CAddrBookFilter> dialog(new (std::nothrow) CAddrBookFilter("CAddrBookFilter", parent));
  if (!dialog) KDR_Except::MemoryException();
  dialog->FillRows(filter);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->RunModal(dialog.get()) != 2) return 0;
  // The rows' texts still live in the widgets, so they are read before the dialog is destroyed on
  // return.
  dialog->StoreRows(filter);
  return 1;
}
