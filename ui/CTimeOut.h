// CTimeOut: the one place where the program's timers and periodic work
// register their toolkit time-outs. By default XtAppAddTimeOut and
// XtRemoveTimeOut; a test installs its own pair to record, scale or fire
// them on its own schedule (the ids it answers are what Remove is given).
#ifndef QV_UI_CTIMEOUT_H
#define QV_UI_CTIMEOUT_H

#include <X11/Intrinsic.h>

class CTimeOut {
 public:
  typedef XtIntervalId (*AddFn)(XtAppContext context, unsigned long ms, XtTimerCallbackProc proc,
                                XtPointer data);
  typedef void (*RemoveFn)(XtIntervalId id);

  CTimeOut() = delete;

  static XtIntervalId Add(XtAppContext context, unsigned long ms, XtTimerCallbackProc proc,
                          XtPointer data);
  static void Remove(XtIntervalId id);
  // Both null: the toolkit's own calls again.
  static void Install(AddFn add, RemoveFn remove);
};

#endif
