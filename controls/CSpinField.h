// CSpinField: the widget side shared by the date, time and duration
// controls: a form (named after the component) holding a text field
// "text" and the spin buttons "btn_up" and "btn_down". The arrows, and the
// Up and Down keys in the text, step the part of the text under the
// cursor; Return and leaving the field hand the typed text over to be
// read. The controls implement the four operations at the end.
#ifndef QV_CONTROLS_CSPINFIELD_H
#define QV_CONTROLS_CSPINFIELD_H

#include <Xm/Xm.h>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"

class CSpinField : public BxUIComponent {
 public:
  explicit CSpinField(const char* name);
  ~CSpinField() override;
  virtual void create(Widget parent);

  Widget GetTextWidget() const { return m_text; }
  Widget GetUpButton() const { return m_up; }
  Widget GetDownButton() const { return m_down; }
  // The text field, both buttons and any extra button.
  void SetSensitive(bool sensitive);
  // Editable, or read-only with the buttons hidden.
  void SetEditable(bool editable);
  // Selects characters [start, end) of the text and, with `focus`, moves
  // the keyboard focus there.
  void SelectRange(uint32_t start, uint32_t end, bool select, bool focus);

 protected:
  // Puts the shown text into the widget (nothing is read back from it).
  void ShowWidgetText(const KDR_String& text);
  // Extra widgets right of the spin buttons (the date's calendar button).
  virtual void CreateExtras(Widget /*form*/, Widget /*leftNeighbour*/) {}
  virtual void SetExtrasShown(bool /*shown*/) {}
  virtual void SetExtrasSensitive(bool /*sensitive*/) {}

  virtual int PartAtPosition(uint32_t position) = 0;
  virtual void GetPartPositions(int part, uint32_t& start, uint32_t& end) = 0;
  virtual void StepPartBy(int part, int delta) = 0;
  virtual void CommitTyped(const KDR_String& text) = 0;
  virtual void FocusTaken() {}

 private:
  void Step(int delta);
  void Commit();
  static void ArrowCB(Widget, XtPointer, XtPointer);
  static void ActivateCB(Widget, XtPointer, XtPointer);
  static void LosingFocusCB(Widget, XtPointer, XtPointer);
  static void FocusCB(Widget, XtPointer, XtPointer);
  static void KeyHandler(Widget, XtPointer, XEvent*, Boolean*);

  Widget m_text = nullptr;
  Widget m_up = nullptr;
  Widget m_down = nullptr;
  bool m_showing = false;
  bool m_editable = true;
};

#endif
