// Data-file versions and the conversion of older files.
#include "lib/localstore/ls_upgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/bk_version.h"
#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"

namespace {

// Brings a data file to the current version in stages. LST_FileUpgrade compares the file's version
// and sends files older than LS_FIRST_ID_VERSION through LsFileConvertOld first; after that
// LsFileUpgrade rebuilds the index and stamps the header. The conversion copies cells through
// write_all into a temporary file and renames it over the old one, so the old handle must be
// closed and the new file synced, stamped and synced again before the rename. write_all goes on
// after a partial write and fails with LS_E_SHORT_WRITE once a write moves nothing.
uint32_t write_all(int fd, const void* buffer, uint32_t length) {
  const uint8_t* p = static_cast<const uint8_t*>(buffer);
  uint32_t done = 0;
  while (done < length) {
    ssize_t w = write(fd, p + done, length - done);
    if (w <= 0) return LS_E_SHORT_WRITE;
    done += static_cast<uint32_t>(w);
  }
  return 0;
}

// The temporary file has to be created here, since a rename works only within one file system.
// "/a/b.dat" gives "/a", "/b.dat" gives "/" and "b.dat" gives ".".
std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A rename changes the directory, not the file, so syncing the file alone would not make the new
// name last through a crash.
uint32_t sync_directory(const std::string& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LS_FILE_ERROR;
  int r = fsync(fd);
  close(fd);
  return r == 0 ? 0 : LS_FILE_ERROR;
}

// Copies the cells of the old file (from its header size on) to the new
// file behind a current header, renumbering their own offsets. The old
// misc records (at offsets skip1 and skip2) become free cells.
uint32_t copy_cells(int old_fd, uint32_t old_size, uint32_t start, int new_fd, uint32_t skip1,
                    uint32_t skip2) {
  uint32_t pos = start, out = LS_HEADER_SIZE, done = 0;
  uint8_t* cell = static_cast<uint8_t*>(malloc(LS_RUN_LIMIT));
  if (cell == nullptr) return LS_NO_MEMORY;
  uint32_t rc = 0;
  while (rc == 0) {
    LS_CELLHDR header;
    // The walk step moves pos on to the next cell, so the start of this one is kept for the read
    // and for the comparison with skip1 and skip2.
    uint32_t at = pos;
    rc = LsCellWalkStep(old_fd, old_size, &pos, &header, &done);
    if (rc != 0 || done) break;
    if (pread(old_fd, cell, header.size, at) != static_cast<ssize_t>(header.size)) {
      rc = LS_E_SCAN_READ;
      break;
    }
    LS_CELLHDR* h = reinterpret_cast<LS_CELLHDR*>(cell);
    // Each cell stores its own offset, which shifts with the header size. The first cell moves
    // from start to LS_HEADER_SIZE; if it is 64 bytes long, the next lands at LS_HEADER_SIZE + 64.
    h->offset = out;
    // The freed cell keeps its size and place, so a walk over the new file still steps across it
    // to the next cell.
    if (at == skip1 || at == skip2) {
      h->length = 0;
      h->free_flag = 1;
      memset(h->key, 0xFF, LS_KEY_SIZE);
      LST_KeySet(h->key, LSTKEY_FREE, nullptr);
    }
    rc = write_all(new_fd, cell, header.size);
    out += header.size;
  }
  free(cell);
  return rc;
}

}  // namespace

