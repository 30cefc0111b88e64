// The program's String-to-Pixel resource converter.
#include <X11/IntrinsicP.h>
#include <X11/CoreP.h>

#include <X11/Xmu/CharSet.h>

#include "platform/xmt/xmt.h"
#include "ui/CColorTable.h"

namespace {

// Conversion argument: the root visual of the screen of the nearest shell.
void GetShellVisual(Widget w, Cardinal*, XrmValue* value) {
  // Static because value->addr still points at it after the return; the next call overwrites it.
  static Visual* visual;
  Widget shell = w;
  while (shell && !XtIsShell(shell)) shell = XtParent(shell);
  // With no shell above the widget, its own screen is used.
  Screen* screen = shell ? XtScreenOfObject(shell) : XtScreenOfObject(w);
  visual = DefaultVisualOfScreen(screen);
  value->addr = reinterpret_cast<XPointer>(&visual);
  value->size = sizeof(Visual*);
}

// The order is fixed: widget, colormap, visual. The converter and FreeConvertedPixel read them by
// index.
XtConvertArgRec g_pixelArgs[3];

// The cache drops a converted pixel: give it back to its colormap.
void FreeConvertedPixel(XtAppContext, XrmValue* to, XtPointer data, XrmValue* args,
                        Cardinal* argCount) {
  // Null data marks the screen's black or white, which was not allocated and must not be freed.
  // The colormap is the second argument, so at least two are needed.
  if (!data || !to || !to->addr || !args || *argCount < 2) return;
  Display* display = static_cast<Display*>(data);
  Colormap colormap = *reinterpret_cast<Colormap*>(args[1].addr);
  Pixel pixel = *reinterpret_cast<Pixel*>(to->addr);
  XFreeColors(display, colormap, &pixel, 1, 0);
}

}  // namespace

Boolean CColorTable::ConvertStringToPixel(Display* display, XrmValue* args, Cardinal* argCount,
                                          XrmValue* from, XrmValue* to, XtPointer* data) {
  // Holds the result for callers that give no buffer; the next such conversion overwrites it.
  static Pixel result;
  if (*argCount != 3 || !from || !from->addr) return False;
  Colormap colormap = *reinterpret_cast<Colormap*>(args[1].addr);
  Visual* visual = *reinterpret_cast<Visual**>(args[2].addr);
  const char* name = static_cast<const char*>(from->addr);
  Pixel pixel = 0;
  bool shared = false;  // the screen's black or white: never freed
  if (XmuCompareISOLatin1(name, XtDefaultBackground) == 0 ||
      XmuCompareISOLatin1(name, XtDefaultForeground) == 0) {
    // The toolkit's symbolic defaults, which Core's own resources use.
    Widget w = *reinterpret_cast<Widget*>(args[0].addr);
    // A null widget leaves the display's default screen to choose black and white from.
    Screen* screen = w ? XtScreenOfObject(w) : DefaultScreenOfDisplay(display);
    bool background = XmuCompareISOLatin1(name, XtDefaultBackground) == 0;
    pixel = background ? WhitePixelOfScreen(screen) : BlackPixelOfScreen(screen);
    shared = true;
  } else if (AllocNamedOrClosest(display, colormap, visual, name, &pixel) != 0) {
    // A nonzero result means no colour was obtained, so there is nothing to free before failing.
    XtDisplayStringConversionWarning(display, name, "Pixel");
    XmtWarningMsg("CColorTable::ConvertStringToPixel", "parse",
                  "malformed or unrecognized color name '%s'.", name);
    return False;
  }
  if (to->addr) {
    if (to->size < sizeof(Pixel)) {
      // The toolkit's protocol: report the size needed and fail. The
      // colour is not kept.
      if (!shared) XFreeColors(display, colormap, &pixel, 1, 0);
      to->size = sizeof(Pixel);
      return False;
    }
    *reinterpret_cast<Pixel*>(to->addr) = pixel;
  } else {
    result = pixel;
    to->addr = reinterpret_cast<XPointer>(&result);
  }
  to->size = sizeof(Pixel);
  // Xt hands this value to FreeConvertedPixel, where it serves both as the display to free on and,
  // when null, as the mark of a shared pixel.
  if (data) *data = shared ? nullptr : reinterpret_cast<XtPointer>(display);
  return True;
}

void RegisterPixelConverter() {
  // Later calls return at once, so the argument table is filled and the converter registered a
  // single time.
  static bool registered;
  if (registered) return;
  registered = true;
  g_pixelArgs[0] = XmtWidgetConvertArg[0];
  g_pixelArgs[1].address_mode = XtWidgetBaseOffset;
  // An offset from the widget's start, so Xt reads the colormap of the widget being converted for.
  // Arguments are part of the cache key, so a pixel cached for one colormap is not reused for
  // another.
  g_pixelArgs[1].address_id =
      reinterpret_cast<XtPointer>(static_cast<long>(XtOffsetOf(CoreRec, core.colormap)));
  g_pixelArgs[1].size = sizeof(Colormap);
  g_pixelArgs[2].address_mode = XtProcedureArg;
  // The visual is looked up through the shell, not read from a widget field, hence a procedure; Xt
  // ignores the size for this mode.
  g_pixelArgs[2].address_id = reinterpret_cast<XtPointer>(GetShellVisual);
  g_pixelArgs[2].size = 0;
  // Reference counting lets Xt call FreeConvertedPixel once the last counted use of a cached pixel
  // is gone. The cache is per display because a pixel means nothing on another one.
  XtSetTypeConverter(XtRString, XtRPixel, CColorTable::ConvertStringToPixel, g_pixelArgs, 3,
                     XtCacheByDisplay | XtCacheRefCount, FreeConvertedPixel);
}
