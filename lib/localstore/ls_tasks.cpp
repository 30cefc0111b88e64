// Tasks: selections by criteria and by activity over a range, enumeration,
// creation, rewrites, links to attendances, deletion and comments.
#include <cstring>

#include "lib/api/api_item_read.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_queue.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"

namespace {

// Selects, lists, creates, rewrites and deletes task records and manages their comment texts. The
// two selections walk an index, test the records they read and pass set and count to
// LsSelectionDone; LST_TaskEnum reads tasks back from a set. A change to a stored task takes its
// checksum first, then writes, then queues the change with LST_QAPI_TaskModified, so the queue
// entry carries the checksum from before the change. Comments live in streams whose id the task
// keeps in word18, 0 meaning none. Several fields are reached by byte offset through LsAt and
// LsPut, so the layout of VELAPI_Task must not shift.
bool HasId32(const VELAPI_Task* t) {
  return LsAt<uint32_t>(t, 32) != 0 || LsAt<uint16_t>(t, 36) != 0;
}
bool Flag58(const VELAPI_Task* t) { return LsAt<uint8_t>(t, 58) != 0; }
bool HasId64(const VELAPI_Task* t) {
  return LsAt<uint32_t>(t, 64) != 0 || LsAt<uint16_t>(t, 68) != 0;
}
// The pairing of the flag byte at 58 with the id at 32, and no id at 64.
bool LocalShapeOk(const VELAPI_Task* t) { return Flag58(t) == HasId32(t) && !HasId64(t); }

// Condenses a task into one word of condition bits that the include and exclude masks are tested
// against. Exactly one of 0x4, 0x8, 0x10 and 0x20 is set, from the four combinations of the flag
// at 58 and the id at 32.
uint32_t Conditions(const VELAPI_Task* t) {
  uint32_t c = 0;
  static const uint32_t level_bits[5] = {0x1, 0x2, 0x200, 0x400, 0x8000};
  // The level picks its bit from the table, so level 2 gives 0x200; a level above 4 would read
  // past the table and therefore sets no bit.
  if (t->security_level <= 4) c |= level_bits[t->security_level];
  bool f = Flag58(t), id = HasId32(t);
  if (f && !id) c |= 0x4;
  if (!f && id) c |= 0x8;
  if (f && id) c |= 0x10;
  if (!f && !id) c |= 0x20;
  if (t->completion_time != 0) c |= 0x40;
  if (t->must_start_time != 0) c |= 0x80;
  if (t->due_time != 0) c |= 0x100;
  if (t->priority != 0) c |= 0x2000;
  if (t->status != 0) c |= 0x4000;
  uint8_t due = t->due_reminder.flags, start = t->start_reminder.flags;
  if (due != 0) c |= 0x800;
  if (start != 0) c |= 0x1000;
  // The low four flag bits of the due reminder land in bits 16 to 19, those of the start reminder
  // in bits 20 to 23. Due flags of 3 with no start reminder give 0x800, 0x30000 and 0x1000000, the
  // last one standing for a reminder of either kind.
  c |= static_cast<uint32_t>(due & 0xF) << 16;
  c |= static_cast<uint32_t>(start & 0xF) << 20;
  if (due != 0 || start != 0) c |= 0x1000000;
  return c;
}

bool Within(uint32_t v, uint32_t low, uint32_t high) { return v >= low && v <= high; }

// Limits of a selection, each pair being low and high with both ends included. The high ends must
// already be filled in, since a 0 there would be taken literally; LST_TaskSelectExt does that. A
// null owner or attendance is not tested.
struct Criteria {
  uint32_t include, exclude;
  const VELAPI_xItemId* owner;
  const VELAPI_xEvInstAttId* attendance;
  uint32_t range[5][2];  // completion, must-start, due, due reminder, start reminder
  uint8_t prio[2], pct[2];
};

// The tests are joined by AND. Times of 0 are compared like others, so a low bound above 0 drops
// tasks that lack that time.
bool TaskMatchesCriteria(const VELAPI_Task* t, const Criteria& c) {
  if (c.owner != nullptr && !xItemIdIsNull(c.owner) && !xItemIdIsEqual(&t->owner, c.owner))
    return false;
  if (c.attendance != nullptr && !xEvInstAttIdIsEqual(&t->linked, c.attendance)) return false;
  if (!Within(t->priority, c.prio[0], c.prio[1]) || !Within(t->status, c.pct[0], c.pct[1]))
    return false;
  bool due_set = t->due_reminder.flags != 0, start_set = t->start_reminder.flags != 0;
  // A reminder is placed by subtracting its value from the time it belongs to: due at 1000 with a
  // value of 30 is compared as 970.
  bool due_in = Within(t->due_time - t->due_reminder.value, c.range[3][0], c.range[3][1]);
  bool start_in =
      Within(t->must_start_time - t->start_reminder.value, c.range[4][0], c.range[4][1]);
  // With this include bit at least one reminder must be set and in range. Without it a task with
  // no reminders passes, but a set reminder outside its range rejects the task even if the other
  // one fits.
  if (c.include & 0x1000000) {
    if (!((due_set && due_in) || (start_set && start_in))) return false;
  } else {
    if ((due_set && !due_in) || (start_set && !start_in)) return false;
  }
  if (!Within(t->due_time, c.range[2][0], c.range[2][1]) ||
      !Within(t->completion_time, c.range[0][0], c.range[0][1]) ||
      !Within(t->must_start_time, c.range[1][0], c.range[1][1]))
    return false;
  return TaskMaskPasses(t, c.include, c.exclude);
}

bool IdSet(const VELAPI_xTaskId* id) { return id != nullptr && (id->number != 0 || id->node != 0); }

// Numbers 1 and 2 pass whatever their node is, while the owner test compares whole ids.
bool MayChangeTask(BA_PTR session, const VELAPI_Task* stored) {
  VELAPI_xItemId me = LsMe(session);
  return xItemIdIsEqual(&stored->owner, &me) || me.number == 1 || me.number == 2;
}

}  // namespace

