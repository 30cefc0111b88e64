/*
 * Supplies the application services used when no other object has been set: messages go to stderr,
 * questions get their default answer and the busy calls do nothing. It also finds and creates the
 * user's directories. The free functions at the end reach the current object through
 * KDR_GetAppServices, so callers need not know which one is active.
 */
#include "foundation/KDR_AppServices.h"

#include <errno.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "foundation/KDR_String.h"

namespace {
KDR_AppServices g_default;
KDR_AppServices* g_services = nullptr;
}  // namespace

KDR_AppServices::~KDR_AppServices() = default;

bool KDR_AppServices::UseExternalStringsFile() { return false; }

bool KDR_AppServices::FindFile(const char*, const char*, KDR_String&) {
  return false;
}

bool KDR_AppServices::ReportInternalError(const char* module, int label) {
  KDR_String text;
  text.FormatMessage(1142, module, label);
  fprintf(stderr, "%s\n", text.GetBuffer());
  return false;
}

bool KDR_AppServices::ReportError(const char* file, int label, uint32_t code) {
  KDR_String text;
  text.FormatMessage(1177, file, label, static_cast<unsigned long>(code));
  fprintf(stderr, "%s\n", text.GetBuffer());
  return false;
}

void KDR_AppServices::Exit(int status) { exit(status); }

int KDR_AppServices::AskQuestion(const KDR_String& message, uint16_t titleId,
                                 uint32_t defaultButton, bool) {
  KDR_String title;
  title.LoadString(titleId);
  fprintf(stderr, "%s: %s\n", title.GetBuffer(), message.GetBuffer());
  // Nobody is asked. CheckFile in CMotifProfile passes 0, for example, gets 0 back and goes on
  // read-only.
  return static_cast<int>(defaultButton);
}

void KDR_AppServices::ShowError(const KDR_String& message, uint16_t titleId) {
  KDR_String title;
  title.LoadString(titleId);
  fprintf(stderr, "%s: %s\n", title.GetBuffer(), message.GetBuffer());
}

namespace {

bool IsDirectory(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates each missing component of `path` with mode 0700.
bool MakeDirectories(const KDR_String& path) {
  if (path.IsEmpty()) return false;
  KDR_String part;
  // Starts at 1 so that a leading slash is not taken for an empty component. "/a/b/" is tried as
  // "/a", "/a/b" and "/a/b/"; the last already exists by then.
  for (uint32_t i = 1; i <= path.GetLength(); ++i) {
    if (i < path.GetLength() && path.GetAt(i) != '/') continue;
    part = path.Left(i);
    if (IsDirectory(part.GetBuffer())) continue;
    // Another process may create the directory between the test and mkdir, which counts as
    // success; a plain file of that name does not.
    if (mkdir(part.GetBuffer(), 0700) != 0 &&
        !(errno == EEXIST && IsDirectory(part.GetBuffer())))
      return false;
  }
  return true;
}

}  // namespace

// Succeeds when the directory exists or can be made; write access is not tested here.
bool KDR_AppServices::EnsureDirectory(const KDR_String& directory) {
  if (MakeDirectories(directory)) return true;
  KDR_String text;
  text.FormatMessage(4525, directory.GetBuffer());
  ShowError(text, 1129);
  return false;
}

void KDR_AppServices::GetUserDirectory(KDR_String& out) {
  const char* home = getenv("HOME");
  // An empty HOME counts as unset, and the password database is asked instead.
  if (home == nullptr || *home == '\0') {
    const struct passwd* pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : "";
  }
  KDR_String tail;
  tail.LoadString(18000);
  out = home;
  out += tail;
}

void KDR_AppServices::BusyBegin() {}
void KDR_AppServices::BusyPoll() {}
void KDR_AppServices::BusyEnd() {}

// Begin and end each ask for the current services, so the object should not be exchanged while a
// scope is alive.
KDR_BusyScope::KDR_BusyScope() { KDR_GetAppServices().BusyBegin(); }
KDR_BusyScope::~KDR_BusyScope() { KDR_GetAppServices().BusyEnd(); }
void KDR_BusyScope::Poll() { KDR_GetAppServices().BusyPoll(); }

void KDR_GetCacheDirectory(KDR_String& out) {
  KDR_GetAppServices().GetUserDirectory(out);
  KDR_String tail;
  tail.LoadString(4769);
  out += tail;
}

// Keeps the final slash, so a file name can be appended directly: "/a/profile" gives "/a/", and
// "profile" gives an empty string.
void KDR_GetDirectory(const KDR_String& path, KDR_String& out) {
  uint32_t pos = 0;
  if (path.ReverseFind('/', pos))
    out = path.Left(pos + 1);
  else
    out = "";
}

KDR_AppServices& KDR_GetAppServices() {
  return g_services != nullptr ? *g_services : g_default;
}

// Keeps the bare pointer, so the object must outlive its use; null brings the default back.
void KDR_SetAppServices(KDR_AppServices* services) { g_services = services; }

bool ReportInternalError(const char* module, int label) {
  return KDR_GetAppServices().ReportInternalError(module, label);
}

bool ReportError(const char* file, int label, uint32_t code) {
  return KDR_GetAppServices().ReportError(file, label, code);
}
