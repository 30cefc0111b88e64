/*
 * Builds a top-level window and takes it through activation, closing and deletion. Constructing
 * the object only records it; create makes the shell and its form, with menu bar, status bar and
 * tool box around a frame, or with the frame alone for a reminder window. Focus makes a window
 * active at once or, while a modal loop runs, pending until the loops end. Close waits for a
 * time-out and then runs a command, while DeleteWindow first detaches the object and deletes it
 * only when the current dispatch or a running drop is done. The windows share a list of live
 * objects, the current and pending window, and a count of windows with a menu bar.
 */
#include "ui/CWindow.h"

#include <X11/Shell.h>
#include <X11/Xmu/Editres.h>
#include <Xm/CascadeB.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/MainW.h>
#include <Xm/RowColumn.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/epak/epak.h"
#include "platform/xmt/xmt.h"
#include "data/CAgendaObjectBase.h"
#include "ui/CApplicationBase.h"
#include "ui/CDrop.h"
#include "ui/CMenuObject.h"
#include "ui/CUtils.h"
#include "ui/Commands.h"

namespace {

// Process-wide window state.
CWindow* g_currentWindow = nullptr;
// Raised in create for a window that is not a reminder and lowered in LetGo together with its menu
// object; OnDeferredClose uses it to choose between exit and closing one window.
int g_menuBarWindows = 0;
// The window that last took the focus while a modal loop was running; LetGo clears it so that it
// cannot outlive the window.
CWindow* g_pendingWindow = nullptr;
// Every window object alive, so that a main form's userData is only taken
// for a window that exists.
std::vector<CWindow*>& LiveWindows() {
  // Built on first use, so the list exists for whichever window is constructed first.
  static std::vector<CWindow*> windows;
  return windows;
}

// Used when no agendaFontList resource is set. The word after each equals sign is the tag by which
// a text picks its font from the list.
const char kDefaultAgendaFontList[] =
    "-*-helvetica-*-r-*--*-140-*=LARGE,-*-helvetica-*-r-*--*-100-*=ENTRY,"
    "-*-helvetica-*-r-*--*-120-*=CAPTION,-*-helvetica-*-r-*--*-140-*="
    "RCHEADING";

// The offset is 0 because create passes the address of the font list member itself as the base.
// The default is a string, which Xt converts to a font list.
XtResource g_fontListResource[] = {
    {const_cast<char*>("agendaFontList"), const_cast<char*>("AgendaFontList"),
     const_cast<char*>(XmRFontList), sizeof(XmFontList), 0,
     const_cast<char*>(XmRString),
     const_cast<char*>(kDefaultAgendaFontList)},
};

// The array has room for exactly four attachments and two widgets. A null widget leaves its
// resource out, so an XmATTACH_WIDGET side needs its widget given here.
void Attach(Widget w, unsigned char left, unsigned char right,
            unsigned char top, unsigned char bottom, Widget topWidget,
            Widget bottomWidget) {
  Arg args[6];
  Cardinal n = 0;
  XtSetArg(args[n], XmNleftAttachment, left); n++;
  XtSetArg(args[n], XmNrightAttachment, right); n++;
  XtSetArg(args[n], XmNtopAttachment, top); n++;
  XtSetArg(args[n], XmNbottomAttachment, bottom); n++;
  if (topWidget != nullptr) {
    XtSetArg(args[n], XmNtopWidget, topWidget); n++;
  }
  if (bottomWidget != nullptr) {
    XtSetArg(args[n], XmNbottomWidget, bottomWidget); n++;
  }
  XtSetValues(w, args, n);
}

}  // namespace

CWindow::CWindow(const char* name) : CPopupOwner(name) {
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    m_parent = app->GetTopLevel();
  CAgendaObjectBase::SetCurrent(nullptr);
  LiveWindows().push_back(this);
  CWindowCore::SetModalLoopsEndedHook(OnModalLoopsEnded);
}

CWindow::~CWindow() {
  // Messages stop first, so that the teardown below cannot bring one back into a half-destroyed
  // object.
  StopListening();
  std::vector<CWindow*>& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // A retired window may still have OnRetired waiting for its drops, which would otherwise be
  // called with a deleted object.
  if (m_retired) CDrop::ForgetDropsEnded(this);
  LetGo();
  if (m_titleXm != nullptr) {
    XmStringFree(m_titleXm);
    m_titleXm = nullptr;
  }
  DestroyWidgets();
  DeleteBars();
}

