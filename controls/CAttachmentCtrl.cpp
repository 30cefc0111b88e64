/*
 * Builds one row of a form: three push buttons, an icon button and a label for the file name.
 * Callers set which buttons can be pressed and which name is shown; presses on the four buttons
 * meet in one static callback, which turns them into broadcasts carrying the panel's address. The
 * callback reads the sensitivity of the Save As button back from the widget, so what was last set
 * there also decides whether the icon answers. Setting the buttons or the name has no effect while
 * there is no form.
 */
#include "controls/CAttachmentCtrl.h"

#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>

#include "controls/ControlMessages.h"
#include "platform/epak/epak.h"
#include "ui/CUtils.h"

namespace {
// A sheet of paper with a folded corner: the picture of an attached file.
const char* kDocumentXpm[] = {
    "16 16 3 1",
    "  c None",
    ". c #000000",
    "+ c #FFFFFF",
    "  .........     ",
    "  .+++++++..    ",
    "  .+++++++.+.   ",
    "  .+++++++.++.  ",
    "  .+++++++..... ",
    "  .+++++++++++. ",
    "  .+.......+++. ",
    "  .+++++++++++. ",
    "  .+.........+. ",
    "  .+++++++++++. ",
    "  .+.........+. ",
    "  .+++++++++++. ",
    "  .+......++++. ",
    "  .+++++++++++. ",
    "  ............. ",
    "                ",
};

// A Motif label that was given no label string shows its widget's name. A text equal to the name
// therefore means that no resource supplied one: "btn_attach" becomes "Attach...", while a text
// from the resources stays.
void DefaultLabel(Widget w, const char* text) {
  KDR_String shown;
  GetLabelString(w, shown);
  if (shown.Compare(XtName(w)) == 0) SetLabelString(w, KDR_String(text));
}
}  // namespace

CAttachmentCtrl::CAttachmentCtrl(const char* name) : BxUIComponent(name) {}

CAttachmentCtrl::~CAttachmentCtrl() {
  if (_w != nullptr) {
    Display* display = XtDisplay(_w);
    // XFreePixmap needs a display, taken here from the form. Picture and mask are tested one by
    // one against the value they start with, so a pixmap that was not made is not freed.
    if (m_picture != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, m_picture);
    if (m_mask != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, m_mask);
  }
}

const char* CAttachmentCtrl::className() { return "CAttachmentCtrl"; }

void CAttachmentCtrl::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmFormWidgetClass, parent, nullptr);
  installDestroyHandler();
  m_attach = XtVaCreateManagedWidget("btn_attach", xmPushButtonWidgetClass, _w,
                                     XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                     XmATTACH_FORM, nullptr);
  // The left attachment names a widget that must already exist, so the row is created from left to
  // right.
  m_saveAs = XtVaCreateManagedWidget("btn_saveas", xmPushButtonWidgetClass, _w,
                                     XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                     XmATTACH_WIDGET, XmNleftWidget, m_attach, XmNleftOffset, 4,
                                     nullptr);
  m_remove = XtVaCreateManagedWidget("btn_remove", xmPushButtonWidgetClass, _w,
                                     XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment,
                                     XmATTACH_WIDGET, XmNleftWidget, m_saveAs, XmNleftOffset, 4,
                                     nullptr);
  DefaultLabel(m_attach, "Attach...");
  DefaultLabel(m_saveAs, "Save As...");
  DefaultLabel(m_remove, "Remove");
  Arg args[1];
  XtSetArg(args[0], const_cast<char*>("iconPlacement"), xi::IconOnly);
  m_icon = XiCreateIconButton(_w, "btn_select", args, 1);
  XtVaSetValues(m_icon, XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_WIDGET,
                XmNleftWidget, m_remove, XmNleftOffset, 12, nullptr);
  // The name takes the rest of the row from its left end, so that a name
  // set after the row was laid out shows whole, not centred in the width
  // of the one before.
  m_name = XtVaCreateWidget("label_name", xmLabelWidgetClass, _w, XmNtopAttachment,
                            XmATTACH_FORM, XmNbottomAttachment, XmATTACH_OPPOSITE_WIDGET,
                            XmNbottomWidget, m_attach, XmNleftAttachment, XmATTACH_WIDGET,
                            XmNleftWidget, m_icon, XmNleftOffset, 4, XmNrightAttachment,
                            XmATTACH_FORM, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
  if (BxCreatePixmapsFromXpm(m_icon, const_cast<char**>(kDocumentXpm), &m_picture, &m_mask))
    XtVaSetValues(m_icon, XmNpixmap, m_picture, nullptr);
  XtAddCallback(m_attach, XmNactivateCallback, ButtonCB, this);
  XtAddCallback(m_saveAs, XmNactivateCallback, ButtonCB, this);
  XtAddCallback(m_remove, XmNactivateCallback, ButtonCB, this);
  XtAddCallback(m_icon, XmNactivateCallback, ButtonCB, this);
}

void CAttachmentCtrl::SetButtons(bool attach, bool saveAs, bool remove) {
  if (!_w) return;
  XtSetSensitive(m_attach, attach ? True : False);
  XtSetSensitive(m_saveAs, saveAs ? True : False);
  XtSetSensitive(m_remove, remove ? True : False);
}

void CAttachmentCtrl::ShowName(const KDR_String& name, const KDR_AttachType&) {
  if (!_w) return;
  if (name.IsEmpty()) {
    XtUnmanageChild(m_name);
    XtUnmanageChild(m_icon);
    return;
  }
  // The text goes in before the widgets are managed, so that the label does not appear with the
  // previous name first.
  SetLabelString(m_name, name);
  XtManageChild(m_icon);
  XtManageChild(m_name);
}

// The widget pressed selects the message. The icon needs its extra test because SetButtons leaves
// the icon's own sensitivity alone: after SetButtons(true, false, true) it can still be pressed,
// but nothing is broadcast.
void CAttachmentCtrl::ButtonCB(Widget w, XtPointer client, XtPointer) {
  CAttachmentCtrl* self = static_cast<CAttachmentCtrl*>(client);
  uintptr_t param = reinterpret_cast<uintptr_t>(self);
  if (w == self->m_attach) {
    self->BroadcastMessage(kMsgAttach, param);
  } else if (w == self->m_remove) {
    self->BroadcastMessage(kMsgRemove, param);
  } else if (w == self->m_saveAs || (w == self->m_icon && XtIsSensitive(self->m_saveAs))) {
    self->BroadcastMessage(kMsgSaveAs, param);
  }
}
