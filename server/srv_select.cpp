// Selection rules of the attendance, event and instance selects.
#include "server/srv_select.h"

namespace calserver {

namespace {
// Only an end needs this mapping, since a start of 0 is already the least minute.
uint32_t Last(uint32_t t) { return t == 0 ? 0xFFFFFFFFu : t; }
}  // namespace

// Equal bounds pass, and an end of 0 cannot be reversed. When both pairs are reversed, the code
// for the range is the one returned.
uint32_t CheckAttendFilter(const AttendFilter& f) {
  if (Last(f.end) < f.start) return SEL_END_BEFORE_START;
  if (Last(f.e) < f.d) return SEL_WINDOW_REVERSED;
  return 0;
}

bool TimeRangeMeets(uint32_t begin, uint32_t duration, uint32_t start, uint32_t end) {
  uint64_t first = start, last = Last(end);
  // Summed in 64 bits: a begin of 0xFFFFFFF0 with duration 0x20 would wrap to 0x10 in 32 bits and
  // seem to end before it began.
  uint64_t b = begin, e = static_cast<uint64_t>(begin) + duration;
  // Both bounds are inclusive: for the range 100 to 200, begin 40 with duration 60 ends at 100 and
  // meets it, while duration 59 does not.
  if (b >= first && b <= last) return true;
  if (e >= first && e <= last) return true;
  return b < first && e > last;
}

bool AttendConditionHolds(uint32_t cond, const Event& ev, const Instance& in,
                          const Attendance& at) {
  const uint8_t* r = at.reply;  // reply byte n of the rules is r[n - 1]
  const uint8_t rf = at.reminder_flags;
  // An entry's position is its bit number, so one inserted in the middle would shift the meaning
  // of every later bit.
  const bool holds[26] = {
      r[4] == 1,                                  // 0x1
      r[2] == 0,                                  // 0x2 not answered
      r[2] == 1,                                  // 0x4 answered
      r[2] == 1 && r[3] == 1,                     // 0x8 accepted
      r[2] == 1 && r[3] == 0,                     // 0x10 declined
      rf != 0,                                    // 0x20 has a reminder
      r[0] == 1,                                  // 0x40
      r[6] == 1,                                  // 0x80
      !at.items4[0].IsNull(),                     // 0x100
      r[1] == 1,                                  // 0x200
      r[5] == 1,                                  // 0x400 time accepted
      r[5] == 0,                                  // 0x800 another time preferred
      ev.event_class == 1,                        // 0x1000
      ev.event_class == 2,                        // 0x2000
      ev.event_class == 3,                        // 0x4000
      ev.event_class == 4,                        // 0x8000
      ev.event_class == 0,                        // 0x10000
      at.attendee == ev.owner,                    // 0x20000
      (in.status_flags & 1) != 0,                 // 0x40000 tentative
      (rf & 0x01) != 0,                           // 0x80000
      (rf & 0x02) != 0,                           // 0x100000
      (rf & 0x04) != 0,                           // 0x200000
      (rf & 0x08) != 0,                           // 0x400000
      (rf & 0x10) != 0,                           // 0x800000
      (rf & 0x20) != 0,                           // 0x1000000
      ev.security_level == 4,                     // 0x2000000
  };
  // Bits past the 26 entries are ignored, and a cond of 0 gives false, so callers test for 0
  // first.
  for (int bit = 0; bit < 26; ++bit)
    if ((cond & (1u << bit)) != 0 && holds[bit]) return true;
  return false;
}

bool AttendanceSelected(const AttendFilter& f, const Event& ev, const Instance& in,
                        const Attendance& at) {
  if (f.keep_node != 0 && ev.id.node != f.keep_node) return false;
  if (f.drop_node != 0 && ev.id.node == f.drop_node) return false;
  if (!TimeRangeMeets(at.start, at.duration, f.start, f.end)) return false;
  // An attendance without a reminder passes whatever the window is.
  if (at.HasReminder()) {
    // Signed 64-bit arithmetic keeps a lead longer than the start from wrapping to a huge minute:
    // start 10 and lead 15 give -5.
    int64_t due = static_cast<int64_t>(at.start) - static_cast<int64_t>(at.reminder_lead);
    if (due < static_cast<int64_t>(f.d) || due > static_cast<int64_t>(Last(f.e))) return false;
  }
  // One shared bit is enough: mask 0x3 takes a flag word of 0x2.
  if (f.a != 0 && (at.flags9 & f.a) == 0) return false;
  // Without the zero test an unset b would drop every attendance.
  if (f.b != 0 && !AttendConditionHolds(f.b, ev, in, at)) return false;
  // Runs after b, so an attendance meeting both masks is dropped.
  if (f.c != 0 && AttendConditionHolds(f.c, ev, in, at)) return false;
  return true;
}

uint32_t EventClassBit(const Event& ev) {
  switch (ev.event_class) {
    case 1: return 0x1;
    case 2: return 0x2;
    case 3: return 0x4;
    case 4: return 0x8;
    // Class 0 and any class outside 1 to 4 land here.
    default: return 0x10;
  }
}

bool InstanceSelectedForOwner(uint32_t include, uint32_t exclude, const Event& ev,
                              const Instance& in) {
  uint32_t bits = EventClassBit(ev);
  if (ev.security_level == 4) bits |= 0x20;
  // The size test comes first, so an empty list is never indexed.
  if (in.attendances.size() == 1 && in.attendances[0].attendee == ev.owner) bits |= 0x40;
  if ((in.status_flags & 1) != 0) bits |= 0x80;
  // Include looks at the class bits only, exclude at all of them: class 2 at security level 4
  // gives 0x22, which include 0x2 takes and exclude 0x20 then drops.
  if (include != 0 && (bits & include & 0x1F) == 0) return false;
  return (bits & exclude) == 0;
}

}  // namespace calserver
