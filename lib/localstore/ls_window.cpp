// Blocks of a data file held while one call reads many records.
#include "lib/localstore/ls_window.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <list>
#include <new>
#include <unordered_map>
#include <vector>

namespace {
constexpr uint32_t kBlock = 32u << 10;
constexpr size_t kMaxBlocks = 64;  // 2 MB
// Reads made one by one before blocks are read: a short enumeration
// reads no more than its records.
constexpr uint32_t kColdReads = 16;
// Records of one call that enter the read cache from blocks.
constexpr uint32_t kCachedRecords = 4096;

struct Block {
  std::vector<uint8_t> bytes;  // up to kBlock, fewer at the file's end
  std::list<uint32_t>::iterator age;
};
}  // namespace

struct LS_WINDOW {
  uint32_t reads = 0;
  uint32_t cached = 0;
  std::unordered_map<uint32_t, Block> blocks;  // by block number
  std::list<uint32_t> ages;                    // block numbers, most recent first
};

LsReadWindow::LsReadWindow(LS_FILE* handle) {
  if (handle == nullptr || handle->window != nullptr) return;
  handle->window = new (std::nothrow) LS_WINDOW;
  if (handle->window != nullptr) handle_ = handle;
}

LsReadWindow::~LsReadWindow() {
  if (handle_ == nullptr) return;
  delete handle_->window;
  handle_->window = nullptr;
}

bool LsWindowCaches(LS_FILE* h) {
  if (h == nullptr || h->window == nullptr) return true;
  if (h->window->cached >= kCachedRecords) return false;
  h->window->cached++;
  return true;
}

void LsWindowDrop(LS_FILE* h) {
  if (h == nullptr || h->window == nullptr) return;
  h->window->blocks.clear();
  h->window->ages.clear();
}

namespace {
// The block, read from the file when it is not held; null when it cannot
// be read.
const Block* GetBlock(LS_FILE* h, uint32_t number) {
  LS_WINDOW* w = h->window;
  auto it = w->blocks.find(number);
  if (it != w->blocks.end()) {
    w->ages.splice(w->ages.begin(), w->ages, it->second.age);
    return &it->second;
  }
  const uint32_t start = number * kBlock;
  if (LsPendingBefore(h, start, kBlock) != 0) return nullptr;
  try {
    while (w->blocks.size() >= kMaxBlocks) {
      w->blocks.erase(w->ages.back());
      w->ages.pop_back();
    }
    Block b;
    b.bytes.resize(kBlock);
    uint32_t got = 0;
    while (got < kBlock) {
      ssize_t n = pread(h->fd, b.bytes.data() + got, kBlock - got, static_cast<off_t>(start) + got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return nullptr;
      if (n == 0) break;
      got += static_cast<uint32_t>(n);
    }
    b.bytes.resize(got);
    w->ages.push_front(number);
    b.age = w->ages.begin();
    return &w->blocks.emplace(number, std::move(b)).first->second;
  } catch (const std::bad_alloc&) {
    if (!w->ages.empty() && w->ages.front() == number && w->blocks.count(number) == 0)
      w->ages.pop_front();
    return nullptr;
  }
}
}  // namespace

bool LsWindowRead(LS_FILE* h, uint32_t offset, void* buffer, uint32_t length) {
  if (h == nullptr || h->window == nullptr || length == 0) return false;
  LS_WINDOW* w = h->window;
  if (w->reads < kColdReads) {
    w->reads++;
    return false;
  }
  const uint64_t end = uint64_t{offset} + length;
  const uint32_t first = offset / kBlock;
  const uint32_t last = static_cast<uint32_t>((end - 1) / kBlock);
  if (last > first + 1) return false;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  for (uint32_t number = first; number <= last; ++number) {
    const Block* b = GetBlock(h, number);
    if (b == nullptr) return false;
    const uint64_t blockStart = uint64_t{number} * kBlock;
    const uint64_t from = number == first ? offset : blockStart;
    const uint64_t to = number == last ? end : blockStart + kBlock;
    if (to - blockStart > b->bytes.size()) return false;
    memcpy(out + (from - offset), b->bytes.data() + (from - blockStart), to - from);
  }
  return true;
}
