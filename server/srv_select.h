// Which attendances, instances and events a selection takes: the time
// range, the reminder window, the flag masks and the condition bits that the
// attendance selects carry, and the class masks of the owner selects.
#ifndef QV_SERVER_SRV_SELECT_H
#define QV_SERVER_SRV_SELECT_H

#include <cstdint>

#include "server/srv_data.h"

namespace calserver {

// The words of an attendance select. A start or d of 0 stands for the first
// minute, an end or e of 0 for the last.
struct AttendFilter {
  uint32_t a = 0;       // mask on the attendance's flag word; 0: any
  uint32_t b = 0;       // keep only attendances meeting one of these conditions
  uint32_t c = 0;       // drop attendances meeting any of these conditions
  uint32_t start = 0, end = 0;
  uint32_t d = 0, e = 0;  // reminder window
  uint16_t keep_node = 0;  // when not 0: only events of this node
  uint16_t drop_node = 0;  // when not 0: no events of this node
};

enum : uint32_t {
  SEL_END_BEFORE_START = 0x1322E,
  SEL_WINDOW_REVERSED = 0x1329B,
};

// 0, or the code of a range or window given the wrong way round.
uint32_t CheckAttendFilter(const AttendFilter& f);

// True when the condition bits of cond (the b and c words) hold for at least
// one bit of cond.
bool AttendConditionHolds(uint32_t cond, const Event& event, const Instance& instance,
                          const Attendance& attendance);

// True when the occurrence [begin, begin + duration] meets [start, end]
// (0 standing for the first and the last minute): it begins or ends in the
// range, or spans it.
bool TimeRangeMeets(uint32_t begin, uint32_t duration, uint32_t start, uint32_t end);

bool AttendanceSelected(const AttendFilter& f, const Event& event, const Instance& instance,
                        const Attendance& attendance);

// The class bits of the owner selects: 0x1 class 1, 0x2 class 2, 0x4 class 3,
// 0x8 class 4, 0x10 class 0.
uint32_t EventClassBit(const Event& event);

// Include and exclude masks of the instance select of an owner: the class
// bits and 0x20 security level 4, 0x40 personal (the owner's own entry with
// one attendee), 0x80 tentative.
bool InstanceSelectedForOwner(uint32_t include, uint32_t exclude, const Event& event,
                              const Instance& instance);

}  // namespace calserver

#endif
