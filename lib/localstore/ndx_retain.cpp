// Index file: the blocks a closed handle held, set aside for the next open
// of the same file in this process (a session opened and closed for each
// few reads then starts with its index's upper levels in memory). They are
// taken again only when the file's stamp is unchanged (ls_filestamp.h).
#include <new>
#include <vector>

#include "lib/localstore/ls_filestamp.h"
#include "lib/localstore/ndx_internal.h"

namespace {

// Files set aside at most, and blocks per file (the opening block cache).
constexpr size_t kFiles = 4;
constexpr uint32_t kBlocks = 1024;

struct Retained {
  LS_FILESTAMP stamp;
  std::vector<uint32_t> offs;     // most recently used first
  std::vector<uint16_t> checked;
  std::vector<uint8_t> blocks;
};

std::vector<Retained*>& retained() {
  static std::vector<Retained*> files;  // oldest first
  return files;
}

// Takes the entry of a file out of the list (null when none).
Retained* take_out(const LS_FILESTAMP& stamp) {
  auto& files = retained();
  for (size_t i = 0; i < files.size(); i++)
    if (files[i]->stamp.dev == stamp.dev && files[i]->stamp.ino == stamp.ino) {
      Retained* r = files[i];
      files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
      return r;
    }
  return nullptr;
}

}  // namespace

void ndx_retain_forget(int fd) {
  LS_FILESTAMP stamp;
  if (LsFileStampOf(fd, &stamp)) delete take_out(stamp);
}

void ndx_retain_put(NDX_FILE* h) {
  LS_FILESTAMP stamp;
  if (!LsFileStampOf(h->fd, &stamp)) return;
  delete take_out(stamp);
  NDX_CACHE* c = &h->bcache;
  if (c->nslots == 0 || !LsFileStampSettled(stamp) || stamp.size != h->file_size) return;
  Retained* r = new (std::nothrow) Retained;
  if (r == nullptr) return;
  try {
    r->stamp = stamp;
    for (int32_t i = c->newest; i >= 0 && r->offs.size() < kBlocks; i = c->slots[i].older) {
      const NDX_SLOT& s = c->slots[i];
      if (!s.used) break;  // free slots sit at the old end
      if (s.dirty) continue;
      r->offs.push_back(s.key);
      r->checked.push_back(s.checked);
      r->blocks.insert(r->blocks.end(), s.buf, s.buf + NDX_BLOCK);
    }
    auto& files = retained();
    if (!r->offs.empty()) {
      if (files.size() >= kFiles) {
        delete files.front();
        files.erase(files.begin());
      }
      files.push_back(r);
      r = nullptr;
    }
  } catch (const std::bad_alloc&) {
  }
  delete r;
}

void ndx_retain_take(NDX_FILE* h) {
  LS_FILESTAMP stamp;
  if (!LsFileStampOf(h->fd, &stamp)) return;
  Retained* r = take_out(stamp);
  if (r == nullptr) return;
  if (r->stamp == stamp && stamp.size == h->file_size) {
    // Oldest first, so that the most recently used ends up newest.
    for (size_t i = r->offs.size(); i-- > 0;)
      ndx_block_adopt(h, r->offs[i], r->blocks.data() + i * NDX_BLOCK, r->checked[i]);
  }
  delete r;
}
