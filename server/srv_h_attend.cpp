// Attendance, event and instance selects and their enumerations.
//
// A select notes what it takes when it runs (an entry per attendance for
// the attendance selects, an entry per event or instance for the owner
// selects); the enumerations hand the entries out in batches, each record
// packed once, straight into the reply, from the data as it is then. A batch
// smaller than the server's minimum is answered 0x1323A with the minimum.
//
// A select takes only the entries the caller may see, by the rules of the
// event requests (EventSight), and in a resource's agenda also those that
// the resource's own viewing record shows him: an entry the caller may not
// see is not selected, nor counted; one he may see only the time of is
// packed with its texts blanked. An entry whose records were deleted after the select is
// left out of its batch.
#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "server/srv_data_events.h"
#include "server/srv_select.h"

namespace calserver {
namespace {

enum : uint32_t { R_EMPTY_INSTANCE_LIST = 0x13633 };

// The selected attendances of the listed agendas that the caller may see, in
// agenda order and then in the order of the data.
void SelectAttendances(Ctx& c, uint32_t mode, const AttendFilter& f,
                       const std::vector<ItemId>& items, uint32_t* set_id, uint32_t* count) {
  if (mode > 1) {
    c.result = R_BAD_REQUEST;
    return;
  }
  c.result = CheckAttendFilter(f);
  if (c.result != R_OK) return;
  ResultSet set;
  set.kind = 269;
  uint32_t n = 0;
  for (ItemId item : items)
    n += SelectAttendanceRefsOf(c, f, item, mode == 0 ? &set.refs : nullptr);
  *count = n;
  if (mode == 0) *set_id = c.AddSet(std::move(set));
}

std::vector<ItemId> ReadItemIds(Reader& in) {
  uint32_t n = in.U32();
  std::vector<ItemId> ids;
  for (uint32_t k = 0; k < n && in.ok(); ++k) ids.push_back(in.Id());
  return ids;
}

// The filter words of an attendance select as the request carries them: a,
// b, c, then (with nodes) the node to keep and the node to drop, start, end,
// then (with reminders) the reminder window d, e.
AttendFilter ReadAttendFilter(Reader& in, bool nodes, bool reminders) {
  AttendFilter f;
  f.a = in.U32();
  f.b = in.U32();
  f.c = in.U32();
  if (nodes) {
    f.keep_node = in.U16();
    f.drop_node = in.U16();
  }
  f.start = in.U32();
  f.end = in.U32();
  if (reminders) {
    f.d = in.U32();
    f.e = in.U32();
  }
  return f;
}

// The item ids that end an attendance select, the selection and the answer:
// set, count. With acting_for, the caller must be allowed to act for that
// item (else R_NOT_ALLOWED).
void SelectAndAnswer(Ctx& c, Reader& in, Writer& out, uint32_t mode, const AttendFilter& f,
                     const ItemId* acting_for = nullptr) {
  std::vector<ItemId> items = ReadItemIds(in);
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    if (acting_for != nullptr && !c.MayActFor(*acting_for))
      c.result = R_NOT_ALLOWED;
    else
      SelectAttendances(c, mode, f, items, &set_id, &count);
  }
  out.U32(set_id);
  out.U32(count);
}

// 269: mode, a, b, c (130), start, end (273), n x item id -> set, count.
void AttendSelect(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  AttendFilter f = ReadAttendFilter(in, false, false);
  SelectAndAnswer(c, in, out, mode, f);
}

// 425: as 269 with the reminder window d, e after the range.
void AttendSelectByReminders(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  AttendFilter f = ReadAttendFilter(in, false, true);
  SelectAndAnswer(c, in, out, mode, f);
}

// 469: mode, a, b, c (289), node to keep, node to drop (263), start, end,
// d, e (273), x (130), n x item id -> set, count, flag (128).
void AttendSelectExt(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  AttendFilter f = ReadAttendFilter(in, true, true);
  in.U32();
  SelectAndAnswer(c, in, out, mode, f);
  out.U8(0);
}

// 431: mode, the item acted for (258), then as 469 without x. The caller
// must be allowed to act for that item.
void AttendSelectOnBehalf(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  ItemId item = in.Id();
  AttendFilter f = ReadAttendFilter(in, true, true);
  SelectAndAnswer(c, in, out, mode, f, &item);
}

// 271: mode, a, b (130), n x instance id (284) -> set, count. Every
// attendance of the listed instances.
void AttendSelectForEvInst(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  in.U32();
  uint32_t n = in.U32();
  std::vector<std::pair<EventId, uint16_t>> ids;
  for (uint32_t k = 0; k < n && in.ok(); ++k) {
    EventId e = in.EvId();
    ids.emplace_back(e, in.U16());
  }
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    if (mode > 1) {
      c.result = R_BAD_REQUEST;
    } else if (ids.empty()) {
      c.result = R_EMPTY_INSTANCE_LIST;
    } else {
      ResultSet set;
      set.kind = 269;
      for (const auto& id : ids) {
        Event* e = c.data.FindEvent(id.first);
        Instance* i = e != nullptr ? e->FindInstance(id.second) : nullptr;
        Sight sight = e != nullptr ? EventSight(c, *e) : Sight::kNothing;
        if (i == nullptr || sight == Sight::kNothing) continue;
        for (const Attendance& a : i->attendances) {
          ++count;
          if (mode == 0) set.refs.push_back(MakeEntryRef(c.data, *e, sight, i, &a));
        }
      }
      if (mode == 0) set_id = c.AddSet(std::move(set));
    }
  }
  out.U32(set_id);
  out.U32(count);
}

