// Stand-ins for the local store's operations in a tree without the local
// store. Each refuses the call with 0x13271, so a local session fails
// cleanly instead of touching files.
#include "lib/api/api_item_read.h"
#include "lib/api/lst_twins.h"

#define QV_WEAK

QV_WEAK uint32_t LsFileOpen(const char*, void** handle, LS_CELLCMP) {
  *handle = nullptr;
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LsFileClose(void** handle) {
  if (handle != nullptr) *handle = nullptr;
  return 0;
}
QV_WEAK int LsCellKeyCompare(const void*, const void*, uint32_t) { return 0; }
QV_WEAK uint32_t KDR_NdxFileOpen(void** handle, uint32_t, const char*, uint32_t,
                                 uint32_t) {
  *handle = nullptr;
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t KDR_NdxFileClose(void** handle, uint32_t) {
  if (handle != nullptr) *handle = nullptr;
  return 0;
}
QV_WEAK uint32_t LsFreeCellHandlingInit(void*, void*) { return 0; }
QV_WEAK uint32_t LsSetListCreate(BK_LIST* list) {
  return BK_ListCreate(list, 4, 4, BK_LIST_NODUPS, nullptr, nullptr);
}
QV_WEAK uint32_t LsSetListDelete(BK_LIST* list) {
  if (list == nullptr || *list == nullptr) return 0;
  return BK_ListDestroy(list);
}
QV_WEAK uint32_t LST_IndexesCreate(BA_PTR) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_IndexesDestroy(BA_PTR) { return 0; }
QV_WEAK uint32_t LST_OwnerGet(BA_PTR, VELAPI_xItemId*, char*, uint32_t) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_SchedBaseOpenForItem(BA_PTR, const VELAPI_xItemId*, const char*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_VelVersionGet(BA_PTR, uint32_t, uint32_t, uint32_t*, uint32_t*,
                                   uint32_t*, char*, char*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_SetDeleteById(BA_PTR, uint32_t, uint32_t) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_ItemGetById(BA_PTR, const VELAPI_xItemId*, VELAPI_Item*) {
  return API_UNSUPPORTED;
}
