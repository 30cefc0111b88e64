// Line-end conversion of a text, in place.
#ifndef QV_UI_LINEENDS_H
#define QV_UI_LINEENDS_H

#include "foundation/KDR_String.h"

// When the text holds a carriage return, the first one decides: followed by
// a line feed, every "\r\n" becomes "\n"; else preceded by a line feed,
// every "\n\r" becomes "\n"; else every "\r" becomes "\n". A text without
// carriage returns is left alone.
void NormalizeLineEnds(KDR_String& text);
// Every "\n" becomes "\r\n".
void ConvertToCRLF(KDR_String& text);

#endif
