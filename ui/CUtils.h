// Label, title and text-widget helpers that generated dialogs and windows
// use instead of raw toolkit calls. Texts are KDR_Strings (or plain C
// texts, which convert); "label" is a widget's "labelString".
//
// None of them reports a failure: a null widget is left alone where noted,
// and reads of a widget without a label give the empty string.
#ifndef QV_UI_CUTILS_H
#define QV_UI_CUTILS_H

#include <X11/Intrinsic.h>

#include <initializer_list>

#include "foundation/KDR_String.h"

// Sets the label; nothing for a null widget.
void SetLabelString(Widget w, const KDR_String& text);
// Reads the label and sets it only when it differs.
void SetLabelStringIfChanged(Widget w, const KDR_String& text);
// Sets the label to the number written with "%ld".
void SetLabelNumber(Widget w, long number);
// Sets "tabLabelString", the text of a page's tab in a tab stack.
void SetTabLabelString(Widget w, const KDR_String& text);
// The label as a string (empty when the widget has none).
void GetLabelString(Widget w, KDR_String& text);
// The label read as a decimal number: its leading digits (after an optional
// sign), 0 when there are none.
void GetLabelNumber(Widget w, long& number);
// Sets the label to the text, shortened with "..." (message 4555) to fit
// `width` pixels in the widget's font list. Line feeds become blanks. A
// text no wider than the width stays whole.
void SetLabelStringFitted(Widget w, const KDR_String& text, int width);
// Sets the label to the text broken at blanks into lines that each fit
// the widget's width in its font list, less its margins, shadow and
// highlight (a word wider than that stands alone on its line); the label
// is set only when that changes it. A label whose size is fixed
// (recomputeSize off) is made as high as its lines need. Nothing for a
// null widget.
void SetLabelStringWrapped(Widget w, const KDR_String& text);
// Widens a label or button whose size is fixed (recomputeSize off) to the
// width its text needs in its font list, with its margins, shadow and
// highlight; a widget already that wide keeps its width. Nothing for a
// null widget or one without a text.
void WidenToLabel(Widget w);
// Gives a toggle whose text stands in a label beside it (its own label
// left empty) an indicator as large as a line of its font, as a toggle
// with a text of its own has. Nothing for null.
void SizeIndicatorToFont(Widget toggle);
// Makes `button` the default button of `form` (a form or bulletin board;
// null for none), each push button of `keep` keeping the
// width it had: the form widens every push button it holds by the ring
// a default button shows when it first takes one. The height the ring
// adds stays (the label's margins take it). The buttons are left at
// their width (recomputeSize off); null entries are passed over.
void SetDefaultButtonKeepingWidths(Widget form, Widget button, std::initializer_list<Widget> keep);
// True when the text is not empty and equals the label.
bool LabelStringEquals(Widget w, const KDR_String& text);
bool LabelNumberEquals(Widget w, long number);
// Sets the shell's "title".
void SetShellTitle(Widget shell, const KDR_String& text);
// Sets "dialogTitle"; nothing for a null widget.
void SetDialogTitle(Widget w, const KDR_String& text);

// The text of XmText and XmTextField widgets.
class CUtils {
 public:
  CUtils() = delete;

  // Newly allocated characters that the caller frees with XtFree.
  static void GetString(Widget w, char*& text);
  static void GetString(Widget w, KDR_String& text);
  // Moves the insertion position to 0, then sets the text.
  static void SetString(Widget w, const char* text);
  static void SetString(Widget w, const KDR_String& text);
};

#endif
