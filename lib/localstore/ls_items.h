// Local items (people and resources), groups and group members.
//
// Write modes: 0 add or replace, 1 replace only, 2 add only. Member modes:
// 1 add members, 2 replace the member list.
//
// An item record written with a password text keeps no text: the password's
// salted hash goes to its own misc record (lib/localstore/ls_password.h) and
// the text bytes of the stored record are zero; the "password required"
// flag stays as given.
//
// Codes: 0x13203 session not open (LST_GroupAddOneTo: not local), 0x13204
// mode, 0x13205 item not found / present in mode 2 / null id, 0x13206 stored
// record has another id, 0x1323C group not found / present in mode 2 / null
// id, 0x1323F member already in the group, 0x13667 not local; data-file and
// index codes (logged).
#ifndef QV_LIB_LOCALSTORE_LS_ITEMS_H
#define QV_LIB_LOCALSTORE_LS_ITEMS_H

#include <cstdint>
#include <memory>

#include "lib/api/api_session.h"
#include "lib/api/velapi_group.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

uint32_t LST_ItemGetById(BA_PTR session, const VELAPI_xItemId* id, VELAPI_Item* record);
uint32_t LST_ItemAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Item* record);
// Copies the item's password hash of the store of `from` into the store of
// `to` as it is (the text is never known); a store without one for the item
// changes nothing.
uint32_t LST_ItemPasswordHashCopy(BA_PTR from, BA_PTR to, const VELAPI_xItemId* item);

// The owner's password hash made on a thread of its own while the caller
// fills a new store (the hash is slow by design), then written as
// LST_ItemAddOrUpdate would have written it. The job keeps its copy of the
// password only until the hash is made, and wipes it, the hash and the
// hashing's buffers; its thread is always joined (by Finish, Discard or the
// destructor).
class LST_PasswordHashJob {
 public:
  LST_PasswordHashJob();
  ~LST_PasswordHashJob();
  LST_PasswordHashJob(const LST_PasswordHashJob&) = delete;
  LST_PasswordHashJob& operator=(const LST_PasswordHashJob&) = delete;
  // Starts hashing `password` (its first ITEM_T_PASSWORD bytes, as an item
  // record carries it); where no thread can be had it is hashed at once.
  // A job already started is discarded first.
  void Start(const char* password);
  bool Started() const;
  // Waits for the hash and writes it as the item's hash record in the
  // session's store, replacing the one there; the job is empty afterwards.
  // 0, 0x1367B when the hash could not be made (nothing is written), or
  // the write's data-file and index codes (logged).
  uint32_t Finish(BA_PTR session, const VELAPI_xItemId* item);
  // Waits for the hash and forgets it.
  void Discard();

 private:
  struct Work;
  std::unique_ptr<Work> m_work;
};

uint32_t LST_ItemRecDel(BA_PTR session, uint32_t mode, const VELAPI_xItemId* id);
uint32_t LST_GroupGetById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                          VELAPI_Group* record);
uint32_t LST_GroupAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Group* record);
// members: a BK list whose elements carry VELAPI_GroupMember records as data.
uint32_t LST_GroupAddTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                        BK_LIST members);
uint32_t LST_GroupAddOneTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                           VELAPI_GroupMember* member);

#endif
