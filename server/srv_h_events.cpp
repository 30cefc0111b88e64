// Event, instance and attendance requests, and the comments and attached
// files of instances.
//
// Every request checks who may read or change the entry: an id of another
// node is answered with the code of its kind (0x1321A event, 0x1321B
// instance, 0x1321C attendance), as is an id the server does not hold; a
// caller without the right gets 0x13209. Replies keep their whole shape
// whatever the result.
#include <algorithm>
#include <unordered_set>

#include "server/srv_data_events.h"
#include "server/srv_holidays.h"
#include "server/srv_user_store.h"

namespace calserver {
namespace {

// The attendances one new event may have, over all its instances.
constexpr uint64_t kMostNewAttendances = 65536;

bool SameNode(const Ctx& c, EventId id) { return id.node == c.session.node; }

// A number no event of the node has yet.
EventId NewEventId(Ctx& c) {
  EventId id{c.data.next_event_number++, c.session.node};
  while (id.number == 0 || c.data.FindEvent(id) != nullptr) id.number = c.data.next_event_number++;
  return id;
}

// The event of an id the caller may see, or null with the result set.
Event* SeenEvent(Ctx& c, EventId id, uint32_t missing, Sight* sight) {
  return SeenOrRefused(c, SameNode(c, id) ? c.data.FindEvent(id) : nullptr, missing, sight);
}

Event* ChangedEvent(Ctx& c, EventId id, uint32_t missing) {
  Event* e = SameNode(c, id) ? c.data.FindEvent(id) : nullptr;
  if (e == nullptr) {
    c.result = missing;
    return nullptr;
  }
  if (!EventMayChange(c, *e)) {
    c.result = R_NOT_ALLOWED;
    return nullptr;
  }
  return e;
}

uint32_t CheckAttendees(const Ctx& c, const std::vector<ItemId>& ids) {
  for (ItemId id : ids)
    if (c.data.FindItem(id) == nullptr) return R_NO_SUCH_ITEM;
  return R_OK;
}

std::vector<ItemId> ReadIds(Reader& in, uint32_t n) {
  std::vector<ItemId> ids;
  for (uint32_t k = 0; k < n && in.ok(); ++k) ids.push_back(in.Id());
  return ids;
}

// The event's sixth word holds the minute it was made or last given an
// attendee: what a client's new-entries check compares with the time it
// last looked.
void Stamp(const Ctx& c, Event* e) { e->word6 = ClockMinutes(c.knobs); }

// Each attendee once, however long the list (the ones seen kept in a set).
void AddAttendees(Event& e, Instance& i, const std::vector<ItemId>& ids) {
  auto key = [](ItemId id) { return uint32_t{id.node} << 16 | id.number; };
  std::unordered_set<uint32_t> seen;
  for (const Attendance& a : i.attendances) seen.insert(key(a.attendee));
  for (ItemId id : ids)
    if (seen.insert(key(id)).second) i.attendances.push_back(NewAttendance(e, i, id));
}

// The attachment description as it is kept: its third word marks that an
// attachment exists.
std::vector<uint8_t> KeptDescription(std::vector<uint8_t> d) {
  d.resize(ATTACHMENT_WIRE, 0);
  if (d[8] == 0 && d[9] == 0 && d[10] == 0 && d[11] == 0) d[11] = 1;
  return d;
}

uint32_t StringId(const Event& e, uint16_t number) { return e.id.number << 16 | number; }

// The event and instance parts of a get reply: the records, or zeros where
// the entry was not found.
void PutEventPart(Writer& out, const Event* e, Sight sight) {
  if (e != nullptr) PutEvent(out, *e, sight);
  else out.Zeros(EVENT_WIRE);
}
void PutInstancePart(Writer& out, const Event* e, const Instance* i, Sight sight) {
  if (e != nullptr) PutInstance(out, *e, *i, sight);
  else out.Zeros(INSTANCE_WIRE);
}

// 265: mode (259), notification (129), event (269), n x item id, u16 n x
// time entry (316), comment length + bytes, file length + bytes -> event id.
void Create(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  in.U16();
  EventIn rec;
  ReadEvent(in, &rec);
  std::vector<ItemId> attendees = ReadIds(in, in.U32());
  uint16_t n_times = in.U16();
  struct Time {
    uint32_t start, duration, misc;
  };
  std::vector<Time> times;
  for (uint32_t k = 0; k < n_times && in.ok(); ++k) {
    Time t;
    t.start = in.U32();
    t.duration = in.U32();
    t.misc = in.U32();
    times.push_back(t);
  }
  uint32_t comment_length = in.U32();
  std::vector<uint8_t> comment = in.Bytes(comment_length);
  uint32_t file_length = in.U32();
  std::vector<uint8_t> file = in.Bytes(file_length);
  EventId id;
  if (c.Go(in)) {
    Event e = rec.event;
    // A holiday for all made without an owner goes on the node's holiday
    // agenda (item 6), where every signed-on user of the node may add one.
    const bool nodeHoliday = e.owner.IsNull() && e.event_class == 2;
    ItemId owner = nodeHoliday ? ItemId{kHolidayItem, c.session.node}
                   : e.owner.IsNull() ? c.session.item
                                      : e.owner;
    // Each date of a holiday for all is filed for every person of the
    // node too: they count as its attendees, for its creator.
    const uint64_t each =
        attendees.size() + (nodeHoliday ? HolidayTakersBeside(c.data, owner.node, attendees) : 0);
    if (owner.node != c.session.node)
      c.result = R_OTHER_NODE;
    else if (!nodeHoliday && !c.MayActFor(owner))
      c.result = R_NOT_ALLOWED;
    else if (times.empty() || e.security_level > 4 || e.event_class > 4 || e.priority > 4)
      c.result = R_BAD_REQUEST;
    else if (static_cast<uint64_t>(times.size()) * std::max<uint64_t>(each, 1) >
             kMostNewAttendances)
      c.result = R_PAST_BOUND;
    else
      c.result = CheckAttendees(c, attendees);
    // Each instance keeps its record, its attendances and its own copy of
    // the comment and the file.
    if (c.result == R_OK)
      MayStore(c, SelfOf(c),
               times.size() * (kInstanceBytes + each * kAttendanceBytes + comment.size() +
                               file.size()));
    for (size_t k = 0; c.result == R_OK && k < times.size(); ++k)
      c.result = CheckTimes(times[k].start, e.event_class >= 1 ? 1 : times[k].duration);
    if (c.result == R_OK) {
      e.id = NewEventId(c);
      e.owner = owner;
      e.creator = e.last_writer = SelfOf(c);
      bool attached = file_length > 0 ||
                      (rec.attachment.size() == ATTACHMENT_WIRE &&
                       (rec.attachment[8] | rec.attachment[9] | rec.attachment[10] |
                        rec.attachment[11]) != 0);
      for (size_t k = 0; k < times.size(); ++k) {
        Instance i;
        i.number = static_cast<uint16_t>(k + 1);
        i.start = times[k].start;
        i.duration = e.event_class >= 1 ? 1 : times[k].duration;
        i.status_flags = static_cast<uint8_t>(times[k].misc & 1);
        i.title = e.title;
        i.comment.assign(comment.begin(), comment.end());
        if (attached) {
          i.attach_desc = KeptDescription(rec.attachment);
          i.attach_data = file;
        }
        AddAttendees(e, i, attendees);
        e.instances.push_back(i);
      }
      // A holiday for all goes into the agenda of each person of the node.
      FileNodeHoliday(c.data, &e);
      RefreshCommentSize(&e);
      Stamp(c, &e);
      id = e.id;
      c.data.events.push_back(e);
      c.changed = true;
    }
  }
  out.EvId(id);
}

// 266: event id (268), three want flags -> event (269); u16 count +
// instances (274); u32 count + attendances (276); each run when wanted.
void GetEvent(Ctx& c, Reader& in, Writer& out) {
  EventId id = in.EvId();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  const Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_EVENT, &sight) : nullptr;
  if (want[0]) PutEventPart(out, e, sight);
  if (want[1]) {
    out.U16(e != nullptr ? static_cast<uint16_t>(e->instances.size()) : 0);
    if (e != nullptr)
      for (const Instance& i : e->instances) PutInstance(out, *e, i, sight);
  }
  if (want[2]) {
    uint32_t n = 0;
    if (e != nullptr)
      for (const Instance& i : e->instances) n += static_cast<uint32_t>(i.attendances.size());
    out.U32(n);
    if (e != nullptr)
      for (const Instance& i : e->instances)
        for (const Attendance& a : i.attendances) WriteAttendanceRecord(&out, *e, i, a);
  }
}

// 275: instance id (284), three want flags -> event; instance; u32 count +
// attendances.
void GetInstance(Ctx& c, Reader& in, Writer& out) {
  EventId id = in.EvId();
  uint16_t number = in.U16();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_INSTANCE, &sight) : nullptr;
  const Instance* i = InstanceOf(c, e, number);
  if (i == nullptr) e = nullptr;
  if (want[0]) PutEventPart(out, e, sight);
  if (want[1]) PutInstancePart(out, e, i, sight);
  if (want[2]) {
    out.U32(e != nullptr ? static_cast<uint32_t>(i->attendances.size()) : 0);
    if (e != nullptr)
      for (const Attendance& a : i->attendances) WriteAttendanceRecord(&out, *e, *i, a);
  }
}

