// Files, paths and temporary files.
#include "foundation/CFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/KDR_AppServices.h"
#include "lib/base/bk_outfile.h"

namespace {
// The result points into storage that the next password lookup may overwrite, so callers copy it
// right away.
const char* HomeOfUid(uid_t uid) {
  struct passwd* pw = getpwuid(uid);
  return pw != nullptr ? pw->pw_dir : nullptr;
}

bool Writable(const char* path) { return access(path, W_OK) == 0; }

// A chunk of a copy: the system reads at most about 2 GiB per call and may
// read less, so a short read is only a failure at the end of the file or
// on an error.
bool ReadAll(int fd, char* buffer, size_t size) {
  while (size > 0) {
    ssize_t n = read(fd, buffer, size);
    // A signal arriving before any data was read is no failure; the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the expected size, for instance because it was shortened
    // during the copy.
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Clearing the permission bits leaves the file type: mode 040755 becomes 040000, which is 0x4000,
// a directory. stat follows links, so a link to a directory counts as one.
bool IsDir(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && (st.st_mode & ~07777u) == 0x4000;
}
}  // namespace

CFile::CFile(const char* path) : m_stream(nullptr), m_closed(0), m_path{} {
  SetPath(KDR_String(path != nullptr ? path : ""));
}

CFile::CFile(const KDR_String& path) : m_stream(nullptr), m_closed(0), m_path{} {
  SetPath(path);
}

// Stores the path trimmed and with its tilde expanded. A path that does not fit with its
// terminator leaves m_path empty, which the other methods take as having no file; it is never cut
// short.
void CFile::SetPath(const KDR_String& path) {
  KDR_String trimmed = path;
  trimmed.Trim();
  KDR_String expanded = ExpandTilde(trimmed);
  m_path[0] = '\0';
  if (expanded.GetLength() < kPathSize) expanded.CopyToBuffer(m_path, kPathSize);
}

CFile::~CFile() {
  // A file opened again after a close is closed here too, so that what was
  // written to it reaches the disk and the stream is not lost.
  if (m_closed == 0 || m_stream != nullptr) Close();
}

int CFile::Open(const char* mode) {
  if (m_path[0] == '\0') return CFILE_OPEN;
  m_stream = std::fopen(m_path, mode);
  return m_stream != nullptr ? CFILE_OK : CFILE_OPEN;
}

// Succeeds when nothing is open. The stream is forgotten even if fclose fails, because it may not
// be used again after that call; a failure can mean that buffered data did not reach the file.
int CFile::Close() {
  int result = CFILE_OK;
  if (m_stream != nullptr) {
    if (std::fclose(m_stream) != 0) result = CFILE_CLOSE;
    m_stream = nullptr;
  }
  m_closed = 1;
  return result;
}

// Like the other stream methods here, returns its own error code when no stream is open, so stdio
// is not handed a null stream.
int CFile::PutString(const char* text) {
  return m_stream != nullptr && std::fputs(text, m_stream) >= 0 ? CFILE_OK : CFILE_PUTSTRING;
}

// Reads at most size - 1 characters and keeps the newline. The end of the file gives the same code
// as an error; IsEof tells them apart.
int CFile::GetLine(char* buffer, int size) {
  return m_stream != nullptr && std::fgets(buffer, size, m_stream) != nullptr ? CFILE_OK
                                                                              : CFILE_GETLINE;
}

int CFile::PutChar(int c) {
  return m_stream != nullptr && std::fputc(c, m_stream) != EOF ? CFILE_OK : CFILE_PUTCHAR;
}

// The end of the file is not an error here: c becomes EOF and the result is CFILE_OK, so callers
// must test c.
int CFile::GetChar(int& c) {
  if (m_stream == nullptr) return CFILE_GETCHAR;
  c = std::fgetc(m_stream);
  return std::ferror(m_stream) ? CFILE_GETCHAR : CFILE_OK;
}

// freopen closes the old stream even when it fails, so storing its null result leaves no stale
// pointer behind.
int CFile::Reopen(const char* mode) {
  if (m_stream == nullptr) return CFILE_REOPEN;
  m_stream = std::freopen(m_path, mode, m_stream);
  return m_stream != nullptr ? CFILE_OK : CFILE_REOPEN;
}

int CFile::SetPos(const fpos_t& position) {
  return m_stream != nullptr && std::fsetpos(m_stream, &position) == 0 ? CFILE_OK : CFILE_SETPOS;
}

int CFile::GetPos(fpos_t& position) {
  return m_stream != nullptr && std::fgetpos(m_stream, &position) == 0 ? CFILE_OK : CFILE_GETPOS;
}

int CFile::Seek(long offset, int whence) {
  return m_stream != nullptr && std::fseek(m_stream, offset, whence) == 0 ? CFILE_OK : CFILE_SEEK;
}

int CFile::Tell(long& position) {
  if (m_stream == nullptr) return CFILE_TELL;
  position = std::ftell(m_stream);
  return position == -1 ? CFILE_TELL : CFILE_OK;
}

// True without a stream, so that a reading loop ends. Otherwise it turns true only after a read
// has run into the end.
bool CFile::IsEof() { return m_stream == nullptr || std::feof(m_stream) != 0; }

int CFile::Flush() {
  return m_stream != nullptr && std::fflush(m_stream) == 0 ? CFILE_OK : CFILE_FLUSH;
}

int CFile::Printf(const char* format, ...) {
  if (m_stream == nullptr) return CFILE_PRINTF;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(m_stream, format, args);
  va_end(args);
  return n < 0 ? CFILE_PRINTF : CFILE_OK;
}

// All or nothing: fewer than count items is an error, even if the file merely ended and part of
// the buffer was filled.
int CFile::Read(void* buffer, size_t itemSize, size_t count) {
  return m_stream != nullptr && std::fread(buffer, itemSize, count, m_stream) == count
             ? CFILE_OK
             : CFILE_READ;
}

int CFile::Write(const void* buffer, size_t itemSize, size_t count) {
  return m_stream != nullptr && std::fwrite(buffer, itemSize, count, m_stream) == count
             ? CFILE_OK
             : CFILE_WRITE;
}

// access follows links and checks the real user id, so a link whose target is gone counts as
// missing.
bool CFile::Exists() const { return m_path[0] != '\0' && access(m_path, F_OK) == 0; }
bool CFile::IsReadable() const { return m_path[0] != '\0' && access(m_path, R_OK) == 0; }
bool CFile::IsWritable() const { return m_path[0] != '\0' && access(m_path, W_OK) == 0; }
bool CFile::IsExecutable() const { return m_path[0] != '\0' && access(m_path, X_OK) == 0; }
bool CFile::IsDirectory() const { return m_path[0] != '\0' && IsDir(m_path); }

bool CFile::Exists(const KDR_String& path) { return access(path.GetBuffer(), F_OK) == 0; }

int CFile::Remove() { return RemoveFile(m_path); }

// Unlike Remove, takes a file that is already gone as success. That includes an empty path, for
// which unlink reports ENOENT.
int CFile::Discard() {
  Close();
  return unlink(m_path) == 0 || errno == ENOENT ? CFILE_OK : CFILE_REMOVE;
}

// remove also deletes an empty directory.
int CFile::RemoveFile(const char* path) {
  return std::remove(path) == 0 ? CFILE_OK : CFILE_REMOVE;
}

int CFile::SetMode(uint16_t mode) { return chmod(m_path, mode) == 0 ? CFILE_OK : CFILE_MODE; }

int CFile::Rename(const char* newPath) {
  // Going through a CFile gives the new path the same trimming, tilde expansion and length limit
  // as any other.
  CFile target(newPath);
  int result = m_path[0] != '\0' && target.m_path[0] != '\0' &&
                       std::rename(m_path, target.m_path) == 0
                   ? CFILE_OK
                   : CFILE_MODE;
  std::memcpy(m_path, target.m_path, kPathSize);
  target.m_closed = 1;
  return result;
}

int CFile::GetStatus(const char* path, struct stat& status) {
  return stat(path, &status) == 0 ? CFILE_OK : CFILE_STATUS;
}

int CFile::GetFileSize(const char* path, uint64_t& size) {
  struct stat st;
  if (stat(path, &st) != 0) return CFILE_STATUS;
  size = static_cast<uint64_t>(st.st_size);
  return CFILE_OK;
}

// Compares device and inode, so two names for one file match through hard or symbolic links. If
// either cannot be examined, the answer is false, as for a destination that does not exist yet.
bool CFile::IsSameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int CFile::CopyFile(const char* source, const char* destination, bool removeSource) {
  uint64_t size = 0;
  int result = GetFileSize(source, size);
  // Copying a file onto itself returns CFILE_OK without touching it, and the source is kept even
  // when removeSource is set.
  if (result != CFILE_OK || IsSameFile(source, destination)) return result;
  // The source is read only when it is a file: a FIFO planted in its place
  // is not waited on (no writer needs to come for the open).
  int in = open(source, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  // Checks the opened descriptor rather than the path, so the answer holds for the very file that
  // will be read.
  if (in >= 0 && (fstat(in, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(in);
    in = -1;
  }
  if (in < 0) return CFILE_COPY_OPEN;
  fcntl(in, F_SETFL, fcntl(in, F_GETFL) & ~O_NONBLOCK);
  // Taken from the open file, since the path may have named another file when GetFileSize looked.
  size = static_cast<uint64_t>(st.st_size);
  const uint64_t kChunk = 0x7FFFFFFF;
  // The buffer holds the whole file, up to one chunk, and at least 1 byte for an empty file. A
  // file of 5368709120 bytes is copied as two chunks of 2147483647 and one of 1073741826.
  size_t bufferSize = static_cast<size_t>(size < kChunk ? (size == 0 ? 1 : size) : kChunk);
  char* buffer = new (std::nothrow) char[bufferSize];
  if (buffer == nullptr) {
    close(in);
    return CFILE_COPY_MEMORY;
  }
  // The copy replaces the destination only once it is whole: a failed
  // copy (a full disk, the file-size limit) leaves what stood there.
  BK_OutFile out;
  // The output is opened with mode 0600; the permissions of the source are not carried over.
  if (!out.Open(destination, BK_OutFile::kReplace, 0600)) result = CFILE_COPY_OPEN;
  uint64_t left = size;
  while (result == CFILE_OK && left > 0) {
    size_t chunk = static_cast<size_t>(left < kChunk ? left : kChunk);
    if (!ReadAll(in, buffer, chunk)) {
      result = CFILE_COPY_READ;
      break;
    }
    if (!out.Write(buffer, chunk)) {
      result = CFILE_COPY_WRITE;
      break;
    }
    left -= chunk;
  }
  // A close error counts only if nothing failed before, so the first error is the one reported.
  if (close(in) != 0 && result == CFILE_OK) result = CFILE_COPY_CLOSE;
  if (result == CFILE_OK && !out.Commit()) result = CFILE_COPY_CLOSE;
  out.Discard();
  // The source goes only after the commit succeeded. If removing it fails, that error is returned
  // although the copy is in place.
  if (result == CFILE_OK && removeSource) result = RemoveFile(source);
  delete[] buffer;
  return result;
}

// Keeps the final slash: "/a/b" gives "/a/", and a path without a slash gives an empty string.
void CFile::GetDirectory(const KDR_String& path, KDR_String& out) {
  KDR_String expanded = ExpandTilde(path);
  uint32_t pos = 0;
  out = expanded.ReverseFind('/', pos) ? expanded.Left(pos + 1) : KDR_String();
}

// Gives what follows the last slash, so "/a/b" gives "b" and "/a/" an empty name.
void CFile::GetFileName(const KDR_String& path, KDR_String& out) {
  KDR_String expanded = ExpandTilde(path);
  uint32_t pos = 0;
  out = expanded.ReverseFind('/', pos) ? expanded.Mid(pos + 1) : expanded;
}

// Handles "~" and "~/x" through HOME, or the password entry if HOME is unset, and "~user/x"
// through that user's entry. A path without a leading tilde, or with an unknown user, comes back
// unchanged.
KDR_String CFile::ExpandTilde(const KDR_String& path) {
  if (path.IsEmpty() || path.GetAt(0) != '~') return path;
  uint32_t slash = 0;
  bool hasSlash = path.Find('/', slash);
  const char* home = nullptr;
  if (path.GetLength() == 1 || (hasSlash && slash == 1)) {
    home = std::getenv("HOME");
    if (home == nullptr) home = HomeOfUid(getuid());
  } else {
    // For "~user/x" the slash is at 5, so 4 characters from position 1 give "user".
    KDR_String user = hasSlash ? path.Mid(1, slash - 1) : path.Mid(1);
    struct passwd* pw = getpwnam(user.GetBuffer());
    if (pw != nullptr) home = pw->pw_dir;
  }
  if (home == nullptr) return path;
  KDR_String result(home);
  if (!hasSlash) return result;
  // Ensures a single slash at the join: a home of "/" gives "/x", not "//x".
  if (result.IsEmpty() || result.GetAt(result.GetLength() - 1) != '/') result += '/';
  result += path.Mid(slash + 1);
  return result;
}

// HOME comes first, then the entry of the user named by USER, then that of the current user id,
// which also serves when USER names nobody known. String 18000 is appended as the rest of the
// path.
void CFile::GetUserDirectory(KDR_String& out) {
  const char* home = std::getenv("HOME");
  if (home == nullptr) {
    const char* user = std::getenv("USER");
    struct passwd* pw = user != nullptr ? getpwnam(user) : nullptr;
    home = pw != nullptr ? pw->pw_dir : HomeOfUid(getuid());
  }
  out = home != nullptr ? home : "";
  KDR_String tail;
  out += tail.LoadString(18000);
}

void CFile::GetCacheDirectory(KDR_String& out) {
  GetUserDirectory(out);
  KDR_String tail;
  out += tail.LoadString(4769);
}

// Creates only the last level, so it fails if the parent is missing; CreateDirectoryPath makes the
// whole chain. An existing path must be a writable directory. Any failure is shown to the user.
bool CFile::EnsureDirectory(const KDR_String& path) {
  bool ok;
  if (access(path.GetBuffer(), F_OK) == 0) {
    ok = IsDir(path.GetBuffer()) && Writable(path.GetBuffer());
  } else {
    ok = mkdir(path.GetBuffer(), 0700) == 0;
  }
  if (!ok) {
    KDR_String message;
    message.FormatMessage(4525, path.GetBuffer());
    KDR_GetAppServices().ShowError(message, 1129);
  }
  return ok;
}

// Climbs from the path to the nearest ancestor that exists and tells whether it is a writable
// directory. With "/a/b/c" it tries "/a/b/", then "/a/". When the path itself exists and is
// writable, it returns true and leaves found unset.
bool CFile::FindExistingAncestor(KDR_String& found) {
  if (Exists() && IsWritable()) return true;
  KDR_String dir;
  GetDirectory(KDR_String(m_path), dir);
  while (!dir.IsEmpty()) {
    if (access(dir.GetBuffer(), F_OK) == 0) {
      found = dir;
      return IsDir(dir.GetBuffer()) && Writable(dir.GetBuffer());
    }
    if (dir.Compare("/") == 0) return false;
    KDR_String shorter = dir;
    // Without removing the final slash, the search below would find that same slash and never move
    // up.
    if (shorter.GetAt(shorter.GetLength() - 1) == '/') shorter = shorter.Left(shorter.GetLength() - 1);
    uint32_t pos = 0;
    dir = shorter.ReverseFind('/', pos) ? shorter.Left(pos + 1) : KDR_String();
  }
  return false;
}

int CFile::ListDirectory(std::vector<CFileDirEntry>& entries) const {
  entries.clear();
  DIR* dir = m_path[0] != '\0' ? opendir(m_path) : nullptr;
  if (dir == nullptr) return CFILE_DIR_OPEN;
  int result = CFILE_OK;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells which. Other
    // calls in the loop may set it, so it is cleared each time.
    errno = 0;
    struct dirent* d = readdir(dir);
    if (d == nullptr) {
      if (errno != 0) result = CFILE_DIR_READ;
      break;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    struct stat st;
    uint8_t kind = CFILE_KIND_OTHER;
    // Links are not followed, so they are listed as links whatever they point to. An entry that
    // cannot be examined stays CFILE_KIND_OTHER.
    if (fstatat(dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISLNK(st.st_mode))
        kind = CFILE_KIND_LINK;
      else if (S_ISDIR(st.st_mode))
        kind = CFILE_KIND_DIRECTORY;
      else if (S_ISREG(st.st_mode))
        kind = CFILE_KIND_FILE;
    }
    entries.push_back(CFileDirEntry{KDR_String(d->d_name), kind});
  }
  if (closedir(dir) != 0 && result == CFILE_OK) result = CFILE_DIR_CLOSE;
  // A list cut short by a read error is emptied, whereas after a mere close error the list is
  // complete and is returned along with the error code.
  if (result == CFILE_DIR_READ) {
    entries.clear();
    return result;
  }
  std::sort(entries.begin(), entries.end(), [](const CFileDirEntry& a, const CFileDirEntry& b) {
    return std::strcmp(a.name.GetBuffer(), b.name.GetBuffer()) < 0;
  });
  return result;
}

// Creates the missing levels from the top down by calling itself for the parent. With only "/a"
// present, "/a/b/c" first makes "/a/b" and then "/a/b/c". created holds the deepest level made,
// even if a later one fails, and is left alone when nothing was made.
bool CFile::CreateDirectoryPath(KDR_String& created) {
  if (Exists() && IsWritable()) return true;
  KDR_String ancestor;
  // Checked before any mkdir, so nothing is created below an ancestor that is not a writable
  // directory.
  if (!FindExistingAncestor(ancestor)) return false;
  KDR_String own(m_path);
  // With its final slash, "/a/b/" would be its own parent in GetDirectory and the recursion would
  // not climb.
  if (!own.IsEmpty() && own.GetAt(own.GetLength() - 1) == '/') own = own.Left(own.GetLength() - 1);
  KDR_String parent;
  GetDirectory(own, parent);
  if (!parent.IsEmpty() && access(parent.GetBuffer(), F_OK) != 0) {
    CFile parentFile(parent);
    if (!parentFile.CreateDirectoryPath(created)) return false;
  }
  if (mkdir(own.GetBuffer(), 0700) != 0) return false;
  created = own;
  return true;
}

// Starts with an empty path and no stream. Each early return below leaves it so, which makes Open
// fail and gives the destructor nothing to remove.
CTempFile::CTempFile() : CFile("") {
  KDR_String directory;
  GetCacheDirectory(directory);
  CFile dir(directory);
  KDR_String created;
  if (!dir.CreateDirectoryPath(created)) return;
  // Only a directory of this user that nobody else may enter.
  struct stat st;
  // CreateDirectoryPath accepts an existing directory if it is merely writable, hence this further
  // test. Mode 0700 passes, while 0755 leaves 055 and is refused.
  if (stat(directory.GetBuffer(), &st) != 0 || st.st_uid != geteuid() ||
      (st.st_mode & 077) != 0)
    return;
  KDR_String pattern = directory;
  pattern += "qvtmpXXXXXX";
  if (pattern.GetLength() >= kPathSize) return;
  char name[kPathSize];
  pattern.CopyToBuffer(name, kPathSize);
  // Replaces the X's in name and creates the file in one step, so the name cannot belong to an
  // existing file.
  int fd = mkstemp(name);
  if (fd < 0) return;
  // Stored before fdopen, so that the destructor deletes the file even if no stream can be made.
  std::memcpy(m_path, name, kPathSize);
  m_stream = fdopen(fd, "w");
  if (m_stream == nullptr) close(fd);
}

// The constructor has already opened the file for writing, so this reopens the same path in
// another mode. After Close there is no stream left, and it fails.
int CTempFile::Open(const char* mode) {
  if (m_stream == nullptr) return CFILE_OPEN;
  return Reopen(mode);
}

// Closes before removing, so the base destructor finds nothing left to close.
CTempFile::~CTempFile() {
  if (m_closed == 0 || m_stream != nullptr) Close();
  if (m_path[0] != '\0') Remove();
}
