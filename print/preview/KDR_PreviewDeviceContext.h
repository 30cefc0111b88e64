// KDR_PreviewDeviceContext: what every screen preview adds to the device
// context: a zoom in fixed steps between a fitted minimum and a maximum,
// and the layout of the canvas (page and margins) in pixels. The drawing
// slots belong to the toolkit's device that derives from it.
//
// Results: the zoom steps answer whether a further step is possible (the
// At forms whether a zoom was made). Zooming in at the maximum is internal
// error 10, out at the minimum internal error 20, of
// "KDR_PreviewDeviceContext"; the zoom stays. A viewport without width or
// height, or a page of no size, keeps the last zoom and layout.
#ifndef QV_PRINT_PREVIEW_KDR_PREVIEWDEVICECONTEXT_H
#define QV_PRINT_PREVIEW_KDR_PREVIEWDEVICECONTEXT_H

#include <cstdint>

#include "print/engine/KDR_DeviceContext.h"

// Pixels.
struct KDR_PreviewLayout {
  int32_t canvasWidth = 0, canvasHeight = 0;
  int32_t pageWidth = 0, pageHeight = 0;
  int32_t marginX = 0, marginY = 0;
};

class KDR_PreviewDeviceContext : public KDR_DeviceContext {
 public:
  explicit KDR_PreviewDeviceContext(int maxZoom) : m_maxZoom(maxZoom) {}

  int IsPreview() override { return 1; }
  virtual int IsAtMaxZoom() { return m_atMax; }
  virtual int IsAtMinZoom() { return m_atMin; }

  void SetViewportSize(int width, int height) {
    m_viewportWidth = width;
    m_viewportHeight = height;
  }
  // The zoom that shows the whole page in 95 per cent of the viewport's
  // limiting side, at most 100, becomes the minimum.
  void FitToWindow(int viewportWidth, int viewportHeight, KDR_PreviewLayout* layout);
  void SetZoomAndLayout(int zoom, KDR_PreviewLayout* layout);
  // Steps of 50 per cent, between the fitted minimum and the maximum.
  bool ZoomIn(KDR_PreviewLayout* layout);
  bool ZoomOut(KDR_PreviewLayout* layout);
  // Zooms keeping the point (pixels in the canvas) under the same place
  // of the window where the canvas allows; the new scroll position.
  bool ZoomInAt(int x, int y, KDR_PreviewLayout* layout, int* scrollX, int* scrollY);
  bool ZoomOutAt(int x, int y, KDR_PreviewLayout* layout, int* scrollX, int* scrollY);
  void GetLayout(KDR_PreviewLayout* layout) const { *layout = m_layout; }
  int GetMinZoom() const { return m_minZoom; }
  int GetMaxZoom() const { return m_maxZoom; }

 private:
  void PageSize(int* width, int* height);
  bool ZoomAt(bool inwards, int x, int y, KDR_PreviewLayout* layout, int* scrollX, int* scrollY);

  KDR_PreviewLayout m_layout;
  int m_minZoom = 100;
  int m_maxZoom;
  int m_atMax = 0;
  int m_atMin = 0;
  int m_viewportWidth = 0;
  int m_viewportHeight = 0;
};

#endif
