// Rebuilding the index file from the cells of the data file.
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

// Builds an index file from nothing but the data file: after the header gives the first cell's
// position, a walk visits the cells in file order and hands each one to RebuildLSTKeyFrom, which
// feeds the bulk load finished by KDR_NdxBulkEnd. One rc runs through all stages, so the first
// failure skips the later work but still reaches the closing of both files. LST_IndexFileRebuild
// wraps this for a session, closing the session's index before the build and opening the new one
// afterwards.
uint32_t IndexFileRebuild(const char* data_path, const char* index_path, uint32_t flags,
                          uint32_t mode, LS_PROGRESS progress) {
  if (flags & LS_CACHE_BITS) {
    WriteErrLog(2, LS_E_CACHE_ON, "IndexFileRebuild: Cache can't be on");
    return LS_E_CACHE_ON;
  }
  struct stat st;
  // Positions are 32-bit, so a data file over 4,294,967,295 bytes is refused before the size is
  // narrowed.
  if (data_path == nullptr || stat(data_path, &st) != 0 ||
      st.st_size > static_cast<off_t>(UINT32_MAX)) {
    WriteErrLog(2, LS_FILE_ERROR, "IndexFileRebuild: Couldn't stat data file.");
    return LS_FILE_ERROR;
  }
  uint32_t size = static_cast<uint32_t>(st.st_size);
  void* handle = nullptr;
  uint32_t rc = LsFileOpen(data_path, &handle, nullptr);
  if (rc != 0) {
    WriteErrLog(2, rc, "IndexFileRebuild: LsFileOpen");
    LsFileClose(&handle);
    return rc;
  }
  LS_FILE* data = static_cast<LS_FILE*>(handle);
  // Mode 1 skips this scan; LST_IndexFileRebuild passes 0 and so runs it.
  if (mode != 1) {
    rc = ScanAndLoadElements(data);
    if (rc != 0) WriteErrLog(2, rc, "IndexFileRebuild: ScanAndLoadElements.");
  }
  if (rc == 0) {
    rc = LsIndexFileCreate(index_path);
    if (rc != 0) WriteErrLog(2, rc, "IndexFileRebuild: Can't create index file");
  }
  void* index = nullptr;
  if (rc == 0) {
    // Write-back: the new file is written out by the sync at the end.
    rc = KDR_NdxFileOpen(&index, 1, index_path, LS_SESSION_HSLOTS, LS_SESSION_BSLOTS);
    if (rc != 0) WriteErrLog(2, rc, "IndexFileRebuild: KDR_NdxFileOpen");
    LsFreeCellHandlingInit(data, index);
  }
  // The keys are collected, sorted and each index built bottom-up at the
  // end, in a cache that holds the new file.
  if (rc == 0) KDR_NdxCacheLimitSet(index, BA_DEFAULT_INDEX_CACHE_MB * 512u);
  if (rc == 0 && (rc = KDR_NdxBulkBegin(index)) != 0)
    WriteErrLog(2, rc, "IndexFileRebuild: KDR_NdxBulkBegin");
  if (rc == 0 && progress != nullptr) progress(0, 1, 0, 0);
  uint32_t pos = 0;
  // The header and cells are read below straight from the descriptor, so pending writes must go
  // out first.
  if (rc == 0) rc = LsPendingFlush(data);
  if (rc == 0) {
    uint8_t header[LS_HEADER_SIZE];
    if (lseek(data->fd, 0, SEEK_SET) != 0 || read(data->fd, header, 44) != 44) {
      rc = LS_E_HEADER_READ;
      WriteErrLog(2, rc, "IndexFileRebuild: Header Read Error.");
    } else {
      // The walk starts at the offset stored in header bytes 36 to 39. An empty file fails the
      // read above, so the percentage below never divides by zero.
      memcpy(&pos, header + 36, 4);
    }
  }
  uint32_t done = 0;
  LS_CELLWALK walk;
  // LsCellWalkEnd runs even when an earlier failure skips LsCellWalkInit, so the buffer needs a
  // defined value here.
  walk.buffer = nullptr;
  if (rc == 0 && (rc = LsCellWalkInit(&walk, data->fd, size)) != 0)
    WriteErrLog(2, rc, "IndexFileRebuild: no memory");
  while (rc == 0 && !done) {
    LS_CELLHDR cell;
    // LsCellWalkNext moves pos on; the cell's own start is kept for the progress figure.
    uint32_t at = pos;
    const uint8_t* stored = nullptr;
    rc = LsCellWalkNext(&walk, &pos, &cell, &done, &stored);
    if (rc != 0) {
      const char* text = rc == LS_E_SCAN_READ     ? "IndexFileRebuild: READERRORWHILESCAN"
                         : rc == LS_E_SCAN_CELL   ? "IndexFileRebuild: BADHEADERWHILESCAN"
                         : rc == LS_E_SCAN_OFFSET ? "IndexFileRebuild: BADLSELEMENT_SCANANDLOAD"
                                                  : "IndexFileRebuild: SEEKERRORWHILESCAN";
      WriteErrLog(2, rc, text);
      break;
    }
    if (done) break;
    uint16_t type = 0;
    LST_KeyGet(cell.key, &type, nullptr);
    // A nonzero answer cancels, but only here; the start and end calls ignore it. The product
    // needs 64 bits: at 50,000,000 of 200,000,000 bytes it is 5,000,000,000, giving 25 percent.
    if (progress != nullptr &&
        progress(0, 3, 0, static_cast<uint32_t>(static_cast<uint64_t>(at) * 100 / size)) != 0) {
      rc = LS_CANCELLED;
      WriteErrLog(2, rc, "LST_IndexesRebuild: Index Rebuild Cancelled");
      break;
    }
    // A cell allocated and never written (its record write failed) holds
    // no record: it is free space like a freed cell.
    if (cell.free_flag != 0) type = LSTKEY_FREE;
    rc = RebuildLSTKeyFrom(data, &cell, type, stored + LS_CELL_HEADER);
    if (rc != 0) WriteErrLog(2, rc, "LST_IndexesRebuild: RebuildLSTKey");
  }
  LsCellWalkEnd(&walk);
  if (rc == 0 && (rc = KDR_NdxBulkEnd(index)) != 0)
    WriteErrLog(2, rc, "IndexFileRebuild: KDR_NdxBulkEnd");
  if (rc == 0 && progress != nullptr) progress(0, 2, 0, 100);
  if (index != nullptr) {
    // Sync and close both run even after a failure or cancel. The close code hides the sync code,
    // and an earlier rc outranks both.
    uint32_t sync = KDR_NdxFileSync(index);
    uint32_t crc = KDR_NdxFileClose(&index, LsOpenMode(flags));
    if (crc == 0) crc = sync;
    if (crc != 0) WriteErrLog(2, crc, "LST_IndexFileCreate: Can't close index file");
    if (rc == 0) rc = crc;
  }
  uint32_t crc = LsFileClose(&handle);
  if (crc != 0) WriteErrLog(2, crc, "LST_IndexFileCreate: Can't close data file");
  return rc != 0 ? rc : crc;
}

