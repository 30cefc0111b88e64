// The choice of the next queued off-line change an upload replays, the same
// for every queue that is read with an enumeration of the local store
// (mode 1 first entry, 2 next; `end` set after the last). Internal to data/.
#ifndef QV_DATA_KDR_UPLOADQUEUECHOICE_H
#define QV_DATA_KDR_UPLOADQUEUECHOICE_H

#include <cstdint>

#include "data/KDR_DatabaseLSTFailures.h"

namespace kdr_lst {

// Walks the queue through `enumerate` on `session`, passing over the
// entries `skip` answers true for. The first entry whose change bits hold
// `preferred` is taken at once; else the first entry not passed over.
// `end` is true when there is none. A failing read ends the walk and is
// reported at `location`; what was found before it is still taken.
template <class Session, class Entry, class Record, class Skip>
void NextQueuedChange(uint32_t (*enumerate)(Session, uint32_t, uint32_t, Entry*, Record*,
                                            uint8_t*),
                      Session session, uint32_t preferred, int location, Skip skip,
                      Entry& entry, bool& end) {
  end = true;
  bool haveFirst = false;
  Entry first = {};
  Entry e;
  uint8_t last = 0;
  uint32_t code = enumerate(session, 0, 1, &e, nullptr, &last);
  for (; code == 0 && last == 0; code = enumerate(session, 0, 2, &e, nullptr, &last)) {
    if (skip(e)) continue;
    if ((e.changes & preferred) != 0) {
      entry = e;
      end = false;
      return;
    }
    if (!haveFirst) first = e, haveFirst = true;
  }
  if (code != 0) ReportError(kFile, location, code);
  if (haveFirst) entry = first, end = false;
}

// For a queue whose entries are never passed over.
struct SkipNone {
  template <class Entry>
  bool operator()(const Entry&) const {
    return false;
  }
};

}  // namespace kdr_lst

#endif
