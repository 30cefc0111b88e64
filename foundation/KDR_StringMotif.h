// Loading of the message table and the conversion of strings to and from
// Motif compound strings.
#ifndef QV_FOUNDATION_KDR_STRINGMOTIF_H
#define QV_FOUNDATION_KDR_STRINGMOTIF_H

#include <Xm/Xm.h>

#include "foundation/KDR_String.h"

class KDR_StringMotif {
 public:
  KDR_StringMotif() = delete;

  // At start-up: reads the mode; in external mode finds and opens the
  // strings file (a missing file ends the process with -1, an unreadable
  // one is reported and the program goes on), else builds the index.
  static void LoadStrings();
  // At exit: closes the strings file in external mode.
  static void UnloadStrings();
  // Whether the external strings file is in use.
  static bool IsExternal();

  // out = the text as a compound string (default font-list tag); the
  // caller frees it.
  static void ToXmString(const KDR_String& s, XmString& out);
  // The text of a non-empty compound string, else the empty string.
  static KDR_String& FromXmString(KDR_String& s, const XmString& in);
};

#endif
