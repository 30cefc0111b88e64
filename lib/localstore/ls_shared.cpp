// Per-file state shared by a process's data-file handles: the file's end and
// the read cache of checked records.
#include "lib/localstore/ls_shared.h"

#include <sys/stat.h>

#include <cstring>
#include <iterator>
#include <list>
#include <new>
#include <unordered_map>
#include <vector>

#include "lib/localstore/ls_codes.h"
#include "lib/localstore/ls_filestamp.h"

namespace {

constexpr uint64_t kEntryOverhead = 64;

struct Cached {
  LS_CELLHDR header;
  std::vector<uint8_t> data;  // plain
  std::list<uint32_t>::iterator age;
};

}  // namespace

struct LS_SHARED {
  dev_t dev = 0;
  ino_t ino = 0;
  uint32_t users = 0;     // 0: set aside after the last handle closed
  LS_FILESTAMP stamp;     // the file when it was set aside
  bool end_known = false;
  uint32_t end = 0;
  uint64_t seen = UINT64_MAX;  // the store's change count the state reflects
  LS_SHARED* next = nullptr;
  std::unordered_map<uint32_t, Cached> cells;
  std::list<uint32_t> ages;  // offsets, most recently used first
  uint64_t bytes = 0;
  // Cells a handle of the process wrote as free (offset -> cell size), until
  // a handle writes there again; bounded like the cache.
  std::unordered_map<uint32_t, uint32_t> freed;
};

namespace {

LS_SHARED* g_files = nullptr;

LS_SHARED* find(dev_t dev, ino_t ino) {
  for (LS_SHARED* s = g_files; s != nullptr; s = s->next)
    if (s->dev == dev && s->ino == ino) return s;
  return nullptr;
}

uint32_t file_end(int fd, uint32_t* end) {
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_size < 0 || st.st_size > static_cast<off_t>(UINT32_MAX))
    return LS_E_APPEND;
  *end = static_cast<uint32_t>(st.st_size);
  return 0;
}

void drop(LS_SHARED* s, std::unordered_map<uint32_t, Cached>::iterator it) {
  s->bytes -= it->second.data.size() + kEntryOverhead;
  s->ages.erase(it->second.age);
  s->cells.erase(it);
}

void clear(LS_SHARED* s) {
  s->cells.clear();
  s->ages.clear();
  s->bytes = 0;
  s->freed.clear();
}

constexpr size_t kFreedCells = 65536;

void unlink_state(LS_SHARED* s) {
  for (LS_SHARED** link = &g_files; *link != nullptr; link = &(*link)->next)
    if (*link == s) {
      *link = s->next;
      break;
    }
}

// Files whose read cache is kept after their last handle closed, and the
// record bytes each keeps (the most recently used).
constexpr uint32_t kKeptFiles = 2;
constexpr uint64_t kKeptBytes = 4u << 20;

// Sets the state of a file aside when its last handle closes: kept when
// its cache holds records and the file's last change is settled (see
// ls_filestamp.h), else freed.
void set_aside(LS_SHARED* s, int fd) {
  bool keep = !s->cells.empty() && LsFileStampOf(fd, &s->stamp) && LsFileStampSettled(s->stamp);
  if (!keep) {
    unlink_state(s);
    delete s;
    return;
  }
  while (s->bytes > kKeptBytes && !s->ages.empty()) drop(s, s->cells.find(s->ages.back()));
  s->end_known = false;
  // The oldest state set aside goes when there are too many.
  uint32_t kept = 0;
  LS_SHARED* oldest = nullptr;
  for (LS_SHARED* t = g_files; t != nullptr; t = t->next)
    if (t->users == 0 && t != s) {
      kept++;
      oldest = t;  // the list is newest first
    }
  if (kept >= kKeptFiles && oldest != nullptr) {
    unlink_state(oldest);
    delete oldest;
  }
}

}  // namespace

void LsSharedAttach(LS_FILE* h) {
  h->shared = nullptr;
  struct stat st;
  if (h->fd < 0 || fstat(h->fd, &st) != 0) return;
  LS_SHARED* s = find(st.st_dev, st.st_ino);
  if (s != nullptr && s->users == 0) {
    // Set aside at the last close: its records are the file's only when
    // nothing changed the file since.
    LS_FILESTAMP now;
    if (!LsFileStampOf(h->fd, &now) || !(now == s->stamp)) clear(s);
    s->end_known = false;
  }
  if (s == nullptr) {
    s = new (std::nothrow) LS_SHARED;
    if (s == nullptr) return;
    s->dev = st.st_dev;
    s->ino = st.st_ino;
    s->next = g_files;
    g_files = s;
  }
  s->users++;
  h->shared = s;
}

void LsSharedDetach(LS_FILE* h) {
  LS_SHARED* s = h->shared;
  h->shared = nullptr;
  if (s == nullptr || --s->users > 0) return;
  set_aside(s, h->fd);
}

