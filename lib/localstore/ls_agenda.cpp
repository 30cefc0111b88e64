// Agenda selections (attendances by agenda and time, by instance; events and
// instances by owner) into result sets, and the enumerations that read a set
// in batches into record lists.
#include <cstring>

#include "lib/api/api_item_read.h"
#include "lib/api/velapi_lists.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_items.h"
#include "lib/localstore/ls_ops.h"
#include "lib/localstore/ls_oputil.h"
#include "lib/localstore/ls_records.h"
#include "lib/localstore/ls_sets.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ls_window.h"

namespace {

// Turns questions about attendances, events and instances into result sets, and reads such sets
// back in batches. A selection walks an index from the lowest fitting key, leaves when the key no
// longer belongs to the item, instance or owner asked for, and tests each record by comparing bits
// that hold for it with an include and an exclude mask. The matches go into a set of the session
// whose id the caller passes to an enumeration. There mode 1 starts at the first element and other
// calls go on from the position kept with the set, so batches of one set must be read in turn.
uint32_t ClassBit(uint16_t event_class) {
  return event_class >= 1 && event_class <= 4 ? 1u << (event_class - 1) : 0x10u;
}

// Include 0 asks for nothing, otherwise one common bit is enough, and exclude wins over include:
// with holds 0x5, include 0x1 passes, but adding exclude 0x4 refuses.
bool MasksPass(uint32_t holds, uint32_t include, uint32_t exclude) {
  if (include != 0 && (holds & include) == 0) return false;
  return (holds & exclude) == 0;
}

// The conditions of one selection plus the last instance and event read. LST_AttendSelect fills it
// by position, so the order of the first members must stay in step with that initializer.
struct AttendFilter {
  BA_PTR session;
  uint32_t flag_mask, include, exclude;
  uint16_t keep, drop;
  uint32_t start, end, rstart, rend;
  // These tell whether inst and event hold a record yet. Neighbouring attendances of the same
  // instance or event then share one read.
  bool have_inst = false, have_event = false;
  VELAPI_EventInstance inst{};
  VELAPI_Event event{};
};

// The test of one attendance; *pass on success.
uint32_t AttendSelectFilter(AttendFilter& f, const VELAPI_EventAttendance& a, bool* pass) {
  *pass = false;
  // Summed in 64 bits, as a late start plus its duration can pass 32 bits: 4294967290 + 10 stays
  // 4294967300 and does not wrap to 4. Both ends count, so an attendance that ends exactly at
  // f.end or f.start still overlaps.
  uint64_t s = a.start, e = s + a.duration;
  if (!(s <= f.end && e >= f.start)) return 0;
  // The reminder range applies only to attendances that have a reminder; one without is not
  // refused by it.
  if (a.reminder.flags != 0) {
    uint32_t r = a.start - a.reminder.value;
    if (r < f.rstart || r > f.rend) return 0;
  }
  uint16_t node = a.xEvInstAttId.xInstanceId.xEventId.node;
  // For both nodes 0 means no condition. The first admits a single node, the second shuts one out.
  if (f.keep != 0 && node != f.keep) return 0;
  if (f.drop != 0 && node == f.drop) return 0;
  if (f.flag_mask != 0 && (f.flag_mask & a.flags9) == 0) return 0;
  // Both masks together tell which facts matter, so the instance and the event are read only if
  // one of their bits is asked for.
  uint32_t masks = f.include | f.exclude;
  uint32_t holds = 0;
  const uint8_t* r = a.reply;
  if (r[4] == 1) holds |= 0x1;
  if (r[2] == 0) holds |= 0x2;
  if (r[2] == 1) holds |= 0x4;
  if (r[2] == 1 && r[3] == 1) holds |= 0x8;
  if (r[2] == 1 && r[3] == 0) holds |= 0x10;
  if (a.reminder.flags != 0) holds |= 0x20;
  if (r[0] == 1) holds |= 0x40;
  if (r[6] == 1) holds |= 0x80;
  if (!xItemIdIsNull(&a.items4[0])) holds |= 0x100;
  if (r[1] == 1) holds |= 0x200;
  if (r[5] == 1) holds |= 0x400;
  if (r[5] == 0) holds |= 0x800;
  // Reminder flag bits 0 to 5 become holds bits 19 to 24: flag 0x4 gives 0x80000 << 2 = 0x200000.
  for (uint32_t b = 0; b < 6; b++)
    if (a.reminder.flags & (1u << b)) holds |= 0x80000u << b;
  // Needs the instance record, which is read again only when the instance differs from the one
  // kept.
  if (masks & 0x40000) {
    if (!f.have_inst || !xInstanceIdIsEqual(&f.inst.xInstanceId, &a.xEvInstAttId.xInstanceId)) {
      uint32_t rc = LST_EventInstanceRecGetById(f.session, &a.xEvInstAttId.xInstanceId, &f.inst);
      if (rc != 0) {
        LsLog(2, rc, "LST_AttendSelect", "LST_EventInstanceRecGetById");
        return rc;
      }
      f.have_inst = true;
    }
    if (f.inst.status_flags & EVINST_TENTATIVE) holds |= 0x40000;
  }
  // 0x203F000 joins the five class bits 0x1000 to 0x10000, the owner bit 0x20000 and the security
  // bit 0x2000000, all of which come from the event record.
  if (masks & 0x203F000) {
    const VELAPI_xEvendId& id = a.xEvInstAttId.xInstanceId.xEventId;
    if (!f.have_event || !xEventIdIsEqual(&f.event.xEventId, &id)) {
      uint32_t rc = LST_EventGetById(f.session, &id, &f.event, nullptr, nullptr);
      if (rc != 0) {
        LsLog(2, rc, "LST_AttendSelect", "LST_EventGetById");
        return rc;
      }
      f.have_event = true;
    }
    // Classes 1 to 4 give 0x1000 to 0x8000 and every other class, 0 included, gives 0x10000: class
    // 3 is 4 << 12 = 0x4000.
    holds |= ClassBit(f.event.event_class) << 12;
    // Holds for the attendance of the event's own owner.
    if (xItemIdIsEqual(&a.xEvInstAttId.xItemId, &f.event.owner)) holds |= 0x20000;
    if (f.event.security_level == 4) holds |= 0x2000000;
  }
  *pass = MasksPass(holds, f.include, f.exclude);
  return 0;
}

// The day stands in bytes 4 and 5 of the key, high byte first: 0x01 0x2C is day 300.
// LST_AttendSelect writes it the same way.
uint16_t KeyDay(const uint8_t* key) { return static_cast<uint16_t>((key[4] << 8) | key[5]); }

// Measures a batch by the most detailed list asked for: attendances before instances before
// events. It counts the whole list, so elements already in it when the call began count too, and
// with no list at all the result is 0.
uint32_t ListCount(BK_LIST* events, BK_LIST* instances, BK_LIST* attendances) {
  uint32_t n = 0;
  if (attendances != nullptr) {
    BK_ListGetElemNum(*attendances, &n);
  } else if (instances != nullptr) {
    BK_ListGetElemNum(*instances, &n);
  } else if (events != nullptr) {
    BK_ListGetElemNum(*events, &n);
  }
  return n;
}

// Creates only lists the caller asked for but left null, and stops at the first failure; lists
// made before that stay with the caller.
uint32_t CreateMissing(BK_LIST* events, BK_LIST* instances, BK_LIST* attendances) {
  uint32_t rc = 0;
  if (events != nullptr && *events == nullptr) rc = EventListCreate(events);
  if (rc == 0 && instances != nullptr && *instances == nullptr)
    rc = EventInstanceListCreate(instances);
  if (rc == 0 && attendances != nullptr && *attendances == nullptr)
    rc = EventAttendListCreate(attendances);
  return rc;
}

const uint32_t kEnumQuiet[] = {LS_NOT_OPEN, LS_BAD_BIT, LS_BAD_MODE, LS_BATCH_ZERO, 0x1323A,
                               LS_NO_SET,   0x1322F,    0x13210,     0};

// One more element of a selection: counted, and added to its set when there is one.
uint32_t CountAndAdd(BA_PTR session, uint32_t mode, uint32_t set, const LS_CELLHDR& cell,
                     uint32_t* n, const char* op) {
  (*n)++;
  // Any mode but 0 is counting only; no set exists then and set is 0.
  if (mode != 0) return 0;
  uint32_t rc = SetAddTo(session->lst_sets, set, &cell);
  if (rc != 0) LsLog(2, rc, op, "SetAddTo");
  return rc;
}

}  // namespace

