// The nodes a server serves as local: the session's own node and those that
// the server profile lists under "localnodes" in the section of that node.
//
// Codes: 0x13203 null session, 0x13606 list not created, codes of the
// profile request other than absence, list codes.
#ifndef QV_LIB_API_API_LOCALNODES_H
#define QV_LIB_API_API_LOCALNODES_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/base/bk_list.h"

// A new list of 2-byte node ids (no data, duplicates refused), the session's
// own node first. On a server session the "localnodes" of the section
// named by the session's node number (decimal) is read from file: each
// entry (at most 5 characters) is converted and added only when the server
// knows that node (NodeGetById); an entry already in the list is skipped.
// The nodes keep the order in which they were found.
// A local session gets its own node only. On failure the list is destroyed
// and *list is null.
uint32_t ServerLogicalLocalNodesGet(BA_PTR session, uint32_t mode, const char* file,
                                    BK_LIST* list);

#endif
