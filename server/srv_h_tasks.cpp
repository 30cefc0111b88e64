// Tasks with their comments and attachments, and projects.
//
// A task (or project) is read by its owner, whoever may act for the owner
// and whoever the owner granted a right; it is changed only by the owner and
// whoever may act for the owner. The task record is kept in its wire form;
// the server acts on the id (offset 0), the owner (6), the creation stamp
// (481, set at creation when the record brings none), the status character
// (517, 'd' done), the due time (507) and the linked attendance (523); the
// extended selection also on the priority (493), the completion and
// must-start times (494, 498) and the two reminders (502, 511).
#include <algorithm>

#include "server/srv_data_events.h"
#include "server/srv_h_gt.h"
#include "server/srv_user_store.h"

namespace calserver {
namespace {

constexpr size_t kTaskWire = 535;
constexpr size_t kProjectWire = 87;
constexpr size_t kAttachWire = 275;
constexpr size_t kOwner = 6, kDue = 507, kStatus = 517, kLinked = 523;
constexpr size_t kPriority = 493, kCompleted = 494, kMustStart = 498;
constexpr size_t kStartReminder = 502, kDueReminder = 511;  // flags byte, then the lead
constexpr size_t kCreated = 481;  // the creation stamp, seconds since 1991 (member 21)
constexpr size_t kAttachment = 69;  // the task record's copy of the attachment description
constexpr size_t kCommentRef = 344;  // the task record's comment reference (member 18)
constexpr size_t kMaxComment = 1u << 20;
constexpr size_t kMaxAttachment = 4u << 20;

struct TaskId {
  uint32_t number = 0;
  uint16_t node = 0;
  bool IsNull() const { return number == 0 && node == 0; }
};

TaskId ReadTaskId(Reader& in) {
  TaskId id;
  id.number = in.U32();
  id.node = in.U16();
  return id;
}

void WriteTaskId(Writer& out, TaskId id) {
  out.U32(id.number);
  out.U16(id.node);
}

// The id at the head of a task or project record.
TaskId RecordId(const std::vector<uint8_t>& r) {
  TaskId id;
  id.number = GetU32(r, 0);
  id.node = GetU16(r, 4);
  return id;
}

// Numbers a new task or project record from the counter next, on the
// caller's node; returns its id.
TaskId NumberRecord(Ctx& c, uint32_t* next, std::vector<uint8_t>* r) {
  TaskId id;
  id.number = (*next)++;
  id.node = c.session.node;
  PutU32(r, 0, id.number);
  PutU16(r, 4, id.node);
  return id;
}

// Whether the caller may read (or change) a record of owner; sets
// R_NOT_ALLOWED when not.
bool MayUse(Ctx& c, ItemId owner, bool change) {
  if (change ? MayChange(c, owner) : MayRead(c, owner)) return true;
  c.result = R_NOT_ALLOWED;
  return false;
}

// True when a paged selection holds a page already (0 or 0xFFFFFFFF: no
// paging).
bool PageFull(const ResultSet& set, uint32_t page) {
  return page != 0 && page != 0xFFFFFFFFu && set.records.size() >= page;
}

ItemId Owner(const GtTask& t) { return WireItem(t.wire, kOwner); }

constexpr size_t kSecurity = 38;  // the task's security class

// Whether the caller may read one task, as the data layer judges it: the
// owner and the node's system item always; a public task (class 1)
// everybody; one working as the owner's designate by the task bits of the
// designate record (15 normal, 16 personal, 17 confidential; bit 1 alone
// before A.02.53); anybody else by the owner's task-rights word for the
// caller, else for everybody (bit 0 hides normal tasks, bit 1 shows
// personal, bit 2 confidential and bit 4 class 4 tasks).
bool MayReadTask(Ctx& c, const GtTask& t) {
  if (!c.session.signed_on) return false;
  const ItemId owner = Owner(t);
  const ItemId self = c.session.designate ? c.session.self : c.session.item;
  if (self == owner) return true;
  if (c.session.item.number == 1 && c.session.item.node == owner.node) return true;
  // A designate of the server's own table acts for the owner in full.
  for (const Designate& d : c.data.designates)
    if (d.item == owner && d.designate == self) return true;
  const uint32_t level = GetU32(t.wire, kSecurity);
  if (level == 1) return true;
  if (c.session.designate && c.session.item == owner) {
    const Right* r = FindRight(c.data, owner, self, 2);
    if (r == nullptr) return false;
    if (c.Version(10).compare(0, 7, "A.02.53") < 0) return (r->bits & 0x2u) != 0;
    switch (level) {
      case 0: return (r->bits & 0x8000u) == 0;
      case 2: return (r->bits & 0x10000u) == 0;
      case 3: return (r->bits & 0x20000u) == 0;
      default: return false;
    }
  }
  const Right* r = FindRight(c.data, owner, self, 3);
  if (r == nullptr) r = FindRight(c.data, owner, ItemId(), 3);
  if (r == nullptr) return false;
  switch (level) {
    case 0: return (r->bits & 0x1u) == 0;
    case 2: return (r->bits & 0x2u) != 0;
    case 3: return (r->bits & 0x4u) != 0;
    case 4: return (r->bits & 0x10u) != 0;
    default: return false;
  }
}

// The task named by id, after the rights check (read or change); sets the
// result when there is none or it may not be used.
GtTask* Use(Ctx& c, TaskId id, bool change) {
  GtTask* t = c.data.gt.FindTask(id.number, id.node);
  if (t == nullptr) {
    c.result = R_NO_SUCH_TASK;
    return nullptr;
  }
  if (!MayUse(c, Owner(*t), change)) return nullptr;
  if (!change && !MayReadTask(c, *t)) {
    c.result = R_NOT_ALLOWED;
    return nullptr;
  }
  return t;
}

// 357: mode, task record -> new task id. A record that comes without a
// creation stamp is stamped with the server's clock; one that has a stamp
// (a task made off-line and now uploaded) keeps its own.
void TaskCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kTaskWire);
  TaskId id;
  if (c.Go(in)) {
    if (!MayChange(c, WireItem(r, kOwner))) {
      c.result = R_NOT_ALLOWED;
    } else {
      id = NumberRecord(c, &c.data.gt.next_task, &r);
      if (GetU32(r, kCreated) == 0) PutU32(&r, kCreated, ClockMinutes(c.knobs) * 60u);
      GtTask t;
      t.wire = r;
      c.data.gt.tasks.push_back(t);
      c.changed = true;
    }
  }
  WriteTaskId(out, id);
}

