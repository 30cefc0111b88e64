// Whether an agenda frame shows its owner's tasks.
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedDataScope.h"
#include "foundation/KDR_Except.h"
#include "views/agenda/KDR_AgendaFrame.h"

namespace {
// The server's answer to a user who may not select the owner's tasks.
constexpr uint32_t kNotAllowed = 0x13209;
}  // namespace

bool KDR_AgendaFrame::MayShowOwnersTasks() {
  if (m_ownersTasks >= 0) return m_ownersTasks != 0;
  const VELAPI_xItemId owner = GetOwnerId();
  const VELAPI_xItemId user = GetUserId();
  KDR_Database* db = GetDatabase();
  m_ownersTasks = 1;
  if (db == nullptr || xItemIdIsEqual(&owner, &user)) return true;
  try {
    KDR_SharedDataScope scope(this);
    KDR_AutoSet set(db);
    uint32_t count = 0;
    db->TaskSelect(owner, set, count);
  } catch (int) {
    if (KDR_Except::s_code == kNotAllowed) m_ownersTasks = 0;
  }
  return m_ownersTasks != 0;
}
