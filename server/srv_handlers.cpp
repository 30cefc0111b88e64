// The handler table and the helpers the handlers share.
#include "server/srv_handlers.h"

#include "server/srv_password.h"

namespace calserver {

const HandlerTable& Handlers() {
  static const HandlerTable table = [] {
    HandlerTable t;
    RegisterSessionHandlers(&t);
    RegisterInfoHandlers(&t);
    RegisterProfileHandlers(&t);
    RegisterSyncKeyHandlers(&t);
    RegisterZoneMailHandlers(&t);
    RegisterItemHandlers(&t);
    RegisterAttendHandlers(&t);
    RegisterSessionInfoHandlers(&t);
    RegisterAddrBookHandlers(&t);
    RegisterGroupsTasksHandlers(&t);
    RegisterEventHandlers(&t);
    RegisterSecurityHandlers(&t);
    RegisterRemoteHandlers(&t);
    RegisterRecordHandlers(&t);
    return t;
  }();
  return table;
}

std::string Ctx::Version(uint32_t product) const {
  auto it = knobs.versions.find(product);
  if (it != knobs.versions.end()) return it->second;
  switch (product) {
    case 2: case 4: case 10: case 18: case 19: case 20:
      return "A.02.60";
    case 21:
      return "A.02.60 Calendar Engine";
    default:
      return "X.00.00 Unavailable";
  }
}

bool Ctx::PasswordMatches(ItemId id, const std::string& clear) {
  const Item* item = data.FindItem(id);
  if (item == nullptr) return false;
  const std::string hash = item->password_hash;
  bool same = false;
  Unlocked([&] { same = CheckPassword(clear, hash); });
  item = data.FindItem(id);
  return same && item != nullptr && item->password_hash == hash;
}

void Ctx::CheckNoOnesPassword(const std::string& clear) {
  Unlocked([&] { CheckPassword(clear, NoOnesPasswordHash()); });
}

bool Ctx::MayActFor(ItemId item) const {
  if (!session.signed_on) return false;
  if (session.item == item) return true;
  if (session.item.number == 1 && session.item.node == item.node) return true;
  ItemId self = session.designate ? session.self : session.item;
  for (const Designate& d : data.designates)
    if (d.item == item && d.designate == self) return true;
  // A designate record (access type 2) names the grantee who may act for
  // the grantor, unless its word denies everything: every deny bit 2 to 21
  // set and the full-rights bit 1 clear grants nothing.
  const uint32_t kDenyAll = 0x3FFFFCu;
  for (const Right& r : data.rights)
    if (r.access_type == 2 && r.grantor == item && r.grantee == self && !r.grantee.IsNull() &&
        !((r.bits & 0x2u) == 0 && (r.bits & kDenyAll) == kDenyAll))
      return true;
  return false;
}

}  // namespace calserver