// 276: attendance id (285), three want flags -> event; instance; attendance.
void GetAttendance(Ctx& c, Reader& in, Writer& out) {
  EventId id = in.EvId();
  uint16_t number = in.U16();
  ItemId attendee = in.Id();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_ATTENDANCE, &sight) : nullptr;
  Instance* i = e != nullptr ? e->FindInstance(number) : nullptr;
  Attendance* a = i != nullptr ? i->FindAttendance(attendee) : nullptr;
  if (e != nullptr && a == nullptr) {
    c.result = R_NO_ATTENDANCE;
    e = nullptr;
  }
  if (want[0]) PutEventPart(out, e, sight);
  if (want[1]) PutInstancePart(out, e, i, sight);
  if (want[2]) {
    if (e != nullptr) WriteAttendanceRecord(&out, *e, *i, *a);
    else out.Zeros(ATTENDANCE_WIRE);
  }
}

// 267: mode, event id, instance number (280; 0: every instance), item id
// (null: every attendee) -> nothing.
void Delete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  ItemId item = in.Id();
  if (!c.Go(in)) return;
  Event* e = SameNode(c, id) ? c.data.FindEvent(id) : nullptr;
  if (e == nullptr) {
    c.result = R_NO_EVENT;
    return;
  }
  bool whole_rights = EventMayChange(c, *e);
  if (item.IsNull()) {
    if (!whole_rights) {
      c.result = R_NOT_ALLOWED;
    } else if (number == 0) {
      RemoveEvent(c.data, id);
      c.changed = true;
    } else if (e->FindInstance(number) == nullptr) {
      c.result = R_NO_INSTANCE;
    } else {
      RemoveInstance(c.data, id, number);
      c.changed = true;
    }
    return;
  }
  if (!AttendanceMayChange(c, *e, item)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  bool found = false;
  for (Instance& i : e->instances) {
    if (number != 0 && i.number != number) continue;
    auto end = std::remove_if(i.attendances.begin(), i.attendances.end(),
                              [&](const Attendance& a) { return a.attendee == item; });
    found = found || end != i.attendances.end();
    i.attendances.erase(end, i.attendances.end());
  }
  if (!found) c.result = R_NO_ATTENDANCE;
  else c.changed = true;
}

