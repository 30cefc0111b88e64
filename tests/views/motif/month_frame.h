// A month frame shown alone in a test's shell, 900 by 640 pixels.
#ifndef QV_TESTS_VIEWS_MOTIF_MONTH_FRAME_H
#define QV_TESTS_VIEWS_MOTIF_MONTH_FRAME_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include "tests/platform/guisupport/gui_test.h"
#include "views/motif/CMonthFrame.h"

namespace month_frame {

// Creates the frame's widgets in the shell, opens it and waits until it
// is on the screen (false when it never showed).
inline bool Show(Widget shell, CMonthFrame* frame) {
  XtVaSetValues(shell, XmNwidth, 900, XmNheight, 640, nullptr);
  frame->Create(shell, nullptr);
  XtManageChild(frame->GetWidget());
  frame->Open();
  if (!qv::ShowAndWait(frame->GetWidget())) return false;
  qv::ProcessPending();
  return true;
}

}  // namespace month_frame

#endif
