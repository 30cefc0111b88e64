// The colour, font and icon tables on real X servers: the test's own 24-bit
// server, and for the full-colormap cases a private 8-bit one.
#include "tests/platform/guisupport/gui_test.h"

#include <Xm/DrawingA.h>
#include <Xm/Label.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/CApplication.h"
#include "tests/ui/stream_capture.h"
#include "tests/ui/warning_capture.h"
#include "ui/CColorTable.h"
#include "ui/CFontTable.h"
#include "ui/CIconTable.h"

namespace {

struct Rgb {
  unsigned r, g, b;  // 8-bit
};

Rgb ColorOf(Display* display, Colormap colormap, Pixel pixel) {
  XColor c;
  c.pixel = pixel;
  XQueryColor(display, colormap, &c);
  return {c.red / 256u, c.green / 256u, c.blue / 256u};
}

Rgb ScreenColor(Display* display, Pixel pixel) {
  return ColorOf(display, DefaultColormap(display, DefaultScreen(display)), pixel);
}

bool Same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A private Xvfb with one 8-bit (PseudoColor) screen. Servers started side
// by side may reach for the same display number and the loser stops, so a
// few tries are made; what the last one said is kept for the failure text.
class EightBitServer {
 public:
  EightBitServer() {
    for (int attempt = 0; attempt < 5 && !display_; ++attempt) {
      if (attempt > 0) usleep(100000 * attempt);
      Start();
    }
  }
  ~EightBitServer() {
    if (display_) XCloseDisplay(display_);
    Stop();
  }
  Display* display() const { return display_; }
  const std::string& log() const { return log_; }