// For each listed item it makes two passes over the day index and keeps what AttendSelectFilter
// lets through. Mode 0 builds a set, mode 1 only counts.
uint32_t LST_AttendSelect(BA_PTR session, uint32_t mode, uint32_t flag_mask, uint32_t include,
                          uint32_t exclude, uint16_t keep, uint16_t drop, uint32_t start,
                          uint32_t end, uint32_t rstart, uint32_t rend, BK_LIST items,
                          uint32_t* set_id, uint32_t* count) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,      LS_BAD_RANGE, LS_BAD_REMRANGE, LS_NO_ITEM,
                                   LS_RESERVED_ITEM, LS_BAD_MODE,  0};
  const char* op = "LST_AttendSelect";
  // Cleared before the first check, so that a refused call leaves no old set id or count behind.
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (items == nullptr) return LS_UNSUPPORTED;
  if (mode > 1) return LS_BAD_MODE;
  // A 0 leaves that side open: the lower limits become 1, the upper ones the largest 32-bit value.
  // This must come before the range checks, or an open end would look smaller than any start.
  if (start == 0) start = 1;
  if (end == 0) end = 0xFFFFFFFFu;
  if (rstart == 0) rstart = 1;
  if (rend == 0) rend = 0xFFFFFFFFu;
  if (start > end) return LS_BAD_RANGE;
  if (rstart > rend) return LS_BAD_REMRANGE;
  uint32_t set = 0;
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  uint32_t first_day = DayOfMinutes(start), last_day = DayOfMinutes(end);
  LsReadWindow window(static_cast<LS_FILE*>(session->lst_data));
  LsWalk w;
  if ((rc = w.Open(session, NDX_ATTENDEEBYDAY_KEY)) != 0) LsLog(2, rc, op, "IndexGet");
  AttendFilter f{session, flag_mask, include, exclude, keep, drop, start, end, rstart, rend};
  uint32_t n = 0;
  VELAPI_xItemId item;
  // If the index could not be opened, the list counts as already finished, so the loop is skipped
  // and the error reaches the common end.
  uint32_t r = rc == 0 ? BK_ListGetFirst(items, &item, nullptr) : BK_LIST_EOL;
  for (; rc == 0 && r == 0; r = BK_ListGetNext(items, &item, nullptr)) {
    // Numbers up to 255 are reserved and end the whole selection, not just this item.
    if (item.number <= 255) {
      rc = LS_RESERVED_ITEM;
      break;
    }
    if ((rc = LST_ItemGetById(session, &item, nullptr)) != 0) {
      rc = LsFail(rc, quiet, op, "LST_ItemGetById");
      break;
    }
    // First pass: attendances within one day, from the first day on; second
    // pass: attendances that span days (day 0 in the key), which may reach
    // into the range from either side, also for a range of a single day.
    for (int pass = 1; pass <= 2 && rc == 0; pass++) {
      // Item in bytes 0 to 3, day in bytes 4 and 5 and zeros behind, which makes it the lowest key
      // of that item and day.
      uint8_t key[18] = {0};
      memcpy(key, &item, 4);
      uint16_t day = pass == 1 ? static_cast<uint16_t>(first_day) : 0;
      key[4] = static_cast<uint8_t>(day >> 8);
      key[5] = static_cast<uint8_t>(day);
      if ((rc = w.First(key, NDX_ATTENDEEBYDAY_KEY)) != 0) {
        LsLog(2, rc, op, pass == 1 ? "ls_KeyPositionFirst(1)" : "ls_KeyPositionFirst(2)");
        break;
      }
      while (w.more) {
        uint8_t got[18];
        if ((rc = w.Key(got, sizeof got)) != 0) break;
        // The index runs on into other items, so the pass ends at the first key with a different
        // one.
        if (memcmp(got, &item, 4) != 0) break;
        uint16_t d = KeyDay(got);
        // Leaving here relies on the keys of an item being in day order. The first pass ends after
        // the last day of the range; the second ends at the first key with a day other than 0.
        if (pass == 1 ? (d == 0 || d > last_day) : d != 0) break;
        VELAPI_EventAttendance a;
        if ((rc = w.Read(&a, sizeof a)) != 0) {
          LsLog(2, rc, op, "LsEleReadByAddr(VELAPI_EVENTATTEND)");
          break;
        }
        bool pass_test = false;
        // The days only narrow the walk; the exact minutes are tested here, as an attendance on
        // the first day may already be over before start.
        if ((rc = AttendSelectFilter(f, a, &pass_test)) != 0) break;
        if (pass_test) {
          if ((rc = CountAndAdd(session, mode, set, w.cell, &n, op)) != 0) break;
        }
        if ((rc = w.Next()) != 0) {
          LsLog(2, rc, op, "ls_KeyPositionNext");
          break;
        }
      }
    }
  }
  // A list walk that stopped for a reason other than its end makes the selection fail.
  if (rc == 0 && r != BK_LIST_EOL) rc = LsFail(r, quiet, op, "BK_ListGetNext");
  // Reached with and without an error, once a set may exist, so the set is settled in one place.
  return LsSelectionDone(session, rc, set, n, set_id, count);
}

