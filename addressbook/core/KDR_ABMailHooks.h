// How the address book asks whether to mail the attendees of a moved note
// and what subject and recipients the notice takes. The scheduling aids
// fill these; left empty the address book asks nothing and sends nothing,
// as off-line.
#ifndef QV_ADDRESSBOOK_CORE_KDR_ABMAILHOOKS_H
#define QV_ADDRESSBOOK_CORE_KDR_ABMAILHOOKS_H

#include <cstdint>
#include <functional>

#include "foundation/KDR_String.h"
#include "lib/api/velapi_ids.h"

struct KDR_ABMailHooks {
  // (entry kind, change kind) -> true to send.
  std::function<bool(uint32_t, uint32_t)> askToSendMail;
  // (change kind, entry kind, flag, subject out) -> the recipient mask.
  std::function<uint32_t(uint32_t, uint32_t, uint32_t, KDR_String&)> getChangeSubject;
  // (parent shell, instance id, subject, recipient mask): the notice dialog.
  std::function<void(void*, const VELAPI_xInstanceId&, const KDR_String&, uint32_t)> sendMail;

  static KDR_ABMailHooks& Get();
};

#endif
