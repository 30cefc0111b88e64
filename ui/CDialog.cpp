/*
 * Runs a dialog as a nested event loop inside its own popup shell and takes that shell down again
 * without leaving callbacks into a dead object. RunModal prepares the widgets, pops the shell up
 * and dispatches events until some handler stores a non-zero m_result, which becomes the return
 * value. The shell can go first, with its parent, so m_shell is cleared by a destroy callback and
 * tested in the destructor. A shell with a drop still in flight outlives the dialog, hidden, until
 * the drop system reports the end.
 */
#include "ui/CDialog.h"

#include <Xm/DialogS.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include "data/KDR_Database.h"
#include "platform/bx/bx.h"
#include "ui/CApplicationBase.h"
#include "ui/CDrop.h"

namespace {

// A closed dialog's shell kept until the drops made on it have ended.
void KeptShellGone(Widget, XtPointer client, XtPointer) {
  // Taken with its parent meanwhile.
  CDrop::ForgetDropsEnded(client);
}

// The destroy callback is removed first; otherwise destroying the shell here would call
// KeptShellGone and try to forget a wait that has just ended.
void KeptShellDropsEnded(XtPointer client) {
  Widget shell = static_cast<Widget>(client);
  XtRemoveCallback(shell, XmNdestroyCallback, KeptShellGone, shell);
  XtDestroyWidget(shell);
}

}  // namespace

void CDialog::DestroyShellAfterDrops(Widget shell) {
  if (!CDrop::IsTransferInFlight(shell)) {
    XtDestroyWidget(shell);
    return;
  }
  // Another program still answers a drop made on this dialog, and the
  // toolkit waits for it on the shell: hidden now, destroyed when done.
  CDrop::StopDeliveries(shell);
  XtPopdown(shell);
  // The shell serves as widget, key and client data at once. If its parent is destroyed before the
  // drops end, KeptShellGone cancels the wait by that key, so KeptShellDropsEnded never runs on a
  // destroyed widget.
  XtAddCallback(shell, XmNdestroyCallback, KeptShellGone, shell);
  CDrop::WhenDropsEnded(shell, KeptShellDropsEnded, shell);
}

CDialog::CDialog(const char* name, Widget parent, bool useDatabase) {
  if (parent == nullptr) {
    CApplicationBase* app = CApplicationBase::GetApplication();
    parent = app != nullptr ? app->GetTopLevel() : nullptr;
  }
  m_shell = XtVaCreatePopupShell(name, xmDialogShellWidgetClass, parent,
                                 XmNdefaultPosition, True, XmNsaveUnder,
                                 False, nullptr);
  InstallDeleteHandler();
  InstallFocusHandler();
  // The destructor must remove this handler with the same mask, flag, procedure and client data,
  // or Xt will not find it.
  XtAddEventHandler(m_shell, StructureNotifyMask, True, StructureHandler,
                    this);
  // The parent's destruction takes the shell with it.
  XtAddCallback(m_shell, XmNdestroyCallback, ShellDestroyed, this);
  if (useDatabase) m_database = KDR_Database::GetDatabase();
}

CDialog::~CDialog() {
  StopListening();
  if (m_shell != nullptr) {
    XtRemoveEventHandler(m_shell, StructureNotifyMask, True, StructureHandler,
                         this);
    // The shell may outlive this object when its destruction is deferred
    // (inside a callback): nothing of it may call back into this object.
    RemoveShellHandlers();
    XtRemoveCallback(m_shell, XmNdestroyCallback, ShellDestroyed, this);
    DestroyShellAfterDrops(m_shell);
    m_shell = nullptr;
  }
}

void CDialog::Close() { m_result = 1; }

void CDialog::OnResize() {}
void CDialog::OnBeforePopup() {}

void CDialog::PrepareRun(BxUIComponent* component) {
  InstallTextFieldTranslations(m_shell);
  if (component != nullptr) component->manage();
  OnBeforePopup();
}

// Expects PrepareRun to have run. The result is reset after the popup, so a value left by an
// earlier run cannot end this one at once, and a value set in OnBeforePopup is dropped.
int CDialog::RunLoop(BxUIComponent* component) {
  XtPopup(m_shell, XtGrabExclusive);
  m_result = 0;
  CWindowCore::BeginModalLoop();
  XtAppContext context = XtWidgetToApplicationContext(m_shell);
  while (m_result == 0) XtAppProcessEvent(context, XtIMAll);
  // Pairs with BeginModalLoop; any new way out of the loop has to pass here too.
  CWindowCore::EndModalLoop();
  XtPopdown(m_shell);
  if (component != nullptr) component->unmanage();
  return m_result;
}

int CDialog::RunModal(BxUIComponent* component) {
  PrepareRun(component);
  return RunLoop(component);
}

void CDialog::InstallTextFieldTranslations(Widget w) {
  if (w == nullptr || !XtIsWidget(w)) return;  // gadgets have no translations
  if (XmIsRowColumn(w)) {
    // Motif stores this resource in an unsigned char, so the variable must have exactly that size
    // for XtVaGetValues to fill it properly.
    unsigned char type = 0;
    XtVaGetValues(w, XmNrowColumnType, &type, nullptr);
    if (type == XmMENU_BAR) return;
  }
  if (XmIsTextField(w) || XmIsText(w)) {
    CApplicationBase* app = CApplicationBase::GetApplication();
    XtTranslations table =
        app != nullptr ? app->GetGlobalTextFieldTranslations() : nullptr;
    // Overriding replaces the bindings that clash and keeps the widget's other ones.
    if (table != nullptr) XtOverrideTranslations(w, table);
    return;
  }
  if (!XtIsComposite(w)) return;
  WidgetList children = nullptr;
  Cardinal count = 0;
  // The list belongs to the composite widget and must not be freed or changed.
  XtVaGetValues(w, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  // Counts down with i - 1 as the index because Cardinal is unsigned: three children are visited
  // as 2, 1, 0, and none at all skips the loop.
  for (Cardinal i = count; i > 0; --i)
    InstallTextFieldTranslations(children[i - 1]);
}

void CDialog::ShellDestroyed(Widget, XtPointer clientData, XtPointer) {
  static_cast<CDialog*>(clientData)->m_shell = nullptr;
}

void CDialog::StructureHandler(Widget, XtPointer clientData, XEvent* event,
                               Boolean*) {
  if (event->type != ConfigureNotify) return;
  CDialog* dialog = static_cast<CDialog*>(clientData);
  uint16_t width = static_cast<uint16_t>(event->xconfigure.width);
  uint16_t height = static_cast<uint16_t>(event->xconfigure.height);
  // A move also sends ConfigureNotify, with the size unchanged, and stops here. Both sizes start
  // at 0, so the first event of a real window gets through. The new size is stored before OnResize
  // so that GetLastWidth and GetLastHeight are already current inside it.
  if (width == dialog->m_lastWidth && height == dialog->m_lastHeight) return;
  dialog->m_lastWidth = width;
  dialog->m_lastHeight = height;
  dialog->OnResize();
}
