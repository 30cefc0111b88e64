/*
 * Pairs each ordinary client call with its remote-node form and hands both to LocalOrRemote_Run,
 * together with the nodes taken from the entry's id. The lambdas capture by reference, which works
 * because the retry functions call them before returning, and both forms write to the same
 * caller-supplied outputs. Comment texts pass through a second, inner loop that repeats while the
 * entry is being changed. The closing number of each LocalOrRemote_Run call is the location under
 * which a failed closing call is reported, so it should stay distinct per wrapper.
 */
#include "data/KDR_LocalOrRemoteCalls.h"

#include "data/KDR_LocalOrRemote.h"
#include "lib/api/api_event.h"
#include "lib/api/api_remote.h"
#include "lib/api/api_task.h"

uint32_t LocalOrRemote_EvInstAttGetById(BA_PTR session, const VELAPI_xEvInstAttId* id,
                                        VELAPI_Event* event, VELAPI_EventInstance* instance,
                                        VELAPI_EventAttendance* attendance) {
  // An attendance is remote only when both its event's node and its
  // attendee's node are other connected nodes.
  const uint16_t nodes[2] = {id->xInstanceId.xEventId.node, id->xItemId.node};
  return LocalOrRemote_Run(
      session, nodes, 2, [&] { return EvInstAttGetById(session, id, event, instance, attendance); },
      [&](uint32_t mode) {
        // The mode comes from LocalOrRemote_Run, which passes 5, 6 or 7; it must be handed on
        // unchanged, since the closing call goes through this same lambda.
        return RNC_EvInstAttGetById(session, mode, 0, id, event, instance, attendance, nullptr);
      },
      10);
}

uint32_t LocalOrRemote_EvInstGetById(BA_PTR session, const VELAPI_xInstanceId* id,
                                     VELAPI_Event* event, VELAPI_EventInstance* instance,
                                     BK_LIST* attendances) {
  // The event's node alone decides here; the nodes of the attendees that may come back in the list
  // are not tested.
  const uint16_t nodes[1] = {id->xEventId.node};
  return LocalOrRemote_Run(
      session, nodes, 1, [&] { return EvInstGetById(session, id, event, instance, attendances); },
      [&](uint32_t mode) {
        return RNC_EvInstGetById(session, mode, 0, id, event, instance, attendances, nullptr);
      },
      11);
}

uint32_t LocalOrRemote_EventGetById(BA_PTR session, const VELAPI_xEvendId* id,
                                    VELAPI_Event* event, BK_LIST* instances,
                                    BK_LIST* attendances) {
  // An event id carries its node directly, so no instance part is involved in the choice.
  const uint16_t nodes[1] = {id->node};
  return LocalOrRemote_Run(
      session, nodes, 1, [&] { return EventGetById(session, id, event, instances, attendances); },
      [&](uint32_t mode) {
        return RNC_EventGetById(session, mode, 0, id, event, instances, attendances, nullptr);
      },
      12);
}

uint32_t LocalOrRemote_AttendSelectRemote(BA_PTR session, const VELAPI_xItemId* item,
                                          uint32_t status, uint32_t include, uint32_t exclude,
                                          uint32_t start, uint32_t end, uint32_t* set_id,
                                          uint32_t* count) {
  // The empty plain call makes LocalOrRemote_Run skip the node test and start with the remote call
  // in mode 5, which is why no nodes are passed.
  return LocalOrRemote_Run(session, nullptr, 0, KDR_PlainCall(),
                           [&](uint32_t mode) {
                             return RNC_AttendSelectByXItemId(session, mode, 0, item, status,
                                                              include, exclude, start, end,
                                                              set_id, count);
                           },
                           16);
}

uint32_t LocalOrRemote_EvInstCreateCopy(BA_PTR session, VELAPI_xInstanceId* new_id,
                                        const VELAPI_xInstanceId* source, uint32_t start,
                                        uint32_t copyMode) {
  // The source instance's node decides where the copy is asked for; new_id plays no part in the
  // test.
  const uint16_t nodes[1] = {source->xEventId.node};
  return LocalOrRemote_Run(
      session, nodes, 1,
      [&] { return EvInstCreateCopy(session, copyMode, new_id, source, start); },
      [&](uint32_t mode) {
        // Two different modes meet here: mode is the step of the remote exchange, copyMode the
        // kind of copy. Both are plain uint32_t, so swapping them would still compile.
        return RNC_EvInstCreateCopy(session, mode, copyMode, new_id, source, start, nullptr);
      },
      17);
}