// One matching include bit is enough, and an include mask of 0 lets every task through to the
// exclude test, where a single matching bit rejects. With include 0x3 and exclude 0x40, a task of
// level 1 passes until it has a completion time.
bool TaskMaskPasses(const VELAPI_Task* task, uint32_t include, uint32_t exclude) {
  uint32_t c = Conditions(task);
  if (include != 0 && (c & include) == 0) return false;
  return (c & exclude) == 0;
}

// Decides whether a task touches the range s to e, both ends included; now, s, e and the task's
// times must be in one unit. A null owner pointer skips the owner test.
bool TaskIsActive(const VELAPI_Task* t, uint32_t include, uint32_t exclude,
                  const VELAPI_xItemId* owner, uint32_t now, uint32_t s, uint32_t e) {
  if (owner != nullptr && !xItemIdIsEqual(&t->owner, owner)) return false;
  if (!TaskMaskPasses(t, include, exclude)) return false;
  uint32_t d = t->due_time, m = t->must_start_time, n = now;
  // A status of 100 is judged only by its own dates: the due time or the completion time must lie
  // in the range, and a time of 0 doesn't count.
  if (t->status == 100) return (d != 0 && Within(d, s, e)) ||
                              (t->completion_time != 0 && Within(t->completion_time, s, e));
  if (m == 0) {
    if (d == 0) return true;
    // Without a start time the task covers the span between now and its due time, in either order,
    // and is active if that span meets the range. With now 500 and due 800, the range 600 to 700
    // matches and 900 to 1000 doesn't; with due 300, the range 400 to 450 matches because the task
    // is overdue.
    return (n <= s && s <= d) || (n <= e && e <= d) || (s <= n && n <= d && d <= e) ||
           (d <= s && s <= n) || (d <= e && e <= n) || (s <= d && d <= n && n <= e);
  }
  if (s <= m && m <= e) return true;
  // A task that started before the range stays active for a range beginning no later than now,
  // whatever its due time. Started at 100 with now at 200, it matches 150 to 160.
  if (m < s && s <= n) return true;
  if (d == 0) return false;
  // What is left either starts after the range or started before a range that lies in the future.
  // It counts if the span from start to due meets the range, if the due time falls inside it, or
  // if the due time has passed before a range that begins by now.
  return (m <= s && s <= d) || (m <= e && e <= d) || (s <= m && m <= d && d <= e) ||
         (s <= d && d <= e) || (d < s && s <= n);
}

// Returns 1 for a record that may be stored, else 0. Mode 1 serves creation and mode 2 rewriting;
// the extra fields checked in mode 2 are ones LST_TaskCreate sets itself, so a caller's values
// there don't matter when creating.
int TaskRecIsValid(const VELAPI_Task* t, uint32_t mode) {
  if (mode != 1 && mode != 2) return 0;
  if (LsAt<uint8_t>(t, 40) > 1 || t->security_level > 4) return 0;
  if (LsAt<uint32_t>(t, 72) != 0 || LsAt<uint16_t>(t, 76) != 0) return 0;
  if (t->start_reminder.flags >= 64 || t->due_reminder.flags >= 64) return 0;
  if (t->status > 100 || !StrFieldTerminated(t->title, sizeof t->title)) return 0;
  // A reminder value is counted back from its time, so it is refused when that time is 0.
  if (t->due_reminder.value != 0 && t->due_time == 0) return 0;
  if (t->start_reminder.value != 0 && t->must_start_time == 0) return 0;
  if (mode == 2 && (t->word10 > 4 || t->word11 > 4 || t->byte30 > 6)) return 0;
  return 1;
}

