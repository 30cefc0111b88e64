// CTextField: a single-line text field (an XmTextField named after the
// component). It broadcasts 27 when the user changes the text, 38 when it
// gets the keyboard focus (after selecting its whole text when its
// userData is not set, whether the focus came by the keyboard, the program
// or a click; with userData set it only shows the cursor) and 39 when it
// loses it. Home and End
// end a selection. Setting the text by program
// sends nothing. Read-only (SetEditable(false)) it takes no keyboard
// traversal, no typing and no selecting or pasting clicks. No call fails;
// calls before create are ignored.
#ifndef QV_CONTROLS_CTEXTFIELD_H
#define QV_CONTROLS_CTEXTFIELD_H

#include <Xm/Xm.h>

#include <string>

#include "controls/core/KDR_EditField.h"
#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CTextField : public BxUIComponent, public KDR_EditField, public CBroadcaster {
 public:
  explicit CTextField(const char* name);
  ~CTextField() override;
  const char* className() override;
  virtual void create(Widget parent);

  Widget GetTextWidget() const { return _w; }
  void SetColumns(int columns);
  void SetMaxLength(int length);
  void SetEditable(bool editable);
  void SetSensitive(bool sensitive);
  // 0: select the whole text on focus; otherwise only show the cursor.
  void SetUserData(long value);
  // Replaces the text when it differs, without broadcasting.
  virtual void SetText(const KDR_String& text);
  virtual void GetText(KDR_String& text);
  bool IsEmpty();
  void SelectAll();
  void SetFocus() override;

 protected:
  // What of an insertion to keep: the default keeps all. `insert` is the
  // typed or pasted text, [start, end) the range it replaces; the result
  // replaces the insertion.
  virtual void FilterInput(const char* current, XmTextPosition start, XmTextPosition end,
                           const char* insert, char** kept);
  virtual void OnUserChange();
  // Broadcasting and filtering are off while the program writes the
  // widget.
  void SetWidgetText(const char* text);
  bool InProgramChange() const { return m_programChange; }

 private:
  static void ValueChangedCB(Widget, XtPointer, XtPointer);
  static void ModifyVerifyCB(Widget, XtPointer, XtPointer);
  static void FocusCB(Widget, XtPointer, XtPointer);
  static void LosingFocusCB(Widget, XtPointer, XtPointer);
  static void SelectAllLater(XtPointer, XtIntervalId*);
  void SelectAllSoon();
  static void PointerEH(Widget, XtPointer, XEvent*, Boolean*);
  static void KeyEH(Widget, XtPointer, XEvent*, Boolean*);
  bool m_programChange = false;
  bool m_pointerFocus = false;  // a button went down in the field since it last had the focus
  bool m_buttonDown = false;    // a button is down in the field
  bool m_selectOnRelease = false;  // the click that gave the focus selects all at its release
  bool m_readOnly = false;
  XtIntervalId m_selectTimer = 0;
  std::string m_lastText;  // the text at the last change
  Pixel m_editBackground = 0;
};

#endif
