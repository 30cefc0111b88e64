// C3stageToggleButton: a toggle button with three states, 1 set, 0 unset
// and -1 mixed (shown set with a black select colour). Pressing it in the
// mixed state sets it to 1 with the normal select colour; otherwise it
// takes the toggle's new value; then it broadcasts 57 with itself.
// SetState sends nothing.
#ifndef QV_CONTROLS_C3STAGETOGGLEBUTTON_H
#define QV_CONTROLS_C3STAGETOGGLEBUTTON_H

#include <Xm/Xm.h>

#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class C3stageToggleButton : public BxUIComponent, public CBroadcaster {
 public:
  explicit C3stageToggleButton(const char* name);
  ~C3stageToggleButton() override;
  const char* className() override;
  virtual void create(Widget parent);

  void SetState(int state);
  int GetState() const { return m_state; }
  void SetSensitive(bool sensitive);
  void SetCheckStyle();  // an indicator of many
  void SetRadioStyle();  // an indicator of one
  void SetLabel(const char* text);

 private:
  void Show();
  static void ValueChangedCB(Widget, XtPointer, XtPointer);
  int m_state = 0;
  Pixel m_selectColor = 0;
};

#endif
