// The address book over a store of 20,000 entries: the count and fetch of
// the largest letter group through the filter beside the floor of the
// store's own selection and enumeration of the same expression, and the
// frame's three-key sort of every entry beside std::sort of the same keys
// as plain strings. Then the address-book window itself on that book and
// on one of 100,000 entries, each beside its floor (see below).
//
// The window's part runs under an X server (make bench runs it under a
// private Xvfb).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "bench/bench_abook.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <Xm/Xm.h>

#include "addressbook/CAddrBookView.h"
#include "addressbook/CAddrBookWindow.h"
#include "addressbook/core/KDR_AdBookPrefs.h"
#include "app/CApplication.h"
#include "data/KDR_ABSearchChoice.h"
#include "platform/grid/XmLGrid.h"
#include "prefs/KDR_GenPrefsDlog.h"
#include "ui/CWindow.h"

#include "addressbook/core/KDR_AddrBookFilter.h"
#include "addressbook/core/KDR_AddrBookFrame.h"
#include "addressbook/core/KDR_AddrBookGrouping.h"
#include "data/KDR_ABSubRec.h"
#include "data/KDR_Database.h"
#include "data/KDR_SharedData.h"
#include "foundation/CMotifProfile.h"
#include "foundation/KDR_AutoList.h"
#include "lib/api/api_abentry.h"
#include "lib/api/api_abook.h"
#include "lib/api/api_frame.h"

namespace {

constexpr int kEntries = 20000;

// One store for every benchmark of the run: made off-line in a temporary
// folder, the address-book session on it, a book of 20,000 entries whose
// last names start with letters drawn unevenly.
struct Book {
  ABBenchStore store;
  ABStoreDatabase* db = nullptr;
  VELAPI_xAddressBookId id{};
  KDR_ABGroupDef largest;
  uint32_t largestCount = 0;
  std::vector<std::tuple<std::string, std::string, std::string>> keys;

  bool Open() {
    if (!store.Open("/tmp/qvbabXXXXXX")) return false;
    db = store.db.get();
    try {
      id = store.MakeBook("Everyone");
      store.AddEntries(id, kEntries);
      FindLargestGroup();
    } catch (int) {
      return false;
    }
    ABNameDraw draw;
    for (int i = 0; i < kEntries; ++i) {
      ABDrawnNames n = draw.Next();
      keys.emplace_back(n.last, n.first, n.company);
    }
    return true;
  }

