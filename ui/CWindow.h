// CWindow: the top-level window base of the main windows (agenda, group,
// event, in-tray, task list, reminder and address-book windows). A subclass
// constructor passes the component name, optionally sets the initial
// geometry and the window kind, then calls create(); Show() makes the
// window visible.
//
// Widget tree (X resource names):
//   "CWindow" topLevelShell, child of the application's top-level shell
//     <component name> XmForm (the main form, userData the CWindow)
//       "menuBar"         the menu bar (CMenuObject, WindowMenuTable)
//       "toolboxForm"     XmForm
//         "QVToolbox" (useQuorvaneGUI) or "KDToolbox": the tool box with
//                         the tool bar "MainToolbar"
//         "frame"         XmForm, the client area
//       "StatusBarForm"   XmForm
//         "CStatusBar"    the status bar
// A reminder window (GetReminderWindow() non-null) gets only the shell, the
// main form, "toolboxForm" and "frame", does not count as a menu-bar window
// and registers without a window-list pulldown.
//
// Closing: the window manager's close button broadcasts message 5 with the
// shell; Close() then adds one time-out of 0 ms (none while one is pending;
// removed when the window is destroyed first) that executes EXIT when
// fewer than two menu-bar windows exist, else CLOSEWINDOW, with the main
// form as the invoking widget. DeleteWindow of a window on which another
// program is still answering a drop (the toolkit waits on the shell for up
// to its selection time-out) hides the window and takes it out of the
// session at once (no menu-bar window any more, out of the window lists
// and broadcasts, its drops deliver nothing); the object and its shell are
// deleted once those drops have ended. Message 5 with 0 (every window
// closes) does the same for such a window. Otherwise DeleteWindow takes the
// window out of the session at once in the same way and deletes the object
// as Xt destroys a widget: at once when called from the main loop, and
// when called inside the dispatch of an event (from an event loop nested in
// a handler, where the close's time-out may fire), once that dispatch is
// done, so that no handler of the window returns into a deleted object.
//
// Messages (application broadcaster from construction, window broadcaster
// from the end of create): 1 Iconify, 2 Deiconify, 3 SaveGeometry, 4 Show,
// 6/7/8 add / remove / relabel the entry of the window in the parameter in
// this window's "Tessaly" pulldown (not for itself, not without a menu
// bar), 9 add this window's entry to the pulldown in the parameter (unless
// it is its own); 48, 49, 5 as CWindowCore.
//
// The selection and command-state operations (InitCommandStates,
// SetCurrentObject, SetFocusTextWidget, UpdateTextCommands, Cut, Copy,
// Paste, ToggleStatusBar, ToggleMainToolbar, ShowEventPopup, ConvertPrimary)
// are defined in CWindowStates.cpp.
#ifndef QV_UI_CWINDOW_H
#define QV_UI_CWINDOW_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdint>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_types.h"
#include "ui/CPopupOwner.h"

class CAgendaObjectBase;
class CMenuObject;
class CMotifProfile;
class CStatusBar;
class CToolbar;
class CToolbox;

// Window kinds (the first field of a saved window record). 0: not saved.
enum WindowKind : uint32_t {
  kWindowNotSaved = 0,
  kWindowIntray = 2,
  kWindowDay = 3,
  kWindowWeek = 4,
  kWindowMonth = 5,
  kWindowGroup = 6,
  kWindowTaskList = 7,
  kWindowReminder = 8,
  kWindowAddressBook = 9,
};

// Messages of the window broadcaster.
enum : uint32_t {
  kWinMsgIconify = 1,
  kWinMsgDeiconify = 2,
  kWinMsgSave = 3,
  kWinMsgShow = 4,
  kWinMsgClose = 5,
  kWinMsgAdded = 6,
  kWinMsgRemoved = 7,
  kWinMsgRetitled = 8,
  kWinMsgListFor = 9,
};

// The initial geometry of a window (a restored record).
struct WindowRect {
  int16_t x = 0;
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
};

class CWindow : public CPopupOwner {
 public:
  explicit CWindow(const char* name);
  // Stops listening, forgets the pending window, deletes the menu object
  // (one menu-bar window less), unregisters, hides and destroys the shell,
  // deletes the bars and the tool box.
  ~CWindow() override;

  const char* className() override { return "CWindow"; }

  // Builds the window (parent: the application's top-level shell).
  virtual void create(Widget parent);

  void PopupMenu(XEvent* event) override;
  void ShowEventPopup(XEvent* event) override;
  void SetCurrentObject(CAgendaObjectBase* object) override;

