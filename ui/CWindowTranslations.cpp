// Translations of a window's widgets and the tidying of menu separators.
#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <Xm/CascadeB.h>
#include <Xm/CascadeBG.h>
#include <Xm/MenuShell.h>
#include <Xm/RowColumn.h>
#include <Xm/Separator.h>
#include <Xm/SeparatoG.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>

#include "platform/grid/XmLGrid.h"
#include "ui/CApplicationBase.h"
#include "ui/CWindow.h"

namespace {

bool IsMenuBar(Widget w) {
  // The type resource exists only on a RowColumn, so other widgets are ruled out before it is
  // read.
  if (!XmIsRowColumn(w)) return false;
  unsigned char type = 0;
  XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
  return type == XmMENU_BAR;
}

// Hands out the widget's own child array, not a copy, so it must not be freed or kept across
// adding or destroying children. A widget that is not composite gives null and 0.
void ChildrenOf(Widget w, WidgetList* children, Cardinal* count) {
  *children = nullptr;
  *count = 0;
  if (XtIsComposite(w)) {
    CompositeWidget c = reinterpret_cast<CompositeWidget>(w);
    *children = c->composite.children;
    *count = c->composite.num_children;
  }
}

void TidyBelow(Widget widget);

void TidyMenuShell(Widget shell) { TidyBelow(shell); }

void TidyBelow(Widget widget) {
  // Gadgets have no popup list. Popup shells are not among the composite children and need this
  // separate walk.
  if (XtIsWidget(widget)) {
    for (Cardinal i = 0; i < widget->core.num_popups; ++i) {
      Widget popup = widget->core.popup_list[i];
      if (XtIsShell(popup) && XmIsMenuShell(popup)) TidyMenuShell(popup);
    }
  }
  WidgetList children = nullptr;
  Cardinal count = 0;
  ChildrenOf(widget, &children, &count);
  // Counts managed items since the last separator. For separator, A, separator, separator, B, the
  // first and third separators are hidden. Separators are never managed again here, so item
  // visibility must be settled beforehand.
  int since = 0;
  for (Cardinal i = 0; i < count; ++i) {
    Widget child = children[i];
    if (XmIsRowColumn(child) || XmIsMenuShell(child)) {
      TidyBelow(child);
    } else if (XmIsSeparator(child) || XmIsSeparatorGadget(child)) {
      if (since == 0) XtUnmanageChild(child);
      since = 0;
    } else {
      if (XtIsManaged(child)) ++since;
      if (XmIsCascadeButton(child) || XmIsCascadeButtonGadget(child))
        TidyBelow(child);
    }
  }
}

}  // namespace

void CWindow::InstallTranslations(Widget widget, XtTranslations extra) {
  if (widget == nullptr || !XtIsWidget(widget)) return;  // gadgets: nothing
  // Returning here skips everything below the menu bar as well.
  if (IsMenuBar(widget)) return;
  CApplicationBase* app = CApplicationBase::GetApplication();
  XtTranslations global =
      app != nullptr ? app->GetGlobalTranslations() : nullptr;
  if (global != nullptr) XtOverrideTranslations(widget, global);
  // Applied after the global table, so its bindings win where both define the same event.
  if (extra != nullptr) XtOverrideTranslations(widget, extra);
  if (XmIsText(widget) || XmIsTextField(widget)) {
    InstallTextTranslations(widget);
    return;
  }
  WidgetList children = nullptr;
  Cardinal count = 0;
  ChildrenOf(widget, &children, &count);
  for (Cardinal i = count; i > 0; --i)
    InstallTranslations(children[i - 1], extra);
}

void CWindow::InstallTextTranslations(Widget text) {
  for (Widget w = text; w != nullptr; w = XtParent(w)) {
    // Text inside a grid at any depth keeps what it has and gets no text table. The search ends at
    // the window manager shell.
    if (XtIsSubclass(w, xmlGridWidgetClass)) return;
    if (XtIsWMShell(w)) break;
  }
  CApplicationBase* app = CApplicationBase::GetApplication();
  XtTranslations table =
      app != nullptr ? app->GetGlobalTextFieldTranslations() : nullptr;
  if (table != nullptr) XtOverrideTranslations(text, table);
}

void CWindow::TidyMenuSeparators(CWindow*, Widget widget) {
  if (widget != nullptr) TidyBelow(widget);
}