uint32_t LocalOrRemote_EvInstAttachGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                       VELAPI_Attachment* description, uint32_t* size,
                                       const char* path, int open_flags, int* sys_error,
                                       API_PROGRESS progress) {
  // Path, open flags, progress callback and sys_error are the same for both forms, so the caller
  // finds the outcome in the same places whichever call answered last.
  const uint16_t nodes[1] = {id->xEventId.node};
  return LocalOrRemote_Run(
      session, nodes, 1,
      [&] {
        return EvInstAttachGet(session, 0, id, description, size, path, open_flags, sys_error,
                               progress);
      },
      [&](uint32_t mode) {
        return RNC_EvInstAttachGet(session, mode, 0, id, description, size, path, open_flags,
                                   sys_error, progress, nullptr);
      },
      18);
}

uint32_t LocalOrRemote_EvInstCommentGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                        char* buffer, uint32_t size, uint32_t* length) {
  const uint16_t nodes[1] = {id->xEventId.node};
  // Two loops are nested here: the outer one repeats on a busy node, the inner one while the
  // comment is being changed. With 5 tries each, up to 25 remote calls can precede the closing
  // one. If the inner loop gives up with the being-changed code, the outer loop ends too, because
  // that code is not a busy one.
  return LocalOrRemote_Run(
      session, nodes, 1,
      [&] { return LocalOrRemote_EvInstCommentGetRetry(session, id, buffer, size, length); },
      [&](uint32_t mode) {
        return LocalOrRemote_RNCEvInstCommentGetRetry(session, mode, id, buffer, size, length);
      },
      19);
}

uint32_t LocalOrRemote_EvInstCommentSizeGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                            uint32_t* size) {
  const uint16_t nodes[1] = {id->xEventId.node};
  // Unlike the comment's text, its size is asked for without the inner loop, so a being-changed
  // answer goes straight back to the caller.
  return LocalOrRemote_Run(
      session, nodes, 1, [&] { return EvInstCommentSizeGet(session, 0, id, size); },
      [&](uint32_t mode) { return RNC_EvInstCommentSizeGet(session, mode, 0, id, size, nullptr); },
      20);
}

uint32_t LocalOrRemote_EvInstAttachSizeGet(BA_PTR session, const VELAPI_xInstanceId* id,
                                           uint32_t* size) {
  const uint16_t nodes[1] = {id->xEventId.node};
  // The size follows the same path as the attachment itself, with the node test on the event's
  // node, but no file arguments are needed.
  return LocalOrRemote_Run(
      session, nodes, 1, [&] { return EvInstAttachSizeGet(session, 0, id, size); },
      [&](uint32_t mode) { return RNC_EvInstAttachSizeGet(session, mode, 0, id, size, nullptr); },
      22);
}

uint32_t LocalOrRemote_TaskCommentGet(BA_PTR session, const VELAPI_xTaskId* id, char* buffer,
                                      uint32_t size, uint32_t* length) {
  // There is no node test and no remote form for tasks here: an other-node or busy code ends the
  // loop and is returned as it came.
  return LocalOrRemote_RetryWhileChanged(
      [&] { return TaskCommentGet(session, 0, id, buffer, size, length); });
}

// Serves as the plain step of LocalOrRemote_EvInstCommentGet and makes no remote attempt of its
// own.
uint32_t LocalOrRemote_EvInstCommentGetRetry(BA_PTR session, const VELAPI_xInstanceId* id,
                                             char* buffer, uint32_t size, uint32_t* length) {
  return LocalOrRemote_RetryWhileChanged(
      [&] { return EvInstCommentGet(session, 0, id, buffer, size, length); });
}

uint32_t LocalOrRemote_RNCEvInstCommentGetRetry(BA_PTR session, uint32_t mode,
                                                const VELAPI_xInstanceId* id, char* buffer,
                                                uint32_t size, uint32_t* length) {
  // The mode stays fixed through these repeats; only the outer loop in LocalOrRemote_Run moves it
  // from 5 to 6 or 7.
  return LocalOrRemote_RetryWhileChanged([&] {
    return RNC_EvInstCommentGet(session, mode, 0, id, buffer, size, length, nullptr);
  });
}