uint32_t LST_IndexFileRebuild(BA_PTR session, uint32_t flags, const char* data_path,
                              const char* index_path, LS_PROGRESS progress) {
  // Checked before the session's index is closed, so a refusal leaves the session as it was.
  if (flags & LS_CACHE_BITS) {
    WriteErrLog(2, LS_E_CACHE_ON, "LST_IndexFileRebuild: Cache can't be on");
    return LS_E_CACHE_ON;
  }
  bool local = session != nullptr && session->local;
  // The session's index file comes back as the session opened it: its
  // write-back mode and the bound its block cache may grow to.
  uint32_t mode = 0, limit = 0;
  if (local && session->lst_index != nullptr) {
    KDR_NdxSettingsGet(session->lst_index, &mode, &limit);
    uint32_t rc = KDR_NdxFileClose(&session->lst_index, LsOpenMode(flags));
    // Detaches the data file from the closed index handle, even when the close reported an error;
    // the call after reopening attaches the new one.
    LsFreeCellHandlingInit(session->lst_data, nullptr);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_IndexFileRebuild:Can't close index file");
      return rc;
    }
  }
  uint32_t rc = IndexFileRebuild(data_path, index_path, flags, 0, progress);
  if (rc != 0) {
    WriteErrLog(2, rc, "LST_IndexFileRebuild: IndexFileRebuild");
    return rc;
  }
  if (local) {
    rc = KDR_NdxFileOpen(&session->lst_index, mode, index_path, LS_SESSION_HSLOTS,
                         LS_SESSION_BSLOTS);
    if (rc != 0) {
      WriteErrLog(2, rc, "LST_IndexFileRebuild: Can't open index File");
      return rc;
    }
    // A limit of 0, as when no index was open before, leaves the new handle's own bound in place.
    if (limit != 0) KDR_NdxCacheLimitSet(session->lst_index, limit);
    LsFreeCellHandlingInit(session->lst_data, session->lst_index);
  }
  return 0;
}
