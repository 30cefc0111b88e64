// The server's settings, from its command line.
#ifndef QV_SERVER_SRV_KNOBS_H
#define QV_SERVER_SRV_KNOBS_H

#include <cstdint>
#include <map>
#include <string>

namespace calserver {

// Faults the server can be told to make, for tests of the client's error
// paths. Each applies to one request code.
enum class Fault {
  kNone,
  kErrorResponse,  // answer with a response header of code 4
  kAbort,          // answer with an abort header (code 1) and close
  kCloseMidBlock,  // send part of the response, then close the connection
  kDelay,          // wait delay_seconds before answering
  kEchoWrongLength, // the echo answers one byte more than it was sent
  kTruncate,        // the response's last record lacks its last two bytes
  kAnswer           // the request is handled, but answers the result code of
                    // `answers` in place of its own
};

struct Knobs {
  std::string listen_address = "127.0.0.1";
  uint16_t port = 5730;           // 0: any free port
  std::string port_file;          // where the port in use is written
  std::string socket_dir;         // private directory of the socket file
  std::string socket_name = "veleng.sck";
  std::string data_file;          // the server's own data file
  std::string sample_file;        // loaded when the data file does not exist
  uint32_t block_size = 16384;
  std::map<uint32_t, std::string> versions;  // product -> version text
  uint32_t fixed_clock = 0;       // minutes since 1991; 0: the real clock
  uint32_t min_batch = 0;         // smallest enumeration batch accepted
  uint32_t busy_count = 0;        // remote-node calls answered "busy"
  std::map<uint32_t, Fault> faults;  // request code -> fault
  std::map<uint32_t, uint32_t> answers;  // request code -> result (kAnswer)
  uint32_t delay_seconds = 0;
  std::string record_dir;         // raw request bytes are written here
  std::string host_name = "calserver";
  // Request data held at once: at most max_request bytes on one
  // connection, and request_budget bytes over every connection together,
  // replies waiting to be sent included (requests of one block or less,
  // and replies of 256 KB or less, are not counted against the budget).
  // The budget, like max_connections, is shared by every connection with
  // no share per user: one user's many connections can hold all of it.
  uint32_t max_request = 8u << 20;
  uint64_t request_budget = 256u << 20;
  // A connection that sends nothing for this many seconds between its
  // requests is closed: longer than the program's refresh interval (20
  // minutes with the sample's limits), so that a program left open keeps
  // its session.
  uint32_t idle_seconds = 1800;
  // The bytes of mail messages, comments and attached files, and of
  // instance, attendance and recipient records, one item may have the
  // server keep.
  uint64_t user_store = 4u << 20;
  // Connections served at once; past it (or past what the descriptor
  // limit leaves) a new connection is closed at once.
  size_t max_connections = 500;
};

// The server's clock in minutes since 1 January 1991 (UTC): the fixed
// clock when one is set.
uint32_t ClockMinutes(const Knobs& knobs);

// Parses the command line; false with a message on a bad option.
bool ParseKnobs(int argc, char** argv, Knobs* knobs, std::string* error);
// The usage text.
const char* KnobsUsage();

}  // namespace calserver

#endif
