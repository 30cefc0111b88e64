// Directory operations on items: reads, node tests, names, passwords and
// the item selections.
#include <cstring>

#include "data/KDR_AutoSet.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "lib/api/api_item.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_item_read.h"
#include "lib/api/velapi_lists.h"

namespace {
const char kFile[] = "KDR_Database";
// The code ItemExists reads as "no such item" instead of a failure.
const uint32_t kNoItem = 0x13205;
void Raise(int location, uint32_t code) { KDR_Except::ServiceException(kFile, location, code); }
// Both ends belong to the range, which makes 16 node numbers.
bool InLocalNodeRange(uint16_t node) { return node >= 60000 && node <= 60015; }
}  // namespace

void KDR_Database::ItemGetById(const VELAPI_xItemId& itemId, VELAPI_Item& record) {
  // Goes through the shared data, which ItemUpdateById and ItemEnum also feed; ItemExists asks the
  // session directly instead.
  uint32_t code = m_sharedData->ItemGetById(itemId, record);
  if (code != 0) Raise(320, code);
}

void KDR_Database::ItemTypeGet(const VELAPI_xItemId& itemId, uint16_t& type) {
  KDR_ItemSummary summary;
  uint32_t code = m_sharedData->GetItemSummary(itemId, summary);
  if (code != 0) Raise(321, code);
  type = summary.kind;
}

// Only the one code for a missing item gives false. Any other failure raises, so that a broken
// call is not mistaken for an absent item.
bool KDR_Database::ItemExists(const VELAPI_xItemId& itemId) {
  VELAPI_Item record;
  uint32_t code = ::ItemGetById(m_session, &itemId, &record);
  if (code == kNoItem) return false;
  if (code != 0) Raise(325, code);
  return true;
}

bool KDR_Database::IsRemoteItem(const VELAPI_xItemId& itemId) {
  uint32_t flag = 0;
  uint32_t code = ::ItemIsRemote(m_session, &itemId, &flag);
  if (code != 0) Raise(315, code);
  return flag != 0;
}

// Judged from the id alone, without a service call, so it cannot fail.
bool KDR_Database::IsLocalNodeRange(const VELAPI_xItemId& itemId) const {
  return InLocalNodeRange(itemId.node);
}

bool KDR_Database::IsOtherNodeItem(const VELAPI_xItemId& itemId) const {
  // Compares node numbers only, unlike IsRemoteItem, which asks the service. With m_nodeId 12 and
  // a session on-line, node 14 gives true, while 12 and 60003 give false; off-line the answer is
  // false for each of them.
  return IsOnline() && itemId.node != m_nodeId && !InLocalNodeRange(itemId.node);
}

bool KDR_Database::IsRemoteItemWithNode(const VELAPI_xItemId& itemId, bool& inList,
                                        VELAPI_Node& node) {
  // inList is cleared first, so it is also defined when the item is not remote. The result says
  // whether the item is remote; inList says whether FindNode found its node, and node is to be
  // used only when it did.
  inList = false;
  if (!IsRemoteItem(itemId)) return false;
  inList = FindNode(itemId.node, node);
  return true;
}

void KDR_Database::ItemNameGet(const VELAPI_Item& record, char* buffer, uint32_t kind) {
  // The size is passed as a fixed 256, so the caller's buffer must hold at least 256 bytes.
  uint32_t code = ::ItemNameGet(m_session, &record, buffer, 256, kind);
  if (code != 0) Raise(530, code);
}

void KDR_Database::SessionItemIdGet(VELAPI_xItemId& itemId) {
  uint32_t code = ::SessionItemIdGet(m_session, &itemId);
  if (code != 0) Raise(501, code);
}

void KDR_Database::NodeSystemItemIdGet(VELAPI_xItemId& itemId) {
  uint32_t code = ::NodeSystemItemIdGet(m_session, &itemId);
  if (code != 0) Raise(495, code);
}