// 268: mode, event (269) -> nothing. Owner, creator and the carried words
// stay the server's; the texts, level, class and priority change.
void Write(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventIn rec;
  ReadEvent(in, &rec);
  if (!c.Go(in)) return;
  Event* e = ChangedEvent(c, rec.event.id, R_NO_EVENT);
  if (e == nullptr) return;
  const Event& n = rec.event;
  if (n.security_level > 4 || n.event_class > 4 || n.priority > 4) {
    c.result = R_BAD_REQUEST;
    return;
  }
  e->title = n.title;
  e->security_level = n.security_level;
  e->event_class = n.event_class;
  e->priority = n.priority;
  e->word5 = n.word5;
  e->word8 = n.word8;  // the sixth word keeps the server's stamp
  e->last_writer = SelfOf(c);
  // A description sent with the event renames the attachment of every
  // instance that has one, and declares one on the others when its third
  // word says so; the attached bytes stay. None sent changes nothing.
  const std::vector<uint8_t>& d = rec.attachment;
  bool declared = d.size() == ATTACHMENT_WIRE && (d[8] | d[9] | d[10] | d[11]) != 0;
  if (std::any_of(d.begin(), d.end(), [](uint8_t b) { return b != 0; }))
    for (Instance& i : e->instances)
      if (!i.attach_desc.empty() || declared) i.attach_desc = KeptDescription(d);
  c.changed = true;
}

