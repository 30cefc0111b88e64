// The about dialogs.
#include "app/CAbout.h"

#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include "app/CApplication.h"
#include "app/RemoteControl.h"
#include "controls/CScrolledText.h"
#include "foundation/KDR_String.h"
#include "platform/epak/epak.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"

namespace {
constexpr int kLogoIcon = 214;

KDR_String Message(uint16_t id) { return KDR_String().LoadString(id); }

// The logo on the form's background; 0 when there is no picture.
Pixmap Logo(Widget form) {
  // Without an application object or an icon table there is no picture, and the dialogs still open
  // with a text label in its place.
  CApplicationBase* app = CApplicationBase::GetApplication();
  CIconTable* icons = app != nullptr ? app->GetIconTable() : nullptr;
  if (icons == nullptr) return 0;
  Pixel background = 0;
  XtVaGetValues(form, XmNbackground, &background, nullptr);
  Pixmap p = icons->GetIconOnBackground(kLogoIcon, background);
  // Motif's own mark for a missing pixmap becomes 0, so that LogoLabel and FreeLogo have a single
  // value to test and XFreePixmap never gets the mark.
  return p == XmUNSPECIFIED_PIXMAP ? 0 : p;
}

// The widget only supplies the display. Nothing happens for pixmap 0 or a null widget.
void FreeLogo(Widget w, Pixmap p) {
  if (p != 0 && w != nullptr) XFreePixmap(XtDisplay(w), p);
}

// With logo 0 the label is of string type and shows its label string, which Motif takes from the
// widget's name unless a resource sets it.
Widget LogoLabel(const char* name, Widget form, Pixmap logo) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNlabelType,
                                 logo != 0 ? XmPIXMAP : XmSTRING, XmNlabelPixmap,
                                 logo != 0 ? logo : XmUNSPECIFIED_PIXMAP, nullptr);
}
}  // namespace

// --- CDlgAbout -------------------------------------------------------------------------

void (*CDlgAbout::s_onCreated)(CDlgAbout* dialog) = nullptr;

CDlgAbout::CDlgAbout(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  // A virtual call in a constructor stays in this class: an override of create in a derived class
  // is not reached from here.
  create(m_shell);
}

CDlgAbout::~CDlgAbout() {
  // The form first, in one piece (the text's widgets and the labels that
  // show the logo go with it), then the component and the pixmap.
  destroyWidget();
  delete data_about;
  FreeLogo(m_shell, m_logo);
}

void CDlgAbout::create(Widget parent) {
  // The defaults come before the first widget, because Xt reads a widget's resources when it
  // creates the widget.
  setDefaultResources(XtParent(parent), XtName(parent));
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNautoUnmanage, False,
                            XmNresizePolicy, XmRESIZE_GROW, XmNshadowThickness, 0, nullptr);
  // The base component works on _w, so it is set before the destroy handler is installed.
  _w = m_form;
  installDestroyHandler();

  m_logo = Logo(m_form);
  corp_Logo = LogoLabel("corp_Logo", m_form, m_logo);
  XtVaSetValues(corp_Logo, XmNx, 40, XmNy, 20, nullptr);
  // The version lines and OK sit 70 pixels down, or below a taller logo.
  Dimension logoHeight = 0;
  XtVaGetValues(corp_Logo, XmNheight, &logoHeight, nullptr);
  // A logo 60 pixels high gives 20 + 60 + 10 = 90, so the lines move down to 90. One 30 high gives
  // 60, and the minimum of 70 holds.
  int top = 20 + logoHeight + 10 > 70 ? 20 + logoHeight + 10 : 70;
  // OK is made before the version label and the frame because both are attached to it: the label
  // ends at its left side and the frame starts below it. The form places them through these
  // attachments, so the order of creation matters.
  btn_ok = XtVaCreateManagedWidget(
      "btn_ok", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, top,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  KDR_String version(CApplication::GetClientText());
  version += "\n";
  version += CApplication::GetVersionText();
  version_label = XtVaCreateManagedWidget(
      "version_label", xmLabelWidgetClass, m_form, XmNalignment, XmALIGNMENT_BEGINNING,
      XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNtopAttachment, XmATTACH_FORM,
      XmNtopOffset, top, XmNrightAttachment, XmATTACH_WIDGET, XmNrightWidget, btn_ok,
      XmNrightOffset, 10, nullptr);
  ::SetLabelString(version_label, version);

  frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNshadowThickness, 1, XmNtopAttachment,
      XmATTACH_WIDGET, XmNtopWidget, btn_ok, XmNtopOffset, 8, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 8,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 12, nullptr);
  data_about = new CScrolledText("data_about");
  data_about->create(frame);
  // The frame is attached to the form on its other three sides, so the size asked for here largely
  // decides the dialog's initial size.
  XtVaSetValues(data_about->baseWidget(), XmNwidth, 409, XmNheight, 276, nullptr);
  XtVaSetValues(data_about->GetTextWidget(), XmNwordWrap, True, nullptr);
  data_about->SetEditable(false);
  KDR_String notices;
  // Five messages are joined, each followed by an empty line, the last one too.
  for (uint16_t id = 4510; id <= 4514; ++id) {
    notices += Message(id);
    notices += "\n\n";
  }
  data_about->SetText(notices);
  data_about->manage();

  // The dialog itself travels as the callback's client data, and OkCallback turns it back into an
  // object.
  XtAddCallback(btn_ok, XmNactivateCallback, OkCallback, this);
  SetDefaultButtonKeepingWidths(m_form, btn_ok, {btn_ok});
}

