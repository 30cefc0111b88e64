// Listeners, connection threads and the SLAVE request loop.
#include "server/srv_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "lib/transport/transaction.h"
#include "server/srv_holidays.h"
#include "server/srv_password.h"

namespace calserver {
namespace {

int g_signal_pipe[2] = {-1, -1};

// Descriptors not given to connections: standard streams, listeners, the
// stop pipe, the spare, a save's files and what the libraries open.
constexpr size_t kDescriptorsKept = 24;

// The largest reply buffer a connection keeps between its requests. A
// reply's memory past kSpareFree is counted against the request budget
// while it is sent and while it is kept.
constexpr size_t kSpareMost = 16u << 20;
constexpr size_t kSpareFree = 256u << 10;

// The largest request a connection may send before it signs on: more than
// a sign-on and the requests a client makes before it (versions, its
// identification, the server-held profile, directory look-ups) ever need.
// A larger one is read and dropped, not held, and answered
// R_NOT_SIGNED_ON.
constexpr uint32_t kMostBeforeSignOn = 64u << 10;

extern "C" void OnStopSignal(int) {
  // Only async-signal-safe work: wake the main loop.
  int saved = errno;
  char b = 1;
  ssize_t ignored = write(g_signal_pipe[1], &b, 1);
  (void)ignored;
  errno = saved;
}

// A connection's thread: its stack is small, as nothing the server runs
// recurses deeply (the sanitizers' frames are larger).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kThreadStack = 4u << 20;
#else
constexpr size_t kThreadStack = 512u << 10;
#endif

// The bytes of a transport header: a connection is given up on when a
// header it began does not come whole within the receive time-out.
constexpr size_t kHeaderBytes = 12;

// Bytes counted against the request budget, given back when it goes.
struct BudgetHold {
  std::atomic<uint64_t>& in_flight;
  uint64_t counted = 0;
  ~BudgetHold() { GiveBack(); }
  void GiveBack() {
    in_flight -= counted;
    counted = 0;
  }
};

// Waits for the next request: true once a whole header has arrived (or the
// peer closed, which the transport then reads); false when nothing came
// for idle_ms, or a header begun did not come whole within part_ms.
bool AwaitRequest(int fd, int idle_ms, int part_ms) {
  pollfd p{fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, idle_ms)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(part_ms);
  for (;;) {
    char b[kHeaderBytes];
    ssize_t got = recv(fd, b, sizeof b, MSG_PEEK | MSG_DONTWAIT);
    if (got >= static_cast<ssize_t>(kHeaderBytes) || got == 0) return true;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= until) return false;
    // A header in pieces: look again shortly (readiness is already set),
    // unless no more can come (the peer or the server's stop shut it).
    pollfd q{fd, POLLRDHUP, 0};
    if (poll(&q, 1, 10) > 0 && (q.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) return true;
  }
}

// Writes text to path + ".tmp", then renames that over path. The
// temporary is opened without waiting for a FIFO's reader and written
// only when it is a regular file (cut only then).
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error) {
  const std::string tmp = path + ".tmp";
  auto fail = [&](const char* why) { return *error = "cannot write " + tmp + ": " + why, false; };
  int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW,
                0600);
  // A FIFO without a reader (or a device without its driver).
  if (fd < 0) return fail(errno == ENXIO ? "not a regular file" : strerror(errno));
  struct stat st;
  const bool stated = fstat(fd, &st) == 0;
  const int stat_code = errno;
  if (!stated || !S_ISREG(st.st_mode)) {
    close(fd);
    return fail(stated ? "not a regular file" : strerror(stat_code));
  }
  bool ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 && ftruncate(fd, 0) == 0 &&
            write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int code = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(tmp.c_str());
    return fail(strerror(code));
  }
  if (rename(tmp.c_str(), path.c_str()) != 0)
    return *error = "cannot rename " + tmp + " to " + path + ": " + strerror(errno), false;
  return true;
}

}  // namespace

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

Server::~Server() {
  Reap(true);
  if (spare_fd_ >= 0) close(spare_fd_);
  if (tcp_fd_ >= 0) close(tcp_fd_);
  if (local_fd_ >= 0) close(local_fd_);
}

