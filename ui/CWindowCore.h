// CWindowCore: what every window and dialog is. It owns a shell widget,
// turns the window manager's close request into the application's close
// broadcast, shows the busy cursor while the application is busy, and
// remembers which window last had the keyboard focus (its shell is the
// parent of every message box).
//
// A core listens to the application broadcaster from construction to
// destruction:
//   48  busy flag 1, the shell shows the busy cursor
//   49  busy flag 0, the shell shows the default cursor
//   5   HandleCloseShell (parameter): with a shell that is this core's shell
//       or one of its ancestors, Close(); with null the core deletes itself
// While a core has no shell, 48 and 49 only set the flag.
//
// A core that may receive message 5 with null must be allocated with new.
#ifndef QV_UI_CWINDOWCORE_H
#define QV_UI_CWINDOWCORE_H

#include <X11/Intrinsic.h>

#include "ui/CListener.h"

class CWindowCore : public CListener {
 public:
  CWindowCore();
  // When it is the active core, the core focused before it becomes the
  // active one; then unregisters.
  ~CWindowCore() override;

  void ListenToMessage(uint32_t message, uintptr_t param) override;
  // deleteResponse XmDO_NOTHING and a WM_DELETE_WINDOW callback that calls
  // the application's BroadcastCloseShell with this core's shell.
  virtual void InstallDeleteHandler();
  // A FocusIn handler that makes this core the active window core.
  virtual void InstallFocusHandler();
  // Takes both off the shell again: for a shell whose destruction may come
  // after this core is gone (inside a callback Xt defers it).
  void RemoveShellHandlers();
  virtual void Close() = 0;

  void HandleCloseShell(Widget shell);
  bool IsBusy() const { return m_busy != 0; }
  Widget GetShell() const { return m_shell; }

  // The shell of the core that last received FocusIn, or the application's
  // top-level shell when there is none (null without an application).
  static Widget GetActiveShell();
  static CWindowCore* GetActiveWindowCore();

  // Nested modal loops (dialogs, alerts, progress windows) bracket
  // themselves with these; the count is what the window base asks.
  static void BeginModalLoop();
  static void EndModalLoop();
  static int GetModalLoopCount();
  // Called each time the count comes back to 0 (the window layer activates
  // the window that was focused meanwhile).
  static void SetModalLoopsEndedHook(void (*hook)());

 protected:
  Widget m_shell = nullptr;
  uint32_t m_busy = 0;

  static void DeleteWindowCallback(Widget, XtPointer, XtPointer);
  static void FocusHandler(Widget, XtPointer, XEvent*, Boolean*);
};

#endif
