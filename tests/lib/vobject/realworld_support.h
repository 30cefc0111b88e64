// The folder of real-world vCalendar and vCard files beside the source
// tree (../shared/realworld), and reading its files.
#ifndef QV_TESTS_LIB_VOBJECT_REALWORLD_SUPPORT_H
#define QV_TESTS_LIB_VOBJECT_REALWORLD_SUPPORT_H

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace realworld {

constexpr const char kMissing[] =
    "the real-world files (../shared/realworld beside the source tree, or "
    "QV_REALWORLD_DIR) are not there";

// The folder, or "" when it is absent. QV_REALWORLD_DIR names it for a
// source tree that does not stand beside it (a second working copy).
inline std::string Folder() {
  const char* given = getenv("QV_REALWORLD_DIR");
  std::string folder = given != nullptr && given[0] != '\0'
                           ? std::string(given)
                           : std::string(QV_SOURCE_DIR "/../shared/realworld");
  struct stat st;
  if (stat((folder + "/vcs").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
  return folder;
}

// The files of a subfolder ("vcs", "vcf") as "<sub>/<name>", sorted.
inline std::vector<std::string> Files(const std::string& folder,
                                      const std::string& sub) {
  std::vector<std::string> out;
  DIR* dir = opendir((folder + "/" + sub).c_str());
  if (dir == nullptr) return out;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "." + sub) == 0)
      out.push_back(sub + "/" + name);
  }
  closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}

inline std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace realworld

#endif
