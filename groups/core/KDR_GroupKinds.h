// The kinds of groups as the group dialogs show them: a row prefix and a
// type code each. Administrator "[ADM] " 3 (kind 0 whose owner, the second
// item id, is item 1 of the session's node), public "[PUB] " 1 (any other
// kind 0), private "[PRV] " 2, members only "[MEM] " 4; 0 for any other
// kind, which has no prefix. Also the member read in batches of 20 shared
// by the dialogs.
#ifndef QV_GROUPS_CORE_KDR_GROUPKINDS_H
#define QV_GROUPS_CORE_KDR_GROUPKINDS_H

#include "data/KDR_Database.h"
#include "foundation/KDR_String.h"

namespace groupkinds {

enum : int { kNone = 0, kPublic = 1, kPrivate = 2, kAdmin = 3, kMembersOnly = 4 };

int CodeOf(const VELAPI_Group& group, const VELAPI_xItemId& system);
// The code from the kind alone (kind 0 counts as public).
int CodeOfKind(const VELAPI_Group& group);
// The prefix of a code; empty for kNone.
void PrefixOf(int code, KDR_String& prefix);
// Every member of the group, read in batches of 20 under the busy cursor.
void ReadMembers(KDR_Database* database, const VELAPI_xGroupId& group, KDR_ItemMap& members);

}  // namespace groupkinds

#endif
