/*
 * Ties a component object to its widget so that neither keeps a pointer to the other once it is
 * gone. A destroy callback clears _w when Xt destroys the widget first, and destroyWidget()
 * detaches that callback before destroying the widget itself. The handler can only be installed
 * once _w is set. A separate depth-first search finds widgets by name.
 */
#include "platform/bx/bx.h"

#include <X11/IntrinsicP.h>

#include <string_view>

BxUIComponent::BxUIComponent(const char* name)
    : _name(XtNewString(name != nullptr ? name : "")), _w(nullptr) {}

void BxUIComponent::widgetDestroyed() { _w = nullptr; }

BxUIComponent::~BxUIComponent() {
  destroyWidget();
  XtFree(_name);
}

void BxUIComponent::destroyWidget() {
  Widget w = _w;
  if (w == nullptr) return;
  _w = nullptr;
  // The notice must not reach an object that is going away.
  XtRemoveCallback(w, XmNdestroyCallback, widgetDestroyedCallback, this);
  // Xt destroys in two phases, so a widget already marked needs no second request.
  if (!w->core.being_destroyed) XtDestroyWidget(w);
}

void BxUIComponent::manage() {
  if (_w != nullptr) XtManageChild(_w);
}

void BxUIComponent::unmanage() {
  if (_w != nullptr) XtUnmanageChild(_w);
}

const char* BxUIComponent::className() { return "BxUIComponent"; }

void BxUIComponent::installDestroyHandler() {
  if (_w != nullptr) XtAddCallback(_w, XmNdestroyCallback, widgetDestroyedCallback, this);
}

void BxUIComponent::setDefaultResources(Widget parent, const char* instance) {
  BxApplyClassResources(parent, className(), instance != nullptr ? instance : _name);
}

void BxUIComponent::widgetDestroyedCallback(Widget, XtPointer client, XtPointer) {
  static_cast<BxUIComponent*>(client)->widgetDestroyed();
}

Widget BxFindWidget(Widget root, const char* name) {
  if (root == nullptr || name == nullptr) return nullptr;
  if (std::string_view(XtName(root)) == name) return root;
  if (XtIsComposite(root)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(root);
    for (Cardinal i = 0; i < c->composite.num_children; ++i)
      if (Widget found = BxFindWidget(c->composite.children[i], name)) return found;
  }
  // Popup shells are not among a composite's children, so they are searched separately. Gadgets
  // have no core part to read them from.
  if (XtIsWidget(root)) {
    for (Cardinal i = 0; i < root->core.num_popups; ++i)
      if (Widget found = BxFindWidget(root->core.popup_list[i], name)) return found;
  }
  return nullptr;
}
