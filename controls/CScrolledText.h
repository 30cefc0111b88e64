// CScrolledText: a multi-line text in a scrolled window. SetText turns the
// line ends of the text into LF (CR LF, LF CR or a lone CR, judged by the
// first CR) and GetText gives every LF as CR LF. It broadcasts 27 when its
// text changes, by the user or by SetText.
#ifndef QV_CONTROLS_CSCROLLEDTEXT_H
#define QV_CONTROLS_CSCROLLEDTEXT_H

#include <Xm/Xm.h>

#include "foundation/KDR_String.h"
#include "platform/bx/bx.h"
#include "ui/CBroadcaster.h"

class CScrolledText : public BxUIComponent, public CBroadcaster {
 public:
  explicit CScrolledText(const char* name);
  ~CScrolledText() override;
  const char* className() override;
  // The base widget is the scrolled window; the text widget is named
  // after the component.
  virtual void create(Widget parent);
  Widget GetTextWidget() const { return m_text; }
  void SetText(const KDR_String& text);
  void GetText(KDR_String& text);
  // Editable and traversable with a cursor, or read-only without one.
  void SetEditable(bool editable);
  void SetSensitive(bool sensitive);
  void SetRows(int rows);
  void SetColumns(int columns);

 private:
  static void ValueChangedCB(Widget, XtPointer, XtPointer);
  Widget m_text = nullptr;
};

#endif
