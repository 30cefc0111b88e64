// Private temporary directories for the local-store tests.
#include "tests/lib/localstore/ls_tmpdir.h"

#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

// Creates a uniquely named directory under /tmp and, on destruction, deletes its entries and then
// the directory itself. If it cannot be created the path stays empty, and the destructor then
// touches nothing.
LsTmpDir::LsTmpDir() {
  char tmpl[] = "/tmp/qv-localstore-XXXXXX";
  const char* made = mkdtemp(tmpl);
  path_ = made != nullptr ? made : "";
}

LsTmpDir::~LsTmpDir() {
  if (path_.empty()) return;
  DIR* d = opendir(path_.c_str());
  if (d != nullptr) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      // This removes files but not subdirectories, and rmdir below succeeds only on an empty
      // directory.
      unlink((path_ + "/" + name).c_str());
    }
    closedir(d);
  }
  rmdir(path_.c_str());
}

std::string LsTmpDir::File(const std::string& name) const { return path_ + "/" + name; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, just as an empty file does.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

uint32_t FileMode(const std::string& path) {
  struct stat st;
  // A missing file gives 0, so a check for a real mode such as 0600 fails on it.
  if (stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 0777;
}

uint64_t FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}
