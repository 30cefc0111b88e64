// The built-in fallback resource table: the lines of
// app/resources/QuorvaneCalendar.ad, made into an array at build time.
// `main` hands it to the toolkit's initialisation, which uses it when no
// resource file of the class "QuorvaneCalendar" is installed.
#ifndef QV_APP_CFALLBACKRESOURCES_H
#define QV_APP_CFALLBACKRESOURCES_H

#include <X11/Intrinsic.h>

extern "C" {
// The resource lines in the file's order, ended by a null pointer.
extern String fallback[];
// The number of lines (the null pointer not counted).
extern const int fallbackCount;
}

#endif
