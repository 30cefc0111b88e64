// Local items, groups and group members.
#include <cstring>
#include <system_error>
#include <thread>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_password.h"
#include "lib/localstore/ls_recio.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ndx_file.h"

namespace {

// Reads, writes and deletes items, groups and group members in a session's local store, where a
// record is a cell in the data file with its keys in the index. Items and groups mostly go through
// shared ls_ routines steered by the descriptors below, while members are handled here step by
// step, because a member is found by group id plus item id. A password is split off an item before
// the item is written, and its hash is stored apart. LST_PasswordHashJob makes such a hash on a
// thread, and Finish writes it once that thread is joined.
const LS_RECTYPE kItem = {
    "LST_ItemAddOrUpdate", LSTKEY_ITEM, NDX_ITEM_KEY, "NDX_ITEM_KEY", 780, 0, 4, ItemKeysUpdate,
    "ItemKeysUpdate", "xItemIdFillPaddingWithZero (NewItemPtr->ItemKey)", "LSTKEY_ITEM", "Item",
    LS_NO_ITEM, LS_NO_ITEM, LS_WRONG_ID, "LST_ItemAddOrUpdate: Wrong item", true, false, 256};
// The 8-byte id at offset 8 of the 188-byte record is the same stretch GroupKeysUpdate uses for
// NDX_GROUP_KEY; the two must stay in step.
const LS_RECTYPE kGroup = {
    "LST_GroupAddOrUpdate", LSTKEY_GROUP, NDX_GROUP_KEY, "NDX_GROUP_KEY", 188, 8, 8,
    GroupKeysUpdate, "GroupKeysUpdate", "xGroupIdFillPaddingWithZero (NewGroupPtr->xGroupId)",
    "LSTKEY_GROUP", "Group", LS_NO_GROUP, LS_NO_GROUP, LS_WRONG_ID,
    "LST_GroupAddOrUpdate: Wrong group", true, false, 290};
const LS_DELTYPE kDelItem = {"LST_ItemRecDel", NDX_ITEM_KEY, 780, 0, 4, ItemKeysUpdate,
                             "ItemKeysUpdate", "xItemIdFillPaddingWithZero (xItemIdPtr)",
                             LS_NO_ITEM, false};

// Compares field by field, so padding bytes in either id cannot make equal ids differ.
bool group_id_equal(const VELAPI_xGroupId* a, const VELAPI_xGroupId* b) {
  return a->number == b->number && a->node == b->node;
}

}  // namespace

uint32_t LST_ItemGetById(BA_PTR session, const VELAPI_xItemId* id, VELAPI_Item* record) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = ls_FilesForId(session, 0, id, LS_NO_ITEM, &data, &index);
  if (rc != 0) return rc;
  uint32_t found = 0;
  rc = ReadRecById(index, data, NDX_ITEM_KEY, id, record, sizeof(VELAPI_Item), &found);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_ItemGetById: LsEleReadByAddr");
    return rc;
  }
  // A missing item is an ordinary result: it comes back as LS_NO_ITEM and is not logged.
  return found ? 0 : LS_NO_ITEM;
}

uint32_t LST_ItemAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Item* record) {
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_ItemAddOrUpdate");
    return LS_NOT_LOCAL;
  }
  if (mode > 2) return LS_BAD_MODE;
  if (record == nullptr) return LS_NO_ITEM;
  // The store never keeps a password as text: its hash goes aside and the
  // record is written with the text cleared.
  VELAPI_Item copy = *record;
  // With no password text this block is skipped, so it leaves a hash stored earlier as it is.
  if (copy.texts[0] != '\0') {
    LS_FILE* data = nullptr;
    uint32_t rc = LsSessionFiles(session, &data, nullptr);
    if (rc != 0) return rc;
    // The mode is checked before the hash is written; otherwise replacing a missing item (mode 1)
    // would fail later but leave its hash behind. Mode 0 accepts both cases and needs no lookup.
    if (mode != 0) {
      uint32_t found = 0;
      LS_CELLHDR header;
      rc = ls_RecFind(session->lst_index, NDX_ITEM_KEY, &copy.ItemKey, 4, &header, &found);
      if (rc != 0) return rc;
      if (mode == 1 && !found) return LS_NO_ITEM;
      if (mode == 2 && found) return LS_NO_ITEM;
    }
    // The text may fill all ITEM_T_PASSWORD bytes of the record without a terminator, so one is
    // added here.
    char password[ITEM_T_PASSWORD + 1];
    memcpy(password, copy.texts, ITEM_T_PASSWORD);
    password[ITEM_T_PASSWORD] = '\0';
    rc = LsPasswordStore(data, &copy.ItemKey, password);
    // A plain memset of a buffer that is not read again may be optimised away; explicit_bzero is
    // not.
    explicit_bzero(password, sizeof password);
    memset(copy.texts, 0, ITEM_T_PASSWORD);
    // Returning here means that a failed hash write leaves the item record unwritten.
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_ItemAddOrUpdate: LsPasswordStore");
      return rc;
    }
  }
  return ls_AddOrUpdate(session, mode, &copy, &kItem);
}

