// Command-line options of calserver.
#include "server/srv_knobs.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace calserver {

// Turns the command line into a Knobs in one pass from left to right, and gives the usage text and
// the clock that the settings choose. Each option writes its value straight into the caller's
// Knobs, so an option not given keeps its default and a repeated one replaces the earlier value.
// The first bad option ends the pass with a message, and the fields set before it stay set.
// Numbers pass through one strict decimal reader, except the result code of an answer fault.
const char* KnobsUsage() {
  return "usage: calserver --data FILE [options]\n"
         "  --data FILE          the server's data file (saved after every change)\n"
         "  --sample FILE        data loaded when the data file does not exist yet\n"
         "  --listen ADDRESS     TCP address to listen on (default 127.0.0.1)\n"
         "  --port N             TCP port (default 5730; 0 picks a free one)\n"
         "  --port-file FILE     write the port in use to FILE\n"
         "  --socket-dir DIR     private directory (0700) of the local socket file\n"
         "  --socket-name NAME   name of the local socket file (default veleng.sck)\n"
         "  --block-size N       the server's block size (1024 to 32768)\n"
         "  --version P=TEXT     version text of product P\n"
         "  --clock MINUTES      fixed clock, minutes since 1 January 1991\n"
         "  --min-batch N        smallest enumeration batch accepted\n"
         "  --busy N             answer the first N remote-node calls busy\n"
         "  --fault CODE=KIND    KIND: error, abort, close, delay, echo-length,\n"
         "                       truncate\n"
         "  --delay SECONDS      wait of the delay fault\n"
         "  --record DIR         write each request's raw bytes to DIR\n"
         "  --host-name NAME     host name the server reports\n"
         "  --max-connections N  connections served at once (500)\n"
         "  --max-request N      largest request accepted, in bytes (8 MB)\n"
         "  --request-budget N   request and reply bytes held over all connections\n"
         "                       (256 MB)\n"
         "  --idle-timeout S     seconds a connection may stay silent (1800)\n"
         "  --user-store N       bytes of mail, comments, files and records kept per\n"
         "                       item (4 MB)\n"
         "  --hash-password      read a password on standard input, print its hash\n";
}

// 662688000 is the start of 1991 in Unix seconds, so 662691600 gives 60. A system clock before
// that gives 0, where the unsigned result would otherwise wrap to a huge number.
uint32_t ClockMinutes(const Knobs& knobs) {
  if (knobs.fixed_clock != 0) return knobs.fixed_clock;
  time_t now = time(nullptr);
  return now <= 662688000 ? 0 : static_cast<uint32_t>((now - 662688000) / 60);
}

namespace {
// Takes a decimal number that fills the whole text and is at most max; on failure *out is
// untouched. "12x" fails because end stops at the x, and "65536" fails against a max of 65535. A
// value too large for strtoull comes back as its largest value, which is above every max a
// uint32_t can hold.
bool Number(const char* text, uint32_t max, uint32_t* out) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  unsigned long long v = strtoull(text, &end, 10);
  // strtoull accepts a leading minus and wraps the value, so the sign is refused separately.
  if (*end != '\0' || v > max || text[0] == '-') return false;
  *out = static_cast<uint32_t>(v);
  return true;
}
}  // namespace