bool Personal(const Event& e, const Instance& i, ItemId item) {
  return e.owner == item && i.attendances.size() == 1 && i.attendances[0].attendee == item;
}

// 273: event id, item id -> flag (286).
void EventIsPersonal(Ctx& c, Reader& in, Writer& out) {
  EventId id = in.EvId();
  ItemId item = in.Id();
  Sight sight;
  const Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_EVENT, &sight) : nullptr;
  bool personal = e != nullptr && !e->instances.empty();
  if (e != nullptr)
    for (const Instance& i : e->instances) personal = personal && Personal(*e, i, item);
  out.U8(personal ? 1 : 0);
}

// 274: instance id, item id -> flag (128).
void InstanceIsPersonal(Ctx& c, Reader& in, Writer& out) {
  EventId id = in.EvId();
  uint16_t number = in.U16();
  ItemId item = in.Id();
  Sight sight;
  Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_INSTANCE, &sight) : nullptr;
  Instance* i = InstanceOf(c, e, number);
  out.U8(i != nullptr && Personal(*e, *i, item) ? 1 : 0);
}

// 277: mode, instance (274) -> nothing.
void InstanceWrite(Ctx& c, Reader& in, Writer&) {
  in.U32();
  InstanceIn rec;
  ReadInstance(in, &rec);
  if (!c.Go(in)) return;
  Event* e = ChangedEvent(c, rec.event, R_NO_INSTANCE);
  Instance* i = InstanceOf(c, e, rec.instance.number);
  if (i == nullptr) return;
  const Instance& n = rec.instance;
  if ((c.result = CheckTimes(n.start, n.duration)) != R_OK) return;
  if (i->start != n.start || i->duration != n.duration)
    for (Attendance& a : i->attendances) {
      a.start = n.start;
      a.duration = n.duration;
    }
  i->word1 = n.word1;
  i->word3 = n.word3;
  i->status_flags = n.status_flags;
  i->byte5 = n.byte5;
  i->start = n.start;
  i->duration = n.duration;
  i->word6_4 = n.word6_4;
  i->location = n.location;
  i->title = n.title;
  c.changed = true;
}

