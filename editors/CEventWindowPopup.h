// CEventWindowPopup: the entry detail tip, a borderless window by the
// pointer with the entry's comment (not for daily notes and day events,
// at most 40 % of 90 % of the screen's height) and the participants with
// their replies; the rows that do not fit end in a row counting the rest.
// It is shown while the right button is held with Ctrl over an entry and
// deletes itself when it closes; a tip that closes on a button release
// over itself also clears its window's reference to it.
#ifndef QV_EDITORS_CEVENTWINDOWPOPUP_H
#define QV_EDITORS_CEVENTWINDOWPOPUP_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "editors/core/KDR_EventWindowPopUp.h"
#include "lists/TListBox.h"
#include "platform/bx/bx.h"

class CPopupServices;

typedef TIconArrayListBox<VELAPI_xEvInstAttId> CTipAttendeeList;

class CEventWindowPopup : public BxUIComponent, public KDR_EventWindowPopUp {
 public:
  // Makes the tip for the entry under `parent`, stores it in `out`, lays
  // it out at the button event and pops it up.
  static void Show(Widget parent, KDR_Event* entry, XEvent* event, CEventWindowPopup** out);

  CEventWindowPopup(const char* name, Widget parent, KDR_Event* event);
  ~CEventWindowPopup() override;
  const char* className() override { return "CEventWindowPopup"; }

  KDR_TipAttendeeList* GetAttendeeList() override { return m_list; }
  void* GetPopup() override { return this; }

  virtual void Create(Widget shell);
  virtual void Popdown();
  virtual void OnButtonRelease();
  virtual void Layout(XEvent* event);
  virtual void Popup();

  // The chain link of the popup services that shows and closes the tip;
  // the other answers come from the services installed before.
  static CPopupServices* MakeServices(CPopupServices* next);

  Widget GetShell() const { return m_shell; }
  Widget GetForm() const { return _w; }
  Widget GetDetailText() const { return edit_detail; }
  Widget GetDetailFrame() const { return frame1; }
  CTipAttendeeList* GetList() const { return m_list; }
  uint16_t GetMaxHeight() const { return m_maxHeight; }
  uint16_t GetScreenWidth() const { return m_screenWidth; }
  // The tip shown now, or null.
  static CEventWindowPopup* GetShown();

 private:
  static void ReleaseEH(Widget, XtPointer, XEvent*, Boolean*);
  static void ShellDestroyedCB(Widget, XtPointer, XtPointer);
  static void PressedDestroyedCB(Widget, XtPointer, XtPointer);
  void ForgetPressed();
  Widget m_parent;
  Widget m_shell = nullptr;
  CTipAttendeeList* m_list = nullptr;
  Widget frame1 = nullptr, label1 = nullptr, edit_detail = nullptr;
  Widget frame = nullptr, label = nullptr;
  uint16_t m_maxHeight = 0;
  uint16_t m_screenWidth = 0;
  bool m_up = false;
  bool m_parentGrabbed = false;
  Widget m_pressed = nullptr;
};

#endif
