// The progress popup of synchronous store work.
#include "ui/CProgressPopup.h"

#include <Xm/BulletinB.h>
#include <Xm/Frame.h>
#include <Xm/Xm.h>

#include "foundation/KDR_String.h"
#include "platform/grid/XmLProgress.h"
#include "ui/CUtils.h"
#include "ui/ProgressBars.h"

CProgressPopup::CProgressPopup(const char* name, Widget parent, uint16_t titleId)
    : BxUIComponent(name), CDialog(name, parent, true) {
  create(m_shell);
  RemoveWindowManagerClose(m_shell);
  SetShellTitle(m_shell, KDR_String().LoadString(titleId));
}

CProgressPopup::~CProgressPopup() = default;

void CProgressPopup::create(Widget parent) {
  setDefaultResources(parent);
  // The board keeps its fixed size, and its children are placed by coordinates instead of
  // attachments.
  m_board = XtVaCreateWidget(_name, xmBulletinBoardWidgetClass, parent, XmNwidth, 361,
                             XmNheight, 103, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL,
                             XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True,
                             XmNautoUnmanage, False, nullptr);
  _w = m_board;
  installDestroyHandler();
  frame = XtVaCreateManagedWidget("frame", xmFrameWidgetClass, m_board, XmNx, 18, XmNy, 18,
                                  XmNwidth, 324, XmNheight, 68, nullptr);
  Progress = CreateProgressBar(frame, "Progress", nullptr, 0);
  XtManageChild(Progress);
}

void CProgressPopup::Show() {
  // Managed before the popup so that the shell already has its content when it appears.
  manage();
  XtPopup(m_shell, XtGrabExclusive);
}

void CProgressPopup::Hide() {
  XtPopdown(m_shell);
  unmanage();
}

// With the bar at 40, a percent of 43 sets 41, 42 and 43 in turn, while 37 never enters the loop.
// Callbacks can run inside this call, so the caller's data must be in a usable state each time.
void CProgressPopup::SetPercent(uint16_t percent) {
  if (percent > 100) return;
  XtAppContext app = XtWidgetToApplicationContext(Progress);
  for (int value = GetProgressBarValue(Progress); value < percent;) {
    ++value;
    // XtAppPending is asked before each event because XtAppProcessEvent would block with nothing
    // waiting.
    XtVaSetValues(Progress, xml::res::value, value, nullptr);
    while (XtAppPending(app) != 0) XtAppProcessEvent(app, XtIMAll);
  }
}