uint32_t LsSharedEnd(LS_FILE* h, uint32_t* end) {
  LS_SHARED* s = h->shared;
  if (s == nullptr || !s->end_known) {
    // The file's own size: what a bulk session holds goes to it first.
    uint32_t rc = LsPendingFlush(h);
    if (rc != 0) return rc;
  }
  if (s == nullptr) return file_end(h->fd, end);
  if (!s->end_known) {
    uint32_t rc = file_end(h->fd, &s->end);
    if (rc != 0) return rc;
    s->end_known = true;
  }
  *end = s->end;
  return 0;
}

void LsSharedEndForget(LS_FILE* h) {
  if (h->shared != nullptr) h->shared->end_known = false;
}

void LsSharedEndSet(LS_FILE* h, uint32_t end) {
  if (h->shared == nullptr) return;
  h->shared->end = end;
  h->shared->end_known = true;
}

void LsSharedForget(int fd) {
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return;
  LS_SHARED* s = find(st.st_dev, st.st_ino);
  if (s == nullptr) return;
  s->end_known = false;
  clear(s);
}

void LsSharedSeen(LS_FILE* h, uint64_t count) {
  LS_SHARED* s = h->shared;
  if (s == nullptr || s->seen == count) return;
  s->end_known = false;
  clear(s);
  s->seen = count;
}

void LsSharedSeenIs(LS_FILE* h, uint64_t count) {
  if (h->shared != nullptr) h->shared->seen = count;
}

bool LsCacheHolds(LS_FILE* h, const LS_CELLHDR* header) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return false;
  auto it = s->cells.find(header->offset);
  return it != s->cells.end() && memcmp(&it->second.header, header, sizeof *header) == 0;
}

bool LsCacheGet(LS_FILE* h, const LS_CELLHDR* header, void* buffer, uint32_t length) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return false;
  auto it = s->cells.find(header->offset);
  if (it == s->cells.end() || memcmp(&it->second.header, header, sizeof *header) != 0 ||
      length != it->second.data.size())
    return false;
  if (length > 0) memcpy(buffer, it->second.data.data(), length);
  s->ages.splice(s->ages.begin(), s->ages, it->second.age);
  return true;
}

void LsCachePut(LS_FILE* h, const LS_CELLHDR* header, const void* data) {
  LS_SHARED* s = h->shared;
  uint64_t cost = uint64_t{header->length} + kEntryOverhead;
  if (s == nullptr || cost > LS_READ_CACHE_BYTES / 4) return;
  auto old = s->cells.find(header->offset);
  if (old != s->cells.end()) drop(s, old);
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // A full cache takes the new record into the node of the least recently
  // used one, its age entry and, where it is large enough, its buffer: a
  // read of more records than the cache holds then costs no allocation.
  if (s->bytes + cost > LS_READ_CACHE_BYTES && !s->ages.empty()) {
    auto oldest = s->cells.find(s->ages.back());
    s->bytes -= oldest->second.data.size() + kEntryOverhead;
    auto node = s->cells.extract(oldest);
    while (s->bytes + cost > LS_READ_CACHE_BYTES && s->ages.size() > 1)
      drop(s, s->cells.find(*std::prev(s->ages.end(), 2)));
    try {
      Cached& c = node.mapped();
      c.header = *header;
      c.data.assign(p, p + header->length);
      node.key() = header->offset;
      s->ages.splice(s->ages.begin(), s->ages, c.age);
      *c.age = header->offset;
      s->cells.insert(std::move(node));
      s->bytes += cost;
    } catch (const std::bad_alloc&) {
      // Without memory the record is simply not cached; the old one went.
      s->ages.erase(node.mapped().age);
    }
    return;
  }
  try {
    Cached c;
    c.header = *header;
    c.data.assign(p, p + header->length);
    s->ages.push_front(header->offset);
    c.age = s->ages.begin();
    if (!s->cells.emplace(header->offset, std::move(c)).second) {
      s->ages.pop_front();
      return;
    }
    s->bytes += cost;
  } catch (const std::bad_alloc&) {
    // Without memory the record is simply not cached.
    auto it = s->cells.find(header->offset);
    if (it == s->cells.end() && !s->ages.empty() && s->ages.front() == header->offset)
      s->ages.pop_front();
  }
}

void LsCacheDrop(LS_FILE* h, uint32_t offset) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return;
  auto it = s->cells.find(offset);
  if (it != s->cells.end()) drop(s, it);
  s->freed.erase(offset);
}

void LsCacheFreed(LS_FILE* h, uint32_t offset, uint32_t size) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return;
  try {
    if (s->freed.size() >= kFreedCells) s->freed.clear();
    s->freed[offset] = size;
  } catch (const std::bad_alloc&) {
    s->freed.clear();
  }
}

bool LsCacheIsFree(LS_FILE* h, uint32_t offset, uint32_t size) {
  LS_SHARED* s = h->shared;
  if (s == nullptr) return false;
  auto it = s->freed.find(offset);
  return it != s->freed.end() && it->second == size;
}

uint64_t LsCacheBytes(LS_FILE* h) { return h->shared != nullptr ? h->shared->bytes : 0; }
