// Stand-ins for the local store's operations in a tree without the local
// store. Each refuses the call with 0x13271, so a local session fails
// cleanly instead of touching files.
#include "lib/api/api_item_read.h"
#include "lib/api/lst_twins.h"
#include "lib/api/lst_twins_items.h"

#define QV_WEAK

// Leaves a null handle along with the refusal, so cleanup code that tests the handle finds nothing
// open. QV_WEAK is empty here, which makes these ordinary definitions: the linker prefers them to
// weak ones of the same name, as in lst_missing.cpp. Operations on data refuse, while closing,
// locking and unlocking report success, so a caller's setup and teardown can run around the
// refusal.
QV_WEAK uint32_t LsFileOpen(const char*, void** handle, LS_CELLCMP) {
  *handle = nullptr;
  return API_UNSUPPORTED;
}
// Succeeds for a null pointer and for a handle that is already null, so it can follow a failed
// open or be called twice. There is nothing to free, because LsFileOpen never hands out a handle.
QV_WEAK uint32_t LsFileClose(void** handle) {
  if (handle != nullptr) *handle = nullptr;
  return 0;
}
// Reports success without taking a lock. The caller therefore goes on to the operation itself and
// gets that operation's refusal instead of a locking error. It gives no exclusion between callers.
QV_WEAK uint32_t LST_StoreLock(BA_PTR, uint32_t) { return 0; }
// Has nothing to release, since LST_StoreLock took nothing; the pair can stay balanced in the
// caller.
QV_WEAK void LST_StoreUnlock(BA_PTR) {}
// Succeeds with a null token, so callers must judge the lock by the result and not by whether the
// token is set.
QV_WEAK uint32_t LST_StoreLockFiles(const char*, uint32_t, void** token) {
  *token = nullptr;
  return 0;
}
// Reports success without opening either path; 0 here means only that no work was attempted.
QV_WEAK uint32_t LsRecoverCutWriter(const char*, const char*) { return 0; }
// Clears the token and accepts a null pointer, so it can be called whether or not
// LST_StoreLockFiles ran.
QV_WEAK void LST_StoreUnlockFiles(void** token) {
  if (token != nullptr) *token = nullptr;
}
// Gives 0 for every pair, which a sort or search would take as equal keys. It reads neither key,
// so it must not be used to order real data.
QV_WEAK int LsCellKeyCompare(const void*, const void*, uint32_t) { return 0; }
// Same pattern as LsFileOpen: the handle is null after the refusal, ready for KDR_NdxFileClose.
QV_WEAK uint32_t KDR_NdxFileOpen(void** handle, uint32_t, const char*, uint32_t,
                                 uint32_t) {
  *handle = nullptr;
  return API_UNSUPPORTED;
}
// Closing after a failed open returns 0, so an error path keeps the open's own code instead of
// replacing it with one from the cleanup.
QV_WEAK uint32_t KDR_NdxFileClose(void** handle, uint32_t) {
  if (handle != nullptr) *handle = nullptr;
  return 0;
}
// Refuses whatever the handle, so code that treats this setting as required stops here.
QV_WEAK uint32_t KDR_NdxCacheLimitSet(void*, uint32_t) { return API_UNSUPPORTED; }
// Succeeds without touching either argument; a structure passed in is not initialised by this
// call.
QV_WEAK uint32_t LsFreeCellHandlingInit(void*, void*) { return 0; }
// Does real work, unlike its neighbours: it builds a list that refuses duplicates and returns
// BK_ListCreate's own result. The caller owns the list and releases it with LsSetListDelete.
QV_WEAK uint32_t LsSetListCreate(BK_LIST* list) {
  return BK_ListCreate(list, 4, 4, BK_LIST_NODUPS, nullptr, nullptr);
}
// A null pointer or a null list counts as already deleted and gives 0, so cleanup may run before
// the list was created. Otherwise the result is that of BK_ListDestroy, which can be a failure.
QV_WEAK uint32_t LsSetListDelete(BK_LIST* list) {
  if (list == nullptr || *list == nullptr) return 0;
  return BK_ListDestroy(list);
}
// Refuses, while its counterpart LST_IndexesDestroy succeeds, so a session whose setup stops here
// can still be torn down without a second error.
QV_WEAK uint32_t LST_IndexesCreate(BA_PTR) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_IndexesDestroy(BA_PTR) { return 0; }
// Neither the id nor the text buffer is written, and the buffer is not even terminated; it must
// not be printed after the refusal.
QV_WEAK uint32_t LST_OwnerGet(BA_PTR, VELAPI_xItemId*, char*, uint32_t) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_SchedBaseOpenForItem(BA_PTR, const VELAPI_xItemId*, const char*) {
  return API_UNSUPPORTED;
}
// Reached from VelVersionGet on a local session. Once this code is passed back, VelEngSysEnabled
// logs it and returns it, because it is not one of the two codes that function keeps out of the
// log.
QV_WEAK uint32_t LST_VelVersionGet(BA_PTR, uint32_t, uint32_t, uint32_t*, uint32_t*,
                                   uint32_t*, char*, char*) {
  return API_UNSUPPORTED;
}
// Nothing is removed, so the set must not be treated as gone after this call.
QV_WEAK uint32_t LST_SetDeleteById(BA_PTR, uint32_t, uint32_t) { return API_UNSUPPORTED; }
// The item record is left as it was and may hold data from an earlier read; only the result shows
// that this read failed.
QV_WEAK uint32_t LST_ItemGetById(BA_PTR, const VELAPI_xItemId*, VELAPI_Item*) {
  return API_UNSUPPORTED;
}
// Writes no id and does not alter the record, so the caller's address book stays as it was before
// the call.
QV_WEAK uint32_t LST_AddressBookCreate(BA_PTR, uint32_t, VELAPI_xAddressBookId*,
                                       VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookGetById(BA_PTR, uint32_t, const VELAPI_xAddressBookId*,
                                        VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookUpdate(BA_PTR, uint32_t, VELAPI_AddressBook*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookSelect(BA_PTR, uint32_t, uint16_t, const char*, uint32_t,
                                       uint32_t, uint32_t, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
// The list pointer is neither filled nor set to null. A caller that destroys it on failure must
// have set it to null itself.
QV_WEAK uint32_t LST_AddressBookEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                     uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_AddressBookDeleteById(BA_PTR, uint32_t, const VELAPI_xAddressBookId*) {
  return API_UNSUPPORTED;
}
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
// The list handle comes by value, so ownership stays with the caller even though the update is
// refused.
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
// The second id, meant for output, is not written and must not be taken as the id of a copy.
QV_WEAK uint32_t LST_ABEntryCopy(BA_PTR, uint32_t, const VELAPI_xFHId*, VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
// Leaves the size unset rather than 0, so the result has to be tested before the size is used for
// an allocation.
QV_WEAK uint32_t LST_ABEntryStreamSizeGet(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*,
                                          uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryStreamGet(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*, char*,
                                      uint32_t, uint32_t*) {
  return API_UNSUPPORTED;
}
// The word output stays unwritten, so it cannot show how much of the text was stored.
QV_WEAK uint32_t LST_ABEntryStreamReplace(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*,
                                          const char*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ABEntryStreamRemove(BA_PTR, uint32_t, uint32_t, const VELAPI_xFHId*) {
  return API_UNSUPPORTED;
}
// Returns before reading any argument, so even an invalid list or resume id gives the same
// refusal.
QV_WEAK uint32_t NewLST_ABEntrySelect(BA_PTR, uint32_t, VELAPI_xAddressBookId, uint32_t,
                                      const char*, BK_LIST, uint32_t, uint32_t,
                                      const VELAPI_xFHId*, VELAPI_xFHId*, uint32_t*, uint32_t*,
                                      uint8_t*) {
  return API_UNSUPPORTED;
}

// Groups and tasks on a local session.
#include "lib/api/api_gt_twins.h"

// Group and task calls follow the same split as above: refusal as the result, outputs untouched,
// with LST_TaskEnum as the exception.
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
// The group record and the id output stay unchanged, so a later call with that id would use the
// caller's old value.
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
QV_WEAK uint32_t LST_TaskLinkToEvent(BA_PTR, uint32_t, VELAPI_xTaskId, VELAPI_xEvInstAttId) {
  return API_UNSUPPORTED;
}
// Ids, filters and outputs are all ignored; a refusal here says nothing about whether the filters
// were valid.
QV_WEAK uint32_t LST_TaskSelectExt(BA_PTR, uint32_t, uint32_t, uint32_t, const VELAPI_xItemId*,
                                   const VELAPI_xTaskId*, const VELAPI_xTaskId*,
                                   const VELAPI_xEvInstAttId*, const VELAPI_xProjectId*,
                                   const VELAPI_xAuxId*, const uint32_t*, const uint8_t*,
                                   uint32_t, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskSelectActive(BA_PTR, uint32_t, uint32_t, uint32_t, VELAPI_xItemId,
                                      uint32_t, uint32_t, const VELAPI_xTaskId*, uint32_t,
                                      uint32_t*, uint32_t*, uint8_t*, VELAPI_xTaskId*) {
  return API_UNSUPPORTED;
}
// Sets end to 1 when the pointer is given, so a loop such as "call until end is set" finishes
// after its first pass. The list is not created, so the result must still be checked before
// walking it.
QV_WEAK uint32_t LST_TaskEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                              uint8_t* end) {
  if (end != nullptr) *end = 1;
  return API_UNSUPPORTED;
}
// The buffer is not terminated and the length is not set, so neither can be used after the
// refusal.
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
// No time is stored; a caller that keeps the old stamp would compare against a stale value.
QV_WEAK uint32_t LST_TimeStampGetCurrent(BA_PTR, uint32_t, uint32_t*) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_GroupGetById(BA_PTR, uint32_t, const VELAPI_xGroupId*, VELAPI_Group*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_GroupAddOrUpdate(BA_PTR, uint32_t, VELAPI_Group*) { return API_UNSUPPORTED; }
QV_WEAK uint32_t LST_GroupDeleteById(BA_PTR, uint32_t, const VELAPI_xGroupId*) {
  return API_UNSUPPORTED;
}
// The member list passed by value is not consumed and must still be freed by the caller.
QV_WEAK uint32_t LST_GroupAddTo(BA_PTR, uint32_t, const VELAPI_xGroupId*, BK_LIST) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_TaskGetById(BA_PTR, uint32_t, const VELAPI_xTaskId*, VELAPI_Task*) {
  return API_UNSUPPORTED;
}

// Item calls and the attendance, event and instance selections.
QV_WEAK uint32_t LST_ItemAddOrUpdate(BA_PTR, uint32_t, VELAPI_Item*) { return API_UNSUPPORTED; }
// Writes 0 to found before refusing, so the check cannot appear to succeed through a value left
// from an earlier call. The last output is left alone.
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
// The final id output stays unset, so a selection cannot be continued from it.
QV_WEAK uint32_t LST_ItemSelectByX400Ext(BA_PTR, uint32_t, const char*, uint32_t, uint32_t,
                                         uint32_t, const VELAPI_xItemId*, uint32_t*, uint32_t*,
                                         uint8_t*, VELAPI_xItemId*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemSelectByXItemIdList(BA_PTR, uint32_t, BK_LIST, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ResourceSelectExt(BA_PTR, uint32_t, BK_LIST, const char*, const char*,
                                       uint32_t, uint32_t, uint32_t, uint32_t,
                                       const VELAPI_xItemId*, uint32_t*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                              uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_ItemAllocate(BA_PTR, uint16_t, VELAPI_xItemId*) { return API_UNSUPPORTED; }
// No deletion takes place, and the three word outputs keep their old contents rather than
// reporting 0.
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
// The list of ids is only passed through the signature; it is neither validated nor freed here.
QV_WEAK uint32_t LST_AttendSelectForValidEvInsts(BA_PTR, uint32_t, BK_LIST, uint32_t, uint32_t,
                                                 uint32_t, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_EventSelectForOwner(BA_PTR, uint32_t, uint32_t, uint32_t,
                                         const VELAPI_xItemId*, uint32_t*, uint32_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_EvInstSelectForOwner(BA_PTR, uint32_t, uint32_t, uint32_t,
                                          const VELAPI_xItemId*, uint32_t, uint32_t,
                                          const VELAPI_xInstanceId*, uint32_t, uint32_t*,
                                          uint32_t*, uint8_t*, VELAPI_xInstanceId*) {
  return API_UNSUPPORTED;
}
// All three list outputs stay as the caller left them, so they should be null before the call if
// cleanup destroys them.
QV_WEAK uint32_t LST_AttendEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                BK_LIST*, BK_LIST*, uint8_t*) {
  return API_UNSUPPORTED;
}
QV_WEAK uint32_t LST_EventEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                               BK_LIST*, BK_LIST*, uint8_t*) {
  return API_UNSUPPORTED;
}
// Has the same three lists and an extra word output; none is written, so a loop over instances
// must end on the result code.
QV_WEAK uint32_t LST_EvInstEnum(BA_PTR, uint32_t, uint32_t, uint32_t, uint32_t, BK_LIST*,
                                BK_LIST*, BK_LIST*, uint32_t*, uint8_t*) {
  return API_UNSUPPORTED;
}
