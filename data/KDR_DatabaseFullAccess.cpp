// Whether the user may see an entry of an agenda whole (level 3), as a
// reader or as a designate: the download keeps only such entries' details.
#include "data/KDR_Database.h"
#include "data/KDR_ItemRights.h"

namespace {
const uint32_t kFullLevel = 3;
}  // namespace

uint32_t KDR_Database::HasFullEventAccess(const VELAPI_xItemId& agendaOwner,
                                          const VELAPI_xItemId& user,
                                          const VELAPI_xInstanceId& instance,
                                          const VELAPI_Event* event, uint32_t& flag) {
  uint32_t level = 0;
  KDR_ItemRights::GetEventLevel(m_session, &agendaOwner, user, instance, event, &level, nullptr,
                                m_sharedData);
  if (level != kFullLevel)
    KDR_ItemRights::GetDesignateEventLevel(m_session, agendaOwner, user, instance, event, &level,
                                           nullptr, m_sharedData);
  if (level == kFullLevel) flag = 1;
  return 0;
}

uint32_t KDR_Database::HasFullTaskAccess(const VELAPI_xItemId& agendaOwner,
                                         const VELAPI_xItemId& user, const VELAPI_Task& task,
                                         uint32_t& flag) {
  uint32_t level = 0;
  KDR_ItemRights::GetTaskLevel(user, task, &level, nullptr, m_sharedData);
  if (level != kFullLevel)
    KDR_ItemRights::GetDesignateTaskLevel(agendaOwner, user, task, &level, nullptr, m_sharedData);
  if (level == kFullLevel) flag = 1;
  return 0;
}
