// Transport: 10,000 attendances selected and enumerated from calserver over
// loopback TCP (AttendSelect, one AttendEnum of the whole set, SetDeleteById),
// against a raw loopback socket copy of the same number of bytes, at block
// sizes 1,024, 16,384 and 32,768 (the server's and the client's).
//
// Names: Transport/<case>/<ours|raw>/<block size>; bytes_per_second is the
// bytes the client received per second.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/api/api_attend.h"
#include "lib/api/api_frame.h"
#include "lib/api/api_session.h"
#include "lib/transport/tr_desc.h"
#include "lib/transport/transaction.h"
#include "tests/lib/api/api_test_util.h"
#include "tests/lib/api/calserver_launcher.h"

namespace {

// Measures what the calendar protocol costs over plain TCP by moving equal byte counts both ways.
// ServerFor keeps one signed-on calserver per block size, and EnumerationBytes runs one
// enumeration on it to learn how many bytes the client receives. BM_Enumerate then repeats that
// enumeration, while BM_RawCopy asks a RawPeer thread for the same number of bytes. Both depend on
// the cached byte count, where 0 means that the server or the enumeration failed and the benchmark
// is skipped.
constexpr int kAttendances = 10000;

// The sample data without its entries, and Maren's 10,000 one-instance
// events, each with her attendance, one an hour.
std::string Data() {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  std::string line;
  // rfind with position 0 matches only at the start of a line, so a prefix found further along
  // doesn't drop it.
  while (std::getline(in, line))
    if (line.rfind("event\t", 0) != 0 && line.rfind("instance\t", 0) != 0 &&
        line.rfind("attendance\t", 0) != 0)
      out << line << "\n";
  for (int k = 1; k <= kAttendances; ++k) {
    // Starts are in minutes: k = 1 gives 18900060 and k = 10,000 gives 19500000. The event ids run
    // from 1001 to 11000, the same in all three records of one k.
    int start = 18900000 + k * 60;
    out << "event\tid=" << 1000 + k << ":1\towner=300:1\tclass=0\tlevel=0\tpriority=2"
        << "\ttitle=Meeting number " << k << "\n";
    out << "instance\tevent=" << 1000 + k << ":1\tnumber=1\tstart=" << start
        << "\tduration=45\tlocation=Room Birch\n";
    out << "attendance\tevent=" << 1000 + k << ":1\tinstance=1\tattendee=300:1\tstart="
        << start << "\tduration=45\treminder=8,15\tflags=0\treply=0,0,1,1,0,1,0,0\n";
  }
  return out.str();
}

// The kernel's running total for the connection, so callers take the difference of two readings. A
// failed query gives 0.
uint64_t BytesReceived(int fd) {
  tcp_info info;
  socklen_t len = sizeof info;
  memset(&info, 0, sizeof info);
  if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0) return 0;
  return info.tcpi_bytes_received;
}

// One calserver per block size, started on first use, ended at exit.
struct Server {
  std::unique_ptr<CalServer> server;
  BA_PTR session = nullptr;
  bool ok = false;
  ~Server() {
    // The destructor's body runs before the members are destroyed, so the session signs off while
    // its server still exists.
    if (session != nullptr) SessionDisconnect(&session);
  }
};

// The entry is stored before any step that can fail. A server that didn't start is therefore
// returned again with ok false, not retried. References stay valid as the map grows, since each
// Server lives on the heap.
Server& ServerFor(uint32_t block) {
  static std::map<uint32_t, std::unique_ptr<Server>> servers;
  std::unique_ptr<Server>& s = servers[block];
  if (s) return *s;
  s.reset(new Server);
  s->server.reset(new CalServer({"--block-size", std::to_string(block)}));
  // The temporary stream is closed at the end of this statement, so the data is completely written
  // before Start.
  std::ofstream(s->server->DataFile()) << Data();
  if (!s->server->Start()) return *s;
  std::string profile =
      s->server->Profile(false, "tr_block = " + std::to_string(block) + "\n");
  if (ConnectAndSignOn(&s->session, profile, kMaren, kMarenPassword) != 0) return *s;
  // The session counts only if the connection really uses the block size asked for; otherwise
  // results would appear under the wrong size.
  s->ok = GetTrBlockSize(s->session->trh) == block;
  return *s;
}

// One select and enumeration of the whole set; false on any failure.
bool EnumerateAll(BA_PTR s, uint32_t* records) {
  BK_LIST agendas = nullptr;
  BK_ListCreate(&agendas, sizeof(VELAPI_xItemId), 0, BK_LIST_PLAIN, nullptr, nullptr);
  BK_ListAddLast(agendas, &kMaren, nullptr);
  uint32_t set = 0, count = 0;
  uint32_t rc = AttendSelect(s, 0, 0, 0, 0, 0, 0, agendas, &set, &count);
  BK_ListDestroy(&agendas);
  // A count other than 10,000 is a failure too, since the work timed would not be the work named.
  if (rc != 0 || count != kAttendances) return false;
  BK_LIST events = nullptr, instances = nullptr, attendances = nullptr;
  uint32_t done = 0;
  rc = AttendEnum(s, 1, 0, set, kAttendances, &events, &instances, &attendances, &done);
  *records = 0;
  if (rc == 0) BK_ListGetElemNum(attendances, records);
  BK_ListDestroy(&events);
  BK_ListDestroy(&instances);
  BK_ListDestroy(&attendances);
  // Done whether or not the enumeration succeeded, so that sets don't pile up in the session over
  // the iterations. Its reply is part of the bytes measured.
  SetDeleteById(s, 0, set);
  return rc == 0 && done == 1;
}

