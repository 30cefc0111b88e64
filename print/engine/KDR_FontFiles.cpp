/*
 * Keeps the program-wide external-files setting and search function, and passes each font file
 * search on to that function.
 */
#include "print/engine/KDR_FontFiles.h"

#include <utility>

namespace {
bool g_external = false;
// The local static is built on first use, so SetFindFile also works from other static
// initialisers.
KDR_FindFileFn& Finder() {
  static KDR_FindFileFn fn;
  return fn;
}
}  // namespace

void KDR_FontFiles::SetUseExternalFiles(bool on) { g_external = on; }
bool KDR_FontFiles::UseExternalFiles() { return g_external; }
void KDR_FontFiles::SetFindFile(KDR_FindFileFn fn) { Finder() = std::move(fn); }

bool KDR_FontFiles::FindFile(const char* type, const char* name, const char* suffixes,
                             const char* path, KDR_String& found) {
  if (!Finder()) return false;
  return Finder()(type, name, suffixes, path, found);
}
