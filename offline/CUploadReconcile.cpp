// The upload's reconciliation dialog.
#include "offline/CUploadReconcile.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>
#include <Xm/Xm.h>

#include <memory>

#include "controls/CScrolledText.h"
#include "data/KDR_ErrorCodes.h"
#include "foundation/KDR_Except.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"

namespace {
// Width and height of the icon label. With the margins of 5 that create sets on each side, 42 - 2
// * 5 = 32 pixels are left for the picture.
constexpr int kIconSize = 42;

Widget Label(const char* name, Widget form) {
  return XtVaCreateManagedWidget(name, xmLabelWidgetClass, form, XmNalignment,
                                 XmALIGNMENT_BEGINNING, nullptr);
}
}  // namespace

void (*CUploadReconcile::s_onCreated)(CUploadReconcile* dialog) = nullptr;

// Both bases are constructed before the body runs, so create can use m_shell. Called from a
// constructor, the virtual create resolves to this class's own version, even in a derived class.
CUploadReconcile::CUploadReconcile(const char* name, Widget parent)
    : BxUIComponent(name), CDialog(name, parent, true) {
  create(m_shell);
}

CUploadReconcile::~CUploadReconcile() {
  // The display has to be read while the form still exists; XFreePixmap needs it after the widgets
  // are gone.
  Display* display = m_form != nullptr ? XtDisplay(m_form) : nullptr;
  destroyWidget();
  m_form = nullptr;
  // The two scrolled texts are C++ objects that create made with new, so this dialog must delete
  // them itself.
  delete data_offline;
  delete data_host;
  // Neither 0 (Fill has stored nothing) nor Motif's XmUNSPECIFIED_PIXMAP is a pixmap that could be
  // freed.
  if (display != nullptr && m_iconPixmap != 0 && m_iconPixmap != XmUNSPECIFIED_PIXMAP)
    XFreePixmap(display, m_iconPixmap);
}

void CUploadReconcile::create(Widget parent) {
  // Xt reads a widget's resources when it is created, so this call stands before the first widget.
  setDefaultResources(XtParent(parent), XtName(parent));
  // The form is created unmanaged, so its children can be added before it is shown. With
  // XmNautoUnmanage False, Motif does not take the form down by itself when a button is pressed;
  // the callbacks set the result instead.
  m_form = XtVaCreateWidget(_name, xmFormWidgetClass, parent, XmNdialogStyle,
                            XmDIALOG_FULL_APPLICATION_MODAL, XmNresizePolicy, XmRESIZE_GROW,
                            XmNnoResize, True, XmNautoUnmanage, False, XmNwidth, 460, nullptr);
  _w = m_form;
  installDestroyHandler();

  data_icon = XtVaCreateManagedWidget(
      "data_icon", xmLabelWidgetClass, m_form, XmNlabelType, XmPIXMAP, XmNwidth, kIconSize,
      XmNheight, kIconSize, XmNrecomputeSize, False, XmNmarginWidth, 5, XmNmarginHeight, 5,
      XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
      XmNleftOffset, 10, nullptr);
  data_caption = Label("data_caption", m_form);
  // XmATTACH_OPPOSITE_WIDGET measures from the icon's top edge: icon at 10, offset 12, so the
  // caption starts 22 pixels below the form's top.
  XtVaSetValues(data_caption, XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, data_icon,
                XmNtopOffset, 12, XmNleftAttachment, XmATTACH_WIDGET, XmNleftWidget, data_icon,
                XmNleftOffset, 10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10,
                nullptr);

  // Builds one caption with a read-only text of five rows beneath it. The caption is handed back
  // through `label`, the text as the result, whose base widget serves as `above` for the next
  // block. The order of the calls is therefore the order on the screen.
  auto textBlock = [&](const char* caption, const char* name, Widget above, Widget& label) {
    label = Label(caption, m_form);
    XtVaSetValues(label, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, above, XmNtopOffset, 10,
                  XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10, nullptr);
    CScrolledText* text = new CScrolledText(name);
    text->create(m_form);
    text->SetEditable(false);
    text->SetRows(5);
    XtVaSetValues(text->baseWidget(), XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, label,
                  XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                  XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);
    text->manage();
    return text;
  };
  data_offline = textBlock("s_offline", "data_offline", data_icon, s_offline);
  data_host = textBlock("s_host", "data_host", data_offline->baseWidget(), s_host);

  s_action = Label("s_action", m_form);
  XtVaSetValues(s_action, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget,
                data_host->baseWidget(), XmNtopOffset, 10, XmNleftAttachment, XmATTACH_FORM,
                XmNleftOffset, 10, nullptr);
  // The question is a text widget dressed as a label: no shadow, margins, cursor or focus, and the
  // form's own background. Unlike a label it wraps words to its width, and XmNresizeHeight lets it
  // grow with the text.
  Pixel background = 0;
  XtVaGetValues(m_form, XmNbackground, &background, nullptr);
  data_action = XtVaCreateManagedWidget(
      "data_action", xmTextWidgetClass, m_form, XmNeditMode, XmMULTI_LINE_EDIT, XmNwordWrap, True,
      XmNeditable, False, XmNcursorPositionVisible, False, XmNtraversalOn, False,
      XmNmarginWidth, 0, XmNmarginHeight, 0, XmNshadowThickness, 0, XmNresizeHeight, True,
      XmNresizeWidth, False, XmNbackground, background, XmNtopAttachment, XmATTACH_WIDGET,
      XmNtopWidget, s_action, XmNtopOffset, 4, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset,
      10, XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, nullptr);

  // Positions are hundredths of the form's width. At 460 pixels Yes spans 115 to 205 and No 253 to
  // 343.
  btn_yes = XtVaCreateManagedWidget(
      "btn_yes", xmPushButtonWidgetClass, m_form, XmNwidth, 90, XmNrecomputeSize, False,
      XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, data_action, XmNtopOffset, 14,
      XmNbottomAttachment, XmATTACH_FORM, XmNbottomOffset, 10, XmNleftAttachment,
      XmATTACH_POSITION, XmNleftPosition, 25, nullptr);
  btn_No = XtVaCreateManagedWidget(
      "btn_No", xmPushButtonWidgetClass, m_form, XmNwidth, 90, XmNrecomputeSize, False,
      XmNtopAttachment, XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, btn_yes, XmNleftAttachment,
      XmATTACH_POSITION, XmNleftPosition, 55, nullptr);
  XtAddCallback(btn_yes, XmNactivateCallback, YesCallback, this);
  XtAddCallback(btn_No, XmNactivateCallback, NoCallback, this);
  XtVaSetValues(m_form, XmNdefaultButton, btn_yes, nullptr);
}

