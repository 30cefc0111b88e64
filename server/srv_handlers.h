// Request handlers of the calendar server and their table.
//
// A handler is written from its request's table: it decodes the request's
// runs, does the work on the data (the data lock is held for it), and writes
// the complete reply shape after the result code, whatever that code is:
// zero values and counts, and real strings ("" is length 1 and a NUL).
// Only a request whose own rules say so departs from that (261 sends its
// record only on success; 325 echoes raw bytes without a result code).
#ifndef QV_SERVER_SRV_HANDLERS_H
#define QV_SERVER_SRV_HANDLERS_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/srv_data.h"
#include "server/srv_knobs.h"
#include "server/srv_wire.h"

namespace calserver {

// Result codes the server answers.
enum : uint32_t {
  R_OK = 0,
  R_NO_PROFILE_FILE = 0x13203,  // the server serves no such profile file
  R_BAD_REQUEST = 0x13204,      // a request whose runs do not decode
  R_NO_SUCH_ITEM = 0x13205,
  R_NOT_ALLOWED = 0x13209,
  R_BAD_PASSWORD = 0x1320A,
  R_BAD_ENUM_MODE = 0x1320F,
  R_NO_SUCH_SET = 0x13210,
  R_SERVER_FULL = 0x13225,      // a full server's refusal: the client may try again later
  R_NOT_SIGNED_ON = 0x1321E,
  R_OTHER_NODE = 0x13228,       // an id of a node other than the open base's
  R_BATCH_TOO_SMALL = 0x1323A,  // an enumeration batch below the server's minimum
  R_UNSUPPORTED = 0x13271,
  R_NO_SECTION = 0x15202,
  R_NO_KEY = 0x15203,
  R_NOT_BOOL = 0x15207,
  R_NO_ZONE = 0x15710,
};

// One entry of an entry set: an event with the instances and attendances
// that the select took of it, packed when the select ran.
struct EntryRecords {
  EventId event_id;
  std::vector<uint8_t> event;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> instances;  // by number
  std::vector<std::vector<uint8_t>> attendances;
};

// One entry of a local entry set: where the selected event, instance and
// attendance stood in the data when the select ran, and what the caller may
// see of them. Nothing is packed at the select: the enumeration packs each
// record once, straight into its reply, from the data as it then is (an
// entry whose event, instance or attendance has gone meanwhile is left out).
struct EntryRef {
  EventId event;
  uint32_t event_pos = 0;
  uint8_t sight = 0;            // a Sight (srv_data_events.h)
  int32_t instance_pos = -1;    // -1: every instance of the event
  uint16_t instance_number = 0;
  int32_t attendance_pos = -1;  // -1: every attendance of the instance(s)
  ItemId attendee;
};

// A server-side result set: the packed records selected, and how far the
// enumeration has got. Item sets hold records; the remote attendance select
// holds packed entries; the local attendance, event and instance selects
// hold references.
struct ResultSet {
  uint32_t kind = 0;  // the request code that selected it
  std::vector<std::vector<uint8_t>> records;
  std::vector<EntryRecords> entries;
  std::vector<EntryRef> refs;
  size_t next = 0;
};

// What the server knows of one connection.
struct Session {
  uint32_t id = 0;          // session id handed out by request 483
  bool id_given = false;
  bool base_open = false;
  uint16_t node = 0;
  bool signed_on = false;
  ItemId item;
  std::string client_texts[4];  // request 472
  std::map<uint32_t, ResultSet> sets;
  uint32_t next_set = 1;
  uint32_t kind = 0;  // connection: 1 local socket, 2 TCP
  // Working as a designate: item is the grantor acted for, self the item
  // that signed on.
  bool designate = false;
  ItemId self;
  uint32_t remote_set = 0;  // the set of the last remote attendance select
};

class Server;

// Every connection's session. Its own lock guards the list, so that a
// connection joins and leaves without waiting for the data lock; what a
// session holds changes only inside its handlers, under the data lock.
struct SessionList {
  mutable std::mutex lock;
  std::vector<const Session*> list;
};

struct Ctx {
  Server& server;
  Data& data;
  const Knobs& knobs;
  Session& session;
  // Every connection's session (take sessions.lock to walk the list).
  const SessionList& sessions;
  // The data lock, held while the handler runs.
  std::unique_lock<std::mutex>& data_lock;
  uint32_t result = R_OK;
  bool raw = false;       // the reply has no result code
  uint32_t refuse = 0;    // when set: do no work, answer this code
  bool changed = false;   // the data changed: save it