// 360: mode, task id -> the task record (zeros when failing).
void TaskGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  TaskId id = ReadTaskId(in);
  std::vector<uint8_t> r(kTaskWire, 0);
  if (c.Go(in)) {
    GtTask* t = Use(c, id, false);
    if (t != nullptr) r = t->wire;
  }
  out.Bytes(r.data(), r.size());
}

// 358: mode, task record: rewrites the task of the record's id. Handing it
// to another owner needs the right to act for that owner too.
void TaskUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kTaskWire);
  if (!c.Go(in)) return;
  GtTask* t = Use(c, RecordId(r), true);
  if (t == nullptr) return;
  if (!MayChange(c, WireItem(r, kOwner))) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  t->wire = r;
  c.changed = true;
}

// 359: mode, task id.
void TaskDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  c.data.gt.tasks.erase(c.data.gt.tasks.begin() + (t - c.data.gt.tasks.data()));
  c.changed = true;
}

// 411: mode, task id -> the id of a copy (with its comment and attachment).
void TaskCopy(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  TaskId id = ReadTaskId(in);
  TaskId copy;
  if (c.Go(in)) {
    GtTask* t = Use(c, id, true);
    if (t != nullptr && MayStore(c, Owner(*t), t->comment.size() + t->attach_data.size())) {
      GtTask n = *t;
      copy = NumberRecord(c, &c.data.gt.next_task, &n.wire);
      c.data.gt.tasks.push_back(n);
      c.changed = true;
    }
  }
  WriteTaskId(out, copy);
}

// 405 (delegate) and 408 (assign): mode, task id, the new owner. The new
// owner must be a known item.
void TaskNewOwner(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  ItemId owner = in.Id();
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  if (c.data.FindItem(owner) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
    return;
  }
  PutU16(&t->wire, kOwner, owner.number);
  PutU16(&t->wire, kOwner + 2, owner.node);
  c.changed = true;
}

