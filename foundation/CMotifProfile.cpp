/*
 * Connects KDR_Profile to the user's ini-style file through the BK_ profile calls and turns their
 * failure codes into exceptions, with one label per operation. CreateUserProfile builds the path;
 * CheckFile then examines the directories and the file and records the outcome in m_readOnly.
 * WriteRaw consults that flag, which is 0 until CheckFile has run, so the check belongs before the
 * first write.
 */
#include "foundation/CMotifProfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "foundation/KDR_List.h"
#include "lib/base/bk_profile.h"

namespace {

const char kFile[] = "CMotifProfile";

// The start-up alerts name the directory, tell that the program ends, and
// end it.
[[noreturn]] void QuitNoDirectory(const KDR_String& directory) {
  KDR_String text, tail;
  text.FormatMessage(4683, directory.GetBuffer());
  tail.LoadString(4684);
  text += "\n";
  text += tail;
  KDR_AppServices& services = KDR_GetAppServices();
  services.ShowError(text, 19001);
  services.Exit(0);
  abort();  // an Exit that returned
}

[[noreturn]] void QuitCannotCreate() {
  KDR_String text;
  text.LoadString(19001);
  KDR_AppServices& services = KDR_GetAppServices();
  services.ShowError(text, 1129);
  services.Exit(0);
  abort();
}

}  // namespace

bool KDR_CreatePrivateFile(const char* path) {
  struct stat st;
  if (stat(path, &st) == 0) return true;
  // A dangling link fails here: stat finds no target, open answers EEXIST, and the second stat
  // fails again, so the result is false.
  int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
  // EEXIST also arises when another process made the file after the first stat; the second stat
  // then finds it.
  if (fd < 0) return errno == EEXIST && stat(path, &st) == 0;
  close(fd);
  return true;
}

CMotifProfile::CMotifProfile(const KDR_String& path)
    : KDR_Profile(path.GetBuffer()), m_readOnly(0) {}

CMotifProfile::~CMotifProfile() = default;

CMotifProfile* CMotifProfile::CreateUserProfile() {
  KDR_String path, name;
  KDR_GetAppServices().GetUserDirectory(path);
  name.LoadString(18001);
  path += name;
  CMotifProfile* profile = new (std::nothrow) CMotifProfile(path);
  if (profile == nullptr) KDR_Except::MemoryException();
  return profile;
}

const char* CMotifProfile::GetFileName() const {
  return FileNameText().GetBuffer();
}

void CMotifProfile::ReadRaw(const char* key, char* buffer, uint32_t size,
                            const char* def) {
  if (size == 0) return;
  // Leaves an empty string behind even if the call below stores nothing.
  buffer[0] = '\0';
  uint32_t code =
      BK_GetProfileStr(GetFileName(), GetSection(), key, buffer, size, def);
  if (ProfileCodeIsError(code))
    KDR_Except::ServiceException(kFile, 20, code);
}

void CMotifProfile::WriteRaw(const char* key, const char* value) {
  if (m_readOnly) return;
  uint32_t code = BK_SetProfileStr(GetFileName(), GetSection(), key, value);
  // The first write to a new section adds the section and tries once more; if adding fails, that
  // code is the one thrown below.
  if (code == BK_PROF_NO_SECTION) {
    code = BK_AddProfileSection(GetFileName(), GetSection());
    if (code == 0)
      code = BK_SetProfileStr(GetFileName(), GetSection(), key, value);
  }
  if (code != 0) KDR_Except::ServiceException(kFile, 30, code);
}

void CMotifProfile::GetSectionList(KDR_List& out) {
  BK_LIST list = nullptr;
  uint32_t code = BK_GetProfileSectionList(GetFileName(), &list);
  if (code != 0) {
    // A list handed back along with a failure is released before the exception leaves this method.
    if (list != nullptr) BK_ListDestroy(&list);
    KDR_Except::ServiceException(kFile, 40, code);
  }
  out.Attach(list);
}

void CMotifProfile::CheckFile() {
  m_readOnly = 0;
  KDR_AppServices& services = KDR_GetAppServices();
  KDR_String path(GetFileName()), directory, cache;
  KDR_GetDirectory(path, directory);
  if (!services.EnsureDirectory(directory)) QuitNoDirectory(directory);

  KDR_GetCacheDirectory(cache);
  if (cache != directory && !services.EnsureDirectory(cache))
    QuitNoDirectory(directory);

  if (access(path.GetBuffer(), F_OK) != 0) {
    // Creating a file needs write access to its directory, so that is tested first and has its own
    // message.
    if (access(directory.GetBuffer(), R_OK | W_OK) != 0)
      QuitNoDirectory(directory);
    if (!KDR_CreatePrivateFile(path.GetBuffer())) QuitCannotCreate();
    return;
  }
  if (access(path.GetBuffer(), R_OK) != 0) {
    KDR_String text;
    text.FormatMessage(3584, path.GetBuffer());
    services.ShowError(text, 3583);
    // The user is not asked here: the session goes on and WriteRaw returns without touching the
    // file.
    m_readOnly = 1;
    return;
  }
  if (access(path.GetBuffer(), W_OK) != 0) {
    KDR_String text, line;
    text.FormatMessage(4740, path.GetBuffer());
    line.LoadString(4741);
    text += "\n";
    text += line;
    line.LoadString(4742);
    text += line;
    // Answer 0, also passed as the default button, continues read-only; another answer shows
    // message 4684 and calls Exit.
    if (services.AskQuestion(text, 19001, 0, false) == 0) {
      m_readOnly = 1;
      return;
    }
    KDR_String quit;
    quit.LoadString(4684);
    services.ShowError(quit, 19001);
    services.Exit(0);
  }
}
