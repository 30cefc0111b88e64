// InstallPrintFontFiles: hands the application's external-files setting
// (the preferences' useExternalStringsFile) and its file search to the
// print engine, whose PostScript device then reads "fonts.dic" and the
// metric files found along the search path from the top-level shell.
// Called by main once the application object has read its resources.
#ifndef QV_PROGRAM_PRINTFONTFILES_H
#define QV_PROGRAM_PRINTFONTFILES_H

#include <X11/Intrinsic.h>

void InstallPrintFontFiles(bool useExternalFiles, Widget topLevel);

#endif
