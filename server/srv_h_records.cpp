// Whole-record writes of the node service: an event with its instances and
// attendances, an event, an instance or an attendance on its own, and the
// deletion of a remote entry. They replace what the server holds by the
// records sent, as the node service of another node copies its data, so
// only the node's system item may send them, and only for entries of the
// open base's node.
#include <algorithm>
#include <unordered_set>

#include "server/srv_data_events.h"
#include "server/srv_h_gt.h"
#include "server/srv_user_store.h"

namespace calserver {
namespace {

// The system item, for an entry of the open base's node; else sets the
// refusal and answers false.
bool MayWrite(Ctx& c, EventId id) {
  if (!IsSystem(c) || c.session.item.node != c.session.node) {
    c.result = R_NOT_ALLOWED;
    return false;
  }
  if (id.node != c.session.node || id.number == 0) {
    c.result = R_OTHER_NODE;
    return false;
  }
  return true;
}

bool ValidEvent(const Event& e) {
  return e.security_level <= 4 && e.event_class <= 4 && e.priority <= 4;
}

// The event's own fields from a record sent (its instances stay).
void TakeEventFields(Event* to, const EventIn& rec) {
  std::vector<Instance> instances = std::move(to->instances);
  *to = rec.event;
  to->instances = std::move(instances);
  // A description sent with the event names the attachment of every
  // instance; the attached bytes stay where they are.
  const std::vector<uint8_t>& d = rec.attachment;
  if (d.size() == ATTACHMENT_WIRE && std::any_of(d.begin(), d.end(), [](uint8_t b) { return b; }))
    for (Instance& i : to->instances) i.attach_desc = d;
  RefreshCommentSize(to);
}

// The instance's own fields from a record sent (its attendances, comment
// and attachment stay).
void TakeInstanceFields(Instance* to, const Instance& from) {
  std::vector<Attendance> attendances = std::move(to->attendances);
  std::string comment = std::move(to->comment);
  std::vector<uint8_t> desc = std::move(to->attach_desc), data = std::move(to->attach_data);
  *to = from;
  to->attendances = std::move(attendances);
  to->comment = std::move(comment);
  to->attach_desc = std::move(desc);
  to->attach_data = std::move(data);
}

// An item as a key of the sets below.
uint32_t KeyOf(ItemId id) { return uint32_t{id.node} << 16 | id.number; }

// The item what is added to e counts for, when the server holds it; else
// sets R_NO_SUCH_ITEM and answers false: an invented maker would count
// nothing against anyone's bound.
bool MakerHeld(Ctx& c, const Event& e) {
  if (c.data.FindItem(ChargedTo(e)) != nullptr) return true;
  c.result = R_NO_SUCH_ITEM;
  return false;
}

// MakerHeld, and an owner the server holds too (an owner it does not hold
// would leave the event seen by no one as its own, its maker included).
bool MakerAndOwnerHeld(Ctx& c, const Event& e) {
  if (!MakerHeld(c, e)) return false;
  if (c.data.FindItem(e.owner) != nullptr) return true;
  c.result = R_NO_SUCH_ITEM;
  return false;
}

// The event 445 builds as its records come: each record is checked as it
// is read (its event, a number not seen before, an attendee the server
// holds, its times) and counted for the maker against the room left, so
// that a refusal comes at the first record that fails and the work stays
// in proportion to what is read.
class WholeEventBuild {
 public:
  WholeEventBuild(Ctx& c, Event* e, const Event* held, const std::vector<uint8_t>& desc)
      : c_(c), e_(*e), held_(held), desc_(desc), at_(kNumbers, -1), held_at_(kNumbers, -1) {
    maker_ = ChargedTo(e_);
    replacing_ = held_ != nullptr && ChargedTo(*held_) == maker_ ? StoredBytesOf(*held_) : 0;
    room_ = StoreRoom(c_, maker_, replacing_);
    described_ = desc_.size() == ATTACHMENT_WIRE &&
                 std::any_of(desc_.begin(), desc_.end(), [](uint8_t b) { return b != 0; });
    if (held_ != nullptr)
      for (size_t k = 0; k < held_->instances.size(); ++k)
        held_at_[held_->instances[k].number] = static_cast<int32_t>(k);
  }

  // Each adds one record, or sets the refusal and answers false.
  bool AddInstance(const InstanceIn& rec) {
    Instance i = rec.instance;
    if (!(rec.event == e_.id) || i.number == 0 || at_[i.number] >= 0) return Bad();
    if ((c_.result = CheckTimes(i.start, i.duration)) != R_OK) return false;
    // A description sent with the event names the attachment of every
    // instance; comments and attached bytes of an instance kept stay.
    if (described_) i.attach_desc = desc_;
    if (held_at_[i.number] >= 0) {
      const Instance& old = held_->instances[static_cast<size_t>(held_at_[i.number])];
      i.comment = old.comment;
      i.attach_data = old.attach_data;
      if (!described_) i.attach_desc = old.attach_desc;
    }
    if (!Count(StoredBytesOf(i))) return false;
    at_[i.number] = static_cast<int32_t>(e_.instances.size());
    e_.instances.push_back(std::move(i));
    return true;
  }