// The object lives for one showing only. The hook runs when all widgets exist but the modal loop
// has not started, and the result is kept in a local because the dialog is deleted before it is
// returned.
int CDlgAbout::Show(Widget parent) {
  CDlgAbout* dialog = new CDlgAbout("CDlgAbout", parent);
  if (s_onCreated != nullptr) s_onCreated(dialog);
  int result = dialog->RunModal(dialog);
  delete dialog;
  return result;
}

// Only the result is set here. The object is still in use by the modal loop, and Show deletes it
// after RunModal has returned.
void CDlgAbout::OnOK() { SetResult(2); }

void CDlgAbout::OkCallback(Widget, XtPointer self, XtPointer) {
  // The cast names the same class that was passed as this. The class has two bases, so casting the
  // untyped pointer to one of them could give a wrong address.
  static_cast<CDlgAbout*>(self)->OnOK();
}

// --- CAboutServerDialog ----------------------------------------------------------------

void (*CAboutServerDialog::s_onCreated)(CAboutServerDialog* dialog) = nullptr;

CAboutServerDialog::CAboutServerDialog(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, false) {
  create(m_shell);
}

CAboutServerDialog::~CAboutServerDialog() {
  // As ~CDlgAbout: the form in one piece, then the component and the logo.
  destroyWidget();
  delete text;
  FreeLogo(m_shell, m_logo);
}

// Static, so the command can be had without a dialog. A message text of "abc" would give
// "openUrl(abc)". The temporary message lives until the whole expression is done, so its buffer is
// still valid while it is appended.
std::string CAboutServerDialog::GoCommand() {
  return std::string("openUrl(") + Message(4818).GetBuffer() + ")";
}

// The layout is built from both ends: the logo at the top, OK at the bottom with the address row
// above it, and then the frame stretched over what is left between. The frame comes last because
// it is attached to both the logo and the row.
void CAboutServerDialog::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  // With XmNautoUnmanage off, Motif does not take the form down when a button in it is pressed.
  // Otherwise Go would hide the dialog as OK does.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNautoUnmanage, False,
                            XmNresizePolicy, XmRESIZE_GROW, XmNnoResize, True, nullptr);
  _w = m_form;
  installDestroyHandler();

  m_logo = Logo(m_form);
  corp_logo = LogoLabel("corp_logo", m_form, m_logo);
  XtVaSetValues(corp_logo, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
                XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, XmNrightAttachment,
                XmATTACH_FORM, XmNrightOffset, 10, nullptr);

  // The positions are hundredths of the form's width unless its fraction base is changed. From 39
  // to 61 the button takes 22 percent and stays centred on 50 when the width changes.
  btn_ok = XtVaCreateManagedWidget(
      "btn_ok", xmPushButtonWidgetClass, m_form, XmNheight, 30, XmNbottomAttachment,
      XmATTACH_FORM, XmNbottomOffset, 8, XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition,
      39, XmNrightAttachment, XmATTACH_POSITION, XmNrightPosition, 61, nullptr);
  // The row hangs above OK and has no top attachment, so its own height decides where the frame
  // above it ends.
  rowColumn = XtVaCreateManagedWidget(
      "rowColumn", xmRowColumnWidgetClass, m_form, XmNorientation, XmHORIZONTAL,
      XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, btn_ok, XmNbottomOffset, 10,
      XmNleftAttachment, XmATTACH_POSITION, XmNleftPosition, 30, nullptr);
  s_url = XtVaCreateManagedWidget("s_url", xmLabelWidgetClass, rowColumn, nullptr);
  ::SetLabelString(s_url, Message(4818));
  // Clicking Go leaves the keyboard focus where it was, so that Return
  // stays on OK, the default button.
  Arg args[2];
  XtSetArg(args[0], XmNrecomputeSize, False);
  XtSetArg(args[1], XmNtraversalOn, False);
  btn_go = XiCreateIconButton(rowColumn, "btn_go", args, 2);
  ::SetLabelString(btn_go, KDR_String("Go"));
  XtManageChild(btn_go);

  frame = XtVaCreateManagedWidget(
      "frame", xmFrameWidgetClass, m_form, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
      corp_logo, XmNtopOffset, 10, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
      rowColumn, XmNbottomOffset, 10, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
  text = new CScrolledText("text");
  text->create(frame);
  XtVaSetValues(text->baseWidget(), XmNwidth, 467, XmNheight, 146, nullptr);
  XtVaSetValues(text->GetTextWidget(), XmNmarginWidth, 2, XmNmarginHeight, 2, XmNwordWrap,
                True, nullptr);
  text->SetEditable(false);
  // The two messages are separated by one empty line, with nothing added after the second.
  KDR_String body = Message(4816);
  body += "\n\n";
  body += Message(4817);
  text->SetText(body);
  text->manage();

  XtAddCallback(btn_ok, XmNactivateCallback, OkCallback, this);
  XtAddCallback(btn_go, XmNactivateCallback, GoCallback, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_ok, nullptr);
  SetShellTitle(m_shell, Message(4819));
}

// Runs like CDlgAbout::Show: hook, modal loop, delete, then the saved result.
int CAboutServerDialog::Show(Widget parent) {
  CAboutServerDialog* dialog = new CAboutServerDialog("CAboutServerDialog", parent);
  if (s_onCreated != nullptr) s_onCreated(dialog);
  int result = dialog->RunModal(dialog);
  delete dialog;
  return result;
}

// No result is set, so the modal loop goes on. The command string is a temporary that lasts until
// the call returns.
void CAboutServerDialog::OnGo() { OpenUrlInBrowser(GoCommand().c_str()); }
void CAboutServerDialog::OnOK() { SetResult(2); }

void CAboutServerDialog::OkCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CAboutServerDialog*>(self)->OnOK();
}
void CAboutServerDialog::GoCallback(Widget, XtPointer self, XtPointer) {
  static_cast<CAboutServerDialog*>(self)->OnGo();
}