uint32_t LST_ItemPasswordHashCopy(BA_PTR from, BA_PTR to, const VELAPI_xItemId* item) {
  if (from == nullptr || !from->local || to == nullptr || !to->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_ItemPasswordHashCopy");
    return LS_NOT_LOCAL;
  }
  if (item == nullptr) return LS_NO_ITEM;
  LS_FILE* source = nullptr;
  LS_FILE* target = nullptr;
  uint32_t rc = LsSessionFiles(from, &source, nullptr);
  if (rc == 0) rc = LsSessionFiles(to, &target, nullptr);
  if (rc != 0) return rc;
  // The count is not passed on, so a caller cannot tell a copied hash from a source that had none.
  uint32_t copied = 0;
  return LsPasswordHashCopy(source, target, item, &copied);
}

// State shared by the job and its thread without a lock: Run writes code and hash, and the owner
// reads them only after Join.
struct LST_PasswordHashJob::Work {
  std::thread thread;
  char password[ITEM_T_PASSWORD + 1] = {};
  char hash[LS_HASH_SIZE] = {};
  uint32_t code = 0;

  void Run() {
    code = LsPasswordHashMake(password, hash);
    explicit_bzero(password, sizeof password);
  }
  // Can be called repeatedly: a thread already joined, or never started, is not joinable. Finish
  // relies on this, since ~Work joins again.
  void Join() {
    if (thread.joinable()) thread.join();
  }
  // Joining comes first because the thread still uses these buffers, and destroying a joinable
  // std::thread ends the program.
  ~Work() {
    Join();
    explicit_bzero(password, sizeof password);
    explicit_bzero(hash, sizeof hash);
  }
};

// Defined here and not in the header because unique_ptr needs the complete Work type to delete it.
LST_PasswordHashJob::LST_PasswordHashJob() = default;
LST_PasswordHashJob::~LST_PasswordHashJob() = default;

void LST_PasswordHashJob::Start(const char* password) {
  Discard();
  m_work.reset(new Work);
  // The thread keeps this raw pointer. It stays valid when Finish moves m_work, since the Work
  // object itself does not move.
  Work* work = m_work.get();
  // At most ITEM_T_PASSWORD bytes are copied, so the last byte keeps its initial zero and ends the
  // text. A null password is hashed as an empty one.
  strncpy(work->password, password != nullptr ? password : "", ITEM_T_PASSWORD);
  try {
    work->thread = std::thread([work] { work->Run(); });
  } catch (const std::system_error&) {
    // No thread was started, so the hash is made before Start returns and Finish finds nothing to
    // join.
    work->Run();
  }
}

bool LST_PasswordHashJob::Started() const { return m_work != nullptr; }

uint32_t LST_PasswordHashJob::Finish(BA_PTR session, const VELAPI_xItemId* item) {
  if (m_work == nullptr) return 0;
  m_work->Join();
  // Taking the work out of the job empties it on every path below, and ~Work wipes the hash on
  // return.
  std::unique_ptr<Work> work(std::move(m_work));
  if (work->code != 0) {
    WriteErrLog(2, work->code, "LST_PasswordHashJob: crypt_r");
    return work->code;
  }
  if (session == nullptr || !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_PasswordHashJob");
    return LS_NOT_LOCAL;
  }
  LS_FILE* data = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, nullptr);
  if (rc == 0) rc = LsPasswordHashPut(data, item, work->hash);
  if (rc != 0) WriteErrLog(2, rc, "LST_PasswordHashJob: LsPasswordHashPut");
  return rc;
}