void CWindow::DestroyWidgets() {
  if (m_shell == nullptr) return;
  Hide();
  // The form can outlive this call, as Xt may put off its destruction; with userData cleared,
  // FromWidget no longer reaches the object through it.
  if (_w != nullptr) XtVaSetValues(_w, XmNuserData, nullptr, nullptr);
  // Inside a callback Xt destroys the shell only once the event being
  // dispatched is done: nothing of it may call back into this object.
  XtRemoveEventHandler(m_shell, FocusChangeMask, False, OnShellFocus, this);
  RemoveShellHandlers();
  XtDestroyWidget(m_shell);
  m_shell = nullptr;
}

// A null parent means the one stored earlier, which the constructor takes from the application's
// top-level widget.
void CWindow::create(Widget parent) {
  if (parent == nullptr) parent = m_parent;
  m_parent = parent;
  const bool reminder = GetReminderWindow() != nullptr;
  if (!reminder) ++g_menuBarWindows;

  setDefaultResources(parent);

  Arg args[10];
  // At most nine of the ten entries are used: three here, five for a saved place and one after it.
  Cardinal n = 0;
  XtSetArg(args[n], XmNdefaultPosition, True); n++;
  // Motif then does nothing of its own on the window manager's close request, so the shell is not
  // destroyed while this object still uses it.
  XtSetArg(args[n], XmNdeleteResponse, XmDO_NOTHING); n++;
  XtSetArg(args[n], XmNiconic, m_initialIconic ? True : False); n++;
  // A rectangle with no width or no height counts as no saved place, and its position is ignored
  // too.
  if (m_initialRect.width != 0 && m_initialRect.height != 0) {
    XtSetArg(args[n], XmNx, static_cast<Position>(m_initialRect.x)); n++;
    XtSetArg(args[n], XmNy, static_cast<Position>(m_initialRect.y)); n++;
    XtSetArg(args[n], XmNwidth, static_cast<Dimension>(m_initialRect.width));
    n++;
    XtSetArg(args[n], XmNheight,
             static_cast<Dimension>(m_initialRect.height));
    n++;
    // The saved place is one the user chose: given as the user's position
    // (USPosition), which window managers keep, where most place a
    // program's own position (PPosition) as they see fit.
    std::snprintf(m_initialGeometry, sizeof m_initialGeometry, "+%d+%d",
                  static_cast<int>(m_initialRect.x),
                  static_cast<int>(m_initialRect.y));
    // The text is kept in a member because the shell parses its geometry when it is realized,
    // which can be after this function returns. A place of 40, 25 reads "+40+25", and x = -5 gives
    // "+-5+25", which still counts from the left edge.
    XtSetArg(args[n], XmNgeometry, m_initialGeometry); n++;
  }
  // Requests from the contents do not resize the shell, so the window keeps its size when its
  // parts change.
  XtSetArg(args[n], XmNallowShellResize, False); n++;
  m_shell = XtCreatePopupShell("CWindow", topLevelShellWidgetClass, parent,
                               args, n);

  InstallDeleteHandler();
  InstallFocusHandler();

  XtAppContext context = XtWidgetToApplicationContext(parent);
  // Converters have to be registered before the widgets below are created, since resource strings
  // are converted at creation.
  BxRegisterConverters(context);
  XtInitializeWidgetClass(xmMainWindowWidgetClass);
  XtInitializeWidgetClass(xmRowColumnWidgetClass);
  XtInitializeWidgetClass(xmCascadeButtonWidgetClass);
  XtInitializeWidgetClass(xmFormWidgetClass);
  XtInitializeWidgetClass(xmFrameWidgetClass);
  XtInitializeWidgetClass(xiToolbarWidgetClass);

  _w = XmCreateForm(m_shell, _name, nullptr, 0);
  // FromWidget finds the object again through this pointer.
  XtVaSetValues(_w, XmNuserData, this, nullptr);
  installDestroyHandler();

  // The lookup uses this window's own name and class below the shell, so a resource line can set
  // the fonts for one window or for a whole class.
  XtGetSubresources(m_shell, &m_agendaFontList, _name, className(),
                    g_fontListResource, XtNumber(g_fontListResource), nullptr,
                    0);

  // Editres talks through client messages, which no event mask selects; hence the empty mask and
  // True for nonmaskable events.
  XtAddEventHandler(m_shell, NoEventMask, True, _XEditResCheckMessages,
                    nullptr);
  // DestroyWidgets removes this handler with the same mask, function and data, and Xt needs all of
  // them to match.
  XtAddEventHandler(m_shell, FocusChangeMask, False, OnShellFocus, this);

  m_toolboxForm = XmCreateForm(_w, const_cast<char*>("toolboxForm"), nullptr,
                               0);
  m_frame = XmCreateForm(m_toolboxForm, const_cast<char*>("frame"), nullptr,
                         0);
  XtManageChild(m_frame);
  XtManageChild(m_toolboxForm);

  CApplicationBase* app = CApplicationBase::GetApplication();
  if (!reminder) {
    CreateMainParts();
    AttachMainParts();
    if (app != nullptr) {
      // Noted so that LetGo unregisters only a window that was registered, and only once.
      m_registered = true;
      app->RegisterWindow(this, GetWindowListPulldown());
    }
  } else {
    Attach(m_toolboxForm, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
           XmATTACH_FORM, nullptr, nullptr);
    Attach(m_frame, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
           XmATTACH_FORM, nullptr, nullptr);
    if (app != nullptr) {
      m_registered = true;
      app->RegisterWindow(this, nullptr);
    }
  }

  InitCommandStates();
  CreatePopupMenu(_w);
}

