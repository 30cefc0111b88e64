/*
 * Finds a readable regular file by expanding path templates and returns its name, or null when
 * nothing matches. XmtFindFile tries the roots in order, then the templates within a root, then
 * the suffixes within a template, and the first hit wins. If that fails and a widget was given,
 * XUSERFILESEARCHPATH is searched through Xt with the same file test. Either way the result is
 * newly allocated, and the caller releases it with XtFree.
 */
#include "platform/xmt/xmt.h"

#include <X11/IntrinsicP.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty string gives one empty part. Null
// alone gives an empty vector.
std::vector<std::string> Split(const char* list) {
  std::vector<std::string> parts;
  if (list == nullptr) return parts;
  std::string s(list);
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = s.find(':', start);
    parts.push_back(s.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return parts;
}

bool IsReadableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), R_OK) == 0;
}

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminating zero, so the string is built from the returned length.
  std::string exe(buf, static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

struct Names {
  std::string type, name, suffix, app_class, app_name, root;
};

// Replaces the % codes in one pass, so a % inside a substituted value is not expanded again. With
// root "/etc", name "Foo" and suffix ".ad", "%R/%N%S" becomes "/etc/Foo.ad". Unknown codes and a
// trailing % are kept as written.
std::string Expand(const std::string& tmpl, const Names& n) {
  std::string out;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] != '%' || i + 1 == tmpl.size()) {
      out += tmpl[i];
      continue;
    }
    switch (tmpl[++i]) {
      case 'N': out += n.name; break;
      case 'T': out += n.type; break;
      case 'S': out += n.suffix; break;
      case 'A': out += n.app_class; break;
      case 'a': out += n.app_name; break;
      case 'R': out += n.root; break;
      case '%': out += '%'; break;
      default: out += '%'; out += tmpl[i]; break;
    }
  }
  return out;
}

Boolean ReadableFilePredicate(String path) { return IsReadableFile(path); }

}  // namespace

const char* XmtAppDefaultsDirectory() { return "/etc/X11/app-defaults"; }

String XmtFindFile(Widget w, const char* type, const char* name, const char* suffixes,
                   const char* root, const char* path, int) {
  if (name == nullptr || path == nullptr) return nullptr;
  Names n;
  n.type = type != nullptr ? type : "";
  n.name = name;
  // Without a widget there is no display to ask, and %A and %a expand to nothing.
  if (w != nullptr) {
    String app_name = nullptr, app_class = nullptr;
    XtGetApplicationNameAndClass(XtDisplayOfObject(w), &app_name, &app_class);
    if (app_name != nullptr) n.app_name = app_name;
    if (app_class != nullptr) n.app_class = app_class;
  }

  std::vector<std::string> roots;
  // A given root replaces the whole default list.
  if (root != nullptr && *root != '\0') {
    roots.push_back(root);
  } else {
    for (const char* var : {"XAPPLRESDIR", "HOME"}) {
      const char* v = std::getenv(var);
      if (v != nullptr && *v != '\0') roots.push_back(v);
    }
    std::string prog = ProgramDirectory();
    if (!prog.empty()) roots.push_back(prog);
    roots.push_back(XmtAppDefaultsDirectory());
  }
  std::vector<std::string> suffix_list = Split(suffixes);
  // The loops below need at least one suffix, or no candidate would be tried.
  if (suffix_list.empty()) suffix_list.push_back("");

  std::set<std::string> tried;
  for (const std::string& r : roots) {
    n.root = r;
    for (const std::string& tmpl : Split(path)) {
      if (tmpl.empty()) continue;
      for (const std::string& suffix : suffix_list) {
        n.suffix = suffix;
        std::string candidate = Expand(tmpl, n);
        // A template without %R or %S gives the same path again for other roots or suffixes; it is
        // tested once.
        if (!tried.insert(candidate).second) continue;
        if (IsReadableFile(candidate)) return XtNewString(candidate.c_str());
      }
    }
  }

  const char* user_path = std::getenv("XUSERFILESEARCHPATH");
  if (w != nullptr && user_path != nullptr && *user_path != '\0') {
    for (const std::string& suffix : suffix_list) {
      SubstitutionRec subs[2] = {
          {'A', const_cast<char*>(n.app_class.c_str())},
          {'a', const_cast<char*>(n.app_name.c_str())},
      };
      String found = XtResolvePathname(XtDisplayOfObject(w), n.type.c_str(), n.name.c_str(),
                                       suffix.c_str(), user_path, subs, 2,
                                       ReadableFilePredicate);
      if (found != nullptr) return found;
    }
  }
  return nullptr;
}