  bool AddAttendance(const AttendanceIn& rec) {
    const Attendance& a = rec.attendance;
    const int32_t pos = rec.event == e_.id ? at_[rec.instance] : -1;
    if (pos < 0 || !seen_.insert(uint64_t{rec.instance} << 32 | KeyOf(a.attendee)).second)
      return Bad();
    if (!Held(a.attendee)) {
      c_.result = R_NO_SUCH_ITEM;
      return false;
    }
    if ((c_.result = CheckTimes(a.start, a.duration)) != R_OK) return false;
    if (!Count(kAttendanceBytes)) return false;
    e_.instances[static_cast<size_t>(pos)].attendances.push_back(a);
    return true;
  }

 private:
  static constexpr size_t kNumbers = 65536;

  bool Bad() {
    c_.result = R_BAD_REQUEST;
    return false;
  }
  bool Count(uint64_t bytes) {
    adding_ += bytes;
    if (adding_ <= room_) return true;
    RefusePastBound(c_, maker_, adding_, replacing_);
    return false;
  }
  // The items of the data as a set, made at the first look-up.
  bool Held(ItemId id) {
    if (items_.empty())
      for (const Item& i : c_.data.items) items_.insert(KeyOf(i.id));
    return items_.count(KeyOf(id)) != 0;
  }