// For each listed instance it takes the run of attendance keys that begin with the instance id.
// The two unnamed numbers are ignored.
uint32_t LST_AttendSelectForEvInst(BA_PTR session, uint32_t mode, BK_LIST instances, uint32_t,
                                   uint32_t, uint32_t* set_id, uint32_t* count) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_BAD_MODE, 0};
  const char* op = "LST_AttendSelectForValidEvInsts";
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (instances == nullptr) return LS_UNSUPPORTED;
  if (mode > 1) return LS_BAD_MODE;
  uint32_t set = 0;
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  LsWalk w;
  if ((rc = w.Open(session, NDX_ATTENDEE_KEY)) != 0) LsLog(2, rc, op, "IndexGet");
  uint32_t n = 0;
  VELAPI_xInstanceId id;
  uint32_t r = rc == 0 ? BK_ListGetFirst(instances, &id, nullptr) : BK_LIST_EOL;
  for (; rc == 0 && r == 0; r = BK_ListGetNext(instances, &id, nullptr)) {
    // Item 0 on node 0 is the lowest item part, so the walk starts before the first attendance of
    // the instance.
    VELAPI_xEvInstAttId from{id, {0, 0}};
    if ((rc = w.First(&from, NDX_ATTENDEE_KEY)) != 0) {
      LsLog(2, rc, op, "ls_KeyPositionFirst");
      break;
    }
    uint8_t want[16] = {0};
    memcpy(want, &from, 16);
    // The key is compared as raw bytes, so its padding must be zero, or equal ids could look
    // different.
    FillPaddingWithZero(NDX_ATTENDEE_KEY, want);
    while (w.more) {
      uint8_t got[16];
      if ((rc = w.Key(got, sizeof got)) != 0) {
        LsLog(2, rc, op, "KDR_NdxGetCurrent");
        break;
      }
      // The first 12 of the 16 bytes are the instance id and the last 4 the item, so this stops at
      // the next instance whatever the item is.
      if (memcmp(got, want, 12) != 0) break;
      if ((rc = CountAndAdd(session, mode, set, w.cell, &n, op)) != 0) break;
      if ((rc = w.Next()) != 0) {
        LsLog(2, rc, op, "ls_KeyPositionNext");
        break;
      }
    }
  }
  return LsSelectionDone(session, rc, set, n, set_id, count);
}

