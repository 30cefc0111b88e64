// CApplicationBase: what ui/ and the layers above call of the application
// object. app/CApplication derives from it; constructing one registers it as
// the one application (GetApplication), destroying it unregisters it.
//
// The application object is the application broadcaster:
//   48  busy cursor on (parameter 0)      BroadcastBusyOn
//   49  busy cursor off (parameter 0)     BroadcastBusyOff
//   5   close the window cores below a shell (parameter the shell); with a
//       null shell every core deletes itself          BroadcastCloseShell
#ifndef QV_UI_CAPPLICATIONBASE_H
#define QV_UI_CAPPLICATIONBASE_H

#include <X11/Intrinsic.h>

#include "foundation/KDR_String.h"
#include "ui/CBroadcaster.h"
#include "ui/CommandState.h"

class CListener;
class CWindow;
class CColorTable;
class CIconTable;
class CFontTable;
class CMotifProfile;

// Message numbers of the application broadcaster.
enum : uint32_t {
  kAppMsgCloseShell = 5,
  kAppMsgBusyOn = 48,
  kAppMsgBusyOff = 49,
};

class CApplicationBase : public CBroadcaster {
 public:
  // Null before one is constructed.
  static CApplicationBase* GetApplication();

  virtual XtAppContext GetAppContext() = 0;
  // The default parent of dialogs and window shells.
  virtual Widget GetTopLevel() = 0;
  // The unmapped shell "invisible".
  virtual Widget GetInvisibleShell() = 0;
  // The user's profile object and its file name.
  virtual CMotifProfile* GetProfile() = 0;
  virtual const char* GetProfileFileName() = 0;
  virtual CColorTable* GetColorTable() = 0;
  virtual CIconTable* GetIconTable() = 0;
  virtual CFontTable* GetFontTable() = 0;
  // Null when the resource is absent.
  virtual XtTranslations GetGlobalTranslations() = 0;
  virtual XtTranslations GetGlobalTextFieldTranslations() = 0;
  virtual bool IsLowBandwidth() = 0;
  virtual bool UseQuorvaneGUI() = 0;
  virtual Dimension GetSmallIconButtonSize() = 0;
  // Stops the periodic session work (refresh time-out, clock, reminders);
  // called once, before the first report of a lost connection.
  virtual void StopSessionServices() = 0;

  // The window and command layer below is the application's (app/); the
  // base does nothing and answers empty, 0 or false.
  // --- The window broadcaster (messages 1-9 to the open windows) ---
  // Adds the window's listener, broadcasts 9 with the pulldown when one is
  // given, then 6 with the window; CLOSEWINDOW is then sensitive in every
  // window exactly when CWindow::GetWindowCount() is 2 or more.
  virtual void RegisterWindow(CWindow* window, Widget pulldown);
  // Removes the listener, broadcasts 7 with the window, updates CLOSEWINDOW.
  virtual void UnregisterWindow(CWindow* window);
  // Broadcasts 8 with the window.
  virtual void WindowTitleChanged(CWindow* window);
  // Any other window message (1 iconify, 2 de-iconify, 3 save, 4 show, 5
  // close with parameter 0).
  virtual void BroadcastToWindows(uint32_t message, uintptr_t param);
  virtual uint32_t GetRegisteredWindowCount();
  // The saving step at exit: "Count" of the sections "Frame Pos (Motif)" and
  // "ABDETAILS" set to 0, then 3 and 5, both with 0: every window saves
  // itself and then deletes itself.
  virtual void SaveWindowPositions();

  // --- The command broadcaster (messages 70-75, see CommandState.h) ---
  virtual void AddCommandListener(CListener* listener);
  virtual void RemoveCommandListener(CListener* listener);
  virtual void SetCommandSensitiveInWindow(CWindow* window, uint32_t command,
                                           bool flag);
  virtual void SetCommandLabelInWindow(CWindow* window, uint32_t command,
                                       const KDR_String& label,
                                       uint32_t targets);
  virtual void SetCommandToggleInWindow(CWindow* window, uint32_t command,
                                        bool flag);
  virtual void ShowCommandInWindow(CWindow* window, uint32_t command,
                                   bool shown, uint32_t targets);
  virtual void SetCommandModeInWindow(CWindow* window, uint32_t command,
                                      uint32_t mode);
  virtual void SetCommandVerbLabel(uint32_t verbId, const KDR_String& noun,
                                   uint32_t command, CWindow* window,
                                   uint32_t targets);
  // Message 75 for the command and window; the answer byte (1 = may run).
  virtual uint8_t QueryCommand(uint32_t command, CWindow* window);

  // --- Commands (see ui/Commands.h) ---
  // The ProcessCommand action with its one parameter: the query-75 rule,
  // then ExecuteCommand.
  virtual void ProcessCommand(Widget w, const char* name);
  virtual void ExecuteCommand(uint32_t command, Widget w);
  virtual KDR_String GetCommandResource(const char* resourceName,
                                        uint32_t command, Widget w);
  virtual KDR_String GetCommandName(uint32_t command);
  virtual uint32_t FindCommandByName(const char* name);
  // The documentation line of an armed item (arm true) or its clearing.
  virtual void ShowCommandDocumentation(Widget w, uint32_t command,
                                        bool arm);
  virtual void ShowCommandHelp(Widget w, uint32_t command);
  virtual void StartCommandTip(Widget w, uint32_t command);
  virtual void RemoveCommandTip();

  void BroadcastBusyOn();
  void BroadcastBusyOff();
  void BroadcastCloseShell(Widget shell);

 protected:
  CApplicationBase();
  ~CApplicationBase() override;
};

#endif