  Ctx& c_;
  Event& e_;
  const Event* held_;
  const std::vector<uint8_t>& desc_;
  bool described_ = false;
  ItemId maker_;
  uint64_t replacing_ = 0, room_ = 0, adding_ = 0;
  std::vector<int32_t> at_, held_at_;  // by instance number: its place, or -1
  std::unordered_set<uint64_t> seen_;  // instance number and attendee
  std::unordered_set<uint32_t> items_;
};

// 445: mode, event (269), time (273), word (288), attendance id (285),
// three counts, the words (288), each instance (274) with a time, each
// attendance (276) with a time -> nothing. The event is replaced (or added)
// with exactly the instances and attendances sent, counted for its maker,
// an item the server holds, in place of what it counted before; its owner
// is an item the server holds too.
void FullEventAddLite(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventIn rec;
  ReadEvent(in, &rec);
  in.U32();
  in.U32();
  in.Bytes(12);
  const uint32_t words = in.U32(), n_instances = in.U32(), n_attendances = in.U32();
  for (uint32_t k = 0; k < words && in.ok(); ++k) in.U32();
  // The records are read one by one below; what comes before them must
  // have decoded (Go sets the refusal or R_BAD_REQUEST).
  if (c.refuse != 0 || !in.ok()) {
    c.Go(in);
    return;
  }
  if (!MayWrite(c, rec.event.id)) return;
  Event e;
  TakeEventFields(&e, rec);
  if (!ValidEvent(e)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if (!MakerAndOwnerHeld(c, e)) return;
  Event* held = c.data.FindEvent(e.id);
  WholeEventBuild build(c, &e, held, rec.attachment);
  for (uint32_t k = 0; k < n_instances && in.ok(); ++k) {
    InstanceIn i;
    ReadInstance(in, &i);
    in.U32();
    if (in.ok() && !build.AddInstance(i)) return;
  }
  for (uint32_t k = 0; k < n_attendances && in.ok(); ++k) {
    AttendanceIn a;
    ReadAttendance(in, &a);
    in.U32();
    if (in.ok() && !build.AddAttendance(a)) return;
  }
  if (!c.Go(in)) return;
  if (e.instances.empty()) {
    c.result = R_BAD_REQUEST;
    return;
  }
  RefreshCommentSize(&e);
  if (held != nullptr) {
    *held = std::move(e);
  } else {
    c.data.next_event_number = std::max(c.data.next_event_number, e.id.number + 1);
    c.data.events.push_back(std::move(e));
  }
  c.changed = true;
}

// 447: mode, event (269), time, two words -> nothing. 320: mode, event,
// time -> nothing, and adds an event the server does not hold (without
// instances until they are written). The maker and the owner the record
// names are items the server holds; a new maker has the records the event
// holds counted against his bound, as request 445 counts them.
void EventWriteWhole(Ctx& c, Reader& in, bool add) {
  in.U32();
  EventIn rec;
  ReadEvent(in, &rec);
  in.U32();
  if (!add) {
    in.U32();
    in.U32();
  }
  if (!c.Go(in) || !MayWrite(c, rec.event.id)) return;
  if (!ValidEvent(rec.event)) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if (!MakerAndOwnerHeld(c, rec.event)) return;
  Event* held = c.data.FindEvent(rec.event.id);
  if (held == nullptr && !add) {
    c.result = R_NO_EVENT;
    return;
  }
  if (held != nullptr && !(ChargedTo(*held) == ChargedTo(rec.event)) &&
      !MayStore(c, ChargedTo(rec.event), StoredBytesOf(*held)))
    return;
  if (held == nullptr) {
    c.data.events.emplace_back();
    held = &c.data.events.back();
    c.data.next_event_number = std::max(c.data.next_event_number, rec.event.id.number + 1);
  }
  TakeEventFields(held, rec);
  c.changed = true;
}
void EventModifiedLite(Ctx& c, Reader& in, Writer&) { EventWriteWhole(c, in, false); }
void EventAddOrUpdate(Ctx& c, Reader& in, Writer&) { EventWriteWhole(c, in, true); }

// 448: mode, instance (274), time, word -> nothing. 323: mode, instance
// record (281, laid out as 274), time -> nothing. Both add the instance
// when the event does not have it, counted for the event's creator as
// every instance is (an item the server holds). Their times are checked as
// every request checks them.
void InstanceWriteWhole(Ctx& c, Reader& in, bool with_word) {
  in.U32();
  InstanceIn rec;
  ReadInstance(in, &rec);
  in.U32();
  if (with_word) in.U32();
  if (!c.Go(in) || !MayWrite(c, rec.event)) return;
  Event* e = c.data.FindEvent(rec.event);
  if (e == nullptr) {
    c.result = R_NO_EVENT;
    return;
  }
  if (rec.instance.number == 0) {
    c.result = R_BAD_REQUEST;
    return;
  }
  if ((c.result = CheckTimes(rec.instance.start, rec.instance.duration)) != R_OK) return;
  Instance* i = e->FindInstance(rec.instance.number);
  if (i == nullptr) {
    if (!MakerHeld(c, *e) || !MayStore(c, ChargedTo(*e), StoredBytesOf(rec.instance))) return;
    e->instances.push_back(rec.instance);
    std::sort(e->instances.begin(), e->instances.end(),
              [](const Instance& a, const Instance& b) { return a.number < b.number; });
  } else {
    TakeInstanceFields(i, rec.instance);
  }
  c.changed = true;
}
void InstanceModifiedLite(Ctx& c, Reader& in, Writer&) { InstanceWriteWhole(c, in, true); }
void InstanceAddOrUpdate(Ctx& c, Reader& in, Writer&) { InstanceWriteWhole(c, in, false); }

// 367: mode, attendance (276), time -> nothing. Adds the attendance when
// the instance does not have it, counted for the event's creator (an item
// the server holds). Its times are checked as every request checks them.
void AttendUpdate(Ctx& c, Reader& in, Writer&) {
  in.U32();
  AttendanceIn rec;
  ReadAttendance(in, &rec);
  in.U32();
  if (!c.Go(in) || !MayWrite(c, rec.event)) return;
  Event* e = c.data.FindEvent(rec.event);
  Instance* i = e != nullptr ? e->FindInstance(rec.instance) : nullptr;
  if (e == nullptr) {
    c.result = R_NO_EVENT;
  } else if (i == nullptr) {
    c.result = R_NO_INSTANCE;
  } else if (c.data.FindItem(rec.attendance.attendee) == nullptr) {
    c.result = R_NO_SUCH_ITEM;
  } else if ((c.result = CheckTimes(rec.attendance.start, rec.attendance.duration)) != R_OK) {
    return;
  } else if (Attendance* a = i->FindAttendance(rec.attendance.attendee)) {
    *a = rec.attendance;
    c.changed = true;
  } else if (MakerHeld(c, *e) && MayStore(c, ChargedTo(*e), kAttendanceBytes)) {
    i->attendances.push_back(rec.attendance);
    c.changed = true;
  }
}

// 449: mode, event id (268), instance (280), item id (258), time ->
// nothing. With an item the item's attendances go (of the instance, or of
// every instance for instance 0), else the instance or the whole event.
void RemoteEventDeleteById(Ctx& c, Reader& in, Writer&) {
  in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  ItemId item = in.Id();
  in.U32();
  if (!c.Go(in) || !MayWrite(c, id)) return;
  Event* e = c.data.FindEvent(id);
  if (e == nullptr) {
    c.result = R_NO_EVENT;
    return;
  }
  if (number != 0 && e->FindInstance(number) == nullptr) {
    c.result = R_NO_INSTANCE;
    return;
  }
  if (item.IsNull()) {
    if (number == 0)
      RemoveEvent(c.data, id);
    else
      RemoveInstance(c.data, id, number);
    c.changed = true;
    return;
  }
  bool found = false;
  for (Instance& i : e->instances) {
    if (number != 0 && i.number != number) continue;
    auto& v = i.attendances;
    auto end = std::remove_if(v.begin(), v.end(), [&](const Attendance& a) { return a.attendee == item; });
    found = found || end != v.end();
    v.erase(end, v.end());
  }
  if (!found) c.result = R_NO_ATTENDANCE;
  else c.changed = true;
}

}  // namespace

void RegisterRecordHandlers(HandlerTable* t) {
  (*t)[445] = {FullEventAddLite, false};
  (*t)[447] = {EventModifiedLite, false};
  (*t)[320] = {EventAddOrUpdate, false};
  (*t)[448] = {InstanceModifiedLite, false};
  (*t)[323] = {InstanceAddOrUpdate, false};
  (*t)[367] = {AttendUpdate, false};
  (*t)[449] = {RemoteEventDeleteById, false};
}

}  // namespace calserver