// Gives the same result as LST_AttendSelectForEvInst; the three unnamed numbers have no effect.
uint32_t LST_AttendSelectForValidEvInsts(BA_PTR session, uint32_t mode, BK_LIST instances,
                                         uint32_t, uint32_t, uint32_t, uint32_t* set_id,
                                         uint32_t* count) {
  return LST_AttendSelectForEvInst(session, mode, instances, 0, 0, set_id, count);
}

namespace {

// The events of an owner (walk of the owner index), with their cells.
uint32_t OwnerEvents(BA_PTR session, const VELAPI_xItemId* owner, const char* op,
                     std::vector<VELAPI_Event>* events, LsCells* cells) {
  // The walk is finished before the callers use the result, so all events of the owner are held in
  // memory at once.
  LsWalk w;
  uint32_t rc = w.Open(session, NDX_OWNER_KEY);
  if (rc != 0) return LsFail(rc, nullptr, op, "IndexGet");
  if ((rc = w.First(owner, NDX_OWNER_KEY)) != 0)
    return LsFail(rc, nullptr, op, "ls_KeyPositionFirst(event)");
  while (w.more) {
    VELAPI_Event e;
    if ((rc = w.Read(&e, sizeof e)) != 0) return LsFail(rc, nullptr, op, "LsEleReadByAddr(event)");
    // First only finds the place to start; past the owner's last event the index goes on with
    // another owner.
    if (!xItemIdIsEqual(&e.owner, owner)) break;
    // Both vectors grow together: cells[i] is the cell of events[i], and the callers index them as
    // a pair.
    events->push_back(e);
    cells->push_back(w.cell);
    if ((rc = w.Next()) != 0) return LsFail(rc, nullptr, op, "ls_KeyPositionNext(event)");
  }
  return 0;
}

}  // namespace

