// Passwords of the items in the store the download fills. The store keeps
// only a salted hash of a password (its engine hashes what it is given);
// the text the user typed stays in memory for this run.
#include <cstring>

#include "data/KDR_Database.h"
#include "data/KDR_DatabaseLSTFailures.h"
#include "data/KDR_SharedData.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_Profile.h"
#include "lib/api/api_connect.h"
#include "lib/api/api_item.h"
#include "lib/api/api_item_read.h"
#include "lib/localstore/ls_items.h"

namespace {
using kdr_lst::Check;
}  // namespace

bool KDR_Database::TransferStoreIsPasswordRequired(const VELAPI_xItemId& id) {
  TransferStoreOwnerHashFinish();
  uint8_t required = 0;
  Check(502, ::ItemPassWordReqired(m_transferSession, 0, id, &required));
  return required != 0;
}

void KDR_Database::TransferStoreSetNoPassword(const VELAPI_xItemId& id,
                                              const KDR_String& password) {
  TransferStoreOwnerHashFinish();
  Check(503, ::ItemPassWordSetNotRequired(m_transferSession, 0, id, password.GetBuffer()));
}

void KDR_Database::TransferStorePasswordChange(const VELAPI_xItemId& id,
                                               const KDR_String& oldPassword,
                                               const KDR_String& newPassword, bool keep) {
  TransferStoreOwnerHashFinish();
  Check(1210, ::ItemPassWordChange(m_transferSession, 0, id, oldPassword.GetBuffer(),
                                   newPassword.GetBuffer()));
  if (!(id == m_itemId) || keep) return;
  VELAPI_Item record;
  Check(1220, ::ItemGetById(m_transferSession, &id, &record));
  // The record goes into the cache without any password text; the new
  // password is the one this run signs on with from now on.
  std::memset(record.texts, 0, ITEM_T_PASSWORD);
  m_password = newPassword;
  m_itemRecord = record;
  m_sharedData->PutItem(record);
}

void KDR_Database::TransferStoreOwnerPasswordSet(const VELAPI_xItemId& id) {
  TransferStoreOwnerHashFinish();
  VELAPI_Item record;
  Check(504, ::LST_ItemGetById(m_transferSession, &id, &record));
  m_password.CopyToBuffer(record.texts, ITEM_T_PASSWORD);
  uint32_t code = ::LST_ItemAddOrUpdate(m_transferSession, 1, &record);
  explicit_bzero(record.texts, ITEM_T_PASSWORD);
  Check(505, code);
}

void KDR_Database::TransferStoreOwnerHashCopy(const VELAPI_xItemId& id) {
  TransferStoreOwnerHashFinish();
  const char* profileFile = m_appProfile != nullptr ? m_appProfile->GetFileName() : "";
  KDR_String data = GetDataFilePath(false);
  KDR_String index = GetIndexFilePath(false);
  BA_PTR old = nullptr;
  Check(506, ::ConnectToLst(&old, static_cast<int32_t>(0x80000001u), profileFile, "BKSCHED",
                            data.GetBuffer(), index.GetBuffer()));
  uint32_t code = ::LST_ItemPasswordHashCopy(old, m_transferSession, &id);
  ::DisconnectFromLst(&old);
  Check(507, code);
}