bool Server::Start(std::string* error) {
  if (access(knobs_.data_file.c_str(), F_OK) == 0) {
    if (!data_.Load(knobs_.data_file, error)) return false;
  } else {
    if (!knobs_.sample_file.empty() && !data_.Load(knobs_.sample_file, error)) return false;
    // Sample entries are kept in the current week, whenever the server starts.
    data_.ShiftToWeekOf(ClockMinutes(knobs_));
    // The sample's holidays for all, in the agendas of the node's people.
    FileNodeHolidays(&data_);
    if (!data_.Save(knobs_.data_file, error)) return false;
  }
  RemoveStaleTemporaries(knobs_.data_file);
  NoOnesPasswordHash();  // made now, so that the first sign-on of a stranger takes no longer
  // The connections share the descriptors with the listeners, the data
  // file's saves and the spare kept for refusals.
  spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  max_conns_ = knobs_.max_connections;
  rlimit nofile{};
  if (getrlimit(RLIMIT_NOFILE, &nofile) == 0 && nofile.rlim_cur != RLIM_INFINITY) {
    size_t room = nofile.rlim_cur > kDescriptorsKept + 1 ? nofile.rlim_cur - kDescriptorsKept : 1;
    max_conns_ = std::min(max_conns_, room);
  }
  if (!OpenTcp(error)) return false;
  if (!knobs_.socket_dir.empty() && !OpenLocal(error)) return false;
  // The stop signals are caught before the port is made known: whoever reads
  // the port file may stop the server at once, and it then ends cleanly.
  if (pipe2(g_signal_pipe, O_CLOEXEC) != 0) return *error = "cannot make the signal pipe", false;
  struct sigaction sa{};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
  return knobs_.port_file.empty() ||
         WriteFileAtomic(knobs_.port_file, std::to_string(port_) + "\n", error);
}

