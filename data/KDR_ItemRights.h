// Who may see, reply to or change an entry, decided from the rights records
// the server keeps between a grantor (the owner of an agenda, task list or
// address book) and a grantee. Levels: 0 none, 1 time only, 3 full.
#ifndef QV_DATA_KDR_ITEMRIGHTS_H
#define QV_DATA_KDR_ITEMRIGHTS_H

#include <cstdint>

#include "lib/api/api_abentry.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_security.h"
#include "lib/api/velapi_task.h"

class KDR_SharedData;

// Access types of the rights records.
enum : uint32_t {
  KDR_ACCESS_EVENTS = 1,
  KDR_ACCESS_DESIGNATE = 2,
  KDR_ACCESS_TASKS = 3,
  KDR_ACCESS_VIEW_AGENDA = 6,
  KDR_ACCESS_NODE_WIDE = 7,
};

enum KDD_EVENTPERMS : uint32_t {
  KDD_EVENT_NONE = 0,
  KDD_EVENT_TIME_ONLY = 1,
  KDD_EVENT_VIEW = 2,
  KDD_EVENT_REPLY = 3,
  KDD_EVENT_EDIT = 4,
};

enum KDD_TASKPERMS : uint32_t {
  KDD_TASK_NONE = 0,
  KDD_TASK_VIEW = 1,
  KDD_TASK_EDIT = 2,
};

inline bool IsEventTimeOnlyViewable(KDD_EVENTPERMS p) { return p == KDD_EVENT_TIME_ONLY; }
inline bool IsEventAtLeastViewable(KDD_EVENTPERMS p) { return p > KDD_EVENT_NONE; }
inline bool IsEventFullyViewable(KDD_EVENTPERMS p) { return p > KDD_EVENT_TIME_ONLY; }
inline bool IsEventReplyable(KDD_EVENTPERMS p) { return p > KDD_EVENT_VIEW; }
inline bool IsEventEditable(KDD_EVENTPERMS p) { return p > KDD_EVENT_REPLY; }
inline bool IsTaskViewable(KDD_TASKPERMS p) { return p > KDD_TASK_NONE; }
inline bool IsTaskEditable(KDD_TASKPERMS p) { return p > KDD_TASK_VIEW; }

class KDR_ItemRights {
 public:
  KDR_ItemRights() = delete;

  // Read the record of access type 1, 2 or 3; for grantor == grantee
  // nothing is read and the record is left alone. False after a failure,
  // which is shown.
  static bool GetViewRights(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                            VELAPI_ItemSecurity& record, KDR_SharedData* cache);
  static bool GetDesignateRights(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                                 VELAPI_ItemSecurity& record, KDR_SharedData* cache);
  static bool GetTaskRights(const VELAPI_xItemId& grantor, const VELAPI_xItemId& grantee,
                            VELAPI_ItemSecurity& record, KDR_SharedData* cache);

  static void GetEventLevel(BA_PTR session, const VELAPI_xItemId* agendaOwner,
                            const VELAPI_xItemId& user, const VELAPI_xInstanceId& instance,
                            const VELAPI_Event* event, uint32_t* view, uint32_t* owner,
                            KDR_SharedData* cache);
  static void GetTaskLevel(const VELAPI_xItemId& user, const VELAPI_Task& task, uint32_t* view,
                           uint32_t* owner, KDR_SharedData* cache);
  static void GetDesignateEventLevel(BA_PTR session, const VELAPI_xItemId& grantor,
                                     const VELAPI_xItemId& designate,
                                     const VELAPI_xInstanceId& instance,
                                     const VELAPI_Event* event, uint32_t* view, uint32_t* edit,
                                     KDR_SharedData* cache);
  static void GetDesignateTaskLevel(const VELAPI_xItemId& grantor,
                                    const VELAPI_xItemId& designate, const VELAPI_Task& task,
                                    uint32_t* view, uint32_t* edit, KDR_SharedData* cache);
  // An address-book entry's level for a user: the entry's owner sees it
  // (owner flag 1); entry level 1 is seen by all; the others by the task
  // rights record (type 3) from the owner (internal error 183 for a level
  // above 4).
  static void GetABEntryLevel(const VELAPI_xItemId& user, const VELAPI_ABEntryShort& entry,
                              uint32_t* view, uint32_t* owner, KDR_SharedData* cache);
  // A designate's levels on an entry of the grantor: the designate record is
  // read (a failed read is reported at 140 and gives 0 and 0); entry level 1
  // gives view 3 and edit 0, any other level is internal error 1193.
  static void GetDesignateABEntryLevel(const VELAPI_xItemId& grantor,
                                       const VELAPI_xItemId& designate,
                                       const VELAPI_ABEntryShort& entry, uint32_t* view,
                                       uint32_t* edit, KDR_SharedData* cache);
  // The four per-security-level modify rights of a designate record.
  static void GetDesignateEventManageRights(const VELAPI_ItemSecurity& record, bool& a, bool& b,
                                            bool& c, bool& d);
  static void GetDesignateTaskManageRights(const VELAPI_ItemSecurity& record, bool& a, bool& b,
                                           bool& c, bool& d);

  // The view level a rights mask gives for an event security level (the
  // two bits of the level); 0 and an internal error for a level it does
  // not cover.
  static uint32_t EventViewBits(uint32_t mask, uint32_t securityLevel);
  // The same for tasks (type-3 mask).
  static uint32_t TaskViewLevel(uint32_t mask, uint32_t securityLevel);
  // The designate's view and edit levels from the designate mask.
  static void DesignateEventLevels(uint32_t mask, uint32_t securityLevel, bool newServer,
                                   uint32_t* view, uint32_t* edit);
  static void DesignateTaskLevels(uint32_t mask, uint32_t securityLevel, bool newServer,
                                  uint32_t* view, uint32_t* edit);
  // What a designate may do on the grantor's item: each designate level caps
  // the grantor's, and a designate level of 0 allows nothing.
  static void CapByDesignate(uint32_t designateView, uint32_t designateEdit,
                             uint32_t grantorView, uint32_t grantorOwner, uint32_t& view,
                             uint32_t& owner);
};

#endif
