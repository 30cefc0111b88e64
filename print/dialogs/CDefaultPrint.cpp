/*
 * Builds and runs a modal Motif dialog for printing a request, keeping the chosen printer
 * configuration and layout in the option objects it inherits from. A static entry point constructs
 * the dialog, which builds its widgets, then loads the current settings, fills both lists and runs
 * the modal loop. List changes arrive as messages and load the chosen record, while button presses
 * arrive through one Xt callback that dispatches to virtual handlers. Before another dialog takes
 * over, the handlers write the current ids out; after setup or options they read them back and
 * refill the list concerned.
 */
#include "print/dialogs/CDefaultPrint.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <memory>

#include "app/CHelp.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "print/dialogs/CPrintStatus.h"
#include "print/dialogs/CPrintToFile.h"
#include "print/dialogs/CPrinterSetup.h"
#include "print/dialogs/PrintDialogSupport.h"
#include "foundation/CFile.h"
#include "ui/CUtils.h"

namespace {
constexpr uint16_t kHelpTopic = 10023;

// The hook is a function-local static, built on first use, so it can be set during static
// initialization elsewhere. The reference returned is what lets the setter assign through it.
CDefaultPrint::PreviewHook& Preview() {
  static CDefaultPrint::PreviewHook hook;
  return hook;
}

CDefaultPrint::OptionsHook& Options() {
  static CDefaultPrint::OptionsHook hook;
  return hook;
}

// The cast to the TComboBox base comes first because a base subobject may lie at another address
// than the whole control. ListenToMessage compares this value with the message's param.
uintptr_t Sender(CU32ComboBox* combo) {
  return reinterpret_cast<uintptr_t>(static_cast<TComboBox<unsigned int>*>(combo));
}

Widget ColumnButton(const char* name, Widget form, Widget above) {
  Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, form, XmNwidth, 100,
                                     XmNheight, 30, XmNrecomputeSize, False, nullptr);
  // The first button hangs from the form's top right corner; each later one goes 5 pixels under
  // its predecessor and takes over its right edge, so moving the first moves the column.
  if (above == nullptr)
    XtVaSetValues(b, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNrightAttachment,
                  XmATTACH_FORM, XmNrightOffset, 11, nullptr);
  else
    XtVaSetValues(b, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 5,
                  XmNrightAttachment, XmATTACH_OPPOSITE_WIDGET, XmNrightWidget, above, nullptr);
  return b;
}

// A titled frame with its form, the combo box and the button inside.
Widget ChoiceFrame(const char* frameName, const char* titleName, const char* formName,
                   int formHeight, const char* comboName, const char* buttonName, Widget parent,
                   CU32ComboBox** combo, Widget* button) {
  Widget form = nullptr;
  Widget frame = printdlg::TitledFrame(frameName, titleName, formName, parent, &form);
  XtVaSetValues(form, XmNheight, formHeight, nullptr);
  // The list before its button, the order Tab goes (the button a stop of
  // its own).
  *combo = new CU32ComboBox(comboName);
  (*combo)->create(form);
  *button = XtVaCreateManagedWidget(buttonName, xmPushButtonWidgetClass, form, XmNwidth, 100,
                                    XmNheight, 30, XmNrecomputeSize, False, XmNnavigationType,
                                    XmTAB_GROUP, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                                    XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  // Attached only now because the right edge refers to the button, which has to exist first. The
  // list takes up whatever width the button leaves.
  XtVaSetValues((*combo)->baseWidget(), XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_WIDGET, XmNrightWidget, *button, XmNrightOffset, 7, nullptr);
  (*combo)->manage();
  return frame;
}
}  // namespace

void (*CDefaultPrint::s_onCreated)(CDefaultPrint* dialog) = nullptr;

void CDefaultPrint::SetPreviewHook(PreviewHook hook) { Preview() = std::move(hook); }
const CDefaultPrint::PreviewHook& CDefaultPrint::GetPreviewHook() { return Preview(); }
void CDefaultPrint::SetOptionsHook(OptionsHook hook) { Options() = std::move(hook); }
const CDefaultPrint::OptionsHook& CDefaultPrint::GetOptionsHook() { return Options(); }

void CDefaultPrint::Print(Widget parent, KDR_PagesToPrint* request, int create) {
  PrintAs(parent, request, KDR_String("file"), create);
}

void CDefaultPrint::PrintAs(Widget parent, KDR_PagesToPrint* request, const KDR_String& name,
                            int create) {
  // A create argument of 0 becomes 1 here, since Initialize uses both combo boxes without a null
  // check and so needs the widgets built.
  std::unique_ptr<CDefaultPrint> dialog(
      new CDefaultPrint("CDefaultPrint", parent, request, create != 0 ? create : 1));
  dialog->Initialize();
  dialog->SetFileName(name);
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  dialog->RunModal(dialog.get());
}

