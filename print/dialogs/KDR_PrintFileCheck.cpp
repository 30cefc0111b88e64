/*
 * Judges an output path with stat and access alone, without opening or creating the file, and
 * makes the file object that a run writes.
 */
#include "print/dialogs/KDR_PrintFileCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/COutputFile.h"

CFile* KDR_NewPrintFile(const KDR_String& typed) { return new COutputFile(typed); }

KDR_PrintFileVerdict KDR_CheckPrintFile(const char* path) {
  std::string p = path != nullptr ? path : "";
  if (p.empty()) return KDR_PrintFileVerdict::kBadPath;
  struct stat st;
  if (stat(p.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return KDR_PrintFileVerdict::kBadPath;
    return access(p.c_str(), W_OK) == 0 ? KDR_PrintFileVerdict::kAskReplace
                                        : KDR_PrintFileVerdict::kReadOnly;
  }
  size_t slash = p.rfind('/');
  // The folder keeps its slash: "/tmp/out.ps" gives "/tmp/", "/out.ps" gives "/", and a bare
  // "out.ps" gives "./".
  std::string dir = slash == std::string::npos ? "./" : p.substr(0, slash + 1);
  if (p.back() == '/' || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return KDR_PrintFileVerdict::kBadPath;
  return access(dir.c_str(), W_OK) == 0 ? KDR_PrintFileVerdict::kAccept
                                        : KDR_PrintFileVerdict::kReadOnly;
}