// Selects on the event class alone, with class bits 1, 2, 4 and 8 for classes 1 to 4 and 0x10 for
// the rest. It has no counting mode; only mode 0 is taken.
uint32_t LST_EventSelectForOwner(BA_PTR session, uint32_t mode, uint32_t include,
                                 uint32_t exclude, const VELAPI_xItemId* owner,
                                 uint32_t* set_id, uint32_t* count) {
  static const uint32_t quiet[] = {LS_NOT_OPEN, LS_NO_ITEM, LS_BAD_MODE, 0};
  const char* op = "LST_EventSelectForOwner";
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  if (mode != 0) return LS_BAD_MODE;
  VELAPI_Item item;
  // Checked before the set is created, so an unknown owner costs no set and is told apart from an
  // owner without events.
  if ((rc = ItemGetById(session, owner, &item)) != 0) return LsFail(rc, quiet, op, "ItemGetById");
  uint32_t set = 0;
  if ((rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  std::vector<VELAPI_Event> events;
  LsCells cells;
  rc = OwnerEvents(session, owner, op, &events, &cells);
  uint32_t n = 0;
  for (size_t i = 0; rc == 0 && i < events.size(); i++) {
    if (!MasksPass(ClassBit(events[i].event_class), include, exclude)) continue;
    n++;
    rc = SetAddTo(session->lst_sets, set, &cells[i]);
    if (rc != 0) LsLog(2, rc, op, "");
  }
  return LsSelectionDone(session, rc, set, n, set_id, count);
}

// Takes the owner's events first and then walks the instances of each, keeping those that overlap
// the range and pass the masks. Mode 1 only counts.
uint32_t LST_EvInstSelectForOwner(BA_PTR session, uint32_t mode, uint32_t include,
                                  uint32_t exclude, const VELAPI_xItemId* owner, uint32_t start,
                                  uint32_t end, const VELAPI_xInstanceId* after,
                                  uint32_t maximum, uint32_t* set_id, uint32_t* count,
                                  uint8_t* more, VELAPI_xInstanceId* last) {
  static const uint32_t quiet[] = {LS_NOT_OPEN,  LS_NO_ITEM, LS_NO_INSTANCE,
                                   LS_BAD_RANGE, LS_BAD_MODE, 0};
  const char* op = "LST_EvInstSelectForOwner";
  if (set_id != nullptr) *set_id = 0;
  if (count != nullptr) *count = 0;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return rc;
  // Selecting in portions is not supported: a start position, a maximum or a place for more or
  // last is refused, not ignored.
  if ((after != nullptr && !xInstanceIdIsNull(after)) || maximum != 0 || more != nullptr ||
      last != nullptr)
    return LS_UNSUPPORTED;
  if (mode > 1) return LS_BAD_MODE;
  if (start == 0) start = 1;
  if (end == 0) end = 0xFFFFFFFFu;
  if (start > end) return LS_BAD_RANGE;
  if ((rc = LST_ItemGetById(session, owner, nullptr)) != 0)
    return LsFail(rc, quiet, op, "LST_ItemGetById");
  uint32_t set = 0;
  if (mode == 0 && (rc = ls_SetCreate(session->lst_sets, &set, nullptr)) != 0)
    return LsFail(rc, quiet, op, "ls_SetCreate");
  std::vector<VELAPI_Event> events;
  LsCells cells;
  rc = OwnerEvents(session, owner, op, &events, &cells);
  LsWalk w;
  if (rc == 0) rc = w.Open(session, NDX_INSTANCE_KEY);
  uint32_t n = 0;
  for (size_t i = 0; rc == 0 && i < events.size(); i++) {
    // Instance number 0 is the lowest of the event, so the walk starts at its first instance.
    VELAPI_xInstanceId from{events[i].xEventId, 0};
    if ((rc = w.First(&from, NDX_INSTANCE_KEY)) != 0) {
      LsLog(2, rc, op, "ls_KeyPositionFirst(instance)");
      break;
    }
    while (w.more) {
      VELAPI_EventInstance inst;
      if ((rc = w.Read(&inst, sizeof inst)) != 0) {
        LsLog(2, rc, op, "LsEleReadByAddr(instance)");
        break;
      }
      if (!xEventIdIsEqual(&inst.xInstanceId.xEventId, &events[i].xEventId)) break;
      // The 64-bit sum keeps a late end from wrapping. Touching counts as overlap: start 100 with
      // duration 30 is taken by a range that begins at 130, but not by one that begins at 131.
      uint64_t s = inst.start, e = s + inst.duration;
      if (s <= end && e >= start) {
        // The bits differ from those of LST_AttendSelect: the class takes 0x1 to 0x10 unshifted,
        // then come security level 4, exactly one attendee, and tentative. A class 2 event of
        // level 4 holds 0x2 | 0x20 = 0x22.
        uint32_t holds = ClassBit(events[i].event_class);
        if (events[i].security_level == 4) holds |= 0x20;
        if (xItemIdIsEqual(&events[i].owner, owner) && inst.attendees == 1) holds |= 0x40;
        if (inst.status_flags & EVINST_TENTATIVE) holds |= 0x80;
        if (MasksPass(holds, include, exclude)) {
          if ((rc = CountAndAdd(session, mode, set, w.cell, &n, op)) != 0) break;
        }
      }
      if ((rc = w.Next()) != 0) {
        LsLog(2, rc, op, "ls_KeyPositionNext(instance)");
        break;
      }
    }
  }
  return LsSelectionDone(session, rc, set, n, set_id, count);
}

// Reads a batch of attendances, sorts it, and then fetches each instance and event they belong to
// once. Events and instances can be asked for without attendances.
uint32_t LST_AttendEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                        uint32_t batch, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint8_t* end) {
  const char* op = "LST_AttendEnum";
  if (end != nullptr) *end = 0;
  // Collects the attendances when the caller wants none, as the later steps work from this list;
  // it is destroyed on the way out.
  BK_LIST temp = nullptr;
  BK_LIST* atts = attendances != nullptr ? attendances : &temp;
  uint32_t rc = CreateMissing(events, instances, atts);
  if (rc == 0) rc = LsEnumCheck(session, mode, reserved, batch);
  if (rc != 0) {
    BK_ListDestroy(&temp);
    return LsFail(rc, kEnumQuiet, op, "");
  }
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  LsReadWindow window(data);
  bool first = mode == 1;
  uint32_t n = 0, prev_day = 0;
  uint8_t at_end = 0;
  for (;;) {
    LS_CELLHDR cell;
    rc = LsNextCell(session, set_id, &first, &cell);
    if (rc == BK_LIST_EOL) {
      at_end = 1;
      rc = 0;
      break;
    }
    if (rc != 0) {
      LsFail(rc, kEnumQuiet, op, mode == 1 ? "SetEleGetFirst" : "SetEleGetNext");
      break;
    }
    VELAPI_EventAttendance a;
    if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof a, &a)) != 0) {
      LsLog(2, rc, op, "LseleReadByAddr");
      break;
    }
    uint32_t day = DayOfMinutes(a.start);
    // A batch ends where the day changes once it is (nearly) full, so that
    // one day's attendances come in one batch.
    if (n > 0 && n + 1 >= batch && day != prev_day) {
      LS_CELLHDR back;
      // The attendance just read belongs to the next batch. Stepping back makes the next call read
      // it again; without this it would be lost.
      if ((rc = SetEleGetPrev(session->lst_sets, set_id, &back)) != 0)
        LsLog(2, rc, op, "SetEleGetPrev");
      break;
    }
    if ((rc = BK_ListAddLast(*atts, &a.xEvInstAttId, &a)) != 0) {
      LsLog(2, rc, op, "BK_ListAddTo(attendee)");
      break;
    }
    n++;
    prev_day = day;
  }
  // The loop below compares only with the attendance before, so those of one instance must stand
  // next to each other.
  if (rc == 0 && (rc = BK_ListQuickSort(*atts, nullptr, nullptr)) != 0)
    LsLog(2, rc, op, "BK_ListQuickSort");
  if (rc == 0 && (instances != nullptr || events != nullptr)) {
    VELAPI_xEvInstAttId id, prev{};
    VELAPI_EventAttendance a;
    // Says whether prev is filled. The first attendance must always bring its instance and event,
    // whatever the zeroed prev would compare to.
    bool any = false;
    for (uint32_t r = BK_ListGetFirst(*atts, &id, &a); rc == 0 && r == 0;
         r = BK_ListGetNext(*atts, &id, &a)) {
      const VELAPI_xInstanceId& iid = a.xEvInstAttId.xInstanceId;
      if (instances != nullptr && (!any || !xInstanceIdIsEqual(&iid, &prev.xInstanceId))) {
        VELAPI_EventInstance inst;
        if ((rc = LST_EvInstGetById(session, &iid, nullptr, &inst, nullptr)) != 0) {
          LsLog(2, rc, op, "LST_EvInstGetById");
        } else if ((rc = BK_ListAddLast(*instances, &iid, &inst)) != 0) {
          LsLog(2, rc, op, "BK_ListAddTo(instance)");
        }
      }
      // Instances of one event also follow each other after the sort, so a change of event id is
      // enough to add each event once.
      if (rc == 0 && events != nullptr &&
          (!any || !xEventIdIsEqual(&iid.xEventId, &prev.xInstanceId.xEventId))) {
        VELAPI_Event e;
        if ((rc = LST_EventGetById(session, &iid.xEventId, &e, nullptr, nullptr)) != 0) {
          LsLog(2, rc, op, "LST_EventGetById");
        } else if ((rc = BK_ListAddLast(*events, &e.xEventId, &e)) != 0) {
          LsLog(2, rc, op, "");
        }
      }
      prev = a.xEvInstAttId;
      any = true;
    }
  }
  BK_ListDestroy(&temp);
  if (rc != 0) return rc;
  // Set only on success, so after a failure end stays 0 even if the set had been read through.
  if (end != nullptr) *end = at_end;
  return 0;
}

