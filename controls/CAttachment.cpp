/*
 * Supplies the desktop side of attaching, saving and opening files: dialogs, checks on the file
 * system, a progress popup and the launch of a viewer. Files are used in place, so the prepare
 * hooks hand back the path they were given and the finish hooks have nothing to undo. The progress
 * popup is the one object kept between calls; StartProgress makes it and the destructor deletes
 * it.
 */
#include "controls/CAttachment.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "controls/CFileSelectDlog.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_ChildProcess.h"
#include "ui/CProgressPopup.h"
#include "ui/CWindowCore.h"

namespace {
const char kModule[] = "CAttachment";
enum : int { kLabelError = 10 };
enum : uint16_t { kLargeSizeMessage = 4285, kTitle = 1131, kRunQuestion = 26350 };
enum : int { kYes = 0 };
enum : uint32_t { kDefaultNo = 1 };

// The last path component.
KDR_String LastComponent(const KDR_String& path) {
  uint32_t slash = 0;
  // For "/a/b.txt" the last slash is at 2, so the name starts at 3: "b.txt". A path without a
  // slash is already the name.
  if (!path.ReverseFind('/', slash)) return path;
  return path.Mid(slash + 1);
}
}  // namespace

CAttachment::CAttachment() = default;

CAttachment::~CAttachment() { delete m_progress; }

Widget CAttachment::Parent() const {
  return m_parent != nullptr ? m_parent : CWindowCore::GetActiveShell();
}

bool CAttachment::AskSaveFile(const KDR_String& name, KDR_String& path, KDR_String& saveName) {
  KDR_String chosen;
  if (!CFileSelectDlog::RunWithFile(Parent(), CFileSelectDlog::kSaveFile, chosen, name, 0))
    return false;
  path = chosen;
  saveName = LastComponent(chosen);
  return true;
}

bool CAttachment::AskOpenFile(uint32_t, KDR_String& path, KDR_String& name, uint32_t& size,
                              uint32_t& error) {
  KDR_String chosen;
  // A typed path outside the listed directory is accepted; stat tells.
  if (!CFileSelectDlog::Run(Parent(), CFileSelectDlog::kOpenFile, "", chosen, "*", false))
    return false;
  path = chosen;
  name = LastComponent(chosen);
  size = 0;
  error = 0;
  struct stat st;
  // False is returned only when no file was chosen. A file that can't be used still gives true,
  // with size 0 and the reason in error, so callers must look at both.
  if (stat(chosen.GetBuffer(), &st) != 0) {
    error = static_cast<uint32_t>(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = EISDIR;
  } else {
    // Sizes past 32 bits are held at 0xFFFFFFFF rather than wrapping round to a small number.
    size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
  }
  return true;
}

uint32_t CAttachment::ReadFileType(KDR_Attachment& attachment, const KDR_String&) {
  // Files here carry no type of their own: the plain kind.
  attachment.GetAttachType().Clear();
  return 0;
}

uint32_t CAttachment::PrepareUpload(const KDR_String& path, KDR_String& sendPath) {
  if (access(path.GetBuffer(), R_OK) != 0) return static_cast<uint32_t>(errno);
  sendPath = path;
  return 0;
}

uint32_t CAttachment::FinishUpload(const KDR_String&) { return 0; }

uint32_t CAttachment::PrepareDownload(KDR_Attachment&, const KDR_String& path,
                                      KDR_String& target) {
  target = path;
  return 0;
}

uint32_t CAttachment::FinishDownload(KDR_Attachment&, const KDR_String&, const KDR_String&) {
  return 0;
}

uint32_t CAttachment::CheckSpace(uint32_t size, const KDR_String& path, uint32_t& freeSpace) {
  KDR_String directory;
  KDR_GetDirectory(path, directory);
  // The directory is measured because the target itself may not exist yet; a bare file name means
  // the current one.
  if (directory.IsEmpty()) directory = ".";
  struct statvfs fs;
  if (statvfs(directory.GetBuffer(), &fs) != 0) return static_cast<uint32_t>(errno);
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. The product is taken
  // in 64 bits: 2,000,000 blocks of 4096 bytes are 8,192,000,000, which freeSpace then reports as
  // 0xFFFFFFFF.
  unsigned long long room = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  freeSpace = room > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(room);
  // Compares the full figure, not the capped one; freeSpace is filled in on ENOSPC too, but not
  // when statvfs fails.
  return room < size ? static_cast<uint32_t>(ENOSPC) : 0;
}

uint32_t CAttachment::GetTempDirectory(KDR_String& directory) {
  const char* tmp = std::getenv("TMPDIR");
  directory = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  // An empty TMPDIR has already become "/tmp", so there is a last character to look at. The result
  // ends in a slash, ready for a file name to be appended.
  if (directory.GetAt(directory.GetLength() - 1) != '/') directory += '/';
  return 0;
}

namespace {
// The viewer's program on PATH, or "" when none is executable.
std::string FindOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  size_t start = 0;
  // The test is <= so that an empty last element is still visited: "/bin:" gives "/bin" and then
  // "", which stands for the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return std::string();
}
}  // namespace