  virtual void Show();
  virtual void Hide();
  virtual void Raise();
  virtual void Iconify();
  virtual void Deiconify();
  // Copies the title, replaces the title compound string, sets the shell's
  // title and announces the change (message 8).
  virtual void SetTitle(const KDR_String& title);
  virtual XmFontList GetAgendaFontList();
  // Appends this window's record to "Frame Pos (Motif)" (not for kind 0).
  virtual void SaveGeometry();
  virtual Widget GetShell();
  // Writes " testing CWindow::HelpOverview()" and a newline to stdout.
  virtual void HelpOverview();
  virtual CWindow* GetAgendaWindow() { return nullptr; }
  virtual CWindow* GetAddrBookWindow() { return nullptr; }
  virtual CWindow* GetEventWindow() { return nullptr; }
  virtual CWindow* GetIntrayWindow() { return nullptr; }
  virtual CWindow* GetReminderWindow() { return nullptr; }
  virtual CWindow* GetTaskWindow() { return nullptr; }
  virtual CAgendaObjectBase* GetCurrentObject();
  virtual bool CanPaste() { return true; }
  virtual void Paste();
  virtual void Copy();
  virtual void Cut();
  virtual void NewTask() {}
  virtual void Print() {}
  virtual void ToggleMainToolbar();
  virtual void ToggleStatusBar();
  virtual bool AllowsEventPopup() { return true; }
  virtual void DeleteWindow();
  virtual void AddrBookQuery() {}
  virtual VELAPI_xItemId GetOwnerId() { return m_ownerId; }
  virtual uint32_t GetAccessMode() { return m_accessMode; }
  virtual void DeleteEntry() {}
  // Both -1 in the base.
  virtual void GetViewState(int16_t* first, int16_t* second);
  virtual void SaveExtraState(const char* /*section*/, const char* /*key*/) {}
  virtual void Activate() {}
  virtual void ExtraHook(void*, void*, void*) {}

  // CWindowCore: a deferred EXIT or CLOSEWINDOW (see above).
  void Close() override;
  void ListenToMessage(uint32_t message, uintptr_t param) override;

  // Stored for create(); called by subclass constructors.
  void SetInitialGeometry(uint8_t iconic, const WindowRect& rect);
  void SetWindowKind(uint32_t kind) { m_windowKind = kind; }
  uint32_t GetWindowKind() const { return m_windowKind; }
  void SetOwnerId(const VELAPI_xItemId& id) { m_ownerId = id; }
  void SetAccessMode(uint32_t mode) { m_accessMode = mode; }

  const KDR_String& GetTitle() const { return m_title; }
  XmString GetTitleXmString() const { return m_titleXm; }
  Widget GetMainForm() const { return _w; }
  Widget GetFrame() const { return m_frame; }
  Widget GetToolboxForm() const { return m_toolboxForm; }
  Widget GetStatusBarForm() const { return m_statusBarForm; }
  Widget GetMenuBar() const { return m_menuBar; }
  CMenuObject* GetMenuObject() const { return m_menuObject; }
  CStatusBar* GetStatusBar() const { return m_statusBar; }
  CToolbar* GetMainToolbar() const { return m_mainToolbar; }
  CToolbox* GetToolbox() const { return m_toolbox; }
  Widget GetFocusTextWidget() const { return m_focusText; }
  // The window's "Tessaly" pulldown, or null.
  Widget GetWindowListPulldown() const;
  bool HasPendingClose() const { return m_closeTimer != 0; }

  // Selection and command states (CWindowStates.cpp).
  void InitCommandStates();
  void SetFocusTextWidget(Widget text);
  void UpdateTextCommands();
  static Boolean ConvertPrimary(Widget w, Atom* selection, Atom* target,
                                Atom* type, XtPointer* value,
                                unsigned long* length, int* format);

  // The window that owns any widget of its tree, or null.
  static CWindow* FromWidget(Widget widget);
  // Whether the pointer is a window object that exists.
  static bool IsLiveWindow(const CWindow* window);
  // The number of windows whose create built a menu bar, minus those
  // destroyed.
  static int GetWindowCount();
  // Nested modal loops. EndModalLoop at depth 0 does nothing; when the depth
  // comes back to 0 the pending window (focused meanwhile) is activated if
  // it has a focus widget.
  static void BeginModalLoop();
  static void EndModalLoop();
  static int GetModalDepth();
  static CWindow* GetPendingWindow();
  static CWindow* GetCurrentWindow();
  // Forgets the current object when it is `object` (a selection owner that
  // goes away).
  static void ForgetCurrentObject(CAgendaObjectBase* object);

