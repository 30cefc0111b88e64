// The handler table and the helpers the handlers share.
#include "server/srv_handlers.h"

#include "server/srv_password.h"
#include "server/srv_server.h"

namespace calserver {

// Builds the one table that maps request numbers to handlers and gives those handlers shared
// answers about versions, passwords and who may act for whom. The table is filled on the first
// call and is const afterwards. Both password checks hash inside Unlocked and turn the outcome
// into a result code through Answer.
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

// An entry in knobs.versions wins over the built-in text; without one, product 4 gives A.02.60 and
// product 3 gives X.00.00 Unavailable.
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

namespace {
uint32_t Answer(Ctx& c, PasswordCheck check) {
  if (check == PasswordCheck::kNotChecked) {
    c.server.Refused("a password not checked: no memory for its hash");
    return R_SERVER_FULL;
  }
  return check == PasswordCheck::kMatch ? R_OK : R_BAD_PASSWORD;
}
}  // namespace

uint32_t Ctx::CheckItemPassword(ItemId id, const std::string& clear) {
  const Item* item = data.FindItem(id);
  if (item == nullptr) return R_BAD_PASSWORD;
  // Copied because the item may change or vanish while Unlocked runs; the pointer is looked up
  // again afterwards, and a match counts only if the stored hash is still this one.
  const std::string hash = item->password_hash;
  PasswordCheck check = PasswordCheck::kNoMatch;
  Unlocked([&] { check = CheckPassword(clear, hash); });
  item = data.FindItem(id);
  if (check == PasswordCheck::kMatch && (item == nullptr || item->password_hash != hash))
    check = PasswordCheck::kNoMatch;
  return Answer(*this, check);
}

// Even a match yields R_BAD_PASSWORD; only a check that could not run is reported differently.
uint32_t Ctx::CheckNoOnesPassword(const std::string& clear) {
  PasswordCheck check = PasswordCheck::kNoMatch;
  Unlocked([&] { check = CheckPassword(clear, NoOnesPasswordHash()); });
  return Answer(*this, check) == R_SERVER_FULL ? R_SERVER_FULL : R_BAD_PASSWORD;
}

bool Ctx::MayActFor(ItemId item) const {
  if (!session.signed_on) return false;
  if (session.item == item) return true;
  // Item number 1 may act for every item on its own node.
  if (session.item.number == 1 && session.item.node == item.node) return true;
  // In a designate session, grants are looked up under the designate's own id, not the item signed
  // on to.
  ItemId self = session.designate ? session.self : session.item;
  for (const Designate& d : data.designates)
    if (d.item == item && d.designate == self) return true;
  // A designate record (access type 2) names the grantee who may act for
  // the grantor, unless its word denies everything: every deny bit 2 to 21
  // set and the full-rights bit 1 clear grants nothing.
  const uint32_t kDenyAll = 0x3FFFFCu;
  // A word of 0x3FFFFC grants nothing, while 0x3FFFFE and 0 both grant.
  for (const Right& r : data.rights)
    if (r.access_type == 2 && r.grantor == item && r.grantee == self && !r.grantee.IsNull() &&
        !((r.bits & 0x2u) == 0 && (r.bits & kDenyAll) == kDenyAll))
      return true;
  return false;
}

}  // namespace calserver