void CWindow::CreateMainParts() {
  m_menuBar = XmCreateMenuBar(_w, const_cast<char*>("menuBar"), nullptr, 0);
  XtManageChild(m_menuBar);
  // Besides running the menus, this object marks the window as counted: LetGo lowers
  // g_menuBarWindows only when it finds one.
  m_menuObject = new CMenuObject(m_menuBar, CMenuObject::WindowMenuTable());

  m_statusBarForm = XmCreateForm(_w, const_cast<char*>("StatusBarForm"),
                                 nullptr, 0);
  XtManageChild(m_statusBarForm);
  CreateStatusBar();
  CreateToolbox();

  ShowCommandInWindow(this, CMD_LAUNCHMAIL, false, kTargetAll);
  ShowCommandInWindow(this, CMD_ABTOGGLEDETAILS, false, kTargetAll);
}

// Runs after CreateMainParts, because an attachment to a sibling needs that sibling to exist. The
// menu bar holds the top, the status bar the bottom, and the tool-box form takes what is left
// between them.
void CWindow::AttachMainParts() {
  Attach(m_menuBar, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
         XmATTACH_NONE, nullptr, nullptr);
  Attach(m_statusBarForm, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_NONE,
         XmATTACH_FORM, nullptr, nullptr);
  Attach(m_toolboxForm, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_WIDGET,
         XmATTACH_WIDGET, m_menuBar, m_statusBarForm);
  Widget toolbox = GetToolboxWidget();
  // The frame starts below the tool box and so gives or takes height as the bars change; without a
  // tool box it fills the whole form.
  if (toolbox != nullptr) {
    Attach(toolbox, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
           XmATTACH_NONE, nullptr, nullptr);
    // Lets the form grant the tool box's own size requests.
    XtVaSetValues(toolbox, XmNresizable, True, nullptr);
    Attach(m_frame, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_WIDGET,
           XmATTACH_FORM, toolbox, nullptr);
  } else {
    Attach(m_frame, XmATTACH_FORM, XmATTACH_FORM, XmATTACH_FORM,
           XmATTACH_FORM, nullptr, nullptr);
  }
}

void CWindow::PopupMenu(XEvent*) {}

void CWindow::Show() {
  // The form is managed before the shell pops up, so that the shell has its contents to size
  // itself by.
  if (_w != nullptr) XtManageChild(_w);
  if (m_shell != nullptr) XtPopup(m_shell, XtGrabNone);
}

