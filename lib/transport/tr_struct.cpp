// Structure language: checker, aligner, measuring pass, packer and the
// element copiers.
#include "lib/transport/tr_struct.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/errlog.h"
#include "lib/transport/tr_logids.h"

namespace {

constexpr int kMaxDepth = 20;
constexpr uint32_t kMaxGroups = 50;

// Set while a description is turned into its runs: a description that
// fails there is walked again by the element copiers, which log.
thread_local bool t_quiet = false;

uint32_t Fail(uint32_t code, const char* message) {
  if (!t_quiet) WriteErrLog(TR_LOG_PACKER, code, message);
  return code;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

uint32_t Width(char c) {
  switch (c) {
    case 'B': return 1;
    case 'S': return 2;
    case 'L': return 4;
    default: return 0;
  }
}

char Letter(uint32_t alignment) {
  return alignment >= 4 ? 'L' : (alignment == 2 ? 'S' : 'B');
}

uint32_t AlignUp(uint32_t offset, uint32_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

uint64_t AlignUp64(uint64_t offset, uint32_t alignment) {
  return (offset + alignment - 1) / alignment * alignment;
}

// The largest record: its sizes must fit the 32-bit fields that carry them.
constexpr uint64_t kMaxRecord = 0xFFFFFFFFu;

uint32_t TooLarge(uint32_t* alignment, uint32_t* packed_size, uint32_t* memory_size) {
  if (alignment) *alignment = 0;
  if (packed_size) *packed_size = 0;
  if (memory_size) *memory_size = 0;
  return Fail(SD_ARRAY_OVERFLOW, "Spaceof: record too large");
}

// For a group (at its '{') that holds no element at all, however deeply
// nested: its matching '}'. Such a group has no size and nothing to convert,
// so the packer steps over it instead of walking every repetition. Null for
// a group with elements.
const char* EmptyGroupEnd(const char* open) {
  int depth = 0;
  for (const char* q = open; *q != '\0'; ++q) {
    if (*q == '(') {  // an alignment prefix "(B)" is not an element
      while (*q != '\0' && *q != ')') ++q;
      if (*q == '\0') return nullptr;
    } else if (Width(*q) != 0) {
      return nullptr;
    } else if (*q == '{') {
      ++depth;
    } else if (*q == '}' && --depth == 0) {
      return q;
    }
  }
  return nullptr;
}

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// Reads "[ n ]" starting just after the '['; returns the position of the ']'
// or null when the count is incomplete. Counts beyond 24 bits are refused so
// that the size arithmetic below cannot wrap.
const char* ReadCount(const char* p, uint32_t* count) {
  p = SkipBlanks(p);
  if (*p < '0' || *p > '9') return nullptr;
  uint32_t n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + static_cast<uint32_t>(*p - '0');
    if (n > 0xFFFFFF) return nullptr;
    ++p;
  }
  p = SkipBlanks(p);
  if (*p != ']' || n == 0) return nullptr;
  *count = n;
  return p;
}

// Moves *p from a '[' to its ']', reading the count, or fails as the
// checker does for an incomplete count.
uint32_t TakeCount(const char** p, uint32_t* count) {
  const char* end = ReadCount(*p + 1, count);
  if (end == nullptr) return Fail(SD_INCOMPLETE_REPEAT, "Checker: incomplete [#]");
  *p = end;
  return 0;
}

}  // namespace

uint32_t Checker(const char* d) {
  if (d == nullptr) return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
  int depth = 0;
  int top = 0;
  bool repeat = false;
  bool mark = false;
  for (const char* p = d; *p != '\0'; ++p) {
    char c = *p;
    if (IsBlank(c)) continue;
    switch (c) {
      case '*':
        if (mark) return Fail(SD_BAD_AFTER_MARK, "Checker: bad char after *");
        mark = true;
        break;
      case 'B':
      case 'S':
      case 'L':
        if (depth == 0 && ++top >= 2)
          return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
        repeat = mark = false;
        break;
      case '[': {
        if (mark) return Fail(SD_BAD_AFTER_MARK, "Checker: bad char after *");
        if (repeat)
          return Fail(SD_BAD_AFTER_REPEAT, "Checker: bad char after [#]");
        uint32_t n = 0;
        if (uint32_t rc = TakeCount(&p, &n)) return rc;
        repeat = true;
        break;
      }
      case '{':
        ++depth;
        if (depth == 1 && ++top >= 2)
          return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
        repeat = mark = false;
        break;
      case '}':
        if (mark) return Fail(SD_BAD_AFTER_MARK, "Checker: bad char after *");
        if (repeat)
          return Fail(SD_BAD_AFTER_REPEAT, "Checker: bad char after [#]");
        if (depth == 0) return Fail(SD_MISSING_OPEN, "Checker: missing {");
        --depth;
        break;
      default:
        return Fail(SD_UNEXPECTED_CHAR, "Checker: unexpected character");
    }
  }
  if (depth != 0) return Fail(SD_MISSING_CLOSE, "Checker: missing }");
  if (mark) return Fail(SD_BAD_AFTER_MARK, "Checker: bad char after *");
  if (repeat) return Fail(SD_BAD_AFTER_REPEAT, "Checker: bad char after [#]");
  return 0;
}

uint32_t Aligner(const char* d, char** aligned) {
  if (aligned == nullptr) return Fail(SD_NO_MEMORY, "Aligner: malloc");
  *aligned = nullptr;
  if (d == nullptr) return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
  struct Frame {
    uint32_t alignment;
    uint32_t group;
  };
  Frame stack[kMaxDepth];
  uint32_t table[kMaxGroups];
  int sp = 0;
  uint32_t groups = 0;
  size_t chars = 0;
  for (const char* p = d; *p != '\0'; ++p) {
    char c = *p;
    if (IsBlank(c)) continue;
    ++chars;
    if (c == '{') {
      if (sp == kMaxDepth) return Fail(SD_STACK_OVERFLOW, "Aligner: stack overflow");
      stack[sp++] = Frame{1, groups++};
    } else if (c == '}') {
      if (sp == 0) return Fail(SD_STACK_OVERFLOW, "Aligner: stack overflow");
      Frame f = stack[--sp];
      if (f.group >= kMaxGroups)
        return Fail(SD_ARRAY_OVERFLOW, "Aligner: array overflow");
      table[f.group] = f.alignment;
      if (sp > 0 && stack[sp - 1].alignment < f.alignment)
        stack[sp - 1].alignment = f.alignment;
    } else if (Width(c) != 0 && sp > 0) {
      if (stack[sp - 1].alignment < Width(c)) stack[sp - 1].alignment = Width(c);
    }
  }
  if (groups > kMaxGroups) return Fail(SD_ARRAY_OVERFLOW, "Aligner: array overflow");
  char* out = static_cast<char*>(malloc(chars + 3 * groups + 1));
  if (out == nullptr) return Fail(SD_NO_MEMORY, "Aligner: malloc");
  char* w = out;
  uint32_t next = 0;
  for (const char* p = d; *p != '\0'; ++p) {
    if (IsBlank(*p)) continue;
    if (*p == '{') {
      *w++ = '(';
      *w++ = Letter(table[next++]);
      *w++ = ')';
    }
    *w++ = *p;
  }
  *w = '\0';
  *aligned = out;
  return 0;
}

uint32_t Spaceof(const char* a, uint32_t* alignment, uint32_t* packed_size,
                 uint32_t* memory_size) {
  if (alignment) *alignment = 0;
  if (packed_size) *packed_size = 0;
  if (memory_size) *memory_size = 0;
  if (a == nullptr) return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
  // Sizes are kept in 64 bits: nested counts of up to 24 bits each can
  // multiply past 32, and such a record is refused rather than wrapped.
  struct Frame {
    uint64_t mem, packed;
    uint32_t align, count;
    bool memonly;
  };
  Frame stack[kMaxDepth];
  int sp = 0;
  uint64_t mem = 0, packed = 0;
  uint32_t align = 1, pending = 0;
  bool memonly = false, mark = false;
  for (const char* p = a; *p != '\0'; ++p) {
    char c = *p;
    if (IsBlank(c)) continue;
    if (c == '(') {
      while (*p != '\0' && *p != ')') ++p;
      if (*p == '\0') break;
      continue;
    }
    if (c == '*') {
      mark = true;
    } else if (c == '[') {
      if (uint32_t rc = TakeCount(&p, &pending)) return rc;
    } else if (Width(c) != 0) {
      uint32_t w = Width(c);
      if (align < w) align = w;
      bool mo = mark || memonly;
      mark = false;
      uint32_t n = pending ? pending : 1;
      pending = 0;
      mem = AlignUp64(mem, w) + static_cast<uint64_t>(n) * w;
      if (!mo) packed += static_cast<uint64_t>(n) * w;
      if (mem > kMaxRecord) return TooLarge(alignment, packed_size, memory_size);
    } else if (c == '{') {
      if (sp == kMaxDepth) return Fail(SD_STACK_OVERFLOW, "Spaceof: stack overflow");
      stack[sp++] = Frame{mem, packed, align, pending ? pending : 1, memonly};
      memonly = memonly || mark;
      mark = false;
      pending = 0;
      mem = packed = 0;
      align = 1;
    } else if (c == '}') {
      if (sp == 0) return Fail(SD_MISSING_OPEN, "Checker: missing {");
      Frame f = stack[--sp];
      uint64_t size = AlignUp64(mem, align);
      mem = AlignUp64(f.mem, align) + size * f.count;
      packed = memonly ? f.packed : f.packed + packed * f.count;
      if (mem > kMaxRecord) return TooLarge(alignment, packed_size, memory_size);
      if (align < f.align) align = f.align;
      memonly = f.memonly;
    } else {
      return Fail(SD_UNEXPECTED_CHAR, "Checker: unexpected character");
    }
  }
  if (alignment) *alignment = align;
  if (packed_size) *packed_size = static_cast<uint32_t>(packed);
  if (memory_size) *memory_size = static_cast<uint32_t>(mem);
  return 0;
}

uint32_t Pack(uint32_t count, uint32_t unit, uint32_t align, const void* memory,
              void* wire) {
  if (unit != 1 && unit != 2 && unit != 4)
    return Fail(SD_BAD_ARGUMENT, "Pack: bad unit argument");
  if (align != 1 && align != 2 && align != 4)
    return Fail(SD_BAD_ARGUMENT, "Pack: bad align argument");
  if (reinterpret_cast<uintptr_t>(memory) % align != 0)
    return Fail(SD_BAD_ALIGNMENT, "Pack: bad alignment");
  const uint8_t* m = static_cast<const uint8_t*>(memory);
  uint8_t* w = static_cast<uint8_t*>(wire);
  for (uint32_t i = 0; i < count; ++i) {
    if (unit == 1) {
      w[i] = m[i];
    } else if (unit == 2) {
      uint16_t v;
      memcpy(&v, m + 2 * i, 2);
      w[2 * i] = static_cast<uint8_t>(v >> 8);
      w[2 * i + 1] = static_cast<uint8_t>(v);
    } else {
      uint32_t v;
      memcpy(&v, m + 4 * i, 4);
      w[4 * i] = static_cast<uint8_t>(v >> 24);
      w[4 * i + 1] = static_cast<uint8_t>(v >> 16);
      w[4 * i + 2] = static_cast<uint8_t>(v >> 8);
      w[4 * i + 3] = static_cast<uint8_t>(v);
    }
  }
  return 0;
}

uint32_t Unpack(uint32_t count, uint32_t unit, uint32_t align, void* memory,
                const void* wire) {
  if (unit != 1 && unit != 2 && unit != 4)
    return Fail(SD_BAD_ARGUMENT, "Unpack: bad unit argument");
  if (align != 1 && align != 2 && align != 4)
    return Fail(SD_BAD_ARGUMENT, "Unpack: bad align argument");
  if (reinterpret_cast<uintptr_t>(memory) % align != 0)
    return Fail(SD_BAD_ALIGNMENT, "Unpack: bad alignment");
  uint8_t* m = static_cast<uint8_t*>(memory);
  const uint8_t* w = static_cast<const uint8_t*>(wire);
  for (uint32_t i = 0; i < count; ++i) {
    if (unit == 1) {
      m[i] = w[i];
    } else if (unit == 2) {
      uint16_t v = static_cast<uint16_t>((w[2 * i] << 8) | w[2 * i + 1]);
      memcpy(m + 2 * i, &v, 2);
    } else {
      uint32_t v = (static_cast<uint32_t>(w[4 * i]) << 24) |
                   (static_cast<uint32_t>(w[4 * i + 1]) << 16) |
                   (static_cast<uint32_t>(w[4 * i + 2]) << 8) | w[4 * i + 3];
      memcpy(m + 4 * i, &v, 4);
    }
  }
  return 0;
}

namespace {

// The alignment the record's first element needs of its address.
uint32_t FirstAlignment(const char* a) {
  uint32_t first = 1;
  for (const char* p = a; *p != '\0'; ++p) {
    if (*p == '(' && p[1] != '\0') {
      first = Width(p[1]);
      break;
    }
    if (Width(*p) != 0) {
      first = Width(*p);
      break;
    }
    if (*p == '{') break;
  }
  return first == 0 ? 1 : first;
}

// Walks an aligned description, calling emit(count, width, memory offset,
// wire offset) for each run of elements that travels (with memory_only, for
// the memory-only runs too, at the wire offset where they would go); 0 or
// the first code.
template <typename Emit>
uint32_t Walk(const char* a, Emit emit, bool memory_only = false) {
  struct Frame {
    const char* open;  // the character after the group's '{'
    uint32_t left;     // repetitions still to walk, this one included
    uint32_t outer_align;
    bool outer_memonly;
  };
  Frame stack[kMaxDepth];
  int sp = 0;
  uint32_t moff = 0, woff = 0, galign = 1, next_align = 1, pending = 0;
  bool memonly = false, mark = false;
  for (const char* p = a; *p != '\0'; ++p) {
    char c = *p;
    if (IsBlank(c)) continue;
    if (c == '(') {
      if (p[1] != '\0' && Width(p[1]) != 0) next_align = Width(p[1]);
      while (*p != '\0' && *p != ')') ++p;
      if (*p == '\0') break;
    } else if (c == '*') {
      mark = true;
    } else if (c == '[') {
      if (uint32_t rc = TakeCount(&p, &pending)) return rc;
    } else if (c == '{') {
      if (const char* close = EmptyGroupEnd(p)) {
        p = close;
        next_align = 1;
        mark = false;
        pending = 0;
        continue;
      }
      if (sp == kMaxDepth) return Fail(SD_STACK_OVERFLOW, "Packer: stack overflow");
      stack[sp++] = Frame{p + 1, pending ? pending : 1, galign, memonly};
      galign = next_align;
      next_align = 1;
      memonly = memonly || mark;
      mark = false;
      pending = 0;
      moff = AlignUp(moff, galign);
    } else if (c == '}') {
      if (sp == 0) return Fail(SD_MISSING_OPEN, "Checker: missing {");
      Frame& f = stack[sp - 1];
      moff = AlignUp(moff, galign);
      if (--f.left > 0) {
        p = f.open - 1;  // walk the group again for its next element
        continue;
      }
      galign = f.outer_align;
      memonly = f.outer_memonly;
      --sp;
    } else if (Width(c) != 0) {
      uint32_t width = Width(c);
      bool mo = mark || memonly;
      mark = false;
      uint32_t n = pending ? pending : 1;
      pending = 0;
      moff = AlignUp(moff, width);
      if (!mo) {
        if (uint32_t rc = emit(n, width, moff, woff)) return rc;
        woff += n * width;
      } else if (memory_only) {
        if (uint32_t rc = emit(n, width, moff, woff)) return rc;
      }
      moff += n * width;
    } else {
      return Fail(SD_UNEXPECTED_CHAR, "Checker: unexpected character");
    }
  }
  return 0;
}


// A description turned once into its runs, so that each record is then
// converted in one pass over them instead of reading the description again.
struct PlanRun {
  uint32_t moff, woff, count, width;
};
struct Plan {
  std::string text;  // the description it was made from
  std::vector<PlanRun> runs;
  uint32_t need = 1;  // the alignment the runs need of the record's address
};

// The last descriptions used on this thread.
constexpr size_t kPlans = 32;
struct PlanCache {
  Plan plans[kPlans];
  const char* keys[kPlans] = {};
  size_t used = 0, next = 0;
};

// The cache is made on a thread's first use and goes with the thread; a
// record converted after that (by a static destructor at exit) is walked
// without it.
thread_local PlanCache* t_cache = nullptr;
thread_local bool t_cache_gone = false;
struct PlanCacheOwner {
  ~PlanCacheOwner() {
    delete t_cache;
    t_cache = nullptr;
    t_cache_gone = true;
  }
};
thread_local PlanCacheOwner t_cache_owner;

const Plan* PlanFor(const char* a) {
  if (t_cache_gone) return nullptr;
  if (t_cache == nullptr) {
    static_cast<void>(&t_cache_owner);  // made now, so that it ends the cache
    t_cache = new PlanCache;
  }
  PlanCache& cache = *t_cache;
  for (size_t k = 0; k < cache.used; ++k)
    if (cache.keys[k] == a && cache.plans[k].text == a) return &cache.plans[k];
  Plan plan;
  plan.need = FirstAlignment(a);
  t_quiet = true;
  uint32_t rc = Walk(a, [&plan](uint32_t n, uint32_t width, uint32_t moff, uint32_t woff) {
    if (width > plan.need) plan.need = width;
    PlanRun* last = plan.runs.empty() ? nullptr : &plan.runs.back();
    // Runs of one width that follow each other in memory and on the wire are one.
    if (last != nullptr && last->width == width && last->moff + last->count * width == moff &&
        last->woff + last->count * width == woff) {
      last->count += n;
    } else {
      plan.runs.push_back(PlanRun{moff, woff, n, width});
    }
    return 0u;
  });
  t_quiet = false;
  if (rc != 0) return nullptr;
  plan.text = a;
  size_t slot = cache.used < kPlans ? cache.used++ : cache.next++ % kPlans;
  cache.plans[slot] = std::move(plan);
  cache.keys[slot] = a;
  return &cache.plans[slot];
}

void RunPlan(const Plan& plan, uint8_t* m, uint8_t* w, uint32_t mode) {
  for (const PlanRun& r : plan.runs) {
    uint8_t* mp = m + r.moff;
    uint8_t* wp = w + r.woff;
    if (r.width == 1) {
      if (mode == SD_PACK)
        memcpy(wp, mp, r.count);
      else
        memcpy(mp, wp, r.count);
    } else if (r.width == 2) {
      for (uint32_t i = 0; i < r.count; ++i, mp += 2, wp += 2) {
        uint16_t v;
        if (mode == SD_PACK) {
          memcpy(&v, mp, 2);
          wp[0] = static_cast<uint8_t>(v >> 8);
          wp[1] = static_cast<uint8_t>(v);
        } else {
          v = static_cast<uint16_t>((wp[0] << 8) | wp[1]);
          memcpy(mp, &v, 2);
        }
      }
    } else {
      for (uint32_t i = 0; i < r.count; ++i, mp += 4, wp += 4) {
        uint32_t v;
        if (mode == SD_PACK) {
          memcpy(&v, mp, 4);
          wp[0] = static_cast<uint8_t>(v >> 24);
          wp[1] = static_cast<uint8_t>(v >> 16);
          wp[2] = static_cast<uint8_t>(v >> 8);
          wp[3] = static_cast<uint8_t>(v);
        } else {
          v = (static_cast<uint32_t>(wp[0]) << 24) | (static_cast<uint32_t>(wp[1]) << 16) |
              (static_cast<uint32_t>(wp[2]) << 8) | wp[3];
          memcpy(mp, &v, 4);
        }
      }
    }
  }
}

}  // namespace

uint32_t Packer(const char* a, void* memory, void* wire, uint32_t mode) {
  if (mode != SD_PACK && mode != SD_UNPACK)
    return Fail(SD_BAD_MODE, "Packer: bad packit argument");
  if (a == nullptr) return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
  uint8_t* m = static_cast<uint8_t*>(memory);
  uint8_t* w = static_cast<uint8_t*>(wire);
  const Plan* plan = PlanFor(a);
  if (plan != nullptr && reinterpret_cast<uintptr_t>(memory) % plan->need == 0) {
    RunPlan(*plan, m, w, mode);
    return 0;
  }
  // A description that does not walk, or a record address that does not
  // suit it: the element copiers say which, as they go.
  if (reinterpret_cast<uintptr_t>(memory) % FirstAlignment(a) != 0)
    return Fail(SD_BAD_ALIGNMENT, "Packer: bad alignment");
  return Walk(a, [m, w, mode](uint32_t n, uint32_t width, uint32_t moff, uint32_t woff) {
    if (mode == SD_PACK) {
      uint32_t rc = Pack(n, width, width, m + moff, w + woff);
      if (rc != 0) return Fail(rc, "Packer: Pack");
    } else {
      uint32_t rc = Unpack(n, width, width, m + moff, w + woff);
      if (rc != 0) return Fail(rc, "Packer: Unpack");
    }
    return 0u;
  });
}

uint32_t ZeroPadding(const char* a, void* memory) {
  if (a == nullptr) return Fail(SD_NOT_A_STRUCTURE, "Checker: not a structure");
  uint32_t alignment = 0, packed = 0, size = 0;
  uint32_t rc = Spaceof(a, &alignment, &packed, &size);
  if (rc != 0) return rc;
  std::vector<uint8_t> covered(size, 0);
  rc = Walk(
      a,
      [&covered, size](uint32_t n, uint32_t width, uint32_t moff, uint32_t) {
        if (moff > size || n * width > size - moff)
          return Fail(SD_ARRAY_OVERFLOW, "ZeroPadding: member outside the record");
        std::memset(covered.data() + moff, 1, n * width);
        return 0u;
      },
      true);
  if (rc != 0) return rc;
  uint8_t* m = static_cast<uint8_t*>(memory);
  for (uint32_t i = 0; i < size; ++i)
    if (covered[i] == 0) m[i] = 0;
  return 0;
}

uint32_t U32InCountedList(uint32_t value, const uint32_t* list) {
  if (list == nullptr) return 0;
  for (uint32_t i = 1; i <= list[0]; ++i)
    if (list[i] == value) return 1;
  return 0;
}