  // True when the request decoded and may be served; otherwise sets the
  // result (the refusal, or R_BAD_REQUEST) and the handler only writes the
  // reply shape.
  bool Go(const Reader& in) {
    if (refuse != 0) {
      result = refuse;
      return false;
    }
    if (!in.ok() || in.left() != 0) {
      result = R_BAD_REQUEST;
      return false;
    }
    return true;
  }
  // Runs slow work that reads nothing of the data (a password hash) with
  // the data lock let go, so that other connections are served meanwhile.
  // Whatever the handler found in the data before may be gone after.
  template <typename F>
  void Unlocked(F work) {
    data_lock.unlock();
    work();
    data_lock.lock();
  }
  // Checks clear against the password of item id (which must have one):
  // R_OK when it matches; R_BAD_PASSWORD when not, or when the item or its
  // password changed meanwhile; R_SERVER_FULL, noted on standard error,
  // when the hash could not be made now (no memory), which says nothing of
  // the password. The slow hash runs with the data lock let go: item
  // pointers taken before are stale.
  uint32_t CheckItemPassword(ItemId id, const std::string& clear);
  // Checks clear against a hash of no one's password, as long as a real
  // check takes and with the data lock let go: R_BAD_PASSWORD, or
  // R_SERVER_FULL as above.
  uint32_t CheckNoOnesPassword(const std::string& clear);
  // The version text the server gives for a product.
  std::string Version(uint32_t product) const;
  // The node of an id is the open base's node.
  bool SameNode(ItemId id) const { return id.node == session.node; }
  // May the signed-on item act for item (itself, its designate, or the
  // node's system item)?
  bool MayActFor(ItemId item) const;
  // Keeps a result set for this connection; its id. A connection holds at
  // most kMaxSets sets once signed on and kMaxSetsBeforeSignOn before: past
  // that the oldest is freed (an enumeration of it answers R_NO_SUCH_SET).
  // Their number is bounded, not their bytes.
  uint32_t AddSet(ResultSet set) {
    const size_t most = session.signed_on ? kMaxSets : kMaxSetsBeforeSignOn;
    while (!session.sets.empty() && session.sets.size() >= most)
      session.sets.erase(session.sets.begin());
    uint32_t id = session.next_set++;
    if (id == 0) id = session.next_set++;
    session.sets[id] = std::move(set);
    return id;
  }
  static constexpr size_t kMaxSets = 64;
  static constexpr size_t kMaxSetsBeforeSignOn = 4;
};

typedef void (*Handler)(Ctx& ctx, Reader& in, Writer& out);

struct HandlerEntry {
  Handler handler;
  // Part of the connect sequence, or a directory look-up that a sign-in
  // makes between opening the base and signing on (the typed name, whether
  // the item needs a password).
  bool before_sign_on;
  // A directory look-up: before sign-on it is served only on a connection
  // that has opened the base (else R_NOT_SIGNED_ON, as for any request out
  // of order).
  bool needs_base = false;
};
typedef std::map<uint32_t, HandlerEntry> HandlerTable;

// Each request family registers its handlers.
void RegisterSessionHandlers(HandlerTable* table);
void RegisterInfoHandlers(HandlerTable* table);
void RegisterProfileHandlers(HandlerTable* table);
void RegisterSyncKeyHandlers(HandlerTable* table);
void RegisterZoneMailHandlers(HandlerTable* table);
void RegisterItemHandlers(HandlerTable* table);
void RegisterAttendHandlers(HandlerTable* table);
void RegisterSessionInfoHandlers(HandlerTable* table);
void RegisterAddrBookHandlers(HandlerTable* table);
void RegisterGroupsTasksHandlers(HandlerTable* table);
void RegisterEventHandlers(HandlerTable* table);
void RegisterSecurityHandlers(HandlerTable* table);
void RegisterRemoteHandlers(HandlerTable* table);
void RegisterRecordHandlers(HandlerTable* table);

const HandlerTable& Handlers();

}  // namespace calserver

#endif
