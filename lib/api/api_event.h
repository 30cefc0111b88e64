// Event requests: creating, reading, changing and deleting calendar entries
// as a whole (the event), one occurrence (the instance) and one attendee's
// part in it (the attendance), and the calls composed of them.
//
// Every call takes the session first; a local session is handed to the
// local store's twin where one exists. The reply always opens with the
// server's result code, returned unless a library step failed.
//
// Want flags: the get-by-id requests send three bytes, 1 for each part
// (event, instance or instances, attendance or attendances) the caller
// gave somewhere to put; a null list handle is filled with a new list.
//
// Codes (besides transport codes and the server's or local store's result):
//   0x13203  EvInstAdd without a session
//   0x13610  the attachment file of EventCreate does not exist
//   0x13611  EventDeleteById without an event id (server session)
//   0x13612  the attendee list cannot be read
//   0x13614  the attendee list's ids are not 4 bytes
//   0x1361B  the attendance list cannot be created
//   0x1361C  the instance list cannot be created
//   0x1361D  EventWrite without an event record
//   0x13660  no transaction (the server form of EventGetById,
//            EventResidueDeleteById)
//   0x13673  EventCreate: the time list is empty
//   0x13674  EventCreate: no time list, or it cannot be read
//   0x13675  EventCreate: more than 65535 time entries
//   and the file codes of lib/api/api_attach.h for the attachment sent by
//   EventCreate.
// The server answers 0x1321A, 0x1321B and 0x1321C for an event, instance
// or attendance it does not hold (also one held on another node: see
// lib/api/api_remote.h), 0x13209 when the caller may not read or change it.
#ifndef QV_LIB_API_API_EVENT_H
#define QV_LIB_API_API_EVENT_H

#include <cstdint>

#include "lib/api/api_attach.h"
#include "lib/api/api_session.h"
#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  API_NO_EVENT_ID = 0x13611,
  API_NO_EVENT_RECORD = 0x1361D,
  API_TIMES_EMPTY = 0x13673,
  API_TIMES_MISSING = 0x13674,
  API_TIMES_TOO_MANY = 0x13675,
  API_NO_EVENT = 0x1321A,
  API_NO_INSTANCE = 0x1321B,
  API_NO_ATTENDANCE = 0x1321C,
};

// The most time entries one EventCreate carries.
enum : uint32_t { EVENT_MAX_TIMES = 65535 };

// 265. attendees: a BK list of 4-byte item ids, or null (none); times: a
// TimeAndMiscListCreate list (one instance each, numbered from 1; bit 0 of
// misc1 makes it tentative; the other misc bits are not sent); comment and
// path may be null. Local twin LST_EventCreate (without the callback).
uint32_t EventCreate(BA_PTR session, uint32_t mode, uint16_t notification, VELAPI_Event* event,
                     BK_LIST attendees, BK_LIST times, const char* comment, const char* path,
                     VELAPI_xEvendId* new_id, API_PROGRESS progress);
// 266.
uint32_t EventGetById(BA_PTR session, const VELAPI_xEvendId* id, VELAPI_Event* event,
                      BK_LIST* instances, BK_LIST* attendances);
uint32_t do_EventGetById(TRH trh, const VELAPI_xEvendId* id, VELAPI_Event* event,
                         BK_LIST* instances, BK_LIST* attendances);
// 267. instance 0: the whole event; item null: every attendee.
uint32_t EventDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id,
                         uint16_t instance, const VELAPI_xItemId* item);
// 268.
uint32_t EventWrite(BA_PTR session, uint32_t mode, VELAPI_Event* event);
// 273, 274: no local twin.
uint32_t EventIsPersonal(BA_PTR session, const VELAPI_xEvendId* id, const VELAPI_xItemId* item,
                         uint8_t* flag);
uint32_t EvInstIsPersonal(BA_PTR session, const VELAPI_xInstanceId* id,
                          const VELAPI_xItemId* item, uint8_t* flag);
// 275.
uint32_t EvInstGetById(BA_PTR session, const VELAPI_xInstanceId* id, VELAPI_Event* event,
                       VELAPI_EventInstance* instance, BK_LIST* attendances);
// 276. With no output at all: 0 and nothing sent.
uint32_t EvInstAttGetById(BA_PTR session, const VELAPI_xEvInstAttId* id, VELAPI_Event* event,
                          VELAPI_EventInstance* instance, VELAPI_EventAttendance* attendance);
// 277, 278, 279, 292.
uint32_t EvInstWrite(BA_PTR session, uint32_t mode, VELAPI_EventInstance* instance);
uint32_t EvInstAttWrite(BA_PTR session, uint32_t mode, VELAPI_EventAttendance* attendance);
uint32_t EvInstAttAdd(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                      const VELAPI_xItemId* item);
uint32_t EvInstSimpleTimeChg(BA_PTR session, uint32_t mode, const VELAPI_xInstanceId* id,
                             uint32_t start, uint32_t duration);
