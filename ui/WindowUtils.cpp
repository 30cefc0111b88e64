// Event flushing, window-manager frame position, pixmaps from XPM data.
#include "ui/WindowUtils.h"

#include <X11/Xutil.h>
#include <X11/xpm.h>
#include <Xm/Xm.h>

#include <cstdio>

void FlushWindowEvents(Widget w) {
  Display* display = XtDisplay(w);
  // Makes the server handle the requests sent so far, so that the events they cause are queued
  // before the loop looks. False keeps the events already waiting.
  XSync(display, False);
  // The mask selects by kind, not by window: matching events for any window on the display are
  // dispatched, not just those for w. Key and button events stay queued.
  const long kinds = ExposureMask | VisibilityChangeMask | StructureNotifyMask | FocusChangeMask;
  XEvent event;
  while (XCheckMaskEvent(display, kinds, &event)) XtDispatchEvent(&event);
}

void GetWindowFrameOffsets(Widget shell, int& x, int& y) {
  x = 0;
  y = 0;
  Display* display = XtDisplay(shell);
  Window window = XtWindow(shell);
  XWindowAttributes attributes;
  // A shell that is not realized has no window yet; it takes this path too and leaves 0, 0.
  if (!window || !XGetWindowAttributes(display, window, &attributes)) {
    fputs("Can't get window attributes.\n", stderr);
    return;
  }
  Window child;
  int rx = 0, ry = 0;
  // Coordinates count from inside the border, so minus the border width is the outer corner. With
  // a border of 2 and the inside at root (102, 52), this gives (100, 50).
  XTranslateCoordinates(display, window, attributes.root, -attributes.border_width,
                        -attributes.border_width, &rx, &ry, &child);

  XSizeHints hints;
  long supplied = 0;
  int gravity = NorthWestGravity;
  if (XGetWMNormalHints(display, window, &hints, &supplied) && (supplied & PWinGravity))
    gravity = hints.win_gravity;

  // The window manager's frame: the ancestor whose parent is the root.
  Window frame = window;
  // Climbs one parent at a time. A shell directly under the root stops on the first turn with
  // frame equal to window. The child list is not needed, but Xlib allocates it and it must be
  // freed.
  for (;;) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, frame, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (!parent || parent == root) break;
    frame = parent;
  }
  if (frame != window) {
    XWindowAttributes frameAttributes;
    if (!XGetWindowAttributes(display, frame, &frameAttributes)) {
      fputs("Can't get frame attributes.\n", stderr);
    } else {
      // The frame's parent is the root, so its x and y are root coordinates. Gravities not listed,
      // StaticGravity among them, keep the shell's own corner from above.
      switch (gravity) {
        case NorthWestGravity: case NorthEastGravity: case WestGravity:
        case SouthWestGravity: case SouthEastGravity:
          rx = frameAttributes.x;
          break;
        default:
          break;
      }
      // Here NorthGravity takes the place of WestGravity: a west gravity fixes only x to the
      // frame, a north gravity only y.
      switch (gravity) {
        case NorthWestGravity: case NorthGravity: case NorthEastGravity:
        case SouthWestGravity: case SouthEastGravity:
          ry = frameAttributes.y;
          break;
        default:
          break;
      }
    }
  }
  x = rx;
  y = ry;
}

int CreatePixmapFromXpm(Display* display, char** xpm, Pixmap* pixmap, Pixmap* mask) {
  XSync(display, False);
  int screen = DefaultScreen(display);
  XpmAttributes attributes = {};
  // XPM reads just the fields whose bits are set here, so a new field below needs its bit as well.
  attributes.valuemask = XpmVisual | XpmDepth | XpmExactColors | XpmCloseness;
  attributes.visual = DefaultVisual(display, screen);
  attributes.depth = 1;
  attributes.exactColors = False;
  attributes.closeness = 35000;
  Pixmap image = 0, shape = 0;
  int status = XpmCreatePixmapFromData(display, RootWindow(display, screen), xpm, &image, &shape,
                                       &attributes);
  // A colour error is also a non-success status, and pixmaps may exist by then. Starting both at 0
  // shows which ones to free.
  if (status != XpmSuccess) {
    XtWarning("Could not create pixmap.");
    if (image) XFreePixmap(display, image);
    if (shape) XFreePixmap(display, shape);
    *pixmap = XmUNSPECIFIED_PIXMAP;
    *mask = XmUNSPECIFIED_PIXMAP;
  } else {
    *pixmap = image;
    *mask = shape;
  }
  XpmFreeAttributes(&attributes);
  return status;
}
