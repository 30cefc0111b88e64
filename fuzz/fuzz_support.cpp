/*
 * Puts fuzz input on disk for readers that take a path. The folder is made on the first write and
 * kept in g_dir, and an exit handler empties and removes it.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <unistd.h>

namespace {

std::string g_dir;

void RemoveDir() {
  if (g_dir.empty()) return;
  if (DIR* d = opendir(g_dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") unlink((g_dir + "/" + name).c_str());
    }
    closedir(d);
  }
  rmdir(g_dir.c_str());
}

const std::string& Dir() {
  if (g_dir.empty()) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qvfuzz.XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
      perror("mkdtemp");
      abort();
    }
    g_dir = pattern;
    // Registered once, after g_dir is constructed, so it runs before that string is destroyed.
    atexit(RemoveDir);
  }
  return g_dir;
}

}  // namespace

std::string FuzzWriteTempFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = Dir() + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  // The fclose result counts because buffered bytes may fail to be written only then.
  if (f == nullptr || (size > 0 && fwrite(data, 1, size, f) != size) || fclose(f) != 0) {
    perror(path.c_str());
    abort();
  }
  return path;
}