void CWindow::Hide() {
  if (_w != nullptr) XtUnmanageChild(_w);
  if (m_shell != nullptr) XtPopdown(m_shell);
}

void CWindow::Raise() {
  if (m_shell != nullptr) XmtRaiseShell(m_shell);
}

void CWindow::Iconify() {
  // Only a realized shell has an X window to iconify.
  if (m_shell != nullptr && XtWindow(m_shell) != 0)
    XIconifyWindow(XtDisplay(m_shell), XtWindow(m_shell), 0);
}

void CWindow::Deiconify() {
  // Mapping an iconified top-level window is the standard request to bring it back to its normal
  // state.
  if (m_shell != nullptr && XtWindow(m_shell) != 0)
    XMapWindow(XtDisplay(m_shell), XtWindow(m_shell));
}

void CWindow::SetTitle(const KDR_String& title) {
  m_title = title;
  // The old string is freed only after the member holds the new one, so the member does not point
  // at freed memory in between.
  XmString old = m_titleXm;
  m_titleXm = XmStringCreateLocalized(const_cast<char*>(title.GetBuffer()));
  if (old != nullptr) XmStringFree(old);
  if (m_shell != nullptr) SetShellTitle(m_shell, title);
  if (CApplicationBase* app = CApplicationBase::GetApplication())
    app->WindowTitleChanged(this);
}

XmFontList CWindow::GetAgendaFontList() { return m_agendaFontList; }

Widget CWindow::GetShell() { return m_shell; }

void CWindow::HelpOverview() {
  std::fputs(" testing CWindow::HelpOverview()\n", stdout);
}

CAgendaObjectBase* CWindow::GetCurrentObject() { return CAgendaObjectBase::GetCurrent(); }

void CWindow::DeleteWindow() {
  if (m_retired) return;  // already closed, its object goes later
  if (m_shell != nullptr && CDrop::IsTransferInFlight(m_shell)) {
    RetireUntilDropsEnd();
    return;
  }
  // The close may come from an event loop nested in a handler of this very
  // window: the window manager's close waits in a time-out, and asking the
  // clipboard (the focus handler does) or a dialog runs such a loop, which
  // fires it. The object then goes as Xt destroys a widget: at once from
  // the main loop, else once the event being dispatched is done, after the
  // handler has returned. Until then it is closed: hidden, deaf, and
  // unknown to the other windows.
  Retire();
  DeleteAfterDispatch();
}

// The destructor goes through these steps again, so each has to bear being repeated. Once
// m_retired is set, DeleteWindow and OnShellFocus return at once.
void CWindow::Retire() {
  Hide();
  StopListening();
  LetGo();
  m_retired = true;
}

void CWindow::DeleteAfterDispatch() {
  // The token hangs outside this window's shell, because the destructor it sets off destroys that
  // shell.
  Widget parent = m_parent;
  if (parent == nullptr && m_shell != nullptr) parent = XtParent(m_shell);
  // Without a parent no token can be made, so the object goes at once.
  if (parent == nullptr) {
    delete this;
    return;
  }
  // An object of no size, destroyed at once: Xt calls its destroy callback
  // now or when the event being dispatched is done.
  Widget token = XtCreateWidget("closedWindow", objectClass, parent, nullptr, 0);
  // The callback has to be in place before the destroy call, which may run it immediately.
  XtAddCallback(token, XtNdestroyCallback, OnTokenDestroyed, this);
  XtDestroyWidget(token);
}

void CWindow::OnTokenDestroyed(Widget, XtPointer clientData, XtPointer) {
  delete static_cast<CWindow*>(clientData);
}

// Lets go of what the window holds outside its widgets: its close timer,
// its place as the pending or current window, its menu object and its
// registration with the application. Safe to call again.
void CWindow::LetGo() {
  // A time-out left running would call OnDeferredClose on a deleted window.
  if (m_closeTimer != 0) {
    XtRemoveTimeOut(m_closeTimer);
    m_closeTimer = 0;
  }
  if (g_pendingWindow == this) g_pendingWindow = nullptr;
  if (g_currentWindow == this) {
    // The selection owners of this window go with it.
    g_currentWindow = nullptr;
    CAgendaObjectBase::SetCurrent(nullptr);
  }
  if (m_menuObject != nullptr) {
    delete m_menuObject;
    m_menuObject = nullptr;
    // Tied to the menu object so that a second call does not count the window down again.
    --g_menuBarWindows;
  }
  if (m_registered) {
    if (CApplicationBase* app = CApplicationBase::GetApplication())
      app->UnregisterWindow(this);
    m_registered = false;
  }
}

