// The names in a folder, for cases that check what a writer left beside
// the file it wrote (a temporary file, a file it should not have made).
#ifndef QV_TESTS_SUPPORT_FOLDER_NAMES_H
#define QV_TESTS_SUPPORT_FOLDER_NAMES_H

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvtest {

// Every name but "." and "..", hidden ones too, sorted.
inline std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qvtest

#endif
