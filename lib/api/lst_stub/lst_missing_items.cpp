// Stand-ins for the local store operations of the item calls and of the
// attendance, event and instance selections, for a tree whose local store
// lacks them. Weak, so that the store's own definitions take their place
// (the store is linked before this library). Each refuses the call with
// 0x13271.
#include "lib/api/lst_twins_items.h"

// Supplies weak fallback bodies for the local store's item calls and its attendance, event and
// instance selections and enumerations. An ordinary definition of the same function replaces a
// body here at link time, one function at a time, so a store may provide some and leave the rest.
// No body reads the session or its arguments; each returns API_UNSUPPORTED. Apart from the
// password check, outputs are left as the caller had them, so the result must be tested before
// they are used.
#define QV_WEAK __attribute__((weak))

QV_WEAK uint32_t LST_ItemAddOrUpdate(BA_PTR, uint32_t, VELAPI_Item*) { return API_UNSUPPORTED; }
// The found word is set to 0 before the refusal, so a caller that looks only at it does not act on
// an old value. The last output is not written.
QV_WEAK uint32_t LsPasswordCheck(LS_FILE*, const VELAPI_xItemId*, const char*, uint32_t* found,
                                 uint32_t*) {
  *found = 0;
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemSelect(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemSelectByGroupId(BA_PTR, uint32_t, const VELAPI_xGroupId*, uint32_t,
                                         uint32_t, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemSelectByX400(BA_PTR, uint32_t, const char*, uint32_t, uint32_t,
                                      uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
// The outputs for a continued selection, including the final id, stay unset; repeating the call
// with that id would not advance.
QV_WEAK uint32_t LST_ItemSelectByX400Ext(BA_PTR, uint32_t, const char*, uint32_t, uint32_t,
                                         uint32_t, const VELAPI_xItemId*, uint32_t*, uint32_t*,
                                         uint8_t*, VELAPI_xItemId*) {
  return API_UNSUPPORTED;
}
// The id list is neither changed nor freed and still belongs to the caller.
QV_WEAK uint32_t LST_ItemSelectByXItemIdList(BA_PTR, uint32_t, BK_LIST, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ResourceSelectExt(BA_PTR, uint32_t, BK_LIST, const char*, const char*,
                                       uint32_t, uint32_t, uint32_t, uint32_t,
                                       const VELAPI_xItemId*, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
// Unlike LST_TaskEnum, this writes nothing to its byte output, so a loop over it must stop on the
// result code.
QV_WEAK uint32_t LST_ItemEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                              uint8_t*) {
  return API_UNSUPPORTED;
}
// No id is reserved, and the id output must not be used after this result.
QV_WEAK uint32_t LST_ItemAllocate(BA_PTR, uint16_t, VELAPI_xItemId*) { return API_UNSUPPORTED; }
// Nothing is deleted, and the three word outputs do not report that; they keep their old values.
QV_WEAK uint32_t LST_ItemDeleteById(BA_PTR, const VELAPI_xItemId*, const VELAPI_xItemId*,
                                    uint32_t, uint32_t*, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AttendSelect(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, uint16_t,
                                  uint16_t, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST,
                                  uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AttendSelectForEvInst(BA_PTR, uint32_t, BK_LIST, uint32_t, uint32_t,
                                           uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AttendSelectForValidEvInsts(BA_PTR, uint32_t, BK_LIST, uint32_t, uint32_t,
                                                 uint32_t, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_EventSelectForOwner(BA_PTR, uint32_t, uint32_t, uint32_t,
                                         const VELAPI_xItemId*, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
// The resume id at the end is not written, as with LST_ItemSelectByX400Ext.
QV_WEAK uint32_t LST_EvInstSelectForOwner(BA_PTR, uint32_t, uint32_t, uint32_t,
                                          const VELAPI_xItemId*, uint32_t, uint32_t,
                                          const VELAPI_xInstanceId*, uint32_t, uint32_t*,
                                          uint32_t*, uint8_t*, VELAPI_xInstanceId*) {
  return API_UNSUPPORTED;
}
// None of the three list outputs is created or set to null. A caller that frees them on failure
// has to set them to null beforehand.
QV_WEAK uint32_t LST_AttendEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                BK_LIST*, BK_LIST*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_EventEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                               BK_LIST*, BK_LIST*, uint8_t*) {
  return API_UNSUPPORTED;
}
// Carries one more word output than the attendance and event forms, and it too stays unwritten.
QV_WEAK uint32_t LST_EvInstEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                BK_LIST*, BK_LIST*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
