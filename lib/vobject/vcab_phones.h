// The phone numbers of an address-book entry and the card properties that
// carry them; shared by the reading and the writing of cards, not for callers.
#ifndef QV_LIB_VOBJECT_VCAB_PHONES_H
#define QV_LIB_VOBJECT_VCAB_PHONES_H

#include <cstdint>

#include "lib/vobject/vcimpexp.h"

// Calls visit(phone, extension, code) for each number of the block in card
// order, extension null where the number has none; stops at the first
// nonzero result and returns it. Phones may be const.
template <typename Phones, typename Visit>
uint32_t VCARD_forEachABPhone(Phones& ph, Visit visit) {
  using Phone = decltype(&ph.business1);
  using Extension = decltype(&ph.business1_ext[0]);
  const struct {
    Phone phone;
    Extension extension;
    uint32_t code;
  } phones[] = {
      {&ph.business1, ph.business1_ext, VCARD_AB_TEL_BUSINESS},
      {&ph.business2, ph.business2_ext, VCARD_AB_TEL_BUSINESS2},
      {&ph.fax1, nullptr, VCARD_AB_TEL_FAX},
      {&ph.fax2, nullptr, VCARD_AB_TEL_FAX2},
      {&ph.home1, nullptr, VCARD_AB_TEL_HOME},
      {&ph.home2, nullptr, VCARD_AB_TEL_HOME2},
      {&ph.mobile1, nullptr, VCARD_AB_TEL_MOBILE},
      {&ph.mobile2, nullptr, VCARD_AB_TEL_MOBILE2},
      {&ph.pager1, nullptr, VCARD_AB_TEL_PAGER},
      {&ph.assistant1, ph.assistant1_ext, VCARD_AB_TEL_ASSISTANT},
  };
  for (const auto& p : phones) {
    uint32_t rc = visit(p.phone, p.extension, p.code);
    if (rc != 0) return rc;
  }
  return 0;
}

#endif