void LST_PasswordHashJob::Discard() { m_work.reset(); }

uint32_t LST_ItemRecDel(BA_PTR session, uint32_t mode, const VELAPI_xItemId* id) {
  return ls_RecDel(session, mode, id, &kDelItem);
}

// The record pointer may be null when only the group's existence matters, as in LST_GroupAddTo.
uint32_t LST_GroupGetById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                          VELAPI_Group* record) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = ls_FilesForId(session, mode, id, LS_NO_GROUP, &data, &index);
  if (rc != 0) return rc;
  uint32_t found = 0;
  rc = ReadRecById(index, data, NDX_GROUP_KEY, id, record, sizeof(VELAPI_Group), &found);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupGetById: IndexGet");
    return rc;
  }
  return found ? 0 : LS_NO_GROUP;
}

uint32_t LST_GroupAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Group* record) {
  return ls_AddOrUpdate(session, mode, record, &kGroup);
}

uint32_t LST_GroupAddTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                        BK_LIST members) {
  if (session == nullptr || !session->local) return LS_NOT_LOCAL;
  if (mode != 1 && mode != 2) return LS_BAD_MODE;
  uint32_t rc = LST_GroupGetById(session, 0, id, nullptr);
  if (rc == LS_NO_GROUP) return rc;
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupAddTo: LST_GroupGetById");
    return rc;
  }
  VELAPI_GroupMember member;
  uint8_t list_id[64];
  // A null list is treated like one without elements.
  uint32_t step = members != nullptr ? BK_ListGetFirst(members, list_id, &member) : BK_LIST_EOL;
  uint32_t this_mode = mode;
  while (step == 0) {
    rc = LST_GroupAddOneTo(session, this_mode, id, &member);
    // The first failure ends the call, LS_MEMBER_PRESENT included; members added before it stay in
    // the group.
    if (rc != 0) return rc;
    // Only the first member may empty the group. With A, B and C in mode 2, A's call deletes the
    // old members, and B and C are then added in mode 1; otherwise each would delete the one
    // before.
    this_mode = 1;
    step = BK_ListGetNext(members, list_id, &member);
  }
  return 0;
}

// The key and the stored record take the group id from the member itself, while id is used only to
// empty the group in mode 2. Both must therefore name the same group.
uint32_t LST_GroupAddOneTo(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id,
                           VELAPI_GroupMember* member) {
  if (session == nullptr || !session->local) return LS_NOT_OPEN;
  if (mode != 1 && mode != 2) return LS_BAD_MODE;
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_MEMBER_KEY, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupAddTo: IndexGet( NDX_MEMBER_KEY )");
    return rc;
  }
  if (mode == 2) {
    // Emptying the group before the duplicate check lets mode 2 add a member that was in the old
    // list.
    rc = MembersDeleteAll(session, id);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_GroupAddOneTo: MembersDeleteAll");
      return rc;
    }
  }
  // Group id first, then item id, as GrpMemKeysUpdate builds it. This keeps the members of a group
  // side by side in the index.
  uint8_t key[12];
  memcpy(key, &member->xGroupId, 8);
  memcpy(key + 8, &member->xItemId, 4);
  // KDR_NdxGet takes no index number, so the member index has to be opened first.
  rc = KDR_NdxOpen(index, internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupAddOneTo: KDR_NdxOpen");
    return rc;
  }
  FillPaddingWithZero(NDX_MEMBER_KEY, key);
  uint32_t found = 0, end = 0;
  LS_CELLHDR header;
  rc = KDR_NdxGet(index, key, &header, sizeof header, &found, &end);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupAddOneTo: KDR_NdxGet");
    return rc;
  }
  if (found) return LS_MEMBER_PRESENT;
  // The record is stored with its padding zeroed, as its key is.
  VELAPI_GroupMember stored;
  memset(&stored, 0, sizeof stored);
  stored.word1 = member->word1;
  stored.word2 = member->word2;
  stored.xItemId = member->xItemId;
  stored.xGroupId.number = member->xGroupId.number;
  stored.xGroupId.node = member->xGroupId.node;
  uint8_t cell_key[LS_KEY_SIZE] = {0};
  LST_KeySet(cell_key, LSTKEY_MEMBER, nullptr);
  // The header used for the lookup is refilled here for the new cell, and GrpMemKeysUpdate then
  // files the key under it.
  rc = LsEleAddTo(data, cell_key, &stored, sizeof stored, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupAddOneTo: LsEleAddTo(Member)");
    return rc;
  }
  rc = GrpMemKeysUpdate(index, nullptr, nullptr, &stored, &header);
  if (rc != 0) WriteErrLog(2, rc, "LST_GroupAddOneTo: GrpMemKeysUpdate (New)");
  return rc;
}