void CUploadReconcile::Fill() {
  data_offline->SetText(m_offline);
  data_host->SetText(m_host);
  // XmTextSetString takes a plain char* but copies the string, hence the cast.
  XmTextSetString(data_action, const_cast<char*>(m_action.GetBuffer()));
  ::SetLabelString(data_caption, m_caption);
  CApplicationBase* app = CApplicationBase::GetApplication();
  CIconTable* icons = app != nullptr ? app->GetIconTable() : nullptr;
  // The texts are in place by now, so without an icon table or a pixmap the dialog just keeps the
  // icon it had.
  if (icons == nullptr) return;
  Pixel background = 0;
  XtVaGetValues(m_form, XmNbackground, &background, nullptr);
  Pixmap pixmap = icons->GetIconOnBackground(m_icon, background);
  if (pixmap == 0 || pixmap == XmUNSPECIFIED_PIXMAP) return;
  // The label gets the new pixmap before the old one is freed, so it does not refer to a freed
  // pixmap in between.
  XtVaSetValues(data_icon, XmNlabelPixmap, pixmap, nullptr);
  if (m_iconPixmap != 0 && m_iconPixmap != XmUNSPECIFIED_PIXMAP)
    XFreePixmap(XtDisplay(m_form), m_iconPixmap);
  m_iconPixmap = pixmap;
}

void CUploadReconcile::YesCallback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CUploadReconcile*>(clientData)->SetResult(kResultYes);
}

void CUploadReconcile::NoCallback(Widget, XtPointer clientData, XtPointer) {
  static_cast<CUploadReconcile*>(clientData)->SetResult(kResultNo);
}

bool CUploadReconcile::Run(Widget parent, const KDR_String& caption, const KDR_String& offline,
                           const KDR_String& host, const KDR_String& action, uint16_t icon) {
  int result = 0;
  {
    // The inner block destroys the dialog before the result is looked at, so its windows are gone
    // when the caller continues or the exception is raised.
    std::unique_ptr<CUploadReconcile> dialog(new CUploadReconcile("CUploadReconcile", parent));
    dialog->SetData(caption, offline, host, action, icon);
    if (s_onCreated != nullptr) s_onCreated(dialog.get());
    result = dialog->RunModal(dialog.get());
  }
  if (result == kResultYes) return true;
  if (result == kResultNo) return false;
  // Closed by the window manager: no answer; the upload stops quietly.
  KDR_Except::ServiceException("CUploadReconcile", 1, KDR_CODE_CANCELLED);
}
