/*
 * Works out the zoom and pixel layout of a previewed page. FitToWindow sets the lowest zoom, and
 * ZoomIn and ZoomOut move between it and m_maxZoom; all three go through SetZoomAndLayout, which
 * stores the result in m_layout. ZoomAt adds scroll offsets that keep a clicked point in view.
 */
#include "print/preview/KDR_PreviewDeviceContext.h"

#include <algorithm>

#include "foundation/KDR_AppServices.h"

namespace {
const char kModule[] = "KDR_PreviewDeviceContext";
}

// Assumes equal margins on opposite sides: left 250 and right 8250 give 8500.
void KDR_PreviewDeviceContext::PageSize(int* width, int* height) {
  int l = 0, t = 0, r = 0, b = 0, pl, pt, pr, pb;
  GetPageRect(&l, &t, &r, &b, &pl, &pt, &pr, &pb);
  *width = r + l;
  *height = b + t;
}

void KDR_PreviewDeviceContext::FitToWindow(int vw, int vh, KDR_PreviewLayout* layout) {
  int w = 0, h = 0;
  PageSize(&w, &h);
  // Nothing to fit into, or nothing to fit: the last zoom and layout stay.
  if (vw <= 0 || vh <= 0 || w <= 0 || h <= 0) {
    if (layout != nullptr) *layout = m_layout;
    return;
  }
  ResetZoom();
  SetViewportSize(vw, vh);
  int z;
  // The direction with more page units per pixel decides. A page 1056 pixels high at full size in
  // a viewport of 854 gives 85400 / 1056 = 80.
  if (w / vw <= h / vh) {
    int device = ToDeviceY(h);
    z = device > 0 ? 100 * vh / device : 100;
  } else {
    int device = ToDeviceX(w);
    z = device > 0 ? 100 * vw / device : 100;
  }
  // Leaves 5 percent free, so 80 becomes 76; a small page is never enlarged past 100.
  z = std::min(95 * z / 100, 100);
  z = std::max(z, 1);
  m_minZoom = z;
  m_atMin = 1;
  m_atMax = 0;
  SetZoomAndLayout(z, layout);
}

void KDR_PreviewDeviceContext::SetZoomAndLayout(int z, KDR_PreviewLayout* layout) {
  int w = 0, h = 0;
  PageSize(&w, &h);
  if (w <= 0 || h <= 0) {
    if (layout != nullptr) *layout = m_layout;
    return;
  }
  // Page units are converted at the reset zoom and scaled by z here; setting z first would scale
  // twice.
  ResetZoom();
  KDR_PreviewLayout l;
  l.pageWidth = ToDeviceX(w) * z / 100;
  l.pageHeight = ToDeviceY(h) * z / 100;
  const int least = ToDeviceX(100);
  l.marginX = std::max(m_viewportWidth > l.pageWidth ? (m_viewportWidth - l.pageWidth) / 2 : 0,
                       least);
  l.marginY = std::max(
      m_viewportHeight > l.pageHeight ? (m_viewportHeight - l.pageHeight) / 2 : 0,
      ToDeviceY(100));
  l.canvasWidth = l.pageWidth + 2 * l.marginX;
  l.canvasHeight = l.pageHeight + 2 * l.marginY;
  m_layout = l;
  if (layout != nullptr) *layout = l;
  SetZoom(z, z);
}

// Goes to the next multiple of 50, 76 to 100 for instance, and answers whether a further step
// remains, not whether the zoom changed.
bool KDR_PreviewDeviceContext::ZoomIn(KDR_PreviewLayout* layout) {
  int z = 0;
  GetZoom(&z, nullptr);
  bool more = false;
  if (z >= m_maxZoom) {
    ReportInternalError(kModule, 10);
    if (layout != nullptr) *layout = m_layout;
  } else {
    int next = (z + 50) / 50 * 50;
    if (next >= m_maxZoom) next = m_maxZoom;
    SetZoomAndLayout(next, layout);
    more = next < m_maxZoom;
  }
  m_atMax = more ? 0 : 1;
  m_atMin = 0;
  return more;
}

bool KDR_PreviewDeviceContext::ZoomOut(KDR_PreviewLayout* layout) {
  int z = 0;
  GetZoom(&z, nullptr);
  bool more = false;
  if (z <= m_minZoom) {
    ReportInternalError(kModule, 20);
    if (layout != nullptr) *layout = m_layout;
  } else {
    // Steps down by 50 but stops at the fitted zoom: with a minimum of 76, 100 goes to 76.
    int next = z - 50;
    more = true;
    if (next <= m_minZoom) {
      next = m_minZoom;
      more = false;
    }
    SetZoomAndLayout(next, layout);
  }
  m_atMin = more ? 0 : 1;
  m_atMax = 0;
  return more;
}

bool KDR_PreviewDeviceContext::ZoomInAt(int x, int y, KDR_PreviewLayout* layout, int* scrollX,
                                        int* scrollY) {
  return ZoomAt(true, x, y, layout, scrollX, scrollY);
}

bool KDR_PreviewDeviceContext::ZoomOutAt(int x, int y, KDR_PreviewLayout* layout, int* scrollX,
                                         int* scrollY) {
  return ZoomAt(false, x, y, layout, scrollX, scrollY);
}

bool KDR_PreviewDeviceContext::ZoomAt(bool inwards, int x, int y, KDR_PreviewLayout* layout,
                                      int* scrollX, int* scrollY) {
  // The point as per mille of the canvas (none before the first layout).
  const uint16_t rx = static_cast<uint16_t>(
      m_layout.canvasWidth > 0 ? static_cast<int64_t>(x) * 1000 / m_layout.canvasWidth : 0);
  const uint16_t ry = static_cast<uint16_t>(
      m_layout.canvasHeight > 0 ? static_cast<int64_t>(y) * 1000 / m_layout.canvasHeight : 0);
  if (inwards ? m_atMax != 0 : m_atMin != 0) {
    if (layout != nullptr) *layout = m_layout;
    return false;
  }
  if (inwards)
    ZoomIn(layout);
  else
    ZoomOut(layout);
  // Centres the point: 500 per mille of a canvas of 2000 in a viewport of 1200 gives 1000 - 600 =
  // 400, within the limit of 800. The clamp to 0 comes last because a canvas smaller than the
  // viewport makes that limit negative.
  auto scroll = [](int r, int canvas, int viewport) {
    int s = r * canvas / 1000 - viewport / 2;
    s = std::min(s, canvas - viewport);
    return std::max(s, 0);
  };
  if (scrollX != nullptr) *scrollX = scroll(rx, m_layout.canvasWidth, m_viewportWidth);
  if (scrollY != nullptr) *scrollY = scroll(ry, m_layout.canvasHeight, m_viewportHeight);
  return true;
}
