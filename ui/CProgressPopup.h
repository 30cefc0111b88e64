// CProgressPopup: a small popup with one bar that a caller moves forward by
// percentages while it works synchronously (the store's index rebuild and
// conversion). It holds an exclusive grab while shown and processes the
// pending events at every step of the bar, so the display stays alive.
// The window manager's close is disabled.
//
// Widgets (names are resource names): an XmBulletinBoard named by the
// component, 361 x 103, holding `frame` (XmFrame at 18, 18, 324 x 68) with
// the bar `Progress`.
#ifndef QV_UI_CPROGRESSPOPUP_H
#define QV_UI_CPROGRESSPOPUP_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "platform/bx/bx.h"
#include "ui/CDialog.h"

class CProgressPopup : public BxUIComponent, public CDialog {
 public:
  // Builds the widgets over `parent` (the application's top-level shell
  // when null) and titles the shell with the message.
  CProgressPopup(const char* name, Widget parent, uint16_t titleId);
  ~CProgressPopup() override;

  // Manages the board and pops the shell up with an exclusive grab;
  // returns at once.
  void Show();
  // Pops the shell down and unmanages the board.
  void Hide();
  // Moves the bar up to `percent` one unit at a time, processing every
  // pending event after each unit. Values above 100, and values below the
  // bar's current one, change nothing: the bar never moves back.
  void SetPercent(uint16_t percent);

  // The window manager's close does nothing here.
  void Close() override {}

  const char* className() override { return "CProgressPopup"; }
  virtual void create(Widget parent);

  Widget GetBoard() const { return m_board; }
  Widget GetProgress() const { return Progress; }

 protected:
  Widget m_board = nullptr;
  Widget frame = nullptr;
  Widget Progress = nullptr;
};

#endif