// Reads events from the set and, if asked, adds all instances and attendances of each event to the
// lists.
uint32_t LST_EventEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                       uint32_t batch, BK_LIST* events, BK_LIST* instances,
                       BK_LIST* attendances, uint8_t* end) {
  const char* op = "LST_EventEnum";
  if (end != nullptr) *end = 0;
  uint32_t rc = CreateMissing(events, instances, attendances);
  if (rc == 0) rc = LsEnumCheck(session, mode, reserved, batch);
  if (rc != 0) return LsFail(rc, kEnumQuiet, op, "");
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  bool first = mode == 1;
  for (;;) {
    LS_CELLHDR cell;
    rc = LsEnumNext(session, set_id, mode, &first, &cell, end, kEnumQuiet, op);
    // The end of the set is a normal return; LsEnumNext is given end to report it.
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_Event e;
    if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof e, &e)) != 0)
      return LsFail(rc, nullptr, op, "LseleReadByAddr");
    if (events != nullptr && (rc = BK_ListAddLast(*events, &e.xEventId, &e)) != 0)
      return LsFail(rc, nullptr, op, "");
    if ((instances != nullptr || attendances != nullptr) &&
        (rc = LST_EventGetById(session, &e.xEventId, nullptr, instances, attendances)) != 0)
      return LsFail(rc, nullptr, op, "LST_EventGetById");
    // Tested after a whole event, so an event is not split between batches: with batch 3 and a
    // first event of five instances, the call returns with five.
    if (ListCount(events, instances, attendances) >= batch) return 0;
  }
}

