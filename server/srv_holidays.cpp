// The node's holidays for all, filed in the agendas of the node's people.
#include "server/srv_holidays.h"

#include <map>
#include <unordered_set>

#include "server/srv_data_events.h"
#include "server/srv_user_store.h"

namespace calserver {
namespace {

// Ordinary people: the reserved items (below 256) keep no holidays.
bool TakesHolidays(const Item& item, uint16_t node) {
  return item.id.node == node && item.item_class == 2 && item.id.number >= 256;
}

// Adds an attendance for person to each instance where none is found, so a second run adds
// nothing: with three dates and the person already on one of them, two are added.
void GiveDates(Event* e, ItemId person) {
  for (Instance& i : e->instances) {
    if (i.FindAttendance(person) != nullptr) continue;
    Attendance a = NewAttendance(*e, i, person);
    a.flags9 = 0;                   // nothing new to see
    a.reply[2] = a.reply[3] = 1;    // answered, and attending
    i.attendances.push_back(a);
  }
}

}  // namespace

bool IsNodeHoliday(const Event& e) {
  return e.event_class == 2 && e.owner.number == kHolidayItem && e.owner.node == e.id.node;
}

void FileNodeHoliday(const Data& d, Event* e) {
  if (!IsNodeHoliday(*e)) return;
  // The event may lie inside d itself, as when FileNodeHolidays calls this. Only its instances'
  // attendances grow, so the walk over the items and the caller's walk over the events stay valid.
  for (const Item& item : d.items)
    if (TakesHolidays(item, e->owner.node)) GiveDates(e, item.id);
}

void FileNodeHolidays(Data* d) {
  for (Event& e : d->events) FileNodeHoliday(*d, &e);
}

void FileNodeHolidaysFor(Data* d, ItemId person) {
  const Item* item = d->FindItem(person);
  if (item == nullptr || !TakesHolidays(*item, person.node)) return;
  for (Event& e : d->events)
    if (IsNodeHoliday(e) && e.owner.node == person.node) GiveDates(&e, person);
}

size_t HolidayTakersBeside(const Data& d, uint16_t node, const std::vector<ItemId>& attendees) {
  // The node goes in the high half and the number in the low: node 2, number 300 gives 131372. An
  // attendee named twice falls on one key.
  auto key = [](ItemId id) { return uint32_t{id.node} << 16 | id.number; };
  std::unordered_set<uint32_t> named;
  for (ItemId id : attendees) named.insert(key(id));
  size_t n = 0;
  for (const Item& item : d.items)
    if (TakesHolidays(item, node) && named.count(key(item.id)) == 0) ++n;
  return n;
}

// This only asks; FileNodeHolidaysFor does the filing. The bytes are summed per charged item
// before MayStore is called, since two holidays of one creator might each fit and still be too
// much together.
bool MayFileNodeHolidaysFor(Ctx& c, const Item& person) {
  if (!TakesHolidays(person, person.id.node)) return true;
  std::map<ItemId, uint64_t> adding;  // by the item the bytes count for
  for (Event& e : c.data.events) {
    if (!IsNodeHoliday(e) || e.owner.node != person.id.node) continue;
    uint64_t dates = 0;
    // The same test as in GiveDates, so dates the person already attends add no bytes.
    for (Instance& i : e.instances)
      if (i.FindAttendance(person.id) == nullptr) ++dates;
    if (dates > 0) adding[ChargedTo(e)] += dates * kAttendanceBytes;
  }
  for (const auto& a : adding)
    if (!MayStore(c, a.first, a.second)) return false;
  return true;
}

}  // namespace calserver
