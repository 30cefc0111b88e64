// Block memory of a parse tree read from a text: the tree's property lines
// and its item and property nodes are cut from a few large blocks, one after
// the other, and all freed at once with the tree. Texts are kept without any
// rounding; nodes are kept aligned.
//
// The tree's frees (DestroyParseTree, the list destroys) leave alone what
// lies in block memory and free everything else, so a node or a
// text that a caller put into a read tree with malloc is still freed with
// it. A text of a read node is replaced with vCal_ReplacePropertyText.
#ifndef QV_LIB_VOBJECT_VCAL_ARENA_H
#define QV_LIB_VOBJECT_VCAL_ARENA_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

struct vCalArena {
  // Blocks grow from the first size to the last, doubling: a small text
  // takes little, a large one few blocks. A text too long for a block gets
  // one of its own.
  static constexpr size_t kFirstBlock = 4096;
  static constexpr size_t kLastBlock = 16 * 1024;
  // Once a region holds this much, its blocks are of the large size: a
  // large text's tree is cut from a quarter of the blocks, and the room left
  // in its last block stays a small part of it.
  static constexpr size_t kLargeAfter = 256 * 1024;
  static constexpr size_t kLargeBlock = 64 * 1024;
  static constexpr size_t kNodeAlign = alignof(void*);
  struct Block {
    char* start;
    char* end;
  };
  // The part of the current block still free, and the size of the next.
  struct Region {
    char* at = nullptr;
    char* end = nullptr;
    size_t next = kFirstBlock;
    size_t held = 0;  // bytes of the region's blocks
  };
  std::vector<Block> blocks;  // by start
  Region text;
  Region node;
  char* lastText = nullptr;  // the text last taken, while it can be given back
  // vCal_TreeEdits() when the tree's read began: while it is unchanged at
  // the tree's destruction nothing made with malloc can be in its items.
  unsigned long long editsAtRead = 0;
};

// A count of the calls that make item or property nodes with malloc or put
// a text into a node (vCal_CreateVEventNode, vCal_CreateVTodoNode,
// vCal_CreatePropertyNode, vCal_ReplacePropertyText), in any tree.
unsigned long long vCal_TreeEdits();

// A new, empty block memory; null when out of memory.
vCalArena* vCal_ArenaCreate();
// Frees every block (null: nothing).
void vCal_ArenaDestroy(vCalArena* arena);

// vCal_ArenaNode when the current block has no room.
void* vCal_ArenaNodeOnNewBlock(vCalArena* arena, size_t size);

// A copy of n bytes with a NUL after them; null when out of memory.
char* vCal_ArenaText(vCalArena* arena, const char* bytes, size_t n);
// Hands the text back when it was the last one taken (its room serves the
// next); any other text stays until the memory is destroyed.
void vCal_ArenaGiveBack(vCalArena* arena, char* text);
// size bytes, zeroed and aligned for any node; null when out of memory.
inline void* vCal_ArenaNode(vCalArena* arena, size_t size) {
  vCalArena::Region& r = arena->node;
  const size_t need = (size + vCalArena::kNodeAlign - 1) & ~(vCalArena::kNodeAlign - 1);
  if (static_cast<size_t>(r.end - r.at) < need) return vCal_ArenaNodeOnNewBlock(arena, size);
  char* out = r.at;
  r.at = out + need;
  memset(out, 0, size);
  return out;
}

// Whether p lies in the blocks of a block memory still alive.
bool vCal_InSomeArena(const void* p);
// free(p) unless p lies in block memory (null: nothing).
void vCal_FreeUnlessArena(void* p);

// Asks, for many pointers in turn, whether each lies in one block memory
// (or in any other alive): answers in a few compares while the pointers stay
// in the two blocks of the last answers (a walk of the tree in its order of
// reading goes from a node to its text, each in its own block, and on).
class vCalArenaProbe {
 public:
  explicit vCalArenaProbe(const vCalArena* arena) : arena_(arena) {}
  bool Holds(const void* p) {
    const char* c = static_cast<const char*>(p);
    return (c >= start_[0] && c < end_[0]) || (c >= start_[1] && c < end_[1]) ||
           HoldsElsewhere(c);
  }
  // free(p) unless held.
  void Free(void* p) {
    if (p != nullptr && !Holds(p)) free(p);
  }

 private:
  bool HoldsElsewhere(const char* c);

  const vCalArena* arena_;
  const char* start_[2] = {nullptr, nullptr};
  const char* end_[2] = {nullptr, nullptr};
  int older_ = 0;  // the slot the next block found goes into
};

#endif
