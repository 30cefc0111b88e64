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

#include "ui/CBroadcaster.h"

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

  void BroadcastBusyOn();
  void BroadcastBusyOff();
  void BroadcastCloseShell(Widget shell);

 protected:
  CApplicationBase();
  ~CApplicationBase() override;
};

#endif
