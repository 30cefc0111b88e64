/*
 * Maps an entry's facts to a scheme number by adding offsets to a family's base; the facts are
 * gathered separately, so the mapping itself needs no entry.
 */
#include "views/core/KDR_ColorFamilies.h"

#include "data/KDR_Event.h"

uint16_t KDR_SchemeFor(uint32_t colorCode, const KDR_SchemeFacts& f) {
  switch (colorCode) {
    case 1: {
      // A tentative entry that was refused gets 8 + 2 = 10; without a reply, attending is ignored.
      uint16_t base = f.tentative ? 8 : 5;
      if (!f.confirmed) return static_cast<uint16_t>(base + 1);
      return static_cast<uint16_t>(f.attending ? base : base + 2);
    }
    case 2:
      return static_cast<uint16_t>((f.tentative ? 13 : 11) + (f.owned ? 0 : 1));
    default:
      return f.priority > 4 ? 4 : f.priority;
  }
}

KDR_SchemeFacts KDR_SchemeFactsOf(const KDR_Event& entry, const VELAPI_xItemId& agendaOwner) {
  KDR_SchemeFacts f{};
  f.priority = entry.GetPriority();
  f.confirmed = entry.IsConfirmed();
  f.attending = entry.IsAttending();
  f.tentative = entry.IsTentative();
  f.owned = entry.IsOwnedBy(agendaOwner);
  return f;
}
