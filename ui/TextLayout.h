// Word-wrapped text: breaking a text into lines that fit a width in a font,
// and drawing those lines into a rectangle.
//
// Words end after one of the break characters " ;,.!?" and are never split;
// lines keep their break characters.
#ifndef QV_UI_TEXTLAYOUT_H
#define QV_UI_TEXTLAYOUT_H

// X.h defines DestroyAll, a member name of the array template.
#pragma push_macro("DestroyAll")
#undef DestroyAll
#include "foundation/KDR_String.h"
#include "foundation/KDR_TArray.h"
#pragma pop_macro("DestroyAll")

#include <X11/Xlib.h>

// A new array of lines that the caller deletes. A width below 1 or a null
// font gives an empty array; a text that fits gives one line. A word wider
// than the width stands alone on its line (the first line is then empty
// when the first word is already too wide).
KDR_TArray<KDR_String>* WrapTextLines(const KDR_String& text, XFontStruct* font, int width);

enum { kWrapAlignLeft = 0, kWrapAlignCenter = 1, kWrapAlignRight = 2 };

// Draws the wrapped text into the rectangle with `gc` (whose font should be
// `font`), lines of height ascent + descent + 3, from the top or, with
// fromBottom, ending at the rectangle's bottom. Centre and right alignment
// place each line by its own width. Returns false when nothing could be
// laid out (no font).
bool DrawWrappedText(Display* display, Drawable drawable, GC gc, const XRectangle& rect,
                     XFontStruct* font, const KDR_String& text, int alignment, bool fromBottom);

#endif
