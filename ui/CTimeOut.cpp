/*
 * Sends added and removed time-outs through two replaceable function pointers shared by the whole
 * program.
 */
#include "ui/CTimeOut.h"

namespace {
CTimeOut::AddFn g_add = XtAppAddTimeOut;
CTimeOut::RemoveFn g_remove = XtRemoveTimeOut;
}  // namespace

XtIntervalId CTimeOut::Add(XtAppContext context, unsigned long ms, XtTimerCallbackProc proc,
                           XtPointer data) {
  return g_add(context, ms, proc, data);
}

void CTimeOut::Remove(XtIntervalId id) { g_remove(id); }

void CTimeOut::Install(AddFn add, RemoveFn remove) {
  // Each pointer falls back alone, so one null restores just that call.
  g_add = add != nullptr ? add : XtAppAddTimeOut;
  g_remove = remove != nullptr ? remove : XtRemoveTimeOut;
}
