// What the event, comment, attachment, rights and remote-node handlers
// share: the records as they arrive, the rules of who may see or change an
// entry, and the changes made to the event model.
#ifndef QV_SERVER_SRV_DATA_EVENTS_H
#define QV_SERVER_SRV_DATA_EVENTS_H

#include <cstdint>
#include <string>
#include <vector>

#include "server/srv_handlers.h"

namespace calserver {

struct AttendFilter;

// Result codes of these families.
enum : uint32_t {
  R_NO_EVENT = 0x1321A,       // no such event, or one held on another node
  R_NO_INSTANCE = 0x1321B,    // likewise an instance
  R_NO_ATTENDANCE = 0x1321C,  // likewise an attendance
  R_BAD_END = 0x1322B,        // start plus duration past the last minute
  R_BAD_START = 0x1322C,      // a start of 0
  R_NO_STREAM = 0x13236,      // no comment or attachment
  R_NO_MAIL_STREAM = 0x13226, // no stream under that request id
  R_NO_GROUP = 0x1323C,
  R_ALREADY = 0x1323F,        // the attendee or record is there already
  R_NO_SECURITY = 0x1324B,    // no security record for the key
  R_REMOTE_BUSY = 0x132A5,    // the remote node is busy
};

// The wire sizes of the records.
enum : size_t {
  EVENT_WIRE = 392,
  INSTANCE_WIRE = 130,
  ATTENDANCE_WIRE = 57,
  ATTACHMENT_WIRE = 275,
  SECURITY_WIRE = 28,
};

// An event record as a client sends it.
struct EventIn {
  Event event;  // id, owner, creator, words, texts (no instances)
  std::vector<uint8_t> attachment;  // the 275 bytes of member 16
};
void ReadEvent(Reader& in, EventIn* out);

struct InstanceIn {
  EventId event;
  Instance instance;  // number, words, times, texts (no attendances)
};
void ReadInstance(Reader& in, InstanceIn* out);

struct AttendanceIn {
  EventId event;
  uint16_t instance = 0;
  Attendance attendance;
};
void ReadAttendance(Reader& in, AttendanceIn* out);

// What an item may see of an entry.
enum class Sight { kNothing, kTime, kWhole };
Sight EventSight(const Ctx& c, const Event& e);
bool EventMayChange(const Ctx& c, const Event& e);
// e (as found, or null) when the caller may see something of it, with what
// he may see; else null with the result set: missing when there is no
// event, R_NOT_ALLOWED when he may see nothing of it.
Event* SeenOrRefused(Ctx& c, Event* e, uint32_t missing, Sight* sight);
// The instance number of e, or null: null too when e is, and R_NO_INSTANCE
// set when e has no such instance.
Instance* InstanceOf(Ctx& c, Event* e, uint16_t number);
// The event's change rule, or the attendee acting on his own attendance.
bool AttendanceMayChange(const Ctx& c, const Event& e, ItemId attendee);
// The item that signed on (the designate while working as one).
ItemId SelfOf(const Ctx& c);

// The rights record of a key, or null.
Right* FindRight(Data& d, ItemId grantor, ItemId grantee, uint32_t type);

// Records as the replies carry them; time-only sight blanks the texts.
void PutEvent(Writer& w, const Event& e, Sight sight);
void PutInstance(Writer& w, const Event& e, const Instance& i, Sight sight);
// The attachment of an instance as the replies carry it: description
// (287), size, the bytes; zeros and a size of 0 when the request failed.
void PutAttachment(const Ctx& c, Writer& w, const Instance* i);

// The entry of one selected attendance: its event (the record given,
// packed once for all the event's attendances), its instance and itself,
// packed as the caller may see them.
EntryRecords AttendanceEntry(const std::vector<uint8_t>& event_record, const Event& e,
                             Sight sight, const Instance& i, const Attendance& a);
// The attendances of item's agenda that f selects and the caller may see,
// in the order of the data: their count, and each packed as an entry onto
// entries unless entries is null.
uint32_t SelectAttendancesOf(const Ctx& c, const AttendFilter& f, ItemId item,
                             std::vector<EntryRecords>* entries);
// The same selection kept as references onto refs (unless null).
uint32_t SelectAttendanceRefsOf(const Ctx& c, const AttendFilter& f, ItemId item,
                                std::vector<EntryRef>* refs);

// References to records of d: i null takes every instance of e (with every
// attendance), a null every attendance of i.
EntryRef MakeEntryRef(const Data& d, const Event& e, Sight sight, const Instance* i,
                      const Attendance* a);

// What a reference stands for in the data as it is now: the event, and the
// instance and attendance (null for "every"). False when one of them is no
// longer there.
struct EntryNow {
  const Event* event = nullptr;
  const Instance* instance = nullptr;
  const Attendance* attendance = nullptr;
  Sight sight = Sight::kNothing;
};
class EntryFinder {
 public:
  explicit EntryFinder(const Data& d) : d_(d) {}
  bool Find(const EntryRef& r, EntryNow* now);

 private:
  const Event* EventOf(const EntryRef& r);
  const Data& d_;
  bool indexed_ = false;
  std::vector<std::pair<uint64_t, uint32_t>> index_;  // event key, position; sorted
};

// The times of an instance or attendance as every request checks them: 0,
// or the code of a start of 0 (0x1322C), a duration of 0 (0x13204) or an
// end past the last minute (0x1322B).
uint32_t CheckTimes(uint32_t start, uint32_t duration);
// A new attendance of attendee to the instance, as a new one is filled.
Attendance NewAttendance(const Event& e, const Instance& i, ItemId attendee);
// The event's comment size: the longest comment of its instances.
void RefreshCommentSize(Event* e);
// Removes one instance; the event goes with its last instance.
void RemoveInstance(Data& d, EventId id, uint16_t number);
void RemoveEvent(Data& d, EventId id);
// A new event of one instance copied from si at start (handlers of the
// event and remote-node families). 0 or the code of a bad time.
uint32_t CopyInstance(Ctx& c, const Event& src, const Instance& si, uint32_t start,
                      EventId* new_id);
// The copy modes of the instance copies: bit 31 (servers from A.02.53 on)
// or mode 0 make a new event of the copy; mode 1 adds it to the source's
// own event.
enum : uint32_t {
  COPY_MODE_NEW = 0,
  COPY_MODE_OWN = 1,
  COPY_NEW_EVENT = 0x80000000u,
};
// Copies instance number of e (seen as sight) at start by the copy mode:
// the new event's id and instance 1, or e's id and the new instance number.
// 0, the code of a refused mode (0x13204), a missing instance, a caller
// without the right or a bad time.
uint32_t CopyInstanceByMode(Ctx& c, uint32_t mode, Event* e, Sight sight, uint16_t number,
                            uint32_t start, EventId* new_id, uint16_t* new_number);

}  // namespace calserver

#endif