// Mode 0 collects the matches in a new set, mode 1 only counts them. times, when given, must hold
// ten values and bounds four, in low and high pairs.
uint32_t LST_TaskSelectExt(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                           const VELAPI_xItemId* owner, const VELAPI_xTaskId* further1,
                           const VELAPI_xTaskId* further2, const VELAPI_xEvInstAttId* attendance,
                           const VELAPI_xProjectId* project, const VELAPI_xAuxId*,
                           const uint32_t* times, const uint8_t* bounds, uint32_t maximum,
                           uint32_t* set_id, uint32_t* count, uint8_t* more) {
  uint32_t t[10] = {0};
  uint8_t bd[4] = {0};
  if (times != nullptr) memcpy(t, times, sizeof t);
  if (bounds != nullptr) memcpy(bd, bounds, sizeof bd);
  uint32_t cl = t[0], ch = t[1], ml = t[2], mh = t[3], dl = t[4], dh = t[5], drl = t[6],
           drh = t[7], srl = t[8], srh = t[9];
  uint8_t pl = bd[0], ph = bd[1], pcl = bd[2], pch = bd[3];
  VELAPI_xTaskId further3_id{project != nullptr ? project->number : 0,
                             project != nullptr ? project->node : uint16_t{0}};
  const VELAPI_xTaskId* further3 = &further3_id;
  static const uint32_t quiet[] = {LS_NOT_OPEN,  LS_NO_ITEM,  LS_NO_TASK,      0x13287,
                                   LS_NO_ATTEND, LS_NO_SIGNON, LS_BAD_RANGE,   LS_BAD_REMRANGE,
                                   LS_BAD_PRIORITY, LS_BAD_PERCENT, LS_BAD_MODE, 0};
  const char* op = "LST_TaskSelectExt";
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  if (more != nullptr) *more = 0;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode > 1) return LS_BAD_MODE;
  // A high end of 0 means no upper limit and is replaced before the order checks below. Low 50
  // with high 0 thus becomes 50 to 0xFFFFFFFF and is accepted, while 50 to 40 is refused.
  Criteria c{include, exclude, owner, nullptr,
             {{cl, ch ? ch : 0xFFFFFFFFu}, {ml, mh ? mh : 0xFFFFFFFFu}, {dl, dh ? dh : 0xFFFFFFFFu},
              {drl, drh ? drh : 0xFFFFFFFFu}, {srl, srh ? srh : 0xFFFFFFFFu}},
             {pl, ph ? ph : uint8_t{255}}, {pcl, pch ? pch : uint8_t{100}}};
  for (int i = 0; i < 3; i++)
    if (c.range[i][1] < c.range[i][0]) return LS_BAD_RANGE;
  for (int i = 3; i < 5; i++)
    if (c.range[i][1] < c.range[i][0]) return LS_BAD_REMRANGE;
  if (c.prio[0] > c.prio[1]) return LS_BAD_PRIORITY;
  if (c.pct[1] > 100 || c.pct[0] > 100 || c.pct[0] > c.pct[1]) return LS_BAD_PERCENT;
  bool att_set = attendance != nullptr && !xEvInstAttIdIsNull(attendance);
  // further1 is refused whenever it is set; further2 and the project only when no attendance is
  // given, since with one they are left out of the selection.
  if (IdSet(further1) || (!att_set && (IdSet(further2) || IdSet(further3))))
    return LS_UNSUPPORTED;
  uint32_t set = 0;
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  // From here on errors only set rc and don't return, so that control reaches LsSelectionDone,
  // which receives the set created above.
  LsWalk w;
  uint8_t key[16] = {0};
  uint32_t index = NDX_TSK_KEY;
  // The narrowest index is chosen: attendance before owner before all tasks. When both are given
  // the walk follows the attendance and the owner is still tested by TaskMatchesCriteria.
  if (att_set) {
    rc = LST_EvInstAttGetById(session, attendance, nullptr, nullptr, nullptr);
    if (rc != 0) rc = LsFail(rc, quiet, op, "LST_EvInstAttGetById");
    index = NDX_TSKATTENDEE_KEY;
    memcpy(key, attendance, 16);
    c.attendance = attendance;
  } else if (owner != nullptr && !xItemIdIsNull(owner)) {
    rc = LST_ItemGetById(session, owner, nullptr);
    if (rc != 0) rc = LsFail(rc, quiet, op, "LST_ItemGetById");
    index = NDX_TSKOWNER_KEY;
    memcpy(key, owner, 4);
  }
  if (rc == 0 && (rc = w.Open(session, index)) != 0) LsLog(2, rc, op, "IndexGet");
  if (rc == 0 && (rc = w.First(key, index)) != 0) LsLog(2, rc, op, "ls_KeyPositionFirst");
  uint32_t n = 0;
  uint8_t over = 0;
  while (rc == 0 && w.more) {
    VELAPI_Task t;
    if ((rc = w.Read(&t, sizeof t)) != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr(1)");
      break;
    }
    // The walk starts at the wanted key and tasks with equal keys follow one another, so the first
    // record of another owner or attendance ends it.
    if (index == NDX_TSKOWNER_KEY && !xItemIdIsEqual(&t.owner, owner)) break;
    if (index == NDX_TSKATTENDEE_KEY && !xEvInstAttIdIsEqual(&t.linked, attendance)) break;
    if (TaskMatchesCriteria(&t, c)) {
      // Tested before counting, so more is reported only if a further match really exists. With
      // maximum 2 and three matches, the third sets over and n stays 2.
      if (maximum != 0 && n >= maximum) {
        over = 1;
        break;
      }
      n++;
      if (mode == 0 && (rc = SetAddTo(session->lst_sets, set, &w.cell)) != 0) {
        LsLog(2, rc, op, "SetAddTo");
        break;
      }
    }
    if ((rc = w.Next()) != 0) LsLog(2, rc, op, "ls_KeyPositionNext");
  }
  return LsSelectionDone(session, rc, set, n, set_id, count, more, over);
}

