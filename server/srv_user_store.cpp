// What each item has the server keep, counted where it is stored.
#include "server/srv_user_store.h"

#include <algorithm>
#include <cstdio>

#include "server/srv_h_gt.h"

namespace calserver {
namespace {
// The task record's owner (an item id at this offset).
constexpr size_t kTaskOwner = 6;
}  // namespace

// Two attendances and a 10-byte comment make an instance count 130 + 2 * 57 + 10 = 254 bytes.
uint64_t StoredBytesOf(const Instance& i) {
  return kInstanceBytes + i.attendances.size() * kAttendanceBytes + i.comment.size() +
         i.attach_data.size();
}

uint64_t StoredBytesOf(const Event& e) {
  uint64_t n = 0;
  for (const Instance& i : e.instances) n += StoredBytesOf(i);
  return n;
}

// No running total is kept: each call walks the events, tasks and mails held, so a change has no
// counter to update.
uint64_t StoredBytesOf(const Data& d, ItemId item) {
  uint64_t n = 0;
  for (const Event& e : d.events)
    if (ChargedTo(e) == item) n += StoredBytesOf(e);
  // The size is tested before WireItem reads the owner at offset 6; a record under 10 bytes counts
  // for no one.
  for (const GtTask& t : d.gt.tasks)
    if (t.wire.size() >= kTaskOwner + 4 && WireItem(t.wire, kTaskOwner) == item)
      n += t.comment.size() + t.attach_data.size();
  for (const Mail& m : d.mails)
    if (m.sender == item) n += m.message.size() + m.recipients.size() * kRecipientBytes;
  return n;
}

bool MayStore(Ctx& c, ItemId item, uint64_t adding, uint64_t replacing) {
  // A change that adds no bytes overall passes even for an item already past its bound.
  if (adding <= replacing) return true;
  const uint64_t bound = c.knobs.user_store;
  if (adding <= bound && adding <= StoreRoom(c, item, replacing)) return true;
  RefusePastBound(c, item, adding, replacing);
  return false;
}

uint64_t StoreRoom(const Ctx& c, ItemId item, uint64_t replacing) {
  const uint64_t bound = c.knobs.user_store;
  const uint64_t now = StoredBytesOf(c.data, item);
  // The min keeps the unsigned subtraction from wrapping.
  const uint64_t others = now - std::min(now, replacing);
  // With a bound of 1000, 900 kept and 300 replaced, others is 600 and the room 400. With 1500
  // kept, others is 1200 and the room stays at the 300 replaced.
  return std::max(replacing, others <= bound ? bound - others : 0);
}

void RefusePastBound(Ctx& c, ItemId item, uint64_t adding, uint64_t replacing) {
  const uint64_t bound = c.knobs.user_store;
  const uint64_t now = adding > bound ? 0 : StoredBytesOf(c.data, item);
  c.result = R_PAST_BOUND;
  fprintf(stderr,
          "calserver: refused to keep %llu bytes more for %s: it has %llu of its %llu\n",
          static_cast<unsigned long long>(adding - std::min(adding, replacing)),
          ItemIdText(item).c_str(), static_cast<unsigned long long>(now),
          static_cast<unsigned long long>(bound));
}

}  // namespace calserver
