// Remote-node requests: the reads a client makes of entries held on other
// nodes, through its own node. One server plays every node, so these
// requests serve the entries of any node from its own data, with the same
// rules of who may see what as the ordinary requests.
//
// Each request opens with the access mode (5 first attempt, 6 retry, 7
// closing call) and a second word (464 sends them the other way round).
// The busy knob answers that many attempts 0x132A5 first; a closing call is
// never busy and carries no records.
#include <algorithm>
#include <unordered_set>

#include "server/srv_data_events.h"
#include "server/srv_select.h"

namespace calserver {
namespace {

uint32_t g_busy_given = 0;  // guarded by the data lock, as handlers run under it

// Checks the access mode; false when the request is answered without work
// (closing call, busy, bad mode).
bool Proceed(Ctx& c, uint32_t mode) {
  if (mode != 5 && mode != 6 && mode != 7) {
    c.result = R_BAD_REQUEST;
    return false;
  }
  if (mode == 7) return false;
  if (g_busy_given < c.knobs.busy_count) {
    ++g_busy_given;
    c.result = R_REMOTE_BUSY;
    return false;
  }
  return true;
}

Event* Seen(Ctx& c, EventId id, uint32_t missing, Sight* sight) {
  return SeenOrRefused(c, c.data.FindEvent(id), missing, sight);
}

// The counts and records of an entry reply: the event when present and
// wanted, the chosen instances and their attendances when wanted.
void PutEntries(Writer& out, const Event* e, Sight sight, const uint8_t* want,
                const std::vector<const Instance*>& instances, bool counts_first,
                uint32_t value_a = 0, bool five = false) {
  uint32_t ni = 0, na = 0;
  if (e != nullptr) {
    if (want[1]) ni = static_cast<uint32_t>(instances.size());
    if (want[2])
      for (const Instance* i : instances) na += static_cast<uint32_t>(i->attendances.size());
  }
  bool present = e != nullptr && want[0];
  (void)counts_first;
  out.U32(present ? 1 : 0);
  out.U32(ni);
  out.U32(na);
  if (five) {
    out.U32(e != nullptr && want[3] ? value_a : 0);
    out.U32(0);  // value B
    out.U32(0);  // sixth word
  }
  if (present) PutEvent(out, *e, sight);
  if (e == nullptr) return;
  if (want[1])
    for (const Instance* i : instances) PutInstance(out, *e, *i, sight);
  if (want[2])
    for (const Instance* i : instances)
      for (const Attendance& a : i->attendances) WriteAttendanceRecord(&out, *e, *i, a);
}

std::vector<const Instance*> AllInstances(const Event* e) {
  std::vector<const Instance*> v;
  if (e != nullptr)
    for (const Instance& i : e->instances) v.push_back(&i);
  return v;
}

// 457: mode, second, event id, three want flags -> position, present, the
// instance and attendance counts, the records.
void EventGet(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  EventId id = in.EvId();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  const Event* e = nullptr;
  if (c.Go(in) && Proceed(c, mode)) e = Seen(c, id, R_NO_EVENT, &sight);
  out.U32(0);  // position
  PutEntries(out, e, sight, want, AllInstances(e), true);
}

// 458: mode (259), event id, item id, three want flags -> present, counts,
// records; read for an item the caller may act for.
void EventGetOnBehalf(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  EventId id = in.EvId();
  ItemId item = in.Id();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  const Event* e = nullptr;
  if (c.Go(in)) {
    if (!c.MayActFor(item)) c.result = R_NOT_ALLOWED;
    else e = Seen(c, id, R_NO_EVENT, &sight);
  }
  PutEntries(out, e, sight, want, AllInstances(e), true);
}

// 464: second (259), mode (262), attendance id, item id, five want flags ->
// present, counts, value A (instances of the event), value B, a sixth
// word, then the records. Instance 0 in the id names every instance.
void EventGetByAttendance(Ctx& c, Reader& in, Writer& out) {
  in.U32();
  uint32_t mode = in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  in.Id();
  in.Id();
  uint8_t want[5];
  for (uint8_t& w : want) w = in.U8();
  Sight sight = Sight::kNothing;
  const Event* e = nullptr;
  std::vector<const Instance*> chosen;
  if (c.Go(in) && Proceed(c, mode)) e = Seen(c, id, R_NO_EVENT, &sight);
  if (e != nullptr) {
    for (const Instance& i : e->instances)
      if (number == 0 || i.number == number) chosen.push_back(&i);
    if (number != 0 && chosen.empty()) {
      c.result = R_NO_INSTANCE;
      e = nullptr;
    }
  }
  PutEntries(out, e, sight, want, chosen, true,
             e != nullptr ? static_cast<uint32_t>(e->instances.size()) : 0, true);
}

// The instance of a remote comment or attachment read, seen whole.
const Instance* StreamInstance(Ctx& c, Reader& in, uint32_t* mode_out) {
  uint32_t mode = in.U32();
  in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  *mode_out = mode;
  if (!c.Go(in) || !Proceed(c, mode)) return nullptr;
  Sight sight;
  Event* e = Seen(c, id, R_NO_INSTANCE, &sight);
  if (e == nullptr) return nullptr;
  if (sight != Sight::kWhole) {
    c.result = R_NOT_ALLOWED;
    return nullptr;
  }
  return InstanceOf(c, e, number);
}

// 459: -> position, length, bytes.
void CommentGet(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode;
  const Instance* i = StreamInstance(c, in, &mode);
  if (i != nullptr && i->comment.empty()) c.result = R_NO_STREAM;
  out.U32(0);
  if (c.result != R_OK || i == nullptr) {
    out.U32(0);
    return;
  }
  out.U32(static_cast<uint32_t>(i->comment.size()));
  out.Bytes(i->comment.data(), i->comment.size());
}

// 460: -> position, description (287), size, bytes.
void AttachGet(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode;
  const Instance* i = StreamInstance(c, in, &mode);
  if (i != nullptr && i->attach_desc.empty()) c.result = R_NO_STREAM;
  out.U32(0);
  PutAttachment(c, out, i);
}

// 461, 462: -> position, size.
void CommentSize(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode;
  const Instance* i = StreamInstance(c, in, &mode);
  if (i != nullptr && i->comment.empty()) c.result = R_NO_STREAM;
  out.U32(0);
  out.U32(c.result == R_OK && i != nullptr ? static_cast<uint32_t>(i->comment.size()) : 0);
}
void AttachSize(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode;
  const Instance* i = StreamInstance(c, in, &mode);
  if (i != nullptr && i->attach_desc.empty()) c.result = R_NO_STREAM;
  out.U32(0);
  out.U32(c.result == R_OK && i != nullptr ? static_cast<uint32_t>(i->attach_data.size()) : 0);
}

// 465: mode, second (the copy mode), new start (273), source instance id
// (284) -> position, new instance id. The copy goes where the copy mode
// says, as with the ordinary copy.
void CreateCopy(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  uint32_t copy_mode = in.U32();
  uint32_t start = in.U32();
  EventId id = in.EvId();
  uint16_t number = in.U16();
  EventId new_id;
  uint16_t new_number = 0;
  if (c.Go(in) && Proceed(c, mode)) {
    Sight sight;
    Event* e = Seen(c, id, R_NO_INSTANCE, &sight);
    if (e != nullptr)
      c.result = CopyInstanceByMode(c, copy_mode, e, sight, number, start, &new_id, &new_number);
  }
  out.U32(0);
  out.EvId(new_id);
  out.U16(c.result == R_OK ? new_number : 0);
}

// 429: mode, second, item id, a, b, c (130), start, end (273) -> a word
// (the set, kept as the session's remote selection), count.
void AttendSelect(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  ItemId item = in.Id();
  AttendFilter f;
  f.a = in.U32();
  f.b = in.U32();
  f.c = in.U32();
  f.start = in.U32();
  f.end = in.U32();
  uint32_t count = 0;
  if (c.Go(in) && Proceed(c, mode) && (c.result = CheckAttendFilter(f)) == R_OK) {
    ResultSet set;
    set.kind = 429;
    count = SelectAttendancesOf(c, f, item, &set.entries);
    if (c.session.remote_set != 0) c.session.sets.erase(c.session.remote_set);
    c.session.remote_set = c.AddSet(std::move(set));
  }
  out.U32(0);
  out.U32(count);
}

// 430: mode 1 / 2 / 3, second, three want flags, max -> event, instance
// and attendance counts, minimum volume, done; then the records. Mode 3
// ends the remote selection.
void AttendEnum(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  uint8_t want[3];
  for (uint8_t& w : want) w = in.U8();
  uint32_t max = in.U32();
  std::vector<const std::vector<uint8_t>*> runs[3];
  uint32_t minimum = 0;
  bool done = true;
  if (c.Go(in)) {
    auto it = c.session.sets.find(c.session.remote_set);
    if (mode == 3) {
      if (it != c.session.sets.end()) c.session.sets.erase(it);
      c.session.remote_set = 0;
    } else if (mode != 1 && mode != 2) {
      c.result = R_BAD_ENUM_MODE;
    } else if (it == c.session.sets.end()) {
      c.result = R_NO_SUCH_SET;
    } else if (max < std::max<uint32_t>(c.knobs.min_batch, 1)) {
      minimum = std::max<uint32_t>(c.knobs.min_batch, 1);
      c.result = R_BATCH_TOO_SMALL;
    } else {
      ResultSet& set = it->second;
      if (mode == 1) set.next = 0;
      size_t end = std::min(set.entries.size(), set.next + max);
      // Each event and instance once in a batch, however many of its
      // attendances it holds.
      std::unordered_set<uint64_t> events_seen, instances_seen;
      for (size_t k = set.next; k < end; ++k) {
        const EntryRecords& r = set.entries[k];
        const uint64_t ev = uint64_t{r.event_id.number} << 16 | r.event_id.node;
        if (events_seen.insert(ev).second) runs[0].push_back(&r.event);
        for (const auto& i : r.instances) {
          // Event number, node and instance number: 32 + 16 + 16 bits.
          if (instances_seen.insert(ev << 16 | i.first).second) runs[1].push_back(&i.second);
        }
        for (const auto& a : r.attendances) runs[2].push_back(&a);
      }
      set.next = end;
      done = set.next >= set.entries.size();
    }
  }
  for (int k = 0; k < 3; ++k) out.U32(want[k] ? static_cast<uint32_t>(runs[k].size()) : 0);
  out.U32(minimum);
  out.U8(done ? 1 : 0);
  for (int k = 0; k < 3; ++k)
    if (want[k])
      for (const auto* r : runs[k]) out.Bytes(r->data(), r->size());
}

// 482: mode, second, item id -> value (the zone index), two texts (the
// item's time zones, at most 19 characters).
void TimeZoneForItem(Ctx& c, Reader& in, Writer& out) {
  uint32_t mode = in.U32();
  in.U32();
  ItemId item = in.Id();
  const Item* it = nullptr;
  if (c.Go(in) && Proceed(c, mode)) {
    it = c.data.FindItem(item);
    if (it == nullptr) c.result = R_NO_SUCH_ITEM;
  }
  out.U32(it != nullptr ? it->zone_index : 0);
  out.Str(it != nullptr ? it->zone.substr(0, 19) : "");
  out.Str(it != nullptr ? it->zone2.substr(0, 19) : "");
}

}  // namespace

void RegisterRemoteHandlers(HandlerTable* t) {
  (*t)[429] = {AttendSelect, false};
  (*t)[430] = {AttendEnum, false};
  (*t)[457] = {EventGet, false};
  (*t)[458] = {EventGetOnBehalf, false};
  (*t)[459] = {CommentGet, false};
  (*t)[460] = {AttachGet, false};
  (*t)[461] = {CommentSize, false};
  (*t)[462] = {AttachSize, false};
  (*t)[464] = {EventGetByAttendance, false};
  (*t)[465] = {CreateCopy, false};
  (*t)[482] = {TimeZoneForItem, false};
}

}  // namespace calserver