void CWindow::RetireUntilDropsEnd() {
  // What the destructor would do first, except for the shell, on which the
  // toolkit still waits for another program's answer.
  CDrop::StopDeliveries(m_shell);
  Retire();
  // When the drops end, OnRetired deletes the object; if it is deleted sooner, the destructor
  // cancels this wait.
  CDrop::WhenDropsEnded(m_shell, OnRetired, this);
}

void CWindow::OnRetired(XtPointer clientData) { delete static_cast<CWindow*>(clientData); }

// Answers -1 for both values; either pointer may be null.
void CWindow::GetViewState(int16_t* first, int16_t* second) {
  if (first != nullptr) *first = -1;
  if (second != nullptr) *second = -1;
}

// Has to be called before create, which is where these values are read.
void CWindow::SetInitialGeometry(uint8_t iconic, const WindowRect& rect) {
  m_initialIconic = iconic;
  m_initialRect = rect;
}

Widget CWindow::GetWindowListPulldown() const {
  // Null for a window without a menu object, such as a reminder.
  return m_menuObject != nullptr ? m_menuObject->FindPulldown("Tessaly")
                                 : nullptr;
}

// Closing.

void CWindow::Close() {
  // A running timer means a close is already on its way, so repeated calls lead to only one.
  if (m_closeTimer != 0 || m_shell == nullptr) return;
  // The zero interval still waits for the event loop, so the caller returns before the window can
  // go.
  m_closeTimer = XtAppAddTimeOut(XtWidgetToApplicationContext(m_shell), 0,
                                 OnDeferredClose, this);
}

void CWindow::OnDeferredClose(XtPointer clientData, XtIntervalId*) {
  CWindow* window = static_cast<CWindow*>(clientData);
  // Cleared first, because the timer has fired and the command may delete the window; LetGo would
  // otherwise remove a time-out that no longer exists.
  window->m_closeTimer = 0;
  // With two counted windows only this one closes; with one left the command is exit.
  ExecuteCommand(g_menuBarWindows < 2 ? CMD_EXIT : CMD_CLOSEWINDOW,
                 window->GetMainForm());
}

// Messages.

void CWindow::ListenToMessage(uint32_t message, uintptr_t param) {
  // The meaning of param depends on the message: a window for added, removed and retitled, a
  // pulldown widget for the list request.
  switch (message) {
    case kWinMsgIconify:
      Iconify();
      return;
    case kWinMsgDeiconify:
      Deiconify();
      return;
    case kWinMsgSave:
      SaveGeometry();
      return;
    case kWinMsgShow:
      Show();
      return;
    case kWinMsgAdded:
    case kWinMsgRemoved:
    case kWinMsgRetitled: {
      CWindow* other = reinterpret_cast<CWindow*>(param);
      // A window skips news about itself, and one without a menu has no list to update.
      if (m_menuObject == nullptr || other == this || other == nullptr)
        return;
      Widget pulldown = GetWindowListPulldown();
      if (message == kWinMsgAdded)
        AddWindowItem(pulldown, other);
      else if (message == kWinMsgRemoved)
        RemoveWindowItem(pulldown, other);
      else
        UpdateWindowItem(pulldown, other);
      return;
    }
    case kWinMsgListFor: {
      Widget pulldown = reinterpret_cast<Widget>(param);
      // Here the roles are reversed: this window enters itself in another window's list, so its
      // own pulldown is passed over.
      if (m_menuObject == nullptr || pulldown == nullptr ||
          pulldown == GetWindowListPulldown())
        return;
      AddWindowItem(pulldown, this);
      return;
    }
    case kWinMsgClose:
      // Every window closes (exit, server switch): one that another
      // program still answers a drop on only retires until it is done.
      if (param == 0 && m_shell != nullptr && CDrop::IsTransferInFlight(m_shell)) {
        // A window already retired has its wait set up, and a second one would ask for its
        // deletion twice.
        if (!m_retired) RetireUntilDropsEnd();
        return;
      }
      CWindowCore::ListenToMessage(message, param);
      return;
    default:
      CWindowCore::ListenToMessage(message, param);
      return;
  }
}

