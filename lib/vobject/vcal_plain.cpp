// The entry creations of one property record and the event export without a
// result record or item look-up: the same work, nothing listed.
#include <initializer_list>

#include "lib/vobject/vcal_export.h"
#include "lib/vobject/vcal_import.h"
#include "lib/vobject/vcal_nottaken.h"

namespace {

// Runs one creation with a result record of its own and drops what it
// listed.
template <typename F>
uint32_t Unlisted(F create) {
  AgendaAddResult result = {};
  uint32_t code = create(&result);
  for (BK_LIST* list : {&result.taskIds, &result.instances, &result.attendees})
    if (*list != nullptr) BK_ListDestroy(list);
  if (result.notTaken != nullptr) vCal_FreeNotTaken(&result.notTaken);
  return code;
}

}  // namespace

uint32_t GetVEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner) {
  return Unlisted([&](AgendaAddResult* r) {
    return GetVEventFromPTreeExt(param, session, 0, owner, r);
  });
}
uint32_t GetVTodoFromPTree(PropertyParam* param, BA_PTR session) {
  return Unlisted([&](AgendaAddResult* r) {
    return GetVTodoFromPTreeExt(param, session, 0, VELAPI_xItemId{0, 0}, r);
  });
}
uint32_t GetSimpleEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner) {
  return Unlisted([&](AgendaAddResult* r) {
    return GetSimpleEventFromPTreeExt(param, session, owner, r);
  });
}
uint32_t GetRecurEventFromPTree(PropertyParam* param, BA_PTR session, VELAPI_xItemId owner) {
  return Unlisted([&](AgendaAddResult* r) {
    return GetRecurEventFromPTreeExt(param, session, owner, r);
  });
}
uint32_t GetSimpleTodoFromPTree(PropertyParam* param, BA_PTR session) {
  return Unlisted([&](AgendaAddResult* r) { return GetSimpleTodoFromPTreeExt(param, session, r); });
}
uint32_t GetRecurTodoFromPTree(PropertyParam* param, BA_PTR session) {
  return Unlisted([&](AgendaAddResult* r) { return GetRecurTodoFromPTreeExt(param, session, r); });
}

uint32_t vCal_ExportEventInfoFromOmbrel(ParseTreeHandle** handle, BA_PTR session,
                                        const VELAPI_xItemId* owner, uint32_t start,
                                        uint32_t end, const char* attachment,
                                        vCalProgressNotify progress, float* position,
                                        float step, const char* version) {
  return vCal_ExportEventInfoFromOmbrelCB(handle, session, owner, start, end, attachment,
                                          progress, position, step, version, nullptr);
}
