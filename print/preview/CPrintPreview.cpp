/*
 * Runs the preview as a modal dialog that is itself the device its print jobs draw on. The
 * constructor builds the widgets, Setup builds the jobs and fits the page, and then the modal loop
 * runs. Paging and zooming go through DrawSheet, which prints m_sheet into a fresh pixmap, and
 * then Redraw, whose expose event lets OnExpose copy that pixmap to the window. These steps share
 * the layout in m_current, which has to match the zoom held by the base class. s_xError and
 * s_recovering steer the way back when a pixmap cannot be made.
 */
#include "print/preview/CPrintPreview.h"

#include <X11/cursorfont.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/MainW.h>
#include <Xm/PushB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>

#include "data/KDR_Database.h"
#include "foundation/KDR_AppServices.h"
#include "foundation/KDR_String.h"
#include "platform/epak/epak.h"
#include "print/engine/KDR_Printloop.h"
#include "print/engine/KDR_PrintingContext.h"
#include "ui/CAlert.h"
#include "ui/CApplicationBase.h"
#include "ui/CIconTable.h"
#include "ui/CUtils.h"
#include "ui/WindowUtils.h"

namespace {

const char kModule[] = "CPrintPreview";
constexpr int kMaxZoom = 200;
constexpr uint16_t kNoResources = 4767;
constexpr uint16_t kInformationTitle = 1131;
constexpr uint16_t kTitle = 4437;
// The porthole's size at creation, which counts until it is laid out.
constexpr int kPortholeWidth = 1231;
constexpr int kPortholeHeight = 854;
// In the order of names and buttons in create(), which index all three arrays together.
constexpr int kIcons[4] = {115, 118, 183, 184};

// Dots per inch from a screen's size: 1920 pixels over 508 mm are 20 inches, so 96. A screen that
// reports no physical size also gets 96, which avoids the division by zero.
int Resolution(int pixels, int millimetres) {
  if (millimetres <= 0) return 96;
  return static_cast<int>(std::lround(pixels / (millimetres / 25.4)));
}

}  // namespace

void (*CPrintPreview::s_onCreated)(CPrintPreview* dialog) = nullptr;
bool (*CPrintPreview::s_refusePixmap)(int width, int height) = nullptr;
// Static because an X error handler gets no pointer to the dialog. It stays true from the failure
// until DrawSheet clears it after the message, and OnExpose and OnResize do nothing meanwhile.
bool CPrintPreview::s_xError = false;
// True while DrawSheet steps the zoom out after a failure, so that a second failure inside that
// step ends there and does not step out again.
bool CPrintPreview::s_recovering = false;

int CPrintPreview::Run(Widget parent, KDR_PrintingOptions* options, KDR_PagesToPrint* request,
                       int32_t width, int32_t height, int landscape) {
  std::unique_ptr<CPrintPreview> dialog(
      new CPrintPreview("CPrintPreview", parent, width, height, landscape));
  // The hook runs before Setup: the buttons and the porthole exist by now, the drawing area and
  // the jobs do not.
  if (s_onCreated != nullptr) s_onCreated(dialog.get());
  if (dialog->Setup(options, request) != 0) return 0;
  return dialog->RunModal(dialog.get());
}

CPrintPreview::CPrintPreview(const char* name, Widget parent, int32_t width, int32_t height,
                             int landscape)
    : BxUIComponent(name),
      CDialog(name, parent, true),
      CPreviewDeviceContext(landscape, width, height, kMaxZoom) {
  // A virtual call made in a constructor reaches this class's create(), never an override in a
  // derived class.
  create(m_shell);
}

CPrintPreview::CPrintPreview(const char* name) : CPrintPreview(name, nullptr, 8500, 11000, 0) {}

