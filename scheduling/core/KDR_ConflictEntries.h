// What the conflict check and the conflict details share: which entries
// of an attendee's agenda block a planned time, and how one such entry is
// described in their lists.
//
// An entry blocks the planned time [start, start + duration] when the
// agenda cache returns it over [start + 1, start + duration - 1] (so one
// that only touches the planned time does not), it is not the planned
// instance itself, it is an ordinary timed entry, and the user may see at
// least its busy time (KDR_Event::GetBlockingLevel: a resource's bookings
// are always busy time). Declined entries are never read.
#ifndef QV_SCHEDULING_CORE_KDR_CONFLICTENTRIES_H
#define QV_SCHEDULING_CORE_KDR_CONFLICTENTRIES_H

#include <cstdint>

#include "data/KDR_Event.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

namespace kdr_conflicts {

// Reads the entries of the listed items over the planned time into a new
// list in *out (VELAPI_xEvInstAttId keys, KDR_Event pointer data; the
// caller destroys it, also after a failure). Answers the read's code.
uint32_t Read(KDR_SharedData* cache, BK_LIST items, uint32_t start, uint32_t duration,
              BK_LIST* out);

// Deletes from the list every entry that does not block: the planned
// instance (when given), entries other than ordinary timed ones, and
// entries the user may not see. A failed access-level read is reported
// (module, accessLabel) and the entry stays. Answers the entries left.
uint32_t Filter(KDR_SharedData* cache, BK_LIST entries, const VELAPI_xInstanceId* planned,
                const char* module, int accessLabel);

// The text that describes a blocking entry: "(tentative)" for a tentative
// one; then the local time range when the user sees only busy time or
// the entry has no title at all, else its title. eventTitleFirst chooses
// which of the two titles wins when both are set. Without levelKnown the
// entry is shown as busy time.
void Describe(KDR_SharedData* cache, KDR_Event* entry, bool eventTitleFirst, bool levelKnown,
              uint32_t level, KDR_String& tentative, KDR_String& what);

}  // namespace kdr_conflicts

#endif
