#include "print/layouts/KDR_Placement.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "foundation/KDR_AppServices.h"

namespace {

const char kModule[] = "KDR_PlacementRect";

bool RangesOverlap(uint32_t aStart, uint32_t aEnd, uint32_t s, uint32_t e) {
  return (s <= aStart && aStart < e) || (aStart <= s && s < aEnd);
}

}  // namespace

bool KDR_PlacementRect::Overlaps(const KDR_PlacementRect& o) const {
  return RangesOverlap(start, TimeEnd(), o.start, o.TimeEnd()) &&
         RangesOverlap(left, right, o.left, o.right);
}

uint32_t KDR_PlacementArea::Clear() {
  for (KDR_PlacementRect* b : m_boxes) delete b;
  m_boxes.clear();
  m_walk = 0;
  return 0;
}

uint32_t KDR_PlacementArea::AddBox(uint32_t start, uint32_t end, void* data) {
  if (end < start) return kRefused;
  if (end - start > 1440) {
    ReportInternalError(kModule, 400);
    return kRefused;
  }
  auto* box = new KDR_PlacementRect;
  box->left = m_extent.left;
  box->right = m_extent.right;
  box->start = start;
  box->end = end;
  box->data = data;
  box->divisor = 1;
  m_boxes.insert(m_boxes.begin(), box);
  return 0;
}

uint16_t KDR_PlacementArea::Concurrency(const KDR_PlacementRect& b) const {
  // A sweep over the starts and ends of the overlapping boxes, clipped to
  // the box's own minutes: the most boxes covering one minute.
  std::vector<std::pair<uint32_t, int>> edges;
  const uint32_t bEnd = b.TimeEnd();
  for (const KDR_PlacementRect* c : m_boxes) {
    if (!b.Overlaps(*c)) continue;
    uint32_t s = std::max(c->start, b.start);
    uint32_t e = std::min(c->TimeEnd(), bEnd);
    if (s >= e) continue;
    edges.emplace_back(s, 1);
    edges.emplace_back(e, -1);
  }
  std::sort(edges.begin(), edges.end());  // an end sorts before a start at the same minute
  int now = 0, most = 0;
  for (const auto& edge : edges) {
    now += edge.second;
    most = std::max(most, now);
  }
  return static_cast<uint16_t>(std::min(most, 0xFFFF));
}

uint32_t KDR_PlacementArea::Place(const KDR_PlacementRect& extent) {
  m_extent = extent;
  for (KDR_PlacementRect* b : m_boxes) {
    b->left = m_extent.left;
    b->right = m_extent.right;
  }
  struct Keyed {
    uint8_t key[4];
    KDR_PlacementRect* box;
  };
  std::vector<Keyed> order;
  for (KDR_PlacementRect* b : m_boxes) {
    uint32_t n = 0;
    for (const KDR_PlacementRect* c : m_boxes)
      if (b->Overlaps(*c)) ++n;
    n = std::min<uint32_t>(n, 0xFFFF);
    b->divisor = Concurrency(*b);
    uint32_t d = b->end - b->start;
    Keyed k{{static_cast<uint8_t>(255 - (n >> 8)), static_cast<uint8_t>(255 - (n & 255)),
             static_cast<uint8_t>(255 - ((d >> 8) & 255)), static_cast<uint8_t>(255 - (d & 255))},
            b};
    order.insert(order.begin(), k);
  }
  // Most overlaps first, then the longest; equal keys keep the order of
  // the list built above (oldest box first).
  std::stable_sort(order.begin(), order.end(), [](const Keyed& a, const Keyed& b) {
    return std::lexicographical_compare(a.key, a.key + 4, b.key, b.key + 4);
  });
  std::vector<KDR_PlacementRect*> toPlace;
  for (const Keyed& k : order) toPlace.push_back(k.box);
  while (!toPlace.empty()) {
    PlaceBox(toPlace.front(), toPlace);
    toPlace.erase(toPlace.begin());
  }
  m_walk = 0;
  return 0;
}

void KDR_PlacementArea::PlaceBox(KDR_PlacementRect* b, std::vector<KDR_PlacementRect*>& toPlace) {
  const KDR_PlacementRect copy = *b;
  // Each round moves at least one box out of the way; a box that still
  // meets others after as many rounds as there are boxes to place keeps
  // its narrowed place.
  for (std::size_t round = 1;; ++round) {
    if (b->right > b->left && b->divisor != 0) {
      b->right = b->left + (b->right - b->left) / b->divisor;
    } else {
      ReportInternalError(kModule, 200);
    }
    if (b->right <= b->left) ReportInternalError(kModule, 300);

    bool conflict = false;
    for (KDR_PlacementRect* o : toPlace) {
      if (o == b || !o->Overlaps(*b)) continue;
      conflict = true;
      bool toLeft = false;
      if (o->left < b->left) {
        if (o->right <= b->right) {
          toLeft = true;  // nothing of it reaches past b's right edge
        } else {
          KDR_PlacementRect leftPart = *o, rightPart = *o;
          leftPart.right = b->left;
          rightPart.left = b->right;
          uint32_t cl = std::max<uint32_t>(1, Concurrency(leftPart));
          uint32_t cr = Concurrency(rightPart);
          uint32_t leftShare = (b->left - o->left) / cl;
          uint32_t rightShare = 1;
          if (cr > 1) rightShare = (o->right - b->right) / cr;
          toLeft = rightShare <= leftShare;
        }
      }
      if (toLeft) {
        o->right = b->left;
      } else {
        // One that ends inside b has no room of its own right of b: it
        // takes what the area has there.
        if (o->right <= b->right) o->right = std::max(m_extent.right, b->right);
        o->left = b->right;
      }
      if (o->divisor > 1) --o->divisor;
      o->divisor = Concurrency(*o);
    }
    if (!conflict || round >= toPlace.size()) return;
    *b = copy;
    b->divisor = Concurrency(*b);
  }
}

uint32_t KDR_PlacementArea::GetFirstBox(KDR_PlacementRect* box) {
  m_walk = 0;
  return GetNextBox(box);
}

uint32_t KDR_PlacementArea::GetNextBox(KDR_PlacementRect* box) {
  if (m_walk >= m_boxes.size()) return kEndOfList;
  *box = *m_boxes[m_walk++];
  return 0;
}
