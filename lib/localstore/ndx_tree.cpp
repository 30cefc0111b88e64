// Index file: the B+tree of one index (search, insert with splits, delete
// with merges, counting). Nodes are read into local copies, changed and
// written back; a node held by a caller up the recursion is read again after
// the call below it returns, since that call may have relinked it.
#include <algorithm>
#include <cctype>
#include <vector>

#include "lib/localstore/ndx_internal.h"

namespace {

int compare_kind(uint32_t kind, const uint8_t* a, const uint8_t* b, uint32_t n) {
  switch (kind) {
    case 1:
      return memcmp(a, b, n);
    case 2:
      return strncmp(reinterpret_cast<const char*>(a),
                     reinterpret_cast<const char*>(b), n);
    case 3:
      for (uint32_t i = 0; i < n; i++) {
        int x = tolower(a[i]);
        int y = tolower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (a[i] == 0) return 0;
      }
      return 0;
    default:
      return 0;
  }
}

struct Node {
  uint32_t off;
  uint8_t b[NDX_BLOCK];
};

uint32_t kind_of(const uint8_t* b) { return b[N_KIND]; }
uint32_t count_of(const uint8_t* b) { return rd16(b + N_COUNT); }
uint32_t cap_of(const NDX_HDR* hd, const uint8_t* b) {
  return kind_of(b) ? hd->branchcap : hd->leafcap;
}
uint32_t stride_of(const NDX_HDR* hd, const uint8_t* b) {
  return kind_of(b) ? hd->elen + 4u : hd->elen;
}
uint16_t slot(const uint8_t* b, uint32_t i) { return rd16(b + N_SLOTS + 2 * i); }
uint8_t* entry_at(uint8_t* b, uint32_t i) { return b + slot(b, i); }
const uint8_t* entry_at(const uint8_t* b, uint32_t i) { return b + slot(b, i); }
uint32_t child_at(const NDX_HDR* hd, const uint8_t* b, uint32_t i) {
  return rd32(entry_at(b, i) + hd->elen);
}

// A node is used only when its kind, count and slot array are what the
// index allows: the slots must be a permutation of the entry places.
uint32_t node_check(const NDX_HDR* hd, const uint8_t* b) {
  if (kind_of(b) > 1) return NDX_E_DAMAGED;
  uint32_t cap = cap_of(hd, b);
  uint32_t stride = stride_of(hd, b);
  if (count_of(b) > cap) return NDX_E_DAMAGED;
  uint32_t base = N_SLOTS + 2 * cap;
  uint8_t seen[NDX_BLOCK / 2];
  memset(seen, 0, cap);
  for (uint32_t i = 0; i < cap; i++) {
    uint32_t s = slot(b, i);
    if (s < base || (s - base) % stride != 0) return NDX_E_DAMAGED;
    uint32_t place = (s - base) / stride;
    if (place >= cap || seen[place]) return NDX_E_DAMAGED;
    seen[place] = 1;
  }
  return 0;
}

// The check depends only on the block and on the capacities the entry
// length gives, so a cached block checked once for that length is not
// checked again until it is rewritten.
uint32_t read_node(NDX_FILE* h, const NDX_HDR* hd, uint32_t off, uint8_t* b) {
  uint16_t checked = 0;
  uint32_t rc = ndx_block_read_checked(h, off, b, &checked);
  if (rc != 0) return rc;
  if (checked != 0 && checked == hd->elen) return 0;
  rc = node_check(hd, b);
  if (rc == 0) ndx_block_mark_checked(h, off, hd->elen);
  return rc;
}

// read_node without the copy: *b is the cached block (see ndx_block_peek).
uint32_t peek_node(NDX_FILE* h, const NDX_HDR* hd, uint32_t off, const uint8_t** b) {
  uint16_t checked = 0;
  uint32_t rc = ndx_block_peek(h, off, b, &checked);
  if (rc != 0) return rc;
  if (checked != 0 && checked == hd->elen) return 0;
  rc = node_check(hd, *b);
  if (rc == 0) ndx_block_mark_checked(h, off, hd->elen);
  return rc;
}

void node_init(const NDX_HDR* hd, uint8_t* b, uint32_t kind) {
  memset(b, 0, NDX_BLOCK);
  b[N_KIND] = static_cast<uint8_t>(kind);
  uint32_t cap = kind ? hd->branchcap : hd->leafcap;
  uint32_t stride = kind ? hd->elen + 4u : hd->elen;
  uint32_t base = N_SLOTS + 2 * cap;
  for (uint32_t i = 0; i < cap; i++)
    wr16(b + N_SLOTS + 2 * i, static_cast<uint16_t>(base + i * stride));
}

// The bytes whose order is the entries' order when keys (and data, when
// compared) are compared as bytes; 0 for indexes that compare text.
uint32_t bytewise_span(const NDX_HDR* hd) {
  if (hd->kcmp != 1) return 0;
  if (hd->dcmp == 1) return 1u + hd->klen + hd->dlen;
  if (hd->dlen == 0 || hd->dcmp < 1 || hd->dcmp > 3) return 1u + hd->klen;
  return 0;
}

// Eight bytes as a number that orders as the bytes do.
inline uint64_t big_endian64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

// memcmp's order of n bytes (negative, 0, positive), eight bytes at a
// time: the entries' keys are short, and the search's compares are most
// of an insert's own work.
inline int compare_bytes(const uint8_t* a, const uint8_t* b, uint32_t n) {
  for (; n >= 8; n -= 8, a += 8, b += 8) {
    uint64_t x = big_endian64(a), y = big_endian64(b);
    if (x != y) return x < y ? -1 : 1;
  }
  for (; n > 0; --n, ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

// First slot whose entry is not less than x; *eq when it is equal.
uint32_t lower_bound(const NDX_HDR* hd, const uint8_t* b, const uint8_t* x, int* eq) {
  uint32_t lo = 0, hi = count_of(b);
  *eq = 0;
  if (uint32_t span = bytewise_span(hd)) {
    while (lo < hi) {
      uint32_t mid = (lo + hi) / 2;
      if (compare_bytes(entry_at(b, mid), x, span) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    if (lo < count_of(b) && compare_bytes(entry_at(b, lo), x, span) == 0) *eq = 1;
    return lo;
  }
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    int c = ndx_entry_compare(hd, entry_at(b, mid), x);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < count_of(b) && ndx_entry_compare(hd, entry_at(b, lo), x) == 0) *eq = 1;
  return lo;
}

// The child of a branch for x, and its position: -1 for the leftmost child.
uint32_t pick_child(const NDX_HDR* hd, const uint8_t* b, const uint8_t* x, int32_t* pos) {
  int eq;
  uint32_t i = lower_bound(hd, b, x, &eq);
  if (eq) {
    *pos = static_cast<int32_t>(i);
  } else {
    *pos = static_cast<int32_t>(i) - 1;
  }
  return *pos < 0 ? rd32(b + N_CHILD0) : child_at(hd, b, static_cast<uint32_t>(*pos));
}

uint32_t child_by_pos(const NDX_HDR* hd, const uint8_t* b, int32_t pos) {
  return pos < 0 ? rd32(b + N_CHILD0) : child_at(hd, b, static_cast<uint32_t>(pos));
}

// Places an entry (and for a branch its child) at slot i, which must be
// its place in the order.
void place_at(const NDX_HDR* hd, uint8_t* b, uint32_t i, const uint8_t* entry,
                  uint32_t child) {
  uint32_t n = count_of(b);
  uint16_t free_place = slot(b, n);
  memmove(b + N_SLOTS + 2 * (i + 1), b + N_SLOTS + 2 * i, 2 * (n - i));
  wr16(b + N_SLOTS + 2 * i, free_place);
  memcpy(b + free_place, entry, hd->elen);
  if (kind_of(b)) wr32(b + free_place + hd->elen, child);
  wr16(b + N_COUNT, static_cast<uint16_t>(n + 1));
}

// Places an entry (and for a branch its child) at its slot.
void place(const NDX_HDR* hd, uint8_t* b, const uint8_t* entry, uint32_t child) {
  int eq;
  place_at(hd, b, lower_bound(hd, b, entry, &eq), entry, child);
}

void unplace(uint8_t* b, uint32_t i) {
  uint32_t n = count_of(b);
  uint16_t freed = slot(b, i);
  memmove(b + N_SLOTS + 2 * i, b + N_SLOTS + 2 * (i + 1), 2 * (n - i - 1));
  wr16(b + N_SLOTS + 2 * (n - 1), freed);
  wr16(b + N_COUNT, static_cast<uint16_t>(n - 1));
}

// Sets a field of a block, in one of the held copies when it is held.
uint32_t patch(NDX_FILE* h, uint32_t off, uint32_t field, uint32_t value, Node* held1,
               Node* held2) {
  if (held1 != nullptr && held1->off == off) {
    wr32(held1->b + field, value);
    return 0;
  }
  if (held2 != nullptr && held2->off == off) {
    wr32(held2->b + field, value);
    return 0;
  }
  return ndx_patch32(h, off, field, value);
}

// Links a new block at the head of the index's block chain.
uint32_t chain_link(NDX_FILE* h, NDX_HDR* hd, Node* nb, Node* held) {
  wr32(nb->b + N_NEXT, hd->first);
  wr32(nb->b + N_PREV, 0);
  if (hd->first != 0) {
    uint32_t rc = patch(h, hd->first, N_PREV, nb->off, held, nullptr);
    if (rc != 0) return rc;
  } else {
    hd->last = nb->off;
  }
  hd->first = nb->off;
  return 0;
}

uint32_t chain_unlink(NDX_FILE* h, NDX_HDR* hd, const uint8_t* b, Node* held1, Node* held2) {
  uint32_t prev = rd32(b + N_PREV), next = rd32(b + N_NEXT);
  uint32_t rc = 0;
  if (prev != 0) {
    rc = patch(h, prev, N_NEXT, next, held1, held2);
  } else {
    hd->first = next;
  }
  if (rc == 0 && next != 0) {
    rc = patch(h, next, N_PREV, prev, held1, held2);
  } else if (rc == 0) {
    hd->last = prev;
  }
  return rc;
}

// A read of a block failed (a free-list block taken, a node): the step
// that read it reports the failure as its own.
bool block_read_failed(uint32_t rc) { return rc == NDX_E_BLOCK_READ || rc == NDX_E_BLOCK_SEEK; }

struct Split {
  int done;
  uint32_t newoff;
  uint8_t sep[NDX_MAX_ENTRY];
};

bool all_ff(const NDX_HDR* hd, const uint8_t* e) {
  for (uint32_t i = 0; i < hd->elen; i++)
    if (e[i] != 0xFF) return false;
  return true;
}

// Where a full node splits: the lower half stays, except in a run of
// entries each placed right after the previous one (ascending ids, one
// person's days): there the node splits at the new entry's place, so that
// the node left behind stays (almost) full instead of half empty.
uint32_t split_point(const NDX_HDR* hd, const uint8_t* b, uint32_t i, bool in_run) {
  uint32_t count = count_of(b);
  uint32_t keep = count / 2;
  if (!in_run || count < 4) return keep;
  if (kind_of(b) == 0) {
    keep = i < count - 1 ? i : count - 1;
    // Before the high sentinel: the last real entry moves with it, so the
    // run goes on in the new node rather than a node of the sentinel alone.
    if (keep == count - 1 && all_ff(hd, entry_at(b, keep))) keep = count - 2;
  } else {
    // A branch hands its first moved entry up: the new node keeps an entry.
    keep = i >= count ? count - 1 : (i < count - 2 ? i : count - 2);
  }
  return keep >= 1 ? keep : count / 2;
}

// Inserts into node n (already read), splitting it when full.
uint32_t insert_into(NDX_FILE* h, NDX_HDR* hd, Node* n, const uint8_t* entry,
                     uint32_t child, Split* sp) {
  sp->done = 0;
  uint32_t cap = cap_of(hd, n->b);
  uint32_t count = count_of(n->b);
  uint32_t kind = kind_of(n->b);
  int eq;
  uint32_t at = lower_bound(hd, n->b, entry, &eq);
  uint16_t last = ndx_node_lastput(h, n->off);
  bool in_run = last != NDX_NO_PUT && at == last + 1u;
  if (count < cap) {
    place(hd, n->b, entry, child);
    uint32_t rc = ndx_node_write(h, n->off, n->b, hd->elen);
    if (rc == 0) ndx_node_set_lastput(h, n->off, static_cast<uint16_t>(at));
    return rc;
  }
  Node nb;
  uint32_t rc = ndx_block_take(h, &nb.off);
  if (rc != 0) return block_read_failed(rc) ? NDX_E_SPLIT_READ : rc;
  node_init(hd, nb.b, kind);
  uint32_t keep = split_point(hd, n->b, at, in_run);
  memcpy(sp->sep, entry_at(n->b, keep), hd->elen);
  uint32_t from = keep;
  if (kind) {
    wr32(nb.b + N_CHILD0, child_at(hd, n->b, keep));
    from = keep + 1;
  }
  for (uint32_t i = from; i < count; i++)
    place(hd, nb.b, entry_at(n->b, i), kind ? child_at(hd, n->b, i) : 0);
  wr16(n->b + N_COUNT, static_cast<uint16_t>(keep));
  if (keep + count_of(nb.b) + (kind ? 1 : 0) != count) return NDX_E_SPLIT;
  // Sibling links.
  uint32_t right = rd32(n->b + N_RIGHT);
  wr32(nb.b + N_RIGHT, right);
  wr32(nb.b + N_LEFT, n->off);
  if (right != 0) {
    rc = ndx_patch32(h, right, N_LEFT, nb.off);
    if (rc != 0) return NDX_E_SPLIT_READ;
  }
  wr32(n->b + N_RIGHT, nb.off);
  rc = chain_link(h, hd, &nb, n);
  if (rc != 0) return NDX_E_SPLIT_READ;
  Node* to = ndx_entry_compare(hd, entry, sp->sep) < 0 ? n : &nb;
  uint32_t put = lower_bound(hd, to->b, entry, &eq);
  place(hd, to->b, entry, child);
  if (ndx_node_write(h, n->off, n->b, hd->elen) != 0) return NDX_E_SPLIT_WRITE;
  if (ndx_node_write(h, nb.off, nb.b, hd->elen) != 0) return NDX_E_SPLIT_NEW_WRITE;
  ndx_node_set_lastput(h, to->off, static_cast<uint16_t>(put));
  sp->done = 1;
  sp->newoff = nb.off;
  return 0;
}

// Inserts into a checked node that has room, at slot `at`: the cached copy
// is changed in place, without the copies in and out of the cache.
uint32_t insert_in_place(NDX_FILE* h, const NDX_HDR* hd, uint32_t off, uint32_t at,
                         const uint8_t* entry, uint32_t child) {
  uint8_t* b = nullptr;
  uint32_t rc = ndx_block_edit(h, off, &b);
  if (rc != 0) return rc;
  place_at(hd, b, at, entry, child);
  rc = ndx_block_edited(h, off, hd->elen);
  if (rc == 0) ndx_node_set_lastput(h, off, static_cast<uint16_t>(at));
  return rc;
}

uint32_t insert_at(NDX_FILE* h, NDX_HDR* hd, uint32_t off, const uint8_t* entry,
                   uint32_t depth, Split* sp) {
  sp->done = 0;
  if (depth > NDX_MAX_DEPTH) return NDX_E_DAMAGED;
  Node n;
  n.off = off;
  // The cached node is looked at in place; it is copied only to be split.
  const uint8_t* cached = nullptr;
  uint32_t rc = peek_node(h, hd, off, &cached);
  if (rc != 0) return rc;
  if (kind_of(cached) == 0) {
    int eq;
    uint32_t at = lower_bound(hd, cached, entry, &eq);
    if (eq) return 0;
    if (count_of(cached) < cap_of(hd, cached)) return insert_in_place(h, hd, off, at, entry, 0);
    memcpy(n.b, cached, NDX_BLOCK);
    return insert_into(h, hd, &n, entry, 0, sp);
  }
  int32_t pos;
  uint32_t child = pick_child(hd, cached, entry, &pos);
  Split below;
  rc = insert_at(h, hd, child, entry, depth + 1, &below);
  if (rc != 0 || !below.done) return rc;
  // The call below may have relinked this node: it is looked at again.
  rc = peek_node(h, hd, off, &cached);
  if (rc != 0) return rc;
  if (count_of(cached) < cap_of(hd, cached)) {
    int eq;
    uint32_t at = lower_bound(hd, cached, below.sep, &eq);
    return insert_in_place(h, hd, off, at, below.sep, below.newoff);
  }
  memcpy(n.b, cached, NDX_BLOCK);
  return insert_into(h, hd, &n, below.sep, below.newoff, sp);
}

// Merges node r into node l (r is l's right sibling under the same parent,
// whose separator for r sits at sep_index); frees r. Returns with *merged 0
// when the two do not fit into one node.
uint32_t merge(NDX_FILE* h, NDX_HDR* hd, Node* parent, uint32_t loff, uint32_t roff,
               uint32_t sep_index, int* merged) {
  *merged = 0;
  if (loff == 0 || roff == 0) return NDX_E_DELETE_ZERO;
  Node l, r;
  l.off = loff;
  r.off = roff;
  uint32_t rc = read_node(h, hd, loff, l.b);
  if (rc == 0) rc = read_node(h, hd, roff, r.b);
  if (rc != 0) return rc;
  uint32_t kind = kind_of(l.b);
  if (kind != kind_of(r.b)) return NDX_E_DAMAGED;
  if (count_of(l.b) + count_of(r.b) + (kind ? 1 : 0) >= cap_of(hd, l.b)) return 0;
  if (kind) place(hd, l.b, entry_at(parent->b, sep_index), rd32(r.b + N_CHILD0));
  for (uint32_t i = 0; i < count_of(r.b); i++)
    place(hd, l.b, entry_at(r.b, i), kind ? child_at(hd, r.b, i) : 0);
  uint32_t rr = rd32(r.b + N_RIGHT);
  wr32(l.b + N_RIGHT, rr);
  if (rr != 0) {
    rc = patch(h, rr, N_LEFT, loff, parent, nullptr);
    if (rc != 0) return rc;
  }
  rc = chain_unlink(h, hd, r.b, &l, parent);
  if (rc != 0) return rc;
  rc = ndx_node_write(h, loff, l.b, hd->elen);
  if (rc != 0) return rc;
  rc = ndx_block_free(h, roff);
  if (rc != 0) return rc;
  unplace(parent->b, sep_index);
  *merged = 1;
  return 0;
}

uint32_t remove_at(NDX_FILE* h, NDX_HDR* hd, uint32_t off, const uint8_t* entry,
                   uint32_t depth, uint32_t* deleted, uint32_t* left) {
  if (depth > NDX_MAX_DEPTH) return NDX_E_DAMAGED;
  if (off == 0) return NDX_E_DELETE_ZERO;
  Node n;
  n.off = off;
  uint32_t rc = read_node(h, hd, off, n.b);
  if (rc != 0) return rc;
  if (kind_of(n.b) == 0) {
    int eq;
    uint32_t i = lower_bound(hd, n.b, entry, &eq);
    *left = count_of(n.b);
    if (!eq) return 0;
    unplace(n.b, i);
    *deleted = 1;
    *left = count_of(n.b);
    return ndx_node_write(h, off, n.b, hd->elen);
  }
  int32_t pos;
  uint32_t child = pick_child(hd, n.b, entry, &pos);
  uint32_t child_left = 0;
  rc = remove_at(h, hd, child, entry, depth + 1, deleted, &child_left);
  if (rc != 0 || !*deleted) {
    *left = count_of(n.b);
    return rc;
  }
  rc = read_node(h, hd, off, n.b);
  if (rc != 0) return rc;
  *left = count_of(n.b);
  if (child_left >= hd->underflow) return 0;
  int merged = 0;
  if (pos >= 0) {
    uint32_t loff = child_by_pos(hd, n.b, pos - 1);
    rc = merge(h, hd, &n, loff, child, static_cast<uint32_t>(pos), &merged);
    if (rc != 0) return rc;
  }
  if (!merged && pos + 1 < static_cast<int32_t>(count_of(n.b))) {
    uint32_t roff = child_by_pos(hd, n.b, pos + 1);
    rc = merge(h, hd, &n, child, roff, static_cast<uint32_t>(pos + 1), &merged);
    if (rc != 0) return rc;
  }
  if (!merged) return 0;
  *left = count_of(n.b);
  return ndx_node_write(h, off, n.b, hd->elen);
}

}  // namespace

int ndx_entry_compare(const NDX_HDR* hd, const uint8_t* a, const uint8_t* b) {
  // Keys compared as bytes, and data as bytes or not at all: one comparison
  // of the entries' bytes, flag first, gives the same order.
  if (uint32_t span = bytewise_span(hd)) {
    int c = memcmp(a, b, span);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
  int c = compare_kind(hd->kcmp, a + 1, b + 1, hd->klen);
  if (c != 0) return c < 0 ? -1 : 1;
  if (hd->dlen == 0 || hd->dcmp < 1 || hd->dcmp > 3) return 0;
  c = compare_kind(hd->dcmp, a + 1 + hd->klen, b + 1 + hd->klen, hd->dlen);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

uint32_t ndx_node_init_root(NDX_FILE* h, NDX_HDR* hd, uint32_t off) {
  uint8_t b[NDX_BLOCK];
  node_init(hd, b, 0);
  uint8_t low[NDX_MAX_ENTRY], high[NDX_MAX_ENTRY];
  memset(low, 0, hd->elen);
  memset(high, 0xFF, hd->elen);
  place(hd, b, low, 0);
  place(hd, b, high, 0);
  hd->root = hd->first = hd->last = off;
  return ndx_node_write(h, off, b, hd->elen);
}

// A search only reads: it looks at the cached blocks in place, one at a time.
uint32_t ndx_search(NDX_FILE* h, const NDX_HDR* hd, const uint8_t* x, uint8_t* out) {
  const uint8_t* b = nullptr;
  uint32_t off = hd->root;
  for (uint32_t depth = 0;; depth++) {
    if (depth > NDX_MAX_DEPTH) return NDX_E_DAMAGED;
    uint32_t rc = peek_node(h, hd, off, &b);
    if (rc != 0) return rc;
    if (kind_of(b) == 0) break;
    int32_t pos;
    off = pick_child(hd, b, x, &pos);
  }
  int eq;
  uint32_t i = lower_bound(hd, b, x, &eq);
  uint32_t steps = h->file_size / NDX_BLOCK;
  while (i >= count_of(b)) {
    uint32_t right = rd32(b + N_RIGHT);
    if (right == 0 || steps-- == 0) return NDX_E_DAMAGED;
    uint32_t rc = peek_node(h, hd, right, &b);
    if (rc != 0) return rc;
    if (kind_of(b) != 0) return NDX_E_DAMAGED;
    i = 0;
  }
  memcpy(out, entry_at(b, i), hd->elen);
  return 0;
}

uint32_t ndx_patch_data(NDX_FILE* h, const NDX_HDR* hd, const uint8_t* entry) {
  ndx_changed(h, hd->number);
  uint8_t b[NDX_BLOCK];
  uint8_t x[NDX_MAX_ENTRY];
  memcpy(x, entry, 1 + hd->klen);
  memset(x + 1 + hd->klen, 0, hd->dlen);
  uint32_t off = hd->root;
  for (uint32_t depth = 0;; depth++) {
    if (depth > NDX_MAX_DEPTH) return NDX_E_DAMAGED;
    uint32_t rc = read_node(h, hd, off, b);
    if (rc != 0) return rc;
    if (kind_of(b) == 0) break;
    int32_t pos;
    off = pick_child(hd, b, x, &pos);
  }
  int eq;
  uint32_t i = lower_bound(hd, b, x, &eq);
  uint32_t steps = h->file_size / NDX_BLOCK;
  while (i >= count_of(b)) {
    off = rd32(b + N_RIGHT);
    if (off == 0 || steps-- == 0) return NDX_E_DAMAGED;
    uint32_t rc = read_node(h, hd, off, b);
    if (rc != 0) return rc;
    i = 0;
  }
  uint8_t* e = entry_at(b, i);
  if (memcmp(e, x, 1 + hd->klen) != 0) return NDX_E_ABSENT;
  memcpy(e + 1 + hd->klen, entry + 1 + hd->klen, hd->dlen);
  return ndx_node_write(h, off, b, hd->elen);
}

namespace {

// The end of a change to the tree: the header is written back when the
// change altered it, also after a failure; the change's own failure is the
// one returned.
uint32_t header_settle(NDX_FILE* h, const NDX_HDR& before, const NDX_HDR* hd, uint32_t rc) {
  if (memcmp(&before, hd, sizeof before) != 0) {
    uint32_t wrc = ndx_header_put(h, hd);
    if (rc == 0) rc = wrc;
  }
  return rc;
}

}  // namespace

uint32_t ndx_insert(NDX_FILE* h, NDX_HDR* hd, const uint8_t* entry) {
  ndx_changed(h, hd->number);
  NDX_HDR before = *hd;
  Split sp;
  uint32_t rc = insert_at(h, hd, hd->root, entry, 0, &sp);
  if (rc == 0 && sp.done) {
    Node root;
    rc = ndx_block_take(h, &root.off);
    if (rc != 0) {
      // An append fails as appends do; a free block that cannot be read
      // and any other failure are the new root's own.
      if (block_read_failed(rc)) {
        rc = NDX_E_ROOT_READ;
      } else if (rc != NDX_E_SHORT_WRITE && rc != NDX_E_APPEND_LENGTH) {
        rc = NDX_E_ROOT_BLOCK;
      }
      return header_settle(h, before, hd, rc);
    }
    node_init(hd, root.b, 1);
    wr32(root.b + N_CHILD0, hd->root);
    place(hd, root.b, sp.sep, sp.newoff);
    if (chain_link(h, hd, &root, nullptr) != 0) {
      rc = NDX_E_ROOT_CHAIN;
    } else if (ndx_node_write(h, root.off, root.b, hd->elen) != 0) {
      rc = NDX_E_ROOT_BLOCK;
    } else {
      hd->root = root.off;
      // The new root is reached only through the header.
      rc = header_settle(h, before, hd, 0);
      return rc == 0 ? 0 : NDX_E_ROOT_HEADER;
    }
  }
  return header_settle(h, before, hd, rc);
}

uint32_t ndx_remove(NDX_FILE* h, NDX_HDR* hd, const uint8_t* entry, uint32_t* deleted) {
  ndx_changed(h, hd->number);
  NDX_HDR before = *hd;
  *deleted = 0;
  uint32_t left = 0;
  uint32_t rc = remove_at(h, hd, hd->root, entry, 0, deleted, &left);
  if (rc == 0 && *deleted) {
    uint8_t b[NDX_BLOCK];
    rc = read_node(h, hd, hd->root, b);
    if (rc == 0 && kind_of(b) == 1 && count_of(b) == 0) {
      uint32_t old = hd->root;
      uint32_t child = rd32(b + N_CHILD0);
      rc = child == 0 ? NDX_E_DELETE_ZERO : chain_unlink(h, hd, b, nullptr, nullptr);
      if (rc == 0) rc = ndx_block_free(h, old);
      if (rc == 0) hd->root = child;
    }
  }
  return header_settle(h, before, hd, rc);
}

uint32_t ndx_count(NDX_FILE* h, const NDX_HDR* hd, uint32_t* count) {
  uint8_t b[NDX_BLOCK];
  uint32_t off = hd->root;
  for (uint32_t depth = 0;; depth++) {
    if (depth > NDX_MAX_DEPTH) return NDX_E_DAMAGED;
    uint32_t rc = read_node(h, hd, off, b);
    if (rc != 0) return rc;
    if (kind_of(b) == 0) break;
    off = rd32(b + N_CHILD0);
  }
  uint32_t total = 0;
  uint32_t steps = h->file_size / NDX_BLOCK;
  for (;;) {
    total += count_of(b);
    uint32_t right = rd32(b + N_RIGHT);
    if (right == 0) break;
    if (steps-- == 0) return NDX_E_DAMAGED;
    uint32_t rc = read_node(h, hd, right, b);
    if (rc != 0) return rc;
    if (kind_of(b) != 0) return NDX_E_DAMAGED;
  }
  if (total < 2) return NDX_E_SENTINELS;
  *count = total - 2;
  return 0;
}

uint32_t ndx_build_sorted(NDX_FILE* h, NDX_HDR* hd, const uint8_t* entries, size_t n) {
  if (n == 0) return 0;
  ndx_changed(h, hd->number);
  const uint32_t elen = hd->elen;
  uint8_t low[NDX_MAX_ENTRY], high[NDX_MAX_ENTRY];
  memset(low, 0, elen);
  memset(high, 0xFF, elen);
  const size_t total = n + 2;  // with the sentinels
  auto entry = [&](size_t i) -> const uint8_t* {
    return i == 0 ? low : i == total - 1 ? high : entries + (i - 1) * elen;
  };
  // The nodes of each level: full leaves, then branches of up to
  // branchcap + 1 children (the first the leftmost child, the others behind
  // their first entries), up to one root.
  const uint32_t leafcap = hd->leafcap;
  const size_t fan = hd->branchcap + 1u;
  std::vector<size_t> sizes{(total + leafcap - 1) / leafcap};
  while (sizes.back() > 1) sizes.push_back((sizes.back() + fan - 1) / fan);
  // Every block, in chain order (level by level), the root leaf first.
  std::vector<uint32_t> chain;
  for (size_t level = 0; level < sizes.size(); level++)
    for (size_t k = 0; k < sizes[level]; k++) {
      uint32_t off = hd->root;
      if (!chain.empty()) {
        uint32_t rc = ndx_block_take(h, &off);
        if (rc != 0) return rc;
      }
      chain.push_back(off);
    }
  uint8_t b[NDX_BLOCK];
  std::vector<uint8_t> first, next_first;  // each node's first entry, elen bytes
  size_t at = 0;                           // chain index of the level's first node
  for (size_t level = 0; level < sizes.size(); level++) {
    const size_t count = sizes[level];
    const size_t below = level > 0 ? at - sizes[level - 1] : 0;
    next_first.clear();
    for (size_t k = 0; k < count; k++) {
      const size_t c = at + k;
      node_init(hd, b, level > 0 ? 1 : 0);
      // Entries in order fill the places in order: slot i names place i.
      uint32_t filled = 0;
      if (level == 0) {
        size_t from = k * leafcap, to = std::min(total, from + leafcap);
        for (size_t i = from; i < to; i++) memcpy(b + slot(b, filled++), entry(i), elen);
        const uint8_t* f = entry(from);
        next_first.insert(next_first.end(), f, f + elen);
      } else {
        size_t from = k * fan, to = std::min(sizes[level - 1], from + fan);
        wr32(b + N_CHILD0, chain[below + from]);
        for (size_t i = from + 1; i < to; i++) {
          uint8_t* e = b + slot(b, filled++);
          memcpy(e, first.data() + i * elen, elen);
          wr32(e + elen, chain[below + i]);
        }
        const uint8_t* f = first.data() + from * elen;
        next_first.insert(next_first.end(), f, f + elen);
      }
      wr16(b + N_COUNT, static_cast<uint16_t>(filled));
      wr32(b + N_LEFT, k > 0 ? chain[c - 1] : 0);
      wr32(b + N_RIGHT, k + 1 < count ? chain[c + 1] : 0);
      wr32(b + N_PREV, c > 0 ? chain[c - 1] : 0);
      wr32(b + N_NEXT, c + 1 < chain.size() ? chain[c + 1] : 0);
      uint32_t rc = ndx_node_write(h, chain[c], b, static_cast<uint16_t>(elen));
      if (rc != 0) return rc;
    }
    first.swap(next_first);
    at += count;
  }
  hd->root = chain.back();
  hd->first = chain.front();
  hd->last = chain.back();
  return ndx_header_put(h, hd);
}
