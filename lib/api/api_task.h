// Task and project requests.
//
// Tasks (VELAPI_Task) are created, read, rewritten, copied, delegated,
// linked to an event attendance or a project, deleted, selected and
// enumerated; each can carry one comment text and one attached file.
// Projects are a small set of records of their own. "mode" is the u32 word
// sent first (0 from the program's callers); bit 0 of it turns the comment
// and attachment reads into size queries and their writes into removals.
//
// The status byte of the task record (offset 545) travels as the requests
// carry it: a status character, 'd' for a done task.
//
// Local sessions run the local store's twins where a call has one; a call
// without a twin uses the session's transaction also on a local session,
// which the transport refuses (0x11606). Out-parameters that are null are
// skipped. No call tests for a null session.
//
// Codes:
//   0x13606  TaskEnum, ProjectEnum: the list cannot be created
//   0x13610  TaskAttachReplace: the file to attach does not exist
//   0x13619  TaskAttachGet: the transfer buffer cannot be allocated
//   0x13625  TaskAttachGet: the file cannot be opened
//   0x13626  TaskAttachGet: the file cannot be written
//   0x13627  TaskAttachGet: the file cannot be closed (replaces an earlier
//            failure)
//   0x13628  TaskCommentGet: the comment is longer than the caller's buffer
//            (the comment is read and dropped; the session stays usable)
//   0x1363A  TaskUpdate: no task record (also on a local session)
//   0x13660  TaskSelectActive, ProjectSelect: no transaction
//   0x1366A  ProjectCreate, ProjectUpdate: no project record
//   0x1366B  ProjectEnum: no list pointer
//   0x1366C  ProjectEnum: the list's sizes cannot be read
//   0x1366D  ProjectEnum: the list's ids are not 8 bytes
//   0x1366E  ProjectEnum: the list's data is smaller than 92 bytes
//   0x13676  TaskAttachGet: the session's file I/O area is 65536 or more
// plus the server's or the local store's result (0x13209 not allowed,
// 0x13226 no such task), codes of TimeStampGetCurrent and ItemGetById
// (TaskSetNull), and transport codes.
#ifndef QV_LIB_API_API_TASK_H
#define QV_LIB_API_API_TASK_H

#include <cstdint>

#include "lib/api/api_session.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_task.h"
#include "lib/base/bk_list.h"

enum : uint32_t {
  TASK_NO_FILE = 0x13610,
  TASK_NO_BUFFER = 0x13619,
  TASK_FILE_OPEN = 0x13625,
  TASK_FILE_WRITE = 0x13626,
  TASK_FILE_CLOSE = 0x13627,
  TASK_COMMENT_TOO_LONG = 0x13628,
  TASK_NULL_RECORD = 0x1363A,
  PROJECT_NULL_RECORD = 0x1366A,
  PROJECT_NULL_LIST = 0x1366B,
  PROJECT_LIST_UNREADABLE = 0x1366C,
  PROJECT_LIST_ID_SIZE = 0x1366D,
  PROJECT_LIST_DATA_SIZE = 0x1366E,
  TASK_IO_AREA_TOO_LARGE = 0x13676,
};

// Status character of a done task (the record's status byte).
enum : uint8_t { TASK_STATUS_DONE = 'd' };

// Progress callback of the attachment transfers: (session, 1, size, 0) at
// the start, (session, 3, size, bytes done) after each block, (session, 2,
// 0, 0) at the end.
typedef void (*TASK_PROGRESS)(BA_PTR session, uint32_t what, uint32_t size, uint32_t done);

uint32_t TaskCreate(BA_PTR session, uint32_t mode, VELAPI_Task* task, VELAPI_xTaskId* id);  // 357
uint32_t TaskGetById(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                     VELAPI_Task* task);                                          // 360
uint32_t TaskUpdate(BA_PTR session, uint32_t mode, VELAPI_Task* task);            // 358
uint32_t TaskDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id); // 359
uint32_t TaskCopy(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                  VELAPI_xTaskId* new_id);                                        // 411
uint32_t TaskDelegate(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                      const VELAPI_xItemId* new_owner);                           // 405
uint32_t TaskTypeGet(BA_PTR session, uint32_t mode, VELAPI_xTaskId id, uint16_t* type);  // 412
uint32_t TaskLinkToEvent(BA_PTR session, uint32_t mode, VELAPI_xTaskId id,
                         VELAPI_xEvInstAttId attend_id);                          // 409
uint32_t TaskLinkToProject(BA_PTR session, uint32_t mode, VELAPI_xTaskId id,
                           VELAPI_xProjectId project_id);                         // 473
