// A test program's stand-in: starts calserver through the tests' launcher,
// writes the server's pid and folder to the file named by its argument, and
// waits to be killed.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/lib/api/calserver_launcher.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  CalServer server;
  if (!server.Start()) return 1;
  {
    std::string part = std::string(argv[1]) + ".part";
    std::ofstream(part) << server.pid() << " " << server.dir() << "\n";
    if (rename(part.c_str(), argv[1]) != 0) return 1;
  }
  for (;;) pause();
}
