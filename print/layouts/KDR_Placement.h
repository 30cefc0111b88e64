// Placement of overlapping boxes: the meetings of one day stand side by
// side where they overlap. Widths are per mille of the day column (0 to
// 1000), times are minutes; a box covers [left, right) and [start, end).
//
// Results: 0; kEndOfList (0x15020) after the last box of a walk; kRefused
// when AddBox gets a box longer than 1440 minutes or ending before it
// starts (internal error 400 of "KDR_PlacementRect" for the long one).
// Narrowing a box without width or divisor is internal error 200, a box
// narrowed to nothing internal error 300; the placement goes on.
#ifndef QV_PRINT_LAYOUTS_KDR_PLACEMENT_H
#define QV_PRINT_LAYOUTS_KDR_PLACEMENT_H

#include <cstdint>
#include <vector>

struct KDR_PlacementRect {
  uint32_t left = 0, right = 0;
  uint32_t start = 0, end = 0;
  void* data = nullptr;  // what the box stands for, not owned
  uint16_t divisor = 1;

  // The end used for overlaps: a box of no duration counts as one minute.
  uint32_t TimeEnd() const { return end > start ? end : start + 1; }
  // Overlapping in time and across; boxes that only touch do not overlap.
  bool Overlaps(const KDR_PlacementRect& other) const;
};

class KDR_PlacementArea {
 public:
  enum : uint32_t { kEndOfList = 0x15020, kRefused = 1 };

  KDR_PlacementArea() = default;
  ~KDR_PlacementArea() { Clear(); }
  KDR_PlacementArea(const KDR_PlacementArea&) = delete;
  KDR_PlacementArea& operator=(const KDR_PlacementArea&) = delete;

  uint32_t Init() { return 0; }
  uint32_t Clear();
  // The new box goes to the front, with the area's width and divisor 1.
  uint32_t AddBox(uint32_t start, uint32_t end, void* data);
  // Stores the extent and places every box.
  uint32_t Place(const KDR_PlacementRect& extent);
  // Newest box first.
  uint32_t GetFirstBox(KDR_PlacementRect* box);
  uint32_t GetNextBox(KDR_PlacementRect* box);

 private:
  // The largest number of boxes overlapping `box` that cover one of its
  // minutes (counted without a limit).
  uint16_t Concurrency(const KDR_PlacementRect& box) const;
  void PlaceBox(KDR_PlacementRect* box, std::vector<KDR_PlacementRect*>& toPlace);

  KDR_PlacementRect m_extent{0, 1000, 0, 0xFFFFFFFFu, nullptr, 1};
  std::vector<KDR_PlacementRect*> m_boxes;  // newest first, owned
  std::size_t m_walk = 0;
};

#endif