uint16_t KDR_Database::SessionNodeIdGet() {
  uint16_t node = 0;
  uint32_t code = ::SessionNodeIdGet(m_session, &node);
  if (code != 0) Raise(550, code);
  return node;
}

void KDR_Database::ItemIdGetByUserId(uint32_t mode, const KDR_String& userName,
                                     VELAPI_xItemId& itemId) {
  // The id is nulled before anything can raise, so a caller that catches the failure does not find
  // an old id in it.
  xItemIdSetNull(&itemId);
  // With the feature off the call is refused here, before the service is asked.
  if (!GetFeatureFlagA0290()) Raise(980831002, 0x13271);
  uint32_t code = ::ItemIdByUserNameGet(m_session, userName.GetBuffer(), &itemId, mode);
  if (code != 0) Raise(980831001, code);
}

bool KDR_Database::ItemPassWordReqired(const VELAPI_xItemId& itemId) {
  uint8_t required = 0;
  uint32_t code = ::ItemPassWordReqired(m_session, 0, itemId, &required);
  if (code != 0) Raise(502, code);
  return required != 0;
}

void KDR_Database::ItemPassWordSetNotRequired(const VELAPI_xItemId& itemId,
                                              const KDR_String& password) {
  uint32_t code = ::ItemPassWordSetNotRequired(m_session, 0, itemId, password.GetBuffer());
  if (code != 0) Raise(503, code);
  // Reached only when the service accepted the change; after a failure the remembered password
  // stays as it was. ItemUpdateById puts this member into the records it sends.
  m_password = "";
}

void KDR_Database::ItemPassWordChange(const VELAPI_xItemId& itemId,
                                      const KDR_String& oldPassword,
                                      const KDR_String& newPassword) {
  uint32_t code = ::ItemPassWordChange(m_session, 0, itemId, oldPassword.GetBuffer(),
                                       newPassword.GetBuffer());
  if (code != 0) Raise(504, code);
  // A change for another item ends here: the remembered password and the kept record belong to the
  // session's own item.
  if (!xItemIdIsEqual(&itemId, &m_itemId)) return;
  // The record is read again before password_required is set below; the other way round, this read
  // would overwrite the flag.
  code = m_sharedData->ItemGetById(itemId, m_itemRecord);
  if (code != 0) Raise(320, code);
  // The new password stays in memory only; the kept record says whether one
  // is set.
  m_password = newPassword;
  m_itemRecord.password_required = newPassword.IsEmpty() ? 0 : 1;
}

void KDR_Database::ItemUpdateById(const VELAPI_Item& record) {
  VELAPI_Item copy = record;
  // Whatever password the caller's record carries is replaced by the remembered one. Clearing the
  // field first leaves no bytes of a longer old text behind a shorter password.
  std::memset(copy.texts, 0, ITEM_T_PASSWORD);
  m_password.CopyToBuffer(copy.texts, ITEM_T_PASSWORD);
  uint32_t code = ::ItemUpdateById(m_session, &copy);
  // The password is wiped as soon as the call returns and before its code is checked, so neither
  // the shared data nor m_itemRecord receives it from this copy.
  std::memset(copy.texts, 0, ITEM_T_PASSWORD);
  if (code != 0) Raise(505, code);
  code = m_sharedData->PutItem(copy);
  if (code != 0) Raise(506, code);
  // Keeps the session's own record in step with what was just written.
  if (xItemIdIsEqual(&copy.ItemKey, &m_itemId)) m_itemRecord = copy;
}

void KDR_Database::UserTimeZoneIndexUpdate(uint8_t index) {
  VELAPI_Item record;
  // The whole record is read, one field changed and the record written back, so the other fields
  // keep their stored values.
  ItemGetById(m_itemId, record);
  record.time_zone = index;
  ItemUpdateById(record);
}

void KDR_Database::ItemSelectLocals(uint32_t a, uint32_t b, KDR_AutoSet& set, uint32_t& count) {
  uint32_t code = ::ItemSelectLocals(m_session, 0, a, b, set.Addr(), &count);
  if (code != 0) Raise(330, code);
}

