// CPopupOwner: the window side of popup hosting, base of every CWindow. It
// owns the window's context popup menu (CPopupMenu) and remembers the entry
// popup now shown.
//
// Virtual operations after the component base's: CreatePopupMenu (widget),
// SetPopupSource (source; nothing), SetPopupKind (kind; to the popup
// menu), PopupMenu (event; pops the popup menu up), ShowEventPopup (event;
// nothing), GetEventPopup, SetCurrentObject (object; nothing),
// ClearEventPopup.
//
// The actions, registered on the application context by every constructor
// (RegisterPopupActions):
//   CWindowDoBeforePopup (kind): prepares the selection under the pointer;
//   CWindowDoPopup (kind, mode "Normal" or "Window"): the context menu or
//     the entry popup;
//   CEventWindowPopdown (kind): closes the entry popup (not for AddrBook).
// Kinds: AgendaView (widget userData the agenda view, whose host part the
// installed CPopupServices gives), DayFrame, Intray, Task, NoteView and
// AddrBook (userData the CPopupHost). A wrong parameter count, a kind or
// mode not listed, or a host without a live window make an action do
// nothing.
#ifndef QV_UI_CPOPUPOWNER_H
#define QV_UI_CPOPUPOWNER_H

#include <X11/Intrinsic.h>

#include "platform/bx/bx.h"
#include "ui/CWindowCore.h"

class CAgendaObjectBase;
class CPopupMenu;
class CEventWindowPopup;

// Values of SetPopupSource.
enum PopupSource : uint32_t {
  kPopupSourceAgendaView = 1,
  kPopupSourceIntray = 2,
  kPopupSourceNoteView = 3,
  kPopupSourceTaskList = 4,
};

class CPopupOwner : public BxUIComponent, public CWindowCore {
 public:
  explicit CPopupOwner(const char* name);
  // Forgets the entry popup, deletes the popup menu and frees the host
  // record.
  ~CPopupOwner() override;

  virtual void CreatePopupMenu(Widget widget);
  virtual void SetPopupSource(PopupSource source);
  virtual void SetPopupKind(uint32_t kind);
  virtual void PopupMenu(XEvent* event);
  virtual void ShowEventPopup(XEvent* event);
  virtual CEventWindowPopup* GetEventPopup();
  virtual void SetCurrentObject(CAgendaObjectBase* object);
  virtual void ClearEventPopup();

  CPopupMenu* GetPopupMenu() const { return m_popupMenu; }
  // Closes the entry popup now shown (through CPopupServices) and forgets
  // it; nothing without one.
  void CloseEventPopup();

  static void RegisterPopupActions(XtAppContext context);
  static void DoBeforePopupAction(Widget w, XEvent* event, String* params,
                                  Cardinal* count);
  static void DoPopupAction(Widget w, XEvent* event, String* params,
                            Cardinal* count);
  static void PopdownAction(Widget w, XEvent* event, String* params,
                            Cardinal* count);

 protected:
  CPopupMenu* m_popupMenu = nullptr;
  void** m_hostRecord = nullptr;  // {this owner, 0}
  uintptr_t m_reserved[2] = {0, 0};
  CEventWindowPopup* m_eventPopup = nullptr;
};

#endif
