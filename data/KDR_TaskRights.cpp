// The user's rights on a task handle.
#include "data/KDR_Database.h"
#include "data/KDR_ItemRights.h"
#include "data/KDR_SharedData.h"
#include "data/KDR_Task.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"

void KDR_Task::GetAccessLevels(KDR_SharedData* cache, uint32_t mode, uint32_t& view,
                               uint32_t& owner) const {
  // Cleared first, so that the early returns below mean no rights.
  view = 0;
  owner = 0;
  VELAPI_xItemId acting;
  xItemIdSetNull(&acting);
  cache->GetActingItemId(acting, nullptr);
  if (mode == 1) {
    KDR_ItemRights::GetTaskLevel(acting, m_task, &view, &owner, cache);
    return;
  }
  if (mode != 2) {
    ReportInternalError("KDR_Task", 95);
    return;
  }
  VELAPI_xItemId self;
  cache->GetSessionItemId(self);
  uint32_t designateView = 0, designateEdit = 0;
  KDR_ItemRights::GetDesignateTaskLevel(acting, self, m_task, &designateView, &designateEdit,
                                        cache);
  // A designate who was granted nothing needs no look at the grantor's own level.
  if (designateView == 0 && designateEdit == 0) return;
  // The grantor's level goes into locals, since the designate's share has yet to limit it before
  // it reaches the caller.
  uint32_t grantorView = 0, grantorOwner = 0;
  KDR_ItemRights::GetTaskLevel(acting, m_task, &grantorView, &grantorOwner, cache);
  KDR_ItemRights::CapByDesignate(designateView, designateEdit, grantorView, grantorOwner, view,
                                 owner);
}

void KDR_Task::GetAccessLevel(KDR_SharedData* cache, uint32_t& view, uint32_t& owner) const {
  // Mode 1 is the value used if the call leaves it unset.
  uint32_t mode = 1;
  cache->GetCurrentAgenda(nullptr, &mode, nullptr);
  GetAccessLevels(cache, mode, view, owner);
}

uint32_t KDR_Task::GetPerms(KDR_SharedData* cache, const VELAPI_xItemId& user) const {
  KDR_Database* db = KDR_Database::GetDatabase();
  // The mode follows from whose rights are asked, not from the agenda on display: 1 for the
  // database's own item, 2 for another user or when there is no database.
  uint32_t mode = db != nullptr && xItemIdIsEqual(&user, &db->GetItemId()) ? 1 : 2;
  uint32_t view = 0, owner = 0;
  try {
    GetAccessLevels(cache, mode, view, owner);
  } catch (int) {
    KDR_Except::ServiceException("KDR_Task", 130, KDR_Except::s_code);
  }
  // Owner level 1 wins whatever the view level is; otherwise view level 3 is needed, so view 2
  // with owner 0 gives no permission.
  if (owner == 1) return KDD_TASK_EDIT;
  if (view == 3) return KDD_TASK_VIEW;
  return KDD_TASK_NONE;
}
