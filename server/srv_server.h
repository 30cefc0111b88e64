// The calendar server: listeners on loopback TCP and on a local socket file
// in a private directory, one thread per connection (a small stack each,
// at most max_connections of them) running the SLAVE end of the transport,
// the dispatch to the request handlers, and saving the data after every
// change.
#ifndef QV_SERVER_SRV_SERVER_H
#define QV_SERVER_SRV_SERVER_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>

#include "lib/transport/transaction.h"
#include "server/srv_data.h"
#include "server/srv_handlers.h"
#include "server/srv_knobs.h"

namespace calserver {

// Has a write past the file-size limit fail (EFBIG), to be reported as one
// on a full disk is (a save is undone), where the signal would end the
// server. Called first in main, before any file is written.
void IgnoreFileSizeSignal();

struct Reply {
  uint32_t result = 0;
  bool raw = false;            // no result code in front of the runs
  std::vector<uint8_t> bytes;  // the message: the result code (unless raw), then the runs
};

class Server {
 public:
  explicit Server(const Knobs& knobs) : knobs_(knobs) {}
  ~Server();

  // Loads the data, opens the listeners. False with a message on failure.
  bool Start(std::string* error);
  // Serves until SIGTERM or SIGINT; then closes every connection, waits for
  // their threads and returns 0.
  int Run();

  // Runs one request against a session (the data lock is taken here). The
  // reply is written into buffer's memory (emptied first), so that a
  // connection can reuse one buffer for its replies. A change is saved
  // before it is answered: one that cannot be saved, or a request that ran
  // out of memory, is undone (the data is read back from the data file,
  // which holds it as the last change saved left it) and answered
  // R_SERVER_FULL. A reply whose memory passes kSpareFree is counted
  // against the request budget (the count in *counted, which the caller
  // gives back once the memory is freed); past the budget, the reply of a
  // request that changed nothing is dropped and answered R_SERVER_FULL.
  Reply Dispatch(Session& session, uint32_t code, const std::vector<uint8_t>& data,
                 std::vector<uint8_t> buffer, uint64_t* counted);

  // Notes a refused connection or request (on standard error, each reason
  // at most every ten seconds, with the count so far). Any thread.
  void Refused(const char* why);

  const Knobs& knobs() const { return knobs_; }
  uint16_t port() const { return port_; }

 private:
  struct Conn {
    int fd = -1;
    uint32_t kind = 0;  // 1 local socket, 2 TCP
    std::mutex lock;
    bool closed = false;
    std::atomic<bool> done{false};
    Server* server = nullptr;
    pthread_t thread{};
    bool started = false;
  };

  bool OpenTcp(std::string* error);
  bool OpenLocal(std::string* error);
  void Accept(int listener, uint32_t kind);
  static void* ThreadMain(void* conn);
  void Serve(Conn* conn);
  // The request loop of Serve; false when the connection must end at once
  // with nothing more written (a message was cut short on the socket).
  bool ServeRequests(Conn* conn, TRH h, TRN_DESC* desc, Session& session);
  // Reads a request's size bytes a block at a time, so that memory grows
  // with what has arrived; what passes one block is counted against the
  // request budget and added to *counted, which the caller gives back once
  // the data is freed. *full when the budget would be passed: the data is
  // then dropped (and given back) and the rest of the request read and
  // thrown away.
  uint32_t ReadRequestData(TRH h, uint32_t size, std::vector<uint8_t>* data, uint64_t* counted,
                           bool* full);
  // Counts bytes against the request budget; false (nothing counted) when
  // they would pass it. What is counted is given back by lowering in_flight_.
  bool TakeFromBudget(uint64_t bytes);
  void Record(uint32_t code, const std::vector<uint8_t>& data);
  uint32_t NewSessionId();
  // Saves the data; false, with the reason noted, when it cannot be.
  bool SaveData(uint32_t code);
  // Puts the data back as the data file holds it, freeing what is held
  // first, so that the file's data can take its memory. False, noted, when
  // the file cannot be read now: until it can, every request is answered
  // R_SERVER_FULL (the data lock is held).
  bool ReadBack();
  // The reply of one request answered R_SERVER_FULL without its shape.
  static Reply FullReply();
  void Reap(bool all);

  Knobs knobs_;
  Data data_;
  bool data_read_ = true;  // data_ is what the data file holds (under the data lock)
  int tcp_fd_ = -1;
  int local_fd_ = -1;
  std::string socket_path_;
  uint16_t port_ = 0;
  std::list<std::unique_ptr<Conn>> conns_;
  size_t max_conns_ = 0;  // the knob, or less when descriptors are fewer
  int spare_fd_ = -1;     // given up to accept and close at the descriptor limit
  std::mutex note_lock_;  // guards the two below
  unsigned long refused_ = 0;
  std::map<std::string, std::chrono::steady_clock::time_point> last_refusal_note_;  // by reason
  std::atomic<size_t> open_conns_{0};
  // Request bytes, and replies held (being sent, or kept for the next
  // reply), counted against the budget.
  std::atomic<uint64_t> in_flight_{0};
  std::chrono::steady_clock::time_point paused_until_{};
  std::atomic<uint32_t> record_seq_{0};
  SessionList sessions_;
};

}  // namespace calserver

#endif