// 310: mode, a, b (130), owner (258) -> set, count. The attendances of the
// owner's agenda.
void AttendSelectForOwner(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U32();
  in.U32();
  ItemId owner = in.Id();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 269;
    for (const Event& e : c.data.events) {
      Sight sight = EventSight(c, e);
      if (sight == Sight::kNothing) continue;
      for (const Instance& i : e.instances)
        for (const Attendance& a : i.attendances)
          if (a.attendee == owner) set.refs.push_back(MakeEntryRef(c.data, e, sight, &i, &a));
    }
    count = static_cast<uint32_t>(set.refs.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
}

// 312: mode, include mask, exclude mask (130), owner (258) -> set, count.
// The owner's events, each with all its instances and attendances.
void EventSelectForOwner(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t include = in.U32();
  uint32_t exclude = in.U32();
  ItemId owner = in.Id();
  uint32_t set_id = 0, count = 0;
  if (c.Go(in)) {
    ResultSet set;
    set.kind = 312;
    for (const Event& e : c.data.events) {
      uint32_t bit = EventClassBit(e);
      if (!(e.owner == owner) || (include != 0 && (bit & include) == 0) || (bit & exclude) != 0)
        continue;
      Sight sight = EventSight(c, e);
      if (sight == Sight::kNothing) continue;
      set.refs.push_back(MakeEntryRef(c.data, e, sight, nullptr, nullptr));
    }
    count = static_cast<uint32_t>(set.refs.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
}

// 477: mode, include, exclude (289), owner (258), start, end (273), resume
// instance id (284; null: from the first), max (130) -> set, count, more
// (128), next instance id (284). The owner's instances in the range that the
// caller may see, in the order of the data, at most max of them per select.
void EvInstSelectForOwner(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t include = in.U32();
  uint32_t exclude = in.U32();
  ItemId owner = in.Id();
  uint32_t start = in.U32();
  uint32_t end = in.U32();
  EventId resume_event = in.EvId();
  uint16_t resume_number = in.U16();
  uint32_t max = in.U32();
  uint32_t set_id = 0, count = 0;
  uint8_t more = 0;
  EventId next_event;
  uint16_t next_number = 0;
  if (c.Go(in)) {
    AttendFilter range;
    range.start = start;
    range.end = end;
    c.result = CheckAttendFilter(range);
  }
  if (c.result == R_OK) {
    ResultSet set;
    set.kind = 477;
    bool taking = resume_event.IsNull();
    for (const Event& e : c.data.events) {
      if (!(e.owner == owner)) continue;
      Sight sight = EventSight(c, e);
      for (const Instance& i : e.instances) {
        if (!taking && e.id == resume_event && i.number == resume_number) taking = true;
        if (!taking || sight == Sight::kNothing ||
            !TimeRangeMeets(i.start, i.duration, start, end) ||
            !InstanceSelectedForOwner(include, exclude, e, i))
          continue;
        if (max != 0 && set.refs.size() >= max) {
          if (more == 0) {
            more = 1;
            next_event = e.id;
            next_number = i.number;
          }
          continue;
        }
        set.refs.push_back(MakeEntryRef(c.data, e, sight, &i, nullptr));
      }
    }
    count = static_cast<uint32_t>(set.refs.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(more);
  out.EvId(next_event);
  out.U16(next_number);
}

// The next batch of an entry set: up to max entries, with the events and
// instances of the batch each once, as the data holds them now.
struct InstanceOut {
  const Event* event;
  const Instance* instance;
  Sight sight;
};
struct AttendanceOut {
  const Event* event;
  const Instance* instance;
  const Attendance* attendance;
};
struct Batch {
  std::vector<std::pair<const Event*, Sight>> events;
  std::vector<InstanceOut> instances;
  std::vector<AttendanceOut> attendances;
  bool done = false;
};

void AddInstanceOut(Batch* batch, const Event& e, const Instance& i, Sight sight,
                    const Attendance* only, std::unordered_set<uint64_t>* seen) {
  uint64_t key = static_cast<uint64_t>(e.id.number) << 32 |
                 static_cast<uint64_t>(e.id.node) << 16 | i.number;
  if (seen->insert(key).second) batch->instances.push_back({&e, &i, sight});
  if (only != nullptr) {
    batch->attendances.push_back({&e, &i, only});
    return;
  }
  for (const Attendance& a : i.attendances) batch->attendances.push_back({&e, &i, &a});
}

uint32_t TakeBatch(Ctx& c, uint32_t mode, uint32_t set_id, uint32_t max, bool attendance_set,
                   Batch* batch, uint32_t* minimum) {
  if (mode != 1 && mode != 2) return R_BAD_ENUM_MODE;
  auto it = c.session.sets.find(set_id);
  if (it == c.session.sets.end()) return R_NO_SUCH_SET;
  ResultSet& set = it->second;
  bool kind_ok = attendance_set ? set.kind == 269 : (set.kind == 312 || set.kind == 269);
  if (!kind_ok) return R_NO_SUCH_SET;
  uint32_t least = c.knobs.min_batch > 1 ? c.knobs.min_batch : 1;
  if (max < least) {
    *minimum = least;
    return R_BATCH_TOO_SMALL;
  }
  if (mode == 1) set.next = 0;
  std::unordered_set<uint64_t> events_seen, instances_seen;
  size_t end = set.next + max < set.refs.size() ? set.next + max : set.refs.size();
  EntryFinder finder(c.data);
  for (size_t k = set.next; k < end; ++k) {
    EntryNow now;
    if (!finder.Find(set.refs[k], &now)) continue;
    const Event& e = *now.event;
    if (events_seen.insert(static_cast<uint64_t>(e.id.number) << 16 | e.id.node).second)
      batch->events.emplace_back(&e, now.sight);
    if (now.instance != nullptr) {
      AddInstanceOut(batch, e, *now.instance, now.sight, now.attendance, &instances_seen);
    } else {
      for (const Instance& i : e.instances)
        AddInstanceOut(batch, e, i, now.sight, nullptr, &instances_seen);
    }
  }
  set.next = end;
  batch->done = set.next >= set.refs.size();
  return R_OK;
}

// The bytes of a batch's wanted records.
size_t BatchBytes(const Batch& b, const uint8_t want[3]) {
  return (want[0] ? b.events.size() * EVENT_WIRE : 0) +
         (want[1] ? b.instances.size() * INSTANCE_WIRE : 0) +
         (want[2] ? b.attendances.size() * ATTENDANCE_WIRE : 0);
}

void WriteRecords(Writer& out, const Batch& b, int run) {
  if (run == 0)
    for (const auto& e : b.events) PutEvent(out, *e.first, e.second);
  if (run == 1)
    for (const auto& i : b.instances) PutInstance(out, *i.event, *i.instance, i.sight);
  if (run == 2)
    for (const auto& a : b.attendances)
      WriteAttendanceRecord(&out, *a.event, *a.instance, *a.attendance);
}

size_t RunSize(const Batch& b, int run) {
  return run == 0 ? b.events.size() : run == 1 ? b.instances.size() : b.attendances.size();
}

// 270 and 313: enumeration mode (262), word (259), set id (264), three
// want flags (event, instance, attendance), max (130) -> minimum volume
// (130), the wanted runs, done (128).
void EntryEnum(Ctx& c, Reader& in, Writer& out, bool attendance_set) {
  uint32_t mode = in.U32();
  uint32_t word = in.U32();
  uint32_t set_id = in.U32();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  uint32_t max = in.U32();
  uint32_t minimum = 0;
  Batch batch;
  if (c.Go(in)) {
    if (word != 0)
      c.result = R_BAD_REQUEST;
    else
      c.result = TakeBatch(c, mode, set_id, max, attendance_set, &batch, &minimum);
  }
  out.Reserve(4 + 3 * 4 + BatchBytes(batch, want) + 1);
  out.U32(minimum);
  for (int k = 0; k < 3; ++k) {
    if (want[k] == 0) continue;
    out.U32(static_cast<uint32_t>(RunSize(batch, k)));
    WriteRecords(out, batch, k);
  }
  out.U8(c.result == R_OK && batch.done ? 1 : 0);
}

void AttendEnum(Ctx& c, Reader& in, Writer& out) { EntryEnum(c, in, out, true); }
void EventEnum(Ctx& c, Reader& in, Writer& out) { EntryEnum(c, in, out, false); }

// 478: enumeration mode, word, set id, max, three want flags -> done (128),
// value (130: the entries left), the three counts, then the wanted records.
void EvInstEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  uint32_t word = in.U32();
  uint32_t set_id = in.U32();
  uint32_t max = in.U32();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  uint32_t minimum = 0;
  Batch batch;
  uint32_t left = 0;
  if (c.Go(in)) {
    auto it = c.session.sets.find(set_id);
    if (word != 0)
      c.result = R_BAD_REQUEST;
    else if (it == c.session.sets.end() || it->second.kind != 477)
      c.result = R_NO_SUCH_SET;
    else {
      it->second.kind = 312;  // an entry set like the event select's
      c.result = TakeBatch(c, mode, set_id, max, false, &batch, &minimum);
      it->second.kind = 477;
      left = static_cast<uint32_t>(it->second.refs.size() - it->second.next);
    }
  }
  out.Reserve(1 + 4 * 4 + BatchBytes(batch, want));
  out.U8(c.result == R_OK && batch.done ? 1 : 0);
  out.U32(c.result == R_BATCH_TOO_SMALL ? minimum : left);
  for (int k = 0; k < 3; ++k)
    out.U32(want[k] != 0 ? static_cast<uint32_t>(RunSize(batch, k)) : 0);
  for (int k = 0; k < 3; ++k)
    if (want[k] != 0) WriteRecords(out, batch, k);
}

}  // namespace

void RegisterAttendHandlers(HandlerTable* t) {
  (*t)[269] = {AttendSelect, false};
  (*t)[425] = {AttendSelectByReminders, false};
  (*t)[469] = {AttendSelectExt, false};
  (*t)[431] = {AttendSelectOnBehalf, false};
  (*t)[271] = {AttendSelectForEvInst, false};
  (*t)[310] = {AttendSelectForOwner, false};
  (*t)[312] = {EventSelectForOwner, false};
  // The events of an item for the node service: the same selection.
  (*t)[374] = {EventSelectForOwner, false};
  (*t)[477] = {EvInstSelectForOwner, false};
  (*t)[270] = {AttendEnum, false};
  (*t)[313] = {EventEnum, false};
  (*t)[478] = {EvInstEnum, false};
}

}  // namespace calserver
