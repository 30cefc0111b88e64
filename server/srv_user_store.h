// What the server keeps for each item, and the bound on it (the
// --user-store knob): every change saves the whole data file, so what one
// item may have kept is bounded, that one item cannot make every change
// slow for everyone (but for what is not counted, below). Counted: the
// bytes of mail messages, comments and attached files, and the records an
// item has the server keep in numbers (instances, attendances, a mail's
// recipients), each as many bytes as it takes on the wire.
//
// An event's instances, attendances, comments and attached files count for
// its creator (its owner when it has none), whoever sent them (the node
// service's whole-record writes too, which refuse a creator the server does
// not hold, and count an event handed to another creator against the new
// one's bound), a task's comment and file for its owner, a mail message and
// its recipients for its sender. A holiday for all's attendances of each
// person of its node count for its creator, those of a person added later
// too.
//
// Not bounded here: address books, their entries and values (counted for
// no one), and a task handed to another owner (requests 405 and 408),
// which is checked against no one's bound: its bytes leave the giver's
// count and join the new owner's, even past that owner's bound.
#ifndef QV_SERVER_SRV_USER_STORE_H
#define QV_SERVER_SRV_USER_STORE_H

#include <cstdint>

#include "server/srv_data_events.h"
#include "server/srv_handlers.h"

namespace calserver {

// Refused: past the bytes one request may have the server keep, or past
// the bytes its item may have kept.
constexpr uint32_t R_PAST_BOUND = R_BAD_REQUEST;

// What one record counts for.
constexpr uint64_t kInstanceBytes = INSTANCE_WIRE;
constexpr uint64_t kAttendanceBytes = ATTENDANCE_WIRE;
constexpr uint64_t kRecipientBytes = 4;  // an item id

// The item an event's bytes count for.
inline ItemId ChargedTo(const Event& e) { return e.creator.IsNull() ? e.owner : e.creator; }

// What an instance counts for: its record, its attendances, its comment
// and its file.
uint64_t StoredBytesOf(const Instance& i);
// What an event's instances count for.
uint64_t StoredBytesOf(const Event& e);
// What is kept for item.
uint64_t StoredBytesOf(const Data& d, ItemId item);

// True when item may have adding bytes more kept, in place of replacing
// bytes it has now; otherwise the result is set to R_PAST_BOUND and the
// refusal noted on standard error.
bool MayStore(Ctx& c, ItemId item, uint64_t adding, uint64_t replacing = 0);

// The most bytes item may have kept by a change in place of replacing
// bytes it has now: MayStore(c, item, adding, replacing) holds exactly for
// adding up to this. For a change that counts its records as they come.
uint64_t StoreRoom(const Ctx& c, ItemId item, uint64_t replacing);
// Refuses a change that would have item keep adding bytes in place of
// replacing: sets the result to R_PAST_BOUND and notes the refusal on
// standard error.
void RefusePastBound(Ctx& c, ItemId item, uint64_t adding, uint64_t replacing);

}  // namespace calserver

#endif