  static void InstallTranslations(Widget widget, XtTranslations extra);
  static void InstallTextTranslations(Widget text);
  // Unmanages leading separators and the second of two adjacent ones, in
  // every menu below `widget`; never shows one again.
  static void TidyMenuSeparators(CWindow* window, Widget widget);
  // Adds "ProcessCommand" and "WindowUpdateMenu"; once at start-up.
  static void RegisterActions(XtAppContext context);
  static void WindowUpdateMenu(Widget w, XEvent* event, String* params,
                               Cardinal* count);

  // Reads one saved record: true when all eleven fields parse. Only a valid
  // record (kind 1-7 or 9, access mode 1 or 2) writes the outputs; any
  // output pointer may be null.
  static bool ReadWindowRecord(CMotifProfile* profile, const char* section,
                               const char* key, uint32_t* kind,
                               VELAPI_xItemId* owner, uint32_t* accessMode,
                               uint8_t* iconic, WindowRect* rect,
                               int16_t* first, int16_t* second);
  // Window-list entries: push buttons named "window" (userData the window,
  // labelString its title) that raise their window. Nothing for a null
  // pulldown or a window without entry.
  static void AddWindowItem(Widget pulldown, CWindow* window);
  static void RemoveWindowItem(Widget pulldown, CWindow* window);
  static void UpdateWindowItem(Widget pulldown, CWindow* window);
  // From the last child down to the second; null when none.
  static Widget FindWindowItem(Widget pulldown, CWindow* window);

 protected:
  // Menu bar, status bar, tool box and main tool bar.
  virtual void CreateMainParts();
  void AttachMainParts();
  // The bars (CWindowBars.cpp): the status bar in "StatusBarForm", the tool
  // box with the main tool bar in "toolboxForm"; their deletion.
  void CreateStatusBar();
  void CreateToolbox();
  void DeleteBars();
  // Hides the window and destroys its shell, and with it every widget of
  // the window (those of the bars and of child components included), in
  // one piece; nothing once done. ~CWindow calls it before it deletes the
  // bars. A window class that deletes child components of its own calls it
  // in its destructor first: after the objects that free server resources
  // through their widgets (views, frames), before the components.
  void DestroyWidgets();
  Widget GetToolboxWidget() const;
  // The process-wide current object and its window.
  static void SetCurrentState(CAgendaObjectBase* object, CWindow* window);

  Widget m_frame = nullptr;
  Widget m_toolboxForm = nullptr;
  Widget m_statusBarForm = nullptr;
  Widget m_menuBar = nullptr;
  CStatusBar* m_statusBar = nullptr;
  CToolbar* m_mainToolbar = nullptr;
  CToolbar* m_extraToolbars[2] = {nullptr, nullptr};
  CMenuObject* m_menuObject = nullptr;
  CToolbox* m_toolbox = nullptr;
  Widget m_parent = nullptr;
  WindowRect m_initialRect;
  uint8_t m_initialIconic = 0;
  // The shell's geometry resource for a window reopened at a saved place
  // ("+x+y"); the shell reads it when it is realized.
  char m_initialGeometry[32] = {};
  XmFontList m_agendaFontList = nullptr;
  VELAPI_xItemId m_ownerId{};
  uint32_t m_accessMode = 1;
  uint32_t m_windowKind = kWindowNotSaved;
  XmString m_titleXm = nullptr;
  KDR_String m_title;
  Widget m_focusText = nullptr;

 private:
  static void OnShellFocus(Widget, XtPointer, XEvent*, Boolean*);
  static void OnDeferredClose(XtPointer clientData, XtIntervalId* id);
  // Cut, Copy and Paste for the focused field.
  void SetTextCommands();
  // DeleteWindow while a drop waits on the shell; OnRetired deletes the
  // window once none does.
  void RetireUntilDropsEnd();
  // Closed but not yet deleted: hidden, no longer listening, LetGo done.
  void Retire();
  // Deletes the window at once from the main loop; inside the dispatch of
  // an event, once that dispatch is done (as Xt destroys widgets).
  void DeleteAfterDispatch();
  static void OnTokenDestroyed(Widget, XtPointer clientData, XtPointer);
  // The first steps of closing, shared by the destructor and the above.
  void LetGo();
  static void OnRetired(XtPointer clientData);
  static void OnWindowListItem(Widget, XtPointer, XtPointer);
  static void OnModalLoopsEnded();

  XtIntervalId m_closeTimer = 0;
  bool m_retired = false;
  bool m_registered = false;
};

#endif