// Works like LST_TaskSelectExt but for one owner, who must exist, and with TaskIsActive as the
// test. The modes mean the same.
uint32_t LST_TaskSelectActive(BA_PTR session, uint32_t mode, uint32_t include, uint32_t exclude,
                              VELAPI_xItemId owner, uint32_t start, uint32_t end,
                              const VELAPI_xTaskId* last, uint32_t maximum, uint32_t* set_id,
                              uint32_t* count, uint8_t* more, VELAPI_xTaskId* last_out) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NO_ITEM,   LS_NO_TASK, 0x13264,
                                   LS_BAD_RANGE, LS_NO_SIGNON, LS_BAD_MODE, 0};
  const char* op = "LST_TaskSelectActive";
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  if (more != nullptr) *more = 0;
  if (last_out != nullptr) xTaskIdSetNull(last_out);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode > 1) return LS_BAD_MODE;
  // An open start becomes 1 rather than 0, so that a time of 0, which stands for unset, lies below
  // the range.
  if (start == 0) start = 1;
  if (end == 0) end = 0xFFFFFFFFu;
  if (start > end) return LS_BAD_RANGE;
  uint32_t set = 0;
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  if ((rc = LST_ItemGetById(session, &owner, nullptr)) != 0) {
    // This return bypasses LsSelectionDone, so the set has to be deleted here; in mode 1 there is
    // none and set is 0.
    if (set != 0) ls_SetDelete(session->lst_sets, set);
    return LsFail(rc, quiet, op, "LST_ItemGetById");
  }
  LsWalk w;
  if ((rc = w.Open(session, NDX_TSKOWNER_KEY)) != 0)
    LsLog(2, rc, op, "IndexGet(NDX_TASKOWNER_KEY)");
  bool resume = last != nullptr && !xTaskIdIsNull(last);
  if (rc == 0) {
    rc = resume ? w.Next() : w.First(&owner, NDX_TSKOWNER_KEY);
    if (rc != 0) LsLog(2, rc, op, resume ? "ls_KeyPositionNext(1)" : "ls_KeyPositionFirst");
  }
  uint32_t n = 0;
  uint8_t over = 0;
  VELAPI_xTaskId last_id{0, 0};
  while (rc == 0 && w.more) {
    uint32_t stamp = 0;
    LST_TimeStampGetCurrent(session, 0, &stamp);
    // The stamp is in seconds and the task times are compared in minutes, so 7200 becomes 120.
    // start and end must therefore be in minutes as well.
    uint32_t now = stamp / 60;
    VELAPI_Task t;
    if ((rc = w.Read(&t, sizeof t)) != 0) {
      LsLog(2, rc, op, "LsEleReadByAddr(1)");
      break;
    }
    if (!xItemIdIsEqual(&t.owner, &owner)) break;
    if (TaskIsActive(&t, include, exclude, &owner, now, start, end)) {
      if (maximum != 0 && n >= maximum) {
        over = 1;
        break;
      }
      n++;
      // Holds the last task that was counted, not the one that ran into the maximum. It reaches
      // the caller only if the selection succeeds.
      last_id = t.xTaskId;
      if (mode == 0 && (rc = SetAddTo(session->lst_sets, set, &w.cell)) != 0) {
        LsLog(2, rc, op, "SetAddTo");
        break;
      }
    }
    if ((rc = w.Next()) != 0) LsLog(2, rc, op, "ls_KeyPositionNext(2)");
  }
  rc = LsSelectionDone(session, rc, set, n, set_id, count, more, over);
  if (rc == 0 && last_out != nullptr) *last_out = last_id;
  return rc;
}

