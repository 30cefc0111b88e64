// KDR_UnableToInviteDialog: whether the acting user (or a given inviter)
// may invite a person or resource to a meeting, and the splits that take
// the refused ones out of a map, set or list of people. An invitee refuses
// an inviter through bit 0 of the rights of its scheduling-rights record
// for that inviter (access type 6), or of its default record (null grantee)
// when it holds none for the inviter. Nobody is ever refused to himself.
//
// No state; every operation takes the data-access object. A failed check
// is reported (service failures as "KDR_UnableToInviteDialog" location
// 100, others as an internal error at 105) and answers "may not invite";
// the splits go on with the next item. With neither a record for the
// inviter nor a default record, the inviter may invite.
#ifndef QV_PEOPLE_KDR_UNABLETOINVITEDIALOG_H
#define QV_PEOPLE_KDR_UNABLETOINVITEDIALOG_H

#include <cstdint>

#include "data/KDR_Database.h"
#include "lib/base/bk_list.h"

class KDR_UnableToInviteDialog {
 public:
  KDR_UnableToInviteDialog() = delete;

  // 1 when the inviter may not invite the invitee, else 0.
  static int CannotInviteBy(KDR_Database* database, const VELAPI_xItemId& invitee,
                            const VELAPI_xItemId& inviter);
  // CannotInviteBy for the acting user.
  static int CannotInvite(KDR_Database* database, const VELAPI_xItemId& invitee);
  // Move every refused item into `refused` (emptied first); 1 when any was
  // moved.
  static int SplitMapBy(KDR_Database* database, KDR_ItemMap& items, KDR_ItemMap& refused,
                        const VELAPI_xItemId& inviter);
  static int SplitMap(KDR_Database* database, KDR_ItemMap& items, KDR_ItemMap& refused);
  static int SplitSetBy(KDR_Database* database, KDR_ItemSet& items, KDR_ItemSet& refused,
                        const VELAPI_xItemId& inviter);
  static int SplitSet(KDR_Database* database, KDR_ItemSet& items, KDR_ItemSet& refused);
  // A client-library list of item records keyed by item id: the refused
  // records leave it for the map.
  static int SplitList(KDR_Database* database, BK_LIST items, KDR_ItemMap& refused);

  // The acting user: the grantor in designate mode, else the signed-on user.
  static VELAPI_xItemId ActingItem(KDR_Database* database);
};

#endif