  void FindLargestGroup() {
    KDR_AddrBookGrouping grouping(2, 3);
    for (uint32_t g = 0; g < grouping.GetGroupCount(); ++g) {
      KDR_ABGroupDef def;
      grouping.GetGroup(g, def);
      def.GetFilter().SetAddressBookId(id);
      uint32_t count = def.GetFilter().CountEntries();
      if (count > largestCount) {
        largestCount = count;
        grouping.GetGroup(g, largest);
      }
    }
  }
};

Book& TheBook() {
  static Book book;
  static bool opened = book.Open();
  (void)opened;
  return book;
}

void BM_GroupCountAndFetch(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  KDR_SharedData* cache = book.db->GetSharedData();
  uint32_t fetched = 0;
  for (auto _ : state) {
    KDR_AddrBookFilter filter = book.largest.GetFilter();
    filter.SetAddressBookId(book.id);
    uint32_t count = filter.CountEntries();
    KDR_ABEntryMap* map = nullptr;
    filter.FetchHeldResults(&map);
    fetched = map->GetSize();
    benchmark::DoNotOptimize(count);
    state.PauseTiming();
    cache->NotifyChanges(nullptr, true);
    state.ResumeTiming();
  }
  state.counters["entries"] = fetched;
  state.SetItemsProcessed(state.iterations() * fetched);
}
BENCHMARK(BM_GroupCountAndFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the store's selection of the same expression and the
// enumeration of every entry it selected.
void BM_GroupFloor(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  const KDR_ABSearchChoiceSet& set = book.largest.GetFilter()[0];
  std::string text = set.expression.GetBuffer();
  BA_PTR session = book.db->GetABSession();
  uint32_t fetched = 0;
  for (auto _ : state) {
    uint32_t setId = 0, count = 0;
    uint8_t more = 0;
    VELAPI_xFHId last{};
    std::vector<char> expression(text.begin(), text.end());
    expression.push_back('\0');
    if (::NewABEntrySelect(session, 0, book.id, 0, expression.data(), nullptr, 0xFFFFFFF0u,
                           set.indexNumber, nullptr, &last, &setId, &count, &more) != 0) {
      state.SkipWithError("select failed");
      break;
    }
    fetched = 0;
    uint8_t end = 0;
    for (bool first = true; end == 0; first = false) {
      BK_LIST list = nullptr;
      KDR_AutoList holder(list);
      if (::ABEntryEnum(session, first ? 1 : 2, 0, setId, count + 1, &list, &end) != 0) break;
      uint32_t n = 0;
      BK_ListGetElemNum(list, &n);
      fetched += n;
    }
    SetDeleteById(session, 0, setId);
    benchmark::DoNotOptimize(fetched);
  }
  state.counters["entries"] = fetched;
  state.SetItemsProcessed(state.iterations() * fetched);
}
BENCHMARK(BM_GroupFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// Every entry of the book, as the cache holds them.
void AllEntries(Book& book, KDR_ABEntryMap& out) {
  KDR_AddrBookFilter all;
  all.SetAddressBookId(book.id);
  uint32_t index = all.AddSet();
  all[index].expression = "*";
  KDR_ABEntryMap* map = nullptr;
  all.GetEntries(&map);
  out = *map;
}

void BM_SortThreeKeys(benchmark::State& state) {
  Book& book = TheBook();
  if (book.largestCount == 0) {
    state.SkipWithError("the store could not be made");
    return;
  }
  KDR_ABEntryMap entries;
  AllEntries(book, entries);
  KDR_AddrBookFrame frame(book.db, kABOwner, 1, book.id, KDR_VIEW_ADDRESSBOOK, false, false,
                          true, "20261215");
  KDR_ADBOOK_PREFS& prefs = frame.GetPrefs();
  prefs.Columns[0] = 2;
  prefs.Columns[1] = 3;
  prefs.Columns[2] = 8;
  prefs.NumColumns = 3;
  prefs.SortKeys[0] = 0;
  prefs.SortKeys[1] = 1;
  prefs.SortKeys[2] = 2;
  for (auto _ : state) {
    state.PauseTiming();
    KDR_ABEntryMap map(entries);
    state.ResumeTiming();
    frame.SortAddrBookEntries(map);
    benchmark::DoNotOptimize(map);
  }
  state.counters["entries"] = entries.GetSize();
  state.SetItemsProcessed(state.iterations() * entries.GetSize());
}
BENCHMARK(BM_SortThreeKeys)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: std::sort of the same three keys as plain strings.
void BM_SortFloor(benchmark::State& state) {
  Book& book = TheBook();
  if (book.keys.empty()) {
    state.SkipWithError("the store could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto keys = book.keys;
    state.ResumeTiming();
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys);
  }
  state.counters["entries"] = book.keys.size();
  state.SetItemsProcessed(state.iterations() * book.keys.size());
}
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- The window ---------------------------------------------------------------------------------
//
// The address-book window on the book of 20,000 entries (and on one of
// 100,000, made when its benchmarks first run): every letter folder opened,
// the rows re-sorted by a heading, a filter applied, each until the server
// has drawn the result. The floors in the same run: the store's own
// selection and enumeration of the same entries with their row texts made,
// then put into a plain grid as text (or, for the large book, the rows
// drawn with raw Xlib).

constexpr int kLargeEntries = 100000;

// The program's fallback resource lines (continuations joined) in the
// display's database; the application class is the program's own.
void LoadResources(Display* display) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/app/resources/QuorvaneCalendar.ad");
  XrmDatabase db = XtScreenDatabase(DefaultScreenOfDisplay(display));
  std::string line, joined;
  while (std::getline(in, line)) {
    if (joined.empty() && (line.empty() || line[0] == '!')) continue;
    if (!line.empty() && line.back() == '\\') {
      joined += line.substr(0, line.size() - 1);
      continue;
    }
    const std::string whole = joined + line;
    joined.clear();
    XrmPutLineResource(&db, whole.c_str());
  }
}

// A filter criterion typed as the filter dialog's rows give them.
class Criterion : public KDR_ABSearchChoice {
 public:
  Criterion(uint32_t kind, uint32_t qualifier, const char* value)
      : m_k(kind), m_q(qualifier), m_v(value) {}
  void GetChoice(uint32_t& kind, uint32_t& qualifier, KDR_String& value) override {
    kind = m_k;
    qualifier = m_q;
    value = m_v;
  }
  void SetChoice(uint32_t, uint32_t, const KDR_String&) override {}

 private:
  uint32_t m_k, m_q;
  KDR_String m_v;
};

using RowTexts = std::vector<std::array<std::string, 3>>;

// The floor's read: the store's selection of the book's entries by the
// expression on the key, every entry enumerated and its three row texts
// (full name, company, business phone) made as plain strings.
bool ReadRows(BA_PTR session, const VELAPI_xAddressBookId& book, const char* expression,
              uint32_t key, RowTexts& rows) {
  rows.clear();
  uint32_t setId = 0, count = 0;
  uint8_t more = 0;
  VELAPI_xFHId last{};
  std::vector<char> text(expression, expression + std::strlen(expression) + 1);
  if (::NewABEntrySelect(session, 0, book, 0, text.data(), nullptr, 0xFFFFFFF0u, key, nullptr,
                         &last, &setId, &count, &more) != 0)
    return false;
  rows.reserve(count);
  uint8_t end = 0;
  for (bool first = true; end == 0; first = false) {
    BK_LIST list = nullptr;
    KDR_AutoList holder(list);
    if (::ABEntryEnum(session, first ? 1 : 2, 0, setId, count + 1, &list, &end) != 0) break;
    VELAPI_xFHId id;
    VELAPI_AddressBookEntry e;
    for (uint32_t c = BK_ListGetFirst(list, &id, &e); c == 0; c = BK_ListGetNext(list, &id, &e)) {
      std::array<std::string, 3> row;
      row[0] = std::string(e.last_name) + ", " + e.first_name;
      row[1] = e.company.company;
      row[2] = std::string(e.phones.business1.country) + "-" + e.phones.business1.area + "-" +
               e.phones.business1.number;
      rows.push_back(std::move(row));
    }
  }
  SetDeleteById(session, 0, setId);
  return true;
}

struct Scene {
  CApplication* app = nullptr;
  Display* display = nullptr;
  Book* book = nullptr;
  std::unique_ptr<CAddrBookWindow> window;
  // The floor's grid: a shell of the window's size with a plain grid of
  // three columns as wide as the window's.
  Widget floorShell = nullptr;
  Widget floorGrid = nullptr;
  // The large book, made on first use.
  VELAPI_xAddressBookId large{};
  bool largeMade = false;

  bool Open() {
    book = &TheBook();
    if (book->largestCount == 0) return false;
    static XtAppContext context;
    static int argc = 1;
    static char name[] = "bench_addressbook";
    static char* argv[] = {name, nullptr};
    Widget top = XtOpenApplication(&context, "QuorvaneCalendar", nullptr, 0, &argc, argv,
                                   nullptr, applicationShellWidgetClass, nullptr, 0);
    if (top == nullptr) return false;
    display = XtDisplay(top);
    LoadResources(display);
    XtVaSetValues(top, XmNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(top);
    app = new CApplication(top, context, argc, argv);
    CWindow::RegisterActions(context);
    try {
      // The frame reads today's date in the user's zone.
      book->db->TimeZonesLoad();
    } catch (int) {
      return false;
    }
    KDR_GenPrefsDlog::LoadGenPrefs(book->db);
    KDR_AdBookPrefs::LoadPrefs(book->db);
    window.reset(OpenWindow(book->id));
    if (window == nullptr) return false;
    Dimension width = 0, height = 0;
    XtVaGetValues(Tree(), XmNwidth, &width, XmNheight, &height, nullptr);
    floorShell = XtVaAppCreateShell("abfloor", "ABFloor", topLevelShellWidgetClass, display,
                                    XmNwidth, width, XmNheight, height, nullptr);
    floorGrid = XtVaCreateManagedWidget("grid", xmlGridWidgetClass, floorShell,
                                        xml::res::columns, 3, nullptr);
    for (int c = 0; c < 3; ++c)
      XtVaSetValues(floorGrid, xml::res::column, c, xml::res::columnWidth, (width - 20) / 3,
                    nullptr);
    XtRealizeWidget(floorShell);
    return WaitMapped(floorShell);
  }

  XtAppContext Context() const { return app->GetAppContext(); }
  Widget Tree() const { return window->GetView()->GetTree(); }

  // Every event, exposure and time-out handled, the server caught up.
  void Settle() {
    for (int round = 0; round < 3; ++round) {
      XSync(display, False);
      while (XtAppPending(Context()) != 0) XtAppProcessEvent(Context(), XtIMAll);
    }
  }

  bool WaitMapped(Widget shell) {
    for (int i = 0; i < 2000; ++i) {
      Settle();
      XWindowAttributes a;
      if (XtIsRealized(shell) && XGetWindowAttributes(display, XtWindow(shell), &a) != 0 &&
          a.map_state == IsViewable)
        return true;
      usleep(1000);
    }
    return false;
  }

  // A window on the book, shown and drawn; null when it could not be.
  CAddrBookWindow* OpenWindow(const VELAPI_xAddressBookId& id) {
    auto* made = new CAddrBookWindow(id, kABOwner);
    if (!made->IsBuilt() || !WaitMapped(made->GetShell())) {
      delete made;
      return nullptr;
    }
    return made;
  }

  // The cache lets go of the entries no row holds.
  void Purge() {
    KDR_SharedData* cache = book->db->GetSharedData();
    cache->NotifyChanges(nullptr, true);
    cache->PurgeABEntries();
  }

  const VELAPI_xAddressBookId* Large() {
    if (!largeMade) {
      largeMade = true;
      try {
        large = book->store.MakeBook("Public");
        book->store.AddEntries(large, kLargeEntries);
      } catch (int) {
        large = VELAPI_xAddressBookId{};
      }
    }
    return large.number != 0 ? &large : nullptr;
  }

  // The floor's grid made again from the rows, as plain text, and drawn.
  void FillFloorGrid(const RowTexts& rows) {
    XtVaSetValues(floorGrid, xml::res::layoutFrozen, True, nullptr);
    XmLGridDeleteAllRows(floorGrid, xml::Content);
    XmLGridAddRows(floorGrid, xml::Content, -1, static_cast<int>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < 3; ++c) {
        XmString text = XmStringCreateLocalized(const_cast<char*>(rows[r][c].c_str()));
        XtVaSetValues(floorGrid, xml::res::row, static_cast<int>(r), xml::res::column, c,
                      xml::res::cellString, text, nullptr);
        XmStringFree(text);
      }
    }
    XtVaSetValues(floorGrid, xml::res::layoutFrozen, False, nullptr);
    Settle();
  }
};

Scene* TheScene() { return OpenOnce<Scene>(); }

Scene* SceneOrSkip(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) state.SkipWithError("no display, or the store or window could not be made");
  return s;
}

// Every letter folder opened from closed, until drawn.
void BM_WindowOpenFolders(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  CAddrBookView* view = s->window->GetView();
  view->CloseAllFolders();
  s->Settle();
  s->Purge();
  uint32_t rows = 0;
  for (auto _ : state) {
    view->OpenAllFolders();
    s->Settle();
    state.PauseTiming();
    rows = view->GetListBox()->GetRowCount();
    view->CloseAllFolders();
    s->Settle();
    s->Purge();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_WindowOpenFolders)
    ->Name("ABWindow/open_folders/ours")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The floor: every entry of the book selected and enumerated in last-name
// order, and put into the plain grid.
void BM_WindowOpenFoldersFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  RowTexts rows;
  for (auto _ : state) {
    if (!ReadRows(s->book->db->GetABSession(), s->book->id, "*", 1, rows)) {
      state.SkipWithError("select failed");
      break;
    }
    s->FillFloorGrid(rows);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_WindowOpenFoldersFloor)
    ->Name("ABWindow/open_folders/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// With every folder open, a click on the Company heading, then on the
// Full Name heading: each open folder orders its rows again.
void BM_WindowResort(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  CAddrBookView* view = s->window->GetView();
  view->OpenAllFolders();
  s->Settle();
  bool company = false;
  for (auto _ : state) {
    company = !company;
    view->GetListBox()->OnHeadingClick(company ? 1 : 0);
    s->Settle();
  }
  view->GetListBox()->OnHeadingClick(0);
  view->CloseAllFolders();
  s->Settle();
  s->Purge();
  state.counters["rows"] = view->GetListBox()->GetRowCount();
}
BENCHMARK(BM_WindowResort)->Name("ABWindow/resort/ours")->Unit(benchmark::kMillisecond)->Iterations(6);

// The floor: the book's entries selected by the company and the last-name
// index in turn, enumerated and put into the plain grid again.
void BM_WindowResortFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  RowTexts rows;
  bool company = false;
  for (auto _ : state) {
    company = !company;
    if (!ReadRows(s->book->db->GetABSession(), s->book->id, "*", company ? 5 : 1, rows)) {
      state.SkipWithError("select failed");
      break;
    }
    s->FillFloorGrid(rows);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_WindowResortFloor)
    ->Name("ABWindow/resort/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

constexpr char kFilterValue[] = "ar";
constexpr char kFilterExpression[] = "COMPANY == \"ar*\"";

// With every folder open, the filter "Company starts with ar" applied as
// the filter dialog's OK does (the rows made again, open folders open).
void BM_WindowFilter(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  CAddrBookView* view = s->window->GetView();
  KDR_AddrBookFilter& filter = s->window->GetABFrame()->GetFilter();
  view->OpenAllFolders();
  s->Settle();
  uint32_t rows = 0;
  for (auto _ : state) {
    filter.Clear();
    Criterion company(10, KDR_AB_STARTS_WITH, kFilterValue);
    filter.AddChoice(filter.AddSet(), company);
    view->BuildTree();
    s->Settle();
    state.PauseTiming();
    rows = view->GetListBox()->GetRowCount();
    filter.Clear();
    view->BuildTree();
    s->Settle();
    state.ResumeTiming();
  }
  view->CloseAllFolders();
  s->Settle();
  s->Purge();
  state.counters["rows"] = rows;
}
BENCHMARK(BM_WindowFilter)->Name("ABWindow/filter/ours")->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the same expression selected on the company index,
// enumerated and put into the plain grid in place of every entry's row.
void BM_WindowFilterFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  RowTexts rows, all;
  if (!ReadRows(s->book->db->GetABSession(), s->book->id, "*", 1, all))
    return state.SkipWithError("select failed");
  for (auto _ : state) {
    state.PauseTiming();
    s->FillFloorGrid(all);
    state.ResumeTiming();
    if (!ReadRows(s->book->db->GetABSession(), s->book->id, kFilterExpression, 5, rows)) {
      state.SkipWithError("select failed");
      break;
    }
    s->FillFloorGrid(rows);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_WindowFilterFloor)
    ->Name("ABWindow/filter/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// --- The book of 100,000 entries ----------------------------------------------------------------

// The content rows the tree has room for and the height of one, probed.
void VisibleRows(Widget tree, int& count, int& height) {
  Dimension h = 0;
  XtVaGetValues(tree, XmNheight, &h, nullptr);
  int first = -1, firstTop = -1, firstBottom = -1;
  std::set<int> seen;
  for (int y = 0; y < h; ++y) {
    unsigned char rt = 0, ct = 0;
    int r = -1, c = -1;
    if (XmLGridXYToRowColumn(tree, 40, y, &rt, &r, &ct, &c) != 0 || rt != xml::Content) continue;
    seen.insert(r);
    if (first < 0) first = r, firstTop = y;
    if (r == first) firstBottom = y;
  }
  height = firstBottom >= firstTop && first >= 0 ? firstBottom - firstTop + 1 : 16;
  // As many as fit below the heading, whether or not the rows are there.
  count = first >= 0 ? (h - firstTop) / height : static_cast<int>(seen.size());
}

// The window opened on the large book and every folder opened, until the
// first screen is drawn; the window closed and the cache let go between.
void BM_LargeOpen(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  const VELAPI_xAddressBookId* large = s->Large();
  if (large == nullptr) return state.SkipWithError("the large book could not be made");
  uint32_t rows = 0;
  for (auto _ : state) {
    std::unique_ptr<CAddrBookWindow> w(s->OpenWindow(*large));
    if (w == nullptr) {
      state.SkipWithError("the window could not be opened");
      break;
    }
    w->GetView()->OpenAllFolders();
    s->Settle();
    state.PauseTiming();
    rows = w->GetView()->GetListBox()->GetRowCount();
    w.reset();
    s->Settle();
    s->Purge();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_LargeOpen)->Name("ABWindow/open_100000/ours")->Unit(benchmark::kMillisecond)->Iterations(3);

// Raw Xlib into a plain window as large as the tree: a page of rows of
// three texts, each column cleared and written.
struct RawPage {
  Display* display;
  Window window;
  GC gc;
  XFontStruct* font;
  int width, height, rowHeight, rowsShown;

  RawPage(Scene* s, Widget tree) : display(s->display) {
    Dimension w = 0, h = 0;
    XtVaGetValues(tree, XmNwidth, &w, XmNheight, &h, nullptr);
    width = w;
    height = h;
    VisibleRows(tree, rowsShown, rowHeight);
    const int screen = DefaultScreen(display);
    window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                 BlackPixel(display, screen), WhitePixel(display, screen));
    XMapWindow(display, window);
    gc = XCreateGC(display, window, 0, nullptr);
    font = XLoadQueryFont(display, "fixed");
    if (font != nullptr) XSetFont(display, gc, font->fid);
    XSync(display, False);
  }
  ~RawPage() {
    if (font != nullptr) XFreeFont(display, font);
    XFreeGC(display, gc);
    XDestroyWindow(display, window);
    XSync(display, False);
  }
  void Draw(const RowTexts& rows, size_t top) {
    const int screen = DefaultScreen(display);
    XSetForeground(display, gc, WhitePixel(display, screen));
    XFillRectangle(display, window, gc, 0, 0, width, height);
    XSetForeground(display, gc, BlackPixel(display, screen));
    for (int r = 0; r < rowsShown && top + r < rows.size(); ++r) {
      const int y = (r + 1) * rowHeight - 4;
      for (int c = 0; c < 3; ++c) {
        const std::string& text = rows[top + r][c];
        XDrawString(display, window, gc, 4 + c * width / 3, y, text.c_str(),
                    static_cast<int>(text.size()));
      }
    }
    XSync(display, False);
  }
};

// The floor: the same records read from the store without a window, and
// the first screen of rows drawn with raw Xlib.
void BM_LargeOpenFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  const VELAPI_xAddressBookId* large = s->Large();
  if (large == nullptr) return state.SkipWithError("the large book could not be made");
  RawPage page(s, s->Tree());
  RowTexts rows;
  for (auto _ : state) {
    if (!ReadRows(s->book->db->GetABSession(), *large, "*", 1, rows)) {
      state.SkipWithError("select failed");
      break;
    }
    page.Draw(rows, 0);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_LargeOpenFloor)
    ->Name("ABWindow/open_100000/floor")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// With every folder of the large book open, one page down per iteration
// (from the top again at the end), until drawn.
void BM_LargeScroll(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  const VELAPI_xAddressBookId* large = s->Large();
  if (large == nullptr) return state.SkipWithError("the large book could not be made");
  std::unique_ptr<CAddrBookWindow> w(s->OpenWindow(*large));
  if (w == nullptr) return state.SkipWithError("the window could not be opened");
  w->GetView()->OpenAllFolders();
  s->Settle();
  Widget tree = w->GetView()->GetTree();
  int shown = 0, rowHeight = 0;
  VisibleRows(tree, shown, rowHeight);
  const int total = static_cast<int>(w->GetView()->GetListBox()->GetRowCount());
  int top = 0;
  for (auto _ : state) {
    top += shown;
    if (top + shown > total) top = 0;
    XtVaSetValues(tree, xml::res::scrollRow, top, nullptr);
    s->Settle();
  }
  state.counters["rows_shown"] = shown;
  state.counters["rows"] = total;
  w.reset();
  s->Settle();
  s->Purge();
}
BENCHMARK(BM_LargeScroll)->Name("ABWindow/scroll_100000/ours")->Unit(benchmark::kMicrosecond)->Iterations(500);

// The floor: the same page of rows' texts drawn with raw Xlib.
void BM_LargeScrollFloor(benchmark::State& state) {
  Scene* s = SceneOrSkip(state);
  if (s == nullptr) return;
  const VELAPI_xAddressBookId* large = s->Large();
  if (large == nullptr) return state.SkipWithError("the large book could not be made");
  RowTexts rows;
  if (!ReadRows(s->book->db->GetABSession(), *large, "*", 1, rows))
    return state.SkipWithError("select failed");
  RawPage page(s, s->Tree());
  size_t top = 0;
  for (auto _ : state) {
    top += page.rowsShown;
    if (top + page.rowsShown > rows.size()) top = 0;
    page.Draw(rows, top);
  }
  state.counters["rows_shown"] = page.rowsShown;
}
BENCHMARK(BM_LargeScrollFloor)
    ->Name("ABWindow/scroll_100000/floor")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

}  // namespace
