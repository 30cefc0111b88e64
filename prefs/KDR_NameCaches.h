// The six bounded name caches of the name formatting, keyed by item id
// (node * 65536 + number). Created on first use, process-wide.
#ifndef QV_PREFS_KDR_NAMECACHES_H
#define QV_PREFS_KDR_NAMECACHES_H

#include "foundation/KDR_NameCache.h"

class KDR_NameCaches {
 public:
  KDR_NameCaches() = delete;

  static KDR_NameCache& DisplayNames();  // 500 entries
  static KDR_NameCache& PlainNames();    // 150
  static KDR_NameCache& ShortNames();    // 150
  static KDR_NameCache& FullNames();     // 150
  static KDR_NameCache& Initials();      // 150
  static KDR_NameCache& PersonNames();   // 150
};

#endif
