// calserver: a calendar server for the client's development and tests.
#include <malloc.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "server/srv_knobs.h"
#include "server/srv_password.h"
#include "server/srv_server.h"

int main(int argc, char** argv) {
  // From the start: the first save too. The server starts no other
  // program, which would need the signal's default back.
  calserver::IgnoreFileSizeSignal();
  if (argc == 2 && std::string(argv[1]) == "--hash-password") {
    std::string password;
    if (!std::getline(std::cin, password) || password.empty()) {
      fprintf(stderr, "calserver: no password on standard input\n");
      return 2;
    }
    std::string hash = calserver::HashPassword(password);
    if (hash.empty()) {
      fprintf(stderr, "calserver: cannot hash the password\n");
      return 1;
    }
    printf("%s\n", hash.c_str());
    return 0;
  }
  // Few malloc arenas (each reserves 64 MB of address space), and large
  // blocks mapped on their own at a fixed threshold, so that a request's
  // data goes back to the system once it is freed.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  calserver::Knobs knobs;
  std::string error;
  if (!calserver::ParseKnobs(argc, argv, &knobs, &error)) {
    fprintf(stderr, "calserver: %s\n%s", error.c_str(), calserver::KnobsUsage());
    return 2;
  }
  calserver::Server server(knobs);
  if (!server.Start(&error)) {
    fprintf(stderr, "calserver: %s\n", error.c_str());
    return 1;
  }
  return server.Run();
}
