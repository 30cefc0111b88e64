// KDR_Rect: a rectangle of four signed edges; right and bottom are
// exclusive. Never normalised, so a width or height may be negative.
// It converts from and to an Xlib XRectangle (any record with the members
// x, y, width and height) without bringing Xlib in itself.
#ifndef QV_FOUNDATION_KDR_RECT_H
#define QV_FOUNDATION_KDR_RECT_H

#include <cstdint>

// Holds the edges as 32-bit numbers and derives width and height on demand, so moving one edge
// changes the size and leaves the opposite edge in place. Inflate, Offset, Intersect and Union
// change the rectangle itself, and the last two return it for chaining. The conversions are
// templates that touch only x, y, width and height of the other record.
class KDR_Rect {
 public:
  KDR_Rect() : m_left(0), m_top(0), m_right(0), m_bottom(0) {}
  KDR_Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
      : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
  // The default argument drops this constructor for types lacking one of the four members. Adding
  // in 32 bits lets x 32000 and width 1000 give right 33000, beyond a signed 16-bit coordinate.
  template <class XRect, class = decltype(XRect::x + XRect::y + XRect::width + XRect::height)>
  explicit KDR_Rect(const XRect& r)
      : m_left(r.x), m_top(r.y), m_right(int32_t(r.x) + r.width),
        m_bottom(int32_t(r.y) + r.height) {}

  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
  }
  void SetLeft(int32_t v) { m_left = v; }
  void SetTop(int32_t v) { m_top = v; }
  void SetRight(int32_t v) { m_right = v; }
  void SetBottom(int32_t v) { m_bottom = v; }
  void SetHorizontal(int32_t left, int32_t right) {
    m_left = left;
    m_right = right;
  }
  void SetVertical(int32_t top, int32_t bottom) {
    m_top = top;
    m_bottom = bottom;
  }
  int32_t GetLeft() const { return m_left; }
  int32_t GetTop() const { return m_top; }
  int32_t GetRight() const { return m_right; }
  int32_t GetBottom() const { return m_bottom; }
  int32_t GetWidth() const { return m_right - m_left; }
  int32_t GetHeight() const { return m_bottom - m_top; }
  void GetSize(int32_t& width, int32_t& height) const {
    width = GetWidth();
    height = GetHeight();
  }
  bool HasArea() const { return GetWidth() != 0 && GetHeight() != 0; }
  // Tests for four zero edges, not for emptiness: 5, 5, 5, 5 is not null.
  bool IsNull() const {
    return m_left == 0 && m_top == 0 && m_right == 0 && m_bottom == 0;
  }
  bool Contains(int32_t x, int32_t y) const {
    // With left 0 and right 10, x 9 is inside and 10 is not; reversed edges contain no point.
    return m_left <= x && x < m_right && m_top <= y && y < m_bottom;
  }
  void Inflate(int32_t h, int32_t v);
  void Offset(int32_t h, int32_t v);
  KDR_Rect& Intersect(const KDR_Rect& other);
  KDR_Rect& Union(const KDR_Rect& other);
  bool operator==(const KDR_Rect& other) const;
  template <class XRect>
  void ToXRectangle(XRect& out) const {
    // The members of an XRectangle are 16 bits wide, so the position and size have to fit them
    // before these casts.
    out.x = static_cast<decltype(out.x)>(m_left);
    out.y = static_cast<decltype(out.y)>(m_top);
    out.width = static_cast<decltype(out.width)>(m_right - m_left);
    out.height = static_cast<decltype(out.height)>(m_bottom - m_top);
  }

 private:
  int32_t m_left, m_top, m_right, m_bottom;
};

bool operator!=(const KDR_Rect& a, const KDR_Rect& b);

#endif
