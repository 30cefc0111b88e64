// Where the PostScript device finds its external font files: the
// application's external-files setting and its file search along a path
// of patterns (the toolkit's search in the application, a temporary tree
// in tests). Without a search function every search finds nothing.
#ifndef QV_PRINT_ENGINE_KDR_FONTFILES_H
#define QV_PRINT_ENGINE_KDR_FONTFILES_H

#include <functional>

#include "foundation/KDR_String.h"

// type may be null (no type), suffixes may be null; answers true and the
// full path of the first matching file.
using KDR_FindFileFn = std::function<bool(const char* type, const char* name,
                                          const char* suffixes, const char* path,
                                          KDR_String& found)>;

struct KDR_FontFiles {
  static void SetUseExternalFiles(bool on);
  static bool UseExternalFiles();
  static void SetFindFile(KDR_FindFileFn fn);
  static bool FindFile(const char* type, const char* name, const char* suffixes,
                       const char* path, KDR_String& found);
};

#endif
