// The tool tip of a tool-bar button: armed when the pointer enters the
// button (its raise), shown 500 ms later in an override shell "tipShell"
// below the button (above it at the screen's bottom, kept inside the
// screen), removed when the pointer leaves or a command runs.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdio>

#include "app/CApplication.h"
#include "foundation/KDR_StringMotif.h"

namespace {

constexpr unsigned long kTipDelayMs = 500;

struct TipState {
  XtIntervalId timer = 0;
  Widget shell = nullptr;
  Widget widget = nullptr;  // the button the tip belongs to
  KDR_String text;
  char geometry[32] = "";
};

TipState& Tip() {
  static TipState state;
  return state;
}

void DestroyTipShell() {
  TipState& tip = Tip();
  if (tip.shell == nullptr) return;
  XtDestroyWidget(tip.shell);
  tip.shell = nullptr;
}

void RemovePendingTimer() {
  TipState& tip = Tip();
  if (tip.timer == 0) return;
  XtRemoveTimeOut(tip.timer);
  tip.timer = 0;
}

void OnButtonDestroyed(Widget, XtPointer, XtPointer);

void ForgetWidget() {
  TipState& tip = Tip();
  if (tip.widget == nullptr) return;
  XtRemoveCallback(tip.widget, XtNdestroyCallback, OnButtonDestroyed, nullptr);
  tip.widget = nullptr;
}

// A button that goes away takes its tip with it.
void OnButtonDestroyed(Widget, XtPointer, XtPointer) {
  RemovePendingTimer();
  DestroyTipShell();
  Tip().widget = nullptr;
}

void ShowTip(XtPointer, XtIntervalId*) {
  TipState& tip = Tip();
  tip.timer = 0;
  Widget widget = tip.widget;
  if (widget == nullptr) return;
  Widget shell = XtParent(widget);
  while (shell != nullptr && !XtIsShell(shell)) shell = XtParent(shell);
  if (shell == nullptr || XtParent(shell) == nullptr) return;
  Visual* visual = nullptr;
  Colormap colormap = 0;
  Cardinal depth = 0;
  XtVaGetValues(shell, XtNvisual, &visual, XtNcolormap, &colormap, XtNdepth, &depth, nullptr);
  if (visual == nullptr) visual = DefaultVisualOfScreen(XtScreen(shell));
  DestroyTipShell();
  tip.shell = XtVaCreatePopupShell("tipShell", overrideShellWidgetClass, XtParent(shell),
                                   XtNvisual, visual, XtNcolormap, colormap, XtNdepth, depth,
                                   XtNborderWidth, 1, nullptr);
  XmString label = nullptr;
  KDR_StringMotif::ToXmString(tip.text, label);
  Widget text = XtVaCreateManagedWidget("tipLabel", xmLabelWidgetClass, tip.shell,
                                        XmNlabelType, XmSTRING, XmNlabelString, label,
                                        nullptr);
  XmStringFree(label);

  Dimension width = 0, height = 0, border = 0, labelWidth = 0, labelHeight = 0;
  XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, nullptr);
  Position rootX = 0, rootY = 0;
  XtTranslateCoords(widget, 0, 0, &rootX, &rootY);
  XtVaGetValues(tip.shell, XtNborderWidth, &border, nullptr);
  XtVaGetValues(text, XtNwidth, &labelWidth, XtNheight, &labelHeight, nullptr);
  int tipWidth = labelWidth + 2 * border;
  int tipHeight = labelHeight + 2 * border;
  int x = rootX + width / 2;
  int y = rootY + height + 5;
  Screen* screen = XtScreen(widget);
  if (x + tipWidth > WidthOfScreen(screen))
    x = WidthOfScreen(screen) - tipWidth;
  else if (x < 0)
    x = 0;
  if (y + tipHeight > HeightOfScreen(screen))
    y = rootY - tipHeight - 5;
  else if (y < 0)
    y = 0;
  snprintf(tip.geometry, sizeof tip.geometry, "%dx%d", tipWidth, tipHeight);
  XtVaSetValues(tip.shell, XtNx, static_cast<Position>(x), XtNy, static_cast<Position>(y),
                XtNwidth, static_cast<Dimension>(tipWidth),
                XtNheight, static_cast<Dimension>(tipHeight), XtNgeometry, tip.geometry,
                nullptr);
  XtPopup(tip.shell, XtGrabNone);
}

}  // namespace

void CApplication::StartCommandTip(Widget w, uint32_t command) {
  if (w == nullptr) return;
  TipState& tip = Tip();
  DestroyTipShell();
  // A tip still pending for another button is dropped: it would otherwise
  // pop up after the pointer left.
  RemovePendingTimer();
  ForgetWidget();
  tip.text = GetCommandTipString(command, w, GetViewPrefix(w));
  tip.widget = w;
  XtAddCallback(w, XtNdestroyCallback, OnButtonDestroyed, nullptr);
  if (tip.text.IsEmpty()) return;
  tip.timer = XtAppAddTimeOut(m_appContext, kTipDelayMs, ShowTip, nullptr);
}

void CApplication::RemoveCommandTip() {
  RemovePendingTimer();
  DestroyTipShell();
  ForgetWidget();
}