bool ParseKnobs(int argc, char** argv, Knobs* k, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    const char* val = i + 1 < argc ? argv[i + 1] : nullptr;
    // Claims the next argument as the option's value, whatever it looks like. Stepping i here
    // keeps the loop from reading the value as an option; val was fetched before the step and
    // still points at it.
    auto need = [&]() -> bool {
      if (val == nullptr) {
        *error = opt + " needs a value";
        return false;
      }
      ++i;
      return true;
    };
    uint32_t n = 0;
    if (opt == "--data") {
      if (!need()) return false;
      k->data_file = val;
    } else if (opt == "--sample") {
      if (!need()) return false;
      k->sample_file = val;
    } else if (opt == "--listen") {
      if (!need()) return false;
      k->listen_address = val;
    } else if (opt == "--port") {
      // The comma expression stores the message and then returns false, so a missing value is also
      // reported as "bad --port". The limit of 65535 keeps the cast below from losing bits.
      if (!need() || !Number(val, 65535, &n)) return *error = "bad --port", false;
      k->port = static_cast<uint16_t>(n);
    } else if (opt == "--port-file") {
      if (!need()) return false;
      k->port_file = val;
    } else if (opt == "--socket-dir") {
      if (!need()) return false;
      k->socket_dir = val;
    } else if (opt == "--socket-name") {
      if (!need()) return false;
      k->socket_name = val;
      // A slash would make this a path instead of the plain name of a file.
      if (k->socket_name.find('/') != std::string::npos || k->socket_name.empty())
        return *error = "bad --socket-name", false;
    } else if (opt == "--block-size") {
      // The lower bound is tested last because n holds the value only once Number has succeeded.
      if (!need() || !Number(val, 32768, &n) || n < 1024)
        return *error = "bad --block-size", false;
      k->block_size = n;
    } else if (opt == "--version") {
      if (!need()) return false;
      const char* eq = strchr(val, '=');
      // Only the first '=' splits the argument: "7=1.0=b" gives product 7 the text "1.0=b", and
      // "7=" gives it an empty text. The null test must come first, as eq ends the range copied
      // into the string.
      if (eq == nullptr || !Number(std::string(val, eq).c_str(), 0xFFFFFFFFu, &n))
        return *error = "bad --version", false;
      k->versions[n] = eq + 1;
    } else if (opt == "--clock") {
      // Zero is accepted and means the same as leaving the option out: ClockMinutes then reads the
      // real clock.
      if (!need() || !Number(val, 0xFFFFFFFFu, &k->fixed_clock))
        return *error = "bad --clock", false;
    } else if (opt == "--min-batch") {
      if (!need() || !Number(val, 0xFFFFFFFFu, &k->min_batch))
        return *error = "bad --min-batch", false;
    } else if (opt == "--busy") {
      if (!need() || !Number(val, 0xFFFFFFFFu, &k->busy_count))
        return *error = "bad --busy", false;
    } else if (opt == "--fault") {
      if (!need()) return false;
      const char* eq = strchr(val, '=');
      if (eq == nullptr || !Number(std::string(val, eq).c_str(), 0xFFFFFFFFu, &n))
        return *error = "bad --fault", false;
      std::string kind = eq + 1;
      Fault f;
      if (kind == "error") f = Fault::kErrorResponse;
      else if (kind == "abort") f = Fault::kAbort;
      else if (kind == "close") f = Fault::kCloseMidBlock;
      else if (kind == "delay") f = Fault::kDelay;
      else if (kind == "echo-length") f = Fault::kEchoWrongLength;
      else if (kind == "truncate") f = Fault::kTruncate;
      else if (kind.compare(0, 7, "answer:") == 0) {
        // The result code follows the seven characters of "answer:". Base 0 lets it be written in
        // decimal, in hex with 0x or in octal with a leading 0, so "answer:0x13205" gives 78341.
        // Nothing after the colon, trailing characters and zero are refused.
        uint32_t result = 0;
        char* end = nullptr;
        unsigned long v = strtoul(kind.c_str() + 7, &end, 0);
        if (kind.size() == 7 || *end != '\0' || v == 0 || v > 0xFFFFFFFFul)
          return *error = "bad --fault answer", false;
        result = static_cast<uint32_t>(v);
        f = Fault::kAnswer;
        // The result goes in a map of its own, under the same request code as the fault stored
        // below.
        k->answers[n] = result;
      } else return *error = "bad --fault kind", false;
      k->faults[n] = f;
    } else if (opt == "--delay") {
      if (!need() || !Number(val, 3600, &k->delay_seconds)) return *error = "bad --delay", false;
    } else if (opt == "--record") {
      if (!need()) return false;
      k->record_dir = val;
    } else if (opt == "--max-connections") {
      // Zero is refused here, as it would leave no connection to be served.
      if (!need() || !Number(val, 100000, &n) || n == 0) return *error = "bad --max-connections", false;
      k->max_connections = n;
    } else if (opt == "--max-request") {
      if (!need() || !Number(val, 0x7FFFFFFFu, &n) || n < 1024) return *error = "bad --max-request", false;
      k->max_request = n;
    } else if (opt == "--request-budget") {
      if (!need() || !Number(val, 0xFFFFFFFFu, &n) || n < 1024)
        return *error = "bad --request-budget", false;
      k->request_budget = n;
    } else if (opt == "--idle-timeout") {
      // The longest wait is a week, 604800 seconds. Number has already written a zero to the field
      // when the last test refuses it, but the parse fails then.
      if (!need() || !Number(val, 7 * 86400, &k->idle_seconds) || k->idle_seconds == 0)
        return *error = "bad --idle-timeout", false;
    } else if (opt == "--user-store") {
      if (!need() || !Number(val, 0xFFFFFFFFu, &n)) return *error = "bad --user-store", false;
      k->user_store = n;
    } else if (opt == "--host-name") {
      if (!need()) return false;
      k->host_name = val;
    } else {
      *error = "unknown option " + opt;
      return false;
    }
  }
  // Checked after the loop so that --data may stand anywhere on the line; an empty path counts as
  // not given.
  if (k->data_file.empty()) {
    *error = "--data is required";
    return false;
  }
  return true;
}

}  // namespace calserver