// 406: mode, task id, task id: nothing kept beyond the rights check.
void TaskAssignTask(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  TaskId other = ReadTaskId(in);
  if (!c.Go(in)) return;
  if (Use(c, id, true) != nullptr) Use(c, other, false);
}

// 407: mode, task id: the task is no longer linked to an attendance.
void TaskDetach(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  std::fill(t->wire.begin() + kLinked, t->wire.begin() + kLinked + 12, 0);
  c.changed = true;
}

// 410: mode, task id, value: the low byte becomes the status character.
void TaskOwnerStatus(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  uint32_t value = in.U32();
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  t->wire[kStatus] = static_cast<uint8_t>(value);
  c.changed = true;
}

// 412: mode, task id -> type (u16): 1 for a task linked to an
// attendance, else 0.
void TaskType(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  TaskId id = ReadTaskId(in);
  uint16_t type = 0;
  if (c.Go(in)) {
    GtTask* t = Use(c, id, false);
    if (t != nullptr)
      type = std::any_of(t->wire.begin() + kLinked, t->wire.begin() + kLinked + 12,
                         [](uint8_t b) { return b != 0; })
                 ? 1
                 : 0;
  }
  out.U16(type);
}

// 409: mode, task id, attendance id (12 bytes).
void TaskLinkToEvent(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  std::vector<uint8_t> att = in.Bytes(12);
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  std::copy(att.begin(), att.end(), t->wire.begin() + kLinked);
  c.changed = true;
}

std::vector<uint8_t>* FindProject(Ctx& c, TaskId id) {
  for (auto& p : c.data.gt.projects)
    if (GetU32(p, 0) == id.number && GetU16(p, 4) == id.node) return &p;
  return nullptr;
}

// 473: mode, task id, project id: the project id is kept in the task's
// member 15 (offset 57).
void TaskLinkToProject(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  TaskId project = ReadTaskId(in);
  if (!c.Go(in)) return;
  GtTask* t = Use(c, id, true);
  if (t == nullptr) return;
  if (!project.IsNull() && FindProject(c, project) == nullptr) {
    c.result = R_NO_SUCH_PROJECT;
    return;
  }
  PutU32(&t->wire, 57, project.number);
  PutU16(&t->wire, 61, project.node);
  c.changed = true;
}

// The bounds of an extended selection: five time ranges (completion,
// must-start, due, due-reminder time, start-reminder time), the priority
// and the percent complete (the status byte; 100, 'd', is done). A high
// bound of 0 sets no upper limit.
struct TaskBounds {
  uint32_t range[5][2];
  uint8_t priority[2], percent[2];
  bool any_reminder;  // include-mask bit 0x1000000: a reminder must fall in range
};

enum : uint32_t {
  R_TASK_BAD_RANGE = 0x1322E,     // a time range whose high bound is below its low bound
  R_TASK_BAD_REMINDER = 0x1329B,  // likewise a reminder-time range
  R_TASK_BAD_PRIORITY = 0x132C7,  // priority bounds reversed
  R_TASK_BAD_PERCENT = 0x132C8,   // percent bounds above 100 or reversed
};

// Reads the ten times and four bytes; fills in the open high bounds and
// returns the code for bounds that cannot be met.
uint32_t ReadBounds(Reader& in, uint32_t include, TaskBounds* b) {
  for (auto& r : b->range) {
    r[0] = in.U32();
    r[1] = in.U32();
    if (r[1] == 0) r[1] = 0xFFFFFFFFu;
  }
  for (uint8_t* pair : {b->priority, b->percent}) {
    pair[0] = in.U8();
    pair[1] = in.U8();
  }
  if (b->priority[1] == 0) b->priority[1] = 255;
  if (b->percent[1] == 0) b->percent[1] = 100;
  b->any_reminder = (include & 0x1000000u) != 0;
  for (int i = 0; i < 5; ++i)
    if (b->range[i][1] < b->range[i][0]) return i < 3 ? R_TASK_BAD_RANGE : R_TASK_BAD_REMINDER;
  if (b->priority[0] > b->priority[1]) return R_TASK_BAD_PRIORITY;
  if (b->percent[1] > 100 || b->percent[0] > b->percent[1]) return R_TASK_BAD_PERCENT;
  return R_OK;
}