// Deletes one member per round and searches again from the group's start, because each deletion
// changes the index. With items 5 and 9, two rounds delete them and a third finds no more of this
// group and returns 0. An empty group is therefore a success.
uint32_t MembersDeleteAll(BA_PTR session, const VELAPI_xGroupId* id) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = LsSessionFiles(session, &data, &index);
  if (rc != 0) return rc;
  if (id == nullptr) return LS_NO_GROUP;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_MEMBER_KEY, &internal);
  if (rc != 0) {
    WriteErrLog(2, rc, "MembersDeleteAll: IndexGet");
    return rc;
  }
  VELAPI_xGroupId want;
  memset(&want, 0, sizeof want);
  want.number = id->number;
  want.node = id->node;
  for (;;) {
    uint8_t key[12] = {0};
    memcpy(key, &want, 8);
    uint32_t more = 0;
    LS_CELLHDR header;
    rc = ls_KeyPositionFirst(index, internal, key, &more, &header, NDX_MEMBER_KEY);
    if (rc != 0) {
      WriteErrLog(2, rc, "MembersDeleteAll: ls_KeyPositionFirst");
      return rc;
    }
    if (!more) return 0;
    VELAPI_GroupMember stored;
    rc = LsEleReadByAddr(data, &header, 0, sizeof stored, &stored);
    if (rc != 0) {
      WriteErrLog(2, rc, "MembersDeleteAll: LseleReadByAddr(Member)");
      return rc;
    }
    // The search gives the next key in order, which may belong to another group; without this
    // check that group's members would be deleted too.
    if (!group_id_equal(&stored.xGroupId, &want)) return 0;
    rc = LsEleDelete(data, 0, &header);
    if (rc != 0) {
      WriteErrLog(2, rc, "MembersDeleteAll: LsEleDelete (CellHeader)");
      return rc;
    }
    // If the key stayed, the next round would find the deleted member again.
    rc = GrpMemKeysUpdate(index, &stored, &header, nullptr, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "MembersDeleteAll: GrpMemKeysUpdate");
      return rc;
    }
  }
}

uint32_t LST_GroupDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* id) {
  LS_FILE* data = nullptr;
  void* index = nullptr;
  uint32_t rc = ls_FilesForId(session, mode, id, LS_NO_GROUP, &data, &index);
  if (rc != 0) return rc;
  uint32_t found = 0;
  LS_CELLHDR header;
  rc = ls_RecFind(index, NDX_GROUP_KEY, id, 8, &header, &found);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupDeleteById: BK_ListGet Cell by GroupId");
    return rc;
  }
  if (!found) return LS_NO_GROUP;
  VELAPI_Group stored;
  // Read before the cell is deleted, because GroupKeysUpdate needs the old record to work out the
  // id and name keys to remove.
  rc = LsEleReadByAddr(data, &header, 0, sizeof stored, &stored);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupDeleteById: LseleReadByAddr(Group)");
    return rc;
  }
  rc = LsEleDelete(data, 0, &header);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupDeleteById: LsEleDelete");
    return rc;
  }
  rc = GroupKeysUpdate(index, &stored, &header, nullptr, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_GroupDeleteById: GrpMemKeysUpdate");
    return rc;
  }
  rc = MembersDeleteAll(session, &stored.xGroupId);
  if (rc != 0) WriteErrLog(2, rc, "LST_GroupDeleteById: MembersDeleteAll");
  return rc;
}