// The order matters: the pixmap goes while the drawing area can still be cleared, and the icons go
// after the widgets that show them. The display is fetched first because it is still needed once
// the widgets are gone.
CPrintPreview::~CPrintPreview() {
  FreePixmap();
  Display* display = XtDisplay(m_shell);
  if (m_handCursor != 0) XFreeCursor(display, m_handCursor);
  // The jobs draw on this device: they go before it.
  m_context.reset();
  destroyWidget();
  for (Pixmap& icon : m_icons) {
    // Neither 0 nor XmUNSPECIFIED_PIXMAP names a pixmap on the server, so freeing them would raise
    // an X error.
    if (icon != 0 && icon != XmUNSPECIFIED_PIXMAP) XFreePixmap(display, icon);
    icon = 0;
  }
}

Widget CPrintPreview::GetButton(int index) const {
  const Widget buttons[5] = {butPrevPage, butNextPage, butZoomIn, butZoomOut, butClose};
  return index >= 0 && index < 5 ? buttons[index] : nullptr;
}

void CPrintPreview::create(Widget parent) {
  setDefaultResources(XtParent(parent), XtName(parent));
  _w = XtVaCreateWidget(_name, xmMainWindowWidgetClass, parent, nullptr);
  installDestroyHandler();
  // Without a resize policy the form does not follow its children's sizes, and with autoUnmanage
  // off activating a button does not take the form off the screen.
  m_form = XtVaCreateManagedWidget("form", xmFormWidgetClass, _w, XmNresizePolicy,
                                   XmRESIZE_NONE, XmNautoUnmanage, False, nullptr);
  XtVaSetValues(_w, XmNworkWindow, m_form, nullptr);
  // A main window has no dialog title of its own: the shell takes it.
  SetShellTitle(m_shell, KDR_String().LoadString(kTitle));

  CApplicationBase* app = CApplicationBase::GetApplication();
  const Dimension size = app != nullptr ? app->GetSmallIconButtonSize() : 24;
  Arg args[8];
  Cardinal n = 0;
  // XtSetArg is a macro that uses its first argument twice, so n is stepped after it and never
  // inside it.
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNtopOffset, 10), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  // The panner takes 75 pixels at offset 10; another gap of 10 puts the toolbar at 95. The
  // porthole's top offset below comes from the same sum, so these numbers change together.
  XtSetArg(args[n], XmNleftOffset, 95), ++n;
  toolbar = XiCreateToolbar(m_form, "toolbar", args, n);
  XtManageChild(toolbar);
  Arg iconOnly[1];
  XtSetArg(iconOnly[0], const_cast<char*>("iconPlacement"), xi::IconOnly);
  const char* names[4] = {"butPrevPage", "butNextPage", "butZoomIn", "butZoomOut"};
  Widget* buttons[4] = {&butPrevPage, &butNextPage, &butZoomIn, &butZoomOut};
  Pixel background = 0;
  XtVaGetValues(m_form, XmNbackground, &background, nullptr);
  for (int i = 0; i < 4; ++i) {
    Widget b = XiCreateIconButton(toolbar, names[i], iconOnly, 1);
    XtVaSetValues(b, XmNwidth, size, XmNheight, size, nullptr);
    XtManageChild(b);
    XtAddCallback(b, XmNactivateCallback, ButtonCB, this);
    *buttons[i] = b;
    // Without an application or an icon table the buttons are still made and work, just without a
    // picture.
    if (app != nullptr && app->GetIconTable() != nullptr) {
      m_icons[i] = app->GetIconTable()->GetIconOnBackground(kIcons[i], background);
      if (m_icons[i] != 0 && m_icons[i] != XmUNSPECIFIED_PIXMAP)
        XtVaSetValues(b, "pixmap", m_icons[i], nullptr);
    }
  }
  n = 0;
  XtSetArg(args[n], XmNwidth, 75), ++n;
  XtSetArg(args[n], XmNheight, 75), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNtopOffset, 10), ++n;
  XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNleftOffset, 10), ++n;
  panPreview = XiCreatePanner(m_form, "panPreview", args, n);
  XtManageChild(panPreview);
  butClose = XtVaCreateManagedWidget(
      "butClose", xmPushButtonWidgetClass, m_form, XmNwidth, 100, XmNheight, 30,
      XmNrecomputeSize, False, XmNtopAttachment, XmATTACH_FORM, XmNtopOffset, 10,
      XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 24, nullptr);
  XtAddCallback(butClose, XmNactivateCallback, ButtonCB, this);
  n = 0;
  XtSetArg(args[n], XmNwidth, kPortholeWidth), ++n;
  XtSetArg(args[n], XmNheight, kPortholeHeight), ++n;
  XtSetArg(args[n], XmNtopAttachment, XmATTACH_FORM), ++n;
  XtSetArg(args[n], XmNtopOffset, 95), ++n;
  porthole = XiCreatePorthole(m_form, "porthole", args, n);
  // Attached on all four sides, the porthole follows the form from here on, and its width and
  // height above are just a starting size.
  XtVaSetValues(porthole, XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 10,
                XmNrightAttachment, XmATTACH_FORM, XmNrightOffset, 10, XmNbottomAttachment,
                XmATTACH_FORM, XmNbottomOffset, 10, nullptr);
  XtManageChild(porthole);
  // Resizing the form brings a ConfigureNotify, which FormEvent passes on to OnResize.
  XtAddEventHandler(m_form, StructureNotifyMask, False, FormEvent, this);
}

