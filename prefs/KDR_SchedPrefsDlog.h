// KDR_SchedPrefsDlog: the working hours. The static operations own the
// process-wide KDR_WorkingHours block: it is loaded from the user's item
// record (bytes 24 to 115) and written back into a copy of the whole
// record, which goes to the server. Nobody is told of a change: readers
// see the new hours at their next read.
//
// A failed write of the item record is a service failure of the data
// layer (KDR_Database, 505 or 506); the block is then left unchanged.
#ifndef QV_PREFS_KDR_SCHEDPREFSDLOG_H
#define QV_PREFS_KDR_SCHEDPREFSDLOG_H

#include "prefs/KDR_WorkingHours.h"

class KDR_Database;

class KDR_SchedPrefsDlog {
 public:
  // Never null; all zero before the load.
  static KDR_WorkingHours* GetWorkingHours();
  static void LoadWorkingHours(KDR_Database* database);
  static void WriteWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours);
  // WriteWorkingHours in a scope of the user's own agenda, then the block.
  static void SetWorkingHours(KDR_Database* database, const KDR_WorkingHours& hours);
  static void ResetLoaded();
};

#endif
