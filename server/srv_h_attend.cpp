// Attendance, event and instance selects and their enumerations.
//
// A select packs what it takes when it runs (an entry per attendance for
// the attendance selects, an entry per event or instance for the owner
// selects); the enumerations hand the entries out in batches. A batch
// smaller than the server's minimum is answered 0x1323A with the minimum.
//
// A select takes only the entries the caller may see, by the rules of the
// event requests (EventSight): an entry the caller may not see is not
// selected, nor counted; one he may see only the time of is packed with its
// texts blanked. The enumerations hand out what the select packed.
#include <set>
#include <tuple>

#include "server/srv_data_events.h"
#include "server/srv_select.h"

namespace calserver {
namespace {

enum : uint32_t { R_EMPTY_INSTANCE_LIST = 0x13633 };

std::vector<uint8_t> Pack(const Event& e, Sight sight) {
  Writer w;
  PutEvent(w, e, sight);
  return std::move(w.data());
}
std::vector<uint8_t> Pack(const Event& e, const Instance& i, Sight sight) {
  Writer w;
  PutInstance(w, e, i, sight);
  return std::move(w.data());
}
std::vector<uint8_t> Pack(const Event& e, const Instance& i, const Attendance& a) {
  Writer w;
  WriteAttendanceRecord(&w, e, i, a);
  return std::move(w.data());
}

// An entry of the event alone, and an instance added to it with its
// attendances, as the owner selects pack them.
EntryRecords EventEntry(const Event& e, Sight sight) {
  EntryRecords r;
  r.event_id = e.id;
  r.event = Pack(e, sight);
  return r;
}
void AddInstance(EntryRecords* r, const Event& e, const Instance& i, Sight sight) {
  r->instances.emplace_back(i.number, Pack(e, i, sight));
  for (const Attendance& a : i.attendances) r->attendances.push_back(Pack(e, i, a));
}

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
    n += SelectAttendancesOf(c, f, item, mode == 0 ? &set.entries : nullptr);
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
          if (mode == 0) set.entries.push_back(AttendanceEntry(*e, sight, *i, a));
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
          if (a.attendee == owner) set.entries.push_back(AttendanceEntry(e, sight, i, a));
    }
    count = static_cast<uint32_t>(set.entries.size());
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
      EntryRecords r = EventEntry(e, sight);
      for (const Instance& i : e.instances) AddInstance(&r, e, i, sight);
      set.entries.push_back(std::move(r));
    }
    count = static_cast<uint32_t>(set.entries.size());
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
        if (max != 0 && set.entries.size() >= max) {
          if (more == 0) {
            more = 1;
            next_event = e.id;
            next_number = i.number;
          }
          continue;
        }
        EntryRecords r = EventEntry(e, sight);
        AddInstance(&r, e, i, sight);
        set.entries.push_back(std::move(r));
      }
    }
    count = static_cast<uint32_t>(set.entries.size());
    set_id = c.AddSet(std::move(set));
  }
  out.U32(set_id);
  out.U32(count);
  out.U8(more);
  out.EvId(next_event);
  out.U16(next_number);
}

// The next batch of an entry set: up to max entries, with the events and
// instances of the batch each once.
struct Batch {
  std::vector<const std::vector<uint8_t>*> events, instances, attendances;
  bool done = false;
};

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
  std::set<std::pair<uint32_t, uint16_t>> events_seen;
  std::set<std::tuple<uint32_t, uint16_t, uint16_t>> instances_seen;
  size_t end = set.next + max < set.entries.size() ? set.next + max : set.entries.size();
  for (size_t k = set.next; k < end; ++k) {
    const EntryRecords& r = set.entries[k];
    if (events_seen.insert({r.event_id.number, r.event_id.node}).second)
      batch->events.push_back(&r.event);
    for (const auto& i : r.instances)
      if (instances_seen.insert(std::make_tuple(r.event_id.number, r.event_id.node, i.first))
              .second)
        batch->instances.push_back(&i.second);
    for (const auto& a : r.attendances) batch->attendances.push_back(&a);
  }
  set.next = end;
  batch->done = set.next >= set.entries.size();
  return R_OK;
}

void WriteRun(Writer& out, const std::vector<const std::vector<uint8_t>*>& records) {
  out.U32(static_cast<uint32_t>(records.size()));
  for (const auto* r : records) out.Bytes(r->data(), r->size());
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
  out.U32(minimum);
  if (want[0] != 0) WriteRun(out, batch.events);
  if (want[1] != 0) WriteRun(out, batch.instances);
  if (want[2] != 0) WriteRun(out, batch.attendances);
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
      left = static_cast<uint32_t>(it->second.entries.size() - it->second.next);
    }
  }
  out.U8(c.result == R_OK && batch.done ? 1 : 0);
  out.U32(c.result == R_BATCH_TOO_SMALL ? minimum : left);
  const std::vector<const std::vector<uint8_t>*> none;
  out.U32(want[0] != 0 ? static_cast<uint32_t>(batch.events.size()) : 0);
  out.U32(want[1] != 0 ? static_cast<uint32_t>(batch.instances.size()) : 0);
  out.U32(want[2] != 0 ? static_cast<uint32_t>(batch.attendances.size()) : 0);
  for (int k = 0; k < 3; ++k) {
    if (want[k] == 0) continue;
    const auto& run = k == 0 ? batch.events : k == 1 ? batch.instances : batch.attendances;
    for (const auto* r : run) out.Bytes(r->data(), r->size());
  }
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
