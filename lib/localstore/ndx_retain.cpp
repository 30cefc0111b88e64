// Index file: the blocks a closed handle held, set aside for the next open
// of the same file in this process (a session opened and closed for each
// few reads then starts with its index's upper levels in memory). They are
// taken again only when the file's stamp is unchanged (ls_filestamp.h).
#include <memory>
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
  uint64_t tag;
  std::vector<uint32_t> offs;     // most recently used first
  std::vector<uint16_t> checked;
  std::vector<uint8_t> blocks;
};

std::vector<std::unique_ptr<Retained>>& retained() {
  static std::vector<std::unique_ptr<Retained>> files;  // oldest first
  return files;
}

// Takes the entry of a file out of the list (null when none).
std::unique_ptr<Retained> take_out(const LS_FILESTAMP& stamp) {
  auto& files = retained();
  for (size_t i = 0; i < files.size(); i++)
    if (files[i]->stamp.dev == stamp.dev && files[i]->stamp.ino == stamp.ino) {
      std::unique_ptr<Retained> r = std::move(files[i]);
      files.erase(files.begin() + static_cast<std::ptrdiff_t>(i));
      return r;
    }
  return nullptr;
}

}  // namespace

void ndx_retain_forget(int fd) {
  LS_FILESTAMP stamp;
  if (LsFileStampOf(fd, &stamp)) take_out(stamp);
}

void ndx_retain_put(NDX_FILE* h) {
  LS_FILESTAMP stamp;
  if (!LsFileStampOf(h->fd, &stamp)) return;
  take_out(stamp);
  NDX_CACHE* c = &h->bcache;
  if (c->nslots == 0 || !LsFileStampSettled(stamp) || stamp.size != h->file_size) return;
  try {
    std::unique_ptr<Retained> r(new Retained);
    r->stamp = stamp;
    r->tag = h->tag;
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
      if (files.size() >= kFiles) files.erase(files.begin());
      files.push_back(std::move(r));
    }
  } catch (const std::bad_alloc&) {
    // Without memory nothing is set aside.
  }
}

void ndx_retain_take(NDX_FILE* h) {
  LS_FILESTAMP stamp;
  if (!LsFileStampOf(h->fd, &stamp)) return;
  std::unique_ptr<Retained> r = take_out(stamp);
  if (r == nullptr || !(r->stamp == stamp) || stamp.size != h->file_size) return;
  h->tag = r->tag;
  // Oldest first, so that the most recently used ends up newest.
  for (size_t i = r->offs.size(); i-- > 0;)
    ndx_block_adopt(h, r->offs[i], r->blocks.data() + i * NDX_BLOCK, r->checked[i]);
}
