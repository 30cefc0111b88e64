// Selecting the attendances, instances and events of agendas over a range
// of minutes, and fetching the selected records in batches.
//
// A select makes the server (or the local store) build a result set and
// answers its id and the number of records in it; the enumerations fetch
// the set into BK lists of events (EventListCreate), instances
// (EventInstanceListCreate) and attendances (EventAttendListCreate); the
// caller frees the set with SetDeleteById. The select words pass through
// unchanged; the selection applies them:
//   start, end  an attendance whose start or end (start + duration) lies in
//               [start, end], or that spans the range; 0 stands for the
//               first (start) or the last (end) minute
//   d, e        an attendance with a reminder only when start - lead lies
//               in [d, e] (0 again the first or last minute)
//   a           a mask on the attendance's flag word (0: any)
//   b, c        condition bits: keep those meeting one of b, drop those
//               meeting one of c
//   mode        0 builds a set; 1 only counts (the set id is 0)
//
// Codes (besides transport codes and the server's or local store's result):
//   0x13612  the item list cannot be read
//   0x13614  the item list's ids are not 4 bytes
//   0x13632  AttendSelectForEvInst: the instance list cannot be read
//   0x13633  AttendSelectForEvInst: the instance list is empty
//   0x13634  AttendSelectForEvInst: the instance ids are not 12 bytes
//   0x1361B  the attendance list cannot be created
//   0x1361C  the event or instance list cannot be created
//   0x13606  an existing list given to an enumeration has other sizes
//   0x1365F  AttendSelectOnBehalf without an address for the set id
//   0x13660  no transaction (server forms of AttendSelect, AttendSelectExt,
//            AttendSelectOnBehalf, AttendEnum, SetDeleteById, and
//            EvInstSelectForOwner, EvInstEnum)
//   0x13667  AttendSelectForValidEvInsts on a server session
//   0x1323A  (server) the batch asked for is too small: AttendEnum and
//            EventEnum keep the size the server needs in the session's
//            min_volume
#ifndef QV_LIB_API_API_ATTEND_H
#define QV_LIB_API_API_ATTEND_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  API_IDLIST_UNREADABLE = 0x13612,
  API_IDLIST_ID_SIZE = 0x13614,
  API_INSTLIST_UNREADABLE = 0x13632,
  API_INSTLIST_EMPTY = 0x13633,
  API_INSTLIST_ID_SIZE = 0x13634,
  API_ATTLIST_CREATE = 0x1361B,
  API_EVLIST_CREATE = 0x1361C,
  API_NO_SET_ADDRESS = 0x1365F,
};

// The clamp of the agenda loads: requested ranges lie in these minutes.
enum : uint32_t { ATTEND_RANGE_FIRST = 44940, ATTEND_RANGE_LAST = 24674700 };
// The first batch of the agenda loads.
enum : uint32_t { ATTEND_FIRST_BATCH = 75 };

// items: a BK list of VELAPI_xItemId ids (the agendas), or null (none).
// 269; local twin LST_AttendSelect.
uint32_t AttendSelect(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                      uint32_t start, uint32_t end, BK_LIST items, uint32_t* set_id,
                      uint32_t* count);
uint32_t do_AttendSelect(TRH trh, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                         uint32_t start, uint32_t end, BK_LIST items, uint32_t* set_id,
                         uint32_t* count);
// 425; local twin LST_AttendSelect.
uint32_t AttendSelectByReminders(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                 uint32_t c, uint32_t start, uint32_t end, uint32_t d,
                                 uint32_t e, BK_LIST items, uint32_t* set_id, uint32_t* count);
// 469, no local twin. s1: keep only events of that node; s2: drop events of
// that node (0: no test).
uint32_t AttendSelectExt(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b, uint32_t c,
                         uint16_t s1, uint16_t s2, uint32_t t1, uint32_t t2, uint32_t t3,
                         uint32_t t4, BK_LIST items, uint32_t x, uint32_t* set_id,
                         uint32_t* count, uint8_t* flag);
