// The "Meeting Colors" dialog.
#include "prefdialogs/CColorEntries.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <memory>

#include "app/CHelp.h"
#include "controls/CU32ComboBox.h"
#include "controls/ControlMessages.h"
#include "data/KDR_Database.h"
#include "platform/epak/epak.h"
#include "prefdialogs/PrefDialogSupport.h"
#include "prefs/KDR_CalPrefsDlog.h"
#include "ui/CApplicationBase.h"
#include "ui/CColorTable.h"
#include "ui/CIconTable.h"

namespace {
constexpr uint16_t kHelpTopic = 10015;
constexpr int kSwatchIcon = 210;
// The position in this table is the scheme number used for colours, buttons and swatches.
// Positions 0 to 4 belong to the importance panel, 5 to 10 to attendance and 11 to 14 to
// ownership, so a change of order must also be made in create.
const char* const kLegendNames[CColorEntries::kLegendCount] = {
    "btn_extremely",    "btn_very",           "btn_normal",
    "btn_veryLow",      "btn_not",            "btn_accepted",
    "btn_unconfirmed",  "btn_refused",        "btn_acceptedTentative",
    "btn_unconfirmedTentative", "btn_refusedTentative", "btn_owned",
    "btn_invitedTo",    "btn_ownedTentative", "btn_invitedTentative"};

// All three panels hang below the same widget at the same offsets, so they occupy the same place
// and only one may be managed at a time. The argument array is exactly full; another resource
// needs a larger one.
Widget MakePanel(const char* name, Widget form, Widget below, bool equal, int fill) {
  Arg args[8];
  Cardinal n = 0;
  XtSetArg(args[n], XmNorientation, XmVERTICAL), ++n;
  XtSetArg(args[n], const_cast<char*>("equalSize"), equal ? True : False), ++n;
  XtSetArg(args[n], const_cast<char*>("fillOption"), fill), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET), ++n;
  XtSetArg(args[n], XmNtopWidget, below), ++n;
  XtSetArg(args[n], XmNtopOffset, 10), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 12), ++n;
  Widget panel = XiCreateButtonBox(form, name, args, n);
  XtManageChild(panel);
  return panel;
}
}  // namespace

void (*CColorEntries::s_onCreated)(CColorEntries* dialog) = nullptr;

CColorEntries::CColorEntries(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true) {
  // The tables are fetched before InitLegend draws from them. Without an application both stay
  // null and SetSwatch does nothing.
  CApplicationBase* app = CApplicationBase::GetApplication();
  if (app != nullptr) {
    m_colors = app->GetColorTable();
    m_icons = app->GetIconTable();
  }
  create(m_shell);
  InitLegend();
}

CColorEntries::~CColorEntries() {
  // The combo box must forget this listener while both objects still exist.
  if (combo_scheme != nullptr) combo_scheme->RemoveListener(this);
  // The swatches are freed once no widget shows them; the display is
  // taken while the form still stands.
  Display* display = m_form != nullptr ? XtDisplay(m_form) : nullptr;
  destroyWidget();
  m_form = nullptr;
  delete combo_scheme;
  for (Pixmap& p : m_swatches) {
    // Zero and XmUNSPECIFIED_PIXMAP mark swatches that hold no pixmap to free.
    if (display != nullptr && p != 0 && p != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, p);
    p = 0;
  }
}

// Any mode other than 0 or 1 gives the ownership panel.
Widget CColorEntries::Panel(int mode) const {
  return mode == 0 ? importanceLevel : mode == 1 ? attendanceStatus : entryOwnership;
}

void CColorEntries::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // With XmNautoUnmanage off, pressing a button does not make Motif take the form down, so OkCB
  // can leave the dialog open after a failure.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNwidth, 381, XmNheight, 361,
                            XmNnoResize, True, XmNresizePolicy, XmRESIZE_NONE, XmNautoUnmanage,
                            False, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, nullptr);
  _w = m_form;
  installDestroyHandler();
  XtAddCallback(m_form, XmNhelpCallback, HelpCB, this);
  Widget label = prefdlg::Label("s_colorBy", m_form);
  XtVaSetValues(label, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 12, XmNleftAttachment,
                XmATTACH_FORM, XmNleftOffset, 12, nullptr);
  combo_scheme = new CU32ComboBox("combo_scheme");
  // The three entries get the values 0 to 2, the same numbers that Panel and m_mode use.
  for (uint16_t id = 4030; id <= 4032; ++id)
    combo_scheme->Add(KDR_String().LoadString(id), static_cast<unsigned int>(id - 4030));
  combo_scheme->create(m_form);
  combo_scheme->SetColumns(20);
  combo_scheme->SetVisibleItemCount(3);
  XtVaSetValues(combo_scheme->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                label, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 12,
                nullptr);
  combo_scheme->manage();
  combo_scheme->AddListener(this);

  Widget below = combo_scheme->baseWidget();
  importanceLevel = MakePanel("importanceLevel", m_form, below, true, 2);
  attendanceStatus = MakePanel("attendanceStatus", m_form, below, false, 3);
  entryOwnership = MakePanel("entryOwnership", m_form, below, true, 2);
  for (int scheme = 0; scheme < kLegendCount; ++scheme) {
    // For example, scheme 4 is the last in the importance panel, 5 the first under attendance and
    // 11 the first under ownership.
    Widget panel = scheme < 5 ? importanceLevel : scheme < 11 ? attendanceStatus : entryOwnership;
    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], const_cast<char*>("iconPlacement"), 1), ++n;
    XtSetArg(args[n], XmNshadowThickness, 0), ++n;
    XtSetArg(args[n], XmNhighlightThickness, 0), ++n;
    m_legend[scheme] = XiCreateIconButton(panel, kLegendNames[scheme], args, n);
    XtManageChild(m_legend[scheme]);
  }

  btn_ok = prefdlg::BottomButton(m_form, "btn_ok", 2, 31);
  btn_cancel = prefdlg::BottomButton(m_form, "btn_cancel", 35, 64);
  btn_help = prefdlg::BottomButton(m_form, "btn_help", 67, 96);
  XtAddCallback(btn_ok, XmNactivateCallback, OkCB, this);
  XtAddCallback(btn_cancel, XmNactivateCallback, CancelCB, this);
  XtAddCallback(btn_help, XmNactivateCallback, HelpCB, this);
  // The form can name its default and cancel buttons only after they have been created.
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, XmNcancelButton, btn_cancel, nullptr);
}

