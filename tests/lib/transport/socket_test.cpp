// Sockets, descriptors, the client connect and its signal handling, over
// real loopback TCP and real local sockets.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "lib/transport/tr_connect.h"
#include "lib/transport/tr_desc.h"
#include "lib/transport/tr_sock.h"
#include "tests/lib/transport/transport_support.h"

namespace {

// Starts from the library's defaults with linger at 1, a value SetSocketOpt accepts for TCP. With
// force_inet at 0 a connect to this machine's own name uses the socket file; with 1 it uses TCP.
TRN_SOCKOPT Options(uint32_t force_inet) {
  TRN_SOCKOPT o;
  TrnSockOptDefaults(&o);
  o.linger = 1;
  o.force_inet = force_inet;
  return o;
}

// The buffer is one byte longer than the size passed and starts zeroed, so the name is terminated
// even if gethostname cuts it short.
std::string MyHost() {
  char me[65] = {0};
  gethostname(me, 64);
  return me;
}

// A name the services database is not expected to hold, so that connects depend on the default
// port passed with it.
const char* kNoService = "qv-test-no-such-service";

// A connected TCP pair over loopback: {client, server}.
void TcpPair(int* client, int* server) {
  uint16_t port = 0;
  int l = ListenTcp(&port);
  *client = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel completes a loopback connect from the listener's backlog, so one thread can connect
  // first and accept afterwards.
  connect(*client, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  *server = AcceptWithin(l, 2000);
  // The accepted connection does not depend on the listener and stays open.
  close(l);
}

// The count includes the two dot entries and the descriptor opendir itself holds, so just the
// difference between two calls means anything.
int OpenFds() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (d && readdir(d)) ++n;
  if (d) closedir(d);
  return n;
}

TEST(Socket, ReadAndWriteTimeOutsAndEndOfFile) {
  int c, s;
  TcpPair(&c, &s);
  char buf[16];
  uint32_t n = sizeof(buf);
  // The count goes in as the size wanted and comes out as the bytes moved, also on failure, so it
  // is set again before each call. 200000 microseconds is 0.2 s.
  EXPECT_EQ(0x1140Bu, SocketRead(c, buf, &n, 0, 200000));
  EXPECT_EQ(0u, n);
  ASSERT_TRUE(WriteAll(s, Bytes{1, 2, 3}));
  n = sizeof(buf);
  EXPECT_EQ(0x1140Bu, SocketRead(c, buf, &n, 0, 200000));  // 3 of 16 arrived
  EXPECT_EQ(3u, n);
  // A writer facing a peer that never reads runs out of time.
  Bytes big(16u << 20, 0x42);
  // 16 MiB is meant to be far more than the kernel will buffer while nobody reads, so the write
  // has to stop part way.
  n = static_cast<uint32_t>(big.size());
  EXPECT_EQ(0x1140Au, SocketWrite(c, big.data(), &n, 0, 200000));
  EXPECT_LT(n, big.size());
  // The descriptor tier reports the same as descriptor codes. (A small
  // write may still fit in what the kernel has room for: a write is tried
  // before it waits.)
  TRN_DESC* d = nullptr;
  // From here the descriptor record stands for c: destroying it ends that side, and the test does
  // not close c itself.
  ASSERT_EQ(0u, TrnDescFromFileDescriptor(&d, DESC_ISOCKET, c));
  n = static_cast<uint32_t>(big.size());
  EXPECT_EQ(0x11912u, TrnDescWrite(d, big.data(), &n, 0, 100000));
  EXPECT_LT(n, big.size());
  TrnDescDestroy(&d);
  close(s);
  // Blocking read without a wait first, then end of file.
  TcpPair(&c, &s);
  ASSERT_EQ(0u, TrnDescFromFileDescriptor(&d, DESC_ISOCKET, c));
  ASSERT_TRUE(WriteAll(s, Bytes{9}));
  close(s);
  n = sizeof(buf);
  // Asks for 16 bytes when one is queued and the peer has closed. The byte is still delivered, and
  // the count of 1 comes back together with the end-of-file code.
  EXPECT_EQ(0x11910u, TrnDescRead(d, buf, &n, SK_NO_WAIT_SECONDS, 0));
  EXPECT_EQ(1u, n);
  TrnDescDestroy(&d);
}

// A peer that sends part of a block and then falls silent: the read times
// out one time-out after the silence began, not after up to twice it. The
// time-out is 2 s; the bound of 3.5 s tells one wait from two with room for
// a loaded machine.
TEST(Socket, APeerSilentMidBlockTimesOutAfterOneTimeOut) {
  struct Case {
    const char* name;
    uint32_t type;
  } cases[] = {{"TCP", DESC_ISOCKET}, {"local socket", DESC_USOCKET}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int c = -1, s = -1;
    if (k.type == DESC_ISOCKET) {
      TcpPair(&c, &s);
    } else {
      int pair[2];
      ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, pair));
      c = pair[0];
      s = pair[1];
    }
    TRN_DESC* d = nullptr;
    ASSERT_EQ(0u, TrnDescFromFileDescriptor(&d, k.type, c));
    // A first read with another time-out, so that a time-out kept on the
    // socket would have to be changed.
    char buf[16];
    uint32_t n = 1;
    // Exactly the one byte asked for, so this read succeeds with its 1 s time-out and leaves
    // nothing queued.
    ASSERT_TRUE(WriteAll(s, Bytes{7}));
    ASSERT_EQ(0u, TrnDescRead(d, buf, &n, 1, 0));
    // Queued before the clock starts, so the silence begins at about the same moment as the read.
    // One 2 s wait ends near 2 s; a second full wait after the partial data would end near 4 s and
    // miss the bound.
    ASSERT_TRUE(WriteAll(s, Bytes{1, 2, 3}));
    n = sizeof(buf);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TD_READ_TIMEOUT, TrnDescRead(d, buf, &n, 2, 0));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(3u, n);
    // Slightly under 2 s to allow for timer and clock rounding; it still catches a read that gives
    // up as soon as data runs out.
    EXPECT_GE(took, 1.9);
    EXPECT_LT(took, 3.5);
    TrnDescDestroy(&d);
    close(s);
  }
}

