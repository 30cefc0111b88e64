// The client's signal handling and shutdown hook.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/transport/tr_connect.h"
#include "lib/transport/tr_logids.h"
#include "lib/transport/tr_names.h"

namespace {

// Once this is nonzero, TrnClientSignalsInstall returns 0 and changes no disposition.
volatile sig_atomic_t g_signals_done = 0;
TRN_SHUTDOWNHOOK g_hook = nullptr;

void Say(const char* text) {
  // write(2) is async-signal-safe; its result cannot be acted on here.
  ssize_t r = write(2, text, strlen(text));
  (void)r;
}

void SetDisposition(int sig, void (*handler)(int)) {
  struct sigaction sa;
  memset(&sa, 0, sizeof(sa));
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

}  // namespace

// Runs in signal context, so it keeps to async-signal-safe calls such as write, sigaction, _exit
// and abort. Every path ends the process.
extern "C" void client_sighandler(int sig) {
  if (sig == SIGUSR2) _exit(0);
  if (sig == SIGUSR1) {
    Say("client_sighandler: converting SIGUSR1 to SIGTERM\n");
    // The new number takes SIGUSR1 to the _exit(0) below instead of to abort().
    sig = SIGTERM;
  }
  // A further SIGTERM is dropped from here on, so it cannot interrupt the shutdown.
  SetDisposition(SIGTERM, SIG_IGN);
  switch (sig) {
    case SIGILL: Say("client: received unexpected SIGILL\n"); break;
    case SIGABRT: Say("client: received unexpected SIGIOT\n"); break;
    case SIGBUS: Say("client: received unexpected SIGBUS\n"); break;
    case SIGFPE: Say("client: received unexpected SIGFPE\n"); break;
    case SIGSEGV: Say("client: received unexpected SIGSEGV\n"); break;
    default: break;
  }
  if (sig == SIGINT || sig == SIGTERM) _exit(0);
  Say("client: shutting down\n");
  // With the default action back, abort() ends the process rather than entering this handler
  // again.
  SetDisposition(SIGABRT, SIG_DFL);
  abort();
}

// A non-null argument replaces the stored hook; null runs it, if there is one. It stays stored, so
// a second null call runs it again.
void ClientShutdownHook(TRN_SHUTDOWNHOOK hook) {
  if (hook != nullptr) {
    g_hook = hook;
    return;
  }
  if (g_hook != nullptr) g_hook();
}

uint32_t TrnClientSignalsInstall(void) {
  if (g_signals_done) return 0;
  struct sigaction ours, previous;
  memset(&ours, 0, sizeof(ours));
  ours.sa_handler = client_sighandler;
  sigemptyset(&ours.sa_mask);
  if (sigaction(SIGTERM, &ours, &previous) != 0) {
    WriteErrLog(TR_LOG_NET, NET_SIGNALS, "OpenClientSocket: KDR_Signal(SIGTERM,1)");
    return NET_SIGNALS;
  }
  // SA_SIGINFO decides which handler member is valid. SIG_DFL, SIG_IGN and client_sighandler
  // itself do not count as the application's, so a repeated call leaves ours in place.
  bool app_handler = (previous.sa_flags & SA_SIGINFO) != 0
                         ? previous.sa_sigaction != nullptr
                         : (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
                            previous.sa_handler != client_sighandler);
  // An application's own handler goes back with its flags and mask.
  if (app_handler && sigaction(SIGTERM, &previous, nullptr) != 0) {
    WriteErrLog(TR_LOG_NET, NET_SIGNALS, "OpenClientSocket: KDR_Signal(SIGTERM,2)");
    return NET_SIGNALS;
  }
  struct sigaction ignore;
  memset(&ignore, 0, sizeof(ignore));
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // Writing to a closed peer then fails with EPIPE instead of killing the process.
  if (sigaction(SIGPIPE, &ignore, nullptr) != 0) {
    WriteErrLog(TR_LOG_NET, NET_SIGNALS, "OpenClientSocket: KDR_Signal(SIGPIPE)");
    return NET_SIGNALS;
  }
  return 0;
}

void TrnClientSignalsDone(void) { g_signals_done = 1; }