// Of the three pixels of a scheme only the first is used, as the background of the icon. The
// pixmap is kept in m_swatches for the destructor to free, so a second call for the same scheme
// would have to free the old one first.
void CColorEntries::SetSwatch(int scheme) {
  if (m_colors == nullptr || m_icons == nullptr) return;
  Pixel first = 0, second = 0, third = 0;
  m_colors->GetSchemePixels(static_cast<uint32_t>(scheme), first, second, third);
  m_swatches[scheme] = m_icons->GetIconOnBackground(kSwatchIcon, first);
  if (m_swatches[scheme] != 0 && m_swatches[scheme] != XmUNSPECIFIED_PIXMAP)
    XtVaSetValues(m_legend[scheme], "pixmap",
                  m_swatches[scheme], nullptr);
}

// Selects the stored colour mode and then calls the message handler directly, so the matching
// panel is shown and m_mode set without waiting for a message from the combo box.
void CColorEntries::InitLegend() {
  for (int scheme = 0; scheme < kLegendCount; ++scheme) SetSwatch(scheme);
  combo_scheme->SelectIndex(
      static_cast<uint16_t>(KDR_CalPrefsDlog::GetCalPrefs()->ColorCode & 0xFFFF));
  ListenToMessage(kMsgValueChanged, prefdlg::Sender<unsigned int>(combo_scheme));
}

void CColorEntries::ListenToMessage(uint32_t message, uintptr_t param) {
  // Messages of another kind or from another sender go on to CDialog.
  if (message != kMsgValueChanged || param != prefdlg::Sender<unsigned int>(combo_scheme)) {
    CDialog::ListenToMessage(message, param);
    return;
  }
  uint16_t index = 0;
  // No selection, or one beyond the list, falls back to entry 0. This keeps m_mode within 0 to 2.
  if (!combo_scheme->GetSelectedIndex(index) || index > 2) {
    index = 0;
    combo_scheme->SelectIndex(0);
  }
  m_mode = index;
  // Manages the chosen panel and unmanages the others: index 1 leaves attendanceStatus alone on
  // view.
  for (int mode = 0; mode < 3; ++mode) {
    if (mode == static_cast<int>(index))
      XtManageChild(Panel(mode));
    else
      XtUnmanageChild(Panel(mode));
  }
}

// Starts from a copy of the current preferences and changes only the colour mode, so the other
// settings are handed over as they were. A failure thrown by the store passes through to OkCB.
void CColorEntries::ApplyMode() {
  KDR_CalPrefs prefs = *KDR_CalPrefsDlog::GetCalPrefs();
  prefs.ColorCode = m_mode;
  KDR_CalPrefsDlog::ApplyCalPrefs(KDR_Database::GetDatabase(), prefs);
}

// Deletes the dialog after the modal loop; 2 is the result that OkCB sets, while CancelCB sets 3.
bool CColorEntries::Run(Widget parent) {
  std::unique_ptr<CColorEntries> dialog(new CColorEntries("CColorEntries", parent));
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  return dialog->RunModal(dialog.get()) == 2;
}

void CColorEntries::OkCB(Widget, XtPointer self, XtPointer) {
  CColorEntries* dialog = static_cast<CColorEntries*>(self);
  // The choice is applied here, before the loop ends, so that a failed
  // store keeps the dialog open.
  try {
    dialog->ApplyMode();
  } catch (int kind) {
    prefdlg::ReportFailure(kind);
    return;
  }
  // Reached only after the choice has been applied.
  dialog->SetResult(2);
}
// Nothing has been stored before OK, so cancelling needs no undoing.
void CColorEntries::CancelCB(Widget, XtPointer self, XtPointer) {
  static_cast<CColorEntries*>(self)->SetResult(3);
}
void CColorEntries::HelpCB(Widget, XtPointer self, XtPointer) {
  ShowHelpForWidget(static_cast<CColorEntries*>(self)->m_form, kHelpTopic);
}
