// Task and project records.
//
// A task is a to-do entry of an agenda owner with a due time, an optional
// must-start time, reminders, a priority and a completion state; it can be
// linked to an event attendance or a project and carry a comment and an
// attachment. Memory layouts keep the natural alignment of the members of
// the wire structures (task 306, project 302). Times are u32 minutes since
// 1 January 1991 UTC. Members described as carried are passed back
// unchanged. The completion byte (status) is read two ways by its users: as
// a status character ('d' done) and as a percentage (100 done); the client
// library only carries it.
#ifndef QV_LIB_API_VELAPI_TASK_H
#define QV_LIB_API_VELAPI_TASK_H

#include <cstddef>
#include <cstdint>

#include "lib/api/velapi_event.h"
#include "lib/api/velapi_ids.h"
#include "lib/api/velapi_types.h"

enum : uint32_t { TASK_TITLE_SIZE = 129, PROJECT_NAME_SIZE = 65 };

// The task (structure 306: 535 bytes on the wire, 568 in memory).
struct VELAPI_Task {
  VELAPI_xTaskId xTaskId;
  VELAPI_xItemId owner;           // the agenda owner
  VELAPI_xItemId items[3];        // carried
  VELAPI_xTaskId task_ids[2];     // carried
  uint32_t word8;                 // 1 in a new task
  uint32_t security_level;
  uint32_t word10;                // 0 in a new task
  uint32_t word11;                // 0 in a new task
  uint16_t word12;                // carried
  uint8_t byte13;                 // carried
  uint32_t word14;                // carried
  VELAPI_ItemIdPair id15;         // compared number first
  VELAPI_ItemIdPair id16;         // not compared
  VELAPI_Attachment attachment;
  uint32_t word18;                // carried (the comment reference)
  char title[TASK_TITLE_SIZE];
  uint32_t words20[4];            // carried
  uint8_t priority;
  uint32_t completion_time;
  uint32_t must_start_time;
  VELAPI_ByteLong start_reminder;  // flags, lead
  uint32_t due_time;
  VELAPI_ByteLong due_reminder;    // flags, lead
  uint8_t byte30;                  // 0 in a new task
  uint8_t status;                  // completion state (see below)
  uint8_t byte32;                  // 1 in a new task
  uint32_t word33;                 // carried
  VELAPI_xEvInstAttId linked;      // null when the task is not linked
};

// The project record (structure 302: 87 bytes on the wire, 92 in memory).
struct VELAPI_Project {
  VELAPI_xProjectId xProjectId;
  uint32_t words[3];
  VELAPI_xItemId item;
  char name[PROJECT_NAME_SIZE];
};

static_assert(sizeof(VELAPI_Task) == 568, "task is 568 bytes");
static_assert(offsetof(VELAPI_Task, owner) == 8, "task owner");
static_assert(offsetof(VELAPI_Task, task_ids) == 24, "task ids");
static_assert(offsetof(VELAPI_Task, word8) == 40, "task member 8");
static_assert(offsetof(VELAPI_Task, security_level) == 44, "task level");
static_assert(offsetof(VELAPI_Task, word12) == 56, "task member 12");
static_assert(offsetof(VELAPI_Task, byte13) == 58, "task member 13");
static_assert(offsetof(VELAPI_Task, id15) == 64, "task member 15");
static_assert(offsetof(VELAPI_Task, id16) == 72, "task member 16");
static_assert(offsetof(VELAPI_Task, attachment) == 80, "task attachment");
static_assert(offsetof(VELAPI_Task, word18) == 360, "task member 18");
static_assert(offsetof(VELAPI_Task, title) == 364, "task title");
static_assert(offsetof(VELAPI_Task, words20) == 496, "task members 20-23");
static_assert(offsetof(VELAPI_Task, priority) == 512, "task priority");
static_assert(offsetof(VELAPI_Task, completion_time) == 516, "completion");
static_assert(offsetof(VELAPI_Task, must_start_time) == 520, "must start");
static_assert(offsetof(VELAPI_Task, start_reminder) == 524, "start reminder");
static_assert(offsetof(VELAPI_Task, due_time) == 532, "due time");
static_assert(offsetof(VELAPI_Task, due_reminder) == 536, "due reminder");
static_assert(offsetof(VELAPI_Task, byte30) == 544, "task member 30");
static_assert(offsetof(VELAPI_Task, status) == 545, "task status");
static_assert(offsetof(VELAPI_Task, byte32) == 546, "task member 32");
static_assert(offsetof(VELAPI_Task, word33) == 548, "task member 33");
static_assert(offsetof(VELAPI_Task, linked) == 552, "linked attendance");
static_assert(sizeof(VELAPI_Project) == 92, "project is 92 bytes");
static_assert(offsetof(VELAPI_Project, name) == 24, "project name");

#endif
