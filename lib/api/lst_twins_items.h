// The local store operations that the item calls and the attendance,
// event and instance selections hand a local session to (the store answers
// 0x13271 for one it does not offer). The local resource select of one node
// is the several-node select over that node.
#ifndef QV_LIB_API_LST_TWINS_ITEMS_H
#define QV_LIB_API_LST_TWINS_ITEMS_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"
#include "lib/base/bk_list.h"

// Declares the calls that work on items and that select attendances, events and instances in a
// session's local store. A select hands back a set id and a count rather than records. An
// enumeration takes such a set id with a maximum and fills one or more lists, using its last
// argument to report the end. LST_SetDeleteById, declared beside the other store operations, frees
// a set.
uint32_t LST_ItemAddOrUpdate(BA_PTR session, uint32_t mode, VELAPI_Item* record);
uint32_t LST_ItemSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                        uint32_t* set_id, uint32_t* count);
uint32_t LST_ItemSelectByGroupId(BA_PTR session, uint32_t mode, const VELAPI_xGroupId* group,
                                 uint32_t w1, uint32_t w2, uint32_t* set_id, uint32_t* count);
uint32_t LST_ItemSelectByX400(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                              uint32_t maximum, uint32_t* set_id, uint32_t* count,
                              uint8_t* cut);
// Besides the cut flag, this form takes a start id and gives back a next id of the same type, so a
// selection that was cut short has a place to resume from.
uint32_t LST_ItemSelectByX400Ext(BA_PTR session, uint32_t mode, const char* text, uint32_t w1,
                                 uint32_t w2, uint32_t w3, const VELAPI_xItemId* start,
                                 uint32_t* set_id, uint32_t* count, uint8_t* cut,
                                 VELAPI_xItemId* next);
// The list handle is passed by value, so the caller's own handle variable stays as it was; the
// enumerations take BK_LIST* and can set it.
uint32_t LST_ItemSelectByXItemIdList(BA_PTR session, uint32_t mode, BK_LIST ids,
                                     uint32_t* set_id, uint32_t* count);
// There is a start id but no next id here, so after a cut the caller has to find the new start
// itself.
uint32_t LST_ResourceSelectExt(BA_PTR session, uint32_t mode, BK_LIST nodes, const char* name,
                               const char* number, uint32_t w1, uint32_t w2, uint32_t w3,
                               uint32_t w4, const VELAPI_xItemId* start, uint32_t* set_id,
                               uint32_t* count, uint8_t* cut);
// The step comes before the mode, while LST_AttendEnum has the mode second. Both are uint32_t, so
// the compiler accepts swapped arguments.
uint32_t LST_ItemEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                      uint32_t maximum, BK_LIST* list, uint8_t* end);
uint32_t LST_ItemAllocate(BA_PTR session, uint16_t item_class, VELAPI_xItemId* id);
// The forward declaration is enough for a pointer parameter and keeps the store's own headers out
// of this one.
struct LS_FILE;
// Works on the data file, not on a session. The outcome is split between the return code and two
// words, so a caller has to read found and match too.
uint32_t LsPasswordCheck(LS_FILE* data, const VELAPI_xItemId* item, const char* password,
                         uint32_t* found, uint32_t* match);
uint32_t LST_ItemDeleteById(BA_PTR session, const VELAPI_xItemId* id,
                            const VELAPI_xItemId* new_owner, uint32_t flags, uint32_t* events,
                            uint32_t* attendances, uint32_t* third);

uint32_t LST_AttendSelect(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                          uint16_t s1, uint16_t s2, uint32_t start, uint32_t end, uint32_t d,
                          uint32_t e, BK_LIST items, uint32_t* set_id, uint32_t* count);
uint32_t LST_AttendSelectForEvInst(BA_PTR session, uint32_t mode, BK_LIST instances,
                                   uint32_t a, uint32_t b, uint32_t* set_id, uint32_t* count);
uint32_t LST_AttendSelectForValidEvInsts(BA_PTR session, uint32_t mode, BK_LIST instances,
                                         uint32_t a, uint32_t b, uint32_t c, uint32_t* set_id,
                                         uint32_t* count);
uint32_t LST_EventSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                 const VELAPI_xItemId* owner, uint32_t* set_id,
                                 uint32_t* count);
// start and end are plain numbers, whereas resume and next are instance ids: the first pair
// describes a range, the second carries a selection on from one call to the next.
uint32_t LST_EvInstSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                  const VELAPI_xItemId* owner, uint32_t start, uint32_t end,
                                  const VELAPI_xInstanceId* resume, uint32_t max,
                                  uint32_t* set_id, uint32_t* count, uint8_t* more,
                                  VELAPI_xInstanceId* next);
uint32_t LST_AttendEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                        uint32_t max, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint8_t* done);
uint32_t LST_EventEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                       uint32_t max, BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                       uint8_t* done);
// Has one more output than LST_AttendEnum and LST_EventEnum, placed before the done flag.
uint32_t LST_EvInstEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                        uint32_t max, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint32_t* value, uint8_t* done);

#endif