// 363: the number of instances, counted up to limit.
uint32_t EventNumInstGet(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id,
                         uint16_t limit, uint16_t* count);
// 382: a new event of one instance with the source's duration at start.
uint32_t EvInstCreateCopy(BA_PTR session, uint32_t mode, VELAPI_xInstanceId* new_id,
                          const VELAPI_xInstanceId* source, uint32_t start);
// 488. attendees as for EventCreate.
uint32_t EvInstAdd(BA_PTR session, uint32_t mode, VELAPI_xEvendId event_id,
                   VELAPI_EventInstance instance, BK_LIST attendees, VELAPI_xInstanceId* new_id);
uint32_t do_EvInstAdd(TRH trh, uint32_t mode, VELAPI_xEvendId event_id,
                      VELAPI_EventInstance instance, BK_LIST attendees,
                      VELAPI_xInstanceId* new_id);
// 486: no local twin.
uint32_t EventResidueDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id);
uint32_t do_EventResidueDeleteById(TRH trh, uint32_t mode, const VELAPI_xEvendId* id);

// Composed calls (no request of their own).
// view and modify of item on the instance's event: the owner both; an
// entry of security level 3 view; else view when the item is invited.
// A failed invitation test grants nothing and its code is returned.
uint32_t EventRightsGet(BA_PTR session, const VELAPI_xItemId* item,
                        const VELAPI_xInstanceId* id, uint8_t* view, uint8_t* modify);
// *flag 1 when the item attends the instance (the read answered 0), 0 when
// the server answered 0x1321C (no such attendance, returned as 0) or the
// read failed (its code returned).
uint32_t ItemIdxIsInvited(BA_PTR session, const VELAPI_xItemId* item,
                          const VELAPI_xInstanceId* id, uint8_t* flag);
uint32_t EvInstAttReminderForItemSet(BA_PTR session, const VELAPI_xInstanceId* id,
                                     const VELAPI_xItemId* item, const uint8_t* flags,
                                     const uint32_t* lead);
uint32_t EvInstAttReminderForItemGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                     const VELAPI_xItemId* item, uint8_t* flags,
                                     uint32_t* lead);
// The attendance's members, each replaced (Set) or copied out (Get) only
// when its pointer is given, in this order: the first item id of member 4,
// member 5 (start), member 6 (duration), reply byte 4 (attending), reply
// byte 6 (time accepted), reply byte 3 (confirmed), member 9, an argument
// that is not used, reply byte 1, reply byte 2, the reminder flag byte,
// the reminder lead time. Set writes the attendance back with mode 0.
uint32_t EventAttendInfosSet(BA_PTR session, const VELAPI_xInstanceId* id,
                             const VELAPI_xItemId* item, const VELAPI_xItemId* item4,
                             const uint32_t* start, const uint32_t* duration,
                             const uint8_t* reply4, const uint8_t* reply6, const uint8_t* reply3,
                             const uint32_t* flags9, const void* ignored, const uint8_t* reply1,
                             const uint8_t* reply2, const uint8_t* reminder_flags,
                             const uint32_t* reminder_lead);
uint32_t EventAttendInfosGet(BA_PTR session, const VELAPI_xInstanceId* id,
                             const VELAPI_xItemId* item, VELAPI_xItemId* item4, uint32_t* start,
                             uint32_t* duration, uint8_t* reply4, uint8_t* reply6,
                             uint8_t* reply3, uint32_t* flags9, void* ignored, uint8_t* reply1,
                             uint8_t* reply2, uint8_t* reminder_flags, uint32_t* reminder_lead);
uint32_t EventAttendTimesSet(BA_PTR session, const VELAPI_xInstanceId* id,
                             const VELAPI_xItemId* item, uint32_t start, uint32_t duration);
uint32_t EventAttendTimesGet(BA_PTR session, const VELAPI_xInstanceId* id,
                             const VELAPI_xItemId* item, uint32_t* start, uint32_t* duration);
// start, start + duration and duration of the attendance; all 0 when the
// read fails.
uint32_t EvInstAttTimesGet(BA_PTR session, const VELAPI_xInstanceId* id,
                           const VELAPI_xItemId* item, uint32_t* start, uint32_t* end,
                           uint32_t* duration);
uint32_t EvInstAttAttendingGet(BA_PTR session, const VELAPI_xInstanceId* id,
                               const VELAPI_xItemId* item, uint8_t* flag);
// title: EVENT_TITLE_SIZE bytes; creator: member 3 of the event as a u32.
uint32_t EvInstInfosGet(BA_PTR session, const VELAPI_xInstanceId* id, char* title,
                        uint32_t* start, uint32_t* duration, char* name, uint32_t name_size,
                        uint32_t* creator, uint16_t* priority);
uint32_t EventIsRepeating(BA_PTR session, uint32_t mode, const VELAPI_xEvendId* id,
                          uint8_t* flag);

#endif
