/*
 * Keeps the toggle's three-way value in m_state and treats the Motif widget as a picture of it.
 * SetState and the press callback both store the value first, then call Show to paint it; the
 * callback alone goes on to tell the listeners.
 */
#include "controls/C3stageToggleButton.h"

#include <Xm/ToggleB.h>

#include "controls/ControlMessages.h"
#include "ui/CUtils.h"

C3stageToggleButton::C3stageToggleButton(const char* name) : BxUIComponent(name) {}

C3stageToggleButton::~C3stageToggleButton() = default;

const char* C3stageToggleButton::className() { return "C3stageToggleButton"; }

void C3stageToggleButton::create(Widget parent) {
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmToggleButtonWidgetClass, parent, nullptr);
  installDestroyHandler();
  // Read before the first Show, which may replace the widget's select colour with black; this copy
  // is what brings the normal colour back.
  XtVaGetValues(_w, XmNselectColor, &m_selectColor, nullptr);
  XtAddCallback(_w, XmNvalueChangedCallback, ValueChangedCB, this);
  Show();
}

void C3stageToggleButton::Show() {
  if (!_w) return;
  Pixel select = m_state < 0 ? BlackPixelOfScreen(XtScreen(_w)) : m_selectColor;
  XtVaSetValues(_w, XmNselectColor, select, nullptr);
  // The last False keeps Motif from calling ValueChangedCB, so painting a state never broadcasts.
  XmToggleButtonSetState(_w, m_state != 0 ? True : False, False);
}

void C3stageToggleButton::SetState(int state) {
  m_state = state < 0 ? -1 : state > 0 ? 1 : 0;
  Show();
}

void C3stageToggleButton::SetSensitive(bool sensitive) {
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void C3stageToggleButton::SetCheckStyle() {
  if (_w) XtVaSetValues(_w, XmNindicatorType, XmN_OF_MANY, XmNindicatorOn, XmINDICATOR_CHECK_BOX,
                        nullptr);
}

void C3stageToggleButton::SetRadioStyle() {
  if (_w) XtVaSetValues(_w, XmNindicatorType, XmONE_OF_MANY, XmNindicatorOn, XmINDICATOR_FILL,
                        nullptr);
}

void C3stageToggleButton::SetLabel(const char* text) {
  if (_w) SetLabelString(_w, KDR_String(text));
}

void C3stageToggleButton::ValueChangedCB(Widget w, XtPointer client, XtPointer) {
  C3stageToggleButton* self = static_cast<C3stageToggleButton*>(client);
  // A mixed toggle is drawn set, so the press has just unset the widget; its value is ignored, and
  // Show sets it again.
  self->m_state = self->m_state < 0 ? 1 : (XmToggleButtonGetState(w) ? 1 : 0);
  self->Show();
  self->BroadcastMessage(kMsgThreeState, reinterpret_cast<uintptr_t>(self));
}