// Adds up to maximum tasks of a set to the list. A null *list is created first, before the other
// arguments are checked, so the caller may own a list even when an error comes back. With a null
// list pointer the tasks are read and counted only.
uint32_t LST_TaskEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                      uint32_t maximum, BK_LIST* list, uint8_t* end) {
  const char* op = "LST_TaskEnum";
  if (end != nullptr) *end = 0;
  uint32_t rc = 0;
  if (list != nullptr && *list == nullptr && (rc = TaskListCreate(list)) != 0) {
    LsLog(2, rc, op, "TaskListCreate");
    return rc;
  }
  if ((rc = LsEnumCheck(session, mode, reserved, maximum)) != 0) return rc;
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  uint32_t n = 0;
  bool first = mode == 1;
  while (n < maximum) {
    LS_CELLHDR cell;
    static const uint32_t quiet[] = {LS_NO_SET, 0};
    rc = LsEnumNext(session, set_id, mode, &first, &cell, end, quiet, op);
    // Running out of tasks is success, so a caller can get fewer than maximum, or none, with a
    // result of 0.
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_Task t;
    // A cell that can't be read or added is passed over without counting, so the loop goes on to
    // fill the quota from later cells.
    if (LsEleReadByAddr(data, &cell, 0, sizeof t, &t) != 0) continue;
    if (list != nullptr && BK_ListAddLast(*list, &t.xTaskId, &t) != 0) continue;
    n++;
  }
  return 0;
}

// Stores the caller's record as a new task owned by the session's item. The record is changed in
// place, with fields reset and owner and id filled in, while *id is set only once the change has
// been queued too.
uint32_t LST_TaskCreate(BA_PTR session, uint32_t mode, VELAPI_Task* task, VELAPI_xTaskId* id) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,      LS_NO_SIGNON, LS_OTHER_ATTEND, 0x132CA,
                                   LS_RESERVED_ITEM, LS_IS_RESOURCE, LS_NO_ATTEND,  0x13287,
                                   LS_NOT_ALLOWED,   LS_BAD_TASK,  0x13264,         LS_BAD_MODE, 0};
  const char* op = "LST_TaskCreate";
  if (id != nullptr) xTaskIdSetNull(id);
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if (!LocalShapeOk(task)) return LS_UNSUPPORTED;
  if ((rc = LsSignedOnCheck(session)) != 0) return rc;
  VELAPI_xItemId me = LsMe(session);
  VELAPI_Item item;
  if ((rc = LST_ItemGetById(session, &me, &item)) != 0)
    return LsFail(rc, quiet, op, "LST_ItemGetById");
  if (item.item_class == ITEM_CLASS_RESOURCE) return LS_IS_RESOURCE;
  if (!TaskRecIsValid(task, 1)) return LS_BAD_TASK;
  if (!xEvInstAttIdIsNull(&task->linked)) {
    VELAPI_EventAttendance att;
    if ((rc = LST_EvInstAttGetById(session, &task->linked, nullptr, nullptr, &att)) != 0)
      return LsFail(rc, quiet, op, "LST_EvInstAttGetById");
    // A new task may be linked only to an attendance of the creator's own item.
    if (!xItemIdIsEqual(&att.xEvInstAttId.xItemId, &me)) return LS_OTHER_ATTEND;
  }
  // The fields a new task starts with.
  uint8_t* b = reinterpret_cast<uint8_t*>(task);
  memset(b + 16, 0, 8);
  memset(b + 24, 0, 6);
  // Six bytes are the whole id at 32, four for its number and two at 36. Together with the flag at
  // 58, cleared further down, this keeps the pairing that LocalShapeOk demands.
  memset(b + 32, 0, 6);
  // Only the byte at 40 was validated; writing it back as 32 bits clears the rest of that word.
  LsPut<uint32_t>(task, 40, LsAt<uint8_t>(task, 40));
  task->word10 = 3;
  task->word11 = 0;
  memset(&task->attachment, 0, sizeof task->attachment);
  task->word18 = 0;
  task->byte30 = 1;
  LsPut<uint8_t>(task, 58, 0);
  LsPut<uint32_t>(task, 60, 0);
  uint32_t stamp = 0;
  LST_TimeStampGetCurrent(session, 0, &stamp);
  // The creation stamp in seconds, as the server's tasks carry it.
  task->words20[1] = stamp;
  task->owner = me;
  task->xTaskId.node = me.node;
  // The number is drawn for the creator's node, so the node set just before and this number
  // together form the id.
  if ((rc = TaskIdGetNext(session, &task->xTaskId.number, me.node)) != 0) {
    LsLog(2, rc, "TaskOnCreationSet", "TaskIdGetNext");
    return LsFail(rc, quiet, op, "TaskOnCreationSet");
  }
  if ((rc = LST_TaskAddOrUpdate(session, 2, task)) != 0)
    return LsFail(rc, quiet, op, "LST_TaskAddOrUpdate");
  // A new task has no earlier state, so the queue entry carries a checksum of 0.
  LS_QTASK q{task->xTaskId, 0x10000, 0};
  if ((rc = LST_QAPI_TaskModified(session, 0, &q)) != 0)
    return LsFail(rc, quiet, op, "LST_QAPI_TaskModified");
  if (id != nullptr) *id = task->xTaskId;
  return 0;
}

