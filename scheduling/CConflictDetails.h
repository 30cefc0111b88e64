// CConflictDetails: the "Details of Conflict" dialog over
// KDR_ConflictDetailDlog. It lists the people and resources busy at one
// planned time and, for the selected one, the entries that block it.
// The conflict question of a move or duplicate opens it from its View
// button.
//
// Run answers 1 only when the user closed the dialog with OK; 0 when it
// was closed through the window manager and when there was nothing to
// show (the user was told "No conflicts have been found." then). No
// failure leaves Run; the dialog is deleted on every path.
#ifndef QV_SCHEDULING_CCONFLICTDETAILS_H
#define QV_SCHEDULING_CCONFLICTDETAILS_H

#include <X11/Intrinsic.h>

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

class CConflictDetails {
 public:
  // `instance` is the instance being moved or duplicated (null for an
  // entry not yet saved: nothing is left out on its account); `items`
  // points to the handle of the client-library item list of the people
  // and resources to check; start in UTC minutes, duration in minutes.
  static int Run(Widget parent, KDR_Database* database, const VELAPI_xInstanceId* instance,
                 BK_LIST* items, uint32_t start, uint32_t duration);
};

#endif