bool Within(uint32_t v, const uint32_t r[2]) { return v >= r[0] && v <= r[1]; }

// A time of 0 (none) counts as the value 0. A reminder's time is its
// task time less its lead; only reminders that are set take part.
bool InBounds(const std::vector<uint8_t>& w, const TaskBounds& b) {
  if (w[kPriority] < b.priority[0] || w[kPriority] > b.priority[1]) return false;
  if (w[kStatus] < b.percent[0] || w[kStatus] > b.percent[1]) return false;
  uint32_t due = GetU32(w, kDue), start = GetU32(w, kMustStart);
  bool due_set = w[kDueReminder] != 0, start_set = w[kStartReminder] != 0;
  bool due_in = Within(due - GetU32(w, kDueReminder + 1), b.range[3]);
  bool start_in = Within(start - GetU32(w, kStartReminder + 1), b.range[4]);
  if (b.any_reminder ? !((due_set && due_in) || (start_set && start_in))
                     : (due_set && !due_in) || (start_set && !start_in))
    return false;
  return Within(GetU32(w, kCompleted), b.range[0]) && Within(start, b.range[1]) &&
         Within(due, b.range[2]);
}

struct TaskFilter {
  ItemId owner;
  TaskId task_a, task_b;
  std::vector<uint8_t> attendance;  // 12 bytes
  const TaskBounds* bounds = nullptr;
};

// Selects the tasks matching the filter that the caller may read; an owner
// the caller may not read is refused.
bool SelectTasks(Ctx& c, const TaskFilter& f, ResultSet* set, uint32_t most, uint8_t* cut) {
  if (!f.owner.IsNull() && !MayRead(c, f.owner)) {
    c.result = R_NOT_ALLOWED;
    return false;
  }
  bool any_attendance = std::any_of(f.attendance.begin(), f.attendance.end(),
                                    [](uint8_t b) { return b != 0; });
  // Selections list the tasks by due time, earliest first.
  std::vector<const GtTask*> order;
  for (const GtTask& t : c.data.gt.tasks) order.push_back(&t);
  std::stable_sort(order.begin(), order.end(), [](const GtTask* x, const GtTask* y) {
    return GetU32(x->wire, kDue) < GetU32(y->wire, kDue);
  });
  for (const GtTask* tp : order) {
    const GtTask& t = *tp;
    if (!f.owner.IsNull() && !(Owner(t) == f.owner)) continue;
    uint32_t number = GetU32(t.wire, 0);
    uint16_t node = GetU16(t.wire, 4);
    bool a = !f.task_a.IsNull() && f.task_a.number == number && f.task_a.node == node;
    bool b = !f.task_b.IsNull() && f.task_b.number == number && f.task_b.node == node;
    if ((!f.task_a.IsNull() || !f.task_b.IsNull()) && !a && !b) continue;
    if (any_attendance && !std::equal(f.attendance.begin(), f.attendance.end(),
                                      t.wire.begin() + kLinked))
      continue;
    if (f.bounds != nullptr && !InBounds(t.wire, *f.bounds)) continue;
    if (!MayRead(c, Owner(t)) || !MayReadTask(c, t)) continue;
    if (most != 0 && set->records.size() >= most) {
      if (cut != nullptr) *cut = 1;
      break;
    }
    set->records.push_back(t.wire);
  }
  return true;
}

// 361: mode, w1, w2, owner, task id, attendance id, project id, further id
// -> set id, count.
void TaskSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  TaskFilter f;
  f.owner = in.Id();
  f.task_a = ReadTaskId(in);
  f.attendance = in.Bytes(12);
  in.Bytes(6);
  in.Bytes(6);
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 361;
    if (SelectTasks(c, f, &set, 0, nullptr)) {
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
}