// 278: mode, attendance (276) -> nothing.
void AttendanceWrite(Ctx& c, Reader& in, Writer&) {
  in.U32();
  AttendanceIn rec;
  ReadAttendance(in, &rec);
  if (!c.Go(in)) return;
  Event* e = SameNode(c, rec.event) ? c.data.FindEvent(rec.event) : nullptr;
  Instance* i = e != nullptr ? e->FindInstance(rec.instance) : nullptr;
  Attendance* a = i != nullptr ? i->FindAttendance(rec.attendance.attendee) : nullptr;
  if (a == nullptr) {
    c.result = R_NO_ATTENDANCE;
    return;
  }
  if (!AttendanceMayChange(c, *e, a->attendee)) {
    c.result = R_NOT_ALLOWED;
    return;
  }
  const Attendance& n = rec.attendance;
  bool replies_ok = std::all_of(n.reply, n.reply + 8, [](uint8_t b) { return b <= 1; });
  if (CheckTimes(n.start, n.duration) != R_OK || n.word3 > 2 || n.flags9 >= 16384 || !replies_ok) {
    c.result = R_BAD_REQUEST;
    return;
  }
  *a = n;
  c.changed = true;
}

// 279: mode, instance id, item id -> nothing.
void AttendanceAdd(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  ItemId item = in.Id();
  if (!c.Go(in)) return;
  Event* e = ChangedEvent(c, id, R_NO_INSTANCE);
  Instance* i = InstanceOf(c, e, number);
  if (i == nullptr) return;
  if (c.data.FindItem(item) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else if (i->FindAttendance(item) != nullptr) {
    c.result = R_ALREADY;
  } else if (MayStore(c, ChargedTo(*e), kAttendanceBytes)) {
    i->attendances.push_back(NewAttendance(*e, *i, item));
    Stamp(c, e);
    c.changed = true;
  }
}

// 292: mode, instance id, start (273), duration (278) -> nothing.
void SimpleTimeChange(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  uint32_t start = in.U32();
  uint32_t duration = in.U32();
  if (!c.Go(in)) return;
  Event* e = ChangedEvent(c, id, R_NO_INSTANCE);
  Instance* i = InstanceOf(c, e, number);
  if (i == nullptr || (c.result = CheckTimes(start, duration)) != R_OK) return;
  i->start = start;
  i->duration = duration;
  for (Attendance& a : i->attendances) {
    a.start = start;
    a.duration = duration;
    if (a.attendee == e->owner) a.reply[2] = a.reply[3] = 1;
  }
  c.changed = true;
}

// 363: mode, event id, limit (u16) -> count (u16): the instances, counted
// up to the limit, as the local store counts them.
void NumInstances(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  EventId id = in.EvId();
  uint16_t limit = in.U16();
  Sight sight;
  const Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_EVENT, &sight) : nullptr;
  size_t n = e != nullptr ? e->instances.size() : 0;
  out.U16(static_cast<uint16_t>(std::min<size_t>(n, limit)));
}

}  // namespace

// A new event of one instance copied from a source instance: the source's
// duration at the new start, its attendees; the copy belongs to the
// source's owner when the caller may act for it, else to the caller.
uint32_t CopyInstance(Ctx& c, const Event& src, const Instance& si, uint32_t start,
                      EventId* new_id) {
  uint32_t rc = CheckTimes(start, si.duration);
  if (rc != R_OK) return rc;
  if (!MayStore(c, SelfOf(c), StoredBytesOf(si))) return c.result;
  Event e = src;
  e.instances.clear();
  e.id = NewEventId(c);
  if (!c.MayActFor(e.owner)) e.owner = c.session.item;
  e.creator = e.last_writer = SelfOf(c);
  Instance i = si;
  i.number = 1;
  i.start = start;
  for (Attendance& a : i.attendances) {
    a.start = start;
    a.duration = i.duration;
  }
  e.instances.push_back(i);
  RefreshCommentSize(&e);
  Stamp(c, &e);
  *new_id = e.id;
  c.data.events.push_back(e);
  c.changed = true;
  return R_OK;
}