uint32_t CAttachment::OpenFile(const KDR_String& path) {
  if (path.IsEmpty()) return static_cast<uint32_t>(ENOENT);
  const std::string viewer = FindOnPath("xdg-open");
  if (viewer.empty()) return static_cast<uint32_t>(ENOENT);
  // The file is one element of the argument vector; a relative name is
  // made to start with "./" so that it is never read as an option.
  // A file the desktop would run is opened only when the user says so.
  if (KDR_Attachment::WouldRun(path)) {
    KDR_String question;
    question.FormatMessage(kRunQuestion, LastComponent(path).GetBuffer());
    if (KDR_GetAppServices().AskQuestion(question, kTitle, kDefaultNo, false) != kYes) return 0;
  }
  std::string file = path.GetBuffer();
  if (file[0] != '/') file = "./" + file;
  // The viewer runs in a grandchild, so the one child is reaped at once
  // and the viewer never stays behind as a zombie.
  const pid_t child = fork();
  if (child < 0) return static_cast<uint32_t>(errno);
  if (child == 0) {
    const pid_t viewerPid = fork();
    if (viewerPid == 0) {
      char* const argv[] = {const_cast<char*>(viewer.c_str()), const_cast<char*>(file.c_str()),
                            nullptr};
      KDR_RestoreChildSignals();
      execv(viewer.c_str(), argv);
      _exit(127);
    }
    // Reports whether the second fork worked. _exit leaves out the exit handlers and buffered
    // output copied from the parent process.
    _exit(viewerPid < 0 ? 1 : 0);
  }
  int status = 0;
  // A signal may interrupt the wait; trying again keeps the child from being left unreaped.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The child exits without waiting for the viewer, so 0 means that the viewer's process was
  // forked, not that execv succeeded.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return static_cast<uint32_t>(ECHILD);
  return 0;
}

bool CAttachment::ConfirmLargeSize(uint32_t size) {
  KDR_String message;
  message.FormatMessage(kLargeSizeMessage, static_cast<unsigned long>(size / 1024));
  return KDR_GetAppServices().AskQuestion(message, kTitle, 0, false) != kYes;
}

void CAttachment::ShowError(uint32_t code, uint32_t, uint32_t) {
  KDR_GetAppServices().ReportError(kModule, kLabelError, code);
}

void* CAttachment::StartProgress(void (*)(BA_PTR, uint32_t, uint32_t, uint32_t)) {
  // Made on the first transfer and reused, since EndProgress only hides it; it keeps the parent
  // found at that moment even if SetParentWidget is called later.
  if (m_progress == nullptr) m_progress = new CProgressPopup("attachmentProgress", Parent(), kTitle);
  m_progress->Show();
  return m_progress;
}

void CAttachment::UpdateProgress(uint32_t, uint32_t total, uint32_t done) {
  if (m_progress == nullptr || total == 0) return;
  // Widened first, as done * 100 would overflow 32 bits beyond 42,949,672 bytes. With 50,000,000
  // of 200,000,000 done this gives 25.
  uint64_t percent = static_cast<uint64_t>(done) * 100u / total;
  m_progress->SetPercent(static_cast<uint16_t>(percent > 100 ? 100 : percent));
}

void CAttachment::EndProgress(void*) {
  if (m_progress != nullptr) m_progress->Hide();
}
