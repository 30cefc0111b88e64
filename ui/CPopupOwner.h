// CPopupOwner: the window side of popup hosting, base of every CWindow. It
// owns the window's context popup menu (CPopupMenu) and remembers the entry
// popup now shown.
//
// Virtual operations after the component base's: CreatePopupMenu (widget),
// SetPopupSource (source; nothing), SetPopupKind (kind; to the popup
// menu), PopupMenu (event; pops the popup menu up), ShowEventPopup (event;
// nothing), GetEventPopup, SetCurrentObject (object; nothing),
// ClearEventPopup.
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
  // Deletes the popup menu and frees the host record.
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

 protected:
  CPopupMenu* m_popupMenu = nullptr;
  void** m_hostRecord = nullptr;  // {this owner, 0}
  uintptr_t m_reserved[2] = {0, 0};
  CEventWindowPopup* m_eventPopup = nullptr;
};

#endif
