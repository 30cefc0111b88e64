// The download's work on the four store files: the copy of the off-line
// files that an update starts from, the install of the new store, the
// removal of the temporary files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_Except.h"
#include "lib/api/lst_twins.h"
#include "offline/core/KDR_Download.h"
#include "foundation/CFile.h"

namespace {
constexpr char kFileModule[] = "CMotifDownload";

struct StorePaths {
  KDR_String offline, temporary;
};

std::vector<StorePaths> Paths(KDR_Database* db) {
  return {{db->GetParametersFilePath(false), db->GetParametersFilePath(true)},
          {db->GetTimeZonesFilePath(false), db->GetTimeZonesFilePath(true)},
          {db->GetDataFilePath(false), db->GetDataFilePath(true)},
          {db->GetIndexFilePath(false), db->GetIndexFilePath(true)}};
}

// The lock file the temporary store's sessions made beside its data file
// (lib/localstore/ls_lock.h): nothing uses it once the store is installed
// or given up.
void RemoveTemporaryLockFile(KDR_Database* db) {
  std::string lock = std::string(db->GetDataFilePath(true).GetBuffer()) + ".lock";
  unlink(lock.c_str());
}

// The private name of a new file beside its target.
std::string PrivateName(const KDR_String& target) {
  std::string path = target.GetBuffer();
  size_t slash = path.rfind('/');
  size_t at = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, at) + "." + path.substr(at) + ".new";
}

// 0, or a code of the CFile family (101: the data did not reach the disk).
int Synchronise(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 100;
  int result = fsync(fd) == 0 ? 0 : 101;
  if (close(fd) != 0 && result == 0) result = 101;
  return result;
}
// Copies a regular file by the kernel, without its bytes passing through
// this process (megabytes of a store copied at the start of every update).
// False when that cannot be done (no source, the same file, a file system
// without it): the caller then copies the file itself.
bool KernelCopy(const char* source, const char* destination) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat from, to;
  bool ok = fstat(in, &from) == 0 && S_ISREG(from.st_mode) &&
            !(stat(destination, &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino);
  int out = ok ? open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  ok = ok && out >= 0;
  off_t left = ok ? from.st_size : 0;
  while (ok && left > 0) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else left -= n;
  }
  // The copy starts on its way to the disk now, while the download works:
  // the syncs of the install, in one call of the work procedure, then wait
  // for little more than what the download changed.
  if (ok) sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE);
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  return ok;
}
}  // namespace

void KDR_Download::StartSectionsWriteBack() {
  for (const KDR_String& path :
       {m_database->GetParametersFilePath(true), m_database->GetTimeZonesFilePath(true)}) {
    int fd = open(path.GetBuffer(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    close(fd);
  }
}

void KDR_Download::CopyOfflineToTemporary(bool removeSource) {
  for (const StorePaths& p : Paths(m_database)) {
    if (!KernelCopy(p.offline.GetBuffer(), p.temporary.GetBuffer()))
      CFile::CopyFile(p.offline.GetBuffer(), p.temporary.GetBuffer(), removeSource);
    else if (removeSource)
      CFile::RemoveFile(p.offline.GetBuffer());
  }
}

void KDR_Download::InstallTemporaryFiles() {
  std::vector<StorePaths> paths = Paths(m_database);
  std::vector<std::string> copies;
  int failure = 0;
  for (const StorePaths& p : paths) {
    std::string copy = PrivateName(p.offline);
    copies.push_back(copy);
    // The new file moves beside its target when both lie on one file
    // system (the next download makes its temporary files again); else it
    // is copied there.
    failure = Synchronise(p.temporary.GetBuffer());
    if (failure == 0 && std::rename(p.temporary.GetBuffer(), copy.c_str()) != 0) {
      failure = errno == EXDEV ? CFile::CopyFile(p.temporary.GetBuffer(), copy.c_str(), false)
                               : 120;
      if (failure == 0) failure = Synchronise(copy);
    }
    if (failure != 0) break;
  }
  // The new files take the old ones' names under the store's lock, which
  // counts a change: a process still holding the old files finds out at
  // its next operation and writes nothing more through them, and none
  // opens the new data file beside the old index file.
  void* lock = nullptr;
  if (failure == 0 &&
      LST_StoreLockFiles(m_database->GetDataFilePath(false).GetBuffer(), 1, &lock) != 0)
    failure = 124;
  for (size_t i = 0; failure == 0 && i < paths.size(); ++i)
    if (std::rename(copies[i].c_str(), paths[i].offline.GetBuffer()) != 0) failure = 122;
  LST_StoreUnlockFiles(&lock);
  if (failure == 0) {
    RemoveTemporaryLockFile(m_database);
    return;
  }
  for (const std::string& copy : copies) std::remove(copy.c_str());
  ReportError(kFileModule, 100, static_cast<uint32_t>(failure));
  KDR_Except::ServiceException(kFileModule, 100, KDR_DOWNLOAD_FILE_FAILED);
}

void KDR_Download::RemoveTemporaryStoreFiles() {
  for (const StorePaths& p : Paths(m_database)) {
    if (CFile::RemoveFile(p.temporary.GetBuffer()) != 0)
      KDR_Except::ServiceException(kFileModule, 100, KDR_DOWNLOAD_FILE_FAILED);
  }
  RemoveTemporaryLockFile(m_database);
}
