// Stand-ins for the local store operations that the local store does not
// provide yet. Weak, so that the store's own definitions take their place
// once it has them (the store is linked before this library). Each refuses
// the call with 0x13271.
#include "lib/api/lst_twins.h"

#define QV_WEAK __attribute__((weak))

QV_WEAK uint32_t LST_SchedBaseOpenForItem(BA_PTR, const VELAPI_xItemId*, const char*) {
  return API_UNSUPPORTED;
}
// VelVersionGet calls this for local sessions. The letter, numbers and texts stay unwritten, so
// its caller must not read them after the refusal.
QV_WEAK uint32_t LST_VelVersionGet(BA_PTR, uint32_t, uint32_t, uint32_t*, uint32_t*,
                                   uint32_t*, char*, char*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookCreate(BA_PTR, uint32_t, VELAPI_xAddressBookId*,
                                       VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
// The record is not cleared on refusal; it still holds whatever the caller had in it.
QV_WEAK uint32_t LST_AddressBookGetById(BA_PTR, uint32_t, const VELAPI_xAddressBookId*,
                                        VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookUpdate(BA_PTR, uint32_t, VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
// None of the three outputs is set, so a caller that goes on to enumerate must test the result
// first.
QV_WEAK uint32_t LST_AddressBookSelect(BA_PTR, uint32_t, uint16_t, const char*, uint32_t,
                                       uint32_t, uint32_t, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                     uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookDeleteById(BA_PTR, uint32_t, const VELAPI_xAddressBookId*) {
  return API_UNSUPPORTED;
}
// No id is produced: the id output keeps its earlier value and must not be used as that of a new
// entry.
QV_WEAK uint32_t LST_ABEntryCreate(BA_PTR, uint32_t, VELAPI_AddressBookEntry*, VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryGetById(BA_PTR, uint32_t, const VELAPI_xFHId*,
                                    VELAPI_AddressBookEntry*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryUpdate(BA_PTR, uint32_t, VELAPI_AddressBookEntry*) {
  return API_UNSUPPORTED;
}
// The field list passed by value is neither read nor freed, so it remains the caller's to release.
QV_WEAK uint32_t LST_ABEntryUpdatePartial(BA_PTR, uint32_t, VELAPI_AddressBookEntry*, BK_LIST) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryDeleteById(BA_PTR, uint32_t, const VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                 uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryCopy(BA_PTR, uint32_t, const VELAPI_xFHId*, VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
// The size output is not set to 0; allocating a buffer from it without checking the result would
// use a stale value.
QV_WEAK uint32_t LST_ABEntryStreamSizeGet(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*,
                                          uint32_t*) {
  return API_UNSUPPORTED;
}
// The buffer is not terminated here, so it cannot be read as text after the refusal.
QV_WEAK uint32_t LST_ABEntryStreamGet(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*, char*,
                                      uint32_t, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryStreamReplace(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*,
                                          const char*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryStreamRemove(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
// Neither the list argument nor the position output is touched, so a caller cannot resume a
// selection from that output.
QV_WEAK uint32_t NewLST_ABEntrySelect(BA_PTR, uint32_t, VELAPI_xAddressBookId, uint32_t,
                                      const char*, BK_LIST, uint32_t, uint32_t,
                                      const VELAPI_xFHId*, VELAPI_xFHId*, uint32_t*, uint32_t*,
                                      uint8_t*) {
  return API_UNSUPPORTED;
}

// Groups and tasks on a local session.
#include "lib/api/api_gt_twins.h"

QV_WEAK uint32_t LST_GroupSelect(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_GroupSelectByName(BA_PTR, uint32_t, uint16_t, const char*, uint32_t,
                                       uint32_t, uint32_t, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_GroupEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                               uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_GroupCreate(BA_PTR, uint32_t, VELAPI_Group*, VELAPI_xGroupId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskCreate(BA_PTR, uint32_t, VELAPI_Task*, VELAPI_xTaskId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskUpdate(BA_PTR, uint32_t, VELAPI_Task*) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_TaskDeleteById(BA_PTR, uint32_t, const VELAPI_xTaskId*) {
  return API_UNSUPPORTED;
}
// Both ids arrive by value, so there is no output to examine; the result alone tells that no link
// was made.
QV_WEAK uint32_t LST_TaskLinkToEvent(BA_PTR, uint32_t, VELAPI_xTaskId, VELAPI_xEvInstAttId) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskSelectExt(BA_PTR, uint32_t, uint32_t, uint32_t, const VELAPI_xItemId*,
                                   const VELAPI_xTaskId*, const VELAPI_xTaskId*,
                                   const VELAPI_xEvInstAttId*, const VELAPI_xProjectId*,
                                   const VELAPI_xAuxId*, const uint32_t*, const uint8_t*,
                                   uint32_t, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
// The last id output is left unset, so it gives no starting point for a further call.
QV_WEAK uint32_t LST_TaskSelectActive(BA_PTR, uint32_t, uint32_t, uint32_t, VELAPI_xItemId,
                                      uint32_t, uint32_t, const VELAPI_xTaskId*, uint32_t,
                                      uint32_t*, uint32_t*, uint8_t*, VELAPI_xTaskId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                              uint8_t* end) {
  if (end != nullptr) *end = 1;
  return API_UNSUPPORTED;
}
// Neither the comment buffer nor the length output is written.
QV_WEAK uint32_t LST_TaskCommentGet(BA_PTR, uint32_t, const VELAPI_xTaskId*, char*, uint32_t,
                                    uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskCommentSizeGet(BA_PTR, uint32_t, const VELAPI_xTaskId*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskCommentReplace(BA_PTR, uint32_t, const VELAPI_xTaskId*, const char*,
                                        uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskCommentRemove(BA_PTR, uint32_t, const VELAPI_xTaskId*) {
  return API_UNSUPPORTED;
}