// 470: mode, w1 (the include mask), w2, owner, task id A, task id B,
// attendance id, project id, further id, ten times (TaskBounds' ranges, low
// then high), four bytes (priority low, high, percent low, high), w3 (the
// most to select) -> set id, count, cut flag.
void TaskSelectExt(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t include = in.U32();
  in.U32();
  TaskFilter f;
  f.owner = in.Id();
  f.task_a = ReadTaskId(in);
  f.task_b = ReadTaskId(in);
  f.attendance = in.Bytes(12);
  in.Bytes(6);
  in.Bytes(6);
  TaskBounds bounds;
  uint32_t bad = ReadBounds(in, include, &bounds);
  f.bounds = &bounds;
  uint32_t most = in.U32();
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 470;
    if (bad != R_OK) {
      c.result = bad;
    } else if (SelectTasks(c, f, &set, most == 0xFFFFFFFFu ? 0 : most, &cut)) {
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
}

// Whether a task is active over the range [s, e] at the time now: a done
// task when its due or completion time lies in the range; an open one
// without a start when the span between now and its due time (either way
// round) meets the range, or always without a due time; an open one with a
// start M when M lies in the range, or is before it while the range has
// begun, or when the span from M to its due time meets the range, or it is
// overdue while the range has begun.
bool TaskIsActive(const std::vector<uint8_t>& w, uint32_t now, uint32_t s, uint32_t e) {
  const uint32_t due = GetU32(w, kDue), start = GetU32(w, kMustStart);
  auto in = [](uint32_t v, uint32_t lo, uint32_t hi) { return lo <= v && v <= hi; };
  if (w[kStatus] == 'd')
    return (due != 0 && in(due, s, e)) ||
           (GetU32(w, kCompleted) != 0 && in(GetU32(w, kCompleted), s, e));
  if (start == 0) {
    if (due == 0) return true;
    const uint32_t lo = std::min(now, due), hi = std::max(now, due);
    // The spans [lo, hi] and [s, e] meet.
    return lo <= e && s <= hi;
  }
  if (in(start, s, e) || (start < s && s <= now)) return true;
  if (due == 0) return false;
  return (start <= e && s <= due && start <= due) || in(due, s, e) || (due < s && s <= now);
}

// 479: mode, w1, w2 (289), owner, from, to (273), start task id, w3 (130,
// the page) -> set id, count, cut flag, next task id. The tasks active over
// the range at the server's time (TaskIsActive); in task-number order from
// the start id.
void TaskSelectActive(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  ItemId owner = in.Id();
  uint32_t from = in.U32();
  uint32_t to = in.U32();
  TaskId start = ReadTaskId(in);
  uint32_t page = in.U32();
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  TaskId next;
  if (c.Go(in)) {
    if (!MayRead(c, owner)) {
      c.result = R_NOT_ALLOWED;
    } else {
      std::vector<const GtTask*> found;
      const uint32_t now = ClockMinutes(c.knobs);
      const uint32_t s = from == 0 ? 1 : from, e = to == 0 ? 0xFFFFFFFFu : to;
      for (const GtTask& t : c.data.gt.tasks) {
        if (!(Owner(t) == owner) || !MayReadTask(c, t)) continue;
        if (!TaskIsActive(t.wire, now, s, e)) continue;
        if (GetU32(t.wire, 0) < start.number) continue;
        found.push_back(&t);
      }
      std::sort(found.begin(), found.end(), [](const GtTask* a, const GtTask* b) {
        return GetU32(a->wire, 0) < GetU32(b->wire, 0);
      });
      ResultSet set;
      set.kind = 479;
      for (const GtTask* t : found) {
        if (PageFull(set, page)) {
          cut = 1;
          next = RecordId(t->wire);
          break;
        }
        set.records.push_back(t->wire);
      }
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
  WriteTaskId(out, next);
}

void TaskEnum(Ctx& c, Reader& in, Writer& out) {
  EnumRecords(c, in, out, {361, 470, 479}, kTaskWire);
}

// 401: mode, task id -> length, and (bit 0 of the mode clear) the text.
void TaskCommentGet(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  TaskId id = ReadTaskId(in);
  const std::string* text = nullptr;
  if (c.Go(in)) {
    GtTask* t = Use(c, id, false);
    if (t != nullptr && t->has_comment) text = &t->comment;
  }
  out.U32(text != nullptr ? static_cast<uint32_t>(text->size()) : 0);
  if ((mode & 1) == 0 && text != nullptr) out.Bytes(text->data(), text->size());
}

// 402: mode, task id, and (bit 0 clear) length and text; bit 0 set removes
// the comment -> a word (the stored length, 0 after a removal).
void TaskCommentPut(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  TaskId id = ReadTaskId(in);
  std::vector<uint8_t> text;
  if ((mode & 1) == 0) {
    uint32_t length = in.U32();
    if (length > kMaxComment || length > in.left()) {
      in.Bytes(in.left() + 1);  // marks the request bad
    } else {
      text = in.Bytes(length);
    }
  }
  uint32_t word = 0;
  if (c.Go(in)) {
    GtTask* t = Use(c, id, true);
    if (t != nullptr && MayStore(c, Owner(*t), text.size(), t->comment.size())) {
      t->has_comment = (mode & 1) == 0;
      t->comment.assign(text.begin(), text.end());
      word = static_cast<uint32_t>(t->comment.size());
      // The record refers to its comment (the stored length), 0 without.
      if (t->wire.size() >= kCommentRef + 4) PutU32(&t->wire, kCommentRef, word);
      c.changed = true;
    }
  }
  out.U32(word);
}

// 403: mode, task id -> size (bit 0 set), or the descriptor, the size and
// the file's bytes.
void TaskAttachGet(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  TaskId id = ReadTaskId(in);
  GtTask* t = nullptr;
  if (c.Go(in)) {
    t = Use(c, id, false);
    if (t != nullptr && t->attach_desc.empty()) {
      c.result = R_NO_ATTACHMENT;
      t = nullptr;
    }
  }
  if ((mode & 1) != 0) {
    out.U32(t != nullptr ? static_cast<uint32_t>(t->attach_data.size()) : 0);
    return;
  }
  if (t == nullptr) {
    out.Zeros(kAttachWire);
    out.U32(0);
    return;
  }
  out.Bytes(t->attach_desc.data(), t->attach_desc.size());
  out.U32(static_cast<uint32_t>(t->attach_data.size()));
  out.Bytes(t->attach_data.data(), t->attach_data.size());
}

// 404: mode, task id, and (bit 0 clear) descriptor, size and the bytes ->
// a word (the size kept); bit 0 set removes the attachment (result only).
void TaskAttachPut(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  TaskId id = ReadTaskId(in);
  std::vector<uint8_t> desc, data;
  if ((mode & 1) == 0) {
    desc = in.Bytes(kAttachWire);
    uint32_t size = in.U32();
    if (size > kMaxAttachment || size > in.left())
      in.Bytes(in.left() + 1);  // marks the request bad
    else
      data = in.Bytes(size);
  }
  uint32_t word = 0;
  if (c.Go(in)) {
    GtTask* t = Use(c, id, true);
    if (t != nullptr && MayStore(c, Owner(*t), data.size(), t->attach_data.size())) {
      // A kept description says that there is an attachment (its third
      // word), as an instance's does.
      if (desc.size() == kAttachWire && desc[8] == 0 && desc[9] == 0 && desc[10] == 0 &&
          desc[11] == 0)
        desc[11] = 1;
      t->attach_desc = desc;
      t->attach_data = data;
      // The task record names its attachment too (zeros once removed).
      if (t->wire.size() >= kAttachment + kAttachWire) {
        if (desc.size() == kAttachWire)
          std::copy(desc.begin(), desc.end(), t->wire.begin() + kAttachment);
        else
          std::fill(t->wire.begin() + kAttachment, t->wire.begin() + kAttachment + kAttachWire, 0);
      }
      word = static_cast<uint32_t>(data.size());
      c.changed = true;
    }
  }
  if ((mode & 1) == 0) out.U32(word);
}

// Projects: the owner is the record's item id (offset 18).
ItemId ProjectOwner(const std::vector<uint8_t>& p) { return WireItem(p, 18); }

// 419: mode, project record -> new project id.
void ProjectCreate(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kProjectWire);
  TaskId id;
  if (c.Go(in)) {
    if (!MayChange(c, ProjectOwner(r))) {
      c.result = R_NOT_ALLOWED;
    } else {
      id = NumberRecord(c, &c.data.gt.next_project, &r);
      c.data.gt.projects.push_back(r);
      c.changed = true;
    }
  }
  WriteTaskId(out, id);
}

std::vector<uint8_t>* UseProject(Ctx& c, TaskId id, bool change) {
  std::vector<uint8_t>* p = FindProject(c, id);
  if (p == nullptr) {
    c.result = R_NO_SUCH_PROJECT;
    return nullptr;
  }
  return MayUse(c, ProjectOwner(*p), change) ? p : nullptr;
}

// 422: mode, project id -> the project record.
void ProjectGet(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  TaskId id = ReadTaskId(in);
  std::vector<uint8_t> r(kProjectWire, 0);
  if (c.Go(in)) {
    std::vector<uint8_t>* p = UseProject(c, id, false);
    if (p != nullptr) r = *p;
  }
  out.Bytes(r.data(), r.size());
}

// 420: mode, project record.
void ProjectUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  std::vector<uint8_t> r = in.Bytes(kProjectWire);
  if (!c.Go(in)) return;
  std::vector<uint8_t>* p = UseProject(c, RecordId(r), true);
  if (p == nullptr) return;
  if (!MayChange(c, ProjectOwner(r))) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  *p = r;
  c.changed = true;
}

// 421: mode, project id.
void ProjectDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  TaskId id = ReadTaskId(in);
  if (!c.Go(in)) return;
  std::vector<uint8_t>* p = UseProject(c, id, true);
  if (p == nullptr) return;
  c.data.gt.projects.erase(c.data.gt.projects.begin() + (p - c.data.gt.projects.data()));
  c.changed = true;
}

