/*
 * Builds and runs the modal print dialog for the address book, joining the common print dialog
 * with the logic class that holds the column, entry and field choices. Both static entry points go
 * through Open, which builds the widgets, initialises both bases, sets a file name if there is one
 * and then runs the dialog. The logic class reaches the controls through the overrides for the
 * columns menu and the radio buttons. On print or preview, Apply has to succeed before the common
 * dialog carries on.
 */
#include "print/dialogs/CAddrBookPrint.h"

#include <Xm/Form.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CU32ComboBox.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "print/options/KDR_PagesToPrint.h"

namespace {
constexpr uint16_t kHelpTopic = 10270;
constexpr int32_t kEntriesRequest = 22717;

// Makes a box of two exclusive toggles and stores them in toggles[0] and toggles[1], so the caller
// must pass room for two. The box is managed last, once both children exist, which spares a layout
// for each child.
Widget RadioBox(const char* name, Widget form, const char* first, const char* second,
                Widget* toggles) {
  Widget box = XmCreateRadioBox(form, const_cast<char*>(name), nullptr, 0);
  // With this off, the box does not hold its children to one entry class.
  XtVaSetValues(box, XmNisHomogeneous, False, nullptr);
  toggles[0] = XtVaCreateManagedWidget(first, xmToggleButtonWidgetClass, box, nullptr);
  toggles[1] = XtVaCreateManagedWidget(second, xmToggleButtonWidgetClass, box, nullptr);
  XtManageChild(box);
  return box;
}
}  // namespace

void (*CAddrBookPrint::s_onCreated)(CAddrBookPrint* dialog) = nullptr;

void CAddrBookPrint::Print(Widget parent, KDR_PagesToPrint* request) {
  Open(parent, request, nullptr);
}

void CAddrBookPrint::PrintAs(Widget parent, KDR_PagesToPrint* request, KDR_String name) {
  Open(parent, request, &name);
}

// A null name means that no file name is proposed. The hook runs after all set-up and before the
// modal loop, so it sees the dialog in its final state. The unique_ptr destroys the dialog when
// the loop ends or an exception passes.
void CAddrBookPrint::Open(Widget parent, KDR_PagesToPrint* request, const KDR_String* name) {
  std::unique_ptr<CAddrBookPrint> dialog(new CAddrBookPrint("CAddrBookPrint", parent, request));
  dialog->Initialize();
  if (name != nullptr) dialog->SetFileName(*name);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

CAddrBookPrint::CAddrBookPrint(const char* name, Widget parent, KDR_PagesToPrint* request)
    : CDefaultPrint(name, parent, request, 0),
      KDR_AddrBookPrintDialog(static_cast<KDR_PrintingOptions*>(this)) {
  // Called here and not left to a base constructor, because virtual calls reach this class's
  // overrides only once its own constructor body runs.
  create(m_shell);
}

CAddrBookPrint::~CAddrBookPrint() {
  // The base destructors run after this body, so the logic class must not be left with a pointer
  // to the deleted combo box.
  columnsMenu = nullptr;
  // The widgets go with the form; the combo box after it.
  destroyWidget();
  delete m_columns;
}

void CAddrBookPrint::create(Widget parent) {
  // The base call must come first: the boxes and the combo box used below are made by
  // CreateExtraControls in the course of it.
  CDefaultPrint::create(parent);
  SetFormHeight(330);
  if (GetRequest() != nullptr && GetRequest()->requestId == kEntriesRequest) {
    // The entries are the request's: no choice between all and marked.
    XtVaSetValues(m_fieldsBox, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                  XmNrightAttachment, XmATTACH_NONE, nullptr);
    // The box is hidden, not destroyed, so its toggles stay valid for WriteRadioButtons and
    // ReadRadioButtons.
    XtUnmanageChild(m_entriesBox);
  }
  m_columns->SetVisibleItemCount(3);
}

void CAddrBookPrint::CreateExtraControls(Widget form) {
  // With a fraction base of 100, the attachment positions below are percentages of the form: 63
  // starts the frame 63 % of the way down.
  XtVaSetValues(form, XmNfractionBase, 100, nullptr);
  Widget inner = nullptr;
  Widget frame = printdlg::TitledFrame("cAddrBookPrint_frame", "cAddrBookPrint_lblPrint",
                                       "cAddrBookPrint_form", form, &inner);
  XtVaSetValues(frame, XmNtopAttachment, XmATTACH_POSITION, XmNtopPosition, 63,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  XtVaSetValues(inner, XmNfractionBase, 100, nullptr);
  // The fields box is made before the entries box because the latter attaches its right side to
  // it. Its toggles take places 2 and 3, those of the entries box 0 and 1.
  m_fieldsBox = RadioBox("cAddrBookPrint_radioFields", inner, "cAddrBookPrint_btn_allFields",
                         "cAddrBookPrint_btn_columnFields", &m_toggles[2]);
  XtVaSetValues(m_fieldsBox, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
                XmATTACH_POSITION, XmNleftPosition, 32, nullptr);
  m_entriesBox = RadioBox("cAddrBookPrint_radioEntries", inner, "cAddrBookPrint_btn_allEntries",
                          "cAddrBookPrint_btn_markedEntries", &m_toggles[0]);
  XtVaSetValues(m_entriesBox, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_WIDGET,
                XmNrightWidget, m_fieldsBox, XmNrightOffset, 79, nullptr);
  m_columns = new CU32ComboBox("combo_columns");
  m_columns->create(inner);
  XtVaSetValues(m_columns->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 25,
                XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 63, nullptr);
  m_columns->manage();
}

// Both bases have an Initialize, and this override hides both, so each is called by name. The
// common dialog is set up before the logic class.
void CAddrBookPrint::Initialize() {
  CDefaultPrint::Initialize();
  KDR_AddrBookPrintDialog::Initialize();
}

KDR_TPopupMenu<unsigned int>* CAddrBookPrint::GetColumnsMenu() { return m_columns; }

void CAddrBookPrint::WriteRadioButtons() {
  const bool marked = markedEntriesOnly != 0, fields = columnFieldsOnly != 0;
  // The last argument False keeps the value-changed callbacks from running. Both toggles of a pair
  // are written, so exactly one is on: with markedEntriesOnly 1, toggle 0 goes off and toggle 1
  // on.
  XmToggleButtonSetState(m_toggles[0], marked ? False : True, False);
  XmToggleButtonSetState(m_toggles[1], marked ? True : False, False);
  XmToggleButtonSetState(m_toggles[2], fields ? False : True, False);
  XmToggleButtonSetState(m_toggles[3], fields ? True : False, False);
}

int CAddrBookPrint::ReadRadioButtons() {
  // Reading the first toggle of a pair is enough, since the pair is exclusive: if "all entries" is
  // off, markedEntriesOnly becomes 1.
  markedEntriesOnly = XmToggleButtonGetState(m_toggles[0]) ? 0 : 1;
  columnFieldsOnly = XmToggleButtonGetState(m_toggles[2]) ? 0 : 1;
  return 1;
}

void CAddrBookPrint::OnPrint() {
  // A result of 0 stops here, so the common dialog's print step is not reached; OnPreview follows
  // the same rule.
  if (Apply() == 0) return;
  CDefaultPrint::OnPrint();
}

void CAddrBookPrint::OnPreview() {
  if (Apply() == 0) return;
  CDefaultPrint::OnPreview();
}

void CAddrBookPrint::OnHelp() { ShowHelpForWidget(m_form, kHelpTopic); }
