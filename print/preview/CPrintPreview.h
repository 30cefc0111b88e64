// CPrintPreview: the modal "Print Preview" dialog. It builds the jobs of a
// print request over its own preview device, prints the current sheet
// into an off-screen pixmap and shows it in a drawing area inside a
// porthole linked with a panner. Previous Page and Next Page step through
// the sheets, Zoom In and Zoom Out (buttons, or clicks into the page, in
// up to the maximum and then out to the fitted size) change the zoom, a
// larger window fits the page again while it is fitted, Close ends the
// document.
//
// Failures: jobs that cannot be built are reported and the dialog is not
// shown; a sheet that fails to print leaves paging and zoom insensitive; a
// pixmap the server cannot make is told with message 4767 and the zoom
// steps out once (at the fitted size paging and zoom stay insensitive);
// Previous Page on the first sheet is internal error 100 of
// "CPrintPreview"; an end of the document that fails at Close is reported
// (label 900) and the dialog still closes. Nothing leaves a callback as an
// exception.
//
// Widgets: CPrintPreview (main window), form, toolbar with butPrevPage,
// butNextPage, butZoomIn and butZoomOut, panPreview, butClose, porthole
// and drawPreview.
#ifndef QV_PRINT_PREVIEW_CPRINTPREVIEW_H
#define QV_PRINT_PREVIEW_CPRINTPREVIEW_H

#include <X11/Intrinsic.h>

#include <cstdint>
#include <memory>

#include "platform/bx/bx.h"
#include "print/preview/CPreviewDeviceContext.h"
#include "ui/CDialog.h"

class KDR_PagesToPrint;
class KDR_PrintingContext;
class KDR_PrintingOptions;

class CPrintPreview : public BxUIComponent, public CDialog, public CPreviewDeviceContext {
 public:
  static constexpr int kMaxCanvasPixels = 3600000;

  // Shows the request on sheets of width x height page units; the result
  // of the dialog, or 0 when it was not shown.
  static int Run(Widget parent, KDR_PrintingOptions* options, KDR_PagesToPrint* request,
                 int32_t width, int32_t height, int landscape);
  // A test may watch the dialog once it is built, and refuse pixmaps
  // (answer true) to stand for a server without the resources.
  static void (*s_onCreated)(CPrintPreview* dialog);
  static bool (*s_refusePixmap)(int width, int height);

  CPrintPreview(const char* name, Widget parent, int32_t width, int32_t height, int landscape);
  // A portrait Letter page.
  explicit CPrintPreview(const char* name);
  ~CPrintPreview() override;

  const char* className() override { return "CPrintPreview"; }
  virtual void create(Widget parent);
  virtual void OnPrevPage();
  virtual void OnNextPage();
  virtual void OnZoomIn();
  virtual void OnZoomOut();
  virtual void OnClose();
  virtual void OnExpose();
  void OnResize() override;
  virtual void OnButtonPress(int x, int y);
  int IsAtMaxZoom() override;

  // 0, or the code of building the jobs (reported).
  int Setup(KDR_PrintingOptions* options, KDR_PagesToPrint* request);
  void DrawSheet(const KDR_PreviewLayout* layout);
  void Redraw();
  void UpdateZoomButtons();

  uint16_t GetSheet() const { return m_sheet; }
  Pixmap GetPixmap() const { return m_pixmap; }
  const KDR_PreviewLayout& GetCurrentLayout() const { return m_current; }
  int GetZoomDirection() const { return m_zoomDirection; }
  Widget GetButton(int index) const;  // 0-3 the tool buttons, 4 Close
  Widget GetDrawingArea() const { return drawPreview; }
  Widget GetPorthole() const { return porthole; }
  Widget GetPanner() const { return panPreview; }
  KDR_PrintingContext* GetPrintingContext() const { return m_context.get(); }

 private:
  bool CreatePixmap(int width, int height);
  void FreePixmap();
  void FitDrawingArea();
  void PortholeSize(int* width, int* height);
  void ZoomChanged(const KDR_PreviewLayout& layout);
  static int PixmapErrorHandler(Display*, XErrorEvent*);
  static void ButtonCB(Widget, XtPointer, XtPointer);
  static void ExposeCB(Widget, XtPointer, XtPointer);
  static void FormEvent(Widget, XtPointer, XEvent*, Boolean*);
  static void PressEvent(Widget, XtPointer, XEvent*, Boolean*);

  static bool s_xError;
  static bool s_recovering;

  std::unique_ptr<KDR_PrintingContext> m_context;
  uint16_t m_sheet = 1;
  KDR_PreviewLayout m_current;
  int m_zoomDirection = 0;
  Cursor m_handCursor = 0;
  bool m_cursorToSet = false;
  bool m_exposed = false;
  Pixmap m_pixmap = 0;
  int m_pixmapWidth = 0, m_pixmapHeight = 0;
  int m_lastViewportWidth = 0, m_lastViewportHeight = 0;
  Pixmap m_icons[4] = {};
  Widget m_form = nullptr;
  Widget toolbar = nullptr;
  Widget butPrevPage = nullptr;
  Widget butNextPage = nullptr;
  Widget butZoomIn = nullptr;
  Widget butZoomOut = nullptr;
  Widget panPreview = nullptr;
  Widget butClose = nullptr;
  Widget porthole = nullptr;
  Widget drawPreview = nullptr;
};

#endif
