/*
 * Drives the grid tests on a real X display and reads back what was painted. One application
 * context and display are opened on first use and shared by the whole process, while each test
 * gets its own shell. Synthetic events are kept in g_events and handed straight to
 * XtDispatchEvent; the callbacks they cause are noted in the test's calls_ through recorders set
 * up by Record. A test makes its grid, then calls Show before it sends events or reads pixels,
 * since both need a window. Screenshots are written as PNG files, put together here with zlib.
 */
#include "tests/platform/grid/grid_fixture.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>

// Motif and Xt keep caches, converters and per-display records for the
// life of the process; they are not leaks of the code under test.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libXm.so\n"
         "leak:libXt.so\n"
         "leak:libX11.so\n"
         "leak:libXft.so\n"
         "leak:libfontconfig.so\n";
}

namespace gridtest {

namespace {

// Both are set by App on its first call; going through App() or Dpy() makes sure the display is
// open.
XtAppContext g_app = nullptr;
Display *g_dpy = nullptr;

// Dispatched events must outlive the callbacks that keep a pointer to them.
std::deque<XEvent> g_events;

// Reads the call data as XmLGridCallbackStruct, so only callback lists that pass this structure
// may be recorded. The event is kept as a pointer, which for events made by NewEvent stays good
// until TearDown.
void OnCallback(Widget w, XtPointer client, XtPointer call) {
  (void)w;
  auto *rec = static_cast<std::pair<std::vector<Call> *, std::string> *>(client);
  auto *cbs = static_cast<XmLGridCallbackStruct *>(call);
  rec->first->push_back({rec->second, cbs->reason, cbs->rowType, cbs->row, cbs->column,
                         cbs->event});
}

// Owns the records that the widgets' callbacks point to, so they may be deleted only after the
// shell is destroyed.
std::vector<std::pair<std::vector<Call> *, std::string> *> g_recorders;

// PNG stores numbers with the high byte first: 300 becomes 00 00 01 2C.
void PutU32(std::string &s, uint32_t v) {
  for (int i = 3; i >= 0; i--) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The length counts the data alone, but the checksum covers type and data. An empty IEND therefore
// has length 0 and a checksum over its four letters.
void Chunk(FILE *f, const char *type, const std::string &data) {
  std::string out;
  PutU32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  PutU32(out, static_cast<uint32_t>(
                  crc32(0, reinterpret_cast<const Bytef *>(body.data()), body.size())));
  fwrite(out.data(), 1, out.size(), f);
}

}  // namespace

XtAppContext App() {
  if (!g_app) {
    XtToolkitInitialize();
    g_app = XtCreateApplicationContext();
    int argc = 0;
    g_dpy = XtOpenDisplay(g_app, nullptr, "gridtest", "GridTest", nullptr, 0, &argc, nullptr);
    if (!g_dpy) {
      fprintf(stderr, "cannot open the display\n");
      abort();
    }
    // Clicks are judged by the times written into the events, so a test makes or avoids a double
    // click by its choice of times, not by how fast it runs.
    XtSetMultiClickTime(g_dpy, 600);
  }
  return g_app;
}

Display *Dpy() {
  App();
  return g_dpy;
}

// XSync waits until the server has handled the requests sent so far, so the events they cause are
// queued before the loop. Only X events are taken; timers do not run here.
void Flush() {
  XSync(Dpy(), False);
  while (XtAppPending(App()) & XtIMXEvent) XtAppProcessEvent(App(), XtIMXEvent);
}

void GridTest::SetUp() {
  App();
  NewShell();
}

void GridTest::NewShell() {
  if (shell_) {
    XtDestroyWidget(shell_);
    Flush();
  }
  shell_ = XtVaAppCreateShell("gridtest", "GridTest", applicationShellWidgetClass, Dpy(),
                              XtNwidth, 400, XtNheight, 300, nullptr);
}

void GridTest::TearDown() {
  if (shell_) XtDestroyWidget(shell_);
  shell_ = nullptr;
  Flush();
  // Comes after the shell is destroyed and the queue drained, because callbacks may use the
  // records and events until then.
  for (auto *r : g_recorders) delete r;
  g_recorders.clear();
  g_events.clear();
}

// Uses the current shell and sets the size on it, which the shell passes on to its child. Call
// NewShell before making a second grid, as Show waits for the first child only.
Widget GridTest::MakeGrid(WidgetClass cls, int width, int height, ArgList args, Cardinal n) {
  XtVaSetValues(shell_, XtNwidth, width, XtNheight, height, nullptr);
  Widget w = XtCreateManagedWidget("grid", cls, shell_, args, n);
  return w;
}

void GridTest::Show() {
  XtRealizeWidget(shell_);
  Widget child = nullptr;
  WidgetList kids;
  Cardinal nk = 0;
  XtVaGetValues(shell_, XtNchildren, &kids, XtNnumChildren, &nk, nullptr);
  if (nk > 0) child = kids[0];
  // A window is viewable only when its ancestors are mapped too, so checking the child covers the
  // shell. The default bound is 400 rounds of 5 ms, about 2 seconds.
  bool ok = WaitFor([&] {
    XWindowAttributes a;
    Widget w = child ? child : shell_;
    return XGetWindowAttributes(Dpy(), XtWindow(w), &a) && a.map_state == IsViewable;
  });
  ASSERT_TRUE(ok) << "the test window never became viewable";
}

void GridTest::Record(Widget w, const char *list) {
  auto *rec = new std::pair<std::vector<Call> *, std::string>(&calls_, list);
  g_recorders.push_back(rec);
  XtAddCallback(w, list, OnCallback, rec);
}

// Columns and rows are created before the strings are set, because a cell must exist to be
// addressed.
void GridTest::Fill(Widget grid, int rows, int cols, int colWidth) {
  XtVaSetValues(grid, xml::res::columns, cols, nullptr);
  for (int c = 0; c < cols; c++)
    XtVaSetValues(grid, xml::res::column, c, xml::res::columnWidth, colWidth, nullptr);
  XmLGridAddRows(grid, xml::Content, -1, rows);
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < cols; c++) {
      char text[32];
      snprintf(text, sizeof text, "r%dc%d", r, c);
      XmString s = XmStringCreateLocalized(text);
      XtVaSetValues(grid, xml::res::row, r, xml::res::column, c, xml::res::cellString, s,
                    nullptr);
      XmStringFree(s);
    }
}

static XEvent &NewEvent(Widget w, int type) {
  // Adding at the end of a deque does not move its elements, so pointers to earlier events stay
  // valid.
  g_events.emplace_back();
  XEvent &e = g_events.back();
  memset(&e, 0, sizeof e);
  e.type = type;
  e.xany.display = XtDisplay(w);
  e.xany.window = XtWindow(w);
  return e;
}

static void FillButton(XEvent &e, Widget w, int x, int y, Time t, unsigned state,
                       unsigned button) {
  e.xbutton.root = RootWindowOfScreen(XtScreen(w));
  e.xbutton.subwindow = None;
  e.xbutton.time = t;
  e.xbutton.x = x;
  e.xbutton.y = y;
  e.xbutton.x_root = x;
  e.xbutton.y_root = y;
  e.xbutton.state = state;
  e.xbutton.button = button;
  e.xbutton.same_screen = True;
}

void GridTest::Press(Widget w, int x, int y, Time t, unsigned state, unsigned button) {
  XEvent &e = NewEvent(w, ButtonPress);
  FillButton(e, w, x, y, t, state, button);
  XtDispatchEvent(&e);
}

void GridTest::Release(Widget w, int x, int y, Time t, unsigned state, unsigned button) {
  XEvent &e = NewEvent(w, ButtonRelease);
  // In X the state tells which buttons were down just before the event, so a release includes its
  // own button and a press does not.
  unsigned mask = button == Button1 ? Button1Mask : button == Button3 ? Button3Mask : 0;
  FillButton(e, w, x, y, t, state | mask, button);
  XtDispatchEvent(&e);
}

void GridTest::Motion(Widget w, int x, int y, Time t, unsigned state) {
  XEvent &e = NewEvent(w, MotionNotify);
  e.xmotion.root = RootWindowOfScreen(XtScreen(w));
  e.xmotion.time = t;
  e.xmotion.x = x;
  e.xmotion.y = y;
  e.xmotion.x_root = x;
  e.xmotion.y_root = y;
  e.xmotion.state = state;
  e.xmotion.same_screen = True;
  XtDispatchEvent(&e);
}

void GridTest::Key(Widget w, KeySym sym, unsigned state, Time t) {
  XEvent &e = NewEvent(w, KeyPress);
  e.xkey.root = RootWindowOfScreen(XtScreen(w));
  e.xkey.time = t;
  e.xkey.state = state;
  // The event carries a key, not a symbol, so a symbol that needs Shift also needs ShiftMask in
  // `state`.
  e.xkey.keycode = XKeysymToKeycode(XtDisplay(w), sym);
  e.xkey.same_screen = True;
  XtDispatchEvent(&e);
}

int GridTest::RowY(Widget grid, int row) {
  // Walk the rows with the lookup itself: the first y that maps to `row`.
  Dimension h = 0;
  XtVaGetValues(grid, XtNheight, &h, nullptr);
  int first = -1, last = -1;
  for (int y = 0; y < h; y++) {
    unsigned char rt, ct;
    int r, c;
    if (XmLGridXYToRowColumn(grid, ColX(grid, 0), y, &rt, &r, &ct, &c) == 0 &&
        rt == xml::Content && r == row) {
      if (first < 0) first = y;
      last = y;
    }
  }
  // If y 20 to 37 map to the row, the answer is 28; a row not in view gives -1.
  return first < 0 ? -1 : (first + last) / 2;
}

// With a shadow of 2 and columns of 80, column 1 gives 2 + 80 + 40 = 122. This holds while the
// grid is not scrolled sideways.
int GridTest::ColX(Widget grid, int column) {
  Dimension st = 0;
  XtVaGetValues(grid, XmNshadowThickness, &st, nullptr);
  int x = st;
  for (int c = 0; c < column; c++) {
    Dimension cw = 0;
    XtVaGetValues(grid, xml::res::column, c, xml::res::columnWidth, &cw, nullptr);
    x += cw;
  }
  Dimension cw = 0;
  XtVaGetValues(grid, xml::res::column, column, xml::res::columnWidth, &cw, nullptr);
  return x + cw / 2;
}

std::vector<int> GridTest::Selected(Widget grid) {
  int n = XmLGridGetSelectedRowCount(grid);
  std::vector<int> rows(n);
  if (n) XmLGridGetSelectedRows(grid, rows.data(), n);
  return rows;
}

Pixel GridTest::PixelAt(Widget w, int x, int y) {
  XSync(XtDisplay(w), False);
  XImage *img = XGetImage(XtDisplay(w), XtWindow(w), x, y, 1, 1, AllPlanes, ZPixmap);
  // A failed read gives a value with all bits set, since 0 can be a real pixel.
  if (!img) return ~0UL;
  Pixel p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return p;
}

Pixel GridTest::Color(const char *name) {
  XColor c, exact;
  Colormap cmap = DefaultColormapOfScreen(XtScreen(shell_));
  if (!XAllocNamedColor(Dpy(), cmap, name, &c, &exact)) return 0;
  return c.pixel;
}

std::string GridTest::Screenshot(Widget w, const std::string &name) {
  Flush();
  std::string dir = std::string(QV_BINARY_DIR) + "/screenshots";
  mkdir(dir.c_str(), 0755);
  std::string path = dir + "/" + name + ".png";
  XWindowAttributes a;
  XGetWindowAttributes(XtDisplay(w), XtWindow(w), &a);
  XImage *img = XGetImage(XtDisplay(w), XtWindow(w), 0, 0, a.width, a.height, AllPlanes,
                          ZPixmap);
  if (!img) return "";
  std::string raw;
  // Each line is one filter byte and three bytes per pixel, so 360 by 180 pixels make 180 * 1081 =
  // 194580 bytes. The shifts below expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to
  // 7.
  for (int y = 0; y < a.height; y++) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < a.width; x++) {
      Pixel p = XGetPixel(img, x, y);
      raw.push_back(static_cast<char>((p & img->red_mask) >> 16));
      raw.push_back(static_cast<char>((p & img->green_mask) >> 8));
      raw.push_back(static_cast<char>(p & img->blue_mask));
    }
  }
  XDestroyImage(img);
  // The buffer starts at the worst-case size; compress2 puts the real length in `size`, and
  // `packed` is then cut to it.
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef *>(&packed[0]), &size,
            reinterpret_cast<const Bytef *>(raw.data()), raw.size(), 6);
  packed.resize(size);
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return "";
  fwrite("\x89PNG\r\n\x1a\n", 1, 8, f);
  std::string ihdr;
  PutU32(ihdr, static_cast<uint32_t>(a.width));
  PutU32(ihdr, static_cast<uint32_t>(a.height));
  // The length 5 is given because the zero bytes would otherwise end the string early.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  Chunk(f, "IHDR", ihdr);
  Chunk(f, "IDAT", packed);
  Chunk(f, "IEND", "");
  fclose(f);
  return path;
}

}  // namespace gridtest