// Activation and modal loops.

void CWindow::OnShellFocus(Widget, XtPointer clientData, XEvent* event,
                           Boolean*) {
  // The mask also delivers FocusOut, which changes nothing here.
  if (event->type != FocusIn) return;
  CWindow* window = static_cast<CWindow*>(clientData);
  if (window->m_retired) return;  // closed, on its way out
  // During a modal loop the window is only noted, and a later focus change replaces it.
  if (CWindowCore::GetModalLoopCount() == 0)
    window->Activate();
  else
    g_pendingWindow = window;
}

void CWindow::BeginModalLoop() { CWindowCore::BeginModalLoop(); }

void CWindow::EndModalLoop() { CWindowCore::EndModalLoop(); }

void CWindow::OnModalLoopsEnded() {
  CWindow* pending = g_pendingWindow;
  if (pending == nullptr || pending->GetMainForm() == nullptr) return;
  // A pending window without a focus widget stays pending, so the next end of the modal loops
  // tries it again.
  if (XmGetFocusWidget(pending->GetMainForm()) == nullptr) return;
  // Cleared before activating, so that a modal loop run by Activate does not activate the same
  // window again when it ends.
  g_pendingWindow = nullptr;
  pending->Activate();
}

int CWindow::GetModalDepth() { return CWindowCore::GetModalLoopCount(); }

CWindow* CWindow::GetPendingWindow() { return g_pendingWindow; }

CWindow* CWindow::GetCurrentWindow() { return g_currentWindow; }

// Reminder windows are not counted.
int CWindow::GetWindowCount() { return g_menuBarWindows; }

bool CWindow::IsLiveWindow(const CWindow* window) {
  const std::vector<CWindow*>& live = LiveWindows();
  // Only the address is compared, so a pointer to an already deleted window may be passed.
  return window != nullptr &&
         std::find(live.begin(), live.end(), window) != live.end();
}

void CWindow::ForgetCurrentObject(CAgendaObjectBase* object) {
  CAgendaObjectBase::Forget(object);
}

void CWindow::SetCurrentState(CAgendaObjectBase* object, CWindow* window) {
  CAgendaObjectBase::SetCurrent(object);
  // The object and its window change together; LetGo likewise clears both when the current window
  // goes.
  g_currentWindow = window;
}

// Finding a window.

CWindow* CWindow::FromWidget(Widget widget) {
  if (widget == nullptr) return nullptr;
  Widget current = widget;
  // Climbs until the parent is a top-level shell, which makes the current widget the window's main
  // form. Dialog shells are not of that class and are climbed through, so a widget in a dialog
  // leads to the window above it.
  for (;;) {
    Widget parent = XtParent(current);
    if (parent == nullptr) return nullptr;
    if (XtIsTopLevelShell(parent)) {
      XtPointer data = nullptr;
      XtVaGetValues(current, XmNuserData, &data, nullptr);
      CWindow* window = static_cast<CWindow*>(data);
      // The child of some other top-level shell may hold unrelated userData, so the pointer is
      // used only if it is in the live list.
      return IsLiveWindow(window) ? window : nullptr;
    }
    current = parent;
  }
}

// Actions.

void CWindow::RegisterActions(XtAppContext context) {
  static XtActionsRec actions[] = {
      {const_cast<char*>("ProcessCommand"), ProcessCommandAction},
      {const_cast<char*>("WindowUpdateMenu"), WindowUpdateMenu},
  };
  XtAppAddActions(context, actions, XtNumber(actions));
}

void CWindow::WindowUpdateMenu(Widget w, XEvent*, String*, Cardinal*) {
  // Only the widget that really has the keyboard focus becomes the window's focus text widget; the
  // action does nothing for others.
  if (w == nullptr || XmGetFocusWidget(w) != w) return;
  CWindow* window = FromWidget(w);
  if (window != nullptr) window->SetFocusTextWidget(w);
}
