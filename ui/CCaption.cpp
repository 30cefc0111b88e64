// The caption component.
#include "ui/CCaption.h"

#include <Xm/Label.h>

#include "ui/CUtils.h"

CCaption::CCaption(const char* name) : BxUIComponent(name) {}

CCaption::~CCaption() = default;

const char* CCaption::className() { return "CCaption"; }

void CCaption::create(Widget parent) {
  // Runs before the creation because a widget reads its resource defaults while it is being
  // created.
  setDefaultResources(parent);
  _w = XtVaCreateWidget(_name, xmLabelWidgetClass, parent, XmNalignment, XmALIGNMENT_BEGINNING,
                        nullptr);
  installDestroyHandler();
}

void CCaption::SetSensitive(bool sensitive) {
  // Before create() there is no label to change; the call is then dropped and not remembered for
  // later.
  if (_w) XtSetSensitive(_w, sensitive ? True : False);
}

void CCaption::Disable() { SetSensitive(false); }

void CCaption::Enable() { SetSensitive(true); }

void CCaption::GetText(KDR_String& text) { GetLabelString(_w, text); }

void CCaption::SetText(const KDR_String& text) { SetLabelString(_w, text); }
