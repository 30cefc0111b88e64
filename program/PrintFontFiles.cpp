/*
 * Passes the flag and a file finder to KDR_FontFiles; the finder keeps topLevel, so that widget
 * must still exist whenever a font file is looked up.
 */
#include "program/PrintFontFiles.h"

#include "platform/xmt/xmt.h"
#include "print/engine/KDR_FontFiles.h"

void InstallPrintFontFiles(bool useExternalFiles, Widget topLevel) {
  KDR_FontFiles::SetUseExternalFiles(useExternalFiles);
  KDR_FontFiles::SetFindFile([topLevel](const char* type, const char* name,
                                        const char* suffixes, const char* path,
                                        KDR_String& found) {
    String file = XmtFindFile(topLevel, type, name, suffixes, nullptr, path, 0);
    if (file == nullptr) return false;
    found = file;
    // Freed only after the assignment has read it.
    XtFree(file);
    return true;
  });
}