// A copy of instance si added to its own event e: the next instance number,
// the source's record and attendees at the new start with the source's
// duration; each attendee's part starts afresh. The caller must be allowed
// to change the event.
uint32_t CopyInstanceIntoEvent(Ctx& c, Event* e, const Instance& si, uint32_t start,
                               uint16_t* new_number) {
  if (!EventMayChange(c, *e)) return R_NOT_ALLOWED;
  uint32_t rc = CheckTimes(start, si.duration);
  if (rc != R_OK) return rc;
  if (!MayStore(c, ChargedTo(*e), kInstanceBytes + si.attendances.size() * kAttendanceBytes))
    return c.result;
  Instance i = si;
  i.number = e->NextInstanceNumber();
  i.start = start;
  i.word6_4 = 0;
  i.attendances.clear();
  i.comment.clear();
  i.attach_desc.clear();
  i.attach_data.clear();
  for (const Attendance& a : si.attendances) i.attendances.push_back(NewAttendance(*e, i, a.attendee));
  if (!i.attendances.empty()) Stamp(c, e);
  *new_number = i.number;
  e->instances.push_back(i);
  c.changed = true;
  return R_OK;
}

uint32_t CopyInstanceByMode(Ctx& c, uint32_t mode, Event* e, Sight sight, uint16_t number,
                            uint32_t start, EventId* new_id, uint16_t* new_number) {
  *new_id = EventId();
  *new_number = 0;
  bool new_event = (mode & COPY_NEW_EVENT) != 0 || mode == COPY_MODE_NEW;
  if (!new_event && mode != COPY_MODE_OWN) return R_BAD_REQUEST;
  Instance* i = InstanceOf(c, e, number);
  if (i == nullptr) return c.result;
  if (sight != Sight::kWhole) return R_NOT_ALLOWED;
  Instance si = *i;  // the data's vectors may grow under the copy
  uint32_t rc;
  if (new_event) {
    Event src = *e;
    rc = CopyInstance(c, src, si, start, new_id);
    if (rc == R_OK) *new_number = 1;
  } else {
    rc = CopyInstanceIntoEvent(c, e, si, start, new_number);
    if (rc == R_OK) *new_id = e->id;
  }
  return rc;
}

