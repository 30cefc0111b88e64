/*
 * Links a shell widget to the application's broadcasts and tracks which core last gained the
 * focus. A close request from the window manager goes out as a broadcast and comes back through
 * ListenToMessage to HandleCloseShell, where each core decides whether the closing shell concerns
 * it. The active core, the modal loop count and the hook are shared by the whole process.
 */
#include "ui/CWindowCore.h"

#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include "platform/xmt/xmt.h"
#include "ui/CApplicationBase.h"

namespace {
// The core whose shell last received a FocusIn; none once it is deleted,
// until the next FocusIn.
CWindowCore* g_activeCore = nullptr;
int g_modalLoops = 0;
void (*g_modalLoopsEnded)() = nullptr;
}  // namespace

CWindowCore::CWindowCore() {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->AddListener(this);
}

CWindowCore::~CWindowCore() {
  // Clearing the pointer keeps GetActiveShell from reading a deleted core.
  if (g_activeCore == this) g_activeCore = nullptr;
}

void CWindowCore::ListenToMessage(uint32_t message, uintptr_t param) {
  switch (message) {
    case kAppMsgBusyOn:
      m_busy = 1;
      // A cursor is set on an X window, which exists only once the shell is realized; before that
      // only the flag records the state.
      if (m_shell != nullptr && XtIsRealized(m_shell))
        XmtDisplayBusyCursor(m_shell);
      break;
    case kAppMsgBusyOff:
      m_busy = 0;
      if (m_shell != nullptr && XtIsRealized(m_shell))
        XmtDisplayDefaultCursor(m_shell);
      break;
    case kAppMsgCloseShell:
      HandleCloseShell(reinterpret_cast<Widget>(param));
      break;
    default:
      break;
  }
}

void CWindowCore::InstallDeleteHandler() {
  if (m_shell == nullptr) return;
  // Motif's default response would destroy the shell itself; with XmDO_NOTHING only the callback
  // decides what happens.
  XtVaSetValues(m_shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
  Atom deleteWindow =
      XInternAtom(XtDisplay(m_shell), "WM_DELETE_WINDOW", False);
  XmAddWMProtocolCallback(m_shell, deleteWindow, DeleteWindowCallback, this);
}

void CWindowCore::InstallFocusHandler() {
  if (m_shell == nullptr) return;
  XtAddEventHandler(m_shell, FocusChangeMask, True, FocusHandler, this);
}

void CWindowCore::RemoveShellHandlers() {
  if (m_shell == nullptr) return;
  // Xt removes a handler only when function and client data match those it was added with, so
  // these arguments must stay in step with the two Install methods.
  XtRemoveEventHandler(m_shell, FocusChangeMask, True, FocusHandler, this);
  Atom deleteWindow = XInternAtom(XtDisplay(m_shell), "WM_DELETE_WINDOW", False);
  XmRemoveWMProtocolCallback(m_shell, deleteWindow, DeleteWindowCallback, this);
}

void CWindowCore::HandleCloseShell(Widget shell) {
  if (shell == nullptr) {
    // The object is gone after this, so neither this method nor its callers may touch a member
    // afterwards.
    delete this;
    return;
  }
  // The walk goes upwards from this core's shell, so closing a main window also closes a dialog
  // whose shell descends from it, while closing the dialog leaves the main window alone.
  for (Widget w = m_shell; w != nullptr; w = XtParent(w)) {
    if (w == shell) {
      Close();
      return;
    }
  }
}

Widget CWindowCore::GetActiveShell() {
  if (g_activeCore != nullptr && g_activeCore->m_shell != nullptr)
    return g_activeCore->m_shell;
  CApplicationBase* app = CApplicationBase::GetApplication();
  return app != nullptr ? app->GetTopLevel() : nullptr;
}

CWindowCore* CWindowCore::GetActiveWindowCore() { return g_activeCore; }

void CWindowCore::BeginModalLoop() { ++g_modalLoops; }
void CWindowCore::EndModalLoop() {
  // An unmatched call neither takes the count below 0 nor runs the hook. With two nested loops the
  // first end leaves 1 and the second reaches 0 and runs the hook, which already sees a count of
  // 0.
  if (g_modalLoops == 0) return;
  --g_modalLoops;
  if (g_modalLoops == 0 && g_modalLoopsEnded != nullptr) g_modalLoopsEnded();
}
void CWindowCore::SetModalLoopsEndedHook(void (*hook)()) {
  g_modalLoopsEnded = hook;
}
int CWindowCore::GetModalLoopCount() { return g_modalLoops; }

void CWindowCore::DeleteWindowCallback(Widget, XtPointer clientData,
                                       XtPointer) {
  CWindowCore* core = static_cast<CWindowCore*>(clientData);
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->BroadcastCloseShell(core->m_shell);
  else
    core->HandleCloseShell(core->m_shell);
}

void CWindowCore::FocusHandler(Widget, XtPointer clientData, XEvent* event,
                               Boolean*) {
  // FocusChangeMask delivers FocusOut as well; ignoring it keeps the last focused core active
  // while no other core has gained the focus.
  if (event->type != FocusIn) return;
  g_activeCore = static_cast<CWindowCore*>(clientData);
}