uint32_t LsFileConvertOld(const char* data_path, const char* index_path, uint32_t flags,
                          LS_PROGRESS progress) {
  if (flags & LS_CACHE_BITS) {
    WriteErrLog(2, LS_E_CACHE_ON, "LsFileConvertOld: Cache can't be on");
    return LS_E_CACHE_ON;
  }
  if (data_path == nullptr || index_path == nullptr) return LS_FILE_ERROR;
  void* old_handle = nullptr;
  uint32_t rc = LsFileOpen(data_path, &old_handle, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsFileConvertOld: LsFileOpen");
    LsFileClose(&old_handle);
    return rc;
  }
  LS_FILE* old_file = static_cast<LS_FILE*>(old_handle);
  struct stat st;
  uint8_t old_header[44];
  uint32_t header_size = 0;
  if (fstat(old_file->fd, &st) != 0 || pread(old_file->fd, old_header, 43, 0) != 43) {
    rc = LS_E_HEADER_READ;
  } else {
    // The header size is stored in bytes 36 to 39, so a value below 40 could not even cover its
    // own field and is refused, as is one past the end of the file.
    memcpy(&header_size, old_header + 36, 4);
    if (header_size < 40 || header_size > static_cast<uint64_t>(st.st_size)) rc = LS_E_HEADER_READ;
  }
  // The owner and the host name: the first two misc records.
  VELAPI_xItemId owner;
  char host[LS_HOST_SIZE] = {0};
  LS_CELLHDR owner_cell, host_cell;
  memset(&owner, 0, sizeof owner);
  if (rc == 0) rc = LsReadMiscDataOld(old_file, 0, &owner, 4, &owner_cell);
  if (rc == 0) rc = LsReadMiscDataOld(old_file, 1, host, LS_HOST_SIZE, &host_cell);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsFileConvertOld: LsReadMiscDataOld");
    LsFileClose(&old_handle);
    return rc;
  }
  std::string temp = directory_of(data_path) + "/.OfflineData.XXXXXX";
  // mkstemp writes the chosen name into its argument, so it needs a writable, zero-terminated
  // copy.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    WriteErrLog(2, LS_FILE_ERROR, "LsFileConvertOld: mkstemp");
    LsFileClose(&old_handle);
    return LS_FILE_ERROR;
  }
  fchmod(fd, 0600);
  uint8_t header[LS_HEADER_SIZE];
  // The header starts with state 0 and gets LS_STATE_VALID only after the contents have been
  // synced.
  LsFileHeaderBuild(header, 0);
  rc = write_all(fd, header, sizeof header);
  if (rc == 0)
    rc = copy_cells(old_file->fd, static_cast<uint32_t>(st.st_size), header_size, fd,
                    owner_cell.offset, host_cell.offset);
  LsFileClose(&old_handle);
  // The misc records with their ids are appended to the new file.
  LS_FILE conv;
  // A bare handle with just the magic and the descriptor is enough for LsEleAddTo; the other
  // members stay zero.
  memset(&conv, 0, sizeof conv);
  conv.magic = LS_HANDLE_MAGIC;
  conv.fd = fd;
  uint8_t key[LS_KEY_SIZE] = {0};
  LST_KeySet(key, LSTKEY_MISCDATAK, nullptr);
  uint8_t misc[2 + LS_HOST_SIZE];
  if (rc == 0) {
    uint16_t id = LS_MISC_OWNER;
    memcpy(misc, &id, 2);
    memcpy(misc + 2, &owner, 4);
    // Six bytes: the 2-byte record id followed by the 4-byte owner.
    rc = LsEleAddTo(&conv, key, misc, 6, nullptr);
  }
  if (rc == 0) {
    uint16_t id = LS_MISC_HOST;
    memcpy(misc, &id, 2);
    memcpy(misc + 2, host, LS_HOST_SIZE);
    rc = LsEleAddTo(&conv, key, misc, 2 + LS_HOST_SIZE, nullptr);
  }
  // Complete and on disk: only now is it stamped and put in place.
  if (rc == 0 && fsync(fd) != 0) rc = LS_E_SHORT_WRITE;
  if (rc == 0) rc = LsFileHeaderUpdate(fd, LS_STATE_VALID);
  if (rc == 0 && fsync(fd) != 0) rc = LS_E_SHORT_WRITE;
  // The close runs even after a failure, but its code counts only when nothing failed earlier.
  if (close(fd) != 0 && rc == 0) rc = LS_E_CLOSE;
  if (rc == 0 && rename(name.data(), data_path) != 0) rc = LS_FILE_ERROR;
  if (rc != 0) {
    unlink(name.data());
    WriteErrLog(2, rc, "LsFileConvertOld: Conversion failed");
    return rc;
  }
  sync_directory(directory_of(data_path));
  // The converted data file is already in place, so a failure here is reported without bringing
  // the old file back.
  rc = IndexFileRebuild(data_path, index_path, flags, 1, progress);
  if (rc != 0) WriteErrLog(2, rc, "LsFileConvertOld: IndexFileRebuild");
  return rc;
}

uint32_t LsFileUpgrade(const char* data_path, const char* index_path, uint32_t,
                       LS_PROGRESS progress) {
  if (data_path == nullptr || index_path == nullptr) {
    WriteErrLog(2, LS_FILE_ERROR, "LsFileUpgrade: File NULL");
    return LS_FILE_ERROR;
  }
  uint32_t rc = IndexFileRebuild(data_path, index_path, 0, 1, progress);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsFileUpgrade: IndexFileRebuild");
    return rc;
  }
  void* handle = nullptr;
  rc = LsFileOpen(data_path, &handle, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "LsFileUpgrade: LsFileOpen");
    LsFileClose(&handle);
    return rc;
  }
  LS_FILE* data = static_cast<LS_FILE*>(handle);
  // The contents reach the disk before the header calls them valid, and the second sync does the
  // same for the stamp.
  rc = LsFileSync(data);
  if (rc == 0) rc = LsFileHeaderUpdate(data->fd, LS_STATE_VALID);
  if (rc == 0) rc = LsFileSync(data);
  if (rc != 0) WriteErrLog(2, rc, "LsFileUpgrade: LsFileHeaderUpdate");
  uint32_t crc = LsFileClose(&handle);
  // The first failure is returned; the close code shows only if the steps before it succeeded.
  return rc != 0 ? rc : crc;
}

uint32_t LST_FileUpgrade(const char* data_path, const char* index_path, uint32_t,
                         LS_PROGRESS progress) {
  // One byte more than the length passed on, so the text stays zero-terminated.
  char version[138] = {0};
  uint32_t rc = LST_FileVersionGet(data_path, 0, version, 137);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_FileConvert: LST_FileVersionGet");
    return rc;
  }
  int32_t diff = 0;
  rc = BK_VersionCompare(nullptr, version, LS_VERSION, &diff);
  if (rc == 0 && diff > 0) rc = LS_NEWER_FILE;
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_FileConvert: BK_VersionCompare");
    return rc;
  }
  // "A.02.55" compares below "A.02.56" and is converted; "A.02.56" itself gives 0 and goes
  // straight to LsFileUpgrade.
  rc = BK_VersionCompare(nullptr, version, LS_FIRST_ID_VERSION, &diff);
  if (rc == 0 && diff < 0) rc = LsFileConvertOld(data_path, index_path, 0, progress);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_FileConvert: LsFileConvertOld");
    return rc;
  }
  rc = LsFileUpgrade(data_path, index_path, 0, progress);
  if (rc != 0) WriteErrLog(2, rc, "LST_FileConvert: LsFileUpgrade");
  return rc;
}

uint32_t LST_FileConvert(const char* data_path, const char* index_path, uint32_t ignored,
                         LS_PROGRESS progress) {
  return LST_FileUpgrade(data_path, index_path, ignored, progress);
}