// 361: every id pointer may be null (the null id is sent).
uint32_t TaskSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                    const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_id,
                    const VELAPI_xEvInstAttId* attend_id, const VELAPI_xProjectId* project_id,
                    const VELAPI_xAuxId* further, uint32_t* set_id, uint32_t* count);
uint32_t TaskSelectForOwner(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                            const VELAPI_xItemId* owner, uint32_t* set_id, uint32_t* count);
// 470: times holds t1 to t10, flags f1 to f4 (null: zeros).
uint32_t TaskSelectExt(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                       const VELAPI_xItemId* owner, const VELAPI_xTaskId* task_a,
                       const VELAPI_xTaskId* task_b, const VELAPI_xEvInstAttId* attend_id,
                       const VELAPI_xProjectId* project_id, const VELAPI_xAuxId* further,
                       const uint32_t* times, const uint8_t* flags, uint32_t w3,
                       uint32_t* set_id, uint32_t* count, uint8_t* cut);
// 479: paged; the returned next id is the start of the next page.
uint32_t TaskSelectActive(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                          VELAPI_xItemId owner, uint32_t from, uint32_t to,
                          const VELAPI_xTaskId* start, uint32_t w3, uint32_t* set_id,
                          uint32_t* count, uint8_t* cut, VELAPI_xTaskId* next);
// 362: records appended in the server's order; a caller's list is not
// checked.
uint32_t TaskEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                  uint32_t maximum, BK_LIST* list, uint8_t* end);

// Comments (401 read, 402 write; bit 0 of the mode: size query / removal).
uint32_t TaskCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id, char* buffer,
                        uint32_t capacity, uint32_t* length);
uint32_t TaskCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                            uint32_t* length);
uint32_t TaskCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                            const char* text, uint32_t* word);
uint32_t TaskCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);

// Attachments (403 read, 404 write; server only). TaskAttachGet writes the
// file at path (opened with open_flags, mode 0600); without a path it does
// nothing and returns 0.
uint32_t TaskAttachGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                       VELAPI_Attachment* descriptor, uint32_t* size, const char* path,
                       int open_flags, int* sys_error, TASK_PROGRESS progress);
uint32_t TaskAttachSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                           uint32_t* size);
uint32_t TaskAttachReplace(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                           const VELAPI_Attachment* descriptor, const char* path,
                           uint32_t* word, TASK_PROGRESS progress);
uint32_t TaskAttachRemove(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);

// A new task record: cleared, members 8 and 32 set to 1, the due time at the
// server's current minute and the signed-on user's default task reminder.
// A failing step leaves what was set so far.
uint32_t TaskSetNull(BA_PTR session, uint32_t mode, VELAPI_Task* task);

// Calls nothing in the program makes (server forms only).
uint32_t TaskAssign(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                    const VELAPI_xItemId* item_id);                               // 408
uint32_t TaskAssignTask(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                        const VELAPI_xTaskId* other);                             // 406
uint32_t TaskDetach(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id);     // 407
uint32_t TaskOwnerStatusChange(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                               uint32_t value);                                   // 410
uint32_t TaskReminderSet(BA_PTR session, const VELAPI_xTaskId* id, const uint8_t* flags,
                         const uint32_t* lead);
uint32_t TaskReminderGet(BA_PTR session, const VELAPI_xTaskId* id, uint8_t* flags,
                         uint32_t* lead);

// Projects (server only).
uint32_t ProjectCreate(BA_PTR session, uint32_t mode, const VELAPI_Project* project,
                       VELAPI_xProjectId* id);                                    // 419
uint32_t ProjectGetById(BA_PTR session, uint32_t mode, VELAPI_xProjectId id,
                        VELAPI_Project* project);                                 // 422
uint32_t ProjectUpdate(BA_PTR session, uint32_t mode, const VELAPI_Project* project);  // 420
uint32_t ProjectDeleteById(BA_PTR session, uint32_t mode, VELAPI_xProjectId id);  // 421
uint32_t ProjectSelect(BA_PTR session, uint32_t mode, uint32_t w1, uint32_t w2,
                       const VELAPI_xItemId* owner, const VELAPI_xProjectId* start,
                       uint32_t w3, uint32_t* set_id, uint32_t* count, uint8_t* cut,
                       VELAPI_xProjectId* next);                                  // 423
uint32_t ProjectEnum(BA_PTR session, uint32_t step, uint32_t mode, uint32_t set_id,
                     uint32_t maximum, BK_LIST* list, uint8_t* end);              // 424

#endif
