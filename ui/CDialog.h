// CDialog: the base of every dialog. It gives the generated Motif class a
// dialog shell, the window core's close and focus handling, a size-change
// hook and a nested modal loop that returns a result number.
//
// Results of RunModal: 0 while running, 1 when the window manager closed
// the dialog (Close), any other value set by the dialog's own buttons
// through SetResult (alerts 4, 5, 6; progress dialogs 2, 3).
#ifndef QV_UI_CDIALOG_H
#define QV_UI_CDIALOG_H

#include <X11/Intrinsic.h>

#include "ui/CWindowCore.h"

class BxUIComponent;
class KDR_Database;

class CDialog : public CWindowCore {
 public:
  // A popup XmDialogShell named `name` over `parent` (the application's
  // top-level shell when null), "defaultPosition" True, no save-under; the
  // delete-window and focus handlers; a StructureNotify handler. With
  // `useDatabase` the one KDR_Database is kept.
  CDialog(const char* name, Widget parent, bool useDatabase);
  // Stops listening, removes the StructureNotify handler, destroys the
  // shell (unless the parent's destruction already took it) with
  // DestroyShellAfterDrops.
  ~CDialog() override;

  // Result 1: ends a running modal loop.
  void Close() override;
  // Installs the text-field translations, manages the component, calls
  // OnBeforePopup, pops the shell up with an exclusive grab and processes
  // events until the result is non-zero; then pops down, unmanages the
  // component and answers the result. The widgets survive.
  virtual int RunModal(BxUIComponent* component);
  // Called when a ConfigureNotify brings a new size (not for moves).
  virtual void OnResize();
  // Called before the shell pops up (set the first keyboard focus here).
  virtual void OnBeforePopup();

  // Gives every XmText and XmTextField under `w` (gadgets and menu bars
  // skipped) the application's global text-field translations.
  void InstallTextFieldTranslations(Widget w);

  // Destroys a dialog's shell; while another program still answers a drop
  // made on it (the toolkit waits on the shell), the shell is popped down
  // now, its drops deliver nothing, and it is destroyed once they ended.
  static void DestroyShellAfterDrops(Widget shell);

  int GetResult() const { return m_result; }
  // A non-zero result ends the running modal loop at the next event.
  void SetResult(int result) { m_result = result; }
  KDR_Database* GetDatabase() const { return m_database; }
  uint16_t GetLastWidth() const { return m_lastWidth; }
  uint16_t GetLastHeight() const { return m_lastHeight; }

 protected:
  // The popup-and-wait part of the loop (steps after OnBeforePopup).
  int RunLoop(BxUIComponent* component);
  // The steps before the popup: translations, manage, OnBeforePopup.
  void PrepareRun(BxUIComponent* component);

  KDR_Database* m_database = nullptr;
  int32_t m_result = 0;
  uint16_t m_lastWidth = 0;
  uint16_t m_lastHeight = 0;

 private:
  static void StructureHandler(Widget, XtPointer, XEvent*, Boolean*);
  static void ShellDestroyed(Widget, XtPointer, XtPointer);
};

#endif
