// The agenda views' Delete and the attendees' notice that it offers before
// the deletion (the notice must come first: the mail describes instances
// that the deletion takes away).
#ifndef QV_SCHEDULING_CORE_KDR_DELETENOTICE_H
#define QV_SCHEDULING_CORE_KDR_DELETENOTICE_H

#include "data/KDR_Database.h"
#include "data/KDR_Event.h"

// Whether the notice is offered for the entry shown in `agenda`: the server
// allows mail, the agenda preference MailOnDelete is set, and the
// signed-on user may delete the entry (edit rights on it there). An entry
// that the user may only see, reply to or see the times of is not deleted
// by the server: announcing its deletion would tell the attendees of a
// change that never happens.
bool KDR_OffersDeleteNotice(KDR_Database* database, KDR_Event* entry,
                            const VELAPI_xItemId& agenda);

#endif