void KDR_Database::ItemSelectByX400(const char* criteria, uint32_t flags, uint32_t maximum,
                                    KDR_AutoSet& set, uint32_t& count, uint8_t& more) {
  uint32_t code =
      ::ItemSelectByX400(m_session, 0, criteria, flags, maximum, set.Addr(), &count, &more);
  if (code != 0) Raise(340, code);
}

void KDR_Database::ItemSelectByX400Ext(const char* criteria, uint32_t flags, uint32_t pageSize,
                                       const VELAPI_xItemId& start, KDR_AutoSet& set,
                                       uint32_t& count, uint8_t& more, VELAPI_xItemId& next) {
  // next starts as the null id, so a failed call does not leave the previous page's position in
  // it.
  xItemIdSetNull(&next);
  uint32_t code = ::ItemSelectByX400Ext(m_session, 0, criteria, flags, pageSize, 0, &start,
                                        set.Addr(), &count, &more, &next);
  if (code != 0) Raise(341, code);
}

void KDR_Database::ItemSelectByGroupId(const VELAPI_xGroupId& group, KDR_AutoSet& set,
                                       uint32_t& count) {
  uint32_t code = ::ItemSelectByGroupId(m_session, 0, &group, 0, 0, set.Addr(), &count);
  if (code != 0) Raise(350, code);
}

void KDR_Database::ItemEnum(uint32_t set, bool first, KDR_ItemMap& map, uint32_t& end,
                            uint32_t maximum) {
  BK_LIST list = nullptr;
  // Mode 1 starts the enumeration and mode 2 continues it, so the caller passes first as true just
  // once per set and repeats until end is not 0.
  uint32_t code = ::ItemEnum(m_session, first ? 1 : 2, 0, set, maximum, &list, &end);
  if (code != 0) {
    if (list != nullptr) BK_ListDestroy(&list);
    Raise(400, code);
  }
  // The map takes the list before the items go to the shared data; if that step raises, the list
  // already has its owner.
  map.Attach(list, true);
  code = m_sharedData->PutItems(map);
  if (code != 0) Raise(401, code);
}

// Selects and enumerates in one go, so the caller gets either the complete result or an exception,
// with map attached only at the end.
void KDR_Database::ItemSelectByX400All(const char* criteria, uint32_t flags, uint32_t maximum,
                                       KDR_ItemMap& map, uint32_t batchSize) {
  KDR_AutoSet set(this);
  uint32_t count = 0;
  uint8_t more = 0;
  ItemSelectByX400(criteria, flags, maximum, set, count, more);
  // Too many hits are refused before the enumeration begins, and an empty result raises as well,
  // so a normal return means there was at least one hit.
  if (count > maximum || more != 0) Raise(30, KDR_SEARCH_TOO_MANY);
  if (count == 0) Raise(40, KDR_SEARCH_NONE);
  BK_LIST all = nullptr;
  uint32_t end = 0;
  // Every round passes the same list handle, so the batches gather in one list. With 250 hits and
  // a batchSize of 100, at least three rounds run, the first in mode 1 and the rest in mode 2.
  for (uint32_t mode = 1; end == 0; mode = 2) {
    uint32_t code = ::ItemEnum(m_session, mode, 0, set.Get(), batchSize, &all, &end);
    if (code != 0) {
      // Destroys what the earlier rounds gathered too, since no map owns the list yet.
      if (all != nullptr) BK_ListDestroy(&all);
      Raise(420, code);
    }
  }
  map.Attach(all, true);
  uint32_t code = m_sharedData->PutItems(map);
  if (code != 0) Raise(401, code);
}

void KDR_Database::SetDeleteById(uint32_t set) {
  uint32_t code = ::SetDeleteById(m_session, 0, set);
  if (code != 0) Raise(316, code);
}