namespace {

// 382: mode, source instance id (284), new start (273) -> instance id. The
// mode says where the copy goes (see CopyInstanceByMode).
void CreateCopy(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  uint32_t start = in.U32();
  Sight sight;
  EventId new_id;
  uint16_t new_number = 0;
  Event* e = c.Go(in) ? SeenEvent(c, id, R_NO_INSTANCE, &sight) : nullptr;
  if (e != nullptr) c.result = CopyInstanceByMode(c, mode, e, sight, number, start, &new_id, &new_number);
  out.EvId(new_id);
  out.U16(c.result == R_OK ? new_number : 0);
}

// 488: mode, event id, instance (274), n x item id -> instance id.
void InstanceAdd(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  EventId id = in.EvId();
  InstanceIn rec;
  ReadInstance(in, &rec);
  std::vector<ItemId> attendees = ReadIds(in, in.U32());
  uint16_t number = 0;
  if (c.Go(in)) {
    Event* e = ChangedEvent(c, id, R_NO_EVENT);
    if (e != nullptr && (c.result = CheckTimes(rec.instance.start, rec.instance.duration)) == R_OK &&
        (c.result = CheckAttendees(c, attendees)) == R_OK &&
        MayStore(c, ChargedTo(*e), kInstanceBytes + attendees.size() * kAttendanceBytes)) {
      Instance i = rec.instance;
      i.number = e->NextInstanceNumber();
      i.attendances.clear();
      i.comment.clear();
      i.attach_desc.clear();
      i.attach_data.clear();
      AddAttendees(*e, i, attendees);
      if (!i.attendances.empty()) Stamp(c, e);
      number = i.number;
      e->instances.push_back(i);
      c.changed = true;
    }
  }
  out.EvId(c.result == R_OK ? id : EventId());
  out.U16(number);
}

// 486: mode, event id -> nothing. Removes an event left without instances.
void ResidueDelete(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventId id = in.EvId();
  if (!c.Go(in)) return;
  Event* e = ChangedEvent(c, id, R_NO_EVENT);
  if (e != nullptr && e->instances.empty()) {
    RemoveEvent(c.data, id);
    c.changed = true;
  }
}

struct Target {
  EventId id;
  uint16_t number = 0;
};

Target ReadTarget(Reader& in) {
  in.U32();
  Target t;
  t.id = in.EvId();
  t.number = in.U16();
  return t;
}

// The instance named by t when the caller may see it whole (or change it).
Instance* Find(Ctx& c, const Target& t, bool change, Event** event) {
  Event* e = nullptr;
  if (change) {
    e = ChangedEvent(c, t.id, R_NO_INSTANCE);
  } else {
    Sight sight;
    e = SeenEvent(c, t.id, R_NO_INSTANCE, &sight);
    if (e != nullptr && sight != Sight::kWhole) {
      c.result = R_NOT_ALLOWED;
      e = nullptr;
    }
  }
  Instance* i = InstanceOf(c, e, t.number);
  *event = e;
  return i;
}

// The instance of a request that carries nothing after its target: the
// target read, then found as Find finds it once the request is whole.
Instance* FindRequested(Ctx& c, Reader& in, bool change, Event** event) {
  Target t = ReadTarget(in);
  *event = nullptr;
  return c.Go(in) ? Find(c, t, change, event) : nullptr;
}

// 280: mode, instance id -> length (130), the comment's bytes.
void CommentGet(Ctx& c, Reader& in, Writer& out) {
  Event* e;
  Instance* i = FindRequested(c, in, false, &e);
  if (i != nullptr && i->comment.empty()) c.result = R_NO_STREAM;
  if (c.result != R_OK) i = nullptr;
  out.U32(i != nullptr ? static_cast<uint32_t>(i->comment.size()) : 0);
  if (i != nullptr) out.Bytes(i->comment.data(), i->comment.size());
}

// 281: mode, instance id, length (130), bytes -> string id (288). Length 0
// removes the comment.
void CommentReplace(Ctx& c, Reader& in, Writer& out) {
  Target t = ReadTarget(in);
  uint32_t n = in.U32();
  std::vector<uint8_t> text = in.Bytes(n);
  Event* e;
  Instance* i = c.Go(in) ? Find(c, t, true, &e) : nullptr;
  if (i != nullptr && !MayStore(c, ChargedTo(*e), text.size(), i->comment.size())) i = nullptr;
  uint32_t sid = 0;
  if (i != nullptr) {
    i->comment.assign(text.begin(), text.end());
    RefreshCommentSize(e);
    sid = StringId(*e, i->number);
    c.changed = true;
  }
  out.U32(sid);
}

// 282: mode, instance id -> nothing.
void CommentRemove(Ctx& c, Reader& in, Writer&) {
  Event* e;
  Instance* i = FindRequested(c, in, true, &e);
  if (i != nullptr) {
    i->comment.clear();
    RefreshCommentSize(e);
    c.changed = true;
  }
}

// 308: mode, instance id -> size (130).
void CommentSize(Ctx& c, Reader& in, Writer& out) {
  Event* e;
  Instance* i = FindRequested(c, in, false, &e);
  if (i != nullptr && i->comment.empty()) c.result = R_NO_STREAM;
  out.U32(c.result == R_OK ? static_cast<uint32_t>(i->comment.size()) : 0);
}

// 283: mode, instance id -> description (287), size (130), the bytes.
void AttachGet(Ctx& c, Reader& in, Writer& out) {
  Event* e;
  Instance* i = FindRequested(c, in, false, &e);
  if (i != nullptr && i->attach_desc.empty()) c.result = R_NO_STREAM;
  PutAttachment(c, out, i);
}

// 284: mode, instance id, description (287), length (130), bytes -> string
// id (288).
void AttachReplace(Ctx& c, Reader& in, Writer& out) {
  Target t = ReadTarget(in);
  std::vector<uint8_t> desc = in.Bytes(ATTACHMENT_WIRE);
  uint32_t n = in.U32();
  std::vector<uint8_t> data = in.Bytes(n);
  Event* e;
  Instance* i = c.Go(in) ? Find(c, t, true, &e) : nullptr;
  if (i != nullptr && !MayStore(c, ChargedTo(*e), data.size(), i->attach_data.size())) i = nullptr;
  uint32_t sid = 0;
  if (i != nullptr) {
    i->attach_desc = KeptDescription(desc);
    i->attach_data = std::move(data);
    sid = StringId(*e, i->number);
    c.changed = true;
  }
  out.U32(sid);
}

// 285: mode, instance id -> nothing.
void AttachRemove(Ctx& c, Reader& in, Writer&) {
  Event* e;
  Instance* i = FindRequested(c, in, true, &e);
  if (i != nullptr) {
    i->attach_desc.clear();
    i->attach_data.clear();
    c.changed = true;
  }
}

// 309: mode, instance id -> size (130).
void AttachSize(Ctx& c, Reader& in, Writer& out) {
  Event* e;
  Instance* i = FindRequested(c, in, false, &e);
  if (i != nullptr && i->attach_desc.empty()) c.result = R_NO_STREAM;
  out.U32(c.result == R_OK ? static_cast<uint32_t>(i->attach_data.size()) : 0);
}

// 400: mode, request id (267) -> size (130), the bytes: the message of the
// mail posted under that request, for its sender and its recipients.
void StreamByRequest(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t request = in.U32();
  const Mail* m = nullptr;
  if (c.Go(in)) {
    m = c.data.FindMail(request);
    bool allowed = m != nullptr && c.MayActFor(m->sender);
    if (m != nullptr)
      for (ItemId r : m->recipients) allowed = allowed || c.MayActFor(r);
    if (m == nullptr) c.result = R_NO_MAIL_STREAM;
    else if (!allowed) c.result = R_NOT_ALLOWED;
  }
  if (c.result != R_OK) {
    out.U32(0);
    return;
  }
  out.U32(static_cast<uint32_t>(m->message.size() + 1));
  out.Bytes(m->message.c_str(), m->message.size() + 1);
}

}  // namespace

