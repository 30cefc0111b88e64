// calserver: one change (an instance's time moved, request 292), which the
// server answers once the whole data file is saved and synced, timed from
// the request to its answer over loopback TCP. Once with the sample data,
// once with one item (Maren) and once with every sample item holding as
// many bytes of mail as the server keeps for one item (the --user-store
// bound, 4 MB by default).
//
// Names: ServerChange/<sample|one_user_at_bound|users_at_bound>; the counter data_file_MB is
// the size of the data file each change writes.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/lib/api/calserver_launcher.h"
#include "tests/server/raw_request.h"
#include "tests/server/raw_socket.h"

namespace {

constexpr uint32_t kUserStore = 4u << 20;  // the server's default bound

enum Fill { kSample, kOneUser, kEveryUser };

// The sample, and for Maren or each of its items a mail of nearly the bound
// (what the sample holds of theirs besides is a few bytes).
std::string AtTheBound(Fill fill) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/server/sample/calendar.data");
  std::ostringstream out;
  out << in.rdbuf();
  const char* items[] = {"1:1", "6:1", "300:1", "301:1", "302:1", "300:2", "310:1", "311:1"};
  uint32_t id = 100000;
  for (const char* item : items) {
    if (fill == kOneUser && std::string(item) != "300:1") continue;
    out << "mail\tid=" << id++ << "\tsender=" << item << "\ttext1=filler\ttext2=\trecipients="
        << item << "\tmessage=" << std::string(kUserStore - 4096, 'm') << "\n";
  }
  return out.str();
}

struct Server {
  std::unique_ptr<CalServer> server;
  RawSocket maren;
  bool ok = false;
};

Server& ServerFor(Fill fill) {
  static std::unique_ptr<Server> servers[3];
  std::unique_ptr<Server>& s = servers[fill];
  if (s) return *s;
  s.reset(new Server);
  s->server.reset(new CalServer());
  if (fill != kSample) std::ofstream(s->server->DataFile()) << AtTheBound(fill);
  s->server->SetStartWait(60000);
  if (!s->server->Start()) return *s;
  RawSocket& m = s->maren;
  s->ok = m.Connect(s->server->port()) && m.Handshake() && m.Request(256, U32(0) + U16(1)) == 0 &&
          m.Request(258, U16(300) + U16(1) + Str("maren-sample") + U32(0)) == 0;
  return *s;
}

void BM_Change(benchmark::State& state, Fill fill) {
  Server& s = ServerFor(fill);
  if (!s.ok) {
    state.SkipWithError("calserver did not start or sign Maren on");
    return;
  }
  uint32_t k = 0;
  for (auto _ : state) {
    // Event 1:1 (Maren's), instance 1, moved by an hour and back.
    uint32_t start = 18900000 + 60 * (k++ % 2);
    if (s.maren.Request(292, U32(0) + U32(1) + U16(1) + U16(1) + U32(start) + U32(60)) != 0) {
      state.SkipWithError("the change was refused");
      return;
    }
  }
  struct stat st{};
  stat(s.server->DataFile().c_str(), &st);
  state.counters["data_file_MB"] = static_cast<double>(st.st_size) / (1 << 20);
}

BENCHMARK_CAPTURE(BM_Change, sample, kSample)
    ->Name("ServerChange/sample")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Change, one_user_at_bound, kOneUser)
    ->Name("ServerChange/one_user_at_bound")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Change, users_at_bound, kEveryUser)
    ->Name("ServerChange/users_at_bound")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
