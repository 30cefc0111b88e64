// The process-wide session values of the window list (app/ internal): the
// refresh time-out, the 120-minute timer and the remembered in-tray
// window. The reminder and new-entries frames live above app/ and are
// reached through CommandHooks.
#ifndef QV_APP_CWINDOWLISTSESSION_H
#define QV_APP_CWINDOWLISTSESSION_H

#include <X11/Intrinsic.h>

#include <cstdint>

class CTimer;
class CWindow;

// Window broadcaster message 88: the windows that show the address book
// close; the parameter points to its VELAPI_xAddressBookId.
enum : uint32_t { kWinMsgAddressBookDeleted = 88 };

struct CWindowListSession {
  XtIntervalId refreshTimer = 0;
  unsigned long refreshIntervalMs = 0;  // of the pending refresh time-out
  CTimer* itemListTimer = nullptr;
  bool framesStarted = false;
  CWindow* intrayWindow = nullptr;
  // The user's own agenda window the last restore opened (it may have
  // closed since: asked through CWindow::IsLiveWindow).
  CWindow* ownAgendaWindow = nullptr;
  // The reminders-on flag and the address-book details flag of the
  // commands.
  bool remindersOn = true;
  bool addrBookDetails = false;

  static CWindowListSession& Get();
};

#endif