 private:
  void Start() {
    char path[] = "/tmp/qv-xvfb8.XXXXXX";
    int logfd = mkstemp(path);
    if (logfd >= 0) unlink(path);
    int fds[2];
    if (pipe(fds) != 0) {
      if (logfd >= 0) close(logfd);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      if (logfd >= 0) {
        dup2(logfd, 1);
        dup2(logfd, 2);
      }
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x8", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    ssize_t n;
    do {
      n = read(fds[0], buffer, sizeof buffer - 1);
    } while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n > 0) {
      std::string name = ":" + std::string(buffer, strcspn(buffer, "\n"));
      display_ = XOpenDisplay(name.c_str());
    }
    if (!display_) {
      Stop();
      log_.clear();
      if (logfd >= 0) {
        char text[4096];
        ssize_t got = pread(logfd, text, sizeof text, 0);
        if (got > 0) log_.assign(text, static_cast<size_t>(got));
      }
    }
    if (logfd >= 0) close(logfd);
  }
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  Display* display_ = nullptr;
  std::string log_;
};

// Allocates read-only cells of a fresh colormap from `colors` until the
// colormap is full; answers whether it filled up.
template <class Fill>
bool FillColormap(Display* display, Colormap colormap, Fill fill) {
  fill([&](unsigned r, unsigned g, unsigned b) {
    XColor c;
    c.red = static_cast<unsigned short>(r * 257);
    c.green = static_cast<unsigned short>(g * 257);
    c.blue = static_cast<unsigned short>(b * 257);
    return XAllocColor(display, colormap, &c) != 0;
  });
  // Full when a colour surely not yet present cannot be had.
  XColor probe;
  probe.red = 0x1234;
  probe.green = 0x5678;
  probe.blue = 0x9ABC;
  return XAllocColor(display, colormap, &probe) == 0;
}

using qv::GuiTest;

TEST_F(GuiTest, ColorTableNumbersSchemesAndRangeErrors) {
  CColorTable table;
  table.AllocateColors(shell());
  EXPECT_EQ(table.GetColorCount(), 21u);

  // Every palette colour comes out as specified on a true-colour screen.
  const Rgb palette[21] = {{0, 0, 0},       {255, 255, 255}, {0x80, 0, 0},    {0, 0x80, 0},
                           {0x80, 0x80, 0}, {0, 0, 0x80},    {0x99, 0, 0x66}, {0, 0, 255},
                           {255, 0x66, 0xCC}, {255, 0, 0},   {255, 255, 0},   {0, 255, 0},
                           {0, 255, 255},   {0xC0, 0xC0, 0xC0}, {0xE5, 0xE5, 0xE5},
                           {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
                           {0, 0x80, 0x80}, {0x80, 0x80, 0x80}, {255, 255, 0xCC}};
  for (int i = 0; i < 21; ++i)
    EXPECT_TRUE(Same(ScreenColor(display(), table.GetPixel(i)), palette[i])) << "index " << i;

  struct NumberCase {
    int number;
    int index;
    const char* error;
  } numbers[] = {
      {24, 7, ""},  // the progress bar's bar colour: blue
      {7, 13, ""},
      {27, 6, ""},
      {0, 3, ""},
      {28, 0, "asked for color number 28, which is out of range\n"},
      {-1, 0, "asked for color number -1, which is out of range\n"},
  };
  for (const NumberCase& c : numbers) {
    qv::StreamCapture err(2);
    Pixel pixel = table.GetColorByNumber(c.number);
    EXPECT_EQ(err.Take(), c.error) << c.number;
    EXPECT_EQ(pixel, table.GetPixel(c.index)) << c.number;
  }
  EXPECT_TRUE(Same(ScreenColor(display(), table.GetColorByNumber(24)), {0, 0, 255}));

  {
    qv::StreamCapture err(2);
    EXPECT_EQ(table.GetPixel(21), table.GetPixel(0));
    EXPECT_EQ(err.Take(), "asked for color pixel at index number 21, which is out of range\n");
  }

  struct SchemeCase {
    uint32_t scheme;
    bool fixed;
    uint16_t first, second, third;
  } schemes[] = {
      {0, false, 9, 0, 1},   {3, false, 16, 0, 1}, {4, false, 17, 0, 0}, {12, false, 10, 0, 0},
      {15, false, 16, 0, 0}, {16, false, 1, 0, 0}, {99, false, 1, 0, 0}, {3, true, 16, 0, 0},
      {16, true, 16, 0, 0},  {0, true, 16, 0, 0},
  };
  for (const SchemeCase& c : schemes) {
    uint16_t a = 99, b = 99, d = 99;
    table.GetSchemeColorIndexesOrFixed(c.scheme, c.fixed, a, b, d);
    EXPECT_EQ(a, c.first) << c.scheme << (c.fixed ? " fixed" : "");
    EXPECT_EQ(b, c.second) << c.scheme;
    EXPECT_EQ(d, c.third) << c.scheme;
    Pixel p1, p2, p3;
    table.GetSchemePixelsOrFixed(c.scheme, c.fixed, p1, p2, p3);
    EXPECT_EQ(p1, table.GetPixel(c.first));
    EXPECT_EQ(p2, table.GetPixel(c.second));
    EXPECT_EQ(p3, table.GetPixel(c.third));
  }
}

TEST(ClosestColor, FullEightBitColormapGivesNearestCellWithinTolerance) {
  EightBitServer server;
  Display* display = server.display();
  ASSERT_NE(display, nullptr) << "no 8-bit Xvfb: " << server.log();
  int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  ASSERT_EQ(visual->c_class, PseudoColor);
  Window root = RootWindow(display, screen);

  // A five-level colour cube, then greys until the colormap is full.
  Colormap cube = XCreateColormap(display, root, visual, AllocNone);
  const unsigned levels[] = {0x00, 0x40, 0x80, 0xC0, 0xFF};
  ASSERT_TRUE(FillColormap(display, cube, [&](auto alloc) {
    for (unsigned r : levels)
      for (unsigned g : levels)
        for (unsigned b : levels) alloc(r, g, b);
    for (unsigned v = 1; v < 255; ++v)
      if (!alloc(v, v, v)) break;
  }));

  // A colormap of dark colours only: nothing near white.
  Colormap dark = XCreateColormap(display, root, visual, AllocNone);
  ASSERT_TRUE(FillColormap(display, dark, [&](auto alloc) {
    for (unsigned r = 0; r < 16; ++r)
      for (unsigned g = 0; g < 16; ++g) alloc(r, g, 0);
  }));

  struct Case {
    Colormap colormap;
    const char* spec;
    int result;
    Rgb got;
  } cases[] = {
      {cube, "RGB:99/00/66", 0, {0x80, 0x00, 0x80}},  // palette index 6, not in the cube
      // By the distance 3 x (the components' differences) + the difference
      // of the sums, a cube corner beats the plain grey.
      {cube, "RGB:E5/E5/E5", 0, {0xC0, 0xFF, 0xFF}},
      {cube, "RGB:FF/66/CC", 0, {0xFF, 0x80, 0xC0}},
      {cube, "RGB:40/40/40", 0, {0x40, 0x40, 0x40}},  // exactly present
      {dark, "RGB:20/20/20", 0, {0x0F, 0x0F, 0x00}},
      {dark, "RGB:FF/FF/FF", 1, {0, 0, 0}},  // nothing within 35000 per component
      {cube, "no such colour", 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Pixel pixel = 12345;
    int result = AllocNamedOrClosest(display, c.colormap, visual, c.spec, &pixel);
    EXPECT_EQ(result, c.result) << c.spec;
    if (result == 0 && c.result == 0) {
      Rgb got = ColorOf(display, c.colormap, pixel);
      EXPECT_TRUE(Same(got, c.got)) << c.spec << " gave " << got.r << "," << got.g << "," << got.b;
    }
  }
  XFreeColormap(display, cube);
  XFreeColormap(display, dark);
}

// At start-up on a full 8-bit default colormap (the server's own shared
// colours plus dark ones of ours): every palette colour still gets a cell
// within 35000 of it in each component, and nothing is reported.
TEST(ClosestColor, PaletteOnAFullDefaultColormap) {
  EightBitServer server;
  ASSERT_NE(server.display(), nullptr) << "no 8-bit Xvfb";
  int argc = 0;
  Display* display = XtOpenDisplay(qv::TestAppContext(), DisplayString(server.display()),
                                   "qvguitest", "QvGuiTest", nullptr, 0, &argc, nullptr);
  ASSERT_NE(display, nullptr);
  Colormap colormap = DefaultColormap(display, DefaultScreen(display));
  ASSERT_TRUE(FillColormap(display, colormap, [&](auto alloc) {
    for (unsigned r = 0; r < 16; ++r)
      for (unsigned g = 0; g < 16; ++g) alloc(r, g, 0);
  }));
  Widget top = XtVaAppCreateShell(nullptr, "QvGuiTest", applicationShellWidgetClass, display,
                                  nullptr);
  CColorTable table;
  qv::StreamCapture err(2);
  table.AllocateColors(top);
  EXPECT_EQ(err.Take(), "");
  for (uint32_t i = 0; i < CColorTable::kColorCount; ++i) {
    XColor wanted, got;
    ASSERT_TRUE(XParseColor(display, colormap, CColorTable::GetColorSpec(i), &wanted));
    got.pixel = table.GetPixel(static_cast<int>(i));
    XQueryColor(display, colormap, &got);
    EXPECT_LE(std::abs(got.red - wanted.red), 35000) << CColorTable::GetColorSpec(i);
    EXPECT_LE(std::abs(got.green - wanted.green), 35000) << CColorTable::GetColorSpec(i);
    EXPECT_LE(std::abs(got.blue - wanted.blue), 35000) << CColorTable::GetColorSpec(i);
  }
  XtDestroyWidget(top);
  XtCloseDisplay(display);
}

TEST_F(GuiTest, PixelConverterAllocatesNamesAndWarnsOfBadOnes) {
  RegisterPixelConverter();
  RegisterPixelConverter();  // a second registration changes nothing
  qv::WarningCapture warnings(app());
  Widget good = XtVaCreateWidget("good", xmLabelWidgetClass, shell(), XtVaTypedArg, XmNbackground,
                                 XmRString, "RGB:00/80/80", 13, nullptr);
  Pixel background = 0;
  XtVaGetValues(good, XmNbackground, &background, nullptr);
  EXPECT_TRUE(Same(ScreenColor(display(), background), {0, 0x80, 0x80}));
  EXPECT_TRUE(warnings.Texts().empty());

  // Core's symbolic defaults keep working: a new shell converts
  // "XtDefaultBackground" without a warning.
  Widget other = XtVaAppCreateShell("other", "Other", topLevelShellWidgetClass, display(), nullptr);
  EXPECT_TRUE(warnings.Texts().empty()) << warnings.Texts().front();
  XtDestroyWidget(other);

  XtVaCreateWidget("bad", xmLabelWidgetClass, shell(), XtVaTypedArg, XmNbackground, XmRString,
                   "no-such-colour", 15, nullptr);
  EXPECT_TRUE(warnings.Contains("malformed or unrecognized color name 'no-such-colour'."));
  // The converter itself, as the toolkit calls it: storage too small for a
  // pixel gets the size it needs and the conversion fails; no storage gets
  // the converter's own.
  Colormap colormap = DefaultColormap(display(), DefaultScreen(display()));
  Visual* visual = DefaultVisual(display(), DefaultScreen(display()));
  Widget self = good;
  XrmValue args[3] = {{sizeof(Widget), reinterpret_cast<XPointer>(&self)},
                      {sizeof(Colormap), reinterpret_cast<XPointer>(&colormap)},
                      {sizeof(Visual*), reinterpret_cast<XPointer>(&visual)}};
  Cardinal argCount = 3;
  char blue[] = "RGB:00/00/FF";
  XrmValue from = {sizeof blue, blue};
  uint32_t small = 0;
  XrmValue to = {sizeof small, reinterpret_cast<XPointer>(&small)};
  XtPointer data = nullptr;
  EXPECT_FALSE(CColorTable::ConvertStringToPixel(display(), args, &argCount, &from, &to, &data));
  EXPECT_EQ(to.size, sizeof(Pixel));
  XrmValue none = {0, nullptr};
  ASSERT_TRUE(CColorTable::ConvertStringToPixel(display(), args, &argCount, &from, &none, &data));
  ASSERT_NE(none.addr, nullptr);
  EXPECT_EQ(none.size, sizeof(Pixel));
  EXPECT_TRUE(Same(ScreenColor(display(), *reinterpret_cast<Pixel*>(none.addr)), {0, 0, 255}));

  // Before it, the toolkit's string-conversion warning (whose text Xt will
  // not format for a root user, so only its presence is checked).
  EXPECT_GE(warnings.Texts().size(), 2u);
}

struct IconSize {
  int id, width, height;
};

void ExpectSize(Display* display, Pixmap pixmap, int width, int height, const std::string& what) {
  Window root;
  int x, y;
  unsigned w = 0, h = 0, border, depth;
  ASSERT_TRUE(XGetGeometry(display, pixmap, &root, &x, &y, &w, &h, &border, &depth)) << what;
  EXPECT_EQ(static_cast<int>(w), width) << what;
  EXPECT_EQ(static_cast<int>(h), height) << what;
}

Pixel PixelAt(Display* display, Pixmap pixmap, int x, int y) {
  XImage* image = XGetImage(display, pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
  Pixel p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

TEST_F(GuiTest, IconTableLooksUpIdsAndMakesImagesOfTheListedSizes) {
  CIconTable table;
  {
    qv::StreamCapture err(2);
    table.Init(shell());
    EXPECT_EQ(err.Take(), "");  // no id twice
  }
  EXPECT_EQ(table.GetIconCount(), 162);
  EXPECT_EQ(CIconTable::GetIdAtIndex(0), 1041);
  EXPECT_EQ(CIconTable::GetIdAtIndex(161), 238);
  for (int i = 0; i < 162; ++i)
    EXPECT_EQ(table.FindIndex(CIconTable::GetIdAtIndex(i)), i) << i;

  const IconSize sizes[] = {
      {1041, 16, 16}, {101, 18, 16},  {168, 18, 16},  {104, 16, 16},  {1094, 16, 12},
      {1097, 16, 12}, {1080, 32, 32}, {199, 32, 32},  {185, 50, 50},  {193, 50, 50},
      {201, 32, 16},  {202, 32, 16},  {2136, 364, 34}, {214, 380, 215}, {215, 16, 16},
      {222, 9, 2},    {225, 3, 8},    {227, 13, 8},   {229, 9, 8},    {231, 9, 7},
      {233, 9, 3},    {235, 16, 16},  {1153, 16, 16}, {2137, 16, 16},
  };
  for (const IconSize& s : sizes) {
    Pixmap pixmap, mask;
    table.GetIcon(s.id, &pixmap, &mask);
    ASSERT_NE(pixmap, static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP)) << s.id;
    ExpectSize(display(), pixmap, s.width, s.height, "icon " + std::to_string(s.id));
    EXPECT_EQ(table.GetIconPixmap(s.id), pixmap) << "made once, kept";
  }

  // An unknown id: the not-found line and the image of id 1041.
  {
    qv::StreamCapture err(2);
    EXPECT_EQ(table.GetIconPixmap(9999), table.GetIconPixmap(1041));
    Pixmap p = 0, m = 0;
    int index = -1;
    table.GetIconAndIndex(9999, &p, &m, &index);
    EXPECT_EQ(index, 0);
    table.FreeIcon(9999);
    EXPECT_EQ(err.Take(), "Could not find icon with id = 9999\n"
                          "Could not find icon with id = 9999\n"
                          "Could not find icon with id = 9999\n");
  }

  // Id 238 has no image: the unspecified pixmap, never read data.
  EXPECT_EQ(table.GetIconPixmap(238), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
  EXPECT_EQ(table.GetMaskByIndex(table.FindIndex(238)), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));

  // A freed icon is made again on its next use, at the same size.
  table.FreeIcon(1044);
  Pixmap again = table.GetIconPixmap(1044);
  ExpectSize(display(), again, 16, 16, "icon 1044 made again");
}

TEST_F(GuiTest, IconOnBackgroundIsANewPixmapTheCallerOwns) {
  CIconTable table;
  table.Init(shell());
  Colormap colormap = DefaultColormap(display(), DefaultScreen(display()));
  XColor green;
  ASSERT_TRUE(XParseColor(display(), colormap, "RGB:00/FF/00", &green));
  ASSERT_TRUE(XAllocColor(display(), colormap, &green));

  // The bell (1044): its corner is transparent, its body yellow.
  Pixmap bell = table.GetIconOnBackground(1044, green.pixel);
  ASSERT_NE(bell, table.GetIconPixmap(1044));
  ExpectSize(display(), bell, 16, 16, "bell on green");
  EXPECT_EQ(PixelAt(display(), bell, 0, 0), green.pixel);
  EXPECT_TRUE(Same(ScreenColor(display(), PixelAt(display(), bell, 7, 6)), {0xF8, 0xD8, 0x30}));
  XFreePixmap(display(), bell);

  // A missing id: a new pixmap of icon 1041 on the background, which the
  // caller frees without touching the table's own image.
  Pixmap missing;
  {
    qv::StreamCapture err(2);
    missing = table.GetIconOnBackground(4242, green.pixel);
    EXPECT_EQ(err.Take(), "Could not find icon with id = 4242\n");
  }
  ASSERT_NE(missing, table.GetIconPixmap(1041));
  ExpectSize(display(), missing, 16, 16, "missing id on green");
  XFreePixmap(display(), missing);
  XSync(display(), False);
  ExpectSize(display(), table.GetIconPixmap(1041), 16, 16, "the table's 1041 still there");

  // Id 238: the unspecified pixmap.
  EXPECT_EQ(table.GetIconOnBackground(238, green.pixel), static_cast<Pixmap>(XmUNSPECIFIED_PIXMAP));
}

TEST_F(GuiTest, LowBandwidthSwapsTheLogoForTheSplashPicture) {
  struct Case {
    const char* lowBandwidth;
    int width, height;
    const char* out;
  } cases[] = {
      {"False", 16, 16, ""},
      {"True", 380, 215, " using low bandwidth: swapped logo for splash screen\n"},
  };
  for (const Case& c : cases) {
    qv::AddResourceLines({std::string("qvguitest.preferences.lowBandwidth: ") + c.lowBandwidth});
    auto application = std::make_unique<CApplication>(shell(), app(), 0, nullptr);
    ASSERT_EQ(application->IsLowBandwidth(), std::string(c.lowBandwidth) == "True");
    CIconTable* table = application->GetIconTable();
    ASSERT_NE(table, nullptr);
    qv::StreamCapture out(1);
    Pixmap logo = table->GetIconOnBackground(215, WhitePixel(display(), DefaultScreen(display())));
    EXPECT_EQ(out.Take(), c.out);
    ExpectSize(display(), logo, c.width, c.height, std::string("215, lowBandwidth ") + c.lowBandwidth);
    XFreePixmap(display(), logo);
  }
  qv::AddResourceLines({"qvguitest.preferences.lowBandwidth: False"});
}

TEST_F(GuiTest, FontTableReadsItsSubresources) {
  qv::AddResourceLines({"qvguitest.ombrelFontTable.eventFont: 6x13",
                        "qvguitest.ombrelFontTable.fontTestResource: 42"});
  CFontTable table;
  EXPECT_EQ(table.GetFontStruct(0), nullptr);
  EXPECT_EQ(table.GetFontId(0), 0u);
  table.Load(shell());
  EXPECT_EQ(table.GetTestValue(), 42);
  for (int entry = 0; entry < 4; ++entry) {
    ASSERT_NE(table.GetFontStruct(entry), nullptr) << entry;
    EXPECT_EQ(table.GetFontId(entry), table.GetFontStruct(entry)->fid) << entry;
  }
  // 6x13 is 6 pixels a character.
  EXPECT_EQ(XTextWidth(table.GetFontStruct(1), "abcd", 4), 24);
  // Entries above 3 give the heading font.
  EXPECT_EQ(table.GetFontStruct(7), table.GetFontStruct(0));
  EXPECT_EQ(table.GetFontId(4), table.GetFontId(0));
  qv::AddResourceLines({"qvguitest.ombrelFontTable.fontTestResource: 100"});
}

TEST_F(GuiTest, ApplicationFillsItsTablesAtStartAndFreesThemAtExit) {
  {
    CApplication application(shell(), app(), 0, nullptr);
    ASSERT_NE(application.GetColorTable(), nullptr);
    ASSERT_NE(application.GetIconTable(), nullptr);
    ASSERT_NE(application.GetFontTable(), nullptr);
    EXPECT_TRUE(Same(ScreenColor(display(), application.GetColorTable()->GetPixel(7)), {0, 0, 255}));
    EXPECT_EQ(application.GetIconTable()->FindIndex(2137), 160);
    EXPECT_NE(application.GetFontTable()->GetFontStruct(0), nullptr);
    EXPECT_EQ(application.GetFontTable()->GetTestValue(), 100);
  }
  // The address sanitizer reports any table the application left behind.
  EXPECT_EQ(CApplicationBase::GetApplication(), nullptr);
}

// Every icon on one sheet, each on a light background with its id under it.
TEST_F(GuiTest, IconSheetScreenshot) {
  CIconTable table;
  table.Init(shell());
  const int columns = 18, cellWidth = 62, cellHeight = 74;
  const int width = columns * cellWidth + 20, height = 10 * cellHeight + 240;
  Screen* screen = XtScreen(shell());
  Pixmap sheet = XCreatePixmap(display(), RootWindowOfScreen(screen), width, height,
                               DefaultDepthOfScreen(screen));
  GC gc = XCreateGC(display(), sheet, 0, nullptr);
  XColor paper;
  XParseColor(display(), DefaultColormapOfScreen(screen), "RGB:E8/EC/F0", &paper);
  XAllocColor(display(), DefaultColormapOfScreen(screen), &paper);
  XSetForeground(display(), gc, paper.pixel);
  XFillRectangle(display(), sheet, gc, 0, 0, width, height);
  XSetForeground(display(), gc, BlackPixelOfScreen(screen));
  XFontStruct* font = XLoadQueryFont(display(), "fixed");
  ASSERT_NE(font, nullptr);
  XSetFont(display(), gc, font->fid);

  int cell = 0, bigX = 10;
  for (int i = 0; i < table.GetIconCount(); ++i) {
    int id = CIconTable::GetIdAtIndex(i);
    Pixmap icon = table.GetIconOnBackground(id, paper.pixel);
    unsigned w = 0, h = 0;
    if (icon != XmUNSPECIFIED_PIXMAP) {
      Window root;
      int x, y;
      unsigned border, depth;
      XGetGeometry(display(), icon, &root, &x, &y, &w, &h, &border, &depth);
    }
    int x, y, textX, textY;
    if (w > 50) {  // the logo and the splash picture go below the grid
      x = bigX;
      y = 10 * cellHeight + 10;
      bigX += w + 20;
      textX = x;
      textY = y + static_cast<int>(h) + 14;
    } else {  // a grid cell: the icon centred over its id
      int left = 10 + (cell % columns) * cellWidth, top = 10 + (cell / columns) * cellHeight;
      x = left + (cellWidth - static_cast<int>(w)) / 2;
      y = top + (50 - static_cast<int>(h)) / 2;
      textX = left + 16;
      textY = top + 64;
      ++cell;
    }
    if (icon != XmUNSPECIFIED_PIXMAP) {
      XCopyArea(display(), icon, sheet, gc, 0, 0, w, h, x, y);
      XFreePixmap(display(), icon);
    }
    std::string label = std::to_string(id);
    XDrawString(display(), sheet, gc, textX, textY, label.c_str(), static_cast<int>(label.size()));
  }
  EXPECT_EQ(cell, 160);  // every small icon and the empty 238 in the grid

  Widget area = XtVaCreateManagedWidget("sheet", xmDrawingAreaWidgetClass, shell(), XmNwidth, width,
                                        XmNheight, height, XmNbackgroundPixmap, sheet, nullptr);
  ASSERT_TRUE(qv::ShowAndWait(area));
  qv::ProcessPending();
  EXPECT_NE(qv::SaveScreenshot(XtWindow(shell()), "icon-table-sheet"), "");
  XFreeFont(display(), font);
  XFreeGC(display(), gc);
}

}  // namespace