TEST(Socket, SelectKeepsOnlyTheReadyDescriptors) {
  int c1, s1, c2, s2;
  TcpPair(&c1, &s1);
  TcpPair(&c2, &s2);
  TRN_DESC* d1 = nullptr;
  TRN_DESC* d2 = nullptr;
  ASSERT_EQ(0u, TrnDescFromFileDescriptor(&d1, DESC_ISOCKET, c1));
  ASSERT_EQ(0u, TrnDescFromFileDescriptor(&d2, DESC_ISOCKET, c2));
  // Data goes to the second connection alone, so the ready descriptor is not already in the first
  // slot.
  ASSERT_TRUE(WriteAll(s2, Bytes{1}));
  TRN_DESCLIST reads;
  reads.count = 2;
  reads.desc[0] = d1;
  reads.desc[1] = d2;
  timeval t = {1, 0};
  uint32_t ready = 0;
  ASSERT_EQ(0u, TrnDescSelect(&ready, &reads, nullptr, nullptr, &t));
  EXPECT_EQ(1u, ready);
  ASSERT_EQ(1u, reads.count);
  // The list is packed in place: d2 moves from slot 1 to slot 0 and the count drops to 1. A caller
  // that selects again must fill the list anew. The ready flag in each record tells the same
  // result.
  EXPECT_EQ(d2, reads.desc[0]);
  EXPECT_EQ(1u, d2->ready);
  EXPECT_EQ(0u, d1->ready);
  TrnDescDestroy(&d1);
  TrnDescDestroy(&d2);
  close(s1);
  close(s2);
}

TEST(ClientConnect, RetryCountGivesTheNumberOfAttempts) {
  // A bound socket that does not listen: every connect is refused.
  int blocker = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose. Keeping the socket bound for the whole test stops another
  // program from listening on that port and accepting the connects.
  ASSERT_EQ(0, bind(blocker, reinterpret_cast<sockaddr*>(&a), sizeof(a)));
  socklen_t len = sizeof(a);
  getsockname(blocker, reinterpret_cast<sockaddr*>(&a), &len);
  TRN_SOCKOPT o = Options(1);
  // The first attempt is not a retry, so the attempts are retry + 1, and the retry count is capped
  // at 10: 10 gives 11, and 25 also gives 11.
  const struct {
    uint32_t retry, attempts;
  } cases[] = {{0, 1}, {1, 2}, {10, 11}, {25, 11}};
  LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.retry);
    TRN_DESC* d = nullptr;
    // Preset to 9 so that the 0 checked below shows the failed call cleared it.
    uint32_t kind = 9;
    // Cleared so that a value left by an earlier round cannot pass for this connect's error.
    errno = 0;
    EXPECT_EQ(0x1130Bu, OpenClientSocket(&d, kNoService, ntohs(a.sin_port), "127.0.0.1",
                                         nullptr, c.retry, &o, TRN_NO_SERVER_UID, &kind));
    EXPECT_EQ(ECONNREFUSED, errno);
    EXPECT_EQ(c.attempts, TrnLastConnectAttempts());
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(0u, kind);
  }
  EXPECT_TRUE(log.Contains("OpenClientSocket: connect(AF_INET)"));
  EXPECT_TRUE(log.Contains("socketfile = \"not specified\""));
  close(blocker);
}

