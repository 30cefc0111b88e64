// KDR_ColorFamilies: which colour scheme an entry of the time grid is drawn
// in. The agenda preferences' ColorCode picks the family: 0 importance
// (schemes 0-4 by priority, 0 highest), 1 attendance (5 accepted,
// 6 unconfirmed, 7 refused; 8-10 the same for tentative entries),
// 2 ownership (11 owned, 12 invited to; 13 and 14 tentative). Any other
// ColorCode counts as 0. The scheme numbers index CColorTable's schemes.
#ifndef QV_VIEWS_KDR_COLORFAMILIES_H
#define QV_VIEWS_KDR_COLORFAMILIES_H

#include <cstdint>

#include "lib/api/velapi_types.h"

class KDR_Event;

struct KDR_SchemeFacts {
  uint16_t priority;  // 0 highest .. 4 lowest; more counts as 4
  bool confirmed;     // the own attendee replied
  bool attending;     // ... and attends
  bool tentative;
  bool owned;         // the agenda's owner owns the entry
};

uint16_t KDR_SchemeFor(uint32_t colorCode, const KDR_SchemeFacts& facts);
// The facts of an entry as shown in the agenda of `agendaOwner`.
KDR_SchemeFacts KDR_SchemeFactsOf(const KDR_Event& entry, const VELAPI_xItemId& agendaOwner);

#endif
