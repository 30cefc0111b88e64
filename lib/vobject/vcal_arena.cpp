// Block memory of a read parse tree, and the record of every block alive
// that tells the tree's frees what not to free.
#include "lib/vobject/vcal_arena.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace {

constexpr size_t kLastBlock = vCalArena::kLastBlock;
constexpr size_t kNodeAlign = vCalArena::kNodeAlign;
using Block = vCalArena::Block;
using Region = vCalArena::Region;

// Every block of every block memory alive, by start.
std::mutex g_lock;
// Guarded by g_lock. It is made on first use and never deleted, so no destructor takes it away
// while the program exits.
std::map<uintptr_t, uintptr_t>* g_blocks = nullptr;  // start -> end
// Changed together with the map under g_lock, but read without it, so that vCal_InSomeArena can
// answer at once while no block exists.
std::atomic<size_t> g_blockCount{0};

bool Record(const Block& b) {
  std::lock_guard<std::mutex> hold(g_lock);
  try {
    if (g_blocks == nullptr) g_blocks = new std::map<uintptr_t, uintptr_t>();
    (*g_blocks)[reinterpret_cast<uintptr_t>(b.start)] = reinterpret_cast<uintptr_t>(b.end);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a plain false here, which lets NewBlock undo its own steps.
    return false;
  }
  g_blockCount.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void Forget(const Block& b) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_blocks != nullptr && g_blocks->erase(reinterpret_cast<uintptr_t>(b.start)) != 0)
    g_blockCount.fetch_sub(1, std::memory_order_relaxed);
}


// A new block of at least need bytes, made the region's current one unless
// it serves a single long text (own: the region keeps its block).
char* NewBlock(vCalArena* a, Region* r, size_t need, bool own) {
  // With next at 4096, a need of 100 gets 4096 bytes and a need of 5000 gets 5000; an own block
  // gets exactly its need.
  size_t size = own ? need : std::max(r->next, need);
  char* start = static_cast<char*>(malloc(size));
  if (start == nullptr) return nullptr;
  Block b{start, start + size};
  try {
    // The blocks stay sorted by start, which the binary search in HoldsElsewhere depends on.
    auto at = std::upper_bound(a->blocks.begin(), a->blocks.end(), b,
                               [](const Block& x, const Block& y) { return x.start < y.start; });
    a->blocks.insert(at, b);
  } catch (const std::bad_alloc&) {
    free(start);
    return nullptr;
  }
  // A block must be in both records or in neither: one missing from the global map would have its
  // texts passed to free one by one.
  if (!Record(b)) {
    a->blocks.erase(std::find_if(a->blocks.begin(), a->blocks.end(),
                                 [start](const Block& x) { return x.start == start; }));
    free(start);
    return nullptr;
  }
  if (!own) {
    // What was left of the previous block is given up until the arena is destroyed. at points to
    // the start of the new block, so the caller has to move it past what it takes.
    r->at = start;
    r->end = start + size;
    r->held += size;
    if (r->next < kLastBlock) r->next *= 2;
    else if (r->held >= vCalArena::kLargeAfter) r->next = vCalArena::kLargeBlock;
  }
  return start;
}

}  // namespace

vCalArena* vCal_ArenaCreate() {
  return new (std::nothrow) vCalArena();
}

void vCal_ArenaDestroy(vCalArena* arena) {
  if (arena == nullptr) return;
  for (const Block& b : arena->blocks) {
    // Forgotten before it is freed: once freed, malloc may hand out the same address again, and a
    // stale record would make vCal_FreeUnlessArena keep memory it should free.
    Forget(b);
    free(b.start);
  }
  delete arena;
}

char* vCal_ArenaText(vCalArena* arena, const char* bytes, size_t n) {
  Region* r = &arena->text;
  // One byte more for the terminator, so a text of 2 bytes takes 3. The bytes passed in need not
  // be terminated.
  const size_t need = n + 1;
  char* out = nullptr;
  bool own = false;
  if (static_cast<size_t>(r->end - r->at) >= need) {
    out = r->at;
    r->at += need;
  } else if (need > kLastBlock / 4) {
    // A long text that does not fit gets its own block, so the rest of the current one stays
    // available for shorter texts.
    own = true;
    out = NewBlock(arena, r, need, true);
  } else {
    out = NewBlock(arena, r, need, false);
    if (out != nullptr) r->at += need;
  }
  if (out == nullptr) return nullptr;
  memcpy(out, bytes, n);
  out[n] = '\0';
  // A text in a block of its own is not given back.
  arena->lastText = own ? nullptr : out;
  return out;
}

void vCal_ArenaGiveBack(vCalArena* arena, char* text) {
  // Only the text handed out last can be given back, and only once. Moving at back past an older
  // text would let the next one overwrite those that follow it.
  if (arena == nullptr || text == nullptr || text != arena->lastText) return;
  arena->text.at = text;
  arena->lastText = nullptr;
}

void* vCal_ArenaNodeOnNewBlock(vCalArena* arena, size_t size) {
  Region* r = &arena->node;
  // Rounds up to a multiple of kNodeAlign, which must be a power of two: with 8, a size of 20
  // becomes 24. The next node therefore starts aligned too.
  const size_t need = (size + kNodeAlign - 1) & ~(kNodeAlign - 1);
  char* out = nullptr;
  if (static_cast<size_t>(r->end - r->at) >= need) {
    out = r->at;
  } else {
    out = NewBlock(arena, r, need, false);
    if (out == nullptr) return nullptr;
  }
  r->at = out + need;
  // Nodes start zeroed, so their pointers are null and their counters 0.
  memset(out, 0, size);
  return out;
}

bool vCal_InSomeArena(const void* p) {
  if (p == nullptr || g_blockCount.load(std::memory_order_relaxed) == 0) return false;
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_blocks == nullptr) return false;
  // Finds the first block starting after p and steps back to the only one that can hold it. The
  // end is exclusive: for a block from 1000 to 1100, 1099 is inside and 1100 is not.
  auto it = g_blocks->upper_bound(at);
  if (it == g_blocks->begin()) return false;
  --it;
  return at < it->second;
}

void vCal_FreeUnlessArena(void* p) {
  if (p != nullptr && !vCal_InSomeArena(p)) free(p);
}

// Looks in the probe's own arena first, which needs no lock, and then among all blocks alive. A
// block found in its own arena replaces the older of the two remembered ranges; one found through
// the global map is not remembered.
bool vCalArenaProbe::HoldsElsewhere(const char* c) {
  if (c == nullptr) return false;
  if (arena_ != nullptr) {
    const std::vector<Block>& blocks = arena_->blocks;
    auto it = std::upper_bound(blocks.begin(), blocks.end(), c,
                               [](const char* x, const Block& b) { return x < b.start; });
    if (it != blocks.begin()) {
      --it;
      if (c < it->end) {
        start_[older_] = it->start;
        end_[older_] = it->end;
        older_ = 1 - older_;
        return true;
      }
    }
  }
  return vCal_InSomeArena(c);
}