// 431, no local twin.
uint32_t AttendSelectOnBehalf(BA_PTR session, uint32_t mode, VELAPI_xItemId item, uint32_t a,
                              uint32_t b, uint32_t c, uint16_t s1, uint16_t s2, uint32_t t1,
                              uint32_t t2, uint32_t t3, uint32_t t4, BK_LIST items,
                              uint32_t* set_id, uint32_t* count);
// 271; instances: a BK list of VELAPI_xInstanceId ids. Local twin.
uint32_t AttendSelectForEvInst(BA_PTR session, uint32_t mode, BK_LIST instances, uint32_t a,
                               uint32_t b, uint32_t* set_id, uint32_t* count);
// Local sessions only.
uint32_t AttendSelectForValidEvInsts(BA_PTR session, uint32_t mode, BK_LIST instances,
                                     uint32_t a, uint32_t b, uint32_t c, uint32_t* set_id,
                                     uint32_t* count);
// 310, 312 (local twin), 374 (no twin).
uint32_t AttendSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                              VELAPI_xItemId owner, uint32_t* set_id, uint32_t* count);
uint32_t EventSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                             VELAPI_xItemId owner, uint32_t* set_id, uint32_t* count);
uint32_t FullRemEventSelectForItem(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                                   VELAPI_xItemId item, uint32_t* set_id, uint32_t* count);
// 477; local twin. resume: where to go on (null: from the first).
uint32_t EvInstSelectForOwner(BA_PTR session, uint32_t mode, uint32_t a, uint32_t b,
                              VELAPI_xItemId owner, uint32_t start, uint32_t end,
                              const VELAPI_xInstanceId* resume, uint32_t max, uint32_t* set_id,
                              uint32_t* count, uint8_t* more, VELAPI_xInstanceId* next);

// Enumerations. mode 1: the first batch of a set, 2: the next; word: 0.
// For each kind a null handle address means "not wanted"; a null handle is
// filled with a new list. done is 1 when the set has been read to its end.
// AttendEnum on 0x1323A destroys every list passed and nulls its handle;
// on another failure it sets done. 270; local twin.
uint32_t AttendEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                    uint32_t max, BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                    uint32_t* done);
uint32_t do_AttendEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                       uint32_t max, BK_LIST* events, BK_LIST* instances,
                       BK_LIST* attendances, uint32_t* done);
// 313; local twin. On failure destroys only the lists it created.
uint32_t EventEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id, uint32_t max,
                   BK_LIST* events, BK_LIST* instances, BK_LIST* attendances, uint32_t* done);
// 478; local twin. value and done are written only on success.
uint32_t EvInstEnum(BA_PTR session, uint32_t mode, uint32_t word, uint32_t set_id,
                    uint32_t max, BK_LIST* events, BK_LIST* instances, BK_LIST* attendances,
                    uint32_t* value, uint32_t* done);

// Clamps a requested range as the agenda loads do: 0 stays 0; below 44940
// becomes 44940; a start above 24674700, and an end above it when the start
// is not 0, become 24674700.
void AttendRangeClamp(uint32_t* start, uint32_t* end);

// The batch loop of the agenda loads over a set made by an attendance
// select: AttendEnum from 75 records with mode 1; on 0x1323A the size is
// doubled and the call repeated with the same mode; after a batch the calls
// use mode 2 and the size reached, until done is set or a call fails. Each
// batch is handed to on_batch (which may take records out of the lists),
// then the three lists are emptied. The lists are destroyed at the end.
typedef void (*ATTEND_BATCH_FN)(void* context, BK_LIST events, BK_LIST instances,
                                BK_LIST attendances);
uint32_t AttendFetchInBatches(BA_PTR session, uint32_t set_id, ATTEND_BATCH_FN on_batch,
                              void* context);

#endif