// Rewrites a task by copying chosen fields into the stored record, so that fields not copied keep
// their stored values. Session and mode are not checked here; the caller has to do that, as
// LST_TaskUpdate does. With check_right false only the ownership test is dropped.
uint32_t LsTaskUpdate(BA_PTR session, VELAPI_Task* task, bool check_right) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,   LS_NO_TASK,   LS_BAD_TASK, LS_NOT_ALLOWED,
                                   0x13287,       LS_NO_ATTEND, LS_OTHER_ATTEND, 0x132CA,
                                   0x13264,       LS_BAD_MODE,  0};
  const char* op = "LST_TaskUpdate";
  if (!LocalShapeOk(task)) return LS_UNSUPPORTED;
  VELAPI_xItemId me = LsMe(session);
  uint32_t checksum = 0;
  // Has to come before the write, because the queue entry must carry the checksum of the record as
  // it was.
  uint32_t rc = LST_QAPI_TaskCheckSumGet(session, 0, &task->xTaskId, &checksum);
  if (rc != 0) return LsFail(rc, quiet, op, "LST_QAPI_TaskCheckSumGet");
  VELAPI_Task stored;
  if ((rc = LST_TaskGetById(session, 0, &task->xTaskId, &stored)) != 0)
    return LsFail(rc, quiet, op, "LST_TaskGetById(1)");
  // Only the task's owner (or items 1 and 2) may rewrite it.
  if (check_right && !MayChangeTask(session, &stored)) return LS_NOT_ALLOWED;
  if (!TaskRecIsValid(task, 2)) return LS_BAD_TASK;
  // Only a link that is set and differs from the stored one is looked up. Keeping the old link or
  // clearing it needs no attendance.
  if (!xEvInstAttIdIsNull(&task->linked) && !xEvInstAttIdIsEqual(&task->linked, &stored.linked)) {
    VELAPI_EventAttendance att;
    if ((rc = LST_EvInstAttGetById(session, &task->linked, nullptr, nullptr, &att)) != 0)
      return LsFail(rc, quiet, op, "LST_EvInstAttGetById");
    if (!xItemIdIsEqual(&att.xEvInstAttId.xItemId, &me)) return LS_OTHER_ATTEND;
  }
  stored.security_level = task->security_level;
  stored.word10 = task->word10;
  for (uint32_t off : {496u, 512u, 516u, 520u, 524u, 528u, 532u, 536u, 540u, 548u})
    LsPut<uint32_t>(&stored, off, LsAt<uint32_t>(task, off));
  for (uint32_t off : {544u, 545u, 546u}) LsPut<uint8_t>(&stored, off, LsAt<uint8_t>(task, off));
  memcpy(stored.title, task->title, sizeof stored.title);
  // LocalShapeOk has already refused a nonzero id at 64, so the first six of these eight bytes are
  // zero.
  memcpy(reinterpret_cast<uint8_t*>(&stored) + 64, reinterpret_cast<uint8_t*>(task) + 64, 8);
  stored.linked = task->linked;
  if ((rc = LST_TaskAddOrUpdate(session, 1, &stored)) != 0)
    return LsFail(rc, quiet, op, "LST_TaskAddOrUpdate");
  LS_QTASK q{task->xTaskId, 0x40000, checksum};
  rc = LST_QAPI_TaskModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_TaskModified");
}