CDefaultPrint::CDefaultPrint(const char* name, Widget parent, KDR_PagesToPrint* request,
                             int create)
    : BxUIComponent(name), CDialog(name, parent, true), m_request(request) {
  // A virtual call made in a constructor reaches this class's create and CreateExtraControls, not
  // a derived class's overrides. A derived dialog with controls of its own has to pass 0 and call
  // create once it is constructed.
  if (create != 0) this->create(m_shell);
}

// Listening stops first, and the two menu pointers are cleared because they alias the combo boxes
// deleted below. The widgets go before the control objects that wrap them. The null checks cover a
// dialog whose create was never called.
CDefaultPrint::~CDefaultPrint() {
  if (m_layoutCombo != nullptr) m_layoutCombo->RemoveListener(this);
  if (m_printerCombo != nullptr) m_printerCombo->RemoveListener(this);
  layoutMenu = nullptr;
  configMenu = nullptr;
  destroyWidget();
  delete m_layoutCombo;
  delete m_printerCombo;
}

void CDefaultPrint::create(Widget parent) {
  // Comes before any widget is made, because Xt reads resource defaults at creation time.
  setDefaultResources(XtParent(parent), XtName(parent));
  // With XmNautoUnmanage off, pressing a button does not take the form down by itself; the
  // handlers decide, which lets OnPrint return with the dialog still up.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNheight, 200, XmNresizePolicy,
                            XmRESIZE_GROW, XmNnoResize, True, XmNautoUnmanage, False,
                            XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
  _w = m_form;
  installDestroyHandler();
  // Creation order matters: each button is attached to the one before it, and frame1 below is
  // attached to btn_ok.
  btn_ok = ColumnButton("btn_ok", m_form, nullptr);
  btn_cancel = ColumnButton("btn_cancel", m_form, btn_ok);
  btn_help = ColumnButton("btn_help", m_form, btn_cancel);
  btn_preview = ColumnButton("btn_preview", m_form, btn_help);
  frame1 = ChoiceFrame("frame1", "lblPrinter1", "formSetup", 61, "cmbPrinterName", "btn_setup",
                       m_form, &m_printerCombo, &btn_setup);
  XtVaSetValues(frame1, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment, XmATTACH_WIDGET,
                XmNrightWidget, btn_ok, XmNrightOffset, 20, nullptr);
  frame4 = ChoiceFrame("frame4", "lblLayout1", "formOptions", 60, "cmbLayoutName",
                       "btn_options", m_form, &m_layoutCombo, &btn_options);
  XtVaSetValues(frame4, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, frame1, XmNtopOffset,
                10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_OPPOSITE_WIDGET, XmNrightWidget, frame1, nullptr);
  for (Widget b : {btn_ok, btn_cancel, btn_help, btn_preview, btn_setup, btn_options})
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
  CreateExtraControls(m_form);
  SetDefaultButtonKeepingWidths(m_form, btn_ok, {btn_ok, btn_cancel, btn_help, btn_preview});
  XtVaSetValues(m_form, XmNcancelButton, btn_cancel, nullptr);
  XtAddCallback(m_form, XmNhelpCallback, ButtonCB, this);
  layoutMenu = m_layoutCombo;
  configMenu = m_printerCombo;
  // Sensitivity is decided once, here, so a hook installed later does not enable the button of a
  // dialog already built.
  XtSetSensitive(btn_preview, Preview() ? True : False);
  XtSetSensitive(btn_options, Options() ? True : False);
}

void CDefaultPrint::OnBeforePopup() {
  // The lists span their frames, which span the dialog: the dialog widens
  // by what the more cramped list lacks.
  int more = 0;
  for (CU32ComboBox* combo : {m_printerCombo, m_layoutCombo})
    if (combo != nullptr) more = std::max(more, combo->WidthMissing());
  if (more <= 0) return;
  Dimension width = 0;
  XtVaGetValues(m_form, XmNwidth, &width, nullptr);
  // For example, a form 500 wide whose lists lack 30 and 12 pixels becomes 530: the larger lack
  // counts, not the sum, as both lists widen together.
  const Dimension wider = static_cast<Dimension>(width + more);
  XtVaSetValues(m_shell, XmNwidth, wider, nullptr);
  XtVaSetValues(m_form, XmNwidth, wider, nullptr);
}

void CDefaultPrint::CreateExtraControls(Widget) {}
void CDefaultPrint::ReadExtraControls() {}

void CDefaultPrint::SetFormHeight(int height) {
  XtVaSetValues(m_form, XmNheight, static_cast<Dimension>(height), nullptr);
}

// Needs the widgets from create. Each list is filled before its current id is selected, as the
// entry has to exist to be found.
void CDefaultPrint::Initialize() {
  CPrinterConfig::LoadCurrent();
  KDR_PrintingOptions::LoadCurrent();
  m_layoutCombo->SetColumns(44);
  m_printerCombo->SetColumns(44);
  m_layoutCombo->SetVisibleItemCount(8);
  m_printerCombo->SetVisibleItemCount(4);
  m_layoutCombo->AddListener(this);
  m_printerCombo->AddListener(this);
  FillMenu();
  m_printerCombo->SelectValue(configId);
  FillLayoutMenu();
  m_layoutCombo->SelectValue(static_cast<unsigned int>(layoutId));
}