// Must run once before the dialog is shown. The display and the resolution are set first because
// the fit and the pixmap depend on them, then come the jobs, the fit and the first sheet. Nothing
// is copied to the screen here; the first expose event does that.
int CPrintPreview::Setup(KDR_PrintingOptions* options, KDR_PagesToPrint* request) {
  drawPreview = XtVaCreateManagedWidget(
      "drawPreview", xmDrawingAreaWidgetClass, porthole, XmNbackground,
      WhitePixelOfScreen(XtScreen(porthole)), XmNforeground,
      BlackPixelOfScreen(XtScreen(porthole)), XmNx, 0, XmNy, 0, XmNwidth, 1227, XmNheight, 850,
      XmNresizePolicy, XmRESIZE_NONE, XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
  XtAddCallback(drawPreview, XmNexposeCallback, ExposeCB, this);
  XtAddEventHandler(drawPreview, ButtonPressMask, False, PressEvent, this);
  XiPannerLinkPorthole(panPreview, porthole);

  Display* display = XtDisplay(drawPreview);
  const int screen = XScreenNumberOfScreen(XtScreen(drawPreview));
  SetDisplay(display, screen);
  // From the active window's outer corner to the screen's far edges. A
  // corner at or beyond those edges would leave no window on that side:
  // there the screen's own edge is taken. A narrow window still works,
  // the porthole scrolls.
  int left = 0, top = 0;
  Widget active = CWindowCore::GetActiveShell();
  if (active != nullptr && XtIsRealized(active)) GetWindowFrameOffsets(active, left, top);
  const int screenWidth = DisplayWidth(display, screen);
  const int screenHeight = DisplayHeight(display, screen);
  if (screenWidth - left < 1) left = 0;
  if (screenHeight - top < 1) top = 0;
  XtVaSetValues(m_shell, XmNx, left, XmNy, top, nullptr);
  // The window fills what is left of the screen: with the corner at 300 on a screen 1920 wide it
  // becomes 1620 wide.
  XtVaSetValues(_w, XmNwidth, screenWidth - left, XmNheight, screenHeight - top, nullptr);

  SetResolution(Resolution(screenWidth, DisplayWidthMM(display, screen)),
                Resolution(screenHeight, DisplayHeightMM(display, screen)));

  m_context.reset(new KDR_PrintingContext(
      KDR_Database::GetDatabase(),
      KDR_Database::GetDatabase() != nullptr ? KDR_Database::GetDatabase()->GetSharedData()
                                             : nullptr));
  // The jobs get this object as their device, so m_context must not outlive it.
  int status = KDR_Printloop::BuildJobs(m_context.get(), this, *request, *options);
  if (status != 0) {
    ReportError(kModule, 100, static_cast<uint32_t>(status));
    return status;
  }
  m_sheet = 1;
  m_zoomDirection = 0;
  // A starting state; DrawSheet below sets both paging buttons again from the outcome of the first
  // sheet.
  XtSetSensitive(butNextPage, True);
  XtSetSensitive(butPrevPage, False);
  int width = 0, height = 0;
  PortholeSize(&width, &height);
  KDR_PreviewLayout layout;
  FitToWindow(width, height, &layout);
  // Copied before the zoom buttons are updated, because IsAtMaxZoom measures the canvas in
  // m_current.
  m_current = layout;
  // The buttons follow the fitted zoom (the flags are set by the fit).
  UpdateZoomButtons();
  // Remembered so that OnResize can tell a real change of the porthole from a repeated event.
  m_lastViewportWidth = width;
  m_lastViewportHeight = height;
  DrawSheet(&layout);
  m_handCursor = XCreateFontCursor(display, XC_hand2);
  // A cursor can be defined only on an existing window, so this waits for the first expose event.
  m_cursorToSet = true;
  return 0;
}

// A porthole not yet laid out reports a width or height of 0 or 1; the creation size then stands
// in, so that the fit has a usable area.
void CPrintPreview::PortholeSize(int* width, int* height) {
  Dimension w = 0, h = 0;
  XtVaGetValues(porthole, XmNwidth, &w, XmNheight, &h, nullptr);
  *width = w > 1 ? w : kPortholeWidth;
  *height = h > 1 ? h : kPortholeHeight;
}

void CPrintPreview::FreePixmap() {
  if (m_pixmap == 0) return;
  Display* display = GetDisplay();
  if (drawPreview != nullptr && XtIsRealized(drawPreview))
    XClearWindow(display, XtWindow(drawPreview));
  XFreePixmap(display, m_pixmap);
  m_pixmap = 0;
  // The device forgets the pixmap too, or later drawing would go to a freed drawable.
  SetDrawable(0);
}

// Stands in for Xlib's default handler, which would end the process on a failed pixmap request.
int CPrintPreview::PixmapErrorHandler(Display*, XErrorEvent*) {
  s_xError = true;
  return 0;
}

// Replaces the pixmap by a white one and makes it the device's drawable. On failure it shows the
// message, leaves no pixmap behind and answers false, with s_xError still set for DrawSheet to
// clear.
bool CPrintPreview::CreatePixmap(int width, int height) {
  FreePixmap();
  Display* display = GetDisplay();
  // Flushes out errors of earlier requests while the old handler is in place, so that they are not
  // blamed on the pixmap.
  if (!s_recovering) XSync(display, False);
  int (*old)(Display*, XErrorEvent*) = XSetErrorHandler(PixmapErrorHandler);
  // X rejects a pixmap with a side of 0, so each side is at least 1.
  const unsigned w = static_cast<unsigned>(width > 0 ? width : 1);
  const unsigned h = static_cast<unsigned>(height > 0 ? height : 1);
  Pixmap pixmap = 0;
  if (s_refusePixmap != nullptr && s_refusePixmap(width, height)) {
    s_xError = true;
  } else {
    const int screen = GetScreen();
    // Made on the root window because the drawing area may have no window yet. The depth has to
    // equal that of the drawing area, or XCopyArea in OnExpose would fail.
    pixmap = XCreatePixmap(display, RootWindow(display, screen), w, h,
                           static_cast<unsigned>(DefaultDepth(display, screen)));
    // The failure comes back only with the server's answer.
    XSync(display, False);
  }
  XSetErrorHandler(old);
  if (s_xError) {
    if (pixmap != 0) XFreePixmap(display, pixmap);
    m_pixmap = 0;
    m_pixmapWidth = m_pixmapHeight = 0;
    CAlert::ShowInformation(CWindowCore::GetActiveShell(), kNoResources, kInformationTitle);
    return false;
  }
  m_pixmap = pixmap;
  m_pixmapWidth = static_cast<int>(w);
  m_pixmapHeight = static_cast<int>(h);
  SetDrawable(pixmap);
  // A new pixmap has undefined contents, so it is whitened before the sheet is printed.
  if (GetWhiteGC() != nullptr) XFillRectangle(display, pixmap, GetWhiteGC(), 0, 0, w, h);
  return true;
}

// Prints m_sheet at the zoom in force, with a new layout or, for null, the one already in
// m_current. If the pixmap fails, it steps the zoom out once through OnZoomOut, which calls back
// into this method.
void CPrintPreview::DrawSheet(const KDR_PreviewLayout* layout) {
  if (layout != nullptr) m_current = *layout;
  // The pixmap leaves out the left and top margins because the page starts at its pixel (0, 0).
  // With a page 800 wide and margins of 50, the canvas is 900 and the pixmap 850; copied to x =
  // 50, it ends exactly at 900.
  if (CreatePixmap(m_current.canvasWidth - m_current.marginX,
                   m_current.canvasHeight - m_current.marginY)) {
    const int status = KDR_Printloop::PrintSheets(m_context.get(), m_sheet);
    const bool ok = status == 0;
    // HasMoreToPrint is asked only after a sheet that printed.
    XtSetSensitive(butNextPage, ok && m_context->HasMoreToPrint() != 0 ? True : False);
    XtSetSensitive(butPrevPage, ok && m_sheet != 1 ? True : False);
    if (!ok) {
      XtSetSensitive(butZoomIn, False);
      XtSetSensitive(butZoomOut, False);
    }
    return;
  }
  XFlush(GetDisplay());
  s_xError = false;
  FreeFontGCs();
  FreeFonts();
  if (IsAtMinZoom() != 0 || s_recovering) {
    // Nothing smaller to try: the window stays empty, Close still works.
    for (Widget b : {butPrevPage, butNextPage, butZoomIn, butZoomOut}) XtSetSensitive(b, False);
    return;
  }
  s_recovering = true;
  OnZoomOut();
  s_recovering = false;
  // Has to follow OnZoomOut, which makes the button sensitive again: if 200 failed and 150 was
  // drawn, zooming in would run into the same failure.
  XtSetSensitive(butZoomIn, False);
}

void CPrintPreview::FitDrawingArea() {
  // The porthole keeps its work area at least as large as its viewport: a
  // canvas smaller than that gets the viewport's size, or the two would
  // resize the drawing area in turn for ever.
  Widget clip = XtParent(drawPreview);
  Dimension cw = 0, ch = 0;
  XtVaGetValues(clip, XmNwidth, &cw, XmNheight, &ch, nullptr);
  // A canvas 900 wide in a viewport of 1227 gives 1227. Before the clip is realized its size is no
  // guide and counts as 0.
  const Dimension width =
      static_cast<Dimension>(std::max<int>(m_current.canvasWidth, XtIsRealized(clip) ? cw : 0));
  const Dimension height =
      static_cast<Dimension>(std::max<int>(m_current.canvasHeight, XtIsRealized(clip) ? ch : 0));
  Dimension w = 0, h = 0;
  XtVaGetValues(drawPreview, XmNwidth, &w, XmNheight, &h, nullptr);
  // Set only on a difference, because OnExpose calls this as well and must not start a resize each
  // time.
  if (w != width || h != height)
    XtVaSetValues(drawPreview, XmNwidth, width, XmNheight, height, nullptr);
}

void CPrintPreview::Redraw() {
  if (drawPreview == nullptr) return;
  FitDrawingArea();
  // Width and height 0 mean up to the window's edges, and True asks for an expose event; the
  // copying is left to OnExpose.
  if (XtIsRealized(drawPreview))
    XClearArea(XtDisplay(drawPreview), XtWindow(drawPreview), 0, 0, 0, 0, True);
}

void CPrintPreview::UpdateZoomButtons() {
  XtSetSensitive(butZoomIn, IsAtMaxZoom() ? False : True);
  XtSetSensitive(butZoomOut, IsAtMinZoom() ? False : True);
}

// Besides the zoom limit, the canvas area ends zooming in: 2000 x 1900 is 3800000 pixels, over the
// limit, so the answer is 1 even below 200 percent. The product is taken in 64 bits to avoid
// overflow.
int CPrintPreview::IsAtMaxZoom() {
  const int64_t pixels =
      static_cast<int64_t>(m_current.canvasWidth) * static_cast<int64_t>(m_current.canvasHeight);
  if (pixels > kMaxCanvasPixels) return 1;
  return KDR_PreviewDeviceContext::IsAtMaxZoom();
}

void CPrintPreview::OnPrevPage() {
  if (m_sheet <= 1) {
    ReportInternalError(kModule, 100);
    return;
  }
  --m_sheet;
  DrawSheet(nullptr);
  Redraw();
}

void CPrintPreview::OnNextPage() {
  // No upper bound is checked here: the step relies on DrawSheet making butNextPage insensitive
  // once nothing more is left to print.
  ++m_sheet;
  DrawSheet(nullptr);
  Redraw();
}

// Expects the base class to hold the new zoom already. Cached fonts belong to the old zoom and go
// before the sheet is printed, or its texts would come out in the old size.
void CPrintPreview::ZoomChanged(const KDR_PreviewLayout& layout) {
  FreeFontGCs();
  FreeFonts();
  DrawSheet(&layout);
  Redraw();
}

void CPrintPreview::OnZoomIn() {
  KDR_PreviewLayout layout;
  ZoomIn(&layout);
  m_current = layout;
  UpdateZoomButtons();
  ZoomChanged(layout);
}

void CPrintPreview::OnZoomOut() {
  KDR_PreviewLayout layout;
  ZoomOut(&layout);
  m_current = layout;
  UpdateZoomButtons();
  ZoomChanged(layout);
}

// Direction 0 zooms in and 1 zooms out, turning round at either end. From a fitted zoom of 47,
// clicks give 50, 100, 150, 200, then 150, 100, 50, 47 and 50 again; the pixel limit can bring the
// turn earlier.
void CPrintPreview::OnButtonPress(int x, int y) {
  KDR_PreviewLayout layout;
  int scrollX = 0, scrollY = 0;
  bool zoomed;
  if (m_zoomDirection == 0) {
    if (IsAtMaxZoom()) {
      m_zoomDirection = 1;
      zoomed = ZoomOutAt(x, y, &layout, &scrollX, &scrollY);
    } else {
      zoomed = ZoomInAt(x, y, &layout, &scrollX, &scrollY);
    }
  } else {
    if (IsAtMinZoom()) {
      m_zoomDirection = 0;
      zoomed = ZoomInAt(x, y, &layout, &scrollX, &scrollY);
    } else {
      zoomed = ZoomOutAt(x, y, &layout, &scrollX, &scrollY);
    }
  }
  // False means that the zoom was already at that end; then layout equals the last one and neither
  // printing nor scrolling is needed.
  if (zoomed) m_current = layout;
  UpdateZoomButtons();
  if (!zoomed) return;
  ZoomChanged(layout);
  UpdateZoomButtons();
  // Comes last because Redraw has by then given the drawing area its new size, which the scroll
  // offsets are computed for.
  XiPortholeSetScroll(porthole, scrollX, scrollY);
}

// Copies the whole pixmap whatever part was exposed, placing it inside the margins.
void CPrintPreview::OnExpose() {
  if (s_xError || drawPreview == nullptr || !XtIsRealized(drawPreview)) return;
  FitDrawingArea();
  Display* display = XtDisplay(drawPreview);
  if (m_pixmap != 0)
    XCopyArea(display, m_pixmap, XtWindow(drawPreview), GetBlackGC(), 0, 0,
              static_cast<unsigned>(m_pixmapWidth), static_cast<unsigned>(m_pixmapHeight),
              m_current.marginX, m_current.marginY);
  if (m_cursorToSet && m_handCursor != 0) {
    XDefineCursor(display, XtWindow(drawPreview), m_handCursor);
    m_cursorToSet = false;
  }
  if (!m_exposed) {
    // Set before the call because OnResize returns at once without it; it also keeps later expose
    // events from coming here again.
    m_exposed = true;
    // The page was fitted to the porthole before the window was laid out:
    // now that it has its real size, the fit follows it.
    OnResize();
  }
}

void CPrintPreview::OnResize() {
  if (s_xError || !m_exposed || m_pixmap == 0 || m_form == nullptr) return;
  Dimension fw = 0, fh = 0;
  XtVaGetValues(m_form, XmNwidth, &fw, XmNheight, &fh, nullptr);
  // A form this small is not worth fitting, so the last layout stays.
  if (fw <= 200 || fh <= 200) return;
  int width = 0, height = 0;
  PortholeSize(&width, &height);
  if (width == m_lastViewportWidth && height == m_lastViewportHeight) return;
  m_lastViewportWidth = width;
  m_lastViewportHeight = height;
  // Zoomed in, the zoom stays as long as the page still fills the
  // porthole in one direction.
  if (IsAtMinZoom() == 0 && (width <= m_current.pageWidth || height <= m_current.pageHeight)) {
    // The pixmap still suits the unchanged zoom, so nothing is printed again; the new viewport
    // size counts from the next zoom step.
    SetViewportSize(width, height);
    Redraw();
    return;
  }
  // Reached at the fitted zoom, or when the porthole has outgrown the page both ways: the page is
  // fitted again and the fitted zoom becomes the new lower limit.
  KDR_PreviewLayout layout;
  FitToWindow(width, height, &layout);
  m_current = layout;
  UpdateZoomButtons();
  FreeFontGCs();
  FreeFonts();
  DrawSheet(&layout);
  Redraw();
}

void CPrintPreview::OnClose() {
  const int status = KDR_Printloop::EndDocument(m_context.get());
  if (status != 0) ReportError(kModule, 900, static_cast<uint32_t>(status));
  SetResult(3);
}

// Any widget but the four tool buttons closes the dialog, so another button using this callback
// needs a branch before the last else.
void CPrintPreview::ButtonCB(Widget w, XtPointer self, XtPointer) {
  CPrintPreview* d = static_cast<CPrintPreview*>(self);
  if (w == d->butPrevPage) d->OnPrevPage();
  else if (w == d->butNextPage) d->OnNextPage();
  else if (w == d->butZoomIn) d->OnZoomIn();
  else if (w == d->butZoomOut) d->OnZoomOut();
  else d->OnClose();
}

void CPrintPreview::ExposeCB(Widget, XtPointer self, XtPointer) {
  static_cast<CPrintPreview*>(self)->OnExpose();
}

void CPrintPreview::FormEvent(Widget, XtPointer self, XEvent* event, Boolean*) {
  if (event->type == ConfigureNotify) static_cast<CPrintPreview*>(self)->OnResize();
}

void CPrintPreview::PressEvent(Widget, XtPointer self, XEvent* event, Boolean*) {
  // The coordinates are relative to the drawing area, thus to the whole canvas and not to its
  // visible part, as ZoomAt expects.
  if (event->type == ButtonPress && event->xbutton.button == Button1)
    static_cast<CPrintPreview*>(self)->OnButtonPress(event->xbutton.x, event->xbutton.y);
}