void RegisterEventHandlers(HandlerTable* t) {
  (*t)[265] = {Create, false};
  (*t)[266] = {GetEvent, false};
  (*t)[267] = {Delete, false};
  (*t)[268] = {Write, false};
  (*t)[273] = {EventIsPersonal, false};
  (*t)[274] = {InstanceIsPersonal, false};
  (*t)[275] = {GetInstance, false};
  (*t)[276] = {GetAttendance, false};
  (*t)[277] = {InstanceWrite, false};
  (*t)[278] = {AttendanceWrite, false};
  (*t)[279] = {AttendanceAdd, false};
  (*t)[292] = {SimpleTimeChange, false};
  (*t)[363] = {NumInstances, false};
  (*t)[382] = {CreateCopy, false};
  (*t)[488] = {InstanceAdd, false};
  (*t)[486] = {ResidueDelete, false};
  (*t)[280] = {CommentGet, false};
  (*t)[281] = {CommentReplace, false};
  (*t)[282] = {CommentRemove, false};
  (*t)[283] = {AttachGet, false};
  (*t)[284] = {AttachReplace, false};
  (*t)[285] = {AttachRemove, false};
  (*t)[308] = {CommentSize, false};
  (*t)[309] = {AttachSize, false};
  (*t)[400] = {StreamByRequest, false};
}

}  // namespace calserver