uint32_t LST_TaskUpdate(BA_PTR session, uint32_t mode, VELAPI_Task* task) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  return LsTaskUpdate(session, task, true);
}

// A null attendance id removes the link. The rule is stricter than for other rewrites: the task
// must belong to the session's item, with no exception for items 1 and 2, and so must the
// attendance.
uint32_t LST_TaskLinkToEvent(BA_PTR session, uint32_t mode, VELAPI_xTaskId task_value,
                             VELAPI_xEvInstAttId attendance_value) {
  const VELAPI_xTaskId* task_id = &task_value;
  const VELAPI_xEvInstAttId* attendance = &attendance_value;
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NO_TASK, LS_NO_ATTEND, LS_NOT_ALLOWED,
                                   LS_BAD_MODE, 0};
  const char* op = "LST_TaskLinkToEvent";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  bool link = attendance != nullptr && !xEvInstAttIdIsNull(attendance);
  if (link && (rc = LST_EvInstAttGetById(session, attendance, nullptr, nullptr, nullptr)) != 0)
    return LsFail(rc, quiet, op, "LST_EvInstAttGetById");
  VELAPI_Task task;
  if ((rc = LST_TaskGetById(session, 0, task_id, &task)) != 0)
    return LsFail(rc, quiet, op, "LST_TaskGetById");
  VELAPI_xItemId me = LsMe(session);
  if (!xItemIdIsEqual(&task.owner, &me)) return LS_NOT_ALLOWED;
  if (link && !xItemIdIsEqual(&attendance->xItemId, &me)) return LS_NOT_ALLOWED;
  if (link) {
    task.linked = *attendance;
  } else {
    xEvInstAttIdSetNull(&task.linked);
  }
  // LST_TaskUpdate reads the stored task again and copies from this one, so the link gets the same
  // checks and queue entry as any other rewrite.
  rc = LST_TaskUpdate(session, 0, &task);
  return LsFail(rc, quiet, op, "LST_TaskUpdate");
}

// Mode 3 deletes without the ownership test that mode 0 makes; the other steps are the same.
uint32_t LST_TaskDeleteById(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* task_id) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NO_TASK, LS_NOT_ALLOWED, 0x13264,
                                   LS_BAD_MODE, 0};
  const char* op = "LST_TaskDeleteById";
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0 && mode != 3) return LS_BAD_MODE;
  // Fetched while the record still exists, since the queue entry needs it after the deletion.
  uint32_t checksum = 0;
  if ((rc = LST_QAPI_TaskCheckSumGet(session, 0, task_id, &checksum)) != 0)
    return LsFail(rc, quiet, op, "LST_QAPI_TaskCheckSumGet");
  VELAPI_Task task;
  if ((rc = LST_TaskGetById(session, 0, task_id, &task)) != 0)
    return LsFail(rc, quiet, op, "TaskGetById");
  if (!LocalShapeOk(&task)) return LS_UNSUPPORTED;
  if (mode == 0 && !MayChangeTask(session, &task)) return LS_NOT_ALLOWED;
  // The comment goes first, while the record still names its stream; if that fails, the record is
  // left in place.
  if (task.word18 != 0 && (rc = LST_StreamDel(session, 0, task.word18)) != 0)
    return LsFail(rc, quiet, op, "LST_StreamDel");
  if ((rc = LST_TaskRecDel(session, 0, task_id)) != 0)
    return LsFail(rc, quiet, op, "LST_TaskRecDel");
  LS_QTASK q{*task_id, 0x20000, checksum};
  rc = LST_QAPI_TaskModified(session, 0, &q);
  return LsFail(rc, quiet, op, "LST_QAPI_TaskModified");
}

namespace {

// Leads from a task to the cell header of its comment, which both readers below use. A task whose
// word18 is 0 gives LS_NO_COMMENT without touching the streams.
uint32_t TaskCommentCell(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                         const char* op, bool check_id, LS_CELLHDR* cell) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  VELAPI_Task task;
  if ((rc = LST_TaskGetById(session, 0, id, &task)) != 0) return rc;
  if (task.word18 == 0) return LS_NO_COMMENT;
  return LsStreamCell(session, task.word18, cell, op, check_id);
}