// Reads instances from the set, with the event of each and the attendances if asked. The unnamed
// pointer is not written.
uint32_t LST_EvInstEnum(BA_PTR session, uint32_t mode, uint32_t reserved, uint32_t set_id,
                        uint32_t batch, BK_LIST* events, BK_LIST* instances,
                        BK_LIST* attendances, uint32_t*, uint8_t* end) {
  const char* op = "LST_EvInstEnum";
  if (end != nullptr) *end = 0;
  uint32_t rc = CreateMissing(events, instances, attendances);
  if (rc == 0) rc = LsEnumCheck(session, mode, reserved, batch);
  if (rc != 0) return LsFail(rc, kEnumQuiet, op, "");
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  // Starts anew with each call, so the first instance of a batch brings its event even if the
  // batch before ended on the same one.
  bool first = mode == 1, any = false;
  VELAPI_xEvendId prev{0, 0};
  for (;;) {
    LS_CELLHDR cell;
    rc = LsEnumNext(session, set_id, mode, &first, &cell, end, kEnumQuiet, op);
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_EventInstance inst;
    if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof inst, &inst)) != 0)
      return LsFail(rc, nullptr, op, "LseleReadByAddr");
    // Compares with the instance before only, so an event is added once for each unbroken run of
    // its instances.
    bool new_event = !any || !xEventIdIsEqual(&prev, &inst.xInstanceId.xEventId);
    if (events != nullptr && new_event) {
      VELAPI_Event e;
      if ((rc = LST_EventGetById(session, &inst.xInstanceId.xEventId, &e, nullptr, nullptr)) != 0)
        return LsFail(rc, nullptr, op, "LST_EventGetById");
      if ((rc = BK_ListAddLast(*events, &e.xEventId, &e)) != 0)
        return LsFail(rc, nullptr, op, "BK_ListAddTo(event)");
    }
    if (instances != nullptr && (rc = BK_ListAddLast(*instances, &inst.xInstanceId, &inst)) != 0)
      return LsFail(rc, nullptr, op, "BK_ListAddTo(instance)");
    if (attendances != nullptr &&
        (rc = LST_EvInstGetById(session, &inst.xInstanceId, nullptr, nullptr, attendances)) != 0)
      return LsFail(rc, nullptr, op, "LST_EvInstGetById");
    // A full batch goes on until the event changes, and the instance that shows the change is
    // already in the lists. For events A, A, B with batch 2 and only instances asked for, the
    // second A does not end it; B does, with three.
    if (ListCount(events, instances, attendances) >= batch && any && new_event) return 0;
    prev = inst.xInstanceId.xEventId;
    any = true;
  }
}

