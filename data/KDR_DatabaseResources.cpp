// The resource search over the nodes the server serves as local, and the
// client API's transfer-area size.
#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "foundation/KDR_AutoList.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_ioarea.h"
#include "lib/api/api_item.h"
#include "lib/api/api_localnodes.h"

namespace {
const char kFile[] = "KDR_Database";
const char kServerIni[] = "/users/velden/misc/velden.ini";
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
}  // namespace

// Works in two steps: it reads the list of nodes the server treats as local, then searches them
// all in one call, where ResourceSelect takes a single node. Location 370 means the node list
// failed, 380 the search.
void KDR_Database::ResourceSelectExt(KDR_AutoSet& set, const char* name, const char* number,
                                     uint32_t flags, uint32_t maximum, uint32_t& count,
                                     uint8_t& more) {
  BK_LIST nodes = nullptr;
  KDR_AutoList holder(nodes);
  uint32_t code = ::ServerLogicalLocalNodesGet(m_session, 0, kServerIni, &nodes);
  if (code != 0) Raise(370, code);
  // The set, the count and the more flag go straight to the caller, who fetches the records from
  // the set.
  code = ::ResourceSelectExt(m_session, 0, nodes, name, number, 0, flags, maximum, 0, nullptr,
                             set.Addr(), &count, &more);
  if (code != 0) Raise(380, code);
}

uint32_t KDR_Database::IoAreaSizeGet() {
  uint32_t size = 0;
  uint32_t code = ::SessionIoAreaSizeGet(m_session, &size);
  if (code != 0) Raise(599, code);
  return size;
}
