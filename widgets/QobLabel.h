// QobLabel: one compound string in a font list, aligned in the content
// rectangle, optionally truncated by an application procedure, drawn
// etched when not effectively sensitive. The base of the button family.
//
// Resources: labelAlignment (centre), labelDirection, fontList, labelString
// (the widget's name when null), truncateLabel, truncateProc; bufferType
// defaults to shared, traversalOn to false, highlightThickness to 0.
// Reading labelString or fontList through get-values gives a copy that the
// caller frees.
#ifndef QV_WIDGETS_QOBLABEL_H
#define QV_WIDGETS_QOBLABEL_H

#include <Xm/Xm.h>

#include "widgets/QobDefs.h"

extern WidgetClass qobLabelWidgetClass;

typedef struct _QobLabelClassRec* QobLabelWidgetClass;
typedef struct _QobLabelRec* QobLabelWidget;

// The truncation procedure: called with the text, the tag, the font list
// and the width available; returns a new compound string the label frees.
typedef XmString (*QobTruncateProc)(const char* text, const char* tag, XmFontList font_list,
                                    Dimension width);

// Creates a label. Result: the widget.
Widget QobCreateLabel(Widget parent, const char* name, ArgList args, Cardinal count);

// True when `w` is a QobLabel (or subclass).
Boolean QobIsLabel(Widget w);

// Replaces the string (a copy is kept; null gives an empty string). An
// equal string changes nothing. The widget's size is not recomputed; when
// realized the widget is redrawn at once.
void QobLabelSetString(Widget w, XmString string);

// As QobLabelSetString from NUL-terminated text (null means "").
void QobLabelSetStringPSZ(Widget w, const char* text);

#endif
