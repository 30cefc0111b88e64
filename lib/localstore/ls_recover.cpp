// Repair after a writer killed half-way: the cut data-file tail and the
// address-book field keys.
#include "lib/localstore/ls_recover.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/errlog.h"
#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_datafile.h"
#include "lib/localstore/ls_lock.h"
#include "lib/localstore/ls_store.h"
#include "lib/localstore/ndx_file.h"

namespace {

constexpr uint32_t kEntryIdSize = 12;
constexpr uint32_t kFieldKeySize = 56;
constexpr uint32_t kFieldKeyEntryId = 44;  // where the entry id lies in a field key
constexpr uint32_t kEntrySize = 3164;

// Cuts the data file back to its last whole cell when the walk stops at a
// cell that runs past the end of the file (or at a header cut short): a
// write cut by the kill, which no index entry names. Other damage is
// answered with its scan code.
uint32_t CutTornTail(const char* data_path) {
  int fd = open(data_path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return LS_E_OPEN;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(UINT32_MAX)) {
    close(fd);
    return LS_FILE_ERROR;
  }
  const uint32_t size = static_cast<uint32_t>(st.st_size);
  uint32_t rc = 0;
  if (size >= LS_HEADER_SIZE) {
    LS_CELLWALK walk;
    rc = LsCellWalkInit(&walk, fd, size);
    uint32_t pos = LS_HEADER_SIZE, done = 0;
    LS_CELLHDR cell;
    while (rc == 0 && !done) {
      uint32_t at = pos;
      const uint8_t* bytes = nullptr;
      rc = LsCellWalkNext(&walk, &pos, &cell, &done, &bytes);
      if (rc == 0) continue;
      // Only the last cell, begun where it belongs, may have been cut off.
      bool header_cut = size - at < LS_CELL_HEADER;
      bool cell_cut = !header_cut && cell.magic == LS_CELL_MAGIC && cell.offset == at &&
                      cell.size >= LS_CELL_HEADER && cell.size < LS_RUN_LIMIT &&
                      cell.size > size - at;
      if ((header_cut || cell_cut) && ftruncate(fd, at) == 0) {
        WriteErrLog(2, rc, "LsRecoverCutWriter: a cell cut off at the end of the data file "
                           "was removed");
        rc = 0;
      } else {
        WriteErrLog(2, rc, "LsRecoverCutWriter: the data file is damaged");
      }
      break;
    }
    LsCellWalkEnd(&walk);
  }
  close(fd);
  return rc;
}

using EntryId = std::vector<uint8_t>;

// The id index's entries: entry id -> the cell header it names.
uint32_t EntriesById(void* index, std::map<EntryId, LS_CELLHDR>* entries) {
  uint32_t internal = 0;
  uint32_t rc = IndexGet(index, NDX_AB_RECID_KEY, &internal);
  if (rc == 0) rc = KDR_NdxOpen(index, internal);
  uint8_t key[kEntryIdSize];
  LS_CELLHDR header;
  uint32_t end = 0;
  if (rc == 0) rc = KDR_NdxFindFirstKey(index, key, sizeof key, &header, sizeof header, &end);
  while (rc == 0 && !end) {
    (*entries)[EntryId(key, key + sizeof key)] = header;
    rc = KDR_NdxNext(index, key, sizeof key, &header, sizeof header, &end);
  }
  return rc;
}

bool SameCell(const LS_CELLHDR& a, const LS_CELLHDR& b) { return memcmp(&a, &b, sizeof a) == 0; }

// Makes the field keys those of the entries of the id index: a field key
// of another entry or of another cell goes, every key of a listed entry is
// there (an identical key is kept once).
uint32_t RekeyEntries(LS_FILE* data, void* index) {
  std::map<EntryId, LS_CELLHDR> entries;
  uint32_t rc = EntriesById(index, &entries);
  if (rc != 0) return rc;
  uint32_t internal = 0;
  rc = IndexGet(index, NDX_AB_FIELD_KEY, &internal);
  if (rc == 0) rc = KDR_NdxOpen(index, internal);
  std::vector<std::pair<std::vector<uint8_t>, LS_CELLHDR>> strays;
  uint8_t key[kFieldKeySize];
  LS_CELLHDR header;
  uint32_t end = 0;
  if (rc == 0) rc = KDR_NdxFindFirstKey(index, key, sizeof key, &header, sizeof header, &end);
  while (rc == 0 && !end) {
    auto it = entries.find(EntryId(key + kFieldKeyEntryId, key + kFieldKeyEntryId + kEntryIdSize));
    if (it == entries.end() || !SameCell(it->second, header))
      strays.emplace_back(std::vector<uint8_t>(key, key + sizeof key), header);
    rc = KDR_NdxNext(index, key, sizeof key, &header, sizeof header, &end);
  }
  for (size_t i = 0; rc == 0 && i < strays.size(); i++) {
    uint32_t deleted = 0;
    rc = KDR_NdxOpen(index, internal);
    if (rc == 0) rc = KDR_NdxDelete(index, strays[i].first.data(), &strays[i].second, &deleted);
  }
  if (!strays.empty())
    WriteErrLog(2, static_cast<uint32_t>(strays.size()),
                "LsRecoverCutWriter: address-book field keys of a cut write removed");
  std::vector<uint8_t> record(kEntrySize);
  for (auto it = entries.begin(); rc == 0 && it != entries.end(); ++it) {
    rc = LsEleReadByAddr(data, &it->second, 0, kEntrySize, record.data());
    if (rc == 0) rc = ABEntryKeysUpdate(index, nullptr, nullptr, record.data(), &it->second);
  }
  return rc;
}

// Walks every index of the store: a tree a kill left half-split answers
// with its damage code.
uint32_t CheckIndexes(void* index) {
  uint32_t checked = 0;
  for (uint32_t number = 0; number < 1024 && checked < LS_INDEX_COUNT; number++) {
    if (LsIndexDef(number) == nullptr) continue;
    checked++;
    uint32_t internal = 0, count = 0;
    uint32_t rc = IndexGet(index, number, &internal);
    if (rc == 0) rc = KDR_NdxOpen(index, internal);
    if (rc == 0) rc = KDR_NdxGetNumKeys(index, &count);
    if (rc != 0) return rc;
  }
  return 0;
}

// Builds the index file anew from the data file's cells, beside it, and
// puts it in the old one's place.
uint32_t RebuildIndex(const char* data_path, const char* index_path) {
  const std::string fresh = std::string(index_path) + ".rebuilt";
  unlink(fresh.c_str());
  uint32_t rc = IndexFileRebuild(data_path, fresh.c_str(), 0, 0, nullptr);
  if (rc == 0 && rename(fresh.c_str(), index_path) != 0) rc = LS_FILE_ERROR;
  if (rc != 0) unlink(fresh.c_str());
  return rc;
}

// True when the lock file tells of a writer that did not finish and
// nobody holds the lock now: a probe that never waits, so that a connect
// goes on at once while another process works (its bulk session included).
bool WriterWasCut(const char* data_path) {
  std::string lock_path = std::string(data_path) + ".lock";
  int fd = open(lock_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  // Only the user's own lock file tells anything (the lock refuses others).
  struct stat st;
  uint64_t words[2] = {0, 0};
  bool cut = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
             pread(fd, words, sizeof words, 0) == static_cast<ssize_t>(sizeof words) &&
             words[1] != 0 && words[1] != words[0] && flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return cut;
}

}  // namespace

uint32_t LsRecoverCutWriter(const char* data_path, const char* index_path) {
  if (!WriterWasCut(data_path)) return 0;
  void* token = nullptr;
  uint32_t rc = LST_StoreLockFiles(data_path, 1, &token);
  if (rc == LS_E_READ_ONLY) return 0;
  if (rc != 0 || token == nullptr) return rc;
  LS_FILE* data = static_cast<LS_FILE*>(token);
  if (!LsLockWriterWasCut(data)) {
    LST_StoreUnlockFiles(&token);
    return 0;
  }
  rc = CutTornTail(data_path);
  if (rc == 0) {
    // The cut write's keys go; an index the kill left damaged is built
    // again from the data file, whose cells are written before any key
    // names them.
    void* index = nullptr;
    uint32_t keys = KDR_NdxFileOpen(&index, 0, index_path, LS_SMALL_HSLOTS, LS_SMALL_BSLOTS);
    if (keys == 0) keys = CheckIndexes(index);
    if (keys == 0) keys = RekeyEntries(data, index);
    if (index != nullptr) {
      uint32_t closed = KDR_NdxFileClose(&index, 0);
      if (keys == 0) keys = closed;
    }
    if (keys != 0) {
      WriteErrLog(2, keys, "LsRecoverCutWriter: the index is damaged: rebuilt from the data file");
      rc = RebuildIndex(data_path, index_path);
    }
  }
  if (rc == 0) LsLockRepaired(data);
  else WriteErrLog(2, rc, "LsRecoverCutWriter: the store could not be repaired");
  LST_StoreUnlockFiles(&token);
  return rc;
}