void CDefaultPrint::SetFileName(KDR_String name) {
  char buffer[512];
  KDR_MakePrintFileName(name.GetBuffer(), buffer, sizeof buffer);
  m_fileName = buffer;
}

void CDefaultPrint::ListenToMessage(uint32_t message, uintptr_t param) {
  if (message == kMsgValueChanged && param == Sender(m_printerCombo)) {
    unsigned int id = configId;
    // Without a selected value the previous configId stays and nothing is loaded.
    if (m_printerCombo->GetSelectedValue(id)) {
      configId = static_cast<uint16_t>(id);
      CPrinterConfig::Load(configId);
    }
    return;
  }
  if (message == kMsgValueChanged && param == Sender(m_layoutCombo)) {
    unsigned int id = 0;
    if (m_layoutCombo->GetSelectedValue(id)) {
      layoutId = static_cast<int32_t>(id);
      KDR_PrintingOptions::Load(layoutId);
    }
    return;
  }
  CDialog::ListenToMessage(message, param);
}

void CDefaultPrint::WriteCurrentIds() {
  WriteCurrentLayout();
  WriteCurrentId();
}

void CDefaultPrint::OnPrint() {
  // Written before the file question, so the ids stay written even if the user then declines the
  // file.
  WriteCurrentIds();
  ReadExtraControls();
  // These are references to the dialog's own base objects, not copies, so the print run works on
  // the settings held here.
  CPrinterConfig& config = *this;
  KDR_PrintingOptions& options = *this;
  if (destination == 0) {
    std::unique_ptr<CTempFile> temp(new CTempFile());
    CPrintStatus::Run(m_shell, &options, m_request, &config, temp.get());
  } else {
    std::unique_ptr<CFile> proposed(new CFile(m_fileName));
    CFile* chosen = proposed.get();
    bool ok = CPrintToFile::Run(m_shell, &chosen);
    // Run may replace the pointer with another CFile. Only then does accepted own it; if it is
    // unchanged, proposed remains the sole owner, which avoids a double delete. Both outlive the
    // print run.
    std::unique_ptr<CFile> accepted(chosen != proposed.get() ? chosen : nullptr);
    if (!ok) return;  // the print dialog stays open for another try
    CPrintStatus::Run(m_shell, &options, m_request, &config, chosen);
  }
  SetResult(2);
}

void CDefaultPrint::OnPreview() {
  if (!Preview()) return;
  // Insensitive while the hook runs, so a second press cannot start another preview from within
  // the first.
  XtSetSensitive(btn_preview, False);
  WriteCurrentIds();
  CPrinterConfig copy = *this;
  int index = copy.GetPaperIndex(paperId);
  if (index == 0) index = copy.GetPaperIndex(copy.paperId);
  int32_t width = 0, height = 0;
  KDR_PrintingOptions::GetPaperSize(index, &width, &height);
  KDR_PrintingOptions& options = *this;
  // Orientation 1 passes the sheet as it is; otherwise the sides are swapped and the landscape
  // flag set. A 2100 by 2970 sheet is then previewed as 2970 by 2100 with flag 1.
  if (orientation == 1)
    Preview()(m_shell, &options, m_request, width, height, 0);
  else
    Preview()(m_shell, &options, m_request, height, width, 1);
  XtSetSensitive(btn_preview, True);
}

void CDefaultPrint::OnOptions() {
  if (!Options()) return;
  WriteCurrentLayout();
  Options()(m_shell, m_request);
  // The options dialog may have changed the layouts or which one is current, so the id is read
  // back before the list is rebuilt and the entry reselected.
  ReadCurrentLayout();
  FillLayoutMenu();
  SelectLayout(layoutId);
}

void CDefaultPrint::OnSetup() {
  // Same round trip as OnOptions, for the configuration: write, run the dialog, read back, refill,
  // reselect.
  WriteCurrentId();
  CPrinterSetup::Run(m_shell);
  ReadCurrentId();
  FillMenu();
  SelectConfig(configId);
}

void CDefaultPrint::OnCancel() { SetResult(3); }

void CDefaultPrint::OnHelp() { ShowHelpForWidget(m_form, kHelpTopic); }

// Help is the fall-through case: it serves btn_help and also the form's own help callback, where w
// is the form and matches no button.
void CDefaultPrint::ButtonCB(Widget w, XtPointer self, XtPointer) {
  CDefaultPrint* d = static_cast<CDefaultPrint*>(self);
  if (w == d->btn_ok) d->OnPrint();
  else if (w == d->btn_cancel) d->OnCancel();
  else if (w == d->btn_preview) d->OnPreview();
  else if (w == d->btn_setup) d->OnSetup();
  else if (w == d->btn_options) d->OnOptions();
  else d->OnHelp();
}
