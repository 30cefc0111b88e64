// Records, rights and model changes shared by the event families.
#include "server/srv_data_events.h"

#include <algorithm>

#include "server/srv_select.h"

namespace calserver {
namespace {

// Decides what the caller may see or change of an event, reads and writes event records on the
// wire, and removes events and instances from the data. EventSight comes first in most paths: its
// result picks the events a selection walks and goes on to the Put functions, which tell the
// record writers whether the sight is less than whole. A selection gives either packed records or
// EntryRefs, which hold positions together with ids so that EntryFinder can find the entries again
// after the data has changed.
std::string Text(const std::vector<uint8_t>& b) {
  // A fixed-width wire text ends at its first zero; without one, the full width is the text.
  size_t n = 0;
  while (n < b.size() && b[n] != 0) ++n;
  return std::string(b.begin(), b.begin() + static_cast<long>(n));
}

// The two-bit access level that an access-type-1 rights word gives for an
// entry security level (3, public, is always 3).
uint32_t GrantedLevel(uint32_t word, uint32_t level) {
  // Level 3 has no bits of its own, so level 4 takes the fourth pair, bits 6 and 7. The word 0x44
  // gives 1 for levels 1 and 4, and 0 for levels 0 and 2.
  switch (level) {
    case 0: return word & 3;
    case 1: return (word >> 2) & 3;
    case 2: return (word >> 4) & 3;
    case 3: return 3;
    case 4: return (word >> 6) & 3;
    default: return 0;
  }
}

// The designate's rights word on the grantor's entries: the access-type-2
// record of the pair; a designate named without one has every right the
// rules allow (word 0).
uint32_t DesignateWord(const Ctx& c, ItemId grantor) {
  ItemId self = SelfOf(c);
  for (const Right& r : c.data.rights)
    if (r.access_type == 2 && r.grantor == grantor && r.grantee == self) return r.bits;
  return 0;
}

// The owner himself (working as himself) or the node's administrator.
bool OwnerOrAdmin(const Ctx& c, ItemId owner) {
  // A designate session does not count as the owner even when its item is the owner; it has to
  // pass the designate's rights instead.
  if (!c.session.designate && c.session.item == owner) return true;
  ItemId self = SelfOf(c);
  // The administrator is item 1 of the owner's own node; item 1 of another node gets nothing here.
  // Testing self keeps a designate of item 1 from gaining these powers.
  return self.number == 1 && self.node == owner.node;
}

// The bits forbid rather than grant, so word 0 shows everything up to level 3. At level 0, word
// 0x20 leaves the time only and 0x24 leaves nothing, while 0x4 alone still gives the whole entry,
// as the whole bit is tested first.
Sight DesignateSight(uint32_t word, uint32_t level) {
  // The bits do not run in level order: level 1 has the higher bit of the last two, in both
  // tables.
  static const uint32_t whole_unless[3] = {0x20, 0x80, 0x40};
  static const uint32_t time_unless[3] = {0x4, 0x10, 0x8};
  // Levels 3 and up must return before the look-ups below, as the tables end at level 2.
  if (level == 3) return Sight::kWhole;
  if (level > 3) return Sight::kNothing;
  if ((word & whole_unless[level]) == 0) return Sight::kWhole;
  return (word & time_unless[level]) == 0 ? Sight::kTime : Sight::kNothing;
}

// Unlike sight, changing a public entry (level 3) can be forbidden, by bit 0x800. Level 4 is
// closed to designates whatever the word says.
bool DesignateMayChange(uint32_t word, uint32_t level) {
  static const uint32_t change_unless[4] = {0x100, 0x400, 0x200, 0x800};
  return level < 4 && (word & change_unless[level]) == 0;
}

// Attending a single occurrence is enough, and EventSight then opens the whole event.
bool Attends(const Event& e, ItemId item) {
  for (const Instance& i : e.instances)
    for (const Attendance& a : i.attendances)
      if (a.attendee == item) return true;
  return false;
}

}  // namespace

// The item of whoever is really signed on: in a designate session that is session.self, not
// session.item.
ItemId SelfOf(const Ctx& c) { return c.session.designate ? c.session.self : c.session.item; }

// Each call takes the next bytes of the record, so the order of these lines is the wire layout and
// may not be changed.
void ReadEvent(Reader& in, EventIn* out) {
  Event& e = out->event;
  e.id = in.EvId();
  e.owner = in.Id();
  e.creator = in.Id();
  e.comment_size = in.U32();
  e.word5 = in.U32();
  e.word6 = in.U32();
  e.last_writer = in.Id();
  e.word8 = in.U32();
  e.security_level = in.U32();
  e.pair10[0] = in.U16();
  e.pair10[1] = in.U16();
  e.event_class = in.U16();
  e.word12 = in.U32();
  e.priority = in.U16();
  e.byte14 = in.U8();
  e.byte15 = in.U8();
  // Kept beside the event, because in the data an attachment belongs to an instance.
  out->attachment = in.Bytes(ATTACHMENT_WIRE);
  e.title = Text(in.Bytes(65));
}

void ReadInstance(Reader& in, InstanceIn* out) {
  Instance& i = out->instance;
  i.word1 = in.U32();
  out->event = in.EvId();
  i.number = in.U16();
  i.word3 = in.U16();
  i.status_flags = in.U8();
  i.byte5 = in.U8();
  i.start = in.U32();
  i.duration = in.U32();
  // Dropped, yet it has to be read so that the fields after it line up.
  in.U32();  // the attendee count is the server's own
  i.word6_4 = in.U32();
  i.location = Text(in.Bytes(33));
  i.title = Text(in.Bytes(65));
}

void ReadAttendance(Reader& in, AttendanceIn* out) {
  Attendance& a = out->attendance;
  out->event = in.EvId();
  out->instance = in.U16();
  a.attendee = in.Id();
  a.word2 = in.U32();
  a.word3 = in.U32();
  a.items4[0] = in.Id();
  a.items4[1] = in.Id();
  a.start = in.U32();
  a.duration = in.U32();
  a.reminder_flags = in.U8();
  a.reminder_lead = in.U32();
  a.word8 = in.U32();
  a.flags9 = in.U32();
  std::vector<uint8_t> reply = in.Bytes(8);
  // Bounded by both sizes, so a short read leaves the remaining reply bytes at zero.
  for (size_t k = 0; k < reply.size() && k < 8; ++k) a.reply[k] = reply[k];
}

// A null grantee finds the record that applies to everybody. The first match counts if there are
// several.
Right* FindRight(Data& d, ItemId grantor, ItemId grantee, uint32_t type) {
  for (Right& r : d.rights)
    if (r.grantor == grantor && r.grantee == grantee && r.access_type == type) return &r;
  return nullptr;
}

// The tests run from the strongest standing to the weakest, and the first that gives any sight
// decides.
Sight EventSight(const Ctx& c, const Event& e) {
  if (!c.session.signed_on) return Sight::kNothing;
  if (OwnerOrAdmin(c, e.owner)) return Sight::kWhole;
  // A designate, working as one or not, sees by the designate's rights.
  if (c.MayActFor(e.owner)) {
    Sight s = DesignateSight(DesignateWord(c, e.owner), e.security_level);
    // A designate whose rights show nothing is not refused yet: an invitation or a grant of his
    // own may still open the event.
    if (s != Sight::kNothing) return s;
  }
  // The signed-on item's own standing: a designate does not borrow the
  // grantor's invitations or grants.
  ItemId self = SelfOf(c);
  if (Attends(e, self) || e.security_level == 3) return Sight::kWhole;
  Right* r = FindRight(c.data, e.owner, self, 1);
  // The record for everybody is read only when the caller has none of his own, so a personal
  // record can also give less than the general one.
  if (r == nullptr) r = FindRight(c.data, e.owner, ItemId(), 1);
  uint32_t level = r != nullptr ? GrantedLevel(r->bits, e.security_level) : 0;
  // Level 2 shows nothing, just like 0. For an event of security level 1, bits 0x4 give the time
  // and 0xC the whole entry.
  return level == 3 ? Sight::kWhole : level == 1 ? Sight::kTime : Sight::kNothing;
}

bool EventMayChange(const Ctx& c, const Event& e) {
  if (!c.session.signed_on) return false;
  if (OwnerOrAdmin(c, e.owner)) return true;
  if (c.MayActFor(e.owner) && DesignateMayChange(DesignateWord(c, e.owner), e.security_level))
    return true;
  // The creator keeps the right to change an event made for another owner, but only while he can
  // still see it.
  return e.creator == SelfOf(c) && EventSight(c, e) != Sight::kNothing;
}

bool AttendanceMayChange(const Ctx& c, const Event& e, ItemId attendee) {
  // Whoever may act for the attendee can change that attendance in an event he may not change
  // otherwise, provided he can see it.
  return EventMayChange(c, e) || (c.MayActFor(attendee) && EventSight(c, e) != Sight::kNothing);
}

// The caller picks the result code for a missing event. *sight is left untouched in that case, so
// it may be read only when an event is returned.
Event* SeenOrRefused(Ctx& c, Event* e, uint32_t missing, Sight* sight) {
  if (e == nullptr) {
    c.result = missing;
    return nullptr;
  }
  *sight = EventSight(c, *e);
  if (*sight == Sight::kNothing) {
    c.result = R_NOT_ALLOWED;
    return nullptr;
  }
  return e;
}

Instance* InstanceOf(Ctx& c, Event* e, uint16_t number) {
  Instance* i = e != nullptr ? e->FindInstance(number) : nullptr;
  // A null event leaves c.result alone, so the code SeenOrRefused set is not overwritten when the
  // two are chained.
  if (e != nullptr && i == nullptr) c.result = R_NO_INSTANCE;
  return i;
}

void PutEvent(Writer& w, const Event& e, Sight sight) {
  WriteEventRecord(&w, e, sight != Sight::kWhole);
}

void PutInstance(Writer& w, const Event& e, const Instance& i, Sight sight) {
  WriteInstanceRecord(&w, e, i, sight != Sight::kWhole);
}

void PutAttachment(const Ctx& c, Writer& w, const Instance* i) {
  // Even a failed request gets a description and a length, as zeros, so the reply keeps its shape.
  if (c.result != R_OK || i == nullptr) {
    w.Zeros(ATTACHMENT_WIRE);
    w.U32(0);
    return;
  }
  w.Bytes(i->attach_desc.data(), ATTACHMENT_WIRE);
  w.U32(static_cast<uint32_t>(i->attach_data.size()));
  w.Bytes(i->attach_data.data(), i->attach_data.size());
}

// The event's record comes ready packed and is copied into the entry, which lets one packing serve
// many attendances.
EntryRecords AttendanceEntry(const std::vector<uint8_t>& event_record, const Event& e,
                             Sight sight, const Instance& i, const Attendance& a) {
  EntryRecords r;
  r.event_id = e.id;
  Writer wi, wa;
  PutInstance(wi, e, i, sight);
  WriteAttendanceRecord(&wa, e, i, a);
  r.event = event_record;
  r.instances.emplace_back(i.number, std::move(wi.data()));
  r.attendances.push_back(std::move(wa.data()));
  return r;
}

namespace {

// The sight a resource's own viewing record (access type 1, the caller's
// or else the one for everybody) gives on the entries that book it, for a
// caller who may not see them otherwise: who may see when a room is booked
// is the room's to say. Nothing for a person's agenda.
Sight BookingSight(const Ctx& c, const Event& e, ItemId agenda) {
  const Item* resource = c.data.FindItem(agenda);
  if (!c.session.signed_on || resource == nullptr || resource->item_class != 1)
    return Sight::kNothing;
  // The grantor is the resource, not the event's owner, but the level is still picked by the
  // event's security level.
  Right* r = FindRight(c.data, agenda, SelfOf(c), 1);
  if (r == nullptr) r = FindRight(c.data, agenda, ItemId(), 1);
  uint32_t level = r != nullptr ? GrantedLevel(r->bits, e.security_level) : 0;
  return level == 3 ? Sight::kWhole : level == 1 ? Sight::kTime : Sight::kNothing;
}

// Calls take(e, sight, i, a) for each attendance of item's agenda that f
// selects and the caller may see, in the order of the data; their count.
template <typename Take>
uint32_t WalkSelectedAttendances(const Ctx& c, const AttendFilter& f, ItemId item, Take take) {
  uint32_t n = 0;
  for (const Event& e : c.data.events) {
    Sight sight = EventSight(c, e);
    // The resource's record is a fallback: it never narrows a sight the caller already has.
    if (sight == Sight::kNothing) sight = BookingSight(c, e, item);
    if (sight == Sight::kNothing) continue;
    for (const Instance& i : e.instances)
      for (const Attendance& a : i.attendances) {
        // Each matching attendance counts by itself, so an item in three occurrences of one event
        // adds three.
        if (!(a.attendee == item) || !AttendanceSelected(f, e, i, a)) continue;
        ++n;
        take(e, sight, i, a);
      }
  }
  return n;
}

}  // namespace

uint32_t SelectAttendancesOf(const Ctx& c, const AttendFilter& f, ItemId item,
                             std::vector<EntryRecords>* entries) {
  // The event's record is packed once for all its attendances.
  const Event* packed = nullptr;
  std::vector<uint8_t> record;
  return WalkSelectedAttendances(
      c, f, item, [&](const Event& e, Sight sight, const Instance& i, const Attendance& a) {
        // With no list to fill, the walk only counts.
        if (entries == nullptr) return;
        // The walk finishes one event before the next, so comparing addresses with the last one
        // packed is enough.
        if (packed != &e) {
          Writer w;
          PutEvent(w, e, sight);
          record = std::move(w.data());
          packed = &e;
        }
        entries->push_back(AttendanceEntry(record, e, sight, i, a));
      });
}

uint32_t SelectAttendanceRefsOf(const Ctx& c, const AttendFilter& f, ItemId item,
                                std::vector<EntryRef>* refs) {
  return WalkSelectedAttendances(
      c, f, item, [&](const Event& e, Sight sight, const Instance& i, const Attendance& a) {
        if (refs != nullptr) refs->push_back(MakeEntryRef(c.data, e, sight, &i, &a));
      });
}

EntryRef MakeEntryRef(const Data& d, const Event& e, Sight sight, const Instance* i,
                      const Attendance* a) {
  EntryRef r;
  r.event = e.id;
  // Positions come from pointer subtraction, so e must be an element of d.events itself, and i and
  // a elements of their own vectors; copies would give meaningless positions.
  r.event_pos = static_cast<uint32_t>(&e - d.events.data());
  r.sight = static_cast<uint8_t>(sight);
  if (i != nullptr) {
    r.instance_pos = static_cast<int32_t>(i - e.instances.data());
    r.instance_number = i->number;
    if (a != nullptr) {
      r.attendance_pos = static_cast<int32_t>(a - i->attendances.data());
      r.attendee = a->attendee;
    }
  }
  return r;
}

namespace {
// The node fills the low 16 bits below the number, so different ids cannot share a key: number 5
// on node 2 gives 327682.
uint64_t EventKey(EventId id) { return static_cast<uint64_t>(id.number) << 16 | id.node; }
}  // namespace

const Event* EntryFinder::EventOf(const EntryRef& r) {
  // The position is trusted only if the same id still sits there; a removal earlier in the list
  // shifts the later events.
  if (r.event_pos < d_.events.size() && d_.events[r.event_pos].id == r.event)
    return &d_.events[r.event_pos];
  // The data changed since the select: look the event up by its id.
  if (!indexed_) {
    index_.reserve(d_.events.size());
    for (size_t k = 0; k < d_.events.size(); ++k)
      index_.emplace_back(EventKey(d_.events[k].id), static_cast<uint32_t>(k));
    std::sort(index_.begin(), index_.end());
    indexed_ = true;
  }
  // Position 0 makes this the smallest pair with the key, so of several events with one id the
  // first is found.
  auto it = std::lower_bound(index_.begin(), index_.end(),
                             std::make_pair(EventKey(r.event), uint32_t{0}));
  // lower_bound stops at the next larger key when the id is gone, hence the second test.
  if (it == index_.end() || it->first != EventKey(r.event)) return nullptr;
  return &d_.events[it->second];
}

// On false, now may already hold the event or the instance, so it is to be used only when the
// result is true.
bool EntryFinder::Find(const EntryRef& r, EntryNow* now) {
  const Event* e = EventOf(r);
  if (e == nullptr) return false;
  *now = EntryNow();
  now->event = e;
  // The sight is the one found at the select; rights changed since then are not looked at again.
  now->sight = static_cast<Sight>(r.sight);
  // A negative position marks a reference to the event alone, and likewise below to an instance
  // without an attendance.
  if (r.instance_pos < 0) return true;
  const Instance* i = nullptr;
  size_t ip = static_cast<size_t>(r.instance_pos);
  if (ip < e->instances.size() && e->instances[ip].number == r.instance_number) {
    i = &e->instances[ip];
  } else {
    for (const Instance& k : e->instances)
      if (k.number == r.instance_number) i = &k;
  }
  if (i == nullptr) return false;
  now->instance = i;
  if (r.attendance_pos < 0) return true;
  size_t ap = static_cast<size_t>(r.attendance_pos);
  if (ap < i->attendances.size() && i->attendances[ap].attendee == r.attendee) {
    now->attendance = &i->attendances[ap];
  } else {
    for (const Attendance& a : i->attendances)
      if (now->attendance == nullptr && a.attendee == r.attendee) now->attendance = &a;
  }
  return now->attendance != nullptr;
}

uint32_t CheckTimes(uint32_t start, uint32_t duration) {
  if (start == 0) return R_BAD_START;
  if (duration == 0) return R_BAD_REQUEST;
  // Added in 64 bits, because a 32-bit sum would wrap and pass. Start 0xFFFFFFFE with duration 1
  // just fits; one minute more is refused.
  if (static_cast<uint64_t>(start) + duration > 0xFFFFFFFFu) return R_BAD_END;
  return R_OK;
}

Attendance NewAttendance(const Event& e, const Instance& i, ItemId attendee) {
  Attendance a;
  a.attendee = attendee;
  // The attendance gets its own copy of the times, so a later change to the instance does not
  // reach it by itself.
  a.start = i.start;
  a.duration = i.duration;
  a.reply[5] = 1;  // the time is accepted
  if (attendee == e.owner) {
    a.reply[2] = a.reply[3] = 1;  // the owner has answered, and attends
    a.flags9 = 0;
  } else {
    a.flags9 = 1;  // new to the attendee
  }
  return a;
}

// The event carries the size of its longest comment over all instances, terminating zero included:
// "abc" counts as 4, and no comments at all give 0.
void RefreshCommentSize(Event* e) {
  uint32_t n = 0;
  for (const Instance& i : e->instances)
    n = std::max<uint32_t>(n, static_cast<uint32_t>(i.comment.size()));
  e->comment_size = n;
}

void RemoveEvent(Data& d, EventId id) {
  d.events.erase(std::remove_if(d.events.begin(), d.events.end(),
                                [&](const Event& e) { return e.id == id; }),
                 d.events.end());
  // Erasing shifts the later events, so the id index has to be dropped before the next look-up.
  d.EventsChanged();
}

void RemoveInstance(Data& d, EventId id, uint16_t number) {
  Event* e = d.FindEvent(id);
  if (e == nullptr) return;
  e->instances.erase(std::remove_if(e->instances.begin(), e->instances.end(),
                                    [&](const Instance& i) { return i.number == number; }),
                     e->instances.end());
  // An event is not kept without instances. RemoveEvent takes the event away, so e must not be
  // used after it. Otherwise the size is worked out again, since the removed instance may have had
  // the longest comment.
  if (e->instances.empty()) RemoveEvent(d, id);
  else RefreshCommentSize(e);
}

}  // namespace calserver