// The task whose comment changes and the task's checksum before the change.
uint32_t TaskForCommentChange(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                              const char* op, VELAPI_Task* task, uint32_t* checksum) {
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  if ((rc = LST_TaskGetById(session, 0, id, task)) != 0)
    return LsFail(rc, nullptr, op, "LST_TaskGetById");
  if ((rc = LST_QAPI_TaskCheckSumGet(session, 0, id, checksum)) != 0)
    return LsFail(rc, nullptr, op, "LST_QAPI_TaskCheckSumGet");
  return 0;
}

// Queues the comment change of the task.
uint32_t TaskCommentQueued(BA_PTR session, const VELAPI_xTaskId* id, uint32_t checksum,
                           const char* op) {
  LS_QTASK q{*id, 0x80000, checksum};
  uint32_t rc = LST_QAPI_TaskModified(session, 0, &q);
  return LsFail(rc, nullptr, op, "LST_QAPI_TaskModified");
}

}  // namespace

uint32_t LST_TaskCommentSizeGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                                uint32_t* size) {
  if (session != nullptr && !session->local) {
    WriteErrLog(2, LS_NOT_LOCAL, "LST_TaskCommentSizeGet");
    return LS_NOT_LOCAL;
  }
  LS_CELLHDR cell;
  uint32_t rc = TaskCommentCell(session, mode, id, "LST_TaskCommentSizeGet", true, &cell);
  // The size counts the NUL that LST_StreamAddOrUpdate stores with the text, so a comment "hello"
  // gives 6, enough for a buffer that holds all of it.
  if (rc == 0 && size != nullptr) *size = cell.length;
  return rc;
}

uint32_t LST_TaskCommentGet(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                            char* buffer, uint32_t size, uint32_t* length) {
  const char* op = "LST_TaskCommentGet";
  LS_CELLHDR cell;
  uint32_t rc = TaskCommentCell(session, mode, id, op, true, &cell);
  if (rc != 0) return rc;
  return LsCellTextGet(session, cell, buffer, size, length, op);
}

// Writes the comment under the task's existing stream id or, for a first comment, under a free
// one. A null text stores an empty comment and doesn't remove it.
uint32_t LST_TaskCommentReplace(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id,
                                const char* text, uint32_t* stream_id) {
  const char* op = "TaskCommentReplace";
  VELAPI_Task task;
  uint32_t checksum = 0;
  uint32_t rc = TaskForCommentChange(session, mode, id, op, &task, &checksum);
  if (rc != 0) return rc;
  uint32_t sid = task.word18;
  bool fresh = sid == 0;
  if (fresh && (rc = StreamIdFreeGet(session, &sid)) != 0)
    return LsFail(rc, nullptr, op, "StreamIdFreeGet");
  if (stream_id != nullptr) *stream_id = sid;
  // Mode 2 insists on a new stream and mode 1 on an existing one, so a task's word18 and the store
  // must agree. *stream_id is already filled when this fails.
  if ((rc = LST_StreamAddOrUpdate(session, fresh ? 2 : 1, sid, text != nullptr ? text : "")) != 0)
    return LsFail(rc, nullptr, op, "LST_StreamAddOrUpdate");
  // The record is rewritten only for a first comment, after its text is stored, so it never names
  // a stream that wasn't written. A later replacement keeps the id and leaves the record alone.
  if (fresh) {
    task.word18 = sid;
    if ((rc = LST_TaskAddOrUpdate(session, 1, &task)) != 0)
      return LsFail(rc, nullptr, op, "LST_TaskAddOrUpdate");
  }
  return TaskCommentQueued(session, id, checksum, op);
}

uint32_t LST_TaskCommentRemove(BA_PTR session, uint32_t mode, const VELAPI_xTaskId* id) {
  const char* op = "LST_TaskCommentRemove";
  VELAPI_Task task;
  uint32_t checksum = 0;
  uint32_t rc = TaskForCommentChange(session, mode, id, op, &task, &checksum);
  if (rc != 0) return rc;
  if (task.word18 != 0) {
    if ((rc = LST_StreamDel(session, 0, task.word18)) != 0) return rc;
    // Clearing the id and saving the record makes later reads answer LS_NO_COMMENT and lets the
    // next replacement take a free id.
    task.word18 = 0;
    if ((rc = LST_TaskAddOrUpdate(session, 1, &task)) != 0) return rc;
  }
  return TaskCommentQueued(session, id, checksum, op);
}