// Reads up to batch groups into the list, which it creates if needed. The list is required here,
// unlike in LST_AddressBookEnum, and the unnamed number is ignored.
uint32_t LST_GroupEnum(BA_PTR session, uint32_t mode, uint32_t, uint32_t set_id, uint32_t batch,
                       BK_LIST* group_list, uint8_t* end) {
  const char* op = "LST_GroupEnum";
  if (end != nullptr) *end = 0;
  if (batch == 0) return LS_BATCH_ZERO;
  uint32_t rc = LsOpCheck(session);
  if (rc != 0) return LsFail(rc, nullptr, op, "");
  if (group_list == nullptr) return LS_LIST_SIZE;
  if (*group_list == nullptr && (rc = GroupListCreate(group_list)) != 0)
    return LsFail(rc, nullptr, op, "GroupListCreate");
  BK_LIST groups = *group_list;
  LS_FILE* data = static_cast<LS_FILE*>(session->lst_data);
  bool first = mode == 1;
  for (uint32_t n = 0; n < batch; n++) {
    LS_CELLHDR cell;
    rc = LsEnumNext(session, set_id, mode, &first, &cell, end, nullptr, op);
    if (rc != 0) return rc == BK_LIST_EOL ? 0 : rc;
    VELAPI_Group g;
    if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof g, &g)) != 0)
      return LsFail(rc, nullptr, op, "LseleReadByAddr");
    if ((rc = BK_ListAddLast(groups, &g.xGroupId, &g)) != 0) return LsFail(rc, nullptr, op, "");
  }
  return 0;
}

// Reads up to batch items into a new list or one the caller supplies.
uint32_t LST_ItemEnum(BA_PTR session, uint32_t mode, uint32_t, uint32_t set_id, uint32_t batch,
                      BK_LIST* items, uint8_t* end) {
  const char* op = "LST_ItemEnum";
  if (end != nullptr) *end = 0;
  if (items == nullptr) return LS_LIST_SIZE;
  // Remembers who made the list, as after a failure only a list made here may be destroyed.
  bool created = false;
  uint32_t rc = 0;
  if (*items == nullptr) {
    if ((rc = ItemListCreate(items)) != 0) return LsFail(rc, nullptr, op, "ItemListCreate");
    created = true;
  } else {
    // A supplied list must have ids of 4 bytes and data of exactly one VELAPI_Item, since the loop
    // hands such records to it without a size.
    uint32_t id_size = 0, data_size = 0;
    if (BK_ListGetIdSize(*items, &id_size) != 0)
      return LsFail(LS_LIST_SIZE, nullptr, op, "GetListIdSize: Bad item List");
    if (id_size != 4) return LsFail(LS_LIST_SHAPE, nullptr, op, "Item list has bad id size");
    if (BK_ListGetDataSize(*items, &data_size) != 0)
      return LsFail(LS_LIST_SIZE, nullptr, op, "GetDataSize: Bad item List");
    if (data_size != sizeof(VELAPI_Item)) return LsFail(LS_LIST_SHAPE, nullptr, op, "");
  }
  // From here on an error is kept in rc and not returned at once, so that a list created above is
  // cleaned up at the end.
  if (batch == 0) rc = LS_BATCH_ZERO;
  if (rc == 0 && (rc = LsOpCheck(session)) != 0) LsLog(2, rc, op, "");
  LS_FILE* data = rc == 0 ? static_cast<LS_FILE*>(session->lst_data) : nullptr;
  bool first = mode == 1;
  uint8_t at_end = 0;
  for (uint32_t n = 0; rc == 0 && n < batch; n++) {
    LS_CELLHDR cell;
    rc = LsNextCell(session, set_id, &first, &cell);
    if (rc == BK_LIST_EOL) {
      rc = 0;
      // Seen only when a read finds nothing more. If the last item just fills the batch, end stays
      // 0 and the next call returns no items with end set to 1.
      at_end = 1;
      break;
    }
    if (rc != 0) {
      LsLog(2, rc, op, mode == 1 ? "SetEleGetFirst" : "SetEleGetNext");
      break;
    }
    VELAPI_Item item;
    if ((rc = LsEleReadByAddr(data, &cell, 0, sizeof item, &item)) != 0) {
      LsLog(2, rc, op, "LseleReadByAddr");
    } else if ((rc = BK_ListAddLast(*items, &item.ItemKey, &item)) != 0) {
      LsLog(2, rc, op, "");
    }
  }
  if (rc != 0) {
    // A list of the caller's is left alone and may already hold items added before the failure.
    if (created) BK_ListDestroy(items);
    return rc;
  }
  if (end != nullptr) *end = at_end;
  return 0;
}