TEST(ClientConnect, MissingServiceFallsBackToPort5730) {
  uint16_t port = 0;
  int l = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  // Lets the bind succeed while old connections on this fixed port are still in TIME_WAIT.
  setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(5730);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A fixed port may belong to another program, which says nothing about the library, so the test
  // is skipped and not failed.
  if (bind(l, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(l, 4) != 0) {
    close(l);
    GTEST_SKIP() << "port 5730 is in use here";
  }
  (void)port;
  LogCapture log;
  TRN_SOCKOPT o = Options(1);
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  // The fallback port is the one passed here. Nobody accepts; the backlog is enough for the
  // connect to succeed.
  ASSERT_EQ(0u, OpenClientSocket(&d, kNoService, 5730, "127.0.0.1", nullptr, 0, &o,
                                 TRN_NO_SERVER_UID, &kind));
  EXPECT_EQ(TRN_KIND_INTERNET, kind);
  EXPECT_TRUE(log.Contains("bk_getservbyname: using default port 5730"));
  EXPECT_TRUE(log.Contains("service=\"qv-test-no-such-service\""));
  TrnDescDestroy(&d);
  // Without a default port the missing service fails the connect.
  EXPECT_EQ(0x11303u, OpenClientSocket(&d, kNoService, 0, "127.0.0.1", nullptr, 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_TRUE(log.Contains("getservbyname: error, probable cause"));
  close(l);
}

// Both listeners are up the whole time, so either route would work and the returned kind shows
// which one the client chose.
TEST(ClientConnect, LocalHostUsesTheSocketFileUnlessForcedToTcp) {
  TempDir dir;
  std::string path = dir.path() + "/srv.sck";
  int ul = ListenUnix(path);
  uint16_t port = 0;
  int tl = ListenTcp(&port);
  std::string me = MyHost();
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  TRN_SOCKOPT o = Options(0);
  ASSERT_EQ(0u, OpenClientSocket(&d, kNoService, port, me.c_str(), path.c_str(), 1, &o,
                                 TRN_NO_SERVER_UID, &kind));
  EXPECT_EQ(TRN_KIND_LOCAL, kind);
  EXPECT_EQ(1u, TrnDescIsLocal(d));
  TrnDescDestroy(&d);
  // The one change from the call above; the same host name and socket file now lead to TCP.
  o.force_inet = 1;
  ASSERT_EQ(0u, OpenClientSocket(&d, kNoService, port, me.c_str(), path.c_str(), 1, &o,
                                 TRN_NO_SERVER_UID, &kind));
  EXPECT_EQ(TRN_KIND_INTERNET, kind);
  TrnDescDestroy(&d);
  close(ul);
  close(tl);
}

TEST(ClientConnect, SocketFilePathOf92CharactersIsRefused) {
  TempDir dir;
  std::string me = MyHost();
  std::string p91 = dir.path() + "/";
  // Pads the name so that the whole path is exactly 91 characters. The temporary directory's path
  // must be shorter than that, or the unsigned subtraction wraps.
  p91 += std::string(91 - p91.size(), 's');
  ASSERT_EQ(91u, p91.size());
  int ul = ListenUnix(p91);
  ASSERT_GE(ul, 0);
  TRN_SOCKOPT o = Options(0);
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  // The longest accepted path. sun_path on Linux has room for 108 bytes, so the limit tested here
  // is the library's own and not the kernel's.
  EXPECT_EQ(0u, OpenClientSocket(&d, kNoService, 1, me.c_str(), p91.c_str(), 0, &o,
                                 TRN_NO_SERVER_UID, &kind));
  TrnDescDestroy(&d);
  LogCapture log;
  std::string p92 = p91 + "s";
  EXPECT_EQ(0x11321u, OpenClientSocket(&d, kNoService, 1, me.c_str(), p92.c_str(), 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_TRUE(log.Contains("OpenClientSocket: socket file name too long"));
  // An empty path gets the same return code as an overlong one; the log text tells them apart.
  EXPECT_EQ(0x11321u, OpenClientSocket(&d, kNoService, 1, me.c_str(), "", 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_TRUE(log.Contains("OpenClientSocket: no socket file specified"));
  close(ul);
}

// Both listeners are ready to accept, so the send buffer size is the one thing that can make these
// connects fail.
TEST(ClientConnect, SendBufferOf100IsRefusedForBothKinds) {
  TempDir dir;
  std::string path = dir.path() + "/srv.sck";
  int ul = ListenUnix(path);
  uint16_t port = 0;
  int tl = ListenTcp(&port);
  std::string me = MyHost();
  for (uint32_t force : {0u, 1u}) {
    LogCapture log;
    TRN_SOCKOPT o = Options(force);
    o.sndbuf = 100;
    TRN_DESC* d = nullptr;
    uint32_t kind = 9;
    EXPECT_EQ(0x1130Du, OpenClientSocket(&d, kNoService, port, me.c_str(), path.c_str(), 0,
                                         &o, TRN_NO_SERVER_UID, &kind));
    EXPECT_EQ(0u, kind);
    EXPECT_TRUE(log.Contains("SetSocketOpt: bad SNDBUF parameter"));
  }
  // On a local socket the checks run but nothing internet-only is refused.
  TRN_SOCKOPT o = Options(0);
  // The same linger value is accepted for the local socket and refused for TCP, which shows the
  // check applies to internet sockets alone.
  o.linger = 7;
  EXPECT_EQ(0u, SetSocketOpt(nullptr, nullptr, 1, ul, &o));
  EXPECT_EQ(0x1130Fu, SetSocketOpt(nullptr, nullptr, 2, tl, &o));
  // Each bad value is put back before the next is tried, so that the code returned belongs to the
  // one option under test.
  o.linger = 1;
  o.keepalive = 2;
  EXPECT_EQ(0x1130Eu, SetSocketOpt(nullptr, nullptr, 2, tl, &o));
  o.keepalive = 0;
  o.reuseaddr = 3;
  EXPECT_EQ(0x11324u, SetSocketOpt(nullptr, nullptr, 2, tl, &o));
  o.reuseaddr = 0;
  o.minbuf = 40000;
  // Unlike linger, this limit is enforced on a local socket too.
  EXPECT_EQ(0x11323u, SetSocketOpt(nullptr, nullptr, 1, ul, &o));
  close(ul);
  close(tl);
}

TEST(ClientConnect, LocalServerMustBeASocketInAProtectedDirectory) {
  TempDir dir;
  std::string me = MyHost();
  TRN_SOCKOPT o = Options(0);
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  LogCapture log;
  // A plain file, and a link to a real socket, are refused.
  std::string file = dir.path() + "/plain";
  // An empty ordinary file at the path; it is created and closed at once because just its type
  // matters.
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  EXPECT_EQ(0x1130Bu, OpenClientSocket(&d, kNoService, 1, me.c_str(), file.c_str(), 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  std::string real = dir.path() + "/real.sck";
  int ul = ListenUnix(real);
  std::string link = dir.path() + "/link.sck";
  ASSERT_EQ(0, symlink(real.c_str(), link.c_str()));
  // The link leads to a socket that is really listening, so a check that followed links would let
  // it through.
  EXPECT_EQ(0x1130Bu, OpenClientSocket(&d, kNoService, 1, me.c_str(), link.c_str(), 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_TRUE(log.Contains("OpenClientSocket: socket file is not a socket"));
  // A directory anyone may write is refused unless it is sticky.
  chmod(dir.path().c_str(), 0777);
  // The socket is the real one again and just the directory's mode has changed, so the mode is the
  // reason for the refusal.
  EXPECT_EQ(0x1130Bu, OpenClientSocket(&d, kNoService, 1, me.c_str(), real.c_str(), 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_TRUE(log.Contains("OpenClientSocket: socket directory writable by others"));
  // In a sticky directory users cannot remove or rename files that belong to others, so they
  // cannot put their own socket in place of the server's. The same path is accepted again.
  chmod(dir.path().c_str(), 01777);
  EXPECT_EQ(0u, OpenClientSocket(&d, kNoService, 1, me.c_str(), real.c_str(), 0, &o,
                                 TRN_NO_SERVER_UID, &kind));
  TrnDescDestroy(&d);
  close(ul);
}

TEST(ClientConnect, LocalPeerMustRunAsRootThisUserOrTheServerAccount) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TempDir dir;
  // Lets the other account pass through the temporary directory to reach its own subdirectory.
  chmod(dir.path().c_str(), 0755);
  std::string sdir = dir.path() + "/srv";
  mkdir(sdir.c_str(), 0755);
  const uid_t other = 65534;
  // The child creates its socket file here after it has given up root, so its account must own the
  // directory.
  ASSERT_EQ(0, chown(sdir.c_str(), other, other));
  std::string path = sdir + "/calserver.sck";
  // The child sends one byte through this pipe once it is listening, so the parent does not try to
  // connect before the socket exists.
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t child = fork();
  // The group is changed before the user, because without root the process could no longer change
  // its group. The child leaves through _exit so that destructors and test clean-up inherited from
  // the parent do not run twice.
  if (child == 0) {
    // The server, running as another account, accepts two connections.
    if (setgid(other) != 0 || setuid(other) != 0) _exit(2);
    int l = ListenUnix(path);
    char c = 'r';
    if (write(ready[1], &c, 1) != 1) _exit(3);
    // Two accepts for two client calls: the refused call also gets as far as connecting, since the
    // peer's account is examined on a connection.
    for (int i = 0; i < 2; ++i) {
      int fd = AcceptWithin(l, 3000);
      if (fd >= 0) close(fd);
    }
    _exit(0);
  }
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  std::string me = MyHost();
  TRN_SOCKOPT o = Options(0);
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  LogCapture log;
  // The peer is neither root nor this user, and no server account is named, so it is refused.
  EXPECT_EQ(0x1130Bu, OpenClientSocket(&d, kNoService, 1, me.c_str(), path.c_str(), 0, &o,
                                       TRN_NO_SERVER_UID, &kind));
  EXPECT_EQ(nullptr, d);
  EXPECT_TRUE(log.Contains("OpenClientSocket: peer not accepted"));
  // The same peer passes once its user number is given as the server account.
  EXPECT_EQ(0u, OpenClientSocket(&d, kNoService, 1, me.c_str(), path.c_str(), 0, &o,
                                 static_cast<int64_t>(other), &kind));
  EXPECT_EQ(TRN_KIND_LOCAL, kind);
  TrnDescDestroy(&d);
  int status = 0;
  waitpid(child, &status, 0);
  // Zero means both accepts were done; 2 and 3 stand for a failed account change and a failed
  // ready signal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(ready[1]);
}

// Runs body in a child process; returns its wait status and what it wrote
// to the standard error stream.
int InChild(void (*body)(int port), int port, std::string* err) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // The handler's texts go to descriptor 2, so pointing it at the pipe lets the parent read
    // them.
    dup2(pipefd[1], 2);
    close(pipefd[0]);
    body(port);
    // Reached just if the body returns, which the bodies passed here are not meant to do.
    _exit(99);
  }
  // The read loop ends at end of file, which cannot come while the parent itself holds a write
  // end.
  close(pipefd[1]);
  char buf[512];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof(buf))) > 0) err->append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int status = 0;
  // Waits after the pipe is drained: a child blocked on a full pipe would otherwise never exit.
  waitpid(pid, &status, 0);
  return status;
}

// Makes one attempt over TCP and drops the connection at once; callers want the connect's success
// and its effect on the signal dispositions.
bool Connect(int port) {
  TRN_SOCKOPT o = Options(1);
  TRN_DESC* d = nullptr;
  uint32_t kind = 0;
  uint32_t rc = OpenClientSocket(&d, kNoService, static_cast<uint32_t>(port), "127.0.0.1",
                                 nullptr, 0, &o, TRN_NO_SERVER_UID, &kind);
  if (d) TrnDescDestroy(&d);
  return rc == 0;
}

// Takes a signal number and returns its current handler. The null new action makes sigaction a
// pure query, so looking changes nothing.
void (*Disposition(int sig))(int) {
  struct sigaction sa;
  sigaction(sig, nullptr, &sa);
  return sa.sa_handler;
}

// The signal set-up is process-wide and done once: these scenarios run in a
// fresh copy of this test program.
void OwnHandler(int) { _exit(42); }

// Skipped in an ordinary run; RunScenario sets the variables and starts it in a new process. The
// exit codes from 10 to 20 tell the parent which step went wrong.
TEST(ClientSignalsChild, Scenario) {
  const char* which = getenv("QV_TR_SIGNAL_SCENARIO");
  if (which == nullptr) GTEST_SKIP() << "runs only as a child of the signal tests";
  int port = atoi(getenv("QV_TR_SIGNAL_PORT"));
  if (strcmp(which, "sigterm") == 0) {
    // The library takes over SIGTERM where the default action stands, so the default is set first;
    // the other scenario covers a handler already in place.
    signal(SIGTERM, SIG_DFL);
    if (!Connect(port)) _exit(10);
    if (Disposition(SIGPIPE) != SIG_IGN) _exit(11);
    if (Disposition(SIGTERM) != client_sighandler) _exit(12);
    // Once a connection succeeded the dispositions are left alone.
    signal(SIGTERM, SIG_DFL);
    // The second connect must leave SIGTERM at the default just restored, which shows the set-up
    // is not repeated.
    if (!Connect(port)) _exit(13);
    if (Disposition(SIGTERM) != SIG_DFL) _exit(14);
    // Put back by hand because the SIGTERM sent below has to reach the library's handler; with the
    // default action the process would die by signal and not exit with 0.
    signal(SIGTERM, client_sighandler);
  } else {
    signal(SIGTERM, OwnHandler);
    if (!Connect(port)) _exit(10);
  }
  kill(getpid(), SIGTERM);
  pause();
  // Both handlers are meant to end the process, so getting here means one of them returned.
  _exit(20);
}

// The listener stays open until the child has ended. Its connects complete from the backlog, so no
// accept is needed.
int RunScenario(const char* which) {
  uint16_t port = 0;
  int l = ListenTcp(&port);
  pid_t pid = fork();
  if (pid == 0) {
    setenv("QV_TR_SIGNAL_SCENARIO", which, 1);
    setenv("QV_TR_SIGNAL_PORT", std::to_string(port).c_str(), 1);
    // The child runs the one scenario case, whichever share of the cases
    // the parent runs.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    // Executing the same program again gives a new image without the signal set-up that earlier
    // connects may have done in this process. Code 98 means the exec itself failed.
    execl("/proc/self/exe", "qv_transport_tests", "--gtest_filter=ClientSignalsChild.Scenario",
          static_cast<char*>(nullptr));
    _exit(98);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(l);
  return status;
}

TEST(ClientSignals, SigtermEndsTheClientCleanlyAndSigpipeIsIgnored) {
  int status = RunScenario("sigterm");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // The scenario has no exit with 0 of its own, so this status comes from client_sighandler.
  EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(ClientSignals, AnApplicationsOwnSigtermHandlerIsKept) {
  int status = RunScenario("own");
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // 42 is what OwnHandler exits with, so the application's handler was still installed after the
  // connect.
  EXPECT_EQ(42, WEXITSTATUS(status));
}

TEST(ClientSignals, HandlerWritesFixedTextsAndEnds) {
  std::string err;
  int status = InChild([](int) { client_sighandler(SIGUSR1); }, 0, &err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_NE(std::string::npos, err.find("client_sighandler: converting SIGUSR1 to SIGTERM"));
  // InChild appends to the string, so the texts of the first child must be cleared.
  err.clear();
  status = InChild([](int) { client_sighandler(SIGSEGV); }, 0, &err);
  ASSERT_TRUE(WIFSIGNALED(status));
  // An unexpected signal ends in an abort and not in an exit, so the wait status reports SIGABRT
  // although SIGSEGV was passed in.
  EXPECT_EQ(SIGABRT, WTERMSIG(status));
  EXPECT_NE(std::string::npos, err.find("client: received unexpected SIGSEGV"));
  EXPECT_NE(std::string::npos, err.find("client: shutting down"));
}

TEST(Descriptors, PassesExactlyOneDescriptorAndClosesAnythingElse) {
  TRN_DESC* pair[2] = {nullptr, nullptr};
  ASSERT_EQ(0u, TrnDescPair(DESC_USOCKET, 1, pair));
  int p[2];
  ASSERT_EQ(0, pipe(p));
  // One descriptor with type 1 arrives and works.
  pid_t sender = fork();
  // The transfer needs both ends active, so a child sends from its copy of the descriptors while
  // the parent receives.
  if (sender == 0) {
    _exit(fd_DescSend(pair[0], p[1], 1, 2, 0) == 0 ? 0 : 1);
  }
  int got = -1;
  uint8_t type = 0;
  EXPECT_EQ(0u, fd_DescRecv(pair[1], &got, &type, 2, 0));
  EXPECT_EQ(1, type);
  ASSERT_GE(got, 0);
  // A byte written to the received descriptor comes out of the original pipe, so it is a working
  // copy of p[1] and not just a number.
  ASSERT_EQ(1, write(got, "x", 1));
  char c = 0;
  ASSERT_EQ(1, read(p[0], &c, 1));
  EXPECT_EQ('x', c);
  close(got);
  int status;
  waitpid(sender, &status, 0);

  // Two descriptors in one message: both are closed, the call fails.
  int before = OpenFds();
  // The thread first waits for a byte from the receiving end and then sends a message by hand. Its
  // type byte is 1, as in the transfer that worked, so the extra descriptor is what is wrong with
  // it.
  std::thread raw([&] {
    char go;
    if (read(pair[0]->sock, &go, 1) != 1) return;
    uint8_t t = 1;
    iovec iov = {&t, 1};
    // CMSG_SPACE counts the padding and sizes the buffer; CMSG_LEN, used for the header's length,
    // leaves out the padding at the end. The alignment is needed because a cmsghdr is written into
    // a char array.
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof(control);
    cmsghdr* cm = CMSG_FIRSTHDR(&msg);
    cm->cmsg_level = SOL_SOCKET;
    cm->cmsg_type = SCM_RIGHTS;
    cm->cmsg_len = CMSG_LEN(2 * sizeof(int));
    memcpy(CMSG_DATA(cm), p, 2 * sizeof(int));
    sendmsg(pair[0]->sock, &msg, 0);
  });
  LogCapture log;
  // Preset so that the -1 checked below must have been stored by the failing call.
  got = 77;
  EXPECT_EQ(0x11908u, fd_DescRecv(pair[1], &got, &type, 2, 0));
  raw.join();
  EXPECT_EQ(-1, got);
  // The kernel installs both passed descriptors in this process on receipt, so if they were left
  // open the count would be two higher.
  EXPECT_EQ(before, OpenFds());
  EXPECT_TRUE(log.Contains("fd_SocketRecv: fd not received"));
  close(p[0]);
  close(p[1]);
  TrnDescDestroy(&pair[0]);
  TrnDescDestroy(&pair[1]);
}

TEST(Descriptors, HandsAWholeRecordToAnotherProcess) {
  TRN_DESC* pair[2] = {nullptr, nullptr};
  ASSERT_EQ(0u, TrnDescPair(DESC_USOCKET, 1, pair));
  TRN_ADDR a;
  memset(&a, 0, sizeof(a));
  a.in.sin_family = AF_INET;
  a.in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  TRN_DESC* listener = nullptr;
  ASSERT_EQ(0u, TrnDescCreate(&listener, DESC_ISOCKET, &a, nullptr));
  ASSERT_EQ(0u, TrnDescBindAndListen(listener));
  TRN_ADDR bound;
  ASSERT_EQ(0u, TrnDescReqAddr(&bound, listener));
  // The child inherits the listener and sends it, so the parent gets a second descriptor for a
  // socket it already holds and can compare the two.
  pid_t child = fork();
  if (child == 0) _exit(TrnDescSend(listener, pair[0], 2, 0) == 0 ? 0 : 1);
  TRN_DESC* got = nullptr;
  ASSERT_EQ(0u, TrnDescRecv(&got, pair[1], 2, 0));
  ASSERT_NE(nullptr, got);
  EXPECT_EQ(DESC_ISOCKET, got->type);
  // The record's own fields travel with the descriptor: the receiver learns the type and that the
  // socket is already listening.
  EXPECT_EQ(1u, got->listening);
  TRN_ADDR again;
  ASSERT_EQ(0u, TrnDescReqAddr(&again, got));
  EXPECT_EQ(bound.in.sin_port, again.in.sin_port);  // the same socket
  int status;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The received record is separate from the original, so both are destroyed.
  TrnDescDestroy(&got);
  TrnDescDestroy(&listener);
  TrnDescDestroy(&pair[0]);
  TrnDescDestroy(&pair[1]);
}

}  // namespace
