// CFileSelectDlog: the modal file-selection dialog ("fileSelection").
// Kinds: 1 open a file, 2 choose a directory (titled with message 4506
// "Directory Selection", only directories listed), 3 save to a file.
// Run answers true with the chosen path when the user confirms, false on
// Cancel or when the window is closed. OK with the selection text emptied
// answers as Cancel does, unless the caller asks for kAnswerEmpty: then it
// answers true and an empty path, for the caller to refuse and ask again.
#ifndef QV_CONTROLS_CFILESELECTDLOG_H
#define QV_CONTROLS_CFILESELECTDLOG_H

#include <Xm/Xm.h>

#include "foundation/KDR_String.h"

class CFileSelectDlog {
 public:
  enum : int { kOpenFile = 1, kDirectory = 2, kSaveFile = 3 };
  // Flags.
  enum : int { kAnswerEmpty = 1 };

  // start: the directory or file to start from ("" for the current
  // directory); mask: the file filter ("*" when empty); mustMatch: only
  // a listed entry can be confirmed.
  static bool Run(Widget parent, int kind, const KDR_String& start, KDR_String& path,
                  const char* mask, bool mustMatch, int flags = 0);
  // Starts from the file name of `initial`, in its directory.
  static bool RunWithFile(Widget parent, int kind, KDR_String& path, const KDR_String& initial,
                          int flags);
};

#endif