// The bytes one enumeration brings in, measured once per block size.
uint64_t EnumerationBytes(uint32_t block) {
  static std::map<uint32_t, uint64_t> bytes;
  auto it = bytes.find(block);
  if (it != bytes.end()) return it->second;
  Server& s = ServerFor(block);
  uint64_t n = 0;
  uint32_t records = 0;
  if (s.ok) {
    int fd = GetTrDesc(s.session->trh)->sock;
    // Read after sign-on, so the difference covers just the select, the enumeration and the set's
    // deletion.
    uint64_t before = BytesReceived(fd);
    if (EnumerateAll(s.session, &records)) n = BytesReceived(fd) - before;
  }
  // A failure is cached as 0 as well, so it isn't tried again for this block size.
  bytes[block] = n;
  return n;
}

void BM_Enumerate(benchmark::State& state) {
  uint32_t block = static_cast<uint32_t>(state.range(0));
  Server& s = ServerFor(block);
  // Called ahead of the timed loop, so the first measuring run and the server's start aren't
  // timed.
  uint64_t bytes = EnumerationBytes(block);
  if (!s.ok || bytes == 0) {
    state.SkipWithError("calserver not reachable or enumeration failed");
    return;
  }
  for (auto _ : state) {
    uint32_t records = 0;
    if (!EnumerateAll(s.session, &records) || records != kAttendances) {
      state.SkipWithError("enumeration failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["wire_bytes"] = static_cast<double>(bytes);
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kAttendances, benchmark::Counter::kIsRate);
}

// The raw copy: a thread that, for each 8-byte request (count, block), writes
// count bytes in writes of block bytes; the client reads in block-sized reads.
class RawPeer {
 public:
  // The port is left 0, so bind picks a free one and getsockname writes it back into the address
  // that connect uses. Listening starts before the thread, so the connection can queue even if
  // accept hasn't been reached yet.
  RawPeer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    thread_ = std::thread([this] { Serve(); });
    client_ = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(client_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) ok_ = true;
  }
  ~RawPeer() {
    // A request with count 0 makes Serve leave its loop. The shutdown then ends a read still
    // waiting, and the join comes before the descriptors are closed.
    uint32_t stop[2] = {0, 0};
    if (ok_ && write(client_, stop, sizeof stop) != sizeof stop) ok_ = false;
    if (client_ >= 0) shutdown(client_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (client_ >= 0) close(client_);
    if (listener_ >= 0) close(listener_);
  }
  bool ok() const { return ok_; }
  // The buffer must hold at least block bytes. A read may return less than asked, so progress
  // follows what arrived: with full reads, 40,000 bytes at block 16,384 come as 16,384, 16,384 and
  // 7,232.
  bool Copy(uint32_t count, uint32_t block, std::vector<char>* buffer) {
    uint32_t req[2] = {count, block};
    if (write(client_, req, sizeof req) != sizeof req) return false;
    uint32_t got = 0;
    while (got < count) {
      uint32_t want = count - got < block ? count - got : block;
      ssize_t n = read(client_, buffer->data(), want);
      if (n <= 0) return false;
      got += static_cast<uint32_t>(n);
    }
    return true;
  }

 private:
  void Serve() {
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // Its size is also the largest block that can be served.
    std::vector<char> data(32768, 'x');
    for (;;) {
      uint32_t req[2];
      size_t have = 0;
      // TCP keeps no message boundaries, so the 8 bytes may arrive in pieces. They stay in host
      // byte order, as both ends are in this process.
      while (have < sizeof req) {
        ssize_t n = read(fd, reinterpret_cast<char*>(req) + have, sizeof req - have);
        if (n <= 0) {
          close(fd);
          return;
        }
        have += static_cast<size_t>(n);
      }
      // A zero count is the stop request; a zero block would never make progress, and one over
      // 32,768 would read past the data.
      if (req[0] == 0 || req[1] == 0 || req[1] > data.size()) break;
      for (uint32_t sent = 0; sent < req[0];) {
        uint32_t n = req[0] - sent < req[1] ? req[0] - sent : req[1];
        ssize_t w = write(fd, data.data(), n);
        if (w <= 0) break;
        sent += static_cast<uint32_t>(w);
      }
    }
    close(fd);
  }
  int listener_ = -1, client_ = -1;
  bool ok_ = false;
  std::thread thread_;
};

void BM_RawCopy(benchmark::State& state) {
  uint32_t block = static_cast<uint32_t>(state.range(0));
  uint64_t bytes = EnumerationBytes(block);
  // Static, so one connection and one thread serve all block sizes and repetitions, and connecting
  // is not timed.
  static RawPeer peer;
  if (!peer.ok() || bytes == 0) {
    state.SkipWithError("no loopback socket or no byte count");
    return;
  }
  std::vector<char> buffer(block);
  for (auto _ : state) {
    if (!peer.Copy(static_cast<uint32_t>(bytes), block, &buffer)) {
      state.SkipWithError("copy failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["wire_bytes"] = static_cast<double>(bytes);
}

// No block here may exceed the 32,768 that RawPeer serves. Real time is used because the sending
// side works in another process or thread. Each case runs three times and only the aggregates are
// reported.
void Blocks(benchmark::internal::Benchmark* b) {
  for (int block : {1024, 16384, 32768}) b->Arg(block);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Enumerate)->Name("Transport/enumerate_10000/ours")->Apply(Blocks);
BENCHMARK(BM_RawCopy)->Name("Transport/enumerate_10000/raw")->Apply(Blocks);

}  // namespace