bool Server::OpenTcp(std::string* error) {
  tcp_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (tcp_fd_ < 0) return *error = "socket: " + std::string(strerror(errno)), false;
  int one = 1;
  setsockopt(tcp_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(knobs_.port);
  if (inet_pton(AF_INET, knobs_.listen_address.c_str(), &a.sin_addr) != 1)
    return *error = "bad listen address " + knobs_.listen_address, false;
  if (bind(tcp_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(tcp_fd_, 128) != 0)
    return *error = "cannot listen on port " + std::to_string(knobs_.port) + ": " +
                    strerror(errno),
           false;
  socklen_t len = sizeof a;
  getsockname(tcp_fd_, reinterpret_cast<sockaddr*>(&a), &len);
  port_ = ntohs(a.sin_port);
  return true;
}

bool Server::OpenLocal(std::string* error) {
  const std::string& dir = knobs_.socket_dir;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return *error = "cannot create " + dir + ": " + strerror(errno), false;
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
    return *error = dir + " is not a directory of this user", false;
  if ((st.st_mode & 0077) != 0 && chmod(dir.c_str(), 0700) != 0)
    return *error = "cannot make " + dir + " private", false;
  socket_path_ = dir + "/" + knobs_.socket_name;
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  if (socket_path_.size() >= sizeof a.sun_path)
    return *error = "socket path too long: " + socket_path_, false;
  memcpy(a.sun_path, socket_path_.c_str(), socket_path_.size() + 1);
  // A socket left behind by an earlier run is replaced; anything else is not
  // touched.
  if (lstat(socket_path_.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return *error = socket_path_ + " exists", false;
    unlink(socket_path_.c_str());
  }
  local_fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (local_fd_ < 0 || bind(local_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      listen(local_fd_, 128) != 0)
    return *error = "cannot listen on " + socket_path_ + ": " + strerror(errno), false;
  return true;
}

int Server::Run() {
  for (;;) {
    pollfd fds[3] = {{g_signal_pipe[0], POLLIN, 0}, {tcp_fd_, POLLIN, 0}, {local_fd_, POLLIN, 0}};
    // After a failed accept the listeners rest a moment: only the stop
    // signal is watched.
    bool paused = std::chrono::steady_clock::now() < paused_until_;
    int n = poll(fds, paused ? 1 : local_fd_ >= 0 ? 3 : 2, paused ? 200 : 1000);
    if (paused) fds[1].revents = fds[2].revents = 0;
    if (n < 0 && errno != EINTR) break;
    if (n > 0 && (fds[0].revents & POLLIN)) break;
    if (n > 0 && (fds[1].revents & POLLIN)) Accept(tcp_fd_, 2);
    if (n > 0 && local_fd_ >= 0 && (fds[2].revents & POLLIN)) Accept(local_fd_, 1);
    Reap(false);
  }
  close(tcp_fd_);
  tcp_fd_ = -1;
  if (local_fd_ >= 0) {
    close(local_fd_);
    local_fd_ = -1;
    unlink(socket_path_.c_str());
  }
  for (auto& c : conns_) {
    std::lock_guard<std::mutex> lock(c->lock);
    if (!c->closed) shutdown(c->fd, SHUT_RDWR);
  }
  Reap(true);
  close(g_signal_pipe[0]);
  close(g_signal_pipe[1]);
  return 0;
}

void Server::Accept(int listener, uint32_t kind) {
  int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0 && (errno == EMFILE || errno == ENFILE) && spare_fd_ >= 0) {
    // Out of descriptors: the spare one makes room to take the waiting
    // client off the queue and close it, so that the listener does not
    // stay readable and the loop does not spin.
    close(spare_fd_);
    fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) close(fd);
    spare_fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
    Refused("out of file descriptors");
    return;
  }
  if (fd < 0) {
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
      paused_until_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    return;
  }
  Reap(false);
  if (conns_.size() >= max_conns_) {
    close(fd);  // the client sees the connection closed at its handshake
    Refused("too many connections");
    return;
  }
  if (kind == 2) {
    // Each block of a reply is one write; its acknowledgements are not held back.
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  std::unique_ptr<Conn> conn;
  try {
    conn = std::make_unique<Conn>();
    conns_.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    close(fd);
    Refused("out of memory");
    return;
  }
  conn->fd = fd;
  conn->kind = kind;
  Conn* raw = conn.get();
  conns_.back() = std::move(conn);
  raw->server = this;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kThreadStack);
  int rc = pthread_create(&raw->thread, &attr, &Server::ThreadMain, raw);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    close(fd);  // no thread to serve it: refuse this connection only
    conns_.pop_back();
    Refused("no thread to serve it");
    return;
  }
  raw->started = true;
  ++open_conns_;
}

void* Server::ThreadMain(void* conn) {
  Conn* c = static_cast<Conn*>(conn);
  c->server->Serve(c);
  return nullptr;
}

void Server::Refused(const char* why) {
  std::lock_guard<std::mutex> lock(note_lock_);
  auto now = std::chrono::steady_clock::now();
  ++refused_;
  try {
    auto last = last_refusal_note_.find(why);
    if (last != last_refusal_note_.end() && now - last->second < std::chrono::seconds(10)) return;
    last_refusal_note_[why] = now;
  } catch (const std::bad_alloc&) {
    // Noted all the same, however often: this may be a refusal for want of memory.
  }
  fprintf(stderr, "calserver: refused (%s; %zu connections open, at most %zu): %lu so far\n",
          why, open_conns_.load(), max_conns_, refused_);
}

void Server::Reap(bool all) {
  for (auto it = conns_.begin(); it != conns_.end();) {
    if (all || (*it)->done) {
      if ((*it)->started) {
        pthread_join((*it)->thread, nullptr);
        --open_conns_;
      }
      it = conns_.erase(it);
    } else {
      ++it;
    }
  }
}

uint32_t Server::NewSessionId() {
  uint32_t id = 0;
  while (id == 0)
    if (getrandom(&id, sizeof id, 0) != sizeof id) id = static_cast<uint32_t>(rand());
  return id;
}

void Server::Record(uint32_t code, const std::vector<uint8_t>& data) {
  char name[64];
  snprintf(name, sizeof name, "/%06u-%u.req", ++record_seq_, code);
  std::string path = knobs_.record_dir + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (!data.empty()) {
    ssize_t ignored = write(fd, data.data(), data.size());
    (void)ignored;
  }
  close(fd);
}

bool Server::SaveData(uint32_t code) {
  std::string error;
  if (data_.Save(knobs_.data_file, &error)) return true;
  fprintf(stderr, "calserver: request %u: its change is not kept: %s\n", code, error.c_str());
  return false;
}

bool Server::ReadBack() {
  std::string error;
  bool ok = false;
  try {
    data_ = Data();
    ok = data_.Load(knobs_.data_file, &error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!ok) data_ = Data();
  if (ok)
    fprintf(stderr, "calserver: the data is read back from %s as last saved\n",
            knobs_.data_file.c_str());
  else if (data_read_)
    fprintf(stderr,
            "calserver: cannot read back %s (%s): requests are answered 0x%X until it is\n",
            knobs_.data_file.c_str(), error.c_str(), R_SERVER_FULL);
  else
    Refused("the data file not read back yet");
  data_read_ = ok;
  return ok;
}

namespace {
void PutResult(std::vector<uint8_t>* bytes, uint32_t result) {
  for (int k = 0; k < 4; ++k) (*bytes)[k] = static_cast<uint8_t>(result >> (24 - 8 * k));
}
}  // namespace

Reply Server::FullReply() {
  Reply reply;
  reply.result = R_SERVER_FULL;
  reply.bytes.resize(4);
  PutResult(&reply.bytes, reply.result);
  return reply;
}

Reply Server::Dispatch(Session& session, uint32_t code, const std::vector<uint8_t>& data,
                       std::vector<uint8_t> buffer, uint64_t* counted) {
  *counted = 0;
  Reply reply;
  buffer.clear();
  // Room for the result code in front: it is filled in once the handler has
  // run, so the runs are never copied behind it.
  buffer.resize(4);
  const HandlerTable& table = Handlers();
  auto it = table.find(code);
  if (it == table.end()) {
    reply.result = R_UNSUPPORTED;
    reply.bytes = std::move(buffer);
    PutResult(&reply.bytes, reply.result);
    return reply;
  }
  // A request refused before sign-on copies none of the blocks it carries:
  // its handler decodes the fields its reply shape needs and does no work.
  const bool refused = !session.signed_on && (!it->second.before_sign_on ||
                                              (it->second.needs_base && !session.base_open));
  Reader in(data);
  if (refused) in.SkipBlocks();
  Writer out(std::move(buffer));
  std::unique_lock<std::mutex> lock(DataLock());
  if (!data_read_ && !ReadBack()) return FullReply();
  Ctx c{*this, data_, knobs_, session, sessions_, lock};
  if (refused) c.refuse = R_NOT_SIGNED_ON;
  bool out_of_memory = false;
  try {
    it->second.handler(c, in, out);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  if (!lock.owns_lock()) lock.lock();  // it ran out of memory with the lock let go
  if (out_of_memory) {
    // Whatever it had changed goes with it; its reply is not whole.
    Refused("out of memory in a request");
    std::vector<uint8_t>().swap(out.data());
    ReadBack();
    return FullReply();
  }
  if (c.changed && !SaveData(code)) {
    // Not kept, so not done: the reply keeps its shape under the failure.
    ReadBack();
    c.result = R_SERVER_FULL;
    c.changed = false;
  }
  reply.result = c.result;
  reply.raw = c.raw;
  reply.bytes = std::move(out.data());
  if (reply.raw)
    reply.bytes.erase(reply.bytes.begin(), reply.bytes.begin() + 4);
  else
    PutResult(&reply.bytes, reply.result);
  // Counted while the lock is held, so that no more than one reply at a
  // time is held uncounted.
  const size_t n = reply.bytes.capacity();
  if (n > kSpareFree) {
    if (TakeFromBudget(n)) {
      *counted = n;
    } else if (reply.bytes.size() <= kSpareFree) {
      // A small reply in the large memory of an earlier one: the memory
      // goes, the reply is sent uncounted.
      reply.bytes.shrink_to_fit();
    } else if (!c.changed) {
      Refused("replies past the budget");
      std::vector<uint8_t>().swap(reply.bytes);
      return FullReply();
    } else {
      // A change is answered whatever its reply takes: it is done.
      in_flight_ += n;
      *counted = n;
    }
  }
  return reply;
}

bool Server::TakeFromBudget(uint64_t bytes) {
  uint64_t was = in_flight_.load();
  do {
    if (was + bytes > knobs_.request_budget) return false;
  } while (!in_flight_.compare_exchange_weak(was, was + bytes));
  return true;
}

uint32_t Server::ReadRequestData(TRH h, uint32_t size, std::vector<uint8_t>* data,
                                 uint64_t* counted, bool* full) {
  const uint32_t step = std::max<uint32_t>(GetTrBlockSize(h), 1024);
  *full = false;
  data->clear();
  while (data->size() < size) {
    size_t at = data->size();
    uint32_t count = std::min<uint32_t>(step, size - static_cast<uint32_t>(at));
    if (at + count > step) {
      if (!TakeFromBudget(count)) {
        *full = true;
        std::vector<uint8_t>().swap(*data);
        in_flight_ -= *counted;
        *counted = 0;
        return FlushTrData(h, 0);
      }
      *counted += count;
    }
    data->resize(at + count);
    uint32_t rc = GetTrData(h, data->data() + at, &count);
    if (rc != 0) return rc;
  }
  return 0;
}

void Server::Serve(Conn* conn) {
  TRN_DESC* desc = nullptr;
  TRH h = nullptr;
  uint32_t kind = conn->kind;
  if (TrnDescFromFileDescriptor(&desc, kind == 1 ? DESC_USOCKET : DESC_ISOCKET, conn->fd) != 0) {
    std::lock_guard<std::mutex> lock(conn->lock);
    close(conn->fd);
    conn->closed = true;
    conn->done = true;
    return;
  }
  TR_SETTINGS settings;
  TrSettingsDefaults(&settings);
  settings.block_requested = knobs_.block_size;
  // A client that stops in the middle of a message is given up on; so is
  // one silent for the idle time between its requests.
  settings.send_timeout = 30;
  settings.recv_timeout = 30;
  Session session;
  session.id = NewSessionId();
  session.kind = kind;
  bool listed = false;
  try {
    {
      std::lock_guard<std::mutex> lock(sessions_.lock);
      sessions_.list.push_back(&session);
      listed = true;
    }
    if (OpenTr(&h, AppStructsGet, desc, kind, &settings, TR_SLAVE) == 0) {
      // After a message cut short nothing more may follow on the socket.
      if (ServeRequests(conn, h, desc, session))
        CloseTr(&h);
      else
        CloseTrLite(&h);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory while serving: this connection ends, the server goes on.
    Refused("out of memory while serving a connection");
    if (h != nullptr) CloseTrLite(&h);
  }
  if (listed) {
    // A handler walks the list under its lock: none reads this session
    // once it is out.
    std::lock_guard<std::mutex> lock(sessions_.lock);
    sessions_.list.erase(std::find(sessions_.list.begin(), sessions_.list.end(), &session));
  }
  std::lock_guard<std::mutex> lock(conn->lock);
  TrnDescDestroy(&desc);  // closes the socket
  conn->closed = true;
  conn->done = true;
}

bool Server::ServeRequests(Conn* conn, TRH h, TRN_DESC* desc, Session& session) {
  const int idle_ms = static_cast<int>(std::min<uint64_t>(knobs_.idle_seconds * 1000ull, 1u << 30));
  // The memory of the last reply, kept for the next one unless it grew
  // large; counted against the budget as the reply was.
  std::vector<uint8_t> spare;
  BudgetHold spare_held{in_flight_};
  // A reply sent: its memory is kept for the next reply (still counted
  // when it was), unless it grew past kSpareMost.
  auto keep = [&](std::vector<uint8_t>&& bytes, BudgetHold& held) {
    if (bytes.capacity() <= kSpareMost) {
      spare_held.GiveBack();
      spare = std::move(bytes);
      spare_held.counted = held.counted;
      held.counted = 0;
    } else {
      std::vector<uint8_t>().swap(bytes);
      held.GiveBack();
    }
  };
  for (;;) {
    if (!AwaitRequest(conn->fd, idle_ms, 30000)) return true;
    TR_HEADER header{};
    uint32_t rc = GetTrRequest(h, &header);
    if (rc == TR_ABORTED) continue;
    if (rc != 0) return true;  // closed by the client, end of file, or broken
    // The request's data, held against the budget until it is freed.
    BudgetHold data_held{in_flight_};
    std::vector<uint8_t> data;
    // Only this connection's own requests change its session.
    const bool signed_on = session.signed_on;
    const uint32_t most = signed_on ? knobs_.max_request
                                    : std::min(knobs_.max_request, kMostBeforeSignOn);
    bool too_big = header.size > most;
    bool full = false;
    if (too_big)
      rc = FlushTrData(h, 0);
    else
      rc = ReadRequestData(h, header.size, &data, &data_held.counted, &full);
    if (rc == TR_ABORTED) continue;
    if (rc != 0) return true;
    if (full) Refused("request data past the budget");
    if (too_big && !signed_on && header.size <= knobs_.max_request)
      Refused("a large request before sign-on");
    if (!knobs_.record_dir.empty() && !full) Record(header.code, data);

    Fault fault = Fault::kNone;
    auto f = knobs_.faults.find(header.code);
    if (f != knobs_.faults.end()) fault = f->second;
    if (fault == Fault::kDelay)
      std::this_thread::sleep_for(std::chrono::seconds(knobs_.delay_seconds));

    Reply reply;
    // The memory of the reply, when it is counted (Dispatch).
    BudgetHold reply_held{in_flight_};
    const bool answered = too_big || full;
    if (answered) {
      reply.result = full ? R_SERVER_FULL : signed_on ? R_BAD_REQUEST : R_NOT_SIGNED_ON;
      reply.bytes.resize(4);
      PutResult(&reply.bytes, reply.result);
    } else {
      // The spare's memory becomes the reply's, counted again once it is built.
      spare_held.GiveBack();
      reply = Dispatch(session, header.code, data, std::move(spare), &reply_held.counted);
    }
    std::vector<uint8_t>().swap(data);
    data_held.GiveBack();
    if (fault == Fault::kAnswer && !reply.raw) {
      reply.result = knobs_.answers[header.code];
      PutResult(&reply.bytes, reply.result);
    }
    std::vector<uint8_t>& bytes = reply.bytes;
    if (fault == Fault::kEchoWrongLength) bytes.push_back(0x5A);
    // A well-framed message whose last record ends early (the result
    // code stays whole).
    if (fault == Fault::kTruncate && bytes.size() >= 6) bytes.resize(bytes.size() - 2);

    if (fault == Fault::kErrorResponse) {
      TR_HEADER error{TRCODE_ERROR, 0, 0};
      PutTrResponse(h, &error);
      continue;
    }
    if (fault == Fault::kAbort || fault == Fault::kCloseMidBlock) {
      // Written straight to the socket: the transport would never send a
      // message cut short.
      Writer w;
      w.U32(fault == Fault::kAbort ? TRCODE_ABORT : TRCODE_RESPONSE);
      w.U32(0);
      w.U32(fault == Fault::kAbort ? 0 : static_cast<uint32_t>(bytes.size()));
      if (fault == Fault::kCloseMidBlock) w.Bytes(bytes.data(), bytes.size() / 2);
      uint32_t n = static_cast<uint32_t>(w.size());
      TrnDescWrite(desc, w.data().data(), &n, 5, 0);
      return false;
    }
    TR_HEADER response{TRCODE_RESPONSE, 0, static_cast<uint32_t>(bytes.size())};
    rc = PutTrResponse(h, &response);
    if (rc == 0 && !bytes.empty()) {
      uint32_t count = static_cast<uint32_t>(bytes.size());
      rc = PutTrData(h, bytes.data(), &count);
    }
    // A refusal made here never took the spare's memory.
    if (!answered) keep(std::move(bytes), reply_held);
    if (rc == TR_ABORTED) continue;
    if (rc != 0) return true;
  }
}

}  // namespace calserver