// 423: mode, w1, w2 (289), owner (null: every readable project), start
// project id, w3 (130, the page) -> set id, count, cut, next project id.
void ProjectSelect(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  ItemId owner = in.Id();
  TaskId start = ReadTaskId(in);
  uint32_t page = in.U32();
  uint32_t set_id = 0, count = 0;
  uint8_t cut = 0;
  TaskId next;
  if (c.Go(in)) {
    if (!owner.IsNull() && !MayRead(c, owner)) {
      c.result = R_NOT_ALLOWED;
    } else {
      ResultSet set;
      set.kind = 423;
      for (const auto& p : c.data.gt.projects) {
        if (!owner.IsNull() && !(ProjectOwner(p) == owner)) continue;
        if (!MayRead(c, ProjectOwner(p)) || GetU32(p, 0) < start.number) continue;
        if (PageFull(set, page)) {
          cut = 1;
          next = RecordId(p);
          break;
        }
        set.records.push_back(p);
      }
      count = static_cast<uint32_t>(set.records.size());
      set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(cut);
  WriteTaskId(out, next);
}

void ProjectEnum(Ctx& c, Reader& in, Writer& out) {
  EnumRecords(c, in, out, {423}, kProjectWire, true);
}

}  // namespace

void RegisterTaskHandlersGt(HandlerTable* t) {
  (*t)[357] = {TaskCreate, false};
  (*t)[360] = {TaskGet, false};
  (*t)[358] = {TaskUpdate, false};
  (*t)[359] = {TaskDelete, false};
  (*t)[411] = {TaskCopy, false};
  (*t)[405] = {TaskNewOwner, false};
  (*t)[408] = {TaskNewOwner, false};
  (*t)[406] = {TaskAssignTask, false};
  (*t)[407] = {TaskDetach, false};
  (*t)[410] = {TaskOwnerStatus, false};
  (*t)[412] = {TaskType, false};
  (*t)[409] = {TaskLinkToEvent, false};
  (*t)[473] = {TaskLinkToProject, false};
  (*t)[361] = {TaskSelect, false};
  (*t)[470] = {TaskSelectExt, false};
  (*t)[479] = {TaskSelectActive, false};
  (*t)[362] = {TaskEnum, false};
  (*t)[401] = {TaskCommentGet, false};
  (*t)[402] = {TaskCommentPut, false};
  (*t)[403] = {TaskAttachGet, false};
  (*t)[404] = {TaskAttachPut, false};
  (*t)[419] = {ProjectCreate, false};
  (*t)[422] = {ProjectGet, false};
  (*t)[420] = {ProjectUpdate, false};
  (*t)[421] = {ProjectDelete, false};
  (*t)[423] = {ProjectSelect, false};
  (*t)[424] = {ProjectEnum, false};
}

}  // namespace calserver
